/*
 * The fixture opens an archive for reading and writing and makes it the default one, so the
 * file-id paths that the stream helpers build lead to it. Those helpers use the ordinary open,
 * read, write and release calls, while the disk helpers work on raw files. Reopening waits until
 * the archive is idle, releases it and opens the same path again. A second class offers such an
 * archive as a plain object, whose user checks that it opened.
 */
#pragma once
// Test support for the archive file layer: an archive in a temporary
// directory that can be closed and opened again, log capture, and byte
// helpers.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace FileTest {

using Bytes = std::vector<uint8_t>;

// Each char becomes one UTF-16 unit without decoding, so paths must be ASCII.
inline std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The same size and seed always give the same bytes, so a test can rebuild the expected data.
inline Bytes Pattern(size_t n, uint32_t seed) {
    Bytes data(n);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : data) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after few steps.
        // Seed 0 starts x at 1, the first step makes it 1103527590, and the first byte is 198.
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

// A missing file reads as empty.
inline Bytes ReadDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteDisk(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An archive file in a temporary directory, open as the default archive.
class CArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Open()); }
    void TearDown() override { Close(); }

    bool Open(uint32_t flags = FILE_OPEN_READ | FILE_OPEN_WRITE, int* corrupt = nullptr) {
        const std::u16string path = Widen(Path());
        uint32_t error = 0;
        // A closed archive's file goes once its last write has completed.
        for (int attempt = 0; attempt < 500; ++attempt) {
            m_archive = FileArchiveOpen(path.c_str(), 104, flags, &error, nullptr, corrupt, 1);
            // Only a sharing error is tried again, for about 5 seconds at most; any other error
            // ends the loop at once.
            if (m_archive || error != FILE_ERROR_SHARING)
                break;
            ThreadSleep(10);
        }
        if (m_archive)
            FileSetDefaultArchive(m_archive);
        return m_archive != nullptr;
    }
    void WaitIdle() {
        for (int i = 0; i < 4000 && m_archive && !m_archive->IsIdle(); ++i)
            ThreadSleep(5);
        // A failed assertion leaves only this function, so Close still releases the archive.
        ASSERT_TRUE(!m_archive || m_archive->IsIdle());
    }
    void Close() {
        if (!m_archive)
            return;
        WaitIdle();
        m_archive->Release();
        // The null pointer makes a second Close, such as the one in TearDown, do nothing.
        m_archive = nullptr;
    }
    bool Reopen(uint32_t flags = FILE_OPEN_READ | FILE_OPEN_WRITE, int* corrupt = nullptr) {
        Close();
        return Open(flags, corrupt);
    }
    std::string Path() const { return m_dir.File("Local.dat"); }

    // The whole contents of a stream, or nothing when it cannot be opened.
    Bytes ReadStream(FileId fileId, uint32_t stream = 0, uint32_t* error = nullptr) {
        wchar path[FILE_ID_PATH_CHARS];
        if (!FileMakeIdStreamPath(fileId, stream, path)) {
            ADD_FAILURE() << "no path for " << fileId << " stream " << stream;
            return {};
        }
        File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, error);
        if (!handle)
            return {};
        uint32_t bytes = 0;
        const void* data = FileReadAll(handle, &bytes);
        Bytes out;
        // The buffer is only lent, so the bytes are copied before it is given back.
        if (data)
            out.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        // Due even when data is null, since every read call is paired with a release.
        FileReleaseData(handle, data);
        HandleRelease(handle);
        return out;
    }
    void WriteStream(FileId fileId, const Bytes& bytes, uint32_t stream = 0) {
        wchar path[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdStreamPath(fileId, stream, path));
        File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, nullptr);
        ASSERT_NE(handle, nullptr);
        FileWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        HandleRelease(handle);
    }
    // The stored offset of a stream in the disk file.
    uint64_t StoredOffset(FileId fileId, uint32_t stream = 0) {
        TFArray<ArchiveFileListRecord> files;
        m_archive->ListStreams(&files);
        for (const ArchiveFileListRecord& r : files) {
            // One record covers a range of file ids: a record for 5 to 8 also answers for 6.
            if (r.lowFileId <= fileId && fileId <= r.highFileId && r.stream == stream)
                return r.offset;
        }
        ADD_FAILURE() << "no stream " << fileId;
        return 0;
    }

    TestSupport::CTempDir m_dir;
    IArchive* m_archive = nullptr;
};

// An empty archive in a temporary folder, the default one while it lives.
class CDefaultArchive {
public:
    CDefaultArchive() {
        uint32_t error = 0;
        m_archive = FileArchiveOpen(Widen(m_dir.File("Local.dat")).c_str(), 104,
                                    FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        if (m_archive)
            FileSetDefaultArchive(m_archive);
    }
    // The body runs before m_dir is destroyed, so the archive is released while its folder still
    // exists.
    ~CDefaultArchive() {
        for (int i = 0; i < 4000 && m_archive && !m_archive->IsIdle(); ++i)
            ThreadSleep(5);
        if (m_archive)
            m_archive->Release();
    }
    bool IsOpen() const { return m_archive != nullptr; }

private:
    TestSupport::CTempDir m_dir;
    IArchive* m_archive = nullptr;
};

}  // namespace FileTest
