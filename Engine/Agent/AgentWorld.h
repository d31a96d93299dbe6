#pragma once
// The agent world: the client's model of every agent, with its clock, its
// timer heap and its timed commands, stepped by the collision scene. One
// agent context (the world, the factory table and the command-id counter)
// lives in module slot 4 of each prop context.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/List.h"
#include "Engine/Agent/AgentTimer.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Agent/Collide.h"

namespace Agent {

class CAgentBase;
class CCommand;
class IAgent;
class IAgentFactoryNotify;
struct AgentContext;

constexpr uint32_t AGENT_WORLD_FLAG_ACTIVE = 1u << 0;
constexpr uint32_t AGENT_WORLD_FLAG_ADVANCING = 1u << 1;
constexpr uint32_t AGENT_STEP_MS = 40;
constexpr uint32_t AGENT_TICK_NONE = 0xFFFFFFFFu;
// The delay report goes out when more ticks than this have passed.
constexpr uint32_t AGENT_DELAY_REPORT_TICKS = 12;
constexpr uint32_t AGENT_DELAY_MAX_MS = 960;
constexpr uint16_t AGENT_MSG_DELAY_REPORT = 142;

struct AgentDelayState {
    uint32_t delayMs;
    uint32_t serverDelay;
    int32_t offset;
    uint32_t lastTick;
    uint32_t lastTarget;
    uint32_t lastReportTick;
    uint32_t slack;
};

struct AgentPlayer {
    uint32_t word0;
    uint32_t serverDelay;
    uint32_t commandDelay;
    TFArray<uint32_t> items;
};

class CWorld : public ICollideSceneNotify {
public:
    CWorld();
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    void Start(AgentContext* context);
    void Stop();

    void AddAgent(AgentId agentId, CAgentBase* agent);
    void RemoveAgent(CAgentBase* agent);
    void PrepareAgentSlot(AgentId agentId);
    void DeferDestroy(CAgentBase* agent);
    void IssueCommand(CCommand* command);
    void QueueServerCommand(uint32_t reserved, AgentId agentId, uint32_t serverTick, CCommand* command);
    uint32_t ComputeServerDelay(uint32_t tick, uint32_t serverTick);
    void SetControlledAgent(AgentId agentId);
    void QueryAgents(const Vec3& center, float radius, uint32_t kindFlags, TFArray<void*>* out);
    void AddTimer(CAgentTimer* timer);
    // The agent of an id, null past the array or for a free slot.
    CAgentBase* GetAgent(AgentId agentId) const;

    bool IsActive() const { return (m_flags & AGENT_WORLD_FLAG_ACTIVE) != 0; }
    bool IsClient() const;
    bool IsServer() const;
    bool IsAdvancing() const { return (m_flags & AGENT_WORLD_FLAG_ADVANCING) != 0; }
    uint32_t GetTick() const { return m_tick; }
    uint32_t GetTime() const { return m_timeMs; }
    AgentId GetControlledAgentId() const { return m_controlledAgentId; }
    AgentDelayState& Delay() { return m_delay; }
    uint32_t CategoryCount(uint32_t category) const { return m_categoryCounts[category]; }
    uint32_t TypeCount(EAgentType type) const;
    uint32_t AgentSlots() const { return m_agents.Count(); }
    uint32_t TimerCount() const { return m_timers.Count(); }
    ICollideScene* GetScene() const { return m_scene; }

    // ICollideSceneNotify.
    void OnStepBegin(uint32_t elapsedMs, uint32_t tick) override;
    void OnStepEnd(uint32_t elapsedMs, uint32_t tick) override;
    void OnPlatformSection(uint32_t sectionId, uint32_t keyLow, uint32_t keyHigh) override;

private:
    void DeleteRemoved();
    // Binds, schedules and places a command that the world accepted.
    void Schedule(CCommand* command, uint32_t dueMs);
    void SendDelayReport();

    ICollideScene* m_scene = nullptr;
    AgentContext* m_context = nullptr;
    TDictionary<uint32_t, uint32_t> m_typeCounts;
    TList<CAgentBase> m_agentList;
    TList<CAgentBase> m_deleteList;
    TFArray<CAgentBase*> m_agents;
    TFArray<CAgentBase*> m_destroyList;
    TFArray<AgentPlayer*> m_players;
    CAgentTimerHeap m_timers;
    AgentDelayState m_delay{};
    uint32_t m_categoryCounts[AGENT_CATEGORY_COUNT] = {};
    AgentId m_controlledAgentId = 0;
    uint32_t m_sequence = 0;
    uint32_t m_flags = 0;
    uint32_t m_tick = AGENT_TICK_NONE;
    uint32_t m_timeMs = 0;
};

struct AgentContext {
    uint32_t type;
    uint32_t commandId;
    TFArray<IAgentFactoryNotify*> factoryTable;
    CWorld world;
};

// The slot's create and destroy functions.
void* AgentContextCreate();
void AgentContextDestroy(void* context);

// The view's face of the agent world and the map collision.
class IContext {
public:
    virtual ~IContext() = default;
    virtual void CollideThreadStart() {}
    // Steps the current map's collision scene to the game time.
    virtual void CollideAdvance(float gameSeconds) {
        if (ICollideScene* scene = MapCollideScene())
            scene->Advance(gameSeconds);
    }
    // Makes the scene the collision scene of the current map.
    virtual void CollideScene(void* scene) { (void)scene; }
    // Starts the agent world of the calling thread on the loaded map.
    virtual void StartMap(uint32_t mapId);
    // Stops it before the map (and its collision scene) goes.
    virtual void StopMap();
    virtual void ReleaseCommands() {}
    // Three vectors of the controlled agent (position, facing, velocity);
    // false when there is none.
    virtual bool GetControlledAgent(float* position, float* facing, float* velocity);
};

}  // namespace Agent

Agent::IContext* AgentWorld();
// Installs a context in place of the built-in one (null: built-in again).
void AgentWorldSet(Agent::IContext* context);

// The flat interface, on the calling thread's agent context.
Agent::AgentContext* AgentContextGet();
// The world of the calling thread's agent context, or null.
Agent::CWorld* AgentWorldGet();
void AgentWorldStart();
void AgentWorldStop();
bool AgentWorldIsServer();
uint32_t AgentWorldGetTime();
AgentId AgentWorldGetControlledAgentId();
uint32_t AgentWorldGetCommandDelay(uint32_t playerIndex);
uint32_t AgentWorldGetServerDelay(uint32_t playerIndex);
void AgentWorldQueryAgents(const Vec3& center, float radius, uint32_t kindFlags, TFArray<void*>* out);
Agent::IAgent* AgentGet(AgentId agentId);
void AgentRegisterFactory(EAgentType agentType, Agent::IAgentFactoryNotify* factory);
// Takes the type's factory away when it is this one (its owner goes first).
void AgentUnregisterFactory(EAgentType agentType, Agent::IAgentFactoryNotify* factory);
Agent::IAgentFactoryNotify* AgentGetFactory(EAgentType agentType);
