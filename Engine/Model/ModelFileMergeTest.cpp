/*
 * Builds small model parts in memory, merges them and checks the merged meshes, materials,
 * bindings, cloth, morphs and level-of-detail values. The fixture makes vertex data, meshes,
 * materials and parts from zero-filled blocks it owns, and its merge helper hands them to the
 * merge together with the fixture's heap. A test then reads the result back through the kit mesh
 * inside a merged mesh, taking the vertex layout from that mesh, since a merge can change the
 * format. Parts hold raw pointers into the fixture or into locals of the test, so those must
 * outlive the merge and the checks. Merges that must fail are recognised by a null result, in some
 * tests also by the log lines the fixture collects.
 */
#include "Engine/Model/ModelFileMerge.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelPackUpgrade.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace NModel;

// The expected values agree with rounding a running total and taking differences, which is what
// makes the sum come out at exactly 255. For 10, 20, 30, 40 the scaled totals are 25.5, 76.5, 153
// and 255, rounded to 26, 77, 153 and 255, so the weights are 26, 51, 76 and 102. Rounding each
// weight alone would give 26 + 51 + 77 + 102 = 256. Four zeros have no sum to scale by and stay
// zero.
TEST(ModelMergeWeights, FourWeightsAreRescaledToSum255) {
    const uint8_t cases[][2][4] = {
        {{100, 100, 50, 0}, {102, 102, 51, 0}}, {{1, 1, 1, 0}, {85, 85, 85, 0}},
        {{10, 20, 30, 40}, {26, 51, 76, 102}},  {{128, 128, 0, 0}, {128, 127, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},           {{255, 0, 0, 0}, {255, 0, 0, 0}},
        {{0, 0, 0, 3}, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        uint8_t w[4];
        memcpy(w, c[0], 4);
        // Works in place, so the case is copied to w first and the const table stays as the input.
        ModelMergeNormalizeWeights(w);
        EXPECT_EQ(std::vector<uint8_t>(w, w + 4), std::vector<uint8_t>(c[1], c[1] + 4))
            << int(c[0][0]) << "," << int(c[0][1]) << "," << int(c[0][2]) << "," << int(c[0][3]);
    }
}

namespace {

// No weights and no bone indices: vertices of this format cannot name a bone themselves, so the
// mesh's binding list is the one place that does.
constexpr uint32_t FVF_RIGID = GR_FVF_POSITION | GR_FVF_TEXCOORD0;
constexpr uint32_t FVF_SKINNED = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_TEXCOORD0;

// Parts built in memory: meshes with kit meshes of a format, materials and
// permutations.
class ModelMergeTest : public testing::Test {
protected:
    // gtest makes a new fixture object for each test, so blocks, texts and log lines start empty
    // along with the heap.
    void SetUp() override { TempHeapInit(&m_heap, 2, 52); }
    // Merged results are read until the end of a test, so the heap given to the merge is reset no
    // earlier than here.
    void TearDown() override { TempHeapReset(&m_heap); }

    // Hands out zero-filled memory that lives as long as the fixture. No constructor runs, so a
    // field that is not assigned afterwards reads as zero or null, and the builders below rely on
    // that for everything they leave out.
    template <typename T>
    T* New(uint32_t count = 1) {
        // The extra byte keeps the vector non-empty for a count of 0, so data() is a usable
        // pointer even for a mesh without bones or a part without meshes.
        m_blocks.emplace_back(sizeof(T) * count + 1, 0);
        return reinterpret_cast<T*>(m_blocks.back().data());
    }
    // The returned pointer aims into the stored string. A deque does not move its elements when it
    // grows at the end; in a vector, short strings kept inside the string object would move and
    // leave earlier pointers dangling.
    const char* Text(const std::string& text) { return m_texts.emplace_back(text).c_str(); }
    const wchar* Wide(const std::u16string& text) { return m_wide.emplace_back(text).c_str(); }

    // A mesh of count vertices along x (vertex v at (v, offset, 0)),
    // triangles (0, 1, 2), (1, 2, 3), ..., bound to the named bones.
    ModelMeshData* Mesh(uint32_t fvf, uint32_t count, const std::vector<std::string>& bones, uint32_t material = 0,
                        float offset = 0) {
        // The layout follows from the format, so the same code fills rigid and skinned vertices.
        // Position is written at offset 0 of a vertex; fields not written here, such as texture
        // coordinates, stay zero.
        const uint32_t stride = GrFvfCalcStride(fvf);
        uint8_t* vertices = New<uint8_t>(count * stride);
        for (uint32_t v = 0; v < count; ++v) {
            const float p[3] = {static_cast<float>(v), offset, 0};
            memcpy(vertices + v * stride, p, 12);
            // Full weight goes to the first slot, and the bones are dealt out in turn: with two
            // bones, vertices 0, 1, 2 take bones 0, 1, 0. With at least as many vertices as bones
            // every binding is weighted, which matters because a merge drops bindings that no
            // vertex uses.
            if (fvf & GR_FVF_WEIGHTS) {
                uint8_t* at = vertices + v * stride;
                at[GrFvfCalcWeightsOffset(fvf)] = 255;
                at[GrFvfCalcGroupOffset(fvf)] = static_cast<uint8_t>(bones.empty() ? 0 : v % bones.size());
            }
        }
        // The test for 3 keeps the unsigned subtraction from wrapping; 5 vertices give 3 triangles
        // and thus 9 indices.
        const uint32_t triangles = count >= 3 ? count - 2 : 0;
        uint16_t* indices = New<uint16_t>(3 * triangles);
        for (uint32_t t = 0; t < triangles; ++t)
            for (uint32_t k = 0; k < 3; ++k)
                indices[3 * t + k] = static_cast<uint16_t>(t + k);
        // The order of the names is the numbering that the vertices' bone indices refer to.
        Kit::KitBoneBinding* bindings = New<Kit::KitBoneBinding>(static_cast<uint32_t>(bones.size()));
        for (size_t b = 0; b < bones.size(); ++b)
            bindings[b].BoneName = Text(bones[b]);
        auto* vd = New<Kit::KitVertexData>();
        *vd = {const_cast<Kit::KitVertexMember*>(ModelFileGetGrannyVertexType(fvf)), count, count * stride, vertices};
        auto* topology = New<Kit::KitTopology>();
        *topology = {3 * triangles, indices};
        auto* kit = New<Kit::KitMesh>();
        *kit = {"mesh", vd, 0, nullptr, topology, static_cast<uint32_t>(bones.size()), bindings};
        auto* mesh = New<ModelMeshData>();
        // The kit mesh is stored as a plain byte range holding its struct, whose pointers still
        // lead to the separate blocks. Reading it back is a cast of data, as Kit() does.
        mesh->mesh = {static_cast<uint32_t>(sizeof(Kit::KitMesh)), reinterpret_cast<uint8_t*>(kit)};
        mesh->materialIndex = material;
        // The lower bound stays at zero from New. The last vertex lies at x = count - 1, so the
        // box reaches one unit past it.
        const float hi[3] = {static_cast<float>(count), offset, 0};
        memcpy(mesh->maxBound, hi, 12);
        return mesh;
    }
    // The material file name is the same for every material made here, so two of them differ by
    // texture name and flags alone unless a test changes more fields.
    ModelMaterialData* Material(const std::u16string& texture, uint32_t flags = 0) {
        auto* material = New<ModelMaterialData>();
        auto* textures = New<ModelTextureData>();
        textures->filename = Wide(texture);
        material->textures = {1, textures};
        material->materialFlags = flags;
        material->filename = Wide(u"materials/base.amat");
        return material;
    }
    // Gives the part a single permutation with token 0, and leaves the bounding sphere null and
    // the level-of-detail values at 0, which counts as not set. The lists are copied into fixture
    // blocks because the vectors end with the call.
    ModelFileData* Part(std::vector<ModelMeshData*> meshes, std::vector<ModelMaterialData*> materials) {
        auto* part = New<ModelFileData>();
        auto** meshList = New<ModelMeshData*>(static_cast<uint32_t>(meshes.size()));
        // An empty vector may return null from data(), and memcpy must not be given a null pointer
        // even for 0 bytes.
        if (!meshes.empty())
            memcpy(meshList, meshes.data(), sizeof(void*) * meshes.size());
        part->meshes = {static_cast<uint32_t>(meshes.size()), meshList};
        auto** materialList = New<ModelMaterialData*>(static_cast<uint32_t>(materials.size()));
        if (!materials.empty())
            memcpy(materialList, materials.data(), sizeof(void*) * materials.size());
        auto* set = New<ModelPermutationData>();
        set->materials = {static_cast<uint32_t>(materials.size()), materialList};
        part->permutations = {1, set};
        return part;
    }
    // Merges without morph weights and with token 0. Tests that need weights or another token call
    // ModelFileMerge directly.
    ModelFileData* Merge(std::vector<const ModelFileData*> parts, uint32_t flags = 0) {
        return ModelFileMerge(&m_heap, static_cast<uint32_t>(parts.size()), parts.data(), nullptr, flags, 0, nullptr, 0);
    }
    // Serves source and merged data alike. The method shares its name with the namespace, yet
    // Kit::KitMesh still works inside the class: a name before :: is looked up among namespaces,
    // types and templates, not functions.
    static const Kit::KitMesh* Kit(const ModelFileData* data, uint32_t index) {
        return reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(data->meshes, index)->mesh.data);
    }
    // The format is taken from the mesh itself, because an upcast mesh no longer has the format of
    // its source. The mesh must have a weights field, or the offset means nothing.
    static std::vector<uint8_t> Weights(const Kit::KitMesh* kit, uint32_t vertex) {
        const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
        const uint8_t* at = kit->PrimaryVertexData->Vertices + vertex * GrFvfCalcStride(fvf) + GrFvfCalcWeightsOffset(fvf);
        return {at, at + 4};
    }

    TempHeap m_heap;
    // Deques, not vectors, so that growth leaves the stored elements and the pointers into them
    // where they are.
    std::deque<std::vector<uint8_t>> m_blocks;
    std::deque<std::string> m_texts;
    std::deque<std::u16string> m_wide;
    TestSupport::CLogLines m_log;
};

// Different prefixes give sets of names with nothing in common; the same prefix gives the same
// names again, which the bone limit test uses for shared bones.
std::vector<std::string> Bones(const char* prefix, uint32_t count) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

}  // namespace

TEST_F(ModelMergeTest, OnePartKeepsItsVerticesTrianglesAndMaterials) {
    ModelMeshData* mesh = Mesh(FVF_SKINNED, 5, {"root", "arm"});
    const ModelFileData* part = Part({mesh}, {Material(u"a.dds")});
    const ModelFileData* merged = Merge({part});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->meshes.count, 1u);
    const Kit::KitMesh* kit = Kit(merged, 0);
    const Kit::KitMesh* source = reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data);
    ASSERT_EQ(kit->PrimaryVertexData->VertexCount, 5u);
    // Byte equality holds because the input is already in final form: the weights sum to 255 and
    // both bones are in use, so neither rescaling nor renumbering has anything to change.
    EXPECT_EQ(0, memcmp(kit->PrimaryVertexData->Vertices, source->PrimaryVertexData->Vertices,
                        source->PrimaryVertexData->VertexBytes));
    EXPECT_EQ(kit->PrimaryTopology->IndexCount, 9u);
    EXPECT_EQ(kit->BoneBindingCount, 2u);
    ASSERT_EQ(merged->permutations.count, 1u);
    EXPECT_EQ(merged->permutations.data[0].materials.count, 1u);
    EXPECT_EQ(ModelPtrAt(merged->meshes, 0)->materialIndex, 0u);
}

