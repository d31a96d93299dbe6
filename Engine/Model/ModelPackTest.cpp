/*
 * Checks the layout tables and the filter that brings model packfiles up to the newest chunk
 * versions. Most filter tests build a chunk in an old layout through CPackRecord, pack it with
 * Loaded, run ModelPackfileFilter, then lock the chunk at its newest version and read it through
 * the C++ structs. A zero result from the filter means that the load failed, and the chunk's
 * version is then -1. Each chunk that a test locks is unlocked again before the pack is released.
 */
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelPackLayouts.h"
#include "Engine/Model/ModelPackRecord.h"
#include "Engine/Model/ModelPackTestSupport.h"
#include "Engine/Model/ModelPackUpgrade.h"
#include "Engine/Model/ModelPackValues.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace NModel;
using namespace ModelPackTest;

namespace {

// The member count is also the index of the closing record, whose name is that of the layout.
const char* LayoutName(const PackTypeDef* def) {
    return def[PackDefMemberCount(def)].name;
}

// Adds up member sizes with file pointers, where CPackRecord uses memory pointers. The parameter
// nth picks among members of the same name, counted from 0.
uint32_t FileOffset(const PackTypeDef* def, const char* member, uint32_t nth = 0) {
    uint32_t at = 0;
    for (const PackTypeDef* m = def; m->type != PACK_DEF_END; ++m) {
        // The count drops only on a name match, since && skips the decrement otherwise. With nth =
        // 1 the first "rotate" compares 1 with 0 and is passed, and the second compares 0 and
        // returns.
        if (!strcmp(m->name, member) && nth-- == 0)
            return at;
        at += PackDefMemberSize(m, PACK_FILE_POINTER_BYTES);
    }
    // No layout is this large, so an absent name cannot be mistaken for an offset.
    return ~0u;
}

// A "SKEL" chunk that holds its skeleton in the file.
struct CInlineSkeleton {
    // The members point at one another and into the bone vector. A copy would still point into the
    // object it came from, so build it in place and keep it alive while its record is used.
    explicit CInlineSkeleton(std::vector<Kit::KitBone> boneList) : bones(std::move(boneList)) {
        skeleton = {"s", static_cast<uint32_t>(bones.size()), bones.data(), 0, {}};
        model.Name = "m";
        model.Skeleton = &skeleton;
        skeletonData.grannyModel = &model;
    }
    CPackRecord Record() { return CPackRecord(MODEL_FILE_SKELETON_DEF, &fileSkeleton); }

    std::vector<Kit::KitBone> bones;
    Kit::KitSkeleton skeleton{};
    Kit::KitModel model{};
    ModelSkeletonData skeletonData{};
    // The second member, the file reference, stays null, which makes this a skeleton held in the
    // file itself.
    ModelFileSkeleton fileSkeleton{&skeletonData, nullptr};
};

}  // namespace

