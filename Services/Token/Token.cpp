/*
 * Unpacks 64-bit tokens into text, counts and joins their letters, and converts short tokens both
 * ways. One template serves both character widths, taking letters from the low bits up so that
 * they come out in text order. The text writers cut to the buffer size and keep the last place for
 * the terminator.
 */
#include "Services/Token/Token.h"

#include "Core/Platform/Common/Error.h"

namespace {

constexpr char SHORT_TOKEN_ALPHABET[] = "abcdefghiklmnopvrstuwxy";
// sizeof counts the terminator, hence the minus 1.
static_assert(sizeof(SHORT_TOKEN_ALPHABET) - 1 == SHORT_TOKEN_RADIX);

// Alphabet index of 'a' + i: j reads as k, q as v, z as x.
constexpr uint8_t SHORT_TOKEN_INDEX[26] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8,  // a-i
    9, 9,                       // j k
    10, 11, 12, 13, 14,         // l-p
    15,                         // q
    16, 17, 18, 19,             // r s t u
    15,                         // v
    20,                         // w
    21,                         // x
    22,                         // y
    21,                         // z
};

// Stops once no higher letter is left, so inner gaps become blanks and trailing ones vanish: 1 +
// (2 << 10) gives "a b".
template <typename C>
void ToText(uint64_t token, C* dst, uint32_t destChars) {
    uint32_t i = 0;
    uint64_t letters = token & TOKEN_LETTER_MASK;
    while (letters && i + 1 < destChars) {
        const uint32_t code = static_cast<uint32_t>(letters & 0x1F);
        dst[i++] = static_cast<C>(code ? code + 0x60 : ' ');
        letters >>= TOKEN_LETTER_BITS;
    }
    const uint32_t number = static_cast<uint32_t>(token >> TOKEN_NUMBER_SHIFT);
    if (number) {
        if (i + 1 < destChars)
            dst[i++] = static_cast<C>('0' + number / 10);
        if (i + 1 < destChars)
            dst[i++] = static_cast<C>('0' + number % 10);
    }
    // Fails only for a size of 0; the checks above leave room for the terminator otherwise.
    ASSERTMSG(i < destChars, "i < destChars");
    dst[i] = 0;
}

wchar s_staticText[TOKEN_STATIC_CHARS];

}  // namespace

void TokenToString(uint64_t token, char* dst, uint32_t destChars) {
    ToText(token, dst, destChars);
}

void TokenToStringW(uint64_t token, wchar* dst, uint32_t destChars) {
    ToText(token, dst, destChars);
}

const wchar* TokenToStringStatic(uint64_t token) {
    TokenToStringW(token, s_staticText, TOKEN_STATIC_CHARS);
    return s_staticText;
}

uint32_t TokenLetterCount(uint64_t token) {
    const uint64_t letters = token & TOKEN_LETTER_MASK;
    if (!letters)
        return 0;
    // __builtin_clzll is undefined for 0, hence the early return. For "_a" the highest bit is 5,
    // and 5 / 5 + 1 gives 2.
    const uint32_t highBit = 63u - static_cast<uint32_t>(__builtin_clzll(letters));
    return highBit / TOKEN_LETTER_BITS + 1;
}

uint64_t TokenAppend(uint64_t first, uint64_t second) {
    const uint32_t shift = TOKEN_LETTER_BITS * TokenLetterCount(first);
    // The mask protects the first token's number: after twelve letters the shift is 60, which
    // would put the second's letter bits there.
    return first | ((second << shift) & TOKEN_LETTER_MASK);
}

uint32_t ShortTokenFromString(const wchar* text) {
    uint32_t value = 0;
    uint32_t weight = 1;
    if (text) {
        for (uint32_t k = 0; k < SHORT_TOKEN_MAX_LETTERS && text[k]; ++k) {
            const wchar ch = text[k];
            if (ch < 'a' || ch > 'z')
                continue;
            // The first letter is the lowest digit: "ab" is 0 * 1 + 1 * 23. A skipped character
            // leaves the weight alone.
            value += SHORT_TOKEN_INDEX[ch - 'a'] * weight;
            weight *= SHORT_TOKEN_RADIX;
        }
    }
    return SHORT_TOKEN_BASE + value;
}

void ShortTokenToString(uint32_t token, char* dst, uint32_t destChars) {
    ASSERTMSG(token, "token");
    if (!destChars)
        return;
    uint32_t n = token - SHORT_TOKEN_BASE;
    uint32_t i = 0;
    while (n && i + 1 < destChars) {
        dst[i++] = SHORT_TOKEN_ALPHABET[n % SHORT_TOKEN_RADIX];
        n /= SHORT_TOKEN_RADIX;
    }
    dst[i] = 0;
}
