/*
 * Reads a packfile image into a list of chunks, hands out each chunk's data with usable pointers,
 * converts chunks between versions and writes the list back as an image. A chunk's data starts as
 * 4-byte self-relative offsets inside the file buffer. The first lock, filter or rewrite widens it
 * to 8-byte addresses in the chunk's own buffer, and only writing the record again through its
 * declaration returns it to file form. The packfile must be ready before its chunks are used, and
 * a chunk must be unlocked before it is changed. The flat functions create, load and strip
 * packfiles, at once or through the asset loader.
 */
#include "Services/Packfile/PackFile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackWriter.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstring>
#include <string>
#include <vector>

namespace NPackFile {

// Set once FixUp has run on the chunk, so its slots are never widened twice. A chunk without a
// pointer table gets the flag too, although its bytes stay as they were. SetChunkData and DropData
// clear it.
constexpr uint32_t CHUNK_FLAG_RAW_POINTERS = 1u << 31;
constexpr uint32_t CHUNK_BUFFER_GROW_STEP = 256;

// A new or parsed chunk starts unchecked. ValidateAs moves it to valid or damaged, and later calls
// return that result without walking the data again. A damaged chunk may still hold its file
// bytes, and Write then copies them out unchanged.
enum EChunkState : uint32_t {
    CHUNK_STATE_UNCHECKED = 0,  // only the pointer table is checked, on the first lock
    CHUNK_STATE_VALID = 1,      // checked against its declaration, or written here
    CHUNK_STATE_DAMAGED = 2,    // refused: locks give null
};

// The bytes of a chunk lie either in the packfile's file buffer or in its own buffer, and data
// points to whichever holds them. Code that replaces the buffer must set data and bytes again.
struct PackChunk {
    uint32_t chunkId = 0;
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    uint32_t flags = 0;
    // Zero means the data has no pointers; FixUp then leaves the bytes where they are.
    uint32_t pointerTableOffset = 0;
    uint8_t* data = nullptr;
    // Counts locks without a matching unlock. Removing, filtering, writing or rewriting the chunk
    // asserts that it is zero, since each of them can move or free the data a caller holds.
    uint32_t readLock = 0;
    uint32_t version = 0;
    uint32_t state = CHUNK_STATE_UNCHECKED;
};

namespace {

// The bytes the chunk takes in a written file. An empty chunk costs nothing because Write skips
// it, so this and Write must agree. WriteChunk also returns this value, which makes 0 its sign of
// failure.
uint32_t Cost(const PackChunk* chunk) {
    return chunk->bytes ? chunk->bytes + PACKFILE_CHUNK_HEADER_BYTES : 0;
}

// The four characters of a chunk id as text.
struct ChunkName {
    // Takes the bytes in memory order and replaces unprintable ones by '?', so a damaged id cannot
    // upset the log. The text lives in the object: a temporary passed to LogPrintf lasts until
    // that call has returned.
    explicit ChunkName(uint32_t id) {
        memcpy(text, &id, 4);
        text[4] = 0;
        for (uint32_t i = 0; i < 4; ++i)
            if (static_cast<uint8_t>(text[i]) < 0x20 || static_cast<uint8_t>(text[i]) > 0x7E)
                text[i] = '?';
    }
    char text[5];
};

// Returns the value with its bytes reversed when swap is set, so 0x1234 becomes 0x3412, and
// unchanged otherwise.
uint16_t Swap16(uint16_t value, bool swap) {
    return swap ? __builtin_bswap16(value) : value;
}
uint32_t Swap32(uint32_t value, bool swap) {
    return swap ? __builtin_bswap32(value) : value;
}

void AssertReady(bool ready) {
    ASSERTMSG(ready, "PackFile must be ready before use");
}

}  // namespace

//============================================================================
// Creation and reference count
//============================================================================

CPackFile::CPackFile() : CPackFile(0, MEM_ARENA_DEFAULT, PACKFILE_MEM_CATEGORY, PACKFILE_TARGET_DEFAULT) {}

CPackFile::CPackFile(uint32_t fileType, uint32_t memArena, uint32_t memCategory, uint32_t target)
    : m_memArena(memArena), m_memCategory(memCategory), m_fileType(fileType), m_target(target) {}

// The chunks go first, then the file buffer that some of them may still point into. FreeChunk does
// not take a chunk off the list, so the list is emptied after the loop.
CPackFile::~CPackFile() {
    for (PackChunk* chunk : m_chunks)
        FreeChunk(chunk);
    m_chunks.Free();
    MemFree(m_fileBuffer);
}

// The last release deletes the packfile, so the caller must not touch it afterwards.
void CPackFile::Release() {
    ASSERTMSG(m_refCount, "m_refCount");
    if (!--m_refCount)
        delete this;
}

void CPackFile::AddRef() {
    ++m_refCount;
}

uint32_t CPackFile::GetRefCount() const {
    return m_refCount;
}

// The exact size Write will produce: the file header plus every chunk that has data. A chunk
// widened by a lock counts with its wider size until it is written again.
uint32_t CPackFile::GetBytes() const {
    uint32_t bytes = PACKFILE_HEADER_BYTES;
    for (const PackChunk* chunk : m_chunks)
        bytes += Cost(chunk);
    return bytes;
}

// True after a failed load as well, so a caller waiting for an asynchronous load always sees it
// end. Such a packfile simply has no chunks.
bool CPackFile::IsReady() {
    return m_ready;
}

// Only marks the packfile ready. It serves failed loads, where Parse returned without doing so,
// and new packfiles, which have nothing to load.
void CPackFile::SetLoadFailed() {
    m_ready = true;
}

PackChunk* CPackFile::Find(uint32_t chunkId) const {
    for (PackChunk* chunk : m_chunks)
        if (chunk->chunkId == chunkId)
            return chunk;
    return nullptr;
}

// Builds the chunk in a raw block and appends it to the list. Because of the placement new, it
// must be destroyed by FreeChunk and not by delete.
PackChunk* CPackFile::MakeChunk(uint32_t chunkId) {
    void* block = MemAlloc(MEM_ARENA_DEFAULT, sizeof(PackChunk), 0, 0, __FILE__, __LINE__, PACKFILE_MEM_CATEGORY, 0);
    PackChunk* chunk = new (block) PackChunk;
    chunk->chunkId = chunkId;
    chunk->buffer.SetGrowStep(CHUNK_BUFFER_GROW_STEP);
    m_chunks.Add(chunk);
    return chunk;
}

// Destroys and frees the chunk but leaves the list alone: callers take its entry out first, or the
// list would keep a dangling pointer.
void CPackFile::FreeChunk(PackChunk* chunk) {
    chunk->~PackChunk();
    MemFree(chunk);
}

//============================================================================
// Parsing
//============================================================================

bool CPackFile::Parse(uint32_t flags, uint32_t bytes, void* data) {
    // Splits the image into chunks that point into the file buffer, without looking at their
    // records. With the transfer flag the data belongs to the packfile from here on and is freed
    // even when the image is refused. A refusal leaves the packfile not ready.
    ASSERTMSG(bytes && data, "bytes && data");
    if (!PackFileGetType(bytes, data)) {
        LogPrintf(LOG_ERROR, "PackFile: the buffer is not a valid packfile");
        if (flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP)
            MemFree(data);
        return false;
    }
    m_flags = flags & (PACKFILE_CREATE_READ_ONLY | PACKFILE_CREATE_TRANSFER_OWNERSHIP);
    if (flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP) {
        m_fileBuffer = static_cast<uint8_t*>(data);
    } else {
        m_fileBuffer = static_cast<uint8_t*>(
            MemAlloc(m_memArena, bytes, 16, 0, __FILE__, __LINE__, m_memCategory, 0));
        memcpy(m_fileBuffer, data, bytes);
    }
    m_fileBytes = bytes;

    PackFileHeader header;
    memcpy(&header, m_fileBuffer, sizeof(header));
    m_fileType = header.fileType;
    if (header.flags & PACKFILE_HEADER_FLAG_STRIPPED)
        m_flags |= PACKFILE_FLAG_STRIPPED;
    // A file with 8-byte slots is brought to the 4-byte form below, so the rest of the class meets
    // just one file form.
    const bool wide = (header.flags & PACKFILE_HEADER_FLAG_WIDE_POINTERS) != 0;

    // The position is 64 bits wide so that adding a chunk size near the 32-bit limit cannot wrap
    // past the end check. A chunk that runs over the end stops the loop, and the chunks before it
    // are kept.
    uint64_t pos = header.headerSize;
    while (pos <= bytes && bytes - pos >= sizeof(ChunkHdr)) {
        ChunkHdr head;
        memcpy(&head, m_fileBuffer + pos, sizeof(head));
        const uint64_t end = pos + sizeof(ChunkHdr) + head.size;
        if (end > bytes)
            break;
        const uint8_t* at = m_fileBuffer + pos;
        uint16_t headSize = 0;
        if (head.size >= 4)
            memcpy(&headSize, at + 10, 2);
        // Below 4 the version and header size would lie outside the chunk. A header size of 13 to
        // 15 would cut the table offset in half, and one larger than the chunk would make the
        // subtraction below wrap.
        if (head.size < 4 || headSize < 12 || (headSize > 12 && headSize < 16) || headSize > head.size + 8) {
            LogPrintf(LOG_ERROR, "PackFile: chunk '%s' has a damaged header and is dropped",
                      ChunkName(head.chunkId).text);
            pos = end;
            continue;
        }
        // The stored size leaves out the first 8 header bytes. A size of 108 with a 16-byte header
        // gives 108 + 8 - 16 = 100 data bytes; with a 12-byte header, which has no table offset,
        // it gives 104.
        const uint32_t dataBytes = head.size + 8 - headSize;
        if (!dataBytes) {
            LogPrintf(LOG_PERF, "PackFile: Discarding zero byte chunk %u", head.chunkId);
            pos = end;
            continue;
        }
        uint16_t version;
        memcpy(&version, at + 8, 2);
        uint32_t tableOffset = 0;
        if (headSize > 12)
            memcpy(&tableOffset, at + 12, 4);

        // When an id occurs twice the later chunk replaces the earlier one but keeps its place in
        // the list. Its buffer is emptied because an earlier wide chunk may have filled it.
        PackChunk* chunk = Find(head.chunkId);
        if (chunk) {
            chunk->buffer.SetCount(0);
        } else {
            chunk = MakeChunk(head.chunkId);
        }
        chunk->data = m_fileBuffer + pos + headSize;
        chunk->bytes = dataBytes;
        chunk->version = version;
        chunk->pointerTableOffset = tableOffset;
        chunk->flags = 0;
        chunk->state = CHUNK_STATE_UNCHECKED;
        // Without a table there are no slots to narrow, so such a chunk stays in the file buffer
        // even in a wide file.
        if (wide && tableOffset) {
            const char* error = nullptr;
            if (!PackReslot(chunk->data, chunk->bytes, chunk->pointerTableOffset, 8, 4, &chunk->buffer,
                            &chunk->pointerTableOffset, &error)) {
                LogPrintf(LOG_ERROR, "PackFile: chunk '%s' refused: %s", ChunkName(head.chunkId).text, error);
                // The chunk is already listed, so a refusal has to unlist it before freeing it. An
                // earlier chunk with the same id is lost with it.
                for (uint32_t i = 0; i < m_chunks.Count(); ++i)
                    if (m_chunks[i] == chunk) {
                        m_chunks.RemoveAt(i);
                        break;
                    }
                FreeChunk(chunk);
                pos = end;
                continue;
            }
            chunk->data = chunk->buffer.Ptr();
            chunk->bytes = chunk->buffer.Count();
        }
        pos = end;
    }
    m_ready = true;
    return true;
}

//============================================================================
// Locks and pointer fix-up
//============================================================================

bool CPackFile::FixUp(PackChunk* chunk) {
    // Brings the data into memory form, once. Only the pointer table is checked here, so success
    // does not make the chunk valid; ValidateAs decides that.
    if (chunk->flags & CHUNK_FLAG_RAW_POINTERS)
        return true;
    if (chunk->state == CHUNK_STATE_DAMAGED)
        return false;
    if (chunk->pointerTableOffset) {
        // The widened copy needs its own array because the source may be the chunk's buffer. A
        // chunk with two slots grows by 8 bytes, plus whatever padding PackReslot needs.
        TFArray<uint8_t> wide;
        wide.SetGrowStep(CHUNK_BUFFER_GROW_STEP);
        uint32_t tableOffset = 0;
        const char* error = nullptr;
        if (!PackReslot(chunk->data, chunk->bytes, chunk->pointerTableOffset, 4, 8, &wide, &tableOffset, &error)) {
            LogPrintf(LOG_ERROR, "PackFile: chunk '%s' refused: %s", ChunkName(chunk->chunkId).text, error);
            chunk->state = CHUNK_STATE_DAMAGED;
            return false;
        }
        // The data must be in its final place before the pointers are fixed, since the slots
        // receive absolute addresses into it. From then on the buffer must not grow or be copied,
        // or those addresses would lead to the old place.
        chunk->buffer.Swap(wide);
        chunk->data = chunk->buffer.Ptr();
        chunk->bytes = chunk->buffer.Count();
        chunk->pointerTableOffset = tableOffset;
        PackFixPointers(chunk->data, chunk->pointerTableOffset);
    }
    chunk->flags |= CHUNK_FLAG_RAW_POINTERS;
    return true;
}

// Gives the chunk's data with real pointers, or null when it is missing, empty, damaged or of
// another version. The size is set to 0 first, so each failure reports no bytes. Every successful
// lock needs one UnlockChunk.
void* CPackFile::LockChunk(uint32_t chunkId, uint32_t version, uint32_t* bytes) {
    AssertReady(m_ready);
    if (bytes)
        *bytes = 0;
    PackChunk* chunk = Find(chunkId);
    if (!chunk || !chunk->bytes)
        return nullptr;
    if (chunk->version != version) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' has version %u, not %u", ChunkName(chunkId).text,
                  chunk->version, version);
        return nullptr;
    }
    if (chunk->state == CHUNK_STATE_DAMAGED) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' is damaged", ChunkName(chunkId).text);
        return nullptr;
    }
    if (!FixUp(chunk))
        return nullptr;
    ++chunk->readLock;
    if (bytes)
        *bytes = chunk->bytes;
    return chunk->data;
}

