#pragma once
// The in-memory packfile: a table of chunks keyed by four-character codes,
// parsed from a file or a memory buffer, or built empty for writing. Readers
// lock a chunk and use its records in place; writers hand a record and its
// declaration to WriteChunk and then Write the whole file into a byte array.
// Old chunk versions are brought up to date through filter rows
// (ApplyFilters).
//
// In memory a locked chunk is laid out with 8-byte pointers; the file keeps
// 4-byte self-relative offsets, widened on the first lock through the chunk's
// pointer table. Nothing in a file ends the process. A chunk is checked
// against a declaration by ApplyFilters, RewriteChunks, StripChunks and Save,
// which refuse a damaged one with a log line, and what a conversion wrote is
// checked against the new declaration. LockChunk has no declaration: it
// refuses what those checks found and a pointer table that does not fit the
// data (logged), and hands out a chunk that was never checked as it is, so
// readers run ApplyFilters first or check what they read.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackFilter.h"

namespace File {
class CFileHandle;
}

namespace NPackFile {

constexpr uint16_t PACKFILE_SIGNATURE = 0x4650;  // the bytes "PF"
constexpr uint16_t PACKFILE_HEADER_FLAG_STRIPPED = 1u << 0;
constexpr uint16_t PACKFILE_HEADER_FLAG_WIDE_POINTERS = 1u << 2;
constexpr uint16_t PACKFILE_HEADER_BYTES = 12;
constexpr uint16_t PACKFILE_CHUNK_HEADER_BYTES = 16;
constexpr uint32_t PACKFILE_FOOTER_BYTES = 16;
constexpr uint32_t PACKFILE_MEM_CATEGORY = 17;  // "Packfile"
constexpr uint32_t PACKFILE_PATH_CHARS = 260;

// Creation flags and the packfile's own flags.
enum EPackFileFlags : uint32_t {
    PACKFILE_CREATE_READ_ONLY = 1u << 0,
    PACKFILE_CREATE_TRANSFER_OWNERSHIP = 1u << 1,
    PACKFILE_FLAG_STRIPPED = 1u << 31,
};

struct __attribute__((packed)) PackFileHeader {
    uint16_t signature;
    uint16_t flags;
    uint16_t reserved;
    uint16_t headerSize;
    uint32_t fileType;
};
static_assert(sizeof(PackFileHeader) == 12);

struct __attribute__((packed)) ChunkHdr {
    uint32_t chunkId;
    uint32_t size;  // bytes after this field: head size - 8 + data bytes
};
static_assert(sizeof(ChunkHdr) == 8);

struct __attribute__((packed)) ChunkHdrExt {
    uint32_t chunkId;
    uint32_t size;
    uint16_t version;
    uint16_t headSize;
    uint32_t pointerTableOffset;  // within the data; 0 for none
};
static_assert(sizeof(ChunkHdrExt) == 16);

struct __attribute__((packed)) PackChunkFooter {
    uint32_t stringPoolOffset;  // 0 for none
    uint32_t typeInfoOffset;    // the u32 zero in front of the type information
    uint16_t zero;
    uint16_t footerSize;  // 16
    uint32_t code;        // 'FOOT'
};
static_assert(sizeof(PackChunkFooter) == 16);

constexpr uint32_t PACKFILE_FOOTER_CODE = PackChunkId("FOOT");

// One chunk of Save: the chunk, its version and the declaration of its root.
struct PackSaveRoot {
    uint32_t chunkId;
    uint32_t version;
    const PackTypeDef* rootType;
};

// File-reference callbacks of rewriting and stripping. The transform writes
// the path's new text into dst (dstChars characters); the resolver maps a
// path to a file id (1 for unknown).
using PackPathTransformFn = void (*)(const wchar* path, wchar* dst, uint32_t dstChars);
using PackPathResolveFn = uint32_t (*)(const wchar* path);

class IPackFileNotify {
public:
    // An asynchronous load has finished; IsReady tells whether it succeeded.
    virtual void PackFileLoaded(class CPackFile* packfile) = 0;
    virtual ~IPackFileNotify() = default;
};

struct PackChunk;

class IPackFile : public IRefCount {
public:
    // Converts the chunks named by the rows to their newest versions; nonzero
    // when at least one was converted. The packfile must be ready.
    virtual uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) = 0;
    // Appends the id of every chunk, in the table's order.
    virtual void GetChunkIds(TFArray<uint32_t>* ids) = 0;
    // The chunk's own root declaration rebuilt from its type information in
    // the heap, or null (absent chunk, stripped or damaged type information).
    virtual const PackTypeDef* GetChunkTypes(uint32_t chunkId, TempHeap* heap) = 0;
    // The chunk's version, or -1 when there is no such chunk.
    virtual int32_t GetChunkVersion(uint32_t chunkId) = 0;
    virtual uint32_t GetFileType() = 0;
    // The chunk's root record in place, or null (bytes 0) when the chunk is
    // absent, empty, of another version or found damaged (logged). bytes may
    // be null. Locks must be balanced.
    virtual void* LockChunk(uint32_t chunkId, uint32_t version, uint32_t* bytes) = 0;
    virtual void UnlockChunk(uint32_t chunkId) = 0;
    virtual void RemoveChunk(uint32_t chunkId) = 0;
    // Writes every chunk again in its own version's layout with type
    // information, file references passed through the transform. 1.
    virtual uint32_t RewriteChunks(PackPathTransformFn transform, uint32_t rowCount, const PackFilterRow* rows) = 0;
    // Writes the locked chunks of the roots again from their records, then
    // Write. A chunk not yet checked against its root's declaration is
    // checked first (pointers to objects outside the chunk, put there while
    // it was locked, are the caller's); false, with out unchanged, when one
    // is refused (its data is dropped) or cannot be written.
    virtual bool Save(TFArray<uint8_t>* out, uint32_t rootCount, const PackSaveRoot* roots) = 0;
    // Appends the whole file to the byte array; true. A chunk with pointers
    // that was locked must be written again first (Save).
    virtual bool Write(TFArray<uint8_t>* out) = 0;
    // As RewriteChunks without type information, with file references
    // resolved to file ids; the packfile is stripped afterwards. 1.
    virtual uint32_t StripChunks(PackPathResolveFn resolve, const wchar* basePath, uint32_t rowCount,
                                 const PackFilterRow* rows) = 0;
    // 0 when some chunk has a version its row does not know, else 1.
    virtual uint32_t CheckFilterVersions(uint32_t rowCount, const PackFilterRow* rows) = 0;
    // 1 when every chunk has a row and every row a chunk; each miss is logged.
    virtual uint32_t ValidateFilterTable(uint32_t rowCount, const PackFilterRow* rows) = 0;
    // Serialises the record by its declaration into the chunk (replacing an
    // unlocked chunk of that id): the data bytes + 16, or 0 for no data.
    virtual uint32_t WriteChunk(uint32_t chunkId, uint32_t version, const PackTypeDef* rootType,
                                const void* root) = 0;
    // True once the data has been loaded and parsed.
    virtual bool IsReady() = 0;
};

