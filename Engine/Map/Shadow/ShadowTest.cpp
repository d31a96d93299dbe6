#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Shadow/MapShadow.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Compress/CmpCompress.h"
#include "Tests/Support/FloatNear.h"
#include "Services/Packfile/PackChunkData.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"
#include "Services/Asset/Asset.h"
#include "Core/Platform/Common/FileSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace NMap {
namespace {

std::vector<uint8_t> Compress(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out(raw.size());
    uint32_t bytes = 0;
    CmpCompress(out.data(), &bytes, raw.data(), static_cast<uint32_t>(raw.size()), nullptr, 0, 0, nullptr);
    out.resize(bytes);
    return out;
}

// A packed tile: the range and one 16-bit value per texel.
ShadowTile PackedTile(uint32_t mode, float lo, float hi, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> raw(SHADOW_TILE_PACKED_BYTES);
    memcpy(raw.data(), &lo, 4);
    memcpy(raw.data() + 4, &hi, 4);
    memcpy(raw.data() + 8, values.data(), 2 * SHADOW_TILE_TEXELS);
    return ShadowTile{mode, Compress(raw)};
}

ShadowTile ConstantTile(float d) {
    ShadowTile tile{SHADOW_TILE_CONSTANT, std::vector<uint8_t>(4)};
    memcpy(tile.bytes.data(), &d, 4);
    return tile;
}

TEST(ShadowTileTest, TheThreeModesDecodeLikeTheReference) {
    std::vector<uint16_t> values(SHADOW_TILE_TEXELS);
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i)
        values[i] = static_cast<uint16_t>(i * 977u + 13u);
    std::vector<float> depths(SHADOW_TILE_TEXELS);
    float lo = 0, hi = 0;

    ASSERT_TRUE(ShadowDecodeTile(PackedTile(SHADOW_TILE_PACKED, 100, 300, values), depths.data(), &lo, &hi));
    EXPECT_FLOAT_NEAR(lo, 100.0f);
    EXPECT_FLOAT_NEAR(hi, 300.0f);
    const float scale = (300.0f - 100.0f) / 65535.0f;
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i)
        ASSERT_FLOAT_NEAR(depths[i], 100.0f + scale * values[i]) << i;

    // Delta: the 16-bit running sum wraps.
    ASSERT_TRUE(ShadowDecodeTile(PackedTile(SHADOW_TILE_DELTA, 100, 300, values), depths.data(), &lo, &hi));
    uint16_t sum = 0;
    bool wrapped = false;
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i) {
        const uint32_t wide = uint32_t(sum) + values[i];
        wrapped = wrapped || wide > 0xFFFF;
        sum = static_cast<uint16_t>(wide);
        ASSERT_FLOAT_NEAR(depths[i], 100.0f + scale * sum) << i;
    }
    EXPECT_TRUE(wrapped);

    // A constant tile keeps an empty range.
    ASSERT_TRUE(ShadowDecodeTile(ConstantTile(42), depths.data(), &lo, &hi));
    EXPECT_FLOAT_NEAR(depths[0], 42.0f);
    EXPECT_FLOAT_NEAR(depths[SHADOW_TILE_TEXELS - 1], 42.0f);
    EXPECT_FLOAT_NEAR(lo, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_NEAR(hi, -std::numeric_limits<float>::infinity());
}

TEST(ShadowTileTest, DamagedTilesAreRefused) {
    std::vector<float> depths(SHADOW_TILE_TEXELS);
    float lo, hi;
    EXPECT_FALSE(ShadowDecodeTile(ShadowTile{7, {1, 2, 3, 4}}, depths.data(), &lo, &hi));
    EXPECT_FALSE(ShadowDecodeTile(ShadowTile{SHADOW_TILE_CONSTANT, {1, 2}}, depths.data(), &lo, &hi));
    EXPECT_FALSE(ShadowDecodeTile(ShadowTile{SHADOW_TILE_PACKED, {}}, depths.data(), &lo, &hi));
    // Data of another size than 8200 bytes.
    std::vector<uint8_t> small(4000, 7);
    EXPECT_FALSE(ShadowDecodeTile(ShadowTile{SHADOW_TILE_PACKED, Compress(small)}, depths.data(), &lo, &hi));
    std::vector<uint8_t> big(9000, 7);
    EXPECT_FALSE(ShadowDecodeTile(ShadowTile{SHADOW_TILE_DELTA, Compress(big)}, depths.data(), &lo, &hi));
}

