/*
 * Creates, places and fades the floating bars of characters, gadgets and items. The manager adds
 * and removes bars as agent views come and go, asks a bar whether it should be shown, and places
 * it at the agent's projected overhead point. A bar's step moves two fades, one for the health bar
 * with its attached name and one for a free-standing name, toward targets that plain functions
 * compute from a snapshot of the agent's state. Character notifications add a speech bubble or a
 * revive bar, which keep the bar shown. A hidden bar skips its children's steps and makes up for
 * them when it next answers that it should be shown.
 */
#include "Game/Ui/Widgets/AgentStatus/AsInfoBar.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ui::AgentStatus {

namespace {

// One step of an 8-bit opacity; a fade below it counts as invisible, which hides the bar and
// destroys the free name.
constexpr float VISIBLE = 1.0f / 255.0f;
constexpr float NEAR_DISTANCE = 1800.0f;
constexpr uint32_t ITEM_FLAG_NO_INFO_BAR = 1u << 1;
constexpr float PLACEMENT_SCALE = 0.375f;
constexpr uint32_t PREF_SHOW_HOSTILE = 36;
constexpr uint32_t PREF_SHOW_PLAYERS = 37;
constexpr uint32_t PREF_SHOW_FRIENDLY = 38;
constexpr uint32_t KEY_SHOW_HOSTILE = 170;
constexpr uint32_t KEY_SHOW_OTHERS = 171;
constexpr int32_t CHILD_BUBBLE = 0;
constexpr float BUBBLE_OFFSET_X = 30.0f;
constexpr float BUBBLE_MARKER_LIFT = 26.0f;
constexpr int32_t CHILD_DOWNED = 1;
// Speech kinds: 1 shows no bubble; 5 is the last.
constexpr uint32_t CHAT_BUBBLE_SPEECH_KIND_HIDDEN = 1;
constexpr uint32_t CHAT_BUBBLE_SPEECH_KIND_LAST = 5;
constexpr float CHAT_BUBBLE_MIN_SECONDS = 3.0f;
constexpr int32_t CHILD_HEALTH = 2;
constexpr int32_t CHILD_FREE_NAME = 3;
constexpr int32_t CHILD_NAME = 4;
constexpr int32_t CHILD_SELECTION = 5;
constexpr float PI = 3.14159265358979f;

Vec3 Position(Agent::IAgent* agent) {
    Point3f p = {};
    agent->GetPosition(&p);
    return {p.x, p.y, p.z};
}

// A gadget stands where the gadget client places it; another agent at its
// own position, given when known.
Vec3 FloaterPosition(Agent::IAgent* agent, const Vec3* own = nullptr) {
    // Attack targets do not take the gadget branch, although other code here treats them like
    // gadgets; they use the agent's own position. A gadget unknown to the client falls back to
    // that position too.
    if (agent->GetAgentType() != AGENT_TYPE_GADGET)
        return own ? *own : Position(agent);
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    if (!gadget)
        return Position(agent);
    Vec3 out;
    return gadget->GetPosition(out);
}

bool IsSelected(Agent::IAgent* agent) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    return selection && agent && (selection->GetTargetSelection() == agent || selection->GetHoverSelection() == agent);
}

}  // namespace

// The far distance is the larger one, so both differences are negative within the range and the
// result rises as the agent comes closer. With 3500 and 3200, a distance of 3350 gives -150 / -300
// = 0.5; the clamp gives 0 beyond 3500 and 1 within 3200.
float InfoBarFade(float d, float farDistance, float nearDistance) {
    return std::clamp((d - farDistance) / (nearDistance - farDistance), 0.0f, 1.0f);
}

// The order of the early returns is the priority: a revive bar hides both fades, and death is
// looked at only after the three special cases. The results are the name target, the bar target,
// two smooth times and a reset flag.
InfoBarTargets InfoBarCharacterTargets(const InfoBarCharacterState& s) {
    if (s.downedShown)
        return {0.0f, 0.0f, 0.025f, 0.05f, false};
    if (s.designated)
        return {1.0f, 1.0f, 0.025f, 0.05f, false};
    if (s.me)
        return {0.0f, 0.0f, 0.025f, 0.05f, true};
    const bool nearby = s.hasDistance && s.distance <= NEAR_DISTANCE;
    // The dead use smooth times of 1.0 instead of 0.025 and 0.05, and their opacities ignore
    // selection. A dead player within 1800 gets 0.85 for the name and 0.75 for the bar.
    if (s.dead) {
        const bool shown = s.shownWhenDead || (s.player && nearby);
        return {shown ? 0.85f : 0.0f, shown ? 0.75f : 0.0f, 1.0f, 1.0f, false};
    }
    const bool damagedNear = s.hostile && s.damaged && nearby;
    const bool showAll = s.ally || (s.hostile && s.showHostile) || (s.friendly && s.showFriendly) ||
                         (s.player && s.showPlayers) || s.keyHeld;
    // An unknown distance yields no fade, so such a name appears only through selection. An
    // unselected friendly character at 3350 with its preference on gets 0.5 * 0.7 = 0.35.
    const float fade = showAll && s.hasDistance ? InfoBarFade(s.distance, 3500.0f, 3200.0f) : 0.0f;
    float name = std::max(s.selected ? 1.0f : 0.0f, fade);
    if (!s.selected)
        name *= 0.7f;
    float bar = 0.0f;
    // Display preferences and the held key affect the name but not the bar. A damaged hostile
    // nearby gets 1.0 * 0.7 * 0.9 = 0.63 when unselected. An ally's bar still fades with distance
    // when selected, so beyond 3500 it is 0 while the name is 1.
    if (s.selected || s.ally || damagedNear) {
        bar = s.ally && s.hasDistance ? InfoBarFade(s.distance, 3500.0f, 3200.0f) : 1.0f;
        if (!s.selected) {
            bar *= 0.7f;
            if (damagedNear)
                bar *= 0.9f;
            if (!s.ally && !damagedNear)
                bar = 0.0f;
        }
    }
    return {name, bar, 0.025f, 0.05f, false};
}

