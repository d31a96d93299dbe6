/*
 * Checks the profession objects of a character: what each kind can pay for, how its resource is
 * held in range, which skill bar slots it opens and whom it tells of a state change. Most tests
 * build a profession on the stack around the fixture's character and call it directly. The tests
 * of notifications and of the rebuilt skill bar instead hand a heap object to CreateProfession and
 * end it with DestroyProfession. Refused calls are counted in the captured log. The warrior test
 * also sets a content context of its own and clears it before that context goes out of scope.
 */
#include "Game/Char/CharProfession.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// Warrior stage thresholds 10, 20 and 30, reached from levels 20 and 60.
Content::CPool* LoadWarriorRules() {
    ContentTest::CFileWriter config(u"Vlm.Common.Configuration.Profession");
    // Values are written as text beside a type name, so a number goes in as a string such as 10.
    auto integer = [&](const wchar* name, const wchar* value) {
        config.Def(u"ConfigurationDef", {{u"Name", name}, {u"Type", u"Integer"}, {u"Value", value}});
    };
    integer(u"Warrior Adrenaline Stage 1", u"10");
    integer(u"Warrior Adrenaline Stage 2", u"20");
    integer(u"Warrior Adrenaline Stage 3", u"30");
    integer(u"Warrior Adrenaline Stage 2 Required Level", u"20");
    integer(u"Warrior Adrenaline Stage 3 Required Level", u"60");
    // Only stage 1 gets a damage multiplier. The warrior test relies on stage 2 having none to see
    // the value fall back to 0.
    config.Def(u"ConfigurationDef",
               {{u"Name", u"Warrior Adrenaline Stage 1 Damage Multiplier"}, {u"Type", u"Number"},
                {u"Value", u"1.25"}});
    // The file table holds a bare pointer into this vector, so the vector has to live until
    // ContentLoadFiles returns.
    const std::vector<uint8_t> bytes = config.Bytes();
    const Content::ContentFile files[] = {
        {u"Vlm.Common.Configuration.Profession", static_cast<uint32_t>(bytes.size()), bytes.data()}};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, files, {0, nullptr});
}

// Writes each callback as text with its argument, so one comparison of vectors checks the number,
// the order and the previous states together.
class CRecorder final : public IProfessionNotify {
public:
    void OnProfessionStateChanged(ICharacter*, uint32_t previous) override {
        events.push_back("profession " + std::to_string(previous));
    }
    void OnProfessionDestroyed(ICharacter*) override { events.push_back("gone"); }
    std::vector<std::string> events;
};

// Records what the character passes on to its own listeners, kept apart from CRecorder so a test
// can show that both channels are told.
class CCharacterState final : public ICharacterNotify {
public:
    void OnProfessionStateChanged(ICharacter*, uint32_t previous) override {
        events.push_back("character " + std::to_string(previous));
    }
    std::vector<std::string> events;
};

// The members are built in the order declared and torn down in reverse, so the log outlives the
// rest and the context exists before the constructor body uses it. The agent carries the player
// word of player 4, the same id the constructor gives the player.
class ProfessionTest : public ::testing::Test {
protected:
    ProfessionTest() {
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
    }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CCharacter* character = nullptr;
};

