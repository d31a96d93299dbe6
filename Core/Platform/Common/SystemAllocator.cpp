/*
 * Serves an arena from the C heap while charging each block against a byte budget, as a pool of
 * the same capacity would. AllocSized checks the budget, takes a heap block, writes a header just
 * below the user address and enters that address in a hash table. Owns looks an address up in the
 * table before it reads the header; Free starts from Owns, then takes back the record, the charge
 * and the entry. The table and m_used are changed without a lock here, so calls on one allocator
 * must not overlap.
 */
#include "Core/Platform/Common/SystemAllocator.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdlib>
#include <cstring>


namespace Platform {

namespace {

constexpr uint32_t SYSTEM_ALIGNMENT = 16;
constexpr uint32_t SYSTEM_BLOCK_MAGIC = 0x53595341u;
// What a pool adds around its blocks: the allocation table (rounded to 16),
// the start and the terminal signature blocks, and one block header per block.
constexpr uint32_t POOL_TABLE_BYTES = 3200;
constexpr uint32_t POOL_SIGNATURE_BYTES = 16;
constexpr uint32_t POOL_BLOCK_HEADER_BYTES = 8;
constexpr uint32_t POOL_MIN_RANGE = POOL_TABLE_BYTES + POOL_SIGNATURE_BYTES * 2 + SYSTEM_ALIGNMENT;
constexpr uint32_t FIRST_SLOT_COUNT = 64;

struct SystemBlockHeader {
    uint32_t magic;  // SYSTEM_BLOCK_MAGIC mixed with the user address
    uint32_t arena;
    uint32_t usable;
    uint32_t offset;  // from the heap block to the user address
};
// AllocSized leaves a gap of at least 16 bytes below the user address, so a header of exactly this
// size fits and is aligned itself.
static_assert(sizeof(SystemBlockHeader) == SYSTEM_ALIGNMENT);

inline SystemBlockHeader* HeaderOf(const void* user) {
    return reinterpret_cast<SystemBlockHeader*>(const_cast<char*>(static_cast<const char*>(user)) -
                                                sizeof(SystemBlockHeader));
}

// Ties the value to the block's place. User addresses are multiples of 16, so the shift drops only
// zero bits.
inline uint32_t MagicFor(const void* user) {
    return SYSTEM_BLOCK_MAGIC ^ static_cast<uint32_t>(reinterpret_cast<unsigned_ptr>(user) >> 4);
}

// The pool's block size for a request: its header added, rounded up to 16.
inline uint64_t BlockSizeFor(uint64_t bytes) {
    // 100 bytes give 112, of which 104 are usable; 0 bytes still give 16, with 8 usable. The
    // 64-bit sum keeps a request near 4 GB from wrapping to a small block.
    return (bytes + POOL_BLOCK_HEADER_BYTES + SYSTEM_ALIGNMENT - 1) & ~uint64_t(SYSTEM_ALIGNMENT - 1);
}

inline uint32_t SlotOf(unsigned_ptr address, uint32_t slotCount) {
    // The mask works only while slotCount is a power of two.
    return static_cast<uint32_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & (slotCount - 1);
}

}  // namespace

CSystemAllocator::CSystemAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity)
    : CBaseAllocator(memArena, parentArena), m_capacity(capacity), m_addressableRange((capacity & ~63u) - 8) {
    // Compared as signed 64-bit values, because the unsigned range wraps to a huge number for a
    // capacity below 64.
    ASSERTMSG(static_cast<int64_t>(capacity & ~63u) - 8 > static_cast<int64_t>(POOL_MIN_RANGE),
              "m_addressableRange > "
              "MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))+(MEM_ROUNDUP_TO_ALIGNMENT(sizeof("
              "SignatureBlockHeader))*2)+MEM_ALIGNMENT");
    // The space between the start block and the terminal block, as a pool
    // lays it out.
    const uint32_t freeStart = POOL_TABLE_BYTES + SYSTEM_ALIGNMENT - POOL_BLOCK_HEADER_BYTES + POOL_SIGNATURE_BYTES;
    // A capacity of 65536 gives a range of 65528, a termStart of 65512 and a freeStart of 3224, so
    // the budget is 62288 bytes.
    const uint32_t termStart = ((m_addressableRange - 4) & ~(SYSTEM_ALIGNMENT - 1)) - POOL_BLOCK_HEADER_BYTES;
    m_budget = termStart - freeStart;
    if (parentArena != NO_PARENT_ARENA) {
        // No block is ever placed in here; it only takes the capacity out of the parent arena.
        m_pool = MemAlloc(parentArena, capacity, SYSTEM_ALIGNMENT, 0, __FILE__, __LINE__, MEM_CATEGORY_SUBHEAPS, 0);
        ASSERT(m_pool);
    }
    AddReserved(m_pool, m_addressableRange);
}

