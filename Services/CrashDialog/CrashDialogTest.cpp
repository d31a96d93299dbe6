/*
 * Drives the crash dialog with made-up SDL events and input records and checks what it shows,
 * mails or saves. SetUp creates a report and points the mail at a port that refuses connections;
 * tests that need a delivery point it at a sink of their own. The dialog's clock is moved by an
 * offset, so the time for held keys passes without waiting. A hook records each closing notice in
 * s_notices and dismisses it. The last two tests let a real assertion fail in a child process and
 * judge it from outside.
 */
#include "Services/CrashDialog/CrashDialog.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/CrashDialog/CrashDialogWindow.h"
#include "Services/CrashDialog/CrashMail.h"
#include "Services/Log/LogFile.h"
#include "Tests/Peers/SmtpSink/SmtpSink.h"
#include "Tests/Support/RefusedPort.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/Wait.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <netinet/in.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace CrashDialog;
using Error::Linux::CErrorReport;
using Peers::CSmtpSink;
using Peers::SmtpSinkScript;

namespace {

// Runs before main, and so before SDL picks a video driver. The last argument 0 keeps a driver
// that the environment already names.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Shared by the whole process, because the notice hook is a plain function; SetUp empties it, and
// tests that send more than once clear it between rounds.
std::vector<std::string> s_notices;
// Reads the end-of-sending message and closes it with Enter.
void CloseNotice(MessageBox::CDlg* notice) {
    // Control 0 holds the message. Its text is copied now, since the notice is gone by the time a
    // test looks at it.
    s_notices.emplace_back(notice->GetControl(0)->GetText());
    for (SDL_EventType type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = notice->GetWindow();
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        // SDL copies the event into its queue, so the local may end here; the notice gets the key
        // when it next reads its events.
        SDL_PushEvent(&event);
    }
}

class CrashDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip leaves the test body out, but TearDown still runs, then with m_report null and no
        // saved flags.
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        // The tests choose the report flags themselves.
        if (const char* flags = getenv(ERROR_CRASH_FLAGS_VARIABLE))
            m_savedFlags = flags;
        // m_savedFlags holds a copy, because the string from getenv may not outlive this call. A 4
        // left in the environment would keep the assertion tests from mailing or showing anything.
        unsetenv(ERROR_CRASH_FLAGS_VARIABLE);
        // Events left over from an earlier test would otherwise reach this test's dialog.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        InputInstallWindowHooks();
        s_notices.clear();
        CrashDialogSetNoticeNotify(CloseNotice);
        ErrorSetReportReplyAddress(u"player@home.test");
        // The count-down test reads this limit back as seconds, so its bounds of 5 and 10 depend
        // on it.
        ErrorSetReportMailTimeout(10000);
        // Mail is set up unless a test says otherwise.
        Configure(Loopback(TestSupport::RefusedPort()));
        s_clockOffset = 0;
        CrashDialogSetClockOffset(0);
        m_info.m_type = ERROR_TYPE_ASSERTION;
        m_info.m_text = "count < limit";
        // The mail's subject shows only the last part of this path with the line, as
        // (Widget.cpp:42).
        m_info.m_file = "/src/Game/Ui/Widget.cpp";
        m_info.m_line = 42;
        m_report = ErrorReportCreate(&m_info, nullptr, nullptr);
        ASSERT_NE(nullptr, m_report);
    }
    // Mail settings, hooks and the clock offset belong to the process, not to the fixture, so they
    // are set back here for whatever runs next. The empty endpoint turns mailing off.
    void TearDown() override {
        CrashDialogSetNoticeNotify(nullptr);
        CrashDialogSetOpenNotify(nullptr);
        CrashDialogSetClockOffset(0);
        ErrorSetReportMail("", "localhost", "", "");
        ErrorSetReportMailTimeout(ERROR_MAIL_TIMEOUT_MS);
        ErrorSetReportReplyAddress(u"");
        ErrorReportFree(m_report);
        if (!m_savedFlags.empty())
            setenv(ERROR_CRASH_FLAGS_VARIABLE, m_savedFlags.c_str(), 1);
    }

    static void Configure(const std::string& endpoint) {
        ErrorSetReportMail(endpoint.c_str(), "client.test", "crash@client.test", "dev@x.test");
    }
    static std::string Loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

    static void Pump() {
        // Handling an event can queue another, so this goes on until the queue is empty. The limit
        // of 1000 rounds ends a test whose events never stop, and the call after the loop runs
        // even when nothing was queued.
        for (int i = 0; i < 1000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
            WindowPumpMessages(0);
        WindowPumpMessages(0);
    }
    // The window takes the focus and the time for held keys passes: what is
    // typed from now on is the player's.
    static void Ready(const CWindow& dlg) {
        // The focus must come first: the settling time counts from it, and typing before that time
        // has passed is ignored.
        Focus(dlg, true);
        Advance(CRASH_KEYS_SETTLE_MS);
    }
    static void Focus(const CWindow& dlg, bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        event.window.windowID = dlg.GetWindow();
        SDL_PushEvent(&event);
        Pump();
    }
    // Moves the dialog's clock on.
    static void Advance(uint64_t ms) {
        // The hook takes the whole offset, not the step, so the steps of a test are added up here.
        s_clockOffset += ms;
        CrashDialogSetClockOffset(s_clockOffset);
    }
    // Pumps, waiting, until the condition holds or 10 s have passed.
    template <typename F>
    static bool PumpUntil(F done) {
        const uint32_t start = SDL_GetTicks();
        // The unsigned difference stays right even when the tick counter wraps.
        while (!done() && SDL_GetTicks() - start < 10000)
            WindowPumpMessages(1);
        // Asked once more after the loop, so the condition must bear being called repeatedly.
        return done();
    }
    // Sends the key alone, without a character. As with real SDL input, text comes in an event of
    // its own, through Type.
    static void Key(const CWindow& dlg, SDL_Scancode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = dlg.GetWindow();
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }
    static void Tap(const CWindow& dlg, SDL_Scancode code) {
        Key(dlg, code, true);
        Key(dlg, code, false);
        Pump();
    }
    static void Type(const CWindow& dlg, const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = dlg.GetWindow();
        // An SDL text event holds 32 bytes with the terminator, so longer text would be cut to 31
        // and needs several calls.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
        Pump();
    }
    static void Click(const CCrashDlg& dlg, uint32_t id) {
        // Aims at the middle of the control: edges 10 and 50 give 30. Press and release share the
        // point, so they count as one click.
        const MessageBox::Rect& rect = dlg.FindId(id)->GetRect();
        for (SDL_EventType type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = dlg.GetWindow();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = (rect.left + rect.right) / 2;
            event.button.y = (rect.top + rect.bottom) / 2;
            SDL_PushEvent(&event);
        }
        Pump();
    }
    static bool Focused(const CCrashDlg& dlg, uint32_t id) {
        return dlg.FindId(id)->GetFlags() & MessageBox::CTL_FLAG_FOCUS;
    }
    static bool Default(const CCrashDlg& dlg, uint32_t id) {
        return dlg.FindId(id)->GetFlags() & MessageBox::CTL_FLAG_DEFAULT;
    }
    static std::string Notes(const CCrashDlg& dlg) {
        char text[2048];
        // The cast holds because the control with this id is an edit field; the details field is
        // read in the same way.
        static_cast<CCrashEdit*>(dlg.FindId(CRASH_ID_NOTES))->GetEditText(text, sizeof(text));
        return text;
    }

    Platform::CErrorReportInfo m_info;
    CErrorReport* m_report = nullptr;
    std::string m_savedFlags;
    static inline uint64_t s_clockOffset = 0;
};

}  // namespace