TEST(ShadowTileTest, TheFilterIsTheWeightedMeanOfDepthAndSquare) {
    std::vector<float> depths(SHADOW_TILE_TEXELS, 1.0f);
    depths[10 * 64 + 10] = 17.0f;
    std::vector<float> out(2 * SHADOW_TILE_TEXELS);
    ShadowFilterTile(depths.data(), out.data());
    // At the spike: (12 x 1 + 4 x 17) / 16, and (12 + 4 x 289) / 16.
    EXPECT_FLOAT_NEAR(out[2 * (10 * 64 + 10)], 5.0f);
    EXPECT_FLOAT_NEAR(out[2 * (10 * 64 + 10) + 1], 73.0f);
    // A diagonal neighbour sees it with weight 1.
    EXPECT_FLOAT_NEAR(out[2 * (11 * 64 + 11)], 2.0f);
    // Far away, and at the clamped corner, a flat tile stays flat.
    EXPECT_FLOAT_NEAR(out[0], 1.0f);
    EXPECT_FLOAT_NEAR(out[1], 1.0f);
    EXPECT_FLOAT_NEAR(out[2 * (SHADOW_TILE_TEXELS - 1)], 1.0f);
}

TEST(ShadowTileTest, QualityAndWindowTables) {
    const float texel[] = {0, 0, 2.0f, 1.5f, 1.0f};
    const uint32_t target[] = {4, 4, 512, 1024, 2048};
    for (uint32_t q = 0; q < 5; ++q) {
        ShadowQuality quality{};
        ASSERT_TRUE(ShadowQualityOf(q, &quality));
        EXPECT_FLOAT_NEAR(quality.nearTexelSize, texel[q]);
        EXPECT_EQ(quality.targetSize, target[q]);
    }
    ShadowQuality quality{};
    EXPECT_FALSE(ShadowQualityOf(5, &quality));
    EXPECT_EQ(ShadowWindowSize(2, 0), 512u);
    EXPECT_EQ(ShadowWindowSize(2, 1), 1024u);
    EXPECT_EQ(ShadowWindowSize(3, 2), 2048u);
    EXPECT_EQ(ShadowWindowSize(4, 0), 2048u);
    EXPECT_EQ(ShadowWindowSize(2, 3), 0u);
    EXPECT_FLOAT_NEAR(ShadowNearDepthRange(100, 0, 0, 100), 11000.0f);
    EXPECT_FLOAT_NEAR(ShadowNearDepthRange(100, std::numeric_limits<float>::infinity(), 0, 100), 6000.0f);
    EXPECT_FLOAT_NEAR(ShadowNearDepthRange(100, 99, 0, 1), 6000.0f);
}

TEST(ShadowTileTest, TheWindowRingRefillsOnlyChangedPages) {
    CShadowWindow window(4);
    std::vector<uint32_t> tex, ix, iy;
    window.Move(2, 3, &tex, &ix, &iy);
    EXPECT_EQ(tex.size(), 16u);
    EXPECT_FLOAT_NEAR(window.RingFraction().x, 0.0f);
    tex.clear(), ix.clear(), iy.clear();
    window.Move(2, 3, &tex, &ix, &iy);
    EXPECT_TRUE(tex.empty());
    // One page right: the new column goes where the old first column was.
    window.Move(3, 3, &tex, &ix, &iy);
    ASSERT_EQ(tex.size(), 4u);
    for (size_t i = 0; i < tex.size(); ++i) {
        EXPECT_EQ(ix[i], 6u);
        EXPECT_EQ(tex[i] % 4, 0u);
    }
    EXPECT_FLOAT_NEAR(window.RingFraction().x, 0.25f);
    tex.clear(), ix.clear(), iy.clear();
    // A diagonal step back: a row and a column, 7 pages.
    window.Move(2, 2, &tex, &ix, &iy);
    EXPECT_EQ(tex.size(), 7u);
    EXPECT_FLOAT_NEAR(window.RingFraction().x, 0.0f);
    EXPECT_FLOAT_NEAR(window.RingFraction().y, 0.75f);
}

TEST(ShadowTileTest, TheViewIsCutToWhatFitsTheWindow) {
    // Shadow space = world x, y over a 4096-unit square: texel = world + 2048.
    float m[16] = {};
    m[0] = 1.0f / 2048;
    m[5] = -1.0f / 2048;
    m[10] = 1;
    m[15] = 1;
    int32_t x, y;
    ShadowProjectTexel({0, 0, 0}, m, 4096, 4096, &x, &y);
    EXPECT_EQ(x, 2048);
    EXPECT_EQ(y, 2048);
    // A view 4000 units long along x from the eye at the origin: a 512
    // window holds 448 texels of it, about 0.112 of the depth.
    Vec3 points[SHADOW_FRUSTUM_POINTS];
    for (uint32_t i = 0; i < SHADOW_FRUSTUM_POINTS; ++i)
        points[i] = {i ? 4000.0f : 0.0f, 0, 0};
    int32_t rect[4];
    const float f = ShadowFitFraction(points, m, 4096, 4096, 512, rect);
    EXPECT_NEAR(f, 448.0f / 4000, 1.0f / 2048);
    EXPECT_LE(rect[2] - rect[0], 449);
    EXPECT_EQ(rect[0], 2048);
    // A view that fits whole keeps f at 1.
    for (uint32_t i = 1; i < SHADOW_FRUSTUM_POINTS; ++i)
        points[i] = {100, 50, 0};
    EXPECT_FLOAT_NEAR(ShadowFitFraction(points, m, 4096, 4096, 512, rect), 1.0f);
    // The bisection ends within 1/8192 above the largest fraction that fits:
    // 4000 f rounds to at most 448 texels below f = 448.5 / 4000.
    for (uint32_t i = 1; i < SHADOW_FRUSTUM_POINTS; ++i)
        points[i] = {4000, 0, 0};
    const float fits = 448.5f / 4000;
    const float found = ShadowFitFraction(points, m, 4096, 4096, 512, rect);
    EXPECT_GT(found, fits);
    EXPECT_LE(found - fits, 1.0f / 8192 + 1e-7f);
    float fade[4];
    ShadowFadeConstant(10000, 0.5f, fade);
    // 0.99 d f maps to 0 and d f to 1.
    EXPECT_NEAR(fade[0] * 0.99f * 5000 + fade[1], 0.0f, 1e-3);
    EXPECT_NEAR(fade[0] * 5000 + fade[1], 1.0f, 1e-3);
}

