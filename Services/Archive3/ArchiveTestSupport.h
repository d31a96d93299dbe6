/*
 * Runs the archive engine against memory, so that a test decides when each flush completes and can
 * compare the outcome with an independent reading of the bytes. CImage makes an image, CMemHost
 * serves it to the engine through the callbacks given to ArchiveOpen, and ParseImage reads an
 * image back without calling the engine. An engine write reaches disk at once, then waits until
 * Flush queues it and Step applies it to durable. CheckEngine inspects the tables of an open
 * engine between such steps. Stored and Logical convert payloads for the builder, the host and the
 * parser, so the two must stay inverses.
 */
#pragma once
// Test support for the archive engine: an in-memory disk host that keeps
// apart what was written and what a flush made durable, an image builder
// that lays out archives from the format alone, and a parser of images.

#include "Core/Platform/Common/Log.h"
#include "Services/Archive3/ArchiveInternal.h"
#include "Services/Crc/Crc.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ArchiveTest {

using namespace Archive3;
using Bytes = std::vector<uint8_t>;

// The characters as they stand, without a closing zero byte.
inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Payload in stored form: a CRC-32C after every 65,532 bytes; 4 zero bytes
// for an empty payload.
inline Bytes Stored(const Bytes& logical) {
    // 70,000 bytes become 70,008: a chunk of 65,532 bytes and its CRC, then one of 4,468 bytes and
    // its CRC. Each CRC starts again from 0, so a chunk can be checked without the ones before it.
    Bytes out;
    // The loop below would emit nothing for an empty payload, so its 4 bytes are written here.
    // They equal the CRC of no bytes, which lets Logical read them back without a special case.
    if (logical.empty()) {
        out.assign(4, 0);
        return out;
    }
    for (size_t pos = 0; pos < logical.size(); pos += CHUNK_PAYLOAD) {
        const size_t n = std::min<size_t>(CHUNK_PAYLOAD, logical.size() - pos);
        out.insert(out.end(), logical.begin() + pos, logical.begin() + pos + n);
        const uint32_t crc = Crc32cCompute(0, logical.data() + pos, static_cast<uint32_t>(n));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&crc);
        out.insert(out.end(), p, p + 4);
    }
    return out;
}

// The logical payload of a stored form, or nothing when a chunk CRC fails.
inline std::optional<Bytes> Logical(const Bytes& stored) {
    // Steps by whole chunks, CRC included, and gives up at the first bad one, so a partial payload
    // is never returned. No stored bytes at all give an empty payload, not a failure.
    Bytes out;
    for (size_t pos = 0; pos < stored.size(); pos += CHUNK_SIZE) {
        const size_t n = std::min<size_t>(CHUNK_SIZE, stored.size() - pos);
        // A tail shorter than 4 bytes cannot hold a CRC, and n - 4 below would wrap.
        if (n < 4)
            return std::nullopt;
        uint32_t crc;
        memcpy(&crc, stored.data() + pos + n - 4, 4);
        if (Crc32cCompute(0, stored.data() + pos, static_cast<uint32_t>(n - 4)) != crc)
            return std::nullopt;
        out.insert(out.end(), stored.begin() + pos, stored.begin() + pos + n - 4);
    }
    return out;
}

//============================================================================
// In-memory disk host
//============================================================================

struct DiskWrite {
    // The data is an own copy, so a write can be replayed onto durable long after the engine's
    // call has returned.
    uint64_t offset;
    Bytes data;
};

// Grows the disk when a write ends past it and never shrinks it. Bytes between the old end and the
// write's offset read as 0.
inline void ApplyWrite(Bytes* disk, const DiskWrite& w) {
    if (disk->size() < w.offset + w.data.size())
        disk->resize(w.offset + w.data.size());
    std::copy(w.data.begin(), w.data.end(), disk->begin() + static_cast<ptrdiff_t>(w.offset));
}

class CMemHost {
public:
    // Members are initialized in the order they are declared, so disk is copied from image before
    // durable takes it over. Declaring durable first would leave disk empty.
    explicit CMemHost(Bytes image = {}) : disk(image), durable(std::move(image)) {}
    // Closes an engine the test left open. This runs while the members still exist, so callbacks
    // made during the close find a whole host.
    ~CMemHost() {
        if (engine)
            ArchiveClose(engine, nullptr);
    }

