// The demo world's files: textures drawn by a few lines of code (stored in
// the texture container the client reads), material files of one texture
// over the device's generated vertex shader, the client map file and the
// models.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnMaterial.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Emote/EmoteTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Demo/DemoFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>

namespace vl_shaders {
extern const uint32_t Dx9MatSimple[], Dx9MatSimpleCount;
}

namespace Demo {

namespace {

constexpr uint32_t FORMAT_ARGB_8888 = 2;

std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

//=====================================================================// Textures
//============================================================================

using Pixel = std::function<uint32_t(uint32_t x, uint32_t y)>;

uint32_t Argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return std::min(a, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

// A small repeatable noise in [0, 1).
float Noise(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

uint32_t Shade(uint32_t base, float amount) {
    auto channel = [&](uint32_t shift) {
        const float v = static_cast<float>((base >> shift) & 0xFF) * amount;
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return (base & 0xFF000000u) | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// A texture file of 32-bit pixels with its mip levels (each level the mean
// of the four texels below it).
std::vector<uint8_t> Texture(uint32_t width, uint32_t height, const Pixel& pixel) {
    uint32_t levels = 1;
    while ((width >> levels) && (height >> levels))
        ++levels;
    ImgBits bits = ImgMemAlloc(FORMAT_ARGB_8888, Coord2u(width, height), levels, IMG_MEM_CATEGORY);
    if (!bits)
        return {};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t value = pixel(x, y);
            memcpy(bits[0] + 4 * (y * width + x), &value, 4);
        }
    for (uint32_t n = 1; n < levels; ++n) {
        const uint32_t w = width >> n, h = height >> n, above = width >> (n - 1);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < 4; ++c) {
                    const uint8_t* row = bits[n - 1] + 4 * (2 * y * above + 2 * x) + c;
                    bits[n][4 * (y * w + x) + c] =
                        static_cast<uint8_t>((row[0] + row[4] + row[4 * above] + row[4 * above + 4] + 2) / 4);
                }
    }
    ImgByteArray out;
    const uint32_t written = ImgAtexEncode(TARGET_PLATFORM_WIN32, FORMAT_ARGB_8888, bits, Coord2u(width, height),
                                           levels, &out, 0);
    ImgMemFree(bits);
    return written ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

// A speckled ground texture of a base colour.
std::vector<uint8_t> Ground(uint32_t base, uint32_t seed, float spread) {
    return Texture(64, 64, [=](uint32_t x, uint32_t y) {
        const float n = 0.6f * Noise(x, y, seed) + 0.4f * Noise(x / 4, y / 4, seed + 1);
        return Shade(base, 1.0f - spread / 2 + spread * n);
    });
}

// The sky's sides: deep blue overhead, paling only close to the horizon in
// the middle of the faces, where the haze takes over. The box reads the
// texture top down on two opposite faces and bottom up on the other two,
// so each half mirrors the other.
std::vector<uint8_t> SkySide() {
    return Texture(8, 64, [](uint32_t, uint32_t y) {
        const float t = static_cast<float>(std::min(y, 63 - y)) / 31.0f;
        const float pale = std::pow(t, 3.0f);
        return Argb(static_cast<uint32_t>(45 + 120 * pale), static_cast<uint32_t>(100 + 95 * pale),
                    static_cast<uint32_t>(205 + 25 * pale));
    });
}

// A texture of the models: four bands from top to bottom (skin, the main
// colour, a second colour, the trim), which the boxes pick by their rows.
std::vector<uint8_t> Bands(uint32_t skin, uint32_t main, uint32_t second, uint32_t trim) {
    const uint32_t bands[4] = {skin, main, second, trim};
    return Texture(16, 64, [=](uint32_t x, uint32_t y) {
        return Shade(bands[y / 16], 0.88f + 0.24f * Noise(x, y, bands[y / 16]));
    });
}

// A footprint: a dark oval sole and a rounder heel on a clear ground,
// pointing along v; the races' prints differ in their width.
std::vector<uint8_t> Footprint(uint32_t race) {
    const float width = 0.22f + 0.04f * static_cast<float>(race);
    return Texture(32, 32, [=](uint32_t x, uint32_t y) {
        const float u = (static_cast<float>(x) + 0.5f) / 32 - 0.5f, v = (static_cast<float>(y) + 0.5f) / 32 - 0.5f;
        const float sole = (u / width) * (u / width) + ((v + 0.12f) / 0.33f) * ((v + 0.12f) / 0.33f);
        const float heel = (u / (width * 0.8f)) * (u / (width * 0.8f)) + ((v - 0.3f) / 0.14f) * ((v - 0.3f) / 0.14f);
        const bool inside = sole < 1.0f || heel < 1.0f;
        return inside ? Argb(60, 45, 30, 150) : Argb(60, 45, 30, 0);
    });
}

// A blob shadow: a dark disc on a clear ground, darkest at its centre and
// fading out to its rim.
std::vector<uint8_t> Shadow() {
    return Texture(32, 32, [](uint32_t x, uint32_t y) {
        const float u = (static_cast<float>(x) + 0.5f) / 32 - 0.5f, v = (static_cast<float>(y) + 0.5f) / 32 - 0.5f;
        const float r = std::sqrt(u * u + v * v) / 0.5f;
        const float a = r < 1.0f ? 150.0f * (1.0f - r * r) : 0.0f;
        return Argb(20, 20, 25, static_cast<uint32_t>(a));
    });
}

// The target ring: a bright band near the rim, broken into four arcs so
// that its turn shows.
std::vector<uint8_t> TargetRing() {
    return Texture(64, 64, [](uint32_t x, uint32_t y) {
        const float u = (static_cast<float>(x) + 0.5f) / 64 - 0.5f, v = (static_cast<float>(y) + 0.5f) / 64 - 0.5f;
        const float r = std::sqrt(u * u + v * v) / 0.5f;
        const float arc = std::fmod(std::atan2(v, u) + 7.0f * 3.14159265f / 4.0f, 3.14159265f / 2.0f);
        const bool band = r > 0.8f && r < 0.95f && arc > 0.15f;
        return Argb(255, 255, 255, band ? 220 : 0);
    });
}

//============================================================================
// Materials
//============================================================================

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// A material file of one wrapping texture at the texture-coordinate set
// (blended by its alpha when asked),
// drawn as it is (the simple pixel shader) over the generated vertex
// shader, depth tested and (unless blended) written, both sides drawn.
std::vector<uint8_t> Material(uint32_t set, bool blend = false) {
    AmatGr grmt = {1, 1, 0, 0, 0, 0, 0, 0x40, 0, {0, 0, 1, 1}};
    constexpr uint32_t ADDRESS_WRAP = 1;
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, ADDRESS_WRAP, ADDRESS_WRAP,
                                          2, 2, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(samplerState)}};
    std::vector<uint32_t> tokens(vl_shaders::Dx9MatSimple, vl_shaders::Dx9MatSimple + vl_shaders::Dx9MatSimpleCount);
    std::vector<DxShaderCode> shaders = {{ArrayOf(tokens), {0, nullptr}, {0, nullptr}, 1}};
    // Render states 0..63 as two mask words, then the values of the set
    // bits. Depth test and writes and culling are the draw's: the pass's
    // flags ask for them (no cull flag: both sides drawn). A block sets only
    // states that go back to a default when the next block leaves them out.
    std::vector<uint32_t> renderStates = {0, 0};
    uint32_t passFlags = 0;
    // Blended: source alpha over the target (states 19, 20, 27), depth not
    // written.
    if (blend) {
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 5, 6, 1};
        passFlags = DX_PASS_NO_DEPTH_WRITE;
    }
    std::vector<uint32_t> samplerIndex = {0};
    std::vector<uint32_t> texGen = {set};
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, passFlags};
    return AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
}

//============================================================================
// Terrain
//============================================================================

constexpr uint32_t CHUNKS = WORLD_TERRAIN_DIM / NMap::MAP_CHUNK_SIZE;
constexpr float TERRAIN_X0 = -WORLD_HALF_EXTENT;
constexpr float TERRAIN_Y1 = WORLD_HALF_EXTENT;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float HeightAtVertex(int32_t vx, int32_t vy) {
    const float x = TERRAIN_X0 + NMap::TRN_VERTEX_SPACING * static_cast<float>(vx);
    const float y = TERRAIN_Y1 - NMap::TRN_VERTEX_SPACING * static_cast<float>(vy);
    // An island: the plateau within 2600 units of the middle, a beach down
    // to the sea by 4600 and the sea floor beyond; a hill to the north-east
    // and gentle waves on the plateau.
    const float r = std::sqrt(x * x + y * y);
    const float land = Smooth((4600.0f - r) / 2000.0f);
    float height = 220.0f + (WORLD_PLATEAU_HEIGHT - 220.0f) * land;
    const float hx = x - 2300.0f, hy = y - 1900.0f;
    height -= 520.0f * std::exp(-(hx * hx + hy * hy) / (2 * 700.0f * 700.0f));
    height -= 18.0f * std::sin(x / 610.0f) * std::cos(y / 530.0f) * land;
    return height;
}

enum EGround : uint32_t { GROUND_GRASS, GROUND_SAND, GROUND_ROCK, GROUNDS };

// The ground of a chunk: rock on the hill, sand on the shore, grass within.
uint32_t ChunkGround(uint32_t cx, uint32_t cy) {
    const float x = TERRAIN_X0 + 3072.0f * (static_cast<float>(cx) + 0.5f);
    const float y = TERRAIN_Y1 - 3072.0f * (static_cast<float>(cy) + 0.5f);
    if (x > 0 && y > 0)
        return GROUND_ROCK;
    return std::sqrt(x * x + y * y) > 4000.0f ? GROUND_SAND : GROUND_GRASS;
}

// The "trn" chunk in memory with everything it points at.
struct TerrainChunk {
    std::vector<float> heights;
    std::vector<uint32_t> tiles;
    std::vector<uint16_t> surfaceIndex;
    std::vector<uint64_t> surfaceTokens;
    std::vector<NMap::TrnChunkData> chunks;
    std::u16string materialFile = IdPath(FILE_TERRAIN_MATERIAL);
    std::u16string textureFiles[GROUNDS] = {IdPath(FILE_TEXTURE_GRASS), IdPath(FILE_TEXTURE_SAND),
                                            IdPath(FILE_TEXTURE_ROCK)};
    std::vector<NMap::TrnPackTexture> textures;
    std::vector<std::vector<uint32_t>> texIndex;
    std::vector<NMap::TrnPackChunkMaterial> materials;
    NMap::TrnPackMaterials pack{};
    NMap::TrnTerrainData data{};

