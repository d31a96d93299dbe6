/*
 * Keeps one child frame for each slot index of a range and decides which of them show. Refilter is
 * the hub: the setters, the inventory notifications, level changes and decoded names lead to it,
 * and it rebinds the slots, recounts the visible ones and asks for a new size and layout.
 * Inventory and range may be set in either order, because Refilter does nothing until it has both.
 * A drop only sends a request to the inventory; the grid changes when the inventory's notification
 * comes back.
 */
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharNotify.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Sizing/Sizing.h"

namespace Ui::Inventory {

namespace {

using ItemClient::IItem;
using namespace ConstItem;

constexpr uint32_t SLOT_STYLES = 0xB0;
constexpr const wchar* TAG = u"Inventory View";
constexpr Vec2 CELL = {ITEM_SLOT_SIZE, ITEM_SLOT_SIZE};

}  // namespace

void CViewFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 8);
}

// Both pointers are null afterwards, so a second call does nothing. Teardown may therefore follow
// OnInventoryDestroyed without unregistering twice.
void CViewFrame::Unregister() {
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
}

void CViewFrame::Teardown() {
    Unregister();
}

void CViewFrame::SetInventory(CharClient::IInventory* inventory) {
    // Setting the same inventory again must not register this view a second time.
    if (inventory == m_inventory)
        return;
    // The old registrations come off while the old pointers are still held; once m_inventory is
    // overwritten there would be no way to reach the previous inventory.
    Unregister();
    m_inventory = inventory;
    if (m_inventory) {
        m_inventory->RegisterNotify(this, TAG);
        // An inventory without an owner, or an owner without core stats, leaves m_coreStats null;
        // the view then works but hears of no level changes.
        if (CharClient::ICharacter* owner = m_inventory->GetOwnerCharacter()) {
            m_coreStats = owner->GetCoreStats();
            if (m_coreStats)
                m_coreStats->RegisterNotify(this);
        }
    }
    Refilter();
}

// The range is half-open and child codes count from its start: SetRange(230, 240,
// LOCATION_INVENTORY_ACCOUNT) makes ten slots with codes 0 to 9 for indices 230 to 239. Equal
// bounds below the limit give a view without slots.
void CViewFrame::SetRange(uint32_t first, uint32_t last, uint32_t locationType) {
    const bool character = locationType == LOCATION_INVENTORY;
    const bool account = locationType == LOCATION_INVENTORY_ACCOUNT;
    ASSERTMSG(character || account,
              "location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT");
    ASSERTMSG(first <= last, "first <= last");
    if (character) {
        ASSERTMSG(first < CharClient::CHAR_INVENTORY_SLOTS_MAX, "first < CHAR_INVENTORY_SLOTS_MAX");
        ASSERTMSG(last <= CharClient::CHAR_INVENTORY_SLOTS_MAX, "last <= CHAR_INVENTORY_SLOTS_MAX");
    } else if (account) {
        ASSERTMSG(first < CHAR_INVENTORY_ACCOUNT_SLOTS_MAX, "first < CHAR_INVENTORY_ACCOUNT_SLOTS_MAX");
        ASSERTMSG(last <= CHAR_INVENTORY_ACCOUNT_SLOTS_MAX, "last <= CHAR_INVENTORY_ACCOUNT_SLOTS_MAX");
    }
    const uint32_t limit = character ? CharClient::CHAR_INVENTORY_SLOTS_MAX : CHAR_INVENTORY_ACCOUNT_SLOTS_MAX;
    // The bounds are tested again as a plain condition, so that a bad range leaves the old one in
    // place if execution goes on past an assert.
    if ((!character && !account) || first > last || last > limit)
        return;
    // An unchanged range keeps its slot frames instead of destroying and rebuilding them all.
    if (first == m_first && last == m_last && locationType == m_locationType)
        return;
    m_first = first;
    m_last = last;
    m_locationType = locationType;
    // The old slots go first because the new ones reuse the child codes from 0 up.
    FrameDestroyChildren(ThisFrame());
    for (uint32_t i = first; i < last; ++i) {
        const FrameId id = FrameCreate(ThisFrame(), SLOT_STYLES, static_cast<int32_t>(i - first), &CItemSlotFrame::Proc,
                                       static_cast<IItemSlotFrameNotify*>(this));
        ASSERTMSG(id, "frameId");
        if (CItemSlotFrame* slot = CItemSlotFrame::FromFrameId(id))
            slot->SetFilterFlags(m_itemFilters);
    }
    // The new slots have no location yet; Refilter binds each one through SetLocation. If no
    // inventory is set, that waits until SetInventory.
    Refilter();
}

void CViewFrame::SetFilterFlags(uint32_t flags) {
    if (flags == m_itemFilters)
        return;
    m_itemFilters = flags;
    Refilter();
}

void CViewFrame::SetSearchText(const wchar* text) {
    m_searchText.SetCount(0);
    // The terminator is stored too, so "ore" gives a count of 4 and a cleared search a count of 0.
    // Refilter relies on this when it tests for a count above 1.
    if (text && text[0])
        m_searchText.Copy(text, StrLen(text) + 1);
    Refilter();
}

