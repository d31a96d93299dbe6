// The instance context as the server's instance messages drive it, what
// its observers hear and the requests that go out, on the wire.

#include "Game/Instance/InsCliContext.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/WorldView/WvFakeView.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Game/Net/GcApi.h"

#include <gtest/gtest.h>

namespace {

using InstanceClient::InstanceJoinable;
using MsgTest::CWire;

// Kept in a function-local static so that ConnSource, a plain function pointer without arguments,
// can reach the running test's connection. Null between tests.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
// Looked up through Conn() at each call, so a fixture only has to swap the pointer; null means
// there is no game connection.
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// Writes each callback it overrides as one line of text, so a test checks order, arguments and
// absence of calls in a single comparison. OnInvitePlayerLeft is not overridden and leaves no
// trace in the log.
class CRecorder final : public InstanceClient::IContextNotify {
public:
    void OnFlag3Cleared() override { log.push_back("Flag3Cleared"); }
    void OnFlag3Set() override { log.push_back("Flag3Set"); }
    void OnFlag2Cleared() override { log.push_back("Flag2Cleared"); }
    void OnFlag2Set() override { log.push_back("Flag2Set"); }
    void OnInstanceBoundaryChanged() override { log.push_back("Boundary"); }
    void OnJoinableReady(const InstanceJoinable* joinable) override {
        log.push_back("Ready" + std::to_string(joinable->instanceEntryGroupIndex));
    }
    void OnJoinableRemoved(uint32_t groupIndex) override { log.push_back("Removed" + std::to_string(groupIndex)); }
    void OnRefresh148() override { log.push_back("Refresh"); }
    void OnInviteCancelled(uint32_t inviteId) override {
        // Asks the context during the callback itself, so the suffix tells whether the invitation
        // was dropped before or after the observers were called. Without a context the suffix is
        // empty.
        log.push_back("Cancelled" + std::to_string(inviteId) +
                      (context && context->IsInvitePlayer(invitedPlayer) ? " still held" : ""));
    }
    void OnInviteReceived(uint32_t inviteId, uint32_t mapId) override {
        log.push_back("Invite" + std::to_string(inviteId) + "/" + std::to_string(mapId));
    }
    void OnPlayerAccepted(uint32_t inviteId, uint32_t playerId) override {
        log.push_back("Accepted" + std::to_string(inviteId) + "/" + std::to_string(playerId));
    }
    void OnPlayerDeclined(uint32_t inviteId, uint32_t playerId) override {
        log.push_back("Declined" + std::to_string(inviteId) + "/" + std::to_string(playerId));
    }
    void OnFlag1Set() override { log.push_back("Flag1Set"); }
    std::vector<std::string> log;
    // When set, a cancellation notes whether the context still holds the
    // invitation of that player.
    const InstanceClient::IContext* context = nullptr;
    uint32_t invitedPlayer = 0;
};

class Instance : public testing::Test {
protected:
    void SetUp() override {
        // Runs for every test; calls after the first do nothing.
        InstanceClientRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        void*& slot = PropContextGet()->slot[PROP_SLOT_INSTANCE_CLIENT];
        if (!slot)
            slot = InstanceClientContextCreate();
        // CContext has several bases, so the slot's untyped pointer may only be read back as the
        // type it was stored as. InstanceClientContext reads it as IContext, and the cast down
        // starts from there.
        m_context = static_cast<InstanceClient::CContext*>(InstanceClientContext());
        m_context->AddNotify(&m_recorder);
    }
    void TearDown() override {
        // The recorder leaves the list while the context still exists. The slot is then cleared so
        // that the next SetUp creates a fresh context, and the connection source is withdrawn
        // before m_conn is destroyed with the fixture.
        m_context->RemoveNotify(&m_recorder);
        void*& slot = PropContextGet()->slot[PROP_SLOT_INSTANCE_CLIENT];
        InstanceClientContextDestroy(slot);
        slot = nullptr;
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    // A failed ASSERT here returns from Feed only; the calling test is marked failed but runs on.
    void Feed(const CWire& wire) { ASSERT_TRUE(m_conn->Feed(wire.bytes).IsSuccess()); }
    // Message 0x4e carries the group in one byte, three floats of position and a flag byte. The
    // entrance is at (10, 20, 0), which the facing tests below calculate with.
    void Offer(uint32_t group, uint8_t flag = 0) {
        Feed(CWire(0x4e).U8(group).F32(10).F32(20).F32(0).U8(flag));
    }
    // Player 2's character on the agent, controlled; null when it cannot be made.
    static CharClient::CCharacter* Control(CharTest::CContextScope& chars, CharTest::CFakeAgent* agent) {
        chars->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* character = chars->CharacterCreate(agent);
        // TakeControl comes last, on a character that finalized; callers must check for null
        // before relying on a controlled character.
        if (!character || !character->Finalize())
            return nullptr;
        chars->PlayerFind(2)->TakeControl(character);
        return character;
    }
    // The group travels in 8 bits and the data id in 16. The chained calls return a reference to
    // the temporary, so the move spares a copy of its bytes.
    CWire Entry(uint32_t group, uint32_t dataId, const std::u16string& text) {
        return std::move(CWire(0x136).U8(group).U16(dataId).TextZ(text));
    }

    // Declared first and so destroyed last, after the connection and the recorder.
    AgentTest::CWorldScope m_world;
    std::unique_ptr<MsgTest::CConn> m_conn;
    InstanceClient::CContext* m_context = nullptr;
    CRecorder m_recorder;
};

TEST_F(Instance, TheJoinableTakesTwoEntriesAndJoinsByOneOfThem) {
    // The offer has to precede the entries, since an entry is kept only if its group is that of
    // the current joinable.
    Offer(3, 1);
    Feed(Entry(3, 700, u"Story"));
    Feed(Entry(4, 701, u"Other group"));  // dropped
    Feed(Entry(3, 702, u"Repeatable"));
    Feed(Entry(3, 703, u"Third"));  // beyond the limit: dropped
    const InstanceJoinable* joinable = m_context->GetJoinable();
    ASSERT_TRUE(joinable);
    EXPECT_EQ(joinable->instanceEntryGroupIndex, 3u);
    // The flag byte 1 arrives as bit 2, value 4. The comparison is exact, so neither the confirmed
    // nor the reached bit may be set yet.
    EXPECT_EQ(joinable->joinableFlags, InstanceClient::INSTANCE_JOINABLE_FLAG2);
    ASSERT_EQ(joinable->validInstanceEntries.Count(), 2u);
    EXPECT_EQ(joinable->validInstanceEntries[1].text, u"Repeatable");
    EXPECT_EQ(joinable->validInstanceEntries[1].instanceEntryDataId, 702u);

    // Sent hands over the bytes collected so far and empties the store, so this call discards
    // whatever went out earlier.
    m_conn->Sent();
    m_context->RequestJoin(3, 702);
    // The message id comes first, low byte first, then the group in one byte and the data id in
    // two: 702 is 0x02BE, sent as BE 02.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x50, 0x00, 3, 0xBE, 0x02}));
    // 703 was dropped at the limit of two entries. In the next call 700 is a held id, but the
    // group differs; both must match.
    m_context->RequestJoin(3, 703);  // not offered
    m_context->RequestJoin(4, 700);  // another group
    EXPECT_TRUE(m_conn->Sent().empty());

    // A confirmation before the player faces the entrance tells no one.
    Feed(CWire(0x218).U8(3));
    EXPECT_TRUE(m_recorder.log.empty());
    // A removal for a group that is not held leaves the joinable alone, yet observers still hear
    // it. An observer must compare the group index itself.
    Feed(CWire(0x137).U8(9));
    EXPECT_TRUE(m_context->GetJoinable());
    Feed(CWire(0x137).U8(3));
    EXPECT_FALSE(m_context->GetJoinable());
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Removed9", "Removed3"}));
}

TEST_F(Instance, AJoinThatDoesNotFitTheMessageSendsNothing) {
    // The temporary vector lives until the end of this statement, so the position pointer is good
    // only during the call.
    m_context->SetJoinable(3, std::vector<float>{0, 0, 0}.data(), 0);
    m_context->AddValidEntry(3, 70000, u"Wide");
    m_conn->Sent();
    // 70000 exceeds the 65535 that 16 bits hold; cut down it would ask for entry 4464. Group 300
    // below would likewise become 44 in its single byte. The context is called directly because
    // the wire helpers have the same narrow fields.
    m_context->RequestJoin(3, 70000);
    m_context->SetJoinable(300, std::vector<float>{0, 0, 0}.data(), 0);
    m_context->AddValidEntry(300, 5, u"Wide group");
    m_context->RequestJoin(300, 5);
    EXPECT_TRUE(m_conn->Sent().empty());
}

TEST_F(Instance, FlagsFollowTheirMessages) {
    // The order of the rows matters: each set message stands before its clear, so that the clear
    // has a bit to take away. The last row changes no flag and only checks the notification.
    const struct {
        uint16_t msgId;
        const char* heard;
        bool (InstanceClient::CContext::*bit)() const;
        bool set;
    } rows[] = {
        {0x135, "Flag3Set", &InstanceClient::CContext::IsFlagBit3Set, true},
        {0x134, "Flag3Cleared", &InstanceClient::CContext::IsFlagBit3Set, false},
        {0x263, "Flag2Set", &InstanceClient::CContext::IsFlagBit2Set, true},
        {0x264, "Flag2Cleared", &InstanceClient::CContext::IsFlagBit2Set, false},
        {0x139, "Flag1Set", &InstanceClient::CContext::IsFlagBit1Set, true},
        {0x148, "Refresh", nullptr, false},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so the comparison proves that the message raised exactly one
        // notification.
        m_recorder.log.clear();
        Feed(CWire(row.msgId));
        EXPECT_EQ(m_recorder.log, std::vector<std::string>{row.heard}) << std::hex << row.msgId;
        if (row.bit) {
            EXPECT_EQ((m_context->*row.bit)(), row.set) << std::hex << row.msgId;
        }
    }
}

TEST_F(Instance, TheBoundaryReplacesThePointsAndTheFlags) {
    // Sets bit 1 beforehand, so that the boundary message has something to wipe.
    Feed(CWire(0x139));
    // Flag byte, point count, then x and y for each point. 0x5 is binary 101, so bits 0 and 2 are
    // set and bit 1 is not.
    Feed(CWire(0x138).U8(0x5).U8(3).F32(0).F32(0).F32(10).F32(0).F32(10).F32(10));
    EXPECT_TRUE(m_context->HasInstanceBoundary());
    ASSERT_EQ(m_context->GetInstanceBoundary().Count(), 3u);
    EXPECT_EQ(m_context->GetInstanceBoundary()[2].y, 10.0f);
    EXPECT_TRUE(m_context->IsFlagBit0Set());
    EXPECT_TRUE(m_context->IsFlagBit2Set());
    EXPECT_FALSE(m_context->IsFlagBit1Set());  // the byte replaces every bit
    Feed(CWire(0x138).U8(0).U8(0));
    EXPECT_FALSE(m_context->HasInstanceBoundary());
    // Bits changed by a boundary message raise no flag notification of their own, although bit 2
    // was switched on here. Observers that depend on the flags must read them again in
    // OnInstanceBoundaryChanged.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Flag1Set", "Boundary", "Boundary"}));
}

TEST_F(Instance, AnInvitationCollectsAnswersAndExpiresSilently) {
    // Invitation id, map id 15, a count byte, then the player ids.
    const auto invite = [](uint32_t id, std::initializer_list<uint32_t> players) {
        CWire wire(0x219);
        wire.U32(id).U32(15).U8(static_cast<uint32_t>(players.size()));
        for (uint32_t player : players)
            wire.U32(player);
        return wire;
    };
    Feed(invite(7, {7, 8, 9}));
    Feed(invite(8, {1}));  // one is pending: ignored
    EXPECT_TRUE(m_context->IsInvitePlayer(9));
    EXPECT_FALSE(m_context->IsInvitePlayer(1));
    // 0x21a accepts and 0x21b declines, each with the invitation id before the player id. An
    // answer counts only if the invitation is the pending one and the player is on its list.
    Feed(CWire(0x21a).U32(7).U32(8));
    Feed(CWire(0x21b).U32(7).U32(9));
    Feed(CWire(0x21b).U32(6).U32(8));  // another invitation
    Feed(CWire(0x21a).U32(7).U32(4));  // not invited
    EXPECT_TRUE(m_context->HasPlayerAccepted(8));
    EXPECT_FALSE(m_context->HasPlayerDeclined(8));
    EXPECT_TRUE(m_context->HasPlayerDeclined(9));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Invite7/15", "Accepted7/8", "Declined7/9"}));

    m_conn->Sent();
    m_context->AcceptInvite();
    m_context->DeclineInvite();
    // Both answers use message 0x88 and differ in the last byte, 1 to accept and 0 to decline.
    // Answering does not end the invitation, so the second call still sends.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x88, 0, 7, 0, 0, 0, 1, 0x88, 0, 7, 0, 0, 0, 0}));

    EXPECT_NEAR(static_cast<double>(m_context->GetInviteTimeLeftMs()), 15000.0, 1.0);
    // The division rounds down, so one more step is added to be sure the 15000 ms have passed.
    m_world.StepTo(15000 / Agent::AGENT_STEP_MS + 1);
    EXPECT_EQ(m_context->GetInviteTimeLeftMs(), 0u);
    EXPECT_FALSE(m_context->IsInvitePlayer(7));
    EXPECT_EQ(m_context->GetInviteMapDef(), nullptr);
    m_context->AcceptInvite();
    EXPECT_TRUE(m_conn->Sent().empty());
    // Still the three lines from before: expiry calls no observer, so a display has to poll the
    // time left or the players.
    EXPECT_EQ(m_recorder.log.size(), 3u);

    // A new one may come now; the server's cancel is heard.
    Feed(invite(9, {2}));
    // Set only now, so that the cancellation below also records whether player 2 is still held.
    m_recorder.context = m_context;
    m_recorder.invitedPlayer = 2;
    Feed(CWire(0x21c).U32(3));  // another invitation's
    EXPECT_EQ(m_recorder.log.back(), "Invite9/15");
    Feed(CWire(0x21c).U32(9));
    EXPECT_EQ(m_recorder.log.back(), "Cancelled9");  // forgotten before anyone hears
    EXPECT_EQ(m_context->GetInviteTimeLeftMs(), 0u);
}

TEST_F(Instance, ResetForgetsTheJoinableAndTheInvitation) {
    Offer(2);
    Feed(CWire(0x219).U32(7).U32(15).U8(1).U32(7));
    Feed(CWire(0x265).F32(1).F32(2).F32(3));  // the server places the marker
    ASSERT_TRUE(m_context->GetEntrance().HasPosition());
    EXPECT_FLOAT_EQ(m_context->GetEntrance().GetPosition()[2], 3.0f);
    // One call has to drop all three: the marker, the joinable, and the invitation together with
    // its running time.
    m_context->Reset();
    EXPECT_FALSE(m_context->GetEntrance().HasPosition());
    EXPECT_FALSE(m_context->GetJoinable());
    EXPECT_FALSE(m_context->IsInvitePlayer(7));
    EXPECT_EQ(m_context->GetInviteTimeLeftMs(), 0u);
    EXPECT_EQ(m_context->GetInviteMapDef(), nullptr);
}

// The player reaches a confirmed entrance by looking its way: a dot product
// of 0 counts, and so does standing on the entrance.
TEST_F(Instance, FacingAConfirmedEntranceRaisesReadyOnce) {
    CharTest::CContextScope chars;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    agent.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    ASSERT_NE(Control(chars, &agent), nullptr);
    WorldViewTest::CFakeWorldView view;
    // From the character at (0, 0) the way to the entrance is (10, 20). The dot product with (-1,
    // 0) is -10, so the player looks away.
    view.cameraCenter = Vec3{-1.0f, 0.0f, 0.0f};

    Offer(3);
    m_context->Advance(0.016f);
    Feed(CWire(0x218).U8(3));
    m_context->Advance(0.016f);
    EXPECT_TRUE(m_recorder.log.empty());
    // Perpendicular to the way to the entrance at (10, 20).
    view.cameraCenter = Vec3{2.0f, -1.0f, 0.0f};
    m_context->Advance(0.016f);
    // The second frame has the same view and must not raise Ready again.
    m_context->Advance(0.016f);
    EXPECT_EQ(m_recorder.log, std::vector<std::string>{"Ready3"});
    // A new entrance where the character stands, confirmed before the frame.
    Feed(CWire(0x4e).U8(4).F32(0).F32(0).F32(0).U8(0));
    Feed(CWire(0x218).U8(4));
    // Looks away once more, but the way to the entrance is now (0, 0), so the product is 0
    // whatever the camera does.
    view.cameraCenter = Vec3{-1.0f, 0.0f, 0.0f};
    m_context->Advance(0.016f);
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Ready3", "Ready4"}));
    // Without a camera nothing is checked.
    Feed(CWire(0x4e).U8(5).F32(0).F32(0).F32(0).U8(0));
    Feed(CWire(0x218).U8(5));
    // The entrance is at the same spot that was reached for group 4, so only the absent camera can
    // hold Ready back.
    view.camera = 0;
    m_context->Advance(0.016f);
    // Also shows that a new offer starts unreached: had the state of group 4 carried over, the
    // confirmation of group 5 would have raised Ready at once.
    EXPECT_EQ(m_recorder.log.size(), 2u);
}

// Map 40 is an instance map, map 41 a public one.
class CMaps final : public Content::IContext {
public:
    CMaps() {
        // The definitions start zeroed, so type and id are filled in before the object is
        // installed as the content context.
        for (Content::CMapDef* def : {&instance, &open})
            def->m_header.m_contentType = Content::CMapDef::TYPE;
        instance.m_DataId = 40;
        open.m_DataId = 41;
        ContentContextSet(this);
    }
    // Uninstalls itself, so that the content context does not point at a dead object after the
    // test.
    ~CMaps() override { ContentContextSet(nullptr); }
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 40 ? 4 : 1; }
    Content::CMapDef instance = {};
    Content::CMapDef open = {};
};

TEST_F(Instance, LeavingAndReturningAskForAnInstanceMap) {
    CMaps maps;
    MissionTest::CSlot mission;
    m_conn->Sent();
    // The mission has no map yet; the request must cope with that and send nothing.
    m_context->RequestLeave();  // no map
    mission.m_context.m_mapDef = &maps.open.m_header;
    m_context->RequestLeave();
    m_context->RequestReturn();
    EXPECT_TRUE(m_conn->Sent().empty());
    mission.m_context.m_mapDef = &maps.instance.m_header;
    m_context->RequestLeave();
    m_context->RequestReturn();
    m_context->SendRequest99();
    // Three messages made of the id alone, two bytes each: leave, return and request 99.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x51, 0, 0x52, 0, 0x99, 0}));
}

// Only the player who invited may cancel; the observers hear it.
TEST_F(Instance, TheInvitingPlayerCancelsTheInvitation) {
    CharTest::CContextScope chars;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(7)};
    chars->PlayerCreate(7, u"Ann", Guid{});
    CharClient::CCharacter* character = chars->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    chars->PlayerFind(7)->TakeControl(character);
    // The invitation id doubles as the inviting player's id. Both invitations in this test list
    // player 7 first, so it is the id, 8 here and 7 below, that decides who may cancel.
    Feed(CWire(0x219).U32(8).U32(15).U8(2).U32(7).U32(8));
    m_conn->Sent();
    m_context->CancelInvite();  // invited by player 8
    EXPECT_TRUE(m_conn->Sent().empty());
    // The server's cancel makes room; while one invitation is pending a further one is ignored.
    Feed(CWire(0x21c).U32(8));
    Feed(CWire(0x219).U32(7).U32(15).U8(2).U32(7).U32(8));
    EXPECT_EQ(m_context->GetInvitePlayer(), chars->PlayerFind(7));
    // The index is passed by reference and moves past the player returned, so repeated calls walk
    // the list until null.
    uint32_t index = 0;
    EXPECT_EQ(m_context->GetNextInvitePlayer(index), chars->PlayerFind(7));
    EXPECT_EQ(m_context->GetNextInvitePlayer(index), nullptr);  // player 8 is unknown here
    m_context->CancelInvite();
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x98, 0}));
    // Heard straight after the request, without waiting for a 0x21c from the server.
    EXPECT_EQ(m_recorder.log.back(), "Cancelled7");
    EXPECT_FALSE(m_context->IsInvitePlayer(7));
}

