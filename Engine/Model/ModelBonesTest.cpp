/*
 * Builds small model files in memory, loads them through ModelCreate and checks how bone scales,
 * world matrices, attachment points, properties and bone offsets come out. ArmsFile writes the
 * common four-bone skeleton, and its callback adds the records a test needs. The fixture loads the
 * plain version as m_model; tests that need more records put further files into m_assets and
 * release the models they load themselves. Poses are read, and sometimes broken, directly through
 * the model's members, so many checks rely on the bone order root 0, arml 1, armr 2, handl 3.
 */
#include "Engine/Model/Model.h"

#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// root; arml and armr under it; handl under arml, 2 along x (with edit,
// also turned a quarter about z). The edit adds further records.
std::vector<uint8_t> ArmsFile(const std::function<void(CModelFileWriter&)>& edit = {}) {
    std::vector<Kit::KitBone> bones(4);
    const char* names[4] = {"root", "arml", "armr", "handl"};
    // Indices into the same array, with each parent ahead of its children; -1 marks the root.
    const int32_t parents[4] = {-1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        bones[i] = {};
        bones[i].Name = names[i];
        bones[i].ParentIndex = parents[i];
        Kit::KitMakeIdentity(&bones[i].LocalTransform);
        // The rest of the matrix was zeroed above, so setting the diagonal makes it identity.
        for (int k = 0; k < 4; ++k)
            bones[i].InverseWorld4x4[k][k] = 1.0f;
    }
    bones[3].LocalTransform.Position[0] = 2.0f;
    // Assigned, not or-ed, so position is the only part marked present. The turn below adds its
    // flag with |= to keep this one.
    bones[3].LocalTransform.Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
    if (edit) {
        // A quaternion holds half the angle: for 90 degrees, sin 45 and cos 45 are both the square
        // root of 0.5.
        bones[3].LocalTransform.Orientation[2] = std::sqrt(0.5f);
        bones[3].LocalTransform.Orientation[3] = std::sqrt(0.5f);
        bones[3].LocalTransform.Flags |= Kit::KIT_TRANSFORM_HAS_ORIENTATION;
    }
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("arms", "arms skeleton", bones);
    // Runs after the mesh and skeleton are set and before Write, so the added records land in the
    // same file.
    if (edit)
        edit(writer);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// The values are neutral for SetBoneScales. BlendBoneScales reads them as deltas, where a scale of
// 1 would double the bone, so tests that blend must zero scale and positionScale first.
ModelBoneScaleSetting Setting(const char* bone, uint32_t flags) {
    return {TokenFromStringA(bone), flags, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}};
}

// Gives each test a loaded arms.mdl. The asset must be stored before ModelCreate asks for it by
// path.
class ModelBonesTest : public testing::Test {
protected:
    void SetUp() override {
        m_assets.Put(u"arms.mdl", ArmsFile());
        m_model = ModelCreate(u"arms.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(m_model->IsReady());
    }
    void TearDown() override {
        // The model goes first, then the model system is shut down and started again, so that the
        // next test begins with a fresh one.
        m_model->Release();
        ModelShutdown();
        ModelInit();
    }
    // Points into the live pose, so tests can both prepare the sampled values and read what
    // ApplyBoneScales made of them.
    Kit::KitTransform* Local(uint32_t bone) { return Kit::KitGetLocalPoseTransform(m_model->m_localPose, bone); }
    CMemoryAssets m_assets;
    CModel* m_model = nullptr;
};

}  // namespace

