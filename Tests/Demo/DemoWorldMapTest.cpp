// The demo's world map read back by the client's own readers: the map
// layout finds the road's map and converts its positions into the floor's
// images, whose page tables read and whose pages show the island where the
// world has it.

#include "Tests/Demo/DemoWorld.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Map/PagedImage/PagedImage.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/WorldMapModel/WmmContentLayout.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The demo's common content with the road's map definition beside the
// layout, as the content context the map layout reads.
class CLayoutContent : public Content::IContext {
public:
    CLayoutContent() {
        ContentTest::CFileWriter common(u"Vlm.Common");
        const std::string id = std::to_string(Road::ROAD_MAP_ID);
        const std::u16string dataId(id.begin(), id.end());
        common.Def(u"MapDef", {{u"Name", u"Harbour"}, {u"DataId", dataId.c_str()}, {u"MapName", u"Harbour"}});
        Demo::WorldMapContent(common.Root(), &m_fileNames, u"Vlm.Common.Harbour", Road::ROAD_MAP_TEXT);
        const std::vector<uint8_t> bytes = common.Bytes();
        const Content::ContentFile file = {u"Vlm.Common", static_cast<uint32_t>(bytes.size()), bytes.data()};
        std::vector<const wchar*> names;
        for (const std::u16string& name : m_fileNames)
            names.push_back(name.c_str());
        m_pool = ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, &file,
                                  {static_cast<uint32_t>(names.size()), names.data()});
        ContentContextSet(this);
    }
    ~CLayoutContent() override {
        ContentContextSet(nullptr);
        MemDelete(m_pool);
    }
    CLayoutContent(const CLayoutContent&) = delete;
    CLayoutContent& operator=(const CLayoutContent&) = delete;

    bool Loaded() const { return m_pool != nullptr; }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return m_pool->IterateFrom(type, iterator);
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        return m_pool->FindByName(type, name);
    }

private:
    std::vector<std::u16string> m_fileNames;
    Content::CPool* m_pool = nullptr;
};

// Records the files the paged images open as textures; the textures are
// counted stand-ins.
class CFileGraphics final : public Gr::CFrameGraphics {
public:
    std::vector<std::u16string> opened;
    CIGrTexture* GrTex2dCreateFromFile(const wchar* fileName, uint32_t, uint32_t) override {
        opened.emplace_back(fileName);
        return Counted();
    }
    CIGrTexture* GrBuildColorTexture(const uint8_t*, uint32_t, uint32_t) override { return Counted(); }

private:
    class CFakeTexture final : public CRefObject {};
    static CIGrTexture* Counted() {
        CFakeTexture* texture = new CFakeTexture;
        texture->AddRef();
        return reinterpret_cast<CIGrTexture*>(static_cast<CRefObject*>(texture));
    }
};

const Demo::WorldFile* FileByPath(const std::vector<Demo::WorldFile>& files, const wchar* path) {
    const FileId id = path ? FileConvertPathToId(path, nullptr) : 0;
    for (const Demo::WorldFile& file : files)
        if (file.id == id)
            return &file;
    return nullptr;
}

}  // namespace

// Each of the world map's materials takes as many textures as the map's
// models give it (more would be logged at every model the map makes).
TEST(DemoWorldMap, EachMaterialTakesTheTexturesItsModelsGive) {
    const struct {
        uint32_t asset;
        uint32_t textures;
    } materials[] = {{WorldMap::WORLD_MAP_ASSET_CHUNK_MATERIAL, WorldMap::CHUNK_TEXTURES},
                     {WorldMap::WORLD_MAP_ASSET_FADE_MATERIAL, 1},
                     {WorldMap::WORLD_MAP_ASSET_CLOUD_MATERIAL, 2}};
    const std::vector<Demo::WorldFile> files = Demo::WorldMapFiles();
    for (const auto& m : materials) {
        SCOPED_TRACE(m.asset);
        const Demo::WorldFile* file = FileByPath(files, WorldMap::WorldMapAsset(m.asset));
        ASSERT_NE(nullptr, file);
        NPackFile::CPackFile* material = AmatLoadFromMemory(static_cast<uint32_t>(file->bytes.size()), file->bytes.data());
        ASSERT_NE(nullptr, material);
        const AmatGr* grmt = AmatGetGrmt(material);
        ASSERT_NE(nullptr, grmt);
        EXPECT_EQ(m.textures, grmt->texCount);
        AmatUnlock(material, AMAT_CHUNK_GRMT);
        material->Release();
    }
}

