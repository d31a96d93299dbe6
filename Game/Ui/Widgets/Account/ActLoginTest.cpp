#include "Game/Ui/Widgets/Account/ActLogin.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Net/GcClient.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Account/ActChromaHash.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Game/View/View.h"
#include "Services/PortalCli/PortalClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ActLoginTest {
// Needs the default view context, so it is called after ViewCreate. It zeroes the whole record
// first, so a second call leaves nothing of the earlier e-mail or password. Its ASSERT_TRUE ends
// just the helper; the calling test goes on with a failure recorded.
void SeedLoginData(const char16_t* email, const char16_t* password);
}

// The preference store's calls.
void PrefInit();
// Declared by hand here, so the signatures and the constants below must stay in step with the
// store. A wrong constant would still compile and would read or write another preference.
void PrefResetForTest();
uint32_t PrefGetFlag(uint32_t pref);
void PrefSetFlag(uint32_t pref, uint32_t value);
const wchar* PrefGetString(uint32_t pref);
void PrefSetString(uint32_t pref, const wchar* text);
constexpr uint32_t PREF_FLAG_EMAIL_ADDRESS = 25;
constexpr uint32_t PREF_FLAG_PASSWORD = 26;
constexpr uint32_t PREF_STRING_EMAIL = 0;
constexpr uint32_t PREF_STRING_LONG_TERM_LOGIN_SESSION = 1;

namespace {

constexpr uint32_t KEY_ENTER_CODE = 20;

// Makes a null pointer visible as text, so that a check can tell it from an empty string. The
// domain login passes null for the password, the remembered session passes an empty one.
std::u16string Opt(const wchar* text) {
    return text ? std::u16string(text) : std::u16string(u"<null>");
}

// Owns copies of the texts, so the checks don't depend on the caller's buffers after the call; the
// page's password may be wiped by then.
struct LoginCall {
    std::u16string name, password;
    uint32_t mode;
};

class CRecordingGc final : public Gc::IClient {
public:
    // Records and answers nothing, so a test can submit several times on one page and count the
    // calls.
    void AccountLogin(const wchar* name, const wchar* password, uint32_t flags) override {
        logins.push_back({Opt(name), Opt(password), flags});
    }
    std::vector<LoginCall> logins;
};

class CRecordingPortal final : public PortalCli::IContext {
public:
    // Joins the second and third argument with a slash, so both fit the one password field: token
    // T-2 and token password P-3 are kept as "T-2/P-3". A null in either place shows as "<null>".
    void Login(const wchar* name, const wchar* password, const wchar* extra, uint32_t value) override {
        logins.push_back({Opt(name), Opt(password) + u"/" + Opt(extra), value});
    }
    std::vector<LoginCall> logins;
};

class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// The login page on a dialog of the real view context: the connection, the
// portal client and the audio context record what reaches them.
class LoginPageTest : public CtlTest::CFixture {
protected:
    // Leaves the page closed, so that each test can choose its parameters and data first. The
    // recorders are set before any page exists, since opening one may log in at once.
    void SetUp() override {
        CFixture::SetUp();
        PrefResetForTest();
        PrefInit();
        ViewCreate(VIEW_CONTEXT_DEFAULT);
        GcClientSet(&m_gc);
        PortalClientContextSet(&m_portal);
        AuContextSet(&m_au);
    }
    // The page goes first, while the view and the contexts it was opened with are still there. The
    // recorders are members of the fixture, so the global pointers to them are cleared before they
    // die. Preferences and parameters are reset so that the next test doesn't inherit them.
    void TearDown() override {
        Close();
        AuContextSet(nullptr);
        PortalClientContextSet(nullptr);
        GcClientSet(nullptr);
        ViewDestroy();
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
        CFixture::TearDown();
    }

