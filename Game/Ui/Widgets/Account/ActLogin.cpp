/*
 * Builds and runs two account pages: the login form and the password-change form. Create makes the
 * child controls under fixed codes, child notifications then drive the button states, the
 * preferences and the submit, and Layout and NativeSize place and measure the same children. The
 * login page ends in a Login call on the view, while the password page hands both passwords to its
 * parent frame. Preferences hold the choices that outlast the page, and password texts are copied
 * only briefly and wiped after use.
 */
#include "Game/Ui/Widgets/Account/ActLogin.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Param/Param.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Account/ActChromaHash.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Game/View/View.h"
#include "Services/Crypt/CryptPassword.h"

#include <algorithm>
#include <cstring>

namespace Ui {
namespace {

// For children whose place and size are set by the page in its Layout.
constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t STYLES_PUSH_BUTTON = STYLES_CHILD | CTL_BTN_STYLE_ENTER;
constexpr uint32_t STYLES_CHECK_BOX = STYLES_CHILD | CTL_BTN_STYLE_CHECK_BOX;
constexpr uint32_t STYLES_PASSWORD = STYLES_CHILD | CTL_EDIT_STYLE_PASSWORD;
constexpr uint32_t STYLES_STATUS_SELECT = 0x2B0;
constexpr uint32_t TEXT_FORMAT_LABEL = 0x40;

// Login page texts.
constexpr uint32_t TEXT_EMAIL = 48081;
constexpr uint32_t TEXT_PASSWORD = 47132;
constexpr uint32_t TEXT_LOGIN = 48735;
constexpr uint32_t TEXT_STATUS = 116486;
constexpr uint32_t TEXT_REMEMBER_EMAIL = 47766;
constexpr uint32_t TEXT_REMEMBER_PASSWORD = 47280;
constexpr uint32_t TEXT_SESSION_HINT = 47820;
// Password-change page texts.
constexpr uint32_t TEXT_CHANGE_HEADING = 46577;
constexpr uint32_t TEXT_CHANGE_CURRENT = 46832;
constexpr uint32_t TEXT_CHANGE_NEW = 47908;
constexpr uint32_t TEXT_CHANGE_REPEAT = 47125;
constexpr uint32_t TEXT_CHANGE_CONFIRM = 48707;

// The look of the login dialog.
constexpr uint32_t LOGIN_BACKGROUND_BASE = 18;

constexpr float GAP = 5.0f;
// Used by both pages, in Layout as well as in NativeSize, so that the measured width matches the
// placed fields.
constexpr float FIELD_WIDTH = 150.0f;
constexpr float PASSWORD_CHANGE_MIN_WIDTH = 400.0f;

constexpr uint32_t TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

// The login page asks for the formatted variant; the password-change page does not.
FrameId CreateLabel(FrameId parent, int32_t childCode, uint32_t textId, bool formatted) {
    const FrameId label = FrameCreate(parent, STYLES_CHILD, childCode, CtlTextProc, TextEncodeId(textId));
    if (formatted)
        CtlSetMsg83(label, TEXT_FORMAT_LABEL);
    return label;
}

FrameId CreateButton(FrameId parent, uint32_t styles, int32_t childCode, uint32_t textId) {
    return FrameCreate(parent, styles, childCode, CtlBtnStandardProc, TextEncodeId(textId));
}

// A whole copy of an edit field's text; its characters are wiped when it
// goes (passwords).
class CFieldText {
public:
    // Takes the text at its full length instead of cutting it to a fixed buffer.
    explicit CFieldText(FrameId edit) { CtlEditGetTextToArray(edit, &m_text); }
    ~CFieldText() {
        // An empty array has nothing to wipe, so its pointer is not touched.
        if (m_text.Count())
            MemWipe(m_text.Ptr(), m_text.Count() * sizeof(wchar));
    }
    // Not copyable: each instance wipes only its own characters, and passing copies around would
    // spread the password in memory.
    CFieldText(const CFieldText&) = delete;
    CFieldText& operator=(const CFieldText&) = delete;

