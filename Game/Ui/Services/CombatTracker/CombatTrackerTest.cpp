#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t s_now = 0;
uint32_t Clock() {
    return s_now;
}

// A health meter with its value set by the test.
class CFakeHealth final : public CharClient::IHealth {
public:
    float GetValue(uint32_t) const override { return value; }
    float GetMax(uint32_t) const override { return maximum; }
    float GetCurrentValue() const override { return value; }
    float GetMaxValue() const override { return maximum; }
    float GetRate() const override { return 0.0f; }
    CharClient::ICharacter* GetOwnerCharacter() const override { return nullptr; }
    void RegisterNotify(CharClient::IHealthNotify* n) override { notify = n; }
    void UnregisterNotify(CharClient::IHealthNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    float value = 100.0f;
    float maximum = 100.0f;
    CharClient::IHealthNotify* notify = nullptr;
};

class CRecorder final : public Ui::ICombatTrackerNotify {
public:
    explicit CRecorder(Ui::CCombatTracker* tracker) : m_tracker(tracker) {}
    void OnCombatEvent(const Ui::ICombatTrackerEvent* event) override {
        // Listed before its listeners hear of it.
        bool listed = false;
        for (const Ui::ICombatTrackerEvent* e = m_tracker->GetFirstEvent(); e; e = m_tracker->GetNextEvent(e))
            listed |= e == event;
        log.push_back("event " + std::to_string(event->GetType()) + (listed ? "" : " unlisted"));
        times.push_back(s_now);
        flag1s.push_back(event->HasFlag1());
    }
    void OnCombatEventRemoved(const Ui::ICombatTrackerEvent* event) override {
        // The event is still listed while its listeners hear of it.
        bool listed = false;
        for (const Ui::ICombatTrackerEvent* e = m_tracker->GetFirstEvent(); e; e = m_tracker->GetNextEvent(e))
            listed |= e == event;
        log.push_back(listed ? "removed" : "removed unlisted");
    }
    void OnHealthStateChanged(Agent::IAgent* const*, const uint32_t* state) override {
        log.push_back("state " + std::to_string(*state));
    }
    void OnTrackerShutdown() override {
        log.push_back("shutdown");
        m_tracker->RemoveNotify(this);
    }
    std::vector<std::string> log;
    std::vector<uint32_t> times;
    // HasFlag1 of each event as its listeners first see it.
    std::vector<bool> flag1s;

private:
    Ui::CCombatTracker* m_tracker;
};

class CombatTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_now = 1000;
        TimeSetTestClock(&Clock);
        m_previous = PropContextGet();
        m_prop = PropContextCreate(0);
        PropContextSet(m_prop);
        tracker.StartDetachedForTest();
        tracker.AddNotify(&recorder);
        player.position = {5.0f, 6.0f, 7.0f, 0};
    }
    void TearDown() override {
        if (tracker.IsStarted())
            tracker.Stop();
        TimeSetTestClock(nullptr);
        PropContextSet(m_previous);
        PropContextDestroy(m_prop);
    }
    // Steps the tracker and the clock together.
    void Step(float seconds) {
        s_now += static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        tracker.AdvanceTracker(seconds);
    }
    size_t EventCount() const {
        size_t n = 0;
        for (const Ui::ICombatTrackerEvent* e = tracker.GetFirstEvent(); e; e = tracker.GetNextEvent(e))
            ++n;
        return n;
    }

    PropContext* m_previous = nullptr;
    PropContext* m_prop = nullptr;
    Ui::CCombatTracker tracker;
    CRecorder recorder{&tracker};
    CharTest::CFakeAgent player{4, 0};
    CharTest::CFakeAgent foe{9, 0};
    CharTest::CFakeAgent stranger{11, 0};
    CFakeHealth playerHealth;
    CFakeHealth foeHealth;
};

TEST_F(CombatTrackerTest, EventsExpireAtTheFirstAdvanceThirtySecondsOn) {
    Ui::CCombatantHistory* history = tracker.CreateHistory(&foe, nullptr, &foeHealth);
    history->AddHealthEvent(-10.0f, nullptr, &player, 0, 0);
    ASSERT_EQ(1u, EventCount());
    const Ui::ICombatTrackerEvent* event = tracker.GetFirstEvent();
    EXPECT_FLOAT_NEAR(-10.0f, event->GetHealth());
    EXPECT_EQ(&player, event->GetSourceAgent());
    EXPECT_EQ(&foe, event->GetTargetAgent());

    s_now += 29999;
    tracker.AdvanceTracker(0.0f);
    EXPECT_EQ(1u, EventCount());
    s_now += 1;
    tracker.AdvanceTracker(0.0f);
    EXPECT_EQ(0u, EventCount());
    EXPECT_EQ((std::vector<std::string>{"event 7", "removed"}), recorder.log);
}

