#include "Game/Content/ConstIndex.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t N = CONST_INDEX_SLOTS;

bool IdIs(const ConstCommandRecord* record, const void* key) {
    return record->commandId == *static_cast<const uint32_t*>(key);
}

TEST(ConstIndex, CollisionsTakeTheNextSlotsAndWrapToTheFirst) {
    const ConstCommandRecord records[] = {
        {5, u"a", 1, 0, 0},
        {5 + N, u"b", 2, 0, 0},      // same slot: the next one
        {N - 1, u"c", 3, 0, 0},      // the last slot
        {2 * N - 1, u"d", 4, 0, 0},  // taken: wraps to slot 0
        {0, u"e", 5, 0, 0},          // slot 0 is taken now: slot 1
        {6, u"f", 6, 0, 0},          // slot 6 holds "b": slot 7
    };
    auto index = std::make_unique<CConstIndex>();
    index->Build(records, arrsize(records));
    const struct {
        uint32_t slot;
        uint32_t id;
    } expected[] = {{5, 1}, {6, 2}, {N - 1, 3}, {0, 4}, {1, 5}, {7, 6}};
    for (const auto& e : expected) {
        ASSERT_NE(nullptr, index->Slot(e.slot)) << e.slot;
        EXPECT_EQ(e.id, index->Slot(e.slot)->commandId) << e.slot;
    }
    EXPECT_EQ(nullptr, index->Slot(2));
    EXPECT_EQ(nullptr, index->Slot(N));

    // Lookups probe the same way, across the wrap.
    for (const ConstCommandRecord& record : records)
        EXPECT_EQ(&record, index->Find(record.hash, IdIs, &record.commandId)) << record.commandId;
    // Without a match the first record with the hash wins.
    EXPECT_EQ(&records[0], index->Find(5, nullptr, nullptr));
    // A hash not present stops at the first empty slot.
    EXPECT_EQ(nullptr, index->Find(2, nullptr, nullptr));
    EXPECT_EQ(nullptr, index->Find(2 * N + 5, nullptr, nullptr));
    const uint32_t other = 9;
    EXPECT_EQ(nullptr, index->Find(5, IdIs, &other));
}

TEST(ConstIndex, FullIndexLookupEnds) {
    std::vector<ConstCommandRecord> records(N, ConstCommandRecord{7, u"x", 0, 0, 0});
    for (uint32_t i = 0; i < N; ++i)
        records[i].commandId = i;
    auto index = std::make_unique<CConstIndex>();
    index->Build(records.data(), N);
    EXPECT_EQ(N - 1, index->Slot(6)->commandId);
    EXPECT_EQ(nullptr, index->Find(8, nullptr, nullptr));
    const uint32_t last = N - 1;
    EXPECT_EQ(&records[N - 1], index->Find(7, IdIs, &last));
}

// The program's index holds no commands yet: built at start-up, it finds
// none.
TEST(ConstIndexStartupDeathTest, ProgramIndexIsBuiltAtStartUp) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.ConstIndex"); },
                                     [] {
                                         return TestSupport::StartUpEntryRan("Game.ConstIndex") &&
                                                !ConstCommandFind(u"wave") && !ConstCommandFind(nullptr);
                                     });
}

}  // namespace
