/*
 * Builds the inbox list: one row per parcel with sender, subject, age and an envelope icon, set in
 * a view on a dialog page. Each row holds a plain pointer to its parcel and listens to the mail
 * context, as the list does. Rows leave the list alone: a press or a removal goes up as a
 * notification, then the list drops the row or passes the press on, and the page frame hands the
 * pressed parcel to its owner.
 */
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Mail {

namespace {

// Rows send these two codes up to CInboxList::FrameMessage; ROW_MSG_GET_PARCEL goes the other way,
// from the sort handler down to a row.
constexpr uint32_t NOTIFY_PARCEL_REMOVED = 7;
constexpr uint32_t NOTIFY_ROW_PRESSED = 8;
constexpr uint32_t ROW_MSG_GET_PARCEL = 73;
constexpr uint32_t ROW_COLOR_HOVER = 0x34C0C0C0;
constexpr uint32_t ROW_COLOR = 0x00C0C0C0;
constexpr uint32_t AGE_COLOR = 0xFF808080;
constexpr float ICON_SIZE = 32.0f;
constexpr float UNLIMITED = 1.0e9f;
// The template flag that picks the other envelope.
constexpr uint32_t MAIL_TEMPLATE_FLAG_ENVELOPE = 0x4;

MailClient::IParcel* RowParcel(FrameId row) {
    MailClient::IParcel* parcel = nullptr;
    FrameSendMsg(row, ROW_MSG_GET_PARCEL, nullptr, &parcel);
    return parcel;
}

// Newest first; equal stamps keep their order.
int32_t OlderSortsAfter(FrameId a, FrameId b) {
    const MailClient::IParcel* first = RowParcel(a);
    const MailClient::IParcel* second = RowParcel(b);
    // Non-zero puts a behind b: with send times 100 for a and 200 for b the result is 1, so the
    // newer b comes first. A row without a parcel compares as 0.
    return first && second && first->GetSendTime() < second->GetSendTime();
}

}  // namespace

// The parcel must not be null. Mail with a definition keeps its template envelope whether read or
// not; for it, RefreshIcon shows the difference through opacity alone.
uint32_t InboxEnvelopeIcon(const MailClient::IParcel* parcel) {
    if (const Content::CMailDef* mailDef = parcel->GetMailDef())
        return (mailDef->GetFlags() & MAIL_TEMPLATE_FLAG_ENVELOPE) ? MAIL_ICON_TEMPLATE_FLAGGED : MAIL_ICON_TEMPLATE;
    return (parcel->GetFlags() & MailClient::PARCEL_FLAG_READ) ? MAIL_ICON_READ : MAIL_ICON_UNREAD;
}

// CInboxPageFrame

void CInboxPageFrame::Create(const FrameParam*) {
    const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x200, 0, 0, &CInboxList::Proc, nullptr);
    CtlDialogSetBackgroundBase(dialog, 1);
    CtlDialogSetBackgroundMask(dialog, 1);
    CtlDialogSetBackgroundMask2(dialog, 2);
    CtlDialogSetMargins(dialog, 0, 0, 0, 0);
}

// Walks from the dialog to its page and on to the list inside the view. Returns 0 if a link is
// missing, so callers must be ready for no list.
FrameId CInboxPageFrame::GetList() const {
    const FrameId dialog = FrameGetChild(ThisFrame(), 0);
    const CInboxList* list = dialog ? CInboxList::FromFrameId(CtlDialogGetPageFrame(dialog)) : nullptr;
    return list ? list->GetList() : 0;
}

void CInboxPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Child 0 is the dialog, and the data is the parcel pointer sent by the pressed row. A row
        // without a parcel sends null, which stops here.
        if (rec && rec->childCode == 0 && rec->notifyId == FRAME_NOTIFY_EX)
            if (auto* notify = static_cast<IInboxPageFrameNotify*>(GetNotify()); notify && rec->data)
                notify->OpenParcel(static_cast<MailClient::IParcel*>(rec->data));
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
    }
}

// CInboxList

int32_t CInboxList::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CInboxList>>(hdr, p1, p2);
}

