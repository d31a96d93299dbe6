#include "Engine/Map/Zones/ZonePlacement.h"

#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

using namespace NMap;

namespace {

float Height500(void*, float, float) {
    return 500.0f;
}

class ZonePlacementTest : public testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        m_defs = new CZoneDefTable;
    }
    void TearDown() override {
        delete m_defs;
        MapFileTableRelease();
    }

    // A definition of one layer with one model of the given stored flags.
    void AddDef(uint32_t modelFlags, Vec2 scaleRange, uint8_t tiling = 1, uint8_t zLow = 0, uint8_t zHigh = 0) {
        m_model = MapZoneModelData{u"Art/Rock.amdl2", 1.0f, modelFlags, {0, 0, 0}, {zLow, zHigh}};
        m_layer = MapZoneLayerDefData{};
        m_layer.tiling = tiling;
        m_layer.scaleRange = scaleRange;
        m_layer.rotRange[2] = {0, 360};
        m_layer.modelArray = {1, &m_model};
        ASSERT_TRUE(m_defs->Load(MapZoneDefData{nullptr, 1, {1, &m_layer}, 0, nullptr}));
    }
    // A 64 x 64 zone at the map's corner with every code the same.
    CZone* MakeZone(uint8_t code) {
        m_codes.assign(64 * 64, code);
        MapZoneData record{};
        record.vertRect[2] = record.vertRect[3] = 64;
        record.seed = 77;
        record.defToken = 1;
        record.flags = {static_cast<uint32_t>(m_codes.size()), m_codes.data()};
        auto* zone = new CZone;
        EXPECT_TRUE(zone->Load(record, m_world.mapRect));
        return zone;
    }
    std::vector<ZonePlacementRecord> Place(const CZone& zone, uint32_t cx, uint32_t cy) {
        TFArray<ZoneLayerList> lists;
        ZonePlaceChunk(zone, *m_defs, cx, cy, 2, m_world, &lists);
        std::vector<ZonePlacementRecord> out;
        for (const ZoneLayerList& list : lists)
            out.insert(out.end(), list.placements.begin(), list.placements.end());
        return out;
    }

    CZoneDefTable* m_defs = nullptr;
    MapZoneModelData m_model{};
    MapZoneLayerDefData m_layer{};
    std::vector<uint8_t> m_codes;
    ZonePlacementWorld m_world{RectF{0, 0, 6144, 6144}, Height500, nullptr, nullptr};
    TestSupport::CLogLines m_log;
};

}  // namespace

TEST_F(ZonePlacementTest, AChunkGivesTheSamePlacementsAloneOrAfterOthers) {
    AddDef(0x8, {1, 2});  // random tilt
    CZone* zone = MakeZone(0x10);
    const auto alone = Place(*zone, 1, 1);
    ASSERT_EQ(alone.size(), 32u * 32u);
    Place(*zone, 0, 0);
    Place(*zone, 1, 0);
    const auto after = Place(*zone, 1, 1);
    ASSERT_EQ(after.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        ASSERT_FLOAT_NEAR(after[i].position.x, alone[i].position.x) << i;
        ASSERT_FLOAT_NEAR(after[i].position.y, alone[i].position.y) << i;
        ASSERT_FLOAT_NEAR(after[i].rotation.z, alone[i].rotation.z) << i;
        ASSERT_FLOAT_NEAR(after[i].scale, alone[i].scale) << i;
    }
    // Scales lie on sixteenths of the range; points stay near their vertex.
    for (const ZonePlacementRecord& p : alone) {
        ASSERT_GE(p.scale, 1.0f);
        ASSERT_LE(p.scale, 2.0f);
        ASSERT_FLOAT_NEAR(std::fmod((p.scale - 1.0f) * 16.0f, 1.0f), 0.0f) << p.scale;
        ASSERT_GE(p.position.x, 1536.0f - 24.0f);
    }
    // The seed reaches the placements: another seed moves them.
    EXPECT_NE(ZoneVertexSeed(77, 3, 4, 100), ZoneVertexSeed(78, 3, 4, 100));
    delete zone;
}

