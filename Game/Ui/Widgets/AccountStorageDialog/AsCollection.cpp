/*
 * Shows the account's collections: a sidebar picks the current collection, a grid shows one cell
 * for each of its entries, and a header gives its name and progress. The collection manager of the
 * controlled player is the shared state; frames look it up when needed and register with it for
 * changes. Clicking a sidebar item sets the manager's current collection. Items dropped on the
 * grid are deposited through the manager, while cells withdraw to the bags by menu or double
 * click, or start a drag. Cells depend on their child code being the collectible's slot index, and
 * sidebar items on theirs being the collection id.
 */
#include "Game/Ui/Widgets/AccountStorageDialog/AsCollection.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::Collection {

namespace {

constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t ICON_FULL = 0xFFFFFFFF;
constexpr uint32_t ART_CELL = 157254;
// Inner part of the cell art, 54 by 54 out of 64 by 64, leaving out a border of 5 units on each
// side.
constexpr RectF CELL_INNER = {5.0f, 5.0f, 59.0f, 59.0f};
constexpr float CELL_ART = 64.0f;
constexpr uint32_t CELL_MOUSE = 21;
constexpr float PAGE_SPLIT = 265.0f;
constexpr float SIDEBAR_WIDTH = 250.0f;
constexpr float HEADER_ICON = 48.0f;
constexpr float HEADER_GAP = 10.0f;

// Null when there is no content context or no definition comes back for the id, so callers have to
// test the result.
const Content::CCollectionDef* CollectionDef(uint32_t collectionId) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CCollectionDef>(content->GetCollectionDef(collectionId)) : nullptr;
}

constexpr uint32_t ART_HIGHLIGHT = 157296;
constexpr uint32_t ART_HOVER_STACK = 157299;
constexpr uint32_t ART_HOVER = 157298;
constexpr uint32_t OVERLAY_SHADER = 35;
// Squared distance, which saves a square root. A move of 3 by 1 gives 9 + 1 = 10 and starts a
// drag, while 2 by 2 gives 8 and does not.
constexpr float DRAG_DISTANCE_SQ = 10.0f;
constexpr float DRAG_SIZE = 50.0f;
// Codes for the cell's temporary children. They must stay apart from the codes of its icon, count
// and overlay, because children are found by code alone.
constexpr int32_t CHILD_MENU = 3;
constexpr int32_t CHILD_TOOLTIP = 4;
constexpr int32_t MENU_WITHDRAW = 0;
constexpr uint32_t TEXT_WITHDRAW = 120423;
constexpr uint32_t TOOLTIP_FLAGS_EMPTY = 10;

// An item that cannot be stacked counts as one. The item itself must not be null.
uint32_t Quantity(const ItemClient::IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? stack->GetQuantity() : 1;
}

// A bag item as the collections see it.
class CCollectionItem final : public CharClient::ICollectionItem {
public:
    // Keeps only a borrowed pointer, and the methods use it unchecked; the deposit functions test
    // the item before they build this adapter.
    explicit CCollectionItem(const ItemClient::IItem* item) : m_item(item) {}
    const Content::IContentDef* GetItemDef() const override {
        // The manager compares generic content definitions, so the item's embedded header is
        // handed out instead of the item definition itself.
        const Content::CItemDef* def = m_item->GetDef();
        return def ? &def->m_header : nullptr;
    }
    uint32_t GetItemId() const override { return m_item->GetId(); }
    const CharClient::ICollectionItem* GetMinipetInSlot(uint32_t) const override { return nullptr; }

private:
    const ItemClient::IItem* m_item;
};

// A mini deck as the collections see it: each minipet slot answers the
// minipet's item.
class CDeckCollectionItem final : public CharClient::ICollectionItem {
public:
    explicit CDeckCollectionItem(ItemClient::IItem* deck) : m_deck(deck) {}
    const Content::IContentDef* GetItemDef() const override {
        const Content::CItemDef* def = m_deck->GetDef();
        return def ? &def->m_header : nullptr;
    }
    uint32_t GetItemId() const override { return m_deck->GetId(); }
    const CharClient::ICollectionItem* GetMinipetInSlot(uint32_t slotIndex) const override {
        // Null for an item that is not a mini deck, for an empty slot and for a minipet without an
        // item.
        const ItemClient::IItemMiniDeck* deck = m_deck->GetItemMiniDeck();
        const Content::CMinipetDef* minipet = deck ? deck->GetMinipet(slotIndex) : nullptr;
        if (!minipet || !minipet->GetItem())
            return nullptr;
        // The adapter has one slot object and refills it on each successful call. Asking for slot
        // 0 and then slot 1 leaves both returned pointers showing the minipet of slot 1, so a
        // result must be used before the next request.
        m_inSlot.item = minipet->GetItem();
        return &m_inSlot;
    }

private:
    struct CInSlot final : public CharClient::ICollectionItem {
        const Content::IContentDef* GetItemDef() const override { return item; }
        uint32_t GetItemId() const override { return 0; }
        const CharClient::ICollectionItem* GetMinipetInSlot(uint32_t) const override { return nullptr; }
        const Content::IContentDef* item = nullptr;
    };
    ItemClient::IItem* m_deck;
    // Mutable because the const lookup fills it in. Pointers to it are valid only as long as the
    // deck adapter lives.
    mutable CInSlot m_inSlot;
};

