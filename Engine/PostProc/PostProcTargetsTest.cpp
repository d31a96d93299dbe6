/*
 * Runs a render-target set against a fake device and checks how it sizes, creates, binds and gives
 * up its surfaces. The fixture gives each of its tests a new device and set; a test sets a back
 * buffer size, requests surface bits, and then changes the device or binds a target. The evidence
 * is what the fake records: a list of call strings, bind and flush counters, and the properties of
 * each texture. Several tests clear the list after the setup, so that only the step under test is
 * compared.
 */
#include "Engine/PostProc/PostProcTargets.h"

#include "Engine/PostProc/PostProcShaderPasses.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/PostProc/PostProcTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Bits 1 to 6 and 9, plus bit 10 for the readable depth surface. Tests that pass 0x27E without it
// get no depth texture.
constexpr uint32_t ALL_BASE = 0x27E | 0x400;

struct Targets : ::testing::Test {
    // Declared before the set and so destroyed after it: the set's destructor still hands its
    // textures back to this device.
    CFakePostProcDevice device;
    PostProc::CRenderTargets targets{&device};

    // Matches by prefix, so "target" also counts the "targets" and "target+depth" entries.
    uint32_t CountCalls(const std::string& prefix) const {
        return static_cast<uint32_t>(std::count_if(device.calls.begin(), device.calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }
};

TEST_F(Targets, TinyBackBufferGivesFourByFourSceneAndOnePixelQuarters) {
    // Both sides are raised to the minimum of 4, and 4 >> 2 gives 1 for the quarter surfaces.
    // Surface 0 still reports the real 3 by 2.
    device.SetBackBuffer(3, 2);
    targets.Request(ALL_BASE);
    ASSERT_FALSE(targets.Failed());
    EXPECT_EQ(targets.GetDims(1).width, 4u);
    EXPECT_EQ(targets.GetDims(1).height, 4u);
    EXPECT_EQ(targets.GetDims(0).width, 3u);
    EXPECT_EQ(targets.GetDims(0).height, 2u);
    const auto& quarter = device.Of(targets.GetTexture(5));
    EXPECT_EQ(quarter.dims.x, 1u);
    EXPECT_EQ(quarter.dims.y, 1u);
    EXPECT_EQ(device.Of(targets.GetTexture(9)).format, 13u);
    EXPECT_TRUE(device.Of(targets.GetTexture(10)).depth);
    EXPECT_EQ(device.Of(targets.GetTexture(10)).format, 30u);
    EXPECT_EQ(device.Of(targets.GetTexture(2)).format, 2u);
    EXPECT_EQ(targets.GetTexture(0), nullptr);
    EXPECT_EQ(targets.GetTexture(22), nullptr);
    EXPECT_EQ(targets.GetTexture(7), nullptr);  // not requested
    // The notice goes out once and last, after the trial binds have succeeded.
    EXPECT_EQ(CountCalls("changed"), 1u);
    EXPECT_EQ(device.calls.back(), "changed");
}

TEST_F(Targets, DimsFollowTheRulesForEverySurface) {
    device.SetBackBuffer(1280, 720);
    // Only seven surfaces are requested, yet the others have sizes too, since these come from the
    // rules. The sixteenth surfaces get 1280 >> 4 = 80 and 720 >> 4 = 45; number 23 lies past the
    // last surface and gets zeros.
    targets.Request(0x27E);
    const struct {
        uint32_t surface, width, height;
    } cases[] = {{0, 1280, 720},  {4, 1280, 720},   {5, 320, 180},  {11, 320, 180}, {7, 80, 45},
                 {12, 64, 64},    {13, 16, 16},     {16, 256, 256}, {18, 1024, 1024}, {19, 1024, 1024},
                 {22, 1280, 720}, {23, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(targets.GetDims(c.surface).width, c.width) << c.surface;
        EXPECT_EQ(targets.GetDims(c.surface).height, c.height) << c.surface;
    }
    // The aspect is 0 by default, for which the rectangle covers the whole back buffer.
    const PostProcRect rect = targets.GetOutputRect();
    EXPECT_FLOAT_NEAR(rect.x0, 0.0f);
    EXPECT_FLOAT_NEAR(rect.x1, 1.0f);
}

TEST_F(Targets, MultisamplingDropsTheReadableDepthAndRebuilds) {
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    CIGrTexture* work = targets.GetTexture(2);
    ASSERT_NE(targets.GetTexture(10), nullptr);
    ASSERT_TRUE(targets.Update());
    // Metric 5 is the one the set reads as multisampling. A nonzero value rebuilds the set
    // although the back buffer size is the same.
    device.metrics[5] = 4;
    ASSERT_TRUE(targets.Update());
    EXPECT_EQ(targets.GetTexture(10), nullptr);
    // Resized in place, not made again.
    EXPECT_EQ(targets.GetTexture(2), work);
    // Bit 10 is still requested, so the depth surface comes back without a new Request.
    device.metrics[5] = 0;
    ASSERT_TRUE(targets.Update());
    EXPECT_NE(targets.GetTexture(10), nullptr);
}

TEST_F(Targets, DeviceResetRebindsEachSurfaceOnceAndKeepsTextures) {
    device.SetBackBuffer(64, 32);
    targets.Request(0x27E);
    const uint32_t made = static_cast<uint32_t>(device.textures.size());
    CIGrTexture* scene = targets.GetTexture(1);
    device.calls.clear();
    device.binds = 0;
    EXPECT_TRUE(targets.Update());
    EXPECT_EQ(device.binds, 0u);
    // The count is compared for equality only, so a value that differs from the stored one is
    // taken as a reset. The size is unchanged, so the textures are bound again and none is made.
    device.resetCount = 5;
    EXPECT_TRUE(targets.Update());
    // Surfaces 1-6 and 9, then the back buffer.
    EXPECT_EQ(device.binds, 7u + 1u);
    EXPECT_EQ(device.textures.size(), made);
    EXPECT_EQ(targets.GetTexture(1), scene);
    EXPECT_EQ(device.calls.back(), "target+depth 0");
}

TEST_F(Targets, UnbindableSurfaceFailsTheSetUntilTheNextRequest) {
    CGrLogCapture log;
    device.SetBackBuffer(64, 32);
    device.failBindOf = 3;  // the third texture made: surface 3
    targets.Request(0x27E);
    EXPECT_TRUE(targets.Failed());
    EXPECT_TRUE(log.Logged("Failed to create post proc surface 3"));
    // One failed bind gives up the whole set: the textures that did bind are released too, and the
    // requested bits are cleared.
    EXPECT_EQ(device.LiveCount(), 0u);
    EXPECT_EQ(targets.GetTexture(1), nullptr);
    EXPECT_EQ(targets.Requested(), 0u);
    // The mark alone stops this call, before the device is asked for its size.
    EXPECT_FALSE(targets.Update());
    // A request, even of nothing new, clears the mark and retries.
    device.failBindOf = 0;
    // The mask has to be given in full again, because the failure cleared the requested bits.
    targets.Request(0x27E);
    EXPECT_FALSE(targets.Failed());
    EXPECT_NE(targets.GetTexture(1), nullptr);
}

TEST_F(Targets, ZeroBackBufferFailsWithoutChangingAnything) {
    device.SetBackBuffer(64, 32);
    targets.Request(0x27E);
    CIGrTexture* scene = targets.GetTexture(1);
    // One zero side is enough. The set keeps its last good size and textures, and no mark is set.
    device.SetBackBuffer(0, 32);
    EXPECT_FALSE(targets.Update());
    EXPECT_FALSE(targets.Failed());
    EXPECT_EQ(targets.GetTexture(1), scene);
    EXPECT_EQ(targets.GetDims(0).width, 64u);
}

TEST_F(Targets, ShadowSizeRemakesTheShadowSurfaces) {
    device.SetBackBuffer(64, 32);
    // 0x380000 is bits 19, 20 and 21, the three shadow surfaces.
    targets.Request(0x27E | 0x380000);
    CIGrTexture* shadow = targets.GetTexture(19);
    CIGrTexture* moments = targets.GetTexture(20);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(device.Of(shadow).format, 31u);
    EXPECT_EQ(device.Of(moments).format, 11u);
    EXPECT_EQ(device.Of(moments).flags, 1u);
    // The depth surfaces are created again under new pointers, while surface 20 is resized in
    // place and keeps its own.
    targets.SetShadowSize(2048);
    EXPECT_NE(targets.GetTexture(19), shadow);
    // The fake keeps its record of a released texture, so the old pointer can still be looked up.
    EXPECT_FALSE(device.Of(shadow).live);
    EXPECT_EQ(device.Of(targets.GetTexture(19)).dims.x, 2048u);
    EXPECT_EQ(targets.GetTexture(20), moments);
    EXPECT_EQ(device.Of(moments).dims.x, 2048u);
}

TEST_F(Targets, BindingSkipsRepeatsAndResetReturnsToTheBackBuffer) {
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    device.calls.clear();
    targets.SetTarget(5, false);
    targets.SetTarget(5, false);
    EXPECT_EQ(CountCalls("target"), 1u);
    // Clear flags 3 include depth, so surface 5 is bound again with a depth target before the
    // clear, although it is already the colour target.
    targets.SetTargetAndClear(5, 3, 0x112233);
    // With depth: surface 10 as the depth target.
    EXPECT_EQ(device.calls[device.calls.size() - 2],
              "targets " + std::to_string(CFakePostProcDevice::Index(targets.GetTexture(5))) + " " +
                  std::to_string(CFakePostProcDevice::Index(targets.GetTexture(10))));
    EXPECT_EQ(device.calls.back(), "clear 3 00112233");
    device.calls.clear();
    targets.ResetTarget();
    // The second reset finds the back buffer cached and binds nothing.
    targets.ResetTarget();
    EXPECT_EQ(CountCalls("target+depth 0"), 1u);
}

TEST_F(Targets, ModelsDrawIntoTheSurfaceWithDepthAndResetPutsTheStateBack) {
    struct CRestore final : PostProc::IStateRestore {
        std::vector<std::string>* calls;
        void RestoreState() override { calls->push_back("restore"); }
    } restore;
    // Shares the device's list, so that the order of the bind and the restore can be compared.
    restore.calls = &device.calls;
    targets.SetStateRestore(&restore);
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    // Building the set ends with the back buffer bound, which reads as null here.
    EXPECT_EQ(targets.ActiveRenderTarget(), nullptr);
    device.calls.clear();
    // The set passes the array on without looking into it, so null models are enough to check the
    // count.
    CIGrModel* models[2] = {};
    targets.DrawModelsToSurface(2, models, 2);
    EXPECT_EQ(targets.ActiveRenderTarget(), targets.GetTexture(2));
    const std::vector<std::string> drawn = {"targets " + std::to_string(CFakePostProcDevice::Index(targets.GetTexture(2))) +
                                                " " + std::to_string(CFakePostProcDevice::Index(targets.GetTexture(10))),
                                            "draw 2"};
    EXPECT_EQ(device.calls, drawn);
    device.calls.clear();
    targets.ResetTarget();
    EXPECT_EQ(targets.ActiveRenderTarget(), nullptr);
    const std::vector<std::string> reset = {"target+depth 0", "restore"};
    EXPECT_EQ(device.calls, reset);
    // The restore object is a local and dies before the fixture's set, which must not be left
    // holding its address.
    targets.SetStateRestore(nullptr);
}

TEST_F(Targets, PassFrameStartsOnlyOnTheBackBuffer) {
    // In this style the child process runs the test from its start, so the setup below is repeated
    // there before the statement that must die.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    PostProc::CShaderPasses passes(&targets);
    // With surface 5 bound ActiveRenderTarget is not null, the state in which BeginFrame has to
    // stop the process.
    targets.SetTarget(5, false);
    EXPECT_DEATH(passes.BeginFrame(), "!s_activeRenderTarget");
}

// The back buffer and the scene are copied by the device: unfiltered and
// only into a surface of their own size.
TEST_F(Targets, DeviceCopiesTakeNoFilterAndNoOtherSize) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    ASSERT_FALSE(targets.Failed());
    PostProc::CShaderPasses passes(&targets);
    // Each row breaks one rule only: the first two copy between equal sizes but ask for filtering,
    // the last two ask for none but go from 64 by 32 to 16 by 8. The messages are regular
    // expressions, hence the escaped brackets.
    const struct {
        uint32_t from, to;
        bool bilinear;
        const char* message;
    } cases[] = {
        {POST_SURFACE_SCENE, POST_SURFACE_WORK, true, "!bilerp"},
        {POST_SURFACE_BACK_BUFFER, POST_SURFACE_WORK, true, "!bilerp"},
        {POST_SURFACE_SCENE, POST_SURFACE_QUARTER_A, false, "GetDims\\(source\\) == "},
        {POST_SURFACE_BACK_BUFFER, POST_SURFACE_QUARTER_A, false, "GetDims\\(source\\) == "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_DEATH(passes.Copy(c.from, c.to, c.bilinear), c.message);
    }
    targets.SetStateRestore(nullptr);
}

// Every surface requested: made in the set's order, bound in the
// realisation order (the depth ones with no colour), and on a rebuild the
// scene and depth surfaces made anew while the others keep their textures.
TEST_F(Targets, SurfacesAreMadeAndBoundInTheirOrders) {
    // Bits 1 to 21, every surface that can have a texture.
    constexpr uint32_t EVERY = 0x3FFFFE;
    device.SetBackBuffer(64, 32);
    targets.Request(EVERY);
    ASSERT_FALSE(targets.Failed());
    // The fake numbers its textures from 1 as they are made, so a surface's place in this list
    // gives its index. Surface 20 is made after the three depth surfaces.
    const uint32_t made[] = {1, 2, 3, 4, 9, 5, 11, 6, 7, 8, 10, 19, 21, 20, 17, 18, 15, 16, 12, 13, 14};
    for (uint32_t i = 0; i < std::size(made); ++i)
        EXPECT_EQ(CFakePostProcDevice::Index(targets.GetTexture(made[i])), i + 1) << "surface " << made[i];

    device.calls.clear();
    device.resetCount = 1;
    ASSERT_TRUE(targets.Update());
    std::vector<std::string> expected;
    for (const uint32_t s : {1, 10, 2, 3, 4, 19, 21, 9, 20, 5, 6, 11, 7, 8, 17, 18, 15, 16, 12, 13, 14}) {
        const std::string index = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(s)));
        // A null colour is recorded as 0, so a depth surface reads "targets 0" and then its index.
        expected.push_back(s == 10 || s == 19 || s == 21 ? "targets 0 " + index : "target " + index);
    }
    expected.push_back("target+depth 0");
    EXPECT_EQ(device.calls, expected);

    CIGrTexture* before[23];
    for (uint32_t s = 0; s < 23; ++s)
        before[s] = targets.GetTexture(s);
    // A new size forces the full rebuild, in which the shadow pair is made anew although its size
    // stays at 1024.
    device.SetBackBuffer(128, 64);
    ASSERT_TRUE(targets.Update());
    for (uint32_t s = 1; s < 22; ++s) {
        const bool remade = s == 1 || s == 10 || s == 19 || s == 21;
        EXPECT_EQ(targets.GetTexture(s) != before[s], remade) << "surface " << s;
        EXPECT_EQ(device.Of(before[s]).live, !remade) << "surface " << s;
    }
    EXPECT_EQ(device.Of(targets.GetTexture(2)).dims.x, 128u);
    // 128 >> 4 is 8, while surface 17 below has a fixed size.
    EXPECT_EQ(device.Of(targets.GetTexture(7)).dims.x, 8u);
    EXPECT_EQ(device.Of(targets.GetTexture(17)).dims.x, 1024u);
}

// A surface bound with depth and then without it is bound again: the
// cached pair follows every binding.
TEST_F(Targets, TheDepthOfABindingIsCachedBothWays) {
    device.SetBackBuffer(64, 32);
    targets.Request(ALL_BASE);
    device.calls.clear();
    const std::string quarter = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(5)));
    const std::string depth = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(10)));
    // Six requests give four bindings: the fourth and the sixth repeat the pair before them and
    // are dropped.
    targets.SetTarget(5, false);
    targets.SetTarget(5, true);
    targets.SetTarget(5, false);
    targets.SetTarget(5, false);
    targets.SetTarget(5, true);
    targets.SetTarget(5, true);
    const std::vector<std::string> expected = {"target " + quarter, "targets " + quarter + " " + depth,
                                               "target " + quarter, "targets " + quarter + " " + depth};
    EXPECT_EQ(device.calls, expected);
}