TEST_F(ZonePlacementTest, HeightsFollowTheModelFlagsAndTheOffset) {
    struct Case {
        uint32_t flags;
        float minZ;
        float maxZ;
    };
    // zOffsets (0, 0) give the offset 36. Stored 0x1000 is the run-time
    // 0x8000, stored 0x10 and 0x800 are 0x40 and 0x4000.
    const Case cases[] = {
        {0x1000, 36, 36},          // clamped to 0 on terrain above 0
        {0x10 | 0x800, 156, 536},  // max(rand x z, 120) + 36
        {0x10, 536, 536},          // 0x40 alone changes nothing
    };
    for (const Case& c : cases) {
        delete m_defs;
        m_defs = new CZoneDefTable;
        AddDef(c.flags, {1, 1});
        CZone* zone = MakeZone(0x10);
        for (const ZonePlacementRecord& p : Place(*zone, 0, 0)) {
            ASSERT_GE(p.position.z, c.minZ) << c.flags;
            ASSERT_LE(p.position.z, c.maxZ) << c.flags;
        }
        delete zone;
    }
}

// A model's two offset bytes (lo, hi) lift each placement by
// 36 - 72 (lo + r (hi - lo)) / 255 for a random r.
TEST_F(ZonePlacementTest, TheHeightOffsetSpansTheModelsOffsetBytes) {
    struct Case {
        uint8_t lo, hi;
        float least, most;
    } cases[] = {
        {51, 102, 7.2f, 21.6f},
        {255, 255, -36, -36},
        {204, 0, -21.6f, 36},
    };
    for (const Case& c : cases) {
        delete m_defs;
        m_defs = new CZoneDefTable;
        AddDef(0, {1, 1}, 1, c.lo, c.hi);
        CZone* zone = MakeZone(0x10);
        float least = INFINITY, most = -INFINITY;
        for (const ZonePlacementRecord& p : Place(*zone, 0, 0)) {
            least = std::fmin(least, p.position.z - 500.0f);
            most = std::fmax(most, p.position.z - 500.0f);
        }
        // 1024 draws come within a hundredth of either end.
        EXPECT_NEAR(least, c.least, 0.05f) << int(c.lo) << " " << int(c.hi);
        EXPECT_NEAR(most, c.most, 0.05f) << int(c.lo) << " " << int(c.hi);
        delete zone;
    }
}

