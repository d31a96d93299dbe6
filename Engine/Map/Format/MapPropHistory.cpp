/*
 * Looks up the layout of an older prop chunk by version and rewrites chunk records from one
 * version to the next. The upgrades find fields by name in the layout of their own version, so one
 * body of code serves records whose fields lie at different offsets. Record and ArrayOf give that
 * access through byte copies, and writes go straight into the new root's records. A function fits
 * only a root of the version it leads to, and versions 6 and 12 also read the root of the version
 * before.
 */
#include "Engine/Map/Format/MapPropHistory.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NMap::Layout {

namespace {

// Expands the sequence into a table of root layouts, entry 0 being version 3. The index is not
// checked here, so the caller must have tested the range.
template <int... V>
const PackTypeDef* RootOf(int version, std::integer_sequence<int, V...>) {
    const PackTypeDef* roots[] = {PROP_ROOT_LAYOUT<V + PROP_OLDEST_VERSION>.def...};
    return roots[version - PROP_OLDEST_VERSION];
}

}  // namespace

const PackTypeDef* PropChunkLayout(int version) {
    // The upper bound is exclusive: 19 is the last version answered, and 20 gives null just as 2
    // does.
    if (version < PROP_OLDEST_VERSION || version >= PROP_NEWEST_VERSION)
        return nullptr;
    return RootOf(version, std::make_integer_sequence<int, PROP_NEWEST_VERSION - PROP_OLDEST_VERSION>{});
}

}  // namespace NMap::Layout

namespace NMap {

namespace {

using Layout::PropChunkLayout;

// The place of a field in a record of that layout, in memory form.
uint32_t FieldOffset(const PackTypeDef* def, const char* name) {
    // Adds up the in-memory sizes of the members before the named one, with no padding between
    // them. In version 5, guid follows filename, so its offset is the size of one pointer.
    uint32_t offset = 0;
    for (uint32_t i = 0; PACK_DEF_TYPE(def[i].type) != PACK_DEF_END; ++i) {
        if (!strcmp(def[i].name, name))
            return offset;
        offset += PackDefMemberSize(&def[i], PACK_MEM_POINTER_BYTES);
    }
    // A name the layout lacks is a caller's mistake, for instance asking for color before version
    // 7. Where the assertion does not stop the program, the result is the offset of the first
    // field.
    ASSERTMSG(false, name);
    return 0;
}

// Gives the layout that an array member's elements follow, taken from the member's reference.
const PackTypeDef* MemberLayout(const PackTypeDef* def, const char* name) {
    for (uint32_t i = 0; PACK_DEF_TYPE(def[i].type) != PACK_DEF_END; ++i)
        if (!strcmp(def[i].name, name))
            return def[i].referenceType;
    ASSERTMSG(false, name);
    return nullptr;
}

// A record of a layout, read and written field by field through copies.
struct Record {
    // Null bytes mean "no record"; the GUID search of version 12 answers that way.
    uint8_t* bytes;
    const PackTypeDef* def;

    // T must have exactly the field's width in this layout, as the copy takes its size from T and
    // not from the definition. The copy also spares the caller any care for alignment, since the
    // records are packed.
    template <typename T>
    T Get(const char* name) const {
        T value;
        memcpy(&value, bytes + FieldOffset(def, name), sizeof(value));
        return value;
    }
    // Const because only the bytes pointed at change, not the Record. The width written is that of
    // the argument's type, so callers pass a value of the field's exact type.
    template <typename T>
    void Set(const char* name, const T& value) const {
        memcpy(bytes + FieldOffset(def, name), &value, sizeof(value));
    }
};

// One array member of a root: its elements' layout, stride and place.
struct ArrayOf {
    // Const is cast away so that one type serves both roots; Set is called only on arrays of a new
    // root.
    uint8_t* root;
    uint32_t offset;
    const PackTypeDef* element;
    uint32_t stride;

    ArrayOf(const void* rootBytes, const PackTypeDef* rootDef, const char* name)
        : root(static_cast<uint8_t*>(const_cast<void*>(rootBytes))),
          offset(FieldOffset(rootDef, name)),
          element(MemberLayout(rootDef, name)),
          stride(PackDefSize(element, PACK_MEM_POINTER_BYTES)) {}

