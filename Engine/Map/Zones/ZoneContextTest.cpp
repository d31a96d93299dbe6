/*
 * Runs the zone context and its chunk models on small maps built in memory, with fakes in place of
 * real models. The fixture installs CreateFake as the model source, so the models that the zone
 * code requests are recorded in s_models in order of creation. A typical test loads a map,
 * advances the viewer, delivers the pending loads with FinishLoads and reads the counters of the
 * fakes. The later tests build chunk models directly and feed them distances and frame times.
 * Fakes outlive their release and are deleted in TearDown, after the context.
 */
#include "Engine/Map/Zones/ZoneContext.h"
#include "Engine/Map/Zones/ZoneTestSupport.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace NMap;
using ZoneTest::ZoneMap;

namespace {

// Records the last value of most setters and counts the calls that tests compare, so a test can
// tell a repeated call from a missing one.
class CFakeZoneModel final : public IZoneModel {
public:
    void AddRef() override { ++refs; }
    // Only counts. The object survives at 0 references, so a test can still inspect a model after
    // its chunk has let it go.
    void Release() override { --refs; }
    void SetNotify(IZoneModelNotify* n) override { notify = n; }
    // Not loaded at creation, so asynchronous requests stay pending until the test delivers them.
    bool IsLoaded() override { return false; }
    // Static, so one switch covers models that do not exist yet at the time the test sets it.
    bool SupportsInstancing() override { return s_instancing; }
    void SetRenderFlags(uint32_t f) override { renderFlags = f; }
    void SetRenderType(uint32_t t) override { renderType = t; }
    void SetDebugVisual(uint32_t m) override { debug = m; }
    void SetVisible(uint32_t v) override { visible = v; }
    void SetFade(float f, uint32_t) override { fade = f; }
    void SetMaterialOverride(const wchar*) override {}
    // Replaces the previous batch, so placed holds the latest matrices while instanceCalls tells
    // how often they were sent.
    void SetInstances(uint32_t count, const Mat34* matrices, const uint32_t*) override {
        instances = count;
        ++instanceCalls;
        placed.assign(matrices, matrices + count);
    }
    // The route for models without instancing: one matrix each, counted in transforms and not in
    // instanceCalls.
    void SetTransform(const Mat34& matrix) override {
        ++transforms;
        placed.assign(1, matrix);
    }
    void SetColor(uint32_t) override {}
    // Shares its counter with SetLod, so a test notices a change of level whichever of the two
    // calls brought it.
    void UpdateLod(const Vec3&, float) override { ++lodUpdates; }
    void SetLod(uint32_t) override { ++lodUpdates; }
    uint32_t GetLod(bool* forced) override {
        *forced = lodForced;
        return lod;
    }
    // effect keeps whatever constant came last, effects the last value per token. The map is
    // needed where one update sets several constants.
    void SetEffectConstant(uint32_t token, uint32_t, const Quat& value, uint32_t) override {
        effectToken = token;
        effect = value;
        effects[token] = value;
    }
    bool BuildGroundCover(uint16_t flags, const wchar*, bool detail, bool nearMaterial) override {
        ++builds;
        coverFlags = flags;
        coverDetail = detail;
        coverNear = nearMaterial;
        return true;
    }
    // Counts calls, not changes, so a needless repeat with the same material shows up in
    // nearSwitches.
    void SetNearMaterial(bool nearMaterial) override {
        ++nearSwitches;
        coverNear = nearMaterial;
    }
    void SetShaderKey(uint32_t low, uint32_t high) override {
        shaderKey[0] = low;
        shaderKey[1] = high;
    }
    // The ray itself is ignored. A negative hitDistance is a miss, and so is one equal to the
    // limit, since a hit has to be strictly nearer; a hit lowers the limit for the next model.
    bool RayTest(const Vec3&, const Vec3&, float* distance) override {
        if (hitDistance < 0 || hitDistance >= *distance)
            return false;
        *distance = hitDistance;
        return true;
    }

    std::u16string name;
    uint32_t loadFlags = 0, kind = 0;
    // Starts with the reference of whoever asked for the model, so a single Release brings it to
    // 0.
    int refs = 1;
    IZoneModelNotify* notify = nullptr;
    uint32_t renderFlags = 0, renderType = 0, debug = 0, visible = 0, instances = 0, transforms = 0, lodUpdates = 0;
    uint32_t instanceCalls = 0;
    std::vector<Mat34> placed;
    // Stays at -1 until SetFade is called, which keeps "never set" apart from a fade of 0.
    float fade = -1.0f;
    float hitDistance = -1.0f;
    uint32_t lod = 0;
    bool lodForced = false;
    uint32_t effectToken = 0;
    Quat effect{};
    std::map<uint32_t, Quat> effects;  // the last value of each token
    uint32_t builds = 0, nearSwitches = 0, coverFlags = 0;
    bool coverDetail = false, coverNear = false;
    uint32_t shaderKey[2] = {};
    static inline bool s_instancing = true;
};

// Owns the fakes through raw pointers. Released ones stay listed, so its size counts all models
// made since the last clear, not the live ones.
std::vector<CFakeZoneModel*> s_models;

IZoneModel* CreateFake(const wchar* name, uint32_t loadFlags, uint32_t kind, CIGrScene*) {
    auto* model = new CFakeZoneModel;
    model->name = name;
    model->loadFlags = loadFlags;
    model->kind = kind;
    s_models.push_back(model);
    return model;
}

// Half a chunk is 768 units, so chunk (3, 3) gives (5376, 5376). From a centre, a reach of whole
// chunks ends in the middle of a chunk on both sides and covers an odd number of them.
Vec3 ChunkCentre(int32_t x, int32_t y) {
    return Vec3{x * ZONE_CHUNK_SIZE + 768, y * ZONE_CHUNK_SIZE + 768, 0};
}

// Owns at most one context at a time, in m_context.
class ZoneContextTest : public testing::Test {
protected:
    void SetUp() override {
        // The file table has to be held before a test interns file names and is given back last in
        // TearDown.
        MapFileTableAcquire();
        ZoneSetModelSource(CreateFake);
        CFakeZoneModel::s_instancing = true;
    }
    void TearDown() override {
        // The context goes first because it still holds references to the fakes deleted below. A
        // test that deletes m_context itself has to load again, or it would be deleted twice here.
        if (m_context)
            MemDelete(m_context);
        ZoneSetModelSource(nullptr);
        for (CFakeZoneModel* model : s_models)
            delete model;
        s_models.clear();
        MapFileTableRelease();
    }
    CZoneContext* Load(ZoneMap& map) { return LoadChunk(map.Chunk(), map.Rect()); }
    // Overwrites m_context without deleting the old one, which is left to the test. The map is
    // null, so heights are 0 and normals point up.
    CZoneContext* LoadChunk(const MapZoneChunkData& chunk, const RectF& rect) {
        m_context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneContext)(nullptr, 0);
        // EXPECT is used because an ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(m_context->Load(&chunk, sizeof(chunk), rect, 0));
        return m_context;
    }
    // The default distance of 15360 is ten chunks, so a viewer at a chunk's centre covers 21
    // chunks a side where the map is large enough.
    void Advance(const Vec3& viewer, uint32_t flags = 0, float distance = 15360.0f) {
        m_context->Advance(0.1f, viewer, viewer, distance, flags);
    }
    static void FinishLoads() {
        for (CFakeZoneModel* model : s_models)
            if (model->notify)
                model->notify->OnModelLoaded(model);
    }
    // Counts models that still have a reference, which s_models.size() cannot tell.
    static int LiveModels() {
        int n = 0;
        for (CFakeZoneModel* model : s_models)
            n += model->refs > 0;
        return n;
    }
    // Null when the window does not hold that chunk; a held chunk without models gives a cell with
    // an empty list.
    const ZoneChunkCell* Cell(int32_t x, int32_t y) const { return m_context->GetWindow().FindCell(x, y); }

