// The objective kinds that follow characters and gadgets, as the server's
// messages drive them.

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Objective/ObjectiveAgents.h"
#include "Game/Objective/ObjectiveTestSupport.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace ObjectiveClient;
using namespace ObjectiveTest;
using ObjectiveTest::Text;

// Counts update notifications, so a test can tell a silent message from one that is told to
// observers.
class CUpdates final : public IObjectiveNotify {
public:
    // An observer has to leave the list during this call: the objective's destructor logs an error
    // for those still listed afterwards.
    void OnObjectiveDestroyed(IObjective* objective) override { objective->RemoveNotify(this); }
    void OnObjectiveUpdated(IObjective*) override { ++updates; }
    int updates = 0;
};

// Tests act through Feed, as the server would, and look at the result through Get, which returns
// null for an id that has no objective. Members are destroyed in reverse order, so the connection
// goes before the slot.
class ObjectiveAgentsTest : public testing::Test {
protected:
    MsgResult Feed(const std::vector<uint8_t>& wire) { return m_conn.Feed(wire); }
    IObjective* Get(uint32_t id) { return m_slot.Get()->GetObjective(id); }
    CSlot m_slot;
    MsgTest::CConn m_conn{MSG_PROTOCOL_GAME};
};

TEST(ObjectiveScaledTarget, FactorIsTheObjectiveScaleFactorOfTheScale) {
    struct Case {
        uint32_t scale, target;
    };
    // The two highest scales mean no scaling.
    const Case cases[] = {{0, 7},  {1, 7},           {2, 9},           {3, 9},          {4, 11},
                          {10, 17}, {11, 17}, {0xFFFFFFFDu, 17}, {0xFFFFFFFEu, 7}, {0xFFFFFFFFu, 7}};
    // Each target is 5 + 2 x factor. Scale 2 gives 2 / 2 + 1 = 2 and so 9; scales 10 and 11 both
    // give 6 and so 17. For 0xFFFFFFFD the factor is held at 6, while 0xFFFFFFFE halves and adds
    // up to 0x80000000, for which the factor is expected to be 1.
    for (const Case& c : cases)
        EXPECT_EQ(ObjectiveScaledTarget(5, 2, c.scale), c.target) << c.scale;
    // Scale 1 gives factor 1, so the sum is 0xFFFFFFFF + 1.
    EXPECT_EQ(ObjectiveScaledTarget(0xFFFFFFFFu, 1, 1), 0u);  // unsigned wrap
}

TEST_F(ObjectiveAgentsTest, EscortAndIntimidateScaleTheirTargetAndStoreTheReverseTexts) {
    // The fields after the id are text, sub text, flags, base count and count per scale, the same
    // for escort (0x1a6) and intimidate (0x1ab).
    Feed(Wire(0x1a6, {U32(1), Text{u"Escort"}, Text{u""}, U32(1), U32(5), U32(2)}));
    Feed(Wire(0x1ab, {U32(2), Text{u""}, Text{u"Sub"}, U32(0), U32(1), U32(1)}));
    const IObjectiveEscort* escort = Get(1)->GetEscort();
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(escort->GetTargetCount(), 7u);
    // Set on the objective directly, after the interface pointer was taken: the same pointer must
    // show the new target.
    Get(1)->SetScale(10);
    EXPECT_EQ(escort->GetTargetCount(), 17u);
    EXPECT_EQ(escort->GetSubText(), nullptr);
    EXPECT_EQ(std::u16string(escort->GetText()), u"Escort");
    const IObjectiveIntimidate* intimidate = Get(2)->GetIntimidate();
    ASSERT_NE(intimidate, nullptr);
    EXPECT_EQ(intimidate->GetText(), nullptr);
    EXPECT_EQ(std::u16string(intimidate->GetSubText()), u"Sub");
    CUpdates updates;
    Get(1)->AddNotify(&updates);
    Feed(Wire(0x1a4, {U32(1), U32(3)}));
    Feed(Wire(0x1a5, {U32(1), U32(0), F32{0.4f}}));  // silent
    EXPECT_EQ(escort->GetCount(), 3u);
    EXPECT_FLOAT_NEAR(escort->GetHealthFraction(), 0.4f);
    // Two messages arrived since the observer was added, but only the count message 0x1a4
    // notifies; the tracking message 0x1a5 does not.
    EXPECT_EQ(updates.updates, 1);
    // A tracked character this client does not know: the server's value.
    Feed(Wire(0x1a5, {U32(1), U32(77), F32{0.6f}}));
    EXPECT_FLOAT_NEAR(escort->GetHealthFraction(), 0.6f);
    // The observer is a local and the objective lives in the fixture, so without this the
    // objective would later call an observer that no longer exists.
    Get(1)->RemoveNotify(&updates);
}