TEST(ModelPackLayouts, NewestLayoutsHaveTheirFileSizesAndMatchTheirRecords) {
    // One row ties a table to its size in the file and to the C++ struct that is laid over the
    // locked chunk.
    struct Expect {
        const PackTypeDef* def;
        uint32_t fileBytes;
        uint32_t memBytes;  // 0 for layouts with no record of their own
    };
    const Expect layouts[] = {
        {MODEL_FILE_DATA_DEF, 100, sizeof(ModelFileData)},
        {MODEL_PERMUTATION_DEF, 16, sizeof(ModelPermutationData)},
        {MODEL_MATERIAL_DEF, 65, sizeof(ModelMaterialData)},
        {MODEL_TEXTURE_DEF, 29, sizeof(ModelTextureData)},
        {MODEL_CONSTANT_DATA_DEF, 24, sizeof(ModelConstantData)},
        {MODEL_UVTRANS_LINK_DEF, 13, sizeof(ModelUVTransLink)},
        {MODEL_MATERIAL_TEX_TRANSFORM_DEF, 53, sizeof(ModelMaterialTexTransform)},
        {MODEL_MESH_DEF, 92, sizeof(ModelMeshData)},
        {MODEL_MESH_MORPH_VERT_DEF, 14, sizeof(ModelMeshMorphVert)},
        {MODEL_GR_BOUND_DATA_DEF, 28, sizeof(ModelGrBoundData)},
        {MODEL_PARTICLE_CLOUD_DEF, 64, sizeof(ModelParticleCloud)},
        {MODEL_PARTICLE_EMITTER_DEF, 331, sizeof(ModelParticleEmitter)},
        {MODEL_PARTICLE_CURVE_DEF, 9, sizeof(ModelParticleCurve)},
        {MODEL_OBSTACLE_DATA_DEF, 46, sizeof(ModelObstacleData)},
        {MODEL_STREAK_DEF, 68, sizeof(ModelStreak)},
        {MODEL_EFFECT_LIGHT_DEF, 23, sizeof(ModelEffectLight)},
        {MODEL_CLOTH_DATA_DEF, 166, sizeof(ModelClothData)},
        {MODEL_CLOTH_SOFT_LOCK_DEF, 3, sizeof(ModelClothSoftLock)},
        {MODEL_LIGHTNING_BOLT_DEF, 138, sizeof(ModelLightningBolt)},
        {MODEL_LIGHTNING_NODE_DEF, 37, sizeof(ModelLightningNode)},
        {MODEL_BONE_OFFSET_DATA_DEF, 84, sizeof(ModelBoneOffsetData)},
        {MODEL_FILE_ANIMATION_BANK_DEF, 32, sizeof(ModelFileAnimationBank)},
        {MODEL_ANIMATION_DEF, 168, sizeof(ModelAnimationData)},
        {MODEL_TRACK_TYPE_DATA_DEF, 25, sizeof(ModelTrackTypeData)},
        {MODEL_COMPOUND_ANIMATION_DATA_DEF, 32, sizeof(ModelCompoundAnimationData)},
        {MODEL_FILE_COLLISION_DEF, 48, sizeof(ModelFileCollisionV10)},
        {MODEL_COLLISION_BOX_DEF, 41, sizeof(ModelCollisionBoxV10)},
        {MODEL_FILE_TOOL_DEF, 52, sizeof(ModelFileTool)},
        {MODEL_FILE_ROOT_MOTION_DEF, 8, sizeof(ModelFileRootMotion)},
        {MODEL_FILE_SKELETON_DEF, 8, sizeof(ModelFileSkeleton)},
        {MODEL_SKELETON_DATA_DEF, 44, sizeof(ModelSkeletonData)},
        {MODEL_GRANNY_MODEL_DEF, 92, sizeof(Kit::KitModel)},
        {MODEL_GRANNY_SKELETON_DEF, 24, sizeof(Kit::KitSkeleton)},
        {MODEL_BONE_DEF, 152, sizeof(Kit::KitBone)},
        {MODEL_TRANSFORM_DEF, 68, sizeof(Kit::KitTransform)},
        {MODEL_BONE_CONSTRAINT_DEF, 98, sizeof(ModelBoneConstraint)},
        {MODEL_BONE_SYMMETRY_DEF, 16, sizeof(ModelBoneSymmetry)},
        {MODEL_TRACK_MASK_DEF, 16, sizeof(ModelTrackMask)},
        {MODEL_PROPERTY_DATA_DEF, 32, sizeof(ModelPropertyData)},
        {MODEL_FILE_PROPERTIES_DEF, 16, sizeof(ModelFileProperties)},
        {MODEL_GR2_DATA_DEF, 16, sizeof(ModelGr2Data)},
        {MODEL_FILE_ICON_DEF, 8, sizeof(ModelFileIcon)},
    };
    for (const Expect& e : layouts) {
        // The same table is measured twice. File pointers give the stored size, and memory
        // pointers must give sizeof the struct, or casts of locked chunks would read members at
        // wrong offsets.
        EXPECT_EQ(PackDefSize(e.def, PACK_FILE_POINTER_BYTES), e.fileBytes) << LayoutName(e.def);
        EXPECT_EQ(PackDefSize(e.def, PACK_MEM_POINTER_BYTES), e.memBytes) << LayoutName(e.def);
        // The closing record states the file size as well, and it must agree with the sum of the
        // members. Adding a member means updating both.
        EXPECT_EQ(e.def[PackDefMemberCount(e.def)].arrayCount, e.fileBytes) << LayoutName(e.def);
    }
    // Two members share a name; a misspelt one keeps its spelling.
    EXPECT_EQ(FileOffset(MODEL_MATERIAL_TEX_TRANSFORM_DEF, "rotate", 0), 45u);
    // The second "rotate" fills the last four bytes of the 53-byte layout, 49 + 4.
    EXPECT_EQ(FileOffset(MODEL_MATERIAL_TEX_TRANSFORM_DEF, "rotate", 1), 49u);
    EXPECT_EQ(FileOffset(MODEL_CLOTH_DATA_DEF, "lockedTanegents"), 134u);
    // Offset 330 in a record of 331 bytes makes this the last member, one byte wide.
    EXPECT_EQ(FileOffset(MODEL_PARTICLE_EMITTER_DEF, "spawnShape"), 330u);
    // The last four bytes of the 100-byte root, so a member put in before it would shift this
    // offset.
    EXPECT_EQ(FileOffset(MODEL_FILE_DATA_DEF, "boundingSphere"), 96u);
    // Option words: flags carry 2, tokens 3; the kind stays in the low half.
    EXPECT_EQ(MODEL_TEXTURE_DEF[1].type, PACK_DEF_DWORD | (2u << 16));
    // The option sits in the upper 16 bits, so comparing the whole word with PACK_DEF_QWORD would
    // fail.
    EXPECT_EQ(MODEL_TEXTURE_DEF[2].type, PACK_DEF_QWORD | (3u << 16));
    // PACK_DEF_TYPE leaves only the kind, which is what code should compare when a member may
    // carry an option.
    EXPECT_EQ(PACK_DEF_TYPE(MODEL_MESH_DEF[3].type), static_cast<uint32_t>(PACK_DEF_EMBED));
}