TEST_F(ModelMergeTest, TexturesDifferingInCaseShareOneMaterial) {
    const ModelFileData* a = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"Textures/Skin.DDS")});
    const ModelFileData* b = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"textures/skin.dds")});
    // The flag is the sole difference from b, and it is enough to give the mesh a material and a
    // batch of its own.
    const ModelFileData* c = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"textures/skin.dds", 1)});
    const ModelFileData* merged = Merge({a, b, c});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->permutations.data[0].materials.count, 2u);
    // The two equal ones combine into one mesh.
    EXPECT_EQ(merged->meshes.count, 2u);
    // Two meshes of 3 vertices each, joined because their materials became one.
    EXPECT_EQ(Kit(merged, 0)->PrimaryVertexData->VertexCount, 6u);
}

TEST_F(ModelMergeTest, GroupOfSeventyBonesIsCutBeforeTheSixtyFifth) {
    // Each vertex weights one bone, so that every binding stays in use.
    const ModelFileData* part =
        Part({Mesh(FVF_SKINNED, 40, Bones("a", 40)), Mesh(FVF_SKINNED, 30, Bones("b", 30))}, {Material(u"t.dds")});
    // The first mesh brings 40 names and the second 30 new ones. The union of 70 is over the limit
    // of 64, so the second mesh opens a new batch; the cut falls between meshes and splits
    // neither.
    const ModelFileData* merged = Merge({part});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->meshes.count, 2u);
    EXPECT_EQ(Kit(merged, 0)->BoneBindingCount, 40u);
    EXPECT_EQ(Kit(merged, 1)->BoneBindingCount, 30u);
    // Shared names do not count twice, and one mesh alone keeps all of its own.
    const ModelFileData* shared =
        Part({Mesh(FVF_SKINNED, 40, Bones("a", 40)), Mesh(FVF_SKINNED, 40, Bones("a", 40))}, {Material(u"t.dds")});
    // No cut between meshes can help a mesh that exceeds the limit by itself, so it goes through
    // whole with its 70 bindings.
    const ModelFileData* big = Part({Mesh(FVF_SKINNED, 70, Bones("c", 70))}, {Material(u"t.dds")});
    ASSERT_TRUE(Merge({shared}) && Merge({big}));
    EXPECT_EQ(Merge({shared})->meshes.count, 1u);
    EXPECT_EQ(Kit(Merge({big}), 0)->BoneBindingCount, 70u);
}

