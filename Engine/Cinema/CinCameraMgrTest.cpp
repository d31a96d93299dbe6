#include "Engine/Cinema/CinCameraMgr.h"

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
        const auto found = values.find(property);
        return found == values.end() ? 0.0f : found->second;
    }
    void At(float x, float y, float z) {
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
    cameras.SelectCamera(2);
    EXPECT_EQ(cameras.Current(), &c);
    cameras.SelectCamera(99);
    EXPECT_EQ(cameras.Current(), &c);
    a.solo = true;
    cameras.SelectCamera(3);
    EXPECT_EQ(cameras.Current(), &a);
    cameras.SelectCamera(3);
    EXPECT_EQ(cameras.Current(), &a);
    cameras.RemoveCamera(&a);
    EXPECT_EQ(cameras.Current(), nullptr);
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
    EXPECT_NEAR(target.x, 1010, 1e-3f);
    EXPECT_NEAR(target.y, 20, 1e-3f);
    EXPECT_NEAR(up.z, -1, 1e-6f);
    EXPECT_NEAR(fov, 3.14159265f / 2, 1e-6f);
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
    EXPECT_FLOAT_NEAR(target.x, 25);
    EXPECT_FLOAT_NEAR(target.y, 75);
    EXPECT_FLOAT_NEAR(target.z, 0);
    cameras.RemoveTarget(&second);
    cameras.RemoveTarget(&third);
    EXPECT_EQ(cameras.TargetCount(), 1u);
}

}  // namespace
