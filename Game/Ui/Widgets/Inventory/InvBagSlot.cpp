/*
 * Drives a bag slot frame as a small message-driven widget. Create builds an image and an overlay
 * child, and a bind message then supplies the character's inventory and the bag index that the
 * other methods work from. The slot registers for that inventory's notifications and redraws when
 * they arrive. Mouse and drag messages arrive in FrameMessage, which turns a press into a click, a
 * chat link or a drag, asks DragQuery what effect a hovering item would have, and hands a
 * completed drop to Drop. Changes to the inventory are requested from the inventory object; the
 * picture follows through OnBagChanged.
 */
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Inventory {

namespace {

using ItemClient::IItem;
using namespace ConstItem;

constexpr const wchar* TAG = u"InventoryBagSlot";
constexpr uint32_t SOULBIND_ACTION_BAG = 5;
constexpr uint32_t ATTENTION_STYLES = 0x10000;
constexpr float OVERLAY_INSET = 3.0f;
constexpr float IMAGE_INSET = 5.0f;

// Accepts a null item and an item without a definition; both count as not being a bag.
bool IsBag(const IItem* item) {
    return item && item->GetDef() && item->GetDef()->m_Type == ITEM_TYPE_BAG;
}

// Gives 0 for a null definition, a definition without bag data, or a size of zero or less. The
// signed size is checked before the cast, so a negative value can't turn into a huge unsigned one.
uint32_t BagSizeOf(const Content::CItemDef* def) {
    const Content::CItemBag* bag = def ? def->GetItemBag() : nullptr;
    return bag && bag->m_Size > 0 ? static_cast<uint32_t>(bag->m_Size) : 0;
}

// Moves each edge inward by the same amount, so width and height each shrink by twice that amount.
// Nothing stops the edges from crossing when the rectangle is smaller than that.
RectF Inset(const RectF& r, float by) {
    return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by};
}

}  // namespace

void CBagSlotFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 31);
    const FrameId image = FrameCreate(self, 0x30, BAG_SLOT_CHILD_IMAGE, &ItemImage::CItemImage::Proc, nullptr);
    // The image takes no mouse input, so pointer messages are left to the slot, which handles
    // clicks, hovering and drags itself.
    FrameMouseEnable(image, 0);
    FrameSetZOrder(image, 0);
    const FrameId overlay = FrameCreate(self, 0x20, BAG_SLOT_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc,
                                        nullptr);
    FrameSetZOrder(overlay, 1);
    if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(overlay)) {
        art->SetArtworkDims({64.0f, 64.0f});
        art->SetContentRect({5.0f, 5.0f, 59.0f, 59.0f});
        art->SetShader(ITEM_SLOT_OVERLAY_SHADER);
    }
    // No inventory is bound yet at this point, so Bag() returns null and the image starts out
    // hidden until Bind refreshes it.
    RefreshImage();
    RefreshOverlay();
}

// Can be called repeatedly: once the pointer is null, further calls do nothing. Bind, Teardown and
// OnInventoryDestroyed all rely on that. The tag must be the one passed to RegisterNotify.
void CBagSlotFrame::Unregister() {
    if (m_registeredInventory)
        m_registeredInventory->UnregisterNotify(this, TAG);
    m_registeredInventory = nullptr;
}

void CBagSlotFrame::Teardown() {
    Unregister();
}

void CBagSlotFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != BAG_SLOT_MSG_BIND) {
        LogPrintf(LOG_ERROR, "BagSlot: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
        return;
    }
    // A bind message without a record is ignored and leaves the present binding alone.
    if (const BagSlotBind* bind = p1.As<const BagSlotBind>())
        Bind(*bind);
}

// The old registration is dropped before the new inventory is stored, because Unregister works on
// the stored pointer and would otherwise lose the old one. A null character leaves the slot
// unbound. The index has to be set before the two refreshes, since Bag() reads it.
void CBagSlotFrame::Bind(const BagSlotBind& bind) {
    Unregister();
    m_registeredInventory = bind.character ? bind.character->GetInventory() : nullptr;
    if (m_registeredInventory)
        m_registeredInventory->RegisterNotify(this, TAG);
    m_bagIndex = bind.bagIndex;
    ASSERTMSG(!m_registeredInventory || m_bagIndex < m_registeredInventory->GetBagSlotCount(),
              "m_bagIndex < m_registeredInventory->GetBagSlotCount()");
    RefreshImage();
    RefreshOverlay();
    if (bind.attention)
        AttentionAnimationCreate(ThisFrame(), BAG_SLOT_CHILD_ATTENTION, ATTENTION_STYLES, -1);
}

