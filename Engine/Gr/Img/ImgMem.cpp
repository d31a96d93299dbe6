#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>

namespace {

volatile int32_t s_imgMemTotal;
uint64_t s_blockLimit = MAX_ALLOC;

constexpr uint32_t PTR = sizeof(void*);

uint32_t FloorLog2(uint32_t value) {
    return 31 - static_cast<uint32_t>(std::countl_zero(value));
}

uint32_t RoundToMultiple(uint32_t value, uint32_t multiple) {
    ASSERTMSG(multiple, "multiple");
    ASSERTMSG(MathIsPow2(multiple), "MathIsPow2(multiple)");
    return (value + multiple - 1) & ~(multiple - 1);
}

uint64_t Round16(uint64_t value) {
    return (value + 15) & ~static_cast<uint64_t>(15);
}

uint32_t LimitLevels(Coord2u blockSize, Coord2u dims, uint32_t levels) {
    const uint32_t full = ImgCalcLevels(blockSize, dims);
    return !levels || levels > full ? full : levels;
}

void AddTotal(int64_t bytes) {
    AtomicAdd(&s_imgMemTotal, static_cast<int32_t>(bytes));
}

void* AllocBlock(uint64_t bytes, uint32_t alignment, uint32_t category, uint32_t memArena) {
    if (!bytes || bytes >= MAX_ALLOC || bytes > s_blockLimit)
        return nullptr;
    void* block = MemAlloc(memArena, static_cast<uint32_t>(bytes), alignment, 0, __FILE__, __LINE__, category,
                           MEM_FLAG_MAY_FAIL);
    if (block)
        AddTotal(MemSize(block));
    return block;
}

// The plain layout for a level count: slots, array bytes and total bytes.
struct PlainLayout {
    uint32_t slots;
    uint32_t arrayBytes;
    uint64_t totalBytes;
};

PlainLayout CalcPlain(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels) {
    PlainLayout layout;
    layout.slots = levels + IMG_MEM_SPARE_SLOTS > IMG_MEM_MIN_SLOTS ? levels + IMG_MEM_SPARE_SLOTS : IMG_MEM_MIN_SLOTS;
    ImgMemCalcLayout(&layout.slots, IMG_MEM_ALIGNMENT, bitCount, blockSize, dims, levels, &layout.totalBytes,
                     &layout.arrayBytes);
    return layout;
}

// The level pointers of a plain block at their offsets, the spares null.
bool PointersMatch(const void* block, uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels,
                   uint32_t slots, uint32_t arrayBytes) {
    const uint8_t* const* ptrs = static_cast<const uint8_t* const*>(block);
    uint64_t offset = arrayBytes;
    for (uint32_t n = levels; n-- > 0;) {
        if (ptrs[n] != static_cast<const uint8_t*>(block) + offset)
            return false;
        offset += Round16(ImgCalcLevelSize(bitCount, blockSize, dims, n));
    }
    for (uint32_t n = levels; n < slots; ++n)
        if (ptrs[n])
            return false;
    return true;
}

// The checks of the level-pointer array of a plain block of blockBytes;
// totalOut receives the layout's total.
bool CheckPlain(const void* block, uint32_t blockBytes, uint32_t bitCount, Coord2u blockSize, Coord2u dims,
                uint32_t levels, uint64_t* totalOut) {
    const uint8_t* const* ptrs = static_cast<const uint8_t* const*>(block);
    const uint32_t maxSlots = blockBytes / PTR;
    uint32_t count = 0;
    while (count < maxSlots && ptrs[count])
        ++count;
    if (!count)
        return false;
    const uint8_t* last = ptrs[count - 1];
    if (last < static_cast<const uint8_t*>(block) || last > static_cast<const uint8_t*>(block) + blockBytes)
        return false;
    const uint32_t arrayBytes = static_cast<uint32_t>(last - static_cast<const uint8_t*>(block));
    uint32_t slots = arrayBytes / PTR;
    ASSERTMSG(!(arrayBytes % IMG_MEM_ALIGNMENT) && slots > levels, "levelsSlotsInOutParam == levelSlots");
    if ((arrayBytes % IMG_MEM_ALIGNMENT) || slots <= levels)
        return false;
    uint64_t total = 0;
    uint32_t recomputed = 0;
    ImgMemCalcLayout(&slots, IMG_MEM_ALIGNMENT, bitCount, blockSize, dims, levels, &total, &recomputed);
    ASSERTMSG(recomputed == arrayBytes, "levelsSlotsInOutParam == levelSlots");
    *totalOut = total;
    return PointersMatch(block, bitCount, blockSize, dims, levels, slots, arrayBytes);
}

struct BlockGeometry {
    uint32_t bitCount;
    Coord2u blockSize;
    uint32_t levels;  // limited as for allocation
    uint32_t size;    // the allocator's size of the block
};

// False for a null block or one too small for its level pointers after a
// header of headerBytes.
bool CheckedGeometry(const void* block, uint32_t format, Coord2u dims, uint32_t levels, uint32_t headerBytes,
                     BlockGeometry* g) {
    if (!block)
        return false;
    g->bitCount = ImgFmtGetBitCount(format);
    g->blockSize = ImgFmtGetBlockDims(format);
    g->levels = LimitLevels(g->blockSize, dims, levels);
    g->size = MemSize(block);
    return static_cast<uint64_t>(g->levels) * PTR + headerBytes + PTR < g->size;
}

}  // namespace

