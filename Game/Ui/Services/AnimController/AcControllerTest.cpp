// The animation controller following a controlled character of the
// character module: damage edges from a camera's point of view, the
// low-health tween, life and kind tweens, flags and the change of character.

#include "Game/Ui/Services/AnimController/AcController.h"

#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/AgentChar.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A camera at the origin looking along +y.
class CCamera final : public WorldViewDrive::IContext {
public:
    // The context is a global pointer, so the camera installs itself for its lifetime and the
    // destructor takes it out again before the pointer could dangle.
    CCamera() { WorldViewContextSet(this); }
    ~CCamera() override { WorldViewContextSet(nullptr); }
    bool GetCamera(float* position, float* direction) override {
        // The outputs stay unwritten here, so a caller may use them only after a true return.
        if (!present)
            return false;
        position[0] = position[1] = position[2] = 0.0f;
        // Neither level nor of unit length on purpose. A source straight ahead must still count in
        // full: using the tilted vector merely normalised would scale a hit by 5 / sqrt(26), about
        // 0.98, and 0.1 would come out as 0.098.
        direction[0] = 0.0f;
        direction[1] = 5.0f;
        direction[2] = -1.0f;
        return true;
    }
    bool present = true;
};

// Reads the controller from inside the notification, so what it stores shows the state at the
// moment of the call and not the one after it.
class CRecorder final : public Ui::IAnimControllerNotify {
public:
    explicit CRecorder(const Ui::CController* controller) : m_controller(controller) {}
    // A flash has faded by the time a test looks, so the highest value of each edge is kept. The
    // peaks start at 0, and one that is still exactly 0 means that edge was never told as lit.
    void OnDamageTweensChanged(const float*, const float* edges) override {
        ++damage;
        for (int i = 0; i < 4; ++i)
            peak[i] = std::max(peak[i], edges[i]);
    }
    void OnCharacterChanged() override {
        // One record per call: the not-alive tween, the low-health tween and the edge for hits
        // from ahead.
        changes.push_back({m_controller->GetNotAliveTween(), m_controller->GetLowHealthTween(),
                           m_controller->GetDamageEdges()[3]});
    }
    void OnAnnouncementChanged(bool on) override { flags.push_back(on ? "announce on" : "announce off"); }
    void OnAlertChanged(bool on) override { flags.push_back(on ? "alert on" : "alert off"); }
    void OnKindTweensChanged(const float*, const float* kindB, const float*) override { lastKindB = *kindB; }
    void OnCombatTweenChanged(const float* combat) override { lastCombat = *combat; }

    int damage = 0;
    float peak[4] = {};
    std::vector<std::vector<float>> changes;
    std::vector<std::string> flags;
    float lastKindB = 0.0f;
    float lastCombat = 0.0f;

private:
    const Ui::CController* m_controller;
};

// Gives each test a player controlling a living character with 100 of 100 health, and a controller
// already started on it. With that maximum, a health delta of -20 is a share of 0.2.
class AnimControllerTest : public testing::Test {
protected:
    void SetUp() override {
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        character = MakeCharacter(&agent);
        // Control is taken before Start, so the controller finds its character when it starts and
        // need not wait for a change.
        player->TakeControl(character);
        controller.AddNotify(&recorder);
        controller.Start();
        // Drops whatever Start itself reported, so that a test counts only the changes it causes.
        recorder.changes.clear();
    }
    void TearDown() override {
        // Stopped while the recorder is still registered and the character still exists; the
        // listener leaves the list afterwards, before either object is destroyed.
        controller.Stop();
        controller.RemoveNotify(&recorder);
    }
    CharClient::CCharacter* MakeCharacter(CharTest::CFakeAgent* of) {
        CharClient::CCharacter* made = context->CharacterCreate(of);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void and
        // this one returns the character.
        EXPECT_TRUE(made->CreateCoreStats());
        EXPECT_TRUE(made->CreateHealth(100.0f, 100.0f, 0.0f));
        EXPECT_TRUE(made->Finalize());
        return made;
    }
    // Feeds the same step to both clocks, which suits tests that do not care which one a tween
    // uses. The number of steps comes from a summed float, so it can be one off; tests that count
    // notifications exactly call Advance themselves.
    void Run(float seconds, float step = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds; t += step)
            controller.Advance(step, step);
    }

    // Members are destroyed in reverse order: the recorder and the controller go before the agent,
    // the camera and the context they refer to. The recorder takes the controller's address, so it
    // is declared after it.
    CharTest::CHost host;
    CharTest::CContextScope context;
    CCamera camera;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;
    Ui::CController controller;
    CRecorder recorder{&controller};
};

