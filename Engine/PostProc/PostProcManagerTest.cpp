#include "Engine/PostProc/PostProcManager.h"

#include "Core/Basics/SpringDamper.h"
#include "Engine/Compute/Compute.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Engine/PostProc/PostProcTestSupport.h"
#include "Kits/Compute/ComputeDriver.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t CAPS_FULL = 0x100000 | 0x2000;
constexpr uint32_t MIB_32 = 0x2000000;

struct Manager : ::testing::Test {
    CFakePostProcDevice device;
    CRecordingPasses passes;
    PostProc::CRenderTargets targets{&device};
    PostProc::CManager manager{&device, &passes, &targets};

    // As the device reports them once it has a display mode.
    void Caps(uint32_t caps, uint32_t memory = MIB_32) {
        device.metrics[21] = caps | 0x80000000;
        device.metrics[27] = memory;
        device.SetBackBuffer(64, 32);
    }
    // Started on full hardware with a bloom bright enough to run.
    void StartWithBloom() {
        Caps(CAPS_FULL | 0x8);
        manager.Create(false);
        const float bright[4] = {0.5f, 0.5f, 0.5f, 1}, zero[4] = {};
        manager.SetBloom(bright, zero, 1, 1, 0);
    }
    // A frame with every enabled effect prepared.
    void Frame(float dt = 0.0f) {
        manager.Update(dt);
        manager.BeginScene(1, 0);
        manager.End();
    }
};

