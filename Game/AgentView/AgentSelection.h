#pragma once
// The agent selection context: keeps the auto, locked, skill-target,
// action-chase and hostile-target selections, cycles through targets,
// reports the changes to its observers, handles the lock and cycle input
// actions, follows the context mode and forgets agents whose views go.

#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharTransformation.h"
#include "Core/Basics/Ref.h"
#include "Services/TagList/TagList.h"

#include <list>

namespace AgentSelectionInt {

enum EContextMode : int32_t {
    CONTEXT_MODE_GAME = 0,
    CONTEXT_MODE_MINIPET_BATTLE = 1,
    CONTEXT_MODE_NULL = 2,
};

// The game rule's planar range from the controlled character.
constexpr float AGENT_SELECTION_RANGE = 4000.0f;
constexpr float AGENT_SELECTION_BIAS = 1.1f;
// A lock this far away is let go once it leaves the screen.
constexpr float AGENT_SELECTION_LOCK_RELEASE = 3000.0f;
constexpr float AGENT_SELECTION_BIAS_TIME = 0.2f;
// Auto-selection scoring.
constexpr float AGENT_SELECTION_AUTO_RANGE = 1800.0f;
constexpr float AGENT_SELECTION_NEAR_RANGE = 168.0f;
constexpr float AGENT_SELECTION_FAR_FACTOR = 0.100000024f;
constexpr float AGENT_SELECTION_SCORE_CUTOFF = 0.3f;
constexpr uint32_t AGENT_SELECTION_QUERY_MASK = 9;
// Interaction reaches characters this far, items this far (3D).
constexpr float AGENT_SELECTION_INTERACT_CHAR = 180.0f;
constexpr float AGENT_SELECTION_INTERACT_ITEM = 120.0f;
constexpr uint32_t AGENT_RELATION_FRIENDLY = 5;
constexpr uint32_t AGENT_RELATION_NEUTRAL = 6;
constexpr uint32_t AGENT_RELATION_HOSTILE = 7;
constexpr uint32_t AGENT_RELATION_INDIFFERENT = 8;
// Target cycling reaches this far (planar) from the controlled character.
constexpr float AGENT_SELECTION_CYCLE_RANGE = 3000.0f;
// A lost lock passes to the nearest foe this close to it.
constexpr float AGENT_SELECTION_RETARGET_RANGE = 500.0f;
// The line of sight of cycling and the cursor ray, and the ray's length.
constexpr uint32_t AGENT_SELECTION_RAY_MASK = 0x1E10;
constexpr float AGENT_SELECTION_RAY_LENGTH = 10000.0f;
// The hover's bone of a character and its screen tolerance.
constexpr uint64_t AGENT_SELECTION_HOVER_BONE = 51873;
constexpr float AGENT_SELECTION_HOVER_SLACK = 24.0f;
constexpr float AGENT_SELECTION_HOVER_DEPTH = 4000.0f;

// The slots of the reported values, in notify order.
enum ESlot : uint32_t {
    SLOT_ACTION_CHASE,
    SLOT_TARGET,
    SLOT_AUTO,
    SLOT_HOSTILE_TARGET,
    SLOT_HOVER,
    SLOT_INTERACTION,
    SLOT_LOCKED,
    SLOT_SKILL_TARGET,
    SLOTS,
};

class CContext : public AgentSelection::IAgentSelection,
                       public IAvContextNotify,
                       public CharClient::ICharacterNotify,
                       public CharClient::ITransformationMgrNotify,
                       public CharClient::IContextNotify {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    int32_t GetContextMode() const { return m_contextMode; }
    float GetAutoSelectionBias() const { return m_autoSelectionBias; }

    // AgentSelection::IAgentSelection
    bool AgentCanBeActionChaseSelection(Agent::IAgent* agent) override;
    bool AgentCanBeSelection(Agent::IAgent* agent) override;
    float GetAutoSelectionScore(Agent::IAgent* agent) override;
    Agent::IAgent* GetActionChaseSelection() override { return m_actionChaseSelection; }
    Agent::IAgent* GetTargetSelection() override;
    Agent::IAgent* GetAutoSelection() override { return m_autoSelection; }
    Agent::IAgent* GetHostileTargetSelection() override { return m_hostileTargetSelection; }
    Agent::IAgent* GetInteractionSelection() override { return m_interactionSelectionExposed; }
    Agent::IAgent* GetLockedSelection() override { return m_lockedSelection; }
    Agent::IAgent* GetHoverSelection() override { return m_hoverSelection; }
    bool IsInInteractionRange(Agent::IAgent* agent) override;
    Agent::IAgent* FindCycleCandidate(uint32_t mode) override;
    void GetInputActions(TFArray<uint32_t>* keys) override;
    Agent::IAgent* GetSkillTargetSelection() override { return m_skillTargetSelection; }
    void Advance(float dt) override;
    void ClearSelections() override;
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override;
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override;
    void SetActionChaseSelection(Agent::IAgent* agent) override;
    void SetGroundTargeting(bool on) override { m_groundTargeting = on; }
    void SetLockedSelection(Agent::IAgent* agent) override;
    void SetSkillTargetSelection(Agent::IAgent* agent) override;
    void SetHoverEnabled(bool on) override { m_hoverEnabled = on; }
    void SetCursorPosition(float x, float y) override;
    void GetCursorHit(bool* hit, Vec3* origin, Vec3* hitPoint, Vec3* direction, Vec3* normal) override;
    void SetContextModeGame() override { SetContextMode(CONTEXT_MODE_GAME); }
    void SetContextModeMinipetBattle() override { SetContextMode(CONTEXT_MODE_MINIPET_BATTLE); }
    void SetContextModeNull() override { SetContextMode(CONTEXT_MODE_NULL); }
    bool OnInputActionBegin(uint32_t action, uint32_t flags) override;
    bool OnInputActionEnd(uint32_t action, uint32_t flags) override;

    // IAvContextNotify: an agent whose view goes leaves every selection.
    void OnAvCharacterDestroyed(IAvCharacter* avCharacter) override;
    void OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) override;
    void OnAvGadgetDestroyed(IAvGadget* avGadget) override;
    void OnAvItemDestroyed(IAvItem* avItem) override;

