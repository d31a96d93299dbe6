/*
 * Drives the mission module from both of its inputs and checks what comes out. Receive puts a raw
 * message through the receive table, Post hands a connection event to MsCliOnEvent, and the module
 * answers by changing its context and calling its host, which records the calls. Nothing completes
 * by itself: a join, redirect or map load ends when the test posts the result or calls the stored
 * callback. Host, content and clock are process-wide hooks, so the fixture installs them before
 * each of its tests and takes them out afterwards.
 */
#include "Game/Mission/MissionCliMsgs.h"
#include "Game/Mission/MissionTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/EventQueue.h"
#include "Game/Content/ContentContext.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Written into the reconnect record and compared when the record is checked; a record from any
// other build number is refused.
constexpr uint32_t BUILD = 13373;
// The content knows just these two map ids. Ids such as 999 or 51 have no definition and report
// map type 13.
constexpr uint32_t INSTANCE_MAP = 40;
constexpr uint32_t PUBLIC_MAP = 50;

// Records the module's calls and does no work of its own, so a test decides when a join or load
// ends and with which result. The vectors grow over the whole test; counts in later checks include
// earlier calls.
class CHost final : public MissionClient::IMissionHost {
public:
    // The name and byte arguments are dropped; no test here checks them.
    void GameRedirect(uint32_t gameType, uint32_t mapId, uint32_t value, const wchar*, const uint8_t*) override {
        redirects.push_back({gameType, mapId, value});
    }
    // Shares the vector with map redirects and is told apart by its game type, with map and value
    // at zero.
    void CharCreateRedirect() override { redirects.push_back({MISSION_GAME_TYPE_CHARCREATE, 0, 0}); }
    void GameJoin(uint32_t value, uint32_t mapId, const NetAddress& address, uint32_t third,
                  uint32_t fourth) override {
        joins.push_back({value, mapId, address, third, fourth});
    }
    // The text is copied into a string because the report it points into belongs to the caller.
    void OnGameLeft(const ClientErrInfo&, uint32_t code, const wchar* text) override {
        leftCodes.push_back(code);
        leftText = text;
    }
    void GameDisconnect() override { ++disconnects; }
    void CancelTransactions(uint32_t kind) override { cancelled.push_back(kind); }
    // Messages begin with their u32 id, so bytes must be at least 4. Each id is kept in order of
    // sending, but the body only of the latest message.
    void SendGameMessage(const void* message, uint32_t bytes) override {
        uint32_t id;
        memcpy(&id, message, sizeof(id));
        sent.push_back(id);
        lastBytes.assign(static_cast<const uint8_t*>(message), static_cast<const uint8_t*>(message) + bytes);
    }
    void Relaunch() override { ++relaunches; }
    // Reads eight data words whatever the result, so the caller must supply all eight even for a
    // success. Like lastBytes, joinData holds the latest call only.
    void OnGameJoin(uint32_t result, const uint32_t* data) override {
        joinResults.push_back(result);
        joinData.assign(data, data + 8);
    }
    // Keeps the callback instead of calling it, which leaves the load open until the test ends it.
    // The third position component is not recorded.
    void LoadMap(const wchar*, uint32_t mapId, const MissionArrival& arrival, const float position[3], float facing,
                 MissionMapLoadCallback callback) override {
        loads.push_back(mapId);
        loadFacing = facing;
        loadX = position[0];
        loadY = position[1];
        loadArrival = arrival;
        loadCallback = callback;
    }
    // Filled by GameRedirect in the order game type, map id, value.
    struct Call {
        uint32_t a, b, c;
    };
    std::vector<Call> redirects;
    struct Join {
        uint32_t value, mapId;
        NetAddress address;
        uint32_t third, fourth;
    };
    std::vector<Join> joins;
    std::vector<uint32_t> cancelled, sent, joinResults, joinData, loads, leftCodes;
    std::u16string leftText;
    Bytes lastBytes;
    uint32_t disconnects = 0;
    uint32_t relaunches = 0;
    float loadFacing = 0.0f;
    float loadX = 0.0f;
    float loadY = 0.0f;
    MissionArrival loadArrival = {};
    MissionMapLoadCallback loadCallback = nullptr;

    uint32_t Count(uint32_t id) const {
        uint32_t n = 0;
        for (uint32_t s : sent)
            n += s == id;
        return n;
    }
};

// One definition serves both known maps, so a change to map.m_PvpGameType shows on either of them
// at once.
class CContent final : public Content::IContext {
public:
    CContent() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        // The definition keeps this id even when it was looked up for PUBLIC_MAP; a test must not
        // tell the maps apart by it.
        map.m_DataId = INSTANCE_MAP;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Any other type or id gives null, which is how a test gets a current map without a
        // definition.
        return type == 20 && (dataId == INSTANCE_MAP || dataId == PUBLIC_MAP) ? &map.m_header : nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        // The type picks the game type through the module's table: type 4 gives game type 4, type
        // 5 gives 3, and 13 lies one past the table, so such a map has no game type and cannot be
        // redirected to.
        return mapId == INSTANCE_MAP ? 4 : mapId == PUBLIC_MAP ? 5 : 13;
    }
    Content::CMapDef map = {};
};

// Milliseconds, moved only by hand. The value carries over from one test to the next, so tests
// must add to it and compare differences, not absolute times.
uint32_t s_now = 100000;
uint32_t Clock() {
    return s_now;
}

// The mission slot is a member and so is built before SetUp runs: the context comes into being
// while no host or content of this fixture is installed yet.
class MissionTestBase : public FileTest::CArchiveFixture {
protected:
    // The base goes first here and last in TearDown, so the hooks below are in place only while
    // the archive fixture is.
    void SetUp() override {
        CArchiveFixture::SetUp();
        PrefInit();
        MissionClient::MissionSetHost(&host);
        ContentContextSet(&content);
        TimeSetTestClock(Clock);
    }
    // The hooks point at members of this fixture, which gtest destroys right after this call;
    // leaving one installed would hand the next test a dangling pointer.
    void TearDown() override {
        TimeSetTestClock(nullptr);
        ContentContextSet(nullptr);
        MissionClient::MissionSetHost(nullptr);
        CArchiveFixture::TearDown();
    }