TEST_F(Manager, CapabilitiesDecideTheSupportedAndDefaultFlags) {
    const struct {
        uint32_t caps, memory, supported, enabled, surfaces;
    } cases[] = {
        {CAPS_FULL | 0x8 | 0x400000, MIB_32, 0xFFFFFFFF, 0xFFFFFFFF & ~0x50CCu, 0x27E | 0x400 | 0x280000},
        {CAPS_FULL | 0x8, MIB_32, 0xFFFFFFFF, 0xFFFFFFFF & ~0x50CCu, 0x27E | 0x400},
        {CAPS_FULL, MIB_32, ~0x118u, ~0x118u & ~0x50CCu, 0x27E},
        {CAPS_FULL | 0x8 | 0x1000000, MIB_32, ~0x200u, ~0x200u & ~0x50CCu, 0x27E | 0x400},
        {CAPS_FULL | 0x8, MIB_32 - 1, 0, 0, 0},
        {0x100000 | 0x8, MIB_32, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PostProc::CManager fresh{&device, &passes, &targets};
        Caps(c.caps, c.memory);
        fresh.InitCaps();
        EXPECT_EQ(fresh.Supported(), c.supported) << std::hex << c.caps;
        EXPECT_EQ(fresh.Enabled(), c.enabled) << std::hex << c.caps;
        EXPECT_EQ(fresh.RequestedSurfaces(), c.surfaces) << std::hex << c.caps;
    }
}

TEST_F(Manager, CapabilitiesReportedAfterTheStartAreEvaluatedOnTheNextFrameWithTheFlagsAskedMeanwhile) {
    // Started before the display mode is picked: the device reports nothing.
    // What was asked before the start is not kept.
    device.SetBackBuffer(64, 32);
    manager.EnableFlags(0x80);
    manager.Create(false);
    EXPECT_TRUE(manager.IsInitialised());
    EXPECT_EQ(manager.Supported(), 0u);
    manager.SetLevel(2);
    manager.EnableFlags(0x40);
    manager.DisableFlags(0x40);
    manager.EnableFlags(0x1000);
    manager.DisableFlags(0x2);
    Frame();
    EXPECT_EQ(manager.Supported(), 0u);
    EXPECT_EQ(manager.SceneSurface(), 0u);

    Caps(CAPS_FULL | 0x8);
    manager.Update(0);  // the update alone evaluates them
    EXPECT_EQ(manager.Supported(), 0xFFFFFFFFu);
    {
        PostProc::CManager early{&device, &passes, &targets};
        device.metrics[21] = 0;
        early.Create(false);
        Caps(CAPS_FULL | 0x8);
        early.BeginScene(1, 0);  // and so does a scene begun without one
        EXPECT_EQ(early.Supported(), 0xFFFFFFFFu);
        early.End();
    }
    Frame();
    EXPECT_EQ(manager.Enabled(), (~0x50CCu | 0xC | 0x1000) & ~0x2u) << std::hex << manager.Enabled();
    EXPECT_EQ(manager.GetLevel(), 2u);
    EXPECT_EQ(targets.Requested() & (0x27E | 0x400 | 0x800), 0x27Eu | 0x400 | 0x800) << std::hex << targets.Requested();

    // Once evaluated, requests are no longer held: when the device loses
    // its mode and the capabilities are read again, its next frame with them
    // starts from the defaults.
    manager.EnableFlags(0x40);
    device.metrics[21] = 0;
    manager.InitCaps();
    EXPECT_EQ(manager.Supported(), 0u);
    Caps(CAPS_FULL | 0x8);
    Frame();
    EXPECT_EQ(manager.Supported(), 0xFFFFFFFFu);
    EXPECT_EQ(manager.Enabled(), ~0x50CCu);
}

TEST_F(Manager, LateCapabilitiesRequestTheSurfacesOfTheDefaultEffects) {
    device.SetBackBuffer(64, 32);
    manager.Create(false);
    EXPECT_EQ(targets.Requested(), 0u);
    Caps(CAPS_FULL | 0x8 | 0x400000);
    Frame();
    EXPECT_EQ(targets.Requested(), 0x27Eu | 0x400 | 0x280000) << std::hex << targets.Requested();
}

// What the passes cannot draw is never supported or enabled, nor are its
// surfaces asked for; without depth-only targets the frame drops shadows at
// once, before its next update.
TEST_F(Manager, CapabilitiesKeepToTheDrawableEffects) {
    Caps(CAPS_FULL | 0x8 | 0x400000);
    manager.Create(false);
    manager.Update(0);
    EXPECT_TRUE(manager.Active() & 0x800);
    Caps(CAPS_FULL | 0x8);
    manager.InitCaps();
    EXPECT_FALSE(manager.Active() & 0x800);

    passes.drawable = ~0x12u;  // neither bloom nor depth of field
    Caps(CAPS_FULL | 0x8 | 0x400000);
    PostProc::CManager fresh{&device, &passes, &targets};
    fresh.InitCaps();
    EXPECT_EQ(fresh.Supported(), ~0x12u);
    EXPECT_EQ(fresh.Enabled(), ~0x12u & ~0x50CCu);
    EXPECT_EQ(fresh.RequestedSurfaces(), 0x27Eu | 0x280000);
}

TEST_F(Manager, LevelTwoWithoutReadableDepthLeavesLevelOne) {
    Caps(CAPS_FULL);
    manager.Create(false);
    const uint32_t before = manager.Enabled();
    manager.SetLevel(2);
    EXPECT_EQ(manager.Enabled(), before | 0x4);
    EXPECT_EQ(manager.GetLevel(), 1u);
    manager.SetLevel(0);
    EXPECT_EQ(manager.Enabled(), before);
    EXPECT_EQ(manager.GetLevel(), 0u);

    Caps(CAPS_FULL | 0x8);
    manager.InitCaps();
    manager.SetLevel(2);
    EXPECT_EQ(manager.GetLevel(), 2u);
    manager.SetLevel(1);
    EXPECT_EQ(manager.Enabled() & 0xC, 0x4u);
}

TEST_F(Manager, ShadowFlagsSetTheLookupConstantsEvenWhenUnsupported) {
    Caps(0);
    manager.InitCaps();
    manager.EnableFlags(0x800);
    EXPECT_EQ(manager.Enabled(), 0u);
    EXPECT_FLOAT_NEAR(device.constants[0x5019BB68], std::vector<float>({0, 0, 0, 0}));
    EXPECT_FLOAT_NEAR(device.constants[0x315C0ED5], std::vector<float>({0, 0, 0, 0}));
    manager.DisableFlags(0x800);
    EXPECT_TRUE(std::isinf(device.constants[0x5019BB68][0]));
    EXPECT_FLOAT_NEAR(device.constants[0x5019BB68][1], 0.0f);
    EXPECT_TRUE(std::isinf(device.constants[0x315C0ED5][2]));
}

TEST_F(Manager, InstantFadeInAndOutRestoresTheBaseParameters) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t red[3] = {0, 0, 255};
    manager.SetColourGrade(white, white, 0.0f, 0.0f, 1.0f);
    manager.SetFadeColors(red, red, 0.5f, 0.25f, 0.2f);
    manager.SetFadeBloom(0.8f);
    manager.FadeIn(0);
    for (int i = 0; i < 50; ++i)
        manager.Update(0.1f);
    EXPECT_EQ(manager.Captured(), 9u);
    EXPECT_LT(manager.Current().grade[0], 0.3f);
    EXPECT_GT(manager.Current().bloomTint[0], 0.7f);
    EXPECT_NEAR(manager.Current().tint[1], 0.0f, 0.05f);
    EXPECT_TRUE(manager.Active() & 0x2000);
    uint8_t key[4], tint[4];
    ASSERT_TRUE(manager.GetColourGrade(key, tint));
    EXPECT_EQ(key[0], 255);
    EXPECT_EQ(key[3], 255);
    EXPECT_LE(key[1], 13);

    manager.FadeOut(0);
    manager.Update(0.1f);
    EXPECT_EQ(manager.Captured(), 0u);
    EXPECT_FLOAT_NEAR(manager.Current().grade[0], 1.0f);
    EXPECT_FLOAT_NEAR(manager.Current().bloomTint[0], 0.0f);
    EXPECT_FLOAT_NEAR(manager.Current().tint[1], 1.0f);
    EXPECT_FALSE(manager.Active() & 0x2000);
    float saturation = 0;
    EXPECT_FALSE(manager.GetSaturation(&saturation));
}

TEST_F(Manager, ActiveSetLeavesOutNegligibleEffects) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const uint8_t white[3] = {255, 255, 255};
    const struct {
        float saturation, keyStrength;
        bool graded;
    } grades[] = {{1.0f, 0.0f, false}, {0.99f, 0.0f, false}, {0.97f, 0.0f, true}, {1.03f, 0.0f, true},
                  {1.0f, 0.01f, true}};
    for (const auto& g : grades) {
        manager.SetColourGrade(white, white, g.keyStrength, 0, g.saturation);
        manager.Update(0);
        EXPECT_EQ((manager.Active() & 0x2000) != 0, g.graded) << g.saturation;
    }
    const float tint[4] = {1.0f / 1024, 0, 0, 1}, zero[4] = {};
    manager.SetBloom(tint, zero, 1, 1, 1);
    manager.Update(0);
    EXPECT_FALSE(manager.Active() & 0x2);
    const float bright[4] = {0.01f, 0, 0, 0};
    manager.SetBloom(bright, zero, 1, 1, 1);
    manager.Update(0);
    EXPECT_TRUE(manager.Active() & 0x2);
    // Depth of field only without multisampling.
    EXPECT_TRUE(manager.Active() & 0x10);
    device.metrics[5] = 2;
    manager.Update(0);
    EXPECT_FALSE(manager.Active() & 0x10);
}