// Pins the table row by row: the order of the chunks, the number of versions, which versions have
// an upgrade function and which are stepped over. A new chunk version has to be entered here too.
TEST(ModelPackLayouts, FilterTableListsEveryVersionWithItsMarks) {
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    struct Expect {
        const char* id;
        uint32_t versions;
        std::vector<uint32_t> upgrades;
        std::vector<uint32_t> flagged;
    };
    // Counts include version 0, so 65 versions of "MODL" are numbered 0 to 64. In these rows no
    // version is both an upgrade and stepped over, and some are neither.
    const Expect table[] = {
        {"MODL", 65, {6, 8, 11, 20, 21, 23, 24, 25, 26, 29, 34, 35, 36, 38, 39, 40, 44, 46, 47, 48, 50, 51, 52, 53, 55,
                      58, 59, 60, 61, 62, 63},
         {30, 31, 32, 33, 41, 42, 45, 49, 54, 56, 57, 64}},
        {"ANIM", 24, {12, 14, 17, 18, 23}, {13, 15, 16, 19, 20, 21, 22}},
        {"COLL", 5, {3}, {}},
        {"TOOL", 11, {5, 6, 10}, {7, 8}},
        {"ROOT", 2, {1}, {}},
        {"GAME", 1, {}, {}},
        {"SKEL", 1, {}, {}},
        {"PRPS", 1, {}, {}},
    };
    ASSERT_EQ(count, 8u);
    for (uint32_t i = 0; i < count; ++i) {
        // The id is four characters stored in a 32-bit number. The fifth byte stays zero and ends
        // the string for the comparison.
        char id[5] = {};
        memcpy(id, &rows[i].chunkId, 4);
        EXPECT_STREQ(id, table[i].id);
        ASSERT_EQ(rows[i].versionCount, table[i].versions) << id;
        std::vector<uint32_t> upgrades, flagged;
        for (uint32_t v = 0; v < rows[i].versionCount; ++v) {
            // Every version needs a root, even one that is stepped over.
            EXPECT_TRUE(rows[i].versions[v].rootType) << id << v;
            if (rows[i].versions[v].filterFunc)
                upgrades.push_back(v);
            if (rows[i].versions[v].skip)
                flagged.push_back(v);
        }
        EXPECT_EQ(upgrades, table[i].upgrades) << id;
        EXPECT_EQ(flagged, table[i].flagged) << id;
    }
    // Compares addresses, so the last version must use the named newest table itself and not an
    // equal copy.
    EXPECT_EQ(rows[0].versions[64].rootType, MODEL_FILE_DATA_DEF);
    EXPECT_EQ(rows[1].versions[23].rootType, MODEL_FILE_ANIMATION_BANK_DEF);
    EXPECT_STREQ(LayoutName(rows[0].versions[0].rootType), "ModelFileDataV0");
    EXPECT_EQ(PackDefSize(rows[0].versions[0].rootType, PACK_FILE_POINTER_BYTES), 32u);
    // The oldest roots are pinned by size, since files stored in those versions can only be read
    // while the layouts stay as they are.
    EXPECT_EQ(PackDefSize(Root(MODEL_CHUNK_COLL, 0), PACK_FILE_POINTER_BYTES), 40u);
    EXPECT_EQ(PackDefSize(Root(MODEL_CHUNK_TOOL, 0), PACK_FILE_POINTER_BYTES), 12u);
}

// A file already at the newest versions must come out byte for byte the same, so the filter may
// not rewrite or reorder what needs no conversion.
TEST(ModelPackFilter, NewestFileLeavesTheFilterAsItCame) {
    const std::vector<uint8_t> bytes = ModelTest::QuadModelFile();
    NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_TRUE(pack);
    EXPECT_NE(ModelPackfileFilter(pack), 0u);
    TFArray<uint8_t> after;
    pack->Write(&after);
    EXPECT_EQ(ModelTest::Bytes(after), bytes);
    pack->Release();
}

TEST(ModelPackFilter, NewerChunkThanThisProgramFailsTheLoadWithItsReason) {
    TestSupport::CLogLines log;
    CBuilder b;
    // Version 65 is one past the newest. No layout exists for it, so the chunk borrows the one of
    // version 64, and the filter must refuse it by its number.
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 65, b.New(MODEL_FILE_DATA_DEF)}});
    ASSERT_TRUE(pack);
    EXPECT_EQ(ModelPackfileFilter(pack), 0u);
    // The chunk is gone from the pack after the failure, so nobody can lock data of an unknown
    // layout.
    EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_MODL), -1);
    EXPECT_TRUE(log.Has(u"Exe version is behind the latest data version", LOG_ERROR));
    pack->Release();
}