TEST_F(AnimControllerTest, AHitFlashesTheEdgeFacingItsSource) {
    CharTest::CFakeAgent source(9, CharTest::MonsterWord(1));
    // Straight ahead of the camera's view from the character at (1, 2).
    source.position = {1.0f, 12.0f, 3.0f, 0};
    // 20 of 100 health gives a share of 0.2, and the direction (0, 10) lies wholly along the
    // camera's forward axis, so the last edge takes all of it.
    character->GetHealth()->ApplyDelta(-20.0f, 0, nullptr, &source, 0);
    // Points into the controller, so the same pointer shows the newer impulse after each later
    // hit.
    const float* impulse = controller.GetDamageImpulse();
    EXPECT_FLOAT_NEAR(0.0f, impulse[0]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[1]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[2]);
    EXPECT_FLOAT_NEAR(0.2f, impulse[3]);

    // Long enough for the flash to rise and die away: the peak proves it was told, the last value
    // that it ended.
    Run(3.0f);
    EXPECT_GT(recorder.peak[3], 0.02f);
    EXPECT_EQ(0.0f, recorder.peak[0]);
    EXPECT_FLOAT_NEAR(0.0f, controller.GetDamageEdges()[3]);

    // To one side: only one of the two side edges.
    source.position = {11.0f, 2.0f, 3.0f, 0};
    character->GetHealth()->ApplyDelta(-50.0f, 0, nullptr, &source, 0);
    // Sum 0.5 and product 0 together say that one side carries the whole hit and the other
    // nothing, without fixing which is which; the table of cases further down does that.
    EXPECT_FLOAT_NEAR(0.5f, impulse[1] + impulse[2]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[1] * impulse[2]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[3]);

    // Without a camera, or without a source, every edge flashes alike.
    camera.present = false;
    // No steps run between these hits, so the side edge still held 0.5. Reading 0.1 everywhere
    // shows that a hit replaces the impulse and is not added to it.
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, &source, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(0.1f, impulse[i]);
    camera.present = true;
    // The camera is back, so this time the missing source alone causes the even flash. The four
    // hits add up to 85, which leaves the character with health to spare.
    character->GetHealth()->ApplyDelta(-5.0f, 0, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(0.05f, impulse[i]);
}

// A flash ends: the impulse and the edges come to rest at exactly 0 (what
// draws them tells "nothing" from "almost nothing").
TEST_F(AnimControllerTest, AFlashComesToRestAtZero) {
    // Without a source all four edges light up, so one hit checks the end of each of them.
    character->GetHealth()->ApplyDelta(-30.0f, 0, nullptr, nullptr, 0);
    Run(0.1f);
    EXPECT_GT(controller.GetDamageEdges()[0], 0.0f);
    // Far longer than a flash is seen. A spring alone only creeps towards its target, so the exact
    // comparison with 0 depends on the snap at the end.
    Run(60.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0.0f, controller.GetDamageImpulse()[i]) << i;
        EXPECT_EQ(0.0f, controller.GetDamageEdges()[i]) << i;
    }
}

