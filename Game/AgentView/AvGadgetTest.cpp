/*
 * Drives the gadget views through fake gadgets, a fake host and fake effects, and checks what
 * reaches the model, the effects, the manager and the log. Most tests create a view with the
 * fixture's Make, change the gadget or host, then call Advance or a notice and read what the fakes
 * recorded. The context tests instead let Connect and the creation notices make the views, and the
 * module tests run over the gadget module's own agents and messages. Views register with shared
 * objects, so each test's clean-up has to run while the fakes those views use still exist.
 */
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvGadgetTestSupport.h"
#include "Game/AgentView/AvSelectionTestSupport.h"
#include "Game/Effect/EfTestSupport.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace AvGadgetTest;
using AvEffectTest::Def;
using AvEffectTest::FakeEffects;

constexpr float PI = 3.14159265f;

class AvGadgetViewTest : public testing::Test {
protected:
    // The gadgets went first: their views wait in the dropped list.
    ~AvGadgetViewTest() override {
        // The destructor body runs before the members are destroyed, so views deleted here can
        // still release their models and stop their effects through m_host and m_effects.
        AvContextGet()->GetManager()->Clear();
        AvContextGet()->DeleteDroppedViews();
    }
    CAvGadget* Make(FakeGadget* gadget) {
        // gtest's ASSERT macros return without a value, which a function returning a pointer can't
        // do. A null view is therefore reported by EXPECT and still handed to the caller.
        CAvGadget* view = CAvGadget::Create(gadget);
        EXPECT_TRUE(view);
        return view;
    }
    FakeEffects m_effects;
    FakeHost m_host;
};

// The gadget's type picks the view's class: turret and meter have their own, and a lever gets
// neither of them. Creation joins a view to the manager, the gadget's observers and a model, and
// deletion has to undo each of these.
TEST_F(AvGadgetViewTest, TheFactoryMakesTheKindOfTheTypeAndTheViewLeavesEverythingItJoined) {
    FakeGadget turret(31, GadgetClient::GADGET_TYPE_TURRET), meter(32, GadgetClient::GADGET_TYPE_METER),
        lever(33, GadgetClient::GADGET_TYPE_LEVER);
    // All three views load through the one host, which is why the load count below is 3 while a
    // single deletion gives one release.
    CAvGadget* views[] = {Make(&turret), Make(&meter), Make(&lever)};
    EXPECT_TRUE(dynamic_cast<CAvGadgetTurret*>(views[0]));
    EXPECT_TRUE(dynamic_cast<CAvGadgetMeter*>(views[1]));
    EXPECT_FALSE(dynamic_cast<CAvGadgetTurret*>(views[2]) || dynamic_cast<CAvGadgetMeter*>(views[2]));
    CAvManager* manager = AvContextGet()->GetManager();
    EXPECT_EQ(views[2], manager->Get(33));
    EXPECT_EQ(1u, lever.notifies.count(views[2]));
    EXPECT_EQ(3, m_host.loads);

    delete views[2];
    EXPECT_EQ(nullptr, manager->Get(33));
    EXPECT_TRUE(lever.notifies.empty());
    EXPECT_EQ(1, m_host.model.releases);
    ASSERT_EQ(1u, m_effects.stoppedHosts.size());
    // The view is cast to its effect host base before the comparison, because with several bases
    // that part of the object may lie at another address than the view itself.
    EXPECT_EQ(static_cast<EffectClient::IEffectHost*>(views[2]), m_effects.stoppedHosts[0]);

    // A second view for an agent that has one is refused.
    TestSupport::CLogLines log;
    // Built directly rather than through Create, so that the refusal by Initialize can be watched
    // on an object the test still holds. It is declared after the gadget and so is destroyed
    // before it.
    CAvGadget twin(&turret);
    twin.Initialize();
    EXPECT_EQ(views[0], manager->Get(31));
    EXPECT_TRUE(log.Has("already has a view", LOG_ERROR));
}

TEST_F(AvGadgetViewTest, TheLoadedModelPlaysTheStateAnimationAtTheStateTimeAndFadesIn) {
    FakeGadget gadget(40, GadgetClient::GADGET_TYPE_LEVER);
    // One millisecond short of three seconds: cutting to whole seconds gives 2, where rounding
    // would give 3.
    gadget.animTimeMs = 2999;
    CAvGadget* view = Make(&gadget);
    ASSERT_EQ(1u, m_host.model.fades.size());
    EXPECT_FLOAT_NEAR(0.0f, m_host.model.fades[0]);  // hidden until loaded
    // A frame passes before the model has loaded, and nothing may play in it; the state animation
    // has to wait for the load rather than be lost.
    view->Advance(0.016f, Vec3{});
    EXPECT_TRUE(m_host.model.plays.empty());

    m_host.model.loaded = true;
    view->Advance(0.016f, Vec3{});
    ASSERT_EQ(1u, m_host.model.plays.size());
    EXPECT_EQ(gadget.sequence, m_host.model.plays[0].token);
    EXPECT_EQ(0xCu, m_host.model.plays[0].flags);
    EXPECT_FLOAT_NEAR(2.0f, m_host.model.plays[0].time);  // whole seconds
    // The frame that first sees the loaded model both starts the animation and shows the model, so
    // the last fade recorded goes from 0 to 1.
    EXPECT_FLOAT_NEAR(1.0f, m_host.model.fades.back());
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(1u, m_host.model.plays.size());  // once

    // A state change plays the new state from its start.
    gadget.sequence = 0x99;
    view->OnGadgetUpdated(&gadget);
    EXPECT_EQ(0x99u, m_host.model.plays.back().token);
    // The gadget's state time is still 2999 ms here, so a start at 0 shows that the time is used
    // for the first play after loading and not for a later change of state.
    EXPECT_FLOAT_NEAR(0.0f, m_host.model.plays.back().time);
}

// Runs once for a model the view loads itself and once for a model taken from the map's prop,
// since both ways have to end with the same controller tokens.
TEST_F(AvGadgetViewTest, TheLoadedModelsTokensGoIntoItsControllerWithTheirDefaults) {
    for (const bool prop : {false, true}) {
        // Each round gets its own host, so tokens set in the first round can't satisfy the checks
        // of the second.
        FakeHost host;
        host.model.controller = true;
        // The model supplies a property for value A alone. A must come through unchanged, and B,
        // which the model lacks, must get its default.
        host.model.properties[AV_GADGET_VALUE_A] = 0x0000000500000001ull;
        FakeGadget gadget(prop ? 50 : 49, GadgetClient::GADGET_TYPE_LEVER);
        gadget.prop = prop;
        CAvGadget* view = Make(&gadget);
        view->Advance(0.016f, Vec3{});
        EXPECT_TRUE(host.model.tokens.empty()) << "nothing before the model has loaded";
        host.model.loaded = true;
        // Only the prop round depends on this flag; setting both lets one loop body serve the two
        // kinds of gadget.
        host.propLoaded = true;
        view->Advance(0.016f, Vec3{});
        // The second frame shows that the tokens still hold after the frame that first set them.
        view->Advance(0.016f, Vec3{});
        EXPECT_EQ(0x0000000500000001ull, host.model.tokens[AV_GADGET_VALUE_A]) << prop;
        EXPECT_EQ(AV_GADGET_VALUE_B_DEFAULT, host.model.tokens[AV_GADGET_VALUE_B]) << prop;
        // Deleted here because this round's host, model and gadget end with the loop body.
        delete view;
    }
}

TEST_F(AvGadgetViewTest, TheSpawnStatePlaysItsAnimationOrTheSpawnEffect) {
    for (const bool instance : {true, false}) {
        FakeHost host;
        host.model.loaded = true;
        // Decides whether the model can make an instance of the spawn animation. The view asks for
        // the animation in both rounds, and falls back to the common spawn effect when no instance
        // comes of it.
        host.model.makesInstance = instance;
        FakeGadget gadget(41, GadgetClient::GADGET_TYPE_LEVER);
        gadget.sequence = AV_GADGET_STATE_SPAWN;
        CAvGadget* view = Make(&gadget);
        view->Advance(0.016f, Vec3{});
        // The spawn animation from its start, and no state animation after it.
        ASSERT_EQ(1u, host.model.plays.size());
        EXPECT_EQ(AV_GADGET_ANIM_SPAWN, host.model.plays[0].token);
        EXPECT_EQ(0x14u, host.model.plays[0].flags);
        EXPECT_FLOAT_NEAR(0.0f, host.model.plays[0].time);
        EXPECT_FLOAT_NEAR(1.0f, host.model.fades.back());
        EXPECT_EQ(instance ? 0u : 1u, m_effects.Of(u"Vlm.Common.Effect.Common Spawn").size()) << instance;
        delete view;
    }
}

TEST_F(AvGadgetViewTest, AGadgetWithoutAModelShowsNothingAndSurvivesEveryNotice) {
    // Set before Make, so the view never has a model. Each call below would normally reach one,
    // and has to end without an effect or a crash.
    m_host.hasModel = false;
    FakeGadget gadget(42, GadgetClient::GADGET_TYPE_LEVER);
    CAvGadget* view = Make(&gadget);
    view->Advance(0.016f, Vec3{});
    view->OnGadgetDamage(&gadget, 10.0f, nullptr, nullptr, 1, 1, 0);
    view->OnGadgetAnimLoopBreak(&gadget);
    view->ShowSpawn();
    EXPECT_TRUE(m_effects.effects.empty());
    // A bone that can't be found gives the unset vector, which callers test with AvIsUnset; the
    // overhead position below has a fallback instead.
    EXPECT_TRUE(AvIsUnset(view->GetBonePosition(AV_GADGET_BONE_OVERHEAD)));
    Vec3 overhead{};
    view->GetOverheadPosition(&overhead);
    EXPECT_FLOAT_NEAR(200.0f, overhead.y);  // the gadget's own position
}

