#include "Services/File3/File.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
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
}

}  // namespace
