/*
 * Tests the shore code from the bottom up: window and ribbon geometry, chain queries, wave timing,
 * then the module with loading, chunks, highlights, animation and export. Ribbon vertices come in
 * pairs per chain point, the outer one at the even index and the one on the line at the odd index,
 * and many checks rest on that. Tests that build chunks create the device, then the counter, then
 * the module; locals are destroyed in reverse, so the module can still release its models through
 * the installed graphics layer. Expected values are worked out by hand from small inputs.
 */
#include "Engine/Map/Shore2/ShoreManager.h"

#include "Core/Basics/Geometry.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Core/Basics/Math.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Shore2/ShoreTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace NMap;

namespace {

// The same rectangle that the module builds a chunk for: Square(1, 1) spans 1024 to 2048 on both
// axes.
RectF Square(int32_t i, int32_t j) {
    return RectF{i * 1024.0f, j * 1024.0f, (i + 1) * 1024.0f, (j + 1) * 1024.0f};
}

// The texture repeat length is fixed at 100, so a segment 100 long advances u by exactly 1.
// edgeOut is the distance the outer vertices reach from the line; the other settings keep their
// defaults.
CShoreChain MakeChain(std::vector<Vec2> points, bool looped, float edgeOut = 50) {
    CShoreChain chain(points.data(), static_cast<uint32_t>(points.size()), looped);
    ShoreChainDesc desc;
    desc.edgeSize = {100, edgeOut};
    chain.Apply(desc);
    return chain;
}

Vec3 At(const ShoreVertex& v) {
    return Vec3{v.position[0], v.position[1], v.position[2]};
}

// Counts what the module hands to the graphics layer.
class CCounter final : public Gr::CFrameGraphics {
public:
    // Installs itself as the graphics layer for as long as it lives. Whatever releases models
    // through GrFrameGraphics has to be gone before the counter is.
    CCounter() { GrFrameGraphicsSet(this); }
    ~CCounter() override { GrFrameGraphicsSet(nullptr); }
    // Forwards to the base class, so real geosets and models are made and can be inspected. The
    // checks here cover every geoset built while a counter is installed.
    CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t count, const void* data,
                                    uint32_t indexCount, const uint16_t* idx, uint32_t category) override {
        ++geosets;
        EXPECT_EQ(formats[0], SHORE_VERTEX_FVF);
        EXPECT_EQ(category, SHORE_GEO_CATEGORY);
        return CFrameGraphics::GrGeosetCreateMulti(bufferCount, formats, count, data, indexCount, idx, category);
    }
    CIGrModel* GrModelCreate(uint32_t count, CIGrGeoset* const* g, CIGrMaterial* const* m) override {
        // One model is made per layer, so a chunk with geometry adds two to this count.
        ++models;
        return CFrameGraphics::GrModelCreate(count, g, m);
    }
    uint32_t geosets = 0;
    uint32_t models = 0;
};

}  // namespace

