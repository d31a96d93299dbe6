// The printf-style formatter for 8-bit and 16-bit output, and the functions
// that format into fixed buffers and growable arrays.

#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace {

// The bounded output: counts every character, stores while room remains for
// the terminator.
template <typename C>
struct TOut {
    // May be null when room is 0, because both stores and the terminator are then skipped. Format
    // called with size 0 therefore only measures.
    C* dst;
    size_t room;  // characters that may be stored (size - 1, or 0)
    // Counts the characters produced, not those stored, so it can run past room. Format relies on
    // this to return the full length of text that was cut off.
    size_t pos = 0;

    void Put(C ch) {
        if (pos < room)
            dst[pos] = ch;
        ++pos;
    }
    void Fill(C ch, size_t n) {
        if (pos < room) {
            // The test above guarantees pos < room, so room - pos cannot wrap. With room 7, pos 5
            // and n 4, two characters are stored and pos still advances to 9.
            const size_t take = n < room - pos ? n : room - pos;
            for (size_t i = 0; i < take; ++i)
                dst[pos + i] = ch;
        }
        pos += n;
    }
    // Copies n characters of either type. Equal types go through memcpy; a differing source is
    // widened one byte at a time. Like Put and Fill, it stores only what fits but counts all of n.
    template <typename S>
    void Copy(const S* src, size_t n) {
        if (pos < room) {
            const size_t take = n < room - pos ? n : room - pos;
            if constexpr (std::is_same_v<S, C>) {
                memcpy(dst + pos, src, take * sizeof(C));
            } else {
                // The step through uint8_t stops sign extension where char is signed: byte 0xE9
                // becomes unit 0x00E9, not 0xFFE9.
                for (size_t i = 0; i < take; ++i)
                    dst[pos + i] = static_cast<C>(static_cast<uint8_t>(src[i]));
            }
        }
        pos += n;
    }
};

// The length modifier as parsed. It selects the type that Format reads with va_arg, so a modifier
// that disagrees with the passed argument reads the wrong type. For c and s only LEN_H and LEN_L
// have an effect, and for floating point only LEN_LONG_DOUBLE.
enum ELength {
    LEN_NONE,
    LEN_HH,
    LEN_H,
    LEN_L,
    LEN_LL,
    LEN_J,
    LEN_Z,
    LEN_T,
    LEN_LONG_DOUBLE,
    LEN_I32,
    LEN_I64,
};

// One parsed conversion specification. Format starts each % with a fresh one, so no flag carries
// over to the next conversion.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    // Stays within 0 to INT_MAX: a negative * argument is turned into the left flag plus a
    // positive width. The casts to size_t in the padding code depend on that.
    int width = 0;
    // Zero is a real precision and differs from none: %.0s prints nothing, while %s prints the
    // whole string.
    int precision = -1;  // none
    ELength length = LEN_NONE;
};

// Emits the spaces of a right-aligned field. It pairs with PadAfter: both must get the same
// length, and since they test opposite values of left, at most one of them writes. A length at or
// above the width adds nothing, so a field is not cut to its width.
template <typename C>
void PadBefore(TOut<C>& out, const Conversion& conv, size_t length) {
    if (!conv.left && static_cast<size_t>(conv.width) > length)
        out.Fill(' ', conv.width - length);
}
template <typename C>
void PadAfter(TOut<C>& out, const Conversion& conv, size_t length) {
    if (conv.left && static_cast<size_t>(conv.width) > length)
        out.Fill(' ', conv.width - length);
}

//============================================================================
// Integers
//============================================================================

