#include "Engine/Effects/GrStreak.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Gr/GrFvf.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

Mat34 At(float x, float y, float z) {
    Mat34 m;
    MathMat34Identity(&m);
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

struct Trail {
    explicit Trail(uint32_t anchors = 2) {
        streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, anchors);
        for (uint32_t i = 0; i < anchors; ++i) {
            streak->AddAnchor(10, 1, 0, 0, i + 1 == anchors);
            streak->SetAnchorColors(i, 0xFFFFFFFF, 0xFFFFFFFF);
        }
        common = GrStreakGetCommonData(streak->GetDynaset());
    }
    ~Trail() { streak->Release(); }
    // The anchors side by side on y, at x.
    void Move(float x, float dt = 0.1f, bool emit = true) {
        for (uint32_t i = 0; i < common->anchorCount; ++i)
            streak->SetAnchorTransform(i, At(x, static_cast<float>(i), 0), true);
        streak->SetEmitting(emit);
        streak->Advance(dt, {0, 0, 0}, 1);
    }
    const GrStreakSegment& Segment(uint32_t i) const {
        return common->segments[(common->segmentStart + i) % common->segmentCapacity];
    }
    IGrStreak* streak;
    GrStreakCommonData* common;
};

TEST(GrStreak, OneAnchorHasNoGeometry) {
    Trail trail(1);
    trail.Move(0);
    trail.Move(5);
    EXPECT_EQ(trail.common->quadCount, 0u);
    EXPECT_EQ(trail.common->vertexCount, 0u);
    EXPECT_EQ(trail.common->indexCount, 0u);
    EXPECT_EQ(trail.common->rowCount, 0u);
    const CIGrDynaset* d = trail.streak->GetDynaset();
    EXPECT_FLOAT_NEAR(d->m_center.x, 0.0f);
    EXPECT_FLOAT_NEAR(d->m_center.y, 0.0f);
}

TEST(GrStreak, RowsFollowTheAnchorsAndCountQuads) {
    Trail trail;
    trail.Move(0, 0.1f, false);  // not emitting yet: a restart
    EXPECT_TRUE(trail.common->restart);
    EXPECT_EQ(trail.common->segmentCount, 0u);
    trail.Move(0);  // starts emitting, not moved yet
    EXPECT_EQ(trail.common->segmentCount, 0u);
    trail.Move(1);  // the first row starts the strip at the anchors
    ASSERT_EQ(trail.common->segmentCount, 2u);
    EXPECT_NEAR(trail.Segment(0).position.x, 1.0f, 1e-5f);
    EXPECT_FALSE(trail.common->restart);
    trail.Move(2);
    ASSERT_EQ(trail.common->segmentCount, 4u);
    EXPECT_EQ(trail.common->rowCount, 2u);
    // One run of two anchors: one quad between two rows.
    EXPECT_EQ(trail.common->quadCount, trail.common->rowCount);
    EXPECT_EQ(trail.common->indexCount, 6 * trail.common->quadCount);
    EXPECT_TRUE(trail.Segment(0).flags & GR_STREAK_SEGMENT_STRIP_START);
    EXPECT_EQ(trail.streak->GetDynaset()->GetVertexCount(), trail.common->vertexCount);
    EXPECT_EQ(trail.streak->GetDynaset()->GetIndexCount(), trail.common->indexCount);
}

TEST(GrStreak, LongStepsAreClampedAndNonPositiveStepsIgnored) {
    Trail a, b;
    a.Move(0);
    b.Move(0);
    a.Move(1, 1.0f);
    b.Move(1, 0.1f);
    ASSERT_EQ(a.common->segmentCount, b.common->segmentCount);
    for (uint32_t i = 0; i < a.common->segmentCount; ++i)
        EXPECT_FLOAT_NEAR(a.Segment(i).life, b.Segment(i).life) << i;
    const uint32_t count = a.common->segmentCount;
    const float life = a.Segment(0).life;
    a.streak->Advance(0, {0, 0, 0}, 1);
    a.streak->Advance(-1, {0, 0, 0}, 1);
    EXPECT_EQ(a.common->segmentCount, count);
    EXPECT_FLOAT_NEAR(a.Segment(0).life, life);
}

TEST(GrStreak, RingDoublesAndUnrollsToTheStart) {
    Trail trail;
    trail.Move(0);
    std::vector<uint32_t> capacities = {trail.common->segmentCapacity};
    for (int step = 1; step < 80; ++step) {
        trail.Move(static_cast<float>(step) * 0.5f);
        if (trail.common->segmentCapacity != capacities.back()) {
            capacities.push_back(trail.common->segmentCapacity);
            EXPECT_EQ(trail.common->segmentStart, 0u);
        }
    }
    ASSERT_GE(capacities.size(), 3u);
    for (size_t i = 1; i < capacities.size(); ++i)
        EXPECT_EQ(capacities[i], capacities[i - 1] * 2);
}