// Returns null when no inventory is bound, the index is out of range or the bag slot is empty. The
// initial index 0xFFFFFFFF fails the range check as well. A non-null result therefore proves that
// m_registeredInventory is set, which ShowHoverText and DragQuery use without testing again.
IItem* CBagSlotFrame::Bag() const {
    if (!m_registeredInventory || m_bagIndex >= CharClient::CHAR_INVENTORY_BAGS_MAX)
        return nullptr;
    return m_registeredInventory->GetBag(m_bagIndex);
}

void CBagSlotFrame::RefreshImage() {
    const FrameId image = FrameGetChild(ThisFrame(), BAG_SLOT_CHILD_IMAGE);
    if (!image)
        return;
    IItem* bag = Bag();
    // The item is passed on even when it is null, so a removed bag does not stay behind in the
    // hidden image object.
    if (auto* object = ItemImage::CItemImage::FromFrameId(image))
        object->SetItem(bag);
    FrameShow(image, bag != nullptr);
}

// Picks the overlay art from the present state. A drag over the slot takes precedence over plain
// hovering, and with neither the art stays 0. It must run after every change to the state it
// reads, which is why most message cases end with it.
void CBagSlotFrame::RefreshOverlay() {
    uint32_t art = 0;
    if (m_dragOver)
        art = FrameDragGetAccept() ? ITEM_SLOT_ART_DROP_ACCEPTED : ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(ThisFrame()))
        art = m_bagIndex != 0xFFFFFFFFu ? ITEM_SLOT_ART_HOVER_FILLED : ITEM_SLOT_ART_HOVER_EMPTY;
    m_overlayArt = art;
    if (auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(ThisFrame(), BAG_SLOT_CHILD_OVERLAY))) {
        wchar path[FILE_ID_PATH_CHARS];
        // A zero art id, or an id for which no path can be made, clears the overlay file by
        // passing null.
        overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
    }
}

// Builds the text anew on each call, so the count is the one at the moment the pointer enters. An
// empty bag slot gets its own text instead of a count.
void CBagSlotFrame::ShowHoverText() {
    IItem* bag = Bag();
    const wchar* text = nullptr;
    if (bag) {
        const uint32_t size = m_registeredInventory->GetBagSize(m_bagIndex);
        uint32_t occupied = 0;
        // Inventory slots are numbered in blocks of 20 per bag, whatever the bag's real size. The
        // bag at index 1 with 20 slots covers 20 to 39, while a 15-slot bag at index 0 covers 0 to
        // 14 and leaves 15 to 19 unused. The second test keeps the last block within the slot
        // limit.
        for (uint32_t i = 0; i < size && m_bagIndex * 20 + i < CharClient::CHAR_INVENTORY_SLOTS_MAX; ++i)
            occupied += InventoryItemAt(m_registeredInventory, LOCATION_INVENTORY, m_bagIndex * 20 + i) != nullptr;
        const wchar* name = ContentTextToString(bag->GetDef()->m_TextName);
        text = TextEncodeIdArgs(BAG_SLOT_TEXT_BAG, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                                                    TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, occupied),
                                                    TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, size)});
    } else {
        text = TextEncodeId(BAG_SLOT_TEXT_EMPTY);
    }
    CtlDialogCreateDefault(ThisFrame(), BAG_SLOT_CHILD_HOVER, 0, CtlTextProc, text);
}

