/*
 * Computes the shapes and display rules of the world map: the soft band of a drawn stroke, the
 * mask around an instance's outline, the fade of pings, the height arrow, and the lines, level and
 * scale of labels. The functions keep no state between calls, so each answer follows from the
 * arguments and a few constant tables. WmmStrokeBuild fills buffers that the caller has sized by
 * the matching count functions, while WmmMaskBuild fills vectors and relies on WmmExtrude to push
 * its outer points to a common distance.
 */
#include "Game/WorldMapModel/WmmGeometry.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace WorldMapModel {

namespace {

constexpr float PI = 3.1415927f;

struct P2 {
    float x, y;
};

P2 operator+(P2 a, P2 b) {
    return {a.x + b.x, a.y + b.y};
}
P2 operator-(P2 a, P2 b) {
    return {a.x - b.x, a.y - b.y};
}
P2 operator*(P2 a, float s) {
    return {a.x * s, a.y * s};
}

// Clamped first, because converting a float outside the byte's range is undefined. The fraction is
// cut off, not rounded: 0.75 gives 191.25 and so 191.
uint8_t AlphaByte(float alpha) {
    return static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

// Only ever grows the box, so the caller has to start it with values that the first vertex will
// replace or that are meant to be included.
void Widen(const StrokeVertex& v, Vec3* lo, Vec3* hi) {
    lo->x = std::min(lo->x, v.x);
    lo->y = std::min(lo->y, v.y);
    lo->z = std::min(lo->z, v.z);
    hi->x = std::max(hi->x, v.x);
    hi->y = std::max(hi->y, v.y);
    hi->z = std::max(hi->z, v.z);
}

// Changes A to Z only and leaves other characters alone, whatever the locale.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Both positions are inclusive, from "<" to ">". The length is tested first, which keeps the loop
// inside the text; "<BR>" matches, "<br/>" does not.
bool IsBreakTag(const std::u16string& text, size_t open, size_t close) {
    static const char16_t TAG[] = u"<br>";
    if (close - open + 1 != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (Lower(text[open + i]) != TAG[i])
            return false;
    }
    return true;
}

// Compared as whole names without regard to case, so a longer name that begins like an entry does
// not match.
constexpr const char* DEMO_MAPS[] = {
    "Alpine Hall",
    "C1 Q1 Human",
    "C1 Q2 Human Commoner Eastshore",
    "C1 Q2 Human Gentry Eastshore",
    "C1 Q2 Human Streets Map 1 Lowland",
    "C1 Q2 Human Streets Map 2 Trials",
    "C1 Q3 Human Commoner Map 2 Bar",
    "C1 Q3 Human Commoner",
    "C1 Q3 Human Gentry Map 1 Bandits",
    "C1 Q3 Human Gentry Map2 Marlow",
    "C1 Q3 Human Streets Map 1 Apothe",
    "C1 Q3 Human Streets Map 2 Tavern",
    "C1 Q4 Human Commoner Map 1 Marl",
    "C1 Q4 Human Commoner Map 2 Bandi",
    "C1 Q4 Human Commoner Map 3 Marl",
    "C1 Q4 Human Gentry",
    "C1 Q4 Human Streets Map 1 Bandit",
    "C1 Q4 Human Streets Map 2 Aldric",
    "C1 Q5A Human Commoner",
    "C1 Q5A Human Gentry",
    "C1 Q5A Human Streets",
    "C1 Q5B Human Commoner",
    "C1 Q5B Human Gentry",
    "C1 Q5B Human Streets",
    "C1 Q6 Human Commoner",
    "C1 Q6 Human Gentry",
    "C1 Q6 Human Streets",
    "Sanctum Activity Brawl",
    "Sanctum Activity Shooting Range",
    "Sanctum Base Sentry HQ",
    "Sanctum Home Lowland",
    "Regrown Brand",
    "Regrown Citadel",
    "Valley Arch",
    "Valley Sanctum",
    "Valley Hill",
    "Wetland Complex",
    "Wetland Grove",
};

// Both strings must end in a zero. If one is shorter, its zero differs from the other's character
// and the loop ends there. The cast through unsigned char stops a byte above 0x7F from being
// sign-extended.
bool EqualsAsciiNoCase(const wchar* a, const char* b) {
    for (;; ++a, ++b) {
        const char16_t ca = Lower(*a);
        const char16_t cb = Lower(static_cast<char16_t>(static_cast<unsigned char>(*b)));
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

}  // namespace

// Lays a Catmull-Rom curve through the points and puts a row of left, centre and right vertices at
// each sample, joined to the row before. With 2 points and 8 samples that is 8 + 1 = 9 rows: 27
// vertices and 8 x 12 = 96 indices. The bounds are widened and not reset.
void WmmStrokeBuild(const StrokePoint* points, uint32_t n, float w, StrokeVertex* vertices, uint16_t* indices,
                    Vec3* boundsMin, Vec3* boundsMax) {
    ASSERT(n >= 2);
    uint32_t vertex = 0;
    uint32_t index = 0;
    // Repeats the end points, so that the first and last segments have the four neighbours the
    // curve needs. The index is signed so that the one before 0 is -1 and not a huge number.
    auto at = [&](int64_t i) -> P2 {
        i = std::clamp<int64_t>(i, 0, n - 1);
        return {points[i].x, points[i].y};
    };
    // (-dir.y, dir.x) is the direction turned by a right angle, which places the sides w away from
    // the centre. A zero direction puts all three vertices on one spot.
    auto emit = [&](P2 pos, P2 dir, float alpha) {
        const uint8_t a = AlphaByte(alpha);
        const StrokeVertex left = {pos.x - w * dir.y, pos.y + w * dir.x, 0.0f, {0x80, 0x80, 0x80, a}};
        const StrokeVertex centre = {pos.x, pos.y, 0.0f, {0xFF, 0xFF, 0xFF, a}};
        const StrokeVertex right = {pos.x + w * dir.y, pos.y - w * dir.x, 0.0f, {0x80, 0x80, 0x80, a}};
        // The first row has nothing before it to join, so it adds no triangles.
        if (vertex >= 3) {
            const uint16_t l0 = static_cast<uint16_t>(vertex - 3), c0 = static_cast<uint16_t>(vertex - 2),
                           r0 = static_cast<uint16_t>(vertex - 1);
            const uint16_t l = static_cast<uint16_t>(vertex), c = static_cast<uint16_t>(vertex + 1),
                           r = static_cast<uint16_t>(vertex + 2);
            const uint16_t tri[12] = {l0, c0, l, l, c0, c, c0, r0, c, c, r0, r};
            std::copy(tri, tri + 12, indices + index);
            index += 12;
        }
        for (const StrokeVertex& v : {left, centre, right}) {
            vertices[vertex++] = v;
            Widen(v, boundsMin, boundsMax);
        }
    };
    for (uint32_t i = 0; i < n; ++i) {
        const P2 q0 = at(int64_t(i) - 1), q1 = at(i), q2 = at(int64_t(i) + 1), q3 = at(int64_t(i) + 2);
        // The curve's coefficients: A t^3 + B t^2 + D t + q1 gives q1 at t = 0 and q2 at t = 1, so
        // the band passes through the points themselves.
        const P2 A = (q1 * 3.0f - q0 - q2 * 3.0f + q3) * 0.5f;
        const P2 B = q0 + q2 * 2.0f - (q3 + q1 * 5.0f) * 0.5f;
        const P2 D = (q2 - q0) * 0.5f;
        // Falls with the square of the age: at half its life a point still has 1 - 0.25 = 0.75.
        // The lower limit covers a point older than its life.
        const float alpha = std::max(0.0f, 1.0f - (points[i].age / WMM_STROKE_LIFE_SECONDS) *
                                                      (points[i].age / WMM_STROKE_LIFE_SECONDS));
        // No segment follows the last point, so it gets the single row that closes the band. The
        // other segments stop short of t = 1, which is the next point's first row.
        const uint32_t samples = i + 1 < n ? WMM_STROKE_SAMPLES : 1;
        for (uint32_t s = 0; s < samples; ++s) {
            const float t = static_cast<float>(s) / WMM_STROKE_SAMPLES;
            const P2 pos = A * (t * t * t) + B * (t * t) + D * t + q1;
            P2 dir = A * (3.0f * t * t) + B * (2.0f * t) + D;
            const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            // Where points coincide the slope can be zero, and dividing by its length would spoil
            // the vertices.
            dir = length < 1e-6f ? P2{0.0f, 0.0f} : dir * (1.0f / length);
            emit(pos, dir, s == 0 ? alpha : std::max(0.0f, alpha - 0.05f * t));
        }
    }
    ASSERT(vertex == WmmStrokeVertexCount(n));
    ASSERT(index == WmmStrokeIndexCount(n));
}

// Walks from v along dIn to the point at distance e from the origin, by the law of sines in the
// triangle of origin, v and result. For v = (3, 0, 0), direction (0, 1, 0) and e = 5: f is a right
// angle, sin t = 0.6, sin g = 0.8, k = 4, and the result is (3, 4, 0).
Vec3 WmmExtrude(const Vec3& v, const Vec3& dIn, float e) {
    const float dl = std::sqrt(dIn.x * dIn.x + dIn.y * dIn.y + dIn.z * dIn.z);
    const Vec3 d = dl < 1e-6f ? Vec3{0, 0, 0} : Vec3{dIn.x / dl, dIn.y / dl, dIn.z / dl};
    const float vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    float cosF = vl > 0.0f ? -(d.x * v.x + d.y * v.y + d.z * v.z) / vl : 1.0f;
    // Rounding can carry the quotient just past 1 or -1, where acos has no value.
    cosF = std::clamp(cosF, -1.0f, 1.0f);
    const float f = std::acos(cosF);
    // The direction points almost straight away from the origin. The triangle is flat and the
    // division by sinF below would be unstable, so v is taken to lie on the ray itself.
    if (std::fabs(PI - f) < 0.1f)
        return {d.x * e, d.y * e, d.z * e};
    const float sinF = std::sin(f);
    if (!(std::fabs(sinF) > 0.0f))
        return {0, 0, 0};
    const float t = std::asin(std::clamp(vl * sinF / e, -1.0f, 1.0f));
    const float g = PI - f - t;
    if (g < 0.0f)
        return {0, 0, 0};
    const float k = e * std::sin(g) / sinF;
    return {v.x + d.x * k, v.y + d.y * k, v.z + d.z * k};
}

// Writes n opaque white vertices on the outline, then for each point a pair of transparent black
// ones far outside: one out from the corner, one out from the middle of the following edge.
// Positions are relative to the converted centre. An outline of under 3 points, or one too large,
// leaves both vectors empty and centreOut unwritten.
void WmmMaskBuild(const std::vector<Vec2>& outline, const WmmConvertFn& toRenderer, std::vector<MaskVertex>* vertices,
                  std::vector<uint16_t>* indices, Vec2* centreOut) {
    vertices->clear();
    indices->clear();
    const uint32_t n = static_cast<uint32_t>(outline.size());
    if (n < 3)
        return;
    // Indices have 16 bits and each outline point makes three vertices, so 21845 points are the
    // limit.
    if (3 * n > 0xFFFF) {
        LogPrintf(LOG_ERROR, "WorldMapModel: an instance outline of %u points is too large for the mask", n);
        return;
    }
    Vec2 c = {0, 0};
    for (const Vec2& p : outline) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= static_cast<float>(n);
    c.y /= static_cast<float>(n);
    *centreOut = c;
    float r = 0.0f;
    for (const Vec2& p : outline)
        r = std::max(r, std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)));
    const float centreIn[2] = {c.x, c.y};
    float centre[2];
    toRenderer(centreIn, centre);
    for (const Vec2& p : outline) {
        const float in[2] = {p.x, p.y};
        float out[2];
        toRenderer(in, out);
        // The centre becomes the origin because WmmExtrude measures its distance from there.
        const float x = out[0] - centre[0], y = out[1] - centre[1];
        vertices->push_back({x, y, 0.0f, {255, 255, 255, 255}, x / 32.0f, y / 32.0f});
    }
    const MaskVertex& v0 = (*vertices)[0];
    const MaskVertex& v1 = (*vertices)[1];
    const MaskVertex& vl = (*vertices)[n - 1];
    // Tells which way round the outline runs, from the two edges at its first point, so that the
    // normals below point outwards. For the square (-10,-10), (10,-10), (10,10), (-10,10) with no
    // conversion it is 0 - 20 x 20 = -400, hence false, and the first edge's normal is (0, -1).
    const bool firstWinding = (v1.y - v0.y) * (vl.x - v0.x) - (vl.y - v0.y) * (v1.x - v0.x) > 0.0f;
    const float rr[2] = {r, r}, zero[2] = {0, 0};
    float rOut[2], zeroOut[2];
    toRenderer(rr, rOut);
    toRenderer(zero, zeroOut);
    // The difference of two converted points turns the radius into renderer units and cancels any
    // offset of the conversion. The extra 500 keeps the outer ring beyond the outline.
    const float e = rOut[0] - zeroOut[0] + 500.0f;
    // Has to follow the winding test: growing the storage here makes the references v0, v1 and vl
    // invalid.
    vertices->reserve(3 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const MaskVertex& vi = (*vertices)[i];
        const MaskVertex& vp = (*vertices)[(i + n - 1) % n];
        const MaskVertex& vn = (*vertices)[(i + 1) % n];
        Vec3 en = {vn.x - vi.x, vn.y - vi.y, 0};
        const float l2 = en.x * en.x + en.y * en.y;
        const float l = std::sqrt(l2);
        en = l2 < 1e-12f ? Vec3{0, 0, 0} : Vec3{en.x / l, en.y / l, 0};
        Vec3 ep = {vp.x - vi.x, vp.y - vi.y, 0};
        const float pl = std::sqrt(ep.x * ep.x + ep.y * ep.y);
        ep = pl < 1e-6f ? Vec3{0, 0, 0} : Vec3{ep.x / pl, ep.y / pl, 0};
        // The two unit vectors to the neighbours add up to the inward bisector, and the minus
        // turns it outwards. On a straight run they cancel, and WmmExtrude then gives back the
        // point itself.
        const Vec3 corner = {-(ep.x + en.x), -(ep.y + en.y), 0};
        const Vec3 normal = firstWinding ? Vec3{-en.y, en.x, 0} : Vec3{en.y, -en.x, 0};
        const Vec3 a = WmmExtrude({vi.x, vi.y, 0}, corner, e);
        const Vec3 b = WmmExtrude({vi.x + en.x * l / 2, vi.y + en.y * l / 2, 0}, normal, e);
        // Both belong after the inner vertices; the reference vi stays valid
        // only until the first push, so copy what is needed first.
        vertices->push_back({a.x, a.y, a.z, {0, 0, 0, 0}, a.x / 32.0f, a.y / 32.0f});
        vertices->push_back({b.x, b.y, b.z, {0, 0, 0, 0}, b.x / 32.0f, b.y / 32.0f});
    }
    ASSERTMSG(vertices->size() == 3 * n, "m_verticies.Count() == vertCount");
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t next = (i + 1) % n;
        const uint32_t corner = n + 2 * i, edge = n + 2 * i + 1, nextCorner = n + 2 * next;
        // Three triangles fill the strip from one point to the next, and the modulo closes the
        // ring. For n = 4 and i = 3 they are (3, 10, 11), (3, 11, 0) and (0, 11, 4).
        const uint16_t tri[9] = {uint16_t(i),    uint16_t(corner), uint16_t(edge),
                                 uint16_t(i),    uint16_t(edge),   uint16_t(next),
                                 uint16_t(next), uint16_t(edge),   uint16_t(nextCorner)};
        indices->insert(indices->end(), tri, tri + 9);
    }
    ASSERTMSG(indices->size() == 9 * n, "m_indicies.Count() == indexCount");
}

