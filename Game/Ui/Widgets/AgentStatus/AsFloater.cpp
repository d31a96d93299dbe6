/*
 * Gives floater managers their shared ground: a block of child codes that ties agent ids to
 * floater frames, creation and lookup of those frames, and the mapping of world points to the
 * screen. A manager calls InitViews once, which claims the code range, offers the existing views
 * and then registers for later ones; Shutdown ends the registration. The projector, the key states
 * and the point serial are file-wide state shared by all managers and floaters. A point normally
 * goes through FloaterProjectToScreen, FloaterClampUnitPoint and FloaterAnchor in that order.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrInput.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/WorldView/WvContext.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {
FloaterProjector s_projector = nullptr;

// The key actions asked for in this frame and their states.
struct KeyState {
    uint32_t keyId;
    bool held;
};
constexpr uint32_t KEY_STATES = 4;
// Holds the first four different keys asked for in a frame; further keys are looked up again on
// each call.
KeyState s_keyStates[KEY_STATES];
uint32_t s_keyStateCount = 0;
// Starts at 1 because 0 stands for no valid point.
uint32_t s_pointSerial = 1;
}  // namespace

// The first answer for a cached key holds until FloaterKeysNewFrame, so floaters asking at
// different moments of a frame see the same state.
bool FloaterKeyIsHeld(uint32_t keyId) {
    for (uint32_t i = 0; i < s_keyStateCount; ++i)
        if (s_keyStates[i].keyId == keyId)
            return s_keyStates[i].held;
    const bool held = FrameKeyIsHeld(keyId);
    if (s_keyStateCount < KEY_STATES)
        s_keyStates[s_keyStateCount++] = {keyId, held};
    return held;
}

void FloaterKeysNewFrame() {
    s_keyStateCount = 0;
}

uint32_t FloaterPointSerial() {
    return s_pointSerial;
}

void FloaterPointsExpire() {
    // 0 is never current: a point kept with it is never used.
    if (++s_pointSerial == 0)
        s_pointSerial = 1;
}

// The range is half open: first belongs to it, term does not. A second call fails and leaves the
// first range in place.
bool CFloaterRange::InitRange(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
    ASSERTMSG(!m_floaterManagerFrameId, "!m_floaterManagerFrameId");
    ASSERTMSG(floaterManagerFrameId, "floaterManagerFrameId");
    if (m_floaterManagerFrameId || !floaterManagerFrameId)
        return false;
    m_floaterManagerFrameId = floaterManagerFrameId;
    m_allocatedChildCodesFirst = first;
    m_allocatedChildCodesTerm = term;
    return true;
}

bool CFloaterRange::OwnsChild(FrameId childFrameId) const {
    if (!childFrameId || !m_floaterManagerFrameId)
        return false;
    return OwnsCode(FrameGetChildCode(childFrameId));
}

// Negative codes are ruled out before the cast, which would turn -1 into a huge unsigned value.
bool CFloaterRange::OwnsCode(int32_t code) const {
    return m_floaterManagerFrameId && code >= 0 && static_cast<uint32_t>(code) >= m_allocatedChildCodesFirst &&
           static_cast<uint32_t>(code) < m_allocatedChildCodesTerm;
}

bool CFloaterRange::AgentChildCode(AgentId agentId, int32_t* childCode) const {
    // The id is compared with the size of the range before it is added to first. For a range from
    // 100 to 200, agent 99 gets code 199 and agent 100 is refused.
    if (agentId >= m_allocatedChildCodesTerm - m_allocatedChildCodesFirst) {
        LogPrintf(LOG_ERROR, "Ui: no floater for agent %u, its id is beyond the floaters' range", agentId);
        return false;
    }
    *childCode = static_cast<int32_t>(m_allocatedChildCodesFirst + agentId);
    return true;
}

void CFloaterAgentManager::InitViews(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
    if (!InitRange(floaterManagerFrameId, first, term))
        return;
    // Without a context the range stays claimed, but no views are offered and nothing is
    // registered.
    IAvContext* context = AgentViewContext();
    if (!context)
        return;
    TFArray<IAvAgent*> views;
    views.SetGrowStep(64);
    context->GetAgents(&views);
    for (IAvAgent* view : views) {
        ASSERTMSG(view, "*curr");
        // Views that have no agent are passed over, as the floaters are keyed by agent id.
        if (view && view->GetAgent())
            AddForView(view);
    }
    ASSERTMSG(!m_agentView, "!m_agentView");
    m_agentView = context;
    m_agentView->RegisterNotify(this);
}

// Must be called before the manager goes away, because the destructor does not unregister. The
// code range is kept.
void CFloaterAgentManager::Shutdown() {
    if (m_agentView) {
        m_agentView->UnregisterNotify(this);
        m_agentView = nullptr;
    }
}

// The floater answers by writing through the pointer it is sent; one that does not answer leaves
// the result null.
Agent::IAgent* CFloaterAgentManager::FloaterAgent(FrameId floater, uint32_t msgId) {
    Agent::IAgent* agent = nullptr;
    FrameSendMsg(floater, msgId, &agent, nullptr);
    return agent;
}

FrameId CFloaterAgentManager::AgentFloater(AgentId agentId) const {
    int32_t code = 0;
    // The frame is tested first, so that a lookup before InitRange returns 0 without a log line.
    if (!m_floaterManagerFrameId || !AgentChildCode(agentId, &code))
        return 0;
    return FrameGetChild(m_floaterManagerFrameId, code);
}

void CFloaterAgentManager::DestroyAgentFloater(AgentId agentId) {
    if (const FrameId floater = AgentFloater(agentId))
        FrameDestroy(floater);
}

// The agent must not be null. The frame is created without a parameter and learns its agent from
// the message sent right after.
void CFloaterAgentManager::CreateAgentFloater(Agent::IAgent* agent, FrameProc proc, uint32_t msgId) {
    int32_t code = 0;
    if (!m_floaterManagerFrameId || !AgentChildCode(agent->GetAgentId(), &code) ||
        FrameGetChild(m_floaterManagerFrameId, code))
        return;
    const FrameId floater = FrameCreate(m_floaterManagerFrameId, 0, code, proc, nullptr);
    FrameSendMsg(floater, msgId, agent, nullptr);
}

GadgetClient::IGadget* FloaterGadgetOf(Agent::IAgent* agent) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    if (!agent || !gadgets)
        return nullptr;
    if (agent->GetAgentType() == AGENT_TYPE_GADGET)
        return gadgets->GetGadget(agent->GetAgentId());
    if (agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        GadgetClient::IGadgetAttackTarget* target = gadgets->GetAttackTarget(agent->GetAgentId());
        return target ? target->GetOwner() : nullptr;
    }
    return nullptr;
}

void AgentWidgetControl(FrameId frame, const FrameMsgHdr& hdr, FrameParam p1, TRef<Agent::IAgent>* agent,
                        uint32_t* worldMode) {
    switch (hdr.msgId) {
        case 71:
            // Repeating the same agent or mode does not invalidate the content, so callers may
            // send it freely.
            if (p1.As<Agent::IAgent>() != agent->Get()) {
                agent->Set(p1.As<Agent::IAgent>());
                FrameInvalidateContent(frame);
            }
            break;
        case 72:
            if (p1.U32() != *worldMode) {
                *worldMode = p1.U32();
                FrameInvalidateContent(frame);
            }
            break;
        default:
            // Callers must filter for the two messages above, since any other id ends up here.
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

void FloaterProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* depth) {
    *screenPoint = {0.0f, 0.0f};
    *depth = 0.0f;
    // A projector that has been set takes precedence over the world view.
    if (s_projector)
        s_projector(worldPoint, screenPoint, depth);
    else if (WorldViewExists())
        WorldView()->ProjectToScreen(worldPoint, screenPoint, depth);
}

void FloaterSetProjector(FloaterProjector projector) {
    s_projector = projector;
}

// Compares squares, 25 being 5 * 5, and so needs no root for points that pass. (6, 8) in front has
// length 10 and becomes (3, 4); (0.3, 0.4) behind the plane also becomes (3, 4). The lower bound
// on the length prevents a division by zero, and (0, 0) stays (0, 0).
Vec2 FloaterClampUnitPoint(Vec2 p, float depth) {
    if (depth >= 0.0f && p.x * p.x + p.y * p.y <= 25.0f)
        return p;
    const float length = std::max(std::sqrt(p.x * p.x + p.y * p.y), 1e-6f);
    return {p.x / length * 5.0f, p.y / length * 5.0f};
}

// Maps -1 to 1 onto the rect's two edges without clamping: on a rect from 0 to 800, 0.5 lands at
// 800 * 1.5 * 0.5 = 600, and a point clamped to 5 lands at 2400, well outside.
Vec2 FloaterAnchor(Vec2 p, const RectF& r) {
    return {r.x0 + (r.x1 - r.x0) * (p.x + 1.0f) * 0.5f, r.y0 + (r.y1 - r.y0) * (p.y + 1.0f) * 0.5f};
}

}  // namespace Ui::AgentStatus
