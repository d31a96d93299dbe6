/*
 * Runs both table lookups over indices inside, at and beyond the ends of the tables, and counts
 * the log lines that reach the callback.
 */
#include "Engine/Cinema/CinModelStatics.h"

#include "Engine/Cinema/CinLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_lines;

void Capture(uint32_t, const char* text) {
    s_lines.push_back(text);
}

TEST(CinModelStaticsTest, FileIndicesBeyondTheTablesAreClampedAndLogged) {
    CinemaLogResetForTest();
    CinemaLogSetCallback(Capture);
    CinemaLogOpen(0);
    s_lines.clear();
    // 2.5 is cut to 2 without a log line, while 4, the first index past the tables, gives entry 3
    // and is logged.
    const struct {
        float index;
        uint32_t resolution, flags;
        bool logged;
    } cases[] = {{0, 512, 0x2CC22, false},      {2.5f, 2048, 0x471582, false}, {3, 4096, 0x18011ED, false},
                 {4, 4096, 0x18011ED, true},    {1e9f, 4096, 0x18011ED, true}, {-1, 512, 0x2CC22, true},
                 {NAN, 512, 0x2CC22, true}};
    for (const auto& c : cases) {
        s_lines.clear();
        EXPECT_EQ(Cinema::CinShadowResolution(c.index), c.resolution) << c.index;
        EXPECT_EQ(Cinema::CinRenderModeFlags(c.index), c.flags) << c.index;
        // Two lines, because each of the two lookups logs its own.
        EXPECT_EQ(s_lines.size(), c.logged ? 2u : 0u) << c.index;
    }
    CinemaLogResetForTest();
}

}  // namespace