// Where the source stands decides the edge: behind, left, right, ahead of
// the camera's view (along +y), a diagonal sharing two edges; a source on
// the character itself has no direction and flashes all four. The share of
// the maximum health is at most 1.
TEST_F(AnimControllerTest, TheSourcesPlaceChoosesTheEdges) {
    CharTest::CFakeAgent source(9, CharTest::MonsterWord(1));
    // Half the square root of 2, the part of a unit diagonal along each axis.
    const float r = 0.70710678f;
    struct Case {
        const char* where;
        float x, y;
        float delta;
        float edges[4];
    };
    // Positions are seen from the character at (1, 2). The source at (6, 7) is offset by (5, 5), a
    // unit direction of (0.707, 0.707), and a delta of -100 is a share of 1, so right and ahead
    // get 0.707 each. A delta of -250 would be a share of 2.5 and is cut to 1.
    const Case cases[] = {
        {"behind", 1.0f, -8.0f, -10.0f, {0.1f, 0.0f, 0.0f, 0.0f}},
        {"left", -9.0f, 2.0f, -10.0f, {0.0f, 0.1f, 0.0f, 0.0f}},
        {"right", 11.0f, 2.0f, -10.0f, {0.0f, 0.0f, 0.1f, 0.0f}},
        {"ahead", 1.0f, 30.0f, -10.0f, {0.0f, 0.0f, 0.0f, 0.1f}},
        {"ahead right", 6.0f, 7.0f, -100.0f, {0.0f, 0.0f, r, r}},
        {"on the character", 1.0f, 2.0f, -10.0f, {0.1f, 0.1f, 0.1f, 0.1f}},
        {"more than the maximum", 1.0f, -8.0f, -250.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        character->GetHealth()->SetHealthValue(100.0f);
        source.position = {c.x, c.y, 3.0f, 0};
        // The handler is called directly, so the delta arrives as written and the character's
        // health stays at 100. A case leaves nothing behind for the next one, since each hit
        // overwrites the impulse.
        controller.OnHealthDelta(character, c.delta, 0, nullptr, &source, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.edges[i], controller.GetDamageImpulse()[i], 1e-4f) << i;
    }
}

// The edge tween follows the decaying impulse with a lag: after the first
// step it lies below the impulse, and it is told of on every step while it
// moves (here the health, and so the low-health tween, stays put).
TEST_F(AnimControllerTest, TheEdgeTweenLagsBehindTheImpulse) {
    CharTest::CFakeAgent source(9, CharTest::MonsterWord(1));
    source.position = {1.0f, -8.0f, 3.0f, 0};
    // Sets the impulse behind the character to 0.5 while the real health stays at 100.
    controller.OnHealthDelta(character, -50.0f, 0, nullptr, &source, 0);
    controller.Advance(1.0f / 30.0f, 1.0f / 30.0f);
    const float impulse = controller.GetDamageImpulse()[0];
    const float edge = controller.GetDamageEdges()[0];
    EXPECT_GT(edge, 0.0f);
    // The margin of 0.05 makes this a real lag and not a rounding difference; edges copied
    // straight from the impulse would fail here.
    EXPECT_LT(edge, impulse - 0.05f);
    const int told = recorder.damage;
    const int steps = 6;
    for (int i = 0; i < steps; ++i)
        controller.Advance(1.0f / 30.0f, 1.0f / 30.0f);
    // Seven steps of 1/30 s make about 0.23 s in all, well inside the flash, so none of them may
    // be silent.
    EXPECT_EQ(told + steps, recorder.damage);
}

// The first hit names the character's own agent as its source, the second change is positive. Both
// must leave the impulse at exactly 0, although a hit without a source would otherwise light all
// four edges.
TEST_F(AnimControllerTest, HealingAndSelfInflictedDamageFlashNothing) {
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, &agent, 0);
    character->GetHealth()->ApplyDelta(30.0f, 0, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0.0f, controller.GetDamageImpulse()[i]);
}

// The limits are 85% and 15% of the maximum, with a straight line between them: 50 gives (85 - 50)
// / 70 = 0.5. The last two cases show the life state overriding the health: downed at 50 is 1,
// dead at 5 is 0.
TEST_F(AnimControllerTest, LowHealthFollowsTheHealthAndTheLifeState) {
    struct Case {
        float health;
        uint32_t lifeState;
        float tween;
    };
    const Case cases[] = {{90.0f, CharClient::CHAR_LIFE_ALIVE, 0.0f}, {85.0f, CharClient::CHAR_LIFE_ALIVE, 0.0f},
                          {50.0f, CharClient::CHAR_LIFE_ALIVE, 0.5f}, {15.0f, CharClient::CHAR_LIFE_ALIVE, 1.0f},
                          {5.0f, CharClient::CHAR_LIFE_ALIVE, 1.0f},  {50.0f, CharClient::CHAR_LIFE_DOWNED, 1.0f},
                          {5.0f, CharClient::CHAR_LIFE_DEAD, 0.0f}};
    for (const Case& c : cases) {
        character->GetHealth()->SetHealthValue(c.health);
        character->SetInitialLifeState(c.lifeState);
        // The cases share one character and each starts from the tween the last one left, so the
        // run has to be long enough for a full swing in either direction.
        Run(4.0f);
        EXPECT_FLOAT_NEAR(c.tween, controller.GetLowHealthTween()) << c.health << " " << c.lifeState;
    }
}