    TerrainChunk() {
        for (uint32_t cy = 0; cy < CHUNKS; ++cy)
            for (uint32_t cx = 0; cx < CHUNKS; ++cx)
                for (int32_t j = -1; j <= 33; ++j)
                    for (int32_t i = -1; i <= 33; ++i)
                        heights.push_back(HeightAtVertex(
                            std::clamp(static_cast<int32_t>(cx * 32) + i, 0, static_cast<int32_t>(WORLD_TERRAIN_DIM)),
                            std::clamp(static_cast<int32_t>(cy * 32) + j, 0, static_cast<int32_t>(WORLD_TERRAIN_DIM))));
        tiles.assign(WORLD_TERRAIN_DIM * WORLD_TERRAIN_DIM / NMap::TILE_FLAGS_PER_INDEX, 0);
        data.dims[0] = data.dims[1] = WORLD_TERRAIN_DIM;
        data.swapDistance = 12288.0f;
        data.heightMapArray = ArrayOf(heights);
        data.tileFlagArray = ArrayOf(tiles);
        data.chunkArray = {0, nullptr};

        for (uint32_t g = 0; g < GROUNDS; ++g)
            textures.push_back({0x1000u + g, NMap::TRN_TEXTURE_FILE, textureFiles[g].c_str(), {0, 0}, 0});
        texIndex.resize(GROUNDS);
        for (uint32_t g = 0; g < GROUNDS; ++g)
            texIndex[g] = {g};
        // Near and far layers: position, normal and the page and tiled sets;
        // the material reads the tiled set.
        constexpr uint32_t fvf = GR_FVF_POSITION | GR_FVF_NORMAL | 0x300u;
        for (uint32_t cy = 0; cy < CHUNKS; ++cy)
            for (uint32_t cx = 0; cx < CHUNKS; ++cx) {
                std::vector<uint32_t>& index = texIndex[ChunkGround(cx, cy)];
                const NMap::TrnPackLayer layer{materialFile.c_str(), fvf, {0, nullptr}, ArrayOf(index)};
                NMap::TrnPackChunkMaterial material{};
                material.tiling[0] = 8;
                material.tiling[1] = 12;
                material.tiling[2] = 8;
                material.hiResMaterial = layer;
                material.loResMaterial = layer;
                material.faderMaterial = NMap::TrnPackLayer{nullptr, 0, {0, nullptr}, {0, nullptr}};
                material.uvData = nullptr;
                materials.push_back(material);
            }
        pack.pagedImage = nullptr;
        pack.constArray = {0, nullptr};
        pack.texFileArray = ArrayOf(textures);
        pack.materials = ArrayOf(materials);
        pack.midFade[0] = 6000.0f;
        pack.midFade[1] = 9000.0f;
        pack.farFade[0] = 12000.0f;
        pack.farFade[1] = 16000.0f;
        data.materials = &pack;
    }
};

//============================================================================
// Environment
//============================================================================

struct Environment {
    EnvTest::CEnvChunkBuilder builder;
    std::u16string side = IdPath(FILE_TEXTURE_SKY_SIDE), top = IdPath(FILE_TEXTURE_SKY_TOP),
                   pattern = IdPath(FILE_TEXTURE_WATER);
    std::vector<NMap::MapEnvSkyModeTexData> modes;
    std::vector<const wchar*> waterTextures;