// The entrance is reached only by a controlled character that is alive and
// looks its way from where it stands; one reached before the server's
// confirmation is ready at the confirmation.
TEST_F(Instance, OnlyALiveCharacterReachesTheEntranceFromWhereItStands) {
    CharTest::CContextScope chars;
    WorldViewTest::CFakeWorldView view;
    // From (20, 40) the entrance at (10, 20) lies at (-1, -2); the camera
    // looks at (-2.2, 1), barely towards it.
    view.cameraCenter = Vec3{-2.2f, 1.0f, 0.0f};
    Offer(3);
    Feed(CWire(0x218).U8(3));
    m_context->Advance(0.016f);  // no controlled character
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    agent.position = Point3f{20.0f, 40.0f, 0.0f, 0};
    CharClient::CCharacter* character = Control(chars, &agent);
    ASSERT_NE(character, nullptr);
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    m_context->Advance(0.016f);
    EXPECT_TRUE(m_recorder.log.empty());
    // Position and camera stay as they were, so the life state alone makes the difference.
    character->SetInitialLifeState(CharClient::CHAR_LIFE_ALIVE);
    m_context->Advance(0.016f);
    EXPECT_EQ(m_recorder.log, std::vector<std::string>{"Ready3"});
    EXPECT_EQ(view.poseLookBehind, 1u);

    // Reached first, confirmed after: ready at once, and only for its group.
    Offer(5);
    // Reaches the entrance of group 5 before its confirmation; nothing is raised yet.
    m_context->Advance(0.016f);
    TestSupport::CLogLines errors;
    // A confirmation for another group logs an error and raises nothing, though the entrance is
    // already reached.
    Feed(CWire(0x218).U8(6));
    EXPECT_TRUE(errors.Has("m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex", LOG_ERROR));
    EXPECT_EQ(m_recorder.log.size(), 1u);
    // No frame follows, so Ready5 comes from the confirmation itself.
    Feed(CWire(0x218).U8(5));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Ready3", "Ready5"}));
}

}  // namespace