TEST_F(ObjectiveAgentsTest, CountKillsResetRestoresFullHealthOnlyWithoutATrackedAgent) {
    // Flags 8 set bit 3 alone, which is what makes IsNotFlag3 false below.
    Feed(Wire(0x19e, {U32(1), Text{u"Kill"}, Text{u"Sub"}, U32(8)}));
    const IObjectiveCountKillsEnemy* kills = Get(1)->GetCountKillsEnemy();
    ASSERT_NE(kills, nullptr);
    EXPECT_FALSE(kills->IsNotFlag3());
    Feed(Wire(0x19d, {U32(1), U32(0), F32{0.3f}}));
    EXPECT_FLOAT_NEAR(kills->GetHealthFraction(), 0.3f);
    Get(1)->Reset();
    EXPECT_FLOAT_NEAR(kills->GetHealthFraction(), 1.0f);
    // Agent 55 has no character here, so the fraction read is the stored one, and it shows whether
    // Reset touched it.
    Feed(Wire(0x19d, {U32(1), U32(55), F32{0.3f}}));
    Get(1)->Reset();
    EXPECT_FLOAT_NEAR(kills->GetHealthFraction(), 0.3f);
    Feed(Wire(0x19c, {U32(1), U32(4), U32(9)}));
    EXPECT_EQ(kills->GetKills(), 4u);
    EXPECT_EQ(kills->GetValue(), 9u);
}

TEST_F(ObjectiveAgentsTest, RepairListKeepsKeysOnceAndMovesTheLastIntoAHole) {
    Feed(Wire(0x1b2, {U32(1), U32(1)}));
    // Each entry's value equals its key, so the checks below can tell which entry sits at which
    // index.
    for (uint32_t key : {10u, 20u, 30u})
        Feed(Wire(0x1af, {U32(1), U32(key), Text{u"G"}, F32{static_cast<float>(key)}}));
    Feed(Wire(0x1af, {U32(1), U32(10), Text{u"New"}, F32{99.0f}}));
    const IObjectiveRepairGadgets* repair = Get(1)->GetRepairGadgets();
    ASSERT_EQ(repair->GetGadgetCount(), 3u);
    EXPECT_FLOAT_NEAR(repair->GetGadget(0)->value, 10.0f);
    EXPECT_EQ(std::u16string(repair->GetGadget(0)->text.Get()), u"G");
    // Removing key 10 from {10, 20, 30} leaves {30, 20}: the last entry takes index 0 and key 20
    // stays at index 1.
    Feed(Wire(0x1b0, {U32(1), U32(10)}));
    ASSERT_EQ(repair->GetGadgetCount(), 2u);
    EXPECT_EQ(repair->GetGadget(0)->key, 30u);
    Feed(Wire(0x1b1, {U32(1), U32(20), F32{0.5f}}));
    EXPECT_FLOAT_NEAR(repair->GetGadget(1)->value, 0.5f);
    TestSupport::CLogLines log;
    // Key 10 is gone by now, so the removal and the value change each log one error and leave the
    // two entries alone.
    Feed(Wire(0x1b0, {U32(1), U32(10)}));
    Feed(Wire(0x1b1, {U32(1), U32(10), F32{0.5f}}));
    EXPECT_EQ(repair->GetGadget(2), nullptr);
    EXPECT_EQ(log.Count("currRepairGadget != termRepairGadget", LOG_ERROR), 2u);
    Get(1)->Reset();
    EXPECT_EQ(repair->GetGadgetCount(), 0u);
}

