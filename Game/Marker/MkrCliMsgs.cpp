// The marker module's messages on the game server's channel: seven
// received, none sent, as form A schemas.

#include "Game/Marker/MkrCliContext.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace MarkerClient {

namespace {

// Names of at most 128 characters and their terminator.
constexpr uint32_t MARKER_NAME_CHARS = 129;

#pragma pack(push, 1)
// Shared start of both add messages. The members must match MARKER_HEAD field for field, since the
// handlers copy message bytes straight into the struct. Packing to 1 puts dataId at offset 2;
// default alignment would move it to 4 and shift what follows.
struct MsgMarkerHead {
    uint16_t msgId;
    uint32_t dataId;
    uint32_t markerId;
    uint32_t markerDefId;
    uint8_t markerType;
    uint8_t flags;
    int32_t floor;
    uint8_t color[4];
    const wchar* name;
    float position[3];
};
struct MsgAgentMarkerAdd {
    MsgMarkerHead head;
    uint32_t agentId;
};
struct MsgPositionMarkerAdd {
    MsgMarkerHead head;
    uint8_t coordType;
    float rotation;
    uint32_t subRegionId;
};
// agentId comes before markerId here, the reverse of MsgMarkerMove. Both are uint32_t, so a swap
// would still compile.
struct MsgMarkerRemove {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t markerId;
};
struct MsgMarkerMove {
    uint16_t msgId;
    uint32_t markerId;
    uint32_t agentId;
    float position[3];
    uint8_t jump;
};
struct MsgMarkerName {
    uint16_t msgId;
    uint32_t markerId;
    const wchar* name;
};
struct MsgMarkerFloor {
    uint16_t msgId;
    uint32_t markerId;
    int32_t floor;
};
struct MsgMarkerColor {
    uint16_t msgId;
    uint32_t markerId;
    uint8_t color[4];
};
#pragma pack(pop)

// Copies sizeof(T) bytes, so the buffer must hold at least that many. Of a name only the pointer
// is copied; the text stays where the message points.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// The cast yields null both when no context is set and when it is not a CContext; the handlers
// then skip their work.
CContext* Context(uint16_t msgId) {
    auto* context = dynamic_cast<CContext*>(MarkerClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Marker: message 0x%x arrived without the module's context", msgId);
    return context;
}

// Null (logged) for an id the content does not know; the marker is dropped.
bool ServerMarkerOf(const MsgMarkerHead& head, CContext::ServerMarker* out) {
    Content::IContext* content = ContentContext();
    const auto* markerDef = content ? Content::ContentDefCast<Content::CMarkerDef>(
                                          content->GetMarkerDef(head.markerDefId))
                                    : nullptr;
    if (!markerDef) {
        LogPrintf(LOG_ERROR, "Marker: marker %u names unknown definition %u; dropped", head.markerId,
                  head.markerDefId);
        return false;
    }
    // MARKER_TYPES itself is already refused. Both checks run before out is written, so a dropped
    // marker leaves it untouched.
    if (head.markerType >= MarkerCommon::MARKER_TYPES) {
        LogPrintf(LOG_ERROR, "Marker: marker %u of type %u dropped", head.markerId, head.markerType);
        return false;
    }
    out->dataId = head.dataId;
    out->markerId = head.markerId;
    out->markerDef = markerDef;
    out->markerType = head.markerType;
    out->flags = head.flags;
    out->floor = head.floor;
    memcpy(out->color.bytes, head.color, 4);
    out->name = head.name;
    memcpy(out->position, head.position, sizeof(out->position));
    return true;
}

// Every handler reports the message handled: one it cannot apply is logged
// and dropped, and the connection stays up.
int32_t RecvAgentMarkerAdd(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentMarkerAdd>(msg);
    CContext* context = Context(m.head.msgId);
    CContext::ServerMarker marker;
    // The order matters: marker is filled by ServerMarkerOf and may be used only once that has
    // returned true.
    if (context && ServerMarkerOf(m.head, &marker))
        context->AddAgentMarker(marker, m.agentId);
    return 1;
}

int32_t RecvPositionMarkerAdd(uintptr_t, void* msg) {
    const auto m = Read<MsgPositionMarkerAdd>(msg);
    CContext* context = Context(m.head.msgId);
    CContext::ServerMarker marker;
    if (context && ServerMarkerOf(m.head, &marker))
        context->AddPositionMarker(marker, m.coordType, m.rotation, m.subRegionId);
    return 1;
}

int32_t RecvMarkerRemove(uintptr_t, void* msg) {
    const auto m = Read<MsgMarkerRemove>(msg);
    if (CContext* context = Context(m.msgId))
        context->RemoveMarker(m.agentId, m.markerId);
    return 1;
}

int32_t RecvMarkerMove(uintptr_t, void* msg) {
    const auto m = Read<MsgMarkerMove>(msg);
    // m is a local copy, so m.position lasts only until this handler returns.
    if (CContext* context = Context(m.msgId))
        context->MoveMarker(m.markerId, m.agentId, m.position, m.jump);
    return 1;
}

int32_t RecvMarkerName(uintptr_t, void* msg) {
    const auto m = Read<MsgMarkerName>(msg);
    // Name and colour are set on the marker itself, so the lookup happens here and a null from
    // FindMarker skips the change. Removal, moves and floor go to the context by id instead.
    if (CContext* context = Context(m.msgId))
        if (CMarker* marker = context->FindMarker(m.markerId))
            marker->SetName(m.name);
    return 1;
}

int32_t RecvMarkerFloor(uintptr_t, void* msg) {
    const auto m = Read<MsgMarkerFloor>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetMarkerFloor(m.markerId, m.floor);
    return 1;
}

int32_t RecvMarkerColor(uintptr_t, void* msg) {
    const auto m = Read<MsgMarkerColor>(msg);
    if (CContext* context = Context(m.msgId))
        if (CMarker* marker = context->FindMarker(m.markerId)) {
            MarkerColor color;
            memcpy(color.bytes, m.color, 4);
            marker->SetColor(color);
        }
    return 1;
}

// In these tables param is the message id for MP_MSGID and the capacity in characters, terminator
// included, for MP_STRING; the other types leave it 0.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}

// A macro lets both add schemas splice in the same entries. They mirror MsgMarkerHead's members in
// order: the signed floor travels as MP_DWORD, and position's three floats as MP_DATA12, 3 * 4
// bytes.
#define MARKER_HEAD(id)                                                                                      \
    F(MP_MSGID, id), F(MP_DWORD), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE), F(MP_BYTE), F(MP_DWORD), F(MP_DATA4), \
        F(MP_STRING, MARKER_NAME_CHARS), F(MP_DATA12)

MsgFieldDef RECV_AGENT_ADD[] = {MARKER_HEAD(0x16e), F(MP_DWORD), F(MP_END)};
// After the head come coordType, rotation and subRegionId; rotation is a float carried in a
// four-byte MP_DWORD.
MsgFieldDef RECV_POSITION_ADD[] = {MARKER_HEAD(0x16f), F(MP_BYTE), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_REMOVE[] = {F(MP_MSGID, 0x170), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_MOVE[] = {F(MP_MSGID, 0x171), F(MP_DWORD), F(MP_DWORD), F(MP_DATA12), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_NAME[] = {F(MP_MSGID, 0x1f9), F(MP_DWORD), F(MP_STRING, MARKER_NAME_CHARS), F(MP_END)};
MsgFieldDef RECV_FLOOR[] = {F(MP_MSGID, 0x204), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_COLOR[] = {F(MP_MSGID, 0x22d), F(MP_DWORD), F(MP_DATA4), F(MP_END)};

#undef MARKER_HEAD

// Each schema must stand beside the handler that reads its struct. The handlers share one
// signature, so a wrong pair would compile and Read would take the bytes for another layout.
const MsgRecvDef RECV[] = {
    {RECV_AGENT_ADD, RecvAgentMarkerAdd}, {RECV_POSITION_ADD, RecvPositionMarkerAdd},
    {RECV_REMOVE, RecvMarkerRemove},      {RECV_MOVE, RecvMarkerMove},
    {RECV_NAME, RecvMarkerName},          {RECV_FLOOR, RecvMarkerFloor},
    {RECV_COLOR, RecvMarkerColor},
};

}  // namespace

}  // namespace MarkerClient

void MarkerClientRegisterMsgs() {
    static std::once_flag s_registered;
    // Repeated calls register the table once, and a concurrent caller waits until the first has
    // finished. The count is taken from RECV, so it follows when a row is added.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(MarkerClient::RECV)),
                           MarkerClient::RECV);
    });
}
