#pragma once
// The slider: an integer value in a range picked by dragging the thumb,
// pressing beside it (the thumb then walks towards the press) or with the
// arrow keys. Its look is two content pieces (1 the track, 2 the thumb)
// that a derived proc may draw in its own way.

#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_SLIDER_MSG_SET_RANGE = 71,
    CTL_SLIDER_MSG_SET_VALUE = 72,
    CTL_SLIDER_MSG_GET_RANGE = 73,
    CTL_SLIDER_MSG_GET_VALUE = 74,
    CTL_SLIDER_MSG_GET_METRICS = 75,
};
enum : uint32_t {
    CTL_SLIDER_NOTIFY_PRESSED = 3,
    CTL_SLIDER_NOTIFY_CHANGED = 4,
    CTL_SLIDER_NOTIFY_RELEASED = 5,
};
enum : int32_t {
    CTL_SLIDER_PIECE_TRACK = 1,
    CTL_SLIDER_PIECE_THUMB = 2,
};
constexpr uint32_t CTL_SLIDER_STYLE_VERTICAL = 0x100;
constexpr float CTL_SLIDER_FIRST_REPEAT = 0.25f;

struct CtlSliderRange {
    int32_t min;
    int32_t max;
};
struct CtlSliderMetrics {
    float trackThickness;
    float thumbHeight;
    float thumbWidth;
};

int32_t CtlSliderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