TEST_F(CombatTrackerTest, HeldDamageIsReleasedAThirdOfASecondApart) {
    tracker.SetPlayerAgentForTest(&player);
    Ui::CCombatantHistory* history = tracker.CreateHistory(&foe, nullptr, &foeHealth);
    for (int i = 0; i < 3; ++i)
        history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    EXPECT_EQ(0u, EventCount());
    // The first on the next advance, the others 1/3 s apart.
    Step(0.01f);
    EXPECT_EQ(1u, EventCount());
    Step(0.3f);
    EXPECT_EQ(1u, EventCount());
    Step(0.04f);
    EXPECT_EQ(2u, EventCount());
    Step(0.3f);
    EXPECT_EQ(2u, EventCount());
    Step(0.04f);
    EXPECT_EQ(3u, EventCount());

    // Damage that is not the player's, healing and a skill of another kind
    // are announced at once.
    Ui::CCombatantHistory* other = tracker.CreateHistory(&player, nullptr, &playerHealth);
    (void)other;
    Ui::CCombatantHistory* strangers = tracker.CreateHistory(&stranger, nullptr, nullptr);
    strangers->AddHealthEvent(-5.0f, nullptr, &foe, 1, 0);
    history->AddHealthEvent(5.0f, nullptr, &player, 1, 0);
    history->AddHealthEvent(-5.0f, nullptr, &player, 0, 0);
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 1);
    EXPECT_EQ(7u, EventCount());
}

TEST_F(CombatTrackerTest, PlayerBelowAThirdGoesCriticalAndPulsesEveryHalfSecond) {
    tracker.SetPlayerAgentForTest(&player);
    tracker.CreateHistory(&player, nullptr, &playerHealth);
    Step(0.1f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(4));
    EXPECT_FLOAT_NEAR(0.0f, tracker.GetHealthPulse(4));

    playerHealth.value = 30.0f;
    // After a random delay of at most half a second.
    for (int i = 0; i < 7 && recorder.log.empty(); ++i)
        Step(0.1f);
    ASSERT_EQ((std::vector<std::string>{"state 2"}), recorder.log);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_CRITICAL, tracker.GetHealthState(4));
    EXPECT_FLOAT_NEAR(0.0f, tracker.GetHealthPulse(4));
    Step(0.125f);
    EXPECT_NEAR(0.5f, tracker.GetHealthPulse(4), 1e-4f);
    // Once the pulse has run out the state reads normal until the next one.
    Step(0.2f);
    EXPECT_FLOAT_NEAR(1.0f, tracker.GetHealthPulse(4));
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(4));
    Step(0.2f);
    EXPECT_EQ((std::vector<std::string>{"state 2", "state 2"}), recorder.log);
    // The health spring follows the meter.
    EXPECT_NEAR(0.3f, tracker.GetHealthRatio(4), 1e-3f);
}

TEST_F(CombatTrackerTest, OthersBelowHalfGoLowAndPulseEverySecond) {
    tracker.CreateHistory(&foe, nullptr, &foeHealth);
    foeHealth.value = 30.0f;
    for (int i = 0; i < 7 && recorder.log.empty(); ++i)
        Step(0.1f);
    ASSERT_EQ((std::vector<std::string>{"state 0"}), recorder.log);
    Step(0.25f);
    EXPECT_NEAR(0.5f, tracker.GetHealthPulse(9), 1e-4f);
    Step(0.5f);
    EXPECT_EQ(1u, recorder.log.size());
    Step(0.3f);
    EXPECT_EQ(2u, recorder.log.size());
    // Healed: no further warnings.
    foeHealth.value = 90.0f;
    Step(1.0f);
    Step(1.0f);
    EXPECT_EQ(2u, recorder.log.size());
}

TEST_F(CombatTrackerTest, LosingAHistoryRemovesTheEventsThatNameItsAgent) {
    Ui::CCombatantHistory* foes = tracker.CreateHistory(&foe, nullptr, &foeHealth);
    Ui::CCombatantHistory* players = tracker.CreateHistory(&player, nullptr, &playerHealth);
    foes->AddHealthEvent(-1.0f, nullptr, &player, 0, 0);
    players->AddHealthEvent(-2.0f, nullptr, &foe, 0, 0);
    players->AddHealthEvent(-3.0f, nullptr, &stranger, 0, 0);
    ASSERT_EQ(3u, EventCount());
    tracker.DestroyHistory(&foe);
    EXPECT_EQ(nullptr, foeHealth.notify);
    ASSERT_EQ(1u, EventCount());
    EXPECT_FLOAT_NEAR(-3.0f, tracker.GetFirstEvent()->GetHealth());
    EXPECT_EQ(2, std::count(recorder.log.begin(), recorder.log.end(), std::string("removed")));
}

