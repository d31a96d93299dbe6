#include "Engine/Model/ModelAnimSmart.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Asset/Asset.h"
#include "Services/Token/Token.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NModel;
using namespace ModelTest;

TEST(ModelAnimSmartClock, DurationsFollowTheRequestedLengthAndTheRate) {
    struct Case {
        float length, requestLength, rate, localClock;
        float duration, left;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 1.0f, 0.5f, 2.0f, 1.5f},        // one pass
        {2.0f, 5.0f, 1.0f, 2.5f, 6.0f, 3.5f},        // ceil(5 / 2) = 3 passes, in the second
        {2.0f, 5.0f, 2.0f, 0.0f, 3.0f, 3.0f},        // twice as fast
        {2.0f, 5.0f, -1.0f, 3.0f, 6.0f, 3.0f},       // backwards: what lies behind
        {2.0f, 0.0f, 1.0f, 4.0f, 2.0f, 0.0f},        // past the end
        {2.0f, -1.0f, 1.0f, 0.0f, INFINITY, INFINITY},  // forever
        {2.0f, 0.0f, 0.0f, 0.0f, INFINITY, INFINITY},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},        // an animation without length
    };
    for (const Case& c : cases) {
        CModelAnimSmartClock clock(c.length, c.requestLength, c.rate, 0.0f);
        clock.SetLocalClock(c.localClock);
        EXPECT_FLOAT_EQ(clock.GetDuration(), c.duration) << c.requestLength << " at rate " << c.rate;
        EXPECT_FLOAT_EQ(clock.GetDurationLeft(), c.left) << c.requestLength << " at " << c.localClock;
    }
}

TEST(ModelAnimSmartClock, TheLocalClockRunsAtTheRateAndClampsToOnePass) {
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.5f, 10.0f);
    clock.SetTime(12.0f);
    EXPECT_FLOAT_EQ(clock.GetLocalClock(false), 3.0f);
    EXPECT_FLOAT_EQ(clock.GetLocalClock(true), 2.0f);
    clock.SetLocalClock(-1.0f);
    EXPECT_FLOAT_EQ(clock.GetLocalClock(true), 0.0f);
}