    // A received message as the message layer unpacks it: u32 id, then the
    // fields' slots.
    static void Receive(const Bytes& msg) {
        uint32_t id;
        memcpy(&id, msg.data(), sizeof(id));
        uint32_t count = 0;
        // The same table the message layer uses, searched by the first command of each entry, so a
        // test also covers the handler's registration and not just its body.
        const MsgCmdRecvDef* recv = MissionCliGetMsgRecvTable(&count);
        for (uint32_t i = 0; i < count; ++i) {
            if (recv[i].cmds[0] == id) {
                // The zeroed buffer is larger than any message built here, so fields a test leaves
                // out read as 0 instead of running past the end of the message.
                Bytes slots(8192, 0);
                memcpy(slots.data(), msg.data(), msg.size());
                // A handler reports an accepted message by returning 1; anything else fails the
                // test.
                EXPECT_EQ(1, recv[i].dispatch(slots.data(), nullptr));
                return;
            }
        }
        // Reached when no entry matched; without it, a removed handler could pass tests that
        // expect nothing to happen.
        ADD_FAILURE() << "no receive entry " << id;
    }
    // Each field takes a full 4-byte slot, however narrow the handler reads it. Msg(0x231, {12,
    // 5000, 1}) gives 16 bytes with 5000 at offset 8. Bits above a field's width can thus be set
    // on purpose to check that they are cut.
    static Bytes Msg(uint32_t id, std::initializer_list<uint32_t> words) {
        Bytes bytes(4 + 4 * words.size());
        memcpy(bytes.data(), &id, 4);
        uint32_t at = 4;
        for (uint32_t w : words) {
            memcpy(bytes.data() + at, &w, 4);
            at += 4;
        }
        return bytes;
    }
    // The map server message: id at 0, a 28-byte address at 4, then five words from 32. That puts
    // valueA at 36, the map id at 40 and the constant 9, which the join passes on as its third
    // value, at 44. The address stays zero unless a test copies one in.
    static Bytes ServerMap(uint32_t mapId, uint32_t valueA) {
        Bytes bytes(4 + 28 + 20, 0);
        const uint32_t id = 0x18C;
        memcpy(bytes.data(), &id, 4);
        const uint32_t words[5] = {0, valueA, mapId, 9, 0};
        memcpy(bytes.data() + 32, words, sizeof(words));
        return bytes;
    }
    // Builds the event as the queue delivers it, with the head directly followed by the payload,
    // and calls the handler at once, so its effects can be checked on the next line. T is copied
    // as raw bytes and must be trivially copyable.
    template <typename T>
    static void Post(uint32_t code, const T& payload) {
        Bytes data(sizeof(EventMessageHead) + sizeof(T));
        const EventMessageHead head = {code, 0, static_cast<uint32_t>(sizeof(T))};
        memcpy(data.data(), &head, sizeof(head));
        memcpy(data.data() + sizeof(head), &payload, sizeof(T));
        EventInfo info = {};
        info.id = EVENT_MESSAGE;
        info.bytes = static_cast<uint32_t>(data.size());
        MsCliOnEvent(&info, data.data());
    }
    // Error 0 is a successful join, and the result's other values stay zero.
    static void Joined(uint16_t error = 0) {
        GcJoinResult result = {};
        result.errInfo.error = error;
        Post(GC_API_EVENT_GAME_JOIN, result);
    }

    CHost host;
    CContent content;
    // Declared after host and content so that it is destroyed before them, and before context,
    // which refers into it.
    MissionTest::CSlot mission;
    MissionClient::CContext& context = mission.m_context;
};

//============================================================================
// The reconnect record
//============================================================================

