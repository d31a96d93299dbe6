// Model, bolt and streak effects over a recording model layer; the render
// targets' drawing; the decal effect and the material file.

#include "Game/Effect/EfEffectDecal.h"
#include "Game/Effect/EfEffectModel.h"
#include "Game/Effect/EfModelTestSupport.h"
#include "Game/Effect/EfRenderTarget.h"
#include "Game/Effect/EfTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Map.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Engine/Map/MapModules.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace EffectClient;
using EffectTest::FakeModel;

class COutputs final : public IOutputs {
public:
    bool CameraPosition(Vec3* p) override {
        *p = camera;
        return true;
    }
    bool ListenerPosition(Vec3*) override { return false; }
    void CameraShake(float) override {}
    void CameraSpring(float, const float*, float, float) override {}
    void SetBloom(float) override {}
    void SetDistortion(float) override {}
    void SetMotionBlur(float, float) override {}
    void SetFadeColors(const EffectColor&, const EffectColor&, float, float, float) override {}
    void FadeIn(float) override {}
    void FadeOut(float) override {}
    void EnablePostProcFlags(uint32_t flags) override { enabled |= flags; }
    void DisablePostProcFlags(uint32_t flags) override { enabled &= ~flags; }
    bool TestPostProcFlag(uint32_t flag) override { return (enabled & flag) != 0; }
    void Vibrate(float, float) override {}
    void SetModelConstant(NModel::IModel*, uint64_t, const float*, bool) override {}
    bool PrefFlag(uint32_t) override { return false; }
    bool IsEnemy(Agent::IAgent*) override { return false; }
    void GiveSoundSource(Agent::IAgent* agent, NModel::IModel* model) override {
        soundAgent = agent;
        soundModel = model;
    }

    Vec3 camera{0, 0, 0};
    uint32_t enabled = 0;
    Agent::IAgent* soundAgent = nullptr;
    NModel::IModel* soundModel = nullptr;
};

class CHost final : public IEffectHost {
public:
    bool IsTopMaterial(IEffect* effect) override { return top == effect; }
    bool IsActiveMaterial(IEffect* effect) override { return activeFile == effect; }
    bool IsReady() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(IEffect*) override { calls.push_back("remove-material"); }
    void AddMaterial(IEffect*) override { calls.push_back("add-material"); }
    void AttachModel(IEffect*, uint32_t low, uint32_t high) override {
        calls.push_back("host-attach " + EffectTest::Hex((uint64_t{high} << 32) | low));
    }
    void DetachModel(IEffect*, uint32_t low, uint32_t high) override {
        calls.push_back("host-detach " + EffectTest::Hex((uint64_t{high} << 32) | low));
    }
    IEffect* top = nullptr;
    IEffect* activeFile = nullptr;
    std::vector<std::string> calls;
};

using EffectTest::CDef;

constexpr uint64_t ATTACH = 0xA77;
constexpr uint64_t SEQUENCE = 0x5E9;

// An emitter of the child every 100 ms.
struct CEmitterDef : CDef<Content::CEffectEmitter> {
    explicit CEmitterDef(const Content::CEffectDef* child) : CDef(EFFECT_TYPE_EMITTER, u"Emitter") {
        part.m_TimeEmit = 100;
        part.m_Effect.ptr = child;
    }
};

struct CModelDef : CDef<Content::CEffectModel> {
    CModelDef() : CDef(EFFECT_TYPE_MODEL, u"Model") {
        part.m_FileModel = Content::NameKey{u"spark.mdl", 1};
        part.m_Attach = ATTACH;
        part.m_Sequence = SEQUENCE;
        part.m_Scale = 1.0f;
    }
};

class ModelEffects : public testing::Test {
protected:
    ModelEffects() { context.SetOutputs(&outputs); }
    ~ModelEffects() override { context.DestroyAll(); }
    void Frame(float seconds = 0.05f) { context.Update(seconds); }
    CEffectModel* Make(const Content::CEffectDef* def, int32_t lifetime = 0, bool animOption = false) {
        return static_cast<CEffectModel*>(context.CreateEffect(def, lifetime, animOption, true, nullptr));
    }
    FakeModel& Own(CEffectModel* effect) { return EffectTest::CModelLayer::Of(effect->GetModel()); }
    // An emitter on the target, which stands at (3, 4, 5).
    CEffectEmitter* MakeEmitterOnTarget(const Content::CEffectDef* def) {
        auto* effect = static_cast<CEffectEmitter*>(context.CreateEffect(def, -1, false, true, nullptr));
        target.transform = EffectTest::At(3, 4, 5);
        effect->SetHost(&host, target.Get(), sourced.Get(), 0, true, true);
        return effect;
    }

    EffectTest::CModelLayer layer;
    EffectTest::CAtlasDevice device;
    COutputs outputs;
    CHost host;
    FakeModel target;
    FakeModel sourced;
    CContext context;
};