// Only lowers the count. The data stays in memory form, so the next lock finds it ready and Save
// knows that it has to be written again.
void CPackFile::UnlockChunk(uint32_t chunkId) {
    AssertReady(m_ready);
    PackChunk* chunk = Find(chunkId);
    ASSERTMSG(chunk, "chunk");
    ASSERTMSG(chunk->readLock, "chunk->readLock");
    --chunk->readLock;
}

//============================================================================
// Queries
//============================================================================

void CPackFile::GetChunkIds(TFArray<uint32_t>* ids) {
    AssertReady(m_ready);
    for (PackChunk* chunk : m_chunks)
        ids->Add(chunk->chunkId);
}

// The version, or -1 when the packfile has no such chunk; versions come from a 16-bit field in a
// file, so a parsed one is never negative.
int32_t CPackFile::GetChunkVersion(uint32_t chunkId) {
    AssertReady(m_ready);
    const PackChunk* chunk = Find(chunkId);
    return chunk ? static_cast<int32_t>(chunk->version) : -1;
}

uint32_t CPackFile::GetFileType() {
    AssertReady(m_ready);
    return m_fileType;
}

// Reads the declarations stored in the chunk itself, found through the footer in its last bytes.
// This works before and after a lock because PackReslot keeps the footer's offsets right. Null
// means the chunk carries no usable type information.
const PackTypeDef* CPackFile::GetChunkTypes(uint32_t chunkId, TempHeap* heap) {
    AssertReady(m_ready);
    const PackChunk* chunk = Find(chunkId);
    // The extra 4 bytes keep footerAt - 4 from wrapping below, and that limit in turn keeps the
    // 4-byte read at the type information's offset in front of the footer.
    if (!chunk || chunk->bytes < PACKFILE_FOOTER_BYTES + 4)
        return nullptr;
    PackChunkFooter footer;
    const uint32_t footerAt = chunk->bytes - PACKFILE_FOOTER_BYTES;
    memcpy(&footer, chunk->data + footerAt, sizeof(footer));
    if (footer.code != PACKFILE_FOOTER_CODE || footer.typeInfoOffset > footerAt - 4)
        return nullptr;
    uint32_t zero;
    memcpy(&zero, chunk->data + footer.typeInfoOffset, 4);
    if (zero)
        return nullptr;
    return PackReadTypeDefs(chunk->data + footer.typeInfoOffset + 4, chunk->data + footerAt, chunk->data, heap);
}

