/*
 * Moves the mission module's traffic between the game server and the shared mission context. An
 * incoming message arrives as a raw block, is dispatched by the receive table through Recv to one
 * handler, and that handler stores values in the context, broadcasts a frame message, calls the
 * mission host, or does several of these. Outgoing requests are built as small structs and go
 * through the MsCliSend helpers to the host. Schema, struct and handler are tied together only by
 * matching order and id, so a changed field has to be changed in all of them.
 */
#include "Game/Mission/MissionCliMsgs.h"

#include "Game/Mission/MsCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Pref/Pref.h"
#include "Services/Msg/MsgCmdTables.h"

#include <cmath>
#include <cstring>
#include <numbers>

using MissionClient::CContext;

namespace {

#pragma pack(push, 1)
// The structures the message layer unpacks (u32 id, then each field in its
// slot: integers up to 4 bytes in 4, blocks and strings inline).
struct MsgFlags {
    // Shared by the messages with a single value, so "flags" is often something else: a map id for
    // OnErrorRedirect, the bits of a float for OnMapScale, a prompt id for OnPrompt.
    uint32_t msgId;
    uint32_t flags;
};
// Serves two messages whose handlers read the slots differently: OnSessionValues takes all 32
// bits, OnDialogValues the low 16.
struct MsgBytes4 {
    uint32_t msgId;
    uint32_t v[4];
};
struct MsgName20 {
    uint32_t msgId;
    wchar name[20];
};
struct MsgText122 {
    uint32_t msgId;
    wchar text[122];
};
// bytes tells how much of data is filled; OnServerData limits it to the 1024 that data holds
// before passing it to the host.
struct MsgServerData {
    uint32_t msgId;
    uint8_t blockA[16];
    uint8_t blockB[16];
    wchar name[20];
    uint32_t value;
    uint32_t bytes;
    uint8_t data[1024];
};
// The reason for pack(1) shows here: zoneId starts at offset 4, right after the id. With 8-byte
// alignment it would move to offset 8 and no longer match the message.
struct MsgZone {
    uint32_t msgId;
    uint64_t zoneId;
    uint32_t on;
    uint32_t ms;
};
struct MsgTravel {
    uint32_t msgId;
    float position[2];
    float arrival[4];
    uint32_t value;
    uint32_t facing;
};
struct MsgMapJoin {
    uint32_t msgId;
    uint32_t joinValue;
    uint32_t mapId;
    uint32_t value1;
    uint32_t value2;
    uint32_t fifth;
    uint32_t sixth;
};
// Not MsgMapJoin with extra fields at the end: the position takes the place of sixth, so the two
// structs agree only up to fifth and can't be swapped.
struct MsgMapJoinArrival {
    uint32_t msgId;
    uint32_t joinValue;
    uint32_t mapId;
    uint32_t value1;
    uint32_t value2;
    uint32_t fifth;
    float position[2];
    uint32_t facing;
    wchar name[20];
};
struct MsgServerMap {
    uint32_t msgId;
    uint8_t address[28];
    uint32_t unread;
    uint32_t valueA;
    uint32_t mapId;
    uint32_t valueB;
    uint32_t unread16;
};
// items has room for two entries whatever count says, so a reader must limit count to 2 first, as
// OnObservedGame does.
struct MsgObservedGame {
    uint32_t msgId;
    uint32_t id;
    uint32_t map;
    uint32_t minutes;
    uint32_t v[3];
    uint32_t count;
    struct Item {
        uint32_t b[7];
        uint32_t v16;
        uint32_t v8;
        wchar name[48];
    } items[2];
};
struct MsgVec3 {
    uint32_t msgId;
    float v[3];
};
struct MsgPromptStart {
    uint32_t msgId;
    uint32_t promptId;
    uint32_t ms;
    uint32_t flags;
};

#pragma pack(pop)

// A plain cast that looks at neither id nor size. It is right only when the schema registered for
// the handler describes T field by field.
template <typename T>
const T& As(const void* msg) {
    return *static_cast<const T*>(msg);
}

// A coordinate the server sent that is no number places at 0.
template <size_t N>
void Finite(float (&v)[N], const void* field, uint32_t msgId) {
    // The array passed as v decides how much is read: 8 bytes for a position, 16 for an arrival.
    // The field must be at least that long.
    memcpy(v, field, sizeof(v));
    for (float& value : v) {
        // Infinities are replaced as well as NaN, and one by one: {5, NaN} becomes {5, 0}, so a
        // good coordinate survives a bad neighbour.
        if (!std::isfinite(value)) {
            LogPrintf(LOG_ERROR, "Mission: message 0x%x carries a coordinate that is no number; 0 taken", msgId);
            value = 0.0f;
        }
    }
}

// Maps the low byte to radians with 255, not 256, as the full turn: 0 gives 0, 51 gives 2π/5
// (about 1.257), and 255 gives 2π, the same direction as 0.
float FacingOfByte(uint32_t facing) {
    return static_cast<float>(facing & 0xFF) * 2.0f * std::numbers::pi_v<float> / 255.0f;
}

using Handler = void (*)(CContext& context, const void* msg);

// Taking the handler as a template argument yields a separate plain function per handler, with the
// signature the receive table stores. Handlers can therefore rely on a context being there.
template <Handler H>
int32_t Recv(const void* msg, void*) {
    if (CContext* context = MissionClientContext())
        H(*context, msg);
    else
        LogPrintf(LOG_ERROR, "Mission: message %u arrived without the module's context", As<uint32_t>(msg));
    // A message dropped for lack of a context returns the same 1 as a handled one, so the caller
    // can't tell the two apart.
    return 1;
}

// Replaces bits 0x4 and 0x8 from the message and clears 0x1, but leaves 0x10 and 0x20, which the
// map join handlers set. With flags 3, an old value of 0x21 becomes 0x2C.
void OnPlayerFlags(CContext& c, const void* msg) {
    const uint32_t flags = As<MsgFlags>(msg).flags;
    c.m_playerFlags &= ~(0x1u | 0x4u | 0x8u);
    if (flags & 1)
        c.m_playerFlags |= 0x4;
    if (flags & 2)
        c.m_playerFlags |= 0x8;
    // Listeners get the server's own word, in which the bits are 1 and 2, not the 4 and 8 kept in
    // m_playerFlags.
    FrameBroadcastMsg(0x10000024, flags, nullptr);
}
void OnTextEnd(CContext& c, const void*) {
    c.EndText();
}
void OnReturn(CContext&, const void*) {
    MissionClient::MissionHost()->ReturnToEarlierState();
}
// The two pairs change places on the way in: slots 10, 20, 30, 40 are stored and broadcast as 30,
// 40, 10, 20.
void OnSessionValues(CContext& c, const void* msg) {
    const MsgBytes4& m = As<MsgBytes4>(msg);
    c.m_sessionValues[0] = static_cast<int32_t>(m.v[2]);
    c.m_sessionValues[1] = static_cast<int32_t>(m.v[3]);
    c.m_sessionValues[2] = static_cast<int32_t>(m.v[0]);
    c.m_sessionValues[3] = static_cast<int32_t>(m.v[1]);
    FrameBroadcastMsg(0x10000027, c.m_sessionValues, nullptr);
}
void OnCharacterName(CContext& c, const void* msg) {
    StrCopy(c.m_characterName, As<MsgName20>(msg).name, MISSION_CHARACTER_NAME_CHARS);
}
void OnServerValue(CContext& c, const void* msg) {
    c.m_serverValue = As<MsgFlags>(msg).flags;
}
void OnServerData(CContext&, const void* msg) {
    const MsgServerData& m = As<MsgServerData>(msg);
    FrameBroadcastMsg(0x1000002A, &m, nullptr);
    // Keeps the length within data: 300 stays 300, while 2000 becomes 1024. The host reads this
    // length, not the one in the message.
    const uint32_t bytes = m.bytes < sizeof(m.data) ? m.bytes : static_cast<uint32_t>(sizeof(m.data));
    MissionClient::MissionHost()->SetServerData(m.blockA, m.blockB, m.value & 0xFFFF, bytes, m.data);
    // Comes after SetServerData so that the host already holds the new blocks when it is told of
    // them.
    MissionClient::MissionHost()->OnServerData();
}
void OnReady(CContext& c, const void*) {
    // Sets both bits before ReadyCheck, so the check sees them together. OnMapJoin adds only the
    // map info bit and then runs the same check.
    c.m_state |= MISSION_STATE_READY_NO_LANGUAGES | MISSION_STATE_MAP_INFO;
    c.ReadyCheck();
}
void OnAcknowledge(CContext&, const void*) {
    MissionClient::MsCliSendEmpty(0x6C);
    MissionClient::MissionHost()->OnServerAcknowledged();
}
void OnDialogValues(CContext&, const void* msg) {
    const MsgBytes4& m = As<MsgBytes4>(msg);
    // A local copy, so a listener that needs the values later must copy them rather than keep the
    // pointer.
    const uint32_t values[4] = {m.v[0] & 0xFFFF, m.v[1] & 0xFFFF, m.v[2] & 0xFFFF, m.v[3] & 0xFFFF};
    FrameBroadcastMsg(0x10000029, values, nullptr);
}
void OnIgnored(CContext&, const void*) {}
void OnInstanceSession(CContext& c, const void*) {
    c.StartInstanceSession();
}
void OnZone(CContext&, const void* msg) {
    const MsgZone& m = As<MsgZone>(msg);
    // Any nonzero on becomes 1.0, and milliseconds become seconds: ms 2500 is passed as 2.5.
    const uint32_t result = MissionClient::MissionHost()->SwitchEnvironmentZone(
        m.zoneId, m.on ? 1.0f : 0.0f, static_cast<float>(m.ms) / 1000.0f);
    // An unknown zone is logged and nothing more; the log shows just the low 32 bits of the 64-bit
    // id.
    if (result == MissionClient::MISSION_ZONE_NOT_FOUND)
        LogPrintf(LOG_ERROR, "Environment Zone not found (%d)", static_cast<int32_t>(m.zoneId & 0xFFFFFFFFu));
}
void OnErrorRedirect(CContext& c, const void* msg) {
    c.RedirectToMap(As<MsgFlags>(msg).flags & 0xFFFF, 0);
}
void OnRelaunch(CContext&, const void*) {
    // Lives as long as the process, not the context, and nothing resets it: a repeated message
    // can't start a second relaunch, even after the context has been replaced.
    static bool s_relaunched = false;
    if (s_relaunched)
        return;
    s_relaunched = true;
    MissionClient::MissionHost()->Relaunch();
}
void OnMapValue3(CContext& c, const void* msg) {
    c.m_mapValue3 = As<MsgFlags>(msg).flags & 0xFFFF;
}
void OnDialog25(CContext&, const void* msg) {
    // Reduces the value to yes or no: 2 gives {0, 1}, anything else gives {0, 0}.
    const uint32_t record[2] = {0, As<MsgFlags>(msg).flags == 2 ? 1u : 0u};
    FrameBroadcastMsg(0x10000025, record, nullptr);
}
void OnConnectTimer(CContext&, const void*) {
    MissionClient::MissionHost()->StartConnectTimer();
}
// Both sets of coordinates pass through Finite before Travel sees them. The last argument is 1
// here and 0 in OnMapJoinArrival, which is how Travel can tell the two callers apart.
void OnTravel(CContext& c, const void* msg) {
    const MsgTravel& m = As<MsgTravel>(msg);
    float position[2];
    Finite(position, m.position, m.msgId);
    MissionArrival arrival;
    Finite(arrival.v, m.arrival, m.msgId);
    c.Travel(position, arrival, FacingOfByte(m.facing), 1);
}
void OnAck6A(CContext&, const void*) {
    MissionClient::MsCliSendEmpty(0x6A);
}
void OnMapJoin(CContext& c, const void* msg) {
    const MsgMapJoin& m = As<MsgMapJoin>(msg);
    c.SetMapJoin(m.joinValue, m.mapId & 0xFFFF, static_cast<int32_t>(m.value1), static_cast<int32_t>(m.value2 & 0xFF));
    // A zero in fifth or sixth doesn't clear its bit here; these lines only add to m_playerFlags.
    if (m.fifth)
        c.m_playerFlags |= 0x20;
    if (m.sixth)
        c.m_playerFlags |= 0x10;
    c.m_state |= MISSION_STATE_MAP_INFO;
    c.ReadyCheck();
}
void OnObservedGame(CContext& c, const void* msg) {
    const MsgObservedGame& m = As<MsgObservedGame>(msg);
    // Starts zeroed, so name entries beyond nameCount stay empty.
    MissionClient::ObservedGame game = {};
    game.id = m.id;
    game.map = m.map & 0xFFFF;
    game.minutes = m.minutes & 0xFFFF;
    memcpy(game.values, m.v, sizeof(m.v));
    // The copy loop below runs to this number, so it must not pass the two items of the message: a
    // count of 5 becomes 2.
    game.nameCount = m.count < 2 ? m.count : 2;
    for (uint32_t i = 0; i < game.nameCount; ++i)
        StrCopy(game.names[i], m.items[i].name, 48);
    c.AddObservedGame(game);
}
void OnPrintObservedGames(CContext& c, const void*) {
    c.PrintObservedGames();
    // By now PrintObservedGames has emptied the list, so a listener finds no games in it.
    FrameBroadcastMsg(0x10000017, nullptr, nullptr);
}
void OnMapJoinArrival(CContext& c, const void* msg) {
    const MsgMapJoinArrival& m = As<MsgMapJoinArrival>(msg);
    float position[2];
    Finite(position, m.position, m.msgId);
    c.SetMapJoin(m.joinValue, m.mapId & 0xFFFF, static_cast<int32_t>(m.value1), static_cast<int32_t>(m.value2 & 0xFF));
    StrCopy(c.m_characterName, m.name, MISSION_CHARACTER_NAME_CHARS);
    // Looks at the low byte alone, whereas OnMapJoin tests the whole slot: 0x100 would count as
    // zero here and as set there.
    if (m.fifth & 0xFF)
        c.m_playerFlags |= 0x20;
    // This message has no arrival of its own, so the one already in the context is used again.
    c.Travel(position, c.m_arrival, FacingOfByte(m.facing), 0);
}
void OnServerMap(CContext& c, const void* msg) {
    const MsgServerMap& m = As<MsgServerMap>(msg);
    MissionMapEntry entry = {};
    entry.first = 1;
    entry.second = m.valueA;
    entry.mapId = m.mapId & 0xFFFF;
    // The size comes from the destination. entry.address must not grow beyond the 28 bytes of
    // m.address, or the copy would run into the fields after it.
    memcpy(&entry.address, m.address, sizeof(entry.address));
    entry.third = m.valueB;
    entry.fourth = 0;
    c.OnServerMap(entry);
}
void OnMapVector(CContext& c, const void* msg) {
    // Also sized by the destination: m_mapVector must stay within the three floats of the message,
    // 12 bytes.
    memcpy(c.m_mapVector, As<MsgVec3>(msg).v, sizeof(c.m_mapVector));
}
// Passes on one piece of text; the end comes as a message of its own, 0x174, which runs OnTextEnd.
void OnText(CContext& c, const void* msg) {
    c.AppendText(As<MsgText122>(msg).text);
}
void OnMapScale(CContext& c, const void* msg) {
    const uint32_t bits = As<MsgFlags>(msg).flags;
    // The slot holds the bit pattern of a float, so it is copied rather than converted: 0x3F800000
    // becomes 1.0, where a cast would give 1065353216.
    memcpy(&c.m_mapScale, &bits, sizeof(c.m_mapScale));
    MissionClient::MissionHost()->SetMapScale(c.m_mapScale);
}
void OnMapValue1(CContext& c, const void* msg) {
    c.m_mapValue1 = static_cast<int32_t>(As<MsgFlags>(msg).flags);
    FrameBroadcastMsg(0x10000026, c.m_mapValue1, nullptr);
}
void OnPrompt(CContext& c, const void* msg) {
    c.SetPrompt(As<MsgFlags>(msg).flags & 0xFFFF);
}
void OnPromptStart(CContext& c, const void* msg) {
    const MsgPromptStart& m = As<MsgPromptStart>(msg);
    c.StartPrompt(m.promptId & 0xFFFF, m.ms, m.flags & 0xFF);
}

// The commands after the id must stay in the order of the struct's fields. MSG_RECV_12, for
// instance, has three, for zoneId, on and ms in MsgZone.
constexpr uint32_t MSG_SEND_00[] = {0x6A};
constexpr uint32_t MSG_SEND_01[] = {0x6B};
constexpr uint32_t MSG_SEND_02[] = {0x6C};
constexpr uint32_t MSG_SEND_03[] = {0x6D};
constexpr uint32_t MSG_SEND_04[] = {0x6E, 0x1417, 0x2C05, 0x404, 0x404, 0x404, 0x200B, 0x6, 0x6005};
constexpr uint32_t MSG_SEND_05[] = {0x6F};
constexpr uint32_t MSG_SEND_06[] = {0x70};
constexpr uint32_t MSG_SEND_07[] = {0x71};
constexpr uint32_t MSG_SEND_08[] = {0x72, 0x404};
constexpr uint32_t MSG_SEND_09[] = {0x73};
constexpr uint32_t MSG_SEND_10[] = {0x74, 0x104, 0x104};
constexpr uint32_t MSG_SEND_11[] = {0x75, 0x4017};
constexpr uint32_t MSG_SEND_12[] = {0x76, 0x104};
constexpr uint32_t MSG_SEND_13[] = {0x77, 0x104};
constexpr uint32_t MSG_SEND_14[] = {0xA1};
constexpr uint32_t MSG_SEND_15[] = {0x9F, 0x104};
constexpr uint32_t MSG_SEND_16[] = {0xA0, 0x104};
constexpr uint32_t MSG_RECV_00[] = {0x173, 0x104};
constexpr uint32_t MSG_RECV_01[] = {0x174, 0x104};
constexpr uint32_t MSG_RECV_02[] = {0x175};
constexpr uint32_t MSG_RECV_03[] = {0x176, 0x104, 0x104, 0x104, 0x104};
constexpr uint32_t MSG_RECV_04[] = {0x177, 0x1417};
constexpr uint32_t MSG_RECV_05[] = {0x178, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x179, 0x1005, 0x1005, 0x1417, 0x204, 0x4000B, 0x6};
constexpr uint32_t MSG_RECV_07[] = {0x17A};
constexpr uint32_t MSG_RECV_08[] = {0x17B};
constexpr uint32_t MSG_RECV_09[] = {0x17C, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_10[] = {0x17D, 0x104};
constexpr uint32_t MSG_RECV_11[] = {0x17E};
constexpr uint32_t MSG_RECV_12[] = {0x17F, 0x804, 0x104, 0x404};
constexpr uint32_t MSG_RECV_13[] = {0x180, 0x204};
constexpr uint32_t MSG_RECV_14[] = {0x181};
constexpr uint32_t MSG_RECV_15[] = {0x187, 0x204};
constexpr uint32_t MSG_RECV_16[] = {0x182, 0x104};
constexpr uint32_t MSG_RECV_17[] = {0x184};
constexpr uint32_t MSG_RECV_18[] = {0x183, 0x12, 0x12, 0x12, 0x204, 0x104};
constexpr uint32_t MSG_RECV_19[] = {0x185};
constexpr uint32_t MSG_RECV_20[] = {0x186, 0x50, 0x204, 0x404, 0x104, 0x404, 0x404};
constexpr uint32_t MSG_RECV_21[] = {0x188, 0x7A17};
constexpr uint32_t MSG_RECV_22[] = {0x189, 0x404, 0x204, 0x204, 0x104, 0x104, 0x104, 0x20C, 0x104, 0x104, 0x104,
                                    0x104, 0x104, 0x104, 0x104, 0x204, 0x104, 0x3017};
constexpr uint32_t MSG_RECV_23[] = {0x18A};
constexpr uint32_t MSG_RECV_24[] = {0x18B, 0x50, 0x204, 0x404, 0x104, 0x104, 0x12, 0x104, 0x1417};
constexpr uint32_t MSG_RECV_25[] = {0x18C, 0x1C05, 0x404, 0x404, 0x204, 0x404, 0x204};
constexpr uint32_t MSG_RECV_26[] = {0x18D, 0x3};
constexpr uint32_t MSG_RECV_27[] = {0x18E, 0x7A17};
constexpr uint32_t MSG_RECV_28[] = {0x18F, 0x404};
constexpr uint32_t MSG_RECV_29[] = {0x190, 0x404};
constexpr uint32_t MSG_RECV_30[] = {0x230, 0x204};
constexpr uint32_t MSG_RECV_31[] = {0x231, 0x204, 0x404, 0x104};

const MsgCmdSendDef MSG_SEND[] = {
    MsgCmdSend(MSG_SEND_00),
    MsgCmdSend(MSG_SEND_01),
    MsgCmdSend(MSG_SEND_02),
    MsgCmdSend(MSG_SEND_03),
    MsgCmdSend(MSG_SEND_04),
    MsgCmdSend(MSG_SEND_05),
    MsgCmdSend(MSG_SEND_06),
    MsgCmdSend(MSG_SEND_07),
    MsgCmdSend(MSG_SEND_08),
    MsgCmdSend(MSG_SEND_09),
    MsgCmdSend(MSG_SEND_10),
    MsgCmdSend(MSG_SEND_11),
    MsgCmdSend(MSG_SEND_12),
    MsgCmdSend(MSG_SEND_13),
    MsgCmdSend(MSG_SEND_14),
    MsgCmdSend(MSG_SEND_15),
    MsgCmdSend(MSG_SEND_16),
};
// The one place where an id meets its handler. A handler put beside the wrong schema still
// compiles, and As would then read the message as another struct. Ids 0x17D and 0x188 have entries
// too, but OnIgnored does nothing with them.
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, Recv<OnPlayerFlags>),
    MsgCmdRecv(MSG_RECV_01, Recv<OnTextEnd>),
    MsgCmdRecv(MSG_RECV_02, Recv<OnReturn>),
    MsgCmdRecv(MSG_RECV_03, Recv<OnSessionValues>),
    MsgCmdRecv(MSG_RECV_04, Recv<OnCharacterName>),
    MsgCmdRecv(MSG_RECV_05, Recv<OnServerValue>),
    MsgCmdRecv(MSG_RECV_06, Recv<OnServerData>),
    MsgCmdRecv(MSG_RECV_07, Recv<OnReady>),
    MsgCmdRecv(MSG_RECV_08, Recv<OnAcknowledge>),
    MsgCmdRecv(MSG_RECV_09, Recv<OnDialogValues>),
    MsgCmdRecv(MSG_RECV_10, Recv<OnIgnored>),
    MsgCmdRecv(MSG_RECV_11, Recv<OnInstanceSession>),
    MsgCmdRecv(MSG_RECV_12, Recv<OnZone>),
    MsgCmdRecv(MSG_RECV_13, Recv<OnErrorRedirect>),
    MsgCmdRecv(MSG_RECV_14, Recv<OnRelaunch>),
    MsgCmdRecv(MSG_RECV_15, Recv<OnMapValue3>),
    MsgCmdRecv(MSG_RECV_16, Recv<OnDialog25>),
    MsgCmdRecv(MSG_RECV_17, Recv<OnConnectTimer>),
    MsgCmdRecv(MSG_RECV_18, Recv<OnTravel>),
    MsgCmdRecv(MSG_RECV_19, Recv<OnAck6A>),
    MsgCmdRecv(MSG_RECV_20, Recv<OnMapJoin>),
    MsgCmdRecv(MSG_RECV_21, Recv<OnIgnored>),
    MsgCmdRecv(MSG_RECV_22, Recv<OnObservedGame>),
    MsgCmdRecv(MSG_RECV_23, Recv<OnPrintObservedGames>),
    MsgCmdRecv(MSG_RECV_24, Recv<OnMapJoinArrival>),
    MsgCmdRecv(MSG_RECV_25, Recv<OnServerMap>),
    MsgCmdRecv(MSG_RECV_26, Recv<OnMapVector>),
    MsgCmdRecv(MSG_RECV_27, Recv<OnText>),
    MsgCmdRecv(MSG_RECV_28, Recv<OnMapScale>),
    MsgCmdRecv(MSG_RECV_29, Recv<OnMapValue1>),
    MsgCmdRecv(MSG_RECV_30, Recv<OnPrompt>),
    MsgCmdRecv(MSG_RECV_31, Recv<OnPromptStart>),
};