// Rows between two anchor positions lie on the path the anchors took: on a
// straight run, on the line between where each anchor was and where it is.
TEST(GrStreak, RowsOfALongStepLieOnTheAnchorsPath) {
    Trail trail;
    for (float x : {10.0f, 11.0f, 12.0f})
        trail.Move(x);
    const uint32_t before = trail.common->segmentCount;
    trail.Move(15);
    const uint32_t rows = (trail.common->segmentCount - before) / 2;
    ASSERT_GE(rows, 2u);
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t anchor = 0; anchor < 2; ++anchor) {
            const Vec3& p = trail.Segment(before + 2 * row + anchor).position;
            EXPECT_GE(p.x, 12.0f - 1e-3f) << row;
            EXPECT_LE(p.x, 15.0f + 1e-3f) << row;
            EXPECT_NEAR(p.y, static_cast<float>(anchor), 1e-3f) << row;
            EXPECT_NEAR(p.z, 0.0f, 1e-3f) << row;
        }
    }
    // Spread along the step, not heaped at one end.
    const float first = trail.Segment(before).position.x;
    const float last = trail.Segment(before + 2 * (rows - 1)).position.x;
    EXPECT_GT(std::fabs(last - first), 1.0f);
}

TEST(GrStreak, AJumpEndsTheStripAndStartsANewOne) {
    Trail trail;
    trail.Move(0);
    trail.Move(1);
    trail.Move(2);
    const uint32_t before = trail.common->segmentCount;
    trail.Move(2002);
    // The reset row sits at the anchors' previous positions.
    ASSERT_EQ(trail.common->segmentCount, before + 2);
    EXPECT_NEAR(trail.Segment(before).position.x, 2.0f, 1e-4f);
    EXPECT_TRUE(trail.common->restart);
    trail.Move(2003);
    const uint32_t count = trail.common->segmentCount;
    EXPECT_TRUE(trail.Segment(before + 2).flags & GR_STREAK_SEGMENT_STRIP_START);
    // The new strip starts at the anchors.
    EXPECT_NEAR(trail.Segment(before + 2).position.x, 2003.0f, 1e-3f);
    EXPECT_GT(count, before + 2);
}

TEST(GrStreak, AnchorsBeyondTheCapacityAreRefused) {
    IGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_LOOP, 2);
    EXPECT_EQ(streak->AddAnchor(1, 1, 0, 0, false), 0u);
    EXPECT_EQ(streak->AddAnchor(1, 1, 0, 0, true), 1u);
    EXPECT_EQ(GrStreakGetCommonData(streak->GetDynaset())->anchorCount, 3u);  // with the closing copy
    EXPECT_EQ(streak->AddAnchor(1, 1, 0, 0, true), ~0u);
    streak->Release();
}

// Geometry.

struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

// One row of segments (the strip start, at x = 0) and the anchors (x = 1),
// the columns on y unless a column position is given.
struct Rows {
    explicit Rows(uint32_t n, uint32_t flags = 0) : anchors(n), segments(n) {
        common.anchors = anchors.data();
        common.segments = segments.data();
        common.anchorCount = common.anchorCapacity = static_cast<uint16_t>(n);
        common.segmentCount = common.segmentCapacity = static_cast<uint16_t>(n);
        common.fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;
        common.flags = flags | GR_STREAK_U_BY_AGE;
        common.spawnDist = 1;
        common.texScaleInv = 1;
        for (uint32_t k = 0; k < n; ++k) {
            Init(segments[k], {0, static_cast<float>(k), 0}, GR_STREAK_SEGMENT_STRIP_START, 1.0f);
            Init(anchors[k].point, {1, static_cast<float>(k), 0}, 0, 0.0f);
        }
    }
    static void Init(GrStreakSegment& s, const Vec3& p, uint32_t flags, float u) {
        s = {};
        s.position = p;
        s.flags = flags;
        s.u = u;
        s.v = p.y;
        s.colorStart = s.colorEnd = 0xFF804020;
        s.life = s.lifetime = 1;
        s.falloff = 1;
    }
    void Flag(uint32_t column, uint32_t flag) {
        segments[column].flags |= flag;
        anchors[column].point.flags |= flag;
    }
    void Count(uint32_t quads, uint32_t vertices) {
        common.quadCount = quads;
        common.vertexCount = vertices;
        common.indexCount = 6 * quads;
    }
    std::vector<Vertex> Build(std::vector<uint16_t>* indices, uint32_t renderFlags = 0, const Mat34* view = nullptr) {
        Mat34 identity;
        MathMat34Identity(&identity);
        std::vector<Vertex> v(common.vertexCount + 1);
        indices->assign(common.indexCount + 1, 0xABCD);
        std::memset(v.data(), 0xEE, v.size() * sizeof(Vertex));
        GrStreakBuildGeometry(&common, view ? *view : identity, renderFlags, v.data(), indices->data());
        // Nothing beyond the announced counts.
        uint32_t tail;
        std::memcpy(&tail, &v.back().color, 4);
        EXPECT_EQ(tail, 0xEEEEEEEEu);
        EXPECT_EQ(indices->back(), 0xABCD);
        v.pop_back();
        indices->pop_back();
        return v;
    }
    std::vector<GrStreakAnchor> anchors;
    std::vector<GrStreakSegment> segments;
    GrStreakCommonData common = {};
};

