/*
 * Checks which notices CCoreStats sends, with which previous values and in what order. CRecorder
 * writes the notices as lines of text, and the fixture builds characters on fake agents, finalized
 * or not as a test asks. A test then calls the setters and compares the recorded lines, often
 * after clearing them to leave out the setup. Zero as a previous value means that nothing had been
 * announced for that statistic or that zero was its last value. A last test reads the table of
 * attribute bases without a character.
 */
#include "Game/Char/CharCoreStats.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ConstTables.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// A line holds the kind of notice, the attribute if there is one, the previous value and, for
// experience, the reason. "effective 3 14" therefore means that attribute 3 was 14 before the
// change.
class CRecorder final : public ICoreStatsNotify {
public:
    void OnAppearanceChanged(ICharacter*, const uint8_t* previous) override {
        // One byte is enough to tell the blocks apart, as the tests that compare these lines vary
        // byte 5.
        events.push_back("appearance " + std::to_string(previous[5]));
    }
    void OnAttributeChanged(ICharacter*, uint32_t a, uint32_t p) override { Say("attribute", a, p); }
    void OnAttributeMaxChanged(ICharacter*, uint32_t a, uint32_t p) override { Say("max", a, p); }
    void OnEarnedAttributeChanged(ICharacter*, uint32_t a, uint32_t p) override { Say("earned", a, p); }
    void OnLevelChanged(ICharacter*, uint32_t p) override { Say("level", p); }
    void OnEffectiveAttributeChanged(ICharacter*, uint32_t a, uint32_t p) override { Say("effective", a, p); }
    void OnEffectiveLevelChanged(ICharacter*, uint32_t p) override { Say("effective level", p); }
    void OnKarmaChanged(ICharacter*, uint32_t p) override { Say("karma", p); }
    void OnExperienceChanged(ICharacter*, uint32_t p, uint32_t reason) override { Say("experience", p, reason); }
    void OnProfessionValueChanged(ICharacter*, uint32_t p) override { Say("profession", p); }
    void OnPersonalityChanged(ICharacter*, float a, float b, float c) override {
        // Records the sum of the three previous values: 0.25, 0.5 and 0.75 become "personality
        // 1.500000", since std::to_string prints six decimals.
        events.push_back("personality " + std::to_string(a + b + c));
    }
    void OnCoreStatsDestroyed(ICharacter* character) override {
        // Has to happen inside this call, because the destructor asserts an empty list right after
        // it.
        character->GetCoreStats()->UnregisterNotify(this);
        events.push_back("gone");
    }
    template <typename... A>
    void Say(const char* what, A... values) {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        events.push_back(line);
    }
    // Counts the lines that begin with the prefix; rfind from position 0 can match only at the
    // start. "level 0" thus leaves out "effective level 0", while "effective " would count
    // effective levels as well as attributes.
    size_t CountOf(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> events;
};

// Supplies the fake world that a character needs, and Make to put a character into it.
class CoreStatsTest : public ::testing::Test {
protected:
    // Agent ids run from 10 upward, as the size is read before the new agent is added. The
    // inventory and core stats are created before Finalize, so finalizing finds both in place.
    CCharacter* Make(uint32_t word, bool finalized) {
        agents.push_back(std::make_unique<CharTest::CFakeAgent>(static_cast<AgentId>(10 + agents.size()), word));
        CCharacter* character = context->CharacterCreate(agents.back().get());
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->CreateCoreStats());
        if (finalized) {
            EXPECT_TRUE(character->Finalize());
        }
        return character;
    }

    // Members are destroyed from the last to the first, so the context goes first, while the
    // agents, the recorder, the items and the definitions still exist. Moving the context up would
    // break that.
    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CItemDefs defs;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> items;
    // Observers outlive the characters they follow.
    CRecorder recorder;
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> agents;
    CharTest::CContextScope context;
};

