// The archive engine: open, check, repair and create; stream lookup,
// writes, aliases and deletes; and the commit cycle.

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Archive3/ArchiveInternal.h"
#include "Services/Crc/Crc.h"

#include <algorithm>

namespace Archive3 {

namespace {

using Engine = archive;

// Must be a multiple of the block size, which Repair asserts: the scan restarts at each buffer's
// beginning and would otherwise miss block boundaries.
constexpr uint32_t REPAIR_BUFFER_BYTES = 1u << 20;
constexpr uint32_t MFT_HEAD_BYTES = MFT_MIN_ENTRIES * ENTRY_SIZE;  // 384
// More directory records than this are taken for damage: the hash table
// would not fit in memory.
constexpr uint32_t DIR_MAX_RECORDS = 1u << 26;
// Keeps count * ENTRY_SIZE within one allocation, so byte sizes of the table fit in 32 bits.
constexpr uint32_t MFT_MAX_ENTRIES = MAX_ALLOC / ENTRY_SIZE;
constexpr uint32_t PROGRESS_SCALE = 65536;

// The header entry must stay at offset 0 and carry a CRC of 0; SetEntryRange asserts both.
inline bool IsFixedLocation(uint32_t mftIndex) {
    return mftIndex == INDEX_HEADER;
}

// Tables in memory stay in native order. The writers swap a copy and store that.
inline bool IsBigEndianTarget(const Engine* a) {
    return a->m_targetPlatform == 4 || a->m_targetPlatform == 5;
}

// Other flag bits may be set as well here, while IsReservedForm wants exactly these flags.
inline bool IsFileEntry(const ArchiveAlloc& e) {
    return (e.flags & FLAGS_RESERVED_ENTRY) == FLAGS_RESERVED_ENTRY;
}

inline bool IsReservedForm(const ArchiveAlloc& e) {
    return e.flags == FLAGS_RESERVED_ENTRY && !e.stream && !e.nextStream && !e.extraBytes;
}

inline ArchiveAlloc& Entry(Engine* a, uint32_t index) {
    return a->m_entryArray[index].alloc;
}

inline uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    MemCopy(&v, p, sizeof(v));
    return v;
}

// Whether the whole range could be read.
bool ReadExact(Engine* a, void* buffer, uint64_t offset, uint32_t bytes) {
    // An empty range succeeds without asking the host and without looking at the offset.
    if (!bytes)
        return true;
    // Written as a subtraction because offset + bytes could wrap around in 64 bits for a damaged
    // offset.
    if (offset > a->m_fileSize || bytes > a->m_fileSize - offset)
        return false;
    return a->m_readSync(a->m_host, buffer, offset, bytes) == bytes;
}

void Progress(Engine* a, uint32_t numerator, uint32_t denominator) {
    if (a->m_progress)
        a->m_progress(numerator, denominator);
}

//============================================================================
// Header
//============================================================================

void WriteHeaderTail(Engine* a) {
    // A read-only archive has no write function, so header changes such as the corrupt flag stay
    // in memory.
    if (!a->m_write)
        return;
    // The MFT position, its size and the flags are rewritten together. They lie outside the bytes
    // that the header CRC covers, so no new CRC is needed.
    const ArchiveHeader& h = a->m_context.GetHeader();
    ArchiveHeaderTail tail{h.mftOffset, h.mftSize, h.flags};
    if (IsBigEndianTarget(a))
        ArchiveSwapTail(&tail);
    a->m_write(a->m_host, &tail, h.IsVersion0() ? HEADER_TAIL_OFFSET_V0 : HEADER_TAIL_OFFSET, HEADER_TAIL_SIZE);
}

// Reads and checks the header; false when it is invalid.
bool ReadHeader(Engine* a) {
    uint8_t bytes[HEADER_SIZE] = {};
    // The shorter version 0 size is read first. It reaches past the tag at byte 8, which decides
    // whether the rest of a version 1 header has to be read.
    a->m_readSync(a->m_host, bytes, 0, HEADER_SIZE_V0);
    ArchiveHeader h{};
    uint32_t crc32c = 0;
    uint32_t crc32 = 0;
    bool crcOk;
    if (LoadU32(bytes + 8) == HEADER_VERSION_TAG_V0) {
        LogPrintf(LOG_PERF, "Archive has version 0 header");
        ArchiveHeaderV0 v0;
        MemCopy(&v0, bytes, sizeof(v0));
        // Version 0 checks its first 12 bytes with CRC-32, version 1 its first 16 with CRC-32C.
        crc32 = CrcCompute(0, bytes, 12);
        crcOk = crc32 == v0.headerCrc;
        h.signature = v0.signature;
        // A version 0 header is turned into the version 1 form in memory, so later code deals with
        // one layout. The tag stays at version 0, which makes WriteHeaderTail use the old tail
        // offset on disk.
        h.headerSize = HEADER_SIZE;
        h.versionTag = HEADER_VERSION_TAG_V0;
        h.blockSize = BLOCK_SIZE_DEFAULT;
        h.headerCrc = Crc32cCompute(0, &h, 16);
        h.mftOffset = v0.mftOffset;
        h.mftSize = v0.mftSize;
        h.flags = v0.flags;
    } else {
        a->m_readSync(a->m_host, bytes + HEADER_SIZE_V0, HEADER_SIZE_V0, HEADER_SIZE - HEADER_SIZE_V0);
        LogPrintf(LOG_PERF, "Archive has version 1 header");
        MemCopy(&h, bytes, sizeof(h));
        crc32c = Crc32cCompute(0, bytes, 16);
        crcOk = crc32c == h.headerCrc;
    }
    const uint32_t expected = HEADER_SIGNATURE_BASE + a->m_programId;
    // The signature depends on the program id, so an archive of another program is refused here.
    // The block size must be a power of two because LoadMft uses blockSize - 1 as an alignment
    // mask.
    const bool valid = crcOk && h.signature == expected && h.headerSize >= HEADER_SIZE && h.blockSize &&
                       h.blockSize <= BLOCK_SIZE_MAX && MathIsPow2(h.blockSize);
    if (!valid) {
        LogPrintf(LOG_ERROR, "Corruption Detected: 0x%x, %u(%u), %u, %u, %u(%u,%u)", h.versionTag, h.signature,
                  expected, h.headerSize, h.blockSize, h.headerCrc, crc32c, crc32);
        // m_context is not touched on failure, and the block size goes back to the default so that
        // no bad value is left behind.
        a->m_space.m_blockSize = BLOCK_SIZE_DEFAULT;
        return false;
    }
    a->m_context.m_header = h;
    a->m_space.m_blockSize = h.blockSize;
    return true;
}

//============================================================================
// Entries
//============================================================================

void SetEntryRange(Engine* a, uint32_t mftIndex, uint32_t size, uint32_t extraBytes, uint32_t crc) {
    // Replaces an entry's range, size and CRC. It writes no bytes to the archive: the caller does
    // that afterwards at the new entry.offset. Links, stream number and flags are kept.
    ASSERTMSG(mftIndex, "mftIndex");
    ASSERTMSG(mftIndex < a->m_entryArray.Count(), "mftIndex < m_entryArray.Count()");
    ASSERTMSG(extraBytes <= size, "extraBytes <= size");
    ASSERTMSG(extraBytes <= 0xFFFF, "extraBytes <= 0xFFFF");
    ArchiveAlloc& entry = Entry(a, mftIndex);
    ASSERTMSG(entry.flags & FLAG_ENTRY_USED, "entry.alloc.flags & static_cast<byte>(FLAG_ENTRY_USED)");
    ASSERTMSG(!IsFixedLocation(mftIndex) || !crc, "!IsFixedLocation(mftIndex) || !crc");
    if (entry.size)
        ArchiveSpaceFree(&a->m_space, entry.offset, entry.size);
    // An entry without bytes owns no range. Its offset is 0, and the size is what tells it from
    // the header entry, which really lies at 0.
    entry.offset = size ? ArchiveSpaceAllocate(&a->m_space, size) : 0;
    ASSERTMSG(!IsFixedLocation(mftIndex) || !entry.offset, "!IsFixedLocation(mftIndex) || !entry.alloc.offset");
    entry.size = size;
    entry.extraBytes = static_cast<uint16_t>(extraBytes);
    entry.crc = crc;
}

// Frees an entry that no stored file's chain runs through: its range, and
// its index for reuse. The table shrinks only where no link can be left
// naming the entry (mayShrink and every chain private).
void FreeEntry(Engine* a, uint32_t index, bool mayShrink = true) {
    ArchiveAlloc& entry = Entry(a, index);
    if (entry.size)
        ArchiveSpaceFree(&a->m_space, entry.offset, entry.size);
    entry = ArchiveAlloc{};
    // Zero marks the entry as belonging to no chain; NewEntry asserts this when it takes the index
    // from the free stack.
    a->m_chainRefs[index] = 0;
    // m_chainRefs runs parallel to m_entryArray, so the two are cut together. Indexes already on
    // the free stack stay in range: with 20 entries and 18 free, freeing 19 leaves 19 entries, and
    // 18 is still below the count.
    if (mayShrink && a->m_privateChains && index + 1 == a->m_entryArray.Count()) {
        a->m_entryArray.Truncate(index);
        a->m_chainRefs.Truncate(index);
    } else {
        a->m_entryFreeStack.Add(index);
    }
}

// A new entry: a new file's first entry when firstMftIndex is 0, else a
// stream linked in right after the file's first entry.
uint32_t NewEntry(Engine* a, uint32_t firstMftIndex, uint32_t stream) {
    // The stream number is stored in one byte.
    ASSERTMSG(stream <= 0xFF, "stream <= 0xFF");
    if (firstMftIndex) {
        const uint32_t count = a->m_entryArray.Count();
        ASSERTMSG(firstMftIndex >= INDEX_FIRST_FILE, "firstMftIndex >= INDEX_FIRST_FILE");
        ASSERTMSG(firstMftIndex < count, "firstMftIndex < count");
        const ArchiveAlloc& first = Entry(a, firstMftIndex);
        ASSERTMSG(first.flags & FLAG_ENTRY_USED, "first->alloc.flags & FLAG_ENTRY_USED");
        ASSERTMSG(first.flags & FLAG_FIRST_STREAM, "first->alloc.flags & FLAG_FIRST_STREAM");
        // This walk serves the assertions: the stream must be new to the chain and every link in
        // range. The guard ends it after as many steps as there are entries, even on a loop.
        for (uint32_t index = firstMftIndex, guard = count; index && guard; --guard) {
            const ArchiveAlloc& curr = Entry(a, index);
            ASSERTMSG(curr.stream != stream, "curr->alloc.stream != stream");
            ASSERTMSG(curr.nextStream < count, "curr->alloc.nextStream < count");
            index = curr.nextStream;
        }
    }
    uint32_t index;
    if (a->m_entryFreeStack.Count()) {
        index = a->m_entryFreeStack.Pop();
        ASSERTMSG(index >= INDEX_FIRST_FILE && index < a->m_entryArray.Count(), "free entry index");
        ASSERTMSG(!a->m_chainRefs[index], "!m_chainRefs[index]");
        // A free entry of a damaged table may still hold a range.
        const ArchiveAlloc& stale = Entry(a, index);
        if (stale.size)
            ArchiveSpaceFree(&a->m_space, stale.offset, stale.size);
    } else {
        ASSERTMSG(a->m_entryArray.Count() < MFT_MAX_ENTRIES, "m_entryArray.Count() < MFT_MAX_ENTRIES");
        // Growing the array may move it, so references to entries are taken after this step,
        // including a second one to the first entry below.
        index = a->m_entryArray.Add(ArchiveEntry{});
        a->m_chainRefs.Add(0);
    }
    ArchiveAlloc& entry = Entry(a, index);
    entry = ArchiveAlloc{};
    entry.stream = static_cast<uint8_t>(stream);
    if (!firstMftIndex) {
        entry.flags = FLAGS_RESERVED_ENTRY;
        a->m_chainRefs[index] = 1;
    } else {
        ArchiveAlloc& first = Entry(a, firstMftIndex);
        entry.flags = FLAG_ENTRY_USED;
        // Only the first entry's link changes: the chain 20 -> 25 becomes 20 -> 30 -> 25 when 30
        // is the new entry.
        entry.nextStream = first.nextStream;
        first.nextStream = index;
        // Each chain that runs through the first entry now also runs through the new one, so it
        // takes over that count.
        a->m_chainRefs[index] = a->m_chainRefs[firstMftIndex];
    }
    return index;
}

// The entry of the stream in the chain, or 0.
uint32_t FindInChain(Engine* a, uint32_t firstMftIndex, uint32_t stream) {
    // The first match wins. An entry near the front therefore hides later ones with the same
    // stream number, which EntryForWrite relies on. 0 can mean "not found" because it is also the
    // end-of-chain link.
    const uint32_t count = a->m_entryArray.Count();
    for (uint32_t index = firstMftIndex, guard = count; index && index < count && guard; --guard) {
        const ArchiveAlloc& entry = Entry(a, index);
        if (entry.stream == stream)
            return index;
        index = entry.nextStream;
    }
    return 0;
}

// Takes a stored file's chain away: the entries that no other file's chain
// runs through are freed. A first entry that another chain still runs
// through stays as a further entry of that chain.
void ReleaseChain(Engine* a, uint32_t firstMftIndex) {
    // The entry count is read again on each step, since FreeEntry can shorten the table during the
    // walk.
    for (uint32_t index = firstMftIndex, guard = a->m_entryArray.Count();
         index && index < a->m_entryArray.Count() && guard; --guard) {
        // Read before FreeEntry, which clears the entry and its link.
        const uint32_t next = Entry(a, index).nextStream;
        ASSERTMSG(a->m_chainRefs[index], "m_chainRefs[index]");
        if (!--a->m_chainRefs[index])
            FreeEntry(a, index);
        index = next;
    }
    // Without this the entry would still look like a stored file though no id names it, and the
    // next load would report it and release its chain again. Example: with 30 -> 20 -> 25 also in
    // use, releasing the chain that starts at 20 leaves 20 and 25 as parts of 30's chain.
    if (firstMftIndex < a->m_entryArray.Count() && a->m_chainRefs[firstMftIndex])
        Entry(a, firstMftIndex).flags &= static_cast<uint8_t>(~FLAG_FIRST_STREAM);
}

// Removes every file id naming the MFT index.
void RemoveAllIds(Engine* a, uint32_t mftIndex) {
    // The head is fetched anew each time because ArchiveDirRemove unlinks it. The index it returns
    // for the last id is dropped here, so releasing the chain is up to the caller.
    while (mftIndex < a->m_mftArray.Count() && a->m_mftArray[mftIndex].head)
        ArchiveDirRemove(a, a->m_mftArray[mftIndex].head->fileId);
}

// Removes one file id, and the stored file with its last name.
void RemoveFileId(Engine* a, FileId fileId) {
    // Index 0 means that other ids still name the file, and then its chain must stay.
    if (const uint32_t mftIndex = ArchiveDirRemove(a, fileId))
        ReleaseChain(a, mftIndex);
}

// The entry that a write of the file's stream goes to, such that no other
// file's bytes change: the stream's own entry when only this file's chain
// runs through it; a new entry after the first one when the stream is new
// and only this chain runs through the first entry; otherwise a new first
// entry in front of the chain, which the file's ids then name.
uint32_t EntryForWrite(Engine* a, FileId fileId, uint32_t stream) {
    const ArchiveHashNode* node = ArchiveDirFind(a, fileId);
    if (!node) {
        // An unknown file id starts a new stored file whose one entry holds this stream.
        const uint32_t index = NewEntry(a, 0, stream);
        ArchiveDirAdd(a, fileId, index);
        return index;
    }
    const uint32_t first = node->mftIndex;
    const uint32_t found = FindInChain(a, first, stream);
    // A count of 1 means that no other file's chain passes here, so the range can be replaced in
    // place.
    if (found && a->m_chainRefs[found] == 1) {
        ArchiveAlloc& entry = Entry(a, found);
        if (!(entry.flags & FLAG_ENTRY_USED))
            entry.flags = FLAG_ENTRY_USED;  // a free entry that the chain links into
        return found;
    }
    // With one chain through the first entry, linking a stream in behind it changes no other file.
    // A shared first entry would show the new stream to the other files too.
    if (!found && a->m_chainRefs[first] == 1)
        return NewEntry(a, first, stream);
    // Example: this file is 20 -> 25 and another file also runs through 25, which holds the
    // stream. The result is 30 -> 20 -> 25: this file finds the stream in 30 first, the other one
    // still reads 25.
    const uint32_t index = NewEntry(a, 0, stream);
    Entry(a, index).nextStream = first;
    // The old first entry is now a further entry. Left flagged, it would count as a stored file of
    // its own at the next load.
    Entry(a, first).flags &= static_cast<uint8_t>(~FLAG_FIRST_STREAM);
    // Every alias moves along, so all names of the file see the write.
    ArchiveDirMove(a, first, index);
    return index;
}

//============================================================================
// Commit cycle
//============================================================================

void Commit(Engine* a) {
    // Writes the directory first, then the MFT, and asks for a flush. The header on disk still
    // points at the previous tables; ArchiveAdvanceWriteState moves it once the flush has been
    // reported.
    ASSERTMSG(a->m_dirty, "m_dirty");
    ASSERTMSG(a->m_writeState == STATE_READY, "m_writeState == STATE_READY");
    ASSERTMSG(a->m_context.GetHeader().IsModificationInProgress(), "m_context.GetHeader().IsModificationInProgress()");
    // Cleared at the start so that a change made while the commit is under way sets it again and
    // is taken up by a later commit.
    a->m_dirty = 0;
    ArchiveSpaceCommitPending(&a->m_space);

    // Directory.
    const uint32_t records = a->m_dirArray.Count();
    // The product below is 32 bits wide and would wrap for more records than this.
    ASSERTMSG(records <= 0xFFFFFFFFu / DIR_RECORD_SIZE, "records <= 0xFFFFFFFFu / DIR_RECORD_SIZE");
    const uint32_t dirBytes = records * DIR_RECORD_SIZE;
    const ArchiveDirRecord* dirData = a->m_dirArray.Ptr();
    if (IsBigEndianTarget(a) && records) {
        // The swap is done on a copy because lookups go on using the native records. The CRC is
        // then taken over the bytes as they are stored.
        a->m_dirByteSwappedCopy.Copy(a->m_dirArray.Ptr(), records);
        ArchiveSwapDirectory(a->m_dirByteSwappedCopy.Ptr(), records);
        dirData = a->m_dirByteSwappedCopy.Ptr();
    }
    // Must come before the MFT step: it changes the directory's entry, which is part of the table
    // written and summed below.
    SetEntryRange(a, INDEX_DIRECTORY, dirBytes, 0, Crc32cCompute(0, dirData, dirBytes));
    if (dirBytes)
        a->m_write(a->m_host, dirData, Entry(a, INDEX_DIRECTORY).offset, dirBytes);

    // MFT.
    const uint32_t count = a->m_entryArray.Count();
    const uint32_t mftBytes = count * ENTRY_SIZE;
    ArchiveDescriptor& descriptor = a->m_entryArray[INDEX_DESCRIPTOR].descriptor;
    // Tells ScanForMft which of several tables is newer. After 0xFFFFFFFF it goes on at 1, leaving
    // 0 to a table that has not been committed yet.
    descriptor.generation = descriptor.generation == 0xFFFFFFFFu ? 1 : descriptor.generation + 1;
    descriptor.entryCount = count;
    const ArchiveEntry* entries = a->m_entryArray.Ptr();
    // The MFT's own entry is left out of the sum, since it holds the sum itself. Its offset and
    // size can therefore still change in SetEntryRange below without spoiling the CRC. LoadMft
    // skips the same entry through MftCrc.
    uint32_t crc = Crc32cCompute(0, entries, INDEX_MFT * ENTRY_SIZE);
    crc = Crc32cCompute(crc, entries + INDEX_MFT + 1, (count - INDEX_MFT - 1) * ENTRY_SIZE);
    SetEntryRange(a, INDEX_MFT, mftBytes, 0, crc);
    const ArchiveEntry* mftData = a->m_entryArray.Ptr();
    if (IsBigEndianTarget(a)) {
        a->m_entryArrayByteSwappedCopy.Copy(a->m_entryArray.Ptr(), count);
        ArchiveEntry* swapped = a->m_entryArrayByteSwappedCopy.Ptr();
        ArchiveSwapEntries(swapped, count);
        // The stored bytes differ from the native ones, so the copy needs its own CRC, itself
        // stored swapped. The entry in memory keeps the native value.
        uint32_t swappedCrc = Crc32cCompute(0, swapped, INDEX_MFT * ENTRY_SIZE);
        swappedCrc = Crc32cCompute(swappedCrc, swapped + INDEX_MFT + 1, (count - INDEX_MFT - 1) * ENTRY_SIZE);
        swapped[INDEX_MFT].alloc.crc = __builtin_bswap32(swappedCrc);
        mftData = swapped;
    }
    const uint64_t mftOffset = Entry(a, INDEX_MFT).offset;
    a->m_write(a->m_host, mftData, mftOffset, mftBytes);
    // Changed in memory only at this point. The tail goes to disk when the flush event arrives.
    a->m_context.m_header.mftOffset = mftOffset;
    a->m_context.m_header.mftSize = mftBytes;

    // Set before the call, so that a flush reported from within m_flush already meets the state it
    // belongs to.
    a->m_writeState = STATE_WAIT_MFT_FLUSH;
    a->m_flush(a->m_host);
}

void BeginModification(Engine* a) {
    ASSERTMSG(!a->m_dirty, "!m_dirty");
    ASSERTMSG(a->m_write && a->m_flush && a->m_barrier, "m_write && m_flush && m_barrier");
    a->m_dirty = 1;
    // In the waiting states the in-progress flag is still set from the running commit, and it
    // stays set because m_dirty is now 1. Only from the ready state must it be put on disk, ahead
    // of the first changed byte.
    if (a->m_writeState == STATE_READY) {
        ArchiveHeader& header = a->m_context.m_header;
        ASSERTMSG(!header.IsModificationInProgress(), "!header.IsModificationInProgress()");
        header.flags |= HEADER_FLAG_IN_PROGRESS;
        WriteHeaderTail(a);
    }
}

void MarkChanged(Engine* a) {
    // Several changes before one commit share a single BeginModification, which asserts that
    // nothing is dirty yet.
    if (!a->m_dirty)
        BeginModification(a);
}

void CommitIfAuto(Engine* a) {
    // During a running commit nothing happens here; the barrier event finds m_dirty set and starts
    // the next one. With auto-commit off, changes gather until ArchiveSetAutoCommit is called.
    if (a->m_writeState == STATE_READY && a->m_autoCommit)
        Commit(a);
}

//============================================================================
// Loading
//============================================================================

bool LoadDirectory(Engine* a, uint64_t offset, uint32_t size, uint32_t crc) {
    // Drops what an earlier attempt loaded, as the repair scan may try several tables in a row.
    // LoadMft must have counted the chains and rebuilt the free space before this, since the
    // cross-check below releases entries.
    ArchiveDirClear(a);
    if (size % DIR_RECORD_SIZE)
        return false;
    const uint32_t records = size / DIR_RECORD_SIZE;
    if (records > DIR_MAX_RECORDS)
        return false;
    a->m_dirArray.SetCount(records);
    if (!ReadExact(a, a->m_dirArray.Ptr(), offset, size))
        return false;
    // Either kind of CRC is accepted, here as well as for the MFT and for file data.
    if (Crc32cCompute(0, a->m_dirArray.Ptr(), size) != crc && CrcCompute(0, a->m_dirArray.Ptr(), size) != crc)
        return false;

    // Indexes outside the MFT name no used first-stream entry.
    const uint32_t count = a->m_entryArray.Count();
    a->m_mftArray.SetCount(count);
    MemZero(a->m_mftArray.Ptr(), count * static_cast<uint32_t>(sizeof(ArchiveMftRef)));
    // Sized for all records up front, because ArchiveDirLink takes a node without growing the
    // pool.
    ArchiveHashSize(a, records);
    TFArray<uint32_t> outside;
    for (uint32_t slot = 0; slot < records; ++slot) {
        const ArchiveDirRecord record = a->m_dirArray[slot];
        if (record.fileId == FILE_ID_UNUSED) {
            a->m_dirFreeSlots.Add(slot);
        } else if (static_cast<int32_t>(record.mftIndex) <= 0) {
            // Not above 0 as a signed value: names nothing and is not entered.
        } else if (record.mftIndex >= count) {
            outside.Add(slot);
        } else {
            // Two records with one id would make lookups ambiguous, so the directory as a whole is
            // refused.
            if (ArchiveDirFind(a, record.fileId))
                return false;
            ArchiveDirLink(a, record.fileId, slot, record.mftIndex);
        }
    }

    // Cross-check with the MFT, in increasing index order.
    for (uint32_t index = 1; index < a->m_mftArray.Count(); ++index) {
        // An entry below INDEX_FIRST_FILE is not a file, so ids that name a reserved entry are
        // removed as well.
        const bool named = a->m_mftArray[index].refCount != 0;
        const bool isFile =
            index >= INDEX_FIRST_FILE && index < a->m_entryArray.Count() && IsFileEntry(Entry(a, index));
        if (named && !isFile) {
            LogPrintf(LOG_ERROR, "Entry %u exists in directory but not mft", index);
            RemoveAllIds(a, index);
        } else if (isFile && !named) {
            LogPrintf(LOG_ERROR, "Entry %u exists in mft but not directory", index);
            // Nothing can reach this file by id any more, so its space is taken back. Entries
            // shared with other chains survive through their counts.
            ReleaseChain(a, index);
        }
    }
    for (uint32_t i = 0; i < outside.Count(); ++i) {
        const uint32_t slot = outside[i];
        LogPrintf(LOG_ERROR, "Entry %u exists in directory but not mft", a->m_dirArray[slot].mftIndex);
        // Blanked in the array itself, as these records were not linked and ArchiveDirRemove would
        // not find them.
        a->m_dirArray[slot] = ArchiveDirRecord{};
        a->m_dirFreeSlots.Add(slot);
    }
    return true;
}

// Whether the chains have the shape that the program writes: every chain
// from a used first-stream entry runs through used further entries inside
// [16, count), each reached once, with distinct streams, and ends; further
// entries that no first entry reaches form chains that end.
bool ChainsArePrivate(Engine* a) {
    // The answer goes to m_privateChains, which lets FreeEntry shorten the table. A false result
    // does not make the load fail.
    const uint32_t count = a->m_entryArray.Count();
    TFArray<uint8_t> linked;  // 1: named by a link, 2: reached by a walk
    linked.SetCount(count);
    MemZero(linked.Ptr(), count);
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        const ArchiveAlloc& entry = Entry(a, index);
        if (!(entry.flags & FLAG_ENTRY_USED) || !entry.nextStream)
            continue;
        const uint32_t next = entry.nextStream;
        // linked[next] is already set when a second link leads to the same entry, which means a
        // shared tail.
        if (next < INDEX_FIRST_FILE || next >= count || linked[next])
            return false;
        const ArchiveAlloc& target = Entry(a, next);
        if (!(target.flags & FLAG_ENTRY_USED) || (target.flags & FLAG_FIRST_STREAM))
            return false;
        linked[next] = 1;
    }
    // Every entry has at most one link into it and no link enters a first
    // entry, so walks from unlinked entries end; what they leave unreached
    // lies on a loop.
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        const ArchiveAlloc& entry = Entry(a, index);
        if (!(entry.flags & FLAG_ENTRY_USED) || linked[index])
            continue;
        // One bit for each of the 256 stream numbers: stream 70 is bit 6 of word 2.
        uint32_t streams[8] = {};
        const bool checkStreams = (entry.flags & FLAG_FIRST_STREAM) != 0;
        for (uint32_t at = index, guard = count; at; at = Entry(a, at).nextStream) {
            if (!guard--)
                return false;
            const uint32_t stream = Entry(a, at).stream;
            if (checkStreams) {
                if (streams[stream >> 5] & (1u << (stream & 31)))
                    return false;
                streams[stream >> 5] |= 1u << (stream & 31);
            }
            linked[at] = 2;
        }
    }
    // The entries of a closed loop are all linked and so never served as a start; they still hold
    // 1 instead of 2.
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        if ((Entry(a, index).flags & FLAG_ENTRY_USED) && linked[index] != 2)
            return false;
    }
    return true;
}

