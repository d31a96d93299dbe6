/*
 * Checks that ApplyAnimProperties turns typed properties into the model's aim, foot and terrain IK
 * settings and its property weights. Small builders pack values into properties, and each test
 * applies them to a model from the fixture, then reads the IK records and the captured log.
 * Several tests apply properties in stages, so a later check depends on the state left by earlier
 * calls. Covered along the way are refused settings, switches running before their dependants,
 * values of the wrong type, and defaults drawn from a model's file.
 */
#include "Engine/Model/ModelAnimProperties.h"

#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

const std::vector<CTestBone> kBones = {{"root", -1, {0, 0, 0}}, {"Head", 0, {0, 0, -5}}};

ModelAnimProperty Bool(uint64_t id, bool on) {
    return {id, ANIM_PROP_BOOL, 0.0f, on ? 1u : 0u, nullptr};
}

// Stores the bit pattern, not the number, and widens it to 64 bits with a zero upper half. This is
// the inverse of AsFloat in the code under test.
ModelAnimProperty Float(uint64_t id, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return {id, ANIM_PROP_FLOAT, 0.0f, bits, nullptr};
}

ModelAnimProperty Token(uint64_t id, uint64_t value) {
    return {id, ANIM_PROP_TOKEN64, 0.0f, value, nullptr};
}

// Puts the leg in the top four bits: leg 1 gives a high half of 0x10000029.
uint64_t AnkleId(uint32_t leg) {
    return AnimPropertyId(ANIM_PROP_FOOT_LOW, (leg << 28) | ANIM_PROP_ANKLE_HIGH);
}

// Its address is what the foot test looks for in the IK record; the result of 0 plays no part in
// the checks.
int Ground(const Vec3&, const Vec3&, Vec3*, Vec3*, uint32_t, void*) {
    return 0;
}

class ModelAnimPropertiesTest : public testing::Test {
protected:
    // Must stay declared before m_model, because members are initialized in declaration order and
    // m_model is made from it.
    CIkModels m_models;
    CModel* m_model = m_models.Make(u"props.mdl", kBones);
};

}  // namespace

TEST_F(ModelAnimPropertiesTest, FootPropertiesNeedFootIkAndSetDefaultAnkles) {
    TestSupport::CLogLines log;
    // Foot IK is still off, so the ankle token must be refused with a log line and must not turn
    // the solver on.
    const ModelAnimProperty ankle = Token(AnkleId(1), Tok("ankle"));
    ApplyAnimProperties(m_model, 1, &ankle, 0, nullptr);
    EXPECT_EQ(log.Count("Cannot apply FOOTIKEEx: FootIk disabled", LOG_ERROR), 1u);
    EXPECT_FALSE(m_model->FootIKIsEnabled());

    // The probe has to be set before the switch, since the foot switch passes on whatever probe
    // the IK component holds at that moment.
    m_model->IKSetGroundProbe(Ground, nullptr);
    const ModelAnimProperty on[2] = {Bool(ANIM_PROP_FOOT_QUADRUPED, false), Bool(ANIM_PROP_FOOT_ENABLE, true)};
    ApplyAnimProperties(m_model, 2, on, 0, nullptr);
    ASSERT_TRUE(m_model->FootIKIsEnabled());
    const ModelIKData* ik = m_model->m_ikc->modelIKData;
    EXPECT_EQ(ik->probe, &Ground) << "the IK component's probe";
    ASSERT_EQ(ik->deferredAnkleBoneCount, 2u);
    EXPECT_EQ(ik->ankleTokens[0], AnimPropertyId(0x18562dc1, 0));
    EXPECT_EQ(ik->ankleTokens[1], AnimPropertyId(0x24562dc1, 0));

    // Switching on again while foot IK is already on still counts as a switch, so the two default
    // ankles are replaced by four.
    const ModelAnimProperty quad[2] = {Bool(ANIM_PROP_FOOT_QUADRUPED, true), Bool(ANIM_PROP_FOOT_ENABLE, true)};
    ApplyAnimProperties(m_model, 2, quad, 0, nullptr);
    ASSERT_EQ(ik->deferredAnkleBoneCount, 4u);
    EXPECT_EQ(ik->ankleTokens[3], AnimPropertyId(0x2549a657, 0));

    // Twenty ankle tokens: the list moves to the heap once and at most four
    // reach the record.
    std::vector<ModelAnimProperty> many;
    // The ids cycle through legs 1 to 4 while the tokens differ, so order of arrival can be told
    // from leg number. The 17th token, at i = 16, is the one that overflows the 16 local entries.
    for (uint32_t i = 0; i < 20; ++i)
        many.push_back(Token(AnkleId(1 + i % 4), Tok("ankle") + i));
    ApplyAnimProperties(m_model, static_cast<uint32_t>(many.size()), many.data(), 0, nullptr);
    EXPECT_EQ(log.Count("Model: Local array switched to heap memory"), 1u);
    EXPECT_EQ(ik->deferredAnkleBoneCount, 4u);
    // The fourth token to arrive. A list filled by leg with the last value winning would hold a
    // later one here, such as the token plus 19.
    EXPECT_EQ(ik->ankleTokens[3], Tok("ankle") + 3);
}

