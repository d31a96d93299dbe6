#pragma once
// The layout the small confirmations share: a text at the top, a gap, then
// two buttons against the right edge, the first rightmost.

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"
#include "Game/Ui/Controls/CtlProgress.h"

#include <algorithm>

constexpr float DLG_GAP = 5.0f;

// The answer-time bars: opaque black; the fill and the text red 234,
// green 153, blue 12; the extra bar at the control's default.
constexpr CtlProgressColors DLG_TIMER_BAR_COLORS = {0xFF000000, 0xFFEA990C, 0xFF00FFFF, 0xFFEA990C};

// With centred set, the buttons stand in the middle of the width left.
inline void DlgPlaceTextOverButtons(FrameId self, RectF m, int32_t textCode, int32_t rightCode, int32_t leftCode,
                                    bool centred) {
    FramePlaceInMargins(FrameGetChild(self, textCode),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                        nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, DLG_GAP);
    const FrameId right = FrameGetChild(self, rightCode);
    const FrameId left = FrameGetChild(self, leftCode);
    const float excess = (m.x1 - m.x0) - (FrameGetNativeSize(right).x + FrameGetNativeSize(left).x + DLG_GAP);
    if (centred && excess > 0.0f)
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, excess / 2.0f);
    constexpr uint32_t PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
    FramePlaceInMargins(right, PLACE, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, DLG_GAP);
    FramePlaceInMargins(left, PLACE, &m, nullptr);
}

// The text's size and the two buttons' summed width and larger height.
struct DlgTextOverButtonsSizes {
    Vec2 text;
    Vec2 buttons;
};
inline DlgTextOverButtonsSizes DlgMeasureTextOverButtons(FrameId self, int32_t textCode, int32_t rightCode,
                                                         int32_t leftCode) {
    const Vec2 right = FrameGetNativeSize(FrameGetChild(self, rightCode));
    const Vec2 left = FrameGetNativeSize(FrameGetChild(self, leftCode));
    return {FrameGetNativeSize(FrameGetChild(self, textCode)), {right.x + left.x, std::max(right.y, left.y)}};
}
