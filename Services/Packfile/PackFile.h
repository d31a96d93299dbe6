#pragma once
// The packfile as its readers use it: a reference-counted chunk container
// that loads asynchronously, brings its chunks to the newest version through
// filter rows, and lends a chunk's records out between LockChunk and
// UnlockChunk. Only the operations the map portal loader reads are here.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {

class IPackFileNotify;

class CPackFile : public IRefCount {
public:
    // Converts the chunks named by the rows to their newest versions; nonzero
    // when at least one was converted. The packfile must be ready.
    virtual uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) = 0;
    // The chunk's root record in place, or null (bytes 0) when the chunk is
    // absent or empty. bytes may be null. Locks must be balanced.
    virtual void* LockChunk(uint32_t chunkId, uint32_t version, uint32_t* bytes) = 0;
    virtual void UnlockChunk(uint32_t chunkId) = 0;
    // True once the data has been loaded and parsed.
    virtual bool IsReady() = 0;
};

}  // namespace NPackFile

// Starts loading a packfile through the asset system: a packfile that is not
// yet ready (one reference for the caller), or null when the asset system
// knows no such asset. Its records come from the given arena and category.
NPackFile::CPackFile* PackFileLoadAsync(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                                        NPackFile::IPackFileNotify* notify);

// Until the asset system serves packfiles, loads are answered by this hook;
// without one no asset is known. Null removes it.
using PackFileLoadAsyncHook = NPackFile::CPackFile* (*)(const wchar* path, uint32_t flags, uint32_t memArena,
                                                        uint32_t memCategory);
void PackFileSetLoadAsyncHook(PackFileLoadAsyncHook hook);
