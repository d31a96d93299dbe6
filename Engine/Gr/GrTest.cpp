/*
 * Checks the device's lifetime, its mode calls and the configurable metric and adapter answers.
 * Availability and configuration are global, so each test that changes them puts them back before
 * it ends.
 */
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDevice.h"

#include <gtest/gtest.h>

// A device is active from its creation to its release, and only then is
// there state to flush or a window to minimise.
TEST(GrDeviceTest, TheDeviceIsAvailableFromCreationToRelease) {
    ASSERT_EQ(GrGetDriver(), nullptr);
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(0, GrFlushState());
    ASSERT_EQ(1, GrDeviceCreateObject());
    EXPECT_TRUE(GrDeviceIsAvailable());
    EXPECT_EQ(1, GrFlushState());
    GrMinimizeWindow();
    GrSetMode(GR_MODE_FULLSCREEN);
    EXPECT_EQ(GrGetMode(), GR_MODE_FULLSCREEN);
    GrDeviceRelease();
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(0, GrFlushState());
}

// The second argument is matched against the death message, so the assertion text must keep naming
// s_activeDevice.
TEST(GrDeviceDeathTest, DeviceCallsWithoutDeviceAssert) {
    EXPECT_DEATH(GrSetMode(0), "s_activeDevice");
    EXPECT_DEATH(GrMinimizeWindow(), "s_activeDevice");
}

TEST(GrDeviceTest, MetricsAndAdapterAnswerAsConfigured) {
    EXPECT_EQ(0u, GrGetMetric(23));
    EXPECT_EQ(0u, GrGetMetric(100000));  // unknown metric: absent
    // The nonzero start values prove that a failed query still writes zeros.
    uint32_t value = 9;
    uint64_t memory = 9;
    EXPECT_EQ(0, GrQueryAdapter(0, 0, 0, nullptr, &value, &memory));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(0u, memory);

    GrConfigureMetric(23, 2);
    GrConfigureAdapter(1, 7, 512ull << 20);
    EXPECT_EQ(2u, GrGetMetric(23));
    EXPECT_EQ(1, GrQueryAdapter(0, 0, 0, nullptr, &value, &memory));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(512ull << 20, memory);
    // Configured answers outlive the test, so they are reset here.
    GrConfigureMetric(23, 0);
    GrConfigureAdapter(0, 0, 0);
}
