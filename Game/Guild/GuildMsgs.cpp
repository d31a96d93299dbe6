/*
 * Describes the guild messages of the game protocol as field schemas and turns the received ones
 * into calls on the guild context. At start-up both tables go to the message channel, with each
 * receive schema paired to its handler. A handler that needs the payload copies it out of the
 * buffer, then finds the current context and through it the bank session or the guild concerned. A
 * message without a target, or one that names unknown content, is dropped, and the handler still
 * returns 1. The schema, the packed struct and the handler of a message must agree field for
 * field.
 */
#include "Game/Guild/GuildMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildInternal.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace GuildClient {

namespace {

// The ref parameter points to a non-const definition, so the element schemas passed to it below
// cannot be const.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}
// String limits count the terminator.
constexpr MsgFieldDef S(uint32_t chars) {
    // A limit of 75 characters gives a param of 76.
    return F(MP_STRING, chars + 1);
}
constexpr MsgFieldDef ID(uint32_t id) {
    return F(MP_MSGID, id);
}
constexpr MsgFieldDef END = F(MP_END);

// Element schemas for the array fields below. Each ends in END like a whole message, because the
// array field states only how many elements there are, in param, and leaves their layout to ref.
MsgFieldDef s_roleName[] = {S(GUILD_ROLE_NAME_MAX_CHARS), END};
MsgFieldDef s_word[] = {F(MP_WORD), END};

// Sent.
MsgFieldDef SEND_DEPOSIT_COINS[] = {ID(0xad), F(MP_BYTE), F(MP_QWORD), F(MP_BYTE), END};
MsgFieldDef SEND_DEPOSIT_ITEM[] = {ID(0xae), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), END};
MsgFieldDef SEND_BANK_END[] = {ID(0xb5), END};
MsgFieldDef SEND_BAG_NOTE[] = {ID(0x4a), F(MP_BYTE), S(BANK_BAG_NOTE_MAX_LENGTH), END};
MsgFieldDef SEND_SWAP_ITEMS[] = {ID(0xaf), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), END};
MsgFieldDef SEND_WITHDRAW_COINS[] = {ID(0xb0), F(MP_BYTE), F(MP_QWORD), F(MP_BYTE), END};
MsgFieldDef SEND_WITHDRAW_ITEM[] = {ID(0xb1), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), F(MP_BYTE), END};
MsgFieldDef SEND_ACTIVATE_TECH_ITEM[] = {ID(0xa8), F(MP_DWORD), F(MP_WORD), END};
MsgFieldDef SEND_BOOST[] = {ID(0xb4), F(MP_DWORD), F(MP_BYTE), END};
// Unlike requests such as SEND_SET_MOTD, this one carries no leading request id.
MsgFieldDef SEND_SET_EMBLEM[] = {ID(0xb3), F(MP_WORD), F(MP_WORD), F(MP_ARRAY_FIXED, 3, s_word), F(MP_BYTE), END};
MsgFieldDef SEND_CREATE[] = {ID(0x81),
                             F(MP_DWORD),
                             S(GUILD_NAME_MAX_CHARS),
                             S(GUILD_TAG_MAX_CHARS),
                             F(MP_ARRAY_FIXED, ROLE_DEFAULTS, s_roleName),
                             END};
// Each word packs one entry of the new order, the queued upgrade's id in the low byte and its
// index in the high byte: {3, 0} becomes 0x0003 and {1, 1} becomes 0x0101. The variable array
// writes its element count as one byte before the words.
MsgFieldDef SEND_REORDER[] = {ID(0xb6), F(MP_DWORD), F(MP_ARRAY_VAR_SMALL, GUILD_UPGRADES_MAX_QUEUED_ITEMS, s_word),
                              END};
MsgFieldDef SEND_QUEUE_UPGRADE[] = {ID(0xa6), F(MP_DWORD), F(MP_WORD), END};
MsgFieldDef SEND_ROLE_UPDATE[] = {ID(0xab), F(MP_DWORD), F(MP_BYTE), S(GUILD_ROLE_NAME_MAX_CHARS),
                                  S(GUILD_ROLE_NAME_MAX_CHARS), END};
MsgFieldDef SEND_ROLE_PERMISSION[] = {ID(0xac), F(MP_DWORD), F(MP_BYTE), F(MP_DWORD), S(GUILD_ROLE_NAME_MAX_CHARS),
                                      END};