    void Launch(const std::u16string& line) {
        // Kept in a member so that the pointer handed over in the next line stays valid after this
        // call returns.
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    void LoginData(const char16_t* email, const char16_t* password) { ActLoginTest::SeedLoginData(email, password); }
    // The page is created together with the dialog and owned by it, so Close destroys just the
    // dialog. The assertion at the end returns from this helper alone, not from the test.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0, 3, 0, AccountLoginProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        ASSERT_NE(0u, m_page);
    }
    // An e-mail without a password, both boxes checked and a session kept.
    void OpenWithRememberedSession() {
        LoginData(u"a@b.c", u"");
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
        PrefSetFlag(PREF_FLAG_PASSWORD, 1);
        PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"remembered");
        Open();
    }
    void Close() {
        if (m_dialog)
            FrameDestroy(m_dialog);
        // Zeroed ids make a further Close harmless: TearDown closes again after tests that have
        // closed the page themselves.
        m_dialog = m_page = 0;
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // The edit of an edit box child: it takes the keys.
    FrameId Field(int32_t code) const { return FrameGetChild(Child(code), CTL_EDIT_BOX_CHILD_EDIT); }
    // Returns the whole buffer, zeros included, rather than stopping at the first terminator. A
    // wipe that cleared just the first character would then still fail the comparison. The local
    // copy is wiped before it goes out of scope.
    static std::u16string StoredPassword() {
        wchar password[MAIN_LOGIN_PASSWORD_CHARS];
        ViewGetLoginPassword(password);
        std::u16string out(password, password + MAIN_LOGIN_PASSWORD_CHARS);
        MemWipe(password, sizeof(password));
        return out;
    }

    CRecordingGc m_gc;
    CRecordingPortal m_portal;
    CRecordingAu m_au;
    std::u16string m_line = u"vl";
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(LoginPageTest, LoginDataPasswordLogsInAtOnceAndIsWiped) {
    for (uint32_t rememberEmail : {1u, 0u}) {
        SCOPED_TRACE(rememberEmail);
        m_gc.logins.clear();
        Launch(u"vl");
        LoginData(u"a@b.c", u"secret1");
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, rememberEmail);
        PrefSetString(PREF_STRING_EMAIL, u"old@b.c");
        Open();
        ASSERT_EQ(1u, m_gc.logins.size());
        EXPECT_EQ(u"a@b.c", m_gc.logins[0].name);
        EXPECT_EQ(u"secret1", m_gc.logins[0].password);
        // Status 2 (the selector's start) logs in with mode 0.
        EXPECT_EQ(0u, m_gc.logins[0].mode);
        EXPECT_EQ(rememberEmail ? u"a@b.c" : u"", std::u16string(PrefGetString(PREF_STRING_EMAIL)));
        EXPECT_EQ(std::u16string(MAIN_LOGIN_PASSWORD_CHARS, u'\0'), StoredPassword());
        EXPECT_EQ(std::vector<uint32_t>{Ui::ACCOUNT_LOGIN_SOUND}, m_au.cues);
        // The recorder outlives the page, so the second round would otherwise see two cues.
        m_au.cues.clear();
        Close();
    }
}

// An e-mail of the record's full 64 units has no terminator in the record.
TEST_F(LoginPageTest, FullLengthEmailIsTakenWhole) {
    Launch(u"vl");
    // 58 letters and the 6 characters of "@b.cde" make 64, which fills the field exactly. A reader
    // that looked for a terminator would run on into the memory behind it.
    const std::u16string email = std::u16string(58, u'a') + u"@b.cde";
    ASSERT_EQ(size_t(MAIN_LOGIN_ACCOUNT_CHARS), email.size());
    LoginData(email.c_str(), u"");
    Open();
    EXPECT_EQ(email, Text(Child(Ui::ACCOUNT_LOGIN_CHILD_EMAIL)));
}

TEST_F(LoginPageTest, LaunchParametersChooseDomainOrTokenLogin) {
    Launch(u"vl -domainlogin");
    LoginData(u"HOME\\ann", u"");
    Open();
    ASSERT_EQ(1u, m_gc.logins.size());
    EXPECT_EQ(u"HOME\\ann", m_gc.logins[0].name);
    // Null, not empty: the password isn't part of a domain login.
    EXPECT_EQ(u"<null>", m_gc.logins[0].password);
    EXPECT_EQ(Ui::ACCOUNT_LOGIN_MODE_NO_STATUS, m_gc.logins[0].mode);
    Close();

    m_gc.logins.clear();
    Launch(u"vl -userid U-1 -token T-2 -tokenpassword P-3");
    // The e-mail is seeded but must not be used: the name that reaches the portal is the user id
    // of the launch line.
    LoginData(u"a@b.c", u"");
    Open();
    EXPECT_TRUE(m_gc.logins.empty());
    ASSERT_EQ(1u, m_portal.logins.size());
    EXPECT_EQ(u"U-1", m_portal.logins[0].name);
    EXPECT_EQ(u"T-2/P-3", m_portal.logins[0].password);
    EXPECT_EQ(Ui::ACCOUNT_LOGIN_MODE_NO_STATUS, m_portal.logins[0].mode);
}

TEST_F(LoginPageTest, TypedLoginGoesOutWithTheChosenStatus) {
    Launch(u"vl");
    LoginData(u"a@b.c", u"");
    Open();
    // An e-mail without a password, a kept session or launch parameters must not log in by itself.
    EXPECT_TRUE(m_gc.logins.empty());
    EXPECT_TRUE(m_portal.logins.empty());
    const FrameId password = Field(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD);
    EXPECT_TRUE(FrameHasFocus(password));
    EXPECT_FALSE(FrameIsEnabled(Child(Ui::ACCOUNT_LOGIN_CHILD_LOGIN)));

    Type(password, u"hunter22");
    EXPECT_TRUE(FrameIsEnabled(Child(Ui::ACCOUNT_LOGIN_CHILD_LOGIN)));
    // The chroma hash has the typed text: its bars head for opaque colours.
    Ui::CChromaHash* hash = Ui::CChromaHash::FromFrameId(Child(Ui::ACCOUNT_LOGIN_CHILD_CHROMA_HASH));
    ASSERT_NE(nullptr, hash);
    // Index 3 is the alpha. The target is read instead of the current colour, so the test needn't
    // run the fade.
    EXPECT_NEAR(1.0f, hash->GetBar(0).m_target[3], 1e-5f);

    // Status 0 (offline) gives mode 1; Enter in the field presses the button.
    Ui::Contacts::CStatusSelect::FromFrameId(Child(Ui::ACCOUNT_LOGIN_CHILD_STATUS))->SetStatus(0);
    Key(password, FRAME_MSG_KEY_DOWN, KEY_ENTER_CODE);
    ASSERT_EQ(1u, m_gc.logins.size());
    EXPECT_EQ(u"a@b.c", m_gc.logins[0].name);
    EXPECT_EQ(u"hunter22", m_gc.logins[0].password);
    EXPECT_EQ(1u, m_gc.logins[0].mode);

    // Emptied, the field fades the bars out and disables the button.
    CtlEditSetText(password, u"h");
    // The text was cut to one character above, so this single key press empties the field.
    Key(password, FRAME_MSG_KEY_DOWN, 18);
    EXPECT_NEAR(0.0f, hash->GetBar(0).m_target[3], 1e-5f);
    EXPECT_FALSE(FrameIsEnabled(Child(Ui::ACCOUNT_LOGIN_CHILD_LOGIN)));
    // Disabled, the button ignores the press of Enter.
    Key(Field(Ui::ACCOUNT_LOGIN_CHILD_EMAIL), FRAME_MSG_KEY_DOWN, KEY_ENTER_CODE);
    // The one call is still the login made earlier with the typed password.
    EXPECT_EQ(1u, m_gc.logins.size());
}

TEST_F(LoginPageTest, RememberedSessionAndTheRememberBoxes) {
    Launch(u"vl");
    OpenWithRememberedSession();
    // A remembered session without "autologin" waits for the user.
    EXPECT_TRUE(m_gc.logins.empty());
    const FrameId rememberEmail = Child(Ui::ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL);
    const FrameId rememberPassword = Child(Ui::ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD);
    EXPECT_EQ(1u, CtlGetMsg74(rememberEmail));
    EXPECT_EQ(1u, CtlGetMsg74(rememberPassword));
    EXPECT_TRUE(FrameIsEnabled(rememberPassword));
    // The session alone enables the button; the submit sends an empty password.
    ASSERT_TRUE(FrameIsEnabled(Child(Ui::ACCOUNT_LOGIN_CHILD_LOGIN)));
    FrameSendMsg(Child(Ui::ACCOUNT_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_CLICK, 0, 0);
    ASSERT_EQ(1u, m_gc.logins.size());
    EXPECT_EQ(u"", m_gc.logins[0].password);

    // Unchecking "remember e-mail" unchecks and disables the other box and
    // forgets the session.
    FrameSendMsg(rememberEmail, CTL_BTN_MSG_CLICK, 0, 0);
    // The click toggles the checked box, so its flag goes from 1 to 0.
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS));
    EXPECT_EQ(0u, CtlGetMsg74(rememberPassword));
    EXPECT_FALSE(FrameIsEnabled(rememberPassword));
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_PASSWORD));
    EXPECT_EQ(u"", std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)));
}

