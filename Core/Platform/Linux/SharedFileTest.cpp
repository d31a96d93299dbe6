/*
 * Tests shared files against real files in a temporary directory. Each test opens paths through
 * FileSyncOpen, looks at content through LockData and UnlockData, and compares the file on disk
 * after writes. Records count their users, so a test releases every file it opened, and TearDown
 * checks the count of open files to find one left behind. A hook that makes reads fail and a
 * second holder of a file provide the failures.
 */
#include "Core/Platform/Common/SharedFile.h"

#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Linux/FileTestHolder.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using TestSupport::CTempDir;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

// Each byte becomes one 16-bit character, which is right for ASCII paths only.
std::u16string W(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Waits up to ten seconds for the record's content.
bool WaitReady(IFile* file) {
    for (int i = 0; i < 10000 && !file->IsReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more after the loop, so content that arrives during the last sleep still counts.
    return file->IsReady() != 0;
}

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformShutdown();
        PlatformResetForTest();
    }
    void TearDown() override {
        // Removed first, so that a failing read set up by one test cannot reach the next.
        FileAsyncSetFailHookForTest(nullptr);
        // Fatal when a record left a file open.
        PlatformShutdown();
        EXPECT_EQ(PerfGet(PERF_FILE_OPEN), 0u);
    }

    int Open(const std::string& path, uint32_t flags, uint32_t mode, IFile** file, uint32_t* error) {
        return FileSyncOpen(W(path).c_str(), flags, mode, file, error);
    }
    // The content as a string, checking the two zero bytes behind it.
    std::string Content(IFile* file) {
        // A value no test file has as its size, so a LockData that left it alone would be noticed.
        uint32_t size = 0xDEAD;
        const void* data = file->LockData(&size);
        // Distinct from "", which stands for content that is there but empty.
        if (!data)
            return "<none>";
        const auto* bytes = static_cast<const char*>(data);
        EXPECT_EQ(bytes[size], 0);
        EXPECT_EQ(bytes[size + 1], 0);
        // Copied before the unlock, after which the bytes may be freed.
        std::string text(bytes, size);
        file->UnlockData(data);
        return text;
    }

    CTempDir m_dir;
};

