/*
 * Keeps tables that map a base id to a file id, a group and a dependency list, and reads and
 * writes them in two formats. CFcDepsTable holds the shared data and does lookup, merging and
 * dependency resolution; its two subclasses add group handling, Load and Save. FileDepsLoad picks
 * the subclass from the packfile type of the bytes, and both loaders pass their records to
 * AddFile, so duplicates are treated alike. Load and Merge call AddFile while holding m_lock,
 * which needs a lock that the same thread can enter again.
 */
#include "Services/FileDeps/FileDeps.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

//----------------------------------------------------------------------------
// The "ARCH" chunk's records (memory form) and declarations. The type names
// are stored in the files' type information and stay as they are.
//----------------------------------------------------------------------------

constexpr uint32_t FCDEP_FIELD = 2u << 16;  // the high half of the file record's type words

// Packed, so the members follow one another without padding, in the order of the rows in
// FC_DEPENDENCY_DATA_V0. A member added here needs its row at the same place there.
struct __attribute__((packed)) FcDependecyDataV0 {
    uint32_t baseId;
    uint32_t fileId;
    PackArray<uint32_t> dependencies;
};
struct __attribute__((packed)) FcDepenencyGroupDataV0 {
    uint32_t flags;
    const wchar* name;
    PackArray<FcDependecyDataV0> files;
};
struct __attribute__((packed)) FcDependencyFileDataV0 {
    uint32_t version;
    PackArray<FcDepenencyGroupDataV0> groups;
};