// Tells, without changing anything, whether the table knows the version of every chunk it lists.
// Versions index the row, so a versionCount of 3 covers versions 0 to 2 and a chunk of version 3
// gives 0. A row without versions marks a chunk for removal and passes whatever the version.
uint32_t CPackFile::CheckFilterVersions(uint32_t rowCount, const PackFilterRow* rows) {
    AssertReady(m_ready);
    uint32_t result = 1;
    for (uint32_t i = 0; i < rowCount; ++i) {
        const PackFilterRow& row = rows[i];
        ASSERTMSG(row.versionCount == 0 || row.versions[0].filterFunc == nullptr,
                  "filters[i].versionCount == 0 || filters[i].versions[0].filterFunc == NULL");
        const PackChunk* chunk = Find(row.chunkId);
        if (!chunk)
            continue;
        ASSERTMSG(chunk->readLock == 0, "chunk->readLock == 0");
        if (row.versionCount && chunk->version >= row.versionCount)
            result = 0;
    }
    return result;
}

// Compares both ways, chunks against rows and rows against chunks, and goes on after a mismatch so
// that one call logs them all.
uint32_t CPackFile::ValidateFilterTable(uint32_t rowCount, const PackFilterRow* rows) {
    AssertReady(m_ready);
    uint32_t result = 1;
    for (const PackChunk* chunk : m_chunks) {
        bool found = false;
        for (uint32_t i = 0; i < rowCount && !found; ++i)
            found = rows[i].chunkId == chunk->chunkId;
        if (!found) {
            LogPrintf(LOG_ERROR,
                      "Chunk '%.4s' present in packfile but not in filter table. Did you forget to add it to the "
                      "filter table?",
                      ChunkName(chunk->chunkId).text);
            result = 0;
        }
    }
    for (uint32_t i = 0; i < rowCount; ++i) {
        if (!Find(rows[i].chunkId)) {
            LogPrintf(LOG_ERROR,
                      "Chunk '%.4s' present in filter table but not in packfile. Did you forget to write the chunk "
                      "to the packfile?",
                      ChunkName(rows[i].chunkId).text);
            result = 0;
        }
    }
    return result;
}

