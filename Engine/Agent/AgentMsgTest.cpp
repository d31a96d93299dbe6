/*
 * Drives the agent messages end to end: the fixture lets a command's own Send build a record,
 * turns it into wire bytes with the receive definition and feeds them to a client connection, or
 * writes the bytes by hand. The tests then look at the world, the shared event list and the
 * captured error log. The first two tests check the definition tables without a connection. Agent
 * class functions are global state, so a test that swaps or removes them calls InstallTestClasses
 * before it ends.
 */
#include "Engine/Agent/AgentTestSupport.h"

#include "Engine/Agent/AgentAbsorb.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace AgentTest;
using MsgTest::Put16;
using MsgTest::Put32;

namespace {

// Swapping empties the shared list, so a check sees just what happened since the last call.
std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Events());
    return out;
}

TEST(AgentMsg, RegistrationOrder) {
    AgentMsgRegister();
    // The whole sequence is compared, not just the set of ids: 142 must stand between 13 and 14.
    const std::vector<uint16_t> send(AgentMsgSendIds(), AgentMsgSendIds() + AGENT_MSG_SEND_COUNT);
    EXPECT_EQ(send, (std::vector<uint16_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 142, 14, 15, 16, 17}));
    const std::vector<uint16_t> recv(AgentMsgRecvIds(), AgentMsgRecvIds() + AGENT_MSG_RECV_COUNT);
    EXPECT_EQ(recv, (std::vector<uint16_t>{8,  9,  10, 11, 12, 13,  14, 15, 16,  17,  18, 19, 20, 21,
                                           22, 23, 24, 563, 25, 26, 27, 593, 594, 28, 524, 29, 30, 31,
                                           32, 33, 584, 34, 519, 35, 36, 37, 38, 39, 40, 41}));
}

// Wire sizes with an empty behaviour and an empty string: zeros of that
// length make a whole message, one byte less does not.
TEST(AgentMsg, EncodedSizesOfEveryLayout) {
    AgentMsgRegister();
    struct Size {
        uint16_t id;
        uint32_t bytes;
    };
    // Sizes include the two-byte id. Message 15 is id 2 + agent 2 + time 4 + one byte = 9, and 584
    // is 2 + 2 + 4 + 4 = 12, as the tests below write them by hand.
    const Size recv[] = {{8, 9},    {9, 37},   {10, 16},  {11, 48},  {12, 57},  {13, 40},  {14, 81},  {15, 9},
                         {16, 14},  {17, 9},   {18, 31},  {19, 64},  {20, 9},   {21, 9},   {22, 8},   {23, 8},
                         {24, 42},  {563, 44}, {25, 58},  {26, 80},  {27, 64},  {593, 75}, {594, 42}, {28, 22},
                         {524, 20}, {29, 41},  {30, 35},  {31, 80},  {32, 32},  {33, 74},  {584, 12}, {34, 14},
                         {519, 4},  {35, 18},  {36, 20},  {37, 22},  {38, 4},   {39, 14},  {40, 25},  {41, 11}};
    const Size send[] = {{3, 9},   {4, 37},  {5, 16},  {6, 48},   {7, 42},  {8, 58},  {9, 80},  {10, 22},
                         {11, 35}, {12, 80}, {13, 14}, {142, 4},  {14, 19}, {15, 18}, {16, 14}, {17, 25}};
    MsgTest::CScope scope;
    TFArray<uint8_t> buffer;
    // A failed ASSERT leaves only this lambda, so a missing definition is reported and the loop
    // goes on with the next id.
    auto check = [&](MsgFieldDef* schema, const Size& s) {
        ASSERT_NE(schema, nullptr) << s.id;
        std::vector<uint8_t> zeros(s.bytes, 0);
        Put16(zeros, 0);
        // Put16 appends, so this cuts the buffer back to the size under test.
        zeros.resize(s.bytes);
        EXPECT_NE(MsgUnpackFromBuffer(&buffer, schema, zeros.data(), s.bytes), nullptr) << s.id;
        EXPECT_EQ(MsgUnpackFromBuffer(&buffer, schema, zeros.data(), s.bytes - 1), nullptr) << s.id;
        // The bytes carry id 0, so the id is checked in the definition itself, where the first
        // field's param holds it.
        EXPECT_EQ(schema[0].param, s.id);
    };
    for (const Size& s : recv)
        check(AgentMsgRecvSchema(s.id), s);
    for (const Size& s : send)
        check(AgentMsgSendSchema(s.id), s);
}

