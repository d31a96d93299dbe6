// Animated channels of a model's clouds, lightning and streaks: resolved
// against the model's effect items, sampled and handed to the effects.

#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrLightning.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimProps.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimSubControl.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelLightningTestSupport.h"
#include "Engine/Model/ModelStreakTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

constexpr uint32_t NONE = 0xFFFFFFFFu;

// With both track indices at NONE there is no curve to sample, so the initial value holds for the
// whole part. All four components get the same number, so it does not matter which one a channel
// reads.
ModelTrackTypeData Constant(uint8_t type, float value) {
    ModelTrackTypeData data;
    data.type = type;
    data.trackGroupIndex = NONE;
    data.vectorTrackIndex = NONE;
    const float values[4] = {value, value, value, value};
    memcpy(reinterpret_cast<uint8_t*>(&data) + offsetof(ModelTrackTypeData, initialValue), values, sizeof(values));
    return data;
}

// A part of one second with no tracks of its own (its properties are
// constants), a kit control playing it, and a sample state planned from the
// model's effect items.
class CEffectChannels {
public:
    CEffectChannels() {
        m_kit = {"a", 1.0f, 1.0f / 30, 0, nullptr};
        // Zeroing first leaves each animation array a test does not fill with a zero count. Tests
        // add their entries to m_part after construction and before Sample.
        memset(&m_part, 0, sizeof(m_part));
        // This points into the object's own m_kit, so an instance must not be copied or moved.
        m_part.data = {sizeof(m_kit), reinterpret_cast<uint8_t*>(&m_kit)};
        m_control = ModelGrannyCreateControl(nullptr, &m_kit, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false, 1.0f,
                                             -1.0f, 0.0f, -1.0f, 0.0f);
    }
    // The body runs before the members are destroyed, so m_state is torn down while m_block, the
    // memory it was built in, still exists.
    ~CEffectChannels() {
        m_state.Destroy();
        Kit::KitFreeControl(m_control);
    }
    // Builds the part's sub-control for the model and samples it once into
    // a state with the model's clouds, systems and streaks.
    CAnimSubControlData& Sample(CModel* model) {
        // Build matches the part's entries with the model's items, so m_part must be complete by
        // now. Call Sample once per object, since the group vectors below are only appended to.
        m_sub.Build(model, &m_part, 0.0f, 1.0f);
        if (model->m_cloudc)
            for (const ModelCloudEntry& cloud : model->m_cloudc->clouds) {
                // Growing m_bones moves the inner vectors but not their heap buffers, so the data
                // pointers already stored in the groups stay valid.
                std::vector<uint32_t>& bones = m_bones.emplace_back();
                for (const ModelCloudEmitter& e : cloud.emitters)
                    bones.push_back(static_cast<uint32_t>(e.bone));
                // The pointer is taken after the last push_back, because growth of the list could
                // move its buffer.
                m_clouds.push_back({static_cast<uint32_t>(bones.size()), bones.data()});
            }
        if (model->m_streakc)
            for (const ModelStreakEntry& streak : model->m_streakc->streaks) {
                std::vector<uint32_t>& bones = m_bones.emplace_back();
                for (const ModelStreakAnchorEntry& a : streak.anchors)
                    bones.push_back(static_cast<uint32_t>(a.bone));
                m_streaks.push_back({static_cast<uint32_t>(bones.size()), bones.data()});
            }
        // Lightning groups carry just their bolt count, with no bone list.
        if (model->m_lightningc)
            for (const ModelLightningEntry& system : model->m_lightningc->systems)
                m_lightnings.push_back({static_cast<uint32_t>(system.bolts.size()), nullptr});
        m_plan.layerCount = 1;
        m_plan.boneCount = 2;
        // The plan holds bare pointers into the group vectors, so it is filled once they have
        // stopped growing.
        m_plan.cloudCount = static_cast<uint32_t>(m_clouds.size());
        m_plan.clouds = m_clouds.data();
        m_plan.streakCount = static_cast<uint32_t>(m_streaks.size());
        m_plan.streaks = m_streaks.data();
        m_plan.lightningCount = static_cast<uint32_t>(m_lightnings.size());
        m_plan.lightnings = m_lightnings.data();
        const uint32_t bytes = m_state.Plan(m_plan);
        // The division rounds down and the extra word covers the rest: 20 bytes give 3 words, and
        // 16 give 3 too. Elements of uint64_t keep the block aligned to 8 bytes.
        m_block.resize(bytes / 8 + 1);
        m_state.Build(bytes, m_block.data());
        m_sub.Sample(m_control, nullptr, &m_state);
        return m_sub;
    }

