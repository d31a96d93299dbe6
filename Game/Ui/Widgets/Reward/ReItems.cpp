/*
 * Shows a reward's items as up to two rows, guaranteed and selectable, each made when its first
 * item is added. Within a row the items carry child codes from 0 to m_count - 1, and the same
 * number serves as the selection index. A press on a selectable item travels up through notify
 * interfaces: the item tells its list, the list moves the selection and tells CRewardItems, which
 * calls OnReady on its own notify. Finish belongs after the items are added and sends that answer
 * when there is nothing to choose.
 */
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/Reward/Reward.h"

#include <algorithm>

namespace Ui::Reward {
namespace {

constexpr float ITEM_SIZE = 64.0f;
constexpr float ITEM_GAP = 10.0f;
constexpr float LIST_GAP = 32.0f;
constexpr float TEXT_GAP = 15.0f;
constexpr uint32_t TEXT_PICK_ONE = 46352;
constexpr uint32_t TEXT_COUNT = 49780;
constexpr int32_t COUNT_STYLE = 3;
constexpr int32_t HEADING_STYLE = 19;
constexpr uint32_t FRAME_SELECTABLE = 0xFFC5C5C5;
constexpr uint32_t FRAME_GUARANTEED = 0xFF2AAA7E;
constexpr float FRAME_EDGE = 2.0f;
constexpr uint32_t ICON_SHADER = 1;
constexpr RectF ICON_INNER = {4.0f, 4.0f, 60.0f, 60.0f};
constexpr uint32_t PLACE_TOP_LEFT = 0x94;
constexpr int32_t ITEM_CHILD_COUNT = 0;
constexpr int32_t ITEM_CHILD_TOOLTIP = 1;
constexpr uint32_t LISTS_BACKGROUND_COLOR = 0x60000000;
constexpr Vec2 LISTS_BACKGROUND_SIZE = {512.0f, 128.0f};
constexpr uint32_t DIVIDER_COLOR = 0xFF808080;
constexpr Vec2 DIVIDER_SIZE = {32.0f, 32.0f};

RectF ScreenRect(FrameId frame) {
    return FrameRectToScreen(frame, {0.0f, 0.0f, FrameGetSize(frame).x, FrameGetSize(frame).y});
}

// Takes the next free child code and raises the count in one step: the first item gets 0, the
// third gets 2. PlaceRow, MeasureRow and the selection rely on these codes running without gaps.
// The item casts its notify back to IRewardItemNotify, so the pointer has to be passed as that
// type.
FrameId AddItemFrame(FrameId list, uint32_t* count, uint32_t styles, IRewardItemNotify* notify,
                     const Content::CItemDef* itemDef, uint32_t itemCount) {
    const int32_t code = static_cast<int32_t>((*count)++);
    const FrameId item = FrameCreate(list, styles, code, &CRewardItem::Proc, nullptr);
    FrameSetNotify(item, notify);
    if (CRewardItem* object = CRewardItem::FromFrameId(item))
        object->SetItem(itemDef, itemCount);
    return item;
}

// Children 0 .. count - 1 side by side from the rect's left, 10 apart.
void PlaceRow(FrameId list, uint32_t count, RectF margins) {
    // margins is a copy, so moving its left edge along leaves the caller's rectangle alone. With
    // 64-wide items the row starts them at 0, 74 and 148.
    for (uint32_t i = 0; i < count; ++i) {
        const FrameId item = FrameGetChild(list, static_cast<int32_t>(i));
        if (!item)
            continue;
        FramePlaceInMargins(item, PLACE_TOP_LEFT, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, ITEM_GAP);
    }
}

Vec2 MeasureRow(FrameId list, uint32_t count) {
    Vec2 size = {0.0f, 0.0f};
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2 item = FrameGetNativeSize(FrameGetChild(list, static_cast<int32_t>(i)));
        // The gap is counted before each item but the first, to match PlaceRow: three 64-wide
        // items measure 64 + 74 + 74 = 212.
        size.x += item.x + (i ? ITEM_GAP : 0.0f);
        size.y = std::max(size.y, item.y);
    }
    return size;
}

}  // namespace

