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
