/*
 * Checks the packed record layouts of map files and the conversion of old chunk versions to newer
 * ones. The first test compares the layout tables with fixed sizes and with the in-memory structs,
 * which matters to the rest because they cast a locked chunk straight to such a struct or array.
 * The other tests fill an old record in local variables, turn it into file bytes with
 * WriteMapFile, parse those and run MapFileApplyChunkFilters. They then lock the chunk at its
 * converted version and compare it with the input. The filters must run before the lock, and a
 * test that gets to its end calls UnlockChunk before Release.
 */
#include "Engine/Map/Format/MapObjectLayouts.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapOldRecordsTestSupport.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace MapTest::Old;

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

TEST(MapObjectLayouts, RecordsHaveTheFileSizesOfTheFormat) {
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
    };
    using namespace NMap::Layout;
    // The sizes are typed in by hand rather than computed, so a member added to, dropped from or
    // retyped in a layout shows up as a wrong number here. They are file sizes: an array takes 8
    // bytes, as in the decal chunk root, which is nothing but one array.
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
        // Older zone versions.
        {PackMapZonesV12, 16}, {PackMapZonesV15, 16}, {PackMapZonesV16, 26}, {PackMapZoneDefV12, 24},
        {PackMapZoneDefV14, 28}, {PackMapZoneLayerDefV12, 66}, {PackMapZoneLayerDefV13, 67},
        {PackMapZoneLayerDefV17, 67}, {PackMapZoneModelV13, 12}, {PackMapZoneModelV17, 24}, {PackMapZoneV15, 81},
        // Older decal versions.
        {PackMapDecalV1, 68}, {PackMapDecalV2, 104}, {PackMapDecalV3, 124}, {PackMapDecalV4, 140},
        {PackMapDecalV5, 164}, {PackMapDecalV6, 165}, {PackMapDecalV7, 173}, {PackMapDecalV8, 181},
        {PackMapDecalVertexV4, 12}, {PackMapDecalsV1, 8},
    };
    for (const Case& c : cases) {
        // The entry after the last member closes a layout. Its arrayCount holds the record's total
        // size and its name labels the failure message, so the size is checked twice: once summed
        // from the members and once as stored in that closing entry.
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
    }
    // The field named "byte" sits at 100 of the shared prop record.
    EXPECT_EQ(PackDefSize(PackMapPropObjV20, PACK_FILE_POINTER_BYTES) - 2, 100u);
    // The index counts members, not bytes, so a member inserted earlier in the layout moves this
    // one even if the total size were kept.
    EXPECT_STREQ(PackMapPropObjV20[15].name, "byte");
    // The in-memory records the modules read.
    EXPECT_EQ(PackDefSize(PackMapPropV20, PACK_MEM_POINTER_BYTES), sizeof(MapPropChunkData));
    // Here pointers have their in-memory width, so the sums differ from the file sizes above. Each
    // must equal sizeof of the struct, since padding or a missing field would shift what is read
    // through a cast chunk pointer.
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
    // These compare addresses, because a size could not tell versions apart: the zone roots V16
    // and V21 are both 26 bytes, and the decal roots V1 and V9 are both 8.
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_ZONE), PackMapZonesV21);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_DECAL), PackMapDecalsV9);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_SHADOW), PackMapShadowV1);
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_SHADOW_EXT), PackMapShadowExtV1);
}