// The window is the viewer's square plus and minus 10. Since -1 / 1024 rounds to 0, a viewer just
// below zero shares the window of the origin. 1023.9 is still square 0 while 1024 is square 1, and
// -2049 gives -2, hence -12 to 8. The last case checks the clamp: 2147483647 / 1024 = 2097151,
// less 10 is 2097141.
TEST(ShoreWindow, FollowsTheViewerWithDivisionTowardZero) {
    struct Case {
        Vec3 position;
        ShoreWindow window;
    } cases[] = {
        {{0, 0, 0}, {-10, -10, 10, 10}},
        {{-1, -1, 0}, {-10, -10, 10, 10}},
        {{1023.9f, 1024, 0}, {-10, -9, 10, 11}},
        {{-2049, 3000, 0}, {-12, -8, 8, 12}},
        {{1e30f, -1e30f, 0}, {2097141, -2097162, 2097161, -2097142}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShoreCameraRect(c.position), c.window) << c.position.x;
}

TEST(ShoreChain, OpenTwoPointChainGivesOneQuadWithFadedLine) {
    CShoreChain chain = MakeChain({{10, 10}, {110, 10}}, false);
    ShoreRibbon ribbon;
    ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
    ASSERT_EQ(ribbon.vertices.size(), 4u);
    // Both triangles share the diagonal from vertex 0 to vertex 3. The second one, starting at
    // index 3, has two outer vertices and is the one the fold tests look at.
    EXPECT_EQ(ribbon.indices, (std::vector<uint16_t>{0, 3, 1, 0, 2, 3}));
    // Both points are ends of an open chain, so even the line vertices are transparent.
    for (const ShoreVertex& v : ribbon.vertices)
        EXPECT_EQ(v.color[3], 0);
    // Outer vertices reach out along the normal (0, 1), half as deep.
    EXPECT_FLOAT_NEAR(ribbon.vertices[0].position[1], 60);
    // The height is lowest on the line, at -1, and rises to -0.5 at the outer edge.
    EXPECT_FLOAT_NEAR(ribbon.vertices[0].position[2], -0.5f);
    EXPECT_FLOAT_NEAR(ribbon.vertices[1].position[1], 10);
    EXPECT_FLOAT_NEAR(ribbon.vertices[1].position[2], -1);
    // u runs by the segment length over the repeat length (100).
    EXPECT_EQ(ribbon.vertices[2].uv[0], MathFloatToHalf(1.0f));
    // v is 1 on the outer edge and 0 on the line.
    EXPECT_EQ(ribbon.vertices[2].uv[1], MathFloatToHalf(1.0f));
    EXPECT_EQ(ribbon.vertices[3].uv[1], MathFloatToHalf(0.0f));
}

// A ribbon needs at least one chain point inside the square; a segment passing through is not
// enough. A single point gives no segment either, and closing the loop does not change that.
TEST(ShoreChain, SquareWithoutChainPointGivesNothing) {
    // The segment crosses square (0, 0), but both points lie outside it.
    CShoreChain chain = MakeChain({{-10, 500}, {1100, 500}}, false);
    ShoreRibbon ribbon;
    EXPECT_FALSE(chain.BuildRibbon(Square(0, 0), &ribbon));
    EXPECT_TRUE(ribbon.vertices.empty());
    for (bool looped : {false, true}) {
        CShoreChain single = MakeChain({{5, 5}}, looped);
        EXPECT_FALSE(single.BuildRibbon(Square(0, 0), &ribbon)) << looped;
        EXPECT_TRUE(ribbon.vertices.empty()) << looped;
    }
}

// Three points give three vertex pairs and two quads of six indices. On the line the alpha is 0 at
// both ends and full at the middle point, so an open shore fades in and out instead of stopping
// abruptly.
TEST(ShoreChain, InnerPointsOfAnOpenChainCarryTheOpacity) {
    CShoreChain chain = MakeChain({{10, 10}, {110, 10}, {210, 10}}, false);
    ShoreRibbon ribbon;
    ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
    ASSERT_EQ(ribbon.vertices.size(), 6u);
    EXPECT_EQ(ribbon.indices.size(), 12u);
    EXPECT_EQ(ribbon.vertices[1].color[3], 0);
    EXPECT_EQ(ribbon.vertices[3].color[3], 255);
    EXPECT_EQ(ribbon.vertices[5].color[3], 0);
}

// A segment (dx, dy) contributes (-dy, dx), so longer segments weigh more, and the sum is scaled
// to length 1. Window w takes the w segments before a point and the w after it.
TEST(ShoreChain, NormalWindowDependsOnLoopAndSize) {
    // A looped square of four points takes window 1: the corner normal is
    // the diagonal.
    CShoreChain square = MakeChain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Segment 3 runs (0, -10) and gives (10, 0), segment 0 gives (0, 10); the sum (10, 10) is the
    // diagonal.
    const Vec2 n = square.Normal(0);
    EXPECT_NEAR(n.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(square.Normal(4).x, n.x, 1e-6);  // wraps
    // An open chain takes window 2 and skips segments outside it.
    CShoreChain open = MakeChain({{0, 0}, {10, 0}, {20, 10}}, false);
    // Segments 0 and 1 give (0, 10) and (-10, 10), together (-10, 20). Segments -1 and 2 would
    // also fall in the window but do not exist on an open chain.
    const Vec2 m = open.Normal(1);
    const float len = std::sqrt(10.0f * 10 + 20 * 20);
    EXPECT_NEAR(m.x, -10 / len, 1e-6);
    EXPECT_NEAR(m.y, 20 / len, 1e-6);
    // A looped chain of eight points reaches two segments each way: on a
    // regular octagon the sums differ from window 1 only in length.
    std::vector<Vec2> octagon;
    for (int k = 0; k < 8; ++k)
        octagon.push_back({std::cos(k * 0.785398f) * 100, std::sin(k * 0.785398f) * 100});
    CShoreChain eight = MakeChain(octagon, true);
    const Vec2 e = eight.Normal(0);
    EXPECT_NEAR(e.x, -1, 1e-5);  // points inward, the chain runs anticlockwise
    EXPECT_NEAR(e.y, 0, 1e-5);
    // Seven looped points use window 1, eight window 2: at point 3 the
    // sums are (-10, 20) and (-10, 40).
    std::vector<Vec2> steps = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 10}, {50, 10}, {60, 10}};
    // At point 3 window 1 holds segments 2 and 3. Window 2 adds segments 1 and 4, both flat, which
    // contribute (0, 10) each and raise y from 20 to 40.
    const Vec2 seven = MakeChain(steps, true).Normal(3);
    steps.push_back({70, 10});
    const Vec2 eightSteps = MakeChain(steps, true).Normal(3);
    EXPECT_NEAR(seven.x, -10 / std::sqrt(500.0f), 1e-6);
    EXPECT_NEAR(seven.y, 20 / std::sqrt(500.0f), 1e-6);
    EXPECT_NEAR(eightSteps.x, -10 / std::sqrt(1700.0f), 1e-6);
    EXPECT_NEAR(eightSteps.y, 40 / std::sqrt(1700.0f), 1e-6);
}

// Where the chain bends more tightly than the out distance, neighbouring outer vertices cross over
// and the quad folds. The ribbon then swaps the two outer vertices, and this test finds the swaps
// by comparing positions with the plain offset.
TEST(ShoreChain, FoldedOuterVerticesAreExchanged) {
    // A hairpin with an out distance far larger than the bend, both ways.
    std::vector<Vec2> hairpin = {{100, 100}, {200, 100}, {200, 110}, {100, 110}, {100, 120}, {200, 120}};
    // The second pass walks the same line backwards, which turns the normals to the other side, so
    // folds have to be found for both directions of bend.
    for (int order = 0; order < 2; ++order) {
    if (order)
        std::reverse(hairpin.begin(), hairpin.end());
    CShoreChain chain = MakeChain(hairpin, false, 300);
    ShoreRibbon ribbon;
    ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
    // Only outer vertices change places: the line vertices stay on the line.
    for (size_t k = 0; k < hairpin.size(); ++k) {
        EXPECT_FLOAT_NEAR(ribbon.vertices[2 * k + 1].position[0], hairpin[k].x) << order << " " << k;
        EXPECT_FLOAT_NEAR(ribbon.vertices[2 * k + 1].position[1], hairpin[k].y) << order << " " << k;
        EXPECT_FLOAT_NEAR(ribbon.vertices[2 * k + 1].position[2], -1.0f) << order << " " << k;
    }
    uint32_t exchanged = 0;
    for (size_t k = 0; k < ribbon.indices.size() / 6; ++k) {
        // All points lie in one square, so quad k belongs to segment k. These three indices are
        // the outer vertex of point k, the outer vertex of point k + 1 and the line vertex of
        // point k + 1.
        const uint16_t* t = &ribbon.indices[6 * k + 3];
        Vec3 normal{};
        MathTriangleNormal(&normal, At(ribbon.vertices[t[0]]), At(ribbon.vertices[t[1]]), At(ribbon.vertices[t[2]]));
        EXPECT_LE(normal.z, 0) << k;
        // An outer vertex of quad k sits at its own point plus the normal
        // unless it was exchanged.
        const Vec2 p = chain.Points()[k];
        const Vec2 n = chain.Normal(static_cast<uint32_t>(k));
        if (std::fabs(ribbon.vertices[t[0]].position[0] - (p.x + n.x * 300)) > 1e-3 ||
            std::fabs(ribbon.vertices[t[0]].position[1] - (p.y + n.y * 300)) > 1e-3)
            ++exchanged;
    }
    // Without this the orientation check could pass on a chain that did not fold at all.
    EXPECT_GT(exchanged, 0u) << order;
    }
    // Each exchange turns its quad's outer triangle face down; the last quad
    // is examined too, and nothing after it changes it again.
    for (float w : {60.0f, 300.0f}) {
        // Four points make three quads. Index 15 is 6 * 2 + 3, the outer triangle of the last one.
        CShoreChain bend = MakeChain({{100, 100}, {200, 100}, {200, 110}, {100, 110}}, false, w);
        ShoreRibbon ribbon;
        ASSERT_TRUE(bend.BuildRibbon(Square(0, 0), &ribbon));
        ASSERT_EQ(ribbon.indices.size(), 18u);
        const uint16_t* t = &ribbon.indices[15];
        Vec3 normal{};
        MathTriangleNormal(&normal, At(ribbon.vertices[t[0]]), At(ribbon.vertices[t[1]]), At(ribbon.vertices[t[2]]));
        EXPECT_LE(normal.z, 0) << w;
    }
}