// Every chain from a used entry stays inside [16, count) and ends. Each
// entry is walked once: a walk stops where an earlier one ended well.
bool ChainsEnd(Engine* a) {
    // Unlike ChainsArePrivate, this allows shared tails and links to free entries. With 16 -> 17
    // -> 18 walked, a later start at 20 -> 17 stops at 17, so the work grows with the table size
    // and not with the chain lengths.
    const uint32_t count = a->m_entryArray.Count();
    TFArray<uint8_t> state;  // 0 not walked, 1 on the walk under way, 2 ends
    state.SetCount(count);
    MemZero(state.Ptr(), count);
    for (uint32_t start = INDEX_FIRST_FILE; start < count; ++start) {
        if (!(Entry(a, start).flags & FLAG_ENTRY_USED) || state[start])
            continue;
        uint32_t at = start;
        while (at && !state[at]) {
            state[at] = 1;
            const uint32_t next = Entry(a, at).nextStream;
            if (next && (next < INDEX_FIRST_FILE || next >= count))
                return false;
            at = next;
        }
        if (at && state[at] == 1)
            return false;  // back into the walk under way: a loop
        // Marks the walk just finished as ending. The next walk that runs into these entries can
        // stop there.
        for (at = start; at && state[at] == 1; at = Entry(a, at).nextStream)
            state[at] = 2;
    }
    return true;
}