CSystemAllocator::~CSystemAllocator() {
    // Blocks still live stay allocated, as they would in a pool that is gone.
    std::free(m_slots);
    m_slots = nullptr;
    RemoveReserved(m_pool, m_addressableRange);
    if (m_pool)
        MemFree(m_pool);
    m_pool = nullptr;
}

void* CSystemAllocator::AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                   unsigned line, uint32_t category, uint32_t flags, uint32_t* usable) {
    const uint32_t align = alignment > SYSTEM_ALIGNMENT ? alignment : SYSTEM_ALIGNMENT;
    ASSERTMSG(MathHighBitPos(align) == MathLowBitPos(align), "MathHighBitPos(align) == MathLowBitPos(align)");
    const uint64_t blockSize = BlockSizeFor(bytes);
    // A pool first needs a free block with room for any placement of the
    // aligned block; what is left over goes back at once.
    const uint64_t needed =
        align == SYSTEM_ALIGNMENT ? blockSize : BlockSizeFor((uint64_t(align) + bytes + 22) & ~uint64_t(15));
    void* user = nullptr;
    // For 100 bytes aligned to 64, needed is 192 though only the block size of 112 is charged
    // below, so a nearly full arena can refuse an aligned request whose own block would fit.
    if (m_used + needed <= m_budget) {
        const uint64_t usableBytes = blockSize - POOL_BLOCK_HEADER_BYTES;
        void* heap = nullptr;
        // The extra align bytes hold the header and keep the user address aligned: with 64, the
        // header takes bytes 48 to 63 and the user address is at 64.
        if (posix_memalign(&heap, align, static_cast<size_t>(align + usableBytes)) == 0) {
            user = static_cast<char*>(heap) + align;
            SystemBlockHeader* header = HeaderOf(user);
            header->magic = MagicFor(user);
            header->arena = GetArena();
            header->usable = static_cast<uint32_t>(usableBytes);
            header->offset = align;
            // Clears the whole usable size, so the bytes gained by rounding are zero as well.
            if (zeroFill)
                std::memset(user, 0, static_cast<size_t>(usableBytes));
            Insert(reinterpret_cast<unsigned_ptr>(user));
            m_used += static_cast<uint32_t>(blockSize);
            RecordAllocation(user, header->usable, category, file, line);
        }
    }
    if (!user) {
        // Reached both when the budget is exceeded and when the heap refuses.
        if (!(flags & MEM_FLAG_MAY_FAIL))
            MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
        if (usable)
            *usable = 0;
        return nullptr;
    }
    if (usable)
        *usable = HeaderOf(user)->usable;
    return user;
}

void* CSystemAllocator::Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                              unsigned line, uint32_t category, uint32_t flags) {
    return AllocSized(bytes, alignment, zeroFill, file, line, category, flags, nullptr);
}

void CSystemAllocator::Free(void* ptr) {
    ASSERTMSG(Owns(ptr), "Owns(memory)");
    SystemBlockHeader* header = HeaderOf(ptr);
    RecordFree(ptr, header->usable);
    // The usable size plus 8 is the block size AllocSized charged, even for a larger alignment.
    m_used -= header->usable + POOL_BLOCK_HEADER_BYTES;
    // Worked out before the free below, since the header lies inside the heap block.
    void* heap = static_cast<char*>(ptr) - header->offset;
    header->magic = 0;
    Remove(reinterpret_cast<unsigned_ptr>(ptr));
    std::free(heap);
}

