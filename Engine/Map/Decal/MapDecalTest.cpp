/*
 * Runs the map's decal manager against fake prop models, a counting graphics layer and a terrain
 * tool that records its requests. Decal records enter through a packed map file, through AddDecal
 * or through CreateDecal, and the manager turns them into engine decals. The tests then compare
 * the two sides: the manager's own list of placed decals, and what the engine manager finds in a
 * box. Whether a decal can be built depends on the decal preference, its engine flags and the load
 * state of the props it names. Tests steer that through the global preference and the shared
 * s_models list, both of which the fixture resets.
 */
#include "Engine/Map/Decal/MapDecal.h"

#include "Core/Basics/Hash.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Engine/Map/TerrainClient/TerrainClient.h"
#include "Engine/Effects/Decal/DecalGraphicsTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <set>

using namespace NMap;
using namespace PropTest;
using MapTest::Bytes;
using MapTest::FileType;

namespace {

// Every hook set here is process-wide, so TearDown undoes them in the reverse order of SetUp. A
// hook left in place would leak into the next test, and the graphics pointer would refer to a
// fixture that no longer exists.
class MapDecalTest : public testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        PropSetModelSource(CreateFake);
        // TearDown deletes the models but leaves their pointers in the list. Without this line the
        // next TearDown would delete them a second time.
        s_models.clear();
        // Tests switch this preference on and off, so the value found at the start is kept and put
        // back afterwards.
        m_decalPref = MapGetPref(MAP_PREF_DECALS);
        MapDecalSetGraphics(&m_graphics);
    }
    void TearDown() override {
        MapDecalSetGraphics(nullptr);
        MapSetPref(MAP_PREF_DECALS, m_decalPref);
        PropSetModelSource(nullptr);
        // The fixture owns the fake models. It deletes them only after the test body has returned,
        // when the prop contexts local to that body are already gone.
        for (CFakeModel* model : s_models)
            delete model;
        MapFileTableRelease();
    }
    uint32_t m_decalPref = 0;
    CDecalTestGraphics m_graphics;
};

// An identity matrix to pass as the decal's box where its contents do not matter to the test.
Mat34 UnitBox() {
    Mat34 m;
    MathMat34Identity(&m);
    return m;
}

// Value-initialised, so the decal sits at the origin with no rotation, material or props, and
// reaches 10 along each axis. Tests change only the fields they are about.
MapDecalData Decal(uint64_t id, uint32_t flags) {
    MapDecalData decal{};
    decal.id = id;
    decal.flags = flags;
    decal.extents = {10, 10, 10};
    return decal;
}

}  // namespace