TEST_F(CoreStatsTest, ALevelChangesTheMaximumOfEveryAttributeOnceFinalized) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCharacter* player = Make(CharTest::PlayerWord(4), true);
    CCoreStats* stats = player->GetCoreStats();
    stats->RegisterNotify(&recorder);
    // Leaves only the notices of the next call to be counted.
    recorder.events.clear();
    ASSERT_TRUE(stats->SetLevel(20));
    EXPECT_EQ(1u, recorder.CountOf("level 0"));
    // One line for each of attributes 1 to 7, since the maximum for level 20 differs from the one
    // last announced.
    EXPECT_EQ(7u, recorder.CountOf("max "));
    EXPECT_EQ(ConstTableGetPlayerAttributeMax(20), stats->GetAttributeMax());
    recorder.events.clear();
    ASSERT_TRUE(stats->SetLevel(20));  // the same level: the commits find nothing new
    EXPECT_TRUE(recorder.events.empty());
    // Not finalized: the level is told, the maximum is not.
    CCharacter* monster = Make(CharTest::MonsterWord(7), false);
    // A local observer dies before the fixture's context does, so the monster's stats have to be
    // destroyed within the test; DestroyCoreStats at the end sees to that and thereby unregisters
    // it.
    CRecorder quiet;
    monster->GetCoreStats()->RegisterNotify(&quiet);
    // Level 90 is above a player's limit and within a monster's.
    ASSERT_TRUE(monster->GetCoreStats()->SetLevel(90));
    EXPECT_EQ((std::vector<std::string>{"level 0"}), quiet.events);
    // The getter answers at once; it is just the notice that waits for the owner to be finalized.
    EXPECT_EQ(0xFFFFFFFFu, monster->GetCoreStats()->GetAttributeMax());
    // Nor the effective attributes, until the character is finalized.
    ASSERT_TRUE(monster->GetCoreStats()->SetEffectiveAttribute(3, 14));
    EXPECT_EQ((std::vector<std::string>{"level 0"}), quiet.events);
    quiet.events.clear();
    ASSERT_TRUE(monster->Finalize());
    // The 14 stored earlier is told now. The other six effective attributes are still 0, equal to
    // their announced copies, and stay silent, while the seven maxima go from 0 to the monster's
    // value.
    EXPECT_EQ(1u, quiet.CountOf("effective 3 0"));
    EXPECT_EQ(1u, quiet.CountOf("effective "));
    EXPECT_EQ(7u, quiet.CountOf("max "));
    quiet.events.clear();
    ASSERT_TRUE(monster->DestroyCoreStats());
    EXPECT_EQ((std::vector<std::string>{"gone"}), quiet.events);
}

TEST_F(CoreStatsTest, TheEffectiveLevelIsToldOncePerChange) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCoreStats* stats = Make(CharTest::PlayerWord(4), true)->GetCoreStats();
    stats->RegisterNotify(&recorder);
    ASSERT_TRUE(stats->SetEffectiveLevel(12));
    ASSERT_TRUE(stats->SetEffectiveLevel(12));
    ASSERT_TRUE(stats->SetLevel(30));  // the level alone leaves the effective level
    ASSERT_TRUE(stats->SetEffectiveLevel(15));
    // Four calls give two notices: 0 to 12 and 12 to 15. The repeated 12 and the SetLevel add
    // none.
    EXPECT_EQ(2u, recorder.CountOf("effective level "));
    EXPECT_EQ(1u, recorder.CountOf("effective level 0"));
    EXPECT_EQ(1u, recorder.CountOf("effective level 12"));
    EXPECT_EQ(15u, stats->GetEffectiveLevel());
}

// Tries both sides of the limits, so that moving one by a single step shows up here.
TEST_F(CoreStatsTest, ValuesThatBreakTheirRulesAreRefused) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCoreStats* player = Make(CharTest::PlayerWord(4), true)->GetCoreStats();
    CCoreStats* monster = Make(CharTest::MonsterWord(7), true)->GetCoreStats();
    player->RegisterNotify(&recorder);
    EXPECT_FALSE(player->SetLevel(0));
    EXPECT_FALSE(player->SetAppearance(nullptr));
    EXPECT_FALSE(player->SetLevel(81));
    EXPECT_TRUE(monster->SetLevel(100));
    EXPECT_FALSE(monster->SetLevel(101));
    EXPECT_FALSE(player->SetEffectiveLevel(81));
    EXPECT_FALSE(player->SetKarma(1000001));
    EXPECT_TRUE(player->SetKarma(1000000));
    EXPECT_FALSE(player->SetAttribute(0, 5));
    EXPECT_FALSE(player->SetAttribute(8, 5));
    EXPECT_FALSE(player->SetEarnedAttribute(8, 5));
    EXPECT_FALSE(player->SetEffectiveAttribute(8, 5));
    // A refused value leaves the stored one untouched, so the level is still 0 after the attempts
    // with 0 and 81.
    EXPECT_EQ(0u, player->GetLevel());
    // The accepted karma is the one notice the player's observer gets; the monster's level 100 has
    // no observer here.
    EXPECT_EQ((std::vector<std::string>{"karma 0"}), recorder.events);
    // Ten calls are refused but nine lines are logged: SetAppearance answers false for null
    // without writing one.
    EXPECT_EQ(9u, log.Count("refused", LOG_ERROR));
    // The lowest level is allowed.
    EXPECT_TRUE(player->SetLevel(1));
    EXPECT_TRUE(player->SetEffectiveLevel(1));
    EXPECT_EQ(1u, player->GetLevel());
    EXPECT_EQ(1u, player->GetEffectiveLevel());
}

