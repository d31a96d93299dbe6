#include "Engine/Cinema/CinemaContext.h"

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinImage.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Model/Model.h"
#include "Engine/PostProc/PostProcTestSupport.h"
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

// Images that are loaded at once; each draw notes the occlusion metric of
// both display modes as the pass finds it.
struct MetricImages : Cinema::ICinImages {
    std::vector<std::vector<uint32_t>> seen;
    void* Handle() { return this; }
    void* LoadTexture(const std::u16string&) override { return Handle(); }
    void* WhiteTexture() override { return Handle(); }
    bool TextureLoaded(void*) override { return true; }
    void TextureSize(void*, uint32_t* w, uint32_t* h) override { *w = 64, *h = 32; }
    void ReleaseTexture(void*) override {}
    void* LoadMaterial(const std::u16string&, void* const[3]) override { return Handle(); }
    bool MaterialLoaded(void*) override { return true; }
    void ReleaseMaterial(void*) override {}
    void* BuildQuad(void*, const float[2], const float[4], const float[4]) override { return Handle(); }
    void ReleaseQuad(void*) override {}
    void DrawQuad(void*, const Cinema::CinImageDraw&, uint32_t) override {
        seen.push_back({GrGetModeMetric(GR_MODE_WINDOWED, 6), GrGetModeMetric(GR_MODE_FULLSCREEN, 6)});
    }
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
    cinema->Render(0);
    cinema->ApplyCamera(1, 100);
    EXPECT_EQ(cinema->IsPreviewMode(), 0u);

    // Before start-up and after shutdown an update does not even count a
    // frame of the log: a full memory log stays as it is.
    CinemaLogOpen(CINEMA_LOG_MEMORY);
    const std::string line(1000, 'x');
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            cinema->Init();
            cinema->Shutdown();
        }
        while (CinemaLogMemory().size() <= CINEMA_LOG_MEMORY_LIMIT)
            CinemaLog(5, "%s", line.c_str());
        const size_t logged = CinemaLogMemory().size();
        cinema->Update(0.1f);
        EXPECT_EQ(CinemaLogMemory().size(), logged);
    }
    CinemaLogResetForTest();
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

// Camera and drawing come from the first playing scene of the list; the
// display metric that the passes clear is put back to what it was read as,
// and left alone when nothing plays; a finished scene goes at the first
// update after its caller lets go of it.
TEST_F(CinemaContextTest, TheFirstPlayingSceneGivesTheCameraAndScenesGoWhenDone) {
    Cinema::IContext* cinema = CinemaContext();
    cinema->Init();
    auto make = [&](float x, Observer* observer) {
        CinTest::Scene description;
        description.sequences[0].length = 0.5f;
        CinTest::Group camera;
        camera.name = 0xCA;
        camera.kind = 2;
        CinTest::Track t;
        t.type = 24;
        t.curve = {{0, x, 0, 0}};
        camera.tracks = {t};
        description.sequences[0].groups = {camera};
        const std::vector<uint8_t> bytes = CinTest::Write(description);
        return cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), observer);
    };
    Observer observer;
    Cinema::IScene* idle = make(1.0f, &observer);
    Cinema::IScene* first = make(2.0f, &observer);
    Cinema::IScene* second = make(3.0f, &observer);
    cinema->Update(0.1f);
    cinema->Update(0.1f);
    GrSetModeMetric(GR_MODE_WINDOWED, 6, 7);
    GrSetModeMetric(GR_MODE_FULLSCREEN, 6, 9);
    cinema->Render(0);  // nothing plays
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, 6), 9u);
    EXPECT_EQ(cinema->GetCamera(nullptr, nullptr, nullptr, nullptr), 0u);
    second->Play(0);
    first->Play(0);
    cinema->Update(0.1f);
    float position[3] = {}, yaw = 0, fov = 0;
    ASSERT_EQ(cinema->GetCamera(position, nullptr, nullptr, &fov), 1u);
    EXPECT_FLOAT_NEAR(position[0], 2.0f);
    position[0] = 0;
    ASSERT_EQ(cinema->GetCameraAngles(position, &yaw, nullptr, nullptr, &fov), 1u);
    EXPECT_FLOAT_NEAR(position[0], 2.0f);
    cinema->Render(0);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, 6), 7u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, 6), 7u);  // the value read
    first->Stop();
    cinema->Update(0.1f);
    ASSERT_EQ(cinema->GetCamera(position, nullptr, nullptr, &fov), 1u);
    EXPECT_FLOAT_NEAR(position[0], 3.0f);

    // Done and held: listed; let go of: dropped at the next update.
    EXPECT_EQ(first->IsDone(), 1u);
    cinema->Update(0.1f);
    EXPECT_EQ(first->GetRefCount(), 2u);
    first->Release();
    cinema->Update(0.1f);  // dropped (a scene left behind would leak)
    idle->Release();
    second->Release();
    cinema->Shutdown();
}