// Version 17 goes through 18 (four ranges, reset), 19 (three ranges: the
// fourth is cut), 20 (four again: the fourth filled); the rest is carried.
TEST(MapObjectLayouts, AnOldZoneChunkEndsWithFourColourRangesAndKeepsItsModels) {
    // The two height offsets, 7 and 9, are already in this record, so conversion has to carry
    // them. In the version 11 test below the old models have none and get a filled-in value
    // instead.
    MapZoneModelData model{u"Art/Grass.amdl2", 0.5f, 3, {1, 2, 3}, {7, 9}};
    MapZoneLayerDefV18Data layer{};
    layer.head[0] = 4;  // type
    // Deliberately unlike any default: the range must come out as {0, 0}, which shows that the
    // step resets old ranges and does not copy them.
    layer.hslRanges[0] = {5, 6};
    layer.noise = 11;
    layer.layerFlags = 0x40;
    layer.modelArray = {1, &model};
    MapZoneDefDataOf<MapZoneLayerDefV18Data> def{u"Art/Meadow.zdef", 77, {1, &layer}, 123456789ull, nullptr};
    MapZoneData zone{};
    zone.defToken = 77;
    zone.broadId = 1;
    MapZoneChunkDataOf<MapZoneLayerDefV18Data> zones{{1, &def}, {1, &zone}, {}, 2};
    // In these tests a zone layout's V number is one above the chunk version it goes with: 17 is
    // written with V18, 11 with V12, and version 20 is read as V21. Decal and shadow chunks use
    // the same number for both. The layout passed here must also match the struct that was filled,
    // as the writer gets only an untyped address.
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
    // A byte copy works at whatever address the packed record sits, so the checks below do not
    // depend on the alignment of the array element.
    memcpy(&l, &d.layerDefArray.data[0], sizeof(l));
    EXPECT_EQ(l.type, 4);
    EXPECT_EQ(l.noise, 11);
    EXPECT_EQ(l.layerFlags, 0x40u);
    // The first three pairs are what is left of the reset ranges after the step to three, and the
    // last, {1, 1}, is the one filled in when the fourth comes back.
    const float expected[4][2] = {{0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(l.hslRanges[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_NEAR(l.hslRanges[i].y, expected[i][1]) << i;
    }
    EXPECT_FLOAT_NEAR(l.instanceScaleJitter, 0.0f);
    ASSERT_EQ(l.modelArray.count, 1u);
    MapZoneModelData m;
    memcpy(&m, l.modelArray.data, sizeof(m));
    // Wrapping the pointer in a string compares the text. Comparing the bare pointers would
    // compare addresses, which differ after a trip through the file.
    EXPECT_EQ(std::u16string(m.filename), u"Art/Grass.amdl2");
    EXPECT_EQ(m.zOffsets[1], 9);
    EXPECT_EQ(out->zoneArray.count, 1u);
    EXPECT_EQ(out->maxBroadId, 2);
    pf->UnlockChunk(MAP_CHUNK_ZONE);
    pf->Release();
}

TEST(MapObjectLayouts, AnOldShadowMapIsDroppedOnConversion) {
    // Packed so that the fields follow each other without gaps, as the V0 layout describes them.
    // In file form that is 8 + 8 + 8 for the array + 64 + 24 = 112 bytes, the size listed in the
    // first test.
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
    // Dropping the shadow map still counts as a conversion: the chunk stays in the file and can be
    // locked as version 1, but its record is blank.
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    uint32_t bytes = 0;
    const auto* out = static_cast<const uint8_t*>(pf->LockChunk(MAP_CHUNK_SHADOW, 1, &bytes));
    ASSERT_TRUE(out);
    // Checked before the loop, which would otherwise read past the end of a shorter chunk.
    ASSERT_GE(bytes, PackDefSize(Layout::PackMapShadowV1, PACK_MEM_POINTER_BYTES));
    // The input held non-zero values such as 512 and 64, so a zero in every byte shows that
    // nothing of it was carried. The loop stops at the first byte that differs and prints its
    // offset.
    for (uint32_t i = 0; i < PackDefSize(Layout::PackMapShadowV1, PACK_MEM_POINTER_BYTES); ++i)
        ASSERT_EQ(out[i], 0) << i;
    pf->UnlockChunk(MAP_CHUNK_SHADOW);
    pf->Release();
}

namespace {


}  // namespace

// Version 11 passes through every later layout: the zones get broad-phase
// ids and boxes from the map's origin (the upgrade of 15 runs again as 16
// and gives the same ids), the models their height offsets, the layers the
// colour ranges of 18 and 20; what the old records held is carried.
TEST(MapObjectLayouts, AVersion11ZoneChunkGetsItsBroadPhaseFromTheMapOrigin) {
    // The old model record ends after the flags. Height offsets and the colour offset are absent
    // here and have to be supplied by the conversion.
    ZoneModelV13 models[2] = {{u"Art/Fern.amdl2", 0.25f, 5}, {u"Art/Moss.amdl2", 0.75f, 6}};
    ZoneModelV13 sub{u"Art/Stone.amdl2", 1.0f, 7};
    ZoneLayerV12 layer{};
    layer.height = 3;
    layer.tiling = 9;
    layer.fadeRange = {100, 200};
    layer.noise = 13;
    layer.layerFlags = 0x21;
    layer.modelArray = {2, models};
    layer.subModel = &sub;
    ZoneDefV12 def{u"Art/Forest.zdef", 55, {1, &layer}, 987654321ull};
    // The rectangles are in whole vertex steps from the map's corner, not in world units. The last
    // member, left empty, plays no part in the checks.
    ZoneV15 zoneRecords[2] = {{1, {0, 0, 32, 16}, {}}, {2, {64, 32, 96, 96}, {}}};
    const ZonesV12 zones{{1, &def}, {2, zoneRecords}};
    // The minimum corner is the origin the boxes are measured from. Its x and y differ, so
    // swapping the two axes would give wrong boxes.
    const MapParamData params = MapTest::Params(RectF{-3072, -6144, 3072, 6144});

    // The second round leaves out the params chunk. Conversion must then still succeed and place
    // the boxes from an origin of (0, 0).
    for (const bool withParams : {true, false}) {
        const Bytes file =
            withParams ? MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params},
                                                                  {MAP_CHUNK_ZONE, 11, Layout::PackMapZonesV12, &zones}})
                       : MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_ZONE, 11, Layout::PackMapZonesV12, &zones}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
        const auto* out = static_cast<const MapZoneChunkData*>(pf->LockChunk(MAP_CHUNK_ZONE, 20, nullptr));
        ASSERT_TRUE(out);
        const Vec2 origin = withParams ? Vec2{-3072, -6144} : Vec2{0, 0};

        ASSERT_EQ(out->zoneArray.count, 2u);
        EXPECT_EQ(out->zoneArray.data[0].broadId, 1);
        EXPECT_EQ(out->zoneArray.data[1].broadId, 2);
        EXPECT_EQ(out->zoneArray.data[1].zoneFlags, 2u);
        EXPECT_EQ(out->zoneArray.data[1].vertRect[3], 96u);
        // One past the highest id given out: two zones get 1 and 2, so the value is 3. Id 0 is not
        // used.
        EXPECT_EQ(out->maxBroadId, 3);
        IBroadphase* broadphase = BroadphaseDynamicCreateFromData(out->broadPhase.broadphaseData.count,
                                                                  out->broadPhase.broadphaseData.data);
        ASSERT_TRUE(broadphase);
        // One vertex step is 48 world units. The first zone spans 32 by 16 steps, so 1536 by 768.
        // The second starts at (64, 32), or 3072 and 1536, and ends at (96, 96), or 4608 on both
        // axes. With the params origin its box is (0, -4608, 1536, -1536).
        const RectF expected[2] = {{origin.x, origin.y, origin.x + 1536, origin.y + 768},
                                   {origin.x + 3072, origin.y + 1536, origin.x + 4608, origin.y + 4608}};
        // Ids start at 1 while the expected array starts at 0, hence the id - 1 in the lookups.
        for (uint32_t id = 1; id <= 2; ++id) {
            const RectF* box = broadphase->GetBox(id);
            ASSERT_TRUE(box) << id;
            EXPECT_FLOAT_NEAR(box->x0, expected[id - 1].x0) << id;
            EXPECT_FLOAT_NEAR(box->y0, expected[id - 1].y0) << id;
            EXPECT_FLOAT_NEAR(box->x1, expected[id - 1].x1) << id;
            EXPECT_FLOAT_NEAR(box->y1, expected[id - 1].y1) << id;
        }
        EXPECT_EQ(broadphase->IsValid(3), 0u);
        // The broad phase is an object of its own, created from the chunk's data, and needs its
        // own Release besides that of the pack file.
        broadphase->Release();

        ASSERT_EQ(out->zoneDefArray.count, 1u);
        const MapZoneDefData& d = out->zoneDefArray.data[0];
        EXPECT_EQ(std::u16string(d.defFilename), u"Art/Forest.zdef");
        EXPECT_EQ(d.token, 55u);
        EXPECT_EQ(d.timeStamp, 987654321ull);
        EXPECT_EQ(d.pageTable, nullptr);
        ASSERT_EQ(d.layerDefArray.count, 1u);
        MapZoneLayerDefData l;
        memcpy(&l, &d.layerDefArray.data[0], sizeof(l));
        EXPECT_EQ(l.type, 0);
        EXPECT_EQ(l.height, 3);
        EXPECT_EQ(l.tiling, 9);
        EXPECT_FLOAT_NEAR(l.fadeRange.y, 200.0f);
        EXPECT_EQ(l.noise, 13);
        EXPECT_EQ(l.layerFlags, 0x21u);
        EXPECT_EQ(l.materialname, nullptr);
        // The same result as for the version 17 chunk, although this layer had no ranges to reset:
        // both go through the later steps alike.
        const float ranges[4] = {0, 0, 0.5f, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_NEAR(l.hslRanges[i].x, ranges[i]) << i;
        ASSERT_EQ(l.modelArray.count, 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            MapZoneModelData m;
            memcpy(&m, &l.modelArray.data[i], sizeof(m));
            EXPECT_EQ(std::u16string(m.filename), std::u16string(models[i].filename));
            EXPECT_FLOAT_NEAR(m.probability, models[i].probability);
            EXPECT_EQ(m.flags, models[i].flags);
            EXPECT_FLOAT_NEAR(m.hslOffset.x, 0.0f);
            EXPECT_EQ(m.zOffsets[0], 128) << i;
            EXPECT_EQ(m.zOffsets[1], 128) << i;
        }
        // The sub-model hangs on its own pointer outside modelArray, so the conversion has to
        // reach it separately. Were it passed over, its height offsets would not be 128 like those
        // of the array's models.
        ASSERT_TRUE(l.subModel);
        MapZoneModelData s;
        memcpy(&s, l.subModel, sizeof(s));
        EXPECT_EQ(s.flags, 7u);
        EXPECT_EQ(s.zOffsets[0], 128);
        EXPECT_EQ(s.zOffsets[1], 128);
        pf->UnlockChunk(MAP_CHUNK_ZONE);
        // Nothing is left locked: a second pass finds everything converted.
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_UNCHANGED);
        pf->Release();
    }
}

