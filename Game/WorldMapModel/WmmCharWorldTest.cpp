/*
 * Drives a character world through fake agents, players, maps, instances and events, and checks
 * both its direct answers and the objects it keeps in the world map model. The fixture installs
 * one world for each test. The tests change the underlying module contexts, then either ask the
 * world again or look the agent up in the model context. The model has to be open before reports
 * create or remove objects, so tests about objects call Open first and tests about plain answers
 * leave it closed.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace WmmTest;
using CharClient::CCharacter;
using CharTest::CFakeAgent;
using CharTest::MonsterWord;
using CharTest::PlayerWord;

// The built-in model context over a character world of a character
// context, with an agent world for the model's timers.
class CharWorldTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the installed pointer refers to a
    // finished world.
    CharWorldTest() {
        WmmWorldSet(&world);
        context->AddNotify(&notify);
    }
    // The model context is not a fixture member and lives on, so the listener and the installed
    // world must both be withdrawn before the members they point to are destroyed.
    ~CharWorldTest() override {
        context->Close();
        context->RemoveNotify(&notify);
        context->CancelAll();
        WmmWorldSet(nullptr);
    }

    // A finalized character for the agent (and, for a player word, its player).
    CCharacter* Make(CFakeAgent& agent) {
        // The top four bits are the kind and the low 28 the id: 0x30000002 gives kind 3 and player
        // 2.
        const uint32_t word = agent.GetCreationWord();
        const uint32_t playerId = word & 0x0FFFFFFF;
        // Two agents may carry the same player word, as agents 1 and 4 do in a later test; the
        // lookup lets the second reuse the existing player.
        if ((word >> 28) == 3 && !characters->PlayerFind(playerId))
            characters->PlayerCreate(playerId, u"Player", Guid{playerId, 0, 0, {}});
        CCharacter* character = characters->CharacterCreate(&agent);
        // A failed expectation does not stop the test, so the result can still be null and callers
        // check it where they depend on it.
        EXPECT_TRUE(character && character->Finalize());
        return character;
    }
    bool HasObject(uint32_t agentId) { return context->FindAgentModel(agentId) != nullptr; }

    // Declaration order matters: the world is built from the character context and the model
    // context, and reverse destruction removes it before the character context goes.
    AgentTest::CWorldScope agents;
    CGraphics graphics;
    CharTest::CHost host;
    CharTest::CContextScope characters;
    CContext* context = WmmContext();
    CCharWorld world{characters.Get(), context};
    CNotify notify;
};

TEST_F(CharWorldTest, AnswersComeFromTheCharacterContext) {
    CFakeAgent meAgent(1, PlayerWord(1)), petAgent(2, MonsterWord(5)), otherAgent(3, PlayerWord(2)),
        pendingAgent(4, MonsterWord(5));
    meAgent.position = Point3f{10, 20, 30, 0};
    CCharacter* me = Make(meAgent);
    CCharacter* pet = Make(petAgent);
    CCharacter* other = Make(otherAgent);
    ASSERT_TRUE(me && pet && other);
    ASSERT_NE(nullptr, characters->CharacterCreate(&pendingAgent));  // never finalized
    // The owner is given as an agent id, so the pet counts as owned by the controlled character
    // only once agent 1 is controlled.
    pet->SetOwner(1);
    ASSERT_TRUE(other->NotifyAttitude(2));

    uint32_t id = 0;
    Vec3 at{};
    Vec2 facing{};
    uint32_t level = 0;
    EXPECT_FALSE(world.GetControlled(&id, &at));
    EXPECT_FALSE(world.GetControlledFacing(&facing));
    EXPECT_FALSE(world.GetControlledLevel(&level));
    characters->PlayerFind(1)->TakeControl(me);
    ASSERT_TRUE(world.GetControlledFacing(&facing));
    EXPECT_FLOAT_NEAR(1.0f, facing.x);
    EXPECT_FALSE(world.GetControlledLevel(&level));  // no core stats yet
    ASSERT_TRUE(me->CreateCoreStats());
    me->GetCoreStats()->SetLevel(17);
    ASSERT_TRUE(world.GetControlledLevel(&level));
    EXPECT_EQ(17u, level);
    EXPECT_EQ(0u, world.GetActiveDisciplines());
    characters->PlayerFind(1)->GetCraftingMgr()->SetActiveDisciplines(0x5);
    EXPECT_EQ(0x5u, world.GetActiveDisciplines());
    EXPECT_EQ(characters->PlayerFind(1)->GetCraftingMgr(), world.GetFollowedCraftingMgr());
    EXPECT_EQ(0u, context->GetModelCount());  // a closed model hears nothing
    ASSERT_TRUE(world.GetControlled(&id, &at));
    EXPECT_EQ(1u, id);
    EXPECT_FLOAT_NEAR(20.0f, at.y);
    // The test sets no position for agent 3, so the 2 comes from the fake agent itself. Agent 4
    // has an agent too, but without finalizing it gets no answer.
    EXPECT_TRUE(world.GetAgentPosition(3, &at));
    EXPECT_FLOAT_NEAR(2.0f, at.y);
    EXPECT_FALSE(world.GetAgentPosition(4, &at));

    struct Case {
        uint32_t agentId;
        bool exists, isControlled, isPlayer, ownedByControlled;
        uint32_t attitude;
    };
    // Row 2 gets its ownership from SetOwner and row 3 its attitude from NotifyAttitude. The
    // unfinalized agent 4 and the unknown agent 9 must look the same: no character and every fact
    // zero.
    const Case cases[] = {
        {1, true, true, true, false, 0},
        {2, true, false, false, true, 0},
        {3, true, false, true, false, 2},
        {4, false, false, false, false, 0},
        {9, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agentId);
        const CharacterFacts facts = world.GetCharacter(c.agentId);
        EXPECT_EQ(c.exists, facts.exists);
        EXPECT_EQ(c.isControlled, facts.isControlled);
        EXPECT_EQ(c.isPlayer, facts.isPlayer);
        EXPECT_EQ(c.ownedByControlled, facts.ownedByControlled);
        EXPECT_EQ(c.attitude, facts.attitude);
        EXPECT_FALSE(facts.timedStateRunning);
    }
    std::vector<uint32_t> ids;
    world.EnumCharacters(&ids);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), ids);
    EXPECT_FALSE(world.IsDemo());
    EXPECT_FALSE(world.IsPvp());
    // No mission is set up here, and without a current map the key has all bits set.
    EXPECT_EQ(~uint64_t(0), world.GetZoneKey(at));
    // The followed crafting manager goes with its player.
    characters->PlayerDestroy(characters->PlayerFind(1));
    // The manager belonged to the destroyed player, so a pointer kept here would dangle.
    EXPECT_EQ(nullptr, world.GetFollowedCraftingMgr());
}

// PvP play is the PvP module's game or a map of types 9 to 12; the
// instance's outline is the instance module's boundary.
TEST_F(CharWorldTest, PvpPlayAndTheInstanceOutlineComeFromTheirModules) {
    // Installs itself as the content context for its lifetime. Only map 5 reports the adjustable
    // type; any other map reports 0.
    struct CMapTypes final : Content::IContext {
        CMapTypes() { ContentContextSet(this); }
        ~CMapTypes() override { ContentContextSet(nullptr); }
        uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 5 ? type : 0; }
        uint32_t type = 0;
    } content;
    MissionTest::CSlot mission;
    PvpTest::CHost pvpHost;
    struct CPvp final : PvpClient::CContext {
        CPvp() { PvpClientContextSet(this); }
        ~CPvp() override { PvpClientContextSet(nullptr); }
    } pvp;
    EXPECT_FALSE(world.IsPvp());  // no map, no game
    // A running game is enough without a map. It is cleared again so that the later answers can
    // come only from the map type.
    pvp.StartGame(3, 0, 0, 0);
    EXPECT_TRUE(world.IsPvp());
    pvp.ClearGame();
    Content::CMapDef map = {};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    // The slot stores the address of the header and not a copy, so the definition has to stay
    // alive during the calls below.
    mission.m_context.m_mapDef = &map.m_header;
    mission.SetMap(5);
    // 8 and 13 lie just outside the range, while 9 and 12 are its inclusive ends.
    const std::pair<uint32_t, bool> types[] = {{4, false}, {8, false}, {9, true}, {12, true}, {13, false}};
    for (auto [type, pvpPlay] : types) {
        content.type = type;
        EXPECT_EQ(pvpPlay, world.IsPvp()) << type;
    }

    // Starts with a point in it, so the later empty check proves that the world clears stale
    // contents even when it returns false.
    std::vector<Vec2> outline = {{9, 9}};
    EXPECT_FALSE(world.GetInstanceBoundary(&outline));  // no instance module
    InstanceTest::CFake instance;
    EXPECT_FALSE(world.GetInstanceBoundary(&outline));
    EXPECT_TRUE(outline.empty());
    instance.boundary.Add({1.0f, 2.0f});
    instance.boundary.Add({3.0f, -4.0f});
    instance.boundary.Add({-5.0f, 6.0f});
    ASSERT_TRUE(world.GetInstanceBoundary(&outline));
    ASSERT_EQ(3u, outline.size());
    EXPECT_FLOAT_NEAR(3.0f, outline[1].x);
    EXPECT_FLOAT_NEAR(-4.0f, outline[1].y);
    EXPECT_FLOAT_NEAR(6.0f, outline[2].y);

    // The open model follows the instance module's boundary.
    auto boundaries = [&] {
        uint32_t count = 0, index = 0;
        while (IWorldMapModel* m = context->GetNextModel(&index))
            count += m->GetType() == WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY;
        return count;
    };
    context->Open();
    EXPECT_EQ(1u, boundaries());
    // Changing the fake's points tells nobody, so the listeners are called by hand. The loop runs
    // over a copy of the list, which stays valid if a listener registers or leaves during its
    // call.
    instance.boundary.SetCount(0);
    for (InstanceClient::IContextNotify* listener : std::vector(instance.notifies))
        listener->OnInstanceBoundaryChanged();
    EXPECT_EQ(0u, boundaries());
    context->Close();
}

// Outside every region of the map layout a character stands on the current
// map's default floor, where the world map shows that map: the controlled
// character's object is on it. Without a map it is floor 0.
TEST_F(CharWorldTest, ACharacterOutsideEveryRegionStandsOnTheMapsDefaultFloor) {
    const Vec3 at{100.0f, -50.0f, 0.0f};
    EXPECT_EQ(0u, world.GetFloor(world.GetZoneKey(at)));
    MissionTest::CSlot mission;
    Content::CMapDef map = {};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    // Floor 1 differs from the 0 given without a map, so the two cases cannot be confused.
    map.m_WorldMapFloorDefault = 1;
    mission.m_context.m_mapDef = &map.m_header;
    EXPECT_EQ(1u, world.GetFloor(world.GetZoneKey(at)));

    context->Open();
    CFakeAgent meAgent(1, PlayerWord(1));
    meAgent.position = Point3f{at.x, at.y, at.z, 0};
    CCharacter* me = Make(meAgent);
    characters->PlayerFind(1)->TakeControl(me);
    const CWorldMapAgent* object = context->FindAgentModel(1);
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->IsOnFloor(1));
    EXPECT_FALSE(object->IsOnFloor(0));
    context->Close();
}

TEST_F(CharWorldTest, CharacterNoticesKeepTheModelsObjects) {
    context->Open();
    CFakeAgent meAgent(1, PlayerWord(1)), petAgent(2, MonsterWord(5)), otherAgent(3, PlayerWord(2));
    CCharacter* me = Make(meAgent);
    EXPECT_FALSE(HasObject(1));  // not controlled yet
    characters->PlayerFind(1)->TakeControl(me);
    EXPECT_TRUE(HasObject(1));

    petAgent.position = Point3f{5, 5, 5, 0};
    CCharacter* pet = characters->CharacterCreate(&petAgent);
    ASSERT_NE(nullptr, pet);
    // The owner is set before Finalize so that the pet is already owned when it becomes known;
    // Make finalizes at once and would leave no room for this.
    pet->SetOwner(1);
    ASSERT_TRUE(pet->Finalize());
    EXPECT_TRUE(HasObject(2));
    EXPECT_TRUE(world.IsWatching(pet));

    // Outside PvP play an attitude of 0 shows no other player.
    CCharacter* other = Make(otherAgent);
    ASSERT_TRUE(other->NotifyAttitude(0));
    EXPECT_FALSE(HasObject(3));

    // Drops the earlier creation events, so the list compared below can hold only the pet's
    // removal.
    notify.events.clear();
    characters->CharacterDestroy(pet);
    EXPECT_FALSE(HasObject(2));
    EXPECT_EQ((std::vector<std::string>{"-" + std::to_string(WORLD_MAP_MODEL_TYPE_AGENT)}), notify.events);

    // An opening model finds what it missed while closed.
    context->Close();
    ASSERT_TRUE(other->NotifyAttitude(2));
    context->Open();
    EXPECT_TRUE(HasObject(1));
    EXPECT_FALSE(HasObject(3));

    // The character that gives up control loses its object.
    CFakeAgent nextAgent(4, PlayerWord(1));
    characters->CharacterDestroy(me);
    EXPECT_FALSE(HasObject(1));
    CCharacter* next = Make(nextAgent);
    characters->PlayerFind(1)->TakeControl(next);
    EXPECT_TRUE(HasObject(4));
    // Control passes straight to another player's character: agent 4 loses its object, and agent 3
    // gains one that its attitude alone did not give it.
    characters->SetControlledCharacter(other);
    EXPECT_FALSE(HasObject(4));
    EXPECT_TRUE(HasObject(3));
}

TEST_F(CharWorldTest, CharactersOutlivingTheAdaptorNoLongerCallIt) {
    CFakeAgent agent(3, MonsterWord(5));
    CCharacter* character = Make(agent);
    ASSERT_NE(nullptr, character);
    {
        // This second adaptor dies at the end of the block while the character lives on. Had it
        // stayed registered, the later CharacterDestroy would call into a dead object.
        CCharWorld second(characters.Get(), context);
        EXPECT_TRUE(second.IsWatching(character));  // known before the adaptor
    }
    EXPECT_TRUE(world.IsWatching(character));
    characters->CharacterDestroy(character);
    EXPECT_FALSE(world.IsWatching(character));
}

// The events' reset leaves no observer behind: the character world lets the
// context go in its notice and follows it again when next asked.
TEST_F(CharWorldTest, TheEventsResetKeepsNoObserver) {
    EventTest::CSlots events;
    CCharWorld followed{characters.Get(), context};
    TestSupport::CLogLines log;
    events.Events()->Reset();
    uint32_t state = 0;
    // The question fails because event 1 does not exist, but asking makes the world follow the
    // context again, so the second reset tests a renewed registration as well.
    EXPECT_FALSE(followed.GetEventState(1, &state));
    events.Events()->Reset();
    EXPECT_FALSE(log.Has(std::string_view("observers stayed"))) << testing::PrintToString(log.Lines());
}

}  // namespace
