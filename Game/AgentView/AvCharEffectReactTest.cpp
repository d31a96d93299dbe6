/*
 * Drives CAvCharEffect, which turns the events of one character into visual effects, and checks
 * what each event starts, where it attaches and how it ends. A test first fills the Host with
 * skill lists, buff counts, positions and states, then calls an event method, then reads the
 * outcome from the record of created effects or from the getters of the view. The view asks the
 * host during the call, so a field has to be set before the event that depends on it. Effects of a
 * second view land in the same record, so tests with two characters tell them apart by name or
 * host.
 */
#include "Game/AgentView/AvCharEffect.h"

#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/VecNear.h"

#include <gtest/gtest.h>

namespace {

using namespace AvEffectTest;

// Makes a distinct agent address for each n, so Other(1) is 0x100 and Other(2) is 0x200. No agent
// lives there: the pointers serve as map keys and for comparison, and nothing may dereference
// them. Keep n above zero, since zero would give the null agent.
Agent::IAgent* Other(uintptr_t n) {
    return reinterpret_cast<Agent::IAgent*>(n * 0x100);
}

constexpr uint32_t SKILL = 40;
constexpr uint32_t STOWABLE = 41;

// Fixture with one plain buff skill and one stowable one. Members are destroyed in reverse order,
// so the view goes before the host it points to and before the effects it may still stop; moving
// the view above them would break that.
class CharReactTest : public testing::Test {
protected:
    void SetUp() override {
        // List 0 holds the effect that lasts as long as the buff, list 1 the one that plays once
        // when the buff arrives. The stowable skill fills list 0 alone, so its tests see a single
        // effect.
        host.skills[SKILL][0] = {Entry(u"buff aura")};
        host.skills[SKILL][1] = {Entry(u"buff burst")};
        host.buffFlags[SKILL] = 0;
        host.skills[STOWABLE][0] = {Entry(u"weapon glow")};
        host.buffFlags[STOWABLE] = AV_SKILL_BUFF_STOWABLE;
    }
    // The record keeps effects that were stopped or ended, so counting by name alone gives the
    // number ever created. This filter leaves the running ones: after a stow and a redraw the glow
    // has two records but one live effect.
    std::vector<FakeEffect*> Live(const std::u16string& name) {
        std::vector<FakeEffect*> out;
        for (FakeEffect* e : effects.Of(name)) {
            if (!e->stopped && !e->ended)
                out.push_back(e);
        }
        return out;
    }