MsgFieldDef SEND_SET_MOTD[] = {ID(0x97), F(MP_DWORD), S(GUILD_MOTD_MAX_CHARS), END};

// Registration takes its count from this array, so a schema that is not listed here is never
// registered.
MsgFieldDef* const SEND[] = {SEND_DEPOSIT_COINS, SEND_DEPOSIT_ITEM,       SEND_BANK_END,  SEND_BAG_NOTE,
                             SEND_SWAP_ITEMS,    SEND_WITHDRAW_COINS,     SEND_WITHDRAW_ITEM, SEND_ACTIVATE_TECH_ITEM,
                             SEND_BOOST,         SEND_SET_EMBLEM,         SEND_CREATE,    SEND_REORDER,
                             SEND_QUEUE_UPGRADE, SEND_ROLE_UPDATE,        SEND_ROLE_PERMISSION, SEND_SET_MOTD};

// Received.
MsgFieldDef RECV_BANK_EVENT[] = {ID(GAME2CLI_GUILD_BANK_SESSION_ADD_EVENT),
                                 F(MP_DWORD),
                                 F(MP_BYTE),
                                 F(MP_BYTES16),
                                 F(MP_BYTE),
                                 F(MP_DWORD),
                                 F(MP_BYTE),
                                 F(MP_BYTE),
                                 F(MP_DWORD),
                                 END};
MsgFieldDef RECV_BANK_BEGIN[] = {ID(0x239), END};
MsgFieldDef RECV_BANK_BAG[] = {ID(0x23a), F(MP_BYTE), F(MP_DWORD), END};
MsgFieldDef RECV_BANK_COINS[] = {ID(0x23b), F(MP_BYTE), F(MP_QWORD), END};
MsgFieldDef RECV_BANK_ITEM[] = {ID(0x23c), F(MP_BYTE), F(MP_BYTE), F(MP_DWORD), F(MP_WORD), END};
MsgFieldDef RECV_BANK_NOTE[] = {ID(0x25e), F(MP_BYTE), S(BANK_BAG_NOTE_MAX_LENGTH), END};
MsgFieldDef RECV_BANK_FINALIZE[] = {ID(0x23d), END};
MsgFieldDef RECV_BANK_END[] = {ID(0x23e), END};
MsgFieldDef RECV_RESULT[] = {ID(0x24b), F(MP_DWORD), F(MP_QWORD), END};
MsgFieldDef RECV_EMBLEM[] = {ID(0x24f), F(MP_BYTES16), F(MP_WORD), F(MP_WORD), F(MP_ARRAY_FIXED, 3, s_word),
                             F(MP_BYTE), END};
MsgFieldDef RECV_QUEUE_BEGIN[] = {ID(0x242), F(MP_BYTES16), END};
MsgFieldDef RECV_QUEUE_END[] = {ID(0x240), F(MP_BYTES16), END};
MsgFieldDef RECV_TAG[] = {ID(0x24c), F(MP_BYTES16), S(GUILD_TAG_MAX_CHARS), END};
MsgFieldDef RECV_ACTIVE_UPGRADE[] = {ID(0x25c), F(MP_BYTES16), F(MP_WORD), F(MP_DWORD), END};
MsgFieldDef RECV_INFLUENCE_VALUE[] = {ID(0x255), F(MP_BYTES16), F(MP_BYTE), END};
MsgFieldDef RECV_QUEUE_ITEM[] = {ID(0x241), F(MP_BYTES16), F(MP_BYTE), F(MP_BYTE), F(MP_WORD), F(MP_DWORD), END};