    CZoneContext* m_context = nullptr;
    TestSupport::CLogLines m_log;
};

}  // namespace

// With neither a map nor a packfile, CreateZones takes the rectangle from the create parameters:
// 12288 units, or 8 chunks a side.
TEST_F(ZoneContextTest, WithoutAPackfileTheModuleIsAnEmptyContextOverTheMapRectangle) {
    const MapCreateParams params{6144, 6144, RectF{0, 0, 12288, 12288}, ZONE_CREATE_FLAG | ZONE_CREATE_NO_MODELS};
    auto* context = static_cast<CZoneContext*>(ZoneModuleInfo()->create(nullptr, &params, nullptr));
    ASSERT_TRUE(context);
    // Handing the context to the fixture lets Advance use it and TearDown delete it.
    m_context = context;
    EXPECT_EQ(context->GetZoneCount(), 0u);
    EXPECT_EQ(context->GetNextZone(nullptr), nullptr);
    EXPECT_EQ(context->GetCreateFlag(), ZONE_CREATE_FLAG);
    EXPECT_EQ(context->GetManager().GetFlags() & 1, 1u);  // models disabled
    // The view reaches from -9360 to 21360 here, well past the map on both sides.
    Advance(Vec3{6000, 6000, 0});
    EXPECT_EQ(context->GetWindow().GetCovered()[2], 8);  // the map's 8 chunks, clamped
    EXPECT_TRUE(s_models.empty());
}

// Each case uses a context of its own on the stack, so the destructor is also run on contexts that
// are unloaded or only partly loaded.
TEST_F(ZoneContextTest, ARefusedDefinitionOrAnInvalidRectangleFailsTheLoad) {
    ZoneMap map(4);
    MapZoneDefData defs[2] = {map.def, map.def};  // the same token twice
    map.Chunk();
    map.chunk.zoneDefArray = {2, defs};
    CZoneContext a(nullptr, 0);
    EXPECT_FALSE(a.Load(&map.chunk, sizeof(map.chunk), map.Rect(), 0));
    CZoneContext b(nullptr, 0);
    EXPECT_FALSE(b.Load(nullptr, 0, RectF{10, 0, 0, 10}, 0));
    CZoneContext c(nullptr, 0);
    EXPECT_FALSE(c.Load(&map.chunk, 8, map.Rect(), 0));  // too short
    // Rectangles from the map file that the tables cannot hold.
    const float nan = std::nanf("");
    // 400000 exceeds the limit of 391680. The infinite edges pass the order check and fail on the
    // size of the side, while the NaN edge already fails the order check.
    const RectF bad[] = {{0, 0, 400000, 1000}, {0, 0, INFINITY, 10}, {nan, 0, 10, 10}, {0, -INFINITY, 10, 10}};
    for (const RectF& rect : bad) {
        CZoneContext d(nullptr, 0);
        EXPECT_FALSE(d.Load(nullptr, 0, rect, 0)) << rect.x0 << " " << rect.y0 << " " << rect.x1;
    }
    EXPECT_TRUE(m_log.Has("too large for the zones"));
}

// A zone without a usable broad-phase id still gets an id and is still counted; it is only missing
// from the view.
TEST_F(ZoneContextTest, ZonesTakeIdsFromOneAndAreFoundByIdAndWalkedInOrder) {
    ZoneMap map(4);
    map.Chunk();
    // All three copies carry broad id 1. Changing the second to 7 leaves the third as the one that
    // finds its id taken.
    MapZoneData zones[3] = {map.zone, map.zone, map.zone};
    zones[1].broadId = 7;  // beyond maxBroadId: logged, never in view
    map.chunk.zoneArray = {3, zones};
    LoadChunk(map.chunk, map.Rect());
    ASSERT_EQ(m_context->GetZoneCount(), 3u);
    const ZoneEntry* first = m_context->GetNextZone(nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(m_context->GetNextZone(m_context->GetNextZone(first))->id, 3u);
    EXPECT_EQ(m_context->GetNextZone(m_context->FindZone(3)), nullptr);
    EXPECT_EQ(m_context->FindZone(0), nullptr);
    EXPECT_EQ(m_context->FindZone(4), nullptr);
    EXPECT_TRUE(m_log.Has("broad-phase id 7"));
    Advance(ChunkCentre(1, 1));
    EXPECT_EQ(m_context->GetViewZones().Count(), 1u);  // broad id 1 is taken by the first zone
}

// A level is worth 3072 units, so level 5 equals the default of 15360.
TEST_F(ZoneContextTest, TheDetailLevelBoundsTheViewDistance) {
    ZoneMap map(4);
    Load(map);
    EXPECT_FLOAT_NEAR(m_context->GetMaxViewDistance(), 15360.0f);
    m_context->SetDetailLevel(5);
    EXPECT_FLOAT_NEAR(m_context->GetMaxViewDistance(), 15360.0f);
    m_context->SetDetailLevel(1);
    // Asks for 100000 units, but level 1 caps the reach at 3072, which makes the rectangle 6144
    // wide.
    Advance(Vec3{3000, 3000, 0}, 0, 100000.0f);
    const RectF& r = m_context->GetLastViewRect();
    EXPECT_FLOAT_NEAR(r.x1 - r.x0, 6144.0f);
}

// Chunk 12 with ten chunks of reach covers 2 to 22, clear of the edges of a 24-chunk map, so the
// expected count is the full 21 by 21.
TEST_F(ZoneContextTest, AStillViewerChangesNothingAndAStepInsideAChunkRebuildsNothing) {
    ZoneMap map(24);
    map.EveryChunk();
    Load(map);
    Advance(ChunkCentre(12, 12));
    const size_t made = s_models.size();
    EXPECT_EQ(made, 21u * 21u);
    FinishLoads();
    // Summed after the loads have finished, so that a later increase can only come from the
    // repeated Advance calls.
    uint32_t lods = 0;
    for (CFakeZoneModel* model : s_models)
        lods += model->lodUpdates;
    Advance(ChunkCentre(12, 12));
    Advance(ChunkCentre(12, 12));
    uint32_t lodsAfter = 0;
    for (CFakeZoneModel* model : s_models)
        lodsAfter += model->lodUpdates;
    EXPECT_EQ(lodsAfter, lods);
    // Moves 32 units east and 68 south of the centre. The rectangle differs, yet it still snaps to
    // chunks 2 to 22.
    Advance(Vec3{12 * ZONE_CHUNK_SIZE + 800, 12 * ZONE_CHUNK_SIZE + 700, 0});
    EXPECT_EQ(s_models.size(), made);
    EXPECT_EQ(LiveModels(), static_cast<int>(made));
}

TEST_F(ZoneContextTest, OneChunkEastClearsOneColumnAndBuildsOneAFarJumpRebuildsAll) {
    ZoneMap map(52);
    map.EveryChunk();
    Load(map);
    Advance(ChunkCentre(20, 20));
    FinishLoads();
    // Covered chunks as x start, y start, x end and y end, with the ends exclusive: 10 and 31 mean
    // chunks 10 to 30.
    const int32_t* c = m_context->GetWindow().GetCovered();
    EXPECT_EQ(c[0], 10);
    EXPECT_EQ(c[2], 31);
    const ZoneChunkCell* kept = Cell(20, 20);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->models.Count(), 1u);
    // The address is kept to prove later that this chunk was left alone and not rebuilt as an
    // equal one.
    const IChunkModel* keptModel = kept->models[0];
    const size_t before = s_models.size();

    // The range moves from 10..30 to 11..31. Column 10 goes and column 31 comes, 21 chunks each,
    // so the number of live models stays the same.
    Advance(ChunkCentre(21, 20));
    EXPECT_EQ(s_models.size() - before, 21u);             // one column built
    EXPECT_EQ(LiveModels(), 21 * 21);                     // one column released
    EXPECT_EQ(Cell(20, 20)->models[0], keptModel);        // the rest stays
    for (int32_t y = 10; y < 31; ++y) {
        EXPECT_EQ(Cell(10, y), nullptr);
        ASSERT_TRUE(Cell(31, y));
        EXPECT_EQ(Cell(31, y)->models.Count(), 1u);
    }
    // Every cell of the window holds its own chunk after the ring moved.
    for (int32_t y = 10; y < 31; ++y)
        for (int32_t x = 11; x < 32; ++x)
            ASSERT_TRUE(Cell(x, y)) << x << "," << y;

    const size_t beforeJump = s_models.size();
    // The view spans 34 to 54 and the map ends at chunk 51, which leaves 18 a side. Nothing
    // overlaps the old window, so every covered chunk is new.
    Advance(ChunkCentre(44, 44));
    EXPECT_EQ(s_models.size() - beforeJump, static_cast<size_t>(18 * 18));  // clamped to the map: 34..51
    EXPECT_EQ(LiveModels(), 18 * 18);
    EXPECT_EQ(Cell(20, 20), nullptr);
    EXPECT_TRUE(Cell(51, 51));
}

