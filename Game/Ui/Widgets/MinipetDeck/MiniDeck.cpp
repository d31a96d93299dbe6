/*
 * Shows a mini deck item as a dialog of slot rows and lets the player inspect, rearrange, fill and
 * activate it with the mouse. The dialog builds rows, a row builds slots, and the deck pointer
 * travels down in creation parameters; each of the three frames then registers with the deck
 * itself and must unregister before dropping the pointer. Slots keep no copy of their content but
 * ask the deck whenever they need it, so a change notice is enough to bring them up to date. In a
 * drag, the target slot first answers a query with an effect, and the drop handler acts on that
 * effect by asking the deck or the collection manager to do the move.
 */
#include "Game/Ui/Widgets/MinipetDeck/MiniDeck.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCollection.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::MiniDeckDialog {

namespace {

using Inventory::MOUSE_OP_CODE_COLLECTION_ITEM;
using Inventory::MOUSE_OP_CODE_MINI;
using Inventory::MOUSE_OP_CODE_MOVE_ITEM;
using Inventory::MOUSE_OP_EFFECT_MOVE;
using Inventory::MOUSE_OP_EFFECT_NONE;
using Inventory::MOUSE_OP_EFFECT_SWAP;
using SimpleImage::CSimpleImageFrame;

constexpr float MARGIN = 5.0f;
constexpr float SLOT_GAP = 5.0f;
constexpr float SLOT_SIZE = 54.0f;
// Squared distance, compared without a square root. A move of (3, 1) gives 10 and is not yet a
// drag, while (3, 2) gives 13 and is.
constexpr float DRAG_START_DISTANCE_SQ = 10.0f;
constexpr uint32_t PLACE_TOP_CENTER_CONSUME_HEIGHT = 0x112;
constexpr uint32_t PLACE_LEFT_CENTER_CONSUME_WIDTH = 0x86;
constexpr uint32_t PLACE_FILL = 0x60;
constexpr uint32_t ALL_EDGES = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT |
                               FRAME_MARGINS_PLACE_TOP;

// Answers false for a null item and for one without a definition, so callers can use it as their
// whole check before touching the deck.
bool IsDeck(const ItemClient::IItem* item) {
    return item && item->GetDef() && item->GetDef()->GetType() == ConstItem::ITEM_TYPE_MINI_DECK;
}

CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// A minipet's icon and tooltip come from the item it is linked to, not from the minipet
// definition. A null minipet gives null.
const Content::CItemDef* MinipetItemDef(const Content::CMinipetDef* minipet) {
    return minipet ? Content::ContentDefCast<Content::CItemDef>(minipet->GetItem()) : nullptr;
}

// Battle orders are shown through their skill, which supplies both icon and tooltip. A null order
// gives null.
const Content::CSkillDef* OrderSkill(const Content::CMinipetBattleOrderDef* order) {
    return order ? Content::ContentDefCast<Content::CSkillDef>(order->GetSkill()) : nullptr;
}

// The deck as the collections see it: the minipet test of a slot is the
// slot's own check, so it answers none.
class CDeckForCollections final : public CharClient::ICollectionItem {
public:
    // Borrows the deck without registering for its destruction, so an instance must not outlive
    // the call it is built for. The item must not be null, because the getters dereference it
    // unchecked.
    explicit CDeckForCollections(ItemClient::IItem* deck) : m_deck(deck) {}
    const Content::IContentDef* GetItemDef() const override {
        return m_deck->GetDef() ? &m_deck->GetDef()->m_header : nullptr;
    }
    uint32_t GetItemId() const override { return m_deck->GetId(); }
    const CharClient::ICollectionItem* GetMinipetInSlot(uint32_t) const override { return nullptr; }

private:
    ItemClient::IItem* m_deck;
};

// Null when the client context, the player or the manager is not there. Both the drag query and
// the drop test for that.
CharClient::CCollectionMgr* ControlledCollections() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetCollectionMgr() : nullptr;
}

}  // namespace

// CMiniDeckDialogFrame

