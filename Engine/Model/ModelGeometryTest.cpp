/*
 * Checks what the model layer builds from model files by writing tiny files into memory, loading
 * them as models and comparing the results with what a recording graphics object was handed. The
 * helpers write a quad file, the fixture registers it under a path, and a test then creates a
 * model from that path, changes it and reads its fields or the recorder. Models, files, view and
 * global flags live in module-wide state, so each fixture test releases its models before the
 * teardown shuts the module down, counts what is left and starts it again. The billboard and
 * collision tests call their functions directly on hand-built data and need no file.
 */
#include "Engine/Model/Model.h"

#include "Engine/Effects/GrCloud.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelBillboard.h"
#include "Engine/Model/ModelCollisionAnim.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// The quad model with LOD index lists and one permutation of the given
// number of file-less materials.
std::vector<uint8_t> PermutedFile(uint64_t permutation, uint32_t materials,
                                  const std::vector<std::vector<uint16_t>>& lods,
                                  const std::vector<std::u16string>& textures = {}) {
    // An empty lods list leaves the mesh with its base triangles, which gives one submodel; every
    // index list given here adds one more. No animations are written, so models of this file count
    // as simple statics.
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero, lods);
    writer.SetSkeleton("permuted", "skeleton", TwoBones());
    // With materials at 0 the permutation is still written, but it has no material for the mesh.
    // Tests use that to get a model that loads and draws nothing.
    std::vector<CModelFileWriter::Material> list(materials);
    for (CModelFileWriter::Material& m : list)
        m.textures = textures;
    writer.AddPermutation(permutation, list);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// The recorder, the asset store and the log capture are members, so they are new for each test and
// outlive TearDown, which still needs the recorder while the module shuts down.
class ModelGeometryTest : public testing::Test {
protected:
    // A quad model file with the given level-of-detail distances, under a
    // new name each call.
    std::u16string LodFile(float nearValue, float farValue, int* serial) {
        // No permutation is written here, so models of these files are created with token 0. The
        // tests that use them look at distances and load state rather than at submodels.
        CQuadMesh quad;
        CModelFileWriter writer;
        const float zero[3] = {0, 0, 0};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("lod", "skeleton", TwoBones());
        writer.SetLodOverride(nearValue, farValue);
        TFArray<uint8_t> out;
        writer.Write(&out);
        // The caller's counter picks the letter, so 0 gives loda.mdl and 1 gives lodb.mdl. Files
        // are found by path, and a repeated name could meet an earlier file. The longest user
        // writes 12 files, which ends at the letter l; the scheme has 26 letters before the names
        // leave the alphabet.
        const std::u16string path = u"lod" + std::u16string(1, char16_t(u'a' + (*serial)++)) + u".mdl";
        m_assets.Put(path, Bytes(out));
        return path;
    }
    // Counting comes after the shutdown, when the module has dropped what it held itself, so a
    // file, graphics model or material still alive here was leaked. The module is then started
    // again and the view reset, because both outlast the fixture and the next test expects them
    // fresh.
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(m_graphics.liveModels, 0);
        EXPECT_EQ(m_graphics.liveMaterials, 0);
        ModelInit();
        ModelResetView();
    }
    // Loading now means the load has finished when ModelCreate returns, so a test can read
    // submodels and recorder at once. Extra flags are added to that one. The caller holds a
    // reference and must release it before the test ends.
    CModel* Create(const char16_t* path, uint64_t permutation = 0, uint32_t flags = 0) {
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW | flags, permutation, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    CRecordingGraphics m_graphics;
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    const uint64_t m_red = TokenFromStringA("red");
};

}  // namespace

TEST_F(ModelGeometryTest, MeshWithTwoLodSetsGivesThreeSubmodelsOfOneMaterial) {
    // The quad's own triangles are level 0 and the two index lists are levels 1 and 2, which makes
    // 1 + 2 = 3 submodels, all of mesh 0.
    m_assets.Put(u"tree.mdl", PermutedFile(m_red, 1, {{0, 1, 2}, {2, 1, 3}}));
    CModel* model = Create(u"tree.mdl", m_red);
    ASSERT_EQ(model->GetSubmodelCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model->m_submodelData[i].level, i);
        EXPECT_EQ(model->m_submodelData[i].meshIndex, 0);
        EXPECT_EQ(model->m_submodelData[i].technique, MODEL_TECHNIQUE_FILE);
    }
    // The recorder adds one entry per graphics model built, holding its submodel count. A single 3
    // therefore means one graphics model with three submodels, not three models.
    EXPECT_EQ(m_graphics.createdCounts, (std::vector<uint32_t>{3}));
    EXPECT_EQ(m_graphics.createdBones, 2u);
    ASSERT_EQ(m_graphics.createdMaterials.size(), 3u);
    // The levels share one material object: first and last are the same pointer, and one simple
    // material was made for three submodels.
    EXPECT_EQ(m_graphics.createdMaterials[0], m_graphics.createdMaterials[2]);
    EXPECT_EQ(m_graphics.simpleMaterials, 1);  // the material has no file
    EXPECT_EQ(m_log.Count("invalid lod data"), 0u);
    EXPECT_EQ(m_graphics.color, (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(m_graphics.kind, 0u);
    EXPECT_EQ(m_graphics.tagType, 3u);  // tagged by its path
    // The tag is the address of the bank file's key, so the comparison is one of identity and not
    // of text.
    EXPECT_EQ(m_graphics.tag, reinterpret_cast<uintptr_t>(model->m_animationBanks->bankModelFile->GetKey()));
    // A model that does not animate hands its bone matrices over at once.
    EXPECT_EQ(m_graphics.bones.size(), 2u);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_BONES_PUSHED);
    model->Release();
}

TEST_F(ModelGeometryTest, PermutationMissingFromTheFileFallsBackToTheFirst) {
    m_assets.Put(u"shield.mdl", PermutedFile(m_red, 1, {}));
    CModel* loud = Create(u"shield.mdl", TokenFromStringA("blue"));
    EXPECT_EQ(loud->GetSubmodelCount(), 1u);
    // The token is turned back into its name for the log line. The second model asks for another
    // missing permutation with the quiet flag, and the count staying at 1 shows that the flag
    // suppresses the line but not the fallback.
    EXPECT_EQ(m_log.Count("Permutation 'blue' not found, auto selecting permutation", LOG_ERROR), 1u);
    CModel* quiet = Create(u"shield.mdl", TokenFromStringA("green"), MODEL_LOAD_QUIET_PERMUTATION);
    EXPECT_EQ(quiet->GetSubmodelCount(), 1u);
    EXPECT_EQ(m_log.Count("not found, auto selecting"), 1u);
    // Setting the current permutation again does nothing.
    const uint32_t built = static_cast<uint32_t>(m_graphics.createdCounts.size());
    quiet->SetPermutation(TokenFromStringA("green"), true, true);
    EXPECT_EQ(m_graphics.createdCounts.size(), built);
    // The model remembers the permutation it was asked for, not the one it fell back to. Asking
    // for green again is therefore no change, while asking for red rebuilds the graphics model
    // although red was what the file had supplied all along.
    quiet->SetPermutation(m_red, true, true);
    EXPECT_EQ(m_graphics.createdCounts.size(), built + 1);
    loud->Release();
    quiet->Release();
}

