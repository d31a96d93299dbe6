/*
 * Runs the arcane forge dialog: a row of ingredient slots, a grid of the bag items that forge
 * recipes can use, and a create button. Dropping a cell's item on a slot makes the slot hold it
 * too, while the cell goes on showing it. The slot then tells the dialog, which has the grid
 * recompute the opacity of its cells. The create button matches the slotted items against m_table
 * and asks the reward manager to combine them. Cells and slots keep raw item pointers, so they
 * register for each item's notifications and let go when it is destroyed.
 */
#include "Game/Ui/Widgets/ArcaneForge/UiArcaneForge.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharReward.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"

#include <vector>

namespace Ui::ArcaneForge {

namespace {

using Inventory::MOUSE_OP_CODE_DRAG_INGREDIENT;
using Inventory::MOUSE_OP_EFFECT_MOVE;
using Inventory::MOUSE_OP_EFFECT_NONE;
using Inventory::MOUSE_OP_EFFECT_SWAP;
using Inventory::MouseOpDragIngredient;

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr const wchar* CREATE_LABEL = u"Create (mkstr)";
// Both RegisterNotify and UnregisterNotify are given this label, so change it in one place for the
// two calls.
constexpr const wchar* INVENTORY_LABEL = u"ArcaneForge";
constexpr uint32_t IMAGE_STYLES = 0x90;
constexpr uint32_t CELL_STYLES = 0xB0;
constexpr uint32_t SLOT_MOUSE = 8;
// Layout insets, in frame units. The slot row starts 140 in from the left of the space it is given
// and its y1 edge is pulled in by 200. The button shares the 140 but uses 300, which puts its
// limit 100 further from the y1 edge than the slots'.
constexpr float SLOTS_LEFT = 140.0f;
constexpr float SLOTS_TOP = 200.0f;
constexpr float SLOT_GAP = 5.0f;
constexpr float CREATE_TOP = 300.0f;

// Shows the item in child 0 of the frame, made or removed as needed.
void ShowItem(FrameId frame, void* notify, ItemClient::IItem* item) {
    FrameId image = FrameGetChild(frame, 0);
    if (!item) {
        if (image)
            FrameDestroy(image);
        return;
    }
    // An existing image is reused when one item replaces another, so the child frame is created
    // only on the change from empty to filled.
    if (!image) {
        image = FrameCreate(frame, IMAGE_STYLES, 0, &ItemImage::CItemImage::Proc, nullptr);
        FrameSetNotify(image, notify);
        // Presses and drags are handled by the cell that owns the image, so the image itself has
        // its mouse input switched off.
        FrameMouseEnable(image, 0);
    }
    if (ItemImage::CItemImage* object = ItemImage::CItemImage::FromFrameId(image))
        object->SetItem(item);
}

void CentreImage(FrameId frame, const FrameLayoutRec& rec) {
    const FrameId image = FrameGetChild(frame, 0);
    if (!image)
        return;
    // The image keeps its native size and the spare room is split evenly: a 50 wide image in a 64
    // wide frame is placed at x = 7. The result may be negative if the image is larger than the
    // frame.
    const Vec2 size = FrameGetNativeSize(image);
    FrameSetPlacement(image, {(rec.width - size.x) / 2.0f, (rec.height - size.y) / 2.0f}, size);
}

// A cell's size: the item image's inner rect.
int32_t CellNativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {FORGE_CELL_SIZE, FORGE_CELL_SIZE};
    return 0;
}

// Moves a listener from one item to another. Either pointer may be null, so the same call serves
// filling, replacing and emptying. Each AddNotify must be paired with one RemoveNotify, which is
// why callers pass the old m_item here before they overwrite it.
void Follow(ItemClient::IItemNotify* notify, ItemClient::IItem* oldItem, ItemClient::IItem* newItem) {
    if (oldItem)
        oldItem->RemoveNotify(notify);
    if (newItem)
        newItem->AddNotify(notify);
}

// The forge a frame lies in, or null.
CArcaneForge* ForgeAbove(FrameId frame) {
    // The walk starts at the parent, so the frame passed in is not tested itself. The class check
    // comes before FromFrameId so that the frame is known to be a forge when it is converted.
    for (FrameId f = FrameGetParent(frame); f; f = FrameGetParent(f))
        if (FrameHasClass(f, &CArcaneForge::Proc))
            return CArcaneForge::FromFrameId(f);
    return nullptr;
}

}  // namespace

