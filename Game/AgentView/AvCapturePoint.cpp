/*
 * Turns a capture area into drawable band geometry. A circle or polygon first becomes a flat
 * outline around the area's centre, AvCaptureDropOutline then gives each outline point a ground
 * height by ray cast, and AvCaptureBuildBand raises the result into vertices and indices.
 * CAvCaptureBand decides per frame whether that chain has to run again, while its texture scroll
 * keeps growing regardless. The material and texture names live apart from this, in one set of
 * strings shared by the whole process.
 */
#include "Game/AgentView/AvCapturePoint.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/AgentView/AvUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace AgentView {

const float AV_CAPTURE_COLORS[AV_CAPTURE_COLOR_ROWS][4] = {
    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.29f, 0.4f, 1.0f}, {0.41f, 0.03f, 0.0f, 1.0f},
    {0.02f, 0.4f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
};

namespace {

// The band material's files as set.
using BandFiles = AvMaterialFiles<AV_CAPTURE_BAND_TEXTURES>;
// The static is constructed on the first call, so setter and getter reach the same instance
// whichever of them runs first.
BandFiles& Bands() {
    static BandFiles s_files;
    return s_files;
}

}  // namespace

void AvSetCaptureBandFiles(const wchar* material, const wchar* const textures[AV_CAPTURE_BAND_TEXTURES]) {
    Bands().Set(material, textures);
}

// The pointers handed out point into the stored strings, so they hold only until those strings are
// next changed.
bool AvGetCaptureBandFiles(const wchar** material, const wchar* textures[AV_CAPTURE_BAND_TEXTURES]) {
    const BandFiles& files = Bands();
    bool all = !files.material.empty();
    for (const std::u16string& texture : files.textures)
        all = all && !texture.empty();
    if (!all)
        return false;
    *material = files.material.c_str();
    for (uint32_t i = 0; i < AV_CAPTURE_BAND_TEXTURES; ++i)
        textures[i] = files.textures[i].c_str();
    return true;
}