TEST_F(CoreStatsTest, CommitsTellOnlyWhatDiffersFromTheLastAnnouncedValue) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCharacter* character = Make(CharTest::PlayerWord(4), true);
    CCoreStats* stats = character->GetCoreStats();
    stats->RegisterNotify(&recorder);
    uint8_t appearance[CHAR_APPEARANCES] = {};
    ASSERT_TRUE(stats->SetAppearance(appearance));  // all zero, as announced
    appearance[5] = 9;
    // Byte 5 goes from 0 to 9 and then to 4, so the recorded previous values are 0 and 9.
    ASSERT_TRUE(stats->SetAppearance(appearance));
    appearance[5] = 4;
    ASSERT_TRUE(stats->SetAppearance(appearance));
    stats->SetPersonality(0.25f, 0.0f, 0.0f);
    stats->SetPersonality(0.25f, 0.0f, 0.0f);
    ASSERT_TRUE(stats->SetEarnedAttribute(3, 40));
    ASSERT_TRUE(stats->SetAttribute(3, 12));
    ASSERT_TRUE(stats->SetEffectiveAttribute(3, 14));
    // The whole list is compared, so the order counts too. The block of zeros and the repeated
    // personality are missing because they equal what was last announced.
    EXPECT_EQ((std::vector<std::string>{"appearance 0", "appearance 9", "personality 0.000000", "earned 3 0",
                                        "attribute 3 0", "effective 3 0"}),
              recorder.events);
    // Equipping re-runs the attribute commits: nothing differs, nothing told.
    recorder.events.clear();
    CharTest::CFakeItem* sword = items.emplace_back(std::make_unique<CharTest::CFakeItem>(1, defs.Weapon(0))).get();
    // The inventory's event reaches OnItemEquipped, which reruns the attribute commits.
    ASSERT_TRUE(character->GetInventory()->EquipItem(sword, 29));
    EXPECT_TRUE(recorder.events.empty());
    ASSERT_TRUE(character->GetInventory()->UnequipItem(sword));
    // The earned bonus is above the base of the level for attributes 1..4.
    ASSERT_TRUE(stats->SetLevel(10));
    EXPECT_EQ(40u - ConstTableGetPlayerAttributeBase(10), stats->GetEarnedAttributeBonus(3));
    ASSERT_TRUE(stats->SetEarnedAttribute(4, 50));
    EXPECT_EQ(50u - ConstTableGetPlayerAttributeBase(10), stats->GetEarnedAttributeBonus(4));
    ASSERT_TRUE(stats->SetEarnedAttribute(5, 33));
    // Attribute 5 lies above the last one with a base, so the earned 33 comes back whole.
    EXPECT_EQ(33u, stats->GetEarnedAttributeBonus(5));
}

// Runs one sequence over four statistics that share the same rule. The cases touch different
// values, so each of them starts from an announced 0.
TEST_F(CoreStatsTest, ARepeatedValueIsToldOnceAndTheNextOneWithItsPrevious) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCoreStats* stats = Make(CharTest::PlayerWord(4), true)->GetCoreStats();
    stats->RegisterNotify(&recorder);
    const struct {
        const char* told;
        // The setters' answer is discarded; the getter below shows that the value was stored.
        std::function<void(uint32_t)> set;
        std::function<uint32_t()> get;
    } cases[] = {
        {"earned 2", [&](uint32_t v) { stats->SetEarnedAttribute(2, v); }, [&] { return stats->GetEarnedAttribute(2); }},
        {"attribute 6", [&](uint32_t v) { stats->SetAttribute(6, v); }, [&] { return stats->GetAttribute(6); }},
        {"effective 7", [&](uint32_t v) { stats->SetEffectiveAttribute(7, v); },
         [&] { return stats->GetEffectiveAttribute(7); }},
        {"karma", [&](uint32_t v) { stats->SetKarma(v); }, [&] { return stats->GetKarma(); }},
    };
    for (const auto& c : cases) {
        recorder.events.clear();
        c.set(40);
        c.set(40);
        c.set(45);
        EXPECT_EQ(45u, c.get()) << c.told;
        // Setting 40, 40 and 45 gives two lines, with the previous values 0 and 40.
        EXPECT_EQ((std::vector<std::string>{std::string(c.told) + " 0", std::string(c.told) + " 40"}), recorder.events);
    }
}