TEST_F(CombatTrackerTest, PvpReportForAnAgentWithoutHistoryIsDropped) {
    tracker.OnPvpEvent(&foe, nullptr, 3.0f, 0);
    EXPECT_EQ(0u, EventCount());
    tracker.CreateHistory(&foe, nullptr, nullptr);
    int object = 0;
    tracker.OnPvpEvent(&foe, &object, 3.0f, 1);
    EXPECT_EQ(0u, EventCount());
    tracker.OnPvpEvent(&foe, &object, 3.0f, 0);
    ASSERT_EQ(1u, EventCount());
    EXPECT_EQ(&object, tracker.GetFirstEvent()->GetRelated());
    EXPECT_FLOAT_NEAR(3.0f, tracker.GetFirstEvent()->GetAmount());
}

TEST_F(CombatTrackerTest, StopTellsListenersAndFreesEverything) {
    Ui::CCombatantHistory* history = tracker.CreateHistory(&foe, nullptr, &foeHealth);
    history->AddHealthEvent(-1.0f, nullptr, &player, 0, 0);
    tracker.SetPlayerAgentForTest(&foe);
    history->AddHealthEvent(-1.0f, nullptr, &player, 1, 0);
    tracker.Stop();
    EXPECT_EQ("shutdown", recorder.log.back());
    EXPECT_EQ(nullptr, tracker.GetFirstEvent());
    EXPECT_EQ(nullptr, foeHealth.notify);
    EXPECT_EQ(nullptr, tracker.FindHistory(9));
}

// The warning states' bounds: a player-related combatant is critical below
// a third, any other low below a half; a ratio on the bound is not.
TEST_F(CombatTrackerTest, WarningsStartBelowTheirBounds) {
    tracker.SetPlayerAgentForTest(&player);
    const struct {
        CharTest::CFakeAgent* agent;
        CFakeHealth* health;
        float value;
        const char* first;
    } CASES[] = {
        {&player, &playerHealth, 33.0f, "state 0"}, {&player, &playerHealth, 32.0f, "state 2"},
        {&foe, &foeHealth, 50.0f, nullptr},          {&foe, &foeHealth, 49.0f, "state 0"},
        {&foe, &foeHealth, 20.0f, "state 0"},
    };
    for (const auto& c : CASES) {
        recorder.log.clear();
        c.health->value = c.value;
        tracker.CreateHistory(c.agent, nullptr, c.health);
        for (int i = 0; i < 7 && recorder.log.empty(); ++i)
            Step(0.1f);
        if (c.first)
            EXPECT_EQ((std::vector<std::string>{c.first}), recorder.log) << c.value;
        else
            EXPECT_TRUE(recorder.log.empty()) << c.value;
        tracker.DestroyHistory(c.agent);
    }
}

// A warning waiting out its delay is called off by healing, and takes the
// newer state when the health falls further meanwhile.
TEST_F(CombatTrackerTest, AWaitingWarningFollowsTheHealth) {
    tracker.SetPlayerAgentForTest(&player);
    tracker.CreateHistory(&foe, nullptr, &foeHealth);
    foeHealth.value = 30.0f;
    Step(0.0f);
    foeHealth.value = 90.0f;
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_TRUE(recorder.log.empty());

    tracker.CreateHistory(&player, nullptr, &playerHealth);
    playerHealth.value = 40.0f;
    Step(0.0f);
    playerHealth.value = 20.0f;
    for (int i = 0; i < 7 && recorder.log.empty(); ++i)
        Step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"state 2"}), recorder.log);
}

// Held damage: nothing leaves without time passing; an event leaves once
// the time left is used up; a first hold after the queue ran dry leaves at
// the next advance; more holds shorten the time left to the new interval.
// Healing and no change are never held.
TEST_F(CombatTrackerTest, HeldDamageWaitsOnlyAsLongAsItsInterval) {
    tracker.SetPlayerAgentForTest(&player);
    foe.position = {1.0f, 2.0f, 3.0f, 0};
    Ui::CCombatantHistory* history = tracker.CreateHistory(&foe, nullptr, &foeHealth);
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    Step(0.0f);
    EXPECT_EQ(0u, EventCount());
    Step(0.25f);
    EXPECT_EQ(1u, EventCount());
    Step(0.5f);
    EXPECT_EQ(2u, EventCount());

    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    Step(0.01f);
    EXPECT_EQ(3u, EventCount());

    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    Step(0.01f);
    EXPECT_EQ(4u, EventCount());
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    history->AddHealthEvent(-5.0f, nullptr, &player, 1, 0);
    Step(0.34f);
    EXPECT_EQ(5u, EventCount());

    history->AddHealthEvent(0.0f, nullptr, &player, 1, 0);
    history->AddHealthEvent(0.5f, nullptr, &player, 1, 0);
    EXPECT_EQ(7u, EventCount());
    // Each event keeps where its target stood.
    for (const Ui::ICombatTrackerEvent* e = tracker.GetFirstEvent(); e; e = tracker.GetNextEvent(e)) {
        Point3f at = {};
        e->GetPosition(&at);
        EXPECT_FLOAT_NEAR(2.0f, at.y);
        EXPECT_FALSE(e->HasFlag0());
    }
}