    FakeEffects effects;
    Host host;
    // Held by pointer so that a test can destroy the view midway and check what its destructor
    // gives back.
    std::unique_ptr<CAvCharEffect> view = std::make_unique<CAvCharEffect>(&host);
};

TEST_F(CharReactTest, StowableBuffShowsOnlyWithWeaponsDrawn) {
    AvBuff buff{7, STOWABLE};
    // The test keeps the count itself: the host has to report the instance by the time the view
    // hears of it.
    host.buffCounts[STOWABLE] = 1;
    view->OnBuffAdded(buff);
    EXPECT_TRUE(effects.Of(u"weapon glow").empty());
    // With the weapons stowed the buff is remembered as a pair instead of shown, which is what
    // lets a later draw start the glow without a new buff event.
    EXPECT_EQ(view->GetStowedCount(), 1u);

    host.weaponsDrawn = true;
    view->OnWeaponsDrawnChanged(true);
    ASSERT_EQ(Live(u"weapon glow").size(), 1u);
    FakeEffect* glow = Live(u"weapon glow")[0];
    // Duration -1 goes with looping effects that run until the view stops them; the one-shot burst
    // in the next test has 0.
    EXPECT_EQ(glow->duration, -1);
    EXPECT_TRUE(glow->loop && glow->started && glow->flag1 && glow->flag2);
    EXPECT_EQ(view->GetStowedCount(), 0u);

    // A plain buff stays through stowing; the stowable one is kept for later.
    view->OnBuffAdded({3, SKILL});
    host.weaponsDrawn = false;
    view->OnWeaponsDrawnChanged(false);
    EXPECT_TRUE(glow->stopped);
    // Stowing lets the glow finish its course instead of cutting it off.
    EXPECT_FALSE(glow->stoppedAtOnce);
    EXPECT_EQ(view->GetStowedCount(), 1u);
    EXPECT_EQ(Live(u"buff aura").size(), 1u);
    // Only the aura counts here: a stowed buff moves from the effect count to the stowed count,
    // never in both.
    EXPECT_EQ(view->GetBuffEffectCount(), 1u);

    host.weaponsDrawn = true;
    view->OnWeaponsDrawnChanged(true);
    EXPECT_EQ(Live(u"weapon glow").size(), 1u);
    // Two records against one live effect show that drawing again creates a new glow and does not
    // revive the stopped one.
    EXPECT_EQ(effects.Of(u"weapon glow").size(), 2u);

    // Removed while stowed: the kept pair goes.
    host.weaponsDrawn = false;
    view->OnWeaponsDrawnChanged(false);
    // Zero instances left means the buff is gone for good. If the removal cleared only running
    // effects, the kept pair would bring the glow back at the next draw.
    host.buffCounts[STOWABLE] = 0;
    view->OnBuffRemoved(buff);
    EXPECT_EQ(view->GetStowedCount(), 0u);
    host.weaponsDrawn = true;
    view->OnWeaponsDrawnChanged(true);
    EXPECT_TRUE(Live(u"weapon glow").empty());
}

// The view holds one set of effects per buff key, however many instances stack. Adding looks for
// an existing set; removing asks the host how many instances remain and ends the set only at zero.
TEST_F(CharReactTest, BuffEffectsOncePerKeyAndUntilTheLastInstance) {
    AvBuff buff{3, SKILL};
    host.buffCounts[SKILL] = 1;
    view->OnBuffAdded(buff);
    // The burst plays for the first instance only.
    EXPECT_EQ(effects.Of(u"buff burst").size(), 1u);
    host.buffCounts[SKILL] = 2;
    view->OnBuffAdded(buff);
    // Going from one instance to two creates neither a second aura nor a second burst.
    EXPECT_EQ(effects.Of(u"buff aura").size(), 1u);
    ASSERT_EQ(effects.Of(u"buff burst").size(), 1u);
    EXPECT_EQ(effects.Of(u"buff burst")[0]->duration, 0);

    // The count is lowered before the event because the view reads the instances that are left.
    // With 1 left the aura stays, with 0 it ends.
    host.buffCounts[SKILL] = 1;
    view->OnBuffRemoved(buff);
    EXPECT_EQ(Live(u"buff aura").size(), 1u);
    host.buffCounts[SKILL] = 0;
    view->OnBuffRemoved(buff);
    EXPECT_TRUE(Live(u"buff aura").empty());
    EXPECT_EQ(view->GetBuffEffectCount(), 0u);
    // A second removal finds nothing and ends nothing.
    view->OnBuffRemoved(buff);

    // The model reloaded: every buff effect re-applies.
    host.buffCounts[SKILL] = 1;
    view->OnBuffAdded(buff);
    view->OnModelReloaded();
    // The first aura was stopped above, so the live one is the aura just added. It is re-applied
    // once and kept, not replaced.
    EXPECT_EQ(Live(u"buff aura")[0]->reapplies.size(), 1u);
}

// Damage type and critical flag are the last two arguments. The tests walk the choice of effect
// name: the skill's own hit list comes first, and a common name built from the damage type fills
// in when that list is empty.
TEST_F(CharReactTest, HitEffects) {
    host.controlled = true;
    // Critical, an attacker without a character view, no critical list: the fallback name.
    view->OnDamage(SKILL, Other(1), 2, 1);
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Common Fire CritT").size(), 1u);
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Common Hit Flash").size(), 1u);
    // The critical hit gives the stronger rumble, 0.5 and 0.25, and a camera shake; the plain hit
    // further down gives 0.2 and leaves the shake count at one.
    ASSERT_EQ(effects.rumbles.size(), 1u);
    EXPECT_FLOAT_NEAR(effects.rumbles[0].first, 0.5f);
    EXPECT_FLOAT_NEAR(effects.rumbles[0].second, 0.25f);
    EXPECT_EQ(host.shakes, std::vector<uint32_t>{0});

    // A plain hit with a hit list and an attacker whose view plays list 9.
    Host attackerHost;
    attackerHost.skills[SKILL][9] = {Entry(u"swing trail")};
    CAvCharEffect attacker(&attackerHost);
    // The defender's view reaches the attacker's view through this map. The swing trail is listed
    // in attackerHost only, so its appearance proves that list 9 was read from the attacker's
    // host.
    host.agentEffects[Other(1)] = &attacker;
    host.skills[SKILL][7] = {Entry(u"skill hit")};
    view->OnDamage(SKILL, Other(1), 4, 0);
    EXPECT_EQ(effects.Of(u"skill hit").size(), 1u);
    // The skill has a hit list now, so the common lightning effect must not play on top of it.
    EXPECT_TRUE(effects.Of(u"Vlm.Common.Effect.Common Lightning HitT").empty());
    EXPECT_EQ(effects.Of(u"swing trail").size(), 1u);
    EXPECT_FLOAT_NEAR(effects.rumbles[1].first, 0.2f);
    EXPECT_EQ(host.shakes.size(), 1u);

    // A damage type beyond the table shows nothing and ends nothing.
    size_t count = effects.effects.size();
    view->OnDamage(SKILL, Other(1), 9, 1);
    // The bad type comes with a null attacker here, so the call also has to cope without one.
    view->OnDamage(SKILL, nullptr, 200, 0);
    EXPECT_EQ(effects.effects.size(), count);
    EXPECT_EQ(effects.rumbles.size(), 2u);
}

TEST_F(CharReactTest, DeathDownedAndPersonality) {
    // Values 9 and 1 have no death effect. Value 3 has one for death but none for being downed, so
    // the two events do not share one table.
    view->OnDeath(9);
    view->OnDeath(1);
    view->OnDowned(3);
    EXPECT_TRUE(effects.effects.empty());
    view->OnDeath(3);
    ASSERT_EQ(effects.Of(u"Vlm.Common.Effect.Death Ice").size(), 1u);
    EXPECT_TRUE(effects.Last()->started);

    // Indexed by personality value: 0, 2 and 3 give Allure, 1, 5 and 6 Fervor, 4, 7 and 8 Poise.
    // Value 4, for example, must yield the definition named "Vlm.Common.Effect.Conversation.Poise
    // Activate".
    const char16_t* expected[] = {u"Allure", u"Fervor", u"Allure", u"Allure", u"Poise",
                                  u"Fervor", u"Fervor", u"Poise",  u"Poise"};
    for (uint32_t value = 0; value < 9; ++value) {
        view->OnPersonalityActivated(value);
        std::u16string name = u"Vlm.Common.Effect.Conversation." + std::u16string(expected[value]) + u" Activate";
        EXPECT_EQ(effects.Last()->definition, Def(name)) << value;
    }
    size_t count = effects.effects.size();
    // One past the table and the largest unsigned value: the second would slip through a signed
    // comparison as -1.
    view->OnPersonalityActivated(9);
    view->OnPersonalityActivated(0xFFFFFFFF);
    EXPECT_EQ(effects.effects.size(), count);
}

// Kind 2 picks the stun effect and kind 0 the daze. While the held effect still runs, a further
// begin of whatever kind is ignored, so the first one wins until it ends.
TEST_F(CharReactTest, StunKeepsARunningEffect) {
    view->OnStunBegin(nullptr, 2);
    auto* stun = static_cast<FakeEffect*>(view->GetStun());
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->definition, Def(u"Vlm.Common.Effect.Common Stun BuffT"));
    EXPECT_FALSE(stun->flag1);
    EXPECT_TRUE(stun->flag2);
    EXPECT_EQ(stun->source, host.agent);
    view->OnStunBegin(nullptr, 0);
    EXPECT_EQ(view->GetStun(), stun);
    view->OnStunBegin(nullptr, 1);
    EXPECT_EQ(effects.effects.size(), 1u);