TEST_F(ModelMergeTest, LodFractionsTakeTheUnitedRadius) {
    // Parts without meshes are enough here, since the values checked come from the overrides and
    // the spheres.
    ModelFileData* a = Part({}, {});
    ModelFileData* b = Part({}, {});
    b->lodOverride[0] = 0.5f;
    b->lodOverride[1] = 0.25f;
    ModelBoundingSphere spheres[2] = {{{0, 0, 0}, 1.0f}, {{4, 0, 0}, 1.0f}};
    a->boundingSphere = &spheres[0];
    b->boundingSphere = &spheres[1];
    const ModelFileData* merged = Merge({a, b});
    ASSERT_TRUE(merged);
    // The united sphere reaches from -1 to 5: radius 3.
    EXPECT_FLOAT_NEAR(merged->lodOverride[0], 3.0f / (0.5f * MODEL_LOD_FRACTION_DIVISOR));
    EXPECT_FLOAT_NEAR(merged->lodOverride[1], 3.0f / (0.25f * MODEL_LOD_FRACTION_DIVISOR));
    // Distances above 1 win when both are set.
    a->lodOverride[0] = 500;
    // Part b still holds its fractions 0.5 and 0.25. They are ignored now because both slots have
    // a distance.
    a->lodOverride[1] = 900;
    const ModelFileData* distances = Merge({a, b});
    EXPECT_FLOAT_NEAR(distances->lodOverride[0], 500.0f);
    EXPECT_FLOAT_NEAR(distances->lodOverride[1], 900.0f);
}