uint64_t ImgCalcLevelSize(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t level) {
    const Coord2u d = ImgLevelDims(dims, level);
    const uint64_t w = RoundToMultiple(d.x, blockSize.x), h = RoundToMultiple(d.y, blockSize.y);
    return w * h * bitCount / 8;
}

uint32_t ImgCalcLevels(Coord2u blockSize, Coord2u dims) {
    ASSERTMSG(dims.x && dims.y, "dims.x && dims.y");
    if (!dims.x || !dims.y || !blockSize.x)
        return 0;
    const uint32_t k = FloorLog2(blockSize.x);
    uint32_t m = dims.x >> k;
    if ((dims.y >> k) > m)
        m = dims.y >> k;
    if (m < 1)
        m = 1;
    const uint32_t l = FloorLog2(m);
    return l + 1 + ((l > 0 && !MathIsPow2(m) && (m >> (l - 1) & 1)) ? 1 : 0);
}

uint32_t ImgCalcFmtLevels(uint32_t format, Coord2u dims) {
    return ImgCalcLevels(ImgFmtGetBlockDims(format), dims);
}

uint64_t ImgCalcFmtLevelSize(uint32_t format, Coord2u dims, uint32_t level) {
    return ImgCalcLevelSize(ImgFmtGetBitCount(format), ImgFmtGetBlockDims(format), dims, level);
}

uint64_t ImgCalcLevelsSize(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels) {
    uint64_t total = 0;
    for (uint32_t n = levels; n-- > 0;)
        total += ImgCalcLevelSize(bitCount, blockSize, dims, n);
    return total;
}

uint32_t ImgCalcFmtPitch(uint32_t format, uint32_t width, uint32_t level) {
    const Coord2u block = ImgFmtGetBlockDims(format);
    const uint32_t w = ImgLevelDims(Coord2u(width, 1), level).x;
    return static_cast<uint32_t>(static_cast<uint64_t>(RoundToMultiple(w, block.x)) * block.y *
                                 ImgFmtGetBitCount(format) / 8);
}

void ImgCalcFmtPitches(uint32_t format, uint32_t width, uint32_t levels, uint32_t* pitches) {
    for (uint32_t n = 0; n < levels; ++n)
        pitches[n] = ImgCalcFmtPitch(format, width, n);
}

void ImgMemCalcLayout(uint32_t* levelSlots, uint32_t alignment, uint32_t bitCount, Coord2u blockSize,
                      Coord2u dims, uint32_t levels, uint64_t* totalBytes, uint32_t* arrayBytes) {
    ASSERTMSG(*levelSlots > levels, "*levelSlots > levels");
    const uint32_t perAlign = alignment / PTR ? alignment / PTR : 1;
    *levelSlots = (*levelSlots + perAlign - 1) / perAlign * perAlign;
    *arrayBytes = *levelSlots * PTR;
    uint64_t total = *arrayBytes;
    for (uint32_t n = levels; n-- > 0;)
        total += Round16(ImgCalcLevelSize(bitCount, blockSize, dims, n));
    *totalBytes = total;
}

void ImgMemSetLevelPointers(void* block, uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels,
                            uint32_t levelSlots, uint32_t arrayBytes) {
    uint8_t** ptrs = static_cast<uint8_t**>(block);
    uint64_t offset = arrayBytes;
    for (uint32_t n = levels; n-- > 0;) {
        ptrs[n] = static_cast<uint8_t*>(block) + offset;
        offset += Round16(ImgCalcLevelSize(bitCount, blockSize, dims, n));
    }
    for (uint32_t n = levels; n < levelSlots; ++n)
        ptrs[n] = nullptr;
}