// At 1e30 a float cannot resolve the 15360 units of reach, so both edges round to the same value
// and the rectangle is empty. NaN fails the comparison in UpdateView.
TEST_F(ZoneContextTest, AViewerFarOutsideTheMapCoversNothing) {
    ZoneMap map(8);
    map.EveryChunk();
    Load(map);
    const Vec3 viewers[] = {{1e30f, 1e30f, 0}, {-1e30f, 5000, 0}, {std::nanf(""), 0, 0}};
    for (const Vec3& viewer : viewers) {
        Advance(viewer);
        const int32_t* c = m_context->GetWindow().GetCovered();
        EXPECT_TRUE(c[0] == c[2] || c[1] == c[3]);
    }
    EXPECT_TRUE(s_models.empty());
    // An ordinary position afterwards has to work as usual; from chunk 4 the reach takes in the
    // whole map of 8 by 8 chunks.
    Advance(ChunkCentre(4, 4));
    EXPECT_EQ(s_models.size(), 64u);
}

TEST_F(ZoneContextTest, AViewWiderThanTheRingKeepsItsMiddle21Chunks) {
    ZoneMap map(40);
    map.EveryChunk();
    Load(map);
    // Level 20 allows 61440 units, 40 chunks each way. That covers the whole map, so the limit of
    // 21 seen below comes from the window.
    m_context->SetDetailLevel(20);
    Advance(ChunkCentre(20, 20), 0, 61440.0f);
    const int32_t* c = m_context->GetWindow().GetCovered();
    EXPECT_EQ(c[2] - c[0], 21);
    EXPECT_EQ(c[3] - c[1], 21);
    EXPECT_EQ(s_models.size(), 21u * 21u);
    // Looks up each covered chunk, which would fail if two of them shared a place in the ring.
    for (int32_t y = c[1]; y < c[3]; ++y)
        for (int32_t x = c[0]; x < c[2]; ++x)
            ASSERT_TRUE(Cell(x, y));
}

// Vertices with the same code share a run, so four placements lead to three requests.
TEST_F(ZoneContextTest, ThreeModelFilesGiveThreeLoadRequestsOneRunEach) {
    ZoneMap map(8, {u"Art/A.amdl2", u"Art/B.amdl2", u"Art/C.amdl2"});
    map.Set(3, 3, 0, 0, 0x10);
    map.Set(3, 3, 5, 0, 0x12);
    map.Set(3, 3, 9, 9, 0x14);
    // Repeats code 0x10, which is why the first file ends up with two instances and the others
    // with one.
    map.Set(3, 3, 1, 1, 0x10);
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(3, 3));
    ASSERT_EQ(s_models.size(), 3u);
    std::set<std::u16string> names;
    for (CFakeZoneModel* model : s_models) {
        names.insert(model->name);
        EXPECT_EQ(model->kind, ZONE_MODEL_KIND_MODELS);
        EXPECT_EQ(model->renderType, ZONE_MODEL_KIND_MODELS);
        EXPECT_EQ(model->loadFlags & ZONE_MODEL_LOAD_SYNCHRONOUS, 0u);
    }
    EXPECT_EQ(names.size(), 3u);
    const IChunkModel* chunkModel = Cell(3, 3)->models[0];
    EXPECT_EQ(chunkModel->GetKind(), 2u);
    EXPECT_EQ(chunkModel->GetPendingCount(), 3u);
    // The manager's total has to agree with the chunk's own count, both before and after the loads
    // arrive.
    EXPECT_EQ(m_context->GetManager().GetPendingCount(), 3u);
    FinishLoads();
    EXPECT_EQ(chunkModel->GetPendingCount(), 0u);
    EXPECT_EQ(m_context->GetManager().GetPendingCount(), 0u);
    for (CFakeZoneModel* model : s_models)
        EXPECT_EQ(model->instances, model->name == u"Art/A.amdl2" ? 2u : 1u) << std::string(model->name.begin(), model->name.end());
}

// One request serves all three placements at first. Once it has loaded and reports no instancing,
// two more models are made, and each of the three gets a single transform.
TEST_F(ZoneContextTest, ModelsWithoutInstancingGetOneModelPerPlacement) {
    CFakeZoneModel::s_instancing = false;
    ZoneMap map(8);
    map.Set(3, 3, 0, 0, 0x10);
    map.Set(3, 3, 4, 4, 0x10);
    map.Set(3, 3, 8, 8, 0x10);
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(3, 3));
    ASSERT_EQ(s_models.size(), 1u);
    FinishLoads();
    EXPECT_EQ(s_models.size(), 3u);
    EXPECT_EQ(Cell(3, 3)->models[0]->GetModelCount(), 3u);
    for (CFakeZoneModel* model : s_models)
        EXPECT_EQ(model->transforms, 1u);
}

TEST_F(ZoneContextTest, ASynchronousLoadIsCompleteRightAfterBuild) {
    ZoneMap map(8);
    map.Set(3, 3, 0, 0, 0x10);
    Load(map);
    m_context->SetDetailLevel(1);
    // Flag 1 travels through Advance into the load flags. FinishLoads is not called, so everything
    // checked below was done during the build.
    Advance(ChunkCentre(3, 3), 1);
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->loadFlags & ZONE_MODEL_LOAD_SYNCHRONOUS, ZONE_MODEL_LOAD_SYNCHRONOUS);
    const IChunkModel* chunkModel = Cell(3, 3)->models[0];
    EXPECT_EQ(chunkModel->GetPendingCount(), 0u);
    EXPECT_EQ(chunkModel->GetModelCount(), 1u);
    EXPECT_EQ(s_models[0]->notify, nullptr);
    EXPECT_EQ(s_models[0]->instances, 1u);
}

// Chunks 0 to 20 and chunks 30 to 47 do not overlap, so the jump drops every chunk of the first
// window while its load is still pending.
TEST_F(ZoneContextTest, LeavingChunksCancelTheirPendingLoads) {
    ZoneMap map(48);
    map.EveryChunk();
    Load(map);
    Advance(ChunkCentre(10, 10));
    EXPECT_EQ(m_context->GetManager().GetPendingCount(), 21u * 21u);
    Advance(ChunkCentre(40, 40));
    EXPECT_EQ(m_context->GetManager().GetPendingCount(), 18u * 18u);
    // The first 441 fakes belong to the first window, as s_models keeps creation order. A cleared
    // notify means that a late load cannot call back into a chunk that is gone.
    for (size_t i = 0; i < 21 * 21; ++i) {
        EXPECT_EQ(s_models[i]->refs, 0);
        EXPECT_EQ(s_models[i]->notify, nullptr);
    }
}