TEST(MapDecalFlags, StoredBitsMapToEngineBits) {
    const uint32_t stored[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
    const uint32_t engine[] = {16, 17, 0, 18, 19, 20, 1, 2, 3, 21};
    // Each bit is converted alone, so two swapped bits cannot hide each other. For example, stored
    // bit 3 (0x8) must come out as engine bit 18 (0x40000).
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(DecalEngineFlagsFromStored(1u << stored[i]), 1u << engine[i]) << stored[i];
    // Bit 6 and the bits above 10 are dropped.
    EXPECT_EQ(DecalEngineFlagsFromStored(0x40 | 0x800 | 0x80000000u), 0u);
}

TEST_F(MapDecalTest, LoadedDecalsKeepTheirMaterialAndStaticValue) {
    const wchar* textures[] = {u"Art/Crack.dds", u""};
    const uint32_t tokens[] = {5, 6};
    const MapFloat4 values[] = {{{1, 2, 3, 4}}};  // one value fewer than tokens: only the pair is kept
    MapDecalVertexData vertices[] = {{{1, 2, 3}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    // The first decal carries every optional part and the second none, so one load covers both the
    // filled and the empty form of each field.
    MapDecalData decals[] = {Decal(7, 0x80 | 0x2), Decal(8, 0)};
    decals[0].materialFilename = u"Art/Decal.amat";
    decals[0].textureFilenames = {2, textures};
    decals[0].constantTokens = {2, const_cast<uint32_t*>(tokens)};
    decals[0].constantValues = {1, const_cast<MapFloat4*>(values)};
    decals[0].vertices = {1, vertices};
    MapDecalChunkData chunk{{2, decals}};
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_DECAL, 9, Layout::PackMapDecalsV9, &chunk}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    // The filters run on the parsed file before a module is created from it; LoadDecals keeps the
    // same order.
    ASSERT_NE(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
    const MapCreateParams params{6144, 6144, {}, 0};
    // The result is taken as an IMapDecal first and only then as the concrete class, so that the
    // second cast can adjust the address if the interface is not at the object's start.
    auto* module = static_cast<CMapDecalManager*>(static_cast<IMapDecal*>(DecalModuleInfo()->create(nullptr, &params, pf)));
    ASSERT_TRUE(module);
    ASSERT_EQ(module->GetDecalCount(), 2u);
    const MapDecalDesc& first = module->GetDecal(0);
    EXPECT_EQ(first.id, 7u);
    EXPECT_EQ(first.animated, 1u);
    // The stored flags were 0x80 | 0x2. Bit 7 becomes engine bit 1 (0x2) and bit 1 becomes engine
    // bit 17 (0x20000).
    EXPECT_EQ(first.flags, 0x2u | 0x20000u);
    ASSERT_EQ(first.vertices.Count(), 1u);
    EXPECT_FLOAT_NEAR(first.vertices[0].position.z, 3.0f);
    EXPECT_EQ(first.material.GetTextureCount(), 2u);
    // The empty texture name still takes its slot, as a null pointer, which is why the count above
    // is 2.
    EXPECT_EQ(first.material.GetTextureFiles()[1], nullptr);
    EXPECT_EQ(first.material.GetTokens().Count(), 1u);
    EXPECT_NE(first.materialKey, 0xFFFFFFFFu);
    // All bits set is the key of a decal without a material, as decal 8 is.
    EXPECT_EQ(module->GetDecal(1).materialKey, 0xFFFFFFFFu);
    // Stored bit 7 set: static value 0.
    EXPECT_EQ(module->GetStaticValue(7), 0);
    EXPECT_EQ(module->GetStaticValue(8), 1);
    // No decal has id 9, and -1 tells that apart from the hidden (0) and shown (1) values.
    EXPECT_EQ(module->GetStaticValue(9), -1);
    // With no rotation the right axis is -x and the up axis y.
    EXPECT_FLOAT_NEAR(first.right.x, -1.0f);
    EXPECT_FLOAT_NEAR(first.up.y, 1.0f);

    // Both went to the engine manager as static decals; decal 7 starts
    // hidden (stored bit 7), so only decal 8 is in the grid.
    auto* engine = static_cast<Effects::CDecalManager*>(module->GetDecalManager());
    ASSERT_NE(engine, nullptr);
    // The engine's id is separate from the map's id 7. Engine calls take the former, module calls
    // such as RemoveDecal the latter.
    EXPECT_NE(first.engineId, DECAL_ID_INVALID);
    EXPECT_TRUE(first.engineId & DECAL_ID_TYPE_BIT);
    module->Advance(0.1f, {0, 0, 0}, 5000.0f);
    std::vector<DecalId> inBox;
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_EQ(inBox, std::vector<DecalId>{module->GetDecal(1).engineId});
    // Goes straight to the engine, past the module, so the decal now shows although its stored
    // value is still 0.
    engine->ShowStaticDecal(first.engineId, 1);
    inBox.clear();
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_EQ(inBox.size(), 2u);
    // Reapplying the stored values hides decal 7 again and brings back
    // decal 8 after it was hidden.
    module->SetStaticDecal(8, 0);
    inBox.clear();
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_EQ(inBox, std::vector<DecalId>{first.engineId});
    // At this point the two decals are the exact opposite of what was stored, so a call that did
    // nothing, or restored just one of them, would fail the next check.
    module->ReapplyStaticFlags();
    inBox.clear();
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_EQ(inBox, std::vector<DecalId>{module->GetDecal(1).engineId});
    EXPECT_EQ(module->GetStaticValue(8), 1);
    // Decal 7 is shown again so that the box is not empty once decal 8 is gone; an empty result
    // could not tell one removal from two.
    engine->ShowStaticDecal(first.engineId, 1);
    // Removing a decal removes it there too; clearing empties the manager.
    module->RemoveDecal(8);
    inBox.clear();
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_EQ(inBox, std::vector<DecalId>{module->GetDecal(0).engineId});
    module->Clear();
    inBox.clear();
    engine->GetDecalsInBox({0, 0, 0}, {100, 100, 100}, &inBox);
    EXPECT_TRUE(inBox.empty());
    MapModuleDestroyDefault(module);
    pf->Release();
}

// CanProject answers whether a decal may be built now, not whether it will be seen. With the
// preference off an ordinary decal gets true at once, without a look at its props.
// DECAL_ENGINE_ALWAYS brings the look back, and DECAL_ENGINE_NO_PROP_CHECK skips it even with the
// preference on.
TEST_F(MapDecalTest, ADecalOverAPropStillLoadingWaitsUnlessThePreferenceIsOff) {
    MapPropObjData props[] = {Record(500, {0, 0, 0}, 1)};
    // The box's id, 1, is the last argument given to Record, and nextBroadId below is one past the
    // highest id in use. The chunk merely points into bp, so bp has to outlive the import.
    const Bytes bp = BroadphaseBytes({{1, Around({0, 0, 0})}});
    MapPropChunkData chunk{};
    chunk.propArray = {1, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    CPropContext context(nullptr);
    ASSERT_TRUE(context.Import(&chunk, sizeof(chunk)));
    // One frame with the focus on the prop, after which its fake model must exist. The test then
    // marks that model as still loading by hand.
    context.Advance(0.1f, {0, 0, 0}, nullptr, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 1u);
    s_models[0]->loaded = false;

    CMapDecalManager decals(nullptr, &context);
    // No prop has id 501. The last check passes with it in the list, so an unknown id does not
    // hold a decal back.
    const uint64_t ids[] = {500, 501};
    MapSetPref(MAP_PREF_DECALS, 0);
    EXPECT_TRUE(decals.CanProject({0, 0, 0}, 10, UnitBox(), ids, 2, 0, nullptr));
    MapSetPref(MAP_PREF_DECALS, 1);
    EXPECT_FALSE(decals.CanProject({0, 0, 0}, 10, UnitBox(), ids, 2, 0, nullptr));
    EXPECT_TRUE(decals.CanProject({0, 0, 0}, 10, UnitBox(), ids, 2, DECAL_ENGINE_NO_PROP_CHECK, nullptr));
    MapSetPref(MAP_PREF_DECALS, 0);
    EXPECT_FALSE(decals.CanProject({0, 0, 0}, 10, UnitBox(), ids, 2, DECAL_ENGINE_ALWAYS, nullptr));
    s_models[0]->loaded = true;
    EXPECT_TRUE(decals.CanProject({0, 0, 0}, 10, UnitBox(), ids, 2, DECAL_ENGINE_ALWAYS, nullptr));
}

TEST_F(MapDecalTest, LoadedPropsUnderADecalGiveTheirTrianglesOnlyWhenAllAreReady) {
    MapPropObjData props[] = {Record(500, {0, 0, 0}, 1), Record(502, {50, 0, 0}, 2)};
    const Bytes bp = BroadphaseBytes({{1, Around({0, 0, 0})}, {2, Around({50, 0, 0})}});
    MapPropChunkData chunk{};
    chunk.propArray = {2, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 3;
    CPropContext context(nullptr);
    ASSERT_TRUE(context.Import(&chunk, sizeof(chunk)));
    context.Advance(0.1f, {0, 0, 0}, nullptr, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 2u);
    s_models[0]->faces = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Two triangles here against one for the first model, so the number of collected corners tells
    // which props contributed.
    s_models[1]->faces = {{50, 0, 0}, {51, 0, 0}, {50, 1, 0}, {50, 0, 1}, {51, 0, 1}, {50, 1, 1}};

    CMapDecalManager decals(nullptr, &context);
    MapSetPref(MAP_PREF_DECALS, 1);
    const uint64_t ids[] = {500, 501, 502};
    Mat34 box = UnitBox();
    // A recognisable value that is looked for in the model's decalBox later, to prove that the
    // caller's box reaches the model.
    box.m[3] = -7.0f;
    // The entry already in the list shows that faces are appended to it, and that a refused call
    // leaves it as it was.
    std::vector<Vec3> faces{{9, 9, 9}};
    s_models[1]->loaded = false;
    // One model still loading: refused, and the other gives nothing yet.
    EXPECT_FALSE(decals.CanProject({0, 0, 0}, 10, box, ids, 3, 0, &faces));
    EXPECT_EQ(faces.size(), 1u);
    s_models[1]->loaded = true;
    EXPECT_TRUE(decals.CanProject({0, 0, 0}, 10, box, ids, 3, 0, &faces));
    // One entry from before, three corners from prop 500 and six from prop 502. They follow the
    // order of the ids, so index 1 starts the first prop and index 4 the second.
    ASSERT_EQ(faces.size(), 10u);
    EXPECT_FLOAT_NEAR(faces[1].x, 0.0f);
    EXPECT_FLOAT_NEAR(faces[4].x, 50.0f);
    EXPECT_FLOAT_NEAR(s_models[0]->decalBox.m[3], -7.0f);
    // The engine's request carries its box through; a decal that skips the
    // prop check takes no prop triangles.
    faces.clear();
    EXPECT_EQ(decals.GatherDecalFaces({0, 0, 0}, 10, box, {502}, 0, &faces), 1);
    EXPECT_EQ(faces.size(), 6u);
    faces.clear();
    // The answer is still 1: having no triangles to give is not the same as having to wait.
    EXPECT_EQ(decals.GatherDecalFaces({0, 0, 0}, 10, box, {500, 502}, DECAL_ENGINE_NO_PROP_CHECK, &faces), 1);
    EXPECT_TRUE(faces.empty());
    // Readiness alone collects nothing.
    EXPECT_EQ(decals.AreDecalModelsReady({500, 502}), 1);
    s_models[0]->loaded = false;
    // One model still loading among several is enough for a no.
    EXPECT_EQ(decals.AreDecalModelsReady({500, 502}), 0);
}

namespace {

// The module over a map file of the given decals (no materials).
CMapDecalManager* LoadDecals(std::vector<MapDecalData> decals, NPackFile::CPackFile** file) {
    // The chunk points into the vector, which is taken by value so that the packer gets writable
    // data of its own. On success the caller owns both results, and destroys the module before
    // releasing the file.
    MapDecalChunkData chunk{{static_cast<uint32_t>(decals.size()), decals.data()}};
    const Bytes bytes =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_DECAL, 9, Layout::PackMapDecalsV9, &chunk}});
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    if (!pf || MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr) == MAP_FILTER_FAILED)
        return nullptr;
    *file = pf;
    const MapCreateParams params{6144, 6144, {}, 0};
    return static_cast<CMapDecalManager*>(static_cast<IMapDecal*>(DecalModuleInfo()->create(nullptr, &params, pf)));
}

// Takes a centre and half sizes, unlike RemoveDecalsInBox, which takes two corners. The ids
// returned are the engine's, and hidden placed decals are not among them.
std::vector<DecalId> InBox(CMapDecalManager* module, const Vec3& centre, const Vec3& half) {
    std::vector<DecalId> ids;
    static_cast<Effects::CDecalManager*>(module->GetDecalManager())->GetDecalsInBox(centre, half, &ids);
    return ids;
}

}  // namespace

// A map reset used to clear the module, leaving the map without its placed
// decals until it was loaded again; it now puts each back to its stored
// value.
TEST_F(MapDecalTest, AMapResetPutsThePlacedDecalsBackToTheirStoredValues) {
    NPackFile::CPackFile* pf = nullptr;
    CMapDecalManager* module = LoadDecals({Decal(7, 0x80), Decal(8, 0)}, &pf);
    ASSERT_TRUE(module);
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    map.SetModule(MAP_MODULE_DECAL, module);
    // The calls below go through the map's slot, so the test also covers the conversion from the
    // stored module back to the interface.
    IMapDecal* shared = map.Module<IMapDecal>(MAP_MODULE_DECAL);
    ASSERT_EQ(shared, static_cast<IMapDecal*>(module));
    // Both decals are turned to the opposite of their stored values, so the reset has something to
    // undo in each direction.
    shared->SetStaticDecal(8, 0);
    shared->SetStaticDecal(7, 1);
    EXPECT_EQ(InBox(module, {0, 0, 0}, {100, 100, 100}), std::vector<DecalId>{module->GetDecal(0).engineId});
    map.ResetModules();
    ASSERT_EQ(module->GetDecalCount(), 2u);
    EXPECT_EQ(InBox(module, {0, 0, 0}, {100, 100, 100}), std::vector<DecalId>{module->GetDecal(1).engineId});
    // The map is destroyed at the end of the scope, after the module, so its slot is emptied first
    // and never holds a dead pointer.
    map.SetModule(MAP_MODULE_DECAL, nullptr);
    MapModuleDestroyDefault(module);
    pf->Release();
}

// One prop (500) at the origin, its model giving a triangle around it, in
// both windings.
struct OneProp {
    // Tests must check ok before they touch s_models[0]; it is true only if the import worked and
    // exactly one model was made. A map is passed in when the prop itself has to reach the map's
    // decal module.
    explicit OneProp(CMap* map = nullptr) : context(map) {
        props[0] = Record(500, {0, 0, 0}, 1);
        bp = BroadphaseBytes({{1, Around({0, 0, 0})}});
        chunk.propArray = {1, props};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
        chunk.nextBroadId = 2;
        ok = context.Import(&chunk, sizeof(chunk));
        context.Advance(0.1f, {0, 0, 0}, nullptr, 1000.0f, 0);
        ok = ok && s_models.size() == 1;
        if (ok)
            s_models[0]->faces = {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, {-5, -5, 0}, {0, 5, 0}, {5, -5, 0}};
    }
    // The chunk points at props and bp in this same object, so a copy would still refer to the
    // original's data. They are declared before the context and therefore outlive it.
    MapPropObjData props[1];
    Bytes bp;
    MapPropChunkData chunk{};
    CPropContext context;
    bool ok = false;
};

// A decal (9) that is not projected onto the terrain and waits on prop 500.
void AddDecalOnTheProp(CMapDecalManager* decals) {
    // Stored 0x8 is bit 3, which becomes engine bit 18. With the terrain ruled out, any geometry
    // made for this decal must come from the prop's triangles.
    MapDecalData record = Decal(9, 0x8);
    const uint64_t propIds[] = {500};
    record.propIds = {1, const_cast<uint64_t*>(propIds)};
    decals->AddDecal(record);
}

// Forty steps of 0.1 make four seconds, enough for work that is spread over frames. A geoset count
// still at zero afterwards therefore means that nothing was built, not that it was late.
void Frames(CMapDecalManager* decals) {
    for (int i = 0; i < 40; ++i)
        decals->Advance(0.1f, {0, 0, 0}, 5000.0f);
}

TEST_F(MapDecalTest, RemovingABoxTakesThePlacedAndTheEngineDecalsInsideIt) {
    OneProp prop;
    ASSERT_TRUE(prop.ok);
    MapSetPref(MAP_PREF_DECALS, 1);
    CMapDecalManager decals(nullptr, &prop.context);
    std::vector<MapDecalData> placed = {Decal(7, 0), Decal(8, 0)};
    // Far outside the box removed below, but within the 1000 of the engine queries, so this decal
    // has to survive.
    placed[1].position = {500, 0, 0};
    for (const MapDecalData& d : placed)
        decals.AddDecal(d);
    auto* engine = static_cast<Effects::CDecalManager*>(decals.GetDecalManager());
    DecalCreateArgs args{};
    // The decal spans x from -10 to 50 around a position inside the box. It is created directly in
    // the engine, so the module's count of placed decals does not include it.
    args.position = {20, 0, 0};
    args.halfExtents = {30, 30, 30};
    args.axisX = {1, 0, 0};
    args.axisY = {0, 1, 0};
    args.materialId = 3;
    args.uvScale0 = args.uvScale1 = {1, 1};
    args.type = DECAL_TYPE_DYNAMIC;
    args.flags = DECAL_ENGINE_NO_TERRAIN;
    const uint64_t propIds[] = {500};
    args.modelIds = propIds;
    args.modelIdCount = 1;
    const DecalId dynamic = engine->CreateDecal(args, 0);
    ASSERT_NE(dynamic, DECAL_ID_INVALID);
    std::vector<DecalId> all;
    engine->GetDecalsInBox({0, 0, 0}, {1000, 1000, 1000}, &all);
    // Two placed decals and the dynamic one. Starting from all three proves that the shorter list
    // later is the result of the removal.
    ASSERT_EQ(all.size(), 3u);

    // The arguments are the lowest and highest corners. Decal 7 and the dynamic decal lie between
    // them.
    static_cast<IMapDecal&>(decals).RemoveDecalsInBox({-50, -50, -50}, {50, 50, 50});
    ASSERT_EQ(decals.GetDecalCount(), 1u);
    EXPECT_EQ(decals.GetDecal(0).id, 8u);
    all.clear();
    engine->GetDecalsInBox({0, 0, 0}, {1000, 1000, 1000}, &all);
    EXPECT_EQ(all, std::vector<DecalId>{decals.GetDecal(0).engineId});
}

TEST_F(MapDecalTest, APropsLoadedBoundsProjectTheDecalsThatWaitedForIt) {
    OneProp prop;
    ASSERT_TRUE(prop.ok);
    s_models[0]->loaded = false;
    MapSetPref(MAP_PREF_DECALS, 1);

    CMapDecalManager decals(nullptr, &prop.context);
    EXPECT_NE(decals.GetDecalCompute(), nullptr);
    AddDecalOnTheProp(&decals);
    auto frames = [&] { Frames(&decals); };
    // Built once while the prop loads: nothing to show.
    frames();
    EXPECT_EQ(m_graphics.geosetsMade, 0u);
    // The model is in, but only its prop's bounds bring the decal back.
    s_models[0]->loaded = true;
    frames();
    EXPECT_EQ(m_graphics.geosetsMade, 0u);
    // The bounds cover the decal, but it does not wait on prop 501. The match goes by prop id, so
    // overlap alone must not rebuild it.
    decals.PropBoundsChanged({0, 0, 0}, {20, 20, 20}, 501);
    frames();
    EXPECT_EQ(m_graphics.geosetsMade, 0u);
    decals.PropBoundsChanged({0, 0, 0}, {20, 20, 20}, 500);
    frames();
    EXPECT_GT(m_graphics.geosetsMade, 0u);
}

// The prop tells the decal module itself once its model has loaded.
TEST_F(MapDecalTest, ADecalWaitingOnAPropProjectsOnceThePropsModelLoads) {
    // The map is declared first and so outlives both the prop context and the decal manager, which
    // refer to it.
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    OneProp prop(&map);
    ASSERT_TRUE(prop.ok);
    CFakeModel* model = s_models[0];
    model->loaded = false;
    // Gives the model bounds of its own, around the origin where decal 9 lies, for the prop to
    // pass on once loading ends.
    model->hasBox = true;
    model->boxMin = {-5, -5, 0};
    model->boxMax = {5, 5, 2};
    MapSetPref(MAP_PREF_DECALS, 1);

    CMapDecalManager decals(&map, &prop.context);
    // The manager has to be in its slot before the model finishes, since the prop finds it through
    // the map.
    map.SetModule(MAP_MODULE_DECAL, &decals);
    AddDecalOnTheProp(&decals);
    Frames(&decals);
    EXPECT_EQ(m_graphics.geosetsMade, 0u);
    // Stands where the previous test called PropBoundsChanged by hand; here nothing but the
    // model's own notice may start the projection.
    model->FinishLoading();
    Frames(&decals);
    EXPECT_GT(m_graphics.geosetsMade, 0u);

    // A model back in the pool tells its old prop nothing.
    prop.context.FindProp(500)->Deactivate(0);
    // The pointer is still valid after the prop gives the model up, because the fixture owns it.
    EXPECT_EQ(model->loadNotify, nullptr);
    map.SetModule(MAP_MODULE_DECAL, nullptr);
}

TEST_F(MapDecalTest, AClientDecalBecomesADynamicDecalOfTheEngineAndOneWithoutMaterialIsRefused) {
    // With neither a map nor a prop context there is no terrain to ask and no prop to wait for.
    CMapDecalManager decals(nullptr, nullptr);
    MapSetPref(MAP_PREF_DECALS, 1);
    MapDecalRecord record;
    record.position = {40, 0, 0};
    record.extents = {5, 5, 5};
    record.rotationZ = 0.5f;
    record.lifetime = 2.0f;
    record.flags = DECAL_ENGINE_ALWAYS;
    const uint32_t token = 0x3046D1C2;
    const MaterialValue value{{0.25f, 0.5f, 0.75f, 0}};
    const wchar* textures[] = {u"Art/Scorch.dds"};
    record.material = CMaterialData(u"Art/Scorch.amat", textures, 1, &token, &value, 1);
    EXPECT_TRUE(decals.CreateDecal(record, ~0ull));
    EXPECT_EQ(decals.GetDecalCount(), 0u);  // not one of the map's placed decals
    // A dynamic batch over the decal's material file.
    EXPECT_EQ(m_graphics.Live("dynaset"), 1);
    EXPECT_EQ(m_graphics.Live("material"), 1);
    // An empty material is the one thing changed, so the refusal can have no other cause.
    record.material = CMaterialData();
    EXPECT_FALSE(decals.CreateDecal(record, ~0ull));
}

namespace {

// One decal of the given material parts and stored flags.
MapDecalData MaterialDecal(uint64_t id, const wchar* material, const wchar* const* textures, uint32_t textureCount,
                           const uint32_t* token, const MapFloat4* value, uint32_t flags = 0) {
    // A null token or value becomes an empty array rather than one of length one. The record only
    // points at the arguments, which must live until LoadDecals has packed them.
    MapDecalData decal = Decal(id, flags);
    decal.materialFilename = material;
    decal.textureFilenames = {textureCount, const_cast<const wchar**>(textures)};
    decal.constantTokens = {token ? 1u : 0u, const_cast<uint32_t*>(token)};
    decal.constantValues = {value ? 1u : 0u, const_cast<MapFloat4*>(value)};
    return decal;
}

// Records the rectangles asked of it and answers one triangle for each.
class CFakeTerrainClient final : public ITerrainClientTool {
public:
    std::vector<RectF> asked;
    // Adds three corners of the rectangle, so the caller's list grows by three for every request,
    // and asked keeps the exact rectangle for comparison.
    void GetTriangles(const RectF& rect, TFArray<Vec3>* out) override {
        asked.push_back(rect);
        out->Add(Vec3{rect.x0, rect.y0, 0});
        out->Add(Vec3{rect.x1, rect.y0, 0});
        out->Add(Vec3{rect.x0, rect.y1, 0});
    }
    // The remaining methods exist only to make the class concrete and answer with nothing or a
    // fixed value.
    void SetBudget(uint32_t) override {}
    void GetSmoothNormal(const TrnCircle&, Vec3*) override {}
    void GetNormal(const Vec2&, Vec3*) override {}
    uint32_t GetPerf(uint32_t) override { return 0; }
    uint32_t IsNearDistanceStandard() override { return 1; }
    float GetNearDistance() const override { return 0; }
    uint32_t GetBuildRadius() const override { return 0; }
    CTrnBuild* GetBuild() override { return nullptr; }
    CTrnMaterialMgr* GetMaterials() override { return nullptr; }
};

}  // namespace

// Decals share an engine material exactly when their keys agree: every part
// of the material counts (the file name up to its terminator, so that the
// parts cannot run into each other), and of the flags only engine bit 8.
TEST_F(MapDecalTest, TheMaterialKeyFollowsEveryPartOfTheMaterialAndOnlyEngineBit8OfTheFlags) {
    const wchar* crack[] = {u"Art/Crack.dds"};
    const wchar* crackAndEmpty[] = {u"Art/Crack.dds", u""};
    const wchar* chip[] = {u"Art/Chip.dds"};
    // Behind the names "Art/A" and "Art/AB" these two give the same joined text, "Art/ABc.dds".
    // Only the terminator between the parts keeps the keys of decals 10 and 11 apart.
    const wchar* tail[] = {u"Bc.dds"};
    const wchar* shortTail[] = {u"c.dds"};
    const uint32_t five[] = {5}, six[] = {6};
    // The two values differ in the last component alone, so a key that left it out would be
    // caught.
    const MapFloat4 one[] = {{{1, 2, 3, 4}}}, other[] = {{{1, 2, 3, 5}}};
    const wchar* decal = u"Art/Decal.amat";
    NPackFile::CPackFile* pf = nullptr;
    CMapDecalManager* module = LoadDecals(
        {
            MaterialDecal(1, decal, crack, 1, five, one),
            MaterialDecal(2, decal, crackAndEmpty, 2, five, one),  // an empty name adds nothing
            MaterialDecal(3, decal, crack, 1, five, one, 0x100),   // stored 8: engine 0x4, not in the key
            MaterialDecal(4, decal, crack, 1, five, one, 0x200),   // stored 9: engine 0x8
            MaterialDecal(5, u"Art/Other.amat", crack, 1, five, one),
            MaterialDecal(6, decal, chip, 1, five, one),
            MaterialDecal(7, decal, crack, 1, six, one),
            MaterialDecal(8, decal, crack, 1, five, other),
            MaterialDecal(9, decal, nullptr, 0, nullptr, nullptr),
            MaterialDecal(10, u"Art/A", tail, 1, nullptr, nullptr),
            MaterialDecal(11, u"Art/AB", shortTail, 1, nullptr, nullptr),
            MaterialDecal(12, decal, nullptr, 0, nullptr, nullptr, 0x200),
            MaterialDecal(13, decal, crack, 1, five, one, 0x4),  // stored 2: engine 0x1, not in the key
        },
        &pf);
    ASSERT_TRUE(module);
    ASSERT_EQ(module->GetDecalCount(), 13u);
    // Indices run one below the ids: keys[0] belongs to decal 1 and keys[12] to decal 13.
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 13; ++i)
        keys.push_back(module->GetDecal(i).materialKey);
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[2], keys[0]);
    EXPECT_EQ(keys[12], keys[0]);
    // A material of a name alone: its UTF-16 bytes with the terminator,
    // then engine bit 8 as a byte and three zero bytes.
    for (const auto& [index, flagByte] : {std::pair<uint32_t, uint8_t>{8, 0}, {11, 8}}) {
        // Rebuilds the hashed bytes by hand for decals 9 and 12, low byte of each character first.
        // The name has 14 characters, so with its terminator it gives 30 bytes, and the flags
        // bring that to 34. Stored 0x200 is bit 9, which becomes engine bit 3, hence the flag byte
        // 8.
        std::vector<uint8_t> bytes;
        for (const wchar* c = decal;; ++c) {
            bytes.push_back(static_cast<uint8_t>(*c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(*c >> 8));
            if (!*c)
                break;
        }
        bytes.insert(bytes.end(), {flagByte, 0, 0, 0});
        EXPECT_EQ(keys[index], HashBytes(bytes.data(), static_cast<uint32_t>(bytes.size()))) << index;
    }
    // Leaves out the three keys that must equal keys[0], and keys[11], whose exact value was
    // checked above.
    const std::set<uint32_t> distinct{keys[0], keys[3], keys[4], keys[5], keys[6], keys[7], keys[8], keys[9], keys[10]};
    EXPECT_EQ(distinct.size(), 9u);
    EXPECT_EQ(distinct.count(0xFFFFFFFFu), 0u);
    MapModuleDestroyDefault(module);
    pf->Release();
}