    // Ending it by hand imitates an effect that ran out by itself. The view still holds the
    // pointer, so it has to look at the effect's state before it decides to keep it.
    stun->ended = true;
    view->OnStunBegin(nullptr, 0);
    EXPECT_EQ(static_cast<FakeEffect*>(view->GetStun())->definition, Def(u"Vlm.Common.Effect.Common Daze BuffT"));
    auto* daze = static_cast<FakeEffect*>(view->GetStun());
    view->OnStunEnd();
    // The end of a stun cuts the effect off, unlike the stowed glow, which may finish.
    EXPECT_TRUE(daze->stoppedAtOnce);
    EXPECT_EQ(view->GetStun(), nullptr);
}

TEST_F(CharReactTest, EmotesAndLurks) {
    // The first number of an entry marks it as looping, the second is its time. For an emote the
    // looping entry ignores its 300 and gets -1, as it must last until the emote ends, while the
    // other keeps 300.
    host.timed[5] = {{1, 300, Def(u"emote loop")}, {0, 300, Def(u"emote puff")}};
    view->OnEmoteBegin(5);
    ASSERT_EQ(view->GetEmoteEffectCount(), 2u);
    FakeEffect* loop = effects.Of(u"emote loop")[0];
    FakeEffect* puff = effects.Of(u"emote puff")[0];
    EXPECT_EQ(loop->duration, -1);
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(puff->duration, 300);
    EXPECT_FALSE(puff->controlled);
    // A second begin without an end replaces the running set; otherwise the old loop would have
    // nobody left to stop it.
    view->OnEmoteBegin(5);
    EXPECT_TRUE(loop->stopped && !loop->stoppedAtOnce);
    view->OnEmoteEnd();
    EXPECT_EQ(view->GetEmoteEffectCount(), 0u);

    // Clearing destroys the recorded effects, so it comes after OnEmoteEnd, when the view has let
    // go of them.
    effects.effects.clear();
    view->OnLurkBegin(5);
    ASSERT_EQ(effects.effects.size(), 2u);
    // A lurk keeps the entry's own 300 even when it loops, where the emote turned the same entry
    // into -1.
    EXPECT_EQ(effects.effects[0]->duration, 300);
    EXPECT_TRUE(effects.effects[0]->loop);
    EXPECT_TRUE(effects.effects[0]->flag1);
    EXPECT_FALSE(effects.effects[0]->flag2);
    EXPECT_EQ(effects.effects[0]->source, nullptr);
    view->OnLurkBegin(99);
    EXPECT_EQ(effects.effects.size(), 2u);
}

