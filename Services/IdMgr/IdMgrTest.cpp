/*
 * Exercises the id manager and the id cache through their public functions, including the asserts
 * on misuse. The manager tests fix the order in which ids are handed out and reused. The cache
 * tests pin the table sizes, build a probe run that wraps around the end, and compare the cache
 * with a std::set over a long random sequence. Each test builds its own objects, so the order of
 * the tests does not matter.
 */
#include "Services/IdMgr/IdCache.h"
#include "Services/IdMgr/IdMgr.h"

#include "Core/Basics/Hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

//============================================================================
// TIdMgr
//============================================================================

TEST(IdMgrTest, IdsStartAtZeroAndTheLastFreedIsReusedFirst) {
    int a, b, c, d, e;
    TIdMgr<int> ids;
    EXPECT_EQ(ids.Add(&a), 0u);
    EXPECT_EQ(ids.Add(&b), 1u);
    EXPECT_EQ(ids.Add(&c), 2u);
    // Freed ids form a stack, so 2 comes back before 0, and a fresh id 3 appears only once both
    // are used up.
    ids.Free(0);
    ids.Free(2);
    EXPECT_EQ(ids.Add(&d), 2u);
    EXPECT_EQ(ids.Add(&e), 0u);
    EXPECT_EQ(ids.Get(0), &e);
    EXPECT_EQ(ids.Get(1), &b);
    EXPECT_EQ(ids.Get(2), &d);
    EXPECT_EQ(ids.Add(&a), 3u);
}

TEST(IdMgrTest, IdZeroReadsWhileFree) {
    int a;
    TIdMgr<int> ids;
    ids.Add(&a);
    ids.Free(0);
    EXPECT_EQ(ids.Get(0), nullptr);
}

TEST(IdMgrDeathTest, MisuseAsserts) {
    int a;
    TIdMgr<int> ids;
    // Each death statement runs in a child process, so it leaves ids here unchanged.
    EXPECT_DEATH(ids.Add(nullptr), "object");
    EXPECT_DEATH(ids.Get(0), "index < m_refArray.Count\\(\\)");
    ids.Add(&a);
    ids.Add(&a);
    ids.Free(1);
    EXPECT_DEATH(ids.Get(1), "!index \\|\\| m_refArray\\[index\\]");
    EXPECT_DEATH(ids.Free(1), "m_refArray\\[index\\]");
    EXPECT_DEATH(ids.Free(2), "index < m_refArray.Count\\(\\)");
}

//============================================================================
// IdCache
//============================================================================

TEST(IdCacheTest, GrowsBeforeSixtyPercent) {
    IdCache cache;
    EXPECT_EQ(IdCacheFind(&cache, 7), ID_CACHE_NOT_FOUND);
    EXPECT_EQ(cache.slots.Count(), 0u);
    // The first add sees 5 >= 0 and makes bit_ceil(2) = 2 slots; the second sees 10 >= 6 and makes
    // 4.
    EXPECT_EQ(IdCacheAdd(&cache, 7), 1u);
    EXPECT_EQ(cache.slots.Count(), 2u);
    EXPECT_EQ(IdCacheAdd(&cache, 9), 1u);
    EXPECT_EQ(cache.slots.Count(), 4u);
    EXPECT_EQ(IdCacheAdd(&cache, 11), 1u);  // 3 x 5 >= 4 x 3
    EXPECT_EQ(cache.slots.Count(), 8u);
    EXPECT_EQ(IdCacheAdd(&cache, 13), 1u);  // 4 x 5 < 8 x 3
    EXPECT_EQ(cache.slots.Count(), 8u);
    EXPECT_EQ(cache.count, 4u);
    for (uint32_t id : {7u, 9u, 11u, 13u})
        EXPECT_NE(IdCacheFind(&cache, id), ID_CACHE_NOT_FOUND) << id;
}

