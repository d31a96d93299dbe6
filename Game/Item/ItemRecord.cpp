/*
 * Implements the common part of a client item: its definition, state flags, place and listeners.
 * Server messages arrive through the Create and Report methods, which first compare the message's
 * item id with their own and drop a message that belongs elsewhere. CreateBase sets the
 * definition, and the name, icon, trade and expiry queries assert or fail without it, so it has to
 * succeed before they are used. Changes reach the outside through the notify list. Messages that
 * need a special kind of item are only logged here.
 */
#include "Game/Item/ItemClientInt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"

namespace ItemClient {

using namespace ConstItem;

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
const Content::NameKey NO_FILE = {u"", 0};

}  // namespace

// The item starts with an id only; its definition comes later through CreateBase.
CItem::CItem(CContext* context, uint32_t itemId) : m_context(context), m_id(itemId) {
    ASSERTMSG(itemId, "itemId");
}

// The order matters: the agent drops its link first, then listeners hear of the end and must take
// themselves off the list during that call, as the assert after it demands. A timer still linked
// is cancelled last.
CItem::~CItem() {
    if (m_itemAgent)
        m_itemAgent->ForgetItem();
    Notify(&IItemNotify::OnItemDestroyed);
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
    if (IsLinked())
        Cancel();
}

// Gives 0 for not rented, 1 for a running rental and 2 for an expired one. The expired bit counts
// only together with the rented bit; alone it still gives 0.
uint32_t CItem::GetRentalState() const {
    if (!(m_flags & ITEM_STATE_RENTED))
        return 0;
    return m_flags & ITEM_STATE_RENTAL_EXPIRED ? 2 : 1;
}

// A definition with a text id uses that text. Otherwise its full content name is wrapped as a
// literal parameter, with an empty string in place of a null name.
const wchar* CItem::GetName() const {
    const Content::CItemDef* def = GetDef();
    if (def->m_TextName)
        return TextEncodeId(def->m_TextName);
    const wchar* name = def->m_header.m_name.full ? def->m_header.m_name.full : u"";
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name)});
}

// Null until CreateBase has accepted a create message, hence the assert.
const Content::CItemDef* CItem::GetDef() const {
    ASSERTMSG(m_itemDef, "m_itemDef");
    return m_itemDef;
}

Content::NameKey CItem::GetIconFile() const {
    return GetDef()->m_FileIcon;
}

Content::NameKey CItem::GetModelFile() const {
    return NO_FILE;
}

// An item whose timer is not linked has no due time to measure from and reports 0.
uint32_t CItem::GetTimeRemaining() const {
    return IsLinked() ? GetDue() - AgentWorldGetTime() : 0;
}

// An item without a stackable part counts as one.
uint32_t CItem::GetCount() const {
    const IItemStackable* stackable = GetItemStackable();
    return stackable ? stackable->GetQuantity() : 1;
}

bool CItem::RequiresSoulbindBeforeUse() const {
    return ItemDefSoulbindsOnUse(GetDef()) && !IsSoulbound();
}

// An item can run out in two ways: its flags say the rental expired, or its definition is rentable
// and no timer runs. So a rentable item in rental state 1 whose timer has stopped already counts
// as expired.
bool CItem::IsNotExpired() const {
    if (GetRentalState() == 2)
        return false;
    return !(IsRentable() && !IsTimerRunning());
}

// Both the definition and this one item must allow it; any rental state, running or expired, rules
// trading out.
bool CItem::IsItemTradable() const {
    return ItemDefIsTradable(GetDef()) && GetRentalState() == 0 && !(m_flags & ITEM_STATE_NOT_TRANSFERABLE);
}

bool CItem::IsRentable() const {
    return GetDef()->m_Rentable != nullptr;
}

CItemAgent* CItem::GetLocationAgent() const {
    ASSERTMSG(GetLocationType() == LOCATION_AGENT, "GetLocationType() == ConstItem::LOCATION_AGENT");
    ASSERTMSG(m_itemAgent, "m_itemAgent");
    return m_itemAgent;
}

// m_location packs two values: the location type in the low three bits and the slot above them.
// Slot 5 is stored as 40 plus the type, and shifting right by three gives 5 again. The caller
// passes the assert text so that a failure names the type it expected.
ItemLocationRecord CItem::GetLocationOf(uint32_t type, const char* expr) const {
    ASSERTMSG(GetLocationType() == type, expr);
    ASSERTMSG(m_inventory, "m_inventory");
    return {m_inventory, static_cast<uint32_t>(m_location >> 3)};
}

ItemLocationRecord CItem::GetLocationEquipment() const {
    return GetLocationOf(LOCATION_EQUIPMENT, "GetLocationType() == ConstItem::LOCATION_EQUIPMENT");
}

ItemLocationRecord CItem::GetLocationInventory() const {
    return GetLocationOf(LOCATION_INVENTORY, "GetLocationType() == ConstItem::LOCATION_INVENTORY");
}

