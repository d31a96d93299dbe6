/*
 * Shows one inventory place as a slot: item image, recharge text and hover overlay, with a context
 * menu and confirmation boxes on demand. SetLocation binds the slot to an inventory, a location
 * type and an index; from then on the inventory's notifications lead to SetItem, the one way a new
 * item gets in, which moves the item registration and redraws. Mouse input ends in Use, in a menu
 * entry or in a drag. As a drop target the slot first answers DragQuery with an effect, and Drop
 * later acts on that effect by sending requests. The shown item changes when the inventory reports
 * back, not when a request is sent.
 */
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsCollection.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Inventory {

namespace {

using ItemClient::IItem;
using namespace ConstItem;

// Set by a plain left press on an item and cleared on release or when the drag starts; mouse moves
// are ignored without it.
constexpr uint32_t STATE_PRESSED = 0x1;
// Set while the item's name is being decoded, from SetItem until the text message arrives.
constexpr uint32_t STATE_DECODING = 0x2;
constexpr uint32_t IMAGE_STYLES = 0xB0;
constexpr uint32_t RECHARGE_STYLES = 0x30;
constexpr uint32_t OVERLAY_STYLES = 0x20;
constexpr uint32_t DESTROY_BOX_STYLES = 0x8000;
constexpr uint32_t TEXT_DESTROY_QUESTION = 47043;
constexpr uint32_t TEXT_DESTROY_OK = 48290;
constexpr uint32_t TEXT_DESTROY_CANCEL = 46945;
constexpr uint32_t TEXT_SALVAGE_QUESTION = 86671;
constexpr uint32_t TEXT_SALVAGE_OK = 48707;
constexpr uint32_t TEXT_SALVAGE_CANCEL = 49022;
constexpr uint32_t TEXT_CANNOT_EQUIP_YET = 169522;
// A bit in the fail flags that CanEquipItem fills in; Use shows the "cannot equip yet" notice when
// it is set and nothing else could be done with the item.
constexpr uint32_t EQUIP_FAIL_FLAG_NOTICE = 0x4000;
constexpr uint32_t SOULBIND_ACTION_EQUIP = 7;
constexpr uint32_t SOULBIND_ACTION_BAG = 5;
constexpr uint32_t CONSUMABLE_MEGAPHONE = 4;
constexpr uint32_t CONSUMABLE_TRANSMUTATION = 5;
constexpr uint32_t CONSUMABLE_UNLOCK = 6;
constexpr uint32_t GIZMO_KIND_NOT_USED = 2;
constexpr uint32_t CONTAINER_KIND_GIFT_BOX = 1;
constexpr uint32_t NOTIFY_BOX_OK = 3;
constexpr uint32_t NOTIFY_BOX_CANCEL = 5;
constexpr const wchar* TAG = u"Item Slot";

// Minis are of content kind 22 (minipet) or 23 (order).
uint32_t MiniKindOf(const void* miniContentDef) {
    // A null definition gives kind 0, which IsMiniKind turns down, so callers need no null check
    // of their own.
    return miniContentDef ? static_cast<const Content::IContentDef*>(miniContentDef)->GetContentType() : 0;
}
bool IsMiniKind(uint32_t kind) {
    return kind == Content::CMinipetDef::TYPE || kind == Content::CMinipetBattleOrderDef::TYPE;
}

const Content::CItemDef* DefOf(const IItem* item) {
    return item ? item->GetDef() : nullptr;
}

// An item without a definition, or no item, gives 0xFFFFFFFF, so comparisons with a real item type
// simply fail.
uint32_t TypeOf(const IItem* item) {
    const Content::CItemDef* def = DefOf(item);
    return def ? def->m_Type : 0xFFFFFFFFu;
}

// The item must not be null. One that doesn't stack counts as 1, so requests can pass the result
// on as it is.
uint32_t QuantityOf(const IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? stack->GetQuantity() : 1;
}

// The open vendor when it buys the item.
VendorClient::IVendorInstance* BuyingVendor(const IItem* item) {
    VendorClient::IContext* vendors = VendorClientContext();
    VendorClient::IVendorInstance* vendor = vendors ? vendors->GetActiveVendor() : nullptr;
    return vendor && vendor->CanSellItem(item) ? vendor : nullptr;
}

bool IsRestricted(const IItem* item) {
    return item->IsSoulboundWithoutBit0();
}

// Two items stack when they share the same definition object. The null test is needed because two
// items without definitions would otherwise compare as equal.
bool Stacks(const IItem* dragged, const IItem* shown) {
    return dragged->GetItemStackable() && DefOf(dragged) && DefOf(dragged) == DefOf(shown);
}

void ChatNotice(uint32_t textId) {
    if (CharClient::ICharHost* host = CharClient::CharHost())
        host->AddChatLine(4, 6, TextEncodeId(textId));
}

// Makes the frame that follows the pointer during a drag. The image is 50 by 50 and its offset is
// half of that, 25 by 25, which is its middle.
FrameId DragImage(IItem* item) {
    const FrameId frame = FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr,
                                               {ITEM_DRAG_IMAGE_SIZE, ITEM_DRAG_IMAGE_SIZE},
                                               {ITEM_DRAG_IMAGE_SIZE / 2.0f, ITEM_DRAG_IMAGE_SIZE / 2.0f});
    if (auto* image = ItemImage::CItemImage::FromFrameId(frame))
        image->SetItem(item);
    return frame;
}

void SetCursorArt(FrameId frame, uint32_t fileId, int32_t x, int32_t y) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(fileId, path))
        FrameSetCursorFile(frame, path, x, y);
}

}  // namespace

// Null covers all the ways a place can be empty: no inventory, an index past the end, a character
// slot that no bag provides, or a location type not handled here, whose count stays 0. With an
// overflow count of 3, for example, indexes 0 to 2 are read and 3 gives null.
IItem* InventoryItemAt(const CharClient::IInventory* inventory, uint32_t locationType, uint32_t slotIndex) {
    if (!inventory)
        return nullptr;
    uint32_t count = 0;
    // A character slot holds an item only where a bag gives that slot.
    if (locationType == LOCATION_INVENTORY)
        return slotIndex < CharClient::CHAR_INVENTORY_SLOTS_MAX && inventory->IsInventorySlotUsable(slotIndex)
                   ? inventory->GetItemAt(locationType, slotIndex)
                   : nullptr;
    if (locationType == LOCATION_INVENTORY_ACCOUNT)
        count = inventory->GetAccountSlotCount();
    else if (locationType == LOCATION_INVENTORY_OVERFLOW)
        count = inventory->GetOverflowSlotCount();
    return slotIndex < count ? inventory->GetItemAt(locationType, slotIndex) : nullptr;
}

