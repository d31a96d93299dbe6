/*
 * Drives the decal manager with a test world and a test graphics layer, then checks the outcome
 * through the grid's readers and the recorded graphics objects. Most tests create decals, run some
 * updates and look at cell (0, 0), where positions near the origin fall. The number of updates
 * matters: the first one after a decal is filed makes the active set, and only later ones count a
 * static batch down to its rebuild. Cells vanish with their last decal, so a cell count of zero
 * stands for an empty grid.
 */
#include "Engine/Effects/Decal/DecalManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "Engine/Effects/Decal/DecalGraphicsTestSupport.h"
#include "Engine/Effects/Decal/DecalTestSupport.h"
#include "Tests/Support/FloatNear.h"

namespace {

using Effects::CDecalManager;
using Effects::DecalCellKey;

// The floor comes before the division: -3071.5 becomes -3072 and gives -1, while -3071 divides to
// 0. Column 0 is therefore almost twice as wide as the others.
TEST(DecalGrid, CellKeysTruncateTowardZero) {
    const struct {
        float x;
        int32_t key;
    } cases[] = {{-100, 0}, {-3071, 0}, {-3071.5f, -1}, {-3073, -1}, {3071.9f, 0}, {3072, 1}, {-6145, -2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DecalCellKey(c.x), c.key) << c.x;
    // The order is -100000 plus the key times 1000, cut toward zero: -0.0015 gives -1.5 and then
    // -1. NaN counts as 0, and huge keys stop at 2000000000.
    EXPECT_EQ(Effects::DecalSortOrder(2.5f), -100000 + 2500);
    EXPECT_EQ(Effects::DecalSortOrder(-0.0015f), -100000 - 1);
    EXPECT_EQ(Effects::DecalSortOrder(std::numeric_limits<float>::quiet_NaN()), -100000);
    EXPECT_EQ(Effects::DecalSortOrder(1e30f), -100000 + 2000000000);
}

class DecalManagerTest : public ::testing::Test {
protected:
    void Tick(uint32_t times = 1, float dt = 0.1f) {
        for (uint32_t i = 0; i < times; ++i)
            manager->Update(dt, &viewer, radius);
    }
    // A missing cell gives null, but a missing group makes at() throw.
    CDecalTestGraphics::Object* DynasetOf(int32_t keyX, int32_t keyY, size_t group = 0) {
        const Effects::DecalGridCell* cell = manager->GetGrid().FindCell(keyX, keyY);
        return cell ? CDecalTestGraphics::As(cell->dynamicGroups.at(group).dynaset) : nullptr;
    }

    CDecalTestWorld world;
    CDecalTestGraphics gr;
    // Declared after the world and the graphics so that it is destroyed before them; it holds
    // pointers to both.
    std::unique_ptr<CDecalManager> manager = std::make_unique<CDecalManager>(&world, 100, &gr);
    Vec2 viewer = {0, 0};
    float radius = 1000;
};

TEST_F(DecalManagerTest, IdsCarryTheTypeBit) {
    // The top bit of the high word is bit 63, so this id already carries the static mark. The
    // manager strips it for the pool and puts it back, which is why the same id returns.
    const DecalId given = DecalIdMake(5, 0x80000005u);
    const DecalId made = manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC), given);
    EXPECT_EQ(made, given);
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 1u);
    EXPECT_EQ(manager->CreateDecal(DecalTestArgs(1), given), 0u);  // dynamic ignores the id
    manager->DestroyDecal(made);
    // Id 0 has no type bit and so names the dynamic decal in slot 0. With both decals gone the
    // cell goes too.
    manager->DestroyDecal(0);
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
}

// Three refusals: a negative material id, a static decal without a valid id, and a type that is
// neither static nor dynamic. None may leave a cell behind.
TEST_F(DecalManagerTest, RefusedCreatesReturnInvalid) {
    EXPECT_EQ(manager->CreateDecal(DecalTestArgs(-1), 0), DECAL_ID_INVALID);
    EXPECT_EQ(manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC), DECAL_ID_INVALID), DECAL_ID_INVALID);
    EXPECT_EQ(manager->CreateDecal(DecalTestArgs(1, 7), 0), DECAL_ID_INVALID);
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
}

