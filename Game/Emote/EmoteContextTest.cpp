/*
 * Checks record lookup through Emote::CContext against the process-wide emote table. The fixture
 * writes a small emote file in memory and loads it before each test, then drops the table, because
 * the table outlives a test and would carry over into the next one. Lookups pass the 64-bit token
 * as a low and a high half plus a model file id. The load test runs without the fixture, so it has
 * to unload the table itself.
 */
#include "Game/Emote/EmoteContext.h"

#include "Game/Emote/EmoteTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

// Tokens that differ in the high word only sort by it.
const uint64_t WAVE = 0x0000000100000005ull;
const uint64_t BOW = 0x0000000200000001ull;
const uint64_t CHEER = 0x0000000200000009ull;

// WAVE's records are out of model order and hold model 100 twice, so finding them depends on the
// index that the load sorts. CHEER is an entry without records.
std::vector<EmoteTest::Entry> Entries() {
    return {{WAVE, {{300, 0.3f, 0.4f}, {100, 0.1f, 0.2f}, {100, 0.1f, 0.2f}}},
            {BOW, {{200, 0.5f, 0.6f}}},
            {CHEER, {}}};
}

class EmoteContextTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EmoteTest::Load(EmoteTest::Write(Entries()))); }
    void TearDown() override { EmoteTableUnload(); }
    Emote::CContext m_context;
};

TEST_F(EmoteContextTest, RecordsByTokenAndModel) {
    struct Case {
        uint64_t token;
        uint32_t model;
        float first;  // < 0: no record
    };
    // The last token joins WAVE's high half with BOW's low half, so it would match an entry if one
    // half were ignored.
    const Case cases[] = {
        {WAVE, 300, 0.3f}, {WAVE, 100, 0.1f}, {BOW, 200, 0.5f}, {WAVE, 200, -1},
        {BOW, 300, -1},    {CHEER, 100, -1},  {0x0000000100000001ull, 100, -1},
    };
    for (const Case& c : cases) {
        const Emote::EmoteRecord* record =
            m_context.FindEmoteRecord(uint32_t(c.token), uint32_t(c.token >> 32), c.model);
        if (c.first < 0) {
            EXPECT_EQ(record, nullptr) << std::hex << c.token << " " << std::dec << c.model;
            continue;
        }
        ASSERT_NE(record, nullptr) << std::hex << c.token << " " << std::dec << c.model;
        EXPECT_FLOAT_NEAR(record->BlendIn, c.first);
        EXPECT_FLOAT_NEAR(record->BlendOut, c.first + 0.1f);
    }
}

TEST_F(EmoteContextTest, ALoadedTableStays) {
    // A second load neither reads the new file nor drops the table.
    NPackFile::CPackFile* other = PackFileCreate(PackChunkId("emot"));
    // The new packfile was given no "anim" chunk, so true can come only from the table that is
    // already loaded.
    EXPECT_TRUE(EmoteTableLoadPackFile(other));
    other->Release();
    EXPECT_TRUE(m_context.Load());
    EXPECT_NE(m_context.FindEmoteRecord(uint32_t(BOW), uint32_t(BOW >> 32), 200), nullptr);
}

TEST(EmoteTableLoadTest, BadFilesAreRefused) {
    TestSupport::CLogLines log;
    std::vector<EmoteTest::Entry> unsorted = Entries();
    // BOW now precedes WAVE, which breaks the ascending token order that the load checks.
    std::swap(unsorted[0], unsorted[1]);
    EXPECT_FALSE(EmoteTest::Load(EmoteTest::Write(unsorted)));
    EXPECT_FALSE(EmoteTest::Load({'P', 'F', 0, 0}));
    std::vector<uint8_t> cut = EmoteTest::Write(Entries());
    cut.resize(cut.size() - 24);
    EXPECT_FALSE(EmoteTest::Load(cut));
    EXPECT_FALSE(EmoteTableIsLoaded());
    Emote::CContext context;
    EXPECT_EQ(context.FindEmoteRecord(uint32_t(WAVE), uint32_t(WAVE >> 32), 100), nullptr);
    // No emote file: logged, and a later load tries again.
    EXPECT_FALSE(context.Load());
    EXPECT_EQ(log.Count("Failed to load emote file", LOG_ERROR), 1u);
    EXPECT_TRUE(EmoteTest::Load(EmoteTest::Write(Entries())));
    EXPECT_TRUE(context.Load());
    EmoteTableUnload();
}

}  // namespace
