// The animation controller following a controlled character of the
// character module: damage edges from a camera's point of view, the
// low-health tween, life and kind tweens, flags and the change of character.

#include "Game/Ui/Services/AnimController/AcController.h"

#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/WorldView/WorldViewContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A camera at the origin looking along +y.
class CCamera final : public WorldViewDrive::IContext {
public:
    CCamera() { WorldViewContextSet(this); }
    ~CCamera() override { WorldViewContextSet(nullptr); }
    bool GetCamera(float* position, float* direction) override {
        if (!present)
            return false;
        position[0] = position[1] = position[2] = 0.0f;
        direction[0] = 0.0f;
        direction[1] = 5.0f;
        direction[2] = -1.0f;
        return true;
    }
    bool present = true;
};

class CRecorder final : public Ui::IAnimControllerNotify {
public:
    explicit CRecorder(const Ui::CController* controller) : m_controller(controller) {}
    void OnDamageTweensChanged(const float*, const float* edges) override {
        ++damage;
        for (int i = 0; i < 4; ++i)
            peak[i] = std::max(peak[i], edges[i]);
    }
    void OnCharacterChanged() override {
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

class AnimControllerTest : public testing::Test {
protected:
    void SetUp() override {
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        character = MakeCharacter(&agent);
        player->TakeControl(character);
        controller.AddNotify(&recorder);
        controller.Start();
        recorder.changes.clear();
    }
    void TearDown() override {
        controller.Stop();
        controller.RemoveNotify(&recorder);
    }
    CharClient::CCharacter* MakeCharacter(CharTest::CFakeAgent* of) {
        CharClient::CCharacter* made = context->CharacterCreate(of);
        EXPECT_TRUE(made->CreateCoreStats());
        EXPECT_TRUE(made->CreateHealth(100.0f, 100.0f, 0.0f));
        EXPECT_TRUE(made->Finalize());
        return made;
    }
    void Run(float seconds, float step = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds; t += step)
            controller.Advance(step, step);
    }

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
    character->GetHealth()->ApplyDelta(-20.0f, 0, nullptr, &source, 0);
    const float* impulse = controller.GetDamageImpulse();
    EXPECT_FLOAT_NEAR(0.0f, impulse[0]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[1]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[2]);
    EXPECT_FLOAT_NEAR(0.2f, impulse[3]);

    Run(3.0f);
    EXPECT_GT(recorder.peak[3], 0.02f);
    EXPECT_EQ(0.0f, recorder.peak[0]);
    EXPECT_FLOAT_NEAR(0.0f, controller.GetDamageEdges()[3]);

    // To one side: only one of the two side edges.
    source.position = {11.0f, 2.0f, 3.0f, 0};
    character->GetHealth()->ApplyDelta(-50.0f, 0, nullptr, &source, 0);
    EXPECT_FLOAT_NEAR(0.5f, impulse[1] + impulse[2]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[1] * impulse[2]);
    EXPECT_FLOAT_NEAR(0.0f, impulse[3]);

    // Without a camera, or without a source, every edge flashes alike.
    camera.present = false;
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, &source, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(0.1f, impulse[i]);
    camera.present = true;
    character->GetHealth()->ApplyDelta(-5.0f, 0, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(0.05f, impulse[i]);
}

// A flash ends: the impulse and the edges come to rest at exactly 0 (what
// draws them tells "nothing" from "almost nothing").
TEST_F(AnimControllerTest, AFlashComesToRestAtZero) {
    character->GetHealth()->ApplyDelta(-30.0f, 0, nullptr, nullptr, 0);
    Run(0.1f);
    EXPECT_GT(controller.GetDamageEdges()[0], 0.0f);
    Run(60.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0.0f, controller.GetDamageImpulse()[i]) << i;
        EXPECT_EQ(0.0f, controller.GetDamageEdges()[i]) << i;
    }
}

TEST_F(AnimControllerTest, HealingAndSelfInflictedDamageFlashNothing) {
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, &agent, 0);
    character->GetHealth()->ApplyDelta(30.0f, 0, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0.0f, controller.GetDamageImpulse()[i]);
}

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
        Run(4.0f);
        EXPECT_FLOAT_NEAR(c.tween, controller.GetLowHealthTween()) << c.health << " " << c.lifeState;
    }
}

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
    character->GetHealth()->ApplyDelta(-60.0f, 0, nullptr, nullptr, 0);
    Run(0.2f);
    ASSERT_GT(controller.GetLowHealthTween(), 0.0f);

    CharTest::CFakeAgent otherAgent(4, CharTest::PlayerWord(1));
    CharClient::CCharacter* other = MakeCharacter(&otherAgent);
    other->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    context->SetControlledCharacter(other);
    ASSERT_EQ(other, controller.GetCharacter());
    EXPECT_EQ((std::vector<std::vector<float>>{{1.0f, 0.0f, 0.0f}}), recorder.changes);
    EXPECT_EQ(1.0f, controller.GetDeadTween());

    // The old character is no longer followed.
    character->GetHealth()->ApplyDelta(-10.0f, 0, nullptr, nullptr, 0);
    EXPECT_EQ(0.0f, controller.GetDamageImpulse()[0]);
}

TEST_F(AnimControllerTest, LifeKindsCombatAndFlags) {
    controller.OnDowned(character, nullptr);
    controller.OnStunBegin(character, nullptr, 1);
    character->GetCombatant()->NotifyEffectBegin(2);
    Run(2.0f);
    EXPECT_EQ(1.0f, controller.GetNotAliveTween());
    EXPECT_EQ(0.0f, controller.GetDeadTween());
    EXPECT_EQ(1.0f, recorder.lastKindB);
    EXPECT_EQ(0.0f, controller.GetKindTweenA());
    EXPECT_EQ(1.0f, recorder.lastCombat);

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

}  // namespace
