/*
 * Drives the camera manager with fake sources whose properties sit in a map, so a test sets up a
 * pose by writing property numbers directly. The cases go from no camera, through the selection
 * rules, to angles and weighted targets. Since the manager caches its result after the first
 * query, the tests call Update after changing properties or targets and before reading the pose
 * again.
 */
#include "Engine/Cinema/CinCameraMgr.h"

#include "Engine/Cinema/CinCameraMath.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class CFakeCamera final : public Cinema::ICameraSource {
public:
    explicit CFakeCamera(uint64_t id) : m_id(id) {}
    uint64_t GetId() const override { return m_id; }
    bool IsSolo() const override { return solo; }
    bool IsDisabled() const override { return disabled; }
    float GetValue(uint32_t property) const override {
        // A property that was not set reads as 0, so a new fake sits at the origin with weight 0
        // and blending off.
        const auto found = values.find(property);
        return found == values.end() ? 0.0f : found->second;
    }
    void At(float x, float y, float z) {
        // The numbers are CIN_PROP_POSITION_X and the two after it, which the manager reads as x,
        // y and z.
        values[24] = x, values[25] = y, values[26] = z;
    }
    bool solo = false;
    bool disabled = false;
    std::map<uint32_t, float> values;

private:
    uint64_t m_id;
};

TEST(CinCameraManager, NoCameraGivesNoLookAt) {
    Cinema::CCameraManager cameras;
    EXPECT_EQ(cameras.GetLookAt(nullptr, nullptr, nullptr, nullptr), 0u);
}

TEST(CinCameraManager, SelectionSkipsDisabledAndKeepsASoloCamera) {
    Cinema::CCameraManager cameras;
    CFakeCamera a(1), b(2), c(3);
    b.disabled = true;
    cameras.AddCamera(&a);
    cameras.AddCamera(&b);
    cameras.AddCamera(&c);
    cameras.SelectCamera(3);
    EXPECT_EQ(cameras.Current(), &c);
    // Camera 2 matches but is disabled, which ends the search and leaves camera 3 current; the id
    // 99 below matches nothing, with the same outcome.
    cameras.SelectCamera(2);
    EXPECT_EQ(cameras.Current(), &c);
    cameras.SelectCamera(99);
    EXPECT_EQ(cameras.Current(), &c);
    // Camera 1 comes before camera 3 in the list, so its solo flag stops the search first, though
    // the id asked for is 3.
    a.solo = true;
    cameras.SelectCamera(3);
    EXPECT_EQ(cameras.Current(), &a);
    cameras.SelectCamera(3);
    EXPECT_EQ(cameras.Current(), &a);
    cameras.RemoveCamera(&a);
    EXPECT_EQ(cameras.Current(), nullptr);
}

// A solo current camera stays even when an earlier one matches the id.
TEST(CinCameraManager, ASoloCurrentCameraIsNeverReplaced) {
    Cinema::CCameraManager cameras;
    CFakeCamera a(1), b(2);
    cameras.AddCamera(&a);
    cameras.AddCamera(&b);
    cameras.SelectCamera(2);
    ASSERT_EQ(cameras.Current(), &b);
    // Set after the selection, so that the early return for a solo current camera is tested rather
    // than the search through the list.
    b.solo = true;
    cameras.SelectCamera(1);
    EXPECT_EQ(cameras.Current(), &b);
}

TEST(CinCameraManager, AnglesAimTheCameraWithoutTargets) {
    Cinema::CCameraManager cameras;
    CFakeCamera camera(1);
    camera.At(10, 20, 30);
    camera.values[13] = 90;
    cameras.AddCamera(&camera);
    Vec3 position, target, up;
    float fov = 0;
    ASSERT_EQ(cameras.GetLookAt(&position, &target, &up, &fov), 1u);
    EXPECT_FLOAT_NEAR(position.y, 20);
    // The aim point lies 1000 units along forward, which is +X at zero angles: 10 + 1000 = 1010.
    EXPECT_NEAR(target.x, 1010, 1e-3f);
    EXPECT_NEAR(target.y, 20, 1e-3f);
    EXPECT_NEAR(up.z, -1, 1e-6f);
    EXPECT_NEAR(fov, 3.14159265f / 2, 1e-6f);
}

