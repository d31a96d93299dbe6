#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileTestSupport.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <fstream>
#include <string>

namespace {

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST(FileHandle, DiskFiles) {
    TestSupport::CTempDir dir;
    const std::u16string missing = Widen(dir.File("missing.bin"));
    uint32_t error = 99;
    EXPECT_EQ(FileOpen(missing.c_str(), FILE_OPEN_READ, &error), nullptr);
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);
    EXPECT_EQ(FileOpen(missing.c_str(), FILE_OPEN_READ, nullptr), nullptr);

    std::ofstream(dir.File("data.bin"), std::ios::binary) << "abc";
    const std::u16string path = Widen(dir.File("data.bin"));
    File::CFileHandle* handle = FileOpen(path.c_str(), FILE_OPEN_READ, &error);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(error, FILE_ERROR_NONE);
    EXPECT_EQ(handle->GetRefCount(), 1u);
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    ASSERT_EQ(bytes, 3u);
    EXPECT_EQ(memcmp(data, "abc", 3), 0);
    EXPECT_EQ(handle->m_lockCount, 1);
    FileReleaseData(handle, data);
    EXPECT_EQ(handle->m_lockCount, 0);
    handle->Release();

    // A write replaces the whole contents; a later open reads them back.
    handle = FileOpen(Widen(dir.File("new.bin")).c_str(), FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(handle, nullptr);
    FileWrite(handle, "0123456789", 10, 0);
    FileWrite(handle, "xy", 2, 0);
    handle->Release();
    handle = FileOpen(Widen(dir.File("new.bin")).c_str(), FILE_OPEN_READ, nullptr);
    ASSERT_NE(handle, nullptr);
    data = FileReadAll(handle, &bytes);
    ASSERT_EQ(bytes, 2u);
    EXPECT_EQ(memcmp(data, "xy", 2), 0);
    FileReleaseData(handle, data);
    handle->Release();
}

struct CallbackLog {
    std::vector<uint32_t> flags;
    std::vector<uint32_t> sizes;
    int result = 0;
};

int LogCallback(const void*, uint32_t bytes, uint32_t offset, uint32_t total, uint32_t flags, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(total, bytes);
    log->flags.push_back(flags);
    log->sizes.push_back(bytes);
    return log->result;
}

TEST(FileHandle, DiskDataCallbackTakesTheDataAndHearsTheClose) {
    TestSupport::CTempDir dir;
    std::ofstream(dir.File("data.bin"), std::ios::binary) << "abcdef";
    const std::u16string path = Widen(dir.File("data.bin"));
    for (int result : {0, 1}) {
        CallbackLog log;
        log.result = result;
        File::CFileHandle* handle = FileOpenEx(path.c_str(), FILE_OPEN_READ, LogCallback, nullptr, &log, nullptr);
        ASSERT_NE(handle, nullptr);
        uint32_t bytes = 99;
        const void* data = FileReadAll(handle, &bytes);
        // A callback that answers nonzero has taken the data.
        EXPECT_EQ(data == nullptr, result != 0);
        EXPECT_EQ(bytes, result ? 0u : 6u);
        FileReleaseData(handle, data);
        EXPECT_EQ(handle->m_lockCount, 0);
        HandleRelease(handle);
        EXPECT_EQ(log.flags, (std::vector<uint32_t>{FILE_EVENT_FIRST | FILE_EVENT_LAST, FILE_EVENT_CLOSE}));
        EXPECT_EQ(log.sizes, (std::vector<uint32_t>{6, 0}));
    }
}

// A handle's last release lets the file go: a file changed on disk after
// it is read and released reads anew at the next open, for a handle with a
// data callback too.
TEST(FileHandle, AReleasedFileReadsAnewOnTheNextOpen) {
    TestSupport::CTempDir dir;
    const std::u16string path = Widen(dir.File("data.bin"));
    CallbackLog log;
    for (const bool callback : {false, true}) {
        std::string contents;
        for (const char* written : {"abc", "wxyz"}) {
            std::ofstream(dir.File("data.bin"), std::ios::binary | std::ios::trunc) << written;
            File::CFileHandle* handle =
                FileOpenEx(path.c_str(), FILE_OPEN_READ, callback ? LogCallback : nullptr, nullptr, &log, nullptr);
            ASSERT_NE(handle, nullptr);
            uint32_t bytes = 0;
            const void* data = FileReadAll(handle, &bytes);
            contents.append(static_cast<const char*>(data), bytes).append("|");
            FileReleaseData(handle, data);
            HandleRelease(handle);
        }
        EXPECT_EQ(contents, "abc|wxyz|") << callback;
    }
}

TEST(FileHandle, HandlesBeyondThePoolComeFromTheHeap) {
    TestSupport::CTempDir dir;
    std::ofstream(dir.File("data.bin"), std::ios::binary) << "abc";
    const std::u16string path = Widen(dir.File("data.bin"));
    std::vector<File::CFileHandle*> handles;
    for (uint32_t i = 0; i <= FILE_HANDLE_POOL_RECORDS; ++i) {
        handles.push_back(FileOpen(path.c_str(), FILE_OPEN_READ, nullptr));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    uint32_t pooled = 0;
    for (File::CFileHandle* handle : handles)
        pooled += FileHandleIsPooled(handle);
    EXPECT_EQ(pooled, FILE_HANDLE_POOL_RECORDS);
    EXPECT_FALSE(FileHandleIsPooled(handles.back()));
    uint32_t bytes = 0;
    const void* data = FileReadAll(handles.back(), &bytes);
    EXPECT_EQ(bytes, 3u);
    FileReleaseData(handles.back(), data);
    for (File::CFileHandle* handle : handles)
        HandleRelease(handle);
    // Records went back: the pool serves again.
    File::CFileHandle* again = FileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
    EXPECT_TRUE(FileHandleIsPooled(again));
    HandleRelease(again);
}

using FileHandleArchive = FileTest::CArchiveFixture;

TEST_F(FileHandleArchive, FileIdPathsNameArchiveStreamsNeverDiskFiles) {
    // A missing stream is the archive's error, not the disk's.
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(5, path));
    uint32_t error = 0;
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_FOUND);
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ, nullptr), nullptr);
    EXPECT_FALSE(FileExists(path));

    WriteStream(5, FileTest::Bytes{1, 2, 3});
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->m_file, nullptr);
    EXPECT_EQ(handle->m_fileId, 5u);
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    ASSERT_EQ(bytes, 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[2], 3);
    FileReleaseData(handle, data);
    HandleRelease(handle);

    // A file-id path with a stream character beyond 8 bits names no stream:
    // 256 + 300 would be stream 44 once cut to the archive's 8 bits.
    const wchar wide[] = {256 + 4, 256, 256 + 300, 0};
    uint32_t stream = 0;
    ASSERT_EQ(FileConvertPathToId(wide, &stream), 5u);
    EXPECT_EQ(stream, 300u);
    for (const uint32_t flags : {FILE_OPEN_WRITE, FILE_OPEN_READ | FILE_OPEN_WRITE, FILE_OPEN_READ}) {
        EXPECT_EQ(FileOpen(wide, flags, &error), nullptr) << flags;
        EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_FOUND) << flags;
    }
    EXPECT_EQ(FileOpen(wide, 0, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NO_STREAM);
    EXPECT_FALSE(FileExists(wide));
    EXPECT_FALSE(m_archive->StreamExists(5, 44));
}

