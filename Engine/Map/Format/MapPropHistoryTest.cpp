/*
 * Checks the generated prop layouts against sizes worked out by hand, then sends whole chunks
 * through the conversion to version 20. The chunks are built from packed structs in memory,
 * written to a map file with the old layout, parsed, converted by the chunk filters and read back
 * through the newest types. One test starts at version 5 and meets the upgrades one after another,
 * so its expected values combine several steps; the other starts at 16 and singles out the colour
 * rule of 17.
 */
#include "Engine/Map/Format/MapPropHistory.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapOldRecordsTestSupport.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"
#include "Services/Broadphase/Broadphase.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

using namespace NMap;
using namespace MapTest::Old;

namespace {

// Version 16: the newest plain prop without constants and sort layer.
struct __attribute__((packed)) PropV16 {
    // The fields must stand in the order of PropObjLayout for version 16, as the writer reads this
    // memory by that layout. The first test compares only the total sizes, so two swapped fields
    // of equal width would go unnoticed.
    const wchar* filename;
    PackArray<const wchar*> blitTextures;
    uint64_t guid, permutation;
    float bounds[4];
    Vec3 position, rotation;
    uint8_t color[4];
    float scale, lod1, lod2;
    uint32_t flags;
    uint16_t broadId, bucketId;
    uint8_t byte;
};
struct __attribute__((packed)) PropsV16 {
    PackArray<PropV16> propArray;
    // Left empty by the test, so their element type does not matter; they still have to be here to
    // put the broad phase at its place.
    PackArray<void> propAnimArray, propInstanceArray, propToolArray, propMetaArray, propVolumeArray;
    MapBroadphaseData broadPhase;
    uint32_t nextBroadId;
};

// The newest tool, meta and volume records.
struct __attribute__((packed)) ToolV20 {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    PackArray<uint64_t> children;
};
struct __attribute__((packed)) MetaV20 {
    // The whole plain prop comes first, then the group's own fields, just as the layout appends
    // them.
    MapPropObjData prop;
    uint32_t layerMask;
    uint8_t glomType;
    uint64_t parent;
    Vec3 glomOrigin;
};
struct __attribute__((packed)) VolumeV20 {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    PackArray<uint64_t> children;
    Vec3 glomClipScale, position, rotation;
    float scale;
};

// Copies only the array's header; the elements stay in the chunk, so the result is good only until
// it is unlocked. The caller's T must match the records stored at that offset.
template <typename T>
PackArray<T> ArrayOf(const void* root, size_t offset) {
    PackArray<T> array;
    memcpy(&array, static_cast<const uint8_t*>(root) + offset, sizeof(array));
    return array;
}

}  // namespace