// The flags are alternatives: one matching bit is enough. Flags of 0x12 (empty or trophy) pass an
// empty slot and a trophy but refuse a crafting material.
bool ItemPassesFilter(IItem* item, uint32_t flags, CharClient::IInventory* inventory) {
    ASSERTMSG(inventory, "inventory");
    if (!flags)
        return true;
    if (!item)
        return (flags & ITEM_FILTER_EMPTY) != 0;
    const uint32_t type = TypeOf(item);
    if ((flags & ITEM_FILTER_TROPHY) && type == ITEM_TYPE_TROPHY)
        return true;
    if ((flags & ITEM_FILTER_CRAFTING_MATERIAL) && type == ITEM_TYPE_CRAFTING_MATERIAL)
        return true;
    // Must stay the last test, since it returns its answer outright. If it came first, flags of
    // 0x14 would refuse a trophy that can't be equipped, although the trophy bit lets it pass.
    if (flags & ITEM_FILTER_EQUIPMENT)
        return type == ITEM_TYPE_UPGRADE_COMPONENT || (inventory && inventory->CanEquipItemDefAnywhere(item->GetDef()));
    return false;
}

// Builds the three lasting children from back to front: image at 0, recharge text at 2, overlay at
// 3. The image takes no mouse input, so presses and drags over it belong to the slot. Tooltip,
// menu and boxes are created later, when they are needed.
void CItemSlotFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId image = FrameCreate(self, IMAGE_STYLES, ITEM_SLOT_CHILD_IMAGE, &ItemImage::CItemImage::Proc,
                                      static_cast<ITFrameNotify*>(this));
    FrameMouseEnable(image, 0);
    FrameSetZOrder(image, 0);
    const FrameId recharge = FrameCreate(self, RECHARGE_STYLES, ITEM_SLOT_CHILD_RECHARGE, CtlTextProc, nullptr);
    FrameSetZOrder(recharge, 2);
    ItemImageInitCountText(recharge);
    FrameShow(recharge, false);
    const FrameId overlay = FrameCreate(self, OVERLAY_STYLES, ITEM_SLOT_CHILD_OVERLAY,
                                        &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(overlay, 3);
    if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(overlay)) {
        art->SetArtworkDims({64.0f, 64.0f});
        art->SetContentRect({5.0f, 5.0f, 59.0f, 59.0f});
        art->SetShader(ITEM_SLOT_OVERLAY_SHADER);
    }
    FrameMouseEnable(self, 31);
    // Refresh follows and runs UpdateRecharge, which drops this registration again at once while
    // the slot has no item with time remaining.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    Refresh();
}

// Both registrations point at this object, so they have to go before it does. The pending name
// decode is cancelled for the same reason.
void CItemSlotFrame::Teardown() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = nullptr;
    FrameTextCancelFrame(ThisFrame());
}

// Compares both parts of the place, because the same index exists in the character, account and
// overflow locations.
bool CItemSlotFrame::IsHere(uint32_t locationType, uint32_t slotIndex) const {
    return locationType == m_locationType && slotIndex == m_slotIndex;
}

// Rebinds the slot. An unchanged place returns early and keeps the item, its tooltip and any drag.
// A null inventory is allowed and leaves the slot empty and unregistered.
void CItemSlotFrame::SetLocation(CharClient::IInventory* inventory, uint32_t slotIndex, uint32_t locationType) {
    if (inventory == m_inventory && slotIndex == m_slotIndex && locationType == m_locationType)
        return;
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
    // Lets go of the old item before the place changes, so that the slot never stands at the new
    // place with the old item.
    SetItem(nullptr);
    ASSERTMSG(locationType == LOCATION_INVENTORY || locationType == LOCATION_INVENTORY_ACCOUNT ||
                  locationType == LOCATION_INVENTORY_OVERFLOW,
              "m_locationType == ConstItem::LOCATION_INVENTORY || m_locationType == "
              "ConstItem::LOCATION_INVENTORY_ACCOUNT || m_locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW");
    m_inventory = inventory;
    m_slotIndex = slotIndex;
    m_locationType = locationType;
    if (m_inventory) {
        m_inventory->RegisterNotify(this, TAG);
        SetItem(InventoryItemAt(m_inventory, m_locationType, m_slotIndex));
    }
}

// Takes the item from the inventory again instead of working it out from a notification. When the
// same item is still there, SetItem returns without doing anything.
void CItemSlotFrame::Reread() {
    SetItem(InventoryItemAt(m_inventory, m_locationType, m_slotIndex));
}

// Swaps the shown item and everything tied to it: the drag, the notification, the name and the
// image. A slot is registered with exactly the item in m_item, so code that wrote m_item directly
// would leave a registration behind.
void CItemSlotFrame::SetItem(IItem* item) {
    if (item == m_item)
        return;
    // The drag record holds a pointer to the old item, so a drag that started here is cancelled
    // before that item is released.
    if (FrameIsDragSource(ThisFrame()))
        FrameDragCancel();
    if (m_item)
        m_item->RemoveNotify(this);
    // Without the cancel, a name still being decoded for the old item could arrive later and be
    // stored as the new item's name.
    FrameTextCancelFrame(ThisFrame());
    m_state &= ~STATE_DECODING;
    m_itemName.SetCount(0);
    m_item = item;
    if (m_item) {
        m_item->AddNotify(this);
        m_state |= STATE_DECODING;
        FrameDecodeText(ThisFrame(), IsTextEncodeItemInstanceName(m_item, IS_TEXT_COLOR_FORM_NORMAL), 0);
    }
    if (auto* image = ItemImage::CItemImage::FromFrameId(Child(ITEM_SLOT_CHILD_IMAGE)))
        image->SetItem(m_item);
    Refresh();
    // An open menu was built for the old item; its entries need not fit the new one.
    if (const FrameId menu = Child(ITEM_SLOT_CHILD_MENU))
        FrameDestroy(menu);
}

// Brings background, overlay, image and recharge text in line with the present state. It changes
// neither item nor place, so it can be called after any event.
void CItemSlotFrame::Refresh() {
    FrameInvalidateContent(ThisFrame());
    UpdateOverlay();
    if (const FrameId image = Child(ITEM_SLOT_CHILD_IMAGE))
        FrameShow(image, m_item != nullptr);
    UpdateRecharge();
}

// Below a minute the text blinks red each second; above two minutes a timer
// wakes the slot when the shown minute changes, below that every tick does.
void CItemSlotFrame::UpdateRecharge() {
    const FrameId text = Child(ITEM_SLOT_CHILD_RECHARGE);
    if (!text)
        return;
    // The time is in milliseconds; 0 means nothing to count down, which hides the text and stops
    // the ticks.
    const uint32_t remaining = m_item ? m_item->GetTimeRemaining() : 0;
    FrameShow(text, remaining != 0);
    if (!remaining) {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        return;
    }
    const uint32_t seconds = remaining / 1000;
    CtlTextSetText(text, ConstTimeFormatDuration(seconds));
    // At 44 seconds the text is in the alert colour, at 43 in the normal one, at 42 in the alert
    // colour again. From 60 seconds up it keeps the normal colour.
    m_rechargeColor =
        seconds < 60 && (seconds % 2) == 0 ? ITEM_SLOT_RECHARGE_ALERT_COLOR : ITEM_SLOT_RECHARGE_COLOR;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &m_rechargeColor, nullptr);
    if (seconds > 120) {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // Waits for the seconds above the last full minute. With 150 seconds left the timer is set
        // to 30; at 120 the other branch takes over and updates on each tick.
        FrameTimerSet(ThisFrame(), 0, static_cast<float>(seconds % 60));
    } else {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
}

