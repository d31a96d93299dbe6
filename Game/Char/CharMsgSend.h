/*
 * Gives the rest of the game one function per outgoing character message, along with the message
 * ids, the argument limits and access to the schema table used for registration. The limits do
 * double duty: the implementation checks arguments against them, and several also size the fields
 * in the schemas, so changing one can alter the message format as well as the check. Most
 * parameters are 32 bits wide even where the message field is a byte or a word; the implementation
 * narrows them.
 */
#pragma once
// The character module's client messages: one send operation per message.
// Each checks its caller's obligations (assertions), refuses a text that
// does not fit its field (logged; nothing is sent), fills the message
// record and hands it to the game connection through the module's host.
// A send operation returns whether the message was handed on.

#include "Core/Basics/Types.h"
#include "Engine/Agent/AgentTypes.h"
#include "Services/Msg/MsgSchema.h"

namespace CharClient {

// Forward declarations are enough because the operations only take pointers. A caller that fills
// pings or stroke points needs the full types.
struct CharPing;
struct CharStrokePoint;

// Largest value that survives narrowing to a one-byte field; 256 would wrap to 0.
constexpr uint32_t CHAR_MAX_BYTE = 255;
// The same bound for two-byte fields: 65535 is kept and 65536 would wrap to 0.
constexpr uint32_t CHAR_MAX_WORD = 65535;
// The capacity in the schema of message 0x30 and the asserted maximum of CharSendMapPings. A batch
// of 10 goes in one message; 11 need two.
constexpr uint32_t PINGS_MAX = 10;
// Equal to what a one-byte count can express. Raising it would take a wider count in both the
// record and the schema, not just a new number.
constexpr uint32_t STROKE_POINTS_MAX = 255;
// Slot indices run from 0 to 14.
constexpr uint32_t MINI_DECK_MAX_MINIPET_COUNT = 15;
constexpr uint32_t MINIPET_BATTLE_MINI_TYPES = 2;
// An exact count, not a maximum: CharSendDyeArmor expects an id for each of the four slots.
constexpr uint32_t CHAR_COLOR_SLOTS = 4;
// Also exact. The forge message carries no count, so its array always has to hold four ids.
constexpr uint32_t ARCANE_FORGE_INGREDIENTS_REQUIRED = 4;
// Waypoint types run from 0 to 3, both for setting and for clearing.
constexpr uint32_t PLAYER_WAYPOINT_TYPES = 4;
// Bounds the slot for renaming a pet and for placing a companion: 0 to 3.
constexpr uint32_t CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS = 4;
// Counts the terminator, so a name has at most 31 UTF-16 units. A character outside the basic
// plane uses two of them.
constexpr uint32_t CHAR_PET_NAME_UNITS = 32;
// Terminator included, so an answer text has at most 254 units.
constexpr uint32_t CHAR_SURVEY_TEXT_UNITS = 255;

// The client message ids.
enum ECharClientMsg : uint16_t {
    // These values must equal the ids in the schemas, which are written there as literals. The
    // 16-bit base type matches the msgId member of the records, so the constants initialize it
    // without a cast.
    CHAR_CMSG_DEPOSIT_COINS = 0x12,
    CHAR_CMSG_WITHDRAW_COINS = 0x13,
    CHAR_CMSG_COLLECTION_DEPOSIT = 0x14,
    CHAR_CMSG_COLLECTION_WITHDRAW = 0x15,
    // The numbering has gaps, here at 0x16 and more widely after 0x47. Do not compute an id from a
    // position in the list.
    CHAR_CMSG_CRAFT_STOP = 0x17,
    CHAR_CMSG_CRAFT_START = 0x18,
    CHAR_CMSG_ALIVE_REQUEST = 0x19,
    CHAR_CMSG_BOSS_CHOICE = 0x1A,
    CHAR_CMSG_ACCOUNT_VALUE = 0x1B,
    CHAR_CMSG_ACCOUNT_REQUEST = 0x1C,
    CHAR_CMSG_DYE_ARMOR = 0x1D,
    CHAR_CMSG_DISCARD_ITEM = 0x1E,
    CHAR_CMSG_MOVE_ITEM = 0x1F,
    CHAR_CMSG_SWAP_BAGS = 0x20,
    CHAR_CMSG_SET_ACTIVE_OUTFIT = 0x21,
    CHAR_CMSG_EQUIP_BAG = 0x22,
    CHAR_CMSG_SOULBIND = 0x23,
    CHAR_CMSG_TRANSMUTE = 0x24,
    CHAR_CMSG_UNEQUIP_BAG = 0x25,
    CHAR_CMSG_APPLY_UPGRADE = 0x26,
    CHAR_CMSG_USE_ITEM = 0x27,
    CHAR_CMSG_SALVAGE = 0x28,
    CHAR_CMSG_PET_SWAP = 0x29,
    CHAR_CMSG_PET_TARGET_COMMAND = 0x2A,
    CHAR_CMSG_PET_COMMAND = 0x2B,
    CHAR_CMSG_TRAIT_RESET = 0x2C,
    CHAR_CMSG_SELECT_TITLE = 0x2D,
    CHAR_CMSG_PET_MODE = 0x2E,
    CHAR_CMSG_PET_RENAME = 0x2F,
    CHAR_CMSG_MAP_PINGS = 0x30,
    CHAR_CMSG_MAP_STROKE = 0x31,
    CHAR_CMSG_MINI_DECK_ACTIVATE = 0x32,
    CHAR_CMSG_MINI_DECK_EQUIP = 0x33,
    CHAR_CMSG_MINI_DECK_MOVE = 0x34,
    CHAR_CMSG_MINI_DECK_UNEQUIP = 0x35,
    CHAR_CMSG_ACKNOWLEDGE_NOTICE = 0x36,
    CHAR_CMSG_EQUIP_ITEM = 0x37,
    CHAR_CMSG_UNEQUIP_ITEM = 0x38,
    CHAR_CMSG_CALL_TARGET = 0x39,
    CHAR_CMSG_CLOSE_REWARDS = 0x3A,
    CHAR_CMSG_MAP_CHANGE_REQUEST = 0x3B,
    CHAR_CMSG_CHOOSE_REWARD = 0x3C,
    CHAR_CMSG_POINT_OF_INTEREST = 0x3D,
    CHAR_CMSG_DEFEATED_REQUEST = 0x3E,
    CHAR_CMSG_SLOT_SKILL = 0x3F,
    CHAR_CMSG_SELECT_SKILLBAR_SLOT = 0x40,
    CHAR_CMSG_TARGET_AGENT = 0x41,
    CHAR_CMSG_SURVEY_SUBMIT = 0x42,
    CHAR_CMSG_SURVEY_ANSWER = 0x43,
    CHAR_CMSG_TASK_REQUEST = 0x44,
    CHAR_CMSG_CLIENT_READY = 0x45,
    CHAR_CMSG_SELECT_MAJOR_TRAIT = 0x46,
    CHAR_CMSG_REQUEST_TRAIT = 0x47,
    CHAR_CMSG_FORGE_COMBINE = 0x79,
    CHAR_CMSG_CLEAR_WAYPOINT = 0x8F,
    CHAR_CMSG_SET_WAYPOINT = 0x90,
    CHAR_CMSG_BUY_ITEM = 0x92,
    CHAR_CMSG_PREF_DATA = 0x93,
    CHAR_CMSG_GUEST_COMPLETION = 0x96,
    CHAR_CMSG_TRAIT_PAIR = 0x9A,
    CHAR_CMSG_PURCHASE_SKILL = 0x9B,
    CHAR_CMSG_SKILLBAR_TARGET_RESET = 0x9C,
    CHAR_CMSG_DEPOSIT_FROM_MINI_DECK = 0xA2,
    CHAR_CMSG_WITHDRAW_TO_MINI_DECK = 0xA3,
    CHAR_CMSG_PLAYER_COMMAND = 0xA4,
    CHAR_CMSG_COMPANION_IN_SLOT = 0xA5,
    CHAR_CMSG_SET_EQUIP_SLOT_HIDDEN = 0xA7,
};

// The send schemas, for the registration and the tests.
MsgFieldDef* const* CharGetMsgSendTable(uint32_t* count);

// Account manager.
bool CharSendDepositCoins(uint32_t amount);
bool CharSendWithdrawCoins(uint32_t amount);
// The parameter type already limits the value to 0 to 255, although the message carries it as 32
// bits.
bool CharSendAccountValue(uint8_t value);
bool CharSendAccountRequest();
// Collection manager.
bool CharSendCollectionDeposit(uint32_t targetCollectionId, uint32_t targetCollectibleId, uint32_t itemId,
                               uint32_t quantity);
bool CharSendCollectionWithdraw(uint32_t sourceCollectionId, uint32_t sourceCollectibleId, uint32_t destLocationType,
                                uint32_t destInventorySlot, uint32_t quantity);
bool CharSendDepositFromMiniDeck(uint32_t targetCollectionId, uint32_t targetCollectibleId, uint32_t deckItemId,
                                 uint32_t sourceDeckSlotIndex);
bool CharSendWithdrawToMiniDeck(uint32_t sourceCollectionId, uint32_t sourceCollectibleId, uint32_t deckItemId,
                                uint32_t targetDeckSlotIndex);
// Crafting manager.
bool CharSendCraftStop();
// Quantity must not be zero.
bool CharSendCraftStart(uint32_t recipeId, uint32_t quantity);
// Character.
bool CharSendAliveRequest();
bool CharSendDefeatedRequest();
// Pings may be null if pingCount is 0; otherwise it must point to pingCount elements, at most
// PINGS_MAX.
bool CharSendMapPings(const CharPing* pings, uint32_t pingCount, uint32_t value);
bool CharSendMapStroke(uint32_t strokeId, const CharStrokePoint* points, uint32_t strokePointCount, uint32_t value);
bool CharSendMiniDeckActivate(uint32_t deckItemId, uint32_t minipetSlotIndex);
bool CharSendMiniDeckEquip(uint32_t miniItemId, uint32_t slotType, uint32_t deckItemId, uint32_t destSlotIndex);
bool CharSendMiniDeckMove(uint32_t sourceDeckItemId, uint32_t targetDeckItemId, uint32_t slotType,
                          uint32_t sourceSlotIndex, uint32_t targetSlotIndex);
bool CharSendMiniDeckUnequip(uint32_t deckItemId, uint32_t slotType, uint32_t sourceSlotIndex, uint32_t destSlotIndex);
bool CharSendPointOfInterest(uint32_t pointOfInterestDataId);
// Player.
bool CharSendBossChoice(uint32_t bossId);
bool CharSendSelectTitle(uint32_t titleId);
bool CharSendCallTarget(AgentId agentId);
// Position needs four floats. The array bound in the declaration is not enforced by the compiler,
// which sees a plain pointer.
bool CharSendMapChangeRequest(uint32_t mapId, const float position[4], float facing);
bool CharSendClearWaypoint(uint32_t type);
bool CharSendSetWaypoint(float x, float y, uint32_t type);
bool CharSendBuyItem(uint32_t itemDefId, uint32_t currency, uint32_t count);
bool CharSendPlayerCommand();
// Inventory.
bool CharSendDyeArmor(const uint32_t* dyeIds, uint32_t dyeCount, uint32_t armorItemId);
bool CharSendDiscardItem(uint32_t itemId, uint32_t quantity);
bool CharSendMoveItem(uint32_t itemId, uint32_t movementQuantity, uint32_t destLocationType, uint32_t destSlotIndex);
bool CharSendSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot);
bool CharSendSetActiveOutfit(uint32_t outfit);
bool CharSendEquipBag(uint32_t itemId, uint32_t destBagSlot);
bool CharSendSoulbind(uint32_t itemId);
bool CharSendTransmute(uint32_t transmuteItemId, uint32_t artItemId, uint32_t statItemId, uint32_t upgradeItemId);
bool CharSendUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot);
bool CharSendApplyUpgrade(uint32_t targetItemId, uint32_t upgradeItemId);
bool CharSendUseItem(uint32_t itemId);
bool CharSendSalvage(uint32_t salvageItemId, uint32_t targetItemId);
bool CharSendAcknowledgeServerNotice();
bool CharSendEquipItem(uint32_t itemId, uint32_t equipSlot);
bool CharSendUnequipItem(uint32_t itemId, uint32_t destInventorySlot);
bool CharSendSetEquipSlotHidden(uint32_t equipSlot, uint32_t hidden);
// Kennel.
bool CharSendPetSwap(uint32_t swapKind);
bool CharSendPetTargetCommand(uint32_t command, AgentId agentId);
bool CharSendPetCommand();
bool CharSendPetMode(uint32_t mode);
// Name must be non-null and not empty. One that is too long returns false, so the result is worth
// checking.
bool CharSendPetRename(uint32_t equipSlot, const wchar* name);
bool CharSendCompanionInSlot(uint32_t equipSlot, uint32_t companionId);
// Trait manager.
bool CharSendTraitReset();
bool CharSendSelectMajorTrait(uint32_t traitId, uint32_t majorTraitIndex);
bool CharSendRequestTrait(uint32_t traitId);
bool CharSendTraitPair(uint32_t first, uint32_t second);
// Reward manager and quests.
bool CharSendCloseRewards(uint32_t value);
bool CharSendChooseReward(uint32_t rewardItemDataId);
// Items are identified by exactly four ids; itemIdCount is there to be checked and is not sent.
bool CharSendForgeCombine(uint32_t entryId, const uint32_t* itemIds, uint32_t itemIdCount);
bool CharSendGuestCompletion(uint32_t choice);
// Skill manager and skill bar.
bool CharSendSlotSkill(uint32_t skillId, uint32_t slot);
bool CharSendPurchaseSkill(uint32_t skillId);
// The slot is signed, and negative values are passed on as their 32-bit pattern.
bool CharSendSelectSkillbarSlot(int32_t slot);
bool CharSendTargetAgent(AgentId agentId);
bool CharSendSkillbarTargetReset();
// Survey and task managers.
bool CharSendSurveySubmit(uint32_t surveyId, uint32_t timeToFirstAnswer, uint32_t answeringTime, uint32_t reportValue);
// Text may be null for an answer without one. Too long a text returns false and the answer is not
// sent, so the caller has to shorten it and call again.
bool CharSendSurveyAnswer(uint32_t surveyId, uint32_t questionIndex, uint32_t answer, const wchar* text);
bool CharSendTaskRequest();
// Character context.
bool CharSendClientReady();
// Data must be non-null even when bytes is 0, and the message holds the pointer, not a copy.
bool CharSendPrefData(const void* data, uint32_t bytes);

}  // namespace CharClient