TEST_F(ModelBonesTest, NeutralSettingsMakeNoEntriesAndMirrorsFindTheirTwin) {
    // All three channels are asked for, but with 0 degrees and factors of 1 each flag is cleared
    // and the setting is dropped.
    ModelBoneScaleSetting neutral = Setting("arml", BONE_SCALE_ROTATION | BONE_SCALE_SCALE | BONE_SCALE_POSITION);
    m_model->SetBoneScales(1, &neutral);
    EXPECT_EQ(m_model->m_boneScales.Count(), 0u);

    ModelBoneScaleSetting mirrored = Setting("arml", BONE_SCALE_MIRROR | BONE_SCALE_SCALE);
    mirrored.scale[0] = 2.0f;
    // Neither "legl" nor "legr" is in the skeleton, so this setting adds nothing, and the two
    // entries expected below both come from "arml" and its mirror.
    ModelBoneScaleSetting missing = Setting("legl", BONE_SCALE_MIRROR | BONE_SCALE_SCALE);
    missing.scale[1] = 3.0f;
    const ModelBoneScaleSetting settings[2] = {mirrored, missing};
    m_model->SetBoneScales(2, settings);
    ASSERT_EQ(m_model->m_boneScales.Count(), 2u);
    EXPECT_EQ(m_model->m_boneScales[0].bone, 1);
    EXPECT_EQ(m_model->m_boneScales[1].bone, 2);
    EXPECT_FLOAT_NEAR(m_model->m_boneScales[1].scale.x, 2.0f);
    EXPECT_EQ(m_model->m_boneScales[1].flags, m_model->m_boneScales[0].flags);
}

TEST_F(ModelBonesTest, BlendedDeltasAreWeightedClampedAndFloored) {
    // The rotation flag given here is masked off while blending; it returns in the result because
    // the 100 degree delta is not zero. The scale flag appears the same way, though it was never
    // asked for.
    ModelBoneScaleSetting delta = Setting("arml", BONE_SCALE_COMPENSATE_CHILDREN | BONE_SCALE_ROTATION);
    delta.scale[0] = delta.scale[1] = delta.scale[2] = 0.0f;
    delta.positionScale[0] = delta.positionScale[1] = delta.positionScale[2] = 0.0f;
    delta.scale[0] = -0.6f;
    delta.rotation[2] = 100.0f;
    const ModelBoneScaleSet strong = {2.0f, 1, &delta, nullptr};
    m_model->BlendBoneScales(1, &strong);
    ASSERT_EQ(m_model->m_boneScales.Count(), 1u);
    const ModelBoneScale& entry = m_model->m_boneScales[0];
    EXPECT_FLOAT_NEAR(entry.scale.x, 0.1f) << "1 + 2 * -0.6 raised to 0.1";
    EXPECT_FLOAT_NEAR(entry.scale.y, 1.0f);
    EXPECT_EQ(entry.flags, BONE_SCALE_COMPENSATE_CHILDREN | BONE_SCALE_SCALE | BONE_SCALE_ROTATION)
        << "only the two low flags carry over";
    // 200 degrees about z clamped to 180: a half turn.
    EXPECT_NEAR(std::fabs(entry.rotation.z), 1.0f, 1e-5);
    // arml has handl as its one direct child, so compensation lists bone 3 alone.
    ASSERT_EQ(entry.children.Count(), 1u);
    EXPECT_EQ(entry.children[0], 3u);

    // Weight -0.5 on the negative side 0.4 gives -0.2.
    ModelBoneScaleSetting grow = Setting("armr", 0);
    grow.scale[0] = grow.scale[1] = grow.scale[2] = 0.0f;
    grow.positionScale[0] = grow.positionScale[1] = grow.positionScale[2] = 0.0f;
    grow.rotation[0] = 0.0f;
    grow.scale[1] = 1.0f;
    // The sign of the negative side is dropped and the 0.9 is not used, because the weight is
    // below zero. The scale then becomes 1 * (-0.2 * 1 + 1) = 0.8.
    const float sides[1][2] = {{-0.4f, 0.9f}};
    const ModelBoneScaleSet weighted = {-0.5f, 1, &grow, sides};
    m_model->BlendBoneScales(1, &weighted);
    ASSERT_EQ(m_model->m_boneScales.Count(), 1u);
    EXPECT_FLOAT_NEAR(m_model->m_boneScales[0].scale.y, 0.8f);

    // With no sets the total is zero, so the null pointer is not read and the old scales are
    // cleared.
    m_model->BlendBoneScales(0, nullptr);
    EXPECT_EQ(m_model->m_boneScales.Count(), 0u);
}

