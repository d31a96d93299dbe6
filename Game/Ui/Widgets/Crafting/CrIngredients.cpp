/*
 * Shows bag items that can still lead to an undiscovered recipe as a grid of drag-and-drop cells.
 * CCraftingIngredients hosts the grid in a view inside a dialog and forwards calls to it.
 * SetPlayer has to run first, because it stores the crafting manager, station discipline and
 * inventory that decide which items earn a cell; inventory events add later arrivals. A cell
 * listens to its own item and empties itself when that item leaves the bags or is destroyed. Cell
 * contents change through SetItem, which reports to the grid so that m_cells, the map from item to
 * cell code, keeps one cell per item.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/SlotHighlight.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Crafting {

namespace {

using Inventory::MOUSE_OP_CODE_DRAG_INGREDIENT;
using Inventory::MOUSE_OP_EFFECT_MERGE;
using Inventory::MOUSE_OP_EFFECT_MOVE;
using Inventory::MOUSE_OP_EFFECT_NONE;
using Inventory::MOUSE_OP_EFFECT_SWAP;

// Child codes inside one cell. Create assigns the first three and later code finds the children
// again by these codes, so no frame ids have to be stored; the last is the code handed to the
// tooltip call.
constexpr int32_t CELL_CHILD_OVERLAY = 0;
constexpr int32_t CELL_CHILD_SLOT = 1;
constexpr int32_t CELL_CHILD_HIGHLIGHT = 2;
constexpr int32_t CELL_CHILD_TOOLTIP = 3;
// Squared distance, so no square root is needed: a drag starts at 3 units. A move of (2, 2) gives
// 8 and stays a click, while (3, 0) gives 9 and starts the drag.
constexpr float DRAG_DISTANCE_SQ = 9.0f;
constexpr float DIMMED = 0.25f;
constexpr uint32_t STACK_LIMIT = 255;
constexpr float GRID_MARGIN = 4.0f;
constexpr float GRID_SPACING = 6.0f;
constexpr uint32_t GRID_MIN_COLUMNS = 4;

// Solves 2 * margin + n * cell + (n - 1) * spacing <= width for n. With width 300 and cells of 64
// that is (300 + 6 - 8) / 70 = 4.26, so 4 columns, which take 282; a fifth would need 352. A width
// too small for the margins gives 0, which callers must handle before dividing. The cap keeps the
// float within the range of uint32_t, as converting a larger value would be undefined.
uint32_t Columns(float width, float cellWidth) {
    const float columns = (width + GRID_SPACING - 2.0f * GRID_MARGIN) / (cellWidth + GRID_SPACING);
    return columns > 0.0f ? static_cast<uint32_t>(std::min(columns, 1.0e6f)) : 0u;
}

}  // namespace

// CIngredientAvailable

CIngredientAvailable::~CIngredientAvailable() {
    // The item keeps a pointer to this cell as its listener, so the cell has to withdraw before it
    // goes away.
    if (m_item)
        m_item->RemoveNotify(this);
}

ICraftingDialogFrame* CIngredientAvailable::Dialog() const {
    return CraftingDialogOpen();
}

// The z orders stack the slot at 0, the overlay art at 1 and the highlight at 2. Slot and overlay
// take no mouse input because presses, drags and tooltips are handled by the cell's own
// FrameMessage. The closing PointSlot puts the new slot child into a defined state even though no
// item has been set yet.
void CIngredientAvailable::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId overlay = FrameCreate(self, 0x08, CELL_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(overlay, 1);
    FrameMouseEnable(overlay, 0);
    if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(overlay)) {
        art->SetArtworkDims({64.0f, 64.0f});
        art->SetContentRect({5, 5, 59, 59});
        art->SetShader(Inventory::ITEM_SLOT_OVERLAY_SHADER);
    }
    const FrameId slot = FrameCreate(self, 0x30, CELL_CHILD_SLOT, &Inventory::CItemSlotFrame::Proc, nullptr);
    FrameMouseEnable(slot, 0);
    FrameSetZOrder(slot, 0);
    const FrameId highlight =
        FrameCreate(self, 0x10, CELL_CHILD_HIGHLIGHT, &SlotHighlight::CSlotHighlight::Proc, nullptr);
    const uint8_t white[4] = {255, 255, 255, 255};
    if (auto* object = SlotHighlight::CSlotHighlight::FromFrameId(highlight))
        object->SetHighlight(SLOT_HIGHLIGHT_PLACEMENT_INSIDE, white, 4.0f);
    // Stays hidden until UpdateAvailability finds the cell's item among those placed in the
    // dialog.
    FrameShow(highlight, false);
    FrameSetZOrder(highlight, 2);
    PointSlot();
}

// The slot child displays an inventory position rather than an item pointer, so this must run
// again whenever the item changes or moves to another bag slot. Without an item the slot gets a
// null inventory.
void CIngredientAvailable::PointSlot() {
    auto* slot = Inventory::CItemSlotFrame::FromFrameId(FrameGetChild(ThisFrame(), CELL_CHILD_SLOT));
    if (!slot)
        return;
    if (m_item) {
        const ItemClient::ItemLocationRecord where = m_item->GetLocationInventory();
        slot->SetLocation(where.inventory, where.slot, ConstItem::LOCATION_INVENTORY);
    } else {
        slot->SetLocation(nullptr, 0, ConstItem::LOCATION_INVENTORY);
    }
}

// Sole place where m_item changes. The listener moves from the old item to the new one, then the
// visuals are rebuilt, and the grid is told last so that it sees the cell in its final state. A
// null item empties the cell.
void CIngredientAvailable::SetItem(ItemClient::IItem* item) {
    // Also ends the recursion of a swap: the grid calls SetItem on the other cell, and the later
    // drag-end message may ask for an item that is already there.
    if (item == m_item)
        return;
    ItemClient::IItem* previous = m_item;
    if (previous)
        previous->RemoveNotify(this);
    m_item = item;
    if (item)
        item->AddNotify(this);
    PointSlot();
    UpdateAvailability();
    // The grid needs the previous item to drop its old map entry and to hand that item to the cell
    // the new one came from.
    if (auto* notify = static_cast<IIngredientAvailableNotify*>(GetNotify()))
        notify->IngredientItemChanged(ThisFrame(), previous);
}

// Recomputes two state bits from what the dialog currently holds. Bit 2 marks an item that is
// already placed; bit 4 marks one that no eligible recipe could combine with the placed items.
// When nothing is placed, or the cell or dialog is absent, both stay clear and the cell looks
// normal. It has to run again after each change to the placed items, which is what RefreshCells is
// for.
void CIngredientAvailable::UpdateAvailability() {
    // Clears bits 2 and 4 together and leaves bit 1, the pressed state of the mouse button, so a
    // refresh does not interrupt a starting drag.
    m_flags &= ~6u;
    ICraftingDialogFrame* dialog = Dialog();
    CharClient::CCraftingMgr* mgr = ControlledCraftingMgr();
    if (m_item && dialog) {
        TFArray<ItemClient::IItem*> placed;
        placed.SetGrowStep(64);
        dialog->GetPlacedItems(&placed);
        bool isPlaced = false;
        for (uint32_t i = 0; i < placed.Count() && !isPlaced; ++i)
            isPlaced = placed[i] == m_item;
        if (isPlaced) {
            m_flags |= 2u;
        } else if (placed.Count()) {
            // Tests the combination as if this item were placed too. With X and Y placed and Z in
            // this cell, some recipe must offer separate ingredient entries for X, Y and Z. The
            // array is local, so the dialog's own set is untouched.
            placed.Add(m_item);
            const auto* recipes = dialog->GetRecipesUsingItem(ItemDefKey(m_item->GetDef()));
            bool usable = false;
            for (uint32_t r = 0; recipes && mgr && r < recipes->Count() && !usable; ++r) {
                const Content::CCraftingRecipeDef* recipe = (*recipes)[r];
                // Known recipes have nothing left to discover and do not count.
                if (mgr->IsRecipeKnown(recipe->GetDataId()))
                    continue;
                uint32_t reasons = 0;
                // A recipe that fails on rating alone still counts, so its items are not dimmed
                // merely because the crafter's level is too low. The comparison is for equality,
                // so rating combined with another reason rules the recipe out.
                if (!mgr->GetCraftability(recipe, &reasons) && reasons != CharClient::CRAFT_REASON_RATING)
                    continue;
                usable = RecipeMatchesItems(recipe, placed, nullptr);
            }
            if (!usable)
                m_flags |= 4u;
        }
    }
    const FrameId self = ThisFrame();
    FrameShow(FrameGetChild(self, CELL_CHILD_HIGHLIGHT), IsPlaced());
    FrameSetOpacity(FrameGetChild(self, CELL_CHILD_SLOT), IsUnusable() ? DIMMED : 1.0f);
}

// A drag over the cell takes precedence over plain hovering, and its art depends on whether the
// drop would be accepted. With neither, art stays 0 and the file name is cleared, which removes
// the overlay.
void CIngredientAvailable::UpdateOverlay() {
    const FrameId self = ThisFrame();
    uint32_t art = 0;
    if (m_dragOver)
        art = FrameDragGetAccept() ? Inventory::ITEM_SLOT_ART_DROP_ACCEPTED : Inventory::ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(self))
        art = m_item ? Inventory::ITEM_SLOT_ART_HOVER_FILLED : Inventory::ITEM_SLOT_ART_HOVER_EMPTY;
    if (auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, CELL_CHILD_OVERLAY))) {
        wchar path[FILE_ID_PATH_CHARS];
        overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
    }
}

// Bit 1 of m_flags links the mouse messages: a left press sets it, and release, leaving the cell
// or the start of a drag clears it. Drag messages reach both ends, with query and drop arriving at
// the target cell and drag end at the source.
void CIngredientAvailable::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                const bool placed = IsPlaced();
                m_flags |= 1u;
                m_pressPoint = {msg->x, msg->y};
                // A double click is the shortcut for dragging the item into the dialog; an item
                // already placed is not placed again.
                if (!placed && msg->doubleClick && m_item)
                    if (ICraftingDialogFrame* dialog = Dialog())
                        dialog->PlaceIngredient(m_item);
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                m_flags &= ~1u;
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && (m_flags & 1u) && m_item) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                if (dx * dx + dy * dy >= DRAG_DISTANCE_SQ) {
                    // Cleared before the drag begins, so further moves during the same press
                    // cannot start a second one.
                    m_flags &= ~1u;
                    const Vec2 size = FrameGetNativeSize(self);
                    const FrameId drag = FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr, size,
                                                              {size.x / 2.0f, size.y / 2.0f});
                    if (auto* image = ItemImage::CItemImage::FromFrameId(drag))
                        image->SetItem(m_item);
                    // Starts with no flags and no swap item. A target cell fills in swapItem while
                    // answering the drag query, and the source reads it back at drag end.
                    const MouseOpDragIngredient op = {0, m_item, nullptr};
                    FrameDragStart(self, 0, 0, MOUSE_OP_CODE_DRAG_INGREDIENT, &op, sizeof(op));
                }
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            UpdateOverlay();
            // Zero means the pointer left. Dropping the press here keeps a button held outside the
            // cell from starting a drag when the pointer comes back.
            if (!p1.U32())
                m_flags &= ~1u;
            else if (m_item)
                if (auto* image = ItemImage::CItemImage::FromFrameId(
                        FrameGetChild(FrameGetChild(self, CELL_CHILD_SLOT), Inventory::ITEM_SLOT_CHILD_IMAGE)))
                    ItemImageShowTooltip(self, CELL_CHILD_TOOLTIP, image, false);
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                int32_t effect = MOUSE_OP_EFFECT_NONE;
                bool overlay = true;
                if (msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT) {
                    auto* op = static_cast<MouseOpDragIngredient*>(msg->data);
                    ASSERTMSG(op && op->item, "opData.item");
                    if (op && op->item) {
                        // Bit 2 of the operation's flags makes the source cell keep its item at
                        // drag end. A grid cell as target withdraws it, since the item is then
                        // moving between cells.
                        op->flags &= ~uintptr_t(2);
                        if (!m_item) {
                            effect = MOUSE_OP_EFFECT_MOVE;
                        } else if (m_item != op->item) {
                            // An empty cell answers with a move and an occupied one with a swap,
                            // recording its own item here so that the source cell knows what to
                            // take in return.
                            op->swapItem = m_item;
                            effect = MOUSE_OP_EFFECT_SWAP;
                        } else {
                            // The item is over the cell that already holds it. A drag started by a
                            // cell has bit 1 clear, so this yields no effect, and the overlay is
                            // left as it was.
                            effect = (op->flags & 1u) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
                            overlay = false;
                        }
                    }
                }
                // The output is written only for a real effect, so a refusal leaves whatever value
                // was there.
                if (effect != MOUSE_OP_EFFECT_NONE && msg->acceptOut)
                    *msg->acceptOut = effect;
                if (overlay)
                    UpdateOverlay();
            }
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT && msg->data) {
                const auto* op = static_cast<const MouseOpDragIngredient*>(msg->data);
                const int32_t effect = msg->acceptOut ? *msg->acceptOut : msg->accept;
                if (effect == MOUSE_OP_EFFECT_MERGE && m_item && op->item) {
                    const ItemClient::ItemLocationRecord where = m_item->GetLocationInventory();
                    // Free space in the target stack, held at 0 when it is already full so the
                    // unsigned subtraction cannot wrap. A stack of 250 has room for 5, so dropping
                    // 20 onto it requests a move of 5.
                    const uint32_t room = STACK_LIMIT > m_item->GetCount() ? STACK_LIMIT - m_item->GetCount() : 0;
                    if (where.inventory)
                        where.inventory->RequestMoveItem(op->item, std::min(room, op->item->GetCount()),
                                                         m_item->GetLocationType(), where.slot);
                } else if (effect == MOUSE_OP_EFFECT_MOVE || effect == MOUSE_OP_EFFECT_SWAP) {
                    SetItem(op->item);
                }
            }
            break;
        case FRAME_MSG_DRAG_END:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == MOUSE_OP_CODE_DRAG_INGREDIENT && msg->data) {
                const auto* op = static_cast<const MouseOpDragIngredient*>(msg->data);
                const bool onSlot = (op->flags & 2u) != 0;
                // Between two grid cells the drop has normally done this work already through the
                // grid, and SetItem then returns early because the item matches. With bit 2 set
                // the source keeps its item.
                if (msg->accept == MOUSE_OP_EFFECT_MOVE && !onSlot)
                    SetItem(nullptr);
                else if (msg->accept == MOUSE_OP_EFFECT_SWAP && !onSlot)
                    SetItem(op->swapItem);
            }
            FrameSetCursor(self, 0);
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                FrameSetCursor(self, msg->accept == MOUSE_OP_EFFECT_NONE ? 0 : 2);
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            UpdateOverlay();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The placing call takes the rectangle by pointer, so each child starts from a
                // fresh copy of the content area instead of a possibly adjusted one.
                RectF m = rec->content;
                FramePlaceInMargins(FrameGetChild(self, CELL_CHILD_SLOT), FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
                m = rec->content;
                FramePlaceInMargins(FrameGetChild(self, CELL_CHILD_HIGHLIGHT), 0x60, &m, nullptr);
                m = rec->content;
                FramePlaceInMargins(FrameGetChild(self, CELL_CHILD_OVERLAY), 0x60, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

// A cell is exactly as large as its slot child; the grid measures its first cell through this.
int32_t CIngredientAvailable::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = FrameGetNativeSize(FrameGetChild(ThisFrame(), CELL_CHILD_SLOT));
    return 0;
}

// A move within the bags keeps the cell and only points the slot at the new position; leaving the
// bags empties it.
void CIngredientAvailable::OnItemLocationChanged(ItemClient::IItem* item, CharClient::IInventory*, uint32_t, uint32_t) {
    ASSERTMSG(item == m_item, "item == m_item");
    // Through SetItem, so that the grid's index lets the item go and it takes
    // a cell again when it comes back to the bags.
    if (m_item && m_item->GetLocationType() != ConstItem::LOCATION_INVENTORY)
        SetItem(nullptr);
    else
        PointSlot();
}

// Emptying through SetItem still withdraws the listener from the item. The grid afterwards uses
// the old pointer only as a map key and does not dereference it.
void CIngredientAvailable::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "m_item == item");
    SetItem(nullptr);
}

// CCraftingIngredientGrid

CCraftingIngredientGrid::~CCraftingIngredientGrid() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"IngredientGrid");
}

// Child codes run from 0 to INGREDIENT_CELLS - 1 and double as cell indices, which lets Cell find
// a frame by index and m_cells store plain codes. The grid passes itself as the notify interface
// because SetItem casts the pointer back to exactly that type.
void CCraftingIngredientGrid::Create(const FrameParam*) {
    for (uint32_t i = 0; i < INGREDIENT_CELLS; ++i) {
        const FrameId cell = CreateChild<CIngredientAvailable>(ThisFrame(), 0xB0, static_cast<int32_t>(i),
                                                               static_cast<IIngredientAvailableNotify*>(this),
                                                               static_cast<IIngredientAvailableNotify*>(this));
        FrameMouseEnable(cell, 31);
    }
}

CIngredientAvailable* CCraftingIngredientGrid::Cell(uint32_t index) const {
    return CIngredientAvailable::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(index)));
}

// Updates highlights and dimming only; it neither adds items nor judges again whether those shown
// are still useful.
void CCraftingIngredientGrid::RefreshCells() {
    for (uint32_t i = 0; i < INGREDIENT_CELLS; ++i)
        if (CIngredientAvailable* cell = Cell(i))
            cell->UpdateAvailability();
}

// One qualifying recipe is enough: not yet known, open to discovery, made at this station's
// discipline and belonging to a discipline the character has active. Without a dialog or crafting
// manager nothing is useful. Rating is not considered here, and neither are the items already
// placed.
bool CCraftingIngredientGrid::IsUseful(const Content::CItemDef* def) const {
    const ICraftingDialogFrame* dialog = CraftingDialogOpen();
    const auto* recipes = dialog ? dialog->GetRecipesUsingItem(ItemDefKey(def)) : nullptr;
    for (uint32_t r = 0; recipes && m_craftingMgr && r < recipes->Count(); ++r) {
        const Content::CCraftingRecipeDef* recipe = (*recipes)[r];
        if (m_craftingMgr->IsRecipeKnown(recipe->GetDataId()) || (recipe->GetFlags() & RECIPE_FLAG_NO_DISCOVERY) ||
            !ConstCharRecipeHasDiscipline(recipe, m_stationDiscipline))
            continue;
        if (m_craftingMgr->HasActiveDiscipline(recipe))
            return true;
    }
    return false;
}

// The manager comes from the given player but the inventory from the controlled character. Both
// the manager and the discipline must be stored before the scan below, since IsUseful reads them.
void CCraftingIngredientGrid::SetPlayer(CharClient::CPlayer* player, uint32_t discipline) {
    ASSERTMSG(player, "player");
    ASSERTMSG(discipline < CharClient::CRAFTING_DISCIPLINES, "stationType < Content::CRAFTING_DISCIPLINES");
    if (!player || discipline >= CharClient::CRAFTING_DISCIPLINES)
        return;
    m_craftingMgr = player->GetCraftingMgr();
    ASSERTMSG(m_craftingMgr, "m_craftingMgr");
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    ASSERTMSG(character, "character");
    CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr;
    ASSERTMSG(inventory, "m_inventory");
    m_stationDiscipline = discipline;
    // Registration follows the inventory pointer, so calling this again with the same inventory
    // does not register twice.
    if (inventory != m_inventory) {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, u"IngredientGrid");
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->RegisterNotify(this, u"IngredientGrid");
    }
    if (!m_inventory)
        return;
    uint32_t next = 0;
    for (uint32_t slot = 0; slot < m_inventory->GetInventoryCapacity(); ++slot) {
        ItemClient::IItem* item = Inventory::InventoryItemAt(m_inventory, ConstItem::LOCATION_INVENTORY, slot);
        // SetItem updates m_cells through IngredientItemChanged, so the lookup already covers
        // cells filled earlier in this loop.
        if (!item || !IsUseful(item->GetDef()) || m_cells.count(item))
            continue;
        if (next >= INGREDIENT_CELLS) {
            if (!m_fullLogged)
                LogPrintf(LOG_ERROR, "Crafting: more useful items than %u cells; the rest are left out", INGREDIENT_CELLS);
            m_fullLogged = true;
            break;
        }
        if (CIngredientAvailable* cell = Cell(next++))
            cell->SetItem(item);
    }
}

// Used for items that arrive after the initial scan. Anything outside the bags, not useful or
// already shown is ignored; otherwise the first empty cell takes it. When none is empty the item
// is left out, with one log line shared with SetPlayer.
void CCraftingIngredientGrid::AddItem(ItemClient::IItem* item) {
    ASSERTMSG(item, "item");
    if (!item || item->GetLocationType() != ConstItem::LOCATION_INVENTORY || !IsUseful(item->GetDef()) ||
        m_cells.count(item))
        return;
    for (uint32_t i = 0; i < INGREDIENT_CELLS; ++i) {
        CIngredientAvailable* cell = Cell(i);
        if (cell && !cell->GetItem()) {
            cell->SetItem(item);
            return;
        }
    }
    if (!m_fullLogged)
        LogPrintf(LOG_ERROR, "Crafting: more useful items than %u cells; the rest are left out", INGREDIENT_CELLS);
    m_fullLogged = true;
}

// Keeps the map one-to-one. Suppose cell 2 holds A, cell 5 holds B, and B is dropped on cell 2:
// A's entry is erased, B is found at 5 and erased, and cell 5 receives A, which re-enters here and
// records A at 5. Finally B is recorded at 2. If cell 2 was empty, cell 5 is emptied instead.
void CCraftingIngredientGrid::IngredientItemChanged(FrameId cellFrame, ItemClient::IItem* previous) {
    const int32_t code = FrameGetChildCode(cellFrame);
    if (previous) {
        const auto found = m_cells.find(previous);
        // The code is compared because the entry may already belong to another cell that took the
        // item over.
        if (found != m_cells.end() && found->second == code)
            m_cells.erase(found);
    }
    CIngredientAvailable* cell = CIngredientAvailable::FromFrameId(cellFrame);
    ItemClient::IItem* item = cell ? cell->GetItem() : nullptr;
    if (!item)
        return;
    const auto found = m_cells.find(item);
    if (found != m_cells.end() && found->second != code) {
        const int32_t other = found->second;
        // Erased before the nested SetItem, so the re-entrant call finds no entry for the item and
        // does not try to move it back.
        m_cells.erase(found);
        if (CIngredientAvailable* swapped = Cell(static_cast<uint32_t>(other)))
            swapped->SetItem(previous);
    }
    m_cells[item] = code;
}

void CCraftingIngredientGrid::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item,
                                          uint32_t locationType, uint32_t, uint32_t) {
    ASSERTMSG(character->GetInventory() == m_inventory, "character->GetInventory() == m_inventory");
    if (locationType == ConstItem::LOCATION_INVENTORY)
        AddItem(item);
}

// Handles only items entering the bags from elsewhere. Moves inside the bags and moves out of them
// are handled by the cell through OnItemLocationChanged.
void CCraftingIngredientGrid::OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t,
                                          uint32_t destLocationType, uint32_t destSlot) {
    ASSERTMSG(character->GetInventory() == m_inventory, "character->GetInventory() == m_inventory");
    if (destLocationType == ConstItem::LOCATION_INVENTORY && sourceLocationType != ConstItem::LOCATION_INVENTORY &&
        m_inventory)
        if (ItemClient::IItem* item = m_inventory->GetItemAt(destLocationType, destSlot))
            AddItem(item);
}

// Clearing the pointer keeps the destructor and later calls from touching an inventory that is
// gone.
void CCraftingIngredientGrid::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"IngredientGrid");
    m_inventory = nullptr;
}

// Takes the first cell as the measure for all, so the grid relies on cells of equal size.
Vec2 CCraftingIngredientGrid::CellSize() const {
    return FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
}

void CCraftingIngredientGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const Vec2 cell = CellSize();
    const uint32_t columns = Columns(rec->content.x1 - rec->content.x0, cell.x);
    // Too narrow for a single column; going on would divide by zero below.
    if (!columns)
        return;
    for (uint32_t i = 0; i < INGREDIENT_CELLS; ++i) {
        const uint32_t row = i / columns, column = i % columns;
        const float x = GRID_MARGIN + static_cast<float>(column) * (cell.x + GRID_SPACING);
        // Row 0 sits against y1 and later rows step towards y0. With y1 at 300 and cells 64 high,
        // row 0 is placed at 300 - 4 - 64 = 232 and row 1 at 162.
        const float y = (rec->content.y1 - GRID_MARGIN) - static_cast<float>(row) * (cell.y + GRID_SPACING) - cell.y;
        FrameSetPlacement(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)), {x, y}, cell);
    }
}

int32_t CCraftingIngredientGrid::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 cell = CellSize();
    // At least 4 columns are requested even when less width is available, which also keeps the row
    // division from dividing by zero.
    const uint32_t columns = std::clamp(Columns(query->availableWidth, cell.x), GRID_MIN_COLUMNS, INGREDIENT_CELLS);
    // Rounds up so that a partly filled last row is counted: 10 cells in 4 columns would give 13 /
    // 4 = 3 rows.
    const uint32_t rows = (columns + INGREDIENT_CELLS - 1) / columns;
    *query->nativeSize = {2.0f * GRID_MARGIN + GRID_SPACING * static_cast<float>(columns - 1) +
                              cell.x * static_cast<float>(columns),
                          2.0f * GRID_MARGIN + GRID_SPACING * static_cast<float>(rows - 1) +
                              cell.y * static_cast<float>(rows)};
    return 0;
}

// CCraftingIngredients

void CCraftingIngredients::Create(const FrameParam*) {
    const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x200, 0, 0x15030, CtlViewSkinProc, nullptr);
    CtlDialogSetMargins(dialog, 0, 2, 0, 0);  // 2 below
    if (const FrameId view = CtlDialogGetPageFrame(dialog))
        CtlViewSetPage(view, 0, &CCraftingIngredientGrid::Proc, nullptr);
}

// Looks the grid up through dialog and view on each call instead of caching it. Any missing link
// gives null, and the forwarding methods then do nothing.
CCraftingIngredientGrid* CCraftingIngredients::Grid() const {
    const FrameId dialog = FrameGetChild(ThisFrame(), 0);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return view ? CCraftingIngredientGrid::FromFrameId(CtlViewGetPageFrameId(view)) : nullptr;
}

void CCraftingIngredients::RefreshCells() {
    if (CCraftingIngredientGrid* grid = Grid())
        grid->RefreshCells();
}

void CCraftingIngredients::SetPlayer(CharClient::CPlayer* player, uint32_t discipline) {
    if (CCraftingIngredientGrid* grid = Grid())
        grid->SetPlayer(player, discipline);
}

void CCraftingIngredients::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
}

int32_t CCraftingIngredients::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

}  // namespace Ui::Crafting
