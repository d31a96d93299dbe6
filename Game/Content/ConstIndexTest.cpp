#include "Game/Content/ConstIndex.h"

#include "Core/Basics/Hash.h"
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

// The program's index is built at start-up.
TEST(ConstIndexStartupDeathTest, ProgramIndexIsBuiltAtStartUp) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.ConstIndex"); },
                                     [] {
                                         const ConstCommandRecord* wave = ConstChatCommandFind(u"wave");
                                         return TestSupport::StartUpEntryRan("Game.ConstIndex") && wave &&
                                                wave->commandId == 92 && !ConstChatCommandFind(nullptr);
                                     });
}

TEST(ConstChatCommandTest, AliasesFindTheirCommandWithoutRegardToCase) {
    struct Case {
        const char16_t* name;
        int32_t id;  // -1: none
    };
    const Case cases[] = {
        {u"hp", 3},         {u"HP", 3},      {u"ttf", 26},         {u".y", 115},   {u".Y", 115},
        {u"Wave", 92},      {u"wave", 92},   {u"ok", 34},          {u"age", 0},    {u".gstartrigger", 118},
        {u"귓말", 33},      {u"ダンス2", 51}, {u"vorwärts", 36},    {u"me", 49},    {u".clientCrashOutOfMemory", 102},
        {u"nosuchcmd", -1}, {u"", -1},       {u"wav", -1},
        // "mueca" stands under 53 and 74, "highfive" twice under 64,
        // "no" under 69 twice: the first record wins.
        {u"mueca", 53},     {u"no", 69},
    };
    for (const Case& c : cases) {
        const ConstCommandRecord* record = ConstChatCommandFind(c.name);
        if (c.id < 0) {
            EXPECT_EQ(nullptr, record);
        } else {
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(uint32_t(c.id), record->commandId);
        }
    }
    // Flags and kinds follow the command.
    struct Meta {
        const char16_t* name;
        uint32_t flags, kind;
    };
    const Meta metas[] = {
        {u"age", 0x1, 4},    {u"agree", 0x1, 12}, {u"dance", 0x1, 13},  {u"dancenew", 0x1, 15},
        {u".av", 0x2000, 4}, {u".clientCrashOutOfMemory", 0x4000, 4}, {u".shout", 0x400, 4},
        {u".gstarboss", 0x1, 4},
    };
    for (const Meta& m : metas) {
        const ConstCommandRecord* record = ConstChatCommandFind(m.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(m.flags, record->flags);
        EXPECT_EQ(m.kind, record->kind);
    }
    // Every record is in the index and finds a record of its alias.
    uint32_t filled = 0;
    for (uint32_t slot = 0; slot < CONST_INDEX_SLOTS; ++slot) {
        if (const ConstCommandRecord* record = ConstCommandIndex()->Slot(slot)) {
            ++filled;
            EXPECT_EQ(StrHashI(record->alias), record->hash);
            ASSERT_NE(nullptr, ConstChatCommandFind(record->alias));
        }
    }
    EXPECT_EQ(filled, 673u);
}

}  // namespace