template <typename C>
void EmitInteger(TOut<C>& out, const Conversion& conv, uint64_t value, bool negative, bool isSigned, unsigned base,
                 bool upper) {
    // The largest 64-bit value takes 22 digits in octal, the longest of the bases used here, so 24
    // is enough.
    char digits[24];
    size_t count = 0;
    const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Zero with an explicit precision of 0 yields no digits at all, as in C. In the other cases
    // the do loop writes at least one digit, so plain zero prints as 0.
    if (value || conv.precision != 0) {
        char* end = digits + sizeof(digits);
        char* p = end;
        do {
            *--p = letters[value % base];
            value /= base;
        } while (value);
        count = static_cast<size_t>(end - p);
        // The digits were built backwards from the end of the buffer. Moving them to the front
        // lets later code test digits[0]; the ranges can overlap, hence memmove.
        memmove(digits, p, count);
    }

    char prefix[2];
    size_t prefixLength = 0;
    // Sign flags matter only for signed conversions. A minus comes before plus, and plus before
    // space, so at most one sign character is written.
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (conv.plus)
            prefix[prefixLength++] = '+';
        else if (conv.space)
            prefix[prefixLength++] = ' ';
    }
    // As in C, the # flag gives no 0x prefix to a zero value, whether it printed as 0 or as no
    // digits.
    const bool nonzero = count && !(count == 1 && digits[0] == '0');
    if (conv.alt && base == 16 && nonzero) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }

    // Precision is a minimum digit count: %.5d of 42 has count 2 and gets three zeros, giving
    // 00042.
    size_t zeros = conv.precision > 0 && static_cast<size_t>(conv.precision) > count ? conv.precision - count : 0;
    // For octal, # ensures a leading 0 and adds one only if neither the precision nor the digits
    // supply it. 8 becomes 010, zero stays 0, and zero with precision 0 prints a single 0.
    if (conv.alt && base == 8 && !zeros && (!count || digits[0] != '0'))
        zeros = 1;
    size_t length = prefixLength + zeros + count;
    // The 0 flag turns the padding into digits, after the sign or prefix. %06d of -42 has length
    // 3, so three zeros are added and -00042 comes out. A precision or the - flag turns this off.
    // Setting length to the width also keeps the two Pad calls from adding spaces.
    if (!conv.left && conv.zero && conv.precision < 0 && static_cast<size_t>(conv.width) > length) {
        zeros += conv.width - length;
        length = conv.width;
    }

    PadBefore(out, conv, length);
    out.Copy(prefix, prefixLength);
    out.Fill('0', zeros);
    out.Copy(digits, count);
    PadAfter(out, conv, length);
}

//============================================================================
// Strings
//============================================================================

// The units before the terminator of a 16-bit string, eight at a time. It
// reads whole aligned 16-byte blocks, which never cross a page, so it may look
// past the terminator within the terminator's block (hidden from the address
// sanitizer, which would take that for an overrun).
__attribute__((no_sanitize("address"))) size_t Length16(const wchar* str) {
    const auto address = reinterpret_cast<uintptr_t>(str);
    // At an odd address the units do not line up with the 16-bit lanes of an aligned block, so the
    // compare below would miss the terminator. Such a string is scanned one unit at a time.
    if (address & 1) {
        size_t n = 0;
        while (str[n])
            ++n;
        return n;
    }
    // Rounds down to the 16-byte boundary that _mm_load_si128 requires, so the first block may
    // begin before the string.
    const auto* block = reinterpret_cast<const __m128i*>(address & ~uintptr_t(15));
    const __m128i zero = _mm_setzero_si128();
    // Bytes of the first block before the string do not count.
    uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero))) &
                     (~0u << (address & 15));
    while (!found)
        found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(++block), zero)));
    // The mask has one bit per byte, so its lowest set bit is the byte offset of the first zero
    // unit. For a string starting at offset 6 of a block with its terminator at offset 12, the
    // difference is 6 bytes, or 3 units.
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + static_cast<uint32_t>(__builtin_ctz(found));
    return (end - address) / sizeof(wchar);
}