// The side strips run the full height and the other two are shortened by t at both ends, so the
// corners are not covered twice. For a 64-wide slot t is 2 and strip 2 spans x 2 to 62; a 32-wide
// slot gives t = 1.
void RewardItemFrameEdges(const RectF& slot, RectF edges[4]) {
    const float t = FRAME_EDGE * (slot.x1 - slot.x0) / ITEM_SIZE;
    edges[0] = {slot.x0, slot.y0, slot.x0 + t, slot.y1};
    edges[1] = {slot.x1 - t, slot.y0, slot.x1, slot.y1};
    edges[2] = {slot.x0 + t, slot.y0, slot.x1 - t, slot.y0 + t};
    edges[3] = {slot.x0 + t, slot.y1 - t, slot.x1 - t, slot.y1};
}

// Takes the heading and its gap off the y1 side, then centres the fixed-size backdrop on what
// remains. Content from 0 to 400 by 0 to 200 with a heading 25 high leaves y 0 to 160, so the
// centre is (200, 80).
RectF RewardListsBackdropRect(const RectF& content, float textHeight) {
    const RectF area = {content.x0, content.y0, content.x1, content.y1 - (textHeight + TEXT_GAP)};
    return RewardCentredRect({(area.x0 + area.x1) / 2.0f, (area.y0 + area.y1) / 2.0f}, LISTS_BACKGROUND_SIZE);
}

// Both rectangles must be in the same coordinates. A guaranteed list ending at x 64 and a
// selectable list starting at 96, both 0 to 64 in y, put the centre at (80, 32).
RectF RewardDividerRect(const RectF& guaranteed, const RectF& selectable) {
    return RewardCentredRect({(guaranteed.x1 + selectable.x0) / 2.0f, (guaranteed.y0 + selectable.y1) / 2.0f},
                             DIVIDER_SIZE);
}

// Lists

void CRewardItems::AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) {
    // Refused before the list is created, so a bad entry alone leaves no empty list to affect the
    // layout.
    if (!itemDef) {
        LogPrintf(LOG_ERROR, "Reward: a guaranteed reward without an item (itemDef)");
        return;
    }
    FrameId list = Child(REWARD_ITEMS_CHILD_GUARANTEED);
    if (!list)
        list = FrameCreate(ThisFrame(), 0xB0, REWARD_ITEMS_CHILD_GUARANTEED, &CGuaranteedRewards::Proc, nullptr);
    if (CGuaranteedRewards* guaranteed = CGuaranteedRewards::FromFrameId(list))
        guaranteed->AddItem(itemDef, count);
}

void CRewardItems::AddSelectable(const Content::CItemDef* itemDef, uint32_t count) {
    if (!itemDef) {
        LogPrintf(LOG_ERROR, "Reward: a selectable reward without an item (itemDef)");
        return;
    }
    FrameId list = Child(REWARD_ITEMS_CHILD_SELECTABLE);
    // The heading is made together with the list, so it is present when there is something to pick
    // and absent otherwise.
    if (!list) {
        list = FrameCreate(ThisFrame(), 0xB0, REWARD_ITEMS_CHILD_SELECTABLE, &CSelectableRewards::Proc, nullptr);
        FrameSetNotify(list, static_cast<ISelectableRewardsNotify*>(this));
        const FrameId text = FrameCreate(ThisFrame(), 0x30, REWARD_ITEMS_CHILD_TEXT, CtlTextProc, nullptr);
        CtlTextSetStyle(text, HEADING_STYLE);
        CtlTextSetText(text, TextEncodeId(TEXT_PICK_ONE));
    }
    if (CSelectableRewards* selectable = CSelectableRewards::FromFrameId(list))
        selectable->AddItem(itemDef, count);
}

// Entries are appended to outRewards without clearing it; a missing list adds nothing.
void CRewardItems::CollectGuaranteed(TFArray<RewardItemInfo>* outRewards) {
    if (CGuaranteedRewards* guaranteed = CGuaranteedRewards::FromFrameId(Child(REWARD_ITEMS_CHILD_GUARANTEED)))
        guaranteed->Collect(outRewards);
}

void CRewardItems::CollectSelected(TFArray<RewardItemInfo>* outRewards) {
    if (CSelectableRewards* selectable = CSelectableRewards::FromFrameId(Child(REWARD_ITEMS_CHILD_SELECTABLE)))
        selectable->CollectSelected(outRewards);
}