uint32_t CSystemAllocator::FreeIfOwned(void* ptr) {
    if (!Owns(ptr))
        return 0;
    Free(ptr);
    return 1;
}

uint32_t CSystemAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    ASSERTMSG(ptr, "memory");
    // A smaller size changes neither the header nor the budget, so the block can later grow back:
    // with 104 usable, 104 fits and 105 does not.
    return bytes <= HeaderOf(ptr)->usable ? 1 : 0;
}

uint32_t CSystemAllocator::Size(const void* ptr) {
    ASSERTMSG(ptr, "memory");
    return HeaderOf(ptr)->usable;
}

uint32_t CSystemAllocator::Owns(const void* ptr) {
    const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(ptr);
    if (!address || (address & (SYSTEM_ALIGNMENT - 1)) || !Contains(address))
        return 0;
    const SystemBlockHeader* header = HeaderOf(ptr);
    // The address is already known to be in the table, so a mismatch means a damaged header, not a
    // foreign pointer.
    ASSERTMSG(header->magic == MagicFor(ptr) && header->arena == GetArena(), "header->magic == MagicFor(memory)");
    return 1;
}

void CSystemAllocator::Dump(IMemDumpNotify*) {}

// The address table: open addressing with linear probing, at most half full;
// removal shifts the rest of the probe run back.

bool CSystemAllocator::Contains(unsigned_ptr address) const {
    if (!m_slotCount)
        return false;
    const uint32_t mask = m_slotCount - 1;
    // Ends without a counter because Insert keeps at least half the slots free.
    for (uint32_t i = SlotOf(address, m_slotCount);; i = (i + 1) & mask) {
        if (!m_slots[i])
            return false;
        if (m_slots[i] == ~address)
            return true;
    }
}

void CSystemAllocator::Insert(unsigned_ptr address) {
    // With 64 slots the 33rd address makes 66 > 64 and doubles the table; with no table yet, 2 > 0
    // creates it.
    if ((m_tableCount + 1) * 2 > m_slotCount)
        Grow();
    const uint32_t mask = m_slotCount - 1;
    uint32_t i = SlotOf(address, m_slotCount);
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = ~address;
    ++m_tableCount;
}

// The address must be in the table, as the search does not stop at a free slot.
void CSystemAllocator::Remove(unsigned_ptr address) {
    const uint32_t mask = m_slotCount - 1;
    uint32_t i = SlotOf(address, m_slotCount);
    while (m_slots[i] != ~address)
        i = (i + 1) & mask;
    for (uint32_t j = (i + 1) & mask; m_slots[j]; j = (j + 1) & mask) {
        const uint32_t home = SlotOf(~m_slots[j], m_slotCount);
        // An entry may fill the hole at i only if its home is not between i (exclusive) and j
        // (inclusive), going round the end. With i 5 and j 7, home 5 moves but home 6 stays; with
        // i 62 and j 1 of 64 slots, home 60 moves but home 63 stays.
        const bool move = j > i ? (home <= i || home > j) : (home <= i && home > j);
        if (!move)
            continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = 0;
    --m_tableCount;
}

void CSystemAllocator::Grow() {
    const uint32_t slotCount = m_slotCount ? m_slotCount * 2 : FIRST_SLOT_COUNT;
    // Zero filling makes every new slot free.
    auto* slots = static_cast<unsigned_ptr*>(std::calloc(slotCount, sizeof(unsigned_ptr)));
    if (!slots) {
        ErrorFatalf(__FILE__, __LINE__, "Out of memory for the block table of arena %u", GetArena());
        std::abort();
    }
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        if (!m_slots[i])
            continue;
        // The home slot depends on the slot count, so every entry must be placed afresh or
        // Contains would miss it.
        uint32_t j = SlotOf(~m_slots[i], slotCount);
        while (slots[j])
            j = (j + 1) & (slotCount - 1);
        slots[j] = m_slots[i];
    }
    std::free(m_slots);
    m_slots = slots;
    m_slotCount = slotCount;
}

}  // namespace Platform
