/*
 * Carries out the operations of a prop model on a model object made by ModelCreate.
 * PropModelObjectCreate loads the named blit textures, creates the model with them and wraps it;
 * the wrapper registers itself as the model's notifier and keeps one reference until its own count
 * falls to zero. The end of loading travels the other way, from the model through the wrapper to
 * whichever observer is set at that moment. PropInstallModelObjectSource makes this creator the
 * props' model source.
 */
#include "Engine/Map/Prop/PropModelSource.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"

namespace NMap {

namespace {
constexpr uint32_t PROP_MODEL_ARENA = 2;
constexpr uint32_t PROP_RENDER_FLAGS_MASK = 0xFF;
}

CPropModelObject::CPropModelObject(NModel::CModel* model) : m_model(model) {
    m_model->RegisterNotifier(this);
}

// Unregisters before giving up the reference: if others still hold the model it lives on, and
// would otherwise notify an object that is gone.
CPropModelObject::~CPropModelObject() {
    m_model->UnregisterNotifier(this);
    m_model->Release();
}

void CPropModelObject::OnModelLoaded(NModel::IModel*) {
    if (m_loadNotify)
        m_loadNotify->OnPropModelLoaded(this);
}

void CPropModelObject::Release() {
    ASSERTMSG(m_refs > 0, "m_refs > 0");
    // The count starts at 1 for the creator, so a Release with no AddRef before it deletes the
    // object; nothing may touch a member after this.
    if (!--m_refs)
        MemDelete(this);
}

void CPropModelObject::SetVisible(uint32_t visible) {
    m_model->SetVisible(visible != 0);
}

void CPropModelObject::SetColor(const uint8_t rgba[4]) {
    m_model->SetColor(rgba, false);
}

void CPropModelObject::SetConstant(uint32_t token, const float value[4], int32_t submodel) {
    m_model->SetConstant(token, value, true, submodel);
}

void CPropModelObject::SetEffectConstant(uint32_t token, uint32_t index, const float value[4]) {
    m_model->SetEffectConstant(token, index, value, false);
}

// With 0x102 on the model and flags 5, the clear takes away 0xFA and leaves 0x100, then the add
// gives 0x105.
void CPropModelObject::SetRenderFlags(uint32_t flags) {
    // The prop's flags are the low byte; the bits above (the materials')
    // stay as they are.
    m_model->ClearRenderFlags(PROP_RENDER_FLAGS_MASK & ~flags, false);
    m_model->AddRenderFlags(flags & PROP_RENDER_FLAGS_MASK, false);
}

void CPropModelObject::SetLodDistances(float nearDistance, float farDistance) {
    m_model->SetLodDistances(nearDistance, farDistance);
}

void CPropModelObject::PlayAnimation(uint64_t token, uint32_t requestFlags, bool once) {
    NModel::CModelAnimRequest request;
    request.Init();
    request.token = token;
    request.flags = requestFlags;
    // Without once, length and easeOut keep what Init gave them.
    if (once) {
        request.length = 0.0f;
        request.easeOut = -1.0f;
    }
    m_model->PlayAnimation(0, &request);
}

void CPropModelObject::SetScriptValue(float value) {
    // The script comes with a reference that is given back below. A model without a script drops
    // the value.
    if (Audio::IScript* script = m_model->GetAudioScript()) {
        script->SetScriptParameter(value);
        script->Release();
    }
}

void CPropModelObject::SetSortOrder(uint32_t layer) {
    TFArray<CIGrModel*> models;
    m_model->CollectDrawModels(&models);
    for (CIGrModel* model : models)
        GrModelSetSortOrder(model, layer);
}

void CPropModelObject::SetScene(CIGrScene* scene) {
    m_model->SetSharedRenderObject(scene);
}

void CPropModelObject::UpdateLod(const Vec3& viewer, float scale) {
    m_model->UpdateLod(viewer, scale);
}

uint32_t CPropModelObject::GetLod(bool* forced) {
    // forced may be null. Otherwise it tells whether the model carries MODEL_FLAG_NO_LOD, whatever
    // level is returned.
    if (forced)
        *forced = (m_model->m_flags & NModel::MODEL_FLAG_NO_LOD) != 0;
    return m_model->GetLodLevel(nullptr);
}

void CPropModelObject::SetFade(float fade, uint32_t flags) {
    m_model->SetFade(fade, flags);
}

void CPropModelObject::SetTransform(const Mat34& matrix) {
    // The model takes a pointer, so it gets a local copy and the caller's const matrix stays
    // untouched.
    Mat34 copy = matrix;
    m_model->SetTransform(&copy);
}

void CPropModelObject::SetInstances(uint32_t count, const Mat34* matrices) {
    m_model->SetInstances(count, matrices, nullptr);
}

bool CPropModelObject::GetBoundingBox(Vec3* min, Vec3* max) {
    return m_model->GetBoundingBox(min, max);
}

bool CPropModelObject::IsLoaded() {
    return m_model->IsReady();
}

bool CPropModelObject::HasAnimation(uint64_t token) {
    NModel::ModelAnimBankMatch match;
    // Both are needed: the search has to succeed and the match has to name a bank.
    return m_model->FindAnimationBanks(1, &token, &match, true) && match.bank;
}

uint32_t CPropModelObject::CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* faces) {
    return m_model->CollectDecalGeometry(worldToBox, faces);
}

IPropModel* PropModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint64_t permutation,
                                  uint32_t memCategory, const wchar* const* blitTextures) {
    uint64_t ids[PROP_BLIT_SLOTS];
    CIGrTexture* textures[PROP_BLIT_SLOTS];
    uint32_t count = 0;
    // A null array means no blit textures; any other must have PROP_BLIT_SLOTS entries, each of
    // which may be null or empty.
    for (uint32_t k = 0; blitTextures && k < PROP_BLIT_SLOTS; ++k) {
        if (!blitTextures[k] || !*blitTextures[k])
            continue;
        // The id follows the name's place k, while the arrays stay packed. With only entry 1
        // named, ids[0] is PropBlitId(1), index 21, and count is 1.
        ids[count] = PropBlitId(k);
        // A null texture is still counted and handed to the model with its id; only the release
        // loop below skips it.
        textures[count++] =
            GrFrameGraphics()->GrTex2dCreateFromFile(blitTextures[k], 0, PROP_BLIT_TEXTURE_CATEGORY);
    }
    NModel::CModel* model =
        ModelCreate(fileName, loadFlags, permutation, nullptr, count, ids, textures, memCategory, PROP_MODEL_ARENA);
    // The model holds its own references.
    for (uint32_t i = 0; i < count; ++i)
        if (textures[i])
            textures[i]->Release();
    return model ? MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CPropModelObject)(model) : nullptr;
}

void PropInstallModelObjectSource() {
    // A source set earlier, such as a test's own, stays in place.
    if (!PropGetModelSource())
        PropSetModelSource(PropModelObjectCreate);
}

}  // namespace NMap
