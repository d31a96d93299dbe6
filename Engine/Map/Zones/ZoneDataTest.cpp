/*
 * Builds stored zone records by hand in local arrays, loads them through CZone and CZoneDefTable,
 * and checks decoded rows, looked-up definitions and logged errors. The records point into those
 * arrays and do not own them, so the arrays have to live through the Load that reads them. A
 * refusal shows in the return value or in a shortened result, and for many cases also in a counted
 * log line.
 */
#include "Engine/Map/Zones/ZoneData.h"

#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NMap;

namespace {

// The file table is held from SetUp to TearDown. Zones and definition tables are locals of the
// test bodies, so they are destroyed before it is released. m_log counts over the whole test, so a
// later count includes earlier refusals.
class ZoneDataTest : public testing::Test {
protected:
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override { MapFileTableRelease(); }
    TestSupport::CLogLines m_log;
};

// Fields not set here stay zero and do not take the defaults of ZoneLayer. The record borrows
// models, and count may be smaller than the array behind it.
MapZoneLayerDefData Layer(MapZoneModelData* models, uint32_t count, uint32_t flags = 0x8F) {
    MapZoneLayerDefData layer{};
    layer.type = 1;
    layer.layerFlags = flags;
    layer.modelArray = {count, models};
    return layer;
}

// The far corner is exclusive: width 8 gives x from 10 up to 18. Without rows encodeData stays
// empty, and the codes are then read as raw, one per vertex.
MapZoneData ZoneRecord(std::vector<uint8_t>& codes, std::vector<ZoneRowIndex>* rows, uint32_t width, uint32_t height) {
    MapZoneData zone{};
    zone.vertRect[0] = 10;
    zone.vertRect[1] = 20;
    zone.vertRect[2] = 10 + width;
    zone.vertRect[3] = 20 + height;
    zone.flags = {static_cast<uint32_t>(codes.size()), codes.data()};
    if (rows)
        zone.encodeData = {static_cast<uint32_t>(rows->size()), rows->data()};
    return zone;
}

}  // namespace

TEST(ZoneCodes, BitsNameFillModelAndLayer) {
    EXPECT_TRUE(ZoneCodeIsFill(0x31));
    // 0x3E is 0011 1110: bits 1-3 give model 7 and the high four bits give 3.
    EXPECT_EQ(ZoneCodeModel(0x3E), 7u);
    EXPECT_EQ(ZoneCodeLayer(0x3E), 3u);
    EXPECT_EQ(ZoneCodeLayer(0x0E), 0u);  // no layer: nothing is placed
    // Stored and run-time flags sit at different bits, so a stored value cannot be copied over as
    // it is: five bits go in here and four come out.
    EXPECT_EQ(ZoneModelFlagsFromStored(0x4 | 0x200 | 0x20000 | 0x200000 | 0x40), 0x8u | 0x100 | 0x20 | 0x4);
}