//============================================================================
// Ingredient slot
//============================================================================

void CArcaneForgeIngredientSlot::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), SLOT_MOUSE);
}

// Unregisters from the held item, which may outlive the slot and would otherwise go on notifying a
// dead object. It bypasses SetItem, so the dialog gets no change notice while it is being taken
// down.
void CArcaneForgeIngredientSlot::Teardown() {
    Follow(this, m_item, nullptr);
    m_item = nullptr;
}

void CArcaneForgeIngredientSlot::SetItem(ItemClient::IItem* item) {
    // Setting the same item again does nothing, which avoids a needless refresh of the whole grid.
    if (item == m_item)
        return;
    ItemClient::IItem* previous = m_item;
    Follow(this, m_item, item);
    // m_item must be updated before the notify below. The dialog answers by refreshing the cells,
    // and they read the slots back through HasIngredientItem and CanAddIngredient, so a late
    // update would show them the old contents.
    m_item = item;
    ShowItem(ThisFrame(), static_cast<ITFrameNotify*>(this), item);
    // The notify pointer is cast straight to this interface, so whoever creates a slot must pass a
    // pointer already converted to IArcaneForgeIngredientSlotNotify, as CArcaneForge::Create does.
    if (auto* notify = static_cast<IArcaneForgeIngredientSlotNotify*>(GetNotify()))
        notify->OnIngredientSlotItemChanged(ThisFrame(), previous, item);
}

void CArcaneForgeIngredientSlot::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_item) {
        LogPrintf(LOG_ERROR, "Forge: a slot heard of an item it does not hold (item == m_item)");
        return;
    }
    SetItem(nullptr);
}

// Decides whether this slot would take the dragged item. It also writes to the shared drag record,
// although the method is const: the const covers the slot, not the record that msg.data points to.
int32_t CArcaneForgeIngredientSlot::DragQuery(const FrameDragMsg& msg) const {
    if (msg.type != MOUSE_OP_CODE_DRAG_INGREDIENT)
        return MOUSE_OP_EFFECT_NONE;
    auto* op = static_cast<MouseOpDragIngredient*>(msg.data);
    if (!op) {
        LogPrintf(LOG_ERROR, "Forge: an ingredient drag without its record (msg.userData)");
        return MOUSE_OP_EFFECT_NONE;
    }
    // Marks the drag as aimed at a slot, even if the slot then refuses it. The source cell's
    // DragEnded reads the mark and keeps its item, since slotting an item does not take it out of
    // the grid. A cell's DragQuery clears it again when the drag moves on.
    op->flags |= FORGE_DRAG_FLAG_TO_SLOT;
    if (!op->item || op->item == m_item)
        return MOUSE_OP_EFFECT_NONE;
    // One item in two slots would put its id twice into the request.
    const CArcaneForge* forge = ForgeAbove(ThisFrame());
    if (forge && forge->HasIngredientItem(op->item))
        return MOUSE_OP_EFFECT_NONE;
    return MOUSE_OP_EFFECT_MOVE;
}

// The colour depends on live drag state, so it changes without any member of the slot changing.
// The drag messages therefore invalidate the content to have it rebuilt.
uint32_t CArcaneForgeIngredientSlot::GetColor() const {
    if (!FrameIsDragOver(ThisFrame()))
        return FORGE_SLOT_COLOR_IDLE;
    return FrameDragGetAccept() != MOUSE_OP_EFFECT_NONE ? FORGE_SLOT_COLOR_ACCEPT : FORGE_SLOT_COLOR_REFUSE;
}

