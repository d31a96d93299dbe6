/*
 * Checks what CAvCharEffect does frame by frame and on animation events: footfalls, rings and
 * wakes in water, breath, footprints, outlines, the material stack and the placement of effects.
 * Each test sets the state of the Host, calls Update or an event, and reads back effects, decals
 * or recorded host calls. Timers run on host.now, which moves only when a test adds to it, while
 * the float passed to Update is the frame length. The last test covers a free function that turns
 * a footprint into a map decal and depends on globally set file names.
 */
#include "Game/AgentView/AvCharEffect.h"

#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Game/AgentView/AvSelectionTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModules.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/VecNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <cmath>

namespace {

using namespace AvEffectTest;

// A bare fixture: the host keeps its defaults, with the character at (100, 200, -50), so a test
// sets only what differs. The view is declared last and so destroyed first, while its host and
// effects still exist.
class CharEffectTest : public testing::Test {
protected:
    FakeEffects effects;
    Host host;
    std::unique_ptr<CAvCharEffect> view = std::make_unique<CAvCharEffect>(&host);
};

TEST_F(CharEffectTest, CommonTableAndFootfallSurfaces) {
    for (uint32_t id = 0; id < AV_EFFECT_COMMON_COUNT; ++id)
        EXPECT_EQ(CAvCharEffect::GetCommonEffectDef(id), Common(id)) << id;
    // The last case is 4781 with a bit set above the low 32. A lookup that cut the surface down to
    // 32 bits would find effect 4; the full 64-bit comparison finds none. An effect of -1 stands
    // for a null definition.
    struct Case {
        uint64_t surface;
        int effect;
    } cases[] = {
        {4781, 4}, {4563, 5}, {19095, 7}, {21060, 1}, {24019, 6}, {4151, -1}, {0, -1}, {(1ull << 32) | 4781, -1},
    };
    for (const Case& c : cases) {
        const Content::CEffectDef* want = c.effect < 0 ? nullptr : Common(static_cast<uint32_t>(c.effect));
        EXPECT_EQ(CAvCharEffect::GetFootfallEffectDef(c.surface), want) << c.surface;
    }
}

TEST_F(CharEffectTest, PeriodicFootfall) {
    host.agentState = 2;
    host.surface = 999;
    view->Update(0.016f);
    EXPECT_TRUE(effects.effects.empty());
    // A surface without a footfall does not use up the interval. The last time reads 500 ms ago,
    // so the next update on a known surface plays at once.
    EXPECT_EQ(view->GetLastFootfallMs(), host.now - 500);

    host.surface = 4563;
    view->Update(0.016f);
    ASSERT_EQ(effects.Of(CommonName(5)).size(), 1u);
    FakeEffect* dust = effects.Last();
    EXPECT_EQ(dust->duration, 0);
    EXPECT_FALSE(dust->loop);
    EXPECT_VEC_NEAR(dust->Position(), 100, 200, -50, 1e-4f);
    EXPECT_EQ(view->GetLastFootfallMs(), host.now);

    // Tests the edge of the interval: 499 ms after the last footfall is too early, 500 ms is
    // enough.
    host.now += 499;
    view->Update(0.016f);
    EXPECT_EQ(effects.effects.size(), 1u);
    host.now += 1;
    host.surface = 19095;
    view->Update(0.016f);
    ASSERT_EQ(effects.effects.size(), 2u);
    // This surface puts its effect at height 0, the water surface, and not at the character's z of
    // -50.
    EXPECT_FLOAT_NEAR(effects.Last()->Position().z, 0.0f);

    // On a prop in water: the prop footfall whatever the surface.
    host.now += 500;
    host.onProp = true;
    host.surface = 999;
    view->Update(0.016f);
    EXPECT_EQ(effects.Of(CommonName(10)).size(), 1u);

    // None while resting, off the ground or switched off by the model.
    size_t count = effects.effects.size();
    host.onProp = false;
    host.surface = 4563;
    // The unary plus turns each lambda into a plain function pointer; without it the three have
    // different types and the list does not compile.
    for (auto set : {+[](Host& h) { h.agentState = 0; }, +[](Host& h) { h.medium = 2; },
                     +[](Host& h) { h.footfallOff = true; }}) {
        Host& h = host;
        // Restores all conditions that allow a footfall, so each round fails because of the one
        // thing it changes.
        h.agentState = 2, h.medium = 0, h.footfallOff = false;
        set(h);
        // Well past the 500 ms interval, so the timer cannot be the reason that nothing plays.
        host.now += 1000;
        view->Update(0.016f);
    }
    EXPECT_EQ(effects.effects.size(), count);
}

// Rings belong to standing in water and wakes to moving through it, and one replaces the other.
// Wading uses common effects 16 and 20, swimming 15 and 19. The placed count stays at 1 through
// each swap, which shows that the old effect leaves the list of followed effects.
TEST_F(CharEffectTest, WadingAndSwimmingRingsAndWakes) {
    host.surface = AV_SURFACE_WADING;
    host.bones[77] = {1, 2, 3};
    view->Update(0.016f);
    ASSERT_NE(view->GetRings(), nullptr);
    auto* rings = static_cast<FakeEffect*>(view->GetRings());
    EXPECT_EQ(rings->definition, Common(16));
    EXPECT_EQ(rings->duration, -1);
    EXPECT_EQ(view->GetPlacedCount(), 1u);
    EXPECT_VEC_NEAR(rings->Position(), 100, 200, -50, 1e-4f);

    // Moving: the rings finish and the running wake follows its bone.
    host.agentState = 2;
    host.now += 10;
    // Turns off the periodic footfall, which would otherwise be due for the moving character.
    host.footfallOff = true;
    view->Update(0.016f);
    EXPECT_TRUE(rings->stopped);
    EXPECT_FALSE(rings->stoppedAtOnce);
    ASSERT_NE(view->GetWake(), nullptr);
    auto* wake = static_cast<FakeEffect*>(view->GetWake());
    EXPECT_EQ(wake->definition, Common(20));
    EXPECT_EQ(view->GetRings(), nullptr);
    EXPECT_EQ(view->GetPlacedCount(), 1u);

    // Swimming gives the swimming effects.
    host.surface = 0;
    host.viewState = 8;
    // The effect goes away without the view having asked for it. The view must forget the pointer
    // then, or the next update would move or stop a destroyed effect.
    effects.Destroy(wake);
    EXPECT_EQ(view->GetWake(), nullptr);
    view->Update(0.016f);
    ASSERT_NE(view->GetWake(), nullptr);
    EXPECT_EQ(static_cast<FakeEffect*>(view->GetWake())->definition, Common(19));
    EXPECT_EQ(view->GetPlacedCount(), 1u);
    host.agentState = 7;
    view->Update(0.016f);
    EXPECT_EQ(static_cast<FakeEffect*>(view->GetRings())->definition, Common(15));

    // Out of the water both end.
    host.viewState = 0;
    view->Update(0.016f);
    EXPECT_EQ(view->GetRings(), nullptr);
    EXPECT_EQ(view->GetWake(), nullptr);
    EXPECT_EQ(view->GetPlacedCount(), 0u);
}

// Update puts each placed effect at the bone its definition names, every frame, and at the
// character's own position when there is no such bone.
TEST_F(CharEffectTest, PlacedEffectsFollowTheirBone) {
    host.surface = AV_SURFACE_WADING;
    effects.effects.clear();
    view->Update(0.016f);
    auto* rings = static_cast<FakeEffect*>(view->GetRings());
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->attachBone, 0u);
    // A definition with an attach bone: the effect stands at that bone.
    view = nullptr;
    // The old view is destroyed in a statement of its own, as assigning directly would build the
    // new one while the old still lived. The bone is set before the new rings are created.
    view = std::make_unique<CAvCharEffect>(&host);
    effects.attachBone = 77;
    host.bones[77] = {5, 6, 7};
    view->Update(0.016f);
    EXPECT_VEC_NEAR(static_cast<FakeEffect*>(view->GetRings())->Position(), 5, 6, 7, 1e-5f);
    // The bone disappears while the rings run. The next update falls back to the character's
    // position instead of leaving them at (5, 6, 7).
    host.bones.erase(77);
    view->Update(0.016f);
    EXPECT_VEC_NEAR(static_cast<FakeEffect*>(view->GetRings())->Position(), 100, 200, -50, 1e-4f);
}