TEST(GrStreakGeometry, QuadsSharedUnsharedAndBrokenColumns) {
    struct Case {
        const char* name;
        uint32_t flags, breakColumn, quads;
        std::vector<float> positionsY;  // per written vertex, x alternating 0,0,1,1 per quad
        std::vector<uint16_t> indices;
    };
    const Case cases[] = {
        {"shared", 0, ~0u, 2, {0, 1, 0, 1, 2, 2}, {0, 1, 2, 2, 1, 3, 1, 4, 3, 3, 4, 5}},
        {"unshared", GR_STREAK_UNSHARED, ~0u, 2, {0, 1, 0, 1, 1, 2, 1, 2}, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}},
        {"break after column 1", 0, 1, 1, {0, 1, 0, 1}, {0, 1, 2, 2, 1, 3}},
        {"break after column 0", 0, 0, 1, {1, 2, 1, 2}, {0, 1, 2, 2, 1, 3}},
    };
    const float xs[] = {0, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(3, c.flags);
        if (c.breakColumn != ~0u)
            rows.Flag(c.breakColumn, GR_STREAK_ANCHOR_BREAK);
        rows.Count(c.quads, static_cast<uint32_t>(c.positionsY.size()));
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = rows.Build(&indices);
        EXPECT_EQ(indices, c.indices);
        for (size_t i = 0; i < v.size(); ++i) {
            // Vertex order A, B, C, D within each quad, shared ones skipped.
            EXPECT_FLOAT_NEAR(v[i].y, c.positionsY[i]) << i;
            EXPECT_FLOAT_NEAR(v[i].v, v[i].y) << i;
            EXPECT_FLOAT_NEAR(v[i].z, 0.0f) << i;
            EXPECT_FLOAT_NEAR(v[i].u, v[i].x == 0 ? 1.0f : 0.0f) << i;
        }
        if (c.flags & GR_STREAK_UNSHARED) {
            for (size_t i = 0; i < v.size(); ++i)
                EXPECT_FLOAT_NEAR(v[i].x, xs[i % 4]) << i;
        }
    }
}

TEST(GrStreakGeometry, RestartLeavesTheAnchorsOutAndAnEmptyRingWritesNothing) {
    Rows rows(2);
    rows.common.restart = 1;
    rows.Count(0, 0);
    std::vector<uint16_t> indices;
    EXPECT_TRUE(rows.Build(&indices).empty());
    rows.common.segmentCount = 0;
    rows.common.segments = nullptr;
    EXPECT_TRUE(rows.Build(&indices).empty());
}

TEST(GrStreakGeometry, TheHeadFadesInOverTwoSpawnDistances) {
    struct Case {
        uint32_t flags;
        float segmentU;
        uint32_t segmentAlpha, headAlpha;
    };
    // texU 0, texScaleInv 1, spawnDist 1: full strength at u = 2.
    const Case cases[] = {
        {0, 2.0f, 0xFF, 0}, {0, 1.0f, 127, 0}, {0, 4.0f, 0xFF, 0}, {0, -1.0f, 0, 0},
        {GR_STREAK_U_BY_AGE, 1.0f, 0xFF, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segmentU);
        Rows rows(2);
        rows.common.flags = c.flags;
        for (auto& s : rows.segments) {
            s.flags &= ~GR_STREAK_SEGMENT_STRIP_START;
            s.u = c.segmentU;
        }
        // An older strip-start row ahead of them so they get a quad.
        std::vector<GrStreakSegment> all = rows.segments;
        for (auto& s : all)
            s.flags |= GR_STREAK_SEGMENT_STRIP_START;
        all.insert(all.end(), rows.segments.begin(), rows.segments.end());
        rows.segments = all;
        rows.common.segments = rows.segments.data();
        rows.common.segmentCount = rows.common.segmentCapacity = 4;
        rows.Count(2, 6);
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = rows.Build(&indices);
        EXPECT_EQ(v[0].color, 0x00804020u);  // strip start: transparent
        EXPECT_EQ(v[2].color >> 24, c.segmentAlpha);
        EXPECT_EQ(v[2].color & 0xFFFFFF, 0x804020u);
        EXPECT_EQ(v[4].color >> 24, c.headAlpha);
    }
}

