#include "Services/Log/LogFile.h"

#include "Core/Platform/Common/Log.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST(LogFileTest, LinesGoToEveryOpenFileAndIndexesMoveOnClose) {
    TestSupport::CTempDir dir;
    const std::string first = dir.File("first.log");
    const std::string second = dir.File("second.log");
    const std::string third = dir.File("third.log");
    {
        // Opening truncates.
        FILE* old = fopen(first.c_str(), "w");
        fputs("old content\n", old);
        fclose(old);
    }
    LogPrintf(LOG_ERROR, "before");
    EXPECT_EQ(LogFileOpen(Wide(first).c_str()), 1u);
    EXPECT_EQ(LogFileOpen(Wide(second).c_str()), 2u);
    LogPrintf(LOG_ERROR, "one %d", 1);
    LogPrintf(LOG_DEBUG, "%s", "two");

    // Closing 1 moves the second file to index 1; 2 is then out of range.
    LogFileClose(1);
    LogFileClose(2);
    LogFileClose(0);
    LogPrintf(LOG_REPORT, "three");
    EXPECT_EQ(LogFileOpen(Wide(third).c_str()), 2u);
    LogPrintf(LOG_PERF, "four");
    LogFileClose(1);
    LogPrintf(LOG_FATAL, "five");
    LogFileClose(1);
    // No file open: the sink no longer takes lines.
    LogPrintf(LOG_ERROR, "six");
    LogFileClose(1);

    EXPECT_EQ(TestSupport::ReadFileText(first), "Error: one 1\nDebug: two\n");
    EXPECT_EQ(TestSupport::ReadFileText(second), "Error: one 1\nDebug: two\nReport: three\nPerf: four\n");
    EXPECT_EQ(TestSupport::ReadFileText(third), "Perf: four\nFatal: five\n");
}

TEST(LogFileTest, PathsAndTextAreUtf8) {
    TestSupport::CTempDir dir;
    const std::u16string path = Wide(dir.Path()) + u"/l\u00f6g \U0001F600.log";
    ASSERT_EQ(LogFileOpen(path.c_str()), 1u);
    LogFileWrite(LOG_ERROR, u"gr\u00fc\u00dfe \U0001F600");
    LogFileClose(1);
    const std::string name = dir.File("l\xC3\xB6g \xF0\x9F\x98\x80.log");
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(TestSupport::ReadFileText(name), "Error: gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n");
}

TEST(LogFileTest, LongLinesAreWrittenWhole) {
    TestSupport::CTempDir dir;
    ASSERT_EQ(LogFileOpen(Wide(dir.File("long.log")).c_str()), 1u);
    const std::u16string text(5000, u'\u00e9');
    LogFileWrite(LOG_DEBUG, text.c_str());
    LogFileClose(1);
    std::string expected = "Debug: ";
    for (int i = 0; i < 5000; ++i)
        expected += "\xC3\xA9";
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("long.log")), expected + "\n");
}

TEST(LogFileTest, UnopenableFileGivesZeroAndChangesNothing) {
    TestSupport::CTempDir dir;
    EXPECT_EQ(LogFileOpen(Wide(dir.File("missing/x.log")).c_str()), 0u);
    const std::u16string tooLong = Wide(dir.Path()) + u"/" + std::u16string(5000, u'a');
    EXPECT_EQ(LogFileOpen(tooLong.c_str()), 0u);
    EXPECT_EQ(LogFileOpen(Wide(dir.File("ok.log")).c_str()), 1u);
    LogPrintf(LOG_ERROR, "kept");
    LogFileClose(1);
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("ok.log")), "Error: kept\n");
}

}  // namespace