ImgBits ImgMemAllocLevels(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels, uint32_t category,
                          uint32_t memArena) {
    ASSERTMSG(MathIsPow2(blockSize.x), "MathIsPow2(blockSize.x)");
    ASSERTMSG(MathIsPow2(blockSize.y), "MathIsPow2(blockSize.y)");
    levels = LimitLevels(blockSize, dims, levels);
    ASSERTMSG(levels, "levels");
    if (!levels)
        return nullptr;
    const PlainLayout layout = CalcPlain(bitCount, blockSize, dims, levels);
    void* block = AllocBlock(layout.totalBytes, IMG_MEM_ALIGNMENT, category, memArena);
    if (block)
        ImgMemSetLevelPointers(block, bitCount, blockSize, dims, levels, layout.slots, layout.arrayBytes);
    return static_cast<ImgBits>(block);
}

ImgBits ImgMemAlloc(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category, uint32_t memArena) {
    return ImgMemAllocLevels(ImgFmtGetBitCount(format), ImgFmtGetBlockDims(format), dims, levels, category,
                             memArena);
}

ImgBits* ImgMemAllocSlices(uint32_t format, Coord2u dims, uint32_t slices, uint32_t levels, uint32_t category) {
    ASSERTMSG(!(ImgFmtClassify(format) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED)),
              "!(ImgFmtClassify(format) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED))");
    const uint32_t bitCount = ImgFmtGetBitCount(format);
    const Coord2u blockSize = ImgFmtGetBlockDims(format);
    levels = LimitLevels(blockSize, dims, levels);
    if (!levels || !slices)
        return nullptr;
    const PlainLayout layout = CalcPlain(bitCount, blockSize, dims, levels);
    const uint64_t sliceBytes = Round16(layout.totalBytes);
    const uint64_t header = Round16(static_cast<uint64_t>(slices) * PTR);
    void* block = AllocBlock(header + sliceBytes * slices, 0, category, MEM_ARENA_DEFAULT);
    if (!block)
        return nullptr;
    ImgBits* ptrs = static_cast<ImgBits*>(block);
    for (uint32_t i = 0; i < slices; ++i) {
        ptrs[i] = reinterpret_cast<ImgBits>(static_cast<uint8_t*>(block) + header + i * sliceBytes);
        ImgMemSetLevelPointers(ptrs[i], bitCount, blockSize, dims, levels, layout.slots, layout.arrayBytes);
    }
    return ptrs;
}

ImgBits* ImgMemAllocCube(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category) {
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    const uint32_t bitCount = ImgFmtGetBitCount(format);
    const Coord2u blockSize = ImgFmtGetBlockDims(format);
    levels = LimitLevels(blockSize, dims, levels);
    if (!levels)
        return nullptr;
    const PlainLayout layout = CalcPlain(bitCount, blockSize, dims, levels);
    const uint64_t faceBytes = Round16(layout.totalBytes);
    void* block = AllocBlock(IMG_MEM_CUBE_HEADER + faceBytes * IMG_CUBE_FACES, 0, category, MEM_ARENA_DEFAULT);
    if (!block)
        return nullptr;
    ImgBits* ptrs = static_cast<ImgBits*>(block);
    for (uint32_t i = 0; i < IMG_MEM_CUBE_HEADER / PTR; ++i)
        ptrs[i] = nullptr;
    for (uint32_t i = 0; i < IMG_CUBE_FACES; ++i) {
        ptrs[i] = reinterpret_cast<ImgBits>(static_cast<uint8_t*>(block) + IMG_MEM_CUBE_HEADER + i * faceBytes);
        ImgMemSetLevelPointers(ptrs[i], bitCount, blockSize, dims, levels, layout.slots, layout.arrayBytes);
    }
    return ptrs;
}

ImgBits* ImgMemAllocCube(uint32_t format, Coord2u dims, uint32_t levels) {
    return ImgMemAllocCube(format, dims, levels, IMG_MEM_CATEGORY);
}

void ImgMemFree(void* block) {
    if (block)
        AddTotal(-static_cast<int64_t>(MemSize(block)));
    MemFree(block);
}

void ImgMemSetBlockLimit(uint64_t bytes) {
    s_blockLimit = bytes ? bytes : MAX_ALLOC;
}

int32_t ImgMemGetTotal() {
    return __atomic_load_n(&s_imgMemTotal, __ATOMIC_RELAXED);
}

