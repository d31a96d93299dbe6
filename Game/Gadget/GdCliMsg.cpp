/*
 * Turns game messages about gadgets into calls on the gadget objects. A table pairs the field
 * schema of each message with a handler, and registration hands that table to the message channel.
 * A handler copies the raw message into a packed struct, and where the message names an agent it
 * looks up that agent's gadget and calls a setter on it. Polygon points and prop-boss entries name
 * no agent: they collect in lists on the context until a polygon or substate message uses and
 * empties them, so the pieces have to arrive first.
 */
#include "Game/Gadget/GdCliInt.h"
#include "Services/Msg/MsgSchema.h"

#include <iterator>
#include <mutex>

namespace GadgetClient {

namespace {

// The pending lists stop growing here; further pieces are dropped.
constexpr uint32_t PENDING_POINTS_MAX = 1024;
// Both limits are tested before adding: with 1023 held one more fits, with 1024 the next is
// refused.
constexpr uint32_t PENDING_ENTRIES_MAX = 1024;
// Texts come with up to 128 characters and their terminator; the gadget
// keeps 127 of them.
constexpr uint32_t WIRE_TEXT_CHARS = GADGET_NAME_CHARS + 1;

#pragma pack(push, 1)
// Shared by the five messages whose body is an agent id and one byte; the handler decides whether
// that byte is passed on as a number or as a flag.
struct MsgAgentByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgCylinder {
    uint16_t msgId;
    uint32_t agentId;
    float radius;
    float heightRange[2];
};
struct MsgPoint {
    uint16_t msgId;
    float point[2];
};
// The unread byte has to stay: it matches the MP_BYTE in the schema and keeps heightRange at
// offset 7 (2 + 4 + 1).
struct MsgPolygon {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t unused;
    float heightRange[2];
};
struct MsgEffectEntry {
    uint16_t msgId;
    uint32_t first;
    uint32_t effectDataId;
    uint8_t value;
    uint32_t last;
};
// The two texts are held as pointers, not as inline characters, so the size of this struct follows
// the platform's pointer size.
struct MsgUpdate {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t attitude;
    float offset[3];
    uint8_t level;
    const wchar* name;
    const wchar* secondaryName;
};
struct MsgGuild {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t guildGuid[16];
};
struct MsgSkillChallenge {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t maskBit;
};
struct MsgTurretImage {
    uint16_t msgId;
    uint32_t agentId;
    const wchar* image;
};
#pragma pack(pop)

// Copies the message out instead of casting the pointer, so the buffer needs no particular
// alignment. T has to be trivially copyable and laid out like the message's schema.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// An absent context and one of another type both fail the cast, so either way the caller gets null
// after the log line.
CContext* Context(uint16_t msgId) {
    auto* context = dynamic_cast<CContext*>(GadgetClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Gadget: message 0x%x arrived without the module's context", msgId);
    return context;
}

// The gadget a message names; null (logged unless quiet) without one.
CGadget* FindGadget(CContext* context, uint16_t msgId, AgentId agentId, bool quiet = false) {
    // Context has already logged the cause; accepting null here lets handlers nest the two calls.
    if (!context)
        return nullptr;
    if (!agentId) {
        LogPrintf(LOG_ERROR, "Gadget: message 0x%x names agent 0; dropped (agentId)", msgId);
        return nullptr;
    }
    IGadget* gadget = context->GetGadget(agentId);
    // quiet silences only this case; agent 0 is logged above regardless.
    if (!gadget && !quiet)
        LogPrintf(LOG_ERROR, "Gadget: message 0x%x for agent %u, which has no gadget; dropped (gadget)", msgId,
                  agentId);
    // Relies on each gadget of the context being a CGadget; null passes through as null.
    return static_cast<CGadget*>(gadget);
}

// A null gadget passes through silently, since the lookup has dealt with it; only a gadget of
// another kind is logged here.
CGadgetCapturePointBase* CapturePoint(CGadget* gadget, uint16_t msgId) {
    auto* capturePoint = gadget ? dynamic_cast<CGadgetCapturePointBase*>(gadget) : nullptr;
    if (gadget && !capturePoint)
        LogPrintf(LOG_ERROR, "Gadget: region message 0x%x for agent %u, which is no capture point; dropped "
                             "(capturePoint)",
                  msgId, gadget->GetAgent()->GetAgentId());
    return capturePoint;
}

// Returns 1 whether the message was applied or dropped, as the other handlers do. This is the one
// handler that asks for a quiet lookup.
int32_t RecvAttitude(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentByte>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId, true))
        gadget->SetAttitude(m.value);
    return 1;
}

int32_t RecvCylinder(uintptr_t, void* msg) {
    const auto m = Read<MsgCylinder>(msg);
    if (auto* capturePoint = CapturePoint(FindGadget(Context(m.msgId), m.msgId, m.agentId), m.msgId))
        capturePoint->SetCylinder(m.radius, m.heightRange[0], m.heightRange[1]);
    return 1;
}

int32_t RecvPoint(uintptr_t, void* msg) {
    const auto m = Read<MsgPoint>(msg);
    CContext* context = Context(m.msgId);
    if (!context)
        return 1;
    // At the limit the new point is lost but those already held stay, so the polygon is then built
    // from the first 1024.
    if (context->PendingPoints().Count() >= PENDING_POINTS_MAX) {
        LogPrintf(LOG_ERROR, "Gadget: more than %u polygon points pending; point dropped", PENDING_POINTS_MAX);
        return 1;
    }
    context->PendingPoints().Add(Vec2{m.point[0], m.point[1]});
    return 1;
}

int32_t RecvPolygon(uintptr_t, void* msg) {
    const auto m = Read<MsgPolygon>(msg);
    CContext* context = Context(m.msgId);
    if (!context)
        return 1;
    // A reference, so that the assignment below empties the context's own list and not a copy.
    TFArray<Vec2>& points = context->PendingPoints();
    if (auto* capturePoint = CapturePoint(FindGadget(context, m.msgId, m.agentId), m.msgId))
        capturePoint->SetPolygon(points.Ptr(), points.Count(), m.heightRange[0], m.heightRange[1]);
    // Runs even when no capture point was found; otherwise the leftover points would be put in
    // front of the next polygon's. It has to come after SetPolygon, which is given a pointer into
    // this list.
    points = TFArray<Vec2>();
    return 1;
}

int32_t RecvClientFlag(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentByte>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        gadget->SetClientFlag(m.value != 0);
    return 1;
}

int32_t RecvEffectEntry(uintptr_t, void* msg) {
    const auto m = Read<MsgEffectEntry>(msg);
    CContext* context = Context(m.msgId);
    if (!context)
        return 1;
    if (context->PendingEntries().Count() >= PENDING_ENTRIES_MAX) {
        LogPrintf(LOG_ERROR, "Gadget: more than %u prop-boss entries pending; entry dropped", PENDING_ENTRIES_MAX);
        return 1;
    }
    context->PendingEntries().Add(PropBossEffectEntry{m.first, m.effectDataId, m.value, m.last});
    return 1;
}

int32_t RecvSubstate(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentByte>(msg);
    CContext* context = Context(m.msgId);
    if (!context)
        return 1;
    TFArray<PropBossEffectEntry>& entries = context->PendingEntries();
    // A gadget that is no prop boss is skipped without a log line.
    if (CGadget* gadget = FindGadget(context, m.msgId, m.agentId))
        if (auto* boss = dynamic_cast<CGadgetPropBossBase*>(gadget))
            boss->AddSubstate(m.value, entries.Ptr(), entries.Count());
    // Emptied in that case too, so entries meant for a skipped substate don't end up in the next
    // one.
    entries = TFArray<PropBossEffectEntry>();
    return 1;
}

int32_t RecvUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgUpdate>(msg);
    // In the packed struct these floats start at offset 7; the copy gives SetUpdate a pointer to
    // properly aligned ones.
    const float offset[3] = {m.offset[0], m.offset[1], m.offset[2]};
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        gadget->SetUpdate(m.attitude, offset, m.level, m.name, m.secondaryName);
    return 1;
}

