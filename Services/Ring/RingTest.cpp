#include "Services/Ring/Ring.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* FRAGMENTED = "Allocation will not fit in ring buffer because it is fragmented\\.";
constexpr const char* NOT_FREED = "Cannot finalize shared ring buffer because not all blocks have been freed\\.";

// Each test runs on its own buffer; the flags of blocks still held are
// cleared before shutdown.
class RingTest : public testing::Test {
protected:
    void Init(const RingSetupData* setup) {
        RingInit(setup);
        m_live = true;
    }
    void TearDown() override {
        if (m_live)
            RingShutdown();
    }
    uint8_t* Alloc(uint32_t bytes, uint32_t** flag) {
        return static_cast<uint8_t*>(RingAlloc(bytes, flag));
    }

    bool m_live = false;
};

TEST_F(RingTest, SizesRoundUpToSixteenAndBlocksFollowEachOther) {
    Init(nullptr);
    uint32_t* fa = nullptr;
    uint32_t* fb = nullptr;
    uint32_t* fc = nullptr;
    uint32_t* fd = nullptr;
    uint8_t* a = Alloc(0, &fa);
    uint8_t* b = Alloc(17, &fb);
    uint8_t* c = Alloc(16, &fc);
    uint8_t* d = Alloc(1, &fd);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 32);
    EXPECT_EQ(d - c, 16);
    ASSERT_TRUE(fa && fb && fc && fd);
    EXPECT_EQ(*fa, 1u);
    EXPECT_NE(fa, fb);
    // The blocks are writable over their rounded size.
    for (int i = 0; i < 32; ++i)
        b[i] = static_cast<uint8_t>(i);
    *fa = *fb = *fc = *fd = 0;
}

TEST_F(RingTest, ABlockThatEndsAtTheEndSendsPutBackToTheStart) {
    Init(nullptr);
    uint32_t* f1 = nullptr;
    uint32_t* f2 = nullptr;
    uint8_t* first = Alloc(RING_DEFAULT_BUFFER_BYTES - 16, &f1);
    uint8_t* second = Alloc(16, &f2);
    EXPECT_EQ(second - first, RING_DEFAULT_BUFFER_BYTES - 16);
    *f1 = 0;
    uint32_t* f3 = nullptr;
    // The next block goes to the start, reclaiming the released first block.
    EXPECT_EQ(Alloc(32, &f3), first);
    *f2 = *f3 = 0;
}

TEST_F(RingTest, AnAllocationBehindTheOnlyLiveBlockIsFatalUntilItIsReleased) {
    Init(nullptr);
    uint32_t* f1 = nullptr;
    uint8_t* first = Alloc(RING_DEFAULT_BUFFER_BYTES - 16, &f1);
    uint32_t* f2 = nullptr;
    EXPECT_DEATH(Alloc(32, &f2), FRAGMENTED);
    *f1 = 0;
    EXPECT_EQ(Alloc(32, &f2), first);
    // The buffer keeps working after the wrap.
    uint32_t* f3 = nullptr;
    EXPECT_EQ(Alloc(64, &f3), first + 32);
    // The oldest block is now the one at the start: a block that runs up to
    // just before the end fits behind the two.
    uint32_t* f4 = nullptr;
    EXPECT_EQ(Alloc(RING_DEFAULT_BUFFER_BYTES - 96 - 16, &f4), first + 96);
    *f2 = *f3 = *f4 = 0;
}

