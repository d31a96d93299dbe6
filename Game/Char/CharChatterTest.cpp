// The character's chatter: what it says on which occasion, the meter
// crossings measured once a second, and that only players say anything.

#include "Game/Char/CharChatter.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Scene/SceneCliContext.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace CharClient;

namespace {

// Installs itself as the scene context for its lifetime, so whatever passes CChatterMgr::Say lands
// in said, in order. speaker holds only the character of the latest call.
class CSceneRecorder final : public SceneClient::IContext {
public:
    CSceneRecorder() { SceneClientContextSet(this); }
    ~CSceneRecorder() override { SceneClientContextSet(nullptr); }
    void Say(ICharacter*, uint32_t) override {}
    void PlayerChatter(ICharacter* character, uint32_t lineType) override {
        said.push_back(lineType);
        speaker = character;
    }
    void PlayVoice(uint32_t) override {}
    void StopVoice() override {}
    void ReleaseVoice() override {}
    std::vector<uint32_t> said;
    ICharacter* speaker = nullptr;
};

// Builds characters with full meters of 100, so a value set by a test reads directly as a
// percentage. Each finalized character brings its own registered chatter manager; managers that
// tests create themselves come on top of it.
class ChatterTest : public ::testing::Test {
protected:
    CCharacter* Make(uint32_t word) {
        // Ids follow the number of agents held: the first gets 10, the next 11. The vector owns
        // the agents, because the character is created from a bare pointer.
        agents.push_back(std::make_unique<CharTest::CFakeAgent>(static_cast<AgentId>(10 + agents.size()), word));
        CCharacter* character = context->CharacterCreate(agents.back().get());
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->CreateCoreStats());
        EXPECT_TRUE(character->CreateHealth(100.0f, 100.0f, 0.0f));
        EXPECT_TRUE(character->CreateEndurance(100, 100, 100));
        // Comes after the components are created, since the manager picks up the core stats and
        // the combatant once, when it registers.
        EXPECT_TRUE(character->Finalize());
        return character;
    }
    CCharacter* MakePlayer() {
        // The player record and the agent word share the number 4, and the record is made before
        // the character.
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        return Make(CharTest::PlayerWord(4));
    }
    // One meter check: a second of world steps.
    void Check() {
        // Steps until the stepped time reaches CHATTER_CHECK_MS, rounding up if the step does not
        // divide it evenly.
        for (uint32_t ms = 0; ms < CHATTER_CHECK_MS; ms += Agent::AGENT_STEP_MS)
            world.Step();
    }

    // Members are destroyed in reverse order: the context goes first, while the agents, the scene
    // recorder and the world still exist.
    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CItemDefs defs;
    CSceneRecorder scene;
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> agents;
    CharTest::CContextScope context;
};

TEST(ChatterEffects, KeysMapToTheirChatterAndOthersToNone) {
    // keys and ids are paired by index, for example key 4 with id 76, so an entry added to one
    // needs its partner in the other.
    const uint32_t keys[] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 14, 15, 17, 19, 22, 23, 25};
    const uint8_t ids[] = {84, 74, 75, 76, 77, 78, 79, 85, 86, 80, 87, 81, 88, 89, 90, 82, 83};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(ids[i], ChatterForEffect(keys[i])) << keys[i];
    // The keys up to 24 hit zero entries inside the table; 26 and 1000 lie beyond its end and test
    // the bounds check.
    for (uint32_t key : {3u, 8u, 12u, 13u, 16u, 18u, 20u, 21u, 24u, 26u, 1000u})
        EXPECT_EQ(CHATTER_NONE, ChatterForEffect(key)) << key;
}