// The stack is sorted by rising priority number, and a new effect goes ahead of equals. Adding
// a(5), c(9), b(5) and d(1) gives a, then a c, then b a c, then d b a c. The top is the first
// entry, and the active one is the first entry of its kind.
TEST_F(CharEffectTest, MaterialStack) {
    FakeEffect a, b, c, d;
    for (FakeEffect* e : {&a, &b, &c, &d})
        e->type = EffectClient::EFFECT_TYPE_MATERIAL;
    a.definition = b.definition = c.definition = d.definition = Def(u"material");
    a.materialPriority = 5;
    b.materialPriority = 5;
    c.materialPriority = 9;
    c.materialKind = 2;
    d.materialPriority = 1;
    view->AddMaterial(&a);
    view->AddMaterial(&c);
    view->AddMaterial(&b);
    EXPECT_TRUE(view->IsTopMaterial(&b));
    view->AddMaterial(&d);
    EXPECT_TRUE(view->IsTopMaterial(&d));
    EXPECT_FALSE(view->IsTopMaterial(&b));

    // c stands last but is active as the only entry of kind 2, while a has others of its own kind
    // ahead of it.
    EXPECT_TRUE(view->IsActiveMaterial(&c));
    EXPECT_FALSE(view->IsActiveMaterial(&a));
    FakeEffect other;
    other.materialKind = 2;
    // It has the right kind but was never added, so it cannot be active.
    EXPECT_FALSE(view->IsActiveMaterial(&other));

    // Removing one that is not there still re-applies the stack in order.
    view->RemoveMaterial(&other);
    // One re-apply each also shows that the four additions did not re-apply anything.
    for (FakeEffect* e : {&d, &b, &a, &c})
        EXPECT_EQ(e->reapplies.size(), 1u);
    view->RemoveMaterial(&d);
    EXPECT_TRUE(view->IsTopMaterial(&b));
    EXPECT_EQ(view->GetMaterialCount(), 3u);

    // A material effect without its material data stays out.
    FakeEffect broken;
    broken.definition = Def(u"material");
    view->AddMaterial(&broken);
    EXPECT_EQ(view->GetMaterialCount(), 3u);
    // The materials are local variables and die at the end of this body, before the fixture does.
    // Destroying the view here keeps its teardown from touching dead effects.
    view = nullptr;
}

