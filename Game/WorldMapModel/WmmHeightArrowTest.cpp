/*
 * Drives the height arrow against a fake world, graphics layer and renderer, with a target whose
 * answers are plain fields. The constructor takes its first decision at once, so player and target
 * are set up before the arrow is made; later changes take effect when the clock is stepped to the
 * next check. The expected offsets are worked out by hand from icon size, scale and rotation.
 */
#include "Game/WorldMapModel/WmmHeightArrow.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace WmmTest;

// Stands in for a marker. The fields are public so that a test can move, scale or turn it while
// the arrow holds its pointer.
class CTarget final : public IHeightArrowObject {
public:
    uint32_t GetCoordType() const override { return coordType; }
    void GetSize(float out[2], Renderer*) override {
        // Scaled on purpose: the arrow divides the scale out again.
        out[0] = width * scale;
        out[1] = height * scale;
    }
    void GetPosition(float out[2], Renderer*) override {
        out[0] = position.x;
        out[1] = position.y;
    }
    Vec3 GetPosition3D() override { return position; }
    float GetRotation(Renderer*) override { return rotation; }
    float GetScale(Renderer*) override { return scale; }
    uint32_t coordType = WORLD_MAP_COORD_MAP;
    Vec3 position = {0, 0, 0};
    float scale = 1.0f;
    float width = 32.0f, height = 32.0f;
    float rotation = 0.0f;
};

TEST(WmmHeightArrow, FollowsThePlayerAndSitsBesideTheIcon) {
    // Declared before the arrow and so destroyed after it, because the arrow's destructor still
    // releases its model through the graphics layer.
    CScope s;
    auto& player = s.world.Add(1, {0, 0, 0});
    player.facts.isControlled = true;
    CTarget target;
    // 150 up over 100 across is a slope of 1.5, enough for an arrow.
    target.position = {100, 0, -150};
    CWorldMapHeightArrow arrow(&target);
    EXPECT_EQ(WMM_ARROW_TARGET_ABOVE, arrow.GetState());
    FakeModel& model = s.graphics.Get(arrow.GetGrModel(nullptr));
    EXPECT_EQ(WMM_TEX_HEIGHT_ARROW, model.fileId);
    EXPECT_TRUE(model.enabled);
    CRenderer renderer;
    float at[2];
    arrow.GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(108.0f, at[0]);  // (32 - 16) / 2 beside the centre
    EXPECT_FLOAT_NEAR(8.0f, at[1]);
    EXPECT_FLOAT_NEAR(0.0f, arrow.GetRotation(&renderer));

    // The slope drops to 150 / 300 = 0.5.
    player.position.x = -200;  // 300 away: hidden at the next check
    // One check interval, so the timer fires and the new position is seen.
    s.StepMs(500);
    EXPECT_EQ(WMM_ARROW_HIDDEN, arrow.GetState());
    EXPECT_FALSE(model.enabled);
    // Filled with 9 to show that a hidden arrow writes zeros and does not leave the output alone.
    at[0] = at[1] = 9.0f;
    arrow.GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(0.0f, at[0]);
    EXPECT_FLOAT_NEAR(0.0f, at[1]);

    // The target at z -150 is now 150 below the player, with no horizontal distance.
    player.position = {100, 0, -300};  // now the target lies well below
    s.StepMs(500);
    EXPECT_EQ(WMM_ARROW_TARGET_BELOW, arrow.GetState());
    EXPECT_TRUE(model.enabled);
    EXPECT_FLOAT_NEAR(3.1415927f, arrow.GetRotation(&renderer));
    arrow.GetPosition(at, &renderer);
    // The same offset of 8 as before, mirrored because the arrow points down.
    EXPECT_FLOAT_NEAR(-8.0f, at[1]);
}

TEST(WmmHeightArrow, ContinentTargetsCompareInContinentCoordinates) {
    CScope s;
    // Compared without conversion, the player would be over 2800 units away and the slope about
    // 0.05, which would hide the arrow.
    s.world.Add(1, {1000, 3000, 0}).facts.isControlled = true;
    CTarget target;
    target.coordType = WORLD_MAP_COORD_CONTINENT;
    target.position = {100, 300, -150};  // the player is at (100, 300) there
    CWorldMapHeightArrow arrow(&target);
    EXPECT_EQ(WMM_ARROW_TARGET_ABOVE, arrow.GetState());
}

TEST(WmmHeightArrow, OffsetIsScaledCarriedByTheRendererAndTurnedWithTheTarget) {
    // A 48 x 24 icon at scale 2 turned by 0.5: the offset (16, 4) becomes
    // (32, 8) in the renderer's space whatever its origin, then turns by the
    // target's rotation (the other way round for continent coordinates).
    struct Case {
        uint32_t coordType;
        float x, y;
    };
    const float c = std::cos(0.5f), n = std::sin(0.5f);
    // Both rows turn the offset (32, 8) by 0.5, with the sign of the sine terms swapped for the
    // continent.
    const Case cases[] = {
        {WORLD_MAP_COORD_MAP, 32 * c + 8 * n, 8 * c - 32 * n},
        {WORLD_MAP_COORD_CONTINENT, 32 * c - 8 * n, 8 * c + 32 * n},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.coordType);
        CScope s;
        s.world.Add(1, {0, 0, 0}).facts.isControlled = true;
        CTarget target;
        target.coordType = test.coordType;
        target.position = {100, 0, -150};
        // The target now reports a size of 96 x 48, which the arrow has to bring back to 48 x 24.
        target.scale = 2.0f;
        target.width = 48.0f;
        target.height = 24.0f;
        target.rotation = 0.5f;
        CWorldMapHeightArrow arrow(&target);
        ASSERT_EQ(WMM_ARROW_TARGET_ABOVE, arrow.GetState());
        CRenderer renderer;
        // An origin away from zero would shift the result by (5, 7) if the arrow failed to
        // subtract it.
        renderer.origin = {5.0f, 7.0f};
        float at[2];
        arrow.GetPosition(at, &renderer);
        EXPECT_FLOAT_NEAR(100.0f + test.x, at[0]);
        // The target's y is 0, so the turned offset stands alone here.
        EXPECT_FLOAT_NEAR(test.y, at[1]);
    }
}

TEST(WmmHeightArrow, WithoutAControlledCharacterNothingIsDecided) {
    CScope s;
    // No character is added to the world, so the first check has nothing to compare with.
    CTarget target;
    CWorldMapHeightArrow arrow(&target);
    EXPECT_EQ(CWorldMapHeightArrow::STATE_UNSET, arrow.GetState());
}

}  // namespace