// Shared by the cell and the frame shown while dragging. An item without an icon file leaves the
// image untouched.
void SetIcon(FrameId image, const Content::CItemDef* def) {
    SimpleImage::CSimpleImageFrame* object = SimpleImage::CSimpleImageFrame::FromFrameId(image);
    if (object && def && def->m_FileIcon.str && def->m_FileIcon.str[0])
        object->SetImage(def->m_FileIcon.str, {CELL_ART, CELL_ART}, CELL_INNER);
}

}  // namespace

// Looks the manager up afresh on each call and returns null when there is no context or no
// controlled player. Callers test for null and do not keep the pointer between messages.
CharClient::CCollectionMgr* CollectionMgr() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetCollectionMgr() : nullptr;
}

// Turns an item definition into the slot index used as the cell's child code. Both a missing entry
// and an entry with a negative index come back as -1, so callers need only test for a value below
// zero.
int32_t CollectionEntryForItem(const Content::CCollectionDef* collection, const Content::IContentDef* item) {
    const Content::CCollectible* entry = ContentCollectibleOf(collection, item);
    return entry && entry->GetSlotIndex() >= 0 ? entry->GetSlotIndex() : -1;
}

int32_t CollectionEntryFor(const Content::CCollectionDef* collection, const Content::CItemDef* itemDef) {
    return itemDef ? CollectionEntryForItem(collection, &itemDef->m_header) : -1;
}

bool CollectionCanDepositItem(const CharClient::CCollectionMgr* mgr, const Content::CCollectionDef* collection,
                              uint32_t collectibleId, const ItemClient::IItem* item) {
    if (!mgr || !collection || !item)
        return false;
    // The adapter lives on the stack and is gone after the call. The quantity passed is that of
    // the whole stack, the same as in CollectionDepositItem, so the question and the deposit
    // concern the same amount.
    const CCollectionItem held(item);
    return mgr->CanDeposit(&collection->m_header, collectibleId, &held, Quantity(item));
}

bool CollectionDepositItem(CharClient::CCollectionMgr* mgr, const Content::CCollectionDef* collection,
                           uint32_t collectibleId, const ItemClient::IItem* item) {
    // Makes the same null checks as the query but does not repeat the query itself; the manager's
    // answer is returned as it is.
    if (!mgr || !collection || !item)
        return false;
    const CCollectionItem held(item);
    return mgr->Deposit(&collection->m_header, collectibleId, &held, Quantity(item));
}

// Gives the number of columns for a width; layout and NativeSize both use it, so the measured
// height fits the placed rows. The result is never below COLLECTION_GRID_MIN_COLUMNS, even for an
// empty collection.
uint32_t CollectionGridColumns(float width, float cellWidth, uint32_t entries) {
    // The last column has no gap after it, so one gap is added to the width to let each column
    // count as a cell plus a gap. The margins on both sides come off first.
    const float raw = (width + COLLECTION_GRID_GAP - 2 * COLLECTION_GRID_MARGIN) / (cellWidth + COLLECTION_GRID_GAP);
    // Rounds to the nearest whole number, so 4.4 gives 4 columns and 4.6 gives 5. A zero or
    // negative value is caught first, since it could not be converted to an unsigned count
    // sensibly.
    uint32_t columns = raw > 0.0f ? static_cast<uint32_t>(std::lround(raw)) : 0;
    // There are no more columns than entries, unless the minimum on the next line asks for more.
    columns = std::min(columns, entries);
    return std::max(columns, COLLECTION_GRID_MIN_COLUMNS);
}

//============================================================================
// Entry cell
//============================================================================

CCollectionSlotFrame::CCollectionSlotFrame() {
    // Registration lets the cell follow quantity changes for as long as it exists. Without a
    // controlled player there is nothing to register with.
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->RegisterNotify(this);
}

CCollectionSlotFrame::~CCollectionSlotFrame() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->UnregisterNotify(this);
}

void CCollectionSlotFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    // The cell takes the manager's current collection and not one passed by its parent, so the
    // manager must already have switched when the grid creates its cells.
    m_collectionId = mgr ? mgr->GetCurrentCollection() : 0;
    m_collectionDef = CollectionDef(m_collectionId);
    // The grid creates each cell with the collectible's slot index as child code; that number is
    // the cell's only link to its entry.
    const uint32_t code = static_cast<uint32_t>(FrameGetChildCode(self));
    const Content::CCollectible* entry = ContentCollectibleAt(m_collectionDef, code);
    // Stays null when the entry is missing or its definition is not an item. The cell then has no
    // icon and no tooltip.
    m_itemDef = entry ? Content::ContentDefCast<Content::CItemDef>(entry->GetItem()) : nullptr;
    const FrameId icon = FrameCreate(self, 0x30, COLLECTION_SLOT_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    SetIcon(icon, m_itemDef);
    // Drawing order is icon, count, overlay, so the highlight lies over both the picture and the
    // number.
    FrameSetZOrder(icon, 0);
    // The quantity reads as an item's count: its colour, format and style.
    const FrameId count = FrameCreate(self, 0x30, COLLECTION_SLOT_CHILD_COUNT, CtlTextProc, nullptr);
    ItemImageInitCountText(count);
    FrameSetZOrder(count, 1);
    const FrameId overlay =
        FrameCreate(self, 0x20, COLLECTION_SLOT_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(overlay, 2);
    FrameMouseEnable(self, CELL_MOUSE);
    // Read once here; afterwards OnQuantityChanged keeps it up to date. It has to be set before
    // Refresh, which derives the icon's opacity and the count from it.
    m_quantity = mgr ? mgr->GetQuantity(m_collectionId, code) : 0;
    Refresh();
}

// Redraws the cell from m_quantity, m_highlight and the pointer position. It keeps no state of its
// own, so it is simply called after one of these changes.
void CCollectionSlotFrame::Refresh() {
    const FrameId self = ThisFrame();
    if (SimpleImage::CSimpleImageFrame* icon =
            SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, COLLECTION_SLOT_CHILD_ICON)))
        icon->SetColor(m_quantity ? ICON_FULL : (COLLECTION_EMPTY_ALPHA << 24) | 0x00FFFFFF);
    const FrameId count = FrameGetChild(self, COLLECTION_SLOT_CHILD_COUNT);
    // A single item shows no number; the count appears from 2 upward.
    FrameShow(count, m_quantity > 1);
    if (m_quantity > 1)
        CtlTextSetText(count, TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_quantity)}));
    if (SimpleImage::CSimpleImageFrame* overlay =
            SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, COLLECTION_SLOT_CHILD_OVERLAY))) {
        // A drop highlight wins over the hover art. Hovering over a quantity of 5 picks the stack
        // art and over 1 or 0 the plain one; with neither state the art is 0 and the overlay is
        // cleared.
        const uint32_t art = m_highlight             ? ART_HIGHLIGHT
                             : FrameIsMouseOver(self) ? (m_quantity > 1 ? ART_HOVER_STACK : ART_HOVER)
                                                      : 0;
        wchar path[FILE_ID_PATH_CHARS];
        overlay->SetShader(OVERLAY_SHADER);
        if (art && FileMakeIdPath(art, path))
            overlay->SetImage(path, {CELL_ART, CELL_ART}, CELL_INNER);
        else
            overlay->SetFileName(nullptr);
    }
    // The count is placed by its own size, so a change from 9 to 10 needs a new layout to keep it
    // in the corner.
    FrameInvalidateLayout(self);
}

void CCollectionSlotFrame::StartDrag() {
    const Content::CCollectible* entry = ContentCollectibleAt(m_collectionDef, static_cast<uint32_t>(FrameGetChildCode(ThisFrame())));
    // An empty entry shows an icon too, but there is nothing in it to drag.
    if (!entry || !m_quantity)
        return;
    // The last argument is half the frame's size, 25 by 25, which is its middle.
    const FrameId frame = FrameDragFrameCreate(0, &SimpleImage::CSimpleImageFrame::Proc, nullptr,
                                               {DRAG_SIZE, DRAG_SIZE}, {DRAG_SIZE / 2.0f, DRAG_SIZE / 2.0f});
    SetIcon(frame, m_itemDef);
    // Names the collection and the entry by slot index. The amount is 1, however many are stored.
    const Inventory::MouseOpCollectionItem op = {m_collectionDef, static_cast<uintptr_t>(FrameGetChildCode(ThisFrame())), 1};
    FrameDragStart(ThisFrame(), 0, 0, Inventory::MOUSE_OP_CODE_COLLECTION_ITEM, &op, sizeof(op));
}

// Set by the grid while an item that fits this entry is being dragged.
void CCollectionSlotFrame::SetHighlight(bool flag) {
    m_highlight = flag;
    Refresh();
}

void CCollectionSlotFrame::OnQuantityChanged(const Content::IContentDef* collection,
                                             const Content::IContentDef* collectible, uint32_t previousQuantity,
                                             uint32_t newQuantity) {
    (void)previousQuantity;
    // The manager reports changes for whole collections, so each cell picks out its own: the
    // collection must be the same definition object and the collectible the item of this entry.
    const Content::CCollectible* entry = ContentCollectibleAt(m_collectionDef, static_cast<uint32_t>(FrameGetChildCode(ThisFrame())));
    if (!m_collectionDef || collection != &m_collectionDef->m_header || !entry || entry->GetItem() != collectible)
        return;
    m_quantity = newQuantity;
    Refresh();
}

namespace {

// A free slot of the controlled character's bags.
bool FreeBagSlot(uint32_t* slot) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::ICharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr;
    return inventory && inventory->FindFreeInventorySlot(slot);
}

}  // namespace

bool CCollectionSlotFrame::CanWithdraw() const {
    const CharClient::CCollectionMgr* mgr = CollectionMgr();
    uint32_t slot = 0;
    // The order matters: FreeBagSlot has to fill in the slot before the manager is asked about it,
    // and the null tests come before the pointers are used.
    return mgr && m_collectionDef && m_quantity && FreeBagSlot(&slot) &&
           mgr->CanWithdraw(&m_collectionDef->m_header, static_cast<uint32_t>(FrameGetChildCode(ThisFrame())),
                            WithdrawQuantity(), ConstItem::LOCATION_INVENTORY, slot);
}

// A stackable item comes out as one stack at most, so a quantity above COLLECTION_STACK_MAX needs
// several withdrawals. Other items come out one at a time.
uint32_t CCollectionSlotFrame::WithdrawQuantity() const {
    if (m_itemDef && ConstItem::ItemIsStackable(m_itemDef))
        return std::min(m_quantity, COLLECTION_STACK_MAX);
    return 1;
}