TEST_F(CrashDialogTest, OpensOnTheNotesWithSendAsDefault) {
    CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
    ASSERT_NE(0u, dlg.GetWindow());
    // 420 x 122 dialog units of the dialog font.
    EXPECT_EQ((static_cast<uint32_t>(dlg.DluX(420)) + 3) & ~3u, dlg.GetWidth());
    // Both sides are rounded up to a multiple of four: 501 pixels would become 504, while 504
    // stays.
    EXPECT_EQ((static_cast<uint32_t>(dlg.DluY(122)) + 3) & ~3u, dlg.GetHeight());
    // Only a range is checked, since a dialog unit's size in pixels follows from the font.
    EXPECT_GT(dlg.DluX(420), 500);
    EXPECT_LT(dlg.DluX(420), 900);
    EXPECT_TRUE(Focused(dlg, CRASH_ID_NOTES));
    EXPECT_TRUE(Default(dlg, CRASH_ID_SEND));
    EXPECT_FALSE(Default(dlg, CRASH_ID_DONT_SEND));
    EXPECT_TRUE(static_cast<CCrashCheck*>(dlg.FindId(CRASH_ID_REPLY_BOX))->IsChecked());
    EXPECT_TRUE(dlg.FindId(CRASH_ID_DONT_SEND)->IsEnabled());
    EXPECT_FALSE(dlg.FindId(CRASH_ID_DETAILS_EDIT)->IsVisible());
    // The hidden field has no width yet; it gets its real place when the details are opened.
    EXPECT_EQ(dlg.FindId(CRASH_ID_DETAILS_EDIT)->GetRect().right, dlg.FindId(CRASH_ID_DETAILS_EDIT)->GetRect().left);
    EXPECT_STREQ("&Send report to Holbrake", dlg.FindId(CRASH_ID_SEND)->GetText());
    EXPECT_STREQ("Sho&w details >>", dlg.FindId(CRASH_ID_DETAILS)->GetText());
    Pump();
    ASSERT_NE(nullptr, dlg.GetPixels());
    // The default button's black frame.
    const MessageBox::Rect& send = dlg.FindId(CRASH_ID_SEND)->GetRect();
    // Three bytes a pixel, row after row without gaps: with a width of 632, top 10 and left 20
    // give (10 * 632 + 20) * 3 = 19020.
    const uint8_t* px = dlg.GetPixels() + (send.top * dlg.GetWidth() + send.left) * 3;
    // The three bytes joined by OR are 0 only when each is 0, which is black.
    EXPECT_EQ(0, px[0] | px[1] | px[2]);
}

