// The demo's world map: the map layout of the road's map (one continent,
// one floor, one region, one map) and the floor's images. Each image is a
// page table ("PGTB") whose pages are small drawn textures of the island
// where the map lies and solid sea elsewhere; the parchment images are solid
// pages. The world map's own materials and fixed textures come with them.

#include "Tests/Demo/DemoWorld.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/PagedImage/PagedImage.h"
#include "Engine/Map/PagedImage/PagedImageTestSupport.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Demo/DemoIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

namespace vl_shaders {
extern const uint32_t Dx9MatSimple[], Dx9MatSimpleCount;
}

namespace Demo {

namespace {

using namespace PagedImageRecords;

// Continent pixels a page covers at full resolution, and the texels a page
// texture has a side.
constexpr uint32_t PAGE_PIXELS = 512;
constexpr uint32_t PAGE_TEXELS = 128;
constexpr uint32_t CONTINENT = static_cast<uint32_t>(WORLD_MAP_CONTINENT_SIZE);

// The floor's images: the satellite images of the four zoom levels and the
// backdrop (each a power of two below the continent), then the parchment
// images the world map blends with them.
struct Image {
    uint32_t fileId;
    uint32_t shift;
    bool drawn;
};
enum : uint32_t {
    FILE_SECTOR_IMAGE = FILE_WORLD_MAP_FIRST,
    FILE_MAP_IMAGE,
    FILE_REGION_IMAGE,
    FILE_CONTINENT_IMAGE,
    FILE_BACKDROP_IMAGE,
    FILE_MAP_PARCHMENT,
    FILE_REGION_PARCHMENT,
    FILE_CONTINENT_PARCHMENT,
    FILE_BACKDROP_PARCHMENT,
    // The page textures follow, in the order the images draw them.
    FILE_PAGE_FIRST = FILE_WORLD_MAP_FIRST + 0x10,
};
constexpr Image IMAGES[] = {
    {FILE_SECTOR_IMAGE, 0, true},        {FILE_MAP_IMAGE, 1, true},          {FILE_REGION_IMAGE, 2, true},
    {FILE_CONTINENT_IMAGE, 3, true},     {FILE_BACKDROP_IMAGE, 5, true},     {FILE_MAP_PARCHMENT, 1, false},
    {FILE_REGION_PARCHMENT, 2, false},   {FILE_CONTINENT_PARCHMENT, 3, false}, {FILE_BACKDROP_PARCHMENT, 5, false},
};

constexpr uint32_t DEEP_SEA = 0xFF1E4A78u;
constexpr uint32_t PARCHMENT = 0xFFD8C8A0u;

std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0xFF000000u;
    for (uint32_t shift : {0u, 8u, 16u}) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

// The map's colour at a world point: the sea deepening offshore, the beach,
// the plateau's grass and the hill's rock above it, lit a little from the
// north-west so that the slopes read.
uint32_t WorldColour(float x, float y) {
    const float h = WorldGroundHeight(x, y);
    if (h > 0.0f)
        return Mix(0xFF3C8CC8u, DEEP_SEA, h / 220.0f);
    if (h > -45.0f)
        return Mix(0xFFE0D098u, 0xFFC8B478u, -h / 45.0f);
    const float slope = WorldGroundHeight(x - 40.0f, y + 40.0f) - h;
    const float light = std::clamp(1.0f + slope / 60.0f, 0.75f, 1.2f);
    const uint32_t ground = h > -260.0f ? Mix(0xFF5C9A48u, 0xFF4A8040u, (-h - 45.0f) / 215.0f)
                                        : Mix(0xFF8C8478u, 0xFFB0AAA0u, (-h - 260.0f) / 300.0f);
    return Mix(0xFF000000u, ground, light / 1.2f);
}

// The colour at a continent pixel: the map's picture inside its rectangle,
// the deep sea around it.
uint32_t ContinentColour(float cx, float cy) {
    const float* c = WORLD_MAP_CONTINENT_RECT;
    if (cx < c[0] || cx >= c[2] || cy < c[1] || cy >= c[3])
        return DEEP_SEA;
    const float fx = (cx - c[0]) / (c[2] - c[0]), fy = (cy - c[1]) / (c[3] - c[1]);
    // The continent's y runs down, the world's up.
    return WorldColour(-WORLD_HALF_EXTENT + fx * 2 * WORLD_HALF_EXTENT, WORLD_HALF_EXTENT - fy * 2 * WORLD_HALF_EXTENT);
}

void SolidColour(uint32_t argb, uint8_t out[4]) {
    // Blue, green, red, alpha.
    out[0] = static_cast<uint8_t>(argb);
    out[1] = static_cast<uint8_t>(argb >> 8);
    out[2] = static_cast<uint8_t>(argb >> 16);
    out[3] = static_cast<uint8_t>(argb >> 24);
}

// The page table of an image and, for a drawn one, its page textures (ids
// from *nextId on). A drawn image has two layers of the same pages; pages
// off the map are solid sea, a parchment's pages solid parchment.
std::vector<uint8_t> PageTable(const Image& image, uint32_t* nextId, std::vector<WorldFile>* pages) {
    const uint32_t side = (CONTINENT >> image.shift) / PAGE_PIXELS;
    const float span = static_cast<float>(PAGE_PIXELS << image.shift);
    const float* c = WORLD_MAP_CONTINENT_RECT;
    std::deque<std::u16string> names;
    std::vector<PageRec> records;
    const uint32_t layers = image.drawn ? 2 : 1;
    for (uint32_t py = 0; py < side; ++py)
        for (uint32_t px = 0; px < side; ++px) {
            const float x0 = static_cast<float>(px) * span, y0 = static_cast<float>(py) * span;
            const bool onMap = image.drawn && x0 < c[2] && x0 + span > c[0] && y0 < c[3] && y0 + span > c[1];
            PageRec page{0, {px, py}, nullptr, onMap ? 0u : 1u, {}};
            SolidColour(image.drawn ? DEEP_SEA : PARCHMENT, page.solidColor);
            if (onMap) {
                const uint32_t id = (*nextId)++;
                pages->push_back({id, WorldTexture(PAGE_TEXELS, PAGE_TEXELS, [&](uint32_t x, uint32_t y) {
                                      const float step = span / PAGE_TEXELS;
                                      return ContinentColour(x0 + (static_cast<float>(x) + 0.5f) * step,
                                                             y0 + (static_cast<float>(y) + 0.5f) * step);
                                  })});
                page.filename = names.emplace_back(IdPath(id)).c_str();
            }
            for (uint32_t layer = 0; layer < layers; ++layer) {
                page.layer = layer;
                records.push_back(page);
            }
        }
    const uint32_t rgba = PackChunkId("RGBA");
    LayerRec layer{{PAGE_PIXELS, PAGE_PIXELS}, {PAGE_PIXELS, PAGE_PIXELS}, rgba, rgba, rgba};
    LayerRec layerList[2] = {layer, layer};
    // Stripped pages only: no mip levels are asked of the page textures.
    const TableRec table{{layers, layerList}, {0, nullptr}, {static_cast<uint32_t>(records.size()), records.data()}, 1};
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("pimg"));
    TFArray<uint8_t> out;
    const bool written =
        pack->WriteChunk(NMap::PAGED_IMAGE_CHUNK, NMap::PAGED_IMAGE_VERSION, NMap::Layout::PagedImageTableDataV3, &table) >
            0 &&
        pack->Write(&out);
    pack->Release();
    return written ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// The world map's material of a count of textures (as many as its models
// give it): its first texture at the first coordinate set,
// clamped, drawn over the target by the texture's alpha, without depth. The
// model's opacity is not applied: the levels' fades show as cuts. It sorts
// with the UI's materials (group 0), so that the models' own sort values
// put the marks over the tiles.
std::vector<uint8_t> MapMaterial(uint32_t textureCount) {
    const uint8_t count = static_cast<uint8_t>(textureCount);
    AmatGr grmt = {count, count, 0, 0, 0, 0, 0, 0x940, 0, {0, 0, 1, 1}};
    constexpr uint32_t ADDRESS_CLAMP = 3;
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, ADDRESS_CLAMP,
                                          ADDRESS_CLAMP, 2, 2, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(samplerState)}};
    std::vector<uint32_t> tokens(vl_shaders::Dx9MatSimple, vl_shaders::Dx9MatSimple + vl_shaders::Dx9MatSimpleCount);
    std::vector<DxShaderCode> shaders = {{ArrayOf(tokens), {0, nullptr}, {0, nullptr}, 1}};
    // Render states 0..63 as two mask words, then the values of the set bits:
    // blending (19, 20, 27) source alpha over the target. Depth and culling
    // are the draw's: the pass flags turn the depth test and writes off, and
    // no cull flag draws both sides.
    std::vector<uint32_t> renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 5, 6, 1};
    std::vector<uint32_t> samplerIndex = {0};
    // Set 0 into texcoord 0.
    std::vector<uint32_t> texGen = {0u};
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, DX_PASS_NO_DEPTH | DX_PASS_NO_DEPTH_WRITE};
    return AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
}

