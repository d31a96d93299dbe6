/*
 * Brings the chunks of a map packfile up to their newest versions and translates between file type
 * codes and map types. Every chunk type has a list of versions, indexed by version number, that
 * pairs a data layout with an optional upgrade function; rows built from these lists form one
 * table each for full, client and server maps. Conversion first checks every present chunk against
 * its row, then hands the table to the packfile together with a context through which an upgrade
 * can read other chunks. The upgrade functions fill in values that the new layout has and the old
 * data lacks, taking memory that must outlive them from the temp heap.
 */
#include "Engine/Map/Format/MapFormat.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Audio/MapAudioLayouts.h"
#include "Engine/Map/CubeMap/CubeMapLayouts.h"
#include "Engine/Map/Format/MapAreaHistory.h"
#include "Engine/Map/Format/MapEnvHistory.h"
#include "Engine/Map/Format/MapEnvLayouts.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Format/MapNavLayouts.h"
#include "Engine/Map/Collide/CoGeometry.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Format/MapPropHistory.h"
#include "Engine/Map/Format/MapTerrainHistory.h"
#include "Engine/Map/Light/LightLayouts.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/River/RiverLayouts.h"
#include "Engine/Map/Shore2/ShoreLayouts.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace NMap {

namespace {

// The first letter lands in the lowest byte, so 'm', 'a', 'p' gives 0x70616D and reads "map" in
// little-endian memory. The top byte stays zero, which leaves room for the map type letter. The
// casts through uint8_t keep a negative char from spreading its sign bits into the other bytes.
constexpr uint32_t Code3(char a, char b, char c) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16);
}
constexpr uint32_t CODE_MAP = Code3('m', 'a', 'p');
constexpr uint32_t CODE_NGM = Code3('n', 'g', 'm');
constexpr uint32_t CODE_BLK = Code3('b', 'l', 'k');
constexpr uint32_t CODE_NGB = Code3('n', 'g', 'b');
// Indexed by map type. MapTypeFromFileType searches it and TypeCodeOf indexes it, so its order has
// to follow the MAP_TYPE_ values.
constexpr char MAP_TYPE_LETTERS[MAP_TYPES] = {'r', 'c', 's'};

// The printable name of a chunk code (three-letter codes end in a zero).
struct ChunkName {
    // Four characters and a terminator; NameOf starts from a zeroed record, so the text ends
    // properly even when all four bytes are used.
    char text[5];
};
ChunkName NameOf(uint32_t chunkId) {
    ChunkName name{};
    for (uint32_t i = 0; i < 4; ++i) {
        const char c = static_cast<char>((chunkId >> (8 * i)) & 0xFF);
        // A non-zero byte outside the printable ASCII range shows as '?', so a damaged id can
        // still be logged; a zero byte ends the name.
        name.text[i] = (c >= 0x20 && c < 0x7F) ? c : (c ? '?' : 0);
        if (!c)
            break;
    }
    return name;
}

//----------------------------------------------------------------------------
// Upgrades of the object chunks.

// An old shadow map is dropped; it has to be rebuilt.
void UpgradeShadowV1(void*, const void*, void* newRoot, TempHeap*) {
    // Clears the whole root record, so its counts and pointers read as empty. The size comes from
    // the in-memory form of the layout, not from a C++ type.
    memset(newRoot, 0, PackDefSize(Layout::PackMapShadowV1, PACK_MEM_POINTER_BYTES));
}

// LAYER has to be the record type of the layout the root has at that upgrade step: it sets the
// stride of the layer array and the offsets the callback writes to. A wrong type would still
// compile if the field names match, but would write over neighbouring data.
template <typename LAYER, typename FN>
void ForEachZoneLayer(void* root, FN fn) {
    auto* zones = static_cast<MapZoneChunkDataOf<LAYER>*>(root);
    for (uint32_t d = 0; d < zones->zoneDefArray.count; ++d) {
        MapZoneDefDataOf<LAYER>* def = &zones->zoneDefArray.data[d];
        for (uint32_t l = 0; l < def->layerDefArray.count; ++l)
            fn(&def->layerDefArray.data[l]);
    }
}

// The map's origin: the first two values of the "parm" rectangle of the
// packfile being converted, or 0 without one.
Vec2 MapOrigin(void* context) {
    // The context is the MapFilterContext that MapFileApplyChunkFilters and MapFileExportChunk
    // pass to ApplyFilters.
    const auto* filter = static_cast<const MapFilterContext*>(context);
    if (!filter || !filter->packfile)
        return {0, 0};
    uint32_t bytes = 0;
    const void* root = filter->packfile->LockChunk(MAP_CHUNK_PARAMS, 0, &bytes);
    Vec2 origin{0, 0};
    // A chunk too short for the full parameter record leaves the origin at 0 instead of being read
    // past its end.
    if (root && bytes >= sizeof(MapParamData)) {
        MapParamData params;
        memcpy(&params, root, sizeof(params));
        origin = {params.rect.x0, params.rect.y0};
    }
    // Tied to the lock alone and not to the size check, so a chunk that was locked but too short
    // is released as well.
    if (root)
        filter->packfile->UnlockChunk(MAP_CHUNK_PARAMS);
    return origin;
}

