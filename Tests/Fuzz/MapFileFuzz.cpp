// The map loader over a map file from outside: the type code, the packfile,
// the conversion of its chunks by the map type's table, the modules' chunk
// readers, and one frame of the finished map. The program always has a
// default archive, where the materials and textures a map names are looked
// up; here it is an empty one, so they are not found. The corpus holds the
// demo's own map ("demo-island", written by the demo's tests).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Tests/Fuzz/ArchiveFuzzSupport.h"
#include "Tests/Fuzz/AssetFuzzSupport.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Area/MapArea.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapAreaHistory.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Format/MapNavLayouts.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Format/MapOldRecordsTestSupport.h"
#include "Engine/Map/Format/MapPropHistory.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapLoader.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Obstacle/MapObstacle.h"
#include "Engine/Map/Surface/MapSurface.h"
#include "Engine/Map/ToolFs/MapToolFs.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnMaterial.h"
#include "Engine/Gr/GrFvf.h"
#include "Services/Asset/Asset.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

using namespace NMap;

namespace {

// Turns arbitrary bytes into a map by way of the loader, runs one update and then queries the
// modules that the map turns out to have. The seeds give that path valid files to start from: each
// describes one kind of chunk as records in memory, and Write packs them with the map parameters
// and an environment into a pack file. The records are plain structs read through a layout passed
// beside them, so struct, layout and version number have to agree in each call.
FuzzBytes Write(uint32_t fileType, uint32_t chunkId, uint32_t version, const PackTypeDef* layout, const void* root,
                uint32_t chunkId2 = 0, uint32_t version2 = 0, const PackTypeDef* layout2 = nullptr,
                const void* root2 = nullptr) {
    NPackFile::CPackFile* pf = PackFileCreate(fileType);
    pf->WriteChunk(chunkId, version, layout, root);
    // Zero stands for no second chunk, so a chunk with id 0 can only be passed as the first.
    if (chunkId2)
        pf->WriteChunk(chunkId2, version2, layout2, root2);
    // Client and full maps cannot load without their environments.
    EnvTest::CEnvChunkBuilder env;
    pf->WriteChunk(MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION, Layout::PackMapEnvironmentV70, env.Root());
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    // The result is a copy of the bytes, since out ends with this function.
    return FuzzBytes(out.Ptr(), out.Ptr() + out.Count());
}

}  // namespace

