#include "Game/Download/DownloadDisc.h"

#include "Game/Download/Download.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InReg.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Services/File3/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The installer's settings live in a folder of the test's own.
class DownloadDiscInstallTest : public FileTest::CArchiveFixture {
protected:
    void SetUp() override {
        FileTest::CArchiveFixture::SetUp();
        const char* old = getenv("XDG_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        m_oldConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        InstallInit(InstallTest::TEXTS, Guid{}, u"VlmDemo");
    }
    void TearDown() override {
        while (DownloadArchiveRefCount())
            DownloadArchiveRelease();
        if (m_hadConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        FileTest::CArchiveFixture::TearDown();
    }
    // The per-user install: its program path and its disc folder (none
    // when empty).
    void SetInstall(const std::string& discFolder) {
        InRegKey* key = InRegCreateKey(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), 0);
        InRegWriteString(key, u"Path", FileTest::Widen(m_dir.File("game/VlmDemo")).c_str());
        InRegWriteString(key, u"CD", FileTest::Widen(discFolder).c_str());
        InRegCloseKey(key);
    }
    static std::u16string UserValue(const wchar* name) {
        InRegKey* key = InRegOpenKey(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), 0);
        wchar value[64] = {};
        InRegReadString(key, name, 64, value);
        InRegCloseKey(key);
        return value;
    }

    bool m_hadConfig = false;
    std::string m_oldConfig;
};

TEST_F(DownloadDiscInstallTest, DiscWithTheWrongNumberIsNotMerged) {
    const std::string disc = m_dir.File("disc");
    mkdir(disc.c_str(), 0755);
    TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=2,2\n");
    SetInstall(disc);
    const std::u16string local = FileTest::Widen(m_dir.File("local/VlmDemoStream.dat"));
    ASSERT_EQ(DownloadArchiveOpen(local.c_str(), DOWNLOAD_ARCHIVE_OPEN), 1u);
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 0u);
    EXPECT_EQ(UserValue(u"Chapter 0"), u"") << "a cancelled install records no chapter";
    SetInstall("");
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
        TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=1,1\nBytes=100,100\nChapter=3\n");
    };
    DownloadSetProgressFactory(MakePromptingDialog);
    SetInstall(disc);
    const std::u16string local = FileTest::Widen(m_dir.File("local/VlmDemoStream.dat"));
    ASSERT_EQ(DownloadArchiveOpen(local.c_str(), DOWNLOAD_ARCHIVE_OPEN), 1u);
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 1u);
    EXPECT_EQ(CPromptingDialog::prompts, std::vector<uint32_t>{1});
    uint32_t size = 0;
    EXPECT_TRUE(DownloadArchiveGet()->GetStreamSize(50000, 0, &size));
    EXPECT_EQ(size, 5000u);
    ASSERT_FALSE(CPromptingDialog::percents.empty());
    EXPECT_LE(CPromptingDialog::percents.back(), 100u);
    // The discs' chapter is recorded beside the install.
    EXPECT_EQ(UserValue(u"Chapter 3"), u"1");

    // A user who gives up cancels the install.
    TestSupport::WriteFileText(disc + "/CDROM.ini", "[CDROM]\nDisc=3,1\n");
    CPromptingDialog::insert = nullptr;
    CPromptingDialog::giveUp = true;
    EXPECT_EQ(DownloadArchiveInstallFromDisc(), 0u);
    EXPECT_EQ(CPromptingDialog::prompts.size(), 2u);
    DownloadSetProgressFactory(nullptr);
}

}  // namespace