#pragma pack(push, 1)
// These structs mirror the receive schemas without the message id, in the same order and widths,
// and rely on one-byte packing. In MsgBankBag, for instance, upgradeDataId has to sit at offset 1,
// where default alignment would move it to 4. Strings and arrays are held as pointers, not inline.
struct MsgBankEvent {
    uint32_t age;
    uint8_t eventType;
    Guid userId;
    uint8_t value1;
    uint32_t itemDataId;
    uint8_t itemQuantity;
    uint8_t value2;
    uint32_t value32;
};
struct MsgBankBag {
    uint8_t bagSlot;
    uint32_t upgradeDataId;
};
struct MsgBankCoins {
    uint8_t bagSlot;
    uint64_t coins;
};
struct MsgBankItem {
    uint8_t bagSlot;
    uint8_t itemSlot;
    uint32_t itemDataId;
    uint16_t itemQuantity;
};
struct MsgBankNote {
    uint8_t bagSlot;
    const wchar* note;
};
struct MsgResult {
    uint32_t requestId;
    // The schema's QWORD is kept as eight raw bytes, because the context takes the result as a
    // byte pointer.
    uint8_t result[8];
};
struct MsgEmblem {
    Guid groupId;
    uint16_t background;
    uint16_t foreground;
    // Points to the three words outside the struct, so copying the struct does not copy them.
    const uint16_t* colors;
    uint8_t flags;
};
struct MsgGroup {
    Guid groupId;
};
struct MsgTag {
    Guid groupId;
    const wchar* tag;
};
struct MsgActiveUpgrade {
    Guid groupId;
    uint16_t upgradeDataId;
    uint32_t seconds;
};
struct MsgInfluenceValue {
    Guid groupId;
    uint8_t value;
};
struct MsgQueueItem {
    Guid groupId;
    uint8_t uniqueId;
    uint8_t queueIndex;
    uint16_t upgradeDataId;
    uint32_t seconds;
};
#pragma pack(pop)

// The fields after the message id.
template <typename M>
M Fields(const void* received) {
    // The fields start two bytes into the buffer and may be misaligned, hence a copy and not a
    // cast. The buffer must hold at least the id plus sizeof(M) bytes, and M has to be the struct
    // that matches the message's schema.
    M msg;
    memcpy(&msg, static_cast<const uint8_t*>(received) + sizeof(uint16_t), sizeof(msg));
    return msg;
}

// The group id that leads a group message.
Guid GroupId(const void* received) {
    // Works only where MP_BYTES16 is the first field after the id. The bank event does not
    // qualify: its Guid is a user's and comes five bytes later.
    Guid id;
    memcpy(&id, static_cast<const uint8_t*>(received) + sizeof(uint16_t), sizeof(id));
    return id;
}

// Returns null after logging, so callers only need to skip their work. The text in what names the
// message in the log.
CContext* Context(const char* what) {
    CContext* context = GuildContextFromSlot();
    if (!context)
        LogPrintf(LOG_ERROR, "Guild: message %s without a guild context; dropped", what);
    return context;
}

// Accepts the result of Context directly. A null context has already been logged there, so only a
// missing session is logged here and a dropped message leaves one line, not two.
CBankSession* Session(CContext* context, const char* what) {
    CBankSession* session = context ? context->ActiveBankSession() : nullptr;
    if (context && !session)
        LogPrintf(LOG_ERROR, "Guild: bank message %s without a bank session; dropped", what);
    return session;
}

int32_t RecvBankEvent(uintptr_t, void* received) {
    const MsgBankEvent msg = Fields<MsgBankEvent>(received);
    CBankSession* session = Session(Context("bank event"), "event");
    if (!session)
        return 1;
    // The type is checked before the event is built, so an event of an unknown type never reaches
    // the session.
    if (msg.eventType >= GUILD_INFLUENCE_ACTIVITY_TYPES) {
        LogPrintf(LOG_ERROR, "Guild: bank event of unknown type %u; dropped", msg.eventType);
        return 1;
    }
    auto event = std::make_unique<CBankEvent>();
    // The message carries an age in seconds, not a time: an event of age 10 that arrives at second
    // 5000 is stored as 4990.
    event->time = TimeGetSeconds() - msg.age;
    event->type = msg.eventType;
    // The user id follows the two id bytes, four bytes of age and one of type, which makes the 5.
    // This offset has to move with any change to the fields before userId.
    memcpy(&event->userId, static_cast<const uint8_t*>(received) + sizeof(uint16_t) + 5, sizeof(Guid));
    event->value1 = msg.value1;
    event->itemDataId = msg.itemDataId;
    event->itemQuantity = msg.itemQuantity;
    event->value2 = msg.value2;
    event->value32 = msg.value32;
    // Ownership passes to the session; event is empty afterwards.
    session->AddEvent(std::move(event));
    return 1;
}

int32_t RecvBankBegin(uintptr_t, void*) {
    if (CContext* context = Context("bank begin"))
        context->BankSessionBegin();
    return 1;
}

