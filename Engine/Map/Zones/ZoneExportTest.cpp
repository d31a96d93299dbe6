/*
 * Exports small map files through the module's export function and compares what arrives in the
 * target with the records that went in. Each file is written from in-memory records and parsed as
 * the source; the target is then written to bytes and parsed again, so the checks see what a
 * reader of the finished file would see. The source is examined too, because a successful export
 * has to take the chunk out of it and a failed one has to leave it there.
 */
#include "Engine/Map/Zones/ZoneExport.h"

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Zones/ZoneData.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NMap;
using MapTest::Bytes;

namespace {

// Has the same fields in the same order as the page table the exporter reads. Definitions refer to
// it through an untyped pointer, so the compiler would not notice a difference between the two.
struct __attribute__((packed)) PageTable {
    PackArray<MapZonePageDataRaw> pageArray;
    uint32_t flags;
};

// One definition with a page table and one zone, every array filled.
struct ZoneFile {
    // The records point at other members of this same object, so a copied ZoneFile would still
    // refer to the original's arrays. Tool-only fields are filled as well; left empty, they could
    // not show whether the export clears them.
    ZoneFile() {
        layer.type = 1;
        layer.probability = 0.5f;
        layer.hslRanges[3] = {0.25f, 0.75f};
        layer.instanceScaleJitter = 0.125f;
        layer.layerFlags = 0x8F;
        layer.materialname = u"Art/Ground.amat";
        layer.modelArray = {1, &model};
        layer.subModel = &sub;
        page = {{4, pageFlags}, {3, 4}, 9, {2, paint}};
        table = {{1, &page}, 6};
        def = MapZoneDefData{u"Zones/Meadow.zdef", 1, {1, &layer}, 0x1122334455667788ull, &table};
        zone.zoneFlags = 5;
        // The rectangle runs from 0 to 2 on both axes, which matches the four codes.
        zone.vertRect[2] = zone.vertRect[3] = 2;
        zone.seed = 3;
        zone.defToken = 1;
        zone.flags = {4, codes};
        zone.offsetData = {2, offsets};
        zone.vertices = {2, vertices};
        zone.broadId = 1;
        chunk.zoneDefArray = {1, &def};
        chunk.zoneArray = {1, &zone};
        chunk.broadPhase.broadphaseData = {3, bp};
        chunk.maxBroadId = 2;
    }
    Bytes File() const {
        return MapTest::WriteMapFile(MapTest::FileType("mapr"), {{MAP_CHUNK_ZONE, 20, Layout::PackMapZonesV21, &chunk}});
    }

    MapZoneModelData model{u"Art/Grass.amdl2", 0.75f, 0x80000, {0.1f, 0.2f, 0.3f}, {4, 5}};
    MapZoneModelData sub{u"Art/Sub.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
    MapZoneLayerDefData layer{};
    uint8_t pageFlags[4] = {1, 2, 3, 4};
    uint32_t paint[2] = {0xAA, 0xBB};
    MapZonePageDataRaw page{};
    PageTable table{};
    MapZoneDefData def{};
    uint8_t codes[4] = {0x10, 0, 0x20, 0};
    uint16_t offsets[2] = {7, 8};
    Vec2 vertices[2] = {{1, 2}, {3, 4}};
    uint8_t bp[3] = {9, 8, 7};
    MapZoneData zone{};
    MapZoneChunkData chunk{};
};

// Holds the three pack files of one export and releases them at the end, also when an assertion
// has ended the test early.
class ZoneExportTest : public testing::Test {
protected:
    // Tests that export twice also call this by hand. They must null the three pointers
    // afterwards, or the next run would release the same files again.
    void TearDown() override {
        for (NPackFile::CPackFile* pf : {m_source, m_target, m_out})
            if (pf)
                pf->Release();
    }
    // The result is returned after the target has been written and parsed, so m_out is available
    // even when the export failed. The written bytes are kept in a member and live as long as
    // m_out does.
    uint32_t Export(const Bytes& file, uint32_t mapType) {
        m_source = MapTest::Parse(file);
        m_target = PackFileCreate(MapPackfileTypeOf(mapType, 0));
        const uint32_t result = ZoneModuleInfo()->exportFn(m_source, m_target);
        TFArray<uint8_t> out;
        EXPECT_TRUE(m_target->Write(&out));
        m_bytes.assign(out.Ptr(), out.Ptr() + out.Count());
        m_out = MapTest::Parse(m_bytes);
        return result;
    }

    TestSupport::CLogLines m_log;
    NPackFile::CPackFile* m_source = nullptr;
    NPackFile::CPackFile* m_target = nullptr;
    NPackFile::CPackFile* m_out = nullptr;
    Bytes m_bytes;
};

// An ASSERT in here leaves this helper but not the calling test. Pointers differ between the two
// sides by nature, so strings and arrays are compared by content and memcmp is limited to ranges
// without pointers.
void ExpectSameButToolFields(const MapZoneChunkData& a, const MapZoneChunkData& b, bool client) {
    ASSERT_EQ(b.zoneDefArray.count, 1u);
    ASSERT_EQ(b.zoneArray.count, 1u);
    const MapZoneDefData& da = a.zoneDefArray.data[0];
    const MapZoneDefData& db = b.zoneDefArray.data[0];
    if (client)
        EXPECT_EQ(db.defFilename, nullptr);
    else
        EXPECT_EQ(std::u16string(db.defFilename), da.defFilename);
    EXPECT_EQ(db.token, da.token);
    EXPECT_EQ(db.timeStamp, da.timeStamp);
    ASSERT_EQ(db.layerDefArray.count, 1u);
    const MapZoneLayerDefData& la = da.layerDefArray.data[0];
    const MapZoneLayerDefData& lb = db.layerDefArray.data[0];
    // Stops at the first pointer of the layer; the name and the models behind it follow one by
    // one.
    EXPECT_EQ(memcmp(&la, &lb, offsetof(MapZoneLayerDefData, materialname)), 0);
    EXPECT_EQ(std::u16string(lb.materialname), la.materialname);
    ASSERT_EQ(lb.modelArray.count, 1u);
    EXPECT_EQ(std::u16string(lb.modelArray.data[0].filename), la.modelArray.data[0].filename);
    // Skips the file name pointer and compares the remaining 22 bytes: probability 4, flags 4,
    // colour offset 12 and the two z offsets.
    EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t*>(lb.modelArray.data) + sizeof(void*),
                     reinterpret_cast<const uint8_t*>(la.modelArray.data) + sizeof(void*), 26 - 4),
              0);
    ASSERT_TRUE(lb.subModel);
    EXPECT_EQ(std::u16string(lb.subModel->filename), la.subModel->filename);