// How many stored files' chains run through each entry: one from each used
// first-stream entry, passed on along the links (in link order, so that an
// entry has its count before it passes it on).
void CountChains(Engine* a) {
    // Example: with files 20 -> 25 and 30 -> 25, entries 20 and 30 count 1 and entry 25 counts 2.
    // Writes and releases depend on these counts to spare other files' bytes.
    const uint32_t count = a->m_entryArray.Count();
    a->m_chainRefs.SetCount(count);
    MemZero(a->m_chainRefs.Ptr(), count * static_cast<uint32_t>(sizeof(uint32_t)));
    TFArray<uint32_t> linksIn;
    linksIn.SetCount(count);
    MemZero(linksIn.Ptr(), count * static_cast<uint32_t>(sizeof(uint32_t)));
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        const uint32_t next = Entry(a, index).nextStream;
        // Links of free entries count here too, so that each entry waits for every link into it
        // before it passes its own count on.
        if (next >= INDEX_FIRST_FILE && next < count)
            ++linksIn[next];
    }
    TFArray<uint32_t> ready;
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        if (IsFileEntry(Entry(a, index)))
            a->m_chainRefs[index] = 1;
        if (!linksIn[index])
            ready.Add(index);
    }
    // Entries on a loop are never ready; only free entries can be on one.
    while (ready.Count()) {
        const uint32_t index = ready.Pop();
        const uint32_t next = Entry(a, index).nextStream;
        if (next < INDEX_FIRST_FILE || next >= count)
            continue;
        a->m_chainRefs[next] += a->m_chainRefs[index];
        if (!--linksIn[next])
            ready.Add(next);
    }
}

