/*
 * Checks the filtering, wrapping and cutting of log texts through a callback that collects them,
 * with the log reset before and after each test because its state is global.
 */
#include "Engine/Cinema/CinLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_lines;

// Drops the level and keeps the finished text, as a sink would see it.
void Capture(uint32_t, const char* text) {
    s_lines.push_back(text);
}

struct CinemaLogTest : ::testing::Test {
    void SetUp() override {
        CinemaLogResetForTest();
        s_lines.clear();
    }
    void TearDown() override { CinemaLogResetForTest(); }
};

TEST_F(CinemaLogTest, LevelFiltersAndWraps) {
    CinemaLogSetCallback(Capture);
    CinemaLogOpen(0);
    // The default level: errors and other-level texts only.
    CinemaLog(1, "info %d", 1);
    CinemaLog(2, "warn");
    CinemaLog(3, "bad %s", "scene");
    CinemaLog(7, "raw");
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Error: bad scene\n", "raw"}));
    s_lines.clear();
    CinemaLogSetLevel(1);
    CinemaLog(1, "info");
    CinemaLog(2, "warn");
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Info: info\n", "Warning: warn\n"}));
    s_lines.clear();
    CinemaLogSetLevel(0);
    CinemaLog(7, "raw");
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(CinemaLogTest, NothingBeforeOpenAndLongTextsAreCut) {
    CinemaLogSetCallback(Capture);
    // Level 7 is not filtered by level, so only the closed log can hold it back.
    CinemaLog(7, "early");
    EXPECT_TRUE(s_lines.empty());
    CinemaLogOpen(CINEMA_LOG_MEMORY);
    const std::string longText(3000, 'x');
    CinemaLog(7, "%s", longText.c_str());
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].size(), CINEMA_LOG_MAX_TEXT);
    CinemaLog(3, "%s", longText.c_str());
    EXPECT_EQ(s_lines[1].size(), CINEMA_LOG_MAX_TEXT);
    // "Error: " takes 7 of the 1024 characters, leaving 1017 for the text.
    EXPECT_EQ(s_lines[1].rfind("Error: x", 0), 0u);
    // Only the two long texts: the opening line is information and is filtered out at the default
    // level.
    EXPECT_EQ(CinemaLogMemory().size(), 2 * CINEMA_LOG_MAX_TEXT);
}

}  // namespace