// The material hash is the byte hash of the lowered 16-bit name with its
// terminator, the flags and sort order, then per texture its name, flags,
// token and blit id; names count their first 259 characters only.
TEST_F(ModelMergeTest, TheMaterialHashCoversTheNamesFlagsAndTextures) {
    // Lowers A to Z and nothing else, so U+0141 passes through unchanged. Each 16-bit unit goes
    // out low byte first, and the two zero bytes at the end are the terminator.
    auto bytesOf = [](std::vector<uint8_t>* out, const std::u16string& name) {
        for (char16_t c : name) {
            const char16_t lowered = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            out->push_back(static_cast<uint8_t>(lowered));
            out->push_back(static_cast<uint8_t>(lowered >> 8));
        }
        out->push_back(0);
        out->push_back(0);
    };
    // Spells the integer out low byte first, so the expected bytes do not depend on how the struct
    // is laid out or padded.
    auto value = [](std::vector<uint8_t>* out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    ModelMaterialData* material = Material(u"Tex\u0141.DDS", 0x12345678u);
    // The characters @ and Z sit at the edges of the lowered range: @ comes just before A and must
    // stay, Z is the last one to change.
    material->filename = Wide(u"Materials/Skin@Z.amat");
    material->sortOrder = 0x0A0B0C0Du;
    ModelTextureData* texture = const_cast<ModelTextureData*>(material->textures.data);
    texture->textureFlags = 0x01020304u;
    texture->token = 0x1112131415161718ull;
    texture->blitId = 0x2122232425262728ull;
    // The order of the appends is part of what is checked: a byte hash changes when two fields
    // swap places, even if the same values go in.
    std::vector<uint8_t> expected;
    bytesOf(&expected, u"materials/skin@z.amat");
    value(&expected, 0x12345678u, 4);
    value(&expected, 0x0A0B0C0Du, 4);
    bytesOf(&expected, u"tex\u0141.dds");
    value(&expected, 0x01020304u, 4);
    value(&expected, 0x1112131415161718ull, 8);
    value(&expected, 0x2122232425262728ull, 8);
    EXPECT_EQ(ModelMergeMaterialHash(material), HashBytes(expected.data(), static_cast<uint32_t>(expected.size())));

    // Pairs of texture names: equal hashes share one material.
    const std::u16string longName(300, u'x');
    // Position 259 is the 260th character and lies past the 259 that count, so a change there goes
    // unseen. Position 258 is the last one that counts.
    auto changedAt = [&](size_t at) {
        std::u16string name = longName;
        name[at] = u'y';
        return name;
    };
    // The pairs @ and `, [ and { lie 32 apart just like A and a, so they would collide if lowering
    // reached past the letters. U+0141 and U+0241 share the low byte 0x41, so they differ only if
    // the high byte is hashed too.
    struct Case {
        std::u16string a, b;
        bool shared;
    } cases[] = {
        {u"A.dds", u"a.dds", true},
        {u"Z.dds", u"z.dds", true},
        {u"@.dds", u"`.dds", false},
        {u"[.dds", u"{.dds", false},
        {u"\u0141.dds", u"\u0241.dds", false},
        {longName, changedAt(259), true},
        {longName, changedAt(258), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(c.shared, ModelMergeMaterialHash(Material(c.a)) == ModelMergeMaterialHash(Material(c.b)));
    }
}

// A part's set is the one whose token equals the requested one, found by
// walking the ascending tokens while they do not exceed it, else its first;
// a part without sets gives no materials and loses its meshes.
TEST_F(ModelMergeTest, EachPartTakesTheSetOfTheRequestedTokenElseItsFirst) {
    // Part() gives a single set without materials; it is replaced below by three sets with one
    // material each.
    ModelFileData* part = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {});
    const std::u16string names[3] = {u"one.dds", u"three.dds", u"five.dds"};
    auto* sets = New<ModelPermutationData>(3);
    const uint64_t tokens[3] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) {
        auto** list = New<ModelMaterialData*>();
        list[0] = Material(names[i]);
        sets[i].token = tokens[i];
        sets[i].materials = {1, list};
    }
    part->permutations = {3, sets};
    struct Case {
        uint64_t token;
        int set;
    } cases[] = {{0, 0}, {1, 0}, {3, 1}, {4, 0}, {5, 2}, {9, 0}};
    // For token 4 the walk passes 1 and 3 and stops at 5. Nothing was equal, so the first set is
    // taken, not the nearest one. Token 0 stops at once and token 9 runs off the end, with the
    // same outcome.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const std::vector<const ModelFileData*> parts = {part};
        const ModelFileData* merged =
            ModelFileMerge(&m_heap, 1, parts.data(), nullptr, 0, 0, nullptr, c.token);
        ASSERT_TRUE(merged);
        ASSERT_EQ(merged->permutations.data[0].materials.count, 1u);
        const ModelMaterialData* chosen = ModelPtrAt(merged->permutations.data[0].materials, 0);
        EXPECT_EQ(std::u16string(chosen->textures.data[0].filename), names[c.set]);
    }
    ModelFileData* bare = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {});
    bare->permutations = {0, nullptr};
    const ModelFileData* merged = Merge({bare});
    ASSERT_TRUE(merged);
    // The merged file still has one permutation to read, with an empty material list.
    EXPECT_EQ(merged->permutations.data[0].materials.count, 0u);
    EXPECT_EQ(merged->meshes.count, 0u);
}