// Looks for a free slot again instead of relying on CanWithdraw, because a double click comes here
// directly and the bags may have changed while the menu was open. Returns false when nothing was
// requested.
bool CCollectionSlotFrame::Withdraw() {
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    uint32_t slot = 0;
    if (!mgr || !m_collectionDef || !m_quantity || !FreeBagSlot(&slot))
        return false;
    return mgr->Withdraw(&m_collectionDef->m_header, static_cast<uint32_t>(FrameGetChildCode(ThisFrame())),
                         WithdrawQuantity(), ConstItem::LOCATION_INVENTORY, slot);
}

void CCollectionSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(self, ART_CELL, CELL_ART, CELL_INNER, rec->content, 0);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // The menu reports back as a child of the cell, so the child code, the kind of notice
            // and the chosen entry must all match before anything is withdrawn.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == CHILD_MENU && rec->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN &&
                rec->value == MENU_WITHDRAW)
                Withdraw();
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Button 1 opens the menu only if a withdrawal would be accepted now. An older menu is
            // destroyed first because the new one takes the same child code.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 1 && CanWithdraw()) {
                if (const FrameId old = FrameGetChild(self, CHILD_MENU))
                    FrameDestroy(old);
                const FrameId menu = ContextMenuCreate(self, CHILD_MENU);
                ContextMenuAddEntry(menu, MENU_WITHDRAW, TextEncodeId(TEXT_WITHDRAW), 0);
                ContextMenuPlaceAt(menu, {msg->x, msg->y});
            }
            // Button 0 closes an open menu. A double click withdraws at once, while a single press
            // only records where it happened, so that a later move can become a drag.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                if (const FrameId menu = FrameGetChild(self, CHILD_MENU))
                    FrameDestroy(menu);
                if (msg->doubleClick) {
                    Withdraw();
                } else {
                    m_state |= 1;
                    m_press = {msg->x, msg->y};
                }
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            // Releasing the button before the pointer has moved far enough cancels the drag that
            // was being prepared.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                m_state &= ~1u;
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && (m_state & 1)) {
                const float dx = msg->x - m_press.x, dy = msg->y - m_press.y;
                if (dx * dx + dy * dy >= DRAG_DISTANCE_SQ) {
                    // Cleared before the drag starts, so that further move messages do not start
                    // it again.
                    m_state &= ~1u;
                    StartDrag();
                }
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The message comes for entering and leaving, with p1 nonzero on entering. Only then
            // is a tooltip made, replacing any earlier one under the same code.
            if (p1.U32() && m_itemDef) {
                if (const FrameId old = FrameGetChild(self, CHILD_TOOLTIP))
                    FrameDestroy(old);
                ItemToolTipCreateParams params;
                params.itemDef = m_itemDef;
                params.count = 1;
                // An entry with nothing stored passes its own flags, so the tooltip can differ
                // from that of a stored item.
                params.flags = m_quantity ? 0 : TOOLTIP_FLAGS_EMPTY;
                CtlDialogCreateDefault(self, CHILD_TOOLTIP, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
            }
            // Runs on entering and on leaving alike, since the overlay depends on whether the
            // pointer is over the cell.
            Refresh();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The icon is inset by 2 units on each side, hence 4 off its width and height,
                // while the overlay covers the whole cell.
                FrameSetPlacement(FrameGetChild(self, COLLECTION_SLOT_CHILD_ICON), {2.0f, 2.0f},
                                  {rec->width - 4.0f, rec->height - 4.0f});
                FrameSetPlacement(FrameGetChild(self, COLLECTION_SLOT_CHILD_OVERLAY), {0.0f, 0.0f},
                                  {rec->width, rec->height});
                const FrameId count = FrameGetChild(self, COLLECTION_SLOT_CHILD_COUNT);
                const Vec2 size = FrameGetNativeSize(count);
                // Placed by its measured size so that it ends 5 units from the cell's far edge and
                // from the end of its height. In a cell 64 wide, a count 12 wide starts at 64 - 12
                // - 5 = 47.
                FrameSetPlacement(count, {rec->width - size.x - 5.0f, rec->height - size.y - 5.0f}, size);
            }
            break;
        default:
            break;
    }
}

int32_t CCollectionSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {COLLECTION_CELL_SIZE, COLLECTION_CELL_SIZE};
    return 0;
}

//============================================================================
// Entry grid
//============================================================================

CCollectionFrame::CCollectionFrame() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->RegisterNotify(this);
}

CCollectionFrame::~CCollectionFrame() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->UnregisterNotify(this);
}

int32_t CCollectionFrame::DragEntry(uint32_t type, const void* data, bool* accepts) const {
    *accepts = false;
    // Finds which entry a dragged object belongs to, returning its slot index or -1. Whether the
    // manager would take it is reported apart through accepts, so an entry can be found and still
    // be refused. Accepts is written on every path.
    if (!data || !m_collectionDef)
        return -1;
    if (type == Inventory::MOUSE_OP_CODE_MINI) {
        const auto* op = static_cast<const Inventory::MouseOpMini*>(data);
        const auto* minipet = Content::ContentDefCast<Content::CMinipetDef>(
            static_cast<const Content::IContentDef*>(op->miniContentDef));
        const int32_t entry = minipet ? CollectionEntryForItem(m_collectionDef, minipet->GetItem()) : -1;
        const CharClient::CCollectionMgr* mgr = CollectionMgr();
        // A minipet can only be deposited out of a deck; without a source deck the entry is still
        // returned but not accepted.
        if (entry >= 0 && mgr && op->sourceMiniDeck) {
            const CDeckCollectionItem deck(op->sourceMiniDeck);
            *accepts = mgr->CanDepositFromMiniDeck(&m_collectionDef->m_header, static_cast<uint32_t>(entry), &deck,
                                                   static_cast<uint32_t>(op->slot));
        }
        return entry;
    }
    const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(data);
    // The type is tested before op->item is read, since data of another type does not hold a
    // MouseOpMoveItem. Casting the pointer above reads nothing yet.
    if (type != Inventory::MOUSE_OP_CODE_MOVE_ITEM || !op->item)
        return -1;
    const int32_t entry = CollectionEntryFor(m_collectionDef, op->item->GetDef());
    if (entry >= 0)
        *accepts = CollectionCanDepositItem(CollectionMgr(), m_collectionDef, static_cast<uint32_t>(entry), op->item);
    return entry;
}

void CCollectionFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Drag state messages let the grid light up the matching cell while a drag is going on.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_DRAG_STATE);
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    Show(mgr ? mgr->GetCurrentCollection() : 0);
}

uint32_t CCollectionFrame::EntryCount() const {
    return m_collectionDef ? m_collectionDef->GetCollectibleCount() : 0;
}

// Looks the cell up by slot index, which is its child code, and not by its position in the
// collection. Null when no such cell was created.
CCollectionSlotFrame* CCollectionFrame::GetSlot(uint32_t collectibleId) const {
    const FrameId cell = FrameGetChild(ThisFrame(), static_cast<int32_t>(collectibleId));
    return cell ? CCollectionSlotFrame::FromFrameId(cell) : nullptr;
}

// Replaces the grid's contents. The cells read the manager's current collection when they are
// created, so collectionId should be that collection; otherwise cells and grid would use different
// definitions.
void CCollectionFrame::Show(uint32_t collectionId) {
    const FrameId self = ThisFrame();
    FrameDestroyChildren(self);
    m_collectionDef = CollectionDef(collectionId);
    // Without a collection the grid takes no mouse input.
    FrameMouseEnable(self, m_collectionDef ? 8 : 0);
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        const Content::CCollectible* entry = m_collectionDef->GetCollectible(i);
        // A negative index cannot serve as child code, so the entry is logged and gets no cell;
        // the others are still created.
        if (!entry || entry->GetSlotIndex() < 0) {
            LogPrintf(LOG_ERROR, "Collections: entry %u of collection %u has no collectible id", i, collectionId);
            continue;
        }
        FrameCreate(self, 0x30, entry->GetSlotIndex(), &CCollectionSlotFrame::Proc, nullptr);
    }
    // Another collection can have another number of rows, so the parent has to measure the grid
    // again.
    FrameInvalidateNativeSize(self);
}

void CCollectionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    bool accepts = false;
    if (msgId == FRAME_MSG_DRAG_STATE) {
        if (const FrameDragStateMsg* msg = p1.As<const FrameDragStateMsg>()) {
            const int32_t entry = DragEntry(msg->type, msg->data, &accepts);
            // When the drag ends, running is false and the same cell is found again, which turns
            // its highlight off.
            if (CCollectionSlotFrame* slot = entry >= 0 ? GetSlot(static_cast<uint32_t>(entry)) : nullptr)
                slot->SetHighlight(msg->running && accepts);
        }
        return;
    }
    if (msgId == FRAME_MSG_DRAG_QUERY) {
        // The effect is written only for an accepted object; otherwise acceptOut keeps the value
        // it came with. The drop handler looks for this same effect.
        if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut)
            if (DragEntry(msg->type, msg->data, &accepts) >= 0 && accepts)
                *msg->acceptOut = Inventory::MOUSE_OP_EFFECT_MOVE;
        return;
    }
    if (msgId == FRAME_MSG_DROP) {
        const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
        if (!msg || msg->accept != Inventory::MOUSE_OP_EFFECT_MOVE)
            return;
        // Asks again at the moment of the drop, since quantities or the item may have changed
        // after the query.
        const int32_t entry = DragEntry(msg->type, msg->data, &accepts);
        if (entry < 0 || !accepts)
            return;
        if (msg->type == Inventory::MOUSE_OP_CODE_MINI) {
            const auto* op = static_cast<const Inventory::MouseOpMini*>(msg->data);
            // The source deck cannot be null here: DragEntry sets accepts for a minipet only after
            // testing it.
            const CDeckCollectionItem deck(op->sourceMiniDeck);
            if (CharClient::CCollectionMgr* mgr = CollectionMgr())
                mgr->DepositFromMiniDeck(&m_collectionDef->m_header, static_cast<uint32_t>(entry), &deck,
                                         static_cast<uint32_t>(op->slot));
            return;
        }
        const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(msg->data);
        CollectionDepositItem(CollectionMgr(), m_collectionDef, static_cast<uint32_t>(entry), op->item);
        return;
    }
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec || !m_collectionDef)
        return;
    const FrameId self = ThisFrame();
    const uint32_t n = EntryCount();
    const uint32_t columns = CollectionGridColumns(rec->width, COLLECTION_CELL_SIZE, n);
    // Counts the cells actually placed, not the entries passed, so an entry without a cell leaves
    // no hole in the grid.
    uint32_t placed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Content::CCollectible* entry = m_collectionDef->GetCollectible(i);
        const FrameId cell = entry ? FrameGetChild(self, entry->GetSlotIndex()) : 0;
        if (!cell)
            continue;
        const Vec2 size = FrameGetNativeSize(cell);
        // With 5 columns the cell placed eighth has placed = 7, which is row 1 and column 2, both
        // counted from zero.
        const uint32_t row = placed / columns, column = placed % columns;
        const float x = COLLECTION_GRID_MARGIN + static_cast<float>(column) * (size.x + COLLECTION_GRID_GAP);
        // Vertical positions count up from the bottom, so rows are taken off the height to put row
        // 0 at the top. Placement wants the lower edge, hence the cell's height is subtracted as
        // well.
        const float top = rec->height - COLLECTION_GRID_MARGIN - static_cast<float>(row) * (size.y + COLLECTION_GRID_GAP);
        FrameSetPlacement(cell, {x, top - size.y}, size);
        ++placed;
    }
}