// A smaller z is higher here. From z = 0 to a target at z = -200, 100 units away, the slope is 2
// and the target counts as above; 400 units away it is 0.5 and no arrow shows.
uint32_t WmmHeightArrowState(const Vec3& player, const Vec3& target) {
    const float dz = player.z - target.z;
    if (std::fabs(dz) <= 100.0f)
        return WMM_ARROW_HIDDEN;
    const float horizontal =
        std::sqrt((player.x - target.x) * (player.x - target.x) + (player.y - target.y) * (player.y - target.y));
    // Straight above or below: the slope is infinite.
    const float slope = horizontal > 0.0f ? dz / horizontal : (dz > 0 ? INFINITY : -INFINITY);
    if (slope > 0.75f)
        return WMM_ARROW_TARGET_ABOVE;
    if (slope < -0.75f)
        return WMM_ARROW_TARGET_BELOW;
    return WMM_ARROW_HIDDEN;
}

// Full for two seconds, then down with the square of the time: 0.75 at 2500 ms. The remainder
// starts over at 3000 ms, so the result has meaning only for ages below that.
float WmmPingFade(uint32_t ageMs) {
    if (ageMs < 2000)
        return 1.0f;
    const float x = static_cast<float>(ageMs % 1000) / 1000.0f;
    return 1.0f - x * x;
}