    Bytes disk;                   // what reads see
    Bytes durable;                // what a crash leaves
    // Writes since the last Flush callback. The next one moves them into its event, so they belong
    // to exactly one flush.
    std::vector<DiskWrite> unflushed;
    // Each write in the order the engine made it. Flushes and reopening do not clear it.
    std::vector<DiskWrite> writeLog;
    struct Event {
        uint32_t kind;
        std::vector<DiskWrite> writes;  // made durable by a flush
    };
    // Flushes and barriers that the engine has asked for but not been told about, oldest first.
    // Nothing completes by itself: the test calls Step or Drain.
    std::deque<Event> events;
    archive* engine = nullptr;
    uint32_t flushes = 0;
    uint32_t barriers = 0;
    // Counts CreateWrite calls. These go on through Write, so they also appear in writeLog and
    // unflushed.
    uint32_t createWrites = 0;
    uint32_t asyncReads = 0;
    // What SetAside answers: 0 refuses and leaves the images alone, other values let it go ahead.
    int setAsideResult = 1;
    uint32_t setAsides = 0;
    Bytes asideImage;
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    // Called when a commit queues its flush.
    std::function<void()> onCommit;

    // Opens the engine on the present disk contents, closing an engine that is still open first.
    // The result is ArchiveOpen's own. Counters and logs carry on across a reopen, so a test that
    // wants figures for one session must compare before and after.
    int Open(bool writable = true, int* corrupt = nullptr, uint32_t programId = 104, bool withSetAside = true,
             uint32_t target = ARCHIVE_TARGET_DEFAULT) {
        if (engine) {
            ArchiveClose(engine, nullptr);
            engine = nullptr;
        }
        // Set before ArchiveOpen, because Progress gets no host pointer and can only find the host
        // through Current.
        Current() = this;
        return ArchiveOpen(programId, writable ? 1 : 0, disk.size(), Flush, ReadAsync, ReadSync, Progress, Barrier,
                           Write, CreateWrite, this, &engine, corrupt, target, withSetAside ? SetAside : nullptr);
    }
    // Returns the end offset the engine reports. Clearing the pointer keeps the destructor from
    // closing the engine a second time.
    uint64_t Close() {
        uint64_t end = 0;
        ArchiveClose(engine, &end);
        engine = nullptr;
        return end;
    }
    // Completes the oldest queued flush or barrier.
    bool Step() {
        if (events.empty())
            return false;
        // The event leaves the queue before the engine hears of it, because the engine may call
        // Flush or Barrier from within ArchiveAdvanceWriteState and so add to the queue.
        Event e = std::move(events.front());
        events.pop_front();
        // The writes become durable before the engine is told, so whatever it does next can rely
        // on them. A barrier carries no writes and leaves durable as it was.
        for (const DiskWrite& w : e.writes)
            ApplyWrite(&durable, w);
        ArchiveAdvanceWriteState(engine, e.kind);
        return true;
    }
    void Drain() {
        // Completing one event can queue another, so this goes on until the queue is empty. The
        // limit of 10,000 steps keeps an engine that queues events without end from hanging the
        // test.
        for (int guard = 0; guard < 10000 && Step(); ++guard) {
        }
    }

    // Reads from disk, so it sees writes that are not durable yet. The caller must keep offset + 4
    // within the image; the copy allows any alignment.
    uint32_t U32(uint64_t offset) const {
        uint32_t v = 0;
        memcpy(&v, disk.data() + offset, 4);
        return v;
    }
    uint64_t U64(uint64_t offset) const {
        uint64_t v = 0;
        memcpy(&v, disk.data() + offset, 8);
        return v;
    }