TEST_F(RingTest, ALongLivedBlockIsSkippedAndWrappedAround) {
    const RingSetupData setup = {256, 16};
    Init(&setup);
    uint32_t* fa = nullptr;
    uint32_t* fb = nullptr;
    uint32_t* fc = nullptr;
    uint32_t* fd = nullptr;
    uint8_t* a = Alloc(64, &fa);
    uint8_t* b = Alloc(64, &fb);  // stays in use throughout
    uint8_t* c = Alloc(64, &fc);
    uint8_t* d = Alloc(64, &fd);
    EXPECT_EQ(b, a + 64);
    EXPECT_EQ(c, a + 128);
    EXPECT_EQ(d, a + 192);
    *fa = *fc = *fd = 0;

    // [0, 64) is not taken: a block may not end where the live one starts.
    // The allocation skips the live block and continues behind it.
    uint32_t* fe = nullptr;
    EXPECT_EQ(Alloc(64, &fe), a + 128);
    uint32_t* ff = nullptr;
    EXPECT_EQ(Alloc(64, &ff), a + 192);
    // A smaller block wraps to the start, in front of the live block.
    uint32_t* fg = nullptr;
    EXPECT_EQ(Alloc(32, &fg), a);
    *fe = *ff = *fg = 0;
    // Once everything is reclaimed the whole buffer is one gap again.
    *fb = 0;
    uint32_t* fh = nullptr;
    uint8_t* h = Alloc(256, &fh);
    EXPECT_TRUE(h == a) << "whole-buffer block at offset " << (h - a);
    *fh = 0;
}

// Skipping a live block can bring put right up to the next live block near
// the end of the buffer; the start of the buffer is taken then too, so the
// block must not wrap there.
TEST_F(RingTest, PutAtTheOldestBlockNearTheEndDoesNotWrapOntoLiveData) {
    const RingSetupData setup = {256, 16};
    Init(&setup);
    uint32_t* f0 = nullptr;
    uint32_t* fh = nullptr;
    uint32_t* fn = nullptr;
    uint32_t* fp = nullptr;
    uint8_t* base = Alloc(128, &f0);
    EXPECT_EQ(Alloc(64, &fh), base + 128);
    EXPECT_EQ(Alloc(48, &fn), base + 192);
    *f0 = 0;
    EXPECT_EQ(Alloc(64, &fp), base);  // wraps; the blocks in order: 128, 192, 0
    uint32_t* more = nullptr;
    EXPECT_DEATH(Alloc(96, &more), FRAGMENTED);
    *fh = *fn = *fp = 0;
}

// Several live blocks that together leave no gap large enough end in the
// fatal error instead of rotating forever.
TEST_F(RingTest, LiveBlocksThatLeaveNoRoomAreFatal) {
    const RingSetupData setup = {256, 16};
    Init(&setup);
    uint32_t* f[4] = {};
    for (uint32_t*& flag : f)
        Alloc(64, &flag);
    uint32_t* more = nullptr;
    EXPECT_DEATH(Alloc(16, &more), FRAGMENTED);
    // With one released, its place is reused.
    *f[2] = 0;
    uint8_t* again = Alloc(48, &more);
    EXPECT_NE(again, nullptr);
    for (uint32_t* flag : f)
        *flag = 0;
    *more = 0;
}

TEST_F(RingTest, RunningOutOfRecordsIsFatalAndReleasedRecordsAreReused) {
    const RingSetupData setup = {4096, 4};
    Init(&setup);
    uint32_t* f[4] = {};
    for (uint32_t*& flag : f)
        Alloc(16, &flag);
    uint32_t* more = nullptr;
    EXPECT_DEATH(Alloc(16, &more), FRAGMENTED);
    *f[0] = 0;
    EXPECT_NE(Alloc(16, &more), nullptr);
    for (uint32_t* flag : f)
        *flag = 0;
    *more = 0;
}

TEST_F(RingTest, ShutdownNeedsEveryFlagCleared) {
    Init(nullptr);
    uint32_t* fa = nullptr;
    uint32_t* fb = nullptr;
    Alloc(100, &fa);
    Alloc(100, &fb);
    *fa = 0;
    EXPECT_DEATH(RingShutdown(), NOT_FREED);
    // Blocks that were released but never reclaimed do not stop it.
    *fb = 0;
    RingShutdown();
    m_live = false;
    // The buffer can be made again.
    Init(nullptr);
}

