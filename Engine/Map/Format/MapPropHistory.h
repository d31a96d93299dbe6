/*
 * Generates the member tables of old prop chunks at compile time, one set per version. Functions
 * taking a version add the fields it has in record order, variable templates keep the results, and
 * the root layout points to the element layouts among them. PropChunkLayout then picks a root by a
 * version known only at run time. The upgrades rely on the field names and on the order given
 * here, so a change to either reaches both the reading of files and the conversions.
 */
#pragma once
// Layouts of the prop chunk ("prp2") from version 3, the oldest readable,
// to version 19, and the upgrades that run on the way to version 20. Each
// version's records are the newest ones without the fields added after it
// (in the same places), with the fields it had then: 16-bit level-of-detail
// distances before 6, the tool records' grouping fields from 5 to 11, the
// constant token and value arrays of 19.

#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Services/Broadphase/Broadphase.h"

struct TempHeap;

namespace NMap::Layout {

constexpr int PROP_OLDEST_VERSION = 3;
// Not itself covered by these tables: loops and lookups stop before it.
constexpr int PROP_NEWEST_VERSION = 20;

// One generated layout: its members and the closing record.
struct PropLayout {
    // Must hold the members and the closing record. The fullest is the meta record of version 19
    // with 22 members, so 23 entries are in use; going past the end would fail at compile time.
    PackTypeDef def[24] = {};
    uint32_t count = 0;
    uint32_t fileBytes = 0;