// Each generated layout's size is that of its fields; the records the old
// tools wrote have these sizes in the file.
TEST(MapPropHistory, OldLayoutsHaveTheSizesOfTheirFields) {
    for (int v = Layout::PROP_OLDEST_VERSION; v < Layout::PROP_NEWEST_VERSION; ++v) {
        const PackTypeDef* root = Layout::PropChunkLayout(v);
        ASSERT_TRUE(root) << v;
        for (const PackTypeDef* def = root; PACK_DEF_TYPE(def->type) != PACK_DEF_END; ++def) {
            const PackTypeDef* element = def->referenceType;
            // Passes over the broad phase and the next id, which have no element records to
            // measure.
            if (PACK_DEF_TYPE(def->type) != PACK_DEF_ARRAY || !element)
                continue;
            const uint32_t members = PackDefMemberCount(element);
            // The closing record holds the sum of the byte counts written by hand in the layouts;
            // PackDefSize works the size out from the member types with four-byte pointers. A
            // wrong count in one Add shows up as a difference here.
            EXPECT_EQ(element[members].arrayCount, PackDefSize(element, 4)) << v << " " << def->name;
        }
        const uint32_t members = PackDefMemberCount(root);
        EXPECT_EQ(root[members].arrayCount, PackDefSize(root, 4)) << v;
    }
    // The versions just outside the range on either side.
    EXPECT_EQ(Layout::PropChunkLayout(2), nullptr);
    EXPECT_EQ(Layout::PropChunkLayout(20), nullptr);
    struct {
        int version;
        // File sizes by version. Versions 9, 10 and 17 are left out because their records have the
        // same fields as the version before. From 3 to 4 a prop grows by its one byte field, from
        // 5 to 6 by 4, as two words become two floats.
        uint32_t plain, anim, tool;
    } const sizes[] = {{3, 48, 56, 12}, {4, 49, 57, 12}, {5, 49, 57, 45}, {6, 53, 61, 45}, {7, 57, 65, 45},
                       {8, 65, 73, 45}, {11, 67, 75, 45}, {12, 67, 75, 13}, {13, 67, 75, 21}, {14, 69, 77, 21},
                       {15, 85, 93, 21}, {16, 93, 101, 21}, {18, 94, 102, 21}, {19, 110, 118, 21}};
    for (const auto& size : sizes) {
        EXPECT_EQ(Layout::PropObjLayout(size.version, Layout::PROP_RECORD_PLAIN).fileBytes, size.plain) << size.version;
        EXPECT_EQ(Layout::PropObjLayout(size.version, Layout::PROP_RECORD_ANIM).fileBytes, size.anim) << size.version;
        EXPECT_EQ(Layout::PropToolLayout(size.version).fileBytes, size.tool) << size.version;
    }
    // From version 15 on the records differ from the newest only by the
    // constants and the sort layer.
    EXPECT_EQ(Layout::PropObjLayout(19, Layout::PROP_RECORD_META).fileBytes, 127u + 8u);
    // The plain 110 bytes and two arrays of 8.
    EXPECT_EQ(Layout::PropObjLayout(19, Layout::PROP_RECORD_INSTANCE).fileBytes, 118u + 8u);
    EXPECT_EQ(Layout::PropVolumeLayout(19).fileBytes, 61u);
    EXPECT_EQ(Layout::PropVolumeLayout(12).fileBytes, 53u);
    // Six arrays, the broad phase and the next id: 48 + 8 + 4.
    EXPECT_EQ(PackDefSize(Layout::PropChunkLayout(19), 4), 60u);
    EXPECT_EQ(PackDefSize(Layout::PropChunkLayout(10), 4), 24u);
    EXPECT_EQ(PackDefSize(Layout::PropChunkLayout(14), 4), 52u);
    // The other comparisons use file widths; these use the in-memory pointer width, since the
    // structs below are handed to the writer as memory.
    EXPECT_EQ(sizeof(PropV5), PackDefSize(Layout::PROP_OBJ_LAYOUT<5>.def, PACK_MEM_POINTER_BYTES));
    EXPECT_EQ(sizeof(AnimV5), PackDefSize(Layout::PROP_ANIM_LAYOUT<5>.def, PACK_MEM_POINTER_BYTES));
    EXPECT_EQ(sizeof(ToolV5), PackDefSize(Layout::PROP_TOOL_LAYOUT<5>.def, PACK_MEM_POINTER_BYTES));
    EXPECT_EQ(sizeof(PropV16), PackDefSize(Layout::PROP_OBJ_LAYOUT<16>.def, PACK_MEM_POINTER_BYTES));
    EXPECT_EQ(sizeof(PropsV16), PackDefSize(Layout::PropChunkLayout(16), PACK_MEM_POINTER_BYTES));
}