// Writes (or with out null only measures) the text of src in the output's
// character type, at most limit characters, never splitting a character.
// Returns the characters produced.
template <typename C, typename S>
size_t EmitText(TOut<C>* out, const S* src, size_t limit) {
    size_t produced = 0;
    if constexpr (std::is_same_v<S, C>) {
        if constexpr (std::is_same_v<C, char>) {
            // strnlen looks at no more than limit bytes, so with a precision the source does not
            // need a terminator within that range.
            produced = limit == SIZE_MAX ? strlen(src) : strnlen(src, limit);
        } else if (limit == SIZE_MAX) {
            produced = Length16(src);
        } else {
            // The limit is tested before the unit is read, so a 16-bit array without a terminator
            // can be printed with a precision no greater than its length.
            while (produced < limit && src[produced])
                ++produced;
        }
        if (out)
            out->Copy(src, produced);
    } else if constexpr (std::is_same_v<C, char>) {
        // 16-bit text into 8-bit output: UTF-8, up to 3 bytes per unit.
        for (; *src; ++src) {
            const uint32_t unit = *src;
            char bytes[3];
            size_t n;
            if (unit < 0x80) {
                bytes[0] = static_cast<char>(unit);
                n = 1;
            } else if (unit < 0x800) {
                bytes[0] = static_cast<char>(0xC0 | (unit >> 6));
                bytes[1] = static_cast<char>(0x80 | (unit & 0x3F));
                n = 2;
            } else {
                bytes[0] = static_cast<char>(0xE0 | (unit >> 12));
                bytes[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                bytes[2] = static_cast<char>(0x80 | (unit & 0x3F));
                n = 3;
            }
            // produced never exceeds limit, so the subtraction cannot wrap. The limit counts
            // output bytes: with limit 4, two 3-byte characters stop after the first and return 3.
            if (n > limit - produced)
                break;
            if (out)
                out->Copy(bytes, n);
            produced += n;
        }
    } else {
        // 8-bit text into 16-bit output: read as UTF-8, leniently (four-byte
        // sequences and stray bytes are dropped).
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
        // The limit counts 16-bit units written here, not bytes read. The sequence E2 82 AC uses
        // up one of them.
        while (*s && produced < limit) {
            uint32_t value = *s++;
            uint32_t follow;
            if (value < 0x80) {
                // follow is the number of continuation bytes still expected, and the mask in each
                // lead-byte case keeps the payload bits. E2 82 AC starts with value 2, then
                // becomes 0x82, then 0x20AC.
                follow = 0;
            } else if ((value & 0xE0) == 0xC0) {
                value &= 0x1F;
                follow = 1;
            } else if ((value & 0xF0) == 0xE0) {
                value &= 0x0F;
                follow = 2;
            } else {
                // Drops just this byte. The continuation bytes after a four-byte lead match none
                // of the cases either, so they end up here one by one.
                continue;
            }
            bool complete = true;
            for (uint32_t k = 0; k < follow; ++k) {
                // Checked before each read so that a sequence cut short by the terminator does not
                // carry s past the end. The unfinished character is not written.
                if (!*s) {
                    complete = false;
                    break;
                }
                const uint32_t byte = *s++;
                if ((byte & 0xC0) == 0x80)
                    value = (value << 6) | (byte & 0x3F);
            }
            if (!complete)
                break;
            if (out)
                out->Put(static_cast<C>(value));
            ++produced;
        }
    }
    return produced;
}

// Prints a string of either character type within a field. Precision limits the output in
// characters of type C, and a null pointer prints as (null), also subject to precision, so %.3s of
// null gives (nu.
template <typename C, typename S>
void EmitString(TOut<C>& out, const Conversion& conv, const S* src) {
    static const S nullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!src)
        src = nullText;
    const size_t limit = conv.precision < 0 ? SIZE_MAX : static_cast<size_t>(conv.precision);
    // Without a width no padding is possible, so the measuring pass is skipped.
    if (!conv.width) {
        EmitText(&out, src, limit);
        return;
    }
    // Padding on the left has to be written before the text, so the length is measured first. The
    // same limit goes to both passes, which makes the measured length match what is written.
    const size_t length = EmitText<C, S>(nullptr, src, limit);
    PadBefore(out, conv, length);
    EmitText(&out, src, limit);
    PadAfter(out, conv, length);
}

// Prints one character of type S. The width counts output characters, so a 16-bit unit that
// becomes three UTF-8 bytes gets two spaces in a field of 5.
template <typename C, typename S>
void EmitChar(TOut<C>& out, const Conversion& conv, S ch) {
    const S text[2] = {ch, 0};
    if constexpr (std::is_same_v<S, C>) {
        PadBefore(out, conv, 1);
        out.Put(ch);
        PadAfter(out, conv, 1);
    } else if constexpr (std::is_same_v<C, char>) {
        // A zero character counts as one output character. EmitText would take it for the
        // terminator and write nothing, so it is measured and stored separately here.
        const size_t length = ch ? EmitText<C, S>(nullptr, text, SIZE_MAX) : 1;
        PadBefore(out, conv, length);
        if (ch)
            EmitText(&out, text, SIZE_MAX);
        else
            out.Put(0);
        PadAfter(out, conv, length);
    } else {
        // One byte widens to the unit of the same value.
        PadBefore(out, conv, 1);
        out.Put(static_cast<C>(static_cast<uint8_t>(ch)));
        PadAfter(out, conv, 1);
    }
}