TEST_F(ZoneContextTest, FillCodesBecomeGroundCoverAndDisabledModelsLeaveThemEmpty) {
    ZoneMap map(8);
    // Eight neighbouring vertices of code 0x11 form one fill, so a single instanced model is
    // requested for all of them.
    for (uint32_t i = 0; i < 8; ++i)
        map.Set(3, 3, i, 2, 0x11);
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(3, 3));
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->kind, ZONE_MODEL_KIND_INSTANCED);
    EXPECT_EQ(Cell(3, 3)->models[0]->GetKind(), 1u);
    FinishLoads();
    EXPECT_GE(s_models[0]->instances, 8u);

    // With models disabled ground cover is an empty chunk model and
    // individual models load nothing.
    const uint8_t codes[] = {0x11, 0x10};
    for (uint8_t code : codes) {
        ZoneMap other(8);
        other.Set(3, 3, 0, 0, code);
        // Load replaces the pointer, so the old context has to be deleted first.
        MemDelete(m_context);
        Load(other);
        m_context->DisableModels();
        m_context->SetDetailLevel(1);
        Advance(ChunkCentre(3, 3));
        // The single entry is the fake left over from the first context; the disabled one asked
        // for nothing.
        EXPECT_EQ(s_models.size(), 1u);  // nothing new
        ASSERT_EQ(Cell(3, 3)->models.Count(), 1u);
        // Kind 3 is the empty chunk model that stands in for ground cover. Individual models keep
        // kind 2 and just hold nothing.
        EXPECT_EQ(Cell(3, 3)->models[0]->GetKind(), code == 0x11 ? 3u : 2u);
        EXPECT_EQ(Cell(3, 3)->models[0]->GetModelCount(), 0u);
    }
    m_context->EnableModels();
    // With level 1 the view from chunk 7 starts at chunk 5. Chunk 3 is dropped and then built anew
    // on the way back, this time with models enabled.
    Advance(ChunkCentre(7, 7));
    Advance(ChunkCentre(3, 3));
    EXPECT_EQ(s_models.size(), 2u);  // chunks built after enabling load again
}

// A loaded ground-cover run builds its graphics once with the list's flags
// and its run's detail bit; within 1.4 times the morph region's half size
// it takes the near material, beyond it the plain one, and a distance that
// keeps its side changes nothing.
TEST_F(ZoneContextTest, GroundCoverTakesTheNearMaterialWithinTheMorphRegionsReach) {
    CZoneModelManager manager;
    CChunkInstanceModel chunk(&manager);
    // With a half size of 3072 the near material reaches 1.4 times as far, to 4300.8 units.
    chunk.SetMorphHalf(3072.0f);
    ZoneLayerList list;
    list.listFlags = 0x11;
    list.fadeFar = 7500.0f;
    list.placements.Add({u"Art/Grass.amdl2", {10, 20, 0}, {0, 0, 0}, 1.0f, 0x80000});
    list.placements.Add({u"Art/Grass.amdl2", {30, 20, 0}, {0, 0, 0}, 1.0f, 0x80000});
    chunk.Build(list, nullptr, nullptr, 1, 0, 0, 0);
    ASSERT_EQ(s_models.size(), 1u);
    FinishLoads();
    CFakeZoneModel* model = s_models[0];
    EXPECT_EQ(model->builds, 1u);
    EXPECT_EQ(model->coverFlags, 0x11u);
    EXPECT_TRUE(model->coverDetail);
    EXPECT_FALSE(model->coverNear);
    EXPECT_EQ(model->instances, 2u);

    const float reach = 1.4f * 3072.0f;
    // switches is the running total of SetNearMaterial calls, so two steps in a row with the same
    // total prove that no call was made between them.
    struct Step {
        float d;
        bool nearMaterial;
        uint32_t switches;
    } steps[] = {{reach + 10, false, 0}, {reach - 10, true, 1}, {100, true, 1}, {reach, true, 1},
                 {reach + 10, false, 2}};
    for (const Step& step : steps) {
        // The chunk model takes squared distances. The step at exactly the reach still counts as
        // near.
        chunk.UpdateDistance({0, 0, 0}, step.d * step.d, 0, false);
        EXPECT_EQ(chunk.UsesNearMaterial(), step.nearMaterial) << step.d;
        EXPECT_EQ(model->coverNear, step.nearMaterial) << step.d;
        EXPECT_EQ(model->nearSwitches, step.switches) << step.d;
    }
    // Without a morph region the material never changes.
    CChunkInstanceModel plain(&manager);
    // SetMorphHalf was not called on this one, so even a distance of 1 leaves the plain material.
    plain.Build(list, nullptr, nullptr, 1, 0, 0, 0);
    FinishLoads();
    plain.UpdateDistance({0, 0, 0}, 1.0f, 0, false);
    EXPECT_FALSE(plain.UsesNearMaterial());
    chunk.ReleaseModels();
    plain.ReleaseModels();
}

// Each chunk of this map yields one placement, so the counts below are also counts of chunks.
TEST_F(ZoneContextTest, AllZeroRectangleCollectsTheWholeMapAndFlagsFilterLists) {
    ZoneMap map(6);
    map.EveryChunk();
    Load(map);
    TFArray<ZonePlacementRecord> all, whole, one;
    m_context->CollectPlacements(&all, RectF{0, 0, 0, 0}, 0);
    m_context->CollectPlacements(&whole, map.Rect(), 0);
    // Units 1600 to 3000 are vertices 33 up to 63, which lie within chunk 1 on both axes.
    m_context->CollectPlacements(&one, RectF{1600, 1600, 3000, 3000}, 0);
    EXPECT_EQ(all.Count(), 36u);
    EXPECT_EQ(whole.Count(), 36u);
    EXPECT_EQ(one.Count(), 1u);
    // A rectangle from the origin is not the whole map; one vertex of it
    // reaches into the first chunk.
    TFArray<ZonePlacementRecord> corner;
    m_context->CollectPlacements(&corner, RectF{0, 0, 48, 48}, 0);
    EXPECT_EQ(corner.Count(), 1u);
    // Flag bit 0 keeps only lists of layers without layer flag 0x10.
    TFArray<ZonePlacementRecord> kept, dropped;
    m_context->CollectPlacements(&kept, RectF{0, 0, 0, 0}, 1);
    EXPECT_EQ(kept.Count(), 36u);
    MemDelete(m_context);
    ZoneMap flagged(6);
    flagged.EveryChunk();
    // 0x9F includes the layer flag 0x10, so its lists lack the list flag that bit 0 of the request
    // demands.
    flagged.layer.layerFlags = 0x9F;
    Load(flagged);
    m_context->CollectPlacements(&dropped, RectF{0, 0, 0, 0}, 1);
    EXPECT_EQ(dropped.Count(), 0u);
}

// All four broad-phase boxes cover the whole map, so the query can return every id, and only the
// table lookup narrows them to one zone.
TEST_F(ZoneContextTest, BroadPhaseIdsWithoutAZoneBringNoneIntoView) {
    ZoneMap map(4);
    map.EveryChunk();
    // Id 2 has no zone; ids 3 and 4 lie beyond the chunk's ids.
    map.bp = PropTest::BroadphaseBytes({{1, map.Rect()}, {2, map.Rect()}, {3, map.Rect()}, {4, map.Rect()}});
    map.Chunk();
    // Makes the table three slots long, 0 to 2. Id 2 finds a null slot, while 3 and 4 fail the
    // range check.
    map.chunk.maxBroadId = 3;
    LoadChunk(map.chunk, map.Rect());
    Advance(ChunkCentre(1, 1));
    ASSERT_EQ(m_context->GetViewZones().Count(), 1u);
    EXPECT_EQ(m_context->GetViewZones()[0], &m_context->GetZone(0));
}