// constinit has the object built at compile time, so it can be used during start-up whatever the
// order of other static initialisers.
constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_MISSION, "Game.Mission.Msgs", s_tables);

}  // namespace

const MsgCmdSendDef* MissionCliGetMsgSendTable(uint32_t* count) {
    return s_tables.Send(count);
}

const MsgCmdRecvDef* MissionCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void MissionCliRegisterMsgs() {
    s_tables.Register();
}

//============================================================================
// Sending
//============================================================================

namespace {

struct SendEmpty {
    uint32_t msgId;
};
struct SendByte {
    uint32_t msgId;
    uint32_t value;
};
struct SendLanguages {
    uint32_t msgId;
    uint32_t first;
    uint32_t second;
};
struct SendText64 {
    uint32_t msgId;
    wchar text[64];
};
// Declared outside pack(1), yet free of padding because each field starts at a multiple of 4: name
// at 4, block44 at 44, a at 88, answers at 104, block96 at 136, 232 bytes in all. A block of odd
// length before a 32-bit field would break that.
struct SendRequest6E {
    uint32_t msgId;
    wchar name[20];
    uint8_t block44[44];
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t answerBytes;
    uint8_t answers[32];
    uint8_t block96[96];
};

// Lets 0 to 3 through and turns anything larger into 0, so a stored preference of 4 is sent as 0.
uint32_t Language(uint32_t pref) {
    const uint32_t value = PrefGetValue(pref);
    return value <= 3 ? value : 0;
}

}  // namespace

