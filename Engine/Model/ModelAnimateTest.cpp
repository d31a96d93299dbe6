/*
 * Runs models through loading, playing, updating and posing on small files built in memory, and
 * checks the bone positions, events, control lifetimes and counters that come out. The helpers
 * write a file image into bytes, the fixture serves it under a path, and a model is created from
 * that path, either loaded at once or left waiting. From there UpdateAnimation or ModelUpdate
 * moves the clocks, AnimateNow poses the bones, and the checks read the result in that order.
 * Counters, once-a-process reports and the animated list are shared by the whole process, so the
 * tests reset them or compare against a value taken just before. Models are released by the test
 * that made them, after any links and notifiers on them have been taken off.
 */
#include "Engine/Model/ModelAnimate.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Appends its own id with each token to a vector it does not own. Several logs can share one
// vector, which makes the order among notifiers visible as well as the events themselves.
struct EventLog : IModelNotify {
    EventLog(std::vector<std::pair<int, uint64_t>>* out, int id) : out(out), id(id) {}
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnAnimationEvent(IModel*, uint64_t token) override { out->push_back({id, token}); }
    std::vector<std::pair<int, uint64_t>>* out;
    int id;
};

// "slide" moves the hand from x 0 to 2 over one second with triggers at the
// given times (fractions of the animation); "still" holds every bone still.
struct SlideOptions {
    // Paired by index with the tokens below. The two lengths are written to the record separately,
    // so a test must fill both with the same number of entries.
    std::vector<float> triggerTimes;
    std::vector<uint64_t> triggerTokens;
    bool slide = true;
    bool still = false;
    bool drawn = false;  // a material, so that a graphics model is built
};

// Builds the image of a file with one mesh, a two-bone skeleton and the animations asked for. Each
// position table holds two knots of three floats, so the slide is at x = 2 x t: after 0.25 s the
// hand stands at 0.5, after 0.5 s at 1.0. Later checks rely on these numbers.
std::vector<uint8_t> SlideFile(const SlideOptions& options) {
    static float times[2] = {0.0f, 1.0f};
    static float slidePositions[6] = {0, 0, 0, 2, 0, 0};
    static float stillPositions[6] = {1, 0, 0, 1, 0, 0};
    static Kit::KitTransformTrack slideTrack = {"L:hand", 2, times, 6, slidePositions, 0, nullptr, 0, nullptr};
    static Kit::KitTransformTrack stillTrack = {"L:hand", 2, times, 6, stillPositions, 0, nullptr, 0, nullptr};
    static Kit::KitTrackGroup slideGroup = {"g", 1, &slideTrack, 0, nullptr};
    static Kit::KitTrackGroup stillGroup = {"g", 1, &stillTrack, 0, nullptr};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("sliding", "skeleton", TwoBones());
    if (options.drawn) {
        CModelFileWriter::Material material;
        material.filename = u"slide.mat";
        writer.AddPermutation(0, {material});
    }
    // The animation record is given pointers into these copies, so they must stay alive until the
    // writer has written the file below.
    std::vector<float> triggerTimes = options.triggerTimes;
    std::vector<uint64_t> triggerTokens = options.triggerTokens;
    if (options.slide) {
        // The animation lasts one second, so a trigger's fraction is also its time in seconds:
        // 0.05 fires 0.05 s into the play at normal speed.
        const uint32_t index = writer.AddAnimation(TokenFromStringA("slide"), {"slide", 1.0f, 1.0f / 30, 1, &slideGroup});
        ModelAnimationData& record = writer.AnimationRecord(index);
        record.triggerTimes = {static_cast<uint32_t>(triggerTimes.size()), triggerTimes.data()};
        record.triggerTokens = {static_cast<uint32_t>(triggerTokens.size()), triggerTokens.data()};
    }
    // Stored under the default animation's token and not under "still", so a test that plays it
    // must ask for MODEL_DEFAULT_ANIMATION.
    if (options.still)
        writer.AddAnimation(MODEL_DEFAULT_ANIMATION, {"still", 1.0f, 1.0f / 30, 1, &stillGroup});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Options of a file with a material (so a graphics model is built): the
// sliding animation, or only the still one.
SlideOptions Drawn(bool slide) {
    // The two animations are set as opposites, so such a file holds exactly one of them. A test
    // that wants neither clears the remaining flag itself.
    SlideOptions options;
    options.drawn = true;
    options.slide = slide;
    options.still = !slide;
    return options;
}

// Splits the 64-bit token into its low and high halves, as Set takes them. The default length of
// -1 lets the play loop, a length of 0 plays the animation through once, and a positive one is a
// time in seconds after which the play completes.
CModelAnimRequest Request(uint64_t token, float length = -1.0f) {
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    request.length = length;
    return request;
}

// The bits are packed 32 to a word, so bone 33 would be bit 1 of word 1. A bone beyond the array
// counts as hidden, which lets this be asked of a model whose bits have not been sized yet.
bool BoneShown(const CModel* model, uint32_t bone) {
    return bone / 32 < model->m_boneBits.Count() && (model->m_boneBits[bone / 32] >> (bone % 32)) & 1u;
}

class ModelAnimateTest : public testing::Test {
protected:
    // Reports print once a process, so without this reset a test that counts log lines would
    // depend on which tests ran before it.
    void SetUp() override { ModelResetAnimateReports(); }
    // The file count is read after the shutdown, so a file still held fails the test that left it
    // and not a later one. ModelInit then brings the model system back for the next test.
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // Stores the file first and then loads it within the create call, so the model comes back
    // ready. By default nothing plays until the test asks; passing 0 as flags leaves automatic
    // playing on. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value. The caller must release the model.
    CModel* Ready(const char16_t* path, const SlideOptions& options, uint32_t flags = MODEL_LOAD_NO_AUTO_PLAY) {
        m_assets.Put(path, SlideFile(options));
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW | flags, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    // A member and not a local of Ready, so the files stay available to loads made later in the
    // test and through the shutdown in TearDown.
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    const uint64_t m_slide = TokenFromStringA("slide");
};

}  // namespace

// AnimateIsNeeded works out its answer once and marks that with MODEL_FLAG_STATIC_TESTED. The test
// follows that kept answer through a change that would alter it, and then through models that
// differ in what they have to animate.
TEST_F(ModelAnimateTest, StaticModelsAreNotAnimatedForTheirWholeLife) {
    SlideOptions still;
    still.slide = false;
    still.still = true;
    CModel* model = Ready(u"still.mdl", still, 0);
    EXPECT_FALSE(model->AnimateIsNeeded());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_STATIC_TESTED);
    // The answer is kept even once something would make it animate.
    model->m_flags |= MODEL_FLAG_HAS_BILLBOARDS;
    EXPECT_FALSE(model->AnimateIsNeeded());
    // Taken once for both checks below: the drawing callback must add nothing to it, and the move
    // must add exactly one pass.
    const uint32_t before = ModelGetAnimatedCount();
    model->AnimateCallback();
    EXPECT_EQ(ModelGetAnimatedCount(), before) << "the drawing callback does not animate it";
    // Moving it poses it at once.
    Mat34 moved;
    MathMat34Identity(&moved);
    // The matrix is stored as three rows of four, so elements 3, 7 and 11 are the x, y and z
    // translation. This lifts the model by 5 in y.
    moved.m[7] = 5.0f;
    model->SetTransform(&moved);
    EXPECT_EQ(ModelGetAnimatedCount(), before + 1);
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 5.0f, 1e-5);

    SlideOptions sliding;
    CModel* moving = Ready(u"moving.mdl", sliding);
    EXPECT_TRUE(moving->AnimateIsNeeded()) << "its track varies";
    // Bone constraints are solved at every pass, even on a still animation.
    CModel* held = Ready(u"held.mdl", still, 0);
    ModelBoneConstraintDesc constraint = {};
    constraint.token = TokenFromStringA("hand");
    constraint.angle[1] = 3.1415927f;
    // This call comes before the constraint on purpose: it makes the model keep the answer "no",
    // which adding a constraint is then expected to overturn.
    EXPECT_FALSE(held->AnimateIsNeeded());
    ASSERT_TRUE(held->AddBoneConstraint(constraint));
    // Forgets the kept answer, so the next call looks at the model again. Without this line it
    // would return the "no" from before the constraint was added.
    held->m_flags &= ~MODEL_FLAG_STATIC_TESTED;
    EXPECT_TRUE(held->AnimateIsNeeded()) << "its bone constraints";
    EXPECT_TRUE(held->AnimateIsNeeded()) << "the kept answer";
    // Nothing to play: a bank without animations, or no bank at all.
    SlideOptions none;
    // With slide off and still off by default, the file has a skeleton but no animation.
    none.slide = false;
    CModel* empty = Ready(u"empty.mdl", none, 0);
    EXPECT_FALSE(empty->AnimateIsNeeded());
    m_assets.Put(u"quad.mdl", QuadModelFile());
    CModel* quad = ModelCreate(u"quad.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_FALSE(quad->AnimateIsNeeded());
    model->Release();
    moving->Release();
    held->Release();
    empty->Release();
    quad->Release();
}