//----------------------------------------------------------------------------
// The module over a "shad" chunk.

struct ShadFile {
    std::vector<MapShadowTileData> tiles;
    std::vector<std::vector<uint8_t>> bytes;
    MapShadowData root{};

    MapTest::Bytes Write(uint32_t width, uint32_t height, const std::vector<ShadowTile>& source) {
        bytes.clear();
        for (const ShadowTile& t : source)
            bytes.push_back(t.bytes);
        tiles.clear();
        for (size_t i = 0; i < source.size(); ++i)
            tiles.push_back({source[i].mode, {static_cast<uint32_t>(bytes[i].size()), bytes[i].data()}});
        root.shadowDims[0] = width;
        root.shadowDims[1] = height;
        root.tileDims[0] = root.tileDims[1] = 64;
        root.tiles = {static_cast<uint32_t>(tiles.size()), tiles.data()};
        root.u = {0, 1};
        return MapTest::WriteMapFile(MapTest::FileType("mapc"),
                                     {{MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, &root}});
    }
};

class ShadowModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShadowSetPref(2, 2);
        ShadowSetPref(3, 0);
    }
    void TearDown() override {
        ShadowSetPref(2, 0);
        ShadowSetPref(3, 0);
    }
};

TEST_F(ShadowModuleTest, ImportChecksTheTileGrid) {
    ShadFile file;
    // 100 texels wide: 2 columns.
    std::vector<ShadowTile> four(4, ConstantTile(5));
    MapTest::Bytes bytes = file.Write(100, 100, four);
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    CShadow shadow(nullptr);
    shadow.UpdateQuality();
    EXPECT_TRUE(shadow.Import(pf));
    EXPECT_TRUE(shadow.HasShadow());
    EXPECT_EQ(shadow.GetTilesX(), 2u);
    EXPECT_EQ(shadow.GetWindowSize(), 512u);
    EXPECT_LT(pf->GetChunkVersion(MAP_CHUNK_SHADOW), 0);
    pf->Release();

    // Three tiles for a 2 by 2 grid: no shadow, and no stop.
    std::vector<ShadowTile> three(3, ConstantTile(5));
    bytes = file.Write(100, 100, three);
    pf = MapTest::Parse(bytes);
    CShadow bad(nullptr);
    EXPECT_FALSE(bad.Import(pf));
    EXPECT_FALSE(bad.HasShadow());
    EXPECT_EQ(bad.GetWindow(), nullptr);
    pf->Release();
}

// Each quality sets the near shadow's texel, the post-processing target and
// the window; an unknown preference is logged and changes nothing.
TEST_F(ShadowModuleTest, TheQualityPreferencesSetTexelTargetAndWindow) {
    TestSupport::CLogLines log;
    CShadow shadow(nullptr);
    struct Case {
        uint32_t quality, sizePref;
        float texel;
        uint32_t target, window;
    } const cases[] = {{1, 1, 0.0f, 4, 1024},
                       {2, 0, 2.0f, 512, 512},
                       {3, 2, 1.5f, 1024, 2048},
                       {4, 0, 1.0f, 2048, 2048},
                       {0, 1, 0.0f, 4, 1024}};
    for (const Case& c : cases) {
        ShadowSetPref(2, c.quality);
        ShadowSetPref(3, c.sizePref);
        shadow.UpdateQuality();
        EXPECT_FLOAT_NEAR(shadow.GetNearTexelSize(), c.texel) << c.quality;
        EXPECT_EQ(PostProcRenderTargets()->GetShadowSize(), c.target) << c.quality;
        EXPECT_EQ(shadow.GetWindowSize(), c.window) << c.quality;
    }
    ShadowSetPref(2, 3);
    ShadowSetPref(3, 2);
    shadow.UpdateQuality();
    ShadowSetPref(2, 5);
    shadow.UpdateQuality();
    EXPECT_TRUE(log.Has("No valid case for switch variable 'quality'"));
    EXPECT_FLOAT_NEAR(shadow.GetNearTexelSize(), 1.5f);
    EXPECT_EQ(PostProcRenderTargets()->GetShadowSize(), 1024u);
    ShadowSetPref(2, 4);
    ShadowSetPref(3, 3);
    shadow.UpdateQuality();
    EXPECT_FALSE(log.Has("No valid case for switch variable 'shadowDims'")) << "quality 4 takes size 2";
    ShadowSetPref(2, 2);
    shadow.UpdateQuality();
    EXPECT_TRUE(log.Has("No valid case for switch variable 'shadowDims'"));
    // Quality 4's settings stand.
    EXPECT_FLOAT_NEAR(shadow.GetNearTexelSize(), 1.0f);
    EXPECT_EQ(PostProcRenderTargets()->GetShadowSize(), 2048u);
    EXPECT_EQ(shadow.GetWindowSize(), 2048u);
}

