// The in-memory directory: the record array as stored, a chained hash of
// file ids, and per MFT index the list of file ids that name it.

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Archive3/ArchiveInternal.h"

namespace Archive3 {

namespace {

constexpr uint32_t HASH_MIN_BUCKETS = 16;
constexpr uint32_t HASH_BUCKET_SLACK = 512;
constexpr uint32_t HASH_NODE_SLACK = 256;
constexpr uint32_t HASH_NODE_STEP = 512;

// The bucket count is a power of two and m_hashMask is one less, so the AND gives the remainder:
// with 512 buckets (mask 511), id 1000 falls in bucket 488.
inline uint32_t Bucket(const archive* archive, FileId fileId) {
    return fileId & archive->m_hashMask;
}

// The largest power of two not above value (value > 0).
uint32_t FloorPow2(uint64_t value) {
    // Stops at 2^31, the largest power of two a uint32_t holds. Below that limit the cast to 32
    // bits loses nothing; 812 gives high bit 9 and so 512.
    if (value >= 0x80000000u)
        return 0x80000000u;
    return 1u << MathHighBitPos(static_cast<uint32_t>(value));
}

// Relinks the existing nodes into a table of another size. No node moves in memory, so the per-MFT
// lists that run through the same nodes stay valid.
void Rebucket(archive* archive, uint32_t buckets) {
    ArchiveHashNode** table = static_cast<ArchiveHashNode**>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, buckets * static_cast<uint32_t>(sizeof(ArchiveHashNode*)),
                       ARCHIVE_MEM_CATEGORY));
    // Taken before m_hashMask is overwritten. Without a table the mask is 0, which would read as
    // one bucket, hence the test for null.
    const uint32_t oldBuckets = archive->m_hashBuckets ? archive->m_hashMask + 1 : 0;
    archive->m_hashMask = buckets - 1;
    for (uint32_t i = 0; i < oldBuckets; ++i) {
        for (ArchiveHashNode* node = archive->m_hashBuckets[i]; node;) {
            // Saved first, because nextInBucket is about to be pointed into the new table.
            ArchiveHashNode* next = node->nextInBucket;
            ArchiveHashNode*& head = table[Bucket(archive, node->fileId)];
            node->nextInBucket = head;
            head = node;
            node = next;
        }
    }
    MemFree(archive->m_hashBuckets);
    archive->m_hashBuckets = table;
}

// Makes room in the per-entry id lists up to the index.
void GrowMftArray(archive* archive, uint32_t mftIndex) {
    if (mftIndex < archive->m_mftArray.Count())
        return;
    const uint32_t old = archive->m_mftArray.Count();
    archive->m_mftArray.SetCount(mftIndex + 1);
    // Zeroed entries have a null head and a refCount of 0, which the rest of the code reads as "no
    // file id names this entry". Callers take their references into m_mftArray after growing it.
    MemZero(archive->m_mftArray.Ptr() + old, (mftIndex + 1 - old) * static_cast<uint32_t>(sizeof(ArchiveMftRef)));
}

}  // namespace

// Overwrites the hash fields without freeing anything, so it is for a fresh archive or for the end
// of ArchiveDirDestroy. The arrays are left alone.
void ArchiveDirInit(archive* archive) {
    archive->m_hashBuckets = nullptr;
    archive->m_hashMask = 0;
    archive->m_hashNodeTotal = 0;
    archive->m_hashUnusedList = nullptr;
    archive->m_hashBlocks = nullptr;
}

void ArchiveDirClear(archive* archive) {
    archive->m_dirArray.SetCount(0);
    archive->m_dirFreeSlots.SetCount(0);
    archive->m_mftArray.SetCount(0);
    // Every node goes back to the unused list; the table keeps its size.
    if (archive->m_hashBuckets)
        MemZero(archive->m_hashBuckets, (archive->m_hashMask + 1) * static_cast<uint32_t>(sizeof(ArchiveHashNode*)));
    // The list is rebuilt from the blocks instead of being added to. A node that was already
    // unused would otherwise be pushed twice and close a loop.
    archive->m_hashUnusedList = nullptr;
    for (ArchiveNodeBlock* block = archive->m_hashBlocks; block; block = block->next) {
        ArchiveHashNode* nodes = reinterpret_cast<ArchiveHashNode*>(block + 1);
        for (uint32_t i = 0; i < block->count; ++i) {
            nodes[i].nextInBucket = archive->m_hashUnusedList;
            archive->m_hashUnusedList = &nodes[i];
        }
    }
}

