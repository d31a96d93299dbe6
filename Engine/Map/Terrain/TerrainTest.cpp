/*
 * Builds terrains from known height functions and checks loading, point heights, the run reader,
 * casts, circle queries, sharing and the map module against values worked out by hand. Most tests
 * fill a TrnChunk, create a terrain from it and hold the result in a TerrainRef, which releases it
 * at the end of the scope; the others start from a flat new map at -100. The terrain points of a
 * test come from VertexPos or plain world coordinates. Data changed after a TrnChunk is built must
 * be passed on with Refresh before Create, since the record keeps its own counts and pointers.
 */
#include "Engine/Map/Terrain/Terrain.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace NMap;

namespace {

// The sharing test registers its server terrain under the second GUID and expects a lookup of the
// first to find nothing.
const uint32_t GUID_A[4] = {1, 2, 3, 4};
const uint32_t GUID_B[4] = {5, 6, 7, 8};

using HeightFn = std::function<float(uint32_t vx, uint32_t vy)>;

// A "trn" chunk in memory: heights from a function of the vertex (the
// border repeating the edge), tile layers and chunk records.
struct TrnChunk {
    // Both are counts of cells; the height function is also asked for the far edge, vertex width
    // or height.
    uint32_t width, height;
    std::vector<float> heights;
    std::vector<uint32_t> tileFlags;
    std::vector<uint16_t> surfaces;
    std::vector<TrnChunkData> chunks;
    // Points into the vectors above, so it holds good only until one of them is resized; Refresh
    // then renews it.
    TrnTerrainData data{};

    TrnChunk(uint32_t w, uint32_t h, const HeightFn& fn) : width(w), height(h) {
        const uint32_t columns = w / 32, rows = h / 32;
        // Blocks follow one another chunk by chunk, each 35 x 35 samples from -1 to 33. A 64 x 32
        // terrain has two, 2450 floats in all.
        for (uint32_t cy = 0; cy < rows; ++cy)
            for (uint32_t cx = 0; cx < columns; ++cx)
                for (int j = -1; j <= 33; ++j)
                    for (int i = -1; i <= 33; ++i) {
                        // Only the outer border is clamped. Sample -1 of chunk 1 is the real
                        // vertex 31, while sample 33 of the last chunk in a row of two would be 65
                        // and becomes 64.
                        const int gx = std::clamp(static_cast<int>(cx * 32) + i, 0, static_cast<int>(w));
                        const int gy = std::clamp(static_cast<int>(cy * 32) + j, 0, static_cast<int>(h));
                        heights.push_back(fn(gx, gy));
                    }
        tileFlags.assign(w * h / 16, 0);
        for (uint32_t vy = 0; vy < h; ++vy)
            for (uint32_t vx = 0; vx < w; ++vx) {
                const uint32_t index = vy * w + vx;
                // Sixteen two-bit layers share a word. In a map 64 wide vertex (63, 2) has index
                // 191: word 11, slot 15, so its layer 65 % 4 = 1 is shifted by 30.
                tileFlags[index / 16] |= ((vx + vy) % 4) << (2 * (index % 16));
            }
        // A surface value tells its chunk and layer: 102 is layer 2 of chunk 1.
        for (uint32_t c = 0; c < columns * rows; ++c)
            for (uint16_t layer = 0; layer < 4; ++layer)
                surfaces.push_back(static_cast<uint16_t>(100 * c + layer));
        // A loop of its own, because the records keep pointers into surfaces, which must have
        // stopped growing by now.
        for (uint32_t c = 0; c < columns * rows; ++c)
            chunks.push_back(TrnChunkData{c % 16, {4, surfaces.data() + 4 * c}, {0, nullptr}});
        Refresh();
    }
    // Also puts the swap distance back to 6144, so a test that changes that field must restore it
    // afterwards.
    void Refresh() {
        data.dims[0] = width;
        data.dims[1] = height;
        data.swapDistance = 6144.0f;
        data.heightMapArray = {static_cast<uint32_t>(heights.size()), heights.data()};
        data.tileFlagArray = {static_cast<uint32_t>(tileFlags.size()), tileFlags.data()};
        data.chunkArray = {static_cast<uint32_t>(chunks.size()), chunks.data()};
        data.materials = nullptr;
    }
    ITerrainInternal* Create(uint32_t mapType = MAP_TYPE_CLIENT, const uint32_t* guid = GUID_A) const {
        return TerrainCreateFromChunk(&data, sizeof(data), guid, mapType, MapRect(), nullptr, 0);
    }
    // The corner lies away from the origin, so a query that left out the rectangle's offset would
    // read wrong heights.
    RectF MapRect() const { return RectF{-1000.0f, -500.0f, -1000.0f + 96.0f * width, -500.0f + 96.0f * height}; }
};

// Takes over the reference that creation hands out and adds none of its own. A null terrain is
// allowed, so a test can still check for it after construction.
struct TerrainRef {
    ITerrainInternal* terrain;
    explicit TerrainRef(ITerrainInternal* t) : terrain(t) {}
    ~TerrainRef() {
        if (terrain)
            terrain->Release();
    }
    ITerrainInternal* operator->() const { return terrain; }
};

// The world position of a vertex of a terrain rectangle.
Vec2 VertexPos(const RectF& rect, float vx, float vy) {
    // Row 0 is the top edge, y1. Fractions are allowed: (40.5, 10.5) is the middle of cell (40,
    // 10).
    return Vec2{rect.x0 + 96.0f * vx, rect.y1 - 96.0f * vy};
}

// A plane of the vertex coordinates, exact under the cell interpolation.
float Plane(uint32_t vx, uint32_t vy) {
    // The cell's two triangles lie in one plane here, so a point's expected height is this same
    // formula with fractional coordinates.
    return 3.0f * vx - 2.0f * vy + 10.0f;
}

}  // namespace