TEST_F(ShadowModuleTest, TheWindowIsClampedAndPagesOutsideReadZero) {
    ShadowSetPref(2, 4);  // a 2048 window whatever the size preference
    ShadFile file;
    // 4096 by 4096: 64 by 64 tiles, all constant.
    std::vector<ShadowTile> tiles(64 * 64, ConstantTile(5));
    const MapTest::Bytes bytes = file.Write(4096, 4096, tiles);
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    CShadow shadow(nullptr);
    shadow.UpdateQuality();
    ASSERT_TRUE(shadow.Import(pf));
    pf->Release();
    EXPECT_EQ(shadow.GetWindowSize(), 2048u);
    const int32_t rect[4] = {4000, 4000, 4090, 4090};
    EXPECT_TRUE(shadow.PlaceWindow(rect, 4050, 4050));
    EXPECT_EQ(shadow.GetWindow()->OriginX(), 32);  // (4096 - 2048) / 64
    EXPECT_EQ(shadow.GetWindowRect()[2], 4096);
    // Every tile around the eye is constant: the range stays empty and the
    // near range is the floor.
    EXPECT_FLOAT_NEAR(shadow.GetDepthMin(), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_NEAR(ShadowNearDepthRange(10, shadow.GetDepthMin(), 0, 1), 6000.0f);
    const int32_t inside[4] = {3000, 3000, 3100, 3100};
    EXPECT_FALSE(shadow.PlaceWindow(inside, 3050, 3050));

    std::vector<float> page(2 * SHADOW_TILE_TEXELS, 9);
    EXPECT_TRUE(shadow.FillPage(64, 3, page.data()));
    EXPECT_FLOAT_NEAR(page[0], 0.0f);
    EXPECT_TRUE(shadow.FillPage(3, 3, page.data()));
    EXPECT_FLOAT_NEAR(page[0], 5.0f);
    EXPECT_FLOAT_NEAR(page[1], 25.0f);
}

// Each move gathers the depth range of the tiles around the eye's tile, one
// on each side, cut at the grid's ends; a view inside the window keeps it.
TEST_F(ShadowModuleTest, AMoveGathersTheDepthRangeAroundTheEye) {
    // 640 by 640: 10 by 10 tiles, tile (x, y) ranging from 10y + x to
    // 1000 + 10y + x; a 512 window.
    ShadFile file;
    std::vector<ShadowTile> tiles;
    const std::vector<uint16_t> zeros(SHADOW_TILE_TEXELS);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 10; ++x)
            tiles.push_back(PackedTile(SHADOW_TILE_PACKED, float(10 * y + x), float(1000 + 10 * y + x),
                                       zeros));
    const MapTest::Bytes bytes = file.Write(640, 640, tiles);
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    CShadow shadow(nullptr);
    shadow.UpdateQuality();
    ASSERT_TRUE(shadow.Import(pf));
    pf->Release();
    ASSERT_EQ(shadow.GetWindowSize(), 512u);

    // Views at the grid's two corners move the window each time.
    const int32_t low[4] = {0, 0, 10, 10}, high[4] = {600, 600, 630, 630};
    struct Case {
        const char* name;
        int32_t eyeX, eyeY;
        float min, max;
    } cases[] = {
        {"tiles 4-6 by 2-4", 5 * 64 + 10, 3 * 64 + 10, 24, 1046},
        {"first column, last row", 10, 9 * 64 + 63, 80, 1091},
        {"before the grid", -100, -100, 0, 1000},
        {"past the grid", 700, 700, 99, 1099},
        {"far past the grid", 2000, 2000, 99, 1099},
        {"on a tile's first texel", 64, 64, 0, 1022},
    };
    bool atLow = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        atLow = !atLow;
        ASSERT_TRUE(shadow.PlaceWindow(atLow ? low : high, c.eyeX, c.eyeY));
        EXPECT_FLOAT_NEAR(shadow.GetDepthMin(), c.min);
        EXPECT_FLOAT_NEAR(shadow.GetDepthMax(), c.max);
    }
    const int32_t inside[4] = {200, 200, 220, 220};
    EXPECT_FALSE(shadow.PlaceWindow(inside, 5 * 64, 5 * 64));
    EXPECT_FLOAT_NEAR(shadow.GetDepthMin(), 0.0f);
    EXPECT_FLOAT_NEAR(shadow.GetDepthMax(), 1022.0f);
}

