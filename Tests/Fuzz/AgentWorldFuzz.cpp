// The agent messages from the game server played on the real agent classes:
// any bytes, fed through the message connection into a started client world
// over a collision scene of flat ground that holds a character, a dynamic and
// a static agent with their colliders, stepped by the scene until every
// queued command has run. Positions, directions, speeds and sections from the
// server reach the colliders; nothing in them may end the process.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Agent/AgentCharTestSupport.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Fuzz/AgentFuzzSupport.h"

#include <cmath>

namespace {

using namespace AgentTest;

constexpr uint32_t STEPS_AFTER = 30;
constexpr uint32_t TYPE = TYPE_CHAR;

// The scene is the map's before the world starts and goes after it.
struct CSceneFirst {
    CSceneFirst() : scene(MapCollide::CollideSceneCreate(&map, nullptr, map.GetExtent())) {
        MapCollideSceneSet(scene);
    }
    ~CSceneFirst() {
        MapCollideSceneSet(nullptr);
        delete scene;
    }
    CollideTest::CFakeMap map;
    MapCollide::CCollideScene* scene;
};

struct CFeed : CSceneFirst {
    CWorldScope world;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};

    CFeed() {
        AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
        AgentSetClassCreate(AGENT_CATEGORY_DYNAMIC, AgentDynamicCreate);
        AgentSetClassCreate(AGENT_CATEGORY_STATIC, AgentStaticCreate);
        MsgPropSetConn(0, conn.mc);
        CWorld* w = world.World();
        CreateEnteredChar(w, 1, TYPE, Point3f{1000, 1000, 0, 0});
        const AgentCreateParams dynamic{2, 0, TYPE, AGENT_FLAG_CREATED, 8.0f, Point3f{1200, 1000, -100, 0}, nullptr};
        w->PrepareAgentSlot(2);
        AgentDynamicCreate(w, dynamic, AgentBehavior{});
        CCommandCreateStatic create;
        create.m_rotation[0] = INFINITY;
        create.m_height = 32.0f;
        create.m_collisionKey[0] = 0x55;
        const AgentCreateParams fixed{3, 0, TYPE, AGENT_FLAG_CREATED, 16.0f, Point3f{1400, 1000, -16, 0}, &create};
        w->PrepareAgentSlot(3);
        AgentStaticCreate(w, fixed, AgentBehavior{});
        w->SetControlledAgent(1);
    }
    ~CFeed() { MsgPropRemoveConn(0, conn.mc); }
    void Step() { scene->Advance(0.04f); }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    CFeed feed;
    FeedInPieces(feed, data, size, STEPS_AFTER);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CFeed feed;
    for (int i = 0; i < 10; ++i)
        feed.Step();
    CWorld* w = feed.world.World();
    auto agent = [&](AgentId id) { return w->GetAgent(id); };
    auto add = [&](const std::string& name, CCommand& command) { AddCommandSeed(seeds, name, command); };

    CCommandCreateChar createChar;
    createChar.m_headerAgentId = 20;
    createChar.m_agentType = TYPE;
    createChar.m_agentFlags = AGENT_FLAG_CREATED;
    createChar.m_position = Point3f{1100, 1100, -64, 0};
    createChar.m_facing = Vec3{0, 1, 0};
    createChar.m_movement = Vec3{244.0f, 3.0f, 64.0f};
    createChar.m_radius = 12.8f;
    add("create-char", createChar);
    CCommandWorldEnterChar enter(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    enter.m_position = Point3f{1050, 1000, 0, 0};
    enter.m_options = 6;
    enter.m_facing = Vec3{1, 0, 0};
    add("world-enter-char", enter);
    CCommandMoveDirection direction(w, agent(1), Vec3{1, 0, 0}, Vec3{1, 0, 0}, CMD_FLAG_OVERRIDE, nullptr);
    add("move-direction", direction);
    CCommandMoveDirection longDirection(w, agent(1), Vec3{3, 4, 0}, Vec3{0, 1, 0}, CMD_FLAG_OVERRIDE, nullptr);
    add("move-direction-not-unit", longDirection);
    CCommandMoveToPoint moveTo(w, agent(1), Point3f{1300, 1000, 0, 0}, 200.0f, 800, 1, CMD_FLAG_OVERRIDE, nullptr);
    add("move-to-point", moveTo);
    CCommandMoveTeleport teleport(w, agent(1), Point3f{1e9f, 2, 3, 0}, Vec3{0, 1, 0}, 1, CMD_FLAG_OVERRIDE, nullptr);
    add("move-teleport-far", teleport);
    CCommandJump jump(w, agent(1), CMD_FLAG_OVERRIDE, nullptr);
    add("jump", jump);
    CCommandMoveSegment segment(w, agent(1), 0, nullptr);
    segment.m_position = Point3f{1000, 1000, 0, 0};
    segment.m_segmentTarget = Point3f{1100, 1000, 0, 0xC0000009u};
    add("move-segment-unsegmented", segment);
    CCommandUpdateFlagsChar flags(w, agent(1), 0xFF, 0x81);
    add("update-flags", flags);
    CCommandParam param(w, agent(1), 1, 6.0f);
    add("param-turn-speed", param);
    CCommandCreateDynamic createDynamic;
    createDynamic.m_headerAgentId = 21;
    createDynamic.m_agentType = TYPE;
    createDynamic.m_radius = 8.0f;
    createDynamic.m_position = Point3f{1500, 1500, -100, 0};
    add("create-dynamic", createDynamic);
    CCommandWorldEnterDynamic enterDynamic(w, agent(2), Point3f{1200, 1000, -100, 0}, 1, 0.0f, 0);
    add("world-enter-dynamic-speed-zero", enterDynamic);
    CCommandCreateStatic createStatic;
    createStatic.m_headerAgentId = 22;
    createStatic.m_agentType = TYPE;
    createStatic.m_radius = 16.0f;
    createStatic.m_height = 32.0f;
    createStatic.m_position = Point3f{1600, 1000, -16, 0xC0000009u};
    add("create-static-on-platform", createStatic);
    CCommandMoveToPointRotTimed rotTimed(w, agent(3), Point3f{1500, 1000, -16, 0}, Vec3{0, 0, 1}, 4, 0, nullptr);
    add("move-to-point-rot-timed", rotTimed);
    CCommandMoveRailSegment railSegment(w, agent(3), 0, nullptr);
    railSegment.m_tickAbsolute = w->GetTick() + 2;
    add("move-rail-segment", railSegment);
    CCommandSetRotation setRotation(w, agent(3), 0, nullptr);
    add("set-rotation", setRotation);
    CCommandSetSequence setSequence(w, agent(3), 1, 2, 0, nullptr);
    add("set-sequence", setSequence);

    // Platform section 9 for the static agent's prop id, then everything.
    FuzzBytes control = {3};
    FuzzPut16(&control, 584);
    FuzzPut16(&control, 9);
    FuzzPut32(&control, 0x55);
    FuzzPut32(&control, 0);
    seeds->push_back({"platform-section", control});
    // Everything at once, in pieces of 7 bytes: creation, then commands for it.
    AddAllInPiecesSeed(seeds);
}