// The cinematic view a scene's screen effects switch on does not make the
// context active once the scene is gone.
TEST_F(CinemaContextTest, ActiveOnlyWhileASceneIsListed) {
    Cinema::IContext* cinema = CinemaContext();
    cinema->Init();
    CinTest::Scene description;
    description.sequences[0].length = 2.0f;
    CinTest::Group effects;
    effects.kind = Cinema::CIN_KIND_SCREEN_EFFECTS;
    CinTest::Track on;
    on.type = 10;
    on.flags = {{0, 1}};
    effects.tracks = {on};
    description.sequences[0].groups = {effects};
    const std::vector<uint8_t> bytes = CinTest::Write(description);
    Cinema::IScene* scene = cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    cinema->Update(0.1f);
    cinema->Update(0.1f);
    scene->Play(0);
    s_now += 1000000;
    cinema->Update(0.1f);
    s_now += 1000000;
    cinema->Update(0.1f);
    EXPECT_EQ(cinema->IsActive(), 1u);
    scene->Stop();
    scene->Release();
    for (int i = 0; i < 3; ++i)
        cinema->Update(0.1f);
    EXPECT_EQ(cinema->IsActive(), 0u);
    cinema->Shutdown();
}

// Inside a pass the occlusion metric is off unless the scene plays in the
// world view with the cinematic view off; after it, it is what it was.
TEST_F(CinemaContextTest, OcclusionIsOffInsideAPassUnlessTheWorldViewDrawsTheScene) {
    struct Case {
        bool worldView, cinematic;
        uint32_t inside;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 5}, {true, true, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.worldView) + " " + std::to_string(c.cinematic));
        MetricImages images;
        Cinema::CinImagesSet(&images);
        Cinema::IContext* cinema = CinemaContext();
        cinema->Init();
        int target = 0;
        cinema->SetWorldView(c.worldView ? &target : nullptr);
        CinTest::Scene description;
        description.sequences[0].length = 2.0f;
        CinTest::Group image;
        image.name = 1;
        image.kind = Cinema::CIN_KIND_IMAGE;
        image.props = {{60, 0, u"a.dds"}, {31, 0, u"m.amat"}};
        description.sequences[0].groups = {image};
        if (c.cinematic) {
            CinTest::Group effects;
            effects.name = 2;
            effects.kind = Cinema::CIN_KIND_SCREEN_EFFECTS;
            CinTest::Track on;
            on.type = 10;
            on.flags = {{0, 1}};
            effects.tracks = {on};
            description.sequences[0].groups.push_back(effects);
        }
        const std::vector<uint8_t> bytes = CinTest::Write(description);
        Cinema::IScene* scene =
            cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
        for (int i = 0; i < 10 && !scene->IsPlaying(); ++i) {
            if (i == 2)
                scene->Play(0);
            s_now += 1000000;
            cinema->Update(0.1f);
        }
        s_now += 1000000;
        cinema->Update(0.1f);
        ASSERT_EQ(scene->IsPlaying(), 1u);
        ASSERT_EQ(cinema->IsActive(), c.cinematic ? 1u : 0u);
        GrSetModeMetric(GR_MODE_WINDOWED, 6, 5);
        GrSetModeMetric(GR_MODE_FULLSCREEN, 6, 5);
        cinema->Render(1);
        ASSERT_FALSE(images.seen.empty());
        EXPECT_EQ(images.seen.back(), (std::vector<uint32_t>{c.inside, c.inside}));
        EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, 6), 5u);
        EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, 6), 5u);
        scene->Stop();
        scene->Release();
        cinema->Shutdown();
        Cinema::CinImagesSet(nullptr);
    }
}

// With no scene listed an update leaves the screen's frame work undone:
// the wind that the cinematic screen calms keeps blowing.
TEST_F(CinemaContextTest, AnUpdateWithNoSceneLeavesTheWindAlone) {
    Cinema::IContext* cinema = CinemaContext();
    cinema->Init();
    const float wind[3] = {1, 2, 3};
    ModelSetWindForce(wind);
    cinema->Update(0.1f);
    float now[3] = {};
    ModelGetWindForce(now);
    EXPECT_FLOAT_NEAR(std::vector<float>(now, now + 3), (std::vector<float>{1, 2, 3}));
    cinema->Shutdown();
    const float calm[3] = {0, 0, 0};
    ModelSetWindForce(calm);
}

