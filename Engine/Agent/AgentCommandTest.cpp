/*
 * Checks agent commands at both ends: the bytes they send, and what a world does when it runs
 * them. The wire tests capture a record, pack it with its message definition and compare sizes and
 * single bytes; ReadBack turns such bytes into a command again. The world tests step a CWorldScope
 * and compare the shared event log, so events from the set-up must be taken out first. Angle
 * coding and behaviour records are tested on their own.
 */
#include "Engine/Agent/AgentTestSupport.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace AgentTest;

namespace {

constexpr float PI = 3.14159265358979323846f;

// Swaps the shared log with an empty vector, so reading it also clears it. Some tests call it
// after set-up and drop the result, which leaves just the events of the steps they check.
std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Events());
    return out;
}

TEST(AgentAngles, EncodeWrapsRoundsAndMarksNone) {
    struct Case {
        float radians;
        int16_t code;
    };
    // Pi maps to 32766, so pi / 2 gives 16383. Angles outside one turn are wrapped first: 3 * pi /
    // 2 becomes -pi / 2 and gives -16383, and 5 * pi comes back to pi. 0x7FFF is 32767, one above
    // the code for pi, which leaves it free to mean no angle; NAN and both signs of
    // AGENT_ANGLE_NONE map to it.
    const Case cases[] = {
        {PI, 32766},           {-PI, -32766},       {3.0f * PI / 2.0f, -16383}, {0.0f, 0},
        {PI / 2.0f, 16383},    {AGENT_ANGLE_NONE, 0x7FFF}, {NAN, 0x7FFF}, {-AGENT_ANGLE_NONE, 0x7FFF},
        {5.0f * PI, 32766},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleEncode(c.radians), c.code) << c.radians;
    EXPECT_TRUE(AngleIsNone(AngleDecode(0x7FFF)));
    EXPECT_FLOAT_NEAR(AngleDecode(16383), PI / 2.0f);
    // Huge angles end instead of wrapping for ever.
    EXPECT_NE(AngleEncode(1e30f), 0x7FFF);
}

TEST(AgentAngles, DirectionsTravelAsPitchAndYaw) {
    float pitch, yaw;
    AnglesFromDirection(Vec3{0, 0, 1}, &pitch, &yaw);
    EXPECT_FLOAT_NEAR(pitch, PI / 2.0f);
    EXPECT_FLOAT_NEAR(yaw, 0.0f);
    AnglesFromDirection(Vec3{0, 0, 0}, &pitch, &yaw);
    EXPECT_TRUE(AngleIsNone(pitch) && AngleIsNone(yaw));
    const Vec3 none = DirectionFromAngles(AngleDecode(0x7FFF), 0.5f);
    EXPECT_TRUE(none.x == 0 && none.y == 0 && none.z == 0);
    // One code step is about pi / 32766, or 0.0001 radians, so the round trip is compared to
    // within 1e-3.
    const Vec3 back = DirectionFromAngles(AngleDecode(AngleEncode(0.3f)), AngleDecode(AngleEncode(-2.0f)));
    EXPECT_NEAR(back.z, std::sin(0.3f), 1e-3f);
    EXPECT_NEAR(std::atan2(back.y, back.x), -2.0f, 1e-3f);
    EXPECT_TRUE(AngleIsNone(YawFromDirection(Vec3{0, 0, 0})));
    EXPECT_FLOAT_NEAR(DirectionFromYaw(PI / 2.0f).y, 1.0f);
}

// Sends a command in a mode and gives the wire bytes.
std::vector<uint8_t> SendWire(CCommand* command, uint32_t mode) {
    CCaptureSender sender;
    command->Send(mode, &sender);
    // ASSERT_EQ needs a function that returns void, so a failed send is noted here and gives an
    // empty vector. Callers must check the size before they index the bytes.
    EXPECT_EQ(sender.records.size(), 1u);
    if (sender.records.empty())
        return {};
    uint16_t id;
    memcpy(&id, sender.records[0].data(), 2);
    // The id in the record's first two bytes picks the definition. Server sends use the receive
    // table, since that one describes what a client gets from a server.
    MsgFieldDef* schema = mode == CONTEXT_TYPE_CLIENT ? AgentMsgSendSchema(id) : AgentMsgRecvSchema(id);
    EXPECT_NE(schema, nullptr);
    EXPECT_EQ(sender.records[0].size(), schema ? schema[0].defSize : 0);
    return schema ? Wire(schema, sender.records[0]) : std::vector<uint8_t>{};
}