InfoBarTargets InfoBarGadgetTargets(const InfoBarGadgetState& s) {
    if (!s.found)
        return {0.0f, 0.0f, 1.0f, 1.0f, false, true};
    // Negative smooth times tell ApplyTargets to keep the ones already in use.
    if (s.gadgetType == GadgetClient::GADGET_TYPE_PROP_BOSS)
        return {0.0f, 0.0f, -1.0f, -1.0f, false};
    // A gadget that has health but is no longer alive gets the slow time of 1.0 here; one without
    // health counts as if it were alive.
    InfoBarTargets t = {0.0f, 0.0f, !s.hasHealth || s.alive ? 0.025f : 1.0f, 1.0f, false};
    if (s.nameShown) {
        // Just these three kinds show their name by proximity, from nothing at 575 to full at 500;
        // at 537.5 the target is 0.5. Other kinds need to be selected. Unlike character names,
        // these are not dimmed by 0.7.
        const bool nearKind = s.gadgetType == 10 || s.gadgetType == 11 || s.gadgetType == 13;
        const float fade = nearKind && s.hasDistance ? InfoBarFade(s.distance, 575.0f, 500.0f) : 0.0f;
        t.name = std::max(s.selected ? 1.0f : 0.0f, fade);
    } else {
        t.resetName = true;
    }
    if (s.selected && s.alive) {
        t.bar = 1.0f;
        t.barSmoothTime = 0.05f;
    }
    return t;
}

// An unselected item at 537.5 gets 0.5 * 0.7 = 0.35, and one at 500 or closer stays at 0.7 until
// it is selected.
float InfoBarItemNameTarget(bool selected, bool hasDistance, float distance) {
    if (selected)
        return 1.0f;
    return hasDistance ? InfoBarFade(distance, 575.0f, 500.0f) * 0.7f : 0.0f;
}

//============================================================================
// Manager
//============================================================================

bool CInfoBarFloatingManager::AgentShouldHaveInfoBar(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    switch (agent->GetAgentType()) {
        case AGENT_TYPE_CHAR: {
            // Non-player characters whose definition suppresses the bar.
            CharClient::CContext* context = CharClientContext();
            const CharClient::CCharacter* character = context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
            // Missing data favours showing: a character the client does not know yet still gets a
            // bar, and players get one whatever their species flag says. Items below follow the
            // same rule when any link up to their definition is absent.
            return !character || character->IsPlayer() || !character->IsSpeciesFlag12();
        }
        case AGENT_TYPE_GADGET:
            return true;
        case AGENT_TYPE_ITEM: {
            // Items whose definition hides their bar (flags bit 1).
            ItemClient::IContext* items = ItemClientContext();
            const ItemClient::CItemAgent* itemAgent = items ? items->GetItemAgentByAgentId(agent->GetAgentId()) : nullptr;
            const ItemClient::IItem* item = itemAgent ? itemAgent->GetItem() : nullptr;
            const Content::CItemDef* def = item ? item->GetDef() : nullptr;
            return !def || !(def->m_Flags & ITEM_FLAG_NO_INFO_BAR);
        }
        default:
            return false;
    }
}

void CInfoBarFloatingManager::AddForView(IAvAgent* view) {
    Create(view->GetAgent());
}

void CInfoBarFloatingManager::Create(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent || !AgentShouldHaveInfoBar(agent))
        return;
    CreateAgentFloater(agent, InfoBarFloatingFrameProc, INFO_BAR_MSG_SET_AGENT);
    // The user data holds the bar object itself, which lets the manager call it directly instead
    // of sending messages. The bar sets it during its own creation when it finds itself under a
    // floater manager; this covers the case where it did not.
    if (const FrameId bar = AgentFloater(agent->GetAgentId()); bar && !FrameGetUserData(bar))
        FrameSetUserData(bar, CInfoBarFloatingFrame::FromFrameId(bar));
}

void CInfoBarFloatingManager::Remove(Agent::IAgent* agent) {
    if (agent)
        DestroyAgentFloater(agent->GetAgentId());
}