// Framing bars are drawn, black at the opacity given, only once the context
// runs and lists a scene; the framing mode is what a scene's framing last set.
TEST_F(CinemaContextTest, FramingIsDrawnInBlackAtTheOpacityGivenWhileASceneIsListed) {
    CRecordingPasses passes;
    PostProcPassesSet(&passes);
    Cinema::IContext* cinema = CinemaContext();
    cinema->DrawFraming(1.0f);  // before start-up: no screen to draw on
    cinema->Init();
    auto make = [&](bool framing) {
        CinTest::Scene description;
        description.sequences[0].length = 2.0f;
        if (framing) {
            CinTest::Group g;
            g.name = 1;
            g.kind = Cinema::CIN_KIND_FRAMING;
            g.props = {{19, 2, {}}};
            description.sequences[0].groups = {g};
        }
        const std::vector<uint8_t> bytes = CinTest::Write(description);
        return cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    };
    Cinema::IScene* framed = make(true);
    Cinema::IScene* plain = make(false);
    for (int i = 0; i < 10 && !(framed->IsPlaying() && plain->IsPlaying()); ++i) {
        if (i == 2)
            framed->Play(0), plain->Play(0);
        s_now += 1000000;
        cinema->Update(0.1f);
    }
    ASSERT_EQ(framed->IsPlaying() && plain->IsPlaying(), true);
    cinema->Render(1);  // the framing content sets its mode and draws its bars
    framed->Stop();
    framed->Release();
    cinema->Update(0.1f);  // gone: only the plain scene plays

    const float cases[][2] = {{0.5f, 127}, {0.999f, 254}, {1.5f, 255}, {-0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        cinema->Render(1);  // a new pass with no framing drawn yet
        passes.fills.clear();
        cinema->DrawFraming(c[0]);
        ASSERT_FALSE(passes.fills.empty());
        for (const CRecordingPasses::Fill& fill : passes.fills)
            EXPECT_FLOAT_NEAR(fill.colour, (std::vector<float>{0, 0, 0, c[1] / 255.0f}));
    }

    cinema->Render(1);  // bars not yet drawn in this pass
    plain->Stop();
    plain->Release();
    for (int i = 0; i < 3; ++i)
        cinema->Update(0.1f);
    passes.fills.clear();
    cinema->DrawFraming(1.0f);  // nothing listed
    EXPECT_TRUE(passes.fills.empty());
    cinema->Shutdown();
    PostProcPassesSet(nullptr);
}

// The viewport handed in is the picture that a colour filter covers.
TEST_F(CinemaContextTest, TheViewportGivenIsThePictureFiltersCover) {
    CRecordingPasses passes;
    PostProcPassesSet(&passes);
    Cinema::IContext* cinema = CinemaContext();
    cinema->SetViewport(0, 0, 1, 1);  // before start-up: no screen to keep it
    cinema->Init();
    cinema->SetViewport(0.25f, 0.1f, 0.75f, 0.9f);
    CinTest::Scene description;
    description.sequences[0].length = 2.0f;
    CinTest::Group filter;
    filter.name = 1;
    filter.kind = Cinema::CIN_KIND_COLOUR_FILTER;
    filter.props = {{6, 0, {}}};
    CinTest::Track visible;
    visible.type = 0;
    visible.flags = {{0, 1}};
    CinTest::Track opacity;
    opacity.type = 22;
    opacity.curve = {{0, 50, 0, 0}};
    filter.tracks = {visible, opacity};
    description.sequences[0].groups = {filter};
    const std::vector<uint8_t> bytes = CinTest::Write(description);
    Cinema::IScene* scene = cinema->CreateSceneFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    for (int i = 0; i < 10 && !scene->IsPlaying(); ++i) {
        if (i == 2)
            scene->Play(0);
        s_now += 1000000;
        cinema->Update(0.1f);
    }
    cinema->Render(1);
    ASSERT_EQ(passes.fills.size(), 1u);
    EXPECT_FLOAT_NEAR(passes.fills[0].rect, (std::vector<float>{0.25f, 0.1f, 0.75f, 0.9f}));
    scene->Stop();
    scene->Release();
    cinema->Shutdown();
    PostProcPassesSet(nullptr);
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
