// The free-space manager: free ranges in two B-trees (by size, by offset),
// frees held back until the commit that carries them is durable.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Archive3/ArchiveInternal.h"

namespace Archive3 {

namespace {

// The offset breaks ties, so ranges of equal size stay distinct keys and the lowest offset sorts
// first.
int CompareBySize(const void* key, const void* item, void*) {
    const ArchiveFreeRange* a = static_cast<const ArchiveFreeRange*>(key);
    const ArchiveFreeRange* b = static_cast<const ArchiveFreeRange*>(item);
    if (a->size != b->size)
        return a->size < b->size ? -1 : 1;
    if (a->offset != b->offset)
        return a->offset < b->offset ? -1 : 1;
    return 0;
}

int CompareByOffset(const void* key, const void* item, void*) {
    const ArchiveFreeRange* a = static_cast<const ArchiveFreeRange*>(key);
    const ArchiveFreeRange* b = static_cast<const ArchiveFreeRange*>(item);
    if (a->offset != b->offset)
        return a->offset < b->offset ? -1 : 1;
    if (a->size != b->size)
        return a->size < b->size ? -1 : 1;
    return 0;
}

// Keeps the smallest range (by size, then offset) of at least the size.
struct FitSearch {
    uint64_t size;
    const ArchiveFreeRange* best;
};

// Steers a search of the size tree: 1 moves on to larger ranges, -1 to smaller ones. It never
// returns 0, so the search runs to the bottom and the answer is left in search->best, not in what
// BtreeFind returns.
int VisitFit(const void*, const void* item, void* userData) {
    FitSearch* search = static_cast<FitSearch*>(userData);
    const ArchiveFreeRange* range = static_cast<const ArchiveFreeRange*>(item);
    if (range->size < search->size)
        return 1;
    if (!search->best || CompareBySize(range, search->best, nullptr) < 0)
        search->best = range;
    return -1;
}

// The range ending exactly at the offset (ranges never overlap).
int VisitEndsAt(const void* key, const void* item, void*) {
    const uint64_t at = *static_cast<const uint64_t*>(key);
    const ArchiveFreeRange* range = static_cast<const ArchiveFreeRange*>(item);
    // Ranges that do not overlap have their ends in the same order as their offsets, so the offset
    // tree can be searched by end too.
    const uint64_t end = range->offset + range->size;
    if (end == at)
        return 0;
    return at < end ? -1 : 1;
}

// The range starting exactly at the offset.
int VisitStartsAt(const void* key, const void* item, void*) {
    const uint64_t at = *static_cast<const uint64_t*>(key);
    const ArchiveFreeRange* range = static_cast<const ArchiveFreeRange*>(item);
    if (range->offset == at)
        return 0;
    return at < range->offset ? -1 : 1;
}

// Both trees must hold the same ranges, so changes go through this function and RemoveRange.
void InsertRange(ArchiveFreeSpace* space, const ArchiveFreeRange& range) {
    BtreeInsert(&space->bySize, &range);
    BtreeInsert(&space->byOffset, &range);
}

void RemoveRange(ArchiveFreeSpace* space, const ArchiveFreeRange& range) {
    const ArchiveFreeRange copy = range;  // the item goes with the first delete
    const bool inSize = BtreeDelete(&space->bySize, &copy);
    const bool inOffset = BtreeDelete(&space->byOffset, &copy);
    ASSERTMSG(inSize && inOffset, "free range in both trees");
}

// Keeps up to 16 nodes for ArchiveSpaceFree to reuse and returns the rest to the allocator.
void RecycleNode(ArchiveFreeSpace* space, ArchiveFreeNode* node) {
    if (space->m_spareCount < ARCHIVE_MAX_SPARES) {
        node->next = space->spares;
        space->spares = node;
        ++space->m_spareCount;
    } else {
        MemFree(node);
    }
}

void FreeList(ArchiveFreeList* list) {
    for (ArchiveFreeNode* node = list->head; node;) {
        ArchiveFreeNode* next = node->next;
        MemFree(node);
        node = next;
    }
    list->head = list->tail = nullptr;
}

// Makes one freed range reusable. A range reaching the end of the file lowers fileEnd and enters
// no tree: with fileEnd 4096, releasing 3584 + 512 gives 3584. Any other range is joined with the
// free ranges that touch it, so that neighbours do not stay split.
void ReleaseOne(ArchiveFreeSpace* space, const ArchiveFreeNode* node) {
    const uint64_t end = node->offset + node->size;
    if (end >= space->fileEnd) {
        ASSERTMSG(node->offset <= space->fileEnd, "node->offset <= fileEnd");
        space->fileEnd = node->offset;
        BtreeIter iter;
        const ArchiveFreeRange* last = static_cast<const ArchiveFreeRange*>(BtreeIterBegin(&iter, &space->byOffset));
        ArchiveFreeRange found{};
        const bool atEnd = last && last->offset + last->size == space->fileEnd;
        if (atEnd)
            found = *last;
        BtreeIterRelease(&iter);
        if (atEnd) {
            space->fileEnd = found.offset;
            RemoveRange(space, found);
        }
        return;
    }
    // The mask works only for a block size that is a power of two.
    ASSERTMSG(!(node->size & (space->m_blockSize - 1)), "!(node->size & (m_blockSize - 1))");
    // With 1024..1536 and 2048..2560 free, releasing 1536 + 512 removes both and inserts the
    // single range 1024 + 1536.
    ArchiveFreeRange merged{node->offset, node->size};
    uint64_t key = node->offset;
    if (const void* item = BtreeFind(&space->byOffset, &key, VisitEndsAt, nullptr)) {
        // Copied because the item lives in the tree and is gone after RemoveRange.
        const ArchiveFreeRange before = *static_cast<const ArchiveFreeRange*>(item);
        merged.offset = before.offset;
        merged.size += before.size;
        RemoveRange(space, before);
    }
    // Joining the range before moved only the start, so the end computed at the top still holds.
    key = end;
    if (const void* item = BtreeFind(&space->byOffset, &key, VisitStartsAt, nullptr)) {
        const ArchiveFreeRange after = *static_cast<const ArchiveFreeRange*>(item);
        merged.size += after.size;
        RemoveRange(space, after);
    }
    InsertRange(space, merged);
}

}  // namespace

// Overwrites the list heads without freeing nodes, so it is meant for a space that holds none.
// blockSize must be a power of two.
void ArchiveSpaceInit(ArchiveFreeSpace* space, uint32_t blockSize) {
    space->m_blockSize = blockSize;
    space->m_spareCount = 0;
    space->fileEnd = 0;
    space->pending = {};
    space->committed = {};
    space->spares = nullptr;
    BtreeInit(&space->bySize, CompareBySize, sizeof(ArchiveFreeRange));
    BtreeInit(&space->byOffset, CompareByOffset, sizeof(ArchiveFreeRange));
}

// The block size and the spare nodes survive, so the space can be filled again without another
// ArchiveSpaceInit.
void ArchiveSpaceClear(ArchiveFreeSpace* space) {
    BtreeClear(&space->bySize);
    BtreeClear(&space->byOffset);
    FreeList(&space->pending);
    FreeList(&space->committed);
    space->fileEnd = 0;
}

void ArchiveSpaceDestroy(ArchiveFreeSpace* space) {
    ArchiveSpaceClear(space);
    for (ArchiveFreeNode* node = space->spares; node;) {
        ArchiveFreeNode* next = node->next;
        MemFree(node);
        node = next;
    }
    space->spares = nullptr;
    space->m_spareCount = 0;
}

uint64_t ArchiveSpaceRoundUp(const ArchiveFreeSpace* space, uint64_t bytes) {
    // The mask is 64 bits wide so that its complement keeps the upper half of large offsets. With
    // 512-byte blocks, 1 and 512 give 512, and 513 gives 1024.
    const uint64_t mask = space->m_blockSize - 1;
    return (bytes + mask) & ~mask;
}

uint64_t ArchiveSpaceAllocate(ArchiveFreeSpace* space, uint32_t size) {
    ASSERTMSG(space->m_blockSize, "m_blockSize");
    ASSERTMSG(size, "size");
    const uint64_t rounded = ArchiveSpaceRoundUp(space, size);
    // The lower bound of (rounded, 0) by size: an exact fit at the lowest
    // offset, else the smallest larger range.
    FitSearch search{rounded, nullptr};
    BtreeFind(&space->bySize, nullptr, VisitFit, &search);
    if (!search.best) {
        // Nothing free is large enough, so the file grows. fileEnd stays on a block boundary
        // because only whole blocks are added.
        const uint64_t offset = space->fileEnd;
        space->fileEnd += rounded;
        return offset;
    }
    // search.best points into the tree, so the range is copied before it is removed.
    const ArchiveFreeRange taken = *search.best;
    RemoveRange(space, taken);
    // The tail stays free. Asking for 700 bytes of a 2048-byte range at 4096 takes 1024 with
    // 512-byte blocks, returns 4096 and leaves 5120 + 1024.
    if (taken.size > rounded)
        InsertRange(space, ArchiveFreeRange{taken.offset + rounded, taken.size - rounded});
    return taken.offset;
}

// The range cannot be allocated again until ArchiveSpaceCommitPending and then
// ArchiveSpaceReleaseCommitted have run, so the old bytes stay in place until then.
void ArchiveSpaceFree(ArchiveFreeSpace* space, uint64_t offset, uint64_t size) {
    ArchiveFreeNode* node = space->spares;
    if (node) {
        space->spares = node->next;
        --space->m_spareCount;
    } else {
        node = static_cast<ArchiveFreeNode*>(
            MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ArchiveFreeNode), ARCHIVE_MEM_CATEGORY));
    }
    node->next = nullptr;
    node->offset = offset;
    // Rounded the way ArchiveSpaceAllocate does it, so the caller can pass the size it asked for
    // and the whole blocks come back.
    node->size = ArchiveSpaceRoundUp(space, size);
    if (space->pending.tail)
        space->pending.tail->next = node;
    else
        space->pending.head = node;
    space->pending.tail = node;
}