    Environment() {
        for (uint32_t m = 0; m < 4; ++m)
            modes.push_back({side.c_str(), side.c_str(), top.c_str()});
        NMap::MapEnvGlobalData& global = builder.GlobalRecord();
        global.skyModeTex = ArrayOf(modes);
        global.starFile = nullptr;
        NMap::MapEnvBaseData& base = builder.Global();
        // A warm sun from the south-east, high up.
        builder.SetLighting(base, {{{{214, 244, 255}, 1.2f, {-0.4f, 0.5f, 0.77f}}}});
        NMap::MapEnvHazeData haze{};
        // The records keep colours as blue, green, red, alpha.
        const uint8_t nearColor[4] = {205, 190, 170, 255}, farColor[4] = {230, 205, 180, 255};
        memcpy(haze.nearColor, nearColor, 4);
        memcpy(haze.farColor, farColor, 4);
        haze.distRange[0] = 8000.0f;
        haze.distRange[1] = 40000.0f;
        builder.SetHaze(base, haze);
        NMap::MapEnvWaterData water{};
        water.waterFlags = 1;
        water.animAmplitude = 8.0f;
        water.animChoppiness = 0.5f;
        water.animWind[0] = 1.0f;
        water.patternTile = 400.0f;
        water.patternSpeed = 0.02f;
        water.patternEdge = 0.5f;
        const uint8_t shallow[4] = {160, 150, 60, 255}, deep[4] = {110, 60, 20, 255}, patternColour[4] = {45, 40, 32, 255};
        memcpy(water.surfaceShallowColor, shallow, 4);
        memcpy(water.surfaceDeepColor, deep, 4);
        memcpy(water.patternColor, patternColour, 4);
        water.surfaceFresnel = 0.5f;
        water.depthAttenuation = 400.0f;
        waterTextures = {nullptr, nullptr, pattern.c_str()};
        water.materialFilename = nullptr;
        water.textureFilenames = ArrayOf(waterTextures);
        builder.SetWater(base, water);
        // The sky's own haze: thick at the horizon, thin overhead.
        NMap::MapEnvSkyData sky{};
        const float day[6] = {1.0f, -0.05f, 0.7f, 0.35f, 0.4f, 0.0f};
        memcpy(sky.values, day, sizeof(day));
        memcpy(sky.values + 6, day, sizeof(day));
        builder.SetSky(base, sky);
    }
};

//============================================================================
// Props
//============================================================================

// The props near the start: crates and standing stones, each on the ground
// with its broad-phase box.
struct Props {
    struct Place {
        uint32_t file;
        float x, y, turn, scale;
    };
    std::u16string crate = IdPath(FILE_MODEL_CRATE), stone = IdPath(FILE_MODEL_STONE);
    std::vector<NMap::MapPropObjData> records;
    std::vector<uint8_t> broadphase;
    NMap::MapPropChunkData chunk{};

