/*
 * Turns server messages into calls on a character's CInventory. RECV pairs each message's field
 * schema with a handler, and the handler reads the message through a packed struct, so schema,
 * struct and handler must change together. Handlers find the inventory by the agent id in the
 * message, or through the controlled character when the message has none, and look items up in the
 * item module by id. Whatever cannot be found is logged and dropped. The table is registered at
 * startup, and again harmlessly by callers that need it earlier.
 */
#include "Game/Char/CharInventoryMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharInventory.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"

#include <iterator>

namespace CharClient {

namespace {

// Used as the array size in the schema of 0x245. At 32 bits a word, four words hold 128 flags.
constexpr uint32_t HIDDEN_EQUIPMENT_WORDS = 4;

#pragma pack(push, 1)
// Packing removes the padding: agentId sits at offset 2 and value at 6, right behind each other.
// With default alignment agentId would move to 4 and the handlers would read the wrong bytes.
struct MsgAgentByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgAgentDword {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t value;
};
// The two numbers change meaning with the message: bag slot and bag for 0x69 and 0x6f, source and
// destination item for 0x70, bag slot and inventory slot for 0x72.
struct MsgAgentDwords {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t first;
    uint32_t second;
};
struct MsgAgentBytes {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t first;
    uint8_t second;
};
struct MsgItemAdded {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t itemId;
    uint8_t sourceLocationType;
    uint32_t slot;
};
// Differs from MsgItemAdded only in its one-byte slot. The field names must stay the same in both,
// because RecvItemAdded reads either struct by name.
struct MsgOverflowAdded {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t itemId;
    uint8_t sourceLocationType;
    uint8_t slot;
};
// The value is the equipment slot in 0x62 and the quantity in 0x7f.
struct MsgItemByte {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t itemId;
    uint8_t value;
};
struct MsgItemMoved {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t itemId;
    uint8_t destLocationType;
    uint8_t destSlot;
};
struct MsgEmpty {
    uint16_t msgId;
};
struct MsgGift {
    uint16_t msgId;
    uint32_t itemId;
};
// Unlike the other structs this one holds a pointer, not the words themselves. Packing puts it at
// offset 7, right after the count byte, and count tells how many words may be read through it.
struct MsgHiddenEquipment {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t count;
    const uint32_t* words;
};
#pragma pack(pop)

// The inventory of the finalised character a message names; a message for
// an agent without a character or a character without an inventory is
// logged and dropped.
template <typename T, typename F>
int32_t OnInventory(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = CharClientContext()->CharacterFind(m.agentId);
    CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!inventory) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names agent %u, which has no %s; dropped.", m.msgId, m.agentId,
                  character ? u"inventory" : u"character");
        return 1;
    }
    handle(inventory, m);
    return 1;
}

// The controlled character's inventory, for the messages without an agent.
template <typename T, typename F>
int32_t OnControlledInventory(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = CharClientContext()->GetControlledCharacter();
    CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!inventory) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x comes without a controlled character's inventory; dropped.",
                  m.msgId);
        return 1;
    }
    handle(inventory, m);
    return 1;
}

// The item of an id; null (logged) when the item module does not know it.
ItemClient::IItem* FindItem(uint16_t msgId, uint32_t itemId) {
    ItemClient::IContext* items = ItemClientContext();
    // An id of 0 is never looked up, but it is logged like an unknown id. A caller for which 0 is
    // a valid value must test for it first, as RecvBag does.
    ItemClient::IItem* item = items && itemId ? items->GetItem(itemId) : nullptr;
    if (!item)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names item %u, which is not known (item); dropped.", msgId,
                  itemId);
    return item;
}

// A message that names one item: the operation runs when the item is known.
template <bool (CInventory::*OPERATION)(ItemClient::IItem*)>
int32_t RecvItem(uintptr_t, void* msg) {
    return OnInventory<MsgAgentDword>(msg, [](CInventory* inventory, const MsgAgentDword& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.value))
            (inventory->*OPERATION)(item);
    });
}

template <bool (CInventory::*OPERATION)(ItemClient::IItem*, uint32_t, uint32_t), typename T>
int32_t RecvItemAdded(uintptr_t, void* msg) {
    return OnInventory<T>(msg, [](CInventory* inventory, const T& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.itemId))
            (inventory->*OPERATION)(item, m.slot, m.sourceLocationType);
    });
}

int32_t RecvGift(uintptr_t, void* msg) {
    return OnControlledInventory<MsgGift>(msg, [](CInventory* inventory, const MsgGift& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.itemId))
            inventory->NotifyGiftItemReceived(item);
    });
}

int32_t RecvEquip(uintptr_t, void* msg) {
    return OnInventory<MsgItemByte>(msg, [](CInventory* inventory, const MsgItemByte& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.itemId))
            inventory->EquipItem(item, m.value);
    });
}

int32_t RecvMove(uintptr_t, void* msg) {
    return OnInventory<MsgItemMoved>(msg, [](CInventory* inventory, const MsgItemMoved& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.itemId))
            inventory->MoveItem(item, m.destLocationType, m.destSlot);
    });
}