TEST_F(ChatterTest, MetersChatterOnceOnTheWayDown) {
    CCharacter* player = MakePlayer();
    Check();  // the first check only takes samples
    EXPECT_TRUE(scene.said.empty());

    player->GetHealth()->SetHealthValue(50.0f);
    Check();
    // 33 of 100 lands exactly on the threshold of 0.33, which counts as low; the sample before it
    // was 0.5.
    player->GetHealth()->SetHealthValue(33.0f);
    Check();
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LOW_HEALTH}), scene.said);
    EXPECT_EQ(player, scene.speaker);
    player->GetHealth()->SetHealthValue(20.0f);
    Check();
    // From 0.33 to 0.20 there is no crossing, as the earlier sample was not above the threshold.
    EXPECT_EQ(1u, scene.said.size());

    // Back above the threshold, then down again.
    player->GetHealth()->SetHealthValue(60.0f);
    // This check stores 0.6 as the sample, which arms the chatter again. Without it, the next
    // check would compare 0.10 with 0.20 and stay silent.
    Check();
    player->GetHealth()->SetHealthValue(10.0f);
    Check();
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LOW_HEALTH, CHATTER_LOW_HEALTH}), scene.said);

    scene.said.clear();
    player->GetEndurance()->SetPoints(21);
    // 0.21 is still above the endurance threshold of 0.2, so this only moves the sample next to
    // it.
    Check();
    EXPECT_TRUE(scene.said.empty());
    player->GetEndurance()->SetPoints(20);
    Check();
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LOW_ENDURANCE}), scene.said);
    // A sample right on the threshold is not above it.
    player->GetEndurance()->SetPoints(10);
    Check();
    EXPECT_EQ(1u, scene.said.size());
}

// In the life-force state the meters are not sampled either: the drop
// below the threshold is heard once the state ends.
TEST_F(ChatterTest, TheLifeForceStateHoldsTheMeters) {
    CCharacter* player = MakePlayer();
    CProfession* profession = CharProfessionCreate(player, 8);
    ASSERT_NE(nullptr, profession);
    ASSERT_TRUE(player->CreateProfession(profession));
    // Takes full samples before the state begins; the crossings expected at the end are measured
    // from these.
    Check();
    profession->SetState(CHAR_PROFESSION_STATE_LIFE_FORCE);
    player->GetHealth()->SetHealthValue(5.0f);
    player->GetEndurance()->SetPoints(5);
    Check();
    EXPECT_TRUE(scene.said.empty());
    profession->SetState(0);
    Check();
    // Both drops surface in a single check, endurance first because OnTimer tests it before
    // health.
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LOW_ENDURANCE, CHATTER_LOW_HEALTH}), scene.said);
}

TEST_F(ChatterTest, DeathChattersAndHoldsTheMetersUntilRevival) {
    CCharacter* player = MakePlayer();
    Check();
    CChatterMgr chatter(player);  // unregistered: its reactions are called directly
    chatter.OnDeath(player, nullptr);
    chatter.OnDowned(player, nullptr);
    // Each direct call gives one entry, and both occasions share the same id.
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_DEATH, CHATTER_DEATH}), scene.said);
    scene.said.clear();
    // While dead the samples stay at the last living check.
    player->SetInitialLifeState(CHAR_LIFE_DEAD);
    player->GetHealth()->SetHealthValue(5.0f);
    Check();
    EXPECT_TRUE(scene.said.empty());
    player->SetInitialLifeState(CHAR_LIFE_ALIVE);
    // Compares the full sample from before death with 0.05, so the character's own manager reports
    // the drop now. Endurance never changed and adds nothing.
    Check();
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LOW_HEALTH}), scene.said);
}

TEST_F(ChatterTest, LevelsAndEffectsChatterForPlayersOnly) {
    CCharacter* player = MakePlayer();
    ASSERT_TRUE(player->GetCoreStats()->SetLevel(5));
    ASSERT_TRUE(player->GetCoreStats()->SetLevel(3));  // lower: nothing
    player->GetCombatant()->NotifyEffectBegin(3);    // no chatter
    player->GetCombatant()->NotifyEffectBegin(0);
    // One level gain and effect key 0 remain; key 3 maps to 0, which is never said.
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_LEVEL_UP, 84}), scene.said);

    scene.said.clear();
    CCharacter* monster = Make(CharTest::MonsterWord(7));
    ASSERT_TRUE(monster->GetCoreStats()->SetLevel(9));
    monster->GetCombatant()->NotifyEffectBegin(0);
    // Half health first gives the monster a sample above the threshold. The fall to 0.01 is then a
    // real crossing, and the silence comes from the player test in Say, not from a missing sample.
    monster->GetHealth()->SetHealthValue(50.0f);
    Check();
    monster->GetHealth()->SetHealthValue(1.0f);
    Check();
    EXPECT_TRUE(scene.said.empty());
}

TEST_F(ChatterTest, WeaponsDrawnAndLargeBundlesChatter) {
    CCharacter* player = MakePlayer();
    CChatterMgr chatter(player);  // unregistered: its reactions are called directly
    chatter.OnWeaponsDrawnChanged(player, 4);
    EXPECT_TRUE(scene.said.empty());
    // 8 | 1 is 9: the flag is tested as a bit, so other bits beside it do not matter, while 4
    // alone lacks it.
    chatter.OnWeaponsDrawnChanged(player, 8 | 1);
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_WEAPONS_DRAWN}), scene.said);
    chatter.OnPickupBegin(player, nullptr);
    chatter.OnPickupBegin(player, agents.back().get());  // not an item in the world
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_WEAPONS_DRAWN}), scene.said);
}