TEST(GrStreakGeometry, GradientMixesEndToStartByRemainingLife) {
    Rows rows(2);
    for (uint32_t k = 0; k < 2; ++k) {
        rows.Flag(k, GR_STREAK_ANCHOR_GRADIENT);
        rows.anchors[k].point.colorStart = 0xFFFFFFFF;
        rows.anchors[k].point.colorEnd = 0xFF000000;
        rows.anchors[k].point.life = 0.5f;
    }
    rows.Count(1, 4);
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = rows.Build(&indices);
    EXPECT_EQ(v[0].color, 0x00804020u);  // strip start: end colour, no alpha
    EXPECT_EQ(v[3].color, 0xFF7E7E7Eu);  // t = 127: 255 * 127 / 256
    rows.anchors[0].point.life = rows.anchors[1].point.life = 1;
    EXPECT_EQ(rows.Build(&indices)[3].color, 0xFFFFFFFFu);
    // A life past its end counts as none left, one above its lifetime as all.
    rows.anchors[0].point.life = rows.anchors[1].point.life = -0.5f;
    EXPECT_EQ(rows.Build(&indices)[3].color, 0xFF000000u);
    rows.anchors[0].point.life = rows.anchors[1].point.life = 1.5f;
    EXPECT_EQ(rows.Build(&indices)[3].color, 0xFFFFFFFFu);
    // The mix weight is (life / lifetime) ^ falloff, none without a lifetime;
    // blue runs from the end colour's 255 to the start colour's 0.
    struct Case {
        float life, lifetime, falloff;
        uint32_t blue;
    } cases[] = {
        {1, 1, 1, 0},
        {0.5f, 1, 1, 128},     // t = 127
        {0.5f, 1, 2, 192},     // w = 0.25, t = 63
        {0.5f, 2, 1, 192},     // w = 0.25
        {0.5f, 0, 1, 255},     // no lifetime: w = 0, t = 0
    };
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 2; ++k) {
            GrStreakSegment& a = rows.anchors[k].point;
            a.colorStart = 0xFF000000;
            a.colorEnd = 0xFF0000FF;
            a.life = c.life;
            a.lifetime = c.lifetime;
            a.falloff = c.falloff;
        }
        EXPECT_EQ(rows.Build(&indices)[3].color, 0xFF000000u | c.blue) << c.life << " " << c.lifetime << " " << c.falloff;
    }
    // A strip start takes the end colour whatever its life.
    for (uint32_t k = 0; k < 2; ++k) {
        rows.segments[k].colorStart = 0xFFFFFFFF;
        rows.segments[k].colorEnd = 0xFF102030;
    }
    EXPECT_EQ(rows.Build(&indices)[0].color, 0x00102030u);
}

TEST(GrStreakGeometry, SortedPassesOrderQuadsBackToFront) {
    Rows rows(4);
    for (uint32_t k = 0; k < 4; ++k) {
        const float z = k == 2 ? 5.0f : static_cast<float>(k);
        rows.segments[k].position.z = rows.anchors[k].point.position.z = z;
    }
    rows.Count(3, 8);
    std::vector<uint16_t> indices;
    rows.Build(&indices);
    // Build order: columns 0-1, 1-2, 2-3.
    ASSERT_EQ(indices.size(), 18u);
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[6], 1u);
    rows.Build(&indices, 0x800000);
    // Depths 0.5, 3, 4: the last quad first, then the middle one.
    const std::vector<uint16_t> sorted = {4, 6, 5, 5, 6, 7, 1, 4, 3, 3, 4, 5, 0, 1, 2, 2, 1, 3};
    EXPECT_EQ(indices, sorted);
}

// Many quads in scrambled depths, ties among them, come out back to front,
// each once.
TEST(GrStreakGeometry, SortingManyQuadsKeepsEachOnceBackToFront) {
    const uint32_t n = 61;
    Rows rows(n);
    for (uint32_t k = 0; k < n; ++k) {
        const float z = static_cast<float>((k * 37) % 23);
        rows.segments[k].position.z = rows.anchors[k].point.position.z = z;
    }
    rows.Count(n - 1, 2 * n);
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = rows.Build(&indices, 0x1000000);
    ASSERT_EQ(indices.size(), 6u * (n - 1));
    std::vector<bool> seen(2 * n, false);
    float last = 1e9f;
    for (uint32_t q = 0; q < n - 1; ++q) {
        const uint16_t* i = &indices[6 * q];
        const float depth = (v[i[0]].z + v[i[1]].z + v[i[2]].z + v[i[5]].z) / 4;
        EXPECT_LE(depth, last + 1e-5f) << q;
        last = depth;
        EXPECT_FALSE(seen[i[5]]) << q;
        seen[i[5]] = true;
    }
}