// Easing from the current value continues the ramp at the same slope.
TEST(ModelAnimSmartClock, EasesFromTheCurrentValueKeepTheirSlope) {
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 9.0f);
    clock.SetWeight(0.8f);
    EXPECT_FLOAT_EQ(clock.GetEaseMultiplier(), 1.0f) << "no ease: full weight";
    EXPECT_FLOAT_EQ(clock.EaseIn(2.0f, false), 11.0f);
    clock.SetTime(10.0f);
    ASSERT_FLOAT_EQ(clock.GetEaseMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(clock.GetEffectiveWeight(), 0.4f);

    EXPECT_FLOAT_EQ(clock.EaseOut(1.0f, true), 11.0f);
    float start, end;
    clock.GetEaseOutWindow(&start, &end);
    EXPECT_FLOAT_EQ(start, 9.0f);
    EXPECT_FLOAT_EQ(end, 11.0f);
    EXPECT_FALSE(clock.IsEasingIn());
    EXPECT_FLOAT_EQ(clock.GetEaseMultiplier(), 0.5f);
    clock.SetTime(10.5f);
    EXPECT_NEAR(clock.GetEaseMultiplier(), 0.25f, 1e-5f);

    // Back in from a quarter: the window starts where a full ramp would.
    clock.EaseIn(1.0f, true);
    clock.GetEaseInWindow(&start, &end);
    EXPECT_NEAR(start, 10.5f - 0.25f * 1.0f / 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(end, 11.5f);
    EXPECT_NEAR(clock.GetEaseMultiplier(), 0.25f, 1e-5f);
    // A full multiplier gives an empty window.
    CModelAnimSmartClock full(2.0f, -1.0f, 1.0f, 3.0f);
    full.EaseIn(1.0f, true);
    full.GetEaseInWindow(&start, &end);
    EXPECT_EQ(start, end);
}

TEST(ModelAnimSmartClock, CompletionIsInfiniteAndReportedUntilSet) {
    TestSupport::CLogLines log;
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(clock.HasCompletion());
    EXPECT_EQ(clock.GetCompletionTime(), INFINITY);
    EXPECT_EQ(log.Count("SmartDeferredControl::GetCompletionTime called when complete not set, returning #INF."),
              1u);
    clock.CompleteAt(1.0f);
    EXPECT_FALSE(clock.IsComplete());
    clock.SetTime(1.5f);
    EXPECT_TRUE(clock.IsComplete());
    EXPECT_FLOAT_EQ(clock.GetCompletionTime(), 1.0f);
    EXPECT_EQ(log.Count("SmartDeferredControl"), 1u);
}

// Ending the loop lets the pass finish when enough of it is left, else it
// eases out over what is.
TEST(ModelAnimSmartClock, EndLoopFinishesThePassOrEasesOutOverWhatIsLeft) {
    CModelAnimSmartClock longLeft(2.0f, -1.0f, 1.0f, 5.0f);
    longLeft.SetLocalClock(0.5f);
    EXPECT_TRUE(longLeft.EndLoop(0.25f));
    EXPECT_FLOAT_EQ(longLeft.GetCompletionTime(), 6.5f);
    float start, end;
    longLeft.GetEaseOutWindow(&start, &end);
    EXPECT_FLOAT_EQ(start, 6.25f);
    EXPECT_FLOAT_EQ(end, 6.5f);

    CModelAnimSmartClock shortLeft(2.0f, 0.0f, 1.0f, 5.0f);
    shortLeft.SetLocalClock(1.9f);
    EXPECT_FALSE(shortLeft.EndLoop(0.5f));
    EXPECT_NEAR(shortLeft.GetCompletionTime(), 5.1f, 1e-5f);
    EXPECT_TRUE(shortLeft.IsEasingOut());
}

namespace {

std::vector<uint8_t> AnimatedFile(const std::vector<uint64_t>& tokens) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("animated", "skeleton", TwoBones());
    for (size_t i = 0; i < tokens.size(); ++i) {
        Kit::KitAnimation animation = {"anim", static_cast<float>(i + 1), 1.0f / 30, 0, nullptr};
        writer.AddAnimation(tokens[i], animation);
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

CModelAnimRequest Request(uint64_t token, float length) {
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    request.length = length;
    return request;
}

class ModelAnimWaitingTest : public testing::Test {
protected:
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // A ready model of "walk" with a second bank of "step" (1 s) and "jump"
    // (2 s) that is read but not ready.
    CModel* ModelWithReadBank() {
        m_assets.Put(u"base.mdl", AnimatedFile({m_walk}));
        m_assets.Put(u"extra.mdl", AnimatedFile({TokenFromStringA("step"), m_jump}));
        CModel* model = ModelCreate(u"base.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                    MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        model->AddAnimationBank(u"extra.mdl");
        m_bank = ModelFileManagerGet()->Find(u"extra.mdl");
        EXPECT_TRUE(m_bank);
        return model;
    }
    void ReadBank() {
        m_bank->Update(false);
        AssetPumpNotifications();
        m_bank->Update(false);
        ASSERT_TRUE(m_bank->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    }

    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    CModelFile* m_bank = nullptr;
    const uint64_t m_walk = TokenFromStringA("walk");
    const uint64_t m_jump = TokenFromStringA("jump");
};

}  // namespace

// Once the bank's file is read, a play of one of its animations knows the
// animation's length and answers for its clocks until the file is ready;
// then it binds and plays with what was asked of it.
TEST_F(ModelAnimWaitingTest, APlayOfAReadBankSimulatesUntilTheFileIsReady) {
    CModel* model = ModelWithReadBank();
    ReadBank();
    const CModelAnimRequest request = Request(m_jump, 0.0f);
    IAnimationControl* control = nullptr;
    model->PlayAnimationGetControl(0, &request, &control);
    ASSERT_TRUE(control);
    auto* waiting = static_cast<CModelAnimControl*>(control);
    ASSERT_TRUE(waiting->IsDeferred());
    EXPECT_STREQ(waiting->GetTypeName(), "Smart Deferred");
    EXPECT_FLOAT_EQ(waiting->GetLocalDuration(), 2.0f);
    EXPECT_FLOAT_EQ(waiting->GetDuration(), 2.0f);
    model->UpdateAnimation(0.5f);
    ASSERT_TRUE(waiting->IsDeferred()) << "the file is not ready";
    EXPECT_FLOAT_EQ(waiting->GetDurationLeft(), 1.5f);
    EXPECT_FLOAT_EQ(waiting->GetLocalClock(false), 0.5f);
    waiting->SetWeight(0.5f);
    EXPECT_FLOAT_EQ(waiting->GetEffectiveWeight(), 0.5f);
    EXPECT_FALSE(waiting->HasCompletion());

    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(m_bank->IsReady());
    EXPECT_FALSE(waiting->IsDeferred());
    EXPECT_STREQ(waiting->GetTypeName(), "Standard");
    ASSERT_TRUE(waiting->GetKitControl());
    EXPECT_FLOAT_EQ(waiting->GetWeight(), 0.5f) << "what was asked while waiting is replayed";
    EXPECT_FLOAT_EQ(waiting->GetLocalDuration(), 2.0f);
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    model->Release();
}

// Before the bank is read nothing is known: the play waits, and an
// animation no bank holds is reported once the banks are read and goes at
// the next advance.
TEST_F(ModelAnimWaitingTest, PlaysMadeBeforeTheBankIsReadWaitForIt) {
    CModel* model = ModelWithReadBank();
    const CModelAnimRequest requests[2] = {Request(m_jump, -1.0f), Request(TokenFromStringA("fly"), -1.0f)};
    IAnimationControl* controls[2] = {};
    model->PlayAnimations(0, 2, requests, controls);
    ASSERT_TRUE(controls[0] && controls[1]);
    EXPECT_TRUE(controls[0]->IsDeferred() && controls[1]->IsDeferred());
    EXPECT_STREQ(static_cast<CModelAnimControl*>(controls[0])->GetTypeName(), "Deferred");
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    const uint32_t flyId = controls[1]->GetId();

    ReadBank();
    model->UpdateAnimation(0.1f);
    EXPECT_STREQ(static_cast<CModelAnimControl*>(controls[0])->GetTypeName(), "Smart Deferred");
    EXPECT_FLOAT_EQ(static_cast<CModelAnimControl*>(controls[0])->GetLocalDuration(), 2.0f);
    EXPECT_EQ(m_log.Count("Missing anim or fallbacks: fly", LOG_ERROR), 1u);
    model->UpdateAnimation(0.1f);
    EXPECT_FALSE(model->FindAnimationControl(flyId)) << "released, then destroyed";

    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_FALSE(controls[0]->IsDeferred());
    EXPECT_TRUE(controls[0]->IsActive());
    EXPECT_EQ(m_log.Count("Missing anim"), 1u);
    model->Release();
}
