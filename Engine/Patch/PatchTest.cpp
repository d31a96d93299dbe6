/*
 * Runs the self-patch on real files, processes and locks inside a temporary folder. The fixture
 * points the module's statics at that folder and at a fresh key pair, and puts them back
 * afterwards. A small shell script stands in for the program image; the ".args" file it writes
 * proves that it was started and with which arguments. Other tests use folders as names that
 * cannot be written, a running copy of sleep, and a killed child that held the lock.
 */
#include "Engine/Patch/Patch.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Widens byte by byte, which is right for ASCII paths only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Gives -1 for a missing file, so that 0 can only mean an empty one.
off_t SizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A program that writes its arguments beside itself.
const std::string SCRIPT = "#!/bin/sh\necho \"$@\" > \"$0.args\"\n";

// Waits up to 500 times 10 ms, about five seconds. The shell creates the file before echo fills
// it, so another 20 ms gives the text time to arrive.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !Exists(path); ++i)
        usleep(10000);
    usleep(20000);
    return Exists(path);
}

class PatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sodium_init() >= 0, true);
        // A lock file in the test's own folder keeps the tests from waiting on a real program of
        // this user.
        PatchSetLockFolder(m_dir.Path().c_str());
        PatchSetArguments(u" -user a b");
        m_program = m_dir.File("VlmDemo");
        crypto_sign_keypair(m_public, m_secret);
        // Two digits for each of the 32 key bytes and a terminator, 65 in all.
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof(hex), m_public, sizeof(m_public));
        ASSERT_TRUE(PatchSetPublicKeyHex(hex));
    }
    void TearDown() override {
        // A successful launch leaves the lock held, and the module's statics outlive the fixture,
        // so both are reset for the next test.
        PatchUnlock();
        PatchSetProgramPath(nullptr);
        PatchSetArguments(nullptr);
        PatchSetLockFolder(nullptr);
        PatchSetPublicKeyHex(nullptr);
    }
    // A detached signature holds only its own 64 bytes, not the image, which is the form
    // PatchVerifyImage takes.
    std::vector<uint8_t> Sign(const std::string& image) {
        std::vector<uint8_t> signature(crypto_sign_BYTES);
        crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                             m_secret);
        return signature;
    }

    TestSupport::CTempDir m_dir;
    std::string m_program;
    uint8_t m_public[crypto_sign_PUBLICKEYBYTES];
    uint8_t m_secret[crypto_sign_SECRETKEYBYTES];
};

// Plays the second step of a patch: the set program path makes this process look like the ".tmp"
// copy, so PatchStartup copies that file to the base name and starts it.
TEST_F(PatchTest, TemporaryCopyReplacesTheProgramAndStartsItWithoutImage) {
    TestSupport::WriteFileText(m_program + ".tmp", SCRIPT);
    chmod((m_program + ".tmp").c_str(), 0755);
    PatchSetProgramPath(Wide(m_program + ".tmp").c_str());
    EXPECT_EQ(PatchStartup(), 0u);
    EXPECT_EQ(TestSupport::ReadFileText(m_program), SCRIPT);
    ASSERT_TRUE(WaitForFile(m_program + ".args"));
    // The launch from PatchStartup passes 0 for extra, so " -image" is not added.
    EXPECT_EQ(TestSupport::ReadFileText(m_program + ".args"), "-user a b\n");
    struct stat st;
    ASSERT_EQ(stat(m_program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(PatchTest, NormalStartEmptiesTmpAndDeletesNumberedCopiesUpToTheFirstGap) {
    // The gap at ".002" is deliberate: the clean-up removes 000 and 001, fails on 002 and stops,
    // so 003 stays.
    for (const char* ext : {".tmp", ".000", ".001", ".003"})
        TestSupport::WriteFileText(m_program + ext, "old image");
    PatchSetProgramPath(Wide(m_program).c_str());
    EXPECT_EQ(PatchStartup(), 1u);
    EXPECT_EQ(SizeOf(m_program + ".tmp"), 0);
    EXPECT_FALSE(Exists(m_program + ".000"));
    EXPECT_FALSE(Exists(m_program + ".001"));
    EXPECT_TRUE(Exists(m_program + ".003"));
}

TEST_F(PatchTest, SignedImageIsWrittenAndStartedWithImage) {
    // The target must exist, or PatchWriteAndLaunch would fall back to the test's own executable
    // and write beside that.
    TestSupport::WriteFileText(m_program, "installed");
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), Wide(m_program).c_str(), 1,
                                  Sign(SCRIPT).data(), crypto_sign_BYTES),
              1u);
    // The image goes to the temporary name only; replacing "installed" is left to the started
    // copy.
    EXPECT_EQ(TestSupport::ReadFileText(m_program + ".tmp"), SCRIPT);
    ASSERT_TRUE(WaitForFile(m_program + ".tmp.args"));
    EXPECT_EQ(TestSupport::ReadFileText(m_program + ".tmp.args"), "-user a b -image\n");
}