// A drag over the slot takes precedence over plain hovering: the art then tells whether the drop
// is accepted. Hovering distinguishes a filled slot from an empty one, and in all other cases the
// art is 0, which clears the overlay's file name.
void CItemSlotFrame::UpdateOverlay() {
    uint32_t art = 0;
    if (m_dragOver)
        art = FrameDragGetAccept() ? ITEM_SLOT_ART_DROP_ACCEPTED : ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(ThisFrame()))
        art = m_item ? ITEM_SLOT_ART_HOVER_FILLED : ITEM_SLOT_ART_HOVER_EMPTY;
    m_overlayArt = art;
    auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(Child(ITEM_SLOT_CHILD_OVERLAY));
    if (!overlay)
        return;
    wchar path[FILE_ID_PATH_CHARS];
    overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
}

// Sends frame messages to their handlers. Cases that can change hover, drag or press state end
// with Refresh, because the overlay is worked out from that state and not stored per event.
void CItemSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(ThisFrame(), ITEM_SLOT_ART_BACKGROUND, 64.0f, {5, 5, 59, 59}, rec->content, 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                OnMouseDown(*msg);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // An empty slot has nothing to describe, so a tooltip left from an earlier item is
            // removed here.
            if (!m_item) {
                if (const FrameId tip = Child(ITEM_SLOT_CHILD_TOOLTIP))
                    FrameDestroy(tip);
            } else if (p1.U32()) {
                if (auto* image = ItemImage::CItemImage::FromFrameId(Child(ITEM_SLOT_CHILD_IMAGE)))
                    ItemImageShowTooltip(ThisFrame(), ITEM_SLOT_CHILD_TOOLTIP, image, true);
            }
            Refresh();
            break;
        case FRAME_MSG_DRAG_END:
            FrameSetCursor(ThisFrame(), 0);
            // A salvage tool whose drop was accepted is used again straight away. Where Use gets
            // as far as StartApplyDrag, the tool is back on the pointer and the next item can be
            // clicked without a new double click.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && m_item && ItemIsSalvageItem(m_item->GetDef()) && msg->accept == MOUSE_OP_EFFECT_APPLY)
                Use();
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                DragFeedback(*msg);
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                Drop(*msg);
            Refresh();
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            // Type 0 is the apply drag. A filled slot shows its tooltip during one, so the player
            // can read the item that the upgrade or salvage tool would be applied to; other drags
            // show none.
            if (m_dragOver && m_item && !FrameDragGetType())
                if (auto* image = ItemImage::CItemImage::FromFrameId(Child(ITEM_SLOT_CHILD_IMAGE)))
                    ItemImageShowTooltip(ThisFrame(), ITEM_SLOT_CHILD_TOOLTIP, image, false);
            Refresh();
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut) {
                const int32_t effect = DragQuery(*msg);
                // A refusal writes nothing, so the value already behind acceptOut stays as it was.
                if (effect != MOUSE_OP_EFFECT_NONE)
                    *msg->acceptOut = effect;
            }
            Refresh();
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_item && (m_state & STATE_PRESSED)) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                // The distance is squared to save the root. A move of 3 by 1 gives exactly 10 and
                // is still a click; 3 by 2 gives 13 and starts the drag.
                if (dx * dx + dy * dy > ITEM_DRAG_START_DISTANCE_SQ) {
                    // Cleared before the drag starts, so that further moves can't start a second
                    // one from the same press.
                    m_state &= ~STATE_PRESSED;
                    StartMoveDrag();
                    Refresh();
                }
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            m_state &= ~STATE_PRESSED;
            Refresh();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                OnChildNotify(rec->childCode, rec->notifyId, rec->value);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Centres the image at its fixed size whatever the slot measures: in a slot of 64
                // by 64 it runs from 7 to 57 both ways. The overlay covers the whole slot instead.
                const float cx = rec->width / 2.0f, cy = rec->height / 2.0f, half = ITEM_DRAG_IMAGE_SIZE / 2.0f;
                FrameSetRect(Child(ITEM_SLOT_CHILD_IMAGE), {cx - half, cy - half, cx + half, cy + half});
                RectF margins = rec->content;
                FramePlaceInMargins(Child(ITEM_SLOT_CHILD_RECHARGE), FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
                FrameSetRect(Child(ITEM_SLOT_CHILD_OVERLAY), {0.0f, 0.0f, rec->width, rec->height});
            }
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == 0)
                UpdateRecharge();
            break;
        case FRAME_MSG_ADVANCE:
            UpdateRecharge();
            break;
        case FRAME_MSG_TEXT:
            if (const FrameTextMsgRec* rec = p1.As<const FrameTextMsgRec>()) {
                // The name is emptied first, so a message without text leaves it empty. The copy
                // includes the terminating zero, which makes the stored count one more than the
                // name's length.
                m_itemName.SetCount(0);
                if (rec->text)
                    m_itemName.Copy(rec->text, StrLen(rec->text) + 1);
                m_state &= ~STATE_DECODING;
                if (IItemSlotFrameNotify* notify = Notify())
                    notify->OnItemSlotNameDecoded(this);
            }
            break;
        default:
            break;
    }
}

// Reports the fixed slot size and takes no account of the room on offer.
int32_t CItemSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {ITEM_SLOT_SIZE, ITEM_SLOT_SIZE};
    return 0;
}

// The button decides first, then the modifiers. These are compared for an exact value after
// masking, so 2 or 4 alone makes a chat link, while 6 counts as a plain press. A double click uses
// the item and doesn't set the pressed state, so that press can't turn into a drag.
void CItemSlotFrame::OnMouseDown(const FrameMouseMsg& msg) {
    if (!m_item)
        return;
    if (msg.button == 0) {
        const uint32_t modifiers = msg.modifiers & 7u;
        if (modifiers == 2)
            ChatInsertItemLink(m_item->GetDef()->m_DataId);
        else if (modifiers == 4)
            ChatSendItemLink(m_item->GetDef()->m_DataId);
        else if (msg.doubleClick)
            Use();
        else {
            m_state |= STATE_PRESSED;
            m_pressPoint = {msg.x, msg.y};
        }
        if (const FrameId menu = Child(ITEM_SLOT_CHILD_MENU))
            FrameDestroy(menu);
    } else if (msg.button == 2) {
        OpenMenu({msg.x, msg.y});
    }
}

// The entries are worked out afresh on each opening, from the state of the item, the collections
// and the vendor at that moment. The entry code is what comes back through OnChildNotify when one
// is chosen.
void CItemSlotFrame::OpenMenu(Vec2 point) {
    const FrameId menu = ContextMenuCreate(ThisFrame(), ITEM_SLOT_CHILD_MENU);
    ASSERTMSG(menu != 0u, "contextMenuFrameId != 0u");
    if (!menu)
        return;
    for (const ItemSlotMenuEntry& entry : GetMenuEntries())
        ContextMenuAddEntry(menu, static_cast<int32_t>(entry.entry), TextEncodeId(entry.textId), 0);
    ContextMenuPlaceAt(menu, point);
}