//============================================================================
// Floating point, through the C runtime's narrow formatter
//============================================================================

// Decimal digits of value, at the end of the buffer before end; returns the
// first.
inline char* U64Digits(char* end, uint64_t value) {
    // The do loop writes one digit even for 0, which gives the 0 before the point in 0.5.
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    return end;
}

// 10^19 is the largest power of ten that fits in 64 bits. It also bounds the product in EmitFixed:
// a fraction below 2^53 times 10^19 stays under 2^117, well within 128 bits.
constexpr int FIXED_MAX_PRECISION = 19;

// %f of a finite double below 2^64 with at most 19 decimals, rounded from its
// exact binary value to the nearest, ties to the even digit, as the C library
// does: value = m * 2^-s, the integer part m >> s, the fraction (the low s bits)
// times 10^precision shifted down by s in 128 bits. False when the value is
// out of that range, for the C library to format.
template <typename C>
bool EmitFixed(TOut<C>& out, const Conversion& conv, double value, int precision) {
    static constexpr uint64_t POW10[FIXED_MAX_PRECISION + 1] = {1ull,
                                                                10ull,
                                                                100ull,
                                                                1000ull,
                                                                10000ull,
                                                                100000ull,
                                                                1000000ull,
                                                                10000000ull,
                                                                100000000ull,
                                                                1000000000ull,
                                                                10000000000ull,
                                                                100000000000ull,
                                                                1000000000000ull,
                                                                10000000000000ull,
                                                                100000000000000ull,
                                                                1000000000000000ull,
                                                                10000000000000000ull,
                                                                100000000000000000ull,
                                                                1000000000000000000ull,
                                                                10000000000000000000ull};
    if (precision > FIXED_MAX_PRECISION)
        return false;
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    // Taken from the sign bit rather than by comparing with 0, so negative zero keeps its minus
    // sign, as do small negatives that round to 0.
    const bool negative = bits >> 63;
    const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((1ull << 52) - 1);
    // Infinity and NaN go back to the caller. Each false return comes before any output, so
    // EmitFloat can start over with snprintf.
    if (exponentField == 0x7FF)
        return false;
    int shift;  // value = mantissa * 2^-shift
    if (exponentField) {
        // Normal numbers have an implied leading 1 bit. 1075 is the exponent bias 1023 plus the 52
        // fraction bits, so 1.0, with field 1023, gets shift 52.
        mantissa |= 1ull << 52;
        shift = 1075 - exponentField;
    } else {
        // Subnormals have no implied bit and share the scale of exponent field 1.
        shift = 1074;
    }
    // At most 11 bits to the left keep the integer part within 64 bits.
    if (shift < -11)
        return false;

    uint64_t integer;
    uint64_t fraction = 0;
    if (shift <= 0) {
        integer = mantissa << -shift;
    } else if (shift >= 128) {
        // Below 2^-75: every decimal up to the 19th is 0, with no tie.
        integer = 0;
    } else {
        // Shifting a 64-bit value by 64 or more is undefined in C++, and from shift 53 on the
        // integer part is 0 anyway. In that case the whole mantissa is fraction.
        integer = shift < 64 ? mantissa >> shift : 0;
        const uint64_t low = shift < 64 ? mantissa & ((1ull << shift) - 1) : mantissa;
        const unsigned __int128 scaled = static_cast<unsigned __int128>(low) * POW10[precision];
        const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
        const unsigned __int128 rest = scaled & (one - 1);
        const unsigned __int128 half = one >> 1;
        fraction = static_cast<uint64_t>(scaled >> shift);
        // The digit that decides a tie is the last one printed: the last decimal, or the last
        // integer digit when precision is 0. 2.5 with %.0f is a tie on an even 2 and stays 2; 3.5
        // ties on an odd 3 and becomes 4.
        const uint64_t last = precision ? fraction : integer;
        if (rest > half || (rest == half && (last & 1))) {
            // Rounding can carry into the integer part. 9.999 with two decimals gives fraction 99,
            // which rounds to 100, equal to POW10[2], so the result is 10.00. With precision 0 the
            // limit is 1, so rounding up goes straight to the integer.
            if (++fraction == POW10[precision]) {
                fraction = 0;
                ++integer;
            }
        }
    }

    // sign, up to 20 integer digits, the point, up to 19 decimals
    char text[48];
    char* const end = text + sizeof(text);
    char* p = end;
    if (precision) {
        // Runs exactly precision times rather than until fraction is 0, so leading zeros survive:
        // fraction 5 with precision 2 prints as 05.
        for (int i = 0; i < precision; ++i) {
            *--p = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
    }
    if (precision || conv.alt)
        *--p = '.';
    p = U64Digits(p, integer);
    char sign = 0;
    if (negative)
        sign = '-';
    else if (conv.plus)
        sign = '+';
    else if (conv.space)
        sign = ' ';

    const size_t digits = static_cast<size_t>(end - p);
    const size_t length = digits + (sign ? 1 : 0);
    const bool zeroPad = conv.zero && !conv.left;
    // Spaces go before the sign but zeros go after it, hence the two separate steps. %08.2f of
    // -1.5 has length 5 and prints -0001.50.
    if (!zeroPad)
        PadBefore(out, conv, length);
    if (sign)
        out.Put(static_cast<C>(sign));
    if (zeroPad && static_cast<size_t>(conv.width) > length)
        out.Fill('0', conv.width - length);
    out.Copy(p, digits);
    PadAfter(out, conv, length);
    return true;
}

// Tries EmitFixed for f and F of a plain double. Everything else, including what EmitFixed
// declines, is rebuilt as a narrow format string for snprintf, whose output is then copied into
// the output's character type.
template <typename C>
void EmitFloat(TOut<C>& out, const Conversion& conv, char conversion, long double value, bool isLong) {
    if (!isLong && (conversion == 'f' || conversion == 'F') &&
        EmitFixed(out, conv, static_cast<double>(value), conv.precision < 0 ? 6 : conv.precision))
        return;
    char format[16];
    size_t n = 0;
    format[n++] = '%';
    if (conv.left)
        format[n++] = '-';
    if (conv.plus)
        format[n++] = '+';
    if (conv.space)
        format[n++] = ' ';
    if (conv.alt)
        format[n++] = '#';
    if (conv.zero)
        format[n++] = '0';
    // Width and precision are passed as int arguments, so their digits need not be written and the
    // format stays within 16 characters.
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    if (isLong)
        format[n++] = 'L';
    format[n++] = conversion;
    format[n] = 0;
    // A missing precision is the default one, except for %a, whose default is
    // the exact representation.
    const char* fmt = format;
    char noPrecision[16];
    if (conv.precision < 0) {
        size_t m = 0;
        // Copies the format without its .* pair. The snprintf call must then leave out the
        // precision argument too, which is why the calls below come in two forms.
        for (size_t i = 0; format[i]; ++i) {
            if (format[i] == '.' && format[i + 1] == '*') {
                ++i;
                continue;
            }
            noPrecision[m++] = format[i];
        }
        noPrecision[m] = 0;
        fmt = noPrecision;
    }

    char local[512];
    char* buffer = local;
    int length;
    // At most two passes. The first uses the local buffer; if the text does not fit, snprintf has
    // returned the length needed and the second pass writes into an allocation of that length plus
    // one. %.600f of 1e300 needs 902 characters and takes both passes.
    for (int pass = 0;; ++pass) {
        const size_t size = buffer == local ? sizeof(local) : static_cast<size_t>(length) + 1;
        if (conv.precision < 0)
            length = isLong ? snprintf(buffer, size, fmt, conv.width, value)
                            : snprintf(buffer, size, fmt, conv.width, static_cast<double>(value));
        else
            length = isLong ? snprintf(buffer, size, fmt, conv.width, conv.precision, value)
                            : snprintf(buffer, size, fmt, conv.width, conv.precision, static_cast<double>(value));
        if (length < 0) {
            // On an snprintf error the conversion prints nothing. It leaves by break so that an
            // allocated buffer still reaches MemFree below.
            length = 0;
            break;
        }
        if (static_cast<size_t>(length) < size || pass)
            break;
        buffer = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(length) + 1,
                                              MEM_CATEGORY_STRING));
    }
    out.Copy(buffer, static_cast<size_t>(length));
    if (buffer != local)
        MemFree(buffer);
}

