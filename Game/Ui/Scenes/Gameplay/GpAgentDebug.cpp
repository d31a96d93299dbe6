/*
 * Ties debug floaters to agents by giving each floater the child code first + agent id under the
 * scene frame, so the frame tree itself is the lookup table. Init stores the ranges and registers
 * for agent view and selection callbacks. From then on view callbacks create and remove floaters,
 * preference and selection changes recompute visibility, and Advance places each floater at its
 * agent's projected position. A floater's layer is kept in its Z order, where RemoveFloater reads
 * it to refill the free list.
 */
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"

#include "Core/Basics/Geometry.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Scenes/Gameplay/GpChildren.h"
#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"
#include "Game/WorldView/WvContext.h"

namespace Ui::Gameplay {

namespace {

constexpr FrameProc FLOATER_PROC = Ui::AgentDebug::CAgentDebugFloater::Proc;

}  // namespace

// Init registers this object's address with both contexts, so it must unregister while they still
// exist. Before Init both pointers are null and nothing happens.
CAgentDebug::~CAgentDebug() {
    if (m_agentSelection)
        m_agentSelection->UnregisterNotify(this);
    if (m_agentView)
        m_agentView->UnregisterNotify(this);
}

// A nonzero scene id marks the object as initialised, so a second call trips the first assertion.
// Both ranges are half open.
void CAgentDebug::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                       uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(childFirst < childTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    m_sceneFrameId = sceneFrameId;
    m_allocatedChildCodesFirst = childFirst;
    m_allocatedChildCodesTerm = childTerm;
    m_allocatedLayersFirst = layerFirst;
    m_allocatedLayersTerm = layerTerm;
    m_nextLayer = layerFirst;
    m_freeLayers.SetGrowStep(64);
    // m_agentView is still null here, so CreateAll fetches the context itself.
    if (PrefGetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN))
        CreateAll();
    ASSERTMSG(!m_agentSelection, "!m_agentSelection");
    m_agentSelection = AgentSelectionContext();
    m_agentSelection->RegisterNotify(this);
    ASSERTMSG(!m_agentView, "!m_agentView");
    m_agentView = AgentViewContext();
    if (m_agentView)
        m_agentView->RegisterNotify(this);
}

// A null agent is allowed and gives false. The preference is part of the answer, so with floaters
// switched off no agent qualifies.
bool CAgentDebug::WantsFloater(Agent::IAgent* agent) {
    if (!agent || !PrefGetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN))
        return false;
    const EAgentType type = agent->GetAgentType();
    return type == AGENT_TYPE_CHAR || type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET ||
           type == AGENT_TYPE_ITEM;
}

FrameId CAgentDebug::Floater(Agent::IAgent* agent) const {
    // Comparing the id with the width of the range, before adding first, keeps a huge id from
    // wrapping into a valid code. With codes 27 to 100026, id 5 gives code 32 and id 100000 gives
    // no floater.
    const AgentId id = agent->GetAgentId();
    if (id >= m_allocatedChildCodesTerm - m_allocatedChildCodesFirst)
        return 0;
    return FrameGetChild(m_sceneFrameId, static_cast<int32_t>(m_allocatedChildCodesFirst + id));
}

// The floater names its agent; the view's removal takes the floater first.
Agent::IAgent* CAgentDebug::AgentOf(FrameId floater) const {
    // Stays null if the floater does not answer, which the callers treat as having no agent.
    Agent::IAgent* agent = nullptr;
    FrameSendMsg(floater, Ui::AgentDebug::AD_MSG_GET_AGENT, &agent, nullptr);
    return agent;
}