TEST(AgentCommand, AbortAndActionCharHaveTheirWireSizes) {
    CWorldScope scope;
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
    CCommandAbort plain(scope.World(), me, 0, 0);
    // The header alone: id 2, agent id 2, tick 4 and flags 1 make 9 bytes.
    EXPECT_EQ(SendWire(&plain, CONTEXT_TYPE_CLIENT).size(), 9u);
    CCommandAbort withPosition(scope.World(), me, 0, 1);
    const std::vector<uint8_t> wire = SendWire(&withPosition, CONTEXT_TYPE_CLIENT);
    ASSERT_EQ(wire.size(), 37u);
    EXPECT_EQ(wire[0], 4);  // client id of the long form
    float z;
    // The position follows the 9 header bytes, so x is at 9, y at 13 and z at 17.
    memcpy(&z, wire.data() + 17, 4);
    EXPECT_FLOAT_NEAR(z, 3.0f);  // the character's position, refreshed
    CCommandActionChar empty(scope.World(), me, 0, nullptr);
    EXPECT_EQ(SendWire(&empty, CONTEXT_TYPE_CLIENT).size(), 48u);
    CCommandActionChar full(scope.World(), me, 0, nullptr);
    uint8_t data[64];
    for (uint32_t i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i);
    // 64 is the largest behaviour size. The data comes on top of the empty command's 48 bytes,
    // which makes 112.
    AgentBehaviorSetData(&full.m_behavior, 64, data);
    const std::vector<uint8_t> fullWire = SendWire(&full, CONTEXT_TYPE_CLIENT);
    ASSERT_EQ(fullWire.size(), 112u);
    // After the 9 header bytes come the behaviour's 4-byte id, its count byte at 13 and its data
    // from 14.
    EXPECT_EQ(fullWire[13], 64);
    EXPECT_EQ(fullWire[14 + 63], 63);
}

TEST(AgentCommand, RotTimedTargetTicksAreRelativeToTheSendingTick) {
    CWorldScope scope;
    CTestAgent* platform = scope.Create(9, AGENT_CATEGORY_STATIC);
    scope.StepTo(1000);
    CCommandMoveToPointRotTimed command(scope.World(), platform, Point3f{}, Vec3{}, 5, 0, nullptr);
    // Reads the message's last four bytes, where the tick count sits. The size check keeps the
    // subtraction from wrapping when SendWire gave nothing.
    auto ticks = [&] {
        const std::vector<uint8_t> wire = SendWire(&command, CONTEXT_TYPE_SERVER);
        uint32_t t = 0;
        if (wire.size() >= 4)
            memcpy(&t, wire.data() + wire.size() - 4, 4);
        return t;
    };
    EXPECT_EQ(ticks(), 5u);
    scope.StepTo(1002);
    // Sent two ticks later, the same command has 5 - 2 = 3 ticks left, so the value has to be
    // worked out at sending.
    EXPECT_EQ(ticks(), 3u);
}