void CArcaneForgeIngredientSlot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            Ui::IMaterialCache* cache = UiGetMaterialCache();
            const uint32_t c = GetColor();
            // Splits the packed colour lowest byte first, which is blue, green, red, alpha:
            // 0x80FF4020 becomes {0x20, 0x40, 0xFF, 0x80}.
            const uint8_t bgra[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
            if (CIGrMaterial* material = rec && cache ? cache->GetSolidMaterial(bgra, UI_SHADER_TEXTURED) : nullptr) {
                FrameContentParams params;
                params.Init();
                params.SetLayer(0);
                params.SetMaterial(material, {2.0f, 2.0f});
                params.SetModelRect(rec->content);
                FrameAddContent(self, params);
                // Gives back the reference obtained from the material cache. Without it each
                // rebuild of the content would leak one.
                RefCountPtrRelease(material);
            }
            break;
        }
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                if (msg->type != MOUSE_OP_CODE_DRAG_INGREDIENT || !msg->data) {
                    LogPrintf(LOG_ERROR, "Forge: a drop that is no ingredient (msg.code == MOUSE_OP_CODE_DRAG_INGREDIENT)");
                    break;
                }
                // A swap is treated like a move here: the slot takes the dragged item and simply
                // lets go of the one it held, which still has its cell in the grid.
                if (msg->accept == MOUSE_OP_EFFECT_MOVE || msg->accept == MOUSE_OP_EFFECT_SWAP)
                    SetItem(static_cast<const MouseOpDragIngredient*>(msg->data)->item);
            }
            break;
        case FRAME_MSG_DRAG_OVER:
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut) {
                const int32_t effect = DragQuery(*msg);
                // acceptOut is written only for a real effect, so a refusal leaves whatever value
                // was there before.
                if (effect != MOUSE_OP_EFFECT_NONE)
                    *msg->acceptOut = effect;
                FrameInvalidateContent(self);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                CentreImage(self, *rec);
            break;
        default:
            break;
    }
}

int32_t CArcaneForgeIngredientSlot::NativeSize(FrameParam p1) {
    return CellNativeSize(p1);
}

//============================================================================
// Inventory cell
//============================================================================

void CArcaneForgeInventoryItem::Teardown() {
    Follow(this, m_item, nullptr);
    m_item = nullptr;
}

// Unlike the slot's version, this tells no one about the change. With null the cell stays in the
// grid as an empty one that can still receive a drop.
void CArcaneForgeInventoryItem::SetItem(ItemClient::IItem* item) {
    if (item == m_item)
        return;
    Follow(this, m_item, item);
    m_item = item;
    ShowItem(ThisFrame(), static_cast<ITFrameNotify*>(this), item);
}

// Recomputes the in-forge flag and the opacity from the current slots. Nothing here watches the
// slots, so it has to be called after each change to them; RefreshItems does that for the grid.
void CArcaneForgeInventoryItem::Refresh() {
    const CArcaneForge* forge = ForgeAbove(ThisFrame());
    if (!forge)
        return;
    if (m_item && forge->HasIngredientItem(m_item))
        m_flags |= FLAG_IN_FORGE;
    else
        m_flags &= ~FLAG_IN_FORGE;
    // An item already in a slot counts as usable without asking the recipes. CanAddIngredient
    // would add its definition a second time, so with A slotted, A's own cell would be tested as
    // {A, A} and could dim. An empty cell counts as unusable, because CanAddIngredient refuses
    // null.
    const bool usable = (m_flags & FLAG_IN_FORGE) || forge->CanAddIngredient(m_item);
    FrameSetOpacity(ThisFrame(), usable ? 1.0f : FORGE_DIMMED_OPACITY);
}