int32_t RecvMoveToItem(uintptr_t, void* msg) {
    return OnInventory<MsgAgentDwords>(msg, [](CInventory* inventory, const MsgAgentDwords& m) {
        ItemClient::IItem* source = FindItem(m.msgId, m.first);
        // The destination is looked up only when the source was found, so a message with two
        // unknown ids logs one line, not two.
        ItemClient::IItem* dest = source ? FindItem(m.msgId, m.second) : nullptr;
        if (dest)
            inventory->MoveItemToItemLocation(source, dest);
    });
}

// A bag slot and a bag item: 0x69 sets (an id of 0 empties the slot), 0x6F
// swaps.
template <bool (CInventory::*OPERATION)(uint32_t, ItemClient::IItem*), bool EMPTY_ALLOWED>
int32_t RecvBag(uintptr_t, void* msg) {
    return OnInventory<MsgAgentDwords>(msg, [](CInventory* inventory, const MsgAgentDwords& m) {
        ItemClient::IItem* item = nullptr;
        // Id 0 with EMPTY_ALLOWED skips the lookup and passes null, which empties the slot. An
        // unknown id such as 99 is looked up, logged and dropped, so it never empties a slot by
        // mistake. Without EMPTY_ALLOWED, 0 takes that same path.
        if ((m.second || !EMPTY_ALLOWED) && !(item = FindItem(m.msgId, m.second)))
            return;
        (inventory->*OPERATION)(m.first, item);
    });
}

int32_t RecvBagToInventory(uintptr_t, void* msg) {
    return OnInventory<MsgAgentDwords>(msg, [](CInventory* inventory, const MsgAgentDwords& m) {
        inventory->MoveBagToInventory(m.first, m.second);
    });
}

// A message with one number for an inventory setter.
template <typename T, typename R, R (CInventory::*SETTER)(uint32_t)>
int32_t RecvValue(uintptr_t, void* msg) {
    return OnInventory<T>(msg, [](CInventory* inventory, const T& m) { (inventory->*SETTER)(m.value); });
}

int32_t RecvSelectedWeaponSet(uintptr_t, void* msg) {
    return OnInventory<MsgAgentBytes>(msg, [](CInventory* inventory, const MsgAgentBytes& m) {
        // The first byte is the locale and the second the weapon set: 1 then 4 selects set 4 for
        // locale 1.
        inventory->SetSelectedWeaponSet(m.first, m.second);
    });
}

int32_t RecvItemDefNotice(uintptr_t, void* msg) {
    return OnInventory<MsgAgentDword>(msg, [](CInventory* inventory, const MsgAgentDword& m) {
        // The cast gives null for a missing definition, and that case ends in the log line below.
        const auto* def = Content::ContentDefCast<Content::CItemDef>(ContentContext()->GetItemDef(m.value));
        if (!def) {
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names item definition %u, which the content lacks "
                                 u"(itemDef); dropped.",
                      m.msgId, m.value);
            return;
        }
        inventory->NotifyItemDef(def);
    });
}

int32_t RecvServerNotice(uintptr_t, void* msg) {
    return OnControlledInventory<MsgEmpty>(
        msg, [](CInventory* inventory, const MsgEmpty&) { inventory->AcknowledgeServerNotice(); });
}

int32_t RecvItemAcquired(uintptr_t, void* msg) {
    // Checked before the message is read, which is why the text spells out 0x7f. The controlled
    // player is only a condition; the item is then reported to the inventory of the agent the
    // message names.
    if (!CharClientContext()->GetControlledPlayer()) {
        LogPrintf(LOG_ERROR, u"CharClient: message 0x7f comes without a controlled player (player); dropped.");
        return 1;
    }
    return OnInventory<MsgItemByte>(msg, [](CInventory* inventory, const MsgItemByte& m) {
        if (ItemClient::IItem* item = FindItem(m.msgId, m.itemId))
            inventory->NotifyItemAcquired(item, m.value);
    });
}

int32_t RecvHiddenEquipment(uintptr_t, void* msg) {
    return OnInventory<MsgHiddenEquipment>(msg, [](CInventory* inventory, const MsgHiddenEquipment& m) {
        inventory->SetHiddenEquipment(m.words, m.count);
    });
}

//============================================================================
// Schemas
//============================================================================

