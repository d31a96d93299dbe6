#include "Engine/Effects/GrStreak.h"

#include <vector>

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
    EXPECT_EQ(d->m_center.x, 0.0f);
    EXPECT_EQ(d->m_center.y, 0.0f);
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
    // Nothing is drawn until the quads are built.
    EXPECT_EQ(trail.streak->GetDynaset()->GetVertexCount(), 0u);
}

TEST(GrStreak, LongStepsAreClampedAndNonPositiveStepsIgnored) {
    Trail a, b;
    a.Move(0);
    b.Move(0);
    a.Move(1, 1.0f);
    b.Move(1, 0.1f);
    ASSERT_EQ(a.common->segmentCount, b.common->segmentCount);
    for (uint32_t i = 0; i < a.common->segmentCount; ++i)
        EXPECT_EQ(a.Segment(i).life, b.Segment(i).life) << i;
    const uint32_t count = a.common->segmentCount;
    const float life = a.Segment(0).life;
    a.streak->Advance(0, {0, 0, 0}, 1);
    a.streak->Advance(-1, {0, 0, 0}, 1);
    EXPECT_EQ(a.common->segmentCount, count);
    EXPECT_EQ(a.Segment(0).life, life);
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

}  // namespace
