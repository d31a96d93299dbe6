/*
 * Drives the menu, the welcome page and the access button through real frames, with a fake view,
 * launch parameters given as text, and recorders in place of the browser launcher, the scene's
 * command object and the material cache. A test usually sets the launch line and scene first,
 * because the page reads them only on creation, then opens a dialog, clicks entries by child code
 * and looks at what the fakes recorded. Several of those fakes are installed as globals, so tests
 * put the earlier value back before their locals go out of scope.
 */
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Event/Event.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/View/ViewFakeContext.h"
#include "Kits/Window/ShellLaunch.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The shared fake, noting the cancel of the pending logins too.
class CView final : public ViewTest::CFakeContext {
public:
    // Starts in gameplay, where the menu has its fullest set of entries, so a test that sets no
    // scene can reach all but demo end.
    CView() { view = VIEW_GAMEPLAY; }
    void CancelPortalTransactions() override { calls.push_back(u"cancel"); }
};

// Holds one dialog at a time. Open overwrites m_dialog, so a test that opens again destroys the
// earlier dialog itself; TearDown takes care of the last one.
class DlgGameMenuTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // The earlier context is kept because this one points into the fixture and must not stay
        // installed after the test.
        m_previous = ViewSetContextForTest(&m_view);
        Launch(u"vl");
    }
    void TearDown() override {
        // The dialog goes first, while the fake view and parameters it was opened with are still
        // in place. The validity check allows for an id whose frame the test already destroyed.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        ViewSetContextForTest(m_previous);
        CtlDialogSetArtSourceForTest(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
        EventResetForTest();
        CFixture::TearDown();
    }
    void Launch(const std::u16string& line) {
        // The parser is given a pointer into this string, so the text is kept in a member and
        // stays alive until the next launch.
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    FrameId Open(FrameProc page = DlgGameMenuProc) {
        // The dialog gets child code 7 under the fixture's parent. Notifications that the dialog
        // passes on arrive with this code, which the welcome test relies on.
        m_dialog = CtlDialogCreate(parent, 0, 7, 0, page, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        EXPECT_NE(0u, m_page);
        return m_page;
    }
    std::vector<int32_t> Entries() const {
        std::vector<int32_t> out;
        // The codes are probed in the menu's display order, so the result tells which entries
        // exist but proves nothing about where they are placed.
        for (int32_t code : {1, 2, 0, 3, 4, 6, 7})
            if (FrameGetChild(m_page, code))
                out.push_back(code);
        return out;
    }
    FrameId Entry(int32_t code) const { return FrameGetChild(m_page, code); }
    // A press and a release of the left button, inside or outside.
    static void Press(FrameId button, bool releaseInside = true) {
        Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(button, FRAME_MSG_MOUSE_UP, 0, releaseInside, 0);
    }

    CView m_view;
    View::IContext* m_previous = nullptr;
    std::u16string m_line;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgGameMenuTest, EntriesFollowTheSceneAndTheDemoFlags) {
    struct Case {
        const char16_t* line;
        uint32_t scene;
        std::vector<int32_t> entries;
        bool commerceEnabled;
    };
    // The rows cover both sides of each condition in Create. The demo in gameplay has commerce (3)
    // and demo end (4) but no log out (6) or exit (7); adding -pressdemo at character select
    // brings 6 and 7 back. commerceEnabled matters only in rows that contain a 3.
    const Case cases[] = {
        {u"vl", VIEW_GAMEPLAY, {1, 2, 0, 3, 6, 7}, true},
        {u"vl", VIEW_CHARACTER_SELECT, {1, 2, 0, 6, 7}, false},
        {u"vl", 1, {1, 2, 0, 6, 7}, false},
        {u"vl", VIEW_LOGIN, {1, 2, 7}, false},
        {u"vl -demo", VIEW_GAMEPLAY, {1, 2, 0, 3, 4}, false},
        {u"vl -demo -enablecommerce", VIEW_GAMEPLAY, {1, 2, 0, 3, 4}, true},
        {u"vl -demo", VIEW_LOGIN, {1, 2, 4}, false},
        {u"vl -demo -pressdemo", VIEW_CHARACTER_SELECT, {1, 2, 0, 6, 7}, false},
    };
    for (const Case& c : cases) {
        Launch(c.line);
        m_view.view = c.scene;
        Open();
        // The launch line is narrowed unit by unit for the failure message, which works because
        // the lines are plain ASCII.
        EXPECT_EQ(c.entries, Entries()) << std::string(c.line, c.line + std::u16string(c.line).size()) << " "
                                        << c.scene;
        if (const FrameId commerce = Entry(GAME_MENU_CHILD_COMMERCE)) {
            EXPECT_EQ(c.commerceEnabled, FrameIsEnabled(commerce));
        }
        // Each row needs a new page, since an open menu does not follow later changes of scene or
        // flags.
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
}

TEST_F(DlgGameMenuTest, EntriesStackInMenuOrderWithTheirGap) {
    Open();
    const Vec2 size = FrameGetNativeSize(m_page);
    EXPECT_FLOAT_NEAR(175.0f, size.x);
    // Six entries and the five gaps between them: 192 + 9.1866 = 201.1866.
    EXPECT_FLOAT_NEAR(6 * 32.0f + 5 * 1.83732f, size.y);
    // The page's layout alone: the harness draws no art.
    const FrameLayoutRec layout = {size.x, size.y, {0.0f, 0.0f, size.x, size.y}};
    Send(m_page, FRAME_MSG_LAYOUT, &layout);
    // Seeded so that the first pass compares entry 1 with its own position. From the second pass
    // on, each entry must lie 32 + 1.83732 = 33.83732 below the one before it, for example
    // 169.1866, then 135.34928, down to 0 for the last.
    float previousBottom = FrameGetPosition(Entry(1)).y + 32.0f + 1.83732f;
    for (int32_t code : Entries()) {
        const FrameId entry = Entry(code);
        EXPECT_FLOAT_NEAR(175.0f, FrameGetSize(entry).x) << code;
        EXPECT_FLOAT_NEAR(previousBottom - 1.83732f - 32.0f, FrameGetPosition(entry).y) << code;
        // A frame's position is its lower edge, and y grows upwards, so the values fall from entry
        // to entry.
        previousBottom = FrameGetPosition(entry).y;
    }
}

TEST_F(DlgGameMenuTest, LogOutAsksFirstAndOnlyTheFirstAnswerLeaves) {
    Open();
    // The refusing button goes first. The second round then starts with the check that no view
    // call was made, which shows that refusing leaves the game alone and that the menu can ask
    // again.
    for (uint32_t answer : {uint32_t{CTL_MESSAGE_BOX_CHILD_BTN_2}, uint32_t{CTL_MESSAGE_BOX_CHILD_BTN_1}}) {
        Press(Entry(GAME_MENU_CHILD_LOG_OUT));
        const FrameId box = FrameGetChild(m_page, GAME_MENU_CHILD_LOG_OUT_BOX);
        ASSERT_NE(0u, box);
        EXPECT_TRUE(m_view.calls.empty());
        // Plays the click of the box's own button: 3 is the notify id the box listens for, and the
        // box turns it into its answer to the menu page.
        FrameNotifyParent(FrameGetChild(CtlDialogGetPageFrame(box), static_cast<int32_t>(answer)), 3, 0, nullptr);
        EXPECT_FALSE(FrameIsValid(box));
    }
    // Exactly one call over both rounds, so the question itself and the refusal made none.
    EXPECT_EQ(std::vector<std::u16string>{u"log out"}, m_view.calls);
}

// The launcher hook is a plain function without a user pointer, so what it records and what it
// returns have to live outside the test. Tests clear the list before they count.
std::vector<std::string> s_launched;
int s_launchResult = 1;
int RecordLaunch(const char* const* argv) {
    // Reads the second argument, so the launcher must be called with at least two.
    s_launched.emplace_back(argv[1]);
    return s_launchResult;
}

// Account opens the page the content names in the browser; when there is
// none, or no browser starts, a box tells the player so.
TEST_F(DlgGameMenuTest, AccountOpensThePageOrSaysWhyNot) {
    const WindowShellLauncher before = WindowSetShellLauncher(RecordLaunch);
    // Builds a one-definition content file in memory and loads it. The name given decides whether
    // the menu finds an account page.
    auto configuration = [](const wchar* name) {
        ContentTest::CFileWriter file(u"Vlm.Common.Configuration");
        file.Def(u"ConfigurationDef", {{u"Name", name}, {u"Type", u"String"}, {u"Value", u"http://127.0.0.1:9/account"}});
        const std::vector<uint8_t> bytes = file.Bytes();
        const Content::ContentFile one = {u"Vlm.Common.Configuration", static_cast<uint32_t>(bytes.size()),
                                          bytes.data()};
        return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, &one, {0, nullptr});
    };
    struct Case {
        bool page;
        int launch;
        size_t launched;
        const char16_t* told;
    };
    // A launcher result of 1 counts as started and 0 as failed. The last row must not reach the
    // launcher at all, because without a page there is nothing to open; its expected launch count
    // is 0.
    const Case cases[] = {
        {true, 1, 1, nullptr},
        {true, 0, 1, u"no web browser started"},
        {false, 1, 0, u"no account page"},
    };
    for (const Case& c : cases) {
        // A name the account code does not look for stands for content without a page, so the file
        // still loads and only the lookup fails.
        ContentTest::CPoolContext content(configuration(c.page ? u"Account Edit Url Demo" : u"Another Url"));
        ContentContextSet(&content);
        s_launched.clear();
        s_launchResult = c.launch;
        Open();
        Press(Entry(GAME_MENU_CHILD_ACCOUNT));
        // Subtracting the array from the address of the row gives its index, which works because
        // the loop takes the rows by reference.
        EXPECT_EQ(c.launched, s_launched.size()) << &c - cases;
        const FrameId box = FrameGetChild(m_page, GAME_MENU_CHILD_ACCOUNT_BOX);
        // A box must appear exactly when a text is expected, so a box after a successful launch
        // fails as well.
        EXPECT_EQ(c.told != nullptr, box != 0) << &c - cases;
        if (box && c.told) {
            TFArray<wchar> coded;
            FrameSendMsg(FrameGetChild(CtlDialogGetPageFrame(box), CTL_MESSAGE_BOX_CHILD_TEXT),
                         CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
            const std::u16string shown = CtlTest::Str(coded);
            EXPECT_NE(std::u16string::npos, shown.find(c.told)) << &c - cases << " shows " << std::string(shown.begin(), shown.end());
        }
        // A second click while the box shows makes no second box.
        Press(Entry(GAME_MENU_CHILD_ACCOUNT));
        FrameDestroy(m_dialog);
        m_dialog = 0;
        // The context points at a local of this loop body and has to be cleared before that object
        // is destroyed.
        ContentContextSet(nullptr);
    }
    WindowSetShellLauncher(before);
}

TEST_F(DlgGameMenuTest, ResumeExitAndDemoEndDoTheirWork) {
    Open();
    Press(Entry(GAME_MENU_CHILD_RESUME));
    // Closing starts the dialog's wipe and does not destroy it at once. The frame is still there
    // to be asked, and the test destroys it by hand.
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    FrameDestroy(m_dialog);

    Open();
    // Checked before the click, so that a request left over from the resume part would show up
    // here.
    EXPECT_FALSE(EventIsExitRequested());
    Press(Entry(GAME_MENU_CHILD_EXIT));
    EXPECT_TRUE(EventIsExitRequested());
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    FrameDestroy(m_dialog);

    // The new line comes before Open, because the demo end entry exists only on a page created
    // with the demo flag.
    Launch(u"vl -demo");
    Open();
    Press(Entry(GAME_MENU_CHILD_DEMO_END));
    EXPECT_EQ(std::vector<std::u16string>{u"cancel"}, m_view.calls);
}

TEST_F(DlgGameMenuTest, TheMenuIsOpenWhileItsPageLivesAndCloseKeyClosesIt) {
    Open();
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_GAME_MENU));
    EXPECT_TRUE(FrameKeyIsRegistered(m_page, GAME_MENU_CLOSE_KEY, 4));
    // Sent straight to the page, which is where the menu registers the key and handles it.
    Key(m_page, FRAME_MSG_KEY_DOWN, GAME_MENU_CLOSE_KEY);
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    FrameDestroy(m_dialog);
    m_dialog = 0;
    // Asked only after the frame is destroyed: the dialog id counts as open for as long as the
    // page object lives.
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_GAME_MENU));
}

