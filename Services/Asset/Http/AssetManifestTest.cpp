/*
 * Pins down the manifest's rules from wire table to lookup, then the parsing of checksum and
 * latest-build text and the host setting. The manifest tests share one process-wide manifest: a
 * test loads what it needs and the fixture empties it afterwards. Logged refusals are checked by
 * their exact text, so a reworded message fails here. The last two tests run without the fixture
 * or any network traffic.
 */
#include "Services/Asset/Http/AssetHttpTestSupport.h"

using namespace AssetTest;

namespace {

class AssetManifestTest : public testing::Test {
protected:
    void TearDown() override { AssetManifestReset(); }
    TestSupport::CLogLines m_log;
};

}  // namespace

TEST_F(AssetManifestTest, TheTableMustListMoreThan100000FilesAndFitItsBytes) {
    const Bytes table = ManifestTable({});
    // The size is exact: 4 bytes of count and 100001 records of 12, so one byte less, tried below,
    // must be refused.
    ASSERT_EQ(table.size(), 1200016u);
    NPackFile::CPackFile* packfile = AssetManifestCreate(table.data(), 1200016, 9);
    ASSERT_NE(packfile, nullptr);
    EXPECT_EQ(AssetManifestGetBuildId(packfile), 9u);
    packfile->Release();

    EXPECT_EQ(AssetManifestCreate(table.data(), 1200015, 9), nullptr);
    EXPECT_TRUE(m_log.Has("Invalid manifest [bytes: 1200015; records: 100001]", LOG_ERROR));

    // Exactly 100000 records: the limit itself is still too few.
    const Bytes small = ManifestTable({}, 100000);
    EXPECT_EQ(AssetManifestCreate(small.data(), static_cast<uint32_t>(small.size()), 9), nullptr);
    EXPECT_TRUE(m_log.Has("Manifest is smaller than expected (100000 files)", LOG_ERROR));

    // A count whose 12-byte records wrap 32 bits must not pass the check.
    Bytes crafted(64, 0);
    const uint32_t wrapping = 0x15555556;  // 4 + 12 × count wraps to 12
    memcpy(crafted.data(), &wrapping, 4);
    // A 32-bit sum of 12 would fit the 64 bytes; the true 4294967308 does not.
    EXPECT_EQ(AssetManifestCreate(crafted.data(), static_cast<uint32_t>(crafted.size()), 9), nullptr);
    EXPECT_TRUE(m_log.Has("Invalid manifest [bytes: 64; records: 357913942]", LOG_ERROR));

    // The line count is taken here to show that the next two calls log nothing.
    const size_t lines = m_log.Size();
    EXPECT_EQ(AssetManifestCreate(nullptr, 100, 9), nullptr);
    EXPECT_EQ(AssetManifestCreate(table.data(), 3, 9), nullptr);
    EXPECT_EQ(m_log.Size(), lines) << "too short for a count: no message";
}

TEST_F(AssetManifestTest, IdsResolveToTheCurrentVersionAndOnlyItMarksDownloaded) {
    // One updated file, one whose base is still current, and two that share the file id 7001;
    // fillers bring the table to 100001 records.
    LoadManifest({{5000, 5007, 100}, {6000, 6000, 50}, {7000, 7001, 1}, {7500, 7001, 2}});
    EXPECT_EQ(AssetManifestGetCount(), 100001u);
    EXPECT_TRUE(AssetManifestIsValid());

    uint32_t current = 0;
    EXPECT_TRUE(AssetManifestResolve(5000, &current));
    EXPECT_EQ(current, 5007u);
    EXPECT_TRUE(AssetManifestResolve(5007, &current));
    EXPECT_EQ(current, 5007u);
    // 5001 lies between the base and the current id but is listed as neither.
    EXPECT_FALSE(AssetManifestResolve(5001, &current));
    EXPECT_EQ(current, 5001u) << "unknown ids map to themselves";

    AssetInfo info{};
    // 9 is neither flag value, so reading 0 back proves that the call wrote it.
    uint32_t downloaded = 9;
    EXPECT_TRUE(AssetManifestGetInfo(6000, &info, &downloaded));
    EXPECT_EQ(info.bytes, 50u);
    EXPECT_EQ(downloaded, 0u);
    downloaded = 9;
    EXPECT_FALSE(AssetManifestGetInfo(5001, &info, &downloaded));
    EXPECT_EQ(info.bytes, 0u);
    EXPECT_EQ(downloaded, 0u);

    AssetManifestMarkDownloaded(5000);
    AssetManifestGetInfo(5000, nullptr, &downloaded);
    EXPECT_EQ(downloaded, 0u) << "a base id marks nothing";
    AssetManifestMarkDownloaded(5007);
    // The flag was set through 5007 and is read through 5000: both ids lead to one record.
    AssetManifestGetInfo(5000, nullptr, &downloaded);
    EXPECT_EQ(downloaded, 1u);
    AssetManifestMarkDownloaded(6000);
    AssetManifestGetInfo(6000, nullptr, &downloaded);
    EXPECT_EQ(downloaded, 1u) << "base id equal to file id";

    // A shared id: the later record wins.
    EXPECT_TRUE(AssetManifestGetInfo(7001, &info, nullptr));
    EXPECT_EQ(info.bytes, 2u);

    // A new load clears every flag.
    LoadManifest({{5000, 5007, 100}});
    AssetManifestGetInfo(5000, nullptr, &downloaded);
    EXPECT_EQ(downloaded, 0u);
}

