// The effect context's frame step over the kinds that act on the view:
// shakes, spring pushes and post-processing, as their outputs see them.

#include "Game/Effect/EfEffect.h"
#include "Game/Effect/EfModelTestSupport.h"
#include "Game/Effect/EfRenderTarget.h"
#include "Game/Effect/EfTestSupport.h"

#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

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
    void SetMotionBlur(float amount, float scale) override { motionBlur.push_back({amount, scale}); }
    std::vector<std::pair<float, float>> motionBlur;
    void SetFadeColors(const EffectColor& c, const EffectColor&, float amount, float, float) override {
        tint.push_back(amount);
        tintColor = c;
    }
    void FadeIn(float seconds) override { calls.push_back("in " + std::to_string(seconds)); }
    void FadeOut(float seconds) override { calls.push_back("out " + std::to_string(seconds)); }
    void EnablePostProcFlags(uint32_t flags) override { enabled |= flags; }
    void DisablePostProcFlags(uint32_t flags) override { enabled &= ~flags; }
    bool TestPostProcFlag(uint32_t flag) override { return (enabled & flag) != 0; }
    void Vibrate(float low, float) override { vibrations.push_back(low); }
    void SetModelConstant(NModel::IModel* model, uint64_t token, const float* v, bool linked) override {
        constants.push_back({token, {v[0], v[1], v[2], v[3]}});
        constantsLinked.push_back(linked);
        lastModel = model;
    }
    std::vector<bool> constantsLinked;
    NModel::IModel* lastModel = nullptr;
    std::vector<std::pair<uint64_t, std::vector<float>>> constants;
    bool PrefFlag(uint32_t flag) override { return (prefs >> flag) & 1; }
    bool IsEnemy(Agent::IAgent*) override { return enemy; }
    bool enemy = false;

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

using EffectTest::CDef;

// A shake heard within 100 units: its envelope's times (ms) and magnitudes.
struct ShakeEnvelope {
    uint32_t delay = 0, attack = 0, decay = 0, sustain = 0, release = 0;
    float attackMagnitude = 0.0f, sustainMagnitude = 0.0f;
};

void SetEnvelope(CDef<Content::CEffectShake>& shake, const ShakeEnvelope& e) {
    shake.part.m_Radius = 100;
    shake.part.m_TimeDelay = e.delay;
    shake.part.m_TimeAttack = e.attack;
    shake.part.m_TimeDecay = e.decay;
    shake.part.m_TimeSustain = e.sustain;
    shake.part.m_TimeRelease = e.release;
    shake.part.m_MagnitudeAttack = e.attackMagnitude;
    shake.part.m_MagnitudeSustain = e.sustainMagnitude;
}

class EffectKinds : public testing::Test {
protected:
    EffectKinds() { context.SetOutputs(&outputs); }
    ~EffectKinds() override { context.DestroyAll(); }
    void Frame(float seconds = 0.05f) { context.Update(seconds); }
    float LastShake() const { return outputs.shakes.empty() ? -1.0f : outputs.shakes.back(); }

    EffectTest::CModelLayer layer;
    EffectTest::CAtlasDevice device;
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
    pp.part.m_MotionBlurAmount = 4.0f;
    pp.part.m_MotionBlurScale = 0.5f;
    pp.part.m_DistortionAmplitude = 3.0f;
    const uint8_t argb[4] = {200, 100, 50, 255};
    memcpy(pp.part.m_TintColor, argb, 4);
    ASSERT_NE(context.CreateEffect(&pp.def, 0, false, true, nullptr), nullptr);
    Frame();
    // Half weight: the tint's bytes halved and rounded.
    ASSERT_EQ(outputs.tint.size(), 1u);
    EXPECT_FLOAT_NEAR(outputs.tint[0], 0.5f);
    EXPECT_EQ((std::vector<int>{outputs.tintColor.b, outputs.tintColor.g, outputs.tintColor.r}),
              (std::vector<int>{100, 50, 25}));
    ASSERT_EQ(outputs.distortion.size(), 1u);
    EXPECT_FLOAT_NEAR(outputs.distortion[0], 1.5f);
    for (int i = 1; i < 9; ++i)
        Frame();
    // Weights at 50 ms steps: 0.5, 1, 1, 1, 1, 1, 0.5, then the end at 400 ms.
    const std::vector<float> expected = {1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_NEAR(outputs.bloom, expected);
    // Motion blur is written only in the frames that add some.
    ASSERT_EQ(outputs.motionBlur.size(), 7u);
    EXPECT_FLOAT_NEAR((std::vector<float>{outputs.motionBlur[0].first, outputs.motionBlur[0].second,
                                          outputs.motionBlur[3].first, outputs.motionBlur[6].second}),
                      (std::vector<float>{2.0f, 0.25f, 4.0f, 0.25f}));
    EXPECT_EQ(context.EffectCount(), 0u);
    // The screen effect came in once and went once the tint was gone.
    EXPECT_EQ(outputs.calls, (std::vector<std::string>{"in 0.000000", "out 0.250000"}));
    EXPECT_EQ(outputs.enabled, EFFECT_POSTPROC_FRAME_FLAG);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, APostProcessEffectForAnotherPlayerStopsAtOnceAndAddsNothing) {
    CDef<Content::CEffectPostProc> pp(EFFECT_TYPE_POSTPROC, u"PostProc");
    pp.part.m_SustainTime = 1000;
    pp.part.m_BloomAmount = 2.0f;
    IEffect* effect = context.CreateEffect(&pp.def, 0, false, false, nullptr);
    Frame();
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_TRUE(outputs.bloom.empty());
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AShakeWithoutRampsReachesItsSustainInTheFirstFrameWithinItsRadiusOnly) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    SetEnvelope(shake, {.sustain = 1000, .release = 100, .attackMagnitude = 3.0f, .sustainMagnitude = 1.5f});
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
    context.DestroyAll();  // before the test's definitions go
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
    EXPECT_FALSE(effect->IsStopped());
    context.DestroyEffect(effect, false);
    EXPECT_TRUE(effect->IsStopped());
    Frame();
    EXPECT_EQ(context.EffectCount(), 1u);  // fading out
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, ALimitedShakeStopsAtTheEndOfItsSustainAndFadesOverItsRelease) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    SetEnvelope(shake, {.sustain = 100, .release = 100, .sustainMagnitude = 1.0f});
    auto* effect = static_cast<CEffectShake*>(context.CreateEffect(&shake.def, 0, false, true, nullptr));
    ASSERT_NE(effect, nullptr);
    Frame();  // 50 ms into the sustain
    EXPECT_FALSE(effect->IsStopped());
    Frame();  // the sustain's 100 ms are up
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_EQ(effect->GetPhase(), 4u);
    Frame();
    EXPECT_EQ(context.EffectCount(), 1u);
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    // The release is heard, falling from the sustain toward nothing.
    ASSERT_EQ(outputs.shakes.size(), 4u);
    EXPECT_FLOAT_NEAR(outputs.shakes[1], 1.0f);
    EXPECT_LT(outputs.shakes[2], 0.95f);
    EXPECT_GT(outputs.shakes[2], 0.05f);
    EXPECT_LT(outputs.shakes[3], outputs.shakes[2]);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AShakeWaitsOutItsDelayThenRampsUpDecaysAndHoldsItsSustain) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    SetEnvelope(shake, {100, 100, 100, 100, 100, 2.0f, 1.0f});
    auto* effect = static_cast<CEffectShake*>(context.CreateEffect(&shake.def, 0, false, true, nullptr));
    ASSERT_NE(effect, nullptr);
    std::vector<uint32_t> phases;
    for (int i = 0; i < 8; ++i) {
        Frame();
        phases.push_back(effect->GetPhase());
    }
    // Each phase takes two frames of 50 ms; the sustain's end stops it.
    EXPECT_EQ(phases, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3, 3, 4}));
    ASSERT_EQ(outputs.shakes.size(), 8u);
    EXPECT_FLOAT_NEAR(outputs.shakes[0], 0.0f);
    EXPECT_FLOAT_NEAR(outputs.shakes[1], 0.0f);
    // The attack rises from nothing toward its magnitude...
    EXPECT_GT(outputs.shakes[2], 0.05f);
    EXPECT_LT(outputs.shakes[2], 1.95f);
    // ...the decay starts at it and falls toward the sustain.
    EXPECT_FLOAT_NEAR(outputs.shakes[3], 2.0f);
    EXPECT_LT(outputs.shakes[4], 1.95f);
    EXPECT_GT(outputs.shakes[4], 1.05f);
    EXPECT_FLOAT_NEAR(outputs.shakes[5], 1.0f);
    // Without a controlled character the fading shake is heard by no one.
    outputs.hasListener = false;
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes.back(), 0.0f);
    context.DestroyAll();  // before the test's definitions go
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
    context.DestroyAll();  // before the test's definitions go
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
    outputs.camera = false;
    Frame();
    Frame();
    EXPECT_TRUE(outputs.springs.empty());
    EXPECT_EQ(context.EffectCount(), 2u);  // both wait for a camera
    outputs.camera = true;
    Frame();
    Frame();
    EXPECT_FLOAT_NEAR(outputs.springs, std::vector<float>{6.0f});  // 8 x (1 - 2500 / 10000)
    EXPECT_FLOAT_NEAR(outputs.springDirection.x, 0.6f);
    EXPECT_EQ(context.EffectCount(), 0u);
    // Without a controlled character there is nobody to push.
    outputs.hasListener = false;
    context.CreateEffect(&spring.def, 0, false, true, nullptr)->SetTransform(at);
    Frame();
    Frame();
    EXPECT_EQ(outputs.springs.size(), 1u);
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