    const auto* ta = static_cast<const PageTable*>(da.pageTable);
    const auto* tb = static_cast<const PageTable*>(db.pageTable);
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->flags, ta->flags);
    ASSERT_EQ(tb->pageArray.count, 1u);
    const MapZonePageDataRaw& pa = ta->pageArray.data[0];
    const MapZonePageDataRaw& pb = tb->pageArray.data[0];
    ASSERT_EQ(pb.flags.count, 4u);
    EXPECT_EQ(memcmp(pb.flags.data, pa.flags.data, 4), 0);
    EXPECT_EQ(pb.chunkCoord[1], pa.chunkCoord[1]);
    EXPECT_EQ(pb.seed, pa.seed);
    // A client map loses the paint flags, while the cell codes, coordinates and seed of the same
    // page must survive.
    EXPECT_EQ(pb.paintFlags.count, client ? 0u : 2u);

    MapZoneData za, zb;
    memcpy(&za, a.zoneArray.data, sizeof(za));
    memcpy(&zb, b.zoneArray.data, sizeof(zb));
    // Covers the fields stored before the codes; from there on the record holds array pointers.
    EXPECT_EQ(memcmp(&za, &zb, offsetof(MapZoneData, flags)), 0);
    EXPECT_EQ(zb.broadId, za.broadId);
    ASSERT_EQ(zb.flags.count, 4u);
    EXPECT_EQ(memcmp(zb.flags.data, za.flags.data, 4), 0);
    ASSERT_EQ(zb.offsetData.count, 2u);
    EXPECT_EQ(zb.offsetData.data[1], 8u);
    EXPECT_EQ(zb.vertices.count, client ? 0u : 2u);
    ASSERT_EQ(b.broadPhase.broadphaseData.count, 3u);
    EXPECT_EQ(b.broadPhase.broadphaseData.data[2], 7u);
    EXPECT_EQ(b.maxBroadId, a.maxBroadId);
}

}  // namespace

TEST_F(ZoneExportTest, FullMapsGetTheChunkUnchangedAndClientMapsWithoutToolFields) {
    ZoneFile zones;
    // The same records serve both types, so the second round also shows that the first export did
    // not alter them.
    for (uint32_t type : {MAP_TYPE_FULL, MAP_TYPE_CLIENT}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Export(zones.File(), type), 1u);
        // A negative version shows that the source has lost its chunk.
        EXPECT_LT(m_source->GetChunkVersion(MAP_CHUNK_ZONE), 0);
        const auto* out = static_cast<const MapZoneChunkData*>(m_out->LockChunk(MAP_CHUNK_ZONE, 20, nullptr));
        ASSERT_TRUE(out);
        ExpectSameButToolFields(zones.chunk, *out, type == MAP_TYPE_CLIENT);
        m_out->UnlockChunk(MAP_CHUNK_ZONE);
        // Releases this round's files before the next Export overwrites the pointers, which would
        // leak them.
        TearDown();
        m_source = m_target = m_out = nullptr;
    }
}

TEST_F(ZoneExportTest, ServerMapsGetNoZonesAndTheSourceLosesTheChunk) {
    ZoneFile zones;
    // Success is expected although nothing is written: for a server map, dropping the zones is the
    // whole job.
    EXPECT_EQ(Export(zones.File(), MAP_TYPE_SERVER), 1u);
    EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_ZONE), 0);
    EXPECT_LT(m_source->GetChunkVersion(MAP_CHUNK_ZONE), 0);
}

// The chunk is stored as version 19 while the export asks for 20. The source must still report 19
// afterwards, and the target must have no chunk at all.
TEST_F(ZoneExportTest, AChunkOfAnotherVersionIsRefusedWithAnErrorAndKept) {
    const MapZoneChunkData empty{};
    EXPECT_EQ(Export(MapTest::WriteMapFile(MapTest::FileType("mapr"),
                                           {{MAP_CHUNK_ZONE, 19, Layout::PackMapZonesV20, &empty}}),
                     MAP_TYPE_CLIENT),
              0u);
    EXPECT_EQ(m_log.Count(u"cannot be read", LOG_ERROR), 1u);
    EXPECT_EQ(m_source->GetChunkVersion(MAP_CHUNK_ZONE), 19);
    EXPECT_LT(m_out->GetChunkVersion(MAP_CHUNK_ZONE), 0);
    TearDown();
    m_source = m_target = m_out = nullptr;
    // A source without the chunk is no error, so the same client export now returns 1.
    EXPECT_EQ(Export(MapTest::WriteMapFile(MapTest::FileType("mapr"), {}), MAP_TYPE_CLIENT), 1u);
}
