/*
 * Checks the log-file sink by opening files in a temporary directory, logging through the core log
 * or LogFileWrite, and comparing what reached the disk. The list of open files is one for the
 * whole process, so a file left open would shift the indexes that the next test expects. Lines
 * wait in a buffer, so a file's text is complete only after a close, a flush or a line that forces
 * a write. The exit and fatal-error cases run in forked children, whose files the parent reads.
 */
#include "Services/Log/LogFile.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/LogFlush.h"
#include "Core/Platform/Common/Time.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Widens byte by byte, which is right for ASCII only; a name with other characters has to be added
// as a UTF-16 literal.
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
    // Index 1 is second.log by now; closing it moves third.log down, so the next line reaches
    // third.log alone.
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
    // The literal is split after \x9F because the e that follows would be read as one more hex
    // digit of the escape.
    EXPECT_EQ(TestSupport::ReadFileText(name), "Error: gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n");
}

TEST(LogFileTest, LongLinesAreWrittenWhole) {
    TestSupport::CTempDir dir;
    ASSERT_EQ(LogFileOpen(Wide(dir.File("long.log")).c_str()), 1u);
    // Each character takes two bytes in UTF-8, so the line is 7 + 10000 + 1 = 10008 bytes and
    // still fits the stream's 16384-byte buffer.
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
    // Index 1 shows that neither failure left an entry in the list.
    EXPECT_EQ(LogFileOpen(Wide(dir.File("ok.log")).c_str()), 1u);
    LogPrintf(LOG_ERROR, "kept");
    LogFileClose(1);
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("ok.log")), "Error: kept\n");
}

uint32_t s_now = 0;
uint32_t TestClock() {
    return s_now;
}

// The file is private; lines are buffered but an Error line, a second
// passed, a flush or the error path's flush write them out.
TEST(LogFileTest, FileIsPrivateAndLinesReachItWhenTheyMatter) {
    TestSupport::CTempDir dir;
    const std::string path = dir.File("Vl.log");
    TestSupport::WriteFileText(path, "old");
    // The mode given to open counts only for a file it creates, so 0644 here shows that fchmod
    // tightens an existing one.
    chmod(path.c_str(), 0644);
    TimeSetTestClock(TestClock);
    s_now = 1000;
    ASSERT_EQ(LogFileOpen(Wide(path).c_str()), 1u);
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    LogPrintf(LOG_DEBUG, "buffered");
    EXPECT_EQ(TestSupport::ReadFileText(path), "");
    LogPrintf(LOG_ERROR, "at once");
    EXPECT_EQ(TestSupport::ReadFileText(path), "Debug: buffered\nError: at once\n");
    LogPrintf(LOG_DEBUG, "waits");
    // The last write was at 1000, and 2000 - 1000 reaches the limit of 1000 ms, so the next line
    // takes the waiting one along.
    s_now += 1000;
    LogPrintf(LOG_DEBUG, "a second on");
    EXPECT_EQ(TestSupport::ReadFileText(path), "Debug: buffered\nError: at once\nDebug: waits\nDebug: a second on\n");
    LogPrintf(LOG_DEBUG, "before a report");
    LogFlushForCrash();
    EXPECT_NE(TestSupport::ReadFileText(path).find("Debug: before a report\n"), std::string::npos);
    LogPrintf(LOG_DEBUG, "flushed");
    LogFlush();
    EXPECT_NE(TestSupport::ReadFileText(path).find("Debug: flushed\n"), std::string::npos);
    LogFileClose(1);
    TimeSetTestClock(nullptr);
}

// A process that exits without closing the log, or stops on a fatal error,
// leaves its last lines and the open repeat count in the file.
TEST(LogFileTest, ExitAndFatalErrorsKeepTheTail) {
    TestSupport::CTempDir dir;
    for (const bool fatal : {false, true}) {
        const std::string path = dir.File(fatal ? "fatal.log" : "exit.log");
        // Empties the stdio buffers before the fork; otherwise the child's exit could print the
        // parent's pending output a second time.
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (!pid) {
            // Writes out repeat counts inherited from the parent while no file is open, so that
            // they do not land in the new one.
            LogFlush();
            LogFileOpen(Wide(path).c_str());
            LogPrintf(LOG_DEBUG, "tail");
            LogPrintf(LOG_DEBUG, "tail");
            if (fatal)
                FATAL("stop here");
            // Runs the exit handler that LogFileOpen registered but destroys no locals, so the
            // child's copy of dir leaves the directory to the parent.
            exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string text = TestSupport::ReadFileText(path);
        EXPECT_EQ(text.find("Debug: tail\n"), 0u) << fatal;
        if (!fatal) {
            EXPECT_EQ(text, "Debug: tail\nDebug: tail (repeated 1 times)\n");
        }
    }
}

}  // namespace