TEST_F(ZoneDataTest, EncodedRowsSkipTheOffsetAndWriteOnlyTheRemainderOfARun) {
    // Width 8, two rows: (3 x 0x11)(7 x 0x22)(6 x 0x33); row 1 begins in
    // pair 1 with 5 of its 7 taken by row 0.
    std::vector<uint8_t> codes = {3, 0x11, 7, 0x22, 6, 0x33};
    // The first number counts pairs, not bytes, so pair 1 starts at codes[2]. Row 0 takes 3 + 5
    // codes, which leaves 2 + 6 for row 1.
    std::vector<ZoneRowIndex> rows = {{0, 0}, {1, 5}};
    CZone zone;
    ASSERT_TRUE(zone.Load(ZoneRecord(codes, &rows, 8, 2), RectF{-3072, -3072, 3072, 3072}));
    uint8_t out[8];
    ASSERT_TRUE(zone.DecodeRow(0, 0, 8, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x22}));
    ASSERT_TRUE(zone.DecodeRow(1, 0, 8, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x22, 0x22, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}));
    // A start inside a run writes its remainder only.
    ASSERT_TRUE(zone.DecodeRow(0, 4, 7, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0x22, 0x22, 0x22}));
    // Offset 5 plus start 1 skips 6 of the 7 codes in pair 1, so a single 0x22 is left before the
    // run of 0x33.
    ASSERT_TRUE(zone.DecodeRow(1, 1, 3, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{0x22, 0x33}));
    // Beyond the zone, or beyond the stored stream: refused, logged.
    EXPECT_FALSE(zone.DecodeRow(2, 0, 1, out));
    EXPECT_FALSE(zone.DecodeRow(0, 0, 9, out));
    // This stream holds one pair, but row 1 begins in pair 1, past its end. Load accepts that and
    // the decode reports it. The last good decode left 0x22 in out[0], so the zero shows that
    // missing codes are cleared.
    std::vector<uint8_t> shortCodes = {3, 0x11};
    CZone cut;
    ASSERT_TRUE(cut.Load(ZoneRecord(shortCodes, &rows, 8, 2), RectF{0, 0, 0, 0}));
    EXPECT_FALSE(cut.DecodeRow(1, 0, 8, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_GE(m_log.Count(u"outside the zone", LOG_ERROR), 2u);
}

TEST_F(ZoneDataTest, RawRowsAndTheZoneRectangles) {
    std::vector<uint8_t> codes = {1, 2, 3, 4, 5, 6};
    CZone zone;
    MapZoneData record = ZoneRecord(codes, nullptr, 3, 2);
    ASSERT_TRUE(zone.Load(record, RectF{-3072, -3072, 3072, 3072}));
    uint8_t out[3];
    // Row 1 of a zone of width 3 starts at codes[3], so x 1 and 2 read codes[4] and codes[5].
    ASSERT_TRUE(zone.DecodeRow(1, 1, 3, out));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(zone.GetDefToken(), 1u);  // a stored 0 names definition 1
    // The rectangle is offset from the map's corner in steps of 48: x0 is vertex 10, so 480, and
    // y1 is vertex 20 + 2 = 22.
    EXPECT_FLOAT_NEAR(zone.GetWorldRect().x0, -3072.0f + 480.0f);
    EXPECT_FLOAT_NEAR(zone.GetWorldRect().y1, -3072.0f + 22 * 48.0f);
    // x1 = 5 now lies left of x0 = 10, which makes the rectangle invalid.
    record.vertRect[2] = 5;
    CZone bad;
    EXPECT_FALSE(bad.Load(record, RectF{0, 0, 0, 0}));
    EXPECT_EQ(m_log.Count(u"MathRectIsValid", LOG_ERROR), 1u);
}

TEST_F(ZoneDataTest, DefinitionsKeepAtMostOneOfProbabilityAndRefuseBadLayers) {
    CZoneDefTable table;
    // The generic definition answers an unknown token.
    const ZoneDef* generic = table.Find(42);
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->token, 0u);
    ASSERT_EQ(generic->layers.Count(), MAX_LAYERS_PER_ZONE);
    ASSERT_EQ(generic->layers[0]->models.Count(), 8u);
    EXPECT_EQ(std::u16string(generic->layers[0]->models[0].fileName), u"Temp/GenericModel.amdl2");
    EXPECT_EQ(generic->layers[14]->layerFlags, 0x8Fu);

    MapZoneModelData models[9];
    for (MapZoneModelData& m : models)
        m = MapZoneModelData{u"Art/Fern.amdl2", 0.125f, 0x4, {0, 0, 0}, {1, 2}};
    MapZoneLayerDefData layers[2] = {Layer(models, 9), Layer(models, 1)};
    MapZoneDefData def{u"Art/Def.zdef", 5, {2, layers}, 0, nullptr};
    ASSERT_TRUE(table.Load(def));
    const ZoneDef* loaded = table.Find(5);
    ASSERT_EQ(loaded->token, 5u);
    // Eight of 0.125 fit; the ninth ends the definition (its second layer too).
    ASSERT_EQ(loaded->layers.Count(), 1u);
    // 8 x 0.125 is exactly 1.0 in floating point, so the eighth model still fits without a
    // tolerance.
    EXPECT_EQ(loaded->layers[0]->models.Count(), 8u);
    EXPECT_EQ(loaded->layers[0]->models[0].flags, 0x8u);
    EXPECT_EQ(loaded->layers[0]->type, 0u);
    // The 2 is the layer count of the record, not the single layer that was kept. The 15 layers of
    // the generic definition do not count either.
    EXPECT_EQ(table.GetMaxLayerCount(), 2u);

    // Codes name eight models at most: a ninth (even of probability 0) ends
    // the definition, logged.
    MapZoneModelData free[9];
    // With probability 0 the sum never grows, so the limit on the number of models is tested by
    // itself.
    for (MapZoneModelData& m : free)
        m = MapZoneModelData{u"Art/Moss.amdl2", 0.0f, 0, {0, 0, 0}, {0, 0}};
    MapZoneLayerDefData wide = Layer(free, 9);
    ASSERT_TRUE(table.Load(MapZoneDefData{nullptr, 8, {1, &wide}, 0, nullptr}));
    EXPECT_EQ(table.Find(8)->layers[0]->models.Count(), 8u);
    // (The ninth of the first definition was refused the same way.)
    EXPECT_EQ(m_log.Count(u"more than 8 models", LOG_ERROR), 2u);

    // More than 15 layers, or a layer flag above bit 8: refused, logged.
    MapZoneLayerDefData many[16];
    for (MapZoneLayerDefData& l : many)
        l = Layer(models, 1);
    // A code stores the layer + 1 in four bits, so 15 layers are the most it can name; 16 is the
    // first count refused.
    EXPECT_FALSE(table.Load(MapZoneDefData{nullptr, 6, {16, many}, 0, nullptr}));
    EXPECT_EQ(m_log.Count(u"MAX_LAYERS_PER_ZONE", LOG_ERROR), 1u);
    // 0x200 is bit 9, the first one outside ZONE_LAYER_FLAGS_MASK.
    MapZoneLayerDefData flagged = Layer(models, 1, 0x200);
    EXPECT_FALSE(table.Load(MapZoneDefData{nullptr, 7, {1, &flagged}, 0, nullptr}));
    EXPECT_EQ(m_log.Count(u"layerFlags == dataFlags", LOG_ERROR), 1u);
    EXPECT_EQ(table.Find(6)->token, 0u);
    EXPECT_EQ(table.Find(7)->token, 0u);
}