namespace {

// Still animations holding the hand, the first with trigger times when
// asked.
std::vector<uint8_t> StillFile(uint32_t count, bool triggers) {
    static float times[2] = {0.0f, 1.0f};
    static float positions[6] = {1, 0, 0, 1, 0, 0};
    static Kit::KitTransformTrack track = {"L:hand", 2, times, 6, positions, 0, nullptr, 0, nullptr};
    static Kit::KitTrackGroup group = {"g", 1, &track, 0, nullptr};
    static float triggerTimes[1] = {0.5f};
    static uint64_t triggerTokens[1] = {TokenFromStringA("step")};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("still", "skeleton", TwoBones());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = writer.AddAnimation(TokenFromStringA(i ? "rest" : "stand"), {"still", 1.0f, 1.0f / 30, 1, &group});
        // Triggers go on the first animation alone. They are data beside the tracks, so they give
        // a model something to do even when its bones hold still.
        if (!i && triggers) {
            ModelAnimationData& record = writer.AnimationRecord(index);
            record.triggerTimes = {1, triggerTimes};
            record.triggerTokens = {1, triggerTokens};
        }
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

}  // namespace

// A single still animation alone spares the model; a second animation, a
// second bank or data beside the tracks make it animate.
TEST_F(ModelAnimateTest, AStillAnimationNeedsAnimatingOnlyWithCompany) {
    // Stored before the loop since it is the bank that the "banked" case adds to its own single
    // animation.
    m_assets.Put(u"bank.mdl", StillFile(1, false));
    struct Case {
        const char16_t* path;
        uint32_t animations;
        // In the order of the table rows: whether the file has triggers, whether a second bank is
        // added after the load, and the answer expected.
        bool triggers, secondBank, needed;
    } const cases[] = {
        {u"alone.mdl", 1, false, false, false},
        {u"two.mdl", 2, false, false, true},
        {u"triggered.mdl", 1, true, false, true},
        {u"banked.mdl", 1, false, true, true},
    };
    for (const Case& c : cases) {
        m_assets.Put(c.path, StillFile(c.animations, c.triggers));
        CModel* model = ModelCreate(c.path, MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        if (c.secondBank)
            model->AddAnimationBank(u"bank.mdl");
        // Drops any answer kept before the second bank was added, so the call below judges the
        // model as it now stands.
        model->m_flags &= ~MODEL_FLAG_STATIC_TESTED;
        // Narrows the first five characters of the path for the failure message. That is enough to
        // tell the cases apart, and each path is longer than that.
        EXPECT_EQ(model->AnimateIsNeeded(), c.needed) << std::string(c.path, c.path + 5);
        model->Release();
    }
}

TEST_F(ModelAnimateTest, AModelWithoutControlsNeverSamplesAndShowsEveryBone) {
    CModel* model = Ready(u"idle.mdl", SlideOptions{});
    ASSERT_FALSE(model->IsAnimating());
    // An animating model shows no bone from its load until its first pass.
    EXPECT_FALSE(BoneShown(model, 0) || BoneShown(model, 1));
    // Two bones fit in one 32-bit word, so the bits have been sized to the skeleton even though
    // none is set yet.
    EXPECT_EQ(1u, model->m_boneBits.Count());
    model->AnimateNow();
    // With no control there is nothing to sample, so the pass leaves the flag clear, yet it still
    // has to show the bones or the model would stay invisible.
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_SAMPLED);
    EXPECT_TRUE(BoneShown(model, 0) && BoneShown(model, 1));

    CModelAnimRequest request = Request(m_slide);
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(0.25f);
    model->AnimateNow();
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_SAMPLED);
    // The slide runs from 0 to 2 in one second, so 0.25 s puts the hand at 2 x 0.25 = 0.5.
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 0.5f, 1e-5);
    EXPECT_FLOAT_NEAR(model->m_animPendingTime, 0.25f) << "AnimateNow keeps the time still pending";
    model->Release();
}