TEST_F(ModelEffects, AModelEffectIsMadeOnlyWithAMapAndPlaysItsSequenceForItsLifetime) {
    CModelDef def;
    layer.map = false;
    EXPECT_EQ(Make(&def.def), nullptr);
    layer.map = true;
    CDef<Content::CEffectModel> noFile(EFFECT_TYPE_MODEL, u"Model");
    TestSupport::CLogLines log;
    EXPECT_EQ(Make(&noFile.def), nullptr);
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    ASSERT_NE(Make(&def.def, 0), nullptr);
    ASSERT_NE(Make(&def.def, 2500, true), nullptr);
    ASSERT_NE(Make(&def.def, -1), nullptr);
    // Lifetime 0 and unlimited keep the animation's own length; the option plays once.
    EXPECT_EQ(layer.Calls("play"), (std::vector<std::string>{"play 5e9 -1.000000 0", "play 5e9 2.500000 4",
                                                            "play 5e9 -1.000000 0"}));
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AttachModesFollowTheTwoOptionsAndTheModelKeepsItsOwnTurnUnlessAsked) {
    CModelDef def;
    def.part.m_Scale = 2.0f;
    target.bones[EFFECT_MODEL_SCALE_BONE] = 3;
    target.boneWorld[3] = EffectTest::Identity();
    MathMat34Scale(&target.boneWorld[3], Vec3{1.5f, 1.5f, 1.5f});
    struct Case {
        bool option1, option2;
        uint32_t mode;
    };
    for (const Case c : {Case{false, false, 6}, Case{true, false, 4}, Case{false, true, 2}, Case{true, true, 0}}) {
        layer.calls.clear();
        host.calls.clear();
        CEffectModel* effect = Make(&def.def);
        // The model's own turn, 90 degrees about z.
        Mat34& own = Own(effect).transform;
        own = EffectTest::At(5, 6, 7);
        own.m[0] = 0, own.m[1] = -1, own.m[4] = 1, own.m[5] = 0;
        effect->SetHost(&host, target.Get(), nullptr, 0, c.option1, c.option2);
        EXPECT_EQ(layer.Calls("attach"), std::vector<std::string>{"attach a77 mode " + std::to_string(c.mode)});
        EXPECT_EQ(host.calls, std::vector<std::string>{"host-attach a77"});
        // Base scale 1.5 from the scale bone, times the definition's 2.
        EXPECT_FLOAT_NEAR(effect->GetScale(), 1.5f);
        EXPECT_FLOAT_NEAR(layer.attachTransform.m[0], 3.0f);
        const Mat34 after = Own(effect).transform;
        if (!c.option1) {
            EXPECT_FLOAT_NEAR((std::vector<float>(after.m, after.m + 12)),
                              (std::vector<float>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
        } else {
            EXPECT_EQ(layer.Calls("transform").size(), 0u);
        }
        EXPECT_EQ(target.refs, 2);
        context.DestroyEffect(effect, true);
        EXPECT_EQ(target.refs, 1);
        EXPECT_EQ(host.calls.back(), "host-detach a77");
    }
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, TheTargetsScaleConstantWinsOverItsScaleBone) {
    CModelDef def;
    target.floats[EFFECT_MODEL_SCALE_CONSTANT] = 0.5f;
    target.bones[EFFECT_MODEL_SCALE_BONE] = 1;
    target.boneWorld[1] = EffectTest::Identity();
    CEffectModel* effect = Make(&def.def);
    effect->SetHost(&host, target.Get(), nullptr, 0, true, true);
    EXPECT_FLOAT_NEAR(effect->GetScale(), 0.5f);
    // Without constant or bone the base scale is 1.
    FakeModel plain;
    effect->Retarget(plain.Get());
    EXPECT_FLOAT_NEAR(effect->GetScale(), 1.0f);
    EXPECT_EQ(target.refs, 1);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, ADetachedModelIsPlacedOnceAtTheAttachBoneAndStaysThere) {
    CModelDef def;
    def.def.m_Flags = EFFECT_DEF_CREATE_DETACHED;
    target.bones[ATTACH] = 2;
    target.boneWorld[2] = EffectTest::At(10, 20, 30);
    CEffectModel* effect = Make(&def.def, -1);
    effect->SetHost(&host, target.Get(), nullptr, 0, false, false);
    EXPECT_TRUE(layer.Calls("attach").empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FLOAT_NEAR(Own(effect).transform.m[3], 10.0f);
    target.boneWorld[2] = EffectTest::At(50, 20, 30);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(Own(effect).transform.m[3], 10.0f);
    EXPECT_EQ(layer.Calls("transform").size(), 1u);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, ALifetimeOfZeroFollowsTheAnimationControl) {
    CModelDef def;
    // Ended at once: stopped in the first prepared frame, whatever play time
    // it reports.
    layer.animation = EffectAnimState{false, true, 0.3f, 1.0f};
    CEffectModel* ended = Make(&def.def);
    // A lifetime of its own outlasts the animation.
    CEffectModel* timed = Make(&def.def, 1000);
    // Without a control at all: the same.
    layer.makeControls = false;
    CEffectModel* none = Make(&def.def);
    layer.makeControls = true;
    // No play time yet: keeps running and asks again.
    layer.animation = EffectAnimState{true, false, 0.0f, 1.0f};
    CEffectModel* waiting = Make(&def.def);
    Frame();
    EXPECT_TRUE(ended->IsStopped());
    EXPECT_EQ(ended->GetDuration(), 0u);
    EXPECT_FALSE(timed->IsStopped());
    EXPECT_TRUE(none->IsStopped());
    EXPECT_FALSE(waiting->IsStopped());
    EXPECT_EQ(waiting->GetDuration(), 0u);
    // A play time of 0.2 s becomes the duration.
    layer.controls[layer.lastControl] = EffectAnimState{true, false, 0.2f, 1.0f};
    Frame();
    EXPECT_EQ(waiting->GetDuration(), 200u);
    Frame();
    EXPECT_FALSE(waiting->IsStopped());  // 150 ms counted
    Frame();
    EXPECT_TRUE(waiting->IsStopped());
    context.DestroyAll();  // before the test's definitions and models go
}

// The play time a control reports becomes the duration in milliseconds, at
// least 1, also when it has reached the animation's length.
TEST_F(ModelEffects, ThePlayTimeBecomesTheDurationInWholeMilliseconds) {
    CModelDef def;
    const struct {
        float time, length;
        uint32_t duration;
    } rows[] = {{2.0f, 2.0f, 2000u}, {0.0001f, 1.0f, 1u}, {1.5f, 1.0f, 0u}};
    for (const auto& row : rows) {
        layer.animation = EffectAnimState{true, false, row.time, row.length};
        CEffectModel* effect = Make(&def.def);
        Frame();
        EXPECT_EQ(effect->GetDuration(), row.duration) << row.time;
    }
    context.DestroyAll();  // before the test's definitions and models go
}

// The base scale: the target's scale constant, else its scale bone's x scale
// over its own, else 1.
TEST_F(ModelEffects, TheBaseScaleComesFromTheConstantElseTheScaleBone) {
    CModelDef def;
    const struct {
        float constant;
        int32_t bone;
        float boneScale, ownScale, expected;
    } rows[] = {
        {0.5f, 0, 3.0f, 1.0f, 0.5f},  // the constant wins
        {0.0f, 0, 3.0f, 1.5f, 2.0f},  // bone 0
        {0.0f, 2, 3.0f, 1.0f, 3.0f},
        {0.0f, -1, 3.0f, 1.0f, 1.0f},  // no scale bone
        {0.0f, 0, 3.0f, 0.0f, 1.0f},   // a target of no size
    };
    CEffectModel* effect = Make(&def.def);
    std::vector<FakeModel> targets(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        FakeModel& t = targets[i];
        if (rows[i].constant != 0.0f)
            t.floats[EFFECT_MODEL_SCALE_CONSTANT] = rows[i].constant;
        if (rows[i].bone >= 0) {
            t.bones[EFFECT_MODEL_SCALE_BONE] = rows[i].bone;
            MathMat34FromScale(&t.boneWorld[rows[i].bone], Vec3{rows[i].boneScale, rows[i].boneScale, 1.0f});
        }
        MathMat34FromScale(&t.transform, Vec3{rows[i].ownScale, rows[i].ownScale, 1.0f});
        if (i == 0)
            effect->SetHost(&host, t.Get(), nullptr, 0, true, true);
        else
            effect->Retarget(t.Get());
        EXPECT_FLOAT_NEAR(effect->GetScale(), rows[i].expected) << i;
    }
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, ElapsedTimeCountsOnlyOncePreparedAndTimeDetachDropsTheTarget) {
    CModelDef def;
    def.part.m_TimeDetach = 500;
    layer.next.loaded = false;
    CEffectModel* effect = Make(&def.def, -1);
    effect->SetHost(&host, target.Get(), nullptr, 0, false, false);
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    EXPECT_EQ(effect->GetElapsed(), 0u);
    EXPECT_EQ(layer.Calls("attach").size(), 1u);  // the target loaded: attached
    Own(effect).loaded = true;
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    EXPECT_EQ(effect->GetElapsed(), 400u);
    EXPECT_NE(effect->GetTarget(), nullptr);
    Frame(0.1f);
    EXPECT_EQ(effect->GetTarget(), nullptr);
    EXPECT_EQ(layer.Calls("detach"), std::vector<std::string>{"detach a77"});
    EXPECT_EQ(target.refs, 1);
    Frame(0.1f);
    EXPECT_EQ(layer.Calls("detach").size(), 1u);
    EXPECT_FALSE(effect->IsStopped());  // unlimited: it plays on where it is
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, TheModelIsHiddenBeyondItsVisibleDistance) {
    CModelDef def;
    CEffectModel* effect = Make(&def.def, -1);
    struct Case {
        float x;
        bool visible;
    };
    // 833.332 is inside: the squared limit is that of 833.3333.
    for (const Case c : {Case{833.332f, true}, Case{833.34f, false}, Case{840.0f, false}, Case{10.0f, true}}) {
        effect->SetTransform(EffectTest::At(c.x, 0, 0));
        Frame();
        EXPECT_EQ(Own(effect).visible, c.visible) << c.x;
    }
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, TheTransformIsScaledWithinItsLimits) {
    CModelDef def;
    struct Case {
        float scale, applied;
    };
    for (const Case c : {Case{2.0f, 2.0f}, Case{500.0f, 100.0f}, Case{0.00001f, 0.001f}, Case{0.0f, 0.001f}}) {
        def.part.m_Scale = c.scale;
        CEffectModel* effect = Make(&def.def, -1);
        effect->SetTransform(EffectTest::At(1, 2, 3));
        const Mat34& m = Own(effect).transform;
        EXPECT_FLOAT_NEAR((std::vector<float>{m.m[0], m.m[3], m.m[5], m.m[10]}),
                          (std::vector<float>{c.applied, 1, c.applied, c.applied}));
    }
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AModelOwnAttachPointFollowsTheSourcedBone) {
    CModelDef def;
    layer.next.bones[EFFECT_MODEL_OWN_ATTACH_TOKEN] = 4;
    sourced.bones[0xB0E] = 7;
    sourced.boneWorld[7] = EffectTest::At(1, 2, 3);
    CEffectModel* effect = Make(&def.def, -1);
    effect->SetHost(&host, target.Get(), sourced.Get(), 0xB0E, false, false);
    Frame();
    EXPECT_EQ(layer.Calls("pin"), std::vector<std::string>{"pin 4"});
    EXPECT_FLOAT_NEAR(layer.pinned.m[7], 2.0f);
    ASSERT_EQ(sourced.notifies.size(), 1u);
    // The sourced model goes: the effect stops following it.
    sourced.notifies[0]->OnModelDestroyed(sourced.Get());
    EXPECT_TRUE(sourced.notifies.empty());
    Frame();
    EXPECT_EQ(layer.Calls("pin").size(), 1u);
    // A model it does not follow is refused with an error line.
    TestSupport::CLogLines log;
    effect->OnModelDestroyed(target.Get());
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, ABoltIsBoundToTheSourcedModelEveryFrame) {
    Content::TypeRecord pointRecord{}, boltRecord{};
    Content::FluxActionPointRecord points[2] = {{&pointRecord, 0xD1, 0x51}, {&pointRecord, 0xD2, 0x52}};
    const Content::FluxActionPointRecord* pointList[2] = {&points[0], &points[1]};
    Content::CEffectFluxBolt bolt{};
    bolt.m_record = &boltRecord;
    bolt.m_ActionPoint.count = 2;
    bolt.m_ActionPoint.data = pointList;
    bolt.m_Token = 0xB017;
    const Content::CEffectFluxBolt* bolts[1] = {&bolt};
    CDef<Content::CEffectFlux> flux(EFFECT_TYPE_FLUX, u"Flux");
    flux.part.m_FileModel = Content::NameKey{u"bolt.mdl", 2};
    flux.part.m_AttachToken = 0xF1;
    flux.part.m_Bolt.count = 1;
    flux.part.m_Bolt.data = bolts;
    CEffectModel* effect = Make(&flux.def, -1);
    effect->SetHost(&host, target.Get(), sourced.Get(), 0, true, true);
    EXPECT_EQ(layer.Calls("attach"), std::vector<std::string>{"attach f1 mode 0"});
    Frame();
    Frame();
    EXPECT_EQ(layer.Calls("bolt"), std::vector<std::string>(3, "bolt b017 to 51>d1 52>d2"));
    sourced.notifies[0]->OnModelDestroyed(sourced.Get());
    Frame();
    EXPECT_EQ(layer.Calls("bolt").back(), "bolt b017 none 51>d1 52>d2");
    effect->Detach();
    EXPECT_EQ(layer.Calls("detach"), std::vector<std::string>{"detach f1"});
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AStreakHangsFromItsFirstAnchorAndBindsThemAll) {
    Content::TypeRecord anchorRecord{};
    Content::AnchorRecord anchors[2] = {{&anchorRecord, 0xA1}, {&anchorRecord, 0xA2}};
    const Content::AnchorRecord* anchorList[2] = {&anchors[0], &anchors[1]};
    CDef<Content::CEffectStreak> streak(EFFECT_TYPE_STREAK, u"Streak");
    streak.part.m_FileModel = Content::NameKey{u"trail.mdl", 3};
    streak.part.m_Token = 0x57;
    streak.part.m_Anchor.count = 2;
    streak.part.m_Anchor.data = anchorList;
    CEffectModel* effect = Make(&streak.def, -1);
    effect->SetHost(&host, target.Get(), nullptr, 0, true, true);
    streak.part.m_Anchor.count = 0;
    CEffectModel* bare = Make(&streak.def, -1);
    bare->SetHost(&host, target.Get(), nullptr, 0, true, true);
    EXPECT_EQ(layer.Calls("attach"), std::vector<std::string>{"attach a1 mode 0"});
    EXPECT_EQ(layer.Calls("streak"), (std::vector<std::string>{"streak 57 a1 a2", "streak 57"}));
    streak.part.m_Anchor.count = 2;
    effect->Detach();
    EXPECT_EQ(layer.Calls("detach"), std::vector<std::string>{"detach a1"});
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AStoppedEffectReleasesItsModelAndEndsAfterTheFadeOut) {
    CModelDef def;
    layer.next.fadeOut = 0.751f;
    CEffectModel* effect = Make(&def.def, -1);
    Frame(0.5f);
    context.DestroyEffect(effect, false);
    EXPECT_EQ(layer.Calls("release").size(), 1u);
    Frame();
    Frame();
    EXPECT_EQ(context.EffectCount(), 1u);  // the animation still plays
    layer.controls[layer.lastControl].playing = false;
    Frame();
    EXPECT_EQ(layer.Calls("stop-anim").size(), 1u);
    EXPECT_EQ(effect->GetDuration(), 751u);
    // The fade-out counts from 0, whatever time passed before.
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(context.EffectCount(), 1u);
    EXPECT_EQ(layer.Calls("stop-anim").size(), 1u);  // the ended play is let go, not stopped again
    Frame(0.25f);
    EXPECT_EQ(context.EffectCount(), 0u);
    EXPECT_EQ(layer.created.back()->refs, 0);  // the model's reference went with it
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AnUnloadedModelStoppedEndsAtOnce) {
    CModelDef def;
    layer.next.loaded = false;
    layer.makeControls = false;
    CEffectModel* effect = Make(&def.def, -1);
    context.DestroyEffect(effect, false);
    EXPECT_TRUE(layer.Calls("release").empty());
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, TheSoundStateVariantAndDebugDisplayReachTheModel) {
    CModelDef def;
    def.part.m_AudioState = 0x5747E;
    layer.next.sound = true;
    CEffectModel* effect = Make(&def.def, -1);
    EffectTest::CStaticAgent source;
    effect->SetSourceAgent(&source);
    effect->SetVariant(7);
    effect->SetDebugVisible(true);  // not without EnableDebugVis
    Frame();
    EXPECT_EQ(layer.Calls("sound"), std::vector<std::string>{"sound 2d0349d1c5a39e3 5747e"});
    EXPECT_EQ(outputs.soundAgent, &source);
    EXPECT_EQ(outputs.soundModel, effect->GetModel());
    EXPECT_EQ(layer.Calls("value"), std::vector<std::string>{"value 6d657866 7"});
    EXPECT_TRUE(layer.Calls("debug").empty());
    def.def.m_Flags = EFFECT_DEF_ENABLE_DEBUG_VIS;
    effect->SetDebugVisible(true);
    EXPECT_EQ(layer.Calls("debug"), std::vector<std::string>{"debug 1"});
    context.DestroyAll();  // before the test's definitions and models go
}

}  // namespace

namespace {

TEST(EffectRenderView, TheViewFromTheCameraSideSpansTheBoxAndItsPicture) {
    EffectRenderView view{};
    const Vec3 boxMin{-1, -2, -3}, boxMax{1, 2, 3};
    ASSERT_TRUE(EffectRenderViewBuild(boxMin, boxMax, EffectTest::Identity(), 1, Vec3{0, -100, 0}, Vec3{0, 0, -1},
                                      1024.0f, 1000.0f, 1000.0f, &view));
    EXPECT_FLOAT_NEAR((std::vector<float>{view.eye.x, view.eye.y, view.eye.z}), (std::vector<float>{0, -100, 0}));
    EXPECT_FLOAT_NEAR((std::vector<float>{view.rect.x0, view.rect.y0, view.rect.x1, view.rect.y1}),
                      (std::vector<float>{-1, -3, 1, 3}));
    EXPECT_FLOAT_NEAR((std::vector<float>{view.nearZ, view.farZ}), (std::vector<float>{1.0f, 1024.0f}));
    // The nearest corners, 98 away, give the widest picture.
    EXPECT_FLOAT_NEAR((std::vector<float>{view.pixelWidth, view.pixelHeight}),
                      (std::vector<float>{2000.0f / 98.0f, 6000.0f / 98.0f}));
    // Columns right (-1, 0, 0), forward (0, 1, 0), up (0, 0, 1), at the centre and the box's largest z.
    EXPECT_FLOAT_NEAR((std::vector<float>(view.transform.m, view.transform.m + 12)),
                      (std::vector<float>{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3}));
}

// Along the model's own axes, its scale taken away, with the box off the
// origin: every field of the view, and a display without height measured as
// square.
TEST(EffectRenderView, AlongTheModelsAxesTheViewTakesEachAxisAndTheDisplaysShape) {
    // A model turned a quarter about z and scaled by 2: right +y, forward +x, up +z.
    Mat34 model{};
    model.m[1] = -2, model.m[4] = 2, model.m[10] = 2;
    const Vec3 boxMin{1, 2, 3}, boxMax{3, 6, 11};
    const struct {
        float displayHeight, pixelWidth, pixelHeight;
    } rows[] = {{500.0f, 4000.0f / 198.0f, 4000.0f / 99.0f}, {0.0f, 4000.0f / 99.0f, 0.0f}};
    for (const auto& row : rows) {
        EffectRenderView view{};
        ASSERT_TRUE(EffectRenderViewBuild(boxMin, boxMax, model, 0, Vec3{102, 4, 7}, Vec3{0, 0, -1}, 10240.0f,
                                          1000.0f, row.displayHeight, &view));
        EXPECT_FLOAT_NEAR((std::vector<float>{view.centre.x, view.centre.y, view.centre.z, view.eye.x, view.eye.y,
                                              view.eye.z}),
                          (std::vector<float>{2, 4, 7, 102, 4, 7}));
        EXPECT_FLOAT_NEAR((std::vector<float>{view.rect.x0, view.rect.y0, view.rect.x1, view.rect.y1, view.nearZ,
                                              view.farZ}),
                          (std::vector<float>{-2, -4, 2, 4, 10, 10240}));
        // The nearest corners, 99 away, give the widest picture.
        EXPECT_FLOAT_NEAR((std::vector<float>{view.pixelWidth, view.pixelHeight}),
                          (std::vector<float>{row.pixelWidth, row.pixelHeight}))
            << row.displayHeight;
        EXPECT_FLOAT_NEAR((std::vector<float>(view.transform.m, view.transform.m + 12)),
                          (std::vector<float>{0, 1, 0, 2, 1, 0, 0, 4, 0, 0, 1, 11}));
    }
}

TEST(EffectRenderView, TheModelsOwnAxesTurnToFaceTheCamera) {
    EffectRenderView view{};
    const Vec3 boxMin{-1, -1, -1}, boxMax{1, 1, 1};
    struct Case {
        float cameraY;
        float forwardY, rightX;
    };
    for (const Case c : {Case{-50, -1, 1}, Case{50, 1, -1}}) {
        ASSERT_TRUE(EffectRenderViewBuild(boxMin, boxMax, EffectTest::Identity(), 0, Vec3{0, c.cameraY, 0},
                                          Vec3{0, 0, -1}, 1024.0f, 800.0f, 600.0f, &view));
        EXPECT_FLOAT_NEAR((std::vector<float>{view.transform.m[5], view.transform.m[0], view.eye.y}),
                          (std::vector<float>{c.forwardY, c.rightX, c.cameraY}));
    }
    // A camera at the centre, or straight above for the side view, sees nothing.
    EXPECT_FALSE(EffectRenderViewBuild(boxMin, boxMax, EffectTest::Identity(), 0, Vec3{0, 0, 0}, Vec3{0, 0, -1},
                                       1024.0f, 800.0f, 600.0f, &view));
    EXPECT_FALSE(EffectRenderViewBuild(boxMin, boxMax, EffectTest::Identity(), 1, Vec3{0, 0, -40}, Vec3{0, 1, 0},
                                       1024.0f, 800.0f, 600.0f, &view));
}

TEST_F(ModelEffects, RenderTargetEffectsShowTheirTargetInASlotAndTheTenthFindsNone) {
    context.CreateRenderTargets();
    CModelDef def;
    def.def.m_Flags = EFFECT_DEF_USE_RENDER_TARGET;
    def.part.m_Scale = 1.0f;
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_WIDTH] = Vec3{0.5f, 0, 0};   // 1 wide
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_HEIGHT] = Vec3{0, 0, 2.0f};  // 4 high
    layer.next.flags.insert(EFFECT_MODEL_RT_HIDE_TARGET_FLAG);
    target.floats[EFFECT_MODEL_SCALE_CONSTANT] = 3.0f;  // not used: render targets take scale 1
    std::vector<CEffectModel*> effects;
    for (int i = 0; i < 10; ++i) {
        effects.push_back(Make(&def.def, -1));
        effects.back()->SetHost(&host, target.Get(), nullptr, 0, true, true);
    }
    EXPECT_EQ(layer.Calls("create").back(), "create with texture 2cc22");  // the atlas, read from the start
    EXPECT_TRUE(layer.Calls("draw").empty());  // drawn only inside the frame
    Frame();
    EXPECT_EQ(layer.Calls("draw"), std::vector<std::string>(9, "draw 96"));
    EXPECT_EQ(layer.Calls("texture"), std::vector<std::string>(9, "texture 2cc22"));
    EXPECT_EQ(effects[0]->GetSlot(), 8u);  // a 20-pixel picture: the last 64 slot first
    EXPECT_EQ(effects[9]->GetSlot(), 0xFFFFFFFFu);
    EXPECT_TRUE(effects[9]->GetModelFlags() & EFFECT_MODEL_RENDER_TARGET_DONE);
    EXPECT_FLOAT_NEAR(target.opacity, 0.0f);
    // The atlas target is set for the frame and the back buffer after it.
    EXPECT_EQ(device.targets, (std::vector<bool>{true, false}));
    // The picture's rectangle (2 x 2 box seen from -y) over the model's extents: 2 / 1 across, 2 / 4 up.
    const Mat34& placed = Own(effects[0]).transform;
    EXPECT_FLOAT_NEAR((std::vector<float>{MathMagnitude(Vec3{placed.m[0], placed.m[4], placed.m[8]}),
                                          MathMagnitude(Vec3{placed.m[1], placed.m[5], placed.m[9]}),
                                          MathMagnitude(Vec3{placed.m[2], placed.m[6], placed.m[10]})}),
                      (std::vector<float>{2.0f, 1.0f, 0.5f}));
    EXPECT_FLOAT_NEAR(effects[0]->GetScale(), 1.0f);
    // A slot held is given back with its effect.
    context.DestroyEffect(effects[0], true);
    Frame();
    CModelDef again;
    again.def.m_Flags = EFFECT_DEF_USE_RENDER_TARGET;
    CEffectModel* next = Make(&again.def, -1);
    next->SetHost(&host, target.Get(), nullptr, 0, true, true);
    Frame();
    EXPECT_EQ(next->GetSlot(), 8u);
    // The texture mapping of that slot, at (0.75, 0.875) from the top.
    EXPECT_FLOAT_NEAR((std::vector<float>(layer.textureMapping.m, layer.textureMapping.m + 12)),
                      (std::vector<float>{0.125f, 0, 0, 0.75f, 0, 0.125f, 0, 0, 0, 0, 1, 0}));
    // The manager goes with its texture and camera; the effects keep no slot of it.
    context.DestroyRenderTargets();
    EXPECT_EQ(device.released, 1);
    context.DestroyAll();  // before the test's definitions and models go
}

// A picture keeps scale 1 along an extent too short to measure by, and the
// model's option flag has its target seen from the horizontal side of the
// camera instead of along the target's own axes.
TEST_F(ModelEffects, AShortExtentKeepsScaleOneAndTheOptionFlagViewsFromTheSide) {
    context.CreateRenderTargets();
    CModelDef def;
    def.def.m_Flags = EFFECT_DEF_USE_RENDER_TARGET;
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_WIDTH] = Vec3{4e-7f, 0, 0};   // twice that is below 1e-6
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_HEIGHT] = Vec3{0, 0, 0.25f};  // 0.5 high
    CEffectModel* along = Make(&def.def, -1);
    along->SetHost(&host, target.Get(), nullptr, 0, true, true);
    layer.next.flags.insert(EFFECT_MODEL_RT_OPTION_FLAG);
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_WIDTH] = Vec3{0.5f, 0, 0};   // 1 wide
    layer.next.vectors[EFFECT_MODEL_RT_EXTENT_HEIGHT] = Vec3{0, 0, 4e-7f};  // too short
    CEffectModel* side = Make(&def.def, -1);
    side->SetHost(&host, target.Get(), nullptr, 0, true, true);
    Frame();
    ASSERT_EQ(device.views.size(), 2u);
    const auto acrossAndUp = [&](CEffectModel* effect) {
        const Mat34& m = Own(effect).transform;
        return std::vector<float>{MathMagnitude(Vec3{m.m[0], m.m[4], m.m[8]}),
                                  MathMagnitude(Vec3{m.m[2], m.m[6], m.m[10]})};
    };
    // The 2 x 2 picture over (too short, 0.5) and over (1, too short).
    EXPECT_FLOAT_NEAR(acrossAndUp(along), (std::vector<float>{1.0f, 4.0f}));
    EXPECT_FLOAT_NEAR(acrossAndUp(side), (std::vector<float>{2.0f, 1.0f}));
    // The camera is at -y: along the target's axes forward is its negated y
    // axis; from the side it is the way from the camera to the target.
    const auto forward = [](const Mat34& m) { return std::vector<float>{m.m[1], m.m[5], m.m[9]}; };
    EXPECT_FLOAT_NEAR(forward(device.views[0].transform), (std::vector<float>{0, -1, 0}));
    EXPECT_FLOAT_NEAR(forward(device.views[1].transform), (std::vector<float>{0, 1, 0}));
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, WithoutAMapOrAManagerNothingIsDrawnAndTheWorkIsNotRepeated) {
    CModelDef def;
    def.def.m_Flags = EFFECT_DEF_USE_RENDER_TARGET;
    CEffectModel* effect = Make(&def.def, -1);
    TestSupport::CLogLines log;
    effect->SetHost(&host, target.Get(), nullptr, 0, true, true);
    Frame();
    Frame();
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);  // no render-target manager
    context.CreateRenderTargets();
    device.map = false;
    CEffectModel* second = Make(&def.def, -1);
    second->SetHost(&host, target.Get(), nullptr, 0, true, true);
    Frame();
    EXPECT_TRUE(layer.Calls("draw").empty());
    EXPECT_TRUE(device.targets.empty());
    EXPECT_TRUE(second->GetModelFlags() & EFFECT_MODEL_RENDER_TARGET_DONE);
    context.DestroyAll();  // before the test's definitions and models go
}

}  // namespace