TEST_F(CrashDialogTest, TypingGoesIntoTheNotesUpToTheLimit) {
    CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
    Ready(dlg);
    Type(dlg, "Hello");
    Tap(dlg, SDL_SCANCODE_RETURN);  // a line break, not the send button
    Type(dlg, "w\xC3\xB6rld");
    // Takes away the d, so wörld becomes wörl; the two bytes of the ö count as one character.
    Tap(dlg, SDL_SCANCODE_BACKSPACE);
    // The key press adds nothing by itself; the blank comes from the text event after it. The
    // expected notes therefore end in one blank, not two.
    Tap(dlg, SDL_SCANCODE_SPACE);
    Type(dlg, " ");
    EXPECT_EQ("Hello\r\nw\xC3\xB6rl ", Notes(dlg));
    EXPECT_FALSE(dlg.IsSending());
    auto* notes = static_cast<CCrashEdit*>(dlg.FindId(CRASH_ID_NOTES));
    // More characters than the limit allows, added straight to the control. The surplus is
    // refused, so the count stops exactly at CRASH_NOTES_CHARS and one more Char returns false.
    for (int i = 0; i < 600; ++i)
        notes->Char('x');
    EXPECT_EQ(CRASH_NOTES_CHARS, notes->CountUnits());
    EXPECT_FALSE(notes->Char('y'));
    // The text wraps into lines and the view follows the caret.
    EXPECT_GT(notes->GetLineCount(), notes->GetVisibleLines());
    EXPECT_GT(notes->GetTopLine(), 0u);
    // Pages up and then Home bring the caret to offset 0, and the view must follow it back to the
    // first line.
    notes->Key(INPUT_KEY_PAGE_UP);
    notes->Key(INPUT_KEY_PAGE_UP);
    notes->Key(INPUT_KEY_PAGE_UP);
    notes->Key(INPUT_KEY_HOME);
    EXPECT_EQ(0u, notes->GetCaret());
    EXPECT_EQ(0u, notes->GetTopLine());
}

TEST_F(CrashDialogTest, TabVisitsTheControlsInTemplateOrder) {
    CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
    Ready(dlg);
    struct Step {
        uint32_t focus;
        uint32_t defaultButton;
    };
    // The focus starts in the notes, so five tabs go round once and return there. A focused button
    // becomes the default button; on the check box and the notes that role falls back to Send. The
    // hidden details field is passed over.
    const Step steps[] = {
        {CRASH_ID_DETAILS, CRASH_ID_DETAILS}, {CRASH_ID_SEND, CRASH_ID_SEND},
        {CRASH_ID_DONT_SEND, CRASH_ID_DONT_SEND}, {CRASH_ID_REPLY_BOX, CRASH_ID_SEND},
        {CRASH_ID_NOTES, CRASH_ID_SEND},
    };
    for (const Step& step : steps) {
        Tap(dlg, SDL_SCANCODE_TAB);
        EXPECT_TRUE(Focused(dlg, step.focus)) << step.focus;
        EXPECT_TRUE(Default(dlg, step.defaultButton)) << step.focus;
    }
    // Space on the check box toggles it.
    Tap(dlg, SDL_SCANCODE_TAB);
    // From the notes, four tabs in all lead past Show details, Send and Don't send to the check
    // box.
    Tap(dlg, SDL_SCANCODE_TAB);
    Tap(dlg, SDL_SCANCODE_TAB);
    Tap(dlg, SDL_SCANCODE_TAB);
    ASSERT_TRUE(Focused(dlg, CRASH_ID_REPLY_BOX));
    Tap(dlg, SDL_SCANCODE_SPACE);
    EXPECT_FALSE(static_cast<CCrashCheck*>(dlg.FindId(CRASH_ID_REPLY_BOX))->IsChecked());
    // Space must act on the focused check box and not press the default button, which is Send at
    // this point.
    EXPECT_FALSE(dlg.IsSending());
}

