/*
 * Maps archive file ids to local source file names read from a packfile, and separately hands out
 * one stable copy of each distinct file name. FileTableSetShareDirectory has to come before
 * FileTableLoad, which turns the stored names into local ones and keeps them in s_names.
 * FileTableFind searches that list by id, and FileTableResolvePath builds on it, falling back to
 * its input. CFileTable shares none of this state: its set of names points into its own heap.
 */
#include "Services/FileUtil/FileTable.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint32_t FILE_TABLE_OPEN_FLAGS = 5;  // FILE_OPEN_READ and bit 2, for the disk opener
constexpr uint32_t FILE_SERVICE_MEM_CATEGORY = 21;
constexpr uint32_t NAME_TABLE_BLOCK_BYTES = 128;

// Packed, so that name follows fileId directly at offset 4; the fields stand in the order
// FILE_NAME_ENTRY_V0 declares.
struct __attribute__((packed)) FileNameEntry {
    uint32_t fileId;
    const wchar* name;
};
struct __attribute__((packed)) FileNameTable {
    PackArray<FileNameEntry> entries;
};

const PackTypeDef FILE_NAME_ENTRY_V0[] = {
    {PACK_DEF_DWORD, "fileId", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "FileNameEntryV0", nullptr, 8, nullptr},
};
const PackTypeDef FILE_NAME_TABLE_V0[] = {
    {PACK_DEF_ARRAY, "entries", FILE_NAME_ENTRY_V0, 0, nullptr},
    {PACK_DEF_END, "FileNameTableV0", nullptr, 8, nullptr},
};
const PackFilterVersion FILE_NAME_VERSIONS[] = {{FILE_NAME_TABLE_V0, nullptr, 0}};
const PackFilterRow FILE_NAME_ROW = {FILE_TABLE_CHUNK, 1, FILE_NAME_VERSIONS};

struct LocalName {
    uint32_t fileId;
    std::u16string name;  // empty when refused
};

wchar s_shareDirectory[FILE_TABLE_PATH_CHARS];
bool s_loaded;
std::vector<LocalName> s_names;  // in the database's order, by file id

// The stored name with the build machines' root replaced by the local art
// root; empty when the name cannot be used.
std::u16string LocalNameOf(const std::u16string& stored, uint32_t fileId) {
    // substr below throws when its start lies past the end; a name of exactly 32 characters passes
    // and leaves an empty rest.
    if (stored.size() < FILE_TABLE_NAME_PREFIX_CHARS) {
        LogPrintf(LOG_ERROR, "FileTable: the name of file 0x%x is shorter than its prefix", fileId);
        return {};
    }
    const std::u16string rest = stored.substr(FILE_TABLE_NAME_PREFIX_CHARS);
    // Two dots anywhere are enough, so a name like "a..b" is refused as well.
    if (rest.find(u"..") != std::u16string::npos) {
        LogPrintf(LOG_ERROR, "FileTable: the name of file 0x%x leads out of the art root and is refused", fileId);
        return {};
    }
    wchar local[FILE_TABLE_PATH_CHARS];
    ArtRootPath(rest.c_str(), FILE_TABLE_PATH_CHARS, local);
    return local;
}

}  // namespace

void FileTableSetShareDirectory(const wchar* directory) {
    // Null is stored as an empty string, which FileTableLoad takes as nothing to load.
    StrCopy(s_shareDirectory, directory ? directory : u"", FILE_TABLE_PATH_CHARS);
}