TEST_F(ModelGeometryTest, MeshWithoutAMaterialInThePermutationIsNotDrawn) {
    m_assets.Put(u"bare.mdl", PermutedFile(m_red, 0, {}));
    CModel* model = Create(u"bare.mdl", m_red);
    EXPECT_EQ(model->GetSubmodelCount(), 0u);
    // With nothing to draw no graphics model is made, so m_model stays null on a model that still
    // reports ready. Code that reaches for m_model has to allow for this.
    EXPECT_FALSE(model->m_model);
    EXPECT_TRUE(m_graphics.createdCounts.empty());
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_COMPUTE);
    model->Release();
}

TEST_F(ModelGeometryTest, FallbackCubeIsDrawnWithTheDefaultTextureMaterial) {
    CModel* model = Create(u"nowhere.mdl");
    // The file ends in the failed stage, yet the model becomes ready with one submodel and one
    // simple material. Ready therefore does not tell that the file was found.
    EXPECT_TRUE(ModelFileManagerGet()->Find(u"nowhere.mdl")->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_EQ(model->GetSubmodelCount(), 1u);
    EXPECT_EQ(m_graphics.createdCounts, (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_graphics.simpleMaterials, 1);
    model->Release();
}

TEST_F(ModelGeometryTest, BonesAreFoundByTheirNameAfterTheColon) {
    m_assets.Put(u"bones.mdl", QuadModelFile());
    CModel* model = Create(u"bones.mdl");
    const uint64_t hand = TokenFromStringA("hand");
    EXPECT_EQ(model->GetBoneIndex(hand), 1);
    EXPECT_EQ(model->GetBoneIndex(TokenFromStringA("root")), 0);
    EXPECT_EQ(model->GetBoneIndex(TokenFromStringA("foot")), -1);
    EXPECT_EQ(model->GetBoneTokenByIndex(1), hand);
    // Text up to the colon plays no part in the lookup, so a name with another prefix still gives
    // the token of hand. An unknown name gives token 0 here, whereas the index lookup above
    // reports it as -1.
    EXPECT_EQ(model->GetBoneTokenByName("Right:hand"), hand);
    EXPECT_EQ(model->GetBoneTokenByName("foot"), 0u);
    TFArray<uint32_t> children;
    model->GetBoneChildren(0, &children);
    ASSERT_EQ(children.Count(), 1u);
    EXPECT_EQ(children[0], 1u);
    // The array still holds the child found before. Its count going from 1 to 0 shows that the
    // call replaces the contents instead of adding to them.
    model->GetBoneChildren(1, &children);
    EXPECT_EQ(children.Count(), 0u);
    // Index 9 is past the two bones and yields the zero vector rather than reading beyond the
    // pose.
    const Vec3 outside = model->GetBoneWorldPosition(9);
    EXPECT_FLOAT_NEAR(outside.x + outside.y + outside.z, 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_POSES_READY);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_HAS_BILLBOARDS);
    model->Release();
}

TEST(ModelBillboard, ViewSetsBothBillboardMatricesUnlessLookingStraightDown) {
    ModelResetView();
    ModelSetView({1, 2, 3}, {0, 1, 0});
    const ModelView& view = ModelGetView();
    // Three rows of four with the translation in the last column. Looking along +y gives a half
    // turn about z, so x and y change sign and z stays. The view position 1, 2, 3 leaves no trace
    // in the matrix.
    const float xy[12] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_NEAR(view.xyBillboard.m[i], xy[i]) << i;
    // The copy is needed because view refers to the live state, which the next ModelSetView may
    // change. Looking straight down still stores position and direction, but both billboard
    // matrices keep their former values.
    const Mat34 before = view.xyzBillboard;
    ModelSetView({4, 5, 6}, {0, 0, -1});
    Vec3 position, vector;
    ModelGetViewPosition(&position);
    ModelGetViewVector(&vector);
    EXPECT_FLOAT_NEAR(position.x, 4.0f);
    EXPECT_FLOAT_NEAR(vector.z, -1.0f);
    EXPECT_EQ(memcmp(&before, &view.xyzBillboard, sizeof(before)), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_NEAR(view.xyBillboard.m[i], xy[i]) << i;
    ModelResetView();
}

TEST(ModelBillboard, BillboardBonesTurnInTheWorldPoseOnly) {
    std::vector<Kit::KitBone> bones = TwoBones();
    // The flag marks the position as present, so the offset of 2 along z counts when the rest
    // poses are built. It gives the hand a place that the turn must preserve.
    bones[1].LocalTransform.Flags |= Kit::KIT_TRANSFORM_HAS_POSITION;
    bones[1].LocalTransform.Position[2] = 2.0f;
    Kit::KitSkeleton skeleton{"s", 2, bones.data(), 0, {}};
    Kit::KitLocalPose* local = Kit::KitNewLocalPose(2);
    Kit::KitWorldPose* world = Kit::KitNewWorldPose(2);
    Kit::KitBuildRestLocalPose(skeleton, 0, 2, local);
    Kit::KitBuildRestWorldPose(skeleton, 0, 2, nullptr, world);
    ModelResetView();
    ModelSetView({0, 0, 0}, {0, 1, 0});
    Kit::KitTransform before[2];
    // The pointer to transform 0 is read as an array of two, so the snapshot covers both bones.
    // The later compare shows that the local pose is left untouched, byte for byte.
    memcpy(before, Kit::KitGetLocalPoseTransform(local, 0), sizeof(before));
    Mat34 identity;
    MathMat34Identity(&identity);
    // Flags 3 count as a vertical billboard.
    const uint32_t flags[2] = {0, 3};
    ModelBillboardPose(skeleton, flags, ModelGetView(), identity, local, world);
    EXPECT_EQ(memcmp(before, Kit::KitGetLocalPoseTransform(local, 0), sizeof(before)), 0);
    // These matrices keep the translation in the last row, unlike Mat34, which has it in the last
    // column. The hand shows the half turn as -1, -1, 1 on the diagonal and still has its height
    // of 2 in m[3][2]; the root, with flag 0, stays unturned.
    const float (*m)[4] = Kit::KitGetWorldPose4x4Array(world)[1];
    EXPECT_NEAR(m[0][0], -1.0f, 1e-5f);
    EXPECT_NEAR(m[1][1], -1.0f, 1e-5f);
    EXPECT_NEAR(m[2][2], 1.0f, 1e-5f);
    EXPECT_NEAR(m[3][2], 2.0f, 1e-5f);
    const float (*root)[4] = Kit::KitGetWorldPose4x4Array(world)[0];
    EXPECT_FLOAT_NEAR(root[0][0], 1.0f);
    Kit::KitFreeLocalPose(local);
    Kit::KitFreeWorldPose(world);
    ModelResetView();
}

TEST(ModelCollisionAnim, AnimationsAreFoundWithOrWithoutTheTokenNumber) {
    const uint64_t swing = TokenFromStringA("swing");
    const uint64_t numbered = TokenFromStringA("open02");
    // The name's trailing number ends up in the top four bits of the token. The test rests on
    // those bits being set, so it stops here if they are not; clearing them gives the token
    // without its number.
    ASSERT_NE(numbered & (0xFull << 60), 0u);
    const uint64_t open = numbered & ~(0xFull << 60);
    uint32_t shapes[2] = {3, 8};
    ModelCollisionKeyFrameV10 keys[3] = {
        {0.0f, {0, 0, 0}, {0, 0, 0, 1}}, {1.0f, {10, 0, 0}, {0, 0, 0, 1}}, {3.0f, {10, 20, 0}, {0, 0, 1, 0}}};
    ModelCollisionAnimatedObjectV10 objects[1] = {{{2, shapes}, {3, keys}}};
    ModelCollisionAnimationV10 animations[2] = {{open, {1, objects}, {}}, {swing, {}, {}}};
    // Which of the two tokens sorts first is not evident from their names. The array is put in the
    // order of ModelAnimTokenLess before the chunk refers to it, since the lookup expects sorted
    // animations.
    if (ModelAnimTokenLess(swing, open))
        std::swap(animations[0], animations[1]);
    ModelFileCollisionV10 chunk = {};
    chunk.animations = {2, animations};
    // The chunk holds open without its number, yet the numbered token finds it. A token that
    // matches neither way gives null.
    const ModelCollisionAnimationV10* found = ModelFindCollisionAnimation(&chunk, numbered);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->animation, open);
    EXPECT_FALSE(ModelFindCollisionAnimation(&chunk, TokenFromStringA("close")));
    // An object is found by any shape index in its list, here the second of 3 and 8. Shape 4 is in
    // no list and gives null.
    EXPECT_EQ(ModelFindCollisionObject(found, 8), &objects[0]);
    EXPECT_FALSE(ModelFindCollisionObject(found, 4));

    Vec3 position;
    Quat rotation;
    struct Case {
        float time;
        Vec3 position;
    } const cases[] = {{-1.0f, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {2.0f, {10, 10, 0}}, {3.0f, {10, 20, 0}},
                       {9.0f, {10, 20, 0}}};
    // Times before the first key or after the last take that key's position. At 0.5, between the
    // first two keys, the first position still holds and x is 0, not 5. At 2.0, half way between
    // the keys at 1 and 3, y is blended from 0 and 20 to 10.
    for (const Case& c : cases) {
        ModelSampleCollisionKeys(&objects[0], c.time, &position, &rotation);
        EXPECT_FLOAT_NEAR(position.x, c.position.x) << c.time;
        EXPECT_FLOAT_NEAR(position.y, c.position.y) << c.time;
    }
    // One key serves every time; no key is the identity.
    ModelCollisionAnimatedObjectV10 single = {{}, {1, &keys[2]}};
    ModelSampleCollisionKeys(&single, -5.0f, &position, &rotation);
    EXPECT_FLOAT_NEAR(position.y, 20.0f);
    EXPECT_FLOAT_NEAR(rotation.z, 1.0f);
    ModelCollisionAnimatedObjectV10 none = {};
    ModelSampleCollisionKeys(&none, 1.0f, &position, &rotation);
    EXPECT_FLOAT_NEAR(rotation.w, 1.0f);
}

TEST_F(ModelGeometryTest, BillboardFlagsThatDoNotMatchTheSkeletonAreLoggedAndLeftAlone) {
    m_assets.Put(u"sprite.mdl", QuadModelFile());
    CModel* model = Create(u"sprite.mdl");
    ModelSkeletonData* data = model->m_animationBanks->bankModelFile->GetSkeletonData();
    // The flag array belongs to the loaded file and is about to point at arrays on this stack. The
    // original is put back before the model is released, so the file is not left with a pointer to
    // memory that is gone.
    const PackArray<uint32_t> kept = data->boneFlags;
    uint32_t three[3] = {1, 1, 1};
    data->boneFlags = {3, three};
    // The quad's file does not set this flag, so it is set by hand to make the push consider the
    // billboard flags. It then meets three flags for two bones, logs the failed condition and
    // leaves the hand unturned.
    model->m_flags |= MODEL_FLAG_HAS_BILLBOARDS;
    ModelSetView({0, 0, 0}, {0, 1, 0});
    model->PushTransforms();
    EXPECT_EQ(m_log.Count("skeleton->boneFlagCount == dword(boneCount)", LOG_ERROR), 1u);
    // The pointer reaches into the model's own world pose, so the check after the second push sees
    // the new matrix without fetching it again.
    const float (*hand)[4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose)[1];
    EXPECT_FLOAT_NEAR(hand[0][0], 1.0f);
    // Flags of the right count turn the bone.
    model->m_flags &= ~MODEL_FLAG_HAS_BILLBOARDS;
    uint32_t two[2] = {0, 1};
    data->boneFlags = {2, two};
    // The flag was cleared above, so finding it set afterwards proves that this call derived it
    // from the bone flags, where the hand's is 1.
    TempPrecomputeBillboardFlag(model);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_HAS_BILLBOARDS);
    model->PushTransforms();
    EXPECT_NEAR(hand[0][0], -1.0f, 1e-5f);
    data->boneFlags = kept;
    model->Release();
}

TEST_F(ModelGeometryTest, SubmodelQueriesReadTheMaterialRecord) {
    m_assets.Put(u"crate.mdl", PermutedFile(m_red, 1, {}, {u"crate.dds", u""}));
    CModel* model = Create(u"crate.mdl", m_red);
    ASSERT_EQ(model->GetSubmodelCount(), 1u);
    TFArray<const wchar*> names;
    EXPECT_TRUE(model->GetSubmodelTextureNames(0, &names));
    ASSERT_EQ(names.Count(), 2u);
    wchar name[32];
    // The names are pointers to packed strings and are copied out before being compared. A texture
    // without a file keeps its slot as a null entry, so positions in the list still match the
    // material's texture slots.
    NPackFile::PackCopyString(names[0], name, 32);
    EXPECT_EQ(std::u16string(name), u"crate.dds");
    EXPECT_FALSE(names[1]);
    TFArray<uint32_t> flags;
    EXPECT_TRUE(model->GetSubmodelTextureFlags(0, &flags));
    EXPECT_EQ(flags.Count(), 2u);
    // The buffer starts as x and the size below as 5, so the empty name and the 0 can come from
    // nowhere but the calls. A query with nothing to report still writes its output.
    wchar material[16] = u"x";
    model->GetSubmodelMaterialName(0, material, 16);
    EXPECT_EQ(material[0], 0);
    EXPECT_TRUE(model->IsSimpleStatic());
    uint32_t size = 5;
    EXPECT_FALSE(model->GetGameData(&size));
    EXPECT_EQ(size, 0u);
    // Weights count as zero when their magnitude is tiny: 0 and 1e-7 are dropped, while -0.5 is
    // kept although it is negative. Passing the first two leaves the list empty, and passing three
    // leaves the one with key 3.
    const ModelMorphWeight weights[3] = {{1, 0.0f, 0}, {2, 1e-7f, 0}, {3, -0.5f, 0}};
    model->SetMorphWeights(2, weights);
    EXPECT_EQ(model->m_morphWeights.Count(), 0u);
    model->SetMorphWeights(3, weights);
    ASSERT_EQ(model->m_morphWeights.Count(), 1u);
    EXPECT_EQ(model->m_morphWeights[0].key, 3u);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_MORPHS_DIRTY);
    model->Release();
}