TEST_F(ModelBonesTest, ScalesApplyAsTheMaskAllowsAndChildrenCompensate) {
    ModelBoneScaleSetting s = Setting("arml", BONE_SCALE_COMPENSATE_CHILDREN | BONE_SCALE_SCALE | BONE_SCALE_POSITION);
    s.scale[0] = 2.0f;
    s.positionScale[1] = 3.0f;
    m_model->SetBoneScales(1, &s);
    // The arm sits at the origin, where a position scale would not show, so it gets an offset of 1
    // that must become 3.
    Local(1)->Position[1] = 1.0f;
    EXPECT_TRUE(m_model->ApplyBoneScales(BONE_SCALE_ROTATION | BONE_SCALE_POSITION)) << "scale held back";
    EXPECT_FLOAT_NEAR(Local(1)->ScaleShear[0][0], 1.0f);
    EXPECT_FLOAT_NEAR(Local(1)->Position[1], 3.0f);
    // The second pass holds only the channel the first one left out. Repeating the position bit
    // here would scale the offset again, from 3 to 9.
    EXPECT_FALSE(m_model->ApplyBoneScales(BONE_SCALE_SCALE));
    EXPECT_FLOAT_NEAR(Local(1)->ScaleShear[0][0], 2.0f);
    EXPECT_FLOAT_NEAR(Local(3)->ScaleShear[0][0], 0.5f) << "the child undoes its parent's scale";
    EXPECT_FLOAT_NEAR(Local(3)->Position[0], 1.0f) << "and its offset is taken back into the parent's scale";

    m_model->ClearBoneScales();
    // With no entries left the call returns false before it looks at the mask.
    EXPECT_FALSE(m_model->ApplyBoneScales(28));
}

TEST_F(ModelBonesTest, WorldPoseAccess) {
    float (*matrices)[4][4] = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(m_model->LockWorldPose(&matrices, &count));
    EXPECT_EQ(count, 4u);
    // The lock is not counted: a second request fails while the first is held, and one unlock
    // frees it.
    EXPECT_FALSE(m_model->LockWorldPose(&matrices, &count));
    m_model->UnlockWorldPose(false);
    EXPECT_TRUE(m_model->LockWorldPose(&matrices, &count));
    m_model->UnlockWorldPose(false);

    TestSupport::CLogLines log;
    // An all-zero matrix is not valid, so it takes the path that replaces the caller's matrix. The
    // bone index is good, so the call still succeeds and writes identity.
    Mat34 bad = {};
    EXPECT_TRUE(m_model->SetWorldBoneMatrix(2, &bad));
    Mat34 identity;
    MathMat34Identity(&identity);
    EXPECT_EQ(memcmp(&bad, &identity, sizeof(bad)), 0) << "the caller's matrix is replaced";
    // The report comes once per process, so this count needs the first bad matrix passed to
    // SetWorldBoneMatrix to be this one. A test that ran earlier in the same process and passed
    // another would use up the line.
    EXPECT_EQ(log.Count("SetWorldBoneMatrix", LOG_ERROR), 1u);

    Mat34 moved = identity;
    // Mat34 keeps its translation in the last column, at m[3], m[7] and m[11], while the pose's
    // 4x4 keeps it in the fourth row. The round trip below covers both conversions.
    moved.m[3] = 5.0f;
    moved.m[7] = 6.0f;
    EXPECT_TRUE(m_model->SetWorldBoneMatrix(1, &moved));
    const Vec3 p = m_model->GetWorldBonePosition(1);
    EXPECT_FLOAT_NEAR(p.x, 5.0f);
    EXPECT_FLOAT_NEAR(p.y, 6.0f);
    Mat34 out;
    ASSERT_TRUE(m_model->GetWorldBoneMatrix(1, &out));
    EXPECT_EQ(memcmp(&out, &moved, sizeof(out)), 0);
    // 4 equals the bone count, the first index out of range.
    EXPECT_FALSE(m_model->SetWorldBoneMatrix(4, &moved));
    EXPECT_FALSE(m_model->GetWorldBoneMatrix(-1, &out));
    EXPECT_EQ(m_model->GetBoneParent(3), 1);
    EXPECT_EQ(m_model->GetBoneParent(9), -1);
    EXPECT_FLOAT_NEAR(m_model->GetBoneWorldPositionByToken(TokenFromStringA("arml")).x, 5.0f);

    // A broken world matrix is reported and left out.
    matrices[2][0][0] = NAN;
    // The pointer from LockWorldPose leads to the live matrices, so the NaN is in the pose that is
    // read here. This error has no once-only flag: each bad read logs its own line.
    EXPECT_FALSE(m_model->GetWorldBoneMatrix(2, &out));
    EXPECT_EQ(log.Count("Bad Matrix in GetWorldBoneMatrix - Bone armr", LOG_ERROR), 1u);

    Mat34 local;
    // The zero pose comes from the skeleton, so the world matrices changed above leave it at 2
    // along x.
    ASSERT_TRUE(m_model->GetZeroPoseLocalMatrix(3, &local));
    EXPECT_FLOAT_NEAR(local.m[3], 2.0f);
}

