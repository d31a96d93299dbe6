#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelStreakTestSupport.h"

#include "Engine/Effects/GrStreak.h"
#include "Engine/Model/Model.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

using ModelEffectStreaksTest = CEffectModelTest<StreakRecords, StreakFile>;

TEST_F(ModelEffectStreaksTest, AStreakRecordBecomesASubmodelWhoseAnchorsFollowTheirBone) {
    StreakRecords records;
    CModel* model = Create(u"trail.mdl", records);
    ASSERT_TRUE(model->m_streakc);
    ASSERT_EQ(model->m_streakc->streaks.size(), 1u);
    const ModelStreakEntry& entry = model->m_streakc->streaks[0];
    // The anchor on the missing bone is left out.
    EXPECT_EQ(m_log.Count("Anchor using invalid bone in file \"", LOG_ERROR), 1u);
    // The file has three anchors; one is on the missing bone, so two entries remain.
    ASSERT_EQ(entry.anchors.size(), 2u);
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    // The model's own geometry is submodel 0, so the streak's comes second, and its dynaset is
    // likewise the second geometry created.
    EXPECT_EQ(entry.submodel, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    EXPECT_EQ(m_graphics.createdGeometries[1], entry.streak->GetDynaset());
    EXPECT_TRUE(model->AnimateIsNeeded());

    // Nothing has been laid yet, so no segment has life left.
    EXPECT_FLOAT_NEAR(model->GetEffectTimeLeft(), 0.0f);
    // Moves the model from x = 0 to x = 3, one unit per pass, so that the anchors travel and
    // segments are laid.
    for (int i = 0; i < 4; ++i) {
        Mat34 at;
        MathMat34Identity(&at);
        at.m[3] = static_cast<float>(i);
        Pass(model, 0.05f, &at);
    }
    const GrStreakCommonData* common = GrStreakGetCommonData(entry.streak->GetDynaset());
    ASSERT_GT(common->segmentCount, 0u);
    Mat34 hand;
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.anchors[0].bone, &hand));
    // The segments form a ring, and the newest is the last one counted from the start: with start
    // 6, count 4 and capacity 8 it is (6 + 4 - 1) % 8 = 1.
    const GrStreakSegment& newest =
        common->segments[(common->segmentStart + common->segmentCount - 1) % common->segmentCapacity];
    EXPECT_NEAR(newest.position.x, hand.m[3], 1e-3f);
    EXPECT_GT(model->GetEffectTimeLeft(), 0.0f);
    // The result is above zero because segments laid earlier still live; stopping ends the
    // emission but does not remove them.
    EXPECT_GT(model->StopEffects(), 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPING);
    model->Release();
}

// Records that cannot make a streak leave the model without it, logged.
TEST_F(ModelEffectStreaksTest, StreaksThatDoNotFitTheFileAreLeftOut) {
    StreakRecords records;
    // The table holds 3 anchors, so index 9 fails the range check and takes the whole streak with
    // it.
    records.anchorIndices[2] = 9;
    CModel* model = Create(u"bad.mdl", records);
    // The only streak failed, so the component was deleted and never stored on the model. One
    // submodel is left, the model's own.
    EXPECT_FALSE(model->m_streakc);
    EXPECT_EQ(model->GetSubmodelCount(), 1u);
    EXPECT_EQ(m_log.Count("uses anchor 9 of 3"), 1u);
    model->Release();
}

// Anchors all on missing bones leave a streak that draws nothing.
TEST_F(ModelEffectStreaksTest, AStreakWithoutUsableAnchorsStaysEmpty) {
    StreakRecords records;
    for (ModelStreakAnchor& a : records.anchors)
        a.bone = TokenFromStringA("nowhere");
    CModel* model = Create(u"empty.mdl", records);
    // Missing bones do not fail the creation, so the streak and its component exist with an empty
    // anchor list.
    ASSERT_TRUE(model->m_streakc);
    const ModelStreakEntry& entry = model->m_streakc->streaks[0];
    EXPECT_TRUE(entry.anchors.empty());
    // One message for each of the three anchors.
    EXPECT_EQ(m_log.Count("Anchor using invalid bone"), 3u);
    for (int i = 0; i < 3; ++i)
        Pass(model, 0.05f);
    EXPECT_EQ(GrStreakGetCommonData(entry.streak->GetDynaset())->segmentCount, 0u);
    EXPECT_FLOAT_NEAR(model->GetEffectTimeLeft(), 0.0f);
    model->Release();
}