TEST_F(AssetManifestTest, APackfileWithoutTheChunkOrNoneAtAllLoadsAsEmpty) {
    // Loaded first, so that the zero count below shows the failed load dropped the old records.
    LoadManifest({{5000, 5007, 100}});
    NPackFile::CPackFile* other = PackFileCreate(ASSET_MANIFEST_TYPE);
    EXPECT_EQ(AssetManifestGetBuildId(other), 0u);
    EXPECT_FALSE(AssetManifestLoad(other));
    other->Release();
    EXPECT_TRUE(m_log.Has("Manifest: the packfile has no readable manifest chunk", LOG_ERROR));
    EXPECT_EQ(AssetManifestGetCount(), 0u);
    EXPECT_FALSE(AssetManifestIsValid());
    EXPECT_FALSE(AssetManifestGetInfo(5000, nullptr, nullptr));

    LoadManifest({{5000, 5007, 100}});
    EXPECT_FALSE(AssetManifestLoad(nullptr));
    EXPECT_FALSE(AssetManifestGetInfo(5000, nullptr, nullptr));
    EXPECT_EQ(AssetManifestGetBuildId(nullptr), 0u);

    LoadManifest({{5000, 5007, 100}});
    AssetManifestReset();
    EXPECT_EQ(AssetManifestGetCount(), 0u);
    EXPECT_FALSE(AssetManifestResolve(5000, nullptr));

    // A manifest of no records.
    NPackFile::CPackFile* empty = AssetManifestWrite(nullptr, 0, 9);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(AssetManifestLoad(empty));
    empty->Release();
    EXPECT_EQ(AssetManifestGetCount(), 0u);
}

TEST_F(AssetManifestTest, AStoredManifestReadBackLoadsTheSameRecords) {
    const Bytes table = ManifestTable({{5000, 5007, 100}, {6000, 6000, 50}});
    NPackFile::CPackFile* made = AssetManifestCreate(table.data(), static_cast<uint32_t>(table.size()), 9);
    ASSERT_NE(made, nullptr);
    TFArray<uint8_t> stored;
    ASSERT_TRUE(made->Write(&stored));
    // Released before reading back, so the second packfile is built from the stored bytes alone.
    made->Release();

    NPackFile::CPackFile* read = PackFileFromMemory(0, stored.Count(), stored.Ptr());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(AssetManifestGetBuildId(read), 9u);
    ASSERT_TRUE(AssetManifestLoad(read));
    read->Release();
    EXPECT_EQ(AssetManifestGetCount(), 100001u);
    uint32_t current = 0;
    EXPECT_TRUE(AssetManifestResolve(5000, &current));
    EXPECT_EQ(current, 5007u);
    AssetInfo info{};
    EXPECT_TRUE(AssetManifestGetInfo(6000, &info, nullptr));
    EXPECT_EQ(info.bytes, 50u);
    // The last index is the count less one; its filler ids come from 2 × 100000 and 2 × 100000 +
    // 1, so the table was read to its end.
    const AssetManifestRecord last = AssetManifestGetRecord(100000);
    EXPECT_EQ(last.baseId, 0x01000000u + 200000);
    EXPECT_EQ(last.fileId, 0x01000000u + 200001);
    EXPECT_EQ(last.size, 10u);
}

