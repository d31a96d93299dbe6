/*
 * Turns a guild id into its emblem texture and puts that texture in a model's blit slot, at once
 * or when the model has loaded. The id is looked up in the guild context, and the guild's images,
 * colours and flags go to the emblem context, which hands back a counted reference. Each path here
 * either passes that reference on to its caller or releases it.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Model/Model.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace Emblem {

namespace {

constexpr uint64_t EMBLEM_SLOT_TOKEN = TokenFromString(u"Emblem");
constexpr uint32_t EMBLEM_LOADER_CATEGORY = 1;

// The guild's emblem texture with one reference, or null.
CIGrTexture* FindGuildTexture(const uint8_t guildId[16]) {
    static const uint8_t NONE[16] = {};
    if (!guildId || !memcmp(guildId, NONE, sizeof(NONE)))
        return nullptr;
    GuildClient::IContext* guilds = GuildClientContext();
    Guid id;
    memcpy(&id, guildId, sizeof(id));
    const GuildClient::IGuild* guild = guilds ? static_cast<const GuildClient::IContext*>(guilds)->FindGuild(id)
                                              : nullptr;
    const GuildClient::IEmblem* emblem = guild ? guild->GetEmblem() : nullptr;
    if (!emblem || !emblem->HasEmblem() || !emblem->GetColors())
        return nullptr;
    const Content::CColorDef* const* colors = emblem->GetColors();
    const Content::CColorDef* const refs[EMBLEM_COLOR_SLOTS] = {colors[0], colors[1], colors[2]};
    return EmblemContext()->AcquireTexture(emblem->GetBackground(), emblem->GetForeground(), refs, emblem->GetFlags());
}

// Waits for its model to load, binds the emblem and goes.
class CEmblemLoader final : public NModel::IModelNotify {
public:
    // Copies the id, since the caller's array may be gone by the time the model loads, and holds a
    // model reference until Bind.
    CEmblemLoader(const uint8_t guildId[16], NModel::CModel* model) : m_model(model) {
        memcpy(m_guildId, guildId, sizeof(m_guildId));
        m_model->AddRef();
        m_model->RegisterNotifier(this);
    }
    void OnModelLoaded(NModel::IModel*) override { Bind(); }
    void OnModelDestroyed(NModel::IModel*) override {}
    // Ends the loader's life: it leaves the notifier list before it is deleted, and nothing may
    // touch the object after this call.
    void Bind() {
        EmblemApplyToModel(m_guildId, m_model, nullptr);
        m_model->UnregisterNotifier(this);
        m_model->Release();
        MemDelete(this);
    }

private:
    uint8_t m_guildId[16];
    NModel::CModel* m_model;
};

}  // namespace

}  // namespace Emblem

void EmblemApplyToModel(const uint8_t guildId[16], NModel::CModel* model, CIGrTexture** out) {
    CIGrTexture* texture = Emblem::FindGuildTexture(guildId);
    if (!texture) {
        const uint8_t transparent[4] = {0, 0, 0, 0};
        texture = GrBuildColorTextureDefault(transparent);
    }
    if (model && texture)
        model->ReplaceBlitTextures(1, &Emblem::EMBLEM_SLOT_TOKEN, &texture, true);
    if (out) {
        // The caller's reference is separate from the function's own, which is released below in
        // either case.
        if (texture)
            texture->AddRef();
        *out = texture;
    }
    if (texture)
        texture->Release();
}

// Unlike EmblemApplyToModel this gives null, not the transparent texture, when there is no emblem.
void GetGuildEmblemTexture(const uint8_t guildId[16], CIGrTexture** out) {
    ASSERTMSG(out, "outputTexture");
    *out = Emblem::FindGuildTexture(guildId);
}

void EmblemLoaderCreate(const uint8_t guildId[16], NModel::CModel* model) {
    if (!model) {
        LogPrintf(LOG_ERROR, "Emblem: m_model");
        return;
    }
    auto* loader = MEM_NEW(MEM_ARENA_DEFAULT, Emblem::EMBLEM_LOADER_CATEGORY, Emblem::CEmblemLoader)(guildId, model);
    // A model that is already loaded is bound here; otherwise the loader stays registered with the
    // model and deletes itself later.
    if (model->IsReady())
        loader->Bind();
}