// A streak given anchors on another model follows that model's bones until
// the other model goes away; then it follows its own bones again.
TEST_F(ModelEffectStreaksTest, AStreakAnchoredToAnotherModelFollowsItsBones) {
    StreakRecords records;
    records.anchors[1].bone = TokenFromStringA("L:hand");  // three slots, two of them given
    CModel* model = Create(u"tether.mdl", records);
    CModel* other = Create(u"post.mdl", records);
    ASSERT_TRUE(model->m_streakc);
    const uint64_t hand = TokenFromStringA("L:hand");
    const uint64_t anchors[2] = {hand, hand};
    // The streak is named by its record's bone token, under which the build registered it with the
    // effect component.
    model->StreakSetAnchors(records.streak.bone, other, 2, anchors);
    const ModelStreakEntry& entry = model->m_streakc->streaks[0];
    auto newestX = [&] {
        const GrStreakCommonData* common = GrStreakGetCommonData(entry.streak->GetDynaset());
        // Without segments the result is NAN, which fails any EXPECT_NEAR, so an empty streak
        // cannot pass as one at the right place.
        return common->segmentCount
                   ? common->segments[(common->segmentStart + common->segmentCount - 1) % common->segmentCapacity]
                         .position.x
                   : NAN;
    };
    // Each pass moves the model that carries the anchors, so that the streak
    // lays segments.
    auto moveAndPass = [&](CModel* moved, float x) {
        Mat34 at;
        MathMat34Identity(&at);
        at.m[3] = x;
        Pass(moved, 0.05f, &at);
        // The streak belongs to model, so moving the other model alone lays nothing. Its pass
        // comes first, and then model's pass reads the bones where they now stand.
        if (moved != model)
            Pass(model, 0.05f);
    };
    // x runs from 50 to 53, far from the model's own bones, so the two sources cannot be mistaken
    // for each other.
    for (int i = 0; i < 4; ++i)
        moveAndPass(other, 50.0f + i);
    Mat34 otherHand, ownHand;
    ASSERT_TRUE(other->GetWorldBoneMatrix(other->GetBoneIndex(hand), &otherHand));
    EXPECT_NEAR(newestX(), otherHand.m[3], 0.01f);
    ASSERT_EQ(entry.anchors.size(), 3u);
    const GrStreakCommonData* common = GrStreakGetCommonData(entry.streak->GetDynaset());
    // Every slot is on the other model: the given ones at its bones, the one
    // beyond them at the last of those.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_NEAR(common->anchors[entry.anchors[k].anchor].point.position.x, otherHand.m[3], 0.01f) << k;

    // The streak still names this model as its target; the passes that follow must work without
    // it.
    other->Release();
    // x runs from 0 to 3 now, about 50 units from where the other model stood, so a streak left
    // behind there would fail the check below.
    for (int i = 0; i < 4; ++i)
        moveAndPass(model, static_cast<float>(i));
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.anchors[0].bone, &ownHand));
    EXPECT_NEAR(newestX(), ownHand.m[3], 0.01f) << "back on its own hand, not the other's";
    model->Release();
}

namespace {

// Takes the place of a model's streak and notes what the animate pass
// hands it.
class CRecordingStreak : public IGrStreak {
public:
    struct Placed {
        uint32_t anchor;
        Vec3 position;
        bool visible;
    };
    // The model was built with the real streak, so the setup calls have nothing to do here and
    // only the calls of the pass are recorded.
    uint32_t AddAnchor(float, float, float, uint32_t, bool) override { return 0; }
    void Advance(float dt, const Vec3& wind, float scale) override {
        ++advances;
        lastWind = wind;
        // Copied at the moment of the step: if emission were switched after Advance, this would
        // still show the older state.
        emittingAtAdvance = emitting;
        lastDt = dt;
        lastScale = scale;
    }
    float GetMaxRemainingLife() const override { return 0.0f; }
    CIGrDynaset* GetDynaset() override { return nullptr; }
    void SetAnchorColors(uint32_t, uint32_t, uint32_t) override {}
    void SetAnchorColorChannels(uint32_t, const float* const*) override {}
    void SetAnchorTransform(uint32_t anchor, const Mat34& m, bool visible) override {
        // Keeps only the translation, elements 3, 7 and 11 of the matrix.
        placed.push_back({anchor, {m.m[3], m.m[7], m.m[11]}, visible});
    }
    void SetEmitting(bool on) override { emitting = on ? 1 : 0; }
    void SetAnchorParams(uint32_t, float, float, float, uint32_t) override {}
    void SetParams(float, float, float, float, float, const Vec3&, const Vec3&, uint32_t) override {}
    void RemoveAnchors(uint32_t) override {}
    void DebugDraw(CGrDebugModel*) const override {}
    // The object lives on the test's stack, so reference counting must not delete it.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }

    std::vector<Placed> placed;
    // -1 means that no call came, which keeps it apart from off (0) and on (1).
    int emitting = -1;
    int emittingAtAdvance = -1;
    uint32_t advances = 0;
    float lastDt = -1.0f;
    float lastScale = 0.0f;
    Vec3 lastWind = {0, 0, 0};
};

}  // namespace

// The anchors move only when time has passed; emitting follows the streak's
// bone and the model's hidden and stopping states on every pass.
TEST_F(ModelEffectStreaksTest, EachPassSwitchesTheStreakAndMovesItsAnchorsOnlyWhenTimePassed) {
    struct Case {
        const char* name;
        uint32_t recordFlags;
        uint64_t modelFlags;
        const char* streakBone;
        const char* hiddenBone;  // nullptr: every bone shown
        float t;
        bool moved;
        bool emitting;
    };
    // The third case sits exactly on the threshold: 0.000001f is not greater than itself, so
    // nothing moves. Hidden and stopping models still move their anchors and lose only the
    // emission.
    const Case cases[] = {
        {"running", 0, 0, "L:hand", nullptr, 0.05f, true, true},
        {"no time", 0, 0, "L:hand", nullptr, 0.0f, false, true},
        {"a microsecond", 0, 0, "L:hand", nullptr, 0.000001f, false, true},
        {"hidden", 0, MODEL_FLAG_HIDDEN, "L:hand", nullptr, 0.05f, true, false},
        {"stopping", 0, MODEL_FLAG_EFFECTS_STOPPING, "L:hand", nullptr, 0.05f, true, false},
        {"hand hidden", 0, 0, "L:hand", "L:hand", 0.05f, true, false},
        {"root hidden", 0, 0, "root", "root", 0.05f, true, false},
        {"local", GR_STREAK_LOCAL, 0, "L:hand", nullptr, 0.05f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreakRecords records;
        records.streak.flags = c.recordFlags;
        records.streak.bone = TokenFromStringA(c.streakBone);
        // Its own file name: a loaded file is shared by name.
        const std::u16string file = std::u16string(u"trail") + static_cast<char16_t>(u'a' + (&c - cases)) + u".mdl";
        // The letter comes from the case's position: the first case loads traila.mdl, the third
        // trailc.mdl.
        CModel* model = Create(file.c_str(), records);
        ASSERT_TRUE(model->m_streakc);
        Mat34 at;
        MathMat34Identity(&at);
        // Elements 0, 5 and 10 are the diagonal, so the model is scaled by 2, which the recorded
        // step has to report.
        for (int k = 0; k < 3; ++k)
            at.m[5 * k] = 2.0f;
        at.m[3] = 10.0f;
        // Runs with the real streak to put the model in place, so the recording holds the calls of
        // the next pass alone.
        Pass(model, 0.05f, &at);
        ModelStreakEntry& entry = model->m_streakc->streaks[0];
        ASSERT_EQ(entry.local, c.recordFlags != 0);
        IGrStreak* real = entry.streak;
        CRecordingStreak recording;
        entry.streak = &recording;
        const int32_t hand = model->GetBoneIndex(TokenFromStringA("L:hand"));
        ASSERT_GE(hand, 0);
        ASSERT_EQ(entry.bone, model->GetBoneIndex(records.streak.bone));
        ASSERT_EQ(model->GetBoneIndex(TokenFromStringA("root")), 0) << "the root is the first bone";
        // Without a bone to hide, bone 0 is passed together with a true last argument, so it stays
        // shown.
        const int32_t hidden = c.hiddenBone ? model->GetBoneIndex(TokenFromStringA(c.hiddenBone)) : 0;
        PassWith(model, c.t, c.modelFlags, hidden, !c.hiddenBone);
        // Put back before anything else can fail, because the recording object goes out of scope
        // with this case.
        entry.streak = real;

        Mat34 bone;
        // The expected matrix comes from the same source the update picks for the streak: local
        // with the flag, world without it.
        ASSERT_TRUE(c.recordFlags ? model->GetLocalBoneMatrix(hand, &bone) : model->GetWorldBoneMatrix(hand, &bone));
        Mat34 other;
        ASSERT_TRUE(c.recordFlags ? model->GetWorldBoneMatrix(hand, &other) : model->GetLocalBoneMatrix(hand, &other));
        // If the two matrices were close, an update that read the wrong one would still pass.
        ASSERT_GT(std::fabs(bone.m[3] - other.m[3]), 0.5f) << "the fixture tells local from world";
        if (c.moved) {
            ASSERT_EQ(recording.placed.size(), entry.anchors.size());
            for (uint32_t k = 0; k < recording.placed.size(); ++k) {
                EXPECT_EQ(recording.placed[k].anchor, entry.anchors[k].anchor);
                EXPECT_FLOAT_NEAR(recording.placed[k].position.x, bone.m[3]);
                EXPECT_FLOAT_NEAR(recording.placed[k].position.z, bone.m[11]);
                // Hiding the root makes hidden 0, which is not the hand, so the anchors stay
                // visible while the emission stops with the streak's own bone. Hiding the hand
                // turns both off.
                EXPECT_EQ(recording.placed[k].visible, hidden != hand) << "the anchors are on the hand";
            }
        } else {
            EXPECT_TRUE(recording.placed.empty());
        }
        EXPECT_EQ(recording.emittingAtAdvance, c.emitting ? 1 : 0) << "switched before the step";
        // The streak is stepped once on each pass, also in the cases where no time has passed.
        EXPECT_EQ(recording.advances, 1u);
        EXPECT_FLOAT_NEAR(recording.lastDt, c.t);
        EXPECT_FLOAT_NEAR(recording.lastScale, 2.0f);
        model->Release();
    }
}

// Effect time added to the model steps its streaks (and clouds) at the next
// pass beside the pass's own time, once: the pass spends it. Lightning
// steps with the pass's time alone. The step gets the wind force as set.
TEST_F(ModelEffectStreaksTest, AddedEffectTimeStepsTheNextPassOnce) {
    StreakRecords records;
    records.streak.bone = TokenFromStringA("L:hand");
    CModel* model = Create(u"spent.mdl", records);
    ASSERT_TRUE(model->m_streakc);
    Pass(model, 0.05f);
    ModelStreakEntry& entry = model->m_streakc->streaks[0];
    IGrStreak* real = entry.streak;
    CRecordingStreak recording;
    entry.streak = &recording;
    // Both amounts add up until a pass spends them: 0.25 + 0.5 = 0.75, the step expected below.
    model->AddEffectTime(0.25f);
    model->AddEffectTime(0.5f);
    const float wind[3] = {1.0f, 2.0f, 3.0f};
    ModelSetWindForce(wind);
    model->AnimateNow();
    // The wind force is set without naming a model, so it is returned to zero for whatever runs
    // next.
    const float calm[3] = {0.0f, 0.0f, 0.0f};
    ModelSetWindForce(calm);
    EXPECT_FLOAT_NEAR(recording.lastDt, 0.75f);
    EXPECT_FLOAT_NEAR(recording.lastWind.x, 1.0f);
    EXPECT_FLOAT_NEAR(recording.lastWind.y, 2.0f);
    EXPECT_FLOAT_NEAR(recording.lastWind.z, 3.0f);
    EXPECT_EQ(recording.placed.size(), entry.anchors.size()) << "time passed, so the anchors move";
    recording.placed.clear();
    // The step is 0.1 and not 0.85, which shows that the added time was used up by the pass
    // before.
    Pass(model, 0.1f);
    EXPECT_FLOAT_NEAR(recording.lastDt, 0.1f);
    // No time is left to spend, yet the streak is still advanced, with a step of 0; that makes
    // three advances in all.
    model->AnimateNow();
    EXPECT_FLOAT_NEAR(recording.lastDt, 0.0f);
    EXPECT_EQ(recording.advances, 3u);
    // The model must release its own streak, not the recording object on the stack.
    entry.streak = real;
    model->Release();
}