// A client world fed by a connection as the game server feeds it.
class AgentMsgFeed : public testing::Test {
protected:
    // The connection is bound to slot 0 for the life of the fixture; the destructor unbinds it
    // while conn still exists.
    AgentMsgFeed() : conn(MSG_PROTOCOL_GAME) { MsgPropSetConn(0, conn.mc); }
    ~AgentMsgFeed() override { MsgPropRemoveConn(0, conn.mc); }

    // Encodes a command as the server would send it and feeds it.
    void FeedCommand(CCommand& command) {
        // The record's first two bytes are the message id, which selects the receive definition to
        // encode with. A command that sends no record, or more than one, fails here, but the
        // ASSERT returns only from this helper and the calling test runs on.
        CCaptureSender sender;
        command.Send(CONTEXT_TYPE_SERVER, &sender);
        ASSERT_EQ(sender.records.size(), 1u);
        uint16_t id;
        memcpy(&id, sender.records[0].data(), 2);
        const std::vector<uint8_t> wire = Wire(AgentMsgRecvSchema(id), sender.records[0]);
        ASSERT_FALSE(wire.empty());
        Feed(wire);
    }
    // Also used for messages that are to be dropped: the agent code may refuse one, but the
    // connection must still report success and stay open.
    void Feed(const std::vector<uint8_t>& wire) {
        const MsgResult result = conn.Feed(wire);
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    }
    // Fills in the least a creation needs to be accepted: an id, a known type, a unit facing and a
    // radius above zero. The bad-creation cases each spoil one of these values or the agent flags.
    static void CharAt(CCommandCreateChar& create, AgentId id) {
        create.m_headerAgentId = id;
        create.m_agentType = TYPE_CHAR;
        create.m_agentFlags = AGENT_FLAG_CREATED;
        // Bits 7 and 0; the flags test expects 0x01 to reach the class, with bit 7 gone.
        create.m_charFlags = 0x81;
        create.m_facing = Vec3{1, 0, 0};
        create.m_radius = 1.5f;
    }

    // Declared before conn, so the world is built first and destroyed last.
    CWorldScope world;
    MsgTest::CConn conn;
};

TEST_F(AgentMsgFeed, CreationBuildsTheAgentAtOnceAndReportsTheDelay) {
    CCommandCreateChar create;
        CharAt(create, 12);
    FeedCommand(create);
    // No time step lies between feeding and this lookup: the creation is not left waiting in the
    // queue.
    CAgentBase* agent = world.World()->GetAgent(12);
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_NEAR(agent->m_radius, 1.5f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"12:created"}));
    const std::vector<uint8_t> sent = conn.Sent();
    // Low byte first: 0x008E is message 142 and 0x0078 is the reported delay, 120.
    EXPECT_EQ(sent, (std::vector<uint8_t>{0x8E, 0x00, 0x78, 0x00}));
}

TEST_F(AgentMsgFeed, CharacterFlagsLoseBitSevenAndTeleportsMayReplace) {
    // The class function captures nothing, so it hands out what it saw through statics.
    static uint32_t s_charFlags;
    static Vec3 s_facing;
    AgentSetClassCreate(AGENT_CATEGORY_CHAR, [](CWorld* w, const AgentCreateParams& p, const AgentBehavior& b) {
        const CCommandCreateChar* c = static_cast<const CCommandCreateChar*>(p.command);
        s_charFlags = c->m_charFlags;
        s_facing = c->m_facing;
        return CreateTestAgent<AGENT_CATEGORY_CHAR>(w, p, b);
    });
    CCommandCreateChar create;
    CharAt(create, 12);
    create.m_facing = Vec3{0, 1, 0};
    FeedCommand(create);
    EXPECT_EQ(s_charFlags, 0x01u);
    EXPECT_NEAR(s_facing.y, 1.0f, 1e-4f);
    // Puts the usual class functions back; the agent just made stays in the world for the second
    // half.
    InstallTestClasses();
    // A teleport with its replace byte ends the active command.
    CAgentBase* agent = world.World()->GetAgent(12);
    agent->EnterWorld(0.0f);
    CCommandAction* action = new CCommandAction();
    // Still running at times 10 and 20, so only the teleport can be what ends it.
    action->m_durationMs = 5000;
    action->m_flags |= CMD_FLAG_OVERRIDE;
    world.World()->QueueServerCommand(0, 12, 0, action);
    world.StepTo(10);
    ASSERT_NE(agent->m_commandActive, nullptr);
    Take();
    CCommandMoveTeleport teleport(world.World(), agent, Point3f{}, Vec3{1, 0, 0}, 1, 0, nullptr);
    // Tells the teleport's events from the action's, whose behaviour id is 0.
    teleport.m_behavior.id = 55;
    FeedCommand(teleport);
    world.StepTo(20);
    EXPECT_EQ(agent->m_commandActive, nullptr);
    // It is the active command for the moment it runs.
    EXPECT_EQ(Take(), (std::vector<std::string>{"12:replaced 0", "12:kind 20", "12:begin 55", "12:end 55"}));
}

