#pragma once
// The RC4 key-stream loops. Process uses the fastest the build has; the
// portable one is kept for the tests to compare with.

#include "Core/Basics/Types.h"

#include <cstddef>

namespace Crypt {

// s is the permutation, one byte value per word; i and j the indices (below
// 256). dst may be src.
void Rc4ProcessPortable(uint32_t* s, uint32_t* i, uint32_t* j, uint8_t* dst, const uint8_t* src, size_t bytes);
void Rc4ProcessFast(uint32_t* s, uint32_t* i, uint32_t* j, uint8_t* dst, const uint8_t* src, size_t bytes);

}  // namespace Crypt