// Taking the CRC function as an argument lets LoadMft try both kinds over the same two pieces
// around the MFT's own entry.
uint32_t MftCrc(const ArchiveEntry* entries, uint32_t count, uint32_t (*compute)(uint32_t, const void*, uint32_t)) {
    const uint32_t crc = compute(0, entries, INDEX_MFT * ENTRY_SIZE);
    return compute(crc, entries + INDEX_MFT + 1, (count - INDEX_MFT - 1) * ENTRY_SIZE);
}

bool LoadMft(Engine* a, uint64_t offset, uint32_t size, uint32_t* generation) {
    // On failure the tables may be partly replaced. The caller must load another MFT or reset
    // them, as ScanForMft and Create do.
    const uint64_t fileSize = a->m_fileSize;
    if (size % ENTRY_SIZE || size < MFT_HEAD_BYTES || offset > fileSize || size > fileSize - offset)
        return false;
    const uint32_t count = size / ENTRY_SIZE;
    if (count > MFT_MAX_ENTRIES)
        return false;

    // The first 16 entries decide whether the rest is worth reading.
    ArchiveEntry head[MFT_MIN_ENTRIES];
    // Until the checks on this local copy have passed, the archive's own tables are not touched.
    if (!ReadExact(a, head, offset, MFT_HEAD_BYTES))
        return false;
    const ArchiveDescriptor& descriptor = head[INDEX_DESCRIPTOR].descriptor;
    if (descriptor.signature != SIGNATURE || descriptor.reserved0 || descriptor.entryCount != count)
        return false;
    const ArchiveAlloc& header = head[INDEX_HEADER].alloc;
    const ArchiveAlloc& mft = head[INDEX_MFT].alloc;
    if (!IsReservedForm(header) || !IsReservedForm(head[INDEX_DIRECTORY].alloc) || !IsReservedForm(mft))
        return false;
    // The header's entry must sit at offset 0, with the size of either header version.
    if (header.offset || (header.size != HEADER_SIZE && header.size != HEADER_SIZE_V0))
        return false;
    // The table must name the very place it was read from, so a copy of its bytes lying elsewhere
    // in the file is refused.
    if (mft.offset != offset || mft.size != size)
        return false;

    a->m_entryArray.SetCount(count);
    a->m_chainRefs.SetCount(0);
    a->m_entryFreeStack.SetCount(0);
    MemCopy(a->m_entryArray.Ptr(), head, MFT_HEAD_BYTES);
    if (!ReadExact(a, a->m_entryArray.Ptr() + MFT_MIN_ENTRIES, offset + MFT_HEAD_BYTES, size - MFT_HEAD_BYTES))
        return false;
    const ArchiveEntry* entries = a->m_entryArray.Ptr();
    const uint32_t crc = Entry(a, INDEX_MFT).crc;
    if (MftCrc(entries, count, Crc32cCompute) != crc && MftCrc(entries, count, CrcCompute) != crc)
        return false;

    const uint32_t blockMask = a->m_space.m_blockSize - 1;
    bool anyFile = false;
    for (uint32_t index = 1; index < count; ++index) {
        const ArchiveAlloc& entry = Entry(a, index);
        const bool outside = entry.offset > fileSize || entry.size > fileSize - entry.offset;
        // Checked even for entries not marked used, because their ranges are kept out of the free
        // space below. NewEntry hands such a range back when it reuses the entry.
        if (entry.size && ((entry.offset & blockMask) || outside))
            return false;
        if (index >= INDEX_FIRST_FILE && (entry.flags & FLAG_ENTRY_USED))
            anyFile = true;
    }
    // Must pass before the walks and counts below, which depend on links that stay in the table
    // and end.
    if (!ChainsEnd(a))
        return false;
    a->m_privateChains = ChainsArePrivate(a);
    CountChains(a);
    // Free entries that a chain links into stay out of reach.
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        if (!(Entry(a, index).flags & FLAG_ENTRY_USED) && !a->m_chainRefs[index])
            a->m_entryFreeStack.Add(index);
    }

    // Free space from the used ranges in offset order.
    TFArray<ArchiveFreeRange> ranges;
    ranges.SetCapacity(count, 0);
    // Index 0 is the descriptor, which has no range.
    for (uint32_t index = 1; index < count; ++index) {
        const ArchiveAlloc& entry = Entry(a, index);
        if (entry.size)
            ranges.Add(ArchiveFreeRange{entry.offset, entry.size});
    }
    // ArchiveSpaceRebuild is given the ranges by rising offset, whereas the table holds them in
    // entry order.
    std::sort(ranges.begin(), ranges.end(),
              [](const ArchiveFreeRange& x, const ArchiveFreeRange& y) { return x.offset < y.offset; });
    if (!ArchiveSpaceRebuild(&a->m_space, ranges.Ptr(), ranges.Count(), fileSize))
        return false;

    if (anyFile) {
        const ArchiveAlloc& dir = Entry(a, INDEX_DIRECTORY);
        // Files without a directory could not be reached by id, so an MFT with used entries and an
        // empty directory is refused.
        if (!dir.size || dir.extraBytes)
            return false;
        if (!LoadDirectory(a, dir.offset, dir.size, dir.crc))
            return false;
    } else {
        ArchiveDirClear(a);
        // A new or file-less archive still gets its buckets and nodes, which ArchiveDirAdd and
        // ArchiveDirRemove index directly.
        ArchiveHashSize(a, 0);
    }
    *generation = descriptor.generation;
    return true;
}