namespace MissionClient {

void MsCliSend(const void* message, uint32_t bytes) {
    MissionHost()->SendGameMessage(message, bytes);
}

// Without a connected player the message is dropped silently; it isn't queued and the caller isn't
// told. MsCliSend makes no such test.
void MsCliSendConnected(const void* message, uint32_t bytes) {
    if (MissionIsPlayerConnected())
        MsCliSend(message, bytes);
}

void MsCliSendEmpty(uint32_t msgId) {
    const SendEmpty message = {msgId};
    MsCliSend(&message, sizeof(message));
}

void MsCliSendLanguages() {
    const SendLanguages message = {0x74, Language(PREF_VALUE_LANGUAGE), Language(PREF_VALUE_LANGUAGE_AUDIO)};
    MsCliSend(&message, sizeof(message));
}

// Empties the list on both ways out, with or without a chat context, so each game is printed at
// most once. A second call in a row prints just the first and last line.
void CContext::PrintObservedGames() {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat) {
        m_games.Free();
        return;
    }
    auto print = [chat](const wchar* line) {
        chat->AddChannelText(7, TextEncodeIdArgs(0xC27B, {TextParamString(7, line)}));
    };
    print(u"Obs Games");
    for (uint32_t i = 0; i < m_games.Count(); ++i) {
        // Enough for the games OnObservedGame adds: with a ten-digit id and 16-bit map and minutes
        // at their largest, the line has 42 characters.
        wchar line[64];
        StrPrintf(line, 64, u"  #%u map %u, %u minutes ago", m_games[i].id, m_games[i].map, m_games[i].minutes);
        print(line);
    }
    print(u"-End-");
    m_games.Free();
}

}  // namespace MissionClient

