/*
 * Runs the agent world: it keeps agents by id, steps them and their timers with the collision
 * scene, and decides when commands run. A prop context holds one world, and the flat functions at
 * the end reach it through the current context. A scene step enters through OnStepBegin, which
 * moves the clock, advances agents and fires due timers, and closes with OnStepEnd, which carries
 * out deferred destruction. Commands are heap timers: local ones are due at once, server ones
 * after a computed delay. Removed agents wait in a delete list until the next step or stop frees
 * them.
 */
#include "Engine/Agent/AgentWorld.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentCommand.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <new>

namespace Agent {

namespace {

constexpr uint32_t FACTORY_GROW_STEP = 64;
constexpr uint32_t FACTORY_CAPACITY = 20;
constexpr uint32_t WORLD_GROW_STEP = 64;
constexpr uint32_t TYPE_COUNTS_CAPACITY = 8;
// The first ticks of a world keep the delay at its starting value.
constexpr uint32_t DELAY_WARMUP_TICKS = 1500;
constexpr int32_t DELAY_START_TICKS = 3;
constexpr int32_t DELAY_MAX_TICKS = 24;
constexpr int32_t DELAY_CLIMB_TICKS = 2;
constexpr uint32_t DELAY_SLACK_TICKS = 12;

// Initialised at program start, which registers both functions as a side effect; the comma
// expression yields 1 to give the constant a value.
const int s_propSlotRegistered =
    (PropSetCreateFunc(PROP_SLOT_AGENT, AgentContextCreate), PropSetDestroyFunc(PROP_SLOT_AGENT, AgentContextDestroy),
     1);

}  // namespace

void* AgentContextCreate() {
    (void)s_propSlotRegistered;
    void* block = MemAllocDefault(MEM_ARENA_DEFAULT, sizeof(AgentContext), 1, __FILE__, __LINE__,
                                  MEM_CATEGORY_UNCATEGORIZED, 0);
    // Placement new into an arena block, so the destroy function must run the destructor by hand
    // and then free the block.
    AgentContext* context = new (block) AgentContext();
    context->type = PropIsInteractive() ? CONTEXT_TYPE_CLIENT : CONTEXT_TYPE_STANDALONE;
    context->factoryTable.SetGrowStep(FACTORY_GROW_STEP);
    context->factoryTable.SetCapacity(FACTORY_CAPACITY, 0);
    return context;
}

void AgentContextDestroy(void* value) {
    AgentContext* context = static_cast<AgentContext*>(value);
    context->world.Stop();
    context->~AgentContext();
    MemFree(context);
}

//============================================================================
// The world
//============================================================================

CWorld::CWorld() : m_typeCounts(TYPE_COUNTS_CAPACITY) {
    // Both lists use the agent's one world link, so an agent is in the live list or the delete
    // list, not in both.
    m_agentList.SetLinkOffset(ListLinkOffset(&CAgentBase::m_worldLink));
    m_deleteList.SetLinkOffset(ListLinkOffset(&CAgentBase::m_worldLink));
    m_agents.SetGrowStep(WORLD_GROW_STEP);
    m_destroyList.SetGrowStep(WORLD_GROW_STEP);
    m_players.SetGrowStep(WORLD_GROW_STEP);
    m_timers.SetLinkOffset(0);
}

CWorld::~CWorld() {
    ASSERTMSG(!(m_flags & AGENT_WORLD_FLAG_ACTIVE), "!m_flags.TestBits(AGENT_WORLD_FLAG_ACTIVE)");
    ASSERTMSG(m_typeCounts.Count() == 0, "m_count == 0");
    // Timers still pending belong to their owners; commands belong to the
    // world and go with it.
    while (CAgentTimer* timer = m_timers.Pop()) {
        if (CCommand* command = dynamic_cast<CCommand*>(timer))
            delete command;
    }
}

// Needs a started world. A standalone context counts as neither client nor server.
bool CWorld::IsClient() const {
    return IsActive() && m_context && m_context->type == CONTEXT_TYPE_CLIENT;
}

bool CWorld::IsServer() const {
    return IsActive() && m_context && m_context->type == CONTEXT_TYPE_SERVER;
}

uint32_t CWorld::TypeCount(EAgentType type) const {
    const uint32_t* count = m_typeCounts.Find(type);
    return count ? *count : 0;
}

void CWorld::Start(AgentContext* context) {
    if (IsActive())
        return;
    m_flags |= AGENT_WORLD_FLAG_ACTIVE;
    m_context = context;
    // Looked up once: a scene set later is not noticed until the world is stopped and started
    // again.
    m_scene = MapCollideScene();
    m_delay = {};
    if (m_scene)
        m_scene->AddNotify(this, 0);
}

void CWorld::DeleteRemoved() {
    for (CAgentBase* agent = m_deleteList.Head(); agent;) {
        CAgentBase* next = m_deleteList.Next(agent);
        ASSERTMSG(agent->TestFlags(AGENT_FLAG_DELETING), "agent->m_agentFlags.TestBits(AGENT_FLAG_DELETING)");
        delete agent;
        agent = next;
    }
}

// Agents are destroyed while the world is still active and their slots still exist, because
// RemoveAgent reads both. DeleteRemoved frees them after that, and the active flag is cleared
// later still. Stopping an inactive world does nothing.
void CWorld::Stop() {
    if (!IsActive())
        return;
    if (m_scene) {
        m_scene->RemoveNotify(this);
        m_scene->RemoveAllColliders();
    }
    for (CAgentBase* agent = m_agentList.Head(); agent;) {
        CAgentBase* next = m_agentList.Next(agent);
        agent->DestroyNow();
        agent = next;
    }
    m_agents.Free();
    // Deferred agents stay in the agent list, so the loop above has covered them.
    m_destroyList.SetCount(0);
    DeleteRemoved();
    for (AgentPlayer* player : m_players)
        delete player;
    m_players.Free();
    m_flags &= ~AGENT_WORLD_FLAG_ACTIVE;
    m_scene = nullptr;
    m_context = nullptr;
    m_timeMs = 0;
    memset(m_categoryCounts, 0, sizeof(m_categoryCounts));
    m_typeCounts.Clear();
    m_typeCounts.SetCapacity(TYPE_COUNTS_CAPACITY);
}

CAgentBase* CWorld::GetAgent(AgentId agentId) const {
    return agentId < m_agents.Count() ? m_agents[agentId] : nullptr;
}

static void GrowSlots(TFArray<CAgentBase*>& agents, AgentId agentId) {
    const uint32_t old = agents.Count();
    if (agentId < old)
        return;
    agents.SetCount(agentId + 1);
    // Lookup takes null for an empty slot. With 3 slots and id 5 the count becomes 6 and slots 3
    // to 5 are cleared.
    for (uint32_t i = old; i <= agentId; ++i)
        agents[i] = nullptr;
}

void CWorld::AddAgent(AgentId agentId, CAgentBase* agent) {
    ASSERTMSG(agent, "node != existingNode");
    GrowSlots(m_agents, agentId);
    // Overwrites the slot, so PrepareAgentSlot has to deal with an older agent of the same id
    // beforehand.
    m_agents[agentId] = agent;
    m_agentList.InsertTail(agent);
    if (uint32_t* count = m_typeCounts.Find(agent->m_agentType))
        ++*count;
    else
        m_typeCounts.Set(agent->m_agentType, 1u);
    if (agent->m_category < AGENT_CATEGORY_COUNT)
        ++m_categoryCounts[agent->m_category];
    if (IsClient() && agentId == m_controlledAgentId && agent->m_category == AGENT_CATEGORY_CHAR)
        agent->SetControlledMark(true);
}

// Takes the agent out of the counts, its slot and the live list but does not free it: the memory
// stays valid until DeleteRemoved runs at the next step or at stop.
void CWorld::RemoveAgent(CAgentBase* agent) {
    ASSERTMSG(agent->TestFlags(AGENT_FLAG_DESTROYING), "agent->m_agentFlags.TestBits(AGENT_FLAG_DESTROYING)");
    ASSERTMSG(!agent->TestFlags(AGENT_FLAG_DELETING), "!agent->m_agentFlags.TestBits(AGENT_FLAG_DELETING)");
    // An agent whose slot a newer agent took (see PrepareAgentSlot) leaves
    // the slot and the controlled id to it.
    const bool inSlot = agent->m_agentId < m_agents.Count() && m_agents[agent->m_agentId] == agent;
    if (inSlot && IsClient() && agent->m_agentId == m_controlledAgentId)
        m_controlledAgentId = 0;
    if (uint32_t* count = m_typeCounts.Find(agent->m_agentType); count && *count)
        --*count;
    if (agent->m_category < AGENT_CATEGORY_COUNT && m_categoryCounts[agent->m_category])
        --m_categoryCounts[agent->m_category];
    if (inSlot)
        m_agents[agent->m_agentId] = nullptr;
    agent->m_agentFlags |= AGENT_FLAG_DELETING;
    m_deleteList.InsertTail(agent);
}

void CWorld::PrepareAgentSlot(AgentId agentId) {
    GrowSlots(m_agents, agentId);
    CAgentBase* old = m_agents[agentId];
    if (!old)
        return;
    if (IsAdvancing()) {
        // Agents are not destroyed inside a step: the old one goes at its
        // end, and the slot is free for the new one now.
        DeferDestroy(old);
        m_agents[agentId] = nullptr;
        return;
    }
    old->DestroyNow();
}

// The flag is raised at once, so new commands for the agent are refused while it waits, and a
// second call adds nothing to the list.
void CWorld::DeferDestroy(CAgentBase* agent) {
    if (!agent->TestFlags(AGENT_FLAG_DESTROYING))
        m_destroyList.Add(agent);
    agent->m_agentFlags |= AGENT_FLAG_DESTROYING;
}

void CWorld::AddTimer(CAgentTimer* timer) {
    m_timers.Add(timer);
}

void CWorld::Schedule(CCommand* command, uint32_t dueMs) {
    // The rising sequence makes commands with the same due time run in the order they were
    // scheduled.
    command->ScheduleAt(dueMs, ++m_sequence);
    if (command->m_flags & CMD_FLAG_IMMEDIATE) {
        // It runs now: out of the heap first, so that a command that stays
        // active after running is not run a second time when it falls due.
        command->Cancel();
        command->OnTimer();
    } else if (command->m_agent) {
        command->m_agent->AddCommand(command);
    }
}

// Takes ownership: a refused command is deleted, so the caller must not use the pointer
// afterwards. An accepted one without the immediate flag is due now and runs in the current timer
// pass or the next step's.
void CWorld::IssueCommand(CCommand* command) {
    command->Bind(this, command->m_agent);
    command->m_flags |= CMD_FLAG_ISSUED;
    CAgentBase* agent = command->m_agent;
    if (agent && agent->TestFlags(AGENT_FLAG_DESTROYING)) {
        delete command;
        return;
    }
    if (!(command->m_flags & CMD_FLAG_LOCAL_ONLY) && (!agent || !agent->TestFlags(AGENT_FLAG_CREATED)))
        command->m_flags |= CMD_FLAG_SEND;
    // On a client a character takes local commands only when it is the controlled one and accepts
    // them; other categories pass.
    if (IsClient() && agent && agent->m_category == AGENT_CATEGORY_CHAR &&
        !(agent->IsControlled() && agent->ValidateCommand(command))) {
        delete command;
        return;
    }
    Schedule(command, m_timeMs);
}

// Server ticks are outside data: the tick arithmetic wraps in 32 bits as
// the signed differences it stands for, never overflows.
static int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Returns the delay that evens out irregular arrival. The difference d between local and server
// tick grows when a command comes late, and the delay is what is left of the offset above d. First
// command at tick 100 with server tick 90: d is 10, the offset 13, the delay 3 ticks or 120 ms. At
// tick 110 with server tick 98, d is 12 and the delay one tick.
uint32_t CWorld::ComputeServerDelay(uint32_t tick, uint32_t serverTick) {
    AgentDelayState& s = m_delay;
    const int32_t d = static_cast<int32_t>(tick - serverTick);
    if (s.lastTick == 0) {
        s.offset = Wrap(static_cast<int64_t>(d) + DELAY_START_TICKS);
    } else if (d >= s.offset) {
        const int64_t climb = static_cast<int64_t>(d) - s.offset;
        // A late command raises the offset by 2 ticks at most: at offset 13, d of 20 gives 15 and
        // no delay of its own.
        s.offset = Wrap(s.offset + (climb < DELAY_CLIMB_TICKS ? climb : DELAY_CLIMB_TICKS));
        s.slack = 0;
    } else {
        // Counts ticks passed, not commands. After 12 ticks of commands with room to spare the
        // offset drops by one, which shortens the delay.
        s.slack += tick - s.lastTick;
        if (s.slack >= DELAY_SLACK_TICKS) {
            s.offset = Wrap(static_cast<int64_t>(s.offset) - 1);
            s.slack = 0;
        }
    }
    const int32_t ahead = Wrap(static_cast<int64_t>(s.offset) - d);
    int32_t delayTicks = ahead > 0 ? ahead : 0;
    s.lastTick = tick;
    // Too long a delay starts over at 3 ticks. With offset 13 and d of -20 it would be 33, above
    // the limit of 24, so the offset becomes -17. During the first 1500 ticks, one minute at 40
    // ms, more than 3 is already too long.
    if (delayTicks > DELAY_MAX_TICKS || (tick < DELAY_WARMUP_TICKS && delayTicks > DELAY_START_TICKS)) {
        s.offset = Wrap(static_cast<int64_t>(d) + DELAY_START_TICKS);
        delayTicks = DELAY_START_TICKS;
        s.slack = 0;
    }
    uint32_t target = tick + static_cast<uint32_t>(delayTicks);
    // Keeps a command from falling due before one queued earlier, short of the cap below: with the
    // last target at 110, tick 105 and a delay of 3, the target 108 is raised to 110 and the delay
    // to 5.
    if (s.lastTarget && static_cast<int32_t>(target - s.lastTarget) < 0) {
        target = s.lastTarget;
        const int32_t left = static_cast<int32_t>(s.lastTarget - tick);
        delayTicks = left > 0 ? left : 0;
    }
    s.lastTarget = target;
    const uint64_t delayMs = static_cast<uint64_t>(delayTicks) * AGENT_STEP_MS;
    s.delayMs = delayMs > AGENT_DELAY_MAX_MS ? AGENT_DELAY_MAX_MS : static_cast<uint32_t>(delayMs);
    return s.delayMs;
}

void CWorld::SendDelayReport() {
    MsgProp* prop = MsgPropGet();
    if (!prop->msgConns.Count() || !prop->msgConns[0])
        return;
    uint8_t msg[4];
    const uint16_t id = AGENT_MSG_DELAY_REPORT;
    const uint16_t delay = static_cast<uint16_t>(m_delay.delayMs >= 65535 ? 65534 : m_delay.delayMs);
    memcpy(msg, &id, 2);
    memcpy(msg + 2, &delay, 2);
    MsgSendRaw(prop->msgConns[0], sizeof(msg), msg);
}

// Takes ownership like IssueCommand. A dropped command returns before the delay is computed, so it
// does not affect the estimate.
void CWorld::QueueServerCommand(uint32_t reserved, AgentId agentId, uint32_t serverTick, CCommand* command) {
    (void)reserved;
    CAgentBase* agent = GetAgent(agentId);
    command->Bind(this, agent);
    if (agent ? agent->TestFlags(AGENT_FLAG_DESTROYING) : !(command->m_flags & CMD_FLAG_NO_AGENT)) {
        delete command;
        return;
    }
    if (IsClient()) {
        const bool isChar = agent && agent->m_category == AGENT_CATEGORY_CHAR;
        if (isChar && (command->m_flags & CMD_FLAG_OVERRIDE) && (command->m_flags & CMD_FLAG_INITIATIVE))
            agent->SetClientControl((command->m_flags & CMD_FLAG_LAYER) ? 1 : 0, false);
        // The controlled character follows its own client, so server commands reach it only as
        // overrides.
        if ((!agent && command->m_type == 6) ||
            (isChar && agent->IsControlled() && !(command->m_flags & CMD_FLAG_OVERRIDE))) {
            delete command;
            return;
        }
    }
    const uint32_t delay = ComputeServerDelay(m_tick, serverTick);
    if (m_tick - m_delay.lastReportTick > AGENT_DELAY_REPORT_TICKS) {
        m_delay.lastReportTick = m_tick;
        if (IsClient())
            SendDelayReport();
    }
    Schedule(command, m_timeMs + delay);
}

// The id may belong to no agent yet; AddAgent then sets the mark.
void CWorld::SetControlledAgent(AgentId agentId) {
    if (!IsClient())
        return;
    if (CAgentBase* old = GetAgent(m_controlledAgentId); old && old->m_category == AGENT_CATEGORY_CHAR)
        old->SetControlledMark(false);
    m_controlledAgentId = agentId;
    if (CAgentBase* agent = GetAgent(agentId); agent && agent->m_category == AGENT_CATEGORY_CHAR)
        agent->SetControlledMark(true);
}

// Asks the scene for a box around the sphere, then filters in place and replaces each kept
// collider with its agent. The array must come in empty, because the loop reads every entry as a
// collider.
void CWorld::QueryAgents(const Vec3& center, float radius, uint32_t kindFlags, TFArray<void*>* out) {
    if (!m_scene)
        return;
    const Vec3 lo{center.x - radius, center.y - radius, center.z - radius};
    const Vec3 hi{center.x + radius, center.y + radius, center.z + radius};
    // The low two bits pass straight through, but 0x8 becomes the fixed type and 0x4 becomes 0x8:
    // 0x4 with 0x10 asks for 0x18.
    uint32_t mask = kindFlags & 0x3;
    if (kindFlags & 0x8)
        mask |= COLLIDER_TYPE_FIXED;
    if (kindFlags & 0x4)
        mask |= 0x8;
    mask |= kindFlags & 0x10;
    m_scene->QueryColliders(lo, hi, mask, out);
    for (uint32_t i = 0; i < out->Count();) {
        CAgentBase* agent = AgentBaseFromCollider(static_cast<ICollider*>((*out)[i]));
        bool keep = false;
        if (agent && agent->IsVisible()) {
            Point3f p;
            agent->m_agent->GetSimulatedPosition(&p);
            const float dx = p.x - center.x, dy = p.y - center.y, dz = p.z - center.z;
            // Compares squares and includes the edge: for radius 5, an offset of (3, 4, 0) gives
            // 25 and stays, (4, 4, 0) gives 32 and goes.
            keep = dx * dx + dy * dy + dz * dz <= radius * radius;
        }
        if (keep) {
            (*out)[i] = agent->m_agent;
            ++i;
        } else {
            // The index stays put, because another entry may have taken this place and is still
            // unchecked.
            out->DeleteUnordered(i);
        }
    }
}

void CWorld::OnStepBegin(uint32_t elapsedMs, uint32_t tick) {
    if (!IsActive())
        return;
    m_flags |= AGENT_WORLD_FLAG_ADVANCING;
    m_timeMs += elapsedMs;
    m_tick = tick;
    DeleteRemoved();
    for (CAgentBase* agent = m_agentList.Head(); agent;) {
        CAgentBase* next = m_agentList.Next(agent);
        agent->Advance(elapsedMs);
        agent = next;
    }
    // The top is read anew each round because a callback may add or cancel timers. The signed
    // difference holds across the clock's wrap: at time 80 a timer due at 81 gives -1 and waits.
    while (CAgentTimer* timer = m_timers.Top()) {
        if (static_cast<int32_t>(m_timeMs - timer->GetDue()) < 0)
            break;
        m_timers.Remove(0);
        timer->OnTimer();
    }
}

void CWorld::OnStepEnd(uint32_t elapsedMs, uint32_t tick) {
    (void)tick;
    m_flags &= ~AGENT_WORLD_FLAG_ADVANCING;
    // Destroying one agent may defer no further one (the world no longer
    // advances), so the list is stable while it is walked.
    for (uint32_t i = 0; i < m_destroyList.Count(); ++i)
        m_destroyList[i]->DestroyNow();
    m_destroyList.SetCount(0);
    for (CAgentBase* agent = m_agentList.Head(); agent;) {
        CAgentBase* next = m_agentList.Next(agent);
        agent->PostAdvance(elapsedMs);
        agent = next;
    }
}

void CWorld::OnPlatformSection(uint32_t sectionId, uint32_t keyLow, uint32_t keyHigh) {
    ASSERTMSG(sectionId < AGENT_SECTION_ID_LIMIT, "sectionId < (1 << 16)");
    if (m_scene)
        m_scene->RegisterPlatformSection(keyLow, keyHigh, sectionId);
}

//============================================================================
// The view's face
//============================================================================

void IContext::StartMap(uint32_t mapId) {
    (void)mapId;
    AgentWorldStart();
}

void IContext::StopMap() {
    AgentWorldStop();
}

// Each pointer must hold three floats; with no controlled agent they are left untouched.
bool IContext::GetControlledAgent(float* position, float* facing, float* velocity) {
    IAgent* agent = AgentGet(AgentWorldGetControlledAgentId());
    if (!agent)
        return false;
    Point3f p;
    agent->GetPosition(&p);
    Vec3 f;
    agent->GetFacing(&f);
    Vec3 v;
    agent->GetVelocity(&v);
    position[0] = p.x, position[1] = p.y, position[2] = p.z;
    facing[0] = f.x, facing[1] = f.y, facing[2] = f.z;
    velocity[0] = v.x, velocity[1] = v.y, velocity[2] = v.z;
    return true;
}

}  // namespace Agent