namespace {

// Member order and packing must match PackMapDecalsV5's decal record. In file form it adds up to
// 36 + 32 + 4 + 8 + 4 + 32 + 4 + 4 + five arrays of 8 = 164 bytes, as listed in the first test.
struct __attribute__((packed)) DecalV5 {
    Vec3 position, extents, rotation;
    Vec2 uv[4];
    const wchar* materialFilename;
    PackArray<const wchar*> textureFilenames;
    uint32_t flags;
    Vec2 anim[4];
    float animRotation;
    float surfaceBias;
    PackArray<uint32_t> constantTokens;
    PackArray<float> constantValues;
    PackArray<Vec3> vertices;
    PackArray<uint16_t> indices;
    PackArray<uint64_t> propIds;
};

// Runs the filters and returns the converted decals with the chunk still locked. The pointer leads
// into that chunk, so the caller reads first, then calls UnlockChunk and Release. If the lock
// fails the result is null and the count 0. The check is an EXPECT because a gtest ASSERT can only
// be used in a function returning void.
const MapDecalData* ConvertedDecals(NPackFile::CPackFile* pf, uint32_t* count) {
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    const auto* chunk = static_cast<const MapDecalChunkData*>(pf->LockChunk(MAP_CHUNK_DECAL, 9, nullptr));
    *count = chunk ? chunk->decals.count : 0;
    return chunk ? chunk->decals.data : nullptr;
}

}  // namespace