void CArcaneForgeInventoryItem::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_item) {
        LogPrintf(LOG_ERROR, "Forge: a cell heard of an item it does not hold (item == m_item)");
        return;
    }
    // The item is released before the frame is destroyed, so a Teardown that follows finds m_item
    // null and does not unregister twice. FrameDestroy stays last because the cell should not be
    // touched after it.
    Follow(this, m_item, nullptr);
    m_item = nullptr;
    FrameDestroy(ThisFrame());
}

// Turns a press into a drag once the pointer has gone far enough, so a slightly shaky click does
// not start one.
void CArcaneForgeInventoryItem::MouseMoved(const FrameMouseMsg& msg) {
    if (!(m_flags & FLAG_PRESSED) || !m_item)
        return;
    const float dx = msg.x - m_press.x, dy = msg.y - m_press.y;
    // Compares squared lengths to avoid a square root: a move of 3 across and 4 down gives 25,
    // checked against the squared limit. Exactly at the limit the drag begins.
    if (dx * dx + dy * dy < FORGE_DRAG_DISTANCE_SQ)
        return;
    // Clearing the flag limits each press to one drag; otherwise every further move would start
    // another.
    m_flags &= ~FLAG_PRESSED;
    const Vec2 size = FrameGetNativeSize(ThisFrame());
    // The dragged picture is the size of the cell, and its offset is half that size, so a 50 by 50
    // cell gives 25, 25.
    const FrameId frame =
        FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr, size, {size.x / 2.0f, size.y / 2.0f});
    if (ItemImage::CItemImage* image = ItemImage::CItemImage::FromFrameId(frame))
        image->SetItem(m_item);
    const MouseOpDragIngredient op = {0, m_item, nullptr};
    FrameDragStart(ThisFrame(), 0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, sizeof(op));
}

// Settles the source cell after a drag. If the target was another cell, this one gives its item up
// or takes the swapped one; if it was a slot, the cell is left alone.
void CArcaneForgeInventoryItem::DragEnded(const FrameDragMsg& msg) {
    const auto* op = static_cast<const MouseOpDragIngredient*>(msg.data);
    if (msg.type == MOUSE_OP_CODE_DRAG_INGREDIENT && op && !(op->flags & FORGE_DRAG_FLAG_TO_SLOT)) {
        if (msg.accept == MOUSE_OP_EFFECT_MOVE)
            SetItem(nullptr);
        else if (msg.accept == MOUSE_OP_EFFECT_SWAP)
            SetItem(op->swapItem);
    }
    FrameSetCursor(ThisFrame(), 0);
}

int32_t CArcaneForgeInventoryItem::DragQuery(const FrameDragMsg& msg) const {
    if (msg.type != MOUSE_OP_CODE_DRAG_INGREDIENT)
        return MOUSE_OP_EFFECT_NONE;
    auto* op = static_cast<MouseOpDragIngredient*>(msg.data);
    if (!op || !op->item) {
        LogPrintf(LOG_ERROR, "Forge: an ingredient drag without its item (opData.item)");
        return MOUSE_OP_EFFECT_NONE;
    }
    // Undoes the mark left by a slot the drag passed over earlier. If it stayed set, a drop on
    // this cell would leave the source cell still holding the item, and it would show twice.
    op->flags &= ~FORGE_DRAG_FLAG_TO_SLOT;
    if (m_item && m_item != op->item) {
        // Records what the source cell gets in return. Dragging A onto a cell holding B stores B
        // here; the drop puts A in this cell, and DragEnded then puts B in the source cell.
        op->swapItem = m_item;
        return MOUSE_OP_EFFECT_SWAP;
    }
    if (m_item == op->item)
        return (op->flags & 1) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
    return MOUSE_OP_EFFECT_MOVE;
}

