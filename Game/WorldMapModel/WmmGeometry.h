#pragma once
// The computations behind the world map objects: stroke and instance mask
// geometry, height arrow states, ping timing, label text lines, level and
// scale rules, and which maps get labels.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/WorldMapModel/WmmGraphics.h"

#include <functional>
#include <string>
#include <vector>

namespace WorldMapModel {

// Strokes.
struct StrokePoint {
    float age;  // seconds
    float x, y;
};
constexpr float WMM_STROKE_LIFE_SECONDS = 3.0f;
constexpr uint32_t WMM_STROKE_SAMPLES = 8;
// Vertex and index counts of a stroke of n >= 2 points.
constexpr uint32_t WmmStrokeVertexCount(uint32_t n) {
    return 24 * (n - 1) + 3;
}
constexpr uint32_t WmmStrokeIndexCount(uint32_t n) {
    return 96 * (n - 1);
}
// Writes the band of the points (n >= 2) with half width w into vertices
// and indices (sized by the counts above) and widens the bounds.
void WmmStrokeBuild(const StrokePoint* points, uint32_t n, float w, StrokeVertex* vertices, uint16_t* indices,
                    Vec3* boundsMin, Vec3* boundsMax);

// The instance boundary mask: 3N vertices and 9N indices for an outline of N
// points. toRenderer converts a position of map coordinates.
using WmmConvertFn = std::function<void(const float in[2], float out[2])>;
void WmmMaskBuild(const std::vector<Vec2>& outline, const WmmConvertFn& toRenderer, std::vector<MaskVertex>* vertices,
                  std::vector<uint16_t>* indices, Vec2* centre);
// The point on the ray from v along d at distance e from the origin.
Vec3 WmmExtrude(const Vec3& v, const Vec3& d, float e);

// Height arrows (negative z is up): 0 the target lies well below (the arrow
// is turned round), 1 no arrow, 2 the target lies well above.
constexpr uint32_t WMM_ARROW_TARGET_BELOW = 0;
constexpr uint32_t WMM_ARROW_HIDDEN = 1;
constexpr uint32_t WMM_ARROW_TARGET_ABOVE = 2;
uint32_t WmmHeightArrowState(const Vec3& player, const Vec3& target);

// Pings.
constexpr uint32_t WMM_PING_LIFE_MS = 3000;
float WmmPingFade(uint32_t ageMs);
float WmmPingRingScale(uint32_t ageMs);

// Labels.
enum : uint32_t {
    WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR = 0,
    WORLD_MAP_LABEL_TYPE_MAP = 1,
    WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST = 2,
    WORLD_MAP_LABEL_TYPE_REGION = 3,
    WORLD_MAP_LABEL_TYPE_SECTOR = 4,
    WORLD_MAP_LABEL_TYPES = 5,
};
constexpr uint32_t WMM_LABEL_COLOR = 0xFFE0C170;
constexpr uint32_t WMM_LABEL_SECTOR_COLOR = 0xFFFFFFFF;
// The lines of a label text, cut at every "<br>" (ASCII case ignored).
std::vector<std::u16string> WmmLabelSplitLines(const std::u16string& text);
// The text id of a map label with a level range.
uint32_t WmmLabelLevelTextId(bool sectorDiscovered, uint32_t minLevel, uint32_t maxLevel);
uint32_t WmmLabelEffectiveLevel(uint32_t level, uint32_t minLevel, uint32_t maxLevel);
float WmmLabelScale(uint32_t labelType, float iconScale);

// Whether a map of the type gets labels; false with *known false for a type
// the content should not hold.
bool WmmMapTypeLabelled(uint32_t mapType, bool isCurrentMap, bool* known);
// Whether the map name is one of the demo's maps (ASCII case ignored).
bool WmmIsDemoMap(const wchar* name);
uint32_t WmmDemoMapCount();

}  // namespace WorldMapModel