// Takes answers from the menu and the two boxes. They can arrive long after they were opened, so
// item, inventory and salvage tool are checked again here before anything is requested.
void CItemSlotFrame::OnChildNotify(int32_t childCode, uint32_t notifyId, uint32_t value) {
    if (childCode == ITEM_SLOT_CHILD_MENU && notifyId == CONTEXT_MENU_NOTIFY_CHOSEN) {
        ChooseEntry(value);
        return;
    }
    if (childCode == ITEM_SLOT_CHILD_DESTROY_BOX && notifyId == NOTIFY_BOX_OK) {
        // Asks for the whole stack to go, with the quantity read now and not when the question was
        // put.
        if (m_item && m_inventory)
            m_inventory->RequestDiscardItem(m_item, QuantityOf(m_item));
    } else if (childCode == ITEM_SLOT_CHILD_SALVAGE_BOX) {
        if (notifyId == NOTIFY_BOX_OK && m_pendingSalvageTool)
            SalvageNow(m_pendingSalvageTool);
        else if (notifyId == NOTIFY_BOX_CANCEL)
            m_pendingSalvageTool = nullptr;
    }
}

// Rules

bool CItemSlotFrame::CanEquipSomewhere(uint32_t* failFlags) {
    *failFlags = 0;
    if (!m_item || !m_inventory)
        return false;
    // Stops at the first slot that takes the item; a restricted item is then still reported as not
    // equippable. When no slot takes it, the flags that the checks wrote remain for the caller,
    // and Use reads its notice bit from them.
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (m_inventory->CanEquipItem(m_item, slot, failFlags))
            return !IsRestricted(m_item);
    return false;
}

// True when the weapon fits both the selected main hand and the selected off hand slot. Then the
// menu offers a second equip entry, since the ordinary one leaves the choice of slot to
// FindEquipSlotFor.
bool CItemSlotFrame::IsEitherHandWeapon() {
    return m_item && m_inventory && TypeOf(m_item) == ITEM_TYPE_WEAPON &&
           m_inventory->CanEquipItem(m_item, m_inventory->GetSelectedMainHandSlot(0)) &&
           m_inventory->CanEquipItem(m_item, m_inventory->GetSelectedOffHandSlot(0));
}

// Tells by type whether the item can be used on its own, without a target. Expired items never
// can, and neither can a gizmo without gizmo data or of the excluded kind.
bool CItemSlotFrame::IsUsableKind() const {
    if (!m_item || !m_item->IsNotExpired())
        return false;
    switch (TypeOf(m_item)) {
        case ITEM_TYPE_CONSUMABLE:
        case ITEM_TYPE_CONTAINER:
        case ITEM_TYPE_MINI_DECK:
        case ITEM_TYPE_MINIPET:
        case ITEM_TYPE_TRAIT_GUIDE:
            return true;
        case ITEM_TYPE_GIZMO: {
            const Content::CItemGizmo* gizmo = m_item->GetDef()->GetItemGizmo();
            return gizmo && gizmo->m_Type != GIZMO_KIND_NOT_USED;
        }
        default:
            return false;
    }
}

// The counterpart of IsUsableKind: upgrade components and salvage tools need a target item, so Use
// puts them on the pointer.
bool CItemSlotFrame::IsAppliedToItems() const {
    return m_item && m_item->IsNotExpired() &&
           (TypeOf(m_item) == ITEM_TYPE_UPGRADE_COMPONENT || ItemIsSalvageItem(m_item->GetDef()));
}

// Null when any link is missing: no inventory, no owner or an owner that isn't a player.
CharClient::CCollectionMgr* CItemSlotFrame::OwnerCollections() const {
    CharClient::ICharacter* owner = m_inventory ? m_inventory->GetOwnerCharacter() : nullptr;
    CharClient::CPlayer* player = owner ? owner->GetPlayer() : nullptr;
    return player ? player->GetCollectionMgr() : nullptr;
}

// Returns the collection that would take the shown item now, or null. The id is written on success
// alone, so callers must test the result before they read it. It serves both the menu and the
// deposit itself, which keeps the two in agreement.
const Content::CCollectionDef* CItemSlotFrame::DepositCollection(uint32_t* collectibleId) const {
    ICollectionManager* collections = UiGetCollectionManager();
    const Content::CItemDef* def = DefOf(m_item);
    const Content::CCollectionDef* collection = collections && def ? collections->GetCollection(def) : nullptr;
    const int32_t entry = Collection::CollectionEntryFor(collection, def);
    if (entry < 0 ||
        !Collection::CollectionCanDepositItem(OwnerCollections(), collection, static_cast<uint32_t>(entry), m_item))
        return nullptr;
    *collectibleId = static_cast<uint32_t>(entry);
    return collection;
}

// The dialog is opened first, because its frame is fetched from the manager right afterwards;
// without a frame nothing is attached. A targeted player's name is then filled in as the
// recipient, and without such a target the name is left alone.
void CItemSlotFrame::SendByMail() {
    UiGetDialogMgr()->OpenMail();
    IMailDialogFrame* mail = static_cast<Mail::CMailDialogFrame*>(UiGetDialogMgr()->GetMailDialog());
    if (!mail)
        return;
    mail->AddItem(m_item);
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    Agent::IAgent* agent = selection ? selection->GetTargetSelection() : nullptr;
    CharClient::CContext* chars = CharClientContext();
    CharClient::ICharacter* character = agent && chars ? chars->CharacterFindByAgent(agent) : nullptr;
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    if (player && player->GetName())
        mail->SetRecipientName(player->GetName());
}

// The order of the additions is the order in the menu. Destroy has no condition, so the menu of a
// filled slot is never empty. A bag gets the equip entry through its type, as it goes into a bag
// slot and not an equipment slot.
TFArray<ItemSlotMenuEntry> CItemSlotFrame::GetMenuEntries() {
    TFArray<ItemSlotMenuEntry> entries;
    if (!m_item)
        return entries;
    uint32_t failFlags = 0;
    const bool equippable = CanEquipSomewhere(&failFlags);
    if (equippable || TypeOf(m_item) == ITEM_TYPE_BAG)
        entries.Add({ITEM_SLOT_ENTRY_EQUIP, 46455});
    if (IsEitherHandWeapon())
        entries.Add({ITEM_SLOT_ENTRY_EQUIP_OFF_HAND, 48877});
    if (IsUsableKind())
        entries.Add({ITEM_SLOT_ENTRY_USE, 47517});
    entries.Add({ITEM_SLOT_ENTRY_DESTROY, 47759});
    uint32_t collectibleId = 0;
    if (DepositCollection(&collectibleId))
        entries.Add({ITEM_SLOT_ENTRY_COLLECTION, 154663});
    if (m_item->IsItemMailable())
        entries.Add({ITEM_SLOT_ENTRY_MAIL, 46983});
    if (BuyingVendor(m_item))
        entries.Add({ITEM_SLOT_ENTRY_SELL, 49397});
    return entries;
}