TEST_F(ModelAnimPropertiesTest, AimClampsChangeOnlyTheirLimitAndWrongTypesAreSkipped) {
    TestSupport::CLogLines log;
    // Aim IK has not been enabled yet, so this clamp is logged and dropped.
    const ModelAnimProperty early = Float(ANIM_PROP_AIM_HORIZONTAL_CLAMP, 30.0f);
    ApplyAnimProperties(m_model, 1, &early, 0, nullptr);
    EXPECT_EQ(log.Count("Cannot apply AIMIKHCL: AimIk disabled", LOG_ERROR), 1u);

    const ModelAnimProperty on = Bool(ANIM_PROP_AIM_ENABLE, true);
    ApplyAnimProperties(m_model, 1, &on, 0, nullptr);
    ASSERT_TRUE(m_model->AimIKIsEnabled());
    // Four different values, so a clamp that overwrote a neighbouring parameter would show up
    // below.
    m_model->AimIKSetParams2(1.0f, 0.2f, 0.3f, 4.0f);
    // The second entry has a bool where a float is needed, so it is logged and the vertical limits
    // stay at 0.2 and 0.3, while the valid horizontal clamp in the same call still applies.
    const ModelAnimProperty clamp[2] = {Float(ANIM_PROP_AIM_HORIZONTAL_CLAMP, 30.0f),
                                        Bool(ANIM_PROP_AIM_VERTICAL_CLAMP, true)};
    ApplyAnimProperties(m_model, 2, clamp, 0, nullptr);
    float yaw, lower, upper, nearDistance;
    m_model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    EXPECT_NEAR(yaw, 30.0f * 0.0174532924f, 1e-6f);
    EXPECT_FLOAT_NEAR(lower, 0.2f);
    EXPECT_FLOAT_NEAR(upper, 0.3f);
    EXPECT_FLOAT_NEAR(nearDistance, 4.0f);
    EXPECT_EQ(log.Count("anim property value must have a float type", LOG_ERROR), 1u);
}

