/*
 * Tests the reverb against a device that records each setting sent to it. The fixture starts the
 * reverb with three presets; the tests then link zones, run updates by hand and compare the
 * recorded calls. The ray test plays the interface thread's part itself, taking requests and
 * returning results from the same thread.
 */
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace Audio;

namespace {

class CReverbRecorder final : public CAuNullDevice {
public:
    void SetReverbProperties(const ReverbProperties& p) override { calls.push_back(p); }
    std::vector<ReverbProperties> calls;
};

ReverbData Preset(uint64_t name, float room, float decayTime) {
    ReverbData data = REVERB_DEFAULT;
    data.name = name;
    data.room = room;
    data.decayTime = decayTime;
    return data;
}

class ReverbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device has to be in place before ReverbInit, which already sends it the off record.
        AudioDeviceSetForTest(&m_device);
        AudioDeviceSetUpdateActive(1);
        // The second preset's decay time of 30 lies above the maximum of 20.1, which makes the
        // limiting visible in the blend test.
        m_presets = {Preset(10, -2000, 2.0f), Preset(20, -600, 30.0f), Preset(30, -100, 1.0f)};
        m_settings.distanceScale = 1.0f;
        m_settings.reverb.count = uint32_t(m_presets.size());
        m_settings.reverb.data = m_presets.data();
        ReverbInit(&m_settings);
    }
    void TearDown() override {
        // Comes first because shutting down still works on the device and on zones that were left
        // linked.
        ReverbShutdown();
        AudioDeviceSetUpdateActive(0);
        AudioDeviceSetForTest(nullptr);
    }
    // Blend of off + sum of share x (value - off).
    static float Blend(float off, std::initializer_list<std::pair<float, float>> shares) {
        float value = off;
        for (auto [share, preset] : shares)
            value += share * (preset - off);
        return value;
    }

    CReverbRecorder m_device;
    std::vector<ReverbData> m_presets;
    AudioSettingsData m_settings = {};
};

}  // namespace

TEST_F(ReverbTest, OffRecordOnceAndAgainOnlyOnChange) {
    // This one call comes from ReverbInit in SetUp.
    ASSERT_EQ(m_device.calls.size(), 1u);
    EXPECT_FLOAT_NEAR(m_device.calls[0].room, -10000.0f);
    EXPECT_FLOAT_NEAR(m_device.calls[0].decayTime, 0.1f);
    for (int i = 0; i < 3; ++i)
        ReverbUpdate();
    // Without zones the blend equals the off record, so the updates send nothing.
    EXPECT_EQ(m_device.calls.size(), 1u);
    ReverbZone zone;
    zone.preset = 30;
    zone.weight = 1.0f;
    ReverbAddZone(&zone);
    ReverbUpdate();
    ReverbUpdate();
    ASSERT_EQ(m_device.calls.size(), 2u);
    EXPECT_FLOAT_NEAR(m_device.calls[1].room, -100.0f);
    ReverbRemoveZone(&zone);
    ReverbUpdate();
    ASSERT_EQ(m_device.calls.size(), 3u);
    EXPECT_FLOAT_NEAR(m_device.calls[2].room, -10000.0f);
}

TEST_F(ReverbTest, ZonesBlendByWeightAndValuesStayInRange) {
    ReverbZone a, b;
    a.preset = 10;
    a.weight = 1.0f;
    b.preset = 20;
    b.weight = 3.0f;
    ReverbAddZone(&a);
    ReverbAddZone(&b);
    ReverbUpdate();
    const ReverbProperties& p = m_device.calls.back();
    // Weights 1 and 3 make shares of 0.25 and 0.75, which gives a room of -950.
    EXPECT_FLOAT_NEAR(p.room, Blend(-10000.0f, {{0.25f, -2000.0f}, {0.75f, -600.0f}}));
    EXPECT_FLOAT_NEAR(p.reflections, Blend(-10000.0f, {{0.25f, -2602.0f}, {0.75f, -2602.0f}}));
    EXPECT_FLOAT_NEAR(p.decayTime, 20.1f);  // 0.1 + 0.25 x 1.9 + 0.75 x 29.9 is past the maximum
    EXPECT_FLOAT_NEAR(ReverbCurrent().echoDryMix, 1.0f);
    EXPECT_EQ(ReverbFindPreset(20), &m_presets[1]);
    // Token 25 falls between two existing names, so a lookup that settled for a neighbour would
    // fail here.
    EXPECT_EQ(ReverbFindPreset(25), nullptr);
    // The zones are locals and the fixture shuts down after they are gone, so they must be
    // unlinked within the test.
    ReverbRemoveZone(&a);
    ReverbRemoveZone(&b);
}

