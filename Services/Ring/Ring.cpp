#include "Services/Ring/Ring.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

constexpr const char* RING_FRAGMENTED_TEXT = "Allocation will not fit in ring buffer because it is fragmented.";
constexpr const char* RING_NOT_FREED_TEXT =
    "Cannot finalize shared ring buffer because not all blocks have been freed.";

struct RingRecord {
    uint32_t offset;  // of the block from the buffer's start
    uint32_t size;    // a multiple of 16
    uint32_t inUse;   // 1 while the owner holds the block
    RingRecord* next;
};

// Positions are offsets from the buffer's start, so that the tests of a
// candidate past the end need no pointer outside the buffer.
struct RingState {
    uint8_t* buffer;
    uint32_t bytes;  // the end's offset
    uint32_t put;    // where the next block is tried
    uint32_t get;    // the oldest used block's offset
    RingRecord* records;
    RingRecord* freeList;
    RingRecord* usedHead;  // oldest
    RingRecord* usedTail;  // newest
    uint32_t usedCount;
};

RingState s_ring;

// Takes the oldest used record off the list.
RingRecord* PopUsed() {
    RingRecord* used = s_ring.usedHead;
    s_ring.usedHead = used->next;
    if (!s_ring.usedHead)
        s_ring.usedTail = nullptr;
    --s_ring.usedCount;
    used->next = nullptr;
    return used;
}

void PushUsed(RingRecord* record) {
    record->next = nullptr;
    if (s_ring.usedTail)
        s_ring.usedTail->next = record;
    else
        s_ring.usedHead = record;
    s_ring.usedTail = record;
    ++s_ring.usedCount;
}

// Whether [candidate, candidate + size) may be taken; moves the candidate to
// the buffer's start when the block would run past the end.
bool CandidateFits(uint32_t size, uint32_t* candidate) {
    RingState& r = s_ring;
    *candidate = r.put;
    const bool pastEnd = r.bytes - r.put < size;
    if (!r.usedHead) {
        // Nothing is live: only the end matters.
        if (pastEnd)
            *candidate = 0;
    } else {
        // The buffer is full up to the oldest block. Tested before the wrap:
        // with put at get, the start of the buffer is taken as well.
        if (r.get == r.put)
            return false;
        // It would reach the oldest live data.
        if (r.put < r.get && r.get - r.put <= size)
            return false;
        if (pastEnd) {
            if (r.get <= size)
                return false;
            *candidate = 0;
        }
    }
    return r.freeList != nullptr;
}

wchar s_recentLines[RECENT_LOG_LINE_COUNT][RECENT_LOG_LINE_CHARS];
uint32_t s_recentNext;
// Log callbacks run on any thread.
constinit CriticalSection s_recentLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

void RecentLogLineRecord(int severity, const wchar* text) {
    (void)severity;
    CCritSectLock lock(&s_recentLock);
    StrCopy(s_recentLines[s_recentNext], text, RECENT_LOG_LINE_CHARS);
    s_recentNext = s_recentNext == RECENT_LOG_LINE_COUNT - 1 ? 0 : s_recentNext + 1;
}

}  // namespace

void RingInit(const RingSetupData* setup) {
    const RingSetupData defaults = {RING_DEFAULT_BUFFER_BYTES, RING_DEFAULT_RECORD_COUNT};
    if (!setup)
        setup = &defaults;
    ASSERTMSG(!s_ring.buffer, "!s_ring.buffer");
    ASSERTMSG(setup->bufferBytes >= RING_ALIGN, "setup->bufferBytes >= RING_ALIGN");
    ASSERTMSG(setup->recordCount > 0, "setup->recordCount > 0");
    ASSERTMSG(setup->recordCount <= MAX_ALLOC / sizeof(RingRecord),
              "setup->recordCount <= MAX_ALLOC / sizeof(RingRecord)");

    RingState& r = s_ring;
    r.buffer = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, setup->bufferBytes, RING_ALIGN, 0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    r.bytes = setup->bufferBytes;
    r.records = static_cast<RingRecord*>(MemAlloc(MEM_ARENA_DEFAULT,
                                                  setup->recordCount * static_cast<uint32_t>(sizeof(RingRecord)), 0,
                                                  0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    r.freeList = nullptr;
    for (uint32_t i = setup->recordCount; i-- > 0;) {
        r.records[i] = RingRecord{0, 0, 0, r.freeList};
        r.freeList = &r.records[i];
    }
    r.usedHead = nullptr;
    r.usedTail = nullptr;
    r.usedCount = 0;
    r.put = 0;
    r.get = 0;
}

void* RingAlloc(uint32_t bytes, uint32_t** inUseFlag) {
    RingState& r = s_ring;
    ASSERTMSG(r.buffer, "s_ring.buffer");
    ASSERT(inUseFlag);
    const uint64_t rounded = bytes ? (static_cast<uint64_t>(bytes) + RING_ALIGN - 1) & ~uint64_t{RING_ALIGN - 1}
                                   : RING_ALIGN;
    ASSERTMSG(rounded <= r.bytes, "size <= bufferBytes");
    const uint32_t size = static_cast<uint32_t>(rounded);

    // Live records rotated to the tail since the last one was reclaimed; once
    // every used record has been skipped, no gap can take the block.
    uint32_t liveSkips = 0;
    uint32_t candidate;
    while (!CandidateFits(size, &candidate)) {
        RingRecord* used = r.usedHead;
        ASSERTMSG(used, "used");
        ASSERTMSG(r.get == used->offset, "get == used->ptr");
        if (!used->inUse) {
            PopUsed();
            used->next = r.freeList;
            r.freeList = used;
            r.get = r.usedHead ? r.usedHead->offset : candidate;
            liveSkips = 0;
            continue;
        }
        if (r.usedCount == 1 || liveSkips == r.usedCount) {
            FATAL(RING_FRAGMENTED_TEXT);
            return nullptr;
        }
        // Skip the live block: it stays where it is and moves to the tail.
        PopUsed();
        r.put = used->offset + used->size;
        if (r.put == r.bytes)
            r.put = 0;
        r.get = r.usedHead->offset;
        PushUsed(used);
        ++liveSkips;
    }

    RingRecord* record = r.freeList;
    r.freeList = record->next;
    record->offset = candidate;
    record->size = size;
    record->inUse = 1;
    if (!r.usedHead)
        r.get = candidate;
    PushUsed(record);
    r.put = candidate + size;
    if (r.put == r.bytes)
        r.put = 0;
    *inUseFlag = &record->inUse;
    return r.buffer + candidate;
}

void RingShutdown() {
    RingState& r = s_ring;
    for (RingRecord* used = r.usedHead; used; used = used->next) {
        if (used->inUse) {
            FATAL(RING_NOT_FREED_TEXT);
            return;
        }
    }
    MemFree(r.records);
    MemFree(r.buffer);
    r = RingState{};
}

void RecentLogLinesStart() {
    LogAddCallback(RecentLogLineRecord);
}

void RecentLogLinesStop() {
    LogRemoveCallback(RecentLogLineRecord);
}

const wchar* RecentLogLinesGet(uint32_t slot) {
    ASSERTMSG(slot < RECENT_LOG_LINE_COUNT, "slot < RECENT_LOG_LINE_COUNT");
    return s_recentLines[slot];
}

uint32_t RecentLogLinesNextSlot() {
    return s_recentNext;
}

void RingListSetOwner(RingListMember* member, void* owner) {
    ASSERT(member);
    RingListMember* m = member;
    do {
        m->owner = owner;
        m = m->next;
    } while (m != member);
}
