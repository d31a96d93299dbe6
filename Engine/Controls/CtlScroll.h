#pragma once
// The scroll bar: a position within a range shown as a thumb on a track
// between two arrows. It reports the user's actions to its parent, which
// moves the position, and eases the shown position towards the logical one.
// CtlScrollLookProc (derived) draws flat coloured parts; other looks answer
// messages 88 to 91 and draw themselves.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_SCROLL_MSG_GET_HOT = 71,
    CTL_SCROLL_MSG_GET_PAGE = 72,
    CTL_SCROLL_MSG_GET_POSITION = 73,
    CTL_SCROLL_MSG_GET_DISPLAYED_POSITION = 74,
    CTL_SCROLL_MSG_GET_RANGE = 75,
    CTL_SCROLL_MSG_SHOW_RANGE = 76,
    CTL_SCROLL_MSG_SET_HOT = 77,
    CTL_SCROLL_MSG_SET_PAGE = 78,
    CTL_SCROLL_MSG_SET_POSITION = 79,
    CTL_SCROLL_MSG_SET_POSITION_NOW = 80,
    CTL_SCROLL_MSG_SET_RANGE = 81,
    CTL_SCROLL_MSG_GET_HOVERED = 82,
    CTL_SCROLL_MSG_GET_PRESSED = 83,
    CTL_SCROLL_MSG_HOVERED_CHANGED = 84,
    CTL_SCROLL_MSG_POSITION_CHANGED = 85,
    CTL_SCROLL_MSG_DISPLAYED_CHANGED = 86,
    CTL_SCROLL_MSG_PRESSED_CHANGED = 87,
    CTL_SCROLL_MSG_LOW_ARROW_RECT = 88,
    CTL_SCROLL_MSG_HIGH_ARROW_RECT = 89,
    CTL_SCROLL_MSG_TRACK_RECT = 90,
    CTL_SCROLL_MSG_THUMB_RECT = 91,
};
enum : uint32_t {
    CTL_SCROLL_ACTION_NONE = 0,
    CTL_SCROLL_ACTION_LOW_ARROW = 1,
    CTL_SCROLL_ACTION_HIGH_ARROW = 2,
    CTL_SCROLL_ACTION_LOW_TRACK = 3,
    CTL_SCROLL_ACTION_HIGH_TRACK = 4,
    CTL_SCROLL_ACTION_THUMB = 5,
};
// Notifications 3 to 6 are actions 1 to 4; 7 carries a position.
constexpr uint32_t CTL_SCROLL_NOTIFY_POSITION = 7;
constexpr uint32_t CTL_SCROLL_STYLE_HORIZONTAL = 0x100;
constexpr float CTL_SCROLL_MIN_THUMB = 64.0f;
constexpr float CTL_SCROLL_SMOOTH_TIME = 0.08f;
// The default look's thickness across the bar (its native size).
constexpr float CTL_SCROLL_LOOK_THICKNESS = 16.0f;

struct CtlScrollRange {
    int32_t min;
    int32_t max;
};

int32_t CtlScrollProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlScrollLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