TEST_F(LoginPageTest, TypingOverARememberedSessionForgetsIt) {
    Launch(u"vl");
    OpenWithRememberedSession();
    // One character is enough: typed text and the kept session can't both stand for the password.
    Type(Field(Ui::ACCOUNT_LOGIN_CHILD_PASSWORD), u"x");
    EXPECT_EQ(u"", std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)));
    // The remember flag itself stays.
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_PASSWORD));
}

TEST_F(LoginPageTest, RememberedSessionWithAutologinLogsInAtOnce) {
    Launch(u"vl -autologin");
    OpenWithRememberedSession();
    ASSERT_EQ(1u, m_gc.logins.size());
    EXPECT_EQ(u"", m_gc.logins[0].password);
    // The gamepad's button 12 submits again.
    const FrameGamepadMsg pad = {Ui::ACCOUNT_LOGIN_GAMEPAD_BUTTON, 0};
    Send(m_page, FRAME_MSG_GAMEPAD_DOWN, &pad);
    // One login from opening the page and one from the gamepad.
    EXPECT_EQ(2u, m_gc.logins.size());
}

//============================================================================
// Password change
//============================================================================

class PasswordChangeTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The page gets child code 3 under the test's parent, which is the code the notice filter
        // below looks for.
        m_page = FrameCreate(parent, 0, 3, PasswordChangeProc, nullptr);
        onNotice = [this](const CtlTest::Notice& n) {
            if (n.childCode == 3 && n.notifyId == FRAME_NOTIFY_EX) {
                const Ui::PasswordChangePair* pair = static_cast<const Ui::PasswordChangePair*>(n.data);
                // The pair is valid just during the notification, so both texts are copied into
                // strings here.
                results.push_back({pair->currentPassword, pair->newPassword});
            }
        };
    }
    void TearDown() override {
        FrameDestroy(m_page);
        CFixture::TearDown();
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // The edit of an edit box child: it takes the keys.
    FrameId Field(int32_t code) const { return FrameGetChild(Child(code), CTL_EDIT_BOX_CHILD_EDIT); }
    // Empties all three fields before typing, so that a case doesn't mix with the text of the one
    // before. The texts are set on the edit boxes, the keys go to their inner edits.
    void Fill(const std::u16string& current, const std::u16string& first, const std::u16string& repeat) {
        for (int32_t code : {Ui::PASSWORD_CHANGE_CHILD_CURRENT, Ui::PASSWORD_CHANGE_CHILD_NEW,
                             Ui::PASSWORD_CHANGE_CHILD_REPEAT})
            CtlEditSetText(Child(code), u"");
        Type(Field(Ui::PASSWORD_CHANGE_CHILD_CURRENT), current);
        Type(Field(Ui::PASSWORD_CHANGE_CHILD_NEW), first);
        Type(Field(Ui::PASSWORD_CHANGE_CHILD_REPEAT), repeat);
    }

    McTest::CRecordingMaterialCache m_cache;
    FrameId m_page = 0;
    std::vector<std::pair<std::u16string, std::u16string>> results;
};