    // The logical data of a stream, read through the engine.
    std::optional<Bytes> ReadStream(FileId fileId, uint32_t stream = 0) {
        // The size from the engine is that of the stored form, chunk CRCs included. Nothing is
        // returned when the stream is not found, the read is short or a chunk CRC fails, so a test
        // cannot tell these apart from the result alone.
        uint32_t index = 0, size = 0, extra = 0;
        uint64_t offset = 0;
        if (!ArchiveGetStreamInfo(engine, fileId, stream, &index, &size, &extra, &offset))
            return std::nullopt;
        Bytes stored(size);
        if (ArchiveReadSync(engine, index, 0, size, stored.data()) != size)
            return std::nullopt;
        return Logical(stored);
    }
    void WriteStream(FileId fileId, const Bytes& logical, uint32_t stream = 0) {
        // The engine is handed the stored form, CRCs already in place. The entry index it reports
        // is dropped; ReadStream asks for it again.
        const Bytes stored = Stored(logical);
        uint32_t index = 0;
        ArchiveWriteStream(engine, fileId, stream, &index, stored.data(), static_cast<uint32_t>(stored.size()), 0);
    }

private:
    // One pointer for the whole process, naming the host whose Open ran last. With two hosts open,
    // progress from either engine lands in that one.
    static CMemHost*& Current() {
        static CMemHost* current = nullptr;
        return current;
    }
    static CMemHost* Self(void* host) { return static_cast<CMemHost*>(host); }
    static void Flush(void* host) {
        CMemHost* self = Self(host);
        ++self->flushes;
        // The engine pointer can still be null here, as Open clears it before ArchiveOpen fills it
        // in. onCommit runs before the writes are moved below, so writes made inside it join this
        // same flush.
        if (self->engine && self->engine->m_writeState == STATE_WAIT_MFT_FLUSH && self->onCommit)
            self->onCommit();
        self->events.push_back({ARCHIVE_EVENT_FLUSH, std::move(self->unflushed)});
        // A moved-from vector has no promised contents, so it is emptied explicitly before new
        // writes are added.
        self->unflushed.clear();
    }
    static void Barrier(void* host) {
        // The writes in unflushed stay there: a barrier makes nothing durable, only a later flush
        // does.
        ++Self(host)->barriers;
        Self(host)->events.push_back({ARCHIVE_EVENT_BARRIER, {}});
    }
    static void Write(void* host, const void* data, uint64_t offset, uint32_t bytes) {
        CMemHost* self = Self(host);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        DiskWrite w{offset, Bytes(p, p + bytes)};
        // Later reads see the data from here on, while durable changes only when a flush carrying
        // this write completes.
        ApplyWrite(&self->disk, w);
        self->writeLog.push_back(w);
        self->unflushed.push_back(std::move(w));
    }
    static void CreateWrite(void* host, const void* data, uint64_t offset, uint32_t bytes) {
        ++Self(host)->createWrites;
        Write(host, data, offset, bytes);
    }
    static uint32_t ReadSync(void* host, void* buffer, uint64_t offset, uint32_t bytes) {
        const Bytes& disk = Self(host)->disk;
        // A read at or past the end gives 0, and one that crosses the end is cut short: with 1,000
        // bytes on disk, 512 bytes from offset 768 give 232.
        if (offset >= disk.size())
            return 0;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, disk.size() - offset));
        memcpy(buffer, disk.data() + offset, n);
        return n;
    }
    static void ReadAsync(void* host, void* buffer, uint64_t offset, uint32_t bytes) {
        // The buffer is filled before the call returns, and no event is queued for it.
        ++Self(host)->asyncReads;
        ReadSync(host, buffer, offset, bytes);
    }
    static void Progress(uint32_t numerator, uint32_t denominator) {
        if (Current())
            Current()->progress.emplace_back(numerator, denominator);
    }
    static int SetAside(void* host) {
        CMemHost* self = Self(host);
        ++self->setAsides;
        if (!self->setAsideResult)
            return 0;
        // The old contents are kept for the test, then both images are emptied, so that reads and
        // a crash alike find a blank file.
        self->asideImage = self->disk;
        self->disk.clear();
        self->durable.clear();
        return 1;
    }
};

//============================================================================
// The engine's bookkeeping
//============================================================================

