/*
 * Drives the buff manager of a created character and checks what it holds, what it tells observers
 * and what its formulas give. The fixture loads four small skill definitions, creates a character
 * on agent 7 and registers a listener that turns callbacks into text lines, so a test can compare
 * the whole order of events. Some tests send buff messages through a plain CombatBuff::IContext;
 * others call the manager directly, to pick the source agent or to see the return values. The
 * formula test at the end works without the fixture, on a CBuffFake and two local combatants.
 */
#include "Game/Char/CombatBuff.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatBuffContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CombatClient;
using CharTest::CFakeAgent;
using CharTest::MonsterWord;

namespace {

// Buff skills 1 and 2 share effect key 11 (immobilize); skill 3 has the key
// that is never counted; skill 4 is no buff.
Content::CPool* LoadBuffs() {
    ContentTest::CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Chill"}, {u"DataId", u"1"}, {u"Status", u"Immobilize"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Frost"}, {u"DataId", u"2"}, {u"Status", u"Immobilize"}});
    // No Status here: this is what leaves the skill with BUFF_EFFECT_KEY_NONE, while the two above
    // get key 11 from theirs.
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Plain"}, {u"DataId", u"3"}});
    file.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Strike"}, {u"DataId", u"4"}});
    const std::vector<uint8_t> bytes = file.Bytes();
    // The entry only points into bytes, so the vector has to stay alive until the load call below
    // has returned.
    const Content::ContentFile one = {u"Vlm.Common.Skill", static_cast<uint32_t>(bytes.size()), bytes.data()};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, &one, {0, nullptr});
}

// Records the notifications as short strings in arrival order. Comparing the whole list also
// catches an extra, missing or swapped notification, which separate flags would not.
class CHeard final : public ICombatantNotify {
public:
    void OnBuffActivated(ICombatant*, const BuffData* b) override {
        // Copied during the callback: the instance changes later, so reading it through the
        // pointer after the call could not tell whether the flag was set before or after observers
        // were told.
        activeSeen.push_back(b->isActive);
        Say("active " + std::to_string(b->buffId));
    }
    void OnBuffAdded(ICombatant*, const BuffData* b) override { Say("added " + std::to_string(b->buffId)); }
    void OnBuffRemoved(ICombatant*, const BuffData* b) override { Say("removed " + std::to_string(b->buffId)); }
    void OnEffectBegin(ICombatant*, uint32_t key) override { Say("begin " + std::to_string(key)); }
    void OnEffectEnd(ICombatant*, uint32_t key) override { Say("end " + std::to_string(key)); }
    // Takes itself off the list, so the dying combatant is not left with a registration.
    void OnCombatantDestroyed(ICombatant* c) override { c->UnregisterNotify(this); }
    void Say(const std::string& what) { events.push_back(what); }
    std::vector<std::string> events;
    std::vector<uint32_t> activeSeen;  // isActive as each activation is told
};