uint32_t ImgMemCountLevels(const void* block) {
    if (!block)
        return 0;
    const uint8_t* const* ptrs = static_cast<const uint8_t* const*>(block);
    const uint32_t maxSlots = MemSize(block) / PTR;
    uint32_t count = 0;
    while (count < maxSlots && ptrs[count])
        ++count;
    return count;
}

ImgBits ImgMemSetLevelCount(ImgBits block, uint32_t format, Coord2u dims, uint32_t levels) {
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    const uint32_t bitCount = ImgFmtGetBitCount(format);
    const Coord2u blockSize = ImgFmtGetBlockDims(format);
    levels = LimitLevels(blockSize, dims, levels);
    const uint32_t prevLevels = ImgMemCountLevels(block);
    ASSERTMSG(prevLevels, "prevLevels");
    if (!prevLevels || !levels)
        return block;
    if (prevLevels == levels)
        return block;
    const uint32_t oldArray = static_cast<uint32_t>(block[prevLevels - 1] - reinterpret_cast<uint8_t*>(block));
    uint32_t slots = oldArray / PTR;
    if (slots >= levels + 1) {
        uint64_t total = 0;
        uint32_t arrayBytes = 0;
        ImgMemCalcLayout(&slots, IMG_MEM_ALIGNMENT, bitCount, blockSize, dims, levels, &total, &arrayBytes);
        const uint32_t oldSize = MemSize(block);
        // An allocator that keeps the old size after shrinking would leave
        // a block that no longer validates: copy such a block instead.
        // The block limit holds for growing in place too.
        if (total < MAX_ALLOC && total <= s_blockLimit && arrayBytes == oldArray &&
            MemResizeInPlace(block, static_cast<uint32_t>(total))) {
            if (MemSize(block) <= total + IMG_MEM_VALIDATE_SLACK) {
                AddTotal(static_cast<int64_t>(MemSize(block)) - oldSize);
                ImgMemSetLevelPointers(block, bitCount, blockSize, dims, levels, slots, arrayBytes);
                return block;
            }
        }
    }
    ImgBits fresh = ImgMemAllocLevels(bitCount, blockSize, dims, levels, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (!fresh)
        return nullptr;
    for (uint32_t n = 0; n < levels; ++n) {
        const int64_t old = levels > prevLevels ? static_cast<int64_t>(n) - (levels - prevLevels)
                                                : static_cast<int64_t>(n) + (prevLevels - levels);
        if (old < 0 || old >= prevLevels)
            continue;
        MemCopy(fresh[n], block[old], static_cast<uint32_t>(ImgCalcLevelSize(bitCount, blockSize, dims, n)));
    }
    ImgMemFree(block);
    return fresh;
}

uint32_t ImgMemValidate(const void* block, uint32_t format, Coord2u dims, uint32_t levels) {
    BlockGeometry g;
    if (!CheckedGeometry(block, format, dims, levels, 0, &g))
        return 0;
    uint64_t total = 0;
    if (!CheckPlain(block, g.size, g.bitCount, g.blockSize, dims, g.levels, &total))
        return 0;
    return g.size >= total && g.size <= total + IMG_MEM_VALIDATE_SLACK;
}

uint32_t ImgMemValidateCube(const void* block, uint32_t format, Coord2u dims, uint32_t levels) {
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    BlockGeometry g;
    if (!CheckedGeometry(block, format, dims, levels, IMG_MEM_CUBE_HEADER, &g))
        return 0;
    const uint32_t bitCount = g.bitCount, size = g.size;
    const Coord2u blockSize = g.blockSize;
    levels = g.levels;
    const PlainLayout layout = CalcPlain(bitCount, blockSize, dims, levels);
    const uint64_t faceBytes = Round16(layout.totalBytes);
    const uint64_t cubeBytes = IMG_MEM_CUBE_HEADER + faceBytes * IMG_CUBE_FACES;
    if (size < cubeBytes || size > cubeBytes + IMG_MEM_VALIDATE_SLACK)
        return 0;
    const uint8_t* const* faces = static_cast<const uint8_t* const*>(block);
    for (uint32_t i = 0; i < IMG_CUBE_FACES; ++i) {
        const uint8_t* face = static_cast<const uint8_t*>(block) + IMG_MEM_CUBE_HEADER + i * faceBytes;
        if (faces[i] != face)
            return 0;
        if (!PointersMatch(face, bitCount, blockSize, dims, levels, layout.slots, layout.arrayBytes))
            return 0;
    }
    return 1;
}