namespace {

class CDecals final : public NMap::IMapDecal {
public:
    bool CreateDecal(const NMap::MapDecalRecord& record, uint64_t ownerKey) override {
        records.push_back(record);
        owners.push_back(ownerKey);
        return true;
    }
    std::vector<NMap::MapDecalRecord> records;
    std::vector<uint64_t> owners;
};

// A current map holding the fake decal module.
class CDecalMap {
public:
    CDecalMap() : m_context(PropContextCreate(PROP_CONTEXT_BARE)), m_previous(PropContextGet()) {
        PropContextSet(m_context);
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"decal.map", NMap::MAP_TYPE_CLIENT, 1);
        m_map->SetModuleCount(NMap::MAP_MODULE_DECAL);
        m_map->SetModule(NMap::MAP_MODULE_DECAL, &decals);
        MapThunkSetMap(m_map);
    }
    ~CDecalMap() {
        m_map->SetModule(NMap::MAP_MODULE_DECAL, nullptr);
        MapThunkDestroyMap();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    CDecals decals;

private:
    PropContext* m_context;
    PropContext* m_previous;
    NMap::CMap* m_map = nullptr;
};

struct CDecalDef : CDef<Content::CEffectDecal> {
    CDecalDef() : CDef(EFFECT_TYPE_DECAL, u"Decal") {
        part.m_FileMaterial = Content::NameKey{u"scorch.amat", 4};
        part.m_Extents[0] = 2, part.m_Extents[1] = 3, part.m_Extents[2] = 4;
        part.m_ShaderConstant[0] = 0.25f, part.m_ShaderConstant[1] = 0.5f, part.m_ShaderConstant[2] = 0.75f;
        part.m_TimeDuration = 1500;
        textures[0] = {&record, Content::NameKey{u"a.dds", 5}};
        textures[1] = {&record, Content::NameKey{u"b.dds", 6}};
        list[0] = &textures[0];
        list[1] = &textures[1];
        part.m_EffectTexture.count = 2;
        part.m_EffectTexture.data = list;
    }
    Content::EffectTextureRecord textures[2];
    const Content::EffectTextureRecord* list[2];
};

TEST_F(ModelEffects, ADecalIsAddedOnceItIsPlacedAndItsDelayHasRunOut) {
    CDecalMap map;
    CDecalDef def;
    def.part.m_TimeDelay = 100;
    IEffect* effect = context.CreateEffect(&def.def, 0, false, true, nullptr);
    ASSERT_NE(effect, nullptr);
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_TRUE(map.decals.records.empty());  // no placement yet: it waits
    Mat34 placed = EffectTest::At(7, 8, 9);
    const float a = 0.6f;  // a turn about z
    placed.m[0] = std::cos(a), placed.m[1] = -std::sin(a), placed.m[4] = std::sin(a), placed.m[5] = std::cos(a);
    effect->SetTransform(placed);
    Frame(0.05f);
    EXPECT_TRUE(map.decals.records.empty());  // the delay was kept while it waited: 50 ms left
    Frame(0.05f);
    ASSERT_EQ(map.decals.records.size(), 1u);
    EXPECT_TRUE(effect->IsStopped());
    Frame();
    EXPECT_EQ(context.EffectCount(), 0u);
    const NMap::MapDecalRecord& r = map.decals.records[0];
    EXPECT_EQ(map.decals.owners[0], 0xFFFFFFFFFFFFFFFFull);
    EXPECT_FLOAT_NEAR((std::vector<float>{r.position.x, r.position.y, r.position.z, r.extents.x, r.extents.z}),
                      (std::vector<float>{7, 8, 9, 2, 4}));
    EXPECT_FLOAT_NEAR(r.rotationZ, std::atan2(-std::sin(a), std::cos(a)));
    EXPECT_FLOAT_NEAR(r.lifetime, 1.5f);
    EXPECT_EQ(r.flags, 0x100000u);
    EXPECT_EQ(std::u16string(r.material.GetMaterialFile()), u"scorch.amat");
    ASSERT_EQ(r.material.GetTextureCount(), 2u);
    EXPECT_EQ(std::u16string(r.material.GetTextureFiles()[1]), u"b.dds");
    ASSERT_EQ(r.material.GetTokens().Count(), 1u);
    EXPECT_EQ(r.material.GetTokens()[0], 0x3046D1C2u);
    EXPECT_FLOAT_NEAR(r.material.GetValues()[0].v[2], 0.75f);
    EXPECT_FLOAT_NEAR((std::vector<float>{r.uvScale0.x, r.uvOffset0.y, r.uvScale1.y, r.uvOffset1.x}),
                      (std::vector<float>{1, 0, 1, 0}));
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, ADecalTakesItsHostsPlacementOnceAndNeverAddsWithoutOne) {
    CDecalMap map;
    CDecalDef def;
    target.transform = EffectTest::At(1, 2, 3);
    IEffect* placedByHost = context.CreateEffect(&def.def, 0, false, true, nullptr);
    placedByHost->SetHost(&host, target.Get(), nullptr, 0, false, false);
    target.transform = EffectTest::At(4, 5, 6);
    placedByHost->SetHost(&host, target.Get(), nullptr, 0, false, false);
    IEffect* never = context.CreateEffect(&def.def, 0, false, true, nullptr);
    Frame();
    ASSERT_EQ(map.decals.records.size(), 1u);
    EXPECT_FLOAT_NEAR(map.decals.records[0].position.x, 1.0f);
    context.DestroyEffect(never, true);  // destroyed unplaced: nothing added
    Frame();
    EXPECT_EQ(map.decals.records.size(), 1u);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST(EffectDecal, TheZTurnComesFromTheRowsAndFromTheGimbalCaseAtItsLimit) {
    struct Case {
        float r[12];
        float angle;
    };
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const Case cases[] = {
        {{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0}, std::atan2(-s, c)},
        {{c, 0, 0, 0, 0, 0, 1, 0, s, 0, 0, 0}, std::atan2(s, c)},
        {{c, 0, 0, 0, 0, 0, -1, 0, s, 0, 0, 0}, -std::atan2(s, c)},
    };
    for (const Case& k : cases) {
        Mat34 m;
        std::copy(k.r, k.r + 12, m.m);
        EXPECT_FLOAT_NEAR(EffectDecalRotationZ(m), k.angle);
    }
}

}  // namespace

namespace {

TEST_F(ModelEffects, AFileMaterialPutsItsFileOnTheModelOnceItCanAndTakesItOffAgain) {
    Content::TypeRecord subRecord{};
    Content::CEffectMaterialSubToken subs[2] = {{&subRecord, Content::NameKey{u"one.amat", 7}, {0, 0, 10, 255}, 0x11},
                                                {&subRecord, Content::NameKey{u"two.amat", 8}, {0, 0, 20, 255}, 0x22}};
    const Content::CEffectMaterialSubToken* subList[2] = {&subs[0], &subs[1]};
    CDef<Content::CEffectMaterial> material(EFFECT_TYPE_MATERIAL, u"Material");
    material.part.m_Operation = 2;  // File
    material.part.m_FileMaterial = Content::NameKey{u"all.amat", 9};
    material.part.m_Color[2] = 30;
    material.part.m_Flags = 0x1;
    FakeModel model;
    model.loaded = false;
    auto* effect = static_cast<CEffectMaterial*>(context.CreateEffect(&material.def, -1, false, true, nullptr));
    host.activeFile = effect;
    effect->SetHost(&host, model.Get(), nullptr, 0, false, false);
    EXPECT_EQ(model.refs, 2);  // the effect holds the model
    EXPECT_TRUE(effect->IsFilePending());
    Frame();
    EXPECT_TRUE(layer.Calls("file").empty());
    model.loaded = true;
    Frame();
    EXPECT_FALSE(effect->IsFilePending());
    EXPECT_EQ(layer.Calls("file"), std::vector<std::string>{"file 0 all.amat 30 linked"});
    EXPECT_EQ(layer.texturesHeld, 0);
    EXPECT_EQ(layer.Calls("get-texture"), (std::vector<std::string>{"get-texture 2cc22", "get-texture 100b5816c9ee"}));
    // With sub-tokens each names its parts; the next model takes them.
    material.part.m_SubToken.count = 2;
    material.part.m_SubToken.data = subList;
    FakeModel rebuilt;
    context.RetargetEffectsOfHost(&host, rebuilt.Get());
    EXPECT_EQ(layer.Calls("remove-overrides").size(), 1u);
    EXPECT_EQ(model.refs, 1);
    EXPECT_EQ(rebuilt.refs, 2);
    const std::vector<std::string> files = layer.Calls("file");
    EXPECT_EQ(std::vector<std::string>(files.begin() + 1, files.end()),
              (std::vector<std::string>{"file 11 one.amat 10 linked", "file 22 two.amat 20 linked"}));
    context.DestroyEffect(effect, true);
    EXPECT_EQ(layer.Calls("remove-overrides"),
              (std::vector<std::string>{"remove-overrides linked", "remove-overrides linked"}));
    EXPECT_EQ(rebuilt.refs, 1);
    // Overrides go only with the host's file material whose file was put on.
    FakeModel waiting;
    waiting.loaded = false;
    IEffect* pending = context.CreateEffect(&material.def, -1, false, true, nullptr);
    IEffect* other = context.CreateEffect(&material.def, -1, false, true, nullptr);
    host.activeFile = pending;
    pending->SetHost(&host, waiting.Get(), nullptr, 0, false, false);
    other->SetHost(&host, rebuilt.Get(), nullptr, 0, false, false);
    context.DestroyEffect(pending, true);
    context.DestroyEffect(other, true);
    EXPECT_EQ(layer.Calls("remove-overrides").size(), 2u);
    // One stopped while its file waits still puts it on once the model loads.
    FakeModel late;
    late.loaded = false;
    IEffect* fading = context.CreateEffect(&material.def, -1, false, true, nullptr);
    host.activeFile = fading;
    fading->SetHost(&host, late.Get(), nullptr, 0, false, false);
    context.DestroyEffect(fading, false);
    late.loaded = true;
    const size_t before = layer.Calls("file").size();
    Frame();
    EXPECT_EQ(layer.Calls("file").size(), before + 2);
    context.DestroyAll();  // before the test's definitions and models go
}

TEST_F(ModelEffects, AnEmitterHoldsItsModelsAndNumbersItsChildren) {
    MsgTest::CScope randomness;  // the thread's random numbers
    CModelDef child;
    CEmitterDef emitter(&child.def);
    CEffectEmitter* effect = MakeEmitterOnTarget(&emitter.def);
    EXPECT_EQ(target.refs, 2);
    EXPECT_EQ(sourced.refs, 2);
    Frame(0.1f);
    ASSERT_EQ(context.EffectCount(), 2u);
    EXPECT_EQ(layer.Calls("value"), std::vector<std::string>{"value 6d657866 " + std::to_string(effect->GetSerial())});
    // The child plays at the target and on it.
    EXPECT_EQ(layer.Calls("attach").size(), 1u);
    EXPECT_EQ(target.refs, 3);
    context.DestroyEffect(effect, false);
    EXPECT_EQ(sourced.refs, 1);
    EXPECT_EQ(target.refs, 2);  // the child's
    context.DestroyAll();  // before the test's definitions and models go
}

// Each child plays for its animation's length, turned about (0, 0, -1) and
// offset within the emitter's transform, which stands at the target; a
// draw takes a value across its whole range. A child that makes no effect
// is skipped.
TEST_F(ModelEffects, AnEmitterPlacesEachChildByItsTurnAndOffsetAtTheTarget) {
    MsgTest::CScope randomness;  // the thread's random numbers
    CModelDef child;
    CEmitterDef emitter(&child.def);
    emitter.part.m_RotationZ[0] = emitter.part.m_RotationZ[1] = 60;
    emitter.part.m_OffsetX[0] = emitter.part.m_OffsetX[1] = 1;
    emitter.part.m_OffsetY[0] = emitter.part.m_OffsetY[1] = 2;
    emitter.part.m_OffsetZ[0] = 10, emitter.part.m_OffsetZ[1] = 11;
    MakeEmitterOnTarget(&emitter.def);
    std::vector<float> heights;
    const float c = 0.5f, s = std::sqrt(3.0f) / 2;
    for (int i = 0; i < 20; ++i) {
        Frame(0.1f);
        const Mat34& m = layer.created.back()->transform;
        // A turn of -60 degrees about z; the offset is taken in the emitter's frame.
        EXPECT_FLOAT_NEAR(
            (std::vector<float>{m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.m[9], m.m[10]}),
            (std::vector<float>{c, s, 0, 4, -s, c, 0, 6, 0, 0, 1}));
        heights.push_back(m.m[11]);
    }
    EXPECT_EQ(layer.Calls("play 5e9 -1.000000 0").size(), 20u);  // no lifetime, no option
    EXPECT_GE(*std::min_element(heights.begin(), heights.end()), 15.0f);
    EXPECT_LT(*std::max_element(heights.begin(), heights.end()), 16.0f);
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 15.5f);
    // A child of no kind makes nothing.
    CDef<Content::CEffectModel> none(12, u"Model");
    emitter.part.m_Effect.ptr = &none.def;
    const size_t effects = context.EffectCount();
    {
        TestSupport::CLogLines log;
        Frame(0.1f);
    }
    EXPECT_EQ(context.EffectCount(), effects);
    context.DestroyAll();  // before the test's definitions and models go
}

}  // namespace