// Every zone gets broad-phase id 1, 2, 3 ... and the box of its vertex
// rectangle (48 units a step) from the map's origin.
void UpgradeZoneBroadPhase(void* context, const void*, void* newRoot, TempHeap* heap) {
    const Vec2 origin = MapOrigin(context);
    // The root is edited as a local copy and written back at the end. The zone records are reached
    // through the copy's pointer, so their ids change in place at once.
    MapZoneChunkData zones;
    memcpy(&zones, newRoot, sizeof(zones));
    IBroadphase* broadphase = BroadphaseDynamicCreate();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    uint16_t id = 0;
    for (uint32_t i = 0; zones.zoneArray.data && i < zones.zoneArray.count; ++i) {
        MapZoneData& zone = zones.zoneArray.data[i];
        // Counting up before the assignment makes the first zone 1 and leaves 0 unused.
        zone.broadId = ++id;
        // With an origin x of -1000 and a first vertex column of 10, the left edge is -1000 + 48 *
        // 10 = -520.
        const RectF box{origin.x + 48.0f * static_cast<float>(zone.vertRect[0]),
                        origin.y + 48.0f * static_cast<float>(zone.vertRect[1]),
                        origin.x + 48.0f * static_cast<float>(zone.vertRect[2]),
                        origin.y + 48.0f * static_cast<float>(zone.vertRect[3])};
        batch->AddBox(zone.broadId, box);
    }
    batch->Commit();
    TFArray<uint8_t> data;
    broadphase->Save(&data);
    broadphase->Release();
    // The saved bytes move to the temp heap because the root keeps pointing at them after this
    // function returns, while the local array is destroyed with it. At least one byte is
    // requested, so the heap is not asked for an empty block.
    auto* bytes = static_cast<uint8_t*>(TempHeapAlloc(heap, data.Count() ? data.Count() : 1));
    if (data.Count())
        memcpy(bytes, data.Ptr(), data.Count());
    // An empty result is stored as count 0 with a null pointer, not as a pointer to the one-byte
    // block.
    zones.broadPhase.broadphaseData = {data.Count(), data.Count() ? bytes : nullptr};
    // One past the highest id: three zones get 1 to 3 and a maximum of 4, and a chunk without
    // zones gets 1.
    zones.maxBroadId = static_cast<uint16_t>(id + 1);
    memcpy(newRoot, &zones, sizeof(zones));
}

// The first colour range and every model's height offsets become 128.
void UpgradeZoneV17(void*, const void*, void* newRoot, TempHeap*) {
    ForEachZoneLayer<MapZoneLayerDefV18Data>(newRoot, [](MapZoneLayerDefV18Data* layer) {
        // Only range 0 is written here; UpgradeZoneV18 later sets all four ranges.
        const Vec2 range{128, 128};
        memcpy(&layer->hslRanges[0], &range, sizeof(range));
        // The offsets are two single bytes, so memset stores 128 in each of them.
        for (uint32_t m = 0; layer->modelArray.data && m < layer->modelArray.count; ++m)
            memset(layer->modelArray.data[m].zOffsets, 128, 2);
        // The sub-model hangs off its own optional pointer, outside the model array, and needs the
        // same default separately.
        if (layer->subModel)
            memset(layer->subModel->zOffsets, 128, 2);
    });
}

// Four colour ranges: (0, 0), (0, 0), (0.5, 0.5), (1, 1).
void UpgradeZoneV18(void*, const void*, void* newRoot, TempHeap*) {
    ForEachZoneLayer<MapZoneLayerDefV19Data>(newRoot, [](MapZoneLayerDefV19Data* layer) {
        // Written as one block over the start of hslRanges, so whatever the four ranges held
        // before is replaced.
        const Vec2 ranges[4] = {{0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}};
        memcpy(layer->hslRanges, ranges, sizeof(ranges));
    });
}

// The fourth colour range becomes (1, 1).
void UpgradeZoneV20(void*, const void*, void* newRoot, TempHeap*) {
    ForEachZoneLayer<MapZoneLayerDefData>(newRoot, [](MapZoneLayerDefData* layer) {
        // Index 3 is the only range touched; the first three keep the values they had before the
        // step.
        const Vec2 range{1, 1};
        memcpy(&layer->hslRanges[3], &range, sizeof(range));
    });
}

// Walks the decals of a decal chunk whose records are of that layout; the
// records are read and written through copies.
template <typename FN>
void ForEachDecal(void* root, const PackTypeDef* decalLayout, FN fn) {
    // Only the array header at the start of the root is copied. Its data pointer still leads to
    // the real records, so the callback's writes reach the chunk.
    PackArray<uint8_t> decals;
    memcpy(&decals, root, sizeof(decals));
    // The record size differs from version to version, so the step comes from the given layout and
    // not from sizeof(MapDecalData), which fits the newest version only.
    const uint32_t stride = PackDefSize(decalLayout, PACK_MEM_POINTER_BYTES);
    // Widening the index before multiplying keeps the byte offset from wrapping at 32 bits in a
    // large chunk.
    for (uint32_t i = 0; decals.data && i < decals.count; ++i)
        fn(i, decals.data + static_cast<size_t>(i) * stride);
}