TEST_F(ShadowModuleTest, AMapWithoutShadowHasNone) {
    const MapTest::Bytes bytes = MapTest::WriteMapFile(MapTest::FileType("mapc"), {});
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    const MapModuleInfo* info = ShadowModuleInfo();
    IMapModule* module = info->create(nullptr, nullptr, pf);
    auto* shadow = static_cast<CShadow*>(static_cast<IShadow*>(module));
    EXPECT_FALSE(shadow->HasShadow());
    EXPECT_FLOAT_NEAR(shadow->GetShadowValue(), 0.0f);
    info->destroy(module);
    pf->Release();
}

// The chunk written back loads again with the same tiles, size and camera.
TEST_F(ShadowModuleTest, AnExportedShadowLoadsBackTheSame) {
    std::vector<uint16_t> values(SHADOW_TILE_TEXELS);
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i)
        values[i] = static_cast<uint16_t>(i * 31u);
    const std::vector<ShadowTile> tiles = {ConstantTile(7), PackedTile(SHADOW_TILE_PACKED, 1, 9, values),
                                           PackedTile(SHADOW_TILE_DELTA, 2, 4, values), ConstantTile(-3)};
    ShadFile file;
    file.root.s = {10, 20};
    file.root.shadowEye = {1, 2, 3};
    file.root.worldToShadow[5] = 0.25f;
    const MapTest::Bytes bytes = file.Write(128, 70, tiles);
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    CShadow first(nullptr);
    first.UpdateQuality();
    ASSERT_TRUE(first.Import(pf));
    pf->Release();

    NPackFile::CPackFile* out = PackFileCreate(MapTest::FileType("mapc"));
    ASSERT_TRUE(first.Export(out));
    TFArray<uint8_t> written;
    ASSERT_TRUE(out->Write(&written));
    out->Release();
    const MapTest::Bytes again(written.Ptr(), written.Ptr() + written.Count());
    pf = MapTest::Parse(again);
    const auto* chunk = static_cast<const MapShadowData*>(pf->LockChunk(MAP_CHUNK_SHADOW, 1, nullptr));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->shadowDims[0], 128u);
    EXPECT_EQ(chunk->shadowDims[1], 70u);
    EXPECT_EQ(chunk->tileDims[0], 64u);
    EXPECT_FLOAT_NEAR(chunk->s.y, 20.0f);
    EXPECT_FLOAT_NEAR(chunk->shadowEye.z, 3.0f);
    EXPECT_FLOAT_NEAR(chunk->worldToShadow[5], 0.25f);
    pf->UnlockChunk(MAP_CHUNK_SHADOW);
    CShadow second(nullptr);
    second.UpdateQuality();
    ASSERT_TRUE(second.Import(pf));
    pf->Release();
    ASSERT_EQ(second.GetTilesX(), 2u);
    ASSERT_EQ(second.GetTilesY(), 2u);
    std::vector<float> a(2 * SHADOW_TILE_TEXELS), b(2 * SHADOW_TILE_TEXELS);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            ASSERT_TRUE(first.FillPage(x, y, a.data()));
            ASSERT_TRUE(second.FillPage(x, y, b.data()));
            EXPECT_FLOAT_NEAR(a, b) << x << "," << y;
        }

    // The module's chunk copy takes a source's "shad" over as it is.
    pf = MapTest::Parse(bytes);
    NPackFile::CPackFile* copy = PackFileCreate(MapTest::FileType("mapc"));
    EXPECT_EQ(ShadowModuleInfo()->exportFn(pf, copy), 1u);
    EXPECT_EQ(copy->GetChunkVersion(MAP_CHUNK_SHADOW), 1);
    CShadow third(nullptr);
    third.UpdateQuality();
    TFArray<uint8_t> copied;
    ASSERT_TRUE(copy->Write(&copied));
    copy->Release();
    pf->Release();
    const MapTest::Bytes copyBytes(copied.Ptr(), copied.Ptr() + copied.Count());
    pf = MapTest::Parse(copyBytes);
    ASSERT_TRUE(third.Import(pf));
    pf->Release();
    ASSERT_TRUE(third.FillPage(1, 1, b.data()));
    ASSERT_TRUE(first.FillPage(1, 1, a.data()));
    EXPECT_FLOAT_NEAR(a, b);

    // Without tiles nothing is written.
    CShadow none(nullptr);
    out = PackFileCreate(MapTest::FileType("mapc"));
    EXPECT_TRUE(none.Export(out));
    EXPECT_LT(out->GetChunkVersion(MAP_CHUNK_SHADOW), 0);
    out->Release();
}