// While a screen effect is in progress the fade steps twice a frame; each
// captured spring steps once and is blended with its base by the fade: the
// distortion starts at 0, the scaled blend at its targets, the bloom tint
// at its base.
TEST_F(Manager, ScreenEffectsStepTheFadeTwiceAndBlendEachCapturedSpringByIt) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const float tint[4] = {0.3f, 0.3f, 0.3f, 0.3f}, zero[4] = {}, two[2] = {2.0f, 2.0f};
    const float base[2] = {1.0f, 1.5f}, three[2] = {3.0f, 3.0f};
    manager.SetBloom(tint, zero, 1, 1, 1);
    manager.SetScaledBlend(0.2f, base);
    manager.SetFadeDistortion(0.5f);
    manager.SetFadeScaledBlend(0.6f, two);
    manager.SetFadeScaledBlend(0.9f, three);  // from the first targets on
    manager.SetFadeBloom(0.9f);
    EXPECT_EQ(manager.Captured(), 7u);
    manager.FadeIn(1.0f);
    CSpringDamper fade, distortion, bloom, opacity, scale;
    fade.m_smoothTime = distortion.m_smoothTime = bloom.m_smoothTime = 1.0f;
    opacity.m_smoothTime = scale.m_smoothTime = 1.0f;
    fade.m_target = 1.0f;
    distortion.m_target = 0.5f;
    bloom.Set(0.3f);
    bloom.m_target = 0.9f;
    opacity.Set(0.6f);
    opacity.m_target = 0.9f;
    scale.Set(2.0f);
    scale.m_target = 3.0f;
    for (int frame = 0; frame < 3; ++frame) {
        manager.Update(0.1f);
        fade.Update(0.1f);
        fade.Update(0.1f);
        distortion.Update(0.1f);
        bloom.Update(0.1f);
        opacity.Update(0.1f);
        scale.Update(0.1f);
        const float t = fade.m_value;
        const PostProc::Params& p = manager.Current();
        EXPECT_NEAR(p.distortionAmplitude, distortion.m_value * t, 1e-5f) << frame;
        EXPECT_NEAR(p.blendOpacity, 0.2f + (opacity.m_value - 0.2f) * t, 1e-5f) << frame;
        EXPECT_NEAR(p.blendScale[0], 1.0f + (scale.m_value - 1.0f) * t, 1e-5f) << frame;
        EXPECT_NEAR(p.blendScale[1], 1.5f + (scale.m_value - 1.5f) * t, 1e-5f) << frame;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p.bloomTint[i], 0.3f + (bloom.m_value - 0.3f) * t, 1e-5f) << frame << " " << i;
    }
    EXPECT_EQ(manager.Active() & 0x422, 0x422u);
    // A fade on its way out keeps the captures; a reset ends them and
    // puts the neutral values back at once.
    manager.FadeOut(1.0f);
    manager.Update(0.1f);
    EXPECT_EQ(manager.Captured(), 7u);
    manager.ResetScreenEffects();
    EXPECT_EQ(manager.Captured(), 0u);
    EXPECT_FLOAT_NEAR(manager.Current().blendOpacity, 0.0f);
    EXPECT_FLOAT_NEAR(manager.Current().grade[0], 1.0f);
    EXPECT_FLOAT_NEAR(manager.Current().tint[2], 1.0f);

    // Nothing captured: a fade in progress still steps twice a frame.
    PostProc::CManager idle{&device, &passes, &targets};
    idle.FadeIn(1.0f);
    idle.Update(0.1f);
    idle.SetFadeDistortion(1.0f);
    idle.Update(0.1f);
    CSpringDamper alone, wave;
    alone.m_smoothTime = wave.m_smoothTime = 1.0f;
    alone.m_target = wave.m_target = 1.0f;
    for (int step = 0; step < 4; ++step)
        alone.Update(0.1f);
    wave.Update(0.1f);
    EXPECT_NEAR(idle.Current().distortionAmplitude, wave.m_value * alone.m_value, 1e-5f);

    // A fade in whose first step stays below 1/512 is not a finished fade.
    PostProc::CManager starting{&device, &passes, &targets};
    EXPECT_FLOAT_NEAR(starting.Current().grade[0], 1.0f);  // neutral from the start
    starting.SetFadeDistortion(1.0f);
    starting.FadeIn(1.0f);
    starting.Update(0.001f);
    EXPECT_EQ(starting.Captured(), 2u);
}

