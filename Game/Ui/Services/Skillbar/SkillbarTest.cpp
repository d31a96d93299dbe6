/*
 * Checks the countdown arithmetic on bare floats and the skill-bar targeting against a small
 * staged world. The fixture puts a controlled character and a hostile one into a character
 * context, gives the first a ranged skill in slot 10, and installs a selection whose answers the
 * tests set and whose setters keep a log. Tests then move the foe, change its state or attitude,
 * switch preference flags or add a world view, and look at the returned target and the log.
 * Without a fake view the projected depth stays 0, which decides several expected results.
 */
#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include "Engine/Agent/AgentTypes.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/WorldView/WvFakeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The preference store's calls.
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);

namespace {

// Cuts each character down to a char, which is enough for the digits compared here and makes
// failures readable.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST(Countdown, FormatsMinutesAndSecondsOfTheWholeSecondsWithoutSign) {
    const struct {
        float value;
        // Negative values are floored before the sign goes, so -0.25 shows second 1 and -75.5
        // shows 76 seconds. The two digits are a minimum width: 6000 seconds give 100 minutes.
        const char* minutes;
        const char* seconds;
    } cases[] = {{-75.5f, "01", "16"}, {75.5f, "01", "15"}, {0.0f, "00", "00"}, {-0.25f, "00", "01"},
                 {3599.0f, "59", "59"}, {6000.0f, "100", "00"}};
    for (const auto& c : cases) {
        wchar minutes[8], seconds[8];
        CountdownFormatParts(&c.value, minutes, seconds);
        EXPECT_EQ(c.minutes, Narrow(minutes)) << c.value;
        EXPECT_EQ(c.seconds, Narrow(seconds)) << c.value;
    }
}

