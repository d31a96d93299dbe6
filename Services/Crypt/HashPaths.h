#pragma once
// The compression functions of SHA-1 and SHA-256, one per processor path.
// Each takes the state words (host order) and whole 64-byte blocks.

#include "Core/Basics/Types.h"

#include <cstddef>

namespace HashPaths {

using CompressFn = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

extern const uint32_t SHA256_K[64];

// Plain C++: the message schedule and the rounds in general registers.
void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha256CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);

#if defined(__x86_64__)
// SSSE3: the message schedule four words at a time in vector registers, the
// rounds in general registers.
void Sha1CompressSsse3(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha256CompressSsse3(uint32_t* state, const uint8_t* blocks, size_t count);
// The SHA extensions (with SSE4.1).
void Sha1CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha256CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);
#endif

}  // namespace HashPaths