// An array row refers to a declaration of its element, so even a plain list of ids needs this type
// with a single member.
const PackTypeDef DWORD_TYPE[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "dword", nullptr, 4, nullptr},
};
// Only the member rows of this record carry FCDEP_FIELD; the group and root rows go without it.
// The bits end up in the type information of saved files.
const PackTypeDef FC_DEPENDENCY_DATA_V0[] = {
    {FCDEP_FIELD | PACK_DEF_DWORD, "baseId", nullptr, 0, nullptr},
    {FCDEP_FIELD | PACK_DEF_DWORD, "fileId", nullptr, 0, nullptr},
    {FCDEP_FIELD | PACK_DEF_ARRAY, "dependencies", DWORD_TYPE, 0, nullptr},
    {PACK_DEF_END, "FcDependecyDataV0", nullptr, 16, nullptr},
};
const PackTypeDef FC_DEPENDENCY_GROUP_DATA_V0[] = {
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "files", FC_DEPENDENCY_DATA_V0, 0, nullptr},
    {PACK_DEF_END, "FcDepenencyGroupDataV0", nullptr, 16, nullptr},
};
// The outermost declaration. It reaches the group rows, and through them the file rows, by
// reference, so Save hands just this one to WriteChunk.
const PackTypeDef FC_DEPENDENCY_FILE_DATA_V0[] = {
    {PACK_DEF_DWORD, "version", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", FC_DEPENDENCY_GROUP_DATA_V0, 0, nullptr},
    {PACK_DEF_END, "FcDependencyFileDataV0", nullptr, 12, nullptr},
};
const PackFilterVersion ARCH_VERSIONS[] = {{FC_DEPENDENCY_FILE_DATA_V0, nullptr, 0}};
// Load filters with the same declaration that Save writes with, so a change to the layout affects
// both directions at once.
const PackFilterRow ARCH_ROW = {FILEDEPS_CHUNK_ARCH, 1, ARCH_VERSIONS};

// The base id is the key in m_files and is not repeated here; group is an index into m_groups.
struct FileRecord {
    uint32_t fileId;
    uint32_t group;
    std::vector<uint32_t> dependencies;
};

struct Group {
    uint32_t flags;
    std::u16string name;
};

// What both formats keep: groups and the files by base id (ascending).
class CFcDepsTable : public IFcDeps {
public:
    // Dependencies are stored unchecked, so a file may name base ids that are added later or
    // never. ResolveDependencies is where unknown ones are noticed.
    bool AddFile(uint32_t groupIndex, uint32_t baseId, uint32_t fileId, uint32_t dependencyCount,
                 const uint32_t* dependencies) override {
        CCritSectLock lock(m_lock);
        ASSERT(groupIndex < m_groups.size());
        ASSERT(!dependencyCount || dependencies);
        // Has to come before the operator[] below, which would hand back the existing record and
        // let it be overwritten.
        if (m_files.count(baseId)) {
            LogPrintf(LOG_ERROR, "FileDeps: base id %#x is listed twice; the first entry is kept", baseId);
            return false;
        }
        FileRecord& record = m_files[baseId];
        record.fileId = fileId;
        record.group = groupIndex;
        // Copies the ids, so the caller's array may go away afterwards. A null pointer with a
        // count of 0 is an empty range.
        record.dependencies.assign(dependencies, dependencies + dependencyCount);
        return true;
    }

    // Walks the dependencies depth first with its own stack instead of recursion, so a long chain
    // cannot exhaust the call stack. With 1 -> {2, 3}, 2 -> 4 and 3 -> 4, asking for 1 yields 1,
    // 2, 3, 4. Only the base ids of the given pairs are read; the file ids are filled in from the
    // table.
    void ResolveDependencies(TFArray<FileDepPair>* pairs, bool onlyGiven) override {
        CCritSectLock lock(m_lock);
        // An entry with expanded set goes straight into the result. Starting the given files with
        // expanded = onlyGiven is therefore all it takes to leave their dependencies out.
        struct Work {
            uint32_t baseId;
            bool expanded;
        };
        std::vector<Work> stack;
        for (uint32_t i = pairs->Count(); i-- > 0;) {
            const uint32_t baseId = (*pairs)[i].baseId;
            if (m_files.count(baseId))
                stack.push_back({baseId, onlyGiven});
        }
        std::set<uint32_t> result;
        std::set<uint32_t> expanding;  // every base id is expanded once, so cycles end
        while (!stack.empty()) {
            // A copy, since pop_back ends the life of the element and the pushes below may move
            // the stack's storage.
            const Work top = stack.back();
            stack.pop_back();
            // Needs no check for end(): ids are looked up in m_files before they are pushed, here
            // and above.
            const FileRecord& record = m_files.find(top.baseId)->second;
            if (top.expanded || record.dependencies.empty()) {
                result.insert(top.baseId);
                continue;
            }
            // Dropping a repeat loses nothing, because the first visit pushed an expanded entry
            // for the same id. In the cycle 5 -> 6 -> 5 the second 5 stops here, then 6 and 5
            // enter the result from their expanded entries.
            if (!expanding.insert(top.baseId).second)
                continue;
            stack.push_back({top.baseId, true});
            for (uint32_t dependency : record.dependencies) {
                if (!m_files.count(dependency)) {
                    LogPrintf(LOG_ERROR, "FcDep (%#x, %#x:%#x)", dependency, record.fileId, top.baseId);
                    continue;
                }
                stack.push_back({dependency, false});
            }
        }
        pairs->SetCount(0);
        // The set hands out the ids in ascending order, whatever order the caller gave.
        for (uint32_t baseId : result)
            pairs->Add({m_files[baseId].fileId, baseId});
    }

    // Appends to the array without clearing it, in ascending order of base id.
    void GetAllFiles(TFArray<FileDepPair>* pairs) override {
        CCritSectLock lock(m_lock);
        for (const auto& [baseId, record] : m_files)
            pairs->Add({record.fileId, baseId});
    }

    void GetBaseIds(TFArray<uint32_t>* baseIds) override {
        for (const auto& entry : m_files)
            baseIds->Add(entry.first);
    }

    // Each output pointer may be null. For an unknown base id none of the outputs is touched.
    bool GetFile(uint32_t baseId, uint32_t* fileId, uint32_t* group, TFArray<uint32_t>* dependencies) override {
        auto found = m_files.find(baseId);
        if (found == m_files.end())
            return false;
        if (fileId)
            *fileId = found->second.fileId;
        if (group)
            *group = found->second.group;
        if (dependencies)
            for (uint32_t dependency : found->second.dependencies)
                dependencies->Add(dependency);
        return true;
    }

    uint32_t GetFileIdAndGroup(uint32_t baseId, uint32_t* group) override {
        auto found = m_files.find(baseId);
        if (found == m_files.end())
            return FILEDEPS_UNKNOWN_FILE;
        if (group)
            *group = found->second.group;
        return found->second.fileId;
    }

    uint32_t GetFileId(uint32_t baseId) override { return GetFileIdAndGroup(baseId, nullptr); }

    // Reads the other table only through the interface, so the two may be of different formats. A
    // legacy table merged into a packfile table arrives as a group "DEFAULT" with flags 0.
    void Merge(IFcDeps* other) override {
        ASSERT(other && other != this);
        CCritSectLock lock(m_lock);
        // Translates the other table's group indices into this table's. If "art" is 0 here and the
        // other has "art" and a new "maps", the map becomes {0, 1}.
        std::vector<uint32_t> groupMap;
        for (uint32_t g = 0; g < other->GetGroupCount(); ++g)
            groupMap.push_back(MergeGroup(other->GetGroupName(g), other->GetGroupFlags(g)));
        TFArray<uint32_t> baseIds;
        other->GetBaseIds(&baseIds);
        for (uint32_t baseId : baseIds) {
            uint32_t fileId = 0, group = 0;
            TFArray<uint32_t> dependencies;
            other->GetFile(baseId, &fileId, &group, &dependencies);
            const uint32_t into = group < groupMap.size() ? groupMap[group] : 0;
            AddFile(into, baseId, fileId, dependencies.Count(), dependencies.Ptr());
        }
    }

protected:
    // The group the other table's group goes into; flags are combined.
    virtual uint32_t MergeGroup(const wchar* name, uint32_t flags) = 0;

    CCritSect m_lock;
    std::vector<Group> m_groups;
    std::map<uint32_t, FileRecord> m_files;
};

//----------------------------------------------------------------------------
// The "DEPS" packfile table
//----------------------------------------------------------------------------

class CFcDeps2 : public CFcDepsTable {
public:
    // Adding a known name again is meant to come with the same flags; MergeGroup is the variant
    // that accepts different ones.
    uint32_t AddGroup(const wchar* name, uint32_t flags) override {
        ASSERTMSG(name, "name");
        uint32_t index;
        if (FindGroup(name, &index)) {
            ASSERTMSG(flags == m_groups[index].flags, "flags == m_groups[groupIndex].flags");
            return index;
        }
        return NewGroup(name, flags);
    }

    uint32_t GetGroupCount() override { return static_cast<uint32_t>(m_groups.size()); }
    uint32_t GetGroupFlags(uint32_t index) override {
        ASSERT(index < m_groups.size());
        return m_groups[index].flags;
    }
    bool FindGroup(const wchar* name, uint32_t* index) override {
        auto found = m_groupNames.find(name);
        if (found == m_groupNames.end())
            return false;
        if (index)
            *index = found->second;
        return true;
    }
    // The pointer belongs to the stored string. Adding a group may move the strings, so do not
    // keep it across AddGroup, Load or Merge.
    const wchar* GetGroupName(uint32_t index) override {
        ASSERT(index < m_groups.size());
        return m_groups[index].name.c_str();
    }

    // Adds to what the table already holds instead of clearing it first. Each step that fails
    // leaves the result at FILEDEPS_ERROR_VERSION.
    uint32_t Load(uint32_t bytes, const void* data) override {
        CCritSectLock lock(m_lock);
        if (PackFileGetType(bytes, data) != FILEDEPS_FILE_TYPE)
            return FILEDEPS_ERROR_VERSION;
        NPackFile::CPackFile* packfile = PackFileFromMemory(0, bytes, data);
        if (!packfile)
            return FILEDEPS_ERROR_VERSION;
        uint32_t result = FILEDEPS_ERROR_VERSION;
        // Filtering checks the chunk against its declaration before it is read.
        packfile->ApplyFilters(1, &ARCH_ROW, nullptr);
        const auto* root =
            static_cast<const FcDependencyFileDataV0*>(packfile->LockChunk(FILEDEPS_CHUNK_ARCH, 0, nullptr));
        if (root) {
            if (root->version == 0) {
                result = FILEDEPS_OK;
                for (uint32_t g = 0; g < root->groups.count; ++g) {
                    const FcDepenencyGroupDataV0& group = root->groups.data[g];
                    const std::u16string name = group.name ? NPackFile::PackReadString(group.name) : std::u16string();
                    // MergeGroup and not AddGroup, so a name that is already present joins its
                    // flags instead of tripping the assertion on equal flags.
                    const uint32_t index = MergeGroup(name.c_str(), group.flags);
                    for (uint32_t f = 0; f < group.files.count; ++f) {
                        const FcDependecyDataV0& file = group.files.data[f];
                        AddFile(index, file.baseId, file.fileId, file.dependencies.count, file.dependencies.data);
                    }
                }
            }
            packfile->UnlockChunk(FILEDEPS_CHUNK_ARCH);
        }
        // Names and dependency lists have been copied into the table by now, so nothing in it
        // points into the packfile's memory.
        packfile->Release();
        return result;
    }

    // Regroups the flat map into one file list per group, then links the records by pointer for
    // WriteChunk. The local vectors own that memory and must outlive the call.
    bool Save(TFArray<uint8_t>* out, uint32_t target) override {
        CCritSectLock lock(m_lock);
        std::vector<std::vector<FcDependecyDataV0>> files(m_groups.size());
        std::vector<FcDepenencyGroupDataV0> groups(m_groups.size());
        for (auto& [baseId, record] : m_files) {
            FcDependecyDataV0 data;
            data.baseId = baseId;
            data.fileId = record.fileId;
            data.dependencies = {static_cast<uint32_t>(record.dependencies.size()), record.dependencies.data()};
            files[record.group].push_back(data);
        }
        // Array addresses are taken only after the last push_back, since a growing vector moves
        // its elements.
        for (size_t g = 0; g < m_groups.size(); ++g) {
            groups[g].flags = m_groups[g].flags;
            groups[g].name = m_groups[g].name.c_str();
            groups[g].files = {static_cast<uint32_t>(files[g].size()), files[g].data()};
        }
        FcDependencyFileDataV0 root;
        root.version = 0;
        root.groups = {static_cast<uint32_t>(groups.size()), groups.data()};
        NPackFile::CPackFile* packfile = PackFileCreateForTarget(FILEDEPS_FILE_TYPE, target);
        packfile->WriteChunk(FILEDEPS_CHUNK_ARCH, 0, FC_DEPENDENCY_FILE_DATA_V0, &root);
        const bool written = packfile->Write(out);
        packfile->Release();
        return written;
    }

protected:
    // Joins flags by OR: 1 here and 2 in the other table give 3.
    uint32_t MergeGroup(const wchar* name, uint32_t flags) override {
        uint32_t index;
        if (FindGroup(name, &index)) {
            m_groups[index].flags |= flags;
            return index;
        }
        return NewGroup(name, flags);
    }

private:
    // Callers look the name up first. m_groups and m_groupNames must grow together, as the index
    // stored under a name is its position in m_groups.
    uint32_t NewGroup(const wchar* name, uint32_t flags) {
        const uint32_t index = static_cast<uint32_t>(m_groups.size());
        m_groups.push_back({flags, name});
        m_groupNames.emplace(name, index);
        return index;
    }

    std::unordered_map<std::u16string, uint32_t> m_groupNames;
};

//----------------------------------------------------------------------------
// The legacy word list
//----------------------------------------------------------------------------

class CFcDeps : public CFcDepsTable {
public:
    // The one group has to exist from the start, because AddFile asserts that its group index is
    // in range.
    CFcDeps() { m_groups.push_back({0, u"DEFAULT"}); }

    // Any name leads to group 0, and both name and flags are dropped.
    uint32_t AddGroup(const wchar*, uint32_t) override { return 0; }
    uint32_t GetGroupCount() override { return 1; }
    uint32_t GetGroupFlags(uint32_t) override { return 0; }
    bool FindGroup(const wchar*, uint32_t*) override { return false; }
    const wchar* GetGroupName(uint32_t) override { return u"DEFAULT"; }

    // After the version word come records of file id, base id, dependencies and a closing 0. The
    // words 0, 5, 9, 0, 6, 10, 9, 0 give file 5 for base id 9 and file 6 for base id 10, which
    // needs 9. Records read before an error stay in the table.
    uint32_t Load(uint32_t bytes, const void* data) override {
        CCritSectLock lock(m_lock);
        if (!data || bytes < 4)
            return FILEDEPS_ERROR_SHORT;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // Rounds down, so one to three bytes left over at the end are ignored.
        const uint32_t words = bytes / 4;
        auto word = [p](uint32_t index) {
            uint32_t value;
            // memcpy because the data need not be aligned for a uint32_t.
            memcpy(&value, p + 4 * index, 4);
            return value;
        };
        if (word(0) != 0)
            return FILEDEPS_ERROR_VERSION;
        std::vector<uint32_t> dependencies;
        for (uint32_t at = 1; at < words;) {
            // Cannot wrap, as the loop condition keeps at below words.
            if (words - at < 2)
                return FILEDEPS_ERROR_SHORT;
            const uint32_t fileId = word(at);
            const uint32_t baseId = word(at + 1);
            if (!fileId)
                return FILEDEPS_ERROR_FILE_ID;
            if (!baseId)
                return FILEDEPS_ERROR_BASE_ID;
            dependencies.clear();
            uint32_t next = at + 2;
            while (next < words && word(next))
                dependencies.push_back(word(next++));
            // Reached when the words run out before a 0: in 0, 5, 9 next becomes 3 with 3 words
            // present. It must precede AddFile, so the incomplete record is not stored.
            if (next >= words)
                return FILEDEPS_ERROR_UNTERMINATED;
            AddFile(0, baseId, fileId, static_cast<uint32_t>(dependencies.size()), dependencies.data());
            at = next + 1;
        }
        return FILEDEPS_OK;
    }

    // Replaces the contents of out. Records come out by ascending base id, which may differ from
    // the order in which they were loaded.
    bool Save(TFArray<uint8_t>* out, uint32_t) override {
        CCritSectLock lock(m_lock);
        out->SetCount(0);
        out->Reserve(0x20000);
        auto put = [out](uint32_t value) { out->AddArray(reinterpret_cast<const uint8_t*>(&value), 4); };
        put(0);
        for (const auto& [baseId, record] : m_files) {
            put(record.fileId);
            put(baseId);
            for (uint32_t dependency : record.dependencies)
                put(dependency);
            put(0);
        }
        return true;
    }

protected:
    uint32_t MergeGroup(const wchar*, uint32_t) override { return 0; }
};

}  // namespace