TEST_F(AvGadgetViewTest, AHitPlaysTheSkillsListOrTheDamageTypesPropHitAndDrivesTheController) {
    FakeGadget gadget(43, GadgetClient::GADGET_TYPE_LEVER);
    CharTest::CFakeAgent source(44, 0);
    source.position = {0.0f, 0.0f, 0.0f, 0};
    m_host.model.controller = true;
    CAvGadget* view = Make(&gadget);
    // A made-up address with no object behind it. It serves as an identity to hand to the host, so
    // nothing on this path may read through it.
    const auto* skill = reinterpret_cast<const Content::IContentDef*>(uintptr_t{0x5000});

    // A critical hit with no critical list: the fire type's prop hit, from
    // the gadget itself, not looping, on the gadget's model.
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 1 | 16, 0);
    auto fire = m_effects.Of(u"Vlm.Common.Effect.Common Prop Fire HitT");
    ASSERT_EQ(1u, fire.size());
    // The hit has a source agent, yet the fallback effect names the gadget's own agent as its
    // source. Effects from a skill's list name the attacker, as the next hit shows.
    EXPECT_EQ(&gadget.agent, fire[0]->source);
    EXPECT_FALSE(fire[0]->loop);
    EXPECT_TRUE(fire[0]->started && fire[0]->flag1 && fire[0]->flag2);
    EXPECT_EQ(view->GetModel(), fire[0]->model);
    EXPECT_FLOAT_NEAR(1.0f, m_host.model.values[AV_GADGET_HIT_CRITICAL]);
    EXPECT_FLOAT_NEAR(0.0f, m_host.model.values[AV_GADGET_HIT_FLAG1]);
    EXPECT_FLOAT_NEAR(1.0f, m_host.model.values[AV_GADGET_HIT_FLAG4]);
    EXPECT_EQ(0x0000000300000007ull, m_host.model.tokens[AV_GADGET_HIT_WEAPON_KIND]);
    // One hit fires one trigger, so the length of this list counts the hits that reached the
    // controller.
    ASSERT_EQ(1u, m_host.model.triggers.size());
    EXPECT_EQ(AV_GADGET_HIT_TRIGGER, m_host.model.triggers[0]);

    // A normal hit plays the skill's list 7 from the source, looping.
    m_host.lists[AV_GADGET_EFFECT_LIST_HIT] = {{Def(u"Skill Hit"), 3, 0, 1, 77}};
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 2, 0);
    auto hit = m_effects.Of(u"Skill Hit");
    ASSERT_EQ(1u, hit.size());
    EXPECT_EQ(&source, hit[0]->source);
    EXPECT_TRUE(hit[0]->loop);
    EXPECT_EQ(77u, hit[0]->attachToken);
    EXPECT_EQ(1, hit[0]->transforms);  // kind 3: at the gadget, along its facing
    EXPECT_FLOAT_NEAR(200.0f, hit[0]->Position().y);
    EXPECT_FLOAT_NEAR(1.0f, hit[0]->Forward().x);
    // Still the one from the critical hit: a skill list that has entries replaces the prop hit and
    // is not added to it.
    EXPECT_EQ(1u, m_effects.Of(u"Vlm.Common.Effect.Common Prop Fire HitT").size());
    // The controller keeps its values between hits, so a flag that is absent has to be written as
    // 0. The first hit left this one at 1.
    EXPECT_FLOAT_NEAR(0.0f, m_host.model.values[AV_GADGET_HIT_CRITICAL]);
    EXPECT_FLOAT_NEAR(1.0f, m_host.model.values[AV_GADGET_HIT_FLAG1]);

    // A damage type beyond the table is the server's fault: logged, nothing.
    TestSupport::CLogLines log;
    // Type 9 is the first beyond the table, whose last row is 8. The effect count is taken
    // beforehand because the earlier hits' effects are still held.
    const size_t before = m_effects.effects.size();
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 9, 0, 0);
    EXPECT_EQ(before, m_effects.effects.size());
    // Two valid hits came before, so a count that stays at 2 shows the refused hit was turned away
    // before it drove the controller.
    EXPECT_EQ(2u, m_host.model.triggers.size());
    EXPECT_TRUE(log.Has("damage type 9", LOG_ERROR));

    // Kind 6 stands on the ground the ray finds, facing up from it.
    m_host.rayHits = true;
    // Kind 6 with mode 2: the effect is given its place and is then left unstarted, which the
    // started check below relies on.
    m_host.lists[AV_GADGET_EFFECT_LIST_HIT] = {{Def(u"Skill Ground"), 6, 2, 1, 0}};
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 0, 0);
    auto ground = m_effects.Of(u"Skill Ground");
    ASSERT_EQ(1u, ground.size());
    EXPECT_FLOAT_NEAR(1.0f, ground[0]->Up().z);
    EXPECT_FALSE(ground[0]->started);  // mode 2: placed only
    // The ground ray has to use its own mask, so that it looks for the ground and not for whatever
    // else stands in the way.
    EXPECT_EQ(AV_GROUND_RAY_MASK, m_host.rayMasks.back());
    m_host.rayHits = false;
}

TEST_F(AvGadgetViewTest, AHitsListEntriesStartByTheirAttachModeAndTargetAndTheAttackerPlaysItsList) {
    FakeGadget gadget(45, GadgetClient::GADGET_TYPE_LEVER);
    CharTest::CFakeAgent source(46, 0);
    AvEffectTest::Host attackerHost;
    attackerHost.weaponState = 4;  // first weapon drawn
    // Another address without an object. The weapon and the source model are told apart by pointer
    // alone, so neither may be dereferenced.
    auto* weapon = reinterpret_cast<NModel::IModel*>(uintptr_t{0x7100});
    attackerHost.weapons[0] = weapon;
    // The attacker has its own effects object over a host of its own, which lets the checks tell
    // an effect it made from one the gadget's view made.
    CAvCharEffect attacker(&attackerHost);
    auto* sourceModel = reinterpret_cast<NModel::IModel*>(uintptr_t{0x7000});
    // The gadget's host finds the attacker's effects and model by agent. Without these entries
    // neither the swing nor a target of 2 could be resolved.
    m_host.characterEffects[&source] = &attacker;
    m_host.characterModels[&source] = sourceModel;
    // The source is made the controlled agent on purpose: the effects' controlled flag would be
    // false anyway for a stranger, and the check below would prove nothing.
    m_host.controlledAgent = &source;
    CAvGadget* view = Make(&gadget);
    const auto* skill = reinterpret_cast<const Content::IContentDef*>(uintptr_t{0x5000});

    // Mode 0 starts with both flags, mode 1 with flag1 alone, mode 3 with flag2 alone, and mode 2
    // does not start. Target 0 means no model, 1 the gadget's own and 2 the source's. The last row
    // asks for target 1 but gets none, since an effect that isn't started is given no target.
    const struct {
        uint32_t mode, target;
        bool started, flag1, flag2;
        NModel::IModel* targetModel;
    } cases[] = {
        {0, 0, true, true, true, nullptr},
        {0, 1, true, true, true, view->GetModel()},
        {1, 2, true, true, false, sourceModel},
        {3, 2, true, false, true, sourceModel},
        {2, 1, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the counts of one below belong to this hit.
        m_effects.effects.clear();
        m_host.lists[AV_GADGET_EFFECT_LIST_HIT] = {{Def(u"Entry"), 3, c.mode, c.target, 5}};
        m_host.lists[AV_GADGET_EFFECT_LIST_ATTACKER] = {{Def(u"Swing"), 3, 0, 0, 0}};
        view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 0, 0);
        auto entry = m_effects.Of(u"Entry");
        ASSERT_EQ(1u, entry.size()) << c.mode << " " << c.target;
        EXPECT_FALSE(entry[0]->controlled) << "a hit on a gadget is never the controlled one's";
        EXPECT_EQ(&source, entry[0]->source);
        EXPECT_EQ(c.started, entry[0]->started) << c.mode << " " << c.target;
        EXPECT_EQ(c.flag1, entry[0]->flag1) << c.mode << " " << c.target;
        EXPECT_EQ(c.flag2, entry[0]->flag2) << c.mode << " " << c.target;
        EXPECT_EQ(c.targetModel, entry[0]->targetModel) << c.mode << " " << c.target;
        // The model and the attach token are handed over when an effect starts, so the mode 2 row
        // has nothing to compare.
        if (c.started) {
            EXPECT_EQ(view->GetModel(), entry[0]->model);
            EXPECT_EQ(5u, entry[0]->attachToken);
        }
        // The attacker's own list, on its drawn weapon.
        auto swing = m_effects.Of(u"Swing");
        ASSERT_EQ(1u, swing.size()) << c.mode << " " << c.target;
        // The swing's source is the agent of the attacker's own host and not the source passed to
        // the hit, which shows that the attacker's effects object made it.
        EXPECT_EQ(attackerHost.agent, swing[0]->source);
        EXPECT_EQ(weapon, swing[0]->model);
    }

    // The attacker's list is its own: without a hit list the gadget falls
    // back to the prop hit, placed toward the source (the ray aims at it),
    // made by the gadget, for no time, never the controlled one's, on no bone.
    m_host.lists.erase(AV_GADGET_EFFECT_LIST_HIT);
    m_effects.effects.clear();
    // Moved away from the origin, because the ray's other possible aim, the camera, gives the
    // origin when there is none. An aim at x 500 can then come from the source alone.
    source.position = {500.0f, 200.0f, 0.0f, 0};
    // Earlier hits cast rays too; clearing them makes index 0 the ray of the hit that follows.
    m_host.rays.clear();
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 0, 0);
    EXPECT_EQ(1u, m_effects.Of(u"Swing").size());
    auto fire = m_effects.Of(u"Vlm.Common.Effect.Common Prop Fire HitT");
    ASSERT_EQ(1u, fire.size());
    EXPECT_EQ(0, fire[0]->duration);
    EXPECT_FALSE(fire[0]->controlled);
    EXPECT_EQ(0u, fire[0]->attachToken);
    ASSERT_EQ(1u, m_host.rays.size());
    EXPECT_FLOAT_NEAR(500.0f, m_host.rays[0].second.x);

    // A list entry without a definition makes nothing; one with a
    // definition lasts no time.
    m_host.lists[AV_GADGET_EFFECT_LIST_HIT] = {{nullptr, 3, 0, 0, 0}, {Def(u"Entry"), 3, 0, 0, 0}};
    m_effects.effects.clear();
    view->OnGadgetDamage(&gadget, 10.0f, skill, &source, 2, 0, 0);
    EXPECT_EQ(2u, m_effects.effects.size());  // the entry and the attacker's swing
    ASSERT_EQ(1u, m_effects.Of(u"Entry").size());
    EXPECT_EQ(0, m_effects.Of(u"Entry")[0]->duration);

    // Without a model of its own the gadget shows nothing, but the attacker
    // still plays its list.
    m_host.hasModel = false;
    FakeGadget bare(47, GadgetClient::GADGET_TYPE_LEVER);
    CAvGadget* bareView = Make(&bare);
    m_effects.effects.clear();
    bareView->OnGadgetDamage(&bare, 10.0f, skill, &source, 2, 0, 0);
    // The hit list still holds its entry, so the absence of the effect comes from the missing
    // model and not from a missing list.
    EXPECT_TRUE(m_effects.Of(u"Entry").empty());
    EXPECT_EQ(1u, m_effects.Of(u"Swing").size());
}