// A positive camera depth is under water. Going under starts the underwater scene, coming out
// stops it and plays the exit scene, but at most once within a second.
TEST_F(CharEffectTest, CameraLeavingTheWaterTwiceInASecondPlaysTheExitOnce) {
    host.controlled = true;
    view->PrepareWaterScenes();
    ASSERT_TRUE(CAvCharEffect::HasWaterScenes());
    // Drops the calls made while preparing the scenes, so the exact list below holds only those of
    // the first frame.
    host.sceneCalls.clear();
    // Sets the depth and the clock before the update, as the view compares both with what it kept
    // from the frame before.
    auto frame = [&](float depth, uint32_t advance) {
        host.cameraDepth = depth;
        host.now += advance;
        view->Update(0.016f);
    };
    frame(5.0f, 0);
    // Going under replaces the exit scene by a new one, so it is ready before the camera comes out
    // again.
    EXPECT_EQ(host.sceneCalls, (std::vector<std::string>{"exit stop", "exit release", "exit create", "under play"}));
    EXPECT_FLOAT_NEAR(host.underScene->parameters[AV_SCENE_DEPTH], 5.0f);
    host.sceneCalls.clear();
    frame(-1.0f, 100);
    frame(3.0f, 100);
    frame(-1.0f, 100);
    // The camera comes out at 100 ms and again at 300 ms. The gap of 200 ms is under a second, so
    // only the first plays the exit, although the underwater scene stops both times.
    int exits = 0;
    for (const std::string& call : host.sceneCalls)
        exits += call == "exit play";
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(host.underScene->playing);
    frame(2.0f, 100);
    // The clock now reads 1400 ms, more than a second after both earlier exits, so the exit plays
    // again.
    frame(-2.0f, 1000);
    EXPECT_EQ(host.sceneCalls.back(), "under stop");
    EXPECT_EQ(host.sceneCalls[host.sceneCalls.size() - 2], "exit play");

    // An uncontrolled character leaves the scenes alone.
    host.controlled = false;
    host.sceneCalls.clear();
    frame(4.0f, 10);
    EXPECT_TRUE(host.sceneCalls.empty());

    // The controlled player's effects release them.
    host.controlled = true;
    view = nullptr;
    EXPECT_FALSE(CAvCharEffect::HasWaterScenes());
}