TEST_F(ModelAnimPropertiesTest, TerrainSwitchSetsItsParametersAndClamps) {
    // One clamp stands before the switch and one after it. Both must take effect, because the
    // switch runs in the first pass wherever it is listed.
    const ModelAnimProperty props[3] = {Float(ANIM_PROP_TERRAIN_CLAMP_SECOND, 20.0f),
                                        Bool(ANIM_PROP_TERRAIN_ENABLE, true),
                                        Float(ANIM_PROP_TERRAIN_CLAMP_LOWER, 5.0f)};
    ApplyAnimProperties(m_model, 3, props, 0, nullptr);
    ASSERT_TRUE(m_model->TerrainOrientIsEnabled()) << "switches run first";
    const ModelIKTerrainOrientData* t = m_model->m_ikc->terrainOrientData;
    EXPECT_FLOAT_NEAR(t->smoothingTime, 0.5f);
    EXPECT_FLOAT_NEAR(t->fadeDuration, 1.0f);
    EXPECT_FLOAT_NEAR(t->probeStart, 19.685f);
    ASSERT_EQ(m_model->TerrainOrientGetClampCount(), 2u);
    Vec3 axes[2];
    float lower[2], upper[2];
    m_model->TerrainOrientGetClamps(2, axes, lower, upper);
    EXPECT_FLOAT_NEAR(axes[0].y, -1.0f);
    EXPECT_NEAR(lower[0], 5.0f * 0.0174532924f, 1e-5f);
    // No property set this limit, so it has the starting value of the accumulator, 10 degrees.
    EXPECT_NEAR(upper[0], 10.0f * 0.0174532924f, 1e-5f);
    EXPECT_NEAR(lower[1], 20.0f * 0.0174532924f, 1e-5f);

    TestSupport::CLogLines log;
    const ModelAnimProperty off = Bool(ANIM_PROP_TERRAIN_ENABLE, false);
    const ModelAnimProperty spine = Bool(ANIM_PROP_SPINE_COUNTER, true);
    // Switched off in one call and tried in the next, so the spine property meets a disabled
    // solver and is refused.
    ApplyAnimProperties(m_model, 1, &off, 0, nullptr);
    ApplyAnimProperties(m_model, 1, &spine, 0, nullptr);
    EXPECT_EQ(log.Count("Cannot apply IKSPINEC: TerrainOrient disabled", LOG_ERROR), 1u);
}

TEST_F(ModelAnimPropertiesTest, AResetPresetFallsBackToTheRequestedOne) {
    const uint64_t tokens[1] = {Tok("Head")};
    const float one[1] = {1.0f};
    const ModelIKPresetDesc desc = {Tok("calm"), 0, 0, 0.5f, 0.5f, 0.0f, 0.0f, one, one, one, 1};
    // Registration takes no model, so the preset is not tied to the fixture's model;
    // ModelIKClearPresets at the end removes it again.
    ModelIKRegisterPreset(1, tokens, desc);
    m_model->AimIKEnable(true, 0, true);
    // Written straight into the IK data, which is where the fallback reads it when no file gives a
    // preset.
    m_model->m_ikc->modelIKData->requestedPreset = Tok("calm");
    // A reset id that no file gives, other than the preset's, adds nothing.
    TestSupport::CLogLines log;
    // Just the ids of reset properties are read. The true of the foot switch and the 0 of the
    // preset have no effect.
    const ModelAnimProperty resets[2] = {Bool(ANIM_PROP_FOOT_ENABLE, true), Token(ANIM_PROP_AIM_PRESET, 0)};
    ApplyAnimProperties(m_model, 0, nullptr, 2, resets);
    EXPECT_EQ(m_model->AimIKGetPreset(), Tok("calm"));
    EXPECT_EQ(log.Count("anim property value must have"), 0u);
    EXPECT_FALSE(m_model->FootIKIsEnabled());
    // Without an IK component the preset has no fallback.
    CModel* bare = m_models.Make(u"bare.mdl", kBones);
    ASSERT_FALSE(bare->m_ikc);
    // Passes just the preset entry. With no IK component the fallback condition fails before
    // modelIKData is read, so nothing is gathered or applied.
    ApplyAnimProperties(bare, 0, nullptr, 1, &resets[1]);
    ModelIKClearPresets();
}

