/*
 * Runs the prop export on whole map files held in memory and checks what can be read back. Source
 * collects records and writes them as a map file with a matching broad phase; the fixture's Export
 * parses that file, exports it, then writes and parses the target again, so the checks see the
 * stored form and not the exporter's own memory. Output locks the resulting chunk and the test
 * unlocks it when done. Cases that need damaged records spoil them after the broad phase was built
 * and write the chunk by hand.
 */
#include "Engine/Map/Prop/PropExport.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace NMap;
using MapTest::Bytes;
using namespace PropTest;

namespace {

// Must match the exporter's own tool record byte for byte, since the exporter copies the tool
// array in steps of that record's size.
struct __attribute__((packed)) ToolRecord {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    PackArray<uint64_t> children;
};

// A source chunk: props with broad-phase ids 1.., the anim props after them.
struct Source {
    std::vector<MapPropObjData> props;
    std::vector<MapPropObjAnimData> anims;
    std::vector<ToolRecord> tools;
    // The broad phase of the last File() call. It stays here so that a test can change the records
    // and still write the old boxes.
    Bytes bp;

    // The id is the count before the push plus one, so the first prop gets 1. The returned
    // reference is good until the next Add, which may move the vector; set extra fields at once.
    MapPropObjData& Add(uint64_t guid, Vec3 position, uint16_t bucket = 0xFFFF) {
        props.push_back(Record(guid, position, static_cast<uint16_t>(props.size() + 1)));
        props.back().bucketId = bucket;
        props.back().bounds[0] = -10, props.back().bounds[1] = -20;
        props.back().bounds[2] = 10, props.back().bounds[3] = 20;
        return props.back();
    }
    // Writes the records as they are at the time of the call, so changes made through Add's
    // reference are included. The anim props need ids that no prop uses: with six props the first
    // free one is 7.
    Bytes File() {
        IBroadphase* broad = BroadphaseStaticCreate();
        IBroadphaseBatch* batch = broad->CreateBatch();
        for (const MapPropObjData& p : props)
            batch->AddBox(p.broadId, Around(p.position));
        for (const MapPropObjAnimData& a : anims)
            batch->AddBox(a.base.broadId, Around(a.base.position));
        batch->Commit();
        TFArray<uint8_t> data;
        broad->Save(&data);
        broad->Release();
        bp.assign(data.Ptr(), data.Ptr() + data.Count());
        MapPropChunkData chunk{};
        chunk.propArray = {static_cast<uint32_t>(props.size()), props.data()};
        chunk.propAnimArray = {static_cast<uint32_t>(anims.size()), anims.data()};
        chunk.propToolArray = {static_cast<uint32_t>(tools.size()), tools.data()};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), bp.data()};
        // An arbitrary value that the tests can recognise in the output.
        chunk.nextBroadId = 77;
        return MapTest::WriteMapFile(MapTest::FileType("mapr"), {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
    }
};

class PropExportTest : public testing::Test {
protected:
    // Also called by NextCase between the cases of a table, hence the null tests: a server export,
    // for one, leaves the remapper slot empty.
    void TearDown() override {
        if (m_remapper)
            MemDelete(m_remapper);
        if (m_out)
            m_out->Release();
        if (m_target)
            m_target->Release();
        if (m_source)
            m_source->Release();
    }
    // Exports the source file into a client map and parses the result.
    uint32_t Export(const Bytes& file, uint32_t flags, uint32_t mapType = MAP_TYPE_CLIENT) {
        // mapType goes into the options alone; the target is a client file even when a server map
        // is asked for. After a failed export the target is still written and parsed, so a test
        // can see that it has no prop chunk.
        m_source = MapTest::Parse(file);
        EXPECT_TRUE(m_source);
        m_target = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
        MapExportOptions options{mapType, &m_remapper, flags};
        const uint32_t result = PropExport(&options, m_source, m_target);
        TFArray<uint8_t> out;
        EXPECT_TRUE(m_target->Write(&out));
        m_bytes.assign(out.Ptr(), out.Ptr() + out.Count());
        m_out = MapTest::Parse(m_bytes);
        return result;
    }
    // Frees this case's files and remapper for the next case of a table.
    void NextCase() {
        TearDown();
        // The pointers must be cleared, as the test framework calls TearDown once more at the end
        // and would free them again. The log is cleared so that the error counts are per case.
        m_out = m_target = m_source = nullptr;
        m_remapper = nullptr;
        m_log.Clear();
    }
    // Needs a prior Export, which sets m_out. The lock lasts until the test calls UnlockChunk, and
    // the returned records are read before that.
    const MapPropChunkData* Output() {
        return static_cast<const MapPropChunkData*>(m_out->LockChunk(MAP_CHUNK_PROP, 20, nullptr));
    }
    uint64_t Remap(uint64_t id) const {
        uint64_t out = 0;
        m_remapper->Remap(id, &out);
        return out;
    }