// Decides the effect from where the dragged item comes from, without changing anything. The caller
// must pass a non-null item and have an inventory bound. The returned effect later reaches Drop,
// so an effect returned here needs a matching case there.
int32_t CBagSlotFrame::DragQuery(IItem* dragged) const {
    switch (dragged->GetLocationType()) {
        case LOCATION_EQUIPMENT: {
            const ItemClient::ItemLocationRecord from = dragged->GetLocationEquipment();
            // Equipment that is itself a bag is refused, and so is equipment dropped on a bag
            // index for which the source inventory holds no bag.
            return !IsBag(dragged) && from.inventory && m_bagIndex < CharClient::CHAR_INVENTORY_BAGS_MAX &&
                           from.inventory->GetBag(m_bagIndex)
                       ? MOUSE_OP_EFFECT_MOVE
                       : MOUSE_OP_EFFECT_NONE;
        }
        case LOCATION_INVENTORY:
        case LOCATION_INVENTORY_ACCOUNT:
        case LOCATION_INVENTORY_OVERFLOW: {
            const IItem* mine = Bag();
            // An ordinary item needs a bag to go into, so an empty bag slot refuses it.
            if (!IsBag(dragged))
                return mine ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
            // A replacement must hold at least as many slots as the present bag. With 15 slots
            // equipped, a 10-slot bag is refused because 15 > 10, while bags of 15 or 20 pass. An
            // empty bag slot skips the comparison and takes a bag of any size.
            if (mine && m_registeredInventory->GetBagSize(m_bagIndex) > BagSizeOf(dragged->GetDef()))
                return MOUSE_OP_EFFECT_NONE;
            return MOUSE_OP_EFFECT_MOVE;
        }
        case LOCATION_INVENTORY_BAG_SLOT:
            return MOUSE_OP_EFFECT_SWAP;
        default:
            LogPrintf(LOG_ERROR, "BagSlot: No valid case for switch variable 'sourceLocationType' (%u)",
                      dragged->GetLocationType());
            return MOUSE_OP_EFFECT_NONE;
    }
}

// Carries out the effect agreed during the drag. It uses m_registeredInventory without a test, so
// callers must check both the inventory and the item first, as the drop message does.
void CBagSlotFrame::Drop(IItem* dragged, int32_t effect) {
    switch (effect) {
        case MOUSE_OP_EFFECT_MERGE:
            LogPrintf(LOG_ERROR, "BagSlot: Merging of bags is nonsensical, unimelmented.");
            break;
        case MOUSE_OP_EFFECT_MOVE:
            if (IsBag(dragged)) {
                // A bag that must be soulbound first is not equipped here. The dialog manager
                // opens the soulbind dialog and receives the bag index along with the item.
                if (dragged->RequiresSoulbindBeforeUse())
                    UiGetDialogMgr()->OpenItemSoulbind(dragged, SOULBIND_ACTION_BAG, static_cast<int32_t>(m_bagIndex));
                else
                    m_registeredInventory->RequestEquipBag(dragged, m_bagIndex);
            } else {
                m_registeredInventory->RequestMoveItemToBag(dragged, 0, m_bagIndex);
            }
            break;
        case MOUSE_OP_EFFECT_SWAP:
            // The dragged bag names its own bag slot as the first index, and this slot is the
            // second.
            m_registeredInventory->RequestSwapBags(dragged->GetLocationInventoryBagSlot().slot, m_bagIndex);
            break;
        default:
            LogPrintf(LOG_ERROR, "BagSlot: No valid case for switch variable 'msg.effect' (%d)", effect);
            break;
    }
}

void CBagSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(self, BAG_SLOT_ART_BACKGROUND, 64.0f, {5, 5, 59, 59}, Inset(rec->content, 3.0f), 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_registeredInventory) {
                // Just the low three modifier bits count, and they are compared as a whole. A
                // value of 6, with bits 2 and 4 both set, matches neither link case and is handled
                // as an ordinary press.
                const uint32_t modifiers = msg->modifiers & 7u;
                IItem* bag = Bag();
                if (msg->button == 0 && modifiers == 2) {
                    if (bag)
                        ChatInsertItemLink(bag->GetDef()->m_DataId);
                } else if (msg->button == 0 && modifiers == 4) {
                    if (bag)
                        ChatSendItemLink(bag->GetDef()->m_DataId);
                } else {
                    // The press is remembered even when the bag slot is empty, so clicking an
                    // empty slot still notifies the parent on release.
                    m_pressed = true;
                    m_pressPoint = {msg->x, msg->y};
                }
                RefreshOverlay();
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.U32())
                ShowHoverText();
            else
                m_pressed = false;
            RefreshOverlay();
            break;
        case FRAME_MSG_DRAG_END:
            m_pressed = false;
            FrameSetCursor(self, 0);
            RefreshOverlay();
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                if (msg->type == MOUSE_OP_CODE_APPLY_ITEM)
                    LogPrintf(LOG_ERROR, "BagSlot: MOUSE_OP_CODE_APPLY_ITEM not implemented");
                else if (msg->type == MOUSE_OP_CODE_MOVE_ITEM)
                    FrameSetCursor(self, msg->accept >= MOUSE_OP_EFFECT_MERGE ? 2 : 0);
            }
            RefreshOverlay();
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM) {
                ASSERTMSG(msg->data, "msg.userData");
                IItem* dragged = msg->data ? static_cast<const MouseOpMoveItem*>(msg->data)->item : nullptr;
                // The effect behind acceptOut takes precedence when that pointer is given;
                // otherwise the message's own accept value is used.
                if (dragged && m_registeredInventory)
                    Drop(dragged, msg->acceptOut ? *msg->acceptOut : msg->accept);
            } else if (msg && msg->type != MOUSE_OP_CODE_APPLY_ITEM) {
                LogPrintf(LOG_ERROR, "BagSlot: No valid case for switch variable 'msg.code' (%u)", msg->type);
            }
            RefreshOverlay();
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            RefreshOverlay();
            break;
        case FRAME_MSG_DRAG_QUERY:
            // The effect is written only if all of these checks pass and the item is non-null.
            // Otherwise the value already behind acceptOut stays as it was.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM && msg->acceptOut && msg->data && m_registeredInventory) {
                if (IItem* dragged = static_cast<const MouseOpMoveItem*>(msg->data)->item)
                    *msg->acceptOut = DragQuery(dragged);
            }
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_pressed) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                // Squared distances are compared, which avoids a square root. Moving from x = 10
                // to x = 14 on the same row gives 4 * 4 + 0 = 16, which is compared with the
                // squared limit.
                if (dx * dx + dy * dy > ITEM_DRAG_START_DISTANCE_SQ) {
                    // Clearing the press first keeps further moves from starting a second drag and
                    // keeps the release from being reported as a click.
                    m_pressed = false;
                    if (IItem* bag = Bag()) {
                        const MouseOpMoveItem op = {0, bag, 0};
                        FrameDragStart(self, 0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, sizeof(op));
                        const FrameId drag = FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr,
                                                                  {ITEM_DRAG_IMAGE_SIZE, ITEM_DRAG_IMAGE_SIZE},
                                                                  {ITEM_DRAG_IMAGE_SIZE / 2, ITEM_DRAG_IMAGE_SIZE / 2});
                        if (auto* image = ItemImage::CItemImage::FromFrameId(drag))
                            image->SetItem(bag);
                    }
                }
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0 && m_pressed) {
                m_pressed = false;
                // Notification 3 reports a click. In the inventory dialog it arrives as a sidebar
                // notification and scrolls the page to this bag.
                FrameNotifyParent(self, 3, m_bagIndex, nullptr);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // At the native size of 44 by 44 the attention effect is centred on 22, 22, the
                // overlay spans 3 to 41 and the image spans 5 to 39 on both axes.
                AttentionAnimationSetCenter(self, BAG_SLOT_CHILD_ATTENTION, {rec->width / 2.0f, rec->height / 2.0f});
                const RectF r = {0.0f, 0.0f, rec->width, rec->height};
                FrameSetRect(FrameGetChild(self, BAG_SLOT_CHILD_OVERLAY), Inset(r, OVERLAY_INSET));
                FrameSetRect(FrameGetChild(self, BAG_SLOT_CHILD_IMAGE), Inset(r, IMAGE_INSET));
            }
            break;
        default:
            break;
    }
}

int32_t CBagSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {BAG_SLOT_SIZE, BAG_SLOT_SIZE};
    return 0;
}

// Runs for changes in any bag slot of the inventory, so the index decides whether the image is
// reloaded. A null bag item clears the image and makes no sound.
void CBagSlotFrame::OnBagChanged(CharClient::ICharacter*, IItem* bagItem, uint32_t bagSlot) {
    if (bagSlot == m_bagIndex) {
        RefreshImage();
        if (bagItem)
            UiPlayItemSound(bagItem->GetDef(), 0);
    }
    RefreshOverlay();
}

// The pointer has to go while the inventory can still be reached; afterwards Bag() returns null.
void CBagSlotFrame::OnInventoryDestroyed(CharClient::ICharacter*) {
    Unregister();
}

}  // namespace Ui::Inventory
