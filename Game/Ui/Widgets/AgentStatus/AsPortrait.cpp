/*
 * Draws the head portrait of a character's agent into a frame. Control messages set the agent or
 * ask for a fresh render, and both mark the content stale; the drawing itself waits until the
 * frame next builds its content. Draw asks the portrait manager for a portrait and keeps the token
 * across builds, until the agent changes or the frame is torn down. The picture, joined by frame
 * art if the style asks for it, becomes one material and one piece of content.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Services/File3/FileArchive.h"

namespace Ui::AgentStatus {

namespace {

// A held token belongs to the agent in m_agent, so whatever changes the agent must release the
// token too.
class CPortraitFrame final : public TCtlInstance<CPortraitFrame> {
public:
    void Teardown() {
        ReleaseToken();
        m_agent.Set(nullptr);
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == PORTRAIT_IMAGE_MSG_REFRESH) {
            // Stays set until a build gets past Draw's early checks. It then has an effect only if
            // that build has to request a token.
            m_refreshRequested = true;
            FrameInvalidateContent(ThisFrame());
        } else if (hdr.msgId == PORTRAIT_IMAGE_MSG_SET_AGENT) {
            Agent::IAgent* agent = p1.As<Agent::IAgent>();
            // Setting the same agent again keeps the token, so the portrait is not requested anew.
            if (agent == m_agent.Get())
                return;
            m_agent.Set(agent);
            FrameInvalidateContent(ThisFrame());
            // Without this the next Draw would find a token in place and go on showing the
            // previous agent.
            ReleaseToken();
        } else {
            DEFAULT_FATAL(hdr.msgId);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
    }
    Agent::IAgent* GetAgent() const { return m_agent.Get(); }

private:
    // Hands the token back to the manager. If there is no manager, the pointer is just cleared, so
    // a later Draw starts from nothing either way.
    void ReleaseToken() {
        if (m_portraitToken)
            if (Portraits::CPortraitManager* portraits = UiGetPortraitManager())
                portraits->ReleasePortrait(&m_portraitToken);
        m_portraitToken = nullptr;
    }
    bool Style(uint32_t style) const { return FrameTestStyles(ThisFrame(), style) != 0; }
    void Draw(const FrameBuildContentRec& rec);

    TRef<Agent::IAgent> m_agent;
    bool m_refreshRequested = false;
    Portraits::PortraitCacheData* m_portraitToken = nullptr;
};

// The textures and the material obtained here are released before the function returns, on the
// paths that draw nothing as well.
void CPortraitFrame::Draw(const FrameBuildContentRec& rec) {
    Agent::IAgent* agent = m_agent.Get();
    // Only characters are rendered. A prop boss gadget would show its icon
    // file, which the gadget client does not carry; other agents show nothing.
    if (!agent || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->CharacterFind(agent->GetAgentId()) : nullptr;
    Portraits::CPortraitManager* portraits = UiGetPortraitManager();
    IMaterialCache* cache = UiGetMaterialCache();
    if (!character || !portraits || !cache)
        return;
    const bool framed = Style(PORTRAIT_STYLE_FRAMED);
    const bool deadDim = Style(PORTRAIT_STYLE_DEAD_DIM);
    // Framed wins when both styles are set: 0x6000 takes shader 24, not 13.
    const uint32_t shader = framed ? PORTRAIT_SHADER_FRAMED : deadDim ? PORTRAIT_SHADER_DEAD_DIM : UI_SHADER_TEXTURED;
    const void* shaderData = nullptr;
    uint32_t bytes = 0;
    uint32_t shaderTextureCount = 0;
    cache->GetShaderData(shader, &shaderData, &bytes, &shaderTextureCount);
    // Read and cleared only after the checks above, so a refresh asked for before the character or
    // the services are there stays pending.
    const bool refresh = m_refreshRequested;
    m_refreshRequested = false;
    // KIND_0 is tested first: 0x300 gives kind 0, and 0x200 alone gives kind 1.
    const uint32_t kind = Style(PORTRAIT_STYLE_KIND_0) ? 0 : Style(PORTRAIT_STYLE_KIND_1) ? 1 : 0;
    // The smallest size is tested first, so 0x1C00, which has all three size bits, gives 32.
    const uint32_t size = Style(PORTRAIT_STYLE_SIZE_32)    ? 32
                          : Style(PORTRAIT_STYLE_SIZE_64)  ? 64
                          : Style(PORTRAIT_STYLE_SIZE_128) ? 128
                                                           : 64;
    // If the agent has no character view yet, the token stays null and a later build tries again.
    if (!m_portraitToken)
        if (IAvCharacter* characterView = AvFindCharacterView(agent->GetAgentId()))
            portraits->GetCharacterPortrait(&m_portraitToken, characterView, size, size, kind,
                                            refresh ? Portraits::PORTRAIT_FLAG_REFRESH : 0);
    Portraits::PortraitInfo info;
    portraits->GetPortraitInfo(m_portraitToken, &info);
    if (!info.texture)
        return;
    CIGrTexture* textures[2] = {info.texture, nullptr};
    uint32_t count = 1;
    if (framed) {
        wchar path[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(PORTRAIT_FRAME_ART, path))
            textures[1] = cache->GetTexture(path);
        // Stays 2 even if the art could not be had. The null second texture then prevents the
        // material below, so a framed portrait is not shown without its frame.
        count = 2;
    }
    CIGrMaterial* material = nullptr;
    // The count must agree with what the shader takes. On a mismatch the material stays null and
    // nothing is drawn.
    if (count != shaderTextureCount)
        LogPrintf(LOG_ERROR, "AgentStatus: portrait shader %u takes %u textures, not %u", shader, shaderTextureCount,
                  count);
    else if (shaderData && textures[count - 1])
        material = GrMaterialCreate(bytes, shaderData, count, textures, UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
    // By now the material is made or given up, so the references to the portrait and the frame art
    // can go.
    for (CIGrTexture*& texture : textures)
        if (texture)
            RefCountPtrRelease(texture);
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterialInt(material, size, size);
    content.SetModelRect(rec.content);
    content.SetTextureRectAt(0, info.uv, {0.0f, 0.0f});
    if (deadDim) {
        float params[4];
        // 1 for a dead character, 0 for a living one. It is read at build time, so a death shows
        // with the next content build.
        content.SetParamVector(cache->GetScalarParams(params, character->IsDead() ? 1.0f : 0.0f));
    }
    FrameAddContent(ThisFrame(), content);
    RefCountPtrRelease(material);
}

}  // namespace

Agent::IAgent* AgentStatusPortraitAgent(FrameId image) {
    // The class is checked before the cast, since the object of another kind of frame is no
    // CPortraitFrame. A null id or a foreign frame gives null.
    const CPortraitFrame* object = image && FrameHasClass(image, AgentStatusPortraitProc)
                                       ? static_cast<const CPortraitFrame*>(FrameGetObject(image))
                                       : nullptr;
    return object ? object->GetAgent() : nullptr;
}

}  // namespace Ui::AgentStatus

// Answers the object query itself, from the pointer in the message header, and passes the other
// messages to CPortraitFrame::Proc. The class is local to this file, so this function is what
// callers create the frame with and what the class check above compares.
int32_t AgentStatusPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return Ui::AgentStatus::CPortraitFrame::Proc(hdr, p1, p2);
}