    TestSupport::CLogLines m_log;
    NPackFile::CPackFile* m_source = nullptr;
    NPackFile::CPackFile* m_target = nullptr;
    NPackFile::CPackFile* m_out = nullptr;
    IMapIdRemapper* m_remapper = nullptr;
    Bytes m_bytes;
};

// Keeps the order of the array, so a comparison also checks that the plain props stay in source
// order.
std::vector<uint64_t> Guids(const PackArray<MapPropObjData>& array) {
    std::vector<uint64_t> guids;
    for (uint32_t i = 0; i < array.count; ++i)
        guids.push_back(array.data[i].guid);
    return guids;
}

}  // namespace

TEST_F(PropExportTest, PropsOfOneBucketBecomeOneGroupAndGluedPropsLeaveFileAndBroadPhase) {
    // Six props take the ids 1 to 6 and the anim prop 7. Bucket 7 holds 10, 11 and 12, bucket 9
    // holds 40 alone, 20 stays plain and 30 is glued. The other values differ per prop, to show
    // which record a result came from.
    Source src;
    src.Add(10, {100, 100, 5}, 7).scale = 2.0f;
    src.Add(20, {0, 0, 0});                      // id 2, no bucket: never merged
    src.Add(11, {300, 50, 6}, 7).rotation = {0.5f, 0, 1};  // id 3
    src.Add(30, {500, 500, 0});                  // id 4, glued
    src.Add(12, {-200, 400, 7}, 7);              // id 5
    src.Add(40, {900, 900, 0}, 9);               // id 6, a bucket of one
    src.anims.push_back({Record(50, {700, 0, 0}, 7), 0x1234});
    src.tools.push_back({30, 0, 2, {0, nullptr}});
    src.tools.push_back({20, 0, 1, {0, nullptr}});  // glom type 1 keeps the prop
    ASSERT_EQ(Export(src.File(), MAP_EXPORT_MERGE_BUCKETS), 1u);

    const MapPropChunkData* out = Output();
    ASSERT_TRUE(out);
    // 30 is gone because its tool record has glom type 2; 20 has a tool record as well, but of
    // type 1.
    EXPECT_EQ(Guids(out->propArray), (std::vector<uint64_t>{20}));
    ASSERT_EQ(out->propAnimArray.count, 1u);
    EXPECT_EQ(out->propAnimArray.data[0].animSequence, 0x1234u);
    EXPECT_EQ(out->propToolArray.count + out->propMetaArray.count + out->propVolumeArray.count, 0u);
    EXPECT_EQ(out->nextBroadId, 77u);

    // A bucket with a single prop still becomes a group, with no transforms, so 40 is the second
    // one.
    ASSERT_EQ(out->propInstanceArray.count, 2u);
    const MapPropObjInstanceData* group = &out->propInstanceArray.data[0];
    // Groups come in the slot order of the exporter's dictionary, not in source order, so the
    // group of 10 may be either of the two.
    if (group->base.guid != 10)
        ++group;
    ASSERT_EQ(group->base.guid, 10u);
    EXPECT_FLOAT_NEAR(group->base.scale, 2.0f);
    EXPECT_EQ(std::u16string(group->base.filename), u"Art/Tree.amdl2");
    // Two entries for three props: 10 is the base record itself, and 11 and 12 follow in source
    // order.
    ASSERT_EQ(group->transforms.count, 2u);
    ASSERT_EQ(group->origGuidArray.count, 2u);
    EXPECT_EQ(group->origGuidArray.data[0], 11u);
    EXPECT_EQ(group->origGuidArray.data[1], 12u);
    const MapPropTransformData t0 = group->transforms.data[0];
    EXPECT_FLOAT_NEAR(t0.position.x, 300.0f);
    EXPECT_FLOAT_NEAR(t0.position.z, 6.0f);
    EXPECT_FLOAT_NEAR(t0.rotation.x, 0.5f);
    // The placement has its own scale; the 2 of the base record does not spread to it.
    EXPECT_FLOAT_NEAR(t0.scale, 1.0f);

    EXPECT_EQ(Remap(11), 10u);
    EXPECT_EQ(Remap(12), 10u);
    // The group's own guid has no mapping and comes back as it went in, like the unknown id below.
    EXPECT_EQ(Remap(10), 10u);
    EXPECT_EQ(Remap(987654321), 987654321u);

    const PackArray<uint8_t>& bp = out->broadPhase.broadphaseData;
    IBroadphase* broad = BroadphaseDynamicCreateFromData(bp.count, bp.data);
    EXPECT_TRUE(broad->IsValid(2));  // the plain prop
    EXPECT_TRUE(broad->IsValid(7));  // the anim prop
    // 3 and 5 were merged into the group, 4 was glued.
    EXPECT_FALSE(broad->IsValid(3));
    EXPECT_FALSE(broad->IsValid(4));
    EXPECT_FALSE(broad->IsValid(5));
    // Id 1 was removed with the box of prop 10 and added again with the group's box.
    ASSERT_TRUE(broad->IsValid(1));
    // Every placement, grown by half the bounds (10 by 20).
    const RectF box = *broad->GetBox(1);
    // The placements span x -200 to 300 and y 50 to 400, which gives -210 to 310 and 30 to 420.
    EXPECT_FLOAT_NEAR(box.x0, -210.0f);
    EXPECT_FLOAT_NEAR(box.y0, 30.0f);
    EXPECT_FLOAT_NEAR(box.x1, 310.0f);
    EXPECT_FLOAT_NEAR(box.y1, 420.0f);
    ASSERT_TRUE(broad->IsValid(6));
    // One placement at x 900, less the half width of 10.
    EXPECT_FLOAT_NEAR(broad->GetBox(6)->x0, 890.0f);
    broad->Release();
    m_out->UnlockChunk(MAP_CHUNK_PROP);
    // The ids to remove, 1, 3, 4, 5 and 6, each had a box of their own, so nothing was logged.
    EXPECT_EQ(m_log.Count(LOG_ERROR), 0u);
}