TEST_F(CoreStatsTest, ExperiencePersonalityAndProfessionAreStoredAndToldWithTheirPreviousValues) {
    context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCoreStats* stats = Make(CharTest::PlayerWord(4), true)->GetCoreStats();
    stats->RegisterNotify(&recorder);
    stats->SetExperience(500, 7);
    stats->SetExperience(500, 8);  // the same experience: nothing told
    // The notice carries the reason of this call, 9, and the previous 500. Reason 8 came with an
    // unchanged value and appears nowhere.
    stats->SetExperience(650, 9);
    EXPECT_EQ(650u, stats->GetExperience());
    stats->SetPersonality(0.25f, 0.5f, 0.75f);
    EXPECT_FLOAT_NEAR(0.25f, stats->GetPersonality(0));
    EXPECT_FLOAT_NEAR(0.5f, stats->GetPersonality(1));
    EXPECT_FLOAT_NEAR(0.75f, stats->GetPersonality(2));
    // The recorded previous sum is 1.5, from the values set before this call.
    stats->SetPersonality(0.25f, 0.5f, 0.125f);  // one value differs: told once
    // Stored as 5, so the next call with 5 tells nothing and the 2 after it has 5 as its previous
    // value.
    stats->SetProfessionValue(0x105);  // an 8-bit value
    stats->SetProfessionValue(5);
    EXPECT_EQ(5u, stats->GetProfessionValue());
    stats->SetProfessionValue(2);
    EXPECT_EQ((std::vector<std::string>{"experience 0 7", "experience 500 9", "personality 0.000000",
                                        "personality 1.500000", "profession 0", "profession 5"}),
              recorder.events);
}

TEST_F(CoreStatsTest, ScaleComesFromTheScaleByteWithoutNotice) {
    CCoreStats* stats = Make(CharTest::MonsterWord(7), true)->GetCoreStats();
    stats->RegisterNotify(&recorder);
    // The factor runs evenly from 0.9 at 0 to 1.1 at 15, a step of 0.2 / 15. Scale 7 gives 0.9 + 7
    // * 0.2 / 15, about 0.993.
    const std::pair<uint8_t, float> cases[] = {{0, 0.9f}, {15, 1.1f}, {7, 0.9f + 7 * 0.2f / 15}};
    for (auto [scale, factor] : cases) {
        stats->SetScale(scale);
        EXPECT_FLOAT_NEAR(factor, stats->GetScale());
    }
    uint8_t appearance[CHAR_APPEARANCES] = {};
    // One above the largest scale. SetAppearance takes it all the same, and the factor for it is
    // 1.0.
    appearance[CHAR_APPEARANCE_SCALE] = 16;
    recorder.events.clear();
    ASSERT_TRUE(stats->SetAppearance(appearance));
    EXPECT_FLOAT_NEAR(1.0f, stats->GetScale());
    // The single event belongs to SetAppearance, the first call here that runs a commit.
    EXPECT_EQ(1u, recorder.events.size());
}

TEST(CoreStatsTables, PlayerAttributeBaseGrowsByTheLevelStep) {
    // The pairs show the growth getting steeper: 4 from level 0 to 1, 62 from 10 to 20, but 424
    // from 80 to 100. Level 100 is the last that GetEarnedAttributeBonus accepts without an
    // assertion.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 20}, {1, 24}, {10, 62}, {20, 124}, {80, 916}, {100, 1340}};
    for (auto [level, base] : cases)
        EXPECT_EQ(base, ConstTableGetPlayerAttributeBase(level)) << level;
}

}  // namespace