//============================================================================
// Repair
//============================================================================

struct Candidate {
    uint64_t offset;
    uint32_t size;
    uint32_t generation;
};

// The newest MFT that loads; false when none does.
bool ScanForMft(Engine* a, uint8_t* buffer, uint32_t* numerator, uint32_t denominator) {
    const uint64_t fileSize = a->m_fileSize;
    // Each LoadMft call overwrites the archive's tables. lastIsBest records whether they currently
    // hold the best candidate or have to be loaded once more at the end.
    const uint32_t blockSize = a->m_space.m_blockSize;
    Candidate best{};
    bool haveBest = false;
    bool lastIsBest = false;
    for (uint64_t pos = 0; pos < fileSize; pos += REPAIR_BUFFER_BYTES) {
        Progress(a, *numerator, denominator);
        ++*numerator;
        const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(REPAIR_BUFFER_BYTES, fileSize - pos));
        const uint32_t got = a->m_readSync(a->m_host, buffer, pos, wanted);
        const uint32_t length = got < wanted ? got : wanted;
        // The first test keeps the unsigned subtraction from wrapping when fewer bytes than one
        // entry were read.
        for (uint32_t at = 0; length >= ENTRY_SIZE && at <= length - ENTRY_SIZE; at += blockSize) {
            const uint8_t* p = buffer + at;
            // A cheap look at the descriptor's signature, reserved field and entry count; most
            // blocks end here without a full load.
            if (LoadU32(p) != SIGNATURE || LoadU32(p + 8) != 0)
                continue;
            const uint32_t entryCount = LoadU32(p + 12);
            if (entryCount < MFT_MIN_ENTRIES || entryCount > MFT_MAX_ENTRIES)
                continue;
            const Candidate candidate{pos + at, entryCount * ENTRY_SIZE, 0};
            uint32_t generation = 0;
            // Cleared before the attempt, because a load that fails can already have changed the
            // tables.
            lastIsBest = false;
            if (!LoadMft(a, candidate.offset, candidate.size, &generation))
                continue;
            // The signed difference keeps the order across the wrap: generation 1 against
            // 0xFFFFFFFF gives 2 and counts as newer. On a tie the earlier candidate stays.
            if (!haveBest || static_cast<int32_t>(generation - best.generation) > 0) {
                best = candidate;
                best.generation = generation;
                haveBest = true;
                lastIsBest = true;
            }
        }
        // After a short read the scan ends and goes on with what it has found so far.
        if (got < wanted)
            break;
    }
    if (!haveBest)
        return false;
    uint32_t generation = 0;
    if (!lastIsBest && !LoadMft(a, best.offset, best.size, &generation))
        return false;
    // From here on the header in memory names the table that was found instead of the one that
    // failed to load.
    a->m_context.m_header.mftOffset = best.offset;
    a->m_context.m_header.mftSize = best.size;
    return true;
}

// For each entry, the entries whose link names it: head[n] is the first,
// next[p] the one after p (0 ends).
struct Predecessors {
    TFArray<uint32_t> head;
    TFArray<uint32_t> next;
};

void FindPredecessors(Engine* a, Predecessors* preds) {
    const uint32_t count = a->m_entryArray.Count();
    preds->head.SetCount(count);
    preds->next.SetCount(count);
    MemZero(preds->head.Ptr(), count * static_cast<uint32_t>(sizeof(uint32_t)));
    MemZero(preds->next.Ptr(), count * static_cast<uint32_t>(sizeof(uint32_t)));
    for (uint32_t index = INDEX_FIRST_FILE; index < count; ++index) {
        const uint32_t next = Entry(a, index).nextStream;
        if (next >= INDEX_FIRST_FILE && next < count) {
            // An entry has one link and so stands in one list, which lets a single next array
            // serve them all. If 20 and 30 both link to 25, then head[25] is 30, next[30] is 20
            // and next[20] is 0.
            preds->next[index] = preds->head[next];
            preds->head[next] = index;
        }
    }
}

// Whether the file reads the entry: no entry before it on the chain from
// the first one holds its stream number.
bool FileReadsEntry(Engine* a, uint32_t first, uint32_t index) {
    // Files look a stream up from the front, so a damaged entry behind another one with its stream
    // number does no harm to this file.
    const uint32_t stream = Entry(a, index).stream;
    for (uint32_t at = first, guard = a->m_entryArray.Count(); at != index && at && guard; --guard) {
        if (Entry(a, at).stream == stream)
            return false;
        at = Entry(a, at).nextStream;
    }
    return true;
}

// Frees the entries of a chain that no file's chain runs through, up to the
// first one that a file's chain does.
void FreeUnreadChain(Engine* a, uint32_t index) {
    for (uint32_t guard = a->m_entryArray.Count(); index && index < a->m_entryArray.Count() && guard; --guard) {
        const ArchiveAlloc& entry = Entry(a, index);
        // Stops at an entry that a stored file still uses, and at one that is already free.
        if (!(entry.flags & FLAG_ENTRY_USED) || a->m_chainRefs[index])
            return;
        const uint32_t next = entry.nextStream;
        FreeEntry(a, index);
        index = next;
    }
}