// The third argument is the point to aim at, the fourth the position offered by the caller; the
// attach kind decides which of them counts.
TEST_F(CharEffectTest, PlacementByAttachKind) {
    FakeEffect e;
    // Toward a point: at the centre, pushed out by the radius and the bounds offset.
    view->PlaceEffect(&e, AV_ATTACH_TOWARD, {100, 300, -50}, {0, 0, 0});
    EXPECT_VEC_NEAR(e.Position(), 100, 218, -90, 1e-4f);
    EXPECT_VEC_NEAR(e.Forward(), 0, 1, 0, 1e-5f);
    view->PlaceEffect(&e, AV_ATTACH_TOWARD, {300, 200, -50}, {0, 0, 0});
    EXPECT_VEC_NEAR(e.Forward(), 1, 0, 0, 1e-5f);
    // The unset point faces the character's way; a point at the character gives no direction.
    host.facing = {-1, 0, 0};
    view->PlaceEffect(&e, AV_ATTACH_TOWARD, AvUnsetVector(), {0, 0, 0});
    EXPECT_VEC_NEAR(e.Forward(), -1, 0, 0, 1e-5f);
    // The point is a thousandth of a unit from the character, too close to normalise, so the
    // forward is zero instead of noise. This kind takes its position from the caller and only its
    // direction from the point.
    view->PlaceEffect(&e, AV_ATTACH_AT_TOWARD, {100.001f, 200, -50}, {7, 8, 9});
    EXPECT_VEC_NEAR(e.Forward(), 0, 0, 0, 1e-6f);
    EXPECT_VEC_NEAR(e.Position(), 7, 8, 9, 1e-6f);

    view->PlaceEffect(&e, AV_ATTACH_AT, {0, 0, 0}, {1, 2, 3});
    EXPECT_VEC_NEAR(e.Position(), 1, 2, 3, 1e-6f);
    EXPECT_VEC_NEAR(e.Forward(), -1, 0, 0, 1e-6f);

    // On the ground: up along the hit normal.
    host.groundHit = true;
    host.groundNormal = {0, -1, 0};
    view->PlaceEffect(&e, AV_ATTACH_GROUND, {0, 0, 0}, {4, 5, 6});
    // The ray looks for ground down to z -14, which is 36 units below the character's z of -50.
    EXPECT_VEC_NEAR(host.rayTo, 100, 200, -14, 1e-4f);
    EXPECT_VEC_NEAR(e.Up(), 0, -1, 0, 1e-6f);
    // The forward has to be perpendicular to the new up vector, so the facing (-1, 0, 0) is not
    // simply kept here.
    EXPECT_VEC_NEAR(e.Forward(), 0, 0, 1, 1e-6f);
    // Without ground under the ray there is no normal to follow, and the effect takes the
    // character's facing.
    host.groundHit = false;
    view->PlaceEffect(&e, AV_ATTACH_GROUND, {0, 0, 0}, {4, 5, 6});
    EXPECT_VEC_NEAR(e.Forward(), -1, 0, 0, 1e-6f);

    int before = e.transforms;
    // A kind outside the known ones must leave the transform alone, which the counter of transform
    // calls proves.
    view->PlaceEffect(&e, 17, {0, 0, 0}, {4, 5, 6});
    EXPECT_EQ(e.transforms, before);
}

