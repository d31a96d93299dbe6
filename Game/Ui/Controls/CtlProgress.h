#pragma once
// The game's progress bar: an amount out of a maximum as a filled bar over
// a background, with an optional lighter "extra" bar beyond the amount,
// tick marks that divide the bar into equal parts and a text child that
// shows the amount as a fraction or a percentage. With the animation style
// both bar ends glide to their new places on springs.
//
// The busy spinner beside it: an eight-frame animation stepped by a timer.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_PROGRESS_MSG_HAS_VALUE = 72,
    CTL_PROGRESS_MSG_GET_RATIO = 73,
    CTL_PROGRESS_MSG_SET_STATE = 74,
    CTL_PROGRESS_MSG_SET_COLORS = 75,
    CTL_PROGRESS_MSG_SET_TICKS = 76,
    CTL_PROGRESS_MSG_SET_SMOOTH_TIME = 77,
};
enum : uint32_t {
    CTL_PROGRESS_STYLE_PERCENT = 0x100,
    CTL_PROGRESS_STYLE_FRACTION = 0x200,
    CTL_PROGRESS_STYLE_EXTRA = 0x400,
    CTL_PROGRESS_STYLE_ANIMATE = 0x800,
};
constexpr int32_t CTL_PROGRESS_CHILD_TEXT = 0;
constexpr uint32_t CTL_SPINNER_STYLE_BACKGROUND = 0x200;

struct CtlProgressState {
    uint32_t value;
    uint32_t extra;
    uint32_t max;
};

// Colours are 0xAARRGGBB.
struct CtlProgressColors {
    uint32_t background;
    uint32_t bar;
    uint32_t extra;
    uint32_t text;

    // (32, 32, 32), white, (0, 255, 255) and white, all opaque.
    void Init();
};

// The create parameter is an optional CtlProgressState applied at once.
int32_t CtlProgressProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

bool CtlProgressHasValue(FrameId bar);
// value / max within 0..1; 0 when max is 0.
float CtlProgressGetRatio(FrameId bar);
void CtlProgressSetState(FrameId bar, const CtlProgressState& state);
void CtlProgressSetValue(FrameId bar, uint32_t value, uint32_t max);
// The ratio as a value of 100; a ratio outside 0..1 is logged and clamped.
void CtlProgressSetRatio(FrameId bar, float ratio);
void CtlProgressSetColors(FrameId bar, const CtlProgressColors& colors);
CtlProgressColors CtlProgressGetColors(FrameId bar);
void CtlProgressSetTickCount(FrameId bar, uint32_t ticks);
void CtlProgressSetSmoothTime(FrameId bar, float seconds);

// The horizontal centre of tick k (1 to ticks) over a bar rectangle.
float CtlProgressTickCenter(const RectF& rect, uint32_t tick, uint32_t ticks);
// The end cap's art rectangle for an end (from the bar's left) over a bar
// rectangle: as tall as the bar, ending 8 units before the end and not
// starting before the bar.
RectF CtlProgressCapRect(const RectF& rect, float end);
// The shown ends of the bar and of the extra bar (0 when not a bar).
void CtlProgressGetEnds(FrameId bar, float* barEnd, float* extraEnd);

int32_t CtlSpinnerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The spinner's frame index 0 to 7 (0 when not a spinner).
uint32_t CtlSpinnerGetFrame(FrameId spinner);