void CArcaneForgeInventoryItem::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                m_flags |= FLAG_PRESSED;
                m_press = {msg->x, msg->y};
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                m_flags &= ~FLAG_PRESSED;
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                MouseMoved(*msg);
            break;
        case FRAME_MSG_DRAG_END:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                DragEnded(*msg);
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            // The cursor shows whether the frame under the pointer would take the item; DragEnded
            // sets it back to 0.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                FrameSetCursor(ThisFrame(), msg->accept == MOUSE_OP_EFFECT_NONE ? 0 : 2);
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                if (msg->type != MOUSE_OP_CODE_DRAG_INGREDIENT || !msg->data) {
                    LogPrintf(LOG_ERROR, "Forge: a drop that is no ingredient (msg.code == MOUSE_OP_CODE_DRAG_INGREDIENT)");
                    break;
                }
                if (msg->accept == MOUSE_OP_EFFECT_MOVE || msg->accept == MOUSE_OP_EFFECT_SWAP)
                    SetItem(static_cast<const MouseOpDragIngredient*>(msg->data)->item);
            }
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut) {
                const int32_t effect = DragQuery(*msg);
                if (effect != MOUSE_OP_EFFECT_NONE)
                    *msg->acceptOut = effect;
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                CentreImage(ThisFrame(), *rec);
            break;
        default:
            break;
    }
}

int32_t CArcaneForgeInventoryItem::NativeSize(FrameParam p1) {
    return CellNativeSize(p1);
}

//============================================================================
// Inventory
//============================================================================

void CArcaneForgeInventory::Create(const FrameParam* createParam) {
    (void)createParam;
    CharClient::CContext* chars = CharClientContext();
    CharClient::ICharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    m_inventory = character ? character->GetInventory() : nullptr;
    // Without a character or inventory the grid stays empty and unregistered, and Teardown has
    // nothing to undo.
    if (!m_inventory) {
        LogPrintf(LOG_ERROR, "Forge: no controlled character with an inventory (m_inventory)");
        return;
    }
    m_inventory->RegisterNotify(this, INVENTORY_LABEL);
    uint32_t index = 0;
    // EnumInventoryItems advances index itself and the loop ends at the first null. AddItem
    // filters each item, so bag items that no recipe uses get no cell.
    while (ItemClient::IItem* item = m_inventory->EnumInventoryItems(&index))
        AddItem(item);
}

// May run twice, once from OnInventoryDestroyed and again when the frame goes. Clearing
// m_inventory makes the second call do nothing.
void CArcaneForgeInventory::Teardown() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, INVENTORY_LABEL);
    m_inventory = nullptr;
}

IArcaneForge* CArcaneForgeInventory::GetForge() const {
    return ForgeAbove(ThisFrame());
}

void CArcaneForgeInventory::RefreshItems() {
    // Child codes are handed out upwards and not reused, so the range has gaps where cells were
    // destroyed. After cells 0, 1 and 2 lose 1, the next is 3 and code 1 must be skipped as null.
    for (int32_t code = 0; code < m_nextChildCode; ++code)
        if (CArcaneForgeInventoryItem* cell = CArcaneForgeInventoryItem::FromFrameId(FrameGetChild(ThisFrame(), code)))
            cell->Refresh();
}

// Finds a cell by item pointer, not by definition, so two stacks of the same kind stay distinct.
// Pass a non-null item: null would match the first empty cell.
CArcaneForgeInventoryItem* CArcaneForgeInventory::FindCell(const ItemClient::IItem* item) const {
    for (int32_t code = 0; code < m_nextChildCode; ++code) {
        CArcaneForgeInventoryItem* cell = CArcaneForgeInventoryItem::FromFrameId(FrameGetChild(ThisFrame(), code));
        if (cell && cell->GetItem() == item)
            return cell;
    }
    return nullptr;
}

// Adds a cell without looking for an existing one, so callers must report an item only when it
// newly enters the inventory.
void CArcaneForgeInventory::AddItem(ItemClient::IItem* item) {
    const IArcaneForge* forge = GetForge();
    if (!item || !forge || !forge->IsForgeIngredient(item->GetDef()))
        return;
    const FrameId cell = CreateChild<CArcaneForgeInventoryItem>(ThisFrame(), CELL_STYLES, m_nextChildCode++, nullptr,
                                                                static_cast<ITFrameNotify*>(this));
    if (CArcaneForgeInventoryItem* object = CArcaneForgeInventoryItem::FromFrameId(cell)) {
        object->SetItem(item);
        object->Refresh();
    }
    FrameInvalidateNativeSize(ThisFrame());
}

