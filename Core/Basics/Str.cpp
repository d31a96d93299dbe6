#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cfloat>
#include <cstring>

namespace {

template <typename C>
inline C FoldLower(C ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<C>(ch + ('a' - 'A')) : ch;
}

// 8-bit characters compare as signed bytes, 16-bit units as unsigned.
inline int CompareValue(char ch) {
    return static_cast<signed char>(ch);
}
inline int CompareValue(wchar ch) {
    return ch;
}

//============================================================================
// Copy and length
//============================================================================

template <typename C>
uint32_t Len(const C* string) {
    const C* p = string;
    while (*p)
        ++p;
    return static_cast<uint32_t>(p - string);
}

template <typename C>
uint32_t CopyGetLength(C* dst, const C* src, uint32_t dstChars) {
    if (!dstChars)
        return 0;
    uint32_t i = 0;
    for (; i + 1 < dstChars && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return i;
}

template <typename C>
C* Append(C* dst, const C* src, uint32_t dstChars) {
    if (!dstChars)
        return dst;
    const uint32_t last = dstChars - 1;
    uint32_t i = 0;
    while (i < last && dst[i])
        ++i;
    if (i == last) {
        dst[last] = 0;
        return dst + last;
    }
    for (; i < last && *src; ++i, ++src)
        dst[i] = *src;
    dst[i] = 0;
    return dst + i;
}

template <typename C>
C* Dup(const C* src) {
    ASSERT(src);
    const uint32_t bytes = (Len(src) + 1) * static_cast<uint32_t>(sizeof(C));
    C* copy = static_cast<C*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_STRING));
    memcpy(copy, src, bytes);
    return copy;
}

//============================================================================
// Compare and search
//============================================================================

template <typename C, bool FOLD>
int Cmp(const C* a, const C* b, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        C ca = a[i];
        C cb = b[i];
        if constexpr (FOLD) {
            ca = FoldLower(ca);
            cb = FoldLower(cb);
        }
        if (ca != cb)
            return CompareValue(ca) < CompareValue(cb) ? -1 : 1;
        if (!ca)
            return 0;
    }
    return 0;
}

template <typename C>
C* Chr(const C* string, C ch, uint32_t maxChars) {
    for (uint32_t i = 0; i < maxChars; ++i) {
        if (string[i] == ch)
            return const_cast<C*>(string + i);
        if (!string[i])
            break;
    }
    return nullptr;
}

template <typename C>
C* ChrR(const C* string, C ch) {
    const C* found = nullptr;
    for (; *string; ++string) {
        if (*string == ch)
            found = string;
    }
    return const_cast<C*>(found);
}

template <typename C, bool FOLD>
C* Find(const C* string, const C* substring) {
    if (!*substring)
        return const_cast<C*>(string);
    for (; *string; ++string) {
        uint32_t i = 0;
        for (;; ++i) {
            C cs = substring[i];
            if (!cs)
                return const_cast<C*>(string);
            C cd = string[i];
            if constexpr (FOLD) {
                cs = FoldLower(cs);
                cd = FoldLower(cd);
            }
            if (cs != cd)
                break;
        }
    }
    return nullptr;
}

//============================================================================
// Numbers
//============================================================================