TEST_F(CrashDialogTest, DontSendEscapeAndClosingSendNothing) {
    SmtpSinkScript script;
    script.timeoutMs = 1000;
    // One sink serves all three dialogs below, so the check at the end covers each way of leaving.
    CSmtpSink sink(script);
    Configure(Loopback(sink.GetPort()));
    {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        Click(dlg, CRASH_ID_DONT_SEND);
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_FALSE(dlg.IsSending());
    }
    {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        Tap(dlg, SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(dlg.IsEnded());
    }
    {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        // Run does not return until the dialog ends, so the close event has to be queued from
        // inside it, by the hook that is called when the dialog opens.
        CrashDialogSetOpenNotify([](CCrashDlg* opened) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = opened->GetWindow();
            SDL_PushEvent(&event);
        });
        EXPECT_EQ(0u, dlg.Run());
        EXPECT_FALSE(dlg.IsSending());
    }
    // To show that nothing comes, the test has to wait a while: 300 ms must pass without a
    // finished mail.
    EXPECT_FALSE(sink.WaitDone(300));
    EXPECT_TRUE(sink.GetCommands().empty());
    EXPECT_TRUE(s_notices.empty());
}

TEST_F(CrashDialogTest, SendMailsTheNotesAndThanks) {
    // Both rounds use a fresh sink and dialog; the check box starts checked, so only the second
    // round has to click it.
    for (bool reply : {true, false}) {
        CSmtpSink sink;
        Configure(Loopback(sink.GetPort()));
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        Type(dlg, "boom");
        if (!reply)
            Click(dlg, CRASH_ID_REPLY_BOX);
        Click(dlg, CRASH_ID_SEND);
        // A successful send ends the dialog by itself after the notice, without another click.
        ASSERT_TRUE(PumpUntil([&] { return dlg.IsEnded(); })) << reply;
        ASSERT_EQ(1u, s_notices.size());
        EXPECT_EQ("Your error log has been sent to Holbrake. Your help is appreciated!", s_notices[0]);
        // Cleared so that the next round can again expect exactly one notice.
        s_notices.clear();
        ASSERT_TRUE(sink.WaitDone(5000));
        const std::vector<std::string> lines = sink.GetMessageLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_TRUE(lines[2].ends_with("(Widget.cpp:42) (notes)")) << lines[2];
        const std::string sender = reply ? "player@home.test" : "crash@client.test";
        // The address and the notes close the message, so comparing the end also shows that
        // nothing follows them.
        EXPECT_TRUE(sink.GetMessage().ends_with("*--> Email from <--*\r\n" + sender + "\r\n\r\nUser notes:\r\nboom"))
            << sink.GetMessage();
    }
}

TEST_F(CrashDialogTest, SendingCountsDownAndCanBeCancelled) {
    const char* texts[ERROR_CRASH_DIALOG_TEXTS];
    // Kept so that the former texts can be put back at the end; a replaced set stays in force for
    // the whole process.
    for (uint32_t i = 0; i < ERROR_CRASH_DIALOG_TEXTS; ++i)
        texts[i] = ErrorGetCrashDialogText(i);
    ErrorSetCrashDialogTexts(9, texts);  // ignored
    std::vector<std::string> copies(texts, texts + ERROR_CRASH_DIALOG_TEXTS);
    // Holds a %s, a doubled percent sign and two %u, to show that the text is not handed to a
    // printf as it stands. With 9 seconds left the label reads: Stop %s % in 9 s %u.
    copies[CRASH_TEXT_CANCEL_SEND] = "Stop %s %% in %u s %u";
    const char* replaced[ERROR_CRASH_DIALOG_TEXTS];
    for (uint32_t i = 0; i < ERROR_CRASH_DIALOG_TEXTS; ++i)
        replaced[i] = copies[i].c_str();
    ErrorSetCrashDialogTexts(ERROR_CRASH_DIALOG_TEXTS, replaced);

    SmtpSinkScript script;
    // The sink accepts the connection but does not answer, so the send is still under way when it
    // is cancelled.
    script.silent = true;
    CSmtpSink sink(script);
    Configure(Loopback(sink.GetPort()));
    {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        Click(dlg, CRASH_ID_SEND);
        EXPECT_TRUE(dlg.IsSending());
        // The format is the application's text: only the first %u is filled.
        const std::string label = dlg.FindId(CRASH_ID_SEND)->GetText();
        EXPECT_TRUE(label.starts_with("Stop %s % in ") && label.ends_with(" s %u")) << label;
        // The number begins after the 13 characters of "Stop %s % in ". The limit is 10 seconds,
        // and the lower bound of 5 leaves room for a slow machine.
        const int seconds = atoi(label.c_str() + 13);
        EXPECT_GE(seconds, 5) << label;
        EXPECT_LE(seconds, 10) << label;
        EXPECT_FALSE(dlg.FindId(CRASH_ID_DONT_SEND)->IsVisible());
        EXPECT_FALSE(dlg.FindId(CRASH_ID_REPLY_BOX)->IsVisible());
        EXPECT_FALSE(dlg.FindId(CRASH_ID_NOTES)->IsEnabled());
        // Cancelling waits for the connection, so that there is one to drop; the sink then sees it
        // end.
        ASSERT_TRUE(sink.WaitConnected(5000));
        // The same button now cancels: a second click on it ends the dialog without any notice.
        Click(dlg, CRASH_ID_SEND);
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_TRUE(s_notices.empty());
    }
    // The connection goes with the cancelled send.
    EXPECT_TRUE(sink.WaitDone(2000));
    texts[CRASH_TEXT_CANCEL_SEND] = "Cancel send:%u";
    // Puts the former texts back for the tests that follow.
    ErrorSetCrashDialogTexts(ERROR_CRASH_DIALOG_TEXTS, texts);
    EXPECT_STREQ("Cancel send:%u", ErrorGetCrashDialogText(CRASH_TEXT_CANCEL_SEND));
}