// The push as a listener at the origin gets it: the radius counts as in
// reach, the velocity falls off only when asked, and a direction of no
// length pushes along none.
TEST_F(EffectKinds, ASpringsPushByDistanceFlagsAndDirection) {
    const struct {
        float at;
        uint32_t flags;
        float dx, dy;
        float velocity, outX, outY;
    } rows[] = {
        {100.0f, 0x0, 3.0f, 4.0f, 8.0f, 0.6f, 0.8f},  // exactly at the radius
        {50.0f, 0x0, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f},   // no falloff, no direction
        {50.0f, 0x2, 0.0f, -2.0f, 6.0f, 0.0f, -1.0f},
        {50.0f, 0x2, 0.3f, 0.4f, 6.0f, 0.6f, 0.8f},  // shorter than 1, made 1
    };
    for (const auto& row : rows) {
        CDef<Content::CEffectShakeSpring> spring(EFFECT_TYPE_SHAKE_SPRING, u"ShakeSpring");
        spring.part.m_Radius = 100.0f;
        spring.part.m_InitialVelocity = 8.0f;
        spring.part.m_Direction[0] = row.dx;
        spring.part.m_Direction[1] = row.dy;
        spring.part.m_Flags = row.flags;
        Mat34 at{};
        at.m[3] = row.at;
        context.CreateEffect(&spring.def, 0, false, true, nullptr)->SetTransform(at);
        outputs.springs.clear();
        Frame();
        Frame();
        ASSERT_EQ(outputs.springs.size(), 1u) << row.at;
        EXPECT_FLOAT_NEAR(outputs.springs[0], row.velocity) << row.at;
        EXPECT_FLOAT_NEAR(outputs.springDirection.x, row.outX) << row.at;
        EXPECT_FLOAT_NEAR(outputs.springDirection.y, row.outY) << row.at;
        EXPECT_EQ(context.EffectCount(), 0u);
    }
}

// A random direction is drawn anew for every push, a unit in the plane
// with either sign in each component, and leaves the velocity whole.
TEST_F(EffectKinds, ARandomSpringDirectionIsAUnitOfEitherSign) {
    MsgTest::CScope randomness;  // the thread's random numbers
    CDef<Content::CEffectShakeSpring> spring(EFFECT_TYPE_SHAKE_SPRING, u"ShakeSpring");
    spring.part.m_Radius = 100.0f;
    spring.part.m_InitialVelocity = 8.0f;
    spring.part.m_Flags = 0x1;
    Mat34 at{};
    at.m[3] = 50.0f;
    bool negative = false, positive = false;
    for (int i = 0; i < 12; ++i) {
        context.CreateEffect(&spring.def, 0, false, true, nullptr)->SetTransform(at);
        outputs.springs.clear();
        Frame();
        Frame();
        ASSERT_EQ(outputs.springs.size(), 1u) << i;
        EXPECT_FLOAT_NEAR(outputs.springs[0], 8.0f) << i;
        const Vec3 d = outputs.springDirection;
        EXPECT_FLOAT_NEAR(d.x * d.x + d.y * d.y, 1.0f) << i;
        for (float c : {d.x, d.y}) {
            EXPECT_GT(std::fabs(c), 0.09f) << i;
            (c < 0.0f ? negative : positive) = true;
        }
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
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
    context.DestroyAll();  // before the test's definitions go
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
    context.DestroyAll();  // before the test's definitions go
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
    context.DestroyAll();  // before the test's definitions go
}

}  // namespace

