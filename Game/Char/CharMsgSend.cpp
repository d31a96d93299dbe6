/*
 * Builds the character module's outgoing messages and describes their layouts. Each message is
 * written down twice: as a field schema in the table that CharGetMsgSendTable returns, and as a
 * packed record that a send operation fills. A send operation checks its arguments, narrows them
 * to the record's field sizes and passes the record to Send, directly or through a small helper;
 * Send gives its address and size to the host. Nothing is remembered between calls, so the
 * operations do not depend on each other's order, but CharHost() must have a host to return by the
 * first send.
 */
#include "Game/Char/CharMsgSend.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"

#include <cstring>
#include <iterator>

namespace CharClient {

namespace {

// Shorthand for one schema entry. The four macros are undefined again after the tables, so these
// short names cannot clash with later code.
#define FIELD(type) {type, u"", 0, nullptr, 0, 0}
// Param is the bound or element count, read according to the type: four elements for the
// MP_ARRAY_FIXED fields, a capacity for the variable ones, and a length in units, terminator
// included, for MP_STRING. Item is the element's own schema, or null where the content has no
// fields.
#define FIELD_OF(type, param, item) {type, u"", param, item, 0, 0}
// The first entry of every message schema. The id is written as a literal here and again in
// ECharClientMsg, and no compile-time check compares the two, so change both together.
#define MSG_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
// Closes each schema, element schemas included. The arrays carry no length of their own in SEND,
// which holds bare pointers, so this entry is the only mark of where the fields stop.
#define MSG_END {MP_END, u"", 0, nullptr, 0, 0}

// Element schema for arrays of 32-bit ids, shared by S_1D (dyes) and S_79 (forge ingredients). An
// edit here changes both messages.
MsgFieldDef DWORD_ITEM[] = {FIELD(MP_DWORD), MSG_END};
// Element schema for the ping and stroke arrays: one opaque 8-byte block per point, the same field
// type that S_90 pairs with two floats. The elements behind the record's pointer have to be laid
// out to match.
MsgFieldDef VEC2_ITEM[] = {FIELD(MP_DATA8), MSG_END};

MsgFieldDef S_12[] = {MSG_ID(0x12), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_13[] = {MSG_ID(0x13), FIELD(MP_DWORD), MSG_END};
// Same field list as S_A2 and S_A3; all three are filled from MsgCollection, so a change to one
// layout means changing the others or giving it a record of its own.
MsgFieldDef S_14[] = {MSG_ID(0x14), FIELD(MP_WORD), FIELD(MP_WORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_15[] = {MSG_ID(0x15),     FIELD(MP_WORD), FIELD(MP_WORD), FIELD(MP_BYTE),
                      FIELD(MP_WORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_17[] = {MSG_ID(0x17), MSG_END};
MsgFieldDef S_18[] = {MSG_ID(0x18), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_19[] = {MSG_ID(0x19), MSG_END};
MsgFieldDef S_1A[] = {MSG_ID(0x1A), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_1B[] = {MSG_ID(0x1B), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_1C[] = {MSG_ID(0x1C), MSG_END};
// The fixed array stands for a bare pointer in MsgDyeArmor, with no count beside it, because both
// ends know the count is CHAR_COLOR_SLOTS.
MsgFieldDef S_1D[] = {MSG_ID(0x1D), FIELD_OF(MP_ARRAY_FIXED, CHAR_COLOR_SLOTS, DWORD_ITEM), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_1E[] = {MSG_ID(0x1E), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_1F[] = {MSG_ID(0x1F), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_BYTE), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_20[] = {MSG_ID(0x20), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_21[] = {MSG_ID(0x21), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_22[] = {MSG_ID(0x22), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_23[] = {MSG_ID(0x23), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_24[] = {MSG_ID(0x24), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_25[] = {MSG_ID(0x25), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_26[] = {MSG_ID(0x26), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_27[] = {MSG_ID(0x27), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_28[] = {MSG_ID(0x28), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_29[] = {MSG_ID(0x29), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_2A[] = {MSG_ID(0x2A), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_2B[] = {MSG_ID(0x2B), MSG_END};
MsgFieldDef S_2C[] = {MSG_ID(0x2C), MSG_END};
MsgFieldDef S_2D[] = {MSG_ID(0x2D), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_2E[] = {MSG_ID(0x2E), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_2F[] = {MSG_ID(0x2F), FIELD(MP_BYTE), FIELD_OF(MP_STRING, CHAR_PET_NAME_UNITS, nullptr), MSG_END};
// A small variable array takes two members in the record, a one-byte count followed by a pointer.
// That is why MsgPings has four members for the id and two fields shown here.
MsgFieldDef S_30[] = {MSG_ID(0x30), FIELD_OF(MP_ARRAY_VAR_SMALL, PINGS_MAX, VEC2_ITEM), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_31[] = {MSG_ID(0x31), FIELD(MP_BYTE), FIELD_OF(MP_ARRAY_VAR_SMALL, STROKE_POINTS_MAX, VEC2_ITEM),
                      FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_32[] = {MSG_ID(0x32), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_33[] = {MSG_ID(0x33), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_34[] = {MSG_ID(0x34),     FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE),
                      FIELD(MP_BYTE), FIELD(MP_BYTE),  MSG_END};
MsgFieldDef S_35[] = {MSG_ID(0x35), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_BYTE), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_36[] = {MSG_ID(0x36), MSG_END};
MsgFieldDef S_37[] = {MSG_ID(0x37), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_38[] = {MSG_ID(0x38), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_39[] = {MSG_ID(0x39), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_3A[] = {MSG_ID(0x3A), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_3B[] = {MSG_ID(0x3B), FIELD(MP_DWORD), FIELD(MP_DATA16), FIELD(MP_DATA4), MSG_END};
MsgFieldDef S_3C[] = {MSG_ID(0x3C), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_3D[] = {MSG_ID(0x3D), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_3E[] = {MSG_ID(0x3E), MSG_END};
MsgFieldDef S_3F[] = {MSG_ID(0x3F), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_40[] = {MSG_ID(0x40), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_41[] = {MSG_ID(0x41), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_42[] = {MSG_ID(0x42), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_43[] = {MSG_ID(0x43),    FIELD(MP_DWORD), FIELD(MP_BYTE),
                      FIELD(MP_BYTE), FIELD_OF(MP_STRING, CHAR_SURVEY_TEXT_UNITS, nullptr), MSG_END};
MsgFieldDef S_44[] = {MSG_ID(0x44), MSG_END};
MsgFieldDef S_45[] = {MSG_ID(0x45), MSG_END};
MsgFieldDef S_46[] = {MSG_ID(0x46), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_47[] = {MSG_ID(0x47), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_79[] = {MSG_ID(0x79), FIELD(MP_DWORD),
                      FIELD_OF(MP_ARRAY_FIXED, ARCANE_FORGE_INGREDIENTS_REQUIRED, DWORD_ITEM), MSG_END};
MsgFieldDef S_8F[] = {MSG_ID(0x8F), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_90[] = {MSG_ID(0x90), FIELD(MP_DATA8), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_92[] = {MSG_ID(0x92), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
// The large variable buffer also takes two record members, but its length is 16 bits wide, as
// MsgPrefData shows.
MsgFieldDef S_93[] = {MSG_ID(0x93), FIELD_OF(MP_BUFFER_VAR_LARGE, PREF_DATA_MAX_BYTES, nullptr), MSG_END};
MsgFieldDef S_96[] = {MSG_ID(0x96), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_9A[] = {MSG_ID(0x9A), FIELD(MP_BYTE), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_9B[] = {MSG_ID(0x9B), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_9C[] = {MSG_ID(0x9C), MSG_END};
MsgFieldDef S_A2[] = {MSG_ID(0xA2), FIELD(MP_WORD), FIELD(MP_WORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_A3[] = {MSG_ID(0xA3), FIELD(MP_WORD), FIELD(MP_WORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef S_A4[] = {MSG_ID(0xA4), MSG_END};
MsgFieldDef S_A5[] = {MSG_ID(0xA5), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
MsgFieldDef S_A7[] = {MSG_ID(0xA7), FIELD(MP_BYTE), FIELD(MP_BYTE), MSG_END};

#undef FIELD
#undef FIELD_OF
#undef MSG_ID
#undef MSG_END

// In ascending id order with gaps, so an index is not an id: index 4 holds 0x17, since 0x16 has no
// schema. Code that looks for a message has to read the id from the schema's first entry.
MsgFieldDef* const SEND[] = {
    S_12, S_13, S_14, S_15, S_17, S_18, S_19, S_1A, S_1B, S_1C, S_1D, S_1E, S_1F, S_20, S_21, S_22, S_23,
    S_24, S_25, S_26, S_27, S_28, S_29, S_2A, S_2B, S_2C, S_2D, S_2E, S_2F, S_30, S_31, S_32, S_33, S_34,
    S_35, S_36, S_37, S_38, S_39, S_3A, S_3B, S_3C, S_3D, S_3E, S_3F, S_40, S_41, S_42, S_43, S_44, S_45,
    S_46, S_47, S_79, S_8F, S_90, S_92, S_93, S_96, S_9A, S_9B, S_9C, S_A2, S_A3, S_A4, S_A5, S_A7,
};
// Catches a schema that was added to or dropped from the list without updating the count. It
// cannot catch one that was defined above and never listed.
static_assert(std::size(SEND) == 67, "the character module sends 67 messages");

// Message records: the id, then the fields at their decoded sizes.
#pragma pack(push, 1)
struct MsgNone {
    // Two bytes in all. It serves each message whose schema holds nothing between the id and the
    // end entry, such as S_17.
    uint16_t msgId;
};
struct MsgU32 {
    // With one-byte packing the value starts at offset 2 and the record is 6 bytes. Default
    // alignment would put two padding bytes after the id and make it 8, which would no longer
    // match the schema's field sizes.
    uint16_t msgId;
    uint32_t value;
};
struct MsgU32U32 {
    uint16_t msgId;
    uint32_t first;
    uint32_t second;
};
struct MsgU8 {
    uint16_t msgId;
    uint8_t value;
};
struct MsgU8U8 {
    // The members have neutral names because unrelated messages share the record: 0x9A sends a
    // pair of values, 0xA7 an equipment slot and its hidden setting.
    uint16_t msgId;
    uint8_t first;
    uint8_t second;
};
struct MsgU32U8 {
    // Not interchangeable with MsgU8U32: both are 7 bytes, but here the 32-bit value comes first,
    // as S_3F and S_46 require.
    uint16_t msgId;
    uint32_t value;
    uint8_t byte;
};
struct MsgU8U32 {
    // Byte first, then the 32-bit value, the order of S_2A and S_A5. Swapping it for MsgU32U8
    // would still give the right size, with the fields misplaced.
    uint16_t msgId;
    uint8_t byte;
    uint32_t value;
};
struct MsgCollection {
    // Eleven bytes, shared by three messages. For the plain deposit, itemId and byte are the item
    // and its quantity; for the two mini deck messages they are the deck item and the slot in the
    // deck.
    uint16_t msgId;
    uint16_t collectionId;
    uint16_t collectibleId;
    uint32_t itemId;
    uint8_t byte;
};
struct MsgCollectionWithdraw {
    uint16_t msgId;
    uint16_t sourceCollectionId;
    uint16_t sourceCollectibleId;
    uint8_t destLocationType;
    uint16_t destInventorySlot;
    uint8_t quantity;
};
struct MsgDyeArmor {
    // The pointer is part of the record, so its size depends on the platform's pointer size: 14
    // bytes with 64-bit pointers. The ids themselves stay in the caller's array.
    uint16_t msgId;
    const uint32_t* dyeIds;
    uint32_t armorItemId;
};
struct MsgMoveItem {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t movementQuantity;
    uint8_t destLocationType;
    uint8_t destSlotIndex;
};
struct MsgTransmute {
    uint16_t msgId;
    uint32_t itemIds[4];
};
struct MsgPetRename {
    uint16_t msgId;
    uint8_t equipSlot;
    const wchar* name;
};
struct MsgPings {
    // Member order follows S_30: the count comes directly before the pointer it describes, and the
    // trailing value comes after both.
    uint16_t msgId;
    uint8_t pingCount;
    const CharPing* pings;
    uint32_t value;
};
struct MsgStroke {
    uint16_t msgId;
    uint8_t strokeId;
    uint8_t pointCount;
    const CharStrokePoint* points;
    uint32_t value;
};
struct MsgMiniDeckActivate {
    uint16_t msgId;
    uint32_t deckItemId;
    uint8_t slot;
};
struct MsgMiniDeckEquip {
    uint16_t msgId;
    uint32_t miniItemId;
    uint8_t miniType;
    uint32_t deckItemId;
    uint8_t destSlotIndex;
};
struct MsgMiniDeckMove {
    uint16_t msgId;
    uint32_t sourceDeckItemId;
    uint32_t targetDeckItemId;
    uint8_t miniType;
    uint8_t sourceSlotIndex;
    uint8_t targetSlotIndex;
};
struct MsgMiniDeckUnequip {
    uint16_t msgId;
    uint32_t deckItemId;
    uint8_t miniType;
    uint8_t sourceDeckSlotIndex;
    uint8_t destSlotIndex;
};
struct MsgMapChange {
    // The four floats fill the MP_DATA16 field and facing fills the MP_DATA4 field, which gives 2
    // + 4 + 16 + 4 = 26 bytes.
    uint16_t msgId;
    uint32_t mapId;
    float position[4];
    float facing;
};
struct MsgSurveySubmit {
    uint16_t msgId;
    uint32_t surveyId;
    uint32_t timeToFirstAnswer;
    uint32_t answeringTime;
    uint8_t reportValue;
};
struct MsgSurveyAnswer {
    uint16_t msgId;
    uint32_t surveyId;
    uint8_t questionIndex;
    uint8_t answer;
    const wchar* text;
};
struct MsgForgeCombine {
    uint16_t msgId;
    uint32_t entryId;
    const uint32_t* itemIds;
};
struct MsgSetWaypoint {
    uint16_t msgId;
    float position[2];
    uint8_t type;
};
struct MsgBuyItem {
    uint16_t msgId;
    uint32_t itemDefId;
    uint8_t currency;
    uint32_t count;
};
struct MsgPrefData {
    // The length precedes the pointer here, as the count does in MsgPings. The record's own size
    // says nothing about how much data is attached.
    uint16_t msgId;
    uint16_t bytes;
    const void* data;
};
#pragma pack(pop)

// The one place where messages leave this code. It passes the size of the record, not of any text
// or array the record points to. T must be the record type itself: given a pointer to a record,
// sizeof would measure the pointer. The result is always true, so a false from a send operation
// comes from its own text check. Records are locals or temporaries of the caller and exist only
// until the send operation returns.
template <typename T>
bool Send(const T& message) {
    CharHost()->SendGameMessage(&message, sizeof(message));
    return true;
}

// The id alone picks the message, so the caller must pair it with a schema that has no fields; the
// compiler cannot check this.
bool SendNone(uint16_t msgId) {
    return Send(MsgNone{msgId});
}

// For ids whose schema is a single MP_DWORD. Smaller arguments are widened by the parameter, never
// sent in their own size.
bool SendU32(uint16_t msgId, uint32_t value) {
    return Send(MsgU32{msgId, value});
}

// The two values go out in argument order, and since both have the same type a swapped pair
// compiles without complaint. Check the order against the operation's parameter names when adding
// a call.
bool SendU32U32(uint16_t msgId, uint32_t first, uint32_t second) {
    return Send(MsgU32U32{msgId, first, second});
}

// A text that does not fit its field, terminator included, is refused.
bool TextFits(uint16_t msgId, const wchar* text, uint32_t units) {
    // Null counts as length 0 and therefore fits. A caller that needs a real text has to check for
    // that itself, as CharSendPetRename does.
    const uint32_t length = text ? StrLen(text) : 0;
    // Strictly less, which leaves one unit for the terminator. With a field of 32 units, a text of
    // 31 passes and a text of 32 is refused; the log then reports 31 as the limit, hence units - 1
    // below.
    if (length < units)
        return true;
    LogPrintf(LOG_ERROR, u"CharClient: message %#x not sent: its text of %u units exceeds %u.", msgId, length,
              units - 1);
    return false;
}

}  // namespace

// Count must not be null, since it is written unconditionally. The returned table has static
// storage, so the caller neither frees it nor needs to copy it.
MsgFieldDef* const* CharGetMsgSendTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(SEND));
    return SEND;
}

bool CharSendDepositCoins(uint32_t amount) {
    return SendU32(CHAR_CMSG_DEPOSIT_COINS, amount);
}

bool CharSendWithdrawCoins(uint32_t amount) {
    return SendU32(CHAR_CMSG_WITHDRAW_COINS, amount);
}

bool CharSendAccountValue(uint8_t value) {
    // The one-byte argument is widened to 32 bits because S_1B declares an MP_DWORD. Sending MsgU8
    // instead would produce 3 bytes where the schema describes 6.
    return SendU32(CHAR_CMSG_ACCOUNT_VALUE, value);
}

bool CharSendAccountRequest() {
    return SendNone(CHAR_CMSG_ACCOUNT_REQUEST);
}

bool CharSendCollectionDeposit(uint32_t targetCollectionId, uint32_t targetCollectibleId, uint32_t itemId,
                               uint32_t quantity) {
    // The ranges are checked before the casts because a cast silently keeps the low bits: a
    // quantity of 256 would become 0, and a collection id of 65536 would become 0 as well.
    ASSERTMSG(quantity <= CHAR_MAX_BYTE, "quantity <= MAX_BYTE");
    ASSERTMSG(targetCollectionId <= CHAR_MAX_WORD, "targetCollectionId <= MAX_WORD");
    ASSERTMSG(targetCollectibleId <= CHAR_MAX_WORD, "targetCollectibleId <= MAX_WORD");
    return Send(MsgCollection{CHAR_CMSG_COLLECTION_DEPOSIT, static_cast<uint16_t>(targetCollectionId),
                              static_cast<uint16_t>(targetCollectibleId), itemId, static_cast<uint8_t>(quantity)});
}

bool CharSendCollectionWithdraw(uint32_t sourceCollectionId, uint32_t sourceCollectibleId, uint32_t destLocationType,
                                uint32_t destInventorySlot, uint32_t quantity) {
    ASSERTMSG(quantity <= CHAR_MAX_BYTE, "quantity <= MAX_BYTE");
    ASSERTMSG(sourceCollectionId <= CHAR_MAX_WORD, "sourceCollectionId <= MAX_WORD");
    ASSERTMSG(sourceCollectibleId <= CHAR_MAX_WORD, "sourceCollectibleId <= MAX_WORD");
    ASSERTMSG(destInventorySlot <= CHAR_MAX_WORD, "destInventorySlot <= MAX_WORD");
    // The destination slot is 16 bits wide here, unlike the one-byte slot in MsgMoveItem, so it is
    // checked against the word limit.
    const MsgCollectionWithdraw message = {CHAR_CMSG_COLLECTION_WITHDRAW,          static_cast<uint16_t>(sourceCollectionId),
                                           static_cast<uint16_t>(sourceCollectibleId), static_cast<uint8_t>(destLocationType),
                                           static_cast<uint16_t>(destInventorySlot),  static_cast<uint8_t>(quantity)};
    // The location type has no named limit to test beforehand, so the narrowed copy is compared
    // with the original: 256 becomes 0, the two differ and the assertion fires before the send.
    // The same pattern recurs in many operations below.
    ASSERTMSG(message.destLocationType == destLocationType, "message.destLocationType == destLocationType");
    return Send(message);
}

bool CharSendDepositFromMiniDeck(uint32_t targetCollectionId, uint32_t targetCollectibleId, uint32_t deckItemId,
                                 uint32_t sourceDeckSlotIndex) {
    ASSERTMSG(targetCollectionId <= CHAR_MAX_WORD, "targetCollectionId <= MAX_WORD");
    ASSERTMSG(targetCollectibleId <= CHAR_MAX_WORD, "targetCollectibleId <= MAX_WORD");
    ASSERTMSG(sourceDeckSlotIndex <= CHAR_MAX_BYTE, "sourceDeckSlotIndex <= MAX_BYTE");
    // Uses the deposit record with other meanings: the deck item id sits in itemId, and the slot
    // the mini comes from sits in the byte that carries the quantity for a plain deposit.
    return Send(MsgCollection{CHAR_CMSG_DEPOSIT_FROM_MINI_DECK, static_cast<uint16_t>(targetCollectionId),
                              static_cast<uint16_t>(targetCollectibleId), deckItemId,
                              static_cast<uint8_t>(sourceDeckSlotIndex)});
}

bool CharSendWithdrawToMiniDeck(uint32_t sourceCollectionId, uint32_t sourceCollectibleId, uint32_t deckItemId,
                                uint32_t targetDeckSlotIndex) {
    ASSERTMSG(sourceCollectionId <= CHAR_MAX_WORD, "sourceCollectionId <= MAX_WORD");
    ASSERTMSG(sourceCollectibleId <= CHAR_MAX_WORD, "sourceCollectibleId <= MAX_WORD");
    ASSERTMSG(targetDeckSlotIndex <= CHAR_MAX_BYTE, "targetDeckSlotIndex <= MAX_BYTE");
    // Mirror image of the deposit: the collection is now the source and the deck slot the
    // destination, but the bytes have the same layout, so only the id tells the two messages
    // apart.
    return Send(MsgCollection{CHAR_CMSG_WITHDRAW_TO_MINI_DECK, static_cast<uint16_t>(sourceCollectionId),
                              static_cast<uint16_t>(sourceCollectibleId), deckItemId,
                              static_cast<uint8_t>(targetDeckSlotIndex)});
}

bool CharSendCraftStop() {
    return SendNone(CHAR_CMSG_CRAFT_STOP);
}

bool CharSendCraftStart(uint32_t recipeId, uint32_t quantity) {
    // Zero is asserted against here; stopping has its own message, sent by CharSendCraftStop.
    ASSERTMSG(quantity != 0, "quantity != 0");
    return SendU32U32(CHAR_CMSG_CRAFT_START, recipeId, quantity);
}

bool CharSendAliveRequest() {
    return SendNone(CHAR_CMSG_ALIVE_REQUEST);
}

bool CharSendDefeatedRequest() {
    return SendNone(CHAR_CMSG_DEFEATED_REQUEST);
}

bool CharSendMapPings(const CharPing* pings, uint32_t pingCount, uint32_t value) {
    ASSERTMSG(pingCount <= PINGS_MAX, "pingCount <= PINGS_MAX");
    // A null array is acceptable only together with a count of zero. In that case the record
    // carries the null pointer along with the zero count.
    ASSERTMSG(pings || !pingCount, "pings || !pingCount");
    return Send(MsgPings{CHAR_CMSG_MAP_PINGS, static_cast<uint8_t>(pingCount), pings, value});
}

bool CharSendMapStroke(uint32_t strokeId, const CharStrokePoint* points, uint32_t strokePointCount, uint32_t value) {
    ASSERTMSG(strokeId <= 255, "strokeId <= 255");
    // This bound is also the largest number the record's one-byte pointCount can hold, so the cast
    // below cannot lose anything once the check has passed.
    ASSERTMSG(strokePointCount <= STROKE_POINTS_MAX, "strokePointCount <= STROKE_POINTS_MAX");
    ASSERTMSG(points || !strokePointCount, "points || !strokePointCount");
    return Send(MsgStroke{CHAR_CMSG_MAP_STROKE, static_cast<uint8_t>(strokeId), static_cast<uint8_t>(strokePointCount),
                          points, value});
}

bool CharSendMiniDeckActivate(uint32_t deckItemId, uint32_t minipetSlotIndex) {
    ASSERTMSG(deckItemId != 0, "deckItemId != 0");
    // Slots count from zero, so 14 is the last one accepted and 15, the constant itself, is not.
    ASSERTMSG(minipetSlotIndex < MINI_DECK_MAX_MINIPET_COUNT,
              "minipetSlotIndex < ConstItem::MINI_DECK_MAX_MINIPET_COUNT");
    const MsgMiniDeckActivate message = {CHAR_CMSG_MINI_DECK_ACTIVATE, deckItemId,
                                         static_cast<uint8_t>(minipetSlotIndex)};
    ASSERTMSG(message.slot == minipetSlotIndex, "message.slot == minipetSlotIndex");
    return Send(message);
}

bool CharSendMiniDeckEquip(uint32_t miniItemId, uint32_t slotType, uint32_t deckItemId, uint32_t destSlotIndex) {
    ASSERTMSG(miniItemId != 0, "miniItemId != 0");
    // Tests for this one value only. Whether the type fits in a byte is settled by the comparison
    // after the record is filled.
    ASSERTMSG(slotType != MINIPET_BATTLE_MINI_TYPES, "slotType != MINIPET_BATTLE_MINI_TYPES");
    ASSERTMSG(deckItemId != 0, "deckItemId != 0");
    const MsgMiniDeckEquip message = {CHAR_CMSG_MINI_DECK_EQUIP, miniItemId, static_cast<uint8_t>(slotType), deckItemId,
                                      static_cast<uint8_t>(destSlotIndex)};
    ASSERTMSG(message.miniType == slotType, "message.miniType == slotType");
    ASSERTMSG(message.destSlotIndex == destSlotIndex, "message.destSlotIndex == destSlotIndex");
    return Send(message);
}

bool CharSendMiniDeckMove(uint32_t sourceDeckItemId, uint32_t targetDeckItemId, uint32_t slotType,
                          uint32_t sourceSlotIndex, uint32_t targetSlotIndex) {
    ASSERTMSG(sourceDeckItemId != 0, "sourceDeckItemId != 0");
    ASSERTMSG(targetDeckItemId != 0, "targetDeckItemId != 0");
    // Both deck ids come before the three one-byte fields, as S_34 orders them; the record is 2 +
    // 4 + 4 + 3 = 13 bytes.
    const MsgMiniDeckMove message = {CHAR_CMSG_MINI_DECK_MOVE,           sourceDeckItemId,
                                     targetDeckItemId,                   static_cast<uint8_t>(slotType),
                                     static_cast<uint8_t>(sourceSlotIndex), static_cast<uint8_t>(targetSlotIndex)};
    ASSERTMSG(message.miniType == slotType, "message.miniType == slotType");
    ASSERTMSG(message.sourceSlotIndex == sourceSlotIndex, "message.sourceSlotIndex == sourceSlotIndex");
    ASSERTMSG(message.targetSlotIndex == targetSlotIndex, "message.targetSlotIndex == targetSlotIndex");
    return Send(message);
}

bool CharSendMiniDeckUnequip(uint32_t deckItemId, uint32_t slotType, uint32_t sourceSlotIndex, uint32_t destSlotIndex) {
    ASSERTMSG(deckItemId != 0, "deckItemId != 0");
    ASSERTMSG(slotType != MINIPET_BATTLE_MINI_TYPES, "slotType != MINIPET_BATTLE_MINI_TYPES");
    // The source slot refers to the deck and the destination slot to where the mini goes, in that
    // order. Both are plain bytes, so exchanging them would not show up in the record's size.
    const MsgMiniDeckUnequip message = {CHAR_CMSG_MINI_DECK_UNEQUIP, deckItemId, static_cast<uint8_t>(slotType),
                                        static_cast<uint8_t>(sourceSlotIndex), static_cast<uint8_t>(destSlotIndex)};
    ASSERTMSG(message.miniType == slotType, "message.miniType == slotType");
    ASSERTMSG(message.sourceDeckSlotIndex == sourceSlotIndex, "message.sourceDeckSlotIndex == sourceSlotIndex");
    ASSERTMSG(message.destSlotIndex == destSlotIndex, "message.destSlotIndex == destSlotIndex");
    return Send(message);
}

bool CharSendPointOfInterest(uint32_t pointOfInterestDataId) {
    ASSERTMSG(pointOfInterestDataId != 0, "pointOfInterestDataId != 0");
    return SendU32(CHAR_CMSG_POINT_OF_INTEREST, pointOfInterestDataId);
}

bool CharSendBossChoice(uint32_t bossId) {
    const MsgU8 message = {CHAR_CMSG_BOSS_CHOICE, static_cast<uint8_t>(bossId)};
    ASSERTMSG(message.value == bossId, "message.bossId == bossId");
    return Send(message);
}

bool CharSendSelectTitle(uint32_t titleId) {
    return SendU32(CHAR_CMSG_SELECT_TITLE, titleId);
}

bool CharSendCallTarget(AgentId agentId) {
    // Calling a target needs an actual agent. CharSendTargetAgent has no such check and passes a
    // zero id on like any other.
    ASSERTMSG(agentId != 0, "agentId != 0");
    return SendU32(CHAR_CMSG_CALL_TARGET, agentId);
}

bool CharSendMapChangeRequest(uint32_t mapId, const float position[4], float facing) {
    ASSERTMSG(position, "position");
    // Not const, because position starts zeroed and is filled by the copy below: an array
    // parameter is really a pointer and cannot initialize the member array.
    MsgMapChange message = {CHAR_CMSG_MAP_CHANGE_REQUEST, mapId, {}, facing};
    // The size is taken from the member, 16 bytes. Since position is a pointer in this function,
    // sizeof(position) would copy only a pointer's worth. The caller must supply four readable
    // floats.
    memcpy(message.position, position, sizeof(message.position));
    return Send(message);
}

bool CharSendClearWaypoint(uint32_t type) {
    ASSERTMSG(type < PLAYER_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
    const MsgU8 message = {CHAR_CMSG_CLEAR_WAYPOINT, static_cast<uint8_t>(type)};
    ASSERTMSG(message.value == type, "message.type == type");
    return Send(message);
}

bool CharSendSetWaypoint(float x, float y, uint32_t type) {
    ASSERTMSG(type < PLAYER_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
    // The two coordinates are sent as one 8-byte block, x first. Valid types run from 0 to 3, so
    // the cast keeps the value.
    const MsgSetWaypoint message = {CHAR_CMSG_SET_WAYPOINT, {x, y}, static_cast<uint8_t>(type)};
    ASSERTMSG(message.type == type, "message.type == type");
    return Send(message);
}

bool CharSendBuyItem(uint32_t itemDefId, uint32_t currency, uint32_t count) {
    // Only the currency is narrowed and so compared afterwards; itemDefId and count keep their
    // full 32 bits.
    const MsgBuyItem message = {CHAR_CMSG_BUY_ITEM, itemDefId, static_cast<uint8_t>(currency), count};
    ASSERTMSG(message.currency == currency, "message.currency == currency");
    return Send(message);
}

bool CharSendPlayerCommand() {
    return SendNone(CHAR_CMSG_PLAYER_COMMAND);
}

bool CharSendDyeArmor(const uint32_t* dyeIds, uint32_t dyeCount, uint32_t armorItemId) {
    // The count is checked but not sent. The schema fixes it at four, so a shorter array would be
    // read past its end by whoever follows the pointer.
    ASSERTMSG(dyeCount == CHAR_COLOR_SLOTS, "dyeCount == ConstItem::COLOR_SLOTS");
    ASSERTMSG(dyeIds, "dyeIds");
    return Send(MsgDyeArmor{CHAR_CMSG_DYE_ARMOR, dyeIds, armorItemId});
}

bool CharSendDiscardItem(uint32_t itemId, uint32_t quantity) {
    return SendU32U32(CHAR_CMSG_DISCARD_ITEM, itemId, quantity);
}

bool CharSendMoveItem(uint32_t itemId, uint32_t movementQuantity, uint32_t destLocationType, uint32_t destSlotIndex) {
    // Three arguments are narrowed here, and each gets its own comparison below, so a failed
    // assertion names the argument that was out of range.
    const MsgMoveItem message = {CHAR_CMSG_MOVE_ITEM, itemId, static_cast<uint8_t>(movementQuantity),
                                 static_cast<uint8_t>(destLocationType), static_cast<uint8_t>(destSlotIndex)};
    ASSERTMSG(message.movementQuantity == movementQuantity, "message.movementQuantity == movementQuantity");
    ASSERTMSG(message.destLocationType == destLocationType, "message.destLocationType == destLocationType");
    ASSERTMSG(message.destSlotIndex == destSlotIndex, "message.destSlotIndex == destSlotIndex");
    return Send(message);
}

bool CharSendSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) {
    return SendU32U32(CHAR_CMSG_SWAP_BAGS, sourceBagSlot, destBagSlot);
}

bool CharSendSetActiveOutfit(uint32_t outfit) {
    const MsgU8 message = {CHAR_CMSG_SET_ACTIVE_OUTFIT, static_cast<uint8_t>(outfit)};
    ASSERTMSG(message.value == outfit, "message.outfit == outfit");
    return Send(message);
}

bool CharSendEquipBag(uint32_t itemId, uint32_t destBagSlot) {
    return SendU32U32(CHAR_CMSG_EQUIP_BAG, itemId, destBagSlot);
}

bool CharSendSoulbind(uint32_t itemId) {
    return SendU32(CHAR_CMSG_SOULBIND, itemId);
}

bool CharSendTransmute(uint32_t transmuteItemId, uint32_t artItemId, uint32_t statItemId, uint32_t upgradeItemId) {
    // Positions in the array carry the meaning: item to change, then art, stat and upgrade item.
    // All four share one type, so the argument order is the only thing that keeps them apart.
    return Send(MsgTransmute{CHAR_CMSG_TRANSMUTE, {transmuteItemId, artItemId, statItemId, upgradeItemId}});
}

bool CharSendUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) {
    return SendU32U32(CHAR_CMSG_UNEQUIP_BAG, sourceBagSlot, destInventorySlot);
}

bool CharSendApplyUpgrade(uint32_t targetItemId, uint32_t upgradeItemId) {
    return SendU32U32(CHAR_CMSG_APPLY_UPGRADE, targetItemId, upgradeItemId);
}

bool CharSendUseItem(uint32_t itemId) {
    return SendU32(CHAR_CMSG_USE_ITEM, itemId);
}

bool CharSendSalvage(uint32_t salvageItemId, uint32_t targetItemId) {
    return SendU32U32(CHAR_CMSG_SALVAGE, salvageItemId, targetItemId);
}

bool CharSendAcknowledgeServerNotice() {
    return SendNone(CHAR_CMSG_ACKNOWLEDGE_NOTICE);
}

bool CharSendEquipItem(uint32_t itemId, uint32_t equipSlot) {
    return SendU32U32(CHAR_CMSG_EQUIP_ITEM, itemId, equipSlot);
}

bool CharSendUnequipItem(uint32_t itemId, uint32_t destInventorySlot) {
    return SendU32U32(CHAR_CMSG_UNEQUIP_ITEM, itemId, destInventorySlot);
}

bool CharSendSetEquipSlotHidden(uint32_t equipSlot, uint32_t hidden) {
    // The hidden setting is sent as given, not reduced to 0 or 1, so a caller with a wider flag
    // value should normalize it first.
    const MsgU8U8 message = {CHAR_CMSG_SET_EQUIP_SLOT_HIDDEN, static_cast<uint8_t>(equipSlot),
                             static_cast<uint8_t>(hidden)};
    ASSERTMSG(message.first == equipSlot, "message.equipSlot == equipSlot");
    ASSERTMSG(message.second == hidden, "message.hidden == hidden");
    return Send(message);
}

bool CharSendPetSwap(uint32_t swapKind) {
    ASSERTMSG(swapKind <= 1, "swapKind <= 1");
    return Send(MsgU8{CHAR_CMSG_PET_SWAP, static_cast<uint8_t>(swapKind)});
}

bool CharSendPetTargetCommand(uint32_t command, AgentId agentId) {
    // The agent id follows the command byte, which is why this uses MsgU8U32. The id is not
    // checked for zero.
    const MsgU8U32 message = {CHAR_CMSG_PET_TARGET_COMMAND, static_cast<uint8_t>(command), agentId};
    ASSERTMSG(message.byte == command, "message.command == command");
    return Send(message);
}

bool CharSendPetCommand() {
    return SendNone(CHAR_CMSG_PET_COMMAND);
}

bool CharSendPetMode(uint32_t mode) {
    ASSERTMSG(mode < 256, "mode < 256");
    return Send(MsgU8{CHAR_CMSG_PET_MODE, static_cast<uint8_t>(mode)});
}

bool CharSendPetRename(uint32_t equipSlot, const wchar* name) {
    ASSERTMSG(equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    // Has to come before TextFits, which treats a null text as an empty one and lets it through.
    ASSERTMSG(name && name[0], "name && name[0]");
    // The length is a run-time refusal rather than an assertion: the caller gets false and nothing
    // is sent. A name of 31 units is the longest that passes.
    if (!TextFits(CHAR_CMSG_PET_RENAME, name, CHAR_PET_NAME_UNITS))
        return false;
    return Send(MsgPetRename{CHAR_CMSG_PET_RENAME, static_cast<uint8_t>(equipSlot), name});
}

bool CharSendCompanionInSlot(uint32_t equipSlot, uint32_t companionId) {
    ASSERTMSG(equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    // The assertion text says companionDef, but the value tested is the id, which must not be
    // zero.
    ASSERTMSG(companionId, "companionDef");
    return Send(MsgU8U32{CHAR_CMSG_COMPANION_IN_SLOT, static_cast<uint8_t>(equipSlot), companionId});
}

bool CharSendTraitReset() {
    return SendNone(CHAR_CMSG_TRAIT_RESET);
}

bool CharSendSelectMajorTrait(uint32_t traitId, uint32_t majorTraitIndex) {
    // The trait id keeps 32 bits and only the index is narrowed. CharSendSlotSkill fills the same
    // record in the same way with a skill and its slot.
    const MsgU32U8 message = {CHAR_CMSG_SELECT_MAJOR_TRAIT, traitId, static_cast<uint8_t>(majorTraitIndex)};
    ASSERTMSG(message.byte == majorTraitIndex, "message.majorTraitIndex == majorTraitIndex");
    return Send(message);
}

bool CharSendRequestTrait(uint32_t traitId) {
    return SendU32(CHAR_CMSG_REQUEST_TRAIT, traitId);
}

bool CharSendTraitPair(uint32_t first, uint32_t second) {
    const MsgU8U8 message = {CHAR_CMSG_TRAIT_PAIR, static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    ASSERTMSG(message.first == first, "message.first == first");
    ASSERTMSG(message.second == second, "message.second == second");
    return Send(message);
}

bool CharSendCloseRewards(uint32_t value) {
    return SendU32(CHAR_CMSG_CLOSE_REWARDS, value);
}

bool CharSendChooseReward(uint32_t rewardItemDataId) {
    return SendU32(CHAR_CMSG_CHOOSE_REWARD, rewardItemDataId);
}

bool CharSendForgeCombine(uint32_t entryId, const uint32_t* itemIds, uint32_t itemIdCount) {
    // Entry id zero is asserted against, and the ingredient count must be exactly four, since
    // MsgForgeCombine has no member that could tell the receiver otherwise.
    ASSERTMSG(entryId, "entryDef");
    ASSERTMSG(ARCANE_FORGE_INGREDIENTS_REQUIRED == itemIdCount, "ARCANE_FORGE_INGREDIENTS_REQUIRED == itemIdCount");
    ASSERTMSG(itemIds, "itemIds");
    return Send(MsgForgeCombine{CHAR_CMSG_FORGE_COMBINE, entryId, itemIds});
}

bool CharSendGuestCompletion(uint32_t choice) {
    const MsgU8 message = {CHAR_CMSG_GUEST_COMPLETION, static_cast<uint8_t>(choice)};
    ASSERTMSG(message.value == choice, "message.choice == choice");
    return Send(message);
}

bool CharSendSlotSkill(uint32_t skillId, uint32_t slot) {
    const MsgU32U8 message = {CHAR_CMSG_SLOT_SKILL, skillId, static_cast<uint8_t>(slot)};
    ASSERTMSG(message.byte == slot, "message.slot == slot");
    return Send(message);
}

bool CharSendPurchaseSkill(uint32_t skillId) {
    return SendU32(CHAR_CMSG_PURCHASE_SKILL, skillId);
}

bool CharSendSelectSkillbarSlot(int32_t slot) {
    // A negative slot keeps its bit pattern: -1 goes out as 0xFFFFFFFF. Without the cast the
    // conversion would still happen, only implicitly.
    return SendU32(CHAR_CMSG_SELECT_SKILLBAR_SLOT, static_cast<uint32_t>(slot));
}

bool CharSendTargetAgent(AgentId agentId) {
    return SendU32(CHAR_CMSG_TARGET_AGENT, agentId);
}

bool CharSendSkillbarTargetReset() {
    return SendNone(CHAR_CMSG_SKILLBAR_TARGET_RESET);
}

bool CharSendSurveySubmit(uint32_t surveyId, uint32_t timeToFirstAnswer, uint32_t answeringTime, uint32_t reportValue) {
    return Send(MsgSurveySubmit{CHAR_CMSG_SURVEY_SUBMIT, surveyId, timeToFirstAnswer, answeringTime,
                                static_cast<uint8_t>(reportValue)});
}

bool CharSendSurveyAnswer(uint32_t surveyId, uint32_t questionIndex, uint32_t answer, const wchar* text) {
    // A missing answer text is allowed. It is replaced by a literal, so the record always holds a
    // non-null pointer, and the literal's static storage outlives the send.
    const wchar* sent = text ? text : u"";
    // Refuses a text of 255 units or more before the record is built. The caller sees false, the
    // one failure this operation reports by its result.
    if (!TextFits(CHAR_CMSG_SURVEY_ANSWER, sent, CHAR_SURVEY_TEXT_UNITS))
        return false;
    const MsgSurveyAnswer message = {CHAR_CMSG_SURVEY_ANSWER, surveyId, static_cast<uint8_t>(questionIndex),
                                     static_cast<uint8_t>(answer), sent};
    ASSERTMSG(message.questionIndex == questionIndex, "message.questionIndex == questionIndex");
    return Send(message);
}

bool CharSendTaskRequest() {
    return SendNone(CHAR_CMSG_TASK_REQUEST);
}

bool CharSendClientReady() {
    return SendNone(CHAR_CMSG_CLIENT_READY);
}

bool CharSendPrefData(const void* data, uint32_t bytes) {
    ASSERTMSG(data, "data");
    // The length is then cast to 16 bits, so the limit itself must stay at or below 65535 if it is
    // ever raised.
    ASSERTMSG(bytes <= PREF_DATA_MAX_BYTES, "bytes <= PREF_DATA_MAX_BYTES");
    return Send(MsgPrefData{CHAR_CMSG_PREF_DATA, static_cast<uint16_t>(bytes), data});
}

}  // namespace CharClient
