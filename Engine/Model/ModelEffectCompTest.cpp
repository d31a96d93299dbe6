/*
 * Checks the effect state of a model through the setters of CModel: material overrides, constants,
 * and the ties of lightning points and streaks to bones of another model. The fixture makes two
 * models from the same bones. Each test calls setters on a model, then reads back the component's
 * arrays, the submodel data and what the test graphics recorded. Ties to another model are also
 * followed through the component's watch list, which has to empty again when that model is
 * released.
 */
#include "Engine/Model/ModelEffectComp.h"

#include "Engine/Model/ModelIkTestSupport.h"
#include "Engine/Model/ModelLink.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace ModelTest;

namespace {

// The order gives the bone indices the tests compare with: root 0, tip 1, tail 2. The second field
// is the parent's index, -1 for the root.
const std::vector<CTestBone> kBones = {{"root", -1, {0, 0, 0}}, {"tip", 0, {0, 0, -2}}, {"tail", 0, {0, 2, 0}}};

class ModelEffectCompTest : public testing::Test {
protected:
    // Stands before the two pointers because members are initialised in declaration order and both
    // initialisers call Make on it.
    CIkModels m_models;
    CModel* m_model = m_models.Make(u"fx.mdl", kBones);
    CModel* m_other = m_models.Make(u"other.mdl", kBones);
};

// Keeps the stored order, so a comparison with the result checks the sorting as well as the
// contents.
std::vector<uint64_t> Tokens(const CEffectComponent* effects) {
    std::vector<uint64_t> out;
    for (const ModelMaterialOverride& entry : effects->m_overrides)
        out.push_back(entry.materialToken);
    return out;
}

}  // namespace

