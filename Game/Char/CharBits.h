#pragma once
// Bit sets of the player's managers: words of 32 bits, bit n in word n/32.

#include "Core/Collections/Array.h"

namespace CharClient {

// False for a bit past the stored words.
inline bool CharBitIsSet(const CBitArray& bits, uint32_t bit) {
    return bit / 32 < bits.Count() && ((bits[bit / 32] >> (bit % 32)) & 1);
}

// The set becomes a copy of the words (none: empty).
inline void CharBitAssign(CBitArray* bits, const uint32_t* words, uint32_t count) {
    bits->SetCount(0);
    if (words && count)
        bits->AddArray(words, count);
}

}  // namespace CharClient