// The box and one set of texture scale and offset of the decals of versions
// 1 and 2.
struct __attribute__((packed)) DecalV2Head {
    // These fields mirror the first bytes of an old decal record, since UpgradeDecalV3 copies this
    // struct straight from there. Reordering them or dropping the packing would shift the values
    // read.
    Vec3 box[3];
    Vec2 textureScale;
    Vec2 textureOffset;
};
// Version 3: both UV sets take the old scale and offset; the surface bias
// is 1.
void UpgradeDecalV3(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    PackArray<uint8_t> oldDecals;
    memcpy(&oldDecals, oldRoot, sizeof(oldDecals));
    // Old and new decals are matched by index, but each array is walked with its own stride:
    // version 2 for reading and version 3 for writing.
    const uint32_t oldStride = PackDefSize(Layout::PackMapDecalV2, PACK_MEM_POINTER_BYTES);
    const size_t biasOffset = offsetof(MapDecalData, surfaceBias);
    ForEachDecal(newRoot, Layout::PackMapDecalV3, [&](uint32_t i, uint8_t* decal) {
        // A new decal without an old counterpart is left as the conversion made it.
        if (!oldDecals.data || i >= oldDecals.count)
            return;
        DecalV2Head head;
        memcpy(&head, oldDecals.data + static_cast<size_t>(i) * oldStride, sizeof(head));
        // Scale, offset, scale, offset: the order has to match the four adjacent fields that begin
        // at textureScaleUV0, because one memcpy fills them all.
        const Vec2 sets[4] = {head.textureScale, head.textureOffset, head.textureScale, head.textureOffset};
        memcpy(decal + offsetof(MapDecalData, textureScaleUV0), sets, sizeof(sets));
        const float bias = 1.0f;
        memcpy(decal + biasOffset, &bias, sizeof(bias));
    });
}
// UpgradeDecalV3 uses the offset from the newest struct on a version 3 record. A field inserted
// ahead of the bias would send that write to the wrong place, so this stops the build instead.
static_assert(offsetof(MapDecalData, surfaceBias) == 128, "the fields before the bias are those of version 3");

// Version 7: decal i gets the id i + 1 with bit 63 set; the id is the last
// field of the record.
void UpgradeDecalV7(void*, const void*, void* newRoot, TempHeap*) {
    // The 8 is the size of the 64-bit id, so this points at the last eight bytes of the record.
    const uint32_t idOffset = PackDefSize(Layout::PackMapDecalV7, PACK_MEM_POINTER_BYTES) - 8;
    ForEachDecal(newRoot, Layout::PackMapDecalV7, [&](uint32_t i, uint8_t* decal) {
        // The first decal gets 0x8000000000000001 and the second 0x8000000000000002.
        const uint64_t id = (uint64_t{1} << 63) | (static_cast<uint64_t>(i) + 1);
        memcpy(decal + idOffset, &id, sizeof(id));
    });
}

// Version 9: every vertex of a decal gets the decal's rotated axes: x as
// the tangent, y as the bitangent, z as the normal.
void UpgradeDecalV9(void*, const void*, void* newRoot, TempHeap*) {
    ForEachDecal(newRoot, Layout::PackMapDecalV9, [](uint32_t, uint8_t* bytes) {
        // Version 9 is the newest decal version, so the record can be read as MapDecalData. The
        // copy is not written back: only the vertices change, and they are reached through its
        // pointer.
        MapDecalData decal;
        memcpy(&decal, bytes, sizeof(decal));
        Mat34 rotation;
        MathMat34FromEuler(&rotation, decal.rotation);
        // Elements 0, 4 and 8 are the first column of the 3x4 matrix, which is where the rotation
        // sends the x axis. The next two vectors take columns two and three, and the fourth column
        // is not used.
        const Vec3 tangent{rotation.m[0], rotation.m[4], rotation.m[8]};
        const Vec3 bitangent{rotation.m[1], rotation.m[5], rotation.m[9]};
        const Vec3 normal{rotation.m[2], rotation.m[6], rotation.m[10]};
        for (uint32_t v = 0; decal.vertices.data && v < decal.vertices.count; ++v) {
            MapDecalVertexData vertex;
            // The vertex is read first so that fields other than the three axes survive the write
            // back.
            memcpy(&vertex, &decal.vertices.data[v], sizeof(vertex));
            vertex.normal = normal;
            vertex.tangent = tangent;
            vertex.bitangent = bitangent;
            memcpy(&decal.vertices.data[v], &vertex, sizeof(vertex));
        }
    });
}

// A version 2 shore chain lacks the simplify values.
void UpgradeShoreV2(void*, const void*, void* newRoot, TempHeap*) {
    auto* shore = static_cast<MapShoreData*>(newRoot);
    for (uint32_t i = 0; shore->chains.data && i < shore->chains.count; ++i) {
        // A reference into the chunk, so the three defaults are stored in place. The function sits
        // in slot 3 of SHORE_VERSIONS, whose layout has these fields.
        MapShoreChainData& chain = shore->chains.data[i];
        chain.simplifyDistMin = SHORE_SIMPLIFY_DIST_MIN;
        chain.simplifyDistMax = SHORE_SIMPLIFY_DIST_MAX;
        chain.simplifyDot = SHORE_SIMPLIFY_DOT;
    }
}