// Gives each test a fresh character with no buffs, on agent 7, which is why the messages below
// name 7 as their target.
class CombatBuffTest : public ::testing::Test {
protected:
    CombatBuffTest() : content(LoadBuffs()), agent(7, MonsterWord(1)) {
        // The content has to be installed before a test runs, because Skill() and the skill ids in
        // the add messages are resolved through ContentContext().
        ContentContextSet(&content);
        character = context->CharacterCreate(&agent);
        character->RegisterNotify(&heard);
    }
    // Runs before the members are destroyed, so the global content context no longer points at the
    // content member when that goes away.
    ~CombatBuffTest() override { ContentContextSet(nullptr); }
    const CBuffMgr& Buffs() const { return character->GetBuffs(); }
    // Looks the definition up by the DataId given in LoadBuffs, so Skill(2) is Frost. An id
    // without a definition, such as 99, is used only in a message.
    const Content::CSkillDef* Skill(uint32_t id) {
        return Content::ContentDefCast<Content::CSkillDef>(
            ContentContext()->FindByDataId(Content::CSkillDef::TYPE, id));
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // character context goes before the listener, the agent and the content that its character
    // uses.
    CharTest::CHost host;
    CharTest::CPoolContent content;
    CFakeAgent agent;
    CHeard heard;
    CharTest::CContextScope context;
    CharClient::CCharacter* character = nullptr;
};

TEST_F(CombatBuffTest, AnEffectBeginsWithItsFirstInstanceAndEndsWithItsLast) {
    ASSERT_NE(nullptr, Skill(1));
    ASSERT_EQ(11u, CombatBuffEffectKey(Skill(1)));
    // Hides the fixture's member of the same name, which is the character context. This plain
    // IContext runs the built-in handling, which finds the character by agent id 7.
    CombatBuff::IContext context;
    // The ids arrive as 30, 10, 20, so that iteration by id differs from arrival order. Buffs 30
    // and 10 share key 11, whose count goes 1, 2, and only the first of them begins the effect.
    context.AddBuff(7, 0, 1, 30, 5, 2, 0);
    context.AddBuff(7, 0, 2, 10, 5, 2, 1);
    context.AddBuff(7, 0, 3, 20, 5, 2, 1);
    EXPECT_TRUE(Buffs().IsEffectActive(11));
    EXPECT_TRUE(character->HasCombatBuffKey(11));
    // Buff 20 is present with this key, yet the key reads as inactive because it is not counted.
    EXPECT_FALSE(Buffs().IsEffectActive(CombatClient::BUFF_EFFECT_KEY_NONE));
    // Counts by skill and not by effect key: Chill and Frost share key 11, but only one instance
    // is Frost.
    EXPECT_EQ(1u, Buffs().CountBuffs(Skill(2)));
    EXPECT_TRUE(Buffs().HasBuff(Skill(3)));
    // In buff-id order whatever the arrival order.
    uint32_t it = 0;
    std::vector<uint32_t> order;
    while (const BuffData* buff = Buffs().GetNextBuff(&it))
        order.push_back(buff->buffId);
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), order);

    // Takes the count of key 11 from 2 to 1, so the effect goes on. Removing buff 10 takes it to 0
    // and ends it, after the removal itself is told.
    context.RemoveBuff(7, 0, 30);
    EXPECT_TRUE(Buffs().IsEffectActive(11));
    context.RemoveBuff(7, 0, 10);
    context.RemoveBuff(7, 0, 20);
    context.RemoveBuff(7, 0, 20);  // absent: nothing
    EXPECT_FALSE(Buffs().IsEffectActive(11));
    EXPECT_EQ((std::vector<std::string>{"added 30", "begin 11", "added 10", "added 20", "removed 30", "removed 10",
                                        "end 11", "removed 20"}),
              heard.events);
}

TEST_F(CombatBuffTest, MessagesThatDoNotFitChangeNothing) {
    CombatBuff::IContext context;
    // Added inactive, so that the first activation of buff 10 below is valid and only the second
    // is refused.
    context.AddBuff(7, 0, 1, 10, 5, 2, 0);
    // Drops the lines of the setup above, so the list compared below holds only what the messages
    // under test caused.
    heard.events.clear();
    TestSupport::CLogLines log;
    context.AddBuff(7, 0, 2, 10, 5, 2, 0);  // id present
    context.AddBuff(7, 0, 4, 11, 5, 2, 0);  // no buff
    context.AddBuff(7, 0, 99, 12, 5, 2, 0);  // no such skill
    context.AddBuff(8, 0, 1, 13, 5, 2, 0);  // no such combatant
    context.ActivateBuff(7, 14);             // absent
    context.ActivateBuff(7, 10);
    context.ActivateBuff(7, 10);  // active already
    EXPECT_EQ((std::vector<std::string>{"active 10"}), heard.events);
    // Five messages that never fit, plus the second activation of buff 10, make six; the first
    // activation logs no error.
    EXPECT_EQ(6u, log.Count(LOG_ERROR));
    uint32_t it = 0;
    // One buff and then null: buff 10 is still there and none of the refused adds left an instance
    // behind.
    ASSERT_NE(nullptr, Buffs().GetNextBuff(&it));
    EXPECT_EQ(nullptr, Buffs().GetNextBuff(&it));
}