// Yaw, pitch, roll and fov come from their properties in degrees; a target
// turns the camera toward it (the weighted walk stopping at a weight of 0),
// and targets whose weights sum to 0 leave the camera to its angles.
TEST(CinCameraManager, PropertiesGiveTheAnglesAndTargetsOverrideThem) {
    const float degree = 3.14159265f / 180;
    Cinema::CCameraManager cameras;
    CFakeCamera camera(1), t1(2), t0(3), t2(4);
    camera.values[29] = 30;
    camera.values[27] = 20;
    camera.values[28] = 10;
    camera.values[13] = 60;
    cameras.AddCamera(&camera);
    float yaw = 0, pitch = 0, roll = 0, fov = 0;
    // The first query computes the pose by itself, so no Update is needed here.
    ASSERT_EQ(cameras.GetAngles(nullptr, &yaw, &pitch, &roll, &fov), 1u);
    EXPECT_NEAR(yaw, 30 * degree, 1e-6f);
    EXPECT_NEAR(pitch, 20 * degree, 1e-6f);
    EXPECT_NEAR(roll, 10 * degree, 1e-6f);
    EXPECT_NEAR(fov, 60 * degree, 1e-6f);

    camera.values[48] = 1;
    t1.At(0, 100, 0);
    t1.values[14] = 1;
    t0.At(0, 0, 100);  // weight 0: the walk stops here
    t2.At(100, 0, 0);
    // If the walk went on past t0, this weight would pull target.x to 500 / 6, about 83, instead
    // of 0.
    t2.values[14] = 5;
    cameras.AddTarget(&t1);
    cameras.AddTarget(&t0);
    cameras.AddTarget(&t2);
    cameras.Update();
    Vec3 target, up;
    ASSERT_EQ(cameras.GetLookAt(nullptr, &target, &up, nullptr), 1u);
    EXPECT_FLOAT_NEAR(target.y, 100);
    EXPECT_FLOAT_NEAR(target.x, 0);
    float wantYaw = 0, wantPitch = 0;
    Cinema::CinDirectionToAngles({0, 0, 0}, {0, 100, 0}, &wantYaw, &wantPitch);
    Vec3 wantUp;
    // The roll property still counts when there is a target, so the expected up vector is turned
    // by 10 degrees.
    Cinema::CinLookAtUp({0, 0, 0}, {0, 100, 0}, 10 * degree, &wantUp);
    cameras.GetAngles(nullptr, &yaw, &pitch, nullptr, nullptr);
    EXPECT_NEAR(yaw, wantYaw, 1e-6f);
    EXPECT_NEAR(pitch, wantPitch, 1e-6f);
    EXPECT_NEAR(up.x, wantUp.x, 1e-6f);
    EXPECT_NEAR(up.y, wantUp.y, 1e-6f);
    EXPECT_NEAR(up.z, wantUp.z, 1e-6f);

    Cinema::CCameraManager unweighted;
    CFakeCamera aim(5), zero(6), other(7);
    aim.values[48] = 1;
    aim.values[29] = 30;
    // Its weight is left at 0, so the walk ends before other is reached and the weights sum to 0.
    zero.At(0, 100, 0);
    other.At(100, 0, 0);
    other.values[14] = 1;
    unweighted.AddCamera(&aim);
    unweighted.AddTarget(&zero);
    unweighted.AddTarget(&other);
    ASSERT_EQ(unweighted.GetLookAt(nullptr, &target, nullptr, nullptr), 1u);
    const Cinema::CinBasis basis = Cinema::CinAnglesToBasis(30 * degree, 0, 0);
    EXPECT_NEAR(target.x, 1000 * basis.forward.x, 1e-2f);
    EXPECT_NEAR(target.y, 1000 * basis.forward.y, 1e-2f);
}

TEST(CinCameraManager, TargetsAreCountedAndBlendedByWeight) {
    Cinema::CCameraManager cameras;
    CFakeCamera camera(1), first(2), second(3), third(4);
    cameras.AddCamera(&camera);
    first.At(100, 0, 0);
    second.At(0, 100, 0);
    third.At(0, 0, 100);
    first.values[14] = 1;
    second.values[14] = 3;
    third.values[14] = 0;  // ends the walk
    cameras.AddTarget(&first);
    EXPECT_EQ(cameras.TargetCount(), 1u);
    Vec3 target;
    cameras.Update();
    ASSERT_EQ(cameras.GetLookAt(nullptr, &target, nullptr, nullptr), 1u);
    EXPECT_FLOAT_NEAR(target.x, 100);
    // Starts at 1, so that the expected 0 has to come from the call.
    float yaw = 1;
    cameras.GetAngles(nullptr, &yaw, nullptr, nullptr, nullptr);
    EXPECT_NEAR(yaw, 0, 1e-6f);

    cameras.AddTarget(&second);
    cameras.AddTarget(&third);
    // Blending off: the first target.
    cameras.Update();
    cameras.GetLookAt(nullptr, &target, nullptr, nullptr);
    EXPECT_FLOAT_NEAR(target.x, 100);
    camera.values[48] = 1;
    cameras.Update();
    cameras.GetLookAt(nullptr, &target, nullptr, nullptr);
    // Weights 1 and 3 give x = 100 * 1 / 4 = 25 and y = 100 * 3 / 4 = 75.
    EXPECT_FLOAT_NEAR(target.x, 25);
    EXPECT_FLOAT_NEAR(target.y, 75);
    EXPECT_FLOAT_NEAR(target.z, 0);
    cameras.RemoveTarget(&second);
    cameras.RemoveTarget(&third);
    EXPECT_EQ(cameras.TargetCount(), 1u);
}

}  // namespace