// Effects the frame takes from the enabled set as they stand; the level's
// bit (0x8 over 0x4); distortion only with an amplitude above 0.
TEST_F(Manager, ActiveSetCopiesTheEnabledFrameEffects) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const uint32_t copied = 0x800 | 0x1000 | 0x80 | 0x4000 | 0x100;
    manager.EnableFlags(copied);
    manager.SetLevel(2);
    manager.Update(0);
    EXPECT_EQ(manager.Active() & (copied | 0xC | 0x10 | 0x20), copied | 0x8 | 0x10);
    manager.SetLevel(1);
    const float offset[2] = {};
    manager.SetDistortion(offset, 0.01f, 0.0f);
    manager.Update(0);
    EXPECT_EQ(manager.Active() & (copied | 0xC | 0x20), copied | 0x4 | 0x20);
    manager.DisableFlags(copied | 0x10);
    manager.SetLevel(0);
    manager.SetDistortion(offset, 0.0f, 0.0f);
    manager.Update(0);
    EXPECT_EQ(manager.Active() & (copied | 0xC | 0x10 | 0x20), 0u);
}

// Each channel of the bloom tint, the opacity, the key strength and the
// saturation at and past their thresholds.
TEST_F(Manager, ActiveSetThresholdsOfTheScreenEffects) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const float at = 1.0f / 512, past = 1.0f / 256, zero[4] = {}, one[2] = {1, 1};
    const uint8_t white[3] = {255, 255, 255};
    const struct {
        float tint[3], opacity, keyStrength, saturation;
        uint32_t active;
    } cases[] = {
        {{at, at, at}, at, at, 0.98f, 0},
        {{0, 0, 0}, 0, -at, 1.02f, 0},
        {{past, 0, 0}, 0, 0, 1.0f, 0x2},
        {{0, past, 0}, 0, 0, 1.0f, 0x2},
        {{0, 0, past}, 0, 0, 1.0f, 0x2},
        {{0, 0, 0}, past, 0, 1.0f, 0x400},
        {{0, 0, 0}, 0, -past, 1.0f, 0x2000},
        {{0, 0, 0}, 0, 0, 0.979f, 0x2000},
        {{0, 0, 0}, 0, 0, 1.021f, 0x2000},
    };
    for (const auto& c : cases) {
        const float tint[4] = {c.tint[0], c.tint[1], c.tint[2], 1};
        manager.SetBloom(tint, zero, 1, 1, 1);
        manager.SetScaledBlend(c.opacity, one);
        manager.SetColourGrade(white, white, c.keyStrength, 0, c.saturation);
        manager.Update(0);
        EXPECT_EQ(manager.Active() & 0x2402, c.active) << c.tint[0] << " " << c.tint[1] << " " << c.tint[2] << " "
                                                       << c.opacity << " " << c.keyStrength << " " << c.saturation;
    }
}

// With every effect off the world draws straight into the back buffer;
// debug mode 1 is an ordinary frame, mode 3 a debug frame whose light
// pre-pass does not run.
TEST_F(Manager, FramesWithoutEffectsAndDebugFrames) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    manager.DisableFlags(~0x1u);  // bit 0x1 names no effect
    manager.Update(0);
    manager.BeginScene(1, 0);
    EXPECT_EQ(manager.SceneSurface(), 0u);
    manager.End();

    manager.EnableFlags(0x100);
    device.debugMode = 1;
    manager.Update(0);
    manager.BeginScene(1, 0);
    EXPECT_EQ(manager.SceneSurface(), 1u);
    manager.End();
    device.debugMode = 3;
    manager.Update(0);
    manager.BeginScene(1, 0);
    device.calls.clear();
    CIGrCamera* camera = reinterpret_cast<CIGrCamera*>(uintptr_t{0x100});
    manager.RenderScene(camera, nullptr, 23, 1);
    EXPECT_TRUE(device.calls.empty());
    manager.End();
}

// The colour is cleared only when asked; the depth always. The scene
// surface is bound with surface 10 as its depth.
TEST_F(Manager, BeginSceneClearsAndBindsTheSceneSurface) {
    StartWithBloom();
    manager.Update(0);
    const std::string scene = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(1)));
    const std::string depth = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(10)));
    device.calls.clear();
    manager.BeginScene(0, 0x123);
    EXPECT_EQ(device.calls.back(), "clear 2 00000123");
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "targets " + scene + " " + depth),
              device.calls.end());
    manager.DisableFlags(0x10);
    manager.Update(0);
    device.calls.clear();
    manager.BeginScene(1, 0x456);
    EXPECT_EQ(device.calls.back(), "clear 3 00000456");
}

TEST_F(Manager, SunShaftsOnlyNearTheScreen) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    const float bright[4] = {0.5f, 0.5f, 0.5f, 1}, zero[4] = {};
    manager.SetBloom(bright, zero, 1, 0, 0);
    const struct {
        float x, y;
        bool shafts;
    } suns[] = {{1.2f, 0.5f, false},   {1.1f, 0.5f, true},   {0.5f, -0.2f, false}, {-0.13f, 1.13f, true},
                {-0.2f, 0.5f, false},  {0.5f, 1.2f, false},  {-0.135f, 1.0f + 0.135f, true},
                {1.0f + 0.135f, -0.135f, true}};
    for (const auto& s : suns) {
        const float sun[2] = {s.x, s.y};
        manager.SetSunPosition(sun);
        passes.calls.clear();
        Frame();
        EXPECT_EQ(passes.Has("shafts 1>2"), s.shafts) << s.x << "," << s.y;
        EXPECT_EQ(passes.Has("shaft mask 1>5"), s.shafts) << s.x << "," << s.y;
        if (s.shafts) {
            EXPECT_LT(std::find(passes.calls.begin(), passes.calls.end(), "shaft mask 1>5"),
                      std::find(passes.calls.begin(), passes.calls.end(), "shafts 1>2"));
        }
    }
}