namespace {

TEST_F(ModelEffects, DefinitionsOfOneModelFileShareAPreloadThatGoesWithTheLastCount) {
    CModelDef a, b;
    context.Preload(&a.def);
    context.Preload(&b.def);
    EXPECT_EQ(layer.Calls("preload"), std::vector<std::string>{"preload spark.mdl"});
    EXPECT_EQ(context.PreloadCount(&b.def), 2u);
    context.Unpreload(&a.def);
    EXPECT_TRUE(layer.Calls("unpreload").empty());
    context.Unpreload(&b.def);
    EXPECT_EQ(layer.Calls("unpreload").size(), 1u);
    context.Unpreload(&b.def);  // nothing left to release
    EXPECT_EQ(layer.preloaded, 0);
    // A model effect holds two counts and gives back one: its file stays
    // loaded until everything is cleared.
    CEffectModel* effect = Make(&a.def, -1);
    EXPECT_EQ(context.PreloadCount(&a.def), 2u);
    context.DestroyEffect(effect, true);
    EXPECT_EQ(context.PreloadCount(&a.def), 1u);
    EXPECT_EQ(layer.preloaded, 1);
    context.DestroyAll();
    EXPECT_EQ(layer.preloaded, 0);
    EXPECT_EQ(context.PreloadCount(&a.def), 0u);
}

// A model definition that names no file preloads and releases nothing; a
// file preloaded again after its last release loads again, and the release
// names the file it loaded.
TEST_F(ModelEffects, PreloadsNeedAFileNameAndLoadAgainAfterTheirRelease) {
    CModelDef unnamed, empty, named;
    unnamed.part.m_FileModel = Content::NameKey{nullptr, 0};
    empty.part.m_FileModel = Content::NameKey{u"", 0};
    for (CModelDef* def : {&unnamed, &empty}) {
        context.Preload(&def->def);
        context.Unpreload(&def->def);
        EXPECT_EQ(context.PreloadCount(&def->def), 0u);
    }
    {
        TestSupport::CLogLines log;
        context.Preload(nullptr);
        context.Unpreload(nullptr);
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    }
    EXPECT_TRUE(layer.Calls("preload").empty());
    EXPECT_TRUE(layer.Calls("unpreload").empty());
    context.Preload(&named.def);
    context.Unpreload(&named.def);
    context.Unpreload(&named.def);  // no count below none
    EXPECT_EQ(context.PreloadCount(&named.def), 0u);
    context.Preload(&named.def);
    EXPECT_EQ(layer.Calls("preload"), (std::vector<std::string>{"preload spark.mdl", "preload spark.mdl"}));
    EXPECT_EQ(layer.Calls("unpreload"), std::vector<std::string>{"unpreload spark.mdl"});
    EXPECT_EQ(context.PreloadCount(&named.def), 1u);
    context.DestroyAll();
    EXPECT_EQ(layer.preloaded, 0);
}

TEST_F(ModelEffects, CompoundsPreloadTheirChildrenAndContentThatNestsItselfEnds) {
    CModelDef child;
    CDef<Content::CEffectCompound> compound(EFFECT_TYPE_COMPOUND, u"Compound");
    Content::ContentRef refs[2] = {};
    refs[0].ptr = &child.def;
    compound.part.m_Effect.count = 1;
    compound.part.m_Effect.data = refs;
    context.Preload(&compound.def);
    EXPECT_EQ(context.PreloadCount(&child.def), 1u);
    // A compound that lists itself.
    refs[1].ptr = &compound.def;
    compound.part.m_Effect.data = refs + 1;
    TestSupport::CLogLines log;
    IEffect* effect = context.CreateEffect(&compound.def, -1, false, true, nullptr);
    EXPECT_NE(effect, nullptr);
    EXPECT_EQ(context.EffectCount(), EFFECT_NESTING_MAX);
    EXPECT_GE(log.Count(LOG_ERROR), 1u);
    CDef<Content::CEffectShake> unknown(12, u"Shake");
    context.Preload(&unknown.def);
    context.DestroyAll();
}

}  // namespace