CInboxList::CInboxList() : m_mailContext(MailClientContext()) {
    if (m_mailContext)
        m_mailContext->AddNotify(this);
}

CInboxList::~CInboxList() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
}

FrameId CInboxList::GetList() const {
    const FrameId view = FrameGetChild(ThisFrame(), 0);
    return view ? CtlViewGetPageFrameId(view) : 0;
}

void CInboxList::Create(const FrameParam*) {
    FrameMouseEnable(ThisFrame(), 7);
    const FrameId view = FrameCreate(ThisFrame(), 0x1030, 0, CtlViewSkinProc, nullptr);
    const FrameId list = CtlViewSetPage(view, 0x230, CtlStripedListProc2, nullptr);
    // Set before Rebuild, so the ordering is in force when the first rows go in.
    CtlFrameListSetSortHandler(list, OlderSortsAfter);
    Rebuild();
}

void CInboxList::Rebuild() {
    const FrameId list = GetList();
    if (!list)
        return;
    // Clearing first keeps a second Rebuild from adding the parcels twice. It also comes before
    // the context check, so without a mail context the list ends up empty.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    if (!m_mailContext)
        return;
    for (uint32_t i = 0; i < m_mailContext->GetParcelCount(); ++i)
        if (MailClient::IParcel* parcel = m_mailContext->GetParcelByIndex(i))
            ParcelAdded(parcel);
}

// The parcel id becomes the row's child code. It comes back as row.childCode when the row reports
// its removal, and picks the item to drop. The parcel pointer reaches CEntryFrame::Create as the
// create parameter.
void CInboxList::ParcelAdded(MailClient::IParcel* parcel) {
    if (const FrameId list = GetList())
        CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(parcel->GetParcelId()), &CEntryFrame::Proc, parcel);
}

void CInboxList::Shutdown() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    // Cleared so that the destructor doesn't unregister a second time.
    m_mailContext = nullptr;
}

void CInboxList::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->childCode != 0 || rec->notifyId != CTL_FRAME_LIST_NOTIFY_ITEM || !rec->data)
            return;
        // Two records are nested: the outer one comes through the view, and its data points to the
        // one the row sent. The inner record is copied, so its fields stay usable while the list
        // removes the row.
        const FrameNotifyRec row = *static_cast<const FrameNotifyRec*>(rec->data);
        if (row.notifyId == NOTIFY_PARCEL_REMOVED)
            FrameSendMsg(GetList(), CTL_FRAME_LIST_MSG_REMOVE_ITEM, row.childCode, nullptr);
        else if (row.notifyId == NOTIFY_ROW_PRESSED)
            FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, row.data);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
    }
}

// CEntryFrame

int32_t CEntryFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CEntryFrame>>(hdr, p1, p2);
}

CEntryFrame::CEntryFrame() : m_mailContext(MailClientContext()) {
    if (m_mailContext)
        m_mailContext->AddNotify(this);
}

CEntryFrame::~CEntryFrame() {
    Detach();
}

// Teardown, Shutdown and the destructor all come here; clearing the pointer makes repeated calls
// do nothing.
void CEntryFrame::Detach() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    m_mailContext = nullptr;
}

void CEntryFrame::Create(const FrameParam* createParam) {
    m_parcel = createParam ? createParam->As<MailClient::IParcel>() : nullptr;
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel)
        return;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 0x11);
    FrameCreate(self, 0x30, INBOX_ROW_CHILD_SENDER, CtlTextProc, m_parcel->GetSenderText());
    FrameCreate(self, 0x30, INBOX_ROW_CHILD_SUBJECT, CtlTextProc, m_parcel->GetSubjectText());
    const FrameId age = FrameCreate(self, 0x30, INBOX_ROW_CHILD_AGE, &CSimpleTime::Proc, nullptr);
    FrameCreate(self, 0x30, INBOX_ROW_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (CSimpleTime* time = CSimpleTime::FromFrameId(age)) {
        time->SetTextColor(AGE_COLOR);
        time->SetTextStyle(4);
        // The elapsed time is worked out once, here; the label counts on from it.
        time->StartCountUp(SimpleTimeElapsedMs(m_parcel->GetSendTime(), TimeFileTimeToSeconds(TimeGetFileTime())));
    }
    RefreshIcon();
}

