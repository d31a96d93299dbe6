/*
 * Marks an agent with a ring and an overlay that tell how the player has selected it. Draw
 * collects the facts from the selection, the controlled character and the agent into a
 * SelectionState, SelectionStatusArt turns them into two art numbers, and Draw paints those that
 * are not 0. Selection and distance are polled, so each advance invalidates the content. The frame
 * also listens to the character context for its whole life, from constructor to destructor.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharNameAttitude.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

namespace Ui::AgentStatus {

namespace {

constexpr Vec2 ART_SIZE = {128.0f, 128.0f};
// The middle 84 - 44 = 40 by 87 - 48 = 39 units of the art. NativeSize reports this part alone.
constexpr RectF ART_INNER = {44.0f, 48.0f, 84.0f, 87.0f};
constexpr uint32_t RING_OWN = 464679;
constexpr uint32_t RING_GADGET = 111294;
constexpr uint32_t RING_GROUP0_IN_RANGE = 111292;
constexpr uint32_t RING_GROUP0 = 111293;
constexpr uint32_t RING_GROUP1 = 111287;
constexpr uint32_t RING_GROUP2 = 111295;
constexpr uint32_t OVERLAY_TARGET_HOVER = 111297;
constexpr uint32_t OVERLAY_TARGET = 111296;
constexpr uint32_t OVERLAY_HOVER = 111286;
constexpr uint32_t OVERLAY = 111285;

CharClient::CCharacter* Controlled() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

}  // namespace

bool IsControlledPlayerAgent(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    CharClient::CPlayer* player = context ? context->GetControlledPlayer() : nullptr;
    // Compares with the target the controlled player has called, not with the player's own agent.
    return agent && player && player->GetCalledTarget() == agent;
}

bool IsLockedOrSkillTarget(Agent::IAgent* agent) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    return agent && selection &&
           (selection->GetLockedSelection() == agent || selection->GetSkillTargetSelection() == agent);
}

// Depends on nothing but its arguments. It returns false only for an attitude without a case;
// having nothing to draw still counts as success.
bool SelectionStatusArt(const SelectionState& s, uint32_t* ring, uint32_t* overlay) {
    *ring = 0;
    *overlay = 0;
    if (!s.hasAgent)
        return true;
    // Items get no overlay, and without one the later rings are ruled out too, which leaves only
    // the designated ring for them.
    if (!s.item && s.current) {
        if (s.lockedOrSkill)
            *overlay = s.hovered ? OVERLAY_TARGET_HOVER : OVERLAY_TARGET;
        else
            *overlay = s.hovered ? OVERLAY_HOVER : OVERLAY;
    }
    if (!s.hasControlled)
        return true;
    // Tested before the overlay, so a called target has its ring even when it is not the current
    // target, and its attitude does not matter.
    if (s.designated) {
        *ring = RING_OWN;
        return true;
    }
    // The remaining rings need a current target that is also locked or the skill target. Such a
    // target, hovered and with attitude 3, gets overlay 111297 and ring 111295.
    if (!*overlay || !s.lockedOrSkill)
        return true;
    if (s.gadget) {
        *ring = RING_GADGET;
        return true;
    }
    switch (s.visibleAttitude) {
        // This group alone tells in range from out of range.
        case 0: case 1: case 7: case 8: case 9:
            *ring = s.inRange ? RING_GROUP0_IN_RANGE : RING_GROUP0;
            return true;
        case 2: case 4: case 5: case 6:
            *ring = RING_GROUP1;
            return true;
        case 3:
            *ring = RING_GROUP2;
            return true;
        default:
            // The cases cover 0 to 9, so only larger values get here. The overlay may already be
            // set, but Draw stops on false and paints neither.
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'visibleAttitude' (%u)", s.visibleAttitude);
            *ring = 0;
            return false;
    }
}

CSelectionStatusFrame::CSelectionStatusFrame() {
    if (CharClient::CContext* context = CharClientContext()) {
        context->AddNotify(this);
        // Remembers that AddNotify took place, so the destructor does not remove a registration
        // that was never made when no context existed.
        m_registered = true;
    }
}

CSelectionStatusFrame::~CSelectionStatusFrame() {
    // The context is fetched again because it may have gone since the constructor ran.
    if (m_registered)
        if (CharClient::CContext* context = CharClientContext())
            context->RemoveNotify(this);
}

void CSelectionStatusFrame::Create(const FrameParam*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CSelectionStatusFrame::Teardown() {
    m_agent.Set(nullptr);
}

void CSelectionStatusFrame::OnControlledPlayerChanged(CharClient::CPlayer*) {
    FrameInvalidateContent(ThisFrame());
}

void CSelectionStatusFrame::Draw(const FrameBuildContentRec& rec) {
    Agent::IAgent* agent = m_agent.Get();
    CharClient::CCharacter* controlled = Controlled();
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    SelectionState s;
    s.hasAgent = agent != nullptr;
    s.hasControlled = controlled != nullptr;
    if (agent) {
        const EAgentType type = agent->GetAgentType();
        s.designated = IsControlledPlayerAgent(agent);
        s.lockedOrSkill = IsLockedOrSkillTarget(agent);
        s.current = selection && selection->GetTargetSelection() == agent;
        s.hovered = selection && selection->GetHoverSelection() == agent;
        s.item = type == AGENT_TYPE_ITEM;
        s.gadget = type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET;
        CharClient::CContext* context = CharClientContext();
        // Gadgets, items and other agents without a character count as indifferent, which keeps
        // the attitude valid for them.
        const CharClient::CCharacter* character = context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
        // The visible attitude is the name classification of the character.
        s.visibleAttitude = character ? CharClient::GetNameAttitude(character) : CharClient::NAME_ATTITUDE_INDIFFERENT;
        // Range needs both a position and a skillbar on the controlled side; otherwise inRange
        // keeps its initial value.
        if (controlled && controlled->GetAgent() && controlled->GetSkillbar()) {
            Point3f a = {}, b = {};
            controlled->GetAgent()->GetPosition(&a);
            agent->GetPosition(&b);
            const float range = controlled->GetSkillbar()->GetMaxSkillRange();
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            // Compares squares to save the root, with the limit included. An offset of (300, 400,
            // 0) gives 250000, within a range of 500 but not of 499.
            s.inRange = dx * dx + dy * dy + dz * dz <= range * range;
        }
    }
    // The art is worked out before the agent test, so a frame without an agent still resets m_ring
    // and m_overlay to 0.
    if (!SelectionStatusArt(s, &m_ring, &m_overlay) || !agent)
        return;
    RectF art;
    // The content stands for the inner part only, so the rectangle for the full 128 by 128 art is
    // derived from it and reaches beyond the frame.
    MathRectMapExtent(&art, rec.content, ART_SIZE, ART_INNER);
    Point3f p = {};
    agent->GetPosition(&p);
    if (m_ring)
        FloaterDrawImage(ThisFrame(), 0, art, 0xFFFFFFFFu, m_ring, ART_SIZE, {p.x, p.y, p.z}, m_worldMode != 0, false);
    if (m_overlay)
        FloaterDrawImage(ThisFrame(), 1, art, 0xFFFFFFFFu, m_overlay, ART_SIZE, {p.x, p.y, p.z}, m_worldMode != 0,
                         false);
}

int32_t CSelectionStatusFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {ART_INNER.x1 - ART_INNER.x0, ART_INNER.y1 - ART_INNER.y0};
    return 1;
}

void CSelectionStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE)
        FrameInvalidateContent(ThisFrame());
    else if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
}

void CSelectionStatusFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    // The shared helper stores the agent and the world mode in the two members, which Draw reads
    // the next time the content is built.
    AgentWidgetControl(ThisFrame(), hdr, p1, &m_agent, &m_worldMode);
}

}  // namespace Ui::AgentStatus

int32_t SelectionStatusProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CSelectionStatusFrame::Proc(hdr, p1, p2);
}
