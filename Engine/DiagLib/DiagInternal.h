#pragma once
// The diagnostic's parts below the dialog: its events, the report text, the
// command runner, the network steps and the worker.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/DiagLib/DiagLib.h"

namespace Diag {

// An event that poll() can wait on together with others: a manual-reset one
// stays set until reset, an auto-reset one is taken by the wait that sees it
// (each set is taken once).
class CEvent {
public:
    CEvent() = default;
    ~CEvent() { Destroy(); }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    bool Create(bool manualReset);
    void Destroy();
    void Set();
    void Reset();
    bool IsSet() const;
    // Whether the event is set, taking the set of an auto-reset event.
    bool TryTake();
    int GetFd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_manualReset = false;
};

// Results of EventWaitEither.
constexpr int DIAG_WAIT_FIRST = 0;
constexpr int DIAG_WAIT_SECOND = 1;
constexpr int DIAG_WAIT_TIMEOUT = -1;
// Waits for either event (second may be null); the first wins when both are
// set. An auto-reset event that ends the wait is taken.
int EventWaitEither(CEvent* first, CEvent* second, uint32_t timeoutMs);

// The report: zero-terminated 8-bit text that grows as it is appended to.
constexpr uint32_t DIAG_REPORT_CAPACITY = 65536;
void ReportInit(TStrArray8* report, uint32_t capacity);
void ReportAppendBytes(TStrArray8* report, const void* data, uint32_t bytes);
// Every line feed becomes carriage return and line feed; zero bytes and
// carriage returns are dropped. out receives exactly the file's bytes.
void ReportToLogBytes(const char* text, uint32_t bytes, TStrArray8* out);
// Writes the report so converted; false when the file cannot be opened.
bool ReportWrite(const wchar* path, const TStrArray8& report);

// The command runner. The command is split at blanks into the program and
// its arguments; extraArgument (may be null) is added last. Output and error
// output join the report line by line under the runner's own lock. With
// cancel, the wait also ends on that event and the child is killed.
// stdoutFd >= 0 takes the child's standard output instead of the report.
constexpr uint32_t DIAG_READ_BYTES = 8192;
constexpr uint32_t DIAG_MAX_ARGS = 32;
void CommandRun(const char* command, const char* extraArgument, TStrArray8* report, CEvent* cancel,
                int stdoutFd = -1);
// Appends "<function>() failed <error>", a line feed and the system's text
// for error (for ENOENT with a program: "'<program>' not found"), under lock
// when one is given.
void AppendFailure(TStrArray8* report, CCritSect* lock, const char* function, int error, const char* program);

// The external-address reply: the text between "<body>" and the "</body>"
// after it (either case); false when there is no such pair.
bool ReplyFindBody(const char* reply, uint32_t bytes, const char** body, uint32_t* bodyBytes);

// The worker's posts to the dialog.
enum EDiagPost : uint32_t {
    DIAG_POST_END = 0,    // canceled: end the dialog with 0
    DIAG_POST_ROW = 1,    // a = row, b = nonzero when done
    DIAG_POST_STATE = 2,  // a = the dialog state
};
using PostFn = void (*)(void* owner, uint32_t post, uint32_t a, uint32_t b);

// Dialog states.
enum EDiagState : uint32_t {
    DIAG_STATE_RUNNING = 0,
    DIAG_STATE_CANCELING = 1,
    DIAG_STATE_RESULTS = 2,
};

// The dialog's labels, in test order.
extern const char* const DIAG_TEST_LABELS[DIAG_TESTS];

// Starts the worker thread "Diag" on a copy of logPath and of the settings.
void TestsStart(const wchar* logPath, PostFn post, void* owner);
// Sets the cancel flag and the cancel event.
void TestsCancel();
// Cancels, waits for the worker and releases it and the events. Safe when
// nothing was started.
void TestsStop();
// Nonzero once the cancel flag is set.
uint32_t TestsIsCanceled();

// The worker's steps on a report; they read the cancel flag and wait on the
// cancel event of the running tests.
void StepExternalAddress(const DiagConfig& config, const char* host, TStrArray8* report);
void StepConnectivity(const DiagConfig& config, const char* host, TStrArray8* report);
void StepRouteTrace(const DiagConfig& config, const char* host, TStrArray8* report);
void StepGraphics(const DiagConfig& config, TStrArray8* report);
CEvent* GetCancelEvent();
CEvent* GetTestEvent();

}  // namespace Diag

class CWindow;

namespace Diag {

// The dialog's controls, in this order: six labels, six status texts and
// the button.
constexpr uint32_t DIAG_CONTROL_LABEL = 0;
constexpr uint32_t DIAG_CONTROL_STATUS = DIAG_CONTROL_LABEL + DIAG_TESTS;
constexpr uint32_t DIAG_CONTROL_BUTTON = DIAG_CONTROL_STATUS + DIAG_TESTS;
constexpr uint32_t DIAG_BUTTON_ID = 2;  // the cancel button's id
constexpr uint32_t DIAG_LABEL_ID = 2000;
constexpr uint32_t DIAG_STATUS_ID = 3000;

// Test seam: called on the dialog's thread with the dialog once its tests
// have started and again after each change of its state (null: none).
using DialogNotifyFn = void (*)(CWindow* dialog, uint32_t state);
void SetDialogNotify(DialogNotifyFn notify);
// Test seam: 1 runs the dialog as if shown on a display, 0 as if not, -1
// (the default) decides by the environment.
void SetInteractiveForTest(int interactive);

}  // namespace Diag