// An extent of 33 cells is one past a chunk and gives 64, while 97 units need a single chunk. Zero
// gives 64, not 32. The last case is exactly the limit of 4096, and one cell more makes the
// creation fail below.
TEST(TerrainData, NewMapDimensionsRoundToChunkMultiples) {
    struct Case {
        float extent;
        uint32_t dim;
    } cases[] = {{0.0f, 64}, {97.0f, 32}, {96.0f * 32, 32}, {96.0f * 33, 64}, {96.0f * 4096, 4096}};
    for (const Case& c : cases)
        EXPECT_EQ(TerrainNewMapDim(c.extent), c.dim) << c.extent;
    TestSupport::CLogLines log;
    EXPECT_EQ(TerrainCreateFlat(GUID_A, RectF{0, 0, 96.0f * 4097, 96.0f}, nullptr, 0), nullptr);
    EXPECT_TRUE(log.Has("too large", LOG_ERROR));
}

TEST(TerrainData, NewMapIsFlatAtMinusHundredWithDownwardNormals) {
    TerrainRef terrain(TerrainCreateFlat(GUID_A, RectF{0, 0, 6144, 3000}, nullptr, 0));
    ASSERT_TRUE(terrain.terrain);
    EXPECT_EQ(terrain->GetVertexDims().x, 64u);
    EXPECT_EQ(terrain->GetVertexDims().y, 32u);
    // 3000 units need 31.25 cells and get 32. The top edge stays at the map's y1 and the surplus
    // goes below, so y0 is 3000 - 3072 = -72.
    const RectF rect = terrain->GetRect();
    EXPECT_FLOAT_NEAR(rect.y1, 3000.0f);
    EXPECT_FLOAT_NEAR(rect.y0, 3000.0f - 96.0f * 32);
    float h = 0;
    EXPECT_TRUE(terrain->HeightAt(1234.5f, 1500.0f, &h));
    EXPECT_FLOAT_NEAR(h, -100.0f);
    // The radii run from 0, which the query raises to 1, to 700, which reaches across the border
    // between the two chunks.
    for (float radius : {0.0f, 15.0f, 96.0f, 700.0f}) {
        Vec3 normal{};
        float low = 0;
        EXPECT_TRUE(terrain->CircleQuery(3000, 1500, radius, &low, &normal)) << radius;
        // Up is -z, so level ground has the normal (0, 0, -1).
        EXPECT_FLOAT_NEAR(normal.z, -1.0f) << radius;
        EXPECT_FLOAT_NEAR(normal.x, 0.0f);
        EXPECT_FLOAT_NEAR(normal.y, 0.0f);
        EXPECT_FLOAT_NEAR(low, -100.0f);
    }
}

