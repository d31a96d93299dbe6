/*
 * Exercises decal ids, the dynamic and static pools, and the single decal's texture animation, box
 * transform and geometry. The pool tests read a listener's log in which "+id" marks a decal
 * appearing and "-id" one going away, so they pin the order of reports as well as their number.
 * Dynamic pools hand out rising ids themselves, while static pools take the id from the caller.
 * The decal tests call InitFromArgs before anything else and compare with values worked out by
 * hand.
 */
#include "Engine/Effects/Decal/Decal.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "Engine/Effects/Decal/DecalTestSupport.h"
#include "Tests/Support/FloatNear.h"

namespace {

using Events = std::vector<std::string>;

TEST(DecalTypes, IdAndRecordLayout) {
    // The invalid id has every bit set in both 32-bit halves, and the type bit is the top bit of
    // the high half.
    EXPECT_EQ(DECAL_ID_INVALID, DecalIdMake(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(DecalIdHigh(DECAL_ID_TYPE_BIT), 0x80000000u);
    // Field order of the creation record.
    EXPECT_LT(offsetof(DecalCreateArgs, halfExtents), offsetof(DecalCreateArgs, axisX));
    EXPECT_LT(offsetof(DecalCreateArgs, axisY), offsetof(DecalCreateArgs, materialId));
    EXPECT_LT(offsetof(DecalCreateArgs, uvOffset1), offsetof(DecalCreateArgs, texAnimEnabled));
    EXPECT_LT(offsetof(DecalCreateArgs, rotationSpeed), offsetof(DecalCreateArgs, shaderConstantIds));
    EXPECT_LT(offsetof(DecalCreateArgs, modelIdCount), offsetof(DecalCreateArgs, sortKey));
    EXPECT_LT(offsetof(DecalCreateArgs, type), offsetof(DecalCreateArgs, user));
    EXPECT_LT(offsetof(DecalCreateArgs, materialFileName), offsetof(DecalCreateArgs, textureCount));
}

// With 100 slots, the creation numbered 100 wraps round to slot 0, so id 0 is reported gone before
// 100 appears.
TEST(DynamicDecalPool, FullRingRecyclesOldest) {
    CDecalTestListener listener;
    CDynamicDecalPool pool(&listener, 100);
    for (uint32_t i = 0; i <= 100; ++i)
        EXPECT_EQ(pool.Create(DecalTestArgs()), i);
    ASSERT_GE(listener.events.size(), 3u);
    EXPECT_EQ(Events(listener.events.end() - 2, listener.events.end()), (Events{"-0", "+100"}));
    EXPECT_EQ(pool.GetSlot(0).GetId(), 100u);
    listener.events.clear();
    // Slot 0 now belongs to id 100, so the stale id 0 must not remove its new owner.
    pool.Destroy(0);
    EXPECT_TRUE(listener.events.empty());
    pool.Destroy(100);
    EXPECT_EQ(listener.events, (Events{"-100"}));
    EXPECT_TRUE(pool.GetSlot(0).IsFree());
}

TEST(DynamicDecalPool, LifetimeExpiry) {
    CDecalTestListener listener;
    CDynamicDecalPool pool(&listener, 4);
    DecalCreateArgs mortal = DecalTestArgs();
    mortal.lifetime = 2;
    pool.Create(mortal);
    pool.Create(DecalTestArgs());  // lifetime 0: never expires
    listener.events.clear();
    pool.Age(1.5f);
    EXPECT_TRUE(listener.events.empty());
    // 1.5 + 0.5 reaches the lifetime of 2 exactly, which is enough to expire.
    pool.Age(0.5f);
    EXPECT_EQ(listener.events, (Events{"-0"}));
    pool.Age(1000);
    EXPECT_EQ(listener.events.size(), 1u);
}

// A refused creation neither reports anything nor advances the counter, so the next decal still
// gets id 0.
TEST(DynamicDecalPool, RefusesMaterialMinusOne) {
    CDecalTestListener listener;
    CDynamicDecalPool pool(&listener, 4);
    EXPECT_EQ(pool.Create(DecalTestArgs(-1)), DECAL_ID_INVALID);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(pool.Create(DecalTestArgs()), 0u);  // no id was used up
}

TEST(DynamicDecalPool, DestroyAllAndDestructionReportEveryDecal) {
    CDecalTestListener listener;
    {
        CDynamicDecalPool pool(&listener, 4);
        pool.Create(DecalTestArgs());
        pool.Create(DecalTestArgs());
        pool.DestroyAll();
        EXPECT_EQ(listener.events, (Events{"+0", "+1", "-0", "-1"}));
        // Ids go on from 2 after DestroyAll; the counter is not reset. Leaving the scope then runs
        // the pool's destructor, which reports this decal.
        pool.Create(DecalTestArgs());
    }
    // The emptied slots stay free: only the new decal is reported at the end.
    EXPECT_EQ(listener.events, (Events{"+0", "+1", "-0", "-1", "+2", "-2"}));
}

// The listener sees each decal as it was, before its slot is reset: a
// recycled or expired slot reports its own id, not the free state's 0.
TEST(DynamicDecalPool, ReportsComeBeforeTheSlotIsReset) {
    CDecalTestListener listener;
    CDynamicDecalPool pool(&listener, 2);
    DecalCreateArgs mortal = DecalTestArgs();
    pool.Create(DecalTestArgs());
    mortal.lifetime = 1;
    pool.Create(mortal);  // id 1, slot 1
    // The age passes the lifetime of 1, yet the report must still carry id 1. It also leaves slot
    // 1 free, so id 3 can later take it without a removal report.
    pool.Age(2);
    EXPECT_EQ(listener.events, (Events{"+0", "+1", "-1"}));
    pool.Create(DecalTestArgs());  // id 2 takes slot 0 from id 0
    pool.Create(DecalTestArgs());  // id 3, slot 1 (free)
    pool.Create(DecalTestArgs());  // id 4 takes slot 0 from id 2
    // Skips the three events already checked above. Slots follow the id modulo 2, so ids 0, 2 and
    // 4 succeed each other in slot 0.
    EXPECT_EQ(Events(listener.events.begin() + 3, listener.events.end()), (Events{"-0", "+2", "+3", "-2", "+4"}));
}

// Emptying or destroying a static pool reports its visible decals only.
TEST(StaticDecalPool, DestructionReportsTheVisibleDecals) {
    CDecalTestListener listener;
    {
        CStaticDecalPool pool(&listener);
        pool.Create(DecalTestArgs(1, DECAL_TYPE_STATIC), 5);
        DecalCreateArgs hidden = DecalTestArgs(1, DECAL_TYPE_STATIC);
        hidden.flags = DECAL_FLAG_HIDDEN;
        pool.Create(hidden, 6);
        pool.DestroyAll();
        // The hidden decal 6 is removed as well, although it never shows up in the log.
        EXPECT_EQ(pool.GetCount(), 0u);
        pool.Create(DecalTestArgs(1, DECAL_TYPE_STATIC), 7);
    }
    EXPECT_EQ(listener.events, (Events{"+5", "-5", "+7", "-7"}));
}

// Reports follow changes of visibility, not calls: showing a visible decal again adds nothing.
// Destroying an id twice or showing an unknown one is harmless and silent.
TEST(StaticDecalPool, HiddenDecalsAreReportedWhenShown) {
    CDecalTestListener listener;
    CStaticDecalPool pool(&listener);
    DecalCreateArgs hidden = DecalTestArgs(1, DECAL_TYPE_STATIC);
    hidden.flags = DECAL_FLAG_HIDDEN;
    EXPECT_EQ(pool.Create(hidden, 7), 7u);
    EXPECT_TRUE(listener.events.empty());
    pool.SetVisible(7, true);
    pool.SetVisible(7, true);
    EXPECT_EQ(listener.events, (Events{"+7"}));
    pool.SetVisible(7, false);
    pool.Destroy(7);  // hidden: not reported again
    pool.Destroy(7);
    pool.SetVisible(99, true);
    EXPECT_EQ(listener.events, (Events{"+7", "-7"}));
    EXPECT_EQ(pool.GetCount(), 0u);
}

// Creating under an id in use removes the old decal first, so "-5" comes before the second "+5"
// and the count stays 1. The material id shows that the new record took over.
TEST(StaticDecalPool, ReusedIdReplacesAndInvalidIdIsRefused) {
    CDecalTestListener listener;
    CStaticDecalPool pool(&listener);
    pool.Create(DecalTestArgs(1, DECAL_TYPE_STATIC), 5);
    DecalCreateArgs second = DecalTestArgs(2, DECAL_TYPE_STATIC);
    pool.Create(second, 5);
    EXPECT_EQ(listener.events, (Events{"+5", "-5", "+5"}));
    ASSERT_NE(pool.Find(5), nullptr);
    EXPECT_EQ(pool.Find(5)->GetMaterialId(), 2);
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(pool.Create(second, DECAL_ID_INVALID), DECAL_ID_INVALID);
    EXPECT_EQ(pool.GetCount(), 1u);
}

TEST(Decal, TextureAnimationBouncesAndScrolls) {
    DecalCreateArgs a = DecalTestArgs();
    a.texAnimEnabled = 1;
    a.uScaleMin = 0.5f;
    a.uScaleMax = 1.5f;
    a.uScaleSpeed = 1;
    a.uScrollSpeed = 3;
    CDecal d;
    d.InitFromArgs(a, 0);
    EXPECT_TRUE(d.IsExclusive());
    // The scale would reach 1 + 0.7 = 1.7, so it is held at 1.5 and its velocity turns negative.
    d.AnimateTexture(0.7f);
    EXPECT_FLOAT_NEAR(d.GetScale().x, 1.5f);
    EXPECT_FLOAT_NEAR(d.GetScaleVelocity().x, -1);
    d.AnimateTexture(0.2f);  // 2.1 + 0.6 = 2.7, mod 1
    EXPECT_NEAR(d.GetScroll().x, 0.7f, 1e-5);
    // No rotation: row 0 = (su, 0, 0, tu - su/2 + 0.5 - 0.5 ... ) about the centre.
    const float* m = d.GetTextureMatrix().m;
    EXPECT_FLOAT_NEAR(m[0], d.GetScale().x);
    EXPECT_FLOAT_NEAR(m[1], 0);
    // After the second step the scale is 1.5 - 0.2 = 1.3 and the scroll 0.7, so this entry is 0.2
    // - 0.65 + 0.5 = 0.05.
    EXPECT_NEAR(m[3], (d.GetScroll().x - 0.5f) - d.GetScale().x * 0.5f + 0.5f, 1e-6);
}

// Both axes scale, scroll and turn about the centre; a scale that lands
// exactly on its limit keeps its direction; without animation nothing moves.
TEST(Decal, TextureMatrixScalesScrollsAndTurnsBothAxes) {
    DecalCreateArgs a = DecalTestArgs();
    a.texAnimEnabled = 1;
    a.uScaleMin = a.vScaleMin = 0.5f;
    a.uScaleMax = a.vScaleMax = 1.5f;
    a.uScaleSpeed = 1;
    a.vScaleSpeed = -1;
    a.uScrollSpeed = 0.4f;
    a.vScrollSpeed = 0.6f;
    a.rotationSpeed = 1;
    CDecal d;
    d.InitFromArgs(a, 0);
    d.AnimateTexture(0.5f);  // scales 1.5 and 0.5, scrolls 0.2 and 0.3, angle 0.5
    EXPECT_FLOAT_NEAR(d.GetScaleVelocity().x, 1.0f);
    EXPECT_FLOAT_NEAR(d.GetScaleVelocity().y, -1.0f);
    EXPECT_FLOAT_NEAR(d.GetScale().y, 0.5f);
    // Cosine and sine of 0.5, the angle reached after half a second at rotation speed 1.
    const float c = 0.87758256f, sn = 0.47942554f;
    // The fourth column makes the centre (0.5, 0.5) land on the scroll, here (0.2, 0.3). For the
    // first row, 0.658 - 0.120 - 0.338 = 0.2. The third row is all zero.
    const float want[12] = {1.5f * c,  -0.5f * sn, 0, -0.3f - (1.5f * c - 0.5f * sn) * 0.5f + 0.5f,
                            1.5f * sn, 0.5f * c,   0, -0.2f - (1.5f * sn + 0.5f * c) * 0.5f + 0.5f,
                            0,         0,          0, 0};
    const float* m = d.GetTextureMatrix().m;
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(m[i], want[i], 1e-5f) << i;
    d.AnimateTexture(2);  // v scroll 0.3 + 1.2 wraps to 0.5
    EXPECT_NEAR(d.GetScroll().y, 0.5f, 1e-5f);
    // v fell to -1.5: it turns and is held at its minimum.
    EXPECT_FLOAT_NEAR(d.GetScaleVelocity().y, 1.0f);
    EXPECT_FLOAT_NEAR(d.GetScale().y, 0.5f);

    a.texAnimEnabled = 0;
    CDecal still;
    still.InitFromArgs(a, 0);
    still.AnimateTexture(0.5f);
    EXPECT_FLOAT_NEAR(still.GetScroll().x, 0.0f);
    EXPECT_FLOAT_NEAR(still.GetScale().x, 1.0f);
    // An animated matrix has 0 in this place, so the 1 shows that AnimateTexture left the initial
    // matrix alone.
    EXPECT_FLOAT_NEAR(still.GetTextureMatrix().m[10], 1.0f);
}

TEST(Decal, ScrollWrapsAtOne) {
    DecalCreateArgs a = DecalTestArgs();
    a.texAnimEnabled = 1;
    a.uScrollSpeed = 3;
    CDecal d;
    d.InitFromArgs(a, 0);
    // 3 * 0.5 = 1.5, of which only the fraction 0.5 is kept.
    d.AnimateTexture(0.5f);
    EXPECT_FLOAT_NEAR(d.GetScroll().x, 0.5f);
}

// Centre plus half extents is (104, 208, 7), a corner of the box, and must land at distance 1 on
// each axis. Absolute values are compared because the sign of an axis is not part of what is
// pinned here.
TEST(Decal, WorldToBoxMapsTheBoxOntoUnitCube) {
    DecalCreateArgs a = DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {100, 200, 5});
    a.halfExtents = {4, 8, 2};
    CDecal d;
    d.InitFromArgs(a, 0);
    const Mat34 m = d.ComputeWorldToBox();
    const Vec3 corner = MathTransformPoint(m, {104, 208, 7});
    EXPECT_NEAR(std::abs(corner.x), 1, 1e-5);
    EXPECT_NEAR(std::abs(corner.y), 1, 1e-5);
    EXPECT_NEAR(std::abs(corner.z), 1, 1e-5);
    const Vec3 centre = MathTransformPoint(m, {100, 200, 5});
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.z, 0, 1e-5);
}

// A world that is not ready gives 0 and leaves the arrays empty; the same decal can be built again
// once it is. The return value is also kept for GetLastGatherResult in both cases.
TEST(Decal, BuildGeometryRecordsReadinessAndBounds) {
    CDecalTestWorld world;
    CDecal d;
    d.InitFromArgs(DecalTestArgs(1, DECAL_TYPE_DYNAMIC, {10, 20, 0}), 0);
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
    Vec3 bounds[2];
    world.ready = false;
    EXPECT_EQ(d.BuildGeometry(&world, &vertices, &indices, 0, &bounds), 0);
    EXPECT_EQ(d.GetLastGatherResult(), 0);
    EXPECT_TRUE(vertices.empty());
    world.ready = true;
    EXPECT_EQ(d.BuildGeometry(&world, &vertices, &indices, 0, &bounds), 1);
    EXPECT_EQ(d.GetLastGatherResult(), 1);
    EXPECT_EQ(vertices.size(), 3u);
    // bounds[0] holds the minimum and bounds[1] the maximum, here one unit either side of the
    // decal at (10, 20, 0).
    EXPECT_FLOAT_NEAR(bounds[0].x, 9);
    EXPECT_FLOAT_NEAR(bounds[1].y, 21);
    EXPECT_FLOAT_NEAR(bounds[1].z, 1);  // lifted one unit
}

}  // namespace
