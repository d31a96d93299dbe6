#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelStreakTestSupport.h"

#include "Engine/Effects/GrStreak.h"
#include "Engine/Model/Model.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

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
    ASSERT_EQ(entry.anchors.size(), 2u);
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    EXPECT_EQ(entry.submodel, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    EXPECT_EQ(m_graphics.createdGeometries[1], entry.streak->GetDynaset());
    EXPECT_TRUE(model->AnimateIsNeeded());

    EXPECT_FLOAT_NEAR(model->GetEffectTimeLeft(), 0.0f);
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
    const GrStreakSegment& newest =
        common->segments[(common->segmentStart + common->segmentCount - 1) % common->segmentCapacity];
    EXPECT_NEAR(newest.position.x, hand.m[3], 1e-3f);
    EXPECT_GT(model->GetEffectTimeLeft(), 0.0f);
    EXPECT_GT(model->StopEffects(), 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPING);
    model->Release();
}

// Records that cannot make a streak leave the model without it, logged.
TEST_F(ModelEffectStreaksTest, StreaksThatDoNotFitTheFileAreLeftOut) {
    StreakRecords records;
    records.anchorIndices[2] = 9;
    CModel* model = Create(u"bad.mdl", records);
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
    ASSERT_TRUE(model->m_streakc);
    const ModelStreakEntry& entry = model->m_streakc->streaks[0];
    EXPECT_TRUE(entry.anchors.empty());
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
    model->StreakSetAnchors(records.streak.bone, other, 2, anchors);
    const ModelStreakEntry& entry = model->m_streakc->streaks[0];
    auto newestX = [&] {
        const GrStreakCommonData* common = GrStreakGetCommonData(entry.streak->GetDynaset());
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
        if (moved != model)
            Pass(model, 0.05f);
    };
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

    other->Release();
    for (int i = 0; i < 4; ++i)
        moveAndPass(model, static_cast<float>(i));
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.anchors[0].bone, &ownHand));
    EXPECT_NEAR(newestX(), ownHand.m[3], 0.01f) << "back on its own hand, not the other's";
    model->Release();
}