// A version 5 chunk passes every upgrade from 6 to 17: distances become
// fractions taken to the scale, colours grey, tool layer 28 moves to 27,
// broad-phase ids are given, the grouping records split into tool, meta
// and volume records, which take their props out of the plain list.
TEST(MapPropHistory, AVersion5ChunkReachesTheNewestLayout) {
    TestSupport::CLogLines log;
    // The first prop has the marker and a lod2 of 0.5, so doubling runs into the limit of 0.75.
    // The second is too small to be scaled, the last lies exactly on the 5% limit. GUIDs 200 and
    // 300 return in the tool records, which turns those two props into a meta prop and a volume.
    PropV5 props[5] = {
        {u"props/a.mdl", 100, {1000, 2000, 0}, {0, 0, 0}, 1.0f, 47789, 32768, 0x1, 7},
        {u"props/tiny.mdl", 101, {0, 0, 0}, {0, 0, 0}, 0.01f, 16384, 0, 0, 0},
        {u"props/meta.mdl", 200, {10, 20, 30}, {0, 0, 1}, 2.0f, 16384, 32768, 0x2, 0},
        {u"props/volume.mdl", 300, {5, 6, 7}, {0.1f, 0.2f, 0.3f}, 3.0f, 0, 0, 0, 0},
        {u"props/small.mdl", 102, {0, 0, 0}, {0, 0, 0}, 0.05f, 16384, 0, 0, 0},
    };
    // The marker 47789 with no lod2 gives no distance; with a small one
    // twice that.
    // The last two name a volume and a meta prop, which animated props may
    // not: reported, and left as they are.
    AnimV5 anims[4] = {{{u"props/anim.mdl", 400, {-500, 40, 0}, {0, 0, 0}, 0.5f, 47789, 0, 0x4, 0}, 77},
                       {{u"props/anim2.mdl", 401, {0, 0, 0}, {0, 0, 0}, 1.0f, 47789, 16384, 0, 0}, 78},
                       {{u"props/anim3.mdl", 300, {0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0, 0, 0}, 79},
                       {{u"props/anim4.mdl", 200, {0, 0, 0}, {0, 0, 0}, 1.0f, 0, 0, 0, 0}, 80}};
    // One meta prop, one volume, one plain tool and a second record of GUID 500. The last has type
    // 3, so it would show up as another volume if duplicates were dropped only after sorting by
    // type.
    ToolV5 tools[4] = {
        {200, (1u << 28) | 1u, 2, 999, {1, 2, 3}, {9, 9, 9}},
        {300, 1u << 3, 3, 0, {0, 0, 0}, {4, 5, 6}},
        {500, 1u << 28, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {500, 0, 3, 0, {0, 0, 0}, {0, 0, 0}},
    };
    const PropsV5 root{{5, props}, {4, anims}, {4, tools}};
    const MapTest::Bytes file = MapTest::WriteMapFile(
        MapTest::FileType("mapc"), {{MAP_CHUNK_PROP, 5, Layout::PropChunkLayout(5), &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    MapFilterUserData record{u"maps/old.amap"};
    // The record supplies the map name expected in the first log line below.
    ASSERT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, &record), MAP_FILTER_CONVERTED);
    const auto* chunk = static_cast<const MapPropChunkData*>(pf->LockChunk(MAP_CHUNK_PROP, 20, nullptr));
    ASSERT_TRUE(chunk);

    // The small prop is reported and left; the grouped ones left the list.
    const auto errors = log.Texts(LOG_ERROR);
    // In the order the upgrades run: the small scale in version 9, then from version 12 the
    // duplicate tool, the animated prop with the volume's GUID and the one with the meta prop's.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], u"Prop props/tiny.mdl has scale less than 5%! Referenced by maps/old.amap");
    EXPECT_NE(errors[1].find(u"worldProp == NULL"), std::u16string::npos);
    EXPECT_NE(errors[2].find(u"volumeTable.Find(propData.guid) == NULL"), std::u16string::npos);
    EXPECT_NE(errors[3].find(u"metaTable.Find(propData.guid) == NULL"), std::u16string::npos);
    // Five plain props less the two that became a meta prop and a volume.
    ASSERT_EQ(chunk->propArray.count, 3u);
    const MapPropObjData& first = chunk->propArray.data[0];
    EXPECT_EQ(first.guid, 100u);
    EXPECT_FLOAT_EQ(first.lod1, 0.75f);
    EXPECT_FLOAT_EQ(first.lod2, 0.5f);
    // The prop's own 0x1 and the bit that version 9 adds for a distance.
    EXPECT_EQ(first.flags, 0x10001u);
    EXPECT_EQ(first.byte, 7);
    for (uint8_t c : first.color)
        EXPECT_EQ(c, 128);
    EXPECT_EQ(first.broadId, 1u);
    EXPECT_EQ(first.bucketId, 0xFFFFu);
    const MapPropObjData& tiny = chunk->propArray.data[1];
    EXPECT_EQ(tiny.guid, 101u);
    // Still 16384 / 65536, not divided by the scale of 0.01, and without the distance flag.
    EXPECT_FLOAT_EQ(tiny.lod1, 0.25f);
    EXPECT_FLOAT_EQ(tiny.lod2, 0.0f);
    EXPECT_EQ(tiny.flags, 0u);
    EXPECT_EQ(tiny.broadId, 2u);
    // A scale of exactly 5% is kept; one distance is enough for the flag.
    const MapPropObjData& small = chunk->propArray.data[2];
    EXPECT_EQ(small.guid, 102u);
    // 0.25 / 0.05; a tolerance is used because 0.05 has no exact float value.
    EXPECT_NEAR(small.lod1, 5.0f, 1e-4f);
    EXPECT_EQ(small.flags, 0x10000u);
    // Ids are not closed up when 3 and 4 leave the list.
    EXPECT_EQ(small.broadId, 5u);

    ASSERT_EQ(chunk->propAnimArray.count, 4u);
    // The animated prop that shares the meta prop's GUID is still in its array.
    EXPECT_EQ(chunk->propAnimArray.data[3].base.guid, 200u);
    const MapPropObjAnimData& anim = chunk->propAnimArray.data[0];
    EXPECT_EQ(anim.animSequence, 77u);
    EXPECT_FLOAT_EQ(anim.base.lod1, 0.0f);
    EXPECT_EQ(anim.base.flags, 0x4u);  // no distances, so no flag
    // Numbering goes on from the five plain props.
    EXPECT_EQ(anim.base.broadId, 6u);
    EXPECT_EQ(anim.base.bucketId, 0xFFFFu);
    EXPECT_EQ(anim.base.color[3], 128);
    const MapPropObjAnimData& anim2 = chunk->propAnimArray.data[1];
    // The marker again, this time below the limit: 16384 is 0.25, doubled to 0.5, and the scale of
    // 1 changes nothing.
    EXPECT_FLOAT_EQ(anim2.base.lod1, 0.5f);
    EXPECT_FLOAT_EQ(anim2.base.lod2, 0.25f);
    EXPECT_EQ(anim2.base.broadId, 7u);
    // Nine ids were given out; the two boxes removed later do not lower this.
    EXPECT_EQ(chunk->nextBroadId, 10u);

    // Meta props take their plain prop whole and keep their group fields.
    const auto metas = ArrayOf<MetaV20>(chunk, offsetof(MapPropChunkData, propMetaArray));
    ASSERT_EQ(metas.count, 1u);
    const MetaV20& meta = metas.data[0];
    EXPECT_EQ(meta.prop.guid, 200u);
    ASSERT_TRUE(meta.prop.filename);
    // The file name shows that the plain record was copied over the meta record, since a tool
    // record has none.
    EXPECT_EQ(std::u16string(meta.prop.filename), u"props/meta.mdl");
    EXPECT_FLOAT_EQ(meta.prop.position.z, 30.0f);
    EXPECT_FLOAT_EQ(meta.prop.scale, 2.0f);
    // 0.25 divided by the scale of 2: the prop was scaled as a plain one in version 9, before it
    // moved in version 12.
    EXPECT_FLOAT_EQ(meta.prop.lod1, 0.125f);
    EXPECT_FLOAT_EQ(meta.prop.lod2, 0.25f);
    EXPECT_EQ(meta.prop.flags, 0x10002u);
    EXPECT_EQ(meta.prop.broadId, 3u);
    // Set by version 14, which therefore has to cover the meta array as well.
    EXPECT_EQ(meta.prop.bucketId, 0xFFFFu);
    // The layer was moved by version 10 while this was still a tool record; the other bit came
    // through.
    EXPECT_EQ(meta.layerMask, (1u << 27) | 1u);
    EXPECT_EQ(meta.glomType, 2);
    // The old record's glomTargetId.
    EXPECT_EQ(meta.parent, 999u);
    EXPECT_FLOAT_EQ(meta.glomOrigin.y, 2.0f);

    // Volumes take their prop's placement.
    const auto volumes = ArrayOf<VolumeV20>(chunk, offsetof(MapPropChunkData, propVolumeArray));
    // Only GUID 300; the dropped duplicate of type 3 made no second volume.
    ASSERT_EQ(volumes.count, 1u);
    const VolumeV20& volume = volumes.data[0];
    EXPECT_EQ(volume.guid, 300u);
    EXPECT_EQ(volume.layerMask, 1u << 3);
    EXPECT_EQ(volume.glomType, 3);
    EXPECT_FLOAT_EQ(volume.glomClipScale.z, 6.0f);
    EXPECT_FLOAT_EQ(volume.position.x, 5.0f);
    EXPECT_FLOAT_EQ(volume.rotation.z, 0.3f);
    EXPECT_FLOAT_EQ(volume.scale, 3.0f);

    // The other tool record stays one, its second copy dropped.
    const auto toolsOut = ArrayOf<ToolV20>(chunk, offsetof(MapPropChunkData, propToolArray));
    ASSERT_EQ(toolsOut.count, 1u);
    EXPECT_EQ(toolsOut.data[0].guid, 500u);
    // Layer 28 of the first record of GUID 500, moved; the dropped copy had a mask of 0.
    EXPECT_EQ(toolsOut.data[0].layerMask, 1u << 27);
    EXPECT_EQ(toolsOut.data[0].glomType, 0);

    // The broad phase keeps the boxes of the props still placed as props.
    IBroadphase* broadphase = BroadphaseDynamicCreateFromData(chunk->broadPhase.broadphaseData.count,
                                                              chunk->broadPhase.broadphaseData.data);
    ASSERT_TRUE(broadphase);
    // 8 and 9 belong to the animated props with the volume's and the meta prop's GUIDs, which are
    // reported but keep their boxes.
    for (uint32_t id : {1u, 2u, 5u, 6u, 7u, 8u, 9u})
        EXPECT_TRUE(broadphase->IsValid(id)) << id;
    // The former plain props that are now the meta prop and the volume.
    for (uint32_t id : {3u, 4u})
        EXPECT_FALSE(broadphase->IsValid(id)) << id;
    // The first animated prop, at (-500, 40), with 50 on each side.
    const RectF* box = broadphase->GetBox(6);
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->x0, -550.0f);
    EXPECT_FLOAT_EQ(box->y0, -10.0f);
    EXPECT_FLOAT_EQ(box->x1, -450.0f);
    EXPECT_FLOAT_EQ(box->y1, 90.0f);
    broadphase->Release();
    // Unlocked only here, as the arrays and strings checked above are read through pointers into
    // the chunk.
    pf->UnlockChunk(MAP_CHUNK_PROP);
    pf->Release();
}

// Version 17 greys black transparent props and gives grey ones alpha.
TEST(MapPropHistory, Version17FixesTransparentColours) {
    // The first two rows are the colours that change. The next three miss mid grey by one in a
    // single channel, and the four after them miss transparent black in one channel each, so a
    // comparison that skipped a channel would fail a row.
    struct {
        uint8_t in[4], out[4];
    } const cases[] = {
        {{0, 0, 0, 0}, {128, 128, 128, 128}},
        {{128, 128, 128, 0}, {128, 128, 128, 128}},
        {{128, 128, 127, 0}, {128, 128, 127, 0}},
        {{127, 128, 128, 0}, {127, 128, 128, 0}},
        {{128, 127, 128, 0}, {128, 127, 128, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{5, 0, 0, 0}, {5, 0, 0, 0}},
        {{0, 5, 0, 0}, {0, 5, 0, 0}},
        {{0, 0, 5, 0}, {0, 0, 5, 0}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    PropV16 props[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Distinct GUIDs, one per row, so that the props can be told apart.
        props[i].guid = i + 1;
        props[i].scale = 1.0f;
        memcpy(props[i].color, cases[i].in, 4);
    }
    PropsV16 root{};
    // Only the plain array is filled; the animated, meta and instance arrays that version 17 also
    // walks are empty here.
    root.propArray = {static_cast<uint32_t>(std::size(cases)), props};
    const MapTest::Bytes file = MapTest::WriteMapFile(
        MapTest::FileType("mapc"), {{MAP_CHUNK_PROP, 16, Layout::PropChunkLayout(16), &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    // There is no map name here: the upgrade that logs one leads to version 9, and this chunk
    // starts at 16.
    ASSERT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    const auto* chunk = static_cast<const MapPropChunkData*>(pf->LockChunk(MAP_CHUNK_PROP, 20, nullptr));
    ASSERT_TRUE(chunk);
    ASSERT_EQ(chunk->propArray.count, std::size(cases));
    // Relies on the props keeping their order through the conversion, as rows are matched by
    // index.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(chunk->propArray.data[i].color[c], cases[i].out[c]) << i << " " << c;
    pf->UnlockChunk(MAP_CHUNK_PROP);
    pf->Release();
}