// A disk handle is ready once its file is read; an archive handle opened to
// write a stream that does not exist yet is ready at once, reads nothing
// and gives nothing back, and its write makes the stream.
TEST_F(FileHandleArchive, HandlesAreReadyAndAStreamStillToBeWrittenReadsNothing) {
    const std::string disk = m_dir.File("data.bin");
    std::ofstream(disk, std::ios::binary) << "abc";
    File::CFileHandle* handle = FileOpen(Widen(disk).c_str(), FILE_OPEN_READ, nullptr);
    ASSERT_NE(handle, nullptr);
    uint32_t bytes = 0;
    FileReleaseData(handle, FileReadAll(handle, &bytes));
    EXPECT_NE(FileIsReady(handle, 1, nullptr), 0);
    HandleRelease(handle);

    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(9, path));
    uint32_t error = 99;
    handle = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(error, 0u);
    error = 99;
    EXPECT_EQ(FileIsReady(handle, 1, &error), 1);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(FileIsReady(handle, 0, nullptr), 1);
    bytes = 99;
    const void* data = FileReadAll(handle, &bytes);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    FileReleaseData(handle, data);
    EXPECT_EQ(handle->m_lockCount, 0);
    FileWrite(handle, "\x01\x02", 2, 0);
    HandleRelease(handle);
    EXPECT_EQ(ReadStream(9), (FileTest::Bytes{1, 2}));
}