// The out distance is 50, so the bounds grow by 100. The point (100, 100) lies just on the grown
// edge and its distance to the line is 100. A rejected point leaves the output untouched, which
// the preset -1 makes visible.
TEST(ShoreChain, DistanceTestUsesBoundsGrownByTwiceTheOutDistance) {
    CShoreChain chain = MakeChain({{0, 0}, {100, 0}}, false, 50);
    float d = -1;
    EXPECT_TRUE(chain.DistanceTo({100, 100}, &d));
    EXPECT_FLOAT_NEAR(d, 100);
    d = -1;
    EXPECT_FALSE(chain.DistanceTo({100, 100.5f}, &d));
    EXPECT_FLOAT_NEAR(d, -1);
    EXPECT_FALSE(chain.DistanceTo({-100.5f, 0}, &d));
}

// The first row puts a point exactly on each of the four grown edges, the second half a unit
// beyond each, so a strict comparison on any one side would show up.
TEST(ShoreChain, DistanceTestCountsEachGrownEdgeAsInside) {
    // Bounds (0, 0)-(100, 40), grown by 100 on every side.
    CShoreChain chain = MakeChain({{0, 0}, {100, 40}}, false, 50);
    struct Case {
        Vec2 point;
        bool inside;
    } cases[] = {
        {{-100, 20}, true},   {{200, 20}, true},   {{50, -100}, true},  {{50, 140}, true},
        {{-100.5f, 20}, false}, {{200.5f, 20}, false}, {{50, -100.5f}, false}, {{50, 140.5f}, false},
    };
    for (const Case& c : cases) {
        float d = -1;
        EXPECT_EQ(chain.DistanceTo(c.point, &d), c.inside) << c.point.x << " " << c.point.y;
        if (c.inside)
            EXPECT_GE(d, 0.0f);
        else
            EXPECT_FLOAT_NEAR(d, -1);
    }
}

// The segment here is half a unit long, which catches a length limit that would drop short
// segments. In the folded chain the sums (0, 10) and (0, -10) cancel, and the result must be a
// zero vector rather than a division by zero; a NaN would fail the comparison.
TEST(ShoreChain, ShortSegmentsStillGiveUnitNormalsAndAFoldedSumNone) {
    CShoreChain shortChain = MakeChain({{0, 0}, {0.5f, 0}}, false);
    const Vec2 n = shortChain.Normal(0);
    EXPECT_NEAR(n.x, 0, 1e-6);
    EXPECT_NEAR(n.y, 1, 1e-6);
    // Back and forth along one line: the segment normals cancel.
    CShoreChain folded = MakeChain({{0, 0}, {10, 0}, {0, 0}}, false);
    const Vec2 none = folded.Normal(1);
    EXPECT_NEAR(none.x, 0, 1e-6);
    EXPECT_NEAR(none.y, 0, 1e-6);
}

// Opacity is clamped to 0 to 1 and scaled to 255 with the fraction cut off: 0.5 gives 127.5 and so
// 127. Three points are needed because the end points of an open chain are transparent at any
// opacity.
TEST(ShoreChain, LineAlphaFollowsTheOpacityWithinOneByte) {
    struct Case {
        float opacity;
        uint8_t alpha;
    } cases[] = {{1, 255}, {0.5f, 127}, {2, 255}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) {
        const Vec2 points[] = {{10, 10}, {110, 10}, {210, 10}};
        CShoreChain chain(points, 3, false);
        ShoreChainDesc desc;
        desc.opacity = c.opacity;
        chain.Apply(desc);
        ShoreRibbon ribbon;
        ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
        ASSERT_EQ(ribbon.vertices.size(), 6u);
        EXPECT_EQ(ribbon.vertices[3].color[3], c.alpha) << c.opacity;  // the inner line vertex
        EXPECT_EQ(ribbon.vertices[2].color[3], 0) << c.opacity;        // outer vertices fade out
    }
}

// u is the length along the chain divided by the repeat length, so 100 / 25 = 4. A repeat of 0 has
// no quotient and leaves u at 0 instead of infinity.
TEST(ShoreChain, TextureRunsByTheRepeatLengthAndAZeroRepeatStaysAtTheStart) {
    struct Case {
        float repeat;
        float u;
    } cases[] = {{1, 100}, {100, 1}, {25, 4}, {0, 0}};
    for (const Case& c : cases) {
        const Vec2 points[] = {{10, 10}, {110, 10}};
        CShoreChain chain(points, 2, false);
        ShoreChainDesc desc;
        desc.edgeSize = {c.repeat, 50};
        chain.Apply(desc);
        ShoreRibbon ribbon;
        ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
        ASSERT_EQ(ribbon.vertices.size(), 4u);
        // Vertex 2 is the outer vertex of the second point, so it carries the whole segment
        // length; vertex 0 belongs to the start, where u is 0.
        EXPECT_EQ(ribbon.vertices[2].uv[0], MathFloatToHalf(c.u)) << c.repeat;
        EXPECT_EQ(ribbon.vertices[0].uv[0], MathFloatToHalf(0.0f)) << c.repeat;
    }
}

