#include "Core/Common/PropContext.h"
#include "Engine/FileCli/FcTestSupport.h"
#include "Tests/Support/LogLines.h"

using namespace FileCli;
using namespace FcTest;

namespace {

constexpr uint32_t FIRST_BASE = 6000;
constexpr uint32_t FIRST_FILE = 10000;

class FcApiTest : public CMasterTableFixture {
protected:
    void ConnectWith(uint32_t files) {
        std::vector<std::pair<uint32_t, uint32_t>> table;
        for (uint32_t i = 0; i < files; ++i)
            table.push_back({FIRST_BASE + i, FIRST_FILE + i});
        Connect(table);
    }
    std::vector<uint32_t> Bases(uint32_t first, uint32_t count) {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < count; ++i)
            ids.push_back(FIRST_BASE + first + i);
        return ids;
    }
    // The file ids of the next request message.
    std::vector<uint32_t> NextRequest(uint32_t timeoutMs = 5000) {
        Peers::FilePacket request;
        std::vector<uint32_t> ids;
        std::vector<Peers::FilePacket> skipped;
        if (!m_server.ReadUntil(3, &request, &skipped, timeoutMs))
            return ids;
        m_seq = request.sequence;
        for (size_t at = 0; at + 8 <= request.payload.size(); at += 8)
            ids.push_back(request.U32(at));
        return ids;
    }
    void ServeFile(uint32_t fileId) { Serve(fileId, FileTest::Pattern(64, fileId)); }
};

TEST_F(FcApiTest, AtMostThirtyTwoRequestedAndARefillOnlyWithSixteenFree) {
    ConnectWith(40);
    const std::vector<uint32_t> bases = Bases(0, 40);
    FcRequest(bases.data(), 40, 1);
    EXPECT_EQ(NextRequest().size(), 16u);
    EXPECT_EQ(NextRequest().size(), 16u);
    EXPECT_EQ(FcGetRequestedCountForTest(), 32u);
    // 20 still requested: no refill.
    for (uint32_t i = 0; i < 12; ++i)
        ServeFile(FIRST_FILE + i);
    ASSERT_TRUE(WaitFor([] { return FcGetRequestedCountForTest() == 20; }));
    EXPECT_TRUE(NextRequest(300).empty());
    // 16 requested: the last 8 go out.
    for (uint32_t i = 12; i < 16; ++i)
        ServeFile(FIRST_FILE + i);
    const std::vector<uint32_t> refill = NextRequest();
    ASSERT_EQ(refill.size(), 8u);
    EXPECT_EQ(refill.front(), FIRST_FILE + 32);
    EXPECT_EQ(refill.back(), FIRST_FILE + 39);
}

TEST_F(FcApiTest, FinishedTasksAreReportedOnceWithTheirSequence) {
    ConnectWith(4);
    ClearDone();  // the master table's own task
    // Held already: finished within the call.
    WriteStream(FIRST_FILE, FileTest::Pattern(10, 1));
    ASSERT_TRUE(m_archive->AddAlias(FIRST_BASE, FIRST_FILE));
    const uint32_t held = FcRequest(&FIRST_BASE, 1, 1);
    ASSERT_EQ(Done().size(), 1u);
    EXPECT_EQ(Done()[0].sequence, held);
    const std::vector<uint32_t> bases = Bases(1, 3);
    const uint32_t task = FcRequest(bases.data(), 3, 2);
    EXPECT_NE(task, held);
    ASSERT_EQ(NextRequest().size(), 3u);
    for (uint32_t i = 1; i < 4; ++i)
        ServeFile(FIRST_FILE + i);
    ASSERT_TRUE(WaitFor([] { return Done().size() == 2; }));
    EXPECT_EQ(Done()[1].sequence, task);
    EXPECT_EQ(Done()[1].post, 0u);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(ReadStream(FIRST_FILE + i), FileTest::Pattern(64, FIRST_FILE + i));
    FcProgress progress{};
    FcGetProgress(&progress);
    EXPECT_EQ(progress.indexTotal, 4u);  // the master table and three files
    EXPECT_EQ(progress.downloadIndex, 4u);
    EXPECT_EQ(progress.bloatIndex, 4u);
    EXPECT_EQ(FcGetTaskState(task), FILECLI_STATE_READY);
}