TEST_F(ProfessionTest, EachKindPaysFromItsOwnResource) {
    CProfessionDiruzo diruzo(character);
    // The maximum comes first and the current count second. The cost is paid in free places, so 3
    // - 2 leaves room for one clone and a cost of 2 fails.
    diruzo.SetClones(3, 2);
    EXPECT_TRUE(diruzo.CanAfford(1));
    EXPECT_FALSE(diruzo.CanAfford(2));  // two or more are never affordable
    diruzo.SetClones(2, 2);
    EXPECT_TRUE(diruzo.CanAfford(0));
    EXPECT_FALSE(diruzo.CanAfford(1));
    diruzo.SetClones(1, 2);  // more clones than room: nothing
    EXPECT_FALSE(diruzo.CanAfford(0));
    diruzo.SetClones(3, 2);
    // The fraction is the free room, (3 - 2) / 3, and not the two thirds that are taken.
    EXPECT_FLOAT_NEAR(1.0f / 3.0f, diruzo.GetResourceFraction());
    CProfessionNecro necro(character);
    // Here the current value comes first, the reverse of SetClones and SetResource. The cost is a
    // percentage of the maximum: 50 percent of 60 is the 30 held, while 51 percent would need
    // 30.6.
    necro.SetLifeForce(30.0f, 60.0f);
    EXPECT_TRUE(necro.CanAfford(50));
    EXPECT_FALSE(necro.CanAfford(51));
    necro.SetLifeForce(90.0f, 60.0f);  // limited to the maximum
    EXPECT_FLOAT_NEAR(60.0f, necro.GetLifeForce());
    CProfessionZedovedo zedovedo(character);
    // A cost of 0 stays affordable with an empty resource, unlike the clone case above where too
    // many clones refuse even 0.
    zedovedo.SetResource(10, -4);  // a negative current gives 0
    EXPECT_TRUE(zedovedo.CanAfford(0));
    EXPECT_FALSE(zedovedo.CanAfford(1));
    CProfessionMonster monster(character);
    EXPECT_FALSE(monster.CanAfford(0));  // asked by a skill bar: no, and no stop
    EXPECT_FALSE(monster.IsMoraleEnabled());
    EXPECT_FALSE(monster.BreakMorale());
    // The last argument starts the morale broken. Morale runs on a scale of 100, so the value 150
    // is held to a fraction of 1 and the mark 25 reads as 0.25.
    CProfessionMonster moral(character, 4, 25.0f, 0.0f, 150.0f, 1);
    EXPECT_TRUE(moral.IsMoraleBroken());
    EXPECT_FLOAT_NEAR(1.0f, moral.GetMoraleFraction());
    EXPECT_FLOAT_NEAR(0.25f, moral.GetMoraleMarkFraction());
    // Restoring works once, because afterwards the morale is no longer broken.
    EXPECT_TRUE(moral.RestoreMorale());
    EXPECT_FALSE(moral.RestoreMorale());
    // The two refusals are BreakMorale on the monster without morale and the second RestoreMorale.
    // The CanAfford question adds no line.
    EXPECT_EQ(2u, log.Count("refused", LOG_ERROR));
}

TEST_F(ProfessionTest, ResourcesAreHeldWithinZeroAndTheirMaximum) {
    CProfessionElemental elemental(character);
    // A current value of 30 is held to the maximum of 20, so 20 can be paid and 21 cannot.
    elemental.SetResource(20, 30);
    EXPECT_TRUE(elemental.CanAfford(20));
    EXPECT_FALSE(elemental.CanAfford(21));
    EXPECT_FLOAT_NEAR(1.0f, elemental.GetResourceFraction());
    elemental.SetResource(20, -3);
    EXPECT_TRUE(elemental.CanAfford(0));
    EXPECT_FALSE(elemental.CanAfford(1));
    // Life force: a maximum below 0 is 0, a fraction of a point is kept.
    CProfessionNecro necro(character);
    // The third row shows that a maximum below one point is not rounded away. In the last row the
    // maximum -10 becomes 0, and the current value 3 is held to that 0.
    const struct {
        float current, maximum, held, heldMaximum;
    } lifeForce[] = {{0.5f, 60.0f, 0.5f, 60.0f}, {-5.0f, 60.0f, 0.0f, 60.0f}, {0.25f, 0.5f, 0.25f, 0.5f},
                     {3.0f, -10.0f, 0.0f, 0.0f}};
    for (const auto& c : lifeForce) {
        necro.SetLifeForce(c.current, c.maximum);
        EXPECT_FLOAT_NEAR(c.held, necro.GetLifeForce()) << c.current << " of " << c.maximum;
        EXPECT_FLOAT_NEAR(c.heldMaximum, necro.GetLifeForceMax()) << c.current << " of " << c.maximum;
    }
}

