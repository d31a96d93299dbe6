/*
 * Draws item icons with a count and opens their tooltips, in two layers of frames. CItemDefImage
 * holds plain values (definition, count, usable, bind state) and draws from them; its setters
 * store a value and ask for a redraw or update the count text. CItemImage wraps one such frame,
 * registers itself with a live item and turns the item's notifications into calls of those
 * setters. The registration must match m_item at all times, so SetItem, Teardown and
 * OnItemDestroyed change the two together.
 */
#include "Game/Ui/Widgets/Common/ItemImage.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/ItemComparisonToolTip.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

namespace Ui {

namespace {

constexpr uint32_t COUNT_TEXT_STYLES = 0x90;
constexpr uint32_t INNER_IMAGE_STYLES = 0xA8;
constexpr uint32_t COUNT_TEXT_FORMAT = 0x10;
constexpr float COUNT_RIGHT_MARGIN = 5.0f;
constexpr int32_t TOOLTIP_CHILD = 1;

// The params are locals of the two callers below and end when those return, so the dialog has to
// take what it needs while it is being created.
FrameId OpenTooltip(FrameId frameId, int32_t childCode, ItemToolTipCreateParams* params, bool compare) {
    if (compare)
        return CtlDialogCreatePage(frameId, childCode, 0, &Ui::ToolTip::CItemComparisonToolTipFrame::Proc, params);
    return CtlDialogCreateDefault(frameId, childCode, 0, &Ui::ToolTip::CItemToolTipFrame::Proc, params);
}

// Message 31 carries 1 when the pointer entered, 0 when it left.
bool Entered(FrameParam p1) {
    return p1.U32() != 0;
}

}  // namespace

void ItemImageNativeSize(const FrameNativeSizeRec* query) {
    if (query && query->nativeSize)
        *query->nativeSize = {ITEM_IMAGE_ART_SIZE, ITEM_IMAGE_ART_SIZE};
}

void ItemImageInitCountText(FrameId text) {
    ASSERTMSG(text, "text");
    if (!text)
        return;
    const uint32_t colour = ITEM_IMAGE_COUNT_COLOR;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
    CtlSetMsg83(text, COUNT_TEXT_FORMAT);
    CtlTextSetStyle(text, ITEM_IMAGE_COUNT_STYLE);
}

// An image without a definition is the empty state and gets no tooltip; the result is then 0.
FrameId ItemDefImageShowTooltip(FrameId frameId, int32_t childCode, const IItemDefImage* itemImage, bool compare) {
    ASSERTMSG(itemImage, "itemImage");
    if (!itemImage || !itemImage->GetItemDef())
        return 0;
    ItemToolTipCreateParams params;
    params.count = itemImage->GetCount();
    params.itemDef = itemImage->GetItemDef();
    params.artItemDef = itemImage->GetArtItemDef();
    return OpenTooltip(frameId, childCode, &params, compare);
}

// Passes only the live item, where the function above spells out count and definitions.
FrameId ItemImageShowTooltip(FrameId frameId, int32_t childCode, const IItemImage* itemImage, bool compare) {
    ASSERTMSG(itemImage, "itemImage");
    ItemClient::IItem* item = itemImage ? itemImage->GetItem() : nullptr;
    if (!item)
        return 0;
    ItemToolTipCreateParams params;
    params.item = item;
    return OpenTooltip(frameId, childCode, &params, compare);
}

namespace ItemImage {

// Uses win over quantity: an item with a uses record of 5 shows 5 even if its quantity is 1. The
// item must not be null.
uint32_t ItemImageCountOf(ItemClient::IItem* item) {
    if (const ItemClient::IItemUses* uses = item->GetItemUses())
        return uses->GetUses();
    return item->GetCount();
}

// CItemDefImage

void CItemDefImage::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId text = FrameCreate(ThisFrame(), COUNT_TEXT_STYLES, ITEM_DEF_IMAGE_CHILD_COUNT, CtlTextProc,
                                     static_cast<ICtlTextNotify*>(this));
    ItemImageInitCountText(text);
    FrameMouseEnable(ThisFrame(), 0x10);
}

void CItemDefImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Build(rec->content);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // Only entering is handled here; the message for leaving does nothing.
            if (Entered(p1))
                ItemDefImageShowTooltip(ThisFrame(), TOOLTIP_CHILD, this, false);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                // Takes 5 units off the right side first, so the count does not touch the edge of
                // the icon.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, COUNT_RIGHT_MARGIN);
                FramePlaceInMargins(FrameGetChild(ThisFrame(), ITEM_DEF_IMAGE_CHILD_COUNT),
                                    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CItemDefImage::NativeSize(FrameParam p1) {
    ItemImageNativeSize(p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CItemDefImage::SetUsable(uint32_t usable) {
    m_usable = usable;
    FrameInvalidateContent(ThisFrame());
}

void CItemDefImage::SetBindState(uint32_t bindState) {
    m_bindState = bindState;
    FrameInvalidateContent(ThisFrame());
}

// Only the pointers are kept, so both definitions must outlive this image or be replaced in time.
// artItemDef may be null, and the icon then comes from itemDef.
void CItemDefImage::SetItemDef(const Content::CItemDef* itemDef, const Content::CItemDef* artItemDef) {
    m_itemDef = itemDef;
    m_artItemDef = artItemDef;
    FrameInvalidateContent(ThisFrame());
}

void CItemDefImage::SetCount(uint32_t count) {
    m_count = count;
    const FrameId text = FrameGetChild(ThisFrame(), ITEM_DEF_IMAGE_CHILD_COUNT);
    CtlTextSetText(text, TextEncodeIdArgs(ITEM_IMAGE_COUNT_TEXT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)}));
    // The text is updated even when hidden. Counts of 0 and 1 show no number; 2 is the first that
    // does.
    FrameShow(text, count > 1);
}

// Without a definition there is only the plain fill, with no bind frame even if a bind state is
// set. The choice between icon and missing colour looks at the item's own definition, not at the
// art definition.
void CItemDefImage::Build(const RectF& rect) const {
    if (!m_itemDef) {
        UiCommonDrawSolid(ThisFrame(), 0, rect, ITEM_IMAGE_EMPTY_COLOR);
        return;
    }
    DrawBindFrame(rect);
    if (m_itemDef->m_FileIcon.str && m_itemDef->m_FileIcon.str[0])
        DrawIcon(rect);
    else
        DrawMissingIcon(rect);
}

void CItemDefImage::DrawBindFrame(const RectF& rect) const {
    if (!m_bindState)
        return;
    // State 0 has returned above, 2 picks entry 2 and every other value falls back to entry 1, so
    // an unexpected state such as 7 cannot index past the table.
    const uint32_t art = ITEM_IMAGE_BIND_ART[m_bindState == 2 ? 2 : 1];
    WidgetDrawFileArt(ThisFrame(), art, ITEM_IMAGE_ART_SIZE, ITEM_IMAGE_ART_INNER, rect, 2);
}

void CItemDefImage::DrawIcon(const RectF& rect) const {
    // The art definition replaces the item's icon when there is one. If its own icon name is
    // empty, an error is logged and no icon is drawn.
    const Content::CItemDef* source = m_artItemDef ? m_artItemDef : m_itemDef;
    const wchar* icon = source->m_FileIcon.str;
    if (!icon || !icon[0]) {
        LogPrintf(LOG_ERROR, "ItemImage: the art item definition has no icon (iconFilename)");
        return;
    }
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(icon, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(1);
    params.SetMaterial(material, {ITEM_IMAGE_ART_SIZE, ITEM_IMAGE_ART_SIZE});
    params.SetModelRect(rect);
    // An unusable item keeps its icon and is only tinted.
    if (!m_usable)
        params.SetColor(ITEM_IMAGE_UNUSABLE_COLOR);
    FrameAddContent(ThisFrame(), params);
    // Gives back the reference from GetMaterial, after the content that uses the material has been
    // added.
    RefCountPtrRelease(material);
}

void CItemDefImage::DrawMissingIcon(const RectF& rect) const {
    UiCommonDrawSolid(ThisFrame(), 1, rect, ITEM_IMAGE_MISSING_COLOR);
}

// CItemImage

void CItemImage::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId inner = FrameCreate(ThisFrame(), INNER_IMAGE_STYLES, ITEM_IMAGE_CHILD_DEF_IMAGE,
                                      &CItemDefImage::Proc, static_cast<ITFrameNotify*>(this));
    // Must follow the creation, because the inner frame switches its mouse handling on in its own
    // Create. With it off, hovering reaches this frame, which shows the tooltip of the live item
    // and not the one built from the definition.
    FrameMouseEnable(inner, 0);
    FrameMouseEnable(ThisFrame(), 0x10);
    Refresh();
}

// Ends the registration, so the item does not call into a frame that is gone.
void CItemImage::Teardown() {
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = nullptr;
}

void CItemImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER && Entered(p1))
        ItemImageShowTooltip(ThisFrame(), TOOLTIP_CHILD, this, false);
}