    Props() {
        const Place places[] = {
            {FILE_MODEL_CRATE, 420, -20, 0.3f, 1.0f},    {FILE_MODEL_CRATE, 455, 30, 1.1f, 0.8f},
            {FILE_MODEL_CRATE, 430, 60, 0.0f, 1.2f},     {FILE_MODEL_STONE, 700, -400, 0.2f, 1.0f},
            {FILE_MODEL_STONE, 820, -250, 0.9f, 1.3f},   {FILE_MODEL_STONE, 640, -560, 1.7f, 0.9f},
            {FILE_MODEL_STONE, -500, 300, 0.5f, 1.1f},
        };
        IBroadphase* bp = BroadphaseStaticCreate();
        IBroadphaseBatch* batch = bp->CreateBatch();
        uint16_t id = 1;
        for (const Place& p : places) {
            NMap::MapPropObjData record{};
            record.filename = p.file == FILE_MODEL_CRATE ? crate.c_str() : stone.c_str();
            record.guid = 0xDE30000000000000ull | id;
            record.position = Vec3{p.x, p.y, WorldGroundHeight(p.x, p.y)};
            record.rotation = Vec3{0, 0, p.turn};
            record.scale = p.scale;
            record.lod1 = 4000.0f;
            record.lod2 = 8000.0f;
            record.broadId = id;
            record.bucketId = 0xFFFF;
            record.color[0] = record.color[1] = record.color[2] = record.color[3] = 128;
            const float radius = 80.0f * p.scale;
            record.bounds[0] = p.x;
            record.bounds[1] = p.y;
            record.bounds[2] = record.position.z - radius;
            record.bounds[3] = radius;
            batch->AddBox(id, RectF{p.x - radius, p.y - radius, p.x + radius, p.y + radius});
            records.push_back(record);
            ++id;
        }
        batch->Commit();
        TFArray<uint8_t> data;
        bp->Save(&data);
        bp->Release();
        broadphase.assign(data.Ptr(), data.Ptr() + data.Count());
        chunk.propArray = ArrayOf(records);
        chunk.broadPhase.broadphaseData = ArrayOf(broadphase);
        chunk.nextBroadId = id;
    }
};

}  // namespace