int32_t RecvNodeFlag0(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentByte>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        if (auto* node = dynamic_cast<CGadgetResourceNodeBase*>(gadget))
            node->SetNodeFlag0(m.value != 0);
    return 1;
}

int32_t RecvNodeFlag1(uintptr_t, void* msg) {
    const auto m = Read<MsgAgentByte>(msg);
    // Asks the gadget itself for its node interface, where flag 0 casts to
    // CGadgetResourceNodeBase; on null the message is ignored.
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        if (IGadgetResourceNode* node = gadget->AsResourceNode())
            node->SetNodeFlag1(m.value != 0);
    return 1;
}

int32_t RecvGuild(uintptr_t, void* msg) {
    const auto m = Read<MsgGuild>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        gadget->SetGuildGuid(m.guildGuid);
    return 1;
}

int32_t RecvSkillChallenge(uintptr_t, void* msg) {
    const auto m = Read<MsgSkillChallenge>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        gadget->SetSkillChallengeMaskBit(m.maskBit);
    return 1;
}

int32_t RecvTurretImage(uintptr_t, void* msg) {
    const auto m = Read<MsgTurretImage>(msg);
    if (CGadget* gadget = FindGadget(Context(m.msgId), m.msgId, m.agentId))
        if (auto* turret = dynamic_cast<CGadgetTurretBase*>(gadget))
            turret->SetImage(m.image);
    return 1;
}

