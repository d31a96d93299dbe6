/*
 * Checks the terrain client's chunk build, its vertex filling and its material manager by running
 * them against a recording graphics layer and small in-memory terrains. A terrain test builds a
 * Heights, passes it to Make for a map with terrain and client modules, then moves the camera
 * through Settle until no tasks are queued and looks at the chunk records, geosets, models and
 * references left behind. The geometry and material tests call the fill functions and the manager
 * directly. The graphics layer and the preferences are process-wide, so the fixtures set them
 * before anything is created and undo them in TearDown. Tests whose image or blocks are locals run
 * TearDown themselves before those locals go.
 */
#include "Engine/Map/TerrainClient/TrnBuild.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TerrainClient.h"
#include "Engine/Map/TerrainClient/TrnGeometry.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace NMap;

namespace {

// Passed to TerrainCreateFromChunk by Make for each terrain; no test reads it back.
const uint32_t GUID[4] = {2, 7, 1, 8};

// What the build hands to the graphics layer.
class CRecorder final : public Gr::CFrameGraphics {
public:
    // One entry per colour texture made, in call order. Tests compare the whole list, so a second
    // texture of the same colour makes them fail just as a wrong colour does.
    std::vector<std::array<uint8_t, 4>> colours;
    uint32_t geosets = 0;
    // Counts model creations and never goes down. Tests take the value before a rebuild and
    // compare it afterwards: an unchanged count proves that the new geometry or material went into
    // the models already there.
    uint32_t models = 0;
    std::vector<uint32_t> tags;
    CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* formats, uint32_t count, const void* data,
                                    uint32_t indexCount, const uint16_t* idx, uint32_t category) override {
        // The overrides record and check a call, then pass it on to CFrameGraphics, so the geosets
        // and models the tests look at are real objects with working reference counts.
        ++geosets;
        EXPECT_EQ(category, TRN_GEOSET_CATEGORY);
        return CFrameGraphics::GrGeosetCreateMulti(bufferCount, formats, count, data, indexCount, idx, category);
    }
    CIGrModel* GrModelCreate(uint32_t count, CIGrGeoset* const* g, CIGrMaterial* const* m) override {
        ++models;
        return CFrameGraphics::GrModelCreate(count, g, m);
    }
    void GrModelSetTag(CIGrModel* model, uint32_t tag, uint32_t tokenType) override {
        tags.push_back(tag);
        EXPECT_EQ(tokenType, 1u);
        CFrameGraphics::GrModelSetTag(model, tag, tokenType);
    }
    void GrModelSetTextureTransform(CIGrModel* model, uint32_t input, const float* rows) override {
        EXPECT_EQ(input, 2u);
        // Entry 3 is the last of the first row of the 3 x 4 transform, the translation along u. An
        // animation moving 0.25 a second therefore shows up here as 0.25 after one second.
        transforms.push_back({model, rows[3]});
        CFrameGraphics::GrModelSetTextureTransform(model, input, rows);
    }
    // The model and its u translation for each transform set, in call order, so that both the
    // number of animated models and their order can be checked.
    std::vector<std::pair<CIGrModel*, float>> transforms;
    // No file texture can be made here.
    CIGrTexture* GrTex2dCreateFromFile(const wchar*, uint32_t, uint32_t) override { return nullptr; }
    CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t flags, uint32_t category) override {
        colours.push_back({colour[0], colour[1], colour[2], colour[3]});
        EXPECT_EQ(category, TRN_TEXTURE_CATEGORY);
        return CFrameGraphics::GrBuildColorTexture(colour, flags, category);
    }
};

// A terrain of cx x cy chunks with heights from a function of the vertex.
struct Heights {
    // Heights chunk after chunk, x before y, 35 x 35 = 1225 samples each: the 33 x 33 vertices
    // with a border of one sample all round. The data member points into these vectors, so they
    // must not grow or go away while it is in use.
    std::vector<float> samples;
    std::vector<uint32_t> tiles;
    std::vector<TrnChunkData> chunks;
    TrnTerrainData data{};
    // The chunk table with these flags as the map file stores them.
    void SetChunkFlags(const std::vector<uint32_t>& flags) {
        // Entries are appended and the table is pointed at only afterwards, since growing the
        // vector can move its storage. Meant for one call per terrain: another call would add to
        // the table instead of replacing it.
        for (uint32_t f : flags)
            chunks.push_back(TrnChunkData{f, {0, nullptr}, {0, nullptr}});
        data.chunkArray = {static_cast<uint32_t>(chunks.size()), chunks.data()};
    }
    // The function receives vertex coordinates of the whole terrain. They are clamped to 0..w and
    // 0..h, so border samples beyond the terrain repeat its edge. Inside it, chunk 0's column i =
    // 32 and chunk 1's column i = 0 both ask for x = 32, which gives neighbours identical heights
    // along their common side.
    Heights(uint32_t cx, uint32_t cy, const std::function<float(int, int)>& fn) {
        const int w = static_cast<int>(32 * cx), h = static_cast<int>(32 * cy);
        for (int y = 0; y < static_cast<int>(cy); ++y)
            for (int x = 0; x < static_cast<int>(cx); ++x)
                for (int j = -1; j <= 33; ++j)
                    for (int i = -1; i <= 33; ++i)
                        samples.push_back(fn(std::clamp(x * 32 + i, 0, w), std::clamp(y * 32 + j, 0, h)));
        // One entry per 16 cells, so 64 for a chunk of 32 x 32 cells, all zero.
        tiles.assign(static_cast<size_t>(w * h / 16), 0);
        // The dimensions count cells, not vertices: 3 chunks across give 96. The chunk table stays
        // empty unless SetChunkFlags is called before Make.
        data = TrnTerrainData{{32 * cx, 32 * cy}, 3072.0f * 8, {static_cast<uint32_t>(samples.size()), samples.data()},
                              {static_cast<uint32_t>(tiles.size()), tiles.data()}, {0, nullptr}, nullptr};
    }
};

// The position at the start of a vertex. Positions copies just these 12 bytes, whatever format
// follows them, so the three floats must stay first and unpadded.
struct Vertex {
    float x, y, z;
};

// Holds one map with its terrain and client modules plus the optional device. Nothing exists until
// Make is called, which lets a test adjust the Heights first. After TearDown the pointers into the
// client must not be used until Make runs again.
class TrnBuildTest : public ::testing::Test {
protected:
    // Installs the recorder before any graphics object is made and reads the two process-wide
    // preferences so that TearDown can put them back. Quality has to be set before Make, as the
    // distances the tests work out by hand rest on a near distance of 3072.
    void SetUp() override {
        GrFrameGraphicsSet(&m_gr);
        m_quality = TerrainClientGetPref(MAP_PREF_TRN_QUALITY);
        m_reflections = TerrainClientGetPref(MAP_PREF_REFLECTIONS);
        TerrainClientSetPref(MAP_PREF_TRN_QUALITY, 0);  // near distance 3072
    }
    void TearDown() override {
        // The null check allows a test to call TearDown itself: the framework's own call
        // afterwards finds no map and skips this part. The client is destroyed before the terrain
        // it was built on, and the module slots are emptied before the map is deleted, so the map
        // holds no pointer to a destroyed module. The block module belongs to the test and is
        // merely unhooked.
        if (m_map) {
            TerrainClientModuleInfo()->destroy(m_map->GetModule(MAP_MODULE_TERRAIN_CLIENT));
            TerrainModuleInfo()->destroy(m_map->GetModule(MAP_MODULE_TERRAIN));
            m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, nullptr);
            m_map->SetModule(MAP_MODULE_TERRAIN, nullptr);
            m_map->SetModule(MAP_MODULE_BLOCK, nullptr);
            MemDelete(m_map);
            m_map = nullptr;
        }
        // Released models wait in a queue before they are freed. It is emptied while the recorder
        // and the device still exist, because freeing a model also lets go of its geosets and
        // materials.
        GrModelProcessPendingFrees();
        m_device.reset();
        if (m_texturesToTheDevice)
            GrTexSetDevice(m_keptTexDevice);
        GrFrameGraphicsSet(nullptr);
        TerrainClientSetPref(MAP_PREF_TRN_QUALITY, m_quality);
        TerrainClientSetPref(MAP_PREF_REFLECTIONS, m_reflections);
    }
    // Builds the terrain, then the map, then the client, in that order. The optional block context
    // must be in its slot before the client is created, as the build takes it at construction. A
    // cell is 96 units wide, so a terrain of 3 x 1 chunks covers 9216 x 3072.
    void Make(const Heights& h, IBlockContextTool* blocks = nullptr) {
        const float w = 96.0f * static_cast<float>(h.data.dims[0]), d = 96.0f * static_cast<float>(h.data.dims[1]);
        ITerrainInternal* terrain =
            TerrainCreateFromChunk(&h.data, sizeof(h.data), GUID, MAP_TYPE_CLIENT, RectF{0, 0, w, d}, nullptr, 0);
        ASSERT_TRUE(terrain);
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"maps/b.map", MAP_TYPE_CLIENT, 0);
        m_map->SetModuleCount(MODULE_COUNT_MAX - 1);
        m_map->SetModule(MAP_MODULE_TERRAIN, terrain);
        if (blocks)
            m_map->SetModule(MAP_MODULE_BLOCK, blocks);
        const MapCreateParams params{6144, 6144, RectF{0, 0, 0, 0}, 0};
        IMapModule* client = TerrainClientModuleInfo()->create(m_map, &params, nullptr);
        ASSERT_TRUE(client);
        m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, client);
        m_client = static_cast<ITerrainClientTool*>(client);
        m_build = m_client->GetBuild();
        ASSERT_TRUE(m_build);
        // Row 0 of the chunk grid lies along this rectangle's greatest y, and rows go down from
        // there. That is why the camera positions start from x0 and y1.
        m_rect = terrain->GetRect();
    }
    // Textures made from now on reach the device; the one before comes back
    // once the device is gone.
    void TexturesToTheDevice() {
        m_keptTexDevice = GrTexGetDevice();
        // TearDown goes by this flag and not by the kept pointer, so a previous device of null is
        // put back as well.
        m_texturesToTheDevice = true;
        GrTexSetDevice(Dx9GetTexDevice());
    }
    // Camera steps at one place until the queue is empty.
    void Settle(const Vec3& camera) {
        // A camera step is taken before the queue is looked at, so a move is noticed even when
        // nothing was queued. An empty queue does not mean that the whole active rectangle is
        // built: rectangles waiting for a block are not tasks. The limit of 2000 steps turns a
        // build that never ends into a failure.
        for (int frame = 0; frame < 2000; ++frame) {
            m_client->UpdateCamera(camera, camera, 1);
            if (!m_build->QueuedTasks())
                return;
        }
        FAIL() << "the build did not finish";
    }
    // The chunk must have an installed geoset. Vertices are read from the first buffer at its own
    // stride, so near and far formats of different sizes both work.
    std::vector<Vertex> Positions(const CTrnChunk* chunk) const {
        std::vector<Vertex> out;
        const CGrGeosetVertexBuffer* buffer = chunk->geoset->FirstBuffer();
        for (uint32_t i = 0; i < buffer->m_count; ++i) {
            Vertex v;
            memcpy(&v, static_cast<const uint8_t*>(buffer->m_data) + i * buffer->m_stride, sizeof(v));
            out.push_back(v);
        }
        return out;
    }
    // The points of the chunk's geometry on the world line x = line (or y =
    // line), as (the other coordinate, height).
    std::set<std::pair<float, float>> OnAxisLine(const CTrnChunk* chunk, float line, bool alongY) const {
        // A set drops repeated points and the order of the vertices, so two chunks that
        // triangulate a side differently still compare equal when they use the same points. The
        // comparison with the line is exact: a side vertex off by a rounding error would be
        // missed, and the neighbours would then seem to differ.
        std::set<std::pair<float, float>> out;
        for (const Vertex& v : Positions(chunk))
            if ((alongY ? v.y : v.x) == line)
                out.insert({alongY ? v.x : v.y, v.z});
        return out;
    }
    // The side between chunks (x - 1, y) and (x, y) is the column at the second one's originX; the
    // points come back as (y, height).
    std::set<std::pair<float, float>> OnLine(const CTrnChunk* chunk, float x) const {
        return OnAxisLine(chunk, x, false);
    }
    // The side between chunks (x, y - 1) and (x, y) is the row at the second one's originY, since
    // a chunk's origin is its corner of greatest y. The points come back as (x, height).
    std::set<std::pair<float, float>> OnRow(const CTrnChunk* chunk, float y) const {
        return OnAxisLine(chunk, y, true);
    }
    // The device's draw calls for the models of chunks 0 to count - 1 of
    // row 0, seen from off the terrain's left side.
    std::vector<std::string> DrawChunks(uint32_t count) {
        // The chunks asked for must have their models installed and a device must exist. The
        // projection, the view and each model's frustum are set up before the draw, for a camera
        // that looks along row 0 through its middle.
        std::vector<CIGrModel*> models;
        for (uint32_t x = 0; x < count; ++x)
            models.push_back(m_build->Chunk(x, 0)->model);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveFov(GR_TRANSFORM_PROJECTION, 1.2f, 10.0f, 100000.0f);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f},
                      Vec3{m_rect.x0 + 4608.0f, m_rect.y1 - 1536.0f, -100.0f}, Vec3{0, 0, -1});
        for (CIGrModel* model : models)
            GrModelSetCurrentFrustum(model);
        // Cleared right before drawing, so the lines returned come from this draw alone and their
        // count can be compared with the number of models.
        rd9::RecordClearLog();
        GrDrawModels(count, models.data(), nullptr, 0);
        return rd9::RecordLines("DrawIndexedPrimitive(");
    }
    // Turns terrain vertex coordinates into a world position 96 units apart: x grows from the left
    // side and y falls from the greatest y. Above(16, 16) is the middle of chunk (0, 0), 1536
    // units in from both sides. Up is negative z, so -1000 lies above ground at -100.
    Vec3 Above(float vx, float vy, float z = -1000.0f) const {
        return Vec3{m_rect.x0 + 96.0f * vx, m_rect.y1 - 96.0f * vy, z};
    }

    std::unique_ptr<CGrTestDevice> m_device;
    IGrTexDevice* m_keptTexDevice = nullptr;
    bool m_texturesToTheDevice = false;
    CRecorder m_gr;
    uint32_t m_quality = 0;
    uint32_t m_reflections = 0;
    CMap* m_map = nullptr;
    // This and the build pointer below lead into the client module, so they are good from Make
    // until TearDown destroys it.
    ITerrainClientTool* m_client = nullptr;
    CTrnBuild* m_build = nullptr;
    RectF m_rect{};
};