// Version 29 lies just before the stepped-over versions 30 to 33, so the first upgrade to run is
// the one into 34. One model carries a mesh, a streak and a material to follow through the rest of
// the chain.
TEST(ModelPackFilter, Version29ConvertsOverTheFlaggedVersionsAndEveryUpgradeOnce) {
    CBuilder b;
    CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 29));
    SetModel(&b, root, {"root", "body:arm"});
    ModelTest::CQuadMesh quad;
    TFArray<uint8_t> blob;
    Kit::KitWriteBlob(Kit::KIT_MESH_TYPE, &quad.mesh, &blob);
    CPackRecord mesh = b.Pointers(root, "meshes", 1)[0];
    // The embedded mesh member holds the serialized kit mesh as an array of bytes. The record
    // keeps only its address, so the blob must stay alive while the record is read.
    CPackRecord tree = mesh.Inline("mesh");
    tree.SetArray("mesh", blob.Count(), blob.Ptr());
    // An index into the bones given to SetModel, so 1 means "body:arm".
    const uint32_t visBone = 1;
    memcpy(b.Array(mesh, "visBoneIndices", 1).Data(), &visBone, 4);
    // A box from -1 to 1 on each axis has the half diagonal sqrt(1 + 1 + 1), about 1.732, which
    // the distance checks below start from.
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    mesh.Set("minBound", lo);
    mesh.Set("maxBound", hi);
    CPackRecord streaks = b.Pointer(root, "streakData");
    CPackRecord streak = b.Array(streaks, "streaks", 1);
    const float acceleration[3] = {1, 2, 3};
    streak.Set("acceleration", acceleration);
    CPackRecord material = b.Pointers(root, "materials", 1)[0];
    // The value 7 only marks this material, so that it can be recognized in the permutation at the
    // end.
    material.Set<uint32_t>("sortOrder", 7);

    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 29, root}});
    ASSERT_TRUE(pack);
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    ASSERT_EQ(pack->GetChunkVersion(MODEL_CHUNK_MODL), 64);
    const ModelFileData* data = static_cast<const ModelFileData*>(pack->LockChunk(MODEL_CHUNK_MODL, 64, nullptr));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->meshes.count, 1u);
    const ModelMeshData* out = ModelPtrAt(data->meshes, 0);
    // The index has become a token of the bone's name without the part up to the colon: "body:arm"
    // gives "arm".
    EXPECT_EQ(out->visBone, TokenFromStringA("arm"));
    // The velocity took the acceleration once; a second run would have zeroed it.
    ASSERT_TRUE(data->streakData);
    ASSERT_EQ(data->streakData->streaks.count, 1u);
    // Records in the chunk are unpadded, so the streak and its vectors are copied into aligned
    // locals before they are read as floats.
    ModelStreak s;
    memcpy(&s, data->streakData->streaks.data, sizeof(s));
    float velocity[3], accelerationAfter[3];
    memcpy(velocity, s.velocity, sizeof(velocity));
    memcpy(accelerationAfter, s.acceleration, sizeof(accelerationAfter));
    EXPECT_FLOAT_NEAR(std::vector<float>(velocity, velocity + 3), std::vector<float>({1, 2, 3}));
    EXPECT_FLOAT_NEAR(std::vector<float>(accelerationAfter, accelerationAfter + 3), std::vector<float>({0, 0, 0}));
    // Distances from the box (half diagonal sqrt(3)), one bound per binding,
    // the materials in one permutation.
    EXPECT_FLOAT_NEAR(data->lodOverride[0], std::sqrt(3.0f) / (0.16f * MODEL_LOD_FRACTION_DIVISOR));
    // The smaller fraction gives the larger distance: 0.16 / 0.09 makes this one about 1.78 times
    // the first.
    EXPECT_FLOAT_NEAR(data->lodOverride[1], std::sqrt(3.0f) / (0.09f * MODEL_LOD_FRACTION_DIVISOR));
    EXPECT_EQ(out->bounds.count, 2u);
    EXPECT_EQ(out->materialIndex, ~0u);
    ASSERT_EQ(data->permutations.count, 1u);
    ASSERT_EQ(data->permutations.data[0].materials.count, 1u);
    EXPECT_EQ(ModelPtrAt(data->permutations.data[0].materials, 0)->sortOrder, 7u);
    // This chunk is finished with before the next one is locked, so pointers into it must not be
    // used below.
    pack->UnlockChunk(MODEL_CHUNK_MODL);
    // The skeleton moved into its own chunk, its name the hash of its bones.
    const ModelFileSkeleton* skel = static_cast<const ModelFileSkeleton*>(pack->LockChunk(MODEL_CHUNK_SKEL, 0, nullptr));
    ASSERT_TRUE(skel && skel->skeletonData && skel->skeletonData->grannyModel);
    const Kit::KitSkeleton* skeleton = skel->skeletonData->grannyModel->Skeleton;
    ASSERT_TRUE(skeleton);
    ASSERT_EQ(skeleton->BoneCount, 2u);
    EXPECT_STREQ(skeleton->Bones[1].Name, "body:arm");
    EXPECT_EQ(std::string(skeleton->Name), std::to_string(ModelSkeletonHash(skeleton)));
    pack->UnlockChunk(MODEL_CHUNK_SKEL);
    // The source pack held only the model chunk, so the conversion itself must have added the
    // properties chunk.
    EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_PRPS), 0);
    pack->Release();
}

// Version 11 moves a cloud's curves to the emitters it names, with the new
// defaults; an emitter that no cloud names keeps its flags and zeroes.
TEST(ModelPackFilter, Version11GivesCurvesAndDefaultsOnlyToTheEmittersCloudsName) {
    CBuilder b;
    CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 10));
    CPackRecord clouds = b.Pointer(root, "cloudData");
    CPackRecord emitters = b.Array(clouds, "emitters", 2);
    // Array returns a record over the first element, so later elements are reached by adding the
    // layout's size in memory.
    const uint32_t stride = PackDefSize(emitters.Def(), PACK_MEM_POINTER_BYTES);
    for (uint32_t i = 0; i < 2; ++i)
        CPackRecord(emitters.Def(), emitters.Data() + i * stride).Set<uint32_t>("flags", 0x108);
    CPackRecord cloud = b.Array(clouds, "clouds", 1);
    // The cloud names only the second emitter. The first one is there to show that an unnamed
    // emitter gets none of the new data.
    const uint32_t named = 1;
    memcpy(b.Array(cloud, "emitterIndices", 1).Data(), &named, 4);
    cloud.Set<uint8_t>("opacityCurveType", 2);
    const float key[2] = {0.5f, 0.25f};
    memcpy(b.Array(cloud, "opacityKeys", 1).Data(), key, sizeof(key));
    CPackRecord book = b.Array(cloud, "flipbook", 1);
    book.Set<uint8_t>("columns", 4);
    book.Set<uint8_t>("rows", 2);
    // Written as an integer here and read back as a float below, so the upgrade has to convert the
    // number and not copy its bits.
    book.Set<uint32_t>("fps", 12);
    book.Set<uint8_t>("flags", 3);

    // Stored at version 10, so the upgrade into 11 is the first to run.
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 10, root}});
    ASSERT_TRUE(pack);
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    void* data = pack->LockChunk(MODEL_CHUNK_MODL, 64, nullptr);
    ASSERT_TRUE(data);
    // Walks the result by member name with the newest layout, through the same class that wrote
    // the old one.
    CPackRecord out = CPackRecord(Root(MODEL_CHUNK_MODL, 64), data).Ptr("cloudData");
    ASSERT_TRUE(out);
    ASSERT_EQ(out.Count("emitters"), 2u);
    struct {
        uint32_t index;
        uint32_t flag8;
        float wind;
        float rectRight;
        bool curve;
    } const cases[] = {{0, 0x08, 0, 0, false}, {1, 0, 1, 1, true}};
    // Both emitters start with flags 0x108. The unnamed one keeps 0x08, while the named one loses
    // it, gets a wind of 1 and a rectangle from 0 to 1, and has a curve and a flipbook.
    for (const auto& c : cases) {
        CPackRecord emitter = out.At("emitters", c.index);
        // The mask leaves only the two bits set at the start, so the check allows other flags to
        // change. Bit 0x100 must survive in both emitters.
        EXPECT_EQ(emitter.Get<uint32_t>("flags") & 0x108, 0x100 | c.flag8) << c.index;
        float wind[2], rect[4];
        memcpy(wind, emitter.Address("spawnWindEmit"), sizeof(wind));
        memcpy(rect, emitter.Address("texCoordRect"), sizeof(rect));
        EXPECT_FLOAT_EQ(wind[0], c.wind) << c.index;
        EXPECT_FLOAT_EQ(wind[1], c.wind) << c.index;
        EXPECT_FLOAT_EQ(rect[0], 0.0f) << c.index;
        EXPECT_FLOAT_EQ(rect[1], 0.0f) << c.index;
        EXPECT_FLOAT_EQ(rect[2], c.rectRight) << c.index;
        EXPECT_FLOAT_EQ(rect[3], c.rectRight) << c.index;
        EXPECT_EQ(emitter.Get<uint32_t>("opacityCurvePreset"), 0u) << c.index;
        CPackRecord flipbook = emitter.Ptr("flipbook");
        // An assertion, because the block below reads through the flipbook only where one is
        // expected.
        ASSERT_EQ(bool(flipbook), c.curve) << c.index;
        if (flipbook) {
            EXPECT_EQ(flipbook.Get<uint8_t>("columns"), 4);
            EXPECT_EQ(flipbook.Get<uint8_t>("rows"), 2);
            EXPECT_FLOAT_EQ(flipbook.Get<float>("fps"), 12.0f);
        }
        CPackRecord curve = emitter.Ptr("opacityCurve");
        ASSERT_EQ(bool(curve), c.curve) << c.index;
        if (curve) {
            EXPECT_EQ(curve.Get<uint8_t>("curveType"), 2);
            ASSERT_EQ(curve.Count("keys"), 1u);
            float keys[2];
            memcpy(keys, curve.At("keys", 0).Data(), sizeof(keys));
            // The second float of the key arrives unchanged, so the key went over whole and not
            // just the count.
            EXPECT_FLOAT_EQ(keys[1], 0.25f);
        }
    }
    pack->UnlockChunk(MODEL_CHUNK_MODL);
    pack->Release();
}