TEST(Countdown, AdvanceReportsAChangeOfTheWholeSeconds) {
    float countdown = 0.0f;
    CountdownSet(&countdown, 3);
    EXPECT_EQ(3, CountdownGetSeconds(&countdown));
    bool changed = true;
    // 3 - 0.5 = 2.5 has floor 2, a change; 2.25 still has floor 2, none. Then 2.25 - 3 = -0.75 has
    // floor -1. The flag starts as the opposite of nothing useful being written below, and is
    // overwritten by each call.
    EXPECT_EQ(2, CountdownAdvance(&countdown, -0.5f, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(2, CountdownAdvance(&countdown, -0.25f, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(-1, CountdownAdvance(&countdown, -3.0f, &changed));
    EXPECT_TRUE(changed);
}

TEST(SkillbarUseSlot, WithoutAControlledCharacterNothingIsUsed) {
    // No fixture is used, so no character is under control; the release has no result and just has
    // to return.
    EXPECT_EQ(0u, SkillbarUseSlot(0, 0));
    EXPECT_EQ(nullptr, SkillbarUseTarget(3, 0));
    SkillbarReleaseSlot(0);
}

// The preference flag that the tests switch to choose between the target selection and the locked
// one as the starting point of SkillbarUseTarget.
constexpr uint32_t AUTO_TARGET = 4;

// The selections as the skill-bar use asks and sets them.
struct CSelection final : AgentSelection::IAgentSelection {
    Agent::IAgent* GetTargetSelection() override { return selection; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    // Returns the same candidate whatever cycle kind is asked for.
    Agent::IAgent* FindCycleCandidate(uint32_t) override { return candidate; }
    void SetLockedSelection(Agent::IAgent* agent) override { set.push_back("locked " + Id(agent)); }
    void SetSkillTargetSelection(Agent::IAgent* agent) override { set.push_back("skill " + Id(agent)); }
    static std::string Id(Agent::IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    Agent::IAgent* selection = nullptr;
    Agent::IAgent* locked = nullptr;
    Agent::IAgent* candidate = nullptr;
    // The setter calls in order, as "locked" or "skill" and the agent id. The setters change
    // neither selection nor locked, so one use does not influence the next; a test clears the log
    // itself between uses.
    std::vector<std::string> set;
};

// A controlled character at the origin with a ranged ability (range 0 to
// 900) in the server's slot 10, and a hostile monster 100 units away.
class SkillbarF : public testing::Test {
protected:
    // The agent ids 3 and 7 return later: the log and the character lookups name the foe by 7.
    SkillbarF() : m_self(3, CharTest::PlayerWord(2)), m_foe(7, CharTest::MonsterWord(1)) {
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        // The preference store is reset before it is set up, so flags set by one test do not reach
        // the next.
        PrefResetForTest();
        PrefInit();
        // Installed before the characters and the skill bar are created, since the bar watches the
        // selection.
        AgentSelectionContextSet(&m_selection);
        m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* self = m_context->CharacterCreate(&m_self);
        CharClient::CCharacter* foe = m_context->CharacterCreate(&m_foe);
        EXPECT_TRUE(self && self->Finalize() && foe && foe->Finalize());
        m_context->PlayerFind(2)->TakeControl(self);
        // Attitude 1 is one of the two the target test accepts; without it the foe would be turned
        // down before range or screen counted.
        foe->NotifyAttitude(1);
        m_foe.position = {100, 0, 0, 0};
        EXPECT_TRUE(self->CreateSkillbar());
        m_abilityRecord.name = u"SkillAbility";
        m_ability.m_record = &m_abilityRecord;
        // The second range value is the one the targeting reads; the first stays 0.
        m_ability.m_Range[1] = 900.0f;
        m_skill.m_Type = 0;
        // The skill points at the fixture's ability instead of holding its own, so a test that
        // edits m_ability changes the skill in the slot at once.
        m_skill.m_TypePart = &m_ability;
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        // Slot 10 is the one slot filled here; a use of another slot finds no skill.
        self->GetSkillbar()->SetSlot10Skill(&m_skill, nullptr);
    }
    ~SkillbarF() override {
        FrameSystemStop();
        // Runs in the destructor body, while m_selection still exists, so the context does not
        // keep a pointer to a destroyed selection.
        AgentSelectionContextSet(nullptr);
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
    }

    // The event context the preference store's saves need.
    FrTest::CHarness m_ui;
    std::u16string m_line = u"vl";
    // The characters' skill bars watch the selection until the context goes.
    CSelection m_selection;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self, m_foe;
    Content::TypeRecord m_abilityRecord = {};
    Content::CSkillAbility m_ability = {};
    Content::CSkillDef m_skill = {};
};

TEST_F(SkillbarF, ARangedAbilityNeedsATargetAndAGroundTargetedOneDoesNot) {
    EXPECT_TRUE(SkillbarNeedsTarget(&m_skill));
    // The two flag bits are tried one at a time, with the range still at 900, so each must be
    // enough to drop the need of a target.
    m_skill.m_Flags = 0x400;
    EXPECT_FALSE(SkillbarNeedsTarget(&m_skill));
    m_skill.m_Flags = 0x40000;
    EXPECT_FALSE(SkillbarNeedsTarget(&m_skill));
    m_skill.m_Flags = 0;
    // A range above 0 counts however short it is; exactly 0 does not.
    m_ability.m_Range[1] = 0.5f;
    EXPECT_TRUE(SkillbarNeedsTarget(&m_skill));
    m_ability.m_Range[1] = 0.0f;
    EXPECT_FALSE(SkillbarNeedsTarget(&m_skill));
}

TEST_F(SkillbarF, TheTargetTestWeighsAttitudeRangeAndTheScreen) {
    // The foe is 100 away, less its radius of 1: 99 is within 900.
    EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE));
    EXPECT_FALSE(SkillbarTargetTest(nullptr, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
    // Out of range: 1000 units less the radius of 1.
    m_foe.position = {1000, 0, 0, 0};
    EXPECT_FALSE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE));
    EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
    // Without a world view nothing is in front of the camera.
    EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_NOT_BEHIND, SKILLBAR_RANGE_ANY));
    EXPECT_FALSE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_VISIBLE, SKILLBAR_RANGE_ANY));
    // The range is measured to the target's edge and excludes its end.
    m_self.position = {0, 0, 0, 0};
    m_foe.position = {901, 0, 0, 0};
    // 901 - 1 = 900 is not below 900.
    EXPECT_FALSE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE));
    m_foe.position = {900.5f, 0, 0, 0};
    // 900.5 - 1 = 899.5 is.
    EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE));
    // A target overlapping the character is at distance 0, within the
    // shortest range.
    m_ability.m_Range[1] = 0.5f;
    m_foe.position = {0.5f, 0, 0, 0};
    // 0.5 - 1 is negative and clamps to 0, which is below 0.5.
    EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE));
    m_ability.m_Range[1] = 900.0f;
    // A dead foe is no target.
    const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    m_context->CharacterFind(7)->DispatchSignal(0, death, sizeof(death));
    // An assertion that ends the test, because the next expectation means nothing unless the
    // signal has killed the foe.
    ASSERT_TRUE(m_context->CharacterFind(7)->IsDead());
    EXPECT_FALSE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
    // A friend is no target.
    m_context->CharacterFind(7)->NotifyAttitude(0);
    EXPECT_FALSE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
}