TEST_F(ModelBonesTest, FixedOffsetsAreFoundByTheirWholeToken) {
    // The first token has the larger low half but the smaller high half, so an order that looked
    // at the low halves alone would place it last. They are added in rising order because
    // FindFixedOffset needs a sorted list.
    const uint64_t tokens[3] = {0x00000001FFFFFFFFull, 0x0000000200000000ull, 0x0000000200000005ull};
    for (uint64_t token : tokens)
        m_model->m_fixedOffsets.Add({token, 0, {1, 2, 3}, {0, 0, 0}});
    m_model->m_fixedOffsets[1].adjustment = {1, 1, 1};
    Vec3 v = {};
    ASSERT_TRUE(m_model->GetFixedOffset(tokens[1], &v));
    EXPECT_FLOAT_NEAR(v.x, 2.0f);
    // This token falls between the second and third: the search stops at index 2, where the token
    // differs, so the lookup must fail rather than return the neighbour.
    EXPECT_FALSE(m_model->GetFixedOffset(0x0000000200000001ull, &v));
    EXPECT_EQ(m_model->FindFixedOffset(0x0000000200000001ull), 2u);
    EXPECT_EQ(m_model->FindFixedOffset(0), 0u);
}

namespace {

ModelFixedOffsetData Point(const char* name, const char* parent, float x, float y, float z) {
    return {TokenFromStringA(name), TokenFromStringA(parent), {x, y, z}};
}

ModelPropertyData Property(uint64_t id, uint32_t type, uint64_t value) {
    return {id, type, 7, 0.0f, value, nullptr};
}

// World position of handl: its offset of 2 along x, with arml and root both at identity.
const Vec3 kHandl = {2, 0, 0};

}  // namespace