    // Never null, so results can go straight to StrCmp or Login. The pointer is good only while
    // this object lives.
    const wchar* Get() const { return m_text.Count() ? m_text.Ptr() : u""; }

private:
    TFArray<wchar> m_text;
};

// The width given, the height native.
FrameMarginsParams AtWidth(float width) {
    FrameMarginsParams params = {};
    // Marks the width as the one given dimension.
    params.inputMask = FrameMarginsParams::INPUT_WIDTH;
    params.width = width;
    return params;
}

// A null or an empty preference both count as no session.
bool SessionIsRemembered() {
    const wchar* session = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    return session && session[0];
}

}  // namespace

//============================================================================
// Login page
//============================================================================

void CAccountLogin::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    // The look is set on the parent, so this page has to be created as the child of a dialog.
    CtlDialogSetBackgroundBase(dialog, LOGIN_BACKGROUND_BASE);
    CtlDialogSetBackgroundWipe(dialog, 0);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    CtlDialogSetBorder(dialog, 0);

    // May be null. The page is still built then, with empty fields, and Create returns before any
    // automatic login.
    View::IContext* view = ViewGetContext();
    const MainLoginData* login = view ? view->GetLoginData() : nullptr;
    // The record's e-mail fills its 64 units without a terminator at most.
    wchar email[MAIN_LOGIN_ACCOUNT_CHARS + 1] = {};
    // The array is one unit longer than the record and starts zeroed, so even a name that fills
    // the record ends in a terminator.
    if (login)
        memcpy(email, login->accountName, sizeof(login->accountName));
    // Stays empty without login data, which makes havePassword false.
    wchar password[MAIN_LOGIN_PASSWORD_CHARS + 1] = {};
    if (login)
        ViewGetLoginPassword(password);
    const bool havePassword = password[0] != 0;

    CreateLabel(self, ACCOUNT_LOGIN_CHILD_EMAIL_LABEL, TEXT_EMAIL, true);
    const FrameId emailField = FrameCreate(self, STYLES_CHILD, ACCOUNT_LOGIN_CHILD_EMAIL, CtlEditBoxProc, nullptr);
    CtlEditSetText(emailField, email);
    CreateLabel(self, ACCOUNT_LOGIN_CHILD_PASSWORD_LABEL, TEXT_PASSWORD, true);
    const FrameId passwordField =
        FrameCreate(self, STYLES_PASSWORD, ACCOUNT_LOGIN_CHILD_PASSWORD, CtlEditBoxProc, nullptr);
    // True when the password field needs no typing, either because it holds a real password or
    // because a session is remembered.
    bool prefilled = false;
    if (havePassword) {
        CtlEditSetText(passwordField, password);
        prefilled = true;
    } else if (PrefGetFlag(PREF_FLAG_PASSWORD) && SessionIsRemembered()) {
        // No password exists in this case: the field gets a hint text while its own text stays
        // unset.
        CtlSetMsg81(passwordField, TextEncodeId(TEXT_SESSION_HINT));
        prefilled = true;
    }
    // The edit field has its text by now, and later code needs only havePassword, so the local
    // copy ends here.
    MemWipe(password, sizeof(password));
    CreateButton(self, STYLES_PUSH_BUTTON, ACCOUNT_LOGIN_CHILD_LOGIN, TEXT_LOGIN);
    FrameCreate(self, FRAME_STYLE_NOTIFY_PARAM, ACCOUNT_LOGIN_CHILD_CHROMA_HASH, &CChromaHash::Proc,
                static_cast<IAccountLogin*>(this));
    CreateLabel(self, ACCOUNT_LOGIN_CHILD_STATUS_LABEL, TEXT_STATUS, true);
    const FrameId status = FrameCreate(self, STYLES_STATUS_SELECT, ACCOUNT_LOGIN_CHILD_STATUS,
                                       &Contacts::CStatusSelect::Proc, static_cast<IAccountLogin*>(this));
    if (Contacts::CStatusSelect* select = Contacts::CStatusSelect::FromFrameId(status))
        select->SetStatus(ACCOUNT_LOGIN_INITIAL_STATUS);
    const FrameId rememberEmail =
        CreateButton(self, STYLES_CHECK_BOX, ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL, TEXT_REMEMBER_EMAIL);
    const FrameId rememberPassword =
        CreateButton(self, STYLES_CHECK_BOX, ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD, TEXT_REMEMBER_PASSWORD);