// Both models must end up with a skeleton chunk and a properties chunk, even where one of them has
// little to store.
TEST(ModelPackFilter, Version61WritesSkeletonAndPropertiesChunks) {
    CBuilder b;
    // A model that names another file's skeleton, and one with its own.
    CPackRecord byReference = b.New(Root(MODEL_CHUNK_MODL, 61));
    byReference.Set("modelReference", b.Text(u"other.mdl"));
    CPackRecord own = b.New(Root(MODEL_CHUNK_MODL, 61));
    SetModel(&b, own, {"root"});
    // The radius is set on the old model record and is expected later in the bounding sphere of
    // the newest root.
    own.Ptr("model").Set("radius", 5.0f);
    CPackRecord property = b.Array(own, "properties", 1);
    property.Set<uint64_t>("id", 77);
    // Each root gets a pack of its own, so the chunks made for one model cannot be taken for those
    // of the other.
    for (CPackRecord root : {byReference, own}) {
        NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 61, root}});
        ASSERT_NE(ModelPackfileFilter(pack), 0u);
        EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_SKEL), 0);
        EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_PRPS), 0);
        const ModelFileSkeleton* skel = static_cast<const ModelFileSkeleton*>(pack->LockChunk(MODEL_CHUNK_SKEL, 0, nullptr));
        const ModelFileProperties* props =
            static_cast<const ModelFileProperties*>(pack->LockChunk(MODEL_CHUNK_PRPS, 0, nullptr));
        const ModelFileData* data = static_cast<const ModelFileData*>(pack->LockChunk(MODEL_CHUNK_MODL, 64, nullptr));
        ASSERT_TRUE(skel && props && data && data->boundingSphere);
        // Both roots have the same layout, so the address of their data is what tells them apart.
        if (root.Data() == byReference.Data()) {
            // A model that refers to another file gets only the reference. Its properties chunk
            // exists but is empty, so a reader can lock it without a special case.
            EXPECT_FALSE(skel->skeletonData);
            EXPECT_EQ(NPackFile::PackReadString(skel->fileReference), u"other.mdl");
            EXPECT_EQ(props->properties.count, 0u);
        } else {
            // The opposite case: the skeleton is stored here, so the reference is null.
            EXPECT_FALSE(skel->fileReference);
            ASSERT_TRUE(skel->skeletonData && skel->skeletonData->grannyModel);
            EXPECT_EQ(skel->skeletonData->grannyModel->Skeleton->BoneCount, 1u);
            ASSERT_EQ(props->properties.count, 1u);
            EXPECT_EQ(props->properties.data[0].id, 77u);
            EXPECT_FLOAT_NEAR(data->boundingSphere->radius, 5.0f);
        }
        pack->UnlockChunk(MODEL_CHUNK_MODL);
        pack->UnlockChunk(MODEL_CHUNK_PRPS);
        pack->UnlockChunk(MODEL_CHUNK_SKEL);
        pack->Release();
    }
}

// Starts at version 51, so the upgrade into 52 is the next to run.
TEST(ModelPackFilter, FailedUpgradeCheckFailsTheLoadAndKeepsNothingHalfConverted) {
    TestSupport::CLogLines log;
    CBuilder b;
    CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 51));
    CPackRecord cloth = b.Array(root, "clothData", 1);
    // With two locked vertices, indices 0 and 1 are locked. The constraint's index 1 fails the
    // condition vertIndexB >= 2, and the text of that condition is what the log must show.
    cloth.Set<uint16_t>("lockCount", 2);
    // A constraint between two locked vertices.
    CPackRecord constraint = b.Array(cloth, "lod0Constraints", 1);
    constraint.Set<uint16_t>("vertIndexB", 1);
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 51, root}});
    EXPECT_EQ(ModelPackfileFilter(pack), 0u);
    EXPECT_TRUE(log.Has(u"oldConstraint.vertIndexB >= hardLockCount", LOG_ERROR));
    // After the failure the old chunk is gone too, so a caller that ignores the zero result still
    // finds no model to lock.
    EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_MODL), -1);
    pack->Release();
}