void MissionSendRequest6D() {
    MissionClient::MsCliSendEmpty(0x6D);
}

// block44 and block96 are read in full, 44 and 96 bytes, so neither may be null. name and answers
// may be: a null name is sent empty, and null answers leave zeros behind the given length.
void MissionSendRequest6E(const wchar* name, const uint8_t block44[44], uint32_t a, uint32_t b, uint32_t c,
                          uint32_t answerBytes, const uint8_t* answers, const uint8_t block96[96]) {
    SendRequest6E message = {};
    message.msgId = 0x6E;
    StrCopy(message.name, name ? name : u"", 20);
    memcpy(message.block44, block44, sizeof(message.block44));
    message.a = a;
    message.b = b;
    message.c = c;
    // Also bounds the copy below: 40 answer bytes become 32, and the rest is left out.
    message.answerBytes = answerBytes < sizeof(message.answers) ? answerBytes : sizeof(message.answers);
    if (answers)
        memcpy(message.answers, answers, message.answerBytes);
    memcpy(message.block96, block96, sizeof(message.block96));
    // Goes out before the request is sent, so listeners are notified before the host gets it.
    FrameBroadcastMsg(0x10000028, nullptr, nullptr);
    MissionClient::MsCliSend(&message, sizeof(message));
}

void MissionSendRequest6F() {
    MissionClient::MsCliSendEmpty(0x6F);
}