TEST_F(ZoneDataTest, PagesCopyTheirCellsAndAShortPageIsFilledWithEmptyCells) {
    uint8_t cells[1024];
    for (uint32_t i = 0; i < 1024; ++i)
        cells[i] = static_cast<uint8_t>(i);
    struct __attribute__((packed)) {
        PackArray<MapZonePageDataRaw> pageArray;
        uint32_t flags;
    } pageTable{};
    MapZonePageDataRaw pages[2] = {{{1024, cells}, {3, 4}, 9, {}}, {{10, cells}, {5, 6}, 1, {}}};
    pageTable.pageArray = {2, pages};
    MapZoneModelData model{u"Art/Fern.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
    MapZoneLayerDefData layer = Layer(&model, 1);
    CZoneDefTable table;
    ASSERT_TRUE(table.Load(MapZoneDefData{nullptr, 3, {1, &layer}, 0, &pageTable}));
    const ZoneDef* def = table.Find(3);
    ASSERT_TRUE(def->pages);
    // The page key holds chunk x in the low 32 bits and chunk y in the high 32.
    ZonePage** page = def->pages->Find(3 | (4ull << 32));
    ASSERT_TRUE(page);
    EXPECT_EQ((*page)->seed, 9);
    // The cell values wrap at 256, so cell 1000 holds 1000 - 768 = 232.
    EXPECT_EQ((*page)->codes[1000], static_cast<uint8_t>(1000));
    ZonePage** small = def->pages->Find(5 | (6ull << 32));
    ASSERT_TRUE(small);
    EXPECT_EQ((*small)->codes[9], 9);
    // The source array holds 10 at this index, so a zero proves that the copy stopped at the
    // page's count of 10.
    EXPECT_EQ((*small)->codes[10], 0);
    EXPECT_EQ(m_log.Count(u"instead of 1024", LOG_ERROR), 1u);
}