// Drops what a damaged entry spoils: every file that reads it, with all its
// ids, and the chains that lead to it and that no file reads. The entry
// goes with the last chain through it.
void DropDamaged(Engine* a, uint32_t damaged, const Predecessors& preds, TFArray<uint32_t>* visited,
                 uint32_t stamp) {
    TFArray<uint32_t> pending;
    TFArray<uint32_t> files;
    TFArray<uint32_t> heads;
    // Walks the links backwards from the damaged entry to every chain start that leads to it. The
    // stamp differs for each call, so the visited table need not be cleared in between.
    pending.Add(damaged);
    (*visited)[damaged] = stamp;
    while (pending.Count()) {
        const uint32_t at = pending.Pop();
        bool linked = false;
        for (uint32_t p = preds.head[at]; p; p = preds.next[p]) {
            // The predecessor lists were built once, before anything was dropped. A link may have
            // gone since, so it is compared with the table as it is now.
            if (p >= a->m_entryArray.Count() || Entry(a, p).nextStream != at)
                continue;
            linked = true;
            if ((*visited)[p] != stamp) {
                (*visited)[p] = stamp;
                pending.Add(p);
            }
        }
        if (IsFileEntry(Entry(a, at)))
            files.Add(at);
        else if (!linked)
            heads.Add(at);
    }
    for (uint32_t i = 0; i < files.Count(); ++i) {
        const uint32_t first = files[i];
        // Tested again because releasing an earlier file of this list can have freed or changed
        // the entry.
        if (first < a->m_entryArray.Count() && IsFileEntry(Entry(a, first)) && FileReadsEntry(a, first, damaged)) {
            // The ids go first; after the release the entry may be free or cut off, and no id may
            // name it then.
            RemoveAllIds(a, first);
            ReleaseChain(a, first);
        }
    }
    for (uint32_t i = 0; i < heads.Count(); ++i)
        FreeUnreadChain(a, heads[i]);
    // Catches a damaged entry left over without a file. The table is not shortened here, since a
    // link to this index may still exist.
    if (damaged < a->m_entryArray.Count() && (Entry(a, damaged).flags & FLAG_ENTRY_USED) &&
        !a->m_chainRefs[damaged])
        FreeEntry(a, damaged, false);
}

// Drops every stored file whose bytes no longer match their CRC.
void VerifyEntries(Engine* a, uint8_t* buffer, uint32_t* numerator, uint32_t denominator, uint32_t base,
                   uint32_t fileSteps) {
    const uint32_t count = a->m_entryArray.Count();
    Predecessors preds;
    FindPredecessors(a, &preds);
    TFArray<uint32_t> visited;
    visited.SetCount(count);
    MemZero(visited.Ptr(), count * static_cast<uint32_t>(sizeof(uint32_t)));
    uint32_t stamp = 0;
    for (uint32_t index = INDEX_FIRST_FILE; index < a->m_entryArray.Count(); ++index) {
        // Reports a step when the share of entries done reaches the share of steps. With 1000
        // entries and 10 steps, step 1 comes at index 100, where both sides are 6553.
        while (*numerator < denominator &&
               uint64_t(index) * PROGRESS_SCALE / count >= uint64_t(*numerator - base) * PROGRESS_SCALE / fileSteps) {
            Progress(a, *numerator, denominator);
            ++*numerator;
        }
        // A copy, as dropping a damaged entry changes the table.
        const ArchiveAlloc entry = Entry(a, index);
        if (!(entry.flags & FLAG_ENTRY_USED))
            continue;
        uint32_t crc32c = 0;
        uint32_t crc32 = 0;
        // For an empty entry or a range outside the file nothing is read and both sums stay 0, so
        // it passes only with a stored CRC of 0.
        if (entry.size && entry.offset <= a->m_fileSize && entry.size <= a->m_fileSize - entry.offset) {
            for (uint32_t done = 0; done < entry.size;) {
                const uint32_t piece = std::min(entry.size - done, REPAIR_BUFFER_BYTES);
                const uint32_t got = a->m_readSync(a->m_host, buffer, entry.offset + done, piece);
                crc32c = Crc32cCompute(crc32c, buffer, got);
                crc32 = CrcCompute(crc32, buffer, got);
                // The sums then cover just the bytes that were read, and they decide whether the
                // entry stays.
                if (got < piece)
                    break;
                done += piece;
            }
        }
        if (crc32c == entry.crc || crc32 == entry.crc)
            continue;
        // Counting up before the call makes the first stamp 1, which differs from the zeroed
        // visited table.
        DropDamaged(a, index, preds, &visited, ++stamp);
    }
}

bool Repair(Engine* a, bool mftLoaded) {
    LogPrintf(LOG_PERF, "Repairing corrupt archive");
    ASSERTMSG(!(REPAIR_BUFFER_BYTES % a->m_space.m_blockSize), "!(REPAIR_BUFFER_BYTES % m_blockSize)");
    // Rounds up to whole buffers: two and a half MiB count as 3 steps.
    const uint64_t mib = (a->m_fileSize + REPAIR_BUFFER_BYTES - 1) / REPAIR_BUFFER_BYTES;
    const uint32_t fileMib = static_cast<uint32_t>(std::min<uint64_t>(mib, 0x7FFFFFFF));
    const uint32_t scanSteps = mftLoaded ? 0 : fileMib;
    // At least 10 steps, so that small files still show progress; it also keeps the divisor in
    // VerifyEntries above 0.
    const uint32_t fileSteps = std::max<uint32_t>(fileMib, 10);
    const uint32_t denominator = scanSteps + fileSteps;
    uint32_t numerator = 0;
    Progress(a, numerator, denominator);

    uint8_t* buffer =
        static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, REPAIR_BUFFER_BYTES, ARCHIVE_MEM_CATEGORY));
    // When the header's MFT loaded, the scan is skipped and just the file data is checked against
    // it.
    if (!mftLoaded && !ScanForMft(a, buffer, &numerator, denominator)) {
        MemFree(buffer);
        return false;
    }
    // The scan can end early, so the count is moved to where the second part begins.
    numerator = scanSteps;
    VerifyEntries(a, buffer, &numerator, denominator, scanSteps, fileSteps);
    MemFree(buffer);
    Progress(a, denominator, denominator);

    // A read-only archive is repaired in memory alone. Otherwise a commit is started, which ends
    // like any other through ArchiveAdvanceWriteState.
    if (a->m_writable) {
        BeginModification(a);
        Commit(a);
    }
    return true;
}

//============================================================================
// Open and create
//============================================================================

void ResetTables(Engine* a) {
    // Drops whatever a failed load left behind. An empty table has no shared chains, hence
    // m_privateChains is true.
    ArchiveSpaceClear(&a->m_space);
    ArchiveDirClear(a);
    a->m_entryArray.SetCount(0);
    a->m_chainRefs.SetCount(0);
    a->m_entryFreeStack.SetCount(0);
    a->m_privateChains = true;
}

// False when the archive must be created anew; headerInvalid tells why.
bool OpenFile(Engine* a, bool* headerInvalid, int* corruptOut) {
    // An empty file takes this path too; ArchiveOpen tells it apart by its size.
    if (a->m_fileSize < HEADER_SIZE || !ReadHeader(a)) {
        *headerInvalid = true;
        return false;
    }
    ArchiveHeader& h = a->m_context.m_header;
    const uint64_t mftEnd = h.mftOffset + h.mftSize;
    // Tests offset and size one after the other, because their sum mftEnd could wrap and is used
    // for the log alone.
    const bool beyond = h.mftOffset > a->m_fileSize || h.mftSize > a->m_fileSize - h.mftOffset;
    int corrupt = 0;
    if (beyond || (h.flags & HEADER_FLAG_CORRUPT)) {
        corrupt = 1;
        LogPrintf(LOG_ERROR, "Corruption Detected: %I64u(%I64u), %u", mftEnd, a->m_fileSize,
                  (h.flags & HEADER_FLAG_CORRUPT) >> 1);
    }
    if (corruptOut)
        *corruptOut = corrupt;
    // Cleared in memory because BeginModification asserts that no modification is under way.
    // Without this an interrupted commit would block the next write.
    h.flags &= ~(HEADER_FLAG_IN_PROGRESS | HEADER_FLAG_CORRUPT);
    bool loaded = false;
    // An MFT size of 0 means that no commit has ever pointed the header at a table, and the file
    // is scanned instead.
    if (h.mftSize) {
        uint32_t generation;
        loaded = LoadMft(a, h.mftOffset, h.mftSize, &generation);
    }
    // A table that loads is still verified file by file when the header reported damage.
    if (loaded && !corrupt)
        return true;
    return Repair(a, loaded);
}

