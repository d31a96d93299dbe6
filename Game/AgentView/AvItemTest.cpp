// Where an item's model stands: on the ground hit near its centre, or at
// the centre.

#include "Game/AgentView/AvItem.h"

#include "Game/AgentView/AvCollideTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AgentView;

namespace {

// Ground at z = groundZ with the given normal, within the ray's reach.
class CGroundScene final : public AvTest::CCollideScene {
public:
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) override {
        rays.push_back({from, to, layerMask});
        *out = CollideRayHit{};
        if (groundZ < from.z || groundZ > to.z)
            return 0;
        out->hitPosition = {from.x, from.y, groundZ};
        out->normal = normal;
        return 1;
    }

    struct Ray {
        Vec3 from, to;
        uint32_t mask;
    };
    std::vector<Ray> rays;
    float groundZ = 0.0f;
    Vec3 normal = {0.0f, 0.0f, -1.0f};
};

class AvItemGroundTest : public ::testing::Test {
protected:
    static Vec3 Column(const Mat34& m, int c) { return {m.m[c], m.m[4 + c], m.m[8 + c]}; }

    CGroundScene scene;
};

TEST_F(AvItemGroundTest, OnASlopeTheModelStandsOnTheHitAlongTheNormal) {
    scene.groundZ = 130.0f;
    scene.normal = {0.6f, 0.0f, -0.8f};
    Mat34 m{};
    EXPECT_TRUE(AvItemGroundTransform({10, 20, 100}, {0, 1, 0}, &m));
    ASSERT_EQ(1u, scene.rays.size());
    EXPECT_FLOAT_NEAR(64.0f, scene.rays[0].from.z);
    EXPECT_FLOAT_NEAR(136.0f, scene.rays[0].to.z);
    EXPECT_EQ(0x1E10u, scene.rays[0].mask);
    const Vec3 t = Column(m, 3);
    EXPECT_FLOAT_NEAR(10.0f, t.x);
    EXPECT_FLOAT_NEAR(130.0f, t.z);
    // Minus up along the normal; the side is direction x normal, normalised.
    const Vec3 down = Column(m, 2);
    EXPECT_FLOAT_NEAR(-0.6f, down.x);
    EXPECT_FLOAT_NEAR(0.8f, down.z);
    const Vec3 side = Column(m, 0);
    EXPECT_FLOAT_NEAR(-0.8f, side.x);
    EXPECT_FLOAT_NEAR(0.0f, side.y);
    EXPECT_FLOAT_NEAR(-0.6f, side.z);
}

TEST_F(AvItemGroundTest, WithoutGroundInReachTheCentreAndDirectionStay) {
    for (float ground : {137.0f, 63.0f}) {
        scene.groundZ = ground;
        Mat34 m{};
        EXPECT_TRUE(AvItemGroundTransform({10, 20, 100}, {1, 0, 0}, &m)) << ground;
        const Vec3 t = Column(m, 3);
        EXPECT_FLOAT_NEAR(100.0f, t.z);
        const Vec3 back = Column(m, 1);  // minus forward
        EXPECT_FLOAT_NEAR(-1.0f, back.x);
    }
    TestSupport::CLogLines log;
    scene.groundZ = 1000.0f;
    Mat34 m{};
    EXPECT_FALSE(AvItemGroundTransform({0, 0, 0}, {3, 0, 0}, &m));
    EXPECT_EQ(1u, log.Count(LOG_ERROR));
}

}  // namespace
