/*
 * Feeds hand-made tracker events straight into the damage log's listener methods and checks what
 * it keeps, names, ages out and announces. The fixture builds a small character context, gives one
 * character to the player as the controlled one, names two monsters and starts the log. Tests then
 * call Hit or OnCombatEvent, move time with AdvanceLog, and read the result back through the entry
 * chain. Death and revival reach the log through the character's own notifications, so those tests
 * need the log to be started.
 */
#include "Game/Ui/Services/CombatTracker/DamageLog.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A health event of the combat tracker: value, source, target, skill.
class CHealthEvent final : public Ui::ICombatTrackerEvent {
public:
    // A negative value is damage and a positive one is healing; GetAmount and GetHealth both
    // return it, so the tests hold whichever of the two the log reads.
    CHealthEvent(float value, Agent::IAgent* source, Agent::IAgent* target, const void* skill = nullptr)
        : m_value(value), m_source(source), m_target(target), m_skill(skill) {}
    float GetAge() const override { return 0.0f; }
    uint32_t GetType() const override { return type; }
    uint32_t GetCode() const override { return 0; }
    float GetAmount() const override { return m_value; }
    const void* GetRelated() const override { return nullptr; }
    Agent::IAgent* GetSourceAgent() const override { return m_source; }
    const void* GetSkill() const override { return m_skill; }
    Agent::IAgent* GetTargetAgent() const override { return m_target; }
    float GetEnergy() const override { return 0.0f; }
    float GetExperience() const override { return 0.0f; }
    uint32_t GetExperienceBonus() const override { return 0; }
    float GetHealth() const override { return m_value; }
    float GetKarma() const override { return 0.0f; }
    void GetPosition(Point3f* out) const override { *out = {}; }
    bool HasFlag0() const override { return false; }
    bool HasFlag1() const override { return false; }
    bool HasFlag2() const override { return false; }

    // Public and changeable, so that a test can turn a finished event into another type before
    // handing it over.
    uint32_t type = Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT;

private:
    float m_value;
    Agent::IAgent* m_source;
    Agent::IAgent* m_target;
    const void* m_skill;
};

// Counts the calls, so a test can tell "not told" from "told once".
class CReady final : public Ui::IDamageLogNotify {
public:
    void OnDamageLogReady() override { ++count; }
    int count = 0;
};

// Ann's controlled character (agent 3, health 60 of 100) and two monsters
// that hit her, "Wolf" (agent 5) and "Bear" (agent 6).
class DamageLogTest : public ::testing::Test {
protected:
    DamageLogTest() {
        m_context->PlayerCreate(2, u"Ann", Guid{});
        self = m_context->CharacterCreate(&selfAgent);
        EXPECT_TRUE(self && self->Finalize());
        EXPECT_TRUE(self->CreateHealth(60.0f, 100.0f, 0.0f));
        m_context->PlayerFind(2)->TakeControl(self);
        for (CharTest::CFakeAgent* agent : {&wolfAgent, &bearAgent}) {
            CharClient::CCharacter* monster = m_context->CharacterCreate(agent);
            EXPECT_TRUE(monster && monster->Finalize());
        }
        // The names have to be set before the first hit, since the log copies a source's name at
        // that moment.
        EXPECT_TRUE(m_context->CharacterFindByAgent(&wolfAgent)->SetCustomName(u"Wolf"));
        EXPECT_TRUE(m_context->CharacterFindByAgent(&bearAgent)->SetCustomName(u"Bear"));
        log.Start();
        log.AddNotify(&ready);
    }
    // Members are destroyed in reverse order, ready and log before the agents and the context.
    // Stopping in the destructor body runs while they all still exist. Some tests have already
    // stopped the log, so Stop has to bear a second call.
    ~DamageLogTest() override { log.Stop(); }

    // Takes the damage as a positive number and negates it for the event: Hit(&wolfAgent, 10.0f)
    // sends -10, and the log's entry reports 10 again.
    void Hit(Agent::IAgent* source, float amount) {
        log.OnCombatEvent(&Events().emplace_back(-amount, source, &selfAgent));
    }
    std::vector<CHealthEvent>& Events() {
        // Room for 64 events is taken on the first call and later calls change nothing. Up to that
        // number emplace_back does not move the events, so pointers and references to earlier ones
        // stay valid.
        m_events.reserve(64);
        return m_events;
    }
    // Walks from the first entry to the last, so the result shows the order of the hits as well as
    // their source indices.
    std::vector<uint32_t> Sources() const {
        std::vector<uint32_t> out;
        for (const Ui::IDamageLogEntry* e = log.GetFirstEntry(); e; e = log.GetNextEntry(e))
            out.push_back(e->GetSourceIndex());
        return out;
    }

