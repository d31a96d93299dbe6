/*
 * Drives scenes through the GrScene functions: area and cell lookup, the box tree with its filters
 * and result limit, the wind list, and compute runs with an exclusion mask. Each test makes its
 * own scenes and releases them. Tree items are removed and computes detached before their scene
 * goes, while winds stay linked to show that the scene's destruction unlinks them.
 */
#include "Engine/Gr/GrScene.h"

#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrWindSelect.h"

#include <gtest/gtest.h>

namespace {

// The half extents come first and the centre second, so BoxAt(10, 0, 0, 2) spans 8 to 12 on x.
GrBox BoxAt(float x, float y, float z, float half) {
    return {{half, half, half}, {x, y, z}};
}

TEST(GrScene, EveryPointAndBoxLiesInAreaZero) {
    CIGrScene* scene = GrSceneCreate();
    // A null box is accepted and gives the same cell as a real one, so callers without bounds
    // still get a cell.
    const GrOcclusionCell* cell = GrSceneGetCellForBox(scene, nullptr);
    ASSERT_NE(nullptr, cell);
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1e7f, -1e7f, 3e5f}, Vec3{-64000, 64000, -25000}}) {
        EXPECT_EQ(scene->m_areas[0], GrSceneGetAreaAt(scene, p));
        EXPECT_EQ(cell, GrSceneGetCellAt(scene, p));
    }
    GrBound far = {{1, 1, 1}, {9e6f, 0, 0}, 1, 2};
    EXPECT_EQ(cell, GrSceneGetCellForBox(scene, &far));
    // Two scenes never share a cell.
    CIGrScene* other = GrSceneCreate();
    EXPECT_NE(cell, GrSceneGetCellForBox(other, nullptr));
    // Read while both scenes are alive, so the drop of exactly one shows that a scene gives back
    // its own reference.
    const uint32_t users = GrDevUmbraGetRefCount();
    other->Release();
    EXPECT_EQ(users - 1, GrDevUmbraGetRefCount());
    scene->Release();
}

TEST(GrScene, TreeQueryClampsToTheMaximumAndWarnsOnce) {
    CIGrScene* scene = GrSceneCreate();
    int objects[6];
    RTreeItem* items[6];
    // The boxes sit at x = 0, 10, ... 50, so all six overlap the query box from -10 to 100.
    for (int i = 0; i < 6; ++i)
        items[i] = GrSceneTreeInsert(scene, BoxAt(10.0f * i, 0, 0, 2), &objects[i]);
    void* found[6] = {};
    {
        CGrLogCapture log;
        // Six objects overlap but the array limit is 4, so the count is cut to 4. Which four come
        // back is not fixed, hence the range check on the pointers.
        EXPECT_EQ(4u, GrSceneTreeQuery(scene, {-10, -10, -10}, {100, 10, 10}, found, 4, nullptr, nullptr));
        EXPECT_TRUE(log.Logged("RTree max object query count exceed"));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(found[i] >= objects && found[i] < objects + 6);
    }
    // The filter runs before the clamp: two kept of six give no warning.
    {
        CGrLogCapture log;
        // The argument is the objects array itself, so the filter keeps elements 0 and 1 by
        // address.
        auto keepFirstTwo = [](void* argument, void* object) -> uint32_t {
            return object == argument || object == static_cast<int*>(argument) + 1;
        };
        EXPECT_EQ(2u, GrSceneTreeQuery(scene, {-10, -10, -10}, {100, 10, 10}, found, 4, keepFirstTwo, objects));
        EXPECT_FALSE(log.Logged("RTree max object query count exceed"));
        // With 0 as the extra argument, the same box that holds six objects yields none.
        EXPECT_EQ(0u, GrSceneTreeQueryIf(scene, {-10, -10, -10}, {100, 10, 10}, found, 4, 0, nullptr, nullptr));
    }
    // Moved and removed items answer from their new place or not at all.
    GrSceneTreeUpdate(scene, items[0], BoxAt(1000, 1000, 0, 1));
    GrSceneTreeRemove(scene, items[1]);
    GrSceneTreeRemove(scene, nullptr);
    // Six less the moved and the removed item leaves four. The limit is now 6, so the count is not
    // a clamped one.
    EXPECT_EQ(4u, GrSceneTreeQuery(scene, {-10, -10, -10}, {100, 10, 10}, found, 6, nullptr, nullptr));
    EXPECT_EQ(1u, GrSceneTreeQuery(scene, {990, 990, -5}, {1010, 1010, 5}, found, 6, nullptr, nullptr));
    EXPECT_EQ(&objects[0], found[0]);

    // The visit sees every overlapping object and leaves no results behind.
    struct Seen {
        uint32_t count;
        void* last;
    } seen = {0, nullptr};
    GrSceneTreeQueryEach(
        scene, {-10, -10, -10}, {100, 10, 10},
        [](void* argument, void* object) {
            Seen* s = static_cast<Seen*>(argument);
            ++s->count;
            s->last = object;
        },
        &seen);
    EXPECT_EQ(4u, seen.count);
    EXPECT_EQ(0u, scene->m_tree.results.Count());
    // Item 1 left the tree above, so its pointer must not be handed in a second time.
    for (int i = 0; i < 6; ++i) {
        if (i != 1)
            GrSceneTreeRemove(scene, items[i]);
    }
    scene->Release();
}

