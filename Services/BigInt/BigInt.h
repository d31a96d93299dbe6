#pragma once
// Non-negative integers of any size, for the key exchanges: 32-bit words,
// least significant first, always normalised (the top word is never 0; zero
// has no words). Results go into a target that may be one of the operands.
// The operations report no errors: the caller keeps the preconditions
// (a >= b for BigSub, a nonzero divisor and modulus).

#include "Core/Basics/Types.h"

struct BigInt {
    uint32_t memArena;
    uint32_t* words;
    uint32_t capacity;
    uint32_t count;
    uint32_t growStep;
    // The words belong to someone else (a stack buffer, a caller's array):
    // never freed, and never grown past the capacity.
    bool external;
};

constexpr uint32_t BIG_GROW_STEP = 64;

void BigInit(BigInt* a);
void BigInitU32(BigInt* a, uint32_t value);
void BigInitBytes(BigInt* a, const void* bytes, uint32_t byteCount);
void BigInitCopy(BigInt* a, const BigInt& source);
// Frees owned words (external storage is left alone); a is then empty and
// may be used again.
void BigFree(BigInt* a);
// Makes count words of the caller the storage of a, which already owns
// nothing; a takes the value those words hold.
void BigAttach(BigInt* a, uint32_t* words, uint32_t count);

void BigSetZero(BigInt* a);
// Wipes every stored word (capacity, not just count) and leaves zero.
void BigClearWords(BigInt* a);
void BigFromU32(BigInt* a, uint32_t value);
// Bytes fill words little-endian; a final partial word is zero-extended.
void BigFromBytes(BigInt* a, const void* bytes, uint32_t byteCount);
void BigCopy(BigInt* a, const BigInt& source);

// The words as bytes, little-endian, 4 x count of them.
const uint8_t* BigGetBytes(const BigInt& a, uint32_t* byteCount);

// 1, 0 or -1.
int BigCompare(const BigInt& a, const BigInt& b);
int BigCompareU32(const BigInt& a, uint32_t value);

void BigAdd(BigInt* r, const BigInt& a, const BigInt& b);
void BigSub(BigInt* r, const BigInt& a, const BigInt& b);
void BigMulU32(BigInt* r, const BigInt& a, uint32_t value);
void BigMul(BigInt* r, const BigInt& a, const BigInt& b);
void BigSquare(BigInt* r, const BigInt& a);
// bits is 0 to 31.
void BigShiftLeft(BigInt* r, const BigInt& a, uint32_t bits);
void BigShiftRight(BigInt* r, const BigInt& a, uint32_t bits);
// r = the integer whose bits first .. first + count - 1 are set.
void BigSetBits(BigInt* r, uint32_t first, uint32_t count);

// quotient and remainder may each be null.
void BigDivMod(BigInt* quotient, const BigInt& a, const BigInt& divisor, BigInt* remainder);
void BigMod(BigInt* r, const BigInt& a, const BigInt& m);
void BigMulMod(BigInt* r, const BigInt& a, const BigInt& b, const BigInt& m);
void BigPowMod(BigInt* r, const BigInt& base, const BigInt& exponent, const BigInt& m);
void BigPowModU32(BigInt* r, uint32_t base, const BigInt& exponent, const BigInt& m);

// A pseudo-random integer below 2^bits expanded from the seed's words, which
// it advances. Not a source of secrets: the seed must already be one.
void BigRandomBits(BigInt* r, uint32_t bits, BigInt* seed);