// A change of target is flushed before and after (the passes draw at
// once); the back buffer always comes with the device's depth, as does a
// surface asked with depth when there is no readable depth surface.
TEST_F(Targets, TargetChangesAreFlushedAndTheBackBufferKeepsItsDepth) {
    device.SetBackBuffer(64, 32);
    // Bit 10 is left out, so surface 5 asked with depth gets the device's own buffer.
    targets.Request(0x27E | 1u << POST_SURFACE_SHADOW);
    EXPECT_NE(targets.GetTexture(POST_SURFACE_SHADOW), nullptr);
    EXPECT_EQ(targets.GetTexture(POST_SURFACE_SHADOW_MOMENTS), nullptr);
    EXPECT_EQ(targets.GetTexture(POST_SURFACE_SHADOW_B), nullptr);
    EXPECT_EQ(targets.GetTexture(POST_SURFACE_DEPTH), nullptr);
    const std::string quarter = std::to_string(CFakePostProcDevice::Index(targets.GetTexture(5)));
    device.calls.clear();
    device.flushes = 0;
    targets.SetTarget(5, true);
    EXPECT_EQ(device.flushes, 2u);
    targets.SetTarget(5, true);
    EXPECT_EQ(device.flushes, 2u);
    // Asked without depth, yet the recorded call below has it.
    targets.SetTarget(POST_SURFACE_BACK_BUFFER, false);
    EXPECT_EQ(device.flushes, 4u);
    const std::vector<std::string> expected = {"target+depth " + quarter, "target+depth 0"};
    EXPECT_EQ(device.calls, expected);
    // The back buffer bound so is what a reset returns to: nothing to bind.
    targets.ResetTarget();
    EXPECT_EQ(device.calls.size(), 2u);

    // A reset realises each surface between two flushes.
    device.resetCount = 3;
    device.flushes = 0;
    ASSERT_TRUE(targets.Update());
    // Eight surfaces: 1 to 6, 9 and 19. The closing bind of the back buffer adds no flush.
    EXPECT_EQ(device.flushes, 2u * 8u);
}

TEST(PostProcImageSize, CountsLevelsInKib) {
    // The first level is 64 * 64 * 4 = 16384 bytes, or 16 KiB; the next two add 4 and 1.
    EXPECT_EQ(PostProcImageSizeKb(2, 64, 64, 3, false), 16u);
    EXPECT_EQ(PostProcImageSizeKb(2, 64, 64, 3, true), 21u);
}

}  // namespace