// Distances above 1 take the largest, fractions below 1 the smallest, and
// exactly 1 takes part in neither rule.
TEST_F(ModelMergeTest, LodValuesTakeTheLargestDistanceOrTheSmallestFraction) {
    // A fraction f gives R / (f x divisor) for the united radius R = 3.
    auto fromFraction = [](float f) { return 3.0f / (f * MODEL_LOD_FRACTION_DIVISOR); };
    // Slots are combined across the parts: distances 500 and 900 give 900, fractions 0.4 and 0.5
    // give 0.4. In the last row slot 1 has the distance 900 but slot 0 has none, so the fractions
    // step in: slot 0 becomes 3 / (0.5 x divisor), and slot 1, where no part has a fraction, keeps
    // 900.
    struct Case {
        float a[2], b[2];
        float expect[2];
    } cases[] = {
        {{500, 1.5f}, {900, 1.2f}, {900, 1.5f}},
        {{0.4f, 0.25f}, {0.5f, 0.3f}, {fromFraction(0.4f), fromFraction(0.25f)}},
        {{0.5f, 0.25f}, {0.0f, 0.0f}, {fromFraction(0.5f), fromFraction(0.25f)}},
        {{1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {{1.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, fromFraction(0.5f)}},
        // With one distance missing the fractions replace both; a missing
        // fraction leaves its distance.
        {{500, 0.0f}, {0.5f, 0.5f}, {fromFraction(0.5f), fromFraction(0.5f)}},
        {{0.5f, 900}, {0.0f, 0.0f}, {fromFraction(0.5f), 900}},
    };
    // The parts' spheres reach from 9 to 15 together: radius 3.
    ModelBoundingSphere spheres[2] = {{{10, 0, 0}, 1.0f}, {{14, 0, 0}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a[0]);
        ModelFileData* a = Part({}, {});
        ModelFileData* b = Part({}, {});
        a->boundingSphere = &spheres[0];
        b->boundingSphere = &spheres[1];
        for (int k = 0; k < 2; ++k) {
            a->lodOverride[k] = c.a[k];
            b->lodOverride[k] = c.b[k];
        }
        const ModelFileData* merged = Merge({a, b});
        ASSERT_TRUE(merged);
        for (int k = 0; k < 2; ++k) {
            // A slot without a fraction holds 0, and putting that through R / (f x divisor) would
            // give infinity.
            EXPECT_TRUE(std::isfinite(merged->lodOverride[k])) << k;
            EXPECT_FLOAT_NEAR(merged->lodOverride[k], c.expect[k]) << k;
        }
    }
}

TEST_F(ModelMergeTest, BatchesStopBelowSixtyFiveThousandFiveHundredThirtyFiveVertices) {
    const ModelFileData* fits =
        Part({Mesh(FVF_SKINNED, 65000, {"root"}), Mesh(FVF_SKINNED, 534, {"root"})}, {Material(u"t.dds")});
    // 65000 + 534 = 65534 stays just under the limit and fits in one mesh.
    const ModelFileData* merged = Merge({fits});
    ASSERT_TRUE(merged);
    EXPECT_EQ(Kit(merged, 0)->PrimaryVertexData->VertexCount, 65534u);
    const ModelFileData* over =
        Part({Mesh(FVF_SKINNED, 65000, {"root"}), Mesh(FVF_SKINNED, 535, {"root"})}, {Material(u"t.dds")});
    // One vertex more makes 65535, which is no longer below the limit. Unlike too many bones, this
    // does not open a second batch: the whole merge fails and returns null.
    EXPECT_FALSE(Merge({over}));
    EXPECT_TRUE(m_log.Has(u"totalVertexCount < MAX_WORD", LOG_ERROR));
}

TEST_F(ModelMergeTest, RigidMeshesAreUpcastToSkinnedWithFullWeightOnTheirBone) {
    const ModelFileData* rigid =
        Part({Mesh(FVF_RIGID, 3, {"left"}), Mesh(FVF_RIGID, 3, {"right"})}, {Material(u"t.dds")});
    const ModelFileData* merged = Merge({rigid});
    ASSERT_TRUE(merged);
    EXPECT_TRUE(m_log.Has(u"Upcasting vertices from rigid to skinned during mesh combine."));
    const Kit::KitMesh* kit = Kit(merged, 0);
    const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
    ASSERT_TRUE(fvf & GR_FVF_GROUP);
    EXPECT_EQ(Weights(kit, 0), std::vector<uint8_t>({255, 0, 0, 0}));
    // Vertex 3 is the first vertex of the second mesh. Its only bone, "right", was binding 0 in
    // the source and is binding 1 in the batch. The index is written to all four slots, though
    // only the first carries weight.
    const uint8_t* second = kit->PrimaryVertexData->Vertices + 3 * GrFvfCalcStride(fvf) + GrFvfCalcGroupOffset(fvf);
    EXPECT_EQ(std::vector<uint8_t>(second, second + 4), std::vector<uint8_t>({1, 1, 1, 1}));
    // Forbidden by the flags: the format stays rigid.
    const ModelFileData* kept = Merge({rigid}, MODEL_MERGE_NO_UPCAST);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(ModelGrannyMeshFvf(Kit(kept, 0), false) & GR_FVF_GROUP);
    // With a skinned mesh the format already has bone indices: no notice.
    TestSupport::CLogLines log;
    const ModelFileData* mixed =
        Part({Mesh(FVF_RIGID, 3, {"left"}), Mesh(FVF_SKINNED, 3, {"right"})}, {Material(u"t.dds")});
    const ModelFileData* both = Merge({mixed});
    ASSERT_TRUE(both);
    // The fixture's own log already holds the notice from the first merge, so the question goes to
    // the log opened just before this merge.
    EXPECT_FALSE(log.Has(u"Upcasting"));
    // Vertex 0 comes from the rigid mesh, which is first in the part. It must gain full weight
    // even though no notice is logged.
    EXPECT_EQ(Weights(Kit(both, 0), 0), std::vector<uint8_t>({255, 0, 0, 0}));
}

TEST_F(ModelMergeTest, TwoSidedClothBecomesAMeshWithReversedCopies) {
    // Position and one texture coordinate pair make the five floats of a row below; the row size
    // has to match the stride. There is no normal in the source.
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_TEXCOORD0;
    const uint32_t stride = GrFvfCalcStride(fvf);
    float vertices[3][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
    uint16_t indices[3] = {0, 1, 2};
    ModelClothBoneWeight weight{TokenFromStringA("root"), 255};
    // One group per vertex, all naming the same full weight on "root". The conversion depends on
    // the group count being equal to the vertex count.
    ModelClothMeshGroup groups[3];
    for (ModelClothMeshGroup& g : groups)
        g.weights = {1, &weight};
    ModelClothGroupBinding binding{TokenFromStringA("root"), "root", {0, 0, 0}, {1, 1, 0}};
    ModelClothData* cloth = New<ModelClothData>();
    cloth->mesh = {fvf, {3 * stride, reinterpret_cast<uint8_t*>(vertices)}};
    cloth->indices = {3, indices};
    cloth->groups = {3, groups};
    cloth->groupBindings = {1, &binding};
    cloth->flags = MODEL_CLOTH_FLAG_TO_MESH;
    ModelFileData* part = Part({}, {Material(u"cloth.dds", MODEL_MATERIAL_FLAG_TWO_SIDED | MODEL_MATERIAL_FLAG_NORMALS)});
    part->clothData = {1, cloth};

    // The same part without the merge flag keeps its cloth, so the conversion seen next comes from
    // the flag passed to the merge.
    const ModelFileData* asCloth = Merge({part});
    ASSERT_TRUE(asCloth);
    EXPECT_EQ(asCloth->meshes.count, 0u);
    EXPECT_EQ(asCloth->clothData.count, 1u);
    const ModelFileData* merged = Merge({part}, MODEL_MERGE_CLOTH_TO_MESH);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->clothData.count, 0u);
    ASSERT_EQ(merged->meshes.count, 1u);
    const Kit::KitMesh* kit = Kit(merged, 0);
    ASSERT_EQ(kit->PrimaryVertexData->VertexCount, 6u);
    ASSERT_EQ(kit->PrimaryTopology->IndexCount, 6u);
    std::vector<uint16_t> list(kit->PrimaryTopology->Indices16, kit->PrimaryTopology->Indices16 + 6);
    // The back side uses copies of the vertices, numbered from 3, and its triangle runs in the
    // opposite order: 2, 1, 0 plus 3 gives 5, 4, 3. Separate copies are needed because the two
    // sides carry opposite normals.
    EXPECT_EQ(list, std::vector<uint16_t>({0, 1, 2, 5, 4, 3}));
    const uint32_t out = ModelGrannyMeshFvf(kit, false);
    ASSERT_TRUE(out & GR_FVF_NORMAL);
    const uint32_t normalAt = GrFvfCalcFieldOffset(out, GR_FVF_NORMAL);
    float front[3], back[3];
    memcpy(front, kit->PrimaryVertexData->Vertices + normalAt, 12);
    memcpy(back, kit->PrimaryVertexData->Vertices + 3 * GrFvfCalcStride(out) + normalAt, 12);
    // The triangle lies in the plane z = 0, so its normal points along z. The absolute value
    // leaves open which way; the next check then requires the back to be the opposite.
    EXPECT_NEAR(std::fabs(front[2]), 1.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(back[2], -front[2]);
    // Vertex 4 is the back copy of vertex 1, so the bone weights must be carried over to the
    // copies as well.
    EXPECT_EQ(Weights(kit, 4), std::vector<uint8_t>({255, 0, 0, 0}));
    // A cloth whose groups do not number its vertices stays cloth.
    cloth->groups.count = 2;
    // Three vertices with two groups cannot be matched one to one. The merge still succeeds and
    // leaves the cloth as it is.
    const ModelFileData* stays = Merge({part}, MODEL_MERGE_CLOTH_TO_MESH);
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->clothData.count, 1u);
}

TEST_F(ModelMergeTest, SeamVerticesTakeTheFirstPartsInfluencesAndUnusedBindingsGo) {
    // Two parts of different materials meet at vertex 0 of each, (0, 0, 0).
    ModelMeshData* first = Mesh(FVF_SKINNED, 3, {"spine", "neck"});
    ModelMeshData* second = Mesh(FVF_SKINNED, 3, {"head", "spine", "neck"});
    const uint32_t seam = 0;
    for (ModelMeshData* mesh : {first, second})
        mesh->seamVertIndices = {1, const_cast<uint32_t*>(&seam)};
    // The second part's vertex 0 is bound to "head" only.
    const ModelFileData* a = Part({first}, {Material(u"a.dds")});
    const ModelFileData* b = Part({second}, {Material(u"b.dds")});
    const ModelFileData* merged = Merge({a, b});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->meshes.count, 2u);
    const Kit::KitMesh* kit = Kit(merged, 1);
    const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
    const uint8_t* v0 = kit->PrimaryVertexData->Vertices + GrFvfCalcGroupOffset(fvf);
    // Welded onto "spine"; "head" lost its only weighted vertex and went.
    ASSERT_EQ(kit->BoneBindingCount, 2u);
    // Removing "head" renumbers the remaining bindings, so the bone is looked up by name through
    // the vertex's index instead of by a fixed number.
    EXPECT_STREQ(kit->BoneBindings[v0[0]].BoneName, "spine");
    EXPECT_EQ(Weights(kit, 0), std::vector<uint8_t>({255, 0, 0, 0}));
    // Covers the slots without weight too: an index left from the time of three bindings would
    // point past the two that remain.
    for (uint32_t v = 0; v < 3; ++v) {
        const uint8_t* bones = kit->PrimaryVertexData->Vertices + v * GrFvfCalcStride(fvf) + GrFvfCalcGroupOffset(fvf);
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(bones[k], kit->BoneBindingCount);
    }
}

// Seam vertices weld when their squared distance is below 0.0001, found in
// their own bucket of (x + y + z) x 50 or a neighbouring one, the bucket
// numbers wrapping below 0.
TEST_F(ModelMergeTest, SeamVerticesWeldWithinTheDistanceAcrossNeighbouringBuckets) {
    // A gap of 0.0099 squares to 0.000098 and welds; 0.01f squared rounds in float to the same
    // value as 0.0001f, which is not below it. For the neighbouring bucket, 0.0055 + 0.0055 =
    // 0.011, times 50 is 0.55 and rounds to bucket 1 while the origin is in bucket 0. The squared
    // distance is 0.0000605, so the pair must still weld. The negative cases do the same between
    // -1 and 0.
    struct Case {
        const char* what;
        Vec3 first, second;
        bool welded;
    } cases[] = {
        {"close", {0, 0, 0}, {0, 0.0099f, 0}, true},
        {"at the distance in x", {0, 0, 0}, {0.01f, 0, 0}, false},
        {"at the distance in y", {0, 0, 0}, {0, 0.01f, 0}, false},
        {"at the distance in z", {0, 0, 0}, {0, 0, 0.01f}, false},
        {"the bucket above", {0, 0, 0}, {0.0055f, 0.0055f, 0}, true},
        {"the bucket below", {0.0055f, 0.0055f, 0}, {0, 0, 0}, true},
        {"across zero, above", {-0.0055f, -0.0055f, 0}, {0, 0, 0}, true},
        {"across zero, below", {0, 0, 0}, {-0.0055f, -0.0055f, 0}, true},
    };
    const uint32_t seam = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelMeshData* first = Mesh(FVF_SKINNED, 3, {"spine", "neck"});
        ModelMeshData* second = Mesh(FVF_SKINNED, 3, {"head", "spine", "neck"});
        const Vec3* places[2] = {&c.first, &c.second};
        ModelMeshData* meshes[2] = {first, second};
        for (int m = 0; m < 2; ++m) {
            meshes[m]->seamVertIndices = {1, const_cast<uint32_t*>(&seam)};
            const Kit::KitMesh* kit = reinterpret_cast<const Kit::KitMesh*>(meshes[m]->mesh.data);
            // Moves vertex 0 alone, the one listed as a seam vertex. The position is at the start
            // of the vertex, so its weights and bone indices are kept.
            memcpy(kit->PrimaryVertexData->Vertices, places[m], sizeof(Vec3));
        }
        const ModelFileData* merged = Merge({Part({first}, {Material(u"a.dds")}), Part({second}, {Material(u"b.dds")})});
        ASSERT_TRUE(merged);
        // Two meshes must remain, since the check below reads the second part's vertex 0 from its
        // own mesh.
        ASSERT_EQ(merged->meshes.count, 2u);
        // A welded vertex 0 of the second part takes "spine" and "head" goes.
        const Kit::KitMesh* kit = Kit(merged, 1);
        const uint8_t* bones = kit->PrimaryVertexData->Vertices + GrFvfCalcGroupOffset(ModelGrannyMeshFvf(kit, false));
        EXPECT_STREQ(kit->BoneBindings[bones[0]].BoneName, c.welded ? "spine" : "head");
    }
}

