/*
 * Checks the counts against sysconf and each other, and that the logical count may be left out.
 */
#include "Core/Platform/Common/Cpu.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(Cpu, CoresAndLogicalProcessors) {
    uint32_t logical = 0;
    const uint32_t cores = CpuCountCores(&logical);
    EXPECT_EQ(logical, static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, logical);
    EXPECT_EQ(CpuCountCores(nullptr), cores);
}