// The packfile. Test doubles may derive from it and override what they use.
class CPackFile : public IPackFile {
public:
    CPackFile();
    CPackFile(uint32_t fileType, uint32_t memArena, uint32_t memCategory, uint32_t target);
    ~CPackFile() override;
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) override;
    void GetChunkIds(TFArray<uint32_t>* ids) override;
    const PackTypeDef* GetChunkTypes(uint32_t chunkId, TempHeap* heap) override;
    int32_t GetChunkVersion(uint32_t chunkId) override;
    uint32_t GetFileType() override;
    void* LockChunk(uint32_t chunkId, uint32_t version, uint32_t* bytes) override;
    void UnlockChunk(uint32_t chunkId) override;
    void RemoveChunk(uint32_t chunkId) override;
    uint32_t RewriteChunks(PackPathTransformFn transform, uint32_t rowCount, const PackFilterRow* rows) override;
    bool Save(TFArray<uint8_t>* out, uint32_t rootCount, const PackSaveRoot* roots) override;
    bool Write(TFArray<uint8_t>* out) override;
    uint32_t StripChunks(PackPathResolveFn resolve, const wchar* basePath, uint32_t rowCount,
                         const PackFilterRow* rows) override;
    uint32_t CheckFilterVersions(uint32_t rowCount, const PackFilterRow* rows) override;
    uint32_t ValidateFilterTable(uint32_t rowCount, const PackFilterRow* rows) override;
    uint32_t WriteChunk(uint32_t chunkId, uint32_t version, const PackTypeDef* rootType, const void* root) override;
    bool IsReady() override;

    // Parses a valid buffer (tested with PackFileGetType); with
    // PACKFILE_CREATE_TRANSFER_OWNERSHIP the block (from MemAlloc) becomes
    // the packfile's. False (nothing kept) when the buffer is no packfile.
    bool Parse(uint32_t flags, uint32_t bytes, void* data);
    // The bytes Write will produce.
    uint32_t GetBytes() const;
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetTarget() const { return m_target; }
    void SetTarget(uint32_t target) { m_target = target; }
    void SetFileType(uint32_t fileType) { m_fileType = fileType; }
    // Marks an asynchronous load finished (ready) or failed (ready, no chunks).
    void SetLoadFailed();