std::vector<uint8_t> WorldTexture(uint32_t width, uint32_t height,
                                  const std::function<uint32_t(uint32_t x, uint32_t y)>& pixel) {
    return Texture(width, height, pixel);
}

float WorldGroundHeight(float x, float y) {
    // Bilinear over the cell, as near as the tests need the ground.
    const float fx = (x - TERRAIN_X0) / NMap::TRN_VERTEX_SPACING, fy = (TERRAIN_Y1 - y) / NMap::TRN_VERTEX_SPACING;
    const int32_t vx = static_cast<int32_t>(std::floor(fx)), vy = static_cast<int32_t>(std::floor(fy));
    const float tx = fx - static_cast<float>(vx), ty = fy - static_cast<float>(vy);
    const float h0 = HeightAtVertex(vx, vy) * (1 - tx) + HeightAtVertex(vx + 1, vy) * tx;
    const float h1 = HeightAtVertex(vx, vy + 1) * (1 - tx) + HeightAtVertex(vx + 1, vy + 1) * tx;
    return h0 * (1 - ty) + h1 * ty;
}

std::array<uint32_t, 4> WorldBodyColours(uint32_t body) {
    // A skin of the race's own, clothes a man and a woman of it wear in
    // colours of their own (none the ground's or the sky's); race 0's man
    // wears the hero's.
    static const uint32_t bodies[WORLD_BODY_RACES * WORLD_BODY_SEXES][4] = {
        {Argb(225, 180, 150), Argb(40, 90, 170), Argb(70, 60, 50), Argb(230, 190, 80)},
        {Argb(225, 180, 150), Argb(190, 40, 60), Argb(60, 50, 70), Argb(120, 70, 30)},
        {Argb(130, 170, 220), Argb(40, 60, 120), Argb(200, 200, 220), Argb(230, 230, 240)},
        {Argb(130, 170, 220), Argb(220, 220, 240), Argb(90, 110, 160), Argb(30, 40, 80)},
        {Argb(120, 150, 100), Argb(120, 70, 40), Argb(70, 55, 40), Argb(200, 200, 190)},
        {Argb(120, 150, 100), Argb(170, 110, 60), Argb(95, 75, 55), Argb(60, 40, 30)},
        {Argb(230, 140, 60), Argb(150, 60, 140), Argb(110, 80, 50), Argb(250, 230, 200)},
        {Argb(230, 140, 60), Argb(230, 200, 80), Argb(130, 90, 60), Argb(255, 250, 240)},
        {Argb(170, 130, 200), Argb(200, 180, 60), Argb(60, 40, 80), Argb(200, 180, 60)},
        {Argb(170, 130, 200), Argb(240, 240, 250), Argb(120, 60, 140), Argb(20, 20, 30)},
    };
    const uint32_t* colours = bodies[body < WORLD_BODY_RACES * WORLD_BODY_SEXES ? body : 0];
    return {colours[0], colours[1], colours[2], colours[3]};
}