TEST_F(PropExportTest, WithoutMergingTheRecordsComeBackAsTheyWere) {
    Source src;
    MapPropObjData& first = src.Add(10, {100, 100, 5}, 7);
    // The record stores pointers to these two locals, which must live until the last comparison
    // below.
    const wchar* blits[] = {u"Art/A.atex", u"Art/B.atex"};
    MapPropConstantData constants[] = {{0xABCD, {1, 2, 3, 4}, 2}};
    first.blitTextures = {2, blits};
    first.constants = {1, constants};
    first.permutation = 0x55;
    first.lod1 = 300, first.lod2 = 600;
    first.color[0] = 9;
    first.byte = 3, first.sortLayer = 4, first.flags = 0x1234;
    src.Add(11, {300, 50, 6}, 7);
    src.Add(20, {0, 0, 0});
    ASSERT_EQ(Export(src.File(), 0), 1u);
    const MapPropChunkData* out = Output();
    ASSERT_TRUE(out);
    // 10 and 11 share bucket 7, yet with flags 0 both stay plain records.
    EXPECT_EQ(out->propInstanceArray.count, 0u);
    ASSERT_EQ(Guids(out->propArray), (std::vector<uint64_t>{10, 11, 20}));
    for (uint32_t i = 0; i < 3; ++i) {
        MapPropObjData a = src.props[i], b;
        memcpy(&b, &out->propArray.data[i], sizeof(b));
        // Strings and arrays are compared by content, because the pointers in the parsed chunk
        // differ from those in the source.
        EXPECT_EQ(std::u16string(b.filename), a.filename);
        ASSERT_EQ(b.blitTextures.count, a.blitTextures.count);
        for (uint32_t k = 0; k < a.blitTextures.count; ++k) {
            const wchar* name;  // the array in the chunk is packed
            memcpy(&name, &b.blitTextures.data[k], sizeof(name));
            EXPECT_EQ(std::u16string(name), a.blitTextures.data[k]);
        }
        ASSERT_EQ(b.constants.count, a.constants.count);
        if (a.constants.count) {
            EXPECT_EQ(memcmp(b.constants.data, a.constants.data, sizeof(MapPropConstantData)), 0);
        }
        // Everything after the arrays is plain data.
        constexpr size_t PLAIN = offsetof(MapPropObjData, guid);
        EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t*>(&a) + PLAIN, reinterpret_cast<const uint8_t*>(&b) + PLAIN,
                         sizeof(MapPropObjData) - PLAIN),
                  0)
            << i;
    }
    // Nothing was merged, so the remapper is there but has no entry for 11.
    EXPECT_EQ(Remap(11), 11u);
    m_out->UnlockChunk(MAP_CHUNK_PROP);
}