ItemLocationRecord CItem::GetLocationInventoryBagSlot() const {
    return GetLocationOf(LOCATION_INVENTORY_BAG_SLOT, "GetLocationType() == ConstItem::LOCATION_INVENTORY_BAG_SLOT");
}

// Accepts a span of types, so it relies on the location constants from equipment to inventory
// overflow being consecutive.
ItemLocationRecord CItem::GetLocationInventoryGeneric() const {
    const uint32_t type = GetLocationType();
    ASSERTMSG(type >= LOCATION_EQUIPMENT && type <= LOCATION_INVENTORY_OVERFLOW,
              "type >= ConstItem::LOCATION_EQUIPMENT && type <= ConstItem::LOCATION_INVENTORY_OVERFLOW");
    ASSERTMSG(m_inventory, "m_inventory");
    return {m_inventory, static_cast<uint32_t>(m_location >> 3)};
}

ItemLocationRecord CItem::GetLocationInventoryOverflow() const {
    return GetLocationOf(LOCATION_INVENTORY_OVERFLOW, "GetLocationType() == ConstItem::LOCATION_INVENTORY_OVERFLOW");
}

// A listener may be on the list once only; adding it twice trips the assert.
void CItem::AddNotify(IItemNotify* listener) {
    ASSERTMSG(!m_notifyList.Find(listener).IsValid(), "!iterator.IsValid()");
    m_notifyList.InsertAfter(listener, nullptr);
}

void CItem::RemoveNotify(IItemNotify* listener) {
    ASSERTMSG(m_notifyList.Find(listener).IsValid(), "iterator.IsValid()");
    m_notifyList.Remove(listener);
}

void CItem::Destroy() {
    m_context->RemoveItem(this);
}

// Moves the item to a slot of an inventory and tells the listeners. A slot past the capacity is
// logged and the item stays where it was.
void CItem::SetLocation(const ItemLocation& location) {
    ASSERTMSG(location.inventory, "inventory");
    if (location.slot >= MAX_LOCATION_CAPACITY) {
        LogPrintf(LOG_ERROR, "Item: item %u placed in slot %u, past the last slot %u", m_id, location.slot,
                  MAX_LOCATION_CAPACITY - 1);
        return;
    }
    // The old place is saved before it is overwritten: listeners get it as arguments, while the
    // item's getters already answer with the new one.
    CharClient::IInventory* oldInventory = m_inventory;
    const uint32_t oldType = GetLocationType();
    const uint32_t oldSlot = m_location >> 3;
    m_inventory = location.inventory;
    // Slot 10 with type 2 becomes 80 | 2 = 82. The 16-bit field leaves 13 bits for the slot, so
    // MAX_LOCATION_CAPACITY must not exceed 8192.
    m_location = static_cast<uint16_t>((location.slot << 3) | (location.type & 7u));
    // Being placed again in the same spot is no change and sends no notice.
    if (oldInventory == m_inventory && oldType == GetLocationType() && oldSlot == location.slot)
        return;
    Notify(&IItemNotify::OnItemLocationChanged, oldInventory, oldType, oldSlot);
}

// Replaces only the type bits. The slot bits and m_inventory keep their former values, and no
// location notice goes out.
void CItem::SetLocationAgent(CItemAgent* itemAgent) {
    ASSERTMSG(itemAgent, "itemAgent");
    m_itemAgent = itemAgent;
    m_location = static_cast<uint16_t>((m_location & ~7u) | LOCATION_AGENT);
}

// Kind getters of kinds that lack the part: a caller's fault.
IItemArmor* CItem::GetItemArmor() {
    FATAL("ItemClient::CItem::GetItemArmor");
    return nullptr;
}
IItemBag* CItem::GetItemBag() {
    FATAL("ItemClient::CItem::GetItemBag");
    return nullptr;
}
IItemContainer* CItem::GetItemContainer() {
    FATAL("ItemClient::CItem::GetItemContainer");
    return nullptr;
}
const IItemContainer* CItem::GetItemContainer() const {
    FATAL("ItemClient::CItem::GetItemContainer");
    return nullptr;
}
IItemGathering* CItem::GetItemGathering() {
    FATAL("ItemClient::CItem::GetItemGathering");
    return nullptr;
}
const IItemGathering* CItem::GetItemGathering() const {
    FATAL("ItemClient::CItem::GetItemGathering");
    return nullptr;
}
IItemGizmo* CItem::GetItemGizmo() {
    FATAL("ItemClient::CItem::GetItemGizmo");
    return nullptr;
}
const IItemGizmo* CItem::GetItemGizmo() const {
    FATAL("ItemClient::CItem::GetItemGizmo");
    return nullptr;
}
IItemMiniDeck* CItem::GetItemMiniDeck() {
    FATAL("ItemClient::CItem::GetItemMiniDeck");
    return nullptr;
}
IItemWeapon* CItem::GetItemWeapon() {
    FATAL("ItemClient::CItem::GetItemWeapon");
    return nullptr;
}
const IItemWeapon* CItem::GetItemWeapon() const {
    FATAL("ItemClient::CItem::GetItemWeapon");
    return nullptr;
}

