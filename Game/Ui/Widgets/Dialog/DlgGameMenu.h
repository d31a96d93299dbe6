#pragma once
// The game menu (resume, options, account page, cash shop, demo end, log
// out, exit), its wide icon-and-label access buttons, the demo welcome
// page of the login scene, and the demo-language toggle.

#include "Engine/Frame/Frame.h"

// The game menu's entries, by child code.
enum : int32_t {
    GAME_MENU_CHILD_ACCOUNT = 0,
    GAME_MENU_CHILD_RESUME = 1,
    GAME_MENU_CHILD_OPTIONS = 2,
    GAME_MENU_CHILD_COMMERCE = 3,
    GAME_MENU_CHILD_DEMO_END = 4,
    GAME_MENU_CHILD_LOG_OUT = 6,
    GAME_MENU_CHILD_EXIT = 7,
    GAME_MENU_CHILD_LOG_OUT_BOX = 10,
    // Says why the account page did not open.
    GAME_MENU_CHILD_ACCOUNT_BOX = 11,
};
constexpr int32_t DEMO_WELCOME_CHILD_START = 0;
constexpr uint32_t DEMO_WELCOME_NOTIFY_START = 3;
constexpr uint32_t DIALOG_DEMO_WELCOME = 9;
// The key that closes an open game menu.
constexpr uint32_t GAME_MENU_CLOSE_KEY = 152;

// Access button: control message 72 replaces the label (a coded text); a
// click notifies the parent with 3.
constexpr uint32_t ACCESS_BUTTON_MSG_SET_LABEL = 72;
constexpr uint32_t ACCESS_BUTTON_NOTIFY_CLICKED = 3;
constexpr int32_t ACCESS_BUTTON_CHILD_LABEL = 0;
constexpr int32_t ACCESS_BUTTON_CHILD_NOTE = 1;
constexpr uint32_t ACCESS_BUTTON_FLAG_HOVERED = 1;
constexpr uint32_t ACCESS_BUTTON_FLAG_PRESSED = 2;

// The create parameter of an access button.
struct DlgAccessButtonParam {
    const wchar* label;
    uint32_t iconFileId;
};

int32_t DlgAccessButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The access button's state flags (for tests).
uint32_t DlgAccessButtonGetFlags(FrameId button);
// The page of the game menu (dialog id 0) and of the demo welcome dialog.
int32_t DlgGameMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgDemoWelcomeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The demo language of the "demoLang" launch string: 3 german, 2 french,
// 1 korean, else 0 (none).
uint32_t DemoLanguageGet();
// The demo-language button under parent, labelled by the demo language;
// nothing (0) without one.
FrameId DlgAccessButtonCreate(FrameId parent, int32_t childCode, uint32_t styles);
// Back to language 0 for text and voice when the text language is another
// one; else the demo language for both.
void DemoLanguageToggle();