TEST_F(CombatBuffTest, ASourcesLevelAndAttributesComeFromTheCharacterOrGadgetThatAppliedIt) {
    // A gadget combatant with fixed, distinct values (level 40, attribute 7 of 70, attribute 6 of
    // 60), so a result shows which of them the formula read.
    struct CGadgetSource final : ICombatant {
        uint32_t GetAttribute2() const override { return 0; }
        uint32_t GetAttribute2Capped() const override { return 0; }
        uint32_t GetAttribute1() const override { return 0; }
        IBuffMgr* GetBuffMgr() override { return nullptr; }
        CharClient::ICharacter* GetChar() override { return nullptr; }
        uint32_t GetCombatantType() const override { return COMBATANT_TYPE_GADGET; }
        uint32_t GetLevel() const override { return 40; }
        float GetCriticalDefense() const override { return 0.0f; }
        const void* GetGadget() const override { return nullptr; }
        uint32_t GetAttribute7() const override { return 70; }
        uint32_t GetAttribute6() const override { return 60; }
        void RegisterNotify(ICombatantNotify*) override {}
        void UnregisterNotify(ICombatantNotify*) override {}
        void NotifyBuffActivated(const BuffData*) override {}
        void NotifyBuffAdded(Agent::IAgent*, const BuffData*) override {}
        void NotifyBuffRemoved(Agent::IAgent*, const BuffData*) override {}
        void NotifyEffectBegin(uint32_t) override {}
        void NotifyEffectEnd(uint32_t) override {}
    };
    // Static because the finder is a plain function pointer: its lambda cannot capture, and may
    // name only objects that outlive the scope.
    static CGadgetSource s_turret;
    CombatClientSetGadgetCombatantFinder(
        [](AgentId id) -> ICombatant* { return id == 9 ? &s_turret : nullptr; });
    // The finder knows agent 9 but answers null for 10, which gives one source with a combatant
    // and one without.
    CFakeAgent turret(9, 0, AGENT_CATEGORY_DYNAMIC);
    CFakeAgent stranger(10, 0, AGENT_CATEGORY_DYNAMIC);
    // The interface has no calls that change buffs, so the test goes down to the concrete manager,
    // where it can also pass its own source agents.
    auto* manager = static_cast<CBuffMgr*>(character->GetBuffMgr());
    ASSERT_TRUE(manager->AddBuff(&turret, Skill(1), 40, 0, 1, 1));
    ASSERT_TRUE(manager->AddBuff(&stranger, Skill(2), 41, 0, 1, 1));
    ASSERT_TRUE(manager->AddBuff(&agent, Skill(3), 42, 0, 1, 1));
    // base 2, coefficient 0.5: source level x base + attribute 6 x coefficient
    const Content::CSkillBuffModifier levelRule{nullptr, 0, 2.0f, 3, 0.5f};
    // 2 x 40 + 0.5 x 60 = 110.
    EXPECT_FLOAT_NEAR(2.0f * 40 + 0.5f * 60, manager->EvaluateBuffModifier(&levelRule, 40));
    // attribute 7 of the source
    const Content::CSkillBuffModifier attributeRule{nullptr, 0, 2.0f, 1, 0.5f};
    // Formula 1 also multiplies the base by the count, which is 1 here: 2 x 1 + 0.5 x 70 = 37.
    EXPECT_FLOAT_NEAR(2.0f + 0.5f * 70, manager->EvaluateBuffModifier(&attributeRule, 40));
    // an agent that is no combatant gives 0
    EXPECT_FLOAT_NEAR(0.0f, manager->EvaluateBuffModifier(&levelRule, 41));
    // a character source gives its own level
    EXPECT_FLOAT_NEAR(2.0f * character->GetLevel() + 0.5f * character->GetAttribute6(),
                      manager->EvaluateBuffModifier(&levelRule, 42));
    // Each instance holds a reference to its source agent, and turret and stranger are locals, so
    // the buffs must go before this scope ends.
    manager->RemoveBuff(nullptr, 40);
    manager->RemoveBuff(nullptr, 41);
    manager->RemoveBuff(nullptr, 42);
    // The finder is global state; without this reset later tests would still find the turret under
    // agent 9.
    CombatClientSetGadgetCombatantFinder(nullptr);
}

// An effect that ended begins again with the next instance of its key.
TEST_F(CombatBuffTest, AnEffectThatEndedBeginsAgain) {
    CombatBuff::IContext context;
    context.AddBuff(7, 0, 1, 10, 5, 2, 1);
    context.RemoveBuff(7, 0, 10);
    EXPECT_FALSE(Buffs().IsEffectActive(11));
    // A different skill and buff id but the same key 11, so the second beginning depends on the
    // key's count having returned to 0.
    context.AddBuff(7, 0, 2, 11, 5, 2, 1);
    EXPECT_TRUE(Buffs().IsEffectActive(11));
    context.RemoveBuff(7, 0, 11);
    EXPECT_EQ((std::vector<std::string>{"added 10", "begin 11", "removed 10", "end 11", "added 11", "begin 11",
                                        "removed 11", "end 11"}),
              heard.events);
}