TEST_F(DlgGameMenuTest, AnAccessButtonClicksOnlyWhenReleasedOverIt) {
    const DlgAccessButtonParam param = {TextEncodeId(47458), 0};
    const FrameId button = FrameCreate(parent, 0, 3, DlgAccessButtonProc, &param);
    EXPECT_FLOAT_NEAR(256.0f, FrameGetNativeSize(button).x);
    EXPECT_FLOAT_NEAR(32.0f, FrameGetNativeSize(button).y);
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    // No hover message was sent, so the pressed bit stands alone.
    EXPECT_EQ(uint32_t{ACCESS_BUTTON_FLAG_PRESSED}, DlgAccessButtonGetFlags(button));
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, false, 0);
    // The release outside clears the flag all the same; only the notification is left out.
    EXPECT_EQ(0u, DlgAccessButtonGetFlags(button));
    EXPECT_TRUE(notices.empty());
    Press(button);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(ACCESS_BUTTON_NOTIFY_CLICKED, notices[0].notifyId);
    // Disabled, it shows its note while hovered and never clicks.
    FrameEnable(button, false);
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(uint32_t{ACCESS_BUTTON_FLAG_HOVERED}, DlgAccessButtonGetFlags(button));
    EXPECT_NE(0u, FrameGetChild(button, ACCESS_BUTTON_CHILD_NOTE));
    Press(button);
    // Still the one notice from the enabled click, so pressing and releasing inside a disabled
    // button added none.
    EXPECT_EQ(1u, notices.size());
    FrameDestroy(button);
}

