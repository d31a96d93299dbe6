#pragma once
// The world position of a world point: copied, or resolved through the
// registered converter when the point is relative to a moving platform.

#include "Core/Common/Point3f.h"

class CWorldPos {
public:
    // x, y and z in world coordinates.
    static void Get(const Point3f& point, float out[3]) {
        Point3f::IConverter* converter = Point3fGetConverter();
        if (Point3fIsRelative(point) && converter) {
            converter->ToPosition(out, point);
            return;
        }
        out[0] = point.x;
        out[1] = point.y;
        out[2] = point.z;
    }
};