//============================================================================
// The flat interface
//============================================================================

namespace {

TContextSlot<Agent::IContext> s_slot;

}  // namespace

Agent::IContext* AgentWorld() {
    return s_slot.Get();
}

void AgentWorldSet(Agent::IContext* context) {
    s_slot.Set(context);
}

Agent::AgentContext* AgentContextGet() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<Agent::AgentContext*>(prop->slot[PROP_SLOT_AGENT]) : nullptr;
}

Agent::CWorld* AgentWorldGet() {
    Agent::AgentContext* context = AgentContextGet();
    return context ? &context->world : nullptr;
}

void AgentWorldStart() {
    if (Agent::AgentContext* context = AgentContextGet())
        context->world.Start(context);
}

void AgentWorldStop() {
    if (Agent::CWorld* world = AgentWorldGet())
        world->Stop();
}

bool AgentWorldIsServer() {
    Agent::CWorld* world = AgentWorldGet();
    return world && world->IsServer();
}

uint32_t AgentWorldGetTime() {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetTime() : 0;
}

AgentId AgentWorldGetControlledAgentId() {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetControlledAgentId() : 0;
}

uint32_t AgentWorldGetCommandDelay(uint32_t playerIndex) {
    (void)playerIndex;
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->Delay().delayMs : 0;
}

