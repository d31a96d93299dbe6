#pragma once
// Art by file id drawn into a PvP widget's content, tinted and turned.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace Ui::Pvp {

struct PvpArt {
    uint32_t fileId;
    Vec2 artSize;
    RectF rect;
    uint32_t argb = 0xFFFFFFFFu;
    // Radians about the rect's centre.
    float rotation = 0.0f;
};

// Nothing when the id names no file or the file has no material.
void PvpDrawArt(FrameId frame, const PvpArt& art, uint32_t layer);

// Where art of its own width goes in a content rect: centred across it, at
// its full height.
RectF PvpArtCentred(const RectF& content, float artWidth);

}  // namespace Ui::Pvp