// A seam vertex too far out for its bucket number fails the merge with an
// Error line (the files are outside data).
TEST_F(ModelMergeTest, ASeamVertexBeyondTheBucketRangeFailsTheMerge) {
    ModelMeshData* first = Mesh(FVF_SKINNED, 3, {"spine"});
    ModelMeshData* second = Mesh(FVF_SKINNED, 3, {"spine"});
    const uint32_t seam = 0;
    // The bucket number would be 50000 x 50 = 2500000. The failure must surface as a null result
    // and a log line, not as a wrapped bucket number.
    const Vec3 far = {50000.0f, 0, 0};
    for (ModelMeshData* mesh : {first, second}) {
        mesh->seamVertIndices = {1, const_cast<uint32_t*>(&seam)};
        memcpy(reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data)->PrimaryVertexData->Vertices, &far, sizeof(far));
    }
    EXPECT_FALSE(Merge({Part({first}, {Material(u"a.dds")}), Part({second}, {Material(u"b.dds")})}));
    EXPECT_TRUE(m_log.Has("Model merge failed: MathRound range", LOG_ERROR));
}

TEST_F(ModelMergeTest, BakedMorphsMoveTheirVertices) {
    ModelMeshData* mesh = Mesh(FVF_SKINNED, 3, {"root"});
    // Moves vertex 1 by 2 along z. With the weight 0.5 below, its z goes from 0 to 1.
    ModelMeshMorphVert delta{1, {0, 0, 2}};
    ModelMeshMorphTarget target{{1, &delta}, {0, nullptr}, TokenFromStringA("smile")};
    mesh->morphTargets = {1, &target};
    const ModelFileData* part = Part({mesh}, {Material(u"t.dds")});
    // No target is called "frown"; a weight without a target must not disturb the merge.
    const ModelMorphWeight weights[2] = {{TokenFromStringA("smile"), 0.5f, 0}, {TokenFromStringA("frown"), 1.0f, 0}};
    const ModelFileData* parts[1] = {part};
    const ModelFileData* merged =
        ModelFileMerge(&m_heap, 1, parts, nullptr, MODEL_MERGE_BAKE_MORPHS, 2, weights, 0);
    ASSERT_TRUE(merged);
    // The movement is now part of the vertices, so a target left behind could apply it a second
    // time.
    EXPECT_EQ(ModelPtrAt(merged->meshes, 0)->morphTargets.count, 0u);
    const Kit::KitMesh* kit = Kit(merged, 0);
    float p[3];
    memcpy(p, kit->PrimaryVertexData->Vertices + GrFvfCalcStride(FVF_SKINNED), 12);
    EXPECT_FLOAT_NEAR(p[2], 1.0f);
    // Kept as targets without the flag, their vertex indices raised by the base.
    const ModelFileData* kept = Merge({part, part});
    ASSERT_TRUE(kept);
    ASSERT_EQ(ModelPtrAt(kept->meshes, 0)->morphTargets.count, 2u);
    // Both parts share a material and land in one mesh. The second copy starts at vertex 3, so its
    // delta for vertex 1 now names vertex 4. The targets stay two separate entries even though
    // their names are equal.
    EXPECT_EQ(ModelPtrAt(kept->meshes, 0)->morphTargets.data[1].positions.data[0].index, 4u);
}

