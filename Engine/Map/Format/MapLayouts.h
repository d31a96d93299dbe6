/*
 * Describes the chunk records as constant tables, one row per field in file order, ended by a
 * closing row that holds the size. Element tables stand before the records that refer to them,
 * since a row names its nested layout directly. Where a chunk has several versions, the old tables
 * remain next to the newest so that old files can still be read and brought forward, and versions
 * share the tables of parts that did not change. The structs at the end are the memory side of
 * three of these records and must change together with them.
 */
#pragma once
// Layouts of the core map chunks. The names of layouts and fields are part of
// the file format: conversion between versions matches fields by name, kind
// and presence of a referenced layout. Each closing record carries the
// record's size in the file's 4-byte-pointer form.

#include "Core/Basics/Vector.h"
#include "Services/Packfile/PackFilter.h"

namespace NMap::Layout {

// Element layouts of plain arrays.
inline constexpr PackTypeDef Word[] = {
    {PACK_DEF_WORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "word", nullptr, 2, nullptr},
};
// Used for flag, bit and index arrays, and also as the element of a fixed array in MapEditLayers.
// Arrays of bytes need no table like this; they refer to PACK_TYPE_BYTE.
inline constexpr PackTypeDef Dword[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "dword", nullptr, 4, nullptr},
};
// Element of the terrain's type list in versions 10 to 13 and of the surface tokens per chunk in
// version 14.
inline constexpr PackTypeDef Qword[] = {
    {PACK_DEF_QWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "qword", nullptr, 8, nullptr},
};
// Element of the terrain's height map in all its versions here.
inline constexpr PackTypeDef Float[] = {
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float", nullptr, 4, nullptr},
};
inline constexpr PackTypeDef Float2[] = {
    {PACK_DEF_FLOAT2, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float2", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef Float3[] = {
    {PACK_DEF_FLOAT3, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float3", nullptr, 12, nullptr},
};

//----------------------------------------------------------------------------
// "parm"
inline constexpr PackTypeDef MapParam[] = {
    {PACK_DEF_FLOAT4, "rect", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_GUID, "guid", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapParam", nullptr, 36, nullptr},
};

//----------------------------------------------------------------------------
// "bloc"
inline constexpr PackTypeDef PackMapBlockRecord[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapBlockRecord", nullptr, 4, nullptr},
};
// 8 bytes of dimensions and 8 for the array, a count and a pointer, make 16. The elements lie
// elsewhere and are not part of the size, which holds for the arrays of all layouts.
inline constexpr PackTypeDef PackMapBlock[] = {
    {PACK_DEF_DWORD2, "blockDims", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "blockRecordArray", PackMapBlockRecord, 0, nullptr},
    {PACK_DEF_END, "PackMapBlock", nullptr, 16, nullptr},
};

//----------------------------------------------------------------------------
// "msn": version 1, then version 2 with descriptions.
inline constexpr PackTypeDef PackMapInterestPointV1[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "forward", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapInterestPoint", nullptr, 24, nullptr},
};
// The array keeps its name and its 8 bytes in both versions; the difference is in the element
// layout alone. The closing sizes of MapMissionV1 and MapMission are therefore equal and cannot
// tell the versions apart.
inline constexpr PackTypeDef MapMissionV1[] = {
    {PACK_DEF_ARRAY, "interestPoint", PackMapInterestPointV1, 0, nullptr},
    {PACK_DEF_END, "MapMission", nullptr, 8, nullptr},
};
// The first two fields are those of version 1, so they match by name. The description adds 4
// bytes, 24 to 28, and has no counterpart in an old file.
inline constexpr PackTypeDef PackMapInterestPoint[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "forward", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "description", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapInterestPoint", nullptr, 28, nullptr},
};
// Must agree with MapMissionData, which reads the converted chunk.
inline constexpr PackTypeDef MapMission[] = {
    {PACK_DEF_ARRAY, "interestPoint", PackMapInterestPoint, 0, nullptr},
    {PACK_DEF_END, "MapMission", nullptr, 8, nullptr},
};

//----------------------------------------------------------------------------
// "area"
inline constexpr PackTypeDef PackMapAreaPortalV4[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "extents", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaPortalV4", nullptr, 36, nullptr},
};
// The portals are a list of their own records, while the four vectors lie in the record: 8 + 4 *
// 12 = 56.
inline constexpr PackTypeDef PackMapAreaVolumeV4[] = {
    {PACK_DEF_ARRAY, "portals", PackMapAreaPortalV4, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "extents", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "pointInterior", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "pointExterior", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaVolumeV4", nullptr, 56, nullptr},
};
// The outline is a list of points with one height for the whole polygon.
inline constexpr PackTypeDef PackMapAreaPolygonV4[] = {
    {PACK_DEF_ARRAY, "points", Float3, 0, nullptr},
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaPolygonV4", nullptr, 12, nullptr},
};
// Polygon and volume are both stored in place, whatever the type byte says, so each area pays for
// both: 14 + 12 + 56 = 82 bytes. The two single bytes leave the fields after them unaligned; no
// padding is added.
inline constexpr PackTypeDef PackMapAreaV4[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "floor", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_STRUCT, "polygon", PackMapAreaPolygonV4, 0, nullptr},
    {PACK_DEF_STRUCT, "volume", PackMapAreaVolumeV4, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaV4", nullptr, 82, nullptr},
};
inline constexpr PackTypeDef PackMapAreaToolV4[] = {
    {PACK_DEF_WSTRING, "annotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "renderOffset", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaToolV4", nullptr, 8, nullptr},
};
// Two separate arrays with counts of their own. Nothing in the layout forces the counts to be
// equal.
inline constexpr PackTypeDef PackMapAreasV4[] = {
    {PACK_DEF_ARRAY, "areas", PackMapAreaV4, 0, nullptr},
    {PACK_DEF_ARRAY, "areaTools", PackMapAreaToolV4, 0, nullptr},
    {PACK_DEF_END, "PackMapAreasV4", nullptr, 16, nullptr},
};

//----------------------------------------------------------------------------
// "surf": version 1 without the overrides, version 2 with them.
inline constexpr PackTypeDef MapSurfaceAttribute[] = {
    {PACK_DEF_QWORD, "Id", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "Sound", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapSurfaceAttribute", nullptr, 20, nullptr},
};
// Two strings of 4 bytes each as pointers, and a colour of 4 bytes.
inline constexpr PackTypeDef MapSurfaceAttributeTool[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "category", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "color", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapSurfaceAttributeTool", nullptr, 12, nullptr},
};
// A surface with a bit array in 32-bit words. The terrain and prop overrides below both use it as
// their element.
inline constexpr PackTypeDef MapSurfaceOverride[] = {
    {PACK_DEF_QWORD, "surfaceId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bitArray", Dword, 0, nullptr},
    {PACK_DEF_END, "MapSurfaceOverride", nullptr, 16, nullptr},
};
// Found by the chunk's coordinates, with a list of overrides, so one chunk can carry several
// surfaces.
inline constexpr PackTypeDef MapSurfaceTerrainOverride[] = {
    {PACK_DEF_DWORD2, "chunkCoord", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "overrideArray", MapSurfaceOverride, 0, nullptr},
    {PACK_DEF_END, "MapSurfaceTerrainOverride", nullptr, 16, nullptr},
};
// The same shape with the prop's 8-byte id in place of the coordinates. Both keys take 8 bytes, so
// the sizes agree at 16 although the kinds differ.
inline constexpr PackTypeDef MapSurfacePropOverride[] = {
    {PACK_DEF_QWORD, "propId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "overrideArray", MapSurfaceOverride, 0, nullptr},
    {PACK_DEF_END, "MapSurfacePropOverride", nullptr, 16, nullptr},
};
// Closes with the same record name as the newest version; the two are told apart by their place in
// the version list and by size, 16 against 32.
inline constexpr PackTypeDef MapSurfacesV1[] = {
    {PACK_DEF_ARRAY, "attributeData", MapSurfaceAttribute, 0, nullptr},
    {PACK_DEF_ARRAY, "toolData", MapSurfaceAttributeTool, 0, nullptr},
    {PACK_DEF_END, "MapSurfaces", nullptr, 16, nullptr},
};
// The first two arrays match version 1 by name. The two new ones add 2 * 8 = 16 bytes.
inline constexpr PackTypeDef MapSurfaces[] = {
    {PACK_DEF_ARRAY, "attributeData", MapSurfaceAttribute, 0, nullptr},
    {PACK_DEF_ARRAY, "toolData", MapSurfaceAttributeTool, 0, nullptr},
    {PACK_DEF_ARRAY, "terrainArray", MapSurfaceTerrainOverride, 0, nullptr},
    {PACK_DEF_ARRAY, "propArray", MapSurfacePropOverride, 0, nullptr},
    {PACK_DEF_END, "MapSurfaces", nullptr, 32, nullptr},
};

//----------------------------------------------------------------------------
// "occ"
inline constexpr PackTypeDef MapOcclusion[] = {
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", Float3, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapOcclusion", nullptr, 20, nullptr},
};
// The capital letter in the field's name counts, because fields are matched by name.
inline constexpr PackTypeDef MapOcclusions[] = {
    {PACK_DEF_ARRAY, "Occlusions", MapOcclusion, 0, nullptr},
    {PACK_DEF_END, "MapOcclusions", nullptr, 8, nullptr},
};

//----------------------------------------------------------------------------
// "obs": version 1 added the name, version 2 the surface.
inline constexpr PackTypeDef PackMapEditCollisionV0[] = {
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bottmVertices", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "topVertices", Float3, 0, nullptr},
    {PACK_DEF_END, "PackMapEditCollision", nullptr, 24, nullptr},
};
// Version 0 and a string pointer: 24 + 4 = 28. The spelling of the vertex fields has to stay the
// same in all three versions, or the conversion would no longer match them.
inline constexpr PackTypeDef PackMapEditCollisionV1[] = {
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bottmVertices", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "topVertices", Float3, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEditCollision", nullptr, 28, nullptr},
};
// The surface is an 8-byte value, 28 + 8 = 36. It refers to a surface by number in the way of the
// ids in MapSurfaceAttribute, not by a pointer.
inline constexpr PackTypeDef PackMapEditCollision[] = {
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bottmVertices", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "topVertices", Float3, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEditCollision", nullptr, 36, nullptr},
};
// The three roots are alike but for their element layout, so each is 8 bytes. They have to be
// separate tables because a row can name just one element layout.
inline constexpr PackTypeDef MapObstaclesV0[] = {
    {PACK_DEF_ARRAY, "obstacles", PackMapEditCollisionV0, 0, nullptr},
    {PACK_DEF_END, "MapObstacles", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef MapObstaclesV1[] = {
    {PACK_DEF_ARRAY, "obstacles", PackMapEditCollisionV1, 0, nullptr},
    {PACK_DEF_END, "MapObstacles", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef MapObstacles[] = {
    {PACK_DEF_ARRAY, "obstacles", PackMapEditCollision, 0, nullptr},
    {PACK_DEF_END, "MapObstacles", nullptr, 8, nullptr},
};

//----------------------------------------------------------------------------
// "trn": versions 10 to 14. Version 11 widened the tiling to three bytes,
// version 13 added the fader material and the fade ranges, version 14 moved
// the tile tables and the type list into per-chunk surface arrays.
inline constexpr PackTypeDef PackMapTerrainChunkUVDataV14[] = {
    {PACK_DEF_FLOAT2, "translation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "xScaleRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "yScaleRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scaleSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainChunkUVDataV14", nullptr, 36, nullptr},
};
// Used for the high, low and fader materials of a chunk. Constants and textures are given as lists
// of 32-bit indices, not as records: 4 + 4 + 8 + 8 = 24.
inline constexpr PackTypeDef PackMapTerrainMaterialV14[] = {
    {PACK_DEF_FILENAME, "materialFile", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "fvf", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "constIndexArray", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "texIndexArray", Dword, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainMaterialV14", nullptr, 24, nullptr},
};
// Tiling is a single byte: 1 + 2 * 24 + 4 = 53. The materials are stored in place, the UV data
// behind a pointer that can be null.
inline constexpr PackTypeDef PackMapTerrrainChunkMaterialV10[] = {
    {PACK_DEF_BYTE, "tiling", nullptr, 0, nullptr},
    {PACK_DEF_STRUCT, "hiResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_STRUCT, "loResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_PTR, "uvData", PackMapTerrainChunkUVDataV14, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrrainChunkMaterialV10", nullptr, 53, nullptr},
};
// The name of the tiling field is kept but its kind changes from byte to fixed array, so matching
// fields does not carry the old value over; an upgrade step has to. A tiling of 9 becomes 0, 9, 9.
inline constexpr PackTypeDef PackMapTerrrainChunkMaterialV11[] = {
    {PACK_DEF_FIXED_ARRAY, "tiling", PACK_TYPE_BYTE, 3, nullptr},
    {PACK_DEF_STRUCT, "hiResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_STRUCT, "loResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_PTR, "uvData", PackMapTerrainChunkUVDataV14, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrrainChunkMaterialV11", nullptr, 55, nullptr},
};
// One more material in place, 55 + 24 = 79. Terrain version 13 already uses this layout, despite
// the number in its name. The fader stands before the UV pointer, so that pointer moves from
// offset 51 to 75.
inline constexpr PackTypeDef PackMapTerrrainChunkMaterialV14[] = {
    {PACK_DEF_FIXED_ARRAY, "tiling", PACK_TYPE_BYTE, 3, nullptr},
    {PACK_DEF_STRUCT, "hiResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_STRUCT, "loResMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_STRUCT, "faderMaterial", PackMapTerrainMaterialV14, 0, nullptr},
    {PACK_DEF_PTR, "uvData", PackMapTerrainChunkUVDataV14, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrrainChunkMaterialV14", nullptr, 79, nullptr},
};
inline constexpr PackTypeDef PackMapTerrainConstV14[] = {
    {PACK_DEF_DWORD, "tokenName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainConstV14", nullptr, 20, nullptr},
};
// Two fields are called "flags", one a single word and one a pair. Matching goes by kind as well
// as by name, which keeps them apart; giving them the same kind would make them ambiguous.
inline constexpr PackTypeDef PackMapTerrainTexV14[] = {
    {PACK_DEF_DWORD, "tokenName", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "flags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainTexV14", nullptr, 24, nullptr},
};
// Versions 10 and 11 differ in the element of the last array. The outer record stays at 4 + 3 * 8
// = 28 bytes.
inline constexpr PackTypeDef PackMapTerrainMaterialsV10[] = {
    {PACK_DEF_FILENAME, "pagedImage", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "constArray", PackMapTerrainConstV14, 0, nullptr},
    {PACK_DEF_ARRAY, "texFileArray", PackMapTerrainTexV14, 0, nullptr},
    {PACK_DEF_ARRAY, "materials", PackMapTerrrainChunkMaterialV10, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainMaterialsV10", nullptr, 28, nullptr},
};
inline constexpr PackTypeDef PackMapTerrainMaterialsV11[] = {
    {PACK_DEF_FILENAME, "pagedImage", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "constArray", PackMapTerrainConstV14, 0, nullptr},
    {PACK_DEF_ARRAY, "texFileArray", PackMapTerrainTexV14, 0, nullptr},
    {PACK_DEF_ARRAY, "materials", PackMapTerrrainChunkMaterialV11, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainMaterialsV11", nullptr, 28, nullptr},
};
// The two fade ranges follow the arrays, each a pair of floats: 28 + 16 = 44. Older files have no
// such fields, so the upgrade has to supply values, for instance 450 to 1500 for the middle range.
inline constexpr PackTypeDef PackMapTerrainMaterialsV14[] = {
    {PACK_DEF_FILENAME, "pagedImage", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "constArray", PackMapTerrainConstV14, 0, nullptr},
    {PACK_DEF_ARRAY, "texFileArray", PackMapTerrainTexV14, 0, nullptr},
    {PACK_DEF_ARRAY, "materials", PackMapTerrrainChunkMaterialV14, 0, nullptr},
    {PACK_DEF_FLOAT2, "midFade", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "farFade", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainMaterialsV14", nullptr, 44, nullptr},
};
// Serves terrain versions 10 to 13. The tile table holds one byte per entry.
inline constexpr PackTypeDef PackMapTerrainChunkV10[] = {
    {PACK_DEF_DWORD, "chunkFlags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tileTableArray", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainChunkV10", nullptr, 12, nullptr},
};
// Replaces the byte table with 16-bit indices and gives each chunk its own list of 8-byte tokens:
// 4 + 8 + 8 = 20. Neither array has the name of the old one, so the name match leaves both to the
// upgrade.
inline constexpr PackTypeDef PackMapTerrainChunkV14[] = {
    {PACK_DEF_DWORD, "chunkFlags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaceIndexArray", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaceTokenArray", Qword, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainChunkV14", nullptr, 20, nullptr},
};
// The size is 8 + 4 + 4 * 8 + 4 = 48. The heights are 32 x 32 samples per chunk at this version,
// which the layout does not show.
inline constexpr PackTypeDef PackMapTerrainV10[] = {
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "swapDistance", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "heightMapArray", Float, 0, nullptr},
    {PACK_DEF_ARRAY, "tileFlagArray", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapTerrainChunkV10, 0, nullptr},
    {PACK_DEF_ARRAY, "typeArray", Qword, 0, nullptr},
    {PACK_DEF_PTR, "materials", PackMapTerrainMaterialsV10, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainV10", nullptr, 48, nullptr},
};
// Also the layout of version 12. Apart from the materials it reads like version 10, but a version
// 12 file holds 35 x 35 samples per chunk in the same float array. Such a change of meaning is
// invisible to field matching and has to be tied to the version number.
inline constexpr PackTypeDef PackMapTerrainV11[] = {
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "swapDistance", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "heightMapArray", Float, 0, nullptr},
    {PACK_DEF_ARRAY, "tileFlagArray", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapTerrainChunkV10, 0, nullptr},
    {PACK_DEF_ARRAY, "typeArray", Qword, 0, nullptr},
    {PACK_DEF_PTR, "materials", PackMapTerrainMaterialsV11, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainV11", nullptr, 48, nullptr},
};
// A step between the two: the materials are already those of version 14, while the chunk records
// and the type list are still those of version 10.
inline constexpr PackTypeDef PackMapTerrainV13[] = {
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "swapDistance", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "heightMapArray", Float, 0, nullptr},
    {PACK_DEF_ARRAY, "tileFlagArray", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapTerrainChunkV10, 0, nullptr},
    {PACK_DEF_ARRAY, "typeArray", Qword, 0, nullptr},
    {PACK_DEF_PTR, "materials", PackMapTerrainMaterialsV14, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainV13", nullptr, 48, nullptr},
};
// The type list is gone, as its tokens now lie in the chunk records, and one array less makes 48 -
// 8 = 40. Code that casts a locked terrain chunk to a struct depends on this order of fields.
inline constexpr PackTypeDef PackMapTerrainV14[] = {
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "swapDistance", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "heightMapArray", Float, 0, nullptr},
    {PACK_DEF_ARRAY, "tileFlagArray", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "chunkArray", PackMapTerrainChunkV14, 0, nullptr},
    {PACK_DEF_PTR, "materials", PackMapTerrainMaterialsV14, 0, nullptr},
    {PACK_DEF_END, "PackMapTerrainV14", nullptr, 40, nullptr},
};

//----------------------------------------------------------------------------
// "trni": version 3.
inline constexpr PackTypeDef PagedImageLayerDataV3[] = {
    {PACK_DEF_DWORD2, "rawDims", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "strippedDims", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "rawFormat", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "strippedFormat", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "diskFormat", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImageLayerDataV3", nullptr, 28, nullptr},
};
// Used for both page lists of the table. It has the same fields as the page of version 1, so what
// changes in version 3 is the lists a page is in, not the page.
inline constexpr PackTypeDef PagedImagePageDataV3[] = {
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "coord", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "solidColor", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImagePageDataV3", nullptr, 24, nullptr},
};
// The one list "pages" of the old table is replaced by two. The names differ, so the upgrade has
// to fill both lists; field matching finds no source for them.
inline constexpr PackTypeDef PagedImageTableDataV3[] = {
    {PACK_DEF_ARRAY, "layers", PagedImageLayerDataV3, 0, nullptr},
    {PACK_DEF_ARRAY, "rawPages", PagedImagePageDataV3, 0, nullptr},
    {PACK_DEF_ARRAY, "strippedPages", PagedImagePageDataV3, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImageTableDataV3", nullptr, 28, nullptr},
};
// One byte array per page. The old record had two, and each of them becomes a page in its own
// list.
inline constexpr PackTypeDef PagedImageEmbeddedPageDataV3[] = {
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "coord", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PagedImageEmbeddedPageDataV3", nullptr, 20, nullptr},
};
// Two lists with the same element; the list a page is in tells whether its bytes are raw or
// stripped.
inline constexpr PackTypeDef PagedImageEmbeddedPagesDataV3[] = {
    {PACK_DEF_ARRAY, "rawPages", PagedImageEmbeddedPageDataV3, 0, nullptr},
    {PACK_DEF_ARRAY, "strippedPages", PagedImageEmbeddedPageDataV3, 0, nullptr},
    {PACK_DEF_END, "PagedImageEmbeddedPagesDataV3", nullptr, 16, nullptr},
};
// Both parts are behind pointers and either can be null, as a terrain image without a table or
// without embedded pages is valid and stays so through the conversion.
inline constexpr PackTypeDef MapTerrainImg[] = {
    {PACK_DEF_PTR, "tableData", PagedImageTableDataV3, 0, nullptr},
    {PACK_DEF_PTR, "pageData", PagedImageEmbeddedPagesDataV3, 0, nullptr},
    {PACK_DEF_END, "MapTerrainImg", nullptr, 8, nullptr},
};

// Versions 0 to 2: one page list, one page size per layer. Version 1 added
// the pages' solid colour, version 2 the table's flags.
inline constexpr PackTypeDef PagedImageLayerDataV2[] = {
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "rawDims", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "diskFormat", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "rawFormat", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "strippedFormat", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImageLayerDataV2", nullptr, 28, nullptr},
};
// Without a colour the record takes 4 + 8 + 4 + 4 = 20 bytes. The colour of version 1 was put at
// the end, so the offsets of these fields did not move.
inline constexpr PackTypeDef PagedImagePageDataV0[] = {
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "coord", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImagePageDataV0", nullptr, 20, nullptr},
};
inline constexpr PackTypeDef PagedImagePageDataV1[] = {
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "coord", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "solidColor", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImagePageDataV1", nullptr, 24, nullptr},
};
// Even the oldest table uses the layer layout named V2, because layers did not change from version
// 0 to 2.
inline constexpr PackTypeDef PagedImageTableDataV0[] = {
    {PACK_DEF_ARRAY, "layers", PagedImageLayerDataV2, 0, nullptr},
    {PACK_DEF_ARRAY, "pages", PagedImagePageDataV0, 0, nullptr},
    {PACK_DEF_END, "PagedImageTableDataV0", nullptr, 16, nullptr},
};
// The same size as version 0, 16 bytes, since the larger page record lies behind the array's
// pointer.
inline constexpr PackTypeDef PagedImageTableDataV1[] = {
    {PACK_DEF_ARRAY, "layers", PagedImageLayerDataV2, 0, nullptr},
    {PACK_DEF_ARRAY, "pages", PagedImagePageDataV1, 0, nullptr},
    {PACK_DEF_END, "PagedImageTableDataV1", nullptr, 16, nullptr},
};
// The flags add 4 bytes, 16 to 20, and keep their name in version 3.
inline constexpr PackTypeDef PagedImageTableDataV2[] = {
    {PACK_DEF_ARRAY, "layers", PagedImageLayerDataV2, 0, nullptr},
    {PACK_DEF_ARRAY, "pages", PagedImagePageDataV1, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PagedImageTableDataV2", nullptr, 20, nullptr},
};
// Both forms of a page's bytes in one record: 4 + 8 + 8 + 8 = 28. On conversion rawData goes to
// the raw list and compressedData to the stripped one, each with the layer and coordinates copied.
inline constexpr PackTypeDef PagedImageEmbeddedPageDataV0[] = {
    {PACK_DEF_DWORD, "layer", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "coord", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "rawData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "compressedData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PagedImageEmbeddedPageDataV0", nullptr, 28, nullptr},
};
// Shared by versions 0 to 2 of the chunk, whose embedded pages are alike.
inline constexpr PackTypeDef PagedImageEmbeddedPagesDataV0[] = {
    {PACK_DEF_ARRAY, "pages", PagedImageEmbeddedPageDataV0, 0, nullptr},
    {PACK_DEF_END, "PagedImageEmbeddedPagesDataV0", nullptr, 8, nullptr},
};
// The roots of versions 0 to 2 differ only in the table they point to, and all are 8 bytes like
// the newest one. The version number of the chunk must therefore pick the layout; the size gives
// no hint.
inline constexpr PackTypeDef MapTerrainImgV0[] = {
    {PACK_DEF_PTR, "tableData", PagedImageTableDataV0, 0, nullptr},
    {PACK_DEF_PTR, "pageData", PagedImageEmbeddedPagesDataV0, 0, nullptr},
    {PACK_DEF_END, "MapTerrainImgV0", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef MapTerrainImgV1[] = {
    {PACK_DEF_PTR, "tableData", PagedImageTableDataV1, 0, nullptr},
    {PACK_DEF_PTR, "pageData", PagedImageEmbeddedPagesDataV0, 0, nullptr},
    {PACK_DEF_END, "MapTerrainImgV1", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef MapTerrainImgV2[] = {
    {PACK_DEF_PTR, "tableData", PagedImageTableDataV2, 0, nullptr},
    {PACK_DEF_PTR, "pageData", PagedImageEmbeddedPagesDataV0, 0, nullptr},
    {PACK_DEF_END, "MapTerrainImgV2", nullptr, 8, nullptr},
};

//----------------------------------------------------------------------------
// "edit": version 7.
inline constexpr PackTypeDef MapEditLayers[] = {
    {PACK_DEF_FIXED_ARRAY, "layerPropCount", Dword, 31, nullptr},
    {PACK_DEF_FIXED_ARRAY, "layerStates", PACK_TYPE_BYTE, 31, nullptr},
    {PACK_DEF_END, "MapEditLayers", nullptr, 155, nullptr},
};
// A list of anchors in two dimensions with one height range for all of them: 4 + 4 + 8 + 8 = 24.
inline constexpr PackTypeDef PackMapEditAnnotation[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", Float2, 0, nullptr},
    {PACK_DEF_FLOAT2, "zRange", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEditAnnotation", nullptr, 24, nullptr},
};
// A record around a single array. It is stored in place in MapEditData and takes the same 8 bytes
// as the bare array would.
inline constexpr PackTypeDef PackMapEditAnnotations[] = {
    {PACK_DEF_ARRAY, "annotations", PackMapEditAnnotation, 0, nullptr},
    {PACK_DEF_END, "PackMapEditAnnotations", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapEditDirtyChunks[] = {
    {PACK_DEF_DWORD, "dirtyFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkCoord", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEditDirtyChunks", nullptr, 12, nullptr},
};
inline constexpr PackTypeDef MapEditCamLocations[] = {
    {PACK_DEF_FLOAT, "attack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapEditCamLocations", nullptr, 24, nullptr},
};
inline constexpr PackTypeDef PackMapEditFloodPoint[] = {
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEditFloodPoint", nullptr, 16, nullptr},
};
// The layers come first and in place, 31 * 4 + 31 = 155 bytes, so everything after them starts at
// an odd offset. With the annotations and three arrays of 8 bytes each the size is 155 + 4 * 8 =
// 187. Changing the 31 of either fixed array moves all later fields and needs a new version.
inline constexpr PackTypeDef MapEditData[] = {
    {PACK_DEF_STRUCT, "layers", MapEditLayers, 0, nullptr},
    {PACK_DEF_STRUCT, "annotations", PackMapEditAnnotations, 0, nullptr},
    {PACK_DEF_ARRAY, "dirtyChunks", PackMapEditDirtyChunks, 0, nullptr},
    {PACK_DEF_ARRAY, "camLocations", MapEditCamLocations, 0, nullptr},
    {PACK_DEF_ARRAY, "floodPoints", PackMapEditFloodPoint, 0, nullptr},
    {PACK_DEF_END, "MapEditData", nullptr, 187, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// In-memory records of the chunks the map's own modules read.
struct __attribute__((packed)) MapParamData {
    // Four floats, the "rect" of MapParam; the fields here follow that layout in order and width.
    RectF rect;
    uint32_t flags;
    // The 16 bytes of the layout's GUID field, held as four 32-bit words.
    uint32_t guid[4];
};
// The record has no pointers, so its size in memory equals the file's and can be checked against a
// plain number: 16 + 4 + 16. The records below hold pointers and grow with the pointer width.
static_assert(sizeof(MapParamData) == 36);

// The memory form of the version 2 interest point. Packing matters here: the elements of the array
// follow each other at exactly 24 bytes plus one pointer, 32 with 8-byte pointers against 28 in
// the file.
struct __attribute__((packed)) PackMapInterestPointData {
    Vec3 position;
    Vec3 forward;
    // Points to text outside the record. A point that came from a version 1 file had no
    // description to take it from.
    const wchar* description;
};
struct __attribute__((packed)) MapMissionData {
    // Count and pointer to the points. They are read with the newest element layout, so a version
    // 1 chunk has to be converted first: its elements are 24 bytes apart and would be read at the
    // wrong places.
    PackArray<PackMapInterestPointData> interestPoint;
};

}  // namespace NMap