const Content::CItemDef* CRewardItems::GetSelected() const {
    const CSelectableRewards* selectable = CSelectableRewards::FromFrameId(Child(REWARD_ITEMS_CHILD_SELECTABLE));
    return selectable ? selectable->GetSelected() : nullptr;
}

// Call it once the items are in. Without a selectable list OnReady is sent at once; with one
// selectable item that item is picked for the player; with two or more nothing is sent until a
// click.
void CRewardItems::Finish() {
    if (CSelectableRewards* selectable = CSelectableRewards::FromFrameId(Child(REWARD_ITEMS_CHILD_SELECTABLE)))
        selectable->Finish();
    else
        OnSelectionChanged();
}

void CRewardItems::OnSelectionChanged() {
    if (auto* notify = static_cast<IRewardItemsNotify*>(GetNotify()))
        notify->OnReady();
}

void CRewardItems::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    // Half the width beyond the native size goes to each side: 300 given and 160 needed leaves 70.
    // The heading is placed before the sides are trimmed and so can use the full width.
    const float surplus = (rec.width - FrameGetNativeSize(ThisFrame()).x) / 2.0f;
    if (const FrameId text = Child(REWARD_ITEMS_CHILD_TEXT)) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, TEXT_GAP);
        FramePlaceInMargins(text, 0x112, &m, nullptr);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, surplus);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, surplus);
    const FrameId guaranteed = Child(REWARD_ITEMS_CHILD_GUARANTEED);
    const FrameId selectable = Child(REWARD_ITEMS_CHILD_SELECTABLE);
    const uint32_t centreTop = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP;
    if (guaranteed)
        FramePlaceInMargins(guaranteed, selectable ? PLACE_TOP_LEFT : centreTop, &m, nullptr);
    if (selectable)
        FramePlaceInMargins(selectable, guaranteed ? 0x98 : centreTop, &m, nullptr);
}

// A plain backdrop under the heading and, between two lists, a plain
// divider halfway from the guaranteed list's lower right to the selectable
// list's upper left corner.
void CRewardItems::BuildContent(const FrameBuildContentRec& rec) const {
    const FrameId self = ThisFrame();
    const FrameId text = Child(REWARD_ITEMS_CHILD_TEXT);
    // Without a heading, -15 cancels the TEXT_GAP that the function adds, so the backdrop is
    // centred on the whole content.
    WidgetDrawSolid(self, LISTS_BACKGROUND_COLOR,
                    RewardListsBackdropRect(rec.content, text ? FrameGetNativeSize(text).y : -TEXT_GAP), 0,
                    LISTS_BACKGROUND_SIZE);
    const FrameId guaranteed = Child(REWARD_ITEMS_CHILD_GUARANTEED);
    const FrameId selectable = Child(REWARD_ITEMS_CHILD_SELECTABLE);
    if (!guaranteed || !selectable)
        return;
    WidgetDrawSolid(self, DIVIDER_COLOR,
                    RewardDividerRect(FrameRectToClient(self, FrameGetRect(guaranteed)),
                                      FrameRectToClient(self, FrameGetRect(selectable))),
                    0, DIVIDER_SIZE);
}

void CRewardItems::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(*rec);
    }
}

int32_t CRewardItems::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    const FrameId guaranteed = Child(REWARD_ITEMS_CHILD_GUARANTEED);
    const FrameId selectable = Child(REWARD_ITEMS_CHILD_SELECTABLE);
    const Vec2 a = guaranteed ? FrameGetNativeSize(guaranteed) : Vec2{0.0f, 0.0f};
    const Vec2 b = selectable ? FrameGetNativeSize(selectable) : Vec2{0.0f, 0.0f};
    // One guaranteed and two selectable items need 64 + 32 + 138 = 234 across and 64 in height. A
    // heading 20 high raises that to 64 + 15 + 20 = 99, and a wider heading sets the width.
    Vec2 size = {a.x + (guaranteed && selectable ? LIST_GAP : 0.0f) + b.x, std::max(a.y, b.y)};
    if (const FrameId text = Child(REWARD_ITEMS_CHILD_TEXT)) {
        const Vec2 t = FrameGetNativeSize(text);
        size = {std::max(size.x, t.x), size.y + TEXT_GAP + t.y};
    }
    *out = size;
    return 0;
}

// Guaranteed list