template <typename C>
inline bool IsSpace(C ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

template <typename C>
inline int DigitValue(C ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    return 99;
}

// The strtol family: magnitude and sign, with the magnitude clamped to limit
// (and errno set to ERANGE) when it does not fit.
template <typename C>
uint64_t ParseNumber(const C* string, const C** end, int base, uint64_t posLimit, uint64_t negLimit, bool& negative,
                     bool& overflow) {
    negative = false;
    overflow = false;
    const C* p = string;
    if (base < 0 || base == 1 || base > 36) {
        if (end)
            *end = string;
        errno = EINVAL;
        return 0;
    }
    while (IsSpace(*p))
        ++p;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    const uint64_t limit = negative ? negLimit : posLimit;
    const uint64_t ubase = static_cast<uint64_t>(base);
    uint64_t value = 0;
    const C* first = p;
    for (;; ++p) {
        const int digit = DigitValue(*p);
        if (digit >= base)
            break;
        const uint64_t d = static_cast<uint64_t>(digit);
        if (overflow || d > limit || value > (limit - d) / ubase)
            overflow = true;
        else
            value = value * ubase + d;
    }
    if (p == first) {
        if (end)
            *end = string;
        negative = false;
        return 0;
    }
    if (end)
        *end = p;
    if (overflow) {
        errno = ERANGE;
        return limit;
    }
    return value;
}

template <typename C>
int32_t ToInt(const C* string, const C** end, int base) {
    bool negative;
    bool overflow;
    const uint64_t value = ParseNumber(string, end, base, INT32_MAX, uint64_t{INT32_MAX} + 1, negative, overflow);
    return negative ? static_cast<int32_t>(0 - value) : static_cast<int32_t>(value);
}

template <typename C>
uint32_t ToUnsigned(const C* string, const C** end, int base) {
    bool negative;
    bool overflow;
    const uint64_t value = ParseNumber(string, end, base, UINT32_MAX, UINT32_MAX, negative, overflow);
    if (overflow)
        return UINT32_MAX;
    return negative ? static_cast<uint32_t>(0 - value) : static_cast<uint32_t>(value);
}

template <typename C>
int64_t ToInt64(const C* string, const C** end, int base) {
    bool negative;
    bool overflow;
    const uint64_t value = ParseNumber(string, end, base, INT64_MAX, uint64_t{INT64_MAX} + 1, negative, overflow);
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

template <typename C>
uint64_t ToUnsigned64(const C* string, const C** end, int base) {
    bool negative;
    bool overflow;
    const uint64_t value = ParseNumber(string, end, base, UINT64_MAX, UINT64_MAX, negative, overflow);
    if (overflow)
        return UINT64_MAX;
    return negative ? 0 - value : value;
}

template <typename C>
bool ParseHex(const C*& cursor, uint32_t byteCount, uint8_t* dst, const C* separators) {
    const C* p = cursor;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    const uint32_t digits = byteCount * 2;
    for (uint32_t taken = 0; taken < digits;) {
        const C ch = FoldLower(*p);
        if (!ch)
            return false;
        uint8_t nibble;
        if (ch >= '0' && ch <= '9') {
            nibble = static_cast<uint8_t>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            nibble = static_cast<uint8_t>(ch - 'a' + 10);
        } else if (separators && Chr(separators, *p, STR_NO_LIMIT)) {
            ++p;
            continue;
        } else {
            return false;
        }
        if (taken & 1)
            dst[taken / 2] = static_cast<uint8_t>(dst[taken / 2] | nibble);
        else
            dst[taken / 2] = static_cast<uint8_t>(nibble << 4);
        ++taken;
        ++p;
    }
    cursor = p;
    return true;
}

template <typename C>
bool ParseGuid(const C* string, Guid* guid) {
    static const C separators[] = {'-', 0};
    uint8_t b[16];
    const C* cursor = string;
    if (!ParseHex(cursor, 16, b, separators)) {
        memset(guid, 0, sizeof(*guid));
        return false;
    }
    guid->data1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    guid->data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    guid->data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    memcpy(guid->data4, b + 8, 8);
    return true;
}

//============================================================================
// Tokenizing
//============================================================================

template <typename C>
inline bool IsSeparator(C ch, const C* separators) {
    return ch && Chr(separators, ch, STR_NO_LIMIT);
}

// Reads the token at cursor, handing each of its characters to store.
template <typename C, typename STORE>
bool Tokenize(const C*& cursor, const C* separators, STORE&& store) {
    const C* p = cursor;
    bool quoted = false;
    while (IsSeparator(*p, separators)) {
        const bool quote = *p == '"';
        ++p;
        if (quote) {
            quoted = true;
            break;
        }
    }
    bool stored = false;
    for (; *p; ++p) {
        if (quoted ? *p == '"' : IsSeparator(*p, separators))
            break;
        stored |= store(*p);
    }
    if (quoted && *p == '"')
        ++p;
    cursor = p;
    return stored || quoted;
}

template <typename C>
bool TokenizeFixed(const C*& cursor, C* dst, uint32_t size, const C* separators) {
    uint32_t count = 0;
    const bool found = Tokenize(cursor, separators, [&](C ch) {
        if (count + 1 >= size)
            return false;
        dst[count++] = ch;
        return true;
    });
    if (size)
        dst[count] = 0;
    return found;
}

template <typename C, typename A>
bool TokenizeArray(TFArray<C, A>* array, const C*& cursor, const C* separators) {
    ASSERTMSG(!array->Count(), "!destArray->Count()");
    const bool found = Tokenize(cursor, separators, [&](C ch) {
        array->Add(ch);
        return true;
    });
    array->Add(C(0));
    return found;
}

template <typename C>
uint32_t FromUnsigned(C* dst, uint32_t size, uint32_t value) {
    if (!size)
        return 0;
    C digits[10];
    uint32_t count = 0;
    do {
        digits[count++] = static_cast<C>('0' + value % 10);
        value /= 10;
    } while (value);
    uint32_t written = 0;
    while (count && written + 1 < size)
        dst[written++] = digits[--count];
    dst[written] = 0;
    return written;
}

}  // namespace

//============================================================================
// Copy and length
//============================================================================

uint32_t StrLen(const char* string) {
    return Len(string);
}
uint32_t StrLen(const wchar* string) {
    return Len(string);
}
uint32_t StrBytes(const char* string) {
    return Len(string) + 1;
}
uint32_t StrBytes(const wchar* string) {
    return 2 * Len(string) + 2;
}

void StrCopy(char* dst, const char* src, uint32_t dstChars) {
    CopyGetLength(dst, src, dstChars);
}
void StrCopy(wchar* dst, const wchar* src, uint32_t dstChars) {
    CopyGetLength(dst, src, dstChars);
}
uint32_t StrCopyGetLength(char* dst, const char* src, uint32_t dstChars) {
    return CopyGetLength(dst, src, dstChars);
}
uint32_t StrCopyGetLength(wchar* dst, const wchar* src, uint32_t dstChars) {
    return CopyGetLength(dst, src, dstChars);
}

void StrCopyPad(wchar* dst, const wchar* src, uint32_t dstChars) {
    for (uint32_t i = CopyGetLength(dst, src, dstChars); i < dstChars; ++i)
        dst[i] = 0;
}

void StrCopyLower(wchar* dst, const wchar* src, uint32_t dstChars) {
    if (!dstChars)
        return;
    uint32_t i = 0;
    for (; i + 1 < dstChars && src[i]; ++i)
        dst[i] = FoldLower(src[i]);
    dst[i] = 0;
}

char* StrAppend(char* dst, const char* src, uint32_t dstChars) {
    return Append(dst, src, dstChars);
}
wchar* StrAppend(wchar* dst, const wchar* src, uint32_t dstChars) {
    return Append(dst, src, dstChars);
}

char* StrDup(const char* src) {
    return Dup(src);
}
wchar* StrDup(const wchar* src) {
    return Dup(src);
}

//============================================================================
// Compare and search
//============================================================================

int StrCmp(const char* a, const char* b, uint32_t count) {
    return Cmp<char, false>(a, b, count);
}
int StrCmp(const wchar* a, const wchar* b, uint32_t count) {
    return Cmp<wchar, false>(a, b, count);
}
int StrCmpI(const char* a, const char* b, uint32_t count) {
    return Cmp<char, true>(a, b, count);
}
int StrCmpI(const wchar* a, const wchar* b, uint32_t count) {
    return Cmp<wchar, true>(a, b, count);
}

const char* StrChr(const char* string, char ch, uint32_t maxChars) {
    return Chr(string, ch, maxChars);
}
const wchar* StrChr(const wchar* string, wchar ch, uint32_t maxChars) {
    return Chr(string, ch, maxChars);
}
char* StrChr(char* string, char ch, uint32_t maxChars) {
    return Chr<char>(string, ch, maxChars);
}
wchar* StrChr(wchar* string, wchar ch, uint32_t maxChars) {
    return Chr<wchar>(string, ch, maxChars);
}

const char* StrChrR(const char* string, char ch) {
    return ChrR(string, ch);
}
const wchar* StrChrR(const wchar* string, wchar ch) {
    return ChrR(string, ch);
}
char* StrChrR(char* string, char ch) {
    return ChrR<char>(string, ch);
}
wchar* StrChrR(wchar* string, wchar ch) {
    return ChrR<wchar>(string, ch);
}

const char* StrStr(const char* string, const char* substring) {
    return Find<char, false>(string, substring);
}
const wchar* StrStr(const wchar* string, const wchar* substring) {
    return Find<wchar, false>(string, substring);
}
char* StrStr(char* string, const char* substring) {
    return Find<char, false>(string, substring);
}
wchar* StrStr(wchar* string, const wchar* substring) {
    return Find<wchar, false>(string, substring);
}
const char* StrStrI(const char* string, const char* substring) {
    return Find<char, true>(string, substring);
}
const wchar* StrStrI(const wchar* string, const wchar* substring) {
    return Find<wchar, true>(string, substring);
}
char* StrStrI(char* string, const char* substring) {
    return Find<char, true>(string, substring);
}
wchar* StrStrI(wchar* string, const wchar* substring) {
    return Find<wchar, true>(string, substring);
}

bool StrMatchPattern(const char* pattern, const char* data, uint32_t count, const char* limit) {
    for (uint32_t i = 0; i < count; ++i) {
        if (data + i >= limit)
            return false;
        if (pattern[i] != '?' && pattern[i] != data[i])
            return false;
    }
    return true;
}

//============================================================================
// Conversions
//============================================================================

uint32_t StrCopyToAscii(char* dst, const wchar* src, uint32_t dstChars) {
    if (!dstChars)
        return 0;
    uint32_t i = 0;
    for (; i + 1 < dstChars && src[i]; ++i)
        dst[i] = src[i] > 127 ? '?' : static_cast<char>(src[i]);
    dst[i] = 0;
    return i;
}

uint32_t StrCopyFromAscii(wchar* dst, const char* src, uint32_t dstChars) {
    if (!dstChars)
        return 0;
    uint32_t written = 0;
    for (; *src && written + 1 < dstChars; ++src) {
        const uint8_t byte = static_cast<uint8_t>(*src);
        if (byte < 0x80)
            dst[written++] = byte;
    }
    dst[written] = 0;
    return written;
}

uint32_t StrUtf16ToUtf8(char* dst, const wchar* src, uint32_t dstBytes, uint32_t srcChars) {
    uint32_t written = 0;
    for (uint32_t i = 0; i < srcChars && src[i]; ++i) {
        const uint32_t unit = src[i];
        const uint32_t need = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (written >= dstBytes || need + 1 > dstBytes - written)
            break;
        if (need == 1) {
            dst[written++] = static_cast<char>(unit);
        } else if (need == 2) {
            dst[written++] = static_cast<char>(0xC0 | (unit >> 6));
            dst[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            dst[written++] = static_cast<char>(0xE0 | (unit >> 12));
            dst[written++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            dst[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    if (written < dstBytes)
        dst[written] = 0;
    return written;
}

uint32_t StrUtf8ToUtf16(wchar* dst, const char* src, uint32_t dstChars, uint32_t srcBytes) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    uint32_t written = 0;
    uint32_t i = 0;
    while (written + 1 < dstChars && i < srcBytes && s[i]) {
        const uint32_t lead = s[i++];
        uint32_t value;
        uint32_t follow;
        if ((lead & 0xF0) == 0xE0) {
            value = lead & 0x0F;
            follow = 2;
        } else if ((lead & 0xE0) == 0xC0) {
            value = lead & 0x1F;
            follow = 1;
        } else if (lead < 0x80) {
            dst[written++] = static_cast<wchar>(lead);
            continue;
        } else {
            continue;
        }
        // A character cut short by the limit or a zero byte writes nothing;
        // the zero byte itself is never consumed.
        bool complete = true;
        for (uint32_t k = 0; k < follow; ++k) {
            if (i >= srcBytes || !s[i]) {
                complete = false;
                break;
            }
            const uint32_t byte = s[i++];
            if ((byte & 0xC0) == 0x80)
                value = (value << 6) | (byte & 0x3F);
        }
        if (complete)
            dst[written++] = static_cast<wchar>(value);
    }
    if (written < dstChars)
        dst[written] = 0;
    return written;
}

uint32_t StrUtf8Bytes(const wchar* src, uint32_t count) {
    uint32_t bytes = 1;
    for (uint32_t i = 0; i < count && src[i]; ++i)
        bytes += src[i] < 0x80 ? 1 : src[i] < 0x800 ? 2 : 3;
    return bytes;
}

uint32_t StrUtf8FitBytes(const char* text, uint32_t maxBytes) {
    uint32_t count = 0;
    while (count <= maxBytes && text[count])
        ++count;
    if (count > maxBytes) {
        count = maxBytes;
        while (count && (static_cast<uint8_t>(text[count]) & 0xC0) == 0x80)
            --count;
    }
    return count;
}

uint32_t StrCopyUtf8Cut(char* dst, const char* src, uint32_t dstBytes) {
    if (!dstBytes)
        return 0;
    const uint32_t count = StrUtf8FitBytes(src, dstBytes - 1);
    MemCopy(dst, src, count);
    dst[count] = 0;
    return count;
}

void StrCopyUtf8(char* dst, const char* src, uint32_t dstBytes, uint32_t srcBytes) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    uint32_t written = 0;
    uint32_t i = 0;
    while (i < srcBytes && s[i]) {
        const uint32_t lead = s[i];
        const uint32_t need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (!need || need > srcBytes - i)
            break;
        bool whole = true;
        for (uint32_t k = 1; k < need; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                whole = false;
                break;
            }
        }
        if (!whole || written >= dstBytes || need + 1 > dstBytes - written)
            break;
        for (uint32_t k = 0; k < need; ++k)
            dst[written++] = static_cast<char>(s[i + k]);
        i += need;
    }
    if (written < dstBytes)
        dst[written] = 0;
}

//============================================================================
// Numbers
//============================================================================

int32_t StrToInt(const char* string, const char** end, int base) {
    return ToInt(string, end, base);
}
int32_t StrToInt(const wchar* string, const wchar** end, int base) {
    return ToInt(string, end, base);
}
uint32_t StrToUnsigned(const char* string, const char** end, int base) {
    return ToUnsigned(string, end, base);
}
uint32_t StrToUnsigned(const wchar* string, const wchar** end, int base) {
    return ToUnsigned(string, end, base);
}
int64_t StrToInt64(const char* string, const char** end, int base) {
    return ToInt64(string, end, base);
}
uint64_t StrToUnsigned64(const char* string, const char** end, int base) {
    return ToUnsigned64(string, end, base);
}
uint64_t StrToUnsigned64(const wchar* string, const wchar** end, int base) {
    return ToUnsigned64(string, end, base);
}

bool StrParseHex(const char*& cursor, uint32_t byteCount, uint8_t* dst, const char* separators) {
    return ParseHex(cursor, byteCount, dst, separators);
}
bool StrParseHex(const wchar*& cursor, uint32_t byteCount, uint8_t* dst, const wchar* separators) {
    return ParseHex(cursor, byteCount, dst, separators);
}
bool StrParseGuid(const char* string, Guid* guid) {
    return ParseGuid(string, guid);
}
bool StrParseGuid(const wchar* string, Guid* guid) {
    return ParseGuid(string, guid);
}

bool Bytes16Equal(const void* a, const void* b) {
    uint32_t wa[4];
    uint32_t wb[4];
    memcpy(wa, a, 16);
    memcpy(wb, b, 16);
    return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}
bool GuidNotEqual(const Guid& a, const Guid& b) {
    return !Bytes16Equal(&a, &b);
}

//============================================================================
// Decimal output and tokenizing
//============================================================================

uint32_t StrFromUnsigned(char* dst, uint32_t size, uint32_t value) {
    return FromUnsigned(dst, size, value);
}
uint32_t StrFromUnsigned(wchar* dst, uint32_t size, uint32_t value) {
    return FromUnsigned(dst, size, value);
}

bool StrTokenize(const char*& cursor, char* dst, uint32_t size, const char* separators) {
    return TokenizeFixed(cursor, dst, size, separators);
}
bool StrTokenize(const wchar*& cursor, wchar* dst, uint32_t size, const wchar* separators) {
    return TokenizeFixed(cursor, dst, size, separators);
}
bool StrTokenizeToArray(TStrArray8* array, const char*& cursor, const char* separators) {
    return TokenizeArray(array, cursor, separators);
}
bool StrTokenizeToArray(TStrArray16* array, const wchar*& cursor, const wchar* separators) {
    return TokenizeArray(array, cursor, separators);
}

//============================================================================
// Character functions
//============================================================================

wchar StrHexDigit(uint32_t value) {
    return static_cast<wchar>("0123456789ABCDEF"[value & 15]);
}

uint32_t StrHexDigitValue(wchar ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return 0;
}

float StrToFloat(const wchar* string, const wchar** end) {
    // The characters a number can use (signs, digits, '.', exponent, hex,
    // "inf" and "nan(...)"), narrowed for strtod.
    auto usable = [](wchar ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
               ch == u'.' || ch == u'+' || ch == u'-' || ch == u'(' || ch == u')' || ch == u'_' || ch == u' ' ||
               (ch >= u'\t' && ch <= u'\r');
    };
    uint32_t count = 0;
    while (string[count] && usable(string[count]))
        ++count;
    char local[128];
    char* text = count < sizeof(local) ? local
                                       : static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, count + 1, MEM_CATEGORY_STRING));
    for (uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(string[i]);
    text[count] = 0;
    char* stop = text;
    const double value = strtod(text, &stop);
    if (end)
        *end = string + (stop - text);
    if (text != local)
        MemFree(text);
    // Out of the float's range: infinity, as the conversion gives in IEEE.
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}
