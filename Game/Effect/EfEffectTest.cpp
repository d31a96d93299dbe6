// The effect context's frame step over the kinds that act on the view:
// shakes, spring pushes and post-processing, as their outputs see them.

#include "Game/Effect/EfEffect.h"

#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EffectClient;

class COutputs final : public IOutputs {
public:
    bool CameraPosition(Vec3* p) override {
        *p = Vec3{0, 0, 0};
        return camera;
    }
    bool ListenerPosition(Vec3* p) override {
        *p = listener;
        return hasListener;
    }
    void CameraShake(float magnitude) override { shakes.push_back(magnitude); }
    void CameraSpring(float velocity, const float* direction, float, float) override {
        springs.push_back(velocity);
        springDirection = Vec3{direction[0], direction[1], 0};
    }
    void SetBloom(float amount) override { bloom.push_back(amount); }
    void SetDistortion(float amplitude) override { distortion.push_back(amplitude); }
    void SetFadeColors(const EffectColor& c, const EffectColor&, float amount, float, float) override {
        tint.push_back(amount);
        tintColor = c;
    }
    void FadeIn(float seconds) override { calls.push_back("in " + std::to_string(seconds)); }
    void FadeOut(float seconds) override { calls.push_back("out " + std::to_string(seconds)); }
    void EnablePostProcFlags(uint32_t flags) override { enabled |= flags; }
    void Vibrate(float low, float) override { vibrations.push_back(low); }
    bool PrefFlag(uint32_t flag) override { return (prefs >> flag) & 1; }

    bool camera = true;
    bool hasListener = true;
    Vec3 listener{0, 0, 0};
    uint32_t prefs = 0;
    std::vector<float> shakes, springs, bloom, distortion, tint, vibrations;
    Vec3 springDirection{};
    EffectColor tintColor{};
    std::vector<std::string> calls;
    uint32_t enabled = 0;
};

// An effect definition of a kind with its member.
template <typename Part>
struct CDef {
    CDef(uint32_t type, const wchar* name) {
        record.name = name;
        part.m_record = &record;
        def.m_Type = type;
        def.m_TypePart = &part;
    }
    Content::TypeRecord record{};
    Part part{};
    Content::CEffectDef def{};
};

class EffectKinds : public testing::Test {
protected:
    EffectKinds() { context.SetOutputs(&outputs); }
    ~EffectKinds() override { context.DestroyAll(); }
    void Frame(float seconds = 0.05f) { context.Update(seconds); }

    COutputs outputs;
    CContext context;
};

TEST_F(EffectKinds, APostProcessEffectRisesHoldsFallsAndStopsAtItsEnd) {
    CDef<Content::CEffectPostProc> pp(EFFECT_TYPE_POSTPROC, u"PostProc");
    pp.part.m_ApplyTime = 100;
    pp.part.m_SustainTime = 200;
    pp.part.m_RevertTime = 100;
    pp.part.m_BloomAmount = 2.0f;
    pp.part.m_TintAmount = 1.0f;
    const uint8_t argb[4] = {200, 100, 50, 255};
    memcpy(pp.part.m_TintColor, argb, 4);
    ASSERT_NE(context.CreateEffect(&pp.def, 0, false, true, nullptr), nullptr);
    for (int i = 0; i < 9; ++i)
        Frame();
    // Weights at 50 ms steps: 0.5, 1, 1, 1, 1, 1, 0.5, then the end at 400 ms.
    const std::vector<float> expected = {1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_NEAR(outputs.bloom, expected);
    EXPECT_EQ(context.EffectCount(), 0u);
    // The screen effect came in once and went once the tint was gone.
    EXPECT_EQ(outputs.calls, (std::vector<std::string>{"in 0.000000", "out 0.250000"}));
    EXPECT_EQ(outputs.enabled, EFFECT_POSTPROC_FRAME_FLAG);
}

TEST_F(EffectKinds, APostProcessEffectForAnotherPlayerStopsAtOnceAndAddsNothing) {
    CDef<Content::CEffectPostProc> pp(EFFECT_TYPE_POSTPROC, u"PostProc");
    pp.part.m_SustainTime = 1000;
    pp.part.m_BloomAmount = 2.0f;
    IEffect* effect = context.CreateEffect(&pp.def, 0, false, false, nullptr);
    Frame();
    EXPECT_TRUE(effect->IsEnding());
    EXPECT_TRUE(outputs.bloom.empty());
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
}

TEST_F(EffectKinds, AShakeWithoutRampsReachesItsSustainInTheFirstFrameWithinItsRadiusOnly) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Radius = 100;
    shake.part.m_MagnitudeAttack = 3.0f;
    shake.part.m_MagnitudeSustain = 1.5f;
    shake.part.m_TimeSustain = 1000;
    shake.part.m_TimeRelease = 100;
    auto* effect = static_cast<CEffectShake*>(context.CreateEffect(&shake.def, 0, false, true, nullptr));
    ASSERT_NE(effect, nullptr);
    Frame();
    EXPECT_EQ(effect->GetPhase(), 3u);
    ASSERT_EQ(outputs.shakes.size(), 1u);
    EXPECT_FLOAT_NEAR(outputs.shakes[0], 1.5f);
    // A listener exactly at the radius hears nothing.
    outputs.listener = Vec3{100, 0, 0};
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes[1], 0.0f);
}