// A low warning's pulse rises over half a second and then holds at 1, the
// state reading normal until the next pulse.
TEST_F(CombatTrackerTest, ALowPulseRisesAndHolds) {
    tracker.CreateHistory(&foe, nullptr, &foeHealth);
    foeHealth.value = 30.0f;
    for (int i = 0; i < 7 && recorder.log.empty(); ++i)
        Step(0.1f);
    ASSERT_EQ(1u, recorder.log.size());
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_LOW, tracker.GetHealthState(9));
    Step(0.6f);
    EXPECT_NEAR(1.0f, tracker.GetHealthPulse(9), 1e-4f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(9));
}

}  // namespace

namespace {

// A character of the character client with its health.
class CombatTrackerCharacterTest : public CombatTrackerTest {
protected:
    void SetUp() override {
        CombatTrackerTest::SetUp();
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_agent);
        ASSERT_TRUE(m_character && m_character->Finalize());
        ASSERT_TRUE(m_character->CreateHealth(80.0f, 100.0f, 0.0f));
    }
    void TearDown() override {
        CombatTrackerTest::TearDown();
    }

    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_agent{21, CharTest::PlayerWord(2)};
    CharClient::CCharacter* m_character = nullptr;
};

TEST_F(CombatTrackerCharacterTest, CharacterDamageAndHealthBecomeEvents) {
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    EXPECT_NEAR(0.8f, tracker.GetHealthRatio(21), 1e-5f);
    CharClient::CharDamage damage = {};
    damage.amount = 12.0f;
    damage.source = &foe;
    damage.bytes[0] = 1;
    m_character->Notify(&CharClient::ICharacterNotify::OnDamage, damage);
    ASSERT_EQ(1u, EventCount());
    EXPECT_FLOAT_NEAR(-12.0f, tracker.GetFirstEvent()->GetHealth());
    EXPECT_TRUE(tracker.GetFirstEvent()->HasFlag0());
    EXPECT_EQ(&m_agent, tracker.GetFirstEvent()->GetTargetAgent());
    // Healing from the health meter is an event too; plain damage there is
    // the damage report's.
    m_character->GetHealth()->ApplyDelta(5.0f, 0, nullptr, &foe, 0);
    m_character->GetHealth()->ApplyDelta(-5.0f, 0, nullptr, &foe, 0);
    EXPECT_EQ(2u, EventCount());
    // The health going away leaves the history without a meter.
    ASSERT_TRUE(m_character->DestroyHealth());
    Step(0.1f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(21));
}

// A downed necromancer's health bar is its life force; standing, or of
// another profession, it is the health.
TEST_F(CombatTrackerCharacterTest, ADownedNecromancersHealthIsItsLifeForce) {
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i)
            Step(0.05f);
        return tracker.GetHealthRatio(21);
    };
    auto* necro = new CharClient::CProfessionNecro(m_character);
    ASSERT_TRUE(m_character->CreateProfession(necro));
    necro->SetLifeForce(30.0f, 120.0f);
    EXPECT_NEAR(0.8f, settle(), 1e-3f);
    const uint8_t downed[11] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m_character->DispatchSignal(0, downed, sizeof(downed));
    ASSERT_TRUE(m_character->IsDowned());
    EXPECT_NEAR(0.25f, settle(), 1e-3f);
    necro->SetLifeForce(150.0f, 120.0f);
    EXPECT_NEAR(1.0f, settle(), 1e-3f);
    necro->SetLifeForce(0.25f, 0.5f);
    EXPECT_NEAR(0.5f, settle(), 1e-3f);
    necro->SetLifeForce(10.0f, 0.0f);
    EXPECT_NEAR(0.0f, settle(), 1e-3f);
    // Another profession, downed, shows its health.
    ASSERT_TRUE(m_character->DestroyProfession());
    EXPECT_NEAR(0.8f, settle(), 1e-3f);
}

