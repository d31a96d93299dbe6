/*
 * Runs props over real model objects. Each test packs a props chunk into a map file in memory,
 * opens it as a prop context and advances that with a viewer position, which makes props take or
 * give up their models. Model files come from in-memory assets and load in ModelUpdate, so the
 * state before that call differs from the state after it. The fixture checks at the end that no
 * model outlived its context; a test that deletes the context itself must set m_context to null,
 * or TearDown would delete it again.
 */
#include "Engine/Map/Prop/PropModelSource.h"
#include "Engine/Map/Prop/PropTestSupport.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;
using namespace PropTest;

namespace {

const MapParamsRecord PARAMS{RectF{-6144, -6144, 6144, 6144}, 0, {}};

class PropModelSourceTest : public testing::Test {
protected:
    // The source has to be set before a context is advanced, since that is when props ask for
    // their models.
    void SetUp() override {
        MapFileTableAcquire();
        PropSetModelSource(PropModelObjectCreate);
        // This is the file name that Record gives its props, so an unchanged record finds the quad
        // model.
        m_assets.Put(u"Art/Tree.amdl2", ModelTest::QuadModelFile());
    }
    // Takes things down in the reverse order of their use: the context before the pack file it was
    // created from, then the source and the file table.
    void TearDown() override {
        if (m_context)
            MemDelete(m_context);
        if (m_pf)
            m_pf->Release();
        PropSetModelSource(nullptr);
        MapFileTableRelease();
        // Holds only once the context is gone, because active and pooled props keep their models
        // alive. It must also come before the model system is restarted for the next test.
        EXPECT_EQ(ModelGetCount(), m_models);
        ModelShutdown();
        ModelInit();
    }