// Random traffic with a few blocks held at a time: every block lies inside
// the buffer, aligned, and never overlaps another block still in use.
TEST_F(RingTest, RandomTrafficNeverOverlapsLiveBlocks) {
    const RingSetupData setup = {4096, 64};
    Init(&setup);
    struct Held {
        uint8_t* ptr;
        uint32_t size;
        uint32_t* flag;
    };
    std::vector<Held> held;
    std::mt19937 rng(11);
    uint8_t* base = nullptr;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t bytes = rng() % 257;
        uint32_t* flag = nullptr;
        uint8_t* ptr = Alloc(bytes, &flag);
        if (!base)
            base = ptr;
        const uint32_t size = bytes ? (bytes + 15) / 16 * 16 : 16;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(ptr) % 16, 0u);
        ASSERT_GE(ptr, base);
        ASSERT_LE(ptr + size, base + 4096);
        for (const Held& h : held)
            ASSERT_TRUE(ptr + size <= h.ptr || h.ptr + h.size <= ptr) << "step " << step;
        std::memset(ptr, 0xAB, size);
        // Most blocks are released at once; at most two are held.
        if (rng() % 4 == 0) {
            held.push_back({ptr, size, flag});
            if (held.size() > 2) {
                const size_t i = rng() % held.size();
                *held[i].flag = 0;
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            }
        } else {
            *flag = 0;
        }
    }
    for (const Held& h : held)
        *h.flag = 0;
}

TEST(RingMisuseTest, AllocatingBeforeInitOrMoreThanTheBufferAsserts) {
    uint32_t* flag = nullptr;
    EXPECT_DEATH(RingAlloc(16, &flag), "s_ring.buffer");
    const RingSetupData setup = {256, 4};
    RingInit(&setup);
    EXPECT_DEATH(RingAlloc(257, &flag), "size <= bufferBytes");
    EXPECT_DEATH(RingInit(&setup), "!s_ring.buffer");
    RingShutdown();
}

std::u16string Line(uint32_t slot) {
    return std::u16string(RecentLogLinesGet(slot));
}

TEST(RecentLogLinesTest, KeepsTheLastTenLinesAndWraps) {
    const uint32_t start = RecentLogLinesNextSlot();
    RecentLogLinesStart();
    for (int i = 0; i < 12; ++i)
        LogPrintf(LOG_DEBUG, "line %d", i);
    RecentLogLinesStop();
    EXPECT_EQ(RecentLogLinesNextSlot(), (start + 12) % RECENT_LOG_LINE_COUNT);
    // The newest line sits just before the next slot, the oldest kept at it.
    const uint32_t newest = (start + 11) % RECENT_LOG_LINE_COUNT;
    EXPECT_EQ(Line(newest), u"line 11");
    EXPECT_EQ(Line(RecentLogLinesNextSlot()), u"line 2");

    // Stopped: nothing more is recorded.
    LogPrintf(LOG_DEBUG, "not kept");
    EXPECT_EQ(RecentLogLinesNextSlot(), (start + 12) % RECENT_LOG_LINE_COUNT);
}

TEST(RecentLogLinesTest, LongLinesAreCut) {
    std::u16string longLine(5000, u'x');
    RecentLogLinesStart();
    const uint32_t slot = RecentLogLinesNextSlot();
    LogDispatch(LOG_DEBUG, longLine.c_str());
    RecentLogLinesStop();
    EXPECT_EQ(Line(slot), longLine.substr(0, RECENT_LOG_LINE_CHARS - 1));
}

TEST(RingListTest, SetOwnerReachesEveryMemberOfTheRing) {
    RingListMember lone;
    EXPECT_EQ(lone.prev, &lone);
    EXPECT_EQ(lone.next, &lone);
    int owner = 0;
    RingListSetOwner(&lone, &owner);
    EXPECT_EQ(lone.owner, &owner);

    RingListMember m[3];
    for (int i = 0; i < 3; ++i) {
        m[i].next = &m[(i + 1) % 3];
        m[i].prev = &m[(i + 2) % 3];
    }
    RingListSetOwner(&m[1], &owner);
    for (const RingListMember& member : m)
        EXPECT_EQ(member.owner, &owner);
    RingListSetOwner(&m[2], nullptr);
    for (const RingListMember& member : m)
        EXPECT_EQ(member.owner, nullptr);
    EXPECT_EQ(lone.owner, &owner);
}

}  // namespace
