/*
 * Decides what follows a crash report: nothing, a mail at once, or the dialog. A start-up entry
 * installs ErrorCrashDialog into the error path, which calls it with the report. The flags are
 * read at each call, and the texts come from the built-in table until a full set replaces them.
 */
#include "Services/CrashDialog/CrashDialog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Services/CrashDialog/CrashDialogTexts.h"
#include "Services/CrashDialog/CrashDialogWindow.h"
#include "Services/CrashDialog/CrashMail.h"

#include <stdlib.h>
#include <time.h>

namespace {

constexpr uint32_t MAIL_WAIT_STEP_MS = 100;

// Copies, so that the texts stay whatever becomes of the caller's.
char s_texts[ERROR_CRASH_DIALOG_TEXTS][ERROR_CRASH_DIALOG_TEXT_BYTES];
bool s_textsSet = false;

void SleepMs(uint32_t ms) {
    timespec delay{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts it, nanosleep writes the time left into delay, so the next round
    // sleeps only the rest.
    while (nanosleep(&delay, &delay) != 0) {
    }
}

// The error path shows this dialog from the first start-up entry on.
StartupExitFn CrashDialogStartup() {
    ErrorSetCrashDialog(ErrorCrashDialog);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_CRASH_DIALOG, "Services.CrashDialog", CrashDialogStartup);

}  // namespace

void ErrorSetCrashDialogTexts(uint32_t count, const char* const* texts) {
    if (count != ERROR_CRASH_DIALOG_TEXTS || !texts)
        return;
    for (uint32_t i = 0; i < ERROR_CRASH_DIALOG_TEXTS; ++i)
        StrCopyUtf8Cut(s_texts[i], texts[i] ? texts[i] : "", ERROR_CRASH_DIALOG_TEXT_BYTES);
    s_textsSet = true;
}

const char* ErrorGetCrashDialogText(uint32_t index) {
    if (index >= ERROR_CRASH_DIALOG_TEXTS)
        return "";
    return s_textsSet ? s_texts[index] : ERROR_CRASH_DIALOG_DEFAULT_TEXTS[index];
}

uint32_t ErrorCrashReportFlags() {
    uint32_t flags = ErrorGetReportFlags();
    // The variable can add flags but cannot clear any. Base 0 accepts 8 and 0x8 alike.
    if (const char* value = getenv(ERROR_CRASH_FLAGS_VARIABLE))
        flags |= static_cast<uint32_t>(strtoul(value, nullptr, 0));
    return flags;
}

uint32_t ErrorCrashDialog(const char* title, IErrorReportInfo* record, Error::Linux::CErrorReport* report) {
    const uint32_t flags = ErrorCrashReportFlags();
    // Tested before the mail flag, so with both set, 4 | 8 = 12, nothing is sent.
    if (flags & ERROR_REPORT_FLAG_NO_DIALOG)
        return 0;
    if (flags & ERROR_REPORT_FLAG_MAIL_AT_ONCE) {
        const ErrorMailEndpoint* endpoint = ErrorGetMailEndpoint(0);
        if (!endpoint)
            return 0;
        ErrorMailThread* thread = ErrorReportMail(endpoint, record, report, "", false, true);
        // Another thread sends the mail, so this one waits in steps of 100 ms up to the endpoint's
        // timeout: 10000 ms allow at most 100 steps. A thread still at work after that is stopped
        // below.
        for (uint32_t waited = 0; thread && !ErrorMailThreadDone(thread, nullptr) && waited < endpoint->timeoutMs;
             waited += MAIL_WAIT_STEP_MS)
            SleepMs(MAIL_WAIT_STEP_MS);
        ErrorMailThreadKill(thread);
        return 0;
    }
    WindowShowCursor(true);
    CrashDialog::CCrashDlg dialog(title, record, report);
    if (!dialog.GetWindow())
        return 0;
    return dialog.Run();
}