// A layer's second model joins a single placement with its chance.
TEST_F(ZonePlacementTest, ALayersSecondModelJoinsWithItsChance) {
    struct Case {
        bool second;
        float chance;
        uint32_t least, most;
    } cases[] = {
        {false, 1, 1024, 1024},
        {true, 1, 2048, 2048},
        {true, 0.5f, 1436, 1636},
        {true, 0, 1024, 1026},
    };
    for (const Case& c : cases) {
        delete m_defs;
        m_defs = new CZoneDefTable;
        MapZoneModelData second{u"Art/Moss.amdl2", c.chance, 0, {0, 0, 0}, {0, 0}};
        m_model = MapZoneModelData{u"Art/Rock.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
        m_layer = MapZoneLayerDefData{};
        m_layer.tiling = 1;
        m_layer.scaleRange = {1, 1};
        m_layer.modelArray = {1, &m_model};
        m_layer.subModel = c.second ? &second : nullptr;
        ASSERT_TRUE(m_defs->Load(MapZoneDefData{nullptr, 1, {1, &m_layer}, 0, nullptr}));
        CZone* zone = MakeZone(0x10);
        uint32_t seconds = 0;
        const auto placed = Place(*zone, 0, 0);
        for (const ZonePlacementRecord& p : placed)
            seconds += p.model && std::u16string_view(p.model) == u"Art/Moss.amdl2" ? 1 : 0;
        EXPECT_GE(placed.size(), c.least) << c.chance;
        EXPECT_LE(placed.size(), c.most) << c.chance;
        EXPECT_EQ(placed.size() - seconds, 1024u) << c.chance;
        delete zone;
    }
}

TEST_F(ZonePlacementTest, EmptyLayersPlaceNothingAndMissingOnesAreSkipped) {
    AddDef(0, {1, 1});
    CZone* empty = MakeZone(0x0E);  // model 7, no layer
    EXPECT_TRUE(Place(*empty, 0, 0).empty());
    CZone* missing = MakeZone(0x20);  // layer 1 does not exist
    EXPECT_TRUE(Place(*missing, 0, 0).empty());
    EXPECT_GE(m_log.Count(u"which definition 1 lacks", LOG_ERROR), 1u);
    CZone* badModel = MakeZone(0x12);  // model 1 of a layer with one
    EXPECT_TRUE(Place(*badModel, 0, 0).empty());
    // A fill of a layer with tiling 1 places one model per cell.
    CZone* fill = MakeZone(0x11);
    EXPECT_EQ(Place(*fill, 0, 0).size(), 32u * 32u);
    for (CZone* zone : {empty, missing, badModel, fill})
        delete zone;
}

TEST_F(ZonePlacementTest, PagesFillTheirPaintedCellsInTheirChunk) {
    uint8_t cells[1024] = {};
    cells[0] = 0x10;            // painted without the fill bit: still a fill
    cells[5 * 32 + 7] = 0x11;
    MapZonePageDataRaw page{{1024, cells}, {2, 3}, 9, {}};
    struct __attribute__((packed)) {
        PackArray<MapZonePageDataRaw> pageArray;
        uint32_t flags;
    } table{{1, &page}, 0};
    m_model = MapZoneModelData{u"Art/Rock.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
    m_layer = MapZoneLayerDefData{};
    m_layer.tiling = 1;
    m_layer.scaleRange = {1, 1};
    m_layer.modelArray = {1, &m_model};
    ASSERT_TRUE(m_defs->Load(MapZoneDefData{nullptr, 4, {1, &m_layer}, 0, &table}));

    auto place = [&](uint32_t cx, uint32_t cy) {
        TDictionary<uint32_t, TFArray<ZoneLayerList>*> lists(4);
        ZonePlacePages(*m_defs, cx, cy, 2, m_world, &lists);
        std::vector<ZonePlacementRecord> out;
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            for (const ZoneLayerList& list : *it.Value())
                out.insert(out.end(), list.placements.begin(), list.placements.end());
            MemDelete(it.Value());
        }
        return out;
    };
    EXPECT_TRUE(place(3, 2).empty());
    const auto first = place(2, 3);
    ASSERT_EQ(first.size(), 2u);
    const auto again = place(2, 3);
    ASSERT_EQ(again.size(), 2u);
    // The cell centre of (7, 5) in page (2, 3), jittered by at most 24.
    const float centreX = 2 * 1536.0f + 7 * 48.0f + 24.0f, centreY = 3 * 1536.0f + 5 * 48.0f + 24.0f;
    bool found = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_NEAR(first[i].position.x, again[i].position.x);
        found |= std::fabs(first[i].position.x - centreX) <= 24.0f && std::fabs(first[i].position.y - centreY) <= 24.0f;
    }
    EXPECT_TRUE(found);
}