TEST_F(PropExportTest, ServerMapsAndMapsWithoutPropsWriteNothing) {
    Source src;
    src.Add(10, {0, 0, 0});
    // The server case returns before a remapper is made. A map without props, further down,
    // succeeds and hands over an empty one.
    EXPECT_EQ(Export(src.File(), MAP_EXPORT_MERGE_BUCKETS, MAP_TYPE_SERVER), 0u);
    EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_PROP), 0);
    NextCase();

    const Bytes empty = MapTest::WriteMapFile(MapTest::FileType("mapr"), {});
    EXPECT_EQ(Export(empty, MAP_EXPORT_MERGE_BUCKETS), 1u);
    EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_PROP), 0);
    ASSERT_TRUE(m_remapper);
    EXPECT_EQ(Remap(5), 5u);
}

TEST_F(PropExportTest, ABadGroupFailsTheExportWithAnErrorAndWritesNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Source&);
        const char16_t* error;
    } cases[] = {
        {"bounds turned inside out", [](Source& s) { s.props[0].bounds[0] = 50; }, u"no valid bounds"},
        {"bounds not finite", [](Source& s) { s.props[0].bounds[3] = std::numeric_limits<float>::infinity(); }, u"no valid bounds"},
        {"group id held by a kept prop", [](Source& s) { s.props[0].broadId = 3; }, u"0 or taken"},
        {"group id 0", [](Source& s) { s.props[0].broadId = 0; }, u"0 or taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 10 and 11 form the group with ids 1 and 2, while 20 is kept with id 3. In the third case
        // the group's first prop also names 3: that box is not removed, so the id counts as taken.
        Source src;
        src.Add(10, {0, 0, 0}, 7);
        src.Add(11, {100, 0, 0}, 7);
        src.Add(20, {500, 0, 0});
        Bytes file = src.File();  // broad phase from the sound records
        // Spoiled after File(), so the boxes still carry the ids 1 to 3. The chunk is then written
        // by hand, because another File() would build boxes from the spoiled ids.
        c.spoil(src);
        file = [&] {
            MapPropChunkData chunk{};
            chunk.propArray = {static_cast<uint32_t>(src.props.size()), src.props.data()};
            chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(src.bp.size()), src.bp.data()};
            return MapTest::WriteMapFile(MapTest::FileType("mapr"),
                                         {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
        }();
        EXPECT_EQ(Export(file, MAP_EXPORT_MERGE_BUCKETS), 0u);
        EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_PROP), 0);
        // Matched by text, as the two id cases also log that there is no box to remove.
        EXPECT_EQ(m_log.Count(c.error, LOG_ERROR), 1u);
        NextCase();
    }
}

