#pragma once
// The engine object and the operations of its parts: the free-space manager
// and the in-memory directory. Used by the engine's own files and its tests.

#include "Services/Archive3/ArchiveEngine.h"
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Btree/Btree.h"

namespace Archive3 {

// Memory category of the engine and its tables.
constexpr uint32_t ARCHIVE_MEM_CATEGORY = 24;
constexpr uint32_t ARCHIVE_MAX_SPARES = 16;

// A free byte range; both trees hold one record per range.
struct ArchiveFreeRange {
    uint64_t offset;
    uint64_t size;  // a multiple of the block size; merged ranges may pass 4 GiB
};

// A freed range waiting in the pending or committed list.
struct ArchiveFreeNode {
    ArchiveFreeNode* next;
    uint64_t offset;
    uint64_t size;  // rounded up to whole blocks
};

struct ArchiveFreeList {
    ArchiveFreeNode* head = nullptr;
    ArchiveFreeNode* tail = nullptr;
};

struct ArchiveFreeSpace {
    uint32_t m_blockSize = 0;
    uint32_t m_spareCount = 0;
    uint64_t fileEnd = 0;
    ArchiveFreeList pending;
    ArchiveFreeList committed;
    ArchiveFreeNode* spares = nullptr;
    Btree bySize;    // size, then offset
    Btree byOffset;  // offset, then size
};

void ArchiveSpaceInit(ArchiveFreeSpace* space, uint32_t blockSize);
// Empties the trees and the lists and sets the file end to 0.
void ArchiveSpaceClear(ArchiveFreeSpace* space);
void ArchiveSpaceDestroy(ArchiveFreeSpace* space);
uint64_t ArchiveSpaceRoundUp(const ArchiveFreeSpace* space, uint64_t bytes);
// The offset of a new range of size bytes (size > 0).
uint64_t ArchiveSpaceAllocate(ArchiveFreeSpace* space, uint32_t size);
// Records a freed range in the pending frees.
void ArchiveSpaceFree(ArchiveFreeSpace* space, uint64_t offset, uint64_t size);
// Moves the pending frees to the end of the committed frees.
void ArchiveSpaceCommitPending(ArchiveFreeSpace* space);
// Makes the committed frees reusable.
void ArchiveSpaceReleaseCommitted(ArchiveFreeSpace* space);
// Rebuilds the free space from the used ranges sorted by offset (offset,
// size pairs; sizes not 0). False when two ranges overlap or one ends past
// fileSize.
bool ArchiveSpaceRebuild(ArchiveFreeSpace* space, const ArchiveFreeRange* used, uint32_t count, uint64_t fileSize);

// Directory hash node: one per directory record in use.
struct ArchiveHashNode {
    ArchiveHashNode* prevInMft;
    ArchiveHashNode* nextInMft;
    ArchiveHashNode* nextInBucket;
    FileId fileId;
    uint32_t dirIndex;
    uint32_t mftIndex;
};

// Per MFT index: the file ids naming it.
struct ArchiveMftRef {
    ArchiveHashNode* head;
    uint32_t refCount;
};

struct ArchiveNodeBlock {
    ArchiveNodeBlock* next;
    uint32_t count;
};

enum EArchiveWriteState : uint32_t {
    STATE_READY = 0,
    STATE_WAIT_MFT_FLUSH = 1,     // the flush after the MFT write
    STATE_WAIT_HEADER_FLUSH = 2,  // the flush and barrier after the header write
};

struct ArchiveContext {
    ArchiveHeader m_header;
    const ArchiveHeader& GetHeader() const { return m_header; }
};

struct archive {
    // Free space.
    ArchiveFreeSpace m_space;

    // Directory.
    TFArray<ArchiveDirRecord> m_dirArray;
    TFArray<uint32_t> m_dirFreeSlots;
    ArchiveHashNode** m_hashBuckets = nullptr;
    uint32_t m_hashMask = 0;
    uint32_t m_hashNodeTotal = 0;
    ArchiveHashNode* m_hashUnusedList = nullptr;
    ArchiveNodeBlock* m_hashBlocks = nullptr;
    TFArray<ArchiveMftRef> m_mftArray;

    // Header image.
    ArchiveContext m_context;

    // Entry table.
    TFArray<ArchiveEntry> m_entryArray;
    TFArray<ArchiveEntry> m_entryArrayByteSwappedCopy;
    TFArray<ArchiveDirRecord> m_dirByteSwappedCopy;
    TFArray<uint32_t> m_entryFreeStack;
    // Per entry: how many stored files' chains run through it. The format
    // lets chains share entries, link into another file's first entry or
    // into a free entry; a file reads, per stream, the first entry of that
    // number in its chain. An entry is freed when no chain runs through it,
    // and written in place only when one chain does.
    TFArray<uint32_t> m_chainRefs;
    // Every link names a used further entry that nothing else links to, so
    // freeing a chain in order leaves no link behind and the table may
    // shrink; false when the loaded MFT had any other shape.
    bool m_privateChains = true;

    // Host.
    ArchiveFlushFn m_flush = nullptr;
    ArchiveReadAsyncFn m_readAsync = nullptr;
    ArchiveReadSyncFn m_readSync = nullptr;
    ArchiveBarrierFn m_barrier = nullptr;
    ArchiveWriteFn m_write = nullptr;
    ArchiveCreateWriteFn m_createWrite = nullptr;
    ArchiveProgressFn m_progress = nullptr;
    void* m_host = nullptr;
    uint64_t m_fileSize = 0;
    uint32_t m_programId = 0;
    int m_writable = 0;
    uint32_t m_autoCommit = 1;
    uint32_t m_dirty = 0;
    uint32_t m_writeState = STATE_READY;
    uint32_t m_targetPlatform = ARCHIVE_TARGET_DEFAULT;
};

// Directory operations.
void ArchiveDirInit(archive* archive);
void ArchiveDirClear(archive* archive);
void ArchiveDirDestroy(archive* archive);
// Sizes the hash table and the free nodes for this many records.
void ArchiveHashSize(archive* archive, uint32_t records);
ArchiveHashNode* ArchiveDirFind(const archive* archive, FileId fileId);
// Enters a file id (not yet present) naming an MFT index.
void ArchiveDirAdd(archive* archive, FileId fileId, uint32_t mftIndex);
// Links the node of a file id whose record already lies in the slot.
void ArchiveDirLink(archive* archive, FileId fileId, uint32_t slot, uint32_t mftIndex);
// Removes a present file id; returns the MFT index when no file id names it
// any more, else 0.
uint32_t ArchiveDirRemove(archive* archive, FileId fileId);
// Every file id naming fromMftIndex names toMftIndex (named by none) instead.
void ArchiveDirMove(archive* archive, uint32_t fromMftIndex, uint32_t toMftIndex);

}  // namespace Archive3