    // The order of calls is the order of fields in the record. The byte count is the field's width
    // in the file, where a file name takes 4 and an array 8; ref gives the element layout of an
    // array.
    constexpr void Add(uint32_t kind, const char* name, uint32_t bytes, const PackTypeDef* ref = nullptr) {
        def[count++] = PackTypeDef{kind, name, ref, 0, nullptr};
        fileBytes += bytes;
    }
    // Stores the summed file size in the closing record. The count does not grow, so def[count] is
    // that record.
    constexpr void Close(const char* name) { def[count] = PackTypeDef{PACK_DEF_END, name, nullptr, fileBytes, nullptr}; }
};

// The values index PROP_OBJ_NAMES, so both must keep the same order.
enum EPropRecordKind { PROP_RECORD_PLAIN, PROP_RECORD_ANIM, PROP_RECORD_INSTANCE, PROP_RECORD_META };

inline constexpr const char* PROP_OBJ_NAMES[4] = {"PackMapPropObj", "PackMapPropObjAnimSeq",
                                                  "PackMapPropObjInstance", "PackMapPropObjMeta"};

// The prop fields every record kind shares, then the kind's own.
constexpr PropLayout PropObjLayout(int version, EPropRecordKind kind) {
    // Version 5 gives a plain record of 4 + 8 + 12 + 12 + 4 + 2 + 2 + 4 + 1 = 49 bytes in the
    // file.
    PropLayout layout;
    layout.Add(PACK_DEF_FILENAME, "filename", 4);
    if (version >= 8)
        layout.Add(PACK_DEF_ARRAY, "blitTextures", 8, FileName);
    // An exact match, as neither 18 nor 20 has these two arrays.
    if (version == 19) {
        layout.Add(PACK_DEF_ARRAY, "constTokens", 8, Dword);
        layout.Add(PACK_DEF_ARRAY, "constValues", 8, Float4);
    }
    layout.Add(PACK_DEF_QWORD, "guid", 8);
    if (version >= 16)
        layout.Add(PACK_DEF_QWORD, "permutation", 8);
    if (version >= 15)
        layout.Add(PACK_DEF_FLOAT4, "bounds", 16);
    layout.Add(PACK_DEF_FLOAT3, "position", 12);
    layout.Add(PACK_DEF_FLOAT3, "rotation", 12);
    if (version >= 7)
        layout.Add(PACK_DEF_BYTE4, "color", 4);
    layout.Add(PACK_DEF_FLOAT, "scale", 4);
    // Both forms use the same names, so the version 6 upgrade finds the distances in either layout
    // and only the type it reads differs.
    if (version >= 6) {
        layout.Add(PACK_DEF_FLOAT, "lod1", 4);
        layout.Add(PACK_DEF_FLOAT, "lod2", 4);
    } else {
        layout.Add(PACK_DEF_WORD, "lod1", 2);
        layout.Add(PACK_DEF_WORD, "lod2", 2);
    }
    layout.Add(PACK_DEF_DWORD, "flags", 4);
    if (version >= 11)
        layout.Add(PACK_DEF_WORD, "broadId", 2);
    if (version >= 14)
        layout.Add(PACK_DEF_WORD, "bucketId", 2);
    if (version >= 4)
        layout.Add(PACK_DEF_BYTE, "byte", 1);
    if (version >= 18)
        layout.Add(PACK_DEF_BYTE, "sortLayer", 1);
    // The kind's own fields must come last: a plain record is then a prefix of the others, and the
    // version 12 upgrade copies a plain prop over the start of a meta record.
    switch (kind) {
    case PROP_RECORD_PLAIN:
        break;
    case PROP_RECORD_ANIM:
        layout.Add(PACK_DEF_QWORD, "animSequence", 8);
        break;
    case PROP_RECORD_INSTANCE:
        layout.Add(PACK_DEF_ARRAY, "transforms", 8, PackMapPropTransformV20);
        layout.Add(PACK_DEF_ARRAY, "origGuidArray", 8, Qword);
        break;
    case PROP_RECORD_META:
        layout.Add(PACK_DEF_DWORD, "layerMask", 4);
        layout.Add(PACK_DEF_BYTE, "glomType", 1);
        layout.Add(PACK_DEF_QWORD, "parent", 8);
        layout.Add(PACK_DEF_FLOAT3, "glomOrigin", 12);
        break;
    }
    layout.Close(PROP_OBJ_NAMES[kind]);
    return layout;
}

// The file size goes from 12 bytes in version 3 to 45 in version 5, falls to 13 in version 12 when
// the grouping fields leave, and is 21 from version 13 on.
constexpr PropLayout PropToolLayout(int version) {
    PropLayout layout;
    layout.Add(PACK_DEF_QWORD, "guid", 8);
    layout.Add(PACK_DEF_DWORD, "layerMask", 4);
    // Unlike the other grouping fields, the type stays after version 11.
    if (version >= 5)
        layout.Add(PACK_DEF_BYTE, "glomType", 1);
    if (version >= 5 && version < 12) {
        layout.Add(PACK_DEF_QWORD, "glomTargetId", 8);
        layout.Add(PACK_DEF_FLOAT3, "glomOrigin", 12);
        layout.Add(PACK_DEF_FLOAT3, "glomClipScale", 12);
    }
    if (version >= 13)
        layout.Add(PACK_DEF_ARRAY, "children", 8, Qword);
    layout.Close("PackMapPropObjTool");
    return layout;
}

// Root layouts refer to it from version 12 on. It takes 53 bytes in the file there, and 61 once
// the children array is added.
constexpr PropLayout PropVolumeLayout(int version) {
    PropLayout layout;
    layout.Add(PACK_DEF_QWORD, "guid", 8);
    layout.Add(PACK_DEF_DWORD, "layerMask", 4);
    layout.Add(PACK_DEF_BYTE, "glomType", 1);
    if (version >= 13)
        layout.Add(PACK_DEF_ARRAY, "children", 8, Qword);
    layout.Add(PACK_DEF_FLOAT3, "glomClipScale", 12);
    layout.Add(PACK_DEF_FLOAT3, "position", 12);
    layout.Add(PACK_DEF_FLOAT3, "rotation", 12);
    layout.Add(PACK_DEF_FLOAT, "scale", 4);
    layout.Close("PackMapPropObjVolume");
    return layout;
}

// Variables rather than function results, because the root layout keeps pointers to their def
// arrays and those must stay valid for the whole run.
template <int V>
inline constexpr PropLayout PROP_OBJ_LAYOUT = PropObjLayout(V, PROP_RECORD_PLAIN);
template <int V>
inline constexpr PropLayout PROP_ANIM_LAYOUT = PropObjLayout(V, PROP_RECORD_ANIM);
template <int V>
inline constexpr PropLayout PROP_INSTANCE_LAYOUT = PropObjLayout(V, PROP_RECORD_INSTANCE);
template <int V>
inline constexpr PropLayout PROP_META_LAYOUT = PropObjLayout(V, PROP_RECORD_META);
template <int V>
inline constexpr PropLayout PROP_TOOL_LAYOUT = PropToolLayout(V);
template <int V>
inline constexpr PropLayout PROP_VOLUME_LAYOUT = PropVolumeLayout(V);

template <int V>
constexpr PropLayout PropRootLayout() {
    // Three arrays make 24 bytes in the file up to version 10; version 14 has 5 * 8 + 8 + 4 = 52
    // and version 15 onwards 60.
    PropLayout layout;
    layout.Add(PACK_DEF_ARRAY, "propArray", 8, PROP_OBJ_LAYOUT<V>.def);
    layout.Add(PACK_DEF_ARRAY, "propAnimArray", 8, PROP_ANIM_LAYOUT<V>.def);
    if (V >= 15)
        layout.Add(PACK_DEF_ARRAY, "propInstanceArray", 8, PROP_INSTANCE_LAYOUT<V>.def);
    layout.Add(PACK_DEF_ARRAY, "propToolArray", 8, PROP_TOOL_LAYOUT<V>.def);
    if (V >= 12) {
        layout.Add(PACK_DEF_ARRAY, "propMetaArray", 8, PROP_META_LAYOUT<V>.def);
        layout.Add(PACK_DEF_ARRAY, "propVolumeArray", 8, PROP_VOLUME_LAYOUT<V>.def);
    }
    if (V >= 11) {
        layout.Add(PACK_DEF_STRUCT, "broadPhase", 8, BROADPHASE_PACK_TYPE);
        layout.Add(PACK_DEF_DWORD, "nextBroadId", 4);
    }
    layout.Close("PackMapProp");
    return layout;
}
template <int V>
inline constexpr PropLayout PROP_ROOT_LAYOUT = PropRootLayout<V>();

// The root layout of a version from 3 to 19, else null.
const PackTypeDef* PropChunkLayout(int version);

}  // namespace NMap::Layout

namespace NMap {

// The upgrades of the prop chunk, by the version they lead to.
void MapUpgradePropV6(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
void MapUpgradePropV7(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// Version 8 has no function here; its layout differs from 7 only by the blitTextures array. This
// is the one upgrade that uses the context, for the map name in its log line.
void MapUpgradePropV9(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
void MapUpgradePropV10(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// The saved broad phase is placed in the heap and the new root points to it, so the heap must live
// as long as that root is read.
void MapUpgradePropV11(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// The new tool, meta, volume and plain prop arrays lie in the heap too, under the same condition.
void MapUpgradePropV12(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
void MapUpgradePropV14(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
void MapUpgradePropV17(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

}  // namespace NMap