TEST_F(SkillbarF, AutoTargetTakesTheBestCandidateOnlyWhenItIsOnScreenAndInRange) {
    PrefSetFlag(AUTO_TARGET, 1);
    PrefSetFlag(SKILLBAR_PREF_TARGET_LOCKS, 0);
    m_selection.candidate = &m_foe;
    // No world view: the candidate is not in front of the camera.
    EXPECT_EQ(nullptr, SkillbarUseTarget(10, 0));
    EXPECT_TRUE(m_selection.set.empty());
    // A current selection that fits is kept and becomes the skill target.
    m_selection.selection = &m_foe;
    // Depth 0 is enough for a current selection, which is tested as not behind; the candidate is
    // not consulted.
    EXPECT_EQ(&m_foe, SkillbarUseTarget(10, 0));
    EXPECT_EQ(std::vector<std::string>{"skill 7"}, m_selection.set);
}

TEST_F(SkillbarF, WithoutAutoTargetTheLockedSelectionIsUsedAndLockedByTheFlag) {
    PrefSetFlag(AUTO_TARGET, 0);
    m_selection.selection = &m_foe;
    // With auto-target off, neither the target selection nor a cycle candidate is considered, and
    // nothing is locked yet.
    EXPECT_EQ(nullptr, SkillbarUseTarget(10, 0));
    m_selection.locked = &m_foe;
    PrefSetFlag(SKILLBAR_PREF_TARGET_LOCKS, 1);
    // The locked target passes the test and is set again; the preference flag decides that it goes
    // to the locked selection and not to the skill target.
    EXPECT_EQ(&m_foe, SkillbarUseTarget(10, 0));
    EXPECT_EQ(std::vector<std::string>{"locked 7"}, m_selection.set);
    // The no-auto-target flag uses the target as it is, without a lock.
    m_selection.set.clear();
    EXPECT_EQ(&m_foe, SkillbarUseTarget(10, 1));
    EXPECT_TRUE(m_selection.set.empty());
    // An empty slot has no target handling either.
    EXPECT_EQ(&m_foe, SkillbarUseTarget(4, 0));
    EXPECT_TRUE(m_selection.set.empty());
}

// The attack check asks whether a health object exists and does not read its values, so constants
// do.
struct CHealth final : GadgetClient::IHealth {
    float GetValueCurr() const override { return 10.0f; }
    float GetValueMax() const override { return 10.0f; }
    float GetValueRate() const override { return 0.0f; }
    GadgetClient::IGadget* GetGadget() const override { return nullptr; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}
};

// A gadget with a health meter (a combatant) that may be destroyed.
struct CCombatantGadget final : GadgetTest::CGadgetStub {
    // Losing the combatant flag also removes the health and the life, so that case fails all three
    // conditions together; clearing alive alone leaves the gadget a combatant with health.
    GadgetClient::IHealth* GetHealth() const override { return combatant ? &health : nullptr; }
    bool IsCombatant() const override { return combatant; }
    bool IsAlive() const override { return combatant && alive; }
    bool combatant = true;
    bool alive = true;
    // Mutable because the const getter hands out a non-const pointer.
    mutable CHealth health;
};