TEST(TerrainData, LoadsHeightsTileLayersAndChunkTable) {
    TrnChunk chunk(64, 32, Plane);
    chunk.chunks[0].chunkFlags = 0;
    chunk.chunks[1].chunkFlags = 0xF3;
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    // Bit 0 reads inverted, bits 1 to 3 copied, the rest dropped.
    EXPECT_EQ(terrain->GetChunkFlags({0, 0}), 1u);
    // 0xF3 has bits 0, 1 and 4 to 7 set: bit 0 turns to 0, bit 1 stays and the upper four go,
    // leaving 2.
    EXPECT_EQ(terrain->GetChunkFlags({1, 0}), 2u);
    const RectF rect = terrain->GetRect();
    // The vertices cover both chunks. For (63, 2) the layer is 1 and the surface 100 + 1 = 101.
    for (TrnCoord v : {TrnCoord{0, 0}, TrnCoord{5, 7}, TrnCoord{33, 31}, TrnCoord{63, 2}}) {
        const uint32_t layer = (v.x + v.y) % 4;
        EXPECT_EQ(terrain->GetMapMgr()->GetTileLayer(v), layer);
        EXPECT_EQ(terrain->GetSurfaceIndex(VertexPos(rect, v.x, v.y)), (v.x / 32) * 100 + layer) << v.x << "," << v.y;
    }
    // The last column reads the layer of the one before it.
    EXPECT_EQ(terrain->GetMapMgr()->GetTileLayer({64, 3}), (63u + 3u) % 4);
    // A position left of the terrain has no chunk and yields 0.
    EXPECT_EQ(terrain->GetSurfaceIndex(Vec2{rect.x0 - 200, rect.y1}), 0u);
}

TEST(TerrainData, BadChunksFailTheLoadWithAnErrorLine) {
    struct Case {
        const char* name;
        std::function<void(TrnChunk&)> damage;
    } cases[] = {
        {"width not a multiple of 32", [](TrnChunk& c) { c.width = 48; }},
        {"too wide", [](TrnChunk& c) { c.width = 4128; }},
        {"negative swap distance", [](TrnChunk& c) { c.data.swapDistance = -1.0f; }},
        {"short height map", [](TrnChunk& c) { c.heights.pop_back(); }},
        {"short tile flags", [](TrnChunk& c) { c.tileFlags.pop_back(); }},
        {"short chunk table", [](TrnChunk& c) { c.chunks.pop_back(); }},
        {"three surfaces", [](TrnChunk& c) { c.chunks[1].surfaceIndexArray.count = 3; }},
    };
    // Each case breaks one thing in a chunk that is valid otherwise. The width 4128 is a multiple
    // of 32, so it is the limit of 4096 that it exceeds.
    for (const Case& c : cases) {
        TrnChunk chunk(64, 32, Plane);
        c.damage(chunk);
        // Refresh carries the new width and counts into the record but resets the swap distance,
        // so the damaged value is saved and put back.
        const float swap = chunk.data.swapDistance;
        chunk.Refresh();
        chunk.data.swapDistance = swap;
        TestSupport::CLogLines log;
        EXPECT_EQ(chunk.Create(), nullptr) << c.name;
        EXPECT_TRUE(log.Has("Terrain:", LOG_ERROR)) << c.name;
    }
    // An empty chunk table is allowed.
    TrnChunk chunk(32, 32, Plane);
    chunk.chunks.clear();
    chunk.Refresh();
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    // Without records the flags are plain 0; the inverted bit 0 of the loaded records does not
    // apply.
    EXPECT_EQ(terrain->GetChunkFlags({0, 0}), 0u);
}