TEST_F(ModelGeometryTest, BoneSegmentsJoinEmitterBonesOrMarkTheModelPosition) {
    m_assets.Put(u"emitter.mdl", QuadModelFile());
    Mat34 placed;
    MathMat34FromTranslation(&placed, {5, 6, 7});
    CModel* model = ModelCreate(u"emitter.mdl", MODEL_LOAD_NOW, 0, &placed, MODEL_MEM_CATEGORY, 2);
    GrCloudBoneSegment segments[GR_CLOUD_MAX_BONE_SEGMENTS];
    // Without usable emitter pairs the result is not empty but one segment at the model's
    // position, here 5, 6, 7.
    ASSERT_EQ(ModelCloudBoneSegments(model, false, segments, GR_CLOUD_MAX_BONE_SEGMENTS), 1u);
    EXPECT_FLOAT_NEAR(segments[0].start.x, 5.0f);
    EXPECT_FLOAT_NEAR(segments[0].end.z, 7.0f);
    ModelSkeletonData* data = model->m_animationBanks->bankModelFile->GetSkeletonData();
    const PackArray<uint32_t> kept = data->emitterBones;
    // Each pair packs two bone indices into one word, the first in the low 16 bits and the second
    // in the high 16. The first word joins bones 0 and 1. The second asks for bone 9 of a two-bone
    // skeleton and is left out, so one segment remains.
    uint32_t pairs[2] = {0u | (1u << 16), 0u | (9u << 16)};  // the second names no bone
    data->emitterBones = {2, pairs};
    EXPECT_EQ(ModelCloudBoneSegments(model, false, segments, GR_CLOUD_MAX_BONE_SEGMENTS), 1u);
    data->emitterBones = kept;
    model->Release();
}