// Attachment points hang from their bone: the offset turns with the bone
// and is added to its position. The file's records arrive unsorted; a point
// on a bone the skeleton lacks is kept but has no world position of a bone.
TEST_F(ModelBonesTest, FileAttachmentPointsFollowTheirBone) {
    // Passing a callback also turns handl by a quarter, which is what lets the test tell a rotated
    // offset from one that is merely added.
    m_assets.Put(u"points.mdl", ArmsFile([](CModelFileWriter& w) {
        w.AddPermutation(0, {CModelFileWriter::Material{}});
        w.AddFixedOffset(Point("tip", "handl", 1, 0, 0));
        w.AddFixedOffset(Point("grip", "handl", 0, 1, 0));
        w.AddFixedOffset(Point("ghost", "tail", 0, 0, 4));
        w.AddProperty(Property(MODEL_PROPERTY_KEEP_LOD, ANIM_PROP_BOOL, 1));
        // The low 32 bits 0xFFFFFFFE read as a signed int are -2, the value expected further down.
        w.AddProperty(Property(TokenFromStringA("height"), ANIM_PROP_INT, 0xFFFFFFFEu));
    }));
    CModel* model = ModelCreate(u"points.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    ASSERT_EQ(model->m_fixedOffsets.Count(), 3u);
    // FindFixedOffset searches by halves, so the loaded list must rise strictly by token.
    for (uint32_t i = 1; i < 3; ++i)
        EXPECT_LT(model->m_fixedOffsets[i - 1].token, model->m_fixedOffsets[i].token);

    Vec3 grip = {}, tip = {}, ghost = {};
    ASSERT_TRUE(model->GetFixedOffsetWorld(TokenFromStringA("grip"), &grip));
    ASSERT_TRUE(model->GetFixedOffsetWorld(TokenFromStringA("tip"), &tip));
    // A quarter turn about z takes y to -x and x to y.
    EXPECT_NEAR(grip.x, kHandl.x - 1, 1e-5);
    // Traced through: grip's (0, 1, 0) turns into (-1, 0, 0) and lands at (1, 0, 0), while tip's
    // (1, 0, 0) turns into (0, 1, 0) and lands at (2, 1, 0).
    EXPECT_NEAR(grip.y, kHandl.y, 1e-5);
    EXPECT_NEAR(tip.x, kHandl.x, 1e-5);
    EXPECT_NEAR(tip.y, kHandl.y + 1, 1e-5);
    EXPECT_EQ(model->m_fixedOffsets[model->FindFixedOffset(TokenFromStringA("ghost"))].bone, -1);
    ASSERT_TRUE(model->GetFixedOffset(TokenFromStringA("ghost"), &ghost));
    EXPECT_FLOAT_NEAR(ghost.z, 4.0f);

    // A point put in the world stands there; its authored offset stays.
    EXPECT_FALSE(model->SetFixedOffsetWorld(TokenFromStringA("nail"), {1, 1, 1}));
    ASSERT_TRUE(model->SetFixedOffsetWorld(TokenFromStringA("tip"), {700, -80, 9}));
    ASSERT_TRUE(model->GetFixedOffsetWorld(TokenFromStringA("tip"), &tip));
    EXPECT_FLOAT_NEAR(tip.x, 700.0f);
    EXPECT_FLOAT_NEAR(tip.y, -80.0f);
    EXPECT_FLOAT_NEAR(tip.z, 9.0f);
    ASSERT_TRUE(model->GetFixedOffset(TokenFromStringA("tip"), &tip));
    EXPECT_FLOAT_NEAR(tip.x, 1.0f);
    // Placing tip must not detach grip, which hangs from the same bone.
    ASSERT_TRUE(model->GetFixedOffsetWorld(TokenFromStringA("grip"), &grip));
    EXPECT_NEAR(grip.x, kHandl.x - 1, 1e-5);

    // The file's properties answer by key and type.
    EXPECT_TRUE(model->GetPropertyBool(MODEL_PROPERTY_KEEP_LOD));
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_KEEP_LOD);
    EXPECT_EQ(model->GetPropertyInt(TokenFromStringA("height"), 5), -2);
    // The key exists, but as an int, so the float getter falls back to the caller's default. A
    // missing key does the same below.
    EXPECT_FLOAT_NEAR(model->GetPropertyFloat(TokenFromStringA("height"), 0.5f), 0.5f) << "another type";
    EXPECT_EQ(model->GetPropertyToken(TokenFromStringA("width"), 9), 9u);
    model->Release();
}