float WmmPingRingScale(uint32_t ageMs) {
    // The lower limit keeps the scale above zero at the start of each pulse, for example at 2000
    // ms.
    return std::max(0.0001f, static_cast<float>(ageMs % 1000) / 1000.0f);
}

// Returns at least one line, even for an empty text, and keeps empty lines: "a<br><BR>b" gives
// "a", "" and "b".
std::vector<std::u16string> WmmLabelSplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t lineStart = 0;
    size_t search = 0;
    for (;;) {
        const size_t open = text.find(u'<', search);
        if (open == std::u16string::npos)
            break;
        const size_t close = text.find(u'>', open);
        if (close == std::u16string::npos)
            break;
        if (IsBreakTag(text, open, close)) {
            lines.push_back(text.substr(lineStart, open - lineStart));
            lineStart = close + 1;
        }
        // The search moves past every closed tag, but the line's start moves only at a break, so
        // other tags stay in the text of their line.
        search = close + 1;
    }
    lines.push_back(text.substr(lineStart));
    return lines;
}

uint32_t WmmLabelLevelTextId(bool sectorDiscovered, uint32_t minLevel, uint32_t maxLevel) {
    if (sectorDiscovered)
        return minLevel == maxLevel ? 18936 : 49646;
    return minLevel == maxLevel ? 18935 : 49647;
}