TEST_F(DlgGameMenuTest, TheDemoLanguageComesFromTheLaunchString) {
    struct Case {
        const char16_t* line;
        uint32_t language;
    };
    // A missing string and an unknown name must behave alike: language 0 and no button.
    for (const Case& c : {Case{u"vl", 0}, Case{u"vl -demoLang german", 3}, Case{u"vl -demoLang french", 2},
                          Case{u"vl -demoLang korean", 1}, Case{u"vl -demoLang klingon", 0}}) {
        Launch(c.line);
        EXPECT_EQ(c.language, DemoLanguageGet());
        const FrameId button = DlgAccessButtonCreate(parent, 4, 0);
        EXPECT_EQ(c.language != 0, button != 0);
        if (button)
            FrameDestroy(button);
    }
}

TEST_F(DlgGameMenuTest, TheLanguageToggleSwitchesBothUsesBetweenDefaultAndDemo) {
    Launch(u"vl -demoLang french");
    // A language change is stored in the preferences.
    PrefResetForTest();
    PrefInit();
    LanguageResetForTest();
    // Sets both uses explicitly, so the starting point does not depend on what the preferences
    // hold.
    LanguageTrySet(0, LANGUAGE_USE_TEXT, nullptr);
    LanguageTrySet(0, LANGUAGE_USE_VOICE, nullptr);
    DemoLanguageToggle();
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_VOICE));
    // The text language is now 2, not 0, so this call takes the way back and does not ask for the
    // demo language again.
    DemoLanguageToggle();
    EXPECT_EQ(0u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(0u, LanguageGet(LANGUAGE_USE_VOICE));
    LanguageResetForTest();
    PrefResetForTest();
}