TEST_F(PasswordChangeTest, ConfirmNeedsTwoEqualWholeEntriesOfSevenOrMore) {
    EXPECT_TRUE(FrameHasFocus(Field(Ui::PASSWORD_CHANGE_CHILD_CURRENT)));
    EXPECT_FALSE(FrameIsEnabled(Child(Ui::PASSWORD_CHANGE_CHILD_CONFIRM)));
    // Both have 27 characters and differ in the last one alone, so a comparison cut at 16 would
    // take them for equal.
    const std::u16string longA = u"a-long-pass-phrase-ending-1";
    const std::u16string longB = u"a-long-pass-phrase-ending-2";
    // Six equal characters are too few and seven are enough; "abcdefg" against "abcdefG" shows
    // that case counts.
    const struct {
        const char16_t* first;
        const char16_t* repeat;
        bool enabled;
    } cases[] = {
        {u"abcdef", u"abcdef", false},
        {u"abcdefg", u"abcdefg", true},
        {u"abcdefg", u"abcdefG", false},
        // Longer than 16 characters: the whole texts are compared.
        {longA.c_str(), longB.c_str(), false},
        {longA.c_str(), longA.c_str(), true},
    };
    // The cases share one page, so the button must also go back to disabled after an enabled case.
    for (const auto& c : cases) {
        Fill(u"old-password", c.first, c.repeat);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Child(Ui::PASSWORD_CHANGE_CHILD_CONFIRM)))
            << std::string(c.first, c.first + std::char_traits<char16_t>::length(c.first));
    }
}