void CGuaranteedRewards::AddItem(const Content::CItemDef* itemDef, uint32_t count) {
    const FrameId item =
        AddItemFrame(ThisFrame(), &m_count, 0xB0, static_cast<IRewardItemNotify*>(this), itemDef, count);
    // Comes after the item is made, because CRewardItem::Create sets its own mouse mask, which
    // this call replaces.
    FrameMouseEnable(item, 0x10);
    FrameInvalidateNativeSize(ThisFrame());
}

void CGuaranteedRewards::Collect(TFArray<RewardItemInfo>* outRewards) {
    if (!outRewards)
        return;
    for (uint32_t i = 0; i < m_count; ++i)
        if (const CRewardItem* item = CRewardItem::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))) {
            RewardItemInfo info = {};
            item->GetInfo(&info);
            outRewards->Add(info);
        }
}

void CGuaranteedRewards::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            PlaceRow(ThisFrame(), m_count, rec->content);
}

int32_t CGuaranteedRewards::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = MeasureRow(ThisFrame(), m_count);
    return 0;
}

// Selectable list

void CSelectableRewards::AddItem(const Content::CItemDef* itemDef, uint32_t count) {
    AddItemFrame(ThisFrame(), &m_count, 0x2A0, static_cast<IRewardItemNotify*>(this), itemDef, count);
    FrameInvalidateNativeSize(ThisFrame());
}

void CSelectableRewards::CollectSelected(TFArray<RewardItemInfo>* outRewards) {
    if (!outRewards || m_selected < 0)
        return;
    if (const CRewardItem* item = CRewardItem::FromFrameId(FrameGetChild(ThisFrame(), m_selected))) {
        RewardItemInfo info = {};
        item->GetInfo(&info);
        outRewards->Add(info);
    }
}

const Content::CItemDef* CSelectableRewards::GetSelected() const {
    const CRewardItem* item = m_selected < 0 ? nullptr : CRewardItem::FromFrameId(FrameGetChild(ThisFrame(), m_selected));
    return item ? item->GetItemDef() : nullptr;
}

void CSelectableRewards::Finish() {
    // A single item goes through the click path, so its highlight, the sound and the notice come
    // as if it had been pressed.
    if (m_count == 1) {
        const FrameId only = FrameGetChild(ThisFrame(), 0);
        if (CRewardItem* item = CRewardItem::FromFrameId(only))
            OnItemClicked(only, item->GetItemDef());
    } else if (m_count == 0) {
        if (auto* notify = static_cast<ISelectableRewardsNotify*>(GetNotify()))
            notify->OnSelectionChanged();
    }
}

void CSelectableRewards::OnItemClicked(FrameId item, const Content::CItemDef* itemDef) {
    (void)itemDef;
    // The old choice is cleared before the new one is set, so picking the same item again still
    // ends with it selected.
    if (CRewardItem* previous = m_selected < 0 ? nullptr : CRewardItem::FromFrameId(FrameGetChild(ThisFrame(), m_selected)))
        previous->SetSelected(false);
    // Recorded before the notice below, since the receiver may ask GetSelected or CollectSelected
    // straight away.
    m_selected = FrameGetChildCode(item);
    // On a mouse press the item has already marked itself; this call covers the choice made by
    // Finish and also asks for a redraw.
    if (CRewardItem* clicked = CRewardItem::FromFrameId(item))
        clicked->SetSelected(true);
    AuPlayUiSound(REWARD_CUE_SELECT);
    if (auto* notify = static_cast<ISelectableRewardsNotify*>(GetNotify()))
        notify->OnSelectionChanged();
}

void CSelectableRewards::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec || !m_count)
        return;
    RectF m = rec->content;
    const float w = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0)).x;
    const float n = static_cast<float>(m_count);
    // Centres the row, taking the first item's width for the others: two 64-wide items need 138,
    // so 300 leaves 81 on the left.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, ((m.x1 - m.x0) - (w * n + (n - 1.0f) * ITEM_GAP)) / 2.0f);
    PlaceRow(ThisFrame(), m_count, m);
}

int32_t CSelectableRewards::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = MeasureRow(ThisFrame(), m_count);
    return 0;
}

// Item

void CRewardItem::Create(const FrameParam*) {
    // Hover and the left button; a guaranteed item's list keeps only hover.
    FrameMouseEnable(ThisFrame(), 0x11);
}