// Rectangles become whole chunks of 32 vertices (48 units each): the lower
// corner rounded down, the upper up; a chunk's placements come whole.
TEST_F(ZoneContextTest, CollectedRectanglesCoverTheChunksTheyTouch) {
    ZoneMap map(4);
    map.EveryChunk();
    Load(map);
    // For 1535 to 1537 the lower edge is vertex 31, so chunk 0, and the upper edge rounds up to
    // vertex 33, so the range ends before chunk 2: two chunks. For an upper edge of -100 the count
    // is -2, which becomes 0 and leaves the range empty.
    const struct {
        RectF rect;
        uint32_t count;
    } cases[] = {
        {{1536, 1536, 3072, 3072}, 1},  // vertices 32 to 64: chunk 1 only
        {{1488, 1488, 1489, 1489}, 1},  // vertex 31 up to 32: chunk 0
        {{1535, 0, 1537, 48}, 2},       // just either side of vertex 32
        {{0, 0, 6144, 1536}, 4},        // the first row of chunks
        {{1536, 0, 3072, 48}, 1},       // chunk (1, 0)
        {{-3000, 0, -100, 1536}, 0},    // left of the map
    };
    for (const auto& c : cases) {
        TFArray<ZonePlacementRecord> out;
        m_context->CollectPlacements(&out, c.rect, 0);
        EXPECT_EQ(out.Count(), c.count) << c.rect.x0 << " " << c.rect.y0 << " " << c.rect.x1 << " " << c.rect.y1;
    }
}

TEST_F(ZoneContextTest, AZoneAcrossAChunkBorderCollectsFromBothChunks) {
    // A zone of vertices 62 to 64 in x and y: chunks 1 and 2.
    ZoneMap map(4);
    // The upper bounds are exclusive, so 62 to 65 means three vertices each way and needs nine
    // codes.
    map.zone.vertRect[0] = map.zone.vertRect[1] = 62;
    map.zone.vertRect[2] = map.zone.vertRect[3] = 65;
    map.codes.assign(9, 0x10);
    Load(map);
    TFArray<ZonePlacementRecord> out;
    m_context->CollectPlacements(&out, RectF{0, 0, 0, 0}, 0);
    EXPECT_EQ(out.Count(), 9u);
    TFArray<ZonePlacementRecord> second;
    // 3072 units is vertex 64, the first of chunk 2, and 3100 rounds up to vertex 65, still within
    // that chunk.
    m_context->CollectPlacements(&second, RectF{3072, 3072, 3100, 3100}, 0);
    EXPECT_EQ(second.Count(), 1u);  // vertex (64, 64) alone lies in chunk 2
    // The same across the x and the y borders of other chunks.
    MemDelete(m_context);
    // Vertices 30 to 32 in x now straddle chunks 0 and 1, while y still straddles 1 and 2. Nine
    // placements again show that no vertex is lost or taken twice at a border.
    map.zone.vertRect[0] = 30, map.zone.vertRect[2] = 33;
    Load(map);
    TFArray<ZonePlacementRecord> turned;
    m_context->CollectPlacements(&turned, RectF{0, 0, 0, 0}, 0);
    EXPECT_EQ(turned.Count(), 9u);
    // Fills are left out when flags bit 0 asks for lists of flag 2 only.
    MemDelete(m_context);
    map.codes.assign(9, 0x11);
    Load(map);
    TFArray<ZonePlacementRecord> fills, kept;
    m_context->CollectPlacements(&fills, RectF{0, 0, 0, 0}, 0);
    EXPECT_GE(fills.Count(), 9u);
    m_context->CollectPlacements(&kept, RectF{0, 0, 0, 0}, 1);
    EXPECT_EQ(kept.Count(), 0u);
    // Bit 1 only relaxes the test for list flag 1. These fills lack list flag 2, so they are still
    // dropped. Reusing kept is fine because the call appends and it was empty.
    m_context->CollectPlacements(&kept, RectF{0, 0, 0, 0}, 3);
    EXPECT_EQ(kept.Count(), 0u);
}

// Both chunks lie within the two chunks of reach that level 1 gives, so each contributes one
// model.
TEST_F(ZoneContextTest, PickReturnsTheNearestHitWithAReference) {
    ZoneMap map(8);
    map.Set(3, 3, 0, 0, 0x10);
    map.Set(4, 3, 0, 0, 0x10);
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(3, 3));
    FinishLoads();
    ASSERT_EQ(s_models.size(), 2u);
    // Both fakes start with a negative hit distance, so the ray misses, and a null distance is
    // accepted.
    EXPECT_EQ(m_context->PickModel(Vec3{}, Vec3{1, 0, 0}, nullptr), nullptr);
    s_models[0]->hitDistance = 50.0f;
    s_models[1]->hitDistance = 20.0f;
    // The chunk holds references of its own, so the test compares against the count before the
    // pick.
    const int refs = s_models[1]->refs;
    float distance = 1000.0f;
    EXPECT_EQ(m_context->PickModel(Vec3{}, Vec3{1, 0, 0}, &distance), s_models[1]);
    EXPECT_FLOAT_NEAR(distance, 20.0f);
    EXPECT_EQ(s_models[1]->refs, refs + 1);
    s_models[1]->Release();
    // A limit of 10 lies in front of both hits, so neither model is returned.
    distance = 10.0f;
    EXPECT_EQ(m_context->PickModel(Vec3{}, Vec3{1, 0, 0}, &distance), nullptr);
}

TEST_F(ZoneContextTest, ViewOperationsReachEveryModel) {
    ZoneMap map(8);
    map.Set(3, 3, 0, 0, 0x10);
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(3, 3));
    FinishLoads();
    CFakeZoneModel* model = s_models[0];
    // Three steps bring the cycle back to off, and the fourth starts it again, so flag A is set
    // when the loop ends. Mode 3 also hides the model.
    const uint32_t modes[] = {2, 3, 0, 2};
    for (uint32_t mode : modes) {
        m_context->CycleDebugView();
        EXPECT_EQ(model->debug, mode);
        EXPECT_EQ(model->visible, mode == 3 ? 0u : 1u);
    }
    EXPECT_EQ(m_context->GetWindow().GetFlags() & (ZONE_WINDOW_DEBUG_A | ZONE_WINDOW_DEBUG_B), ZONE_WINDOW_DEBUG_A);
    m_context->SetDebugView(false);
    EXPECT_EQ(model->debug, 0u);
    m_context->ShowModels(false);
    EXPECT_EQ(model->visible, 0u);
    m_context->ShowModels(true);
    EXPECT_EQ(model->visible, 1u);
    // Preferences are shared by the whole process, so the old value is put back after the loop.
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    for (const auto& [pref, flags] : {std::pair{0u, 2u}, {1u, 2u}, {2u, 3u}}) {
        MapSetPref(MAP_PREF_REFLECTIONS, pref);
        // Cleared in each pass, because two of the cases expect the same flags and a missing call
        // would otherwise go unnoticed.
        model->renderFlags = 0;
        m_context->ReloadModels();
        EXPECT_EQ(model->renderFlags, flags) << pref;
    }
    MapSetPref(MAP_PREF_REFLECTIONS, reflections);
    m_context->SetDistanceUpdates(false);
    EXPECT_TRUE(m_context->GetWindow().GetFlags() & ZONE_WINDOW_NO_DISTANCE);
    m_context->SetDistanceUpdates(true);
    EXPECT_FALSE(m_context->GetWindow().GetFlags() & ZONE_WINDOW_NO_DISTANCE);

    // Chunks built while models are hidden start hidden, and fading in
    // does not show them.
    m_context->ShowModels(false);
    // The trip to chunk 7 drops chunk 3, and the return builds it anew as the second fake while
    // models are still hidden.
    Advance(ChunkCentre(7, 7));
    Advance(ChunkCentre(3, 3));
    ASSERT_EQ(s_models.size(), 2u);
    FinishLoads();
    // Twenty frames of 0.1 allow more than the full fade. The viewer shifts by one unit per frame
    // so that the distances are updated every time.
    for (int frame = 0; frame < 20; ++frame)
        Advance(Vec3{3 * ZONE_CHUNK_SIZE + 768 + frame, 3 * ZONE_CHUNK_SIZE + 768, 0});
    EXPECT_FLOAT_NEAR(s_models[1]->fade, 1.0f);
    EXPECT_EQ(s_models[1]->visible, 0u);
}

