/*
 * Drives model animation playback end to end against model files built in memory, checking
 * requests, fallbacks, layers, bone masks, additive plays, compounds, mirroring and the animation
 * log. Helpers write a file with chosen tokens, tracks or masks, the fixture's asset store serves
 * it by path, and a test creates a model, plays requests on layers, advances time and samples the
 * layers into the local pose. Models made with MODEL_LOAD_NOW are ready at once; without it a play
 * stays deferred until ModelUpdate finishes the load and binds it. The model runtime and its
 * fallback table are shared by the whole process, so both fixtures shut the runtime down and start
 * it again after each test. That only works out if the test has released its models, which the
 * file count checks.
 */
#include "Engine/Model/Model.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelMirror.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Asset/Asset.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Keeps the reported tokens in order of arrival, repeats included, so a test can check both how
// often and for what it was told. The tests register objects on the stack, so they unregister them
// before the scope ends.
struct MissingObserver : IModelNotify {
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnAnimationMissing(uint64_t token) override { missing.push_back(token); }
    std::vector<uint64_t> missing;
};

// The quad model with animations of the given tokens, each one second
// long per position in the list.
std::vector<uint8_t> AnimatedFile(const std::vector<uint64_t>& tokens) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("animated", "skeleton", TwoBones());
    for (size_t i = 0; i < tokens.size(); ++i) {
        // The length is the position plus one: for {walk, run}, walk lasts 1 s and run 2 s. Tests
        // tell from a control's local duration which animation was picked. With no track groups
        // the animation moves no bone.
        Kit::KitAnimation animation = {"anim", static_cast<float>(i + 1), 1.0f / 30, 0, nullptr};
        writer.AddAnimation(tokens[i], animation);
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

CModelAnimRequest Request(uint64_t token, uint32_t flags = 0) {
    CModelAnimRequest request;
    // Set takes the token as two 32-bit halves, the low one first. Swapped halves would name
    // another token, and the play would simply be missing.
    request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    request.flags = flags;
    return request;
}

// Gives each test its own asset store, log collector and two common tokens. Tests may leave the
// fallback table filled but must release their models before the end.
class ModelAnimTest : public testing::Test {
protected:
    void TearDown() override {
        // The table belongs to the process, not to a model. A fallback left behind by one test
        // could make a missing animation play in the next one.
        ModelAnimClearFallbacks();
        ModelShutdown();
        // Checked between shutdown and restart: a count above zero means a file was still held,
        // for example through a model the test did not release.
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        // Later tests create models without starting the runtime themselves, so it has to be
        // running again when this returns.
        ModelInit();
    }
    // Serves a file with these animations under the path and loads it before returning. The caller
    // must Release the model. Unless loadFlags has MODEL_LOAD_NO_AUTO_PLAY, the default animation
    // is looked for on load, and layer 0 exists even when the file lacks it.
    CModel* ReadyModel(const char16_t* path, const std::vector<uint64_t>& tokens, uint32_t loadFlags = 0) {
        m_assets.Put(path, AnimatedFile(tokens));
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW | loadFlags, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        // EXPECT does not stop the test: a failed load is recorded here and the caller still gets
        // the pointer. ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    const uint64_t m_walk = TokenFromStringA("walk");
    const uint64_t m_run = TokenFromStringA("run");
};

}  // namespace

TEST_F(ModelAnimTest, RequestDefaultsAndFlagValues) {
    CModelAnimRequest request;
    request.Init();
    EXPECT_EQ(request.token, 0u);
    EXPECT_EQ(request.replace, 1u);
    EXPECT_EQ(request.flags, 0u);
    EXPECT_FLOAT_NEAR(request.speed, 1.0f);
    EXPECT_FLOAT_NEAR(request.length, -1.0f);
    EXPECT_FLOAT_NEAR(request.delay + request.easeIn + request.easeOut + request.offset, 0.0f);
    EXPECT_FALSE(request.rootTransform);
    // Low half first: 0x2C above 0xDF07C8BA gives the token 0x2CDF07C8BA, which must equal the
    // default animation's.
    request.Set(0xDF07C8BA, 0x2C);
    EXPECT_EQ(request.token, MODEL_DEFAULT_ANIMATION);
    // 0x78 is the bits 0x08, 0x10, 0x20 and 0x40. The check fixes the four flags' union, not which
    // flag has which bit.
    EXPECT_EQ(REQUEST_FLAG_NOTIFY_MISSING | REQUEST_FLAG_QUIET | REQUEST_FLAG_MIRRORED | REQUEST_FLAG_HOLD, 0x78u);
}

TEST_F(ModelAnimTest, MissingAnimationsYieldNoControlAndAreReportedAsAsked) {
    CModel* model = ReadyModel(u"walker.mdl", {m_walk});
    MissingObserver observer;
    model->RegisterNotifier(&observer);
    const uint64_t swim = TokenFromStringA("swim");
    // What each flag pair must lead to. The two flags work independently: QUIET only takes away
    // the log line, NOTIFY_MISSING only adds the call to the observer, and with both the observer
    // is told while the log stays empty.
    struct Case {
        uint32_t flags;
        size_t logLines;
        size_t told;
    } const cases[] = {
        {0, 1, 0},
        {REQUEST_FLAG_QUIET, 0, 0},
        {REQUEST_FLAG_NOTIFY_MISSING, 1, 1},
        {REQUEST_FLAG_NOTIFY_MISSING | REQUEST_FLAG_QUIET, 0, 1},
    };
    for (const Case& c : cases) {
        // A collector for each case starts from zero, so a line logged by an earlier case does not
        // count in this one.
        TestSupport::CLogLines log;
        observer.missing.clear();
        const CModelAnimRequest request = Request(swim, c.flags);
        // Starts as a non-null pointer that is not a control and is not followed. The check below
        // then proves that the call wrote null, which a null start could not show.
        IAnimationControl* control = reinterpret_cast<IAnimationControl*>(&observer);
        model->PlayAnimationGetControl(1, &request, &control);
        EXPECT_FALSE(control) << c.flags;
        EXPECT_EQ(log.Count("Missing anim or fallbacks: swim", LOG_ERROR), c.logLines) << c.flags;
        EXPECT_EQ(observer.missing.size(), c.told) << c.flags;
        // Starts at 99 for the same reason: 0 must come from the call. This second play reports
        // the token again, so the counts are checked before it and the observer is cleared at the
        // top of the next pass.
        uint32_t id = 99;
        model->PlayAnimationGetId(1, &request, &id);
        EXPECT_EQ(id, 0u);
    }
    // The observer is a local object, so the model must forget its address before the observer
    // goes away.
    model->UnregisterNotifier(&observer);
    model->Release();
}

// The table lives until it is cleared or the model runtime shuts down; a
// zero token ends a list.
TEST(ModelAnimFallbacks, AZeroEndsTheListAndShutdownClearsTheTable) {
    const uint64_t walk = TokenFromStringA("walk");
    // The zero stands between two real tokens. Three entries are handed over, but only the one
    // before the zero counts, so "hop" is not returned.
    const uint64_t fallbacks[3] = {TokenFromStringA("run"), 0, TokenFromStringA("hop")};
    ModelAnimSetFallbacks(walk, 3, fallbacks);
    // Filled with 9 so that a value written by the call can be told from one left alone.
    uint64_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(ModelAnimGetFallbacks(walk, out, 4), 1u);
    EXPECT_EQ(out[0], fallbacks[0]);
    ModelShutdown();
    ModelInit();
    EXPECT_EQ(ModelAnimGetFallbacks(walk, out, 4), 0u);
    // out[0] still held the token of "run" from the call before the shutdown. Zero here shows that
    // the call writes to the output even when it finds no fallbacks.
    EXPECT_EQ(out[0], 0u);
}

TEST_F(ModelAnimTest, FallbacksAreTriedInOrderAndTheControlKeepsTheRequestedName) {
    CModel* model = ReadyModel(u"runner.mdl", {m_walk, m_run});
    const uint64_t sprint = TokenFromStringA("sprint");
    // The bank lacks "dash" and has both others. Their lengths differ, so the 2 s checked below
    // mean "run" was taken and not "walk", which comes later in the list.
    const uint64_t fallbacks[] = {TokenFromStringA("dash"), m_run, m_walk};
    ModelAnimSetFallbacks(sprint, 3, fallbacks);
    const CModelAnimRequest request = Request(sprint);
    IAnimationControl* control = nullptr;
    model->PlayAnimationGetControl(2, &request, &control);
    ASSERT_TRUE(control);
    // The control answers with the token that was asked for, not with the fallback that plays.
    // Code that looks for a play by name has to use the requested one.
    EXPECT_EQ(control->GetName(), sprint);
    EXPECT_FALSE(control->IsDeferred());
    // run, the first fallback the bank has, looping for ever.
    EXPECT_FLOAT_NEAR(static_cast<CModelAnimControl*>(control)->GetLocalDuration(), 2.0f);
    // GetLocalDuration is one pass of the animation, GetDuration the whole play. The request's
    // default length of -1 loops without end; a length of 0 plays a single pass, as the waiting
    // tests below rely on.
    EXPECT_FLOAT_NEAR(control->GetDuration(), INFINITY);
    EXPECT_EQ(model->FindAnimationControl(control->GetId()), control);
    TFArray<uint32_t> layers;
    model->GetLayerIds(&layers);
    // Layer 0 is there although the file has no default animation: the automatic play at load
    // makes the layer before it is known that there is nothing to play.
    ASSERT_EQ(layers.Count(), 2u);  // the default layer 0 and layer 2
    EXPECT_EQ(layers[1], 2u);
    // A fallback that is not in the bank, here "dash", is skipped without a log line. The error is
    // kept for a token whose fallbacks all fail too.
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    model->Release();
}

TEST_F(ModelAnimTest, ControlIdsCountUpFromOneWithinAndAcrossPlays) {
    // Without the automatic play nothing has asked for an id yet, so the count starts with this
    // test's own first play.
    CModel* model = ReadyModel(u"ids.mdl", {m_walk, m_run}, MODEL_LOAD_NO_AUTO_PLAY);
    const CModelAnimRequest both[2] = {Request(m_walk), Request(m_run)};
    uint32_t ids[2] = {0, 0};
    // Ids follow the order of the requests: walk gets 1, run gets 2. The next play carries on with
    // 3 although it goes to another layer, so ids are unique across the model's layers. Zero stays
    // free to mean that there is no control.
    model->PlayAnimationsGetIds(0, 2, both, ids);
    EXPECT_EQ(1u, ids[0]);
    EXPECT_EQ(2u, ids[1]);
    uint32_t third = 0;
    model->PlayAnimationGetId(1, &both[0], &third);
    EXPECT_EQ(3u, third);
    EXPECT_EQ(m_run, model->FindAnimationControl(2)->GetName());
    model->Release();
}

TEST_F(ModelAnimTest, SpeedOfAModelThatNeverPlayedIsOneAndCreatesNothing) {
    m_assets.Put(u"still.mdl", QuadModelFile());
    CModel* model = ModelCreate(u"still.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_FLOAT_NEAR(model->GetAnimationSpeed(), 1.0f);
    // The animation state is made on first need. A model that only stands there must not pay for
    // it, so the getters have to cope with a null state: speed 1, no controls, weight 0 for an
    // unknown layer.
    EXPECT_FALSE(model->m_animState);
    EXPECT_FALSE(model->HasAnimationControls());
    EXPECT_FLOAT_NEAR(model->GetLayerWeight(3), 0.0f);
    // Checked again because asking for the weight of a layer is the call most likely to create one
    // by accident.
    EXPECT_FALSE(model->m_animState);
    model->SetAnimationSpeed(0.5f);
    // The setter takes effect without a play having been made first.
    EXPECT_FLOAT_NEAR(model->GetAnimationSpeed(), 0.5f);
    model->Release();
}

TEST_F(ModelAnimTest, PlaysBeforeTheSkeletonExistsBindWhenTheFilesAreReady) {
    m_assets.Put(u"later.mdl", AnimatedFile({m_walk, m_run}));
    // Without MODEL_LOAD_NOW the model returns before its skeleton exists, which the next check
    // confirms. What is asked of it until ModelUpdate has to be remembered.
    CModel* model = ModelCreate(u"later.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(model->HasSkeleton());
    ModelAnimBankMatch match;
    EXPECT_FALSE(model->FindAnimationBanks(1, &m_run, &match, false)) << "no banks without a skeleton";
    const CModelAnimRequest requests[2] = {Request(m_run), Request(TokenFromStringA("fly"))};
    IAnimationControl* controls[2] = {};
    // Neither token can be looked up yet, so both get a control, even "fly", which the file turns
    // out to lack. On a ready model "fly" would have given null.
    model->PlayAnimations(0, 2, requests, controls);
    ASSERT_TRUE(controls[0] && controls[1]);
    EXPECT_TRUE(controls[0]->IsDeferred());
    // Taken now, because the control itself may be destroyed during the update. After that only a
    // lookup by id is valid; the old pointer must not be used.
    const uint32_t missingId = controls[1]->GetId();
    EXPECT_NE(controls[0]->GetId(), missingId);
    EXPECT_TRUE(model->HasAnimationControls());
    // One update finishes the load and binds the waiting plays: run comes alive in the same
    // control object the caller already holds, while fly is found missing and reported.
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    EXPECT_FALSE(controls[0]->IsDeferred());
    EXPECT_TRUE(controls[0]->IsActive());
    // Bound, it plays like a control made once the files were ready.
    auto* bound = static_cast<CModelAnimControl*>(controls[0]);
    ASSERT_TRUE(bound->GetKitControl());
    EXPECT_FLOAT_NEAR(bound->GetLocalDuration(), 2.0f);
    // The animation the bank lacks is reported once it is known to be missing.
    // Held by id: the load's first update may already have let it go.
    const IAnimationControl* missing = model->FindAnimationControl(missingId);
    EXPECT_TRUE(!missing || !missing->IsActive());
    EXPECT_EQ(m_log.Count("Missing anim or fallbacks: fly", LOG_ERROR), 1u);
    const uint64_t tokens[2] = {m_run, TokenFromStringA("fly")};
    ModelAnimBankMatch matches[2];
    // The result says that the search could be made, not that each token was found: it is true
    // although the second token has no match. Each match must be looked at by itself.
    ASSERT_TRUE(model->FindAnimationBanks(2, tokens, matches, true));
    EXPECT_TRUE(matches[0].bank && matches[0].token == m_run);
    // No bank and not pending means finally missing. A pending match would mean that some bank has
    // still to be read and might know the token.
    EXPECT_FALSE(matches[1].bank || matches[1].pending);
    EXPECT_EQ(m_log.Count("Missing anim or fallbacks: fly", LOG_ERROR), 1u) << "quiet";
    model->Release();
}

// Plays that waited for the files cross-fade when they bind: the later one
// fades the earlier out over its ease-in, and is not faded by it.
TEST_F(ModelAnimTest, WaitingPlaysFadeOutTheOlderPlaysWhenTheyBind) {
    m_assets.Put(u"fade.mdl", AnimatedFile({m_walk, m_run}));
    CModel* model = ModelCreate(u"fade.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(model->HasSkeleton());
    CModelAnimRequest requests[2] = {Request(m_walk), Request(m_run)};
    // Only the newer play has an ease-in. It is the length of the cross-fade, so the older play
    // must end 0.25 s after the newer one starts.
    requests[1].easeIn = 0.25f;
    IAnimationControl* controls[2] = {};
    // Two separate calls on the same layer, so the second is a newer play that replaces the first.
    // The order has to survive the wait: if binding turned it round, run would be faded out
    // instead.
    model->PlayAnimations(0, 1, &requests[0], &controls[0]);
    model->PlayAnimations(0, 1, &requests[1], &controls[1]);
    ASSERT_TRUE(controls[0] && controls[1]);
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    auto* walk = static_cast<CModelAnimControl*>(controls[0]);
    auto* run = static_cast<CModelAnimControl*>(controls[1]);
    ASSERT_TRUE(walk->GetKitControl() && run->GetKitControl());
    // The tolerance of 0.02 s leaves room for the 0.016 s step of the update in which the plays
    // bind.
    EXPECT_NEAR(walk->GetCompletionTime(), run->GetClock() + 0.25f, 0.02f);
    EXPECT_TRUE(std::isinf(run->GetCompletionTime())) << "the newer play loops on";
    model->Release();
}

TEST_F(ModelAnimTest, DefaultAnimationPlaysQuietlyOnLayerZero) {
    // Nothing in this test plays the animation: the load finds the default token in the file and
    // starts it on layer 0.
    CModel* withDefault = ReadyModel(u"idle.mdl", {MODEL_DEFAULT_ANIMATION});
    TFArray<IAnimationControl*> controls;
    withDefault->GetLayerControls(0, &controls);
    ASSERT_EQ(controls.Count(), 1u);
    EXPECT_EQ(controls[0]->GetName(), MODEL_DEFAULT_ANIMATION);
    EXPECT_FLOAT_NEAR(static_cast<CModelAnimControl*>(controls[0])->GetEaseOutDuration(), -1.0f);
    EXPECT_FLOAT_NEAR(controls[0]->GetDuration(), INFINITY);
    // The flag records that the default animation was looked for and not found, so it is clear
    // here and set for the model below that only has "walk".
    EXPECT_FALSE(withDefault->m_flags & MODEL_FLAG_NO_DEFAULT_MOTION);
    CModel* without = ReadyModel(u"other.mdl", {m_walk});
    EXPECT_TRUE(without->m_flags & MODEL_FLAG_NO_DEFAULT_MOTION);
    // The second model lacks the default animation, which is normal for many files, so the
    // automatic play must not log an error for it.
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    withDefault->Release();
    without->Release();
}

TEST_F(ModelAnimTest, InvalidRootTransformIsRepairedAndReportedOncePerProcess) {
    // The error is logged once per process. Without this reset an earlier test that had used up
    // the report would make the count below 0.
    ModelResetAnimateReports();
    CModel* model = ReadyModel(u"rooted.mdl", {m_walk});
    // An all-zero matrix would squash the model to a point, so it counts as invalid. The request
    // holds only a pointer, and the repair is written through it into this variable.
    Mat34 broken = {};
    CModelAnimRequest request = Request(m_walk);
    request.rootTransform = &broken;
    model->PlayAnimation(0, &request);
    Mat34 identity;
    MathMat34Identity(&identity);
    // Compares bytes, so the repaired matrix must be the exact identity and not merely close to
    // it.
    EXPECT_EQ(memcmp(&broken, &identity, sizeof(identity)), 0);
    // A second broken matrix shows that repair and report are separate: it is repaired as well,
    // yet the log count stays at 1.
    Mat34 again = {};
    request.rootTransform = &again;
    model->PlayAnimation(0, &request);
    EXPECT_EQ(memcmp(&again, &identity, sizeof(identity)), 0);
    EXPECT_EQ(m_log.Count("Play Animations", LOG_ERROR), 1u);
    EXPECT_EQ(m_log.Count("rootTransform(walk), \n"), 1u);
    model->Release();
}

TEST_F(ModelAnimTest, ZeroRequestsCreateTheLayerAndRegisterNothing) {
    CModel* model = ReadyModel(u"empty.mdl", {m_walk}, MODEL_LOAD_NO_AUTO_PLAY);
    // With a count of 0 both arrays may be null. The call still creates layer 7, at full weight,
    // which GetLayerWeight shows: for a layer that does not exist it gives 0.
    model->PlayAnimations(7, 0, nullptr, nullptr);
    EXPECT_FLOAT_NEAR(model->GetLayerWeight(7), 1.0f);
    EXPECT_FALSE(model->HasAnimationControls());
    // Layer weights are clamped to the range 0 to 1, so 4 is stored as 1 and -1 as 0.
    model->SetLayerWeight(7, 4.0f);
    EXPECT_FLOAT_NEAR(model->GetLayerWeight(7), 1.0f);
    model->SetLayerWeight(7, -1.0f);
    EXPECT_FLOAT_NEAR(model->GetLayerWeight(7), 0.0f);
    model->Release();
}

TEST_F(ModelAnimTest, AddedBankAnswersOnceItsFileIsReady) {
    m_assets.Put(u"extra.mdl", AnimatedFile({TokenFromStringA("jump")}));
    CModel* model = ReadyModel(u"base.mdl", {m_walk});
    model->AddAnimationBank(u"extra.mdl");
    // The bank joins the chain at once, before its file is read. That is what lets the next play
    // wait for it.
    ASSERT_TRUE(model->m_animationBanks->m_next);
    EXPECT_FALSE(model->AreAnimBanksReady());
    const CModelAnimRequest request = Request(TokenFromStringA("jump"));
    IAnimationControl* control = nullptr;
    model->PlayAnimationGetControl(0, &request, &control);
    // The bank does not know the token before its file is read: the play
    // waits for it instead of being reported missing.
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->IsDeferred());
    // Finishes the bank's load. The test checks the control only after the model's own update that
    // follows, by which time it must be bound.
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_TRUE(model->AreAnimBanksReady());
    model->UpdateAnimation(0.016f);
    EXPECT_FALSE(control->IsDeferred());
    EXPECT_TRUE(control->IsActive());
    // The same request once the bank is ready gives a control that is active straight away,
    // without passing through the deferred state.
    IAnimationControl* later = nullptr;
    model->PlayAnimationGetControl(0, &request, &later);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->IsActive());
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    model->Release();
}

// Banks join the chain second, the latest first; a bank from memory is
// named "unnamed (n)" and read from its bytes; banks whose files are ready
// answer at once.
TEST_F(ModelAnimTest, AddedBanksJoinTheChainSecondAndBanksFromMemoryAreNamed) {
    const uint64_t jump = TokenFromStringA("jump"), hop = TokenFromStringA("hop"), spin = TokenFromStringA("spin");
    // This model keeps spin.mdl loaded and ready, so adding it as a bank further down has nothing
    // to wait for. It must be released only after the bank has been used.
    CModel* spinner = ReadyModel(u"spin.mdl", {spin});
    CModel* model = ReadyModel(u"base.mdl", {m_walk}, MODEL_LOAD_NO_AUTO_PLAY);
    const std::vector<uint8_t> jumps = AnimatedFile({jump}), hops = AnimatedFile({hop});
    // The bytes belong to the vector, which lives to the end of the test and so outlasts each use
    // of the bank.
    model->AddAnimationBankFromData(jumps.data(), static_cast<uint32_t>(jumps.size()));
    model->AddAnimationBankFromData(hops.data(), static_cast<uint32_t>(hops.size()));
    model->AddAnimationBank(u"spin.mdl");
    std::vector<std::u16string> names;
    for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->m_next)
        names.emplace_back(reinterpret_cast<const char16_t*>(bank->m_name));
    // Each new bank goes in right behind the model's own. Added as jumps, hops, spin, they stand
    // as base, spin, hops, jumps. The own bank stays at the head and is the first to be asked.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], u"base.mdl");
    EXPECT_EQ(names[1], u"spin.mdl");
    ASSERT_EQ(names[2].rfind(u"unnamed (", 0), 0u);
    ASSERT_EQ(names[3].rfind(u"unnamed (", 0), 0u);
    // "unnamed (" has 9 characters, so the number runs from index 9 to just before the closing
    // bracket. The hops were added after the jumps and stand in front of them, so their number is
    // one higher. Only the difference is checked, since the counter may have run before this test.
    EXPECT_EQ(std::stoi(std::string(names[2].begin() + 9, names[2].end() - 1)),
              std::stoi(std::string(names[3].begin() + 9, names[3].end() - 1)) + 1);
    EXPECT_TRUE(model->AreAnimBanksReady());
    EXPECT_FALSE(model->m_pendingBanks.Head());
    // One token from each added bank: all three must bind at once and reach past the model's own
    // bank, which has only "walk".
    for (uint64_t token : {jump, hop, spin}) {
        const CModelAnimRequest request = Request(token);
        IAnimationControl* control = nullptr;
        model->PlayAnimationGetControl(1, &request, &control);
        ASSERT_TRUE(control) << token;
        EXPECT_FALSE(control->IsDeferred()) << token;
    }
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    model->Release();
    spinner->Release();
}

TEST_F(ModelAnimTest, LayerTrackMasksComeFromNamedMasksAndWaitForTheSkeleton) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("masked", "skeleton", TwoBones());
    // One weight for each bone in skeleton order: the root gets 0, the hand 1. The two differ, so
    // a mask applied the wrong way round would show.
    float weights[2] = {0.0f, 1.0f};
    const uint64_t upper = TokenFromStringA("upper");
    writer.AddTrackMask(upper, Kit::KitTrackMask{0.0f, 2, weights});
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"masked.mdl", Bytes(out));
    CModel* model = ModelCreate(u"masked.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    // The names can only be turned into bone weights once the skeleton is known. Until then the
    // call creates layer 1 and keeps the request, and the layer reports no mask.
    model->SetLayerTrackMask(1, &upper, 1);
    const CModelAnimLayer* layer = model->m_animState->FindLayer(1);
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->GetTrackMask());
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    // The layer object found before the load is still the same one, now with its mask filled in,
    // so the pointer taken earlier stays in use.
    const Kit::KitTrackMask* mask = layer->GetTrackMask();
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->BoneWeightCount, 2u);
    EXPECT_FLOAT_NEAR(mask->BoneWeights[0], 0.0f);
    EXPECT_FLOAT_NEAR(mask->BoneWeights[1], 1.0f);
    // No names: every bone at full weight; a null list frees the mask.
    model->SetLayerTrackMask(1, &upper, 0);
    EXPECT_FLOAT_NEAR(layer->GetTrackMask()->BoneWeights[0], 1.0f);
    model->SetLayerTrackMask(1, nullptr, 0);
    EXPECT_FALSE(layer->GetTrackMask());
    model->SetLayerTrackMask(1, &upper, 1);
    // Ends in the same state as passing a null list: no mask at all. That differs from a list of
    // zero names, which leaves a mask with every bone at weight 1.
    model->ClearLayerTrackMask(1);
    EXPECT_FALSE(layer->GetTrackMask());
    // A second model of the ready file has no skeleton before its load ends:
    // the mask waits for it too.
    CModel* second = ModelCreate(u"masked.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(second->HasSkeleton());
    second->SetLayerTrackMask(1, &upper, 1);
    // The first model already has the file loaded, yet the skeleton is taken over for each model
    // at the end of its own load. A ready file therefore does not mean that a mask can be applied
    // at once.
    EXPECT_FALSE(second->m_animState->FindLayer(1)->GetTrackMask());
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(second->IsReady());
    ASSERT_TRUE(second->m_animState->FindLayer(1)->GetTrackMask());
    EXPECT_FLOAT_NEAR(second->m_animState->FindLayer(1)->GetTrackMask()->BoneWeights[1], 1.0f);
    second->Release();
    model->Release();
}

