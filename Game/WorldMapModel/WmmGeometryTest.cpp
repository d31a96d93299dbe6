/*
 * Pins the geometry helpers to values worked out by hand: stroke bands, the boundary mask, arrow
 * states, ping timing, label rules and map lists. The tests call the free functions with local
 * data, so they need no world, scene or graphics layer and do not depend on each other's order.
 * Index lists are compared exactly because they decide how the vertices join, while computed
 * positions and scales get a tolerance.
 */
#include "Game/WorldMapModel/WmmGeometry.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace WorldMapModel;

// One segment is cut into 8 steps, so there are 9 cross sections of 3 vertices (left, centre,
// right), which makes 27. Each of the 8 joins between neighbours takes 4 triangles, or 12 indices,
// which makes 96.
TEST(WmmStroke, TwoPointsMakeEightAndOneSamplesJoinedInOrder) {
    const StrokePoint points[2] = {{0.0f, 0, 0}, {1.5f, 80, 0}};
    std::vector<StrokeVertex> v(WmmStrokeVertexCount(2));
    std::vector<uint16_t> idx(WmmStrokeIndexCount(2));
    ASSERT_EQ(27u, v.size());
    ASSERT_EQ(96u, idx.size());
    // The bounds start inverted so that the first vertex replaces both ends. The build widens them
    // and does not reset them.
    Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
    WmmStrokeBuild(points, 2, 2.0f, v.data(), idx.data(), &lo, &hi);
    // A straight line along x: edges 2 units either side of the centre.
    EXPECT_FLOAT_NEAR(0.0f, v[1].x);
    EXPECT_FLOAT_NEAR(2.0f, v[0].y);
    EXPECT_FLOAT_NEAR(-2.0f, v[2].y);
    // The colour is half bright at the band's edge and full at its centre line.
    EXPECT_EQ(0x80, v[0].color[0]);
    EXPECT_EQ(0xFF, v[1].color[0]);
    EXPECT_EQ(255, v[1].color[3]);
    EXPECT_FLOAT_NEAR(80.0f, v[25].x);  // the last point's centre
    // Alpha of the second point: 1 - (1.5 / 3)^2.
    EXPECT_EQ(static_cast<uint8_t>(0.75f * 255.0f), v[25].color[3]);
    // The first join: (L', C', L), (L, C', C), (C', R', C), (C, R', R).
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}),
              std::vector<uint16_t>(idx.begin(), idx.begin() + 12));
    // The last index is the right vertex of the ninth cross section, 3 * 8 + 2 = 26, so the joins
    // reach the end of the vertex array and stop there.
    EXPECT_EQ(26, idx[95]);
    EXPECT_FLOAT_NEAR(-2.0f, lo.y);
    EXPECT_FLOAT_NEAR(80.0f, hi.x);
}

