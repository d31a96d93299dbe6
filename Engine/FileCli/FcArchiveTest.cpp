#include "Engine/FileCli/FcTestSupport.h"
#include "Core/Common/PropContext.h"
#include "Engine/Event/Event.h"
#include "Services/TimeEvent/TimeEvent.h"
#include "Tests/Support/LogLines.h"

#include <cstring>


using namespace FileCli;
using namespace FcTest;

namespace {

constexpr uint32_t BASE = 5000;

class FcArchiveTest : public CMasterTableFixture {
protected:
    // Version 100 of the base held, version 200 asked for: the request.
    Peers::FilePacket RequestOverVersion100(const std::vector<uint8_t>& oldData) {
        StoreVersion(100, oldData);
        Connect({{BASE, 200}});
        FcRequest(&BASE, 1, 1);
        Peers::FilePacket request;
        EXPECT_TRUE(ReadRequest(&request));
        return request;
    }
};

TEST_F(FcArchiveTest, DeltaAgainstTheKeptVersionVerifiedByIeeeCrcIsStoredAndLinked) {
    const std::vector<uint8_t> oldData = FileTest::Pattern(4000, 1);
    std::vector<uint8_t> newData = oldData;
    for (size_t i = 100; i < 200; ++i)
        newData[i] ^= 0x5A;
    const Peers::FilePacket request = RequestOverVersion100(oldData);
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 100u);  // the held version is the delta base
    // The old version moved to the kept ids.
    EXPECT_EQ(ReadStream(100 | FCARCHIVE_KEPT_BIT), oldData);
    EXPECT_FALSE(m_archive->StreamExists(100, 0));
    Serve(200, newData, &oldData, true);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), newData);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(BASE, &low, &high));
    EXPECT_EQ(low, 200u);
    EXPECT_EQ(high, BASE);
}

TEST_F(FcArchiveTest, ADeltaThatDoesNotVerifyIsAskedForAgainWhole) {
    const std::vector<uint8_t> oldData = FileTest::Pattern(3000, 7);
    std::vector<uint8_t> newData = oldData;
    newData[10] ^= 0x33;
    Peers::FilePacket request = RequestOverVersion100(oldData);
    EXPECT_EQ(request.U32(4), 100u);
    Serve(200, newData, &oldData, false, true);
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u) << "asked for whole, without the delta base";
    Serve(200, newData);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), newData);
}

TEST_F(FcArchiveTest, AskingForAnOlderVersionDropsTheNewerOnes) {
    const std::vector<uint8_t> newer = FileTest::Pattern(500, 2);
    const std::vector<uint8_t> wanted = FileTest::Pattern(600, 3);
    StoreVersion(400, newer);
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    EXPECT_FALSE(m_archive->StreamExists(400, 0));
    Serve(200, wanted);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), wanted);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(BASE, &low, &high));
    EXPECT_EQ(low, 200u);
}

TEST_F(FcArchiveTest, RecordBelowTheThresholdWaitsInItsSavedCopy) {
    const std::vector<uint8_t> data = FileTest::Pattern(1001, 4);
    Connect({{BASE, 200}});
    FcSetMode(2);
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(200, data);
    ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM) != 0; }));
    // The received (compressed) bytes, zero padding, checksum and sizes.
    const std::vector<uint8_t> saved = ReadStream(200, FCARCHIVE_SAVED_STREAM);
    ASSERT_GE(saved.size(), 12u);
    ASSERT_EQ(saved.size() % 4, 0u);
    FcSavedCopy copy{};
    ASSERT_TRUE(FcSavedCopyParse(saved.data(), static_cast<uint32_t>(saved.size()), &copy));
    EXPECT_EQ(copy.checksum, Checksum(data, 200));
    EXPECT_EQ(copy.outputBytes, 1001u);
    EXPECT_EQ(saved.size(), ((copy.compressedBytes + 3) & ~3u) + 12u);
    for (size_t i = copy.compressedBytes; i < saved.size() - 12; ++i)
        EXPECT_EQ(saved[i], 0) << i;
    EXPECT_FALSE(m_archive->StreamExists(200, 0));
    EXPECT_EQ(0u, FcArchiveRunJobForTest()) << "below the threshold it waits";
    EXPECT_FALSE(m_archive->StreamExists(200, 0));
    FcSetMode(1);  // the record's own priority: it goes
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), data);
    EXPECT_FALSE(m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM));
}