// Whether a loaded model animates: a file with animations, or an animation
// state asked for before the load (a speed set); a bare skeleton does not.
TEST_F(ModelAnimateTest, TheLoadDecidesWhetherAModelAnimates) {
    struct Case {
        const char16_t* path;
        bool slide;
        // Whether a speed is set before the load. Doing so creates the animation state early, and
        // the "sped" case expects that alone to make a model without animations count as
        // animating.
        bool speedFirst;
        bool animates;
    };
    const Case cases[] = {
        {u"bare.mdl", false, false, false},
        {u"sped.mdl", false, true, true},
        {u"slides.mdl", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        SlideOptions options;
        options.slide = c.slide;
        m_assets.Put(c.path, SlideFile(options));
        // Created without MODEL_LOAD_NOW, so that there is a moment before the load in which the
        // speed can be set.
        CModel* model = ModelCreate(c.path, MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        if (c.speedFirst)
            model->SetAnimationSpeed(1.5f);
        // Reset directly before the load, so the update count read below comes from this load and
        // not from earlier cases.
        ModelResetAnimateCounts();
        model->LoadNow();
        ASSERT_TRUE(model->IsReady());
        EXPECT_EQ(c.animates, model->m_animState != nullptr);
        // An animating model gets its first update inside the load.
        EXPECT_EQ(c.animates ? 1u : 0u, ModelGetAnimatedCount2());
        EXPECT_EQ(c.animates ? 1u : 0u, ModelGetAnimatedListLength());
        // An animating model shows no bone until its first pass; a static
        // one is posed at once.
        EXPECT_EQ(!c.animates, BoneShown(model, 0) && BoneShown(model, 1));
        model->Release();
    }
}

TEST_F(ModelAnimateTest, EventsAreAnnouncedOnceInTheIntervalThatStartsAtThem) {
    SlideOptions options;
    const uint64_t half = TokenFromStringA("half"), late = TokenFromStringA("late"), early = TokenFromStringA("early");
    // Deliberately out of time order, so the test does not lean on a file that lists its triggers
    // sorted.
    options.triggerTimes = {0.5f, 0.95f, 0.05f};
    options.triggerTokens = {half, late, early};
    CModel* model = Ready(u"events.mdl", options);
    std::vector<std::pair<int, uint64_t>> heard;
    EventLog first(&heard, 1), second(&heard, 2);
    model->RegisterNotifier(&first);
    model->RegisterNotifier(&second);
    CModelAnimRequest request = Request(m_slide);
    model->PlayAnimation(0, &request);

    model->UpdateAnimation(0.25f);  // [0, 0.25) holds "early"
    // One event heard by two notifiers makes two entries. The one registered second comes first.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(2, early)) << "owners are told last to first";
    EXPECT_EQ(heard[1], std::make_pair(1, early));
    heard.clear();
    model->UpdateAnimation(0.25f);  // [0.25, 0.5): the event at its end waits
    EXPECT_TRUE(heard.empty());
    model->UpdateAnimation(0.25f);  // [0.5, 0.75)
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].second, half);
    heard.clear();
    model->UpdateAnimation(0.15f);  // to 0.9
    EXPECT_TRUE(heard.empty());
    // The window splits at the end of the animation into [0.9, 1.0) and [0, 0.1). The first part
    // holds 0.95 and the second 0.05, so "late" must come before "early" although its time is
    // larger.
    model->UpdateAnimation(0.2f);  // wraps from 0.9 to 0.1: 0.95 and 0.05, not 0.5
    // Both logs write to the same vector, so the entries of one notifier are picked out to compare
    // the plain order of events.
    std::vector<uint64_t> tokens;
    for (const auto& entry : heard)
        if (entry.first == 1)
            tokens.push_back(entry.second);
    EXPECT_EQ(tokens, (std::vector<uint64_t>{late, early}));

    // The control's own events fire over the same windows.
    TFArray<IAnimationControl*> controls;
    model->GetLayerControls(0, &controls);
    ASSERT_EQ(controls.Count(), 1u);
    const uint64_t own = TokenFromStringA("own");
    // The downcast holds because "slide" is a plain animation; a compound would be a different
    // class behind the same interface.
    static_cast<CModelAnimControl*>(controls[0])->SetEvent(own, 0.3f, false);
    heard.clear();
    model->UpdateAnimation(0.2f);  // [0.1, 0.3)
    // The event at 0.3 lies on the border of the two windows. It belongs to the second, which
    // starts at it, and the total of two entries over both updates shows that each notifier heard
    // it once.
    model->UpdateAnimation(0.1f);  // [0.3, 0.4)
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].second, own);
    // The logs live in this function, so the model has to forget them before they go out of scope.
    model->UnregisterNotifier(&first);
    model->UnregisterNotifier(&second);
    model->Release();
}

TEST_F(ModelAnimateTest, CompletedControlsAreReleasedThenDestroyedUnlessKept) {
    CModel* model = Ready(u"once.mdl", SlideOptions{});
    CModelAnimRequest once = Request(m_slide, 1.0f);
    CModelAnimRequest kept = Request(m_slide, 1.0f);
    // The hold flag keeps a completed control in its layer. Apart from the layer, this is what
    // separates the two plays below, which have the same animation and length.
    kept.flags = REQUEST_FLAG_HOLD;
    IAnimationControl* onceControl = nullptr;
    model->PlayAnimationGetControl(0, &once, &onceControl);
    CModelAnimRequest keptCopy = kept;
    keptCopy.replace = 0;
    model->PlayAnimation(1, &keptCopy);
    // Read now because the control is destroyed further down. After that the id can still be
    // looked up, while the pointer must not be used.
    const uint32_t onceId = onceControl->GetId();

    // With a length of 1 s the clock goes 0.5, then past the end at 1.1. The completion is noticed
    // by the update after that, which releases the control, and the one following destroys it. One
    // step fewer would still find the control alive.
    model->UpdateAnimation(0.5f);
    EXPECT_FALSE(static_cast<CModelAnimControl*>(onceControl)->IsReleased());
    model->UpdateAnimation(0.6f);  // completes during this advance
    model->UpdateAnimation(0.1f);  // found complete: released
    EXPECT_TRUE(static_cast<CModelAnimControl*>(onceControl)->IsReleased());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_REANIMATE) << "the next update animates first";
    EXPECT_TRUE(model->FindAnimationControl(onceId));
    // The release asked for a fresh pose, so the next update must run one pass before it advances.
    // Taking the count here isolates that single pass.
    const uint32_t animated = ModelGetAnimatedCount();
    model->UpdateAnimation(0.1f);  // destroyed
    EXPECT_EQ(ModelGetAnimatedCount(), animated + 1);
    EXPECT_FALSE(model->FindAnimationControl(onceId));
    TFArray<IAnimationControl*> controls;
    model->GetLayerControls(0, &controls);
    EXPECT_EQ(controls.Count(), 0u);
    model->GetLayerControls(1, &controls);
    EXPECT_EQ(controls.Count(), 1u) << "a held control stays after completion";
    EXPECT_TRUE(model->IsAnimating());
    model->Release();
}

TEST_F(ModelAnimateTest, FinishedStaticModelsLeaveTheAnimatedList) {
    SlideOptions still;
    still.slide = false;
    still.still = true;
    CModel* model = Ready(u"list.mdl", still);
    IAnimationControl* missing = nullptr;
    // The quiet flag goes with a play that is expected to fail, since no file of this model holds
    // the animation.
    CModelAnimRequest request = Request(TokenFromStringA("absent"));
    request.flags = REQUEST_FLAG_QUIET;
    model->PlayAnimationGetControl(0, &request, &missing);
    EXPECT_FALSE(missing) << "a missing animation makes no control once the files are ready";
    // Half a second in frames of 0.4 s: 0.4 still plays, 0.8 is past the end, the third frame
    // releases the control and the fourth destroys it. The loop below covers the first three, in
    // which the model must stay on the list.
    CModelAnimRequest once = Request(MODEL_DEFAULT_ANIMATION, 0.5f);
    model->PlayAnimation(0, &once);
    EXPECT_EQ(ModelGetAnimatedListLength(), 1u);
    // Frames: plays, completes, released, destroyed.
    for (int frame = 0; frame < 3; ++frame) {
        ModelUpdate(true, 0.4f, 1.0f);
        EXPECT_TRUE(model->IsAnimating());
        EXPECT_EQ(ModelGetAnimatedListLength(), 1u);
    }
    ModelUpdate(true, 0.4f, 1.0f);
    EXPECT_FALSE(model->IsAnimating());
    EXPECT_EQ(ModelGetAnimatedListLength(), 0u);
    model->Release();
}