TEST_F(Manager, FrameChainRunsBloomAndCombine) {
    StartWithBloom();
    Frame();
    EXPECT_EQ(manager.SceneSurface(), 1u);
    const std::vector<std::string> expected = {"copy 1>2",   "down 2>5",   "blur h 5>6", "blur v 6>5",
                                               "blur h 5>6", "blur v 6>5", "combine 2>0"};
    EXPECT_EQ(passes.calls, expected);
    ASSERT_EQ(passes.combines.size(), 1u);
    EXPECT_EQ(passes.combines[0].variant, 0x4u);

    // FXAA puts the combine into surface 3 first.
    manager.EnableFlags(0x40);
    passes.calls.clear();
    Frame();
    EXPECT_EQ(passes.calls[passes.calls.size() - 2], "combine 2>3");
    EXPECT_EQ(passes.calls.back(), "fxaa 3>0");
}

// The passes before the bloom for the scene surface: the scaled blend over
// it, the depth-of-field blur by level or a plain copy, with or without
// depth of field.
TEST_F(Manager, SceneSurfacePassesByEffect) {
    StartWithBloom();
    const float one[2] = {1, 1};
    const struct {
        uint32_t enable, disable, level;
        float opacity;
        std::vector<std::string> first;
    } cases[] = {
        {0, 0, 0, 0.5f, {"blend 2>1", "copy 1>2"}},
        {0, 0, 1, 0.0f, {"depth blur 1>2"}},
        {0, 0, 2, 0.0f, {"edge blur 1>2"}},
        {0, 0x10, 2, 0.0f, {"copy 1>2"}},
    };
    for (const auto& c : cases) {
        manager.EnableFlags(0x10);
        manager.DisableFlags(c.disable);
        manager.SetLevel(c.level);
        manager.SetScaledBlend(c.opacity, one);
        passes.calls.clear();
        Frame();
        ASSERT_GE(passes.calls.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(passes.calls.begin(), passes.calls.begin() + long(c.first.size())), c.first)
            << c.level << " " << c.opacity;
    }
}

// The bloom's blurs step 1, 1, 2, 2; the down-sample weights by intensity
// when asked; the combine takes the distortion and the selection colours.
TEST_F(Manager, BloomBlurStepsAndCombineParameters) {
    StartWithBloom();
    const float bright[4] = {0.5f, 0.5f, 0.5f, 1}, zero[4] = {}, offset[2] = {0.25f, 0.75f};
    manager.SetBloom(bright, zero, 1, 1, 1);
    manager.SetDistortion(offset, 0.5f, 2.0f);
    const float c1[4] = {1, 2, 3, 4}, c2[4] = {5, 6, 7, 8}, c3[4] = {9, 10, 11, 12}, c4[4] = {13, 14, 15, 16};
    manager.SetSelectionColours(c1, c2);
    manager.SetSelectionColours2(c3, c4);
    Frame();
    EXPECT_TRUE(passes.Has("weighted down 2>5"));
    EXPECT_FLOAT_NEAR(passes.blurSteps, std::vector<float>({1, 1, 2, 2}));
    ASSERT_EQ(passes.combines.size(), 1u);
    const PostProc::CombineParams& p = passes.combines[0];
    EXPECT_EQ(p.variant, 0x5u);
    EXPECT_FLOAT_NEAR(p.distortionAmplitude, 0.5f);
    EXPECT_FLOAT_NEAR(p.distortionPhase, 2.0f);
    EXPECT_FLOAT_NEAR(p.distortionOffset[0], 0.25f);
    EXPECT_FLOAT_NEAR(p.distortionOffset[1], 0.75f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_NEAR(p.selection[i / 4][i % 4], float(i + 1)) << i;
}

// A debug mode set while the frame is drawn: 4 shows the light buffer, any
// other above 1 the scene surface, and nothing else runs; the target is
// put back either way.
TEST_F(Manager, DebugModeAtTheEndShowsOneSurface) {
    StartWithBloom();
    // A frame begun without a debug mode and ended with one.
    auto endWith = [this](uint32_t mode) {
        device.debugMode = 0;
        manager.Update(0);
        manager.BeginScene(1, 0);
        device.debugMode = mode;
        passes.calls.clear();
        device.calls.clear();
        manager.End();
    };
    const struct {
        uint32_t mode;
        std::vector<std::string> calls;
    } cases[] = {{4, {"copy 3>0"}}, {2, {"copy 1>0"}}, {3, {"copy 1>0"}}};
    for (const auto& c : cases) {
        endWith(c.mode);
        EXPECT_EQ(passes.calls, c.calls) << c.mode;
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "target+depth 0"), 1) << c.mode;
    }
    endWith(1);  // an ordinary end
    EXPECT_TRUE(passes.Has("combine 2>0"));
    // Without the light buffer, mode 4 is another debug mode.
    manager.DisableFlags(0x100);
    endWith(4);
    EXPECT_EQ(passes.calls, std::vector<std::string>({"copy 1>0"}));
}

// The passes of a call list from the first one named to the last.
std::vector<std::string> Between(const std::vector<std::string>& calls, const std::string& first,
                                 const std::string& last) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& c : calls) {
        in = in || c == first;
        if (in)
            out.push_back(c);
        if (in && c == last)
            break;
    }
    return out;
}