std::vector<WorldFile> WorldFiles() {
    std::vector<WorldFile> files = {
        {FILE_TERRAIN_MATERIAL, Material(1)},
        {FILE_MODEL_MATERIAL, Material(0)},
        {FILE_FOOTPRINT_MATERIAL, Material(0, true)},
        {FILE_TEXTURE_GRASS, Ground(Argb(84, 140, 62), 1, 0.35f)},
        {FILE_TEXTURE_SAND, Ground(Argb(214, 196, 140), 2, 0.2f)},
        {FILE_TEXTURE_ROCK, Ground(Argb(128, 122, 116), 3, 0.5f)},
        {FILE_TEXTURE_SKY_SIDE, SkySide()},
        {FILE_TEXTURE_SKY_TOP, Texture(8, 8, [](uint32_t, uint32_t) { return Argb(45, 100, 205); })},
        {FILE_TEXTURE_WATER, Ground(Argb(200, 220, 230), 4, 0.6f)},
        {FILE_TEXTURE_HERO, Bands(Argb(225, 180, 150), Argb(40, 90, 170), Argb(70, 60, 50), Argb(230, 190, 80))},
        {FILE_TEXTURE_WOLF, Bands(Argb(150, 140, 130), Argb(120, 110, 100), Argb(90, 82, 75), Argb(40, 36, 34))},
        {FILE_TEXTURE_VENDOR, Bands(Argb(200, 160, 130), Argb(150, 50, 60), Argb(60, 50, 70), Argb(240, 230, 210))},
        {FILE_TEXTURE_WOOD, Bands(Argb(190, 150, 100), Argb(150, 105, 60), Argb(120, 85, 50), Argb(95, 65, 35))},
        {FILE_TEXTURE_STONE, Bands(Argb(180, 178, 170), Argb(165, 162, 155), Argb(140, 138, 132), Argb(110, 108, 104))},
        {FILE_TEXTURE_METAL, Bands(Argb(215, 220, 228), Argb(190, 195, 205), Argb(160, 165, 175), Argb(120, 125, 135))},
    };
    for (uint32_t race = 0; race < 5; ++race)
        files.push_back({FILE_TEXTURE_FOOTPRINT_FIRST + race, Footprint(race)});
    files.push_back({FILE_TEXTURE_SHADOW, Shadow()});
    files.push_back({FILE_TEXTURE_TARGET_RING, TargetRing()});
    // The creation screen's bodies.
    for (uint32_t body = 0; body < WORLD_BODY_RACES * WORLD_BODY_SEXES; ++body) {
        const std::array<uint32_t, 4> colours = WorldBodyColours(body);
        files.push_back({FILE_TEXTURE_BODY_FIRST + body, Bands(colours[0], colours[1], colours[2], colours[3])});
    }
    for (WorldFile& model : WorldModels())
        files.push_back(std::move(model));
    files.push_back({COMPOSITE_DATA_FILE_ID, WorldCompositeData()});
    const std::vector<uint8_t> animation = WorldAnimationFile();
    files.push_back({ANIM_FILE_ID, animation});
    files.push_back({ANIM_FILE_ID_INTERACTIVE, animation});
    for (WorldFile& file : WorldMapFiles())
        files.push_back(std::move(file));
    // The emote timing table: the demo's models time no emotes of their own.
    const std::vector<uint8_t> emotes = EmoteTest::Write({});
    files.push_back({EMOTE_FILE_ID, emotes});
    files.push_back({EMOTE_FILE_ID_INTERACTIVE, emotes});
    for (WorldFile& file : CreationSceneFiles())
        files.push_back(std::move(file));
    for (WorldFile& file : FrontEndFiles())
        files.push_back(std::move(file));
    return files;
}

