/*
 * Describes chunk records as constant tables that the pack code walks: a row gives a member's
 * type, name, element layout and count, and a PACK_DEF_END row closes the table. Tables nest by
 * pointer, so element layouts come before the records that use them, and those before the chunk
 * roots. In the closing row the count slot holds the record's packed file size, where an array
 * takes 8 bytes (count and pointer) and a file name or pointer 4. The packed structs at the end
 * repeat the newest tables member by member, so a change to one needs the same change in the
 * other.
 */
#pragma once
// Layouts of the map chunks that place objects and surface detail: props
// ("prp2"), zones ("zon2"), decals ("dcal") and the shadow map ("shad",
// "shex"), with the in-memory records of their newest versions. The names of
// layouts and fields are part of the file format (conversion matches them).
// Closing records carry the size in the file's 4-byte-pointer form; the
// in-memory records hold 8-byte pointers.

#include "Core/Basics/Vector.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFilter.h"

namespace NMap::Layout {

// Wraps a single file name as a record so that it can be the element of an array, as in
// blitTextures and textureFilenames. Its 4 bytes are the pointer in file form.
inline constexpr PackTypeDef FileName[] = {
    {PACK_DEF_FILENAME, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "filename", nullptr, 4, nullptr},
};
// Serves the same purpose for a four-float value; the decals' constantValues use it as their
// element.
inline constexpr PackTypeDef Float4[] = {
    {PACK_DEF_FLOAT4, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float4", nullptr, 16, nullptr},
};

//----------------------------------------------------------------------------
// "prp2": version 20.
inline constexpr PackTypeDef PackMapPropConstantV17[] = {
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "constant", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "submodel", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropConstantV17", nullptr, 24, nullptr},
};
// Holds no pointers, so its 28 bytes (12 + 12 + 4) are the same in the file and in memory.
inline constexpr PackTypeDef PackMapPropTransformV20[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropTransformV20", nullptr, 28, nullptr},
};

// The leading members every prop record shares.
#define VL_PROP_OBJ_V20_MEMBERS                                          \
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},                \
        {PACK_DEF_ARRAY, "blitTextures", FileName, 0, nullptr},          \
        {PACK_DEF_ARRAY, "constants", PackMapPropConstantV17, 0, nullptr}, \
        {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},                   \
        {PACK_DEF_QWORD, "permutation", nullptr, 0, nullptr},            \
        {PACK_DEF_FLOAT4, "bounds", nullptr, 0, nullptr},                \
        {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},              \
        {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},              \
        {PACK_DEF_BYTE4, "color", nullptr, 0, nullptr},                  \
        {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},                  \
        {PACK_DEF_FLOAT, "lod1", nullptr, 0, nullptr},                   \
        {PACK_DEF_FLOAT, "lod2", nullptr, 0, nullptr},                   \
        {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},                  \
        {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},                 \
        {PACK_DEF_WORD, "bucketId", nullptr, 0, nullptr},                \
        {PACK_DEF_BYTE, "byte", nullptr, 0, nullptr},                    \
        {PACK_DEF_BYTE, "sortLayer", nullptr, 0, nullptr}

// The shared members add up as 4 for the file name, 16 for two arrays, 16 for two qwords, 16 for
// bounds, 24 for position and rotation, 4 for color, 12 for scale and the lods, 4 for flags, 4 for
// two words and 2 for two bytes: 102. A new shared member changes the closing size of all four
// records built on the macro.
inline constexpr PackTypeDef PackMapPropObjV20[] = {
    VL_PROP_OBJ_V20_MEMBERS,
    {PACK_DEF_END, "PackMapPropObjV20", nullptr, 102, nullptr},
};
// The shared 102 bytes plus one qword give 110.
inline constexpr PackTypeDef PackMapPropObjAnimSeqV20[] = {
    VL_PROP_OBJ_V20_MEMBERS,
    {PACK_DEF_QWORD, "animSequence", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropObjAnimSeqV20", nullptr, 110, nullptr},
};
// Two arrays of 8 bytes follow the shared 102, giving 118. The elements themselves lie outside the
// record, so their number doesn't change its size.
inline constexpr PackTypeDef PackMapPropObjInstanceV20[] = {
    VL_PROP_OBJ_V20_MEMBERS,
    {PACK_DEF_ARRAY, "transforms", PackMapPropTransformV20, 0, nullptr},
    {PACK_DEF_ARRAY, "origGuidArray", Qword, 0, nullptr},
    {PACK_DEF_END, "PackMapPropObjInstanceV20", nullptr, 118, nullptr},
};
// 102 + 4 + 1 + 8 + 12 = 127. The qword after the single byte starts at an odd offset, because
// members follow each other without padding.
inline constexpr PackTypeDef PackMapPropObjMetaV20[] = {
    VL_PROP_OBJ_V20_MEMBERS,
    {PACK_DEF_DWORD, "layerMask", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "glomType", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "parent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "glomOrigin", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropObjMetaV20", nullptr, 127, nullptr},
};
#undef VL_PROP_OBJ_V20_MEMBERS

// Doesn't start with the shared prop members, so it can't be read as a prop record: it has a guid
// but no file name or position. 8 + 4 + 1 + 8 = 21.
inline constexpr PackTypeDef PackMapPropObjToolV20[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "layerMask", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "glomType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "children", Qword, 0, nullptr},
    {PACK_DEF_END, "PackMapPropObjToolV20", nullptr, 21, nullptr},
};
// Begins with the same four members as the tool record (21 bytes), then adds three float triples
// and a scale: 21 + 36 + 4 = 61.
inline constexpr PackTypeDef PackMapPropObjVolumeV20[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "layerMask", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "glomType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "children", Qword, 0, nullptr},
    {PACK_DEF_FLOAT3, "glomClipScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropObjVolumeV20", nullptr, 61, nullptr},
};
// Props are split into separate arrays by record kind, since an array has one element layout and
// thus one stride. Six arrays take 48 bytes, the broad phase struct lies inline with 8, and the
// last dword brings the root to 60.
inline constexpr PackTypeDef PackMapPropV20[] = {
    {PACK_DEF_ARRAY, "propArray", PackMapPropObjV20, 0, nullptr},
    {PACK_DEF_ARRAY, "propAnimArray", PackMapPropObjAnimSeqV20, 0, nullptr},
    {PACK_DEF_ARRAY, "propInstanceArray", PackMapPropObjInstanceV20, 0, nullptr},
    {PACK_DEF_ARRAY, "propToolArray", PackMapPropObjToolV20, 0, nullptr},
    {PACK_DEF_ARRAY, "propMetaArray", PackMapPropObjMetaV20, 0, nullptr},
    {PACK_DEF_ARRAY, "propVolumeArray", PackMapPropObjVolumeV20, 0, nullptr},
    {PACK_DEF_STRUCT, "broadPhase", BROADPHASE_PACK_TYPE, 0, nullptr},
    {PACK_DEF_DWORD, "nextBroadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPropV20", nullptr, 60, nullptr},
};

//----------------------------------------------------------------------------
// "zon2": versions 17 to 20, whose layouts are named by the version plus
// one. Only the layer records differ: 17 has three colour ranges, 18 four,
// 19 three and the scale jitter, 20 four and the jitter.
inline constexpr PackTypeDef PackMapZoneModelV21[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "hslOffset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "zOffsets", PACK_TYPE_BYTE, 2, nullptr},
    {PACK_DEF_END, "PackMapZoneModelV21", nullptr, 26, nullptr},
};

// Comes to 50 bytes: 6 single bytes, 8 for scaleRange, 4 for probability, 8 for fadeRange and 3 *
// 8 for rotRange. It has no pointers, so the size holds in memory too, and the head[50] arrays of
// the structs below depend on it. Like the other member macros it ends without a comma; the place
// of use supplies one.
#define VL_ZONE_LAYER_HEAD                                         \
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},                  \
        {PACK_DEF_BYTE, "height", nullptr, 0, nullptr},            \
        {PACK_DEF_BYTE, "width", nullptr, 0, nullptr},             \
        {PACK_DEF_BYTE, "radiusGround", nullptr, 0, nullptr},      \
        {PACK_DEF_BYTE, "sortGroup", nullptr, 0, nullptr},         \
        {PACK_DEF_BYTE, "tiling", nullptr, 0, nullptr},            \
        {PACK_DEF_FLOAT2, "scaleRange", nullptr, 0, nullptr},      \
        {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},      \
        {PACK_DEF_FLOAT2, "fadeRange", nullptr, 0, nullptr},       \
        {PACK_DEF_FIXED_ARRAY, "rotRange", Float2, 3, nullptr}
// Comes to 21 bytes in the file: 1 + 4 + 4 + 8 + 4. It holds three pointers (the material name,
// the model array's data and subModel), so the memory form is 12 bytes longer. The versions differ
// only in what stands between head and tail.
#define VL_ZONE_LAYER_TAIL                                                \
    {PACK_DEF_BYTE, "noise", nullptr, 0, nullptr},                        \
        {PACK_DEF_DWORD, "layerFlags", nullptr, 0, nullptr},              \
        {PACK_DEF_FILENAME, "materialname", nullptr, 0, nullptr},         \
        {PACK_DEF_ARRAY, "modelArray", PackMapZoneModelV21, 0, nullptr}, \
        {PACK_DEF_PTR, "subModel", PackMapZoneModelV21, 0, nullptr}

// 50 + 3 * 8 + 21 = 95. The 3 in the fixed array row is an element count, and those elements are
// stored inline, unlike an ordinary array's.
inline constexpr PackTypeDef PackMapZoneLayerDefV18[] = {
    VL_ZONE_LAYER_HEAD,
    {PACK_DEF_FIXED_ARRAY, "hslRanges", Float2, 3, nullptr},
    VL_ZONE_LAYER_TAIL,
    {PACK_DEF_END, "PackMapZoneLayerDefV18", nullptr, 95, nullptr},
};
// A fourth range adds 8 bytes to the 95 of V18, giving 103, and moves the tail from offset 74 to
// 82.
inline constexpr PackTypeDef PackMapZoneLayerDefV19[] = {
    VL_ZONE_LAYER_HEAD,
    {PACK_DEF_FIXED_ARRAY, "hslRanges", Float2, 4, nullptr},
    VL_ZONE_LAYER_TAIL,
    {PACK_DEF_END, "PackMapZoneLayerDefV19", nullptr, 103, nullptr},
};
// Goes back to three ranges, so it isn't an extension of V19: 50 + 24 + 4 for the jitter + 21 =
// 99.
inline constexpr PackTypeDef PackMapZoneLayerDefV20[] = {
    VL_ZONE_LAYER_HEAD,
    {PACK_DEF_FIXED_ARRAY, "hslRanges", Float2, 3, nullptr},
    {PACK_DEF_FLOAT, "instanceScaleJitter", nullptr, 0, nullptr},
    VL_ZONE_LAYER_TAIL,
    {PACK_DEF_END, "PackMapZoneLayerDefV20", nullptr, 99, nullptr},
};
// Four ranges and the jitter: 50 + 32 + 4 + 21 = 107. MapZoneLayerDefData is the memory form of
// this layout.
inline constexpr PackTypeDef PackMapZoneLayerDefV21[] = {
    VL_ZONE_LAYER_HEAD,
    {PACK_DEF_FIXED_ARRAY, "hslRanges", Float2, 4, nullptr},
    {PACK_DEF_FLOAT, "instanceScaleJitter", nullptr, 0, nullptr},
    VL_ZONE_LAYER_TAIL,
    {PACK_DEF_END, "PackMapZoneLayerDefV21", nullptr, 107, nullptr},
};
#undef VL_ZONE_LAYER_HEAD
#undef VL_ZONE_LAYER_TAIL

// 8 + 8 + 1 + 8 = 25. The paintFlags array starts at the odd offset 17, so its fields can't be
// assumed to be aligned.
inline constexpr PackTypeDef PackMapZonePageV9[] = {
    {PACK_DEF_ARRAY, "flags", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_DWORD2, "chunkCoord", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "seed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "paintFlags", Dword, 0, nullptr},
    {PACK_DEF_END, "PackMapZonePageV9", nullptr, 25, nullptr},
};
// Reached through a pointer from a zone definition instead of being stored inline, so a definition
// spends only pointer size on it. Old and new definitions share this one table layout.
inline constexpr PackTypeDef PackMapZonePageTableV9[] = {
    {PACK_DEF_ARRAY, "pageArray", PackMapZonePageV9, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZonePageTableV9", nullptr, 12, nullptr},
};
// Elements are 3 bytes apart, with no padding after the byte. A plain C++ struct of a word and a
// byte would normally take 4 and walk the array wrongly.
inline constexpr PackTypeDef PackMapZoneEncodingDataV21[] = {
    {PACK_DEF_WORD, "index", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "offset", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneEncodingDataV21", nullptr, 3, nullptr},
};
inline constexpr PackTypeDef PackMapZoneCollideDataV21[] = {
    {PACK_DEF_FLOAT, "normalX", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "normalY", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "zPos", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneCollideDataV21", nullptr, 12, nullptr},
};
// The scalar members take 41 bytes, the five arrays 40 and broadId 2, making 83. Since broadId
// comes last, the first 81 bytes equal PackMapZoneV15.
inline constexpr PackTypeDef PackMapZoneV21[] = {
    {PACK_DEF_DWORD, "zoneFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD4, "vertRect", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "waterHeight", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "seed", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "defToken", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "range", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "zPos", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "flags", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "encodeData", PackMapZoneEncodingDataV21, 0, nullptr},
    {PACK_DEF_ARRAY, "collideData", PackMapZoneCollideDataV21, 0, nullptr},
    {PACK_DEF_ARRAY, "offsetData", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", Float2, 0, nullptr},
    {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneV21", nullptr, 83, nullptr},
};

// Defines a matched pair, the definition record and the chunk root, for one layout number; N goes
// into both the identifiers and the names in the closing rows. The pair varies only in its layer
// layout, which is reached through an array, so the sizes stay the same: 4 + 4 + 8 + 8 + 4 = 28
// for the definition and 8 + 8 + 8 + 2 = 26 for the root.
#define VL_ZONE_VERSION(N, LAYER)                                              \
    inline constexpr PackTypeDef PackMapZoneDefV##N[] = {                      \
        {PACK_DEF_FILENAME, "defFilename", nullptr, 0, nullptr},               \
        {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},                        \
        {PACK_DEF_ARRAY, "layerDefArray", LAYER, 0, nullptr},                  \
        {PACK_DEF_QWORD, "timeStamp", nullptr, 0, nullptr},                    \
        {PACK_DEF_PTR, "pageTable", PackMapZonePageTableV9, 0, nullptr},       \
        {PACK_DEF_END, "PackMapZoneDefV" #N, nullptr, 28, nullptr},            \
    };                                                                         \
    inline constexpr PackTypeDef PackMapZonesV##N[] = {                        \
        {PACK_DEF_ARRAY, "zoneDefArray", PackMapZoneDefV##N, 0, nullptr},      \
        {PACK_DEF_ARRAY, "zoneArray", PackMapZoneV21, 0, nullptr},             \
        {PACK_DEF_STRUCT, "broadPhase", BROADPHASE_PACK_TYPE, 0, nullptr},     \
        {PACK_DEF_WORD, "maxBroadId", nullptr, 0, nullptr},                    \
        {PACK_DEF_END, "PackMapZonesV" #N, nullptr, 26, nullptr},              \
    };
// The number is the layout's and not the chunk's: 18 here describes chunk version 17, and 21
// describes version 20. The matching layer layout must be passed along by hand.
VL_ZONE_VERSION(18, PackMapZoneLayerDefV18)
VL_ZONE_VERSION(19, PackMapZoneLayerDefV19)
VL_ZONE_VERSION(20, PackMapZoneLayerDefV20)
VL_ZONE_VERSION(21, PackMapZoneLayerDefV21)
#undef VL_ZONE_VERSION

// Versions 11 to 16, named by the version plus one: 12 added the layer type,
// 13 the definitions' page table, 14 the models' colour offset, 15 the
// zones' broad phase (16 kept the layout of 15).
inline constexpr PackTypeDef PackMapZoneModelV13[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneModelV13", nullptr, 12, nullptr},
};
// The colour offset adds 12 bytes to the 12 of V13. The two zOffsets bytes of V21 are not there
// yet.
inline constexpr PackTypeDef PackMapZoneModelV17[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "hslOffset", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneModelV17", nullptr, 24, nullptr},
};
// The layer members common to the old versions, with the model layout as parameter because the
// colour offset changed only the models. It has no type byte and no materialname. 5 + 8 + 4 + 8 +
// 24 + 1 + 4 + 8 + 4 = 66 bytes.
#define VL_ZONE_OLD_LAYER_BODY(MODEL)                                      \
    {PACK_DEF_BYTE, "height", nullptr, 0, nullptr},                        \
        {PACK_DEF_BYTE, "width", nullptr, 0, nullptr},                     \
        {PACK_DEF_BYTE, "radiusGround", nullptr, 0, nullptr},              \
        {PACK_DEF_BYTE, "sortGroup", nullptr, 0, nullptr},                 \
        {PACK_DEF_BYTE, "tiling", nullptr, 0, nullptr},                    \
        {PACK_DEF_FLOAT2, "scaleRange", nullptr, 0, nullptr},              \
        {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},              \
        {PACK_DEF_FLOAT2, "fadeRange", nullptr, 0, nullptr},               \
        {PACK_DEF_FIXED_ARRAY, "rotRange", Float2, 3, nullptr},            \
        {PACK_DEF_BYTE, "noise", nullptr, 0, nullptr},                     \
        {PACK_DEF_DWORD, "layerFlags", nullptr, 0, nullptr},               \
        {PACK_DEF_ARRAY, "modelArray", MODEL, 0, nullptr},                 \
        {PACK_DEF_PTR, "subModel", MODEL, 0, nullptr}
// The only layer layout without a type; height is its first byte.
inline constexpr PackTypeDef PackMapZoneLayerDefV12[] = {
    VL_ZONE_OLD_LAYER_BODY(PackMapZoneModelV13),
    {PACK_DEF_END, "PackMapZoneLayerDefV12", nullptr, 66, nullptr},
};
// The type byte is put in front, so the other members move up by one: height goes from offset 0 to
// 1 and the size from 66 to 67.
inline constexpr PackTypeDef PackMapZoneLayerDefV13[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    VL_ZONE_OLD_LAYER_BODY(PackMapZoneModelV13),
    {PACK_DEF_END, "PackMapZoneLayerDefV13", nullptr, 67, nullptr},
};
// Has the same 67 bytes as V13, though its models are 24 bytes long instead of 12. The two can't
// be told apart by record size, and the wrong one would walk modelArray with the wrong stride.
inline constexpr PackTypeDef PackMapZoneLayerDefV17[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    VL_ZONE_OLD_LAYER_BODY(PackMapZoneModelV17),
    {PACK_DEF_END, "PackMapZoneLayerDefV17", nullptr, 67, nullptr},
};
#undef VL_ZONE_OLD_LAYER_BODY
// Has no page table: 4 + 4 + 8 + 8 = 24.
inline constexpr PackTypeDef PackMapZoneDefV12[] = {
    {PACK_DEF_FILENAME, "defFilename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "layerDefArray", PackMapZoneLayerDefV12, 0, nullptr},
    {PACK_DEF_QWORD, "timeStamp", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneDefV12", nullptr, 24, nullptr},
};
// Differs from V12 only in the layer layout it points to, yet needs a table of its own because the
// element layout is part of the array row.
inline constexpr PackTypeDef PackMapZoneDefV13[] = {
    {PACK_DEF_FILENAME, "defFilename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "layerDefArray", PackMapZoneLayerDefV13, 0, nullptr},
    {PACK_DEF_QWORD, "timeStamp", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneDefV13", nullptr, 24, nullptr},
};
// The page table pointer is appended, for 28 bytes. The layers are still those of V13, since this
// step changed only the definition.
inline constexpr PackTypeDef PackMapZoneDefV14[] = {
    {PACK_DEF_FILENAME, "defFilename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "layerDefArray", PackMapZoneLayerDefV13, 0, nullptr},
    {PACK_DEF_QWORD, "timeStamp", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "pageTable", PackMapZonePageTableV9, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneDefV14", nullptr, 28, nullptr},
};
// The members of V14 with the layers of V17, which bring in the models that have a colour offset.
inline constexpr PackTypeDef PackMapZoneDefV17[] = {
    {PACK_DEF_FILENAME, "defFilename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "layerDefArray", PackMapZoneLayerDefV17, 0, nullptr},
    {PACK_DEF_QWORD, "timeStamp", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "pageTable", PackMapZonePageTableV9, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneDefV17", nullptr, 28, nullptr},
};
// Same as PackMapZoneV21 up to vertices but without broadId, so 81 bytes instead of 83. A zone
// array has to be walked with the layout of its own version, as from the second element on the two
// bytes would add up.
inline constexpr PackTypeDef PackMapZoneV15[] = {
    {PACK_DEF_DWORD, "zoneFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD4, "vertRect", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "waterHeight", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "seed", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "defToken", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "range", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "zPos", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "flags", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "encodeData", PackMapZoneEncodingDataV21, 0, nullptr},
    {PACK_DEF_ARRAY, "collideData", PackMapZoneCollideDataV21, 0, nullptr},
    {PACK_DEF_ARRAY, "offsetData", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", Float2, 0, nullptr},
    {PACK_DEF_END, "PackMapZoneV15", nullptr, 81, nullptr},
};
// Makes a root of only two arrays, 16 bytes, with no broad phase or maxBroadId. The definition
// layout is a parameter here because old roots and definitions don't follow one naming pattern.
#define VL_ZONE_OLD_ROOT(N, DEF)                                              \
    inline constexpr PackTypeDef PackMapZonesV##N[] = {                       \
        {PACK_DEF_ARRAY, "zoneDefArray", DEF, 0, nullptr},                    \
        {PACK_DEF_ARRAY, "zoneArray", PackMapZoneV15, 0, nullptr},            \
        {PACK_DEF_END, "PackMapZonesV" #N, nullptr, 16, nullptr},             \
    };
VL_ZONE_OLD_ROOT(12, PackMapZoneDefV12)
VL_ZONE_OLD_ROOT(13, PackMapZoneDefV13)
VL_ZONE_OLD_ROOT(14, PackMapZoneDefV14)
#undef VL_ZONE_OLD_ROOT
inline constexpr PackTypeDef PackMapZonesV15[] = {
    {PACK_DEF_ARRAY, "zoneDefArray", PackMapZoneDefV17, 0, nullptr},
    {PACK_DEF_ARRAY, "zoneArray", PackMapZoneV15, 0, nullptr},
    {PACK_DEF_END, "PackMapZonesV15", nullptr, 16, nullptr},
};
// Adds the broad phase in three places that belong together: the struct and maxBroadId in the
// root, and broadId in the zones through PackMapZoneV21. 8 + 8 + 8 + 2 = 26, the same root shape
// as in V18 to V21, but with the older definitions.
inline constexpr PackTypeDef PackMapZonesV16[] = {
    {PACK_DEF_ARRAY, "zoneDefArray", PackMapZoneDefV17, 0, nullptr},
    {PACK_DEF_ARRAY, "zoneArray", PackMapZoneV21, 0, nullptr},
    {PACK_DEF_STRUCT, "broadPhase", BROADPHASE_PACK_TYPE, 0, nullptr},
    {PACK_DEF_WORD, "maxBroadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapZonesV16", nullptr, 26, nullptr},
};

//----------------------------------------------------------------------------
// "dcal": version 9.
inline constexpr PackTypeDef PackMapDecalVertexV8[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "normal", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "tangent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "bitangent", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalVertexV8", nullptr, 48, nullptr},
};
// Position to rotation take 36 bytes, the two UV sets 32, material, textures and flags 16,
// animation 36, surfaceBias 4, the five arrays 40, projection 1 and the two ids 16: 181.
// PackMapDecalV8 has the same members and size; the difference lies in the vertices, which here
// carry normal, tangent and bitangent.
inline constexpr PackTypeDef PackMapDecalV9[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "extents", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "textureScaleUV0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "textureOffsetUV0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "textureScaleUV1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "textureOffsetUV1", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "materialFilename", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textureFilenames", FileName, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "animTranslation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "animScaleRangeX", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "animScaleRangeY", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "animScaleSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "animRotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "surfaceBias", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "constantTokens", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "constantValues", Float4, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", PackMapDecalVertexV8, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", Word, 0, nullptr},
    {PACK_DEF_ARRAY, "propIds", Qword, 0, nullptr},
    {PACK_DEF_BYTE, "projection", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "surfaceId", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalV9", nullptr, 181, nullptr},
};
// The root is a single array, so it is 8 bytes whatever the decal layout. Unlike the zone layouts,
// decal layouts carry the chunk's own version number.
inline constexpr PackTypeDef PackMapDecalsV9[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV9, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV9", nullptr, 8, nullptr},
};

// Versions 1 to 8: 2 added the UV animation, 3 the two UV sets in place of
// one scale and offset and the surface bias, 4 the constants, 5 the mesh
// (vertex positions only) and the covered props, 6 the projection, 7 the id,
// 8 the surface id.
inline constexpr PackTypeDef PackMapDecalVertexV4[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalVertexV4", nullptr, 12, nullptr},
};
// The box opens the decal record in all versions, so these three members keep their offsets 0, 12
// and 24 throughout.
#define VL_DECAL_BOX \
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT3, "extents", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr}
// These names lack the UV0 suffix of the later sets. As conversion goes by name, they don't match
// a member of version 3 or later by themselves.
#define VL_DECAL_ONE_UV_SET \
    {PACK_DEF_FLOAT2, "textureScale", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "textureOffset", nullptr, 0, nullptr}
// 32 bytes against the 16 of the single set, which moves the material members from offset 52 to
// 68.
#define VL_DECAL_UV_SETS \
    {PACK_DEF_FLOAT2, "textureScaleUV0", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "textureOffsetUV0", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "textureScaleUV1", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "textureOffsetUV1", nullptr, 0, nullptr}
// Has two pointers, one for the file name and one for the texture array, and takes 4 + 8 + 4 = 16
// bytes in the file.
#define VL_DECAL_MATERIAL \
    {PACK_DEF_FILENAME, "materialFilename", nullptr, 0, nullptr},\
        {PACK_DEF_ARRAY, "textureFilenames", FileName, 0, nullptr},\
        {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr}
// Four float pairs and one float, 36 bytes. It is placed directly after flags wherever it is used.
#define VL_DECAL_ANIMATION \
    {PACK_DEF_FLOAT2, "animTranslation", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "animScaleRangeX", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "animScaleRangeY", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT2, "animScaleSpeed", nullptr, 0, nullptr},\
        {PACK_DEF_FLOAT, "animRotation", nullptr, 0, nullptr}
// Collects the 140 bytes that versions 4 to 8 begin with. Nested macros are expanded where the
// outer one is used, so the parts must stay defined until the last decal table below.
#define VL_DECAL_V4 \
    VL_DECAL_BOX,\
        VL_DECAL_UV_SETS,\
        VL_DECAL_MATERIAL,\
        VL_DECAL_ANIMATION,\
        {PACK_DEF_FLOAT, "surfaceBias", nullptr, 0, nullptr},\
        {PACK_DEF_ARRAY, "constantTokens", Dword, 0, nullptr},\
        {PACK_DEF_ARRAY, "constantValues", Float4, 0, nullptr}
// Appends the mesh and the prop ids, three arrays or 24 bytes, to reach 164. It names the
// position-only vertex layout, so version 9 can't be built from it.
#define VL_DECAL_V5 \
    VL_DECAL_V4,\
        {PACK_DEF_ARRAY, "vertices", PackMapDecalVertexV4, 0, nullptr},\
        {PACK_DEF_ARRAY, "indices", Word, 0, nullptr},\
        {PACK_DEF_ARRAY, "propIds", Qword, 0, nullptr}
// 36 for the box, 16 for the UV set and 16 for the material members: 68.
inline constexpr PackTypeDef PackMapDecalV1[] = {
    VL_DECAL_BOX,
    VL_DECAL_ONE_UV_SET,
    VL_DECAL_MATERIAL,
    {PACK_DEF_END, "PackMapDecalV1", nullptr, 68, nullptr},
};
// 68 + 36 for the animation = 104.
inline constexpr PackTypeDef PackMapDecalV2[] = {
    VL_DECAL_BOX,
    VL_DECAL_ONE_UV_SET,
    VL_DECAL_MATERIAL,
    VL_DECAL_ANIMATION,
    {PACK_DEF_END, "PackMapDecalV2", nullptr, 104, nullptr},
};
// Replaces the single UV set with two (+16) and appends surfaceBias (+4): 104 + 20 = 124.
inline constexpr PackTypeDef PackMapDecalV3[] = {
    VL_DECAL_BOX,
    VL_DECAL_UV_SETS,
    VL_DECAL_MATERIAL,
    VL_DECAL_ANIMATION,
    {PACK_DEF_FLOAT, "surfaceBias", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalV3", nullptr, 124, nullptr},
};
// Tokens and values are two separate arrays, each with its own count, so the layout itself doesn't
// force them to be equally long. 124 + 16 = 140.
inline constexpr PackTypeDef PackMapDecalV4[] = {
    VL_DECAL_V4,
    {PACK_DEF_END, "PackMapDecalV4", nullptr, 140, nullptr},
};
inline constexpr PackTypeDef PackMapDecalV5[] = {
    VL_DECAL_V5,
    {PACK_DEF_END, "PackMapDecalV5", nullptr, 164, nullptr},
};
// The single byte makes the size odd, 165, so members that later versions add behind it start
// unaligned.
inline constexpr PackTypeDef PackMapDecalV6[] = {
    VL_DECAL_V5,
    {PACK_DEF_BYTE, "projection", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalV6", nullptr, 165, nullptr},
};
// The id directly follows projection, at offset 165: 165 + 8 = 173.
inline constexpr PackTypeDef PackMapDecalV7[] = {
    VL_DECAL_V5,
    {PACK_DEF_BYTE, "projection", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalV7", nullptr, 173, nullptr},
};
// The surface id goes in front of id and not at the end, so id moves from offset 165 to 173. Bytes
// of version 7 read with this layout would give the old id as surfaceId.
inline constexpr PackTypeDef PackMapDecalV8[] = {
    VL_DECAL_V5,
    {PACK_DEF_BYTE, "projection", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "surfaceId", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalV8", nullptr, 181, nullptr},
};
#undef VL_DECAL_BOX
#undef VL_DECAL_ONE_UV_SET
#undef VL_DECAL_UV_SETS
#undef VL_DECAL_MATERIAL
#undef VL_DECAL_ANIMATION
#undef VL_DECAL_V4
#undef VL_DECAL_V5
// The roots differ only in their element layout. Each version still needs its own, because that
// layout sets the stride: 68 bytes here, 104 for version 2.
inline constexpr PackTypeDef PackMapDecalsV1[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV1, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV1", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV2[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV2, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV2", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV3[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV3, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV3", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV4[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV4, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV4", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV5[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV5, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV5", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV6[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV6, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV6", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV7[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV7, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV7", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapDecalsV8[] = {
    {PACK_DEF_ARRAY, "decals", PackMapDecalV8, 0, nullptr},
    {PACK_DEF_END, "PackMapDecalsV8", nullptr, 8, nullptr},
};

//----------------------------------------------------------------------------
// "shad": versions 0 and 1 (version 1 added the shadow camera). "shex":
// version 1.
inline constexpr PackTypeDef PackMapShadowTileV1[] = {
    {PACK_DEF_DWORD, "compressionMode", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bytes", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapShadowTileV1", nullptr, 12, nullptr},
};
// Holds 8 + 8 + 8 + 64 + 24 = 112 bytes. The matrix is an inline array of 16 floats, so it counts
// in full, while the tiles count only as an array's 8 bytes.
#define VL_SHADOW_MEMBERS                                                    \
    {PACK_DEF_DWORD2, "shadowDims", nullptr, 0, nullptr},                    \
        {PACK_DEF_DWORD2, "tileDims", nullptr, 0, nullptr},                  \
        {PACK_DEF_ARRAY, "tiles", PackMapShadowTileV1, 0, nullptr},          \
        {PACK_DEF_FIXED_ARRAY, "worldToShadow", Float, 16, nullptr},         \
        {PACK_DEF_FLOAT2, "s", nullptr, 0, nullptr},                         \
        {PACK_DEF_FLOAT2, "t", nullptr, 0, nullptr},                         \
        {PACK_DEF_FLOAT2, "u", nullptr, 0, nullptr}
inline constexpr PackTypeDef PackMapShadowV0[] = {
    VL_SHADOW_MEMBERS,
    {PACK_DEF_END, "PackMapShadowV0", nullptr, 112, nullptr},
};
// The three camera vectors are appended behind the old members, 112 + 36 = 148, so the offsets of
// version 0 still hold.
inline constexpr PackTypeDef PackMapShadowV1[] = {
    VL_SHADOW_MEMBERS,
    {PACK_DEF_FLOAT3, "shadowEye", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "shadowDir", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "shadowUp", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapShadowV1", nullptr, 148, nullptr},
};
#undef VL_SHADOW_MEMBERS
// Refers to a file by name and keeps only the dimensions beside it, 4 + 8 = 12 bytes; there are no
// tiles or matrix in this record.
inline constexpr PackTypeDef PackMapShadowExtV1[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "shadowDims", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapShadowExtV1", nullptr, 12, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// In-memory records of the newest versions.
struct MapFloat4 {
    // Element type of MapDecalData's constantValues. It needs no packed attribute, since four
    // floats leave no gaps.
    float v[4];
};
// Packed like the structs that follow, since the layouts have no padding and a gap put in by the
// compiler would shift the members behind it.
struct __attribute__((packed)) MapPropConstantData {
    uint32_t token;
    float constant[4];
    uint32_t submodel;
};
// Can be checked against the file size directly because the record holds no pointers. Records with
// pointers are larger in memory than their closing row says.
static_assert(sizeof(MapPropConstantData) == 24);

struct __attribute__((packed)) MapPropTransformData {
    Vec3 position;
    Vec3 rotation;
    float scale;
};
static_assert(sizeof(MapPropTransformData) == 28);

// Mirrors PackMapPropObjV20, so the order of members must follow that table. Its three pointers
// (the file name and the data of two arrays) grow from 4 to 8 bytes, which turns the 102 bytes of
// the file form into 114.
struct __attribute__((packed)) MapPropObjData {
    const wchar* filename;
    // An array of pointers, as the one-member FileName record is nothing but a pointer in memory.
    PackArray<const wchar*> blitTextures;
    PackArray<MapPropConstantData> constants;
    uint64_t guid;
    uint64_t permutation;
    float bounds[4];
    Vec3 position;
    Vec3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;
    uint16_t broadId;
    uint16_t bucketId;
    // Named after the table's row; the two closing bytes keep the derived records' own members at
    // the offset their layouts expect.
    uint8_t byte;
    uint8_t sortLayer;
};
// The base comes first, as the shared members do in the layout, so the common fields sit at the
// same offsets as in a plain prop. The stride is larger, though: an array of these can't be walked
// as MapPropObjData.
struct __attribute__((packed)) MapPropObjAnimData {
    MapPropObjData base;
    uint64_t animSequence;
};
// Adds two arrays behind the common prop. Their counts are stored separately, so check
// origGuidArray's own count before indexing it by a transform's index.
struct __attribute__((packed)) MapPropObjInstanceData {
    MapPropObjData base;
    PackArray<MapPropTransformData> transforms;
    PackArray<uint64_t> origGuidArray;
};
// Stored inline in the prop and zone roots. It holds one array of raw bytes, which fits the 8 file
// bytes that the struct takes in both root sizes.
struct __attribute__((packed)) MapBroadphaseData {
    PackArray<uint8_t> broadphaseData;
};
// Mirrors PackMapPropV20. The arrays must stay in the table's order, since nothing in the data
// tells one array from the next.
struct __attribute__((packed)) MapPropChunkData {
    PackArray<MapPropObjData> propArray;
    PackArray<MapPropObjAnimData> propAnimArray;
    PackArray<MapPropObjInstanceData> propInstanceArray;
    // The tool, meta and volume arrays have no element struct here, hence void. They still have to
    // be declared: their counts and pointers put broadPhase and nextBroadId at the right offsets.
    PackArray<void> propToolArray;
    PackArray<void> propMetaArray;
    PackArray<void> propVolumeArray;
    MapBroadphaseData broadPhase;
    uint32_t nextBroadId;
};

// Memory form of PackMapZoneModelV21. Only the file name pointer grows, so the 26 file bytes
// become 30.
struct __attribute__((packed)) MapZoneModelData {
    const wchar* filename;
    float probability;
    uint32_t flags;
    Vec3 hslOffset;
    uint8_t zOffsets[2];
};
// The layer record of versions 18 and 20 (four colour ranges).
struct __attribute__((packed)) MapZoneLayerDefData {
    // The members from here to rotRange fill the 50 bytes of the common layer head, so hslRanges
    // starts at offset 50.
    uint8_t type;
    uint8_t height;
    uint8_t width;
    uint8_t radiusGround;
    uint8_t sortGroup;
    uint8_t tiling;
    Vec2 scaleRange;
    float probability;
    Vec2 fadeRange;
    Vec2 rotRange[3];
    Vec2 hslRanges[4];
    // Sits at offset 82, behind four ranges of 8 bytes, and puts noise at 86. A layer without this
    // float has noise at 82 instead, so this struct fits only the layout with both four ranges and
    // the jitter, PackMapZoneLayerDefV21.
    float instanceScaleJitter;
    uint8_t noise;
    uint32_t layerFlags;
    const wchar* materialname;
    PackArray<MapZoneModelData> modelArray;
    // A single model reached by pointer, with no count beside it, unlike modelArray.
    MapZoneModelData* subModel;
};
// The layer record of version 17: three colour ranges and no jitter.
struct __attribute__((packed)) MapZoneLayerDefV18Data {
    // Stands in for the members from type to rotRange, which add up to 6 + 8 + 4 + 8 + 24 = 50
    // bytes. It keeps hslRanges at its proper offset without naming them; a change to the common
    // head must change this number too.
    uint8_t head[50];
    // Three ranges end at offset 74, where noise follows directly.
    Vec2 hslRanges[3];
    uint8_t noise;
    uint32_t layerFlags;
    const wchar* materialname;
    PackArray<MapZoneModelData> modelArray;
    MapZoneModelData* subModel;
};
// The layer record of version 18 has no jitter; only the ranges are read.
struct __attribute__((packed)) MapZoneLayerDefV19Data {
    uint8_t head[50];
    Vec2 hslRanges[4];
    // At offset 82 after four ranges. The members from here on may look unneeded when only the
    // ranges are read, but they give the struct its full size, and with it the step from one layer
    // to the next.
    uint8_t noise;
    uint32_t layerFlags;
    const wchar* materialname;
    PackArray<MapZoneModelData> modelArray;
    MapZoneModelData* subModel;
};
// The definition record is the same for layouts 18 to 21 except for its layers, so the layer
// struct is the parameter. LAYER must match the version of the data in hand, as its size sets the
// stride of layerDefArray.
template <typename LAYER>
struct __attribute__((packed)) MapZoneDefDataOf {
    const wchar* defFilename;
    uint32_t token;
    PackArray<LAYER> layerDefArray;
    uint64_t timeStamp;
    // Left untyped, as PackMapZonePageTableV9 has no struct here. The pointer closes the record
    // and counts towards the step between definitions.
    void* pageTable;
};
using MapZoneDefData = MapZoneDefDataOf<MapZoneLayerDefData>;
// Mirrors PackMapZoneV21, broadId included, so it doesn't fit the zones of PackMapZoneV15, which
// end after vertices.
struct __attribute__((packed)) MapZoneData {
    uint32_t zoneFlags;
    uint32_t vertRect[4];
    float waterHeight;
    uint8_t seed;
    uint32_t defToken;
    Vec2 range;
    float zPos;
    PackArray<uint8_t> flags;
    // Untyped because the 3-byte encoding records and the 12-byte collision records have no struct
    // here; code that walks them must bring the stride itself.
    PackArray<void> encodeData;
    PackArray<void> collideData;
    PackArray<uint16_t> offsetData;
    PackArray<Vec2> vertices;
    uint16_t broadId;
};
// Passes the layer type down to the definitions. The zones, broad phase and maxBroadId don't
// depend on it, and even their offsets are the same for different layers, because the definitions
// are held through a pointer.
template <typename LAYER>
struct __attribute__((packed)) MapZoneChunkDataOf {
    PackArray<MapZoneDefDataOf<LAYER>> zoneDefArray;
    PackArray<MapZoneData> zoneArray;
    MapBroadphaseData broadPhase;
    uint16_t maxBroadId;
};
using MapZoneChunkData = MapZoneChunkDataOf<MapZoneLayerDefData>;

// The vertex of version 9. The vertices of versions 5 to 8 are 12 bytes of position only, so this
// type can't walk them.
struct __attribute__((packed)) MapDecalVertexData {
    Vec3 position;
    Vec3 normal;
    Vec3 tangent;
    Vec3 bitangent;
};
static_assert(sizeof(MapDecalVertexData) == 48);
// Memory form of PackMapDecalV9. It has seven pointers, the material name and six arrays, so the
// 181 file bytes become 209.
struct __attribute__((packed)) MapDecalData {
    Vec3 position;
    Vec3 extents;
    Vec3 rotation;
    Vec2 textureScaleUV0;
    Vec2 textureOffsetUV0;
    Vec2 textureScaleUV1;
    Vec2 textureOffsetUV1;
    const wchar* materialFilename;
    PackArray<const wchar*> textureFilenames;
    uint32_t flags;
    Vec2 animTranslation;
    Vec2 animScaleRangeX;
    Vec2 animScaleRangeY;
    Vec2 animScaleSpeed;
    float animRotation;
    float surfaceBias;
    // Parallel to constantValues by its place in the format, but with a count of its own; check
    // both counts before using one index for the two.
    PackArray<uint32_t> constantTokens;
    PackArray<MapFloat4> constantValues;
    PackArray<MapDecalVertexData> vertices;
    PackArray<uint16_t> indices;
    PackArray<uint64_t> propIds;
    // One byte in front of two 64-bit ids. Without the packed attribute the compiler would pad
    // here and surfaceId and id would be read from the wrong place.
    uint8_t projection;
    uint64_t surfaceId;
    uint64_t id;
};
// Root of the version 9 chunk. An empty decal list is simply a count of zero.
struct __attribute__((packed)) MapDecalChunkData {
    PackArray<MapDecalData> decals;
};

}  // namespace NMap