    CharTest::CContextScope m_context;
    CharTest::CFakeAgent selfAgent{3, CharTest::PlayerWord(2)};
    CharTest::CFakeAgent wolfAgent{5, CharTest::MonsterWord(1)};
    CharTest::CFakeAgent bearAgent{6, CharTest::MonsterWord(2)};
    CharClient::CCharacter* self = nullptr;
    Ui::CDamageLog log;
    CReady ready;
    std::vector<CHealthEvent> m_events;
};

TEST_F(DamageLogTest, HitsOfOneSourceShareItsIndexAndName) {
    Hit(&wolfAgent, 10.0f);
    Hit(&bearAgent, 4.0f);
    Hit(&wolfAgent, 2.5f);
    // Indices start at 1: the wolf gets 1, the bear 2, and the wolf's second hit finds its 1
    // again.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 1}), Sources());
    // The names as the characters give them, copied when first hit.
    EXPECT_EQ(std::u16string(m_context->CharacterFindByAgent(&wolfAgent)->GetName()), log.GetSourceName(1));
    EXPECT_EQ(std::u16string(m_context->CharacterFindByAgent(&bearAgent)->GetName()), log.GetSourceName(2));
    EXPECT_EQ(nullptr, log.GetSourceName(3));
    EXPECT_FLOAT_NEAR(2.5f, log.GetLastEntry()->GetAmount());
    EXPECT_EQ(log.GetFirstEntry(), log.GetPrevEntry(log.GetNextEntry(log.GetFirstEntry())));
    // Damage to someone else is not the log's.
    log.OnCombatEvent(&Events().emplace_back(-3.0f, &wolfAgent, &bearAgent));
    EXPECT_EQ(3u, log.GetEntryCount());
}

// A gadget that hits is named as the gadget module names it; a source of
// another kind is not logged.
TEST_F(DamageLogTest, AGadgetSourceKeepsTheGadgetsName) {
    GadgetTest::CScope gadgets;
    GadgetTest::CStaticAgent* turret = gadgets.Gadget(9, 0, GadgetTest::Record());
    ASSERT_TRUE(turret && gadgets.Get(9));
    // Named before the hit, because the log takes its copy of the name then.
    turret->name = u"Turret";
    Hit(turret, 7.0f);
    ASSERT_EQ(1u, log.GetEntryCount());
    ASSERT_NE(nullptr, log.GetSourceName(1));
    EXPECT_EQ(std::u16string(u"Turret"), log.GetSourceName(1));

    CharTest::CFakeAgent item{11, 0, AGENT_CATEGORY_STATIC};
    item.agentType = AGENT_TYPE_ITEM;
    log.OnCombatEvent(&Events().emplace_back(-2.0f, &item, &selfAgent));
    EXPECT_EQ(1u, log.GetEntryCount());
    // The gadget scope ends with this body, before the fixture stops the log, so the log is
    // emptied while the turret still exists.
    log.Clear();
}

// The log takes health events of its own living character only: a change
// of 0 is damage, a small heal is none, another event type is none, and
// nothing is taken while the character is dead or none is tracked.
TEST_F(DamageLogTest, OnlyTheLivingCharactersOwnHealthEventsAreLogged) {
    // Just the address matters: it stands for a skill and is compared as a pointer.
    const int skill = 0;
    log.OnCombatEvent(&Events().emplace_back(0.0f, &wolfAgent, &selfAgent, &skill));
    // Health stands at 60 of 100, so this heal neither adds an entry nor clears the log.
    log.OnCombatEvent(&Events().emplace_back(0.5f, &wolfAgent, &selfAgent));
    ASSERT_EQ(1u, log.GetEntryCount());
    EXPECT_FLOAT_NEAR(0.0f, log.GetFirstEntry()->GetAmount());
    EXPECT_EQ(&skill, log.GetFirstEntry()->GetSkill());
    CHealthEvent& energy = Events().emplace_back(-3.0f, &wolfAgent, &selfAgent);
    energy.type = Ui::COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT;
    log.OnCombatEvent(&energy);
    EXPECT_EQ(1u, log.GetEntryCount());
    const uint8_t death[11] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The character dies through its own signal handling, so IsDead is true when the next hit
    // arrives. That hit is refused, while the entry from before the death stays.
    self->DispatchSignal(0, death, sizeof(death));
    ASSERT_TRUE(self->IsDead());
    Hit(&wolfAgent, 5.0f);
    EXPECT_EQ(1u, log.GetEntryCount());
    log.Stop();
    Hit(&wolfAgent, 5.0f);
    // Zero rather than one: Stop drops the old entry, and the hit after it is not taken.
    EXPECT_EQ(0u, log.GetEntryCount());
}

