#include "Game/Content/Const.h"

#include "Core/Platform/Common/Error.h"
#include "Services/CrashDialog/CrashDialogTexts.h"

namespace {

static_assert(TEXTEMB_CRASH_DIALOG_COUNT == ERROR_CRASH_DIALOG_TEXTS);

// English texts by id. Texts 0 to 41 (installer, downloader and start-up
// boxes) come with those dialogs.
const char* const s_textEmbs[TEXTEMBS] = {
    "", "", "", "", "", "", "", "", "", "",
    // 10: the archive cannot be opened (with the path), 11: a second copy
    "Unable to open the game data file %S.\n\nPlease make sure that no other copy of Velgrimmar is running "
    "and that the file and its folder can be written.",
    "Another copy of Velgrimmar is already running.",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // 27: the installer
    "Velgrimmar",
    "&Install location:",
    "&Folders:",
    "Choose the folder for Velgrimmar",
    "Invalid folder:",
    "Unable to create the folder:",
    "OK",
    "Cancel",
    "Velgrimmar is already installed in another folder.",
    "&Run the installed copy",
    "&Continue here",
    "&Uninstall",
    "The game needs %u MB of free disk space, but only %u MB are available.",
    "Uninstall Velgrimmar?",
    "Velgrimmar has been uninstalled.",
    // 42: the crash dialog
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[0],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[1],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[2],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[3],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[4],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[5],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[6],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[7],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[8],
    ERROR_CRASH_DIALOG_DEFAULT_TEXTS[9],
    // 52: message boxes
    "Velgrimmar",
    "Yes",
    "No",
    "OK",
    "Do you want to continue?",
    "Velgrimmar has detected that your System's Video Card is an unsupported hardware device. Please be certain "
    "that your Video Card meets the minimum system requirements to play Velgrimmar as intended.",
    "Velgrimmar has encountered an unrecoverable graphics driver error and must terminate.\n\nClicking on the URL "
    "below will open a web page with more information.",
    "Unable to initialize 3D output. Please verify that you have installed DirectX 8 and an updated video "
    "driver.\n\nClick the URL below to open a web page with more information.",
    "Unable to revert to previous video settings. Please verify that you have installed DirectX 8 and an updated "
    "video driver.\n\nClick the URL below to open a web page with more information.",
};

}  // namespace

const char* ConstGetTextEmb(uint32_t textEmb) {
    ASSERT(textEmb < TEXTEMBS);
    return s_textEmbs[textEmb];
}