// Navigation chunks from version 1 prefix every query mediator's MOPP code.
void UpgradeNavMeshV1(void*, const void*, void* newRoot, TempHeap* heap) {
    auto* root = static_cast<MapNavMeshRootView*>(newRoot);
    for (uint32_t i = 0; root->chunkArray.data && i < root->chunkArray.count; ++i) {
        MapNavMeshChunkView chunk;
        memcpy(&chunk, &root->chunkArray.data[i], sizeof(chunk));
        PackArray<uint8_t>& code = chunk.queryMediatorMoppData;
        // Empty code stays empty; otherwise a mediator without code would end up with four bytes
        // that are nothing but the prefix.
        if (!code.count || !code.data)
            continue;
        // The prefix goes in front and the old block has no room there, so the code moves to a new
        // one: 100 bytes become 104, with the old bytes starting at offset 4.
        auto* bytes = static_cast<uint8_t*>(TempHeapAlloc(heap, code.count + 4));
        memcpy(bytes, MAP_NAV_MEDIATOR_PREFIX, 4);
        memcpy(bytes + 4, code.data, code.count);
        code = {code.count + 4, bytes};
        // The chunk was edited as a copy; without this the root would keep the old pointer and
        // count.
        memcpy(&root->chunkArray.data[i], &chunk, sizeof(chunk));
    }
}

//----------------------------------------------------------------------------
// Version lists, shared by the three tables. A version without a layout
// cannot be converted from or to.

struct VersionSet {
    // Doubles as the index into the finished list, so it has to be below the list's size.
    uint32_t version;
    PackFilterVersion entry;
};

// N is the newest version plus one. Versions left out of the set keep a null rootType, which
// CanConvert reads as a gap. An item numbered N or higher fails the build, because the lists are
// evaluated at compile time.
template <size_t N>
constexpr std::array<PackFilterVersion, N> Versions(std::initializer_list<VersionSet> set) {
    std::array<PackFilterVersion, N> versions{};
    for (const VersionSet& item : set)
        versions[item.version] = item.entry;
    return versions;
}

// The filter given for a version works on data already in that version's layout: slot 3 of the
// decals, for example, receives version 3 records to fill. Without a filter, the change of layout
// is the whole step.
constexpr PackFilterVersion Layout(const PackTypeDef* rootType, PackFilterFunc filter = nullptr, uint32_t flags = 0) {
    return PackFilterVersion{rootType, filter, flags};
}

// Versions 3 and 4 share one layout, so the step between them changes values through its filter
// and not the shape of the data.
constexpr auto AREA_VERSIONS = Versions<5>({{1, Layout(Layout::PackMapAreasV1)},
                                            {2, Layout(Layout::PackMapAreasV2)},
                                            {3, Layout(Layout::PackMapAreasV4)},
                                            {4, Layout(Layout::PackMapAreasV4, MapUpgradeAreasV4)}});
// Slots 0 to 4 are empty: an audio chunk of version 5 can go through 6 to 7, while one of version
// 4 is refused.
constexpr auto AUDIO_VERSIONS = Versions<8>(
    {{5, Layout(Layout::MapAudioV5)}, {6, Layout(Layout::MapAudioV6)}, {7, Layout(Layout::MapAudio)}});
constexpr auto BLOCK_VERSIONS = Versions<1>({{0, Layout(Layout::PackMapBlock)}});
constexpr auto CUBE_VERSIONS = Versions<4>({{0, Layout(Layout::PackMapCubeMapV0)},
                                            {1, Layout(Layout::PackMapCubeMapV1)},
                                            {2, Layout(Layout::PackMapCubeMapV2)},
                                            {3, Layout(Layout::PackMapCubeMapV3)}});
constexpr auto COLLIDE_VERSIONS =
    Versions<15>({{13, Layout(Layout::PackMapCollideV13)},
                  {14, Layout(MapCollide::PACK_MAP_COLLIDE_V14, MapUpgradeCollideV14)}});
// Versions 29 to 68 are not described field by field (kinds and places of
// the dropped fields are unknown), so they cannot be converted.
constexpr auto ENV_VERSIONS = Versions<71>({{69, Layout(Layout::PackMapEnvironmentV69)},
                                            {70, Layout(Layout::PackMapEnvironmentV70, MapUpgradeEnvV70)}});
// With only the newest slot filled, a version 14 chunk is accepted as it is and an older one is
// refused.
constexpr auto LIGHT_VERSIONS = Versions<15>({{14, Layout(Layout::PackMapLightsV14)}});
constexpr auto MISSION_VERSIONS =
    Versions<3>({{1, Layout(Layout::MapMissionV1)}, {2, Layout(Layout::MapMission)}});
// Versions 0 and 1 have the same layout and differ in the mediator prefix, which only the filter
// adds. Dropping the filter as redundant would lose that difference.
constexpr auto NAV_MESH_VERSIONS = Versions<3>({{0, Layout(Layout::PackMapNavMeshV0)},
                                                {1, Layout(Layout::PackMapNavMeshV0, UpgradeNavMeshV1)},
                                                {2, Layout(Layout::PackMapNavMeshV2)}});
constexpr auto NAV_MESH_EXT_VERSIONS = Versions<3>({{0, Layout(Layout::PackMapNavMeshExternalV0)},
                                                    {1, Layout(Layout::PackMapNavMeshExternalV0)},
                                                    {2, Layout(Layout::PackMapNavMeshExternalV2)}});