TEST_F(Manager, AmbientOcclusionDarkensTheWorkingSceneWithItsOwnRotationTexture) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    EXPECT_FALSE(manager.TestFlag(0x1000));
    manager.EnableFlags(0x1000);
    EXPECT_TRUE(targets.Requested() & 0x800) << "the quarter-size depth";
    Frame();
    const std::vector<std::string> expected = {"max depth 9>11",  "occlusion 11>5", "bilateral h 5>6",
                                               "bilateral v 6>5", "blur h 5>6",     "blur v 6>5",
                                               "mod2x 5>2"};
    EXPECT_EQ(Between(passes.calls, "max depth 9>11", "mod2x 5>2"), expected);
    ASSERT_NE(passes.occlusionRotation, nullptr);
    EXPECT_EQ(passes.occlusionRotation, manager.RotationTexture());
    EXPECT_FLOAT_NEAR(passes.occlusionParams, std::vector<float>({0.0f, 6.0f, 0.75f}));
    // Two unit directions a texel, an eighth of a turn apart.
    ASSERT_EQ(device.uploaded.size(), 16u);
    for (const uint32_t p : device.uploaded) {
        auto at = [p](int shift) { return ((p >> shift) & 0xFF) / 127.5f - 1.0f; };
        const float x1 = at(16), y1 = at(8), x2 = at(0), y2 = at(24);
        EXPECT_NEAR(x1 * x1 + y1 * y1, 1.0f, 0.02f);
        EXPECT_NEAR(x2 * x2 + y2 * y2, 1.0f, 0.02f);
        EXPECT_NEAR(x1 * x2 + y1 * y2, 0.7071f, 0.02f);
    }
    // Made once; dropped with the manager's resources.
    const size_t made = device.textures.size();
    Frame();
    EXPECT_EQ(device.textures.size(), made);
    manager.Destroy();
    EXPECT_EQ(manager.RotationTexture(), nullptr);
    EXPECT_EQ(device.LiveCount(), 0u);

    // Without depth of field (multisampling) there is no occlusion.
    manager.Create(false);
    manager.EnableFlags(0x1000);
    device.metrics[5] = 4;
    passes.calls.clear();
    Frame();
    EXPECT_FALSE(passes.Has("occlusion 11>5"));
}

TEST_F(Manager, HistogramReducesTheFinishedFrameAndChartsIt) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    manager.EnableFlags(0x80);
    EXPECT_EQ(targets.Requested() & 0x77000, 0x77000u);
    for (int frame = 0; frame < 2; ++frame) {
        passes.calls.clear();
        Frame();
        // After the scene has reached the back buffer.
        const std::vector<std::string> expected = {"copy 1>2",     "copy 2>0",    "copy 0>2",     "copy 2>17",   "bins 17>18",
                                                   "reduce 18>16", "reduce 16>12", "reduce 12>13", "smooth 13>14",
                                                   "chart 14>0"};
        EXPECT_EQ(passes.calls, expected);
    }
    EXPECT_EQ(passes.histogramFrames, std::vector<uint32_t>({0, 1}));
    EXPECT_EQ(manager.HistogramFrame(), 2u);
    manager.DisableFlags(0x80);
    passes.calls.clear();
    Frame();
    EXPECT_FALSE(passes.Has("bins 17>18"));
}

TEST_F(Manager, RampLightingProjectsThenOverlaysTheRampOnTheLightBuffer) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    manager.SetRampLighting(1);
    CIGrTexture* ramp = reinterpret_cast<CIGrTexture*>(uintptr_t{0x7770});
    const float range[2] = {10, 50};
    manager.SetRampTexture(ramp, range);
    manager.Update(0);
    manager.BeginScene(1, 0);
    CIGrCamera* camera = reinterpret_cast<CIGrCamera*>(uintptr_t{0x100});
    manager.RenderScene(camera, nullptr, 23, 1);
    // Normals in 3, the light buffer in 2; the overlay ends in 3.
    const std::vector<std::string> expected = {"ramp project 3>4", "ramp depth 10>4", "ramp overlay 2>3",
                                               "ramp surface 4>3", "copy depth"};
    EXPECT_EQ(passes.calls, expected);
    EXPECT_EQ(passes.rampTexture, ramp);
    EXPECT_FLOAT_NEAR(passes.rampDepth, std::vector<float>({1, 101}));
    // The inverted projection, transposed: its columns times the
    // projection's rows give the identity.
    ASSERT_EQ(passes.rampMatrix.size(), 16u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += device.projection.m[i * 4 + k] * passes.rampMatrix[j * 4 + k];
            EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
        }

    // Without a ramp texture the light buffer is only moved into 3.
    const float none[2] = {0, 1};
    manager.SetRampTexture(nullptr, none);
    passes.calls.clear();
    manager.RenderScene(camera, nullptr, 23, 1);
    EXPECT_TRUE(passes.Has("copy 2>3"));
    EXPECT_FALSE(passes.Has("ramp overlay 2>3"));
    // Outside ramp mode neither pass runs.
    manager.SetRampLighting(0);
    passes.calls.clear();
    manager.RenderScene(camera, nullptr, 23, 1);
    EXPECT_EQ(passes.calls, std::vector<std::string>({"copy depth"}));
}