// Each kind's identity as the peers know it: type code, fixed flags, the
// category it acts on, its message ids and how its flags byte applies.
TEST(AgentCommand, EveryKindHasItsCodeFlagsCategoryAndIds) {
    // 0 is already the character category, so a command without a required category needs a value
    // outside the real ones.
    constexpr int32_t ANY = -1;
    constexpr int32_t CH = static_cast<int32_t>(AGENT_CATEGORY_CHAR);
    constexpr int32_t ST = static_cast<int32_t>(AGENT_CATEGORY_STATIC);
    struct Case {
        const char* name;
        std::function<CCommand*()> make;
        uint32_t type, flags;
        int32_t category;
        uint32_t clientId, serverId;
        // Bits of the received flags byte that must not reach the command. AgentMsgRecv strips
        // them, and doesn't read the byte at all when flagsByte is false.
        uint32_t cleared = 0;
        bool flagsByte = true;
    };
    // Abort has two rows because its constructor argument picks the id pair, 3 and 8 or 4 and 9. A
    // client id of 0 marks a kind that has no entry in the send table.
    const Case cases[] = {
        {"Abort", [] { return new CCommandAbort(0); }, 0, 0x208800, ANY, 3, 8},
        {"AbortWithPosition", [] { return new CCommandAbort(1); }, 0, 0x208800, ANY, 4, 9},
        {"Action", [] { return new CCommandAction; }, 1, 0x201000, ANY, 5, 10},
        {"ActionChar", [] { return new CCommandActionChar; }, 2, 0x201000, CH, 6, 11},
        {"CreateChar", [] { return new CCommandCreateChar; }, 3, 0xC080, ANY, 0, 12},
        {"CreateDynamic", [] { return new CCommandCreateDynamic; }, 4, 0xC080, ANY, 0, 13},
        {"CreateStatic", [] { return new CCommandCreateStatic; }, 5, 0xC080, ANY, 0, 14},
        {"Destroy", [] { return new CCommandDestroy; }, 6, 0x8080, ANY, 0, 15},
        {"Effect", [] { return new CCommandEffect; }, 7, 0x8000, ANY, 0, 16, 0x3},
        {"InitiativeRemove", [] { return new CCommandInitiativeRemove; }, 8, 0x18049, CH, 0, 22, 0, false},
        {"InitiativeRestore", [] { return new CCommandInitiativeRestore; }, 9, 0x1804A, CH, 0, 23, 0, false},
        {"Jump", [] { return new CCommandJump; }, 10, 0x8000, CH, 7, 24},
        {"JumpCustom", [] { return new CCommandJumpCustom; }, 11, 0x8000, CH, 0, 563},
        {"MoveDirection", [] { return new CCommandMoveDirection; }, 12, 0x2C1000, CH, 8, 25},
        {"MoveDirectionTimed", [] { return new CCommandMoveDirectionTimed; }, 13, 0x2C1000, CH, 9, 26},
        {"MoveOnPath", [] { return new CCommandMoveOnPath; }, 14, 0xC1200, CH, 0, 27},
        {"MoveOnRail", [] { return new CCommandMoveOnRail; }, 15, 0xC1000, ANY, 0, 593},
        {"MoveRailSegment", [] { return new CCommandMoveRailSegment; }, 16, 0x48000, ST, 0, 594},
        {"MoveRotate", [] { return new CCommandMoveRotate; }, 17, 0x241000, CH, 10, 28},
        {"MoveRotateToFace", [] { return new CCommandMoveRotateToFace; }, 18, 0x41000, CH, 0, 524},
        {"MoveSegment", [] { return new CCommandMoveSegment; }, 19, 0x48000, CH, 0, 29},
        {"MoveTeleport", [] { return new CCommandMoveTeleport; }, 20, 0x8000, CH, 11, 30},
        {"MoveToPoint", [] { return new CCommandMoveToPoint; }, 21, 0xC1200, ANY, 12, 31},
        {"MoveToPointTimed", [] { return new CCommandMoveToPointTimed; }, 22, 0x41000, ANY, 0, 32},
        {"MoveToPointRotTimed", [] { return new CCommandMoveToPointRotTimed; }, 23, 0xC1000, ANY, 0, 33},
        {"Param", [] { return new CCommandParam; }, 24, 0x8000, CH, 13, 34, 0x3},
        {"SetFacing", [] { return new CCommandSetFacing; }, 26, 0x8000, CH, 15, 35},
        {"SetRotation", [] { return new CCommandSetRotation; }, 27, 0x8000, ST, 0, 36},
        {"SetSequence", [] { return new CCommandSetSequence; }, 28, 0x8000, ST, 0, 37},
        {"Signal", [] { return new CCommandSignal; }, 29, 0xA000, ANY, 16, 39},
        {"SyncPos", [] { return new CCommandSyncPos; }, 30, 0x18000, ANY, 17, 40},
        {"UpdateFlagsChar", [] { return new CCommandUpdateFlagsChar; }, 31, 0x8000, CH, 0, 41, 0x3},
        {"WorldConceal", [] { return new CCommandWorldConceal; }, 32, 0x8000, CH, 0, 17},
        {"WorldEnterChar", [] { return new CCommandWorldEnterChar; }, 33, 0x8000, ANY, 0, 18},
        {"WorldEnterDynamic", [] { return new CCommandWorldEnterDynamic; }, 34, 0x8000, ANY, 0, 19},
        {"WorldLeave", [] { return new CCommandWorldLeave; }, 35, 0x8000, CH, 0, 20},
        {"WorldReveal", [] { return new CCommandWorldReveal; }, 36, 0x8000, CH, 0, 21},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCommand> command(c.make());
        SCOPED_TRACE(c.name);
        EXPECT_EQ(command->GetType(), c.type);
        EXPECT_EQ(command->GetFlags(), c.flags);
        EXPECT_EQ(command->RequiredCategory(), c.category);
        EXPECT_EQ(command->ClientMsgId(), c.clientId);
        EXPECT_EQ(command->ServerMsgId(), c.serverId);
        EXPECT_EQ(command->ClearedFlags(), c.cleared);
        EXPECT_EQ(command->HasFlagsByte(), c.flagsByte);
    }

    // A local command ORs its flags into the fixed ones; a teleport that
    // replaces gains the active-command flags as well.
    CWorldScope scope;
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
    EXPECT_EQ(CCommandSignal(scope.World(), me, 0x11, nullptr).GetFlags(), 0xA011u);
    EXPECT_EQ(CCommandMoveTeleport(scope.World(), me, Point3f{}, Vec3{}, 0, 0x4, nullptr).GetFlags(), 0x8004u);
    // 0x8000 | 0x4 gives 0x8004 as above; replacing adds 0x241000, which makes 0x249004.
    EXPECT_EQ(CCommandMoveTeleport(scope.World(), me, Point3f{}, Vec3{}, 1, 0x4, nullptr).GetFlags(), 0x249004u);
}