void CAgentDebug::CreateFloater(Agent::IAgent* agent) {
    if (!WantsFloater(agent))
        return;
    const AgentId id = agent->GetAgentId();
    // Agent ids come from the server: one past the range gets no floater.
    if (id >= m_allocatedChildCodesTerm - m_allocatedChildCodesFirst) {
        LogPrintf(LOG_ERROR, "Ui: agent %u has no room for a debug floater (agentId < range)", id);
        return;
    }
    // CreateAll can meet agents that already have a floater, so a repeated call ends here before
    // it takes a layer.
    if (Floater(agent))
        return;
    uint32_t layer = 0;
    // Returned layers are used before m_nextLayer advances, so the range lasts as long as floaters
    // come and go.
    if (m_freeLayers.Count()) {
        layer = m_freeLayers.Pop();
    } else {
        if (m_nextLayer >= m_allocatedLayersTerm) {
            LogPrintf(LOG_ERROR, "Ui: no layer left for a debug floater (m_nextLayer < m_allocatedLayersTerm)");
            return;
        }
        layer = m_nextLayer++;
    }
    const FrameId floater =
        FrameCreate(m_sceneFrameId, 0, static_cast<int32_t>(m_allocatedChildCodesFirst + id), FLOATER_PROC, nullptr);
    // The layer was taken before the frame existed, so a failed creation has to hand it back.
    if (!floater) {
        m_freeLayers.Add(layer);
        return;
    }
    FrameSetZOrder(floater, static_cast<int32_t>(layer));
    // The agent must be set before UpdateVisibility, which asks the floater for it.
    FrameSendMsg(floater, Ui::AgentDebug::AD_MSG_SET_AGENT, agent, nullptr);
    UpdateVisibility(floater);
}

void CAgentDebug::RemoveFloater(Agent::IAgent* agent) {
    if (const FrameId floater = agent ? Floater(agent) : 0) {
        // The layer must be read before FrameDestroy, since the Z order is its only record.
        m_freeLayers.Add(static_cast<uint32_t>(FrameGetZOrder(floater)));
        FrameDestroy(floater);
    }
}

void CAgentDebug::CreateAll() {
    if (!m_agentView && !AgentViewContext())
        return;
    IAvContext* view = m_agentView ? m_agentView : AgentViewContext();
    TFArray<IAvAgent*> views;
    view->GetAgents(&views);
    for (IAvAgent* av : views)
        if (av)
            CreateFloater(av->GetAgent());
}

void CAgentDebug::DestroyAll() {
    GpDestroyChildrenInRange(m_sceneFrameId, m_allocatedChildCodesFirst, m_allocatedChildCodesTerm);
}

void CAgentDebug::UpdateVisibility(FrameId floater) {
    // With the hiding preference set, only the controlled character, the auto selection and the
    // hovered agent keep a visible floater; one without an agent is hidden.
    bool visible = true;
    if (PrefGetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_HIDDEN_IF_UNIMPORTANT)) {
        Agent::IAgent* agent = AgentOf(floater);
        CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
        AgentSelection::IAgentSelection* selection = AgentSelectionContext();
        visible = agent && ((controlled && controlled->GetAgent() == agent) || selection->GetAutoSelection() == agent ||
                            selection->GetHoverSelection() == agent);
    }
    FrameShow(floater, visible);
}