namespace {

class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CEffectDef::TYPE && dataId == 64 ? &def->m_header : nullptr;
    }
    Content::CEffectDef* def = nullptr;
};

struct CCreation {
    explicit CCreation(const std::vector<uint8_t>& bytes) {
        AgentBehaviorInit(&record);
        AgentBehaviorSetData(&record, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    ~CCreation() { AgentBehaviorFree(&record); }
    AgentBehavior record;
};

std::vector<uint8_t> CreationData(uint32_t effectId, uint32_t ttl) {
    EffectAgentCreateData data{effectId, ttl, 0, 0};
    std::vector<uint8_t> bytes(sizeof(data));
    memcpy(bytes.data(), &data, sizeof(data));
    return bytes;
}

TEST_F(EffectKinds, AnEffectAgentPlaysAtItsAgentAndEndsOnlyOnceTheAgentHasGone) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Flags = 0x1;
    shake.part.m_Radius = 20;  // the agent at 30 is out of reach of a listener at 0
    shake.part.m_MagnitudeSustain = 1.0f;
    shake.part.m_TimeRelease = 50;
    CContent content;
    content.def = &shake.def;
    EffectTest::CStaticAgent agent;
    const CCreation creation(CreationData(64, EFFECT_LIFETIME_UNLIMITED));
    Agent::IAgentNotify* notify = context.CreateAgentEffect(&agent, &creation.record);
    ASSERT_NE(notify, nullptr);
    notify->OnAgentCreated();
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes, std::vector<float>{0.0f});
    outputs.listener = Vec3{25, 0, 0};
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes[1], 1.0f);
    // Stopped from outside it fades, but stays while its agent is there.
    static_cast<CEffect*>(notify)->Stop();
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(context.EffectCount(), 1u);
    notify->OnAgentDestroy();
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    // Without the global flag it plays as no local player's: nothing to add.
    shake.part.m_Flags = 0;
    Agent::IAgentNotify* unflagged = context.CreateAgentEffect(&agent, &creation.record);
    ASSERT_NE(unflagged, nullptr);
    unflagged->OnAgentCreated();
    Frame();
    EXPECT_FLOAT_NEAR(outputs.shakes.back(), 0.0f);
    unflagged->OnAgentDestroy();
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AnEffectAgentWithBrokenCreationDataMakesNoEffect) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    CContent content;
    content.def = &shake.def;
    EffectTest::CStaticAgent agent;
    TestSupport::CLogLines log;
    std::vector<uint8_t> shortData = CreationData(64, 100);
    shortData.pop_back();
    for (const std::vector<uint8_t>& bytes : {shortData, CreationData(65, 100)}) {
        const CCreation creation(bytes);
        EXPECT_EQ(context.CreateAgentEffect(&agent, &creation.record), nullptr);
    }
    EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}