// Each change of the list is told once; a key already listed or one that is
// missing changes nothing and tells no one.
TEST_F(ObjectiveAgentsTest, RepairListChangesAreToldOnce) {
    Feed(Wire(0x1b2, {U32(1), U32(0)}));
    CUpdates updates;
    Get(1)->AddNotify(&updates);
    TestSupport::CLogLines log;
    struct Step {
        uint16_t msgId;
        uint32_t key;
        int updates;
    };
    // The third column is the running total, not the change per step. The second add of key 10
    // leaves it at 2, the value change of key 20 makes it 3 and the first removal of key 10 makes
    // it 4; the last two steps name a missing key and leave it there.
    const Step steps[] = {{0x1af, 10, 1}, {0x1af, 20, 2}, {0x1af, 10, 2}, {0x1b1, 20, 3},
                          {0x1b0, 10, 4}, {0x1b0, 10, 4}, {0x1b1, 10, 4}};
    for (const Step& step : steps) {
        if (step.msgId == 0x1af)
            Feed(Wire(step.msgId, {U32(1), U32(step.key), Text{u"G"}, F32{1.0f}}));
        else if (step.msgId == 0x1b1)
            Feed(Wire(step.msgId, {U32(1), U32(step.key), F32{0.5f}}));
        else
            Feed(Wire(step.msgId, {U32(1), U32(step.key)}));
        EXPECT_EQ(updates.updates, step.updates) << std::hex << step.msgId << " " << step.key;
    }
    // Only the two messages for the missing key were faults.
    EXPECT_EQ(log.Count("currRepairGadget != termRepairGadget", LOG_ERROR), 2u);
    Get(1)->RemoveNotify(&updates);
}

// The followed character's own health once the client knows it, else the
// server's value; an intimidation resets as the kill count does.
TEST_F(ObjectiveAgentsTest, FollowedCharactersShowTheirLiveHealth) {
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{7, CharTest::PlayerWord(1)};
    characters->PlayerCreate(1, u"Ann", Guid{});
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    character->Finalize();
    // The character stands at 50 of 200, so its live fraction is 0.25, well apart from the 0.9 the
    // messages send.
    ASSERT_TRUE(character->CreateHealth(50, 200, 0));
    CharClient::CHealth* health = character->GetHealth();
    ASSERT_NE(health, nullptr);
    Feed(Wire(0x1a6, {U32(1), Text{u"Esc"}, Text{u""}, U32(0), U32(5), U32(2)}));
    Feed(Wire(0x1ab, {U32(2), Text{u""}, Text{u"Int"}, U32(0), U32(5), U32(2)}));
    const IObjectiveEscort* escort = Get(1)->GetEscort();
    const IObjectiveIntimidate* intimidate = Get(2)->GetIntimidate();
    ASSERT_TRUE(escort && intimidate);
    struct Case {
        uint32_t agentId;
        float max, value, expected;
    };
    const Case cases[] = {
        {7, 200, 50, 0.25f},  // known: its own health, not the 0.9 sent
        {7, 0, 0, 0.9f},      // no maximum: the server's value
        {8, 200, 50, 0.9f},   // not known here
        {0, 200, 50, 0.9f},   // no one followed
    };
    for (const Case& c : cases) {
        // Lowering the value to 0 first keeps it from standing above the maximum between the
        // calls, as it would when 50 of 200 becomes a maximum of 0.
        health->SetHealthValue(0);
        health->SetHealthMax(c.max);
        health->SetHealthValue(c.value);
        // Both kinds get the same agent and fraction, as they share one health rule: 0x1a5 is the
        // escort's message and 0x1aa the intimidation's.
        Feed(Wire(0x1a5, {U32(1), U32(c.agentId), F32{0.9f}}));
        Feed(Wire(0x1aa, {U32(2), U32(c.agentId), F32{0.9f}}));
        EXPECT_FLOAT_NEAR(escort->GetHealthFraction(), c.expected) << c.agentId << " " << c.max;
        EXPECT_FLOAT_NEAR(intimidate->GetHealthFraction(), c.expected) << c.agentId << " " << c.max;
    }
    // The last case left agent id 0, so this reset restores full health.
    Get(2)->Reset();
    EXPECT_FLOAT_NEAR(intimidate->GetHealthFraction(), 1.0f);
    // Agent 8 is followed but unknown here; the reset still keeps 0.3, because the id alone
    // counts.
    Feed(Wire(0x1aa, {U32(2), U32(8), F32{0.3f}}));
    Get(2)->Reset();
    EXPECT_FLOAT_NEAR(intimidate->GetHealthFraction(), 0.3f);
}