TEST(GrStreakGeometry, CameraFacingTurnsEachEdgeAboutItsMidpoint) {
    Rows rows(2);
    for (uint32_t k = 0; k < 2; ++k) {
        rows.Flag(k, GR_STREAK_ANCHOR_FACE_CAMERA);
        // Columns along the view direction: edge-on to the camera.
        rows.segments[k].position = {0, 0, static_cast<float>(k)};
        rows.anchors[k].point.position = {2, 0, static_cast<float>(k)};
    }
    rows.Count(1, 4);
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = rows.Build(&indices);
    const float expected[4][3] = {{0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {2, -0.5f, 0.5f}, {2, 0.5f, 0.5f}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-5f) << i;
        EXPECT_NEAR(v[i].z, expected[i][2], 1e-5f) << i;
    }
    // An edge shorter than 2e-3 is left as it is; the other still turns.
    rows.segments[1].position = {0, 0, 0.0008f};
    const std::vector<Vertex> w = rows.Build(&indices);
    EXPECT_NEAR(w[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(w[0].z, 0.0f, 1e-6f);
    EXPECT_NEAR(w[1].z, 0.0008f, 1e-6f);
    EXPECT_NEAR(std::fabs(w[3].y - w[2].y), 1.0f, 1e-4f);
}

TEST(GrStreakGeometry, LitVerticesCarryTheQuadFrameInLayoutOrder) {
    Rows rows(2);
    rows.common.fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT |
                      GR_FVF_TEXCOORD0 | (GR_FVF_TEXCOORD0 << 1);
    const uint32_t stride = GrFvfCalcStride(rows.common.fvf);
    ASSERT_EQ(stride, 68u);
    rows.Count(1, 4);
    Mat34 identity;
    MathMat34Identity(&identity);
    std::vector<float> v(4 * stride / 4);
    std::vector<uint16_t> indices(6);
    GrStreakBuildGeometry(&rows.common, identity, 0, v.data(), indices.data());
    // A flat quad in z = 0: every corner has normal -z, tangent -x, bitangent +y.
    const float frame[9] = {0, 0, -1, -1, 0, 0, 0, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        const float* p = &v[i * stride / 4];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_NEAR(p[0], i < 2 ? 0.0f : 1.0f);
        EXPECT_FLOAT_NEAR(p[1], static_cast<float>(i % 2));
        for (uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(p[3 + j], frame[j], 1e-5f);
            EXPECT_NEAR(p[7 + j], frame[3 + j], 1e-5f);
            EXPECT_NEAR(p[10 + j], frame[6 + j], 1e-5f);
        }
        uint32_t color;
        std::memcpy(&color, &p[6], 4);
        EXPECT_EQ(color & 0xFFFFFF, 0x804020u);
        // Both texture-coordinate sets hold the same (u, v).
        EXPECT_FLOAT_NEAR(p[13], i < 2 ? 1.0f : 0.0f);
        EXPECT_FLOAT_NEAR(p[14], static_cast<float>(i % 2));
        EXPECT_FLOAT_NEAR(p[15], p[13]);
        EXPECT_FLOAT_NEAR(p[16], p[14]);
    }
}

TEST(GrStreakGeometry, AStreakBeyondSixteenBitIndicesDrawsNothing) {
    IGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_UNSHARED, 2);
    for (uint32_t i = 0; i < 2; ++i)
        streak->AddAnchor(1000, 1, 0, 0, i == 1);
    GrStreakCommonData* common = GrStreakGetCommonData(streak->GetDynaset());
    CIGrDynaset* d = streak->GetDynaset();
    float x = 0;
    uint32_t lastDrawn = 0;
    // Four vertices a row: past 16384 rows the vertices no longer fit.
    for (int step = 0; step < 40 && common->segmentCount < 2 * 17000; ++step, x += 900) {
        for (uint32_t i = 0; i < 2; ++i)
            streak->SetAnchorTransform(i, At(x, static_cast<float>(i), 0), true);
        streak->SetEmitting(true);
        streak->Advance(0.01f, {0, 0, 0}, 1);
        if (d->GetVertexCount())
            lastDrawn = common->segmentCount;
    }
    ASSERT_GE(common->segmentCount, 2u * 17000);
    EXPECT_GT(lastDrawn, 0u);
    EXPECT_EQ(d->GetVertexCount(), 0u);
    EXPECT_EQ(d->GetIndexCount(), 0u);
    uint16_t untouched = 0xABCD;
    float vertex[6];
    d->Output(0, vertex, d->GetVertexFormat(), 0, &untouched, {}, nullptr);
    EXPECT_EQ(untouched, 0xABCD);
    streak->Release();
}

// A streak's points are world positions unless it lives in its owner's
// space: only then must the draw apply the owner's transform.
TEST(GrStreakGeometry, OutputReportsWorldSpaceUnlessLocal) {
    for (const uint32_t flags : {0u, uint32_t{GR_STREAK_LOCAL}}) {
        SCOPED_TRACE(flags);
        IGrStreak* streak = GrStreakCreate(2, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, flags, 2);
        for (uint32_t i = 0; i < 2; ++i) {
            streak->AddAnchor(1, 1, 0, 0, true);
            streak->SetAnchorColors(i, 0xFFFFFFFF, 0xFFFFFFFF);
        }
        CIGrDynaset* d = streak->GetDynaset();
        const uint32_t stride = GrFvfCalcStride(d->GetVertexFormat());
        uint32_t nv = 0, ni = 0;
        for (int step = 0; step < 10 && !ni; ++step) {
            for (uint32_t i = 0; i < 2; ++i)
                streak->SetAnchorTransform(i, At(static_cast<float>(step), static_cast<float>(i), 0), true);
            streak->SetEmitting(true);
            streak->Advance(0.1f, {0, 0, 0}, 1);
            nv = d->GetVertexCount(), ni = d->GetIndexCount();
        }
        ASSERT_GT(ni, 0u);
        std::vector<uint8_t> vertices(static_cast<size_t>(nv) * stride);
        std::vector<uint16_t> indices(ni);
        uint32_t converted = 7;
        d->Output(nv, vertices.data(), d->GetVertexFormat(), ni, indices.data(), {}, &converted);
        EXPECT_EQ(converted, flags & GR_STREAK_LOCAL ? 0u : 1u);
        streak->Release();
    }
}

TEST(GrStreakGeometry, AdvancedStreaksWriteExactlyTheirCounts) {
    // The build asserts that it meets the counts the advance announced.
    const struct {
        uint32_t flags, anchors, breakAnchor;
    } cases[] = {{0, 2, ~0u}, {GR_STREAK_UNSHARED, 3, ~0u}, {0, 4, 1}, {GR_STREAK_LOOP, 3, ~0u},
                 // A last anchor after a break joins nothing.
                 {0, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags * 100 + c.anchors);
        IGrStreak* streak = GrStreakCreate(2, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, c.flags, c.anchors);
        for (uint32_t i = 0; i < c.anchors; ++i) {
            streak->AddAnchor(1, 1, 0, i == c.breakAnchor ? uint32_t{GR_STREAK_ANCHOR_BREAK} : 0u, true);
            streak->SetAnchorColors(i, 0xFFFFFFFF, 0xFFFFFFFF);
        }
        GrStreakCommonData* common = GrStreakGetCommonData(streak->GetDynaset());
        CIGrDynaset* d = streak->GetDynaset();
        const uint32_t stride = GrFvfCalcStride(d->GetVertexFormat());
        bool drew = false;
        for (int step = 0; step < 60; ++step) {
            const float x = step == 30 ? 5000.0f : static_cast<float>(step) * 0.7f;
            for (uint32_t i = 0; i < common->anchorCount; ++i)
                streak->SetAnchorTransform(i, At(x, static_cast<float>(i), 0), true);
            streak->SetEmitting(step < 45 || step > 50);
            streak->Advance(0.1f, {0, 0, 0}, 1);
            const uint32_t nv = d->GetVertexCount(), ni = d->GetIndexCount();
            std::vector<uint8_t> vertices(static_cast<size_t>(nv) * stride + 1);
            std::vector<uint16_t> indices(ni + 1);
            GrDynasetConvertArgs args = {};
            args.options = step % 2 ? 0x1000000u : 0u;
            d->Output(nv, vertices.data(), d->GetVertexFormat(), ni, indices.data(), args, nullptr);
            for (uint32_t i = 0; i < ni; ++i)
                ASSERT_LT(indices[i], nv) << step;
            drew |= ni > 0;
        }
        EXPECT_TRUE(drew);
        streak->Release();
    }
}

// Rows die from the oldest; of the rows that expired in one advance, one
// stays as the tail until it is the last row left.
TEST(GrStreak, ExpiredRowsGoFromTheOldestAndOneStaysAsTheTail) {
    IGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        streak->AddAnchor(0.35f, 1, 0, 0, i == 1);
        streak->SetAnchorColors(i, 0xFFFFFFFF, 0xFFFFFFFF);
    }
    const GrStreakCommonData* common = GrStreakGetCommonData(streak->GetDynaset());
    auto step = [&](float x, bool emit) {
        for (uint32_t i = 0; i < 2; ++i)
            streak->SetAnchorTransform(i, At(x, static_cast<float>(i), 0), true);
        streak->SetEmitting(emit);
        streak->Advance(0.1f, {0, 0, 0}, 1);
    };
    std::vector<uint32_t> rows;
    for (int i = 0; i < 4; ++i) {
        step(static_cast<float>(i) * 2.5f, true);
        rows.push_back(common->segmentCount / 2);
    }
    for (int i = 0; i < 8; ++i) {
        step(7.5f, false);
        rows.push_back(common->segmentCount / 2);
    }
    // Moves of 2.5 drop 3, 2, 3 rows (one a unit); rows live 0.35 s. Once
    // the streak stops, each advance keeps one of the rows that expired in
    // it, and the last row goes only when it is alone.
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 3, 5, 8, 7, 5, 2, 1, 0, 0, 0, 0}));
    // A steady move of one unit drops a row an advance; a lone expired row
    // among live ones stays as the tail.
    rows.clear();
    for (int i = 0; i < 10; ++i) {
        step(10.0f + static_cast<float>(i), true);
        rows.push_back(common->segmentCount / 2);
    }
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 1, 2, 3, 4, 4, 4, 4, 4, 4}));
    // The tail row starts the strip in every column, so none of it is drawn
    // opaque.
    for (uint32_t k = 0; k < 2; ++k)
        EXPECT_TRUE(common->segments[(common->segmentStart + k) % common->segmentCapacity].flags &
                    GR_STREAK_SEGMENT_STRIP_START)
            << "column " << k;
    streak->Release();
}