int32_t CCollectionFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const uint32_t n = EntryCount();
    const uint32_t columns = CollectionGridColumns(query->availableWidth, COLLECTION_CELL_SIZE, n);
    // Rounds up, so 11 entries in 5 columns give (11 + 4) / 5 = 3 rows.
    const uint32_t rows = (n + columns - 1) / columns;
    // There is one gap fewer than there are rows or columns. An empty collection has 0 rows, and
    // raising that to 1 before the subtraction keeps the unsigned value from wrapping.
    const float cw = COLLECTION_CELL_SIZE, ch = COLLECTION_CELL_SIZE;
    *query->nativeSize = {2 * COLLECTION_GRID_MARGIN + static_cast<float>(columns - 1) * COLLECTION_GRID_GAP +
                              static_cast<float>(columns) * cw,
                          2 * COLLECTION_GRID_MARGIN + static_cast<float>(std::max(rows, 1u) - 1) * COLLECTION_GRID_GAP +
                              static_cast<float>(rows) * ch};
    return 0;
}

//============================================================================
// Header
//============================================================================

CCollectionHeaderFrame::CCollectionHeaderFrame() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->RegisterNotify(this);
}

CCollectionHeaderFrame::~CCollectionHeaderFrame() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->UnregisterNotify(this);
}

void CCollectionHeaderFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0xB0, 0, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    // The codes 0, 1 and 2 for icon, name and count are used again by Refresh, layout and
    // NativeSize.
    CtlTextSetStyle(FrameCreate(self, 0xB0, 1, CtlTextProc, nullptr), 9);
    CtlTextSetStyle(FrameCreate(self, 0xB0, 2, CtlTextProc, nullptr), 3);
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    // Called by hand for the first display, because the notification only comes with a later
    // change.
    OnCurrentCollectionChanged(mgr ? mgr->GetCurrentCollection() : 0);
}

void CCollectionHeaderFrame::OnCurrentCollectionChanged(uint32_t collectionId) {
    m_collectionDef = CollectionDef(collectionId);
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    // The manager gives the size of its current collection only, so the number is taken just when
    // that is the collection being shown; otherwise the count starts at 0.
    m_stored = mgr && m_collectionDef && mgr->GetCurrentCollection() == collectionId ? mgr->GetCurrentCollectionSize() : 0;
    Refresh();
}

void CCollectionHeaderFrame::OnQuantityChanged(const Content::IContentDef* collection,
                                               const Content::IContentDef* collectible, uint32_t previousQuantity,
                                               uint32_t newQuantity) {
    (void)collectible;
    if (!m_collectionDef || collection != &m_collectionDef->m_header)
        return;
    // Counts entries with something stored, not single items: 0 to 3 adds one, 3 to 5 changes
    // nothing and 2 to 0 takes one off. The test of m_stored keeps the unsigned count from going
    // below zero.
    if (previousQuantity && !newQuantity && m_stored)
        --m_stored;
    else if (!previousQuantity && newQuantity)
        ++m_stored;
    Refresh();
}

void CCollectionHeaderFrame::Refresh() {
    // Without a definition the texts are left as they are; layout and NativeSize return early in
    // that case too.
    if (!m_collectionDef)
        return;
    const FrameId self = ThisFrame();
    uint32_t nameId = 0, formatId = 0;
    m_collectionDef->GetTextName(&nameId);
    m_collectionDef->GetTextProgressFormat(&formatId);
    if (SimpleImage::CSimpleImageFrame* icon = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, 0))) {
        const wchar* file = m_collectionDef->GetFileIcon().str;
        wchar path[FILE_ID_PATH_CHARS];
        // The collection's own icon comes first, and the numbered file stands in when it has none.
        if (file && file[0])
            icon->SetImage(file, {HEADER_ICON, HEADER_ICON});
        else if (FileMakeIdPath(111576, path))
            icon->SetImage(path, {HEADER_ICON, HEADER_ICON});
    }
    CtlTextSetText(FrameGetChild(self, 1), ContentTextToString(nameId));
    // A collection without a count text shows none.
    const wchar* format = ContentTextToString(formatId);
    // The format receives the stored entries first and the size of the collection second, for
    // example 12 and 40.
    CtlTextSetText(FrameGetChild(self, 2),
                   format && format[0]
                       ? TextEncodeCodedArgs(format, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_stored),
                                                      TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1,
                                                                      m_collectionDef->GetCollectibleCount())})
                       : u"");
}

void CCollectionHeaderFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec || !m_collectionDef)
        return;
    const FrameId self = ThisFrame();
    // Edges move only as far as the opposite one, so a header given less
    // room than it measures still places its children.
    RectF margins = rec->content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, HEADER_GAP);
    // The name and icon share a band as high as the icon at the top of the header. The lower edge
    // is held at margins.y0, so a header less than 48 high gives a shorter band and not an
    // inverted one.
    RectF band = {margins.x0, std::fmax(margins.y1 - HEADER_ICON, margins.y0), margins.x1, margins.y1};
    FramePlaceInMargins(FrameGetChild(self, 0), 0x86, &band, nullptr);
    FramePlaceInMargins(FrameGetChild(self, 1), 0x86, &band, nullptr);
    // Takes the icon's height off the top, so that the count is placed below the band, indented by
    // the gap.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, HEADER_ICON);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, HEADER_GAP);
    FramePlaceInMargins(FrameGetChild(self, 2), 0x194, &margins, nullptr);
}

int32_t CCollectionHeaderFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // Without a collection the caller's size is left untouched.
    if (!query || !query->nativeSize || !m_collectionDef)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const Vec2 icon = FrameMeasureNativeSize(FrameGetChild(self, 0), available);
    const Vec2 name = FrameMeasureNativeSize(FrameGetChild(self, 1), available);
    // The width is the wider of the two rows and the height their sum with the gap. An icon 48
    // wide, a name 120 wide and a count 90 by 14 give 48 + 120 + 10 = 178 wide and 48 + 14 + 10 =
    // 72 high.
    const Vec2 count = FrameMeasureNativeSize(FrameGetChild(self, 2), available);
    *query->nativeSize = {std::fmax(icon.x + name.x + HEADER_GAP, count.x), HEADER_ICON + count.y + HEADER_GAP};
    return 0;
}

//============================================================================
// Sidebar
//============================================================================

namespace {

constexpr uint32_t SIDEBAR_ITEM_STYLES = 0x30;
constexpr uint32_t SIDEBAR_ITEM_MOUSE = 23;
constexpr float SIDEBAR_ICON = 32.0f;
constexpr Vec2 SIDEBAR_ITEM_MIN = {200.0f, 30.0f};
constexpr uint32_t ART_NO_ICON = 111576;

}  // namespace

CCollectionSidebarItem::CCollectionSidebarItem() {
    // Registered so that the item can light up or go dark when another one is chosen.
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->RegisterNotify(this);
}

CCollectionSidebarItem::~CCollectionSidebarItem() {
    if (CharClient::CCollectionMgr* mgr = CollectionMgr())
        mgr->UnregisterNotify(this);
}

void CCollectionSidebarItem::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The sidebar adds each item under its collection's data id, so the child code tells the item
    // which collection it stands for.
    const uint32_t id = static_cast<uint32_t>(FrameGetChildCode(self));
    const Content::CCollectionDef* def = CollectionDef(id);
    FrameMouseEnable(self, 17);
    const FrameId highlight = FrameCreate(self, 8, 0, UiEntryHighlightProc, nullptr);
    // Placed behind the icon and the name so that it does not cover them.
    FrameSetZOrder(highlight, -1);
    const FrameId icon = FrameCreate(self, 0xB0, 1, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon)) {
        const wchar* file = def ? def->GetFileIcon().str : nullptr;
        wchar path[FILE_ID_PATH_CHARS];
        if (file && file[0])
            image->SetImage(file, {SIDEBAR_ICON, SIDEBAR_ICON});
        else if (FileMakeIdPath(ART_NO_ICON, path))
            image->SetImage(path, {SIDEBAR_ICON, SIDEBAR_ICON});
    }
    const FrameId name = FrameCreate(self, 0x30, 2, CtlTextProc, nullptr);
    CtlTextSetStyle(name, 4);
    uint32_t nameId = 0;
    // Without a definition the name id stays 0 and the icon falls back to the default picture.
    if (def)
        def->GetTextName(&nameId);
    CtlTextSetText(name, ContentTextToString(nameId));
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    // An item created while its collection is already current has missed the change notification,
    // so it sets its highlight itself.
    Highlight(mgr && mgr->GetCurrentCollection() == id);
}

// The highlight frame holds the state; this class keeps no copy, and IsHighlighted asks that
// frame.
void CCollectionSidebarItem::Highlight(bool on) {
    const uint32_t flag = on ? 1 : 0;
    FrameSendMsg(FrameGetChild(ThisFrame(), 0), ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

bool CCollectionSidebarItem::IsHighlighted() const {
    return UiEntryHighlightIsOn(FrameGetChild(ThisFrame(), 0));
}

void CCollectionSidebarItem::OnCurrentCollectionChanged(uint32_t collectionId) {
    const FrameId self = ThisFrame();
    // An item under the pointer is already lit by hovering and is left alone. When the pointer
    // leaves, the mouse-over case turns it off unless it is the current one.
    if (!FrameIsMouseOver(self))
        Highlight(collectionId == static_cast<uint32_t>(FrameGetChildCode(self)));
}

void CCollectionSidebarItem::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    const uint32_t id = static_cast<uint32_t>(FrameGetChildCode(self));
    CharClient::CCollectionMgr* mgr = CollectionMgr();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // Only the manager is told. The highlights and the header follow from the change
            // notification, so a click and a change from elsewhere take the same path.
            if (mgr)
                mgr->SetCurrentCollection(id);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The current collection keeps its highlight under the pointer.
            if (!mgr || mgr->GetCurrentCollection() != id)
                Highlight(p1.U32() != 0);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The highlight fills the whole row, while icon and name are placed one after the
                // other through a shared copy of the content rectangle.
                FrameSetRect(FrameGetChild(self, 0), rec->content);
                RectF margins = rec->content;
                FramePlaceInMargins(FrameGetChild(self, 1), 0x86, &margins, nullptr);
                FramePlaceInMargins(FrameGetChild(self, 2), 0x6, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CCollectionSidebarItem::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The name gets the width left beside the 32-unit icon. A name 100 by 14 gives 132 by 32,
    // which the minimum widens to 200 by 32.
    const Vec2 name = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 2),
                                             {query->availableWidth - SIDEBAR_ICON, query->availableHeight});
    *query->nativeSize = {std::max(SIDEBAR_ITEM_MIN.x, SIDEBAR_ICON + name.x),
                          std::max(SIDEBAR_ITEM_MIN.y, std::max(SIDEBAR_ICON, name.y))};
    return 0;
}

