// The map connection table: its reader's checks, the lookup by source map
// over a fixture table and the built-in one, and the escort scale factor.

#include "Game/Instance/InsMapConnection.h"

#include "Game/Content/ConstScale.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using InstanceClient::MapConnection;
using Bytes = std::vector<uint8_t>;

// Low byte first, as the reader expects.
void PutU32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A table file of the records; the header's size and count as given.
Bytes TableBytes(const std::vector<MapConnection>& records, uint32_t recordBytes = 32, int64_t count = -1) {
    Bytes out;
    PutU32(&out, recordBytes);
    // A negative count means the real number of records. The parameter is 64 bits wide so that
    // 0xFFFFFFFF arrives as a huge count and is not taken for -1.
    PutU32(&out, count < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(count));
    for (const MapConnection& r : records) {
        // Written field by field in the reader's order, so the bytes do not depend on the host: 2
        // + 2 + 4 + 12 + 12 = 32 for each record.
        out.push_back(static_cast<uint8_t>(r.fromMapId));
        out.push_back(static_cast<uint8_t>(r.fromMapId >> 8));
        out.push_back(static_cast<uint8_t>(r.toMapId));
        out.push_back(static_cast<uint8_t>(r.toMapId >> 8));
        PutU32(&out, r.flags);
        for (int32_t v : r.position)
            PutU32(&out, static_cast<uint32_t>(v));
        for (int32_t v : r.secondPosition)
            PutU32(&out, static_cast<uint32_t>(v));
    }
    return out;
}

// 41 records of map 218 between maps 12, 15 and 773.
std::vector<MapConnection> Fixture() {
    std::vector<MapConnection> records = {
        {12, 33, 0x100, {-2773, -2572, -2387}, {-11093, -10138, -2313}},
        {12, 36, 0x100, {-2773, -2572, -2387}, {-12242, -10865, -2576}},
        {15, 20, 0, {1, 2, 3}, {}},
    };
    // The destinations run from 300 to 340 and the positions follow i, so a test can tell each
    // record of the run from its neighbours. With the other four records the fixture holds 45.
    for (int i = 0; i < 41; ++i)
        records.push_back({218, static_cast<uint16_t>(300 + i), 0, {i, -i, 2 * i}, {}});
    records.push_back({773, 798, 0x100, {-746, 0, -250}, {-2135, -7230, -3012}});
    return records;
}

class MapConnectionTable : public ::testing::Test {
protected:
    // The table is global to the program, so a fixture loaded by one test would otherwise still
    // answer the lookups of the next.
    void TearDown() override { MapConnectionUseBuiltInTable(); }
    bool Load(const Bytes& bytes) { return MapConnectionLoadTable(bytes.data(), bytes.size()); }
};