TEST_F(PasswordChangeTest, ConfirmHandsBothWholeTextsToTheParentAndClears) {
    const std::u16string current = u"the-current-password-is-long";
    const std::u16string next = u"the-new-password-is-longer-still";
    Fill(current, next, next);
    FrameSendMsg(Child(Ui::PASSWORD_CHANGE_CHILD_CONFIRM), CTL_BTN_MSG_CLICK, 0, 0);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(current, results[0].first);
    EXPECT_EQ(next, results[0].second);
    // Confirming empties all fields, which is why the button is disabled again and the focus is
    // back at the first field.
    for (int32_t code :
         {Ui::PASSWORD_CHANGE_CHILD_CURRENT, Ui::PASSWORD_CHANGE_CHILD_NEW, Ui::PASSWORD_CHANGE_CHILD_REPEAT})
        EXPECT_EQ(u"", Text(Child(code)));
    EXPECT_FALSE(FrameIsEnabled(Child(Ui::PASSWORD_CHANGE_CHILD_CONFIRM)));
    EXPECT_TRUE(FrameHasFocus(Field(Ui::PASSWORD_CHANGE_CHILD_CURRENT)));
}

TEST_F(PasswordChangeTest, AtItsNativeSizeTheButtonFitsUnderTheRowsAndTabsCycleTheFields) {
    const float line = FrameTextStyleLineHeight(-1);
    const Vec2 native = FrameMeasureNativeSize(m_page, {0, 0});
    // The page is placed at the very size it measured, and a frame is run so that the children are
    // laid out before their rectangles are read.
    FrameSetPlacement(m_page, {0, 0}, native);
    Frame();
    const auto rect = [&](int32_t code) { return FrameRectToClient(m_page, FrameGetRect(Child(code))); };
    const RectF heading = rect(Ui::PASSWORD_CHANGE_CHILD_HEADING);
    const RectF current = rect(Ui::PASSWORD_CHANGE_CHILD_CURRENT);
    const RectF repeat = rect(Ui::PASSWORD_CHANGE_CHILD_REPEAT);
    const RectF confirm = rect(Ui::PASSWORD_CHANGE_CHILD_CONFIRM);
    // The vertical axis points up: the heading's top edge is at the full height, and the button's
    // bottom edge is at 0.
    EXPECT_NEAR(native.y, heading.y1, 1e-3f);
    EXPECT_NEAR(heading.y0 - line, current.y1, 1e-3f);
    // The button stands at the right under the last row, on the page's bottom edge.
    EXPECT_NEAR(native.x, confirm.x1, 1e-3f);
    // Half a line separates the last row from the button, against a whole line under the heading.
    // With a line height of 20 the gaps are 10 and 20.
    EXPECT_NEAR(repeat.y0 - line / 2, confirm.y1, 1e-3f);
    EXPECT_NEAR(0.0f, confirm.y0, 1e-3f);

    // Forward current, new, repeat; backward the other way round.
    const int32_t order[3] = {Ui::PASSWORD_CHANGE_CHILD_CURRENT, Ui::PASSWORD_CHANGE_CHILD_NEW,
                              Ui::PASSWORD_CHANGE_CHILD_REPEAT};
    // Each notice is sent in the name of field i, wherever the focus is, so the backward step
    // starts from i as well. For i = 0 forward gives 1 (new) and backward gives 2 (repeat); for i
    // = 2 they give 0 (current) and 1 (new). Adding 2 modulo 3 steps back by one without a
    // negative index.
    for (uint32_t i = 0; i < 3; ++i) {
        FrameNotifyParent(Child(order[i]), CTL_EDIT_NOTIFY_TAB, 0, nullptr);
        EXPECT_TRUE(FrameHasFocus(Field(order[(i + 1) % 3]))) << i;
        FrameNotifyParent(Child(order[i]), CTL_EDIT_NOTIFY_TAB, 1, nullptr);
        EXPECT_TRUE(FrameHasFocus(Field(order[(i + 2) % 3]))) << i;
    }
}

}  // namespace