TEST_F(AgentMsgFeed, BadCreationsAreDroppedAndTheWorldStaysAsItWas) {
    struct Case {
        const char* logged;
        void (*spoil)(CCommandCreateChar&);
    };
    // Each entry pairs a spoiled value with text its log line must contain. The NaN radius is
    // caught by the same check as zero, because NaN > 0 is false.
    const Case cases[] = {
        {"MathIsUnitVector(facing, 0.01f)", [](CCommandCreateChar& c) { c.m_facing = Vec3{0, 0, 0}; }},
        {"radiusCollision > 0", [](CCommandCreateChar& c) { c.m_radius = 0.0f; }},
        {"radiusCollision > 0", [](CCommandCreateChar& c) { c.m_radius = NAN; }},
        {"factory", [](CCommandCreateChar& c) { c.m_agentType = 200; }},
        {"agent id 0", [](CCommandCreateChar& c) { c.m_headerAgentId = 0; }},
        {"only the world sets", [](CCommandCreateChar& c) { c.m_agentFlags = AGENT_FLAG_ENTERED_WORLD; }},
        {"only the world sets", [](CCommandCreateChar& c) { c.m_agentFlags = AGENT_FLAG_DELETING; }},
    };
    CErrorLog log;
    for (const Case& c : cases) {
        CCommandCreateChar create;
        CharAt(create, 12);
        c.spoil(create);
        FeedCommand(create);
        // Nothing may be left behind: no agent slot, no timer, and exactly one log line.
        EXPECT_EQ(world.World()->AgentSlots(), 0u) << c.logged;
        EXPECT_EQ(world.World()->TimerCount(), 0u) << c.logged;
        const std::vector<std::string> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << c.logged;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(Take().empty());
}

TEST_F(AgentMsgFeed, CreationWithoutAnAgentClassCreatesNothing) {
    // With no class function for the category the message is still consumed and the connection
    // stays open.
    RemoveTestClasses();
    CCommandCreateChar create;
        CharAt(create, 12);
    FeedCommand(create);
    EXPECT_EQ(AgentGet(12), nullptr);
    InstallTestClasses();
}

TEST_F(AgentMsgFeed, ControlMessagesSetTheirValues) {
    std::vector<uint8_t> delay;
    Put16(delay, 519);
    Put16(delay, 300);
    Feed(delay);
    EXPECT_EQ(AgentWorldGetServerDelay(0), 300u);
    EXPECT_NEAR(AgentGetServerAbsorb(0), 300.0f, 1e-3f);
    CCommandCreateChar create;
        CharAt(create, 12);
    // The agent has to exist before message 38 names it, since the test then looks it up and asks
    // whether it is controlled.
    FeedCommand(create);
    std::vector<uint8_t> controlled;
    Put16(controlled, 38);
    Put16(controlled, 12);
    Feed(controlled);
    EXPECT_EQ(AgentWorldGetControlledAgentId(), 12u);
    EXPECT_TRUE(static_cast<CTestAgent*>(world.World()->GetAgent(12))->IsControlled());
    std::vector<uint8_t> section;
    Put16(section, 584);
    Put16(section, 0xFFFF);
    Put32(section, 1);
    Put32(section, 2);
    Feed(section);  // no scene: nothing to register, nothing ends
}

TEST_F(AgentMsgFeed, DestroyOfAMissingAgentIsDropped) {
    CErrorLog log;
    std::vector<uint8_t> destroy;
    Put16(destroy, 15);
    Put16(destroy, 44);
    Put32(destroy, 0);
    destroy.push_back(0);
    Feed(destroy);
    EXPECT_EQ(world.World()->TimerCount(), 0u);
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("agent 44"), std::string::npos) << lines[0];
}

