// The agent messages from the game server: any bytes, fed through the
// message connection into the agent module's receive table on a started
// client world that holds one agent of each category, then stepped until
// every queued command has run. Bad messages are dropped with a log line;
// nothing ends the process and the world stops cleanly.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Tests/Fuzz/AgentFuzzSupport.h"

#include <cstring>

namespace {

using namespace AgentTest;

// Steps run after the last piece, or once the connection has closed early, so that commands from
// the final messages still get time to run.
constexpr uint32_t STEPS_AFTER = 30;

// FeedInPieces needs the conn member and Step. The world is declared before the connection, so the
// connection is destroyed first.
struct CFeed {
    CWorldScope world;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};

    CFeed() {
        MsgPropSetConn(0, conn.mc);
        // The seeds address these ids, one per category. Agents 1 and 2 enter the world; the
        // static agent 3 is only created.
        world.Create(1, AGENT_CATEGORY_CHAR)->EnterWorld(0.0f);
        world.Create(2, AGENT_CATEGORY_DYNAMIC)->EnterWorld(0.0f);
        world.Create(3, AGENT_CATEGORY_STATIC);
        world.World()->SetControlledAgent(1);
    }
    // The body runs before the members are destroyed, so the connection is unregistered while
    // conn.mc still exists.
    ~CFeed() { MsgPropRemoveConn(0, conn.mc); }
    void Step() { world.Step(); }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // FeedInPieces reads data[0] for the piece size without a check, so it needs at least one
    // byte.
    if (!size)
        return;
    CFeed feed;
    FeedInPieces(feed, data, size, STEPS_AFTER);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CFeed feed;
    feed.world.StepTo(10);
    CWorld* w = feed.world.World();
    auto agent = [&](AgentId id) { return w->GetAgent(id); };
    // The default piece byte 63 means 1 + 63 % 64 = 64 bytes per feed. Only the first record a
    // command sends is encoded; a command that sends none leaves a seed of just the piece byte.
    auto add = [&](const std::string& name, CCommand& command) { AddCommandSeed(seeds, name, command); };
    uint8_t behavior[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    CCommandCreateChar createChar;
    // Ids 20 to 22 are clear of the feed's own agents 1 to 3, so the create seeds ask for new
    // agents.
    createChar.m_headerAgentId = 20;
    createChar.m_agentType = TYPE_CHAR;
    createChar.m_agentFlags = AGENT_FLAG_CREATED;
    createChar.m_facing = Vec3{0, 1, 0};
    createChar.m_radius = 1.0f;
    AgentBehaviorSetData(&createChar.m_behavior, sizeof(behavior), behavior);
    add("create-char", createChar);
    CCommandCreateDynamic createDynamic;
    createDynamic.m_headerAgentId = 21;
    createDynamic.m_agentType = TYPE_OTHER;
    createDynamic.m_radius = 0.5f;
    add("create-dynamic", createDynamic);
    CCommandCreateStatic createStatic;
    createStatic.m_headerAgentId = 22;
    createStatic.m_agentType = TYPE_OTHER;
    createStatic.m_radius = 3.0f;
    wchar file[] = u"crate";
    createStatic.m_collisionFile = StrDup(file);
    add("create-static", createStatic);

    CCommandAbort abort(w, agent(1), CMD_FLAG_OVERRIDE, 1);
    add("abort-with-position", abort);
    CCommandAction action(w, agent(2), 200, 0, nullptr);
    add("action", action);
    CCommandActionChar actionChar(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    actionChar.m_durationMs = 100;
    actionChar.m_facing = Vec3{1, 0, 0};
    add("action-char", actionChar);
    // The command is only sent to a capturing sender, never queued here, so agent 2 is still there
    // for the seeds built after this one.
    CCommandDestroy destroy(w, agent(2));
    add("destroy", destroy);
    CCommandEffect effect(w, agent(2), 0, nullptr);
    add("effect", effect);
    CCommandInitiativeRemove initiative(w, agent(1), 0, nullptr);
    add("initiative", initiative);
    CCommandJumpCustom jump(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    add("jump-custom", jump);
    CCommandMoveDirectionTimed moveTimed(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    moveTimed.m_durationMs = 500;
    add("move-direction-timed", moveTimed);
    CCommandMoveOnRail rail(w, agent(3), nullptr, 0, nullptr);
    add("move-on-rail", rail);
    CCommandMoveRailSegment segment(w, agent(3), 0, nullptr);
    // An absolute tick read off this world's clock, which StepTo has advanced; an input is played
    // on a new world without that advance.
    segment.m_tickAbsolute = w->GetTick() + 2;
    add("move-rail-segment", segment);
    CCommandMoveRotateToFace rotate(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    rotate.m_startFacing = Vec3{1, 0, 0};
    add("move-rotate-to-face", rotate);
    CCommandMoveTeleport teleport(w, agent(1), Point3f{1, 2, 3, 0}, Vec3{0, 1, 0}, 1, CMD_FLAG_OVERRIDE, nullptr);
    add("move-teleport", teleport);
    CCommandMoveToPoint moveTo(w, agent(1), Point3f{5, 5, 5, 0}, 2.0f, 800, 0, CMD_FLAG_OVERRIDE, nullptr);
    add("move-to-point", moveTo);
    CCommandMoveToPointRotTimed rotTimed(w, agent(3), Point3f{}, Vec3{0, 0, 1}, 4, 0, nullptr);
    add("move-to-point-rot-timed", rotTimed);
    CCommandParam param(w, agent(1), 2, 1.5f);
    add("param", param);
    CCommandSetRotation setRotation(w, agent(3), 0, nullptr);
    add("set-rotation", setRotation);
    CCommandSetSequence setSequence(w, agent(3), 0, nullptr);
    add("set-sequence", setSequence);
    CCommandSignal signal(w, agent(2), CMD_FLAG_IMMEDIATE, nullptr);
    add("signal-immediate", signal);
    CCommandUpdateFlagsChar flags(w, agent(1), 0xFF, 0x81);
    add("update-flags", flags);
    CCommandWorldEnterChar enterChar(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    enterChar.m_facing = Vec3{1, 0, 0};
    add("world-enter-char", enterChar);
    CCommandWorldEnterDynamic enterDynamic(w, agent(2), 0, nullptr);
    add("world-enter-dynamic", enterDynamic);

    // Piece byte 3 gives pieces of 4 bytes, so the 20 bytes below arrive in five feeds with a step
    // after each. The part from 584 on is 12 bytes long and is therefore split over the last
    // three.
    FuzzBytes control = {3};
    FuzzPut16(&control, 519);
    FuzzPut16(&control, 300);
    FuzzPut16(&control, 38);
    FuzzPut16(&control, 2);
    FuzzPut16(&control, 584);
    FuzzPut16(&control, 7);
    FuzzPut32(&control, 1);
    FuzzPut32(&control, 2);
    seeds->push_back({"control", control});

    // Everything at once, in pieces of 7 bytes: creation, then commands for it.
    AddAllInPiecesSeed(seeds);
}