TEST_F(DecalManagerTest, RemovingMiddleDynamicDecalShiftsTheRest) {
    for (float x : {10.0f, 20.0f, 30.0f})
        manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {x, 0, 0}), 0);
    // The pointer stays good through the removal below because a dynamic batch edits its buffers
    // in place.
    CDecalTestGraphics::Object* dyn = DynasetOf(0, 0);
    ASSERT_NE(dyn, nullptr);
    ASSERT_EQ(dyn->vertices.size(), 9u);
    EXPECT_EQ(dyn->indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    manager->DestroyDecal(1);
    ASSERT_EQ(dyn->vertices.size(), 6u);
    EXPECT_EQ(dyn->indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    // Vertex 3 now holds what was vertex 6, and the third decal's indices fell from 6, 7, 8 to 3,
    // 4, 5.
    EXPECT_FLOAT_NEAR(dyn->vertices[3].position.x, 29);  // the third decal moved down
    // A new decal of the material reuses the batch after the remaining ones.
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {40, 0, 0}), 0);
    // The new decal takes vertices 6 to 8, and the single live dynaset shows that no second batch
    // was made.
    EXPECT_EQ(dyn->indices.back(), 8u);
    EXPECT_EQ(gr.Live("dynaset"), 1);
}

// Two materials make two groups, and each change in a cell gets a countdown ten updates longer
// than the one before, so the rebuilds do not fall on the same update.
TEST_F(DecalManagerTest, StaticBatchesRebuildStaggered) {
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC, {100, 0, 0}), 1);
    manager->CreateDecal(DecalTestArgs(2, DECAL_TYPE_STATIC, {200, 0, 0}), 2);
    const Effects::DecalGridCell* cell = manager->GetGrid().FindCell(0, 0);
    ASSERT_EQ(cell->staticGroups.size(), 2u);
    EXPECT_EQ(cell->staticGroups[0].countdown, 10);
    EXPECT_EQ(cell->staticGroups[1].countdown, 20);
    Tick();  // makes the active set; advancing starts with the next update
    Tick(9);
    // Ten updates have run but only nine advanced the cell, so the first countdown stands at 1.
    // The next update rebuilds that group, and ten more reach the second.
    EXPECT_EQ(gr.geosetsMade, 0u);
    Tick();
    EXPECT_EQ(gr.geosetsMade, 1u);
    EXPECT_EQ(gr.lastGeosetFlags, 0x4Du);
    Tick(10);
    EXPECT_EQ(gr.geosetsMade, 2u);
    EXPECT_EQ(gr.Live("model"), 2);
}

TEST_F(DecalManagerTest, SharedAndExclusiveStaticGroups) {
    DecalCreateArgs a = DecalTestArgs(1, DECAL_TYPE_STATIC, {10, 0, 0});
    manager->CreateDecal(a, 1);
    a.position.x = 20;
    manager->CreateDecal(a, 2);
    // The material id stays the same; with these three settings changed, the decal gets a group of
    // its own instead of joining the first.
    a.texAnimEnabled = 1;
    a.sortKey = 2.5f;
    a.flags = DECAL_FLAG_PASS_FLAG;
    manager->CreateDecal(a, 3);
    const Effects::DecalGridCell* cell = manager->GetGrid().FindCell(0, 0);
    ASSERT_EQ(cell->staticGroups.size(), 2u);
    EXPECT_EQ(cell->staticGroups[0].decalCount, 2u);
    // The second decal restarted the shared group's countdown with the cell's next step, 20 in
    // place of 10.
    EXPECT_EQ(cell->staticGroups[0].countdown, 20);
    EXPECT_TRUE(cell->staticGroups[1].exclusive);
    // One update makes the active set, and thirty more cover three steps of ten, enough for both
    // groups.
    Tick(31);
    auto* shared = CDecalTestGraphics::As(cell->staticGroups[0].model);
    auto* exclusive = CDecalTestGraphics::As(cell->staticGroups[1].model);
    ASSERT_TRUE(shared && exclusive);
    EXPECT_EQ(shared->geometry->vertices.size(), 6u);
    EXPECT_EQ(shared->geometry->indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(exclusive->sortOrder, -100000 + 2500);
    EXPECT_EQ(exclusive->passFlags, 1u);
    EXPECT_EQ(shared->passFlags, 0u);
    EXPECT_GT(exclusive->textureTransforms, 0u);
    // Removing the first decal of the shared group lowers the second's indices.
    manager->DestroyDecal(DecalIdMake(1, 0x80000000u));
    // The removed decal's slot stays in the list, so the second decal is still found at index 1.
    EXPECT_EQ(cell->staticGroups[0].entries[1].indices, (std::vector<uint16_t>{0, 1, 2}));
}

// The area runs from -12000 to -6000, which gives keys -3 to -1 when truncated. The decal at -6100
// has key -1; flooring the division for the range would end it at -2 and miss that cell.
TEST_F(DecalManagerTest, ActiveRangeUsesTheCellKeysAtNegativeCoordinates) {
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {-6100, 0, 0}), 0);
    viewer = {-9000, 0};
    radius = 3000;
    Tick();
    const auto& active = manager->GetGrid().GetActiveCells();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->keyX, -1);
    EXPECT_EQ(CDecalTestGraphics::As(active[0]->dynamicGroups[0].model)->enabled, 1u);
}