    // Remembering the password depends on remembering the e-mail. With the e-mail box off, the
    // password box is disabled and its stored flag is not shown. SyncCheckBoxes keeps the same
    // rule after clicks.
    const uint32_t keepEmail = PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS);
    CtlSetMsg72(rememberEmail, keepEmail);
    FrameEnable(rememberPassword, keepEmail != 0);
    if (keepEmail)
        CtlSetMsg72(rememberPassword, PrefGetFlag(PREF_FLAG_PASSWORD));

    // The focus goes to the first field that still needs input: no e-mail, the e-mail field;
    // e-mail but nothing prefilled, the password field; otherwise it is not set here.
    if (!email[0])
        FrameSetFocus(emailField);
    else if (!prefilled)
        FrameSetFocus(passwordField);

    // FrameMessage accepts only this button and treats another one as fatal, so the two places
    // must change together.
    FrameGamepadRegister(self, ACCOUNT_LOGIN_GAMEPAD_BUTTON);
    // Runs after the fields and the button exist, since it reads and enables them by child code.
    UpdateLoginButton();

    if (!view)
        return;
    // Tries the automatic logins in order, at most one of them. An e-mail with a real password
    // submits at once; an e-mail with only a remembered session also needs the autologin flag.
    // Failing that comes the domain login, and then the token login, which needs all three
    // strings. If none applies, the page waits for the user.
    if (email[0] && (havePassword || (prefilled && ParamGetFlag(PARAM_FLAG_AUTOLOGIN)))) {
        Submit();
    } else if (ParamGetFlag(PARAM_FLAG_DOMAINLOGIN)) {
        // Goes to the view directly instead of through Submit, so no preference is written and no
        // sound is played.
        view->Login(email, nullptr, ACCOUNT_LOGIN_MODE_NO_STATUS);
    } else if (!ParamIsStringEmpty(PARAM_STRING_USERID) && !ParamIsStringEmpty(PARAM_STRING_TOKEN) &&
               !ParamIsStringEmpty(PARAM_STRING_TOKENPASSWORD)) {
        // The two secrets live in local arrays just for the call and are wiped right after it. The
        // user id is not treated as a secret and is read in place.
        wchar token[PARAM_STRING_CHARS] = {};
        wchar tokenPassword[PARAM_STRING_CHARS] = {};
        ParamCopySecret(PARAM_STRING_TOKEN, token, PARAM_STRING_CHARS);
        ParamCopySecret(PARAM_STRING_TOKENPASSWORD, tokenPassword, PARAM_STRING_CHARS);
        view->PortalLogin(ParamGetString(PARAM_STRING_USERID), token, tokenPassword, ACCOUNT_LOGIN_MODE_NO_STATUS);
        MemWipe(token, sizeof(token));
        MemWipe(tokenPassword, sizeof(tokenPassword));
    }
}

// Handles the registered gamepad button, child notifications and layout requests; other messages
// are ignored.
void CAccountLogin::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_GAMEPAD_DOWN: {
            const FrameGamepadMsg* pad = p1.As<const FrameGamepadMsg>();
            // Create registered just one button, so a missing record or another button means the
            // registration and this code disagree.
            if (!pad || pad->button != ACCOUNT_LOGIN_GAMEPAD_BUTTON)
                FATAL("No valid case for switch variable 'msg.button'");
            Submit();
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// Reacts to one child at a time by its code. Whatever can change the form ends in
// UpdateLoginButton, so the button follows the fields and the boxes.
void CAccountLogin::ChildNotify(const FrameNotifyRec& rec) {
    switch (rec.childCode) {
        case ACCOUNT_LOGIN_CHILD_LOGIN:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                Submit();
            break;
        case ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // Stored at the click, because Submit later reads this flag to decide whether the
                // e-mail is kept.
                PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, CtlGetMsg74(Child(ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL)) ? 1 : 0);
                SyncCheckBoxes();
                UpdateLoginButton();
            }
            break;
        case ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // No flag is written here: SyncCheckBoxes stores the password choice itself.
                SyncCheckBoxes();
                UpdateLoginButton();
            }
            break;
        case ACCOUNT_LOGIN_CHILD_EMAIL:
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                UpdateLoginButton();
            else if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER)
                PressLogin();
            else if (rec.notifyId == CTL_EDIT_NOTIFY_TAB)
                FrameSetFocus(Child(ACCOUNT_LOGIN_CHILD_PASSWORD));
            break;
        case ACCOUNT_LOGIN_CHILD_PASSWORD:
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                // Typing replaces the remembered session. It is forgotten before UpdateLoginButton
                // runs, because that reads the session again.
                if (SessionIsRemembered())
                    ForgetSession();
                PasswordToChromaHash();
                UpdateLoginButton();
            } else if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER) {
                PressLogin();
            } else if (rec.notifyId == CTL_EDIT_NOTIFY_TAB) {
                FrameSetFocus(Child(ACCOUNT_LOGIN_CHILD_EMAIL));
            }
            break;
        case ACCOUNT_LOGIN_CHILD_MODAL:
            // The modal can end by its button or by being destroyed in some other way. Both paths
            // enable the page again, so it cannot stay locked behind a dialog that is gone.
            if (rec.notifyId == 5) {
                FrameDestroy(rec.childId);
                FrameEnable(ThisFrame(), true);
            } else if (rec.notifyId == FRAME_NOTIFY_DESTROYED) {
                FrameEnable(ThisFrame(), true);
            }
            break;
        default:
            break;
    }
}

