#include "Engine/Map/Format/MapObjectLayouts.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

TEST(MapObjectLayouts, RecordsHaveTheFileSizesOfTheFormat) {
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
    };
    using namespace NMap::Layout;
    const Case cases[] = {
        {PackMapPropV20, 60}, {PackMapPropObjV20, 102}, {PackMapPropObjAnimSeqV20, 110},
        {PackMapPropObjInstanceV20, 118}, {PackMapPropObjMetaV20, 127}, {PackMapPropObjToolV20, 21},
        {PackMapPropObjVolumeV20, 61}, {PackMapPropConstantV17, 24}, {PackMapPropTransformV20, 28},
        {BROADPHASE_PACK_TYPE, 8}, {PackMapZonesV21, 26}, {PackMapZoneDefV21, 28}, {PackMapZoneV21, 83},
        {PackMapZoneLayerDefV18, 95}, {PackMapZoneLayerDefV19, 103}, {PackMapZoneLayerDefV20, 99},
        {PackMapZoneLayerDefV21, 107}, {PackMapZonePageTableV9, 12}, {PackMapZoneEncodingDataV21, 3},
        {PackMapZoneCollideDataV21, 12}, {PackMapZoneModelV21, 26}, {PackMapZonePageV9, 25},
        {PackMapDecalsV9, 8}, {PackMapDecalV9, 181}, {PackMapDecalVertexV8, 48}, {PackMapShadowV1, 148},
        {PackMapShadowV0, 112}, {PackMapShadowTileV1, 12}, {PackMapShadowExtV1, 12},
    };
    for (const Case& c : cases) {
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
    }
    // The field named "byte" sits at 100 of the shared prop record.
    EXPECT_EQ(PackDefSize(PackMapPropObjV20, PACK_FILE_POINTER_BYTES) - 2, 100u);
    EXPECT_STREQ(PackMapPropObjV20[15].name, "byte");
    // The in-memory records the modules read.
    EXPECT_EQ(PackDefSize(PackMapPropV20, PACK_MEM_POINTER_BYTES), sizeof(MapPropChunkData));
    EXPECT_EQ(PackDefSize(PackMapPropObjV20, PACK_MEM_POINTER_BYTES), sizeof(MapPropObjData));
    EXPECT_EQ(PackDefSize(PackMapPropObjAnimSeqV20, PACK_MEM_POINTER_BYTES), sizeof(MapPropObjAnimData));
    EXPECT_EQ(PackDefSize(PackMapPropObjInstanceV20, PACK_MEM_POINTER_BYTES), sizeof(MapPropObjInstanceData));
    EXPECT_EQ(PackDefSize(PackMapZonesV21, PACK_MEM_POINTER_BYTES), sizeof(MapZoneChunkData));
    EXPECT_EQ(PackDefSize(PackMapZoneDefV21, PACK_MEM_POINTER_BYTES), sizeof(MapZoneDefData));
    EXPECT_EQ(PackDefSize(PackMapZoneV21, PACK_MEM_POINTER_BYTES), sizeof(MapZoneData));
    EXPECT_EQ(PackDefSize(PackMapZoneLayerDefV21, PACK_MEM_POINTER_BYTES), sizeof(MapZoneLayerDefData));
    EXPECT_EQ(PackDefSize(PackMapZoneLayerDefV19, PACK_MEM_POINTER_BYTES), sizeof(MapZoneLayerDefV19Data));
    EXPECT_EQ(PackDefSize(PackMapZoneModelV21, PACK_MEM_POINTER_BYTES), sizeof(MapZoneModelData));
    EXPECT_EQ(PackDefSize(PackMapDecalsV9, PACK_MEM_POINTER_BYTES), sizeof(MapDecalChunkData));
    EXPECT_EQ(PackDefSize(PackMapDecalV9, PACK_MEM_POINTER_BYTES), sizeof(MapDecalData));
    // The table names the newest layouts.
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_PROP), PackMapPropV20);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_ZONE), PackMapZonesV21);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_DECAL), PackMapDecalsV9);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_SHADOW), PackMapShadowV1);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_SHADOW_EXT), PackMapShadowExtV1);
}