    ModelAnimationData m_part;
    CAnimSampleStateControl m_state;

private:
    Kit::KitAnimation m_kit;
    Kit::KitControl* m_control;
    CAnimSubControlData m_sub;
    // Owns the bone lists that m_clouds and m_streaks point into, so it has to live as long as
    // they are used.
    std::vector<std::vector<uint32_t>> m_bones;
    std::vector<CAnimSampleGroup> m_clouds, m_streaks, m_lightnings;
    CAnimSamplePlan m_plan;
    std::vector<uint64_t> m_block;
};

// EXPECT_TRUE records a failure but carries on, so the -1 gives callers a defined value when the
// channel has none.
float Channel(const CFloatAccumulator* acc, uint32_t index) {
    float v = -1.0f;
    EXPECT_TRUE(acc->Get(index, &v)) << "channel " << index;
    return v;
}

using ModelAnimStreakTest = CEffectModelTest<StreakRecords, StreakFile>;
using ModelAnimCloudTest = CEffectModelTest<CloudRecords, CloudFile>;
using ModelAnimLightningTest = CEffectModelTest<LightningRecords, LightningFile>;

}  // namespace

// Every anchor of the streak on the entry's anchor bone gets the entry's
// channels; the colour channels reach the anchors' colour bytes.
TEST_F(ModelAnimStreakTest, AnchorChannelsSetTheColoursOfEveryAnchorOnTheBone) {
    StreakRecords records;
    CModel* model = Create(u"trail.mdl", records);
    ASSERT_TRUE(model->m_streakc);
    ASSERT_EQ(model->m_streakc->streaks[0].anchors.size(), 2u) << "two anchors on the hand";
    ModelTrackTypeData channels[3] = {Constant(0, 0.5f), Constant(7, 0.25f), Constant(2, 2.0f)};
    // "hand" names the anchors' bone, but items are found by the file's own
    // token, "L:hand".
    ModelAnchorAnim anchors[2] = {{TokenFromStringA("L:hand"), {3, channels}}, {TokenFromStringA("hand"), {3, channels}}};
    // The first entry names the model's streak and holds one matching and one unknown anchor
    // token. The other two put the matching anchor under streak tokens that find nothing, so they
    // must add no sets.
    ModelStreakAnim entries[3] = {{TokenFromStringA("L:hand"), {2, anchors}},
                                  {TokenFromStringA("hand"), {1, anchors}},
                                  {TokenFromStringA("nowhere"), {1, anchors}}};
    CEffectChannels sampled;
    sampled.m_part.streakAnim = {3, entries};
    CAnimSubControlData& sub = sampled.Sample(model);
    // One matching streak entry times one matching anchor entry times the two anchors of that
    // token makes 2, so the anchor search has to go on past its first match.
    ASSERT_EQ(sub.GetStreakSets().size(), 2u) << "only the file's tokens find the streak and its two anchors";
    // Anchor 1 is the second match; the channel's type, 7, is its index in the accumulator.
    EXPECT_FLOAT_NEAR(Channel(sampled.m_state.GetStreakAnchorAccumulator(0, 1), 7), 0.25f);

    const GrStreakCommonData* common = GrStreakGetCommonData(model->m_streakc->streaks[0].streak->GetDynaset());
    std::vector<std::pair<uint32_t, uint32_t>> file;
    // Saved before ApplyEffectChannels overwrites them. The list follows the order of the streak
    // entry's anchors, while a.anchor is the index into the common data.
    for (const ModelStreakAnchorEntry& a : model->m_streakc->streaks[0].anchors)
        file.push_back({common->anchors[a.anchor].point.colorStart, common->anchors[a.anchor].point.colorEnd});
    model->ApplyEffectChannels(sampled.m_state);
    for (const ModelStreakAnchorEntry& a : model->m_streakc->streaks[0].anchors) {
        // Red of the start colour 0.5 -> 127; blue clamped to 1 -> 255;
        // alpha of the end colour 0.25 -> 63; the rest kept.
        EXPECT_EQ(common->anchors[a.anchor].point.colorStart, 0xFF7FFFFFu);
        // Alpha sits in the top byte, and the conversion cuts off instead of rounding: 0.25 x 255
        // = 63.75 becomes 63, which is 0x3F.
        EXPECT_EQ(common->anchors[a.anchor].point.colorEnd, 0x3FFFFFFFu);
    }
    // What a new play does first: the anchors take the file's colours again.
    model->ResetAnimatedProperties();
    for (size_t i = 0; i < file.size(); ++i) {
        const ModelStreakAnchorEntry& a = model->m_streakc->streaks[0].anchors[i];
        // If the file's colour equalled the animated one, the checks below would pass even when
        // the reset did nothing.
        EXPECT_NE(file[i].first, 0xFF7FFFFFu);
        EXPECT_EQ(common->anchors[a.anchor].point.colorStart, file[i].first);
        EXPECT_EQ(common->anchors[a.anchor].point.colorEnd, file[i].second);
    }
    model->Release();
}