// Each property weight is taken, clamped to [0, 1], while it is pending;
// one of the wrong type leaves it pending.
TEST_F(ModelAnimPropertiesTest, PropertyWeightsAreTakenOnceEachAndClamped) {
    const ModelAnimProperty wrong = Bool(ANIM_PROP_WEIGHT_2, true);
    ApplyAnimProperties(m_model, 1, &wrong, 0, nullptr);
    EXPECT_TRUE(m_model->m_propertyWeightPending[1]);
    // Values on both sides of the range: 1.5 is cut to 1 and -0.5 is raised to 0. The wrongly
    // typed value above did not use up the second weight's turn.
    const ModelAnimProperty first[2] = {Float(ANIM_PROP_WEIGHT_1, 1.5f), Float(ANIM_PROP_WEIGHT_2, -0.5f)};
    ApplyAnimProperties(m_model, 2, first, 0, nullptr);
    EXPECT_FLOAT_NEAR(m_model->m_propertyWeights[0], 1.0f);
    EXPECT_FLOAT_NEAR(m_model->m_propertyWeights[1], 0.0f);
    EXPECT_FALSE(m_model->m_propertyWeightPending[0]);
    EXPECT_FALSE(m_model->m_propertyWeightPending[1]);
    // Both values are in range and of the right type, yet they are ignored because the pending
    // flags were cleared by the call before.
    const ModelAnimProperty later[2] = {Float(ANIM_PROP_WEIGHT_1, 0.25f), Float(ANIM_PROP_WEIGHT_2, 0.75f)};
    ApplyAnimProperties(m_model, 2, later, 0, nullptr);
    EXPECT_FLOAT_NEAR(m_model->m_propertyWeights[0], 1.0f);
    EXPECT_FLOAT_NEAR(m_model->m_propertyWeights[1], 0.0f);

    // Another model has its own flags, so its second weight is still open. Taking it leaves the
    // first one pending, and a value within range is stored unchanged.
    CModel* other = m_models.Make(u"other.mdl", kBones);
    const ModelAnimProperty inside = Float(ANIM_PROP_WEIGHT_2, 0.75f);
    ApplyAnimProperties(other, 1, &inside, 0, nullptr);
    EXPECT_FLOAT_NEAR(other->m_propertyWeights[1], 0.75f);
    EXPECT_TRUE(other->m_propertyWeightPending[0]);
}

// Ankle tokens and knee axes come from the ids of legs 1 to 4 only.
TEST_F(ModelAnimPropertiesTest, AnkleAndKneeIdsNameLegsOneToFour) {
    m_model->IKSetGroundProbe(Ground, nullptr);
    const ModelAnimProperty on = Bool(ANIM_PROP_FOOT_ENABLE, true);
    ApplyAnimProperties(m_model, 1, &on, 0, nullptr);
    ASSERT_TRUE(m_model->FootIKIsEnabled());
    ModelIKData* ik = m_model->m_ikc->modelIKData;
    // An id in two halves and whether it should be taken as an ankle token, as a knee axis or as
    // neither.
    struct Case {
        uint32_t low, high;
        bool ankle, knee;
    };
    // For each kind: legs 1 and 4 are accepted, legs 0 and 5 fall just outside, and then the high
    // code and the low half are each off by one.
    const Case cases[] = {
        {ANIM_PROP_FOOT_LOW, 0x10000029, true, false},  {ANIM_PROP_FOOT_LOW, 0x40000029, true, false},
        {ANIM_PROP_FOOT_LOW, 0x00000029, false, false}, {ANIM_PROP_FOOT_LOW, 0x50000029, false, false},
        {ANIM_PROP_FOOT_LOW, 0x10000028, false, false}, {0x569a3de7, 0x10000029, false, false},
        {ANIM_PROP_FOOT_LOW, 0x100000c0, false, true},  {ANIM_PROP_FOOT_LOW, 0x400000c0, false, true},
        {ANIM_PROP_FOOT_LOW, 0x000000c0, false, false}, {ANIM_PROP_FOOT_LOW, 0x500000c0, false, false},
        {ANIM_PROP_FOOT_LOW, 0x100000c1, false, false}, {0x569a3de7, 0x100000c0, false, false},
    };
    for (const Case& c : cases) {
        // Puts back two ankles and a zero knee axis before each case, so a value left by the
        // previous case cannot pass for a result.
        m_model->FootIKSetAnkleTokens(2, MODEL_DEFAULT_ANKLE_TOKENS);
        ik->kneeAxis[0] = {0, 0, 0};
        // A knee code: taken as an ankle token or a knee axis, it shows.
        const ModelAnimProperty p = Token(AnimPropertyId(c.low, c.high), IK_KNEE_AXIS_Y);
        ApplyAnimProperties(m_model, 1, &p, 0, nullptr);
        // An accepted ankle leaves a list of one token, while any other id leaves the two set
        // above. Leg 4 also lands in slot 0, because slots follow arrival.
        EXPECT_EQ(ik->deferredAnkleBoneCount, c.ankle ? 1u : 2u) << std::hex << c.low << " " << c.high;
        EXPECT_EQ(ik->ankleTokens[0], c.ankle ? IK_KNEE_AXIS_Y : MODEL_DEFAULT_ANKLE_TOKENS[0]) << std::hex << c.high;
        EXPECT_FLOAT_NEAR(ik->kneeAxis[0].y, c.knee ? 1.0f : 0.0f) << std::hex << c.low << " " << c.high;
    }
}

