// The quality-assurance module's message tables and server receivers.

#include "Game/Qa/QaCliContext.h"

#include "Core/Common/PropContext.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace QualityAssuranceClient {

namespace {

constexpr uint32_t ANSWER_TEXT_CHARS = 129;
constexpr uint32_t ATTRIBUTES = 7;
constexpr uint32_t SKILLS_MAX = 17;
constexpr uint32_t BUFFS_MAX = 64;

// The empty u"" joins with the plain literal after it, so QA_FIELD(MP_BYTE, "part") yields the
// 16-bit string u"part".
#define QA_FIELD(type, name) {type, u"" name, 0, nullptr, 0, 0}
#define QA_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define QA_END {MP_END, u"", 0, nullptr, 0, 0}
#define QA_TEXT(name) {MP_STRING, u"" name, ANSWER_TEXT_CHARS, nullptr, 0, 0}

// Element layouts for the array fields below. An element has no name of its own, only a type.
MsgFieldDef DWORD_ITEM[] = {QA_FIELD(MP_DWORD, ""), QA_END};
MsgFieldDef BYTE_ITEM[] = {QA_FIELD(MP_BYTE, ""), QA_END};

MsgFieldDef SEND_DETAILS[] = {QA_ID(0x83), QA_FIELD(MP_DWORD, "requestId"), QA_FIELD(MP_DWORD, "agentId"), QA_END};
MsgFieldDef SEND_DYNAMIC[] = {QA_ID(0x84), QA_FIELD(MP_DWORD, "requestId"), QA_FIELD(MP_DWORD, "agentId"), QA_END};
MsgFieldDef SEND_BUG_TEXT[] = {QA_ID(0x85), QA_FIELD(MP_BYTE, "part"), {MP_STRING, u"text", 384, nullptr, 0, 0},
                               QA_FIELD(MP_BYTE, "last"), QA_END};
MsgFieldDef* const SEND[] = {SEND_DETAILS, SEND_DYNAMIC, SEND_BUG_TEXT};

// The field order must match RecordDetails: the id, two dwords, then five strings that fill
// texts[0] to texts[4] in this order.
MsgFieldDef RECV_DETAILS[] = {QA_ID(0x1d8),         QA_FIELD(MP_DWORD, "requestId"), QA_FIELD(MP_DWORD, "agentId"),
                              QA_TEXT("appearance"), QA_TEXT("spawn"),                QA_TEXT("behaviorPackage"),
                              QA_TEXT("script"),     QA_TEXT("species"),              QA_END};
// The field order must match RecordDynamic. Position and health are declared as plain dwords but
// hold float bits; RecordDynamic reads the same four bytes as float.
MsgFieldDef RECV_DYNAMIC[] = {QA_ID(0x1d9),
                              QA_FIELD(MP_DWORD, "requestId"),
                              QA_FIELD(MP_DWORD, "agentId"),
                              QA_FIELD(MP_DWORD, "level"),
                              QA_TEXT("handler"),
                              QA_FIELD(MP_DWORD, "x"),
                              QA_FIELD(MP_DWORD, "y"),
                              QA_FIELD(MP_DWORD, "z"),
                              QA_FIELD(MP_DWORD, "health"),
                              QA_FIELD(MP_DWORD, "maxHealth"),
                              QA_TEXT("team"),
                              {MP_ARRAY_FIXED, u"attributes", ATTRIBUTES, DWORD_ITEM, 0, 0},
                              {MP_ARRAY_VAR_SMALL, u"skills", SKILLS_MAX, DWORD_ITEM, 0, 0},
                              {MP_ARRAY_VAR_SMALL, u"skillStatuses", SKILLS_MAX, BYTE_ITEM, 0, 0},
                              {MP_ARRAY_VAR_SMALL, u"buffs", BUFFS_MAX, DWORD_ITEM, 0, 0},
                              QA_END};

#pragma pack(push, 1)
// Overlays the decoded message, so it must stay packed. With normal alignment requestId would move
// from offset 2 to offset 4 and every later field would be read from the wrong place.
struct RecordDetails {
    uint16_t msgId;
    uint32_t requestId;
    uint32_t agentId;
    const wchar* texts[5];
};
// Strings and arrays appear as pointers. A variable array puts a count byte before its pointer,
// while the fixed attributes array has a pointer alone.
struct RecordDynamic {
    uint16_t msgId;
    uint32_t requestId;
    uint32_t agentId;
    uint32_t level;
    const wchar* handlerName;
    float position[3];
    float health;
    float maxHealth;
    const wchar* teamName;
    const uint32_t* attributes;
    uint8_t skillCount;
    const uint32_t* skills;
    uint8_t statusCount;
    const uint8_t* statuses;
    uint8_t buffCount;
    const uint32_t* buffs;
};
#pragma pack(pop)

// The slot is a void pointer that stands for an IContext, so the cast goes through IContext before
// going down to CContext. Returns null when the thread has no module table or the slot is empty.
CContext* SlotContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT]))
                : nullptr;
}

// Turns a missing string into an empty one, so the answer's texts are never null.
const wchar* Text(const wchar* text) {
    return text ? text : u"";
}

// Copies the record out first, since its packed fields need not be aligned. Returns 1 even when no
// context takes the answer, which is then dropped.
int32_t RecvDetails(uintptr_t, void* received) {
    RecordDetails msg;
    std::memcpy(&msg, received, sizeof(msg));
    CharacterDetails answer{msg.requestId, msg.agentId, {}};
    for (uint32_t i = 0; i < 5; ++i)
        answer.texts[i] = Text(msg.texts[i]);
    if (CContext* context = SlotContext())
        context->OnCharacterDetails(answer);
    return 1;
}

int32_t RecvDynamic(uintptr_t, void* received) {
    RecordDynamic msg;
    std::memcpy(&msg, received, sizeof(msg));
    // Zeroed at the start, so the attributes read as 0 when the message brings none.
    CharacterDynamic answer{};
    answer.requestId = msg.requestId;
    answer.agentId = msg.agentId;
    answer.level = msg.level;
    answer.handlerName = Text(msg.handlerName);
    std::memcpy(answer.position, msg.position, sizeof(answer.position));
    answer.health = msg.health;
    answer.maxHealth = msg.maxHealth;
    answer.teamName = Text(msg.teamName);
    // The length comes from the answer's own array, which must not grow past the 7 dwords (28
    // bytes) that the table declares.
    if (msg.attributes)
        std::memcpy(answer.attributes, msg.attributes, sizeof(answer.attributes));
    // A count is kept only when its array is there: a count of 2 with a null pointer becomes 0.
    // Skills and statuses have separate counts, so bound each array by its own.
    answer.skillCount = msg.skills ? msg.skillCount : 0;
    answer.skills = msg.skills;
    answer.statusCount = msg.statuses ? msg.statusCount : 0;
    answer.statuses = msg.statuses;
    answer.buffCount = msg.buffs ? msg.buffCount : 0;
    answer.buffs = msg.buffs;
    if (CContext* context = SlotContext())
        context->OnCharacterDynamic(answer);
    return 1;
}

// Pairs each layout with the receiver that reads it; a swapped pair would read one record as the
// other.
const MsgRecvDef RECV[] = {{RECV_DETAILS, RecvDetails}, {RECV_DYNAMIC, RecvDynamic}};

}  // namespace

// The once flag makes repeated or concurrent calls register the tables a single time. The tables
// are static, so the pointers handed over stay valid.
void QaRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

}  // namespace QualityAssuranceClient