void CMiniDeckDialogFrame::Create(const FrameParam* createParam) {
    // Only null is turned away here. The item type is checked by the row, which builds no slots
    // for anything that is not a deck.
    m_miniDeck = createParam ? createParam->As<ItemClient::IItem>() : nullptr;
    ASSERTMSG(m_miniDeck, "m_miniDeck != NULL");
    if (!m_miniDeck)
        return;
    m_miniDeck->AddNotify(this);
    const FrameId self = ThisFrame();
    if (const FrameId dialog = FrameGetParent(self))
        CtlDialogSetBackgroundBase(dialog, 0);
    // Cuts the deck into rows with half-open ranges. For example, 10 slots at 4 per row would give
    // 0 to 4, 4 to 8 and 8 to 10, the last row being shorter.
    uint32_t remaining = ConstItem::MINI_DECK_MAX_MINIPET_COUNT, start = 0;
    // Row codes must run without gaps from this value, since layout and sizing find the rows by
    // counting up until a code has no child.
    int32_t code = MINI_DECK_CHILD_FIRST_ROW;
    while (remaining) {
        const uint32_t n = std::min(remaining, MINI_DECK_SLOTS_PER_ROW);
        const MiniDeckSlotGroupParams params = {m_miniDeck, MINI_SLOT_TYPE_PET, start, start + n};
        FrameCreate(self, 0x30, code++, &CMiniDeckSlotGroupFrame::Proc, &params);
        start += n;
        remaining -= n;
    }
}

void CMiniDeckDialogFrame::Teardown() {
    if (m_miniDeck)
        m_miniDeck->RemoveNotify(this);
    // Cleared so that the pointer marks the registration: non-null means this frame is still on
    // the deck's notify list.
    m_miniDeck = nullptr;
}

void CMiniDeckDialogFrame::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_miniDeck)
        return;
    // Unregister and clear before the frames go away, so a later Teardown finds null and does not
    // reach for the destroyed item.
    m_miniDeck->RemoveNotify(this);
    m_miniDeck = nullptr;
    FrameDestroyChildren(ThisFrame());
    FrameClose(ThisFrame());
}

void CMiniDeckDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF margins = {0.0f, 0.0f, rec->width, rec->height};
    // After both calls the rows start 10 units below the top edge and stay 5 away from the other
    // edges.
    FrameMarginsConsume(ALL_EDGES, &margins, MARGIN);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, MARGIN);
    for (int32_t code = MINI_DECK_CHILD_FIRST_ROW;; ++code) {
        const FrameId row = FrameGetChild(ThisFrame(), code);
        if (!row)
            break;
        // The same margins rectangle is passed for each row and shrinks by the height just used,
        // which is what stacks the rows downwards in code order.
        FramePlaceInMargins(row, PLACE_TOP_CENTER_CONSUME_HEIGHT, &margins, nullptr);
    }
}

// The size is handed back through the pointer in the query; the return value is 0 on every path
// and carries no result.
int32_t CMiniDeckDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float widest = 0.0f, heights = 0.0f;
    for (int32_t code = MINI_DECK_CHILD_FIRST_ROW;; ++code) {
        const FrameId row = FrameGetChild(ThisFrame(), code);
        if (!row)
            break;
        // Each row is offered the height left over by the rows before it, while the width on offer
        // stays the same.
        const Vec2 size = FrameMeasureNativeSize(
            row, {query->availableWidth - 2 * MARGIN, query->availableHeight - 2 * MARGIN - MARGIN - heights});
        // Rows are stacked, so the widest one sets the width and the heights add up. Two rows of
        // 231 by 59 give 241 by 148.
        widest = std::max(widest, size.x);
        heights += size.y;
    }
    *query->nativeSize = {widest + 2 * MARGIN, heights + 30.0f};
    return 0;
}

// CMiniDeckSlotGroupFrame

void CMiniDeckSlotGroupFrame::Create(const FrameParam* createParam) {
    const auto* params = createParam ? createParam->As<const MiniDeckSlotGroupParams>() : nullptr;
    ASSERTMSG(params, "createParams != NULL");
    ASSERTMSG(!params || params->deckItem, "createParams->deckItem != NULL");
    ASSERTMSG(!params || !params->deckItem || IsDeck(params->deckItem),
              "createParams->deckItem->GetDef()->GetItemType() == Content::ITEM_TYPE_MINI_DECK");
    ASSERTMSG(!params || params->slotType != MINI_SLOT_TYPES, "createParams->slotType != MINI_SLOT_TYPES");
    ASSERTMSG(!params || params->startSlotIndex <= params->endSlotIndex,
              "createParams->startSlotIndex <= createParams->endSlotIndex");
    // Repeats the null and type checks as an early return, leaving the row without slots. The slot
    // type is not tested here because each slot rejects a bad one itself.
    if (!params || !IsDeck(params->deckItem))
        return;
    m_deck = params->deckItem;
    m_deck->AddNotify(this);
    // The child code counts from zero within the row, while the deck index is offset by the row's
    // start. A row from 4 to 8 has children 0 to 3 that show deck slots 4 to 7.
    for (uintptr_t i = 0; params->startSlotIndex + i < params->endSlotIndex; ++i) {
        const MiniDeckSlotParams slot = {m_deck, params->slotType, params->startSlotIndex + i};
        FrameCreate(ThisFrame(), 0x30, static_cast<int32_t>(i), &CMiniDeckSlotFrame::Proc, &slot);
    }
}