// Most entries test their condition again, because the menu may have stood open while the vendor
// closed or the item changed. A bag is sent to the bag slots directly; other equipment goes
// through Use.
void CItemSlotFrame::ChooseEntry(uint32_t entry) {
    if (!m_item)
        return;
    switch (entry) {
        case ITEM_SLOT_ENTRY_DESTROY:
            ConfirmDestroy();
            break;
        case ITEM_SLOT_ENTRY_EQUIP:
            if (TypeOf(m_item) == ITEM_TYPE_BAG)
                EquipBagInFirstFreeSlot();
            else
                Use();
            break;
        case ITEM_SLOT_ENTRY_EQUIP_OFF_HAND:
            if (IsEitherHandWeapon())
                EquipOffHand();
            break;
        case ITEM_SLOT_ENTRY_COLLECTION: {
            uint32_t collectibleId = 0;
            if (const Content::CCollectionDef* collection = DepositCollection(&collectibleId))
                Collection::CollectionDepositItem(OwnerCollections(), collection, collectibleId, m_item);
            break;
        }
        case ITEM_SLOT_ENTRY_MAIL:
            if (m_item->IsItemMailable())
                SendByMail();
            break;
        case ITEM_SLOT_ENTRY_USE:
            if (IsUsableKind())
                Use();
            break;
        case ITEM_SLOT_ENTRY_SELL:
            if (VendorClient::IVendorInstance* vendor = BuyingVendor(m_item))
                vendor->Sell(m_item);
            break;
        default:
            LogPrintf(LOG_ERROR, "ItemSlot: No valid case for switch variable 'entry' (%u)", entry);
            break;
    }
}

// The default action, tried in a fixed order: equip, use on its own, apply to another item, equip
// as a bag, and last a notice. The first that fits ends the call, so an item that can be equipped
// is never used up or put on the pointer.
void CItemSlotFrame::Use() {
    ASSERTMSG(m_item, "m_item");
    ASSERTMSG(m_inventory, "m_inventory");
    if (!m_item || !m_inventory)
        return;
    uint32_t failFlags = 0;
    if (CanEquipSomewhere(&failFlags)) {
        // Equipping would bind the item, so the soulbind dialog comes first and no equip request
        // is sent from here.
        if (m_item->RequiresSoulbindBeforeUse()) {
            UiGetDialogMgr()->OpenItemSoulbind(m_item, SOULBIND_ACTION_EQUIP, -1);
            return;
        }
        const uint32_t slot = m_inventory->FindEquipSlotFor(m_item);
        // No slot found means no request; the call still ends here and doesn't go on to the other
        // uses.
        if (slot != CHAR_EQUIP_SLOT_NONE)
            m_inventory->RequestEquipItem(m_item, slot);
        return;
    }
    if (IsUsableKind()) {
        const uint32_t type = TypeOf(m_item);
        if (type == ITEM_TYPE_CONSUMABLE) {
            const Content::CItemConsumable* consumable = m_item->GetDef()->GetItemConsumable();
            const uint32_t kind = consumable ? consumable->m_Type : 0;
            if (kind == CONSUMABLE_MEGAPHONE) {
                UiGetDialogMgr()->OpenMegaphone(m_item);
                return;
            }
            if (kind == CONSUMABLE_TRANSMUTATION) {
                UiGetDialogMgr()->OpenTransmutation(m_item);
                return;
            }
            // An unlock that can't be used now gets a notice picked by its own type, 0 to 3, as
            // index into the table. Type 4 and above, or missing unlock data, which gives
            // 0xFFFFFFFF, is logged instead.
            if (kind == CONSUMABLE_UNLOCK && !m_item->IsUsable()) {
                const Content::CItemConsumableUnlock* unlock = consumable->GetItemConsumableUnlock();
                const uint32_t type = unlock ? unlock->m_Type : 0xFFFFFFFFu;
                static constexpr uint32_t NOTICES[] = {49434, 47724, 48598, 47479};
                if (type < 4)
                    ChatNotice(NOTICES[type]);
                else
                    LogPrintf(LOG_ERROR, "ItemSlot: No valid case for switch variable 'unlock->GetType()' (%u)", type);
                return;
            }
        } else if (type == ITEM_TYPE_CONTAINER) {
            // Tested before the kind of container, so a gift box that can't be opened also gives
            // the notice and no dialog.
            if (!m_inventory->CanOpenContainer(m_item)) {
                ChatNotice(49338);
                return;
            }
            const Content::CItemContainer* container = m_item->GetDef()->GetItemContainer();
            if (container && container->m_Type == CONTAINER_KIND_GIFT_BOX) {
                UiGetDialogMgr()->OpenGiftBox(m_item->GetId());
                return;
            }
        } else if (type == ITEM_TYPE_MINI_DECK) {
            UiGetDialogMgr()->OpenMiniDeck(m_item);
            return;
        }
        // Message 0x27 is the inventory's use request.
        m_inventory->RequestSellItem(m_item);
        return;
    }
    if (IsAppliedToItems()) {
        StartApplyDrag();
        return;
    }
    if (TypeOf(m_item) == ITEM_TYPE_BAG) {
        EquipBagInFirstFreeSlot();
        return;
    }
    // Reached when no other action fitted. Without the notice bit, the call ends silently.
    if (failFlags & EQUIP_FAIL_FLAG_NOTICE)
        ChatNotice(TEXT_CANNOT_EQUIP_YET);
}

// The caller must have checked IsEitherHandWeapon, which also guarantees that item and inventory
// are set. The slot is named outright, because FindEquipSlotFor might pick the main hand.
void CItemSlotFrame::EquipOffHand() {
    ASSERTMSG(IsEitherHandWeapon(), "ItemIsEitherHandWeapon()");
    if (m_item->RequiresSoulbindBeforeUse())
        UiGetDialogMgr()->OpenItemSoulbind(m_item, SOULBIND_ACTION_EQUIP, -1);
    else
        m_inventory->RequestEquipItem(m_item, m_inventory->GetSelectedOffHandSlot(0));
}

// Takes the lowest bag slot that holds no bag: with bags in 0, 1 and 3 it takes 2. When all are
// filled nothing happens. The soulbind dialog is given the index, so that the bag still goes to
// the slot chosen here.
void CItemSlotFrame::EquipBagInFirstFreeSlot() {
    for (uint32_t i = 0; i < m_inventory->GetBagSlotCount(); ++i) {
        if (m_inventory->GetBag(i))
            continue;
        if (m_item->RequiresSoulbindBeforeUse())
            UiGetDialogMgr()->OpenItemSoulbind(m_item, SOULBIND_ACTION_BAG, static_cast<int32_t>(i));
        else
            m_inventory->RequestEquipBag(m_item, i);
        return;
    }
}

void CItemSlotFrame::ConfirmDestroy() {
    // The box's child code serves as the guard, so choosing the entry twice doesn't stack two
    // boxes.
    if (Child(ITEM_SLOT_CHILD_DESTROY_BOX))
        return;
    const wchar* question = TextEncodeIdArgs(
        TEXT_DESTROY_QUESTION, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, IsTextEncodeItemInstanceName(m_item, 0))});
    CtlMessageBoxCreate3(ThisFrame(), DESTROY_BOX_STYLES, ITEM_SLOT_CHILD_DESTROY_BOX, question,
                         TextEncodeId(TEXT_DESTROY_OK), TextEncodeId(TEXT_DESTROY_CANCEL));
}