TEST_F(ModelAnimateTest, DeferredPlaysOfMissingAnimationsGoAtTheNextAdvance) {
    m_assets.Put(u"late.mdl", SlideFile(SlideOptions{}));
    CModel* model = ModelCreate(u"late.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    // Both plays are made before the file is read, so the model cannot yet know that the second
    // animation is missing. It hands out a control for each.
    CModelAnimRequest requests[2] = {Request(m_slide), Request(TokenFromStringA("absent"))};
    requests[1].flags = REQUEST_FLAG_QUIET;
    IAnimationControl* controls[2] = {};
    model->PlayAnimations(0, 2, requests, controls);
    // Kept as a number because the control behind it is about to be destroyed.
    const uint32_t absentId = controls[1]->GetId();
    // This frame loads the file, which lets the plays be bound. The next one must drop the play
    // that found no animation.
    ModelUpdate(true, 0.25f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    ModelUpdate(true, 0.25f, 1.0f);
    EXPECT_FALSE(model->FindAnimationControl(absentId));
    ASSERT_TRUE(model->FindAnimationControl(controls[0]->GetId()));
    model->AnimateNow();
    EXPECT_GT(model->GetWorldBonePosition(1).x, 0.0f) << "the bound deferred play moves the hand";
    model->Release();
}

// Each update adds to a process-wide accumulator. When the speed is picked, the accumulator is
// left holding the table index, so a value below 7 tells of a pick and any larger one of an update
// without one. The checks read the accumulator to know which of the two happened, so they hold
// whatever value earlier tests left in it.
TEST_F(ModelAnimateTest, SpeedVariationPicksFromTheTableWhenTheLowByteReaches240) {
    CModel* model = Ready(u"vary.mdl", SlideOptions{});
    model->SetAnimationSpeedVariation(true);
    model->EnsureAnimState();
    uint32_t changes = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const float before = model->GetAnimationSpeed();
        model->UpdateAnimation(0.01f);
        const uint32_t after = ModelGetSpeedVariationAccumulator();
        if (after >= 7u) {
            EXPECT_FLOAT_NEAR(model->GetAnimationSpeed(), before) << "no change while the low byte stays below 240";
            EXPECT_LT(after & 0xFFu, 240u);
        } else if (model->GetAnimationSpeed() != before) {
            ++changes;
            EXPECT_FLOAT_NEAR(model->GetAnimationSpeed(), MODEL_SPEED_VARIATION[after]);
        }
    }
    // Keeps the test from passing without a single pick in its 400 updates, in which case the
    // table check would never have run.
    EXPECT_GT(changes, 0u);
    model->Release();
}

// A model moved while time passed (as the terrain turns it) has its
// driver's box moved by the next pass; a pass without elapsed time keeps it.
TEST_F(ModelAnimateTest, APassAfterTimeAndAMoveMovesTheDriversBox) {
    CRecordingGraphics graphics;
    CModel* model = Ready(u"moved.mdl", Drawn(true));
    const CModelAnimRequest slide = Request(TokenFromStringA("slide"));
    model->PlayAnimation(0, &slide);
    ASSERT_TRUE(model->m_flags & MODEL_FLAG_COMPUTE);
    // The centre of the drawn box in x. Following the centre is enough, since the test shifts the
    // model and leaves its size alone.
    const float before = 0.5f * (graphics.drawBoxMin.x + graphics.drawBoxMax.x);
    struct Case {
        float elapsed;
        float centre;
    } const cases[] = {{0.0f, before}, {0.1f, before + 40.0f}};
    for (const Case& c : cases) {
        model->m_transform.m[3] += 20.0f;
        // The transform is written directly here, without SetTransform, so the flag that tells the
        // pass about the move has to be set by hand.
        model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
        model->m_animPendingTime = c.elapsed;
        model->Animate();
        EXPECT_NEAR(0.5f * (graphics.drawBoxMin.x + graphics.drawBoxMax.x), c.centre, 1e-3) << c.elapsed;
        // Holds for both cases: the flag is cleared even by the pass that leaves the box in place.
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    }
    model->Release();
}

// Bones that fail the check are reported once before the IK solves too,
// with the controls of the pass.
TEST_F(ModelAnimateTest, BadBonesAreReportedOnceBeforeTheIk) {
    // The hand is held at 2,000,000, twice the limit of 1,000,000 that a valid transform's
    // translation must stay below.
    m_assets.Put(u"far.mdl", HandHoldFile({{"reach", 2000000.0f}}));
    CModel* model = ModelCreate(u"far.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    // The check before the IK solve is made when some IK is at work, so one is switched on.
    model->AimIKEnable(true, 1.0f, false);
    const CModelAnimRequest reach = Request(TokenFromStringA("reach"));
    model->PlayAnimation(0, &reach);
    model->UpdateAnimation(0.1f);
    model->AnimateNow();
    // The two places report separately, each with the name of the playing control, so the one bad
    // pose gives one line from each.
    EXPECT_EQ(m_log.Count("Post Animate[reach|w:", LOG_ERROR), 1u);
    EXPECT_EQ(m_log.Count("Pre-IK[reach|w:", LOG_ERROR), 1u);
    // The pose is as bad in this second round, so an unchanged count shows that the report is held
    // back and not that the bones recovered.
    model->UpdateAnimation(0.1f);
    model->AnimateNow();
    EXPECT_EQ(m_log.Count("Pre-IK", LOG_ERROR), 1u) << "once a process";
    model->Release();
}

TEST_F(ModelAnimateTest, BadTransformIsResetAndReportedOnceBeforeAnimating) {
    CModel* model = Ready(u"far.mdl", SlideOptions{});
    Mat34 far;
    MathMat34Identity(&far);
    far.m[3] = 1500000.0f;
    // Assigned straight to the member, so the bad matrix is still there when the pass makes its
    // own check.
    model->m_transform = far;
    model->AnimateNow();
    EXPECT_FLOAT_NEAR(model->m_transform.m[3], 0.0f);
    EXPECT_EQ(m_log.Count("Pre Animate: \nTransform, \n", LOG_ERROR), 1u);
    // The pass before has reset the transform, so it is made bad again. The second pass meets the
    // same fault and must stay silent.
    model->m_transform = far;
    model->AnimateNow();
    EXPECT_EQ(m_log.Count("Pre Animate", LOG_ERROR), 1u) << "once a process";

    Mat34 near = far;
    // Just under the limit of 1,000,000, which shows that the check refuses by size and not every
    // large value.
    near.m[3] = 999999.0f;
    EXPECT_TRUE(ModelTransformIsValid(near));
    // Element 1 belongs to a basis row and not to the translation, so this exercises the other
    // half of the check.
    near.m[1] = INFINITY;
    EXPECT_FALSE(ModelTransformIsValid(near));
    model->Release();
}

namespace {

// Animations "a" (value 4) and "b" (value 8) set the property at 0.1 s;
// "c" sets it as another type.
std::vector<uint8_t> PropertyFile(uint64_t property) {
    static ModelAnimPropertyData four = {}, eight = {}, other = {};
    // Stores the bits of the float, not its number converted to an integer: 4.0 goes in as
    // 0x40800000. The memcpy does this without breaking the aliasing rules.
    auto make = [property](ModelAnimPropertyData* p, uint32_t type, float value) {
        uint32_t low;
        memcpy(&low, &value, sizeof(low));
        *p = {property, type, 0.1f, low, nullptr};
    };
    make(&four, MODEL_ANIM_PROPERTY_FLOAT, 4.0f);
    make(&eight, MODEL_ANIM_PROPERTY_FLOAT, 8.0f);
    make(&other, 2, 1.0f);
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("props", "skeleton", TwoBones());
    const char* names[3] = {"a", "b", "c"};
    ModelAnimPropertyData* records[3] = {&four, &eight, &other};
    for (int i = 0; i < 3; ++i) {
        const uint32_t index = writer.AddAnimation(TokenFromStringA(names[i]), {names[i], 1.0f, 1.0f / 30, 0, nullptr});
        writer.AnimationRecord(index).properties = {1, records[i]};
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// The reverse of the packing in PropertyFile: takes the low 32 bits of the value and reads them as
// a float. It has meaning for records of the float type alone.
float FloatValue(const ModelAnimPropertyRecord& record) {
    float value;
    const uint32_t low = static_cast<uint32_t>(record.value);
    memcpy(&value, &low, sizeof(value));
    return value;
}

}  // namespace

TEST_F(ModelAnimateTest, CrossedPropertiesMergeByWeightAndUpperLayersDecide) {
    const uint64_t property = TokenFromStringA("glow");
    m_assets.Put(u"props.mdl", PropertyFile(property));
    CModel* model = ModelCreate(u"props.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    // Clearing replace lets several plays share a layer. The weight is set on the underlying
    // control, which exists because the model is ready; a play still waiting for its files would
    // have none to set.
    auto play = [&](uint32_t layer, const char* name, float weight) {
        CModelAnimRequest request = Request(TokenFromStringA(name));
        request.replace = 0;
        IAnimationControl* control = nullptr;
        model->PlayAnimationGetControl(layer, &request, &control);
        Kit::KitSetControlWeight(static_cast<CModelAnimControl*>(control)->GetKitControl(), weight);
        return static_cast<CModelAnimControl*>(control);
    };
    // The two weights add up to 1, so the merged value is simply 4 x 0.25 + 8 x 0.75 = 7.
    play(1, "a", 0.25f);
    play(1, "b", 0.75f);
    CModelAnimLayer* lower = model->m_animState->FindLayer(1);

    // The layer is advanced directly to read what it hands upward. Its window of [0, 0.25) crosses
    // the properties at 0.1, and the second advance over [0.25, 0.5) does not.
    CModelAnimAdvance out;
    lower->Advance(0.25f, &out, model->m_animState);
    ASSERT_EQ(out.properties.Count(), 1u);
    EXPECT_FLOAT_NEAR(FloatValue(out.properties[0]), 7.0f) << "4 x 0.25 + 8 x 0.75";
    EXPECT_FLOAT_NEAR(out.propertyWeights[0], 1.0f) << "the layer's weight";
    CModelAnimAdvance later;
    lower->Advance(0.25f, &later, model->m_animState);
    EXPECT_EQ(later.properties.Count(), 0u) << "crossed once";

    // An upper layer left the float at 0.75: the lower layer of weight 0.5
    // adds a quarter of its value and its own record goes.
    for (float weight : {0.75f, 1.0f}) {
        CModelAnimAdvance upper;
        ModelAnimPropertyRecord record = {property, MODEL_ANIM_PROPERTY_FLOAT, 0.1f, 0, nullptr};
        const float ten = 10.0f;
        uint32_t low;
        memcpy(&low, &ten, sizeof(low));
        record.value = low;
        upper.properties.Add(record);
        upper.propertyWeights.Add(weight);
        lower->SetWeight(0.5f);
        // The earlier advances have carried the controls past 0.1. Without going back to 0 they
        // would cross no property and the lower layer would have nothing to merge, in either
        // round.
        for (CModelAnimControl* control : lower->m_controls)
            control->SetTime(0.0f);
        lower->Advance(0.25f, &upper, model->m_animState);
        ASSERT_EQ(upper.properties.Count(), 1u) << "one record a key";
        EXPECT_FLOAT_NEAR(FloatValue(upper.properties[0]), weight < 1.0f ? 10.0f + 0.25f * 7.0f : 10.0f);
        EXPECT_FLOAT_NEAR(upper.propertyWeights[0], 1.0f);
    }

    // Discrete types are taken from the heavier control; a type that
    // disagrees with the first is logged and skipped.
    play(2, "c", 0.6f);
    play(2, "a", 0.4f);
    // A new result, because Advance merges into an existing one and would otherwise mix in the
    // values of the checks above.
    CModelAnimAdvance mixed;
    model->m_animState->FindLayer(2)->Advance(0.25f, &mixed, model->m_animState);
    ASSERT_EQ(mixed.properties.Count(), 1u);
    EXPECT_EQ(mixed.properties[0].type, 2u);
    EXPECT_EQ(m_log.Count("is of type 2 and 1", LOG_ERROR), 1u);
    model->Release();
}

TEST_F(ModelAnimateTest, ARootTransformOfAPlayMovesTheRootBone) {
    // The slide moves along x and the root transform along y, so the two effects can be told apart
    // in the same bone position.
    CModel* model = Ready(u"rooted.mdl", SlideOptions{});
    Mat34 lifted;
    MathMat34Identity(&lifted);
    lifted.m[7] = 5.0f;
    CModelAnimRequest request = Request(m_slide);
    request.rootTransform = &lifted;
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(0.5f);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(0).y, 5.0f, 1e-5);
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 5.0f, 1e-5) << "the children follow";
    // Half a second into the slide is 2 x 0.5 = 1.0 in x, unchanged by the lift.
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 1.0f, 1e-5) << "the animation still plays";
    model->Release();
}

TEST_F(ModelAnimateTest, APlayWaitingForItsFilesBindsAsACompoundWhenGivenAsParts) {
    const uint64_t combo = TokenFromStringA("combo");
    const NModel::ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                         TokenFromStringA("end")};
    // Each part holds the hand at its own x, 1 for the start, 2 for the loop and 3 for the end, so
    // the position tells which part is playing.
    m_assets.Put(u"combo.mdl", HandHoldFile({{"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}}, {}, nullptr, {compound}));
    CModel* model = ModelCreate(u"combo.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(model->IsReady());
    CModelAnimRequest request = Request(combo);
    IAnimationControl* waiting = nullptr;
    model->PlayAnimationGetControl(0, &request, &waiting);
    ASSERT_TRUE(waiting && waiting->IsDeferred());
    // Read while the waiting control still exists. The compound made in its place has to answer to
    // the same id, or a caller that kept it would lose its play.
    const uint32_t id = waiting->GetId();
    // This frame loads the file and finds that the token names a compound, so the play moves to
    // the layer's compounds. The control that waited for it goes one update later.
    ModelUpdate(true, 0.25f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    CModelAnimLayer* layer = model->m_animState->FindLayer(0);
    ASSERT_EQ(layer->m_compounds.Count(), 1u);
    EXPECT_EQ(layer->m_compounds[0]->GetId(), id) << "the play keeps its id";
    EXPECT_EQ(layer->m_compounds[0]->GetName(), combo);
    ModelUpdate(true, 0.25f, 1.0f);
    EXPECT_EQ(layer->m_controls.Count(), 0u) << "the waiting control is gone";
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 1.0f, 1e-5) << "the start part plays first";
    // The start part lasts one second and has already had some of it, so another full second is
    // certain to carry the play into the loop.
    model->UpdateAnimation(1.0f);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 2.0f, 1e-5) << "then the loop";
    model->Release();
}

TEST_F(ModelAnimateTest, AOncePlayMadeBeforeTheFilesAreReadEndsAfterItBinds) {
    m_assets.Put(u"oncelate.mdl", HandHoldFile({{"walk", 1.0f}}));
    CModel* model = ModelCreate(u"oncelate.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(model->IsReady());
    // A length of 0 means once through, but the file has not been read and the animation's
    // duration is not known. It has to be filled in when the play binds, which the check for a
    // duration of 1 s confirms.
    CModelAnimRequest once = Request(TokenFromStringA("walk"), 0.0f);
    uint32_t id = 0;
    model->PlayAnimationGetId(0, &once, &id);
    ModelUpdate(true, 0.25f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    auto* control = static_cast<CModelAnimControl*>(model->FindAnimationControl(id));
    ASSERT_TRUE(control && control->GetKitControl());
    EXPECT_FLOAT_NEAR(control->GetDuration(), 1.0f) << "plays once, as asked";
    // Four steps of 0.5 s are just enough: two reach the end of the one-second animation, the
    // third finds it complete and releases it, and the fourth destroys it.
    for (int frame = 0; frame < 4; ++frame)
        model->UpdateAnimation(0.5f);
    EXPECT_FALSE(model->FindAnimationControl(id)) << "released and destroyed once complete";
    model->Release();
}

TEST_F(ModelAnimateTest, CompoundsAreFoundByIdAndReachedByTheLayerOperations) {
    const uint64_t combo = TokenFromStringA("combo");
    const NModel::ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                         TokenFromStringA("end")};
    m_assets.Put(u"combo2.mdl", HandHoldFile({{"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}}, {}, nullptr, {compound}));
    CModel* model = ModelCreate(u"combo2.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    CModelAnimRequest request = Request(combo);
    IAnimationControl* played = nullptr;
    model->PlayAnimationGetControl(0, &request, &played);
    ASSERT_TRUE(played);
    EXPECT_EQ(model->FindAnimationControl(played->GetId()), played);
    EXPECT_EQ(played->GetName(), combo);
    TFArray<IAnimationControl*> all;
    model->GetAnimationControls(&all);
    // One entry stands for the whole compound; its three parts are not listed as controls of their
    // own.
    ASSERT_EQ(all.Count(), 1u);
    EXPECT_EQ(all[0], played);
    // The array still holds the entry from the call above, so a count of one also shows that the
    // call replaces the contents and does not add to them.
    model->GetLayerControls(0, &all);
    EXPECT_EQ(all.Count(), 1u);
    // The pointer is of no use once the stop has run its course, so the checks go on with the id.
    const uint32_t id = played->GetId();
    model->m_animState->FindLayer(0)->Stop(0.0f);
    // The stop has no fade, so a few short updates are enough to notice it, release the compound
    // and destroy it.
    for (int frame = 0; frame < 3; ++frame)
        model->UpdateAnimation(0.1f);
    EXPECT_FALSE(model->FindAnimationControl(id)) << "stopped, released, destroyed";
    model->Release();
}

TEST_F(ModelAnimateTest, OverrideBonesTakeTheirControlsTransformAlone) {
    m_assets.Put(u"override.mdl", HandHoldFile({{"low", 1.0f}, {"high", 3.0f}}));
    CModel* model = ModelCreate(u"override.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    CModelAnimRequest requests[2] = {Request(TokenFromStringA("low")), Request(TokenFromStringA("high"))};
    // Without this the second play would replace the first, and there would be nothing to blend.
    requests[1].replace = 0;
    IAnimationControl* controls[2] = {};
    model->PlayAnimations(0, 2, requests, controls);
    // No update is needed first: both animations hold the hand still, so time 0 poses it as well
    // as any other. At equal weights the result is (1 + 3) / 2 = 2.
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 2.0f, 1e-5) << "blended";
    static_cast<CModelAnimControl*>(controls[1])->AddOverrideBone(TokenFromStringA("hand"));
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 3.0f, 1e-5) << "the override decides the hand";
    model->Release();
}

TEST_F(ModelAnimateTest, ProgressReceiversHearThePartsAndTheirClocks) {
    // The arrays passed in run in parallel, one element for each playing part. They are copied out
    // during the call, so the receiver does not depend on them afterwards.
    struct Receiver : IModelAnimProgress {
        void OnAnimationProgress(CModel*, uint32_t count, const uint64_t* tokens, const float* previous,
                                 const float* clocks) override {
            for (uint32_t i = 0; i < count; ++i)
                heard.push_back({tokens[i], previous[i], clocks[i]});
        }
        struct Heard {
            uint64_t token;
            float previous, clock;
        };
        std::vector<Heard> heard;
    } receiver;
    uint32_t calls = 0;
    CModel* model = Ready(u"progress.mdl", SlideOptions{});
    CModelAnimRequest request = Request(m_slide);
    model->PlayAnimation(0, &request);
    // Two receivers are set at once, an interface and a plain function. The lambda captures
    // nothing so that it can serve as a function pointer, and reaches the counter through the
    // context instead.
    ModelAnimSetProgressReceiver(model, &receiver, [](void* context, CModel*, uint32_t count, const uint64_t*,
                                                      const float*, const float*) {
        *static_cast<uint32_t*>(context) += count;
    }, &calls);
    model->UpdateAnimation(0.25f);
    model->UpdateAnimation(0.5f);
    ASSERT_EQ(receiver.heard.size(), 2u);
    EXPECT_EQ(receiver.heard[1].token, m_slide);
    // The second update runs from 0.25 to 0.75. Its previous clock is where the first update
    // ended, so the reported spans join without a gap.
    EXPECT_FLOAT_NEAR(receiver.heard[1].previous, 0.25f);
    EXPECT_FLOAT_NEAR(receiver.heard[1].clock, 0.75f);
    // One playing part in each of two updates, so the counts handed to the function add up to 2.
    EXPECT_EQ(calls, 2u);
    // Takes both receivers off. They live in this function, so this has to happen before it
    // returns, and the update after it shows that neither is called again.
    ModelAnimSetProgressReceiver(model, nullptr, nullptr, nullptr);
    model->UpdateAnimation(0.1f);
    EXPECT_EQ(receiver.heard.size(), 2u);
    EXPECT_EQ(calls, 2u);
    model->Release();
}

TEST_F(ModelAnimateTest, AStopAskedOfAWaitingPlayReachesTheCompoundItBindsAs) {
    const uint64_t combo = TokenFromStringA("combo");
    const NModel::ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                         TokenFromStringA("end")};
    m_assets.Put(u"combo3.mdl", HandHoldFile({{"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}}, {}, nullptr, {compound}));
    CModel* model = ModelCreate(u"combo3.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    CModelAnimRequest request = Request(combo);
    IAnimationControl* waiting = nullptr;
    model->PlayAnimationGetControl(0, &request, &waiting);
    ASSERT_TRUE(waiting && waiting->IsDeferred());
    const uint32_t id = waiting->GetId();
    // The stop is given to the waiting control, which will not survive the binding. It has to be
    // carried over to the compound, or the play would start although it was stopped.
    static_cast<CModelAnimControl*>(waiting)->Stop(0.0f);
    ModelUpdate(true, 0.25f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    IAnimationControl* bound = model->FindAnimationControl(id);
    ASSERT_TRUE(bound && !bound->IsDeferred()) << "the compound answers for the play";
    // The cast is right because the id now belongs to the compound. It is complete from the moment
    // it is bound, and the updates below then release and destroy it as usual.
    EXPECT_TRUE(static_cast<CModelAnimCompound*>(bound)->IsComplete());
    for (int frame = 0; frame < 3; ++frame)
        model->UpdateAnimation(0.1f);
    EXPECT_FALSE(model->FindAnimationControl(id)) << "stopped while it waited: gone once bound";
    model->Release();
}

// A model hung on a bone leaves the animated list to its parent, which
// advances and poses it; a child on a hidden bone is hidden while it animates.
TEST_F(ModelAnimateTest, ALinkedChildPlaysThroughItsParentsUpdate) {
    CRecordingGraphics graphics;
    const SlideOptions still = Drawn(false);
    SlideOptions sliding = Drawn(true);
    CModel* parent = Ready(u"parent.mdl", still);
    CModel* child = Ready(u"child.mdl", sliding);
    CModelAnimRequest request = Request(m_slide);
    IAnimationControl* control = nullptr;
    child->PlayAnimationGetControl(0, &request, &control);
    ASSERT_TRUE(control);
    // Both models need their graphics model, which is why the files carry a material.
    ASSERT_TRUE(parent->m_model && child->m_model);
    parent->LinkModel(TokenFromStringA("hand"), child, 0, 0, nullptr);
    ASSERT_TRUE(child->m_flags & MODEL_FLAG_LINKED);
    EXPECT_TRUE(parent->IsAnimating()) << "its child plays";
    // The child hangs on the parent's hand, so its position includes the parent's. Movement is
    // therefore measured from here and not from 0.
    const float startX = child->GetWorldBonePosition(1).x;
    // Each frame draws the parent, whose callback keeps it animating.
    for (int frame = 0; frame < 5 && child->GetWorldBonePosition(1).x < startX + 0.5f; ++frame) {
        parent->AnimateCallback();
        ModelUpdate(false, 0.1f, 1.0f);
    }
    EXPECT_GT(static_cast<CModelAnimControl*>(control)->GetTime(), 0.25f);
    EXPECT_GT(child->GetWorldBonePosition(1).x, startX + 0.5f);

    // The parent's drawing callback animates its children even when it
    // needs no animating itself.
    ASSERT_FALSE(parent->AnimateIsNeeded());
    const float before = child->GetWorldBonePosition(1).x;
    // The child's clock is moved on without posing it, so any movement seen below comes from the
    // parent's callback. 0.2 s is worth 0.4 units, well over the 0.1 asked for.
    child->UpdateAnimation(0.2f);
    parent->AnimateCallback();
    EXPECT_GT(child->GetWorldBonePosition(1).x, before + 0.1f);

    // The child runs on its parent's clock unless its link asks for the frame's.
    const CModelAnimControl* played = static_cast<CModelAnimControl*>(control);
    parent->SetAnimationSpeed(2.0f);
    float at = played->GetTime();
    parent->UpdateAnimation(0.1f);
    // At a parent speed of 2, a step of 0.1 s reaches the child as 0.2 s.
    EXPECT_NEAR(played->GetTime() - at, 0.2f, 1e-4f);
    // The flag belongs to the link, so the child is taken off and linked again to get it. The same
    // step then gives the child the plain 0.1 s, though the parent still runs at double speed.
    parent->UnlinkModel(child);
    parent->LinkModel(TokenFromStringA("hand"), child, 0, MODEL_LINK_UNSCALED_TIME, nullptr);
    at = played->GetTime();
    parent->UpdateAnimation(0.1f);
    EXPECT_NEAR(played->GetTime() - at, 0.1f, 1e-4f);
    parent->UnlinkModel(child);
    child->Release();
    parent->Release();
}

// An event of one child that detaches every child of the bone, mid-update.
TEST_F(ModelAnimateTest, ChildrenThatUnlinkDuringTheirParentsUpdateAreUpdatedSafely) {
    CRecordingGraphics graphics;
    const SlideOptions still = Drawn(false);
    SlideOptions sliding = Drawn(true);
    const uint64_t cue = TokenFromStringA("cue");
    // Early enough to fall within the single update of 0.1 s below, so the event arrives while the
    // parent is working through its children.
    sliding.triggerTimes = {0.05f};
    sliding.triggerTokens = {cue};
    CModel* parent = Ready(u"parent.mdl", still);
    CModel* first = Ready(u"first.mdl", sliding);
    CModel* second = Ready(u"second.mdl", sliding);
    struct Detacher : IModelNotify {
        void OnModelLoaded(IModel*) override {}
        void OnModelDestroyed(IModel*) override {}
        // Takes off both children, the one whose event is being told included. The test for a link
        // skips a child that is already off, should the event come again.
        void OnAnimationEvent(IModel*, uint64_t) override {
            for (CModel* child : children)
                if (child->IsLinked())
                    parent->UnlinkModel(child);
        }
        CModel* parent = nullptr;
        std::vector<CModel*> children;
    } detacher;
    detacher.parent = parent;
    detacher.children = {first, second};
    CModelAnimRequest request = Request(m_slide);
    first->PlayAnimation(0, &request);
    second->PlayAnimation(0, &request);
    second->RegisterNotifier(&detacher);
    parent->LinkModel(TokenFromStringA("hand"), first, 0, 0, nullptr);
    parent->LinkModel(TokenFromStringA("hand"), second, 0, 0, nullptr);
    // The parent's walk over its children must survive losing them all part of the way, and must
    // leave it with nothing to animate.
    parent->UpdateAnimation(0.1f);
    EXPECT_FALSE(first->IsLinked());
    EXPECT_FALSE(second->IsLinked());
    EXPECT_FALSE(parent->IsAnimating());
    second->UnregisterNotifier(&detacher);
    second->Release();
    first->Release();
    parent->Release();
}

TEST_F(ModelAnimateTest, PushTransformsCallsItsCallbackFirst) {
    struct Calls {
        std::vector<std::pair<CModel*, uint32_t>> seen;
        // Static so that it can be passed as a plain function. The object comes back through the
        // user pointer, so it has to outlive the setting of the callback.
        static void Push(CModel* model, void* user, uint32_t arg) {
            static_cast<Calls*>(user)->seen.push_back({model, arg});
        }
    } calls;
    SlideOptions none;
    none.slide = false;
    CModel* model = Ready(u"pushed.mdl", none);
    model->SetPushTransformsCallback(&Calls::Push, &calls);
    model->PushTransforms();
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].first, model);
    // No argument was given when the callback was set, so it receives 0.
    EXPECT_EQ(calls.seen[0].second, 0u);
    // Null takes the callback off. Pushing transforms must still work without one, and must not
    // call the old one.
    model->SetPushTransformsCallback(nullptr, nullptr);
    model->PushTransforms();
    EXPECT_EQ(calls.seen.size(), 1u);
    model->Release();
}

// Bone scales go on the sampled pose; with bone constraints or IK at work the
// scale is put on after they have solved, and the pose still shows it.
TEST_F(ModelAnimateTest, BoneScalesShowWithOrWithoutConstraints) {
    // Both rounds expect the same pose. The scale takes a different route through the pass when a
    // constraint is present, so a single round would leave one route untried.
    for (const bool constrained : {false, true}) {
        CModel* model = Ready(constrained ? u"held.mdl" : u"free.mdl", SlideOptions{});
        // Doubles the root. Half way through the slide the hand is 1 from the root, so it must
        // appear at 2.
        ModelBoneScaleSetting twice = {TokenFromStringA("root"), BONE_SCALE_SCALE, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}};
        model->SetBoneScales(1, &twice);
        if (constrained) {
            ModelBoneConstraintDesc d = {};
            d.token = TokenFromStringA("hand");
            d.angle[1] = 3.1415927f;
            ASSERT_TRUE(model->AddBoneConstraint(d));
        }
        CModelAnimRequest request = Request(m_slide);
        model->PlayAnimation(0, &request);
        model->UpdateAnimation(0.5f);
        model->AnimateNow();
        EXPECT_NEAR(model->GetWorldBonePosition(1).x, 2.0f, 1e-4) << constrained;
        model->Release();
    }
}

// A link waiting for its child keeps the parent updated; the parent's
// update completes it once the child is ready.
TEST_F(ModelAnimateTest, TheParentsUpdateCompletesALinkOnceTheChildIsReady) {
    CRecordingGraphics graphics;
    const SlideOptions still = Drawn(false);
    CModel* parent = Ready(u"parent.mdl", still);
    m_assets.Put(u"child.mdl", SlideFile(still));
    CModel* child = ModelCreate(u"child.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(child->IsReady());
    parent->LinkModel(TokenFromStringA("hand"), child, 0, 0, nullptr);
    // The waiting is marked on the child, while it is the parent that is kept animating so that
    // its updates can look for the child to be ready.
    ASSERT_TRUE(child->m_flags & MODEL_FLAG_DEFERRED_LINK);
    EXPECT_TRUE(parent->IsAnimating()) << "its link waits";
    // An update too early must leave the link waiting and not drop it, or the child would never be
    // attached.
    parent->UpdateAnimation(0.1f);
    EXPECT_TRUE(child->m_flags & MODEL_FLAG_DEFERRED_LINK) << "the child is not ready";
    child->LoadNow();
    ASSERT_TRUE(child->IsReady());
    parent->UpdateAnimation(0.1f);
    EXPECT_TRUE(child->m_flags & MODEL_FLAG_LINKED);
    EXPECT_FALSE(child->m_flags & MODEL_FLAG_DEFERRED_LINK);
    parent->UnlinkModel(child);
    child->Release();
    parent->Release();

    // In the frame the waiting parent is on the animated list.
    CModel* second = Ready(u"second.mdl", still);
    m_assets.Put(u"late.mdl", SlideFile(still));
    CModel* late = ModelCreate(u"late.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    second->LinkModel(TokenFromStringA("hand"), late, 0, 0, nullptr);
    late->LoadNow();
    // No UpdateAnimation is called on the parent here, so the link can be completed by the frame
    // update alone, which shows that the waiting parent is on the list. The limit of 100 frames
    // turns a link that never completes into a failure and not an endless loop.
    for (int frame = 0; frame < 100 && !(late->m_flags & MODEL_FLAG_LINKED); ++frame)
        ModelUpdate(false, 0.1f, 1.0f);
    EXPECT_TRUE(late->m_flags & MODEL_FLAG_LINKED);
    second->UnlinkModel(late);
    late->Release();
    second->Release();
}

// A parent that lets its last linked child go while another link still
// waits stays on the animated list, and its updates complete that link.
TEST_F(ModelAnimateTest, ALinkStillWaitingOutlivesTheLastChildsUnlink) {
    CRecordingGraphics graphics;
    const SlideOptions still = Drawn(false);
    SlideOptions bare = Drawn(false);
    // With the still animation off as well, the file holds no animation. The parent then has no
    // reason of its own to be on the animated list, and its place there depends on its links
    // alone.
    bare.still = false;
    CModel* parent = Ready(u"parent.mdl", bare);
    ASSERT_FALSE(parent->m_animState) << "nothing of its own to animate";
    CModel* first = Ready(u"first.mdl", still);
    // Without a waiting link the last child's unlink takes it off the list.
    parent->LinkModel(TokenFromStringA("hand"), first, 0, 0, nullptr);
    // Linking a child puts the parent on the list. The unlink that follows sets the rule this test
    // is the exception to: with no child and no waiting link left, the parent goes.
    ASSERT_TRUE(parent->m_animateLink.IsLinked());
    parent->UnlinkModel(first);
    EXPECT_FALSE(parent->m_animateLink.IsLinked());
    parent->LinkModel(TokenFromStringA("hand"), first, 0, 0, nullptr);
    ASSERT_TRUE(first->m_flags & MODEL_FLAG_LINKED);
    m_assets.Put(u"late.mdl", SlideFile(still));
    CModel* late = ModelCreate(u"late.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    parent->LinkModel(TokenFromStringA("hand"), late, 0, 0, nullptr);
    ASSERT_TRUE(late->m_flags & MODEL_FLAG_DEFERRED_LINK);
    // The same unlink as before, but now a second child is still waiting. If the parent left the
    // list here, no frame would update it and the waiting link would never be completed.
    parent->UnlinkModel(first);
    EXPECT_TRUE(parent->m_animateLink.IsLinked());
    late->LoadNow();
    for (int frame = 0; frame < 100 && !(late->m_flags & MODEL_FLAG_LINKED); ++frame)
        ModelUpdate(false, 0.1f, 1.0f);
    EXPECT_TRUE(late->m_flags & MODEL_FLAG_LINKED);
    parent->UnlinkModel(late);
    late->Release();
    first->Release();
    parent->Release();
}