// A null text is sent as an empty one, and the message has its full size however short the text
// is.
void MissionSendRequest75(const wchar* text) {
    SendText64 message = {0x75, {}};
    StrCopy(message.text, text ? text : u"", 64);
    MissionClient::MsCliSend(&message, sizeof(message));
}

void MissionSendRequest76(uint32_t value) {
    // Accepts 0 to 3; a larger value is dropped without a log entry or a result for the caller.
    if (value >= 4)
        return;
    const SendByte message = {0x76, value};
    MissionClient::MsCliSendConnected(&message, sizeof(message));
}

void MissionSendRequest77(uint32_t value) {
    if (value >= 4)
        return;
    const SendByte message = {0x77, value};
    MissionClient::MsCliSendConnected(&message, sizeof(message));
}

// The answer clears the queued map also when it cannot be sent.
void MissionSendPromptAnswer(uint32_t answer) {
    // With no context there is nothing to clear, but the answer is still sent if the player is
    // connected.
    if (CContext* context = MissionClientContext())
        context->ClearPromptId();
    const SendByte message = {0x9F, answer};
    MissionClient::MsCliSendConnected(&message, sizeof(message));
}

// Clears the prompt's duration as well as its id, while MissionSendPromptAnswer clears the id
// alone. Both happen before the connection test, so they take effect even if nothing is sent.
void MissionSendRequestA0(uint32_t value) {
    if (CContext* context = MissionClientContext()) {
        context->ClearPromptId();
        context->ClearPromptDuration();
    }
    const SendByte message = {0xA0, value};
    MissionClient::MsCliSendConnected(&message, sizeof(message));
}

// Unlike the two answers above, goes out without a connection test and leaves the prompt state
// alone.
void MissionSendRequestA1() {
    MissionClient::MsCliSendEmpty(0xA1);
}
