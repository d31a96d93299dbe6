/*
 * Checks how a path walks its points, counts its references and stops at its bounds, with death
 * tests for the asserts.
 */
#include "Engine/Agent/AgentPath.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using Agent::CAgentPath;

namespace {

// Each point carries its own index as its section, so a test can tell which one it got. A new path
// has no references, so the first is added here and the caller must release it.
CAgentPath* MakePath(uint32_t count) {
    TFArray<Point3f> points;
    for (uint32_t i = 0; i < count; ++i)
        points.Add(Point3f{static_cast<float>(i), 0.0f, 0.0f, i});
    CAgentPath* path = new CAgentPath(&points);
    EXPECT_EQ(points.Count(), 0u);
    EXPECT_EQ(points.Ptr(), nullptr);
    path->AddRef();
    return path;
}

TEST(AgentPath, WalksItsPointsAndIsSharedByCount) {
    CAgentPath* path = MakePath(3);
    path->AddRef();
    EXPECT_EQ(path->GetRefCount(), 2u);
    Point3f p;
    EXPECT_FALSE(path->IsAtLastPoint());
    path->NextPoint(&p);
    EXPECT_EQ(p.section, 1u);
    path->NextPoint(&p);
    EXPECT_TRUE(path->IsAtLastPoint());
    // Death tests run in a child process, so the path here keeps its index.
    EXPECT_DEATH(path->NextPoint(&p), "m_pointIndexCurr");
    // With three points, 3 is accepted as the position past the end, but reading the point there
    // dies.
    path->SetCurrentIndex(3);
    EXPECT_DEATH(path->GetCurrentPoint(), "index");
    EXPECT_DEATH(path->SetCurrentIndex(4), "index <= m_path.points.Count");
    path->SetPoint(0, Point3f{9, 9, 9, 9});
    TFArray<Point3f> copy;
    path->CopyPoints(&copy);
    ASSERT_EQ(copy.Count(), 3u);
    EXPECT_EQ(copy[0].section, 9u);
    path->Release();
    // One reference is left after the release above, so the path is still alive.
    path->Clear();
    EXPECT_EQ(path->GetCount(), 0u);
    EXPECT_TRUE(path->IsAtLastPoint());
    path->Release();
}

TEST(AgentPath, RefusesPointsPastItsEndAndAReleaseBelowZero) {
    CAgentPath* path = MakePath(2);
    EXPECT_DEATH(path->SetPoint(2, Point3f{}), "index < m_path.points.Count");
    path->SetPoint(1, Point3f{5, 6, 7, 8});
    EXPECT_FLOAT_NEAR(path->GetPoint(1).y, 6.0f);
    Point3f p;
    path->NextPoint(&p);
    EXPECT_EQ(path->GetCurrentIndex(), 1u);
    path->Clear();
    EXPECT_EQ(path->GetCurrentIndex(), 0u);
    path->Release();
    TFArray<Point3f> none;
    // Never referenced, so its count is 0 and Release must assert.
    CAgentPath unowned(&none);
    EXPECT_DEATH(unowned.Release(), "m_refCount.count");
}

TEST(AgentPath, OnePointPathIsAtItsLastPoint) {
    CAgentPath* path = MakePath(1);
    EXPECT_TRUE(path->IsAtLastPoint());
    EXPECT_FLOAT_NEAR(path->GetCurrentPoint().x, 0.0f);
    path->Release();
}

}  // namespace