// The view distance keeps far chunks in the window while the fade distance hides them, so a
// covered chunk need not be a visible one.
TEST_F(ZoneContextTest, NearChunksFadeInAndChunksBeyondTheFadeDistanceHide) {
    ZoneMap map(12);
    map.EveryChunk();
    Load(map);
    Advance(ChunkCentre(1, 1));
    FinishLoads();
    for (int frame = 0; frame < 20; ++frame)
        Advance(Vec3{ZONE_CHUNK_SIZE + 768 + frame, ZONE_CHUNK_SIZE + 768, 0});
    const IChunkModel* nearModel = Cell(1, 1)->models[0];
    const IChunkModel* farModel = Cell(9, 9)->models[0];  // about 12300 away, beyond 7500
    EXPECT_FLOAT_NEAR(nearModel->GetFade(), 1.0f);
    EXPECT_FLOAT_NEAR(farModel->GetFade(), 0.0f);
    EXPECT_TRUE(static_cast<const CChunkModel*>(farModel)->GetState() & CChunkModel::HIDDEN);
}

TEST_F(ZoneContextTest, PagesOfEveryDefinitionAddTheirChunkModels) {
    ZoneMap map(8);
    // 1024 cells are one chunk of 32 by 32 vertices. The page names its chunk, (2, 3), directly.
    uint8_t cells[1024] = {};
    cells[0] = 0x10;
    cells[40] = 0x10;
    MapZonePageDataRaw page{{1024, cells}, {2, 3}, 9, {}};
    // Packed like the records in the map file, so no padding separates the array from the flags.
    struct __attribute__((packed)) {
        PackArray<MapZonePageDataRaw> pageArray;
        uint32_t flags;
    } table{{1, &page}, 0};
    map.def.pageTable = &table;
    Load(map);
    m_context->SetDetailLevel(1);
    Advance(ChunkCentre(2, 3));
    ASSERT_TRUE(Cell(2, 3));
    ASSERT_EQ(Cell(2, 3)->models.Count(), 1u);
    EXPECT_EQ(Cell(2, 3)->models[0]->GetKind(), 1u);  // pages always fill: ground cover
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->kind, ZONE_MODEL_KIND_INSTANCED);
    // The neighbour is inside the view and has a cell, but no page names it, so its list is empty.
    EXPECT_EQ(Cell(1, 3)->models.Count(), 0u);
}

//============================================================================
// Chunk models on their own
//============================================================================

class ChunkModelTest : public ZoneContextTest {
protected:
    // Builds a list without a map. Interning gives all its records the same name pointer; they
    // stand 10 units apart along x, which later tests use to predict positions.
    ZoneLayerList List(uint32_t count) {
        ZoneLayerList list;
        const wchar* name = FileTableIntern(u"Art/Fern.amdl2");
        for (uint32_t i = 0; i < count; ++i)
            list.placements.Add(ZonePlacementRecord{name, {i * 10.0f, 0, 0}, {0, 0, 0}, 1.0f, 0});
        list.fadeFar = 7500.0f;
        list.listFlags = 2;
        return list;
    }
    // A fixture member, so it outlives the chunk models that a test keeps on its stack.
    CZoneModelManager m_manager;
};