// The character's notifications become events of their types, with the
// skill, the source, the target and its place; a death or downed record's
// bit 0 is flag 1.
TEST_F(CombatTrackerCharacterTest, CharacterNotificationsBecomeTheirEventTypes) {
    Content::CSkillDef skillDef = {};
    const Content::IContentDef* skill = &skillDef.m_header;
    m_agent.position = {1.0f, 2.0f, 3.0f, 0};
    foe.position = {7.0f, 8.0f, 9.0f, 0};
    Ui::CCombatantHistory* h = tracker.CreateHistory(&m_agent, m_character, nullptr);
    CharClient::CharLifeRecord marked = {0, 1, 0, skill, &foe};
    CharClient::CharLifeRecord plain = {0, 2, 0, skill, &foe};
    const struct {
        std::function<void()> notify;
        uint32_t type;
        bool flag1;
    } CASES[] = {
        {[&] { h->OnBlock(m_character, skill, &foe); }, Ui::COMBAT_TRACKER_EVENT_TYPE_BLOCK, false},
        {[&] { h->OnCombatNotice(m_character, skill, &foe); }, Ui::COMBAT_TRACKER_EVENT_TYPE_NOTICE, false},
        {[&] { h->OnDeath(m_character, &marked); }, Ui::COMBAT_TRACKER_EVENT_TYPE_DEATH, true},
        {[&] { h->OnDowned(m_character, &plain); }, Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, false},
        {[&] { h->OnDowned(m_character, &marked); }, Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, true},
        {[&] { h->OnAgentSignal6(m_character, skill, &foe); }, Ui::COMBAT_TRACKER_EVENT_TYPE_SIGNAL_6, false},
        {[&] { h->OnAgentSignal8(m_character, skill, &foe); }, Ui::COMBAT_TRACKER_EVENT_TYPE_SIGNAL_8, false},
        {[&] { h->OnAgentSignal13(m_character, skill, &foe); }, Ui::COMBAT_TRACKER_EVENT_TYPE_SIGNAL_13, false},
    };
    for (const auto& c : CASES) {
        c.notify();
        const Ui::ICombatTrackerEvent* e = tracker.GetFirstEvent();
        while (e && tracker.GetNextEvent(e))
            e = tracker.GetNextEvent(e);
        ASSERT_TRUE(e) << c.type;
        EXPECT_EQ(c.type, e->GetType());
        EXPECT_EQ(skill, e->GetSkill()) << c.type;
        EXPECT_EQ(&foe, e->GetSourceAgent()) << c.type;
        EXPECT_EQ(&m_agent, e->GetTargetAgent()) << c.type;
        EXPECT_EQ(c.flag1, e->HasFlag1()) << c.type;
        ASSERT_FALSE(recorder.flag1s.empty());
        EXPECT_EQ(c.flag1, recorder.flag1s.back()) << c.type;
        Point3f at = {};
        e->GetPosition(&at);
        EXPECT_FLOAT_NEAR(2.0f, at.y) << c.type;
    }
    EXPECT_EQ(std::size(CASES), EventCount());

    // The other agent's signal: the combatant is the source, the other the
    // target, and the place is the other's.
    h->OnAgentSignal14(m_character, skill, &foe);
    const Ui::ICombatTrackerEvent* e = tracker.GetFirstEvent();
    while (tracker.GetNextEvent(e))
        e = tracker.GetNextEvent(e);
    EXPECT_EQ(Ui::COMBAT_TRACKER_EVENT_TYPE_SIGNAL_14, e->GetType());
    EXPECT_EQ(&m_agent, e->GetSourceAgent());
    EXPECT_EQ(&foe, e->GetTargetAgent());
    Point3f at = {};
    e->GetPosition(&at);
    EXPECT_FLOAT_NEAR(8.0f, at.y);
    // A resistance carries its code.
    h->OnAgentSignal19(m_character, 6, &foe);
    e = tracker.GetNextEvent(e);
    ASSERT_TRUE(e);
    EXPECT_EQ(Ui::COMBAT_TRACKER_EVENT_TYPE_RESISTANCE, e->GetType());
    EXPECT_EQ(6u, e->GetCode());
    EXPECT_EQ(&foe, e->GetSourceAgent());
}

// The health meter's changes: healing, and damage of kind 1 or with a
// detail, are events; other damage and no change are left to the damage
// report. The server's kinds 1 and 2 are the meter's 2 and 1.
TEST_F(CombatTrackerCharacterTest, HealthMeterChangesThatAreEvents) {
    Content::CSkillDef skill = {};
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    const struct {
        float delta;
        uint32_t serverKind;
        uint32_t detail;
        bool event;
    } CASES[] = {
        {0.5f, 0, 0, true}, {0.0f, 0, 0, false}, {-5.0f, 0, 0, false},
        {-5.0f, 2, 0, true}, {-5.0f, 1, 0, false}, {-5.0f, 0, 1, true},
    };
    for (const auto& c : CASES) {
        const size_t before = EventCount();
        m_character->GetHealth()->ApplyDelta(c.delta, c.serverKind, &skill, &foe, c.detail);
        ASSERT_EQ(before + (c.event ? 1 : 0), EventCount()) << c.delta << " " << c.serverKind << " " << c.detail;
        if (!c.event)
            continue;
        const Ui::ICombatTrackerEvent* e = tracker.GetFirstEvent();
        while (tracker.GetNextEvent(e))
            e = tracker.GetNextEvent(e);
        EXPECT_FLOAT_NEAR(c.delta, e->GetHealth());
        EXPECT_EQ(&skill, e->GetSkill());
        EXPECT_EQ(&foe, e->GetSourceAgent());
        EXPECT_FALSE(e->HasFlag0());
    }
}