//============================================================================
// Changes
//============================================================================

void CPackFile::RemoveChunk(uint32_t chunkId) {
    PackChunk* chunk = Find(chunkId);
    if (!chunk)
        return;
    ASSERTMSG(!chunk->readLock, "!chunk->readLock");
    for (uint32_t i = 0; i < m_chunks.Count(); ++i)
        if (m_chunks[i] == chunk) {
            m_chunks.RemoveAt(i);
            break;
        }
    // The removed chunk's bytes may still occupy the file buffer, so the remaining chunks are
    // moved out of it where possible.
    FreeChunk(chunk);
    if (m_fileBuffer)
        ReleaseFileBuffer();
}

// Copies the chunks that still point into the file buffer into their own buffers and then frees
// it. It does nothing when a locked or once locked chunk lies there, because callers may hold
// addresses into it.
void CPackFile::ReleaseFileBuffer() {
    if (!m_fileBuffer)
        return;
    auto inFile = [this](const PackChunk* chunk) {
        return chunk->data >= m_fileBuffer && chunk->data < m_fileBuffer + m_fileBytes;
    };
    // This has to look at all chunks before the first copy, so that the buffer is either given up
    // completely or left as it was.
    for (const PackChunk* chunk : m_chunks)
        if (inFile(chunk) && (chunk->flags & CHUNK_FLAG_RAW_POINTERS))
            return;
    for (PackChunk* chunk : m_chunks) {
        if (!inFile(chunk))
            continue;
        chunk->buffer.SetCount(0);
        chunk->buffer.AddArray(chunk->data, chunk->bytes);
        chunk->data = chunk->buffer.Ptr();
    }
    MemFree(m_fileBuffer);
    m_fileBuffer = nullptr;
    m_fileBytes = 0;
}

// Makes freshly written bytes in file form the chunk's data. The swap leaves the chunk's former
// buffer in the caller's array, where it lives until that array goes. The next lock widens the new
// data again.
void CPackFile::SetChunkData(PackChunk* chunk, TFArray<uint8_t>* data, uint32_t pointerTableOffset) {
    chunk->buffer.Swap(*data);
    chunk->data = chunk->buffer.Ptr();
    chunk->bytes = chunk->buffer.Count();
    chunk->pointerTableOffset = pointerTableOffset;
    chunk->flags &= ~CHUNK_FLAG_RAW_POINTERS;
    chunk->state = CHUNK_STATE_VALID;
}

// Writes a record into the chunk, creating it when it is new, and returns its size in the file or
// 0 on failure. Addresses from earlier locks may be dead on return, even when root was one of
// them, so the caller locks again.
uint32_t CPackFile::WriteChunk(uint32_t chunkId, uint32_t version, const PackTypeDef* rootType, const void* root) {
    AssertReady(m_ready);
    ASSERTMSG(!(m_flags & PACKFILE_CREATE_READ_ONLY), "!(m_flags & PACKFILE_CREATE_READ_ONLY)");
    ASSERT(rootType && root);
    PackChunk* chunk = Find(chunkId);
    // The old data stays alive while the new is written: the record may lie in it.
    TFArray<uint8_t> old;
    if (chunk) {
        ASSERTMSG(!chunk->readLock, "!chunk->readLock");
        old.Swap(chunk->buffer);
    } else {
        chunk = MakeChunk(chunkId);
    }
    PackWriteOptions options;
    options.target = m_target;
    options.stripped = (m_flags & PACKFILE_FLAG_STRIPPED) != 0;
    TFArray<uint8_t> bytes;
    bytes.SetGrowStep(CHUNK_BUFFER_GROW_STEP);
    uint32_t tableOffset = 0;
    if (!PackWriteRoot(&bytes, rootType, root, rootType, options, &tableOffset)) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' could not be written", ChunkName(chunkId).text);
        // A failed write leaves an empty chunk: later locks give null and Write skips it.
        bytes.SetCount(0);
    }
    SetChunkData(chunk, &bytes, tableOffset);
    chunk->version = version;
    return Cost(chunk);
}

// Empties the chunk but keeps it listed and marked damaged. Use it where the data is in memory
// form and can no longer go into a file.
void CPackFile::DropData(PackChunk* chunk) {
    chunk->buffer.SetCount(0);
    chunk->data = chunk->buffer.Ptr();
    chunk->bytes = 0;
    chunk->pointerTableOffset = 0;
    chunk->flags &= ~CHUNK_FLAG_RAW_POINTERS;
    chunk->state = CHUNK_STATE_DAMAGED;
}