namespace {

constexpr float PI = 3.14159265f;
// A quarter of pi, or 45 degrees, measured as the change of heading at a corner and not as the
// angle between its edges.
constexpr float SHARP_TURN = 0.7853982f;
constexpr float ARC_OFFSET_SCALE = 25.0f;
constexpr float ARC_STEP = PI / 10.0f;
constexpr float EPSILON = 1e-6f;
constexpr float STEP_PER_POINT = 8.0f;
constexpr uint32_t MIN_CIRCLE_POINTS = 13;
constexpr uint32_t SMALL_CIRCLE_POINTS = 12;
constexpr float U_PER_UNIT = 1.0f / 100.0f;
// Two passes of two vertices per point, plus the closing pair, in 16 bits.
constexpr uint32_t MAX_BAND_POINTS = 16000;

// A vector shorter than EPSILON gives zero instead of a division by almost nothing, so coincident
// points yield a zero direction and not NaN.
Vec2 Normalized(Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length < EPSILON ? Vec2{0.0f, 0.0f} : Vec2{v.x / length, v.y / length};
}

Vec2 Rotated(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

bool AvCaptureCircleOutline(float radius, TFArray<Vec2>* out) {
    out->SetCount(0);
    // Written as a negated comparison so that NaN fails it too; infinity falls to the second test.
    // The limit is 16000 points times 8 units, a radius of 128000, and it is checked before the
    // conversion to an integer.
    if (!(radius >= 0.0f) || radius / STEP_PER_POINT > static_cast<float>(MAX_BAND_POINTS)) {
        LogPrintf(LOG_ERROR, "AgentView: a capture area of radius %g has no band", static_cast<double>(radius));
        return false;
    }
    uint32_t n = MathCeilToUnsigned(radius / STEP_PER_POINT);
    if (n < MIN_CIRCLE_POINTS)
        n = SMALL_CIRCLE_POINTS;
    for (uint32_t i = 0; i < n; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
        out->Add(Vec2{radius * std::cos(angle), radius * std::sin(angle)});
    }
    return true;
}

void AvCapturePolygonOutline(const Vec2* corners, uint32_t count, TFArray<Vec2>* out) {
    out->SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2 corner = corners[i];
        // Adding count before taking 1 away keeps the unsigned index from wrapping at i = 0. With
        // count 0 the loop body, and so the modulo, never runs.
        const Vec2 prev = corners[(i + count - 1) % count];
        const Vec2 next = corners[(i + 1) % count];
        const Vec2 a = Normalized({prev.x - corner.x, prev.y - corner.y});
        const Vec2 b = Normalized({next.x - corner.x, next.y - corner.y});
        // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
        // would return NaN.
        const float dot = std::fmax(-1.0f, std::fmin(1.0f, a.x * b.x + a.y * b.y));
        const float angle = std::acos(dot);
        // On a straight run a and b point opposite ways, so angle is pi and turn is 0. A square's
        // corner has angle pi/2 and turn pi/2.
        const float turn = PI - angle;
        if (turn <= SHARP_TURN) {
            out->Add(corner);
            continue;
        }
        const Vec2 half = Normalized({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
        // The arc radius grows with the turn: pi/2 gives 12.5 units, and a full reversal would
        // give 25.
        const float length = turn * ARC_OFFSET_SCALE / PI;
        const Vec2 offset = {half.x * length, half.y * length};
        // One point per 18 degrees of turn, so a right angle gets 5. Only turns above 45 degrees
        // get here, so the divisor in the loop is never zero.
        const uint32_t points = MathRoundToUnsigned(turn / ARC_STEP);
        for (uint32_t j = 0; j < points; ++j) {
            // The sweep starts at half the angle and stops one step short of minus half. For a
            // right angle with 5 points it visits 45, 27, 9, -9 and -27 degrees.
            const Vec2 turned =
                Rotated(offset, angle * 0.5f - static_cast<float>(j) / static_cast<float>(points) * angle);
            // The arc's centre is the corner minus the offset, so a rotation of zero would land
            // exactly on the corner.
            out->Add(Vec2{corner.x - offset.x + turned.x, corner.y - offset.y + turned.y});
        }
    }
}

bool AvCaptureBuildBand(const Vec3* points, uint32_t count, TFArray<AvCaptureBandVertex>* vertices,
                        TFArray<uint16_t>* indices) {
    vertices->SetCount(0);
    indices->SetCount(0);
    // 16000 points make 64000 vertices, so the highest index is 63999 and fits 16 bits. Both
    // arrays were emptied above, so a refused band leaves no old geometry behind.
    if (count <= 2 || count > MAX_BAND_POINTS) {
        LogPrintf(LOG_ERROR, "AgentView: pointCount > 2 (a band of %u points)", count);
        return false;
    }
    for (const float direction : {1.0f, -1.0f}) {
        const uint32_t first = vertices->Count();
        float u = 0.0f;
        for (uint32_t i = 0; i < count; ++i) {
            const Vec3& point = points[i];
            const Vec3& next = points[(i + 1) % count];
            // The edge direction crossed with the downward axis.
            const Vec2 normal = Normalized({next.y - point.y, -(next.x - point.x)});
            if (i) {
                const Vec3& prev = points[i - 1];
                const float edge = std::sqrt((point.x - prev.x) * (point.x - prev.x) +
                                             (point.y - prev.y) * (point.y - prev.y) +
                                             (point.z - prev.z) * (point.z - prev.z));
                // The sign alternates, so u swings back and forth instead of growing around the
                // outline. Edges of 100, 50 and 100 units give u = 0, 1, 0.5, 1.5 in the first
                // pass and the negated values in the second.
                u += (i & 1 ? 1.0f : -1.0f) * edge * direction * U_PER_UNIT;
            }
            const Vec3 n = {normal.x, normal.y, 0.0f};
            const uint32_t at = vertices->Count();
            vertices->Add({{point.x, point.y, point.z + AV_CAPTURE_BAND_LOWER}, n, u, 1.0f});
            vertices->Add({{point.x, point.y, point.z + AV_CAPTURE_BAND_UPPER}, n, u, 0.0f});
            indices->Add(static_cast<uint16_t>(at));
            indices->Add(static_cast<uint16_t>(at + 1));
        }
        // Closing repeats the pass's first index pair and adds no vertices, so 4 points give 8
        // vertices and 10 indices per pass.
        indices->Add(static_cast<uint16_t>(first));
        indices->Add(static_cast<uint16_t>(first + 1));
    }
    return true;
}

void AvCaptureDropOutline(const TFArray<Vec2>& outline, const Vec3& centre, float top, float bottom,
                          uint32_t rayFlags, TFArray<Vec3>* out) {
    out->SetCount(0);
    ICollideScene* scene = MapCollideScene();
    // With z pointing down, top is normally the smaller number. The bounds are sorted because
    // std::clamp requires low <= high.
    const float low = std::min(top, bottom), high = std::max(top, bottom);
    for (const Vec2& point : outline) {
        const Vec3 from = {centre.x + point.x, centre.y + point.y, top};
        const Vec3 to = {centre.x + point.x, centre.y + point.y, bottom};
        CollideRayHit hit{};
        float z = centre.z;
        if (scene && scene->RayCast(from, to, rayFlags, &hit))
            z = hit.hitPosition.z;
        // The clamp also covers the fallback, so a centre outside the height range still yields a
        // point on the range's edge.
        z = std::clamp(z, low, high);
        out->Add(Vec3{point.x, point.y, z - centre.z});
    }
}

bool CAvCaptureBand::Advance(float dt, const Vec3& position) {
    m_scroll += dt * AV_CAPTURE_SCROLL_RATE;
    // Doubles keep the squares finite on the first call, when m_lastBuild still holds the largest
    // float: about 1e77 per axis, far above the limit, so the first frame asks for a build.
    const double dx = static_cast<double>(position.x) - m_lastBuild.x;
    const double dy = static_cast<double>(position.y) - m_lastBuild.y;
    const double dz = static_cast<double>(position.z) - m_lastBuild.z;
    if (dx * dx + dy * dy + dz * dz < AV_CAPTURE_REBUILD_DISTANCE_SQ)
        return false;
    // Moved only on a rebuild, so slow drift adds up over many frames until it reaches 5 units.
    m_lastBuild = position;
    return true;
}

}  // namespace AgentView