TEST_F(ReverbTest, OnlyTheFirstFourActiveZonesCount) {
    // A zone without weight or without a preset takes no place.
    ReverbZone silent, missing, first[4], fifth;
    // Its weight stays at the default 0, which makes it inactive although the preset exists.
    silent.preset = 20;
    missing.preset = 99;
    missing.weight = 5.0f;
    ReverbAddZone(&silent);
    ReverbAddZone(&missing);
    for (ReverbZone& zone : first) {
        zone.preset = 30;
        zone.weight = 1.0f;
        ReverbAddZone(&zone);
    }
    fifth.preset = 10;
    fifth.weight = 100.0f;
    ReverbAddZone(&fifth);
    ReverbUpdate();
    // Four equal zones of one preset give exactly that preset's room; the fifth, with its weight
    // of 100, would have pulled it far towards -2000.
    EXPECT_FLOAT_NEAR(m_device.calls.back().room, -100.0f);
    ReverbRemoveZone(&first[2]);  // now the fifth joins, at 100 / 103
    ReverbUpdate();
    // The sum comes to about -1944.66; the wider tolerance allows for float rounding in the
    // shares.
    EXPECT_NEAR(m_device.calls.back().room, Blend(-10000.0f, {{3.0f / 103, -100.0f}, {100.0f / 103, -2000.0f}}), 0.01f);
    ReverbShutdown();  // unlinks every zone
    EXPECT_FALSE(fifth.linked);
    EXPECT_FALSE(first[0].linked);
}

TEST_F(ReverbTest, RaysVisitEveryCellOnceAndResultsFillTheirCells) {
    std::set<uint32_t> seen;
    // Each pass finds the ring empty and casts 7 rays, so 16 passes make up the 112 cells.
    for (int pass = 0; pass < 16; ++pass) {
        ReverbUpdate();
        ReverbRayRequest request;
        while (ReverbTakeRayRequest(&request)) {
            const float d[3] = {request.end[0] - request.start[0], request.end[1] - request.start[1],
                                request.end[2] - request.start[2]};
            EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 200.0f, 1e-2);
            const uint32_t cell = ReverbCellOfDirection(d);
            EXPECT_TRUE(ReverbGetCell(cell).pending);
            // The insertion fails for a cell seen before, so this catches a repeated ray as well
            // as a direction mapped to the wrong cell.
            EXPECT_TRUE(seen.insert(cell).second) << cell;
        }
    }
    EXPECT_EQ(seen.size(), size_t(REVERB_CELL_COUNT));

    // A hit 10 units straight ahead (azimuth 0, level) and a miss straight up.
    ReverbRayResult hit = {};
    hit.hit = 1;
    hit.surface = 0.5f;
    hit.end[0] = 200.0f;
    hit.point[0] = 10.0f;
    ReverbRayResult miss = {};
    miss.end[2] = -200.0f;
    EXPECT_TRUE(ReverbPutRayResult(hit));
    EXPECT_TRUE(ReverbPutRayResult(miss));
    ReverbUpdate();
    // Level means elevation 0, and (0 + 50) / 16.67 = 3 gives row 3.
    const ReverbCell& ahead = ReverbGetCell(3 * NUM_HORIZONTAL_SLICES + 0);
    EXPECT_FLOAT_NEAR(ahead.distance, 10.0f);
    EXPECT_FALSE(ahead.pending);
    EXPECT_FLOAT_NEAR(ReverbGetCell(6 * NUM_HORIZONTAL_SLICES + 0).distance, REVERB_NO_HIT);  // elevation limited to +50
    // Misses count as recent but not as hits, so the mean distance is that of the single hit.
    EXPECT_EQ(ReverbStats().hits, 1u);
    EXPECT_FLOAT_NEAR(ReverbStats().meanDistance, 10.0f);
    EXPECT_FLOAT_NEAR(ReverbEnvironment().reflectionsDelay, 0.3f * 6.0f / 36.0f);
    // The last update emptied the ring, so 16 results fill it exactly.
    for (int i = 0; i < 16; ++i)
        ReverbPutRayResult(miss);
    EXPECT_FALSE(ReverbPutRayResult(miss));  // the ring is full
}