// What the engine's state must hold whatever the chains look like: the
// chains of named files stay inside the table and end; the free entry stack
// holds free entries that no such chain runs through, each once; the used
// ranges, the free ranges and the frees that wait for a commit never
// overlap. The first fault found, or "".
inline std::string CheckEngine(archive* a) {
    // Walks the chains first, as the check of the free stack needs the marks they leave. Two
    // chains that share an entry are accepted: inChain records only that some named file reaches
    // it.
    const uint32_t count = a->m_entryArray.Count();
    auto entry = [&](uint32_t i) -> const ArchiveAlloc& { return a->m_entryArray[i].alloc; };
    std::vector<uint8_t> inChain(count, 0);
    for (uint32_t first = 0; first < a->m_mftArray.Count(); ++first) {
        if (!a->m_mftArray[first].refCount)
            continue;
        if (first < INDEX_FIRST_FILE || first >= count)
            return "a file id names entry " + std::to_string(first);
        uint32_t steps = 0;
        for (uint32_t i = first; i; i = entry(i).nextStream) {
            if (i < INDEX_FIRST_FILE || i >= count)
                return "the chain of " + std::to_string(first) + " leaves the table";
            // A chain without repeats has at most count entries, so more steps than that mean a
            // loop.
            if (++steps > count)
                return "the chain of " + std::to_string(first) + " does not end";
            inChain[i] = 1;
        }
    }
    std::vector<uint8_t> stacked(count, 0);
    for (uint32_t i : a->m_entryFreeStack) {
        if (i < INDEX_FIRST_FILE || i >= count)
            return "free stack holds " + std::to_string(i);
        // The old value is tested while the count goes up, so the second sighting of an entry is
        // the one reported.
        if (stacked[i]++)
            return "free stack holds " + std::to_string(i) + " twice";
        if (entry(i).flags & FLAG_ENTRY_USED)
            return "free stack holds used entry " + std::to_string(i);
        if (inChain[i])
            return "free stack holds entry " + std::to_string(i) + " of a file's chain";
    }
    struct Range {
        uint64_t offset;
        uint64_t end;
        std::string what;
    };
    std::vector<Range> ranges;
    // The mask works only for a block size that is a power of two. With 512, a range at offset 512
    // of 600 bytes ends at 1,536, as the rest of its last block is taken too.
    const uint64_t mask = a->m_space.m_blockSize - 1;
    auto add = [&](uint64_t offset, uint64_t size, std::string what) {
        if (size)
            ranges.push_back({offset, (offset + size + mask) & ~mask, std::move(what)});
    };
    // Flags are not looked at, so an entry with a size holds its space even when it is not marked
    // used.
    for (uint32_t i = 1; i < count; ++i)
        add(entry(i).offset, entry(i).size, "entry " + std::to_string(i));
    // Only the offset tree supplies ranges. Adding those of the size tree as well would make each
    // free range overlap itself, so they are just counted for the comparison at the end.
    size_t bySize = 0;
    BtreeIter iter;
    for (auto* r = static_cast<const ArchiveFreeRange*>(BtreeIterBegin(&iter, &a->m_space.byOffset)); r;
         r = static_cast<const ArchiveFreeRange*>(BtreeIterNext(&iter)))
        add(r->offset, r->size, "free range");
    for (void* r = BtreeIterBegin(&iter, &a->m_space.bySize); r; r = BtreeIterNext(&iter))
        ++bySize;
    for (const ArchiveFreeNode* n = a->m_space.pending.head; n; n = n->next)
        add(n->offset, n->size, "pending free");
    for (const ArchiveFreeNode* n = a->m_space.committed.head; n; n = n->next)
        add(n->offset, n->size, "committed free");
    // Once sorted by offset, comparing neighbors is enough: if each range starts at or after the
    // end of the one before, no two overlap. Ranges that merely touch pass.
    std::sort(ranges.begin(), ranges.end(), [](const Range& x, const Range& y) { return x.offset < y.offset; });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].offset < ranges[i - 1].end)
            return ranges[i - 1].what + " overlaps " + ranges[i].what;
    }
    // Counts the ranges that came from the offset tree. A free range of size 0 shows up here as a
    // difference, since add drops it.
    size_t byOffset = 0;
    for (const Range& r : ranges)
        byOffset += r.what == "free range";
    if (byOffset != bySize)
        return "the free-range trees differ";
    return "";
}

//============================================================================
// Image builder: lays out an archive from the format, without the engine
//============================================================================

class CImage {
public:
    // The fields are open to tests, which can change them or the entries between calls. Entry
    // contents reach the image only at Commit.
    uint32_t blockSize = BLOCK_SIZE_DEFAULT;
    uint32_t programId = 104;
    uint32_t generation = 1;
    bool legacyCrc = false;  // CRC-32 for the MFT and the directory
    Bytes bytes;
    std::vector<ArchiveEntry> entries;
    std::vector<ArchiveDirRecord> dir;

    CImage() {
        // The first block is kept for the header, which WriteHeader fills in last. Appended data
        // therefore starts at the second block at the earliest.
        bytes.assign(blockSize, 0);
        entries.assign(MFT_MIN_ENTRIES, ArchiveEntry{});
        entries[INDEX_HEADER].alloc = ArchiveAlloc{0, HEADER_SIZE, 0, FLAGS_RESERVED_ENTRY, 0, 0, 0};
        entries[INDEX_DIRECTORY].alloc.flags = FLAGS_RESERVED_ENTRY;
        entries[INDEX_MFT].alloc.flags = FLAGS_RESERVED_ENTRY;
    }