// Checks the chunk against its declaration the first time and remembers the outcome. Data in file
// form is kept even when refused, as it can still be written out unchanged.
bool CPackFile::ValidateAs(PackChunk* chunk, const PackTypeDef* type) {
    if (chunk->state == CHUNK_STATE_VALID)
        return true;
    if (chunk->state == CHUNK_STATE_DAMAGED)
        return false;
    const bool raw = (chunk->flags & CHUNK_FLAG_RAW_POINTERS) != 0;
    const char* error = nullptr;
    if (!PackValidateChunk(chunk->data, chunk->bytes, chunk->pointerTableOffset, raw, type, &error)) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' refused: %s", ChunkName(chunk->chunkId).text, error);
        chunk->state = CHUNK_STATE_DAMAGED;
        // Widened data cannot be written back; the chunk is dropped.
        if (raw)
            DropData(chunk);
        return false;
    }
    chunk->state = CHUNK_STATE_VALID;
    return true;
}

// Writes the record again from one declaration to another and makes the result the chunk's data,
// in file form. Equal types serve to apply a path transform, to strip, or to gather objects a
// filter added. A failure after the widening drops the chunk.
bool CPackFile::Convert(PackChunk* chunk, const PackTypeDef* sourceType, const PackTypeDef* destType,
                        PackPathTransformFn transform, PackPathResolveFn resolve, const wchar* basePath,
                        bool stripped) {
    // PackWriteRoot is given the record in memory form, so the pointers have to be real addresses
    // first.
    if (!FixUp(chunk))
        return false;
    PackWriteOptions options;
    options.target = m_target;
    options.stripped = stripped;
    options.transform = transform;
    options.resolve = resolve;
    options.basePath = basePath;
    TFArray<uint8_t> bytes;
    bytes.SetGrowStep(CHUNK_BUFFER_GROW_STEP);
    uint32_t tableOffset = 0;
    // The widened data cannot be written back: a chunk that fails here is dropped.
    if (!PackWriteRoot(&bytes, sourceType, chunk->data, destType, options, &tableOffset)) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' could not be converted", ChunkName(chunk->chunkId).text);
        DropData(chunk);
        return false;
    }
    // What a conversion wrote is checked before a lock hands it out; the
    // swapped byte order is for writing only.
    const char* error = nullptr;
    if (!PackFileTargetIsSwapped(m_target) &&
        !PackValidateChunk(bytes.Ptr(), bytes.Count(), tableOffset, false, destType, &error)) {
        LogPrintf(LOG_ERROR, "PackFile: chunk '%s' refused after conversion: %s", ChunkName(chunk->chunkId).text,
                  error);
        DropData(chunk);
        return false;
    }
    SetChunkData(chunk, &bytes, tableOffset);
    return true;
}

// Brings every chunk listed in the table to the newest version of its row, removing those whose
// row has no versions. The result is 1 when a chunk was removed or a conversion was begun, even if
// that conversion failed.
uint32_t CPackFile::ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) {
    AssertReady(m_ready);
    uint32_t changed = 0;
    for (uint32_t i = 0; i < rowCount; ++i) {
        const PackFilterRow& row = rows[i];
        ASSERTMSG(row.versionCount == 0 || row.versions[0].filterFunc == nullptr,
                  "filters[i].versionCount == 0 || filters[i].versions[0].filterFunc == NULL");
        PackChunk* chunk = Find(row.chunkId);
        if (!chunk)
            continue;
        ASSERTMSG(chunk->readLock == 0, "chunk->readLock == 0");
        if (!row.versionCount) {
            for (uint32_t n = 0; n < m_chunks.Count(); ++n)
                if (m_chunks[n] == chunk) {
                    m_chunks.RemoveAt(n);
                    break;
                }
            FreeChunk(chunk);
            changed = 1;
            continue;
        }
        if (chunk->version >= row.versionCount) {
            // Data newer than this program: refused rather than converted.
            LogPrintf(LOG_ERROR,
                      "PackFile: chunk '%s' version %u is newer than this program knows (%u versions)",
                      ChunkName(chunk->chunkId).text, chunk->version, row.versionCount);
            chunk->state = CHUNK_STATE_DAMAGED;
            continue;
        }
        // The version check above keeps this index inside the row. Even a chunk that is already at
        // the newest version is checked here, provided the row has a declaration for it.
        const PackTypeDef* currentType = row.versions[chunk->version].rootType;
        if (currentType && !ValidateAs(chunk, currentType))
            continue;
        if (chunk->version == row.versionCount - 1)
            continue;
        // Conversion needs the declarations of the chunk's version and of every later one.
        bool declared = currentType != nullptr;
        for (uint32_t v = chunk->version + 1; v < row.versionCount; ++v)
            declared = declared && row.versions[v].rootType;
        if (!declared) {
            LogPrintf(LOG_ERROR, "PackFile: the filter row of chunk '%s' lacks the declarations to convert version %u",
                      ChunkName(chunk->chunkId).text, chunk->version);
            chunk->state = CHUNK_STATE_DAMAGED;
            continue;
        }
        changed = 1;
        // Runs one step per version. A skipped version is passed over without changing
        // chunk->version, so with 4 versions, a chunk at 1 and version 2 skipped, the step to 3
        // converts straight from the declaration of version 1. The newest version is never
        // skipped, so the chunk always ends there.
        for (uint32_t v = chunk->version; v + 1 < row.versionCount; ++v) {
            const PackFilterVersion& step = row.versions[v + 1];
            const bool newest = v + 2 == row.versionCount;
            if (step.skip && !newest) {
                ASSERTMSG(!step.filterFunc, "!filter.filterFunc");
                continue;
            }
            const PackTypeDef* fromType = row.versions[chunk->version].rootType;
            // The old data stays alive for the filter function.
            TFArray<uint8_t> oldBuffer;
            // Also ends the loop for a chunk whose previous step was damaged while its filter's
            // result was written.
            if (!FixUp(chunk))
                break;
            uint8_t* oldRoot = chunk->data;
            // Convert replaces the chunk's buffer, so the old bytes are moved aside first;
            // chunk->data still points at them and Convert reads them there. Data without pointers
            // may still lie in the file buffer, which is kept until all rows are done.
            if (oldRoot == chunk->buffer.Ptr())
                oldBuffer.Swap(chunk->buffer);
            if (!Convert(chunk, fromType, step.rootType, nullptr, nullptr, nullptr,
                         (m_flags & PACKFILE_FLAG_STRIPPED) != 0)) {
                chunk->state = CHUNK_STATE_DAMAGED;
                break;
            }
            chunk->version = v + 1;
            if (step.filterFunc) {
                // The converted record is in file form and must be widened before the filter
                // function can follow its pointers.
                FixUp(chunk);
                TempHeap heap;
                TempHeapInit(&heap, m_memArena, m_memCategory);
                step.filterFunc(context, oldRoot, chunk->data, &heap);
                // The edited record is written again; its new objects live in the heap.
                if (!Convert(chunk, step.rootType, step.rootType, nullptr, nullptr, nullptr,
                             (m_flags & PACKFILE_FLAG_STRIPPED) != 0))
                    chunk->state = CHUNK_STATE_DAMAGED;
                // The heap may go only now: until the second Convert has copied them, the record
                // can point to objects in it.
                TempHeapReset(&heap);
            }
        }
        // A converted chunk owns its bytes and is back in file form, so it can be written at once
        // and does not hold the file buffer.
        if (chunk->state != CHUNK_STATE_DAMAGED) {
            ASSERTMSG(chunk->data == chunk->buffer.Ptr(), "chunk->ptr == chunk->buffer.Ptr()");
            ASSERTMSG(chunk->bytes == chunk->buffer.Count(), "chunk->bytes == chunk->buffer.Bytes()");
            ASSERTMSG(!(chunk->flags & CHUNK_FLAG_RAW_POINTERS), "!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)");
        }
    }
    if (changed && m_fileBuffer)
        ReleaseFileBuffer();
    return changed;
}

