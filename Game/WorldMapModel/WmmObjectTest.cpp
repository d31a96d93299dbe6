/*
 * Checks the shared base class through a trail dot: opacity from zoom and floors, the life of a
 * graphics model, and the dot's own fade. The fixture's renderer supplies zoom and floors and
 * records its scene, while the graphics object records the models made and released.
 */
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace WmmTest;

// A trail dot is the plainest kind: opacities from the base alone.
class ObjectTest : public ::testing::Test {
protected:
    CGraphics graphics;
    CRenderer renderer;
};

TEST_F(ObjectTest, OpacityInterpolatesZoomLevelsAndClampsPastTheLast) {
    CWorldMapPath dot({0, 0}, 0);
    // The steps are uneven, so interpolating between the wrong pair of levels would give a
    // different number.
    const float levels[4] = {0.0f, 0.2f, 0.4f, 1.0f};
    dot.SetZoomOpacities(levels);
    const struct {
        float zoom;
        float opacity;
    } cases[] = {{-2.0f, 0.0f}, {0.5f, 0.1f}, {2.5f, 0.7f}, {3.0f, 1.0f}, {3.7f, 1.0f},
                 // Past the four levels: the last level, never a read beyond it.
                 {7.0f, 1.0f}, {1e9f, 1.0f}};
    for (const auto& c : cases) {
        // Zoom 0.5 lies halfway between 0 and 0.2, giving 0.1; -2 is raised to 0 and takes the
        // first level.
        renderer.zoom = c.zoom;
        EXPECT_NEAR(c.opacity, dot.ComputeOpacity(&renderer), 1e-6f) << c.zoom;
    }
}

TEST_F(ObjectTest, FloorsDecideVisibilityAndDimming) {
    CWorldMapPath dot({0, 0}, 5);
    dot.AddFloor(2);
    dot.AddFloor(5);
    dot.AddFloor(9);
    EXPECT_EQ((std::vector<uint32_t>{2, 5, 9}), dot.Floors());
    // Floor 3 is not among 2, 5 and 9, so the dot vanishes whatever the other floor is.
    renderer.visibleFloor = 3;
    EXPECT_FLOAT_NEAR(0.0f, dot.ComputeOpacity(&renderer));
    renderer.visibleFloor = renderer.focusFloor = 9;
    EXPECT_FLOAT_NEAR(1.0f, dot.ComputeOpacity(&renderer));
    // The visible floor 9 still matches but the focus floor 4 does not, so the full opacity is
    // multiplied by the renderer's floor fade, here 0.5.
    renderer.focusFloor = 4;
    EXPECT_FLOAT_NEAR(0.5f, dot.ComputeOpacity(&renderer));
    dot.RemoveFloor(2);
    dot.RemoveFloor(5);
    dot.RemoveFloor(9);
    renderer.visibleFloor = 123;
    EXPECT_FLOAT_NEAR(1.0f, dot.ComputeOpacity(&renderer));  // empty set: every floor
}

TEST_F(ObjectTest, ShowBuildsOneModelPerRendererAndReleasesIt) {
    // Declared outside the inner scope so that this renderer outlives the dot attached to it.
    CRenderer second;
    {
        CWorldMapPath dot({0, 0}, 0);
        dot.AddRenderer(&renderer, 7, 0.0f);
        dot.AddRenderer(&second, 3, 0.0f);
        CIGrModel* a = dot.Show(&renderer);
        CIGrModel* b = dot.Show(&second);
        ASSERT_NE(nullptr, a);
        EXPECT_NE(a, b);
        EXPECT_EQ(a, dot.Show(&renderer));  // built once per renderer
        // Three calls to Show, but one model for each of the two renderers.
        EXPECT_EQ(2u, graphics.models.size());
        EXPECT_EQ(WMM_TEX_TRAIL, graphics.Get(a).fileId);
        EXPECT_FLOAT_NEAR(8.0f, graphics.Get(a).width);
        EXPECT_EQ(7u, renderer.scene.at(&dot));
        dot.SetLayer(&renderer, 9);
        EXPECT_EQ(9u, renderer.scene.at(&dot));
        // Hiding empties the scene without releasing the model; that happens with the removal
        // below.
        dot.Hide(&renderer);
        EXPECT_TRUE(renderer.scene.empty());
        dot.RemoveRenderer(&renderer);
        EXPECT_TRUE(graphics.Get(a).released);
        EXPECT_FALSE(graphics.Get(b).released);
    }
    // The second renderer was never removed, so its model can only have been released by the dot's
    // destructor.
    EXPECT_EQ(0u, graphics.Live());
}

TEST_F(ObjectTest, TrailDotFadesWithAge) {
    CWorldMapPath dot({0, 0}, 0);
    EXPECT_FLOAT_NEAR(1.0f, dot.GetFade());
    // After 199 steps 0.005 is left, which is 1 - 199/200.
    for (int i = 0; i < 199; ++i)
        dot.Age();
    EXPECT_NEAR(0.005f, dot.GetFade(), 1e-6f);
}

}  // namespace