TEST_F(FcArchiveTest, InvalidSavedCopyIsRequestedAgainWhole) {
    WriteStream(200, std::vector<uint8_t>(12, 7), FCARCHIVE_SAVED_STREAM);
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    const std::vector<uint8_t> data = FileTest::Pattern(800, 5);
    Serve(200, data);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), data);
}

TEST_F(FcArchiveTest, SecondBadDeliveryOfTheSameFileDropsTheServer) {
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    const std::vector<uint8_t> data = FileTest::Pattern(800, 6);
    Serve(200, data, nullptr, false, true);
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    Serve(200, data, nullptr, false, true);
    EXPECT_TRUE(m_server.WaitClosed());
    EXPECT_FALSE(m_archive->StreamExists(200, 0));
}

TEST(FcSavedCopyTest, ValidOnlyWhenTheStatedSizeFits) {
    std::vector<uint8_t> copy;
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    FcSavedCopyWrite(&copy, data, 5, 0xABCD, 9, 5);
    ASSERT_EQ(copy.size(), 8u + 12u);
    FcSavedCopy out{};
    ASSERT_TRUE(FcSavedCopyParse(copy.data(), static_cast<uint32_t>(copy.size()), &out));
    EXPECT_EQ(out.checksum, 0xABCDu);
    EXPECT_EQ(out.dataBytes, 5u);
    struct Case {
        uint32_t bytes;
        uint32_t output;
        uint32_t compressed;
        bool valid;
    };
    const Case cases[] = {
        {0, 1, 1, false},   // 12 bytes: only a trailer
        {1, 1, 1, true},    // 13 bytes with padding is 16
        {4, 9, 5, false},   // stated 5 of 4
        {4, 4, 0, true},    // compressed 0: the output size counts
        {4, 5, 0, false},
        {4, 0, 4, false},   // no output
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.bytes, 9);
        FcSavedCopyWrite(&copy, bytes.data(), c.bytes, 1, c.output, c.compressed);
        EXPECT_EQ(FcSavedCopyParse(copy.data(), static_cast<uint32_t>(copy.size()), &out), c.valid)
            << c.bytes << " " << c.output << " " << c.compressed;
    }
}

TEST(FcChecksumTest, CastagnoliFirstThenIeee) {
    const std::vector<uint8_t> data = FileTest::Pattern(77, 8);
    EXPECT_TRUE(FcVerifyChecksum(data.data(), 77, 42, Checksum(data, 42)));
    EXPECT_TRUE(FcVerifyChecksum(data.data(), 77, 42, Checksum(data, 42, true)));
    EXPECT_FALSE(FcVerifyChecksum(data.data(), 77, 43, Checksum(data, 42)));
}

}  // namespace

// A file asked for at a higher priority takes what it needs up with it: a
// file it needs, waiting below the threshold, is stored once its dependant
// is wanted, though no one asked for it again.
TEST_F(FcArchiveTest, RaisingAFilesPriorityRaisesWhatItNeeds) {
    constexpr uint32_t NEEDED = 5001;
    Connect({{BASE, 200}, {NEEDED, 201}}, {{BASE, NEEDED}});
    FcSetMode(1);
    const uint32_t both[] = {BASE, NEEDED};
    FcRequest(both, 2, 0);  // priority 0: below the threshold
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(201, FileTest::Pattern(500, 2));
    ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(201, FCARCHIVE_SAVED_STREAM) != 0; }));
    EXPECT_FALSE(m_archive->StreamExists(201, 0));
    // Only the dependant, at priority 2.
    FcRequest(&BASE, 1, 2 | FCREQ_FLAG_EXPAND_ONLY_GIVEN);
    ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(201, 0) != 0; }));
    EXPECT_EQ(ReadStream(201), FileTest::Pattern(500, 2));
}