TEST(TerrainQueries, HeightsInterpolateAcrossBothTrianglesAndStopAtTheFarEdges) {
    // The square makes the slope differ from column to column, 81 at column 40 and 83 at 41, so
    // reading a neighbouring cell would show. Column 40 also lies in the second chunk.
    TrnChunk chunk(64, 64, [](uint32_t vx, uint32_t vy) { return static_cast<float>(vx * vx + 7 * vy); });
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    const RectF rect = terrain->GetRect();
    float h = -1;
    // Cell (40, 10): h00 = 1670, h10 = 1751, h01 = 1677, h11 = 1758.
    Vec2 p = VertexPos(rect, 40.25f, 10.5f);
    EXPECT_TRUE(terrain->HeightAt(p.x, p.y, &h));
    EXPECT_FLOAT_NEAR(h, 1670.0f + 81.0f * 0.25f + 7.0f * 0.5f);
    p = VertexPos(rect, 40.75f, 10.5f);
    EXPECT_TRUE(terrain->HeightAt(p.x, p.y, &h));
    EXPECT_FLOAT_NEAR(h, 1758.0f - 81.0f * 0.25f - 7.0f * 0.5f);
    // On the diagonal both formulas agree.
    p = VertexPos(rect, 40.5f, 10.5f);
    EXPECT_TRUE(terrain->HeightAt(p.x, p.y, &h));
    EXPECT_FLOAT_NEAR(h, 1670.0f + 81.0f * 0.5f + 7.0f * 0.5f);
    // Set to a value that is not 0, so that the reset on failure can be seen.
    h = -1;
    EXPECT_FALSE(terrain->HeightAt(rect.x1, rect.y1 - 10, &h));
    EXPECT_FLOAT_NEAR(h, 0.0f);
    EXPECT_FALSE(terrain->HeightAt(rect.x0 + 10, rect.y1, &h));
    // The far corner (x0, y0) reads the last vertex row from the last chunk's border.
    EXPECT_TRUE(terrain->HeightAt(rect.x0, rect.y0, &h));
    // The position is vertex row 64, local row 32 of the lower chunk, with height 7 * 64 = 448.
    EXPECT_FLOAT_NEAR(h, 7.0f * 64);
}

TEST(TerrainQueries, ReaderHandsOutEveryVertexOnceInRuns) {
    // With fewer than 1000 columns a height names its vertex: 4003 is (3, 4).
    TrnChunk chunk(96, 64, [](uint32_t vx, uint32_t vy) { return static_cast<float>(vx + 1000 * vy); });
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    // A run ends at a chunk border: columns 10 to 49 break at 32 and make two. Columns 0 to 96
    // make three, not four, as the extra column comes from the last chunk's border.
    struct Case {
        TrnRect rect;
        uint32_t runsPerRow;
    } cases[] = {{{3, 4, 20, 9}, 1}, {{10, 0, 50, 3}, 2}, {{0, 60, 97, 65}, 3}, {terrain->GetVertexRect(), 3}};
    for (const Case& c : cases) {
        TrnHeightReader reader;
        terrain->OpenReader(&reader, c.rect);
        uint32_t samples = 0, runs = 0;
        while (reader.current && reader.y < c.rect.y1) {
            uint32_t x = reader.x;
            // runEnd is the run's last sample, not one past it, hence the <=.
            for (const float* s = reader.current; s <= reader.runEnd; ++s, ++x) {
                ASSERT_FLOAT_NEAR(*s, static_cast<float>(x + 1000 * reader.y)) << x << "," << reader.y;
                ++samples;
            }
            ++runs;
            reader.Next();
        }
        const uint32_t rows = c.rect.y1 - c.rect.y0;
        // The values above show that each sample is the right vertex; the count shows that none is
        // left out or handed out twice.
        EXPECT_EQ(samples, (c.rect.x1 - c.rect.x0) * rows);
        EXPECT_EQ(runs, c.runsPerRow * rows);
    }
}