TEST_F(PropExportTest, APropWhoseBroadPhaseIdHoldsNoBoxIsStillExported) {
    Source src;
    src.Add(10, {0, 0, 0}, 7);
    src.Add(11, {100, 0, 0}, 7);
    src.Add(30, {300, 0, 0});
    src.tools.push_back({30, 0, 2, {0, nullptr}});
    // Called to fill src.bp; the file itself is replaced below.
    Bytes file = src.File();
    src.props[1].broadId = 40;  // names no box
    src.props[2].broadId = 40;  // and again
    MapPropChunkData chunk{};
    chunk.propArray = {static_cast<uint32_t>(src.props.size()), src.props.data()};
    chunk.propToolArray = {static_cast<uint32_t>(src.tools.size()), src.tools.data()};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(src.bp.size()), src.bp.data()};
    file = MapTest::WriteMapFile(MapTest::FileType("mapr"), {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
    EXPECT_EQ(Export(file, MAP_EXPORT_MERGE_BUCKETS), 1u);
    // One for merged prop 11 and one for glued prop 30: 40 has no box either time, so it never
    // gets onto the list of removed ids.
    EXPECT_EQ(m_log.Count(u"holds no box", LOG_ERROR), 2u);
    const MapPropChunkData* out = Output();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->propInstanceArray.count, 1u);
    const PackArray<uint8_t>& bp = out->broadPhase.broadphaseData;
    IBroadphase* broad = BroadphaseDynamicCreateFromData(bp.count, bp.data);
    EXPECT_TRUE(broad->IsValid(1));
    // Once 11 and 30 name 40, no record points at the boxes 2 and 3, and the exporter removes
    // boxes by the ids in the records alone.
    EXPECT_TRUE(broad->IsValid(2));  // left as the source had it
    EXPECT_TRUE(broad->IsValid(3));
    broad->Release();
    m_out->UnlockChunk(MAP_CHUNK_PROP);
}

TEST_F(PropExportTest, TheModuleLoadsAnExportedMapAndFindsMergedPropsByTheirOldGuids) {
    Source src;
    src.Add(10, {100, 100, 5}, 7);
    src.Add(11, {300, 50, 6}, 7);
    src.Add(20, {0, 0, 0});
    m_source = MapTest::Parse(src.File());
    m_target = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
    // Goes through the module's table instead of PropExport, so there are no options to pass and
    // no remapper to free.
    ASSERT_EQ(PropModuleInfo()->exportFn(m_source, m_target), 1u);
    TFArray<uint8_t> out;
    ASSERT_TRUE(m_target->Write(&out));
    m_bytes.assign(out.Ptr(), out.Ptr() + out.Count());
    m_out = MapTest::Parse(m_bytes);
    ASSERT_NE(MapFileApplyChunkFilters(m_out, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);

    MapFileTableAcquire();
    const MapCreateParams params{6144, 6144, {}, 0};
    auto* context = static_cast<CPropContext*>(PropModuleInfo()->create(nullptr, &params, m_out));
    ASSERT_TRUE(context);
    // Three source props count as two: the group of 10 and the plain prop 20.
    EXPECT_EQ(context->GetPropCount(), 2u);
    CProp* group = context->FindProp(10);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->IsInstance());
    // 11 has no record of its own in the exported file. It is found through the group and stands
    // at its own x of 300, not at the 100 of prop 10.
    CProp* unpacked = context->FindProp(11);
    ASSERT_TRUE(unpacked);
    EXPECT_FALSE(unpacked->IsInstance());
    EXPECT_FLOAT_NEAR(unpacked->GetPosition().x, 300.0f);
    // The context goes before the file table is released, the reverse of the order in which they
    // were set up.
    MemDelete(context);
    MapFileTableRelease();
}