// Places two columns: on the left three rows of label and field with the two check boxes below, on
// the right the login button with the colour bars under it.
void CAccountLogin::Layout(const FrameLayoutRec& rec) {
    const FrameId labels[3] = {Child(ACCOUNT_LOGIN_CHILD_EMAIL_LABEL), Child(ACCOUNT_LOGIN_CHILD_PASSWORD_LABEL),
                               Child(ACCOUNT_LOGIN_CHILD_STATUS_LABEL)};
    const FrameId fields[3] = {Child(ACCOUNT_LOGIN_CHILD_EMAIL), Child(ACCOUNT_LOGIN_CHILD_PASSWORD),
                               Child(ACCOUNT_LOGIN_CHILD_STATUS)};
    // The widest label sets the width for all three, so the fields line up in one column.
    float labelWidth = 0.0f;
    for (FrameId label : labels)
        labelWidth = std::max(labelWidth, FrameGetNativeSize(label).x);

    RectF margins = rec.content;
    for (uint32_t row = 0; row < 3; ++row) {
        // A row uses up the horizontal margins from the left. They are put back at the end of the
        // row, while the consumed height stays, which moves the next row down. With labels 60
        // wide, a field starts 65 units from the left edge in all rows.
        const float left = margins.x0, right = margins.x1;
        FrameMarginsParams label = AtWidth(labelWidth);
        FramePlaceInMargins(labels[row], TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &margins, &label);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, GAP);
        FrameMarginsParams field = AtWidth(FIELD_WIDTH);
        FramePlaceInMargins(fields[row], TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &margins, &field);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
        margins.x0 = left;
        margins.x1 = right;
    }
    FrameMarginsParams box = {};
    FramePlaceInMargins(Child(ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &margins, &box);
    // The placement writes the resulting width back into the parameters. It is needed below, as a
    // long check box text can be wider than label and field together.
    const float boxWidth = box.placedWidth;
    FramePlaceInMargins(Child(ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &margins, nullptr);

    // Starts again from the full content area for the right column, otherwise the button would
    // begin below the check boxes.
    margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, std::max(labelWidth + FIELD_WIDTH, boxWidth) + GAP);
    FramePlaceInMargins(Child(ACCOUNT_LOGIN_CHILD_LOGIN),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
    // Insets the colour bars on both sides, so they are narrower than the button above them.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &margins, GAP);
    FramePlaceInMargins(Child(ACCOUNT_LOGIN_CHILD_CHROMA_HASH), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH,
                        &margins, nullptr);
}

int32_t CAccountLogin::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Must be worked out from the same labels as in Layout, or the fields would not fit the size
    // reported here.
    float labelWidth = 0.0f;
    for (int32_t code : {ACCOUNT_LOGIN_CHILD_EMAIL_LABEL, ACCOUNT_LOGIN_CHILD_PASSWORD_LABEL,
                         ACCOUNT_LOGIN_CHILD_STATUS_LABEL})
        labelWidth = std::max(labelWidth, FrameGetNativeSize(Child(code)).x);
    const Vec2 email = FrameMeasureNativeSize(Child(ACCOUNT_LOGIN_CHILD_EMAIL), {0.0f, FIELD_WIDTH});
    const Vec2 password = FrameMeasureNativeSize(Child(ACCOUNT_LOGIN_CHILD_PASSWORD), {0.0f, FIELD_WIDTH});
    const Vec2 status = FrameGetNativeSize(Child(ACCOUNT_LOGIN_CHILD_STATUS));
    const Vec2 box1 = FrameGetNativeSize(Child(ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL));
    const Vec2 box2 = FrameGetNativeSize(Child(ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD));
    const Vec2 button = FrameGetNativeSize(Child(ACCOUNT_LOGIN_CHILD_LOGIN));
    // The form is as wide as its widest part. With labels of 60, a status control of 140 and boxes
    // narrower than the fields, that is 60 + 5 + 150 = 215; a button of 80 makes the page 215 + 5
    // + 80 = 300 wide.
    const float form = std::max({labelWidth + GAP + std::max(FIELD_WIDTH, status.x), box1.x, box2.x});
    *query->nativeSize = {form + GAP + button.x,
                          email.y + GAP + password.y + GAP + status.y + GAP + box1.y + box2.y};
    return 0;
}