// The terrain under a decal is asked for its triangles around the decal,
// reach plus 192, cut to the map, unless the decal keeps off the terrain,
// lies wholly outside the map, or decals are off and it is not one that
// is always projected.
TEST_F(MapDecalTest, TheTerrainAroundADecalGivesItsTrianglesWithinTheMap) {
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    CMapParams params;
    params.SetRect(RectF{-1000, -1000, 1000, 1000});
    CFakeTerrainClient terrain;
    map.SetModule(MAP_MODULE_PARAMS, &params);
    map.SetModule(MAP_MODULE_TERRAIN_CLIENT, &terrain);
    {
        // The manager lives in an inner block, so it is gone before the terrain and parameter
        // slots it reads through the map are emptied.
        CMapDecalManager decals(&map, nullptr);
        MapSetPref(MAP_PREF_DECALS, 1);
        const Mat34 box = UnitBox();
        std::vector<Vec3> faces;
        EXPECT_TRUE(decals.CanProject({900, -100, 0}, 50, box, nullptr, 0, 0, &faces));
        EXPECT_TRUE(decals.CanProject({-900, 900, 0}, 50, box, nullptr, 0, 0, &faces));
        ASSERT_EQ(terrain.asked.size(), 2u);
        // The margin is 50 + 192 = 242. For x = 900 that gives 658 to 1142, cut to 1000 at the
        // map's edge; for y = -100 it gives -342 to 142, which needs no cut.
        const RectF want[2] = {{658, -342, 1000, 142}, {-1000, 658, -658, 1000}};
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_NEAR(terrain.asked[i].x0, want[i].x0) << i;
            EXPECT_FLOAT_NEAR(terrain.asked[i].y0, want[i].y0) << i;
            EXPECT_FLOAT_NEAR(terrain.asked[i].x1, want[i].x1) << i;
            EXPECT_FLOAT_NEAR(terrain.asked[i].y1, want[i].y1) << i;
        }
        EXPECT_EQ(faces.size(), 6u);

        EXPECT_TRUE(decals.CanProject({900, -100, 0}, 50, box, nullptr, 0, DECAL_ENGINE_NO_TERRAIN, &faces));
        EXPECT_TRUE(decals.CanProject({5000, 0, 0}, 50, box, nullptr, 0, 0, &faces));
        // Reaching the map's edge and no further leaves nothing to ask.
        EXPECT_TRUE(decals.CanProject({1242, 0, 0}, 50, box, nullptr, 0, 0, &faces));
        // 1242 - 242 = 1000, exactly the map's edge, so the cut rectangle has no area.
        EXPECT_TRUE(decals.CanProject({0, 1242, 0}, 50, box, nullptr, 0, 0, &faces));
        MapSetPref(MAP_PREF_DECALS, 0);
        EXPECT_TRUE(decals.CanProject({0, 0, 0}, 50, box, nullptr, 0, 0, &faces));
        // None of the last five calls reached the terrain, yet each returned true: no terrain to
        // project on is not a reason to wait.
        EXPECT_EQ(terrain.asked.size(), 2u);
        EXPECT_TRUE(decals.CanProject({0, 0, 0}, 50, box, nullptr, 0, DECAL_ENGINE_ALWAYS, &faces));
        EXPECT_EQ(terrain.asked.size(), 3u);
        EXPECT_EQ(faces.size(), 9u);
    }
    // The terrain and the parameters are locals declared after the map and die before it, so the
    // map must let go of them here.
    map.SetModule(MAP_MODULE_TERRAIN_CLIENT, nullptr);
    map.SetModule(MAP_MODULE_PARAMS, nullptr);
}
