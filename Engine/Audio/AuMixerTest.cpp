/*
 * Runs the mixer on a settings record built in memory, with time moved by hand so that blends can
 * be read at exact points. The fixture brings up the null-output device, the master group and the
 * mixer before a test and takes them down again afterwards, mixer first. A test starts and stops
 * snapshot trackers, calls Pass to let the mixer choose and blend, then reads buss volumes, in
 * places also from the device's channel group.
 */
#include "Engine/Audio/AuMixer.h"

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace Audio;

namespace {

// Milliseconds, read by the audio clock through TestClock and moved on by Pass.
uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

constexpr uint64_t MASTER = 0x100, MUSIC = 0x200;
constexpr uint64_t SNAP_DEFAULT = 0x1, SNAP_A = 0x2, SNAP_B = 0x3, SNAP_C = 0x4;

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test clock and its value are in place before AudioClockStart, so that the passes
        // measure from 100 and not from real time.
        TimeSetTestClock(TestClock);
        s_now = 100;
        AudioClockStart();
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        AudioDeviceSetUpdateActive(1);
        ASSERT_EQ(AudioDevice()->Init(0, 0), 1);
        m_busses[0] = {MASTER, 0, 0, nullptr};
        m_busses[1] = {MUSIC, 0, MASTER, nullptr};
        // Snapshots sorted by token; entries sorted by buss token.
        auto entries = [](BussDynamicData* e, float master, float music, uint32_t flags) {
            e[0] = {MASTER, flags, master, {0, nullptr}};
            e[1] = {MUSIC, flags, music, {0, nullptr}};
        };
        // The music volumes differ (0.9, 0.1, 0.2, and 0.0 for C), so one reading tells which
        // snapshot's values applied.
        entries(m_entries[0], 1.0f, 0.9f, 1);
        entries(m_entries[1], 0.5f, 0.1f, 1);
        entries(m_entries[2], 0.2f, 0.2f, 1);
        entries(m_entries[3], 0.0f, 0.0f, 0);  // takes the default's values
        const uint64_t names[4] = {SNAP_DEFAULT, SNAP_A, SNAP_B, SNAP_C};
        // A change blends over the shorter of the new snapshot's blend-in and the old one's
        // blend-out: B to A takes min(2.0, 0.5) = 0.5 s, and the default's zeros make a change to
        // or from it immediate.
        const float blendIn[4] = {0.0f, 2.0f, 1.0f, 0.0f};
        const float blendOut[4] = {0.0f, 1.0f, 0.5f, 0.0f};
        const uint8_t priority[4] = {0, 1, 3, 3};
        for (int i = 0; i < 4; ++i) {
            m_snapshots[i] = {};
            m_snapshots[i].name = names[i];
            m_snapshots[i].blendInTime = blendIn[i];
            m_snapshots[i].blendOutTime = blendOut[i];
            m_snapshots[i].buss = {2, m_entries[i]};
            m_snapshots[i].priority = priority[i];
        }
        m_settings = {};
        m_settings.defaultSnapshot = SNAP_DEFAULT;
        m_settings.buss = {2, m_busses};
        m_settings.snapshot = {4, m_snapshots};
        CreateMasterGroup();
        MixerInit(&m_settings);
    }
    void TearDown() override {
        MixerDestroyBusses();
        FreeVolumeGroups();
        AudioDevice()->Shutdown();
        AudioDeviceSetUpdateActive(0);
        AudioDeviceSetOutput(DEVICE_OUTPUT_SDL);
        TimeSetTestClock(nullptr);
    }
    void Pass(uint32_t ms) {
        s_now += ms;
        // The clock ticks first, so that the mixer blends by this pass's time and not the last
        // one's.
        AudioClockTick();
        MixerUpdate();
    }

    BussData m_busses[2];
    BussDynamicData m_entries[4][2];
    SnapshotData m_snapshots[4];
    AudioSettingsData m_settings;
};

}  // namespace

TEST_F(MixerTest, DefaultSnapshotAppliesAtOnceAndLaterOnesBlend) {
    EXPECT_TRUE(MixerHasMasterBuss());
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_DEFAULT);
    Pass(10);
    EXPECT_FLOAT_NEAR(MixerBussVolume(MUSIC), 0.9f);
    EXPECT_FLOAT_NEAR(AudioDevice()->GetChannelGroupVolume(MixerBussGroup(MUSIC)), 0.9f);

    // Trackers live on the test's stack and are linked into the mixer's list while started, so a
    // test stops them before it returns.
    SnapshotTracker b;
    b.token = SNAP_B;
    ASSERT_NE(MixerStartSnapshot(&b), nullptr);
    Pass(10);  // B blends in over min(1.0, default's 0) = 0: at once
    EXPECT_FLOAT_NEAR(MixerBussVolume(MUSIC), 0.2f);
    MixerStopSnapshot(&b);
    Pass(10);  // back to the default: its blend-in 0 applies at once
    EXPECT_FLOAT_NEAR(MixerBussVolume(MUSIC), 0.9f);
}

TEST_F(MixerTest, BlendTimeIsTheShorterOfInAndOut) {
    SnapshotTracker b, a;
    b.token = SNAP_B;
    a.token = SNAP_A;
    MixerStartSnapshot(&b);
    Pass(10);
    MixerStopSnapshot(&b);
    MixerStartSnapshot(&a);  // A (in 2 s) replacing B (out 0.5 s)
    // This pass picks A and is also the blend's first 10 ms: 10 + 200 + 40 = 250 ms by the halfway
    // check, which expects 0.15.
    Pass(10);
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_A);
    Pass(200);
    Pass(40);  // 0.25 s into the 0.5 s blend
    EXPECT_NEAR(MixerBussVolume(MUSIC), 0.2f + (0.1f - 0.2f) * 0.5f, 1e-5);
    Pass(200);
    // 550 ms in all, past the 500 ms blend, so the volume must rest on A's value.
    Pass(100);
    EXPECT_FLOAT_NEAR(MixerBussVolume(MUSIC), 0.1f);
    EXPECT_FLOAT_NEAR(AudioDevice()->GetChannelGroupVolume(MixerBussGroup(MUSIC)), 0.1f);
    MixerStopSnapshot(&a);
}

TEST_F(MixerTest, HighestPriorityTrackerWinsAndLaterEqualsGoFirst) {
    SnapshotTracker low, high1, high2;
    low.token = SNAP_A;  // priority 1
    high1.token = SNAP_B;  // priority 3
    high2.token = SNAP_C;  // priority 3, started last
    MixerStartSnapshot(&low);
    MixerStartSnapshot(&high1);
    MixerStartSnapshot(&high2);
    Pass(10);
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_C);
    // C's entries have bit 0 clear: the default's values apply.
    EXPECT_FLOAT_NEAR(MixerBussVolume(MUSIC), 0.9f);
    MixerStopSnapshot(&high2);
    Pass(10);
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_B);
    // Both trackers stop between two updates, so A never becomes current although it was next in
    // line.
    MixerStopSnapshot(&high1);
    MixerStopSnapshot(&low);
    Pass(10);
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_DEFAULT);
    SnapshotTracker unknown;
    unknown.token = 0x999;
    EXPECT_EQ(MixerStartSnapshot(&unknown), nullptr);
}
