#include "Engine/Gr/GrWindPoint.h"

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrScene.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// The scene's compute jobs (a source's visibility job among them).
std::vector<CIGrCompute*> ComputesIn(CIGrScene* scene) {
    std::vector<CIGrCompute*> out;
    const TList<CIGrCompute>& list = scene->Area()->computes;
    for (CIGrCompute* c = list.Head(); c; c = list.Next(c))
        out.push_back(c);
    return out;
}

uint32_t WindsIn(CIGrScene* scene) {
    TFArray<CIGrWindPoint*> winds;
    GrSceneGetWinds(scene, &winds);
    return winds.Count();
}

TEST(GrWindPoint, EnabledWindWithASceneIsListedThereAndHoldsIt) {
    CIGrScene* scene = GrSceneCreate();
    IGrWindPoint* wind = GrWindPointCreate();
    EXPECT_EQ(wind->GetRefCount(), 1u);
    wind->SetDistances(10, 200);
    wind->SetStrength(2);
    wind->SetPosition({1, 2, 3});
    EXPECT_EQ(WindsIn(scene), 0u);
    wind->SetScene(scene);
    EXPECT_EQ(WindsIn(scene), 1u);
    // One reference for the source, one for its compute job.
    EXPECT_EQ(scene->GetRefCount(), 3u);
    wind->SetEnabled(0);
    EXPECT_EQ(WindsIn(scene), 0u);
    wind->SetEnabled(1);
    wind->SetEnabled(1);
    EXPECT_EQ(WindsIn(scene), 1u);
    EXPECT_GT(GrWindPointFrom(wind)->m_bound.m_sphereRadius, 0.0f);
    wind->SetScene(nullptr);
    EXPECT_EQ(WindsIn(scene), 0u);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    wind->SetScene(scene);
    wind->Release();
    EXPECT_EQ(WindsIn(scene), 0u);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    scene->Release();
}

// The visibility job comes with the first scene, keeps the source's sphere,
// stamps the source when a compute pass reaches it, and outlives a scene
// change to none (holding no scene then).
TEST(GrWindPoint, TheComputeJobFollowsTheSourceAndStampsItsVisibility) {
    CIGrScene* scene = GrSceneCreate();
    IGrWindPoint* wind = GrWindPointCreate();
    CIGrWindPoint* source = GrWindPointFrom(wind);
    EXPECT_EQ(source->m_type, 0u);
    wind->SetPosition({1, 2, 3});
    wind->SetDistances(10, 200);
    EXPECT_FLOAT_EQ(source->m_bound.m_sphereRadius, 200.0f);
    EXPECT_FLOAT_EQ(source->m_bound.m_center.z, 3.0f);

    wind->SetScene(scene);
    ASSERT_EQ(ComputesIn(scene).size(), 1u);
    CIGrCompute* job = ComputesIn(scene)[0];
    EXPECT_EQ(job->m_scene, scene);
    EXPECT_FLOAT_EQ(job->m_bound.m_center.y, 2.0f);
    EXPECT_FLOAT_EQ(job->m_bound.m_boxExtent.x, 200.0f);
    wind->SetPosition({-5, 0, 0});
    wind->SetDistances(1, 50);
    EXPECT_FLOAT_EQ(job->m_bound.m_center.x, -5.0f);
    EXPECT_FLOAT_EQ(job->m_bound.m_boxExtent.x, 50.0f);
    EXPECT_FLOAT_EQ(source->m_bound.m_center.x, -5.0f);
    EXPECT_FLOAT_EQ(source->m_bound.m_sphereRadius, 50.0f);

    GrFrameCounterAdvance();
    GrSceneRunCompute(scene, 0, nullptr, 0);
    EXPECT_EQ(source->m_visibleStamp, GrGetFrameCounter());

    // The same scene again changes nothing; none unlinks the source and
    // parks the job, which comes back with the next scene.
    wind->SetScene(scene);
    EXPECT_EQ(ComputesIn(scene), std::vector<CIGrCompute*>{job});
    job->AddRef();
    wind->SetScene(nullptr);
    EXPECT_EQ(job->GetRefCount(), 2u);
    EXPECT_EQ(job->m_scene, nullptr);
    EXPECT_TRUE(ComputesIn(scene).empty());
    EXPECT_EQ(WindsIn(scene), 0u);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    wind->SetScene(scene);
    EXPECT_EQ(ComputesIn(scene), std::vector<CIGrCompute*>{job});
    EXPECT_EQ(job->m_scene, scene);
    job->Release();
    wind->Release();
    EXPECT_EQ(scene->GetRefCount(), 1u);
    scene->Release();
}

TEST(GrWindPointDeathTest, PositionsAndRangesStayBelowTheHugeExtent) {
    IGrWindPoint* wind = GrWindPointCreate();
    wind->SetPosition({-999999, 999999, 0});
    EXPECT_DEATH(wind->SetPosition({0, 0, -1e6f}), "fabsf\\(position.z\\) < HUGE_EXTENT");
    EXPECT_DEATH(wind->SetPosition({0, 1e6f, 0}), "HUGE_EXTENT");
    EXPECT_DEATH(wind->SetPosition({-1e6f, 0, 0}), "HUGE_EXTENT");
    EXPECT_DEATH(wind->SetDistances(0, 1e6f), "farDist < HUGE_EXTENT");
    wind->Release();
}

}  // namespace