bool CItem::CheckId(uint32_t itemId) const {
    if (itemId == m_id)
        return true;
    LogPrintf(LOG_ERROR, "Item: a message of item %u reached item %u", itemId, m_id);
    return false;
}

// Id 0 stands for no definition and gives null without a lookup.
const Content::CItemDef* CItem::FindDef(uint32_t defId) const {
    return defId ? m_context->GetItemDef(defId) : nullptr;
}

// All checks come before the first write, so a refused message leaves the item as it was. A
// repeated create with the same definition is accepted and just replaces the flags, without a
// notice; an item never changes its definition this way.
bool CItem::CreateBase(uint32_t itemId, uint32_t defId, uint8_t flags) {
    if (!CheckId(itemId))
        return false;
    const Content::CItemDef* def = m_context->GetItemDef(defId);
    if (!def) {
        LogPrintf(LOG_ERROR, "Item: item %u names the unknown definition %u", itemId, defId);
        return false;
    }
    if (m_itemDef && def != m_itemDef) {
        LogPrintf(LOG_ERROR, "Item: item %u created again with another definition (%u)", itemId, defId);
        return false;
    }
    m_itemDef = def;
    m_flags = flags;
    return true;
}

void CItem::Unsupported(const char* text) const {
    LogPrintf(LOG_ERROR, "Item: item %u: %s", m_id, text);
}

// This and the similar reports below change nothing: a message for this item is logged as
// unsupported, one with a foreign id is logged by CheckId instead.
void CItem::ReportAnimationIndex(const MsgItemAnimationIndex& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Animation index reporting not supported on this item.");
}
void CItem::ReportBagColor(const MsgItemBagColor& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Bag color reporting not supported on this item.");
}
void CItem::ReportColors(const MsgItemColors& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Color reporting not supported on this item.");
}
void CItem::ReportQuantity(const MsgItemQuantity& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Quantity reporting not supported on this item.");
}
void CItem::ReportTeam(const MsgItemTeam& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Team setting not supported on this item.");
}
void CItem::ReportTransmute(const MsgItemDefId& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Transmuting not supported on this item.");
}
void CItem::ReportUpgrade(const MsgItemDefId& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Upgrade reporting not supported on this item.");
}
void CItem::ReportUses(const MsgItemUses& msg) {
    if (CheckId(msg.itemId))
        Unsupported("Uses reporting not supported on this item.");
}

// The base create handlers read only id, definition and flags, and drop CreateBase's result; a
// failure shows in the log alone.
void CItem::CreatePlain(const MsgItemCreatePlain& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateArmor(const MsgItemCreateArmor& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateBack(const MsgItemCreateBack& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateBag(const MsgItemCreateBag& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateGathering(const MsgItemCreateGathering& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateMiniDeck(const MsgItemCreatePlain& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateStackable(const MsgItemCreateStackable& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateTrinket(const MsgItemCreateTrinket& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateTool(const MsgItemCreateTool& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}
void CItem::CreateWeapon(const MsgItemCreateWeapon& msg) {
    CreateBase(msg.itemId, msg.defId, msg.flags);
}

void CItem::ReportMinipetSlot(const MsgItemMiniSlot& msg) {
    if (CheckId(msg.itemId))
        Notify(&IItemNotify::OnItemMiniDeckChanged);
}
// Sends the same notice as the minipet slot, so listeners cannot tell from it which of the two
// changed.
void CItem::ReportOrderSlot(const MsgItemMiniSlot& msg) {
    if (CheckId(msg.itemId))
        Notify(&IItemNotify::OnItemMiniDeckChanged);
}
void CItem::ReportMiniDeck(const MsgItemId& msg) {
    CheckId(msg.itemId);
}

// Expiry and rental state are read before and after the flags change, and only real differences
// are announced. When a non-rentable item's rental goes from running to expired, the state moves
// from 1 to 2 and both notices go out, the state change first.
void CItem::ReportFlags(const MsgItemFlags& msg) {
    if (!CheckId(msg.itemId))
        return;
    const bool oldNotExpired = IsNotExpired();
    const uint32_t oldState = GetRentalState();
    m_flags = msg.flags;
    const uint32_t newState = GetRentalState();
    if (newState != oldState)
        Notify(&IItemNotify::OnItemRentalStateChanged, oldState, newState);
    if (IsNotExpired() != oldNotExpired)
        Notify(&IItemNotify::OnItemChanged);
}

// Only rented items announce the timer; for others it passes silently.
void CItem::OnTimer() {
    if (GetRentalState() != 0)
        Notify(&IItemNotify::OnItemChanged);
}

}  // namespace ItemClient