// The layout under test: vertices 0 to 3 are the outline points, then each point i adds an outer
// corner at 4 + 2i and an outer vertex for its edge at 5 + 2i. That gives 3 * 4 = 12 vertices and
// 9 * 4 = 36 indices.
TEST(WmmMask, SquareGivesABandOnRadiusEEitherWinding) {
    const std::vector<Vec2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    auto identity = [](const float in[2], float out[2]) {
        out[0] = in[0];
        out[1] = in[1];
    };
    std::vector<MaskVertex> vertices;
    std::vector<uint16_t> indices;
    Vec2 centre;
    WmmMaskBuild(square, identity, &vertices, &indices, &centre);
    ASSERT_EQ(12u, vertices.size());
    ASSERT_EQ(36u, indices.size());
    // For this square e is about 14.14 + 500 = 514.14.
    const float e = std::sqrt(200.0f) + 500.0f;  // R is the corner distance
    for (uint32_t i = 0; i < 4; ++i) {
        const MaskVertex& corner = vertices[4 + 2 * i];
        EXPECT_NEAR(e, std::hypot(corner.x, corner.y), 1e-2f) << i;
        EXPECT_EQ(0, corner.color[3]);
        // Texture coordinates follow the position, one unit of u for 32 units of x.
        EXPECT_FLOAT_NEAR(corner.x / 32.0f, corner.u);
        const MaskVertex& edge = vertices[4 + 2 * i + 1];
        EXPECT_NEAR(e, std::hypot(edge.x, edge.y), 1e-2f) << i;
        EXPECT_EQ(255, vertices[i].color[3]);
    }
    // The first edge runs along y = -10: its outer vertex lies below it.
    EXPECT_NEAR(-e, vertices[5].y, 1e-2f);
    // Three triangles fill the band of an edge: outline point 0 with outer 4 and 5, the edge
    // itself with outer 5, then point 1 with outer 5 and 6.
    EXPECT_EQ((std::vector<uint16_t>{0, 4, 5, 0, 5, 1, 1, 5, 6}),
              std::vector<uint16_t>(indices.begin(), indices.begin() + 9));
    // Counting on from point 3 would give 4 + 2 * 4 = 12, one past the end, so the index has to
    // wrap to 4.
    EXPECT_EQ(4, indices[35]);  // the last point's band joins the first corner

    const std::vector<Vec2> reversed(square.rbegin(), square.rend());
    // The vectors still hold the first result, so the size check below also shows that the build
    // replaces their contents.
    WmmMaskBuild(reversed, identity, &vertices, &indices, &centre);
    ASSERT_EQ(12u, vertices.size());
    // The first edge of the reversed outline runs along y = 10: outside is +y.
    EXPECT_NEAR(e, vertices[5].y, 1e-2f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(e, std::hypot(vertices[5 + 2 * i].x, vertices[5 + 2 * i].y), 1e-2f) << i;
}

TEST(WmmMask, RefusesOutlinesItCannotIndex) {
    // One element is put in beforehand, so an empty vector afterwards proves that the refusal
    // clears old contents.
    std::vector<MaskVertex> vertices(1);
    std::vector<uint16_t> indices(1);
    Vec2 centre;
    auto identity = [](const float in[2], float out[2]) {
        out[0] = in[0];
        out[1] = in[1];
    };
    WmmMaskBuild({{0, 0}, {1, 0}}, identity, &vertices, &indices, &centre);
    EXPECT_TRUE(vertices.empty());
    // At three vertices a point this outline would need 90000, more than the 65536 a 16-bit index
    // can address.
    std::vector<Vec2> huge(30000);
    for (uint32_t i = 0; i < huge.size(); ++i)
        huge[i] = {std::cos(i * 0.001f), std::sin(i * 0.001f)};
    WmmMaskBuild(huge, identity, &vertices, &indices, &centre);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}

// The slope is the rise over the horizontal distance, so 150 over 100 gives 1.5. A height
// difference of 100 or less shows no arrow even when the horizontal distance is zero.
TEST(WmmHeightArrow, SlopeAndDeadBand) {
    // Negative z is up: a target with smaller z lies above the player.
    const struct {
        Vec3 target;
        uint32_t state;
    } cases[] = {
        {{100, 0, -150}, WMM_ARROW_TARGET_ABOVE},   // slope 1.5
        {{100, 0, 150}, WMM_ARROW_TARGET_BELOW},      // slope -1.5
        {{300, 0, -150}, WMM_ARROW_HIDDEN}, // slope 0.5
        {{0, 0, -100}, WMM_ARROW_HIDDEN},   // |dz| exactly 100
        {{0, 0, 100}, WMM_ARROW_HIDDEN},
        {{0, 0, -101}, WMM_ARROW_TARGET_ABOVE},     // straight above
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, WmmHeightArrowState({0, 0, 0}, c.target)) << c.target.x << " " << c.target.z;
}

// Halfway through the last second the fade is 0.75, which fits 1 - 0.5^2. The ring is at half size
// at 1500 ms but starts again at 2000 ms, from a tiny scale instead of zero.
TEST(WmmPing, FadeAndRing) {
    EXPECT_FLOAT_NEAR(1.0f, WmmPingFade(0));
    EXPECT_FLOAT_NEAR(1.0f, WmmPingFade(1999));
    EXPECT_FLOAT_NEAR(0.75f, WmmPingFade(2500));
    EXPECT_FLOAT_NEAR(0.5f, WmmPingRingScale(1500));
    EXPECT_FLOAT_NEAR(0.0001f, WmmPingRingScale(2000));
}

// A text with k tags gives k + 1 lines, so a tag at either end yields an empty line and an empty
// text yields one empty line.
TEST(WmmLabel, LinesBreakOnlyAtBrTags) {
    const struct {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"A<br>B", {u"A", u"B"}},
        {u"A<BR>B", {u"A", u"B"}},
        {u"A<bR>B<br>", {u"A", u"B", u""}},
        {u"A<i>B", {u"A<i>B"}},
        {u"A<br B", {u"A<br B"}},
        {u"A<x<br>B", {u"A<x<br>B"}},  // the tag runs from the first '<'
        {u"", {u""}},
        {u"<br>A", {u"", u"A"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, WmmLabelSplitLines(c.text));
}

// Four text ids cover the sector discovered or not, each with a single level or a range. An icon
// scale of 30 is cut to a different limit for three of the label types, while 0.5 passes
// unchanged.
TEST(WmmLabel, LevelTextScaleAndEffectiveLevel) {
    EXPECT_EQ(18936u, WmmLabelLevelTextId(true, 15, 15));
    EXPECT_EQ(49646u, WmmLabelLevelTextId(true, 15, 20));
    EXPECT_EQ(18935u, WmmLabelLevelTextId(false, 15, 15));
    EXPECT_EQ(49647u, WmmLabelLevelTextId(false, 10, 20));
    EXPECT_EQ(10u, WmmLabelEffectiveLevel(3, 10, 20));
    EXPECT_EQ(20u, WmmLabelEffectiveLevel(25, 10, 20));
    EXPECT_EQ(14u, WmmLabelEffectiveLevel(14, 10, 20));
    EXPECT_FLOAT_NEAR(20.0f, WmmLabelScale(WORLD_MAP_LABEL_TYPE_REGION, 30.0f));
    EXPECT_FLOAT_NEAR(4.0f, WmmLabelScale(WORLD_MAP_LABEL_TYPE_MAP, 30.0f));
    EXPECT_FLOAT_NEAR(1.4f, WmmLabelScale(WORLD_MAP_LABEL_TYPE_SECTOR, 30.0f));
    EXPECT_FLOAT_NEAR(0.5f, WmmLabelScale(WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR, 0.5f));
}

TEST(WmmPopulation, MapTypesAndDemoList) {
    bool known = false;
    for (uint32_t type : {2u, 5u, 9u, 12u}) {
        EXPECT_TRUE(WmmMapTypeLabelled(type, false, &known));
        EXPECT_TRUE(known);
    }
    for (uint32_t type : {3u, 6u, 8u})
        EXPECT_FALSE(WmmMapTypeLabelled(type, true, &known));
    EXPECT_FALSE(WmmMapTypeLabelled(4, false, &known));
    EXPECT_TRUE(WmmMapTypeLabelled(7, true, &known));
    // An unexpected type must clear the flag, which the first loop saw set.
    EXPECT_FALSE(WmmMapTypeLabelled(13, true, &known));
    EXPECT_FALSE(known);

    EXPECT_EQ(38u, WmmDemoMapCount());
    // The whole name has to match: neither a longer name nor a bare prefix counts, and null is
    // simply not a demo map.
    EXPECT_TRUE(WmmIsDemoMap(u"wetland grove"));
    EXPECT_TRUE(WmmIsDemoMap(u"C1 Q5B HUMAN STREETS"));
    EXPECT_FALSE(WmmIsDemoMap(u"Wetland Grove 2"));
    EXPECT_FALSE(WmmIsDemoMap(u"Wetland"));
    EXPECT_FALSE(WmmIsDemoMap(nullptr));
}

}  // namespace