    uint64_t Append(const void* data, size_t n) {
        // Pads with zeros to the next block boundary before adding: with 512-byte blocks and 1,000
        // bytes present, the data lands at 1,024. The data must not point into bytes, since
        // growing it may move the storage.
        bytes.resize((bytes.size() + blockSize - 1) / blockSize * blockSize);
        const uint64_t offset = bytes.size();
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return offset;
    }
    ArchiveAlloc Place(const Bytes& logical, uint8_t flags, uint8_t stream) {
        const Bytes stored = Stored(logical);
        const uint64_t offset = Append(stored.data(), stored.size());
        const uint32_t size = static_cast<uint32_t>(stored.size());
        // This CRC runs over the whole stored form, chunk CRCs included, and is CRC-32C whatever
        // legacyCrc says.
        return ArchiveAlloc{offset, size, 0, flags, stream, 0,
                            Crc32cCompute(0, stored.data(), static_cast<uint32_t>(stored.size()))};
    }
    uint32_t AddEntry(const ArchiveAlloc& alloc) {
        ArchiveEntry e{};
        e.alloc = alloc;
        entries.push_back(e);
        return static_cast<uint32_t>(entries.size() - 1);
    }
    // A new file with its first stream; returns the first entry.
    uint32_t AddFile(FileId fileId, const Bytes& logical, uint8_t stream = 0) {
        // The directory names just this first entry; further streams are reached through
        // nextStream. First entries carry FLAGS_RESERVED_ENTRY, while AddStream sets
        // FLAG_ENTRY_USED.
        const uint32_t index = AddEntry(Place(logical, FLAGS_RESERVED_ENTRY, stream));
        dir.push_back({fileId, index});
        return index;
    }
    uint32_t AddStream(uint32_t first, const Bytes& logical, uint8_t stream) {
        const uint32_t index = AddEntry(Place(logical, FLAG_ENTRY_USED, stream));
        // Links the new entry directly behind the first one. Adding A and then B gives first, B,
        // A, so the chain is not in the order of the calls.
        entries[index].alloc.nextStream = entries[first].alloc.nextStream;
        entries[first].alloc.nextStream = index;
        return index;
    }
    uint32_t Crc(const void* data, size_t n) const {
        return legacyCrc ? CrcCompute(0, data, static_cast<uint32_t>(n))
                         : Crc32cCompute(0, data, static_cast<uint32_t>(n));
    }
    uint32_t MftCrc() const {
        const uint32_t n = static_cast<uint32_t>(entries.size());
        auto fn = legacyCrc ? CrcCompute : Crc32cCompute;
        // Entry 3 is left out, and the second call carries on from the first CRC as if the two
        // parts were adjacent: of 16 entries, 3 and then 12 are covered. At least 4 entries are
        // needed, since n - 4 is unsigned.
        const uint32_t crc = fn(0, entries.data(), 3 * ENTRY_SIZE);
        return fn(crc, entries.data() + 4, (n - 4) * ENTRY_SIZE);
    }
    // Writes the directory and the MFT at the end and points the header at
    // them; returns the MFT's offset.
    uint64_t Commit(uint32_t headerFlags = 0) {
        // The directory goes first because its offset, size and CRC are part of the MFT. A second
        // Commit appends a new directory and MFT and moves the header to them; the earlier ones
        // stay in the image.
        const size_t dirBytes = dir.size() * DIR_RECORD_SIZE;
        ArchiveAlloc& d = entries[INDEX_DIRECTORY].alloc;
        d.offset = dirBytes ? Append(dir.data(), dirBytes) : 0;
        d.size = static_cast<uint32_t>(dirBytes);
        d.crc = Crc(dir.data(), dirBytes);
        ArchiveDescriptor& desc = entries[INDEX_DESCRIPTOR].descriptor;
        desc = ArchiveDescriptor{SIGNATURE, generation, 0, static_cast<uint32_t>(entries.size()), 0, 0};
        ArchiveAlloc& m = entries[INDEX_MFT].alloc;
        // Worked out ahead with the same rounding as Append, because the MFT's own entry must hold
        // this offset before the table is copied out.
        m.offset = (bytes.size() + blockSize - 1) / blockSize * blockSize;
        m.size = static_cast<uint32_t>(entries.size() * ENTRY_SIZE);
        // Comes after the directory entry and the descriptor are final. Changing a covered entry
        // later would leave the CRC out of step with the table.
        m.crc = MftCrc();
        Append(entries.data(), entries.size() * ENTRY_SIZE);
        WriteHeader(m.offset, m.size, headerFlags);
        return m.offset;
    }
    void WriteHeader(uint64_t mftOffset, uint32_t mftSize, uint32_t flags) {
        ArchiveHeader h{};
        h.signature = HEADER_SIGNATURE_BASE + programId;
        h.headerSize = HEADER_SIZE;
        h.versionTag = HEADER_VERSION_TAG;
        h.blockSize = blockSize;
        // Covers the first 16 bytes only. The MFT's offset and size and the flags are set
        // afterwards and lie outside it, so the header can be pointed elsewhere without affecting
        // this check.
        h.headerCrc = Crc32cCompute(0, &h, 16);
        h.mftOffset = mftOffset;
        h.mftSize = mftSize;
        h.flags = flags;
        memcpy(bytes.data(), &h, sizeof(h));
    }
};