namespace {

// The version-17 layer: three colour ranges and no jitter.
struct __attribute__((packed)) LayerV18 {
    uint8_t head[50];
    Vec2 hslRanges[3];
    uint8_t noise;
    uint32_t layerFlags;
    const wchar* materialname;
    PackArray<MapZoneModelData> modelArray;
    MapZoneModelData* subModel;
};

}  // namespace

// Version 17 goes through 18 (four ranges, reset), 19 (three ranges: the
// fourth is cut), 20 (four again: the fourth filled); the rest is carried.
TEST(MapObjectLayouts, AnOldZoneChunkEndsWithFourColourRangesAndKeepsItsModels) {
    MapZoneModelData model{u"Art/Grass.amdl2", 0.5f, 3, {1, 2, 3}, {7, 9}};
    LayerV18 layer{};
    layer.head[0] = 4;  // type
    layer.hslRanges[0] = {5, 6};
    layer.noise = 11;
    layer.layerFlags = 0x40;
    layer.modelArray = {1, &model};
    MapZoneDefDataOf<LayerV18> def{u"Art/Meadow.zdef", 77, {1, &layer}, 123456789ull, nullptr};
    MapZoneData zone{};
    zone.defToken = 77;
    zone.broadId = 1;
    MapZoneChunkDataOf<LayerV18> zones{{1, &def}, {1, &zone}, {}, 2};
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_ZONE, 17, Layout::PackMapZonesV18, &zones}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    uint32_t bytes = 0;
    const auto* out = static_cast<const MapZoneChunkData*>(pf->LockChunk(MAP_CHUNK_ZONE, 20, &bytes));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->zoneDefArray.count, 1u);
    const MapZoneDefData& d = out->zoneDefArray.data[0];
    EXPECT_EQ(d.token, 77u);
    EXPECT_EQ(d.timeStamp, 123456789ull);
    ASSERT_EQ(d.layerDefArray.count, 1u);
    MapZoneLayerDefData l;
    memcpy(&l, &d.layerDefArray.data[0], sizeof(l));
    EXPECT_EQ(l.type, 4);
    EXPECT_EQ(l.noise, 11);
    EXPECT_EQ(l.layerFlags, 0x40u);
    const float expected[4][2] = {{0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(l.hslRanges[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_NEAR(l.hslRanges[i].y, expected[i][1]) << i;
    }
    EXPECT_FLOAT_NEAR(l.instanceScaleJitter, 0.0f);
    ASSERT_EQ(l.modelArray.count, 1u);
    MapZoneModelData m;
    memcpy(&m, l.modelArray.data, sizeof(m));
    EXPECT_EQ(std::u16string(m.filename), u"Art/Grass.amdl2");
    EXPECT_EQ(m.zOffsets[1], 9);
    EXPECT_EQ(out->zoneArray.count, 1u);
    EXPECT_EQ(out->maxBroadId, 2);
    pf->UnlockChunk(MAP_CHUNK_ZONE);
    pf->Release();
}

TEST(MapObjectLayouts, AnOldShadowMapIsDroppedOnConversion) {
    struct __attribute__((packed)) {
        uint32_t shadowDims[2];
        uint32_t tileDims[2];
        PackArray<void> tiles;
        float worldToShadow[16];
        float s[2], t[2], u[2];
    } shadow{{512, 512}, {64, 64}, {}, {1, 0, 0, 0}, {1, 2}, {3, 4}, {5, 6}};
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_SHADOW, 0, Layout::PackMapShadowV0, &shadow}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    uint32_t bytes = 0;
    const auto* out = static_cast<const uint8_t*>(pf->LockChunk(MAP_CHUNK_SHADOW, 1, &bytes));
    ASSERT_TRUE(out);
    ASSERT_GE(bytes, PackDefSize(Layout::PackMapShadowV1, PACK_MEM_POINTER_BYTES));
    for (uint32_t i = 0; i < PackDefSize(Layout::PackMapShadowV1, PACK_MEM_POINTER_BYTES); ++i)
        ASSERT_EQ(out[i], 0) << i;
    pf->UnlockChunk(MAP_CHUNK_SHADOW);
    pf->Release();
}
