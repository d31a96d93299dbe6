#include "Engine/Map/MapShape.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NMap;

namespace {

float WeightAt(const IMapShape& shape, const Vec3& p, bool* inside = nullptr) {
    float w = -1;
    const bool in = shape.GetWeight(p, &w);
    if (inside)
        *inside = in;
    return w;
}

TEST(MapShape, SphereFadesLinearlyInTheSquaredDistance) {
    const CMapSphere sphere({100, 200, 0}, 10, 20);
    struct Case {
        float d2;
        bool inside;
        float weight;
    } cases[] = {{25, true, 1}, {99.9f, true, 1}, {175, true, 0.75f}, {200, true, 2.0f / 3}, {400, true, 0},
                 {441, false, 0}};
    for (const Case& c : cases) {
        bool inside = false;
        const float w = WeightAt(sphere, {100 + std::sqrt(c.d2), 200, 0}, &inside);
        EXPECT_EQ(inside, c.inside) << c.d2;
        EXPECT_NEAR(w, c.weight, 1e-4f) << c.d2;
    }
    MapShapeBox box;
    sphere.GetBounds(&box);
    EXPECT_FLOAT_NEAR(box.min[2], -20);
    EXPECT_FLOAT_NEAR(box.max[0], 120);
}

TEST(MapShape, EqualRadiiOrZeroFadesGiveNoNaN) {
    const CMapSphere hard({0, 0, 0}, 10, 10);
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 0, 0}), 1);
    bool inside = false;
    EXPECT_FLOAT_NEAR(WeightAt(hard, {10, 0, 0}, &inside), 0);
    EXPECT_TRUE(inside);
    // Inside the inner radius is full weight, even past an outer radius
    // smaller than it.
    const CMapSphere inverted({0, 0, 0}, 20, 10);
    EXPECT_FLOAT_NEAR(WeightAt(inverted, {10, 0, 0}, &inside), 1);
    EXPECT_TRUE(inside);
    const CMapSphere point({0, 0, 0}, 0, 0);
    EXPECT_FLOAT_NEAR(WeightAt(point, {0, 0, 0}, &inside), 0);
    EXPECT_TRUE(inside);
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CMapPoly flat(square, 4, 0, 0, {-5, 5});
    EXPECT_FLOAT_NEAR(WeightAt(flat, {5, 5, 5}), 0);  // on the top, vertical fade 0
    EXPECT_FLOAT_NEAR(WeightAt(flat, {5, 5, 0}), 1);
    const CMapPoly soft(square, 4, 2, 0, {-5, 5});
    EXPECT_FALSE(std::isnan(WeightAt(soft, {1, 5, 0})));
}

// Fades narrower than one map unit fade as wide ones do; a zero fade
// leaves full weight everywhere but on the outline itself.
TEST(MapShape, FadesBelowOneUnitAndZeroVerticalFade) {
    const CMapSphere small({0, 0, 0}, 0, 0.5f);
    EXPECT_NEAR(WeightAt(small, {std::sqrt(0.125f), 0, 0}), 0.5f, 1e-4f);
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CMapPoly narrow(square, 4, 0.5f, 0.5f, {-5, 5});
    EXPECT_NEAR(WeightAt(narrow, {0.25f, 5, 0}), 0.25f, 1e-4f);
    EXPECT_NEAR(WeightAt(narrow, {5, 5, 4.75f}), 0.5f, 1e-4f);
    const CMapPoly noVertical(square, 4, 2, 0, {-5, 5});
    EXPECT_FLOAT_NEAR(WeightAt(noVertical, {5, 5, 4.5f}), 1);
    EXPECT_FLOAT_NEAR(WeightAt(noVertical, {5, 5, 5}), 0);
}

TEST(MapShape, CylinderUsesHalfHeightAndOuterRadiusBounds) {
    const CMapCylinder cylinder({0, 0, 0}, 5, 10, 20);
    bool inside = true;
    WeightAt(cylinder, {0, 0, 6}, &inside);
    EXPECT_FALSE(inside);
    EXPECT_FLOAT_NEAR(WeightAt(cylinder, {0, 0, 5}, &inside), 1);
    EXPECT_TRUE(inside);
    EXPECT_FLOAT_NEAR(WeightAt(cylinder, {0, 0, -5}, &inside), 1);  // the bottom face too
    EXPECT_TRUE(inside);
    WeightAt(cylinder, {0, 0, -5.01f}, &inside);
    EXPECT_FALSE(inside);
    EXPECT_NEAR(WeightAt(cylinder, {std::sqrt(175.0f), 0, -4}), 0.75f, 1e-4f);
    MapShapeBox box;
    cylinder.GetBounds(&box);
    EXPECT_FLOAT_NEAR(box.min[2], -20);
    EXPECT_FLOAT_NEAR(box.max[2], 20);
}