void CAgentDebug::UpdateAll() {
    for (FrameId child = FrameGetRelative(m_sceneFrameId, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(m_sceneFrameId, FRAME_REL_NEXT_CREATED, child)) {
        // Children of the scene with codes outside the range are not floaters and must be left
        // alone.
        const uint32_t code = static_cast<uint32_t>(FrameGetChildCode(child));
        if (code >= m_allocatedChildCodesFirst && code < m_allocatedChildCodesTerm)
            UpdateVisibility(child);
    }
}

void CAgentDebug::OnPrefFlagChanged(uint32_t flag) {
    // The preference must already hold its new value, because both branches read it again.
    if (flag == PREF_FLAG_AGENT_DEBUG_FLOATERS_HIDDEN_IF_UNIMPORTANT)
        UpdateAll();
    else if (flag == PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN)
        PrefGetFlag(flag) ? CreateAll() : DestroyAll();
}

// Puts the floater's anchor on the agent's projected position, or where the line from the screen
// centre to it leaves the allowed area. Without an agent or world view the last placement stays.
void CAgentDebug::Place(FrameId floater) {
    Agent::IAgent* agent = AgentOf(floater);
    IWorldView* view = WorldViewFind();
    if (!agent || !view)
        return;
    Point3f p = {};
    agent->GetPosition(&p);
    Vec2 s{0, 0};
    float depth = 0.0f;
    view->ProjectToScreen({p.x, p.y, p.z}, &s, &depth);
    // For an agent behind the view only the direction of a nonzero projection counts. At length 2
    // the larger coordinate is at least 1.41 in size, so the point lands off screen and is pulled
    // back to an edge below.
    if (depth < 0.0f) {
        Vec2 n{0, 0};
        MathVec2NormalizeMin(&n, s, 1e-6f);
        s = {2.0f * n.x, 2.0f * n.y};
    }
    const Vec2 root = FrameGetRootSize();
    // Maps -1 to 1 onto the root size: on 1024 by 768, (0.5, -0.5) becomes (768, 192).
    const Vec2 point{(s.x + 1.0f) / 2.0f * root.x, (s.y + 1.0f) / 2.0f * root.y};
    const Vec2 size = FrameGetNativeSize(floater);
    Vec2 anchor{0, 0};
    FrameSendMsg(floater, Ui::AgentDebug::AD_MSG_GET_ANCHOR, &anchor, nullptr);
    // The area the anchor may occupy with the whole frame still on screen. A frame 100 wide with
    // its anchor at 40 gets 40 to 964 on a 1024 wide root.
    const RectF b{anchor.x, anchor.y, root.x - (size.x - anchor.x), root.y - (size.y - anchor.y)};
    const Vec2 c{root.x / 2.0f, root.y / 2.0f};
    const Vec2 d{point.x - c.x, point.y - c.y};
    float t = 1.0f;
    const struct {
        Vec2 at;
        Vec2 along;
    } edges[] = {{{b.x0, 0}, {0, 1}}, {{b.x1, 0}, {0, 1}}, {{0, b.y0}, {1, 0}}, {{0, b.y1}, {1, 0}}};
    for (const auto& edge : edges) {
        float u = 0.0f;
        float v = 0.0f;
        // Below 0 the edge lies behind the centre, from 1 on it lies beyond the point; the
        // smallest u left is the first edge met. With centre 512, point 2048 and b.x1 at 964, u is
        // 452 / 1536 and the anchor stops at 964.
        if (MathLineIntersect2d(c, d, edge.at, edge.along, &u, &v) && u >= 0.0f && u < 1.0f && u < t)
            t = u;
    }
    const Vec2 placed = FrameRoundToPixel({c.x + t * d.x - anchor.x, c.y + t * d.y - anchor.y});
    FrameSetPlacement(floater, placed, size);
}

// Place neither creates nor destroys frames, so stepping from child to child stays valid.
void CAgentDebug::Advance() {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    for (FrameId child = FrameGetRelative(m_sceneFrameId, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(m_sceneFrameId, FRAME_REL_NEXT_CREATED, child)) {
        const uint32_t code = static_cast<uint32_t>(FrameGetChildCode(child));
        if (code >= m_allocatedChildCodesFirst && code < m_allocatedChildCodesTerm)
            Place(child);
    }
}

void CAgentDebug::OnTargetSelectionChanged(Agent::IAgent* previous) {
    (void)previous;
    // The agent that gained importance needs a new answer as well as the previous one, so all
    // floaters are checked.
    UpdateAll();
}

void CAgentDebug::Appeared(IAvAgent* view) {
    if (view && WantsFloater(view->GetAgent()))
        CreateFloater(view->GetAgent());
}

void CAgentDebug::Went(IAvAgent* view) {
    // WantsFloater is false while floaters are switched off; this relies on OnPrefFlagChanged
    // having removed them already.
    if (view && WantsFloater(view->GetAgent()))
        RemoveFloater(view->GetAgent());
}

// The typed callbacks all end in Appeared or Went, where the agent's own type decides, not the
// callback it came through.
void CAgentDebug::OnAvCharacterCreated(IAvCharacter* view) {
    Appeared(view);
}
void CAgentDebug::OnAvCharacterDestroyed(IAvCharacter* view) {
    Went(view);
}
void CAgentDebug::OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* view) {
    Appeared(view);
}
void CAgentDebug::OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* view) {
    Went(view);
}
void CAgentDebug::OnAvGadgetCreated(IAvGadget* view) {
    Appeared(view);
}
void CAgentDebug::OnAvGadgetDestroyed(IAvGadget* view) {
    Went(view);
}
void CAgentDebug::OnAvItemCreated(IAvItem* view) {
    Appeared(view);
}
void CAgentDebug::OnAvItemDestroyed(IAvItem* view) {
    Went(view);
}

}  // namespace Ui::Gameplay