// The count of notifications is taken once the tween has settled; a further second of steps must
// not add to it, though Advance keeps running with the same target.
TEST_F(AnimControllerTest, ASettledTweenSnapsAndStopsTelling) {
    character->GetHealth()->SetHealthValue(50.0f);
    Run(4.0f);
    EXPECT_GT(recorder.damage, 0);
    EXPECT_FLOAT_NEAR(0.5f, controller.GetLowHealthTween());
    const int told = recorder.damage;
    Run(1.0f);
    EXPECT_EQ(told, recorder.damage);
}

TEST_F(AnimControllerTest, ChangingTheCharacterResetsTheTweensBeforeTellingOnce) {
    // Leaves 40 of 100 health, a low-health target of about 0.64, and lights all four edges.
    // Without these leftovers the zeros expected below would prove nothing.
    character->GetHealth()->ApplyDelta(-60.0f, 0, nullptr, nullptr, 0);
    Run(0.2f);
    ASSERT_GT(controller.GetLowHealthTween(), 0.0f);

    CharTest::CFakeAgent otherAgent(4, CharTest::PlayerWord(1));
    CharClient::CCharacter* other = MakeCharacter(&otherAgent);
    // Set before control passes over, so the controller has to read the life state from the
    // character; no death callback reaches it for this one.
    other->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    context->SetControlledCharacter(other);
    ASSERT_EQ(other, controller.GetCharacter());
    // Exactly one notification, and at that moment the not-alive tween was already 1 and both the
    // low-health tween and the edge were 0. Telling before the reset would have recorded the old
    // character's values.
    EXPECT_EQ((std::vector<std::vector<float>>{{1.0f, 0.0f, 0.0f}}), recorder.changes);
    EXPECT_EQ(1.0f, controller.GetDeadTween());

    // The old character is no longer followed.
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, nullptr, 0);
    EXPECT_EQ(0.0f, controller.GetDamageImpulse()[0]);
}

TEST_F(AnimControllerTest, LifeKindsCombatAndFlags) {
    // The handlers are called directly, so only the controller learns of the downed state and the
    // stun; the combat effect goes through the combatant and also checks that the controller
    // listens to it.
    controller.OnDowned(character, nullptr);
    controller.OnStunBegin(character, nullptr, 1);
    character->GetCombatant()->NotifyEffectBegin(2);
    Run(2.0f);
    // Downed counts as not alive but not as dead, so one of the two life tweens moves and the
    // other stays. Exact comparisons work because a settled tween snaps to its target.
    EXPECT_EQ(1.0f, controller.GetNotAliveTween());
    EXPECT_EQ(0.0f, controller.GetDeadTween());
    EXPECT_EQ(1.0f, recorder.lastKindB);
    EXPECT_EQ(0.0f, controller.GetKindTweenA());
    EXPECT_EQ(1.0f, recorder.lastCombat);

    // Undoes each of the three beginnings with its counterpart, using the same kind and mode.
    controller.OnRevive(character, CharClient::CHAR_LIFE_DOWNED, 0);
    controller.OnStunEnd(character, 1);
    character->GetCombatant()->NotifyEffectEnd(2);
    Run(2.0f);
    EXPECT_EQ(0.0f, controller.GetNotAliveTween());
    EXPECT_EQ(0.0f, recorder.lastKindB);
    EXPECT_EQ(0.0f, recorder.lastCombat);

    controller.SetAnnouncementShown(true);
    controller.SetAlertShown(true);
    controller.SetAnnouncementShown(false);
    // The flags are told at once and in call order; no Advance runs between the setters.
    EXPECT_EQ((std::vector<std::string>{"announce on", "alert on", "announce off"}), recorder.flags);
    EXPECT_FALSE(controller.IsAnnouncementShown());
    EXPECT_TRUE(controller.IsAlertShown());
}

TEST_F(AnimControllerTest, ChatTweensFollowTheChatAndTheEditBox) {
    controller.Option0Changed(true);
    controller.SetChatInputActive(true);
    Run(2.0f);
    EXPECT_EQ(1.0f, controller.GetChatTween());
    EXPECT_EQ(1.0f, controller.GetChatInputTween());
    // Without a chat context the reset takes the chat tween to hidden at once.
    EXPECT_EQ(0u, controller.ResetChatTween());
    EXPECT_EQ(0.0f, controller.GetChatTween());
    EXPECT_EQ(0.0f, controller.GetChatInputTween());
}

