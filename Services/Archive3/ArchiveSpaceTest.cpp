#include "Services/Archive3/ArchiveInternal.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace Archive3;

namespace {

class ArchiveSpaceTest : public ::testing::Test {
protected:
    void SetUp() override { ArchiveSpaceInit(&m_space, 512); }
    void TearDown() override { ArchiveSpaceDestroy(&m_space); }

    // Used ranges at these (offset, size) pairs; the gaps between become free.
    void Rebuild(std::vector<ArchiveFreeRange> used, uint64_t fileSize = 1 << 20) {
        ASSERT_TRUE(ArchiveSpaceRebuild(&m_space, used.data(), static_cast<uint32_t>(used.size()), fileSize));
    }
    void Commit() {
        ArchiveSpaceCommitPending(&m_space);
        ArchiveSpaceReleaseCommitted(&m_space);
    }
    // Free ranges in offset order, checked against the size tree.
    std::vector<std::pair<uint64_t, uint64_t>> FreeRanges() {
        std::vector<std::pair<uint64_t, uint64_t>> byOffset, bySize;
        BtreeIter iter;
        for (void* p = BtreeIterBegin(&iter, &m_space.byOffset); p; p = BtreeIterNext(&iter)) {
            const auto* r = static_cast<const ArchiveFreeRange*>(p);
            byOffset.insert(byOffset.begin(), {r->offset, r->size});
        }
        for (void* p = BtreeIterBegin(&iter, &m_space.bySize); p; p = BtreeIterNext(&iter)) {
            const auto* r = static_cast<const ArchiveFreeRange*>(p);
            bySize.push_back({r->offset, r->size});
        }
        std::sort(bySize.begin(), bySize.end());
        EXPECT_EQ(byOffset, bySize) << "both trees hold the same ranges";
        return byOffset;
    }

    ArchiveFreeSpace m_space;
};

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

TEST_F(ArchiveSpaceTest, RoundsToBlocksAndGrowsTheFileEnd) {
    Rebuild({});
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 1), 0u);
    EXPECT_EQ(m_space.fileEnd, 512u);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 513), 512u);
    EXPECT_EQ(m_space.fileEnd, 1536u);
    // A whole 4 GiB less one byte still rounds without wrapping.
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 0xFFFFFFFFu), 1536u);
    EXPECT_EQ(m_space.fileEnd, 1536u + 0x100000000ull);
}

TEST_F(ArchiveSpaceTest, BestFitTakesExactThenSmallestLarger) {
    // Free: [512, 1536) of 1,024 and [2048, 4096) of 2,048.
    const std::vector<ArchiveFreeRange> used = {{0, 512}, {1536, 512}, {4096, 512}};
    Rebuild(used);
    EXPECT_EQ(FreeRanges(), (Ranges{{512, 1024}, {2048, 2048}}));
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 600), 512u);  // rounded to 1,024: the small range whole
    EXPECT_EQ(FreeRanges(), (Ranges{{2048, 2048}}));

    Rebuild(used);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 300), 512u);  // the first 512 bytes of the 1,024-byte range
    EXPECT_EQ(FreeRanges(), (Ranges{{1024, 512}, {2048, 2048}}));

    // Among equal sizes the lowest offset; nothing fits: the file end.
    Rebuild({{0, 512}, {1024, 512}, {2048, 512}, {3072, 512}});
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 512), 512u);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 512), 1536u);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 512), 2560u);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 512), 3584u);
    EXPECT_EQ(m_space.fileEnd, 4096u);
}

// With enough free ranges for a tree of several levels, every allocation
// takes the best fit a plain list would give: the smallest range that is
// large enough, the lowest offset among equal sizes, ranges too small
// passed over wherever they lie in the tree.
TEST_F(ArchiveSpaceTest, BestFitHoldsInADeepTree) {
    std::vector<ArchiveFreeRange> used;
    std::vector<std::pair<uint64_t, uint64_t>> model;  // free (size, offset)
    std::mt19937 rng(7);
    uint64_t at = 0;
    for (int i = 0; i < 400; ++i) {
        used.push_back({at, 512});
        const uint64_t gap = 512 * (1 + rng() % 9);
        model.push_back({gap, at + 512});
        at += 512 + gap;
    }
    used.push_back({at, 512});
    Rebuild(used, at + 512);
    for (int i = 0; i < 300; ++i) {
        const uint32_t want = 1 + rng() % (9 * 512);
        const uint64_t rounded = (want + 511) / 512 * 512;
        auto best = model.end();
        for (auto it = model.begin(); it != model.end(); ++it) {
            if (it->first >= rounded && (best == model.end() || *it < *best))
                best = it;
        }
        ASSERT_NE(best, model.end());
        const uint64_t expected = best->second;
        if (best->first > rounded)
            *best = {best->first - rounded, best->second + rounded};
        else
            model.erase(best);
        ASSERT_EQ(ArchiveSpaceAllocate(&m_space, want), expected) << "allocation " << i << " of " << want;
    }
    EXPECT_EQ(m_space.fileEnd, at + 512);
}

