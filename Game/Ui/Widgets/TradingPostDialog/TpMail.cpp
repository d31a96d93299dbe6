/*
 * Shows what the trading post holds for the player: a list of items, a coin display and a button
 * that asks for everything to be handed over. CMail registers with the mail context in its
 * constructor, and Refresh reads the held coins and items from that context and rebuilds the
 * display. For each held item it adds a CItemEntry row, which looks the item up in the content and
 * reports whether it could. FLAG_REGISTERED ties the parts together: without it Refresh shows
 * nothing and Teardown does nothing.
 */
#include "Game/Ui/Widgets/TradingPostDialog/TpMail.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/Meter.h"

#include <algorithm>

namespace Ui::TradingPost {

namespace {

constexpr uint32_t FLAG_REGISTERED = 1;
constexpr float PAGE_INSET = 15.0f;
constexpr float ROW_INSET = 4.0f;
constexpr float COINS_INSET = 15.0f;
constexpr uint32_t ROW_STYLES = 0x30;
constexpr uint32_t ITEM_TEXT_STYLE = 5;

// Moves all four edges inwards: {0, 0, 300, 100} by 4 becomes {4, 4, 296, 96}.
RectF Inset(const RectF& r, float by) {
    return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by};
}

}  // namespace

//============================================================================
// Item row
//============================================================================

void CItemEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CreateChild<ItemImage::CItemDefImage>(self, 0xB0, ITEM_ENTRY_CHILD_IMAGE, nullptr, static_cast<ITFrameNotify*>(this));
    // The text control gets the row's ICtlTextNotify part, the image its ITFrameNotify part; each
    // cast picks the base before the pointer loses its type.
    const FrameId text =
        FrameCreate(self, 0xB0, ITEM_ENTRY_CHILD_TEXT, CtlTextProc, static_cast<ICtlTextNotify*>(this));
    CtlTextSetStyle(text, ITEM_TEXT_STYLE);
}

void CItemEntry::SetMailItem(const MailClient::MailItem* mailItem) {
    // Reset first, so that both early returns below leave the row marked as unknown and Refresh
    // takes it out.
    m_known = false;
    if (!mailItem) {
        LogPrintf(LOG_ERROR, "Trading post: a pick-up row without its item (mailItem)");
        return;
    }
    Content::IContext* content = ContentContext();
    // A missing content context ends the same way as an unknown id: no definition, an error in the
    // log and an unknown row.
    const auto* def =
        content ? Content::ContentDefCast<Content::CItemDef>(content->GetItemDef(mailItem->itemDefId)) : nullptr;
    if (!def) {
        LogPrintf(LOG_ERROR, "Trading post: pick-up item %u is unknown to the content (item)", mailItem->itemDefId);
        return;
    }
    m_known = true;
    const FrameId self = ThisFrame();
    if (ItemImage::CItemDefImage* image = ItemImage::CItemDefImage::FromFrameId(FrameGetChild(self, ITEM_ENTRY_CHILD_IMAGE))) {
        image->SetItemDef(def, nullptr);
        image->SetCount(mailItem->count);
    }
    CtlTextSetText(FrameGetChild(self, ITEM_ENTRY_CHILD_TEXT), IsTextEncodeItemName(def, def, mailItem->count));
}

void CItemEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF margins = Inset(rec->content, ROW_INSET);
    FramePlaceInMargins(FrameGetChild(self, ITEM_ENTRY_CHILD_IMAGE), 0x86, &margins, nullptr);
    // Placing the image has already taken its width from the left of the margins; this takes 4
    // more as the gap before the text.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, ROW_INSET);
    FramePlaceInMargins(FrameGetChild(self, ITEM_ENTRY_CHILD_TEXT), 0x86, &margins, nullptr);
}

int32_t CItemEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Takes the row's own margins off before asking the children. From 300 by 100 they are offered
    // 292 by 92; an image of 40 by 40 and a text of 100 by 20 then give a row of 40 + 4 + 100 + 8
    // = 152 by 40 + 8 = 48.
    const Vec2 available = {query->availableWidth - 2 * ROW_INSET, query->availableHeight - 2 * ROW_INSET};
    const Vec2 image = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), ITEM_ENTRY_CHILD_IMAGE), available);
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), ITEM_ENTRY_CHILD_TEXT), available);
    *query->nativeSize = {image.x + ROW_INSET + text.x + 2 * ROW_INSET, std::max(image.y, text.y) + 2 * ROW_INSET};
    return 0;
}

//============================================================================
// Coins
//============================================================================

void CCoins::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0x930, 0, &MoneyMeter::Proc, nullptr);
}

void CCoins::SetCoins(uint32_t amount) {
    FrameSendMsg(FrameGetChild(ThisFrame(), 0), METER_MSG_SET_VALUE, amount, nullptr);
}