// Login needs an e-mail and either a typed password or a remembered session, which is what lets a
// user log in with the password field empty.
void CAccountLogin::UpdateLoginButton() {
    const bool haveEmail = CtlGetMsg75OrZero(Child(ACCOUNT_LOGIN_CHILD_EMAIL)) > 0;
    const bool havePassword = CtlGetMsg75OrZero(Child(ACCOUNT_LOGIN_CHILD_PASSWORD)) > 0;
    FrameEnable(Child(ACCOUNT_LOGIN_CHILD_LOGIN), haveEmail && (havePassword || SessionIsRemembered()));
}

// Brings the password box, its stored flag and the session into line with the e-mail box. It reads
// the controls, so it must run after a click has changed them.
void CAccountLogin::SyncCheckBoxes() {
    const FrameId rememberEmail = Child(ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL);
    const FrameId rememberPassword = Child(ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD);
    const bool keepEmail = CtlGetMsg74(rememberEmail) != 0;
    // Has to come before the box is read back below. With both boxes ticked, unticking the e-mail
    // clears the password box, so keepPassword reads 0, the flag is stored as 0 and the session is
    // forgotten.
    if (!keepEmail)
        CtlSetMsg72(rememberPassword, 0);
    FrameEnable(rememberPassword, keepEmail);
    const uint32_t keepPassword = CtlGetMsg74(rememberPassword) ? 1 : 0;
    PrefSetFlag(PREF_FLAG_PASSWORD, keepPassword);
    // A session must not outlive the wish to be remembered.
    if (!keepPassword)
        ForgetSession();
}

// Clears both traces of the session: the hint in the password field and the stored preference.
void CAccountLogin::ForgetSession() {
    CtlSetMsg81(Child(ACCOUNT_LOGIN_CHILD_PASSWORD), nullptr);
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
}

// Passes the current password to the colour bars. The copy is wiped on return, which works because
// SetText does not keep the pointer.
void CAccountLogin::PasswordToChromaHash() {
    const CFieldText password(Child(ACCOUNT_LOGIN_CHILD_PASSWORD));
    if (CChromaHash* hash = CChromaHash::FromFrameId(Child(ACCOUNT_LOGIN_CHILD_CHROMA_HASH)))
        hash->SetText(password.Get());
}

// Sends the form as it stands. It is reached from a button click, the gamepad button and the
// automatic login in Create.
void CAccountLogin::Submit() {
    AuPlayUiSound(ACCOUNT_LOGIN_SOUND);
    // Both copies last until the end of the method, so the pointers given to Login stay valid
    // during the call.
    const CFieldText email(Child(ACCOUNT_LOGIN_CHILD_EMAIL));
    const CFieldText password(Child(ACCOUNT_LOGIN_CHILD_PASSWORD));
    // Written on each submit: with the box off, an address stored earlier is overwritten too.
    PrefSetString(PREF_STRING_EMAIL, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) ? email.Get() : u"");
    Contacts::CStatusSelect* select = Contacts::CStatusSelect::FromFrameId(Child(ACCOUNT_LOGIN_CHILD_STATUS));
    // The chosen status is translated to its network value. If the control is missing, the initial
    // status is used.
    const uint32_t mode = PortalStatusToNet(select ? select->GetStatus() : ACCOUNT_LOGIN_INITIAL_STATUS);
    if (View::IContext* view = ViewGetContext())
        view->Login(email.Get(), password.Get(), mode);
    // The login data's password is wiped after every submit, typed or not.
    ViewWipeLoginPassword();
}

