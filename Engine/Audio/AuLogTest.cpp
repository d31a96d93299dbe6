/*
 * Drives the audio log through its public functions and checks what reaches the callback, the
 * file, the memory text and stdout. The log is one process-wide state, so the fixture resets it
 * before and after each of its tests. The log tests set the level before opening, since at level 0
 * the opening line would be lost.
 */
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/ExeFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Audio;

namespace {

// Global because the callback is a plain function pointer and cannot carry a target list.
std::vector<std::pair<int, std::u16string>> s_lines;
void Capture(int type, const wchar* text) {
    s_lines.emplace_back(type, text);
}

class AudioLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioLogResetForTest();
        // The markers print the total time, and the file test expects 0.00 there.
        AudioClockStart();
        s_lines.clear();
    }
    void TearDown() override { AudioLogResetForTest(); }
};

}  // namespace

TEST_F(AudioLogTest, LevelsSelectTypes) {
    struct Case {
        int level;
        size_t lines;  // of an info, a warning and an error
    };
    // The level is the lowest type that passes: level 2 keeps the warning and the error, and level
    // 4 is above all of them.
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 2}, Case{3, 1}, Case{4, 0}}) {
        AudioLogResetForTest();
        AudioLogSetCallback(Capture);
        AudioLogSetLevel(c.level);
        AudioLogOpen(AUDIO_LOG_TO_CONSOLE);
        // The callback is already set, so at level 1 it has received the opening line, which must
        // not be counted.
        s_lines.clear();
        AudioLogPrint(AUDIO_LOG_INFO, u"i %d", 1);
        AudioLogPrint(AUDIO_LOG_WARNING, u"w");
        AudioLogPrint(AUDIO_LOG_ERROR, u"e %s", u"x");
        AudioLogPrint(0, u"dropped");
        AudioLogPrint(7, u"dropped");
        EXPECT_EQ(s_lines.size(), c.lines) << c.level;
    }
    // The last case leaves the log open at level 4, so lowering the level is enough to get lines
    // again.
    ASSERT_EQ(s_lines.size(), 0u);
    AudioLogSetLevel(1);
    AudioLogPrint(AUDIO_LOG_ERROR, u"e %s", u"x");
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].first, AUDIO_LOG_ERROR);
    EXPECT_EQ(s_lines[0].second, u"Error: e x");
}

TEST_F(AudioLogTest, FileGetsTheOpeningLineAndMarkersOnlyAfterMessages) {
    const std::string folder = testing::TempDir() + "au_log";
    // Widens byte by byte, which is right only for an ASCII path.
    std::u16string wide(folder.begin(), folder.end());
    ExeSetLogFolder(wide.c_str());
    AudioLogSetLevel(1);
    AudioLogOpen(AUDIO_LOG_TO_FILE | AUDIO_LOG_TO_MEMORY);
    AudioLogFrameMarker();  // after the opening line: a marker
    AudioLogFrameMarker();  // nothing since: none
    AudioLogFrameMarker();
    AudioLogPrint(AUDIO_LOG_WARNING, u"late");
    {
        std::ifstream early(folder + "/Audio.log");  // each line is on disk at once
        std::stringstream sofar;
        sofar << early.rdbuf();
        EXPECT_NE(sofar.str().find("Warning: late\n"), std::string::npos);
    }
    AudioLogFrameMarker();
    AudioLogClose();
    AudioLogPrint(AUDIO_LOG_INFO, u"memory only");
    // A real second open would truncate the file, and the comparison below would fail.
    AudioLogOpen(AUDIO_LOG_TO_FILE);  // stays open: no new file

    std::ifstream file(folder + "/Audio.log");
    std::stringstream text;
    text << file.rdbuf();
    // A marker ends in its own newline and the log adds another, hence the blank lines. Frames 2
    // and 3 are counted but print nothing, so the second marker says 4.
    EXPECT_EQ(text.str(),
              "Info: Initializing audio log.\n"
              "Info: === System::Update() - Frame 1, Time = 0.00 ===\n\n"
              "Warning: late\n"
              "Info: === System::Update() - Frame 4, Time = 0.00 ===\n\n"
              "Info: Shutting down audio log.\n");
    TStrArray16 memory;
    AudioLogTakeText(&memory);
    // Built from pointer and count because the text has a terminator after each line.
    const std::u16string all(memory.Ptr(), memory.Count());
    EXPECT_NE(all.find(u"Info: memory only"), std::u16string::npos);
    TStrArray16 again;
    AudioLogTakeText(&again);
    EXPECT_EQ(again.Count(), 0u);
}