void ArchiveDirDestroy(archive* archive) {
    for (ArchiveNodeBlock* block = archive->m_hashBlocks; block;) {
        ArchiveNodeBlock* next = block->next;
        MemFree(block);
        block = next;
    }
    MemFree(archive->m_hashBuckets);
    ArchiveDirInit(archive);
}

// Provides buckets and nodes for the given number of records in total, not in addition. Neither
// count shrinks. For 1000 records it asks for 1024 buckets (1512 rounded down) and 1536 nodes
// (1256 rounded up to a multiple of 512).
void ArchiveHashSize(archive* archive, uint32_t records) {
    uint32_t buckets = FloorPow2(uint64_t(records) + HASH_BUCKET_SLACK);
    if (buckets < HASH_MIN_BUCKETS)
        buckets = HASH_MIN_BUCKETS;
    ASSERTMSG(MathIsPow2(buckets), "MathIsPow2(hashBuckets)");
    if (!archive->m_hashBuckets || buckets > archive->m_hashMask + 1)
        Rebucket(archive, buckets);

    const uint64_t need = uint64_t(records) + HASH_NODE_SLACK;
    if (archive->m_hashNodeTotal >= need)
        return;
    const uint64_t target = (need + HASH_NODE_STEP - 1) / HASH_NODE_STEP * HASH_NODE_STEP;
    const uint64_t count = target - archive->m_hashNodeTotal;
    // Computed in 64 bits so that the limit is checked before the size is cut to 32 bits.
    const uint64_t bytes = sizeof(ArchiveNodeBlock) + count * sizeof(ArchiveHashNode);
    ASSERTMSG(bytes <= MAX_ALLOC, "bytes <= MAX_ALLOC");
    ArchiveNodeBlock* block = static_cast<ArchiveNodeBlock*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), ARCHIVE_MEM_CATEGORY));
    static_assert(sizeof(ArchiveNodeBlock) % alignof(ArchiveHashNode) == 0, "nodes follow the block header");
    block->count = static_cast<uint32_t>(count);
    block->next = archive->m_hashBlocks;
    archive->m_hashBlocks = block;
    ArchiveHashNode* nodes = reinterpret_cast<ArchiveHashNode*>(block + 1);
    for (uint32_t i = 0; i < block->count; ++i) {
        nodes[i].nextInBucket = archive->m_hashUnusedList;
        archive->m_hashUnusedList = &nodes[i];
    }
    archive->m_hashNodeTotal = static_cast<uint32_t>(target);
}

// Returns the live node, not a copy. Its mftIndex can change under ArchiveDirMove, and the node is
// reused after ArchiveDirRemove.
ArchiveHashNode* ArchiveDirFind(const archive* archive, FileId fileId) {
    if (!archive->m_hashBuckets || fileId == FILE_ID_UNUSED)
        return nullptr;
    for (ArchiveHashNode* node = archive->m_hashBuckets[Bucket(archive, fileId)]; node; node = node->nextInBucket) {
        if (node->fileId == fileId)
            return node;
    }
    return nullptr;
}

void ArchiveDirAdd(archive* archive, FileId fileId, uint32_t mftIndex) {
    ASSERTMSG(fileId != FILE_ID_UNUSED, "fileId != FILE_ID_UNUSED");
    ASSERTMSG(mftIndex, "mftIndex");
    // Passing the current total forces growth, since the slack puts the need above it: 512 nodes
    // give a need of 768 and a new total of 1024. On an archive without a table this call also
    // creates the buckets.
    if (!archive->m_hashUnusedList)
        ArchiveHashSize(archive, archive->m_hashNodeTotal);
    ASSERTMSG(archive->m_hashUnusedList, "m_hashUnusedList");
    for (ArchiveHashNode* curr = archive->m_hashBuckets[Bucket(archive, fileId)]; curr; curr = curr->nextInBucket)
        ASSERTMSG(curr->fileId != fileId, "curr->fileId != fileId");

    uint32_t slot;
    // Holes are filled before the record array grows, which keeps the stored directory short. The
    // assertion checks that the popped slot is still inside the array and blank.
    if (archive->m_dirFreeSlots.Count()) {
        slot = archive->m_dirFreeSlots.Pop();
        ASSERTMSG(slot < archive->m_dirArray.Count() && !archive->m_dirArray[slot].fileId,
                  "free directory slot");
    } else {
        slot = archive->m_dirArray.Add(ArchiveDirRecord{});
    }
    archive->m_dirArray[slot] = ArchiveDirRecord{fileId, mftIndex};
    ArchiveDirLink(archive, fileId, slot, mftIndex);
}