// Changing the anchors or the parameters discards the rows at the next
// advance; a loop's closing anchor follows anchor 0 and stays last.
TEST(GrStreak, AnchorAndParameterChangesRestartTheRows) {
    IGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_LOOP, 3);
    for (uint32_t i = 0; i < 3; ++i)
        streak->AddAnchor(2, 1, 0, 0, i == 2);
    GrStreakCommonData* c = GrStreakGetCommonData(streak->GetDynaset());
    ASSERT_EQ(c->anchorCount, 4u);
    auto run = [&](float from) {
        for (int step = 0; step < 4; ++step) {
            // The closing anchor follows anchor 0.
            for (uint32_t i = 0; i + 1 < c->anchorCount; ++i)
                streak->SetAnchorTransform(i, At(from + static_cast<float>(step), static_cast<float>(i), 0), true);
            streak->SetEmitting(true);
            streak->Advance(0.1f, {0, 0, 0}, 1);
        }
    };
    run(0);
    ASSERT_GT(c->segmentCount, 0u);

    streak->SetAnchorParams(0, 5, 2, 0.25f, GR_STREAK_ANCHOR_BREAK);
    for (uint32_t i : {0u, 3u}) {
        const GrStreakAnchor& a = c->anchors[i];
        EXPECT_FLOAT_EQ(a.point.lifetime, 5.0f) << i;
        EXPECT_FLOAT_EQ(a.point.falloff, 2.0f) << i;
        EXPECT_FLOAT_EQ(a.point.life, 2.0f) << i;  // kept from AddAnchor
        EXPECT_EQ(a.point.flags, GR_STREAK_ANCHOR_BREAK) << i;
    }
    EXPECT_FLOAT_EQ(c->anchors[1].point.lifetime, 2.0f);
    // Without flag 0x08 the texture V is spread again over the anchors.
    EXPECT_NEAR(c->anchors[0].point.v, 0.0f, 1e-6f);
    EXPECT_NEAR(c->anchors[3].point.v, 1.0f, 1e-6f);
    streak->SetEmitting(false);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(c->segmentCount, 0u);

    run(10);
    ASSERT_GT(c->segmentCount, 0u);
    CIGrDynaset* d = streak->GetDynaset();
    EXPECT_EQ(d->m_worldSpace, 1u);
    EXPECT_GT(d->m_center.x, 5.0f);
    streak->SetParams(2, 4, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, GR_STREAK_LOOP | GR_STREAK_LOCAL);
    // Cleared bounds keep the streak's own space.
    EXPECT_EQ(d->m_worldSpace, 0u);
    EXPECT_FLOAT_EQ(c->spawnDist, 2.0f);
    EXPECT_FLOAT_EQ(c->texScaleInv, 0.25f);
    EXPECT_EQ(c->flags, static_cast<uint32_t>(GR_STREAK_LOOP | GR_STREAK_LOCAL));
    EXPECT_NEAR(d->m_center.x, 0.0f, 1e-6f);
    streak->SetEmitting(false);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(c->segmentCount, 0u);

    // Anchor 2 goes; the closing anchor, a copy of anchor 0, moves down.
    run(20);
    c->texU = -3;
    streak->RemoveAnchors(1);
    ASSERT_EQ(c->anchorCount, 3u);
    EXPECT_FLOAT_EQ(c->texU, 0.0f);
    EXPECT_FLOAT_EQ(c->anchors[2].point.lifetime, 5.0f);
    EXPECT_EQ(c->anchors[2].point.flags, GR_STREAK_ANCHOR_BREAK);
    EXPECT_NEAR(c->anchors[2].point.position.y, 0.0f, 1e-6f);
    streak->SetEmitting(false);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(c->segmentCount, 0u);
    streak->Release();
}

