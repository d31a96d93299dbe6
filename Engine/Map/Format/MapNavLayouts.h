/*
 * Tables of constant rows describe how older map collision, physics and navigation chunks are
 * packed, and one upgrade function carries over a field that table conversion leaves empty. Each
 * table lists its fields in stored order and closes with a PACK_DEF_END row holding the
 * structure's name and packed size. Array and pointer rows name the table of their element, so
 * inner tables come before outer ones and a root table reaches everything beneath it. The packed
 * view structs describe converted data in memory instead, so the sizes in the tables do not apply
 * to them.
 */
#pragma once
// Layouts of the collision and navigation chunks besides the newest "havk"
// (which map collision declares): the "havk" version 13 it converts from,
// "phys" 9 and 10, "nvms" and "nmex" 0 to 2 and "pnvm" 2, with the upgrades
// whose layouts are known. The opaque byte arrays are the physics kit's.

#include "Core/Basics/Vector.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Packfile/PackTypes.h"

#include <cstring>

namespace NMap::Layout {

// Element table for raw byte runs: with a size of 1, an array count of 300 covers 300 bytes. The
// END sizes in this header are plain sums of the fields, with no padding: an array row takes 8
// bytes whatever its element, a pointer, wide string or file name 4, and a FLOAT3 12. A changed
// row therefore needs its END size changed with it, or the elements of an array of that structure
// are stepped through at the wrong distance.
inline constexpr PackTypeDef Byte[] = {
    {PACK_DEF_BYTE, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "byte", nullptr, 1, nullptr},
};

//----------------------------------------------------------------------------
// "havk" version 13: the MOPP code is a plain byte array and there are no
// navigation meshes.
inline constexpr PackTypeDef PackMapCollideCollisionV13[] = {
    {PACK_DEF_ARRAY, "indices", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "moppCodeData", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideCollisionV13", nullptr, 32, nullptr},
};
// The 8 bytes are the array field alone; the vertices lie outside the structure, so their number
// does not affect its size.
inline constexpr PackTypeDef PackMapCollideBlockerV13[] = {
    {PACK_DEF_ARRAY, "vertices", Float3, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideBlockerV13", nullptr, 8, nullptr},
};
// One 8-byte value and two arrays, 8 + 8 + 8 = 24.
inline constexpr PackTypeDef PackMapCollideAnimationV13[] = {
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "collisionIndices", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "blockerIndices", Dword, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideAnimationV13", nullptr, 24, nullptr},
};
// The single byte comes first and nothing pads it, so the array starts at offset 1 and the size is
// 1 + 8 = 9. An ordinary C++ struct with these fields would be padded, and so could not be laid
// over the stored bytes.
inline constexpr PackTypeDef PackMapCollideGeometryV13[] = {
    {PACK_DEF_BYTE, "quantizedExtents", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "animations", Dword, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideGeometryV13", nullptr, 9, nullptr},
};
// This placement has a position but neither scale nor rotation, unlike the prop and zone
// placements below: 12 + 4 = 16.
inline constexpr PackTypeDef PackMapCollideModelObsV13[] = {
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelObsV13", nullptr, 16, nullptr},
};
// Rotation is three floats here, while the "phys" placements store four, so the two kinds are not
// interchangeable: 8 + 8 + 4 + 12 + 12 + 4 = 48.
inline constexpr PackTypeDef PackMapCollideModelPropV13[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelPropV13", nullptr, 48, nullptr},
};
// The prop placement without its two leading 8-byte values, hence 48 - 16 = 32.
inline constexpr PackTypeDef PackMapCollideModelZoneV13[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelZoneV13", nullptr, 32, nullptr},
};
// Root of the version 13 tree: two FLOAT3 bounds and seven arrays, 24 + 7 * 8 = 80. The bounds and
// collisions must stay in front, because MapCollideRootView reads just those leading fields.
inline constexpr PackTypeDef PackMapCollideV13[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "collisions", PackMapCollideCollisionV13, 0, nullptr},
    {PACK_DEF_ARRAY, "blockers", PackMapCollideBlockerV13, 0, nullptr},
    {PACK_DEF_ARRAY, "animations", PackMapCollideAnimationV13, 0, nullptr},
    {PACK_DEF_ARRAY, "geometries", PackMapCollideGeometryV13, 0, nullptr},
    {PACK_DEF_ARRAY, "obsModels", PackMapCollideModelObsV13, 0, nullptr},
    {PACK_DEF_ARRAY, "propModels", PackMapCollideModelPropV13, 0, nullptr},
    {PACK_DEF_ARRAY, "zoneModels", PackMapCollideModelZoneV13, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideV13", nullptr, 80, nullptr},
};

//----------------------------------------------------------------------------
// "phys": version 10, and 9 without the geometries' surfaces.
inline constexpr PackTypeDef PackMapPhysicsMeshV10[] = {
    {PACK_DEF_ARRAY, "indexArray", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "vertexArray", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "moppCodeData", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsMeshV10", nullptr, 24, nullptr},
};
// The mesh is reached through a 4-byte pointer to one structure, whereas sceneFilePtr, despite its
// name, is a counted byte array: 4 + 8 = 12.
inline constexpr PackTypeDef PackMapPhysicsObjectV10[] = {
    {PACK_DEF_PTR, "mesh", PackMapPhysicsMeshV10, 0, nullptr},
    {PACK_DEF_ARRAY, "sceneFilePtr", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsObjectV10", nullptr, 12, nullptr},
};
inline constexpr PackTypeDef PackMapPhysicsObjectRefV10[] = {
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "objectIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsObjectRefV10", nullptr, 12, nullptr},
};
// The byte after the 4-byte string puts objRefArray at offset 5, and the whole is 4 + 1 + 8 = 13
// bytes.
inline constexpr PackTypeDef PackMapPhysicsGeometryV9[] = {
    {PACK_DEF_WSTRING, "filePath", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "quantizedExtents", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "objRefArray", PackMapPhysicsObjectRefV10, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsGeometryV9", nullptr, 13, nullptr},
};
// The extra array is appended last, so the fields shared with version 9 keep their offsets and the
// size grows from 13 to 21. The stride still differs, so an array of one version cannot be walked
// with the other's table.
inline constexpr PackTypeDef PackMapPhysicsGeometryV10[] = {
    {PACK_DEF_WSTRING, "filePath", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "quantizedExtents", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "objRefArray", PackMapPhysicsObjectRefV10, 0, nullptr},
    {PACK_DEF_ARRAY, "surface", Word, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsGeometryV10", nullptr, 21, nullptr},
};
// Four rotation floats make this 8 + 4 + 12 + 16 + 4 = 44 bytes. The block table uses it for both
// the prop and the debris arrays, so a change here affects both.
inline constexpr PackTypeDef PackMapPhysicsModelPropV10[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsModelPropV10", nullptr, 44, nullptr},
};
// The suffix differs from its neighbours, yet the blocks of versions 9 and 10 both use this table:
// 4 + 12 + 16 + 4 = 36.
inline constexpr PackTypeDef PackMapPhysicsModelZoneV8[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsModelZoneV8", nullptr, 36, nullptr},
};
inline constexpr PackTypeDef PackMapPhysicsModelObstacleV10[] = {
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsModelObstacleV10", nullptr, 16, nullptr},
};
// Generates a block table for a given geometry table, since nothing else differs between the two
// versions. The size of 72 (24 for the bounds and six arrays of 8) holds for both, because the
// geometry elements lie outside the block. NAME is also turned into the string in the END row, and
// the body ends without a semicolon, so each use supplies its own.
#define VL_PHYS_BLOCK(NAME, GEOMETRY)                                                       \
    inline constexpr PackTypeDef NAME[] = {                                                 \
        {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},                                \
        {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},                                \
        {PACK_DEF_ARRAY, "objectArray", PackMapPhysicsObjectV10, 0, nullptr},               \
        {PACK_DEF_ARRAY, "geometryArray", GEOMETRY, 0, nullptr},                            \
        {PACK_DEF_ARRAY, "propModelArray", PackMapPhysicsModelPropV10, 0, nullptr},         \
        {PACK_DEF_ARRAY, "debrisModelArray", PackMapPhysicsModelPropV10, 0, nullptr},       \
        {PACK_DEF_ARRAY, "zoneModelArray", PackMapPhysicsModelZoneV8, 0, nullptr},          \
        {PACK_DEF_ARRAY, "obsModelArray", PackMapPhysicsModelObstacleV10, 0, nullptr},      \
        {PACK_DEF_END, #NAME, nullptr, 72, nullptr},                                        \
    }
// Pairs with the 13-byte geometry, which has no surface array.
VL_PHYS_BLOCK(PackMapPhysicsBlockV9, PackMapPhysicsGeometryV9);
// Pairs with the 21-byte geometry, which ends in the surface array.
VL_PHYS_BLOCK(PackMapPhysicsBlockV10, PackMapPhysicsGeometryV10);
#undef VL_PHYS_BLOCK
// Both roots have the same fields and the same 32 bytes; they differ in the block table they name,
// and through it in the geometry stride. The version must thus be known before the data is walked,
// as the root's size does not reveal it.
inline constexpr PackTypeDef PackMapPhysicsV9[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "blockArray", PackMapPhysicsBlockV9, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsV9", nullptr, 32, nullptr},
};
inline constexpr PackTypeDef PackMapPhysicsV10[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "blockArray", PackMapPhysicsBlockV10, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsV10", nullptr, 32, nullptr},
};

//----------------------------------------------------------------------------
// "nvms" and "nmex": versions 0 and 1 lack the movers.
inline constexpr PackTypeDef PackMapNavMeshChunkV2[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "navMeshData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "coarseGraphData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "queryMediatorMoppData", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshChunkV2", nullptr, 48, nullptr},
};
// Holds the same three kinds of byte array as a chunk, but is keyed by an 8-byte id and has no
// bounds: 8 + 3 * 8 = 32.
inline constexpr PackTypeDef PackMapNavMeshMoverV2[] = {
    {PACK_DEF_QWORD, "mapPropId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "navMeshData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "coarseGraphData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "mediatorData", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshMoverV2", nullptr, 32, nullptr},
};
// Uses the V2 chunk table, as the chunk's layout is the same with and without movers: 24 + 8 + 8 =
// 40.
inline constexpr PackTypeDef PackMapNavMeshV0[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkDims", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapNavMeshChunkV2, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshV0", nullptr, 40, nullptr},
};
// dynamicArray is appended after the version 0 fields, so those keep their offsets and the size
// grows from 40 to 48.
inline constexpr PackTypeDef PackMapNavMeshV2[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkDims", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapNavMeshChunkV2, 0, nullptr},
    {PACK_DEF_ARRAY, "dynamicArray", PackMapNavMeshMoverV2, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshV2", nullptr, 48, nullptr},
};
// Stands in for the inline chunk: the three byte arrays give way to a 4-byte file name, so an
// element is 24 + 4 = 28 bytes instead of 48.
inline constexpr PackTypeDef PackMapNavMeshChunkExternalV2[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshChunkExternalV2", nullptr, 28, nullptr},
};
// Same fields and size as PackMapNavMeshV0, but the chunk elements are 28 bytes rather than 48, so
// the two roots cannot be swapped.
inline constexpr PackTypeDef PackMapNavMeshExternalV0[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkDims", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapNavMeshChunkExternalV2, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshExternalV0", nullptr, 40, nullptr},
};
// Only the chunks are held by file name; the movers keep their data inline through the same table
// as PackMapNavMeshV2.
inline constexpr PackTypeDef PackMapNavMeshExternalV2[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkDims", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapNavMeshChunkExternalV2, 0, nullptr},
    {PACK_DEF_ARRAY, "dynamicArray", PackMapNavMeshMoverV2, 0, nullptr},
    {PACK_DEF_END, "PackMapNavMeshExternalV2", nullptr, 48, nullptr},
};

//----------------------------------------------------------------------------
// "pnvm" version 2.
inline constexpr PackTypeDef PackMapPhysicsNavMeshChunkV2[] = {
    {PACK_DEF_ARRAY, "navMeshData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "mediatorMoppData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "coarseGraphData", Byte, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsNavMeshChunkV2", nullptr, 24, nullptr},
};
// The chunks here carry no bounds of their own and store the mediator data before the coarse
// graph, the reverse of the "nvms" order, so MapNavMeshChunkView does not fit them. The root is 24
// + 8 + 4 + 8 = 44 bytes.
inline constexpr PackTypeDef PackMapPhysicsNavMeshV2[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkDims", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "erosionRadius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapPhysicsNavMeshChunkV2, 0, nullptr},
    {PACK_DEF_END, "PackMapPhysicsNavMeshV2", nullptr, 44, nullptr},
};

//----------------------------------------------------------------------------
// "watr" and "snd", one version each.
inline constexpr PackTypeDef PackMapWaterV0[] = {
    {PACK_DEF_ARRAY, "waterFoamData", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "waterChunks", Dword, 0, nullptr},
    {PACK_DEF_END, "PackMapWaterV0", nullptr, 16, nullptr},
};
// Wraps a single file name in a table, because an array row needs a table for its element: 4 bytes
// each.
inline constexpr PackTypeDef Filename[] = {
    {PACK_DEF_FILENAME, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "filename", nullptr, 4, nullptr},
};
// A byte array followed by an array of file names, 8 + 8 = 16.
inline constexpr PackTypeDef MapLegacy[] = {
    {PACK_DEF_ARRAY, "data", Byte, 0, nullptr},
    {PACK_DEF_ARRAY, "files", Filename, 0, nullptr},
    {PACK_DEF_END, "MapLegacy", nullptr, 16, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// In-memory views the upgrades need (arrays widened).
struct __attribute__((packed)) MapCollideCollisionView {
    // The fields follow the order of PackMapCollideCollisionV13 and are packed. One view serves
    // both versions because a packed structure holding just one array occupies the same bytes as
    // the array itself.
    PackArray<uint16_t> indices;
    PackArray<Vec3> vertices;
    PackArray<uint16_t> surfaces;
    PackArray<uint8_t> moppCodeData;  // a byte array at 13, a one-array structure at 14
};
// Covers only the front of the root; further arrays follow in the version 13 table. Use it through
// a pointer to an existing root, never to copy or allocate a whole one, since its size is too
// small for that.
struct __attribute__((packed)) MapCollideRootView {
    Vec3 boundsMin;
    Vec3 boundsMax;
    PackArray<MapCollideCollisionView> collisions;
};
// Matches PackMapNavMeshChunkV2 field for field, so it is valid as the element of an array and its
// size is the stride. Chunks held by file name have a different layout and must not be read
// through it.
struct __attribute__((packed)) MapNavMeshChunkView {
    Vec3 boundsMin;
    Vec3 boundsMax;
    PackArray<uint8_t> navMeshData;
    PackArray<uint8_t> coarseGraphData;
    PackArray<uint8_t> queryMediatorMoppData;
};
// Stops after chunkArray, the last field that versions 0 and 2 have in common, so it can be laid
// over either root; the movers of version 2 lie beyond it.
struct __attribute__((packed)) MapNavMeshRootView {
    Vec3 boundsMin;
    Vec3 boundsMax;
    uint32_t chunkDims[2];
    PackArray<MapNavMeshChunkView> chunkArray;
};

// "havk" 14: the MOPP code moves from the byte array into the structure's
// array; the conversion alone leaves the structure empty because the two do
// not match by kind.
inline void MapUpgradeCollideV14(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    // Both roots are read through the same view, which relies on the new version keeping the
    // bounds and collisions in front. Neither pointer is tested, so both must be non-null.
    const auto* from = static_cast<const MapCollideRootView*>(oldRoot);
    auto* to = static_cast<MapCollideRootView*>(newRoot);
    // A collision array without data on either side leaves nothing to carry over, and the new root
    // stays as the conversion built it.
    if (!from->collisions.data || !to->collisions.data)
        return;
    // Taking the smaller count keeps the loop inside both arrays: with 3 old and 2 new collisions
    // only indices 0 and 1 are handled. A count of zero skips the loop.
    const uint32_t count = from->collisions.count < to->collisions.count ? from->collisions.count
                                                                         : to->collisions.count;
    // Collisions are matched by index, so the new array must keep the order of the old one.
    for (uint32_t i = 0; i < count; ++i) {
        MapCollideCollisionView src, dst;
        // This copies the array fields, not what they point at, so src still refers to the old
        // root's storage.
        memcpy(&src, &from->collisions.data[i], sizeof(src));
        // The new element is read first because it is written back whole below; without this, its
        // converted indices, vertices and surfaces would be overwritten with uninitialised values.
        memcpy(&dst, &to->collisions.data[i], sizeof(dst));
        // The one field replaced.
        dst.moppCodeData = src.moppCodeData;
        memcpy(&to->collisions.data[i], &dst, sizeof(dst));
    }
}

// The four bytes that prefix a query mediator's MOPP code from "nvms" 1 on.
inline constexpr uint8_t MAP_NAV_MEDIATOR_PREFIX[4] = {'p', 'p', '0', 'm'};

}  // namespace NMap
