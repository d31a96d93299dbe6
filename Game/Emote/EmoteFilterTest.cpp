/*
 * Tests the filter row of the "anim" chunk and the function that moves version 1 durations into
 * version 2. A fake packfile stands between the two: it records the arguments of ApplyFilters and,
 * when given roots, walks the row's version table and calls the filters it finds. The tests build
 * both layouts by hand from vectors, and the roots hold plain pointers into them, so the vectors
 * have to outlive the call.
 */
#include "Game/Emote/EmoteFilter.h"

#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the rows it is asked to apply and, given a chunk stored at an
// older version, runs the filters of the later versions on its two roots.
class CFakePackFile : public NPackFile::CPackFile {
public:
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void* LockChunk(uint32_t, uint32_t, uint32_t* bytes) override {
        if (bytes)
            *bytes = 0;
        return nullptr;
    }
    void UnlockChunk(uint32_t) override {}
    bool IsReady() override { return true; }
    // The recorded arguments let a test compare the row by address. Without an old root no filter
    // runs and the call just returns m_result.
    uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) override {
        m_rowCount = rowCount;
        m_rows = rows;
        m_context = context;
        ++m_calls;
        if (m_oldRoot) {
            // Starts one past the stored version, because a version's filter converts from the one
            // before it. With stored version 1 and three versions, just v = 2 runs.
            for (uint32_t v = m_storedVersion + 1; v < rows[0].versionCount; ++v) {
                if (rows[0].versions[v].filterFunc)
                    rows[0].versions[v].filterFunc(context, m_oldRoot, m_newRoot, nullptr);
            }
        }
        return m_result;
    }
    uint32_t m_storedVersion = 0;
    const void* m_oldRoot = nullptr;
    void* m_newRoot = nullptr;
    uint32_t m_rowCount = 0;
    const PackFilterRow* m_rows = nullptr;
    // Starts out non-null so that a null seen after the call proves that null was passed in.
    void* m_context = reinterpret_cast<void*>(1);
    uint32_t m_result = 0;
    int m_calls = 0;
};

TEST(EmoteFilterTest, FilterRowHasThreeVersionsAndOneFilter) {
    // The first letter sits in the lowest byte: 0x61 is "a" and 0x6D is "m".
    EXPECT_EQ(EMOTE_FILTER_ROW.chunkId, 0x6D696E61u);  // "anim"
    ASSERT_EQ(EMOTE_FILTER_ROW.versionCount, 3u);
    EXPECT_EQ(EMOTE_FILTER_ROW.versions[0].filterFunc, nullptr);
    EXPECT_EQ(EMOTE_FILTER_ROW.versions[1].filterFunc, nullptr);
    EXPECT_EQ(EMOTE_FILTER_ROW.versions[2].filterFunc, &EmoteFilterTimingsV2);
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(EMOTE_FILTER_ROW.versions[v].skip, 0u);
}

TEST(EmoteFilterTest, FilterChunksAppliesTheOneRow) {
    CFakePackFile packfile;
    // The result is checked with 1 here and with 0 below, which shows that EmoteFilterChunks
    // passes it through and does not return a constant.
    packfile.m_result = 1;
    EXPECT_EQ(EmoteFilterChunks(&packfile), 1u);
    EXPECT_EQ(packfile.m_calls, 1);
    EXPECT_EQ(packfile.m_rowCount, 1u);
    EXPECT_EQ(packfile.m_rows, &EMOTE_FILTER_ROW);
    EXPECT_EQ(packfile.m_context, nullptr);
    packfile.m_result = 0;
    EXPECT_EQ(EmoteFilterChunks(&packfile), 0u);
}