// The bank file's own properties: applied when it loads, and gathered as the
// defaults of reset properties (switches first) unless a given property of
// the same id is there to win.
TEST_F(ModelAnimPropertiesTest, ResetPropertiesTakeTheFilesDefaults) {
    // Zeroes the whole record first, so the fields not set here, such as time and strVal, hold no
    // stray values.
    auto property = [](uint64_t id, uint32_t type, uint64_t val) {
        ModelPropertyData p;
        memset(&p, 0, sizeof(p));
        p.id = id;
        p.type = type;
        p.val = val;
        return p;
    };
    const ModelAnimProperty clamp = Float(ANIM_PROP_AIM_HORIZONTAL_CLAMP, 30.0f);
    CModel* model = m_models.Make(u"aims.mdl", kBones, [&](CModelFileWriter& writer) {
        writer.AddProperty(property(ANIM_PROP_AIM_ENABLE, ANIM_PROP_BOOL, 1));
        // Takes the packed bits from Float, since the file stores a property value in the same
        // form.
        writer.AddProperty(property(ANIM_PROP_AIM_HORIZONTAL_CLAMP, ANIM_PROP_FLOAT, clamp.val));
    });
    ASSERT_TRUE(model->IsReady());
    EXPECT_TRUE(model->AimIKIsEnabled()) << "applied when the file loaded";
    float yaw, lower, upper, nearDistance;
    model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    EXPECT_NEAR(yaw, 30.0f * 0.0174532924f, 1e-6f);

    const ModelAnimProperty off = Bool(ANIM_PROP_AIM_ENABLE, false);
    ApplyAnimProperties(model, 1, &off, 0, nullptr);
    ASSERT_FALSE(model->AimIKIsEnabled());
    // Switched on directly to replace the file's 30 degrees with a yaw of 1, then off again. The
    // 30 degrees expected later can then come from the reset alone.
    model->AimIKEnable(true, 0, true);
    model->AimIKSetParams2(1.0f, 0.2f, 0.3f, 4.0f);
    ApplyAnimProperties(model, 1, &off, 0, nullptr);

    TestSupport::CLogLines log;
    // The clamp is listed before the switch and both carry values unlike the file's. The checks
    // pass if the ids alone are used and the switch runs first.
    const ModelAnimProperty resets[2] = {Float(ANIM_PROP_AIM_HORIZONTAL_CLAMP, 0), Bool(ANIM_PROP_AIM_ENABLE, false)};
    ApplyAnimProperties(model, 0, nullptr, 2, resets);
    EXPECT_TRUE(model->AimIKIsEnabled());
    EXPECT_EQ(log.Count("Cannot apply AIMIKHCL"), 0u);
    model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    EXPECT_NEAR(yaw, 30.0f * 0.0174532924f, 1e-6f);

    // The given off removes the file's enable from the defaults. The clamp default is still
    // gathered, but it finds aim IK off.
    ApplyAnimProperties(model, 1, &off, 2, resets);
    EXPECT_FALSE(model->AimIKIsEnabled()) << "the given property wins";
}