void CCollectionSidebar::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId list = FrameCreate(ThisFrame(), 0x30, 0, CtlStripedListProc, nullptr);
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    // The iterator starts at 0 and is advanced by the content context. The loop ends at the first
    // null, which is also what a missing context yields.
    while (const Content::IContentDef* found = content ? content->Iterate(Content::CCollectionDef::TYPE, &iterator) : nullptr) {
        const auto* def = Content::ContentDefCast<Content::CCollectionDef>(found);
        // Collections with flag bit 1 set are left out of the sidebar, so GetItem finds nothing
        // for them.
        if (!def || (def->GetFlags() & 1))
            continue;
        // The data id becomes the item's code in the list; both the item itself and GetItem depend
        // on it.
        const FrameId item = CtlFrameListAddItem(list, SIDEBAR_ITEM_STYLES, static_cast<int32_t>(def->GetDataId()),
                                                 &CCollectionSidebarItem::Proc, nullptr);
        FrameMouseEnable(item, SIDEBAR_ITEM_MOUSE);
    }
}

CCollectionSidebarItem* CCollectionSidebar::GetItem(uint32_t collectionId) const {
    const FrameId item = CtlFrameListGetItemFrameId(FrameGetChild(ThisFrame(), 0), static_cast<int32_t>(collectionId));
    return item ? CCollectionSidebarItem::FromFrameId(item) : nullptr;
}

void CCollectionSidebar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr)
        WidgetFitFirstChild(ThisFrame(), rec);
}

int32_t CCollectionSidebar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize =
            FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0), {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Page
//============================================================================

void CCollectionPageFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The grid sits two levels deep: the dialog holds a view, and the view holds the grid as its
    // page. GetEntries goes down the same way.
    const FrameId entries = CtlDialogCreate(self, 0x210, COLLECTION_PAGE_CHILD_ENTRIES, 0x15030, CtlViewSkinProc, nullptr);
    CtlDialogSetMargins(entries, 0.0f, 0.0f, -10.0f, 0.0f);
    CtlViewSetPage(CtlDialogGetPageFrame(entries), 0, &CCollectionFrame::Proc, nullptr);
    const FrameId sidebar = CtlDialogCreate(self, 0x210, COLLECTION_PAGE_CHILD_SIDEBAR, 0, &CCollectionSidebar::Proc, nullptr);
    CtlDialogSetMargins(sidebar, 0.0f, 0.0f, 0.0f, 0.0f);
    CreateChild<CCollectionHeaderFrame>(self, 0x90, COLLECTION_PAGE_CHILD_HEADER, nullptr,
                                        static_cast<ITFrameNotify*>(this));
}

CCollectionSidebar* CCollectionPageFrame::GetSidebar() const {
    return CCollectionSidebar::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(ThisFrame(), COLLECTION_PAGE_CHILD_SIDEBAR)));
}

CCollectionFrame* CCollectionPageFrame::GetEntries() const {
    const FrameId dialog = FrameGetChild(ThisFrame(), COLLECTION_PAGE_CHILD_ENTRIES);
    // The first call gets the view out of the dialog, the second the grid out of the view.
    return CCollectionFrame::FromFrameId(CtlViewGetPageFrameId(CtlDialogGetPageFrame(dialog)));
}

void CCollectionPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    const RectF& r = rec->content;
    // With content from 0 to 600 the right column runs from 265 to 600. In a window 200 wide both
    // its edges become 200, so it is empty and not inverted.
    RectF right = {std::fmin(r.x0 + PAGE_SPLIT, r.x1), r.y0, r.x1, r.y1};
    // The header is placed before the entries in the same rectangle, so that the grid's view gets
    // the room below it.
    FramePlaceInMargins(FrameGetChild(self, COLLECTION_PAGE_CHILD_HEADER), 0x114, &right, nullptr);
    FramePlaceInMargins(FrameGetChild(self, COLLECTION_PAGE_CHILD_ENTRIES), 0x60, &right, nullptr);
    RectF left = {r.x0, r.y0, r.x0 + SIDEBAR_WIDTH, r.y1};
    FramePlaceInMargins(FrameGetChild(self, COLLECTION_PAGE_CHILD_SIDEBAR), 0x30, &left, nullptr);
}

int32_t CCollectionPageFrame::NativeSize(FrameParam p1) {
    // Takes the room offered; the columns are worked out from it during layout.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::Collection