TEST_F(CrashDialogTest, FailedSendingSaysSoAndStaysOpen) {
    Configure(Loopback(TestSupport::RefusedPort()));
    CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
    Ready(dlg);
    Click(dlg, CRASH_ID_SEND);
    // The attempt fails in the background, so the notice arrives only after some pumping.
    ASSERT_TRUE(PumpUntil([] { return !s_notices.empty(); }));
    EXPECT_EQ("An error prevented your email from being sent to Holbrake!", s_notices[0]);
    s_notices.clear();
    Pump();
    EXPECT_FALSE(dlg.IsEnded());
    // With the Send button gone there is no second attempt, but the player can still read the
    // dialog and leave it.
    EXPECT_FALSE(dlg.FindId(CRASH_ID_SEND)->IsVisible());
    Tap(dlg, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(dlg.IsEnded());
}

// Works for capital letters only and relies on the letter codes following each other: Letter('C')
// is INPUT_KEY_A + 2.
constexpr uint32_t Letter(char c) {
    return INPUT_KEY_A + static_cast<uint32_t>(c - 'A');
}

// Keys held or queued in the game when it failed: the dialog's own model,
// fed input records as the window hands them over.
TEST_F(CrashDialogTest, KeysFromBeforeTheFocusAreNotTheNotes) {
    // A first press carries 1 and a repeat carries the same 1 with the was-down flag, so this flag
    // alone tells them apart.
    constexpr uint32_t REPEAT = static_cast<uint32_t>(WINDOW_KEY_WAS_DOWN) | 1u;
    enum Step { FOCUS, BLUR, WAIT, DOWN, REPEAT_DOWN, UP, CHAR };
    struct Input {
        Step step;
        uint32_t value;  // key, character or milliseconds
    };
    // A key counts only if it was first pressed after the settling time. The held W goes down too
    // early, so its later repeats are ignored, while the new press of A gets through. The S sends
    // a repeat without a first press, which shows that it was held from before; B is pressed
    // afresh, so both it and its repeat count, giving bb. A lost focus starts the settling again:
    // the Y is dropped, and Escape works only after the wait.
    const struct {
        const char* name;
        std::vector<Input> inputs;
        std::string notes;
        bool ended;
    } cases[] = {
        {"queued before the focus", {{DOWN, Letter('Q')}, {CHAR, 'q'}, {UP, Letter('Q')}, {FOCUS, 0},
                                     {WAIT, CRASH_KEYS_SETTLE_MS}, {CHAR, 'z'}}, "", false},
        {"queued Enter and Escape", {{DOWN, INPUT_KEY_ESCAPE}, {FOCUS, 0}, {DOWN, INPUT_KEY_ENTER},
                                     {WAIT, CRASH_KEYS_SETTLE_MS}, {UP, INPUT_KEY_ENTER}, {UP, INPUT_KEY_ESCAPE}},
         "", false},
        {"held W repeats after the focus",
         {{FOCUS, 0}, {DOWN, Letter('W')}, {CHAR, 'w'}, {WAIT, CRASH_KEYS_SETTLE_MS}, {REPEAT_DOWN, Letter('W')},
          {CHAR, 'w'}, {REPEAT_DOWN, Letter('W')}, {CHAR, 'w'}, {UP, Letter('W')}, {DOWN, Letter('A')}, {CHAR, 'a'},
          {UP, Letter('A')}},
         "a", false},
        {"held key whose first repeat comes late",
         {{FOCUS, 0}, {WAIT, CRASH_KEYS_SETTLE_MS}, {REPEAT_DOWN, Letter('S')}, {CHAR, 's'}, {DOWN, Letter('B')},
          {CHAR, 'b'}, {REPEAT_DOWN, Letter('B')}, {CHAR, 'b'}},
         "bb", false},
        {"typed once settled", {{FOCUS, 0}, {WAIT, CRASH_KEYS_SETTLE_MS}, {DOWN, Letter('H')}, {CHAR, 'h'},
                                {UP, Letter('H')}, {DOWN, Letter('I')}, {CHAR, 'i'}, {UP, Letter('I')}},
         "hi", false},
        {"focus lost and back", {{FOCUS, 0}, {WAIT, CRASH_KEYS_SETTLE_MS}, {BLUR, 0}, {DOWN, Letter('X')},
                                 {CHAR, 'x'}, {FOCUS, 0}, {DOWN, Letter('Y')}, {CHAR, 'y'},
                                 {WAIT, CRASH_KEYS_SETTLE_MS}, {DOWN, INPUT_KEY_ESCAPE}},
         "", true},
    };
    for (const auto& c : cases) {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        // The events of the window's own opening are handled now, so that they cannot fall between
        // the records below.
        Pump();
        for (const Input& input : c.inputs) {
            InputRecord record{};
            switch (input.step) {
                case FOCUS:
                case BLUR:
                    record.type = INPUT_EVENT_ACTIVATE_APP;
                    // 1 when the program gains the focus, 0 when it loses it.
                    record.a = input.step == FOCUS;
                    break;
                case WAIT:
                    Advance(input.value);
                    // Waiting has no record, so this goes to the next input and passes over the
                    // OnInput call below.
                    continue;
                case DOWN:
                case REPEAT_DOWN:
                    record.type = INPUT_EVENT_KEY_DOWN;
                    record.a = input.value;
                    record.b = input.step == REPEAT_DOWN ? REPEAT : 1u;
                    break;
                case UP:
                    record.type = INPUT_EVENT_KEY_UP;
                    record.a = input.value;
                    // A release reports the key as down until now and carries the released flag as
                    // well.
                    record.b = REPEAT | static_cast<uint32_t>(WINDOW_KEY_RELEASED);
                    break;
                case CHAR:
                    record.type = INPUT_EVENT_CHAR;
                    record.a = input.value;
                    record.b = 1;
                    break;
            }
            // Given to the dialog directly and not through SDL's queue, so order and flags are
            // exactly those of the table.
            dlg.OnInput(record);
        }
        EXPECT_EQ(c.notes, Notes(dlg)) << c.name;
        EXPECT_EQ(c.ended, dlg.IsEnded()) << c.name;
        EXPECT_FALSE(dlg.IsSending()) << c.name;
    }
}

// Without a mail endpoint the dialog offers to save the report where the
// player can find it, and says where it went.
TEST_F(CrashDialogTest, WithoutAnEndpointTheReportIsSaved) {
    wchar logFolder[4096];
    // Remembered because the log folder belongs to the whole process; it is set back at the end.
    ExeGetLogFolder(logFolder, arrsize(logFolder));
    TestSupport::CTempDir folder;
    // Widens byte by byte, which suits the plain ASCII paths used here.
    const std::u16string wide(folder.Path().begin(), folder.Path().end());
    ExeSetLogFolder(wide.c_str());
    // An empty endpoint means that mail is not set up, and this switches the dialog to saving.
    Configure("");
    {
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        EXPECT_TRUE(dlg.IsSaveMode());
        EXPECT_STREQ("&Save report", dlg.FindId(CRASH_ID_SEND)->GetText());
        EXPECT_STREQ("Don't save", dlg.FindId(CRASH_ID_DONT_SEND)->GetText());
        // The explanation must not speak of the Send button, which has another label in this mode.
        EXPECT_EQ(std::string(dlg.FindId(CRASH_ID_EXPLAIN)->GetText()).find("Send"), std::string::npos);
        EXPECT_EQ("The report will be saved in the folder " + folder.Path() + "/",
                  dlg.FindId(CRASH_ID_ASSURE)->GetText());
        EXPECT_FALSE(dlg.FindId(CRASH_ID_REPLY_BOX)->IsVisible());
        Type(dlg, "it froze");
        Click(dlg, CRASH_ID_SEND);
        // Saving is done within the click, so the dialog has ended already and no waiting is
        // needed.
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_FALSE(dlg.IsSending());
        const std::string path = dlg.GetSavedPath();
        ASSERT_EQ(1u, s_notices.size());
        EXPECT_EQ("The error report has been saved as " + path, s_notices[0]);
        s_notices.clear();
        // Searching backwards from position 0 can match only at the start, so the result 0 means
        // that the path begins with this text.
        EXPECT_EQ(0u, path.rfind(folder.Path() + "/CrashReport-", 0)) << path;
        EXPECT_TRUE(path.ends_with(".txt")) << path;
        const std::string saved = TestSupport::ReadFileText(path);
        const std::string report(m_report->GetText(), m_report->GetLength());
        // The file holds the whole report unchanged, followed by the notes under their own
        // heading.
        EXPECT_EQ(report + "*--> User notes <--*\r\nit froze\r\n", saved);
        struct stat info {};
        ASSERT_EQ(0, stat(path.c_str(), &info));
        // Only the owner may read or write the report. The mask 0777 leaves out the bits for the
        // file type.
        EXPECT_EQ(0600u, info.st_mode & 0777u);
    }
    {
        // A folder that cannot take the file: the dialog says so and stays.
        const std::u16string gone = wide + u"/gone";
        ExeSetLogFolder(gone.c_str());
        // remove returns true only for something that existed, so this also shows that setting the
        // log folder had created it. Without the folder the save below must fail.
        ASSERT_TRUE(std::filesystem::remove(folder.File("gone")));
        CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
        Ready(dlg);
        Click(dlg, CRASH_ID_SEND);
        ASSERT_EQ(1u, s_notices.size());
        EXPECT_EQ(0u, s_notices[0].rfind("The error report could not be saved as " + folder.Path() + "/gone/", 0))
            << s_notices[0];
        EXPECT_STREQ("", dlg.GetSavedPath());
        Pump();
        EXPECT_FALSE(dlg.IsEnded());
        // After a failed save the dialog is still there, and Escape leaves it as usual.
        Tap(dlg, SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(dlg.IsEnded());
    }
    ExeSetLogFolder(logFolder);
}

TEST_F(CrashDialogTest, DetailsEnlargeTheDialogAndShowTheReport) {
    CCrashDlg dlg("Velgrimmar.exe", &m_info, m_report);
    Ready(dlg);
    const uint32_t height = dlg.GetHeight();
    const auto* details = static_cast<CCrashEdit*>(dlg.FindId(CRASH_ID_DETAILS_EDIT));
    // The details field is still hidden and its current rectangle is empty, so the growth is
    // worked out from the rectangles the controls have when shown.
    const int32_t grow = details->GetShownRect().bottom - dlg.FindId(CRASH_ID_NOTES)->GetShownRect().bottom;
    Click(dlg, CRASH_ID_DETAILS);
    // Old height plus growth, rounded up to a multiple of four: 200 + 150 = 350 gives 352.
    EXPECT_EQ((height + static_cast<uint32_t>(grow) + 3) & ~3u, dlg.GetHeight());
    EXPECT_TRUE(details->IsVisible());
    EXPECT_FALSE(dlg.FindId(CRASH_ID_DETAILS)->IsVisible());
    EXPECT_TRUE(Focused(dlg, CRASH_ID_DETAILS_EDIT));
    EXPECT_LE(details->GetRect().bottom, static_cast<int32_t>(dlg.GetHeight()));
    char text[64];
    details->GetEditText(text, sizeof(text));
    // The heading has 15 characters and its line break 2. The small buffer receives only the start
    // of the report, which is enough here.
    EXPECT_EQ(0, strncmp(text, "*--> Crash <--*\r\n", 17)) << text;
    // Read-only: typing changes nothing.
    Type(dlg, "x");
    details->GetEditText(text, sizeof(text));
    EXPECT_EQ(0, strncmp(text, "*--> Crash <--*\r\n", 17));
}

TEST_F(CrashDialogTest, FlagsSkipTheDialog) {
    CSmtpSink sink;
    Configure(Loopback(sink.GetPort()));
    setenv(ERROR_CRASH_FLAGS_VARIABLE, "4", 1);
    EXPECT_EQ(0u, ErrorCrashDialog("Velgrimmar.exe", &m_info, m_report));
    // No dialog may be left open, and the mail flag is not set, so the sink must stay idle too.
    EXPECT_EQ(0u, WindowGetCurrentDialog());
    EXPECT_FALSE(sink.WaitDone(200));
    // 8: the mail at once, with the reply address and no notes.
    setenv(ERROR_CRASH_FLAGS_VARIABLE, "0x8", 1);
    EXPECT_EQ(0u, ErrorCrashDialog("Velgrimmar.exe", &m_info, m_report));
    // Removed before the first check that can leave the test early, so that the flag does not
    // reach later tests.
    unsetenv(ERROR_CRASH_FLAGS_VARIABLE);
    ASSERT_TRUE(sink.WaitDone(5000));
    const std::string message = sink.GetMessage();
    // Without notes the message ends with the reply address; the part for user notes is left out.
    EXPECT_TRUE(message.ends_with("*--> Email from <--*\r\nplayer@home.test\r\n")) << message;
}

using CrashDialogDeathTest = CrashDialogTest;

// The error path reaches the dialog that the program's start-up installs:
// a failed assertion with flag 8 mails its report.
TEST_F(CrashDialogDeathTest, AssertionMailsTheReport) {
    // The child runs this test again up to the statement: it uses the
    // parent's folder and sink, which only the parent makes.
    std::optional<TestSupport::CTempDir> folder;
    std::optional<CSmtpSink> sink;
    // The variable tells the two runs apart: the parent finds it unset, makes the sink and the
    // folder and passes them on through the environment; the child finds it set and makes neither.
    if (!getenv("VL_CRASH_TEST_SINK")) {
        folder.emplace();
        sink.emplace();
        setenv("VL_CRASH_TEST_SINK", std::to_string(sink->GetPort()).c_str(), 1);
        setenv("VL_CRASH_TEST_FOLDER", folder->Path().c_str(), 1);
    }
    // Read back from the environment in both runs, so that parent and child use the same port.
    const std::string endpoint = Loopback(static_cast<uint16_t>(atoi(getenv("VL_CRASH_TEST_SINK"))));
    const std::string path = getenv("VL_CRASH_TEST_FOLDER");
    // StartupRun comes first because it installs the dialog into the error path. The failed
    // assertion must end the child with exit code 1; the mail is checked afterwards by the parent,
    // which owns the sink.
    EXPECT_EXIT(
        {
            StartupRun();
            const std::u16string wide(path.begin(), path.end());
            ExeSetLogFolder(wide.c_str());
            static std::string s_dump;
            s_dump = path + "/Crash.dmp";
            ErrorSetCrashDumpName(s_dump.c_str());
            Configure(endpoint);
            ErrorSetReportIds(77, 104, ERROR_REPORT_FLAG_MAIL_AT_ONCE);
            ASSERTMSG(false, "mail me");
        },
        testing::ExitedWithCode(1), "");
    unsetenv("VL_CRASH_TEST_SINK");
    unsetenv("VL_CRASH_TEST_FOLDER");
    ASSERT_TRUE(sink->WaitDone(5000));
    const std::vector<std::string> lines = sink->GetMessageLines();
    ASSERT_GE(lines.size(), 4u);
    // The 77 is the first id set in the child. The check stops after the file name, because the
    // assertion's line moves whenever this file is edited.
    EXPECT_NE(lines[2].find("Subject: Error:Assertion Services_CrashDialog_Tests:77 (CrashDialogTest.cpp:"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(sink->GetMessage().find("mail me"), std::string::npos);
    // The report went to the crash log as well.
    EXPECT_NE(TestSupport::ReadFileText(folder->File("Holbrake.log")).find("mail me"), std::string::npos);
}

// A failed assertion in a program with its log file and the real dialog:
// the log names the assertion before the report is made, and SIGTERM ends
// the process while the dialog waits for the player.
TEST_F(CrashDialogDeathTest, TerminatedWhileTheDialogIsUp) {
    // This branch is the child's, started again by the exec below. It needs a process of its own
    // because the parent has to read its logs and signal it while the dialog is still open.
    if (const char* child = getenv("VL_CRASH_TEST_CHILD")) {
        const std::string path = child;
        StartupRun();
        const std::u16string wide(path.begin(), path.end());
        ExeSetLogFolder(wide.c_str());
        const std::u16string log = wide + u"/Vl.log";
        LogFileOpen(log.c_str());
        // Static because the hook below is a plain function pointer: its lambda can capture
        // nothing and has to find the path without help.
        static std::string s_dump, s_up;
        s_dump = path + "/Crash.dmp";
        s_up = path + "/dialog.up";
        ErrorSetCrashDumpName(s_dump.c_str());
        // The client's own handling, which only asks the stopped loop to end.
        struct sigaction action {};
        // This handler swallows SIGTERM. The process can die of the signal only if the error path
        // puts the default action back, and the check of the exit status demands just that.
        action.sa_handler = [](int) {};
        sigaction(SIGTERM, &action, nullptr);
        // The empty file tells the parent that the dialog is up; by then the report and the log
        // lines must have been written.
        CrashDialogSetOpenNotify([](CCrashDlg*) { close(open(s_up.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)); });
        ASSERTMSG(false, "frameId");
        // Reached only if the assertion returns; the parent would then see an ordinary exit
        // instead of a signal.
        _exit(125);
    }
    TestSupport::CTempDir folder;
    const std::string filter = "--gtest_filter=CrashDialogDeathTest.TerminatedWhileTheDialogIsUp";
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the variable exists in the child alone and the parent stays on
        // its own path.
        setenv("VL_CRASH_TEST_CHILD", folder.Path().c_str(), 1);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        // Starts the same program with only this test selected, so the child begins with fresh
        // state instead of a copy of the parent's. The exit below is reached only if that start
        // fails.
        execv(self, argv);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(folder.File("dialog.up")); },
                                       std::chrono::seconds(30)));
    // Read while the child still waits in its dialog, which proves that the lines were written
    // before and not on the way out.
    const std::string log = TestSupport::ReadFileText(folder.File("Vl.log"));
    EXPECT_NE(log.find("Error: Crash: Assertion: frameId, File: "), std::string::npos) << log;
    EXPECT_NE(log.find("CrashDialogTest.cpp("), std::string::npos) << log;
    EXPECT_NE(TestSupport::ReadFileText(folder.File("Holbrake.log")).find("Assertion: frameId\r\n"),
              std::string::npos);
    kill(pid, SIGTERM);
    int status = 0;
    // WNOHANG makes each call return at once, so the wait can be given up when the child does not
    // end.
    const bool ended = TestSupport::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        // Without this a child that ignores SIGTERM would outlive the test; the second waitpid
        // collects it.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "SIGTERM did not end the process";
    // An ordinary exit is not enough: the signal itself must have ended the process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(std::filesystem::exists(folder.File("Crash.dmp")));
}