TEST_F(DecalManagerTest, DisablingSwitchesActiveCellsOff) {
    manager->CreateDecal(DecalTestArgs(1), 0);
    Tick();
    auto* model = CDecalTestGraphics::As(manager->GetGrid().FindCell(0, 0)->dynamicGroups[0].model);
    EXPECT_EQ(model->enabled, 1u);
    Tick();
    manager->SetEnabled(0);
    EXPECT_EQ(manager->IsEnabled(), 0);
    // The model is checked after an update has run with the grid disabled; by then it is off and
    // the active set is empty.
    Tick();
    EXPECT_EQ(model->enabled, 0u);
    EXPECT_TRUE(manager->GetGrid().GetActiveCells().empty());
    manager->SetEnabled(1);
    Tick();
    EXPECT_EQ(model->enabled, 1u);
}

TEST_F(DecalManagerTest, BoxQueriesUsePositionsOnly) {
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {100, 100, 0}), 0);
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC, {130, 100, 0}), 9);
    std::vector<DecalId> ids;
    manager->GetDecalsInBox({100, 100, 0}, {20, 20, 20}, &ids);
    // The box covers x from 80 up to 120, so the static decal at 130 is outside it.
    EXPECT_EQ(ids, (std::vector<DecalId>{0}));
    ids.clear();
    manager->GetDecalsInBox({120, 100, 0}, {20, 20, 20}, &ids);
    // This box starts at exactly 100 and still finds the dynamic decal, since lower ends are
    // included. The static id comes back with its type bit.
    EXPECT_EQ(ids, (std::vector<DecalId>{0, 9 | DECAL_ID_TYPE_BIT}));
    // The footprints (half extents 10) overlap this box; the positions do not.
    manager->DestroyDecalsInBox({115, 100, 0}, {4, 4, 4});
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 2u);
    manager->DestroyDecalsInBox({120, 100, 0}, {20, 20, 20});
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
}

// One step of 1.0 outlasts the lifetime of 0.5, so the decal is gone before the grid looks for
// cells and never becomes active.
TEST_F(DecalManagerTest, ExpiryComesBeforeTheGridUpdate) {
    DecalCreateArgs a = DecalTestArgs();
    a.lifetime = 0.5f;
    manager->CreateDecal(a, 0);
    manager->Update(1.0f, &viewer, radius);
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
    EXPECT_TRUE(manager->GetGrid().GetActiveCells().empty());
}

