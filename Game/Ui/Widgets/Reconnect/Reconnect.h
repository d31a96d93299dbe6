#pragma once
// The reconnect dialog: an icon, a message, two buttons and optionally a
// countdown that keeps the first button disabled for three seconds. The
// buttons notify the parent with RECONNECT_NOTIFY_FIRST and _SECOND.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    RECONNECT_CHILD_ICON = 0,
    RECONNECT_CHILD_MESSAGE = 1,
    RECONNECT_CHILD_COUNTDOWN = 2,
    RECONNECT_CHILD_FIRST = 3,
    RECONNECT_CHILD_SECOND = 4,
};
enum : uint32_t {
    RECONNECT_NOTIFY_FIRST = 3,
    RECONNECT_NOTIFY_SECOND = 4,
};

// The page's create parameter: value 1 asks for the countdown.
struct ReconnectParam {
    uint32_t value;
    const wchar* text;
};

// The dialog, child childCode of parent, over the reconnect page. Returns
// the dialog frame.
FrameId ReconnectDialogCreate(FrameId parent, int32_t childCode, uint32_t value, const wchar* codedText);
int32_t ReconnectPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The whole seconds the page's countdown holds (0 without one).
int32_t ReconnectGetCountdownSeconds(FrameId page);