// Types 1 and 8 share the physical name, and 9 has no name, which is what makes a hit of that type
// an error in the damage test.
TEST_F(AvGadgetViewTest, TheHitNameTableCoversEveryDamageType) {
    const struct {
        uint32_t type;
        const wchar* name;
    } rows[] = {
        {0, u"Vlm.Common.Effect.Common Prop Choking HitT"},   {1, u"Vlm.Common.Effect.Common Prop Physical HitT"},
        {3, u"Vlm.Common.Effect.Common Prop Ice HitT"},       {4, u"Vlm.Common.Effect.Common Prop Lightning HitT"},
        {8, u"Vlm.Common.Effect.Common Prop Physical HitT"},  {9, nullptr},
    };
    for (const auto& row : rows) {
        const wchar* name = AvGadgetHitEffectName(row.type);
        // The null row takes its own branch, since a string can't be built from a null pointer.
        // The others are compared as text, because equal names may lie at different addresses.
        if (!row.name)
            EXPECT_EQ(nullptr, name);
        else
            EXPECT_EQ(std::u16string(row.name), std::u16string(name)) << row.type;
    }
}

TEST_F(AvGadgetViewTest, TheFadeOutStartsASecondAfterTheNoticeAndRunsDown) {
    FakeGadget gadget(45, GadgetClient::GADGET_TYPE_LEVER);
    m_host.model.loaded = true;
    CAvGadget* view = Make(&gadget);
    view->OnGadgetBeginDestroy(&gadget);
    // Nine frames of 0.1 s make 900 ms. The 0.0995 s that follows brings 999.5 ms, and the last
    // 0.001 s passes the full second at 1000.5 ms.
    for (int i = 0; i < 9; ++i)
        view->Advance(0.1f, Vec3{});
    EXPECT_FALSE(view->IsFadingOut());
    // 999 ms on, a millisecond early: still shown.
    view->Advance(0.0995f, Vec3{});
    EXPECT_FALSE(view->IsFadingOut());
    // If a repeated notice started the delay again, the fade would begin about a second later and
    // the check after the next frame would fail.
    view->OnGadgetBeginDestroy(&gadget);  // already queued: no new delay
    view->Advance(0.001f, Vec3{});  // the second is up
    ASSERT_TRUE(view->IsFadingOut());
    float last = 1.0f;
    // Thirty frames are three seconds. The value must fall in each of them, so the fade may not
    // reach its end before the last frame, yet has to be below 0.05 by then.
    for (int i = 0; i < 30; ++i) {
        view->Advance(0.1f, Vec3{});
        EXPECT_LT(view->GetFadeValue(), last);
        last = view->GetFadeValue();
    }
    EXPECT_LT(last, 0.05f);
    // The value the view reports is also the one last handed to the model, so the two can't drift
    // apart.
    EXPECT_FLOAT_NEAR(last, m_host.model.fades.back());
}

TEST_F(AvGadgetViewTest, APropGadgetTakesTheMapsModelWhenReadyAndLosesItWithTheProp) {
    FakeGadget gadget(46, GadgetClient::GADGET_TYPE_LEVER);
    gadget.prop = true;
    // 4200 ms cut to whole seconds starts the animation at 4.0, the same rule as for a model
    // loaded from a file.
    gadget.animTimeMs = 4200;
    CAvGadget* view = Make(&gadget);
    // Until the map has the prop the view has no model, and it must not load one from a file
    // instead; the load count further down confirms that.
    EXPECT_EQ(nullptr, view->GetGadgetModel());
    m_host.propLoaded = true;
    m_host.model.loaded = true;
    view->Advance(0.016f, Vec3{});
    // The view takes the very model the map holds and not a copy, so the pointers are equal.
    ASSERT_EQ(&m_host.model, view->GetGadgetModel());
    // The state animation once: the loaded prop model plays nothing more.
    ASSERT_EQ(1u, m_host.model.plays.size());
    EXPECT_FLOAT_NEAR(4.0f, m_host.model.plays[0].time);
    EXPECT_EQ(0, m_host.loads);  // never from a file

    // The view notices that the prop is gone in its next frame. It then gives the model back once
    // and stops the effects it hosts, which may still be playing on that model.
    m_host.propLoaded = false;
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(nullptr, view->GetGadgetModel());
    EXPECT_EQ(1, m_host.model.releases);
    EXPECT_EQ(1u, m_effects.stoppedHosts.size());
    EXPECT_EQ(view, AvContextGet()->GetManager()->Get(46));  // the view stays
}

using AvSelectionTest::CHoverOnly;
using AvSelectionTest::COutlineFlags;

TEST_F(AvGadgetViewTest, AHoveredGadgetIsOutlinedWhileThePreferenceIsOnAndLosesItWithItsModel) {
    FakeGadget gadget(48, GadgetClient::GADGET_TYPE_LEVER);
    gadget.prop = true;
    m_host.propLoaded = true;
    COutlineFlags outline;
    // Makes the gadget's agent the hovered one for the whole test, so the preference and the model
    // are the two conditions left to vary.
    CHoverOnly selection(gadget.GetAgent());
    CAvGadget* view = Make(&gadget);
    view->Advance(0.016f, Vec3{});
    // Hovering is not enough by itself. The preference is read again in later frames, so switching
    // it on takes effect without a new hover.
    EXPECT_EQ(0u, outline.flags);  // the preference is off
    m_host.prefs.insert(AV_GADGET_PREF_SELECTION_RING);
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(m_host.model.GetEngineModel(), outline.model);
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, outline.flags);

    // The map's prop goes: its model leaves with no outline flags left.
    m_host.propLoaded = false;
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(0u, outline.flags);
    // The selection effect's own record is cleared along with the model's flags. Left set, it
    // would claim an outline on a model the view no longer has.
    EXPECT_EQ(0u, view->GetSelectionEffect().GetFlags() & AvSelectionEffect::FLAG_APPLIED);
}

TEST_F(AvGadgetViewTest, BonePositionsAreUnsetUntilLoadedAndForAnOriginBone) {
    FakeGadget gadget(47, GadgetClient::GADGET_TYPE_LEVER);
    // Three cases: bone 5 has a usable place, bone 6 lies at the origin, and bone 7, asked for
    // below, is not given at all.
    m_host.model.bones[5] = Vec3{1.0f, 2.0f, 3.0f};
    m_host.model.bones[6] = Vec3{0.0f, 0.0f, 0.0f};
    m_host.model.bones[AV_GADGET_BONE_OVERHEAD] = Vec3{100.0f, 200.0f, 90.0f};
    CAvGadget* view = Make(&gadget);
    EXPECT_TRUE(AvIsUnset(view->GetBonePosition(5)));  // not loaded yet
    m_host.model.loaded = true;
    view->Advance(0.016f, Vec3{});
    EXPECT_FLOAT_NEAR(2.0f, view->GetBonePosition(5).y);
    // A bone exactly at the origin is treated like one the model lacks, so 6 and 7 give the same
    // answer.
    EXPECT_TRUE(AvIsUnset(view->GetBonePosition(6)));
    EXPECT_TRUE(AvIsUnset(view->GetBonePosition(7)));
    // Only the origin itself is no place: one zero coordinate is.
    m_host.model.bones[8] = Vec3{0.0f, 5.0f, 7.0f};
    m_host.model.bones[9] = Vec3{4.0f, 5.0f, 0.0f};
    // The two bones added after loading are found without another frame, so positions are read
    // from the model when asked for.
    EXPECT_FLOAT_NEAR(5.0f, view->GetBonePosition(8).y);
    EXPECT_FLOAT_NEAR(4.0f, view->GetBonePosition(9).x);
    Vec3 overhead{};
    view->GetOverheadPosition(&overhead);
    // With the model loaded the overhead bone decides, and its height of 90 comes through; a
    // gadget without a model gives its own position instead.
    EXPECT_FLOAT_NEAR(90.0f, overhead.z);
}

TEST_F(AvGadgetViewTest, AnInvalidServerMatrixIsLoggedAndSkipsThePlacement) {
    FakeGadget gadget(48, GadgetClient::GADGET_TYPE_LEVER);
    CAvGadget* view = Make(&gadget);
    const int placed = m_host.model.transforms;
    // Creation places the model once, with the gadget's scale of 1.5. The refused frame is
    // measured against this count.
    EXPECT_EQ(1, placed);
    EXPECT_FLOAT_NEAR(1.5f, m_host.model.scale);
    // The host refuses the placement from here on. The model must then stay where it was rather
    // than take values that make no matrix.
    m_host.validMatrix = false;
    TestSupport::CLogLines log;
    view->Advance(0.016f, Vec3{});
    AvPlacement placement{};
    view->GetPlacement(&placement);
    EXPECT_EQ(placed, m_host.model.transforms);
    EXPECT_TRUE(log.Has("Gadget has invalid matrix", LOG_ERROR));
    // The refusal concerns the matrix; GetPlacement still fills in the position.
    EXPECT_FLOAT_NEAR(200.0f, placement.position.y);
}