// UpdateBreath compares the wanted state with the held effects, so calling it again changes
// nothing unless depth, mask or buff did.
TEST_F(CharEffectTest, BreathUnderWater) {
    host.position.z = 10.0f;
    host.mask = true;
    view->UpdateBreath();
    auto* breath = static_cast<FakeEffect*>(view->GetBreath());
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(breath->definition, Common(12));
    EXPECT_TRUE(breath->started && breath->flag1 && breath->flag2);
    auto* mask = static_cast<FakeEffect*>(view->GetMaskBreath());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->definition, Common(14));
    view->UpdateBreath();
    // Two effects, as before the second call: bubbles and mask breath are already running.
    EXPECT_EQ(effects.effects.size(), 2u);

    // Out of the water both stop, letting them finish.
    host.position.z = -1.0f;
    view->UpdateBreath();
    EXPECT_TRUE(breath->stopped && mask->stopped);
    EXPECT_FALSE(breath->stoppedAtOnce || mask->stoppedAtOnce);
    EXPECT_EQ(view->GetBreath(), nullptr);
    EXPECT_EQ(view->GetMaskBreath(), nullptr);

    // The surface counts as under water, so it is the buff alone that keeps the breath away here.
    host.position.z = 0.0f;
    host.breathBuff = true;
    view->UpdateBreath();
    EXPECT_EQ(view->GetBreath(), nullptr);
    // At the surface itself the character is under water; without a mask
    // it breathes only the plain bubbles.
    host.breathBuff = false;
    host.mask = false;
    view->UpdateBreath();
    EXPECT_NE(view->GetBreath(), nullptr);
    EXPECT_EQ(view->GetMaskBreath(), nullptr);
}

// Two independent checks can each add a splash. A change between levels 1 and 2 gives effect 17 at
// z 0, and one from 0 to 2 gives 18 there. A state change between the pair 5, 6 and the pair 7, 8
// gives 18 at z 1. From state 5, level 2 to state 7, level 1 both apply, in that order.
TEST_F(CharEffectTest, WaterTransitions) {
    struct Case {
        uint32_t previousState, previousLevel, newState, newLevel;
        std::vector<std::pair<uint32_t, float>> splashes;
    } cases[] = {
        {0, 2, 0, 1, {{17, 0.0f}}},
        {0, 1, 0, 2, {{17, 0.0f}}},
        {0, 0, 0, 2, {{18, 0.0f}}},
        {0, 2, 0, 2, {}},
        {8, 1, 6, 1, {{18, 1.0f}}},
        {5, 2, 7, 1, {{17, 0.0f}, {18, 1.0f}}},
        {2, 0, 3, 0, {}},
        // Within the surface or under water only: no splash below.
        {7, 2, 8, 2, {}},
        {5, 1, 6, 1, {}},
        {6, 1, 8, 1, {{18, 1.0f}}},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty record, so the indices below match the case's own list.
        effects.effects.clear();
        view->OnAgentStateChanged(c.previousState, c.previousLevel, c.newState, c.newLevel);
        ASSERT_EQ(effects.effects.size(), c.splashes.size());
        for (size_t i = 0; i < c.splashes.size(); ++i) {
            EXPECT_EQ(effects.effects[i]->definition, Common(c.splashes[i].first));
            EXPECT_FLOAT_NEAR(effects.effects[i]->Position().z, c.splashes[i].second);
        }
    }
    view->SetEnabled(false);
    effects.effects.clear();
    view->OnAgentStateChanged(0, 2, 0, 1);
    EXPECT_TRUE(effects.effects.empty());
}