// Prepares what the loads share. FuzzOne serves its input through the asset support, so that has
// to be installed before the first input.
void FuzzInit() {
    // The client's job threads simulate the water.
    JmStartup(nullptr);
    FuzzArchive::Open("map");
    FuzzAssets::Install();
    MapCollideSetup();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // The loader below is given a name and no bytes; the input reaches it through this call, which
    // must therefore come before the loader is created.
    FuzzAssets::Serve(data, size);
    // Ask for the map type the file claims, so that every table is driven.
    const uint32_t fileType = PackFileGetType(static_cast<uint32_t>(size), data);
    const uint32_t claimed = MapTypeFromFileType(fileType);
    // A type code outside the known range is loaded as a client map, so the input still gets past
    // this point and no table is looked up out of range.
    const uint32_t mapType = claimed < MAP_TYPES ? claimed : MAP_TYPE_CLIENT;
    IMapLoader* loader = MapLoaderCreate(u"fuzz.map", mapType, nullptr, RectF{0, 0, 0, 0});
    // The limit of 100 updates ends a load that never settles. States are ordered: those below
    // MAP_LOADER_DONE are still at work, and one above it ends the loop too but yields no map.
    for (uint32_t frame = 0; frame < 100 && loader->GetState() < MAP_LOADER_DONE; ++frame)
        loader->Update(1000);
    if (loader->GetState() == MAP_LOADER_DONE) {
        // Taking the map passes ownership to this function. It is deleted below, apart from the
        // loader, which is released whether or not the load succeeded.
        CMap* map = loader->TakeMap();
        map->Update(0.1f, Vec3{0, 0, -10}, Vec3{1, 0, -10}, Vec3{0, 0, -1});
        MapMissionPoint point{};
        for (uint32_t i = 0; i < map->GetMissionPointCount(); ++i)
            map->GetMissionPoint(i, &point);
        const RectF rect = map->GetParams()->rect;
        (void)rect;
        // A map may lack a module, in which case the lookup gives null; this and the module blocks
        // that follow are skipped then.
        if (auto* terrain = map->Module<ITerrainInternal>(MAP_MODULE_TERRAIN)) {
            const RectF trn = terrain->GetRect();
            // The queries start from the terrain's own rectangle, so they land on it wherever the
            // file puts it: sides at 0 and 3072 give a middle of 1536.
            const Vec2 mid{(trn.x0 + trn.x1) * 0.5f, (trn.y0 + trn.y1) * 0.5f};
            float height = 0.0f, length = 50000.0f, t = 0.0f;
            Vec3 normal{};
            terrain->HeightAt(mid.x, mid.y, &height);
            terrain->CircleQuery(mid.x, mid.y, 300.0f, &height, &normal);
            // The ray starts below a corner, at the lowest x and highest y, and runs towards
            // higher x and lower y, so it crosses the rectangle while it climbs from -1000.
            terrain->RayCast(Vec3{trn.x0, trn.y1, -1000.0f}, Vec3{0.6f, -0.6f, 0.5f}, &length, 0.0f);
            // A steep segment through the middle, from 5000 below zero to 5000 above, which
            // crosses any height between them.
            terrain->SegmentCastPoints(Vec3{mid.x, mid.y, -5000.0f}, Vec3{mid.x + 500, mid.y, 5000.0f}, &t);
            terrain->GetSurfaceIndex(mid);
        }
        // The point (5, 5, 0) is inside the 10 by 10 ring that the area seeds use as an outline.
        if (auto* areas = map->Module<CAreaContext>(MAP_MODULE_AREA))
            areas->FindAreaAt(Vec3{5, 5, 0}, ~0u, 0);
        if (auto* surfaces = map->Module<CSurfaceContext>(MAP_MODULE_SURFACE)) {
            uint64_t sound = 0;
            surfaces->GetSurfaceSound(Vec3{5, 5, 0}, &sound, false);
        }
        if (auto* obstacles = map->Module<CObstacleContext>(MAP_MODULE_OBSTACLE)) {
            // Null starts the walk, and each obstacle is handed back to get the next until null
            // ends it.
            for (CObstacle* o = obstacles->Next(nullptr); o; o = obstacles->Next(o)) {
                std::vector<uint16_t> indices;
                std::vector<Vec3> vertices;
                o->BuildMesh(&indices, &vertices);
            }
        }
        MemDelete(map);
    }
    loader->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using namespace MapTest::Old;
    // Shared by most seeds: a square of 6144 units a side, centred on the origin.
    const MapParamData params{RectF{-3072, -3072, 3072, 3072}, 0, {1, 2, 3, 4}};
    // The second point has a null string, so both the present and the absent case are packed.
    PackMapInterestPointData points[] = {{{1, 2, 3}, {0, 1, 0}, u"Gate"}, {{4, 5, 6}, {1, 0, 0}, nullptr}};
    const MapMissionData mission{{2, points}};
    seeds->push_back({"client", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                           &params, MAP_CHUNK_MISSION, 2, Layout::MapMission, &mission)});
    seeds->push_back({"server", Write(MapPackfileTypeOf(MAP_TYPE_SERVER, 1), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                           &params)});
    // Chunks of older versions, converted on load.
    struct __attribute__((packed)) OldPoint {
        // This older record is two vectors and nothing more, where the points above also carry a
        // string.
        Vec3 position;
        Vec3 forward;
    } oldPoints[] = {{{1, 1, 1}, {0, 0, 1}}};
    // Packed because WriteChunk takes the root as an untyped pointer: padding between the fields
    // would shift what the layout reads.
    struct __attribute__((packed)) {
        PackArray<OldPoint> interestPoint;
    } oldMission{{1, oldPoints}};
    seeds->push_back({"old-mission", Write(MapPackfileTypeOf(MAP_TYPE_FULL, 0), MAP_CHUNK_PARAMS, 0,
                                                Layout::MapParam, &params, MAP_CHUNK_MISSION, 1, Layout::MapMissionV1,
                                                &oldMission)});
    float heights[4] = {1, 2, 3, 4};
    // Four heights go with dimensions of 32 by 32, and the flag, chunk and type arrays are empty.
    struct __attribute__((packed)) {
        uint32_t dims[2];
        float swapDistance;
        PackArray<float> heightMapArray;
        PackArray<void> tileFlagArray;
        PackArray<void> chunkArray;
        PackArray<void> typeArray;
        void* materials;
    } terrain{{32, 32}, 6144.0f, {4, heights}, {}, {}, {}, nullptr};
    seeds->push_back({"old-terrain", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                                Layout::MapParam, &params, MAP_CHUNK_TERRAIN, 10,
                                                Layout::PackMapTerrainV10, &terrain)});
    // A terrain of one chunk at version 14, its heights embedded.
    static float trnHeights[TRN_BLOCK_FLOATS];
    // Spreads the heights over -50 to 50 in a fixed pattern: samples 0 to 3 give -50, -13, 24 and
    // -40. As 37 and 101 share no factor, a value returns only after 101 samples.
    for (uint32_t i = 0; i < TRN_BLOCK_FLOATS; ++i)
        trnHeights[i] = static_cast<float>((i * 37) % 101) - 50.0f;
    // One word serves 16 of the 32 by 32 tiles, which makes the 64 words that trn counts below.
    // Only the first is set; the rest are zero.
    static uint32_t trnTiles[32 * 32 / 16] = {0x1B1B1B1B};
    static uint16_t trnSurfaces[4] = {1, 2, 3, 4};
    static TrnChunkData trnChunks[1] = {{0, {4, trnSurfaces}, {0, nullptr}}};
    const TrnTerrainData trn{{32, 32}, 6144.0f, {TRN_BLOCK_FLOATS, trnHeights}, {64, trnTiles}, {1, trnChunks}, nullptr};
    // The single chunk gets parameters of its own, with a square of 3072 units a side, half that
    // of params, starting at the origin.
    const MapParamData trnParams{RectF{0, 0, 3072, 3072}, 0, {1, 2, 3, 4}};
    seeds->push_back({"terrain", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                       &trnParams, MAP_CHUNK_TERRAIN, 14, Layout::PackMapTerrainV14, &trn)});
    // The same terrain with its material pack: a constant, a texture file,
    // the chunk's three layers and a texture animation.
    static TrnPackConst packConsts[1] = {{0x1234, {1, 2, 3, 4}}};
    static TrnPackTexture packTextures[1] = {{1, 0, u"textures/ground.dds", {0, 0}, 0}};
    // These are positions in packConsts and packTextures. Each of those has one entry, so 0 is the
    // only index in range.
    static uint32_t packConstIndices[1] = {0};
    static uint32_t packTexIndices[1] = {0};
    static TrnAnimation packAnimation;
    packAnimation.translation[0] = 0.25f;
    static TrnPackChunkMaterial packChunks[1] = {};
    packChunks[0].tiling[0] = 2;
    packChunks[0].tiling[1] = 4;
    // The three materials differ in what they leave out: the first has a file, a constant and a
    // texture, the second a texture but no file or constant, the third a file alone.
    packChunks[0].hiResMaterial = {u"materials/near.amat", TRN_DEFAULT_FVF, {1, packConstIndices}, {1, packTexIndices}};
    packChunks[0].loResMaterial = {nullptr, GR_FVF_POSITION | 0x100, {0, nullptr}, {1, packTexIndices}};
    packChunks[0].faderMaterial = {u"materials/fader.amat", TRN_DEFAULT_FVF, {0, nullptr}, {0, nullptr}};
    packChunks[0].uvData = &packAnimation;
    static TrnPackMaterials pack = {u"terrain/paged.pimg", {1, packConsts}, {1, packTextures}, {1, packChunks},
                                    {1, 2}, {3, 4}};
    // The copy still points at the same heights, tiles and chunks; only the material pointer
    // differs. The seed before it is already written, so it keeps its null materials.
    TrnTerrainData trnWithPack = trn;
    trnWithPack.materials = &pack;
    seeds->push_back({"terrain-materials", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                                 Layout::MapParam, &trnParams, MAP_CHUNK_TERRAIN, 14,
                                                 Layout::PackMapTerrainV14, &trnWithPack)});
    // Props with their broad phase, an instanced group and a box naming no
    // prop; decals with a material; zones of version 17, upgraded on load.
    IBroadphase* bp = BroadphaseStaticCreate();
    // The boxes are added, committed and only then saved. The saved bytes stay in bpData, so the
    // broad phase can be released before the chunk is written.
    IBroadphaseBatch* batch = bp->CreateBatch();
    batch->AddBox(1, RectF{-50, -50, 50, 50});
    batch->AddBox(2, RectF{0, 0, 100, 100});
    batch->AddBox(5, RectF{-10, -10, 10, 10});
    batch->Commit();
    TFArray<uint8_t> bpData;
    bp->Save(&bpData);
    bp->Release();
    MapPropObjData plain{};
    plain.filename = u"Art/Tree.amdl2";
    plain.guid = 100;
    plain.scale = 1;
    plain.broadId = 1;
    MapPropTransformData transforms[] = {{{10, 10, 0}, {0, 0, 1}, 2}};
    uint64_t origGuids[] = {201};
    MapPropObjInstanceData group{};
    // The group takes its file name and scale from the plain prop. Its guid and broad id are
    // replaced so that it does not repeat the prop's, and id 2 is that of the second box.
    group.base = plain;
    group.base.guid = 200;
    group.base.broadId = 2;
    // One transform and one original guid: the two arrays have the same length.
    group.transforms = {1, transforms};
    group.origGuidArray = {1, origGuids};
    MapPropChunkData props{};
    props.propArray = {1, &plain};
    props.propInstanceArray = {1, &group};
    props.broadPhase.broadphaseData = {bpData.Count(), bpData.Ptr()};
    // One above the highest id a prop uses here, 2, so the extra box with id 5 also lies beyond
    // it.
    props.nextBroadId = 3;
    seeds->push_back({"props", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                          &params, MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &props)});
    const wchar* textures[] = {u"Art/Crack.dds"};
    uint32_t tokens[] = {5};
    MapFloat4 values[] = {{{1, 2, 3, 4}}};
    MapDecalData decal{};
    decal.materialFilename = u"Art/Decal.amat";
    decal.textureFilenames = {1, textures};
    // One token and one value, so token 5 goes with the value 1, 2, 3, 4.
    decal.constantTokens = {1, tokens};
    decal.constantValues = {1, values};
    decal.flags = 0x82;
    decal.id = 9;
    MapDecalChunkData decals{{1, &decal}};
    seeds->push_back({"decals", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                           &params, MAP_CHUNK_DECAL, 9, Layout::PackMapDecalsV9, &decals)});
    // A packed copy of the older layer record. The first 50 bytes are left as one block of zeros,
    // because this seed sets only the two model fields.
    struct __attribute__((packed)) {
        uint8_t head[50];
        Vec2 hslRanges[3];
        uint8_t noise;
        uint32_t layerFlags;
        const wchar* materialname;
        PackArray<MapZoneModelData> modelArray;
        MapZoneModelData* subModel;
    } layer{};
    MapZoneModelData model{u"Art/Grass.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
    layer.modelArray = {1, &model};
    // The same model is reached by the array and by this pointer, so one record is packed through
    // two references.
    layer.subModel = &model;
    struct __attribute__((packed)) {
        const wchar* defFilename;
        uint32_t token;
        // The layer's struct has no name, so its type is taken from the variable.
        PackArray<decltype(layer)> layerDefArray;
        uint64_t timeStamp;
        void* pageTable;
    } def{u"Art/Meadow.zdef", 3, {1, &layer}, 0, nullptr};
    MapZoneData zone{};
    // Refers to the definition above by its token, 3.
    zone.defToken = 3;
    zone.vertRect[2] = zone.vertRect[3] = 4;
    struct __attribute__((packed)) {
        PackArray<decltype(def)> zoneDefArray;
        PackArray<MapZoneData> zoneArray;
        MapBroadphaseData broadPhase;
        uint16_t maxBroadId;
    } zones{{1, &def}, {1, &zone}, {}, 1};
    seeds->push_back({"old-zones", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                              Layout::MapParam, &params, MAP_CHUNK_ZONE, 17, Layout::PackMapZonesV18,
                                              &zones)});
    // Decals and zones of the oldest versions the loader converts.
    static const wchar* decalTextures[1] = {u"Art/Crack.dds"};
    // The second decal has a null material, no textures and zero flags, so the upgrade meets a
    // full record and a sparse one.
    static DecalV1 decalsV1[2] = {
        {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {2, 3}, {0.25f, 0.5f}, u"Art/Crack.mat", {1, decalTextures}, 0x2},
        {{7, 8, 9}, {1, 1, 1}, {0, 1, 0}, {5, 6}, {0.75f, 1.0f}, nullptr, {0, nullptr}, 0},
    };
    // The root of this version is the bare array, with no struct around it.
    const PackArray<DecalV1> oldDecals{2, decalsV1};
    seeds->push_back({"old-decals", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                               Layout::MapParam, &params, MAP_CHUNK_DECAL, 1, Layout::PackMapDecalsV1,
                                               &oldDecals)});
    static ZoneModelV13 zoneModelsV13[2] = {{u"Art/Fern.amdl2", 0.25f, 5}, {u"Art/Moss.amdl2", 0.75f, 6}};
    static ZoneLayerV12 zoneLayerV12{};
    zoneLayerV12.height = 3;
    zoneLayerV12.tiling = 9;
    zoneLayerV12.fadeRange = {100, 200};
    zoneLayerV12.modelArray = {2, zoneModelsV13};
    // Points into the model array at its second entry, not at a model of its own.
    zoneLayerV12.subModel = &zoneModelsV13[1];
    static ZoneDefV12 zoneDefV12{u"Art/Forest.zdef", 55, {1, &zoneLayerV12}, 987654321ull};
    static ZoneV15 zoneRecordsV15[2] = {{1, {0, 0, 32, 16}, {}}, {2, {64, 32, 96, 96}, {}}};
    const ZonesV12 zonesV11{{1, &zoneDefV12}, {2, zoneRecordsV15}};
    seeds->push_back({"oldest-zones", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                                 Layout::MapParam, &params, MAP_CHUNK_ZONE, 11,
                                                 Layout::PackMapZonesV12, &zonesV11)});
    // Props of version 5: every prop upgrade runs, the grouping records
    // split into meta and volume records.
    static PropV5 propsV5[3] = {
        {u"Art/Rock.amdl2", 100, {100, 200, 0}, {0, 0, 0}, 1.0f, 47789, 16384, 0x1, 0},
        {u"Art/Group.amdl2", 200, {300, 400, 0}, {0, 0, 1}, 2.0f, 16384, 32768, 0, 0},
        {u"Art/Volume.amdl2", 300, {5, 6, 7}, {0, 0, 0}, 0.01f, 0, 0, 0, 0},
    };
    // An animated prop is a whole prop record followed by one more value, here 77.
    static AnimV5 animsV5[1] = {{{u"Art/Flag.amdl2", 400, {0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0, 0, 0}, 77}};
    // The first two records start with 200 and 300, the numbers of the second and third props
    // above; 500 matches none of the three.
    static ToolV5 toolsV5[3] = {{200, 1u << 28, 2, 999, {1, 2, 3}, {0, 0, 0}},
                                {300, 1, 3, 0, {0, 0, 0}, {4, 5, 6}},
                                {500, 0, 0, 0, {0, 0, 0}, {0, 0, 0}}};
    const PropsV5 oldProps{{3, propsV5}, {1, animsV5}, {3, toolsV5}};
    // The layout is picked by version number, which has to be the same 5 that the chunk is written
    // with.
    seeds->push_back({"old-props", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                              &params, MAP_CHUNK_PROP, 5, Layout::PropChunkLayout(5), &oldProps)});
    // Areas, obstacles and surfaces.
    static Vec3 ring[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    static MapAreaPortalData portal{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Zeroed first, so each area sets only what its kind needs: the first has an outline of four
    // points and a height, the second is a volume with extents and a portal and no outline.
    static MapAreaRecordData areaRecords[2] = {};
    areaRecords[0].token = 11;
    areaRecords[0].points = {4, ring};
    areaRecords[0].height = 20;
    areaRecords[1].token = 12;
    areaRecords[1].type = AREA_TYPE_VOLUME;
    areaRecords[1].portals = {1, &portal};
    areaRecords[1].extents = {5, 5, 5};
    const MapAreasData areas{{2, areaRecords}, {}};
    seeds->push_back({"areas", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                     &params, MAP_CHUNK_AREA, MAP_AREA_CHUNK_VERSION, Layout::PackMapAreasV4, &areas)});
    // The same areas at version 2, converted on load.
    const MapAreasData oldAreas{{2, areaRecords}, {}};
    seeds->push_back({"old-areas", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                         &params, MAP_CHUNK_AREA, 2, Layout::PackMapAreasV2, &oldAreas)});
    // Both obstacles use the area ring for each of their two point arrays; the second has a null
    // name.
    static MapObstacleData obstacleRecords[] = {{0, 0, {4, ring}, {4, ring}, u"Wall", 0},
                                                {7, 1, {4, ring}, {4, ring}, nullptr, 0}};
    const MapObstaclesData obstacles{{2, obstacleRecords}};
    seeds->push_back({"obstacles", Write(MapPackfileTypeOf(MAP_TYPE_FULL, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                         &params, MAP_CHUNK_OBSTACLE, MAP_OBSTACLE_CHUNK_VERSION,
                                         Layout::MapObstacles, &obstacles)});
    static MapSurfaceAttributeData attributes[] = {{1, 100, 0}, {2, 200, 0}};
    static uint32_t bits[] = {0x3};
    static MapSurfaceOverrideData items[] = {{900, {1, bits}}};
    static MapSurfaceOverrideEntryData entries[] = {{1, {1, items}}};
    // The same entry list fills both of the last two arrays, so one set of records is packed twice
    // over.
    const MapSurfacesData surfaces{{2, attributes}, {}, {1, entries}, {1, entries}};
    seeds->push_back({"surfaces", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                        &params, MAP_CHUNK_SURFACE, MAP_SURFACE_CHUNK_VERSION, Layout::MapSurfaces,
                                        &surfaces)});
    // Collision at version 13 and navigation at version 0, converted on load.
    static uint16_t indices[] = {0, 1, 2};
    static uint8_t mopp[25] = {0};
    // One triangle over the four ring points; its indices 0, 1 and 2 are all below 4. The count of
    // 25 has to match the size of mopp.
    static MapCollideCollisionView collision{{3, indices}, {4, ring}, {}, {25, mopp}};
    // The buffer has the full size of the root in memory, as the layout counts it with memory
    // pointers, and starts as zeros. Only the leading fields are copied in, so the remaining ones
    // read as zero or null; a buffer of the head's size alone would be read past its end.
    std::vector<uint8_t> havk(PackDefSize(Layout::PackMapCollideV13, PACK_MEM_POINTER_BYTES));
    const MapCollideRootView havkHead{{-1, -1, -1}, {1, 1, 1}, {1, &collision}};
    memcpy(havk.data(), &havkHead, sizeof(havkHead));
    seeds->push_back({"old-collision", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 0,
                                             Layout::MapParam, &params, MAP_CHUNK_COLLIDE, 13,
                                             Layout::PackMapCollideV13, havk.data())});
    static uint8_t mediator[] = {1, 2, 3};
    // The one mesh chunk has two empty arrays and three bytes of data.
    static MapNavMeshChunkView navChunks[] = {{{0, 0, 0}, {1, 1, 1}, {}, {}, {3, mediator}}};
    const MapNavMeshRootView nav{{0, 0, 0}, {1, 1, 1}, {1, 1}, {1, navChunks}};
    seeds->push_back({"old-navmesh", Write(MapPackfileTypeOf(MAP_TYPE_FULL, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                           &params, MAP_CHUNK_NAV_MESH, 0, Layout::PackMapNavMeshV0, &nav)});
    static uint8_t toolBytes[] = {'<', 'a', '/', '>'};
    // The first file has a path and four bytes; the second has a path that steps to the parent
    // directory and no content.
    static MapToolFsFileData toolFiles[] = {{u"Maps/a.xml", 1, 2, {4, toolBytes}}, {u"..\\b", 0, 0, {}}};
    const MapToolFsData toolFs{{2, toolFiles}};
    seeds->push_back({"tool-files", Write(MapPackfileTypeOf(MAP_TYPE_FULL, 0), MAP_CHUNK_PARAMS, 0, Layout::MapParam,
                                          &params, MAP_CHUNK_TOOL_FS, MAP_TOOL_FS_CHUNK_VERSION, ToolFsChunkLayout(),
                                          &toolFs)});
    // The other seeds write the parameters at version 0; this one claims 1 with the same layout
    // and data, so the version number is the only thing that differs.
    seeds->push_back({"too-new", Write(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), MAP_CHUNK_PARAMS, 1,
                                            Layout::MapParam, &params)});
}