TEST_F(ModelEffectCompTest, OverridesStaySortedAndTokenZeroReplacesThemAll) {
    ASSERT_TRUE(m_model->m_model);
    const float value[4] = {1, 2, 3, 4};
    // The model is loaded, so the constant has to reach the graphics model at once and also stay
    // recorded in the component.
    m_model->SetConstant(0x77, value, false, -1);
    EXPECT_FLOAT_NEAR(m_models.graphics.modelConstants[0x77], std::vector<float>(value, value + 4));
    ASSERT_EQ(m_model->m_effectc->m_constants.Count(), 1u);

    // The halves disagree on purpose: high is (2, 1) and low is (1, 9). An order that looked at
    // the lower 32 bits alone would put them the other way round.
    const uint64_t high = 0x0000000200000001ull;
    const uint64_t low = 0x0000000100000009ull;
    // The larger token goes in first, so the next one has to be placed before it; plain appending
    // would fail the check.
    m_model->SetTextureOverride(u"a.mat", high, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(m_model->m_effectc->m_constants.Count(), 0u) << "an override empties the constants";
    m_model->SetTextureOverride(u"b.mat", low, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(Tokens(m_model->m_effectc), (std::vector<uint64_t>{low, high}));
    m_model->SetTextureOverride(u"c.mat", low, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(Tokens(m_model->m_effectc), (std::vector<uint64_t>{low, high})) << "the same token is reused";

    // Token 0 puts one entry for every material in place of all of them,
    // and the model's one submodel gets the named material.
    m_model->SetTextureOverride(u"all.mat", 0, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(Tokens(m_model->m_effectc), (std::vector<uint64_t>{0}));
    // The recorded text is the material name, '#', and the texture count of the call, here 0.
    EXPECT_EQ(m_models.graphics.loaded.back(), u"all.mat#0");
    EXPECT_EQ(m_models.graphics.submodelMaterials[0], m_models.graphics.Named());
    EXPECT_TRUE(m_model->m_submodelData[0].flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN);

    // Clearing builds the file's material again.
    m_model->ClearOverride(0);
    EXPECT_FALSE(m_model->m_submodelData[0].flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN);
    EXPECT_NE(m_models.graphics.submodelMaterials[0], m_models.graphics.Named());
}

TEST_F(ModelEffectCompTest, OverridesAndEffectConstantsPassToChildrenThatAskAndLeaveWithThem) {
    // The link is in place before any setting is made, so the settings below have to travel to the
    // child as they are set.
    m_model->LinkModel(Tok("tip"), m_other, 0, MODEL_LINK_MATERIAL_OVERRIDES | MODEL_LINK_EFFECT_CONSTANT, nullptr);
    m_model->SetTextureOverride(u"shared.mat", 0, 0, nullptr, 0, 0, 1);
    ASSERT_TRUE(m_other->m_effectc);
    EXPECT_EQ(Tokens(m_other->m_effectc), (std::vector<uint64_t>{0}));
    // The last argument of SetTextureOverride arrives as passOn, and the child's copy carries it
    // too.
    EXPECT_EQ(m_other->m_effectc->m_overrides[0].passOn, 1u);

    const float glow[4] = {0.5f, 0.5f, 0.5f, 1};
    m_model->SetEffectConstant(0x1234, 7, glow, true);
    EXPECT_EQ(m_other->m_submodelData[0].technique, 0x1234u);
    EXPECT_EQ(m_other->m_submodelData[0].parameter, 7u);

    // Unlinking has to undo both kinds of setting: the override, and the technique in the
    // component as well as in the submodel.
    m_model->UnlinkModel(m_other);
    EXPECT_EQ(m_other->m_effectc->m_overrides[0].name, nullptr) << "the child's overrides are cleared";
    EXPECT_EQ(m_other->m_effectc->m_effectToken, MODEL_TECHNIQUE_FILE);
    EXPECT_EQ(m_other->m_submodelData[0].technique, MODEL_TECHNIQUE_FILE);
}

TEST_F(ModelEffectCompTest, ConnectionsToAWatchedModelGoWhenItDies) {
    // The records are added straight to the component with null graphics objects; connecting them
    // works on tokens and bones alone.
    CEffectComponent* effects = m_model->EnsureEffectComponent();
    ModelEffectLightning* bolt = effects->AddLightning(Tok("bolt"), nullptr);
    // Both bone numbers start at 1. A connection to "tail" changes targetBone to 2, so a return to
    // 1 shows that the point fell back to its own bone.
    bolt->points.Add({Tok("start"), nullptr, 1, 1});
    effects->AddStreak(Tok("trail"), nullptr, 3);
    effects->AddStreak(Tok("short"), nullptr, 3);

    const uint64_t self[1] = {Tok("start")};
    const uint64_t dest[1] = {Tok("tail")};
    m_model->LightningSetActionPoints(Tok("bolt"), m_model, 1, self, dest);
    EXPECT_EQ(effects->m_watched.Count(), 0u) << "the model itself is no target";

    TestSupport::CLogLines log;
    // Each pair fails on one side only: the first has an unknown source with a good destination,
    // the second a good source with an unknown destination. Both must be logged and neither may
    // connect the point.
    const uint64_t missing[2] = {Tok("nowhere"), Tok("start")};
    const uint64_t dests[2] = {Tok("tail"), Tok("nobone")};
    m_model->LightningSetActionPoints(Tok("bolt"), m_other, 2, missing, dests);
    EXPECT_EQ(log.Count("source action point 'nowhere' not found", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("destination action point 'nobone' not found on model 'other.mdl'", LOG_ERROR), 1u);
    EXPECT_EQ(bolt->points[0].target, nullptr);
    m_model->LightningSetActionPoints(Tok("bolt"), m_other, 1, self, dest);
    EXPECT_EQ(effects->m_lightning[0].points[0].target, m_other);
    EXPECT_EQ(effects->m_lightning[0].points[0].targetBone, 2);

    const uint64_t anchors[3] = {Tok("root"), Tok("tip"), Tok("tail")};
    m_model->StreakSetAnchors(Tok("trail"), m_other, 3, anchors);
    // Only the first anchor is read here, since the count is 1.
    m_model->StreakSetAnchors(Tok("short"), m_other, 1, anchors);
    EXPECT_EQ(effects->m_streaks[0].attachedTo, m_other);
    EXPECT_EQ(effects->m_streaks[0].anchors.Count(), 3u);
    EXPECT_EQ(effects->m_streaks[1].attachedTo, nullptr) << "fewer than two anchors leave it unattached";
    // A lightning point and a streak both refer to m_other, yet it is watched once: the list holds
    // models, not connections.
    EXPECT_EQ(effects->m_watched.Count(), 1u);

    // m_other was made last, so it is the back entry. It leaves the list before the release so
    // that the list keeps no pointer to a dead model.
    m_models.models.pop_back();
    m_other->Release();
    // The attached streak is removed whole, and the unattached one moves down to index 0. The
    // lightning point survives and only loses its target.
    EXPECT_EQ(effects->m_streaks.Count(), 1u);
    EXPECT_EQ(effects->m_streaks[0].token, Tok("short"));
    EXPECT_EQ(effects->m_lightning[0].points[0].target, nullptr);
    EXPECT_EQ(effects->m_lightning[0].points[0].targetBone, 1);
    EXPECT_EQ(effects->m_watched.Count(), 0u);
}

// A texture override that names a count but gives no textures takes that
// many of the material's own.
TEST_F(ModelEffectCompTest, ACountWithoutTexturesTakesTheMaterialsOwn) {
    m_model->SetTextureOverride(u"two.mat", 0, 2, nullptr, 0, 0, 0);
    // Guards the next line, as back() on an empty vector is undefined.
    ASSERT_FALSE(m_models.graphics.loaded.empty());
    EXPECT_EQ(m_models.graphics.loaded.back(), u"two.mat#2");
    EXPECT_EQ(m_model->m_effectc->m_overrides[0].textureCount, 2);
}

// Given textures are held by the override, one reference each, until it is
// replaced.
TEST_F(ModelEffectCompTest, GivenTexturesAreHeldByTheOverride) {
    int a = 0, b = 0;
    // Two distinct addresses are enough here: the test compares the pointers and counts
    // references, and reads nothing through them.
    CIGrTexture* const textures[2] = {reinterpret_cast<CIGrTexture*>(&a), reinterpret_cast<CIGrTexture*>(&b)};
    m_model->SetTextureOverride(u"two.mat", 0, 2, textures, 0, 0, 0);
    const ModelMaterialOverride& entry = m_model->m_effectc->m_overrides[0];
    ASSERT_TRUE(entry.textures);
    EXPECT_EQ(entry.textures[0], textures[0]);
    EXPECT_EQ(entry.textures[1], textures[1]);
    EXPECT_EQ(m_models.graphics.liveTextures, 2);
    // Replacing the entry drops its two references and takes one for the new texture, so the live
    // count goes from 2 to 1. The checks index the array again instead of using the earlier
    // reference to the entry.
    m_model->SetTextureOverride(u"one.mat", 0, 1, textures, 0, 0, 0);
    ASSERT_TRUE(m_model->m_effectc->m_overrides[0].textures);
    EXPECT_EQ(m_model->m_effectc->m_overrides[0].textures[0], textures[0]);
    EXPECT_EQ(m_models.graphics.liveTextures, 1);
    m_model->ClearOverride(0);
    EXPECT_EQ(m_models.graphics.liveTextures, 0);
}

// Systems, points and streaks sharing a token: the first one in order is
// the one connected.
TEST_F(ModelEffectCompTest, TheFirstItemOfATokenIsConnected) {
    CEffectComponent* effects = m_model->EnsureEffectComponent();
    // Tokens repeat at both levels, two systems with two equal points each, so that one connection
    // can go wrong in either place. The bolt pointer is used only until the next AddLightning,
    // which may move the records.
    for (int i = 0; i < 2; ++i) {
        ModelEffectLightning* bolt = effects->AddLightning(Tok("bolt"), nullptr);
        bolt->points.Add({Tok("start"), nullptr, 1, 1});
        bolt->points.Add({Tok("start"), nullptr, 1, 1});
        effects->AddStreak(Tok("trail"), nullptr, 2);
    }
    const uint64_t source[1] = {Tok("start")};
    const uint64_t dest[1] = {Tok("tail")};
    m_model->LightningSetActionPoints(Tok("bolt"), m_other, 1, source, dest);
    EXPECT_EQ(effects->m_lightning[0].points[0].target, m_other);
    EXPECT_EQ(effects->m_lightning[0].points[1].target, nullptr);
    EXPECT_EQ(effects->m_lightning[1].points[0].target, nullptr);

    TestSupport::CLogLines log;
    m_model->LightningSetActionPoints(Tok("nobolt"), m_other, 1, source, dest);
    EXPECT_EQ(log.Count("LightningSetActionPoints: lightning 'nobolt' not found.", LOG_ERROR), 1u);

    const uint64_t anchors[2] = {Tok("root"), Tok("tip")};
    m_model->StreakSetAnchors(Tok("trail"), m_other, 2, anchors);
    EXPECT_EQ(effects->m_streaks[0].attachedTo, m_other);
    EXPECT_EQ(effects->m_streaks[1].attachedTo, nullptr);
    // The first streak of the token is attached already: nothing changes.
    m_model->StreakSetAnchors(Tok("trail"), m_model, 2, anchors);
    EXPECT_EQ(effects->m_streaks[0].attachedTo, m_other);
    EXPECT_EQ(effects->m_streaks[1].attachedTo, nullptr);
    // No check follows: an unknown streak token only has to let the call return.
    m_model->StreakSetAnchors(Tok("nostreak"), m_other, 2, anchors);
}

// Overrides and constants set while the model loads are applied once the
// graphics model exists.
TEST_F(ModelEffectCompTest, SettingsMadeWhileLoadingReachTheGraphicsModelAtTheLoad) {
    m_models.assets.Put(u"late.mdl", SkeletonFile(kBones));
    CModel* late = ModelCreate(u"late.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    // The fixture's list takes the model over, as it does those from Make; the test does not
    // release it itself.
    m_models.models.push_back(late);
    const float value[4] = {4, 3, 2, 1};
    late->SetTextureOverride(u"late.mat", 0, 0, nullptr, 0, 0, 0);
    late->SetConstant(0x78, value, true, -1);
    // Nothing may be sent yet, which shows that the values found after LoadNow come from the
    // component.
    EXPECT_TRUE(m_models.graphics.constants.empty());
    late->LoadNow();
    ASSERT_TRUE(late->m_model);
    EXPECT_TRUE(late->m_submodelData[0].flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN);
    // With true as its third argument the constant is recorded under the pair {0, 0x78}; the call
    // with false in the first test arrives in modelConstants instead.
    const auto applied = m_models.graphics.constants.find({0u, 0x78u});
    ASSERT_NE(applied, m_models.graphics.constants.end());
    EXPECT_FLOAT_NEAR(applied->second, std::vector<float>(value, value + 4));
}