// Enter clicks the button instead of calling Submit, so it takes the same route as the mouse: the
// button reports the click, and ChildNotify submits.
void CAccountLogin::PressLogin() {
    FrameSendMsg(Child(ACCOUNT_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_CLICK, 0, 0);
}

//============================================================================
// Password-change page
//============================================================================

void CPasswordChange::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CreateLabel(self, PASSWORD_CHANGE_CHILD_HEADING, TEXT_CHANGE_HEADING, false);
    CreateLabel(self, PASSWORD_CHANGE_CHILD_CURRENT_LABEL, TEXT_CHANGE_CURRENT, false);
    CreateLabel(self, PASSWORD_CHANGE_CHILD_NEW_LABEL, TEXT_CHANGE_NEW, false);
    CreateLabel(self, PASSWORD_CHANGE_CHILD_REPEAT_LABEL, TEXT_CHANGE_REPEAT, false);
    const FrameId current = FrameCreate(self, STYLES_PASSWORD, PASSWORD_CHANGE_CHILD_CURRENT, CtlEditBoxProc, nullptr);
    FrameCreate(self, STYLES_PASSWORD, PASSWORD_CHANGE_CHILD_NEW, CtlEditBoxProc, nullptr);
    FrameCreate(self, STYLES_PASSWORD, PASSWORD_CHANGE_CHILD_REPEAT, CtlEditBoxProc, nullptr);
    const FrameId confirm = CreateButton(self, STYLES_PUSH_BUTTON, PASSWORD_CHANGE_CHILD_CONFIRM, TEXT_CHANGE_CONFIRM);
    FrameSetFocus(current);
    // The fields start empty, so there is nothing to confirm until UpdateConfirmButton has seen a
    // valid pair.
    FrameEnable(confirm, false);
}

void CPasswordChange::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

// The three fields share one case: a change rechecks the pair, and Tab moves the focus.
void CPasswordChange::ChildNotify(const FrameNotifyRec& rec) {
    switch (rec.childCode) {
        case PASSWORD_CHANGE_CHILD_CONFIRM:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                Confirm();
            break;
        case PASSWORD_CHANGE_CHILD_NEW:
        case PASSWORD_CHANGE_CHILD_CURRENT:
        case PASSWORD_CHANGE_CHILD_REPEAT:
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                UpdateConfirmButton();
            } else if (rec.notifyId == CTL_EDIT_NOTIFY_TAB) {
                // Forward 2 to 1 to 3 to 2; backward the other way round.
                static const int32_t FORWARD[4] = {0, PASSWORD_CHANGE_CHILD_REPEAT, PASSWORD_CHANGE_CHILD_NEW,
                                                   PASSWORD_CHANGE_CHILD_CURRENT};
                static const int32_t BACKWARD[4] = {0, PASSWORD_CHANGE_CHILD_CURRENT, PASSWORD_CHANGE_CHILD_REPEAT,
                                                    PASSWORD_CHANGE_CHILD_NEW};
                // A nonzero value means backward. From the current-password field forward leads to
                // the new one, backward to the repeated one.
                FrameSetFocus(Child((rec.value ? BACKWARD : FORWARD)[rec.childCode]));
            }
            break;
        default:
            break;
    }
}

// Enables Confirm only if both new texts are equal and the password is valid. Two empty fields are
// equal as well, so the decision then falls to PasswordIsValid. The current password is not looked
// at.
void CPasswordChange::UpdateConfirmButton() {
    // The whole texts: a longer password is never cut to a shorter one.
    const CFieldText newPassword(Child(PASSWORD_CHANGE_CHILD_NEW));
    const CFieldText repeated(Child(PASSWORD_CHANGE_CHILD_REPEAT));
    FrameEnable(Child(PASSWORD_CHANGE_CHILD_CONFIRM),
                !StrCmp(newPassword.Get(), repeated.Get()) && PasswordIsValid(newPassword.Get()));
}