void FileTableLoad() {
    // An art root of at most 32 characters makes no local name longer than its stored one: a
    // 42-character name leaves 10 after the prefix, and with a 32-character root is 42 again.
    if (s_loaded || StrLen(ArtRoot()) > FILE_TABLE_NAME_PREFIX_CHARS || !s_shareDirectory[0])
        return;
    wchar path[FILE_TABLE_PATH_CHARS];
    PathAppend(path, s_shareDirectory, u"FileDb102_data.dat", FILE_TABLE_PATH_CHARS);
    File::CFileHandle* handle = FileOpen(path, FILE_TABLE_OPEN_FLAGS, nullptr);
    if (!handle)
        return;
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    NPackFile::CPackFile* packfile = nullptr;
    if (PackFileGetType(bytes, data) == FILE_TABLE_FILE_TYPE)
        packfile = PackFileFromMemory(0, bytes, data);
    FileReleaseData(handle, data);
    handle->Release();
    if (!packfile)
        return;

    // Filtering checks the chunk against its declaration before it is read.
    packfile->ApplyFilters(1, &FILE_NAME_ROW, nullptr);
    // Without the chunk s_loaded stays false, so a later call tries again.
    const auto* root = static_cast<const FileNameTable*>(packfile->LockChunk(FILE_TABLE_CHUNK, 0, nullptr));
    if (root) {
        s_names.clear();
        s_names.reserve(root->entries.count);
        for (uint32_t i = 0; i < root->entries.count; ++i) {
            const FileNameEntry& entry = root->entries.data[i];
            // A null or refused name still gets its row, with an empty name that FileTableFind
            // reports as unknown.
            s_names.push_back(
                {entry.fileId, entry.name ? LocalNameOf(NPackFile::PackReadString(entry.name), entry.fileId) : u""});
        }
        s_loaded = true;
        packfile->UnlockChunk(FILE_TABLE_CHUNK);
    }
    packfile->Release();
}

bool FileTableIsLoaded() {
    return s_loaded;
}

const wchar* FileTableFind(uint32_t fileId) {
    if (!s_loaded)
        return nullptr;
    // The binary search needs ids ascending, and loading does not sort, so the database must be
    // written in that order.
    auto found = std::lower_bound(s_names.begin(), s_names.end(), fileId,
                                  [](const LocalName& entry, uint32_t id) { return entry.fileId < id; });
    if (found == s_names.end() || found->fileId != fileId || found->name.empty())
        return nullptr;
    // Points into s_names, so it is valid only until FileTableUnload.
    return found->name.c_str();
}

const wchar* FileTableResolvePath(const wchar* path) {
    if (!s_loaded || !path || !path[0])
        return path;
    const uint32_t fileId = FileConvertPathToId(path, nullptr);
    if (!fileId)
        return path;
    const wchar* name = FileTableFind(fileId);
    return name && FileExists(name) ? name : path;
}

void FileTableUnload() {
    if (!s_loaded)
        return;
    s_names.clear();
    s_names.shrink_to_fit();
    s_loaded = false;
}

namespace {

struct NameHash {
    // Hash and comparison must both ignore case: equal names with different hashes would be stored
    // twice.
    size_t operator()(const wchar* name) const { return StrHashI(name); }
};
struct NameEqual {
    bool operator()(const wchar* a, const wchar* b) const { return !StrCmpI(a, b); }
};

class CFileTable : public IFileTable {
public:
    CFileTable() { TempHeapInitBlock(&m_heap, NAME_TABLE_BLOCK_BYTES, MEM_ARENA_DEFAULT, FILE_SERVICE_MEM_CATEGORY); }
    ~CFileTable() override { Clear(); }

    const wchar* Intern(const wchar* name) override {
        if (!name)
            return nullptr;
        auto found = m_names.find(name);
        if (found != m_names.end())
            return *found;
        // Counts the terminator: a 5-character name takes 12 bytes.
        const uint32_t bytes = (StrLen(name) + 1) * static_cast<uint32_t>(sizeof(wchar));
        wchar* copy = static_cast<wchar*>(TempHeapAllocAligned(&m_heap, bytes, alignof(wchar)));
        memcpy(copy, name, bytes);
        // The key has to be the copy, since the caller's buffer may change or go away.
        m_names.insert(copy);
        return copy;
    }

    void Clear() override {
        // Set and heap are emptied together, as a key left behind would point into reset memory.
        m_names.clear();
        TempHeapReset(&m_heap);
    }

private:
    TempHeap m_heap;
    std::unordered_set<const wchar*, NameHash, NameEqual> m_names;
};

}  // namespace

IFileTable* FileTableCreate() {
    return new CFileTable;
}