TEST_F(ProfessionTest, AttunementsAreAlwaysReadyAndMoraleBreaksOnce) {
    CProfessionElemental elemental(character);
    // The four attunements are numbered from 1; 0 stands for no attunement.
    for (uint32_t attunement = 1; attunement <= 4; ++attunement) {
        EXPECT_TRUE(elemental.IsAttunementReady(attunement)) << attunement;
        EXPECT_FALSE(elemental.IsAttunementRecharging(attunement)) << attunement;
        EXPECT_FLOAT_NEAR(0.0f, elemental.GetAttunementRecharge(attunement)) << attunement;
    }
    CProfessionMonster monster(character, 4, 25.0f, 0.0f, 60.0f, 0);
    EXPECT_TRUE(monster.IsMoraleEnabled());
    EXPECT_FALSE(monster.IsMoraleBroken());
    EXPECT_TRUE(monster.BreakMorale());
    EXPECT_TRUE(monster.IsMoraleBroken());
    // A second break is refused because the morale is broken already, and this is the one refusal
    // counted below.
    EXPECT_FALSE(monster.BreakMorale());
    EXPECT_EQ(1u, log.Count("refused", LOG_ERROR));
    // The rate is 0, so the time that passes before the next line cannot move the value. 150 is
    // again held to a full meter.
    EXPECT_TRUE(monster.SetMoraleRate(TimeGetMs(), 0.0f, 150.0f));
    EXPECT_FLOAT_NEAR(1.0f, monster.GetMoraleFraction());
}

TEST_F(ProfessionTest, AThiefsBarSkillsAreFoundInEveryGroupAndPlace) {
    CProfessionThief thief(character);
    EXPECT_FALSE(thief.IsProfessionBarSkill(7));  // no bar in the content
    CharTest::CSkills skills;
    const Content::CSkillDef* first = skills.Ability(7);
    const Content::CSkillDef* later = skills.Ability(9);
    const Content::CSkillDef* absent = skills.Ability(11);
    // The second group starts with a candidate without a skill, so the search has to step over it
    // to reach the later one. The skill named absent is in neither group.
    Content::CSkillPaletteDef* bar = skills.Palette(
        {skills.Entry(ConstCharSkillbarSlotKey(12), {skills.Candidate(first)}),
         skills.Entry(ConstCharSkillbarSlotKey(13), {skills.Candidate(nullptr), skills.Candidate(later)})});
    thief.SetProfessionBarOverride(&bar->m_header);
    EXPECT_EQ(&bar->m_header, thief.GetProfessionBar());
    EXPECT_TRUE(thief.IsProfessionBarSkill(first->m_DataId));
    EXPECT_TRUE(thief.IsProfessionBarSkill(later->m_DataId));
    EXPECT_FALSE(thief.IsProfessionBarSkill(absent->m_DataId));
}

TEST_F(ProfessionTest, MetersMoveAtTheirRateWithinTheirMaximum) {
    CProfessionZivozavi zivozavi(character);
    // The arguments are the start time in milliseconds, the maximum, the rate per second and the
    // value at the start. After 2500 ms the meter reads 4 + 2.5 = 6.5; after 55 s it would read 59
    // and is held at 10.
    zivozavi.SetResourceMeter(5000, 10.0f, 1.0f, 4.0f);
    EXPECT_FLOAT_NEAR(6.5f, zivozavi.Meter().ValueAt(7500));
    EXPECT_FLOAT_NEAR(10.0f, zivozavi.Meter().ValueAt(60000));
    // A start value above the maximum is limited at once, even when no time has passed.
    zivozavi.SetResourceMeter(5000, 10.0f, 1.0f, 40.0f);
    EXPECT_FLOAT_NEAR(10.0f, zivozavi.Meter().ValueAt(5000));
}

