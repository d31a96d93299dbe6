/*
 * Drives composites frame by frame and checks how the queue shares, delays and finishes their
 * work. The tests hold work back through the fakes: scratch textures that fail to be created make
 * a composite wait, and ones that stay unloaded keep it painting. Progress is then read from the
 * debug info, the composite and cache counts, and the fake's recorded requests. Composites are
 * released within each test, so the live texture counts can be compared with zero.
 */
#include "Game/Composite/CpsComposite.h"

#include "Game/Composite/CpsCompositeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace CpsTest;
using Composite::IComposite;

using CompositeQueueTest = CompositeFixture;

TEST_F(CompositeQueueTest, SameVariantSharesTexturesAndPaintsOnce) {
    IComposite* first = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    IComposite* second = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 1u);
    EXPECT_EQ(textures.Live("outColor"), 1);
    // The second found the textures: nothing to paint, only its meshes.
    EXPECT_EQ(Info(second).texInvalid, 0u);
    EXPECT_EQ(Info(second).updateState, Composite::COMPOSITE_STATE_GEOMETRY);

    // Scratch textures made from here on stay unloaded, which holds the first composite in its
    // paint state while the second, with only meshes to build, finishes.
    textures.scratchLoaded = false;
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(Info(second).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_EQ(Info(first).updateState, Composite::COMPOSITE_STATE_PAINT);
    const size_t loads = textures.loads.size();
    EXPECT_GT(loads, 0u);

    // Released by its owner while painting for both: it lives until the
    // pass ends.
    first->Release();
    EXPECT_EQ(Composite::CompositeGetCount(), 2u);
    textures.LoadAll();
    Drain();
    EXPECT_EQ(Composite::CompositeGetCount(), 1u);
    // Painting went on with the textures already requested; nothing was loaded a second time.
    EXPECT_EQ(textures.loads.size(), loads);
    EXPECT_EQ(textures.Lines("copy-out").size(), 0u);  // the meshes showed the scratch textures
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 1u);

    // The last user lets the shared textures go; a new one paints again.
    second->Release();
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 0u);
    IComposite* third = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    Drain();
    EXPECT_GT(textures.loads.size(), loads);
    third->Release();
    EXPECT_EQ(textures.LiveTotal(), 0);
}

TEST_F(CompositeQueueTest, DifferentSizeOrVariantGetsItsOwnEntry) {
    IComposite* full = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    IComposite* half = CompositeCreate(Composite::COMPOSITE_FLAG_HALF_RES, nullptr, RACE, GUARD, 0);
    // Without a cache entry of its own, a composite keeps its textures to itself.
    IComposite* uncached = CompositeCreate(Composite::COMPOSITE_FLAG_NO_CACHE_ENTRY, nullptr, RACE, GUARD2, 0);
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 2u);
    IComposite* other = CompositeCreate(0, nullptr, RACE, GUARD2, 0);
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 3u);
    // One colour output for each of the four composites, although the cache counts only three
    // entries.
    EXPECT_EQ(textures.Live("outColor"), 4);
    Drain();
    for (IComposite* composite : {full, half, other, uncached})
        EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    uncached->Release();
    EXPECT_EQ(Composite::CompositeGetCacheCount(), 3u);
    for (IComposite* composite : {full, half, other})
        composite->Release();
    EXPECT_EQ(textures.LiveTotal(), 0);
}

TEST_F(CompositeQueueTest, PainterModelIsKeptUntilReady) {
    IComposite* first = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    // Taken before the second composite is created, since Last() would then return that one's
    // model.
    CFakeModel* firstModel = models.Last();
    IComposite* second = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    Drain();
    // The model turns unready only after all work is done, so from here on its readiness alone
    // decides how long it is kept.
    firstModel->ready = false;
    first->Release();
    EXPECT_GT(firstModel->refs, 0);
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_GT(firstModel->refs, 0);
    firstModel->ready = true;
    // The reference is dropped during an advance that finds the model ready; setting the flag does
    // nothing by itself.
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(firstModel->refs, 0);
    second->Release();
}

TEST_F(CompositeQueueTest, LowPriorityWorkRunsEverySixteenthFrame) {
    textures.failScratch = true;  // every step waits
    IComposite* composite = FromAppearance();
    composite->SetPriority(Composite::COMPOSITE_PRIORITY_LOW);
    std::vector<uint32_t> steps;
    uint32_t attempts = 0;
    for (uint32_t frame = 0; frame < 60; ++frame) {
        CompositeAdvance(1.0f / 60.0f);
        // A failed request still counts, so a change in this number marks a frame in which the
        // composite was tried.
        const uint32_t now = textures.ScratchRequests();
        if (now != attempts)
            steps.push_back(frame);
        attempts = now;
    }
    // With steps 16 frames apart, 60 frames hold at least three wherever the first one falls:
    // starting as late as frame 15 gives 15, 31 and 47.
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i] - steps[i - 1], 16u);
    composite->Release();
}

TEST_F(CompositeQueueTest, WaitingCompositeStopsTheWalk) {
    IComposite* a = FromAppearance();
    IComposite* b = FromAppearance();
    textures.failScratch = true;
    CompositeAdvance(1.0f / 60.0f);
    // a waited; b was not tried.
    EXPECT_EQ(textures.ScratchRequests(), 2u);
    EXPECT_EQ(Info(b).updateState, Composite::COMPOSITE_STATE_START);
    textures.failScratch = false;
    Drain();
    EXPECT_EQ(Info(a).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_EQ(Info(b).updateState, Composite::COMPOSITE_STATE_DONE);
    a->Release();
    b->Release();
}

TEST_F(CompositeQueueTest, KeepAliveHoldsTheCompositeUntilDoneOrShutdown) {
    IComposite* done = FromAppearance();
    textures.scratchLoaded = false;
    // The argument true keeps the composite alive past its owner's release, as the count of 1
    // below shows.
    EXPECT_EQ(done->Update(true), Composite::COMPOSITE_UPDATE_LOADING);
    done->Release();
    EXPECT_EQ(Composite::CompositeGetCount(), 1u);
    textures.LoadAll();
    Drain();
    EXPECT_EQ(Composite::CompositeGetCount(), 0u);

    textures.failScratch = true;
    IComposite* stuck = FromAppearance();
    EXPECT_EQ(stuck->Update(true), Composite::COMPOSITE_UPDATE_WAITING);
    stuck->Release();
    EXPECT_EQ(Composite::CompositeGetCount(), 1u);
    // Nothing can finish this composite while scratch creation fails, so shutdown has to drop it.
    // TearDown shuts down once more, so a repeated call must work too.
    CompositeShutdown();
    EXPECT_EQ(Composite::CompositeGetCount(), 0u);
}

}  // namespace