namespace {

TEST_F(ModelEffects, ACompoundHostsReleasesAndDetachesItsModelChildren) {
    CModelDef child;
    Content::ContentRef refs[2] = {};
    refs[0].ptr = &child.def;
    refs[1].ptr = &child.def;
    CDef<Content::CEffectCompound> compound(EFFECT_TYPE_COMPOUND, u"Compound");
    compound.part.m_Effect = {refs, 2};
    auto* effect = static_cast<CEffect*>(context.CreateEffect(&compound.def, -1, false, true, nullptr));
    effect->SetHost(&host, target.Get(), nullptr, 0, false, false);
    EXPECT_EQ(layer.Calls("attach").size(), 2u);
    effect->Release();
    EXPECT_EQ(layer.Calls("release").size(), 2u);
    effect->Detach();
    EXPECT_EQ(layer.Calls("detach").size(), 2u);
    EXPECT_EQ(target.refs, 1);
    context.DestroyAll();
}

}  // namespace

namespace {

TEST_F(ModelEffects, AnEmitterDrawsWithinRangesOfTheWholeIntegerSpan) {
    MsgTest::CScope randomness;
    CModelDef child;
    CDef<Content::CEffectEmitter> emitter(EFFECT_TYPE_EMITTER, u"Emitter");
    emitter.part.m_TimeEmit = 10;
    emitter.part.m_Effect.ptr = &child.def;
    emitter.part.m_OffsetX[0] = INT32_MIN;
    emitter.part.m_OffsetX[1] = INT32_MAX;
    context.CreateEffect(&emitter.def, -1, false, true, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame(0.01f);
    ASSERT_EQ(layer.created.size(), 5u);
    for (FakeModel* model : layer.created) {
        EXPECT_GE(model->transform.m[3], static_cast<float>(INT32_MIN));
        EXPECT_LE(model->transform.m[3], static_cast<float>(INT32_MAX));
    }
    context.DestroyAll();
}

}  // namespace

namespace {

// The manager over the graphics device (its recording back end) and a map
// with a scene.
class AtlasOnDevice : public testing::Test {
protected:
    AtlasOnDevice() : m_props(PropContextCreate(PROP_CONTEXT_BARE)), m_previous(PropContextGet()) {
        PropContextSet(m_props);
        // Textures made through the device, as in the program.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        GrTransAddRef();
        GrTransResetForTest();
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"atlas.map", NMap::MAP_TYPE_CLIENT, 1);
        CIGrScene* scene = GrSceneCreate();
        m_map->SetScene(scene);
        scene->Release();
        MapThunkSetMap(m_map);
        context.SetOutputs(&outputs);
    }
    ~AtlasOnDevice() override {
        context.DestroyAll();
        context.DestroyRenderTargets();
        GrTexSetDevice(m_texDevice);
        MapThunkDestroyMap();
        GrTransRelease();
        PropContextSet(m_previous);
        PropContextDestroy(m_props);
    }