// Converted for a client map, the shadow moves into a file of its own beside
// the output map, which names it relative to the art root;
// a server map takes no shadow, and a file that cannot be written leaves the
// output without one.
TEST_F(ShadowModuleTest, ConvertingMovesTheShadowIntoItsOwnFile) {
    TestSupport::CTempDir dir;
    unsetenv("ArtRoot2");
    const std::string art = dir.Path() + "/art";
    ArtRootSetDefault(std::u16string(art.begin(), art.end()).c_str());
    ArtRootReset();
    ASSERT_EQ(PathCreateDirectoryTree(std::u16string(art.begin(), art.end()).append(u"/maps").c_str(), 0), 0u);
    const std::string outputPath = art + "/maps/town.amap2";
    const std::u16string output16(outputPath.begin(), outputPath.end());
    ShadFile file;
    const MapTest::Bytes bytes = file.Write(100, 70, std::vector<ShadowTile>(4, ConstantTile(5)));

    NPackFile::CPackFile* server = MapTest::Parse(bytes);
    NPackFile::CPackFile* out = PackFileCreate(MapTest::FileType("maps"));
    EXPECT_TRUE(ShadowConvert(server, out, output16.c_str(), MAP_TYPE_SERVER));
    EXPECT_EQ(server->GetChunkVersion(MAP_CHUNK_SHADOW), 1) << "a server map leaves the source alone";
    EXPECT_LT(out->GetChunkVersion(MAP_CHUNK_SHADOW_EXT), 0);
    server->Release();
    out->Release();

    NPackFile::CPackFile* source = MapTest::Parse(bytes);
    out = PackFileCreate(MapTest::FileType("mapc"));
    ASSERT_TRUE(ShadowConvert(source, out, output16.c_str(), MAP_TYPE_CLIENT));
    EXPECT_LT(source->GetChunkVersion(MAP_CHUNK_SHADOW), 0);
    source->Release();
    TFArray<uint8_t> written;
    ASSERT_TRUE(out->Write(&written));
    out->Release();
    const MapTest::Bytes converted(written.Ptr(), written.Ptr() + written.Count());
    NPackFile::CPackFile* map = MapTest::Parse(converted);
    const auto* ext = static_cast<const MapShadowExtData*>(map->LockChunk(MAP_CHUNK_SHADOW_EXT, 1, nullptr));
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(NPackFile::PackReadString(ext->filename), u"maps/town.amap2Shadow");
    EXPECT_EQ(ext->shadowDims[0], 100u);
    EXPECT_EQ(ext->shadowDims[1], 70u);
    map->UnlockChunk(MAP_CHUNK_SHADOW_EXT);
    map->Release();
    uint32_t type = 0;
    NPackFile::CPackFile* own = PackFileLoadDefault((output16.substr(0, output16.size() - 6) + u".amap2Shadow").c_str(),
                                                    0, &type);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(type, MapTest::FileType("mpsd"));
    EXPECT_EQ(own->GetChunkVersion(MAP_CHUNK_SHADOW), 1);
    const auto* moved = static_cast<const MapShadowData*>(own->LockChunk(MAP_CHUNK_SHADOW, 1, nullptr));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->tiles.count, 4u);
    EXPECT_EQ(moved->shadowDims[0], 100u);
    own->UnlockChunk(MAP_CHUNK_SHADOW);
    own->Release();

    // Beside a folder that does not exist nothing is written.
    {
        TestSupport::CLogLines log;
        source = MapTest::Parse(bytes);
        out = PackFileCreate(MapTest::FileType("mapc"));
        EXPECT_TRUE(ShadowConvert(source, out, (output16.substr(0, output16.size() - 10) + u"gone/town.amap2").c_str(),
                                  MAP_TYPE_CLIENT));
        EXPECT_LT(source->GetChunkVersion(MAP_CHUNK_SHADOW), 0);
        EXPECT_LT(out->GetChunkVersion(MAP_CHUNK_SHADOW_EXT), 0);
        source->Release();
        out->Release();
    }
    // The extension goes, but not a dot of a folder; a name too long for a
    // path or no output map writes nothing.
    ASSERT_EQ(PathCreateDirectoryTree(std::u16string(art.begin(), art.end()).append(u"/maps.old").c_str(), 0), 0u);
    const struct {
        std::string path;
        const char16_t* name;
    } names[] = {{art + "/maps/town", u"maps/town.amap2Shadow"}, {art + "/maps.old/town", u"maps.old/town.amap2Shadow"}};
    for (const auto& n : names) {
        source = MapTest::Parse(bytes);
        out = PackFileCreate(MapTest::FileType("mapc"));
        ASSERT_TRUE(ShadowConvert(source, out, std::u16string(n.path.begin(), n.path.end()).c_str(), MAP_TYPE_CLIENT));
        TFArray<uint8_t> again;
        ASSERT_TRUE(out->Write(&again));
        NPackFile::CPackFile* parsed = MapTest::Parse(MapTest::Bytes(again.Ptr(), again.Ptr() + again.Count()));
        const auto* named = static_cast<const MapShadowExtData*>(parsed->LockChunk(MAP_CHUNK_SHADOW_EXT, 1, nullptr));
        ASSERT_NE(named, nullptr) << n.path;
        EXPECT_EQ(NPackFile::PackReadString(named->filename), n.name);
        parsed->UnlockChunk(MAP_CHUNK_SHADOW_EXT);
        parsed->Release();
        source->Release();
        out->Release();
    }
    {
        TestSupport::CLogLines log;
        const std::u16string longPath = output16.substr(0, output16.size() - 10) + std::u16string(300, u'x');
        source = MapTest::Parse(bytes);
        out = PackFileCreate(MapTest::FileType("mapc"));
        EXPECT_TRUE(ShadowConvert(source, out, longPath.c_str(), MAP_TYPE_CLIENT));
        EXPECT_LT(out->GetChunkVersion(MAP_CHUNK_SHADOW_EXT), 0);
        source->Release();
        source = MapTest::Parse(bytes);
        EXPECT_TRUE(ShadowConvert(source, nullptr, output16.c_str(), MAP_TYPE_CLIENT));
        EXPECT_LT(source->GetChunkVersion(MAP_CHUNK_SHADOW), 0) << "without an output the source still loses it";
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
        source->Release();
        out->Release();
    }
    // A source without a shadow is left as it is.
    source = MapTest::Parse(MapTest::WriteMapFile(MapTest::FileType("mapc"), {}));
    out = PackFileCreate(MapTest::FileType("mapc"));
    EXPECT_TRUE(ShadowConvert(source, out, output16.c_str(), MAP_TYPE_CLIENT));
    EXPECT_LT(out->GetChunkVersion(MAP_CHUNK_SHADOW_EXT), 0);
    source->Release();
    out->Release();
    ArtRootSetDefault(nullptr);
    ArtRootReset();
}