void CMiniDeckSlotGroupFrame::Teardown() {
    if (m_deck)
        m_deck->RemoveNotify(this);
    m_deck = nullptr;
}

void CMiniDeckSlotGroupFrame::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_deck)
        return;
    // Same order as in the dialog: let go of the deck first, then remove the slots. The row does
    // not close itself, as the dialog closes on the same notice.
    m_deck->RemoveNotify(this);
    m_deck = nullptr;
    FrameDestroyChildren(ThisFrame());
}

void CMiniDeckSlotGroupFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF margins = {0.0f, 0.0f, rec->width, rec->height};
    // Space above the slots, which NativeSize adds to the row's height; the two must be changed
    // together.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, SLOT_GAP);
    for (int32_t code = 0;; ++code) {
        const FrameId slot = FrameGetChild(ThisFrame(), code);
        if (!slot)
            break;
        // The gap goes in front of every slot but the first, matching the count minus one gaps in
        // NativeSize.
        if (code)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, SLOT_GAP);
        FramePlaceInMargins(slot, PLACE_LEFT_CENTER_CONSUME_WIDTH, &margins, nullptr);
    }
}

int32_t CMiniDeckSlotGroupFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float width = 0.0f, tallest = 0.0f;
    int32_t count = 0;
    for (;; ++count) {
        const FrameId slot = FrameGetChild(ThisFrame(), count);
        if (!slot)
            break;
        // Every slot is offered the full available size; nothing is subtracted for its neighbours.
        const Vec2 size = FrameMeasureNativeSize(slot, {query->availableWidth, query->availableHeight});
        width += size.x;
        tallest = std::max(tallest, size.y);
    }
    // The test keeps an empty row from getting a width of -5. Three slots of 54 give 162 plus two
    // gaps, so 172.
    if (count)
        width += SLOT_GAP * static_cast<float>(count - 1);
    *query->nativeSize = {width, tallest + SLOT_GAP};
    return 0;
}

// CMiniDeckSlotFrame

void CMiniDeckSlotFrame::CheckSlot() const {
    ASSERTMSG(m_slotType != MINI_SLOT_TYPES, "m_slotType != MINI_SLOT_TYPES");
    ASSERTMSG(m_slotIndex != INVALID_MINI_SLOT, "m_slotIndex != INVALID_MINI_SLOT");
    ASSERTMSG(m_miniDeck, "m_miniDeck != NULL");
}

// Null unless this is an order slot with a valid index and a live deck. Looking it up on each call
// means the answer follows the deck's current state.
const Content::CMinipetBattleOrderDef* CMiniDeckSlotFrame::GetOrderDef() const {
    const ItemClient::IItemMiniDeck* deck = Deck();
    return m_slotType == MINI_SLOT_TYPE_ORDER && m_slotIndex != INVALID_MINI_SLOT && deck ? deck->GetOrder(m_slotIndex)
                                                                                         : nullptr;
}

// The pet counterpart of GetOrderDef. A slot has one type, so at most one of the two lookups can
// return something.
const Content::CMinipetDef* CMiniDeckSlotFrame::GetMinipetDef() const {
    const ItemClient::IItemMiniDeck* deck = Deck();
    return m_slotType == MINI_SLOT_TYPE_PET && m_slotIndex != INVALID_MINI_SLOT && deck ? deck->GetMinipet(m_slotIndex)
                                                                                       : nullptr;
}

bool CMiniDeckSlotFrame::HasContent() const {
    return GetMinipetDef() || GetOrderDef();
}