// Enters a record that already stands, or is about to stay, in the given slot. Unlike
// ArchiveDirAdd it neither looks for a duplicate id nor grows the node pool, so the caller must
// have done both.
void ArchiveDirLink(archive* archive, FileId fileId, uint32_t slot, uint32_t mftIndex) {
    ASSERTMSG(archive->m_hashUnusedList, "m_hashUnusedList");
    ArchiveHashNode* node = archive->m_hashUnusedList;
    archive->m_hashUnusedList = node->nextInBucket;

    GrowMftArray(archive, mftIndex);
    ArchiveMftRef& mft = archive->m_mftArray[mftIndex];

    node->fileId = fileId;
    node->dirIndex = slot;
    node->mftIndex = mftIndex;
    ArchiveHashNode*& head = archive->m_hashBuckets[Bucket(archive, fileId)];
    node->nextInBucket = head;
    head = node;
    node->prevInMft = nullptr;
    node->nextInMft = mft.head;
    if (mft.head)
        mft.head->prevInMft = node;
    mft.head = node;
    ++mft.refCount;
}

// Returns the MFT index when its last name goes, so that the caller can release the stored file,
// and 0 while other ids still name it. The id must be present.
uint32_t ArchiveDirRemove(archive* archive, FileId fileId) {
    ASSERTMSG(fileId != FILE_ID_UNUSED, "fileId != FILE_ID_UNUSED");
    // Holding the address of the link lets the bucket head and a middle node be unlinked in the
    // same way.
    ArchiveHashNode** link = &archive->m_hashBuckets[Bucket(archive, fileId)];
    while (*link && (*link)->fileId != fileId)
        link = &(*link)->nextInBucket;
    ArchiveHashNode* node = *link;
    ASSERTMSG(node, "hash");
    const uint32_t deleteMftIndex = node->mftIndex;
    ASSERTMSG(deleteMftIndex, "deleteMftIndex");
    *link = node->nextInBucket;

    ArchiveMftRef& mft = archive->m_mftArray[deleteMftIndex];
    ASSERTMSG(mft.head, "mft.head");
    ASSERTMSG(mft.refCount, "mft.refCount");
    ASSERTMSG((mft.head == node) == !node->prevInMft, "(mft.head == &hash) == !hash.prevInMft");
    if (node->prevInMft)
        node->prevInMft->nextInMft = node->nextInMft;
    else
        mft.head = node->nextInMft;
    if (node->nextInMft)
        node->nextInMft->prevInMft = node->prevInMft;

    const uint32_t slot = node->dirIndex;
    node->nextInBucket = archive->m_hashUnusedList;
    archive->m_hashUnusedList = node;

    // Other records are not shifted down, because their nodes hold slot numbers in dirIndex. The
    // last slot is cut off instead; a slot further in becomes a hole for ArchiveDirAdd.
    archive->m_dirArray[slot] = ArchiveDirRecord{};
    if (slot + 1 == archive->m_dirArray.Count())
        archive->m_dirArray.Truncate(slot);
    else
        archive->m_dirFreeSlots.Add(slot);

    return --mft.refCount ? 0 : deleteMftIndex;
}

// Makes all ids of one MFT index name another, which must have no ids yet. EntryForWrite uses it
// when a new first entry is put in front of a chain.
void ArchiveDirMove(archive* archive, uint32_t fromMftIndex, uint32_t toMftIndex) {
    ASSERTMSG(fromMftIndex < archive->m_mftArray.Count(), "fromMftIndex < m_mftArray.Count()");
    ASSERTMSG(toMftIndex, "toMftIndex");
    GrowMftArray(archive, toMftIndex);
    ArchiveMftRef& from = archive->m_mftArray[fromMftIndex];
    ArchiveMftRef& to = archive->m_mftArray[toMftIndex];
    ASSERTMSG(!to.head && !to.refCount, "!to.head");
    for (ArchiveHashNode* node = from.head; node; node = node->nextInMft) {
        node->mftIndex = toMftIndex;
        // The node serves lookups and the record is what a commit stores, so both must change
        // together.
        archive->m_dirArray[node->dirIndex].mftIndex = toMftIndex;
    }
    // Copying head and refCount hands over the whole list, as the links between the nodes do not
    // depend on the index.
    to = from;
    from = ArchiveMftRef{};
}

}  // namespace Archive3