#define F_END {MP_END, u"", 0, nullptr, 0, 0}
// This macro and F_DWORD bring their own trailing comma, so a schema lists its fields without
// commas between them and F_END closes it.
#define F_BYTE {MP_BYTE, u"", 0, nullptr, 0, 0},
#define F_DWORD {MP_DWORD, u"", 0, nullptr, 0, 0},
// Puts the message id entry in front of the fields. The order of the fields must match the struct
// the handler casts to.
#define INV_RECV(name, id, ...) MsgFieldDef name[] = {{MP_MSGID, u"", id, nullptr, 0, 0}, __VA_ARGS__ F_END}
// Describes one element of the array in 0x245, not a message, so it has no id entry.
MsgFieldDef DWORD_ITEM[] = {F_DWORD F_END};
INV_RECV(R_5B, 0x5b, F_DWORD F_DWORD F_BYTE F_DWORD);
INV_RECV(R_5C, 0x5c, F_DWORD);
INV_RECV(R_5D, 0x5d, F_DWORD F_DWORD F_BYTE F_BYTE);
INV_RECV(R_61, 0x61, F_DWORD F_DWORD);
INV_RECV(R_62, 0x62, F_DWORD F_DWORD F_BYTE);
INV_RECV(R_63, 0x63, F_DWORD F_DWORD F_BYTE F_BYTE);
INV_RECV(R_64, 0x64, F_DWORD F_DWORD);
INV_RECV(R_65, 0x65, F_DWORD F_BYTE);
INV_RECV(R_66, 0x66, F_DWORD F_BYTE);
INV_RECV(R_67, 0x67, F_DWORD F_BYTE);
INV_RECV(R_68, 0x68, F_DWORD F_BYTE);
INV_RECV(R_69, 0x69, F_DWORD F_DWORD F_DWORD);
INV_RECV(R_6A, 0x6a, F_DWORD F_BYTE);
INV_RECV(R_6B, 0x6b, F_DWORD F_DWORD);
INV_RECV(R_6C, 0x6c, F_DWORD F_BYTE F_BYTE);
INV_RECV(R_6D, 0x6d, F_DWORD F_DWORD);
INV_RECV(R_6E, 0x6e, F_DWORD F_BYTE);
INV_RECV(R_6F, 0x6f, F_DWORD F_DWORD F_DWORD);
INV_RECV(R_70, 0x70, F_DWORD F_DWORD F_DWORD);
INV_RECV(R_71, 0x71, F_DWORD F_DWORD);
INV_RECV(R_72, 0x72, F_DWORD F_DWORD F_DWORD);
INV_RECV(R_73, 0x73, F_DWORD F_DWORD);
// No fields follow the id. The empty last argument is still needed to fill the macro's variadic
// part.
INV_RECV(R_7B, 0x7b, );
INV_RECV(R_7F, 0x7f, F_DWORD F_DWORD F_BYTE);
INV_RECV(R_245, 0x245, F_DWORD{MP_ARRAY_VAR_SMALL, u"", HIDDEN_EQUIPMENT_WORDS, DWORD_ITEM, 0, 0}, );
#undef INV_RECV
#undef F_DWORD
#undef F_BYTE
#undef F_END

// Nothing checks at compile time that a schema fits its handler's struct. R_5B ends in a dword and
// goes with MsgItemAdded, R_5D ends in a byte and goes with MsgOverflowAdded; exchanging the two
// structs would compile and misread the slot.
const MsgRecvDef RECV[] = {
    {R_5B, RecvItemAdded<&CInventory::AddInventoryItem, MsgItemAdded>},
    {R_5C, RecvGift},
    {R_5D, RecvItemAdded<&CInventory::AddOverflowItem, MsgOverflowAdded>},
    {R_61, RecvItem<&CInventory::RemoveBag>},
    {R_62, RecvEquip},
    {R_63, RecvMove},
    {R_64, RecvItem<&CInventory::RemoveItem>},
    {R_65, RecvValue<MsgAgentByte, void, &CInventory::SetAccountSlotCount>},
    {R_66, RecvValue<MsgAgentByte, bool, &CInventory::SetActiveOutfit>},
    {R_67, RecvValue<MsgAgentByte, bool, &CInventory::SetActiveGatherSlot>},
    {R_68, RecvValue<MsgAgentByte, bool, &CInventory::SetActiveWeaponSet>},
    {R_69, RecvBag<&CInventory::SetBag, true>},
    {R_6A, RecvValue<MsgAgentByte, void, &CInventory::SetBagSlotCount>},
    {R_6B, RecvValue<MsgAgentDword, void, &CInventory::SetCoins>},
    {R_6C, RecvSelectedWeaponSet},
    {R_6D, RecvValue<MsgAgentDword, bool, &CInventory::SetInventorySlotCount>},
    {R_6E, RecvValue<MsgAgentByte, void, &CInventory::SetTvtSupply>},
    {R_6F, RecvBag<&CInventory::SwapBag, false>},
    {R_70, RecvMoveToItem},
    {R_71, RecvItem<&CInventory::UnequipItem>},
    {R_72, RecvBagToInventory},
    {R_73, RecvItemDefNotice},
    {R_7B, RecvServerNotice},
    {R_7F, RecvItemAcquired},
    {R_245, RecvHiddenEquipment},
};

}  // namespace

// The table is static, so the caller must not free it; count must point to a valid uint32_t.
const MsgRecvDef* CharGetInventoryMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

void CharRegisterInventoryMsgs() {
    // One flag serves all callers, so the startup entry and each test fixture can call this in any
    // order.
    static std::once_flag s_registered;
    CharRegisterRecvTable(&s_registered, RECV, static_cast<uint32_t>(std::size(RECV)));
}

}  // namespace CharClient

namespace {

StartupExitFn Startup() {
    CharClient::CharRegisterInventoryMsgs();
    // There is nothing to undo at exit, so no exit function is returned.
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.InventoryMsgs", Startup);

}  // namespace
