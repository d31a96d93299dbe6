/*
 * Defines the agent messages for the game channel and turns received records into commands.
 * Registration walks a prototype of each command kind to build its definition, so sending,
 * receiving and the definition follow the same Fields method. On receipt, AgentMsgRecv finds the
 * kind by id, makes a command, fills it and hands it to the world's queue. Messages without a
 * command act on the world directly. AgentMsgRegister must have run before definitions can be
 * looked up.
 */
#include "Engine/Agent/AgentMsg.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentWorld.h"

#include <cstring>

namespace Agent {

namespace {

constexpr uint16_t MSG_CONTROLLED_AGENT = 38;
constexpr uint16_t MSG_SERVER_DELAY = 519;
constexpr uint16_t MSG_PLATFORM_SECTION = 584;
constexpr uint16_t MSG_CLIENT_UNSENT = 14;

using MakeFunc = CCommand* (*)();

template <typename T>
CCommand* Make() {
    return new T();
}
// Both abort messages share one class and differ in the constructor argument, so Make can't serve
// them.
CCommand* MakeAbort() {
    return new CCommandAbort(0);
}
CCommand* MakeAbortWithPosition() {
    return new CCommandAbort(1);
}

struct MsgKind {
    uint16_t id;
    MakeFunc make;  // null for the control messages
};

// Receive order of registration.
const MsgKind RECV_KINDS[AGENT_MSG_RECV_COUNT] = {
    {8, MakeAbort},
    {9, MakeAbortWithPosition},
    {10, Make<CCommandAction>},
    {11, Make<CCommandActionChar>},
    {12, Make<CCommandCreateChar>},
    {13, Make<CCommandCreateDynamic>},
    {14, Make<CCommandCreateStatic>},
    {15, Make<CCommandDestroy>},
    {16, Make<CCommandEffect>},
    {17, Make<CCommandWorldConceal>},
    {18, Make<CCommandWorldEnterChar>},
    {19, Make<CCommandWorldEnterDynamic>},
    {20, Make<CCommandWorldLeave>},
    {21, Make<CCommandWorldReveal>},
    {22, Make<CCommandInitiativeRemove>},
    {23, Make<CCommandInitiativeRestore>},
    {24, Make<CCommandJump>},
    {563, Make<CCommandJumpCustom>},
    {25, Make<CCommandMoveDirection>},
    {26, Make<CCommandMoveDirectionTimed>},
    {27, Make<CCommandMoveOnPath>},
    {593, Make<CCommandMoveOnRail>},
    {594, Make<CCommandMoveRailSegment>},
    {28, Make<CCommandMoveRotate>},
    {524, Make<CCommandMoveRotateToFace>},
    {29, Make<CCommandMoveSegment>},
    {30, Make<CCommandMoveTeleport>},
    {31, Make<CCommandMoveToPoint>},
    {32, Make<CCommandMoveToPointTimed>},
    {33, Make<CCommandMoveToPointRotTimed>},
    {MSG_PLATFORM_SECTION, nullptr},
    {34, Make<CCommandParam>},
    {MSG_SERVER_DELAY, nullptr},
    {35, Make<CCommandSetFacing>},
    {36, Make<CCommandSetRotation>},
    {37, Make<CCommandSetSequence>},
    {MSG_CONTROLLED_AGENT, nullptr},
    {39, Make<CCommandSignal>},
    {40, Make<CCommandSyncPos>},
    {41, Make<CCommandUpdateFlagsChar>},
};

// Send order of registration; 142 and 14 have no command.
const MsgKind SEND_KINDS[AGENT_MSG_SEND_COUNT] = {
    {3, MakeAbort},
    {4, MakeAbortWithPosition},
    {5, Make<CCommandAction>},
    {6, Make<CCommandActionChar>},
    {7, Make<CCommandJump>},
    {8, Make<CCommandMoveDirection>},
    {9, Make<CCommandMoveDirectionTimed>},
    {10, Make<CCommandMoveRotate>},
    {11, Make<CCommandMoveTeleport>},
    {12, Make<CCommandMoveToPoint>},
    {13, Make<CCommandParam>},
    {AGENT_MSG_DELAY_REPORT, nullptr},
    {MSG_CLIENT_UNSENT, nullptr},
    {15, Make<CCommandSetFacing>},
    {16, Make<CCommandSignal>},
    {17, Make<CCommandSyncPos>},
};

// These arrays share their index with RECV_KINDS and SEND_KINDS: entry i of each belongs to the
// same message. They are static because registration hands out pointers to the definitions.
MsgFieldDef s_recvSchemas[AGENT_MSG_RECV_COUNT][AGENT_MSG_MAX_FIELDS];
MsgFieldDef s_sendSchemas[AGENT_MSG_SEND_COUNT][AGENT_MSG_MAX_FIELDS];
uint16_t s_recvIds[AGENT_MSG_RECV_COUNT];
uint16_t s_sendIds[AGENT_MSG_SEND_COUNT];
bool s_registered = false;

// The definitions of the messages without a command.
void ControlFields(CFieldIo& io, uint32_t id) {
    // The values don't matter here, as schema mode records just the type and order of the calls.
    // For the received messages that order must match RecvControl.
    uint32_t v = 0;
    uint32_t w = 0;
    io.MsgId(id);
    switch (id) {
        case MSG_PLATFORM_SECTION:
            io.U16(v);
            io.U64(v, w);
            break;
        case MSG_CLIENT_UNSENT: {
            io.U32(v);
            Vec3 vec{};
            io.Vec(vec);
            io.U8(w);
            break;
        }
        default:
            io.U16(v);
            break;
    }
}

void BuildSchema(MsgFieldDef* defs, const MsgKind& kind) {
    CFieldIo io(defs, AGENT_MSG_MAX_FIELDS);
    if (!kind.make) {
        ControlFields(io, kind.id);
    } else {
        // The prototype lives just for this walk. Its field values don't enter the definition, so
        // it can be deleted straight away.
        CCommand* prototype = kind.make();
        prototype->WriteHeader(io, kind.id);
        prototype->Fields(io);
        delete prototype;
    }
    // The end record must be in place before the list is prepared. AgentMsgRecv later takes the
    // record length from defSize in the first entry.
    io.End();
    MsgSchemaPrepare(defs);
}

// Gives a table index, with -1 for an unknown id because 0 is a valid index. The ids are not in
// ascending order (563 follows 24), so the search is linear.
int32_t FindRecv(uint32_t msgId) {
    for (uint32_t i = 0; i < AGENT_MSG_RECV_COUNT; ++i) {
        if (RECV_KINDS[i].id == msgId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void RecvControl(CWorld* world, uint32_t msgId, CFieldIo& io) {
    uint32_t id = 0;
    uint32_t value = 0;
    io.MsgId(id);
    io.U16(value);
    uint32_t keyLow = 0;
    uint32_t keyHigh = 0;
    if (msgId == MSG_PLATFORM_SECTION)
        io.U64(keyLow, keyHigh);
    // The whole record is checked before the world is touched, so a short one changes nothing.
    if (!io.Ok()) {
        LogPrintf(LOG_ERROR, "Agent: message %u: %s; dropped", msgId, io.Error());
        return;
    }
    switch (msgId) {
        case MSG_CONTROLLED_AGENT:
            world->SetControlledAgent(value);
            break;
        case MSG_SERVER_DELAY:
            world->Delay().serverDelay = value;
            break;
        // AgentMsgRecv sends just the ids with a null make here, which leaves the platform section
        // for this case. A new control message needs its own case above, or it lands here.
        default:
            world->OnPlatformSection(value, keyLow, keyHigh);
            break;
    }
}

StartupExitFn AgentMsgStartup() {
    AgentMsgRegister();
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_AGENT, "Engine.Agent.Msg", AgentMsgStartup);

}  // namespace

void AgentMsgRegister() {
    // Later calls return at once, so the messages are registered a single time.
    if (s_registered)
        return;
    s_registered = true;
    MsgFieldDef* sends[AGENT_MSG_SEND_COUNT];
    for (uint32_t i = 0; i < AGENT_MSG_SEND_COUNT; ++i) {
        BuildSchema(s_sendSchemas[i], SEND_KINDS[i]);
        sends[i] = s_sendSchemas[i];
        s_sendIds[i] = SEND_KINDS[i].id;
    }
    static MsgRecvDef recvs[AGENT_MSG_RECV_COUNT];
    for (uint32_t i = 0; i < AGENT_MSG_RECV_COUNT; ++i) {
        BuildSchema(s_recvSchemas[i], RECV_KINDS[i]);
        // All received messages share one handler, which tells them apart by the id at the start
        // of the record.
        recvs[i] = MsgRecvDef{s_recvSchemas[i], AgentMsgRecv};
        s_recvIds[i] = RECV_KINDS[i].id;
    }
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, AGENT_MSG_SEND_COUNT, sends, AGENT_MSG_RECV_COUNT, recvs);
}

MsgFieldDef* AgentMsgSendSchema(uint32_t msgId) {
    for (uint32_t i = 0; i < AGENT_MSG_SEND_COUNT; ++i) {
        if (s_registered && SEND_KINDS[i].id == msgId)
            return s_sendSchemas[i];
    }
    return nullptr;
}

MsgFieldDef* AgentMsgRecvSchema(uint32_t msgId) {
    const int32_t i = FindRecv(msgId);
    return s_registered && i >= 0 ? s_recvSchemas[i] : nullptr;
}

// The ids are in table order and stay 0 until AgentMsgRegister has filled them in.
const uint16_t* AgentMsgSendIds() {
    return s_sendIds;
}

const uint16_t* AgentMsgRecvIds() {
    return s_recvIds;
}

// Returns 1 on every path, including the ones that drop the message. memcpy is used for the id
// because the record is a plain byte pointer with no promise of alignment.
int32_t AgentMsgRecv(uintptr_t userWord, void* msg) {
    (void)userWord;
    const uint8_t* record = static_cast<const uint8_t*>(msg);
    uint16_t msgId;
    memcpy(&msgId, record, sizeof(msgId));
    const int32_t index = FindRecv(msgId);
    if (index < 0) {
        LogPrintf(LOG_ERROR, "Agent: message %u is not an agent message; dropped", msgId);
        return 1;
    }
    const uint32_t bytes = s_recvSchemas[index][0].defSize;
    CFieldIo io(record, bytes);
    CWorld* world = AgentWorldGet();
    if (!world || !world->IsActive()) {
        LogPrintf(LOG_ERROR, "Agent: message %u while the agent world is stopped; dropped", msgId);
        return 1;
    }
    const MsgKind& kind = RECV_KINDS[index];
    if (!kind.make) {
        RecvControl(world, msgId, io);
        return 1;
    }
    // From here on this function owns the command, so each early return must delete it, until
    // QueueServerCommand takes it over.
    CCommand* command = kind.make();
    AgentBehaviorInit(&command->m_behavior);
    uint32_t id = 0;
    uint32_t agentId = 0;
    uint32_t tick = 0;
    uint32_t flags = 0;
    io.MsgId(id);
    io.U16(agentId);
    io.U32(tick);
    // The initiative kinds have no flags byte; reading one would shift the fields after it.
    if (command->HasFlagsByte())
        io.U8(flags);
    // The flags byte is added to the kind's fixed flags, then the cleared bits are removed. For
    // Effect, 0x8000 with a byte of 0x13 and cleared bits 0x3 gives 0x8010.
    command->m_flags = (command->m_flags | flags) & ~command->ClearedFlags();
    command->m_headerAgentId = agentId;
    command->Fields(io);
    if (!io.Ok()) {
        LogPrintf(LOG_ERROR, "Agent: message %u: %s; dropped", msgId, io.Error());
        delete command;
        return 1;
    }
    if (!command->CheckReceived()) {
        delete command;
        return 1;
    }
    // The agent is looked up now because its category decides when the destroy runs. Without the
    // immediate flag it waits for the tick in its header, while other categories keep the flag
    // that comes with the kind.
    if (command->m_type == CCommandDestroy::KIND_TYPE) {
        CAgentBase* agent = world->GetAgent(agentId);
        if (!agent) {
            LogPrintf(LOG_ERROR, "Agent: destroy of agent %u, which does not exist (\"agent\"); dropped", agentId);
            delete command;
            return 1;
        }
        // A dynamic agent goes when the command is due, others at once.
        if (agent->m_category == AGENT_CATEGORY_DYNAMIC)
            command->m_flags &= ~CMD_FLAG_IMMEDIATE;
    }
    world->QueueServerCommand(0, agentId, tick, command);
    return 1;
}

}  // namespace Agent