// The input is a complete file image rather than a chunk from the builder, so loading and the
// whole chain of upgrades run on stored bytes.
TEST(ModelPackFilter, OldestModelConvertsAllTheWayAndUnmatchedTokensGiveTheFirstBone) {
    const std::vector<uint8_t> bytes = OldModelFile();
    NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_TRUE(pack);
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    // The animations and collision left the model chunk and came up to date too.
    EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_ANIM), 23);
    EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_COLL), 4);
    const ModelFileData* data = static_cast<const ModelFileData*>(pack->LockChunk(MODEL_CHUNK_MODL, 64, nullptr));
    ASSERT_TRUE(data && data->meshes.count == 1);
    // The bone falls back to "root", the first one, so the mesh still names a bone that exists.
    EXPECT_EQ(ModelPtrAt(data->meshes, 0)->visBone, TokenFromStringA("root"));
    pack->UnlockChunk(MODEL_CHUNK_MODL);
    const ModelFileAnimationBank* bank =
        static_cast<const ModelFileAnimationBank*>(pack->LockChunk(MODEL_CHUNK_ANIM, 23, nullptr));
    // The assertion must hold before the first animation is read, since indexing an empty array
    // would leave its bounds.
    ASSERT_TRUE(bank && bank->animations.count == 1);
    EXPECT_EQ(ModelPtrAt(bank->animations, 0)->token, TokenFromStringA("walk"));
    pack->UnlockChunk(MODEL_CHUNK_ANIM);
    // The collision animations list the bank's animation.
    const ModelFileCollisionV10* coll =
        static_cast<const ModelFileCollisionV10*>(pack->LockChunk(MODEL_CHUNK_COLL, 4, nullptr));
    ASSERT_TRUE(coll && coll->animations.count == 1);
    EXPECT_EQ(coll->animations.data[0].animation, TokenFromStringA("walk"));
    pack->UnlockChunk(MODEL_CHUNK_COLL);
    pack->Release();
}

// Version 13 tracks name bones by index, and the upgrade into 14 is the next to run. Turning an
// index into a token needs the skeleton, so the pack carries a "SKEL" chunk beside the animations.
TEST(ModelPackFilter, VisibilityTracksTakeBoneTokensAndOutOfRangeOnesAreDropped) {
    CBuilder b;
    CPackRecord bank = b.New(Root(MODEL_CHUNK_ANIM, 13));
    CPackRecord animation = b.Pointers(bank, "animations", 1)[0];
    CPackRecord tracks = b.Array(animation, "visTrackData", 2);
    const uint32_t size = PackDefSize(tracks.Def(), PACK_MEM_POINTER_BYTES);
    CPackRecord first(tracks.Def(), tracks.Data()), second(tracks.Def(), tracks.Data() + size);
    // The skeleton has two bones, so index 5 is out of range and index 1 is the last valid one.
    // The bad track comes first, so dropping it also has to move the good one down.
    first.Set<uint32_t>("boneIndex", 5);
    second.Set<uint32_t>("boneIndex", 1);
    float* keys = reinterpret_cast<float*>(b.Array(second, "keys", 2).Data());
    keys[0] = 0.25f;
    keys[1] = 0.75f;

    CInlineSkeleton skeleton(ModelTest::TwoBones());
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_ANIM, 13, bank}, {MODEL_CHUNK_SKEL, 0, skeleton.Record()}});
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    const ModelFileAnimationBank* out =
        static_cast<const ModelFileAnimationBank*>(pack->LockChunk(MODEL_CHUNK_ANIM, 23, nullptr));
    ASSERT_TRUE(out && out->animations.count == 1);
    const ModelAnimationData* a = ModelPtrAt(out->animations, 0);
    // The only track left is the former second one. Its token and both keys must have come along,
    // not those of the dropped track.
    ASSERT_EQ(a->visTrackData.count, 1u);
    EXPECT_EQ(a->visTrackData.data[0].boneToken, TokenFromStringA("hand"));
    ASSERT_EQ(a->visTrackData.data[0].keys.count, 2u);
    float kept[2];
    memcpy(kept, a->visTrackData.data[0].keys.data, sizeof(kept));
    EXPECT_FLOAT_NEAR(kept[1], 0.75f);
    pack->UnlockChunk(MODEL_CHUNK_ANIM);
    pack->Release();
}

// A bone without a name cannot give a token: the skeleton is refused and the
// load fails with its reason instead of reading the missing name.
TEST(ModelPackFilter, VisibilityTracksOfASkeletonWithANamelessBoneFailTheLoad) {
    // Index 0 points at a bone that has a name, and the load must fail all the same: the whole
    // skeleton is refused, not just a track that uses the nameless bone.
    for (uint32_t boneIndex : {0u, 1u}) {
        SCOPED_TRACE(boneIndex);
        // Each pass has its own log capture, so the error of the first pass cannot satisfy the
        // check of the second.
        TestSupport::CLogLines log;
        CBuilder b;
        CPackRecord bank = b.New(Root(MODEL_CHUNK_ANIM, 13));
        CPackRecord tracks = b.Array(b.Pointers(bank, "animations", 1)[0], "visTrackData", 1);
        tracks.Set<uint32_t>("boneIndex", boneIndex);
        CInlineSkeleton skeleton(ModelTest::NamedBones({"root", nullptr}));
        NPackFile::CPackFile* pack =
            Loaded({{MODEL_CHUNK_ANIM, 13, bank}, {MODEL_CHUNK_SKEL, 0, skeleton.Record()}});
        EXPECT_EQ(ModelPackfileFilter(pack), 0u);
        EXPECT_TRUE(log.Has(u"bone without name", LOG_ERROR));
        EXPECT_EQ(pack->GetChunkVersion(MODEL_CHUNK_ANIM), -1);
        pack->Release();
    }
}