// Names and offsets concatenate each in part order, also where a part holds
// more of one than of the other.
TEST_F(ModelMergeTest, ActionOffsetsConcatenateApartFromTheirNames) {
    ModelFileData* a = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"a.dds")});
    ModelFileData* b = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"a.dds")});
    uint64_t names[2] = {0x1111111111111111ull, 0x2222222222222222ull}, namesB[1] = {0x3333333333333333ull};
    // An offset is three floats, so the counts below are a third of the array sizes. The last
    // three values of offsetsB are zero by initialisation and appear as such in the result.
    float offsetsA[3] = {1, 2, 3}, offsetsB[6] = {4, 5, 6};
    a->actionOffsetNames = {2, names};
    a->actionOffsets = {1, offsetsA};
    b->actionOffsetNames = {1, namesB};
    b->actionOffsets = {2, offsetsB};
    const ModelFileData* merged = Merge({a, b});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->actionOffsetNames.count, 3u);
    EXPECT_EQ(std::vector<uint64_t>(merged->actionOffsetNames.data, merged->actionOffsetNames.data + 3),
              std::vector<uint64_t>({names[0], names[1], namesB[0]}));
    // Part a has 2 names and 1 offset, part b 1 name and 2 offsets. Only the totals, 3 and 3, have
    // to agree, not the counts within a part.
    ASSERT_EQ(merged->actionOffsets.count, 3u);
    EXPECT_EQ(std::vector<float>(merged->actionOffsets.data, merged->actionOffsets.data + 9),
              std::vector<float>({1, 2, 3, 4, 5, 6, 0, 0, 0}));
    // Totals that differ fail the merge.
    b->actionOffsets = {1, offsetsB};
    // Now there are 3 names but 1 + 1 = 2 offsets, and the merge returns null.
    EXPECT_FALSE(Merge({a, b}));
}