TEST(AgentCommand, ServerOnlyKindsDoNotSendFromAClient) {
    CWorldScope scope;
    CTestAgent* platform = scope.Create(9, AGENT_CATEGORY_STATIC);
    CCommandMoveToPointRotTimed command(scope.World(), platform, Point3f{}, Vec3{}, 5, 0, nullptr);
    CCaptureSender sender;
    // This kind has client id 0, so sending it as a client trips an assertion. EXPECT_DEATH runs
    // the call in a child process and matches the assertion's text.
    EXPECT_DEATH(command.Send(CONTEXT_TYPE_CLIENT, &sender), "type == CONTEXT_TYPE_SERVER");
}

TEST(AgentCommand, RemainingDurationIsClampedNotWrapped) {
    CWorldScope scope;
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
    CCommandAction action(scope.World(), me, 70000, 0, nullptr);
    // With no end time set, the stored duration counts. 70000 doesn't fit in 16 bits: cutting it
    // off would give 4464, so it is held at 65535.
    EXPECT_EQ(action.WireDuration(action.m_durationMs), 65535u);
    action.SetEndTime(AgentWorldGetTime() + 1000);
    EXPECT_EQ(action.WireDuration(action.m_durationMs), 1000u);
    action.SetEndTime(AgentWorldGetTime() + 70000);
    EXPECT_EQ(action.WireDuration(action.m_durationMs), 65535u);
    scope.StepTo(3);
    action.SetEndTime(40);  // passed
    // A passed end must give 0. A plain unsigned difference would wrap to a huge value and end up
    // as 65535.
    EXPECT_EQ(action.WireDuration(action.m_durationMs), 0u);
    // Local movement durations are capped where they are made.
    CCommandMoveToPoint move(scope.World(), me, Point3f{}, 0.0f, 100000, 0, 0, nullptr);
    EXPECT_EQ(move.m_durationMs, 65535u);
}

