#include "Game/Download/Download.h"

#include "Engine/FileCli/FcTestSupport.h"
#include "Engine/Patch/Patch.h"
#include "Game/Download/DownloadRequest.h"
#include "Services/File3/FileArchive.h"
#include "Services/SingleInstance/SingleInstance.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <thread>

using namespace FcTest;

namespace {

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class DownloadArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = FileTest::Widen(m_dir.File("program"));
        m_data = FileTest::Widen(m_dir.File("data/VlmDemo"));
        mkdir(m_dir.File("program").c_str(), 0755);
        DownloadSetFoldersForTest(m_program.c_str(), m_data.c_str());
        DownloadSetRetryMsForTest(1);
    }
    void TearDown() override {
        while (DownloadArchiveRefCount())
            DownloadArchiveRelease();
        DownloadSetFoldersForTest(nullptr, nullptr);
        DownloadSetInstalledPathForTest(nullptr);
        DownloadSetRetryMsForTest(DOWNLOAD_OPEN_RETRY_MS);
    }
    std::u16string Path(uint32_t flags, const wchar* explicitPath = nullptr) {
        wchar out[260];
        EXPECT_TRUE(DownloadArchivePath(flags, explicitPath, out, 260));
        return out;
    }

    TestSupport::CTempDir m_dir;
    std::u16string m_program;
    std::u16string m_data;
};

TEST_F(DownloadArchiveTest, PathRules) {
    EXPECT_EQ(Path(DOWNLOAD_ARCHIVE_USER_DATA), m_data + u"/VlmDemoStream.dat");
    EXPECT_EQ(Path(DOWNLOAD_ARCHIVE_USER_DATA, u"/x/y.dat"), m_data + u"/VlmDemoStream.dat");
    EXPECT_EQ(Path(0, u"/x/y.dat"), u"/x/y.dat");
    EXPECT_EQ(Path(0), m_program + u"/VlmDemoStream.dat");
    // A program folder this user cannot write: the user's data folder.
    if (geteuid() != 0) {
        chmod(Narrow(m_program).c_str(), 0555);
        EXPECT_EQ(Path(0), m_data + u"/VlmDemoStream.dat");
        chmod(Narrow(m_program).c_str(), 0755);
    }
    wchar small[8];
    EXPECT_FALSE(DownloadArchivePath(0, u"/a/long/path.dat", small, 8));
}

TEST_F(DownloadArchiveTest, OpenCountsEveryStartAndOpensOnce) {
    EXPECT_EQ(DownloadArchiveOpen(nullptr, 0), 1u);  // a reference only
    EXPECT_EQ(DownloadArchiveRefCount(), 1u);
    EXPECT_EQ(DownloadArchiveOpen(nullptr, DOWNLOAD_ARCHIVE_OPEN | DOWNLOAD_ARCHIVE_USER_DATA), 1u);
    EXPECT_EQ(DownloadArchiveRefCount(), 2u);
    EXPECT_NE(DownloadArchiveGet(), nullptr);
    EXPECT_EQ(FileGetDefaultArchive(), DownloadArchiveGet());
    EXPECT_EQ(access(Narrow(m_data + u"/VlmDemoStream.dat").c_str(), F_OK), 0);
    DownloadArchiveRelease();
    DownloadArchiveRelease();
    EXPECT_EQ(DownloadArchiveRefCount(), 0u);
}

TEST_F(DownloadArchiveTest, ArchiveThatCannotBeOpenedShowsTheErrorAfterTenAttempts) {
    static std::string s_text;
    DownloadSetErrorDialog([](const char* text) { s_text = text; });
    // A folder where the archive file should be.
    const std::u16string path = FileTest::Widen(m_dir.File("blocked.dat"));
    mkdir(Narrow(path).c_str(), 0755);
    EXPECT_EQ(DownloadArchiveOpen(path.c_str(), DOWNLOAD_ARCHIVE_OPEN), 0u);
    EXPECT_NE(s_text.find("blocked.dat"), std::string::npos);
    DownloadSetErrorDialog(nullptr);
}

