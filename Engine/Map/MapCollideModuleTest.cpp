#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

#include <gtest/gtest.h>

namespace {

TEST(MapCollideModule, TheModuleMakesTheCurrentCollisionSceneAndDropsItWithTheMap) {
    ASSERT_EQ(MapCollideScene(), nullptr);
    const NMap::MapModuleInfo* info = NMap::CollideModuleInfo();
    NMap::MapCreateParams params{6144.0f, 6144.0f, RectF{0, 0, 3072, 3072}, 0};
    NMap::IMapModule* module = info->create(nullptr, &params, nullptr);
    ASSERT_NE(module, nullptr);
    ICollideScene* scene = MapCollideScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->AsCollideScene(), nullptr);
    EXPECT_NE(scene->AsCollideScene()->GetWorld(), nullptr);
    // No terrain module: nothing to hit.
    auto* collide = static_cast<NMap::ICollideScene*>(module);
    NMap::MapCollideHit hit{};
    EXPECT_EQ(collide->RayQuery(Vec3{100, 100, -500}, Vec3{100, 100, 500}, 0, &hit), 0u);
    info->destroy(module);
    EXPECT_EQ(MapCollideScene(), nullptr);
}

}  // namespace