TEST(TerrainQueries, VerticalSegmentsHitFlatCellsOnlyGoingDown) {
    TerrainRef terrain(TerrainCreateFlat(GUID_A, RectF{0, 0, 6144, 6144}, nullptr, 0));
    ASSERT_TRUE(terrain.terrain);
    float t = -1;
    // The ground at -100 is halfway from -200 to 0.
    EXPECT_TRUE(terrain->SegmentCastPoints(Vec3{1000, 2000, -200}, Vec3{1000, 2000, 0}, &t));
    EXPECT_FLOAT_NEAR(t, 0.5f);
    // The same line upwards leaves the ground along its normal and is dropped; t goes back to 0.
    EXPECT_FALSE(terrain->SegmentCastPoints(Vec3{1000, 2000, 0}, Vec3{1000, 2000, -200}, &t));
    EXPECT_FLOAT_NEAR(t, 0.0f);
    // Rays are capped at 40000 units.
    float length = 100000;
    // The capped ray ends at -10000, still above the ground. From -30000 it reaches 10000 and
    // meets -100 after 29900 units.
    EXPECT_FALSE(terrain->RayCast(Vec3{500, 500, -50000}, Vec3{0, 0, 1}, &length, 0));
    length = 100000;
    EXPECT_TRUE(terrain->RayCast(Vec3{500, 500, -30000}, Vec3{0, 0, 1}, &length, 0));
    EXPECT_FLOAT_NEAR(length, 29900.0f);
    // Off the terrain nothing is hit.
    EXPECT_FALSE(terrain->SegmentCastPoints(Vec3{-500, 2000, -200}, Vec3{-500, 2000, 0}, &t));
}

// The world's up is -z.
TEST(TerrainQueries, OnlySegmentsThatReachTheGroundHitIt) {
    // On a slope, whose chunk's heights span every segment here: vertical
    // segments over a point whose ground is at 205.
    TrnChunk chunk(64, 64, [](uint32_t vx, uint32_t) { return 10.0f * static_cast<float>(vx); });
    TerrainRef slope(chunk.Create());
    ASSERT_TRUE(slope.terrain);
    const Vec2 p = VertexPos(slope->GetRect(), 20.5f, 10.5f);
    // Smaller z is higher, so 105 to 155 runs downwards but stays above the ground at 205. With
    // the chunk's height range ruling none of these out, the triangle's sign test has to.
    const struct {
        float from, to;
    } misses[] = {
        {105, 155},         // above it all along
        {105, 204.5f},      // stops just short
        {204.5f, 204.75f},  // short, just above
        {255, 305},         // below it all along
        {205.25f, 205.5f},  // short, just below
    };
    for (const auto& c : misses) {
        float t = -1;
        EXPECT_FALSE(slope->SegmentCastPoints(Vec3{p.x, p.y, c.from}, Vec3{p.x, p.y, c.to}, &t))
            << c.from << " to " << c.to;
    }
    // On level ground at -100: segments that touch it at an end, or lie on it.
    TerrainRef level(TerrainCreateFlat(GUID_A, RectF{0, 0, 6144, 6144}, nullptr, 0));
    ASSERT_TRUE(level.terrain);
    // A start on the ground gives 0 and an end on it 1. The last segment lies in the plane, where
    // both distances are zero and the start is reported.
    const struct {
        Vec3 start, end;
        float t;
    } touches[] = {
        {{1000, 2000, -100}, {1000, 2000, 0}, 0},
        {{1000, 2000, -200}, {1000, 2000, -100}, 1},
        {{1000, 2000, -100}, {1400, 2000, -100}, 0},
    };
    for (const auto& c : touches) {
        float t = -1;
        EXPECT_TRUE(level->SegmentCastPoints(c.start, c.end, &t)) << c.start.z << " to " << c.end.z;
        EXPECT_FLOAT_NEAR(t, c.t) << c.start.z << " to " << c.end.z;
    }
    // A ray finds the ground only at or past its least distance.
    for (const auto& [least, hit] : {std::pair{50.0f, true}, std::pair{150.0f, false}}) {
        float length = 1000;
        // The ground is 100 units below the start, t = 0.1 of the length 1000. A least distance of
        // 50 becomes 0.05 and lets it pass; 150 becomes 0.15 and does not.
        EXPECT_EQ(level->RayCast(Vec3{500, 500, -200}, Vec3{0, 0, 1}, &length, least), hit) << least;
    }
}

