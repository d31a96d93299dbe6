/*
 * Keeps the running totals of blocks, live bytes and reserved bytes for an allocator, and adds a
 * tracker that hands out no memory itself. The base class only adds and subtracts what it is told.
 * The tracker stores a size for each pointer reported to it and passes the same size to the base
 * counters, so each Track needs one matching Untrack.
 */
#include "Core/Platform/Common/Allocator.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/TrackingAllocator.h"

namespace Platform {

//============================================================================
// CBaseAllocator
//============================================================================

CBaseAllocator::CBaseAllocator(uint32_t memArena, uint32_t parentArena)
    : m_memArena(memArena), m_parentArena(parentArena) {}

CBaseAllocator::~CBaseAllocator() = default;

// An allocator destroyed with delete gives its own storage back through MemFree, so such an object
// must live in memory that MemFree can release.
void CBaseAllocator::operator delete(void* ptr) {
    MemFree(ptr);
}

uint32_t CBaseAllocator::GetArena() {
    return m_memArena;
}

uint32_t CBaseAllocator::GetParentArena() {
    return m_parentArena;
}

uint64_t CBaseAllocator::GetReservedBytes() {
    return m_reservedBytes;
}

// All four pointers are written without a test, so none may be null. The second count and second
// byte total are not kept here and read as 0.
void CBaseAllocator::GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) {
    *blockCount = m_blockCount;
    *count2 = 0;
    *liveBytes = m_liveBytes;
    *bytes2 = 0;
}

// The base has no table of pointers, so only a class that overrides this and Untrack may be asked
// to track.
void CBaseAllocator::Track(const void*, uint32_t, const char*, unsigned, uint32_t) {
    ASSERTMSG(false, "false");
}

void CBaseAllocator::Untrack(const void*, uint32_t*) {
    ASSERTMSG(false, "false");
}

void CBaseAllocator::AddReserved(const void*, uint32_t bytes) {
    m_reservedBytes += bytes;
}

// bytes must be the amount given earlier to AddReserved, or the total drifts.
void CBaseAllocator::RemoveReserved(const void*, uint32_t bytes) {
    m_reservedBytes -= bytes;
}

void CBaseAllocator::RecordAllocation(const void*, uint32_t bytes, uint32_t, const char*, unsigned) {
    m_blockCount += 1;
    m_liveBytes += bytes;
}

// The caller supplies the size, which must equal the one recorded for the block.
void CBaseAllocator::RecordFree(const void*, uint32_t bytes) {
    m_blockCount -= 1;
    m_liveBytes -= bytes;
}

// The block count stays as it is; growing a block from 100 to 160 bytes adds 60 live bytes.
void CBaseAllocator::RecordResize(const void*, uint32_t oldBytes, uint32_t newBytes) {
    m_liveBytes += newBytes - oldBytes;
}

//============================================================================
// CTrackingAllocator
//============================================================================

CTrackingAllocator::CTrackingAllocator(uint32_t memArena)
    : CBaseAllocator(memArena, NO_PARENT_ARENA), m_sizes(TRACKING_INITIAL_SLOTS, MEM_ARENA_DEFAULT) {
    // The tracker reserves 0 bytes, and the destructor removes the same amount.
    AddReserved(this, 0);
}

CTrackingAllocator::~CTrackingAllocator() {
    RemoveReserved(this, 0);
    m_sizes.Clear();
}

// Asking the tracker for memory is a caller error. If execution continues past the assertion, the
// result is null and usable, when given, is 0.
void* CTrackingAllocator::AllocSized(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t,
                                     uint32_t* usable) {
    ASSERTMSG(false, "false");
    if (usable)
        *usable = 0;
    return nullptr;
}

void* CTrackingAllocator::Alloc(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t) {
    ASSERTMSG(false, "false");
    return nullptr;
}

void CTrackingAllocator::Free(void*) {
    ASSERTMSG(false, "false");
}

// Unlike Free this does not assert: the answer is 0 even for a tracked pointer, since the tracker
// has no memory to release.
uint32_t CTrackingAllocator::FreeIfOwned(void*) {
    return 0;
}

uint32_t CTrackingAllocator::ResizeInPlace(void*, uint32_t) {
    ASSERTMSG(false, "false");
    return 0;
}

uint32_t CTrackingAllocator::Size(const void* ptr) {
    return m_sizes.Get(ptr);
}

// True while the pointer is in the size table, which means it is tracked and not that its memory
// came from here.
uint32_t CTrackingAllocator::Owns(const void* ptr) {
    return m_sizes.Contains(ptr) ? 1 : 0;
}

void CTrackingAllocator::Dump(IMemDumpNotify*) {}

uint32_t CTrackingAllocator::GetParentArena() {
    return NO_PARENT_ARENA;
}

uint64_t CTrackingAllocator::GetReservedBytes() {
    return 0;
}

// A pointer has to be untracked before it is tracked again, because the counters rise on every
// call while the table is keyed by pointer.
void CTrackingAllocator::Track(const void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category) {
    m_sizes.Set(ptr, bytes);
    RecordAllocation(ptr, bytes, category, file, line);
}

// The size is looked up before the entry is removed, since RecordFree needs it. out may be null;
// otherwise it receives all ones, whatever was tracked.
void CTrackingAllocator::Untrack(const void* ptr, uint32_t* out) {
    const uint32_t bytes = Size(ptr);
    RecordFree(ptr, bytes);
    if (out)
        *out = 0xFFFFFFFFu;
    m_sizes.Remove(ptr);
}

}  // namespace Platform