void CCoins::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr) {
        RectF margins = Inset(rec->content, COINS_INSET);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), 0x6, &margins, nullptr);
    }
}

int32_t CCoins::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Uses the meter's own size whatever space is offered, with the inset added on both sides.
    const Vec2 meter = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
    *query->nativeSize = {meter.x + 2 * COINS_INSET, meter.y + 2 * COINS_INSET};
    return 0;
}

//============================================================================
// Page
//============================================================================

CMail::CMail() {
    // Without a mail context the page is still built, but it stays unregistered and shows zero
    // coins and an empty list.
    if (MailClient::IContext* mail = MailClientContext()) {
        mail->AddNotify(this);
        m_flags |= FLAG_REGISTERED;
    }
}

void CMail::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    void* notify = static_cast<ITFrameNotify*>(this);
    const FrameId items = CreateChild<CInsetView>(self, 0x90, MAIL_CHILD_ITEMS, nullptr, notify);
    if (CInsetView* view = CInsetView::FromFrameId(items)) {
        view->SetTitle(TextEncodeId(MAIL_TEXT_ITEMS));
        // The list and the coin page live inside the inset views; their ids are kept here because
        // Refresh works on them directly.
        m_list = view->SetPage(0x830, 0x1000, CtlStripedListProc, nullptr);
    }
    const FrameId coins = CreateChild<CInsetView>(self, 0x90, MAIL_CHILD_COINS, nullptr, notify);
    if (CInsetView* view = CInsetView::FromFrameId(coins)) {
        view->SetTitle(TextEncodeId(MAIL_TEXT_COINS));
        m_coins = view->SetPage(0x830, 0, &CCoins::Proc, nullptr);
    }
    FrameCreate(self, 0x10, MAIL_CHILD_TAKE, CtlBtnStandardProc, TextEncodeId(MAIL_TEXT_TAKE));
    // Comes after both views are made, since it fills the frames behind m_list and m_coins.
    Refresh();
}

void CMail::Teardown() {
    // Makes a second call harmless: after Shutdown the flag is cleared, so the page's end does not
    // remove the listener again.
    if (!(m_flags & FLAG_REGISTERED))
        return;
    // The context may already be gone; then there is nothing to leave and just the flag is
    // cleared.
    if (MailClient::IContext* mail = MailClientContext())
        mail->RemoveNotify(this);
    m_flags &= ~FLAG_REGISTERED;
}

void CMail::Shutdown() {
    Teardown();
}

void CMail::Refresh() {
    // An unregistered page shows nothing even if a mail context exists by now.
    MailClient::IContext* mail = (m_flags & FLAG_REGISTERED) ? MailClientContext() : nullptr;
    if (CCoins* coins = CCoins::FromFrameId(m_coins))
        coins->SetCoins(mail ? mail->GetTradingPostCoins() : 0);
    if (!m_list)
        return;
    // Emptied first, because the new rows use the same codes, counted from 0 again.
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    const uint32_t count = mail ? mail->GetTradingPostItemCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const MailClient::MailItem* record = mail->GetTradingPostItem(i);
        // The code is the item's index in the held list and not its place among the visible rows.
        // If item 1 of three is dropped, the rows left have codes 0 and 2.
        const FrameId row = CtlFrameListAddItem(m_list, ROW_STYLES, static_cast<int32_t>(i), &CItemEntry::Proc, nullptr);
        CItemEntry* entry = CItemEntry::FromFrameId(row);
        if (!entry) {
            LogPrintf(LOG_ERROR, "Trading post: pick-up row %u could not be made (frameId)", i);
            continue;
        }
        // A null record is allowed: the row logs it, stays unknown and is removed like one with an
        // unknown id.
        entry->SetMailItem(record);
        // A row the content cannot show is left out; the others stand.
        if (!entry->IsKnown())
            FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, static_cast<int32_t>(i), nullptr);
    }
}

void CMail::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Just sends the request. The rows stay as they are until a later Refresh reads the new
        // state.
        if (rec && rec->childCode == MAIL_CHILD_TAKE && rec->notifyId == 3)
            if (MailClient::IContext* mail = MailClientContext())
                mail->RequestTradingPostPickup();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // One set of margins is shared and shrinks with each placement, so the order counts:
            // the button takes the bottom, the coins the top, and the list fills what is left
            // between them.
            RectF margins = Inset(rec->content, PAGE_INSET);
            FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_TAKE), 0x105, &margins, nullptr);
            FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_COINS), 0x130, &margins, nullptr);
            FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_ITEMS), 0x60, &margins, nullptr);
        }
    }
}

int32_t CMail::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::TradingPost
