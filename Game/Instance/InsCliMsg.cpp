// The instance module's messages: 16 received and 6 sent, first schema form.

#include "Game/Instance/InsCliContext.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

using InstanceClient::CContext;
using InstanceClient::InstanceBoundaryPoint;

namespace {

#pragma pack(push, 1)
// These structs mirror the fields of the schemas below in order and without padding. Each begins
// with msgId, which Handle and SendRaw read.
struct MsgId {
    uint16_t msgId;
};
// A variable array takes two members, a count and a pointer to the items.
struct MsgBoundary {
    uint16_t msgId;
    uint8_t flags;
    uint8_t count;
    const InstanceBoundaryPoint* points;
};
struct MsgValidEntry {
    uint16_t msgId;
    uint8_t groupIndex;
    uint16_t dataId;
    const wchar* text;
};
struct MsgJoinable {
    uint16_t msgId;
    uint8_t groupIndex;
    // Lies at offset 3, after a two-byte id and one byte, so it is not aligned for float; handlers
    // pass it on through Position.
    float position[3];
    uint8_t flag;
};
struct MsgGroup {
    uint16_t msgId;
    uint8_t groupIndex;
};
struct MsgPosition {
    uint16_t msgId;
    float position[3];
};
struct MsgInviteId {
    uint16_t msgId;
    uint32_t inviteId;
};
struct MsgInvite {
    uint16_t msgId;
    uint32_t inviteId;
    uint32_t mapId;
    uint8_t count;
    const uint32_t* playerIds;
};
struct MsgAnswer {
    uint16_t msgId;
    uint32_t inviteId;
    uint32_t playerId;
};
struct SendJoin {
    uint16_t msgId;
    uint8_t instanceEntryGroupIndex;
    uint16_t instanceEntryDataId;
};
struct SendAnswer {
    uint16_t msgId;
    uint32_t inviteId;
    uint8_t answer;
};
#pragma pack(pop)
// Sent structs go out as raw bytes, so padding would reach the wire: 2 + 1 + 2 is 5 here, and 2 +
// 4 + 1 is 7 below.
static_assert(sizeof(SendJoin) == 5);
static_assert(sizeof(SendAnswer) == 7);

// A packed record's position, aligned.
struct Position {
    // Copies bytewise, because a float pointer into a packed record may be misaligned. Used as a
    // temporary, the copy lasts until the end of the call it is passed to, so the receiver must
    // not keep the pointer.
    explicit Position(const void* packed) { memcpy(v, packed, sizeof(v)); }
    float v[3];
};

// Copying instead of casting the pointer puts no alignment demand on the message buffer. T must be
// trivially copyable.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// The cast gives null both when no context is set and when it is of another class; the message is
// then logged and dropped.
CContext* Context(uint16_t msgId) {
    auto* context = dynamic_cast<CContext*>(InstanceClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Instance: message 0x%x arrived without the module's context", msgId);
    return context;
}

// Shared body of the receive handlers. The copy is shallow: array and text pointers still lead to
// the unpacked message's data. The result is 1 even when no context took the message, so the
// return value does not tell whether it was applied.
template <typename T, typename F>
int32_t Handle(void* msg, F&& apply) {
    const T m = Read<T>(msg);
    if (CContext* context = Context(m.msgId))
        apply(*context, m);
    return 1;
}

// The flag messages carry nothing but their id; bit number and new value are fixed by the handler
// that the table pairs with the id.
int32_t RecvFlag3Cleared(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.SetFlagBit(3, false); });
}
int32_t RecvFlag3Set(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.SetFlagBit(3, true); });
}
int32_t RecvFlag2Set(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.SetFlagBit(2, true); });
}
int32_t RecvFlag2Cleared(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.SetFlagBit(2, false); });
}
// Bit 1 has only this setting message; no handler here clears it.
int32_t RecvFlag1Set(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.SetFlagBit(1, true); });
}
// A null array is passed on with count 0, so the context never gets a length without points.
int32_t RecvBoundary(uintptr_t, void* msg) {
    return Handle<MsgBoundary>(msg, [](CContext& c, const MsgBoundary& m) {
        c.SetBoundary(m.flags, m.points, m.points ? m.count : 0);
    });
}
int32_t RecvValidEntry(uintptr_t, void* msg) {
    return Handle<MsgValidEntry>(
        msg, [](CContext& c, const MsgValidEntry& m) { c.AddValidEntry(m.groupIndex, m.dataId, m.text); });
}
int32_t RecvJoinable(uintptr_t, void* msg) {
    return Handle<MsgJoinable>(
        msg, [](CContext& c, const MsgJoinable& m) { c.SetJoinable(m.groupIndex, Position(m.position).v, m.flag); });
}
int32_t RecvConfirm(uintptr_t, void* msg) {
    return Handle<MsgGroup>(msg, [](CContext& c, const MsgGroup& m) { c.ConfirmJoinable(m.groupIndex); });
}
int32_t RecvRemove(uintptr_t, void* msg) {
    return Handle<MsgGroup>(msg, [](CContext& c, const MsgGroup& m) { c.RemoveJoinable(m.groupIndex); });
}
int32_t RecvRefresh148(uintptr_t, void* msg) {
    return Handle<MsgId>(msg, [](CContext& c, const MsgId&) { c.Refresh148(); });
}
int32_t RecvMarker(uintptr_t, void* msg) {
    return Handle<MsgPosition>(msg, [](CContext& c, const MsgPosition& m) { c.PlaceEntranceMarker(Position(m.position).v); });
}
int32_t RecvCancel(uintptr_t, void* msg) {
    return Handle<MsgInviteId>(msg, [](CContext& c, const MsgInviteId& m) { c.CancelInviteById(m.inviteId); });
}
// As with the boundary, a null player list goes on with count 0.
int32_t RecvInvite(uintptr_t, void* msg) {
    return Handle<MsgInvite>(msg, [](CContext& c, const MsgInvite& m) {
        c.ReceiveInvite(m.inviteId, m.mapId, m.playerIds, m.playerIds ? m.count : 0);
    });
}
// Accepting and declining share one layout; only the message id, and so the chosen handler, tells
// them apart.
int32_t RecvAccepted(uintptr_t, void* msg) {
    return Handle<MsgAnswer>(
        msg, [](CContext& c, const MsgAnswer& m) { c.AnswerInvite(m.inviteId, m.playerId, true); });
}
int32_t RecvDeclined(uintptr_t, void* msg) {
    return Handle<MsgAnswer>(
        msg, [](CContext& c, const MsgAnswer& m) { c.AnswerInvite(m.inviteId, m.playerId, false); });
}