// With an out distance of 50 each point must own an outer vertex at its own normal, including the
// last one, whose normal is easily confused with that of its predecessor.
TEST(ShoreChain, EachPairReachesOutAlongItsOwnPointsNormal) {
    // The last point's normal (segments 1 and 2) differs from the one
    // before it (segments 0 to 2). Exchanges keep the outer positions as a
    // set, so each point's outer position is found among them.
    const std::vector<Vec2> points = {{100, 100}, {200, 100}, {300, 100}, {300, 200}};
    for (bool inSquare : {true, false}) {
        std::vector<Vec2> moved = points;
        if (!inSquare)
            moved.back().y += 1024;  // the last point in the next square: its pair closes the ribbon
        CShoreChain chain = MakeChain(moved, false);
        ShoreRibbon ribbon;
        ASSERT_TRUE(chain.BuildRibbon(Square(0, 0), &ribbon));
        // Four pairs in both cases: a segment that leaves the square is still drawn up to its far
        // point, although that point lies in the next square.
        ASSERT_EQ(ribbon.vertices.size(), 8u) << inSquare;
        for (uint32_t k = 0; k < moved.size(); ++k) {
            const Vec2 n = chain.Normal(k);
            const float x = moved[k].x + n.x * 50, y = moved[k].y + n.y * 50;
            bool found = false;
            // Steps by two to look at outer vertices alone.
            for (uint32_t v = 0; v < 8; v += 2)
                found = found || (std::fabs(ribbon.vertices[v].position[0] - x) < 1e-3f &&
                                  std::fabs(ribbon.vertices[v].position[1] - y) < 1e-3f);
            EXPECT_TRUE(found) << inSquare << " " << k;
        }
    }
}

// Two vertices per point make 32768 points the largest chain that fits: 65536 vertices with 65535
// as the highest index. One point more needs 65538, and the ribbon is then refused and left empty,
// not cut short.
TEST(ShoreChain, ARibbonKeepsUpTo65536VerticesAndDropsMore) {
    // Every vertex of a ribbon is addressed by a 16-bit index.
    for (uint32_t count : {32768u, 32769u, 40000u}) {
        std::vector<Vec2> points;
        // The points run from x = 1 to just below 1001, all inside square (0, 0), so every one of
        // them counts toward the same ribbon.
        for (uint32_t k = 0; k < count; ++k)
            points.push_back({1 + k * (1000.0f / count), 500});
        CShoreChain chain = MakeChain(points, false);
        ShoreRibbon ribbon;
        const bool built = chain.BuildRibbon(Square(0, 0), &ribbon);
        EXPECT_EQ(built, count == 32768u);
        if (built) {
            EXPECT_EQ(ribbon.vertices.size(), 65536u);
            EXPECT_EQ(*std::max_element(ribbon.indices.begin(), ribbon.indices.end()), 65535);
        } else {
            EXPECT_TRUE(ribbon.vertices.empty());
            EXPECT_TRUE(ribbon.indices.empty());
        }
    }
}