// Only the master table's own base id installs a table: a file under the
// other table id is stored like any file, not taken for a broken table.
TEST_F(FcArchiveTest, AFileUnderTheFirstTableIdIsStoredNotInstalled) {
    Connect({{FILECLI_BASE_MASTER_TABLE0, 210}});
    TestSupport::CLogLines log;
    FcRequest(&FILECLI_BASE_MASTER_TABLE0, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(210, FileTest::Pattern(300, 9));
    ASSERT_TRUE(Held(210));
    EXPECT_EQ(ReadStream(210), FileTest::Pattern(300, 9));
    EXPECT_FALSE(m_server.ReadUntil(3, &request, nullptr, 500)) << "not asked for again";
    EXPECT_FALSE(log.Has("corrupt"));
    EXPECT_TRUE(m_archive->StreamExists(210, 0));
}

// At shutdown the records still waiting below the threshold are written.
TEST_F(FcArchiveTest, ShutdownWritesWhatWaitsBelowTheThreshold) {
    Connect({{BASE, 200}});
    FcSetMode(2);
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(200, FileTest::Pattern(700, 3));
    ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM) != 0; }));
    FcShutdown();
    EXPECT_EQ(ReadStream(200), FileTest::Pattern(700, 3));
    EXPECT_FALSE(m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM));
}

// A chunk file of type 3 is of the class written on the thread that started
// the file client: the background job hands it to that thread's list, which
// the thread works off when it asks or, at the latest, when its event
// context exits. Started without an event context, the job writes it.
enum class ClientRoad { Asks, Exits, NoContext };

class FcArchiveClientThreadTest : public CMasterTableFixture, public testing::WithParamInterface<ClientRoad> {
protected:
    void TearDown() override {
        CMasterTableFixture::TearDown();
        if (m_context) {
            PropContext* prop = m_context->m_prop;
            PropContextSet(nullptr);
            PropContextDestroy(prop);
        }
        PropContextSet(m_previous);
    }
    PropContext* m_previous = PropContextGet();
    Event::CContext* m_context = nullptr;
};

TEST_P(FcArchiveClientThreadTest, ClientThreadClassIsWrittenByTheStartingContext) {
    const ClientRoad road = GetParam();
    auto chunk = [](uint8_t seed) {
        std::vector<uint8_t> bytes = FileTest::Pattern(600, seed);
        memcpy(bytes.data(), "ffbh\x03", 5);
        return bytes;
    };
    if (road != ClientRoad::NoContext) {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        PropSetDestroyFunc(PROP_SLOT_FILE_CLIENT, FcContextDestroy);  // as at start-up
        m_context = EventContextCreate(nullptr, 0, nullptr);
        PropContextSet(m_context->m_prop);
    }
    const uint32_t files[] = {5000, 5001, 5002};
    Connect({{files[0], 200}, {files[1], 201}, {files[2], 202}});
    FcRequest(files, 2, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(200, chunk(4));
    Serve(201, chunk(5));
    if (road == ClientRoad::NoContext) {
        ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(201, 0) && FcArchiveRecordCountForTest() == 0; }));
        FcArchiveProcessClient();  // nothing to do, and no context to ask for
        EXPECT_EQ(ReadStream(200), chunk(4));
        return;
    }
    ASSERT_TRUE(WaitFor([] { return FcArchiveClientListCountForTest() == 2; }));
    EXPECT_FALSE(m_archive->StreamExists(200, 0)) << "not by the background job";
    if (road == ClientRoad::Asks) {
        FcArchiveProcessClient();  // the whole list in one call
    } else {
        EventPostQuit();
        EXPECT_EQ(0, EventContextFrame(TimeGetMs(), m_context));
        m_context = nullptr;
    }
    EXPECT_EQ(0u, FcArchiveClientListCountForTest());
    EXPECT_EQ(ReadStream(200), chunk(4));
    EXPECT_EQ(ReadStream(201), chunk(5));
    if (road == ClientRoad::Asks)
        FcArchiveProcessClient();  // an empty list returns at once
    if (road == ClientRoad::Exits) {
        // The context is gone: the background job writes the next one.
        FcRequest(&files[2], 1, 1);
        ASSERT_TRUE(ReadRequest(&request));
        Serve(202, chunk(6));
        ASSERT_TRUE(Held(202));
        EXPECT_EQ(ReadStream(202), chunk(6));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FcArchiveClientThreadTest,
                         testing::Values(ClientRoad::Asks, ClientRoad::Exits, ClientRoad::NoContext));
