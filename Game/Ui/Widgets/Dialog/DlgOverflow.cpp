/*
 * Shows the controlled character's overflow storage as a page of item slots and lets the player
 * empty it. Creation finds the inventory, registers the frame as its observer and builds the
 * children. The two buttons only send requests; the page changes when the inventory's
 * notifications come back, which drop a slot, rebuild the page or destroy it. The list of slot
 * child codes ties this together: rebuilding and dropping keep it current, and measuring and
 * layout read it. Close queries are refused as long as the inventory reports overflow items.
 */
#include "Game/Ui/Widgets/Dialog/DlgOverflow.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>
#include <vector>

namespace {

using CharClient::ICharacter;
using ItemClient::IItem;

// Registering and unregistering both pass this constant, so the pairs match.
constexpr const wchar* NOTIFY_NAME = u"OvahfloDlg";
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t CORNER_ICON = 14;
constexpr uint32_t TEXT_EXPLAIN = 48541;
constexpr uint32_t TEXT_DISCARD = 49451;
constexpr uint32_t TEXT_MOVE = 49088;
constexpr uint32_t TEXT_NO_ROOM = 49338;
constexpr int32_t TEXT_STYLE = 14;
constexpr uint32_t CHAT_CHANNEL_SYSTEM = 4;
constexpr uint32_t CHAT_KIND_SYSTEM = 6;
constexpr float TOP = 20.0f;
constexpr float GAP = 5.0f;
// Limits the explaining text when it is measured as well as the number of slots in a row.
constexpr float ROW_WIDTH = 300.0f;

// An item that does not stack counts as 1, a stack as its full quantity, so requests always cover
// the whole item.
uint32_t WholeQuantity(const IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? stack->GetQuantity() : 1;
}

}  // namespace

namespace Ui::DialogOverflow {

class COverflowFrame final : public TCtlInstance<COverflowFrame>, public CharClient::IInventoryNotify {
public:
    COverflowFrame() = default;
    // The inventory holds a plain pointer to this object, so it must be unregistered before the
    // memory goes. After OnInventoryDestroyed the pointer is null and nothing is left to undo.
    ~COverflowFrame() {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
    }
    COverflowFrame(const COverflowFrame&) = delete;
    COverflowFrame& operator=(const COverflowFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        m_inventory = character ? character->GetInventory() : nullptr;
        // Without an inventory the page closes before anything is built, since Rebuild uses
        // m_inventory unchecked. RefuseWhileHeld lets this close through because m_inventory is
        // null.
        if (!m_inventory) {
            LogPrintf(LOG_ERROR, "Ui: the overflow dialog has no controlled character's inventory (m_inventory)");
            FrameClose(ThisFrame());
            return;
        }
        m_inventory->RegisterNotify(this, NOTIFY_NAME);
        CtlDialogSetCornerIcon(FrameGetParent(ThisFrame()), CORNER_ICON);
        Rebuild();
    }

    // Answers the close query of the page frame itself; the one of the dialog around it arrives in
    // ControlMessage. Both hand p2 to RefuseWhileHeld as the place for the answer.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        if (msgId == FRAME_MSG_CLOSE_QUERY)
            RefuseWhileHeld(p2);
        else
            WidgetRouteChildAndLayout(this, msgId, p1);
    }