constexpr auto OBSTACLE_VERSIONS = Versions<3>({{0, Layout(Layout::MapObstaclesV0)},
                                                {1, Layout(Layout::MapObstaclesV1)},
                                                {2, Layout(Layout::MapObstacles)}});
constexpr auto OCCLUSION_VERSIONS = Versions<1>({{0, Layout(Layout::MapOcclusions)}});
constexpr auto PARAMS_VERSIONS = Versions<1>({{0, Layout(Layout::MapParam)}});
constexpr auto PHYSICS_VERSIONS =
    Versions<11>({{9, Layout(Layout::PackMapPhysicsV9)}, {10, Layout(Layout::PackMapPhysicsV10)}});
constexpr auto PHYSICS_NAV_MESH_VERSIONS = Versions<3>({{2, Layout(Layout::PackMapPhysicsNavMeshV2)}});
constexpr auto PROP_VERSIONS = Versions<21>({
    {3, Layout(Layout::PROP_ROOT_LAYOUT<3>.def)},
    {4, Layout(Layout::PROP_ROOT_LAYOUT<4>.def)},
    {5, Layout(Layout::PROP_ROOT_LAYOUT<5>.def)},
    {6, Layout(Layout::PROP_ROOT_LAYOUT<6>.def, MapUpgradePropV6)},
    {7, Layout(Layout::PROP_ROOT_LAYOUT<7>.def, MapUpgradePropV7)},
    {8, Layout(Layout::PROP_ROOT_LAYOUT<8>.def)},
    {9, Layout(Layout::PROP_ROOT_LAYOUT<9>.def, MapUpgradePropV9)},
    {10, Layout(Layout::PROP_ROOT_LAYOUT<10>.def, MapUpgradePropV10)},
    {11, Layout(Layout::PROP_ROOT_LAYOUT<11>.def, MapUpgradePropV11)},
    {12, Layout(Layout::PROP_ROOT_LAYOUT<12>.def, MapUpgradePropV12)},
    {13, Layout(Layout::PROP_ROOT_LAYOUT<13>.def)},
    {14, Layout(Layout::PROP_ROOT_LAYOUT<14>.def, MapUpgradePropV14)},
    {15, Layout(Layout::PROP_ROOT_LAYOUT<15>.def)},
    {16, Layout(Layout::PROP_ROOT_LAYOUT<16>.def)},
    {17, Layout(Layout::PROP_ROOT_LAYOUT<17>.def, MapUpgradePropV17)},
    {18, Layout(Layout::PROP_ROOT_LAYOUT<18>.def)},
    {19, Layout(Layout::PROP_ROOT_LAYOUT<19>.def)},
    {20, Layout(Layout::PackMapPropV20)},
});
constexpr auto RIVER_VERSIONS = Versions<3>({{0, Layout(Layout::PackMapRiversV0)},
                                             {1, Layout(Layout::PackMapRiversV1)},
                                             {2, Layout(Layout::PackMapRiversV2)}});
// Raw bytes, never converted.
constexpr auto TOOL_FS_VERSIONS = Versions<1>({});
// The newest shadow versions are flagged.
constexpr auto SHADOW_VERSIONS = Versions<2>(
    {{0, Layout(Layout::PackMapShadowV0)}, {1, Layout(Layout::PackMapShadowV1, UpgradeShadowV1, 1)}});
// Slot 0 has no layout, so a version 0 chunk is refused.
constexpr auto SHADOW_EXT_VERSIONS = Versions<2>({{1, Layout(Layout::PackMapShadowExtV1, nullptr, 1)}});
constexpr auto SHORE_VERSIONS =
    Versions<4>({{2, Layout(Layout::PackMapShoreV2)}, {3, Layout(Layout::PackMapShoreV3, UpgradeShoreV2)}});
constexpr auto SOUND_VERSIONS = Versions<1>({{0, Layout(Layout::MapLegacy)}});
constexpr auto SURFACE_VERSIONS =
    Versions<3>({{1, Layout(Layout::MapSurfacesV1)}, {2, Layout(Layout::MapSurfaces)}});
// The layout names mostly run one ahead of the chunk version: version 17 uses PackMapZonesV18.
// Version 16 is the exception and shares PackMapZonesV16 with version 15, so go by the slot number
// when adding a version.
constexpr auto ZONE_VERSIONS = Versions<21>({
    {11, Layout(Layout::PackMapZonesV12)},
    {12, Layout(Layout::PackMapZonesV13)},
    {13, Layout(Layout::PackMapZonesV14)},
    {14, Layout(Layout::PackMapZonesV15)},
    {15, Layout(Layout::PackMapZonesV16, UpgradeZoneBroadPhase)},
    {16, Layout(Layout::PackMapZonesV16, UpgradeZoneBroadPhase)},
    {17, Layout(Layout::PackMapZonesV18, UpgradeZoneV17)},
    {18, Layout(Layout::PackMapZonesV19, UpgradeZoneV18)},
    {19, Layout(Layout::PackMapZonesV20)},
    {20, Layout(Layout::PackMapZonesV21, UpgradeZoneV20)},
});
// Versions 11 and 12 share a layout, so only the filter in slot 12 tells them apart.
constexpr auto TERRAIN_VERSIONS = Versions<15>({
    {10, Layout(Layout::PackMapTerrainV10)},
    {11, Layout(Layout::PackMapTerrainV11, MapUpgradeTerrainV11)},
    {12, Layout(Layout::PackMapTerrainV11, MapUpgradeTerrainV12)},
    {13, Layout(Layout::PackMapTerrainV13, MapUpgradeTerrainV13)},
    {14, Layout(Layout::PackMapTerrainV14)},
});
constexpr auto TERRAIN_IMG_VERSIONS = Versions<4>({{0, Layout(Layout::MapTerrainImgV0)},
                                                   {1, Layout(Layout::MapTerrainImgV1)},
                                                   {2, Layout(Layout::MapTerrainImgV2)},
                                                   {3, Layout(Layout::MapTerrainImg, MapUpgradeTerrainImgV3)}});