// A fill cell holds one to n models, n from its layer's tiling and the
// detail level; tilings that give none or more than four place nothing.
TEST_F(ZonePlacementTest, AFillCellsModelCountFollowsTheTilingAndTheDetailLevel) {
    // Up to n models per cell average (n + 1) / 2 over the 1024 cells.
    const uint32_t most[6][3] = {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 3, 3}, {2, 3, 4}, {4, 0, 0}};
    for (uint8_t tiling = 0; tiling < 6; ++tiling) {
        delete m_defs;
        m_defs = new CZoneDefTable;
        AddDef(0, {1, 1}, tiling);
        CZone* zone = MakeZone(0x11);
        for (uint32_t detail = 0; detail < 3; ++detail) {
            TFArray<ZoneLayerList> lists;
            ZonePlaceChunk(*zone, *m_defs, 0, 0, detail, m_world, &lists);
            const uint32_t placed = lists.Count() ? lists[0].placements.Count() : 0;
            const uint32_t n = most[tiling][detail];
            const float mean = static_cast<float>(placed) / 1024.0f;
            if (n <= 1)
                EXPECT_EQ(placed, n * 1024u) << int(tiling) << " " << detail;
            else
                EXPECT_NEAR(mean, (n + 1) / 2.0f, 0.2f) << int(tiling) << " " << detail;
        }
        delete zone;
    }
    EXPECT_GE(m_log.Count(u"tiling 0 gives 0 models per cell", LOG_ERROR), 1u);
    EXPECT_GE(m_log.Count(u"tiling 5 gives 5 models per cell", LOG_ERROR), 1u);
}

namespace {

Vec3 NormalTiltedInX(void*, float, float) {
    return Vec3{0.6f, 0.0f, 0.8f};
}

}  // namespace