TEST_F(CharReactTest, SkillEffectsAndWeapons) {
    // The character stands at (100, 200, -50), so the way to this agent is (0, 200, 0), which
    // normalises to the forward (0, 1, 0) expected below.
    host.agentPositions[Other(2)] = {100, 400, -50};
    host.skills[SKILL][15] = {Entry(u"begin", AV_ATTACH_TOWARD, 0, 2, 99)};
    host.skills[SKILL][16] = {Entry(u"begin weapon")};
    host.skills[SKILL][2] = {Entry(u"step once", AV_ATTACH_AT, 2)};
    host.skills[SKILL][3] = {Entry(u"step loop", AV_ATTACH_AT, 1, 1)};
    host.skills[SKILL][6] = {Entry(u"second weapon")};
    host.agentModels[Other(2)] = reinterpret_cast<NModel::IModel*>(uintptr_t{0x9000});
    host.weaponState = 8;

    view->OnSkillBegin(SKILL, Other(2));
    // Lists 15 and 16 both loop and are held until the skill ends.
    EXPECT_EQ(view->GetSkillEffectCount(), 2u);
    FakeEffect* begin = effects.Of(u"begin")[0];
    EXPECT_TRUE(begin->loop);
    EXPECT_EQ(begin->source, host.agent);
    EXPECT_VEC_NEAR(begin->Forward(), 0, 1, 0, 1e-5f);
    EXPECT_EQ(begin->model, host.model);
    EXPECT_EQ(begin->targetModel, host.agentModels[Other(2)]);
    EXPECT_EQ(begin->attachToken, 99u);
    // Weapon state 8 puts the first-weapon lists on the second weapon.
    EXPECT_EQ(effects.Of(u"begin weapon")[0]->model, host.weapons[1]);

    view->OnSkillStepEffect(SKILL);
    // The step creates three effects, but the count rises by one: only list 3 loops, so lists 2
    // and 6 play out without being held.
    EXPECT_EQ(view->GetSkillEffectCount(), 3u);
    FakeEffect* once = effects.Of(u"step once")[0];
    // The third argument of Entry follows the same pattern as in ServerStartedEffects: 2 creates
    // the effect without starting it, 1 starts it with flag1 alone.
    EXPECT_FALSE(once->started);
    EXPECT_FALSE(once->loop);
    FakeEffect* stepLoop = effects.Of(u"step loop")[0];
    EXPECT_TRUE(stepLoop->started && stepLoop->flag1 && !stepLoop->flag2);
    EXPECT_EQ(stepLoop->targetModel, host.model);
    // State 8 swaps the weapons, so list 6, which is on weapons[1] in state 5, goes on weapons[0].
    EXPECT_EQ(effects.Of(u"second weapon")[0]->model, host.weapons[0]);

    view->OnSkillEnd();
    // A normal end ends the held effects; the fizzle below stops them at once and adds an effect
    // of its own.
    EXPECT_TRUE(begin->ended && stepLoop->ended);
    EXPECT_EQ(view->GetSkillEffectCount(), 0u);

    // Outside a weapon state nothing goes on a weapon.
    host.weaponState = 0;
    view->OnSkillBegin(SKILL, nullptr);
    // The effect is still created, since index 1 exists, but it stays unstarted because it has no
    // weapon to go on.
    EXPECT_FALSE(effects.Of(u"begin weapon")[1]->started);
    view->OnSkillFizzle();
    EXPECT_TRUE(effects.Of(u"begin")[1]->stoppedAtOnce);
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Common Skill Fizzle").size(), 1u);
    EXPECT_EQ(view->GetSkillEffectCount(), 0u);
}