TEST(GrStreak, ProjectionOfOneVectorOnAnother) {
    struct Case {
        Vec3 a, b, expected;
    } cases[] = {
        {{2, 0, 0}, {3, 4, 5}, {3, 0, 0}},
        {{1, 1, 0}, {2, 0, 7}, {1, 1, 0}},
        {{0, 0, 1}, {1, 1, 0}, {0, 0, 0}},
        {{1e-7f, 0, 0}, {5, 5, 5}, {0, 0, 0}},  // a too short to give a direction
    };
    for (const Case& k : cases) {
        const Vec3 p = GrVec3Project(k.a, k.b);
        EXPECT_NEAR(p.x, k.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, k.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-5f);
    }
}

// A streak with anchors (lifetime, texV, flags) side by side on y at the
// given heights.
struct Built {
    struct Anchor {
        float lifetime, y, texV;
        uint32_t flags;
    };
    Built(uint32_t flags, std::vector<Anchor> list) : anchors(std::move(list)) {
        streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, flags, static_cast<uint32_t>(anchors.size()));
        for (size_t i = 0; i < anchors.size(); ++i)
            streak->AddAnchor(anchors[i].lifetime, 1, anchors[i].texV, anchors[i].flags, i + 1 == anchors.size());
        common = GrStreakGetCommonData(streak->GetDynaset());
    }
    ~Built() { streak->Release(); }
    void Move(float x, bool emit = true) {
        for (uint32_t i = 0; i < anchors.size(); ++i)
            streak->SetAnchorTransform(i, At(x, anchors[i].y, 0), true);
        streak->SetEmitting(emit);
        streak->Advance(0.1f, {0, 0, 0}, 1);
    }
    const GrStreakSegment& Segment(uint32_t i) const {
        return common->segments[(common->segmentStart + i) % common->segmentCapacity];
    }
    std::vector<Anchor> anchors;
    IGrStreak* streak;
    GrStreakCommonData* common;
};