TEST_F(SkillbarF, AHostileGadgetIsATargetWhileItCanBeAttacked) {
    CharTest::CHost host;
    CharTest::CFakeAgent turret(8, 0, AGENT_CATEGORY_STATIC);
    // The agent type sends the target test down its gadget branch, which looks the gadget up by
    // agent id 8.
    turret.agentType = AGENT_TYPE_GADGET;
    turret.position = {100, 0, 0, 0};
    // The host's entry for agent 8 supplies the attitude, while the gadget context supplies the
    // fighting state; the cases vary both.
    host.gadgets[8] = {8, 1, false};
    CCombatantGadget gadget;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(8, &gadget);
    GadgetClientContextSet(&gadgets);
    // Attitudes 1 and 2 pass for a live combatant, 0 and 3 do not, and a destroyed or
    // non-combatant gadget fails even with attitude 1.
    const struct {
        bool combatant, alive;
        uint32_t attitude;
        bool target;
    } cases[] = {{true, true, 1, true},   {true, true, 2, true},   {true, false, 1, false},
                 {false, false, 1, false}, {true, true, 0, false}, {true, true, 3, false}};
    for (const auto& c : cases) {
        gadget.combatant = c.combatant;
        gadget.alive = c.alive;
        host.gadgets[8].attitude = c.attitude;
        EXPECT_EQ(c.target, SkillbarTargetTest(&turret, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_IN_RANGE))
            << c.combatant << c.alive << " attitude " << c.attitude;
    }
    // An agent without its gadget is none.
    gadgets.Set(9, &gadget);
    EXPECT_FALSE(SkillbarTargetTest(&turret, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
    // Cleared before the local stubs go out of scope, as the context points to them.
    GadgetClientContextSet(nullptr);
}

TEST_F(SkillbarF, TheScreenModesWeighWhereTheViewSeesTheTarget) {
    WorldViewTest::CFakeWorldView view;
    // The cases walk the edges: -1 is on screen and 1 is not; depth 0 is not behind but not
    // visible either; a negative depth is behind when the point is on screen, and off screen only
    // from -200 down.
    const struct {
        Vec2 p;
        float z;
        bool notBehind, visible;
    } cases[] = {
        {{0.0f, 0.0f}, 10.0f, true, true},      {{0.0f, 0.0f}, 0.5f, true, true},
        {{-1.0f, -1.0f}, 10.0f, true, true},
        {{0.99f, 0.99f}, 10.0f, true, true},    {{1.0f, 0.0f}, 10.0f, true, false},
        {{0.0f, 1.0f}, 10.0f, true, false},     {{-1.01f, 0.0f}, 10.0f, true, false},
        {{0.0f, -1.01f}, 10.0f, true, false},   {{0.0f, 0.0f}, 0.0f, true, false},
        {{0.0f, 0.0f}, -1.0f, false, false},    {{2.0f, 0.0f}, -1.0f, true, false},
        {{2.0f, 0.0f}, -199.0f, true, false},   {{2.0f, 0.0f}, -200.0f, false, false},
    };
    for (const auto& c : cases) {
        // The fake view returns these values whatever the foe's position, and the range mode is
        // any, so the screen rule alone decides.
        view.projected = c.p;
        view.projectedDepth = c.z;
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << " at " << c.z);
        EXPECT_TRUE(SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY));
        EXPECT_EQ(c.notBehind, SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_NOT_BEHIND, SKILLBAR_RANGE_ANY));
        EXPECT_EQ(c.visible, SkillbarTargetTest(&m_foe, &m_skill, SKILLBAR_SCREEN_VISIBLE, SKILLBAR_RANGE_ANY));
    }
    // In front and on screen, an auto target takes the candidate in range.
    PrefSetFlag(AUTO_TARGET, 1);
    PrefSetFlag(SKILLBAR_PREF_TARGET_LOCKS, 0);
    view.projected = {0.0f, 0.0f};
    view.projectedDepth = 10.0f;
    m_selection.candidate = &m_foe;
    // With no current selection the candidate is tried, and now passes both the visible mode and
    // the range: 100 - 1 is below 900.
    EXPECT_EQ(&m_foe, SkillbarUseTarget(10, 0));
    EXPECT_EQ(std::vector<std::string>{"skill 7"}, m_selection.set);
    // Out of range it is passed over.
    m_selection.set.clear();
    // The view still reports the foe as visible, so it is the range that fails: 1000 - 1 = 999.
    // The null target stays and nothing is set.
    m_foe.position = {1000, 0, 0, 0};
    EXPECT_EQ(nullptr, SkillbarUseTarget(10, 0));
    EXPECT_TRUE(m_selection.set.empty());
}

}  // namespace