// Writes every chunk again with its own declaration, changing paths or stripping on the way. All
// chunks must be unlocked.
void CPackFile::Rewrite(PackPathTransformFn transform, PackPathResolveFn resolve, const wchar* basePath,
                        uint32_t rowCount, const PackFilterRow* rows, bool stripped) {
    ASSERTMSG(!(m_flags & PACKFILE_FLAG_STRIPPED), "!(m_flags & PACKFILE_FLAG_STRIPPED)");
    for (PackChunk* chunk : m_chunks) {
        ASSERTMSG(!chunk->readLock, "!chunk->readLock");
        const PackFilterRow* row = nullptr;
        for (uint32_t i = 0; i < rowCount && !row; ++i)
            if (rows[i].chunkId == chunk->chunkId)
                row = &rows[i];
        if (row && chunk->version >= row->versionCount) {
            LogPrintf(LOG_ERROR,
                      "Exe version is behind the latest data version - if the exe is synced to latest, ask the "
                      "engine&tools teams to rebuild it. (chunk '%s' version %u)",
                      ChunkName(chunk->chunkId).text, chunk->version);
            chunk->state = CHUNK_STATE_DAMAGED;
            continue;
        }
        // The row's index is in range after the check above. A chunk without a row or a
        // declaration cannot be rewritten, so it is emptied and left out of the written file.
        const PackTypeDef* type = row ? row->versions[chunk->version].rootType : nullptr;
        if (!type) {
            chunk->buffer.SetCount(0);
            chunk->data = chunk->buffer.Ptr();
            chunk->bytes = 0;
            chunk->flags &= ~CHUNK_FLAG_RAW_POINTERS;
            continue;
        }
        if (ValidateAs(chunk, type) &&
            !Convert(chunk, type, type, transform, resolve, basePath, stripped))
            chunk->state = CHUNK_STATE_DAMAGED;
    }
    ReleaseFileBuffer();
}

uint32_t CPackFile::RewriteChunks(PackPathTransformFn transform, uint32_t rowCount, const PackFilterRow* rows) {
    AssertReady(m_ready);
    Rewrite(transform, nullptr, nullptr, rowCount, rows, false);
    return 1;
}

uint32_t CPackFile::StripChunks(PackPathResolveFn resolve, const wchar* basePath, uint32_t rowCount,
                                const PackFilterRow* rows) {
    AssertReady(m_ready);
    ASSERTMSG(!(m_flags & PACKFILE_FLAG_STRIPPED), "!(m_flags & PACKFILE_FLAG_STRIPPED)");
    Rewrite(nullptr, resolve, basePath, rowCount, rows, true);
    // Set after the rewrite, since Rewrite asserts that the packfile is not stripped yet. Write
    // puts the mark into the file header.
    m_flags |= PACKFILE_FLAG_STRIPPED;
    return 1;
}

// Writes the chunks that were locked back to file form and then the whole packfile. Every locked
// chunk with pointers needs a root here, or Write asserts. After a failure the other roots are
// still handled, but nothing is added to out.
bool CPackFile::Save(TFArray<uint8_t>* out, uint32_t rootCount, const PackSaveRoot* roots) {
    AssertReady(m_ready);
    bool refused = false;
    for (uint32_t i = 0; i < rootCount; ++i) {
        PackChunk* chunk = Find(roots[i].chunkId);
        // A chunk that was never widened still has its file bytes, so it needs no new write.
        if (!chunk || !(chunk->flags & CHUNK_FLAG_RAW_POINTERS))
            continue;
        ASSERTMSG(chunk->version == roots[i].version, "chunk->version == root.version");
        ASSERTMSG(!chunk->readLock, "!chunk->readLock");
        // A chunk locked without filters meets its declaration here first.
        if (!ValidateAs(chunk, roots[i].rootType) ||
            !WriteChunk(roots[i].chunkId, roots[i].version, roots[i].rootType, chunk->data))
            refused = true;
    }
    return !refused && Write(out);
}