// A version 1 decal gets both UV sets from its one scale and offset, a
// surface bias of 1 and an id from its place; its fields are carried.
TEST(MapObjectLayouts, AVersion1DecalChunkGetsItsUvSetsBiasAndIds) {
    const wchar* textures[1] = {u"Art/Crack.dds"};
    // The second decal has no material and no textures, which covers null and empty input in the
    // conversion.
    DecalV1 decals[2] = {
        {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {2, 3}, {0.25f, 0.5f}, u"Art/Crack.mat", {1, textures}, 0x2},
        {{7, 8, 9}, {1, 1, 1}, {0, 0, 0}, {5, 6}, {0.75f, 1.0f}, nullptr, {0, nullptr}, 0},
    };
    const PackArray<DecalV1> root{2, decals};
    NPackFile::CPackFile* pf = MapTest::Parse(
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_DECAL, 1, Layout::PackMapDecalsV1, &root}}));
    ASSERT_TRUE(pf);
    uint32_t count = 0;
    const MapDecalData* out = ConvertedDecals(pf, &count);
    ASSERT_TRUE(out);
    ASSERT_EQ(count, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        MapDecalData d;
        memcpy(&d, &out[i], sizeof(d));
        EXPECT_FLOAT_NEAR(d.position.x, decals[i].position.x) << i;
        EXPECT_FLOAT_NEAR(d.extents.z, decals[i].extents.z) << i;
        // The braced list holds copies, so the loop reference binds to a plain Vec2 and not to a
        // field inside the packed record.
        for (const Vec2& scale : {d.textureScaleUV0, d.textureScaleUV1}) {
            EXPECT_FLOAT_NEAR(scale.x, decals[i].textureScale.x) << i;
            EXPECT_FLOAT_NEAR(scale.y, decals[i].textureScale.y) << i;
        }
        for (const Vec2& offset : {d.textureOffsetUV0, d.textureOffsetUV1}) {
            EXPECT_FLOAT_NEAR(offset.x, decals[i].textureOffset.x) << i;
            EXPECT_FLOAT_NEAR(offset.y, decals[i].textureOffset.y) << i;
        }
        EXPECT_FLOAT_NEAR(d.surfaceBias, 1.0f) << i;
        // The top bit is set and the low part is the index plus one: the first decal gets
        // 0x8000000000000001, the second 0x8000000000000002. No generated id is therefore 0.
        EXPECT_EQ(d.id, (uint64_t{1} << 63) | (i + 1)) << i;
        EXPECT_EQ(d.flags, decals[i].flags) << i;
        EXPECT_EQ(d.vertices.count, 0u) << i;
    }
    // The strings are checked for the first decal only, outside the loop, since the second one's
    // material is null and cannot be turned into a string.
    MapDecalData first;
    memcpy(&first, &out[0], sizeof(first));
    EXPECT_EQ(std::u16string(first.materialFilename), u"Art/Crack.mat");
    ASSERT_EQ(first.textureFilenames.count, 1u);
    EXPECT_EQ(std::u16string(first.textureFilenames.data[0]), u"Art/Crack.dds");
    pf->UnlockChunk(MAP_CHUNK_DECAL);
    pf->Release();
}