// Files opened and not yet read hold no reader of another file back: a
// whole-file read of the last one opened ends while the others wait to be
// asked for their data (the last one starts while its reader waits, or
// with others queued behind it). The first file is large, so that its read
// is still going when the reader of the last one begins to wait.
TEST_F(FileHandleArchive, AReadEndsWhileFilesOpenedBeforeItWait) {
    const uint32_t sizes[3] = {8u << 20, 106, 107};
    for (uint32_t i = 0; i < 3; ++i)
        WriteStream(5 + i, FileTest::Pattern(sizes[i], 5 + i));
    for (const uint32_t count : {2u, 3u}) {
        ASSERT_TRUE(Reopen());
        wchar paths[3][FILE_ID_PATH_CHARS];
        File::CFileHandle* handles[3] = {};
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(FileMakeIdPath(5 + i, paths[i]));
            handles[i] = FileOpen(paths[i], FILE_OPEN_READ, nullptr);
            ASSERT_NE(handles[i], nullptr);
        }
        File::CFileHandle* last = handles[count - 1];
        auto read = std::async(std::launch::async, [last] {
            uint32_t bytes = 0;
            const void* data = FileReadAll(last, &bytes);
            FileReleaseData(last, data);
            return bytes;
        });
        const bool ended = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(ended) << count << ": the read waits for the files opened before it";
        for (uint32_t i = 0; i + 1 < count; ++i) {
            uint32_t bytes = 0;
            const void* data = FileReadAll(handles[i], &bytes);
            EXPECT_EQ(bytes, sizes[i]);
            FileReleaseData(handles[i], data);
        }
        EXPECT_EQ(read.get(), sizes[count - 1]) << count;
        for (uint32_t i = 0; i < count; ++i)
            HandleRelease(handles[i]);
    }
}

TEST(FileHandleDeathTest, MisuseAsserts) {
    TestSupport::CTempDir dir;
    std::ofstream(dir.File("data.bin"), std::ios::binary) << "abc";
    const std::u16string path = Widen(dir.File("data.bin"));
    EXPECT_DEATH(
        {
            File::CFileHandle* handle = FileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
            FileWrite(handle, "x", 1, 0);
        },
        "m_flags & FILE_OPEN_WRITE");
    EXPECT_DEATH(
        {
            File::CFileHandle* handle = FileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
            uint32_t bytes;
            FileReadAll(handle, &bytes);
            handle->Release();
        },
        "!m_lockCount");
    // A handle opened only to write reads nothing, asks nothing and gives
    // nothing back.
    const std::u16string written = Widen(dir.File("written.bin"));
    EXPECT_DEATH(
        {
            File::CFileHandle* handle = FileOpen(written.c_str(), FILE_OPEN_WRITE, nullptr);
            uint32_t bytes;
            FileReadAll(handle, &bytes);
        },
        "m_flags & FILE_OPEN_READ");
    EXPECT_DEATH(
        {
            File::CFileHandle* handle = FileOpen(written.c_str(), FILE_OPEN_WRITE, nullptr);
            FileIsReady(handle, 0, nullptr);
        },
        "m_flags & FILE_OPEN_READ");
    EXPECT_DEATH(
        {
            File::CFileHandle* handle = FileOpen(written.c_str(), FILE_OPEN_WRITE, nullptr);
            FileReleaseData(handle, nullptr);
        },
        "m_flags & FILE_OPEN_READ");
}

}  // namespace
