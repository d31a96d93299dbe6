// The debug-information module's message tables and server receivers.

#include "Game/DebugInfo/DiCliContext.h"

#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace DebugInfoClient {

namespace {

// Adjacent literals are joined, so the empty u"" turns a plain name into a UTF-16 one.
#define DI_FIELD(type, name) {type, u"" name, 0, nullptr, 0, 0}
#define DI_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define DI_END {MP_END, u"", 0, nullptr, 0, 0}
// The three words that open each shape message, 12 bytes. The shape structs must begin with the
// same three in the same order.
#define DI_SHAPE DI_FIELD(MP_DWORD, "shapeId"), DI_FIELD(MP_DWORD, "color"), DI_FIELD(MP_DWORD, "duration")
// Floats travel as raw 32-bit words, and Decode copies the bits back into float members unchanged.
#define DI_FLOAT(name) DI_FIELD(MP_DWORD, name)

MsgFieldDef DWORD_ITEM[] = {DI_FIELD(MP_DWORD, ""), DI_END};
// The values go out behind a one-byte count, with at most METRIC_VALUES_MAX of them.
MsgFieldDef SEND_METRIC[] = {DI_ID(0x4f), DI_FIELD(MP_DWORD, "metricId"),
                             {MP_ARRAY_VAR_SMALL, u"values", METRIC_VALUES_MAX, DWORD_ITEM, 0, 0}, DI_END};
MsgFieldDef SEND_TEXT[] = {DI_ID(0x8d), {MP_STRING, u"text", 256, nullptr, 0, 0}, DI_END};
MsgFieldDef* const SEND[] = {SEND_METRIC, SEND_TEXT};

MsgFieldDef RECV_SECTOR[] = {DI_ID(0x10c), DI_SHAPE, DI_FLOAT("x"), DI_FLOAT("y"), DI_FLOAT("z"), DI_FLOAT("dx"),
                             DI_FLOAT("dy"), DI_FLOAT("height"), DI_FLOAT("radius"), DI_FLOAT("angle"), DI_END};
MsgFieldDef RECV_CYLINDER[] = {DI_ID(0x10d), DI_SHAPE, DI_FLOAT("x"), DI_FLOAT("y"), DI_FLOAT("bottom"),
                               DI_FLOAT("top"), DI_FLOAT("radius"), DI_END};
MsgFieldDef RECV_OUTLINE[] = {DI_ID(0x10e), DI_SHAPE, DI_FLOAT("bottom"), DI_FLOAT("top"),
                              DI_FIELD(MP_DWORD, "pointCount"), DI_END};
MsgFieldDef RECV_POINTS[] = {DI_ID(0x10f), DI_FLOAT("x0"), DI_FLOAT("y0"), DI_FLOAT("x1"), DI_FLOAT("y1"),
                             DI_FLOAT("x2"),        DI_FLOAT("y2"), DI_FLOAT("x3"), DI_FLOAT("y3"), DI_END};
MsgFieldDef RECV_SPHERE[] = {DI_ID(0x110), DI_SHAPE, DI_FLOAT("x"), DI_FLOAT("y"), DI_FLOAT("z"), DI_FLOAT("radius"),
                             DI_END};
MsgFieldDef RECV_DELETE[] = {DI_ID(0x111), DI_FIELD(MP_DWORD, "shapeId"), DI_END};

// The record after the message id.
template <typename M>
M Decode(const void* received) {
    M out;
    // Copied rather than cast, because the record starts two bytes in and may not be aligned for
    // its four-byte members. M must match the message table field for field.
    std::memcpy(&out, static_cast<const uint8_t*>(received) + sizeof(uint16_t), sizeof(out));
    return out;
}

int32_t RecvSector(uintptr_t, void* msg) {
    DebugInfoClientContext()->OnSectorShape(Decode<SectorShape>(msg));
    return 1;
}
int32_t RecvCylinder(uintptr_t, void* msg) {
    DebugInfoClientContext()->OnCylinderShape(Decode<CylinderShape>(msg));
    return 1;
}
int32_t RecvOutline(uintptr_t, void* msg) {
    DebugInfoClientContext()->OnOutlineShape(Decode<OutlineShape>(msg));
    return 1;
}
int32_t RecvPoints(uintptr_t, void* msg) {
    struct Points {
        float xy[8];
    };
    // The decoded record is a temporary that ends with this statement, so the receiver has to copy
    // the points it wants to keep.
    DebugInfoClientContext()->OnOutlinePoints(Decode<Points>(msg).xy);
    return 1;
}
int32_t RecvSphere(uintptr_t, void* msg) {
    DebugInfoClientContext()->OnSphereShape(Decode<SphereShape>(msg));
    return 1;
}
int32_t RecvDelete(uintptr_t, void* msg) {
    DebugInfoClientContext()->OnDeleteShape(Decode<uint32_t>(msg));
    return 1;
}

// Each table stands beside the receiver that decodes it; a wrong pair would read one message as
// another's struct.
const MsgRecvDef RECV[] = {{RECV_SECTOR, RecvSector}, {RECV_CYLINDER, RecvCylinder}, {RECV_OUTLINE, RecvOutline},
                           {RECV_POINTS, RecvPoints}, {RECV_SPHERE, RecvSphere},     {RECV_DELETE, RecvDelete}};

// Three opening words plus the message's own fields: a sector has 8 more, so 11 × 4 = 44 bytes.
// This catches padding or a missing field, but not two fields in the wrong order.
static_assert(sizeof(SectorShape) == 44 && sizeof(CylinderShape) == 32 && sizeof(OutlineShape) == 24 &&
              sizeof(SphereShape) == 28);

}  // namespace

void DebugInfoRegisterMsgs() {
    static std::once_flag s_registered;
    // Later calls do nothing, and a call made during the first one waits until the registration is
    // done.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

}  // namespace DebugInfoClient