TEST(IdCacheTest, AddingTwiceKeepsOneCopy) {
    IdCache cache;
    EXPECT_EQ(IdCacheAdd(&cache, 42), 1u);
    // The table grows to 4 slots here before the duplicate is found, but count stays 1.
    EXPECT_EQ(IdCacheAdd(&cache, 42), 0u);
    EXPECT_EQ(cache.count, 1u);
    EXPECT_EQ(IdCacheRemove(&cache, 42), 1u);
    EXPECT_EQ(cache.count, 0u);
    EXPECT_EQ(IdCacheFind(&cache, 42), ID_CACHE_NOT_FOUND);
}

// Ids of one home slot in a table of 32 slots, added after ids that fill
// the slots before it, so runs wrap from the last slot to the first.
TEST(IdCacheTest, RemovingFromCollidingRunsKeepsTheOthersFindable) {
    // The tenth id needs 10 x 5 >= 16 x 3, which takes the table to bit_ceil(20) = 32 slots, the
    // size the homes are computed for.
    constexpr uint32_t SLOTS = 32;
    std::vector<uint32_t> last, first;
    for (uint32_t id = 1; last.size() < 6 || first.size() < 4; ++id) {
        const uint32_t home = HashU32(id) & (SLOTS - 1);
        if (home == SLOTS - 1 && last.size() < 6)
            last.push_back(id);
        else if (home == 0 && first.size() < 4)
            first.push_back(id);
    }
    std::vector<uint32_t> all(last);
    all.insert(all.end(), first.begin(), first.end());
    // Each id is the victim once, in a fresh cache, so holes at the start, middle and end of the
    // run are covered.
    for (size_t victim = 0; victim < all.size(); ++victim) {
        IdCache cache;
        for (uint32_t id : all)
            IdCacheAdd(&cache, id);
        ASSERT_EQ(cache.slots.Count(), SLOTS);
        IdCacheRemove(&cache, all[victim]);
        EXPECT_EQ(IdCacheFind(&cache, all[victim]), ID_CACHE_NOT_FOUND);
        for (size_t i = 0; i < all.size(); ++i) {
            if (i != victim) {
                EXPECT_NE(IdCacheFind(&cache, all[i]), ID_CACHE_NOT_FOUND) << "victim " << victim << " id " << i;
            }
        }
        EXPECT_EQ(cache.count, all.size() - 1);
    }
}

TEST(IdCacheTest, MatchesASetUnderRandomAddsAndRemoves) {
    // The fixed seed gives the same sequence on each run.
    std::mt19937 random(12345);
    IdCache cache;
    std::set<uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t id = 1 + random() % 600;
        // Removal is tried only for ids the model holds, because IdCacheRemove asserts on others.
        if (random() % 3 == 0 && model.count(id)) {
            EXPECT_EQ(IdCacheRemove(&cache, id), 1u);
            model.erase(id);
        } else {
            EXPECT_EQ(IdCacheAdd(&cache, id), model.insert(id).second ? 1u : 0u);
        }
        if (step % 1000 == 0) {
            for (uint32_t probe = 1; probe <= 600; ++probe)
                ASSERT_EQ(IdCacheFind(&cache, probe) != ID_CACHE_NOT_FOUND, model.count(probe) == 1) << probe;
        }
    }
    EXPECT_EQ(cache.count, model.size());

    std::vector<uint32_t> walked;
    uint32_t cursor = 0;
    while (uint32_t id = IdCacheNext(&cache, &cursor))
        walked.push_back(id);
    EXPECT_EQ(IdCacheNext(&cache, &cursor), 0u);
    TFArray<uint32_t> copied;
    // One element is there beforehand, to show that the copy appends.
    copied.Add(999999);
    IdCacheCopyTo(&cache, &copied);
    ASSERT_EQ(copied.Count(), walked.size() + 1);
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), copied.begin() + 1));
    // The walk goes in slot order and the set in ascending order, so they match only after
    // sorting.
    std::sort(walked.begin(), walked.end());
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), model.begin(), model.end()));
}

TEST(IdCacheDeathTest, RemovingAnIdNotHeldAsserts) {
    IdCache cache;
    IdCacheAdd(&cache, 5);
    // The assert comes from the array's index check, reached with ID_CACHE_NOT_FOUND as the index.
    EXPECT_DEATH(IdCacheRemove(&cache, 6), "index < m_count");
}

}  // namespace