// Bounds with a side of zero length are valid; one inside-out side is not,
// whatever the other holds; a box that leaves the floats fails too.
TEST_F(PropExportTest, AGroupsBoundsAreCheckedSideBySide) {
    // In the last case the bounds are ordered and finite with a half width of 1e38, but 3.3e38 +
    // 1e38 overflows to infinity. The two inside-out cases each have one good side, so a check of
    // a single side would miss one of them.
    const struct {
        const char* name;
        float bounds[4];
        float farX;  // the second placement's x
        bool valid;
    } cases[] = {
        {"no width", {-10, 15, -10, 20}, 100, true},
        {"no height", {0, 7, 10, 7}, 100, true},
        {"x inside out", {50, -20, 10, 100}, 100, false},
        {"y inside out", {-10, 30, 10, 20}, 100, false},
        {"a placement at the end of the floats", {-1e38f, -10, 1e38f, 10}, 3.3e38f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Source src;
        src.Add(10, {0, 0, 0}, 7);
        src.Add(11, {c.farX, 0, 0}, 7);
        // The first prop is the one to change, since its bounds alone size the group's box.
        memcpy(src.props[0].bounds, c.bounds, sizeof(c.bounds));
        EXPECT_EQ(Export(src.File(), MAP_EXPORT_MERGE_BUCKETS), c.valid ? 1u : 0u);
        EXPECT_EQ(m_log.Count(u"no valid bounds", LOG_ERROR), c.valid ? 0u : 1u);
        if (c.valid) {
            const MapPropChunkData* out = Output();
            ASSERT_TRUE(out);
            const PackArray<uint8_t>& bp = out->broadPhase.broadphaseData;
            IBroadphase* broad = BroadphaseDynamicCreateFromData(bp.count, bp.data);
            ASSERT_TRUE(broad->IsValid(1));
            const RectF box = *broad->GetBox(1);
            // The first placement is at 0, so the box starts at -halfW and ends at farX + halfW.
            // For "no height" that is -5 to 105 in x and 0 to 0 in y.
            const float halfW = (c.bounds[2] - c.bounds[0]) / 2, halfH = (c.bounds[3] - c.bounds[1]) / 2;
            EXPECT_FLOAT_NEAR(box.x0, -halfW);
            EXPECT_FLOAT_NEAR(box.x1, c.farX + halfW);
            EXPECT_FLOAT_NEAR(box.y0, -halfH);
            EXPECT_FLOAT_NEAR(box.y1, halfH);
            broad->Release();
            m_out->UnlockChunk(MAP_CHUNK_PROP);
        }
        NextCase();
    }
}

// Only tool records of glom types other than 0 and 1 glue their prop away.
TEST_F(PropExportTest, ToolRecordsOfGlomTypes0And1KeepTheirProps) {
    // None of the three has a bucket, so with merging on they still reach the glue test. 22 is
    // dropped for its type 3.
    Source src;
    src.Add(20, {0, 0, 0});
    src.Add(21, {100, 0, 0});
    src.Add(22, {200, 0, 0});
    src.tools.push_back({20, 0, 0, {0, nullptr}});
    src.tools.push_back({21, 0, 1, {0, nullptr}});
    src.tools.push_back({22, 0, 3, {0, nullptr}});
    ASSERT_EQ(Export(src.File(), MAP_EXPORT_MERGE_BUCKETS), 1u);
    const MapPropChunkData* out = Output();
    ASSERT_TRUE(out);
    EXPECT_EQ(Guids(out->propArray), (std::vector<uint64_t>{20, 21}));
    m_out->UnlockChunk(MAP_CHUNK_PROP);
}

// Missing arguments and a chunk that cannot be read at version 20 fail the
// export; a remapper already in the slot is replaced.
TEST_F(PropExportTest, UnusableArgumentsAndChunksFailTheExport) {
    Source src;
    src.Add(10, {0, 0, 0});
    const Bytes file = src.File();
    // Locals and not the fixture's members, because Export further down overwrites those without
    // releasing what they held.
    NPackFile::CPackFile* source = MapTest::Parse(file);
    NPackFile::CPackFile* target = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
    MapExportOptions options{MAP_TYPE_CLIENT, &m_remapper, MAP_EXPORT_MERGE_BUCKETS};
    EXPECT_EQ(PropExport(nullptr, source, target), 0u);
    EXPECT_EQ(PropExport(&options, nullptr, target), 0u);
    EXPECT_EQ(PropExport(&options, source, nullptr), 0u);
    // The arguments are tested before the slot is touched, so the three failed calls left it null.
    EXPECT_EQ(m_remapper, nullptr);
    EXPECT_EQ(PropExport(&options, source, target), 1u);
    ASSERT_TRUE(m_remapper);
    // The second export frees the first remapper (the leak checker sees it
    // otherwise).
    EXPECT_EQ(PropExport(&options, source, target), 1u);
    EXPECT_TRUE(m_remapper);
    target->Release();
    source->Release();

    // A "prp2" chunk of an older version, not converted: nothing is written.
    MapPropChunkData chunk{};
    // The chunk exists, so this is not the successful case of a map without props: the lock at
    // version 20 fails and the result is 0. The remapper from the calls above is still in the slot
    // and is replaced once more.
    const Bytes old = MapTest::WriteMapFile(MapTest::FileType("mapr"), {{MAP_CHUNK_PROP, 19, Layout::PackMapPropV20, &chunk}});
    EXPECT_EQ(Export(old, MAP_EXPORT_MERGE_BUCKETS), 0u);
    EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_PROP), 0);
    EXPECT_EQ(m_log.Count(u"cannot be read at version 20", LOG_ERROR), 1u);
}
