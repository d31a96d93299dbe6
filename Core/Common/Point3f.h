#pragma once
// A map point and the process-wide converter of platform-relative points.

#include "Core/Basics/Types.h"

// A point of three floats and a section word. A section word with both top
// bits set makes the point relative to a moving platform (the low 24 bits).
struct Point3f {
    float x;
    float y;
    float z;
    uint32_t section;

    class IConverter;
};
static_assert(sizeof(Point3f) == 16);

constexpr uint32_t POINT3F_SECTION_RELATIVE_MASK = 0xC0000000u;

// Turns a platform-relative point into a position. Called only for points
// whose section word has both bits of POINT3F_SECTION_RELATIVE_MASK set;
// every other point is its first three floats.
class Point3f::IConverter {
public:
    // With the platform's current transform; returns out (3 floats).
    virtual float* ToPosition(float* out, const Point3f& point) = 0;
    // With the platform's transform interpolated to the frame time; returns out.
    virtual float* ToPositionInterpolated(float* out, const Point3f& point) = 0;

protected:
    ~IConverter() = default;
};

inline bool Point3fIsRelative(const Point3f& point) {
    return (point.section & POINT3F_SECTION_RELATIVE_MASK) == POINT3F_SECTION_RELATIVE_MASK;
}

// Null until the collision layer installs its converter.
void Point3fSetConverter(Point3f::IConverter* converter);
Point3f::IConverter* Point3fGetConverter();