// The type bit picks the pool: a dynamic id in a box destroys only the
// dynamic decal, even beside a static one of the same number; showing
// takes any non-zero flag; destroying all empties both pools; an unknown
// type makes nothing.
TEST_F(DecalManagerTest, TheTypeBitPicksThePool) {
    EXPECT_EQ(manager->CreateDecal(DecalTestArgs(1, 2), 0), DECAL_ID_INVALID);
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
    const DecalId dynamic = manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {100, 100, 0}), 0);
    const DecalId fixed = manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC, {900, 100, 0}), 0);
    // Both pools number this decal 0; bit 63 alone tells the two ids apart.
    EXPECT_EQ(dynamic, 0u);
    EXPECT_EQ(fixed, DECAL_ID_TYPE_BIT);
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 2u);
    // Hiding takes the decal out of its cell but keeps it in the pool, so showing it can file it
    // again.
    manager->ShowStaticDecal(fixed, 0);
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 1u);
    manager->ShowStaticDecal(fixed, 2);
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 2u);
    // Only the dynamic decal lies in this box. The static one at x 900 has the same pool number
    // and must survive.
    manager->DestroyDecalsInBox({100, 100, 0}, {20, 20, 20});
    EXPECT_EQ(manager->GetGrid().FindCell(0, 0)->decalCount, 1u);
    std::vector<DecalId> ids;
    manager->GetDecalsInBox({900, 100, 0}, {20, 20, 20}, &ids);
    EXPECT_EQ(ids, std::vector<DecalId>{fixed});
    // Gives the dynamic pool a decal again, so that destroying all has work in both pools.
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {200, 100, 0}), 0);
    manager->DestroyAllDecals();
    EXPECT_EQ(manager->GetGrid().GetCellCount(), 0u);
}

TEST_F(DecalManagerTest, ShowingADynamicIdStops) {
    const DecalId dynamic = manager->CreateDecal(DecalTestArgs(), 0);
    // The death test runs the call in a child process and matches the assertion text, so this
    // manager carries on unharmed.
    EXPECT_DEATH(manager->ShowStaticDecal(dynamic, 1), "type == DECAL_TYPE_STATIC");
}

TEST_F(DecalManagerTest, RetryRefilesDecalsWhoseWorldWasNotReady) {
    world.ready = false;
    manager->CreateDecal(DecalTestArgs(1, DECAL_TYPE_STATIC, {10, 10, 0}), 4);
    // Eleven updates would reach the rebuild; with no faces ready it makes no geoset.
    Tick(12);
    EXPECT_EQ(gr.geosetsMade, 0u);
    world.ready = true;
    const Vec2 centre = {0, 0};
    const Vec2 half = {50, 50};
    const uint64_t otherModel = 77;
    manager->RetryStaticDecals(&centre, &half, &otherModel);  // not among the decal's models
    Tick(12);
    EXPECT_EQ(gr.geosetsMade, 0u);
    // The null model id matches every decal, so this time the decal is filed again and its faces
    // are found.
    manager->RetryStaticDecals(&centre, &half, nullptr);
    Tick(12);
    EXPECT_EQ(gr.geosetsMade, 1u);
}

TEST_F(DecalManagerTest, MaterialsAreCountedAndEverythingIsReleased) {
    const wchar* textures[] = {u"a.dds", u"b.dds"};
    DecalCreateArgs a = DecalTestArgs(3, DECAL_TYPE_STATIC);
    a.materialFileName = u"decal.mat";
    a.textureFileNames = textures;
    a.textureCount = 2;
    a.texAnimEnabled = 1;
    manager->CreateDecal(a, 1);
    EXPECT_EQ(gr.lastMaterialFlags, 136u);
    EXPECT_EQ(gr.lastTextureCategory, 78u);
    EXPECT_EQ(gr.Live("texture"), 0);  // the material holds none of ours
    EXPECT_EQ(manager->GetGrid().GetMaterialRefCount(3), 1u);
    manager->CreateDecal(DecalTestArgs(1), 0);
    // Key -1 lies outside the viewer's radius of 1000, so teardown also has to release a cell that
    // was never switched on.
    manager->CreateDecal(DecalTestArgs(2, DECAL_TYPE_DYNAMIC, {-5000, 0, 0}), 0);
    Tick(15);
    EXPECT_GT(gr.Live(""), 0);
    // Reset by hand while the graphics object is still alive, so that its count of live objects
    // can be read afterwards.
    manager.reset();
    EXPECT_EQ(gr.Live(""), 0);
}

}  // namespace
