#include "Engine/Gr/Gr.h"

#include <gtest/gtest.h>

TEST(GrDeviceTest, NoDeviceMeansNothingToFlush) {
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(0, GrFlushState());
}

TEST(GrDeviceDeathTest, DeviceCallsWithoutDeviceAssert) {
    EXPECT_DEATH(GrSetMode(0), "s_activeDevice");
    EXPECT_DEATH(GrMinimizeWindow(), "s_activeDevice");
}