TEST_F(ProfessionTest, ProfessionSlotsFollowTheKindAndState) {
    // Indexed by profession number, so place 0 stays empty. The array owns the professions and
    // frees them at the end of the test.
    std::unique_ptr<CProfession> kinds[10];
    for (uint32_t p = 1; p <= 9; ++p)
        kinds[p].reset(CharProfessionCreate(character, p));
    EXPECT_EQ(nullptr, CharProfessionCreate(character, 10));
    // Gives one digit for each of the slots 12 to 15, in that order: 1110 means that slot 15 alone
    // is closed.
    auto enabled = [&](uint32_t p) {
        std::string slots;
        for (uint32_t slot = 12; slot <= 15; ++slot)
            slots += kinds[p]->IsProfessionSlotEnabled(slot) ? '1' : '0';
        return slots;
    };
    // These are the slots before a state is set; the two SetState calls below then change the
    // answer for professions 6 and 2.
    const std::pair<uint32_t, const char*> cases[] = {{1, "1110"}, {2, "0000"}, {3, "1111"}, {4, "0000"}, {5, "1000"},
                                                      {6, "1111"}, {7, "1111"}, {8, "1000"}, {9, "0000"}};
    for (auto [p, slots] : cases)
        EXPECT_EQ(slots, enabled(p)) << p;
    // The second digit turns to 0, which is slot 13: attunement n closes slot 11 + n.
    kinds[6]->SetState(2);  // attunement 2: its slot is the one disabled
    EXPECT_EQ("1011", enabled(6));
    // Without a stage the warrior had no open slot; stage 1 opens slot 12.
    kinds[2]->SetState(6);  // adrenaline stage 1
    EXPECT_EQ("1000", enabled(2));
    // The As methods give null for another kind, so a caller can test the kind and cast in one
    // step.
    EXPECT_NE(nullptr, kinds[6]->AsElemental());
    EXPECT_EQ(nullptr, kinds[6]->AsWarrior());
    EXPECT_NE(nullptr, kinds[2]->AsWarrior());
}

TEST_F(ProfessionTest, AStateChangeIsToldEvenWhenItStaysTheSame) {
    CRecorder recorder;
    CCharacterState characterState;
    character->AddNotify(&characterState);
    auto* profession = new CProfessionElemental(character);
    ASSERT_TRUE(character->CreateProfession(profession));
    profession->RegisterNotify(&recorder);
    profession->RegisterNotify(&recorder);  // ignored
    profession->SetAttunement(3);
    profession->SetAttunement(3);
    // Each entry carries the state before its call: 0 for the first and 3 for the repeated
    // attunement. There is one entry per call in spite of the double registration.
    EXPECT_EQ((std::vector<std::string>{"profession 0", "profession 3"}), recorder.events);
    EXPECT_EQ((std::vector<std::string>{"character 0", "character 3"}), characterState.events);
    // The recorder leaves before the profession is destroyed, so the count stays at 2 and no entry
    // for the destruction is added.
    profession->UnregisterNotify(&recorder);
    profession->UnregisterNotify(&recorder);  // ignored
    ASSERT_TRUE(character->DestroyProfession());
    EXPECT_EQ(2u, recorder.events.size());
    character->RemoveNotify(&characterState);
}

