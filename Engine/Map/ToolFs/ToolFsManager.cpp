// The ToolFs module: files kept with the map and written out to the art
// root.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/ToolFs/MapToolFs.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackTypes.h"

#include <cstring>

namespace NMap {

namespace {

// Keeps named files in a map sorted by name, moves them to and from the "tlfs" chunk and writes
// the newer ones to disk. WriteFile stamps an entry with the current time, and Extract compares
// that time with the disk copy to decide what to write. Load checks a chunk into a separate map
// and merges it only when the whole chunk is sound, while Save builds records that borrow the
// store's memory. The module table at the end reaches all this through CreateToolFs, which fills a
// store, and ExportToolFs, which loads a temporary one and extracts it.
constexpr uint32_t PATH_CHARS = 1024;

// How the store writes its chunk; readers take the bytes as they are.
constexpr PackTypeDef TOOL_FS_FILE[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "timeLow", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "timeHigh", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "MapToolFsFile", nullptr, 20, nullptr},
};
// The closing sizes are those in the file: 8 for an array, and 20 for a record, made of 8 for its
// array, 8 for the two time words and 4 for the name.
constexpr PackTypeDef TOOL_FS[] = {
    {PACK_DEF_ARRAY, "files", TOOL_FS_FILE, 0, nullptr},
    {PACK_DEF_END, "MapToolFs", nullptr, 8, nullptr},
};

// Whether [p, p + bytes) lies inside the chunk.
bool Inside(const uint8_t* base, uint32_t size, const void* p, uint64_t bytes) {
    const auto* q = static_cast<const uint8_t*>(p);
    // The upper bound is tested before the subtraction, so the remainder cannot be negative. In a
    // chunk of 100 bytes, a pointer at offset 90 passes with 10 bytes and fails with 11.
    return q >= base && q <= base + size && bytes <= static_cast<uint64_t>(base + size - q);
}

// A name inside the chunk, ending before the chunk does; empty when not.
std::u16string ChunkName(const uint8_t* base, uint32_t size, const wchar* name) {
    std::u16string out;
    if (!name || !Inside(base, size, name, 0))
        return out;
    const auto* at = reinterpret_cast<const uint8_t*>(name);
    for (;; at += 2) {
        // Each character is checked before it is read, so a name cut off by the chunk's end comes
        // back empty instead of shortened. Load treats an empty name as damage.
        if (!Inside(base, size, at, 2))
            return std::u16string();
        wchar c;
        memcpy(&c, at, 2);
        if (!c)
            return out;
        out.push_back(c);
    }
}


}  // namespace

bool MapToolWriteDisk(const wchar* path, const void* data, uint32_t bytes) {
    IFile* file = nullptr;
    uint32_t error = 0;
    if (!FileSyncOpen(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &file, &error) || !file)
        return false;
    file->WriteData(bytes, data);
    // The write runs in the background; a bounded wait lets the next disk
    // time read see it.
    for (uint32_t i = 0; i < 10000 && !file->IsReady(); ++i)
        ThreadSleep(1);
    file->Release();
    return true;
}

const PackTypeDef* ToolFsChunkLayout() {
    return TOOL_FS;
}

bool ToolFsNameIsSafe(const wchar* name) {
    if (!name || !name[0])
        return false;
    std::u16string path(name);
    for (wchar& c : path)
        if (c == u'\\')
            c = u'/';
    if (path[0] == u'/')
        return false;
    // A colon in second place is refused whatever the first character is, so "c:x" fails without
    // any separator.
    if (path.size() >= 2 && path[1] == u':')
        return false;
    size_t start = 0;
    // Walks the components; "a/.." gives "a", then "..", which fails. Whole components are
    // compared, so "a..b" passes.
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == std::u16string::npos)
            end = path.size();
        if (path.compare(start, end - start, u"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void CToolFsManager::Store(const wchar* name, const void* data, uint32_t size, uint64_t time, bool dirty) {
    ASSERTMSG(name != nullptr, "filename != NULL");
    ASSERTMSG(*name != 0, "*filename != 0");
    Entry& entry = m_files[std::u16string(name)];
    entry.time = time;
    // The flag is only ever raised here; storing with dirty false keeps an earlier mark.
    if (dirty)
        entry.dirty = 1;
    // Null data gives an empty entry whatever the size. The bytes must not come from the entry
    // being replaced, as assign does not allow its own elements as a source.
    entry.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + (data ? size : 0));
}