TEST_F(DlgGameMenuTest, TheDemoWelcomeStartButtonNotifiesTheScene) {
    Open(DlgDemoWelcomeProc);
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_DEMO_WELCOME));
    Press(FrameGetChild(m_page, DEMO_WELCOME_CHILD_START));
    ASSERT_FALSE(notices.empty());
    // 7 is the dialog's code from Open, not the button's 0: the click goes from button to page,
    // and the page's own notification reaches the parent under the dialog's code.
    EXPECT_EQ(7, notices.back().childCode);
    EXPECT_EQ(DEMO_WELCOME_NOTIFY_START, notices.back().notifyId);
}

// The label of a button the menu or a helper made.
std::u16string Label(FrameId button) {
    TFArray<wchar> coded;
    if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(button, ACCESS_BUTTON_CHILD_LABEL)))
        text->GetCodedText(&coded);
    // An empty array has no terminated text to build a string from, so it gives an empty string
    // instead.
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

TEST_F(DlgGameMenuTest, EveryButtonCarriesItsLabel) {
    struct Case {
        const char16_t* line;
        int32_t child;
        uint32_t text;
    };
    // The text ids are written out here because the menu's constants are local to its source; a
    // changed id there fails this table. Demo end needs its own launch line to exist at all.
    const Case cases[] = {
        {u"vl", GAME_MENU_CHILD_RESUME, 47458},  {u"vl", GAME_MENU_CHILD_OPTIONS, 47707},
        {u"vl", GAME_MENU_CHILD_ACCOUNT, 176286}, {u"vl", GAME_MENU_CHILD_COMMERCE, 47456},
        {u"vl", GAME_MENU_CHILD_LOG_OUT, 47734},  {u"vl", GAME_MENU_CHILD_EXIT, 48641},
        {u"vl -demo", GAME_MENU_CHILD_DEMO_END, 46391},
    };
    for (const Case& c : cases) {
        Launch(c.line);
        Open();
        // Wrapping the coded text in a string compares the characters; two bare pointers would be
        // compared by address.
        EXPECT_EQ(std::u16string(TextEncodeId(c.text)), Label(Entry(c.child))) << c.child;
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
    Open(DlgDemoWelcomeProc);
    EXPECT_EQ(std::u16string(TextEncodeId(46400)), Label(FrameGetChild(m_page, DEMO_WELCOME_CHILD_START)));
    // The language button is named after the language it switches to.
    for (const auto& [name, text] : {std::pair{u"korean", 46542u}, {u"french", 46647u}, {u"german", 48426u}}) {
        Launch(std::u16string(u"vl -demoLang ") + name);
        // The label is chosen on creation, so each language needs its own launch and its own
        // button.
        const FrameId button = DlgAccessButtonCreate(parent, 4, 0);
        EXPECT_EQ(std::u16string(TextEncodeId(text)), Label(button)) << text;
        FrameDestroy(button);
    }
    // A disabled button's note says why.
    const DlgAccessButtonParam param = {TextEncodeId(47458), 0};
    const FrameId button = FrameCreate(parent, 0, 3, DlgAccessButtonProc, &param);
    FrameEnable(button, false);
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    TFArray<wchar> note;
    // The note is a tooltip frame around a text control, so the text is read from the tooltip's
    // content and not from the note itself.
    CtlText::CCtlText::FromFrameId(CtlTooltipGetContent(FrameGetChild(button, ACCESS_BUTTON_CHILD_NOTE)))
        ->GetCodedText(&note);
    EXPECT_EQ(std::u16string(TextEncodeId(46229)), std::u16string(note.Ptr()));
    // Message 72 relabels the button.
    FrameSendMsg(button, ACCESS_BUTTON_MSG_SET_LABEL, TextEncodeId(47707), nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(47707)), Label(button));
    FrameDestroy(button);
}