// Drag and drop

void CItemSlotFrame::StartMoveDrag() {
    DragImage(m_item);
    // Flags and quantity stay 0: a slot that receives the record reads the item alone and takes
    // the quantity from the item's stack at the time of the drop.
    const MouseOpMoveItem op = {0, m_item, 0};
    FrameDragStart(ThisFrame(), 0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, sizeof(op));
}

// Starts the drag with click to drop, so the tool stays on the pointer without a held button. A
// salvage tool changes the cursor, an upgrade component is shown as a drag image.
void CItemSlotFrame::StartApplyDrag() {
    if (ItemIsSalvageItem(m_item->GetDef()))
        SetCursorArt(ThisFrame(), ITEM_SLOT_CURSOR_SALVAGE, 4, 13);
    else
        DragImage(m_item);
    const MouseOpApplyItem op = {m_item};
    FrameDragStart(ThisFrame(), 0, FRAME_DRAG_CLICK_TO_DROP, MOUSE_OP_CODE_APPLY_ITEM, &op, sizeof(op));
}

// Runs in the slot the drag came from and turns the target's answer into a cursor. For moves,
// merge, move and swap (3 to 5) count as accepted. A salvage tool switches between its two
// cursors; any other apply drag keeps the cursor it has.
void CItemSlotFrame::DragFeedback(const FrameDragMsg& msg) {
    ASSERTMSG(msg.data, "msg.userData");
    if (msg.type == MOUSE_OP_CODE_MOVE_ITEM) {
        FrameSetCursor(ThisFrame(), msg.accept >= MOUSE_OP_EFFECT_MERGE ? 2 : 0);
    } else if (msg.type == MOUSE_OP_CODE_APPLY_ITEM && m_item && ItemIsSalvageItem(m_item->GetDef())) {
        if (msg.accept == MOUSE_OP_EFFECT_NONE)
            SetCursorArt(ThisFrame(), ITEM_SLOT_CURSOR_SALVAGE_REFUSED, 0, 0);
        else if (msg.accept == MOUSE_OP_EFFECT_APPLY)
            SetCursorArt(ThisFrame(), ITEM_SLOT_CURSOR_SALVAGE, 0, 0);
    }
    Refresh();
}

// Answers what a drop here would do and changes nothing, since it may be asked many times during
// one drag. The type of the drag decides how the data is read, so a record must match its
// operation code. Unknown types, missing data and a slot without inventory give no effect.
int32_t CItemSlotFrame::DragQuery(const FrameDragMsg& msg) {
    if (!msg.data || !m_inventory)
        return MOUSE_OP_EFFECT_NONE;
    if (msg.type == MOUSE_OP_CODE_APPLY_ITEM) {
        IItem* tool = static_cast<const MouseOpApplyItem*>(msg.data)->item;
        ASSERTMSG(tool, "opData.item");
        if (!tool || !m_item)
            return MOUSE_OP_EFFECT_NONE;
        const uint32_t type = TypeOf(tool);
        bool fits = false;
        // For gizmos and tools the inventory decides whether this pair can be salvaged; for
        // upgrade components the two definitions decide. Other types never fit.
        if (type == ITEM_TYPE_GIZMO || type == ITEM_TYPE_TOOL)
            fits = m_inventory->CanSalvageItem(tool, m_item);
        else if (type == ITEM_TYPE_UPGRADE_COMPONENT)
            fits = ItemCanTakeUpgrade(m_item->GetDef(), tool->GetDef());
        return fits ? MOUSE_OP_EFFECT_APPLY : MOUSE_OP_EFFECT_NONE;
    }
    if (msg.type == MOUSE_OP_CODE_MOVE_ITEM) {
        IItem* dragged = static_cast<const MouseOpMoveItem*>(msg.data)->item;
        ASSERTMSG(dragged, "opData.item");
        return dragged ? QueryMove(dragged) : MOUSE_OP_EFFECT_NONE;
    }
    if (msg.type == MOUSE_OP_CODE_COLLECTION_ITEM)
        return CanTakeFromCollection(*static_cast<const MouseOpCollectionItem*>(msg.data)) ? MOUSE_OP_EFFECT_MOVE
                                                                                            : MOUSE_OP_EFFECT_NONE;
    if (msg.type == MOUSE_OP_CODE_MINI) {
        const auto* op = static_cast<const MouseOpMini*>(msg.data);
        ASSERTMSG(op->miniContentDef, "opData.miniContentDef");
        // The overflow location takes no minis, and content that isn't one of the two mini kinds
        // is refused. An empty slot then gives a move; a filled one gives a swap if it shows a
        // minipet or an order.
        if (m_locationType == LOCATION_INVENTORY_OVERFLOW || !IsMiniKind(MiniKindOf(op->miniContentDef)))
            return MOUSE_OP_EFFECT_NONE;
        if (!m_item)
            return MOUSE_OP_EFFECT_MOVE;
        const uint32_t shown = TypeOf(m_item);
        return shown == ITEM_TYPE_MINIPET || shown == ITEM_TYPE_MINI_ORDER ? MOUSE_OP_EFFECT_SWAP
                                                                           : MOUSE_OP_EFFECT_NONE;
    }
    if (msg.type == MOUSE_OP_CODE_GUILD_BANK_ITEM) {
        const auto* from = static_cast<const MouseOpGuildBankItem*>(msg.data);
        GuildClient::IBankSession* bank = GuildClientContext() ? GuildClientContext()->GetBankSession() : nullptr;
        return bank && from->itemDef &&
                       bank->CanWithdrawItem(from->bagSlotIndex, from->itemSlotIndex, m_locationType, m_slotIndex)
                   ? MOUSE_OP_EFFECT_MOVE
                   : MOUSE_OP_EFFECT_NONE;
    }
    return MOUSE_OP_EFFECT_NONE;
}

// Used by the query and again by the drop. The overflow location is left out, and a quantity of 0
// is refused. When this returns true, OwnerCollections is known not to be null, which the drop
// relies on.
bool CItemSlotFrame::CanTakeFromCollection(const MouseOpCollectionItem& op) const {
    if (m_locationType != LOCATION_INVENTORY && m_locationType != LOCATION_INVENTORY_ACCOUNT)
        return false;
    const CharClient::CCollectionMgr* collections = OwnerCollections();
    ASSERTMSG(op.collectionDef, "opData.collectionDef");
    ASSERTMSG(op.quantity, "opData.quantity");
    return collections && op.collectionDef && op.quantity &&
           collections->CanWithdraw(static_cast<const Content::IContentDef*>(op.collectionDef),
                                    static_cast<uint32_t>(op.collectible), static_cast<uint32_t>(op.quantity),
                                    m_locationType, m_slotIndex);
}