TEST_F(ModelGeometryTest, ClusterDataOfAOneMeshStaticAndTheNamedFailure) {
    m_assets.Put(u"rock.mdl", PermutedFile(m_red, 1, {}, {u"rock.dds", u"", u"moss.dds"}));
    CModel* rock = Create(u"rock.mdl", m_red);
    CIGrGeoset* geoset = nullptr;
    CIGrTexture* textures[4] = {};
    // The count goes in as the room in the array, 4, and comes back as the number of textures, 3.
    // The constants start at 9 so that a 0 afterwards shows they were written.
    uint32_t textureCount = 4;
    const uint32_t ids[1] = {0x1234};
    float constants[1][4] = {{9, 9, 9, 9}};
    EXPECT_EQ(rock->GetClusterData(&geoset, textures, &textureCount, ids, constants, 1), 1u);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(textureCount, 3u);
    EXPECT_FLOAT_NEAR(constants[0][0], 0.0f);
    // Each texture is read from its file; one without a file is the checkerboard.
    CIGrTexture* checkerboard = ModelFileManagerGet()->GetDefaultTexture();
    const std::u16string names[3] = {u"rock.dds", u"", u"moss.dds"};
    for (uint32_t t = 0; t < textureCount; ++t) {
        ASSERT_TRUE(textures[t]);
        // The two sides must agree: a slot holds the default texture exactly when its name is
        // empty. An empty slot in the middle also shows that the later texture keeps its index.
        EXPECT_EQ(textures[t] == checkerboard, names[t].empty()) << t;
        EXPECT_EQ(IGrTextureGetType(*textures[t]), 0u) << t;  // 2D
        wchar name[64] = {};
        if (!names[t].empty())
            textures[t]->m_data->GetFileName(name, 64);
        EXPECT_EQ(std::u16string(name), names[t]);
    }
    // GetDefaultTexture hands out a reference, as GetClusterData does for the geoset and for each
    // texture, so all of them are released here in addition to the model's own.
    checkerboard->Release();
    geoset->Release();
    for (uint32_t t = 0; t < textureCount; ++t)
        if (textures[t])
            reinterpret_cast<CRefObject*>(textures[t])->Release();
    // A model with animations: the log line names it.
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("m", "s", TwoBones());
    writer.AddPermutation(m_red, std::vector<CModelFileWriter::Material>(1));
    const Kit::KitAnimation animation = {"a", 1.0f, 0.1f, 0, nullptr};
    writer.AddAnimation(TokenFromStringA("sway"), animation);
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"tree.mdl", Bytes(out));
    CModel* tree = Create(u"tree.mdl", m_red);
    // The earlier call left 3 in the count, so the room is stated again. The geoset is set to some
    // non-null address that is not meant to be followed; finding it null afterwards shows that the
    // failing call clears its output.
    textureCount = 4;
    geoset = reinterpret_cast<CIGrGeoset*>(textures);
    EXPECT_EQ(tree->GetClusterData(&geoset, textures, &textureCount, ids, constants, 1), 0u);
    EXPECT_FALSE(geoset);
    EXPECT_EQ(m_log.Count("GetClusterData tree.mdl", LOG_ERROR), 1u);
    rock->Release();
    tree->Release();
}

TEST_F(ModelGeometryTest, CategoryGivesTheGraphicsModelItsKind) {
    m_assets.Put(u"door.mdl", PermutedFile(m_red, 1, {}));
    const uint32_t categories[] = {0, 1, 3, 4, 6, 11};
    for (uint32_t category : categories) {
        // Load now is left out, so the category can be set while the model is still waiting. The
        // graphics model is built during ModelUpdate and takes its kind from the category then.
        CModel* model = ModelCreate(u"door.mdl", MODEL_LOAD_UNTAGGED, m_red, nullptr, MODEL_MEM_CATEGORY, 2);
        model->SetCategory(category);
        m_graphics.tagType = 0;
        ModelUpdate(true, 0.016f, 1.0f);
        ASSERT_TRUE(model->IsReady());
        // Category 3 is drawn as kind 0, and the others listed pass through unchanged, so 4 stays
        // 4 and 11 stays 11.
        EXPECT_EQ(m_graphics.kind, category == 3 ? 0u : category) << category;
        EXPECT_EQ(m_graphics.tagType, 0u);  // untagged
        model->Release();
    }
}

TEST_F(ModelGeometryTest, TheFilesLightsAndWindsBecomeEntriesThatTheAnimatePassPlaces) {
    ModelEffectLight lights[2] = {{TokenFromStringA("L:hand"), {0, 0, 255}, 300, 2, 10},
                                  {TokenFromStringA("nowhere"), {255, 0, 0}, 100, 1, 0}};
    ModelEffectWind wind = {TokenFromStringA("root"), 500, 3, 50};
    ModelLightData lightData = {{2, lights}};
    ModelWindData windData = {{1, &wind}};
    m_assets.Put(u"torch.mdl", EffectModelFile("torch", [&](CModelFileWriter& writer) {
                     writer.SetLightData(&lightData);
                     writer.SetWindData(&windData);
                 }));
    // Other users may already hold light records, so the later checks count from this number
    // instead of from zero.
    const uint32_t lightsBefore = ModelEffectLightRecordsInUse();
    CModel* model = Create(u"torch.mdl");
    ASSERT_EQ(model->m_lightEntries.Count(), 2u);
    ASSERT_EQ(model->m_windEntries.Count(), 1u);
    EXPECT_EQ(model->m_lightEntries[0].bone, model->GetBoneIndex(TokenFromStringA("L:hand")));
    // A light whose bone is not in the skeleton gets index -1 but is not dropped. After the
    // animate pass it holds a record like the other, hence the rise by two.
    EXPECT_EQ(model->m_lightEntries[1].bone, -1);
    EXPECT_EQ(model->m_windEntries[0].bone, model->GetBoneIndex(TokenFromStringA("root")));
    EXPECT_FLOAT_NEAR(model->m_lightEntries[0].record.farDistance, 300.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].record.intensity, 3.0f);
    model->AnimateNow();
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore + 2);
    EXPECT_EQ(ModelEffectWindRecordsInUse(), 1u);
    ASSERT_TRUE(model->m_lightEntries[0].data);
    EXPECT_EQ(model->m_lightEntries[0].data->color[2], 255);
    model->Release();
}

