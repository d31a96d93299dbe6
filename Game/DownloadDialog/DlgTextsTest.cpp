/*
 * Checks the status and files-left texts at the values where the wording or the unit changes.
 */
#include "Game/DownloadDialog/DlgTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DlgTextsTest, KilobytesBelowAThousandThenMegabytes) {
    char text[128];
    // 999 KB is the last amount shown in kilobytes; one more switches to megabytes.
    EXPECT_EQ(DlgSplashStatusText(2, 999 * 1024, 2048, text, sizeof(text)), DLG_TEXT_DOWNLOADING_KB);
    EXPECT_EQ(std::string(text), "Downloading 999KB (2KB/sec)");
    // The rate rounds to the nearest KB: (1535 + 512) / 1024 is 1, while 1536 would give 2.
    EXPECT_EQ(DlgSplashStatusText(2, 1000 * 1024, 1535, text, sizeof(text)), DLG_TEXT_DOWNLOADING_MB);
    EXPECT_EQ(std::string(text), "Downloading 1.0MB (1KB/sec)");
    EXPECT_EQ(DlgSplashStatusText(2, 12345 * 1024, 0, text, sizeof(text)), DLG_TEXT_DOWNLOADING_MB);
    EXPECT_EQ(std::string(text), "Downloading 12.3MB (0KB/sec)");
    EXPECT_EQ(DlgSplashStatusText(0, 0, 0, text, sizeof(text)), DLG_TEXT_CONNECTING);
    EXPECT_EQ(DlgSplashStatusText(5, 0, 0, text, sizeof(text)), DLG_TEXT_FAILED);
}

TEST(DlgTextsTest, FilesLeft) {
    char text[64];
    // A negative count must clear the buffer, which is still uninitialised here.
    DlgSplashFilesText(-1, text, sizeof(text));
    EXPECT_STREQ(text, "");
    DlgSplashFilesText(1, text, sizeof(text));
    EXPECT_STREQ(text, "1 file remaining");
    DlgSplashFilesText(7, text, sizeof(text));
    EXPECT_STREQ(text, "7 files remaining");
}

}  // namespace