// Obstacles gather in part order, each transform copied; cloth that stays
// cloth names its part's obstacles by their new indices and the material by
// its cache index.
TEST_F(ModelMergeTest, ObstaclesGatherInPartOrderAndClothFollowsThem) {
    ModelFileData* a = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"a.dds")});
    // The order is the point: "a.dds" is index 1 in this part but index 0 in the merged list,
    // because part a brought it in first.
    ModelFileData* b = Part({Mesh(FVF_SKINNED, 3, {"root"})}, {Material(u"b.dds"), Material(u"a.dds")});
    ModelMatrix43 turn{};
    turn.x[0] = 7.0f;
    ModelObstacleData obstaclesA[1] = {}, obstaclesB[2] = {};
    obstaclesA[0].bone = 1;
    obstaclesB[0].bone = 2;
    obstaclesB[1].bone = 3;
    obstaclesB[1].transform = &turn;
    a->obstacles = {1, obstaclesA};
    b->obstacles = {2, obstaclesB};
    // In reverse order, so that a mapping which merely counted upwards would be noticed. Part a
    // contributes one obstacle, so b's indices 1 and 0 become 2 and 1.
    uint32_t clothObstacles[2] = {1, 0};
    ModelClothData cloth{};
    cloth.materialIndex = 1;
    cloth.obstacleIndices = {2, clothObstacles};
    b->clothData = {1, &cloth};
    const ModelFileData* merged = Merge({a, b});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->obstacles.count, 3u);
    EXPECT_EQ(merged->obstacles.data[0].bone, 1u);
    EXPECT_EQ(merged->obstacles.data[2].bone, 3u);
    // An obstacle without a transform keeps a null pointer.
    EXPECT_EQ(merged->obstacles.data[0].transform, nullptr);
    ASSERT_NE(merged->obstacles.data[2].transform, nullptr);
    // With a pointer to the source's matrix, the merged file would depend on the part staying
    // alive.
    EXPECT_NE(merged->obstacles.data[2].transform, &turn) << "a copy";
    EXPECT_FLOAT_EQ(merged->obstacles.data[2].transform->x[0], 7.0f);
    ASSERT_EQ(merged->clothData.count, 1u);
    EXPECT_EQ(merged->clothData.data[0].materialIndex, 0u) << "b's second material is the cache's first";
    ASSERT_EQ(merged->clothData.data[0].obstacleIndices.count, 2u);
    EXPECT_EQ(merged->clothData.data[0].obstacleIndices.data[0], 2u);
    EXPECT_EQ(merged->clothData.data[0].obstacleIndices.data[1], 1u);
    // The new indices must go into a list of their own: writing them into the part would shift
    // them again at its next merge.
    EXPECT_EQ(clothObstacles[0], 1u) << "the part's record is untouched";
}

TEST_F(ModelMergeTest, PropertiesAndToolRecordsConcatenate) {
    ModelPropertyData a[2] = {}, b[1] = {};
    a[0].id = 1;
    a[1].id = 2;
    b[0].id = 3;
    ModelFileProperties pa{{0, nullptr}, {2, a}}, pb{{0, nullptr}, {1, b}};
    const ModelFileProperties* props[2] = {&pa, &pb};
    const ModelFileProperties* merged = ModelFileMergeProperties(&m_heap, 2, props);
    ASSERT_EQ(merged->properties.count, 3u);
    EXPECT_EQ(merged->properties.data[2].id, 3u);
    uint64_t tokens1[2] = {9, 4}, tokens2[2] = {4, 1};
    const char* names[1] = {"skin"};
    ModelFileTool t1{}, t2{};
    t1.permutationTokens = {2, tokens1};
    t2.permutationTokens = {2, tokens2};
    t2.materialNames = {1, names};
    // The null entry stands for a part without a tool record and must be skipped.
    const ModelFileTool* tools[3] = {&t1, nullptr, &t2};
    const ModelFileTool* tool = ModelFileMergeTool(&m_heap, 3, tools);
    // Tokens form a set in ascending order: 9, 4 and 4, 1 become 1, 4, 9, with the shared 4 kept
    // once.
    ASSERT_EQ(tool->permutationTokens.count, 3u);
    EXPECT_EQ(std::vector<uint64_t>(tool->permutationTokens.data, tool->permutationTokens.data + 3),
              std::vector<uint64_t>({1, 4, 9}));
    ASSERT_EQ(tool->materialNames.count, 1u);
    EXPECT_STREQ(tool->materialNames.data[0], "skin");
}

TEST_F(ModelMergeTest, UnweightedSlotsOfDroppedBindingsStayWithinTheBindings) {
    ModelMeshData* mesh = Mesh(FVF_SKINNED, 3, {"a", "b", "c"});
    const Kit::KitMesh* source = reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data);
    const uint32_t stride = GrFvfCalcStride(FVF_SKINNED);
    // Every vertex on "a"; an unweighted slot names "c", the last binding.
    for (uint32_t v = 0; v < 3; ++v) {
        // Slot 1 names binding 2 but has weight 0, since Mesh gives weight to slot 0 alone. Such a
        // slot does not keep its binding in use.
        uint8_t* bones = source->PrimaryVertexData->Vertices + v * stride + GrFvfCalcGroupOffset(FVF_SKINNED);
        bones[0] = 0;
        bones[1] = 2;
    }
    const ModelFileData* merged = Merge({Part({mesh}, {Material(u"t.dds")})});
    ASSERT_TRUE(merged);
    const Kit::KitMesh* kit = Kit(merged, 0);
    // With just "a" weighted, "b" and "c" are dropped and one binding is left.
    ASSERT_EQ(kit->BoneBindingCount, 1u);
    EXPECT_STREQ(kit->BoneBindings[0].BoneName, "a");
    for (uint32_t v = 0; v < 3; ++v) {
        // The source's stride and offsets are valid here because a single skinned mesh keeps its
        // format. An index of 2 carried over unchanged would read past the one binding.
        const uint8_t* bones = kit->PrimaryVertexData->Vertices + v * stride + GrFvfCalcGroupOffset(FVF_SKINNED);
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(bones[k], kit->BoneBindingCount) << v << " " << k;
    }
}