//============================================================================
// Image parser: reads an image from the format, without the engine
//============================================================================

struct ParsedImage {
    // True only when parsing reached the end. After a failure the other fields keep what had been
    // read up to then.
    bool ok = false;
    bool version0 = false;
    ArchiveHeader header{};
    std::vector<ArchiveEntry> entries;
    std::vector<ArchiveDirRecord> dir;
    // file id -> stream -> logical data
    std::map<FileId, std::map<uint32_t, Bytes>> files;
};

// Checks the header CRC, the bounds of what it reads and each chunk CRC. The CRCs of the MFT, the
// directory and the entries are not compared, so ok says nothing about them.
inline ParsedImage ParseImage(const Bytes& image) {
    ParsedImage p;
    if (image.size() < HEADER_SIZE)
        return p;
    uint32_t tag;
    memcpy(&tag, image.data() + 8, 4);
    // The tag at offset 8 decides which header layout applies. Version 0 has a CRC-32 over 12
    // bytes and no block size of its own, so 512 is filled in; the other layout has a CRC-32C over
    // 16 bytes.
    if (tag == HEADER_VERSION_TAG_V0) {
        ArchiveHeaderV0 v0;
        memcpy(&v0, image.data(), sizeof(v0));
        if (CrcCompute(0, image.data(), 12) != v0.headerCrc)
            return p;
        p.version0 = true;
        p.header.blockSize = 512;
        p.header.mftOffset = v0.mftOffset;
        p.header.mftSize = v0.mftSize;
        p.header.flags = v0.flags;
    } else {
        memcpy(&p.header, image.data(), sizeof(p.header));
        if (Crc32cCompute(0, image.data(), 16) != p.header.headerCrc)
            return p;
    }
    const uint64_t mo = p.header.mftOffset;
    const uint32_t ms = p.header.mftSize;
    // A table below the minimum would lack the fixed entries read next, and a size that is no
    // multiple of ENTRY_SIZE cannot be a whole table.
    if (ms < MFT_MIN_ENTRIES * ENTRY_SIZE || ms % ENTRY_SIZE || mo + ms > image.size())
        return p;
    p.entries.resize(ms / ENTRY_SIZE);
    memcpy(p.entries.data(), image.data() + mo, ms);
    const ArchiveAlloc& d = p.entries[INDEX_DIRECTORY].alloc;
    if (d.offset + d.size > image.size())
        return p;
    p.dir.resize(d.size / DIR_RECORD_SIZE);
    if (d.size)
        memcpy(p.dir.data(), image.data() + d.offset, d.size);
    for (const ArchiveDirRecord& r : p.dir) {
        // A record without a file id, with index 0 or with the top bit of the index set is passed
        // over and does not fail the image. Any other index beyond the table does.
        if (!r.fileId || !r.mftIndex || r.mftIndex >= 0x80000000u)
            continue;  // names nothing
        if (r.mftIndex >= p.entries.size())
            return p;
        // Index 0 ends a chain. The guard stops one that loops after as many steps as the table
        // has entries.
        for (uint32_t i = r.mftIndex, guard = 0; i && guard < p.entries.size(); ++guard) {
            const ArchiveAlloc& e = p.entries[i].alloc;
            if (e.offset + e.size > image.size())
                return p;
            const Bytes stored(image.begin() + static_cast<ptrdiff_t>(e.offset),
                               image.begin() + static_cast<ptrdiff_t>(e.offset + e.size));
            auto logical = Logical(stored);
            if (!logical)
                return p;
            // If a chain holds the same stream number twice, the later entry replaces the earlier
            // one.
            p.files[r.fileId][e.stream] = *logical;
            i = e.nextStream;
        }
    }
    p.ok = true;
    return p;
}

}  // namespace ArchiveTest
