#pragma once
// A two-level segregated-fit allocator over one fixed, contiguous pool. Free
// blocks sit in 24 x 32 size-class lists found through two levels of bitmaps,
// so allocation and release take constant time; neighbouring free blocks are
// always merged. The pool never grows. It takes no lock: the arena front end
// serialises every call.
//
// Layout: every block starts 8 bytes before a 16-byte boundary with an 8-byte
// header (size and flags, offset of the previous block in memory), so user
// addresses are 16-byte aligned. Links inside the pool are 32-bit offsets from
// the pool start (the pool is at most 4 GiB), which keeps the header at 8 bytes
// and the smallest block, a free block with its two list links, at 16 bytes.

#include "Core/Platform/Common/Allocator.h"

namespace MemAllocTlsf {

constexpr uint32_t MEM_ALIGNMENT = 16;
constexpr uint32_t MEM_ALIGNMENT_SUB_MASK = MEM_ALIGNMENT - 1;
constexpr uint32_t MEM_ALIGNMENT_CROP_MASK = ~MEM_ALIGNMENT_SUB_MASK;
constexpr uint32_t MEM_ROUNDUP_TO_ALIGNMENT(size_t bytes) {
    return static_cast<uint32_t>((bytes + MEM_ALIGNMENT_SUB_MASK) & MEM_ALIGNMENT_CROP_MASK);
}

constexpr uint32_t TLSF_FIRST_LEVEL_COUNT = 24;
constexpr uint32_t TLSF_SECOND_LEVEL_COUNT = 32;
constexpr uint32_t TLSF_LIST_COUNT = TLSF_FIRST_LEVEL_COUNT * TLSF_SECOND_LEVEL_COUNT;
// Bit 0 of a block's size word: the block is free.
constexpr uint32_t TLSF_BLOCK_FREE = 0x1;
constexpr uint32_t TLSF_BLOCK_HEADER_BYTES = 8;
constexpr uint32_t TLSF_MIN_BLOCK_BYTES = 16;

// A block header; the block's user memory follows it. Offsets are from the
// pool start; 0 is null (the allocation table lives there, never a block).
struct BlockHeader {
    uint32_t size;               // total bytes including the header; low four bits are flags
    uint32_t prevPhysicalBlock;  // offset of the block before it in memory, 0 for the start block
};

// A free block: its header followed by the links of its size-class list.
struct FreeBlockHeader {
    BlockHeader header;
    uint32_t prevFree;
    uint32_t nextFree;
};

// A signature block (the pool's first and last block, never free).
struct SignatureBlockHeader {
    BlockHeader header;
    char signature[4];
    uint32_t unused;
};

// At the start of the pool.
struct AllocationTable {
    char signature[4];  // "HBSF"
    uint32_t allocSize;  // the pool's addressable range
    BlockHeader* startBlock;
    BlockHeader* termBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[TLSF_FIRST_LEVEL_COUNT];
    uint32_t freeLists[TLSF_LIST_COUNT];  // list (f, s) at f * 32 + s, offsets of the heads
};

static_assert(sizeof(BlockHeader) == TLSF_BLOCK_HEADER_BYTES);
static_assert(sizeof(FreeBlockHeader) == TLSF_MIN_BLOCK_BYTES);
static_assert(sizeof(SignatureBlockHeader) == MEM_ALIGNMENT);
static_assert(MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) == 3200);

// The size class of a block size (not 0): below 512 exact 16-byte classes in
// level 0, above 32 equal classes per power of two.
struct TlsfMapping {
    explicit TlsfMapping(uint32_t value);
    uint32_t firstLevel;
    uint32_t secondLevel;
    uint32_t Index() const { return firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel; }
};

class CTLSFAllocator : public Platform::CBaseAllocator {
public:
    // parentArena -1: the pool is reserved and committed from the OS;
    // otherwise it is one block of the parent arena.
    CTLSFAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity);
    ~CTLSFAllocator() override;
    CTLSFAllocator(const CTLSFAllocator&) = delete;
    CTLSFAllocator& operator=(const CTLSFAllocator&) = delete;

    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override;
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                uint32_t category, uint32_t flags) override;
    void Free(void* ptr) override;
    uint32_t FreeIfOwned(void* ptr) override;
    uint32_t ResizeInPlace(void* ptr, uint32_t bytes) override;
    // The usable size: block size minus the header.
    uint32_t Size(const void* ptr) override;
    uint32_t Owns(const void* ptr) override;
    void Dump(Platform::IMemDumpNotify* notify) override;

protected:
    BlockHeader* BlockAt(uint32_t offset) const {
        return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(m_allocTable) + offset);
    }
    uint32_t OffsetOf(const void* block) const {
        return static_cast<uint32_t>(static_cast<const char*>(block) - reinterpret_cast<const char*>(m_allocTable));
    }

    AllocationTable* m_allocTable = nullptr;
    uint32_t m_addressableRange;
    uint32_t m_capacity;

private:
    void InitPool();
    void InsertFree(BlockHeader* block);
    void RemoveFree(BlockHeader* block);
    void MergeAndInsert(BlockHeader* block);
    BlockHeader* FindFree(uint32_t blockSize);
    // Null when no free block is large enough.
    BlockHeader* AllocBlock(uint64_t bytes, uint32_t align);
    void Split(BlockHeader* block, uint32_t blockSize, bool merge);
    BlockHeader* ValidateUsed(void* memory);
};

}  // namespace MemAllocTlsf