constexpr auto WATER_VERSIONS = Versions<1>({{0, Layout(Layout::PackMapWaterV0)}});
constexpr auto EDIT_VERSIONS = Versions<8>({{7, Layout(Layout::MapEditData)}});
// The conversion path starts at version 1, as slot 0 is empty. A new last version changes what
// MapFileGetLayout returns, and with it the version that MapFileExportChunk writes.
constexpr auto DECAL_VERSIONS = Versions<10>({
    {1, Layout(Layout::PackMapDecalsV1)},
    {2, Layout(Layout::PackMapDecalsV2)},
    {3, Layout(Layout::PackMapDecalsV3, UpgradeDecalV3)},
    {4, Layout(Layout::PackMapDecalsV4)},
    {5, Layout(Layout::PackMapDecalsV5)},
    {6, Layout(Layout::PackMapDecalsV6)},
    {7, Layout(Layout::PackMapDecalsV7, UpgradeDecalV7)},
    {8, Layout(Layout::PackMapDecalsV8)},
    {9, Layout(Layout::PackMapDecalsV9, UpgradeDecalV9)},
});

// The row stores a pointer into the list, so the list has to be an object with static storage such
// as the constants above; a temporary would leave the pointer dangling.
template <size_t N>
constexpr PackFilterRow Row(uint32_t chunkId, const std::array<PackFilterVersion, N>& versions) {
    return PackFilterRow{chunkId, static_cast<uint32_t>(N), versions.data()};
}

constexpr PackFilterRow AREA = Row(MAP_CHUNK_AREA, AREA_VERSIONS);
constexpr PackFilterRow AUDIO = Row(MAP_CHUNK_AUDIO, AUDIO_VERSIONS);
constexpr PackFilterRow BLOCK = Row(MAP_CHUNK_BLOCK, BLOCK_VERSIONS);
constexpr PackFilterRow CUBE = Row(MAP_CHUNK_CUBE, CUBE_VERSIONS);
constexpr PackFilterRow COLLIDE = Row(MAP_CHUNK_COLLIDE, COLLIDE_VERSIONS);
constexpr PackFilterRow ENV = Row(MAP_CHUNK_ENV, ENV_VERSIONS);
constexpr PackFilterRow LIGHT = Row(MAP_CHUNK_LIGHT, LIGHT_VERSIONS);
constexpr PackFilterRow MISSION = Row(MAP_CHUNK_MISSION, MISSION_VERSIONS);
constexpr PackFilterRow NAV_MESH = Row(MAP_CHUNK_NAV_MESH, NAV_MESH_VERSIONS);
constexpr PackFilterRow NAV_MESH_EXT = Row(MAP_CHUNK_NAV_MESH_EXT, NAV_MESH_EXT_VERSIONS);
constexpr PackFilterRow OBSTACLE = Row(MAP_CHUNK_OBSTACLE, OBSTACLE_VERSIONS);
constexpr PackFilterRow OCCLUSION = Row(MAP_CHUNK_OCCLUSION, OCCLUSION_VERSIONS);
constexpr PackFilterRow PARAMS = Row(MAP_CHUNK_PARAMS, PARAMS_VERSIONS);
constexpr PackFilterRow PHYSICS = Row(MAP_CHUNK_PHYSICS, PHYSICS_VERSIONS);
constexpr PackFilterRow PHYSICS_NAV_MESH = Row(MAP_CHUNK_PHYSICS_NAV_MESH, PHYSICS_NAV_MESH_VERSIONS);
constexpr PackFilterRow PROP = Row(MAP_CHUNK_PROP, PROP_VERSIONS);
constexpr PackFilterRow RIVER = Row(MAP_CHUNK_RIVER, RIVER_VERSIONS);
// The single version has a null layout. CanConvert still accepts version 0, since it tests for the
// newest version before it looks at layouts, and MapFileGetLayout returns null for this chunk.
constexpr PackFilterRow TOOL_FS = Row(MAP_CHUNK_TOOL_FS, TOOL_FS_VERSIONS);
constexpr PackFilterRow SHADOW = Row(MAP_CHUNK_SHADOW, SHADOW_VERSIONS);
constexpr PackFilterRow SHADOW_EXT = Row(MAP_CHUNK_SHADOW_EXT, SHADOW_EXT_VERSIONS);
constexpr PackFilterRow SHORE = Row(MAP_CHUNK_SHORE, SHORE_VERSIONS);
constexpr PackFilterRow SOUND = Row(MAP_CHUNK_SOUND, SOUND_VERSIONS);
constexpr PackFilterRow SURFACE = Row(MAP_CHUNK_SURFACE, SURFACE_VERSIONS);
constexpr PackFilterRow ZONE = Row(MAP_CHUNK_ZONE, ZONE_VERSIONS);
constexpr PackFilterRow TERRAIN = Row(MAP_CHUNK_TERRAIN, TERRAIN_VERSIONS);
constexpr PackFilterRow TERRAIN_IMG = Row(MAP_CHUNK_TERRAIN_IMG, TERRAIN_IMG_VERSIONS);
constexpr PackFilterRow WATER = Row(MAP_CHUNK_WATER, WATER_VERSIONS);
constexpr PackFilterRow EDIT = Row(MAP_CHUNK_EDIT, EDIT_VERSIONS);
constexpr PackFilterRow DECAL = Row(MAP_CHUNK_DECAL, DECAL_VERSIONS);

