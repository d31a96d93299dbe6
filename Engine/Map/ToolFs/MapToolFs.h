#pragma once
// The tool file store: a small in-memory file system carried in the map's
// "tlfs" chunk (named files with their bytes and a file time), which can
// write its files out under the art root when they are newer than the
// copies there.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFilter.h"

#include <map>
#include <string>
#include <vector>

namespace NPackFile {
class CPackFile;
}

namespace NMap {

// In-memory record of the "tlfs" chunk (20 bytes in the file).
struct __attribute__((packed)) MapToolFsFileData {
    const wchar* name;
    uint32_t timeLow;
    uint32_t timeHigh;
    PackArray<uint8_t> data;
};
struct __attribute__((packed)) MapToolFsData {
    PackArray<MapToolFsFileData> files;
};
constexpr uint32_t MAP_TOOL_FS_CHUNK_VERSION = 0;

// How the store writes its chunk.
const PackTypeDef* ToolFsChunkLayout();

// Whether a stored name stays under the art root once joined to it: not
// absolute ('/', '\', a drive letter) and without a ".." component, with
// '\' and '/' both separators.
bool ToolFsNameIsSafe(const wchar* name);
// Writes the bytes into the file at path, made or emptied; false when it
// cannot be opened for writing.
bool MapToolWriteDisk(const wchar* path, const void* data, uint32_t bytes);

class CToolFsManager final : public IToolFsManager {
public:
    struct Entry {
        std::vector<uint8_t> data;
        uint64_t time = 0;
        uint32_t dirty = 0;
    };

    // True with the bytes (null for an empty file) and size.
    bool GetFile(const wchar* name, const uint8_t** data, uint32_t* size) const;
    void WriteFile(const wchar* name, const void* data, uint32_t size);
    // False when newName exists or oldName does not.
    bool RenameFile(const wchar* oldName, const wchar* newName);
    bool FileExists(const wchar* name) const;
    uint64_t GetFileTime(const wchar* name) const;
    void ListFiles(TFArray<const wchar*>* out) const;
    void DeleteFile(const wchar* name);
    Entry* MarkDirty(const wchar* name);
    void Clear();
    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_files.size()); }
    // Reads the "tlfs" chunk when present; false (logged, nothing kept
    // from it) when it is damaged.
    bool Load(NPackFile::CPackFile* packfile);
    bool Reload(NPackFile::CPackFile* packfile);
    // Writes the "tlfs" chunk; false when the writer refuses it.
    bool Save(NPackFile::CPackFile* writer) const;
    // Writes every file newer than its disk copy under the art root; false
    // at the first directory or file that cannot be written.
    bool Extract(uint32_t mapType) const;

private:
    void Store(const wchar* name, const void* data, uint32_t size, uint64_t time, bool dirty);
    std::map<std::u16string, Entry> m_files;
};

}  // namespace NMap