// A print is laid at the ball bone of the foot and turned by the line from ankle to ball. It needs
// both bones, a moving and controlled character, and enough distance from the last print.
TEST_F(CharEffectTest, Footprints) {
    host.controlled = true;
    host.agentState = 2;
    host.race = 1;
    host.viewScale = 2.0f;
    host.bones[AV_BONE_BALL0] = {30, 10, 0};
    host.bones[AV_BONE_ANKLE0] = {30, 20, 0};
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT0);
    ASSERT_EQ(host.decals.size(), 1u);
    const AvFootprintDecal& d = host.decals[0];
    EXPECT_VEC_NEAR(d.position, 30, 10, 0, 1e-6f);
    // Ball minus ankle is (0, -10), the direction that counts as rotation 0. The second print has
    // (-10, 0) and so a quarter turn, 1.5707964.
    EXPECT_NEAR(d.rotation, 0.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(d.size.x, 18.0f);
    EXPECT_FLOAT_NEAR(d.textureOffset.x, -1.0f);
    EXPECT_FLOAT_NEAR(d.lifetime, 1000.0f);

    // Within 20 units of the last print nothing; beyond, the next.
    host.bones[AV_BONE_BALL0] = {30, 29.9f, 0};
    host.bones[AV_BONE_ANKLE0] = {40, 30.1f, 0};
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT0);
    EXPECT_EQ(host.decals.size(), 1u);
    host.bones[AV_BONE_BALL0] = {30, 30.1f, 0};
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT0);
    ASSERT_EQ(host.decals.size(), 2u);
    EXPECT_NEAR(host.decals[1].rotation, 1.5707964f, 1e-5f);

    // Foot 1 without its ankle, an unset ball, a resting or uncontrolled character: none.
    host.bones[AV_BONE_BALL1] = {50, 50, 0};
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT1);
    host.bones[AV_BONE_BALL0] = AvUnsetVector();
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT0);
    host.bones[AV_BONE_BALL1] = {50, 80, 0};
    host.bones[AV_BONE_ANKLE1] = {50, 90, 0};
    host.agentState = 0;
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT1);
    host.agentState = 2;
    host.controlled = false;
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT1);
    EXPECT_EQ(host.decals.size(), 2u);
    // The bones are unchanged since the refused calls, so this print shows that rest and lack of
    // control were what held it back.
    host.controlled = true;
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT1);
    ASSERT_EQ(host.decals.size(), 3u);
    // Foot 1 has texture offset 0 where foot 0 has -1, so the two feet read different parts of the
    // texture.
    EXPECT_FLOAT_NEAR(host.decals[2].textureOffset.x, 0.0f);
    // Exactly 20 units on is far enough.
    host.bones[AV_BONE_BALL1] = {70, 80, 0};
    view->OnAnimationEvent(AV_EVENT_FOOTPRINT1);
    EXPECT_EQ(host.decals.size(), 4u);
}

TEST_F(CharEffectTest, AnimationEventEffects) {
    // Hand splash only while swimming at the surface and moving.
    host.bones[AV_BONE_HAND1] = {1, 2, 3};
    host.agentState = 8;
    host.viewState = 8;
    view->OnAnimationEvent(AV_EVENT_HAND_SPLASH1);
    EXPECT_TRUE(effects.effects.empty());
    // The splash faces along the velocity: (0, 0, 50) normalises to (0, 0, 1). Speed decides too:
    // 0.5 still splashes, 0.005 does not.
    host.velocity = {0, 0, 50};
    view->OnAnimationEvent(AV_EVENT_HAND_SPLASH1);
    ASSERT_EQ(effects.Of(CommonName(13)).size(), 1u);
    EXPECT_VEC_NEAR(effects.Last()->Position(), 1, 2, 3, 1e-6f);
    EXPECT_VEC_NEAR(effects.Last()->Forward(), 0, 0, 1, 1e-6f);
    // Slow movement splashes too; a mere drift does not.
    host.velocity = {0, 0.5f, 0};
    view->OnAnimationEvent(AV_EVENT_HAND_SPLASH1);
    EXPECT_EQ(effects.Of(CommonName(13)).size(), 2u);
    host.velocity = {0.005f, 0, 0};
    view->OnAnimationEvent(AV_EVENT_HAND_SPLASH1);
    EXPECT_EQ(effects.Of(CommonName(13)).size(), 2u);
    host.velocity = {0, 0, 50};
    // View state 6 is not the surface state, so the same fast hand makes no splash.
    host.viewState = 6;
    view->OnAnimationEvent(AV_EVENT_HAND_SPLASH1);
    EXPECT_EQ(effects.effects.size(), 2u);

    // Footfall at a ball bone; none for a bone the model lacks.
    host.surface = 24019;
    const size_t before = effects.effects.size();
    view->OnAnimationEvent(AV_EVENT_FOOTFALL_BALL0);
    EXPECT_EQ(before, effects.effects.size());
    host.bones[AV_BONE_BALL0] = {4, 4, 4};
    view->OnAnimationEvent(AV_EVENT_FOOTFALL_BALL0);
    EXPECT_VEC_NEAR(effects.Last()->Position(), 4, 4, 4, 1e-6f);
    EXPECT_EQ(effects.Last()->definition, Common(6));

    // Shatter in machine state 38 freezes the animation.
    view->OnAnimationEvent(AV_EVENT_SHATTER);
    EXPECT_FLOAT_NEAR(host.timeScale, 1.0f);
    // The state is checked when the event arrives; the same event a moment earlier left the time
    // scale at 1.
    host.machineState = 38;
    view->OnAnimationEvent(AV_EVENT_SHATTER);
    EXPECT_FLOAT_NEAR(host.timeScale, 0.0f);
    EXPECT_EQ(effects.Last()->definition, Common(11));
    EXPECT_TRUE(effects.Last()->started);

    size_t count = effects.effects.size();
    // The blur depends on the profession: nothing until the host reports 5, then the thief's
    // effect.
    view->OnAnimationEvent(AV_EVENT_BLUR);
    EXPECT_EQ(effects.effects.size(), count);
    host.profession = 5;
    view->OnAnimationEvent(AV_EVENT_BLUR);
    EXPECT_EQ(effects.Of(u"Vlm.Common.Effect.Thief Blur").size(), 1u);
    view->OnAnimationEvent(0x1234);
    // The one extra effect is the blur; an event id the view does not know adds nothing.
    EXPECT_EQ(effects.effects.size(), count + 1);
}

