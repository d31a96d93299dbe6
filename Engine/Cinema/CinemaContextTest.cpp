#include "Engine/Cinema/CinemaContext.h"

#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

uint64_t s_now = 5000000000ull;
uint64_t Now() {
    return s_now;
}

struct Observer : Cinema::INotify {
    std::vector<std::string> calls;
    void CinemaFinished() override { calls.push_back("finished"); }
    void CinemaReady() override { calls.push_back("ready"); }
};

class CinemaContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cinema::CinSetTimeSourceForTest(Now);
        ASSERT_TRUE(m_device.Create());
    }
    void TearDown() override { Cinema::CinSetTimeSourceForTest(nullptr); }
    CGrTestDevice m_device{false};
};

TEST_F(CinemaContextTest, BeforeInitEverythingIsZeroAndNothingRuns) {
    Cinema::IContext* cinema = CinemaContext();
    float p[3] = {9, 9, 9};
    EXPECT_EQ(cinema->IsActive(), 0u);
    EXPECT_EQ(cinema->GetCamera(p, nullptr, nullptr, nullptr), 0u);
    EXPECT_FLOAT_NEAR(p[0], 9.0f);
    cinema->Update(0.1f);
    cinema->Render(0);
    cinema->ApplyCamera(1, 100);
    EXPECT_EQ(cinema->IsPreviewMode(), 0u);
}

TEST_F(CinemaContextTest, AListedSceneLoadsPlaysAndFinishesThroughUpdates) {
    Cinema::IContext* cinema = CinemaContext();
    cinema->Init();
    CinTest::Scene description;
    description.sequences[0].length = 0.5f;
    const std::vector<uint8_t> bytes = CinTest::Write(description);
    Observer observer;
    Cinema::IScene* scene =
        cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &observer);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetRefCount(), 2u);
    cinema->Update(0.1f);
    cinema->Update(0.1f);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"ready"}));
    scene->Play(0);
    cinema->Update(0.1f);
    EXPECT_EQ(scene->IsPlaying(), 1u);
    // No camera content: the world view keeps its own camera.
    EXPECT_EQ(cinema->GetCamera(nullptr, nullptr, nullptr, nullptr), 0u);
    cinema->Render(0);
    for (int i = 0; i < 5 && !scene->IsDone(); ++i) {
        s_now += 2500000;
        cinema->Update(0.25f);
    }
    EXPECT_EQ(scene->IsDone(), 1u);
    EXPECT_EQ(observer.calls.back(), "finished");
    // The caller still holds it, so it stays listed until released.
    cinema->Update(0.1f);
    EXPECT_EQ(scene->GetRefCount(), 2u);
    scene->Release();
    cinema->Update(0.1f);
    cinema->Shutdown();
}

TEST_F(CinemaContextTest, ValuesAndThePureCameraFunctions) {
    Cinema::IContext* cinema = CinemaContext();
    cinema->SetUserValue(42);
    cinema->SetLanguage(3);
    cinema->SetPreviewMode();
    EXPECT_EQ(cinema->GetUserValue(), 42u);
    EXPECT_EQ(cinema->GetLanguage(), 3u);
    EXPECT_EQ(cinema->IsPreviewMode(), 1u);

    float forward[3], up[3], side[3];
    cinema->AnglesToBasis(0, 0, 0, forward, up, side);
    EXPECT_FLOAT_NEAR(forward[0], 1.0f);
    EXPECT_FLOAT_NEAR(up[2], -1.0f);
    EXPECT_FLOAT_NEAR(side[1], 1.0f);
    const float from[3] = {0, 0, 0}, to[3] = {0, 1, 0};
    float yaw = 0, pitch = 1;
    cinema->DirectionToAngles(from, to, &yaw, &pitch);
    EXPECT_NEAR(yaw, 3.14159265f / 2, 1e-6f);
    EXPECT_NEAR(pitch, 0.0f, 1e-6f);
    // Either output may be left out.
    yaw = 0;
    cinema->DirectionToAngles(from, to, &yaw, nullptr);
    EXPECT_NEAR(yaw, 3.14159265f / 2, 1e-6f);
    pitch = 1;
    cinema->DirectionToAngles(from, to, nullptr, &pitch);
    EXPECT_NEAR(pitch, 0.0f, 1e-6f);
}

}  // namespace