int32_t RecvBankBag(uintptr_t, void* received) {
    const MsgBankBag msg = Fields<MsgBankBag>(received);
    CBankSession* session = Session(Context("bank bag"), "bag");
    if (!session)
        return 1;
    // A bag with upgrade 0 is skipped without a log line; only a nonzero id that cannot be found
    // counts as an error.
    if (!msg.upgradeDataId)
        return 1;
    const Content::CGuildUpgradeDef* def = GuildFindUpgradeDef(msg.upgradeDataId);
    if (!def)
        LogPrintf(LOG_ERROR, "Guild: bank bag of unknown upgrade %u; dropped", msg.upgradeDataId);
    else
        session->AddBag(msg.bagSlot, def);
    return 1;
}

int32_t RecvBankCoins(uintptr_t, void* received) {
    const MsgBankCoins msg = Fields<MsgBankCoins>(received);
    if (CBankSession* session = Session(Context("bank coins"), "coins"))
        session->SetBagCoins(msg.bagSlot, msg.coins);
    return 1;
}

int32_t RecvBankItem(uintptr_t, void* received) {
    const MsgBankItem msg = Fields<MsgBankItem>(received);
    CBankSession* session = Session(Context("bank item"), "item");
    if (!session)
        return 1;
    // Item id and count must both be set or both be zero. Id 70 with count 3 fills the slot, and 0
    // with 0 passes a null definition on, which clears it. Id 70 with count 0, or id 0 with count
    // 3, is logged and dropped.
    const Content::CItemDef* def = nullptr;
    if (msg.itemDataId) {
        Content::IContext* content = ContentContext();
        def = content ? Content::ContentDefCast<Content::CItemDef>(content->GetItemDef(msg.itemDataId)) : nullptr;
        if (!def || !msg.itemQuantity) {
            LogPrintf(LOG_ERROR, "Guild: bank item %u unknown or without a count; dropped", msg.itemDataId);
            return 1;
        }
    } else if (msg.itemQuantity) {
        LogPrintf(LOG_ERROR, "Guild: bank item without a definition but with a count; dropped");
        return 1;
    }
    session->SetBagItem(msg.bagSlot, msg.itemSlot, def, msg.itemQuantity);
    return 1;
}

int32_t RecvBankNote(uintptr_t, void* received) {
    const MsgBankNote msg = Fields<MsgBankNote>(received);
    if (CBankSession* session = Session(Context("bank note"), "note"))
        session->SetBagNoteText(msg.bagSlot, msg.note);
    return 1;
}

int32_t RecvBankFinalize(uintptr_t, void*) {
    if (CBankSession* session = Session(Context("bank finalise"), "finalise"))
        session->Finalize();
    return 1;
}

int32_t RecvBankEnd(uintptr_t, void*) {
    if (CContext* context = Context("bank end"))
        context->BankSessionEnd();
    return 1;
}

int32_t RecvResult(uintptr_t, void* received) {
    const MsgResult msg = Fields<MsgResult>(received);
    if (CContext* context = Context("request result"))
        context->NotifyRequestResult(msg.requestId, msg.result);
    return 1;
}

int32_t RecvEmblem(uintptr_t, void* received) {
    const MsgEmblem msg = Fields<MsgEmblem>(received);
    CContext* context = Context("emblem");
    // The guild is created on demand, and before the colours are checked, so an emblem message
    // without colours still leaves the guild in the context.
    CGuild* guild = context ? context->GuildGetOrCreate(GroupId(received)) : nullptr;
    if (!guild || !msg.colors)
        return 1;
    uint16_t words[3];
    memcpy(words, msg.colors, sizeof(words));
    // The colours arrive as 16-bit words, while ApplyEmblem takes 32-bit values, so each one is
    // widened.
    const uint32_t colors[3] = {words[0], words[1], words[2]};
    guild->ApplyEmblem(msg.background, msg.foreground, colors, msg.flags);
    return 1;
}

// Starts a pass that lists the whole upgrade queue: begin, then one message per item, then end.
// Only this step creates a missing guild; the item and end handlers merely look it up, so they
// depend on the begin having come first.
int32_t RecvQueueBegin(uintptr_t, void* received) {
    CContext* context = Context("upgrade queue begin");
    if (CGuild* guild = context ? context->GuildGetOrCreate(GroupId(received)) : nullptr)
        guild->Influence()->QueueBegin();
    return 1;
}

int32_t RecvQueueEnd(uintptr_t, void* received) {
    CContext* context = Context("upgrade queue end");
    CGuild* guild = context ? context->Find(GroupId(received)) : nullptr;
    if (guild)
        guild->Influence()->QueueEnd();
    else if (context)
        LogPrintf(LOG_ERROR, "Guild: upgrade queue end for an unknown guild; dropped");
    return 1;
}