// The textures each model of the world map gives its material: the
// chunks' pages, masks and fixed textures; the fade's one; the two clouds.
const std::pair<uint32_t, uint32_t> WORLD_MAP_MATERIAL_TEXTURES[] = {
    {WorldMap::WORLD_MAP_ASSET_CHUNK_MATERIAL, WorldMap::CHUNK_TEXTURES},
    {WorldMap::WORLD_MAP_ASSET_FADE_MATERIAL, 1},
    {WorldMap::WORLD_MAP_ASSET_CLOUD_MATERIAL, 2},
};

// The file id the world map names one of its assets by.
uint32_t AssetId(uint32_t asset) {
    return FileConvertPathToId(WorldMap::WorldMapAsset(asset), nullptr);
}

std::u16string Text(float value) {
    const std::string text = std::to_string(static_cast<int32_t>(std::lround(value)));
    return std::u16string(text.begin(), text.end());
}

std::u16string Rect(const float r[4]) {
    return Text(r[0]) + u"," + Text(r[1]) + u"," + Text(r[2]) + u"," + Text(r[3]);
}

}  // namespace

std::vector<WorldFile> WorldMapFiles() {
    std::vector<WorldFile> files;
    uint32_t nextId = FILE_PAGE_FIRST;
    for (const Image& image : IMAGES) {
        std::vector<uint8_t> table = PageTable(image, &nextId, &files);
        files.push_back({image.fileId, std::move(table)});
    }
    // The chunks, the floor's fade and the clouds draw with the one material,
    // each file taking the textures its models give; the fixed textures
    // every image blends with are plain.
    for (const auto& [asset, textures] : WORLD_MAP_MATERIAL_TEXTURES)
        files.push_back({AssetId(asset), MapMaterial(textures)});
    files.push_back({AssetId(WorldMap::WORLD_MAP_ASSET_FIXED_TEXTURE_0),
                     WorldTexture(8, 8, [](uint32_t, uint32_t) { return 0xFF808080u; })});
    files.push_back({AssetId(WorldMap::WORLD_MAP_ASSET_FIXED_TEXTURE_1),
                     WorldTexture(8, 8, [](uint32_t, uint32_t) { return 0xFF808080u; })});
    // The default clouds are clear: the material draws them at full
    // strength whatever the zoom, and any alpha they had would thin the
    // map's picture where they lie.
    for (uint32_t asset : {WorldMap::WORLD_MAP_ASSET_CLOUDS_0, WorldMap::WORLD_MAP_ASSET_CLOUDS_1})
        files.push_back({AssetId(asset), WorldTexture(8, 8, [](uint32_t, uint32_t) { return 0x00FFFFFFu; })});
    return files;
}