    // CharClient::ICharacterNotify (the controlled character)
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;

    // CharClient::ITransformationMgrNotify (the controlled character's)
    void OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) override;

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnCharacterDeath(CharClient::CCharacter* character) override;

    // The targets cycling has visited, in cycle order, and the one it last
    // reached (null without one).
    uint32_t GetCycleHistoryCount() const { return static_cast<uint32_t>(m_cycleHistory.size()); }
    Agent::IAgent* GetCycleCursor() const { return m_hasCycleCursor ? m_cycleCursor->agent.Get() : nullptr; }
    float GetCycleScore(Agent::IAgent* agent, uint32_t mode);
    bool AgentCanBeInteractionSelection(Agent::IAgent* agent);
    float GetInteractionScore(Agent::IAgent* agent);
    // The interaction candidate before the publishing rules.
    Agent::IAgent* GetRawInteractionSelection() const { return m_interactionSelectionRaw; }

protected:
    // The agents of the selection's categories within the radius of the point.
    virtual void QueryAgents(const Vec3& center, float radius, TFArray<void*>* out);
    // What a ray of the selection's mask first meets: false for nothing,
    // else the point, the normal and the agent of the collider it hit (null
    // for the map).
    virtual bool CastRay(const Vec3& from, const Vec3& to, Vec3* point, Vec3* normal, Agent::IAgent** hitAgent);
    virtual bool GetCameraPosition(Vec3* out);