// Stored model flags, as their run-time bits: 0x8 -> 0x10 (random tilt),
// 0x20000 -> 0x20 (tilt always positive), 0x20 -> 0x80 (upside down),
// 0x2 -> 0x2 (ground normal), 0x4 -> 0x8 (normal x 0.35), 0x200000 -> 0x4
// (quarter turn), 0x200 -> 0x100 (yaw along the slope).
TEST_F(ZonePlacementTest, RotationsFollowTheModelFlags) {
    constexpr float PI = 3.14159265f, DEG = PI / 180.0f;
    const float tilt = std::atan2(0.6f, 0.8f);
    const struct {
        uint32_t stored;
        float xMin, xMax, yMin, yMax;  // the angles' ranges, radians
        bool bothSigns;                // x and y take either sign
        float yaw;                     // fixed yaw, or NAN for the layer's range
    } cases[] = {
        {0, 0, 0, 0, 0, false, NAN},
        {0x1, 0, 0, 0, 0, false, NAN},  // no jitter, no turn
        {0x8, 10 * DEG, 20 * DEG, 30 * DEG, 40 * DEG, true, NAN},
        {0x8 | 0x1, 10 * DEG, 20 * DEG, 30 * DEG, 40 * DEG, true, NAN},
        {0x8 | 0x20000, 10 * DEG, 20 * DEG, 30 * DEG, 40 * DEG, false, NAN},
        {0x8 | 0x20000 | 0x20, PI + 10 * DEG, PI + 20 * DEG, 30 * DEG, 40 * DEG, false, NAN},
        {0x20, PI, PI, 0, 0, false, NAN},
        {0x2, 0, 0, tilt, tilt, false, NAN},
        {0x4, 0, 0, 0.35f * tilt, 0.35f * tilt, false, NAN},
        {0x200000, 0, 0, tilt + PI / 2, tilt + PI / 2, false, NAN},
        {0x2 | 0x200, 0, 0, tilt, tilt, false, -PI / 2},
    };
    m_world.normal = NormalTiltedInX;
    for (const auto& c : cases) {
        delete m_defs;
        m_defs = new CZoneDefTable;
        m_model = MapZoneModelData{u"Art/Rock.amdl2", 1.0f, c.stored, {0, 0, 0}, {0, 0}};
        m_layer = MapZoneLayerDefData{};
        m_layer.tiling = 1;
        m_layer.scaleRange = {1, 1};
        m_layer.rotRange[0] = {10, 20};
        m_layer.rotRange[1] = {30, 40};
        m_layer.rotRange[2] = {90, 180};
        m_layer.modelArray = {1, &m_model};
        ASSERT_TRUE(m_defs->Load(MapZoneDefData{nullptr, 1, {1, &m_layer}, 0, nullptr}));
        CZone* zone = MakeZone(0x10);
        const std::vector<ZonePlacementRecord> placed = Place(*zone, 0, 0);
        delete zone;
        ASSERT_EQ(placed.size(), 32u * 32u) << c.stored;
        bool negative[2] = {}, positive[2] = {};
        for (const ZonePlacementRecord& p : placed) {
            float x = p.rotation.x, y = p.rotation.y;
            if (c.bothSigns) {
                negative[0] |= x < 0, negative[1] |= y < 0;
                positive[0] |= x > 0, positive[1] |= y > 0;
                x = std::fabs(x), y = std::fabs(y);
            }
            ASSERT_GE(x, c.xMin - 1e-5f) << c.stored;
            ASSERT_LE(x, c.xMax + 1e-5f) << c.stored;
            ASSERT_GE(y, c.yMin - 1e-5f) << c.stored;
            ASSERT_LE(y, c.yMax + 1e-5f) << c.stored;
            if (std::isnan(c.yaw)) {
                ASSERT_GE(p.rotation.z, 90 * DEG - 1e-5f) << c.stored;
                ASSERT_LE(p.rotation.z, 180 * DEG + 1e-5f) << c.stored;
            } else {
                ASSERT_NEAR(p.rotation.z, c.yaw, 1e-5f) << c.stored;
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_EQ(negative[axis], c.bothSigns) << c.stored << " axis " << axis;
            EXPECT_EQ(positive[axis], c.bothSigns) << c.stored << " axis " << axis;
        }
    }
}

// A zone's collision records give each coded vertex its height and its
// ground normal (z from the record's x and y), in the order of the vertices.
TEST_F(ZonePlacementTest, CollisionRecordsGiveHeightAndNormalAndWithoutANormalTheGroundIsFlat) {
    AddDef(0x2, {1, 1});
    m_codes.assign(64 * 64, 0x10);
    std::vector<Vec3> collide(32 * 32 * 4, Vec3{0.6f, 0.0f, 250.0f});
    collide[1] = Vec3{0.0f, -0.6f, 260.0f};
    uint16_t offsets[4] = {0, 1024, 2048, 3072};
    MapZoneData record{};
    record.vertRect[2] = record.vertRect[3] = 64;
    record.seed = 77;
    record.defToken = 1;
    record.flags = {static_cast<uint32_t>(m_codes.size()), m_codes.data()};
    record.collideData = {static_cast<uint32_t>(collide.size()), collide.data()};
    record.offsetData = {4, offsets};
    CZone zone;
    ASSERT_TRUE(zone.Load(record, m_world.mapRect));
    const std::vector<ZonePlacementRecord> placed = Place(zone, 0, 0);
    ASSERT_EQ(placed.size(), 1024u);
    const float tilt = std::atan2(0.6f, 0.8f);
    EXPECT_FLOAT_NEAR(placed[0].position.z, 250.0f + 36.0f);
    EXPECT_NEAR(placed[0].rotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(placed[0].rotation.y, tilt, 1e-5f);
    EXPECT_FLOAT_NEAR(placed[1].position.z, 260.0f + 36.0f);
    EXPECT_NEAR(placed[1].rotation.x, tilt, 1e-5f);  // -atan2(-0.6, 0.8)
    EXPECT_NEAR(placed[1].rotation.y, 0.0f, 1e-5f);

    // No collision data and no terrain normal: the ground counts as flat.
    CZone* flat = MakeZone(0x10);
    for (const ZonePlacementRecord& p : Place(*flat, 0, 0)) {
        ASSERT_NEAR(p.rotation.x, 0.0f, 1e-5f);
        ASSERT_NEAR(p.rotation.y, 0.0f, 1e-5f);
    }
    delete flat;
}