TEST_F(AssetManifestTest, ValidNeedsMoreThan50000RecordsAndIds) {
    struct Case {
        uint32_t records;
        uint32_t ids;  // below twice the records: each record under one id, reused in turn
        bool valid;
    };
    // The first two cases sit on either side of the record limit. The third has enough ids but too
    // few records, the last enough records but one id too few.
    const Case cases[] = {
        {50001, 100002, true}, {50000, 100000, false}, {25001, 50002, false},
        {50001, 50001, true},  {50001, 50000, false},
    };
    for (const Case& c : cases) {
        std::vector<AssetManifestRecord> records(c.records);
        for (uint32_t i = 0; i < c.records; ++i) {
            // With 50001 records over 50000 ids, the last record wraps round to id 10 and adds no
            // new id.
            const uint32_t id = 10 + i % c.ids;
            records[i] = c.ids >= 2 * c.records ? AssetManifestRecord{10 + 2 * i, 11 + 2 * i, 3}
                                                : AssetManifestRecord{id, id, 3};
        }
        // Written directly, because AssetManifestCreate would refuse these counts.
        NPackFile::CPackFile* packfile = AssetManifestWrite(records.data(), c.records, 9);
        ASSERT_NE(packfile, nullptr);
        ASSERT_TRUE(AssetManifestLoad(packfile));
        packfile->Release();
        EXPECT_EQ(AssetManifestIsValid(), c.valid) << c.records << " records, " << c.ids << " ids";
    }
}

TEST(AssetHttpParseTest, ChecksumsAndLatestBuildBodies) {
    struct Checksum {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Hex may fill all 32 bits, so 0xFFFFFFFF reads as -1; one digit more is refused, as is text
    // left over after the number.
    const Checksum checksums[] = {
        {"123", true, 123}, {"-5", true, -5}, {"0x10", true, 16}, {"0xFFFFFFFF", true, -1},
        {"", false, 0},     {"abc", false, 0}, {"12x", false, 0}, {"0x1FFFFFFFF", false, 0},
    };
    for (const Checksum& c : checksums) {
        int32_t value = 0;
        EXPECT_EQ(AssetHttpParseChecksum(c.text, static_cast<uint32_t>(strlen(c.text)), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }

    struct Latest {
        const char* body;
        bool ok;
        uint32_t build, exe, size;
    };
    // The first three spell the same numbers in decimal, in hex and with other white space. A zero
    // or negative file id, a zero size and a build of 4294967295 make the body unusable.
    const Latest bodies[] = {
        {"12 5000 300", true, 12, 5000, 300},
        {"0xc 0x1388 0x12c", true, 12, 5000, 300},
        {" 12\n5000\t300\n", true, 12, 5000, 300},
        {"12 5000", false, 0, 0, 0},
        {"12 0 300", false, 0, 0, 0},
        {"12 5000 0", false, 0, 0, 0},
        {"12 -1 300", false, 0, 0, 0},
        {"4294967295 5000 300", false, 0, 0, 0},
        {"12 5000                          300", false, 0, 0, 0},  // the third number lies past 32 characters
    };
    for (const Latest& b : bodies) {
        uint32_t build = 0, exe = 0, size = 0;
        EXPECT_EQ(AssetHttpParseLatest(b.body, static_cast<uint32_t>(strlen(b.body)), &build, &exe, &size), b.ok)
            << b.body;
        if (b.ok) {
            EXPECT_EQ(build, b.build);
            EXPECT_EQ(exe, b.exe);
            EXPECT_EQ(size, b.size);
        }
    }
}

TEST(AssetHttpServerTest, OneTrailingDotOfTheHostIsDropped) {
    AssetHttpSetServer(u"assets.example.", 3, 104);
    EXPECT_STREQ(AssetHttpGetHost(), "assets.example");
    AssetHttpSetServer(u"assets.example", 3, 104);
    EXPECT_STREQ(AssetHttpGetHost(), "assets.example");
    // Also leaves the process without a configured server for whatever runs next.
    AssetHttpSetServer(u"", 0, 0);
    EXPECT_FALSE(AssetHttpIsConfigured());
}