uint32_t AgentWorldGetServerDelay(uint32_t playerIndex) {
    (void)playerIndex;
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->Delay().serverDelay : 0;
}

void AgentWorldQueryAgents(const Vec3& center, float radius, uint32_t kindFlags, TFArray<void*>* out) {
    if (Agent::CWorld* world = AgentWorldGet())
        world->QueryAgents(center, radius, kindFlags, out);
}

Agent::IAgent* AgentGet(AgentId agentId) {
    Agent::CWorld* world = AgentWorldGet();
    Agent::CAgentBase* agent = world ? world->GetAgent(agentId) : nullptr;
    return agent ? agent->m_agent : nullptr;
}

// One factory per type: the slot must be empty, so an old factory has to be unregistered first.
// The table belongs to the context and outlasts a stop of the world.
void AgentRegisterFactory(EAgentType agentType, Agent::IAgentFactoryNotify* factory) {
    Agent::AgentContext* context = AgentContextGet();
    ASSERTMSG(context, "context");
    TFArray<Agent::IAgentFactoryNotify*>& table = context->factoryTable;
    const uint32_t old = table.Count();
    if (agentType >= old) {
        table.SetCount(agentType + 1);
        for (uint32_t i = old; i <= agentType; ++i)
            table[i] = nullptr;
    }
    ASSERTMSG(!table[agentType], "!context->factoryTable.Find(agentType)");
    table[agentType] = factory;
}

