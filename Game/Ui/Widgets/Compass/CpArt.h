#pragma once
// Drawing helpers of the compass and its icons. The game's art is not
// shipped: parts without a texture file are drawn in a plain colour.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

class CIGrMaterial;

namespace Ui::Compass {

// A solid colour (0xAARRGGBB) over rect, turned by rotation about its
// centre.
void CpDrawSolid(FrameId frame, uint32_t argb, const RectF& rect, float rotation = 0.0f, uint32_t layer = 0);
// The same turned about the point given (in the frame, as the rect).
void CpDrawSolidTurned(FrameId frame, uint32_t argb, const RectF& rect, float rotation, Vec2 about,
                       uint32_t layer = 0);
// A quad of the material over rect, tinted, turned about the point given.
void CpAddTurnedQuad(FrameId frame, CIGrMaterial* material, uint32_t argb, const RectF& rect, float rotation,
                     Vec2 about, uint32_t layer);
// The picture of a texture file over rect, tinted and turned; the plain
// colour when the id names no file.
void CpDrawFile(FrameId frame, uint32_t fileId, uint32_t argb, const RectF& rect, float rotation = 0.0f,
                uint32_t layer = 0);
// A square of size centred on centre.
RectF CpCentredRect(Vec2 centre, float width, float height);
// Answers a native-size query.
void CpAnswerSize(FrameParam p1, Vec2 size);

}  // namespace Ui::Compass