CItemSlotFrame* CViewFrame::GetSlot(uint32_t slotIndex) const {
    // Takes an absolute slot index, not a child code: with a range of 20 to 40, index 25 is child
    // 5. Before SetRange both bounds are 0xFFFFFFFF, so no index gets past this test.
    if (slotIndex < m_first || slotIndex >= m_last)
        return nullptr;
    return CItemSlotFrame::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(slotIndex - m_first)));
}

bool CViewFrame::InRange(uint32_t locationType, uint32_t slotIndex) const {
    return locationType == m_locationType && slotIndex >= m_first && slotIndex < m_last;
}

bool CViewFrame::Passes(IItem* item) const {
    return ItemPassesFilter(item, m_itemFilters, m_inventory);
}

void CViewFrame::Refilter() {
    // Binding or showing a slot can raise notifications that lead back here, such as a decoded
    // name; m_refiltering turns such a nested call away while the loop is running.
    if (m_refiltering || !m_inventory || m_first == 0xFFFFFFFFu)
        return;
    m_refiltering = true;
    m_visibleCount = 0;
    const bool searching = m_searchText.Count() > 1;
    for (uint32_t i = m_first; i < m_last; ++i) {
        CItemSlotFrame* slot = GetSlot(i);
        if (!slot)
            continue;
        // The slot is bound before its name is read below, so that the name belongs to the item
        // now at this index.
        slot->SetLocation(m_inventory, i, m_locationType);
        IItem* item = InventoryItemAt(m_inventory, m_locationType, i);
        bool shown = Passes(item);
        if (shown && searching) {
            const wchar* name = slot->GetItemNameText();
            // While searching, an empty slot is hidden, and so is an item whose name is still
            // empty; OnItemSlotNameDecoded runs the pass again when the name arrives. The match
            // ignores case.
            shown = item && name[0] && StrStrI(name, m_searchText.Ptr());
        }
        FrameShow(slot->ThisFrame(), shown);
        m_visibleCount += shown;
    }
    // Hidden slots change how many cells the grid has to hold, so the wanted size and the
    // placement are both out of date.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
    m_refiltering = false;
}

void CViewFrame::Drop(IItem* item) {
    // m_last stands for "nothing found" and also keeps the loop going. In a range of 20 to 40 with
    // 20 and 25 taken, the loop stops with target 21. The caller has already checked that item and
    // m_inventory are not null.
    uint32_t target = m_last;
    for (uint32_t i = m_first; i < m_last && target == m_last; ++i) {
        // A character range can reach past the slots its bags provide, so emptiness alone is not
        // enough there; the account location has no such test.
        const bool usable = m_locationType != LOCATION_INVENTORY || m_inventory->IsInventorySlotUsable(i);
        if (usable && !InventoryItemAt(m_inventory, m_locationType, i))
            target = i;
    }
    if (target == m_last)
        return;
    switch (item->GetLocationType()) {
        case LOCATION_EQUIPMENT: {
            const ItemClient::ItemLocationRecord from = item->GetLocationEquipment();
            // Unequipping names no slot: the target found above only shows that this view has
            // room. The branch also returns before the sound at the end.
            if (from.inventory && from.inventory->GetOwnerCharacter() == m_inventory->GetOwnerCharacter())
                from.inventory->RequestUnequipToFreeSlot(item);
            return;
        }
        case LOCATION_INVENTORY_BAG_SLOT: {
            const ItemClient::ItemLocationRecord from = item->GetLocationInventoryBagSlot();
            // A bag worn by another character is refused, since the request below goes to this
            // view's inventory and identifies the bag by its slot number alone.
            if (!from.inventory || from.inventory->GetOwnerCharacter() != m_inventory->GetOwnerCharacter())
                return;
            m_inventory->RequestUnequipBag(from.slot, target);
            break;
        }
        case LOCATION_INVENTORY:
        case LOCATION_INVENTORY_ACCOUNT:
        case LOCATION_INVENTORY_OVERFLOW:
            ASSERTMSG(item->GetLocationInventoryGeneric().inventory == m_inventory,
                      "sourceLocation.inventory == m_inventory");
            if (item->GetLocationInventoryGeneric().inventory != m_inventory)
                return;
            // The quantity 0 means the whole stack.
            m_inventory->RequestMoveItem(item, 0, m_locationType, target);
            break;
        default:
            LogPrintf(LOG_ERROR, "InventoryView: No valid case for switch variable '\"\"' (%u)", item->GetLocationType());
            return;
    }
    UiPlayItemSound(item->GetDef(), 0);
}

void CViewFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM) {
                // The effect agreed during the query is preferred; the message's own value is used
                // only when there is no acceptOut.
                const int32_t effect = msg->acceptOut ? *msg->acceptOut : msg->accept;
                ASSERTMSG(effect == MOUSE_OP_EFFECT_MOVE, "*msg.effect == MOUSE_OP_EFFECT_MOVE");
                ASSERTMSG(msg->data, "msg.userData");
                IItem* item = msg->data ? static_cast<const MouseOpMoveItem*>(msg->data)->item : nullptr;
                // The filter is applied again here, so a drop does not depend on an earlier query
                // having refused the item.
                if (effect == MOUSE_OP_EFFECT_MOVE && item && m_inventory && Passes(item))
                    Drop(item);
            }
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM && msg->acceptOut && msg->data && m_inventory) {
                IItem* item = static_cast<const MouseOpMoveItem*>(msg->data)->item;
                *msg->acceptOut = MOUSE_OP_EFFECT_NONE;
                const uint32_t source = item ? item->GetLocationType() : 0;
                // The location types are compared first, so the generic slot record is read only
                // for an item in the same kind of location. A view over 20 to 40 refuses an item
                // from its own slot 25 but accepts one from slot 3.
                const bool ownRange =
                    item && source == m_locationType && InRange(source, item->GetLocationInventoryGeneric().slot);
                if (item && !ownRange && Passes(item))
                    *msg->acceptOut = MOUSE_OP_EFFECT_MOVE;
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && m_first != 0xFFFFFFFFu) {
                RectF inner = rec->content;
                UiMarginsInset(&inner, INVENTORY_VIEW_MARGIN, INVENTORY_VIEW_MARGIN, INVENTORY_VIEW_MARGIN,
                               INVENTORY_VIEW_MARGIN);
                // Cell size, gaps and margins must match those in NativeSize, or the measured size
                // would not fit the grid placed here.
                SizingPlaceGrid(ThisFrame(), 0, static_cast<int32_t>(m_last - m_first), CELL, inner, INVENTORY_VIEW_GAP,
                                INVENTORY_VIEW_GAP, true, false);
            }
            break;
        default:
            break;
    }
}

// Measures the grid inside the margins and then adds the margins back. Without a range the grid is
// 0 by 0 and the result is 10 by 10, twice the margin of 5 each way.
int32_t CViewFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 grid = {0.0f, 0.0f};
    if (m_first != 0xFFFFFFFFu) {
        // The margins come off as the layout takes them: never past an
        // empty rectangle (a collapsing section offers less than them).
        RectF available = {0.0f, 0.0f, query->availableWidth, query->availableHeight};
        UiMarginsInset(&available, INVENTORY_VIEW_MARGIN, INVENTORY_VIEW_MARGIN, INVENTORY_VIEW_MARGIN,
                       INVENTORY_VIEW_MARGIN);
        grid = SizingMeasureGrid(ThisFrame(), 0, static_cast<int32_t>(m_last - m_first), CELL, available,
                                 INVENTORY_VIEW_GAP, INVENTORY_VIEW_GAP, true);
    }
    *query->nativeSize = {grid.x + 2.0f * INVENTORY_VIEW_MARGIN, grid.y + 2.0f * INVENTORY_VIEW_MARGIN};
    return 0;
}

void CViewFrame::OnItemAdded(CharClient::ICharacter*, IItem* item, uint32_t locationType, uint32_t slotIndex,
                             uint32_t) {
    if (InRange(locationType, slotIndex) && Passes(item))
        Refilter();
}

void CViewFrame::OnItemRemoved(CharClient::ICharacter*, IItem* item, uint32_t locationType, uint32_t slotIndex) {
    if (InRange(locationType, slotIndex) && Passes(item))
        Refilter();
}

void CViewFrame::OnItemMoved(CharClient::ICharacter*, uint32_t sourceLocationType, uint32_t sourceSlot,
                             uint32_t destLocationType, uint32_t destSlot) {
    // Either end of the move may lie in this view. The item is looked up at its destination, where
    // it sits by the time this notification is handled.
    if ((InRange(sourceLocationType, sourceSlot) || InRange(destLocationType, destSlot)) && m_inventory &&
        Passes(InventoryItemAt(m_inventory, destLocationType, destSlot)))
        Refilter();
}

void CViewFrame::OnItemsSwapped(CharClient::ICharacter*, uint32_t locationTypeA, uint32_t slotA,
                                uint32_t locationTypeB, uint32_t slotB) {
    if ((InRange(locationTypeA, slotA) || InRange(locationTypeB, slotB)) && m_inventory &&
        (Passes(InventoryItemAt(m_inventory, locationTypeA, slotA)) || Passes(InventoryItemAt(m_inventory, locationTypeB, slotB))))
        Refilter();
}

void CViewFrame::OnInventoryDestroyed(CharClient::ICharacter*) {
    // This lets go of the core stats as well. Range and slot frames stay, and Refilter does
    // nothing until another inventory is set.
    Unregister();
}

void CViewFrame::OnLevelChanged(CharClient::ICharacter*, uint32_t) {
    Refilter();
}

void CViewFrame::OnCoreStatsDestroyed(CharClient::ICharacter*) {
    // Only the stats are released; item notifications go on as long as the inventory lives.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
}

void CViewFrame::OnItemSlotNameDecoded(IItemSlotFrame*) {
    Refilter();
}

}  // namespace Ui::Inventory