void CArcaneForgeInventory::RemoveItem(const ItemClient::IItem* item) {
    if (CArcaneForgeInventoryItem* cell = FindCell(item)) {
        FrameDestroy(cell->ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }
}

bool CArcaneForgeInventory::IsOurs(CharClient::ICharacter* character) const {
    if (!character || character->GetInventory() != m_inventory) {
        LogPrintf(LOG_ERROR, "Forge: news of another inventory (character->GetInventory() == m_inventory)");
        return false;
    }
    return true;
}

void CArcaneForgeInventory::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item,
                                        uint32_t locationType, uint32_t slotIndex, uint32_t sourceLocationType) {
    (void)slotIndex;
    // An item that comes from within the inventory already has its cell, so it is skipped here to
    // avoid a duplicate.
    if (IsOurs(character) && item && locationType == ConstItem::LOCATION_INVENTORY &&
        sourceLocationType != ConstItem::LOCATION_INVENTORY)
        AddItem(item);
}

void CArcaneForgeInventory::OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType,
                                        uint32_t sourceSlot, uint32_t destLocationType, uint32_t destSlot) {
    (void)sourceSlot;
    if (!IsOurs(character))
        return;
    // The item is looked up at its destination, so this relies on the move having been carried out
    // before the notice. Moves within the inventory fall through both branches below and leave the
    // grid as it is.
    ItemClient::IItem* item = m_inventory->GetItemAt(destLocationType, destSlot);
    if (!item)
        return;
    if (sourceLocationType == ConstItem::LOCATION_INVENTORY && destLocationType != ConstItem::LOCATION_INVENTORY)
        RemoveItem(item);
    else if (destLocationType == ConstItem::LOCATION_INVENTORY && sourceLocationType != ConstItem::LOCATION_INVENTORY)
        AddItem(item);
}

void CArcaneForgeInventory::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item,
                                          uint32_t locationType, uint32_t slotIndex) {
    (void)slotIndex;
    if (IsOurs(character) && item && locationType == ConstItem::LOCATION_INVENTORY)
        RemoveItem(item);
}

void CArcaneForgeInventory::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    Teardown();
}

void CArcaneForgeInventory::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr) {
        const RectF& r = rec->content;
        const RectF inner = {r.x0 + FORGE_CELL_GAP, r.y0 + FORGE_CELL_GAP, r.x1 - FORGE_CELL_GAP, r.y1 - FORGE_CELL_GAP};
        SizingPlaceGrid(ThisFrame(), 0, m_nextChildCode, {FORGE_CELL_SIZE, FORGE_CELL_SIZE}, inner, FORGE_CELL_GAP,
                        FORGE_CELL_GAP, true, false);
    }
}

int32_t CArcaneForgeInventory::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Measures with one gap taken off each side and adds both back to the width below, matching
    // the inset used for layout. With a gap of 5 and 200 available, the cells are measured in 190.
    const RectF rect = {0.0f, 0.0f, query->availableWidth - 2 * FORGE_CELL_GAP, query->availableHeight};
    Vec2 size = SizingMeasureGrid(ThisFrame(), 0, m_nextChildCode, {FORGE_CELL_SIZE, FORGE_CELL_SIZE}, rect,
                                  FORGE_CELL_GAP, FORGE_CELL_GAP, true);
    size.x += 2 * FORGE_CELL_GAP;
    *query->nativeSize = size;
    return 0;
}

//============================================================================
// Dialog
//============================================================================