void Create(Engine* a) {
    ResetTables(a);
    a->m_space.m_blockSize = BLOCK_SIZE_DEFAULT;
    a->m_entryArray.SetCount(MFT_MIN_ENTRIES);
    MemZero(a->m_entryArray.Ptr(), MFT_HEAD_BYTES);
    a->m_chainRefs.SetCount(MFT_MIN_ENTRIES);
    MemZero(a->m_chainRefs.Ptr(), MFT_MIN_ENTRIES * static_cast<uint32_t>(sizeof(uint32_t)));
    ArchiveDescriptor& descriptor = a->m_entryArray[INDEX_DESCRIPTOR].descriptor;
    descriptor.signature = SIGNATURE;
    descriptor.generation = 0;
    descriptor.entryCount = MFT_MIN_ENTRIES;
    Entry(a, INDEX_HEADER).flags = FLAGS_RESERVED_ENTRY;
    Entry(a, INDEX_MFT).flags = FLAGS_RESERVED_ENTRY;
    Entry(a, INDEX_DIRECTORY).flags = FLAGS_RESERVED_ENTRY;
    // With no used ranges the space starts empty, and the header's range, allocated first below,
    // comes out at offset 0 as SetEntryRange asserts.
    ArchiveSpaceRebuild(&a->m_space, nullptr, 0, 0);

    ArchiveHeader& h = a->m_context.m_header;
    h = ArchiveHeader{};
    h.signature = HEADER_SIGNATURE_BASE + a->m_programId;
    h.headerSize = HEADER_SIZE;
    h.versionTag = HEADER_VERSION_TAG;
    h.blockSize = BLOCK_SIZE_DEFAULT;
    // Covers the first 16 bytes, so the flags and the MFT position can be set afterwards.
    h.headerCrc = Crc32cCompute(0, &h, 16);
    h.flags = HEADER_FLAG_IN_PROGRESS;
    SetEntryRange(a, INDEX_HEADER, HEADER_SIZE, 0, 0);
    ArchiveHeader image = h;
    if (IsBigEndianTarget(a)) {
        ArchiveSwapHeader(&image);
        // The CRC is computed over the swapped bytes and then swapped itself. It must follow
        // ArchiveSwapHeader.
        image.headerCrc = __builtin_bswap32(Crc32cCompute(0, &image, 16));
    }
    ASSERTMSG(a->m_createWrite, "m_createWrite");
    // The one place that writes the whole header; afterwards WriteHeaderTail changes its tail
    // alone.
    a->m_createWrite(a->m_host, &image, 0, HEADER_SIZE);

    ArchiveDirClear(a);
    ArchiveHashSize(a, 0);
    // Commit asserts a dirty, ready archive with the in-progress flag set. These values, and the
    // flag set above, stand in for BeginModification.
    a->m_dirty = 1;
    a->m_writeState = STATE_READY;
    Commit(a);
}

// Frees memory and commits nothing. A host that wants to keep its changes waits for ArchiveIsIdle
// before it closes.
void Destroy(Engine* a) {
    ArchiveSpaceDestroy(&a->m_space);
    ArchiveDirDestroy(a);
    MemDelete(a);
}

}  // namespace

int ArchiveOpen(uint32_t programId, int writable, uint64_t fileSize, ArchiveFlushFn flush,
                ArchiveReadAsyncFn readAsync, ArchiveReadSyncFn readSync, ArchiveProgressFn progress,
                ArchiveBarrierFn barrier, ArchiveWriteFn write, ArchiveCreateWriteFn createWrite, void* host,
                archive** archiveOut, int* corrupt, uint32_t targetPlatform, ArchiveSetAsideFn setAside) {
    ASSERTMSG(archiveOut, "archiveOut");
    ASSERTMSG(readSync, "readSync");
    *archiveOut = nullptr;
    if (corrupt)
        *corrupt = 0;
    Engine* a = MEM_NEW(MEM_ARENA_DEFAULT, ARCHIVE_MEM_CATEGORY, Engine)();
    ArchiveSpaceInit(&a->m_space, BLOCK_SIZE_DEFAULT);
    ArchiveDirInit(a);
    a->m_flush = flush;
    a->m_readAsync = readAsync;
    a->m_readSync = readSync;
    a->m_progress = progress;
    a->m_barrier = barrier;
    // Without these functions a read-only archive cannot write; BeginModification asserts m_write,
    // so changes must not be requested on one.
    a->m_write = writable ? write : nullptr;
    a->m_createWrite = writable ? createWrite : nullptr;
    a->m_host = host;
    a->m_fileSize = fileSize;
    a->m_programId = programId;
    a->m_writable = writable ? 1 : 0;
    a->m_autoCommit = 1;
    a->m_dirty = 0;
    a->m_writeState = STATE_READY;
    a->m_targetPlatform = targetPlatform;

    bool headerInvalid = false;
    if (!OpenFile(a, &headerInvalid, corrupt)) {
        if (!writable) {
            Destroy(a);
            return 0;
        }
        // Applies to a file with bytes but an unusable header. A valid header without any loadable
        // MFT goes straight on to Create.
        if (headerInvalid && fileSize && setAside) {
            LogPrintf(LOG_ERROR, "Archive header is invalid; the old file is set aside and a new archive created");
            if (!setAside(host)) {
                LogPrintf(LOG_ERROR, "Archive could not be set aside; it is left as it is");
                Destroy(a);
                return 0;
            }
            // The new archive starts on an empty file, so the old length no longer applies.
            a->m_fileSize = 0;
        }
        // Returns with the first commit still waiting for its flush, so the host must report
        // events before the archive is idle.
        Create(a);
    }
    *archiveOut = a;
    return 1;
}

void ArchiveClose(archive* archive, uint64_t* fileEnd) {
    ASSERTMSG(archive, "archive");
    // Read before Destroy, which frees the space map along with the archive.
    if (fileEnd)
        *fileEnd = archive->m_space.fileEnd;
    Destroy(archive);
}

int ArchiveFindStream(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex) {
    ASSERTMSG(archive, "archive");
    const ArchiveHashNode* node = ArchiveDirFind(archive, fileId);
    // Index 0 stands for both an unknown file and a missing stream, so the return value does not
    // tell them apart.
    const uint32_t index = node ? FindInChain(archive, node->mftIndex, stream) : 0;
    if (mftIndex)
        *mftIndex = index;
    return index != 0;
}

int ArchiveGetStreamInfo(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex, uint32_t* size,
                         uint32_t* extraBytes, uint64_t* offset) {
    ASSERTMSG(archive, "archive");
    uint32_t index = 0;
    if (!ArchiveFindStream(archive, fileId, stream, &index)) {
        *mftIndex = 0;
        *size = 0;
        *extraBytes = 0;
        return 0;
    }
    const ArchiveAlloc& entry = Entry(archive, index);
    // SetEntryRange cannot produce this, so it comes from a loaded table. The stream is reported
    // as missing and *offset is left unset; for an empty stream *offset is set to all ones
    // instead.
    if (entry.extraBytes > entry.size) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x has %u extra bytes in %u stored bytes", fileId, stream,
                  entry.extraBytes, entry.size);
        *mftIndex = 0;
        *size = 0;
        *extraBytes = 0;
        return 0;
    }
    *mftIndex = index;
    *size = entry.size;
    *extraBytes = entry.extraBytes;
    *offset = entry.size ? entry.offset : ~uint64_t(0);
    return 1;
}

int ArchiveGetIdRange(archive* archive, FileId fileId, FileId* lowest, FileId* highest) {
    ASSERTMSG(archive, "archive");
    const ArchiveHashNode* node = ArchiveDirFind(archive, fileId);
    if (!node) {
        *lowest = 0;
        *highest = 0;
        return 0;
    }
    FileId low = fileId;
    FileId high = fileId;
    // Takes in every alias of the stored file. Ids 7, 100 and 4000 give 7 and 4000; ids in between
    // need not belong to it.
    for (const ArchiveHashNode* n = archive->m_mftArray[node->mftIndex].head; n; n = n->nextInMft) {
        low = std::min(low, n->fileId);
        high = std::max(high, n->fileId);
    }
    *lowest = low;
    *highest = high;
    return 1;
}

uint32_t ArchiveGetFirstEntry(archive* archive, FileId fileId) {
    ASSERTMSG(archive, "archive");
    const ArchiveHashNode* node = ArchiveDirFind(archive, fileId);
    return node ? node->mftIndex : 0;
}

int ArchiveEntryIsShared(archive* archive, uint32_t mftIndex) {
    ASSERTMSG(archive, "archive");
    // Counts stored files, not names: several ids on one first entry still make one chain.
    return mftIndex < archive->m_chainRefs.Count() && archive->m_chainRefs[mftIndex] > 1;
}