    // The atlas manager and an effect that pictures the target model.
    void MakePictureEffect(CEffectModel** effect) {
        context.CreateRenderTargets();
        ASSERT_NE(context.GetRenderTargets()->GetAtlas(), nullptr);
        def.def.m_Flags = EFFECT_DEF_USE_RENDER_TARGET;
        // Away from the map camera, which stays at the origin.
        target.boxMin = Vec3{40, -1, -1};
        target.boxMax = Vec3{42, 1, 1};
        *effect = static_cast<CEffectModel*>(context.CreateEffect(&def.def, -1, false, true, nullptr));
        ASSERT_NE(*effect, nullptr);
        (*effect)->SetHost(&host, target.Get(), nullptr, 0, true, true);
    }

    CGrTestDevice device;
    EffectTest::CModelLayer layer;
    COutputs outputs;
    CHost host;
    FakeModel target;
    CModelDef def;
    CContext context;

private:
    PropContext* m_props;
    PropContext* m_previous;
    IGrTexDevice* m_texDevice = nullptr;
    NMap::CMap* m_map = nullptr;
};

TEST_F(AtlasOnDevice, AFrameDrawsIntoTheSlotOfTheAtlasAndReturnsToTheBackBuffer) {
    ASSERT_TRUE(GrDeviceIsAvailable());
    CEffectModel* effect = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePictureEffect(&effect));
    const GrMatrix viewBefore = *GrTransGetMatrix(GR_TRANSFORM_VIEW);
    rd9::RecordClearLog();
    context.Update(0.05f);
    EXPECT_EQ(layer.Calls("draw"), std::vector<std::string>{"draw 96"});
    const std::vector<std::string> targets = rd9::RecordLines("SetRenderTarget");
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets.front(), "SetRenderTarget(0, texture)");
    EXPECT_EQ(targets.back(), "SetRenderTarget(0, surface)");
    // The slot's viewport within the 512-pixel atlas, cleared to colour 0.
    const uint32_t slot = effect->GetSlot();
    ASSERT_LT(slot, 9u);
    const Mat34 mapping = context.GetRenderTargets()->TextureMapping(slot);
    const auto pixels = [](float v) { return std::to_string(static_cast<uint32_t>(std::lround(v * 512.0f))); };
    // The device counts the slot's rows from the bottom, as its texture
    // mapping does.
    const std::string expected = "SetViewport(" + pixels(mapping.m[3]) + ", " + pixels(mapping.m[7]) + ", " +
                                 pixels(mapping.m[0]) + ", " + pixels(mapping.m[5]) + ")";
    const std::vector<std::string> viewports = rd9::RecordLines("SetViewport");
    EXPECT_NE(std::find(viewports.begin(), viewports.end(), expected), viewports.end())
        << expected << " among " << viewports.size() << ", last " << (viewports.empty() ? "" : viewports.back());
    EXPECT_FALSE(rd9::RecordLines("Clear(1, 0x00000000").empty());
    // The transforms are as they were.
    const GrMatrix viewAfter = *GrTransGetMatrix(GR_TRANSFORM_VIEW);
    EXPECT_FLOAT_NEAR((std::vector<float>(&viewAfter.m[0][0], &viewAfter.m[0][0] + 12)),
                      (std::vector<float>(&viewBefore.m[0][0], &viewBefore.m[0][0] + 12)));
}