// The pointer handed out belongs to the entry and lasts until that file is rewritten or deleted or
// the store is cleared. A missing file and an empty one both give null and 0; only the result
// tells them apart.
bool CToolFsManager::GetFile(const wchar* name, const uint8_t** data, uint32_t* size) const {
    const auto it = m_files.find(name);
    if (it == m_files.end()) {
        *data = nullptr;
        *size = 0;
        return false;
    }
    *data = it->second.data.empty() ? nullptr : it->second.data.data();
    *size = static_cast<uint32_t>(it->second.data.size());
    return true;
}

void CToolFsManager::WriteFile(const wchar* name, const void* data, uint32_t size) {
    Store(name, data, size, TimeGetFileTime(), true);
}

bool CToolFsManager::RenameFile(const wchar* oldName, const wchar* newName) {
    // Renaming a file to its own name also fails here, since the new name exists.
    if (FileExists(newName) || !FileExists(oldName))
        return false;
    const std::vector<uint8_t> bytes = m_files[oldName].data;
    // Going through WriteFile gives the renamed file the current time and a dirty mark; the old
    // time is not carried over.
    WriteFile(newName, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
    DeleteFile(oldName);
    return true;
}

bool CToolFsManager::FileExists(const wchar* name) const {
    return m_files.count(name) != 0;
}

uint64_t CToolFsManager::GetFileTime(const wchar* name) const {
    const auto it = m_files.find(name);
    return it == m_files.end() ? 0 : it->second.time;
}

// Lists in name order. The pointers are the map's own keys, so each one dies when its file is
// deleted or the store is cleared.
void CToolFsManager::ListFiles(TFArray<const wchar*>* out) const {
    for (const auto& file : m_files)
        out->Add(file.first.c_str());
}

void CToolFsManager::DeleteFile(const wchar* name) {
    m_files.erase(name);
}

CToolFsManager::Entry* CToolFsManager::MarkDirty(const wchar* name) {
    const auto it = m_files.find(name);
    if (it == m_files.end())
        return nullptr;
    it->second.dirty = 1;
    return &it->second;
}

void CToolFsManager::Clear() {
    m_files.clear();
}

bool CToolFsManager::Load(NPackFile::CPackFile* packfile) {
    if (packfile->GetChunkVersion(MAP_CHUNK_TOOL_FS) < 0)
        return true;
    uint32_t bytes = 0;
    const auto* base =
        static_cast<const uint8_t*>(packfile->LockChunk(MAP_CHUNK_TOOL_FS, MAP_TOOL_FS_CHUNK_VERSION, &bytes));
    if (!base) {
        LogPrintf(LOG_ERROR, "ToolFs: the \"tlfs\" chunk cannot be read");
        return false;
    }
    // The chunk has no layout the packfile checks: every count, pointer and
    // name is checked here before anything is kept.
    std::map<std::u16string, Entry> files;
    bool ok = bytes >= sizeof(MapToolFsData);
    MapToolFsData root{};
    if (ok) {
        memcpy(&root, base, sizeof(root));
        // An empty list passes without a look at its pointer. The product is taken in 64 bits, so
        // a huge count cannot wrap round to a small size.
        ok = !root.files.count ||
             (root.files.data && Inside(base, bytes, root.files.data, uint64_t(root.files.count) * sizeof(MapToolFsFileData)));
    }
    for (uint32_t i = 0; ok && i < root.files.count; ++i) {
        MapToolFsFileData file;
        memcpy(&file, &root.files.data[i], sizeof(file));
        const std::u16string name = ChunkName(base, bytes, file.name);
        if (name.empty() || (file.data.count && (!file.data.data || !Inside(base, bytes, file.data.data, file.data.count)))) {
            ok = false;
            break;
        }
        // When a name occurs twice in the chunk, the later record replaces the earlier one.
        Entry& entry = files[name];
        entry.time = (static_cast<uint64_t>(file.timeHigh) << 32) | file.timeLow;
        entry.data.assign(file.data.data, file.data.data + file.data.count);
    }
    // The names and bytes have been copied by now, so nothing kept points into the chunk, and both
    // outcomes below leave it unlocked.
    packfile->UnlockChunk(MAP_CHUNK_TOOL_FS);
    if (!ok) {
        LogPrintf(LOG_ERROR, "ToolFs: the \"tlfs\" chunk is damaged; its files are not loaded");
        return false;
    }
    // Merges into the store: files of the same name get the chunk's time and bytes but keep their
    // dirty flag, and other files stay.
    for (auto& file : files) {
        Entry& entry = m_files[file.first];
        entry.time = file.second.time;
        entry.data.swap(file.second.data);
    }
    return true;
}

bool CToolFsManager::Reload(NPackFile::CPackFile* packfile) {
    // Clearing comes first, so a damaged chunk leaves the store empty rather than with its old
    // files.
    Clear();
    return Load(packfile);
}

bool CToolFsManager::Save(NPackFile::CPackFile* writer) const {
    std::vector<MapToolFsFileData> records;
    records.reserve(m_files.size());
    for (const auto& file : m_files) {
        MapToolFsFileData r{};
        // The record borrows the name and bytes from the map, and the record list itself ends with
        // this method, so the writer has to take what it needs within WriteChunk.
        r.name = file.first.c_str();
        r.timeLow = static_cast<uint32_t>(file.second.time);
        r.timeHigh = static_cast<uint32_t>(file.second.time >> 32);
        r.data = {static_cast<uint32_t>(file.second.data.size()),
                  const_cast<uint8_t*>(file.second.data.empty() ? nullptr : file.second.data.data())};
        records.push_back(r);
    }
    const MapToolFsData root{{static_cast<uint32_t>(records.size()), records.empty() ? nullptr : records.data()}};
    return writer->WriteChunk(MAP_CHUNK_TOOL_FS, MAP_TOOL_FS_CHUNK_VERSION, TOOL_FS, &root) != 0;
}

bool CToolFsManager::Extract(uint32_t mapType) const {
    if (mapType == MAP_TYPE_SERVER || m_files.empty())
        return true;
    for (const auto& file : m_files) {
        // An unsafe name is logged and skipped without failing the extract, unlike a directory or
        // file that cannot be written.
        if (!ToolFsNameIsSafe(file.first.c_str())) {
            LogPrintf(LOG_ERROR, u"ToolFs: %s leaves the art root; not written", file.first.c_str());
            continue;
        }
        std::u16string relative = file.first;
        for (wchar& c : relative)
            if (c == u'\\')
                c = u'/';
        wchar path[PATH_CHARS];
        ArtRootPath(relative.c_str(), PATH_CHARS, path);
        // Equal times count as up to date, so an entry with time 0 is never written.
        if (file.second.time <= PathGetWriteTime(path))
            continue;
        std::u16string directory(path);
        const size_t slash = directory.rfind(u'/');
        // Cuts the path to its directory, "Maps/Sub/light.xml" to "Maps/Sub" under the root, since
        // the open below needs it to exist.
        if (slash != std::u16string::npos && slash > 0) {
            directory.resize(slash);
            const uint32_t result = PathCreateDirectoryTree(directory.c_str(), 0);
            if (result != 0 && result != PATH_DIR_ALREADY_EXISTS) {
                LogPrintf(LOG_ERROR, u"ToolFs unable to create directory: %s", directory.c_str());
                return false;
            }
        }
        if (!MapToolWriteDisk(path, file.second.data.data(), static_cast<uint32_t>(file.second.data.size()))) {
            LogPrintf(LOG_ERROR, u"ToolFs unable to open file for write: %s", path);
            return false;
        }
    }
    return true;
}

namespace {

IMapModule* CreateToolFs(CMap*, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CToolFsManager)();
    // A damaged chunk still yields a module, with an empty store.
    if (packfile)
        module->Reload(packfile);
    return module;
}

// Writes the source's files out under the art root, for the map type of
// the file being made.
uint32_t ExportToolFs(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    CToolFsManager files;
    if (!files.Load(source))
        return 0;
    // The target only supplies the map type; nothing is added to it. A source without the chunk,
    // or a server target, counts as success.
    return files.Extract(MapTypeFromFileType(target->GetFileType())) ? 1 : 0;
}

}  // namespace

const MapModuleInfo* ToolFsModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TOOL_FS,
        u"ToolFs",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateToolFs,
        MapModuleDestroyDefault,
        ExportToolFs,
    };
    return &s_info;
}

}  // namespace NMap