// Emitter channels go to the cloud in the setter's order, with the rate
// channel turned into a period and the age scale kept in range.
TEST_F(ModelAnimCloudTest, EmitterChannelsReachTheCloudEmitter) {
    CloudRecords records;
    CModel* model = Create(u"smoke.mdl", records);
    ASSERT_TRUE(model->m_cloudc);
    // The age scale of 75 lies above the limit, so 60 is expected further down; the rate of 4
    // should arrive as a period of 1 / 4 = 0.25.
    ModelTrackTypeData channels[4] = {Constant(0, 75.0f), Constant(1, 0.5f), Constant(6, 4.0f), Constant(9, 3.0f)};
    ModelCloudAnim entries[2] = {{TokenFromStringA("hand"), {4, channels}}, {TokenFromStringA("L:hand"), {4, channels}}};
    CEffectChannels sampled;
    sampled.m_part.cloudAnim = {2, entries};
    ASSERT_EQ(sampled.Sample(model).GetCloudSets().size(), 1u) << "\"hand\" names the bone, not the emitter";
    const CFloatAccumulator* acc = sampled.m_state.GetCloudEmitterAccumulator(0, 0);
    // The accumulator still holds the rate as sampled; it becomes a period only on the way to the
    // emitter.
    EXPECT_FLOAT_NEAR(Channel(acc, 6), 4.0f);

    const ModelCloudEntry& cloud = model->m_cloudc->clouds[0];
    const GrCloudEmitter& emitter = cloud.cloud->m_cloudData->emitters[cloud.emitters[0].emitter];
    // These are copies, because the emitter reference sees every later change in place.
    const float filePeriod = emitter.advance->spawnPeriod, fileSize = emitter.render->size;
    // No channel here drives the radius. It is saved to check that applying and resetting the
    // other values leaves it as the file gave it.
    const float fileRadius[2] = {emitter.advance->spawnRadius.base, emitter.advance->spawnRadius.spread};
    model->ApplyEffectChannels(sampled.m_state);
    EXPECT_FLOAT_NEAR(emitter.advance->ageScale, 60.0f);
    EXPECT_FLOAT_NEAR(emitter.render->colorFactors[0], 0.5f);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnPeriod, 0.25f);
    EXPECT_FLOAT_NEAR(emitter.render->size, 3.0f);
    // What a new play does first: the emitter takes the file's values again.
    model->ResetAnimatedProperties();
    // Shows that the file's period differs from the animated one, so the comparison with
    // filePeriod proves a real restore.
    EXPECT_NE(filePeriod, 0.25f);
    // The age scale and colour factor are expected back at 1, not at a value saved beforehand.
    EXPECT_FLOAT_NEAR(emitter.advance->ageScale, 1.0f);
    EXPECT_FLOAT_NEAR(emitter.render->colorFactors[0], 1.0f);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnPeriod, filePeriod);
    EXPECT_FLOAT_NEAR(emitter.render->size, fileSize);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.base, fileRadius[0]);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.spread, fileRadius[1]);
    model->Release();
}

