// The mail button: its badge counts the unread mails ("!" from the
// configured high count on) and an attention animation greets a new mail.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/CfgTable.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

namespace Ui::QuickLaunch {

namespace {

constexpr int32_t CHILD_ATTENTION = 0;
constexpr int32_t CHILD_ICON = 1;
constexpr int32_t CHILD_ALERT = 2;
constexpr uint32_t ANCHOR_MAIL = 28;
constexpr uint32_t DIALOG_MAIL = 31;
constexpr uint32_t MAIL_FLAG_READ = 0x10;
constexpr uint32_t MAIL_FLAG_QUIET = 0x80;
constexpr float NEW_MAIL_DELAY = 1.5f;
constexpr uint32_t SOUND_NEW_MAIL = 124;
constexpr uint32_t ATTENTION_WHILE_OPEN = 0x10000;
constexpr uint32_t ATTENTION_CLOSED = 0x18000;
constexpr QuickLaunchIcons ICONS = {{111752, 111753, 111754, 111755}};
constexpr uint32_t TEXT_LABEL = 46582;

class IBtnMail {
protected:
    ~IBtnMail() = default;
};

// The object listens to the mail context and the dialog manager from its constructor on, so it is
// a listener before Create has run. The unread count is not kept in a field: Update recounts the
// parcels whenever it is called, so no running number can drift from the mail list.
class CBtnMail final : public TFrame<CBtnMail, IBtnMail>,
                       public MailClient::IContextNotify,
                       public Ui::IDialogMgrNotify {
public:
    CBtnMail() {
        // Having no mail context is a valid state. The flag then stays false, Update counts zero
        // unread mails and the icon can still be clicked.
        if (MailClient::IContext* mail = MailClientContext()) {
            mail->AddNotify(this);
            m_mailRegistered = true;
        }
        UiGetDialogMgr()->AddNotify(this);
    }
    ~CBtnMail() {
        QuickLaunchSetLaunchButtonActive(QL_LAUNCH_MAIL, false);
        // Does nothing more if Shutdown has already left the mail context, because LeaveMail
        // clears the flag.
        LeaveMail();
        UiGetDialogMgr()->RemoveNotify(this);
    }
    CBtnMail(const CBtnMail&) = delete;
    CBtnMail& operator=(const CBtnMail&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        FrameSetZOrder(QuickLaunchCreateIcon(self, CHILD_ICON, 0, ICONS, TEXT_LABEL, 0), 0);
        // The alert has to exist before the call to Update below, which finds it by its child code
        // to fill it and to show or hide it. That call also counts the mails that were there
        // before the button.
        FrameSetZOrder(FrameCreate(self, 0x90, CHILD_ALERT, &CAlert::Proc, nullptr), 1);
        AnchorPointSetFlags(ANCHOR_MAIL, 1);
        Update();
    }
    void Teardown() { AnchorPointSetFlags(ANCHOR_MAIL, 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_TIMER:
                // ParcelAdded sets timer 0 for a normal mail and timer 1 for one with the quiet
                // flag. Both start the animation and recount the badge, so the badge takes in a
                // new mail when the timer fires and not when the parcel arrives.
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId <= 1) {
                    const uint32_t style = UiGetDialogMgr()->IsDialogOpen(DIALOG_MAIL) ? ATTENTION_WHILE_OPEN
                                                                                        : ATTENTION_CLOSED;
                    AttentionAnimationCreate(self, CHILD_ATTENTION, style, -1);
                    // The animation is created without a position. Its centre is set by the layout
                    // handler, so a layout has to follow.
                    FrameInvalidateLayout(self);
                    Update();
                    // A quiet mail, timer 1, gets the animation without the sound.
                    if (timer->timerId == 0)
                        if (Au::IAuContext* audio = AuContext())
                            audio->PlayCue(SOUND_NEW_MAIL);
                }
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    // The centre is half the button's size, so a button of 48 by 48 puts it at 24,
                    // 24.
                    AttentionAnimationSetCenter(self, CHILD_ATTENTION, {rec->width / 2.0f, rec->height / 2.0f});
                    FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
                    QuickLaunchPlaceAlert(self, CHILD_ALERT, rec->width, rec->height);
                }
                break;
            case FRAME_MSG_RECT_CHANGED:
                QuickLaunchAnchorAtCentre(self, ANCHOR_MAIL);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (QuickLaunchIsIconClick(p1, CHILD_ICON))
                    UiGetDialogMgr()->ToggleMail();
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

    // MailClient::IContextNotify
    void Shutdown() override { LeaveMail(); }
    void ParcelAdded(MailClient::IParcel* parcel) override {
        // The mail is not announced at once but after NEW_MAIL_DELAY, by the timer branch of
        // FrameMessage. Without a frame there is nothing to carry the timer, and the parcel waits
        // for the next recount.
        if (parcel && ThisFrame())
            FrameTimerSet(ThisFrame(), (parcel->GetFlags() & MAIL_FLAG_QUIET) ? 1 : 0, NEW_MAIL_DELAY);
    }
    void ParcelRemoved(MailClient::IParcel* parcel, uint32_t index) override {
        (void)parcel, (void)index;
        Update();
    }
    void ParcelRead(MailClient::IParcel* parcel) override {
        (void)parcel;
        Update();
    }
    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialog) override {
        // Opening the mail dialog ends a running attention animation. One that starts while the
        // dialog is already open is not stopped here; it gets the ATTENTION_WHILE_OPEN style
        // instead.
        if (dialog == DIALOG_MAIL && ThisFrame())
            if (const FrameId attention = FrameGetChild(ThisFrame(), CHILD_ATTENTION))
                FrameDestroy(attention);
    }
    void OnDialogClosed(uint32_t dialog) override { (void)dialog; }

private:
    // Can be called more than once: both Shutdown and the destructor come here, and the cleared
    // flag keeps the second call from removing the listener again. If the context is already gone,
    // just the flag is cleared.
    void LeaveMail() {
        if (m_mailRegistered)
            if (MailClient::IContext* mail = MailClientContext())
                mail->RemoveNotify(this);
        m_mailRegistered = false;
    }
    void Update() {
        // After LeaveMail the context is no longer asked, even if one still exists, and the count
        // is zero.
        MailClient::IContext* mail = m_mailRegistered ? MailClientContext() : nullptr;
        uint32_t unread = 0;
        for (uint32_t i = 0, n = mail ? mail->GetParcelCount() : 0; i < n; ++i)
            if (const MailClient::IParcel* parcel = mail->GetParcelByIndex(i); parcel && !(parcel->GetFlags() & MAIL_FLAG_READ))
                ++unread;
        const FrameId alert = FrameGetChild(ThisFrame(), CHILD_ALERT);
        if (IAlert* badge = QuickLaunchAlertOf(ThisFrame(), CHILD_ALERT)) {
            // The configured count itself already shows the symbol: with a setting of 10, nine
            // unread mails show "9" and ten show "!".
            if (unread < ConfigGetInt(QL_CONFIG_MAIL_COUNT_HIGH))
                badge->SetCount(unread);
            else
                badge->SetSymbol(IAlert::SYMBOL_ATTENTION);
        }
        // A count of zero is still written to the badge above, but the badge is hidden, so no "0"
        // is seen.
        if (alert)
            FrameShow(alert, unread != 0);
        // The launch button's active state follows the same test as the badge. The destructor sets
        // it back to false, since it is kept outside this object.
        QuickLaunchSetLaunchButtonActive(QL_LAUNCH_MAIL, unread != 0);
    }

    bool m_mailRegistered = false;
};

}  // namespace

int32_t QuickLaunchMailProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnMail::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