TEST_F(AvGadgetViewTest, TheTurretTurnsTheShortWayThroughHalfATurn) {
    FakeGadget gadget(49, GadgetClient::GADGET_TYPE_TURRET);
    gadget.rotationMs = 1000;
    gadget.rotationRadians = PI;  // half a turn a second
    // Set before Make because the turret takes its starting yaw from the agent at creation. The
    // change afterwards becomes the target it turns toward.
    m_host.angles = Vec3{0.0f, 0.0f, 170.0f * PI / 180.0f};
    auto* view = static_cast<CAvGadgetTurret*>(Make(&gadget));
    m_host.angles.z = -170.0f * PI / 180.0f;
    // 20 degrees at 180 per second: a little over 0.11 s.
    float turned = 0.0f;
    // Four frames of 0.025 s at 180 degrees a second turn 18 degrees, from 170 to 188, which wraps
    // to -172. The long way round would bring the size of the yaw below 170 at once.
    for (int i = 0; i < 4; ++i) {
        view->Advance(0.025f, Vec3{});
        const float yaw = view->GetCurrentYaw();
        EXPECT_TRUE(std::fabs(yaw) >= 170.0f * PI / 180.0f - 1e-4f) << yaw;  // never through 0
        turned = yaw;
    }
    // Two degrees are left and this frame allows nine, so the turn has to stop at the target.
    view->Advance(0.05f, Vec3{});
    EXPECT_FLOAT_NEAR(-170.0f * PI / 180.0f, view->GetCurrentYaw());
    (void)turned;
    // Without a turret bone the whole model turns; with one, only the bone.
    EXPECT_TRUE(m_host.model.boneRotations.empty());
    // m[0] is the cosine of the yaw and m[3] the x of the position, so the whole matrix carries
    // the turn while there is no turret bone.
    EXPECT_FLOAT_NEAR(std::cos(-170.0f * PI / 180.0f), m_host.model.matrix.m[0]);
    EXPECT_FLOAT_NEAR(100.0f, m_host.model.matrix.m[3]);
    // The bone appears after creation, and the next frame already uses it, so the choice between
    // bone and whole model is made frame by frame.
    m_host.model.bones[AV_GADGET_BONE_TURRET] = Vec3{1.0f, 1.0f, 1.0f};
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(1u, m_host.model.boneRotations.size());
}

TEST_F(AvGadgetViewTest, ATurretsBoneTurnsFromTheCreationYawWhileTheModelKeepsIt) {
    FakeGadget gadget(63, GadgetClient::GADGET_TYPE_TURRET);
    gadget.rotationMs = 1000;
    gadget.rotationRadians = PI;  // 180 degrees a second
    const float degree = PI / 180.0f;
    m_host.angles = Vec3{0.0f, 0.0f, 30.0f * degree};
    m_host.model.bones[AV_GADGET_BONE_TURRET] = Vec3{1.0f, 1.0f, 1.0f};
    auto* view = static_cast<CAvGadgetTurret*>(Make(&gadget));
    m_host.angles.z = 90.0f * degree;
    // The turn goes from 30 toward 90 degrees at 180 a second, so each frame of 0.1 s adds 18:
    // first 48, then 66.
    for (const float expected : {48.0f, 66.0f}) {
        view->Advance(0.1f, Vec3{});
        EXPECT_FLOAT_NEAR(expected * degree, view->GetCurrentYaw());
        Quat model{}, bone{};
        MathQuatFromEuler(&model, Vec3{0.0f, 0.0f, 30.0f * degree});
        // The bone is given the full yaw of 48 or 66 degrees and not the difference from the
        // creation yaw, while the model beneath it stays at 30.
        MathQuatFromEuler(&bone, Vec3{0.0f, 0.0f, expected * degree});
        const Quat& placed = m_host.model.placement.rotation;
        const Quat& turned = m_host.model.boneRotations[AV_GADGET_BONE_TURRET];
        for (const auto& [want, got] : {std::pair{model, placed}, std::pair{bone, turned}}) {
            EXPECT_FLOAT_NEAR(want.x, got.x) << expected;
            EXPECT_FLOAT_NEAR(want.y, got.y) << expected;
            EXPECT_FLOAT_NEAR(want.z, got.z) << expected;
            EXPECT_FLOAT_NEAR(want.w, got.w) << expected;
        }
    }
    delete view;
}

TEST_F(AvGadgetViewTest, ATurretWithABadPlacementLeavesItsModelAndIndicatorWhereTheyWere) {
    FakeGadget gadget(64, GadgetClient::GADGET_TYPE_TURRET);
    auto* view = static_cast<CAvGadgetTurret*>(Make(&gadget));
    wchar texture[FILE_ID_PATH_CHARS];
    // The text has to be a path made from a file id, since any other text is refused and there
    // would be no indicator to watch.
    ASSERT_TRUE(FileMakeIdPath(0x1234, texture));
    view->OnTurretImageChanged(texture);
    view->OnTurretImageShown(1);
    ASSERT_EQ(1u, m_host.indicators.size());
    // The model was already placed at creation, so the check is that this count does not grow.
    const int matrices = m_host.model.matrices;
    // The server's placement is refused, or its angles make no matrix.
    m_host.validMatrix = false;
    // First way to fail: the host itself refuses the placement. In the second the host accepts it,
    // but a NaN angle makes no matrix.
    view->Advance(0.016f, Vec3{});
    m_host.validMatrix = true;
    m_host.angles = Vec3{std::nanf(""), 0.0f, 0.0f};
    // Opened after the first failure, so the error it finds must come from the NaN angles.
    TestSupport::CLogLines log;
    view->Advance(0.016f, Vec3{});
    EXPECT_TRUE(log.Has("Gadget has invalid matrix", LOG_ERROR));
    EXPECT_EQ(matrices, m_host.model.matrices);
    EXPECT_EQ(0, m_host.model.transforms);
    // The indicator was switched on above, so the missing draws come from the bad placement and
    // not from its being hidden.
    EXPECT_EQ(0, m_host.indicators[0]->draws);
    delete view;
}

TEST_F(AvGadgetViewTest, ATurretKeepsThePropsOwnScaleAndOtherwiseTakesTheGadgets) {
    // Tries a prop and a plain gadget, each with and without a turret bone, because the scale rule
    // has to hold whichever way the model is placed.
    for (const bool prop : {false, true}) {
        for (const bool bone : {false, true}) {
            FakeModel& model = m_host.model;
            m_host.propLoaded = true;
            // The scale the prop's model already carries. It differs from the gadget's 1.5, so the
            // final scale tells which of the two was taken.
            model.matrixScale = 2.5f;
            // The rounds share one model, so its counters and bones are put back before the next
            // view is made.
            model.matrices = 0;
            model.scale = 0.0f;
            model.bones.clear();
            if (bone)
                model.bones[AV_GADGET_BONE_TURRET] = Vec3{1.0f, 1.0f, 1.0f};
            FakeGadget gadget(prop ? 60 : 61, GadgetClient::GADGET_TYPE_TURRET);
            gadget.prop = prop;
            CAvGadget* view = Make(&gadget);
            view->Advance(0.016f, Vec3{});
            // Without the bone the model is placed by a matrix that holds the turn; with it no
            // matrix is set.
            EXPECT_EQ(!bone, model.matrices > 0) << prop << bone;
            EXPECT_FLOAT_NEAR(prop ? 2.5f : 1.5f, model.scale) << prop << bone;
            delete view;
        }
    }
}

TEST_F(AvGadgetViewTest, ATurretsImageTextGivesItsIndicatorWhichShowsOnlyWhileTheServerSaysSo) {
    FakeGadget gadget(62, GadgetClient::GADGET_TYPE_TURRET);
    // The gadget's position and the agent's placement from the host differ slightly, so the checks
    // can tell that the indicator is created at the first and drawn at the second.
    gadget.position = Vec3{10.0f, 20.0f, -30.0f};
    m_host.position = Vec3{11.0f, 22.0f, -33.0f};
    // A quarter turn, which must not reach the indicator: it is drawn with a rotation whose w is
    // 1, that is, unrotated.
    m_host.angles = Vec3{0.0f, 0.0f, PI / 2.0f};
    auto* view = static_cast<CAvGadgetTurret*>(Make(&gadget));
    // Tells through the gadget's observers instead of calling the view, so it also checks that the
    // view has joined them. The loop runs over a copy of the set, because a notice that changes
    // the set could make its iterators invalid.
    auto tell = [&](auto&& call) {
        for (GadgetClient::IGadgetNotify* n : std::set<GadgetClient::IGadgetNotify*>(gadget.notifies))
            call(n);
    };
    wchar first[FILE_ID_PATH_CHARS], second[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x1234, first));
    // The second path names a stream of a file, so both forms of archive path are accepted as
    // textures.
    ASSERT_TRUE(FileMakeIdStreamPath(0x5678, 2, second));

    tell([&](auto* n) { n->OnTurretImageChanged(first); });
    ASSERT_EQ(1u, m_host.indicators.size());
    FakeIndicator* indicator = m_host.indicators[0].get();
    EXPECT_EQ(indicator, view->GetIndicator());
    EXPECT_EQ(std::u16string(first), m_host.indicatorTextures[0]);
    EXPECT_FLOAT_NEAR(10.0f, m_host.indicatorPosition.x);  // at the gadget
    EXPECT_FLOAT_NEAR(-30.0f, m_host.indicatorPosition.z);
    // A new indicator is hidden until the server says otherwise; the frame that follows therefore
    // draws nothing.
    EXPECT_FALSE(indicator->enabled);
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(0, indicator->draws);

    tell([](auto* n) { n->OnTurretImageShown(1); });
    EXPECT_TRUE(indicator->enabled);
    view->Advance(0.016f, Vec3{});
    ASSERT_EQ(1, indicator->draws);
    EXPECT_FLOAT_NEAR(200.0f, indicator->scale);
    EXPECT_FLOAT_NEAR(11.0f, indicator->placement.position.x);  // at the agent, as it stands
    EXPECT_FLOAT_NEAR(-33.0f, indicator->placement.position.z);
    EXPECT_FLOAT_NEAR(1.0f, indicator->placement.rotation.w);

    // A new texture replaces the indicator, shown as the old one was.
    tell([&](auto* n) { n->OnTurretImageChanged(second); });
    ASSERT_EQ(2u, m_host.indicators.size());
    // The old indicator is released once when the new one takes its place. The fake still owns the
    // object, so its counter may be read afterwards.
    EXPECT_EQ(1, indicator->releases);
    indicator = m_host.indicators[1].get();
    EXPECT_EQ(std::u16string(second), m_host.indicatorTextures[1]);
    // No new shown message was sent, so the view itself has to remember the last one and apply it
    // to the replacement.
    EXPECT_TRUE(indicator->enabled);

    // A text that names no archive file is refused; the indicator stays.
    for (const wchar* bad : {u"../../home/player/.ssh/id", u"C:", u"tex", u"\u0100\u0100\u0100\u0100"}) {
        // A fresh log for each text, so an error from an earlier one can't pass for this one's.
        TestSupport::CLogLines log;
        tell([&](auto* n) { n->OnTurretImageChanged(bad); });
        EXPECT_TRUE(log.Has("names no archive file", LOG_ERROR));
        EXPECT_EQ(2u, m_host.indicators.size());
        EXPECT_EQ(0, indicator->releases);
        EXPECT_EQ(indicator, view->GetIndicator());
    }

    tell([](auto* n) { n->OnTurretImageShown(0); });
    EXPECT_FALSE(indicator->enabled);
    view->Advance(0.016f, Vec3{});
    // No frame ran between the replacement and the hiding, so an indicator that respects the flag
    // has no draws at all.
    EXPECT_EQ(0, indicator->draws);

    TestSupport::CLogLines quiet;
    tell([](auto* n) { n->OnTurretImageChanged(u""); });
    EXPECT_EQ(0u, quiet.Count("", LOG_ERROR)) << "no image is no error";
    EXPECT_EQ(1, indicator->releases);
    EXPECT_EQ(nullptr, view->GetIndicator());

    // Gives the view an indicator again, so that deleting the view has one to release.
    tell([&](auto* n) { n->OnTurretImageChanged(first); });
    delete view;
    EXPECT_EQ(1, m_host.indicators.back()->releases);
}

