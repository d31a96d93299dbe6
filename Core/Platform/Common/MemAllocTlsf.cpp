#include "Core/Platform/Common/MemAllocTlsf.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/OsMem.h"

#include <cstring>

namespace MemAllocTlsf {

static_assert(sizeof(CTLSFAllocator) <= MEM_ALLOCATOR_STORAGE_BYTES, "must fit its arena's storage");

namespace {

// Below this block size the classes are exact 16-byte steps of level 0.
constexpr uint32_t SMALL_BLOCK_LIMIT = 512;
// The table, the two signature blocks and one smallest free block.
constexpr uint32_t MIN_ADDRESSABLE_RANGE = MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) +
                                           MEM_ROUNDUP_TO_ALIGNMENT(sizeof(SignatureBlockHeader)) * 2 +
                                           MEM_ALIGNMENT;
// The start block sits right after the table, 8 bytes before a 16-byte boundary.
constexpr uint32_t START_BLOCK_OFFSET =
    MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) + MEM_ALIGNMENT - TLSF_BLOCK_HEADER_BYTES;

inline uint32_t BlockBytes(const BlockHeader* block) {
    return block->size & MEM_ALIGNMENT_CROP_MASK;
}

inline bool IsFree(const BlockHeader* block) {
    return (block->size & TLSF_BLOCK_FREE) != 0;
}

inline BlockHeader* MEM_BLOCK_NEXT(BlockHeader* block) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + BlockBytes(block));
}

inline FreeBlockHeader* AsFree(BlockHeader* block) {
    return reinterpret_cast<FreeBlockHeader*>(block);
}

// Sizes of requests are worked out in 64 bits, so that no request wraps.
constexpr uint64_t CROP_MASK_64 = ~static_cast<uint64_t>(MEM_ALIGNMENT_SUB_MASK);

// Block size for a request: header added, rounded up to 16 bytes.
inline uint64_t BlockSizeFor(uint64_t bytes) {
    return (bytes + TLSF_BLOCK_HEADER_BYTES + MEM_ALIGNMENT_SUB_MASK) & CROP_MASK_64;
}

}  // namespace

TlsfMapping::TlsfMapping(uint32_t value) {
    ASSERT(value);
    if (value < SMALL_BLOCK_LIMIT) {
        firstLevel = 0;
        secondLevel = value / MEM_ALIGNMENT;
    } else {
        firstLevel = MathHighBitPos(value) - 8;
        secondLevel = (value >> (firstLevel + 3)) & (TLSF_SECOND_LEVEL_COUNT - 1);
    }
}

CTLSFAllocator::CTLSFAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity)
    : Platform::CBaseAllocator(memArena, parentArena),
      m_addressableRange((capacity & ~63u) - 8),
      m_capacity(capacity) {
    // Checked before taking the memory; a capacity below 64 would otherwise wrap the range.
    ASSERTMSG(static_cast<int64_t>(capacity & ~63u) - 8 > static_cast<int64_t>(MIN_ADDRESSABLE_RANGE),
              "m_addressableRange > "
              "MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))+(MEM_ROUNDUP_TO_ALIGNMENT(sizeof("
              "SignatureBlockHeader))*2)+MEM_ALIGNMENT");
    void* pool;
    if (parentArena == NO_PARENT_ARENA) {
        pool = OsReserve(capacity);
        OsCommit(pool, capacity);
    } else {
        pool = MemAlloc(parentArena, capacity, MEM_ALIGNMENT, 0, __FILE__, __LINE__, MEM_CATEGORY_SUBHEAPS, 0);
    }
    m_allocTable = static_cast<AllocationTable*>(pool);
    ASSERT(m_allocTable);
    InitPool();
    AddReserved(m_allocTable, m_addressableRange);
}

CTLSFAllocator::~CTLSFAllocator() {
    RemoveReserved(m_allocTable, m_addressableRange);
    if (GetParentArena() != NO_PARENT_ARENA) {
        MemFree(m_allocTable);
    } else {
        OsDecommit(m_allocTable, m_capacity);
        OsRelease(m_allocTable, m_capacity);
    }
    m_allocTable = nullptr;
}

