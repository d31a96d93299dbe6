#include "Game/AgentView/AgentSelection.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"

#include <algorithm>
#include <cmath>

namespace AgentSelectionInt {

namespace {

constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;

Vec3 PositionOf(Agent::IAgent* agent) {
    Point3f p{};
    agent->GetPosition(&p);
    return Vec3{p.x, p.y, p.z};
}

float PlanarDistance(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return sqrtf(dx * dx + dy * dy);
}

}  // namespace

CContext::~CContext() {
    ASSERTMSG(m_contextMode == CONTEXT_MODE_NULL, "m_contextMode == CONTEXT_MODE_NULL");
    ASSERTMSG(!m_actionChaseSelection, "!m_actionChaseSelection");
    ASSERTMSG(!m_autoSelection, "!m_autoSelection");
    ASSERTMSG(!m_hoverSelection, "!m_hoverSelection");
    ASSERTMSG(!m_lockedSelection, "!m_lockedSelection");
    ASSERTMSG(!m_skillTargetSelection, "!m_skillTargetSelection");
    ASSERTMSG(!m_registeredCharContext, "!m_registeredCharContext");
    ASSERTMSG(!m_registeredAgentView, "!m_registeredAgentView");
    ASSERTMSG(!m_registeredControlledCharacter, "!m_registeredControlledCharacter");
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
}

// Rules.

Vec3 CContext::GetControlledPosition() {
    IAvAgent* controlled = AgentViewContext()->GetControlledAgent();
    Agent::IAgent* agent = controlled ? controlled->GetAgent() : nullptr;
    return agent ? PositionOf(agent) : Vec3{0.0f, 0.0f, 0.0f};
}

bool CContext::AgentCanBeActionChaseSelection(Agent::IAgent* agent) {
    return AgentCanBeSelection(agent) && m_registeredControlledCharacter;
}

bool CContext::AgentCanBeSelection(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    switch (m_contextMode) {
    case CONTEXT_MODE_GAME:
        return PassesGameRule(agent);
    case CONTEXT_MODE_MINIPET_BATTLE:
    case CONTEXT_MODE_NULL:
        return false;
    default:
        FATAL("No valid case for switch variable 'm_contextMode'");
    }
    return false;
}

bool CContext::PassesGameRule(Agent::IAgent* agent) {
    // Without a controlled character nothing has an attitude to be judged by.
    if (!m_registeredControlledCharacter)
        return false;
    if (PlanarDistance(PositionOf(agent), GetControlledPosition()) > AGENT_SELECTION_RANGE)
        return false;
    if (agent->GetAgentType() != 0)
        // Gadgets, attack targets and items have no client module to ask yet.
        return false;
    if (agent == m_registeredControlledCharacter->GetAgent())
        return false;
    CharClient::CCharacter* character = CharClientContext()->CharacterFindByAgent(agent);
    if (!character)
        return false;
    if (!character->IsDead())
        return true;
    uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(agent);
    switch (attitude) {
    case 0:
    case 3:
        return true;
    case ATTITUDE_HOSTILE:
    case ATTITUDE_INDIFFERENT:
        // Loot on a dead foe is not asked for yet: it stays unselectable.
        return false;
    default:
        LogPrintf(LOG_ERROR, u"AgentSelection: attitude %u toward agent %u.", attitude, agent->GetAgentId());
        return false;
    }
}

bool CContext::IsOnScreen(Agent::IAgent* agent) {
    float x = 0.0f, y = 0.0f;
    if (!AgentView::AvHost()->ProjectToScreen(PositionOf(agent), &x, &y))
        return false;
    return x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

float CContext::GetAutoSelectionScore(Agent::IAgent* agent) {
    if (!AgentCanBeSelection(agent) || agent->GetAgentType() == 13)
        return 0.0f;
    Vec3 camera{0.0f, 0.0f, 0.0f};
    if (AgentView::AvHost()->GetCameraDirection(&camera)) {
        float length = sqrtf(camera.x * camera.x + camera.y * camera.y);
        camera = length < 1e-6f ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{camera.x / length, camera.y / length, 0.0f};
    }
    Vec3 from = GetControlledPosition();
    Vec3 to = PositionOf(agent);
    float d = PlanarDistance(from, to);
    float r = AGENT_SELECTION_AUTO_RANGE;
    if (const CharClient::CSkillbar* skillbar = m_registeredControlledCharacter->GetSkillbar())
        r = std::min(r, skillbar->GetMaxSkillRange());
    if (d > r)
        return 0.0f;
    Vec3 u = d > 0.0f ? Vec3{(to.x - from.x) / d, (to.y - from.y) / d, 0.0f} : Vec3{0.0f, 0.0f, 0.0f};
    float nearScore = std::max((AGENT_SELECTION_NEAR_RANGE - d) / AGENT_SELECTION_NEAR_RANGE, 0.0f);
    float farRange = r / AGENT_SELECTION_FAR_FACTOR;
    float farScore = std::max((farRange - d) / farRange, 0.0f);
    float alpha = acosf(std::clamp(camera.x * u.x + camera.y * u.y, -1.0f, 1.0f));
    const float cone = static_cast<float>(M_PI) / 3.0f;
    float k = alpha < cone ? ((cone - alpha) / cone) * ((cone - alpha) / cone) : 0.0f;
    float s = nearScore + (farScore - nearScore) * k;
    bool skillTarget = agent == m_skillTargetSelection;
    if (skillTarget)
        s = 0.6f * s + 0.4f;
    float w = m_registeredControlledCharacter->GetRelationOfAgent(agent) == AGENT_RELATION_HOSTILE ? 1.0f : 0.5f;
    float p = 0.8f + 0.19999999f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    if (skillTarget)
        p = 0.6f * p + 0.4f;
    float v = s > 0.0f && IsOnScreen(agent) ? 1.0f : 0.0f;
    float score = p * w * v * s;
    return score < AGENT_SELECTION_SCORE_CUTOFF ? 0.0f : score;
}

void CContext::ChooseAutoSelection() {
    Agent::IAgent* best = nullptr;
    float bestScore = 0.0f;
    for (uint32_t i = 0; i < m_scratchAgentArray.Count(); ++i) {
        Agent::IAgent* agent = static_cast<Agent::IAgent*>(m_scratchAgentArray[i]);
        float score = GetAutoSelectionScore(agent);
        if (score <= 0.0f)
            continue;
        float weighted = agent == m_autoSelection ? score * m_autoSelectionBias : score;
        float bestWeighted = best == m_autoSelection ? bestScore * m_autoSelectionBias : bestScore;
        if (!best || weighted > bestWeighted) {
            best = agent;
            bestScore = score;
        }
    }
    ASSERTMSG(!best || AgentCanBeSelection(best), "!agent || AgentCanBeSelection(agent)");
    m_autoSelectionScore = bestScore;
    if (best != m_autoSelection) {
        m_autoSelection = best;
        m_autoSelectionBias = AGENT_SELECTION_BIAS;
    }
    Report(SLOT_AUTO);
    Report(SLOT_TARGET);
}

Agent::IAgent* CContext::GetTargetSelection() {
    return m_lockedSelection ? m_lockedSelection : m_autoSelection;
}

void CContext::GetInputActions(TFArray<uint32_t>* keys) {
    ASSERTMSG(keys, "keys");
    keys->SetCount(0);
    for (uint32_t action : {AgentSelection::AGENT_SELECTION_ACTION_LOCK,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ALLIES_FRESH,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ENEMIES,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ALLIES})
        keys->Add(action);
}

// Reports.

Agent::IAgent* CContext::CurrentOf(ESlot slot) {
    switch (slot) {
    case SLOT_ACTION_CHASE:
        return m_actionChaseSelection;
    case SLOT_TARGET:
        return GetTargetSelection();
    case SLOT_AUTO:
        return m_autoSelection;
    case SLOT_HOSTILE_TARGET:
        return m_hostileTargetSelection;
    case SLOT_HOVER:
        return m_hoverSelection;
    case SLOT_INTERACTION:
        return m_interactionSelectionExposed;
    case SLOT_LOCKED:
        return m_lockedSelection;
    case SLOT_SKILL_TARGET:
    default:
        return m_skillTargetSelection;
    }
}

void CContext::Report(ESlot slot) {
    using Notify = AgentSelection::IAgentSelectionNotify;
    static void (Notify::*const s_operations[SLOTS])(Agent::IAgent*) = {
        &Notify::OnActionChaseSelectionChanged, &Notify::OnTargetSelectionChanged,
        &Notify::OnAutoSelectionChanged,        &Notify::OnHostileTargetSelectionChanged,
        &Notify::OnHoverSelectionChanged,       &Notify::OnInteractionSelectionChanged,
        &Notify::OnLockedSelectionChanged,      &Notify::OnSkillTargetSelectionChanged,
    };
    Agent::IAgent* current = CurrentOf(slot);
    Agent::IAgent* previous = m_notified[slot];
    if (current == previous)
        return;
    m_notifyList.ForEach(s_operations[slot], previous);
    m_notified[slot] = current;
}

void CContext::RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) {
    ASSERTMSG(!m_notifyList.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) {
    ASSERTMSG(m_notifyList.Find(notify).IsValid(), "iterator.IsValid()");
    m_notifyList.Remove(notify);
}

// Setting selections.

void CContext::ClearAutoSelection() {
    m_autoSelectionScore = 0.0f;
    if (m_autoSelection) {
        m_autoSelection = nullptr;
        m_autoSelectionBias = AGENT_SELECTION_BIAS;
    }
    Report(SLOT_AUTO);
    Report(SLOT_TARGET);
}

void CContext::ClearHoverSelection() {
    m_hoverSelection = nullptr;
    Report(SLOT_HOVER);
    Report(SLOT_TARGET);
}

void CContext::UpdateHostileTarget() {
    Agent::IAgent* target = m_lockedSelection ? m_lockedSelection : m_skillTargetSelection;
    Agent::IAgent* hostile = nullptr;
    if (target && m_registeredControlledCharacter) {
        uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(target);
        if (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT) {
            CharClient::CCharacter* character = CharClientContext()->CharacterFindByAgent(target);
            if (character && !character->IsDead())
                hostile = target;
        }
    }
    m_hostileTargetSelection = hostile;
}

void CContext::SetLockedSelection(Agent::IAgent* agent) {
    ASSERTMSG(!agent || AgentCanBeSelection(agent), "!agent || AgentCanBeSelection(agent)");
    if (agent == m_lockedSelection)
        return;
    m_lockedSelection = agent;
    if (agent) {
        m_autoSelectionScore = 0.0f;
        if (m_autoSelection)
            ClearAutoSelection();
    }
    UpdateHostileTarget();
    Report(SLOT_LOCKED);
    Report(SLOT_TARGET);
    Report(SLOT_HOSTILE_TARGET);
}

void CContext::SetSkillTargetSelection(Agent::IAgent* agent) {
    if (agent == m_skillTargetSelection)
        return;
    m_skillTargetSelection = agent;
    UpdateHostileTarget();
    Report(SLOT_SKILL_TARGET);
    Report(SLOT_HOSTILE_TARGET);
}

void CContext::SetActionChaseSelection(Agent::IAgent* agent) {
    ASSERTMSG(!agent || AgentCanBeActionChaseSelection(agent), "!agent || AgentCanBeActionChaseSelection(agent)");
    if (agent == m_actionChaseSelection)
        return;
    m_actionChaseSelection = agent;
    if (agent)
        SetLockedSelection(agent);
    Report(SLOT_ACTION_CHASE);
}

void CContext::ClearSelections() {
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
}

void CContext::SetCursorPosition(float x, float y) {
    m_cursorPosition[0] = x;
    m_cursorPosition[1] = y;
    m_cursorHitValid = false;
}

bool CContext::OnInputActionBegin(uint32_t action, uint32_t flags) {
    (void)flags;
    if (action != AgentSelection::AGENT_SELECTION_ACTION_LOCK)
        return false;
    SetLockedSelection(GetAutoSelection());
    return true;
}

bool CContext::OnInputActionEnd(uint32_t action, uint32_t flags) {
    (void)flags;
    if (action != AgentSelection::AGENT_SELECTION_ACTION_LOCK)
        return false;
    SetLockedSelection(nullptr);
    return true;
}

// The frame.

void CContext::Advance(float dt) {
    m_cursorHitValid = false;
    m_autoSelectionBias -= (dt / AGENT_SELECTION_BIAS_TIME) * AGENT_SELECTION_BIAS;
    if (m_autoSelectionBias < 1.0f)
        m_autoSelectionBias = 1.0f;
    if (m_contextMode == CONTEXT_MODE_NULL)
        return;
    if (m_contextMode != CONTEXT_MODE_GAME && m_contextMode != CONTEXT_MODE_MINIPET_BATTLE)
        FATAL("No valid case for switch variable 'm_contextMode'");
    // A far lock that left the screen is let go.
    if (m_lockedSelection && m_registeredControlledCharacter &&
        PlanarDistance(PositionOf(m_lockedSelection), GetControlledPosition()) >= AGENT_SELECTION_LOCK_RELEASE &&
        !IsOnScreen(m_lockedSelection))
        SetLockedSelection(nullptr);
    if (m_actionChaseSelection && !AgentCanBeActionChaseSelection(m_actionChaseSelection))
        SetActionChaseSelection(nullptr);
    if (m_autoSelection && !AgentCanBeSelection(m_autoSelection))
        ClearAutoSelection();
    if (m_lockedSelection && !AgentCanBeSelection(m_lockedSelection))
        SetLockedSelection(nullptr);
    if (m_hoverSelection && !AgentCanBeSelection(m_hoverSelection))
        ClearHoverSelection();
    ASSERTMSG(!m_scratchAgentArray.Count(), "!m_scratchAgentArray.Count()");
    if (m_registeredControlledCharacter)
        AgentWorldQueryAgents(GetControlledPosition(), AGENT_SELECTION_RANGE, AGENT_SELECTION_QUERY_MASK,
                              &m_scratchAgentArray);
    if (!m_lockedSelection)
        ChooseAutoSelection();
    m_scratchAgentArray.SetCount(0);
    if (m_skillTargetSelection && (m_skillTargetSelection != m_autoSelection || m_lockedSelection))
        SetSkillTargetSelection(nullptr);
    UpdateHostileTarget();
    Report(SLOT_HOSTILE_TARGET);
}

// Modes and registrations.

void CContext::SetContextMode(int32_t mode) {
    if (mode == m_contextMode)
        return;
    int32_t previous = m_contextMode;
    m_contextMode = mode;
    if (previous == CONTEXT_MODE_NULL) {
        Register();
        return;
    }
    if (mode != CONTEXT_MODE_NULL)
        return;
    Unregister();
    SetActionChaseSelection(nullptr);
    ClearAutoSelection();
    ClearHoverSelection();
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
    m_interactionSelectionRaw = nullptr;
    m_interactionSelectionExposed = nullptr;
    Report(SLOT_INTERACTION);
}

void CContext::Register() {
    if (!m_registeredCharContext) {
        m_registeredCharContext = CharClientContext();
        m_registeredCharContext->RegisterNotify(this);
    }
    if (!m_registeredAgentView) {
        m_registeredAgentView = AgentViewContext();
        m_registeredAgentView->RegisterNotify(this);
    }
    if (!m_registeredControlledCharacter)
        RegisterControlled(m_registeredCharContext->GetControlledCharacter());
}

void CContext::RegisterControlled(CharClient::CCharacter* character) {
    if (m_registeredControlledCharacter)
        m_registeredControlledCharacter->RemoveNotify(this);
    m_registeredControlledCharacter = character;
    if (character)
        character->AddNotify(this);
}

void CContext::Unregister() {
    RegisterControlled(nullptr);
    if (m_registeredAgentView)
        m_registeredAgentView->UnregisterNotify(this);
    m_registeredAgentView = nullptr;
    if (m_registeredCharContext)
        m_registeredCharContext->UnregisterNotify(this);
    m_registeredCharContext = nullptr;
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter*) {
    if (m_contextMode != CONTEXT_MODE_NULL)
        RegisterControlled(m_registeredCharContext->GetControlledCharacter());
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(m_registeredControlledCharacter, "m_registeredControlledCharacter");
    ASSERTMSG(character == m_registeredControlledCharacter, "character == m_registeredControlledCharacter");
    RegisterControlled(nullptr);
}

// Agents leaving.

void CContext::AgentLeft(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (m_actionChaseSelection == agent) {
        m_actionChaseSelection = nullptr;
        Report(SLOT_ACTION_CHASE);
    }
    if (m_autoSelection == agent)
        ClearAutoSelection();
    if (m_hoverSelection == agent)
        ClearHoverSelection();
    if (m_lockedSelection == agent)
        SetLockedSelection(nullptr);
    if (m_skillTargetSelection == agent)
        SetSkillTargetSelection(nullptr);
    if (m_interactionSelectionRaw == agent || m_interactionSelectionExposed == agent) {
        m_interactionSelectionRaw = nullptr;
        m_interactionSelectionExposed = nullptr;
        Report(SLOT_INTERACTION);
    }
}

void CContext::OnAvCharacterDestroyed(IAvCharacter* avCharacter) {
    AgentLeft(avCharacter->GetAgent());
}

void CContext::OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) {
    AgentLeft(avTarget->GetAgent());
}

void CContext::OnAvGadgetDestroyed(IAvGadget* avGadget) {
    AgentLeft(avGadget->GetAgent());
}

void CContext::OnAvItemDestroyed(IAvItem* avItem) {
    AgentLeft(avItem->GetAgent());
}

}  // namespace AgentSelectionInt
