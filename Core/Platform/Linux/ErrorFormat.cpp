// A printf subset for the error path: no allocation, no lock, no locale.

#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Linux/ErrorInternal.h"

namespace {

// Formats text into fixed buffers and narrows UTF-16 to UTF-8 for the error path. ErrorFormat
// wraps ErrorFormatV, which walks the format once, reads flags, width, precision and length in
// that order, and sends each conversion through FormatField for padding. Numbers first become
// digits in FormatUnsigned, with sign or base prefix kept apart so that zeros can go between them.
// Output that does not fit is cut, and both public routes return the length actually stored.
void FormatField(ErrorTextOut* out, const char* text, int textLength, bool leftAlign, int width, char pad,
                 const char* prefix) {
    int prefixLength = 0;
    while (prefix && prefix[prefixLength])
        ++prefixLength;
    const int fill = width > textLength + prefixLength ? width - textLength - prefixLength : 0;
    // Blanks go before the prefix and zeros after it: -42 in width 5 has a fill of 2 and gives "
    // -42" or "-0042".
    if (!leftAlign && pad == ' ')
        out->Repeat(' ', fill);
    for (int i = 0; i < prefixLength; ++i)
        out->Put(prefix[i]);
    if (!leftAlign && pad == '0')
        out->Repeat('0', fill);
    for (int i = 0; i < textLength; ++i)
        out->Put(text[i]);
    if (leftAlign)
        out->Repeat(' ', fill);
}

// Returns the digit count and writes no terminator. Digits come out lowest first and are then
// reversed: 26 in base 16 yields 'a', '1' and ends as "1a". The do loop makes 0 print as "0". A
// 64-bit value needs at most 20 decimal digits, so 32 are enough for bases 10 and 16.
int FormatUnsigned(char* digits, unsigned long long value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[32];
    int count = 0;
    do {
        reversed[count++] = set[value % base];
        value /= base;
    } while (value);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

int ErrorFormatV(char* dst, uint32_t size, const char* format, va_list args) {
    ErrorTextOut out{dst, size, 0};
    // There is no room even for a terminator, so dst is left untouched.
    if (!size)
        return 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        bool leftAlign = false;
        bool alternate = false;
        bool plus = false;
        bool space = false;
        char pad = ' ';
        // Flags may come in any order. A '0' is a flag only here, before the width: in "%08x" the
        // 0 selects zero padding and the 8 is the width.
        for (;; ++p) {
            if (*p == '-')
                leftAlign = true;
            else if (*p == '0')
                pad = '0';
            else if (*p == '#')
                alternate = true;
            else if (*p == '+')
                plus = true;
            else if (*p == ' ')
                space = true;
            else
                break;
        }
        int width = 0;
        if (*p == '*') {
            width = va_arg(args, int);
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width = width * 10 + (*p++ - '0');
        }
        // -1 means no limit. Precision is parsed for every conversion, which also consumes a '*'
        // argument, but only %s uses it.
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision = precision * 10 + (*p++ - '0');
            }
        }
        int longs = 0;
        bool sizeT = false;
        for (;; ++p) {
            if (*p == 'l')
                ++longs;
            else if (*p == 'z')
                sizeT = true;
            else if (*p != 'h')
                break;
        }
        // As in printf, '-' overrides '0': zeros to the right of a number would change its value.
        if (leftAlign)
            pad = ' ';
        char digits[40];
        switch (*p) {
            case 'd':
            case 'i': {
                long long value = longs >= 2            ? va_arg(args, long long)
                                  : longs == 1 || sizeT ? va_arg(args, long)
                                                        : va_arg(args, int);
                const bool negative = value < 0;
                // Negated as unsigned, because the smallest long long has no positive counterpart:
                // it gives 9223372036854775808 without signed overflow.
                const unsigned long long magnitude =
                    negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
                const int count = FormatUnsigned(digits, magnitude, 10, false);
                FormatField(&out, digits, count, leftAlign, width, pad,
                            negative ? "-"
                            : plus   ? "+"
                            : space  ? " "
                                     : nullptr);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long long value = longs >= 2            ? va_arg(args, unsigned long long)
                                           : longs == 1 || sizeT ? va_arg(args, unsigned long)
                                                                 : va_arg(args, unsigned);
                const unsigned base = *p == 'u' ? 10 : 16;
                const int count = FormatUnsigned(digits, value, base, *p == 'X');
                FormatField(&out, digits, count, leftAlign, width, pad,
                            alternate && base == 16 && value ? (*p == 'X' ? "0X" : "0x") : nullptr);
                break;
            }
            case 'p': {
                const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                int count = FormatUnsigned(digits, value, 16, false);
                // Full width, as the OS formatter prints pointers.
                char padded[32];
                const int full = static_cast<int>(sizeof(void*) * 2);
                int i = 0;
                // On a 64-bit system 0x7f is filled up with 14 zeros to 16 digits. No 0x is added;
                // the format string has to supply it.
                for (; i < full - count; ++i)
                    padded[i] = '0';
                for (int j = 0; j < count; ++j)
                    padded[i++] = digits[j];
                FormatField(&out, padded, i, leftAlign, width, ' ', nullptr);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text)
                    text = "(null)";
                int length = 0;
                // The limit is tested before the character is read, so with a precision the text
                // need not be terminated.
                while ((precision < 0 || length < precision) && text[length])
                    ++length;
                FormatField(&out, text, length, leftAlign, width, ' ', nullptr);
                break;
            }
            case 'c': {
                const char c = static_cast<char>(va_arg(args, int));
                FormatField(&out, &c, 1, leftAlign, width, ' ', nullptr);
                break;
            }
            case '%':
                out.Put('%');
                break;
            case 0:
                // The format ended inside a conversion. Stepping back lets the loop's ++p land on
                // the terminator; without it the scan would run past the end.
                --p;
                break;
            default:
                // An unknown conversion is echoed, '%' and letter, and takes no argument.
                out.Put('%');
                out.Put(*p);
                break;
        }
    }
    // Relies on ErrorTextOut keeping length below size, which leaves the last byte free for the
    // terminator.
    dst[out.length] = 0;
    return static_cast<int>(out.length);
}

int ErrorFormat(char* dst, uint32_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = ErrorFormatV(dst, size, format, args);
    va_end(args);
    return result;
}

// Returns the bytes written without the terminator. A null or empty source gives an empty string.
uint32_t ErrorNarrow(char* dst, uint32_t size, const wchar* src) {
    if (!size)
        return 0;
    uint32_t out = 0;
    for (; src && *src; ++src) {
        uint32_t cp = *src;
        if (cp >= 0xD800 && cp < 0xDC00 && src[1] >= 0xDC00 && src[1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, stored
            // as F0 9F 98 80. A half without its partner becomes '?' below, since UTF-8 cannot
            // encode it.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[1] - 0xDC00);
            ++src;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = '?';
        }
        char bytes[4];
        uint32_t count;
        if (cp < 0x80) {
            bytes[0] = static_cast<char>(cp);
            count = 1;
        } else if (cp < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            count = 2;
        } else if (cp < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            count = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
            bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
            count = 4;
        }
        // Stops before a character that would not fit whole together with the terminator, so no
        // sequence is split: three bytes fit an empty buffer of 4, but not one of 3.
        if (out + count >= size)
            break;
        for (uint32_t i = 0; i < count; ++i)
            dst[out++] = bytes[i];
    }
    dst[out] = 0;
    return out;
}