// The smallest concrete wind: it submits nothing and exists so that its scene link can be tested.
struct ListedWind final : CIGrWindPoint {
    void Submit(IGrDdi*, uint32_t) const override {}
};

TEST(GrScene, ListsKeepOneLinkPerObjectAndEmptyOnDestruction) {
    CIGrScene* scene = GrSceneCreate();
    CIGrScene* other = GrSceneCreate();
    ListedWind winds[3];
    for (CIGrWindPoint& wind : winds)
        GrSceneAddWind(scene, &wind);
    // Adding again moves to the tail; adding to another scene moves there.
    GrSceneAddWind(scene, &winds[0]);
    TFArray<CIGrWindPoint*> out;
    // An entry already in the array must survive: the getter appends, giving 1 + 3 = 4 entries in
    // the order null, 1, 2, 0.
    out.Add(nullptr);
    GrSceneGetWinds(scene, &out);
    ASSERT_EQ(4u, out.Count());
    EXPECT_EQ(nullptr, out[0]);
    EXPECT_EQ(&winds[1], out[1]);
    EXPECT_EQ(&winds[2], out[2]);
    EXPECT_EQ(&winds[0], out[3]);
    GrSceneAddWind(other, &winds[2]);
    out.SetCount(0);
    GrSceneGetWinds(scene, &out);
    EXPECT_EQ(2u, out.Count());
    // Destruction unlinks every member.
    scene->Release();
    // Wind 0 was in the released scene and wind 2 had moved to the other one, so their links
    // differ until that scene goes too.
    EXPECT_FALSE(winds[0].m_sceneLink.IsLinked());
    EXPECT_TRUE(winds[2].m_sceneLink.IsLinked());
    other->Release();
    EXPECT_FALSE(winds[2].m_sceneLink.IsLinked());
}

TEST(GrScene, RunComputeHonoursTheExclusionMask) {
    CIGrScene* scene = GrSceneCreate();
    // Static because lambdas without captures can reach no locals. Cleared here so that a repeated
    // run in the same process starts from zero.
    static int s_runs[2];
    s_runs[0] = s_runs[1] = 0;
    CIGrCompute* a = GrComputeCreate([](void*) { ++s_runs[0]; }, nullptr, 0);
    CIGrCompute* b = GrComputeCreate([](void*) { ++s_runs[1]; }, nullptr, 0x4);
    GrComputeSetScene(a, scene);
    GrComputeSetScene(b, scene);
    GrFrameCounterAdvance();
    // Mask 0x4 shares a bit with b and none with a, so just a runs. The second call excludes
    // nothing and both run, giving 2 and 1.
    GrSceneRunCompute(scene, 0, nullptr, 0x4);
    EXPECT_EQ(1, s_runs[0]);
    EXPECT_EQ(0, s_runs[1]);
    GrFrameCounterAdvance();
    GrSceneRunCompute(scene, 0, nullptr, 0);
    EXPECT_EQ(2, s_runs[0]);
    EXPECT_EQ(1, s_runs[1]);
    GrComputeSetScene(a, nullptr);
    GrComputeSetScene(b, nullptr);
    a->Release();
    b->Release();
    scene->Release();
}

}  // namespace
