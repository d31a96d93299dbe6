#pragma once
// The crash dialog's English texts, by ECrashDialogText. The dialog shows
// them until the game installs its own; they are here, apart from the dialog,
// so that the game's text table can hold the same ones without linking it.

#include "Core/Basics/Types.h"

constexpr uint32_t ERROR_CRASH_DIALOG_TEXTS = 10;

inline constexpr const char* ERROR_CRASH_DIALOG_DEFAULT_TEXTS[ERROR_CRASH_DIALOG_TEXTS] = {
    "&Send report to Holbrake",
    "Don't send",
    "A serious error has occurred that prevents the program from continuing to run; however, your help can help "
    "prevent this error from occurring in the future by reporting the error to Holbrake. Please press the send "
    "button to report this error.",
    "Your assistance in tracking this error is greatly appreciated, and your email address will not be used for "
    "any purpose other than in relation to this error report.",
    "&Please enter any notes you think might be helpful to solving this problem.",
    "&Include email reply address",
    "Your error log has been sent to Holbrake. Your help is appreciated!",
    "An error prevented your email from being sent to Holbrake!",
    "Cancel send:%u",
    "Sho&w details >>",
};

// The texts that take the place of the send texts when no mail endpoint is
// set: the report is saved to a file, which the player can pass on. "%s"
// stands for the folder or the file.
enum ECrashSaveText : uint32_t {
    CRASH_SAVE_TEXT_SAVE = 0,
    CRASH_SAVE_TEXT_DONT_SAVE = 1,
    CRASH_SAVE_TEXT_EXPLAIN = 2,
    CRASH_SAVE_TEXT_WHERE = 3,
    CRASH_SAVE_TEXT_SAVED = 4,
    CRASH_SAVE_TEXT_NOT_SAVED = 5,
    CRASH_SAVE_TEXTS = 6,
};

inline constexpr const char* ERROR_CRASH_SAVE_DEFAULT_TEXTS[CRASH_SAVE_TEXTS] = {
    "&Save report",
    "Don't save",
    "A serious error has occurred that prevents the program from continuing to run. No address for error reports "
    "is set up, so the report cannot be sent to Holbrake; please save it, with any notes, and pass the file on to "
    "help prevent this error in the future.",
    "The report will be saved in the folder %s",
    "The error report has been saved as %s",
    "The error report could not be saved as %s",
};