// A version 5 decal keeps its mesh, and every vertex gets the decal's
// rotated axes as tangent, bitangent and normal.
TEST(MapObjectLayouts, AVersion5DecalsVerticesGetTheRotatedAxes) {
    Vec3 vertices[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    uint16_t indices[3] = {0, 1, 2};
    // Needs more than 32 bits, so an id cut to 32 bits on the way would come back as 0x23456789
    // and fail.
    uint64_t props[1] = {0x123456789ull};
    DecalV5 decal{};
    decal.rotation = {0, 0, 1.5707964f};
    decal.surfaceBias = 0.5f;
    decal.vertices = {3, vertices};
    decal.indices = {3, indices};
    decal.propIds = {1, props};
    Vec3 plainVertices[1] = {{5, 5, 5}};
    DecalV5 plain{};
    plain.vertices = {1, plainVertices};
    Vec3 tiltedVertices[1] = {{1, 1, 1}};
    DecalV5 tilted{};
    tilted.rotation = {0.3f, -0.5f, 0.7f};
    tilted.vertices = {1, tiltedVertices};
    // Three cases with different aims: a quarter turn whose axes are known, no rotation at all,
    // and a turn about all three axes for which only the general properties of the frame are
    // checked.
    DecalV5 decals[3] = {decal, plain, tilted};
    const PackArray<DecalV5> root{3, decals};
    NPackFile::CPackFile* pf = MapTest::Parse(
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_DECAL, 5, Layout::PackMapDecalsV5, &root}}));
    ASSERT_TRUE(pf);
    uint32_t count = 0;
    const MapDecalData* out = ConvertedDecals(pf, &count);
    ASSERT_TRUE(out);
    ASSERT_EQ(count, 3u);
    MapDecalData d;
    memcpy(&d, &out[0], sizeof(d));
    // The bias that was stored is kept. Only a record from before the field existed, like the
    // version 1 decal above, gets 1.
    EXPECT_FLOAT_NEAR(d.surfaceBias, 0.5f);
    EXPECT_FLOAT_NEAR(d.rotation.z, 1.5707964f);
    EXPECT_EQ(d.id, (uint64_t{1} << 63) | 1u);
    ASSERT_EQ(d.indices.count, 3u);
    EXPECT_EQ(d.indices.data[2], 2);
    ASSERT_EQ(d.propIds.count, 1u);
    EXPECT_EQ(d.propIds.data[0], 0x123456789ull);
    ASSERT_EQ(d.vertices.count, 3u);
    // A quarter turn about z: x goes to +-y, y to -+x, z stays.
    for (uint32_t v = 0; v < 3; ++v) {
        MapDecalVertexData vertex;
        memcpy(&vertex, &d.vertices.data[v], sizeof(vertex));
        // Positions stay as they were, unrotated: (10, 0, 0) comes back as (10, 0, 0). Only the
        // added axes depend on the decal's rotation, and they grow a vertex from 12 to 48 bytes,
        // four vectors instead of one.
        EXPECT_FLOAT_NEAR(vertex.position.x, vertices[v].x) << v;
        EXPECT_FLOAT_NEAR(vertex.position.y, vertices[v].y) << v;
        EXPECT_NEAR(vertex.normal.z, 1.0f, 1e-5f) << v;
        // The direction of the turn is left open. Tangent (0, 1, 0) with bitangent (-1, 0, 0)
        // passes, and so does (0, -1, 0) with (1, 0, 0). The tolerance is needed because the float
        // nearest to a quarter turn has a cosine that is tiny but not zero.
        EXPECT_NEAR(std::fabs(vertex.tangent.y), 1.0f, 1e-5f) << v;
        EXPECT_NEAR(vertex.tangent.x, 0.0f, 1e-5f) << v;
        EXPECT_NEAR(vertex.bitangent.x, -vertex.tangent.y, 1e-5f) << v;
        EXPECT_NEAR(vertex.bitangent.y, 0.0f, 1e-5f) << v;
    }
    // Without a rotation the axes are the world's.
    memcpy(&d, &out[1], sizeof(d));
    EXPECT_EQ(d.id, (uint64_t{1} << 63) | 2u);
    ASSERT_EQ(d.vertices.count, 1u);
    MapDecalVertexData vertex;
    memcpy(&vertex, d.vertices.data, sizeof(vertex));
    EXPECT_NEAR(vertex.tangent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vertex.bitangent.y, 1.0f, 1e-5f);
    EXPECT_NEAR(vertex.normal.z, 1.0f, 1e-5f);
    // Any rotation gives a right-handed orthonormal frame.
    memcpy(&d, &out[2], sizeof(d));
    memcpy(&vertex, d.vertices.data, sizeof(vertex));
    const auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(dot(vertex.tangent, vertex.tangent), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(vertex.bitangent, vertex.bitangent), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(vertex.normal, vertex.normal), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(vertex.tangent, vertex.bitangent), 0.0f, 1e-5f);
    // Tangent cross bitangent must equal the normal, which fixes the handedness: a mirrored frame
    // would give the opposite sign. It also makes the normal perpendicular to both, so no further
    // dot products are needed.
    const Vec3 cross{vertex.tangent.y * vertex.bitangent.z - vertex.tangent.z * vertex.bitangent.y,
                     vertex.tangent.z * vertex.bitangent.x - vertex.tangent.x * vertex.bitangent.z,
                     vertex.tangent.x * vertex.bitangent.y - vertex.tangent.y * vertex.bitangent.x};
    EXPECT_NEAR(cross.x, vertex.normal.x, 1e-5f);
    EXPECT_NEAR(cross.y, vertex.normal.y, 1e-5f);
    EXPECT_NEAR(cross.z, vertex.normal.z, 1e-5f);
    // Guards against a rotation that was ignored. The unrotated axes would pass all the checks
    // above on this vertex, but their tangent (1, 0, 0) has a z of 0, as it would after a turn
    // about z alone.
    EXPECT_GT(std::fabs(vertex.tangent.z), 0.1f);
    pf->UnlockChunk(MAP_CHUNK_DECAL);
    pf->Release();
}