// Builds one schema field. The param depends on the type: the message id for MP_MSGID, the
// capacity for strings and variable arrays. For arrays, ref names the schema of one item.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

MsgFieldDef POINT_ITEM[] = {F(MP_DATA8), F(MP_END)};
MsgFieldDef PLAYER_ITEM[] = {F(MP_DWORD), F(MP_END)};

// Must list the same fields in the same order as SendJoin: id, byte, word. MP_END closes every
// schema.
MsgFieldDef SEND_JOIN[] = {F(MP_MSGID, 0x50), F(MP_BYTE), F(MP_WORD), F(MP_END)};
MsgFieldDef SEND_LEAVE[] = {F(MP_MSGID, 0x51), F(MP_END)};
MsgFieldDef SEND_RETURN[] = {F(MP_MSGID, 0x52), F(MP_END)};
MsgFieldDef SEND_ANSWER[] = {F(MP_MSGID, 0x88), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef SEND_CANCEL[] = {F(MP_MSGID, 0x98), F(MP_END)};
MsgFieldDef SEND_99[] = {F(MP_MSGID, 0x99), F(MP_END)};
MsgFieldDef* const SEND[] = {SEND_JOIN, SEND_LEAVE, SEND_RETURN, SEND_ANSWER, SEND_CANCEL, SEND_99};

MsgFieldDef RECV_134[] = {F(MP_MSGID, 0x134), F(MP_END)};
MsgFieldDef RECV_135[] = {F(MP_MSGID, 0x135), F(MP_END)};
MsgFieldDef RECV_138[] = {F(MP_MSGID, 0x138), F(MP_BYTE),
                          F(MP_ARRAY_VAR_SMALL, InstanceClient::INSTANCE_BOUNDARY_POINTS_MAX, POINT_ITEM), F(MP_END)};
MsgFieldDef RECV_263[] = {F(MP_MSGID, 0x263), F(MP_END)};
MsgFieldDef RECV_136[] = {F(MP_MSGID, 0x136), F(MP_BYTE), F(MP_WORD),
                          F(MP_STRING, InstanceClient::INSTANCE_ENTRY_TEXT_CHARS), F(MP_END)};
// The 12-byte block fills the three floats of MsgJoinable, 3 times 4 bytes.
MsgFieldDef RECV_04E[] = {F(MP_MSGID, 0x4e), F(MP_BYTE), F(MP_DATA12), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_218[] = {F(MP_MSGID, 0x218), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_264[] = {F(MP_MSGID, 0x264), F(MP_END)};
MsgFieldDef RECV_137[] = {F(MP_MSGID, 0x137), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_148[] = {F(MP_MSGID, 0x148), F(MP_END)};
MsgFieldDef RECV_265[] = {F(MP_MSGID, 0x265), F(MP_DATA12), F(MP_END)};
MsgFieldDef RECV_21C[] = {F(MP_MSGID, 0x21c), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_219[] = {F(MP_MSGID, 0x219), F(MP_DWORD), F(MP_DWORD),
                          F(MP_ARRAY_VAR_SMALL, InstanceClient::INSTANCE_INVITE_PLAYERS_MAX, PLAYER_ITEM), F(MP_END)};
MsgFieldDef RECV_21A[] = {F(MP_MSGID, 0x21a), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_21B[] = {F(MP_MSGID, 0x21b), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_139[] = {F(MP_MSGID, 0x139), F(MP_END)};

// Pairs each schema with its handler. The handler reads a fixed struct, so both have to change
// together; a schema yielding fewer bytes than its struct would make Read copy past the message.
const MsgRecvDef RECV[] = {
    {RECV_134, RecvFlag3Cleared}, {RECV_135, RecvFlag3Set},   {RECV_138, RecvBoundary},   {RECV_263, RecvFlag2Set},
    {RECV_136, RecvValidEntry},   {RECV_04E, RecvJoinable},   {RECV_218, RecvConfirm},    {RECV_264, RecvFlag2Cleared},
    {RECV_137, RecvRemove},       {RECV_148, RecvRefresh148}, {RECV_265, RecvMarker},     {RECV_21C, RecvCancel},
    {RECV_219, RecvInvite},       {RECV_21A, RecvAccepted},   {RECV_21B, RecvDeclined},   {RECV_139, RecvFlag1Set},
};

// Sends the struct's own bytes, so T must be packed and start with msgId. Without a connection the
// message is logged and dropped, not queued, and the caller is not told.
template <typename T>
void SendRaw(const T& message) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(message), &message);
    else
        LogPrintf(LOG_ERROR, "Instance: no game connection for message 0x%x", message.msgId);
}

}  // namespace

// May be called repeatedly and from several threads; call_once lets the tables be registered a
// single time.
void InstanceClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

// The casts keep only the low bits, so groupIndex has to stay below 256 and dataId below 65536; a
// group of 256 would go out as 0.
void InsCliSendJoin(uint32_t groupIndex, uint32_t dataId) {
    SendRaw(SendJoin{0x50, static_cast<uint8_t>(groupIndex), static_cast<uint16_t>(dataId)});
}

// For messages that consist of their id alone, which in the send table are 0x51, 0x52, 0x98 and
// 0x99.
void InsCliSendEmpty(uint16_t msgId) {
    SendRaw(MsgId{msgId});
}

// The answer travels as one byte, 1 to accept and 0 to decline.
void InsCliSendAnswer(uint32_t inviteId, bool accept) {
    SendRaw(SendAnswer{0x88, inviteId, static_cast<uint8_t>(accept ? 1 : 0)});
}