// Acts only if this factory holds the slot, so a late call does not remove its successor.
void AgentUnregisterFactory(EAgentType agentType, Agent::IAgentFactoryNotify* factory) {
    Agent::AgentContext* context = AgentContextGet();
    if (context && agentType < context->factoryTable.Count() && context->factoryTable[agentType] == factory)
        context->factoryTable[agentType] = nullptr;
}

Agent::IAgentFactoryNotify* AgentGetFactory(EAgentType agentType) {
    Agent::AgentContext* context = AgentContextGet();
    if (!context || agentType >= context->factoryTable.Count())
        return nullptr;
    return context->factoryTable[agentType];
}

//============================================================================
// Behaviour records
//============================================================================

void AgentBehaviorInit(AgentBehavior* record) {
    uint32_t id = 1;
    if (Agent::AgentContext* context = AgentContextGet()) {
        // The mask strips the client bit before counting, and a client puts it back after:
        // 0x80000001 is followed by 0x80000002.
        context->commandId = (context->commandId & 0x7FFFFFFFu) + 1;
        if (context->type == CONTEXT_TYPE_CLIENT)
            context->commandId |= 0x80000000u;
        id = context->commandId;
    }
    // Any earlier block is forgotten, not freed, so this is for fresh or freed records.
    memset(record, 0, sizeof(*record));
    record->id = id;
}