// Only a large bundle on the ground is worth a word; a small bundle, a
// weapon and an item without a weapon record are not.
TEST_F(ChatterTest, PickingUpALargeBundleChatters) {
    CCharacter* player = MakePlayer();
    CChatterMgr chatter(player);
    ItemTest::CScope items(false);
    // Definitions 30 to 33 line up with the loop index below. Only 30 carries weapon type 18, the
    // one OnPickupBegin compares with.
    items.Register(items.items.Weapon(18), 30);
    items.Register(items.items.Weapon(17), 31);
    items.Register(items.items.Weapon(0), 32);
    items.Def(ConstItem::ITEM_TYPE_CRAFTING_MATERIAL, 33);
    ItemTest::CGroundItems ground;
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> lying;
    AgentBehavior behavior{};
    behavior.byteCount = 4;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t itemId = 90 + i;
        // Ties an item to its definition: for i = 0, item 90 uses definition 30 and lies on agent
        // 60; for i = 3, item 93 uses 33 on agent 63.
        ASSERT_TRUE(items.Feed(ItemTest::Wire(0x140, {ItemTest::U32(itemId), ItemTest::U32(30 + i), ItemTest::U8(0)})));
        lying.push_back(std::make_unique<CharTest::CFakeAgent>(static_cast<AgentId>(60 + i), itemId,
                                                               AGENT_CATEGORY_STATIC));
        lying.back()->agentType = AGENT_TYPE_ITEM;
        ItemClient::CItemAgent* agent = ItemClient::CItemAgent::Create(items.context, lying.back().get(), &behavior);
        ASSERT_NE(nullptr, agent);
        agent->OnAgentEnterWorld();
        // Keyed by agent id, the same id OnPickupBegin passes to its item lookup.
        ground.byAgent[lying.back()->GetAgentId()] = agent;
    }
    // Counts 3, 2, 1, 0; decrementing the unsigned 0 then wraps to a huge value, which fails i < 4
    // and ends the loop. The large bundle is therefore picked up last.
    for (uint32_t i = 3; i < 4; --i)
        chatter.OnPickupBegin(player, lying[i].get());
    EXPECT_EQ((std::vector<uint32_t>{CHATTER_PICKUP_BUNDLE_LARGE}), scene.said);
    // Done while the fake agents and the item scope that the item agents were created with are
    // still alive.
    for (auto& [id, agent] : ground.byAgent)
        agent->OnAgentDestroy();
}

TEST_F(ChatterTest, RegistrationIsUndoneWithTheCoreStats) {
    CCharacter* player = MakePlayer();
    CChatterMgr chatter(player);
    chatter.Register();
    EXPECT_TRUE(chatter.IsRegistered());
    // The repeated call logs and returns before subscribing, so the level gain below is heard
    // twice and not three times.
    chatter.Register();
    EXPECT_TRUE(log.Has("!m_isRegistered", LOG_ERROR));
    ASSERT_TRUE(player->GetCoreStats()->SetLevel(2));
    EXPECT_EQ(2u, scene.said.size());  // the character's own manager and this one
    // Losing the core stats makes a manager drop its combatant as well, which is why the effect
    // that follows stays silent.
    ASSERT_TRUE(player->DestroyCoreStats());
    EXPECT_FALSE(chatter.IsRegistered());
    player->GetCombatant()->NotifyEffectBegin(0);
    EXPECT_EQ(2u, scene.said.size());  // the character's own manager left too

    // A manager still registered when its character goes lets go of it then,
    // also when there were no core stats to tell it.
    agents.push_back(std::make_unique<CharTest::CFakeAgent>(30, CharTest::PlayerWord(4)));
    CCharacter* other = context->CharacterCreate(agents.back().get());
    ASSERT_TRUE(other->Finalize());
    CChatterMgr watching(other);
    watching.Register();
    // Unregisters through OnDestroy while the character can still be reached. The destructor of
    // watching then finds nothing registered and leaves the departed character alone.
    context->CharacterDestroy(other);
    EXPECT_FALSE(watching.IsRegistered());
}

}  // namespace
