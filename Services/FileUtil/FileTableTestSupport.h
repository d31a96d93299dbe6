/*
 * Writes a small name database to disk for the tests. WriteDatabase lays the pairs out as an array
 * of entries, lets a packfile serialize it by the declarations here, and hands the bytes to
 * WriteBytes.
 */
#pragma once
// Test support of the file-name database: writes a database of (file id,
// stored name) entries, ids ascending, as the build environment keeps it.

#include "Services/FileUtil/FileTable.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace FileDbTest {

// Repeats the layout that FileTable.cpp keeps private; the two must stay alike, or the loader
// would misread what is written here.
struct __attribute__((packed)) Entry {
    uint32_t fileId;
    const wchar* name;
};
struct __attribute__((packed)) Table {
    PackArray<Entry> entries;
};
inline const PackTypeDef ENTRY_V0[] = {
    {PACK_DEF_DWORD, "fileId", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "FileNameEntryV0", nullptr, 8, nullptr},
};
inline const PackTypeDef TABLE_V0[] = {
    {PACK_DEF_ARRAY, "entries", ENTRY_V0, 0, nullptr},
    {PACK_DEF_END, "FileNameTableV0", nullptr, 8, nullptr},
};

inline void WriteBytes(const std::string& path, const void* data, size_t bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this function alone; the caller runs on with the test marked failed.
    ASSERT_NE(f, nullptr);
    fwrite(data, 1, bytes, f);
    fclose(f);
}

// "FileDb102_data.dat" in the share directory.
inline void WriteDatabase(const std::string& share, const std::vector<std::pair<uint32_t, std::u16string>>& names) {
    std::vector<Entry> entries;
    // Bound by reference, so that c_str points into the caller's strings, which outlive the Write
    // below.
    for (const auto& [id, name] : names)
        entries.push_back({id, name.c_str()});
    Table table{{static_cast<uint32_t>(entries.size()), entries.data()}};
    NPackFile::CPackFile* pf = PackFileCreate(FILE_TABLE_FILE_TYPE);
    pf->WriteChunk(FILE_TABLE_CHUNK, 0, TABLE_V0, &table);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    WriteBytes(share + "/FileDb102_data.dat", out.Ptr(), out.Count());
}

}  // namespace FileDbTest