// Projection into shadow texels through every term of the matrix: each case
// feeds a different entry, and w other than 0 or 1 divides.
TEST(ShadowTileTest, PointsProjectThroughTheWholeMatrix) {
    struct Entry {
        uint32_t index;
        float value;
    };
    struct Case {
        const char* what;
        std::vector<Entry> matrix;
        Vec3 point;
        int32_t x, y;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"z feeds both axes", {{8, 1.0f / 2048}, {9, -1.0f / 1024}, {15, 1}}, {0, 0, 1024}, 3072, 2048},
        {"x and y swapped, moved", {{4, 1.0f / 2048}, {1, 1.0f / 1024}, {12, 0.25f}, {13, -0.5f}, {15, 1}},
         {512, 1024, 0}, 3584, 1024},
        {"w from z", {{0, 1.0f / 2048}, {5, -1.0f / 2048}, {11, 0.5f}}, {1024, 1024, 4}, 2560, 1280},
        {"w from x", {{0, 1.0f / 2048}, {3, 1.0f / 1024}, {15, 1}}, {1024, 0, 0}, 2560, 1024},
        {"w from y", {{5, -1.0f / 2048}, {7, 1.0f / 1024}, {15, 1}}, {0, 1024, 0}, 2048, 1280},
        {"w of 0 divides nothing", {{0, 1.0f / 2048}}, {1024, 0, 0}, 3072, 1024},
        {"before the first texel", {{0, 1.0f / 2048}, {5, 1.0f / 2048}, {15, 1}}, {-2058, 2058, 0}, -10, -5},
        {"far beyond the ends", {{0, 1}, {5, 1}, {15, 1}}, {1e12f, -1e12f, 0}, 1000000000, 1000000000},
        {"far before the starts", {{0, 1}, {5, 1}, {15, 1}}, {-1e12f, 1e12f, 0}, -1000000000, -1000000000},
        {"not a number", {{0, 1}, {5, 1}, {15, 1}}, {nan, nan, 0}, -1000000000, -1000000000},
    };
    for (const Case& c : cases) {
        float m[16] = {};
        for (const Entry& e : c.matrix)
            m[e.index] = e.value;
        // A shadow twice as wide as it is high.
        int32_t x = 0, y = 0;
        ShadowProjectTexel(c.point, m, 4096, 2048, &x, &y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// The fit measures both axes of a shadow wider than it is high: a window of
// 512 holds 448 texels, a span of exactly that fits whole, one more does not,
// and the last of the frustum's points counts like the others.
TEST(ShadowTileTest, TheFitHoldsTheViewInBothAxes) {
    // 4096 by 2048 texels over a 4096-unit square: a texel per unit in x,
    // half a texel per unit in y, which runs down the rows.
    float m[16] = {};
    m[0] = 1.0f / 2048;
    m[5] = 1.0f / 2048;
    m[10] = 1;
    m[15] = 1;
    Vec3 points[SHADOW_FRUSTUM_POINTS];
    int32_t rect[4];
    // 4000 units along -y from the eye at the origin: 2000 texels down.
    for (uint32_t i = 0; i < SHADOW_FRUSTUM_POINTS; ++i)
        points[i] = {0, i ? -4000.0f : 0.0f, 0};
    EXPECT_NEAR(ShadowFitFraction(points, m, 4096, 2048, 512, rect), 448.0f / 2000, 1.0f / 2048);
    EXPECT_EQ(rect[0], 2048);
    EXPECT_EQ(rect[2], 2048);
    EXPECT_EQ(rect[1], 1024);
    EXPECT_GE(rect[3] - rect[1], 447);
    EXPECT_LE(rect[3] - rect[1], 448);
    struct Case {
        const char* what;
        Vec3 far;
        bool whole;
    };
    const Case cases[] = {
        {"448 texels down", {0, -896, 0}, true},
        {"449 texels down", {0, -898, 0}, false},
        {"448 texels across", {448, 0, 0}, true},
        {"449 texels across", {449, 0, 0}, false},
    };
    // From an eye at texel (48, 1024), so that no column reaches the rows.
    const Vec3 eye{-2000, 0, 0};
    points[0] = eye;
    for (const Case& c : cases) {
        for (uint32_t i = 1; i < SHADOW_FRUSTUM_POINTS; ++i)
            points[i] = {eye.x + c.far.x, eye.y + c.far.y, eye.z + c.far.z};
        const float f = ShadowFitFraction(points, m, 4096, 2048, 512, rect);
        if (c.whole)
            EXPECT_FLOAT_NEAR(f, 1.0f) << c.what;
        else
            EXPECT_LT(f, 1.0f) << c.what;
    }
    // Only the last point reaches out.
    for (uint32_t i = 0; i < SHADOW_FRUSTUM_POINTS; ++i)
        points[i] = {0, 0, 0};
    points[SHADOW_FRUSTUM_POINTS - 1] = {0, -4000, 0};
    EXPECT_LT(ShadowFitFraction(points, m, 4096, 2048, 512, rect), 0.5f);
    EXPECT_GE(rect[3] - rect[1], 447);
}

// The shadow camera's rectangle: columns onto s, rows counted from the
// bottom onto t.
TEST(ShadowCameraTest, TheWindowMapsOntoTheCameraPairs) {
    const int32_t rect[4] = {256, 128, 768, 640};
    const RectF r = ShadowCameraRect(rect, 1024, 1024, {-100, 100}, {-50, 150});
    EXPECT_FLOAT_NEAR(r.x0, -50);
    EXPECT_FLOAT_NEAR(r.x1, 50);
    // Row 640 is 384 from the bottom; row 128 is 896 from it.
    EXPECT_FLOAT_NEAR(r.y0, -50 + 200 * 384.0f / 1024);
    EXPECT_FLOAT_NEAR(r.y1, -50 + 200 * 896.0f / 1024);
}

// The texture rows take a clip-space point to texture coordinates: x to
// (x + 1) / 2 plus the ring offset, y flipped.
TEST(ShadowCameraTest, TextureRowsTakeClipSpaceToTheWindowTexture) {
    Mat44 m{};
    // Row-vector form: clip = (2x, 4y, z / 10 + 0.5, 1) for a point (x, y, z).
    m.m[0] = 2;
    m.m[5] = 4;
    m.m[10] = 0.1f;
    m.m[14] = 0.5f;
    m.m[15] = 1;
    float rows[3][4];
    ShadowTextureRows(m, {0.25f, 0.5f}, rows);
    const auto dot = [](const float r[4], const Vec3& p) { return r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3]; };
    const Vec3 p{0.5f, -0.25f, 5};  // clip (1, -1, 1)
    EXPECT_FLOAT_NEAR(dot(rows[0], p), 1 + 0.25f);
    EXPECT_FLOAT_NEAR(dot(rows[1], p), 1 + 0.5f);
    EXPECT_FLOAT_NEAR(dot(rows[2], p), 1);
    const Vec3 q{-0.5f, 0.25f, -5};  // clip (-1, 1, 0)
    EXPECT_FLOAT_NEAR(dot(rows[0], q), 0.25f);
    EXPECT_FLOAT_NEAR(dot(rows[1], q), 0.5f);
    EXPECT_FLOAT_NEAR(dot(rows[2], q), 0);
}

// The frustum's 19 points keep the eye first and stay within its hull.
TEST(ShadowCameraTest, TheFrustumPointsSpanTheFrustum) {
    const Vec3 corners[4] = {{100, -50, -50}, {100, 50, -50}, {100, 50, 50}, {100, -50, 50}};
    Vec3 points[SHADOW_FRUSTUM_POINTS];
    ShadowFrustumPoints({0, 0, 0}, corners, points);
    EXPECT_FLOAT_NEAR(points[0].x, 0.0f);
    for (uint32_t i = 1; i < 5; ++i)
        EXPECT_FLOAT_NEAR(points[i].y, corners[i - 1].y);
    for (const Vec3& p : points) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 100.0f);
        EXPECT_LE(std::fabs(p.y), p.x * 0.5f + 1e-4f);
    }
}

}  // namespace
}  // namespace NMap