namespace {

// A bag item as the reward manager's forge request sees it.
class CForgeItem final : public CharClient::IForgeItem {
public:
    // Keeps only a borrowed pointer, so the item must outlive the wrapper.
    explicit CForgeItem(const ItemClient::IItem* item) : m_item(item) {}
    const Content::IContentDef* GetItemDef() const override {
        const Content::CItemDef* def = m_item->GetDef();
        // The null test comes first because taking a member's address through a null definition is
        // undefined behaviour.
        return def ? &def->m_header : nullptr;
    }
    uint32_t GetItemId() const override { return m_item->GetId(); }

private:
    const ItemClient::IItem* m_item;
};

}  // namespace

void CArcaneForge::Create(const FrameParam* createParam) {
    (void)createParam;
    // The table must be ready before the inventory page is created, because the page asks
    // IsForgeIngredient about each item while it fills its grid.
    m_table.Build();
    const FrameId self = ThisFrame();
    // Converted to ITFrameNotify before it becomes a void pointer. The dialog has several base
    // interfaces, whose addresses can differ, and a void pointer cannot be adjusted afterwards.
    void* frameNotify = static_cast<ITFrameNotify*>(this);
    const FrameId inset = CreateChild<CInsetView>(self, 0x90, FORGE_CHILD_INVENTORY, frameNotify, frameNotify);
    if (CInsetView* view = CInsetView::FromFrameId(inset)) {
        view->ShowBar(false);
        const FrameId page = view->SetPage(0x10, 0x1000, &CArcaneForgeInventory::Proc, nullptr);
        FrameSetNotify(page, frameNotify);
    }
    // The slots come after the inventory page, so cells refreshed during its creation find no
    // slots. CanAddIngredient treats a missing slot as an empty one.
    for (int32_t code = FORGE_CHILD_SLOT_FIRST; code < FORGE_CHILD_SLOT_END; ++code)
        CreateChild<CArcaneForgeIngredientSlot>(self, 0x90, code, nullptr,
                                                static_cast<IArcaneForgeIngredientSlotNotify*>(this));
    const wchar* label = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, CREATE_LABEL)});
    FrameCreate(self, 0x10, FORGE_CHILD_CREATE, CtlBtnStandardProc, label);
}

CArcaneForgeIngredientSlot* CArcaneForge::GetSlot(uint32_t index) const {
    return CArcaneForgeIngredientSlot::FromFrameId(
        FrameGetChild(ThisFrame(), FORGE_CHILD_SLOT_FIRST + static_cast<int32_t>(index)));
}

CArcaneForgeInventory* CArcaneForge::GetInventory() const {
    const CInsetView* view = CInsetView::FromFrameId(FrameGetChild(ThisFrame(), FORGE_CHILD_INVENTORY));
    return view ? CArcaneForgeInventory::FromFrameId(view->GetPage()) : nullptr;
}

// Tests the slotted definitions plus this one as the start of some recipe: with A and B slotted, C
// is tested as {A, B, C}. With all slots filled, the list is one longer than ENTRY_INGREDIENTS.
bool CArcaneForge::CanAddIngredient(ItemClient::IItem* item) const {
    if (!item || !item->GetDef())
        return false;
    std::vector<const Content::CItemDef*> defs;
    for (uint32_t i = 0; i < ::ArcaneForge::ENTRY_INGREDIENTS; ++i)
        if (const CArcaneForgeIngredientSlot* slot = GetSlot(i); slot && slot->GetItem())
            defs.push_back(slot->GetItem()->GetDef());
    // With nothing slotted there is nothing to conflict with, so any item that has a definition is
    // accepted.
    if (defs.empty())
        return true;
    defs.push_back(item->GetDef());
    return m_table.IsPartialMatch(defs.data(), static_cast<uint32_t>(defs.size()));
}

bool CArcaneForge::IsForgeIngredient(const Content::CItemDef* itemDef) const {
    return itemDef && m_table.IsIngredient(itemDef);
}

