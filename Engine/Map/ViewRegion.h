#pragma once
// The region around the viewer that a map module keeps loaded: it moves only
// when the viewer or the view distance changed by more than a threshold.

#include "Core/Basics/Vector.h"

namespace NMap {

struct ViewRegion {
    Vec3 centre{11.11f, 11.11f, 11.11f};
    RectF rect{0, 0, 0, 0};
    float radius = 0.0f;
    float threshold = 121.0f;
};

// 1 when the region moved: the viewer is more than the threshold (3-D) from
// the centre, or the radius changed by more than it. The region is then
// centred on the viewer with the new radius.
inline uint32_t ViewRegionUpdate(ViewRegion* region, const Vec3& viewer, float radius) {
    const float dx = viewer.x - region->centre.x, dy = viewer.y - region->centre.y, dz = viewer.z - region->centre.z;
    const float dr = radius - region->radius;
    if (dx * dx + dy * dy + dz * dz <= region->threshold * region->threshold &&
        (dr < 0 ? -dr : dr) <= region->threshold)
        return 0;
    region->centre = viewer;
    region->rect = RectF{viewer.x - radius, viewer.y - radius, viewer.x + radius, viewer.y + radius};
    region->radius = radius;
    return 1;
}

}  // namespace NMap