void CTLSFAllocator::InitPool() {
    ASSERTMSG(((unsigned_ptr)m_allocTable & ~(unsigned_ptr)MEM_ALIGNMENT_SUB_MASK) == (unsigned_ptr)m_allocTable,
              "((unsigned_ptr) m_allocTable & MEM_ALIGNMENT_CROP_MASK) == (unsigned_ptr) m_allocTable");
    std::memset(m_allocTable, 0, sizeof(AllocationTable));
    std::memcpy(m_allocTable->signature, "HBSF", 4);
    m_allocTable->allocSize = m_addressableRange;

    // The pool is 16-byte aligned, so offsets round like addresses.
    const uint32_t termOffset = ((m_addressableRange - 4) & MEM_ALIGNMENT_CROP_MASK) - TLSF_BLOCK_HEADER_BYTES;
    const uint32_t freeOffset = START_BLOCK_OFFSET + sizeof(SignatureBlockHeader);

    auto* start = reinterpret_cast<SignatureBlockHeader*>(BlockAt(START_BLOCK_OFFSET));
    start->header.size = sizeof(SignatureBlockHeader);
    start->header.prevPhysicalBlock = 0;
    std::memcpy(start->signature, "POOL", 4);
    start->unused = 0;

    BlockHeader* block = BlockAt(freeOffset);
    block->size = termOffset - freeOffset;
    block->prevPhysicalBlock = START_BLOCK_OFFSET;

    auto* term = reinterpret_cast<SignatureBlockHeader*>(BlockAt(termOffset));
    term->header.size = m_addressableRange - termOffset;
    term->header.prevPhysicalBlock = freeOffset;
    std::memcpy(term->signature, "TERM", 4);
    term->unused = 0;

    m_allocTable->startBlock = &start->header;
    m_allocTable->termBlock = &term->header;
    InsertFree(block);
}

void CTLSFAllocator::InsertFree(BlockHeader* block) {
    block->size |= TLSF_BLOCK_FREE;
    const TlsfMapping map(BlockBytes(block));
    uint32_t* bucket = &m_allocTable->freeLists[map.Index()];
    const uint32_t offset = OffsetOf(block);
    FreeBlockHeader* freeBlock = AsFree(block);
    freeBlock->prevFree = 0;
    freeBlock->nextFree = *bucket;
    if (*bucket)
        AsFree(BlockAt(*bucket))->prevFree = offset;
    *bucket = offset;
    uint32_t& secondLevel = m_allocTable->secondLevelBitmap[map.firstLevel];
    if (!secondLevel)
        m_allocTable->firstLevelBitmap |= 1u << map.firstLevel;
    secondLevel |= 1u << map.secondLevel;
}

void CTLSFAllocator::RemoveFree(BlockHeader* block) {
    const TlsfMapping map(BlockBytes(block));
    FreeBlockHeader* freeBlock = AsFree(block);
    const uint32_t prev = freeBlock->prevFree;
    const uint32_t next = freeBlock->nextFree;
    if (next)
        AsFree(BlockAt(next))->prevFree = prev;
    if (prev) {
        AsFree(BlockAt(prev))->nextFree = next;
    } else {
        uint32_t* bucket = &m_allocTable->freeLists[map.Index()];
        ASSERTMSG(*bucket == OffsetOf(block), "*bucket == block");
        *bucket = next;
        if (!next) {
            uint32_t& secondLevel = m_allocTable->secondLevelBitmap[map.firstLevel];
            secondLevel &= ~(1u << map.secondLevel);
            if (!secondLevel)
                m_allocTable->firstLevelBitmap &= ~(1u << map.firstLevel);
        }
    }
    block->size &= ~TLSF_BLOCK_FREE;
}

void CTLSFAllocator::MergeAndInsert(BlockHeader* block) {
    // The signature blocks are never free, so both neighbours always exist.
    BlockHeader* prev = BlockAt(block->prevPhysicalBlock);
    if (IsFree(prev)) {
        RemoveFree(prev);
        prev->size += BlockBytes(block);
        MEM_BLOCK_NEXT(prev)->prevPhysicalBlock = OffsetOf(prev);
        block = prev;
    }
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (IsFree(next)) {
        RemoveFree(next);
        block->size += BlockBytes(next);
        MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
    }
    InsertFree(block);
}