private:
    struct CycleNode {
        TRef<Agent::IAgent> agent;
    };
    using CycleIterator = std::list<CycleNode>::iterator;

    bool IsLootable(Agent::IAgent* agent);
    bool PassesGadgetRule(const void* gadget, uint32_t attitude);
    void ChooseInteractionSelection();
    void PublishInteraction();
    bool PassesTransformationRule(Agent::IAgent* agent);
    void ClearCycleHistory();
    void SetCycleCursor(CycleIterator node);
    void RemoveCycleNode(CycleIterator node);
    Agent::IAgent* NextCandidate(uint32_t mode);
    Agent::IAgent* PreviousCandidate(uint32_t mode);
    void BeginCycleStep(uint32_t mode);
    void CycleStepNext(uint32_t mode);
    void CycleStepPrevious(uint32_t mode);
    bool InCycleHistory(Agent::IAgent* agent);
    // The highest (or lowest) scoring cycle candidate around the controlled
    // agent, of those not yet visited when asked.
    Agent::IAgent* BestCycleAgent(uint32_t mode, bool lowest, bool unvisited);
    // The first entry from node on (before node) that still qualifies, the
    // ones passed removed; end() for none.
    CycleIterator QualifyingAfter(CycleIterator node, uint32_t mode);
    CycleIterator QualifyingBefore(CycleIterator node, uint32_t mode);
    void Retarget(bool fromDeath);
    void LeaveCycleHistory(Agent::IAgent* agent);
    void ComputeCursorHit();
    void UpdateHover();
    void SetContextMode(int32_t mode);
    void Register();
    void Unregister();
    void RegisterControlled(CharClient::CCharacter* character);
    // Leaves the manager held, if any, and follows the given one (or none).
    void RegisterTransformationMgr(CharClient::CTransformationMgr* transformationMgr);
    Vec3 GetControlledPosition();
    bool PassesGameRule(Agent::IAgent* agent);
    void ClearAutoSelection();
    bool IsOnScreen(Agent::IAgent* agent);
    void ChooseAutoSelection();
    void ClearHoverSelection();
    void UpdateHostileTarget();
    void Report(ESlot slot);
    Agent::IAgent* CurrentOf(ESlot slot);
    void AgentLeft(Agent::IAgent* agent);

    Agent::IAgent* m_actionChaseSelection = nullptr;
    Agent::IAgent* m_autoSelection = nullptr;
    float m_autoSelectionScore = 0.0f;
    float m_autoSelectionBias = 1.0f;
    int32_t m_contextMode = CONTEXT_MODE_NULL;
    Agent::IAgent* m_hostileTargetSelection = nullptr;
    bool m_groundTargeting = false;
    Agent::IAgent* m_hoverSelection = nullptr;
    Agent::IAgent* m_interactionSelectionExposed = nullptr;
    Agent::IAgent* m_interactionSelectionRaw = nullptr;
    float m_interactionScore = 0.0f;
    Agent::IAgent* m_notified[SLOTS] = {};
    Agent::IAgent* m_lockedSelection = nullptr;
    bool m_hoverEnabled = true;
    float m_cursorPosition[2] = {0.0f, 0.0f};
    bool m_cursorHitValid = false;
    bool m_cursorHit = false;
    Vec3 m_cursorDirection = {0.0f, 0.0f, 0.0f};
    Agent::IAgent* m_cursorHitAgent = nullptr;
    Vec3 m_cursorHitPoint = {0.0f, 0.0f, 0.0f};
    Vec3 m_cursorOrigin = {0.0f, 0.0f, 0.0f};
    Vec3 m_cursorHitNormal = {0.0f, 0.0f, 0.0f};
    TTagList<AgentSelection::IAgentSelectionNotify> m_notifyList;
    Agent::IAgent* m_skillTargetSelection = nullptr;
    CharClient::CContext* m_registeredCharContext = nullptr;
    IAvContext* m_registeredAgentView = nullptr;
    CharClient::CCharacter* m_registeredControlledCharacter = nullptr;
    CharClient::CTransformationMgr* m_registeredTransformationMgr = nullptr;
    TFArray<void*> m_scratchAgentArray;
    std::list<CycleNode> m_cycleHistory;
    CycleIterator m_cycleCursor;
    bool m_hasCycleCursor = false;
    uint32_t m_cycleMode = AgentSelection::AGENT_SELECTION_CYCLE_ENEMIES;
};

// The running client's selection: made on first use and kept for the
// process (observers of every module may still hold it when the process
// ends).
CContext* AgentSelectionGlobal();

}  // namespace AgentSelectionInt