// The layout names the road's map on the default floor of its one continent, with the
// world rectangle of the terrain and a continent rectangle inside the floor's
// image; world positions convert into that rectangle, north at the top.
TEST(DemoWorldMap, TheLayoutFindsTheRoadsMapAndConvertsItsPositions) {
    TestSupport::CLogLines log;
    CLayoutContent content;
    ASSERT_TRUE(content.Loaded());
    ASSERT_NE(nullptr, MapLayoutGetLayout());
    const Content::CMapLayoutMap* map = MapLayoutFindLayoutMap(Road::ROAD_MAP_ID, nullptr);
    ASSERT_NE(nullptr, map);
    const float* world = map->GetMapRect();
    const float* continent = map->GetContinentRectColor();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(world[i], i < 2 ? -Demo::WORLD_HALF_EXTENT : Demo::WORLD_HALF_EXTENT, 1e-3f) << i;
        EXPECT_NEAR(continent[i], Demo::WORLD_MAP_CONTINENT_RECT[i], 1e-3f) << i;
    }
    uint32_t label = 0;
    map->GetTextLabel(&label);
    EXPECT_EQ(Road::ROAD_MAP_TEXT, label);
    const Content::CMapLayoutContinent* first = MapLayoutGetLayout()->GetContinent(0);
    ASSERT_TRUE(first && first->GetFloorCount() == 1);
    const Content::CMapLayoutContinentFloor* floor = first->GetFloor(0);
    EXPECT_EQ(Demo::WORLD_MAP_FLOOR, floor->GetFloor());
    EXPECT_EQ(Demo::WORLD_MAP_CONTINENT_SIZE, floor->GetDimsTexture()[0]);
    EXPECT_EQ(Demo::WORLD_MAP_CONTINENT_SIZE, floor->GetDimsTexture()[1]);

    const struct {
        float world[2];
        float continent[2];
    } points[] = {
        {{-Demo::WORLD_HALF_EXTENT, Demo::WORLD_HALF_EXTENT}, {continent[0], continent[1]}},
        {{Demo::WORLD_HALF_EXTENT, -Demo::WORLD_HALF_EXTENT}, {continent[2], continent[3]}},
        {{0.0f, 0.0f}, {(continent[0] + continent[2]) / 2, (continent[1] + continent[3]) / 2}},
    };
    for (const auto& p : points) {
        const float in[3] = {p.world[0], p.world[1], 0.0f};
        float out[3] = {};
        MapLayoutWorldToContinent(out, in, Road::ROAD_MAP_ID);
        EXPECT_NEAR(out[0], p.continent[0], 0.01f) << p.world[0] << ", " << p.world[1];
        EXPECT_NEAR(out[1], p.continent[1], 0.01f) << p.world[0] << ", " << p.world[1];
    }
    EXPECT_EQ(0u, log.Count(std::string_view(), LOG_ERROR));
}

