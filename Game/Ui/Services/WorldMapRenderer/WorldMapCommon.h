#pragma once
// The world map's shared constants and its zoom scale: how a zoom maps to a
// view extent in map units and back. Integer zooms 0 to 3 are the four image
// levels, 0 the finest.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace WorldMap {

struct ViewportSize {
    uint32_t width;
    uint32_t height;
};

constexpr uint32_t WORLD_MAP_ZOOM_LEVELS = 4;
constexpr uint32_t CHUNK_TEXTURE_RESOLUTION = 512;
constexpr int32_t WORLD_MAP_ITEM_SUBSORT_MAX = 24;
// Map units per viewport pixel at each level.
extern const float s_zoomData[WORLD_MAP_ZOOM_LEVELS];
// Scroll speeds of the two cloud layers, texture widths per second.
extern const float s_cloudData[2];

// The scale of an integer level; every scale shrinks once the coarsest level
// would span more than 32768 map units across the longer viewport side.
float ZoomLevelScale(uint32_t level, const ViewportSize& size);
// Half the view extent in map units, measured with the viewport width.
float ZoomHalfExtent(const ViewportSize& size, float zoom);
float ZoomFromHalfExtent(const ViewportSize& size, float halfExtent);
// The rectangle of a zoom, shaped to the viewport, centred on the base's centre.
RectF ZoomToRect(const ViewportSize& size, float zoom, const RectF& base);
float ZoomOfRect(const ViewportSize& size, const RectF& rect);

inline float RectWidth(const RectF& r) {
    return r.x1 - r.x0;
}
inline float RectHeight(const RectF& r) {
    return r.y1 - r.y0;
}
inline Vec2 RectCentre(const RectF& r) {
    return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
}
// A rectangle of the given half extents around a centre.
inline RectF RectAround(Vec2 centre, float halfWidth, float halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

}  // namespace WorldMap