// A fixed, uneven surface with heights between -1300 and 1100. Flat ground would reduce a far
// chunk to two triangles and leave nothing to compare along the sides.
float Hills(int x, int y) {
    return -100.0f - 900.0f * std::sin(x * 0.15f) * std::cos(y * 0.11f) - 300.0f * std::sin(x * 0.7f + y * 0.3f);
}

// Random hills and noise over a terrain of w x h chunks.
struct HillField {
    struct Hill {
        float x, y, r, h;
    };
    // Vertices in one row of the whole terrain, which is one more than its cells: 5 chunks give
    // 161. It matches the range 0 to 32 x w that Heights clamps to, so the lookup stays inside the
    // noise array.
    uint32_t stride;
    std::vector<Hill> hills;
    std::vector<float> noise;
    // Draws 14 hills with radii of 3 to 20 vertices and heights of -2500 to 2500, then noise of up
    // to 40 either way per vertex. The braces fix the order in which the random values are drawn,
    // so a given seed gives the same terrain on every run of a build.
    HillField(uint32_t w, uint32_t h, std::mt19937& rng) : stride(32 * w + 1) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 14; ++i)
            hills.push_back({32 * w * unit(rng), 32 * h * unit(rng), 3 + 17 * unit(rng), 5000 * (unit(rng) - 0.5f)});
        noise.resize(static_cast<size_t>(stride * (32 * h + 1)));
        for (float& n : noise)
            n = 80 * (unit(rng) - 0.5f);
    }
    float operator()(int x, int y) const {
        float z = -100.0f + noise[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
        for (const Hill& hill : hills) {
            const float dx = static_cast<float>(x) - hill.x, dy = static_cast<float>(y) - hill.y;
            // A bell shape: at a distance of r vertices from its middle the hill is down to 1/e of
            // its height.
            z += hill.h * std::exp(-(dx * dx + dy * dy) / (hill.r * hill.r));
        }
        return z;
    }
};

}  // namespace

TEST_F(TrnBuildTest, FarFlatChunksAreInstalledAsTwoTrianglesAndNearOnesAtFullResolution) {
    Heights flat(3, 1, [](int, int) { return -100.0f; });
    Make(flat);
    // Off the terrain's left side, 6000 units from chunk 0: every chunk is far.
    m_device = std::make_unique<CGrTestDevice>();
    ASSERT_TRUE(m_device->Get());
    // The chunks' materials are drawn once their textures have reached the
    // device, as in the program.
    TexturesToTheDevice();
    CIGrScene* scene = GrSceneCreate();
    ASSERT_TRUE(scene);
    m_map->SetScene(scene);
    Settle(Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f});
    // The scene draws the chunk models.
    TFArray<CIGrModelBase*> drawn;
    // One model per chunk, as no fader layer is set. A fader would add a second model for its
    // chunk.
    GrSceneGetModels(scene, &drawn);
    EXPECT_EQ(drawn.Count(), 3u);
    scene->Release();
    // Drawn through the device: per chunk its 4 vertices as 2 triangles.
    const std::vector<std::string> draws = DrawChunks(3);
    ASSERT_EQ(draws.size(), 3u);
    // The arguments checked are the least vertex index 0 and the vertex count 4, then at the end
    // the primitive count 2.
    for (const std::string& draw : draws)
        EXPECT_TRUE(draw.find(", 0, 4, ") != std::string::npos && draw.ends_with(", 2)")) << draw;
    for (uint32_t x = 0; x < 3; ++x) {
        const CTrnChunk* chunk = m_build->Chunk(x, 0);
        ASSERT_TRUE(chunk && chunk->model && chunk->geoset) << x;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), chunk->model), drawn.end());
        EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
        EXPECT_EQ(chunk->geoset->VertexCount(), 4u);
        EXPECT_EQ(chunk->geoset->IndexCount(), 6u);
    }
    // The corners, in order of first use.
    const CTrnChunk* farChunk = m_build->Chunk(2, 0);
    const std::vector<Vertex> corners = Positions(farChunk);
    const float x0 = farChunk->originX, y0 = farChunk->originY;
    // Row by row from the chunk's origin, with x growing and y falling; 3072 is 32 cells of 96.
    const float expected[4][2] = {{x0, y0}, {x0 + 3072, y0}, {x0, y0 - 3072}, {x0 + 3072, y0 - 3072}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(corners[i].x, expected[i][0]);
        EXPECT_FLOAT_NEAR(corners[i].y, expected[i][1]);
        EXPECT_FLOAT_NEAR(corners[i].z, -100.0f);
    }
    EXPECT_EQ(m_client->GetPerf(TRN_PERF_TRIANGLES), 6u);
    // Each chunk's model is tagged and drawn with the solid material of a
    // layer without a material file.
    EXPECT_EQ(m_gr.models, 3u);
    EXPECT_EQ(m_gr.tags, (std::vector<uint32_t>(3, TRN_MODEL_TAG)));
    const std::array<uint8_t, 4> solid{175, 74, 246, 255};
    // One colour texture, which the material manager holds for all.
    EXPECT_EQ(m_gr.colours, (std::vector<std::array<uint8_t, 4>>{solid}));
    EXPECT_EQ(GrModelGetSubmodelCount(farChunk->model), 1u);
    EXPECT_FALSE(farChunk->faderModel);

    // Above chunk 0: chunks 0 and 1 lie within 3072 and turn near; chunk 2
    // stays far but takes every vertex of chunk 1 along their common side.
    Settle(Above(16, 16));
    for (uint32_t x = 0; x < 2; ++x) {
        const CTrnChunk* chunk = m_build->Chunk(x, 0);
        EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED)) << x;
        EXPECT_EQ(chunk->geoset->VertexCount(), TRN_GRID_POINTS);
        EXPECT_EQ(chunk->geoset->IndexCount(), TRN_NEAR_INDEX_COUNT);
    }
    EXPECT_FALSE(farChunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    // All 33 vertices of the side are present although the chunk is far. Had it kept just its two
    // corners there, gaps would open wherever the near chunk's side is not straight. Its vertex
    // count must still be below the full grid, or it would simply have been built near.
    EXPECT_EQ(OnLine(farChunk, x0).size(), TRN_GRID_SIDE);
    EXPECT_EQ(OnLine(farChunk, x0), OnLine(m_build->Chunk(1, 0), x0));
    EXPECT_LT(farChunk->geoset->VertexCount(), TRN_GRID_POINTS);
    const std::vector<std::string> nearDraws = DrawChunks(1);
    ASSERT_EQ(nearDraws.size(), 1u);
    // The full grid: 33 x 33 = 1089 vertices and 32 x 32 x 2 = 2048 triangles.
    EXPECT_TRUE(nearDraws[0].find(", 0, 1089, ") != std::string::npos && nearDraws[0].ends_with(", 2048)"))
        << nearDraws[0];
}

TEST_F(TrnBuildTest, NeighbouringChunksShareTheirCommonSidesWhereverTheCameraGoes) {
    Heights hills(4, 3, Hills);
    Make(hills);
    const Vec3 cameras[] = {
        // Off the left side: every chunk far, the nearer ones finer.
        Vec3{m_rect.x0 - 4000.0f, m_rect.y1 - 3072.0f, -2000.0f},
        // Over chunk (1, 1): near chunks among far ones.
        Above(48, 48, -1500.0f),
        // Over the far corner, then back off the terrain.
        Above(120, 90, -3000.0f),
        Vec3{m_rect.x0 - 4000.0f, m_rect.y1 - 3072.0f, -2000.0f},
    };
    for (const Vec3& camera : cameras) {
        Settle(camera);
        // Counts common sides holding more than their two corners. Together with the set of vertex
        // counts it shows that the terrain really was refined to different degrees; with corners
        // alone, equal sides would prove nothing.
        uint32_t finer = 0;
        std::set<uint32_t> counts;
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                const CTrnChunk* chunk = m_build->Chunk(x, y);
                ASSERT_TRUE(chunk && chunk->geoset) << x << ", " << y;
                counts.insert(chunk->geoset->VertexCount());
                if (x > 0) {
                    const float line = chunk->originX;
                    EXPECT_EQ(OnLine(m_build->Chunk(x - 1, y), line), OnLine(chunk, line)) << x << ", " << y;
                    finer += OnLine(chunk, line).size() > 2;
                }
                if (y > 0) {
                    const float line = chunk->originY;
                    EXPECT_EQ(OnRow(m_build->Chunk(x, y - 1), line), OnRow(chunk, line)) << x << ", " << y;
                }
            }
        }
        // At least three different vertex counts, so chunks of unlike detail do meet in each
        // camera position.
        EXPECT_GT(counts.size(), 2u);
        EXPECT_GT(finer, 0u);
    }
}

// Chunks exchange only the splits that changed: after every camera step
// each far chunk holds exactly the triangulation that its box map and its
// neighbours' give when all are triangulated afresh, neighbours share their
// sides, and a step that changes a few box maps triangulates only those
// chunks and the neighbours whose received splits went away.
TEST_F(TrnBuildTest, SentSplitsKeepEveryChunkAsAFreshTriangulationWouldAndRedoOnlyWhatChanged) {
    constexpr uint32_t W = 5, H = 4;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const HillField field(W, H, rng);
    Heights terrain(W, H, std::cref(field));
    Make(terrain);

    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        std::vector<const CTrnBoxMap*> maps;
        // Sized once at the start, because the loop below hands out pointers to its elements.
        std::vector<CTrnTriangulation> fresh(W * H);
        std::vector<CTrnTriangulation*> tris;
        std::vector<std::array<int32_t, 4>> neighbours(W * H);
        for (uint32_t y = 0; y < H; ++y) {
            for (uint32_t x = 0; x < W; ++x) {
                const CTrnChunk* chunk = m_build->Chunk(x, y);
                ASSERT_TRUE(chunk && chunk->FlagTest(CHUNK_FLAG_BUILT) && chunk->geoset);
                maps.push_back(&chunk->Map());
                // Null means that no triangulation is wanted. Chunks in near detail draw the full
                // grid and have none to compare, but their box maps still go in, since they decide
                // what their far neighbours must split.
                tris.push_back(chunk->FlagTest(CHUNK_FLAG_NEAR_DETAIL) ? nullptr : &fresh[y * W + x]);
                const int32_t i = static_cast<int32_t>(y * W + x);
                // Indices of the neighbours at x - 1, x + 1, y - 1 and y + 1, with -1 where the
                // terrain ends. With W = 5, chunk (2, 1) is 7 and gets {6, 8, 2, 12}; chunk (0, 0)
                // gets {-1, 1, -1, 5}.
                neighbours[y * W + x] = {x > 0 ? i - 1 : -1, x + 1 < W ? i + 1 : -1, y > 0 ? i - int32_t{W} : -1,
                                         y + 1 < H ? i + int32_t{W} : -1};
            }
        }
        TrnTriangulateGroup(W * H, maps.data(), reinterpret_cast<const int32_t(*)[4]>(neighbours.data()),
                            tris.data());
        for (uint32_t y = 0; y < H; ++y) {
            for (uint32_t x = 0; x < W; ++x) {
                const CTrnChunk* chunk = m_build->Chunk(x, y);
                if (tris[y * W + x]) {
                    // Room for the 2048 triangles of a full grid and one more. Emit returns the
                    // number of indices it wrote, and the resize cuts the list to that, so both
                    // the lengths and the contents are compared.
                    std::vector<uint16_t> built(3 * 2048 + 3), expected(3 * 2048 + 3);
                    built.resize(chunk->triangulation->Emit(built.data()));
                    expected.resize(tris[y * W + x]->Emit(expected.data()));
                    EXPECT_EQ(built, expected) << x << ", " << y;
                    EXPECT_EQ(chunk->geoset->IndexCount(), expected.size()) << x << ", " << y;
                }
                if (x > 0) {
                    EXPECT_EQ(OnLine(m_build->Chunk(x - 1, y), chunk->originX), OnLine(chunk, chunk->originX))
                        << x << ", " << y;
                }
                if (y > 0) {
                    EXPECT_EQ(OnRow(m_build->Chunk(x, y - 1), chunk->originY), OnRow(chunk, chunk->originY))
                        << x << ", " << y;
                }
            }
        }
    };

    // High over the terrain, in steps of one chunk: a few box maps change
    // each time, and most steps triangulate fewer chunks than there are.
    Settle(Above(0, 64, -16000.0f));
    check("high");
    uint32_t partial = 0;
    // Ten moves of 16 vertices, 1536 units or half a chunk's width, carry the camera from the left
    // side to the right side at vertex 160.
    for (int step = 1; step <= 10; ++step) {
        const uint32_t triangulated = m_build->Triangulations();
        Settle(Above(16.0f * static_cast<float>(step), 64, -16000.0f));
        check("high step");
        EXPECT_GT(m_build->Triangulations(), triangulated);
        // A step counts as partial when it triangulated fewer than 20 times, the number of chunks.
        // Half of the ten steps must do so; a build that redid everything after each move would
        // still pass the geometry check but fail here.
        partial += m_build->Triangulations() - triangulated < W * H;
    }
    EXPECT_GE(partial, 5u);

    // Jumps off and over the terrain, each followed by steps of more than
    // a half-chunk cell.
    std::uniform_real_distribution<float> across(0.0f, 32.0f * W), down(0.0f, 32.0f * H);
    uint32_t sent = 0;
    for (int jump = 0; jump < 8; ++jump) {
        // Even jumps go 3000 to 12000 units off the left side, odd ones over the terrain, so both
        // far views and mixtures of near and far chunks are covered.
        const Vec3 camera = jump % 2 ? Above(across(rng), down(rng), -1000.0f - 3000.0f * unit(rng))
                                     : Vec3{m_rect.x0 - 3000.0f - 9000.0f * unit(rng), m_rect.y1 - 96.0f * down(rng),
                                            -2000.0f};
        Settle(camera);
        check("jump");
        for (int move = 1; move <= 3; ++move) {
            const uint32_t splitsSent = m_build->SplitsSent();
            Settle(Vec3{camera.x + 1600.0f * static_cast<float>(move), camera.y, camera.z});
            check("move");
            // Counts the moves that sent splits at all. More than half of the 24 moves have to, or
            // the exchange between chunks would hardly have been exercised.
            sent += m_build->SplitsSent() > splitsSent;
        }
    }
    EXPECT_GT(sent, 12u);
}