TEST_F(AvGadgetViewTest, TheMeterScrubsTheFillAnimationDownAndEndsEmpty) {
    FakeGadget gadget(50, GadgetClient::GADGET_TYPE_METER);
    gadget.progress = 1.0f;
    // The meter motion belongs to this state. With progress at 1 the view starts at the full end
    // and has nothing to follow until the progress changes.
    gadget.sequence = CAvGadgetMeter::STATE_METER;
    // The length of the fill animation sets the speed: at 2 s, a frame of 0.5 s moves the fraction
    // by 0.25.
    m_host.model.controlDuration = 2.0f;
    auto* view = static_cast<CAvGadgetMeter*>(Make(&gadget));
    EXPECT_FLOAT_NEAR(1.0f, view->GetShownFraction());
    gadget.progress = 0.5f;
    view->Advance(0.5f, Vec3{});
    EXPECT_EQ(CAvGadgetMeter::ANIM_FILL, m_host.model.plays.back().token);
    EXPECT_FLOAT_NEAR(0.75f, view->GetShownFraction());  // 0.5 s of a 2 s fill
    ASSERT_FALSE(m_host.model.controlTimes.empty());
    // The scrub time is the shown fraction of the fill's length, 0.75 of 2 s.
    EXPECT_FLOAT_NEAR(1.5f, m_host.model.controlTimes.back());
    view->Advance(1.0f, Vec3{});
    EXPECT_FLOAT_NEAR(0.5f, view->GetShownFraction());  // not past the target

    gadget.progress = 0.0f;
    const int stops = m_host.model.stops;
    // From 0.5 the fraction falls by 0.25 a frame and reaches 0 in the second. The third changes
    // nothing, so the empty animation and the stop of the fill come once.
    for (int i = 0; i < 3; ++i)
        view->Advance(0.5f, Vec3{});
    EXPECT_FLOAT_NEAR(0.0f, view->GetShownFraction());
    EXPECT_EQ(CAvGadgetMeter::ANIM_EMPTY, m_host.model.plays.back().token);
    // Counted from before the loop, since the fill may have been stopped earlier for other
    // reasons.
    EXPECT_EQ(stops + 1, m_host.model.stops);
}

TEST_F(AvGadgetViewTest, AResourceNodeSparklesOnlyWhileItCanBeGathered) {
    FakeGadget gadget(53, GadgetClient::GADGET_TYPE_RESOURCE_NODE);
    auto* view = dynamic_cast<CAvGadgetResourceNode*>(Make(&gadget));
    ASSERT_TRUE(view);
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(nullptr, view->GetSparkle());
    // Usability alone switches the sparkle on. The view looks at it in each frame, so no notice
    // has to be sent.
    gadget.usable = true;
    view->Advance(0.016f, Vec3{});
    view->Advance(0.016f, Vec3{});
    auto sparkles = m_effects.Of(AV_GADGET_SPARKLE_EFFECT);
    ASSERT_EQ(1u, sparkles.size());  // made once
    EXPECT_EQ(sparkles[0], view->GetSparkle());
    EXPECT_FLOAT_NEAR(100.0f, sparkles[0]->Position().x);
    // m[0], m[4] and m[8] are the first column of the matrix, and the length of that column is the
    // scale.
    EXPECT_FLOAT_NEAR(1.0f, std::sqrt(sparkles[0]->transform.m[0] * sparkles[0]->transform.m[0] +
                                      sparkles[0]->transform.m[4] * sparkles[0]->transform.m[4] +
                                      sparkles[0]->transform.m[8] * sparkles[0]->transform.m[8]))
        << "scale 1";
    gadget.usable = false;  // gathered
    view->Advance(0.016f, Vec3{});
    EXPECT_TRUE(sparkles[0]->stopped);
    // The sparkle is stopped without being cut off at once, and the view lets go of it in the same
    // frame.
    EXPECT_FALSE(sparkles[0]->stoppedAtOnce);
    EXPECT_EQ(nullptr, view->GetSparkle());
    gadget.usable = true;  // respawned
    view->Advance(0.016f, Vec3{});
    // A respawned node gets a second effect; the stopped one is not started again.
    EXPECT_EQ(2u, m_effects.Of(AV_GADGET_SPARKLE_EFFECT).size());
    delete view;
    EXPECT_TRUE(m_effects.Of(AV_GADGET_SPARKLE_EFFECT)[1]->stopped);
}

TEST_F(AvGadgetViewTest, APropBossPlaysItsAnimationOnceFiresItsTimedEffectsAndReturnsToIdle) {
    FakeGadget boss(55, GadgetClient::GADGET_TYPE_PROP_BOSS);
    // Each record begins with its time in milliseconds and then the effect's id. Two share the
    // time 1500, so both are due in the same frame.
    boss.substate.effects.Add({500, 1, 0, 0});
    boss.substate.effects.Add({1500, 2, 0, 0});
    boss.substate.effects.Add({1500, 0, 0, 0});  // unknown to the content
    auto* view = dynamic_cast<CAvGadgetPropBoss*>(Make(&boss));
    ASSERT_TRUE(view);
    view->PlayAnimation(0xABC, 0.0f);
    EXPECT_EQ(0xABCu, view->GetCurrentAnimation());
    EXPECT_EQ(4u, m_host.model.plays.back().flags);
    // An effect is due once the elapsed time reaches its own: 500 ms fires at exactly 0.5 s. At
    // 1.6 s both late records are due, but one is unknown, so the count rises by one. At 1.7 s
    // nothing repeats.
    const struct {
        float elapsed;
        size_t effects;
    } steps[] = {{0.2f, 0}, {0.5f, 1}, {1.0f, 1}, {1.6f, 2}, {1.7f, 2}};
    TestSupport::CLogLines log;
    for (const auto& step : steps) {
        // The elapsed time comes from the animation held by the model and not from adding up the
        // frames, so the test sets it directly.
        m_host.model.heldElapsed = step.elapsed;
        view->Advance(0.1f, Vec3{});
        EXPECT_EQ(step.effects, m_effects.effects.size()) << step.elapsed;
    }
    EXPECT_EQ(1u, log.Count("which the content does not have"));  // once, then skipped
    for (const auto& effect : m_effects.effects) {
        EXPECT_EQ(effect->host, static_cast<EffectClient::IEffectHost*>(view)) << "hosted by the view";
        EXPECT_EQ(effect->model, m_host.model.GetEngineModel());
        EXPECT_TRUE(effect->flag1 && effect->flag2);
        EXPECT_EQ(effect->attachToken, 0u);
    }
    // No time left in the held animation sends the boss back to idle in its next frame and ends
    // the hold.
    m_host.model.heldRemaining = 0.0f;
    view->Advance(0.1f, Vec3{});
    EXPECT_EQ(CAvGadgetPropBoss::ANIM_IDLE[0], view->GetCurrentAnimation());
    EXPECT_FALSE(m_host.model.held);
    // Already idle: asking for idle plays nothing more.
    const size_t plays = m_host.model.plays.size();
    // Any token in ANIM_IDLE counts as idle. The view already reports the first, so asking for the
    // second starts nothing.
    view->PlayAnimation(CAvGadgetPropBoss::ANIM_IDLE[1], 0.0f);
    EXPECT_EQ(plays, m_host.model.plays.size());
}

