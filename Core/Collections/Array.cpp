/*
 * Picks the next capacity for growing arrays, sets and finds bits in arrays of 32-bit words, and
 * replaces bare 16-bit character buffers. The bit functions size their array with SetCount, which
 * leaves new words raw, so they zero those words before a bit or byte goes in. Growth is
 * arithmetic only: the caller reallocates and keeps the step it passed by reference.
 */
#include "Core/Collections/Array.h"

#include "Core/Basics/Math.h"

uint32_t ArrayGrowCapacity(uint32_t need, uint32_t capacity, uint32_t& growStep) {
    if (!capacity)
        return need;
    const uint32_t twice = capacity * 2;
    const uint32_t limit = growStep > twice ? growStep : twice;
    if (need >= limit)
        return need;
    if (need < growStep)
        return need > twice ? need : twice;
    // Here need is at least the step and below twice the capacity. Need 1100 at capacity 1024 and
    // step 64 is past 1088, so it rounds up to 18 x 64 = 1152.
    if (need >= capacity + growStep)
        return (need + growStep - 1) / growStep * growStep;
    if (need >= 16 * growStep)
        growStep *= 2;
    return capacity + growStep;
}

uint32_t BitArraySetBit(CBitArray& array, uint32_t bit) {
    const uint32_t word = bit / 32;
    if (array.Count() < word + 1) {
        const uint32_t oldCount = array.Count();
        array.SetCount(word + 1);
        MemZero(array.Ptr() + oldCount, (word + 1 - oldCount) * static_cast<uint32_t>(sizeof(uint32_t)));
    }
    const uint32_t mask = 1u << (bit % 32);
    array[word] |= mask;
    return mask;
}

uint32_t BitArrayFindNextSet(const CBitArray& array, uint32_t wordIndex, uint32_t firstMask) {
    const uint32_t count = array.Count();
    const uint32_t* words = array.Ptr();
    uint32_t mask = firstMask;
    for (uint32_t i = wordIndex; i < count; ++i) {
        const uint32_t word = words[i] & mask;
        if (word)
            return 32 * i + MathLowBitPos(word);
        // The caller's mask serves for the first word only; later words count whole.
        mask = 0xFFFFFFFFu;
    }
    return 0xFFFFFFFFu;
}

void BitArrayFromBytes(CBitArray& array, const void* source, uint32_t bytes) {
    // Summed in 64 bits, since bytes x 8 can pass 32 bits.
    const uint32_t words = static_cast<uint32_t>((static_cast<uint64_t>(bytes) * 8 + 31) / 32);
    array.SetCount(words);
    // The zeroes remain in the tail of the last word: 5 bytes take 2 words and leave 3 bytes zero.
    if (words)
        MemZero(array.Ptr(), words * static_cast<uint32_t>(sizeof(uint32_t)));
    ASSERTMSG(array.Bytes() >= bytes, "B::Bytes() >= bytes");
    if (bytes)
        MemCopy(array.Ptr(), source, bytes);
}

void BufAssignW(int32_t memArena, wchar** buffer, const wchar* source, uint32_t count) {
    wchar* block = *buffer;
    if (!count) {
        if (block)
            MemFree(block);
        *buffer = nullptr;
        return;
    }
    ASSERTMSG(count <= MAX_ALLOC / sizeof(wchar), "count <= MAX_ALLOC / sizeof(wchar)");
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(wchar));
    if (block && MemResizeInPlace(block, bytes)) {
        TArrayAlloc<wchar>::CopyConstruct(block, source, count);
        return;
    }
    // The source may lie in the old block, so it is freed only after the copy.
    wchar* fresh = static_cast<wchar*>(MemAlloc(static_cast<uint32_t>(memArena), bytes, 0, 0, __FILE__, __LINE__,
                                                ARRAY_MEM_CATEGORY, 0));
    TArrayAlloc<wchar>::CopyConstruct(fresh, source, count);
    if (block)
        MemFree(block);
    *buffer = fresh;
}