TEST(AgentCommand, ClientCommandsGoToTheServerAfterTheyApplyUnlessLocal) {
    CWorldScope scope;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    MsgPropSetConn(0, conn.mc);
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR, 0);  // an agent that sends
    scope.World()->SetControlledAgent(4);
    // Drops whatever the set-up sent, since Sent also empties its list.
    conn.Sent();
    AgentBehavior b{};
    b.id = 77;
    me->Signal(0, &b);
    EXPECT_TRUE(conn.Sent().empty());  // not yet applied
    scope.Step();
    const std::vector<uint8_t> sent = conn.Sent();
    // 9 header bytes, the behaviour's 4-byte id and a count byte of 0 make 14.
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent[0], 16);  // Signal's client id
    me->Signal(CMD_FLAG_LOCAL_ONLY, &b);
    scope.Step();
    EXPECT_TRUE(conn.Sent().empty());
    // conn is destroyed at the end of the test, so its registration is removed first.
    MsgPropRemoveConn(0, conn.mc);
}

TEST(AgentCommand, ClientCommandsForOtherCharactersAreDropped) {
    CWorldScope scope;
    CTestAgent* other = scope.Create(5, AGENT_CATEGORY_CHAR);
    Take();
    // SetControlledAgent was not called in this world, so agent 5 is not the controlled one and
    // its signal must leave no event.
    other->Signal(0, nullptr);
    scope.Step();
    EXPECT_TRUE(Take().empty());
}

TEST(AgentCommand, ReplacingTheActiveCommandEndsItFirst) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    agent->EnterWorld(0.0f);
    Take();
    AgentBehavior one{};
    one.id = 1;
    AgentBehavior two{};
    two.id = 2;
    agent->Action(400, 0, &one);
    scope.Step();
    agent->Action(400, 0, &two);
    scope.StepTo(20);
    // Entries hold the agent id, the event, the behaviour id and, for an action, the duration. The
    // first action is reported as replaced before the second is logged, and it gets no end entry.
    // The second one runs out its 400 ms before tick 20.
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:action 1 400", "2:begin 1", "2:replaced 1", "2:action 2 400",
                                                "2:begin 2", "2:end 2"}));
    // A command without the long or abort flag leaves the active one alone.
    agent->Action(400, 0, &one);
    scope.Step();
    agent->Effect(0, &two);
    scope.Step();
    // The effect left the first action running, so the abort finds it still active and replaces it
    // before it is logged itself.
    agent->Abort(0);
    scope.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:action 1 400", "2:begin 1", "2:effect 2", "2:replaced 1",
                                                "2:abort"}));
}

TEST(AgentCommand, ExecuteForTheWrongCategoryReleasesTheCommandUnrun) {
    CWorldScope scope;
    scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    Take();
    CErrorLog log;
    // The world takes over the command, so the test doesn't delete it. Jump needs a character and
    // agent 2 is dynamic, so the mismatch comes up when the command is run.
    scope.World()->QueueServerCommand(0, 2, 0, new CCommandJump());
    scope.StepTo(10);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("needs category 0"), std::string::npos) << lines[0];
}

TEST(AgentCommand, BehaviourRecordsKeepTheirBytes) {
    MsgTest::CScope scope;
    AgentBehavior a;
    AgentBehaviorInit(&a);
    uint8_t bytes[20] = {1, 2, 3};
    AgentBehaviorSetData(&a, 20, bytes);
    AgentBehavior b;
    AgentBehaviorCopy(&b, &a);
    // The copy must have storage of its own, so that changing or freeing one record leaves the
    // other's 20 bytes intact.
    EXPECT_NE(AgentBehaviorGetData(&a), AgentBehaviorGetData(&b));
    EXPECT_EQ(AgentBehaviorGetData(&b)[2], 3);
    AgentBehaviorSetData(&a, 4, bytes);  // back inline
    EXPECT_EQ(AgentBehaviorGetData(&a), a.data.bytes);
    EXPECT_DEATH(AgentBehaviorAlloc(&a, 65), "bytes <= AGENT_BEHAVIOR_MAX_BYTES");
    b.m_bigEndian = 1;
    EXPECT_DEATH(AgentBehaviorSetData(&b, 1, bytes), "!m_bigEndian");
    AgentBehaviorFree(&a);
    AgentBehaviorFree(&b);
}

}  // namespace