// The tables hold copies of the rows, but the copies point at the same version lists, so a version
// added to a list takes effect in all tables that carry the row.
constexpr PackFilterRow FILTERS_FULL[] = {
    AREA,  AUDIO,   BLOCK,  CUBE,    COLLIDE, ENV,    LIGHT,    MISSION,     NAV_MESH, NAV_MESH_EXT,
    OBSTACLE, OCCLUSION, PARAMS, PHYSICS, PHYSICS_NAV_MESH, PROP, RIVER, TOOL_FS, SHADOW, SHADOW_EXT,
    SHORE, SOUND,   SURFACE, ZONE,   TERRAIN, TERRAIN_IMG, WATER, EDIT,  DECAL,
};
// Lacks the two navigation mesh rows and TOOL_FS: 29 - 3 = 26. Chunks without a row are neither
// checked nor converted for this map type.
constexpr PackFilterRow FILTERS_CLIENT[] = {
    AREA,  AUDIO,  BLOCK,   CUBE,  COLLIDE, ENV,         LIGHT, MISSION, OBSTACLE,
    OCCLUSION, PARAMS, PHYSICS, PHYSICS_NAV_MESH, PROP, RIVER, SHADOW, SHADOW_EXT, SHORE,
    SOUND, SURFACE, ZONE, TERRAIN, TERRAIN_IMG, WATER, EDIT, DECAL,
};
constexpr PackFilterRow FILTERS_SERVER[] = {
    AREA, BLOCK, COLLIDE, NAV_MESH, NAV_MESH_EXT, MISSION, PARAMS, PHYSICS, PHYSICS_NAV_MESH, SURFACE, TERRAIN,
};
// A chunk type added to the enumeration without a row here breaks the build. The checks compare
// counts, not which rows are present.
static_assert(std::size(FILTERS_FULL) == MAP_CHUNK_TYPES);
static_assert(std::size(FILTERS_CLIENT) == 26);
static_assert(std::size(FILTERS_SERVER) == 11);