    // The count is in elements of the layout, not bytes, although the array is typed as bytes. An
    // array without data counts as empty, so loops over it never reach At.
    PackArray<uint8_t> Get() const {
        PackArray<uint8_t> array;
        memcpy(&array, root + offset, sizeof(array));
        if (!array.data)
            array.count = 0;
        return array;
    }
    // Replaces the array's header in the root, not its elements. An empty array is stored with
    // null data even if a block was allocated for it.
    void Set(uint32_t count, uint8_t* data) const {
        const PackArray<uint8_t> array{count, count ? data : nullptr};
        memcpy(root + offset, &array, sizeof(array));
    }
    uint32_t Count() const { return Get().count; }
    // Reads the header anew and does not check the index. The multiplication is done in size_t so
    // that it cannot wrap at 32 bits.
    Record At(uint32_t i) const { return Record{Get().data + static_cast<size_t>(i) * stride, element}; }
};

// The plain and the animated props of a version's chunk.
template <typename FN>
void ForEachPlainAndAnimProp(void* root, int version, FN fn) {
    // The order, plain before animated, decides the broad-phase ids of version 11. The callback's
    // Record points into the chunk, so what it sets stays there.
    const PackTypeDef* def = PropChunkLayout(version);
    for (const char* name : {"propArray", "propAnimArray"}) {
        const ArrayOf props(root, def, name);
        for (uint32_t i = 0; i < props.Count(); ++i)
            fn(props.At(i));
    }
}

constexpr uint32_t MAP_PROP_NAME_CHARS = 260;

// A struct around the four bytes, because Get returns by value and an array cannot be returned.
struct Color4 {
    uint8_t v[4];
};

// The context, its user data and the name in it may each be null; the log line then names no map.
const wchar* MapNameOf(void* context) {
    const auto* filter = static_cast<const MapFilterContext*>(context);
    const auto* record = filter ? static_cast<const MapFilterUserData*>(filter->userData) : nullptr;
    return record && record->mapName ? record->mapName : u"";
}

// The broad phase's bytes, copied to the temporary heap.
MapBroadphaseData SaveBroadphase(IBroadphase* broadphase, TempHeap* heap) {
    // The saved bytes sit in a local array that ends with this function, hence the copy. At least
    // one byte is requested from the heap, but an empty result is still stored as count 0 with
    // null data. The caller keeps its reference to the broad phase and must release it.
    TFArray<uint8_t> data;
    broadphase->Save(&data);
    auto* bytes = static_cast<uint8_t*>(TempHeapAlloc(heap, data.Count() ? data.Count() : 1));
    if (data.Count())
        memcpy(bytes, data.Ptr(), data.Count());
    return MapBroadphaseData{{data.Count(), data.Count() ? bytes : nullptr}};
}

}  // namespace

// Level-of-detail distances become fractions of 65536; the old marker 47789
// in lod1 stands for twice lod2, at most 0.75.
void MapUpgradePropV6(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    constexpr uint16_t LOD_FROM_LOD2 = 47789;
    for (const char* name : {"propArray", "propAnimArray"}) {
        const ArrayOf oldProps(oldRoot, PropChunkLayout(5), name);
        const ArrayOf newProps(newRoot, PropChunkLayout(6), name);
        // The smaller of the two counts keeps the loop inside both arrays.
        const uint32_t count = std::min(oldProps.Count(), newProps.Count());
        for (uint32_t i = 0; i < count; ++i) {
            const Record old = oldProps.At(i);
            const Record prop = newProps.At(i);
            const uint16_t lod1 = old.Get<uint16_t>("lod1");
            const float lod2 = static_cast<float>(old.Get<uint16_t>("lod2")) / 65536.0f;
            float newLod1 = static_cast<float>(lod1) / 65536.0f;
            // The marker is compared as the raw 16-bit number. With lod2 at 16384, that is 0.25,
            // lod1 becomes 0.5; with 32768 the double would be 1.0 and is cut to 0.75; without
            // lod2 there is no distance to double and lod1 is 0.
            if (lod1 == LOD_FROM_LOD2)
                newLod1 = lod2 != 0.0f ? std::min(2.0f * lod2, 0.75f) : 0.0f;
            prop.Set("lod1", newLod1);
            prop.Set("lod2", lod2);
        }
    }
}

// The color field first exists in version 7, so there is no old value to read and props start at
// mid grey.
void MapUpgradePropV7(void*, const void*, void* newRoot, TempHeap*) {
    ForEachPlainAndAnimProp(newRoot, 7, [](const Record& prop) { prop.Set("color", Color4{{128, 128, 128, 128}}); });
}

// Distances are taken to the prop's own scale; a prop of less than 5% is
// reported and left as it is.
void MapUpgradePropV9(void* context, const void*, void* newRoot, TempHeap*) {
    const wchar* mapName = MapNameOf(context);
    ForEachPlainAndAnimProp(newRoot, 9, [&](const Record& prop) {
        const float scale = prop.Get<float>("scale");
        // This test also keeps zero and negative scales away from the division below. The return
        // leaves only this prop; the loop goes on with the next.
        if (scale < 0.05f) {
            // Strings in a chunk need not be aligned: the name is copied out.
            wchar file[MAP_PROP_NAME_CHARS] = {};
            if (const wchar* name = prop.Get<const wchar*>("filename"))
                NPackFile::PackCopyString(name, file, MAP_PROP_NAME_CHARS);
            LogPrintf(LOG_ERROR, u"Prop %s has scale less than 5%%! Referenced by %s", file, mapName);
            return;
        }
        // With a scale of 0.5 a distance doubles; at the limit of 0.05 it grows twentyfold, so
        // 0.25 becomes 5.
        const float lod1 = prop.Get<float>("lod1") * (1.0f / scale);
        const float lod2 = prop.Get<float>("lod2") * (1.0f / scale);
        prop.Set("lod1", lod1);
        prop.Set("lod2", lod2);
        // One distance other than zero is enough to set the bit; the other flags stay, so 0x1
        // becomes 0x10001.
        if (lod1 != 0.0f || lod2 != 0.0f)
            prop.Set("flags", prop.Get<uint32_t>("flags") | 0x10000u);
    });
}

// Tool layer 28 moved to 27.
void MapUpgradePropV10(void*, const void*, void* newRoot, TempHeap*) {
    const ArrayOf tools(newRoot, PropChunkLayout(10), "propToolArray");
    for (uint32_t i = 0; i < tools.Count(); ++i) {
        const Record tool = tools.At(i);
        // Other layers are kept: bits 28 and 0 become bits 27 and 0. If bit 27 was set already,
        // the two layers merge.
        const uint32_t mask = tool.Get<uint32_t>("layerMask");
        if (mask & (1u << 28))
            tool.Set("layerMask", (mask & ~(1u << 28)) | (1u << 27));
    }
}

// Plain props and then animated ones get broad-phase ids 1, 2, 3 ... and
// boxes of their position +-50 in x and y.
void MapUpgradePropV11(void*, const void*, void* newRoot, TempHeap* heap) {
    IBroadphase* broadphase = BroadphaseDynamicCreate();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    uint16_t id = 0;
    ForEachPlainAndAnimProp(newRoot, 11, [&](const Record& prop) {
        // The increment comes first, so ids start at 1. Passing ++id keeps the type uint16_t and
        // thus writes two bytes; id + 1 would be an int and spill into the next field.
        prop.Set("broadId", ++id);
        const Vec3 position = prop.Get<Vec3>("position");
        // A prop at (-500, 40) gets the box from (-550, -10) to (-450, 90); the height plays no
        // part.
        batch->AddBox(id, RectF{position.x - 50.0f, position.y - 50.0f, position.x + 50.0f, position.y + 50.0f});
    });
    // Committed before the save below, which is to contain these boxes.
    batch->Commit();
    const Record root{static_cast<uint8_t*>(newRoot), PropChunkLayout(11)};
    root.Set("broadPhase", SaveBroadphase(broadphase, heap));
    // The first id not yet given out: nine props leave 10. The cast makes the value as wide as its
    // four-byte field.
    root.Set("nextBroadId", static_cast<uint32_t>(id) + 1);
    broadphase->Release();
}

// Tool records split by grouping type: 2 are meta props, 3 volumes, others
// stay tool records. The plain prop that carries a volume's or a meta
// prop's GUID gives it its placement (a meta prop takes all its prop
// fields) and leaves the plain props and the broad phase.
void MapUpgradePropV12(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    constexpr uint8_t GLOM_META = 2;
    constexpr uint8_t GLOM_VOLUME = 3;
    const PackTypeDef* def = PropChunkLayout(12);
    // Read from the old root because the version 12 tool layout no longer has the target, origin
    // and clip scale that the new records need.
    const ArrayOf oldTools(oldRoot, PropChunkLayout(11), "propToolArray");
    const ArrayOf tools(newRoot, def, "propToolArray");
    const ArrayOf metas(newRoot, def, "propMetaArray");
    const ArrayOf volumes(newRoot, def, "propVolumeArray");
    const ArrayOf props(newRoot, def, "propArray");
    const ArrayOf anims(newRoot, def, "propAnimArray");

    // Each tool record once by GUID; a second one with the same GUID is
    // reported and dropped.
    std::vector<uint32_t> kept;
    // GUIDs seen so far, beside the indices in kept. The first record of a GUID wins, whatever its
    // type, and a dropped one is not counted, so the counts match what is written later.
    std::vector<uint64_t> guids;
    uint32_t metaCount = 0, volumeCount = 0;
    for (uint32_t i = 0; i < oldTools.Count(); ++i) {
        const uint64_t guid = oldTools.At(i).Get<uint64_t>("guid");
        if (std::find(guids.begin(), guids.end(), guid) != guids.end()) {
            LogPrintf(LOG_ERROR, "Map: props version 12: two tool records of GUID %llx (worldProp == NULL)",
                      static_cast<unsigned long long>(guid));
            continue;
        }
        guids.push_back(guid);
        kept.push_back(i);
        const uint8_t type = oldTools.At(i).Get<uint8_t>("glomType");
        metaCount += type == GLOM_META;
        volumeCount += type == GLOM_VOLUME;
    }
    const uint32_t toolCount = static_cast<uint32_t>(kept.size()) - metaCount - volumeCount;
    // The extra byte keeps the request above zero for an empty array. Zeroed memory matters for
    // metas and volumes that no plain prop matches: their prop fields stay zero.
    auto* toolBytes = static_cast<uint8_t*>(TempHeapAllocZero(heap, toolCount * tools.stride + 1));
    auto* metaBytes = static_cast<uint8_t*>(TempHeapAllocZero(heap, metaCount * metas.stride + 1));
    auto* volumeBytes = static_cast<uint8_t*>(TempHeapAllocZero(heap, volumeCount * volumes.stride + 1));
    // Next free slot of each output array. The types are tested as in the counting loop, so no
    // index runs past its block.
    uint32_t t = 0, m = 0, v = 0;
    for (uint32_t i : kept) {
        const Record old = oldTools.At(i);
        const uint8_t type = old.Get<uint8_t>("glomType");
        Record record{nullptr, nullptr};
        if (type == GLOM_META) {
            record = Record{metaBytes + static_cast<size_t>(m++) * metas.stride, metas.element};
            record.Set("parent", old.Get<uint64_t>("glomTargetId"));
            record.Set("glomOrigin", old.Get<Vec3>("glomOrigin"));
        } else if (type == GLOM_VOLUME) {
            record = Record{volumeBytes + static_cast<size_t>(v++) * volumes.stride, volumes.element};
            record.Set("glomClipScale", old.Get<Vec3>("glomClipScale"));
        } else {
            record = Record{toolBytes + static_cast<size_t>(t++) * tools.stride, tools.element};
        }
        // These three fields exist in all three layouts but at different offsets, which is why
        // they are set by name through the record's own layout.
        record.Set("guid", old.Get<uint64_t>("guid"));
        record.Set("layerMask", old.Get<uint32_t>("layerMask"));
        record.Set("glomType", type);
    }
    // The headers must be set before the search below runs, as it walks the new arrays through
    // them.
    tools.Set(toolCount, toolBytes);
    metas.Set(metaCount, metaBytes);
    volumes.Set(volumeCount, volumeBytes);

    // A linear search for the first record with the GUID; null bytes tell the caller there is
    // none.
    auto find = [](const ArrayOf& list, uint64_t guid) -> Record {
        for (uint32_t i = 0; i < list.Count(); ++i)
            if (list.At(i).Get<uint64_t>("guid") == guid)
                return list.At(i);
        return Record{nullptr, nullptr};
    };

    const Record root{static_cast<uint8_t*>(newRoot), def};
    const MapBroadphaseData saved = root.Get<MapBroadphaseData>("broadPhase");
    IBroadphase* broadphase =
        BroadphaseDynamicCreateFromData(saved.broadphaseData.count, saved.broadphaseData.data);
    // Without a usable saved broad phase an empty one takes its place; the validity test below
    // then passes over ids it does not know.
    if (!broadphase)
        broadphase = BroadphaseDynamicCreate();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    // Props that stay are gathered in a new block, large enough for all of them, while the old
    // array remains the source.
    auto* keptProps = static_cast<uint8_t*>(TempHeapAlloc(heap, props.Count() * props.stride + 1));
    uint32_t keptCount = 0;
    for (uint32_t i = 0; i < props.Count(); ++i) {
        const Record prop = props.At(i);
        const uint64_t guid = prop.Get<uint64_t>("guid");
        const Record volume = find(volumes, guid);
        const Record meta = find(metas, guid);
        if (volume.bytes) {
            volume.Set("position", prop.Get<Vec3>("position"));
            volume.Set("rotation", prop.Get<Vec3>("rotation"));
            volume.Set("scale", prop.Get<float>("scale"));
        } else if (meta.bytes) {
            // A meta record starts with the same fields in the same order as a plain one, so a
            // plain record's stride fills just its prop part. The layer mask, type, parent and
            // origin behind it keep the values set above.
            memcpy(meta.bytes, prop.bytes, props.stride);
        } else {
            memcpy(keptProps + static_cast<size_t>(keptCount++) * props.stride, prop.bytes, props.stride);
            continue;
        }
        // Reached only by props that became a volume or meta prop; the others have continued and
        // keep their boxes.
        const uint16_t broadId = prop.Get<uint16_t>("broadId");
        if (broadphase->IsValid(broadId))
            batch->RemoveBox(broadId);
    }
    batch->Commit();
    // Set only after the loop, since the loop's bound is read from this header on each pass.
    props.Set(keptCount, keptProps);
    // Animated props are only reported here; they keep their place in the array and their boxes.
    for (uint32_t i = 0; i < anims.Count(); ++i) {
        const uint64_t guid = anims.At(i).Get<uint64_t>("guid");
        if (find(volumes, guid).bytes)
            LogPrintf(LOG_ERROR, "Map: props version 12: an animated prop names a volume "
                                 "(volumeTable.Find(propData.guid) == NULL)");
        if (find(metas, guid).bytes)
            LogPrintf(LOG_ERROR, "Map: props version 12: an animated prop names a meta prop "
                                 "(metaTable.Find(propData.guid) == NULL)");
    }
    root.Set("broadPhase", SaveBroadphase(broadphase, heap));
    broadphase->Release();
}

void MapUpgradePropV14(void*, const void*, void* newRoot, TempHeap*) {
    const PackTypeDef* def = PropChunkLayout(14);
    // The arrays whose records have a bucketId in version 14; instances appear only in version 15.
    // The value is typed uint16_t to match the two-byte field.
    for (const char* name : {"propArray", "propAnimArray", "propMetaArray"}) {
        const ArrayOf props(newRoot, def, name);
        for (uint32_t i = 0; i < props.Count(); ++i)
            props.At(i).Set("bucketId", uint16_t{0xFFFF});
    }
}

// A black transparent colour becomes mid grey; mid grey loses no alpha.
void MapUpgradePropV17(void*, const void*, void* newRoot, TempHeap*) {
    const PackTypeDef* def = PropChunkLayout(17);
    for (const char* name : {"propArray", "propMetaArray", "propAnimArray", "propInstanceArray"}) {
        const ArrayOf props(newRoot, def, name);
        for (uint32_t i = 0; i < props.Count(); ++i) {
            const Record prop = props.At(i);
            Color4 color = prop.Get<Color4>("color");
            // Only the exact colours change: black with alpha 1 stays, and so does (128, 128, 127,
            // 0).
            if (!color.v[0] && !color.v[1] && !color.v[2] && !color.v[3])
                color = Color4{{128, 128, 128, 128}};
            else if (color.v[0] == 128 && color.v[1] == 128 && color.v[2] == 128 && !color.v[3])
                color.v[3] = 128;
            prop.Set("color", color);
        }
    }
}

}  // namespace NMap
