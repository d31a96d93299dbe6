#pragma once
// The crash dialog: after a crash report has been written to the crash log,
// it explains the error to the player, takes optional notes and an optional
// reply address, shows the report on request and mails it when the player
// asks for it. Nothing is sent without the send button. The module installs
// the dialog into the error path at start-up.

#include "Core/Basics/Types.h"
#include "Services/CrashDialog/CrashDialogTexts.h"

class IErrorReportInfo;
namespace Error::Linux {
class CErrorReport;
}

// The dialog's texts, by index.
enum ECrashDialogText : uint32_t {
    CRASH_TEXT_SEND = 0,
    CRASH_TEXT_DONT_SEND = 1,
    CRASH_TEXT_EXPLAIN = 2,
    CRASH_TEXT_ASSURE = 3,
    CRASH_TEXT_NOTES_LABEL = 4,
    CRASH_TEXT_REPLY_BOX = 5,
    CRASH_TEXT_SENT = 6,
    CRASH_TEXT_NOT_SENT = 7,
    CRASH_TEXT_CANCEL_SEND = 8,  // with the seconds left for "%u"
    CRASH_TEXT_DETAILS = 9,
};
// Each text is cut to this many bytes, the terminator included.
constexpr uint32_t ERROR_CRASH_DIALOG_TEXT_BYTES = 1024;

// The report flags also come from this environment variable (a number in
// any base), so that unattended runs never wait for a player: 4 shows no
// dialog and sends nothing, 8 shows no dialog and sends the mail at once.
constexpr const char ERROR_CRASH_FLAGS_VARIABLE[] = "VL_CRASH_REPORT_FLAGS";

// Replaces the ten texts (UTF-8, '&' before a letter marks its key); any
// count other than 10 is ignored.
void ErrorSetCrashDialogTexts(uint32_t count, const char* const* texts);
const char* ErrorGetCrashDialogText(uint32_t index);

// The report flags in force: the error path's and the variable's.
uint32_t ErrorCrashReportFlags();

// Shows the dialog for a report (or, by the flags, none) and returns its
// result: 0, also when no dialog could be shown.
uint32_t ErrorCrashDialog(const char* title, IErrorReportInfo* record, Error::Linux::CErrorReport* report);