// Decides by where the dragged item comes from, once it has passed the slot's filter. The filter
// applies to the dragged item alone, not to one that a swap would send the other way.
int32_t CItemSlotFrame::QueryMove(IItem* dragged) {
    if (!ItemPassesFilter(dragged, m_filterFlags, m_inventory))
        return MOUSE_OP_EFFECT_NONE;
    const uint32_t source = dragged->GetLocationType();
    switch (source) {
        case LOCATION_EQUIPMENT: {
            const ItemClient::ItemLocationRecord from = dragged->GetLocationEquipment();
            if (m_locationType == LOCATION_INVENTORY_OVERFLOW || !from.inventory ||
                from.inventory->GetOwnerCharacter() != m_inventory->GetOwnerCharacter())
                return MOUSE_OP_EFFECT_NONE;
            // Dropping onto a filled slot is an exchange, so the shown item must fit the equipment
            // slot that the dragged one leaves. The answer is a move in both cases; DropMove tells
            // them apart by m_item.
            return !m_item || from.inventory->CanEquipItem(m_item, from.slot) ? MOUSE_OP_EFFECT_MOVE
                                                                              : MOUSE_OP_EFFECT_NONE;
        }
        case LOCATION_INVENTORY_ACCOUNT:
        case LOCATION_INVENTORY:
        case LOCATION_INVENTORY_OVERFLOW: {
            const bool toAccount = m_locationType == LOCATION_INVENTORY_ACCOUNT;
            // A restricted item can't leave the account slots for another location.
            if (source == LOCATION_INVENTORY_ACCOUNT && !toAccount && IsRestricted(dragged))
                return MOUSE_OP_EFFECT_NONE;
            // Refuses items of another inventory and a drop of the item onto itself.
            if (dragged->GetLocationInventoryGeneric().inventory != m_inventory || dragged == m_item)
                return MOUSE_OP_EFFECT_NONE;
            if (!m_item)
                return MOUSE_OP_EFFECT_MOVE;
            // A full target doesn't merge. Two stacks of the same kind, one of 40 dragged onto one
            // of 255, therefore go on to the swap rules.
            if (Stacks(dragged, m_item) && QuantityOf(m_item) < ITEM_STACK_MAX)
                return MOUSE_OP_EFFECT_MERGE;
            // The mirror of the account rule above: a swap would send the shown item out of the
            // account slots, so a restricted one blocks it.
            if (toAccount && source != LOCATION_INVENTORY_ACCOUNT && IsRestricted(m_item))
                return MOUSE_OP_EFFECT_NONE;
            return MOUSE_OP_EFFECT_SWAP;
        }
        case LOCATION_INVENTORY_BAG_SLOT: {
            const ItemClient::ItemLocationRecord from = dragged->GetLocationInventoryBagSlot();
            // A bag can be taken off when it is empty, and then only into a character slot that
            // the bag itself doesn't provide, because that slot goes away with it.
            if (m_locationType != LOCATION_INVENTORY || !from.inventory || from.inventory->BagHasItems(from.slot) ||
                m_inventory->GetBagIndexOfSlot(m_slotIndex) == from.slot)
                return MOUSE_OP_EFFECT_NONE;
            if (!m_item)
                return MOUSE_OP_EFFECT_MOVE;
            return TypeOf(m_item) == ITEM_TYPE_BAG ? MOUSE_OP_EFFECT_SWAP : MOUSE_OP_EFFECT_NONE;
        }
        default:
            return MOUSE_OP_EFFECT_NONE;
    }
}

// Carries out the effect that DragQuery answered. The value behind acceptOut wins over the one in
// the message when it is present. Type and effect must match together; a pair not handled here
// does nothing.
void CItemSlotFrame::Drop(const FrameDragMsg& msg) {
    const int32_t effect = msg.acceptOut ? *msg.acceptOut : msg.accept;
    if (!msg.data || !m_inventory)
        return;
    if (msg.type == MOUSE_OP_CODE_COLLECTION_ITEM && effect == MOUSE_OP_EFFECT_MOVE) {
        const auto* op = static_cast<const MouseOpCollectionItem*>(msg.data);
        if (CanTakeFromCollection(*op))
            OwnerCollections()->Withdraw(static_cast<const Content::IContentDef*>(op->collectionDef),
                                         static_cast<uint32_t>(op->collectible), static_cast<uint32_t>(op->quantity),
                                         m_locationType, m_slotIndex);
        return;
    }
    if (msg.type == MOUSE_OP_CODE_MINI && effect == MOUSE_OP_EFFECT_MOVE && !m_item) {
        const auto* op = static_cast<const MouseOpMini*>(msg.data);
        ASSERTMSG(op->sourceMiniDeck, "opData.sourceMiniDeck");
        const uint32_t kind = MiniKindOf(op->miniContentDef);
        CharClient::CContext* chars = CharClientContext();
        CharClient::ICharacter* owner = m_inventory->GetOwnerCharacter();
        // The request belongs to the character object, not the inventory, so the owner is looked
        // up again through its agent id. A missing deck, kind or character ends the drop without a
        // request.
        CharClient::CCharacter* character = chars && owner ? chars->CharacterFind(owner->GetAgentId()) : nullptr;
        if (!op->sourceMiniDeck || !IsMiniKind(kind) || !character)
            return;
        const CharClient::CItemRef deck(op->sourceMiniDeck->GetId());
        character->RequestMiniDeckUnequip(&deck, kind == Content::CMinipetDef::TYPE ? 1u : 0u,
                                          static_cast<uint32_t>(op->slot), m_slotIndex);
        return;
    }
    if (msg.type == MOUSE_OP_CODE_GUILD_BANK_ITEM && effect == MOUSE_OP_EFFECT_MOVE) {
        const auto* from = static_cast<const MouseOpGuildBankItem*>(msg.data);
        if (GuildClient::IBankSession* bank = GuildClientContext() ? GuildClientContext()->GetBankSession() : nullptr)
            bank->WithdrawItem(from->bagSlotIndex, from->itemSlotIndex, m_locationType, m_slotIndex);
        return;
    }
    if (msg.type == MOUSE_OP_CODE_APPLY_ITEM && effect == MOUSE_OP_EFFECT_APPLY) {
        IItem* tool = static_cast<const MouseOpApplyItem*>(msg.data)->item;
        if (!tool || !m_item)
            return;
        const uint32_t type = TypeOf(tool);
        if (type == ITEM_TYPE_GIZMO || type == ITEM_TYPE_TOOL)
            Salvage(tool);
        else if (type == ITEM_TYPE_UPGRADE_COMPONENT) {
            if (ItemCanTakeUpgrade(m_item->GetDef(), tool->GetDef()))
                UiGetDialogMgr()->OpenItemUpgrade(m_item, tool);
        } else
            LogPrintf(LOG_ERROR,
                      "ItemSlot: No valid case for switch variable 'opData.item->GetDef()->GetItemType()' (%u)", type);
        return;
    }
    // Relies on merge, move and swap being consecutive values, 3 to 5.
    if (msg.type == MOUSE_OP_CODE_MOVE_ITEM && effect >= MOUSE_OP_EFFECT_MERGE && effect <= MOUSE_OP_EFFECT_SWAP) {
        IItem* dragged = static_cast<const MouseOpMoveItem*>(msg.data)->item;
        if (dragged)
            DropMove(dragged, effect);
    }
}