const wchar* CMiniDeckSlotFrame::IconFile() const {
    if (const Content::CMinipetDef* minipet = GetMinipetDef()) {
        // A pet without an item definition ends here with no icon; it does not go on to the order
        // lookup.
        const Content::CItemDef* item = MinipetItemDef(minipet);
        return item ? item->GetFileIcon().str : nullptr;
    }
    if (const Content::CSkillDef* skill = OrderSkill(GetOrderDef()))
        return skill->GetFileIcon().str;
    return nullptr;
}

void CMiniDeckSlotFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 0x1F);
    const auto* params = createParam ? createParam->As<const MiniDeckSlotParams>() : nullptr;
    ASSERTMSG(params, "createParams != NULL");
    ASSERTMSG(!params || params->deckItem, "createParams->deckItem != NULL");
    ASSERTMSG(!params || !params->deckItem || IsDeck(params->deckItem),
              "createParams->deckItem->GetDef()->GetItemType() == Content::ITEM_TYPE_MINI_DECK");
    ASSERTMSG(!params || params->slotType != MINI_SLOT_TYPES, "createParams->slotType != MINI_SLOT_TYPES");
    // The slot type is range-checked before it is cast and stored. After this return the slot has
    // no deck and no image children, and the handlers must cope with that.
    if (!params || !IsDeck(params->deckItem) || params->slotType >= MINI_SLOT_TYPES)
        return;
    // Deck, type and index must all be set before the Refresh at the end, because it finds the
    // icon through them.
    m_miniDeck = params->deckItem;
    m_slotType = static_cast<uint32_t>(params->slotType);
    m_slotIndex = static_cast<uint32_t>(params->slotIndex);
    m_miniDeck->AddNotify(this);
    // The icon uses its whole 64 by 64 picture. The overlay is cut to 5..59, the same 54 unit
    // square as the slot background, so the two line up.
    const struct {
        int32_t code;
        RectF rect;
        uint32_t shader;
    } images[] = {{MINI_SLOT_CHILD_ICON, {0, 0, 64, 64}, 1}, {MINI_SLOT_CHILD_OVERLAY, {5, 5, 59, 59}, 35}};
    for (const auto& image : images) {
        const FrameId id = FrameCreate(self, 0x20, image.code, &CSimpleImageFrame::Proc, nullptr);
        if (CSimpleImageFrame* frame = CSimpleImageFrame::FromFrameId(id)) {
            // No picture is named yet; Refresh fills in the file names once both children exist.
            frame->SetImage(nullptr, {64.0f, 64.0f}, image.rect);
            frame->SetShader(image.shader);
        }
        // The child code doubles as the stacking order, so renumbering the codes can change
        // whether the overlay lies above the icon.
        FrameSetZOrder(id, image.code);
    }
    Refresh();
}

void CMiniDeckSlotFrame::Teardown() {
    if (m_miniDeck)
        m_miniDeck->RemoveNotify(this);
    m_miniDeck = nullptr;
}

// The notice names the deck but not the slot, so every slot of that deck updates itself.
void CMiniDeckSlotFrame::OnItemMiniDeckChanged(ItemClient::IItem* item) {
    if (item != m_miniDeck)
        return;
    // Rebuilds a tip that is open under the mouse, which would otherwise go on describing the old
    // content.
    Tooltip();
    Refresh();
}

void CMiniDeckSlotFrame::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_miniDeck)
        return;
    // The slot only lets go of the deck. It stays as a frame until its parents remove it, and
    // until then Refresh and DragQuery return early on the null pointer.
    m_miniDeck->RemoveNotify(this);
    m_miniDeck = nullptr;
}

// Works out the whole look from current state rather than from what changed, so it can be called
// after any event and repeated without harm.
void CMiniDeckSlotFrame::Refresh() {
    const FrameId self = ThisFrame();
    FrameInvalidateContent(self);
    if (!m_miniDeck)
        return;
    ASSERTMSG(Deck(), "miniDeckItem");
    const wchar* icon = IconFile();
    if (CSimpleImageFrame* image = CSimpleImageFrame::FromFrameId(Child(MINI_SLOT_CHILD_ICON))) {
        if (icon)
            image->SetFileName(icon);
        // An empty slot hides the icon and leaves the last file name in place. The icon is also
        // hidden while this slot is being dragged, so it seems to have been picked up.
        FrameShow(Child(MINI_SLOT_CHILD_ICON), icon && !FrameIsDragSource(self));
    }
    // Zero means no overlay. Drag feedback takes precedence over hover, so a slot under a drag
    // shows accepted or refused even when the mouse is also over it.
    uint32_t art = 0;
    if (FrameIsDragOver(self))
        art = FrameDragGetAccept() ? MINI_DECK_ART_DRAG_ACCEPTED : MINI_DECK_ART_DRAG_REFUSED;
    else if (m_mouseOver)
        art = HasContent() ? MINI_DECK_ART_HOVER_FILLED : MINI_DECK_ART_HOVER_EMPTY;
    if (CSimpleImageFrame* overlay = CSimpleImageFrame::FromFrameId(Child(MINI_SLOT_CHILD_OVERLAY))) {
        wchar path[FILE_ID_PATH_CHARS];
        // Without art, or when no path can be made for it, the null name clears the previous
        // overlay.
        overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
    }
}