TEST(EmoteFilterTest, TimingsTakeTheOldDurations) {
    // Two animations: one with two timings, one without any.
    std::vector<PackEmoteTimingV1> oldTimings = {{11, 100, 200, 500, 2000}, {12, 1, 2, 3, 4}};
    std::vector<PackEmoteAnimationV1> oldAnimations(2);
    oldAnimations[0].token = 7;
    oldAnimations[0].timings = {2, oldTimings.data()};
    oldAnimations[1].token = 8;
    // A count of 0 with a null pointer must be accepted; the inner loop then never reads the
    // pointer.
    oldAnimations[1].timings = {0, nullptr};
    PackEmoteAnimationsV1 oldRoot = {{2, oldAnimations.data()}};

    // The converted layout, as the packfile leaves it: members matched by
    // name carried over, the rest garbage.
    const wchar* model = u"Models\\Dog.model";
    // The three durations start with recognisable filler, so a field the filter skips would fail
    // the checks, including the outro that has to become 0.
    std::vector<PackEmoteTimingV2> newTimings = {{model, 0.5f, 0.75f, 0xAAAA, 0xBBBB, 0xCCCC},
                                                 {model, 1, 2, 0xAAAA, 0xBBBB, 0xCCCC}};
    std::vector<PackEmoteAnimationV2> newAnimations(2);
    newAnimations[0].Token = 7;
    newAnimations[0].Timing = {2, newTimings.data()};
    newAnimations[1].Token = 8;
    newAnimations[1].Timing = {0, nullptr};
    PackEmoteAnimationsV2 newRoot = {{2, newAnimations.data()}};

    CFakePackFile packfile;
    // With version 1 stored, the fake runs the version 2 filter on the two roots, so the path
    // through EmoteFilterChunks and the filter row is covered as well.
    packfile.m_storedVersion = 1;
    packfile.m_oldRoot = &oldRoot;
    packfile.m_newRoot = &newRoot;
    EmoteFilterChunks(&packfile);
    EXPECT_EQ(newTimings[0].IntroDuration, 500u);
    EXPECT_EQ(newTimings[0].LoopDuration, 2000u);
    EXPECT_EQ(newTimings[0].OutroDuration, 0u);
    EXPECT_EQ(newTimings[1].IntroDuration, 3u);
    EXPECT_EQ(newTimings[1].LoopDuration, 4u);
    EXPECT_EQ(newTimings[1].OutroDuration, 0u);
    // Nothing else is written.
    EXPECT_EQ(newTimings[0].ModelFile, model);
    EXPECT_EQ(newTimings[0].BlendIn, 0.5f);
    EXPECT_EQ(newTimings[0].BlendOut, 0.75f);
    EXPECT_EQ(newAnimations[0].Token, 7u);
    // The old root is input and has to stay as it was.
    EXPECT_EQ(oldTimings[0].duration, 500u);
}

TEST(EmoteFilterTest, NewArraysShorterThanTheOldAreNotOverrun) {
    std::vector<PackEmoteTimingV1> oldTimings = {{1, 0, 0, 10, 20}, {2, 0, 0, 30, 40}};
    std::vector<PackEmoteAnimationV1> oldAnimations(2);
    oldAnimations[0].timings = {2, oldTimings.data()};
    oldAnimations[1].timings = {2, oldTimings.data()};
    PackEmoteAnimationsV1 oldRoot = {{2, oldAnimations.data()}};

    // One animation with one timing in the new layout.
    std::vector<PackEmoteTimingV2> newTimings(1);
    // The old side has two animations with two timings each, so the smaller count, 1, must win at
    // both levels; a second write would land past the end of these vectors.
    std::vector<PackEmoteAnimationV2> newAnimations(1);
    newAnimations[0].Timing = {1, newTimings.data()};
    PackEmoteAnimationsV2 newRoot = {{1, newAnimations.data()}};

    // Called directly, with null for the context and the heap, since the filter uses neither.
    EmoteFilterTimingsV2(nullptr, &oldRoot, &newRoot, nullptr);
    EXPECT_EQ(newTimings[0].IntroDuration, 10u);
    EXPECT_EQ(newTimings[0].LoopDuration, 20u);
}

}  // namespace