namespace {

// The quad model with a "wave" animation and two named bone masks: "arm"
// (the hand) and "half" (both bones at half weight).
std::vector<uint8_t> MaskedFile(uint64_t wave, uint64_t compound = 0) {
    // "arm" favours the hand and "half" weights both bones the same, so their combination differs
    // from either one and shows that the maximum is taken bone by bone.
    static float arm[2] = {0.0f, 1.0f};
    static float half[2] = {0.5f, 0.5f};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("masked", "skeleton", TwoBones());
    writer.AddTrackMask(TokenFromStringA("arm"), Kit::KitTrackMask{0.0f, 2, arm});
    writer.AddTrackMask(TokenFromStringA("half"), Kit::KitTrackMask{0.0f, 2, half});
    writer.AddAnimation(wave, {"wave", 1.0f, 1.0f / 30, 0, nullptr});
    // A compound is its own token followed by its start, loop and end parts. Here "wave" serves as
    // both start and loop, and the 0 leaves out the end. With the default of 0 the file gets no
    // compound.
    if (compound)
        writer.AddCompound({compound, wave, wave, 0});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// A control without a mask gives an empty list, which cannot be confused with a mask whose weights
// are all 0.
std::vector<float> Weights(const Kit::KitTrackMask* mask) {
    return mask ? std::vector<float>(mask->BoneWeights, mask->BoneWeights + mask->BoneWeightCount)
                : std::vector<float>();
}

}  // namespace

// A control's own bone mask, a single play's and a compound's: each bone
// takes the largest weight the named masks give it, unknown names give
// nothing, and clearing weights every bone fully again.
TEST_F(ModelAnimTest, ControlBoneMasksComeFromTheNamedMasks) {
    const uint64_t wave = TokenFromStringA("wave"), combo = TokenFromStringA("combo");
    m_assets.Put(u"masked.mdl", MaskedFile(wave, combo));
    CModel* model = ModelCreate(u"masked.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    const CModelAnimRequest requests[2] = {Request(wave), Request(combo)};
    IAnimationControl* controls[2] = {};
    model->PlayAnimations(2, 2, requests, controls);
    // One call with two requests yields two kinds of control: a plain animation gives a
    // CModelAnimControl, a compound token a CModelAnimCompound. The checked casts turn a wrong
    // kind into null, which stops the test below.
    auto* played = dynamic_cast<CModelAnimControl*>(controls[0]);
    auto* compound = dynamic_cast<CModelAnimCompound*>(controls[1]);
    ASSERT_TRUE(played && compound);
    auto masks = [&](const IAnimationControl* control) {
        return Weights(control == played ? played->GetControlTrackMask() : compound->GetControlTrackMask());
    };

    struct Case {
        std::vector<const char*> names;
        std::vector<float> weights;
    };
    // For "arm" and "half" together the root gets max(0, 0.5) = 0.5 and the hand max(1, 0.5) = 1.
    // An unknown name alone leaves both bones at 0: the control is then masked out completely, not
    // left unmasked.
    const Case cases[] = {
        {{"arm"}, {0.0f, 1.0f}},
        {{"arm", "half"}, {0.5f, 1.0f}},
        {{"nothing"}, {0.0f, 0.0f}},
        {{"half", "nothing"}, {0.5f, 0.5f}},
    };
    for (IAnimationControl* control : controls) {
        // A control starts without a mask of its own; the first SetBoneMask creates it.
        EXPECT_TRUE(masks(control).empty());
        for (const Case& c : cases) {
            std::vector<uint64_t> keys;
            for (const char* name : c.names)
                keys.push_back(TokenFromStringA(name));
            // Each call replaces the mask rather than adding to it: after "arm" with "half" has
            // given 0.5 and 1, "nothing" must bring both bones back to 0.
            control->SetBoneMask(static_cast<uint32_t>(keys.size()), keys.data());
            EXPECT_FLOAT_NEAR(masks(control), c.weights) << c.names[0] << " " << control->GetName();
        }
        // Clearing leaves a mask of ones in place instead of removing it, so the list below has
        // two entries and is not empty as it was at the start.
        control->ClearBoneMask();
        EXPECT_FLOAT_NEAR(masks(control), (std::vector<float>{1.0f, 1.0f})) << control->GetName();
    }
    const uint64_t half = TokenFromStringA("half");
    played->SetBoneMask(1, &half);
    // The weight of a bone is its mask weight times the weight of the whole control. Bone 0 has
    // 0.5 in "half", so it gets half of whatever the control weighs.
    EXPECT_FLOAT_NEAR(played->GetBoneEffectiveWeight(0), 0.5f * played->GetEffectiveWeight());
    // A compound playing alone is a control of the model too.
    const uint32_t playedId = played->GetId();
    // Ends the single play at once and leaves the compound as the only control. The play is
    // dropped by advancing the model, and after two steps its id must no longer be found; the
    // pointer must not be used from here on.
    played->EaseOut(0.0f, 0);
    model->UpdateAnimation(0.1f);
    model->UpdateAnimation(0.1f);
    ASSERT_FALSE(model->FindAnimationControl(playedId));
    EXPECT_TRUE(model->HasAnimationControls());
    model->Release();
}

// A mask asked of a play that waits for the files keeps its own copy of the
// keys and is applied when the play binds.
TEST_F(ModelAnimTest, BoneMasksOfAWaitingPlayApplyWhenItBinds) {
    const uint64_t wave = TokenFromStringA("wave");
    m_assets.Put(u"masked.mdl", MaskedFile(wave));
    CModel* model = ModelCreate(u"masked.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(model->HasSkeleton());
    const CModelAnimRequest request = Request(wave);
    IAnimationControl* controls[2] = {};
    // The plays go to separate layers, so the second does not fade out the first and each can be
    // looked at after binding.
    model->PlayAnimations(0, 1, &request, &controls[0]);
    model->PlayAnimations(1, 1, &request, &controls[1]);
    ASSERT_TRUE(controls[0] && controls[0]->IsDeferred());
    {
        std::vector<uint64_t> keys = {TokenFromStringA("arm"), TokenFromStringA("half")};
        controls[0]->SetBoneMask(2, keys.data());
        // Overwrites the caller's keys after the call, and the vector is gone at the end of the
        // block. A control that had kept only the pointer could at best find "nothing" and end
        // with weights of 0 and 0 instead of 0.5 and 1.
        keys.assign(keys.size(), TokenFromStringA("nothing"));
    }
    const uint64_t half = TokenFromStringA("half");
    // Both requests must be replayed in this order. Applied the other way round, the mask would
    // end as "half", with 0.5 on both bones.
    controls[1]->SetBoneMask(1, &half);
    controls[1]->ClearBoneMask();
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    ASSERT_FALSE(controls[0]->IsDeferred());
    EXPECT_FLOAT_NEAR(Weights(static_cast<CModelAnimControl*>(controls[0])->GetControlTrackMask()),
              (std::vector<float>{0.5f, 1.0f}));
    // Set, then cleared, in the order asked.
    EXPECT_FLOAT_NEAR(Weights(static_cast<CModelAnimControl*>(controls[1])->GetControlTrackMask()),
              (std::vector<float>{1.0f, 1.0f}));
    model->Release();
}

namespace {

// A model whose "slide" moves the hand from x 0 to 2 over one second and
// whose "hold" keeps it at x 4.
std::vector<uint8_t> SlidingFile(uint64_t slide, uint64_t hold) {
    static float times[2] = {0.0f, 1.0f};
    // Two keys of three floats each: (0, 0, 0) at 0 s and (2, 0, 0) at 1 s. In between, the
    // position at t seconds is x = 2t.
    static float slidePositions[6] = {0, 0, 0, 2, 0, 0};
    static float holdPositions[3] = {4, 0, 0};
    // The knot count is the number of keys and the next count the number of floats, three per key:
    // 2 and 6 here, 1 and 3 for the hold. The orientation has no keys, so the hand keeps its rest
    // turn.
    static Kit::KitTransformTrack slideTrack = {"L:hand", 2, times, 6, slidePositions, 0, nullptr, 0, nullptr};
    static Kit::KitTransformTrack holdTrack = {"L:hand", 1, times, 3, holdPositions, 0, nullptr, 0, nullptr};
    static Kit::KitTrackGroup slideGroup = {"g", 1, &slideTrack, 0, nullptr};
    static Kit::KitTrackGroup holdGroup = {"g", 1, &holdTrack, 0, nullptr};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("sliding", "skeleton", TwoBones());
    writer.AddAnimation(slide, {"slide", 1.0f, 1.0f / 30, 1, &slideGroup});
    writer.AddAnimation(hold, {"hold", 1.0f, 1.0f / 30, 1, &holdGroup});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

}  // namespace

TEST_F(ModelAnimTest, LayersSampleTheirControlsIntoThePose) {
    m_assets.Put(u"slider.mdl", SlidingFile(m_walk, m_run));
    CModel* model = ModelCreate(u"slider.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    // The file has no default animation, so the automatic play has given the layers nothing. False
    // tells the caller that no pose was sampled.
    EXPECT_FALSE(model->SampleAnimationLayers()) << "nothing plays yet";

    CModelAnimRequest slide = Request(m_walk);
    // Without an ease-in the play has its full weight from the start. Otherwise the positions
    // below would depend on how far the fade had come.
    slide.easeIn = 0.0f;
    model->PlayAnimation(0, &slide);
    // Half a second into the slide puts the hand at 2 * 0.5 = 1.
    model->UpdateAnimation(0.5f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 1.0f, 1e-5);
    // The root stays at the origin, so the hand's world position equals its local one. The check
    // shows that sampling also brings the world pose up to date.
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 1.0f, 1e-5);
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 0)->Position[0], 0.0f, 1e-6)
        << "a bone without a track keeps its rest transform";

    // An upper layer at half weight pulls the hand half way to its own pose.
    CModelAnimRequest hold = Request(m_run);
    hold.easeIn = 0.0f;
    model->PlayAnimation(3, &hold);
    // Layer 0 still gives 1 and layer 3 holds the hand at 4. At half weight the result is 1 + (4 -
    // 1) * 0.5 = 2.5. The time is not advanced in between, so the slide stays where it was.
    model->SetLayerWeight(3, 0.5f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 2.5f, 1e-5);

    // Looping: at 1.25 s the slide is a quarter into its second pass.
    model->SetLayerWeight(3, 0.0f);
    // Brings the clock to 0.5 + 0.75 = 1.25 s. The animation lasts 1 s, so 0.25 s of the second
    // pass has gone by and the hand is at 2 * 0.25 = 0.5. Layer 3 at weight 0 no longer pulls.
    model->UpdateAnimation(0.75f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 0.5f, 1e-5);
    model->Release();
}

namespace {

// A model whose "hold" keeps the hand at x 4 and whose additive "nudge"
// moves it by x 1 and turns it a quarter round z.
std::vector<uint8_t> NudgedFile(uint64_t hold, uint64_t nudge, uint64_t still = 0) {
    static float times[1] = {0.0f};
    static float holdPositions[3] = {4, 0, 0};
    static float identity[4] = {0, 0, 0, 1};
    static float nudgePositions[3] = {1, 0, 0};
    // A turn by an angle about z has sin(angle / 2) in z and cos(angle / 2) in w. For 90 degrees
    // both are about 0.7071.
    static float quarter[4] = {0, 0, 0.70710678f, 0.70710678f};
    static Kit::KitTransformTrack holdTrack = {"L:hand", 1, times, 3, holdPositions, 1, times, 4, identity};
    static Kit::KitTransformTrack nudgeTrack = {"L:hand", 1, times, 3, nudgePositions, 1, times, 4, quarter};
    static Kit::KitTrackGroup holdGroup = {"g", 1, &holdTrack, 0, nullptr};
    static Kit::KitTrackGroup nudgeGroup = {"g", 1, &nudgeTrack, 0, nullptr};
    static float origin[3] = {0, 0, 0};
    static Kit::KitTransformTrack stillTrack = {"L:hand", 1, times, 3, origin, 1, times, 4, identity};
    static Kit::KitTrackGroup stillGroup = {"g", 1, &stillTrack, 0, nullptr};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("nudged", "skeleton", TwoBones());
    writer.AddAnimation(hold, {"hold", 1.0f, 1.0f / 30, 1, &holdGroup});
    // Being additive is a property of the animation's record in the file, not of the request, so
    // it is set on the record that AddAnimation has just made and before the file is written.
    writer.AnimationRecord(writer.AddAnimation(nudge, {"nudge", 1.0f, 1.0f / 30, 1, &nudgeGroup})).isAdditive = 1;
    if (still)
        writer.AddAnimation(still, {"still", 1.0f, 1.0f / 30, 1, &stillGroup});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// A bank whose skeleton has no "L:hand", with an additive "nudge" that
// lifts the root by y 2 and moves "L:hand" by x 1; with a compound token,
// also the compound of an additive "start" and "loop" that do the same.
std::vector<uint8_t> PartialBankFile(uint64_t nudge, uint64_t compound = 0) {
    static float times[1] = {0.0f};
    static float identity[4] = {0, 0, 0, 1};
    static float lift[3] = {0, 2, 0};
    static float push[3] = {1, 0, 0};
    static Kit::KitTransformTrack tracks[2] = {{"root", 1, times, 3, lift, 1, times, 4, identity},
                                               {"L:hand", 1, times, 3, push, 1, times, 4, identity}};
    // The group has tracks for both bones although the skeleton below names only "root" and
    // "R:hand". The track for "L:hand" therefore finds no bone in its own model, which is the case
    // the additive tests look at.
    static Kit::KitTrackGroup group = {"g", 2, tracks, 0, nullptr};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("partial", "skeleton", NamedBones({"root", "R:hand"}));
    writer.AnimationRecord(writer.AddAnimation(nudge, {"nudge", 1.0f, 1.0f / 30, 1, &group})).isAdditive = 1;
    if (compound) {
        // Both parts share the group of "nudge" and are marked additive, so the compound gives the
        // same pose change in its start and in its loop.
        for (const char* part : {"start", "loop"})
            writer.AnimationRecord(writer.AddAnimation(TokenFromStringA(part), {part, 1.0f, 1.0f / 30, 1, &group}))
                .isAdditive = 1;
        writer.AddCompound({compound, TokenFromStringA("start"), TokenFromStringA("loop"), 0});
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Plays hold on layer 0 at once, then added over it without replacing it;
// the added play's control.
IAnimationControl* PlayOverHold(CModel* model, uint64_t hold, uint64_t added) {
    // The order matters: hold is played with the default replace and clears the layer for itself,
    // then the second play joins it.
    CModelAnimRequest base = Request(hold);
    base.easeIn = 0.0f;
    model->PlayAnimation(0, &base);
    CModelAnimRequest over = Request(added);
    over.easeIn = 0.0f;
    // With the default of 1 the new play would fade hold out, and an additive play would have
    // nothing left to add to.
    over.replace = 0;
    IAnimationControl* control = nullptr;
    model->PlayAnimationGetControl(0, &over, &control);
    return control;
}

}  // namespace

TEST_F(ModelAnimTest, AdditivePlaysComposeOnThePoseInsteadOfReplacingIt) {
    const uint64_t still = TokenFromStringA("still");
    m_assets.Put(u"nudged.mdl", NudgedFile(m_walk, m_run, still));
    CModel* model = ModelCreate(u"nudged.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    auto* additive = static_cast<CModelAnimControl*>(PlayOverHold(model, m_walk, m_run));
    ASSERT_TRUE(additive && additive->IsAdditive());
    model->UpdateAnimation(0.25f);

    // These point into the model's local pose and are read again after each sampling, so the
    // checks see new values without another lookup.
    const Kit::KitTransform* hand = Kit::KitGetLocalPoseTransform(model->m_localPose, 1);
    const Kit::KitTransform* root = Kit::KitGetLocalPoseTransform(model->m_localPose, 0);
    // Expected hand pose for a weight of the nudge, which moves by 1 and turns 90 degrees on top
    // of a hold at x 4. At 0.5 that is 4 + 0.5 and half the turn, 45 degrees. A weight of 2 gives
    // the same as 1: an additive play does not go beyond its full change.
    struct Case {
        float weight;
        float x;
        float turn;  // of the hand about z, in quarter turns
    } cases[] = {{1.0f, 5.0f, 1.0f}, {2.0f, 5.0f, 1.0f}, {0.5f, 4.5f, 0.5f}, {0.0f, 4.0f, 0.0f}};
    for (const Case& c : cases) {
        additive->SetWeight(c.weight);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(hand->Position[0], c.x, 1e-5) << c.weight;
        // For a turn about z alone, twice the arc tangent of z over w gives the angle back. At
        // full weight it is 2 * 45 = 90 degrees, or 1.5708.
        EXPECT_NEAR(2.0f * std::atan2(hand->Orientation[2], hand->Orientation[3]), c.turn * 1.5707963f, 1e-4)
            << c.weight;
        EXPECT_NEAR(root->Position[0], 0.0f, 1e-6) << "a bone the nudge has no track for keeps its pose";
        EXPECT_NEAR(root->Orientation[3], 1.0f, 1e-6);
    }
    // On an upper layer the nudge composes on what the layers below give.
    additive->SetWeight(0.0f);
    CModelAnimRequest upper = Request(m_run);
    upper.easeIn = 0.0f;
    // Layer 0 gives x 4, its own nudge being at weight 0, and the nudge on layer 2 adds 1 to that.
    // Were the layer taken as a pose of its own, the hand would be pulled to the nudge's x 1.
    model->PlayAnimation(2, &upper);
    model->UpdateAnimation(0.25f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(hand->Position[0], 5.0f, 1e-5);
    // The additive play's weight counts in the layer's: a half-weight "still"
    // with the nudge covers the layers below fully.
    CModelAnimRequest half = Request(still);
    half.easeIn = 0.0f;
    half.replace = 0;
    IAnimationControl* halfControl = nullptr;
    model->PlayAnimations(2, 1, &half, &halfControl);
    // "still" holds the hand at 0 with weight 0.5, and the nudge beside it adds its weight of 1,
    // enough for full cover: 0 + 1 = 1. If only the 0.5 counted, half of the 4 below would show
    // through and the result would be 2 + 1 = 3.
    static_cast<CModelAnimControl*>(halfControl)->SetWeight(0.5f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(hand->Position[0], 1.0f, 1e-5);
    // A layer of weight 0 adds nothing.
    model->SetLayerWeight(2, 0.0f);
    // Back to the plain hold at 4. The layer's additive play is scaled by the layer weight as well
    // and vanishes with it.
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(hand->Position[0], 4.0f, 1e-5);
    model->Release();
}

TEST_F(ModelAnimTest, AnAdditivePlayLeavesTheBonesItsSourceModelLacks) {
    const uint64_t jump = TokenFromStringA("jump");
    m_assets.Put(u"partial.mdl", PartialBankFile(jump));
    m_assets.Put(u"nudged.mdl", NudgedFile(m_walk, m_run));
    CModel* model = ModelCreate(u"nudged.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    // The bank is added but not read, so the next play cannot know yet whether its animation is
    // additive.
    model->AddAnimationBank(u"partial.mdl");
    // Made before the bank is read, the play becomes additive when it binds.
    IAnimationControl* control = PlayOverHold(model, m_walk, jump);
    ASSERT_TRUE(control && control->IsDeferred());
    // Reads the bank and makes it ready; the model's update after it must then find the play
    // bound. Only from that point on does IsAdditive say anything about the animation.
    ModelUpdate(true, 0.016f, 1.0f);
    model->UpdateAnimation(0.016f);
    auto* additive = static_cast<CModelAnimControl*>(control);
    ASSERT_FALSE(additive->IsDeferred());
    ASSERT_TRUE(additive->IsAdditive());
    ASSERT_TRUE(model->SampleAnimationLayers());
    // The root exists in both skeletons, so the bank's lift of y 2 arrives there. The hand stays
    // at 4 rather than 5.
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 0)->Position[1], 2.0f, 1e-5);
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 4.0f, 1e-5)
        << "the bank's model has no L:hand: the hand keeps the pose below";
    model->Release();
}

// Any additive part makes the whole compound additive.
TEST_F(ModelAnimTest, OneAdditivePartMakesTheCompoundAdditive) {
    const uint64_t combo = TokenFromStringA("combo");
    const ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                 TokenFromStringA("end")};
    // 0 marks no part, and 1 to 3 mark the start, the loop or the end. The callback compares i +
    // 1, so part 0 of the file is hit by value 1, and no part is hit by value 0.
    for (size_t additivePart = 0; additivePart < 4; ++additivePart) {
        // Gives parts0.mdl to parts3.mdl. With a path for each pass, a file loaded in an earlier
        // pass cannot stand in for the one written now.
        const std::u16string name = u"parts" + std::u16string(1, static_cast<char16_t>(u'0' + additivePart)) + u".mdl";
        m_assets.Put(name.c_str(), HandHoldFile({{"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}}, {},
                                                [additivePart](size_t i, ModelAnimationData& record) {
                                                    record.isAdditive = i + 1 == additivePart;
                                                },
                                                {compound}));
        CModel* model = ModelCreate(name.c_str(), MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                    MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        CModelAnimRequest play = Request(combo);
        model->PlayAnimation(0, &play);
        CModelAnimLayer* layer = model->m_animState->FindLayer(0);
        ASSERT_EQ(layer->m_compounds.Count(), 1u);
        // Only the pass without an additive part may give a compound that replaces the pose; one
        // additive part out of three is enough for the opposite.
        EXPECT_EQ(layer->m_compounds[0]->IsAdditive(), additivePart != 0) << "additive part " << additivePart;
        // Named by its request and found by its id.
        EXPECT_EQ(combo, layer->m_compounds[0]->GetName());
        EXPECT_EQ(model->FindAnimationControl(layer->m_compounds[0]->GetId()), layer->m_compounds[0]);
        model->Release();
        ModelUpdate(true, 0.0f, 1.0f);
    }
}

// A bank whose skeleton has no "L:hand": its additive compound lifts the
// root by y 2 and leaves the hand on the pose below, also after its bone
// mask is set and cleared.
TEST_F(ModelAnimTest, AnAdditiveCompoundLeavesTheBonesItsSourceLacks) {
    const uint64_t combo = TokenFromStringA("combo");
    m_assets.Put(u"partial.mdl", PartialBankFile(TokenFromStringA("jump"), combo));
    m_assets.Put(u"nudged.mdl", NudgedFile(m_walk, m_run));
    CModel* model = ModelCreate(u"nudged.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    model->AddAnimationBank(u"partial.mdl");
    // The result is used without a null check because a play on a bank that is not read yet gets a
    // waiting control.
    ASSERT_TRUE(PlayOverHold(model, m_walk, combo)->IsDeferred());
    ModelUpdate(true, 0.016f, 1.0f);
    model->UpdateAnimation(0.016f);
    CModelAnimLayer* layer = model->m_animState->FindLayer(0);
    ASSERT_EQ(layer->m_compounds.Count(), 1u);
    CModelAnimCompound* compound = layer->m_compounds[0];
    ASSERT_TRUE(compound->IsAdditive());
    const Kit::KitTransform* root = Kit::KitGetLocalPoseTransform(model->m_localPose, 0);
    const Kit::KitTransform* hand = Kit::KitGetLocalPoseTransform(model->m_localPose, 1);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(root->Position[1], 2.0f, 1e-5);
    EXPECT_NEAR(hand->Position[0], 4.0f, 1e-5) << "the bank's model has no L:hand";
    // A mask name the model does not know gives each bone weight 0, so the whole compound drops
    // out and the root sinks back from y 2 to 0.
    const uint64_t unknown = TokenFromStringA("no such mask");
    compound->SetBoneMask(1, &unknown);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(root->Position[1], 0.0f, 1e-5) << "a mask of no bones";
    // Clearing sets the mask back to full weight, but the hand must stay excluded because the
    // bank's skeleton lacks it. If clearing reached the hand too, it would move from 4 to 5.
    compound->ClearBoneMask();
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(root->Position[1], 2.0f, 1e-5);
    EXPECT_NEAR(hand->Position[0], 4.0f, 1e-5) << "cleared, the mask still leaves the hand out";
    // Half of the lift of 2 gives y 1.
    compound->SetWeight(0.5f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    EXPECT_NEAR(root->Position[1], 1.0f, 1e-5) << "at half weight half the lift";
    model->Release();
}

TEST_F(ModelAnimTest, AnAdditiveTrackWithoutTurnKeysLeavesTheTurnBelow) {
    // Both bones rest a quarter turn round z; the plays key only the hand's
    // position, the nudge also as the parts of a compound.
    static float times[1] = {0.0f};
    static float holdAt[3] = {4, 0, 0};
    static float nudgeBy[3] = {1, 0, 0};
    static Kit::KitTransformTrack holdTrack = {"L:hand", 1, times, 3, holdAt, 0, nullptr, 0, nullptr};
    static Kit::KitTransformTrack nudgeTrack = {"L:hand", 1, times, 3, nudgeBy, 0, nullptr, 0, nullptr};
    static Kit::KitTrackGroup holdGroup = {"g", 1, &holdTrack, 0, nullptr};
    static Kit::KitTrackGroup nudgeGroup = {"g", 1, &nudgeTrack, 0, nullptr};
    const uint64_t combo = TokenFromStringA("combo");
    // A copy of the two usual bones, changed so that the rest pose itself has a turn. With an
    // unturned rest, an error in handling missing turn keys would go unnoticed.
    std::vector<Kit::KitBone> bones = TwoBones();
    for (Kit::KitBone& bone : bones) {
        // The assignment replaces the flags, so the orientation is the only part of the bone's own
        // transform that is marked as present.
        bone.LocalTransform.Flags = Kit::KIT_TRANSFORM_HAS_ORIENTATION;
        bone.LocalTransform.Orientation[2] = 0.70710678f;
        bone.LocalTransform.Orientation[3] = 0.70710678f;
    }
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("turned", "skeleton", bones);
    writer.AddAnimation(m_walk, {"hold", 1.0f, 1.0f / 30, 1, &holdGroup});
    writer.AnimationRecord(writer.AddAnimation(m_run, {"nudge", 1.0f, 1.0f / 30, 1, &nudgeGroup})).isAdditive = 1;
    // The nudge is both start and loop, without an end, so the compound must give the same pose as
    // the single play in both passes of the loop below.
    writer.AddCompound({combo, m_run, m_run, 0});
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"turned.mdl", Bytes(out));
    // The same checks run for the single play and for the compound, which have to treat the
    // missing turn keys alike.
    for (const uint64_t added : {m_run, combo}) {
        SCOPED_TRACE(added == combo ? "compound" : "single");
        CModel* model = ModelCreate(u"turned.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        PlayOverHold(model, m_walk, added);
        model->UpdateAnimation(0.25f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        const Kit::KitTransform* root = Kit::KitGetLocalPoseTransform(model->m_localPose, 0);
        const Kit::KitTransform* hand = Kit::KitGetLocalPoseTransform(model->m_localPose, 1);
        // The nudge moves the hand along its own x, turned a quarter to y.
        EXPECT_NEAR(hand->Position[0], 4.0f, 1e-5);
        // The nudge's (1, 0) is given in the hand's own axes. Turned by 90 degrees it becomes (0,
        // 1), so the hand goes from (4, 0) to (4, 1), not to (5, 0).
        EXPECT_NEAR(hand->Position[1], 1.0f, 1e-5);
        // The angle stays at 90 degrees. If the missing keys were filled with the rest's quarter
        // turn, adding them to the hold would give 180.
        EXPECT_NEAR(2.0f * std::atan2(hand->Orientation[2], hand->Orientation[3]), 1.5707963f, 1e-4)
            << "the nudge adds no turn to the rest's quarter turn";
        EXPECT_NEAR(2.0f * std::atan2(root->Orientation[2], root->Orientation[3]), 1.5707963f, 1e-4)
            << "a bone the nudge has no track for keeps its rest";
        model->Release();
        ModelUpdate(true, 0.0f, 1.0f);
    }
}

// Skeletons of more than 32 bones keep their driven bones apart: the bank
// has every bone of the model's 40 but "b32"; its additive play moves "b32"
// and "b33", and only "b33" moves.
TEST_F(ModelAnimTest, AnAdditivePlayOnALargeSkeletonMovesOnlyTheBonesItsSourceHas) {
    // Static because the lists below hold bare pointers into these strings.
    static std::vector<std::string> names;
    static std::vector<const char*> all, partial;
    if (names.empty()) {
        for (int i = 0; i < 40; ++i)
            names.push_back("b" + std::to_string(i));
        // Pointers are taken only after all 40 names are in place. While the vector grows its
        // strings move, and short ones keep their text inside the object, so pointers taken
        // earlier would be left dangling.
        for (const std::string& name : names) {
            all.push_back(name.c_str());
            if (name != "b32")
                partial.push_back(name.c_str());
        }
    }
    static float times[1] = {0.0f};
    static float identity[4] = {0, 0, 0, 1};
    static float push[3] = {1, 0, 0};
    // Both bones lie just past the first 32, where a single 32-bit word of flags no longer
    // reaches. One of them is missing from the bank and one is present, so both answers are
    // tested.
    static Kit::KitTransformTrack tracks[2] = {{"b32", 1, times, 3, push, 1, times, 4, identity},
                                               {"b33", 1, times, 3, push, 1, times, 4, identity}};
    static Kit::KitTrackGroup group = {"g", 2, tracks, 0, nullptr};
    const uint64_t nudge = TokenFromStringA("nudge");
    // Writes either the model, with all bones and a "rest" animation that has no tracks, or the
    // bank, with fewer bones and the additive nudge. Both use the same skeleton name.
    auto file = [&](const std::vector<const char*>& bones, bool withNudge) {
        CQuadMesh quad;
        CModelFileWriter writer;
        const float zero[3] = {0, 0, 0};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("large", "skeleton", NamedBones(bones));
        if (withNudge)
            writer.AnimationRecord(writer.AddAnimation(nudge, {"nudge", 1.0f, 1.0f / 30, 1, &group})).isAdditive = 1;
        else
            writer.AddAnimation(m_walk, {"rest", 1.0f, 1.0f / 30, 0, nullptr});
        TFArray<uint8_t> out;
        writer.Write(&out);
        return Bytes(out);
    };
    m_assets.Put(u"large.mdl", file(all, false));
    m_assets.Put(u"largebank.mdl", file(partial, true));
    CModel* model = ModelCreate(u"large.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    model->AddAnimationBank(u"largebank.mdl");
    PlayOverHold(model, m_walk, nudge);
    ModelUpdate(true, 0.016f, 1.0f);
    model->UpdateAnimation(0.016f);
    ASSERT_TRUE(model->SampleAnimationLayers());
    // Without b32 the bank has b33 at index 32, while the model has it at index 33. Bones must
    // therefore be matched by name: taken by index, the push would land on b32.
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 33)->Position[0], 1.0f, 1e-5);
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 32)->Position[0], 0.0f, 1e-5)
        << "the bank's model has no b32";
    model->Release();
}

TEST_F(ModelAnimTest, AnAdditiveCompoundComposesEachPartOnThePose) {
    const uint64_t nudge = TokenFromStringA("nudge");
    const ModelCompoundAnimationData compound = {nudge, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                 TokenFromStringA("end")};
    // The hand held at x 4; the compound's parts move it by 1, then 2, then 3.
    const std::vector<uint8_t> file = HandHoldFile(
        {{"hold", 4.0f}, {"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}, {"zero", 0.0f}}, {},
        [](size_t i, ModelAnimationData& record) { record.isAdditive = i > 0 && i < 4; }, {compound});
    // The first pass plays on a ready model, the second while the model still waits for its file.
    // Binding late must lead to the same poses.
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "bound when the file is ready" : "played on a ready model");
        m_assets.Put(u"nudges.mdl", file);
        CModel* model = ModelCreate(u"nudges.mdl", (waiting ? 0 : MODEL_LOAD_NOW) | MODEL_LOAD_NO_AUTO_PLAY, 0,
                                    nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_EQ(model->IsReady(), !waiting);
        PlayOverHold(model, TokenFromStringA("hold"), nudge);
        // The time step is 0, so the waiting play is bound without its clock moving. Both passes
        // then start from the same moment, and the checks below hold for each.
        ModelUpdate(true, 0.0f, 1.0f);
        ASSERT_TRUE(model->IsReady());
        CModelAnimLayer* layer = model->m_animState->FindLayer(0);
        ASSERT_EQ(layer->m_compounds.Count(), 1u);
        EXPECT_TRUE(layer->m_compounds[0]->IsAdditive());
        const Kit::KitTransform* hand = Kit::KitGetLocalPoseTransform(model->m_localPose, 1);
        // The compound is in its start, which moves the hand by 1: 4 + 1 = 5.
        model->UpdateAnimation(0.25f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(hand->Position[0], 5.0f, 1e-5) << "the start adds to the hold";
        // At 1.25 s the start is over and the loop has taken over with its move of 2: 4 + 2 = 6.
        // The parts follow each other and do not add up, or the hand would be at 7.
        model->UpdateAnimation(1.0f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(hand->Position[0], 6.0f, 1e-5) << "then the loop";
        // Half of the loop's 2 on top of the hold: 4 + 1 = 5.
        layer->m_compounds[0]->SetWeight(0.5f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(hand->Position[0], 5.0f, 1e-5) << "at half weight half the loop's move";
        // On an upper layer with a half-weight hold at 0 its weight counts in
        // the layer's: the layer covers the one below fully.
        layer->m_compounds[0]->SetWeight(1.0f);
        CModelAnimRequest atZero = Request(TokenFromStringA("zero"));
        atZero.easeIn = 0.0f;
        model->PlayAnimation(2, &atZero);
        CModelAnimRequest upper = Request(nudge);
        upper.easeIn = 0.0f;
        upper.replace = 0;
        model->PlayAnimation(2, &upper);
        // Layer 0 now gives 4 + 2 = 6. On layer 2 the hold at 0 weighs 0.5 and the new compound
        // adds its weight of 1, so the layer covers fully and gives 0 + 1 = 1. Counting only the
        // 0.5 would let 3 of the 6 through and give 4.
        model->m_animState->FindLayer(2)->m_controls[0]->SetWeight(0.5f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(hand->Position[0], 1.0f, 1e-5) << "the hold at 0 covers the layer below, the new start adds 1";
        model->Release();
        ModelUpdate(true, 0.0f, 1.0f);
    }
}

namespace {

// A length of 0 plays the animation once, so a 2 s animation has a duration of 2; -1, the default,
// loops without end.
CModelAnimRequest LengthRequest(uint64_t token, float length) {
    CModelAnimRequest request = Request(token);
    request.length = length;
    return request;
}

// Lets a test stop a bank between the moment its file has been read and the moment it is ready.
// Its tests set no fallbacks, and TearDown checks the file count as the other fixture does.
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
        // Only adds the bank: its file is read when a test calls ReadBank, so plays can be made
        // both before and after that point. "jump" is second in the file and so lasts 2 s.
        model->AddAnimationBank(u"extra.mdl");
        m_bank = ModelFileManagerGet()->Find(u"extra.mdl");
        EXPECT_TRUE(m_bank);
        return model;
    }
    // Drives the bank by hand as far as the stage where the file is loaded, whereas ModelUpdate
    // would carry it through to ready. ModelWithReadBank must have run before, as it sets m_bank.
    void ReadBank() {
        m_bank->Update(false);
        // The order counts: the notification pump sits between two updates of the file, so that
        // the second update can act on what the first one asked for.
        AssetPumpNotifications();
        m_bank->Update(false);
        // In a helper ASSERT only leaves the helper. The test records the failure and goes on with
        // its next line.
        ASSERT_TRUE(m_bank->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    }

    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    // A borrowed pointer: the tests do not release it, and TearDown still expects the file count
    // to reach 0. It is of use only while the model keeps its bank.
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
    const CModelAnimRequest request = LengthRequest(m_jump, 0.0f);
    IAnimationControl* control = nullptr;
    model->PlayAnimationGetControl(0, &request, &control);
    ASSERT_TRUE(control);
    auto* waiting = static_cast<CModelAnimControl*>(control);
    ASSERT_TRUE(waiting->IsDeferred());
    // The type name tells the waiting states apart: "Smart Deferred" knows the animation's length
    // and runs a clock, while plain "Deferred" is still without it. Once bound the name is
    // "Standard".
    EXPECT_STREQ(waiting->GetTypeName(), "Smart Deferred");
    EXPECT_FLOAT_NEAR(waiting->GetLocalDuration(), 2.0f);
    EXPECT_FLOAT_NEAR(waiting->GetDuration(), 2.0f);
    model->UpdateAnimation(0.5f);
    ASSERT_TRUE(waiting->IsDeferred()) << "the file is not ready";
    // One pass of 2 s less the 0.5 s just advanced leaves 1.5. The clock runs although there is no
    // animation to sample yet.
    EXPECT_FLOAT_NEAR(waiting->GetDurationLeft(), 1.5f);
    EXPECT_FLOAT_NEAR(waiting->GetLocalClock(false), 0.5f);
    waiting->SetWeight(0.5f);
    EXPECT_FLOAT_NEAR(waiting->GetEffectiveWeight(), 0.5f);
    EXPECT_FALSE(waiting->HasCompletion());

    // Makes the bank ready and binds the play in the same object. The weight of 0.5 set during the
    // wait has to be carried over to the new playing control, which would otherwise start at its
    // own default.
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(m_bank->IsReady());
    EXPECT_FALSE(waiting->IsDeferred());
    EXPECT_STREQ(waiting->GetTypeName(), "Standard");
    ASSERT_TRUE(waiting->GetKitControl());
    EXPECT_FLOAT_NEAR(waiting->GetWeight(), 0.5f) << "what was asked while waiting is replayed";
    EXPECT_FLOAT_NEAR(waiting->GetLocalDuration(), 2.0f);
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    model->Release();
}

// Before the bank is read nothing is known: the play waits, and an
// animation no bank holds is reported once the banks are read and goes at
// the next advance.
TEST_F(ModelAnimWaitingTest, PlaysMadeBeforeTheBankIsReadWaitForIt) {
    CModel* model = ModelWithReadBank();
    MissingObserver observer;
    model->RegisterNotifier(&observer);
    CModelAnimRequest requests[2] = {LengthRequest(m_jump, -1.0f), LengthRequest(TokenFromStringA("fly"), -1.0f)};
    requests[1].flags = REQUEST_FLAG_NOTIFY_MISSING;
    // Both requests get a control, as an unread bank might hold either token. The report for "fly"
    // has to wait until the bank can be asked.
    IAnimationControl* controls[2] = {};
    model->PlayAnimations(0, 2, requests, controls);
    ASSERT_TRUE(controls[0] && controls[1]);
    EXPECT_TRUE(controls[0]->IsDeferred() && controls[1]->IsDeferred());
    EXPECT_STREQ(static_cast<CModelAnimControl*>(controls[0])->GetTypeName(), "Deferred");
    EXPECT_EQ(m_log.Count("Missing anim"), 0u);
    EXPECT_TRUE(observer.missing.empty()) << "not known to be missing while a bank is unread";
    // Without its length it keeps the weight asked of it but weighs nothing.
    static_cast<CModelAnimControl*>(controls[0])->SetWeight(0.5f);
    EXPECT_FLOAT_NEAR(controls[0]->GetWeight(), 0.5f);
    // Stored weight and effective weight part here: 0.5 is remembered for later, but a play that
    // cannot give a pose yet must not take a share of its layer. Once the length is known, the
    // effective weight follows, as the test above shows.
    EXPECT_FLOAT_NEAR(static_cast<CModelAnimControl*>(controls[0])->GetEffectiveWeight(), 0.0f);
    const uint32_t flyId = controls[1]->GetId();

    ReadBank();
    // The first advance after the read looks the tokens up again: jump gets its length, and fly is
    // logged, reported to the observer and released. It is destroyed only in the second advance,
    // so the pointer in controls[1] must not be used after that.
    model->UpdateAnimation(0.1f);
    EXPECT_STREQ(static_cast<CModelAnimControl*>(controls[0])->GetTypeName(), "Smart Deferred");
    EXPECT_FLOAT_NEAR(static_cast<CModelAnimControl*>(controls[0])->GetLocalDuration(), 2.0f);
    EXPECT_EQ(m_log.Count("Missing anim or fallbacks: fly", LOG_ERROR), 1u);
    EXPECT_EQ(observer.missing, std::vector<uint64_t>{TokenFromStringA("fly")});
    model->UpdateAnimation(0.1f);
    EXPECT_FALSE(model->FindAnimationControl(flyId)) << "released, then destroyed";

    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_FALSE(controls[0]->IsDeferred());
    EXPECT_TRUE(controls[0]->IsActive());
    // Still one log line and one call: making the bank ready must not report the missing token a
    // second time.
    EXPECT_EQ(m_log.Count("Missing anim"), 1u);
    EXPECT_EQ(observer.missing.size(), 1u);
    model->UnregisterNotifier(&observer);
    model->Release();
}

// A mirrored play, a mirrored model, both (mirrored twice) and a play
// asking for mirroring on a model without a mirror pairing.
TEST_F(ModelAnimTest, MirroredPlaysAndModelsGiveTheMirroredPose) {
    m_assets.Put(u"waver.mdl", HandHoldFile({{"wave", 3.0f}}, {"root", "L:hand", "R:hand"}));
    struct Case {
        uint32_t requestFlags;
        bool modelMirrored;
        bool hasPairs;
        float left, right;
    };
    // Mirroring swaps the two hands and turns x round, so 3 on the left becomes -3 on the right.
    // The request's flag and the model's setting cancel each other when both are on. Without a
    // pairing the request's flag has no effect, and the pose stays as it was.
    const Case cases[] = {
        {0, false, true, 3.0f, 0.0f},
        {REQUEST_FLAG_MIRRORED, false, true, 0.0f, -3.0f},
        {0, true, true, 0.0f, -3.0f},
        {REQUEST_FLAG_MIRRORED, true, true, 3.0f, 0.0f},
        {REQUEST_FLAG_MIRRORED, false, false, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.requestFlags << " model " << c.modelMirrored << " pairs "
                                        << c.hasPairs);
        CModel* model = ModelCreate(u"waver.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                    MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        // The pairing made at load is freed first, then replaced by the one for this case. In {0,
        // 2, 1} the root is paired with itself and bones 1 and 2, the left and right hand, with
        // each other. Null stands for a model without pairs.
        ModelMirrorPairsFree(model->m_mirrorPairs);
        model->m_mirrorPairs = c.hasPairs ? new ModelMirrorPairs{{0, 2, 1}} : nullptr;
        model->SetMirrored(c.modelMirrored);
        CModelAnimRequest wave = Request(TokenFromStringA("wave"), c.requestFlags);
        wave.easeIn = 0.0f;
        model->PlayAnimation(0, &wave);
        model->UpdateAnimation(0.25f);
        ASSERT_TRUE(model->SampleAnimationLayers());
        EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], c.left, 1e-5);
        EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 2)->Position[0], c.right, 1e-5);
        model->Release();
    }
}

// The animation log lists every layer in order with its controls, marks a
// layer waiting for its bank and a control not yet playing, and says when a
// layer has none.
TEST_F(ModelAnimTest, TheAnimationLogListsLayersAndTheirControls) {
    CModel* model = ReadyModel(u"logged.mdl", {m_walk});
    CModelAnimRequest walk = Request(m_walk);
    model->PlayAnimation(2, &walk);
    // Setting a weight creates the layer if need be, so layer 5 appears in the log without a play
    // on it.
    model->SetLayerWeight(5, 0.5f);
    ModelLogAnimations(model);
    model->Release();
    // The collected lines hold texts of their own, so they can be read after the model is
    // released.
    const std::vector<std::string> lines = m_log.NarrowTexts(LOG_DEBUG);
    const auto at = std::find(lines.begin(), lines.end(), "Animation Log:");
    ASSERT_NE(at, lines.end());
    // Layer 0 is the default animation's, which the file lacks.
    ASSERT_GE(lines.end() - at, 7);
    // Searching backwards from position 0 can match only there, so this asks whether the line
    // begins with the text. The rest of the line is left open. In all there are seven lines: the
    // title, three layers and one line below each.
    EXPECT_EQ(at[1].rfind(" Layer: id(0) weight(1.000000) ", 0), 0u) << at[1];
    EXPECT_EQ(at[2], "   (no controls)");
    EXPECT_EQ(at[3].rfind(" Layer: id(2) weight(1.000000) ", 0), 0u) << at[3];
    EXPECT_EQ(at[3].find("*deferred"), std::string::npos);
    EXPECT_EQ(at[4].rfind("   Control(Standard): name(walk) weight(1.000000) time(0.000000/", 0), 0u) << at[4];
    EXPECT_EQ(at[4].find("*inactive"), std::string::npos);
    EXPECT_EQ(at[5].rfind(" Layer: id(5) weight(0.500000) ", 0), 0u) << at[5];
    EXPECT_EQ(at[6], "   (no controls)");

    m_assets.Put(u"waiting.mdl", AnimatedFile({m_walk}));
    CModel* waiting = ModelCreate(u"waiting.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    waiting->PlayAnimation(0, &walk);
    // The count of lines so far marks where the second log begins: its title is at this index, the
    // layer one further and the control two further.
    const size_t before = m_log.NarrowTexts(LOG_DEBUG).size();
    ModelLogAnimations(waiting);
    waiting->Release();
    const std::vector<std::string> later = m_log.NarrowTexts(LOG_DEBUG);
    // Exactly three lines. No second layer is listed, because the model has not finished loading
    // and only layer 0 has been played on.
    ASSERT_EQ(later.size(), before + 3);
    EXPECT_EQ(later[before + 1], " Layer: id(0) weight(1.000000) *deferred");
    EXPECT_EQ(later[before + 2].rfind("   Control(Deferred): name(walk) ", 0), 0u) << later[before + 2];
    // The control is marked as inactive because it waits for the file. In the log above, the bound
    // control on layer 2 carries no such mark.
    EXPECT_NE(later[before + 2].find(") *inactive"), std::string::npos) << later[before + 2];
}