// The property list runs in key order: a token keeps its 64 bits, the other
// types their low 32, and a record with a string hands out a copy of it.
TEST_F(ModelBonesTest, PropertiesAreListedInKeyOrderWithTheirValues) {
    // Both halves are filled so that a cut to 32 bits shows: 0x12345678 is left of it.
    const uint64_t wide = 0xABCD000012345678ull;
    m_assets.Put(u"list.mdl", ArmsFile([&](CModelFileWriter& w) {
        w.AddPermutation(0, {CModelFileWriter::Material{}});
        w.AddProperty(Property(TokenFromStringA("width"), ANIM_PROP_TOKEN64, wide));
        w.AddProperty(Property(TokenFromStringA("height"), ANIM_PROP_INT, wide));
        w.AddProperty(Property(TokenFromStringA("name"), ANIM_PROP_TOKEN64, wide));
        w.AddProperty(Property(TokenFromStringA("bulk"), ANIM_PROP_FLOAT, wide));
    }));
    CModel* model = ModelCreate(u"list.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    // The distance from the start of the list gives the record's index, through which the test
    // sets and later clears its string.
    const uint32_t named = static_cast<uint32_t>(model->FindProperty(TokenFromStringA("name")) - model->m_properties.Ptr());
    ASSERT_LT(named, model->m_properties.Count());
    const wchar text[] = u"cloak";
    model->m_properties[named].strVal = text;

    std::vector<ModelProperty> list;
    // An entry already in the list shows that GetProperties appends: 1 + 4 makes 5. The loops
    // below start after it, since its key has no part in the order.
    list.push_back({1, 0, 0, {}});
    model->GetProperties(&list);
    ASSERT_EQ(list.size(), 5u) << "appended";
    for (size_t i = 2; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].key, list[i].key);
    for (size_t i = 1; i < list.size(); ++i) {
        const ModelProperty& p = list[i];
        if (p.key == TokenFromStringA("name")) {
            EXPECT_TRUE(p.text == text);
            // A record with a string reports the text and a value of 0, even though its value
            // field was written as wide.
            EXPECT_EQ(p.value, 0u);
            continue;
        }
        EXPECT_TRUE(p.text.empty());
        EXPECT_EQ(p.value, p.key == TokenFromStringA("width") ? wide : 0x12345678ull) << p.key;
    }
    // The text belongs to this test, so the model lets go of it before being released.
    model->m_properties[named].strVal = nullptr;
    // The death test runs the call in a child process, so the model is still intact here and can
    // be released.
    EXPECT_DEATH(model->GetProperties(nullptr), "props");
    model->Release();
}