// The upgrade into tool version 10 moves the tool's properties into the properties chunk. That
// chunk already has entries here, so the test fixes the order of the joined list.
TEST(ModelPackFilter, ToolPropertiesFollowThoseOfThePropertiesChunk) {
    CBuilder b;
    CPackRecord tool = b.New(Root(MODEL_CHUNK_TOOL, 9));
    CPackRecord toolProps = b.Array(tool, "properties", 2);
    CPackRecord props = b.New(MODEL_FILE_PROPERTIES_DEF);
    CPackRecord own = b.Array(props, "properties", 3);
    // One stride serves both arrays, which holds only while the properties of tool version 9 are
    // as large as the newest property record.
    const uint32_t size = PackDefSize(MODEL_PROPERTY_DATA_DEF, PACK_MEM_POINTER_BYTES);
    // Ids 10 to 12 mark the chunk's own properties and 20 to 21 those of the tool, so the final
    // list shows where each entry came from.
    for (uint32_t i = 0; i < 3; ++i)
        CPackRecord(own.Def(), own.Data() + i * size).Set<uint64_t>("id", 10 + i);
    for (uint32_t i = 0; i < 2; ++i)
        CPackRecord(toolProps.Def(), toolProps.Data() + i * size).Set<uint64_t>("id", 20 + i);
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_TOOL, 9, tool}, {MODEL_CHUNK_PRPS, 0, props}});
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    const ModelFileProperties* out = static_cast<const ModelFileProperties*>(pack->LockChunk(MODEL_CHUNK_PRPS, 0, nullptr));
    ASSERT_TRUE(out);
    std::vector<uint64_t> ids;
    for (uint32_t i = 0; i < out->properties.count; ++i)
        ids.push_back(out->properties.data[i].id);
    // The chunk's own entries keep their places and the tool's are added behind them, so an index
    // into the old list stays valid.
    EXPECT_EQ(ids, std::vector<uint64_t>({10, 11, 12, 20, 21}));
    pack->UnlockChunk(MODEL_CHUNK_PRPS);
    pack->Release();
}

// Builds collision version 2, so the upgrade into 3 runs. It reads the animation bank in the same
// pack, which is already at its newest version, for tokens and durations.
TEST(ModelPackFilter, CollisionCubesBecomeBoxesAndAnimationsNameTheirShapes) {
    CBuilder b;
    CPackRecord bank = b.New(MODEL_FILE_ANIMATION_BANK_DEF);
    std::vector<CPackRecord> animations = b.Pointers(bank, "animations", 2);
    const uint64_t walk = TokenFromStringA("walk"), run = TokenFromStringA("run");
    // The bank lists run before walk. The output is sorted by token instead, so the order in the
    // bank must not matter.
    animations[0].Set("token", run);
    animations[1].Set("token", walk);
    // Durations are read from the kit record.
    const float durations[2] = {2.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        uint8_t* data = b.Block(sizeof(Kit::KitAnimation));
        // Only the duration is written into the block, at its offset in the kit struct: 2 seconds
        // for run and 0.5 for walk.
        memcpy(data + offsetof(Kit::KitAnimation, Duration), &durations[i], 4);
        // The animation is stored as an array of bytes, so the count is the size of the struct and
        // not a number of animations.
        animations[i].Inline("data").SetArray("animation", sizeof(Kit::KitAnimation), data);
    }
    CPackRecord coll = b.New(Root(MODEL_CHUNK_COLL, 2));
    CPackRecord meshArray = b.Array(coll, "meshes", 2);
    const uint32_t meshSize = PackDefSize(meshArray.Def(), PACK_MEM_POINTER_BYTES);
    // The second mesh, index 1, lists walk as its only sequence. The first mesh lists none and
    // therefore takes part in both animations.
    CPackRecord onlyWalk(meshArray.Def(), meshArray.Data() + meshSize);
    memcpy(b.Array(onlyWalk, "animationSequences", 1).Data(), &walk, 8);
    CPackRecord cube = b.Array(coll, "cubes", 1);
    // Three rows of four values. The diagonal 2, 3, 4 becomes the dimensions of the box, and the
    // last column 5, 6, 7 its position.
    const float transform[12] = {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7};
    cube.Set("transform", transform);
    cube.Set<uint8_t>("surface", 9);

    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_ANIM, 23, bank}, {MODEL_CHUNK_COLL, 2, coll}});
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    const ModelFileCollisionV10* out =
        static_cast<const ModelFileCollisionV10*>(pack->LockChunk(MODEL_CHUNK_COLL, 4, nullptr));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->boxes.count, 1u);
    ModelCollisionBoxV10 box;
    memcpy(&box, out->boxes.data, sizeof(box));
    float dimensions[3], position[3];
    memcpy(dimensions, box.dimensions, sizeof(dimensions));
    memcpy(position, box.position, sizeof(position));
    EXPECT_FLOAT_NEAR(std::vector<float>(dimensions, dimensions + 3), std::vector<float>({2, 3, 4}));
    EXPECT_FLOAT_NEAR(std::vector<float>(position, position + 3), std::vector<float>({5, 6, 7}));
    EXPECT_EQ(box.surface, 9);
    ASSERT_EQ(out->animations.count, 2u);
    // Sorted by token; each holds the meshes naming it or none, then the box.
    const bool walkFirst = walk < run;
    // Which token is smaller depends on their values, so the loop accepts either order as long as
    // it is the sorted one.
    for (uint32_t i = 0; i < 2; ++i) {
        const ModelCollisionAnimationV10& a = out->animations.data[i];
        const bool isWalk = a.animation == walk;
        EXPECT_EQ(isWalk, (i == 0) == walkFirst);
        ASSERT_EQ(a.objects.count, 1u);
        const ModelCollisionAnimatedObjectV10& o = a.objects.data[0];
        std::vector<uint32_t> shapes(o.shapeIndices.count);
        memcpy(shapes.data(), o.shapeIndices.data, 4 * shapes.size());
        // Shapes are numbered with the meshes first, 0 and 1, and the box after them, 2. Walk uses
        // all three, while run leaves out mesh 1 and gets 0 and 2.
        EXPECT_EQ(shapes, isWalk ? std::vector<uint32_t>({0, 1, 2}) : std::vector<uint32_t>({0, 2}));
        ASSERT_EQ(o.keyFrames.count, 2u);
        // The second of the two key frames lies at the end of the animation, so its time equals
        // the duration from the bank.
        EXPECT_FLOAT_NEAR(o.keyFrames.data[1].time, isWalk ? 0.5f : 2.0f);
    }
    pack->UnlockChunk(MODEL_CHUNK_COLL);
    pack->Release();
}