//============================================================================
// The format loop
//============================================================================

template <typename C>
inline bool IsDigit(C ch) {
    return ch >= '0' && ch <= '9';
}

template <typename C>
int ParseCount(const C*& p) {
    int value = 0;
    for (; IsDigit(*p); ++p) {
        // Saturates rather than overflowing. Once value is INT_MAX it fails this test for each
        // further digit and stays there.
        if (value < INT_MAX / 10)
            value = value * 10 + (*p - '0');
        else
            value = INT_MAX;
    }
    return value;
}

// Formats into dst and returns the full length without the terminator, even if the text was cut
// off, or -1 if that length exceeds INT_MAX. It reads args directly, so a caller that needs the
// list again must pass a copy.
template <typename C>
int Format(C* dst, size_t size, const C* format, va_list args) {
    ASSERTMSG(format, "format");
    using Other = std::conditional_t<std::is_same_v<C, char>, wchar, char>;
    TOut<C> out{dst, size ? size - 1 : 0};

    const C* p = format;
    for (;;) {
        const C* run = p;
        while (*p && *p != '%')
            ++p;
        if (p != run)
            out.Copy(run, static_cast<size_t>(p - run));
        if (!*p)
            break;
        // Kept at the % so that an unknown or unfinished conversion can be written out as it
        // stood.
        const C* start = p++;

        Conversion conv;
        // Flags may come in any order and may repeat. A leading 0 is taken here as a flag, so
        // ParseCount sees the width without it.
        for (;; ++p) {
            if (*p == '-')
                conv.left = true;
            else if (*p == '+')
                conv.plus = true;
            else if (*p == ' ')
                conv.space = true;
            else if (*p == '#')
                conv.alt = true;
            else if (*p == '0')
                conv.zero = true;
            else
                break;
        }
        if (*p == '*') {
            ++p;
            const int width = va_arg(args, int);
            if (width < 0) {
                conv.left = true;
                // -INT_MIN does not fit in an int, so that one value is clamped.
                conv.width = width == INT_MIN ? INT_MAX : -width;
            } else {
                conv.width = width;
            }
        } else {
            conv.width = ParseCount(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                const int precision = va_arg(args, int);
                // As in C, a negative precision argument counts as no precision given.
                conv.precision = precision < 0 ? -1 : precision;
            } else {
                conv.precision = ParseCount(p);
            }
        }
        switch (*p) {
            case 'h':
                ++p;
                conv.length = LEN_H;
                if (*p == 'h') {
                    ++p;
                    conv.length = LEN_HH;
                }
                break;
            case 'l':
                ++p;
                conv.length = LEN_L;
                if (*p == 'l') {
                    ++p;
                    conv.length = LEN_LL;
                }
                break;
            case 'j':
                ++p;
                conv.length = LEN_J;
                break;
            case 'z':
                ++p;
                conv.length = LEN_Z;
                break;
            case 't':
                ++p;
                conv.length = LEN_T;
                break;
            case 'L':
                ++p;
                conv.length = LEN_LONG_DOUBLE;
                break;
            case 'I':
                ++p;
                if (p[0] == '6' && p[1] == '4') {
                    p += 2;
                    conv.length = LEN_I64;
                } else if (p[0] == '3' && p[1] == '2') {
                    p += 2;
                    conv.length = LEN_I32;
                } else {
                    conv.length = sizeof(void*) == 8 ? LEN_I64 : LEN_I32;
                }
                break;
            default:
                break;
        }

        const C conversion = *p;
        switch (conversion) {
            case 'd':
            case 'i': {
                int64_t value;
                switch (conv.length) {
                    case LEN_HH:
                        // Small types arrive promoted to int, and the cast cuts them back: %hhd of
                        // 300 prints 44.
                        value = static_cast<signed char>(va_arg(args, int));
                        break;
                    case LEN_H:
                        value = static_cast<short>(va_arg(args, int));
                        break;
                    case LEN_L:
                        value = va_arg(args, long);
                        break;
                    case LEN_LL:
                    case LEN_LONG_DOUBLE:
                    case LEN_I64:
                        value = va_arg(args, long long);
                        break;
                    case LEN_J:
                        value = va_arg(args, intmax_t);
                        break;
                    case LEN_Z:
                    case LEN_T:
                        value = va_arg(args, ptrdiff_t);
                        break;
                    default:
                        value = va_arg(args, int);
                        break;
                }
                const bool negative = value < 0;
                // Negating as unsigned gives the right magnitude even for the lowest int64_t,
                // whose positive value does not fit in the signed type.
                const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
                EmitInteger(out, conv, magnitude, negative, true, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                uint64_t value;
                switch (conv.length) {
                    case LEN_HH:
                        value = static_cast<unsigned char>(va_arg(args, unsigned));
                        break;
                    case LEN_H:
                        value = static_cast<unsigned short>(va_arg(args, unsigned));
                        break;
                    case LEN_L:
                        value = va_arg(args, unsigned long);
                        break;
                    case LEN_LL:
                    case LEN_LONG_DOUBLE:
                    case LEN_I64:
                        value = va_arg(args, unsigned long long);
                        break;
                    case LEN_J:
                        value = va_arg(args, uintmax_t);
                        break;
                    case LEN_Z:
                    case LEN_T:
                        value = va_arg(args, size_t);
                        break;
                    default:
                        value = va_arg(args, unsigned);
                        break;
                }
                const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
                EmitInteger(out, conv, value, false, false, base, conversion == 'X');
                break;
            }
            case 'p': {
                // Hexadecimal of pointer width, upper case.
                Conversion pointer;
                // Only the alignment and width carry over. Precision of two digits per byte pads
                // with zeros, so on a 64-bit target 0x1234 prints as 0000000000001234, without a
                // 0x prefix.
                pointer.left = conv.left;
                pointer.width = conv.width;
                pointer.precision = 2 * sizeof(void*);
                const uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                EmitInteger(out, pointer, value, false, false, 16, true);
                break;
            }
            case 'c':
            case 'C': {
                // The conversion's own character type, unless h (8-bit) or
                // l (16-bit) names one.
                bool wide = (conversion == 'c') == std::is_same_v<C, wchar>;
                if (conv.length == LEN_H)
                    wide = false;
                else if (conv.length == LEN_L)
                    wide = true;
                const int value = va_arg(args, int);
                if (wide == std::is_same_v<C, wchar>)
                    EmitChar<C, C>(out, conv, static_cast<C>(value));
                else
                    EmitChar<C, Other>(out, conv, static_cast<Other>(value));
                break;
            }
            case 's':
            case 'S': {
                // The lower-case letter means the format's own character type and the upper-case
                // one the other type: %S in an 8-bit format takes a 16-bit string, and in a 16-bit
                // format an 8-bit one. With h or l the letter's case no longer matters.
                bool wide = (conversion == 's') == std::is_same_v<C, wchar>;
                if (conv.length == LEN_H)
                    wide = false;
                else if (conv.length == LEN_L)
                    wide = true;
                if (wide == std::is_same_v<C, wchar>)
                    EmitString<C, C>(out, conv, va_arg(args, const C*));
                else
                    EmitString<C, Other>(out, conv, va_arg(args, const Other*));
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                const bool isLong = conv.length == LEN_LONG_DOUBLE;
                // A double converts to long double without loss, so EmitFloat gets the exact value
                // back when it casts to double.
                const long double value = isLong ? va_arg(args, long double) : va_arg(args, double);
                EmitFloat(out, conv, static_cast<char>(conversion), value, isLong);
                break;
            }
            case '%':
                out.Put('%');
                break;
            default:
                // Unknown conversions (and %n) are written as they stand.
                if (!conversion) {
                    // The format ended inside a conversion, so 100% prints as 100%. The jump skips
                    // the ++p below, which would step past the terminator.
                    out.Copy(start, static_cast<size_t>(p - start));
                    goto done;
                }
                out.Copy(start, static_cast<size_t>(p + 1 - start));
                break;
        }
        ++p;
    }
done:
    // The terminator goes after the text, or into the last element if the text was cut off. With
    // size 0 nothing is written.
    if (size)
        dst[out.pos < out.room ? out.pos : out.room] = 0;
    return out.pos > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(out.pos);
}

// Unlike Format, returns the number of characters stored: 11 characters into size 8 store 7 and
// return 7. A result of size - 1 can therefore mean either an exact fit or a cut.
template <typename C>
int PrintfV(C* dst, uint32_t size, const C* format, va_list args) {
    if (!size)
        return 0;
    const int result = Format(dst, size, format, args);
    if (result < 0 || static_cast<uint32_t>(result) >= size) {
        dst[size - 1] = 0;
        return static_cast<int>(size - 1);
    }
    return result;
}

// Appends formatted text to a growable array and leaves it terminated. It formats straight into
// the array's tail and retries with a larger tail if the text did not fit.
template <typename C, typename A>
void PrintfAppendV(TFArray<C, A>* array, const C* format, va_list args) {
    // Removes an existing terminator so the new text joins the old: an array holding ab and its
    // zero has count 3, and base becomes 2. An array without a terminator, or an empty one, is
    // appended to as it is.
    if (array->Count() && !array->Top())
        array->Truncate(array->Count() - 1);
    const uint32_t base = array->Count();
    uint32_t size = 128;
    int result;
    for (;;) {
        // Must come before Ptr() is read, because growing the array may move its storage.
        array->SetCount(base + size);
        va_list copy;
        // Each attempt consumes its argument list, so every pass works on a fresh copy.
        va_copy(copy, args);
        result = Format(array->Ptr() + base, size, format, copy);
        va_end(copy);
        if (result >= 0 && static_cast<uint32_t>(result) < size)
            break;
        ASSERTMSG(result >= 0, "result >= 0");
        // The whole length is known: double straight to the first size that
        // holds it.
        while (size <= static_cast<uint32_t>(result))
            size *= 2;
    }
    // Cuts the unused tail but keeps the terminator, hence the + 1. Appending cd to ab leaves a
    // count of 5.
    array->Truncate(base + static_cast<uint32_t>(result) + 1);
    ASSERTMSG(!array->Top(), "!*dest->Top()");
}

}  // namespace

