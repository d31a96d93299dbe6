/*
 * Turns the event messages of the game channel into calls on the event client's context. Each
 * handler copies the raw bytes into a packed structure, fetches the context through Context() and
 * forwards the fields in one call. The word lists near the end describe the same fields to the
 * message layer, so a list, its structure and its handler have to change together. s_tables binds
 * lists and handlers, and both public functions work from it.
 */
#include "Game/DynEvent/EvtCliMsgs.h"

#include "Core/Platform/Common/Log.h"
#include "Game/DynEvent/EvtCliContext.h"
#include "Services/Msg/MsgCmdTables.h"

#include <cstring>

using namespace EventClient;

namespace {

// A coded text of the schemas: at most 7 characters and the terminator.
constexpr uint32_t EVENT_TEXT_CHARS = 8;

#pragma pack(push, 1)
// The structures the message layer unpacks: the u32 id, then each field in
// its slot (integers in 4 bytes, texts inline and terminated).
struct MsgKey {
    uint32_t msgId;
    uint32_t eventKey;
};
struct MsgKeyValue {
    uint32_t msgId;
    uint32_t eventKey;
    uint32_t value;
};
struct MsgAnnouncement {
    uint32_t msgId;
    uint32_t eventKey;
    uint32_t values[5];
};
// Both texts sit inline, so the offsets of value1, createFlags and iconFileId depend on
// EVENT_TEXT_CHARS; changing that constant moves them.
struct MsgCreate {
    uint32_t msgId;
    uint32_t eventKey;
    wchar nameText[EVENT_TEXT_CHARS];
    wchar text2[EVENT_TEXT_CHARS];
    uint32_t value1;
    uint32_t createFlags;
    uint32_t iconFileId;
};
struct MsgCylinder {
    uint32_t msgId;
    uint32_t eventKey;
    float position[3];
    float value0;
    float value1;
};
struct MsgMove {
    uint32_t msgId;
    uint32_t eventKey;
    float position[3];
};
// Four pairs of floats and no event key, unlike most structures here; the four 0x2 words of
// MSG_RECV_14 match the pairs.
struct MsgPoints {
    uint32_t msgId;
    float points[8];
};
struct MsgPolygon {
    uint32_t msgId;
    uint32_t eventKey;
    float values[2];
    uint32_t pointCount;
};
struct MsgSphere {
    uint32_t msgId;
    uint32_t eventKey;
    float position[3];
    float value;
};
struct MsgText3 {
    uint32_t msgId;
    uint32_t eventKey;
    wchar text3[EVENT_TEXT_CHARS];
};
struct MsgDungeonText {
    uint32_t msgId;
    wchar text[EVENT_TEXT_CHARS];
};
#pragma pack(pop)

// Copying with memcpy spares the buffer any alignment demand and gives the handler its own copy to
// modify. The buffer must hold at least sizeof(T) bytes, and T must be trivially copyable.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// Texts end within their slot whatever the bytes say.
template <size_t N>
void Terminate(wchar (&text)[N]) {
    // With N = 8 this overwrites index 7, so at most 7 characters survive. N is deduced from the
    // array, so a plain pointer does not compile here.
    text[N - 1] = 0;
}

CContext* Context(uint32_t msgId) {
    // dynamic_cast turns a null pointer into null, so an absent context and one of another type
    // end in the same log line and a null result, which the handlers test.
    auto* context = dynamic_cast<CContext*>(EventClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Event: message 0x%x arrived without the module's context", msgId);
    return context;
}

// Every handler reports the message handled: one it cannot apply is logged
// and dropped, and the connection stays up.
int32_t RecvStart(const void* msg, void*) {
    const auto m = Read<MsgKeyValue>(msg);
    if (CContext* context = Context(m.msgId))
        context->StartEvent(m.eventKey, m.value);
    return 1;
}

int32_t RecvAnnouncement(const void* msg, void*) {
    const auto m = Read<MsgAnnouncement>(msg);
    // m.values points into this stack frame, so the array is valid only until the call returns.
    if (CContext* context = Context(m.msgId))
        context->Announce(m.eventKey, m.values);
    return 1;
}

int32_t RecvNotice(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->Notice(m.eventKey);
    return 1;
}

int32_t RecvStop(const void* msg, void*) {
    const auto m = Read<MsgKeyValue>(msg);
    if (CContext* context = Context(m.msgId))
        context->StopEvent(m.eventKey, m.value);
    return 1;
}

int32_t RecvEntered(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->EnterEvent(m.eventKey);
    return 1;
}

int32_t RecvFlag4Set(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetFlag4(m.eventKey, true);
    return 1;
}

// The message is the id alone, so just 4 bytes are read and no structure is needed.
int32_t RecvRefresh(const void* msg, void*) {
    uint32_t msgId;
    memcpy(&msgId, msg, sizeof(msgId));
    if (CContext* context = Context(msgId))
        context->Refresh();
    return 1;
}

// The copy is not const because both texts are terminated in place before the context sees them.
int32_t RecvCreate(const void* msg, void*) {
    auto m = Read<MsgCreate>(msg);
    Terminate(m.nameText);
    Terminate(m.text2);
    if (CContext* context = Context(m.msgId))
        context->AddEvent(m.eventKey, m.nameText, m.text2, m.value1, m.createFlags, m.iconFileId);
    return 1;
}

int32_t RecvDependents(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->RecordDependents(m.eventKey);
    return 1;
}

int32_t RecvLeft(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->LeaveEvent(m.eventKey);
    return 1;
}

int32_t RecvFlag4Clear(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetFlag4(m.eventKey, false);
    return 1;
}

int32_t RecvCylinder(const void* msg, void*) {
    const auto m = Read<MsgCylinder>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetCylinder(m.eventKey, m.position, m.value0, m.value1);
    return 1;
}

int32_t RecvMove(const void* msg, void*) {
    const auto m = Read<MsgMove>(msg);
    if (CContext* context = Context(m.msgId))
        context->MoveLocation(m.eventKey, m.position);
    return 1;
}

// The message brings two floats and a count but no points; those come through RecvPoints, four
// pairs at a time and without a key.
int32_t RecvPolygon(const void* msg, void*) {
    const auto m = Read<MsgPolygon>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetPolygon(m.eventKey, m.values, m.pointCount);
    return 1;
}

int32_t RecvPoints(const void* msg, void*) {
    const auto m = Read<MsgPoints>(msg);
    if (CContext* context = Context(m.msgId))
        context->AddPendingPoints(m.points);
    return 1;
}

int32_t RecvSphere(const void* msg, void*) {
    const auto m = Read<MsgSphere>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetSphere(m.eventKey, m.position, m.value);
    return 1;
}

int32_t RecvObjective(const void* msg, void*) {
    const auto m = Read<MsgKeyValue>(msg);
    if (CContext* context = Context(m.msgId))
        context->AddObjective(m.eventKey, m.value);
    return 1;
}

int32_t RecvText3(const void* msg, void*) {
    auto m = Read<MsgText3>(msg);
    Terminate(m.text3);
    if (CContext* context = Context(m.msgId))
        context->SetText3(m.eventKey, m.text3);
    return 1;
}

int32_t RecvNotice2(const void* msg, void*) {
    const auto m = Read<MsgKey>(msg);
    if (CContext* context = Context(m.msgId))
        context->Notice2(m.eventKey);
    return 1;
}

int32_t RecvDungeonText(const void* msg, void*) {
    auto m = Read<MsgDungeonText>(msg);
    Terminate(m.text);
    if (CContext* context = Context(m.msgId))
        context->SetDungeonText(m.text);
    return 1;
}

int32_t RecvSetState(const void* msg, void*) {
    const auto m = Read<MsgKeyValue>(msg);
    // The value fills a 4-byte slot, but only its low byte is passed on: 0x102 arrives as 2.
    if (CContext* context = Context(m.msgId))
        context->SetEventState(m.eventKey, m.value & 0xFF);
    return 1;
}

// The first word of a list is the message id, and each later word stands for one field of the
// structure its handler reads. Compare MSG_RECV_11 with MsgCylinder: 0x404 is the key, 0x3 the
// three position floats, and each 0x1 a single float.
constexpr uint32_t MSG_RECV_00[] = {0x117, 0x404, 0x404};
constexpr uint32_t MSG_RECV_01[] = {0x118, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_02[] = {0x119, 0x404};
constexpr uint32_t MSG_RECV_03[] = {0x11A, 0x404, 0x404};
constexpr uint32_t MSG_RECV_04[] = {0x11B, 0x404};
constexpr uint32_t MSG_RECV_05[] = {0x11C, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x11D};
constexpr uint32_t MSG_RECV_07[] = {0x11E, 0x404, 0x817, 0x817, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_08[] = {0x3A, 0x404};
constexpr uint32_t MSG_RECV_09[] = {0x11F, 0x404};
constexpr uint32_t MSG_RECV_10[] = {0x120, 0x404};
constexpr uint32_t MSG_RECV_11[] = {0x121, 0x404, 0x3, 0x1, 0x1};
constexpr uint32_t MSG_RECV_12[] = {0x122, 0x404, 0x3};
constexpr uint32_t MSG_RECV_13[] = {0x124, 0x404, 0x2, 0x404};
// The id 0x123 comes after 0x124 here, and 0x3A sits between 0x11E and 0x11F. The unit test
// compares the ids in exactly this order, so the lists are not to be sorted.
constexpr uint32_t MSG_RECV_14[] = {0x123, 0x2, 0x2, 0x2, 0x2};
constexpr uint32_t MSG_RECV_15[] = {0x125, 0x404, 0x3, 0x1};
constexpr uint32_t MSG_RECV_16[] = {0x126, 0x404, 0x404};
constexpr uint32_t MSG_RECV_17[] = {0x266, 0x404, 0x817};
constexpr uint32_t MSG_RECV_18[] = {0x127, 0x404};
constexpr uint32_t MSG_RECV_19[] = {0x128, 0x817};
constexpr uint32_t MSG_RECV_20[] = {0x129, 0x404, 0x104};

// Each entry pairs a list with its handler by hand; a swapped pair would still compile and read
// the bytes through the wrong structure. The test expects 21 entries and a fixed hash over the
// table.
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, RecvStart),      MsgCmdRecv(MSG_RECV_01, RecvAnnouncement),
    MsgCmdRecv(MSG_RECV_02, RecvNotice),     MsgCmdRecv(MSG_RECV_03, RecvStop),
    MsgCmdRecv(MSG_RECV_04, RecvEntered),    MsgCmdRecv(MSG_RECV_05, RecvFlag4Set),
    MsgCmdRecv(MSG_RECV_06, RecvRefresh),    MsgCmdRecv(MSG_RECV_07, RecvCreate),
    MsgCmdRecv(MSG_RECV_08, RecvDependents), MsgCmdRecv(MSG_RECV_09, RecvLeft),
    MsgCmdRecv(MSG_RECV_10, RecvFlag4Clear), MsgCmdRecv(MSG_RECV_11, RecvCylinder),
    MsgCmdRecv(MSG_RECV_12, RecvMove),       MsgCmdRecv(MSG_RECV_13, RecvPolygon),
    MsgCmdRecv(MSG_RECV_14, RecvPoints),     MsgCmdRecv(MSG_RECV_15, RecvSphere),
    MsgCmdRecv(MSG_RECV_16, RecvObjective),  MsgCmdRecv(MSG_RECV_17, RecvText3),
    MsgCmdRecv(MSG_RECV_18, RecvNotice2),    MsgCmdRecv(MSG_RECV_19, RecvDungeonText),
    MsgCmdRecv(MSG_RECV_20, RecvSetState),
};

// constinit demands constant initialization, so the tables are ready before any dynamic
// initializer runs.
constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_RECV);

}  // namespace

const MsgCmdRecvDef* EvtCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

// Calling this again is allowed; the unit test does so and expects each schema to be registered
// once.
void EvtCliRegisterMsgs() {
    s_tables.Register();
}