// A static agent of the agent world, made the way the world makes one: its
// type's factory gives its observer.
class CWorldStatic final : public Agent::TAgent<Agent::IAgentStatic> {
public:
    CWorldStatic(Agent::CWorld* world, AgentId id, const AgentBehavior& creation)
        : TAgent(world, id, EFFECT_AGENT_TYPE, AGENT_CATEGORY_STATIC, 0, AGENT_FLAG_CREATED, 1.0f, 0.0f) {
        if (Agent::IAgentFactoryNotify* factory = AgentGetFactory(EFFECT_AGENT_TYPE))
            m_notify = factory->OnAgentCreate(this, &creation);
    }
    ~CWorldStatic() override {
        if (m_notify)
            m_notify->OnAgentDestroy();
    }
    Agent::IAgentStatic* AsStatic() override { return this; }
    void DestroyNow() override {}
    void GetPosition(Point3f* out) override { *out = Point3f{}; }
    void GetFacing(Vec3* out) override { *out = Vec3{1, 0, 0}; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 0.0f; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    void MoveOnRail(Agent::CAgentPath*, uint32_t, const AgentBehavior*) override {}
    void MoveToPointRotTimed(const Point3f&, const Vec3&, uint32_t, uint32_t, const AgentBehavior*) override {}
    void SetRotationCommand(const Vec3&, uint32_t, const AgentBehavior*) override {}
    void SetSequenceCommand(uint32_t, uint32_t, uint32_t, const AgentBehavior*) override {}
    uint64_t GetPropId() override { return 0; }
    uint64_t GetStaticKey() override { return 0; }
    void GetRotation(Vec3* out) override { *out = Vec3{}; }
    float GetCollisionFileScale() override { return 1.0f; }
    bool GetCollisionFile(wchar path[FILE_ID_PATH_CHARS]) override {
        path[0] = 0;
        return false;
    }
    uint64_t GetSequence() override { return 0; }
    bool IsObstacle() override { return false; }
    bool HasRailMotion() override { return false; }
    uint32_t TestPropFlag(uint32_t, uint32_t, uint32_t*) override { return 0; }
};

// A context made beside an agent world makes that world's effect agents; when
// it goes first it leaves the world's factory table, and its agents no longer
// report to the effects that went with it.
TEST(EffectAgents, AContextMadeInAnAgentWorldMakesItsEffectAgentsAndLeavesThemWhenItGoes) {
    AgentTest::CWorldScope worlds;
    CDef<Content::CEffectShakeSpring> spring(EFFECT_TYPE_SHAKE_SPRING, u"ShakeSpring");
    CContent content;
    content.def = &spring.def;
    auto* context = new CContext;
    ASSERT_NE(AgentGetFactory(EFFECT_AGENT_TYPE), nullptr);
    const CCreation creation(CreationData(64, EFFECT_LIFETIME_UNLIMITED));
    worlds.World()->PrepareAgentSlot(30);
    auto* agent = new CWorldStatic(worlds.World(), 30, creation.record);
    ASSERT_NE(agent->m_notify, nullptr);
    EXPECT_EQ(context->EffectCount(), 1u);
    delete context;
    EXPECT_EQ(AgentGetFactory(EFFECT_AGENT_TYPE), nullptr);
    EXPECT_EQ(agent->m_notify, nullptr);
    delete agent;  // tells no effect
}

// The context shared by threads without a module table of their own is made
// outside any agent world: one current when it is first asked for gets no
// factory from it. Run in a child, where nothing has asked for it yet.
TEST(EffectAgentsDeathTest, TheSharedContextIsMadeOutsideTheCurrentAgentWorld) {
    EXPECT_EXIT(
        {
            AgentTest::CWorldScope worlds;
            EffectClientModuleContext();
            _exit(AgentGetFactory(EFFECT_AGENT_TYPE) == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Observers hear of every effect made for a source agent: an effect agent's
// second call names the effect's own agent; a source that is gone makes none.
TEST_F(EffectKinds, ObserversHearOfEffectsMadeForASource) {
    AgentTest::CWorldScope worlds;
    Agent::IAgent* source = worlds.Create(9, AGENT_CATEGORY_CHAR);
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    CContent content;
    content.def = &shake.def;
    struct CCreated final : IEffectContextNotify {
        void OnEffectCreated(IEffect* effect, Agent::IAgent* tag) override { seen.push_back({effect, tag}); }
        std::vector<std::pair<IEffect*, Agent::IAgent*>> seen;
    } created;
    context.AddNotify(&created);
    context.AddNotify(&created);  // once is enough
    EXPECT_NE(context.CreateEffect(&shake.def, 0, false, true, nullptr), nullptr);
    EXPECT_TRUE(created.seen.empty());
    IEffect* sourced = context.CreateEffect(&shake.def, 0, false, true, source);
    using Seen = std::vector<std::pair<IEffect*, Agent::IAgent*>>;
    EXPECT_EQ(created.seen, (Seen{{sourced, source}}));

    created.seen.clear();
    EffectTest::CStaticAgent agent;
    const auto withSource = [](uint32_t sourceId) {
        EffectAgentCreateData data{64, 100, 0, sourceId};
        std::vector<uint8_t> bytes(sizeof(data));
        memcpy(bytes.data(), &data, sizeof(data));
        return bytes;
    };
    const CCreation gone(withSource(8));
    Agent::IAgentNotify* unsourced = context.CreateAgentEffect(&agent, &gone.record);
    ASSERT_NE(unsourced, nullptr);
    EXPECT_TRUE(created.seen.empty());
    const CCreation present(withSource(9));
    Agent::IAgentNotify* notify = context.CreateAgentEffect(&agent, &present.record);
    ASSERT_NE(notify, nullptr);
    auto* effect = static_cast<IEffect*>(static_cast<CEffect*>(notify));
    EXPECT_EQ(created.seen, (Seen{{effect, source}, {effect, &agent}}));
    // A definition of no kind makes no effect, and nobody hears of one.
    created.seen.clear();
    CDef<Content::CEffectShake> unknown(12, u"Shake");
    content.def = &unknown.def;
    {
        TestSupport::CLogLines log;
        EXPECT_EQ(context.CreateAgentEffect(&agent, &present.record), nullptr);
    }
    EXPECT_TRUE(created.seen.empty());
    content.def = &shake.def;
    // Only a static agent carries an effect.
    {
        TestSupport::CLogLines log;
        EXPECT_EQ(context.CreateAgentEffect(source, &present.record), nullptr);
        EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    }
    EXPECT_TRUE(created.seen.empty());
    context.RemoveNotify(&created);
    unsourced->OnAgentDestroy();
    notify->OnAgentDestroy();
    Frame();
    context.DestroyAll();  // before the test's definitions go
}

// Nesting counts only effects made inside another one's making: the list
// takes any number of effects made one after the other.
TEST_F(EffectKinds, MoreEffectsThanTheNestingBoundMayLiveSideBySide) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Flags = 0x1;
    for (uint32_t i = 0; i < EFFECT_NESTING_MAX + 2; ++i)
        EXPECT_NE(context.CreateEffect(&shake.def, EFFECT_LIFETIME_UNLIMITED, false, true, nullptr), nullptr) << i;
    EXPECT_EQ(context.EffectCount(), EFFECT_NESTING_MAX + 2);
    context.DestroyAll();  // before the test's definitions go
}

// Rumble needs both gamepad preferences: either alone leaves the pad still.
// Each rumble starts its decay afresh with its own smooth time.
TEST_F(EffectKinds, RumbleNeedsBothPreferencesAndEachStartsAfresh) {
    for (uint32_t prefs : {0u, 1u << EFFECT_PREF_GAMEPAD_RUMBLE, 1u << EFFECT_PREF_GAMEPAD_UI_SHOWN}) {
        outputs.prefs = prefs;
        context.Rumble(1.0f, 0.5f);
        Frame(0.1f);
        EXPECT_TRUE(outputs.vibrations.empty()) << prefs;
    }
    outputs.prefs = (1u << EFFECT_PREF_GAMEPAD_RUMBLE) | (1u << EFFECT_PREF_GAMEPAD_UI_SHOWN);
    const auto afterOneFrame = [&](float smoothTime) {
        context.Rumble(1.0f, smoothTime);
        Frame(0.1f);
        return outputs.vibrations.back();
    };
    const float quick = afterOneFrame(0.2f);
    EXPECT_FLOAT_NEAR(afterOneFrame(0.2f), quick);  // not sped up by the last decay
    EXPECT_GT(afterOneFrame(2.0f), quick + 0.1f);
}

}  // namespace

namespace {

class CHost final : public IEffectHost {
public:
    bool IsTopMaterial(IEffect*) override { return false; }
    bool IsActiveMaterial(IEffect*) override { return false; }
    bool IsReady() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t low, uint32_t high) override {
        sounds.push_back((uint64_t(high) << 32) | low);
        if (destroyOnSound)
            context->DestroyEffect(destroyOnSound, true);
        destroyOnSound = nullptr;
    }
    void RemoveMaterial(IEffect*) override {}
    void AddMaterial(IEffect*) override {}
    void AttachModel(IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(IEffect*, uint32_t, uint32_t) override {}
    std::vector<uint64_t> sounds;
    // An effect the host takes away at once when it plays a sound.
    CContext* context = nullptr;
    IEffect* destroyOnSound = nullptr;
};

TEST_F(EffectKinds, AnEffectTakenAwayDuringTheFramesWalkLeavesTheOthersToBeStepped) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    shake.part.m_Radius = 100;
    shake.part.m_MagnitudeSustain = 1.5f;
    shake.part.m_TimeSustain = 100000;
    CDef<Content::CEffectAudio> audio(EFFECT_TYPE_AUDIO, u"Compound");
    audio.part.m_AudioToken = 7;
    CHost host;
    IEffect* first = context.CreateEffect(&shake.def, -1, false, true, nullptr);
    IEffect* sound = context.CreateEffect(&audio.def, 0, false, true, nullptr);
    sound->SetHost(&host, nullptr, nullptr, 0, false, false);
    context.CreateEffect(&shake.def, -1, false, true, nullptr);
    // The sound's host takes the first shake away after that was stepped.
    host.context = &context;
    host.destroyOnSound = first;
    Frame();
    EXPECT_EQ(host.sounds.size(), 1u);
    EXPECT_FLOAT_NEAR(LastShake(), 3.0f) << "both shakes stepped";
    Frame();
    Frame();
    EXPECT_EQ(context.EffectCount(), 1u);
    EXPECT_FLOAT_NEAR(LastShake(), 1.5f);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AnAudioEffectHasItsHostPlayTheSoundOnceAndEnds) {
    CDef<Content::CEffectAudio> audio(EFFECT_TYPE_AUDIO, u"Compound");
    audio.part.m_AudioToken = 0x123456789ull;
    CHost host;
    IEffect* effect = context.CreateEffect(&audio.def, 0, false, true, nullptr);
    effect->SetHost(&host, nullptr, nullptr, 0, false, false);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(host.sounds, std::vector<uint64_t>{0x123456789ull});
    EXPECT_EQ(context.EffectCount(), 0u);
    // Without a host nothing is played and nothing breaks.
    context.CreateEffect(&audio.def, 0, false, true, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, ACompoundPlaysItsChildrenAndEndsThemWhenItStops) {
    CDef<Content::CEffectShake> child(EFFECT_TYPE_SHAKE, u"Shake");
    child.part.m_TimeRelease = 1000;
    child.part.m_Flags = 0x1;
    child.part.m_Radius = 10;
    Content::ContentRef refs[2] = {};
    refs[0].ptr = &child.def;
    refs[1].ptr = &child.def;
    CDef<Content::CEffectCompound> compound(EFFECT_TYPE_COMPOUND, u"Compound");
    compound.part.m_Effect = {refs, 2};
    IEffect* effect = context.CreateEffect(&compound.def, 0, false, true, nullptr);
    EXPECT_EQ(static_cast<CEffectCompound*>(effect)->ChildCount(), 2u);
    EXPECT_EQ(context.EffectCount(), 3u);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FALSE(effect->IsStopped());  // lifetime 0 with children: until stopped
    context.DestroyEffect(effect, false);
    Frame();
    EXPECT_EQ(context.EffectCount(), 2u);  // the children fade by themselves
    for (int i = 0; i < 25; ++i)
        Frame();
    EXPECT_EQ(context.EffectCount(), 0u);

    CDef<Content::CEffectCompound> empty(EFFECT_TYPE_COMPOUND, u"Compound");
    IEffect* lonely = context.CreateEffect(&empty.def, 0, false, true, nullptr);
    Frame();
    EXPECT_TRUE(lonely->IsStopped());
    context.DestroyAll();  // before the test's definitions go
}

// A compound with a lifetime stops in the frame that uses it up, children or
// not.
TEST_F(EffectKinds, ACompoundStopsInTheFrameThatUsesUpItsLifetime) {
    CDef<Content::CEffectShake> child(EFFECT_TYPE_SHAKE, u"Shake");
    child.part.m_TimeRelease = 1000;
    Content::ContentRef refs[1] = {};
    refs[0].ptr = &child.def;
    CDef<Content::CEffectCompound> compound(EFFECT_TYPE_COMPOUND, u"Compound");
    compound.part.m_Effect = {refs, 1};
    IEffect* effect = context.CreateEffect(&compound.def, 200, false, true, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(effect->IsStopped());  // 50 ms left
    Frame();
    EXPECT_TRUE(effect->IsStopped());
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, ATeamEffectPlaysTheEnemyListOnlyForAnEnemySource) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    Content::ContentRef refs[2] = {};
    refs[0].ptr = &shake.def;
    refs[1].ptr = &shake.def;
    CDef<Content::CEffectTeam> team(EFFECT_TYPE_TEAM, u"Team");
    team.part.m_EffectAlly = {refs, 1};
    team.part.m_EffectEnemy = {refs, 2};
    EffectTest::CStaticAgent source;
    struct Case {
        bool enemy;
        Agent::IAgent* source;
        size_t children;
    };
    const Case cases[] = {{true, &source, 2}, {true, nullptr, 1}, {false, &source, 1}};
    for (const Case& c : cases) {
        outputs.enemy = c.enemy;
        context.DestroyAll();
        auto* effect = static_cast<CEffectCompound*>(context.CreateEffect(&team.def, -1, false, true, c.source));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->ChildCount(), c.children) << c.enemy << " " << (c.source != nullptr);
    }
    // A team without its lists plays nothing.
    team.def.m_TypePart = nullptr;
    auto* empty = static_cast<CEffectCompound*>(context.CreateEffect(&team.def, -1, false, true, &source));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ChildCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AnEffectMadeByTheLastEffectOfTheFrameWaitsForTheNextFrame) {
    MsgTest::CScope randomness;  // the thread's random numbers
    CDef<Content::CEffectShake> child(EFFECT_TYPE_SHAKE, u"Shake");
    child.part.m_Radius = 100;
    child.part.m_MagnitudeSustain = 1.5f;
    child.part.m_TimeSustain = 100000;
    CDef<Content::CEffectShake> steady(EFFECT_TYPE_SHAKE, u"Shake");
    steady.part.m_Radius = 100;
    steady.part.m_MagnitudeSustain = 0.25f;
    steady.part.m_TimeSustain = 100000;
    CDef<Content::CEffectEmitter> emitter(EFFECT_TYPE_EMITTER, u"Emitter");
    emitter.part.m_TimeEmit = 100;
    emitter.part.m_Effect.ptr = &child.def;

    // The emitter is the last effect: its child is first stepped next frame.
    context.CreateEffect(&emitter.def, -1, false, true, nullptr);
    Frame(0.1f);
    EXPECT_EQ(context.EffectCount(), 2u);
    EXPECT_FLOAT_NEAR(LastShake(), 0.0f);
    Frame(0.0f);
    EXPECT_FLOAT_NEAR(LastShake(), 1.5f);
    context.DestroyAll();

    // With an effect after the emitter the walk reaches the child this frame.
    context.CreateEffect(&emitter.def, -1, false, true, nullptr);
    context.CreateEffect(&steady.def, -1, false, true, nullptr);
    Frame(0.1f);
    EXPECT_EQ(context.EffectCount(), 3u);
    EXPECT_FLOAT_NEAR(LastShake(), 1.75f);
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, AnEmitterEmitsOnceAStepAndKeepsTheRest) {
    MsgTest::CScope randomness;  // the thread's random numbers
    CDef<Content::CEffectShake> child(EFFECT_TYPE_SHAKE, u"Shake");
    child.part.m_TimeSustain = 100000;
    CDef<Content::CEffectEmitter> emitter(EFFECT_TYPE_EMITTER, u"Emitter");
    emitter.part.m_TimeEmit = 100;
    emitter.part.m_Effect.ptr = &child.def;
    emitter.part.m_OffsetX[0] = 5;
    emitter.part.m_OffsetX[1] = 5;
    context.CreateEffect(&emitter.def, -1, false, true, nullptr);
    Frame(0.35f);
    EXPECT_EQ(context.EffectCount(), 2u);  // one child, 250 ms kept
    Frame(0.0f);
    EXPECT_EQ(context.EffectCount(), 3u);  // the kept time emits again
    Frame(0.0f);
    EXPECT_EQ(context.EffectCount(), 4u);
    Frame(0.0f);
    EXPECT_EQ(context.EffectCount(), 4u);  // 50 ms left
    context.DestroyAll();  // before the test's definitions go
}

}  // namespace

namespace {

TEST_F(EffectKinds, TheAtlasGivesTheSmallestFreeSlotThatFitsAndNineAtMost) {
    context.CreateRenderTargets();
    CRenderTargets* targets = context.GetRenderTargets();
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->SlotCount(), 9u);
    EffectAtlasRect rect{};
    uint32_t slot = 99;
    ASSERT_TRUE(targets->Allocate(200, 200, &rect, &slot));
    EXPECT_EQ(slot, 2u);  // the bottom-left 256 slot
    EXPECT_FLOAT_NEAR((std::vector<float>{rect.u0, rect.v0, rect.u1, rect.v1}),
                      (std::vector<float>{0.0f, 0.5f, 0.5f, 1.0f}));
    // 100 x 100 takes a 128 slot while one is free.
    std::vector<uint32_t> taken;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(targets->Allocate(100, 100, &rect, &slot));
        taken.push_back(slot);
    }
    EXPECT_EQ(taken, (std::vector<uint32_t>{5, 4, 3}));
    // None left of 128: the smallest larger free slot, the top-right 256.
    ASSERT_TRUE(targets->Allocate(100, 100, &rect, &slot));
    EXPECT_EQ(slot, 1u);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(targets->Allocate(10, 10, &rect, &slot));
    EXPECT_FALSE(targets->Allocate(10, 10, &rect, &slot));  // the tenth
    targets->Free(4);
    targets->Free(40);  // beyond the slots: nothing
    ASSERT_TRUE(targets->Allocate(10, 10, &rect, &slot));
    EXPECT_EQ(slot, 4u);

    // The mapping counts the slot's offset from the texture's bottom.
    const Mat34 m = targets->TextureMapping(4);
    EXPECT_FLOAT_NEAR((std::vector<float>(m.m, m.m + 12)),
                      (std::vector<float>{0.25f, 0, 0, 0.75f, 0, 0.25f, 0, 0.25f, 0, 0, 1, 0}));
    context.DestroyAll();  // before the test's definitions go
}

// A slot must hold the picture's width and its height.
TEST_F(EffectKinds, AnAtlasSlotMustFitBothSidesOfThePicture) {
    const struct {
        float width, height;
        uint32_t slot;
    } rows[] = {{300, 10, 0}, {10, 300, 0}, {256, 256, 2}};
    for (const auto& row : rows) {
        context.DestroyRenderTargets();
        context.CreateRenderTargets();
        EffectAtlasRect rect{};
        uint32_t slot = 99;
        ASSERT_TRUE(context.GetRenderTargets()->Allocate(row.width, row.height, &rect, &slot));
        EXPECT_EQ(slot, row.slot) << row.width << " x " << row.height;
    }
    context.DestroyRenderTargets();
}

// While the frame is open the post-processing flag is off and the camera
// sees the map's scene; a model is drawn only then, only with mesh parts, a
// map and a side to be seen from; a slot beyond the atlas maps nothing.
TEST_F(EffectKinds, TheAtlasDrawsOnlyWhileItsFrameIsOpen) {
    context.CreateRenderTargets();
    CRenderTargets* targets = context.GetRenderTargets();
    EffectTest::FakeModel model;
    EffectRenderView view{};
    uint32_t slot = 99;
    EXPECT_FALSE(targets->DrawModel(model.Get(), &view, &slot, 0));
    outputs.enabled = EFFECT_ATLAS_POSTPROC_FLAG;
    targets->BeginFrame();
    EXPECT_EQ(outputs.enabled & EFFECT_ATLAS_POSTPROC_FLAG, 0u);
    EXPECT_EQ(device.cameraScene, reinterpret_cast<CIGrScene*>(&device));
    EffectTest::FakeModel bare;
    bare.hasMesh = false;
    EXPECT_FALSE(targets->DrawModel(bare.Get(), &view, &slot, 0));
    device.eye = Vec3{0, 0, 0};  // at the box's centre
    EXPECT_FALSE(targets->DrawModel(model.Get(), &view, &slot, 0));
    device.eye = Vec3{0, -100, 0};
    device.map = false;
    EXPECT_FALSE(targets->DrawModel(model.Get(), &view, &slot, 0));
    device.map = true;
    EXPECT_TRUE(layer.Calls("draw").empty());
    EXPECT_TRUE(targets->DrawModel(model.Get(), &view, &slot, 0));
    EXPECT_EQ(layer.Calls("draw").size(), 1u);
    targets->EndFrame();
    EXPECT_NE(outputs.enabled & EFFECT_ATLAS_POSTPROC_FLAG, 0u);
    EXPECT_FALSE(targets->DrawModel(model.Get(), &view, &slot, 0));
    targets->SetModelTexture(targets->SlotCount(), model.Get(), 0x2CC22);
    targets->SetModelTexture(0, nullptr, 0x2CC22);
    EXPECT_TRUE(layer.Calls("texture").empty());
    const Mat34 none = targets->TextureMapping(targets->SlotCount());
    EXPECT_EQ(std::vector<float>(none.m, none.m + 12), std::vector<float>(12, 0.0f));
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, TheAtlasFrameTurnsOffItsPostProcessFlagAndRestoresOnlyWhatWasOn) {
    context.CreateRenderTargets();
    for (bool on : {true, false}) {
        outputs.enabled = on ? EFFECT_ATLAS_POSTPROC_FLAG : 0;
        Frame();
        EXPECT_EQ((outputs.enabled & EFFECT_ATLAS_POSTPROC_FLAG) != 0, on);
        EXPECT_FALSE(context.GetRenderTargets()->IsActive());
    }
    context.DestroyAll();  // before the test's definitions go
}

}  // namespace