// A window smaller than the atlas: the atlas draws all the same, with a
// depth buffer of its own size, and the back buffer's comes back after.
TEST_F(AtlasOnDevice, ASmallWindowDrawsIntoTheAtlasWithItsOwnDepthBuffer) {
    ASSERT_TRUE(GrDeviceIsAvailable());
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 320);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 240);
    ASSERT_EQ(GrFlushState(), 1);
    ASSERT_EQ(GrGetMetric(GR_METRIC_WIDTH), 320u);
    CEffectModel* effect = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePictureEffect(&effect));
    // A colour atlas with alpha and its depth buffer, of one size.
    const std::vector<std::string> made = rd9::RecordLines("CreateTexture(0, 512x512x1, ");
    EXPECT_EQ(made, (std::vector<std::string>{"CreateTexture(0, 512x512x1, 1 levels, 0x1, A8R8G8B8, 0)",
                                              "CreateTexture(0, 512x512x1, 1 levels, 0x2, INTZ, 0)"}));
    TestSupport::CLogLines log;
    for (int frame = 0; frame < 2; ++frame) {
        rd9::RecordClearLog();
        context.Update(0.05f);
        EXPECT_EQ(log.Count(std::string_view("Render target dims must be less than depth buffer dims"),
                            TestSupport::CLogLines::ANY),
                  0u)
            << frame;
        const std::vector<std::string> targets = rd9::RecordLines("SetRenderTarget(0, ");
        ASSERT_EQ(targets.size(), 2u) << frame;
        EXPECT_EQ(targets.front(), "SetRenderTarget(0, texture)") << frame;
        EXPECT_EQ(targets.back(), "SetRenderTarget(0, surface)") << frame;
        const std::vector<std::string> depths = rd9::RecordLines("SetDepthStencilSurface(");
        ASSERT_GE(depths.size(), 2u) << frame;
        EXPECT_EQ(depths.front(), "SetDepthStencilSurface(texture)") << frame;
        // The atlas's depth cleared to the far plane before the slot draws.
        const std::vector<std::string> clears = rd9::RecordLines("Clear(");
        ASSERT_FALSE(clears.empty()) << frame;
        EXPECT_EQ(clears.front(), "Clear(2, 0x00000000, 1, 0)") << frame;
        EXPECT_EQ(depths.back(), "SetDepthStencilSurface(surface)") << frame;
    }
    EXPECT_EQ(layer.Calls("draw"), std::vector<std::string>{"draw 96"});
}

// Without a graphics device there is no atlas, and a frame sets no target.
TEST_F(AtlasOnDevice, WithoutADeviceTheManagerHasNoAtlasAndItsFramesDrawNothing) {
    device.Release();
    ASSERT_FALSE(GrDeviceIsAvailable());
    context.CreateRenderTargets();
    ASSERT_NE(context.GetRenderTargets(), nullptr);
    EXPECT_EQ(context.GetRenderTargets()->GetAtlas(), nullptr);
    rd9::RecordClearLog();
    context.Update(0.05f);
    EXPECT_TRUE(rd9::RecordLines("SetRenderTarget").empty());
}

}  // namespace