BlockHeader* CTLSFAllocator::FindFree(uint32_t blockSize) {
    const TlsfMapping map(blockSize);
    if (blockSize < SMALL_BLOCK_LIMIT) {
        const uint32_t head = m_allocTable->freeLists[map.Index()];
        if (head)
            return BlockAt(head);
    }
    // Every block of the next class up is large enough.
    uint32_t firstLevel = map.firstLevel;
    uint32_t secondLevel = map.secondLevel + 1;
    if (secondLevel == TLSF_SECOND_LEVEL_COUNT) {
        secondLevel = 0;
        if (++firstLevel == TLSF_FIRST_LEVEL_COUNT)
            return nullptr;
    }
    uint32_t secondMap = m_allocTable->secondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (!secondMap) {
        const uint32_t firstMap = m_allocTable->firstLevelBitmap & (~0u << (firstLevel + 1));
        if (!firstMap)
            return nullptr;
        firstLevel = MathLowBitPos(firstMap);
        secondMap = m_allocTable->secondLevelBitmap[firstLevel];
    }
    secondLevel = MathLowBitPos(secondMap);
    return BlockAt(m_allocTable->freeLists[firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel]);
}

void CTLSFAllocator::Split(BlockHeader* block, uint32_t blockSize, bool merge) {
    const uint32_t total = BlockBytes(block);
    if (total <= blockSize)
        return;
    BlockHeader* rest = BlockAt(OffsetOf(block) + blockSize);
    rest->size = total - blockSize;
    rest->prevPhysicalBlock = OffsetOf(block);
    MEM_BLOCK_NEXT(rest)->prevPhysicalBlock = OffsetOf(rest);
    block->size = blockSize | (block->size & MEM_ALIGNMENT_SUB_MASK);
    if (merge)
        MergeAndInsert(rest);
    else
        InsertFree(rest);
}

BlockHeader* CTLSFAllocator::AllocBlock(uint64_t bytes, uint32_t align) {
    const uint64_t blockSize = BlockSizeFor(bytes);
    if (align == MEM_ALIGNMENT) {
        if (blockSize > m_addressableRange)
            return nullptr;
        BlockHeader* block = FindFree(static_cast<uint32_t>(blockSize));
        if (!block)
            return nullptr;
        RemoveFree(block);
        Split(block, static_cast<uint32_t>(blockSize), false);
        return block;
    }

    // Room for the block at any alignment, then the front part goes back.
    BlockHeader* block = AllocBlock((align + bytes + 22) & CROP_MASK_64, MEM_ALIGNMENT);
    if (!block)
        return nullptr;
    const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(block);
    const unsigned_ptr aligned = ((address + align - 1) & ~static_cast<unsigned_ptr>(align - 1)) - 8;
    if (aligned != address) {
        BlockHeader* throwBack = block;
        const uint32_t skipped = static_cast<uint32_t>(aligned - address);
        block = BlockAt(OffsetOf(throwBack) + skipped);
        block->size = BlockBytes(throwBack) - skipped;
        block->prevPhysicalBlock = OffsetOf(throwBack);
        MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
        throwBack->size = skipped;
        ASSERTMSG((throwBack->size & MEM_ALIGNMENT_SUB_MASK) == 0,
                  "(throwBack->size & MEM_ALIGNMENT_SUB_MASK) == 0");
        // Its neighbour in front was in use, as every free block's is.
        InsertFree(throwBack);
    }
    ASSERTMSG((block->size & MEM_ALIGNMENT_SUB_MASK) == 0, "(block->size&MEM_ALIGNMENT_SUB_MASK) == 0");
    block->size &= ~TLSF_BLOCK_FREE;
    // The block after it may be the free rest of the first trim.
    Split(block, static_cast<uint32_t>(blockSize), true);
    return block;
}

void* CTLSFAllocator::AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                 unsigned line, uint32_t category, uint32_t flags, uint32_t* usable) {
    const uint32_t align = alignment > MEM_ALIGNMENT ? alignment : MEM_ALIGNMENT;
    ASSERTMSG(MathHighBitPos(align) == MathLowBitPos(align), "MathHighBitPos(align) == MathLowBitPos(align)");
    BlockHeader* block = AllocBlock(bytes, align);
    if (!block) {
        if (!(flags & MEM_FLAG_MAY_FAIL))
            MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
        if (usable)
            *usable = 0;
        return nullptr;
    }
    void* retval = reinterpret_cast<char*>(block) + TLSF_BLOCK_HEADER_BYTES;
    ASSERT(retval);
    const uint32_t usableBytes = BlockBytes(block) - TLSF_BLOCK_HEADER_BYTES;
    if (zeroFill)
        std::memset(retval, 0, usableBytes);
    RecordAllocation(retval, usableBytes, category, file, line);
    if (usable)
        *usable = usableBytes;
    return retval;
}

void* CTLSFAllocator::Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                            uint32_t category, uint32_t flags) {
    return AllocSized(bytes, alignment, zeroFill, file, line, category, flags, nullptr);
}