TEST_F(DamageLogTest, OnlyHealingToFullHealthClearsTheLog) {
    Hit(&wolfAgent, 10.0f);
    // The health is set before the event because the log looks at the character's current health.
    // Both heals carry the same 20, and the one that arrives at 100 of 100 clears.
    self->GetHealth()->SetHealthValue(80.0f);
    log.OnCombatEvent(&Events().emplace_back(20.0f, &bearAgent, &selfAgent));
    EXPECT_EQ(1u, log.GetEntryCount());
    self->GetHealth()->SetHealthValue(100.0f);
    log.OnCombatEvent(&Events().emplace_back(20.0f, &bearAgent, &selfAgent));
    EXPECT_EQ(0u, log.GetEntryCount());
    EXPECT_EQ(nullptr, log.GetSourceName(1));
}

TEST_F(DamageLogTest, EntriesAgeOutAfterFortyFiveSecondsAndFreedIndicesComeBackLastFirst) {
    Hit(&wolfAgent, 1.0f);
    log.AdvanceLog(30.0f);
    Hit(&bearAgent, 1.0f);
    log.AdvanceLog(15.0f);
    EXPECT_EQ(2u, log.GetEntryCount());  // exactly 45 s old: kept
    // The wolf's entry is now 45.5 seconds old and goes; the bear's is 15.5 and stays, still under
    // index 2.
    log.AdvanceLog(0.5f);
    EXPECT_EQ((std::vector<uint32_t>{2}), Sources());
    EXPECT_EQ(nullptr, log.GetSourceName(1));
    // Index 1 was freed, then 2: a new source takes 2, the next 1.
    log.Clear();
    CharTest::CFakeAgent lynxAgent{7, CharTest::MonsterWord(3)};
    ASSERT_TRUE(m_context->CharacterCreate(&lynxAgent)->Finalize());
    Hit(&lynxAgent, 1.0f);
    Hit(&wolfAgent, 1.0f);
    // The lynx takes the bear's former 2. The wolf gets 1 because that is the next free index, not
    // because it had it before.
    EXPECT_EQ((std::vector<uint32_t>{2, 1}), Sources());
}

TEST_F(DamageLogTest, DeathTellsTheListenersAndAReviveClears) {
    // Notify tells the listeners without making the character dead, so the hit below is still
    // logged.
    self->Notify(&CharClient::ICharacterNotify::OnDeath, static_cast<const CharClient::CharLifeRecord*>(nullptr));
    EXPECT_EQ(0, ready.count);  // nothing to show
    Hit(&wolfAgent, 5.0f);
    self->Notify(&CharClient::ICharacterNotify::OnDeath, static_cast<const CharClient::CharLifeRecord*>(nullptr));
    EXPECT_EQ(1, ready.count);
    self->Notify(&CharClient::ICharacterNotify::OnRevive, 0u, 0u);
    EXPECT_EQ(0u, log.GetEntryCount());
}

// At the game's end the tracker stops before the log: the log leaves the
// tracker's list (which must then be empty) and does not touch it again.
TEST_F(DamageLogTest, TheTrackerStoppingFirstTakesTheLogOffItsList) {
    log.Stop();
    Ui::CCombatTracker* tracker = UiGetCombatTracker();
    tracker->StartDetachedForTest();
    // Started after the tracker, so that the log is on its list when the tracker stops.
    log.Start();
    tracker->Stop();
    EXPECT_FALSE(tracker->IsStarted());
    log.Stop();
}

}  // namespace
