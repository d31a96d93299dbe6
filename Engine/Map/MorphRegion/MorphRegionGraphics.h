#pragma once
// The morph region's graphics over the graphics layer (the region's default
// when no other graphics are installed).

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include <vector>

class CIGrTexture;
class IGrObstacle;

namespace NMap {

// The obstacle flag of the moving spheres that leave marks.
constexpr uint32_t MORPH_OBSTACLE_FLAG = 0x20;

IMorphGraphics* MorphRegionGrGraphics();
// Render texture 0 or 1 of the graphics layer's region (null while none).
CIGrTexture* MorphRegionGrTarget(uint32_t index);
// The built-in material file of the copy (one texture) or of the stamps
// (the region's texture and the brush); empty (logged) when not written.
const std::vector<uint8_t>& MorphMaterialFile(bool stamp);
// The built-in brush: a 32 x 32 DXT5 image in the texture container.
bool MorphBrushImage(ImgByteArray* out);
// The brush decoded into a texture (one reference), or null (logged).
CIGrTexture* MorphBrushTexture();
// The segment of an obstacle that leaves a mark: an enabled sphere with the
// morph flag, from where it was at its last move to where it is now.
bool MorphSegmentFromObstacle(const IGrObstacle* obstacle, MorphSegment* out);

}  // namespace NMap