// Hands the two passwords to the parent, then empties the form and returns to the first field. The
// inner block ends the copies early, so they are wiped before the fields are reset.
void CPasswordChange::Confirm() {
    {
        const CFieldText newPassword(Child(PASSWORD_CHANGE_CHILD_NEW));
        const CFieldText current(Child(PASSWORD_CHANGE_CHILD_CURRENT));
        // Disabled before the parent is told, so the same pair cannot be confirmed a second time
        // while it is being handled.
        FrameEnable(Child(PASSWORD_CHANGE_CHILD_CONFIRM), false);
        // Holds only pointers into the two copies above. The parent must use or copy the texts
        // during the notification, since they are wiped when the block ends.
        PasswordChangePair pair = {current.Get(), newPassword.Get()};
        FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, &pair);
    }
    const FrameId current = Child(PASSWORD_CHANGE_CHILD_CURRENT);
    CtlEditSetText(current, u"");
    CtlEditSetText(Child(PASSWORD_CHANGE_CHILD_NEW), u"");
    CtlEditSetText(Child(PASSWORD_CHANGE_CHILD_REPEAT), u"");
    FrameSetFocus(current);
}

// Shared by Layout and NativeSize, so both use the same label column.
float CPasswordChange::LabelWidth() const {
    float width = 0.0f;
    for (int32_t code :
         {PASSWORD_CHANGE_CHILD_CURRENT_LABEL, PASSWORD_CHANGE_CHILD_NEW_LABEL, PASSWORD_CHANGE_CHILD_REPEAT_LABEL})
        width = std::max(width, FrameGetNativeSize(Child(code)).x);
    return width;
}

void CPasswordChange::Layout(const FrameLayoutRec& rec) {
    // Spacing on this page follows the text line height, not the fixed GAP of the login page.
    const float line = FrameTextStyleLineHeight(-1);
    const float labelWidth = LabelWidth();
    RectF margins = rec.content;
    FramePlaceInMargins(Child(PASSWORD_CHANGE_CHILD_HEADING),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, line);
    const int32_t rows[3][2] = {{PASSWORD_CHANGE_CHILD_CURRENT_LABEL, PASSWORD_CHANGE_CHILD_CURRENT},
                                {PASSWORD_CHANGE_CHILD_NEW_LABEL, PASSWORD_CHANGE_CHILD_NEW},
                                {PASSWORD_CHANGE_CHILD_REPEAT_LABEL, PASSWORD_CHANGE_CHILD_REPEAT}};
    for (const auto& row : rows) {
        // Restored after the row, so that the next label starts at the left edge again.
        const float left = margins.x0, right = margins.x1;
        FrameMarginsParams label = AtWidth(labelWidth);
        FramePlaceInMargins(Child(row[0]), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &margins, &label);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, line / 2);
        FrameMarginsParams field = AtWidth(FIELD_WIDTH);
        FramePlaceInMargins(Child(row[1]), TOP_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &margins, &field);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, line / 2);
        margins.x0 = left;
        margins.x1 = right;
    }
    // Without a consume flag, since nothing is placed after the button.
    FramePlaceInMargins(Child(PASSWORD_CHANGE_CHILD_CONFIRM), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT,
                        &margins, nullptr);
}

int32_t CPasswordChange::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float line = FrameTextStyleLineHeight(-1);
    // The minimum often decides: labels of 100 and a line of 16 give 100 + 8 + 150 = 258, which is
    // raised to 400.
    const float width = std::max(LabelWidth() + line / 2 + FIELD_WIDTH, PASSWORD_CHANGE_MIN_WIDTH);
    // Measured at the final width, because the number of lines the heading wraps to depends on it.
    const float heading = FrameMeasureNativeSize(Child(PASSWORD_CHANGE_CHILD_HEADING), {width, 0.0f}).y;
    // One field stands for all three, as they are created with the same styles. With a heading of
    // 16, a line of 16, fields of 20 and a button of 24, the height is 16 + 16 + 3 * 28 + 24 =
    // 140.
    const float field = FrameGetNativeSize(Child(PASSWORD_CHANGE_CHILD_NEW)).y;
    const float button = FrameGetNativeSize(Child(PASSWORD_CHANGE_CHILD_CONFIRM)).y;
    // A whole line under the heading, as the layout leaves it.
    *query->nativeSize = {width, heading + line + 3 * (field + line / 2) + button};
    return 0;
}

}  // namespace Ui

// A free function, so that code creating the page needs only this procedure and not the class; it
// forwards the message unchanged.
int32_t AccountLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CAccountLogin::Proc(hdr, p1, p2);
}

// The same kind of entry point for the password-change page.
int32_t PasswordChangeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CPasswordChange::Proc(hdr, p1, p2);
}