// Passing ~0u asks for a fresh id, and the two automatic ones follow each other. A given id is
// kept as it is. ~0u also comes back as the result when a chain has too few points, and that chain
// is not counted.
TEST(ShoreChainManager, IdsAndQueries) {
    CShoreChainManager manager;
    const Vec2 line[] = {{10, 500}, {900, 500}};  // bounds of no height
    const uint32_t a = manager.AddChain(line, 2, false, {}, ~0u);
    const uint32_t b = manager.AddChain(line, 2, false, {}, ~0u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(manager.AddChain(line, 2, false, {}, 77), 77u);
    EXPECT_EQ(manager.AddChain(line, 1, false, {}, ~0u), ~0u);
    EXPECT_EQ(manager.Count(), 3u);
    std::vector<const CShoreChain*> found;
    // A straight chain is found by its bounds.
    manager.QueryChains(&found, Square(0, 0), false);
    // The line's bounds have zero height, so an overlap test that requires an area would miss all
    // three.
    EXPECT_EQ(found.size(), 3u);
    found.clear();
    manager.QueryChains(&found, Square(1, 0), false);
    EXPECT_TRUE(found.empty());
    const Vec2 diagonal[] = {{-100, -100}, {3000, 3000}};
    manager.AddChain(diagonal, 2, false, {}, ~0u);
    manager.QueryChains(&found, Square(1, 1), false);
    // The diagonal has no point in square (1, 1), but its bounds from -100 to 3000 cover it, and
    // that is enough with the last argument false. With it true the same chain is not returned.
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    manager.QueryChains(&found, Square(1, 1), true);
    EXPECT_TRUE(found.empty());
    manager.DeleteAll();
    EXPECT_EQ(manager.Count(), 0u);
}

// Follows one wave through its cases: still, moving, reversed, resting and at the top. The fade
// ranges overlap, so more than one pulse can be active at a time.
TEST(ShoreWaves, PhasesAndSheets) {
    ShoreWave wave{{{0, 0.37f}, {0.25f, 0.63f}, {0.5f, 0.89f}, {0.75f, 1}}, 0.2f, 0};
    float phases[2];
    // Any time would do here, as a still wave ignores it.
    ShoreWavePhases(wave, 3.7f, phases);
    EXPECT_FLOAT_NEAR(phases[0], 0.5f);
    EXPECT_FLOAT_NEAR(phases[1], 0.5f);
    wave.animationSpeed = 0.25f;  // period 4
    ShoreWavePhases(wave, 5, phases);
    EXPECT_FLOAT_NEAR(phases[0], 0.25f);
    EXPECT_FLOAT_NEAR(phases[1], 0.75f);
    // A reversed wave keeps the sign of its phase.
    wave.animationSpeed = -0.25f;
    // The period is -4: 5 / -4 = -1.25 leaves -0.25, and (5 - 2) / -4 is -0.75.
    ShoreWavePhases(wave, 5, phases);
    EXPECT_FLOAT_NEAR(phases[0], -0.25f);
    EXPECT_FLOAT_NEAR(phases[1], -0.75f);
    wave.animationSpeed = 0.25f;
    // Below the rest threshold the sheet sits at v = -1 with no pulse.
    const ShoreWaveSheet rest = ShoreWaveSheetAt(wave, 1, 0.1f);
    EXPECT_FLOAT_NEAR(rest.u, -0.65f);
    EXPECT_FLOAT_NEAR(rest.v, -1);
    EXPECT_FLOAT_NEAR(rest.pulses[0], 0);  // t' = 0 lies in [0, 0.37): sin 0
    for (float p : rest.pulses)
        EXPECT_FLOAT_NEAR(p, 0);
    // Phase 0.6 gives t' = 0.5: the cosine branch at its top, pulses of the
    // ranges that hold 0.5.
    const ShoreWaveSheet mid = ShoreWaveSheetAt(wave, 0, 0.6f);
    EXPECT_NEAR(mid.v, 0, 1e-6);
    EXPECT_FLOAT_NEAR(mid.pulses[0], 0);
    // t' = 0.5 lies 0.25 into the second range, which is 0.38 wide. The third range just begins at
    // 0.5, so its pulse is active but still 0, and the other two do not hold 0.5.
    EXPECT_NEAR(mid.pulses[1], std::sin(3.14159265f * 0.25f / 0.38f), 1e-5);
    EXPECT_NEAR(mid.pulses[2], 0, 1e-6);
    EXPECT_FLOAT_NEAR(mid.pulses[3], 0);
}

// Three chains are written and two arrive, so index 1 in the module is the third one written. Both
// versions go through the same Load, and just the simplify values may differ between them.
TEST(ShoreModule, LoadsChainsOfBothVersions) {
    MapFileTableAcquire();
    for (uint32_t version : {2u, 3u}) {
        std::vector<ShoreTest::Chain> chains(3);
        chains[0].points = {{0, 0}, {100, 0}, {100, 100}};
        chains[0].looped = true;
        chains[0].offset = 4;
        chains[0].simplify[0] = 11;
        chains[1].points = {{5, 5}};  // skipped: one point
        chains[2].points = {{-5, -5}, {-50, -5}};
        chains[2].material = u"Shore/wave.amat";
        chains[2].textures = {u"Shore/a.dds", u"Shore/b.dds"};
        const ShoreTest::Bytes bytes = ShoreTest::WriteShore(chains, version);
        NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_TRUE(pack);
        CShoreChunkManager module(nullptr);
        EXPECT_TRUE(module.Load(pack));
        ASSERT_EQ(module.Chains().Count(), 2u) << version;
        const CShoreChain* first = module.Chains().Chain(0);
        EXPECT_TRUE(first->Looped());
        // The height offset is the stored offset with its sign turned.
        EXPECT_FLOAT_NEAR(first->HeightOffset(), -4);
        EXPECT_FLOAT_NEAR(first->EdgeSize().x, 64);
        EXPECT_FLOAT_NEAR(first->RestTime(), 0.25f);
        float simplify[3];
        first->GetSimplify(simplify);
        // The 11 set above exists in a version 3 file; version 2 has no field for it, and the
        // chain gets the default of 150.
        EXPECT_FLOAT_NEAR(simplify[0], version == 2 ? 150.0f : 11.0f);
        EXPECT_FLOAT_NEAR(simplify[1], 300.0f);
        EXPECT_FLOAT_NEAR(simplify[2], 0.98f);
        const CShoreChain* second = module.Chains().Chain(1);
        EXPECT_FALSE(second->Looped());
        EXPECT_EQ(second->MaterialFile(), u"Shore/wave.amat");
        ASSERT_EQ(second->TextureFiles().size(), 2u);
        EXPECT_EQ(second->TextureFiles()[1], u"Shore/b.dds");
        pack->Release();
    }
    MapFileTableRelease();
}

// Guards the layout tables against the record struct, because Load casts the locked chunk straight
// to that struct. In the file a version 2 chain adds up as 24 bytes up to the flags, 8 for the
// points, 4 for the material, 8 for the textures, 4 for the rest time and 32 for the fade ranges,
// 80 in all; three more floats make 92.
TEST(ShoreModule, RecordSizesMatchTheFormat) {
    EXPECT_EQ(PackDefSize(Layout::PackMapShoreChainV3, PACK_FILE_POINTER_BYTES), 92u);
    EXPECT_EQ(PackDefSize(Layout::PackMapShoreChainV2, PACK_FILE_POINTER_BYTES), 80u);
    EXPECT_EQ(PackDefSize(Layout::PackMapShoreV3, PACK_FILE_POINTER_BYTES), 8u);
    EXPECT_EQ(PackDefSize(Layout::PackMapShoreChainV3, PACK_MEM_POINTER_BYTES), sizeof(MapShoreChainData));
    EXPECT_EQ(MAP_CHUNK_SHORE, 0x726F6873u);  // 73 68 6F 72
}

TEST(ShoreModule, WindowKeepsChunksOnlyWhereChainsAre) {
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    const Vec2 line[] = {{100, 100}, {900, 100}};
    module.AddChain(line, 2, false, {}, ~0u);
    // A chain whose bounds cross square (1, 1) but whose points lie in
    // squares (0, 0) and (2, 2).
    const Vec2 diagonal[] = {{500, 500}, {2500, 2500}};
    module.AddChain(diagonal, 2, false, {}, ~0u);
    // Nothing has been built so far, as the window is empty before the first Update.
    counter.geosets = counter.models = 0;
    module.Update({0, 0, 0}, 0.5f);
    EXPECT_EQ(module.Window(), (ShoreWindow{-10, -10, 10, 10}));
    ASSERT_TRUE(module.FindChunk(0, 0));
    EXPECT_EQ(module.FindChunk(0, 0)->waves.size(), 2u);
    EXPECT_TRUE(module.FindChunk(0, 0)->models[0]);
    EXPECT_TRUE(module.FindChunk(0, 0)->models[1]);
    const ShoreChunk* crossed = module.FindChunk(1, 1);
    ASSERT_TRUE(crossed);
    // The chunk exists because the query goes by bounds, yet no chain has a point here, so it has
    // neither waves nor models.
    EXPECT_TRUE(crossed->waves.empty());
    EXPECT_FALSE(crossed->models[0]);
    ASSERT_TRUE(module.FindChunk(2, 2));
    EXPECT_FALSE(module.FindChunk(5, 5));
    // Every square under the diagonal chain's bounds has a chunk.
    EXPECT_EQ(module.ChunkCount(), 9u);
    const uint32_t models = counter.models;
    // Moving within the square keeps every chunk.
    module.Update({900, 900, 0}, 0.5f);
    // 900 / 1024 is still square 0, so the window compares equal and no model is made, while the
    // time goes on.
    EXPECT_EQ(counter.models, models);
    EXPECT_FLOAT_NEAR(module.Time(), 1.0f);
    // Far away, every chunk goes.
    module.Update({100000, 0, 0}, 0);
    EXPECT_EQ(module.ChunkCount(), 0u);
}

// Submodels follow the order in which the chains were added, so chain 501 is submodel 0 and chain
// 502 is submodel 1 in each layer.
TEST(ShoreModule, HighlightedChainsAreTintedInBothLayers) {
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    const Vec2 first[] = {{100, 100}, {900, 100}};
    const Vec2 second[] = {{100, 600}, {900, 600}};
    module.AddChain(first, 2, false, {}, 501);
    module.AddChain(second, 2, false, {}, 502);
    EXPECT_FALSE(module.SetChainHighlight(999, true));
    module.Update({0, 0, 0}, 0);
    ASSERT_TRUE(module.SetChainHighlight(502, true));
    // Fetched after the highlight is set: the change deletes and rebuilds the chunks, and an
    // earlier pointer would dangle.
    const ShoreChunk* chunk = module.FindChunk(0, 0);
    ASSERT_TRUE(chunk);
    for (CIGrModel* model : chunk->models) {
        ASSERT_TRUE(model);
        ASSERT_EQ(GrModelGetSubmodelCount(model), 2u);
        EXPECT_NE(model->Sub(0).drawBits, SHORE_HIGHLIGHT_DRAW_BITS);
        // Equality, not a bit test: the highlight replaces the draw bits a submodel had before.
        EXPECT_EQ(model->Sub(1).drawBits, SHORE_HIGHLIGHT_DRAW_BITS);
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrConstValue* values = nullptr;
        GrSubmodelRenderDataGetConstants(model->Sub(1).renderData, &count, &tokens, &values);
        bool tinted = false;
        for (uint32_t k = 0; k < count; ++k)
            tinted = tinted || (tokens[k] == SHORE_HIGHLIGHT_CONSTANT && values[k].v[1] == 0.2f && values[k].v[3] == 0.5f);
        EXPECT_TRUE(tinted);
        GrSubmodelRenderDataGetConstants(model->Sub(0).renderData, &count, &tokens, &values);
        for (uint32_t k = 0; k < count; ++k)
            EXPECT_NE(tokens[k], SHORE_HIGHLIGHT_CONSTANT);
    }
    // Turning it off rebuilds the chunk untinted.
    ASSERT_TRUE(module.SetChainHighlight(502, false));
    // Looked up again, since switching the mark off has rebuilt the chunks once more.
    chunk = module.FindChunk(0, 0);
    ASSERT_TRUE(chunk && chunk->models[0]);
    EXPECT_NE(chunk->models[0]->Sub(1).drawBits, SHORE_HIGHLIGHT_DRAW_BITS);
}

namespace {

// Returns how often the model is listed, so joining the scene twice would show as 2. Just pointers
// are compared.
uint32_t ModelsInScene(const CIGrScene* scene, const CIGrModel* model) {
    TFArray<CIGrModelBase*> models;
    GrSceneGetModels(scene, &models);
    uint32_t found = 0;
    for (CIGrModelBase* m : models)
        found += m == model ? 1 : 0;
    return found;
}

}  // namespace

// The wave models are drawn with the map: they join its scene when a chunk
// is built and leave it when the chunk goes.
TEST(ShoreModule, ChunkModelsJoinTheMapsSceneWhileTheirSquareIsInTheWindow) {
    CGrTestDevice device;
    CCounter counter;
    CIGrScene* scene = GrSceneCreate();
    ASSERT_TRUE(scene);
    {
        // The inner block ends the module first and the map after it, both before the scene they
        // use is released.
        CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
        map.SetModuleCount(MODULE_COUNT_MAX - 1);
        map.SetScene(scene);
        CShoreChunkManager module(&map);
        const Vec2 line[] = {{100, 100}, {900, 100}};
        module.AddChain(line, 2, false, {}, ~0u);
        module.Update({0, 0, 0}, 0.1f);
        const ShoreChunk* chunk = module.FindChunk(0, 0);
        ASSERT_TRUE(chunk && chunk->models[0] && chunk->models[1]);
        CIGrModel* layers[2] = {chunk->models[0], chunk->models[1]};
        for (CIGrModel* model : layers)
            EXPECT_EQ(ModelsInScene(scene, model), 1u);
        // The extra references keep the models alive once the chunk lets go of them. Their absence
        // from the scene then shows that the chunk took them out, and not merely that they were
        // destroyed. They are released again below.
        for (CIGrModel* model : layers)
            model->AddRef();
        module.Update({100000, 0, 0}, 0);
        ASSERT_EQ(module.ChunkCount(), 0u);
        for (CIGrModel* model : layers) {
            EXPECT_EQ(ModelsInScene(scene, model), 0u);
            model->Release();
        }
    }
    scene->Release();
}

namespace {

// Returns the four floats set for a token on one submodel, or null when that token was not set, so
// a test can tell a missing constant from one that is zero.
const float* ConstantOf(CIGrModel* model, uint32_t submodel, uint32_t token) {
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrConstValue* values = nullptr;
    GrSubmodelRenderDataGetConstants(model->Sub(submodel).renderData, &count, &tokens, &values);
    for (uint32_t k = 0; k < count; ++k)
        if (tokens[k] == token)
            return values[k].v;
    return nullptr;
}

}  // namespace

// Each frame's update moves both wave layers of every chunk: layer 0 at the
// time's phase, layer 1 half a period on, each wave on its own submodel.
TEST(ShoreModule, UpdateAnimatesBothLayersOfEachWave) {
    // Two chains share square (0, 0): submodel 0 is the still wave and submodel 1 the moving one.
    // Giving them different speeds shows that each wave drives its own submodel and not its
    // neighbour's.
    constexpr float PI = 3.14159265f;
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    ShoreChainDesc still;
    still.animationSpeed = 0;
    ShoreChainDesc moving;
    moving.animationSpeed = 0.25f;  // period 4
    moving.restTime = 0.2f;
    const Vec2 first[] = {{100, 100}, {900, 100}};
    const Vec2 second[] = {{100, 600}, {900, 600}};
    module.AddChain(first, 2, false, still, ~0u);
    module.AddChain(second, 2, false, moving, ~0u);
    struct Expect {
        float u, v, pulses[4];
    };
    // The still wave sits at phase 0.5 on both layers.
    const float heldPulse = std::sin(PI * 0.25f / 0.38f);
    // Phase 0.5 without a rest gives t' = 0.5, so v is 0 and the second pulse alone is above 0.
    // The two layers differ in u only.
    const Expect held[2] = {{0, 0, {0, heldPulse, 0, 0}}, {-0.65f, 0, {0, heldPulse, 0, 0}}};
    struct Step {
        float frameTime;
        Expect moved[2];
    } steps[] = {
        // Time 5: phases 0.25 and 0.75, t' = 0.0625 and 0.6875 past the rest.
        {5.0f,
         {{0, std::sin(PI * 0.0625f) - 1, {std::sin(PI * 0.0625f / 0.37f), 0, 0, 0}},
          {-0.65f, std::cos(0.1875f * PI * 0.85f) - 1, {0, 0, std::sin(PI * 0.1875f / 0.39f), 0}}}},
        // Time 7.6: phases 0.9 and 0.4, t' = 0.875 and 0.25.
        {2.6f,
         {{0, std::cos(0.375f * PI * 0.85f) - 1, {0, 0, std::sin(PI * 0.375f / 0.39f), 1}},
          {-0.65f, std::sin(PI * 0.25f) - 1, {std::sin(PI * 0.25f / 0.37f), 0, 0, 0}}}},
    };
    // The steps build on each other, because the module adds up its time: 5, then 5 + 2.6 = 7.6.
    // In the second step t' = 0.875 is the middle of the range 0.75 to 1, so that pulse is exactly
    // 1.
    for (const Step& step : steps) {
        module.Update({0, 0, 0}, step.frameTime);
        const ShoreChunk* chunk = module.FindChunk(0, 0);
        ASSERT_TRUE(chunk && chunk->models[0] && chunk->models[1]);
        for (uint32_t layer = 0; layer < 2; ++layer) {
            CIGrModel* model = chunk->models[layer];
            ASSERT_EQ(GrModelGetSubmodelCount(model), 2u);
            for (uint32_t sub = 0; sub < 2; ++sub) {
                const Expect& e = sub == 0 ? held[layer] : step.moved[layer];
                const float* row0 = ConstantOf(model, sub, GR_TEXTURE_TRANSFORM_CONSTS[0][0]);
                const float* row1 = ConstantOf(model, sub, GR_TEXTURE_TRANSFORM_CONSTS[0][1]);
                const float* pulses = ConstantOf(model, sub, SHORE_PULSE_CONSTANT);
                ASSERT_TRUE(row0 && row1 && pulses) << layer << sub;
                // The module passes both rows in one call and they are stored as two constants, so
                // the first four values are compared with row 0 and the last four with row 1.
                const float rows[8] = {1, 0, 0, e.u, 0, 1, 0, e.v};
                for (uint32_t k = 0; k < 4; ++k) {
                    EXPECT_NEAR(row0[k], rows[k], 1e-4) << step.frameTime << " " << layer << sub << k;
                    EXPECT_NEAR(row1[k], rows[4 + k], 1e-4) << step.frameTime << " " << layer << sub << k;
                    EXPECT_NEAR(pulses[k], e.pulses[k], 1e-4) << step.frameTime << " " << layer << sub << k;
                }
            }
        }
    }
}

// A layer without a model is skipped, and waves beyond a model's submodels
// touch nothing.
TEST(ShoreModule, WavesSkipMissingLayersAndSubmodels) {
    // Builds a chunk by hand with two waves, no model in layer 0 and a one-submodel model in layer
    // 1, so that both skips are taken in one call.
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    const Vec2 line[] = {{100, 100}, {900, 100}};
    module.AddChain(line, 2, false, {}, ~0u);
    module.Update({0, 0, 0}, 0);
    const ShoreChunk* built = module.FindChunk(0, 0);
    ASSERT_TRUE(built && built->models[1]);
    ShoreChunk chunk;
    chunk.waves = built->waves;
    chunk.waves.push_back(chunk.waves[0]);
    // The model is borrowed without a reference. ShoreChunk has no destructor that would release
    // it, so it stays with the module.
    chunk.models[1] = built->models[1];
    ShoreUpdateWaves(&chunk, 1.0f);
    ASSERT_EQ(GrModelGetSubmodelCount(chunk.models[1]), 1u);
    EXPECT_TRUE(ConstantOf(chunk.models[1], 0, SHORE_PULSE_CONSTANT));
}

// The export copies the chains at the newest version (an older chunk is
// upgraded on the way) and reports a map without shores as done.
TEST(ShoreModule, ExportCopiesTheChainsAtTheNewestVersion) {
    // Goes the whole way round: write a file in memory, export it, turn the target into bytes,
    // open those as a new file and load them. That checks what would reach the disk and not just
    // the state of the target object.
    MapFileTableAcquire();
    std::vector<ShoreTest::Chain> chains(2);
    chains[0].points = {{0, 0}, {100, 0}, {100, 100}};
    chains[1].points = {{-5, -5}, {-50, -5}};
    chains[1].simplify[0] = 11;
    for (uint32_t version : {2u, 3u}) {
        const ShoreTest::Bytes bytes = ShoreTest::WriteShore(chains, version);
        NPackFile::CPackFile* source = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_TRUE(source);
        NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
        EXPECT_EQ(ShoreModuleInfo()->exportFn(source, target), 1u);
        // Version 3 is expected for both sources, as the older chunk is upgraded when it is
        // locked.
        EXPECT_EQ(target->GetChunkVersion(MAP_CHUNK_SHORE), static_cast<int32_t>(MAP_SHORE_CHUNK_VERSION));
        TFArray<uint8_t> out;
        ASSERT_TRUE(target->Write(&out));
        NPackFile::CPackFile* copy = PackFileFromMemory(0, out.Count(), out.Ptr());
        ASSERT_TRUE(copy);
        CShoreChunkManager module(nullptr);
        EXPECT_TRUE(module.Load(copy));
        ASSERT_EQ(module.Chains().Count(), 2u) << version;
        float simplify[3];
        module.Chains().Chain(1)->GetSimplify(simplify);
        // The default filled in for version 2 is now stored in the copy, while a version 3 value
        // passes through unchanged.
        EXPECT_FLOAT_NEAR(simplify[0], version == 2 ? 150.0f : 11.0f);
        EXPECT_EQ(module.Chains().Chain(0)->Points().size(), 3u);
        copy->Release();
        target->Release();
        source->Release();
    }
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("mapc"));
    NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
    // A source without the chunk counts as done and leaves the target without one, which shows as
    // a negative version. A missing source file is reported as 0.
    EXPECT_EQ(ShoreModuleInfo()->exportFn(empty, target), 1u);
    EXPECT_LT(target->GetChunkVersion(MAP_CHUNK_SHORE), 0);
    EXPECT_EQ(ShoreModuleInfo()->exportFn(nullptr, target), 0u);
    target->Release();
    empty->Release();
    MapFileTableRelease();
}