TEST_F(DownloadArchiveTest, InstalledArchiveIsCopiedOnceByItsMarker) {
    const std::string installed = m_dir.File("installed");
    mkdir(installed.c_str(), 0755);
    TestSupport::WriteFileText(installed + "/VlmDemoStream.dat", "archive bytes");
    DownloadSetInstalledPathForTest(FileTest::Widen(installed + "/VlmDemo").c_str());
    const std::u16string target = FileTest::Widen(m_dir.File("copy.dat"));
    DownloadArchiveCopyFromInstall(target.c_str());
    EXPECT_EQ(TestSupport::ReadFileText(Narrow(target)), "archive bytes");
    EXPECT_EQ(access(m_dir.File("copy.cop").c_str(), F_OK), 0);
    TestSupport::WriteFileText(Narrow(target), "changed");
    DownloadArchiveCopyFromInstall(target.c_str());
    EXPECT_EQ(TestSupport::ReadFileText(Narrow(target)), "changed");
}

int RaiseAnswered(const char*) {
    return 1;
}

std::vector<std::string> s_errors;
void RecordError(const char* text) {
    s_errors.push_back(text);
}

TEST_F(DownloadArchiveTest, StartupOpensTheArchiveOnlyWhenNoOtherCopyRuns) {
    const std::string run = m_dir.File("run");
    mkdir(run.c_str(), 0700);
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string savedRun = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    PatchSetProgramPath((m_program + u"/VlmDemo").c_str());
    PatchSetLockFolder(run.c_str());
    InstanceGuardSetRaiseHandler(RaiseAnswered);
    InstanceGuardSetWaitForTest(200);
    s_errors.clear();
    DownloadSetErrorDialog(RecordError);

    // The first copy takes the guard and opens its archive.
    EXPECT_EQ(DownloadStartup(DOWNLOAD_STARTUP_USER_DATA, nullptr), 1u);
    EXPECT_EQ(DownloadArchiveRefCount(), 1u);
    EXPECT_NE(DownloadArchiveGet(), nullptr);
    // Another start finds it running (its window came forward): a counted
    // reference, no open, no message.
    EXPECT_EQ(DownloadStartup(DOWNLOAD_STARTUP_USER_DATA, nullptr), 0u);
    EXPECT_EQ(DownloadArchiveRefCount(), 2u);
    EXPECT_TRUE(s_errors.empty());
    // With several copies allowed there is no check.
    EXPECT_EQ(DownloadStartup(DOWNLOAD_STARTUP_MULTI | DOWNLOAD_STARTUP_USER_DATA, nullptr), 1u);

    DownloadSetErrorDialog(nullptr);
    InstanceGuardSetRaiseHandler(nullptr);
    InstanceGuardSetWaitForTest(60000);  // the guard's own wait
    PatchSetProgramPath(nullptr);
    PatchSetLockFolder(nullptr);
    if (saved)
        setenv("XDG_RUNTIME_DIR", savedRun.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST(DownloadFractionTest, ZeroTotalsAreGuarded) {
    EXPECT_EQ(DownloadFraction(0, 0), 4096u);  // an empty copy is complete
    EXPECT_EQ(DownloadFraction(0, 100), 0u);
    EXPECT_EQ(DownloadFraction(50, 100), 2048u);
    EXPECT_EQ(DownloadFraction(150, 100), 4096u);
}

// The splash road against a file server that names this build's program
// file and serves the master table and its files.
class DownloadSplashTest : public CMasterTableFixture {
protected:
    void TearDown() override {
        // A splash still running sees the client gone and ends.
        if (m_splash.joinable()) {
            FcShutdown();
            m_splash.join();
        }
        DownloadCloseAll();
        CMasterTableFixture::TearDown();
    }

    std::thread m_splash;
};

TEST_F(DownloadSplashTest, ThisBuildSkipsTheProgramAndBringsTheArchiveUpToDate) {
    static std::atomic<int> result;
    result = -1;
    const std::u16string host = FileTest::Widen("127.0.0.1:" + std::to_string(m_server.GetPort()));
    m_splash = std::thread([&] {
        FcInitialize(m_archive, host.c_str());
        FcSetMode(1);
        result = static_cast<int>(DownloadSplashLoop(0, 0, nullptr, 0));
    });
    for (const Peers::FilePacket& p : Greet(m_server, DOWNLOAD_THIS_BUILD_FILE_ID, MASTER_FILE))
        m_seq = p.sequence;
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    ASSERT_EQ(request.U32(0), MASTER_FILE);
    Serve(MASTER_FILE, MasterTable({{5000, 200}, {5001, 201}}));
    std::vector<uint32_t> asked;
    while (asked.size() < 2) {
        ASSERT_TRUE(ReadRequest(&request));
        for (size_t at = 0; at + 8 <= request.payload.size(); at += 8)
            asked.push_back(request.U32(at));
    }
    EXPECT_EQ(asked, (std::vector<uint32_t>{200, 201}));
    EXPECT_EQ(result.load(), -1);
    Serve(200, FileTest::Pattern(100, 1));
    Serve(201, FileTest::Pattern(100, 2));
    m_splash.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(ReadStream(201), FileTest::Pattern(100, 2));
}

TEST_F(DownloadSplashTest, UnsignedProgramFileIsNotStarted) {
    const std::u16string folder = FileTest::Widen(m_dir.Path());
    DownloadSetFoldersForTest(folder.c_str(), folder.c_str());
    PatchSetProgramPath((folder + u"/VlmDemo").c_str());
    static std::atomic<int> result;
    result = -1;
    const std::u16string host = FileTest::Widen("127.0.0.1:" + std::to_string(m_server.GetPort()));
    m_splash = std::thread([&] {
        FcInitialize(m_archive, host.c_str());
        result = static_cast<int>(DownloadSplashLoop(0, 0, nullptr, 0));
    });
    for (const Peers::FilePacket& p : Greet(m_server, 555, 0))
        m_seq = p.sequence;
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    ASSERT_EQ(request.U32(0), 555u);
    Serve(555, FileTest::Pattern(300, 3));
    m_splash.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(ReadStream(555), FileTest::Pattern(300, 3));
    EXPECT_EQ(access(m_dir.File("VlmDemo.tmp").c_str(), F_OK), -1);
    DownloadSetFoldersForTest(nullptr, nullptr);
    PatchSetProgramPath(nullptr);
}

TEST_F(DownloadSplashTest, SignedProgramFileIsWrittenBesideTheProgramAndStarted) {
    ASSERT_EQ(sodium_init() >= 0, true);
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof(hex), publicKey, sizeof(publicKey));
    ASSERT_TRUE(PatchSetPublicKeyHex(hex));
    const std::string script = "#!/bin/sh\necho \"$@\" > \"$0.args\"\n";
    std::vector<uint8_t> image(script.begin(), script.end());
    std::vector<uint8_t> signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, image.data(), image.size(), secretKey);
    const std::u16string folder = FileTest::Widen(m_dir.Path());
    DownloadSetFoldersForTest(folder.c_str(), folder.c_str());
    PatchSetProgramPath((folder + u"/VlmDemo").c_str());
    PatchSetArguments(u" -x");
    PatchSetLockFolder(m_dir.Path().c_str());
    DownloadSetSignatureBaseId(7000);
    static std::atomic<int> result;
    result = -1;
    const std::u16string host = FileTest::Widen("127.0.0.1:" + std::to_string(m_server.GetPort()));
    m_splash = std::thread([&] {
        FcInitialize(m_archive, host.c_str());
        result = static_cast<int>(DownloadSplashLoop(0, 0, nullptr, 0));
    });
    for (const Peers::FilePacket& p : Greet(m_server, 555, MASTER_FILE))
        m_seq = p.sequence;
    std::vector<uint32_t> asked;
    Peers::FilePacket request;
    while (asked.size() < 3) {
        ASSERT_TRUE(ReadRequest(&request));
        for (size_t at = 0; at + 8 <= request.payload.size(); at += 8) {
            const uint32_t fileId = request.U32(at);
            asked.push_back(fileId);
            if (fileId == MASTER_FILE)
                Serve(MASTER_FILE, MasterTable({{7000, 210}}));
            else if (fileId == 555)
                Serve(555, image);
            else if (fileId == 210)
                Serve(210, signature);
        }
    }
    m_splash.join();
    EXPECT_EQ(result.load(), 0);  // a new program was started
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.File("VlmDemo.tmp")), script);
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
        started = access(m_dir.File("VlmDemo.tmp.args").c_str(), F_OK) == 0;
        usleep(10000);
    }
    EXPECT_TRUE(started);
    PatchUnlock();
    PatchSetPublicKeyHex(nullptr);
    PatchSetProgramPath(nullptr);
    PatchSetArguments(nullptr);
    PatchSetLockFolder(nullptr);
    DownloadSetSignatureBaseId(0);
    DownloadSetFoldersForTest(nullptr, nullptr);
}

}  // namespace