// Counts every notification the controller sends.
class CCounter final : public Ui::IAnimControllerNotify {
public:
    void OnCombatTweenChanged(const float*) override { ++combat; }
    void OnChatTweensChanged(const float*, const float*) override { ++chat; }
    void OnDamageTweensChanged(const float*, const float*) override { ++damage; }
    void OnLifeTweensChanged(const float*, const float*, const float*) override { ++life; }
    void OnDyeFadeChanged(const float* fade) override { fades.push_back(*fade); }
    void OnKindTweensChanged(const float*, const float*, const float*) override { ++kinds; }
    void OnModeTweenChanged(const float*) override { ++mode; }
    void OnMiscFlagChanged(bool on) override { flags.push_back(on ? "misc on" : "misc off"); }
    void OnLaunchButtonChanged(bool on) override { flags.push_back(on ? "launch on" : "launch off"); }
    int combat = 0, chat = 0, damage = 0, life = 0, kinds = 0, mode = 0;
    std::vector<float> fades;
    std::vector<std::string> flags;
};

// The steps a plain spring of that smooth time takes from 0 to come within
// eps of its target.
int StepsToSettle(float smoothTime, float target, float eps, float dt) {
    // Starts at rest, as the controller's tweens do after a restart. The step that comes within
    // eps is counted as well, which matches the controller telling its listeners of the snap. The
    // limit of 10000 keeps a spring that never arrives from hanging the test.
    float value = 0.0f, velocity = 0.0f;
    int steps = 0;
    while (std::fabs(value - target) > eps && steps < 10000) {
        SpringDamperStep(smoothTime, dt, target, value, velocity);
        ++steps;
    }
    return steps;
}

class AnimControllerTweenTest : public AnimControllerTest {
protected:
    void SetUp() override {
        AnimControllerTest::SetUp();
        // Registered after the base has started the controller, so the counts do not include that
        // start.
        controller.AddNotify(&counter);
    }
    void TearDown() override {
        // Removed before the base teardown, so the counter does not hear the controller stop.
        controller.RemoveNotify(&counter);
        AnimControllerTest::TearDown();
    }
    CCounter counter;
};