TEST_F(AvGadgetViewTest, ACapturePointBandsItsAreaInTheOwnersColourAndRebuildsOnlyWhenMoved) {
    FakeCapturePoint point(56);
    point.state = 4;
    auto* view = dynamic_cast<CAvGadgetCapturePoint*>(Make(&point));
    ASSERT_TRUE(view);
    // This notice makes the band; creating the view does not.
    view->OnCapturePointRegionChanged(&point);
    FakeBand& band = m_host.band;
    ASSERT_EQ(&band, view->GetBand());
    // The band exists but is hidden because the point is in state 4; a later radius notice enables
    // it.
    EXPECT_FALSE(band.enabled);  // state 4: made hidden
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{AV_CAPTURE_SHADER_KEY, 0}), band.shaderKey);
    view->OnCapturePointRadiusShow(&point, 2);
    EXPECT_TRUE(band.enabled);
    EXPECT_FLOAT_NEAR(AV_CAPTURE_COLORS[2][0], band.constants[AV_CAPTURE_COLOR_CONSTANT][0]);
    // Beyond the table's five rows: neutral.
    for (uint32_t owner : {5u, 9u}) {
        // Goes back to owner 2 before each bad owner, so the neutral colour has to be written
        // again and can't be left over from the previous round.
        view->OnCapturePointRadiusUpdate(&point, 2);
        // The five rows are 0 to 4, so 5 is the first owner outside the table and 9 lies well
        // beyond it; both take row 0.
        view->OnCapturePointRadiusUpdate(&point, owner);
        EXPECT_FLOAT_NEAR(AV_CAPTURE_COLORS[0][0], band.constants[AV_CAPTURE_COLOR_CONSTANT][0]) << owner;
    }

    view->Advance(0.5f, Vec3{});  // the first frame always builds
    EXPECT_EQ(1, band.builds);
    EXPECT_EQ(12u, view->GetOutlineCount());  // radius 80
    EXPECT_GT(band.vertices, 0u);
    // The scroll is 0.125 after half a second, a quarter for each second.
    EXPECT_FLOAT_NEAR(0.125f, band.scroll);
    // Moving by 4 keeps the built band and shifts it through its translation, which costs no new
    // geometry.
    point.area.x += 4.0f;
    view->Advance(0.5f, Vec3{});
    EXPECT_EQ(1, band.builds);
    EXPECT_FLOAT_NEAR(104.0f, band.translation.x);
    // The centre is now 6 from where the band was built and the radius has grown from 80 to 100,
    // so the band is built anew and the outline gains a point.
    point.area.x += 2.0f;
    point.radius = 100.0f;
    view->Advance(0.5f, Vec3{});
    EXPECT_EQ(2, band.builds);
    EXPECT_EQ(13u, view->GetOutlineCount());

    TestSupport::CLogLines log;
    view->OnCapturePointRegionChanged(&point);  // a second band is refused
    EXPECT_TRUE(log.Has("already has its band", LOG_ERROR));
    view->OnCapturePointRadiusHide(&point);
    EXPECT_FALSE(band.enabled);
    delete view;
    // The refused second request made no further band, so there is a single release.
    EXPECT_EQ(1, band.releases);
}

TEST_F(AvGadgetViewTest, AContainerSparklesWhileItHoldsLootAndLosesItWhenEmptied) {
    FakeLoot loot;
    // Loot and container are matched by agent id, so this has to be the chest's 54 for the loot to
    // count as its own.
    loot.agentId = 54;
    FakeGadget chest(54, GadgetClient::GADGET_TYPE_CONTAINER);
    m_host.model.loaded = true;
    auto* view = dynamic_cast<CAvGadgetContainer*>(Make(&chest));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsLootable());  // loot already there at creation
    auto sparkles = m_effects.Of(AV_GADGET_SPARKLE_EFFECT);
    ASSERT_EQ(1u, sparkles.size());
    // The same column length as for a resource node, but a container's sparkle has scale 2.
    EXPECT_FLOAT_NEAR(2.0f, std::sqrt(sparkles[0]->transform.m[0] * sparkles[0]->transform.m[0] +
                                      sparkles[0]->transform.m[4] * sparkles[0]->transform.m[4] +
                                      sparkles[0]->transform.m[8] * sparkles[0]->transform.m[8]));
    EXPECT_EQ(1u, loot.notifies.count(view));
    view->ShowSpawn();
    // The one effect is the sparkle from creation, so ShowSpawn added nothing.
    EXPECT_EQ(1u, m_effects.effects.size());  // a container has no spawn effect

    // Another agent's loot changes nothing; its own empties it.
    FakeLoot::ILootable* own = &loot;
    // The notice passes a lootable whose agent is now 99. The view has to check that id before
    // believing the new state of 0.
    loot.agentId = 99;
    view->OnLootableStateChanged(own, 0);
    EXPECT_TRUE(view->IsLootable());
    loot.agentId = 54;
    view->OnLootableStateChanged(own, 0);
    EXPECT_FALSE(view->IsLootable());
    EXPECT_TRUE(sparkles[0]->stopped);
    EXPECT_EQ(nullptr, view->GetSparkle());
    // Not lootable and not usable: animations and visibility stay as they are.
    const size_t plays = m_host.model.plays.size(), fades = m_host.model.fades.size();
    // An emptied container that can't be used ignores both calls, so the counts taken just above
    // must not change.
    view->PlayAnimation(0x77, 0.0f);
    view->SetFade(0.5f);
    EXPECT_EQ(plays, m_host.model.plays.size());
    EXPECT_EQ(fades, m_host.model.fades.size());

    view->OnLootableStateChanged(own, 1);
    EXPECT_TRUE(view->GetSparkle());
    // The loot is gone from its context before the notice arrives, and its id is still the
    // chest's, so the view drops the sparkle.
    loot.exists = false;
    view->OnLootableDestroyed(own);
    EXPECT_EQ(nullptr, view->GetSparkle());
    delete view;
    // The view observed the loot as well as the gadget, and must leave both when deleted.
    EXPECT_TRUE(loot.notifies.empty());
}

// A container counts as lootable only while it is active and the loot
// context has loot for it that reports loot; the gadget's update looks
// again, and the sparkle goes with the view.
TEST_F(AvGadgetViewTest, AContainerIsLootableOnlyWhileActiveWithLootAndItsSparkleGoesWithIt) {
    FakeLoot loot;
    loot.agentId = 55;
    FakeGadget chest(55, GadgetClient::GADGET_TYPE_CONTAINER);
    // Inactive before the view is made, so loot that is already there must not count at creation.
    chest.active = false;
    m_host.model.loaded = true;
    auto* view = dynamic_cast<CAvGadgetContainer*>(Make(&chest));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->IsLootable()) << "inactive";
    EXPECT_EQ(1u, chest.notifies.count(view)) << "the base view observes the gadget";
    // Each of the three middle rows turns off one condition and must give false. The last repeats
    // the first, which leaves the container lootable for the checks after the loop.
    const struct {
        bool active, exists, state, lootable;
    } cases[] = {{true, true, true, true},
                 {true, true, false, false},
                 {true, false, true, false},
                 {false, true, true, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        chest.active = c.active;
        loot.exists = c.exists;
        loot.state = c.state;
        // The container reads its conditions again when this notice comes, so the fakes have to be
        // set first.
        view->OnGadgetUpdated(&chest);
        EXPECT_EQ(view->IsLootable(), c.lootable) << c.active << c.exists << c.state;
    }
    // Another gadget's update is not this one's.
    FakeGadget other(56, GadgetClient::GADGET_TYPE_CONTAINER);
    // The loot's state would now give false, but the update names another gadget. If the view
    // looked anyway, IsLootable would change.
    loot.state = false;
    view->OnGadgetUpdated(&other);
    EXPECT_TRUE(view->IsLootable());
    loot.state = true;
    // Lootable: the gadget's update replays its state animation, and
    // animations and fades reach the model.
    size_t plays = m_host.model.plays.size();
    // Taken once and used to the end of the test: it shows that one fade in all reached the model,
    // the one sent while the container was lootable.
    const size_t fades = m_host.model.fades.size();
    view->OnGadgetUpdated(&chest);
    EXPECT_EQ(m_host.model.plays.size(), plays + 1);
    view->PlayAnimation(0x77, 0.0f);
    view->SetFade(0.5f);
    EXPECT_EQ(m_host.model.plays.size(), plays + 2);
    EXPECT_EQ(m_host.model.fades.size(), fades + 1);
    // Not lootable but usable: animations play, fades do not.
    chest.active = false;
    chest.usable = true;
    view->OnGadgetUpdated(&chest);
    ASSERT_FALSE(view->IsLootable());
    // Read again after the update, so that an animation the update itself may start is not counted
    // as coming from PlayAnimation.
    plays = m_host.model.plays.size();
    view->PlayAnimation(0x78, 0.0f);
    view->SetFade(0.25f);
    EXPECT_EQ(m_host.model.plays.size(), plays + 1);
    EXPECT_EQ(m_host.model.fades.size(), fades + 1);
    chest.active = true;
    view->OnGadgetUpdated(&chest);
    ASSERT_TRUE(view->GetSparkle());
    loot.agentId = 99;  // another agent's lootable went away
    // The notice names agent 99, so the sparkle stays although a lootable went away.
    view->OnLootableDestroyed(&loot);
    EXPECT_TRUE(view->GetSparkle());
    loot.agentId = 55;
    // Taken before the deletion because the view can't be asked for its sparkle afterwards.
    auto sparkles = m_effects.Of(AV_GADGET_SPARKLE_EFFECT);
    ASSERT_FALSE(sparkles.empty());
    delete view;
    EXPECT_TRUE(sparkles.back()->stopped) << "the sparkle goes with the view";
    EXPECT_FALSE(sparkles.back()->stoppedAtOnce);
}