// A layer that fades out closer than 500 fades in within 500 minus that.
TEST_F(ChunkModelTest, ALayerWithAShortFadeFadesInNearTheViewer) {
    CChunkIModels chunk(&m_manager);
    ZoneLayer layer;
    ZoneLayerList list = List(1);
    list.fadeFar = 300.0f;
    chunk.Build(list, &layer, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    chunk.SetStartFade(1);
    // The fade-in distance is 500 - 300 = 200, held squared like the other distances.
    EXPECT_NEAR(chunk.GetFadeInDist2(), 200.0f * 200.0f, 1.0f);
    // 100 units is inside those 200, so fading in has to begin.
    chunk.UpdateDistance(Vec3{}, 100.0f * 100.0f, 1e9f, true);
    EXPECT_EQ(chunk.GetState() & CChunkModel::FADING_IN, CChunkModel::FADING_IN);
}

TEST_F(ChunkModelTest, BetweenTheFadeDistancesTheFadeKeepsItsDirectionAndAFadedOutModelShowsAsItReturns) {
    CChunkIModels chunk(&m_manager);
    ZoneLayer layer;
    chunk.Build(List(2), &layer, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    chunk.SetStartFade(1);
    ASSERT_EQ(s_models.size(), 1u);
    CFakeZoneModel* model = s_models[0];
    // At 7200 the model is too far to start fading in and too near to start fading out.
    const float between = 7200.0f * 7200.0f;
    ASSERT_GT(between, chunk.GetFadeInDist2());
    ASSERT_LT(between, chunk.GetFadeOutDist2());

    chunk.UpdateDistance(Vec3{}, 1000.0f * 1000.0f, 1e9f, true);
    EXPECT_EQ(chunk.GetState() & CChunkModel::FADING_IN, CChunkModel::FADING_IN);
    // A new fade starts at -1. The first step only lifts it to 0, however long the frame, and the
    // second reaches 0.5.
    chunk.Update(0.5f);  // from -1: clamped to 0, then on
    chunk.Update(0.5f);
    EXPECT_FLOAT_NEAR(chunk.GetFade(), 0.5f);
    // Between the two distances the fade carries on: 0.5 + 0.6 is clamped to 1, and both direction
    // bits are then cleared.
    chunk.UpdateDistance(Vec3{}, between, 0, true);
    chunk.Update(0.6f);
    EXPECT_FLOAT_NEAR(chunk.GetFade(), 1.0f);
    EXPECT_EQ(chunk.GetState() & (CChunkModel::FADING_IN | CChunkModel::FADING_OUT), 0);

    // 8000 is beyond the fade-out distance and starts the fade. Returning to the middle does not
    // reverse it, so 0.4 takes it to 0.6.
    chunk.UpdateDistance(Vec3{}, 8000.0f * 8000.0f, 0, true);
    chunk.UpdateDistance(Vec3{}, between, 0, true);
    EXPECT_EQ(chunk.GetState() & CChunkModel::FADING_OUT, CChunkModel::FADING_OUT);
    chunk.Update(0.4f);
    EXPECT_FLOAT_NEAR(model->fade, 0.6f);
    chunk.Update(1.0f);
    EXPECT_FLOAT_NEAR(chunk.GetFade(), 0.0f);
    EXPECT_EQ(model->visible, 0u);
    EXPECT_TRUE(chunk.GetState() & CChunkModel::HIDDEN);

    // Coming back shows the model as it starts to fade in, not once opaque.
    chunk.UpdateDistance(Vec3{}, 1000.0f * 1000.0f, 0, true);
    chunk.Update(0.1f);
    EXPECT_EQ(model->visible, 1u);
    EXPECT_FLOAT_NEAR(model->fade, 0.1f);
}

// Hiding by the window and hiding by the fade are separate states, and the model is visible only
// when neither applies.
TEST_F(ChunkModelTest, AModelHiddenByTheWindowStaysHiddenThroughAFade) {
    CChunkIModels chunk(&m_manager);
    chunk.Build(List(1), nullptr, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    chunk.SetStartFade(0);
    chunk.ShowModels(false, true);
    chunk.UpdateDistance(Vec3{}, 8000.0f * 8000.0f, 0, true);
    chunk.Update(2.0f);
    // At this point both reasons hold. The fade below removes only its own, and ShowModels(true)
    // removes the other.
    ASSERT_TRUE(chunk.GetState() & CChunkModel::HIDDEN);
    chunk.UpdateDistance(Vec3{}, 0, 0, true);
    chunk.Update(0.5f);
    chunk.Update(0.6f);
    EXPECT_FLOAT_NEAR(chunk.GetFade(), 1.0f);
    EXPECT_EQ(s_models[0]->visible, 0u);
    chunk.ShowModels(true, true);
    EXPECT_EQ(s_models[0]->visible, 1u);
}

// SetStartFade(0) skips the fade and sets the strength to 1 at once, unlike SetStartFade(1), which
// starts below 0.
TEST_F(ChunkModelTest, StartFadeZeroShowsAtFullStrengthAndLodFollowsLargeChanges) {
    CChunkIModels chunk(&m_manager);
    chunk.Build(List(1), nullptr, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    chunk.SetStartFade(0);
    EXPECT_FLOAT_NEAR(chunk.GetFade(), 1.0f);
    EXPECT_FLOAT_NEAR(s_models[0]->fade, 1.0f);
    // A change of 100 is too small to touch the level. 2359296, which is 1536 squared, is enough
    // for one update.
    chunk.UpdateDistance(Vec3{}, 0, 100.0f, true);
    EXPECT_EQ(s_models[0]->lodUpdates, 0u);
    chunk.UpdateDistance(Vec3{}, 0, 2359296.0f, true);
    EXPECT_EQ(s_models[0]->lodUpdates, 1u);
}

TEST_F(ChunkModelTest, AFinishedLoadThatIsNotPendingIsRefused) {
    CChunkIModels chunk(&m_manager);
    chunk.Build(List(1), nullptr, nullptr, 1, 0, 0, 0);
    // Built without the synchronous flag, so a real load is pending, but this asset object was
    // never registered for it. It has to be logged and refused without adding a model.
    CLoadingAsset stray;
    stray.run = 0;
    chunk.OnAssetLoaded(&stray, s_models[0]);
    EXPECT_EQ(chunk.GetModelCount(), 0u);
    EXPECT_TRUE(m_log.Has("did not wait"));
    CChunkEmptyModel empty;
    empty.OnAssetLoaded(&stray, s_models[0]);
    EXPECT_TRUE(m_log.Has("empty zone chunk model"));
}

TEST_F(ChunkModelTest, TintsColourRunsOrLevelsAndClearWhenOff) {
    CChunkIModels chunk(&m_manager);
    chunk.Build(List(1), nullptr, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    CFakeZoneModel* model = s_models[0];
    struct Case {
        uint32_t lod;
        bool forced;
        Quat colour;
    };
    // Levels 0, 1 and 2 show red, green and blue. A forced level shows magenta whatever its
    // number, which is why level 1 appears twice.
    const Case cases[] = {{0, false, {1, 0, 0, 1}}, {1, false, {0, 1, 0, 1}}, {2, false, {0, 0, 1, 1}},
                          {1, true, {1, 0, 1, 1}}};
    for (const Case& c : cases) {
        model->lod = c.lod;
        model->lodForced = c.forced;
        chunk.SetLodColouring(true);
        EXPECT_EQ(model->effectToken, 4658562u);
        EXPECT_FLOAT_NEAR(model->effect.x, c.colour.x);
        EXPECT_FLOAT_NEAR(model->effect.y, c.colour.y);
        EXPECT_FLOAT_NEAR(model->effect.z, c.colour.z);
    }
    chunk.SetLodColouring(false);
    // Switching a tint off sets a different effect token from the one used while it is on.
    EXPECT_EQ(model->effectToken, 183330u);
    chunk.SetLayerTint(true);  // run 0: black
    EXPECT_EQ(model->effectToken, 4658562u);
    EXPECT_FLOAT_NEAR(model->effect.x + model->effect.y + model->effect.z, 0.0f);
    chunk.SetLayerTint(false);
    EXPECT_EQ(model->effectToken, 183330u);
}

// Ground cover is drawn as its file says while opaque or faded out; while
// it fades, dithered when its layer asks for it (list flag 2), else blended.
// The layer tint leaves the technique as it was.
TEST_F(ChunkModelTest, GroundCoverFadesWithTheTechniqueItsLayerAsksFor) {
    // Expected keys halfway through a fade, by list flags: the first case has list flag 2 and
    // dithers, the second lacks it and blends.
    const struct {
        uint16_t listFlags;
        uint32_t low, high;
    } cases[] = {{0x03, 0x481311EC, 1}, {0x01, 0x61370654, 0x0051C590}};
    for (const auto& c : cases) {
        CChunkInstanceModel chunk(&m_manager);
        ZoneLayerList list = List(2);
        list.listFlags = c.listFlags;
        chunk.Build(list, nullptr, nullptr, 1, 0, 0, 0);
        ASSERT_FALSE(s_models.empty());
        CFakeZoneModel* model = s_models.back();
        FinishLoads();
        EXPECT_EQ(model->shaderKey[0], 183330u) << c.listFlags;
        EXPECT_EQ(model->shaderKey[1], 0u);
        chunk.UpdateDistance(Vec3{}, 100.0f * 100.0f, 0, false);
        // The first step ends at a fade of exactly 0, which counts as faded out, so the file's own
        // technique stays.
        chunk.Update(0.5f);  // from -1: clamped to 0
        EXPECT_EQ(model->shaderKey[0], 183330u) << c.listFlags;
        chunk.Update(0.5f);
        EXPECT_EQ(model->shaderKey[0], c.low) << c.listFlags;
        EXPECT_EQ(model->shaderKey[1], c.high) << c.listFlags;
        // The strength of the fade travels in the w component of the constant that was set last.
        EXPECT_FLOAT_NEAR(model->effect.w, 0.5f);
        // 0.5 + 0.6 is clamped to 1. Once opaque, the model goes back to the technique of its
        // file.
        chunk.Update(0.6f);
        EXPECT_EQ(model->shaderKey[0], 183330u) << c.listFlags;
        EXPECT_EQ(model->shaderKey[1], 0u);

        chunk.SetLayerTint(true);
        // 9000 is beyond the fade of 7500, so the model is half faded here, yet the key does not
        // change under the tint.
        chunk.UpdateDistance(Vec3{}, 9000.0f * 9000.0f, 0, false);
        chunk.Update(0.5f);
        EXPECT_FLOAT_NEAR(chunk.GetFade(), 0.5f);
        EXPECT_EQ(model->shaderKey[0], 183330u) << "tinted " << c.listFlags;
        chunk.ReleaseModels();
    }
}

// Ground cover takes its fade as the colour constant's alpha; a layer that
// fades in its shader (list flag 0x40) also gets the distance fade between
// its two fade distances less half a chunk's diagonal, never below 0.
TEST_F(ChunkModelTest, GroundCoverTakesItsFadeAndItsLayersDistanceFade) {
    // x is the slope and y the offset of a line over distance. For 7500 the fade starts at 7000
    // less half the diagonal, 1086.116, which gives 5913.884, and it ends 500 further on. For 1000
    // both ends fall below 0 and are clamped, so only 0.0001 divides and the slope becomes -10000.
    const struct {
        float fadeFar;
        Quat expected;  // the distance fade
    } cases[] = {{7500.0f, {-1.0f / 500.0001f, 5913.884f / 500.0001f + 1.0f, 0.25f, 0}},
                 {1000.0f, {-10000.0f, 1.0f, 0.25f, 0}}};
    ZoneLayer layer;
    // Arrives as z of the distance constant, so a value other than 0 proves that it was passed on.
    layer.instanceScaleJitter = 0.25f;
    for (const auto& c : cases) {
        CChunkInstanceModel chunk(&m_manager);
        ZoneLayerList list = List(1);
        list.listFlags = 0x41;
        list.fadeFar = c.fadeFar;
        chunk.Build(list, &layer, nullptr, 1, 0, 0, 0);
        ASSERT_FALSE(s_models.empty());
        CFakeZoneModel* model = s_models.back();
        FinishLoads();
        chunk.UpdateDistance(Vec3{}, 0, 0, false);
        // The two constants are set in the same update, so they are looked up by token and not
        // through effect.
        ASSERT_EQ(model->effects.count(0x30463360u), 1u);
        const Quat fade = model->effects[0x30463360u];
        // The colour part is white; only w carries the fade.
        EXPECT_FLOAT_NEAR(fade.x + fade.y + fade.z, 3.0f) << c.fadeFar;
        EXPECT_FLOAT_NEAR(fade.w, 1.0f) << c.fadeFar;
        ASSERT_EQ(model->effects.count(0x894BCB5Bu), 1u);
        const Quat distance = model->effects[0x894BCB5Bu];
        EXPECT_NEAR(distance.x, c.expected.x, 1e-3f * std::fabs(c.expected.x)) << c.fadeFar;
        EXPECT_NEAR(distance.y, c.expected.y, 1e-3f * std::fabs(c.expected.y)) << c.fadeFar;
        EXPECT_FLOAT_NEAR(distance.z, c.expected.z) << c.fadeFar;
        // Without the flag there is no distance fade.
        CChunkInstanceModel plain(&m_manager);
        // Drops 0x40 and keeps the rest, so the missing distance constant can be put down to that
        // one flag.
        list.listFlags = 0x01;
        plain.Build(list, &layer, nullptr, 1, 0, 0, 0);
        CFakeZoneModel* plainModel = s_models.back();
        FinishLoads();
        EXPECT_EQ(plainModel->effects.count(0x894BCB5Bu), 0u);
        EXPECT_EQ(plainModel->effects.count(0x30463360u), 1u);
        chunk.ReleaseModels();
        plain.ReleaseModels();
    }
}

// Each range has equal ends, so the random draws cannot affect the result.
TEST(ZoneLayerColour, GreyUnlessHsvColoursAreAskedFor) {
    ZoneLayer layer;
    layer.hslRanges[0] = {0, 0};
    layer.hslRanges[1] = {1, 1};
    layer.hslRanges[2] = {1, 1};
    layer.hslRanges[3] = {1, 1};
    RandState rand{};
    RandSeed(&rand, 1);
    EXPECT_EQ(ZoneLayerColour(layer, 0, &rand), 0xFF808080u);
    // Red sits in the lowest byte and alpha in the highest.
    EXPECT_EQ(ZoneLayerColour(layer, 0x20, &rand), 0xFF0000FFu);  // pure red, opaque
    // With no saturation the hue has no effect, and a value of 0.5 gives 0x80 in each channel.
    layer.hslRanges[1] = {0, 0};
    layer.hslRanges[2] = {0.5f, 0.5f};
    EXPECT_EQ(ZoneLayerColour(layer, 0x20, &rand), 0xFF808080u);  // no saturation: grey of the value
}

namespace {

// Water whose surface rises 1 unit per 100 along x and leans towards +x.
class CFakeWater final : public IWater {
public:
    bool IsVisible() const override { return visible; }
    // The normal has unit length, as 0.36 + 0.64 is 1, and leans in x only. A conformed model
    // should therefore have one nonzero angle, atan2(0.6, 0.8).
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) override {
        ++queries;
        *position = Vec3{point.x, point.y, 40.0f + point.x / 100.0f};
        *normal = Vec3{0.6f, 0.0f, 0.8f};
    }
    bool visible = true;
    uint32_t queries = 0;
};

}  // namespace

// Runs once with instancing and once without, because the matrices are sent by different calls.
TEST_F(ChunkModelTest, ConformingModelsFollowTheWaterSurfaceWhileItIsSeen) {
    for (bool instancing : {true, false}) {
        SCOPED_TRACE(instancing);
        CFakeZoneModel::s_instancing = instancing;
        // The fakes of the previous pass were deleted at its end, so only stale pointers are
        // dropped here.
        s_models.clear();
        ZoneLayerList list = List(3);
        for (ZonePlacementRecord& p : list.placements) {
            p.scale = 2.0f;
            // Turned on purpose: following the surface has to replace this rotation but keep the
            // scale of 2.
            p.rotation = {0.3f, 0.0f, 1.0f};
        }
        list.listFlags = 2 | 0x08;
        CFakeWater water;
        CChunkIModels chunk(&m_manager);
        chunk.SetSurface(&water);
        chunk.Build(list, nullptr, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
        chunk.SetStartFade(0);
        ASSERT_EQ(s_models.size(), instancing ? 1u : 3u);

        // While the water is out of sight an update must not query the surface at all.
        water.visible = false;
        chunk.Update(0.1f);
        EXPECT_EQ(water.queries, 0u);

        water.visible = true;
        chunk.Update(0.1f);
        chunk.Update(0.1f);  // again from the conformed matrices: the same result
        // Three placements times two updates. The invisible update added none.
        EXPECT_EQ(water.queries, 6u);
        std::vector<Mat34> placed;
        // Gathers one batch of three or three single matrices into one list, so the checks below
        // serve both passes.
        for (CFakeZoneModel* model : s_models)
            placed.insert(placed.end(), model->placed.begin(), model->placed.end());
        ASSERT_EQ(placed.size(), 3u);
        if (instancing) {
            // One upload from the build and one from each of the two visible updates.
            EXPECT_EQ(s_models[0]->instanceCalls, 3u);
        }
        for (uint32_t i = 0; i < 3; ++i) {
            float scale = 0;
            Vec3 position{}, angles{};
            MathMat34DecomposeEuler(placed[i], &scale, &position, &angles);
            EXPECT_NEAR(scale, 2.0f, 1e-4f);
            EXPECT_NEAR(position.x, i * 10.0f, 1e-3f);
            // The surface is at 40 + x / 100, and placement i stands at x = 10i, so the heights
            // are 40, 40.1 and 40.2.
            EXPECT_NEAR(position.z, 40.0f + i * 0.1f, 1e-3f);
            EXPECT_NEAR(angles.x, 0.0f, 1e-4f);
            EXPECT_NEAR(angles.y, std::atan2(0.6f, 0.8f), 1e-4f);
            EXPECT_NEAR(angles.z, 0.0f, 1e-4f);
        }
        // The chunk model leaves scope only after the fakes are deleted, so it has to give up its
        // references first.
        chunk.ReleaseModels();
        for (CFakeZoneModel* model : s_models)
            delete model;
    }
    // Emptied so that TearDown does not delete the same fakes again.
    s_models.clear();
    CFakeZoneModel::s_instancing = true;

    // Without list flag 0x08 the surface is never asked.
    CFakeWater water;
    CChunkIModels chunk(&m_manager);
    chunk.SetSurface(&water);
    chunk.Build(List(2), nullptr, nullptr, 1, ZONE_MODEL_LOAD_SYNCHRONOUS, 0, 0);
    chunk.Update(0.1f);
    EXPECT_EQ(water.queries, 0u);
}