BlockHeader* CTLSFAllocator::ValidateUsed(void* memory) {
    ASSERTMSG(((unsigned_ptr)memory & MEM_ALIGNMENT_SUB_MASK) == 0,
              "((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK) == 0");
    auto* activeBlock = reinterpret_cast<BlockHeader*>(static_cast<char*>(memory) - TLSF_BLOCK_HEADER_BYTES);
    ASSERTMSG((unsigned_ptr)activeBlock > (unsigned_ptr)m_allocTable->startBlock,
              "(unsigned_ptr) activeBlock > (unsigned_ptr) m_allocTable->startBlock");
    ASSERTMSG((unsigned_ptr)activeBlock < (unsigned_ptr)m_allocTable->termBlock,
              "(unsigned_ptr) activeBlock < (unsigned_ptr) m_allocTable->termBlock");
    // Links are range-checked before they are followed, so a stray pointer
    // fails here rather than reading outside the pool.
    const uint32_t offset = OffsetOf(activeBlock);
    const uint32_t startOffset = OffsetOf(m_allocTable->startBlock);
    const uint32_t termOffset = OffsetOf(m_allocTable->termBlock);
    const uint32_t prevOffset = activeBlock->prevPhysicalBlock;
    ASSERTMSG(prevOffset >= startOffset && prevOffset < offset &&
                  activeBlock == MEM_BLOCK_NEXT(BlockAt(prevOffset)),
              "activeBlock == MEM_BLOCK_NEXT(activeBlock->prevPhysicalBlock)");
    const uint64_t nextOffset = static_cast<uint64_t>(offset) + BlockBytes(activeBlock);
    ASSERTMSG(nextOffset > offset && nextOffset <= termOffset &&
                  BlockAt(static_cast<uint32_t>(nextOffset))->prevPhysicalBlock == offset,
              "activeBlock == next->prevPhysicalBlock");
    ASSERTMSG((activeBlock->size & 0xf) == 0x0, "(activeBlock->size & 0xf) == 0x0");
    ASSERTMSG(activeBlock->size < m_allocTable->allocSize, "activeBlock->size < m_allocTable->allocSize");
    return activeBlock;
}

void CTLSFAllocator::Free(void* ptr) {
    BlockHeader* block = ValidateUsed(ptr);
    RecordFree(ptr, BlockBytes(block) - TLSF_BLOCK_HEADER_BYTES);
    MergeAndInsert(block);
}

uint32_t CTLSFAllocator::FreeIfOwned(void* ptr) {
    if (!Owns(ptr))
        return 0;
    Free(ptr);
    return 1;
}

uint32_t CTLSFAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    ASSERTMSG(ptr, "memory");
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    const uint64_t newSize = BlockSizeFor(bytes);
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (!IsFree(next))
        return 0;
    const uint32_t oldSize = BlockBytes(block);
    const uint64_t total = static_cast<uint64_t>(oldSize) + BlockBytes(next);
    if (total <= newSize)
        return 0;
    RemoveFree(next);
    block->size = static_cast<uint32_t>(newSize) | (block->size & MEM_ALIGNMENT_SUB_MASK);
    BlockHeader* rest = MEM_BLOCK_NEXT(block);
    rest->size = static_cast<uint32_t>(total - newSize);
    rest->prevPhysicalBlock = OffsetOf(block);
    MEM_BLOCK_NEXT(rest)->prevPhysicalBlock = OffsetOf(rest);
    // The block after the free neighbour was in use.
    InsertFree(rest);
    RecordResize(ptr, oldSize - TLSF_BLOCK_HEADER_BYTES, static_cast<uint32_t>(newSize) - TLSF_BLOCK_HEADER_BYTES);
    return 1;
}

uint32_t CTLSFAllocator::Size(const void* ptr) {
    ASSERTMSG(ptr, "memory");
    const auto* block =
        reinterpret_cast<const BlockHeader*>(static_cast<const char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    return BlockBytes(block) - TLSF_BLOCK_HEADER_BYTES;
}

uint32_t CTLSFAllocator::Owns(const void* ptr) {
    const auto address = reinterpret_cast<unsigned_ptr>(ptr);
    const auto pool = reinterpret_cast<unsigned_ptr>(m_allocTable);
    return address >= pool && address <= pool + m_addressableRange ? 1 : 0;
}

void CTLSFAllocator::Dump(Platform::IMemDumpNotify*) {}

}  // namespace MemAllocTlsf
