#include "Game/Download/DownloadDisc.h"

#include "Game/Download/Download.h"
#include "Services/File3/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

DownloadDiscIni Parse(const std::string& text) {
    DownloadDiscIni ini{};
    EXPECT_TRUE(DownloadParseDiscIni(text.data(), static_cast<uint32_t>(text.size()), &ini)) << text;
    return ini;
}

TEST(DownloadDiscTest, IniValuesAndDefaults) {
    const DownloadDiscIni full = Parse("[CDROM]\nBytes=1000,5000\nDisc=2,3\nChapter=4\n");
    EXPECT_EQ(full.sectionBytes, 1000u);
    EXPECT_EQ(full.seriesBytes, 5000u);
    EXPECT_EQ(full.disc, 2u);
    EXPECT_EQ(full.discs, 3u);
    EXPECT_EQ(full.chapter, 4u);
    DownloadDiscIni bare{};
    EXPECT_FALSE(DownloadParseDiscIni("[CDROM]\n", 8, &bare));
    EXPECT_EQ(bare.sectionBytes, 1u);
    EXPECT_EQ(bare.seriesBytes, 1u);
    EXPECT_EQ(bare.disc, 1u);
    EXPECT_EQ(bare.discs, 1u);
    EXPECT_EQ(bare.chapter, 0u);
    DownloadDiscIni none{};
    EXPECT_FALSE(DownloadParseDiscIni("[Other]\nDisc=1\n", 17, &none));
}

TEST(DownloadDiscTest, ArchiveNamesAndPercent) {
    EXPECT_EQ(DownloadDiscArchiveName(u"/media/cd", 1), u"/media/cd/VlmDemo.dat");
    EXPECT_EQ(DownloadDiscArchiveName(u"/media/cd", 2), u"/media/cd/VlmDemo2.dat");
    EXPECT_EQ(DownloadDiscPercent(50, 100, 1000, 1000, 4000), 37u);
    EXPECT_EQ(DownloadDiscPercent(100, 100, 4000, 1000, 4000), 100u);
    EXPECT_EQ(DownloadDiscPercent(0, 0, 1000, 0, 4000), 0u);
    EXPECT_EQ(DownloadDiscPercent(5, 10, 1000, 0, 0), 0u);
}

class DownloadDiscInstallTest : public FileTest::CArchiveFixture {
protected:
    void TearDown() override {
        DownloadSetDiscSource(nullptr);
        while (DownloadArchiveRefCount())
            DownloadArchiveRelease();
        FileTest::CArchiveFixture::TearDown();
    }
};

TEST_F(DownloadDiscInstallTest, DiscWithTheWrongNumberIsNotMerged) {
    const std::string disc = m_dir.File("disc");
    mkdir(disc.c_str(), 0755);
    TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=2,2\n");
    DownloadSetDiscSource(FileTest::Widen(disc).c_str());
    const std::u16string local = FileTest::Widen(m_dir.File("local/VlmDemoStream.dat"));
    ASSERT_EQ(DownloadArchiveOpen(local.c_str(), DOWNLOAD_ARCHIVE_OPEN), 1u);
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 0u);
    DownloadSetDiscSource(nullptr);
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 1u);
}

}  // namespace