TEST_F(ObjectiveAgentsTest, DefendTypesSixToNineOthersAreDropped) {
    Feed(Wire(0x1a3, {U32(1), U32(8), U32(3), Text{u"Defend"}, Text{u"Sub"}}));
    Feed(Wire(0x1a3, {U32(2), U32(6), U32(3), Text{u""}, Text{u""}}));
    TestSupport::CLogLines log;
    // Type 10 is the first number above the defend range and belongs to the escort kind, so no
    // objective 3 may appear.
    Feed(Wire(0x1a3, {U32(3), U32(10), U32(3), Text{u""}, Text{u""}}));
    EXPECT_EQ(Get(3), nullptr);
    EXPECT_EQ(log.Count("(type)", LOG_ERROR), 1u);
    EXPECT_EQ(Get(1)->GetType(), 8u);
    EXPECT_TRUE(Get(1)->GetDefendGadgets()->IsType8Or9());
    EXPECT_FALSE(Get(2)->GetDefendGadgets()->IsType8Or9());
    // This test sets no gadget context, so the fraction can only come from the message.
    Feed(Wire(0x1a2, {U32(1), U32(40), F32{0.25f}}));
    EXPECT_FLOAT_NEAR(Get(1)->GetDefendGadgets()->GetHealthFraction(), 0.25f);
    // Flags 6 come with the create message; the value arrives later in its own message, 0x1a7.
    Feed(Wire(0x1a8, {U32(4), U32(6), Text{u"Use"}}));
    Feed(Wire(0x1a7, {U32(4), U32(2)}));
    EXPECT_EQ(Get(4)->GetInteractWithGadget()->GetValue(), 2u);
    EXPECT_EQ(Get(4)->GetInteractWithGadget()->GetFlags(), 6u);
    // The last field, 9, is the second value, fixed from creation; 0x1b5 changes only the first
    // one.
    Feed(Wire(0x1b6, {U32(5), Text{u"Trip"}, Text{u""}, U32(1), U32(9)}));
    Feed(Wire(0x1b5, {U32(5), U32(3)}));
    EXPECT_EQ(Get(5)->GetTripwire()->GetValue(), 3u);
    EXPECT_EQ(Get(5)->GetTripwire()->GetValue2(), 9u);
}

// A gadget whose health the test sets.
class CHealthyGadget final : public GadgetTest::CGadgetStub, public GadgetClient::IHealth {
public:
    bool IsCombatant() const override { return combatant; }
    // One object plays both the gadget and its health. The getters are const but return non-const
    // pointers, hence the cast.
    GadgetClient::IHealth* GetHealth() const override { return const_cast<CHealthyGadget*>(this); }
    float GetValueCurr() const override { return curr; }
    float GetValueMax() const override { return max; }
    float GetValueRate() const override { return 0.0f; }
    GadgetClient::IGadget* GetGadget() const override { return const_cast<CHealthyGadget*>(this); }
    // These overloads for health observers would hide the stub's own AddNotify and RemoveNotify,
    // so the using lines bring those back.
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}
    using CGadgetStub::AddNotify;
    using CGadgetStub::RemoveNotify;
    bool combatant = true;
    float curr = 0.0f;
    float max = 0.0f;
};

TEST_F(ObjectiveAgentsTest, DefendHealthIsTheTrackedGadgetsLiveHealth) {
    GadgetTest::CContextStub gadgets;
    // The global context points at a local from here on, so it has to be cleared before the test
    // ends.
    GadgetClientContextSet(&gadgets);
    CHealthyGadget gadget;
    Feed(Wire(0x1a3, {U32(1), U32(7), U32(3), Text{u"Defend"}, Text{u""}}));
    Feed(Wire(0x1a2, {U32(1), U32(40), F32{0.25f}}));
    const IObjectiveDefendGadgets* defend = Get(1)->GetDefendGadgets();
    struct Case {
        AgentId known;
        bool combatant;
        float curr, max, expected;
    };
    // The server's value is 0.25 throughout. 30 of 120 gives the same number, so 90 of 120 = 0.75
    // is the case that proves the live value is used. The unknown case comes first, before any
    // gadget is set for id 40. 0.25 of 0.5 gives 0.5, so a maximum below 1 is divided by as it is.
    const Case cases[] = {
        {0, true, 30, 120, 0.25f},    // not known here: the server's value
        {40, false, 30, 120, 0.25f},  // known without health: the server's value
        {40, true, 30, 120, 0.25f},   {40, true, 90, 120, 0.75f},
        {40, true, 5, 0, 0.0f},       // a maximum of 0
        {40, true, 0.25f, 0.5f, 0.5f},  // a maximum below 1
    };
    for (const Case& c : cases) {
        gadgets.Set(c.known, &gadget);
        gadget.combatant = c.combatant;
        gadget.curr = c.curr;
        gadget.max = c.max;
        EXPECT_FLOAT_NEAR(defend->GetHealthFraction(), c.expected) << c.known << " " << c.curr << "/" << c.max;
    }
    Feed(Wire(0x1a2, {U32(1), U32(0), F32{0.5f}}));  // no tracked gadget
    EXPECT_FLOAT_NEAR(defend->GetHealthFraction(), 0.5f);
    GadgetClientContextSet(nullptr);
}

}  // namespace