std::string WorldSettings() {
    std::string text = "[Game.Footprints]\nmaterial = " + std::to_string(FILE_FOOTPRINT_MATERIAL) + "\nraceTextures = ";
    for (uint32_t race = 0; race < 5; ++race)
        text += std::to_string(FILE_TEXTURE_FOOTPRINT_FIRST + race) + (race < 4 ? ", " : "\n");
    text += "[Game.Shadows]\nmaterial = " + std::to_string(FILE_FOOTPRINT_MATERIAL) +
            "\ntexture = " + std::to_string(FILE_TEXTURE_SHADOW) + "\n";
    text += "[Game.TargetRing]\nmaterial = " + std::to_string(FILE_FOOTPRINT_MATERIAL) +
            "\ntexture = " + std::to_string(FILE_TEXTURE_TARGET_RING) + "\n";
    return text;
}

std::vector<uint8_t> WorldMapFile() {
    Environment env;
    TerrainChunk terrain;
    Props props;
    const NMap::MapParamData params{RectF{-WORLD_HALF_EXTENT, -WORLD_HALF_EXTENT, WORLD_HALF_EXTENT, WORLD_HALF_EXTENT},
                                    1, {1, 2, 3, 4}};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
    bool ok = pf->WriteChunk(NMap::MAP_CHUNK_PARAMS, 0, NMap::Layout::MapParam, &params) > 0 &&
              pf->WriteChunk(NMap::MAP_CHUNK_ENV, NMap::MAP_ENV_CHUNK_VERSION, NMap::Layout::PackMapEnvironmentV70,
                             env.builder.Root()) > 0 &&
              pf->WriteChunk(NMap::MAP_CHUNK_TERRAIN, NMap::TRN_CHUNK_VERSION, NMap::Layout::PackMapTerrainV14,
                             &terrain.data) > 0 &&
              pf->WriteChunk(NMap::MAP_CHUNK_PROP, 20, NMap::Layout::PackMapPropV20, &props.chunk) > 0;
    TFArray<uint8_t> out;
    ok = ok && pf->Write(&out);
    pf->Release();
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

}  // namespace Demo