void CInfoBarFloatingManager::OnAvCharacterCreated(IAvCharacter* view) {
    if (view && view->GetAgent())
        Create(view->GetAgent());
}
void CInfoBarFloatingManager::OnAvCharacterDestroyed(IAvCharacter* view) {
    if (view)
        Remove(view->GetAgent());
}
void CInfoBarFloatingManager::OnAvGadgetCreated(IAvGadget* view) {
    if (view && view->GetAgent())
        Create(view->GetAgent());
}
void CInfoBarFloatingManager::OnAvGadgetDestroyed(IAvGadget* view) {
    if (view)
        Remove(view->GetAgent());
}
void CInfoBarFloatingManager::OnAvItemCreated(IAvItem* view) {
    if (view && view->GetAgent())
        Create(view->GetAgent());
}
void CInfoBarFloatingManager::OnAvItemDestroyed(IAvItem* view) {
    if (view)
        Remove(view->GetAgent());
}

Agent::IAgent* CInfoBarFloatingManager::BarAgent(FrameId bar) {
    if (const auto* object = static_cast<const CInfoBarFloatingFrame*>(FrameGetUserData(bar)))
        return object->GetAgent();
    return FloaterAgent(bar, INFO_BAR_MSG_GET_AGENT);
}

// The question is not free of side effects: a yes also runs the child steps that the bar skipped
// while hidden. Without user data the answer comes by message, and a bar that writes no answer
// counts as hidden.
bool CInfoBarFloatingManager::BarShouldBeShown(FrameId bar) {
    if (auto* object = static_cast<CInfoBarFloatingFrame*>(FrameGetUserData(bar)))
        return object->AnswerShouldBeShown();
    uint32_t shown = 0;
    FrameSendMsg(bar, INFO_BAR_MSG_SHOULD_SHOW, &shown, nullptr);
    return shown != 0;
}

// Prefers the point the bar stored during its step, which spares a second position lookup.
// Otherwise the agent is asked again, and a bar without an agent sorts at the origin.
Vec3 CInfoBarFloatingManager::GetChildWorldPosition(FrameId childFrameId) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    const auto* object = static_cast<const CInfoBarFloatingFrame*>(FrameGetUserData(childFrameId));
    Vec3 kept;
    if (object && object->KeptWorldPoint(&kept))
        return kept;
    Agent::IAgent* agent = object ? object->GetAgent() : BarAgent(childFrameId);
    ASSERTMSG(agent, "agent");
    return agent ? FloaterPosition(agent) : Vec3{0.0f, 0.0f, 0.0f};
}

// Takes the object from the child record, so the common case needs neither the ownership checks
// nor a frame lookup.
Vec3 CInfoBarFloatingManager::ChildWorldPoint(const FrameChildInfo& child) {
    Vec3 kept;
    if (const auto* object = static_cast<const CInfoBarFloatingFrame*>(child.userData);
        object && object->KeptWorldPoint(&kept))
        return kept;
    return GetChildWorldPosition(child.id);
}

void CInfoBarFloatingManager::Layout(FrameId childFrameId, const RectF& screenRect, const RectF&) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    // The bar must answer before it is shown, because the answer brings its children up to date.
    // Hidden bars are not placed and keep their old placement.
    const bool shown = BarShouldBeShown(childFrameId);
    FrameShow(childFrameId, shown);
    if (shown)
        Place(childFrameId, BarAgent(childFrameId), screenRect);
}

bool CInfoBarFloatingManager::ChildShouldBeShown(const FrameChildInfo& child) {
    if (auto* object = static_cast<CInfoBarFloatingFrame*>(child.userData))
        return object->AnswerShouldBeShown();
    return BarShouldBeShown(child.id);
}

void CInfoBarFloatingManager::PlaceChild(const FrameChildInfo& child, const RectF& screenRect) {
    const auto* object = static_cast<const CInfoBarFloatingFrame*>(child.userData);
    Place(child.id, object ? object->GetAgent() : BarAgent(child.id), screenRect);
}

// An agent without a view keeps the placement it had. Otherwise the bar is centred horizontally on
// the anchor and offset by 12 in y: a native size of 400 by 80 becomes 150 by 30, starting 75 left
// of the anchor.
void CInfoBarFloatingManager::Place(FrameId bar, Agent::IAgent* agent, const RectF& screenRect) {
    AgentView::IAvBase* view = AvGetFromAgent(agent);
    if (!view)
        return;
    Vec3 overhead;
    view->GetOverheadPosition(&overhead);
    Vec2 unit;
    float depth = 0.0f;
    FloaterProjectToScreen(overhead, &unit, &depth);
    const Vec2 anchor = FloaterAnchor(FloaterClampUnitPoint(unit, depth), screenRect);
    const Vec2 native = FrameMeasureNativeSize(bar, {0.0f, 0.0f});
    const Vec2 size = {native.x * PLACEMENT_SCALE, native.y * PLACEMENT_SCALE};
    FrameSetPlacement(bar, FrameRoundToPixel({anchor.x - size.x * 0.5f, anchor.y + 12.0f}), size);
}

//============================================================================
// Bar
//============================================================================

void CInfoBarFloatingFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId parent = FrameGetParent(self);
    // Decides who drives the bar. Under the manager it must not also register for the advance
    // message, or its fades would move twice per frame; it also reads held keys through the
    // manager's helper then.
    m_underManager = parent && FrameHasClass(parent, FloaterManagerProc);
    // Under the floater manager, the manager's own per-frame message steps
    // its bars (StepInfoBars); elsewhere the bar registers for it.
    if (!m_underManager)
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    else if (!FrameGetUserData(self))
        FrameSetUserData(self, this);
    m_health = FrameCreate(self, 0x30, CHILD_HEALTH, HealthFrameProc, nullptr);
    FrameSetZOrder(m_health, 0);
    m_name = FrameCreate(self, 0x930, CHILD_NAME, NameFrameProc, nullptr);
    FrameSetZOrder(m_name, 1);
    m_selection = FrameCreate(self, 0x30, CHILD_SELECTION, SelectionStatusProc, nullptr);
    FrameSetZOrder(m_selection, 2);
    // The bar steps its children itself (StepChildren).
    for (const FrameId child : {m_health, m_name, m_selection})
        FrameUnregisterMsg(child, FRAME_MSG_ADVANCE);
    // The objects are kept beside the frame ids so that stepping can call them directly.
    // ChildDestroyed clears these pointers, and StepChildren tests them before use.
    m_healthObject = CHealthFrame::FromFrameId(m_health);
    m_nameObject = CNameFrame::FromFrameId(m_name);
    m_selectionObject = CSelectionStatusFrame::FromFrameId(m_selection);
    SendOwnAgentFlag();
    if (CharClient::CContext* context = CharClientContext()) {
        context->AddNotify(this);
        m_contextRegistered = true;
    }
    FollowControlled();
}

// Moves the notification from the old controlled character to the new one, and does nothing when
// they are the same, so repeated calls do not register twice. On the controlled character's own
// bar the pointer stays null, which keeps the revive handlers from matching there.
void CInfoBarFloatingFrame::FollowControlled() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    if (controlled && controlled->GetAgent() == m_agent.Get())
        controlled = nullptr;
    if (controlled == m_controlledCharacter)
        return;
    if (m_controlledCharacter)
        m_controlledCharacter->RemoveNotify(this);
    m_controlledCharacter = controlled;
    if (m_controlledCharacter)
        m_controlledCharacter->AddNotify(this);
}

// The speaker is the bar's own agent when that is a character, so this must run again whenever the
// agent changes. Gadgets and items end with a null speaker, which also drops the previous
// registration.
void CInfoBarFloatingFrame::FollowSpeaker() {
    CharClient::CContext* context = CharClientContext();
    Agent::IAgent* agent = m_agent.Get();
    CharClient::CCharacter* speaker =
        context && agent && agent->GetAgentType() == AGENT_TYPE_CHAR ? context->CharacterFindByAgent(agent) : nullptr;
    if (speaker == m_speaker)
        return;
    if (m_speaker)
        m_speaker->RemoveNotify(this);
    m_speaker = speaker;
    if (m_speaker)
        m_speaker->AddNotify(this);
}

void CInfoBarFloatingFrame::OnControlledCharacterChanged(CharClient::CCharacter*) {
    FollowControlled();
}

// Both pointers are checked because either may be the character going away. Clearing them here
// keeps Teardown and the prefetch methods from touching a destroyed character.
void CInfoBarFloatingFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_controlledCharacter) {
        m_controlledCharacter->RemoveNotify(this);
        m_controlledCharacter = nullptr;
    }
    if (character == m_speaker) {
        m_speaker->RemoveNotify(this);
        m_speaker = nullptr;
    }
}

void CInfoBarFloatingFrame::OnSpeech(CharClient::ICharacter* character, const wchar* text, float duration,
                                     uint32_t kind) {
    const CharClient::CContext* context = CharClientContext();
    if (character != m_speaker || !text || (context && character == context->GetControlledCharacter()))
        return;
    // Kind 1 shows no bubble; there are six kinds.
    if (kind > CHAT_BUBBLE_SPEECH_KIND_LAST) {
        LogPrintf(LOG_ERROR, "AgentStatus: speech of kind %u shows no bubble", kind);
        return;
    }
    if (kind == CHAT_BUBBLE_SPEECH_KIND_HIDDEN)
        return;
    // The old bubble goes first since both would use the same child id. Its destroy notice may
    // clear m_bubble, so the new id is stored afterwards, and a failed creation leaves 0.
    if (m_bubble)
        FrameDestroy(m_bubble);
    const FrameId bubble = FrameCreate(ThisFrame(), 0x30, CHILD_BUBBLE, &CChatBubbleFrame::Proc, nullptr);
    m_bubble = bubble;
    if (!bubble)
        return;
    FrameSetZOrder(bubble, 6);
    // Short lines stay readable: a duration of 1.2 becomes 3.0, while 8.0 is kept. The record
    // lives on the stack and is valid only during the send.
    ChatBubbleShow show{std::max(duration, CHAT_BUBBLE_MIN_SECONDS), text, kind, m_agent.Get()};
    FrameSendMsg(bubble, CHAT_BUBBLE_MSG_SHOW, &show, nullptr);
}