// The window's edges: its first row and column hold chunks, the squares just
// past its upper bounds none; each chunk knows its square. A move of a few
// squares keeps the chunks still inside as they were and drops the others.
TEST(ShoreModule, TheWindowsEdgesAndAMoveKeepTheChunksInside) {
    // The squares of chains are plain multiples of 1024 below zero as well: -10000 to -9300 lies
    // within -10240 to -9216, which is square -10.
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    const Vec2 left[] = {{-10000, 100}, {-9300, 100}};     // square (-10, 0)
    const Vec2 right[] = {{9300, 100}, {10000, 100}};      // square (9, 0)
    const Vec2 past[] = {{10300, 100}, {11000, 100}};      // square (10, 0)
    const Vec2 bottom[] = {{100, -10000}, {100, -9300}};   // square (0, -10)
    const Vec2 above[] = {{100, 10300}, {100, 11000}};     // square (0, 10)
    for (const Vec2* chain : {left, right, past, bottom, above})
        module.AddChain(chain, 2, false, {}, ~0u);
    module.Update({0, 0, 0}, 0.1f);
    ASSERT_EQ(module.Window(), (ShoreWindow{-10, -10, 10, 10}));
    // The lower bounds are part of the window and the upper ones are not, so -10 and 9 have chunks
    // while 10 has none on either axis.
    for (const auto& [x, y] : {std::pair{-10, 0}, std::pair{9, 0}, std::pair{0, -10}}) {
        const ShoreChunk* chunk = module.FindChunk(x, y);
        ASSERT_TRUE(chunk) << x << "," << y;
        EXPECT_EQ(chunk->x, x);
        EXPECT_EQ(chunk->y, y);
    }
    EXPECT_FALSE(module.FindChunk(10, 0));
    EXPECT_FALSE(module.FindChunk(0, 10));
    const CIGrModel* kept = module.FindChunk(9, 0)->models[0];
    const uint32_t models = counter.models;
    // Three squares to the right: (-10, 0) leaves, (10, 0) comes in.
    module.Update({3 * 1024 + 10, 0, 0}, 0.1f);
    EXPECT_FALSE(module.FindChunk(-10, 0));
    ASSERT_TRUE(module.FindChunk(10, 0));
    ASSERT_TRUE(module.FindChunk(9, 0));
    // The same model pointer, together with a count that grew by just the new square's two layers,
    // shows that the chunk was left alone and not rebuilt in place.
    EXPECT_EQ(module.FindChunk(9, 0)->models[0], kept);
    EXPECT_EQ(counter.models, models + 2) << "only the new square's two layers are built";
}