TEST_F(EffectKinds, AnUnlimitedShakeSustainsUntilStoppedAndThenReleases) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Flags = 0x1;  // heard by everyone
    shake.part.m_Radius = 100;
    shake.part.m_MagnitudeSustain = 1.0f;
    shake.part.m_TimeSustain = 100;
    shake.part.m_TimeRelease = 100;
    IEffect* effect = context.CreateEffect(&shake.def, -1, false, false, nullptr);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(effect->IsEnding());
    context.DestroyEffect(effect, false);
    EXPECT_TRUE(effect->IsEnding());
    Frame();
    EXPECT_EQ(context.EffectCount(), 1u);  // fading out
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
}

TEST_F(EffectKinds, ANonLocalShakeWithoutGlobalFlagAddsNothingAndEndsAtOnce) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Radius = 100;
    shake.part.m_MagnitudeSustain = 1.0f;
    shake.part.m_TimeRelease = 1000;
    IEffect* effect = context.CreateEffect(&shake.def, 0, false, false, nullptr);
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes, std::vector<float>{0.0f});
    context.DestroyEffect(effect, false);
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
}

TEST_F(EffectKinds, ASpringPushesAListenerInRangeOnceAndOneNeverPlacedNotAtAll) {
    CDef<Content::CEffectShakeSpring> spring(EFFECT_TYPE_SHAKE_SPRING, u"ShakeSpring");
    spring.part.m_Radius = 100.0f;
    spring.part.m_InitialVelocity = 8.0f;
    spring.part.m_Direction[0] = 3.0f;
    spring.part.m_Direction[1] = 4.0f;
    spring.part.m_Flags = 0x2;  // velocity falls off with distance
    context.CreateEffect(&spring.def, 0, false, true, nullptr);  // never placed
    IEffect* placed = context.CreateEffect(&spring.def, 0, false, true, nullptr);
    Mat34 at{};
    at.m[3] = 50.0f;
    placed->SetTransform(at);
    Frame();
    Frame();
    EXPECT_FLOAT_NEAR(outputs.springs, std::vector<float>{6.0f});  // 8 x (1 - 2500 / 10000)
    EXPECT_FLOAT_NEAR(outputs.springDirection.x, 0.6f);
    EXPECT_EQ(context.EffectCount(), 0u);
}

TEST_F(EffectKinds, BloomOnceWrittenIsWrittenEveryFrame) {
    CDef<Content::CEffectPostProc> pp(EFFECT_TYPE_POSTPROC, u"PostProc");
    pp.part.m_SustainTime = 60;
    pp.part.m_BloomAmount = 0.5f;
    context.CreateEffect(&pp.def, 0, false, true, nullptr);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    EXPECT_FLOAT_NEAR(outputs.bloom, (std::vector<float>{0.5f, 0.0f, 0.0f}));
    // Every post-process effect adds all its parts: the screen effect comes
    // in with it and goes when it has gone.
    EXPECT_EQ(outputs.calls, (std::vector<std::string>{"in 0.000000", "out 0.250000"}));
}

TEST_F(EffectKinds, RumbleNeedsBothGamepadPreferencesAndDecays) {
    context.Rumble(1.0f, 0.5f);
    EXPECT_TRUE(outputs.vibrations.empty());
    outputs.prefs = (1u << EFFECT_PREF_GAMEPAD_RUMBLE) | (1u << EFFECT_PREF_GAMEPAD_UI_SHOWN);
    context.Rumble(1.0f, 0.5f);
    Frame(0.1f);
    Frame(0.1f);
    ASSERT_EQ(outputs.vibrations.size(), 3u);
    EXPECT_FLOAT_NEAR(outputs.vibrations[0], 1.0f);
    EXPECT_LT(outputs.vibrations[2], outputs.vibrations[1]);
    EXPECT_LT(outputs.vibrations[1], 1.0f);
}

TEST_F(EffectKinds, ContentThatNamesNoKindMakesNoEffect) {
    TestSupport::CLogLines log;
    CDef<Content::CEffectShake> unknown(12, u"Shake");
    EXPECT_EQ(context.CreateEffect(&unknown.def, 0, false, true, nullptr), nullptr);
    CDef<Content::CEffectShake> wrongMember(EFFECT_TYPE_POSTPROC, u"Shake");
    EXPECT_EQ(context.CreateEffect(&wrongMember.def, 0, false, true, nullptr), nullptr);
    EXPECT_EQ(context.CreateEffect(nullptr, 0, false, true, nullptr), nullptr);
    EXPECT_EQ(log.Count(LOG_ERROR), 3u);
    EXPECT_EQ(context.EffectCount(), 0u);
}

}  // namespace
