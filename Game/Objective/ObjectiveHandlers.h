#pragma once
// The shared steps of the objective message handlers: the context, the
// registration of a new objective and the lookup of an update's objective.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>

namespace ObjectiveClient {

// Schema records of the objective messages.
namespace Field {
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}
constexpr MsgFieldDef ID(uint32_t id) {
    return F(MP_MSGID, id);
}
constexpr MsgFieldDef DW = F(MP_DWORD);
constexpr MsgFieldDef BY = F(MP_BYTE);
constexpr MsgFieldDef TEXT = F(MP_STRING, OBJECTIVE_TEXT_WIRE_WORDS);
constexpr MsgFieldDef END = F(MP_END);
}  // namespace Field

// Message layouts several kinds share.
#pragma pack(push, 1)
struct MsgTextsFlags {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    const wchar* subText;
    uint32_t flags;
};
struct MsgIdWord {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t value;
};
struct MsgIdPair {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t a;
    uint32_t b;
};
#pragma pack(pop)

// A new kind object from the module's memory.
template <typename T, typename... A>
T* New(A... args) {
    return MEM_NEW(MEM_ARENA_DEFAULT, OBJECTIVE_MEM_CATEGORY, T)(args...);
}

template <typename M>
M Read(const void* msg) {
    M message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// The slot's context, or null with a log line.
CContext* HandlerContext();
// Registers a new objective (null: nothing made); a live id drops it.
void HandlerCreate(IObjective* objective);
// The registered objective of an update, or null with the failed check logged.
IObjective* HandlerFind(uint32_t uniqueId, bool checkZero);

template <typename K>
K* HandlerFindKind(uint32_t uniqueId, K* (IObjective::*data)(), const char* check, bool checkZero = true) {
    IObjective* objective = HandlerFind(uniqueId, checkZero);
    if (!objective)
        return nullptr;
    K* kind = (objective->*data)();
    if (!kind)
        LogPrintf(LOG_ERROR, "Objective: update of objective %u of type %u dropped (%s)", uniqueId,
                  objective->GetType(), check);
    return kind;
}

}  // namespace ObjectiveClient