int32_t CItemImage::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// Setting the same item again returns early, which avoids a second registration. Otherwise the old
// item is left before the new one is joined, and null simply clears the image.
void CItemImage::SetItem(ItemClient::IItem* item) {
    if (item == m_item)
        return;
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = item;
    if (m_item)
        m_item->AddNotify(this);
    Refresh();
}

IItemDefImage* CItemImage::Inner() const {
    return CItemDefImage::FromFrameId(FrameGetChild(ThisFrame(), ITEM_IMAGE_CHILD_DEF_IMAGE));
}

// Guards the handlers below: a notification counts only if it is about the current item and the
// inner frame still exists to receive it.
bool CItemImage::IsShown(const ItemClient::IItem* item) const {
    ASSERTMSG(item == m_item, "item == m_item");
    return item == m_item && Inner();
}

// Pushes the whole state at once, while the handlers below update single values. With no item it
// restores the defaults: usable, no bind frame, no definition (so the plain fill) and count 0,
// which hides the number.
void CItemImage::Refresh() {
    IItemDefImage* inner = Inner();
    if (!inner)
        return;
    if (!m_item) {
        inner->SetUsable(1);
        inner->SetBindState(0);
        inner->SetItemDef(nullptr, nullptr);
        inner->SetCount(0);
        return;
    }
    inner->SetUsable(m_item->IsNotExpired() ? 1 : 0);
    inner->SetBindState(m_item->GetRentalState());
    inner->SetItemDef(m_item->GetDef(), m_item->GetArtDef());
    inner->SetCount(ItemImageCountOf(m_item));
}