// Each tween glides to its target (the chat tweens with the real time, the
// others with the game time), telling its listener on every step until it
// comes within its margin, where it snaps and falls silent.
TEST_F(AnimControllerTweenTest, EachTweenGlidesAtItsOwnPaceAndSnapsWithinItsMargin) {
    // Two different times, so a tween moved by the wrong clock settles after a different number of
    // steps and fails the count.
    constexpr float DT = 1.0f / 30.0f, REAL_DT = 1.0f / 60.0f;
    struct Case {
        const char* name;
        std::function<void(Ui::CController*, CharClient::CCharacter*)> start;
        std::function<float(const Ui::CController&)> value;
        // A pointer to the counter member that belongs to the tween, so that one loop can check
        // tweens told through different callbacks.
        int CCounter::*told;
        float smoothTime, target, eps, dt;
    };
    const Case cases[] = {
        {"chat", [](Ui::CController* controller, CharClient::CCharacter*) { controller->Option0Changed(true); },
         [](const Ui::CController& c) { return c.GetChatTween(); }, &CCounter::chat, 0.25f, 1.0f, 0.005f, REAL_DT},
        {"chat input", [](Ui::CController* controller, CharClient::CCharacter*) { controller->SetChatInputActive(true); },
         [](const Ui::CController& c) { return c.GetChatInputTween(); }, &CCounter::chat, 0.25f, 1.0f, 0.005f, REAL_DT},
        {"combat", [](Ui::CController*, CharClient::CCharacter* character) { character->GetCombatant()->NotifyEffectBegin(2); },
         [](const Ui::CController& c) { return c.GetCombatTween(); }, &CCounter::combat, 0.1f, 1.0f, 0.001f, DT},
        {"kind A", [](Ui::CController* controller, CharClient::CCharacter* character) { controller->OnStunBegin(character, nullptr, 0); },
         [](const Ui::CController& c) { return c.GetKindTweenA(); }, &CCounter::kinds, 0.1f, 1.0f, 0.001f, DT},
        {"kind C", [](Ui::CController* controller, CharClient::CCharacter* character) { controller->OnStunBegin(character, nullptr, 2); },
         [](const Ui::CController& c) { return c.GetKindTweenC(); }, &CCounter::kinds, 0.1f, 1.0f, 0.001f, DT},
        {"dead", [](Ui::CController* controller, CharClient::CCharacter* character) { controller->OnDeath(character, nullptr); },
         [](const Ui::CController& c) { return c.GetDeadTween(); }, &CCounter::life, 0.1f, 1.0f, 0.001f, DT},
        {"mode",
         [](Ui::CController*, CharClient::CCharacter* character) {
             // Swimming at the surface is the character's state group 2.
             character->OnStateChanged(Agent::AgentStateRecord{0, 0, 7, 0});
         },
         [](const Ui::CController& c) { return c.GetModeTween(); }, &CCounter::mode, 0.5f, 1.0f, 0.001f, DT},
        {"low health", [](Ui::CController*, CharClient::CCharacter* character) { character->GetHealth()->SetHealthValue(50.0f); },
         [](const Ui::CController& c) { return c.GetLowHealthTween(); }, &CCounter::damage, 0.3f, 0.5f, 0.001f, DT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting puts the springs back to rest. Chat and chat input share one counter, as do
        // kinds A and C, so a tween still moving from the case before would spoil the exact count.
        controller.Stop();
        controller.Start();
        // Cleared between the restart and the trigger, so only the glide itself is counted.
        counter = CCounter();
        c.start(&controller, character);
        controller.Advance(DT, REAL_DT);
        const float first = c.value(controller);
        // After one step the value has left 0 but is below 90% of the target: it glides and does
        // not jump.
        EXPECT_GT(first, 0.0f);
        EXPECT_LT(first, c.target * 0.9f);
        for (int i = 1; i < 400; ++i)
            controller.Advance(DT, REAL_DT);
        // Exact equality ties down the smooth time, the margin and the clock together. Of the 400
        // steps those after the snap must be silent, or the count would be too high. The
        // expression reads as counter.*(c.told).
        EXPECT_EQ(StepsToSettle(c.smoothTime, c.target, c.eps, c.dt), counter.*c.told);
        EXPECT_FLOAT_NEAR(c.target, c.value(controller));
    }
}

TEST_F(AnimControllerTweenTest, KindsOutsideTheThreeAndOtherModesMoveNothing) {
    // Neither value has a tween, so both counts stay 0 through a second of steps. Kind 1
    // afterwards shows that a valid kind moves its own tween and leaves A and C at 0.
    controller.OnStunBegin(character, nullptr, 3);
    character->GetCombatant()->NotifyEffectBegin(1);
    Run(1.0f);
    EXPECT_EQ(0, counter.kinds);
    EXPECT_EQ(0, counter.combat);
    controller.OnStunBegin(character, nullptr, 1);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(0.0f, controller.GetKindTweenA());
    EXPECT_FLOAT_NEAR(0.0f, controller.GetKindTweenC());
}

// Without a character, or with one whose health has no maximum, the
// low-health tween rests at 0.
TEST_F(AnimControllerTweenTest, LowHealthRestsWithoutAHealthToRead) {
    controller.Stop();
    controller.Start();
    context->SetControlledCharacter(nullptr);
    // Counting begins after the change to no character, so only what Advance tells is seen.
    counter = CCounter();
    Run(1.0f);
    EXPECT_EQ(0, counter.damage);

    CharTest::CFakeAgent bare(5, CharTest::PlayerWord(1));
    // Gets core stats but no CreateHealth call, so there is no health object for the controller to
    // read.
    CharClient::CCharacter* healthless = context->CharacterCreate(&bare);
    ASSERT_TRUE(healthless->CreateCoreStats());
    ASSERT_TRUE(healthless->Finalize());
    context->SetControlledCharacter(healthless);
    ASSERT_EQ(healthless, controller.GetCharacter());
    Run(1.0f);
    EXPECT_EQ(0, counter.damage);

    CharTest::CFakeAgent empty(6, CharTest::PlayerWord(1));
    CharClient::CCharacter* zero = context->CharacterCreate(&empty);
    ASSERT_TRUE(zero->CreateCoreStats());
    // The health exists but its maximum is 0; a fraction taken of it would divide by zero, so the
    // target has to be settled before the division.
    ASSERT_TRUE(zero->CreateHealth(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(zero->Finalize());
    context->SetControlledCharacter(zero);
    Run(1.0f);
    EXPECT_EQ(0, counter.damage);
    EXPECT_FLOAT_NEAR(0.0f, controller.GetLowHealthTween());
}

// The dye fade rises with the game time while the dye preview runs and
// falls after it, clamped to 0..1, telling its listeners on each change.
TEST_F(AnimControllerTweenTest, TheDyeFadeFollowsThePreview) {
    class CPreview final : public Ui::CManager {
    public:
        bool IsPreviewing() const override { return on; }
        bool on = false;
    };
    CPreview preview;
    UiSetDyeManager(&preview);
    preview.on = true;
    // Six steps of 0.25 would reach 1.5. The fourth arrives at 1, and the last two change nothing
    // and are not told.
    for (int i = 0; i < 6; ++i)
        controller.Advance(0.25f, 0.25f);
    preview.on = false;
    // Falls from 1 to 0.5, then the next step is cut off at 0 and the last is silent. With the
    // four rises that makes six notifications.
    controller.Advance(0.5f, 0.5f);
    controller.Advance(1.0f, 1.0f);
    controller.Advance(1.0f, 1.0f);
    // Taken out before the first fatal assertion: that one returns from the test at once, and the
    // global pointer would outlive the local preview.
    UiSetDyeManager(nullptr);
    ASSERT_EQ(6u, counter.fades.size());
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.5f, 0.0f};
    for (size_t i = 0; i < counter.fades.size(); ++i)
        EXPECT_FLOAT_NEAR(expected[i], counter.fades[i]) << i;
    EXPECT_FLOAT_NEAR(0.0f, controller.GetDyeFade());
}

// The profession object here is a warrior's, so the tween goes by the state number, 5, and not by
// the kind of profession. It is told together with the life tweens, which is why the life counter
// is checked.
TEST_F(AnimControllerTweenTest, TheNecromancerTweenFollowsTheProfessionState) {
    ASSERT_TRUE(character->CreateSkillbar());
    ASSERT_TRUE(character->CreateProfession(new CharClient::CProfessionWarrior(character)));
    character->GetProfession()->SetState(5);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, controller.GetNecromancerTween());
    EXPECT_GT(counter.life, 0);
    // Followed afresh, the character starts there at rest.
    controller.Stop();
    controller.Start();
    // No Advance has run since the start, so the value was set at once from the profession's state
    // and did not glide there.
    EXPECT_FLOAT_NEAR(1.0f, controller.GetNecromancerTween());
    character->GetProfession()->SetState(0);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(0.0f, controller.GetNecromancerTween());
}

// Both states are set before the restart, so they must be read from the character when it is taken
// up. A mode or life tween that started at 0 and glided would show up as notifications in the
// single step at the end.
TEST_F(AnimControllerTweenTest, AFollowedCharacterStartsAtItsModeAndLifeAtRest) {
    character->OnStateChanged(Agent::AgentStateRecord{0, 0, 7, 0});
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    controller.Stop();
    controller.Start();
    EXPECT_FLOAT_NEAR(1.0f, controller.GetModeTween());
    EXPECT_FLOAT_NEAR(1.0f, controller.GetNotAliveTween());
    EXPECT_FLOAT_NEAR(0.0f, controller.GetDeadTween());
    // No minipet battle holds the character.
    EXPECT_FLOAT_NEAR(0.0f, controller.GetMinipetBattleTween());
    counter = CCounter();
    controller.Advance(1.0f / 30.0f, 1.0f / 30.0f);
    EXPECT_EQ(0, counter.mode);
    EXPECT_EQ(0, counter.life);
}

// The misc flag can be seen only through its listener, so the order of the recorded calls is its
// whole check. The last two lines make sure that neither flag spills into the bits of the others.
TEST_F(AnimControllerTweenTest, TheMiscAndLaunchFlagsTellTheirListeners) {
    controller.SetMiscFlag(true);
    controller.SetLaunchButtonActive(true);
    EXPECT_TRUE(controller.IsLaunchButtonActive());
    controller.SetLaunchButtonActive(false);
    controller.SetMiscFlag(false);
    EXPECT_FALSE(controller.IsLaunchButtonActive());
    EXPECT_EQ((std::vector<std::string>{"misc on", "launch on", "launch off", "misc off"}), counter.flags);
    EXPECT_FALSE(controller.IsAnnouncementShown());
    EXPECT_FALSE(controller.IsAlertShown());
}

}  // namespace