TEST(TerrainQueries, SlantedSegmentsHitTheSurfaceWhereItsHeightIs) {
    // The fixed seed repeats the same field and segments in each run.
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 65 x 65, since the border samples ask for vertex 64 as well.
    std::vector<float> field(65 * 65);
    for (float& f : field)
        f = unit(rng) * 300.0f;
    TrnChunk chunk(64, 64, [&](uint32_t vx, uint32_t vy) { return field[vy * 65 + vx]; });
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    const RectF rect = terrain->GetRect();
    uint32_t hits = 0;
    for (int i = 0; i < 200; ++i) {
        // Starts lie 200 to 5900 units from the corner and ends at most 200 further either way, so
        // both stay within the terrain's 6144.
        const Vec2 a{rect.x0 + 200 + unit(rng) * 5700, rect.y0 + 200 + unit(rng) * 5700};
        const Vec2 b{a.x + (unit(rng) - 0.5f) * 400, a.y + (unit(rng) - 0.5f) * 400};
        // The heights run from 0 to 300, so a segment from -100 to 500 starts above all ground,
        // ends below it and must cross.
        const Vec3 start{a.x, a.y, -100.0f};
        const Vec3 end{b.x, b.y, 500.0f};
        float t = 0;
        ASSERT_TRUE(terrain->SegmentCastPoints(start, end, &t)) << i;
        const float x = start.x + t * (end.x - start.x), y = start.y + t * (end.y - start.y);
        const float z = start.z + t * (end.z - start.z);
        float h = 0;
        ASSERT_TRUE(terrain->HeightAt(x, y, &h));
        // The cast finds the point through triangle planes and HeightAt by interpolation, so this
        // also checks that both split the cell along the same diagonal.
        EXPECT_NEAR(z, h, 0.05f) << i;
        // Nothing lies above the hit along the segment: a point a little
        // before it is still above ground.
        if (t > 0.01f) {
            // A step of 0.01 is 6 units of z back towards the start. Had the cast reported a
            // crossing from below, this point would be under the ground.
            const float tb = t - 0.01f;
            float hb = 0;
            terrain->HeightAt(start.x + tb * (end.x - start.x), start.y + tb * (end.y - start.y), &hb);
            EXPECT_LT(start.z + tb * (end.z - start.z), hb + 0.05f) << i;
        }
        ++hits;
    }
    EXPECT_EQ(hits, 200u);
}

TEST(TerrainQueries, CircleFindsTheHighestGroundAndMeanNormal) {
    TrnChunk chunk(64, 64, Plane);
    TerrainRef terrain(chunk.Create());
    ASSERT_TRUE(terrain.terrain);
    const RectF rect = terrain->GetRect();
    // z = 3 vx - 2 vy + 10 over world x, y: dz/dx = 3/96, dz/dy = 2/96.
    const Vec2 c = VertexPos(rect, 30.3f, 20.6f);
    const float centre = 3.0f * 30.3f - 2.0f * 20.6f + 10.0f;
    const float radius = 250.0f;
    float low = 0;
    Vec3 normal{};
    ASSERT_TRUE(terrain->CircleQuery(c.x, c.y, radius, &low, &normal));
    // The centre is at 90.9 - 41.2 + 10 = 59.7, and the slope of sqrt(13) / 96 over 250 units
    // takes off about 9.39, so the result is near 50.31. The circle spans columns 27.7 to 32.9 and
    // so draws on two chunks.
    EXPECT_NEAR(low, centre - radius * std::sqrt(9.0f + 4.0f) / 96.0f, 0.01f);
    // Every triangle lies in the one plane: the normal is its unit normal, pointing to -z.
    const float len = std::sqrt(9.0f + 4.0f + 96.0f * 96.0f);
    // The gradient (3/96, 2/96) gives a normal along (3, 2, -96). The y part is positive because y
    // falls as vy grows.
    EXPECT_NEAR(normal.x, 3.0f / len, 1e-4f);
    EXPECT_NEAR(normal.y, 2.0f / len, 1e-4f);
    EXPECT_NEAR(normal.z, -96.0f / len, 1e-4f);
    // Off the terrain: false, height 0, the normal left alone.
    normal = Vec3{7, 7, 7};
    low = 5;
    // The circle's box lies wholly outside the rectangle, the case that returns before the normal
    // is written.
    EXPECT_FALSE(terrain->CircleQuery(rect.x0 - 1000, rect.y1 + 1000, 50, &low, &normal));
    EXPECT_FLOAT_NEAR(low, 0.0f);
    EXPECT_FLOAT_NEAR(normal.x, 7.0f);
}

