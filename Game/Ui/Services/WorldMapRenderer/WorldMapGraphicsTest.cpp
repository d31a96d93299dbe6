#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"

#include <gtest/gtest.h>

namespace {

// A map point through the view and the projection that stand, to the
// target's -1..1 square (and its depth).
Vec3 Project(float x, float y) {
    Vec3 p{x, y, 0.0f};
    GrTransTransformPoints(GR_TRANSFORM_VIEW, 0, 1, &p);
    float q[1][4] = {{p.x, p.y, p.z, 1.0f}};
    GrTransTransformPoints4(1, q);
    return {q[0][0] / q[0][3], q[0][1] / q[0][3], q[0][2] / q[0][3]};
}

}  // namespace

// The map renders while the world camera's view and projection stand: its
// own view shows its rectangle across the whole target whatever they were,
// and theirs return after.
TEST(WorldMapGraphics, TheMapsViewShowsItsRectangleWhateverTheWorldCameraHeld) {
    GrTransAddRef();
    GrTransResetForTest();
    GrTransTranslate(GR_TRANSFORM_VIEW, {300.0f, -200.0f, 50.0f});
    GrTransRotate(GR_TRANSFORM_VIEW, {0.0f, 0.0f, 1.0f}, 0.7f);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, RectF{-400.0f, -300.0f, 400.0f, 300.0f}, 1.0f, 1000.0f);
    const Vec3 worldBefore = Project(10.0f, 20.0f);

    const RectF rect{7976.0f, 7909.0f, 8488.0f, 8421.0f};
    ::WorldMap::WorldMapPushViewTransforms(rect);
    const struct {
        float x, y, sx, sy;
    } points[] = {{8232.0f, 8165.0f, 0.0f, 0.0f}, {7976.0f, 7909.0f, -1.0f, -1.0f}, {8488.0f, 8421.0f, 1.0f, 1.0f},
                  {7976.0f, 8421.0f, -1.0f, 1.0f}};
    for (const auto& p : points) {
        const Vec3 s = Project(p.x, p.y);
        EXPECT_NEAR(p.sx, s.x, 1e-3f) << p.x << ", " << p.y;
        EXPECT_NEAR(p.sy, s.y, 1e-3f) << p.x << ", " << p.y;
        EXPECT_GE(s.z, 0.0f) << p.x << ", " << p.y;
        EXPECT_LE(s.z, 1.0f) << p.x << ", " << p.y;
    }
    ::WorldMap::WorldMapPopViewTransforms();

    const Vec3 worldAfter = Project(10.0f, 20.0f);
    EXPECT_NEAR(worldBefore.x, worldAfter.x, 1e-4f);
    EXPECT_NEAR(worldBefore.y, worldAfter.y, 1e-4f);
    GrTransRelease();
}