void CEntryFrame::Teardown() {
    if (const FrameId child = FrameGetChild(ThisFrame(), 0))
        FrameDestroy(child);
    Detach();
}

void CEntryFrame::RefreshIcon() {
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel)
        return;
    const FrameId icon = FrameGetChild(ThisFrame(), INBOX_ROW_CHILD_ICON);
    auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon);
    if (!image)
        return;
    wchar path[FILE_ID_PATH_CHARS];
    // If no path can be built the former image stays, but the opacity below is still updated.
    if (FileMakeIdPath(InboxEnvelopeIcon(m_parcel), path))
        image->SetImage(path, {ICON_SIZE, ICON_SIZE});
    FrameSetOpacity(icon, (m_parcel->GetFlags() & MailClient::PARCEL_FLAG_READ) ? MAIL_READ_OPACITY : 1.0f);
}

void CEntryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
                rec && rec->content.x1 > rec->content.x0 && rec->content.y1 > rec->content.y0)
                WidgetDrawSolid(self, m_mouseOver ? ROW_COLOR_HOVER : ROW_COLOR, rec->content, 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotifyParent(self, NOTIFY_ROW_PRESSED, 0, m_parcel);
            break;
        case FRAME_MSG_MOUSE_OVER:
            m_mouseOver = p1.U32() ? 1 : 0;
            // The hover colour is chosen while the content is built, so a change shows only after
            // a rebuild.
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The icon goes first and the three texts follow in the same margins rectangle.
                // The insets of 5 and 3 per side must agree with the 10 and 6 in NativeSize.
                RectF margins = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &margins, 5.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP, &margins, 3.0f);
                FramePlaceInMargins(FrameGetChild(self, INBOX_ROW_CHILD_ICON), 0x8A, &margins, nullptr);
                for (const int32_t code : {INBOX_ROW_CHILD_SENDER, INBOX_ROW_CHILD_SUBJECT, INBOX_ROW_CHILD_AGE})
                    FramePlaceInMargins(FrameGetChild(self, code), 0x114, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

void CEntryFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam p2) {
    if (hdr.msgId == ROW_MSG_GET_PARCEL)
        if (MailClient::IParcel** out = p2.As<MailClient::IParcel*>())
            *out = m_parcel;
}

// The size goes out through query->nativeSize, not the return value. With 300 available and an
// icon 32 wide, the texts are measured at 300 - 10 - 32 = 258. Three text heights of 14 make 42,
// more than an icon height of 32, so the row is 42 + 6 = 48 high.
int32_t CEntryFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    float width = query->availableWidth - 10.0f;
    const Vec2 icon = FrameMeasureNativeSize(FrameGetChild(self, INBOX_ROW_CHILD_ICON), {width, UNLIMITED});
    width -= icon.x;
    float texts = 0.0f;
    for (const int32_t code : {INBOX_ROW_CHILD_AGE, INBOX_ROW_CHILD_SENDER, INBOX_ROW_CHILD_SUBJECT})
        texts += FrameMeasureNativeSize(FrameGetChild(self, code), {width, UNLIMITED}).y;
    *query->nativeSize = {query->availableWidth, std::max(icon.y, texts) + 6.0f};
    return 0;
}

void CEntryFrame::Shutdown() {
    Detach();
}

// Each row compares the parcel, since the notice may concern another one. The row doesn't destroy
// itself: it notifies its parent, and CInboxList has the list remove the item.
void CEntryFrame::ParcelRemoved(MailClient::IParcel* parcel, uint32_t) {
    if (parcel == m_parcel)
        FrameNotifyParent(ThisFrame(), NOTIFY_PARCEL_REMOVED, 0, m_parcel);
}

void CEntryFrame::ParcelRead(MailClient::IParcel* parcel) {
    if (parcel == m_parcel)
        RefreshIcon();
}

}  // namespace Ui::Mail