TEST_F(ModelGeometryTest, LightsAndWindsHoldRequestsWhileOnAndFollowTheirBones) {
    m_assets.Put(u"torch.mdl", QuadModelFile());
    Mat34 placed;
    MathMat34FromTranslation(&placed, {1, 2, 3});
    CModel* model = ModelCreate(u"torch.mdl", 0, 0, &placed, MODEL_MEM_CATEGORY, 2);
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    const ModelEffectLight lights[2] = {{TokenFromStringA("hand"), {0, 0, 255}, 300, 2, 10},
                                        {TokenFromStringA("tail"), {255, 0, 0}, 100, 1, 0}};
    const ModelEffectWind wind = {0, 500, 3, 50};
    // The file has no effects of its own; the entries are built by hand from these records.
    // Building resolves the bones, and PlaceLightsAndWinds then requests the records and fills in
    // their positions.
    model->BuildLights(2, lights);
    model->BuildWinds(1, &wind);
    EXPECT_EQ(model->m_lightEntries[1].bone, -1);
    const uint32_t lightsBefore = ModelEffectLightRecordsInUse();
    model->PlaceLightsAndWinds();
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore + 2);
    EXPECT_EQ(ModelEffectWindRecordsInUse(), 1u);
    const ModelEffectLightData* hand = model->m_lightEntries[0].data;
    ASSERT_TRUE(hand);
    EXPECT_FLOAT_NEAR(hand->farDistance, 300.0f);
    EXPECT_EQ(hand->color[2], 255);
    EXPECT_FLOAT_NEAR(hand->position.z, 3.0f);  // the bone sits at the model's origin
    EXPECT_FLOAT_NEAR(hand->position.x, 1.0f);
    // The light with the unknown bone is placed by the model's own transform, which puts it at y =
    // 2.
    EXPECT_FLOAT_NEAR(model->m_lightEntries[1].data->position.y, 2.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->intensity, 3.0f);
    // Off twice releases once; the entries stay and take requests again.
    model->EnableLights(false);
    model->EnableLights(false);
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore);
    // Placing while the lights are off requests nothing. Turning them on again does not by itself
    // show a record; the count is checked after the next placing, which fetches both.
    model->PlaceLightsAndWinds();
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore);
    model->EnableLights(true);
    model->PlaceLightsAndWinds();
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore + 2);
    // Turning the wind off gives its record back at once, without waiting for a placing. The
    // lights are still on, and releasing the model returns theirs.
    model->EnableWind(false);
    EXPECT_EQ(ModelEffectWindRecordsInUse(), 0u);
    model->Release();
    EXPECT_EQ(ModelEffectLightRecordsInUse(), lightsBefore);
}

namespace {

// Maps the box of the centre and half extents onto [-1, 1]^3.
Mat34 BoxSpace(const Vec3& centre, const Vec3& half) {
    // Each axis is scaled by 1 / half and moved by -centre / half. With centre 101 and half 5, x =
    // 106 becomes 21.2 - 20.2 = 1 and x = 96 becomes -1. A half extent of 0 would divide by zero,
    // so callers give each axis some thickness.
    Mat34 m{};
    m.m[0] = 1.0f / half.x;
    m.m[3] = -centre.x / half.x;
    m.m[5] = 1.0f / half.y;
    m.m[7] = -centre.y / half.y;
    m.m[10] = 1.0f / half.z;
    m.m[11] = -centre.z / half.z;
    return m;
}

// Mat34 stores rows of four, so x, y and z of the translation sit at 3, 7 and 11.
Mat34 Translation(const Vec3& t) {
    Mat34 m;
    MathMat34Identity(&m);
    m.m[3] = t.x;
    m.m[7] = t.y;
    m.m[11] = t.z;
    return m;
}

void ExpectPoint(const Vec3& got, const Vec3& want) {
    EXPECT_FLOAT_NEAR(got.x, want.x);
    EXPECT_FLOAT_NEAR(got.y, want.y);
    EXPECT_FLOAT_NEAR(got.z, want.z);
}

}  // namespace