void AgentBehaviorCopy(AgentBehavior* dest, const AgentBehavior* source) {
    *dest = *source;
    // The assignment copied the block's address; a block of its own keeps both records from
    // freeing the same memory.
    if (source->byteCount > AGENT_BEHAVIOR_INLINE_BYTES) {
        dest->data.block = static_cast<uint8_t*>(
            MemAllocDefault(MEM_ARENA_DEFAULT, source->byteCount, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
        memcpy(dest->data.block, source->data.block, source->byteCount);
    }
}

void AgentBehaviorFree(AgentBehavior* record) {
    if (record->byteCount > AGENT_BEHAVIOR_INLINE_BYTES)
        MemFree(record->data.block);
    record->byteCount = 0;
    memset(&record->data, 0, sizeof(record->data));
}

// The same size keeps the storage and its bytes; another size drops the old data. 8 bytes stay
// inline, 9 go to a heap block.
uint8_t* AgentBehaviorAlloc(AgentBehavior* record, uint32_t bytes) {
    ASSERTMSG(bytes <= AGENT_BEHAVIOR_MAX_BYTES, "bytes <= AGENT_BEHAVIOR_MAX_BYTES");
    if (bytes != record->byteCount) {
        AgentBehaviorFree(record);
        record->byteCount = bytes;
        if (bytes > AGENT_BEHAVIOR_INLINE_BYTES)
            record->data.block = static_cast<uint8_t*>(
                MemAllocDefault(MEM_ARENA_DEFAULT, bytes, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
    }
    return bytes > AGENT_BEHAVIOR_INLINE_BYTES ? record->data.block : record->data.bytes;
}

const uint8_t* AgentBehaviorGetData(const AgentBehavior* record) {
    return record->byteCount > AGENT_BEHAVIOR_INLINE_BYTES ? record->data.block : record->data.bytes;
}

// The source must not lie in this record's own data, which a change of size frees. With zero bytes
// it may be null.
void AgentBehaviorSetData(AgentBehavior* record, uint32_t bytes, const void* source) {
    ASSERTMSG(!record->m_bigEndian, "!m_bigEndian");
    uint8_t* data = AgentBehaviorAlloc(record, bytes);
    if (bytes)
        memcpy(data, source, bytes);
}