// Just type and param vary between the fields here: param is the message id for MP_MSGID, the text
// capacity for MP_STRING and 0 otherwise.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}
constexpr MsgFieldDef ID(uint16_t msgId) {
    return F(MP_MSGID, msgId);
}

// Each schema lists its fields in the order and sizes of the struct its handler reads and closes
// with MP_END, so the two must change together. In RECV_CYLINDER, MP_DWORD is agentId, MP_DATA4 is
// radius and MP_DATA8 holds both floats of heightRange.
MsgFieldDef RECV_ATTITUDE[] = {ID(GADGET_MSG_ATTITUDE), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_CYLINDER[] = {ID(GADGET_MSG_CYLINDER), F(MP_DWORD), F(MP_DATA4), F(MP_DATA8), F(MP_END)};
MsgFieldDef RECV_POINT[] = {ID(GADGET_MSG_POLYGON_POINT), F(MP_DATA8), F(MP_END)};
MsgFieldDef RECV_POLYGON[] = {ID(GADGET_MSG_POLYGON), F(MP_DWORD), F(MP_BYTE), F(MP_DATA8), F(MP_END)};
MsgFieldDef RECV_CLIENT_FLAG[] = {ID(GADGET_MSG_CLIENT_FLAG), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_EFFECT_ENTRY[] = {ID(GADGET_MSG_PROP_BOSS_EFFECT), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE),
                                   F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_SUBSTATE[] = {ID(GADGET_MSG_PROP_BOSS_SUBSTATE), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_UPDATE[] = {ID(GADGET_MSG_UPDATE),
                             F(MP_DWORD),
                             F(MP_BYTE),
                             F(MP_DATA12),
                             F(MP_BYTE),
                             F(MP_STRING, WIRE_TEXT_CHARS),
                             F(MP_STRING, WIRE_TEXT_CHARS),
                             F(MP_END)};
MsgFieldDef RECV_NODE_FLAG0[] = {ID(GADGET_MSG_NODE_FLAG0), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_NODE_FLAG1[] = {ID(GADGET_MSG_NODE_FLAG1), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_GUILD[] = {ID(GADGET_MSG_GUILD), F(MP_DWORD), F(MP_DATA16), F(MP_END)};
MsgFieldDef RECV_SKILL_CHALLENGE[] = {ID(GADGET_MSG_SKILL_CHALLENGE), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_TURRET_IMAGE[] = {ID(GADGET_MSG_TURRET_IMAGE), F(MP_DWORD), F(MP_STRING, WIRE_TEXT_CHARS),
                                   F(MP_END)};

// A handler must stand beside the schema whose struct it reads; all handlers share one signature,
// so the compiler would accept a wrong pair.
const MsgRecvDef RECV[] = {
    {RECV_ATTITUDE, RecvAttitude},
    {RECV_CYLINDER, RecvCylinder},
    {RECV_POINT, RecvPoint},
    {RECV_POLYGON, RecvPolygon},
    {RECV_CLIENT_FLAG, RecvClientFlag},
    {RECV_EFFECT_ENTRY, RecvEffectEntry},
    {RECV_SUBSTATE, RecvSubstate},
    {RECV_UPDATE, RecvUpdate},
    {RECV_NODE_FLAG0, RecvNodeFlag0},
    {RECV_NODE_FLAG1, RecvNodeFlag1},
    {RECV_GUILD, RecvGuild},
    {RECV_SKILL_CHALLENGE, RecvSkillChallenge},
    {RECV_TURRET_IMAGE, RecvTurretImage},
};

}  // namespace

}  // namespace GadgetClient

void GadgetClientRegisterMsgs() {
    // Repeated or concurrent calls register the table once. RECV has static storage, so the
    // pointer handed over stays valid after the call.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(GadgetClient::RECV)),
                           GadgetClient::RECV);
    });
}