int StrFormatV(char* dst, size_t size, const char* format, va_list args) {
    // Formats from a copy, so the caller's args can be used again afterwards, for example to
    // measure with size 0 first and then format.
    va_list copy;
    va_copy(copy, args);
    const int result = Format(dst, size, format, copy);
    va_end(copy);
    return result;
}
int StrFormatV(wchar* dst, size_t size, const wchar* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int result = Format(dst, size, format, copy);
    va_end(copy);
    return result;
}

int StrPrintf(char* dst, uint32_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = PrintfV(dst, size, format, args);
    va_end(args);
    return result;
}
int StrPrintf(wchar* dst, uint32_t size, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = PrintfV(dst, size, format, args);
    va_end(args);
    return result;
}
int StrPrintfV(char* dst, uint32_t size, const char* format, va_list args) {
    // Passes args on without a copy, so after the call the caller may only end the list, not read
    // from it again.
    return PrintfV(dst, size, format, args);
}
int StrPrintfV(wchar* dst, uint32_t size, const wchar* format, va_list args) {
    return PrintfV(dst, size, format, args);
}

void StrPrintfAppend(TStrArray8* array, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintfAppendV(array, format, args);
    va_end(args);
}
void StrPrintfAppend(TStrArray16* array, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    PrintfAppendV(array, format, args);
    va_end(args);
}
void StrPrintfAppendV(TStrArray8* array, const char* format, va_list args) {
    // The caller's args remain usable here, since PrintfAppendV reads only from copies.
    PrintfAppendV(array, format, args);
}
void StrPrintfAppendV(TStrArray16* array, const wchar* format, va_list args) {
    PrintfAppendV(array, format, args);
}
