#include "Engine/Gr/GrWindPoint.h"

#include "Engine/Gr/GrScene.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(scene->GetRefCount(), 2u);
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

}  // namespace