// Only the controlled character's skill bar follows its profession: a state
// change or a new thief bar leaves any other character's bar as it was.
TEST_F(ProfessionTest, TheControlledCharactersBarIsRebuiltOnEachChange) {
    CharTest::CSkills skills;
    const Content::CSkillDef* slotTwelve = skills.Ability(7);
    const Content::CSkillDef* lifeForce = skills.Ability(9);
    const Content::CSkillDef* replaced = skills.Ability(11);
    // The first bar names slots 12 and 0, the second slot 12 alone with another skill, so a stale
    // bar would show in either slot.
    Content::CSkillPaletteDef* first =
        skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(12), {skills.Candidate(slotTwelve)}),
                        skills.Entry(ConstCharSkillbarSlotKey(0), {skills.Candidate(lifeForce)})});
    Content::CSkillPaletteDef* second =
        skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(12), {skills.Candidate(replaced)})});
    ASSERT_TRUE(character->CreateSkillbar());
    auto* thief = new CProfessionThief(character);
    ASSERT_TRUE(character->CreateProfession(thief));
    ASSERT_TRUE(character->Finalize());
    // The same bar object is read through the whole test: a rebuild changes its slots and does not
    // replace it.
    const CSkillbar* bar = character->GetSkillbar();

    thief->SetProfessionBarOverride(&first->m_header);
    thief->SetState(CHAR_PROFESSION_STATE_LIFE_FORCE);
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(12));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(0));
    thief->SetState(0);

    context->SetControlledCharacter(character);
    // In the life-force state the profession bar gives every slot it names.
    thief->SetState(CHAR_PROFESSION_STATE_LIFE_FORCE);
    EXPECT_EQ(slotTwelve, bar->GetSlotSkillDef(12));
    EXPECT_EQ(lifeForce, bar->GetSlotSkillDef(0));
    // Leaving the state empties slot 0 although the bar still names a skill for it.
    thief->SetState(0);
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(0));
    // The new bar takes effect at once, with no state change in between.
    thief->SetProfessionBarOverride(&second->m_header);
    EXPECT_EQ(replaced, bar->GetSlotSkillDef(12));
    context->SetControlledCharacter(nullptr);
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, WarriorStagesReadTheirThresholds) {
    ContentTest::CPoolContext content{LoadWarriorRules()};
    ContentContextSet(&content);
    CProfessionWarrior warrior(character);
    // Progress runs from one threshold to the next: 15 is (15 - 10) / (20 - 10) = 0.5. A value
    // exactly on a threshold starts the next stretch at 0, and 30 has no further stage to reach.
    const std::pair<int32_t, float> cases[] = {{5, 0.5f}, {15, 0.5f}, {25, 0.5f}, {30, 0.0f}, {0, 0.0f}, {10, 0.0f}, {20, 0.0f}};
    for (auto [adrenaline, progress] : cases) {
        // The maximum of 40 lies above the last threshold, so none of the values is cut before it
        // is tested.
        warrior.SetResource(40, adrenaline);
        EXPECT_FLOAT_NEAR(progress, warrior.GetStageProgress()) << adrenaline;
    }
    warrior.SetState(6);
    EXPECT_EQ(1u, warrior.GetStage());
    // The multiplier 1.25 is given as a whole percentage, 125.
    EXPECT_EQ(125u, warrior.GetStageDamagePercent());
    warrior.SetState(7);  // stage 2 has no multiplier in the content
    EXPECT_EQ(0u, warrior.GetStageDamagePercent());
    warrior.SetState(6);
    EXPECT_EQ(1u, warrior.GetMaxStage());  // no core stats: level 0
    // States 6 to 8 are stages 1 to 3, any other state stage 0.
    const std::pair<uint32_t, uint32_t> stages[] = {{5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 0}};
    for (auto [state, stage] : stages) {
        warrior.SetState(state);
        EXPECT_EQ(stage, warrior.GetStage()) << state;
    }
    // The level allows stage 2 from level 20 and stage 3 from level 60.
    ASSERT_TRUE(character->CreateCoreStats());
    // Each pair of levels stands on the two sides of a limit: 19 and 20 for stage 2, 59 and 60 for
    // stage 3.
    const std::pair<uint32_t, uint32_t> levels[] = {{19, 1}, {20, 2}, {59, 2}, {60, 3}};
    for (auto [level, most] : levels) {
        ASSERT_TRUE(character->GetCoreStats()->SetEffectiveLevel(level));
        EXPECT_EQ(most, warrior.GetMaxStage()) << level;
    }
    // The context points to the local content object, which ends with this test, so it has to be
    // cleared first.
    ContentContextSet(nullptr);
}

// Uses no fixture, because these are plain lookups by number that need no character. Professions 1
// and 9 share one text.
TEST(ProfessionConfig, ShortageTextsAndMissingValues) {
    TestSupport::CLogLines log;
    const std::pair<uint32_t, uint32_t> texts[] = {{2, 47016}, {5, 47035}, {8, 48311}, {1, 46415}, {9, 46415}};
    for (auto [profession, text] : texts)
        EXPECT_EQ(text, ConstCharProfessionShortageText(profession));
    // A key the content lacks is 0, logged with its name.
    EXPECT_EQ(0u, ConfigGetProfessionInt(17));
    EXPECT_EQ(1u, log.Count("Profession.Thief Initiative Max is missing", LOG_ERROR));
    EXPECT_EQ(0u, ConfigGetProfessionInt(31));
    // States 1 to 4 are attunements; 0 and 5 are the nearest values outside on each side.
    EXPECT_TRUE(ConstCharProfessionStateIsAttunement(4));
    EXPECT_FALSE(ConstCharProfessionStateIsAttunement(0));
    EXPECT_FALSE(ConstCharProfessionStateIsAttunement(5));
}

}  // namespace