// A chain added while the window is up rebuilds every chunk of the window
// at once, those of the other chains too; a disabled module keeps none.
TEST(ShoreModule, AChainAddedLaterRebuildsTheWindowAndADisabledModuleKeepsNoChunks) {
    // Adding a chain throws away the chunks already up, so the chunk in square (0, 0) is built
    // again although its own chain did not change: two chunks with two layers each make four
    // models.
    CGrTestDevice device;
    CCounter counter;
    CShoreChunkManager module(nullptr);
    const Vec2 first[] = {{100, 100}, {900, 100}};
    module.AddChain(first, 2, false, {}, ~0u);
    module.Update({0, 0, 0}, 0.1f);
    ASSERT_EQ(module.ChunkCount(), 1u);
    const uint32_t models = counter.models;
    const Vec2 second[] = {{2148, 100}, {2948, 100}};  // square (2, 0)
    module.AddChain(second, 2, false, {}, ~0u);
    EXPECT_EQ(module.ChunkCount(), 2u);
    ASSERT_TRUE(module.FindChunk(2, 0));
    EXPECT_EQ(counter.models, models + 4) << "both chunks' layers are built again";
    // This sets a flag and nothing more; the chunks go with the next change of window, so the
    // viewer has to move. At 5000 the window spans columns -6 to 13 and still holds both chains'
    // squares, so it is the flag and not the distance that empties it.
    module.SetEnabled(false);
    module.Update({5000, 0, 0}, 0.1f);
    EXPECT_EQ(module.ChunkCount(), 0u);
}