void ArchiveSpaceCommitPending(ArchiveFreeSpace* space) {
    // Without this test an empty pending list would set the committed tail to null while its head
    // still pointed at nodes.
    if (!space->pending.head)
        return;
    if (space->committed.tail)
        space->committed.tail->next = space->pending.head;
    else
        space->committed.head = space->pending.head;
    space->committed.tail = space->pending.tail;
    space->pending = {};
}

void ArchiveSpaceReleaseCommitted(ArchiveFreeSpace* space) {
    ArchiveFreeNode* node = space->committed.head;
    space->committed = {};
    while (node) {
        // Read first, because RecycleNode either relinks the node among the spares or frees it.
        ArchiveFreeNode* next = node->next;
        ReleaseOne(space, node);
        RecycleNode(space, node);
        node = next;
    }
}

// Everything between the used ranges becomes free. When the result is false, the gaps found so far
// are still pending and fileEnd covers only the ranges accepted, so the space is not usable until
// it is cleared or rebuilt.
bool ArchiveSpaceRebuild(ArchiveFreeSpace* space, const ArchiveFreeRange* used, uint32_t count, uint64_t fileSize) {
    ArchiveSpaceClear(space);
    uint64_t prevEnd = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ArchiveFreeRange& range = used[i];
        if (!range.size)
            continue;
        // prevEnd is rounded up, so two ranges sharing a block count as overlapping. The size is
        // compared with what is left of the file, since offset + size could wrap; the offset test
        // before it keeps the subtraction from going below zero.
        if (range.offset < prevEnd || (range.offset & (space->m_blockSize - 1)) || range.offset > fileSize ||
            range.size > fileSize - range.offset)
            return false;
        if (range.offset > prevEnd)
            ArchiveSpaceFree(space, prevEnd, range.offset - prevEnd);
        prevEnd = ArchiveSpaceRoundUp(space, range.offset + range.size);
        // Rounding can put this past fileSize: a 1000-byte file whose last range is 512 + 488 gets
        // 1024.
        space->fileEnd = prevEnd;
    }
    // The gaps have no commit to wait for and are released at once. This comes after the loop
    // because fileEnd must have its final value; each gap then lies below it and goes into the
    // trees.
    ArchiveSpaceCommitPending(space);
    ArchiveSpaceReleaseCommitted(space);
    return true;
}

}  // namespace Archive3