// Activation restarts the instance's clock; observers see it active.
TEST_F(CombatBuffTest, ActivationRestartsTheClockAndObserversSeeItActive) {
    TestSupport::CLogLines log;
    auto* manager = static_cast<CBuffMgr*>(character->GetBuffMgr());
    EXPECT_FALSE(manager->AddBuff(nullptr, Skill(4), 12, 0, 1, 0));  // no buff
    ASSERT_TRUE(manager->AddBuff(nullptr, Skill(1), 10, 0, 1, 0));
    EXPECT_FALSE(manager->AddBuff(nullptr, Skill(2), 10, 0, 1, 0));  // id present
    uint32_t it = 0;
    const BuffData* buff = manager->GetNextBuff(&it);
    ASSERT_NE(nullptr, buff);
    const uint32_t created = buff->startTime;
    // The clock counts in milliseconds. Without the wait, adding and activating could fall in the
    // same one, and a restarted start time would equal the old.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return TimeGetMs() != created; }));
    EXPECT_TRUE(manager->ActivateBuff(10));
    // Reads through the pointer taken before the activation: the manager changes the instance in
    // place, so the caller sees the new time without iterating again.
    EXPECT_NE(created, buff->startTime);
    EXPECT_EQ(1u, buff->isActive);
    EXPECT_EQ(std::vector<uint32_t>{1}, heard.activeSeen);
    EXPECT_FALSE(manager->ActivateBuff(10));  // active already
    EXPECT_FALSE(manager->ActivateBuff(11));  // absent
    manager->RemoveBuff(nullptr, 10);
}

// Calls EvaluateModifier with a CBuffFake, so no buff has to be added and no content loaded. The
// manager is only the second operand of the formulas.
TEST(CombatBuffFormula, EachFormulaTypeReadsItsValues) {
    struct CSource final : ICombatant {
        uint32_t GetAttribute2() const override { return 0; }
        uint32_t GetAttribute2Capped() const override { return 0; }
        uint32_t GetAttribute1() const override { return 0; }
        IBuffMgr* GetBuffMgr() override { return nullptr; }
        CharClient::ICharacter* GetChar() override { return nullptr; }
        uint32_t GetCombatantType() const override { return COMBATANT_TYPE_GADGET; }
        uint32_t GetLevel() const override { return level; }
        float GetCriticalDefense() const override { return 0.0f; }
        const void* GetGadget() const override { return nullptr; }
        uint32_t GetAttribute7() const override { return 70; }
        uint32_t GetAttribute6() const override { return 60; }
        void RegisterNotify(ICombatantNotify*) override {}
        void UnregisterNotify(ICombatantNotify*) override {}
        void NotifyBuffActivated(const BuffData*) override {}
        void NotifyBuffAdded(Agent::IAgent*, const BuffData*) override {}
        void NotifyBuffRemoved(Agent::IAgent*, const BuffData*) override {}
        void NotifyEffectBegin(uint32_t) override {}
        void NotifyEffectEnd(uint32_t) override {}
        uint32_t level = 0;
    };
    CSource source, target;
    // The two levels differ, so formula 3 (source level 20) and formula 5 (target level 30) cannot
    // be mistaken for each other.
    source.level = 20;
    target.level = 30;
    const CBuffFake fake(&source, &target, 3);
    CBuffMgr manager(&target);
    struct Case {
        uint32_t formula;
        float expected;
    };
    // base 2, coefficient 0.5
    const Case cases[] = {{0, 2.0f + 0.5f * 3}, {1, 2.0f * 3 + 0.5f * 70}, {2, 2.0f},
                          {3, 2.0f * 20 + 0.5f * 60}, {4, 2.0f}, {5, 2.0f + 0.5f * 30}};
    for (const Case& c : cases) {
        const Content::CSkillBuffModifier modifier{nullptr, 0, 2.0f, c.formula, 0.5f};
        EXPECT_FLOAT_NEAR(c.expected, manager.EvaluateModifier(&modifier, &fake)) << c.formula;
    }
    TestSupport::CLogLines log;
    // 6 is the first value past the last formula type; the result has to be 0 and not the base of
    // 2.
    const Content::CSkillBuffModifier bad{nullptr, 0, 2.0f, 6, 0.5f};
    EXPECT_FLOAT_NEAR(0.0f, manager.EvaluateModifier(&bad, &fake));
    EXPECT_EQ(1u, log.Count(LOG_ERROR));
}

}  // namespace
