/*
 * Shows the status of a character's active pet in two nested frames. CPetFrameHost registers with
 * the character's kennel and, through Rebuild, replaces its one CPetFrame child when a pet comes
 * or goes; Advance then eases the host's height toward open or closed. CPetFrame draws the
 * portrait and health bar from current data and opens the pet's context menu. Each frame holds a
 * raw pointer to what it is registered with, and clears it when that object reports its
 * destruction.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPet.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui {
namespace AgentStatus {
namespace {

constexpr int32_t CHILD_STATUS = 0;
// Closer to the target than this, Advance ends the easing by jumping to it.
constexpr float SHOWN_SNAP = 0.05f;
constexpr uint32_t BAR_FRAME = 111464;
constexpr uint32_t BAR_FILL = 111465;
constexpr uint32_t BAR_FILL_MASK = 111466;
constexpr uint32_t BAR_FILL_SHADER = 20;
constexpr int32_t PET_MENU_BUTTON = 2;
// May equal CHILD_STATUS, because the two number children of different parents: this one belongs
// to the status frame, the other to the host.
constexpr int32_t CHILD_MENU = 0;

// Takes over the caller's reference to the material and releases it once the content is added, so
// a GetMaterial result can be passed straight in. A null material adds nothing.
void AddPiece(FrameId frame, CIGrMaterial* material, uint32_t layer, const RectF& model, const float* params) {
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, {256.0f, 32.0f});
    content.SetModelRect(model);
    content.SetColor(0xFFFFFFFFu);
    if (params)
        content.SetParamVector(params);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

// A length raised to the next whole UI pixel.
float CeilToPixel(float length) {
    const float pixel = FrameGetPixelSize();
    // The 0.01 keeps rounding noise from costing a whole pixel. With a pixel of 0.5, a length of
    // 10.2 becomes 10.5, but 10.004 is 20.008 pixels and stays at 10.
    return std::ceil(length / pixel - 0.01f) * pixel;
}

}  // namespace

//============================================================================
// Host
//============================================================================

void CPetFrameHost::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CPetFrameHost::Teardown() {
    Leave();
}

// Can be called repeatedly, since the pointer is cleared after unregistering. m_character is left
// as it is.
void CPetFrameHost::Leave() {
    if (m_kennel)
        m_kennel->UnregisterNotify(this);
    m_kennel = nullptr;
}

void CPetFrameHost::SetCharacter(CharClient::ICharacter* character) {
    // Must come before m_kennel is overwritten, or the old kennel would go on notifying this
    // frame.
    Leave();
    m_character = character;
    m_kennel = character ? character->GetKennel() : nullptr;
    if (character && !m_kennel)
        LogPrintf(LOG_ERROR, "Ui: pet status: the character has no kennel (kennel)");
    if (m_kennel)
        m_kennel->RegisterNotify(this);
    Rebuild(true);
}

// Replaces the child at once in both modes; what differs is how the host's height follows.
// Immediate sets it directly, otherwise Advance starts easing after PET_HOST_DELAY_MS.
void CPetFrameHost::Rebuild(bool immediate) {
    const FrameId self = ThisFrame();
    if (const FrameId old = FrameGetChild(self, CHILD_STATUS))
        FrameDestroy(old);
    CharClient::ICharacter* pet = m_kennel ? m_kennel->GetActiveDederaPetCharacter() : nullptr;
    if (pet)
        FrameCreate(self, 0x10, CHILD_STATUS, &CPetFrame::Proc, FrameParam(pet));
    // Asks for the child instead of testing pet, so a child that could not be created counts as
    // not shown.
    const bool shown = FrameGetChild(self, CHILD_STATUS) != 0;
    FrameNotifyParent(self, PET_HOST_NOTIFY_SHOWN, shown ? 1u : 0u, nullptr);
    if (immediate) {
        const float v = shown ? 1.0f : 0.0f;
        // Value and target are equal and the velocity is 0, so Advance finds nothing to ease. A
        // change still pending from an earlier call is dropped as well.
        m_shown = {m_shown.m_smoothTime, v, v, 0.0f};
        m_pending = false;
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    } else {
        m_pending = true;
        // Each further call moves the due time back. When one pet replaces another within the
        // delay, the host does not start to close in between.
        m_dueMs = TimeGetMs() + PET_HOST_DELAY_MS;
    }
}

void CPetFrameHost::Advance(float seconds) {
    const FrameId self = ThisFrame();
    // The sign of the difference decides, not a direct comparison, which keeps the order right
    // when a 32-bit counter wraps. 5 ms before the due time the difference is -5, so nothing
    // happens yet.
    if (m_pending && static_cast<int32_t>(TimeGetMs() - m_dueMs) >= 0) {
        // Decided now and not when the change was scheduled, so the last state within the delay
        // counts.
        m_shown.m_target = FrameGetChild(self, CHILD_STATUS) ? 1.0f : 0.0f;
        m_pending = false;
    }
    if (m_shown.m_value == m_shown.m_target)
        return;
    m_shown.Update(seconds);
    // Setting the value exactly to the target lets the equality test above stop the work on later
    // calls. A value that is not finite is reset here too, since it could not settle by itself.
    if (std::fabs(m_shown.m_target - m_shown.m_value) < SHOWN_SNAP || !std::isfinite(m_shown.m_value)) {
        m_shown.m_value = m_shown.m_target;
        m_shown.m_velocity = 0.0f;
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CPetFrameHost::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(*seconds);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            if (const FrameId status = FrameGetChild(ThisFrame(), CHILD_STATUS))
                FrameSetPlacement(status, {0.0f, 0.0f}, {rec->width, rec->height});
    }
}

int32_t CPetFrameHost::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // The height follows the eased value: at 0.5 it is half of PET_HOST_HEIGHT, raised to a whole
    // pixel, and at 0 it is 0.
    if (query && query->nativeSize)
        *query->nativeSize = {PET_HOST_WIDTH, CeilToPixel(PET_HOST_HEIGHT * m_shown.m_value)};
    return 0;
}

void CPetFrameHost::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != PET_HOST_MSG_SET_AGENT) {
        LogPrintf(LOG_ERROR, "Ui: pet status: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
        return;
    }
    Agent::IAgent* agent = p1.As<Agent::IAgent>();
    CharClient::CContext* chars = CharClientContext();
    // A null agent, or one without a character, clears the host through SetCharacter(nullptr).
    SetCharacter(agent && chars ? chars->CharacterFindByAgent(agent) : nullptr);
}

void CPetFrameHost::OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) {
    (void)kennel, (void)slot;
    // The slot is not needed, as Rebuild asks the kennel for its active pet.
    Rebuild(false);
}

void CPetFrameHost::OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) {
    (void)kennel, (void)previousSlot;
    Rebuild(false);
}

void CPetFrameHost::OnKennelDestroyed(CharClient::IKennel* kennel) {
    (void)kennel;
    // Comes before Rebuild, which then sees no kennel and removes the child without querying the
    // one being destroyed.
    Leave();
    m_character = nullptr;
    Rebuild(false);
}

//============================================================================
// Status
//============================================================================

void CPetFrame::Create(const FrameParam* createParam) {
    m_character = createParam ? createParam->As<CharClient::ICharacter>() : nullptr;
    // Without a pet nothing is registered, so the frame gets no advance messages or menu button,
    // and BuildContent draws nothing.
    if (!m_character) {
        LogPrintf(LOG_ERROR, "Ui: pet status without a pet (m_character)");
        return;
    }
    m_character->AddNotify(this);
    // The argument is a bit mask of buttons: button 2 gives 4.
    FrameMouseEnable(ThisFrame(), 1u << PET_MENU_BUTTON);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CPetFrame::Teardown() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CPetFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    m_character->RemoveNotify(this);
    // Cleared before the frame is destroyed, so Teardown does not unregister a second time.
    m_character = nullptr;
    FrameDestroy(ThisFrame());
}

// Positions are measured from the right and top edges of r, so the portrait and bar stay at the
// right however wide the frame is. Without a cache or a pet it adds nothing.
void CPetFrame::BuildContent(const RectF& r) const {
    IMaterialCache* cache = UiGetMaterialCache();
    if (!cache || !m_character)
        return;
    const FrameId self = ThisFrame();
    wchar file[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
    // The portrait: the master's companion's icon.
    CharClient::ICharacter* master = m_character->GetOwner();
    const CharClient::IKennel* kennel = master ? master->GetKennel() : nullptr;
    const Content::CCompanionDef* companion = kennel ? kennel->GetActiveCompanionDef() : nullptr;
    if (companion && companion->GetFilePortrait().str) {
        if (CIGrMaterial* material = cache->GetMaterial(companion->GetFilePortrait().str, UI_SHADER_TEXTURED)) {
            RectF model;
            MathRectMapExtent(&model, {r.x1 - 80.0f, r.y0 - 1.0f, r.x1 - 38.0f, r.y0 + 41.0f}, {256.0f, 256.0f},
                              {72.0f, 80.0f, 173.0f, 178.0f});
            FrameContentParams content;
            content.Init();
            content.SetLayer(0);
            content.SetMaterial(material, {256.0f, 256.0f});
            content.SetModelRect(model);
            content.SetColor(0xFFFFFFFFu);
            FrameAddContent(self, content);
            // Released by hand because this piece does not go through AddPiece, whose texture size
            // is fixed at 256 by 32.
            RefCountPtrRelease(material);
        }
    }
    // The bar: its frame and the health fill over the inner rect scaled by 191 / 252.
    constexpr float SCALE = 191.0f / 252.0f;
    // Keeps the proportions of the 252 by 18 inner rect: the bar is 275 - 84 = 191 wide and 18 *
    // 191 / 252, about 13.6, high.
    const RectF bar = {r.x1 - 275.0f, r.y0 - 1.0f, r.x1 - 84.0f, r.y0 - 1.0f + 18.0f * SCALE};
    RectF model;
    MathRectMapExtent(&model, bar, {256.0f, 32.0f}, {2.0f, 6.0f, 254.0f, 24.0f});
    if (FileMakeIdPath(BAR_FRAME, file))
        AddPiece(self, cache->GetMaterial(file, UI_SHADER_TEXTURED), 3, model, nullptr);
    if (FileMakeIdPath(BAR_FILL, file) && FileMakeIdPath(BAR_FILL_MASK, mask)) {
        // Stays 0, an empty bar, until the tracker has started and holds a history for this agent.
        float ratio = 0.0f;
        CCombatTracker* tracker = UiGetCombatTracker();
        Agent::IAgent* agent = m_character->GetAgent();
        if (tracker && tracker->IsStarted() && agent && tracker->FindHistory(agent->GetAgentId()))
            ratio = tracker->GetHealthRatio(agent->GetAgentId());
        float params[4];
        // Uses the same model rect as the bar's frame, so the two line up, and layer 4 against the
        // frame's 3.
        AddPiece(self, cache->GetMaterial(file, mask, BAR_FILL_SHADER), 4, model,
                 cache->GetClampedParams(params, ratio));
    }
}

void CPetFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        // Rebuilding the content on each advance is what keeps the health current, since the ratio
        // is read in BuildContent and no notification reports it.
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(rec->content);
    } else if (msgId == FRAME_MSG_MOUSE_UP) {
        if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == PET_MENU_BUTTON)
            ContextMenuOpenDederaPet(ThisFrame(), CHILD_MENU, {mouse->x, mouse->y});
    }
}

}  // namespace AgentStatus
}  // namespace Ui