// Chunks that leave the active rectangle are reused where it goes; a chunk
// built next to a neighbour that took splits from the chunk before it there
// still shares its side with that neighbour.
TEST_F(TrnBuildTest, ReusedChunksShareTheirSidesWithTheNeighboursTheyFind) {
    constexpr uint32_t W = 9, H = 3;
    std::mt19937 rng(11);
    const HillField field(W, H, rng);
    Heights terrain(W, H, std::cref(field));
    Make(terrain);
    m_build->SetBuildRadius(1);
    // The camera's chunk column goes 0, 1, 3, 2, 5, 7, 6, 4, 0. With a radius of 1, some moves
    // keep part of the old rectangle: from column 3 to 2, columns 2 and 3 stay. Others keep
    // nothing: from 2 to 5, columns 1 to 3 are swapped for 4 to 6. Reused records thus meet both
    // old and new neighbours.
    const float path[] = {16, 48, 112, 80, 176, 240, 208, 144, 16};
    for (float vx : path) {
        Settle(Above(vx, 48, -1500.0f));
        const TrnChunkRect r = m_build->ActiveRect();
        SCOPED_TRACE(testing::Message() << "camera over vertex column " << vx);
        for (uint32_t y = r.y0; y < r.y1; ++y) {
            for (uint32_t x = r.x0; x < r.x1; ++x) {
                const CTrnChunk* chunk = m_build->Chunk(x, y);
                ASSERT_TRUE(chunk && chunk->geoset) << x << ", " << y;
                // Only sides inside the active rectangle are compared, because the chunk beyond
                // its edge may have been released.
                if (x > r.x0) {
                    EXPECT_EQ(OnLine(m_build->Chunk(x - 1, y), chunk->originX), OnLine(chunk, chunk->originX))
                        << x << ", " << y;
                }
                if (y > r.y0) {
                    EXPECT_EQ(OnRow(m_build->Chunk(x, y - 1), chunk->originY), OnRow(chunk, chunk->originY))
                        << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(TrnBuildTest, TheBudgetGrowsForOneStepAfterAJumpAndKeepsTheLargerOfStepsWithoutBuilding) {
    Heights flat(2, 2, [](int, int) { return -100.0f; });
    Make(flat);
    const Vec3 home = Above(16, 16);
    Settle(home);
    // The jump is measured from the last camera position, not from home: this move is 10 units
    // long and the next about 1000. At rest the budget is 3 times 1000 units.
    m_client->UpdateCamera(Vec3{home.x + 10, home.y, home.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 3000);
    m_client->UpdateCamera(Vec3{home.x + 20, home.y + 1000, home.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 3000);
    // A step of exactly 1536 units is no jump; one of more is.
    m_client->UpdateCamera(Vec3{home.x + 1556, home.y + 1000, home.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 3000);
    // From (1556, 1000) to (3200, 0) relative to home the camera moves 1644 along x and 1000 along
    // y, well past 1536. The step gets the jump budget of 5500 times 1000 units.
    const Vec3 away{home.x + 3200, home.y, home.z};
    m_client->UpdateCamera(away, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 5500000);
    // The value is back at 3 as soon as the step has used it, so one jump pays for one step.
    EXPECT_EQ(m_build->GetBudgetValue(), 3u);
    m_client->UpdateCamera(Vec3{away.x + 10, away.y, away.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 3000);
    // A jump without a build step, then a short move: the larger holds.
    Settle(away);
    // Without a build step the raised budget is not used up. The short move that follows asks for
    // less, and must not lower it before a step has had it.
    m_client->UpdateCamera(home, home, 0);
    m_client->UpdateCamera(Vec3{home.x + 10, home.y, home.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 5500000);
    // A base budget level raises the rest budget.
    Settle(home);
    // Level 1 of the budget table holds 5, hence 5000 units at rest.
    m_client->SetBaseBudget(1);
    m_client->UpdateCamera(Vec3{home.x + 5, home.y, home.z}, home, 1);
    EXPECT_EQ(m_build->LastStepUnits(), 5000);
}

TEST_F(TrnBuildTest, OnlyTheFourChunksNearestTheCameraWaitingForTheirNearDetailRaiseTheBudget) {
    // The camera in one quarter of the middle chunk of 3 x 3; only chunk
    // (x, y) is present, built but not installed yet.
    const struct {
        float vx, vy;  // the camera over vertex (vx, vy)
        // The camera's own chunk and the three that touch the corner of the quarter it stands in.
        // The middle chunk covers vertices 32 to 64 with its centre at 48, so (40, 40) leans
        // towards chunks (0, 0), (1, 0) and (0, 1).
        std::vector<std::pair<uint32_t, uint32_t>> nearest;
    } quarters[] = {
        {40, 40, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // north-west
        {56, 40, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}},  // north-east
        {40, 56, {{0, 1}, {0, 2}, {1, 2}, {1, 1}}},  // south-west
        {56, 56, {{2, 1}, {1, 2}, {2, 2}, {1, 1}}},  // south-east
    };
    for (const auto& q : quarters) {
        for (uint32_t present = 0; present < 9; ++present) {
            const uint32_t x = present % 3, y = present / 3;
            // Each of the 36 combinations needs a client that has built nothing yet, so the
            // fixture is set up and torn down inside the loop.
            SetUp();
            Heights flat(3, 3, [](int, int) { return -100.0f; });
            // Value 2 marks a chunk absent, so eight of the nine are never built and the single
            // one left is the sole candidate for raising the budget.
            std::vector<uint32_t> flags(9, 1 | 2);
            flags[present] = 1;
            flat.SetChunkFlags(flags);
            Make(flat);
            const Vec3 camera = Above(q.vx, q.vy);
            // The first camera position counts as a jump and would raise the budget. Taking that
            // step without building and then setting level 0 makes the first build step start from
            // 3000 units.
            m_client->UpdateCamera(camera, camera, 0);
            m_build->SetBudgetLevel(0);
            m_client->UpdateCamera(camera, camera, 1);
            ASSERT_TRUE(m_build->Chunk(x, y)->FlagTest(CHUNK_FLAG_DETAIL_PENDING)) << x << "," << y;
            // The camera part of this call finds the chunk still waiting and adds 10 to the budget
            // of 3 before the build part runs, giving 13000 units. For a chunk outside the nearest
            // four it stays at 3000.
            m_client->UpdateCamera(camera, camera, 1);
            const bool nearest = std::find(q.nearest.begin(), q.nearest.end(), std::make_pair(x, y)) != q.nearest.end();
            EXPECT_EQ(m_build->LastStepUnits(), nearest ? 13000 : 3000) << q.vx << "," << q.vy << ": " << x << "," << y;
            // Installed, it waits no more.
            m_client->UpdateCamera(camera, camera, 1);
            EXPECT_FALSE(m_build->Chunk(x, y)->FlagTest(CHUNK_FLAG_DETAIL_PENDING));
            EXPECT_EQ(m_build->LastStepUnits(), 3000) << q.vx << "," << q.vy << ": " << x << "," << y;
            TearDown();
        }
    }
}

TEST_F(TrnBuildTest, WhileTheCamerasChunkWaitsForItsNearDetailTheBudgetGrowsByTenEachStep) {
    // 36 chunks in one generation: the camera's chunk is installed only once
    // all of them are built.
    Heights flat(6, 6, [](int, int) { return -100.0f; });
    Make(flat);
    const Vec3 camera = Above(16, 16);
    // As in the quarter cases, the jump of the first position is taken without building and the
    // budget is then put back to its lowest level.
    m_client->UpdateCamera(camera, camera, 0);
    m_build->SetBudgetLevel(0);
    std::vector<int64_t> units;
    for (int step = 0; step < 4; ++step) {
        m_client->UpdateCamera(camera, camera, 1);
        units.push_back(m_build->LastStepUnits());
    }
    // The first step runs on the resting budget. The second starts with 10 more, and the later
    // ones with 9 more than the step before, for as long as chunk (0, 0) waits.
    EXPECT_EQ(units, (std::vector<int64_t>{3000, 13000, 22000, 31000}));
    ASSERT_TRUE(m_build->Chunk(0, 0)->FlagTest(CHUNK_FLAG_DETAIL_PENDING));
    Settle(camera);
    EXPECT_FALSE(m_build->Chunk(0, 0)->FlagTest(CHUNK_FLAG_DETAIL_PENDING));
}

TEST_F(TrnBuildTest, TheActiveRectangleFollowsTheCameraChunkAcrossEitherAxis) {
    Heights flat(4, 4, [](int, int) { return -100.0f; });
    Make(flat);
    m_build->SetBuildRadius(1);
    // Half a unit either side of the first chunk border, in x and in y.
    const struct {
        float x, y;  // from the terrain's corner of least x and greatest y
        TrnChunkRect active;
    } steps[] = {
        {3071.5f, 3071.5f, {0, 0, 2, 2}},
        {3072.5f, 3071.5f, {0, 0, 3, 2}},
        {3072.5f, 3072.5f, {0, 0, 3, 3}},
        {3071.5f, 3072.5f, {0, 0, 2, 3}},
        {3071.5f, 3071.5f, {0, 0, 2, 2}},
    };
    for (const auto& step : steps) {
        const Vec3 camera{m_rect.x0 + step.x, m_rect.y1 - step.y, -1000.0f};
        m_client->UpdateCamera(camera, camera, 1);
        EXPECT_EQ(m_build->ActiveRect(), step.active) << step.x << "," << step.y;
    }
}

TEST_F(TrnBuildTest, QueuingAChunkAgainBeforeItsTasksRanAddsNothing) {
    Heights flat(1, 1, [](int, int) { return -100.0f; });
    Make(flat);
    // With advance 0 the tasks are queued but not run, so the counts below are those of the queue
    // as it was filled.
    m_client->UpdateCamera(Above(16, 16), Above(16, 16), 0);
    // Build, split, material and one triangulation.
    EXPECT_EQ(m_build->QueuedTasks(), 4u);
    // Asks for the chunk to be queued again while its tasks are still waiting. The chunk's queued
    // flags must keep them from being added twice; otherwise the count would grow with each
    // request.
    m_client->SetNearDetail(1);
    EXPECT_EQ(m_build->QueuedTasks(), 4u);
    Settle(Above(16, 16));
    ASSERT_TRUE(m_build->Chunk(0, 0)->model);
    // Once built, the same request queues the chunk's work again.
    m_client->SetNearDetail(1);
    EXPECT_EQ(m_build->QueuedTasks(), 4u);
}

TEST_F(TrnBuildTest, ChunksLeavingTheActiveRectangleAreReleasedAndReusedWhereItMoves) {
    Heights flat(24, 1, [](int, int) { return -100.0f; });
    Make(flat);
    m_client->SetBuildEnabled(1);
    EXPECT_EQ(m_client->GetBuildRadius(), 8u);
    Settle(Above(16, 16));
    EXPECT_EQ(m_build->ActiveRect(), (TrnChunkRect{0, 0, 9, 1}));
    EXPECT_TRUE(m_build->Chunk(8, 0) && !m_build->Chunk(9, 0));
    // Kept to recognise the record by its address. It belongs to the build, which may use it for
    // another chunk later, so what it holds is not to be relied on after the chunk leaves.
    const CTrnChunk* first = m_build->Chunk(0, 0);
    // Five chunks on: chunks 0 to 4 go, 9 to 13 come, in the released records.
    Settle(Above(16 + 5 * 32, 16));
    // For camera chunk 5 the left end 5 - 8 is cut to 0 and the right end is 5 + 8 + 1 = 14.
    // Chunks 9 to 13 join and none has left yet.
    EXPECT_EQ(m_build->ActiveRect(), (TrnChunkRect{0, 0, 14, 1}));
    Settle(Above(16 + 13 * 32, 16));
    // For camera chunk 13 the rectangle runs from 5 to 22 exclusive: chunks 0 to 4 are released
    // and 14 to 21 come in.
    EXPECT_EQ(m_build->ActiveRect(), (TrnChunkRect{5, 0, 22, 1}));
    EXPECT_FALSE(m_build->Chunk(4, 0));
    bool reused = false;
    for (uint32_t x = 14; x < 22; ++x) {
        const CTrnChunk* chunk = m_build->Chunk(x, 0);
        ASSERT_TRUE(chunk && chunk->model) << x;
        reused |= chunk == first;
    }
    EXPECT_TRUE(reused);
    // The first chunk made takes the record released first.
    EXPECT_EQ(m_build->Chunk(14, 0), first);
    // Disabled, the build does nothing.
    m_client->SetBuildEnabled(0);
    // The camera step still moves the rectangle and queues work while the build is disabled; only
    // the work itself is held back. A second step must leave the queue and the chunk as they are.
    m_client->UpdateCamera(Above(16, 16), Above(16, 16), 1);
    EXPECT_GT(m_build->QueuedTasks(), 0u);
    m_client->UpdateCamera(Above(16, 16), Above(16, 16), 1);
    // The chunk may have a record in the grid by now, but it must not have a model.
    EXPECT_FALSE(m_build->Chunk(0, 0) && m_build->Chunk(0, 0)->model);
}

TEST_F(TrnBuildTest, NearDetailOffMakesEveryChunkWithinItsReachNear) {
    Heights flat(3, 1, [](int, int) { return -100.0f; });
    Make(flat);
    Settle(Above(16, 16));
    // Chunk 2 is 4608 units from the camera, beyond the 3072 of quality 0. It turns near below
    // only because switching near detail off extends the reach past that.
    EXPECT_FALSE(m_build->Chunk(2, 0)->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    m_client->SetNearDetail(0);
    EXPECT_EQ(m_client->IsNearDistanceStandard(), 0u);
    Settle(Above(16, 16));
    EXPECT_TRUE(m_build->Chunk(2, 0)->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    EXPECT_EQ(m_build->Chunk(2, 0)->geoset->VertexCount(), TRN_GRID_POINTS);
}

TEST_F(TrnBuildTest, AQualityChangeCompletesItsWorkInTheCallAndReflectionsSetThePassFlags) {
    Heights flat(4, 1, [](int, int) { return -100.0f; });
    Make(flat);
    Settle(Above(16, 16));
    EXPECT_FALSE(m_build->Chunk(3, 0)->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    // The pass flags are 2 with reflections off and 3 with them on.
    EXPECT_EQ(m_build->Chunk(3, 0)->model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 2u);
    // Installed models are terrain models, enabled, tagged 'trn '.
    EXPECT_EQ(m_build->Chunk(3, 0)->model->Kind(), TRN_MODEL_KIND);
    EXPECT_TRUE(m_build->Chunk(3, 0)->model->Sub(0).info & GrSubmodel::ENABLE);
    EXPECT_EQ(m_gr.tags.back(), TRN_MODEL_TAG);
    // Quality 2: near within 9216, so chunk 3 (7680 away) turns near.
    TerrainClientSetPref(MAP_PREF_TRN_QUALITY, 2);
    TerrainClientSetPref(MAP_PREF_REFLECTIONS, 1);
    // There is no Settle after this call. The queue has to be empty and the chunk installed when
    // it returns, so the whole rebuild takes place inside it.
    m_client->ApplyTerrainPrefs();
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 9216.0f);
    EXPECT_EQ(m_build->QueuedTasks(), 0u);
    const CTrnChunk* chunk = m_build->Chunk(3, 0);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    EXPECT_EQ(chunk->geoset->VertexCount(), TRN_GRID_POINTS);
    EXPECT_EQ(chunk->model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 3u);
    // Switching reflections alone alters the flags of installed models directly, with the chunk's
    // record and near geometry left in place.
    TerrainClientSetPref(MAP_PREF_REFLECTIONS, 0);
    m_client->ApplyTerrainPrefs();
    EXPECT_EQ(chunk->model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 2u);
    // Turned on again with nothing to rebuild: the installed models change.
    TerrainClientSetPref(MAP_PREF_REFLECTIONS, 1);
    m_client->ApplyTerrainPrefs();
    EXPECT_EQ(m_build->QueuedTasks(), 0u);
    EXPECT_EQ(chunk, m_build->Chunk(3, 0));
    EXPECT_EQ(chunk->model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 3u);
    EXPECT_EQ(m_build->Chunk(0, 0)->model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 3u);
}

// The near test measures how far the camera lies outside the chunk's square
// along the farther axis; a chunk is near while that is below the near
// distance, and leaving it takes its near flags away.
TEST_F(TrnBuildTest, TheNearTestTakesTheFartherAxisOutsideTheChunkAndIsStrict) {
    Heights flat(3, 1, [](int, int) { return -100.0f; });
    Make(flat);
    // Chunk 1 covers vertices 32 to 64 across and 0 to 32 down.
    const struct {
        float vx, vy;
        float distance;
    } cases[] = {
        {48, 16, 0},        {10, 16, 2112},   {80, 16, 1536}, {48, -10, 960},
        {48, 40, 768},      {10, 40, 2112},   {70, -20, 1920},
    };
    for (const auto& c : cases) {
        m_build->SetNearDistance(1000.0f);
        Settle(Above(c.vx, c.vy));
        const CTrnChunk* chunk = m_build->Chunk(1, 0);
        ASSERT_TRUE(chunk && chunk->FlagTest(CHUNK_FLAG_BUILT));
        EXPECT_NEAR(chunk->distance, c.distance, 0.01f) << c.vx << ", " << c.vy;
        EXPECT_EQ(chunk->FlagTest(CHUNK_FLAG_NEAR), c.distance < 1000.0f) << c.vx << ", " << c.vy;
    }
    // Exactly at the near distance is far; just inside is near, with the
    // near detail asked for; out again, every near flag goes.
    const uint32_t nearFlags = CHUNK_FLAG_NEAR | CHUNK_FLAG_FULL_BOXES | CHUNK_FLAG_NEAR_DETAIL;
    m_build->SetNearDistance(2112.0f);
    Settle(Above(10, 16));
    EXPECT_EQ(m_build->Chunk(1, 0)->flags & nearFlags, 0u);
    // One unit more than the distance is enough, as the comparison is strict. The camera also
    // moves to row 33, but that is just 96 units below the chunk, so the farther axis still gives
    // 2112.
    m_build->SetNearDistance(2113.0f);
    Settle(Above(10, 33));
    EXPECT_EQ(m_build->Chunk(1, 0)->flags & nearFlags, nearFlags);
    m_build->SetNearDistance(1000.0f);
    Settle(Above(10, 16));
    // The pending mark has to go along with the near flags: a chunk that is far again would
    // otherwise go on waiting for near detail that is not coming.
    EXPECT_EQ(m_build->Chunk(1, 0)->flags & (nearFlags | CHUNK_FLAG_DETAIL_PENDING), 0u);
}

// A far chunk refined again installs its new geometry into the models it
// has: no model is made, and both models draw the new geoset.
TEST_F(TrnBuildTest, NewFarGeometryReplacesTheGeosetOfTheInstalledModels) {
    Heights hills(2, 1, Hills);
    Make(hills);
    const wchar* textures[1] = {u"textures/none.dds"};
    CTrnMaterialMgr* materials = m_client->GetMaterials();
    materials->SetLayer(1, 0, TRN_LAYER_FAR, TRN_DEFAULT_FVF, u"materials/terrain.mat", 1, textures);
    materials->SetLayer(1, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader.mat", 0, nullptr);
    // The near test is strict, so with a distance of 0 no chunk is near, not even the one under
    // the camera. Everything that follows is far geometry.
    m_build->SetNearDistance(0.0f);
    Settle(Above(-200, 16));
    const CTrnChunk* chunk = m_build->Chunk(1, 0);
    ASSERT_TRUE(chunk && chunk->model && chunk->faderModel);
    CIGrModel* model = chunk->model;
    CIGrModel* fader = chunk->faderModel;
    const CIGrGeoset* before = chunk->geoset;
    const uint32_t triangles = chunk->triangleCount;
    // The number of models made so far. Equal pointers and this count together show that the chunk
    // kept its models and that no extra one was made and dropped on the way.
    const uint32_t made = m_gr.models;
    Settle(Above(48, 16));
    ASSERT_FALSE(chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    EXPECT_GT(chunk->triangleCount, triangles) << "refined near the camera";
    EXPECT_NE(chunk->geoset, before);
    EXPECT_EQ(chunk->model, model);
    EXPECT_EQ(chunk->faderModel, fader);
    EXPECT_EQ(m_gr.models, made);
    // The model's own geoset pointer is checked as well as the chunk's: updating the record alone
    // would leave the old geometry on screen.
    EXPECT_EQ(model->Sub(0).pointer.geoset.active, chunk->geoset);
    EXPECT_EQ(fader->Sub(0).pointer.geoset.active, chunk->geoset);
    EXPECT_EQ(chunk->pendingGeoset, nullptr);
}

TEST_F(TrnBuildTest, AbsentChunksAreNeverBuiltAndOnlyAnimatedOnesMoveTheirTextures) {
    Heights flat(3, 1, [](int, int) { return -100.0f; });
    // Stored flags: bit 0 set keeps projection; 2 absent, 8 animated.
    flat.SetChunkFlags({0, 1 | 2, 1 | 8});
    Make(flat);
    TrnAnimation slide;
    slide.translation[0] = 0.25f;
    // Chunk 0 is given the same animation as chunk 2 but lacks the animated flag, so the flag is
    // shown to decide, not the parameters.
    m_client->GetMaterials()->SetAnimation(0, 0, slide);
    m_client->GetMaterials()->SetAnimation(2, 0, slide);
    Settle(Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f});
    // An absent chunk inside the active rectangle still has a record; it just never gets as far as
    // being built.
    ASSERT_TRUE(m_build->Chunk(1, 0));
    EXPECT_FALSE(m_build->Chunk(1, 0)->FlagTest(CHUNK_FLAG_BUILT));
    EXPECT_FALSE(m_build->Chunk(1, 0)->model);
    // Its neighbours do not link to it; the outer sides have no one.
    for (uint32_t x : {0u, 2u})
        for (const CTrnChunk* n : m_build->Chunk(x, 0)->neighbours)
            EXPECT_EQ(n, nullptr) << x;
    ASSERT_TRUE(m_build->Chunk(0, 0)->model && m_build->Chunk(2, 0)->model);
    m_client->Animate(1.0f);
    // One transform, for chunk 2 alone: 0.25 a second over one second gives 0.25.
    ASSERT_EQ(m_gr.transforms.size(), 1u);
    EXPECT_EQ(m_gr.transforms[0].first, m_build->Chunk(2, 0)->model);
    EXPECT_NEAR(m_gr.transforms[0].second, 0.25f, 1e-6f);
}

//============================================================================
// Geometry
//============================================================================

namespace {

// The layout of the default terrain format after its texture coordinates have become half floats:
// 12 bytes of position, 12 of normal and 3 sets of 2 x 2 bytes. Packed, so that the fill's output
// can be read through it directly.
struct __attribute__((packed)) FarVertex {
    float position[3];
    float normal[3];
    uint16_t uv[3][2];
};
static_assert(sizeof(FarVertex) == 36);

}  // namespace

TEST(TrnGeometryTest, VerticesCarryPositionsNormalsAndTheChunksPageOffsets) {
    std::vector<float> block(35 * 35, -100.0f);
    TrnGeometryInput input{};
    input.fvf = TRN_DEFAULT_FVF;
    input.tiling[0] = input.tiling[1] = input.tiling[2] = 8;
    input.chunkX = 5;
    input.chunkY = 6;
    input.originX = 15360;
    input.originY = 1000;
    // The block is 35 samples wide with a border, so vertex (0, 0) sits one row and one column in:
    // 35 + 1 = 36. The border stays reachable at negative offsets.
    input.heights = TrnChunkHeights{block.data() + 36};
    const uint32_t fvf = TrnMoveFvf(input.fvf);
    EXPECT_EQ(fvf, GR_FVF_POSITION | GR_FVF_NORMAL | 0x70000u);
    EXPECT_EQ(GrFvfCalcStride(fvf), 36u);
    // Grid indices are 33 per row: 32 is vertex (32, 0), 1056 is (0, 32) and 1088 is (32, 32). The
    // fill rewrites them in place to the order of first use, so 1088, the fourth new one, becomes
    // 3 and its vertex is out[3].
    uint16_t indices[6] = {0, 32, 1056, 1088, 1056, 32};
    std::vector<FarVertex> out(TRN_GRID_POINTS);
    ASSERT_EQ(TrnFillFar(input, fvf, indices, 6, reinterpret_cast<uint8_t*>(out.data())), 4u);
    EXPECT_EQ((std::vector<uint16_t>(indices, indices + 6)), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    const FarVertex& v = out[0];
    EXPECT_FLOAT_NEAR(v.position[0], 15360.0f);
    EXPECT_FLOAT_NEAR(v.position[1], 1000.0f);
    EXPECT_FLOAT_NEAR(v.normal[2], -1.0f);
    // Set 0: (1/4 + 1/1024, 2/4 + 1/1024); set 1 with tiling 8: -(8/2).
    EXPECT_EQ(v.uv[0][0], MathFloatToHalf(0.25f + 1.0f / 1024));
    EXPECT_EQ(v.uv[0][1], MathFloatToHalf(0.5f + 1.0f / 1024));
    EXPECT_EQ(v.uv[1][0], MathFloatToHalf(-4.0f));
    // Vertex (32, 32): set 0 moves by (1 - 1/128) / 4 across the chunk.
    EXPECT_EQ(out[3].uv[0][0], MathFloatToHalf(32 * (1.0f - 1.0f / 128) / 32 / 4 + 0.25f + 1.0f / 1024));
    EXPECT_FLOAT_NEAR(out[3].position[0], 15360.0f + 3072.0f);
    EXPECT_FLOAT_NEAR(out[3].position[1], 1000.0f - 3072.0f);
}

TEST(TrnGeometryTest, EachTextureSetTakesItsScaleAndOffsetFromTheChunkAndItsTiling) {
    TrnGeometryInput input{};
    // The first value is out of line with the others on purpose of the check: set 0 takes its
    // scale from the page and must ignore the tiling, so 99 may not show up in any expected value.
    input.tiling[0] = 99, input.tiling[1] = 4, input.tiling[2] = 6;
    input.chunkX = 5;  // page position (1, 2) of 4
    input.chunkY = 6;
    // A page covers 4 x 4 chunks, so one vertex step is a 32nd of a quarter, shrunk by 1/128. The
    // offsets below are subtracted from the scaled coordinate: -1/1024 - 0.25 moves the set
    // forward to the chunk's place (5 mod 4 = 1) in the page.
    const float page = (1.0f - 1.0f / 128) / 32 / 4, half = 1.0f / 1024;
    const struct {
        uint32_t set;
        bool known;
        float scale, u, v;
    } cases[] = {
        {0, true, page, -half - 0.25f, -half - 0.5f},
        {1, true, 4.0f / 32, 2.0f, 2.0f},
        {2, true, 6.0f / 32, 3.0f, 3.0f},
        {3, true, 96.0f, -0.25f, -0.5f},
        {4, false, 0, 0, 0},
        {5, true, 96.0f, -0.25f, -0.5f},
        {6, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        float scale = -1.0f, offset[2] = {-1.0f, -1.0f};
        EXPECT_EQ(TrnUvSet(c.set, input, &scale, offset), c.known) << c.set;
        if (!c.known)
            continue;
        EXPECT_FLOAT_NEAR(scale, c.scale) << c.set;
        EXPECT_FLOAT_NEAR(offset[0], c.u) << c.set;
        EXPECT_FLOAT_NEAR(offset[1], c.v) << c.set;
    }
}

TEST(TrnGeometryTest, ProjectedChunksSplitTheirWallsAndEveryGeosetGetsTheChunksBox) {
    Gr::CFrameGraphics gr;
    GrFrameGraphicsSet(&gr);
    // Corner (32, 0) drops so that the chunk's two triangles face x and y.
    std::vector<float> block(35 * 35, 0.0f);
    // Triangle (0,0), (32,0), (0,32) now slopes along x alone, and triangle (32,32), (0,32),
    // (32,0) along y alone. They are projected along different axes, so the two corners they share
    // need different texture coordinates and are stored twice: 4 + 2 = 6 vertices. Without
    // projection, or with set 0 as the sole set, 4 are enough.
    block[36 + 32] = -6400.0f;
    TrnGeometryInput input{};
    input.tiling[1] = 8;
    input.tiling[2] = 12;
    input.originX = 15360;
    input.originY = 1000;
    input.heights = TrnChunkHeights{block.data() + 36};
    // Outside the range of the samples, whose greatest is 0. The box expected below uses 50, so it
    // must come from these two values and not from the vertices.
    input.greatest = 50.0f;
    input.least = -6400.0f;
    const struct {
        uint32_t fvf;
        uint32_t noProjection;
        uint32_t vertices;  // 6 when the shared corners are split by wall
    } cases[] = {
        {TRN_DEFAULT_FVF, 0, 6},
        {TRN_DEFAULT_FVF, 1, 4},
        {GR_FVF_POSITION | 0x300, 0, 6},
        {GR_FVF_POSITION | 0x100, 0, 4},
    };
    for (const auto& c : cases) {
        input.fvf = c.fvf;
        input.noProjection = c.noProjection;
        // Made anew for each case: the function takes the list as writable, and each case has to
        // start from grid indices.
        uint16_t indices[6] = {0, 32, 1056, 1088, 1056, 32};
        CIGrGeoset* geoset = TrnBuildGeoset(input, false, indices, 6);
        ASSERT_TRUE(geoset) << std::hex << c.fvf;
        EXPECT_EQ(GrGeosetGetVertexCount(geoset), c.vertices) << std::hex << c.fvf << " " << c.noProjection;
        EXPECT_EQ(GrGeosetGetIndexCount(geoset), 6u);
        EXPECT_EQ(GrGeosetGetFvf(geoset), TrnMoveFvf(c.fvf));
        const uint32_t moved = TrnMoveFvf(c.fvf), sets = TrnUvSetCount(moved);
        if (sets >= 2) {
            // Set 1 of the first corner: on a wall, height tiles of 96 at the set's scale and
            // offset (8/32, 8/2); unprojected, its grid coordinate.
            uint32_t fvf = 0;
            void* vertices = nullptr;
            uint16_t* locked = nullptr;
            GrGeosetLock(geoset, &fvf, &vertices, &locked);
            uint16_t uv[2];
            // The sets end the vertex at 4 bytes each, so set 1 starts 4 x (sets - 1) bytes before
            // the end: with 3 sets, 36 - 8 = 28, right after position, normal and set 0.
            memcpy(uv, static_cast<uint8_t*>(vertices) + GrFvfCalcStride(moved) - 4 * (sets - 1), sizeof(uv));
            GrGeosetUnlock(geoset);
            EXPECT_FLOAT_NEAR(MathHalfToFloat(uv[0]), c.noProjection ? -4.0f : -1302 * 0.25f - 4.0f);
            EXPECT_FLOAT_NEAR(MathHalfToFloat(uv[1]), -4.0f);
        }
        ASSERT_TRUE(geoset->m_bounds);
        ASSERT_EQ(geoset->m_bounds->m_count, 1u);
        const float* box = geoset->m_bounds->m_entries[0];
        // Centre, half extents and radius. In x the centre is 15360 + 1536, in y 1000 - 1536, in z
        // (50 - 6400) / 2 = -3175; half the height range is 3225. The last value is the length of
        // the half diagonal.
        const float expected[7] = {16896.0f, -536.0f, -3175.0f, 1536.0f, 1536.0f, 3225.0f,
                                   std::sqrt(2 * 1536.0f * 1536.0f + 3225.0f * 3225.0f)};
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(box[i], expected[i], 0.01f) << i;
        gr.HandleRelease(geoset);
    }
    GrFrameGraphicsSet(nullptr);
}

TEST(TrnGeometryTest, BorderNormalsUseTheBorderSamples) {
    std::vector<float> block(35 * 35, 0.0f);
    // A slope in x reaching across the block's border column.
    for (int j = 0; j < 35; ++j)
        for (int i = 0; i < 35; ++i)
            block[j * 35 + i] = 10.0f * static_cast<float>(i);
    TrnGeometryInput input{};
    input.fvf = GR_FVF_POSITION | GR_FVF_NORMAL | 0x300;
    input.heights = TrnChunkHeights{block.data() + 36};
    std::vector<uint8_t> out(TRN_GRID_POINTS * 32);
    ASSERT_EQ(TrnFillNear(input, TrnMoveFvf(input.fvf), out.data()), TRN_GRID_POINTS);
    float normal[3];
    memcpy(normal, out.data() + 12, 12);  // vertex (0, 0)
    // The normal comes from the samples on both sides of the vertex, two cells apart: 2 x 10 = 20
    // over 96, with 2 as the z part, whose square is the 4 under the root. Taking the border from
    // the chunk's own edge would halve the difference to 10 and leave a visible seam in the
    // lighting.
    const float expected = (20.0f / 96.0f) / std::sqrt((20.0f / 96.0f) * (20.0f / 96.0f) + 4.0f);
    EXPECT_NEAR(normal[0], expected, 1e-6f);
    // Vertices take 32 bytes here: 12 of position, 12 of normal and two half-float sets. The first
    // 32 skips to the last column of row 0.
    memcpy(normal, out.data() + 32 * 32 + 12, 12);  // vertex (32, 0)
    EXPECT_NEAR(normal[0], expected, 1e-6f);
}

TEST(TrnGeometryTest, FormatsATerrainVertexCannotHaveFailWithAnErrorLine) {
    std::vector<float> block(35 * 35, 0.0f);
    TrnGeometryInput input{};
    input.heights = TrnChunkHeights{block.data() + 36};
    uint16_t indices[6] = {0, 32, 1056, 1088, 1056, 32};
    const uint32_t bad[] = {
        GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x300,  // diffuse colour
        GR_FVF_POSITION | GR_FVF_TANGENT | 0x300,  // tangents
        GR_FVF_NORMAL | 0x300,                     // no position
        GR_FVF_POSITION | 0x1F00,                  // a fifth set has no coordinates
    };
    for (uint32_t fvf : bad) {
        // A new capture per format, so exactly one Error line is required of each and not merely
        // four in all.
        CGrLogCapture log;
        input.fvf = fvf;
        EXPECT_FALSE(TrnBuildGeoset(input, false, indices, 6)) << std::hex << fvf;
        EXPECT_EQ(log.Errors().size(), 1u) << std::hex << fvf;
    }
}

TEST(TrnGeometryTest, NearChunksTakeTwoOrThreeTextureSetsWhereFarOnesTakeAny) {
    std::vector<float> block(35 * 35, 0.0f);
    TrnGeometryInput input{};
    input.heights = TrnChunkHeights{block.data() + 36};
    // Formats with 1 to 4 sets; the fourth set has world coordinates.
    const struct {
        uint32_t fvf;
        bool nearDraws;
    } cases[] = {
        {GR_FVF_POSITION | 0x100, false},
        {GR_FVF_POSITION | 0x300, true},
        {GR_FVF_POSITION | GR_FVF_NORMAL | 0x700, true},
        {GR_FVF_POSITION | 0xF00, false},
    };
    // Large enough for the full grid at the largest vertex size, so one buffer serves all formats
    // and both fills.
    std::vector<uint8_t> out(TRN_GRID_POINTS * CHUNK_MAX_VERT_SIZE);
    for (const auto& c : cases) {
        input.fvf = c.fvf;
        uint16_t indices[6] = {0, 32, 1056, 1088, 1056, 32};
        CGrLogCapture log;
        EXPECT_EQ(TrnFillFar(input, TrnMoveFvf(c.fvf), indices, 6, out.data()), 4u) << std::hex << c.fvf;
        // With 1 or 4 sets the near fill writes no vertices, returns 0 and logs one Error line,
        // while the far fill accepts the same format without a line.
        EXPECT_EQ(TrnFillNear(input, TrnMoveFvf(c.fvf), out.data()), c.nearDraws ? TRN_GRID_POINTS : 0u)
            << std::hex << c.fvf;
        EXPECT_EQ(log.Errors().size(), c.nearDraws ? 0u : 1u) << std::hex << c.fvf;
    }
}

//============================================================================
// Materials
//============================================================================

#include "Engine/Gr/GrDevice.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Packfile/PackTypes.h"

namespace {

// A pack for a grid of chunks: the far layer position and one set, the near
// layer the default format, tiling (2, 4, 6).
struct Pack {
    // The pack structure points into these vectors and at the animation member, so a Pack has to
    // stay where it was made and its vectors must not grow. Changing an element in place is fine,
    // and that is how a test makes a bad index.
    std::vector<TrnPackChunkMaterial> materials;
    std::vector<TrnPackTexture> textures;
    std::vector<uint32_t> texIndices{0};
    TrnAnimation animation;
    TrnPackMaterials pack{};
    explicit Pack(uint32_t chunks) {
        static const wchar s_file[] = u"textures/missing.dds";
        textures.push_back(TrnPackTexture{1, 0, s_file, {0, 0}, 0});
        animation.translation[0] = 0.25f;
        for (uint32_t i = 0; i < chunks; ++i) {
            TrnPackChunkMaterial m{};
            m.tiling[0] = 2, m.tiling[1] = 4, m.tiling[2] = 6;
            m.hiResMaterial.fvf = TRN_DEFAULT_FVF | 0x20000000u;  // a bit the layer drops
            m.loResMaterial.fvf = GR_FVF_POSITION | 0x100;
            m.loResMaterial.texIndexArray = {1, texIndices.data()};
            // Only chunk 0 has an animation; null for the rest must give them the default, which
            // does not move.
            m.uvData = i == 0 ? &animation : nullptr;
            materials.push_back(m);
        }
        pack.texFileArray = {static_cast<uint32_t>(textures.size()), textures.data()};
        pack.materials = {chunks, materials.data()};
        pack.midFade[0] = 1, pack.midFade[1] = 2, pack.farFade[0] = 3, pack.farFade[1] = 4;
    }
};

}  // namespace

TEST(TrnMaterialTest, ThePackLayoutMatchesTheChunkLayoutWithWidePointers) {
    // The structures mirror the pack layouts with 8-byte pointers. A field added to one side alone
    // changes its size and is caught here, before a pack is read with shifted fields.
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainMaterialsV14, 8), sizeof(TrnPackMaterials));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrrainChunkMaterialV14, 8), sizeof(TrnPackChunkMaterial));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainTexV14, 8), sizeof(TrnPackTexture));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainConstV14, 8), sizeof(TrnPackConst));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainChunkUVDataV14, 8), sizeof(TrnAnimation));
}

TEST(TrnMaterialTest, APackGivesEachChunkItsFormatsTilingAndAnimation) {
    CTrnMaterialMgr materials;
    materials.Initialise(2, 1);
    Pack pack(2);
    ASSERT_TRUE(materials.LoadPack(pack.pack));
    EXPECT_EQ(materials.GetFvf(1, 0, true), TRN_DEFAULT_FVF);
    EXPECT_EQ(materials.GetFvf(1, 0, false), GR_FVF_POSITION | 0x100);
    EXPECT_EQ(materials.GetTiling(1, 0, 2), 6);
    EXPECT_FLOAT_NEAR(materials.GetAnimation(0, 0).translation[0], 0.25f);
    EXPECT_FLOAT_NEAR(materials.GetAnimation(1, 0).translation[0], 0.0f);
    float fade[4] = {};
    GrGetShaderConstant(TRN_FADE_CONSTANT, fade);
    EXPECT_FLOAT_NEAR((std::vector<float>(fade, fade + 4)), (std::vector<float>{1, 2, 3, 4}));
}

TEST(TrnMaterialTest, APackThatDoesNotFitTheGridIsRefusedWithAnErrorLine) {
    CTrnMaterialMgr materials;
    materials.Initialise(2, 1);
    // Two ways not to fit: one material record for a grid of two chunks, and an index of 5 into a
    // table of one texture.
    Pack shortPack(1);
    Pack badTexture(2);
    badTexture.texIndices[0] = 5;
    for (const TrnPackMaterials* pack : {&shortPack.pack, &badTexture.pack}) {
        CGrLogCapture log;
        EXPECT_FALSE(materials.LoadPack(*pack));
        EXPECT_EQ(log.Errors().size(), 1u);
        // A refused pack leaves the layers at their defaults. Had part of it been applied, the far
        // format would be one texture set and the tiling 4.
        EXPECT_EQ(materials.GetFvf(0, 0, false), TRN_DEFAULT_FVF);
        EXPECT_EQ(materials.GetTiling(0, 0, 1), 8);
    }
}

TEST(TrnMaterialTest, LayersShareConstantAndTextureRecordsWhileTheyNameThem) {
    static const wchar s_a[] = u"textures/a.dds";
    static const wchar s_b[] = u"textures/b.dds";
    float tiny;
    const uint32_t one = 1;
    // The smallest positive float, with just bit 0 set. Constants that mix token and value bits
    // into one key then collide: 4 with bit 1 and 5 with zero. Such constants must still be told
    // apart by their contents.
    memcpy(&tiny, &one, sizeof(tiny));
    // Constants 0 and 1 are equal; 2 differs in a value; 3 (token 5, zero)
    // and 4 (token 4, the value bits 1) have the same key; 5 is named by
    // no layer.
    std::vector<TrnPackConst> constants{
        {7, {1, 2, 3, 4}}, {7, {1, 2, 3, 4}}, {7, {1, 2, 3, 5}}, {5, {0, 0, 0, 0}}, {4, {tiny, 0, 0, 0}},
        {9, {0, 0, 0, 0}}};
    // Textures 0 and 1 are equal; 2 has another token; 3 and 4 are pages; 5
    // is named by no layer.
    std::vector<TrnPackTexture> textures{{1, 0, s_a, {0, 0}, 0},       {1, 0, s_a, {0, 0}, 0},
                                         {2, 0, s_a, {0, 0}, 0},       {3, 0, nullptr, {0, 0}, 0},
                                         {3, 0, nullptr, {4, 0}, 0},   {9, 0, s_b, {0, 0}, 0}};
    std::vector<uint32_t> nearTextures{0, 1, 2, 3}, farTextures{1, 4}, nearConstants{0, 1, 2, 3, 4};
    std::vector<TrnPackChunkMaterial> chunkMaterials(2);
    chunkMaterials[0].hiResMaterial.texIndexArray = {4, nearTextures.data()};
    chunkMaterials[0].hiResMaterial.constIndexArray = {5, nearConstants.data()};
    chunkMaterials[1].loResMaterial.texIndexArray = {2, farTextures.data()};
    TrnPackMaterials pack{};
    pack.constArray = {static_cast<uint32_t>(constants.size()), constants.data()};
    pack.texFileArray = {static_cast<uint32_t>(textures.size()), textures.data()};
    pack.materials = {2, chunkMaterials.data()};

    CTrnMaterialMgr materials;
    materials.Initialise(2, 1);
    for (int load = 0; load < 2; ++load) {
        // Loading again replaces the layers' records instead of adding to them.
        ASSERT_TRUE(materials.LoadPack(pack));
        // Textures 0 and 1 share a record, 2, 3 and 4 have their own and 5 gets none, which makes
        // 4. Constants come out the same way: 0 with 1, then 2, 3 and 4.
        EXPECT_EQ(materials.TextureRecords(), 4u);
        EXPECT_EQ(materials.ConstantRecords(), 4u);
    }
    const TFArray<uint32_t>& nearIds = materials.LayerTextures(0, 0, TRN_LAYER_NEAR);
    const TFArray<uint32_t>& farIds = materials.LayerTextures(1, 0, TRN_LAYER_FAR);
    ASSERT_EQ(nearIds.Count(), 4u);
    ASSERT_EQ(farIds.Count(), 2u);
    EXPECT_EQ(nearIds[0], nearIds[1]);
    EXPECT_EQ(nearIds[0], farIds[0]);
    EXPECT_NE(nearIds[0], nearIds[2]);
    EXPECT_NE(nearIds[3], farIds[1]);
    EXPECT_EQ(materials.TextureKind(nearIds[0]), TRN_TEXTURE_FILE);
    EXPECT_EQ(materials.TextureKind(farIds[1]), TRN_TEXTURE_PAGE);
    const TFArray<uint32_t>& keys = materials.LayerConstants(0, 0, TRN_LAYER_NEAR);
    ASSERT_EQ(keys.Count(), 5u);
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_NE(keys[0], keys[2]);
    // The colliding pair must end up under two keys, or one layer would be drawn with the other's
    // value.
    EXPECT_NE(keys[3], keys[4]);
    EXPECT_FLOAT_NEAR(materials.ConstantValue(keys[2])[3], 5.0f);
    EXPECT_FLOAT_NEAR(materials.ConstantValue(keys[3])[0], 0.0f);
    EXPECT_FLOAT_NEAR(materials.ConstantValue(keys[4])[0], tiny);

    // A record goes with the last layer naming it.
    materials.SetLayer(0, 0, TRN_LAYER_NEAR, TRN_DEFAULT_FVF, nullptr, 0, nullptr);
    // The far layer of chunk 1 still names texture 1 and page 4, so two records stay. The
    // constants were named by the cleared near layer alone and all go.
    EXPECT_EQ(materials.TextureRecords(), 2u);
    EXPECT_EQ(materials.ConstantRecords(), 0u);
    EXPECT_EQ(materials.TextureKind(farIds[0]), TRN_TEXTURE_FILE);
}

TEST_F(TrnBuildTest, FarChunksTakeTheFarLayersFormat) {
    Heights flat(2, 1, [](int, int) { return -100.0f; });
    Make(flat);
    Pack pack(2);
    ASSERT_TRUE(m_client->GetMaterials()->LoadPack(pack.pack));
    Settle(Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f});
    const CTrnChunk* chunk = m_build->Chunk(1, 0);
    ASSERT_TRUE(chunk && chunk->geoset && chunk->model);
    // The far layer's format, its texture set moved to half floats.
    EXPECT_EQ(GrGeosetGetFvf(chunk->geoset), GR_FVF_POSITION | 0x10000u);
    // The far layer has no material file: the solid colour, no texture loads.
    const std::array<uint8_t, 4> solid{175, 74, 246, 255};
    EXPECT_EQ(m_gr.colours, (std::vector<std::array<uint8_t, 4>>{solid}));
}

TEST_F(TrnBuildTest, AnimatedTextureTransformsMoveOnlyWithTheirParameters) {
    TrnTextureAnimation still;
    still.Init(TrnAnimation{});
    const Mat34 identity = still.matrix;
    // Parameters of zero speed must leave the transform as it was, however much time passes.
    still.Advance(0.5f);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(still.matrix.m[i], identity.m[i], 1e-6f);

    TrnAnimation params;
    params.translation[0] = 0.75f;
    params.xScaleRange[0] = 1, params.xScaleRange[1] = 1;
    params.scaleSpeed[0] = 2;
    TrnTextureAnimation moving;
    moving.Init(params);
    // Two seconds at 0.75 make 1.5, which wraps to 0.5. The scale's range is the single value 1,
    // so each step hits a limit and turns the speed round: 2, -2, then 2 again.
    moving.Advance(1.0f);
    moving.Advance(1.0f);  // 1.5 wraps to 0.5
    Vec3 s, t;
    Quat q;
    MathMat34Decompose(moving.matrix, &s, &t, &q);
    EXPECT_NEAR(t.x, 0.5f, 1e-5f);
    EXPECT_NEAR(s.x, 1.0f, 1e-5f);  // held in its range, the speed flipping
    EXPECT_FLOAT_NEAR(moving.velocity.x, 2.0f);
}

TEST_F(TrnBuildTest, ATextureThatCannotBeMadeIsReplacedByARedOneAndTheFaderGetsItsOwnModel) {
    Heights flat(1, 1, [](int, int) { return -100.0f; });
    flat.SetChunkFlags({8});
    Make(flat);
    const wchar* textures[1] = {u"textures/none.dds"};
    CTrnMaterialMgr* materials = m_client->GetMaterials();
    materials->SetLayer(0, 0, TRN_LAYER_FAR, TRN_DEFAULT_FVF, u"materials/terrain.mat", 1, textures);
    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader.mat", 0, nullptr);
    Settle(Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f});
    const CTrnChunk* chunk = m_build->Chunk(0, 0);
    ASSERT_TRUE(chunk && chunk->model && chunk->material);
    const std::array<uint8_t, 4> red{255, 0, 0, 255};
    // The recorder makes no file textures, so the layer's one texture falls back to red. The fader
    // names none and adds no colour.
    EXPECT_EQ(m_gr.colours, (std::vector<std::array<uint8_t, 4>>{red}));
    ASSERT_TRUE(chunk->fader && chunk->faderModel);
    EXPECT_EQ(m_gr.models, 2u);
    EXPECT_EQ(chunk->faderModel->Sub(0).pointer.geoset.active, chunk->geoset);
    // The main model's bounds are brought up to date when it is set up; the
    // fader's wait for the next model update.
    EXPECT_FALSE(GrModelIsDirty(chunk->model));
    EXPECT_TRUE(GrModelIsDirty(chunk->faderModel));
    // An animated chunk moves the textures of both its models.
    m_client->Animate(1.0f);
    ASSERT_EQ(m_gr.transforms.size(), 2u);
    EXPECT_EQ(m_gr.transforms[0].first, chunk->model);
    EXPECT_EQ(m_gr.transforms[1].first, chunk->faderModel);
}

namespace {

// Pages of one layer that load when asked, once the image is ready.
class CFakePagedImage final : public IPagedImage {
public:
    using Key = std::pair<uint32_t, uint32_t>;
    // While false, IsPageLoaded counts a call as a failure, so the manager is held to asking
    // IsReady first.
    bool ready = false;
    // The pages the image has, those of a single colour and those in memory. The calls for a page
    // check it against the first set, so asking for one the image lacks fails the test.
    std::set<Key> pages, solid, loaded;
    std::vector<Key> loads;  // pages asked to load, in order
    uint32_t refs = 1;
    // Only counts. The image lives in a test or a fixture, so it must not be deleted when the
    // count falls.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return refs; }
    // The texture every page hands out (with a reference), and the calls.
    CIGrTexture* pageTexture = nullptr;
    uint32_t pageGets = 0;
    uint32_t RequestRect(uint32_t, const PagedImageRect&, uint32_t) override { return 0; }
    CIGrTexture* GetPageTexture(uint32_t, const PagedImageCoord&) override {
        ++pageGets;
        // The caller receives a reference of its own and has to release it, which is what lets the
        // tests follow the page's count.
        if (pageTexture)
            pageTexture->AddRef();
        return pageTexture;
    }
    CIGrTexture* GetSolidTexture(const uint8_t*, uint32_t) override { return nullptr; }
    void SetMemoryBudget(uint32_t) override {}
    uint32_t IsReady() const override { return ready; }
    uint32_t IsPageLoaded(uint32_t layer, const PagedImageCoord& c, uint32_t load) override {
        EXPECT_TRUE(ready);
        EXPECT_EQ(layer, 0u);
        EXPECT_TRUE(pages.count({c.x, c.y})) << "a page the image lacks";
        // A page asked to load is in memory at once, so the same call returns 1. A solid page is
        // never loaded and returns 0 here; the caller has to learn from GetPageSolid that there is
        // nothing to wait for.
        if (load && !solid.count({c.x, c.y}) && !loaded.count({c.x, c.y})) {
            loads.push_back({c.x, c.y});
            loaded.insert({c.x, c.y});
        }
        return loaded.count({c.x, c.y}) ? 1 : 0;
    }
    void ReleasePage(uint32_t, const PagedImageCoord&) override {}
    uint32_t HasPage(uint32_t layer, const PagedImageCoord& c) const override {
        return layer == 0 && pages.count({c.x, c.y}) ? 1 : 0;
    }
    uint32_t GetLayerCount() const override { return 1; }
    void GetPageSize(uint32_t* width, uint32_t* height, uint32_t) const override { *width = *height = 512; }
    uint32_t GetLayerFormat(uint32_t) const override { return PAGED_IMAGE_FORMAT_RGBA; }
    void GetPagesOfLayer(uint32_t, TFArray<PagedImageCoord>*) const override {}
    uint32_t GetPageSolid(uint32_t, const PagedImageCoord& c, uint8_t colour[4]) const override {
        EXPECT_TRUE(pages.count({c.x, c.y})) << "a page the image lacks";
        if (colour)
            memset(colour, 0, 4);
        return solid.count({c.x, c.y}) ? 1 : 0;
    }
    uint32_t IsRectSolid(uint32_t, const PagedImageRect&, uint8_t colour[4]) const override {
        memset(colour, 0, 4);
        return 0;
    }
    int32_t GetAllocated() const override { return 0; }
    uint32_t SaveStripped(const wchar*) override { return 0; }
};

// One chunk whose near layer draws a file texture and the given pages of
// the paged image (layer 0, page position from the pack's second flags).
class TrnTextureTest : public ::testing::Test {
protected:
    void SetUp() override { GrFrameGraphicsSet(&m_gr); }
    void TearDown() override { GrFrameGraphicsSet(nullptr); }
    void Load(const std::vector<CFakePagedImage::Key>& nearPages) {
        // The file texture is entry 0 and the pages follow in the order given, so the first page
        // is texture 1 of the layer. That is the number the pending checks use.
        static const wchar s_file[] = u"textures/detail.dds";
        m_textures.push_back(TrnPackTexture{1, 0, s_file, {0, 0}, 0});
        m_indices.push_back(0);
        for (const auto& [x, y] : nearPages) {
            m_indices.push_back(static_cast<uint32_t>(m_textures.size()));
            // The pack stores a page's position as chunk coordinates, 4 chunks to a page: page (1,
            // 2) is written as {4, 8}.
            m_textures.push_back(TrnPackTexture{2, 0, nullptr, {x * 4, y * 4}, 0});
        }
        TrnPackChunkMaterial m{};
        m.tiling[0] = m.tiling[1] = m.tiling[2] = 8;
        m.hiResMaterial.materialFile = u"materials/near.mat";
        m.hiResMaterial.fvf = TRN_DEFAULT_FVF;
        m.hiResMaterial.texIndexArray = {static_cast<uint32_t>(m_indices.size()), m_indices.data()};
        m.loResMaterial.fvf = TRN_DEFAULT_FVF;
        // The pack points at this member and at the two vectors, so they have to live as long as
        // the manager may read them.
        m_material = m;
        TrnPackMaterials pack{};
        pack.texFileArray = {static_cast<uint32_t>(m_textures.size()), m_textures.data()};
        pack.materials = {1, &m_material};
        m_materials.Initialise(1, 1);
        ASSERT_TRUE(m_materials.LoadPack(pack));
        m_materials.SetPagedImage(&m_image);
    }
    void Build() {
        CIGrMaterial *material = nullptr, *fader = nullptr;
        // Builds the near materials of the one chunk and lets go of the result. What matters to
        // the callers is what the manager asked of the image meanwhile.
        m_materials.BuildMaterials(0, 0, true, false, &material, &fader);
        ASSERT_TRUE(material);
        EXPECT_FALSE(fader);
        GrFrameGraphics()->HandleRelease(material);
    }

    CRecorder m_gr;
    CFakePagedImage m_image;
    std::vector<TrnPackTexture> m_textures;
    std::vector<uint32_t> m_indices;
    TrnPackChunkMaterial m_material{};
    // Declared last and so destroyed first, while the image and the recorder it refers to still
    // exist.
    CTrnMaterialMgr m_materials;
};

}  // namespace

TEST_F(TrnTextureTest, PagesRequestedBeforeTheImageIsReadyLoadWhenTheMaterialsAreBuilt) {
    m_image.pages = {{1, 2}, {3, 0}};
    Load({{1, 2}, {3, 0}});
    // The image is not ready, so the request is noted and its pages are marked pending, without a
    // call to load them. Building the materials once the image is ready carries it out.
    m_materials.RequestNearTextures(0, 0);
    EXPECT_EQ(m_materials.GetNearRequests(0, 0, 0), 1u);
    EXPECT_TRUE(m_materials.IsNearPending(0, 0, 1));
    EXPECT_TRUE(m_materials.IsNearPending(0, 0, 2));
    EXPECT_FALSE(m_materials.NearTexturesAvailable(0, 0));
    EXPECT_TRUE(m_image.loads.empty());

    m_image.ready = true;
    Build();
    EXPECT_EQ(m_image.loads, (std::vector<CFakePagedImage::Key>{{1, 2}, {3, 0}}));
    EXPECT_FALSE(m_materials.IsNearPending(0, 0, 1));
    EXPECT_TRUE(m_materials.NearTexturesAvailable(0, 0));
    m_materials.CancelNearTextures(0, 0);
    m_materials.CancelNearTextures(0, 0);  // never below none
    EXPECT_EQ(m_materials.GetNearRequests(0, 0, 0), 0u);
}

TEST_F(TrnTextureTest, ACancelledRequestIsNotLoadedLater) {
    m_image.pages = {{1, 2}};
    Load({{1, 2}});
    m_materials.RequestNearTextures(0, 0);
    // Cancelling has to clear the pending mark as well as the request; with the mark left, the
    // build below would load a page nobody wants any more.
    m_materials.CancelNearTextures(0, 0);
    EXPECT_FALSE(m_materials.IsNearPending(0, 0, 1));
    m_image.ready = true;
    Build();
    EXPECT_TRUE(m_image.loads.empty());
}

TEST_F(TrnTextureTest, APageTextureIsHeldByTheMaterialsBuiltWithItAndAskedOfTheImageForEachBuild) {
    m_image.ready = true;
    m_image.pages = {{1, 2}};
    Load({{1, 2}});
    const uint8_t colour[4] = {10, 20, 30, 255};
    // The image's own reference.
    CIGrTexture* page = ::GrBuildColorTexture(colour, 0, TRN_TEXTURE_CATEGORY);
    ASSERT_TRUE(page);
    m_image.pageTexture = page;
    CIGrMaterial *material = nullptr, *fader = nullptr;
    m_materials.BuildMaterials(0, 0, true, false, &material, &fader);
    ASSERT_TRUE(material);
    EXPECT_EQ(m_image.pageGets, 1u);
    // One reference held by the image and one by the material. A third would mean that the manager
    // keeps pages itself, and then the image could never free them.
    EXPECT_EQ(page->GetRefCount(), 2u);
    GrFrameGraphics()->HandleRelease(material);
    // Once its material goes, only the image holds the page, so a page the
    // image unloads leaves memory.
    EXPECT_EQ(page->GetRefCount(), 1u);
    // The next build asks the image again, which touches or reloads the page.
    Build();
    EXPECT_EQ(m_image.pageGets, 2u);
    EXPECT_EQ(page->GetRefCount(), 1u);
    m_image.pageTexture = nullptr;
    page->Release();
}

TEST_F(TrnTextureTest, AvailabilityLoadsMissingPagesCountsSolidOnesAndRefusesPagesTheImageLacks) {
    m_image.ready = true;
    m_image.pages = {{0, 0}, {1, 0}};
    m_image.solid = {{1, 0}};
    Load({{0, 0}, {1, 0}});
    // Page (0, 0) is loaded by this very call and counts at once. Page (1, 0) is solid, so it
    // counts as available without being loaded.
    EXPECT_TRUE(m_materials.NearTexturesAvailable(0, 0));
    EXPECT_EQ(m_image.loads, (std::vector<CFakePagedImage::Key>{{0, 0}}));

    // A pack naming a page the table lacks: never asked of the image, and
    // the material is built with an Error line for it.
    m_image.pages.erase({0, 0});
    // Emptied so that the earlier load cannot make the page look present: the answer has to come
    // from the page table.
    m_image.loaded.clear();
    EXPECT_FALSE(m_materials.NearTexturesAvailable(0, 0));
    m_materials.RequestNearTextures(0, 0);
    CGrLogCapture log;
    Build();
    EXPECT_TRUE(log.Logged("has no page [0, 0] in layer 0"));
}

TEST_F(TrnBuildTest, AChunkBuiltBeforeThePagedImageWasReadyBuildsItsMaterialsAgainOnceItIs) {
    Heights flat(1, 1, [](int, int) { return -100.0f; });
    Make(flat);
    // Chunk position {4, 0}, which is page (1, 0). Both layers name it, so the result does not
    // depend on whether the chunk is built near or far.
    std::vector<TrnPackTexture> textures{{2, 0, nullptr, {4, 0}, 0}};
    std::vector<uint32_t> indices{0};
    TrnPackChunkMaterial m{};
    m.tiling[0] = m.tiling[1] = m.tiling[2] = 8;
    for (TrnPackLayer* layer : {&m.hiResMaterial, &m.loResMaterial}) {
        layer->materialFile = u"materials/terrain.mat";
        layer->fvf = TRN_DEFAULT_FVF;
        layer->texIndexArray = {1, indices.data()};
    }
    TrnPackMaterials pack{};
    pack.texFileArray = {1, textures.data()};
    pack.materials = {1, &m};
    CTrnMaterialMgr* materials = m_client->GetMaterials();
    ASSERT_TRUE(materials->LoadPack(pack));
    CFakePagedImage image;
    image.pages = {{1, 0}};
    const uint8_t colour[4] = {10, 20, 30, 255};
    CIGrTexture* page = ::GrBuildColorTexture(colour, 0, TRN_TEXTURE_CATEGORY);
    ASSERT_TRUE(page);
    image.pageTexture = page;
    materials->SetPagedImage(&image);

    // Built while the image is not ready: the red stand-in, and no work
    // queued while it stays so.
    const Vec3 camera = Above(16, 16);
    Settle(camera);
    const CTrnChunk* chunk = m_build->Chunk(0, 0);
    ASSERT_TRUE(chunk && chunk->model && chunk->material);
    const std::array<uint8_t, 4> red{255, 0, 0, 255};
    EXPECT_EQ(m_gr.colours, (std::vector<std::array<uint8_t, 4>>{red}));
    const CIGrMaterial* provisional = chunk->material;
    CIGrModel* model = chunk->model;
    for (int frame = 0; frame < 5; ++frame)
        m_client->UpdateCamera(camera, camera, 1);
    EXPECT_EQ(m_build->QueuedTasks(), 0u);
    EXPECT_EQ(chunk->material, provisional);
    EXPECT_EQ(image.pageGets, 0u);

    // Once it is, the chunk's materials are built again with the page and
    // installed, and then the chunk rests.
    image.ready = true;
    m_client->UpdateCamera(camera, camera, 1);
    Settle(camera);
    EXPECT_NE(chunk->material, provisional);
    // Into the model it has, which now draws it.
    EXPECT_EQ(chunk->model, model);
    EXPECT_EQ(model->Sub(0).material, chunk->material);
    EXPECT_EQ(chunk->pendingMaterial, nullptr);
    EXPECT_EQ(image.pageGets, 1u);
    EXPECT_EQ(image.loads, (std::vector<CFakePagedImage::Key>{{1, 0}}));
    EXPECT_EQ(page->GetRefCount(), 2u);  // the image's and the installed material's
    for (int frame = 0; frame < 5; ++frame)
        m_client->UpdateCamera(camera, camera, 1);
    EXPECT_EQ(m_build->QueuedTasks(), 0u);
    EXPECT_EQ(image.pageGets, 1u);
    // The image and the page texture are locals of this test. The manager is cut off from the
    // image and the fixture torn down here, before they go; the framework's own TearDown would
    // come too late. Only then is the last reference to the page given up.
    materials->SetPagedImage(nullptr);
    TearDown();
    image.pageTexture = nullptr;
    page->Release();
}

//============================================================================
// Streaming blocks
//============================================================================

namespace {

// Blocks of 4 x 4 chunks over the map rectangle that load when told.
class CFakeBlocks final : public IBlockContextTool {
public:
    class CBlock final : public IBlock {
    public:
        bool loaded = false;
        bool IsLoaded() const override { return loaded; }
        NPackFile::CPackFile* GetPackFile() const override { return nullptr; }
        void Unpin() override {}
    };
    CFakeBlocks(const RectF& rect, uint32_t x, uint32_t y) : m_rect(rect), m_dims{x, y}, m_blocks(x * y) {}
    void Load(uint32_t x, uint32_t y) {
        // Marked loaded before the listeners are told, so one that looks at the block from its
        // callback finds it ready.
        m_blocks[y * m_dims.x + x].loaded = true;
        for (IBlockNotify* listener : m_listeners)
            listener->OnBlockLoaded({x, y});
    }
    bool IsStreaming() const override { return true; }
    bool UsesBlockFiles() const override { return false; }
    uint32_t GetPendingCount() const override { return 0; }
    void Poll() override {}
    IBlock* PinBlock(const BlockCoord& c) override {
        ++pins;
        // The vector is sized in the constructor and never grows, so these pointers stay good
        // until the fake itself goes.
        return &m_blocks[c.y * m_dims.x + c.x];
    }
    void UnpinBlock(const BlockCoord&) override { ++unpins; }
    const BlockCoord* GetBlockDims() const override { return &m_dims; }
    void GetBlockRect(RectF*, const BlockCoord&) const override {}
    void GetBlockRangeRect(RectF*, const BlockRange&) const override {}
    void GetBlockCoord(BlockCoord*, const Vec2&) const override {}
    void GetBlockRange(BlockRange* out, const RectF& r) const override {
        // Block indices from the rectangle's least corner, rounded down at the start and up at the
        // end, so the end is exclusive and a block touched in part is included. With blocks of
        // 12288, a rectangle from 0 to 9216 gives 0 to 1. Positions before the corner count as
        // block 0.
        auto floorOf = [](float v) { return static_cast<uint32_t>(std::max(0.0f, std::floor(v / BLOCK_DIMS))); };
        auto ceilOf = [](float v) { return static_cast<uint32_t>(std::max(0.0f, std::ceil(v / BLOCK_DIMS))); };
        *out = {floorOf(r.x0 - m_rect.x0), floorOf(r.y0 - m_rect.y0), ceilOf(r.x1 - m_rect.x0),
                ceilOf(r.y1 - m_rect.y0)};
    }
    void AddListener(IBlockNotify* listener) override { m_listeners.push_back(listener); }
    void RemoveListener(IBlockNotify* listener) override { std::erase(m_listeners, listener); }

    uint32_t pins = 0;
    uint32_t unpins = 0;
    std::vector<IBlockNotify*> m_listeners;

private:
    RectF m_rect;
    BlockCoord m_dims;
    std::vector<CBlock> m_blocks;
};

}  // namespace

TEST_F(TrnBuildTest, ARectangleWaitsForItsBlockAndIsDroppedOnceItLeavesTheActiveRectangle) {
    Heights flat(8, 8, [](int, int) { return -100.0f; });
    CFakeBlocks blocks(RectF{0, 0, 24576, 24576}, 2, 2);
    Make(flat, &blocks);
    m_build->SetBuildRadius(1);
    // Chunk (1, 6) lies in block (0, 0): block rows count from the least y.
    const Vec3 west = Above(16 + 32, 16 + 6 * 32);
    // Returns although nothing is built: the rectangle waits for its block and has queued no
    // tasks. Chunk rows 5 to 7 and columns 0 to 2 all lie in block (0, 0), so there is a single
    // waiting rectangle.
    Settle(west);
    EXPECT_EQ(m_build->ActiveRect(), (TrnChunkRect{0, 5, 3, 8}));
    EXPECT_EQ(m_build->PendingRects(), 1u);
    EXPECT_FALSE(m_build->Chunk(1, 6));
    blocks.Load(0, 0);
    EXPECT_EQ(blocks.pins, 1u);
    Settle(west);
    EXPECT_EQ(m_build->PendingRects(), 0u);
    ASSERT_TRUE(m_build->Chunk(1, 6) && m_build->Chunk(1, 6)->model);

    // Across to chunk (6, 1) in block (1, 1); a rectangle of block (0, 1)
    // waiting meanwhile is dropped when the camera leaves it.
    const Vec3 middle = Above(16 + 3 * 32, 16 + 3 * 32);
    Settle(middle);
    EXPECT_GT(m_build->PendingRects(), 0u);
    const Vec3 east = Above(16 + 6 * 32, 16 + 32);
    Settle(east);
    EXPECT_EQ(m_build->ActiveRect(), (TrnChunkRect{5, 0, 8, 3}));
    // Columns 5 to 7 and rows 0 to 2 lie wholly in block (1, 1). Just one rectangle may be left,
    // so those kept for the middle position must be gone.
    EXPECT_EQ(m_build->PendingRects(), 1u);
    EXPECT_FALSE(m_build->Chunk(6, 1));
    blocks.Load(1, 1);
    Settle(east);
    EXPECT_EQ(m_build->PendingRects(), 0u);
    ASSERT_TRUE(m_build->Chunk(6, 1) && m_build->Chunk(6, 1)->model);
    // The client lets go of its blocks before they go.
    TearDown();
    // One for each of the two blocks that were loaded; a block left pinned would stay in memory
    // for good.
    EXPECT_EQ(blocks.unpins, 2u);
    EXPECT_TRUE(blocks.m_listeners.empty());
}

// New geometry and materials of the detail already installed go into the
// models there are, and the installed ones are let go; a fader material
// that goes away takes its model along, and one that comes gets a model
// over the installed geometry.
TEST_F(TrnBuildTest, NewGeometryAndMaterialsOfTheInstalledDetailGoIntoTheModelsThereAre) {
    Heights flat(1, 1, [](int, int) { return -100.0f; });
    Make(flat);
    CTrnMaterialMgr* materials = m_client->GetMaterials();
    materials->SetLayer(0, 0, TRN_LAYER_FAR, TRN_DEFAULT_FVF, u"materials/terrain.mat", 0, nullptr);
    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader.mat", 0, nullptr);
    const Vec3 camera{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f};
    Settle(camera);
    const CTrnChunk* chunk = m_build->Chunk(0, 0);
    ASSERT_TRUE(chunk && chunk->model && chunk->faderModel && chunk->fader);
    CIGrModel* model = chunk->model;
    CIGrModel* faderModel = chunk->faderModel;
    CIGrGeoset* geoset = chunk->geoset;
    CIGrMaterial* material = chunk->material;
    CIGrMaterial* fader = chunk->fader;
    // The test's own references keep the old objects alive. Their addresses then cannot be reused
    // by new ones, which makes the pointer comparisons sound, and their counts can still be read
    // after the chunk has let go.
    geoset->AddRef();
    material->AddRef();
    fader->AddRef();
    // The material manager keeps its materials: the same ones come again.
    const uint32_t materialRefs = material->GetRefCount(), faderRefs = fader->GetRefCount();
    const uint32_t models = m_gr.models;

    // Queues the whole active rectangle with the camera left where it is, so the chunk stays far
    // and its new parts are of the detail already installed.
    m_build->Requeue();
    Settle(camera);
    EXPECT_EQ(chunk->model, model);
    EXPECT_EQ(chunk->faderModel, faderModel);
    EXPECT_EQ(m_gr.models, models);
    EXPECT_NE(chunk->geoset, geoset);
    EXPECT_EQ(model->Sub(0).pointer.geoset.active, chunk->geoset);
    EXPECT_EQ(faderModel->Sub(0).pointer.geoset.active, chunk->geoset);
    EXPECT_EQ(model->Sub(0).material, chunk->material);
    EXPECT_EQ(faderModel->Sub(0).material, chunk->fader);
    EXPECT_FALSE(chunk->pendingGeoset || chunk->pendingMaterial || chunk->pendingFader);
    // The geometry replaced is let go; the materials are held once, as before.
    EXPECT_EQ(geoset->GetRefCount(), 1u);
    EXPECT_EQ(material->GetRefCount(), materialRefs);
    EXPECT_EQ(fader->GetRefCount(), faderRefs);
    geoset->Release();
    material->Release();
    fader->Release();

    // A layer without a material file has no material, so the next build produces no fader.
    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, nullptr, 0, nullptr);
    m_build->Requeue();
    Settle(camera);
    EXPECT_EQ(chunk->model, model);
    EXPECT_FALSE(chunk->fader);
    EXPECT_FALSE(chunk->faderModel);

    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader.mat", 0, nullptr);
    m_build->Requeue();
    Settle(camera);
    EXPECT_EQ(chunk->model, model);
    ASSERT_TRUE(chunk->fader && chunk->faderModel);
    // One more than before: the fader model alone was made, and the main model took its new parts
    // in place.
    EXPECT_EQ(m_gr.models, models + 1);
    EXPECT_EQ(chunk->faderModel->Sub(0).material, chunk->fader);
    EXPECT_EQ(chunk->faderModel->Sub(0).pointer.geoset.active, chunk->geoset);

    // Another fader material goes into the fader model there is.
    CIGrModel* second = chunk->faderModel;
    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader2.mat", 0, nullptr);
    m_build->Requeue();
    Settle(camera);
    EXPECT_EQ(chunk->faderModel, second);
    EXPECT_EQ(m_gr.models, models + 1);
    EXPECT_EQ(second->Sub(0).material, chunk->fader);
}

// Coming near, a chunk is rebuilt in near detail: new models over the new
// geometry and materials, and what it drew far is let go.
TEST_F(TrnBuildTest, AChunkComingNearIsRebuiltAndLetsGoOfWhatItDrewFar) {
    Heights flat(1, 1, [](int, int) { return -100.0f; });
    Make(flat);
    CTrnMaterialMgr* materials = m_client->GetMaterials();
    // Far and near name different files, so the chunk's main material has to change as it comes
    // near. The fader layer is common to both.
    materials->SetLayer(0, 0, TRN_LAYER_FAR, TRN_DEFAULT_FVF, u"materials/far.mat", 0, nullptr);
    materials->SetLayer(0, 0, TRN_LAYER_NEAR, TRN_DEFAULT_FVF, u"materials/near.mat", 0, nullptr);
    materials->SetLayer(0, 0, TRN_LAYER_FADER, TRN_DEFAULT_FVF, u"materials/fader.mat", 0, nullptr);
    Settle(Vec3{m_rect.x0 - 6000.0f, m_rect.y1 - 1536.0f, -1000.0f});
    const CTrnChunk* chunk = m_build->Chunk(0, 0);
    ASSERT_TRUE(chunk && chunk->model && chunk->faderModel && chunk->fader);
    ASSERT_FALSE(chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    CIGrModel* faderModel = chunk->faderModel;
    CIGrGeoset* geoset = chunk->geoset;
    CIGrMaterial* material = chunk->material;
    CIGrMaterial* fader = chunk->fader;
    // Holding the old fader model as well makes it possible to tell whether the chunk dropped it.
    // As long as it lives, it also holds the geoset and the fader material it drew.
    faderModel->AddRef();
    geoset->AddRef();
    material->AddRef();
    fader->AddRef();

    Settle(Above(16, 16));
    ASSERT_TRUE(chunk->model && chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED));
    EXPECT_NE(chunk->geoset, geoset);
    EXPECT_NE(chunk->material, material);
    EXPECT_EQ(chunk->model->Sub(0).material, chunk->material);
    EXPECT_EQ(chunk->model->Sub(0).pointer.geoset.active, chunk->geoset);
    // The old fader model is held here only; once it goes, so does all it drew.
    EXPECT_EQ(faderModel->GetRefCount(), 1u);
    faderModel->Release();
    // Releasing the last reference just queues the model to be freed. Its hold on the geoset ends
    // when the queue is processed, so the counts below are right only after this call.
    GrModelProcessPendingFrees();
    EXPECT_EQ(geoset->GetRefCount(), 1u);
    EXPECT_EQ(material->GetRefCount(), 1u);
    // The one fader layer serves both: held here, by the chunk and by its new fader model.
    ASSERT_EQ(chunk->fader, fader);
    EXPECT_EQ(fader->GetRefCount(), 3u);
    geoset->Release();
    material->Release();
    fader->Release();
}
