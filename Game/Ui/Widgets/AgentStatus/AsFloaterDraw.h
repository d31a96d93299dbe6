#pragma once
// The routines with which floaters draw an image at a world point: each adds
// one content item to a frame, depth-tested against the world in world mode.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace Ui::AgentStatus {

// The depth range the floaters' world shaders fade over.
float FloaterNearDistance();
float FloaterFarDistance();

void FloaterDrawImageWorld(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file,
                           Vec2 dims, const Vec3& worldPoint, float scaleValue, bool pixelSnap);
// The same with an art file named by its path.
void FloaterDrawImageWorld(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, const wchar* file,
                           Vec2 dims, const Vec3& worldPoint, float scaleValue, bool pixelSnap);
void FloaterDrawImage(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file, Vec2 dims,
                      const Vec3& worldPoint, bool worldMode, bool pixelSnap);
void FloaterDrawImageScaled(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file,
                            Vec2 dims, const Vec3& worldPoint, bool worldMode, float scaleValue);
void FloaterDrawImageScaled(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, const wchar* file,
                            Vec2 dims, const Vec3& worldPoint, bool worldMode, float scaleValue);
// A bar of two textures filled to value; worldPoint null draws it flat.
void FloaterDrawTwoTextureBar(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t firstFile,
                              uint32_t secondFile, Vec2 dims, const Vec3* worldPoint, float value, float depth);

// One flat item of an art file over rect, optionally showing only a texture
// rect of it; false when the art has no material.
bool FloaterAddArt(FrameId frame, uint32_t layer, uint32_t file, Vec2 dims, const RectF& rect,
                   const RectF* textureRect);

}  // namespace Ui::AgentStatus