void CInfoBarFloatingFrame::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                         const Content::IContentDef* skill, uint32_t,
                                         const CharCommon::ISkillAnimationData*) {
    // The revive bar appears only when the controlled character starts the revive skill on this
    // bar's agent. A second start while it is up is ignored, so no duplicate child is created.
    if (character != m_controlledCharacter || !target || target != m_agent.Get() || !skill ||
        skill != ConstCharGetReviveSkill() || m_downed)
        return;
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* downed = context ? context->CharacterFind(target->GetAgentId()) : nullptr;
    if (!downed)
        return;
    CharClient::ICharacter* param = downed;
    m_downed = FrameCreate(ThisFrame(), 0x210, CHILD_DOWNED, DownedHealthBarProc, param);
    FrameSetZOrder(m_downed, 5);
}

void CInfoBarFloatingFrame::ReviveEnded(CharClient::ICharacter* character, Agent::IAgent* target,
                                        const Content::IContentDef* skill) {
    if (character != m_controlledCharacter || target != m_agent.Get() || !skill || skill != ConstCharGetReviveSkill())
        return;
    // The id is not cleared here; the destroy notice does that in ChildDestroyed. Ending and
    // cancelling both come through this method, and whichever arrives after the bar is gone does
    // nothing.
    if (m_downed)
        FrameDestroy(m_downed);
}

void CInfoBarFloatingFrame::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target,
                                       const Content::IContentDef* skill, uint32_t,
                                       const CharCommon::ISkillAnimationData*) {
    ReviveEnded(character, target, skill);
}

void CInfoBarFloatingFrame::OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                                          const Content::IContentDef* skill) {
    ReviveEnded(character, target, skill);
}

void CInfoBarFloatingFrame::SendOwnAgentFlag() {
    Agent::IAgent* agent = m_agent.Get();
    CharClient::CContext* context = CharClientContext();
    // Without an agent the flag is off. With an agent but no character context, the agent counts
    // as another's.
    const bool other = agent && (!context || context->GetControlledAgent() != agent);
    // The health bar and the selection mark draw with world depth for
    // another character's bar.
    if (m_health)
        FrameSendMsg(m_health, HEALTH_MSG_SET_WORLD_MODE, other ? 1u : 0u, nullptr);
    if (m_selection)
        FrameSendMsg(m_selection, SELECTION_MSG_SET_WORLD_MODE, other ? 1u : 0u, nullptr);
}

void CInfoBarFloatingFrame::LayoutChildren(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const float w = rec.width, h = rec.height;
    const Vec2 nameSize = FrameMeasureNativeSize(m_name, {0.0f, 0.0f});
    // The name keeps its native size at the right edge and the health bar takes what is left, but
    // at least 50. For a width of 362 and a name 150 wide, the name starts at 208, which is also
    // the width of the health bar.
    const float nameX = w - nameSize.x - 4.0f;
    FrameSetPlacement(m_name, {nameX, (h - nameSize.y) * 0.5f - 4.0f}, nameSize);
    FrameSetPlacement(m_health, {0.0f, 0.0f}, {std::max(nameX, 50.0f), h});
    float lift = 0.0f;
    if (const FrameId free = m_freeName) {
        const Vec2 size = FrameMeasureNativeSize(free, {0.0f, 0.0f});
        FrameSetPlacement(free, {(w - size.x) * 0.5f, h - 1.0f}, size);
        // The lift follows the name's fade, so the things above slide up as the name appears: a
        // name 20 high at fade 0.5 lifts them by 12.5. That is why the step invalidates the layout
        // while the fade is still moving.
        lift = (size.y + 5.0f) * m_nameFade.m_value;
    }
    Agent::IAgent* agent = m_agent.Get();
    if (const FrameId bubble = m_bubble) {
        // The bubble stands right of centre over the bar, above a marker's bang.
        MarkerClient::IContext* markers = MarkerClientContext();
        // Raises the shared lift to at least 26, so with a bubble and a marker present the
        // selection mark placed below moves up as well.
        if (agent && markers && markers->GetAgentMarker(agent->GetAgentId()))
            lift = std::max(BUBBLE_MARKER_LIFT, lift);
        const Vec2 size = FrameMeasureNativeSize(bubble, {0.0f, 0.0f});
        FrameSetPlacement(bubble, {w * 0.5f - size.x * 0.5f + BUBBLE_OFFSET_X, 0.7f * h + 7.0f + lift}, size);
    }
    const Vec2 native = FrameMeasureNativeSize(self, {0.0f, 0.0f});
    float shrink = native.x > 0.0f ? w / native.x : 1.0f;
    // The mark shrinks half as much as the bar: at 150 of a native 400 the ratio is 0.375, and the
    // mark is drawn at 1 - 0.625 / 2 = 0.6875. A bar wider than its native size enlarges the mark
    // by the full ratio.
    if (shrink < 1.0f)
        shrink = (shrink - 1.0f) * 0.5f + 1.0f;
    const float bob = IsLockedOrSkillTarget(agent) && !IsControlledPlayerAgent(agent)
                          ? std::fabs(std::sin(m_bobPhase)) * 10.0f
                          : 0.0f;
    const FrameId mark = m_selection;
    const Vec2 markNative = FrameMeasureNativeSize(mark, {0.0f, 0.0f});
    const Vec2 markSize = {markNative.x * shrink, markNative.y * shrink};
    FrameSetPlacement(mark, {(w - markSize.x) * 0.5f, 0.7f * h + 7.0f + lift + bob}, markSize);
    if (const FrameId downed = m_downed) {
        const Vec2 size = FrameMeasureNativeSize(downed, {0.0f, 0.0f});
        FrameSetPlacement(downed, {(w - size.x * 0.5f) * 0.5f, (h - size.y * 0.5f) * 0.5f},
                          {size.x * 0.5f, size.y * 0.5f});
    }
}