    // The dialog around the page asks before Escape or its close button
    // close it.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p1;
        if (hdr.msgId == CTL_DIALOG_PAGE_MSG_CLOSE_QUERY)
            RefuseWhileHeld(p2);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        // Both actions use m_inventory unchecked, so clicks are ignored once it is null.
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED || !m_inventory)
            return;
        if (rec.childCode == OVERFLOW_CHILD_DISCARD)
            DiscardAll();
        else if (rec.childCode == OVERFLOW_CHILD_MOVE)
            MoveToBags();
    }

    // The y axis points up: m.y1 is the upper edge and each step down subtracts. Text comes first,
    // then the rows of slots, then the buttons. NativeSize adds up the same parts, so a change
    // here needs the same change there.
    void Layout(const FrameLayoutRec& rec) {
        const FrameId self = ThisFrame();
        RectF m = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, TOP);
        FramePlaceInMargins(FrameGetChild(self, OVERFLOW_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
        float top = m.y1;
        const Vec2 slot = SlotSize();
        const uint32_t perRow = SlotsPerRow(slot.x);
        for (size_t first = 0; first < m_slotCodes.size(); first += perRow) {
            // Eight slots at five to a row give rows of 5 and 3. Each row is centred by its own
            // width: three 54-unit slots take 3 x 54 + 2 x 5 = 172 and start 86 left of the
            // middle.
            const size_t n = std::min<size_t>(perRow, m_slotCodes.size() - first);
            const float width = static_cast<float>(n) * slot.x + static_cast<float>(n - 1) * GAP;
            float x = (m.x0 + m.x1 - width) / 2.0f;
            if (first)
                top -= GAP;
            for (size_t i = first; i < first + n; ++i, x += slot.x + GAP)
                FrameSetPlacement(FrameGetChild(self, m_slotCodes[i]), {x, top - slot.y}, slot);
            top -= slot.y;
        }
        // Hands the space below the last row back to the margins for the buttons.
        m.y1 = top;
        constexpr uint32_t PLACE = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        // The move button takes the right edge first; consuming its width puts the discard button
        // to its left.
        FramePlaceInMargins(FrameGetChild(self, OVERFLOW_CHILD_MOVE), PLACE, &m, nullptr);
        FramePlaceInMargins(FrameGetChild(self, OVERFLOW_CHILD_DISCARD), PLACE, &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const FrameId self = ThisFrame();
        const Vec2 text = FrameMeasureNativeSize(FrameGetChild(self, OVERFLOW_CHILD_TEXT), {ROW_WIDTH, 0.0f});
        const Vec2 move = FrameGetNativeSize(FrameGetChild(self, OVERFLOW_CHILD_MOVE));
        const Vec2 discard = FrameGetNativeSize(FrameGetChild(self, OVERFLOW_CHILD_DISCARD));
        const Vec2 slot = SlotSize();
        const size_t count = m_slotCodes.size();
        // Counting at least one slot keeps perRow above zero, as the next line divides by it. With
        // no slots this gives 1 per row and 0 rows.
        const size_t perRow = std::min<size_t>(SlotsPerRow(slot.x), std::max<size_t>(count, 1));
        const size_t rows = (count + perRow - 1) / perRow;
        // Gaps lie only between slots and between rows. Eight 54-unit slots give 5 x 54 + 4 x 5 =
        // 290 wide and 2 x 54 + 5 = 113 high.
        const float rowWidth = count ? static_cast<float>(perRow) * slot.x + static_cast<float>(perRow - 1) * GAP : 0.0f;
        const float rowsHeight = rows ? static_cast<float>(rows) * slot.y + static_cast<float>(rows - 1) * GAP : 0.0f;
        *query->nativeSize = {std::max({text.x, move.x + discard.x, rowWidth}),
                              TOP + GAP + text.y + rowsHeight + std::max(move.y, discard.y)};
        return 0;
    }

    // Notification 0: the overflow emptied.
    void OnOverflowStateChanged(ICharacter* character, bool hasOverflowItems) override {
        if (!FromOwner(character) || hasOverflowItems)
            return;
        // The dialog goes along with its page, so no member may be touched after this.
        FrameDestroy(ThisFrame());
    }
    // Rebuilds everything instead of adding one slot, because the new item can lie several indexes
    // past the last slot, and the empty indexes between need frames too.
    void OnItemAdded(ICharacter* character, IItem*, uint32_t locationType, uint32_t, uint32_t) override {
        if (FromOwner(character) && locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW)
            Rebuild();
    }
    void OnItemMoved(ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot, uint32_t,
                     uint32_t) override {
        // Only the source matters: whatever the target, the item has left its overflow slot.
        if (FromOwner(character) && sourceLocationType == ConstItem::LOCATION_INVENTORY_OVERFLOW)
            DropSlot(sourceSlot);
    }
    void OnItemRemoved(ICharacter* character, IItem*, uint32_t locationType, uint32_t slotIndex) override {
        if (FromOwner(character) && locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW)
            DropSlot(slotIndex);
    }
    void OnInventoryDestroyed(ICharacter* character) override {
        if (!FromOwner(character))
            return;
        // Unregisters while the inventory still exists and clears the pointer before the frame
        // goes, so the destructor does not unregister a second time.
        m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = nullptr;
        FrameDestroy(ThisFrame());
    }

private:
    // Writes 1 to refuse and otherwise leaves the asker's value alone. A null answer pointer or a
    // missing inventory means no refusal.
    void RefuseWhileHeld(FrameParam answer) const {
        if (uint32_t* refused = answer.As<uint32_t>(); refused && m_inventory && m_inventory->HasOverflowItems())
            *refused = 1;
    }

    bool FromOwner(ICharacter* character) const {
        const bool own = m_inventory && m_inventory->GetOwnerCharacter() == character;
        ASSERTMSG(own, "m_inventory->GetOwnerCharacter() == character");
        return own;
    }

    // Measures the first slot still listed and takes its size for all of them; with none left the
    // constant stands in. Layout and NativeSize both start from this size.
    Vec2 SlotSize() const {
        return m_slotCodes.empty() ? Vec2{Ui::Inventory::ITEM_SLOT_SIZE, Ui::Inventory::ITEM_SLOT_SIZE}
                                   : FrameGetNativeSize(FrameGetChild(ThisFrame(), m_slotCodes[0]));
    }
    // Each slot is counted with a gap after it: 300 / (54 + 5) is 5.08, so five. The minimum of 1
    // keeps Layout's loop advancing even if a slot is wider than the row.
    static uint32_t SlotsPerRow(float slotWidth) {
        return std::max<uint32_t>(1, static_cast<uint32_t>(ROW_WIDTH / (slotWidth + GAP)));
    }

    void Rebuild() {
        const FrameId self = ThisFrame();
        // The old children go first because the new ones reuse the same child codes.
        FrameDestroyChildren(self);
        m_slotCodes.clear();
        const FrameId text = FrameCreate(self, CHILD_STYLES, OVERFLOW_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_EXPLAIN));
        CtlTextSetStyle(text, TEXT_STYLE);
        FrameCreate(self, CHILD_STYLES, OVERFLOW_CHILD_DISCARD, CtlBtnStandardProc, TextEncodeId(TEXT_DISCARD));
        FrameCreate(self, CHILD_STYLES, OVERFLOW_CHILD_MOVE, CtlBtnStandardProc, TextEncodeId(TEXT_MOVE));
        const uint32_t count = m_inventory->GetOverflowSlotCount();
        for (uint32_t i = 0; i < count; ++i) {
            // The code carries the overflow index: index 2 becomes child 5. Empty indexes get a
            // frame as well.
            const int32_t code = OVERFLOW_CHILD_FIRST_SLOT + static_cast<int32_t>(i);
            const FrameId slot = FrameCreate(self, CHILD_STYLES, code, &Ui::Inventory::CItemSlotFrame::Proc, nullptr);
            if (auto* object = Ui::Inventory::CItemSlotFrame::FromFrameId(slot))
                object->SetLocation(m_inventory, i, ConstItem::LOCATION_INVENTORY_OVERFLOW);
            m_slotCodes.push_back(code);
        }
    }

    // The remaining slots keep their codes, so a code still maps to its overflow index. Layout
    // walks the list rather than the indexes, which closes the gap.
    void DropSlot(uint32_t index) {
        const int32_t code = OVERFLOW_CHILD_FIRST_SLOT + static_cast<int32_t>(index);
        const FrameId slot = FrameGetChild(ThisFrame(), code);
        ASSERTMSG(slot, "frameId");
        if (slot)
            FrameDestroy(slot);
        m_slotCodes.erase(std::remove(m_slotCodes.begin(), m_slotCodes.end(), code), m_slotCodes.end());
    }

    void DiscardAll() {
        const uint32_t count = m_inventory->GetOverflowSlotCount();
        // Empty indexes are skipped. The slot frames are not touched here; OnItemRemoved drops
        // them when the removal is reported.
        for (uint32_t i = 0; i < count && m_inventory; ++i)
            if (IItem* item = m_inventory->GetOverflowSlotItem(i))
                m_inventory->RequestDiscardItem(item, WholeQuantity(item));
        // Refused while the overflow still holds items; in that case OnOverflowStateChanged ends
        // the dialog later.
        FrameClose(ThisFrame());
    }

    // Sends each item to its own empty bag slot and never tops up a stack already in the bags. The
    // cursor only moves forward across all items, so the free slots are filled in ascending order.
    void MoveToBags() {
        uint32_t cursor = 0;
        const uint32_t count = m_inventory->GetOverflowSlotCount();
        for (uint32_t i = 0; i < count; ++i) {
            IItem* item = m_inventory->GetOverflowSlotItem(i);
            if (!item)
                continue;
            while (cursor < m_inventory->GetInventorySlotCount() &&
                   (!m_inventory->IsInventorySlotUsable(cursor) || m_inventory->GetInventorySlotItem(cursor)))
                ++cursor;
            // One chat line covers all the items left over, since no later item could find room
            // either.
            if (cursor >= m_inventory->GetInventorySlotCount()) {
                CharClient::CharHost()->AddChatLine(CHAT_CHANNEL_SYSTEM, CHAT_KIND_SYSTEM, TextEncodeId(TEXT_NO_ROOM));
                return;
            }
            m_inventory->RequestMoveItem(item, WholeQuantity(item), ConstItem::LOCATION_INVENTORY, cursor);
            // The requested slot still reads as empty until the move is carried out, so without
            // this step the next item would be sent to the same slot.
            ++cursor;
        }
    }

    // Set exactly while this object is registered as an observer; null before Create succeeds and
    // after the inventory is destroyed.
    CharClient::CInventory* m_inventory = nullptr;
    // Child codes of the slot frames in ascending overflow index, with dropped ones left out.
    std::vector<int32_t> m_slotCodes;
};

}  // namespace Ui::DialogOverflow

int32_t DlgOverflowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogOverflow::COverflowFrame::Proc(hdr, p1, p2);
}