// Appends the image to out, leaving what is already there. Only the headers are swapped for the
// target here; PackWriteRoot was given the same target when it wrote the records.
bool CPackFile::Write(TFArray<uint8_t>* out) {
    AssertReady(m_ready);
    ASSERTMSG(out, "buffer");
    const bool swap = PackFileTargetIsSwapped(m_target);
    const uint32_t total = GetBytes();
    const uint32_t start = out->Count();
    // Room is made once and the pointer taken afterwards, because growing the array can move its
    // storage.
    out->SetCount(start + total);
    uint8_t* ptr = out->Ptr() + start;
    uint8_t* const term = ptr + total;

    PackFileHeader header;
    header.signature = Swap16(PACKFILE_SIGNATURE, swap);
    // The flag for wide pointers is never set, as written chunks have 4-byte slots.
    header.flags = Swap16((m_flags & PACKFILE_FLAG_STRIPPED) ? PACKFILE_HEADER_FLAG_STRIPPED : 0, swap);
    header.reserved = 0;
    header.headerSize = Swap16(PACKFILE_HEADER_BYTES, swap);
    header.fileType = Swap32(m_fileType, swap);
    memcpy(ptr, &header, sizeof(header));
    ptr += sizeof(header);

    for (const PackChunk* chunk : m_chunks) {
        if (!chunk->bytes)
            continue;
        // A locked chunk without pointers holds its file bytes unchanged.
        ASSERTMSG(!(chunk->flags & CHUNK_FLAG_RAW_POINTERS) || !chunk->pointerTableOffset,
                  "!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)");
        uint8_t* chunkTerm = ptr + sizeof(ChunkHdrExt) + chunk->bytes;
        ASSERTMSG(chunkTerm <= term, "chunkTerm <= term");
        ChunkHdrExt head;
        head.chunkId = Swap32(chunk->chunkId, swap);
        // Parse does the reverse: 100 data bytes are stored as 108, and 108 + 8 - 16 gives 100
        // again.
        head.size = Swap32(chunk->bytes + 8, swap);
        head.version = Swap16(static_cast<uint16_t>(chunk->version), swap);
        head.headSize = Swap16(PACKFILE_CHUNK_HEADER_BYTES, swap);
        head.pointerTableOffset = Swap32(chunk->pointerTableOffset, swap);
        memcpy(ptr, &head, sizeof(head));
        memcpy(ptr + sizeof(head), chunk->data, chunk->bytes);
        ptr = chunkTerm;
    }
    ASSERTMSG(ptr == term, "ptr == term");
    return true;
}

}  // namespace NPackFile

using NPackFile::CPackFile;

//============================================================================
// Flat functions
//============================================================================

uint32_t PackFileGetType(uint32_t bytes, const void* data) {
    // Returns 0 for anything that is not a packfile, so a file whose type is 0 counts as invalid
    // too. The header is copied out because the data may lie at any address.
    if (!data || bytes < sizeof(NPackFile::PackFileHeader))
        return 0;
    NPackFile::PackFileHeader header;
    memcpy(&header, data, sizeof(header));
    if (header.signature != NPackFile::PACKFILE_SIGNATURE || header.reserved ||
        header.headerSize > NPackFile::PACKFILE_HEADER_BYTES)
        return 0;
    return header.fileType;
}

// Marks the empty packfile ready at once, so chunks can be written into it without a load.
CPackFile* PackFileCreateEx(uint32_t fileType, uint32_t memArena, uint32_t memCategory) {
    CPackFile* packfile = new CPackFile(fileType, memArena, memCategory, PACKFILE_TARGET_DEFAULT);
    packfile->SetLoadFailed();
    return packfile;
}

CPackFile* PackFileCreate(uint32_t fileType) {
    return PackFileCreateEx(fileType, MEM_ARENA_DEFAULT, NPackFile::PACKFILE_MEM_CATEGORY);
}

CPackFile* PackFileCreateForTarget(uint32_t fileType, uint32_t target) {
    CPackFile* packfile = PackFileCreate(fileType);
    packfile->SetTarget(target);
    return packfile;
}

CPackFile* PackFileFromMemoryEx(uint32_t flags, uint32_t bytes, const void* data, uint32_t memArena,
                                uint32_t memCategory) {
    // An empty buffer is no packfile: a file or a download can be empty.
    if (!bytes || !data) {
        LogPrintf(LOG_ERROR, "PackFile: no bytes to read a packfile from");
        return nullptr;
    }
    // Without the transfer flag Parse copies the data and the caller keeps it. With the flag Parse
    // has freed the data when it fails, so the caller must not use it again.
    CPackFile* packfile = new CPackFile(0, memArena, memCategory, PACKFILE_TARGET_DEFAULT);
    if (!packfile->Parse(flags, bytes, const_cast<void*>(data))) {
        packfile->Release();
        return nullptr;
    }
    return packfile;
}

CPackFile* PackFileFromMemory(uint32_t flags, uint32_t bytes, const void* data) {
    return PackFileFromMemoryEx(flags, bytes, data, MEM_ARENA_DEFAULT, NPackFile::PACKFILE_MEM_CATEGORY);
}

CPackFile* PackFileLoad(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                        uint32_t* fileType) {
    // The bytes belong to the file handle and are released below, so the packfile has to make its
    // own copy.
    ASSERTMSG(!(flags & NPackFile::PACKFILE_CREATE_TRANSFER_OWNERSHIP),
              "!(flags & PACKFILE_CREATE_TRANSFER_OWNERSHIP)");
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (!handle) {
        LogPrintf(LOG_ERROR, "PackFileLoad %x failed to load with error code %d.", FileConvertPathToId(path, nullptr),
                  static_cast<int>(error));
        return nullptr;
    }
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    CPackFile* packfile = nullptr;
    // Checked first so that fileType is written only for a packfile; another kind of file gives
    // null and leaves it alone.
    const uint32_t type = PackFileGetType(bytes, data);
    if (type) {
        if (fileType)
            *fileType = type;
        packfile = PackFileFromMemoryEx(flags, bytes, data, memArena, memCategory);
    }
    FileReleaseData(handle, data);
    handle->Release();
    return packfile;
}

CPackFile* PackFileLoadDefault(const wchar* path, uint32_t flags, uint32_t* fileType) {
    return PackFileLoad(path, flags, MEM_ARENA_DEFAULT, NPackFile::PACKFILE_MEM_CATEGORY, fileType);
}