// A second open through a roundabout path must give the same pointer and no second open file.
TEST_F(SharedFileTest, OnePathGivesOneRecordThatLoadsTheContent) {
    const std::string path = m_dir.File("a.txt");
    WriteFileText(path, "hello world");
    IFile* first = nullptr;
    IFile* second = nullptr;
    uint32_t error = 0xDEAD;
    ASSERT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &first, &error), 1);
    EXPECT_EQ(error, 0u);
    // Straight after the open the content comes complete.
    EXPECT_EQ(Content(first), "hello world");
    EXPECT_TRUE(first->IsReady());
    ASSERT_EQ(Open(m_dir.Path() + "/./sub/../a.txt", FILE_OPEN_READ | FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING,
                   &second, &error),
              1);
    EXPECT_EQ(second, first);
    // Exactly the two openers: the read's own reference is gone before the buffer counts as done,
    // and Content has waited for that.
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(PerfGet(PERF_FILE_OPEN), 1u);
    EXPECT_NE(first->GetWriteTime(), 0u);
    // One user remains, so the file has to stay open until first is released too.
    second->Release();
    EXPECT_EQ(PerfGet(PERF_FILE_OPEN), 1u);
    first->Release();

    // Names that differ in case are different files here.
    WriteFileText(m_dir.File("A.txt"), "upper");
    ASSERT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &first, &error), 1);
    ASSERT_EQ(Open(m_dir.File("A.txt"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &second, &error), 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(Content(first), "hello world");
    EXPECT_EQ(Content(second), "upper");
    first->Release();
    second->Release();
}

TEST_F(SharedFileTest, OpenFailuresGiveTheirErrorCodes) {
    WriteFileText(m_dir.File("a.txt"), "a");
    struct Case {
        std::string path;
        uint32_t flags;
        uint32_t mode;
        uint32_t error;
    };
    // Covers a missing file for reader and writer, a missing directory, creating a file that
    // exists, a name of 300 characters where Linux file systems usually allow 255 bytes, and a
    // directory opened as a file.
    const Case cases[] = {
        {m_dir.File("missing.txt"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File("missing.txt"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File("nodir/a.txt"), FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_BAD_PATH},
        {m_dir.File("a.txt"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, FILE_ERROR_ACCESS},
        {m_dir.File(std::string(300, 'b')), FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_NOT_FOUND},
        {m_dir.Path(), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Starts as a non-null pointer, so the check below proves that a failed open clears it.
        IFile* file = reinterpret_cast<IFile*>(1);
        uint32_t error = 0xDEAD;
        EXPECT_EQ(Open(c.path, c.flags, c.mode, &file, &error), 0) << c.path;
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(SharedFileTest, TheFirstOpenerDecidesWhetherTheRecordIsWritable) {
    const std::string path = m_dir.File("s.txt");
    WriteFileText(path, "shared");
    IFile* reader = nullptr;
    IFile* writer = reinterpret_cast<IFile*>(1);
    uint32_t error = 0;
    // FILE_OPEN_SHARED skips the writable open, so the record stores FILE_ERROR_SHARING for later
    // writers.
    ASSERT_EQ(Open(path, FILE_OPEN_READ | FILE_OPEN_SHARED, FILE_MODE_OPEN_EXISTING, &reader, &error), 1);
    EXPECT_EQ(Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &writer, &error), 0);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    // Readers still join it.
    IFile* again = nullptr;
    // Asking without FILE_OPEN_SHARED makes no difference here, because an existing record is
    // joined as it is.
    ASSERT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &again, &error), 1);
    EXPECT_EQ(again, reader);
    EXPECT_EQ(Content(again), "shared");
    again->Release();
    // The last user goes and the record with it, including the stored error.
    reader->Release();

    // Once it is gone the next opener gets it writable.
    ASSERT_EQ(Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &writer, &error), 1);
    writer->Release();
}

TEST_F(SharedFileTest, AFileAnotherProcessKeepsFromWritingOpensReadOnly) {
    const std::string path = m_dir.File("p.txt");
    WriteFileText(path, "theirs");
    // The other process reads and lets others only read.
    FileTest::CFileHolder holder(path, FILE_OPEN_READ);
    ASSERT_TRUE(holder.Holds()) << holder.OpenError();
    // A writer that comes first gets the error, not a read-only record.
    IFile* writer = reinterpret_cast<IFile*>(1);
    uint32_t error = 0xDEAD;
    // No record exists yet: the error comes straight from the failed open and none is left behind.
    EXPECT_EQ(Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &writer, &error), 0);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    IFile* reader = nullptr;
    error = 0xDEAD;
    // The writable open fails first and the read-only one then succeeds, so the error must end up
    // as zero again.
    ASSERT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &reader, &error), 1);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Content(reader), "theirs");
    writer = reinterpret_cast<IFile*>(1);
    // Reading alone would be allowed, but the write flag makes the whole open fail.
    EXPECT_EQ(Open(path, FILE_OPEN_READ | FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &writer, &error), 0);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    // The record remembers why, also after the other process has gone.
    holder.Release();
    // The file itself could now be opened for writing; the reader's record still answers with the
    // error it stored.
    EXPECT_EQ(Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &writer, &error), 0);
    EXPECT_EQ(error, FILE_ERROR_SHARING);
    reader->Release();
}

