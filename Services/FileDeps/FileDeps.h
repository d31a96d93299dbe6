#pragma once
// File dependency tables: for every data file known by its base id, the file
// id that holds it, its group and the base ids it needs. Two formats share
// IFcDeps: the "DEPS" packfile with chunk "ARCH" (CFcDeps2, named groups with
// flags) and the older flat word list (CFcDeps, one group "DEFAULT").

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/File3/Archive.h"
#include "Services/Packfile/PackFilter.h"

constexpr uint32_t FILEDEPS_FILE_TYPE = PackChunkId("DEPS");
constexpr uint32_t FILEDEPS_CHUNK_ARCH = PackChunkId("ARCH");
constexpr uint32_t FILEDEPS_UNKNOWN_FILE = 0xFFFFFFFFu;  // -1: no such base id

// Load results.
enum EFileDepsError : uint32_t {
    FILEDEPS_OK = 0,
    FILEDEPS_ERROR_SHORT = 1,         // legacy: too short, or a record cut off
    FILEDEPS_ERROR_VERSION = 2,       // not a usable table, or a version other than 0
    FILEDEPS_ERROR_FILE_ID = 3,       // legacy: a record with file id 0
    FILEDEPS_ERROR_BASE_ID = 4,       // legacy: a record with base id 0
    FILEDEPS_ERROR_UNTERMINATED = 5,  // legacy: a dependency list without its 0
};

struct FileDepPair {
    uint32_t fileId;
    uint32_t baseId;
};

class IFcDeps {
public:
    virtual ~IFcDeps() = default;
    // Records a file; false (logged, the first entry kept) when the base id is
    // already present.
    virtual bool AddFile(uint32_t groupIndex, uint32_t baseId, uint32_t fileId, uint32_t dependencyCount,
                         const uint32_t* dependencies) = 0;
    // The index of the group of that name, appended when new.
    virtual uint32_t AddGroup(const wchar* name, uint32_t flags) = 0;
    // Replaces the pairs by the known files among them and, unless onlyGiven,
    // everything they need; each file once.
    virtual void ResolveDependencies(TFArray<FileDepPair>* pairs, bool onlyGiven) = 0;
    virtual void GetAllFiles(TFArray<FileDepPair>* pairs) = 0;
    // Appends every base id present, ascending.
    virtual void GetBaseIds(TFArray<uint32_t>* baseIds) = 0;
    virtual uint32_t GetGroupCount() = 0;
    virtual uint32_t GetGroupFlags(uint32_t index) = 0;
    virtual bool FindGroup(const wchar* name, uint32_t* index) = 0;
    virtual const wchar* GetGroupName(uint32_t index) = 0;
    // True for a known base id: its file id and group, its dependencies
    // appended to the array (which may be null).
    virtual bool GetFile(uint32_t baseId, uint32_t* fileId, uint32_t* group, TFArray<uint32_t>* dependencies) = 0;
    // The file id, or FILEDEPS_UNKNOWN_FILE; group is written for known ids.
    virtual uint32_t GetFileIdAndGroup(uint32_t baseId, uint32_t* group) = 0;
    virtual uint32_t GetFileId(uint32_t baseId) = 0;
    virtual uint32_t Load(uint32_t bytes, const void* data) = 0;
    // Adds the other table's groups and files; a base id present in both
    // keeps this table's entry (logged).
    virtual void Merge(IFcDeps* other) = 0;
    // Writes the table in its format; false when it could not be written.
    virtual bool Save(TFArray<uint8_t>* out, uint32_t target) = 0;
};

IFcDeps* FcDeps2Create();
IFcDeps* FcDepsCreate();
// Makes the kind of table the bytes hold (a "DEPS" packfile or the legacy
// list) into table and returns its Load result.
uint32_t FileDepsLoad(uint32_t bytes, const void* data, IFcDeps** table);
// The archive's reader of dependency tables (FileSetDepsReader): the files a
// table lists; FileDepsLoad's result, entries only on success.
uint32_t FileDepsReadEntries(const void* table, uint32_t bytes, TFArray<ArchiveDepEntry>* entries);