uint32_t PackFileStripData(const wchar* name, uint32_t bytes, const void* data, TFArray<uint8_t>* out,
                           uint32_t fileTypeOverride, NPackFile::PackPathResolveFn resolve, uint32_t rowCount,
                           const PackFilterRow* rows, uint32_t target) {
    if (!data || !bytes) {
        LogPrintf(LOG_ERROR, "No data for %S\n", name);
        return 0;
    }
    if (!PackFileGetType(bytes, data)) {
        LogPrintf(LOG_ERROR, "File '%S' is not a valid PackFile.", name);
        return 0;
    }
    // The target is set before the parse so that the strip writes the records for it. The data is
    // copied, and the caller's bytes stay unchanged.
    CPackFile* packfile = new CPackFile(0, MEM_ARENA_DEFAULT, NPackFile::PACKFILE_MEM_CATEGORY, target);
    uint32_t result = 0;
    if (packfile->Parse(0, bytes, const_cast<void*>(data))) {
        // Stripping drops the type information it works from: a second
        // strip has nothing to go on.
        if (packfile->GetFlags() & NPackFile::PACKFILE_FLAG_STRIPPED) {
            LogPrintf(LOG_ERROR, "File '%S' is already stripped.", name);
            packfile->Release();
            return 0;
        }
        // An override of 0 keeps the type from the file.
        if (fileTypeOverride)
            packfile->SetFileType(fileTypeOverride);
        if (packfile->StripChunks(resolve, name, rowCount, rows))
            result = packfile->Write(out) ? 1 : 0;
    }
    packfile->Release();
    return result;
}

//============================================================================
// Asynchronous loading
//============================================================================

namespace NPackFile {

// The pending asynchronous loads.
class CPackFileAssetLoader {
public:
    // One pending load. It holds a reference to the packfile and owns the buffer until the load
    // ends, then deletes itself.
    class CNode : public IAssetLoadNotify {
    public:
        void OnAssetLoaded(void* buffer, uint32_t size, bool succeeded) override;

        CPackFile* packfile = nullptr;
        void* buffer = nullptr;
        uint32_t bytes = 0;
        uint32_t flags = 0;
        IPackFileNotify* notify = nullptr;
        std::u16string path;
        CNode* prev = nullptr;
        CNode* next = nullptr;
    };

    // A node still linked here would later be called back and unlink itself from a list that is
    // gone.
    ~CPackFileAssetLoader() { ASSERTMSG(!m_nodes, "m_nodes.Head() == NULL"); }

    // Puts the node at the head. Its prev must be null, as in a new node, because Unlink takes a
    // null prev to mean the head.
    void Link(CNode* node) {
        node->next = m_nodes;
        if (m_nodes)
            m_nodes->prev = node;
        m_nodes = node;
    }
    void Unlink(CNode* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            m_nodes = node->next;
        if (node->next)
            node->next->prev = node->prev;
    }

private:
    CNode* m_nodes = nullptr;
};

namespace {

CPackFileAssetLoader s_loader;

}  // namespace

// Ends the load: the packfile becomes ready in every case, the listener is told, and the node goes
// away.
void CPackFileAssetLoader::CNode::OnAssetLoaded(void*, uint32_t, bool succeeded) {
    if (succeeded) {
        // The packfile takes the buffer over, also when it refuses it.
        if (!packfile->Parse(flags | PACKFILE_CREATE_TRANSFER_OWNERSHIP, bytes, buffer))
            packfile->SetLoadFailed();
    } else {
        LogPrintf(LOG_ERROR, "PackFile: the asset '%S' could not be read", path.c_str());
        MemFree(buffer);
        packfile->SetLoadFailed();
    }
    buffer = nullptr;
    // The node holds one reference itself, so a count of 1 means nobody else wants the packfile
    // any more and the listener is not called.
    if (notify && packfile->GetRefCount() > 1)
        notify->PackFileLoaded(packfile);
    // Releasing comes after the notification because it may delete the packfile, and the node
    // deletes itself last because the lines before still use its fields.
    s_loader.Unlink(this);
    packfile->Release();
    delete this;
}

}  // namespace NPackFile

namespace {

PackFileLoadAsyncHook s_loadAsyncHook;

}  // namespace

// Returns a packfile that is not ready yet; the caller waits for IsReady or the notification
// before using it. Null means that no load was started. When a hook is set, its result is returned
// instead.
CPackFile* PackFileLoadAsync(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory,
                             NPackFile::IPackFileNotify* notify) {
    if (s_loadAsyncHook)
        return s_loadAsyncHook(path, flags, memArena, memCategory);
    AssetInfo info{};
    if (!AssetGetInfo(path, &info))
        return nullptr;
    if (!info.bytes) {
        LogPrintf(LOG_ERROR, "PackFile: the asset '%S' is empty", path);
        return nullptr;
    }
    // Sizes are 32 bits from here on, so a larger asset is refused before the cast could cut its
    // size.
    if (info.bytes > UINT32_MAX) {
        LogPrintf(LOG_ERROR, "PackFile: the asset '%S' is too large", path);
        return nullptr;
    }
    CPackFile* packfile = new CPackFile(0, memArena, memCategory, PACKFILE_TARGET_DEFAULT);
    auto* node = new NPackFile::CPackFileAssetLoader::CNode;
    // The second reference is the node's. It keeps the packfile alive until the load ends, even if
    // the caller releases its own before that.
    packfile->AddRef();
    node->packfile = packfile;
    node->bytes = static_cast<uint32_t>(info.bytes);
    node->buffer = MemAlloc(memArena, node->bytes, 16, 0, __FILE__, __LINE__, memCategory, 0);
    node->flags = flags;
    node->notify = notify;
    node->path = path;
    // Linked before the load starts, because the callback unlinks and deletes the node. After
    // AssetLoad the node may be gone and must not be touched.
    NPackFile::s_loader.Link(node);
    AssetLoad(path, node->bytes, node->buffer, node, nullptr);
    return packfile;
}

void PackFileSetLoadAsyncHook(PackFileLoadAsyncHook hook) {
    s_loadAsyncHook = hook;
}