TEST_F(SharedFileTest, WriteDataReplacesTheWholeFile) {
    const std::string path = m_dir.File("w.txt");
    WriteFileText(path, "the old and longer content");
    IFile* file = nullptr;
    uint32_t error = 0;
    ASSERT_EQ(Open(path, FILE_OPEN_READ | FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &file, &error), 1);
    uint32_t oldSize = 0;
    // Kept locked across the write below, so two buffers exist for a while.
    const void* old = file->LockData(&oldSize);
    ASSERT_NE(old, nullptr);

    file->WriteData(3, "new");
    // The old content stays with its holder.
    EXPECT_EQ(std::string(static_cast<const char*>(old), oldSize), "the old and longer content");
    // LockData waits for the write to end, so the file on disk can be compared straight after.
    EXPECT_EQ(Content(file), "new");
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(ReadFileText(path), "new");
    // Belongs to the replaced buffer, which is found from the pointer and not through the record.
    file->UnlockData(old);
    // A null pointer, as LockData returns without content, is accepted and ignored.
    file->UnlockData(nullptr);

    // Null bytes are allowed with size 0; the file is then only cut to nothing.
    file->WriteData(0, nullptr);
    EXPECT_EQ(Content(file), "");
    EXPECT_EQ(ReadFileText(path), "");
    file->Release();

    // A record opened without loading holds nothing until it is written.
    ASSERT_EQ(Open(m_dir.File("n.txt"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, &file, &error), 1);
    EXPECT_FALSE(file->IsReady());
    // Must be overwritten with 0 even though LockData returns null.
    uint32_t size = 5;
    EXPECT_EQ(file->LockData(&size), nullptr);
    EXPECT_EQ(size, 0u);
    file->WriteData(4, "made");
    // Here completion is seen by polling IsReady, without LockData's wait.
    ASSERT_TRUE(WaitReady(file));
    file->Release();
    EXPECT_EQ(ReadFileText(m_dir.File("n.txt")), "made");
}

TEST_F(SharedFileTest, AFileTooLargeToHoldIsNotLoaded) {
    const std::string path = m_dir.File("big.bin");
    WriteFileText(path, "");
    // Makes a sparse file of 3 GiB, 3221225472 bytes, which takes almost no disk space.
    ASSERT_EQ(truncate(path.c_str(), 3ll << 30), 0);
    IFile* file = reinterpret_cast<IFile*>(1);
    uint32_t error = 0;
    // The file opens, but LoadContent refuses its size, so the record is released again and the
    // error becomes FILE_ERROR_ACCESS.
    EXPECT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &file, &error), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error, FILE_ERROR_ACCESS);
    // Without loading, the record is there.
    ASSERT_EQ(Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, &file, &error), 1);
    // The size pointer may be null as well.
    EXPECT_EQ(file->LockData(nullptr), nullptr);
    file->Release();
}

// Returns the error an operation should fail with, or 0 to let it through: reads get EIO, writes
// pass.
int FailReads(int isWrite, uint64_t, uint32_t) {
    return isWrite ? 0 : EIO;
}

TEST_F(SharedFileTest, AContentThatCannotBeReadComesBackShort) {
    const std::string path = m_dir.File("r.txt");
    WriteFileText(path, "unreadable");
    FileAsyncSetFailHookForTest(FailReads);
    IFile* file = nullptr;
    uint32_t error = 0;
    // The open succeeds, because the read is only started here and fails later.
    ASSERT_EQ(Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &file, &error), 1);
    // The size falls from 10 to 0, and the content is an empty string rather than missing.
    EXPECT_EQ(Content(file), "");
    file->Release();
}

// These stop on assertions before any file is opened, so no fixture is needed. The messages are
// regular expressions, hence the escaped brackets in the first.
TEST(SharedFileDeathTest, MisuseStops) {
    IFile* file = nullptr;
    EXPECT_DEATH(FileSyncOpen(u"x", FILE_OPEN_WRITE | FILE_OPEN_SHARED, FILE_MODE_OPEN_ALWAYS, &file, nullptr),
                 "\\(flags & WRITE_SHARED_FLAGS\\) != WRITE_SHARED_FLAGS");
    EXPECT_DEATH(FileSyncOpen(u"x", FILE_OPEN_READ, FILE_OPEN_MODES, &file, nullptr), "openMode < FILE_OPEN_MODES");
    EXPECT_DEATH(FileSyncOpen(nullptr, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, &file, nullptr), "path");
}

}  // namespace
