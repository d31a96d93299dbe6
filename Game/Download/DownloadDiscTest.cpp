#include "Game/Download/DownloadDisc.h"

#include "Game/Download/Download.h"
#include "Services/File3/FileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include <vector>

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

// The update dialog of the disc install: each prompt "inserts" the disc
// the test prepared.
struct CPromptingDialog final : IDownloadProgressDialog {
    void SetProgress(uint64_t done, uint64_t) override { percents.push_back(static_cast<uint32_t>(done)); }
    uint32_t WaitForDisc(uint32_t disc) override {
        prompts.push_back(disc);
        if (insert)
            insert();
        return giveUp ? 0 : 1;
    }
    static inline std::vector<uint32_t> prompts;
    static inline std::vector<uint32_t> percents;
    static inline std::function<void()> insert;
    static inline bool giveUp = false;
};

IDownloadProgressDialog* MakePromptingDialog(uint32_t kind, uint64_t) {
    return kind == DOWNLOAD_PROGRESS_UPDATE ? new CPromptingDialog : nullptr;
}

TEST_F(DownloadDiscInstallTest, AWrongDiscIsAskedForAgainUntilTheRightOneIsMerged) {
    const std::string disc = m_dir.File("disc");
    mkdir(disc.c_str(), 0755);
    TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=2,1\n");
    {
        uint32_t error = 0;
        IArchive* source = FileArchiveOpen(FileTest::Widen(disc + "/VlmDemo.dat").c_str(), 104,
                                           FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        ASSERT_NE(source, nullptr);
        const std::string content(5000, 'd');
        uint32_t openState = 0;
        source->Write(50000, 0, static_cast<uint32_t>(content.size()), content.data(), 0, &openState);
        source->CloseStream(50000, 0, &openState);
        for (int i = 0; i < 10000 && !source->IsIdle(); ++i)
            usleep(2000);
        source->Release();
    }
    CPromptingDialog::prompts.clear();
    CPromptingDialog::percents.clear();
    CPromptingDialog::giveUp = false;
    CPromptingDialog::insert = [&] {
        TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=1,1\nBytes=100,100\nChapter=0\n");
    };
    DownloadSetProgressFactory(MakePromptingDialog);
    DownloadSetDiscSource(FileTest::Widen(disc).c_str());
    const std::u16string local = FileTest::Widen(m_dir.File("local/VlmDemoStream.dat"));
    ASSERT_EQ(DownloadArchiveOpen(local.c_str(), DOWNLOAD_ARCHIVE_OPEN), 1u);
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 1u);
    EXPECT_EQ(CPromptingDialog::prompts, std::vector<uint32_t>{1});
    uint32_t size = 0;
    EXPECT_TRUE(DownloadArchiveGet()->GetStreamSize(50000, 0, &size));
    EXPECT_EQ(size, 5000u);
    ASSERT_FALSE(CPromptingDialog::percents.empty());
    EXPECT_LE(CPromptingDialog::percents.back(), 100u);

    // A user who gives up cancels the install.
    TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=3,1\n");
    CPromptingDialog::insert = nullptr;
    CPromptingDialog::giveUp = true;
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 0u);
    EXPECT_EQ(CPromptingDialog::prompts.size(), 2u);
    DownloadSetProgressFactory(nullptr);
}

}  // namespace