// The caller owns the table and deletes it through IFcDeps; the same goes for FcDepsCreate.
IFcDeps* FcDeps2Create() {
    return new CFcDeps2;
}

IFcDeps* FcDepsCreate() {
    return new CFcDeps;
}

// The table is created before loading and handed over even when Load fails, so the caller has to
// delete it in either case. Bytes of any other packfile type go to the legacy loader, which
// accepts only a first word of 0.
uint32_t FileDepsLoad(uint32_t bytes, const void* data, IFcDeps** table) {
    ASSERTMSG(table, "destDepTable");
    *table = PackFileGetType(bytes, data) == FILEDEPS_FILE_TYPE ? FcDeps2Create() : FcDepsCreate();
    return (*table)->Load(bytes, data);
}

uint32_t FileDepsReadEntries(const void* table, uint32_t bytes, TFArray<ArchiveDepEntry>* entries) {
    IFcDeps* deps = nullptr;
    const uint32_t error = FileDepsLoad(bytes, table, &deps);
    // A failed legacy load can leave records in the table; they are skipped here so that the
    // caller never gets a partial list.
    if (!error) {
        TFArray<FileDepPair> pairs;
        deps->GetAllFiles(&pairs);
        for (const FileDepPair& pair : pairs)
            entries->Add({pair.fileId, pair.baseId});
    }
    delete deps;
    return error;
}