void CItemImage::OnItemChanged(ItemClient::IItem* item) {
    if (IsShown(item))
        Inner()->SetUsable(item->IsNotExpired() ? 1 : 0);
}

void CItemImage::OnItemRentalStateChanged(ItemClient::IItem* item, uint32_t oldState, uint32_t newState) {
    (void)oldState;
    if (IsShown(item))
        Inner()->SetBindState(newState);
}

void CItemImage::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) {
    (void)oldQuantity;
    if (IsShown(item))
        Inner()->SetCount(item->GetCount());
}

// The pointer is cleared before Refresh, which would otherwise read the item that is being
// destroyed. With m_item null, Refresh takes its empty branch.
void CItemImage::OnItemDestroyed(ItemClient::IItem* item) {
    if (item == m_item) {
        m_item->RemoveNotify(this);
        m_item = nullptr;
    }
    Refresh();
}

void CItemImage::OnItemUsesChanged(ItemClient::IItem* item, uint32_t oldUses) {
    (void)oldUses;
    // The record is fetched again from the item, and without one the count on show stays as it
    // was.
    const ItemClient::IItemUses* uses = item ? item->GetItemUses() : nullptr;
    if (IsShown(item) && uses)
        Inner()->SetCount(uses->GetUses());
}

}  // namespace ItemImage

}  // namespace Ui