TEST(ModelPackFilter, ChunkOfASteppedOverVersionIsReadInItsOwnLayout) {
    // Version 31 streaks lack a field of version 29: the second streak sits
    // elsewhere in the two layouts.
    CBuilder b;
    CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 31));
    CPackRecord streaks = b.Pointer(root, "streakData");
    CPackRecord list = b.Array(streaks, "streaks", 2);
    // The offset uses the size of a version 31 streak. Read with the larger version 29 layout, the
    // second element would start too far on, and the first element alone would not show it.
    CPackRecord second(list.Def(), list.Data() + PackDefSize(list.Def(), PACK_MEM_POINTER_BYTES));
    const float acceleration[3] = {4, 5, 6};
    second.Set("acceleration", acceleration);
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_MODL, 31, root}});
    ASSERT_NE(ModelPackfileFilter(pack), 0u);
    const ModelFileData* data = static_cast<const ModelFileData*>(pack->LockChunk(MODEL_CHUNK_MODL, 64, nullptr));
    ASSERT_TRUE(data && data->streakData && data->streakData->streaks.count == 2);
    ModelStreak s;
    // The converted array is in the newest layout, so plain pointer arithmetic on the C++ struct
    // reaches the second streak.
    memcpy(&s, data->streakData->streaks.data + 1, sizeof(s));
    float velocity[3];
    memcpy(velocity, s.velocity, sizeof(velocity));
    // The acceleration of the old streak arrives as velocity, just as it does from version 29.
    // Other numbers would mean that the wrong bytes were read.
    EXPECT_FLOAT_NEAR(std::vector<float>(velocity, velocity + 3), std::vector<float>({4, 5, 6}));
    pack->UnlockChunk(MODEL_CHUNK_MODL);
    pack->Release();
}

// The skeleton chunk here holds only a path, so the upgrade has to open a second packfile to turn
// bone indices into tokens.
TEST(ModelPackFilter, VisibilityTracksReadTheSkeletonOfAReferencedFile) {
    // The process id keeps test runs at the same time from writing to or deleting one another's
    // file.
    const std::string path = "/tmp/vl-model-pack-skeleton-" + std::to_string(getpid()) + ".mdl";
    const std::vector<uint8_t> skeletonFile = ModelTest::QuadModelFile();
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    fwrite(skeletonFile.data(), 1, skeletonFile.size(), out);
    // Closed before the filter runs, so the buffered bytes are in the file when the upgrade opens
    // it.
    fclose(out);
    CBuilder b;
    CPackRecord bank = b.New(Root(MODEL_CHUNK_ANIM, 13));
    CPackRecord tracks = b.Array(b.Pointers(bank, "animations", 1)[0], "visTrackData", 2);
    const uint32_t size = PackDefSize(tracks.Def(), PACK_MEM_POINTER_BYTES);
    CPackRecord(tracks.Def(), tracks.Data()).Set<uint32_t>("boneIndex", 1);
    // Index 2 equals the number of bones, the first value out of range, so this track must be
    // dropped while the one with index 1 stays.
    CPackRecord(tracks.Def(), tracks.Data() + size).Set<uint32_t>("boneIndex", 2);
    CPackRecord skeleton = b.New(MODEL_FILE_SKELETON_DEF);
    // Widens the path one character at a time, which is correct as long as it is plain ASCII, as
    // it is here.
    skeleton.Set("fileReference", b.Text(std::u16string(path.begin(), path.end())));
    NPackFile::CPackFile* pack = Loaded({{MODEL_CHUNK_ANIM, 13, bank}, {MODEL_CHUNK_SKEL, 0, skeleton}});
    // The result is kept and checked only after the unlink, since a failed assertion returns at
    // once and would leave the file behind.
    const uint32_t filtered = ModelPackfileFilter(pack);
    unlink(path.c_str());
    ASSERT_NE(filtered, 0u);
    const ModelFileAnimationBank* out2 =
        static_cast<const ModelFileAnimationBank*>(pack->LockChunk(MODEL_CHUNK_ANIM, 23, nullptr));
    ASSERT_TRUE(out2 && out2->animations.count == 1);
    const ModelAnimationData* a = ModelPtrAt(out2->animations, 0);
    ASSERT_EQ(a->visTrackData.count, 1u);
    // The name "hand" comes from the referenced file, since the pack itself holds no bones.
    EXPECT_EQ(a->visTrackData.data[0].boneToken, TokenFromStringA("hand"));
    pack->UnlockChunk(MODEL_CHUNK_ANIM);
    pack->Release();
}