TEST_F(ModelGeometryTest, DecalGeometryIsTheDrawnMeshInWorldSpaceCutToTheBox) {
    // The quad: a flat triangle at z = 0 and one rising to z = 4.
    m_assets.Put(u"crate.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"crate.mdl", m_red);
    Mat34 placed = Translation({100, 0, 0});
    model->SetTransform(&placed);

    std::vector<Vec3> faces;
    // The result counts triangles and the vector gets three corners for each, so 2 gives 6. The
    // last corner lies at z = 4, outside a box that ends at z = 1: a triangle that touches the box
    // is returned whole and not clipped.
    EXPECT_EQ(model->CollectDecalGeometry(BoxSpace({101, 1, 0}, {5, 5, 1}), &faces), 2u);
    ASSERT_EQ(faces.size(), 6u);
    ExpectPoint(faces[0], {100, 0, 0});
    ExpectPoint(faces[5], {102, 3, 4});

    // A thin box at z = 3.5: the flat triangle lies wholly below it, the
    // rising one crosses it though none of its corners is inside.
    faces.clear();
    // The box spans z from 3.25 to 3.75, while the rising triangle's corners lie at 0, 0 and 4. A
    // test of the corners alone would miss it.
    EXPECT_EQ(model->CollectDecalGeometry(BoxSpace({101, 1, 3.5f}, {5, 5, 0.25f}), &faces), 1u);
    ASSERT_EQ(faces.size(), 3u);
    ExpectPoint(faces[0], {100, 3, 0});
    ExpectPoint(faces[1], {102, 0, 0});
    ExpectPoint(faces[2], {102, 3, 4});

    // The untranslated mesh is not under a box at the model's position.
    faces.clear();
    // This box covers x from -0.5 to 2.5, where the mesh lies in its own space. Moved by 100 it is
    // far away, so a hit would mean that the transform had been skipped.
    EXPECT_EQ(model->CollectDecalGeometry(BoxSpace({1, 1, 0}, {1.5f, 1.5f, 1}), &faces), 0u);
    EXPECT_TRUE(faces.empty());

    // Instances replace the transform, each giving its own copy.
    model->m_instanceTransforms.Add(Translation({1, 1, 0}));
    model->m_instanceTransforms.Add(Translation({-1000, 0, 0}));
    model->m_instanceTransforms.Add(Translation({0, 0, 0}));
    faces.clear();
    // The first and third instances each put two triangles in the box and the second is a thousand
    // units off, which makes 4. Corners come in instance order, so index 6 is already the third
    // instance's first corner. The model's own shift of 100 plays no part.
    EXPECT_EQ(model->CollectDecalGeometry(BoxSpace({1, 1, 0}, {3, 3, 1}), &faces), 4u);
    ExpectPoint(faces[0], {1, 1, 0});
    ExpectPoint(faces[6], {0, 0, 0});
    model->m_instanceTransforms.SetCount(0);
    model->Release();
}

TEST_F(ModelGeometryTest, UndrawnOrFallbackGeometryTakesNoDecal) {
    // The box reaches a million units each way, so an empty result cannot come from the mesh lying
    // outside it.
    const Mat34 everywhere = BoxSpace({0, 0, 0}, {1e6f, 1e6f, 1e6f});
    std::vector<Vec3> faces;
    // A mesh without a material in the permutation is not drawn.
    m_assets.Put(u"bare.mdl", PermutedFile(m_red, 0, {}));
    CModel* bare = Create(u"bare.mdl", m_red);
    EXPECT_EQ(bare->CollectDecalGeometry(everywhere, &faces), 0u);
    bare->Release();
    // A missing file's stand-in cube is no surface of the world.
    CModel* missing = ModelCreate(u"missing.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->CollectDecalGeometry(everywhere, &faces), 0u);
    missing->Release();
    EXPECT_TRUE(faces.empty());
}

namespace {

// The quad skinned to the two bones: the corners at y = 0 to the root, the
// two at y = 3 to the hand.
struct CSkinnedQuad {
    // Position, normal and texture coordinates fill the eight floats, 32 bytes, and weights and
    // bone indices add 4 each. The assertion holds the size at 40 because the layout below
    // describes the members back to back, and padding would shift them. Weights are bytes where
    // 255 means 1; the last corner splits 128 to 127 between root and hand.
    struct Vertex {
        float v[8];
        uint8_t weights[4];
        uint8_t bones[4];
    };
    static_assert(sizeof(Vertex) == 40);
    Vertex vertices[4] = {{{0, 0, 0, 0, 0, 1, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
                          {{2, 0, 0, 0, 0, 1, 1, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
                          {{0, 3, 0, 0, 0, 1, 0, 1}, {0, 255, 0, 0}, {0, 1, 0, 0}},
                          {{2, 3, 4, 0, 0, 1, 1, 1}, {128, 127, 0, 0}, {0, 1, 0, 0}}};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // The entries must follow the order and types of Vertex exactly, since they carry no offsets.
    // The end entry closes the list.
    Kit::KitVertexMember layout[6] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}},
        {Kit::KIT_MEMBER_REAL32, "TextureCoordinates0", nullptr, 2, {}},
        {Kit::KIT_MEMBER_NORMAL_UINT8, "BoneWeights", nullptr, 4, {}},
        {Kit::KIT_MEMBER_UINT8, "BoneIndices", nullptr, 4, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    // From here on the members point at each other inside the same object. A copied quad would
    // still refer to the original's arrays, so it is used in place and must outlive the writer's
    // use of the mesh.
    Kit::KitVertexData data{layout, 4, sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
    Kit::KitTopology topology{6, indices};
    // The bone bytes in the vertices index this list, so 0 is the root and 1 the hand. Names link
    // the bindings to the skeleton's bones.
    Kit::KitBoneBinding bindings[2] = {{"root", {}, {}}, {"L:hand", {}, {}}};
    Kit::KitMesh mesh{"skinned quad", &data, 0, nullptr, &topology, 2, bindings};
};

std::vector<uint8_t> SkinnedFile(uint64_t permutation) {
    CSkinnedQuad quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("skinned", "skeleton", TwoBones());
    writer.AddPermutation(permutation, std::vector<CModelFileWriter::Material>(1));
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

}  // namespace

// A decal on a skinned model meets the mesh where the pose has put it, not
// where the bind pose has it.
TEST_F(ModelGeometryTest, ASkinnedMeshGivesADecalItsPosedTriangles) {
    m_assets.Put(u"skinned.mdl", SkinnedFile(m_red));
    CModel* model = Create(u"skinned.mdl", m_red);
    const Mat34 everywhere = BoxSpace({0, 0, 0}, {1e6f, 1e6f, 1e6f});
    std::vector<Vec3> faces;
    // At rest the skin is the bind pose, and nothing reaches z = 10.
    const Mat34 high = BoxSpace({1, 1.5f, 10}, {3, 3, 0.5f});
    ASSERT_EQ(model->CollectDecalGeometry(everywhere, &faces), 2u);
    ExpectPoint(faces[2], {0, 3, 0});
    EXPECT_EQ(model->CollectDecalGeometry(high, &faces), 0u);
    // The hand raised by 10: its corner follows fully, the shared one half.
    Mat34 raised = Translation({0, 0, 10});
    // This sets the hand's world matrix directly, with no animation involved. The hand rests at
    // the origin, so a translation by 10 moves its full-weight corner from z = 0 to z = 10.
    ASSERT_TRUE(model->SetWorldBoneMatrix(1, &raised));
    faces.clear();
    ASSERT_EQ(model->CollectDecalGeometry(everywhere, &faces), 2u);
    ExpectPoint(faces[0], {0, 0, 0});
    ExpectPoint(faces[2], {0, 3, 10});
    // The shared corner gets 127/255 of the lift: 4 + 4.98 gives about 8.98. The tolerance is
    // wider than elsewhere because the weights pass through bytes.
    EXPECT_NEAR(faces[5].z, 4 + 10 * 127 / 255.0f, 1e-4f);
    // A decal up there now finds both triangles.
    faces.clear();
    // The two triangles share the corner now at 0, 3, 10, which lies inside the box's z range of
    // 9.5 to 10.5. The box is the one that found nothing at rest.
    EXPECT_EQ(model->CollectDecalGeometry(high, &faces), 2u);
    model->Release();
}

TEST_F(ModelGeometryTest, InstancesReachTheGraphicsModelAndARebuiltOne) {
    m_assets.Put(u"bush.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"bush.mdl", m_red);
    ASSERT_TRUE(model->m_model);
    const Mat34 placements[] = {Translation({10, 0, 0}), Translation({20, 0, 0}), Translation({30, 5, 0})};
    const uint32_t words[] = {7, 8, 9};
    model->SetInstances(3, placements, words);
    // The model is read through the captured pointer when the lambda runs, so the same checks hold
    // for the first graphics model and for the one that replaces it.
    auto expectHanded = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(m_graphics.instanceModel, model->m_model);
        ASSERT_EQ(m_graphics.instances.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_NEAR(m_graphics.instances[i].m[3], placements[i].m[3]);
            EXPECT_FLOAT_NEAR(m_graphics.instances[i].m[7], placements[i].m[7]);
        }
        EXPECT_EQ(m_graphics.instanceWords, (std::vector<uint32_t>{7, 8, 9}));
    };
    expectHanded("set");
    // The first placement is the model's own transform.
    EXPECT_FLOAT_NEAR(model->m_transform.m[3], 10.0f);
    Vec3 min{}, max{};
    // The box covers the instances together. The quad is 2 wide and 3 high, so x runs from 10 to
    // 30 + 2 = 32 and y ends at 5 + 3 = 8.
    ASSERT_TRUE(model->GetBoundingBox(&min, &max));
    EXPECT_FLOAT_NEAR(min.x, 10.0f);
    EXPECT_FLOAT_NEAR(max.x, 32.0f);
    EXPECT_FLOAT_NEAR(max.y, 8.0f);

    // Another permutation builds a new graphics model, which gets the list.
    CIGrModel* before = model->m_model;
    // The recorder is emptied first, so matching values afterwards must have been handed over
    // again during the rebuild. Green is not in the file, but asking for it still rebuilds with
    // the permutation the file has.
    m_graphics.instances.clear();
    m_graphics.instanceWords.clear();
    m_graphics.instanceModel = nullptr;
    model->SetPermutation(TokenFromStringA("green"), true, true);
    ASSERT_EQ(m_graphics.createdCounts.size(), 2u);
    ASSERT_NE(model->m_model, before);
    expectHanded("rebuilt");

    // Count 0 clears them, and a later rebuild hands nothing over.
    model->SetInstances(0, nullptr, nullptr);
    // Clearing is itself a call to the graphics model, with an empty list. After a rebuild the
    // list would look empty either way, so the number of calls is compared to show that none was
    // made.
    EXPECT_EQ(m_graphics.instanceModel, model->m_model);
    EXPECT_TRUE(m_graphics.instances.empty());
    const uint32_t calls = m_graphics.instanceCalls;
    model->SetPermutation(m_red, true, true);
    ASSERT_EQ(m_graphics.createdCounts.size(), 3u);
    EXPECT_EQ(m_graphics.instanceCalls, calls);
    model->Release();
}

// Colour and flags given after the graphics model exists reach it at once;
// a rebuilt graphics model takes the render flags given before, over its
// materials' own, and linked children follow when asked.
TEST_F(ModelGeometryTest, ColourAndFlagsReachTheGraphicsModelWhenGivenAndOnARebuild) {
    m_assets.Put(u"bush.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"bush.mdl", m_red);
    ASSERT_TRUE(model->m_model);
    const uint8_t tint[4] = {10, 20, 30, 40};
    model->SetColor(tint, false);
    EXPECT_EQ(m_graphics.color, (std::vector<uint8_t>{10, 20, 30, 40}));
    model->SetPassFlags(0x5);
    model->SetLightFlags(0x3);
    EXPECT_EQ(m_graphics.passFlags, 0x5u);
    EXPECT_EQ(m_graphics.lightFlags, 0x3u);

    m_graphics.renderFlags = 0x100;  // the materials' own
    // Starting from 0x100, adding 0x6 gives 0x106, and clearing 0x102 leaves 0x4. The clear takes
    // away one of the materials' bits as well as one just added.
    model->AddRenderFlags(0x6, false);
    model->ClearRenderFlags(0x102, false);
    EXPECT_EQ(m_graphics.renderFlags, 0x4u);
    m_graphics.renderFlags = 0x1102;  // a new graphics model's materials
    model->SetPermutation(TokenFromStringA("green"), true, true);
    ASSERT_EQ(m_graphics.createdCounts.size(), 2u);
    // The model keeps both its added and its cleared bits and applies them to the new materials'
    // flags: 0x1102 without 0x102 is 0x1000, and with 0x4 it is 0x1004. Bits that were never
    // mentioned, such as 0x1000, survive.
    EXPECT_EQ(m_graphics.renderFlags, 0x1004u);
    EXPECT_EQ(m_graphics.color, (std::vector<uint8_t>{10, 20, 30, 40}));

    // Setting, unlike adding and clearing, fixes the whole word. On the next rebuild the
    // materials' 0x1 is dropped and exactly the set value arrives.
    model->SetRenderFlags(0x2CC22, false);
    m_graphics.renderFlags = 0x1;
    model->SetPermutation(m_red, true, true);
    EXPECT_EQ(m_graphics.renderFlags, 0x2CC22u);

    CModel* child = Create(u"bush.mdl", m_red);
    model->LinkModel(TokenFromStringA("L:hand"), child, 0, 0, nullptr);
    // The last argument decides whether linked children follow: with false the child stays at 0,
    // with true it takes the same word. Adding 0x10 and clearing 0x1 then turns 0x1081 into 0x1090
    // on the child too.
    model->SetRenderFlags(0x1081, false);
    EXPECT_EQ(child->GetRenderFlags(), 0u);
    model->SetRenderFlags(0x1081, true);
    EXPECT_EQ(child->GetRenderFlags(), 0x1081u);
    model->AddRenderFlags(0x10, true);
    model->ClearRenderFlags(0x1, true);
    EXPECT_EQ(child->GetRenderFlags(), 0x1090u);
    model->UnlinkModel(child);
    child->Release();
    model->Release();
}

// The owner's flag word is the owner's: bits come and go one by one and a
// linked child has its own. Only the outline bits reach the draws, also
// those of a rebuilt graphics model; the render flags never see any.
TEST_F(ModelGeometryTest, OwnerFlagsStayWithTheModelAndOnlyTheOutlineBitsAreDrawn) {
    m_assets.Put(u"bush.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"bush.mdl", m_red);
    ASSERT_TRUE(model->m_model);
    CModel* child = Create(u"bush.mdl", m_red);
    model->LinkModel(TokenFromStringA("L:hand"), child, 0, 0, nullptr);
    EXPECT_EQ(model->GetOwnerFlags(), 0u);
    m_graphics.renderFlags = 0x100;

    model->SetOwnerFlags(0x40);
    EXPECT_EQ(m_graphics.drawBits, 0x40u);
    // SetOwnerFlags adds to the word instead of replacing it, so 0x40 and 0x81 make 0xC1. The
    // draws receive the part within 0xC0, which here is both outline bits, and never see the 0x1.
    model->SetOwnerFlags(0x81);
    EXPECT_EQ(m_graphics.drawBits, 0xC0u);
    model->ClearOwnerFlags(0x40);
    EXPECT_EQ(model->GetOwnerFlags(), 0x81u);
    EXPECT_EQ(m_graphics.drawBits, 0x80u);
    model->SetOwnerFlags(0x80);  // already set
    model->ClearOwnerFlags(0x2);  // never set
    EXPECT_EQ(model->GetOwnerFlags(), 0x81u);
    EXPECT_EQ(m_graphics.drawBits, 0x80u);
    EXPECT_EQ(child->GetOwnerFlags(), 0u);
    EXPECT_EQ(model->GetRenderFlags(), 0u);
    EXPECT_EQ(m_graphics.renderFlags, 0x100u);

    // The recorded bits are wiped so that 0x80 can return only by being handed to the rebuilt
    // graphics model. The wipe does not touch the model's own word, which stays 0x81.
    m_graphics.drawBits = 0;
    model->SetPermutation(TokenFromStringA("green"), true, true);
    EXPECT_EQ(model->GetOwnerFlags(), 0x81u);
    EXPECT_EQ(m_graphics.drawBits, 0x80u);
    IModel* asOwner = model;  // what the owners hold
    asOwner->ClearOwnerFlags(0xC0);
    EXPECT_EQ(asOwner->GetOwnerFlags(), 0x1u);
    EXPECT_EQ(m_graphics.drawBits, 0u);

    model->UnlinkModel(child);
    child->Release();
    model->Release();
}

// The file's distances replace the defaults, each kept within range; a zero
// keeps its default.
TEST_F(ModelGeometryTest, TheFilesLodDistancesReplaceTheDefaultsWithinRange) {
    // Near and far are handled separately. A far distance of 900 beside the default near of 3500
    // is accepted as it is, with no ordering forced between them. In the last row 250000 is cut to
    // 100000, and -5 becomes 0 instead of the default, since a plain 0 is what stands for not
    // given.
    struct Case {
        float fileNear, fileFar;
        float lodNear, lodFar;
    } const cases[] = {
        {0, 0, 3500, 7500},
        {500, 900, 500, 900},
        {0, 900, 3500, 900},
        {400, 0, 400, 7500},
        {250000, -5, 100000, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileNear << " " << c.fileFar);
        const std::u16string path = LodFile(c.fileNear, c.fileFar, &n);
        CModel* model = Create(path.c_str());
        EXPECT_FLOAT_NEAR(model->m_lodNear, c.lodNear);
        EXPECT_FLOAT_NEAR(model->m_lodFar, c.lodFar);
        // The override fields keep the file's numbers as written, before the range is applied, so
        // 250000 stays 250000 here.
        EXPECT_FLOAT_NEAR(model->m_lodNearOverride, c.fileNear);
        EXPECT_FLOAT_NEAR(model->m_lodFarOverride, c.fileFar);
        model->Release();
    }
}

// Replaced geometry takes the bank file's distance where it is above 1 and
// not below the geometry's. The distances start again from the replaced
// defaults and the earlier file's distances, which the new ones replace
// only where those left a default.
TEST_F(ModelGeometryTest, ReplacedGeometryTakesTheBanksLargerLodDistances) {
    // In the second row the bank's near of 400 is below the geometry's 500, so the override is
    // 500, while the distance in use stays at the 400 already taken from the bank file. In the
    // third row the bank's far of 1 is not above 1, so the override remains 0, yet 1 is still in
    // use. With no distances at all, 800 and 1800 apply.
    struct Case {
        float bankNear, bankFar, geometryNear, geometryFar;
        float overrideNear, overrideFar, lodNear, lodFar;
    } const cases[] = {
        {600, 0, 500, 900, 600, 900, 600, 900},
        {400, 1000, 500, 900, 500, 1000, 400, 1000},
        {700, 1, 0, 0, 700, 0, 700, 1},
        {0, 0, 0, 0, 0, 0, 800, 1800},
        {1.5f, 1, 0, 0, 1.5f, 0, 1.5f, 1},
        {1, 1.5f, 0, 0, 0, 1.5f, 1, 1.5f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bankNear << " " << c.bankFar << " " << c.geometryNear << " "
                                        << c.geometryFar);
        const std::u16string bank = LodFile(c.bankNear, c.bankFar, &n);
        const std::u16string geometry = LodFile(c.geometryNear, c.geometryFar, &n);
        CModel* model = Create(bank.c_str());
        const wchar* paths[1] = {geometry.c_str()};
        // The model keeps its first file as the bank and takes its meshes from the second, so both
        // files' distances are in play from here.
        model->SetGeometry(1, paths);
        EXPECT_TRUE(model->IsReady());
        EXPECT_FLOAT_NEAR(model->m_lodNearOverride, c.overrideNear);
        EXPECT_FLOAT_NEAR(model->m_lodFarOverride, c.overrideFar);
        EXPECT_FLOAT_NEAR(model->m_lodNear, c.lodNear);
        EXPECT_FLOAT_NEAR(model->m_lodFar, c.lodFar);
        model->Release();
    }
}

// A model that waits for its first play is hidden as soon as its load
// finishes, before any frame has updated it.
TEST_F(ModelGeometryTest, AModelWaitingForItsFirstPlayIsHiddenWhenItsLoadFinishes) {
    m_assets.Put(u"waits.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"waits.mdl", m_red, MODEL_LOAD_NO_AUTO_PLAY);
    ASSERT_TRUE(model->m_model);
    // The key is checked before it is read, because operator[] on a map adds a missing key with
    // the value false. Without this check the next line would pass even if nothing had been
    // disabled.
    ASSERT_EQ(m_graphics.enabled.count(-1), 1u);
    EXPECT_FALSE(m_graphics.enabled[-1]);
    model->Release();
}

// Replaced geometry loads now or is requested by the model's flags or by
// the global ones, which it does not copy.
TEST_F(ModelGeometryTest, GlobalLoadNowLoadsReplacedGeometryAtOnce) {
    int n = 0;
    const std::u16string bank = LodFile(0, 0, &n);
    const std::u16string geometry = LodFile(0, 0, &n);
    const std::u16string later = LodFile(0, 0, &n);
    CModel* model = Create(bank.c_str());
    // Create loaded the model with this flag, so it is taken off here. What loads the next
    // geometry at once can then be nothing but the global flag.
    model->m_flags &= ~MODEL_FLAG_LOAD_NOW;
    const wchar* paths[1] = {geometry.c_str()};
    ModelSetGlobalFlags(MODEL_LOAD_NOW);
    model->SetGeometry(1, paths);
    // The global flags are module-wide, so they are cleared as soon as the call returns. Otherwise
    // the second SetGeometry, and later tests, would load at once as well.
    ModelSetGlobalFlags(0);
    EXPECT_TRUE(model->IsReady());
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_LOAD_NOW);
    paths[0] = later.c_str();
    model->SetGeometry(1, paths);
    EXPECT_FALSE(model->IsLoadFinalized()) << "without either flag the model waits for the manager";
    model->Release();
}

TEST_F(ModelGeometryTest, TextureQueriesWantAnEmptyArray) {
    m_assets.Put(u"queried.mdl", PermutedFile(m_red, 1, {}));
    CModel* model = Create(u"queried.mdl", m_red);
    ASSERT_GE(model->m_submodelCount, 1u);
    TFArray<const wchar*> names;
    // Each array already holds one element, which breaks the precondition. The death checks run
    // the call in a separate process, so the failing assertion ends that process and the model
    // here can still be released normally.
    names.Add(nullptr);
    TFArray<uint32_t> flags;
    flags.Add(0);
    TFArray<uint64_t> tokens;
    tokens.Add(0);
    EXPECT_DEATH(model->GetSubmodelTextureNames(0, &names), "outFilenames && !outFilenames->Count");
    EXPECT_DEATH(model->GetSubmodelTextureFlags(0, &flags), "flags && !flags->Count");
    EXPECT_DEATH(model->GetSubmodelTextureTokens(0, &tokens), "tokens && !tokens->Count");
    model->Release();
}

// Permutations are found by token in the file's sorted list; all ones
// means the first; a token that is not there gives the first with the log
// line, whether it lies between the file's tokens or above them.
TEST_F(ModelGeometryTest, PermutationsAreFoundByTokenInTheSortedList) {
    // The first two tokens share their upper half and differ in the lower one by 5, while the
    // third differs in the upper half. A lookup that compared just 32 bits would mix some of them
    // up.
    const uint64_t first = 0x0000000100000000ull, second = 0x0000000100000005ull, third = 0x0000000200000000ull;
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("permuted", "skeleton", TwoBones());
    // Each permutation's material marks its submodel by its flags.
    CModelFileWriter::Material plain, snap, below;
    // Bit 10 of the file's material flags shows up as the snap flag of the submodel, and bit 2 as
    // the below-LOD2 flag. That tells which permutation was chosen without asking for its token.
    snap.materialFlags = 1u << 10;
    below.materialFlags = 1u << 2;
    writer.AddPermutation(first, {plain});
    writer.AddPermutation(second, {snap});
    writer.AddPermutation(third, {below});
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"three.mdl", Bytes(out));
    struct Case {
        uint64_t token;
        uint32_t flags;
        bool logged;
    };
    // The token ending in 3 falls between the first two, and the one starting with 3 lies above
    // the last. Both end at the first permutation with a log line, while all ones gets there
    // silently.
    const Case cases[] = {
        {first, 0, false},
        {second, SUBMODEL_FLAG_SNAP, false},
        {third, SUBMODEL_FLAG_BELOW_LOD2, false},
        {~0ull, 0, false},
        {0x0000000100000003ull, 0, true},
        {0x0000000300000000ull, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.token);
        // The log is emptied for each case, so a line from an earlier lookup cannot count for this
        // one.
        m_log.Clear();
        CModel* model = Create(u"three.mdl", c.token);
        ASSERT_EQ(model->GetSubmodelCount(), 1u);
        EXPECT_EQ(model->m_submodelData[0].flags & (SUBMODEL_FLAG_SNAP | SUBMODEL_FLAG_BELOW_LOD2), c.flags);
        EXPECT_EQ(m_log.Count("not found, auto selecting permutation"), c.logged ? 1u : 0u);
        model->Release();
    }
}