// While the character moves, the morpher gets a segment that trails behind it; at rest, or in
// another medium, it is cleared on each update.
TEST_F(CharEffectTest, MorpherFollowsTheMovingCharacter) {
    view->Update(0.1f);
    EXPECT_EQ(host.morpher.clears, 1);
    host.agentState = 2;
    host.velocity = {210, 0, 0};
    host.footfallOff = true;
    view->Update(0.1f);
    EXPECT_EQ(host.morpher.sets, 1);
    // In a frame of 0.1 s the velocity of 210 covers 21 units, and the end lies that far behind
    // the character: 100 - 21 = 79.
    EXPECT_VEC_NEAR(host.morpher.end, 79, 200, -50, 1e-4f);
    EXPECT_FLOAT_NEAR(host.morpher.radius, 2.0f);
    EXPECT_FLOAT_NEAR(host.morpher.strength, 0.1f);
    host.medium = 1;
    view->Update(0.1f);
    EXPECT_EQ(host.morpher.clears, 2);
    view = nullptr;
    EXPECT_EQ(host.morphersDestroyed, 1);
}

// The outline needs the agent to be hovered and is set by Update. The two helper objects have to
// live through the whole test, as they record the outlined models and hold the hover.
TEST_F(CharEffectTest, TheOutlineCoversTheEquipmentAndGoesOntoNewlyEquippedModels) {
    AvSelectionTest::COutlineFlags outline;
    AvSelectionTest::CHoverOnly hovering(host.agent);
    // Addresses used only for comparison; there is no model behind them.
    NModel::IModel* sword = reinterpret_cast<NModel::IModel*>(uintptr_t{0x6100});
    NModel::IModel* shield = reinterpret_cast<NModel::IModel*>(uintptr_t{0x6200});
    host.equipmentModels = {sword};
    view->Update(0.016f);
    EXPECT_EQ((std::set<NModel::IModel*>{host.model, sword}), outline.outlined);
    host.equipmentModels = {sword, shield};
    // Tells the view that the equipment changed; the shield is then outlined by the following
    // update.
    view->OnEquipmentChanged();
    view->Update(0.016f);
    EXPECT_EQ(1u, outline.outlined.count(shield));
    // Without a model of its own the character shows no outline.
    outline.outlined.clear();
    host.model = nullptr;
    // The sword and shield are still listed, yet they get no outline either once the character's
    // model is null.
    view->OnEquipmentChanged();
    view->Update(0.016f);
    EXPECT_TRUE(outline.outlined.empty());
}