TEST(MapShape, PolygonFadesTowardsItsEdgesAndFaces) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CMapPoly hard(square, 4, 0, 2, {-5, 5});
    bool inside = false;
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 5, 2}, &inside), 1);
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 5, 5}, &inside), 0);
    EXPECT_TRUE(inside);
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 5, -5}, &inside), 0);  // the bottom face counts as inside
    EXPECT_TRUE(inside);
    // Without a horizontal fade the vertical one does not fade the inside.
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 5, 4}, &inside), 1);
    EXPECT_FLOAT_NEAR(WeightAt(hard, {5, 5, 5.01f}, &inside), 0);
    EXPECT_FALSE(inside);
    EXPECT_FLOAT_NEAR(WeightAt(hard, {11, 5, 0}, &inside), 0);
    EXPECT_FALSE(inside);
    const CMapPoly soft(square, 4, 4, 2, {-5, 5});
    // One unit from the left edge: 1 / 16; the faces are far enough.
    EXPECT_NEAR(WeightAt(soft, {1, 5, 0}), 1.0f / 16, 1e-5f);
    const CMapPoly unit(square, 4, 1, 2, {-5, 5});
    EXPECT_NEAR(WeightAt(unit, {0.5f, 5, 0}), 0.25f, 1e-5f);
    // Half a unit below the top: 0.5 / 2.
    EXPECT_NEAR(WeightAt(soft, {5, 5, 4.5f}), 0.25f, 1e-5f);
    Vec3 centre;
    soft.GetCenter(&centre);
    EXPECT_FLOAT_NEAR(centre.x, 5);
    EXPECT_FLOAT_NEAR(centre.z, 0);
}

// The inside test counts windings: the centre of a star drawn in one stroke
// lies inside (wound twice), a point between two of its tips outside.
TEST(MapShape, APolygonWhoseOutlineCrossesItselfHoldsWhatItWindsAround) {
    const std::vector<Vec2> star = MapTest::StarOutline(10);
    const CMapPoly poly(star.data(), 5, 0, 0, {-5, 5});
    bool inside = false;
    EXPECT_FLOAT_NEAR(WeightAt(poly, {0, 0, 0}, &inside), 1);
    EXPECT_TRUE(inside);
    EXPECT_FLOAT_NEAR(WeightAt(poly, {0, 8, 0}, &inside), 1);  // in the top tip
    EXPECT_TRUE(inside);
    const float a = 2.1991148f;  // 126 degrees: between two tips
    WeightAt(poly, {6 * std::cos(a), 6 * std::sin(a), 0}, &inside);
    EXPECT_FALSE(inside);
}

TEST(MapShape, CompoundTakesTheLargestWeightAndKeepsItsBox) {
    CMapCompound compound;
    EXPECT_FALSE(WeightAt(compound, {0, 0, 0}) != 0);
    IMapShape* a = MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 0, 20);
    IMapShape* b = MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{10, 0, 0}, 0, 20);
    compound.AddChild(a);
    compound.AddChild(b);
    compound.AddChild(a);
    EXPECT_EQ(compound.ChildCount(), 2u);
    // At x = 8: a gives 1 - 64/400, b 1 - 4/400.
    EXPECT_NEAR(WeightAt(compound, {8, 0, 0}), 1 - 4.0f / 400, 1e-5f);
    EXPECT_NEAR(WeightAt(compound, {2, 0, 0}), 1 - 4.0f / 400, 1e-5f);  // the first child's is larger
    MapShapeBox box;
    compound.GetBounds(&box);
    EXPECT_FLOAT_NEAR(box.min[0], -20);
    EXPECT_FLOAT_NEAR(box.max[0], 30);
    // A removed child is destroyed and the caller's pointer to it cleared.
    EXPECT_TRUE(compound.RemoveChild(b));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(compound.ChildCount(), 1u);
    Vec3 kept;
    compound.Child(0)->GetCenter(&kept);
    EXPECT_FLOAT_NEAR(kept.x, 0);
    compound.GetBounds(&box);
    EXPECT_FLOAT_NEAR(box.max[0], 20);
    IMapShape* notHeld = MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 0, 1);
    EXPECT_FALSE(compound.RemoveChild(notHeld));
    EXPECT_NE(notHeld, nullptr);
    MapShapeDestroy(notHeld);
    EXPECT_TRUE(compound.RemoveChild(a));
    EXPECT_EQ(a, nullptr);
    compound.GetBounds(&box);
    EXPECT_GT(box.min[0], box.max[0]);
    bool inside = true;
    WeightAt(compound, {0, 0, 0}, &inside);
    EXPECT_FALSE(inside);
}

TEST(MapShape, CastsAnswerOnlyTheirType) {
    CMapSphere sphere({0, 0, 0}, 1, 2);
    EXPECT_EQ(AsSphere(&sphere), &sphere);
    EXPECT_EQ(AsCylinder(&sphere), nullptr);
    EXPECT_EQ(AsPolygon(nullptr), nullptr);
    CMapCompound compound;
    EXPECT_EQ(AsCompound(&compound), &compound);
}

}  // namespace