// Any of the three idle tokens returns a prop boss to idle; without a model
// it plays nothing.
TEST_F(AvGadgetViewTest, EachIdleTokenReturnsAPropBossToIdleAndNoModelPlaysNothing) {
    FakeGadget boss(57, GadgetClient::GADGET_TYPE_PROP_BOSS);
    auto* view = dynamic_cast<CAvGadgetPropBoss*>(Make(&boss));
    ASSERT_TRUE(view);
    for (const uint64_t idle : CAvGadgetPropBoss::ANIM_IDLE) {
        // Each round has to leave idle first, since asking for idle while already idle plays
        // nothing.
        view->PlayAnimation(0xABC, 0.0f);
        ASSERT_TRUE(m_host.model.held);
        // The start time of 0.5 s is passed on purpose: going back to idle must ignore it.
        view->PlayAnimation(idle, 0.5f);
        EXPECT_EQ(CAvGadgetPropBoss::ANIM_IDLE[0], view->GetCurrentAnimation()) << idle;
        EXPECT_FALSE(m_host.model.held) << idle;
        ASSERT_FALSE(m_host.model.plays.empty());
        EXPECT_EQ(CAvGadgetPropBoss::ANIM_IDLE[0], m_host.model.plays.back().token) << idle;
        EXPECT_FLOAT_NEAR(0.0f, m_host.model.plays.back().time) << "idle starts from its beginning";
    }
    // Each new animation fires its timed effects from the first again.
    boss.substate.effects.Add({100, 1, 0, 0});
    for (size_t round = 1; round <= 2; ++round) {
        view->PlayAnimation(0xABC, 0.0f);
        // Time has to remain in the held animation, or the frame would send the boss back to idle.
        m_host.model.heldRemaining = 1.0f;
        // 200 ms elapsed is past the effect's 100 ms, so one frame is enough to fire it. The next
        // round fires it again because PlayAnimation starts the list over.
        m_host.model.heldElapsed = 0.2f;
        view->Advance(0.1f, Vec3{});
        EXPECT_EQ(round, m_effects.effects.size()) << round;
    }
    delete view;
    m_host.hasModel = false;
    FakeGadget bare(58, GadgetClient::GADGET_TYPE_PROP_BOSS);
    auto* empty = dynamic_cast<CAvGadgetPropBoss*>(Make(&bare));
    ASSERT_TRUE(empty);
    const size_t plays = m_host.model.plays.size();
    empty->PlayAnimation(0xABC, 0.0f);
    EXPECT_EQ(plays, m_host.model.plays.size());
    // Without a model the request is not remembered either, so the view never claims an animation
    // that isn't playing.
    EXPECT_NE(0xABCu, empty->GetCurrentAnimation());
    delete empty;
}

TEST_F(AvGadgetViewTest, ServerEffectsPlayOnTheGadgetOrFromItOnAnotherGadget) {
    FakeGadget gadget(51, GadgetClient::GADGET_TYPE_LEVER), other(52, GadgetClient::GADGET_TYPE_LEVER);
    other.position = Vec3{300.0f, 0.0f, 0.0f};
    CAvGadget* view = Make(&gadget);
    CAvGadget* otherView = Make(&other);
    // The view observes the effect context, which is how server effects reach it. The last check
    // shows that deletion ends this.
    EXPECT_EQ(1u, m_effects.notifies.count(view));
    const Content::CEffectDef* glow = Def(u"Glow");

    // No source is given, so the view takes the effect for its own agent as target, names that
    // agent as the source and hosts it.
    view->OnPlayEffect(nullptr, glow, &gadget.agent, 500, 2, 0);
    ASSERT_EQ(1u, m_effects.effects.size());
    EXPECT_EQ(500, m_effects.Last()->duration);
    EXPECT_EQ(&gadget.agent, m_effects.Last()->source);
    EXPECT_EQ(static_cast<EffectClient::IEffectHost*>(view), m_effects.Last()->host);

    // With a source, the source's view makes the effect, but the target's view hosts it.
    view->OnPlayEffect(&gadget.agent, glow, &other.agent, 0, 2, 0);
    ASSERT_EQ(2u, m_effects.effects.size());
    EXPECT_EQ(static_cast<EffectClient::IEffectHost*>(otherView), m_effects.Last()->host);
    EXPECT_EQ(&gadget.agent, m_effects.Last()->source);

    // Effects of other agents, and any without a model, are not the view's.
    view->OnPlayEffect(&other.agent, glow, &gadget.agent, 0, 2, 0);
    view->OnPlayEffect(nullptr, glow, &other.agent, 0, 2, 0);
    EXPECT_EQ(2u, m_effects.effects.size());
    delete otherView;
    delete view;
    EXPECT_TRUE(m_effects.notifies.empty());
}

// Compares component by component, so a failure names the coordinate that is off.
void ExpectNear3(const Vec3& want, const Vec3& got) {
    EXPECT_FLOAT_NEAR(want.x, got.x);
    EXPECT_FLOAT_NEAR(want.y, got.y);
    EXPECT_FLOAT_NEAR(want.z, got.z);
}

// An effect for the gadget starts on its own model at its place; one from it
// starts on the other view's model at that one's place.
TEST_F(AvGadgetViewTest, ServerEffectsStartOnTheTargetsModelAtTheTargetsPlace) {
    FakeGadget gadget(53, GadgetClient::GADGET_TYPE_LEVER), other(54, GadgetClient::GADGET_TYPE_LEVER);
    // The two places differ in x and in y, so an effect put at the wrong gadget is noticed.
    gadget.position = Vec3{10.0f, 20.0f, 0.0f};
    other.position = Vec3{300.0f, 40.0f, 0.0f};
    CAvGadget* view = Make(&gadget);
    CAvGadget* otherView = Make(&other);
    const Content::CEffectDef* glow = Def(u"Glow");

    view->OnPlayEffect(nullptr, glow, &gadget.agent, 0, AV_ATTACH_AT, 0);
    ASSERT_EQ(1u, m_effects.effects.size());
    AvEffectTest::FakeEffect* own = m_effects.Last();
    EXPECT_EQ(view->GetModel(), own->model);
    EXPECT_TRUE(own->flag1 && own->flag2);
    ExpectNear3((Vec3{10.0f, 20.0f, 0.0f}), own->Position());

    // Same order of source and target as above: the effect comes from the first gadget, but the
    // model and the place are the second's.
    view->OnPlayEffect(&gadget.agent, glow, &other.agent, 0, AV_ATTACH_AT, 0);
    ASSERT_EQ(2u, m_effects.effects.size());
    AvEffectTest::FakeEffect* onOther = m_effects.Last();
    EXPECT_EQ(otherView->GetModel(), onOther->model);
    EXPECT_TRUE(onOther->flag1 && onOther->flag2);
    ExpectNear3((Vec3{300.0f, 40.0f, 0.0f}), onOther->Position());
    delete otherView;
    delete view;
}

// Toward a point: the ray aims at it when it lies beyond a unit of the place,
// else at the camera; it stands where the ray hits. Kinds the gadget does not
// place leave the effect alone.
TEST_F(AvGadgetViewTest, AnEffectTowardAPointAimsThereBeyondAUnitAndStandsWhereTheRayHits) {
    FakeGadget gadget(55, GadgetClient::GADGET_TYPE_LEVER);
    gadget.position = Vec3{10.0f, 20.0f, 0.0f};
    CAvGadget* view = Make(&gadget);
    m_host.rayHits = true;
    // Equal to no other point in the test, so an effect found there can only have been put there
    // by the ray.
    m_host.rayHit = Vec3{5.0f, 6.0f, 7.0f};
    const Vec3 place{10.0f, 20.0f, 0.0f};

    AvEffectTest::FakeEffect far;
    // The point is 1.2 units from the place in x, just beyond the limit, so the ray has to aim at
    // it.
    view->PlaceEffect(&far, AV_ATTACH_TOWARD, Vec3{11.2f, 20.0f, 0.0f}, place);
    ASSERT_FALSE(m_host.rays.empty());
    ExpectNear3(place, m_host.rays.back().first);
    ExpectNear3((Vec3{11.2f, 20.0f, 0.0f}), m_host.rays.back().second);
    ExpectNear3((Vec3{5.0f, 6.0f, 7.0f}), far.Position());

    // Exactly a unit away, and unset: the camera, not the point.
    for (const Vec3& point : {Vec3{11.0f, 20.0f, 0.0f}, AvUnsetVector()}) {
        AvEffectTest::FakeEffect near;
        const size_t rays = m_host.rays.size();
        view->PlaceEffect(&near, AV_ATTACH_TOWARD, point, place);
        ASSERT_EQ(rays + 1, m_host.rays.size());
        // Without a camera, the origin.
        ExpectNear3((Vec3{0.0f, 0.0f, 0.0f}), m_host.rays.back().second);
        EXPECT_EQ(1, near.transforms);
    }

    // No hit: at the place along the gadget's direction.
    m_host.rayHits = false;
    AvEffectTest::FakeEffect missed;
    view->PlaceEffect(&missed, AV_ATTACH_TOWARD, Vec3{50.0f, 20.0f, 0.0f}, place);
    // A miss still places the effect, so it never stays without a transform for this kind.
    ExpectNear3(place, missed.Position());

    for (uint32_t kind : {0u, 1u, 4u, 7u}) {
        AvEffectTest::FakeEffect unplaced;
        view->PlaceEffect(&unplaced, kind, Vec3{50.0f, 20.0f, 0.0f}, place);
        // A transform count of 0 shows that the effect was left alone and not merely put at the
        // origin.
        EXPECT_EQ(0, unplaced.transforms) << kind;
    }
    delete view;
}

// A gadget context that holds the test's gadgets and tells its observers.
class FakeGadgets final : public GadgetClient::IContext {
public:
    // Registers itself as the gadget client context for as long as it lives and clears the entry
    // at its end, so no pointer to a destroyed fake stays behind.
    FakeGadgets() { GadgetClientContextSet(this); }
    ~FakeGadgets() override { GadgetClientContextSet(nullptr); }
    // The caller's index is the position of the walk: it moves past the gadget returned, and null
    // marks the end without moving it.
    GadgetClient::IGadget* GetNextGadget(uint32_t& index) override {
        return index < gadgets.size() ? gadgets[index++] : nullptr;
    }
    GadgetClient::IGadget* GetGadget(AgentId) override { return nullptr; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId) override { return nullptr; }
    void Reset() override {}
    void AddNotify(GadgetClient::IContextNotify* n) override { notifies.insert(n); }
    void RemoveNotify(GadgetClient::IContextNotify* n) override { notifies.erase(n); }
    std::vector<GadgetClient::IGadget*> gadgets;
    std::set<GadgetClient::IContextNotify*> notifies;
};