// The geometry file's bone offsets: a real move or turn of a skeleton bone
// becomes an adjustment, a negligible one does not, and an offset named
// after an attachment point becomes that point's offset.
TEST_F(ModelBonesTest, BoneOffsetsAdjustBonesAndOffsetAttachmentPoints) {
    const auto offset = [](const char* bone, float x, float angle) {
        ModelBoneOffsetData record = {};
        record.bone = TokenFromStringA(bone);
        record.translation[0] = x;
        // A turn about z as a quaternion, from half the angle; an angle of 0 gives identity.
        record.rotation[2] = std::sin(angle / 2);
        record.rotation[3] = std::cos(angle / 2);
        record.boneInverseOffset[0][0] = record.boneInverseOffset[1][1] = record.boneInverseOffset[2][2] = 1;
        return record;
    };
    m_assets.Put(u"offsets.mdl", ArmsFile([&](CModelFileWriter& w) {
        w.AddPermutation(0, {CModelFileWriter::Material{}});
        w.AddFixedOffset(Point("grip", "handl", 0, 1, 0));
        // One record per case: a move, a turn, a root offset too small to count in either respect,
        // a name that is an attachment point, and a name that is neither. Only the first two
        // become bone adjustments.
        w.AddBoneOffset(offset("handl", 2, 0));
        w.AddBoneOffset(offset("arml", 0, 0.5f));
        w.AddBoneOffset(offset("root", 0.0005f, 0.0005f));
        w.AddBoneOffset(offset("grip", 3, 0));
        w.AddBoneOffset(offset("nobody", 4, 0));
    }));
    CModel* model = ModelCreate(u"offsets.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    ASSERT_EQ(model->m_boneAdjusts.Count(), 2u);
    const ModelBoneAdjust& moved = model->m_boneAdjusts[0];
    // The word packs the bone index under the mask and, in its other bits, which parts are
    // adjusted.
    EXPECT_EQ(moved.word & BONE_ADJUST_BONE_MASK, uint32_t(model->GetBoneIndex(TokenFromStringA("handl"))));
    EXPECT_EQ(moved.word & ~BONE_ADJUST_BONE_MASK, BONE_ADJUST_POSITION);
    EXPECT_FLOAT_NEAR(moved.position.x, 2.0f);
    const ModelBoneAdjust& turned = model->m_boneAdjusts[1];
    EXPECT_EQ(turned.word & BONE_ADJUST_BONE_MASK, uint32_t(model->GetBoneIndex(TokenFromStringA("arml"))));
    EXPECT_EQ(turned.word & ~BONE_ADJUST_BONE_MASK, BONE_ADJUST_ORIENTATION);
    const uint32_t grip = model->FindFixedOffset(TokenFromStringA("grip"));
    ASSERT_LT(grip, model->m_fixedOffsets.Count());
    // The move goes into the adjustment and leaves the authored translation alone, so
    // GetFixedOffset would return (3, 1, 0) for grip.
    EXPECT_FLOAT_NEAR(model->m_fixedOffsets[grip].adjustment.x, 3.0f);
    model->Release();
}

// A bank added later re-hangs an attachment of the same name from its own
// bone, adds its new ones and hands its properties to the model.
TEST_F(ModelBonesTest, AnAddedBankReplacesAttachmentsByNameAndAppliesItsProperties) {
    m_assets.Put(u"points.mdl", ArmsFile([](CModelFileWriter& w) {
        w.AddFixedOffset(Point("grip", "handl", 0, 1, 0));
        w.AddProperty(Property(TokenFromStringA("height"), ANIM_PROP_INT, 3));
    }));
    m_assets.Put(u"extra.mdl", ArmsFile([](CModelFileWriter& w) {
        // Same name as in points.mdl but another bone and offset, so the position alone shows
        // which record won.
        w.AddFixedOffset(Point("grip", "arml", 0, 0, 3));
        w.AddFixedOffset(Point("back", "root", 0, 2, 0));
        w.AddProperty(Property(ANIM_PROP_AIM_ENABLE, ANIM_PROP_BOOL, 1));
        w.AddProperty(Property(TokenFromStringA("height"), ANIM_PROP_INT, 4));
    }));
    CModel* model = ModelCreate(u"points.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    const uint64_t grip = TokenFromStringA("grip");
    // A non-zero adjustment on the old record; if it survived the bank, grip would end up at (5,
    // 5, 8) instead of (0, 0, 3).
    model->m_fixedOffsets[model->FindFixedOffset(grip)].adjustment = {5, 5, 5};
    EXPECT_FALSE(model->AimIKIsEnabled());

    model->AddAnimationBank(u"extra.mdl");
    // Both updates run before the bank is expected to be ready; the checks below depend on its
    // records having been taken in.
    ModelUpdate(true, 0.016f, 1.0f);
    model->UpdateAnimation(0.016f);
    ASSERT_TRUE(model->AreAnimBanksReady());

    // grip is replaced in place and back is new, so two points remain, not three.
    ASSERT_EQ(model->m_fixedOffsets.Count(), 2u);
    Vec3 at = {};
    ASSERT_TRUE(model->GetFixedOffsetWorld(grip, &at));
    EXPECT_NEAR(at.x, 0.0f, 1e-5) << "arml is at the origin, and the old adjustment is gone";
    EXPECT_NEAR(at.y, 0.0f, 1e-5);
    EXPECT_NEAR(at.z, 3.0f, 1e-5);
    ASSERT_TRUE(model->GetFixedOffsetWorld(TokenFromStringA("back"), &at));
    EXPECT_NEAR(at.y, 2.0f, 1e-5);
    EXPECT_TRUE(model->AimIKIsEnabled()) << "the bank's property reached the property setter";
    // Both files set this key, 3 in the model and 4 in the bank, and the later one wins.
    EXPECT_EQ(model->GetPropertyInt(TokenFromStringA("height"), 0), 4);
    EXPECT_TRUE(model->GetPropertyBool(ANIM_PROP_AIM_ENABLE));
    model->Release();
}

// A bone offset is kept when it moves the bone by more than a thousandth
// or turns it by more than a thousandth of a radian.
TEST_F(ModelBonesTest, BoneOffsetsAreKeptOnlyBeyondAThousandth) {
    struct Case {
        float x, angle;
        uint32_t bits;  // 0: not kept
    };
    // The values stand close on either side of each limit. The negative angle must be kept as
    // well, so the size of the turn counts and not its sign.
    const Case cases[] = {
        {0.00099f, 0.0f, 0},
        {0.00101f, 0.0f, BONE_ADJUST_POSITION},
        {0.0f, 0.0007f, 0},
        {0.0f, 0.0014f, BONE_ADJUST_ORIENTATION},
        {0.0f, -0.0014f, BONE_ADJUST_ORIENTATION},
        {0.002f, 0.5f, BONE_ADJUST_POSITION | BONE_ADJUST_ORIENTATION},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.angle);
        ModelBoneOffsetData record = {};
        record.bone = TokenFromStringA("arml");
        record.translation[0] = c.x;
        record.rotation[2] = std::sin(c.angle / 2);
        record.rotation[3] = std::cos(c.angle / 2);
        // Each case gets its own path, from "thresholda.mdl" to "thresholdf.mdl", so that none can
        // be served a file loaded for an earlier case.
        const std::u16string path = u"threshold" + std::u16string(1, char16_t(u'a' + n++)) + u".mdl";
        m_assets.Put(path, ArmsFile([&](CModelFileWriter& w) { w.AddBoneOffset(record); }));
        CModel* model = ModelCreate(path.c_str(), MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        if (c.bits) {
            // One record makes one adjustment, even in the last case, where it carries both the
            // position and the orientation bit.
            ASSERT_EQ(model->m_boneAdjusts.Count(), 1u);
            EXPECT_EQ(model->m_boneAdjusts[0].word & ~BONE_ADJUST_BONE_MASK, c.bits);
        } else {
            EXPECT_EQ(model->m_boneAdjusts.Count(), 0u);
        }
        model->Release();
    }
}

// A rotation goes on after the sampled one, a scale on each row of the bone's
// scale/shear, a mirror from a name ending in 'r' finds its 'l' twin; a bone
// left without a valid matrix by any of them is reset and reported.
TEST_F(ModelBonesTest, RotationsScaleRowsMirrorsAndBrokenBones) {
    ModelBoneScaleSetting turn = Setting("armr", BONE_SCALE_MIRROR | BONE_SCALE_ROTATION | BONE_SCALE_SCALE);
    turn.rotation[2] = 90.0f;
    turn.scale[0] = 2.0f;
    turn.scale[1] = 3.0f;
    turn.scale[2] = 4.0f;
    m_model->SetBoneScales(1, &turn);
    // The named bone comes first and its mirror second, hence armr at index 0.
    ASSERT_EQ(m_model->m_boneScales.Count(), 2u);
    EXPECT_EQ(m_model->m_boneScales[0].bone, 2);
    EXPECT_EQ(m_model->m_boneScales[1].bone, 1);
    EXPECT_FALSE(m_model->ApplyBoneScales(BONE_SCALE_ROTATION | BONE_SCALE_SCALE));
    const Kit::KitTransform* arm = Local(2);
    // A quaternion and its negative are the same rotation, so only the sizes of z and w are
    // compared.
    EXPECT_NEAR(std::fabs(arm->Orientation[2]), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(arm->Orientation[3]), std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_NEAR(arm->ScaleShear[1][1], 3.0f);
    EXPECT_FLOAT_NEAR(arm->ScaleShear[2][2], 4.0f);

    TestSupport::CLogLines log;
    // One channel at a time, because each must lead to the validity check on its own. All three
    // values below are non-neutral, and the flag picks the one that acts.
    for (const uint32_t flags : {BONE_SCALE_ROTATION, BONE_SCALE_SCALE, BONE_SCALE_POSITION}) {
        ModelBoneScaleSetting s = Setting("arml", flags);
        s.rotation[0] = 10.0f;
        s.scale[0] = 2.0f;
        s.positionScale[0] = 2.0f;
        m_model->SetBoneScales(1, &s);
        // Set again in each round, since the reset of the round before has cleared it. A NaN
        // survives the multiplication, so the bone's matrix is still invalid when it is checked.
        Local(1)->Orientation[0] = NAN;
        m_model->ApplyBoneScales(28);
        EXPECT_NEAR(Local(1)->Orientation[0], 0.0f, 1e-6f) << flags;
        EXPECT_FLOAT_NEAR(Local(1)->Orientation[3], 1.0f) << flags;
        EXPECT_FLOAT_NEAR(Local(1)->Position[0], 0.0f) << flags;
    }
    // At most one rather than exactly one, because an earlier test in the same process may already
    // have used up the report.
    EXPECT_LE(log.Count("Bone Scaling", LOG_ERROR), 1u) << "reported once per process";
}