void WorldMapContent(Xml::CXmlNode* root, std::vector<std::u16string>* fileNames, const wchar* mapName,
                     uint32_t mapText) {
    using ContentTest::CFileWriter;
    auto file = [fileNames](uint32_t id) { return WorldFileIndex(fileNames, id); };
    const std::u16string size = Text(static_cast<float>(CONTINENT)) + u"," + Text(static_cast<float>(CONTINENT));
    const float* c = WORLD_MAP_CONTINENT_RECT;
    // The view stays near the map: its rectangle and a margin (y up). The
    // widest it reaches lies a little past the map zoom level (1), so the
    // region's name shows from that level out and the map's at every level.
    const float margin = 1024.0f, fh = static_cast<float>(CONTINENT);
    const float clamp[4] = {c[0] - margin, fh - c[3] - margin, c[2] + margin, fh - c[1] + margin};
    const float world[4] = {-WORLD_HALF_EXTENT, -WORLD_HALF_EXTENT, WORLD_HALF_EXTENT, WORLD_HALF_EXTENT};
    const std::u16string centre = Text((c[0] + c[2]) / 2) + u"," + Text((c[1] + c[3]) / 2);
    // The region's name lies over the sea just north of the island's shore
    // (some 1170 pixels north of the centre), in view once the whole island is.
    const std::u16string regionLabel = Text((c[0] + c[2]) / 2) + u"," + Text(c[1] + 768.0f);
    const std::u16string regionDims = Text(c[2] - c[0]) + u"," + Text(c[3] - c[1]);
    const std::u16string corner = Text(c[0]) + u"," + Text(c[1]);

    Xml::CXmlNode* layout = CFileWriter::Add(root, u"MapLayoutDef", {{u"Name", u"DemoMapLayout"}});
    Xml::CXmlNode* continent = CFileWriter::Add(layout, u"Continent", {});
    const std::u16string files[] = {file(FILE_BACKDROP_IMAGE),       file(FILE_CONTINENT_IMAGE),
                                    file(FILE_REGION_IMAGE),         file(FILE_MAP_IMAGE),
                                    file(FILE_SECTOR_IMAGE),         file(FILE_BACKDROP_PARCHMENT),
                                    file(FILE_CONTINENT_PARCHMENT),  file(FILE_REGION_PARCHMENT),
                                    file(FILE_MAP_PARCHMENT)};
    const std::u16string clampView = Rect(clamp);
    const std::u16string floorId = Text(static_cast<float>(WORLD_MAP_FLOOR));
    Xml::CXmlNode* floor = CFileWriter::Add(continent, u"Floor",
                                            {{u"Floor", floorId.c_str()},
                                             {u"DimsTexture", size.c_str()},
                                             {u"CoordLabel", centre.c_str()},
                                             {u"FileBackdropSatellite", files[0].c_str()},
                                             {u"FileContinentSatellite", files[1].c_str()},
                                             {u"FileRegionSatellite", files[2].c_str()},
                                             {u"FileMapSatellite", files[3].c_str()},
                                             {u"FileSectorSatellite", files[4].c_str()},
                                             {u"FileBackdropParchment", files[5].c_str()},
                                             {u"FileContinentParchment", files[6].c_str()},
                                             {u"FileRegionParchment", files[7].c_str()},
                                             {u"FileMapParchment", files[8].c_str()},
                                             {u"ClampView", clampView.c_str()}});
    Xml::CXmlNode* region = CFileWriter::Add(floor, u"Region",
                                             {{u"DimsRegion", regionDims.c_str()},
                                              {u"CoordCorner", corner.c_str()},
                                              {u"CoordLabel", regionLabel.c_str()},
                                              {u"OpacityContinent", u"1"},
                                              {u"OpacityRegion", u"1"},
                                              {u"OpacityMap", u"1"}});
    const std::u16string regionText = Text(static_cast<float>(TEXT_REGION_NAME));
    CFileWriter::Add(region, u"TextLabel", {{u"Id", regionText.c_str()}});
    const std::u16string continentRect = Rect(c), mapRect = Rect(world);
    Xml::CXmlNode* map = CFileWriter::Add(region, u"Map",
                                          {{u"Name", mapName},
                                           {u"CoordLabel", centre.c_str()},
                                           {u"ContinentRectColor", continentRect.c_str()},
                                           {u"MapRect", mapRect.c_str()},
                                           {u"OpacityContinent", u"1"},
                                           {u"OpacityRegion", u"1"},
                                           {u"OpacityMap", u"1"},
                                           {u"OpacitySector", u"1"}});
    const std::u16string mapTextId = Text(static_cast<float>(mapText));
    CFileWriter::Add(map, u"TextLabel", {{u"Id", mapTextId.c_str()}});
}

}  // namespace Demo