uint32_t ArchiveReadSync(archive* archive, uint32_t mftIndex, uint32_t offset, uint32_t bytes, void* buffer) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(mftIndex < archive->m_entryArray.Count(), "mftIndex < m_entryArray.Count()");
    const ArchiveAlloc& entry = Entry(archive, mftIndex);
    if (offset >= entry.size || !bytes)
        return 0;
    // Cut to what the entry holds: offset 90 in a 100-byte entry yields at most 10 bytes. The test
    // above keeps the subtraction from wrapping.
    const uint32_t n = std::min(bytes, entry.size - offset);
    return archive->m_readSync(archive->m_host, buffer, entry.offset + offset, n);
}

void ArchiveReadAsync(archive* archive, uint32_t mftIndex, uint32_t offset, uint32_t maxBytes, void* buffer,
                      uint32_t* crc, uint32_t* bytes) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(mftIndex < archive->m_entryArray.Count(), "mftIndex < m_entryArray.Count()");
    const ArchiveAlloc& entry = Entry(archive, mftIndex);
    // With 0 bytes the host is not called, so no completion will follow. The CRC handed back
    // covers the whole entry even when a part is read.
    const uint32_t n = offset < entry.size ? std::min(maxBytes, entry.size - offset) : 0;
    *crc = entry.crc;
    *bytes = n;
    if (n)
        archive->m_readAsync(archive->m_host, buffer, entry.offset + offset, n);
}

void ArchiveWriteStream(archive* archive, FileId fileId, uint32_t stream, uint32_t* mftIndex, const void* data,
                        uint32_t bytes, uint32_t extraBytes) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(fileId != FILE_ID_UNUSED, "fileId != FILE_ID_UNUSED");
    ASSERTMSG(data || !bytes, "data || !bytes");
    // Comes first so that the in-progress flag is written ahead of the data and the tables change
    // under it.
    MarkChanged(archive);
    const uint32_t index = EntryForWrite(archive, fileId, stream);
    // Replaces the stream as a whole; there is no partial write. The range must exist before the
    // data is written to its offset.
    SetEntryRange(archive, index, bytes, extraBytes, Crc32cCompute(0, data, bytes));
    if (bytes)
        archive->m_write(archive->m_host, data, Entry(archive, index).offset, bytes);
    if (mftIndex)
        *mftIndex = index;
    CommitIfAuto(archive);
}

int ArchiveAddAlias(archive* archive, FileId newFileId, FileId existingFileId) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(newFileId != FILE_ID_UNUSED, "newFileId != FILE_ID_UNUSED");
    const ArchiveHashNode* existing = ArchiveDirFind(archive, existingFileId);
    if (!existing)
        return 0;
    if (newFileId == existingFileId)
        return 1;
    // Copied before the removal below, which changes the directory lists.
    const uint32_t mftIndex = existing->mftIndex;
    const ArchiveHashNode* earlier = ArchiveDirFind(archive, newFileId);
    // The alias already exists, so nothing is marked changed and no commit is started.
    if (earlier && earlier->mftIndex == mftIndex)
        return 1;
    MarkChanged(archive);
    if (earlier)
        RemoveFileId(archive, newFileId);
    ArchiveDirAdd(archive, newFileId, mftIndex);
    CommitIfAuto(archive);
    return 1;
}

int ArchiveDeleteFile(archive* archive, FileId fileId) {
    ASSERTMSG(archive, "archive");
    // ArchiveDirRemove asserts that the id exists, so an unknown one is turned away here. Other
    // ids of the same file keep it stored.
    if (!ArchiveDirFind(archive, fileId))
        return 0;
    MarkChanged(archive);
    RemoveFileId(archive, fileId);
    CommitIfAuto(archive);
    return 1;
}

void ArchiveListStreams(archive* archive, TFArray<ArchiveFileListRecord>* files) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(files, "files");
    // Reserves room ahead for many records. If that would pass the allocation limit the
    // reservation is skipped, and the list grows through Add.
    const uint64_t capacity = uint64_t(files->Capacity()) + 65536;
    if (capacity <= MAX_ALLOC / sizeof(ArchiveFileListRecord))
        files->SetCapacity(static_cast<uint32_t>(capacity), files->Count());
    const uint32_t count = archive->m_entryArray.Count();
    // Both arrays bound the loop, as m_mftArray reaches only as far as an id has been entered.
    for (uint32_t first = INDEX_FIRST_FILE; first < count && first < archive->m_mftArray.Count(); ++first) {
        const ArchiveMftRef& ref = archive->m_mftArray[first];
        if (!ref.refCount || !IsFileEntry(Entry(archive, first)))
            continue;
        FileId low = ref.head->fileId;
        FileId high = low;
        for (const ArchiveHashNode* n = ref.head; n; n = n->nextInMft) {
            low = std::min(low, n->fileId);
            high = std::max(high, n->fileId);
        }
        // The streams the file reads: the first entry of each number.
        uint32_t listed[8] = {};
        for (uint32_t index = first, guard = count; index && index < count && guard; --guard) {
            const ArchiveAlloc& entry = Entry(archive, index);
            const uint32_t bit = 1u << (entry.stream & 31);
            // A later entry with the same stream number is hidden from this file and is not listed
            // for it. An entry shared by several files appears once for each file that reads it.
            if (!(listed[entry.stream >> 5] & bit)) {
                listed[entry.stream >> 5] |= bit;
                files->Add(ArchiveFileListRecord{entry.offset, entry.size, entry.stream, 0, 0, low, high});
            }
            index = entry.nextStream;
        }
    }
}

void ArchiveSetAutoCommit(archive* archive, int on) {
    ASSERTMSG(archive, "archive");
    archive->m_autoCommit = on ? 1 : 0;
    // Pending changes are committed whether the switch goes on or off. During a running commit
    // nothing starts here; with the switch off they then wait for another call.
    if (archive->m_dirty && archive->m_writeState == STATE_READY)
        Commit(archive);
}

void ArchiveMarkCorrupt(archive* archive) {
    ASSERTMSG(archive, "archive");
    // Makes the next open verify the file data. While a commit is under way the flag stays in
    // memory and goes out with the next tail that the events write.
    archive->m_context.m_header.flags |= HEADER_FLAG_CORRUPT;
    if (archive->m_writeState == STATE_READY)
        WriteHeaderTail(archive);
}

int ArchiveIsIdle(archive* archive) {
    ASSERTMSG(archive, "archive");
    return archive->m_writeState == STATE_READY && !archive->m_dirty;
}

// Driven by the host: a flush event completes the tables, then a barrier event completes the
// header. The order keeps the header on disk from naming tables that may not have arrived yet.
void ArchiveAdvanceWriteState(archive* archive, uint32_t kind) {
    ASSERTMSG(archive, "archive");
    ASSERTMSG(kind == ARCHIVE_EVENT_FLUSH || kind == ARCHIVE_EVENT_BARRIER, "kind <= ARCHIVE_EVENT_BARRIER");
    switch (archive->m_writeState) {
        case STATE_WAIT_MFT_FLUSH:
            ASSERTMSG(kind == ARCHIVE_EVENT_FLUSH, "kind == ARCHIVE_EVENT_FLUSH");
            // The new tables are durable: point the header at them.
            archive->m_writeState = STATE_WAIT_HEADER_FLUSH;
            // The state was changed first, so an event raised from inside the calls below finds
            // the right one. The tail still carries the in-progress flag.
            WriteHeaderTail(archive);
            archive->m_flush(archive->m_host);
            archive->m_barrier(archive->m_host);
            break;
        case STATE_WAIT_HEADER_FLUSH:
            // The header's own flush is not enough to go on; the barrier event is what ends this
            // state.
            if (kind == ARCHIVE_EVENT_FLUSH)
                break;
            // Must wait until the header names the new tables. Until then the header on disk may
            // still lead to the old ones, whose ranges must not be overwritten.
            ArchiveSpaceReleaseCommitted(&archive->m_space);
            archive->m_writeState = STATE_READY;
            // Changes made meanwhile keep the in-progress flag set. With auto-commit on they go
            // into a new commit at once, otherwise they stay pending.
            if (archive->m_dirty) {
                if (archive->m_autoCommit)
                    Commit(archive);
            } else {
                // Only this flag is taken away, so a corrupt mark set in the meantime is kept and
                // written here.
                archive->m_context.m_header.flags &= ~HEADER_FLAG_IN_PROGRESS;
                WriteHeaderTail(archive);
            }
            break;
        default:
            // No event may arrive while no commit is running.
            FATAL("m_writeState != STATE_READY");
            break;
    }
}

}  // namespace Archive3