TEST_F(AudioLogTest, MemoryTextIsDroppedPastItsLimit) {
    AudioLogSetLevel(1);
    AudioLogOpen(AUDIO_LOG_TO_MEMORY);
    std::u16string line(500, u'x');
    // Each line takes 6 + 500 + 1 = 507 units, so 70 of them make 35490, past the limit of 32768.
    for (int i = 0; i < 70; ++i)
        AudioLogPrint(AUDIO_LOG_INFO, u"%s", line.c_str());
    AudioLogFrameMarker();
    TStrArray16 memory;
    AudioLogTakeText(&memory);
    EXPECT_EQ(memory.Count(), 0u);
}

TEST(AudioTokenText, EachThreadHasItsOwnBuffer) {
    const wchar* mine = TokenText(0x1234);
    const wchar* theirs = nullptr;
    std::thread([&theirs] { theirs = TokenText(0x1234); }).join();
    // Only the addresses are compared. The other thread's buffer ended with its thread, so its
    // text must not be read.
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(std::u16string(MusicPriorityName(4)), u"PRIORITY_HIGHEST");
    EXPECT_EQ(std::u16string(MusicPriorityName(5)), u"UNKNOWN_PRIORITY");
}

TEST_F(AudioLogTest, MemoryConsoleAndCallbackGetEachLineAsWritten) {
    AudioLogSetLevel(1);
    testing::internal::CaptureStdout();
    AudioLogOpen(AUDIO_LOG_TO_MEMORY | AUDIO_LOG_TO_CONSOLE);
    AudioLogPrint(AUDIO_LOG_INFO, u"a");
    AudioLogPrint(AUDIO_LOG_WARNING, u"b");
    AudioLogSetCallback(Capture);
    AudioLogPrint(AUDIO_LOG_ERROR, u"c");  // to the callback instead of the console
    AudioLogFrameMarker();                 // no file: no marker, and the text is kept
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Info: Initializing audio log.\nInfo: a\nWarning: b\n");
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].first, AUDIO_LOG_ERROR);
    EXPECT_EQ(s_lines[0].second, u"Error: c");
    TStrArray16 memory;
    AudioLogTakeText(&memory);
    // The size in units includes the literal's final terminator, which matches the one stored
    // after the last line.
    const char16_t expected[] = u"Info: Initializing audio log.\0Info: a\0Warning: b\0Error: c";
    EXPECT_EQ(std::u16string(memory.Ptr(), memory.Count()), std::u16string(expected, sizeof(expected) / 2));
}

TEST_F(AudioLogTest, MemoryTextOfExactlyTheLimitIsKept) {
    AudioLogSetLevel(1);
    AudioLogOpen(AUDIO_LOG_TO_MEMORY);
    // The opening line takes 29 units and its terminator, which leaves 32738 to fill.
    size_t left = AUDIO_LOG_MEMORY_CHARS - std::u16string(u"Info: Initializing audio log.").size() - 1;
    while (left) {
        // 505 is the longest text that fits a 512 unit line. This gives 63 full lines and then one
        // of 475 characters. The last remainder must be at least 7, or the unsigned subtraction
        // wraps.
        const size_t chars = std::min<size_t>(left - 7, 505);  // "Info: ", the text, its terminator
        AudioLogPrint(AUDIO_LOG_INFO, u"%s", std::u16string(chars, u'x').c_str());
        left -= chars + 7;
    }
    AudioLogFrameMarker();
    AudioLogPrint(AUDIO_LOG_INFO, u"over");
    TStrArray16 memory;
    AudioLogTakeText(&memory);
    // "Info: over" and its terminator are the 11 units on top of a text that the marker call left
    // alone.
    EXPECT_EQ(memory.Count(), AUDIO_LOG_MEMORY_CHARS + 11);
}