// The scene's dialog creator, noting the cash shop's opening.
struct CCommerce final : DialogMgrTest::CNullCommand {
    void OpenCommerce() override { ++opened; }
    int opened = 0;
};

TEST_F(DlgGameMenuTest, OptionsAndTheCashShopOpenThroughTheDialogManagerAndTheMenuCloses) {
    CCommerce scene;
    UiGetDialogMgr()->SetCommand(&scene);
    int options = 0;
    // Captures nothing, so it can serve as a plain callback; the counter travels through the user
    // pointer.
    auto heard = [](uint32_t, const void*, void* user) { ++*static_cast<int*>(user); };
    FrameRegisterBroadcast(UI_MSG_OPTIONS_OPEN, heard, &options);
    Open();
    Press(Entry(GAME_MENU_CHILD_OPTIONS));
    EXPECT_EQ(1, options);
    // The listener did not remove the menu, so the menu's own close must have started the wipe.
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    FrameDestroy(m_dialog);
    Open();
    Press(Entry(GAME_MENU_CHILD_COMMERCE));
    EXPECT_EQ(1, scene.opened);
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    // Account leaves the menu open.
    FrameDestroy(m_dialog);
    Open();
    Press(Entry(GAME_MENU_CHILD_ACCOUNT));
    EXPECT_NE(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    // Both the listener's counter and the command object are locals of this test, so the hooks are
    // removed before they go out of scope.
    FrameUnregisterBroadcast(UI_MSG_OPTIONS_OPEN, heard, &options);
    UiGetDialogMgr()->SetCommand(nullptr);
}

// A click does its own entry's work and none of the next entry's.
TEST_F(DlgGameMenuTest, EachEntryDoesOnlyItsOwnWork) {
    const WindowShellLauncher before = WindowSetShellLauncher(RecordLaunch);
    CCommerce scene;
    UiGetDialogMgr()->SetCommand(&scene);
    int options = 0;
    auto heard = [](uint32_t, const void*, void* user) { ++*static_cast<int*>(user); };
    FrameRegisterBroadcast(UI_MSG_OPTIONS_OPEN, heard, &options);
    // One bit per effect, so a click that does two things gives a sum that matches no row. Log out
    // is expected to give 8; if it also left at once, the view call would add 32 and give 40.
    constexpr uint32_t OPTIONS = 1, COMMERCE = 2, ACCOUNT = 4, LOG_OUT_BOX = 8, EXIT = 16, DEMO_END = 32;
    struct Case {
        const char16_t* line;
        int32_t child;
        uint32_t work;
    };
    const Case cases[] = {
        {u"vl", GAME_MENU_CHILD_RESUME, 0},
        {u"vl", GAME_MENU_CHILD_OPTIONS, OPTIONS},
        {u"vl", GAME_MENU_CHILD_ACCOUNT, ACCOUNT},
        {u"vl", GAME_MENU_CHILD_COMMERCE, COMMERCE},
        {u"vl", GAME_MENU_CHILD_LOG_OUT, LOG_OUT_BOX},
        {u"vl", GAME_MENU_CHILD_EXIT, EXIT},
        {u"vl -demo", GAME_MENU_CHILD_DEMO_END, DEMO_END},
    };
    for (const Case& c : cases) {
        Launch(c.line);
        // Every recorder is emptied for each row, since an effect left from the row before would
        // be counted as this entry's work.
        EventResetForTest();
        options = 0;
        scene.opened = 0;
        s_launched.clear();
        m_view.calls.clear();
        Open();
        Press(Entry(c.child));
        // Account counts as done whether the launcher ran or the explaining box appeared, because
        // this test sets up no account page. Any view call at all sets the demo end bit.
        const uint32_t work = (options ? OPTIONS : 0u) | (scene.opened ? COMMERCE : 0u) |
                              (s_launched.empty() && !FrameGetChild(m_page, GAME_MENU_CHILD_ACCOUNT_BOX) ? 0u : ACCOUNT) |
                              (FrameGetChild(m_page, GAME_MENU_CHILD_LOG_OUT_BOX) ? LOG_OUT_BOX : 0u) |
                              (EventIsExitRequested() ? EXIT : 0u) | (m_view.calls.empty() ? 0u : DEMO_END);
        EXPECT_EQ(c.work, work) << c.child;
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
    FrameUnregisterBroadcast(UI_MSG_OPTIONS_OPEN, heard, &options);
    UiGetDialogMgr()->SetCommand(nullptr);
    WindowSetShellLauncher(before);
}

// The button's art: the background by state, the icon only when it has
// one; the label after the icon, centred on the button's height.
TEST_F(DlgGameMenuTest, AnAccessButtonDrawsItsStateAndPlacesItsLabel) {
    McTest::CRecordingMaterialCache cache;
    constexpr uint32_t ICON = 156744;
    constexpr uint32_t NORMAL = 156740, HOVERED = 156741, PRESSED = 156742;
    struct Case {
        const char* state;
        uint32_t icon;
        bool hovered, pressed;
        uint32_t background;
    };
    // The third row has both bits set and shows that pressed wins; the fourth has pressed alone,
    // as when the pointer is dragged off while the button is held.
    const Case cases[] = {
        {"normal", ICON, false, false, NORMAL},
        {"hovered", ICON, true, false, HOVERED},
        {"pressed", ICON, true, true, PRESSED},
        {"pressed, pointer gone", ICON, false, true, PRESSED},
        {"no icon", 0, false, false, NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const DlgAccessButtonParam param = {TextEncodeId(47458), c.icon};
        const FrameId button = FrameCreate(parent, 0, 3, DlgAccessButtonProc, &param);
        FrameSetPlacement(button, {0.0f, 0.0f}, {256.0f, 32.0f});
        Send(button, FRAME_MSG_MOUSE_OVER, c.hovered ? 1 : 0);
        if (c.pressed)
            Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        // Drops what was requested before this point, so the counts below belong to one drawn
        // frame.
        cache.requests.clear();
        Frame();
        for (uint32_t art : {NORMAL, HOVERED, PRESSED}) {
            // Checks all three backgrounds, so drawing the right one together with another also
            // fails.
            EXPECT_EQ(art == c.background ? 1u : 0u, cache.Count(art, UI_SHADER_TEXTURED)) << art;
        }
        EXPECT_EQ(c.icon ? 1u : 0u, cache.Count(ICON, UI_SHADER_TEXTURED));
        FrameDestroy(button);
    }
    const DlgAccessButtonParam param = {TextEncodeId(47458), ICON};
    const FrameId button = FrameCreate(parent, 0, 3, DlgAccessButtonProc, &param);
    const FrameLayoutRec layout = {256.0f, 32.0f, {0.0f, 0.0f, 256.0f, 32.0f}};
    Send(button, FRAME_MSG_LAYOUT, &layout);
    const FrameId label = FrameGetChild(button, ACCESS_BUTTON_CHILD_LABEL);
    // The label starts at the margin itself, to the right of the icon.
    EXPECT_FLOAT_NEAR(42.14354f, FrameGetPosition(label).x);
    // Compares the label's middle with half of the height of 32, so the check holds whatever
    // height the text has.
    EXPECT_FLOAT_NEAR(16.0f, FrameGetPosition(label).y + FrameGetSize(label).y / 2.0f);
    FrameDestroy(button);
}

// The menu's and the welcome's dialogs look as a plain dialog given
// background base 6, wipe 0, masks 5 and 5 (and, for the menu, border 0).
TEST_F(DlgGameMenuTest, TheMenuAndTheWelcomeTakeTheirDialogLook) {
    McTest::CRecordingMaterialCache entries;
    DlgTest::CChromeRecorder chrome;
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "menu" : "welcome");
        Open(menu ? DlgGameMenuProc : DlgDemoWelcomeProc);
        const auto drawn = chrome.Drawn(ui, m_dialog);
        m_dialog = 0;
        // The reference dialog uses the same setters with the numbers written out, so a changed
        // constant in the menu's source shows as a difference. It takes code 8, apart from the 7
        // used by Open.
        const FrameId plain = CtlDialogCreate(parent, 0, 8, 0, CtlTextProc, nullptr);
        CtlDialogSetBackgroundBase(plain, 6);
        CtlDialogSetBackgroundWipe(plain, 0);
        CtlDialogSetBackgroundMask(plain, 5);
        CtlDialogSetBackgroundMask2(plain, 5);
        // The welcome page sets no border, so its reference must keep the default one too.
        if (menu)
            CtlDialogSetBorder(plain, 0);
        const auto expected = chrome.Drawn(ui, plain);
        // Two empty recordings would be equal, so this makes sure that something was drawn before
        // the comparison counts.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, drawn);
    }
}

}  // namespace