TEST_F(MapConnectionTable, RecordsAreFoundByTheirSourceMapInTableOrder) {
    ASSERT_TRUE(Load(TableBytes(Fixture())));
    // The absent maps lie below the first record (11), between two (13) and past the last (774).
    // 0x10000 + 12 would be found as map 12 if the lookup cut the id to 16 bits.
    const struct {
        uint32_t mapId;
        uint32_t count;
        uint32_t firstDestination;
    } rows[] = {{12, 2, 33}, {15, 1, 20}, {218, 41, 300}, {773, 1, 798},
                {11, 0, 0},  {13, 0, 0},  {774, 0, 0},    {0x10000 + 12, 0, 0}};
    for (const auto& row : rows) {
        // Starts at a value no row expects, so a lookup that leaves the count unwritten fails.
        uint32_t count = 99;
        const MapConnection* first = MapConnectionFindFrom(row.mapId, &count);
        EXPECT_EQ(row.count, count) << row.mapId;
        if (!row.count) {
            EXPECT_EQ(nullptr, first) << row.mapId;
            continue;
        }
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_NE(nullptr, first) << row.mapId;
        EXPECT_EQ(row.firstDestination, first->toMapId) << row.mapId;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(row.mapId, first[i].fromMapId);
    }
    uint32_t count = 0;
    const MapConnection* map218 = MapConnectionFindFrom(218, &count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(300 + i, map218[i].toMapId);
    // The last record of the run is {40, -40, 80}, which also shows that a negative coordinate
    // keeps its sign.
    EXPECT_EQ(40, map218[40].position[0]);
    EXPECT_EQ(-40, map218[40].position[1]);
}

// Loads nothing itself: a fresh program or the previous TearDown leaves the table unloaded, so the
// first lookup reads the built-in bytes.
TEST_F(MapConnectionTable, TheBuiltInTableHoldsTheKnownRows) {
    uint32_t count = 0;
    const MapConnection* from12 = MapConnectionFindFrom(12, &count);
    // An assertion, since from12[1] is read below and exists only with two records.
    ASSERT_EQ(2u, count);
    EXPECT_EQ(33, from12[0].toMapId);
    EXPECT_EQ(0x100u, from12[0].flags);
    EXPECT_EQ((std::vector<int32_t>{-2773, -2572, -2387, -11093, -10138, -2313}),
              (std::vector<int32_t>{from12[0].position[0], from12[0].position[1], from12[0].position[2],
                                    from12[0].secondPosition[0], from12[0].secondPosition[1],
                                    from12[0].secondPosition[2]}));
    EXPECT_EQ(36, from12[1].toMapId);
    EXPECT_EQ(-12242, from12[1].secondPosition[0]);
    const MapConnection* from773 = MapConnectionFindFrom(773, &count);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(798, from773->toMapId);
    EXPECT_EQ(-250, from773->position[2]);
    EXPECT_EQ(-3012, from773->secondPosition[2]);
}

TEST_F(MapConnectionTable, ABrokenTableIsLoggedAndTheCurrentOneStays) {
    // A known table goes in first, so that each refusal below can be checked to leave its 41
    // records of map 218 in place.
    ASSERT_TRUE(Load(TableBytes(Fixture())));
    std::vector<MapConnection> descending = Fixture();
    // Puts a record of map 218 before the one of map 15, so the reader meets the descent at record
    // 3.
    std::swap(descending[2], descending[3]);
    Bytes trailing = TableBytes(Fixture());
    // The 45 records fill 1440 bytes. One byte more leaves remainder 1; one byte less gives 44
    // whole records and remainder 31.
    trailing.push_back(0);
    Bytes cut = TableBytes(Fixture());
    cut.resize(cut.size() - 1);
    // The logged fragment shows which check refused the table, not just that one did. Three bytes
    // are fewer than the 8 of the header, and counts 46 and 44 lie on either side of the true 45.
    // The huge count has to be refused before memory is reserved for it.
    const struct {
        const char* what;
        Bytes bytes;
        const char* logged;
    } cases[] = {
        {"no header", Bytes{32, 0, 0}, "no header"},
        {"record size 31", TableBytes(Fixture(), 31), "record size 31"},
        {"record size 64", TableBytes(Fixture(), 64), "record size 64"},
        {"count beyond the bytes", TableBytes(Fixture(), 32, 46), "records do not fill"},
        {"count below the bytes", TableBytes(Fixture(), 32, 44), "records do not fill"},
        {"huge count", TableBytes(Fixture(), 32, 0xFFFFFFFF), "records do not fill"},
        {"trailing byte", trailing, "records do not fill"},
        {"cut record", cut, "records do not fill"},
        {"out of order", TableBytes(descending), "out of order"},
    };
    for (const auto& c : cases) {
        TestSupport::CLogLines log;
        EXPECT_FALSE(Load(c.bytes)) << c.what;
        EXPECT_TRUE(log.Has(c.logged, LOG_ERROR)) << c.what;
        uint32_t count = 0;
        MapConnectionFindFrom(218, &count);
        EXPECT_EQ(41u, count) << c.what;
    }
    // An empty table is a table.
    EXPECT_TRUE(Load(TableBytes({})));
    // Starts at 9 to show that the lookup writes 0 even when the table is empty.
    uint32_t count = 9;
    EXPECT_EQ(nullptr, MapConnectionFindFrom(12, &count));
    EXPECT_EQ(0u, count);
}

TEST(ObjectiveScaleFactor, GrowsWithHalfTheCountUpToSixInModesZeroAndTwo) {
    // In modes 0 and 2 the rows fit (n + 2) / 2 in 32-bit unsigned arithmetic, held between 1 and
    // 6: 9 gives 5 and 10 gives 6. 0xFFFFFFFD still gives 6, while 0xFFFFFFFE wraps to 0 and gives
    // 1. The other modes listed expect 1 whatever n is.
    const struct {
        uint32_t n;
        uint32_t mode;
        uint32_t factor;
    } cases[] = {
        {0, 0, 1},  {1, 0, 1},           {2, 0, 2},           {3, 0, 2},           {9, 0, 5},
        {10, 0, 6}, {0xFFFFFFFD, 0, 6},  {0xFFFFFFFE, 0, 1},  {0xFFFFFFFF, 0, 1},  {4, 2, 3},
        {10, 2, 6}, {0xFFFFFFFE, 2, 1},  {4, 1, 1},           {10, 3, 1},          {10, 0xFFFFFFFF, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.factor, ObjectiveScaleFactor(c.n, c.mode)) << c.n << " mode " << c.mode;
}

}  // namespace