// Every registration made by this bar is undone before the agent is released, so no character or
// context keeps a pointer to it.
void CInfoBarFloatingFrame::Teardown() {
    if (m_controlledCharacter)
        m_controlledCharacter->RemoveNotify(this);
    m_controlledCharacter = nullptr;
    if (m_speaker)
        m_speaker->RemoveNotify(this);
    m_speaker = nullptr;
    if (m_contextRegistered)
        if (CharClient::CContext* context = CharClientContext())
            context->RemoveNotify(this);
    m_agent.Set(nullptr);
}

bool CInfoBarFloatingFrame::ShouldBeShown() {
    // The fades alone are not enough: a selected agent must show before its fades have risen, and
    // a bubble or revive bar must stay visible over a bar that has faded out.
    return m_barFade.m_value >= VISIBLE || m_nameFade.m_value >= VISIBLE || IsSelected(m_agent.Get()) ||
           m_bubble || m_downed;
}

bool CInfoBarFloatingFrame::AnswerShouldBeShown() {
    const bool shown = ShouldBeShown();
    if (shown)
        CatchUp();
    return shown;
}

// The single place where child ids and objects are forgotten. The optional children get their id
// set to 0 so that they can be created again; for the three permanent ones just the object is
// cleared, which makes StepChildren skip them.
void CInfoBarFloatingFrame::ChildDestroyed(FrameId child) {
    if (child == m_bubble) {
        m_bubble = 0;
    } else if (child == m_downed) {
        m_downed = 0;
    } else if (child == m_freeName) {
        m_freeName = 0;
        m_freeNameObject = nullptr;
    } else if (child == m_health) {
        m_healthObject = nullptr;
    } else if (child == m_name) {
        m_nameObject = nullptr;
    } else if (child == m_selection) {
        m_selectionObject = nullptr;
    }
}

void CInfoBarFloatingFrame::ApplyTargets(const InfoBarTargets& t) {
    if (t.nameSmoothTime >= 0.0f)
        m_nameFade.m_smoothTime = t.nameSmoothTime;
    if (t.barSmoothTime >= 0.0f)
        m_barFade.m_smoothTime = t.barSmoothTime;
    m_nameFade.m_target = t.name;
    m_barFade.m_target = t.bar;
    // The resets bypass the smoothing and come after the targets are stored. A reset name also
    // changes the lift of the bubble and mark, hence the layout request.
    if (t.resetValues) {
        m_nameFade.Set(0.0f);
        m_barFade.Set(0.0f);
    }
    if (t.resetName) {
        m_nameFade.Set(0.0f);
        FrameInvalidateLayout(ThisFrame());
    }
}

InfoBarGadgetState CInfoBarFloatingFrame::GadgetState(Agent::IAgent* agent, const InfoBarCharacterState& s) {
    InfoBarGadgetState g;
    g.selected = s.selected;
    g.hasDistance = s.hasDistance;
    g.distance = s.distance;
    GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
    if (!gadget)
        return g;
    g.found = true;
    g.gadgetType = gadget->GetType();
    g.hasHealth = gadget->IsCombatant() && gadget->GetHealth() != nullptr;
    g.alive = gadget->IsAlive();
    g.nameShown = gadget->IsNameShown();
    return g;
}