private:
    PackChunk* Find(uint32_t chunkId) const;
    PackChunk* MakeChunk(uint32_t chunkId);
    void FreeChunk(PackChunk* chunk);
    bool FixUp(PackChunk* chunk);
    bool Convert(PackChunk* chunk, const PackTypeDef* sourceType, const PackTypeDef* destType,
                 PackPathTransformFn transform, PackPathResolveFn resolve, const wchar* basePath, bool stripped);
    bool ValidateAs(PackChunk* chunk, const PackTypeDef* type);
    // Drops a chunk's data and marks it damaged.
    void DropData(PackChunk* chunk);
    void ReleaseFileBuffer();
    void SetChunkData(PackChunk* chunk, TFArray<uint8_t>* data, uint32_t pointerTableOffset);
    void Rewrite(PackPathTransformFn transform, PackPathResolveFn resolve, const wchar* basePath,
                 uint32_t rowCount, const PackFilterRow* rows, bool stripped);

    uint32_t m_refCount = 1;
    uint32_t m_memArena;
    uint32_t m_memCategory;
    uint32_t m_flags = 0;
    uint32_t m_fileType = 0;
    uint32_t m_target = PACKFILE_TARGET_DEFAULT;
    bool m_ready = false;
    uint8_t* m_fileBuffer = nullptr;
    uint32_t m_fileBytes = 0;
    TFArray<PackChunk*> m_chunks;
};

}  // namespace NPackFile

// The file type when the buffer is a valid packfile, else 0.
uint32_t PackFileGetType(uint32_t bytes, const void* data);

// An empty, ready packfile for writing with one reference (arena 2, category
// 17, target 1 unless given).
NPackFile::CPackFile* PackFileCreate(uint32_t fileType);
NPackFile::CPackFile* PackFileCreateForTarget(uint32_t fileType, uint32_t target);
NPackFile::CPackFile* PackFileCreateEx(uint32_t fileType, uint32_t memArena, uint32_t memCategory);

// A parsed packfile with one reference, or null (logged) when the buffer is
// not a valid packfile. Without PACKFILE_CREATE_TRANSFER_OWNERSHIP the buffer
// is copied and stays the caller's.
NPackFile::CPackFile* PackFileFromMemory(uint32_t flags, uint32_t bytes, const void* data);
NPackFile::CPackFile* PackFileFromMemoryEx(uint32_t flags, uint32_t bytes, const void* data, uint32_t memArena,
                                           uint32_t memCategory);

// Reads the file at path (a disk path or a file-id path) and parses it; null
// when it does not open (logged) or is not a packfile. fileType may be null.
NPackFile::CPackFile* PackFileLoad(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                                   uint32_t* fileType);
NPackFile::CPackFile* PackFileLoadDefault(const wchar* path, uint32_t flags, uint32_t* fileType);

// Starts loading a packfile through the asset system: a packfile that is not
// yet ready (one reference for the caller), or null when the asset system
// knows no such asset. Its records come from the given arena and category.
// The notify, when given, hears of the end of the load while the caller
// still holds the packfile.
NPackFile::CPackFile* PackFileLoadAsync(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                                        NPackFile::IPackFileNotify* notify);

// Tests may answer loads with this hook in place of the asset system; null
// removes it.
using PackFileLoadAsyncHook = NPackFile::CPackFile* (*)(const wchar* path, uint32_t flags, uint32_t memArena,
                                                        uint32_t memCategory);
void PackFileSetLoadAsyncHook(PackFileLoadAsyncHook hook);

// Parses a copy of the buffer, replaces its file type by fileTypeOverride
// when not 0, strips it and writes it into out; nonzero on success.
uint32_t PackFileStripData(const wchar* name, uint32_t bytes, const void* data, TFArray<uint8_t>* out,
                           uint32_t fileTypeOverride, NPackFile::PackPathResolveFn resolve, uint32_t rowCount,
                           const PackFilterRow* rows, uint32_t target);