int32_t RecvTag(uintptr_t, void* received) {
    const MsgTag msg = Fields<MsgTag>(received);
    CContext* context = Context("tag");
    if (CGuild* guild = context ? context->GuildGetOrCreate(GroupId(received)) : nullptr)
        guild->SetTag(msg.tag);
    return 1;
}

int32_t RecvActiveUpgrade(uintptr_t, void* received) {
    const MsgActiveUpgrade msg = Fields<MsgActiveUpgrade>(received);
    CContext* context = Context("active upgrade");
    // The definition is looked up before the context is tested, so an unknown upgrade is logged
    // even when there is no context. An unknown guild is passed over silently, and no guild is
    // created.
    const Content::CGuildUpgradeDef* def = GuildFindUpgradeDef(msg.upgradeDataId);
    if (!def) {
        LogPrintf(LOG_ERROR, "Guild: active upgrade of unknown upgrade %u; dropped", msg.upgradeDataId);
        return 1;
    }
    if (CGuild* guild = context ? context->Find(GroupId(received)) : nullptr)
        guild->Influence()->SetActiveUpgrade(def, msg.seconds);
    return 1;
}

int32_t RecvInfluenceValue(uintptr_t, void* received) {
    const MsgInfluenceValue msg = Fields<MsgInfluenceValue>(received);
    CContext* context = Context("influence value");
    if (CGuild* guild = context ? context->Find(GroupId(received)) : nullptr)
        guild->Influence()->SetServerValue(msg.value);
    return 1;
}

int32_t RecvQueueItem(uintptr_t, void* received) {
    const MsgQueueItem msg = Fields<MsgQueueItem>(received);
    CContext* context = Context("upgrade queue item");
    // Leaving here keeps a missing context, which Context has logged, from also being reported as
    // an unknown guild below.
    if (!context)
        return 1;
    const Content::CGuildUpgradeDef* def = GuildFindUpgradeDef(msg.upgradeDataId);
    CGuild* guild = context->Find(GroupId(received));
    if (!def || !guild) {
        LogPrintf(LOG_ERROR, "Guild: queued upgrade of unknown upgrade %u or guild; dropped", msg.upgradeDataId);
        return 1;
    }
    guild->Influence()->QueueItem(msg.uniqueId, msg.queueIndex, def, msg.seconds);
    return 1;
}

// Pairs each schema with the handler that reads it. A mismatched pair would still compile, and the
// handler would then read the wrong layout.
const MsgRecvDef RECV[] = {
    {RECV_BANK_EVENT, RecvBankEvent},
    {RECV_BANK_BEGIN, RecvBankBegin},
    {RECV_BANK_BAG, RecvBankBag},
    {RECV_BANK_COINS, RecvBankCoins},
    {RECV_BANK_ITEM, RecvBankItem},
    {RECV_BANK_NOTE, RecvBankNote},
    {RECV_BANK_FINALIZE, RecvBankFinalize},
    {RECV_BANK_END, RecvBankEnd},
    {RECV_RESULT, RecvResult},
    {RECV_EMBLEM, RecvEmblem},
    {RECV_QUEUE_BEGIN, RecvQueueBegin},
    {RECV_QUEUE_END, RecvQueueEnd},
    {RECV_TAG, RecvTag},
    {RECV_ACTIVE_UPGRADE, RecvActiveUpgrade},
    {RECV_INFLUENCE_VALUE, RecvInfluenceValue},
    {RECV_QUEUE_ITEM, RecvQueueItem},
};

StartupExitFn GuildMsgStartup() {
    GuildMsgRegister();
    // There is nothing to undo at exit, so no exit function is returned.
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_GUILD, "Game.Guild.Msgs", GuildMsgStartup);

}  // namespace

}  // namespace GuildClient

void GuildMsgRegister() {
    static std::once_flag s_registered;
    // The start-up and any direct caller can both get here; call_once registers the tables a
    // single time, even with concurrent calls.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(GuildClient::SEND)),
                           GuildClient::SEND, static_cast<uint32_t>(std::size(GuildClient::RECV)), GuildClient::RECV);
    });
}

// The table is static and stays owned by this code. The count pointer must not be null, as it is
// written unconditionally.
const MsgRecvDef* GuildMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(GuildClient::RECV));
    return GuildClient::RECV;
}