TEST_F(PatchTest, ImageWithoutAValidSignatureOrKeyIsNeitherWrittenNorStarted) {
    std::vector<uint8_t> bad = Sign(SCRIPT);
    // One flipped bit is enough to make the signature fail.
    bad[0] ^= 1;
    const std::u16string path = Wide(m_program);
    TestSupport::WriteFileText(m_program, "installed");
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), path.c_str(), 0, bad.data(),
                                  crypto_sign_BYTES),
              0u);
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), path.c_str(), 0, nullptr, 0),
              0u);
    // With the key removed, even a correct signature is refused.
    PatchSetPublicKeyHex(nullptr);
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), path.c_str(), 0,
                                  Sign(SCRIPT).data(), crypto_sign_BYTES),
              0u);
    EXPECT_FALSE(Exists(m_program + ".tmp"));
    // Four digits instead of 64 are not a key.
    EXPECT_FALSE(PatchSetPublicKeyHex("00ff"));
}

// A temporary name that cannot be made at all (its folder is gone) is not
// a running copy: no numbered names are tried.
TEST_F(PatchTest, ImageThatCannotBeWrittenWhereNoCopyRunsStopsAtOnce) {
    const std::string program = m_dir.File("gone") + "/VlmDemo";
    // A null path makes PatchWriteAndLaunch use this one, which is taken without a check that it
    // exists.
    PatchSetProgramPath(Wide(program).c_str());
    TestSupport::CLogLines log;
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), nullptr, 0,
                                  Sign(SCRIPT).data(), crypto_sign_BYTES),
              0u);
    EXPECT_TRUE(log.Has("GetFileAttributes() failed for '" + program + ".tmp'"));
    // One failed open and no more shows that the numbered names were not tried.
    EXPECT_EQ(log.Count("Patch open of"), 1u);
    EXPECT_FALSE(log.Has("Tried and failed"));
}

// A temporary name that is taken (here by a folder) passes the image to
// the numbered names from ".000"; after 1000 of them it gives up.
TEST_F(PatchTest, TakenTemporaryNamesPassTheImageOnToNumberedNames) {
    TestSupport::WriteFileText(m_program, "installed");
    // Opening a folder for writing fails, but the name exists, so the writer moves on to ".000".
    mkdir((m_program + ".tmp").c_str(), 0755);
    const std::vector<uint8_t> signature = Sign(SCRIPT);
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), Wide(m_program).c_str(), 0,
                                  signature.data(), crypto_sign_BYTES),
              1u);
    EXPECT_EQ(TestSupport::ReadFileText(m_program + ".000"), SCRIPT);
    ASSERT_TRUE(WaitForFile(m_program + ".000.args"));
    PatchUnlock();
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        snprintf(name, sizeof(name), ".%03d", i);
        // The first launch left a file at ".000", which has to go before a folder can take its
        // name.
        unlink((m_program + name).c_str());
        mkdir((m_program + name).c_str(), 0755);
    }
    TestSupport::CLogLines log;
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), Wide(m_program).c_str(), 0,
                                  signature.data(), crypto_sign_BYTES),
              0u);
    EXPECT_TRUE(log.Has("Tried and failed 1000 times to write temp-exe. Giving up!"));
    // One try for ".tmp" and 1000 for the numbers.
    EXPECT_EQ(log.Count("Patch open of"), 1001u);
}

TEST_F(PatchTest, RunningTemporaryCopyIsMovedAsideForTheNewImage) {
    // A running program cannot be opened for writing.
    TestSupport::WriteFileText(m_program + ".tmp", "");
    {
        // The inner block closes the output stream before the fork; while the file was open for
        // writing, execl would fail.
        std::ifstream in("/bin/sleep", std::ios::binary);
        std::ofstream out(m_program + ".tmp", std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    chmod((m_program + ".tmp").c_str(), 0755);
    const pid_t child = fork();
    if (child == 0) {
        execl((m_program + ".tmp").c_str(), "sleep", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Gives the child time to reach execl; until then the file is not busy and would simply be
    // overwritten.
    usleep(200000);
    TestSupport::WriteFileText(m_program, "installed");
    EXPECT_EQ(PatchWriteAndLaunch(SCRIPT.data(), static_cast<uint32_t>(SCRIPT.size()), Wide(m_program).c_str(), 0,
                                  Sign(SCRIPT).data(), crypto_sign_BYTES),
              1u);
    EXPECT_EQ(TestSupport::ReadFileText(m_program + ".tmp"), SCRIPT);
    // The script is far shorter than 1000 bytes, so this size shows that ".000" is the moved
    // binary.
    EXPECT_GT(SizeOf(m_program + ".000"), 1000);  // the running copy
    // Ends the five-second sleep early, and waitpid then reaps the child.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(PatchTest, LockOfAKilledHolderIsTakenOver) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child opens the lock file itself, after the fork, so the lock belongs to it alone.
        PatchLock();
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child reports that it has the lock, so the kill cannot come too early.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // SIGKILL cannot be caught, so the child has no chance to call PatchUnlock.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    PatchLock();  // returns: the kernel freed the lock
    PatchUnlock();
    close(ready[0]);
    close(ready[1]);
}

TEST(PatchNameTest, TemporaryNames) {
    EXPECT_TRUE(PatchIsTemporaryName(u"/x/VlmDemo.tmp"));
    EXPECT_TRUE(PatchIsTemporaryName(u"/x/VlmDemo.042"));
    EXPECT_FALSE(PatchIsTemporaryName(u"/x/VlmDemo"));
    // One letter among the digits rules the suffix out.
    EXPECT_FALSE(PatchIsTemporaryName(u"/x/VlmDemo.4a2"));
    // The dot belongs to the folder, not to the file name.
    EXPECT_FALSE(PatchIsTemporaryName(u"/x.tmp/VlmDemo"));
}

}  // namespace
