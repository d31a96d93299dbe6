#pragma once
// The capture point band: the outline of a capture area (a circle, or a
// polygon with its sharp corners rounded) and the band geometry drawn along
// it on the ground, tinted with the owner's colour.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace AgentView {

constexpr float AV_CAPTURE_REBUILD_DISTANCE_SQ = 25.0f;
constexpr float AV_CAPTURE_SCROLL_RATE = 0.25f;
// The band's vertices relative to a ground point (z points down).
constexpr float AV_CAPTURE_BAND_LOWER = 25.0f;
constexpr float AV_CAPTURE_BAND_UPPER = -75.0f;
constexpr uint32_t AV_CAPTURE_SHADER_KEY = 25170413;
constexpr uint32_t AV_CAPTURE_COLOR_CONSTANT = 1416822620;
constexpr uint32_t AV_CAPTURE_COLOR_ROWS = 5;
constexpr uint32_t AV_CAPTURE_RAY_FLAGS = 7680;
constexpr uint32_t AV_CAPTURE_RAY_FLAGS_ALTERNATE = 3072;
// Owner colour rows (RGBA) by capture state.
extern const float AV_CAPTURE_COLORS[AV_CAPTURE_COLOR_ROWS][4];

// The files of the bands' shared material ([Game.CapturePoint] of the
// settings): the material file and its two textures, archive file id paths.
// Null or empty entries unset; without all three no band is drawn.
constexpr uint32_t AV_CAPTURE_BAND_TEXTURES = 2;
void AvSetCaptureBandFiles(const wchar* material, const wchar* const textures[AV_CAPTURE_BAND_TEXTURES]);
// The files as set; false (nothing written) while any of them is unset.
bool AvGetCaptureBandFiles(const wchar** material, const wchar* textures[AV_CAPTURE_BAND_TEXTURES]);

// The points of a circular outline around (0, 0): radius / 8 taken up, 12
// when that is below 13. False, with an Error line, for a radius that is
// not a finite value the band can hold.
bool AvCaptureCircleOutline(float radius, TFArray<Vec2>* out);
// A polygon's outline: corners turning by at most pi/4 stay; sharper ones
// become arcs.
void AvCapturePolygonOutline(const Vec2* corners, uint32_t count, TFArray<Vec2>* out);

struct AvCaptureBandVertex {
    Vec3 position;
    Vec3 normal;
    float u;
    float v;
};

// The band over ground points (relative to the band's position): two passes
// (texture direction +1 and -1), per point a lower and an upper vertex and
// their index pair, each pass closed back to its first point. False, with an
// Error line, for fewer than three points or more than 16-bit indices hold.
bool AvCaptureBuildBand(const Vec3* points, uint32_t count, TFArray<AvCaptureBandVertex>* vertices,
                        TFArray<uint16_t>* indices);

// Drops outline points (relative to centre) onto the ground: a collision ray
// from top to bottom of the height range at each, the hit height clamped
// into the range (the centre's height without a hit); the points come out
// relative to the centre.
void AvCaptureDropOutline(const TFArray<Vec2>& outline, const Vec3& centre, float top, float bottom,
                          uint32_t rayFlags, TFArray<Vec3>* out);

// The band's per-frame state: its texture scroll and where it was last built.
class CAvCaptureBand {
public:
    // Grows the scroll by dt x 0.25; true (and the position kept) when the
    // band stands 5 units or more from where it was last built.
    bool Advance(float dt, const Vec3& position);
    float GetScroll() const { return m_scroll; }

private:
    float m_scroll = 0.0f;
    Vec3 m_lastBuild = {3.40282347e38f, 3.40282347e38f, 3.40282347e38f};
};

}  // namespace AgentView