namespace {

// A client message read back by the server layout of the same kind.
template <typename T>
void ReadBack(const std::vector<uint8_t>& wire, uint32_t serverId, T* out) {
    // The layouts match after the id, so the copy just gets the server's id written over its first
    // two bytes, low byte first: 28 becomes 28, 0. The receive definition can then unpack what a
    // client sent.
    std::vector<uint8_t> bytes = wire;
    bytes[0] = static_cast<uint8_t>(serverId);
    bytes[1] = static_cast<uint8_t>(serverId >> 8);
    TFArray<uint8_t> buffer;
    MsgFieldDef* schema = AgentMsgRecvSchema(serverId);
    const void* record = MsgUnpackFromBuffer(&buffer, schema, bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(record, nullptr);
    CFieldIo io(static_cast<const uint8_t*>(record), schema[0].defSize);
    // Fields covers just the kind's own part, so the header is read here in the order AgentMsgRecv
    // uses. The flags byte is read without asking HasFlagsByte, so T must be a kind that has one.
    uint32_t id = 0, agentId = 0, tick = 0, flags = 0;
    io.MsgId(id);
    io.U16(agentId);
    io.U32(tick);
    io.U8(flags);
    out->Fields(io);
    EXPECT_TRUE(io.Ok()) << io.Error();
    // Bytes left over would mean that reading and the definition walked different fields.
    EXPECT_EQ(io.Used(), schema[0].defSize);
}

TEST(AgentCommand, LocalCommandsTravelAsTheServerLayout) {
    CWorldScope scope;
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
    CCommandMoveDirectionTimed sent(scope.World(), me, Vec3{1, 0, 0}, 500, Vec3{0, 1, 0}, 2.5f, 0x10, nullptr);
    const std::vector<uint8_t> wire = SendWire(&sent, CONTEXT_TYPE_CLIENT);
    ASSERT_EQ(wire.size(), 80u);
    EXPECT_EQ(wire[8], 0x10);  // the flags byte
    CCommandMoveDirectionTimed got;
    ReadBack(wire, 26, &got);
    EXPECT_EQ(got.m_durationMs, 500u);
    EXPECT_FLOAT_NEAR(got.m_speed, 2.5f);
    EXPECT_NEAR(got.m_facing.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_NEAR(got.m_where.velocity.z, 3.0f);  // the character's velocity when sent
    EXPECT_TRUE(PositionIsNone(got.m_target));

    CCommandMoveRotate rotate(scope.World(), me, 1.25f, Vec3{0, 0, 1}, 0, nullptr);
    CCommandMoveRotate rotated;
    ReadBack(SendWire(&rotate, CONTEXT_TYPE_CLIENT), 28, &rotated);
    EXPECT_FLOAT_NEAR(rotated.m_turnRate, 1.25f);
    EXPECT_NEAR(rotated.m_facing.z, 1.0f, 1e-4f);

    CCommandUpdateFlagsChar flags(scope.World(), me, 0x0F, 0xFF);
    CCommandUpdateFlagsChar read;
    // This kind has client id 0, so it is sent as a server and packed with the receive definition
    // of message 41. at(0) throws if nothing was sent.
    const std::vector<uint8_t> flagWire = [&] {
        CCaptureSender sender;
        flags.Send(CONTEXT_TYPE_SERVER, &sender);
        return Wire(AgentMsgRecvSchema(41), sender.records.at(0));
    }();
    ReadBack(flagWire, 41, &read);
    EXPECT_EQ(read.m_mask, 0x0Fu);
    EXPECT_EQ(read.m_values, 0x0Fu);  // masked when sent
}

}  // namespace