// Runs the conversion on hand-filled accumulators, with no model or cloud, to reach limits and
// rates that the test above does not.
TEST(ModelAnimCloudArguments, RatesBecomePeriodsAndTheAgeScaleStaysInRange) {
    struct Case {
        // The wanted age is compared only when ageGiven is true; otherwise the argument itself
        // must be null.
        float age, rate;
        bool ageGiven;
        float wantAge, wantPeriod;
    };
    // The last two rows have rates of 0 and -2, where 1 / rate would be infinite or negative, so
    // the huge period 1e38 is expected in its place.
    const Case cases[] = {
        {75.0f, 4.0f, true, 60.0f, 0.25f},
        {-3.0f, 0.0f, false, 0.0f, 1e38f},  // an age scale brought to 0 is left out
        {0.5f, -2.0f, true, 0.5f, 1e38f},
    };
    for (const Case& c : cases) {
        // Init takes two arrays with one float per channel, here the two halves of this buffer.
        float storage[2 * MODEL_ANIM_CLOUD_PROPERTY_TYPES];
        CFloatAccumulator acc;
        acc.Init(MODEL_ANIM_CLOUD_PROPERTY_TYPES, storage, storage + MODEL_ANIM_CLOUD_PROPERTY_TYPES);
        acc.Reset();
        acc.Add(0, c.age, 1.0f);
        acc.Add(6, c.rate, 1.0f);
        // Channels 7 and 8 get different values so that their exchange shows in the arguments.
        acc.Add(7, 7.0f, 1.0f);
        acc.Add(8, 8.0f, 1.0f);
        float values[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
        const float* args[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
        // Starts as the opposite of the expected answer, so the call has to write it. The empty
        // case below starts from true for the same reason.
        bool any = false;
        ModelAnimCloudEmitterArguments(acc, values, args, &any);
        EXPECT_TRUE(any);
        // An ASSERT, because the next check dereferences the pointer when an age is expected.
        ASSERT_EQ(args[0] != nullptr, c.ageGiven) << c.age;
        if (c.ageGiven) {
            EXPECT_FLOAT_NEAR(*args[0], c.wantAge);
        }
        ASSERT_TRUE(args[6]);
        EXPECT_FLOAT_NEAR(*args[6], c.wantPeriod);
        // Channels 7 and 8 change places; channels without weight are null.
        ASSERT_TRUE(args[7] && args[8]);
        EXPECT_FLOAT_NEAR(*args[7], 8.0f);
        EXPECT_FLOAT_NEAR(*args[8], 7.0f);
        EXPECT_FALSE(args[1] || args[9]);
    }
    float storage[2 * MODEL_ANIM_CLOUD_PROPERTY_TYPES];
    CFloatAccumulator empty;
    empty.Init(MODEL_ANIM_CLOUD_PROPERTY_TYPES, storage, storage + MODEL_ANIM_CLOUD_PROPERTY_TYPES);
    // Nothing is added after this reset, so the conversion must report that no channel has a
    // value.
    empty.Reset();
    float values[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
    const float* args[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
    bool any = true;
    ModelAnimCloudEmitterArguments(empty, values, args, &any);
    EXPECT_FALSE(any);
}

// Bolt channels: colour bytes of the three positions, then the flicker rate.
TEST_F(ModelAnimLightningTest, BoltChannelsSetTheBoltColours) {
    LightningRecords records;
    CModel* model = Create(u"zap.mdl", records);
    ASSERT_TRUE(model->m_lightningc);
    // Each position has a begin and an end colour of four bytes, which makes 3 x 2 x 4 = 24 colour
    // channels, 0 to 23. Type 15 is 8 + 4 + 3: position 1, end colour, alpha. Type 24 is the first
    // after the colours.
    ModelTrackTypeData channels[3] = {Constant(0, 0.5f), Constant(15, 0.0f), Constant(24, 20.0f)};
    ModelLightningAnim entries[3] = {{TokenFromStringA("hand"), {3, channels}},
                                     {TokenFromStringA("L:hand"), {3, channels}},
                                     {TokenFromStringA("root"), {3, channels}}};
    CEffectChannels sampled;
    sampled.m_part.lightningAnim = {3, entries};
    ASSERT_EQ(sampled.Sample(model).GetLightningSets().size(), 1u)
        << "no bolt hangs on the root; \"hand\" names the bone, not the bolt";

    const ModelLightningEntry& system = model->m_lightningc->systems[0];
    const GrLightningData* data = GrLightningGetData(system.system->GetDynaset());
    // Copies of all three positions, taken before the channels are applied, since data shows the
    // bolt's live values.
    uint32_t fileBegin[3], fileEnd[3];
    memcpy(fileBegin, data->paths[0].colorBegin, sizeof(fileBegin));
    memcpy(fileEnd, data->paths[0].colorEnd, sizeof(fileEnd));
    model->ApplyEffectChannels(sampled.m_state);
    // Position 0: red of the begin colour 0.5 x 255 -> 127; position 1:
    // alpha of the end colour 0 -> 0.
    EXPECT_EQ(data->paths[0].colorBegin[0], 0xFF7FFFFFu);
    EXPECT_EQ(data->paths[0].colorEnd[1], 0x00FFFFFFu);
    // No channel belongs to position 2, so this catches a colour written to the wrong position.
    EXPECT_EQ(data->paths[0].colorBegin[2], 0xFFFFFFFFu);
    // What a new play does first: the bolt takes the file's colours again.
    model->ResetAnimatedProperties();
    // Makes sure position 0 really had something to restore before the loop compares it.
    EXPECT_NE(fileBegin[0], 0xFF7FFFFFu);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data->paths[0].colorBegin[i], fileBegin[i]) << i;
        EXPECT_EQ(data->paths[0].colorEnd[i], fileEnd[i]) << i;
    }
    model->Release();
}

// Token-map animations drive what the permutation's materials link to their
// tokens: a material constant and a texture transform, once per target.
TEST_F(ModelAnimStreakTest, TokenMapAnimationsDriveTheLinkedConstantsAndTextureTransforms) {
    StreakRecords records;
    CModel* model = Create(u"linked.mdl", records);
    uint32_t count = 0;
    const ModelMaterialData* const* materials = nullptr;
    model->SelectPermutation(&count, &materials);
    ASSERT_GE(count, 1u);
    // The const is cast away so that the test can put its own links into the model's material,
    // where Build will find them.
    auto* material = const_cast<ModelMaterialData*>(materials[0]);
    uint32_t materialId;
    memcpy(&materialId, reinterpret_cast<const uint8_t*>(material) + offsetof(ModelMaterialData, materialId), 4);
    const uint64_t glow = TokenFromStringA("glow");
    // The repeated link tests that a target is taken once; the third has a token the map does not
    // name and must stay undriven.
    ModelMatConstLink constLinks[3] = {{glow, 77}, {glow, 77}, {TokenFromStringA("other"), 78}};
    // Both links match the token, but type 9 is out of range, so only the first may be driven.
    ModelUVTransLink uvLinks[2] = {{glow, 5, 3}, {glow, 6, 9}};
    // The link arrays above live on this function's stack, so the material's own arrays are kept
    // to be put back before the model is released.
    const PackArray<ModelMatConstLink> oldConst = material->matConstLinks;
    const PackArray<ModelUVTransLink> oldUv = material->uvTransLinks;
    material->matConstLinks = {3, constLinks};
    material->uvTransLinks = {2, uvLinks};

    ModelTokenMapAnim map;
    memset(&map, 0, sizeof(map));
    map.linkToken = glow;
    map.trackGroupIndex = map.vectorTrackIndex = NONE;
    // Four different values, so that components in the wrong order would show.
    const float initial[4] = {0.75f, 0.5f, 0.25f, 1.0f};
    memcpy(reinterpret_cast<uint8_t*>(&map) + offsetof(ModelTokenMapAnim, initialValue), initial, sizeof(initial));
    CEffectChannels sampled;
    sampled.m_part.tokenMapAnims = {1, &map};
    CAnimSubControlData& sub = sampled.Sample(model);
    // Restored straight after sampling, ahead of the ASSERT checks, which can leave the function
    // early. The sub-control has already resolved the links, so the checks do not need them.
    material->matConstLinks = oldConst;
    material->uvTransLinks = oldUv;

    // The low half is the link's target, 77, and the high half the material's id: an id of 2 would
    // give 0x20000004D. The cast comes before the shift because a 32-bit value cannot be shifted
    // by 32.
    const uint64_t key = 77u | (static_cast<uint64_t>(materialId) << 32);
    ASSERT_EQ(sub.GetMatConsts().size(), 1u) << "a target linked twice is driven once";
    EXPECT_EQ(sub.GetMatConsts()[0].key, key);
    float value[4];
    ASSERT_TRUE(sampled.m_state.GetMatConstNode(key)->Get(value));
    EXPECT_FLOAT_NEAR(value[0], 0.75f);
    EXPECT_FLOAT_NEAR(value[3], 1.0f);
    // The link with a type past the texture-transform channels is logged and
    // left out.
    ASSERT_EQ(sub.GetUvSets().size(), 1u);
    // Unlike the constant's key, this one is the link's own number with no material id in it.
    EXPECT_EQ(sub.GetUvSets()[0].key, 5u);
    ASSERT_EQ(sub.GetUvSets()[0].pairs.size(), 1u);
    EXPECT_EQ(sub.GetUvSets()[0].pairs[0].type, 3u);
    // Counting the message shows that the second link was dropped by the range check on its type,
    // and reported once, not merely left unmatched.
    EXPECT_EQ(m_log.Count("type < MODEL_ANIM_UV_TRANSFORM_TYPES"), 1u);
    model->Release();
}