TEST_F(FcApiTest, LosingTheServerRequestsEveryUnfinishedFileAgain) {
    ConnectWith(5);
    const std::vector<uint32_t> bases = Bases(0, 5);
    FcRequest(bases.data(), 5, 1);
    ASSERT_EQ(NextRequest().size(), 5u);
    ServeFile(FIRST_FILE);
    ASSERT_TRUE(WaitFor([] { return FcGetRequestedCountForTest() == 4; }));
    // A packet of an invalid id costs the server its place.
    ASSERT_TRUE(m_server.SendRaw(Peers::CFileServer::Packet(m_seq, 4, {0, 0, 0, 0})));
    ASSERT_TRUE(m_server.WaitClosed());
    ASSERT_TRUE(WaitFor([] { return FcSrvGetLiveSocketsForTest() == 0; }));
    // The loss reaches the requests after the socket has gone.
    EXPECT_TRUE(WaitFor([] { return FcGetRequestedCountForTest() == 0; }));
    Advance(10001);
    FcSrvTimerTick();
    for (const Peers::FilePacket& p : Greet(m_server, 555, MASTER_FILE))
        m_seq = p.sequence;
    const std::vector<uint32_t> again = NextRequest();
    EXPECT_EQ(again, (std::vector<uint32_t>{FIRST_FILE + 1, FIRST_FILE + 2, FIRST_FILE + 3, FIRST_FILE + 4}));
}

// A new server's report that overtook the loss of the server before voids
// the requests made to that one, so they go out again; the late loss then
// changes nothing.
TEST_F(FcApiTest, ANewServerThatOvertookTheLastOnesLossAsksForTheFilesAgain) {
    ConnectWith(5);
    const std::vector<uint32_t> bases = Bases(0, 5);
    FcRequest(bases.data(), 5, 1);
    ASSERT_EQ(NextRequest().size(), 5u);
    const uint32_t generation = FcGetServerGenerationForTest();
    FcOnServer(555, MASTER_FILE, 0, generation + 2);
    const std::vector<uint32_t> again = NextRequest();
    EXPECT_EQ(again, (std::vector<uint32_t>{FIRST_FILE, FIRST_FILE + 1, FIRST_FILE + 2, FIRST_FILE + 3,
                                            FIRST_FILE + 4}));
    FcOnServer(0, 0, 0, generation + 1);
    EXPECT_EQ(FcGetRequestedCountForTest(), 5u);
}

TEST_F(FcApiTest, ServerNamingAFileDropsTheRequestsAfterItAndAsksAgain) {
    ConnectWith(4);
    const std::vector<uint32_t> bases = Bases(0, 4);
    FcRequest(bases.data(), 4, 1);
    ASSERT_EQ(NextRequest().size(), 4u);
    ASSERT_TRUE(m_server.Send(m_seq, 15, Peers::CFileServer::Words({FIRST_FILE + 1})));
    EXPECT_EQ(NextRequest(), (std::vector<uint32_t>{FIRST_FILE + 2, FIRST_FILE + 3}));
    EXPECT_EQ(FcGetRequestedCountForTest(), 4u);
    // A file that is not outstanding drops every request.
    ASSERT_TRUE(m_server.Send(m_seq, 15, Peers::CFileServer::Words({FIRST_FILE + 50})));
    EXPECT_EQ(NextRequest(), (std::vector<uint32_t>{FIRST_FILE, FIRST_FILE + 1, FIRST_FILE + 2, FIRST_FILE + 3}));
    EXPECT_EQ(FcGetRequestedCountForTest(), 4u);
    // The first outstanding file keeps only itself.
    ASSERT_TRUE(m_server.Send(m_seq, 15, Peers::CFileServer::Words({FIRST_FILE})));
    EXPECT_EQ(NextRequest(), (std::vector<uint32_t>{FIRST_FILE + 1, FIRST_FILE + 2, FIRST_FILE + 3}));
}

}  // namespace