// A dead character gives no warnings; alive again, it does.
TEST_F(CombatTrackerCharacterTest, OnlyALivingCharacterIsWarnedFor) {
    m_character->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    m_character->GetHealth()->SetHealthValue(30.0f);
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_NEAR(0.3f, tracker.GetHealthRatio(21), 1e-3f);
    m_character->SetInitialLifeState(CharClient::CHAR_LIFE_ALIVE);
    for (int i = 0; i < 7 && recorder.log.empty(); ++i)
        Step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"state 0"}), recorder.log);
}

// Endurance spent or regained is an event of the change; the endurance bar
// follows the share of the effective maximum.
TEST_F(CombatTrackerCharacterTest, EnduranceChangesAreEventsAndTheRatioFollows) {
    ASSERT_TRUE(m_character->CreateEndurance(50, 100, 200));
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    EXPECT_NEAR(0.25f, tracker.GetEnduranceRatio(21), 1e-5f);
    m_character->GetEndurance()->SetPoints(30);
    m_character->GetEndurance()->SetPoints(160);
    ASSERT_EQ(2u, EventCount());
    const Ui::ICombatTrackerEvent* spent = tracker.GetFirstEvent();
    EXPECT_EQ(Ui::COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT, spent->GetType());
    EXPECT_FLOAT_NEAR(-20.0f, spent->GetEnergy());
    EXPECT_EQ(&m_agent, spent->GetTargetAgent());
    EXPECT_FLOAT_NEAR(130.0f, tracker.GetNextEvent(spent)->GetEnergy());
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_NEAR(0.8f, tracker.GetEnduranceRatio(21), 0.01f);
    EXPECT_NEAR(0.8f, tracker.GetHealthRatio(21), 0.01f);
    // The endurance going away leaves the bar empty.
    ASSERT_TRUE(m_character->DestroyEndurance());
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_NEAR(0.0f, tracker.GetEnduranceRatio(21), 0.01f);
}

// The started tracker hears the PvP context: a statistic of a player is an
// event about the agent of the player's character, unless its flag bit 0 is
// set; a player without a history is left out.
TEST_F(CombatTrackerCharacterTest, PvpStatisticsOfAPlayerBecomeEventsOfItsAgent) {
    PvpTest::CHost host;
    PvpTest::CContent content;
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    tracker.Stop();
    tracker.Start();
    recorder.log.clear();
    tracker.AddNotify(&recorder);
    m_context->SetControlledPlayer(m_context->PlayerFind(2));
    pvp.GetStatMgr()->AddStat(1, 0);
    pvp.GetStatMgr()->AddStat(2, 1);

    TestSupport::CLogLines log;
    pvp.HandleStatEvent(1, 5);
    EXPECT_EQ(0u, EventCount());
    EXPECT_EQ(1u, log.Count(LOG_ERROR));

    m_agent.position = {1.0f, 2.0f, 3.0f, 0};
    tracker.CreateHistory(&m_agent, m_character, nullptr);
    pvp.HandleStatEvent(2, 4);
    EXPECT_EQ(0u, EventCount());
    pvp.HandleStatEvent(1, 5);
    ASSERT_EQ(1u, EventCount());
    const Ui::ICombatTrackerEvent* event = tracker.GetFirstEvent();
    EXPECT_EQ(Ui::COMBAT_TRACKER_EVENT_TYPE_PVP, event->GetType());
    EXPECT_EQ(&m_agent, event->GetSourceAgent());
    EXPECT_EQ(content.Stat(1), event->GetRelated());
    EXPECT_FLOAT_NEAR(5.0f, event->GetAmount());
    Point3f at = {};
    event->GetPosition(&at);
    EXPECT_FLOAT_NEAR(m_agent.position.z, at.z);

    // Stopped, the tracker has left the PvP context.
    tracker.Stop();
    pvp.HandleStatEvent(1, 5);
    EXPECT_EQ(nullptr, tracker.GetFirstEvent());
    EXPECT_EQ(1u, log.Count(LOG_ERROR));
    PvpClientContextSet(nullptr);
}

}  // namespace