TEST_F(CharEffectTest, HostCallsAndTeardown) {
    FakeEffect e;
    view->PlaySound(0x22, 0x11);
    // The two ids are packed into one number, the second argument in the high 32 bits and the
    // first in the low: 0x22 and 0x11 become 0x1100000022. The attachments below pack 1 and 2 the
    // same way, with true for attach and false for detach.
    EXPECT_EQ(host.sounds, std::vector<uint64_t>{0x0000001100000022ull});
    view->AttachModel(&e, 1, 2);
    view->DetachModel(&e, 1, 2);
    EXPECT_EQ(host.attachments, (std::vector<std::pair<uint64_t, bool>>{{0x200000001ull, true},
                                                                         {0x200000001ull, false}}));
    view->OnModelChanged();
    ASSERT_EQ(effects.hostModels.size(), 1u);
    EXPECT_EQ(effects.hostModels[0].second, host.model);
    EXPECT_TRUE(view->IsReady());

    host.surface = AV_SURFACE_WADING;
    view->Update(0.016f);
    // The rings belong to the fake effects, which outlive the view.
    const auto* rings = static_cast<FakeEffect*>(view->GetRings());
    // Finds the owning entry before the view goes, so that the effect can still be read afterwards
    // through its owner.
    const auto owned = std::find_if(effects.effects.begin(), effects.effects.end(),
                                    [rings](const std::unique_ptr<FakeEffect>& e) { return e.get() == rings; });
    ASSERT_NE(owned, effects.effects.end());
    // Kept for the comparison only; the view behind it is gone when it is used.
    CAvCharEffect* raw = view.get();
    view = nullptr;
    // The destructor stops the effects once for its whole host, so effects the view no longer
    // holds are covered too.
    EXPECT_EQ(effects.stoppedHosts, std::vector<EffectClient::IEffectHost*>{raw});
    EXPECT_TRUE((*owned)->stopped);
}

}  // namespace

// A footprint becomes the map decal of its race's texture over the
// footprint material once both are set; unset (the default), or for a
// race without its texture, there is none.
TEST(FootprintDecal, TheRaceTextureOverTheMaterialOnceSet) {
    AvFootprintDecal decal{};
    decal.position = {30, 10, -5};
    decal.rotation = 0.5f;
    decal.race = 3;
    decal.size = {18, 18};
    decal.textureScale = {1, 1};
    decal.textureOffset = {-1, 0};
    decal.lifetime = 1000.0f;
    decal.fade = 20.0f;
    // A map's file table holds the record's names.
    MapFileTableAcquire();
    NMap::MapDecalRecord record;
    EXPECT_FALSE(AvFootprintDecalRecord(decal, &record)) << "nothing is set by default";

    // The index is the race. The last entry is null on purpose, to be the race without a texture.
    const wchar* const textures[AV_FOOTPRINT_RACES] = {u"t0", u"t1", u"t2", u"t3", nullptr};
    AvSetFootprintFiles(u"print.amat", textures);
    ASSERT_TRUE(AvFootprintDecalRecord(decal, &record));
    EXPECT_VEC_NEAR(record.position, 30, 10, -5, 1e-6f);
    // The size gives the two ground extents; the third is a fixed depth that the footprint itself
    // does not carry.
    EXPECT_VEC_NEAR(record.extents, 18, 18, AV_FOOTPRINT_DEPTH, 1e-6f);
    EXPECT_FLOAT_NEAR(record.rotationZ, 0.5f);
    EXPECT_EQ(std::u16string(record.material.GetMaterialFile()), u"print.amat");
    ASSERT_EQ(record.material.GetTextureCount(), 1u);
    EXPECT_EQ(std::u16string(record.material.GetTextureFiles()[0]), u"t3");
    EXPECT_FLOAT_NEAR(record.uvOffset0.x, -1.0f);
    EXPECT_FLOAT_NEAR(record.lifetime, 1000.0f);

    // Race 0 has a texture, 4 has a null entry, and 5 lies beyond the table and must be refused
    // before the array is read.
    struct Case {
        uint32_t race;
        bool laid;
    };
    for (const Case c : {Case{0, true}, Case{4, false}, Case{5, false}}) {
        decal.race = c.race;
        EXPECT_EQ(c.laid, AvFootprintDecalRecord(decal, &record)) << c.race;
    }
    // Without the material no race has one.
    decal.race = 0;
    AvSetFootprintFiles(nullptr, textures);
    EXPECT_FALSE(AvFootprintDecalRecord(decal, &record));
    // The file names are global and would outlast this test, so they are put back to unset for the
    // others.
    AvSetFootprintFiles(nullptr, nullptr);
    // Assigning an empty record drops the names while the file table is still held; the release
    // has to come after it.
    record = NMap::MapDecalRecord{};
    MapFileTableRelease();
}