void CMiniDeckSlotFrame::Tooltip() {
    const FrameId self = ThisFrame();
    if (!m_mouseOver)
        return;
    // The old tip goes first in every case, so a slot that has just become empty ends up with
    // none.
    if (const FrameId open = Child(MINI_SLOT_CHILD_TOOLTIP))
        FrameDestroy(open);
    if (m_slotType == MINI_SLOT_TYPE_PET) {
        if (const Content::CItemDef* itemDef = MinipetItemDef(GetMinipetDef())) {
            ItemToolTipCreateParams params;
            params.itemDef = itemDef;
            CtlDialogCreateDefault(self, MINI_SLOT_CHILD_TOOLTIP, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
        }
    } else if (m_slotType == MINI_SLOT_TYPE_ORDER) {
        if (const Content::CSkillDef* skill = OrderSkill(GetOrderDef())) {
            const FrameId dialog =
                CtlDialogCreateDefault(self, MINI_SLOT_CHILD_TOOLTIP, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
            // The skill tip gets its content after creation, through the dialog's content frame,
            // whereas the item tip takes it from the creation parameters.
            if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
                tip->SetSkill(nullptr, skill);
        }
    } else {
        DEFAULT_FATAL(m_slotType);
    }
}

void CMiniDeckSlotFrame::MouseDown(const FrameMouseMsg& msg) {
    if (!Deck() || !HasContent() || msg.button != 0)
        return;
    // A single press only arms a drag and remembers where it began; mouse movement decides later
    // whether the drag starts.
    if (!(msg.doubleClick & 1)) {
        m_pressed = true;
        m_pressPoint = {msg.x, msg.y};
        return;
    }
    if (m_slotType != MINI_SLOT_TYPE_PET)
        return;
    CharClient::CCharacter* controlled = ControlledCharacter();
    // Only sends a request with the deck's id and the slot index. Nothing in the slot is changed
    // here.
    if (controlled && GetMinipetDef()) {
        const CharClient::CItemRef deck(m_miniDeck->GetId());
        controlled->RequestMiniDeckActivate(&deck, m_slotIndex);
    }
}

void CMiniDeckSlotFrame::StartDrag() {
    // Disarm first, or each further mouse move would start another drag.
    m_pressed = false;
    const Vec2 size = FrameGetSize(ThisFrame());
    // Matches the size the layout gives the icon. A 54 unit slot gives a 50 by 50 drag picture
    // with an offset of 25 by 25, its centre.
    const Vec2 dragSize = {size.x - 4.0f, size.y - 4.0f};
    const FrameId dragFrame =
        FrameDragFrameCreate(0, &CSimpleImageFrame::Proc, nullptr, dragSize, {dragSize.x / 2.0f, dragSize.y / 2.0f});
    if (CSimpleImageFrame* image = CSimpleImageFrame::FromFrameId(dragFrame)) {
        image->SetImage(nullptr, {64.0f, 64.0f}, {0.0f, 0.0f, 64.0f, 64.0f});
        image->SetShader(1);
        if (const wchar* icon = IconFile())
            image->SetFileName(icon);
    }
    ASSERTMSG(Deck(), "miniDeckItem");
    const void* content = nullptr;
    if (m_slotType == MINI_SLOT_TYPE_PET)
        content = GetMinipetDef();
    else if (m_slotType == MINI_SLOT_TYPE_ORDER)
        content = GetOrderDef();
    else
        DEFAULT_FATAL(m_slotType);
    // Carries the source deck and slot along with the content, because the receiving slot needs
    // both to ask for the move.
    const Inventory::MouseOpMini op = {content, m_miniDeck, m_slotIndex};
    FrameDragStart(ThisFrame(), 0, 0, MOUSE_OP_CODE_MINI, &op, sizeof(op));
    // Must follow the drag start, since only then does the drag source test in Refresh hide the
    // icon.
    Refresh();
}

// Decides what a drop here would do without changing anything. Unknown drag types and missing data
// give no effect.
int32_t CMiniDeckSlotFrame::DragQuery(const FrameDragMsg& msg) const {
    if (!m_miniDeck || !msg.data)
        return MOUSE_OP_EFFECT_NONE;
    if (msg.type == MOUSE_OP_CODE_MOVE_ITEM) {
        const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(msg.data);
        ASSERTMSG(op->item, "opData.item");
        const Content::CItemDef* def = op->item ? op->item->GetDef() : nullptr;
        // The all-ones value stands in for the type when the item has no definition.
        const uint32_t type = def ? def->GetType() : 0xFFFFFFFFu;
        const bool fits = (m_slotType == MINI_SLOT_TYPE_ORDER && type == ConstItem::ITEM_TYPE_MINI_ORDER) ||
                          (m_slotType == MINI_SLOT_TYPE_PET && type == ConstItem::ITEM_TYPE_MINIPET);
        return fits ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
    }
    if (msg.type == MOUSE_OP_CODE_MINI) {
        const auto* op = static_cast<const Inventory::MouseOpMini*>(msg.data);
        ASSERTMSG(op->miniContentDef, "opData.miniContentDef");
        const auto* def = static_cast<const Content::IContentDef*>(op->miniContentDef);
        const uint32_t type = def ? def->GetContentType() : 0;
        const bool fits = (m_slotType == MINI_SLOT_TYPE_PET && type == Content::CMinipetDef::TYPE) ||
                          (m_slotType == MINI_SLOT_TYPE_ORDER && type == Content::CMinipetBattleOrderDef::TYPE);
        if (!fits)
            return MOUSE_OP_EFFECT_NONE;
        // Content of the right kind changes places with what is here, or simply moves in if this
        // slot is empty.
        return HasContent() ? MOUSE_OP_EFFECT_SWAP : MOUSE_OP_EFFECT_MOVE;
    }
    if (msg.type == MOUSE_OP_CODE_COLLECTION_ITEM) {
        const auto* op = static_cast<const Inventory::MouseOpCollectionItem*>(msg.data);
        ASSERTMSG(op->collectionDef, "opData.collectionDef");
        ASSERTMSG(op->collectible, "opData.collectible");
        ASSERTMSG(op->quantity, "opData.quantity");
        const ItemClient::IItemMiniDeck* deck = Deck();
        CharClient::CCollectionMgr* collections = ControlledCollections();
        // A slot that already holds a minipet refuses a collection item instead of offering a
        // swap.
        if (!deck || deck->GetMinipet(m_slotIndex) || !collections || !op->collectionDef)
            return MOUSE_OP_EFFECT_NONE;
        const CDeckForCollections target(m_miniDeck);
        return collections->CanWithdrawToMiniDeck(static_cast<const Content::IContentDef*>(op->collectionDef),
                                                  static_cast<uint32_t>(op->collectible), &target, m_slotIndex)
                   ? MOUSE_OP_EFFECT_MOVE
                   : MOUSE_OP_EFFECT_NONE;
    }
    return MOUSE_OP_EFFECT_NONE;
}

// Runs the operation for the effect found in the message and does not repeat the type checks of
// DragQuery. Any other pairing of drag type and effect does nothing.
void CMiniDeckSlotFrame::Drop(const FrameDragMsg& msg) {
    ASSERTMSG(msg.data, "msg.userData");
    ItemClient::IItemMiniDeck* deck = Deck();
    if (!msg.data || !deck || !msg.acceptOut)
        return;
    const int32_t effect = *msg.acceptOut;
    if (msg.type == MOUSE_OP_CODE_MOVE_ITEM && effect == MOUSE_OP_EFFECT_MOVE) {
        ItemClient::IItem* item = static_cast<const Inventory::MouseOpMoveItem*>(msg.data)->item;
        // Items are placed only from the three inventory locations below; from elsewhere the drop
        // is logged and the deck left alone.
        const uint32_t location = item ? item->GetLocationType() : 0;
        if (location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
            location == ConstItem::LOCATION_INVENTORY_OVERFLOW)
            deck->PlaceMiniItem(item, m_slotIndex);
        else
            LogPrintf(LOG_ERROR, u"MiniDeck: No valid case for switch variable '\"sourceLocationType\"' (%u).",
                      location);
    } else if (msg.type == MOUSE_OP_CODE_MINI && (effect == MOUSE_OP_EFFECT_MOVE || effect == MOUSE_OP_EFFECT_SWAP)) {
        const auto* op = static_cast<const Inventory::MouseOpMini*>(msg.data);
        // Moves and swaps use the same call, and the effect is not passed on. The last argument is
        // 1 for pets and 0 for orders.
        if (op->sourceMiniDeck)
            deck->MoveFromDeck(op->sourceMiniDeck, static_cast<uint32_t>(op->slot), m_slotIndex,
                               m_slotType == MINI_SLOT_TYPE_PET ? 1u : 0u);
    } else if (msg.type == MOUSE_OP_CODE_COLLECTION_ITEM && effect == MOUSE_OP_EFFECT_MOVE) {
        const auto* op = static_cast<const Inventory::MouseOpCollectionItem*>(msg.data);
        CharClient::CCollectionMgr* collections = ControlledCollections();
        const CDeckForCollections target(m_miniDeck);
        if (collections && op->collectionDef)
            collections->WithdrawToMiniDeck(static_cast<const Content::IContentDef*>(op->collectionDef),
                                            static_cast<uint32_t>(op->collectible), &target, m_slotIndex);
    }
}

void CMiniDeckSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        // Draws only the fixed slot background. Icon and overlay are child frames, so they change
        // without this being redrawn by hand.
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(self, MINI_DECK_ART_SLOT, 64.0f, {5, 5, 59, 59}, rec->content, 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                MouseDown(*msg);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // Set before anything else, because both Tooltip and Refresh read it.
            m_mouseOver = p1.U32() != 0;
            if (m_mouseOver)
                Tooltip();
            else if (const FrameId open = Child(MINI_SLOT_CHILD_TOOLTIP))
                FrameDestroy(open);
            Refresh();
            break;
        // Puts back the cursor that an accept change may have replaced during the drag.
        case FRAME_MSG_DRAG_END:
            FrameSetCursor(self, 0);
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_MINI) {
                ASSERTMSG(msg->data, "msg.userData");
                if (msg->accept < 0 || msg->accept > 5)
                    LogPrintf(LOG_ERROR, u"MiniDeck: No valid case for switch variable '\"\"' (%d).", msg->accept);
                // Accept values 3 to 5 select cursor 2 and all others cursor 0. So 4 gives 2 and 1
                // gives 0, while 7 is logged above and also gives 0.
                FrameSetCursor(self, msg->accept >= 3 && msg->accept <= 5 ? 2 : 0);
            }
            Refresh();
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                Drop(*msg);
            break;
        case FRAME_MSG_DRAG_OVER:
            Refresh();
            break;
        case FRAME_MSG_DRAG_QUERY:
            // The answer is written into the message, where Drop later reads the effect from the
            // same field.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut) {
                *msg->acceptOut = MOUSE_OP_EFFECT_NONE;
                *msg->acceptOut = DragQuery(*msg);
            }
            Refresh();
            break;
        case FRAME_MSG_MOUSE_MOVE:
            // Movement counts only while a press is armed, and is measured from the point of the
            // press rather than from the previous move.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_pressed) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                if (dx * dx + dy * dy > DRAG_START_DISTANCE_SQ)
                    StartDrag();
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release before the drag distance is reached cancels the pending drag.
            m_pressed = false;
            Refresh();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Leaves a border of 2 units on each side: a 54 unit slot has a 50 by 50 icon at
                // (2, 2).
                FrameSetPlacement(Child(MINI_SLOT_CHILD_ICON), {2.0f, 2.0f}, {rec->width - 4.0f, rec->height - 4.0f});
                RectF margins = rec->content;
                FramePlaceInMargins(Child(MINI_SLOT_CHILD_OVERLAY), PLACE_FILL, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

// Slots have a fixed size and ignore the space on offer, and the row and dialog sizes build on
// that.
int32_t CMiniDeckSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {SLOT_SIZE, SLOT_SIZE};
    return 0;
}

}  // namespace Ui::MiniDeckDialog