TEST(TerrainData, ServerMapsShareOneTerrainPerGuid) {
    TrnChunk chunk(32, 32, Plane);
    ITerrainInternal* first = chunk.Create(MAP_TYPE_SERVER, GUID_B);
    ASSERT_TRUE(first);
    // The lookup adds a reference, so there are now two to release.
    ITerrainInternal* second = TerrainFindShared(GUID_B);
    EXPECT_EQ(second, first);
    EXPECT_EQ(TerrainFindShared(GUID_A), nullptr);
    // The terrain outlives its creator's reference, because the one from the lookup still holds
    // it.
    first->Release();
    ITerrainInternal* third = TerrainFindShared(GUID_B);
    EXPECT_EQ(third, first);
    third->Release();
    second->Release();
    // With the last reference gone the GUID must no longer be found.
    EXPECT_EQ(TerrainFindShared(GUID_B), nullptr);
}

TEST(TerrainData, TheModuleReadsTheMapFilesChunkAndLeavesItForTheClient) {
    TrnChunk chunk(64, 32, Plane);
    const RectF mapRect = chunk.MapRect();
    // The rectangle travels through the file's parameter chunk; the one in the create parameters
    // below is all zeros.
    const MapParamData params = MapTest::Params(mapRect);
    const MapTest::Bytes bytes =
        MapTest::WriteMapFile(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0),
                              {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params},
                               {MAP_CHUNK_TERRAIN, 14, Layout::PackMapTerrainV14, &chunk.data}});
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    ASSERT_TRUE(pf);
    auto* map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"maps/test.map", MAP_TYPE_CLIENT, 0);
    map->SetModuleCount(MODULE_COUNT_MAX - 1);
    const MapCreateParams create{6144, 6144, RectF{0, 0, 0, 0}, 0};
    // Parameters come first and terrain last, and each module is set on the map before the next is
    // created.
    for (const MapModuleInfo* info : {ParamsModuleInfo(), BlockModuleInfo(), TerrainModuleInfo()}) {
        IMapModule* module = info->create(map, &create, pf);
        ASSERT_TRUE(module);
        map->SetModule(info->id, module);
    }
    // The chunk can still be found in the pack file after the terrain module has read it.
    EXPECT_EQ(pf->GetChunkVersion(MAP_CHUNK_TERRAIN), 14);
    // VertexPos reads just x0 and y1, so the other sides can stay 0. The expected height is 37.5 -
    // 6.5 + 10 = 41.
    const Vec2 p = VertexPos(RectF{mapRect.x0, 0, 0, mapRect.y1}, 12.5f, 3.25f);
    EXPECT_FLOAT_NEAR(map->GetTerrainHeight(p, 0), 3.0f * 12.5f - 2.0f * 3.25f + 10.0f);
    // Taken down in the reverse order of creation. Clearing the slot keeps the map from holding a
    // pointer to a destroyed module.
    for (const MapModuleInfo* info : {TerrainModuleInfo(), BlockModuleInfo(), ParamsModuleInfo()}) {
        info->destroy(map->GetModule(info->id));
        map->SetModule(info->id, nullptr);
    }
    MemDelete(map);
    pf->Release();
}