// The world map's labels as the client reads them: the region's name over
// the island shows from the map zoom level (1) out, which the view reaches
// when the whole island is in it; the map's name shows at every level.
TEST(DemoWorldMap, TheRegionsAndTheMapsNamesShowAtTheZoomsTheViewReaches) {
    TestSupport::CLogLines log;
    CLayoutContent content;
    ASSERT_TRUE(content.Loaded());
    const Content::CMapLayoutContinent* first = MapLayoutGetLayout()->GetContinent(0);
    ASSERT_NE(nullptr, first);
    WorldMapModel::WmmContentContinent continent;
    WorldMapModel::WmmContinentFromContent(*first, &continent);
    ASSERT_EQ(1u, continent.layout.floors.size());
    ASSERT_EQ(1u, continent.layout.floors[0].regions.size());
    const WorldMapModel::WmmRegionLayout& region = continent.layout.floors[0].regions[0];
    EXPECT_EQ(Demo::TEXT_REGION_NAME, region.nameTextId);
    ASSERT_EQ(1u, region.maps.size());
    const WorldMapModel::WmmMapLayout& map = region.maps[0];
    EXPECT_EQ(Road::ROAD_MAP_TEXT, map.nameTextId);
    // Both names lie on the map's rectangle of the floor.
    const float* rect = Demo::WORLD_MAP_CONTINENT_RECT;
    for (const WorldMapModel::WmmLayoutEntry* entry : {static_cast<const WorldMapModel::WmmLayoutEntry*>(&region),
                                                       static_cast<const WorldMapModel::WmmLayoutEntry*>(&map)}) {
        EXPECT_GE(static_cast<float>(entry->labelPoint[0]), rect[0]);
        EXPECT_LT(static_cast<float>(entry->labelPoint[0]), rect[2]);
        EXPECT_GE(static_cast<float>(entry->labelPoint[1]), rect[1]);
        EXPECT_LT(static_cast<float>(entry->labelPoint[1]), rect[3]);
    }
    for (uint32_t level = 0; level < WorldMapModel::WORLD_MAP_ZOOM_LEVELS; ++level) {
        EXPECT_NEAR(level >= 1 ? 1.0f : 0.0f, region.opacities[level], 1e-6f) << "region, zoom level " << level;
        EXPECT_NEAR(1.0f, map.opacities[level], 1e-6f) << "map, zoom level " << level;
    }
    EXPECT_EQ(0u, log.Count(std::string_view(), LOG_ERROR));
}