// Builds the snapshot and stores the resulting targets; the fades themselves move in Advance.
// Without an agent or a controlled character the previous targets stay in force. The distance is
// the straight 3D one between agent positions, so an offset of (300, 400, 0) counts as 500.
void CInfoBarFloatingFrame::SetTargets(const Vec3& agentPosition) {
    Agent::IAgent* agent = m_agent.Get();
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    if (!agent || !controlled)
        return;
    Agent::IAgent* controlledAgent = controlled->GetAgent();
    InfoBarCharacterState s;
    if (controlledAgent) {
        const Vec3& a = agentPosition;
        const Vec3 b = Position(controlledAgent);
        s.hasDistance = true;
        s.distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    s.selected = IsSelected(agent);
    if (agent->GetAgentType() == AGENT_TYPE_ITEM) {
        m_nameFade.m_target = InfoBarItemNameTarget(s.selected, s.hasDistance, s.distance);
        m_barFade.m_target = 0.0f;
        return;
    }
    if (agent->GetAgentType() == AGENT_TYPE_GADGET || agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        ApplyTargets(InfoBarGadgetTargets(GadgetState(agent, s)));
        return;
    }
    if (agent->GetAgentType() != AGENT_TYPE_CHAR) {
        m_nameFade.m_target = 0.0f;
        m_barFade.m_target = 0.0f;
        return;
    }
    CharClient::CCharacter* character = context->CharacterFind(agent->GetAgentId());
    ASSERTMSG(character, "character");
    if (!character)
        return;
    s.downedShown = m_downed != 0;
    s.designated = IsControlledPlayerAgent(agent);
    s.me = agent == controlledAgent;
    const uint32_t attitude = controlled->GetAttitudeTowardAgent(agent);
    // Attitudes 1 and 2 count as hostile; 0 and 3 count as friendly, but only in the branch for
    // non-players. Other players are thus governed by the player preference, not the friendly one.
    s.hostile = attitude == 1 || attitude == 2;
    if (const CharClient::CHealth* health = character->GetHealth())
        s.damaged = health->GetCurrentValue() < health->GetMaxValue();
    if (s.me || !character->IsPlayer()) {
        const CharClient::CKennel* kennel = controlled->GetKennel();
        // For a character that is not a player, being an ally means that the controlled
        // character's kennel owns it.
        s.ally = kennel && kennel->OwnsAgent(agent->GetAgentId());
        s.friendly = !s.me && (attitude == 0 || attitude == 3);
        s.player = s.me;
    } else {
        // Another player is an ally while in the client's party.
        PortalClient::IContext* portal = PortalModelContext();
        const CharClient::CPlayer* player = character->GetPlayer();
        const PortalClient::IUser* user = portal && player ? portal->FindUserByPlayer(player) : nullptr;
        s.ally = user && user->IsInClientParty();
        s.player = true;
    }
    // One key reveals hostile names and the other reveals the rest, so the attitude must be known
    // before the key is read.
    const uint32_t key = s.hostile ? KEY_SHOW_HOSTILE : KEY_SHOW_OTHERS;
    s.keyHeld = m_underManager ? FloaterKeyIsHeld(key) : FrameKeyIsHeld(key);
    s.dead = character->IsDead();
    s.showHostile = PrefGetFlag(PREF_SHOW_HOSTILE) != 0;
    s.showPlayers = PrefGetFlag(PREF_SHOW_PLAYERS) != 0;
    s.showFriendly = PrefGetFlag(PREF_SHOW_FRIENDLY) != 0;
    ApplyTargets(InfoBarCharacterTargets(s));
}

// Touches the bar's memory one 64-byte line at a time; a record of 200 bytes would take offsets 0,
// 64, 128 and 192. These are only hints and change no state. PrefetchWork reads pointers out of
// this record and PrefetchDeep goes one pointer further, so they help most when run in that order
// with time between them.
void CInfoBarFloatingFrame::PrefetchRecord(const CInfoBarFloatingFrame* bar) {
    if (!bar)
        return;
    const char* record = reinterpret_cast<const char*>(bar);
    for (size_t offset = 0; offset < sizeof(CInfoBarFloatingFrame); offset += 64)
        __builtin_prefetch(record + offset);
}

void CInfoBarFloatingFrame::PrefetchWork() const {
    if (const Agent::IAgent* agent = m_agent.Get()) {
        __builtin_prefetch(agent);
        __builtin_prefetch(reinterpret_cast<const char*>(agent) + 64);
    }
    if (m_speaker)
        m_speaker->PrefetchState();
}

void CInfoBarFloatingFrame::PrefetchDeep() const {
    if (m_speaker)
        if (const CharClient::CHealth* health = m_speaker->GetHealth())
            __builtin_prefetch(health);
}

// One step of the bar. The fades move first, toward the targets of the previous step, and the new
// targets take effect at the next one. The shown argument decides only whether the children step;
// fades and targets go on while hidden, since they are what brings the bar back.
void CInfoBarFloatingFrame::Advance(FrameParam times, bool shown) {
    const float* seconds = times.As<const float>();
    if (!seconds)
        return;
    const float dt = *seconds;
    const FrameId self = ThisFrame();
    // A free name made in this step first steps in the next frame, as its
    // own registration would have.
    const FrameId freeName = m_freeName;
    m_barFade.Update(dt);
    m_nameFade.Update(dt);
    // The agent's position serves the targets and, kept, the manager's
    // depth sort of this frame.
    if (Agent::IAgent* agent = m_agent.Get()) {
        const Vec3 own = Position(agent);
        // The point and its serial are stored together, marking which pass the point belongs to.
        // The targets use the agent's own position, which for a gadget can differ from this point.
        m_worldPoint = FloaterPosition(agent, &own);
        m_pointSerial = FloaterPointSerial();
        SetTargets(own);
    }
    // Only the bar sets its children's opacities: unchanged values are not
    // sent again.
    if (m_barFade.m_value != m_sentBarOpacity) {
        // The attached name shares the health bar's opacity; the free name created below follows
        // the name fade instead.
        m_sentBarOpacity = m_barFade.m_value;
        FrameSetOpacity(m_health, m_sentBarOpacity);
        FrameSetOpacity(m_name, m_sentBarOpacity);
    }
    if (m_nameFade.m_value >= VISIBLE) {
        if (!m_freeName) {
            m_freeName = FrameCreate(self, 0x130, CHILD_FREE_NAME, NameFrameProc, nullptr);
            FrameUnregisterMsg(m_freeName, FRAME_MSG_ADVANCE);
            m_freeNameObject = CNameFrame::FromFrameId(m_freeName);
            // No fade value is negative, so -1 forces the first opacity to be sent to the new
            // frame.
            m_sentFreeNameOpacity = -1.0f;
            FrameSetZOrder(m_freeName, 3);
            FrameSendMsg(m_freeName, NAME_MSG_SET_AGENT, m_agent.Get(), nullptr);
        }
        if (m_nameFade.m_value != m_sentFreeNameOpacity) {
            m_sentFreeNameOpacity = m_nameFade.m_value;
            FrameSetOpacity(m_freeName, m_sentFreeNameOpacity);
        }
    } else if (m_freeName) {
        FrameDestroy(m_freeName);
    }
    if (IsLockedOrSkillTarget(m_agent.Get())) {
        // The phase advances by pi per second and layout takes the absolute sine, so the mark
        // bounces once a second. Wrapping at two pi keeps the phase small without a visible jump.
        m_bobPhase = std::fmod(m_bobPhase + dt * PI, 2.0f * PI);
        FrameInvalidateLayout(self);
    } else if (std::fabs(m_nameFade.m_value - m_nameFade.m_target) > 0.06f) {
        FrameInvalidateLayout(self);
    }
    if (shown) {
        StepChildren(times, freeName);
    } else {
        m_childrenBehind = true;
    }
}

void CInfoBarFloatingFrame::StepChildren(FrameParam times, FrameId freeName) {
    m_childrenBehind = false;
    if (m_healthObject)
        m_healthObject->FrameMessage(FRAME_MSG_ADVANCE, times, nullptr);
    if (m_nameObject)
        m_nameObject->FrameMessage(FRAME_MSG_ADVANCE, times, nullptr);
    if (m_selectionObject)
        m_selectionObject->FrameMessage(FRAME_MSG_ADVANCE, times, nullptr);
    // The id is compared as well because the caller took it before the step: a name created
    // meanwhile differs from it, and one destroyed meanwhile no longer matches.
    if (freeName && freeName == m_freeName && m_freeNameObject)
        m_freeNameObject->FrameMessage(FRAME_MSG_ADVANCE, times, nullptr);
}

// To be shown again: the steps left out run now, within the layout pass
// that shows the bar, so that its children are drawn as if they had never
// stopped.
void CInfoBarFloatingFrame::CatchUp() {
    if (!m_childrenBehind)
        return;
    // The children run their per-frame work with no time passing, however long the bar was hidden.
    // The current free name is passed, so one created while hidden gets its step too.
    const float none[3] = {0.0f, 0.0f, 0.0f};
    StepChildren(none, m_freeName);
}

int32_t CInfoBarFloatingFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 health = FrameMeasureNativeSize(m_health, {0.0f, 0.0f});
    // The sum overlaps by 4: a health bar 216 wide and a name 150 wide give 362. The height comes
    // from the name alone, and without a place to write the answer is 0.
    const Vec2 name = FrameMeasureNativeSize(m_name, {0.0f, 0.0f});
    *query->nativeSize = {health.x + name.x - 4.0f, name.y};
    return 1;
}

void CInfoBarFloatingFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        // This path serves a bar that registered for the message itself; here the shown state is
        // read from the frame, as no manager passes it in.
        Advance(p1, FrameIsShown(ThisFrame()));
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            LayoutChildren(*rec);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            rec && rec->notifyId == FRAME_NOTIFY_DESTROYED)
            ChildDestroyed(rec->childId);
    }
}

void CInfoBarFloatingFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case INFO_BAR_MSG_GET_AGENT:
            if (Agent::IAgent** out = p1.As<Agent::IAgent*>())
                *out = m_agent.Get();
            break;
        case INFO_BAR_MSG_SHOULD_SHOW:
            if (uint32_t* out = p1.As<uint32_t>())
                *out = AnswerShouldBeShown() ? 1u : 0u;
            break;
        case INFO_BAR_MSG_SET_AGENT:
            // Setting the same agent again does nothing, which avoids needless messages and
            // layout. For a new one the reference must be replaced first, because the follow
            // methods and the world flag below read it.
            if (p1.As<Agent::IAgent>() != m_agent.Get()) {
                m_agent.Set(p1.As<Agent::IAgent>());
                // The stored serial belongs to the old agent's point, so it is dropped until the
                // next step stores a new pair.
                m_pointSerial = 0;
                // The free name exists only while its fade is visible, so a zero id is skipped;
                // Advance gives a later one its agent on creation.
                for (const auto& [child, msgId] : {std::pair{m_freeName, NAME_MSG_SET_AGENT},
                                                   std::pair{m_health, uint32_t{HEALTH_MSG_SET_AGENT}},
                                                   std::pair{m_name, NAME_MSG_SET_AGENT},
                                                   std::pair{m_selection, uint32_t{SELECTION_MSG_SET_AGENT}}})
                    if (child)
                        FrameSendMsg(child, msgId, m_agent.Get(), nullptr);
                SendOwnAgentFlag();
                FollowControlled();
                FollowSpeaker();
                FrameInvalidateNativeSize(ThisFrame());
                FrameInvalidateLayout(ThisFrame());
            }
            break;
        default:
            // Messages outside this set are treated as a programming error, so a new control
            // message needs its own case here.
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

}  // namespace Ui::AgentStatus

// The manager hands this procedure to CreateAgentFloater, which makes it the entry point for
// messages to each bar it creates.
int32_t InfoBarFloatingFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CInfoBarFloatingFrame::Proc(hdr, p1, p2);
}