namespace {

// A gadget meter with its value set by the test.
class CGadgetHealth final : public GadgetClient::IHealth {
public:
    float GetValueCurr() const override { return value; }
    float GetValueMax() const override { return maximum; }
    float GetValueRate() const override { return 0.0f; }
    GadgetClient::IGadget* GetGadget() const override { return nullptr; }
    void AddNotify(GadgetClient::IHealthNotify* n) override { notify = n; }
    void RemoveNotify(GadgetClient::IHealthNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    float value = 30.0f;
    float maximum = 100.0f;
    GadgetClient::IHealthNotify* notify = nullptr;
};

class CGadget final : public GadgetTest::CGadgetStub {
public:
    explicit CGadget(Agent::IAgent* agent) : m_agent(agent) {}
    Agent::IAgent* GetAgent() const override { return m_agent; }
    // As the gadget module: only a combatant has a meter, and asking a gadget
    // that is none for it is a fault.
    bool IsCombatant() const override { return meter != nullptr; }
    GadgetClient::IHealth* GetHealth() const override {
        if (!meter)
            ++healthAskedOfNonCombatant;
        return meter;
    }
    mutable int healthAskedOfNonCombatant = 0;
    void AddNotify(GadgetClient::IGadgetNotify* n) override { notify = n; }
    void RemoveNotify(GadgetClient::IGadgetNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    GadgetClient::IHealth* meter = nullptr;
    GadgetClient::IGadgetNotify* notify = nullptr;

private:
    Agent::IAgent* m_agent;
};

class CAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    CAttackTarget(Agent::IAgent* agent, GadgetClient::IGadget* owner) : m_agent(agent), m_owner(owner) {}
    Agent::IAgent* GetAgent() const override { return m_agent; }
    uint64_t GetAttachBone() const override { return 0; }
    GadgetClient::IGadget* GetOwner() const override { return m_owner; }
    Vec3& GetPosition(Vec3& out) const override {
        out = Vec3{};
        return out;
    }
    bool IsActive() const override { return true; }
    void AddNotify(GadgetClient::IHealthNotify* n) override { notify = n; }
    void RemoveNotify(GadgetClient::IHealthNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    GadgetClient::IHealthNotify* notify = nullptr;

private:
    Agent::IAgent* m_agent;
    GadgetClient::IGadget* m_owner;
};

class CombatTrackerGadgetTest : public CombatTrackerTest {
protected:
    void SetUp() override {
        CombatTrackerTest::SetUp();
        door.agentType = AGENT_TYPE_GADGET;
        part.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
        gadget.meter = &meter;
    }
    CharTest::CFakeAgent door{20, 0, AGENT_CATEGORY_STATIC};
    CharTest::CFakeAgent part{21, 0, AGENT_CATEGORY_STATIC};
    CharTest::CFakeAgent otherPart{22, 0, AGENT_CATEGORY_STATIC};
    CGadgetHealth meter;
    CGadget gadget{&door};
    CGadget otherGadget{&stranger};
    CAttackTarget target{&part, &gadget};
};

TEST_F(CombatTrackerGadgetTest, AGadgetReadsItsMeterAndReportsItsHealthChanges) {
    ASSERT_TRUE(tracker.CreateHistory(&door, nullptr, nullptr, &gadget));
    ASSERT_TRUE(meter.notify);
    ASSERT_TRUE(gadget.notify);
    EXPECT_FLOAT_NEAR(0.3f, tracker.GetHealthRatio(door.GetAgentId()));
    EXPECT_FLOAT_NEAR(0.0f, tracker.GetEnduranceRatio(door.GetAgentId()));

    meter.notify->OnHealthAdjust(&gadget, -12.0f, nullptr, &player, nullptr);
    ASSERT_EQ(1u, EventCount());
    const Ui::ICombatTrackerEvent* event = tracker.GetFirstEvent();
    EXPECT_FLOAT_NEAR(-12.0f, event->GetHealth());
    EXPECT_EQ(&player, event->GetSourceAgent());
    EXPECT_EQ(&door, event->GetTargetAgent());
    // Another gadget's report is not this history's.
    meter.notify->OnHealthAdjust(&otherGadget, -5.0f, nullptr, &player, nullptr);
    EXPECT_EQ(1u, EventCount());

    // A gadget with a meter is tracked for warnings: below half it goes low.
    Step(0.6f);
    Step(0.6f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_LOW, tracker.GetHealthState(door.GetAgentId()));

    // Its kind 1 event is the player's: type 17; an unknown kind is dropped.
    tracker.SetPlayerAgentForTest(&player);
    gadget.notify->OnGadgetCombatEvent(&gadget, 1, 0);
    gadget.notify->OnGadgetCombatEvent(&gadget, 5, 0);
    ASSERT_EQ(2u, EventCount());
    event = tracker.GetNextEvent(tracker.GetFirstEvent());
    EXPECT_EQ(Ui::COMBAT_TRACKER_EVENT_TYPE_TRACKER_1, event->GetType());
    EXPECT_EQ(&player, event->GetSourceAgent());

    tracker.DestroyHistory(&door);
    EXPECT_FALSE(meter.notify);
    EXPECT_FALSE(gadget.notify);
    EXPECT_EQ(0u, EventCount());
}

// The health bar is the meter's share clamped to 0..1, and 0 for a meter
// without a maximum, for a character's health and a gadget's meter alike.
TEST_F(CombatTrackerGadgetTest, HealthRatiosAreTheMetersClampedShare) {
    const struct {
        float value;
        float maximum;
        float ratio;
    } CASES[] = {{50.0f, 100.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {5.0f, 0.0f, 0.0f}, {150.0f, 100.0f, 1.0f},
                 {-5.0f, 100.0f, 0.0f}};
    for (const auto& c : CASES) {
        foeHealth.value = c.value;
        foeHealth.maximum = c.maximum;
        meter.value = c.value;
        meter.maximum = c.maximum;
        tracker.CreateHistory(&foe, nullptr, &foeHealth);
        tracker.CreateHistory(&door, nullptr, nullptr, &gadget);
        EXPECT_NEAR(c.ratio, tracker.GetHealthRatio(foe.GetAgentId()), 1e-5f) << c.value << "/" << c.maximum;
        EXPECT_NEAR(c.ratio, tracker.GetHealthRatio(door.GetAgentId()), 1e-5f) << c.value << "/" << c.maximum;
        tracker.DestroyHistory(&foe);
        tracker.DestroyHistory(&door);
    }
}

// A meter that went is read no more, though the gadget still answers it:
// the bar empties and no warning comes.
TEST_F(CombatTrackerGadgetTest, AMeterThatWentIsNotRead) {
    tracker.CreateHistory(&door, nullptr, nullptr, &gadget);
    meter.notify->OnHealthDestroyed(&gadget);
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_NEAR(0.0f, tracker.GetHealthRatio(door.GetAgentId()), 0.01f);
}

// An attack target of a gadget that is no combatant has an empty bar and no
// warnings.
TEST_F(CombatTrackerGadgetTest, AnAttackTargetOfAGadgetWithoutMeterIsEmpty) {
    gadget.meter = nullptr;
    ASSERT_TRUE(tracker.CreateHistory(&part, nullptr, nullptr, nullptr, &target));
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_NEAR(0.0f, tracker.GetHealthRatio(part.GetAgentId()), 1e-5f);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(0, gadget.healthAskedOfNonCombatant);
}

TEST_F(CombatTrackerGadgetTest, AGoneGadgetOrMeterIsLeftAlone) {
    tracker.CreateHistory(&door, nullptr, nullptr, &gadget);
    // The meter goes first, then the gadget: the history lets go of each.
    meter.notify->OnHealthDestroyed(&gadget);
    EXPECT_FALSE(meter.notify);
    gadget.meter = nullptr;
    gadget.notify->OnGadgetDestroyed(&gadget);
    EXPECT_FALSE(gadget.notify);
    Step(0.5f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(door.GetAgentId()));
    EXPECT_LT(tracker.GetHealthRatio(door.GetAgentId()), 0.3f);
    tracker.DestroyHistory(&door);
    EXPECT_EQ(0, gadget.healthAskedOfNonCombatant);

    // A gadget that is no combatant has a history without a meter.
    tracker.CreateHistory(&door, nullptr, nullptr, &gadget);
    Step(0.5f);
    tracker.DestroyHistory(&door);
    EXPECT_EQ(0, gadget.healthAskedOfNonCombatant);
}

TEST_F(CombatTrackerGadgetTest, AnAttackTargetReadsItsGadgetAndOnlyItsOwnHits) {
    ASSERT_TRUE(tracker.CreateHistory(&part, nullptr, nullptr, nullptr, &target));
    ASSERT_TRUE(target.notify);
    EXPECT_FLOAT_NEAR(0.3f, tracker.GetHealthRatio(part.GetAgentId()));
    target.notify->OnHealthAdjust(&gadget, -4.0f, nullptr, &player, &otherPart);
    EXPECT_EQ(0u, EventCount());
    target.notify->OnHealthAdjust(&otherGadget, -4.0f, nullptr, &player, &part);
    EXPECT_EQ(0u, EventCount());
    target.notify->OnHealthAdjust(&gadget, -4.0f, nullptr, &player, &part);
    ASSERT_EQ(1u, EventCount());
    EXPECT_EQ(&part, tracker.GetFirstEvent()->GetTargetAgent());
    meter.value = 80.0f;
    Step(1.0f);
    EXPECT_NEAR(0.8f, tracker.GetHealthRatio(part.GetAgentId()), 0.01f);
    EXPECT_EQ(Ui::COMBAT_HEALTH_STATE_NORMAL, tracker.GetHealthState(part.GetAgentId()));
    tracker.DestroyHistory(&part);
    EXPECT_FALSE(target.notify);
}

}  // namespace