TEST_F(AgentMsgFeed, MessagesForAStoppedWorldAreDropped) {
    AgentWorldStop();
    CErrorLog log;
    CCommandCreateChar create;
    CharAt(create, 12);
    FeedCommand(create);
    EXPECT_EQ(world.World()->AgentSlots(), 0u);
    EXPECT_EQ(log.Take().size(), 1u);
    AgentWorldStart();
}

TEST_F(AgentMsgFeed, DestroyWaitsForDynamicAgentsOnly) {
    world.Create(3, AGENT_CATEGORY_DYNAMIC);
    world.Create(4, AGENT_CATEGORY_CHAR);
    // Moves the clock on so that the stamp 1900 below lies 100 ms back.
    world.StepTo(2000);
    Take();
    for (uint32_t id : {3u, 4u}) {
        std::vector<uint8_t> destroy;
        Put16(destroy, 15);
        Put16(destroy, id);
        Put32(destroy, 1900);  // stamped in the past
        destroy.push_back(0);
        Feed(destroy);
    }
    // The character is gone as soon as the message is fed, while the dynamic agent lives on until
    // the clock moves, here by 3 ms.
    EXPECT_NE(AgentGet(3), nullptr);
    EXPECT_EQ(AgentGet(4), nullptr);
    world.StepTo(2003);
    EXPECT_EQ(AgentGet(3), nullptr);
}

TEST_F(AgentMsgFeed, ActionWithoutDurationIsDropped) {
    world.Create(3, AGENT_CATEGORY_DYNAMIC)->EnterWorld(0.0f);
    Take();
    CCommandAction action;
    action.m_headerAgentId = 3;
    FeedCommand(action);
    // The first action has no duration set and leaves no timer; the second differs only in its 80
    // ms and runs.
    EXPECT_EQ(world.World()->TimerCount(), 0u);
    action.m_durationMs = 80;
    FeedCommand(action);
    world.StepTo(10);
    // Begin and end both arrive by time 10, so this end does not wait for the 80 ms.
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:action 0 80", "3:begin 0", "3:end 0"}));
}

TEST_F(AgentMsgFeed, ReceivedValuesArriveAsSent) {
    CTestAgent* platform = world.Create(9, AGENT_CATEGORY_STATIC);
    (void)platform;
    CCommandCreateStatic create;
    create.m_headerAgentId = 10;
    create.m_agentType = TYPE_OTHER;
    create.m_radius = 2.0f;
    create.m_collisionKey[0] = 0x11223344;
    create.m_collisionKey[1] = 0x55667788;
    create.m_rotation[1] = 1.0f;
    wchar name[] = u"rock";
    // A heap copy, released with MemFree further down.
    create.m_collisionFile = StrDup(name);
    create.m_collisionScale = 0.5f;
    // The test class sees the creation command: keep what it carried.
    static CCommandCreateStatic* s_seen;
    static std::u16string s_file;
    static uint32_t s_key;
    s_seen = nullptr;
    AgentSetClassCreate(AGENT_CATEGORY_STATIC, [](CWorld* w, const AgentCreateParams& p, const AgentBehavior& b) {
        s_seen = static_cast<CCommandCreateStatic*>(const_cast<CCommand*>(p.command));
        // Name and key are copied during the call, so the test does not rely on the received
        // command living longer; s_seen is afterwards only compared with null.
        s_file = s_seen->m_collisionFile ? s_seen->m_collisionFile : u"";
        s_key = s_seen->m_collisionKey[1];
        return CreateTestAgent<AGENT_CATEGORY_STATIC>(w, p, b);
    });
    FeedCommand(create);
    ASSERT_NE(s_seen, nullptr);
    EXPECT_EQ(s_file, u"rock");
    EXPECT_EQ(s_key, 0x55667788u);
    // An empty file name arrives as none.
    MemFree(create.m_collisionFile);
    // Cleared with the free, so the second Send does not read the released name.
    create.m_collisionFile = nullptr;
    create.m_headerAgentId = 11;
    // A value the creation cannot produce, so the empty result below proves that the class
    // function ran again.
    s_file = u"x";
    FeedCommand(create);
    EXPECT_EQ(s_file, u"");
    InstallTestClasses();
}

}  // namespace