bool CArcaneForge::HasIngredientItem(const ItemClient::IItem* item) const {
    if (!item)
        return false;
    for (uint32_t i = 0; i < ::ArcaneForge::ENTRY_INGREDIENTS; ++i)
        if (const CArcaneForgeIngredientSlot* slot = GetSlot(i); slot && slot->GetItem() == item)
            return true;
    return false;
}

void CArcaneForge::OnIngredientSlotItemChanged(FrameId slot, ItemClient::IItem* previous, ItemClient::IItem* item) {
    (void)slot, (void)previous, (void)item;
    if (CArcaneForgeInventory* inventory = GetInventory())
        inventory->RefreshItems();
}

void CArcaneForge::CreatePressed() {
    std::vector<ItemClient::IItem*> items;
    // Empty slots are skipped, so filling the first and third gives a list of two. The definitions
    // and the request below follow this same order.
    for (uint32_t i = 0; i < ::ArcaneForge::ENTRY_INGREDIENTS; ++i)
        if (const CArcaneForgeIngredientSlot* slot = GetSlot(i); slot && slot->GetItem())
            items.push_back(slot->GetItem());
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player) {
        LogPrintf(LOG_ERROR, "Forge: no controlled player (player)");
        return;
    }
    std::vector<const Content::CItemDef*> defs;
    for (ItemClient::IItem* item : items)
        defs.push_back(item->GetDef());
    const Content::CArcaneForgeEntryDef* entry = m_table.FindEntry(defs.data(), static_cast<uint32_t>(defs.size()));
    // Slotted items that match no recipe send nothing. After a request the slots keep their items,
    // and each empties through OnItemDestroyed if its item is destroyed.
    if (!entry)
        return;
    std::vector<CForgeItem> wrapped;
    // The reserve is required, not just faster: ingredients stores addresses of elements in
    // wrapped, and a reallocation while it grows would leave the earlier ones dangling.
    wrapped.reserve(items.size());
    std::vector<const CharClient::IForgeItem*> ingredients;
    for (ItemClient::IItem* item : items) {
        wrapped.emplace_back(item);
        ingredients.push_back(&wrapped.back());
    }
    player->GetRewardMgr()->RequestForgeCombine(&entry->m_header, ingredients.data(),
                                                static_cast<uint32_t>(ingredients.size()));
}

void CArcaneForge::Layout(const RectF& rect) {
    const FrameId self = ThisFrame();
    RectF r = rect;
    FrameMarginsParams width = {};
    width.inputMask = FrameMarginsParams::INPUT_WIDTH;
    width.width = FORGE_INVENTORY_WIDTH;
    // Placed first because r is passed by pointer and may be changed; the slots and the button
    // then both start from what this call leaves in r.
    FramePlaceInMargins(FrameGetChild(self, FORGE_CHILD_INVENTORY), 0xC4, &r, &width);
    RectF slots = r;
    slots.x0 += SLOTS_LEFT;
    slots.y1 -= SLOTS_TOP;
    for (int32_t code = FORGE_CHILD_SLOT_FIRST; code < FORGE_CHILD_SLOT_END; ++code) {
        FramePlaceInMargins(FrameGetChild(self, code), 0x94, &slots, nullptr);
        // The same rect goes to each slot in turn and only the gap is added here, so the loop
        // depends on FramePlaceInMargins to move the rect past the slot it has just placed.
        slots.x0 += SLOT_GAP;
    }
    RectF button = r;
    button.x0 += SLOTS_LEFT;
    button.y1 -= CREATE_TOP;
    FramePlaceInMargins(FrameGetChild(self, FORGE_CHILD_CREATE), 0x14, &button, nullptr);
}

void CArcaneForge::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Both the child code and the notification id must match, since the inset view reports to
        // this frame as well.
        if (rec && rec->childCode == FORGE_CHILD_CREATE && rec->notifyId == 3)
            CreatePressed();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    }
}

int32_t CArcaneForge::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {FORGE_NATIVE_WIDTH, FORGE_NATIVE_HEIGHT};
    return 0;
}

}  // namespace Ui::ArcaneForge
