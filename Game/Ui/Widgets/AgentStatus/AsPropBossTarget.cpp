/*
 * Floats an icon at each gadget attack target and keeps it placed as the view moves. The manager
 * makes a floater when a view or a target turns up and removes it by agent id when the target
 * goes; its Layout projects the target's world position and sets visibility, size and place. The
 * frame holds only a reference to the agent, which it gets through one message and hands back to
 * the manager through another. It redraws on each advance and decides while drawing whether the
 * target still deserves an icon.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include <algorithm>
#include <cmath>

namespace Ui::AgentStatus {

namespace {

// The manager passes these two numbers to the floater helpers, and the frame's ControlMessage
// answers them, so both sides must agree.
constexpr uint32_t MSG_SET_AGENT = 71;
constexpr uint32_t MSG_GET_AGENT = 72;
constexpr Vec2 ICON_SIZE = {128.0f, 128.0f};

// An agent without a view yields the world origin, so callers always get a usable point.
Vec3 TargetPosition(Agent::IAgent* agent) {
    Vec3 position = {0.0f, 0.0f, 0.0f};
    if (AgentView::IAvBase* view = AvGetFromAgent(agent))
        view->GetPosition(&position);
    return position;
}

}  // namespace

bool PropBossTargetShown(float depth) {
    // Depth counts on both sides of zero and the limit itself is out: 4999 and -4999 are shown,
    // 5000 and -5000 are not.
    return std::fabs(depth) < PROP_BOSS_HIDE_DEPTH;
}

float PropBossTargetScale(float depth) {
    // Double size at depth 0 or less, 1.5 at 500, and normal size from 1000 on.
    return 2.0f - std::clamp(depth / 1000.0f, 0.0f, 1.0f);
}

void CPropBossTargetManager::AddForView(IAvAgent* view) {
    if (view->AsGadgetAttackTarget())
        Create(view->GetAgent());
}

void CPropBossTargetManager::Create(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    // The type is checked again here because Create is public and can be called with an agent of
    // another kind, which gets no floater.
    if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET)
        CreateAgentFloater(agent, PropBossTargetFrameProc, MSG_SET_AGENT);
}

void CPropBossTargetManager::OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* avTarget) {
    ASSERTMSG(avTarget, "agent");
    if (avTarget && avTarget->GetAgent())
        Create(avTarget->GetAgent());
}

void CPropBossTargetManager::OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) {
    if (avTarget)
        DestroyAgentFloater(avTarget->GetAgentId());
}

Vec3 CPropBossTargetManager::GetChildWorldPosition(FrameId childFrameId) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    Agent::IAgent* agent = FloaterAgent(childFrameId, MSG_GET_AGENT);
    return agent ? TargetPosition(agent) : Vec3{0.0f, 0.0f, 0.0f};
}

void CPropBossTargetManager::Layout(FrameId childFrameId, const RectF& screenRect, const RectF&) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    Agent::IAgent* agent = FloaterAgent(childFrameId, MSG_GET_AGENT);
    // Without an agent there is no position to project, so the floater keeps its last place and
    // visibility.
    if (!agent)
        return;
    Vec2 unit;
    float depth = 0.0f;
    FloaterProjectToScreen(TargetPosition(agent), &unit, &depth);
    FrameShow(childFrameId, PropBossTargetShown(depth));
    const Vec2 anchor = FloaterAnchor(FloaterClampUnitPoint(unit, depth), screenRect);
    const float scale = PropBossTargetScale(depth);
    const Vec2 native = FrameMeasureNativeSize(childFrameId, {0.0f, 0.0f});
    const Vec2 size = {native.x * scale, native.y * scale};
    // Centred on the anchor in x and set off from it in y, both scaled. At depth 500 the scale is
    // 1.5: the icon is 192 wide, starts 96 left of the anchor and 48 further along y.
    FrameSetPlacement(childFrameId, FrameRoundToPixel({anchor.x - size.x * 0.5f, anchor.y + 32.0f * scale}), size);
}

void CPropBossTargetFrame::Create(const FrameParam*) {
    // The redraws in FrameMessage depend on this registration.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CPropBossTargetFrame::Teardown() {
    m_agent.Set(nullptr);
}

int32_t CPropBossTargetFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = ICON_SIZE;
    return 1;
}

void CPropBossTargetFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    Agent::IAgent* agent = m_agent.Get();
    // Selection, hover and the target's state are read only while drawing, and nothing here
    // announces their changes, so the content is rebuilt on each advance.
    if (msgId == FRAME_MSG_ADVANCE && agent) {
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT && agent) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        if (!rec)
            return;
        // Only a live part of a prop boss that still has its gadget draws.
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadgetAttackTarget* target = gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
        if (!target || !target->IsActive() || !target->GetOwner())
            return;
        Vec3 worldPoint;
        target->GetPosition(worldPoint);
        AgentSelection::IAgentSelection* selection = AgentSelectionContext();
        const bool selected =
            selection && (selection->GetTargetSelection() == agent || selection->GetHoverSelection() == agent);
        FloaterDrawImage(ThisFrame(), 0, rec->content, 0xFFFFFFFFu, selected ? PROP_BOSS_ICON_SELECTED : PROP_BOSS_ICON,
                         ICON_SIZE, worldPoint, true, true);
    }
}

void CPropBossTargetFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case MSG_SET_AGENT:
            // Setting the same agent again costs no new layout. A change does not invalidate the
            // content here, because the next advance does so.
            if (p1.As<Agent::IAgent>() != m_agent.Get()) {
                m_agent.Set(p1.As<Agent::IAgent>());
                FrameInvalidateNativeSize(ThisFrame());
                FrameInvalidateLayout(ThisFrame());
            }
            break;
        case MSG_GET_AGENT:
            // Writes null when no agent is set, which the manager's methods test for.
            if (Agent::IAgent** out = p1.As<Agent::IAgent*>())
                *out = m_agent.Get();
            break;
        default:
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

}  // namespace Ui::AgentStatus

int32_t PropBossTargetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CPropBossTargetFrame::Proc(hdr, p1, p2);
}