namespace {

// The archive's own copy of the master table, checked without a server.
class FcCheckTest : public CFileClientFixture {
protected:
    void StoreTable(const std::vector<uint8_t>& table) {
        WriteStream(MASTER_FILE, table);
        ASSERT_TRUE(m_archive->AddAlias(FILECLI_BASE_MASTER_TABLE, MASTER_FILE));
    }
    void StoreFile(uint32_t fileId, uint32_t baseId) {
        WriteStream(fileId, FileTest::Pattern(32, fileId));
        ASSERT_TRUE(m_archive->AddAlias(baseId, fileId));
    }
    TestSupport::CLogLines m_log;
};

TEST_F(FcCheckTest, MasterTableCheckCountsTheFilesTheArchiveLacks) {
    StoreTable(MasterTable({{FIRST_BASE, FIRST_FILE}, {FIRST_BASE + 1, FIRST_FILE + 1}, {FIRST_BASE + 2, FIRST_FILE + 2}}));
    StoreFile(FIRST_FILE, FIRST_BASE);
    EXPECT_EQ(FcCheckMasterTable(m_archive), 2u);
    StoreFile(FIRST_FILE + 1, FIRST_BASE + 1);
    // Stored, but its base id still names an older version.
    StoreFile(FIRST_FILE - 50, FIRST_BASE + 2);
    WriteStream(FIRST_FILE + 2, FileTest::Pattern(32, 3));
    EXPECT_EQ(FcCheckMasterTable(m_archive), 1u);
    StoreFile(FIRST_FILE + 2, FIRST_BASE + 2);
    EXPECT_EQ(FcCheckMasterTable(m_archive), 0u);
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
}

TEST_F(FcCheckTest, AMissingOrCorruptMasterTableFailsTheCheck) {
    EXPECT_EQ(FcCheckMasterTable(m_archive), FC_CHECK_NO_TABLE);
    EXPECT_EQ(FcCheckMasterTable(nullptr), FC_CHECK_NO_TABLE);
    StoreTable({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(FcCheckMasterTable(m_archive), FC_CHECK_NO_TABLE);
    EXPECT_EQ(m_log.Texts(LOG_ERROR),
              (std::vector<std::u16string>{u"FcApi: the archive holds no readable master table",
                                           u"Archive: the dependency table of VlmDemo cannot be read"}));
}

// A file the archive holds whose base id names nothing (copied in from a
// disc, or a link lost to a crash) is linked when the table is installed,
// and is not downloaded again.
TEST_F(FcApiTest, InstallingTheMasterTableLinksHeldFilesSoTheyAreNotFetchedAgain) {
    WriteStream(FIRST_FILE, FileTest::Pattern(64, 1));
    ConnectWith(2);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(FIRST_BASE, &low, &high));
    EXPECT_EQ(high, FIRST_FILE);
    ClearDone();
    FcRequest(&FIRST_BASE, 1, 1);
    EXPECT_EQ(Done().size(), 1u);
    EXPECT_EQ(FcGetRequestedCountForTest(), 0u);
    EXPECT_EQ(FcCheckMasterTable(m_archive), 1u);  // FIRST_FILE + 1 is not held
}

}  // namespace

// Each calling module context counts its own task sequences, and the tasks
// it asked for go with it: they are never reported once it is destroyed.
TEST_F(FcApiTest, ACallingContextsTasksGoWithIt) {
    PropSetDestroyFunc(PROP_SLOT_FILE_CLIENT, FcContextDestroy);  // as at start-up
    ConnectWith(3);
    ClearDone();
    int fakeEvents[2] = {};
    PropContext* const contexts[2] = {PropContextCreate(PROP_CONTEXT_BARE), PropContextCreate(PROP_CONTEXT_BARE)};
    std::vector<uint32_t> sequences[2];
    for (int c = 0; c < 2; ++c) {
        contexts[c]->slot[PROP_SLOT_EVENT] = &fakeEvents[c];
        PropContextSet(contexts[c]);
        const uint32_t base = FIRST_BASE + static_cast<uint32_t>(c);
        for (int i = 0; i < 3 - 2 * c; ++i)
            sequences[c].push_back(FcRequest(&base, 1, FCREQ_FLAG_POST_COMPLETION));
        PropContextSet(nullptr);
        ASSERT_EQ(NextRequest().size(), 1u);
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), sequences[0]);
    EXPECT_EQ((std::vector<uint32_t>{1}), sequences[1]) << "a context of its own counts from 1";
    // A sequence names a task of the context that asks.
    EXPECT_EQ(FILECLI_STATE_READY, FcGetTaskState(1)) << "the default context has no task 1";
    EXPECT_NE(FILECLI_STATE_READY, FcGetTaskState(0)) << "some task is running";
    PropContextSet(contexts[1]);
    EXPECT_NE(FILECLI_STATE_READY, FcGetTaskState(1));
    EXPECT_EQ(FILECLI_STATE_READY, FcGetTaskState(2));
    PropContextSet(contexts[0]);
    EXPECT_NE(FILECLI_STATE_READY, FcGetTaskState(3));
    PropContextSet(nullptr);

    // The first context goes before its file arrives.
    contexts[0]->slot[PROP_SLOT_EVENT] = nullptr;
    PropContextDestroy(contexts[0]);
    ServeFile(FIRST_FILE);
    ServeFile(FIRST_FILE + 1);
    ASSERT_TRUE(WaitFor([] { return !Done().empty(); }));
    ASSERT_EQ(1u, Done().size());
    EXPECT_EQ(1u, Done()[0].sequence);
    EXPECT_EQ(1u, Done()[0].post);
    contexts[1]->slot[PROP_SLOT_EVENT] = nullptr;
    PropContextDestroy(contexts[1]);
    PropSetDestroyFunc(PROP_SLOT_FILE_CLIENT, nullptr);
}