TEST(MissionReconnectRecord, ValidForTenMinutesFromItsBuildWithItsCrc) {
    MissionMapEntry entry = {1, 2, INSTANCE_MAP, {}, 3, 4};
    const uint8_t gameInfo[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The record's time counts minutes: t + 10 is the last value still accepted.
    const uint32_t t = 13000000;
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    // Offsets in the 77 bytes: a zero byte at 0, the build at 1, the map id at 13, the game info
    // at 53, the time at 69 and the CRC at 73. The fields are not aligned, hence the memcpy for
    // each read.
    MissionWriteReconnectRecord(entry, gameInfo, BUILD, t, record);
    EXPECT_EQ(0, record[0]);
    uint32_t value;
    memcpy(&value, record + 1, 4);
    EXPECT_EQ(BUILD, value);
    memcpy(&value, record + 13, 4);
    EXPECT_EQ(INSTANCE_MAP, value);
    EXPECT_EQ(0, memcmp(record + 53, gameInfo, 16));
    memcpy(&value, record + 69, 4);
    EXPECT_EQ(t, value);
    memcpy(&value, record + 73, 4);
    // The CRC starts from 0 and covers the 73 bytes before it, so it does not include itself.
    EXPECT_EQ(CrcCompute(0, record, 73), value);

    uint8_t out[MISSION_RECONNECT_RECORD_BYTES];
    struct Case {
        const char* what;
        uint32_t build;
        uint32_t now;
        int flip;  // a byte to change, or -1
        uint32_t bytes;
        bool valid;
    };
    const Case cases[] = {
        {"at once", BUILD, t, -1, 77, true},
        {"10 minutes on", BUILD, t + 10, -1, 77, true},
        {"11 minutes on", BUILD, t + 11, -1, 77, false},
        {"from the future", BUILD, t - 1, -1, 77, false},
        {"another build", BUILD + 1, t, -1, 77, false},
        {"a byte changed", BUILD, t, 20, 77, false},
        {"the CRC changed", BUILD, t, 75, 77, false},
        {"short", BUILD, t, -1, 76, false},
    };
    // out is shared by the cases on purpose: the first ones fill it with a valid record, so the
    // zeroes expected from a refused case must have been written by that call.
    for (const Case& c : cases) {
        uint8_t copy[MISSION_RECONNECT_RECORD_BYTES + 1] = {};
        memcpy(copy, record, sizeof(record));
        // Flips a single bit. Byte 20 lies in the data under the CRC and byte 75 in the CRC itself
        // (73 to 76), so either side of the comparison is changed once.
        if (c.flip >= 0)
            copy[c.flip] ^= 0x40;
        EXPECT_EQ(c.valid, MissionCheckReconnectRecord(copy, c.bytes, c.build, c.now, out)) << c.what;
        if (c.valid)
            EXPECT_EQ(0, memcmp(out, record, sizeof(record))) << c.what;
        else
            EXPECT_EQ(Bytes(sizeof(out), 0), Bytes(out, out + sizeof(out))) << c.what;
    }
    // A longer file is no record either, whatever it starts with.
    EXPECT_FALSE(MissionCheckReconnectRecord(record, 78, BUILD, t, out));
}

// The instance session writes archive file 11 (77 bytes) for an instance
// map and deletes it for any other; the game info must match.
TEST_F(MissionTestBase, TheInstanceSessionKeepsTheRecordInTheArchive) {
    const uint8_t gameInfo[16] = {1, 2, 3};
    // Game info and m_enter must both be set before message 0x17E, because starting the session
    // writes the record from them at once.
    MissionSetGameInfo(gameInfo);
    context.m_enter = {1, 2, INSTANCE_MAP, {}, 3, 4};
    Receive(Msg(0x17E, {}));
    EXPECT_TRUE(context.m_state & MISSION_STATE_INSTANCE_SESSION);
    EXPECT_EQ(MISSION_RECONNECT_RECORD_BYTES, ReadStream(MISSION_RECONNECT_FILE_ID).size());
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    EXPECT_TRUE(MissionReadReconnectRecord(record));
    EXPECT_TRUE(MissionReconnectMatches(gameInfo));
    // Differs from the stored game info in its first bytes; the record stays valid but does not
    // match.
    const uint8_t other[16] = {4};
    EXPECT_FALSE(MissionReconnectMatches(other));

    // Left with code 7 during the session: written again, session over.
    GcDisconnectReport report = {};
    report.code = 7;
    Post(GC_API_EVENT_GAME_CLOSED, report);
    EXPECT_FALSE(context.m_state & MISSION_STATE_INSTANCE_SESSION);
    EXPECT_TRUE(MissionReadReconnectRecord(record));
    // Any other leave deletes it.
    report.code = 3;
    Post(GC_API_EVENT_GAME_CLOSED, report);
    EXPECT_FALSE(MissionReadReconnectRecord(record));

    // Calls the writer directly: for a map that is not an instance, writing means the archive
    // holds no file afterwards.
    context.m_enter.mapId = PUBLIC_MAP;
    context.WriteReconnectRecord();
    EXPECT_TRUE(ReadStream(MISSION_RECONNECT_FILE_ID).empty());
}


// Leaving the game: the view hears the code and the text, a connected
// player's session is reset, and the record is written again only for code
// 7 during an instance session.
TEST_F(MissionTestBase, LeavingTheGameTellsTheViewAndResetsAConnectedSession) {
    // Zeroed first, which also terminates the two-character text set below.
    GcDisconnectReport report = {};
    report.code = 3;
    report.text[0] = u'B';
    report.text[1] = u'y';
    context.m_playerFlags = MISSION_PLAYER_FLAG_CONNECTED;
    context.m_mapId = PUBLIC_MAP;
    Post(GC_API_EVENT_GAME_CLOSED, report);
    EXPECT_EQ((std::vector<uint32_t>{3}), host.leftCodes);
    EXPECT_EQ(u"By", host.leftText);
    EXPECT_EQ(0u, context.m_playerFlags);
    EXPECT_EQ(0u, context.m_mapId);
    // The reset leaves the whole state at 0, so the joined mark does not survive it either.
    EXPECT_EQ(0u, context.m_state);
    // Not connected: the session stays, marked joined.
    context.m_mapId = PUBLIC_MAP;
    // The same report takes the other path now, because the reset above cleared the connected
    // flag.
    Post(GC_API_EVENT_GAME_CLOSED, report);
    EXPECT_EQ(PUBLIC_MAP, context.m_mapId);
    EXPECT_TRUE(context.m_state & MISSION_STATE_GAME_JOINED);

    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    context.m_enter = {1, 2, INSTANCE_MAP, {}, 3, 4};
    Receive(Msg(0x17E, {}));
    // Starting the session has just written a record. It is removed so that the one found below
    // can only come from leaving the game.
    MissionDeleteReconnectRecord();
    report.code = 7;
    Post(GC_API_EVENT_GAME_CLOSED, report);
    EXPECT_TRUE(MissionReadReconnectRecord(record));  // written as the game is left
    Post(GC_API_EVENT_GAME_CLOSED, report);            // code 7 with no session
    EXPECT_FALSE(MissionReadReconnectRecord(record));
}
// Whatever archive file 11 holds, the reader answers false and zeroes.
TEST_F(MissionTestBase, AnyOtherContentOfFile11IsNoRecord) {
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    // No file 11 exists at this point; the missing file is answered like a bad one.
    EXPECT_FALSE(MissionReadReconnectRecord(record));
    // The right size with the wrong content, so the size test alone cannot refuse it.
    WriteStream(MISSION_RECONNECT_FILE_ID, FileTest::Pattern(77, 3));
    EXPECT_FALSE(MissionReadReconnectRecord(record));
    EXPECT_EQ(Bytes(sizeof(record), 0), Bytes(record, record + sizeof(record)));
    uint8_t address[sizeof(NetAddress)];
    // Filled with a value other than zero so that the zeroes expected below must come from the
    // call.
    memset(address, 0xEE, sizeof(address));
    MissionGetReconnectAddress(address);
    EXPECT_EQ(Bytes(sizeof(address), 0), Bytes(address, address + sizeof(address)));
}

TEST_F(MissionTestBase, TheMapRecordNeedsItsSizeVersionAndCrc) {
    Bytes good(MISSION_MAP_RECORD_BYTES, 0x11);
    good[0] = MISSION_MAP_RECORD_VERSION;
    // The last four bytes hold the CRC of everything before them, and byte 0 holds the version.
    const uint32_t crc = CrcCompute(0, good.data(), MISSION_MAP_RECORD_BYTES - 4);
    memcpy(good.data() + MISSION_MAP_RECORD_BYTES - 4, &crc, 4);
    MissionSetMapRecord(static_cast<uint32_t>(good.size()), good.data());
    ASSERT_NE(nullptr, MissionGetMapRecord());
    EXPECT_EQ(0, memcmp(MissionGetMapRecord(), good.data(), good.size()));

    Bytes version5 = good;
    version5[0] = 5;
    Bytes badCrc = good;
    badCrc[40] ^= 1;
    for (const Bytes* bad : {&version5, &badCrc}) {
        MissionSetMapRecord(static_cast<uint32_t>(bad->size()), bad->data());
        EXPECT_EQ(nullptr, MissionGetMapRecord());
        // Puts a valid record back, so the next bad one has something to clear. A refused record
        // does not leave the earlier one in force.
        MissionSetMapRecord(static_cast<uint32_t>(good.size()), good.data());
    }
    // The loop left a valid record in place; a wrong size drops that one too, although the data
    // itself is good.
    MissionSetMapRecord(151, good.data());
    EXPECT_EQ(nullptr, MissionGetMapRecord());
}

//============================================================================
// Map entry
//============================================================================

TEST_F(MissionTestBase, ReadyAfterMapInformationAndJoinSendsOneReady) {
    Receive(Msg(0x17A, {}));
    // Fields of 0x186: join value, map id, two map values, then the flags for 0x20 and 0x10. Here
    // 0x20 is set, and still no answer goes out because the join result is missing.
    Receive(Msg(0x186, {7, PUBLIC_MAP, 11, 2, 1, 0}));
    EXPECT_EQ(0u, host.Count(0x6B));
    EXPECT_EQ(PUBLIC_MAP, MissionGetCurrentMap());
    EXPECT_EQ(&content.map.m_header, MissionGetMapDef());
    EXPECT_TRUE(context.m_playerFlags & 0x20);
    // The join result completes the three conditions, and 0x6B goes out from within this call.
    Joined();
    EXPECT_EQ(1u, host.Count(0x6B));
    EXPECT_EQ(0u, host.Count(0x74));
    EXPECT_TRUE(MissionIsPlayerConnected());
    ASSERT_EQ(1u, host.joinResults.size());
    EXPECT_EQ(0u, host.joinResults[0]);
    // A second success from the connection layer keeps the flag.
    Joined();
    EXPECT_TRUE(MissionIsPlayerConnected());
}

TEST_F(MissionTestBase, WithoutTheReadyFlagTheLanguagesGoInstead) {
    // The fifth field is 0 and the sixth 1, so player flag 0x20 stays clear and 0x10 is set. The
    // join is then answered with 0x74 instead of 0x6B.
    Receive(Msg(0x186, {7, PUBLIC_MAP, 11, 2, 0, 1}));
    Joined();
    EXPECT_EQ(0u, host.Count(0x6B));
    EXPECT_EQ(1u, host.Count(0x74));
    EXPECT_TRUE(MissionHasPlayerFlag10());
}

TEST_F(MissionTestBase, AMapServerArrivingDuringAnEntryWaitsForTheJoinResult) {
    Receive(ServerMap(PUBLIC_MAP, 5));
    ASSERT_EQ(1u, host.joins.size());
    EXPECT_EQ(PUBLIC_MAP, host.joins[0].mapId);
    EXPECT_EQ(5u, host.joins[0].value);
    EXPECT_TRUE(MissionIsLoadScreen());

    // No second join is made while the first is unanswered; the new entry is only stored, and the
    // pending bit marks it.
    Receive(ServerMap(INSTANCE_MAP, 6));
    EXPECT_EQ(1u, host.joins.size());
    EXPECT_TRUE(context.m_state & MISSION_STATE_ENTRY_PENDING);

    // This result belongs to the first map. It is used up by starting the stored entry, so the
    // joined bit stays clear and the load screen stays up until the second result.
    Joined();
    ASSERT_EQ(2u, host.joins.size());
    EXPECT_EQ(INSTANCE_MAP, host.joins[1].mapId);
    EXPECT_EQ(6u, host.joins[1].value);
    EXPECT_FALSE(context.m_state & MISSION_STATE_ENTRY_PENDING);
    EXPECT_FALSE(context.m_state & MISSION_STATE_GAME_JOINED);
    Joined();
    EXPECT_FALSE(MissionIsLoadScreen());
    EXPECT_TRUE(context.m_state & MISSION_STATE_GAME_JOINED);
}

TEST_F(MissionTestBase, RedirectsGoOnlyToMapsWithAGameType) {
    MissionRedirectToMap(PUBLIC_MAP, 3);
    ASSERT_EQ(1u, host.redirects.size());
    EXPECT_EQ(3u, host.redirects[0].a);  // public maps start game type 3
    EXPECT_EQ(PUBLIC_MAP, host.redirects[0].b);
    EXPECT_TRUE(MissionIsLoadScreen());
    // An unknown map (type 13) or a redirect from the server to one: logged, nothing sent.
    Receive(Msg(0x180, {999}));
    EXPECT_EQ(1u, host.redirects.size());

    // The answer joins the map server it names, with the values it gives;
    // the view hears only the join's result.
    GcRedirectResult result = {};
    // Where the values land: 21 becomes the join's value, r[1] its map and 22 its third value. The
    // fourth stays 0 because the result leaves the rest at zero.
    result.r[0] = 21;
    result.r[1] = PUBLIC_MAP;
    result.r[2] = 22;
    AddressSetIPv4(0x0A000005u, 6112, &result.address);
    Post(GC_API_EVENT_GAME_REDIRECT, result);
    EXPECT_FALSE(context.m_state & MISSION_STATE_REDIRECTING);
    ASSERT_EQ(1u, host.joins.size());
    EXPECT_EQ(21u, host.joins[0].value);
    EXPECT_EQ(PUBLIC_MAP, host.joins[0].mapId);
    EXPECT_TRUE(AddressEqual(&result.address, &host.joins[0].address));
    EXPECT_EQ(22u, host.joins[0].third);
    EXPECT_EQ(0u, host.joins[0].fourth);
    EXPECT_EQ(1u, context.m_enter.first);
    EXPECT_TRUE(host.joinResults.empty());

    // The first cancel withdraws the entry whose join is still open. The second finds none to
    // withdraw but disconnects all the same, hence one transaction and two disconnects.
    MissionCancelEnter();
    MissionCancelEnter();
    EXPECT_EQ((std::vector<uint32_t>{MISSION_TRANS_KIND_MAP_ENTRY}), host.cancelled);
    EXPECT_EQ(2u, host.disconnects);
}

// A failed redirect or join reaches the view with its whole error: code and
// product in the result word, module and line in the first data word.
TEST_F(MissionTestBase, AFailedRedirectOrJoinCarriesBothErrorWords) {
    GcRedirectResult redirect = {};
    redirect.errInfo = {5, 11, 3, 150};
    redirect.r[0] = 21;
    Post(GC_API_EVENT_GAME_REDIRECT, redirect);
    GcJoinResult join = {};
    join.errInfo = {7, 11, 1, 602};
    join.j1 = 31;
    join.j2 = 32;
    join.j3 = 33;
    join.j4 = 34;
    Post(GC_API_EVENT_GAME_JOIN, join);
    ASSERT_EQ(2u, host.joinResults.size());
    EXPECT_EQ(5u | (11u << 16), host.joinResults[0]);
    EXPECT_EQ(7u | (11u << 16), host.joinResults[1]);
    // The recorder holds the latest call's data, so these words are the join's: 1 | 602 << 16 =
    // 0x025A0001.
    ASSERT_EQ(8u, host.joinData.size());
    EXPECT_EQ(1u | (602u << 16), host.joinData[0]);
    // No reconnect flag: the join's own values come after it.
    EXPECT_EQ(0u, host.joinData[2]);
    EXPECT_EQ((std::vector<uint32_t>{31, 32, 33, 34}), std::vector<uint32_t>(host.joinData.begin() + 3,
                                                                             host.joinData.begin() + 7));
    // Code 1 is an answer the view does not hear.
    redirect.errInfo = {1, 11, 3, 150};
    Post(GC_API_EVENT_GAME_REDIRECT, redirect);
    EXPECT_EQ(2u, host.joinResults.size());
    EXPECT_TRUE(host.joins.empty());
    // A success carries its reporter's product and line, and is 0.
    join.errInfo = {0, 11, 1, 503};
    Post(GC_API_EVENT_GAME_JOIN, join);
    ASSERT_EQ(3u, host.joinResults.size());
    // The whole word is 0 although product 11 was given: on success the product is left out, so a
    // view can compare the word with 0.
    EXPECT_EQ(0u, host.joinResults[2]);
}

TEST_F(MissionTestBase, TravelLoadsTheMapAndReportsTheResult) {
    // Travel works on the current map, so map information has to arrive first.
    Receive(Msg(0x186, {7, PUBLIC_MAP, 11, 2, 0, 0}));
    const float position[2] = {12.5f, -3.0f};
    // Position first, then the arrival's four floats; the last word is the facing as a byte, where
    // 255 stands for a full turn: 255 / 255 * 2 pi = 6.2831853.
    Bytes travel = Msg(0x183, {0, 0, 0, 0, 0, 0, 0, 255});
    memcpy(travel.data() + 4, position, sizeof(position));
    Receive(travel);
    ASSERT_EQ(1u, host.loads.size());
    EXPECT_NEAR(12.5f, host.loadX, 1e-6f);
    EXPECT_NEAR(6.2831853f, host.loadFacing, 1e-5f);
    ASSERT_NE(nullptr, host.loadCallback);
    // True means the load failed and is answered with 0x71; false is answered with 0x70.
    host.loadCallback(true);
    EXPECT_EQ(1u, host.Count(0x71));
    host.loadCallback(false);
    EXPECT_EQ(1u, host.Count(0x70));
}

// Coordinates that are no number (the server's fault) place the character
// at 0 on that axis; the others and the arrival's good values stay.
TEST_F(MissionTestBase, TravelCoordinatesThatAreNoNumberPlaceAtZero) {
    Receive(Msg(0x186, {7, PUBLIC_MAP, 11, 2, 0, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Traced: x is not a number and becomes 0, y stays 4; of the arrival's four values, 1.5 and
    // 2.5 stay and the two infinities become 0. Each value is judged alone.
    const float travel[6] = {nan, 4.0f, 1.5f, -inf, inf, 2.5f};
    Bytes message = Msg(0x183, {0, 0, 0, 0, 0, 0, 0, 0});
    memcpy(message.data() + 4, travel, sizeof(travel));
    Receive(message);
    ASSERT_EQ(1u, host.loads.size());
    EXPECT_EQ(0.0f, host.loadX);
    EXPECT_NEAR(4.0f, host.loadY, 1e-6f);
    const float arrival[4] = {1.5f, 0.0f, 0.0f, 2.5f};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(arrival[i], host.loadArrival.v[i], 1e-6f) << i;
    // The join with arrival: the position's two floats follow five words.
    Bytes join = Msg(0x18B, {7, PUBLIC_MAP, 11, 2, 0, 0, 0, 0});
    const float at[2] = {-7.0f, inf};
    memcpy(join.data() + 24, at, sizeof(at));
    // This message starts a load by itself, without a travel message, so the count goes to two.
    Receive(join);
    ASSERT_EQ(2u, host.loads.size());
    EXPECT_NEAR(-7.0f, host.loadX, 1e-6f);
    EXPECT_EQ(0.0f, host.loadY);
}

// A server that streams text without its end, or observed games without
// the print, fills the client only up to a bound.
TEST_F(MissionTestBase, StreamedTextAndObservedGamesStopAtTheirBounds) {
    // The id and 122 UTF-16 units: 121 letters and the terminator, which is not stored in the
    // buffer.
    Bytes text(4 + 122 * 2, 0);
    const uint32_t id = 0x18E;
    memcpy(text.data(), &id, 4);
    for (uint32_t i = 0; i < 121; ++i)
        text[4 + 2 * i] = 'a';
    // The division rounds down, and the two extra parts make the stream pass the bound by more
    // than one whole part whatever the bound is.
    const uint32_t parts = MISSION_TEXT_CHARS_MAX / 121 + 2;
    for (uint32_t i = 0; i < parts; ++i)
        Receive(text);
    // The buffer ends one character below the bound, and text past that is dropped without an
    // error.
    EXPECT_EQ(MISSION_TEXT_CHARS_MAX - 1, context.m_text.Count());
    // Ending the text empties the buffer, so the next part starts again from zero and is taken
    // whole.
    Receive(Msg(0x174, {0}));
    EXPECT_EQ(0u, context.m_text.Count());
    Receive(text);
    EXPECT_EQ(121u, context.m_text.Count());

    // The ids differ, so each message asks for a new entry; the last three find the list full and
    // are dropped.
    for (uint32_t game = 1; game <= MISSION_OBSERVED_GAMES_MAX + 3; ++game)
        Receive(Msg(0x189, {game, 5, 9, 0, 0, 0, 0}));
    EXPECT_EQ(MISSION_OBSERVED_GAMES_MAX, context.ObservedGameCount());
    // A game already listed is still refreshed.
    Receive(Msg(0x189, {1, 6, 10, 0, 0, 0, 0}));
    EXPECT_EQ(6u, context.m_games[0].map);
    Receive(Msg(0x18A, {}));
    EXPECT_EQ(0u, context.ObservedGameCount());
}

// The messages that only store what they carry, with their fields' widths.
TEST_F(MissionTestBase, ServerMessagesStoreTheirFieldsAtTheirWidths) {
    // Bits 0x1, 0x4 and 0x8 form a group that 0x173 rewrites: from 0x4F, value 2 leaves 0x8 alone
    // of them (0x4A), then value 1 replaces it with 0x4 (0x46). Bits 0x2 and 0x40 are not touched.
    context.m_playerFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x40;
    Receive(Msg(0x173, {2}));
    EXPECT_EQ(0x2u | 0x8u | 0x40u, context.m_playerFlags);
    Receive(Msg(0x173, {1}));
    EXPECT_EQ(0x2u | 0x4u | 0x40u, context.m_playerFlags);

    Receive(Msg(0x178, {0xDEADBEEF}));
    EXPECT_EQ(0xDEADBEEFu, context.m_serverValue);
    // Kept to 16 bits: 0x12345 becomes 0x2345.
    Receive(Msg(0x187, {0x12345}));
    EXPECT_EQ(0x2345u, MissionGetMapValue3());
    Receive(Msg(0x190, {0xFFFFFFFE}));
    EXPECT_EQ(-2, context.m_mapValue1);
    Receive(Msg(0x230, {0x10007}));
    EXPECT_EQ(7u, MissionGetPromptId());
    // The id keeps 16 bits (0x10009 gives 9) and the flags keep 8 (0x102 gives 2). Bit 0 of the
    // flags is what MissionGetPromptFlag answers, so it is false here.
    Receive(Msg(0x231, {0x10009, 3000, 0x102}));
    EXPECT_EQ(9u, MissionGetPromptId());
    EXPECT_EQ(3000u, MissionGetPromptDuration());
    EXPECT_FALSE(MissionGetPromptFlag());
    EXPECT_EQ(2u, context.m_promptFlags);

    float scale = 2.5f;
    uint32_t bits;
    // Msg takes only words, so the float travels as its bit pattern; a conversion would send 2.
    memcpy(&bits, &scale, sizeof(bits));
    Receive(Msg(0x18F, {bits}));
    EXPECT_NEAR(2.5f, context.m_mapScale, 1e-6f);
    const float vector[3] = {1.0f, -2.0f, 3.0f};
    Bytes message = Msg(0x18D, {0, 0, 0});
    memcpy(message.data() + 4, vector, sizeof(vector));
    Receive(message);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(vector[i], context.m_mapVector[i], 1e-6f) << i;

    // Ten words hold a name of 20 UTF-16 units; the 10 bytes copied in are four letters and the
    // terminator.
    Bytes name = Msg(0x177, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    memcpy(name.data() + 4, u"Mira", 10);
    Receive(name);
    EXPECT_EQ(0, memcmp(u"Mira", context.m_characterName, 10));

    // Map join: the map id is 16 bits, the second value a byte, and the
    // fifth and sixth fields set their own player flags.
    context.m_playerFlags = 0;
    Receive(Msg(0x186, {7, 0x10000 | PUBLIC_MAP, 11, 0x102, 1, 0}));
    EXPECT_EQ(7u, context.m_joinValue);
    EXPECT_EQ(PUBLIC_MAP, MissionGetCurrentMap());
    EXPECT_EQ(11, context.m_mapValue1);
    EXPECT_EQ(2, context.m_mapValue2);
    EXPECT_EQ(0x20u, context.m_playerFlags);
    EXPECT_NE(0u, context.m_state & MISSION_STATE_MAP_INFO);
    context.m_playerFlags = 0;
    // The sixth field counts as set for any value but zero in its byte, here 5, and sets the same
    // single flag.
    Receive(Msg(0x186, {7, PUBLIC_MAP, 11, 2, 0, 5}));
    EXPECT_EQ(0x10u, context.m_playerFlags);
    EXPECT_TRUE(MissionHasPlayerFlag10());

    // The join with arrival takes the name and only its fifth field's flag.
    context.m_playerFlags = 0;
    // The fifth field is read as a byte, so 0x100 counts as 0 and sets no flag. The name starts at
    // 36, behind the id, five words, the position and one more word.
    Bytes join = Msg(0x18B, {8, INSTANCE_MAP, 12, 3, 0x100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    memcpy(join.data() + 36, u"Oda", 8);
    Receive(join);
    EXPECT_EQ(8u, context.m_joinValue);
    EXPECT_EQ(INSTANCE_MAP, MissionGetCurrentMap());
    EXPECT_EQ(0u, context.m_playerFlags);
    EXPECT_EQ(0, memcmp(u"Oda", context.m_characterName, 8));
    // Offset 20 is the low byte of the fifth field, after the id and four words. Setting it to 1
    // makes the same message raise flag 0x20.
    join[20] = 1;
    Receive(join);
    EXPECT_EQ(0x20u, context.m_playerFlags);
}

// The map server message starts the entry with the flag 1, its values and
// its 16-bit map id; a redirect after an error goes to a map of a game type.
TEST_F(MissionTestBase, TheMapServerAndErrorRedirectCarryTheirMaps) {
    Receive(ServerMap(0x10000 | PUBLIC_MAP, 33));
    ASSERT_EQ(1u, host.joins.size());
    EXPECT_EQ(33u, host.joins[0].value);
    EXPECT_EQ(PUBLIC_MAP, host.joins[0].mapId);
    EXPECT_EQ(1u, context.m_enter.first);
    // Third and fourth come from the message's last two words, 9 and 0.
    EXPECT_EQ(9u, context.m_enter.third);
    EXPECT_EQ(0u, context.m_enter.fourth);
    // The map id is cut to 16 bits before the lookup; uncut it would be an unknown map and no
    // redirect would be sent.
    Receive(Msg(0x180, {0x10000 | PUBLIC_MAP}));
    ASSERT_EQ(1u, host.redirects.size());
    EXPECT_EQ(3u, host.redirects[0].a);
    EXPECT_EQ(PUBLIC_MAP, host.redirects[0].b);
    EXPECT_EQ(0u, host.redirects[0].c);
    Receive(Msg(0x180, {999}));
    EXPECT_EQ(1u, host.redirects.size());
}

TEST_F(MissionTestBase, APromptCountsDownAndClearsItselfOnce) {
    Receive(Msg(0x231, {12, 5000, 1}));
    EXPECT_EQ(12u, MissionGetPromptId());
    EXPECT_TRUE(MissionGetPromptFlag());
    EXPECT_EQ(5000u, MissionGetPromptRemaining());
    // 4000 of 5000 ms have gone, so 1000 remain. The next step goes 1000 ms past the deadline, and
    // the answer must be 0 and not an unsigned difference that wrapped round.
    s_now += 4000;
    EXPECT_EQ(1000u, MissionGetPromptRemaining());
    s_now += 2000;
    EXPECT_EQ(0u, MissionGetPromptRemaining());
    // Checked after the remaining time was asked for; the order matters, since that call is the
    // one that notices the expiry.
    EXPECT_EQ(0u, MissionGetPromptId());
    EXPECT_EQ(0u, MissionGetPromptRemaining());
}

TEST_F(MissionTestBase, ConnectedRequestsWaitForTheConnection) {
    // Requests made before the connection are dropped, not queued: the list checked at the end
    // holds only the later ones.
    MissionSendRequest76(2);
    MissionSendPromptAnswer(1);
    EXPECT_TRUE(host.sent.empty());
    mission.SetConnected(true);
    // Values 0 to 3 only.
    MissionSendRequest76(4);
    MissionSendRequest77(4);
    MissionSendRequest76(3);
    MissionSendRequest77(3);
    MissionSendRequest76(0);
    MissionSendRequest77(0);
    MissionSendPromptAnswer(1);
    EXPECT_EQ((std::vector<uint32_t>{0x76, 0x77, 0x76, 0x77, 0x9F}), host.sent);
}

// Whichever of the join result, the map information and the ready flag
// comes last sends the ready answer; the map server message joins the
// server it names at its 16-bit map id.
TEST_F(MissionTestBase, TheLastOfJoinMapInformationAndReadySendsTheAnswer) {
    Joined();
    // Map 51 has no definition, yet the answer is sent: it depends on the arrival of the
    // information and not on the map being known. The second map value keeps its low byte, 0x103
    // giving 3.
    Receive(Msg(0x186, {7, 0x10000 | 51, 11, 0x103, 0, 0}));  // joined first
    EXPECT_EQ(51u, MissionGetCurrentMap());
    EXPECT_EQ(3, context.m_mapValue2);
    EXPECT_EQ(1u, host.Count(0x74));
    EXPECT_EQ(0u, host.Count(0x6B));
    // 0x74 has already gone out for the same entry; the ready flag adds the 0x6B that was held
    // back.
    Receive(Msg(0x17A, {}));  // the ready flag last
    EXPECT_EQ(1u, host.Count(0x6B));

    Bytes serverMap = ServerMap(0x10000 | 51, 33);
    NetAddress address;
    AddressSetIPv4(0x0A000007u, 6112, &address);
    // Offset 4 is where ServerMap leaves room for the address.
    memcpy(serverMap.data() + 4, &address, sizeof(address));
    Receive(serverMap);
    ASSERT_EQ(1u, host.joins.size());
    EXPECT_EQ(51u, host.joins[0].mapId);
    EXPECT_EQ(33u, host.joins[0].value);
    EXPECT_TRUE(AddressEqual(&address, &host.joins[0].address));
    EXPECT_EQ(9u, host.joins[0].third);
}

TEST_F(MissionTestBase, RedirectAnswersClearTheQueuedMapEvenUnsent) {
    Receive(Msg(0x231, {12, 5000, 1}));
    // The player is not connected, so no message leaves, but the prompt is cleared all the same
    // and cannot be answered twice.
    MissionSendPromptAnswer(2);
    EXPECT_EQ(0u, MissionGetPromptId());
    Receive(Msg(0x231, {13, 5000, 0}));
    // This request clears the duration together with the id.
    MissionSendRequestA0(1);
    EXPECT_EQ(0u, MissionGetPromptId());
    EXPECT_EQ(0u, MissionGetPromptDuration());
    EXPECT_TRUE(host.sent.empty());
}

// Only the first 0x181 of the process relaunches.
TEST_F(MissionTestBase, OnlyTheFirstRelaunchActs) {
    // The mark that a relaunch has happened outlives the fixture. No other test in the process may
    // send 0x181 before this one, or the count here would be 0.
    Receive(Msg(0x181, {}));
    Receive(Msg(0x181, {}));
    EXPECT_EQ(1u, host.relaunches);
}

TEST_F(MissionTestBase, SessionValuesAreStoredThirdFourthFirstSecond) {
    // Stored rotated by two places: fields 1, 2, 3, 4 end up as 3, 4, 1, 2.
    Receive(Msg(0x176, {1, 2, 3, 4}));
    EXPECT_EQ(3, context.m_sessionValues[0]);
    EXPECT_EQ(4, context.m_sessionValues[1]);
    EXPECT_EQ(1, context.m_sessionValues[2]);
    EXPECT_EQ(2, context.m_sessionValues[3]);
}

// A map id the content does not know leaves no map definition: the map
// tests answer false (logged) rather than stop.
TEST_F(MissionTestBase, MapTestsFollowTheCurrentMapDefinition) {
    Receive(Msg(0x186, {7, 999, 0, 0, 0, 0}));
    EXPECT_EQ(nullptr, MissionGetMapDef());
    EXPECT_FALSE(MissionIsPvpMap());
    EXPECT_FALSE(MissionIsTvtMap());
    content.map.m_PvpGameType = MISSION_PVP_GAME_TYPE_LOBBY;
    Receive(Msg(0x186, {7, PUBLIC_MAP, 0, 0, 0, 0}));
    EXPECT_TRUE(MissionIsPvpMap());
    EXPECT_TRUE(MissionIsPvpLobbyMap());
    EXPECT_FALSE(MissionIsTvtMap());
    // Changed without a new map message: the module keeps a pointer to the definition and reads it
    // on each test.
    content.map.m_PvpGameType = MISSION_PVP_GAME_TYPE_NONE;
    EXPECT_FALSE(MissionIsPvpMap());
    EXPECT_TRUE(MissionIsTvtMapType(10));
    EXPECT_FALSE(MissionIsTvtMapType(8));
}

TEST(MissionMapTypes, GameTypesAndNames) {
    // Indexed by map type. The mapping is not one to one: types 0 and 4 both give game type 4, so
    // a game type does not lead back to a map type.
    const uint32_t expected[MISSION_MAP_TYPES] = {4, 1, 11, 6, 4, 3, 15, 9, 5, 7, 14, 13, 12};
    for (uint32_t type = 0; type < MISSION_MAP_TYPES; ++type)
        EXPECT_EQ(expected[type], MissionGameTypeOfMapType(type)) << type;
    // Type 13 is the first one outside the table; it gives the count of game types, which is no
    // valid game type, and a null name below.
    EXPECT_EQ(MISSION_GAME_TYPES, MissionGameTypeOfMapType(13));
    EXPECT_STREQ("Instance", MissionMapTypeName(4));
    EXPECT_STREQ("TvtRedHome", MissionMapTypeName(12));
    EXPECT_EQ(nullptr, MissionMapTypeName(13));
}

// The character being made goes to the server as request 0x6E once the
// module's start-up has installed its sender.
TEST_F(MissionTestBase, CharacterCreationGoesOutAsRequest6E) {
    // The lambda captures this pointer by value and so needs no access to the fixture itself.
    CHost* recorder = &host;
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.Mission.Client"); },
                                     [recorder] {
                                         // This context has only the random slot filled; the
                                         // others, the mission slot included, are null.
                                         PropContext prop{};
                                         prop.slot[PROP_SLOT_RANDOM] = RandomContextCreate();
                                         PropContextSet(&prop);
                                         CharCreate::IContext* create = CharCreateContext();
                                         create->Begin();
                                         create->SetRace(1);
                                         create->SetSex(0);
                                         create->SetProfession(5);
                                         create->SetAppearanceValue(2, 9);
                                         create->SetItemDye(0x0BADF00D, 2, 1);
                                         // Both checked offsets fit 4 * ((second - 2) * 4 + third)
                                         // from byte 136: arguments 2 and 1 give 4, arguments 7
                                         // and 3 give 92, the last word of the 232 bytes.
                                         create->SetItemDye(0x77, 7, 3);
                                         create->SetName(u"Mira");
                                         create->Create();
                                         create->End();
                                         const Bytes& b = recorder->lastBytes;
                                         // Copies the word out, since the byte vector promises no
                                         // alignment to a cast pointer.
                                         auto u32 = [&b](size_t at) {
                                             uint32_t v;
                                             memcpy(&v, b.data() + at, 4);
                                             return v;
                                         };
                                         const char16_t name[5] = u"Mira";
                                         // The count and size come first because the conditions
                                         // stop at the first false one: with nothing sent, the
                                         // vector is empty and the reads after them would run
                                         // outside it.
                                         return recorder->Count(0x6E) == 1 && b.size() == 232 && u32(0) == 0x6E &&
                                                !memcmp(b.data() + 4, name, sizeof(name)) && b[44 + 2] == 9 &&
                                                b[44 + 27] == 1 && b[44 + 29] == 0 && u32(88) == 5 &&
                                                u32(92) == 1 && u32(96) == 0 && u32(100) == 0 &&
                                                u32(136 + 4) == 0x0BADF00D && u32(136 + 92) == 0x77;
                                     });
}

}  // namespace