// Every image the floor names is a page table the paged-image reader takes,
// cut in 512-pixel pages over the image's whole size. The full-resolution
// image shows the island where the world has it: grass at the road's start,
// rock on the hill to the north-east, the sea offshore.
TEST(DemoWorldMap, TheFloorsImagesReadAndShowTheIslandWhereTheWorldHasIt) {
    TestSupport::CLogLines log;
    CLayoutContent content;
    ASSERT_TRUE(content.Loaded());
    const Content::CMapLayoutContinentFloor* floor = MapLayoutGetLayout()->GetContinent(0)->GetFloor(0);
    const std::vector<Demo::WorldFile> files = Demo::WorldMapFiles();
    MapTest::CFakeAssets assets;
    for (const Demo::WorldFile& file : files) {
        wchar path[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdPath(file.id, path));
        assets.Add(path, file.bytes);
    }
    CFileGraphics graphics;
    GrFrameGraphicsSet(&graphics);
    auto open = [](Content::NameKey key) -> NMap::IPagedImage* {
        if (!key.str)
            return nullptr;
        NMap::IPagedImage* image = NMap::PagedImageTextureCreate(key.str, 140);
        for (int i = 0; i < 10 && !image->IsReady(); ++i) {
            MapTest::CFakeAssets::Pump();
            PagedImagePumpLoads();
        }
        return image;
    };
    const struct {
        Content::NameKey file;
        uint32_t shift;
        uint32_t layers;
    } images[] = {
        {floor->GetFileSectorSatellite(), 0, 2},     {floor->GetFileMapSatellite(), 1, 2},
        {floor->GetFileRegionSatellite(), 2, 2},     {floor->GetFileContinentSatellite(), 3, 2},
        {floor->GetFileBackdropSatellite(), 5, 2},   {floor->GetFileMapParchment(), 1, 1},
        {floor->GetFileRegionParchment(), 2, 1},     {floor->GetFileContinentParchment(), 3, 1},
        {floor->GetFileBackdropParchment(), 5, 1},
    };
    NMap::IPagedImage* sector = nullptr;
    for (const auto& entry : images) {
        NMap::IPagedImage* image = open(entry.file);
        ASSERT_NE(nullptr, image) << "shift " << entry.shift;
        ASSERT_EQ(entry.layers, image->GetLayerCount()) << "shift " << entry.shift;
        const uint32_t side = (static_cast<uint32_t>(Demo::WORLD_MAP_CONTINENT_SIZE) >> entry.shift) / 512;
        for (uint32_t layer = 0; layer < entry.layers; ++layer) {
            uint32_t w = 0, h = 0;
            image->GetPageSize(&w, &h, layer);
            EXPECT_EQ(512u, w);
            EXPECT_EQ(512u, h);
            TFArray<NMap::PagedImageCoord> pages;
            image->GetPagesOfLayer(layer, &pages);
            EXPECT_EQ(side * side, pages.Count()) << "shift " << entry.shift << " layer " << layer;
        }
        if (entry.shift == 0)
            sector = image;
        else
            image->Release();
    }
    ASSERT_NE(nullptr, sector);

    // A world point's texel in the full-resolution image: its page, loaded
    // through the reader, and the texel of the page's texture.
    auto texel = [&](float x, float y) -> uint32_t {
        const float in[3] = {x, y, 0.0f};
        float c[3] = {};
        MapLayoutWorldToContinent(c, in, Road::ROAD_MAP_ID);
        const NMap::PagedImageCoord coord{static_cast<uint32_t>(c[0]) / 512, static_cast<uint32_t>(c[1]) / 512};
        if (sector->GetPageSolid(0, coord, nullptr))
            return 0;
        graphics.opened.clear();
        if (CIGrTexture* texture = sector->GetPageTexture(0, coord))
            graphics.HandleRelease(texture);
        sector->ReleasePage(0, coord);
        const Demo::WorldFile* file = graphics.opened.size() == 1 ? FileByPath(files, graphics.opened[0].c_str()) : nullptr;
        if (!file)
            return 0;
        ImgBits bits = nullptr;
        Coord2u dims(0, 0);
        if (GrImageDecode(static_cast<uint32_t>(file->bytes.size()), file->bytes.data(), &bits, nullptr, &dims, nullptr,
                          IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0) != 1)
            return 0;
        const uint32_t tx = (static_cast<uint32_t>(c[0]) % 512) * dims.x / 512;
        const uint32_t ty = (static_cast<uint32_t>(c[1]) % 512) * dims.y / 512;
        uint32_t value = 0;
        memcpy(&value, bits[0] + 4 * (ty * dims.x + tx), 4);
        ImgMemFree(bits);
        return value;
    };
    auto channel = [](uint32_t argb, uint32_t shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    const uint32_t start = texel(Road::ROAD_START[0], Road::ROAD_START[1]);
    EXPECT_GT(channel(start, 8), channel(start, 16) + 20) << std::hex << start << ": no grass at the start";
    EXPECT_GT(channel(start, 8), channel(start, 0) + 20) << std::hex << start << ": no grass at the start";
    const uint32_t hill = texel(2300.0f, 1900.0f);
    EXPECT_LT(std::abs(channel(hill, 16) - channel(hill, 0)), 30) << std::hex << hill << ": no rock on the hill";
    EXPECT_GT(channel(hill, 16), 100) << std::hex << hill << ": no rock on the hill";
    const uint32_t sea = texel(5600.0f, -5600.0f);
    EXPECT_GT(channel(sea, 0), channel(sea, 16) + 40) << std::hex << sea << ": no sea offshore";
    sector->Release();
    for (int i = 0; i < 10 && NMap::PagedImagePendingLoads(); ++i)
        PagedImagePumpLoads();
    GrFrameGraphicsSet(nullptr);
    EXPECT_EQ(0u, log.Count(std::string_view(), LOG_ERROR));
}