TEST_F(Manager, UnpreparedPassesDrawStraightIntoTheBackBuffer) {
    StartWithBloom();
    passes.prepared = false;
    device.calls.clear();
    Frame();
    EXPECT_EQ(manager.SceneSurface(), 0u);
    EXPECT_TRUE(passes.calls.empty());
    const std::vector<std::string> expected = {"clear 3 00000000"};
    EXPECT_EQ(device.calls, expected);
}

TEST_F(Manager, DebugModeOnlyCopiesTheScene) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(false);
    device.debugMode = 3;
    Frame();
    EXPECT_EQ(manager.SceneSurface(), 0u);
    EXPECT_TRUE(passes.calls.empty());
}

TEST_F(Manager, ColourPassesRenderIntoTheSceneSurface) {
    StartWithBloom();
    manager.Update(0);
    manager.BeginScene(1, 0);
    device.calls.clear();
    CIGrCamera* camera = reinterpret_cast<CIGrCamera*>(uintptr_t{0x100});
    EXPECT_EQ(manager.RenderScene(camera, nullptr, 23, 2), 7u);
    const std::string scene = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(1)));
    std::vector<std::string> renders;
    for (const std::string& c : device.calls)
        if (c.rfind("render", 0) == 0)
            renders.push_back(c);
    // Light buffer enabled: 0x100201 | 0x20000, first with 0xA000.
    const std::vector<std::string> expected = {"render ex 12A201 " + scene, "render ex 34201 " + scene};
    EXPECT_EQ(renders, expected);
    EXPECT_EQ(manager.RenderScene(camera, nullptr, 23, 1), static_cast<uint32_t>(-1));
}

// Every pass of a scene with the light buffer and a reflection, then
// without the light buffer: targets, clears and render flags in order.
TEST_F(Manager, RenderScenePassesInOrder) {
    StartWithBloom();
    manager.Update(0);
    manager.BeginScene(1, 0);
    CIGrCamera* camera = reinterpret_cast<CIGrCamera*>(uintptr_t{0x100});
    CIGrCamera* mirror = reinterpret_cast<CIGrCamera*>(uintptr_t{0x200});
    auto index = [this](uint32_t surface) {
        return std::to_string(CFakePostProcDevice::Index(targets.GetTexture(surface)));
    };
    device.calls.clear();
    device.stages.clear();
    device.resolves.clear();
    passes.calls.clear();
    device.debugMode = 1;
    manager.RenderScene(camera, mirror, 23, 7);
    EXPECT_EQ(device.debugMode, 1u);  // put back after the light pre-pass
    std::vector<std::string> expected = {"targets 0 " + index(10), "clear 3 00000000", "render 40000",
                                         "targets " + index(2) + " " + index(10), "clear 3 00000000",
                                         "render 180C80", "targets " + index(3) + " " + index(10),
                                         "targets " + index(1) + " " + index(10), "render ex 12A201 " + index(1),
                                         "render ex 34201 " + index(1)};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(passes.calls, std::vector<std::string>({"copy depth", "reflections", "clear surface 1>1"}));
    // Normals, depth and light buffer resolved; the light buffer on stage 2,
    // surface 21 on 0 and 2 on 4 for the colour passes, 4 and 2 cleared.
    EXPECT_EQ(device.resolves, std::vector<std::string>({index(2) + "/0", "0/" + index(10), index(3) + "/0"}));
    EXPECT_EQ(device.stages,
              std::vector<std::string>({"2:" + index(3), "0:" + index(21), "4:" + index(2), "4:0", "2:0"}));
    device.calls.clear();
    manager.RenderScene(camera, nullptr, 23, 1);  // no reflection
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "render 180880"), device.calls.end());

    manager.DisableFlags(0x100);
    manager.Update(0);
    manager.BeginScene(1, 0);
    device.calls.clear();
    passes.calls.clear();
    manager.RenderScene(camera, mirror, 23, 3);
    expected = {"render ex 1AA421 " + index(1), "render ex 34021 " + index(1)};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(passes.calls, std::vector<std::string>({"clear surface 1>1", "copy depth", "reflections"}));
}

// The selection outline stays in the frame only when the scene surface was
// drawn and a selected object was among what it drew.
TEST_F(Manager, SelectionOutlineNeedsASelectedObjectDrawn) {
    StartWithBloom();
    manager.EnableFlags(0x4000);
    CIGrCamera* camera = reinterpret_cast<CIGrCamera*>(uintptr_t{0x100});
    const struct {
        uint32_t drawn, surface;
        bool kept;
    } cases[] = {{0, 23, false}, {0x40, 23, true}, {0x80, 23, true}, {0x20, 23, false}, {0x40, 4, false}};
    for (const auto& c : cases) {
        device.drawnFeatures = c.drawn;
        manager.Update(0);
        manager.BeginScene(1, 0);
        manager.RenderScene(camera, nullptr, c.surface, 2);
        EXPECT_EQ((manager.Active() & 0x4000) != 0, c.kept) << std::hex << c.drawn << " " << c.surface;
        passes.calls.clear();
        manager.End();
        EXPECT_EQ(passes.Has("selection 1>2"), c.kept) << std::hex << c.drawn << " " << c.surface;
    }
    manager.DisableFlags(0x4000);
    device.drawnFeatures = 0x40;
    manager.Update(0);
    manager.BeginScene(1, 0);
    manager.RenderScene(camera, nullptr, 23, 2);
    EXPECT_FALSE(manager.Active() & 0x4000);
}