void CRewardItem::GetInfo(RewardItemInfo* info) const {
    if (!info)
        return;
    // The rectangle is on screen as the frame stands at the call, so collect after layout. Other
    // fields are left alone, which is why the callers zero the record.
    info->rect = ScreenRect(ThisFrame());
    info->itemDef = m_itemDef;
}

void CRewardItem::SetItem(const Content::CItemDef* itemDef, uint32_t count) {
    m_itemDef = itemDef;
    m_count = count;
    const FrameId self = ThisFrame();
    FrameId text = FrameGetChild(self, ITEM_CHILD_COUNT);
    // A count of 0 or 1 shows no number, and one left from an earlier call is removed; a larger
    // count reuses the text child if it exists.
    if (m_count > 1) {
        if (!text) {
            text = FrameCreate(self, 0x10, ITEM_CHILD_COUNT, CtlTextProc, nullptr);
            CtlTextSetStyle(text, COUNT_STYLE);
        }
        CtlTextSetText(text, TextEncodeIdArgs(TEXT_COUNT, {TextParamNumber(1, m_count)}));
    } else if (text) {
        FrameDestroy(text);
    }
    FrameInvalidateContent(self);
}

// Changes the look without telling the list, so the list can call it while handling a click
// without starting another.
void CRewardItem::SetSelected(bool selected) {
    m_selected = selected;
    FrameInvalidateContent(ThisFrame());
}

void CRewardItem::BuildContent(const RectF& rect) {
    if (!m_itemDef) {
        LogPrintf(LOG_ERROR, "Reward: an item drawn without its definition (m_itemDef)");
        return;
    }
    const FrameId self = ThisFrame();
    // The scale comes from the width and serves both directions. A 32-wide slot gives 0.5, so the
    // icon spans 2 to 30 from the slot's corner.
    const float s = (rect.x1 - rect.x0) / ITEM_SIZE;
    if (m_itemDef->m_FileIcon.str && m_itemDef->m_FileIcon.str[0])
        WidgetDrawPicture(self, m_itemDef->m_FileIcon.str, ICON_SHADER, {ITEM_SIZE, ITEM_SIZE},
                          {rect.x0 + ICON_INNER.x0 * s, rect.y0 + ICON_INNER.y0 * s, rect.x0 + ICON_INNER.x1 * s,
                           rect.y0 + ICON_INNER.y1 * s},
                          1);
    WidgetDrawFileArt(self, Inventory::ITEM_SLOT_ART_BACKGROUND, ITEM_SIZE, {0.0f, 0.0f, ITEM_SIZE, ITEM_SIZE}, rect, 0);
    const bool selectable = FrameTestStyles(self, REWARD_ITEM_STYLE_SELECTABLE) != 0;
    // A selectable item is framed while chosen or under the mouse; a guaranteed one is framed
    // without either.
    if (selectable && !m_selected && !FrameIsMouseOver(self))
        return;
    RectF edges[4];
    RewardItemFrameEdges(rect, edges);
    for (const RectF& edge : edges)
        WidgetDrawSolid(self, selectable ? FRAME_SELECTABLE : FRAME_GUARANTEED, edge, 2);
}

void CRewardItem::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                mouse && mouse->button == 0 && !m_selected && FrameTestStyles(self, REWARD_ITEM_STYLE_SELECTABLE)) {
                // A further press on the chosen item is ignored until the list clears the flag for
                // another choice.
                m_selected = true;
                if (auto* notify = static_cast<IRewardItemNotify*>(GetNotify()))
                    notify->OnItemClicked(self, m_itemDef);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.U32() && m_itemDef && !FrameGetChild(self, ITEM_CHILD_TOOLTIP)) {
                ItemToolTipCreateParams params;
                params.itemDef = m_itemDef;
                CtlDialogCreatePage(self, ITEM_CHILD_TOOLTIP, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
            }
            // Needed when the mouse enters and when it leaves, as BuildContent reads the hover
            // state for the frame.
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(rec->content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 8.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 8.0f);
                if (const FrameId text = FrameGetChild(self, ITEM_CHILD_COUNT))
                    FramePlaceInMargins(text, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CRewardItem::NativeSize(FrameParam p1) {
    // Rows are measured from this size, while drawing scales from the rectangle it is really
    // given.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {ITEM_SIZE, ITEM_SIZE};
    return 0;
}

}  // namespace Ui::Reward
