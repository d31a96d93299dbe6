#pragma once
// Tokens: 64-bit names of up to twelve letters and a number 0 to 15, and
// short tokens: 32-bit names of up to seven letters of a 23-letter alphabet.
//
// Token bits 5k to 5k + 4 hold letter k (1 to 26 for a to z, 0 for no letter
// or any other character); bits 60 to 63 hold the number. A text ending in two
// decimal digits gives the number (its low 4 bits) from them.
//
// A short token is SHORT_TOKEN_BASE plus a base-23 number whose digit k is the
// alphabet index of letter k.

#include "Core/Basics/Types.h"

constexpr uint32_t TOKEN_MAX_LETTERS = 12;
constexpr uint32_t TOKEN_LETTER_BITS = 5;
constexpr uint32_t TOKEN_NUMBER_SHIFT = 60;
constexpr uint64_t TOKEN_LETTER_MASK = (uint64_t{1} << TOKEN_NUMBER_SHIFT) - 1;
constexpr uint32_t TOKEN_STATIC_CHARS = 64;

constexpr uint32_t SHORT_TOKEN_BASE = 0x30000000u;
constexpr uint32_t SHORT_TOKEN_MAX_LETTERS = 7;
constexpr uint32_t SHORT_TOKEN_RADIX = 23;

namespace TokenDetail {

template <typename C>
constexpr uint64_t FromText(const C* text) {
    if (!text)
        return 0;
    uint32_t length = 0;
    while (text[length])
        ++length;

    uint64_t number = 0;
    if (length >= 2) {
        const C tens = text[length - 2];
        const C ones = text[length - 1];
        if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9') {
            number = static_cast<uint64_t>((tens - '0') * 10 + (ones - '0'));
            length -= 2;
        }
    }

    uint64_t token = (number & 0xF) << TOKEN_NUMBER_SHIFT;
    const uint32_t letters = length < TOKEN_MAX_LETTERS ? length : TOKEN_MAX_LETTERS;
    for (uint32_t k = 0; k < letters; ++k) {
        const C ch = text[k];
        uint64_t code = 0;
        if (ch >= 'a' && ch <= 'z')
            code = static_cast<uint64_t>(ch - 'a' + 1);
        else if (ch >= 'A' && ch <= 'Z')
            code = static_cast<uint64_t>(ch - 'A' + 1);
        token |= code << (TOKEN_LETTER_BITS * k);
    }
    return token;
}

}  // namespace TokenDetail

// Text to token; null gives 0. Usable in constant initialisers.
constexpr uint64_t TokenFromString(const wchar* text) {
    return TokenDetail::FromText(text);
}
constexpr uint64_t TokenFromStringA(const char* text) {
    return TokenDetail::FromText(text);
}

// Token to text: the letters (lower case, a blank for each empty position
// before the last letter), then the number as two digits when it is not 0.
void TokenToString(uint64_t token, char* dst, uint32_t destChars);
void TokenToStringW(uint64_t token, wchar* dst, uint32_t destChars);
// TokenToStringW into one shared buffer; each call overwrites the last text.
// One thread at a time.
const wchar* TokenToStringStatic(uint64_t token);

// Position of the highest letter (0 to 12); 0 when there are none.
uint32_t TokenLetterCount(uint64_t token);

// The first token's letters followed by the second's; the number is the
// first's. Letters beyond the twelfth and the second's number are lost.
uint64_t TokenAppend(uint64_t first, uint64_t second);

// Letters 'a' to 'z' among the first seven characters; others are skipped.
// Null reads as the empty text.
uint32_t ShortTokenFromString(const wchar* text);
// Trailing letters 'a' (digit 0) do not come back.
void ShortTokenToString(uint32_t token, char* dst, uint32_t destChars);
