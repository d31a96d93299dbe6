/*
 * Sets up the mail window and switches its right-hand pane between writing a mail and reading a
 * parcel, with the inbox fixed on the left. The pages are created once and afterwards only shown
 * or hidden, so a half-written mail survives a look at a parcel. Requests from outside, such as
 * adding an item, bring the compose page forward through ShowCompose and are then handed to it.
 * The pages call back through notify interfaces that the dialog implements. Two lookup functions
 * turn result codes into text ids.
 */
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"

namespace Ui::Mail {

namespace {

// Width and height include the dialog's margins, which NativeSize subtracts.
constexpr float CONTENT_WIDTH = 760.0f;
constexpr float CONTENT_HEIGHT = 600.0f;
constexpr float INNER_MARGIN = 15.0f;
constexpr float INBOX_WIDTH = 300.0f;
constexpr uint32_t TEXT_COMPOSE = 47763;
constexpr uint32_t TEXT_TITLE = 48625;
constexpr uint32_t TITLE_KEY = 117;

}  // namespace

// Codes without a text of their own, such as 1 or 7, share 48110.
uint32_t ReadResultText(uint32_t result) {
    switch (result) {
        case 0:
            return 0;
        case 2:
            return 48355;
        case 3:
            return 48143;
        case 5:
            return 48480;
        default:
            return 48110;
    }
}

// The same code can map differently here and in ReadResultText: 5 gives 48130 here but 48480
// there, and 1 has its own text only here.
uint32_t ComposeResultText(uint32_t result) {
    switch (result) {
        case 0:
            return 47698;
        case 1:
            return 47611;
        case 4:
            return 48956;
        case 5:
            return 48130;
        case 10:
            return 56715;
        case 11:
            return 195072;
        default:
            return 48110;
    }
}

void CMailDialogFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    // The title, background and margins belong to the parent dialog, so they are skipped when this
    // frame has no parent.
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetCornerIcon(dialog, 10);
        CtlDialogSetBackgroundBase(dialog, 20);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
        CtlDialogSetBackgroundWipe(dialog, 1);
        CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
        CtlDialogSetMargins(dialog, INNER_MARGIN, INNER_MARGIN, INNER_MARGIN, INNER_MARGIN);
    }
    // The casts pick the exact interface a page expects. The dialog has several base classes whose
    // addresses can differ, and CReadPageFrame casts its notify pointer straight back to
    // IReadPageFrameNotify.
    CreateChild<CComposePageFrame>(self, 0x90, MAIL_CHILD_COMPOSE, static_cast<IMailDialogFrame*>(this),
                                   static_cast<IMailDialogFrame*>(this));
    CreateChild<CInboxPageFrame>(self, 0x90, MAIL_CHILD_INBOX, static_cast<IInboxPageFrameNotify*>(this),
                                 static_cast<IInboxPageFrameNotify*>(this));
    CreateChild<CReadPageFrame>(self, 0x90, MAIL_CHILD_READ, static_cast<IReadPageFrameNotify*>(this),
                                static_cast<IReadPageFrameNotify*>(this));
    FrameCreate(self, 0x10, MAIL_CHILD_COMPOSE_BUTTON, CtlBtnStandardProc, TextEncodeId(TEXT_COMPOSE));
    if (HintClient::IContext* hints = HintClientContext())
        hints->OnMailDialogOpened();
}

// Hides the read page before showing the compose page, since both occupy the same rectangle. The
// result may be null, so the callers test it before passing anything on.
IComposePageFrame* CMailDialogFrame::ShowCompose() {
    const FrameId self = ThisFrame();
    FrameShow(FrameGetChild(self, MAIL_CHILD_READ), false);
    const FrameId compose = FrameGetChild(self, MAIL_CHILD_COMPOSE);
    FrameShow(compose, true);
    return CComposePageFrame::FromFrameId(compose);
}

void CMailDialogFrame::AddItem(ItemClient::IItem* item) {
    if (IComposePageFrame* compose = ShowCompose())
        compose->AddItem(item);
}

void CMailDialogFrame::SetRecipient(const Guid& recipientId, const wchar* name) {
    if (IComposePageFrame* compose = ShowCompose())
        compose->SetRecipient(recipientId, name);
}

void CMailDialogFrame::SetRecipientName(const wchar* name) {
    if (IComposePageFrame* compose = ShowCompose())
        compose->SetRecipientName(name);
}

// The counterpart of ShowCompose. The compose page is hidden, not destroyed, and keeps its fields
// and attached items.
void CMailDialogFrame::OpenParcel(MailClient::IParcel* parcel) {
    const FrameId self = ThisFrame();
    const FrameId read = FrameGetChild(self, MAIL_CHILD_READ);
    FrameShow(read, true);
    FrameShow(FrameGetChild(self, MAIL_CHILD_COMPOSE), false);
    if (CReadPageFrame* page = CReadPageFrame::FromFrameId(read))
        page->SetParcel(parcel);
}

// With no parcel open the pane falls back to the compose page, whose contents stay as they were.
void CMailDialogFrame::ClosePage() {
    ShowCompose();
}

void CMailDialogFrame::Reply(MailClient::IParcel* parcel) {
    if (IComposePageFrame* compose = ShowCompose())
        compose->Reply(parcel);
}

// Only the compose button's click and the layout request matter here; the pages report through
// their interfaces.
void CMailDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && rec->childCode == MAIL_CHILD_COMPOSE_BUTTON && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
            ShowCompose();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

void CMailDialogFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &margins, INNER_MARGIN);
    const FrameId button = FrameGetChild(self, MAIL_CHILD_COMPOSE_BUTTON);
    // Needed again below, where the button's height is given back to the right-hand pane.
    const float buttonHeight = FrameGetNativeSize(button).y;
    FramePlaceInMargins(button, 0x105, &margins, nullptr);
    FrameMarginsParams inbox = {};
    inbox.inputMask = FrameMarginsParams::INPUT_WIDTH;
    inbox.width = INBOX_WIDTH;
    FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_INBOX), 0xC4, &margins, &inbox);
    // Separates the 300 wide inbox from the pane on its right.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, INNER_MARGIN);
    // The button took its height off the bottom for the inbox column only. The negative amount
    // returns it: with a button 24 high the lower edge rises by 24 and now drops by 24, so the
    // pane reaches down beside the button.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, -buttonHeight);
    RectF pane = margins;
    FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_READ), 0x60, &pane, nullptr);
    // Reset so that the compose page gets the same rectangle as the read page, not what placing
    // that one left.
    pane = margins;
    FramePlaceInMargins(FrameGetChild(self, MAIL_CHILD_COMPOSE), 0x60, &pane, nullptr);
}

int32_t CMailDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // With margins of 15 on each side the content is 730 by 570.
    const CtlDialogMargins m = CtlDialogGetMargins(FrameGetParent(ThisFrame()));
    *query->nativeSize = {CONTENT_WIDTH - m.left - m.right, CONTENT_HEIGHT - m.top - m.bottom};
    return 0;
}

}  // namespace Ui::Mail