TEST_F(Manager, DestroyReleasesEverything) {
    Caps(CAPS_FULL | 0x8);
    manager.Create(true);
    EXPECT_TRUE(manager.IsInitialised());
    EXPECT_TRUE(manager.UsesCompute());
    EXPECT_GT(device.LiveCount(), 0u);
    manager.Destroy();
    EXPECT_FALSE(manager.IsInitialised());
    EXPECT_EQ(manager.Supported(), 0u);
    EXPECT_EQ(manager.Enabled(), 0u);
    EXPECT_EQ(device.LiveCount(), 0u);
    EXPECT_TRUE(passes.Has("release"));
}

TEST_F(Manager, ComputeHoldsTheAntiAliasingModuleOnlyWithAGraphicsDevice) {
    Caps(CAPS_FULL | 0x8);
    {
        // No device to share: the compute layer logs it, post-processing
        // goes on without the module.
        CGrLogCapture log;
        manager.Create(true);
        EXPECT_EQ(manager.MlaaModule(), 0u);
        EXPECT_EQ(ComputeGetRefCount(), 0u);
        EXPECT_TRUE(log.Logged("DirectX 9 device must be created before Compute for graphics bind."));
        manager.Destroy();
    }
    CGrTestDevice graphics;
    ASSERT_TRUE(graphics.Get());
    manager.Create(true);
    EXPECT_NE(manager.MlaaModule(), 0u);
    EXPECT_EQ(ComputeGetRefCount(), 1u);
    manager.Destroy();
    EXPECT_EQ(manager.MlaaModule(), 0u);
    EXPECT_EQ(ComputeGetRefCount(), 0u);
}

// The CPU driver counting the modules it loads and unloads, and finding
// no kernel in them.
int s_loadedModules = 0;
cd::CUresult CountedLoad(cd::CUmodule* module, const void* image) {
    const auto load =
        reinterpret_cast<cd::CUresult (*)(cd::CUmodule*, const void*)>(cd::LibraryLookup(cd::CpuDriver(), "cuModuleLoadData"));
    const cd::CUresult r = load(module, image);
    s_loadedModules += r == cd::CUDA_SUCCESS;
    return r;
}
cd::CUresult CountedUnload(cd::CUmodule module) {
    const auto unload = reinterpret_cast<cd::CUresult (*)(cd::CUmodule)>(cd::LibraryLookup(cd::CpuDriver(), "cuModuleUnload"));
    const cd::CUresult r = unload(module);
    s_loadedModules -= r == cd::CUDA_SUCCESS;
    return r;
}
cd::CUresult NoKernel(cd::CUfunction*, cd::CUmodule, const char*) {
    return cd::CUDA_ERROR_NOT_FOUND;
}

TEST_F(Manager, AModuleWithoutTheKernelsIsUnloadedAndTheLayerShutDown) {
    Caps(CAPS_FULL | 0x8);
    const cd::Library* full = cd::CpuDriver();
    std::vector<cd::Entry> entries(full->entries, full->entries + full->count);
    for (cd::Entry& e : entries) {
        if (std::strcmp(e.name, "cuModuleLoadData") == 0)
            e.function = reinterpret_cast<void*>(&CountedLoad);
        else if (std::strcmp(e.name, "cuModuleUnload") == 0)
            e.function = reinterpret_cast<void*>(&CountedUnload);
    }
    CGrTestDevice graphics;
    ASSERT_TRUE(graphics.Get());
    // Kernels found: the module is held until the manager goes.
    cd::Library counted = {full->name, entries.data(), entries.size()};
    ComputeSetLibraryForTest(&counted);
    ComputeResetForTest();
    s_loadedModules = 0;
    manager.Create(true);
    EXPECT_NE(manager.MlaaModule(), 0u);
    EXPECT_EQ(s_loadedModules, 1);
    manager.Destroy();
    EXPECT_EQ(s_loadedModules, 0);

    for (cd::Entry& e : entries)
        if (std::strcmp(e.name, "cuModuleGetFunction") == 0)
            e.function = reinterpret_cast<void*>(&NoKernel);
    ComputeResetForTest();
    {
        CGrLogCapture log;
        manager.Create(true);
        EXPECT_TRUE(log.Logged("Error loading MLAA compute module."));
    }
    EXPECT_EQ(manager.MlaaModule(), 0u);
    EXPECT_EQ(ComputeGetRefCount(), 0u);
    EXPECT_EQ(s_loadedModules, 0);
    manager.Destroy();
    ComputeResetForTest();
    ComputeSetLibraryForTest(cd::CpuDriver());
}

}  // namespace

namespace {

// The built-in device reports the draw bits of the device's status word,
// which decide whether a selected object was drawn, and clears them.
TEST(PostProcDevice, DrawnFeaturesAreTheDevicesStatusWord) {
    CGrTestDevice graphics;
    ASSERT_TRUE(graphics.Get());
    PostProc::IDevice* device = PostProcDevice();
    device->ResetDrawnFeatures();
    EXPECT_EQ(device->GetDrawnFeatures(), 0u);
    GrAddStatusFlags(0x40);
    EXPECT_EQ(device->GetDrawnFeatures(), 0x40u);
    device->ResetDrawnFeatures();
    EXPECT_EQ(device->GetDrawnFeatures(), 0u);
}

}  // namespace