// A list entry plays for its definition's own time; lists 3, 5, 15 and 16
// loop. Lists 4, 5, 9 and 16 go on the first weapon, 6 on the second, the
// others on the character's model.
TEST_F(CharReactTest, EachListLoopsAndAttachesItsOwnWay) {
    // State 5 is one without the swap, so weapons[0] and weapons[1] can be expected directly.
    host.weaponState = 5;
    for (uint32_t list = 0; list < AV_SKILL_EFFECT_LISTS; ++list) {
        auto* effect = static_cast<FakeEffect*>(view->StartListEffect(Entry(u"entry"), list, nullptr));
        ASSERT_NE(nullptr, effect) << list;
        EXPECT_EQ(0, effect->duration) << list;
        const bool loops = list == 3 || list == 5 || list == 15 || list == 16;
        EXPECT_EQ(loops, effect->loop) << list;
        const bool firstWeapon = list == 4 || list == 5 || list == 9 || list == 16;
        EXPECT_EQ(firstWeapon ? host.weapons[0] : list == 6 ? host.weapons[1] : host.model, effect->model) << list;
    }
}

// The weapon state picks the weapon: the first weapon's lists go on the
// first weapon in states 4 to 7 and 12 to 15 and on the second in 8 and 9,
// list 6 the other way round, and on none in any other state.
TEST_F(CharReactTest, TheWeaponStateChoosesTheWeapon) {
    // Runs to 16, one past the last state that has a weapon, and crosses the gap at 10 and 11.
    // Lists 4 and 6 represent the two weapon groups.
    for (uint32_t state = 0; state <= 16; ++state) {
        host.weaponState = state;
        const bool first = (state >= 4 && state <= 7) || (state >= 12 && state <= 15);
        const bool second = state == 8 || state == 9;
        auto* firstList = static_cast<FakeEffect*>(view->StartListEffect(Entry(u"first"), 4, nullptr));
        auto* secondList = static_cast<FakeEffect*>(view->StartListEffect(Entry(u"second"), 6, nullptr));
        // Both effects are returned in every state; a missing weapon shows in the started flag,
        // not as a null result.
        ASSERT_TRUE(firstList && secondList) << state;
        EXPECT_EQ(first || second, firstList->started) << state;
        EXPECT_EQ(first || second, secondList->started) << state;
        if (first || second) {
            EXPECT_EQ(host.weapons[first ? 0 : 1], firstList->model) << state;
            EXPECT_EQ(host.weapons[first ? 1 : 0], secondList->model) << state;
        }
    }
}