TEST_F(ArchiveSpaceTest, FreesWaitForTheirCommit) {
    Rebuild({{0, 512}});
    const uint64_t a = ArchiveSpaceAllocate(&m_space, 1024);
    ArchiveSpaceAllocate(&m_space, 512);
    ArchiveSpaceFree(&m_space, a, 1000);
    EXPECT_NE(ArchiveSpaceAllocate(&m_space, 512), a) << "pending frees are not reusable";
    ArchiveSpaceCommitPending(&m_space);
    EXPECT_NE(ArchiveSpaceAllocate(&m_space, 512), a) << "nor are committed ones before their release";
    ArchiveSpaceReleaseCommitted(&m_space);
    EXPECT_EQ(ArchiveSpaceAllocate(&m_space, 1024), a);
}

TEST_F(ArchiveSpaceTest, ReleasesMergeAndMoveTheFileEndBack) {
    Rebuild({{0, 512}});
    const uint64_t a = ArchiveSpaceAllocate(&m_space, 512);  // 512
    const uint64_t b = ArchiveSpaceAllocate(&m_space, 512);  // 1024
    const uint64_t c = ArchiveSpaceAllocate(&m_space, 512);  // 1536
    const uint64_t d = ArchiveSpaceAllocate(&m_space, 512);  // 2048
    ArchiveSpaceAllocate(&m_space, 512);                     // 2560, stays
    ArchiveSpaceFree(&m_space, a, 512);
    ArchiveSpaceFree(&m_space, c, 512);
    Commit();
    EXPECT_EQ(FreeRanges(), (Ranges{{512, 512}, {1536, 512}}));
    ArchiveSpaceFree(&m_space, b, 512);  // between the two: one range
    Commit();
    EXPECT_EQ(FreeRanges(), (Ranges{{512, 1536}}));
    ArchiveSpaceFree(&m_space, d, 512);  // touches the merged range on its left
    Commit();
    EXPECT_EQ(FreeRanges(), (Ranges{{512, 2048}}));
    EXPECT_EQ(m_space.fileEnd, 3072u);

    // Freeing the last range moves the file end back past the free range
    // that ends where it began.
    ArchiveSpaceFree(&m_space, 2560, 512);
    Commit();
    EXPECT_EQ(m_space.fileEnd, 512u);
    EXPECT_EQ(FreeRanges(), Ranges{});
}

TEST_F(ArchiveSpaceTest, RebuildRejectsBadLayouts) {
    struct Case {
        const char* name;
        std::vector<ArchiveFreeRange> used;
    };
    const Case cases[] = {
        {"overlap", {{0, 1024}, {512, 512}}},
        {"past the file", {{0, 512}, {4096, 1}}},
        {"unaligned", {{0, 512}, {700, 10}}},
        {"size wraps", {{0, 512}, {1024, ~uint64_t(0) - 100}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ArchiveSpaceRebuild(&m_space, c.used.data(), static_cast<uint32_t>(c.used.size()), 4096))
            << c.name;
    }
    // Sizes of 0 are skipped; a range ending at the file size fits.
    const std::vector<ArchiveFreeRange> fine = {{0, 0}, {0, 40}, {0, 0}, {512, 3584}};
    EXPECT_TRUE(ArchiveSpaceRebuild(&m_space, fine.data(), 4, 4096));
    EXPECT_EQ(m_space.fileEnd, 4096u);
}

// Random allocations and frees against a model of the used ranges: nothing
// handed out overlaps anything in use or free, free ranges never touch, and
// the trees agree.
TEST_F(ArchiveSpaceTest, RandomWorkKeepsRangesApart) {
    std::mt19937 rng(1234);
    Rebuild({{0, 512}});
    std::map<uint64_t, uint64_t> used = {{0, 512}};  // offset -> rounded size
    std::vector<std::pair<uint64_t, uint64_t>> pending;
    for (int round = 0; round < 3000; ++round) {
        const uint32_t action = rng() % 10;
        if (action < 5) {
            const uint32_t size = 1 + rng() % 5000;
            const uint64_t offset = ArchiveSpaceAllocate(&m_space, size);
            const uint64_t rounded = (size + 511) / 512 * 512;
            ASSERT_EQ(offset % 512, 0u);
            auto next = used.lower_bound(offset);
            if (next != used.end()) {
                ASSERT_LE(offset + rounded, next->first) << "overlaps a used range";
            }
            if (next != used.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first + prev->second, offset) << "overlaps a used range";
            }
            for (const auto& p : pending)
                ASSERT_TRUE(offset + rounded <= p.first || p.first + p.second <= offset) << "reused a pending free";
            used[offset] = rounded;
        } else if (action < 8 && used.size() > 1) {
            auto it = used.begin();
            std::advance(it, 1 + rng() % (used.size() - 1));
            ArchiveSpaceFree(&m_space, it->first, it->second);
            pending.push_back(*it);
            used.erase(it);
        } else {
            Commit();
            pending.clear();
            const Ranges free = FreeRanges();
            for (size_t i = 0; i < free.size(); ++i) {
                if (i) {
                    ASSERT_LT(free[i - 1].first + free[i - 1].second, free[i].first) << "free ranges touch";
                }
                auto next = used.lower_bound(free[i].first);
                if (next != used.end()) {
                    ASSERT_LE(free[i].first + free[i].second, next->first);
                }
                ASSERT_LT(free[i].first + free[i].second, m_space.fileEnd + 1);
            }
            ASSERT_EQ(m_space.fileEnd, std::prev(used.end())->first + std::prev(used.end())->second)
                << "the file end follows the last used range";
        }
    }
}

}  // namespace