namespace {

// Keeps its material effects by priority, as the character view does.
class CMaterialHost final : public IEffectHost {
public:
    bool IsTopMaterial(IEffect* effect) override { return !materials.empty() && materials.front() == effect; }
    bool IsActiveMaterial(IEffect* effect) override { return effect == activeFile; }
    IEffect* activeFile = nullptr;
    bool IsReady() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(IEffect* effect) override {
        materials.erase(std::remove(materials.begin(), materials.end(), effect), materials.end());
        for (IEffect* e : materials)
            e->Reapply();
    }
    void AddMaterial(IEffect* effect) override {
        uint32_t kind = 0;
        int32_t priority = 0;
        effect->GetMaterial(&kind, &priority);
        auto at = materials.begin();
        while (at != materials.end()) {
            uint32_t k = 0;
            int32_t p = 0;
            (*at)->GetMaterial(&k, &p);
            if (p > priority)
                break;
            ++at;
        }
        materials.insert(at, effect);
    }
    void AttachModel(IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(IEffect*, uint32_t, uint32_t) override {}
    std::vector<IEffect*> materials;
};

NModel::IModel* SomeModel() {
    static EffectTest::FakeModel s_model;
    return s_model.Get();
}

TEST_F(EffectKinds, AMaterialAfterItsDelayStopsAtOnceAndFadesOutFromFull) {
    CDef<Content::CEffectMaterial> material(EFFECT_TYPE_MATERIAL, u"Material");
    material.part.m_Delay = 1000;
    material.part.m_BlendIn = 200;
    material.part.m_Duration = 500;
    material.part.m_BlendOut = 300;
    material.part.m_Operation = 0;  // Add
    const uint8_t argb[4] = {0, 0, 255, 255};  // red
    memcpy(material.part.m_Color, argb, 4);
    CMaterialHost host;
    auto* effect = static_cast<CEffectMaterial*>(context.CreateEffect(&material.def, 0, false, true, nullptr));
    effect->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    for (int i = 0; i < 19; ++i)
        Frame();
    EXPECT_TRUE(outputs.constants.empty());  // nothing during the first second
    Frame();
    Frame();
    ASSERT_FALSE(outputs.constants.empty());
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_EQ(outputs.constants.front().first, 0x1081u);
    // Full red at first, fading toward nothing.
    EXPECT_GT(outputs.constants.front().second[0], 0.8f);
    EXPECT_LT(outputs.constants.back().second[0], outputs.constants.front().second[0]);
    for (int i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    EXPECT_TRUE(host.materials.empty());
    context.DestroyAll();  // before the test's definitions go
}

// The fade runs from 1 toward 0 with a smooth time of the blend-in (at
// least 0.01 s); once the blend-in and the duration have passed it stops and
// runs from 0 toward 1 with the blend-out's smooth time, counted from 0.
TEST_F(EffectKinds, AMaterialsFadeFollowsItsBlendTimesAndItsStopCountsTheBlendOut) {
    const struct {
        uint32_t blendIn, blendOut;
        int stoppingFrames;  // frames from the stop until it ends
    } rows[] = {{200, 300, 6}, {0, 301, 7}};
    for (const auto& row : rows) {
        CDef<Content::CEffectMaterial> material(EFFECT_TYPE_MATERIAL, u"Material");
        material.part.m_BlendIn = row.blendIn;
        material.part.m_Duration = 200 - row.blendIn;  // it stops after 200 ms
        material.part.m_BlendOut = row.blendOut;
        material.part.m_Operation = 0;  // Add
        material.part.m_Color[2] = 255;   // red
        CMaterialHost host;
        auto* effect = static_cast<CEffectMaterial*>(context.CreateEffect(&material.def, 0, false, true, nullptr));
        effect->SetHost(&host, SomeModel(), nullptr, 0, false, false);
        EXPECT_FLOAT_NEAR(effect->GetFade(), 1.0f);
        CSpringDamper in{std::max(row.blendIn / 1000.0f, 0.01f), 1.0f, 0.0f, 0.0f};
        for (int i = 0; i < 3; ++i) {
            Frame();
            in.Update(0.05f);
            EXPECT_NEAR(effect->GetFade(), in.m_value, 1e-6f) << row.blendIn;
            EXPECT_FALSE(effect->IsStopped());
        }
        EXPECT_NEAR(outputs.constants.back().second[0], 1.0f - in.m_value, 1e-6f);
        Frame();
        EXPECT_TRUE(effect->IsStopped()) << row.blendIn;
        CSpringDamper out{row.blendOut / 1000.0f, 0.0f, 1.0f, 0.0f};
        out.Update(0.05f);
        EXPECT_NEAR(effect->GetFade(), out.m_value, 1e-6f) << row.blendIn;
        for (int i = 1; i < row.stoppingFrames; ++i)
            Frame();
        EXPECT_EQ(context.EffectCount(), 1u) << row.blendOut;
        Frame();
        EXPECT_EQ(context.EffectCount(), 0u) << row.blendOut;
    }
    context.DestroyAll();  // before the test's definitions go
}

// A material that goes while it is the host's first clears the model's
// constant (on the linked models when it applies to them); one that is not
// first leaves it. A material of another operation puts no file on the model
// even when the host takes it for its file material.
TEST_F(EffectKinds, TheFirstMaterialClearsTheConstantWhenItGoes) {
    CDef<Content::CEffectMaterial> low(EFFECT_TYPE_MATERIAL, u"Material");
    low.part.m_Operation = 1;  // Blend
    low.part.m_Priority = 1;
    CDef<Content::CEffectMaterial> high(EFFECT_TYPE_MATERIAL, u"Material");
    high.part.m_Operation = 0;  // Add
    high.part.m_Priority = 5;
    high.part.m_Flags = 0x1;  // ApplyToLinked
    CMaterialHost host;
    IEffect* a = context.CreateEffect(&low.def, -1, false, true, nullptr);
    IEffect* b = context.CreateEffect(&high.def, -1, false, true, nullptr);
    host.activeFile = b;
    a->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    b->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    Frame();
    EXPECT_TRUE(layer.Calls("get-texture").empty());
    EXPECT_TRUE(layer.Calls("file").empty());
    const auto clears = [&] {
        size_t n = 0;
        for (const auto& c : outputs.constants)
            n += c.first == 0x2CC22u && c.second == std::vector<float>{0, 0, 0, 0};
        return n;
    };
    context.DestroyEffect(a, true);  // not the first
    EXPECT_EQ(clears(), 0u);
    outputs.constantsLinked.clear();
    outputs.constants.clear();
    context.DestroyEffect(b, true);
    EXPECT_EQ(clears(), 1u);
    ASSERT_FALSE(outputs.constantsLinked.empty());
    EXPECT_TRUE(outputs.constantsLinked.back());
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, OnlyTheHostsFirstMaterialSetsItsConstant) {
    CDef<Content::CEffectMaterial> low(EFFECT_TYPE_MATERIAL, u"Material");
    low.part.m_Operation = 1;  // Blend
    low.part.m_Priority = 1;
    CDef<Content::CEffectMaterial> high(EFFECT_TYPE_MATERIAL, u"Material");
    high.part.m_Operation = 6;  // Transparent
    high.part.m_Priority = 5;
    CMaterialHost host;
    IEffect* a = context.CreateEffect(&low.def, -1, false, true, nullptr);
    IEffect* b = context.CreateEffect(&high.def, -1, false, true, nullptr);
    a->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    b->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    outputs.constants.clear();
    Frame();
    ASSERT_EQ(outputs.constants.size(), 1u);
    EXPECT_EQ(outputs.constants[0].first, 0x51C59061370654ull);
    context.DestroyEffect(b, true);
    outputs.constants.clear();
    Frame();
    ASSERT_FALSE(outputs.constants.empty());
    EXPECT_EQ(outputs.constants.back().first, 0x471582u);
    // A new model of the host takes the material; the old one is left alone.
    static EffectTest::FakeModel s_newModel;
    auto* newModel = s_newModel.Get();
    context.RetargetEffectsOfHost(&host, newModel);
    EXPECT_EQ(host.materials, std::vector<IEffect*>{a});
    EXPECT_EQ(outputs.lastModel, newModel);
    // A host that goes takes its effects with it.
    context.DestroyEffectsOfHost(&host);
    EXPECT_TRUE(host.materials.empty());
    context.DestroyAll();  // before the test's definitions go
}

TEST_F(EffectKinds, ACompoundPassesARefreshOnToItsChildren) {
    CDef<Content::CEffectMaterial> material(EFFECT_TYPE_MATERIAL, u"Material");
    material.part.m_Operation = 1;  // Blend
    Content::ContentRef refs[1] = {};
    refs[0].ptr = &material.def;
    CDef<Content::CEffectCompound> compound(EFFECT_TYPE_COMPOUND, u"Compound");
    compound.part.m_Effect = {refs, 1};
    CMaterialHost host;
    IEffect* effect = context.CreateEffect(&compound.def, -1, false, true, nullptr);
    effect->SetHost(&host, SomeModel(), nullptr, 0, false, false);
    ASSERT_EQ(host.materials.size(), 1u);
    outputs.constants.clear();
    // The host's model was built again: its buffs put their materials back.
    effect->Reapply();
    ASSERT_EQ(outputs.constants.size(), 1u);
    EXPECT_EQ(outputs.constants[0].first, 0x471582u);
    context.DestroyAll();  // before the test's definitions go
}

}  // namespace

namespace {

TEST_F(EffectKinds, ClearingKeepsAnEffectAgentsEffectUntilItsAgentGoes) {
    CDef<Content::CEffectShake> shake(EFFECT_TYPE_SHAKE, u"Shake");
    CContent content;
    content.def = &shake.def;
    EffectTest::CStaticAgent agent;
    const CCreation creation(CreationData(64, 100));
    Agent::IAgentNotify* notify = context.CreateAgentEffect(&agent, &creation.record);
    ASSERT_NE(notify, nullptr);
    context.CreateEffect(&shake.def, 100, false, true, nullptr);
    context.DestroyAll();
    EXPECT_EQ(context.EffectCount(), 1u);  // the agent still points at it
    notify->OnAgentDestroy();
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions go
}

}  // namespace

namespace {

class CBaseHost final : public IEffectHost {
public:
    bool IsTopMaterial(IEffect*) override { return false; }
    bool IsActiveMaterial(IEffect*) override { return false; }
    bool IsReady() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(IEffect*) override {}
    void AddMaterial(IEffect*) override {}
    void AttachModel(IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(IEffect*, uint32_t, uint32_t) override {}
};

// Counts what the base hands on to its kind.
class CRecordingEffect final : public CEffect {
public:
    using CEffect::CEffect;
    int stops = 0, releases = 0, hosts = 0, detaches = 0;
    std::vector<Vec3> places;

protected:
    void OnUpdate(float, const Vec3&) override {}
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnStop() override { ++stops; }
    void OnRelease() override { ++releases; }
    void OnSetHost(NModel::IModel*, NModel::IModel*) override { ++hosts; }
    void OnDetach() override { ++detaches; }
    void OnPlace(const Vec3& position) override { places.push_back(position); }
};

// Stop and release reach the kind once each; a host is taken only while
// none or the same one is set; a transform places the kind at its
// translation; an effect without an agent ignores the agent's placement.
TEST_F(EffectKinds, TheBaseStopsReleasesAndTakesAHostOnceAsAsked) {
    CDef<Content::CEffectAudio> audio(EFFECT_TYPE_AUDIO, u"Audio");
    CRecordingEffect effect(&context, &audio.def, 0);
    effect.Stop();
    effect.Stop();
    EXPECT_EQ(effect.stops, 1);
    EXPECT_TRUE(effect.IsStopped());
    effect.Release();
    effect.Release();
    EXPECT_EQ(effect.releases, 1);

    CBaseHost first, second;
    TestSupport::CLogLines log;
    effect.SetHost(&first, nullptr, nullptr, 0, false, false);
    effect.SetHost(&first, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(effect.hosts, 2);
    effect.SetHost(&second, nullptr, nullptr, 0, false, false);
    effect.SetHost(nullptr, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(effect.hosts, 2);
    EXPECT_EQ(effect.GetHost(), &first);
    EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    effect.Detach();
    EXPECT_EQ(effect.detaches, 1);
    EXPECT_EQ(effect.GetHost(), nullptr);
    effect.SetHost(&second, nullptr, nullptr, 0, false, false);
    EXPECT_EQ(effect.GetHost(), &second);
    effect.Detach();

    Mat34 at{};
    at.m[3] = 1.0f, at.m[7] = 2.0f, at.m[11] = 3.0f;
    effect.SetTransform(at);
    effect.OnAgentCreated();
    ASSERT_EQ(effect.places.size(), 1u);
    EXPECT_FLOAT_NEAR(effect.places[0].x, 1.0f);
    EXPECT_FLOAT_NEAR(effect.places[0].y, 2.0f);
    EXPECT_FLOAT_NEAR(effect.places[0].z, 3.0f);

    // The agent going away stops a running effect, which then may end.
    CRecordingEffect agentEffect(&context, &audio.def, 0);
    EffectTest::CStaticAgent agent;
    agentEffect.SetAgent(&agent);
    EXPECT_FALSE(agentEffect.Step(0.05f, Vec3{}));
    agentEffect.OnAgentDestroy();
    EXPECT_EQ(agentEffect.stops, 1);
    EXPECT_EQ(agentEffect.GetAgent(), nullptr);
    EXPECT_TRUE(agentEffect.Step(0.05f, Vec3{}));
}

}  // namespace