// Turns an accepted move into the request that fits its source: equipment, bag slot or inventory.
// The owner or inventory is compared again, since things may have changed after the query.
void CItemSlotFrame::DropMove(IItem* dragged, int32_t effect) {
    switch (dragged->GetLocationType()) {
        case LOCATION_EQUIPMENT: {
            const ItemClient::ItemLocationRecord from = dragged->GetLocationEquipment();
            if (!from.inventory || from.inventory->GetOwnerCharacter() != m_inventory->GetOwnerCharacter())
                return;
            // A filled slot asks to equip its own item in the slot the dragged one holds, which
            // exchanges the two; an empty slot asks to unequip the dragged item to this index.
            if (m_item)
                from.inventory->RequestEquipItem(m_item, from.slot);
            else
                from.inventory->RequestUnequipItem(dragged, m_slotIndex);
            return;
        }
        case LOCATION_INVENTORY_BAG_SLOT: {
            const ItemClient::ItemLocationRecord from = dragged->GetLocationInventoryBagSlot();
            if (!from.inventory || from.inventory->GetOwnerCharacter() != m_inventory->GetOwnerCharacter() ||
                m_locationType != LOCATION_INVENTORY)
                return;
            // Over another bag, the shown bag goes into the source bag slot, by way of the
            // soulbind dialog if it would bind. Over an empty slot the dragged bag is taken off to
            // this index.
            if (m_item && TypeOf(m_item) == ITEM_TYPE_BAG) {
                if (m_item->RequiresSoulbindBeforeUse()) {
                    UiGetDialogMgr()->OpenItemSoulbind(m_item, SOULBIND_ACTION_BAG, static_cast<int32_t>(from.slot));
                    return;
                }
                m_inventory->RequestEquipBag(m_item, from.slot);
            } else if (!m_item) {
                m_inventory->RequestUnequipBag(from.slot, m_slotIndex);
            }
            UiPlayItemSound(dragged->GetDef(), 0);
            return;
        }
        case LOCATION_INVENTORY:
        case LOCATION_INVENTORY_ACCOUNT:
        case LOCATION_INVENTORY_OVERFLOW: {
            ASSERTMSG(dragged->GetLocationInventoryGeneric().inventory == m_inventory,
                      "sourceLocation.inventory == m_inventory");
            if (dragged->GetLocationInventoryGeneric().inventory != m_inventory)
                return;
            uint32_t quantity = QuantityOf(dragged);
            if (effect == MOUSE_OP_EFFECT_MERGE && m_item) {
                // Keeps a merge within the stack limit: 200 dropped onto 100 leaves room for 155,
                // so 155 are requested and 45 stay behind. The inner minimum stops the unsigned
                // subtraction from wrapping if the shown stack is above 255.
                const uint32_t room = ITEM_STACK_MAX - std::min(ITEM_STACK_MAX, QuantityOf(m_item));
                quantity = std::min(quantity, room);
            }
            m_inventory->RequestMoveItem(dragged, quantity, m_locationType, m_slotIndex);
            UiPlayItemSound(dragged->GetDef(), 0);
            return;
        }
        default:
            return;
    }
}

// Salvages at once unless the target's definition binds on use, in which case a question comes
// first. The tool is remembered for the answer, which arrives in OnChildNotify.
void CItemSlotFrame::Salvage(IItem* tool) {
    if (!ItemDefSoulbindsOnUse(m_item->GetDef())) {
        SalvageNow(tool);
        return;
    }
    FrameDragCancel();
    m_pendingSalvageTool = tool;
    const wchar* question = TextEncodeIdArgs(
        TEXT_SALVAGE_QUESTION, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, IsTextEncodeItemInstanceName(m_item, 0))});
    CtlMessageBoxCreate3(ThisFrame(), 0, ITEM_SLOT_CHILD_SALVAGE_BOX, question, TextEncodeId(TEXT_SALVAGE_OK),
                         TextEncodeId(TEXT_SALVAGE_CANCEL));
}

// The end of both paths, direct and confirmed. The remembered tool is cleared first, so one
// confirmation can't salvage twice. The pair is checked again, because the item may have gone or
// changed while the box was open.
void CItemSlotFrame::SalvageNow(IItem* tool) {
    m_pendingSalvageTool = nullptr;
    if (!m_item || !ItemIsSalvageItem(tool->GetDef()) || !m_inventory->CanSalvageItem(tool, m_item))
        return;
    m_inventory->RequestSalvage(tool, m_item);
    UiPlayItemSound(m_item->GetDef(), 2);
}

// Notifications

void CItemSlotFrame::OnItemAdded(CharClient::ICharacter*, IItem* item, uint32_t locationType, uint32_t slotIndex,
                                 uint32_t) {
    // Takes the item from the notification itself and doesn't look it up in the inventory.
    if (IsHere(locationType, slotIndex))
        SetItem(item);
}

void CItemSlotFrame::OnItemMoved(CharClient::ICharacter*, uint32_t sourceLocationType, uint32_t sourceSlot,
                                 uint32_t destLocationType, uint32_t destSlot) {
    // A move touches two places, and this slot may be either of them. Reading again covers both:
    // the source finds its slot empty or changed, the target finds the new item.
    if (IsHere(sourceLocationType, sourceSlot) || IsHere(destLocationType, destSlot))
        Reread();
}

void CItemSlotFrame::OnItemRemoved(CharClient::ICharacter*, IItem* item, uint32_t locationType, uint32_t slotIndex) {
    // Checked before the place, because the tool usually lies in another slot than this one.
    // Otherwise a later confirmation would use a pointer to an item that is gone.
    if (item == m_pendingSalvageTool)
        m_pendingSalvageTool = nullptr;
    if (IsHere(locationType, slotIndex)) {
        // The item still stands in its slot during the call.
        if (item == m_item)
            SetItem(nullptr);
        else
            Reread();
    }
}

void CItemSlotFrame::OnItemsSwapped(CharClient::ICharacter*, uint32_t locationTypeA, uint32_t slotA,
                                    uint32_t locationTypeB, uint32_t slotB) {
    if (IsHere(locationTypeA, slotA) || IsHere(locationTypeB, slotB))
        Reread();
}

// Unregisters and clears the inventory first, so that nothing run by SetItem can reach it any
// more. The place is kept, but the slot stays empty until SetLocation binds it to an inventory.
void CItemSlotFrame::OnInventoryDestroyed(CharClient::ICharacter*) {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
    SetItem(nullptr);
}

// The item's timer fired or started: the recharge text follows it.
void CItemSlotFrame::OnItemChanged(IItem* item) {
    if (item == m_item)
        Refresh();
}

void CItemSlotFrame::OnItemQuantityChanged(IItem* item, uint32_t) {
    if (item == m_item)
        Refresh();
}

void CItemSlotFrame::OnItemUsesChanged(IItem* item, uint32_t) {
    if (item == m_item)
        Refresh();
}

// Lets go of an item that is destroyed without a removal from this place having been seen first.
// After a removal, m_item is already null or another item, and the call does nothing.
void CItemSlotFrame::OnItemDestroyed(IItem* item) {
    if (item == m_item)
        SetItem(nullptr);
}

}  // namespace Ui::Inventory