TEST(GrStreak, TexVIsSpreadOverTheAnchorsUnlessKept) {
    Built spread(0, {{1, 0, 0.3f, 0}, {1, 1, 0.7f, 0}});
    EXPECT_NEAR(spread.common->anchors[0].point.v, 0.0f, 1e-6f);
    EXPECT_NEAR(spread.common->anchors[1].point.v, 1.0f, 1e-6f);
    Built kept(GR_STREAK_KEEP_TEXV, {{1, 0, 0.3f, 0}, {1, 1, 0.7f, 0}});
    EXPECT_NEAR(kept.common->anchors[0].point.v, 0.3f, 1e-6f);
    EXPECT_NEAR(kept.common->anchors[1].point.v, 0.7f, 1e-6f);
}

// Contracting segments drift toward the centre of their own run of anchors;
// a break anchor closes the run it ends.
TEST(GrStreak, ContractingSegmentsDriftTowardTheirRunsCentre) {
    const uint32_t B = GR_STREAK_ANCHOR_BREAK;
    Built b(GR_STREAK_CONTRACT,
            {{2, 0, 0, 0}, {2, 2, 0, B}, {2, 10, 0, 0}, {2, 14, 0, B}, {2, 20, 0, 0}, {2, 30, 0, 0}});
    b.Move(0, false);
    b.Move(0);
    b.Move(1);
    b.Move(2);
    ASSERT_GE(b.common->segmentCount, 6u);
    const uint32_t row = b.common->segmentCount - 6;
    // Run centres 1, 12 and 25 on y; lifetime 2.
    const float expected[6] = {0.5f, -0.5f, 1.0f, -1.0f, 2.5f, -2.5f};
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(b.Segment(row + k).velocity.y, expected[k], 1e-4f) << k;
        EXPECT_NEAR(b.Segment(row + k).velocity.x, 0.0f, 1e-4f) << k;
    }
}

// Under flag 0x02 a segment's U grows with its age, in units of the
// largest anchor lifetime.
TEST(GrStreak, UByAgeGrowsOverTheLargestAnchorLifetime) {
    Built b(GR_STREAK_U_BY_AGE, {{0.5f, 0, 0, 0}, {0.3f, 1, 0, 0}});
    b.Move(0, false);
    b.Move(0);
    b.Move(1);
    ASSERT_EQ(b.common->segmentCount, 2u);
    const float u0 = b.Segment(0).u;
    b.Move(1, false);
    b.Move(1, false);
    ASSERT_EQ(b.common->segmentCount, 2u);
    for (uint32_t k = 0; k < 2; ++k)
        EXPECT_NEAR(b.Segment(k).u - u0, 2 * 0.1f / 0.5f, 1e-5f) << k;
    EXPECT_NEAR(b.common->texU, 0.0f, 1e-6f);
}

}  // namespace
