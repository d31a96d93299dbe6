/*
 * Runs the diagnostic's window on the caller's thread while a worker thread does the tests. The
 * worker hands over its progress through a locked queue and an event; the loop in DiagRunDialog
 * drains the queue, updates rows and state, pumps window messages and then sleeps on the event.
 * The state decides what the one button does: cancel, nothing, or open the report. The worker must
 * be stopped before the dialog object goes, because it posts to that object. When no window can be
 * made, the tests run against a plain event instead.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/DiagLib/DiagInternal.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/ShellLaunch.h"
#include "Kits/Window/Window.h"
#include "Services/MessageBox/MessageBox.h"

#include <cstdlib>

namespace Diag {

namespace {

using MessageBox::CCtl;
using MessageBox::CCtlButton;
using MessageBox::CCtlText;
using MessageBox::Rect;

// The layout in dialog units (190 x 100), two pixels each way.
constexpr int32_t DIAG_UNIT_PIXELS = 2;
constexpr uint32_t DIAG_DIALOG_WIDTH = 190 * DIAG_UNIT_PIXELS;
constexpr uint32_t DIAG_DIALOG_HEIGHT = 100 * DIAG_UNIT_PIXELS;
constexpr uint32_t DIAG_TITLE_BYTES = 256;
constexpr uint32_t DIAG_PATH_BYTES = 1024;
// The loop looks for the worker's posts at least this often.
constexpr uint32_t DIAG_LOOP_WAIT_MS = 10;
// Upper bound on pump calls in one pass of the loop, so a flood of window messages cannot keep the
// worker's posts from being handled.
constexpr uint32_t DIAG_PUMP_BATCH = 32;

constexpr uint32_t DIAG_TEXT_ARGB = 0xFF000000u;
constexpr uint32_t DIAG_DISABLED_ARGB = 0xFF808080u;
constexpr uint32_t DIAG_FACE_ARGB = 0xFFECE9D8u;

// Takes a position and a size but yields edges. The button's (70, 80, 50, 12) becomes left 140,
// top 160, right 240, bottom 184 in pixels.
Rect UnitRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Rect{x * DIAG_UNIT_PIXELS, y * DIAG_UNIT_PIXELS, (x + width) * DIAG_UNIT_PIXELS,
                (y + height) * DIAG_UNIT_PIXELS};
}

// A push button that can be disabled: greyed, no tab stop, not pressable
// from the keyboard.
class CDiagButton final : public CCtlButton {
public:
    CDiagButton(uint32_t id, const Rect& rect)
        : CCtlButton(id, rect, DIAG_FACE_ARGB, DIAG_TEXT_ARGB, MessageBox::CTL_FLAG_STYLE_DEFAULT, nullptr) {}

    void SetEnabled(bool enabled) {
        m_textColor = MessageBox::MessageBoxColor(enabled ? DIAG_TEXT_ARGB : DIAG_DISABLED_ARGB);
        const uint32_t mask = MessageBox::CTL_FLAG_TAB_STOP | MessageBox::CTL_FLAG_PUSH_BUTTON |
                              MessageBox::CTL_FLAG_TRACKS_MOUSE;
        // The second argument names the flags to change, the first their new values, so other
        // flags keep what they had.
        CtlSetFlags(enabled ? mask : 0, mask);
        // Enabling does not give the focus back; SetState does that afterwards through
        // DlgMoveFocus.
        if (!enabled)
            CtlSetFlags(0, MessageBox::CTL_FLAG_FOCUS | MessageBox::CTL_FLAG_DEFAULT | MessageBox::CTL_FLAG_HOT);
    }
};

// One call of the worker's post function, kept by value until the dialog's thread gets to it; what
// a and b mean depends on post.
struct PostRecord {
    uint32_t post;
    uint32_t a;
    uint32_t b;
};

// The worker touches just the queue, its lock and its event. State, result and controls belong to
// the dialog's thread and therefore need no lock.
class CDiagDlg final : public MessageBox::CDlg {
public:
    explicit CDiagDlg(const char* title);

    void OnCommand(uint32_t id) override;
    void OnInput(const InputRecord& record) override;

    // From the worker thread.
    static void Post(void* owner, uint32_t post, uint32_t a, uint32_t b);
    // On the dialog's thread.
    void HandlePosts();
    CEvent* GetPostEvent() { return &m_postEvent; }

    bool IsEnded() const { return m_ended; }
    uint32_t GetResult() const { return m_result; }
    uint32_t GetState() const { return m_state; }

private:
    void SetState(uint32_t state);
    // Only marks the end; the loop in DiagRunDialog notices it on its next pass and does the
    // closing.
    void End(uint32_t result) {
        m_ended = true;
        m_result = result;
    }

    // The same control as the entry at DIAG_CONTROL_BUTTON, kept with its own type so that
    // SetState can reach SetEnabled.
    CDiagButton* m_button = nullptr;
    uint32_t m_state = DIAG_STATE_RUNNING;
    bool m_ended = false;
    uint32_t m_result = 0;
    // Guards m_posts and nothing else.
    CCritSect m_postLock;
    TFArray<PostRecord> m_posts;
    CEvent m_postEvent;
};

CDiagDlg::CDiagDlg(const char* title) : CDlg(title, DIAG_DIALOG_WIDTH, DIAG_DIALOG_HEIGHT) {
    // Auto-reset: a post that arrives while the loop is busy leaves the event set, and the next
    // wait returns at once. It has to exist before TestsStart hands the dialog to the worker.
    m_postEvent.Create(false);
    // With six tests the labels take 0 to 5, the status texts 6 to 11, the button 12, and entry 13
    // is the null that ends the list.
    CCtl* controls[DIAG_CONTROL_BUTTON + 2];
    for (uint32_t i = 0; i < DIAG_TESTS; ++i) {
        // Rows start at 10 units and are 10 apart, so the sixth lies at 60, above the button at
        // 80.
        const int32_t y = 10 + 10 * static_cast<int32_t>(i);
        controls[DIAG_CONTROL_LABEL + i] = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(
            DIAG_LABEL_ID + i, UnitRect(10, y, 130, 8), DIAG_TEXT_ARGB, 0, DIAG_TEST_LABELS[i]);
        controls[DIAG_CONTROL_STATUS + i] = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlText)(
            DIAG_STATUS_ID + i, UnitRect(140, y, 170, 8), DIAG_TEXT_ARGB, 0, nullptr);
    }
    m_button = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CDiagButton)(DIAG_BUTTON_ID, UnitRect(70, 80, 50, 12));
    controls[DIAG_CONTROL_BUTTON] = m_button;
    controls[DIAG_CONTROL_BUTTON + 1] = nullptr;
    DlgAddControls(controls);
    SetState(DIAG_STATE_RUNNING);
}

void CDiagDlg::SetState(uint32_t state) {
    switch (state) {
        case DIAG_STATE_RUNNING:
            m_button->CtlSetText("Cancel");
            m_button->SetEnabled(true);
            break;
        case DIAG_STATE_CANCELING:
            m_button->CtlSetText("Canceling");
            m_button->SetEnabled(false);
            break;
        case DIAG_STATE_RESULTS:
            m_button->CtlSetText("View results");
            m_button->SetEnabled(true);
            break;
        default:
            FATAL("No valid case for switch variable 'state'");
    }
    // The state is set after the button has been updated, and the focus is moved last because a
    // disabled button has lost its tab stop and an enabled one has just regained it.
    m_state = state;
    // Puts the focus on the button when it takes it.
    DlgMoveFocus(0, false);
    SetDirty();
}

void CDiagDlg::OnCommand(uint32_t id) {
    if (id != DIAG_BUTTON_ID)
        return;
    // A command while canceling falls to the default case, so pressing Escape again does not
    // cancel twice.
    switch (m_state) {
        case DIAG_STATE_RUNNING:
            TestsCancel();
            SetState(DIAG_STATE_CANCELING);
            break;
        case DIAG_STATE_RESULTS:
            End(1);
            break;
        default:
            break;
    }
}

void CDiagDlg::OnInput(const InputRecord& record) {
    // Escape acts as the cancel button, as in any dialog.
    if (record.type == INPUT_EVENT_KEY_DOWN && record.a == INPUT_KEY_ESCAPE) {
        // Goes straight to the command, whatever control has the focus; m_state then decides
        // whether it cancels, ends the dialog or does nothing.
        OnCommand(DIAG_BUTTON_ID);
        return;
    }
    CDlg::OnInput(record);
}

void CDiagDlg::Post(void* owner, uint32_t post, uint32_t a, uint32_t b) {
    CDiagDlg* dlg = static_cast<CDiagDlg*>(owner);
    {
        CCritSectLock lock(dlg->m_postLock);
        dlg->m_posts.Add(PostRecord{post, a, b});
    }
    // Set after the record is in the queue and the lock is free, so the woken loop finds the
    // record and does not have to wait for this thread.
    dlg->m_postEvent.Set();
}

void CDiagDlg::HandlePosts() {
    TFArray<PostRecord> posts;
    {
        CCritSectLock lock(m_postLock);
        // The batch is copied and the queue emptied under one lock. The handlers then run without
        // it, so the worker can go on posting while controls change.
        posts = m_posts;
        m_posts.SetCount(0);
    }
    for (const PostRecord& record : posts) {
        switch (record.post) {
            case DIAG_POST_END:
                End(0);
                break;
            case DIAG_POST_ROW:
                if (record.a < DIAG_TESTS) {
                    GetControl(DIAG_CONTROL_STATUS + record.a)->CtlSetText(record.b ? "Complete" : "Testing...");
                    SetDirty();
                }
                break;
            case DIAG_POST_STATE:
                SetState(record.a);
                break;
            default:
                break;
        }
    }
}

// Without a display: the tests run to their end with no dialog.
struct HeadlessRun {
    CEvent done;
};

void HeadlessPost(void* owner, uint32_t post, uint32_t, uint32_t) {
    // Row progress has no one to show it to; either of the other posts means the worker has
    // reached its end.
    if (post != DIAG_POST_ROW)
        static_cast<HeadlessRun*>(owner)->done.Set();
}

DialogNotifyFn s_dialogNotify = nullptr;
// Negative means the environment decides, zero means no display, and a positive value means there
// is one.
int s_interactive = -1;

// Whether someone can see the dialog and press its button: a display, and a
// video driver that shows windows on it.
bool HasDisplay() {
    if (s_interactive >= 0)
        return s_interactive != 0;
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (!StrCmpI(driver, "offscreen") || !StrCmpI(driver, "dummy")))
        return false;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

}  // namespace

void SetDialogNotify(DialogNotifyFn notify) {
    s_dialogNotify = notify;
}

void SetInteractiveForTest(int interactive) {
    s_interactive = interactive;
}

}  // namespace Diag

using namespace Diag;

void DiagRunDialog(const wchar* logPath, const wchar* title) {
    char title8[DIAG_TITLE_BYTES];
    StrUtf16ToUtf8(title8, title ? title : u"", sizeof(title8));
    uint32_t result = 0;
    {
        CDiagDlg dlg(title8);
        if (!dlg.GetWindow()) {
            LogPrintf(LOG_DEBUG, "Diag: no display, the tests run without the dialog");
            HeadlessRun run;
            run.done.Create(false);
            TestsStart(logPath, HeadlessPost, &run);
            // No time limit: the worker's closing post ends this wait. TestsStop then waits for
            // the thread itself, which still holds a pointer to run on this stack.
            EventWaitEither(&run.done, nullptr, SIGNAL_INFINITE);
            TestsStop();
            return;
        }
        TestsStart(logPath, CDiagDlg::Post, &dlg);
        // Nobody can ask for the results without a display: the dialog then
        // ends with the tests.
        const bool interactive = HasDisplay();
        // Equals no state, so the first pass always reports the running state, even when the
        // worker has already finished.
        uint32_t notified = 0xFFFFFFFFu;
        for (;;) {
            if (s_dialogNotify && dlg.GetState() != notified) {
                notified = dlg.GetState();
                s_dialogNotify(&dlg, notified);
            }
            // Comes after the notification above, so a cancel made in the last pump is reported
            // before the worker's end post can leave the loop.
            dlg.HandlePosts();
            if (!interactive && dlg.GetState() == DIAG_STATE_RESULTS) {
                // The break skips the notification at the top of the loop, so the last state is
                // reported here.
                if (s_dialogNotify && notified != DIAG_STATE_RESULTS)
                    s_dialogNotify(&dlg, DIAG_STATE_RESULTS);
                break;
            }
            if (dlg.IsEnded()) {
                result = dlg.GetResult();
                break;
            }
            if (!dlg.GetWindow()) {
                // Closed from the window's frame: the close acts as the
                // button, and the window is gone either way.
                result = dlg.GetState() == DIAG_STATE_RESULTS ? 1 : 0;
                break;
            }
            for (uint32_t i = 0; i < DIAG_PUMP_BATCH && dlg.GetWindow(); ++i)
                WindowPumpMessages(0);
            // Window input does not set the event, so the timeout also limits how long a key or
            // click waits for the next pump.
            if (!dlg.IsEnded())
                EventWaitEither(dlg.GetPostEvent(), nullptr, DIAG_LOOP_WAIT_MS);
        }
        dlg.Close();
        // The dialog's end stops the tests: the worker is canceled and waited
        // for before the dialog goes.
        TestsStop();
    }
    // Opened once the worker has ended, so the file is no longer being written. A canceled run
    // leaves the result at 0 and opens nothing.
    if (result == 1 && logPath && logPath[0]) {
        char path[DIAG_PATH_BYTES];
        StrUtf16ToUtf8(path, logPath, sizeof(path));
        WindowShellOpen(path);
    }
}
