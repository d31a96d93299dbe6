#pragma once
// The ring unit: the shared ring buffer of short-lived per-frame blocks, the
// recorder of the last log lines, and ring lists.
//
// Shared ring buffer: blocks are handed out in allocation order from one
// large buffer. The owner releases a block by storing 0 in its in-use flag;
// space is reclaimed lazily, oldest first, by later allocations, and a block
// still in use is skipped. No lock: the client thread alone uses the buffer.

#include "Core/Basics/Types.h"

constexpr uint32_t RING_DEFAULT_BUFFER_BYTES = 0x200000;
constexpr uint32_t RING_DEFAULT_RECORD_COUNT = 256;
// Block sizes and addresses are multiples of this.
constexpr uint32_t RING_ALIGN = 16;

struct RingSetupData {
    uint32_t bufferBytes;
    uint32_t recordCount;
};

// Creates the buffer and its block records; null takes the defaults.
void RingInit(const RingSetupData* setup);
// A 16-byte-aligned block of bytes rounded up to 16 (0 counts as 1). Stores
// the address of the block's in-use flag (1 now) in *inUseFlag; the owner
// stores 0 there once it is done with the data.
void* RingAlloc(uint32_t bytes, uint32_t** inUseFlag);
// Every block must have been released; frees the buffer and the records.
void RingShutdown();

// The recorder keeps the last ten log lines in memory; nothing reads them
// but a debugger (and the tests).
constexpr uint32_t RECENT_LOG_LINE_COUNT = 10;
constexpr uint32_t RECENT_LOG_LINE_CHARS = 4096;

void RecentLogLinesStart();
void RecentLogLinesStop();
// The line in a slot (0 to 9) and the slot written next.
const wchar* RecentLogLinesGet(uint32_t slot);
uint32_t RecentLogLinesNextSlot();

// A member of a circular doubly linked list whose members all point to a
// common owner. A lone member points to itself both ways.
struct RingListMember {
    RingListMember* prev = this;
    RingListMember* next = this;
    void* owner = nullptr;
};

// Sets the owner of member and of every other member of its ring.
void RingListSetOwner(RingListMember* member, void* owner);