// Streak 0 reads list 13 and streak 1 list 14, each with its own slot. Unlike the same lists
// passed to StartListEffect, which go on the character's model for time 0, a streak goes on the
// weapon and runs until stopped.
TEST_F(CharReactTest, Streaks) {
    host.skills[SKILL][13] = {Entry(u"streak a")};
    host.skills[SKILL][14] = {Entry(u"streak b")};
    host.weaponState = 5;
    view->OnSkillStreakBegin(SKILL, 0);
    view->OnSkillStreakBegin(SKILL, 1);
    auto* a = static_cast<FakeEffect*>(view->GetStreak(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->model, host.weapons[0]);
    EXPECT_EQ(a->duration, -1);
    view->OnSkillStreakBegin(SKILL, 0);
    EXPECT_TRUE(a->stopped);
    view->OnSkillStreakBegin(SKILL, 2);
    // Three effects: the two first streaks and the replacement for slot 0. Index 2 is outside the
    // slots and adds none.
    EXPECT_EQ(effects.effects.size(), 3u);
    view->OnSkillCancel();
    EXPECT_EQ(view->GetStreak(0), nullptr);
    EXPECT_EQ(view->GetStreak(1), nullptr);
}

// Preloads are counted per definition. The view takes them when the character becomes controlled
// and must give back each one on a slot change and in its destructor, or the counts never return
// to 0.
TEST_F(CharReactTest, PreloadsForTheControlledCharacter) {
    host.skills[SKILL][4] = {Entry(u"preload a"), Entry(u"preload b")};
    host.skills[77][0] = {Entry(u"level up")};
    host.skills[81][0] = {Entry(u"magician")};
    host.skills[90][0] = {Entry(u"new slot")};
    // The fixed names lead to skill ids through the host, and those ids to their effect lists, so
    // 77 ends up preloading "level up" although it is on no skill slot.
    host.skillNames[u"Vlm.Common.Skill.Common.Common Level Up"] = 77;
    host.skillNames[u"Vlm.Common.Skill.Quest.Skill Magician Spell 3"] = 81;
    host.skillbar[2] = SKILL;
    host.mapId = 212;

    view->OnSkillbarRefresh();
    EXPECT_EQ(effects.preloads[Def(u"preload a")], 0);
    host.controlled = true;
    view->OnControlledChanged(false);
    // The event argument counts: false creates no scenes although the host already reports the
    // character as controlled.
    EXPECT_FALSE(CAvCharEffect::HasWaterScenes());
    view->OnControlledChanged(true);
    EXPECT_EQ(effects.preloads[Def(u"preload a")], 1);
    EXPECT_EQ(effects.preloads[Def(u"preload b")], 1);
    EXPECT_EQ(effects.preloads[Def(u"level up")], 1);
    EXPECT_EQ(effects.preloads[Def(u"magician")], 1);
    EXPECT_EQ(effects.preloads[Def(u"Vlm.Common.Effect.Event Bandit Bombcart Smoke")], 1);
    EXPECT_TRUE(CAvCharEffect::HasWaterScenes());

    // The slot holds the new skill before the event, and the old one is passed along, since the
    // host can no longer name it and its preloads have to be released.
    host.skillbar[2] = 90;
    view->OnSlotSkillChanged(2, SKILL);
    EXPECT_EQ(effects.preloads[Def(u"preload a")], 0);
    EXPECT_EQ(effects.preloads[Def(u"new slot")], 1);
    view = nullptr;
    EXPECT_EQ(effects.preloads[Def(u"new slot")], 0);
    EXPECT_FALSE(CAvCharEffect::HasWaterScenes());
}

TEST_F(CharReactTest, ServerStartedEffects) {
    // The fifth field of the record settles start and flags: 0 starts with both flags, 1 with
    // flag1 alone, 3 with flag2 alone, and 2 creates the effect but leaves it unstarted.
    struct Case {
        uint32_t kind;
        bool started, flag1, flag2;
    } cases[] = {{0, true, true, true}, {1, true, true, false}, {2, false, false, false}, {3, true, false, true}};
    for (const Case& c : cases) {
        view->OnServerEffect({Def(u"server"), nullptr, host.agent, 500, c.kind, 0});
        FakeEffect* e = effects.Last();
        EXPECT_EQ(e->duration, 500);
        EXPECT_EQ(e->started, c.started) << c.kind;
        EXPECT_EQ(e->flag1, c.flag1) << c.kind;
        EXPECT_EQ(e->flag2, c.flag2) << c.kind;
    }
    size_t count = effects.effects.size();
    // For another agent, or on a target that is neither character nor gadget: nothing.
    view->OnServerEffect({Def(u"server"), Other(3), host.agent, 0, 0, 0});
    view->OnServerEffect({Def(u"server"), host.agent, Other(4), 0, 0, 0});
    view->OnServerEffect({Def(u"server"), host.agent, nullptr, 0, 0, 0});
    EXPECT_EQ(effects.effects.size(), count);

    Host targetHost;
    CAvCharEffect target(&targetHost);
    // Registering a view for Other(4) is what makes it a valid target; the same agent was refused
    // a few lines above.
    host.targetHosts[Other(4)] = &target;
    host.agentModels[Other(4)] = reinterpret_cast<NModel::IModel*>(uintptr_t{0xA000});
    host.agentPositions[Other(4)] = {1, 2, 3};
    view->OnServerEffect({Def(u"server"), host.agent, Other(4), 0, AV_ATTACH_AT, 0x55});
    FakeEffect* e = effects.Last();
    // The effect belongs to the target's view and stands at the target's position, with the
    // character's own model as its target model.
    EXPECT_EQ(e->host, &target);
    EXPECT_EQ(e->model, host.agentModels[Other(4)]);
    EXPECT_EQ(e->targetModel, host.model);
    EXPECT_EQ(e->attachToken, 0x55u);
    EXPECT_VEC_NEAR(e->Position(), 1, 2, 3, 1e-6f);
}

TEST_F(CharReactTest, ArmourLootAndSetUp) {
    int helmet = 0;
    // The address of a local variable is the item's key; the view hands it to the host and does
    // not look inside.
    host.armor[&helmet] = {3, {{1, 0, Def(u"helmet glow")}, {1, 0, Def(u"helmet sparks")}}};
    host.position.z = 5.0f;
    view->OnArmorEquipped(&helmet);
    EXPECT_EQ(view->GetArmorEffectCount(), 2u);
    // At z 5 the character is under water, and a change of armour also brings the breath up to
    // date.
    EXPECT_NE(view->GetBreath(), nullptr);
    view->OnArmorRemoved(&helmet);
    EXPECT_EQ(view->GetArmorEffectCount(), 0u);
    EXPECT_TRUE(effects.Of(u"helmet glow")[0]->stopped);
    int unknown = 0;
    view->OnArmorEquipped(&unknown);
    EXPECT_EQ(view->GetArmorEffectCount(), 0u);

    view->OnLootStateChanged(true);
    // The repeated event must not start a second sparkle.
    view->OnLootStateChanged(true);
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Common Corpse Sparkle").size(), 1u);
    view->OnLootRemoved();
    EXPECT_EQ(view->GetCorpseSparkle(), nullptr);

    // Set-up: the race's personal effect, the buffs already there and loot.
    effects.effects.clear();
    Host other;
    other.race = 4;
    other.loot = true;
    other.skills[SKILL][0] = {Entry(u"buff aura")};
    other.buffFlags[SKILL] = 0;
    // The buff and the loot exist before the view does, so no event announces them; Initialize has
    // to collect them from the host.
    other.buffs = {{3, SKILL}};
    CAvCharEffect fresh(&other);
    fresh.Initialize();
    EXPECT_EQ(fresh.GetBuffEffectCount(), 1u);
    EXPECT_NE(fresh.GetCorpseSparkle(), nullptr);
    fresh.PlayPersonalEffect();
    ASSERT_EQ(effects.Of(u"Vlm.Common.Effect.Vidirar Dust").size(), 1u);
    EXPECT_EQ(effects.Last()->duration, 1000);
    fresh.SetEnabled(false);
    fresh.PlayPersonalEffect();
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Vidirar Dust").size(), 1u);
}

// Height z grows downwards and the water surface lies at 0, so z 5 is under water and -5 above it.
// The water landing is placed at the surface, not at the character.
TEST_F(CharReactTest, LandingsBlocksAndSuppression) {
    host.position.z = 5.0f;
    view->OnLand(false);
    EXPECT_EQ(effects.Last()->definition, Common(AV_EFFECT_LAND_WATER));
    EXPECT_FLOAT_NEAR(effects.Last()->Position().z, 0.0f);
    host.position.z = -5.0f;
    view->OnLand(true);
    EXPECT_EQ(effects.Last()->definition, Common(AV_EFFECT_LAND_HARD));
    view->OnLandSplat();
    view->OnKnockback();
    view->OnKnockdown();
    EXPECT_EQ(effects.Last()->definition, Def(u"Vlm.Common.Effect.Common Knockdown"));
    EXPECT_EQ(host.shakes, (std::vector<uint32_t>{3, 4, 5}));
    host.controlled = true;
    view->OnKnockback();
    // While controlled, the same knockback uses shake 2, a value absent from the uncontrolled run
    // above.
    EXPECT_EQ(host.shakes.back(), 2u);

    // The character is at (100, 200, -5) by now. The attacker has the same z, so the direction is
    // (200, 0, 0) and the forward exactly (1, 0, 0).
    host.agentPositions[Other(5)] = {300, 200, -5};
    view->OnBlock(Other(5));
    FakeEffect* block = effects.Last();
    EXPECT_EQ(block->source, Other(5));
    EXPECT_VEC_NEAR(block->Forward(), 1, 0, 0, 1e-5f);
    EXPECT_FALSE(block->started);

    size_t count = effects.effects.size();
    view->SetEnabled(false);
    view->OnBlock(Other(5));
    view->OnStunBegin(nullptr, 2);
    view->OnDeath(2);
    view->OnLand(true);
    EXPECT_EQ(effects.effects.size(), count);
    view->SetEnabled(true);
    view->OnDeath(2);
    // One more effect, not five: events that arrive while the view is disabled are dropped, not
    // kept for later.
    EXPECT_EQ(effects.effects.size(), count + 1);
}

}  // namespace