// The members are destroyed in reverse order, so the gadget context is withdrawn first while the
// effects and the host are still there for any views left.
class AvContextGadgetTest : public testing::Test {
protected:
    FakeEffects m_effects;
    FakeHost m_host;
    CharTest::CHost m_charHost;
    CharTest::CContextScope m_chars;
    FakeGadgets m_gadgets;
};

TEST_F(AvContextGadgetTest, TheContextShowsEveryGadgetFromConnectToDisconnect) {
    FakeGadget first(60, GadgetClient::GADGET_TYPE_LEVER);
    // Added before Connect, so its view has to come from walking the context's gadgets; the later
    // ones come from creation notices.
    m_gadgets.gadgets.push_back(&first);
    CContext* context = AvContextGet();
    context->Connect();
    CAvManager* manager = context->GetManager();
    EXPECT_TRUE(manager->Get(60));
    EXPECT_EQ(1u, m_gadgets.notifies.size());
    EXPECT_EQ(1, m_host.bandMaterialLoads) << "the capture bands' material comes with the connection";
    EXPECT_EQ(0, m_host.bandMaterialReleases);

    // Made with new so the test can choose when each gadget ends, before or after the context is
    // told.
    auto* second = new FakeGadget(61, GadgetClient::GADGET_TYPE_TURRET);
    context->OnGadgetCreated(second);
    ASSERT_TRUE(manager->Get(61));
    context->OnGadgetDeleted(second);
    EXPECT_EQ(nullptr, manager->Get(61));
    // The view must have left the gadget's observers by now, because the gadget is deleted next.
    EXPECT_TRUE(second->notifies.empty());
    delete second;

    // A gadget that goes without the context's word takes its view along at
    // the next frame.
    auto* third = new FakeGadget(62, GadgetClient::GADGET_TYPE_LEVER);
    context->OnGadgetCreated(third);
    delete third;
    // The manager no longer finds the view as soon as its gadget is gone, before the frame that
    // follows.
    EXPECT_EQ(nullptr, manager->Get(62));
    context->Advance(0.016f);

    // An attack target stands at its owner's bone once the owner's model
    // has it, else where the gadget module puts it.
    class Target final : public GadgetClient::IGadgetAttackTarget {
    public:
        Agent::IAgent* GetAgent() const override { return const_cast<CharTest::CFakeAgent*>(&agent); }
        // The bone asked for on the owner's model. The model lacks it at first and is given it
        // further down, which is what moves the target from 9 to 4.
        uint64_t GetAttachBone() const override { return 0x55; }
        GadgetClient::IGadget* GetOwner() const override { return owner; }
        Vec3& GetPosition(Vec3& out) const override { return out = Vec3{9.0f, 9.0f, 9.0f}; }
        bool IsActive() const override { return true; }
        void AddNotify(GadgetClient::IHealthNotify*) override {}
        void RemoveNotify(GadgetClient::IHealthNotify*) override {}
        CharTest::CFakeAgent agent{63, 0, AGENT_CATEGORY_STATIC};
        GadgetClient::IGadget* owner = nullptr;
    } target;
    target.owner = &first;
    context->OnAttackTargetCreated(&target);
    IAvBase* targetView = manager->Get(63);
    ASSERT_TRUE(targetView && targetView->AsGadgetAttackTarget());
    Vec3 at{};
    targetView->GetPosition(&at);
    // The owner's model has not loaded, so the position is the one the target itself reports.
    EXPECT_FLOAT_NEAR(9.0f, at.x);
    m_host.model.loaded = true;
    m_host.model.bones[0x55] = Vec3{4.0f, 5.0f, 6.0f};
    context->Advance(0.016f);
    targetView->GetPosition(&at);
    EXPECT_FLOAT_NEAR(4.0f, at.x);
    context->OnAttackTargetDeleted(&target);
    EXPECT_EQ(nullptr, manager->Get(63));

    context->Disconnect();
    EXPECT_EQ(nullptr, manager->Get(60));
    EXPECT_TRUE(m_gadgets.notifies.empty());
    // The first gadget outlives the connection, so Disconnect has to remove its view from the
    // observers explicitly.
    EXPECT_TRUE(first.notifies.empty());
    EXPECT_EQ(1, m_host.bandMaterialReleases) << "and goes with it";
}

}  // namespace

namespace {

// The views over the gadget module itself: the agent world makes the
// gadget, its orders reach the view, and its agent's end takes the view.
TEST(AvGadgetModuleTest, TheModulesGadgetsGetViewsThatFollowTheirOrdersAndLeaveWithTheirAgents) {
    using GadgetTest::Bytes;
    AvEffectTest::FakeEffects effects;
    AvGadgetTest::FakeHost host;
    CharTest::CHost charHost;
    CharTest::CContextScope chars;
    GadgetTest::CScope scope;
    AgentView::CContext* context = AgentView::AvContextGet();
    // Connected before the gadget exists, so the view comes from the module's own creation notice.
    context->Connect();
    GadgetTest::CStaticAgent* agent =
        scope.Gadget(12, GadgetClient::GADGET_TYPE_TURRET, GadgetTest::KindRecord(GadgetClient::GADGET_TYPE_TURRET));
    AgentView::IAvBase* view = context->GetManager()->Get(12);
    ASSERT_TRUE(view && dynamic_cast<AgentView::CAvGadgetTurret*>(view));

    Bytes damage;
    // Put takes a value and its size in bytes. The order is read field by field, so the sequence
    // and the sizes have to match: the order's id, the amount, skill, source, damage type and two
    // more single bytes.
    GadgetTest::Put(&damage, GadgetClient::AGENT_ORDER_DAMAGE, 1);
    GadgetTest::PutFloat(&damage, 25.0f);
    GadgetTest::Put(&damage, 0, 4);   // no skill
    GadgetTest::Put(&damage, 0, 4);   // no source
    GadgetTest::Put(&damage, 3, 1);   // ice
    GadgetTest::Put(&damage, 0, 1);
    GadgetTest::Put(&damage, 0, 1);
    agent->Order(damage);
    // With no skill there is no list to play, so type 3 falls back to the ice prop hit.
    EXPECT_EQ(1u, effects.Of(u"Vlm.Common.Effect.Common Prop Ice HitT").size());

    // The server's image message gives the turret's view its indicator.
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    wchar texture[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6140, texture));
    // The message names its turret by agent id 12 and carries the texture as text, so it passes
    // through the module to the view without the test touching either.
    conn.Feed(GadgetTest::Wire(GadgetClient::GADGET_MSG_TURRET_IMAGE, {GadgetTest::U32(12), GadgetTest::Str(texture)}));
    EXPECT_EQ(std::vector<std::u16string>{texture}, host.indicatorTextures);

    // Ending the agent takes the view out of the manager and releases its indicator, with no call
    // to the context.
    agent->DestroyNow();
    for (const auto& indicator : host.indicators)
        EXPECT_EQ(1, indicator->releases);
    EXPECT_EQ(nullptr, context->GetManager()->Get(12));
    context->Disconnect();
}

TEST(AvGadgetModuleTest, TheBuiltInHostPlacesAGadgetByItsAgentsPositionAndRotation) {
    GadgetTest::CScope scope;
    const float nan = std::nanf("");
    const struct {
        Vec3 rotation;
        bool valid;
    } rows[] = {{{0.0f, 0.0f, 1.0f}, true}, {{nan, 0.0f, 0.0f}, false}};
    AgentId id = 20;
    for (const auto& row : rows) {
        // Shared state that the next created gadget's agent takes its rotation from, so it has to
        // be set before scope.Gadget.
        GadgetTest::NextRotation() = row.rotation;
        GadgetTest::CStaticAgent* agent = scope.Gadget(id++, GadgetClient::GADGET_TYPE_LEVER, GadgetTest::Record());
        AgentView::AvPlacement placement{};
        Vec3 angles{};
        EXPECT_EQ(row.valid, AgentView::AvGadgetHost()->GetAgentPlacement(agent, &placement, &angles));
        // The position is filled in for both rows, so a refusal for a bad rotation still leaves a
        // usable place.
        EXPECT_FLOAT_NEAR(20.0f, placement.position.y);
        if (row.valid) {
            EXPECT_FLOAT_NEAR(1.0f, angles.z);
        }
        agent->DestroyNow();
    }
    // Put back to zero because the value would otherwise carry over to gadgets made by later
    // tests.
    GadgetTest::NextRotation() = Vec3{};
}

}  // namespace

// A gadget that is no prop shows the model of its static agent's collision
// file with token 0; without that file, or without a static agent, it has
// no model path.
TEST(GadgetModelSource, TheStaticAgentsCollisionFileWithTokenZero) {
    // A fake gadget whose agent is a static one with a collision file the test can set, in place
    // of the base fake's agent.
    struct CStaticGadget : AvGadgetTest::FakeGadget {
        CStaticGadget() : FakeGadget(40, 0) {}
        Agent::IAgent* GetAgent() const override { return const_cast<EffectTest::CStaticAgent*>(&statik); }
        EffectTest::CStaticAgent statik;
    } gadget;
    // The path and the token start with leftovers, so the checks can see that a failed call clears
    // both instead of leaving them as they were.
    wchar path[FILE_ID_PATH_CHARS] = {u'x', 0};
    uint64_t token = 7;
    EXPECT_FALSE(AvGadgetModelSource(&gadget, path, &token)) << "no collision file";
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(token, 0u);

    gadget.statik.collisionFile = 0x6103;
    // Set to 7 again, so the 0 found afterwards was written by the successful call too.
    token = 7;
    ASSERT_TRUE(AvGadgetModelSource(&gadget, path, &token));
    wchar expected[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6103, expected));
    EXPECT_EQ(std::u16string(path), std::u16string(expected));
    EXPECT_EQ(token, 0u);

    // A gadget whose agent is not static, and none at all.
    AvGadgetTest::FakeGadget moving(41, 0);
    // This fake keeps its ordinary agent, which is not static, so there is no collision file to
    // ask for.
    EXPECT_FALSE(AvGadgetModelSource(&moving, path, &token));
    EXPECT_FALSE(AvGadgetModelSource(nullptr, path, &token));
}