// Whether the row can bring a chunk of that version to its newest version;
// logs why not.
bool CanConvert(const PackFilterRow& row, int32_t version) {
    // The cast turns a negative version into a huge number, so it is refused here too; both
    // callers sort out absent chunks beforehand.
    if (static_cast<uint32_t>(version) >= row.versionCount) {
        LogPrintf(LOG_ERROR,
                  "Map: chunk '%s' version %d: Exe version is behind the latest data version - if the exe "
                  "is synced to latest, ask the engine&tools teams to rebuild it. "
                  "chunk->version < filters[i].versionCount",
                  NameOf(row.chunkId).text, version);
        return false;
    }
    // A chunk that is already the newest needs no conversion, so a missing layout does not matter.
    if (static_cast<uint32_t>(version) + 1 == row.versionCount)
        return true;
    // The range includes the starting version and the newest one, since a single gap anywhere
    // breaks the chain. The log names the first gap found.
    for (uint32_t v = static_cast<uint32_t>(version); v < row.versionCount; ++v) {
        if (!row.versions[v].rootType) {
            LogPrintf(LOG_ERROR, "Map: chunk '%s' version %d cannot be converted: version %u has no layout "
                                 "(filter.rootType)",
                      NameOf(row.chunkId).text, version, v);
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t MapFileModeFromFileType(uint32_t fileType) {
    // Masks off the type letter in the top byte, so "mapc" and "maps" both give mode 0.
    const uint32_t code = fileType & 0xFFFFFFu;
    return code == CODE_MAP ? 0 : code == CODE_NGM ? 1 : MAP_FILE_MODE_UNKNOWN;
}

uint32_t MapTypeFromFileType(uint32_t fileType) {
    // The letter is the fourth character of the code: "mapc" yields 'c', which is index 1 of the
    // letters.
    const char letter = static_cast<char>(fileType >> 24);
    for (uint32_t type = 0; type < MAP_TYPES; ++type)
        if (letter == MAP_TYPE_LETTERS[type])
            return type;
    return MAP_TYPE_UNKNOWN;
}

uint32_t BlockProjectFromFileType(uint32_t fileType) {
    const uint32_t code = fileType & 0xFFFFFFu;
    // Anything but the two block codes gives 2, a value that TypeCodeOf does not accept as a
    // project.
    return code == CODE_BLK ? 0 : code == CODE_NGB ? 1 : 2;
}

namespace {

// The reverse of the three functions above: mode0 and mode1 are the codes for project 0 and 1, and
// the type letter goes on top. For "map" and the letter 's' the result is 0x7370616D.
uint32_t TypeCodeOf(uint32_t mapType, uint32_t project, uint32_t mode0, uint32_t mode1) {
    uint32_t code = 0;
    switch (project) {
    case 0:
        code = mode0;
        break;
    case 1:
        code = mode1;
        break;
    default:
        DEFAULT_FATAL(project);
    }
    uint32_t letter = 0;
    // The cases admit just the three known types before the value is used as an index into the
    // letters.
    switch (mapType) {
    case MAP_TYPE_FULL:
    case MAP_TYPE_CLIENT:
    case MAP_TYPE_SERVER:
        letter = static_cast<uint8_t>(MAP_TYPE_LETTERS[mapType]);
        break;
    default:
        DEFAULT_FATAL(type);
    }
    return code | (letter << 24);
}

}  // namespace

uint32_t MapPackfileTypeOf(uint32_t mapType, uint32_t fileMode) {
    return TypeCodeOf(mapType, fileMode, CODE_MAP, CODE_NGM);
}

uint32_t BlockPackfileTypeOf(uint32_t mapType, uint32_t fileMode) {
    return TypeCodeOf(mapType, fileMode, CODE_BLK, CODE_NGB);
}

// Any type other than full or server gets the client table, MAP_TYPE_UNKNOWN included. The result
// points at static data, so the caller has nothing to free, and rowCount must not be null.
const PackFilterRow* MapFileGetChunkFilters(uint32_t mapType, uint32_t* rowCount) {
    switch (mapType) {
    case MAP_TYPE_FULL:
        *rowCount = static_cast<uint32_t>(std::size(FILTERS_FULL));
        return FILTERS_FULL;
    case MAP_TYPE_SERVER:
        *rowCount = static_cast<uint32_t>(std::size(FILTERS_SERVER));
        return FILTERS_SERVER;
    default:
        *rowCount = static_cast<uint32_t>(std::size(FILTERS_CLIENT));
        return FILTERS_CLIENT;
    }
}

// The answer depends on the map type: a navigation mesh chunk is found for full and server maps
// but gives null for client maps.
const PackFilterRow* MapFileFindChunkFilter(uint32_t mapType, uint32_t chunkId) {
    uint32_t count = 0;
    const PackFilterRow* rows = MapFileGetChunkFilters(mapType, &count);
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].chunkId == chunkId)
            return &rows[i];
    return nullptr;
}

const PackTypeDef* MapFileGetLayout(uint32_t chunkId) {
    // The full table is searched because it has a row for every chunk type, whatever kind of map
    // the caller works with.
    const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, chunkId);
    return row ? row->versions[row->versionCount - 1].rootType : nullptr;
}

EMapFilterResult MapFileApplyChunkFilters(NPackFile::CPackFile* packfile, uint32_t mapType, void* userData) {
    ASSERTMSG(packfile, "packfile");
    uint32_t count = 0;
    const PackFilterRow* rows = MapFileGetChunkFilters(mapType, &count);
    // Every chunk is checked before any is converted, so a refused file is
    // left as it was.
    for (uint32_t i = 0; i < count; ++i) {
        // A negative version means the packfile does not have the chunk, which is no reason to
        // refuse the file.
        const int32_t version = packfile->GetChunkVersion(rows[i].chunkId);
        if (version >= 0 && !CanConvert(rows[i], version))
            return MAP_FILTER_FAILED;
    }
    // Lives on the stack for the length of the ApplyFilters call, so an upgrade must not keep the
    // pointer. The packfile in it is what MapOrigin reads the map rectangle from.
    MapFilterContext context{userData, packfile};
    return packfile->ApplyFilters(count, rows, &context) ? MAP_FILTER_CONVERTED : MAP_FILTER_UNCHANGED;
}

// Returns 1 when the chunk was written and also when the source has none; 0 means a null packfile,
// a refused version, or a failed lock or write. The source is changed too, because its chunk is
// converted there before being copied.
uint32_t MapFileExportChunk(NPackFile::CPackFile* source, NPackFile::CPackFile* target, uint32_t chunkId) {
    if (!source || !target)
        return 0;
    const int32_t version = source->GetChunkVersion(chunkId);
    if (version < 0)
        return 1;
    const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, chunkId);
    // Reached only when the source has the chunk, so an id unknown to the full table asserts just
    // in that case.
    ASSERTMSG(row, "row");
    if (!CanConvert(*row, version))
        return 0;
    MapFilterContext context{nullptr, source};
    // Passing a single row limits the conversion to this chunk; the source's other chunks stay at
    // their versions.
    source->ApplyFilters(1, row, &context);
    const uint32_t newest = row->versionCount - 1;
    // The lock asks for the newest version, so it has to follow the conversion.
    void* root = source->LockChunk(chunkId, newest, nullptr);
    if (!root)
        return 0;
    const uint32_t written = target->WriteChunk(chunkId, newest, row->versions[newest].rootType, root);
    // The write reads from the locked root, so the unlock comes after it, and before the result is
    // looked at so that a failed write releases the chunk as well.
    source->UnlockChunk(chunkId);
    return written ? 1 : 0;
}

}  // namespace NMap