// The lower bound is tested first, so the result is defined even if the bounds are crossed, where
// std::clamp would not be.
uint32_t WmmLabelEffectiveLevel(uint32_t level, uint32_t minLevel, uint32_t maxLevel) {
    if (level < minLevel)
        return minLevel;
    if (level > maxLevel)
        return maxLevel;
    return level;
}

float WmmLabelScale(uint32_t labelType, float iconScale) {
    static const float CAPS[WORLD_MAP_LABEL_TYPES] = {20.0f, 4.0f, 1.0f, 20.0f, 1.4f};
    ASSERTMSG(labelType < WORLD_MAP_LABEL_TYPES, "m_type < WORLD_MAP_LABEL_TYPES");
    // The cap depends on the type: at an icon scale of 3, type 2 is held to 1 and type 4 to 1.4,
    // while type 1 keeps its 3.
    return std::min(iconScale, CAPS[labelType]);
}

// Both a type that is never labelled and an unlisted one return false; only known tells them
// apart. It is written on each call and must not be null.
bool WmmMapTypeLabelled(uint32_t mapType, bool isCurrentMap, bool* known) {
    *known = true;
    switch (mapType) {
    case 2:
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    case 3:
    case 6:
    case 8:
        return false;
    case 4:
    case 7:
        return isCurrentMap;
    default:
        *known = false;
        return false;
    }
}

bool WmmIsDemoMap(const wchar* name) {
    if (!name)
        return false;
    for (const char* demo : DEMO_MAPS) {
        if (EqualsAsciiNoCase(name, demo))
            return true;
    }
    return false;
}

uint32_t WmmDemoMapCount() {
    return static_cast<uint32_t>(sizeof(DEMO_MAPS) / sizeof(DEMO_MAPS[0]));
}

}  // namespace WorldMapModel