    // Goes the whole way from chunk to context: pack, parse, filter for a client map, then create
    // through the module's own entry. The file bytes and the pack file are kept in members so that
    // they outlive the context. Meant for one call per test, as the members hold a single file and
    // context.
    CPropContext* Load(const MapPropChunkData& chunk, CMap* map = nullptr) {
        m_file = MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
        m_pf = MapTest::Parse(m_file);
        EXPECT_TRUE(m_pf);
        EXPECT_NE(MapFileApplyChunkFilters(m_pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
        const MapCreateParams params{6144, 6144, {}, 0};
        m_context = static_cast<CPropContext*>(PropModuleInfo()->create(map, &params, m_pf));
        return m_context;
    }

    // Gives null when the prop has no model or one of another class, as dynamic_cast passes null
    // through. The pointer is borrowed: no reference is added.
    static NModel::CModel* ModelOf(const CProp* prop) {
        auto* object = dynamic_cast<CPropModelObject*>(prop->GetModelRaw());
        return object ? object->GetModel() : nullptr;
    }
    static Mat34 TransformOf(const NModel::CModel* model) {
        // The three rows lie one after another, four floats each, with the translation last in its
        // row: x in m[3], y in m[7], z in m[11].
        Mat34 m;
        model->GetTransformRows(&m.m[0], &m.m[4], &m.m[8]);
        return m;
    }
    static void ExpectSameMatrix(const Mat34& a, const Mat34& b) {
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_NEAR(a.m[i], b.m[i]) << "element " << i;
    }

    ModelTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    // Taken when the fixture is constructed, before the test makes a model, so counts are compared
    // with this start and not with zero.
    uint32_t m_models = ModelGetCount();
    Bytes m_file;
    NPackFile::CPackFile* m_pf = nullptr;
    CPropContext* m_context = nullptr;
};

}  // namespace

TEST_F(PropModelSourceTest, APropNearTheViewerGetsAModelObjectAtItsTransformAndReleasesItOnDeactivation) {
    MapPropObjData props[] = {Record(100, {300, -200, 50}, 1)};
    props[0].rotation = {0.0f, 0.0f, 1.5f};
    props[0].scale = 2.0f;
    // Id 1 ties this box to the record's broadId. The box reaches from 250 to 350 in x and from
    // -250 to -150 in y.
    const Bytes bp = BroadphaseBytes({{1, Around({300, -200, 50})}});
    MapPropChunkData chunk{};
    chunk.propArray = {1, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    CProp* prop = context->FindProp(100);
    ASSERT_TRUE(prop);

    // The prop stands about 364 units from the viewer, the root of 300² + 200² + 50².
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(prop->IsActive());
    NModel::CModel* model = ModelOf(prop);
    ASSERT_TRUE(model);
    EXPECT_EQ(ModelGetCount(), m_models + 1);
    // The single reference is the wrapper's; being its notifier adds none.
    EXPECT_EQ(model->GetRefCount(), 1);
    Mat34 expected;
    MathMat34FromEulerScale(&expected, Vec3{300, -200, 50}, 2.0f, Vec3{0.0f, 0.0f, 1.5f});
    ExpectSameMatrix(TransformOf(model), expected);
    EXPECT_TRUE(model->IsVisible());
    // The prop's render flags take the low byte and leave the bits above.
    EXPECT_EQ(model->GetRenderFlags(), 2u);
    EXPECT_EQ(model->GetGraphicsKind(), 6u);
    // A bit above the low byte is set straight on the model, so the next call shows that it
    // survives while 2 gives way to 5.
    model->AddRenderFlags(0x100000, false);
    prop->GetModelRaw()->SetRenderFlags(5);
    EXPECT_EQ(model->GetRenderFlags(), 0x100005u);

    // The file loads with the model updates; then the prop's model says so.
    EXPECT_FALSE(prop->GetModelRaw()->IsLoaded());
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_TRUE(prop->GetModelRaw()->IsLoaded());
    EXPECT_EQ(model->GetBoneCount(), 2u);
    EXPECT_EQ(std::u16string(model->GetName()), u"Art/Tree.amdl2");

    // Fading and visibility reach the model object.
    context->Advance(0.5f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_FLOAT_NEAR(model->GetFade(), prop->GetFade());

    // Deactivating directly with 1 lets the model go at once, whereas a viewer who moves away
    // leaves it in the pool, as the next test shows.
    prop->Deactivate(1);
    EXPECT_FALSE(prop->IsActive());
    EXPECT_EQ(ModelGetCount(), m_models);
}

TEST_F(PropModelSourceTest, PooledModelsAreHiddenAndReleasedWithTheContext) {
    const OnePropChunk one(Record(1, {0, 0, 0}, 1));
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    NModel::CModel* model = ModelOf(context->FindProp(1));
    ASSERT_TRUE(model);
    // The viewer is now 5000 units away. The prop gives up its model, but the pool keeps it alive,
    // so the raw pointer may still be read below.
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_EQ(context->GetPooledCount(), 1u);
    EXPECT_FALSE(model->IsVisible());
    EXPECT_EQ(ModelGetCount(), m_models + 1);
    MemDelete(m_context);
    m_context = nullptr;
    EXPECT_EQ(ModelGetCount(), m_models);
}

TEST_F(PropModelSourceTest, AGroupsModelStandsAtItsFirstPlacement) {
    // The three placements differ in x, 10 and 30 here and 20 in the record itself, so the checks
    // can tell them apart by m[3].
    MapPropTransformData transforms[] = {{{10, 20, 0}, {0.5f, 0, 0}, 3}, {{30, 0, 0}, {}, 1}};
    uint64_t guids[] = {11, 12};
    MapPropObjInstanceData group{};
    group.base = Record(10, {20, 0, 0}, 1);
    group.transforms = {2, transforms};
    group.origGuidArray = {2, guids};
    const Bytes bp = BroadphaseBytes({{1, Around({20, 0, 0})}});
    MapPropChunkData chunk{};
    chunk.propInstanceArray = {1, &group};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    CProp* prop = context->FindProp(10);
    ASSERT_TRUE(prop && prop->IsActive());
    NModel::CModel* model = ModelOf(prop);
    ASSERT_TRUE(model);
    Mat34 expected;
    // The model's own transform is that of the first array entry, scale 3 included, and not the
    // record's position (20, 0, 0).
    MathMat34FromEulerScale(&expected, Vec3{10, 20, 0}, 3.0f, Vec3{0.5f, 0, 0});
    ExpectSameMatrix(TransformOf(model), expected);
    // The model draws every placement, the record's own last.
    ASSERT_EQ(model->m_instanceTransforms.Count(), 3u);
    ExpectSameMatrix(model->m_instanceTransforms[0], expected);
    EXPECT_FLOAT_NEAR(model->m_instanceTransforms[1].m[3], 30.0f);
    EXPECT_FLOAT_NEAR(model->m_instanceTransforms[2].m[3], 20.0f);
}

TEST_F(PropModelSourceTest, APropsModelGivesADecalItsTrianglesAndARayItsHitWhereThePropStands) {
    // The quad drawn with one material: corners (0,0,0) (2,0,0) (0,3,0) (2,3,4).
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("crate", "skeleton", ModelTest::TwoBones());
    writer.AddPermutation(1, std::vector<NModel::CModelFileWriter::Material>(1));
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"Art/Crate.amdl2", ModelTest::Bytes(out));

    MapPropObjData props[] = {Record(100, {300, -200, 50}, 1)};
    props[0].filename = u"Art/Crate.amdl2";
    const Bytes bp = BroadphaseBytes({{1, Around({300, -200, 50})}});
    MapPropChunkData chunk{};
    chunk.propArray = {1, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    // Takes the place of the map's decal module and keeps the last box it was told of, along with
    // the number of calls.
    struct CBoundsLog final : IMapDecal {
        void PropBoundsChanged(const Vec3& c, const Vec3& s, uint64_t id) override {
            centre = c, size = s, propId = id;
            ++calls;
        }
        Vec3 centre{}, size{};
        uint64_t propId = 0;
        int calls = 0;
    } decals;
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    map.SetModule(MAP_MODULE_DECAL, &decals);
    CPropContext* context = Load(chunk, &map);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    // The prop is active and has its model, but the file is not loaded yet, so there is no box to
    // report.
    EXPECT_EQ(decals.calls, 0);
    ModelUpdate(true, 0.016f, 1.0f);
    IPropModel* model = context->FindProp(100)->GetModelRaw();
    ASSERT_TRUE(model && model->IsLoaded());
    // Its end of loading gave the decal module the prop's box.
    ASSERT_EQ(decals.calls, 1);
    EXPECT_EQ(decals.propId, 100u);
    // The quad spans 2 by 3 by 4 from its origin, so its middle (1, 1.5, 2) moved by (300, -200,
    // 50) is (301, -198.5, 52). The size is the full extent, not half of it.
    EXPECT_FLOAT_NEAR(decals.centre.x, 301.0f);
    EXPECT_FLOAT_NEAR(decals.centre.y, -198.5f);
    EXPECT_FLOAT_NEAR(decals.centre.z, 52.0f);
    EXPECT_FLOAT_NEAR(decals.size.x, 2.0f);
    EXPECT_FLOAT_NEAR(decals.size.y, 3.0f);
    EXPECT_FLOAT_NEAR(decals.size.z, 4.0f);

    // A box of half size 10 around the prop takes both triangles, moved
    // to where the prop stands.
    Mat34 box{};
    // Maps world to box space, where the box reaches from -1 to 1. The prop's origin lands on
    // zero: 0.1 * 300 - 30, 0.1 * -200 + 20 and 0.1 * 50 - 5. The far corner (302, -197, 54)
    // becomes (0.2, 0.3, 0.4).
    box.m[0] = box.m[5] = box.m[10] = 0.1f;
    box.m[3] = -30.0f;
    box.m[7] = 20.0f;
    box.m[11] = -5.0f;
    std::vector<Vec3> faces;
    // The result counts triangles, while faces gets three corners for each: 2 and 6.
    EXPECT_EQ(model->CollectDecalGeometry(box, &faces), 2u);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_FLOAT_NEAR(faces[0].x, 300.0f);
    EXPECT_FLOAT_NEAR(faces[0].y, -200.0f);
    // The last corner is the raised one, 4 above the prop's height of 50.
    EXPECT_FLOAT_NEAR(faces[5].z, 54.0f);
    // One far from the prop takes none.
    box.m[3] = 30.0f;
    faces.clear();
    // With the offset at +30 the prop's x becomes 0.1 * 300 + 30 = 60, far beyond the box's edge
    // at 1.
    EXPECT_EQ(model->CollectDecalGeometry(box, &faces), 0u);
    // Once faded in, a ray down through the crate meets its top; one beside
    // it nothing.
    for (int frame = 0; frame < 60; ++frame) {
        context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
        ModelUpdate(true, 0.1f, 1.0f);
    }
    GrUpdateModels();
    // Goes in as the farthest hit that counts and comes out as the hit found. That is why it is
    // set back to 5000 before each later ray that should start afresh.
    float distance = 5000.0f;
    // Starts at a value no result here has, so the -1 below shows that the hit wrote it.
    int32_t instance = 7;
    EXPECT_TRUE(model->RayTest({301, -199, 1000}, {301, -199, -1000}, &distance, &instance));
    // The ray starts at z 1000 and the crate lies between z 50 and 54, so the hit is 946 to 950
    // away; the limits leave one unit on either side.
    EXPECT_GT(distance, 945.0f);
    EXPECT_LT(distance, 951.0f);
    EXPECT_EQ(instance, -1);
    EXPECT_EQ(context->PickProp({301, -199, 1000}, {301, -199, -1000}, &distance, &instance), nullptr)
        << "no nearer hit than the one found";
    distance = 5000.0f;
    EXPECT_EQ(context->PickProp({301, -199, 1000}, {301, -199, -1000}, &distance, &instance), context->FindProp(100));
    distance = 5000.0f;
    // x 320 is past the crate, which ends at 302. A miss leaves the distance as it was.
    EXPECT_FALSE(model->RayTest({320, -199, 1000}, {320, -199, -1000}, &distance, &instance));
    EXPECT_FLOAT_NEAR(distance, 5000.0f);
    // The context was created with a pointer to the local map, which is gone by the time TearDown
    // runs, so it has to be deleted here. The decal module is a local object too and is taken out
    // of the map last.
    MemDelete(m_context);
    m_context = nullptr;
    map.SetModule(MAP_MODULE_DECAL, nullptr);
}

TEST_F(PropModelSourceTest, APropsBlitTexturesFillTheirSlotsOfTheModel) {
    MapPropObjData record = Record(100, {0, 0, 0}, 1);
    // The leading empty name uses up no slot: the two others are expected in slots 0 and 1, not 1
    // and 2.
    const wchar* blits[] = {u"", u"Art/Bark.atex", u"Art/Moss.atex"};
    record.blitTextures = {3, blits};
    const OnePropChunk one(record);
    const uint32_t textures = GrTex2dGetCount();
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    NModel::CModel* model = ModelOf(context->FindProp(100));
    ASSERT_TRUE(model);
    // No ModelUpdate runs in this test, so the two additional textures are the named blits and
    // none come from the model file.
    EXPECT_EQ(GrTex2dGetCount(), textures + 2);
    // The named ones take the first two slots (index 13, then 21, of the
    // slot token); the others keep the file's textures.
    EXPECT_EQ(PropBlitId(0), 0x0000000D02D83E50ull);
    // The index 13 + 8 * 1 = 21, or 0x15, fills the upper 32 bits and the token 47726160, or
    // 0x02D83E50, the lower.
    EXPECT_EQ(PropBlitId(1), 0x0000001502D83E50ull);
    // FindBlitTexture hands out a reference. It is given back here, or the texture count at the
    // end would stay too high; afterwards the pointer is only compared with null.
    auto shown = [&](uint64_t id) {
        CIGrTexture* texture = model->FindBlitTexture(id);
        if (texture) {
            EXPECT_EQ(texture->m_data->GetFlags(), 0u);
            texture->Release();
        }
        return texture != nullptr;
    };
    EXPECT_TRUE(shown(PropBlitId(0)));
    EXPECT_TRUE(shown(PropBlitId(1)));
    EXPECT_FALSE(shown(PropBlitId(2)));
    // The bare token has index 0, which belongs to no blit slot.
    EXPECT_FALSE(shown(PROP_BLIT_TOKEN));
    // The model holds the only references.
    MemDelete(m_context);
    m_context = nullptr;
    EXPECT_EQ(GrTex2dGetCount(), textures);
}
