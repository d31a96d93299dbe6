/*
 * Converts between a zoom and the extent of map it shows. The level scales are joined by straight
 * lines, so fractional zooms blend two levels and the inverse can be solved within one segment.
 * Both directions take their scales from ZoomLevelScale and must keep doing so, or a rectangle
 * would not give back its zoom.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cmath>

namespace WorldMap {

const float s_zoomData[WORLD_MAP_ZOOM_LEVELS] = {1.0f, 3.0f, 12.0f, 20.0f};
const float s_cloudData[2] = {-0.01f, -0.02f};

namespace {
constexpr float ZOOM_EXTENT_CAP = 32768.0f;
}

float ZoomLevelScale(uint32_t level, const ViewportSize& size) {
    ASSERTMSG(level < WORLD_MAP_ZOOM_LEVELS, "zoom < arrsize(s_zoomData)");
    const float longer = static_cast<float>(std::max(size.width, size.height));
    // With a longer side of 2048 the widest span is 20 * 2048 = 40960, so all levels shrink by 0.8
    // and the coarsest becomes 16.
    const float widest = s_zoomData[WORLD_MAP_ZOOM_LEVELS - 1] * longer;
    if (widest > ZOOM_EXTENT_CAP)
        return s_zoomData[level] * (ZOOM_EXTENT_CAP / widest);
    return s_zoomData[level];
}

float ZoomHalfExtent(const ViewportSize& size, float zoom) {
    uint32_t a = 0;
    float f = zoom;
    // From zoom 3 on the last segment is continued with f of 1 or more; below 0 the first one is,
    // with a negative f. Zoom 1.5 at width 1000 gives (3 + 0.5 * 9) * 500 = 3750.
    if (zoom >= 3.0f) {
        a = 2;
        f = zoom - 2.0f;
    } else if (zoom >= 0.0f) {
        a = static_cast<uint32_t>(std::floor(zoom));
        f = zoom - static_cast<float>(a);
    }
    const float sa = ZoomLevelScale(a, size);
    const float sb = ZoomLevelScale(a + 1, size);
    const float half = static_cast<float>(size.width) * (sa + f * (sb - sa)) * 0.5f;
    return half < 0.0f ? 0.0f : half;
}

float ZoomFromHalfExtent(const ViewportSize& size, float halfExtent) {
    if (size.width == 0)
        return 0.0f;
    const float x = halfExtent / (static_cast<float>(size.width) * 0.5f);
    float s[WORLD_MAP_ZOOM_LEVELS];
    for (uint32_t i = 0; i < WORLD_MAP_ZOOM_LEVELS; ++i)
        s[i] = ZoomLevelScale(i, size);
    if (x <= s[0])
        return (x - s[0]) / (s[1] - s[0]);
    if (x >= s[3])
        return (x - s[2]) / (s[3] - s[2]) + 2.0f;
    uint32_t low = 0, high = 3;
    // Keeps s[low] <= x < s[high] until the two are neighbours.
    while (high - low > 1) {
        const uint32_t mid = (low + high) / 2;
        if (x < s[mid])
            high = mid;
        else
            low = mid;
    }
    return (x - s[low]) / (s[low + 1] - s[low]) + static_cast<float>(low);
}

RectF ZoomToRect(const ViewportSize& size, float zoom, const RectF& base) {
    const float e = ZoomHalfExtent(size, zoom);
    const float aspect =
        size.height == 0 ? 1.0f : static_cast<float>(size.width) / static_cast<float>(size.height);
    const Vec2 centre = RectCentre(base);
    // The half extent applies to the longer side, the same one ZoomOfRect measures.
    if (size.width < size.height)
        return RectAround(centre, e * aspect, e);
    return RectAround(centre, e, e / aspect);
}

float ZoomOfRect(const ViewportSize& size, const RectF& rect) {
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    const float half = size.width < size.height ? RectHeight(rect) * 0.5f : RectWidth(rect) * 0.5f;
    return ZoomFromHalfExtent(size, half);
}

}  // namespace WorldMap
