// The model layer the effects use, over the model runtime's own models.

#include "Game/Effect/EfModelLayer.h"

#include "Engine/Model/ModelIkTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using ModelTest::CTestBone;
using ModelTest::Tok;

const std::vector<CTestBone> kTarget = {{"root", -1, {0, 0, 0}}, {"hand", 0, {3, 0, 0}}};
const std::vector<CTestBone> kEffect = {{"root", -1, {0, 0, 0}}};

class EffectModelLayer : public testing::Test {
protected:
    EffectClient::IModelLayer* layer = EffectClient::EffectModelLayer();
    ModelTest::CIkModels models;
    NModel::CModel* target = models.Make(u"target.mdl", kTarget);
    NModel::CModel* effect = models.Make(u"effect.mdl", kEffect);
};

TEST_F(EffectModelLayer, WithoutAMapNoEffectModelIsMade) {
    EXPECT_EQ(layer->CreateInScene(u"effect.mdl", 0, nullptr), nullptr);
}

TEST_F(EffectModelLayer, AttachingLinksTheModelAtTheSocketAndDetachingUnlinksIt) {
    ASSERT_TRUE(layer->IsLoaded(target) && layer->IsLoaded(effect));
    const int32_t hand = layer->BoneIndex(target, Tok("hand"));
    ASSERT_GE(hand, 0);
    EXPECT_EQ(layer->BoneIndex(target, Tok("tail")), -1);
    Mat34 at;
    ASSERT_TRUE(layer->BoneWorldTransform(target, hand, &at));
    EXPECT_FLOAT_NEAR(at.m[3], 3.0f);
    Mat34 scale;
    MathMat34Identity(&scale);
    // Mode 6 keeps the socket's translation only.
    layer->Attach(target, Tok("hand"), effect, 6, scale);
    EXPECT_TRUE(effect->IsLinked());
    EXPECT_FLOAT_NEAR(layer->GetTransform(effect).m[3], 3.0f);
    layer->Detach(target, Tok("hand"), effect);
    EXPECT_FALSE(effect->IsLinked());
    // Counted references and the transform round trip.
    const int32_t refs = effect->GetRefCount();
    layer->AddRef(effect);
    EXPECT_EQ(effect->GetRefCount(), refs + 1);
    layer->Release(effect);
    Mat34 moved;
    MathMat34FromTranslation(&moved, Vec3{1, 2, 3});
    layer->SetTransform(effect, moved);
    EXPECT_FLOAT_NEAR(layer->GetTransform(effect).m[7], 2.0f);
    // Null models are ignored.
    layer->AddRef(nullptr);
    layer->Release(nullptr);
    EXPECT_FALSE(layer->IsLoaded(nullptr));
}

TEST_F(EffectModelLayer, ASequenceTheModelLacksGivesNoControlThatRunsOn) {
    // A model effect of lifetime 0 thus ends in its first frame instead of
    // waiting for an animation that never comes.
    const uint32_t control = layer->PlaySequence(effect, Tok("missing"), -1.0f, 0);
    EffectClient::EffectAnimState state{};
    EXPECT_FALSE(control && layer->GetAnimation(effect, control, &state));
}

}  // namespace
