#pragma once
// The game's look of the frame system's slider: a track in three pieces
// (two ends around a middle) and a thumb, tinted by three springs (disabled,
// hover, pressed). A widget creates the slider frame with this proc and
// talks to it with the slider's own messages.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

constexpr uint32_t CTL_SLIDER_ART_TRACK_H = 193567;
constexpr uint32_t CTL_SLIDER_ART_TRACK_V = 193566;
constexpr uint32_t CTL_SLIDER_ART_TRACK_END = 193568;
constexpr uint32_t CTL_SLIDER_ART_THUMB = 110166;

int32_t CtlSliderSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// One model of the track: its rectangle, its texture rectangle and, for the
// vertical ends, the quarter turns of the end art.
struct CtlSliderTrackPiece {
    uint32_t art;
    RectF model;
    RectF texture;
    uint32_t quarterTurns;
};
// The three models (middle, low end, high end) of the track over rect.
void CtlSliderSkinTrackPieces(const RectF& rect, bool vertical, CtlSliderTrackPiece out[3]);

// The disabled, hover and pressed tints {value, target} of a slider with
// this look (all 0 for another frame); for tests.
void CtlSliderSkinGetTints(FrameId slider, float values[3], float targets[3]);
