/*
 * Splits a text into lines in one forward walk. Each round measures how much of the rest fits,
 * lets a line feed override that count, then steps back to the nearest legal break. The character
 * classes behind that step sit in two sorted tables read through the predicates. At least one line
 * comes back, so an empty text gives one empty line.
 */
#include "Engine/Cinema/CinBreakLines.h"

#include <algorithm>
#include <iterator>

namespace Cinema {

namespace {

constexpr wchar NOT_AT_START[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
};
constexpr wchar NOT_AT_END[] = {
    0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};
static_assert(std::size(NOT_AT_START) == 71);
static_assert(std::size(NOT_AT_END) == 25);

template <size_t N>
bool In(const wchar (&set)[N], wchar c) {
    // The binary search needs both tables in ascending order, so a new code goes in at its sorted
    // place and the asserted size grows with it.
    return std::binary_search(set, set + N, c);
}

}  // namespace

bool CinIsWide(wchar c) {
    return (c >= 0x3000 && c <= 0x9FAF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFDC);
}

bool CinIsNotAtStart(wchar c) {
    return In(NOT_AT_START, c);
}

bool CinIsNotAtEnd(wchar c) {
    return In(NOT_AT_END, c);
}

std::vector<std::u16string> CinBreakLines(const std::u16string& text, const IFontFit& font, float maxWidth,
                                          float fontHeight) {
    std::vector<std::u16string> lines;
    size_t at = 0;
    for (;;) {
        const wchar* r = text.data() + at;
        const uint32_t d = static_cast<uint32_t>(text.size() - at);
        uint32_t n = std::min(font.Fit(r, d, maxWidth, fontHeight), d);
        uint32_t skip = 0;
        const size_t feed = text.find(u'\n', at);
        if (feed != std::u16string::npos) {
            n = static_cast<uint32_t>(feed - at);
            skip = 1;
            if (n > 0 && r[n - 1] == u'\r') {
                --n;
                skip = 2;
            }
        }
        uint32_t length = n;
        if (n > 0) {
            // Here c would open the next line and p would end this one. For "ab cd" at width 4, i
            // = 4 and i = 3 count as joined, and i = 2 breaks before the space. If no place is
            // found, length stays n and the word is cut.
            for (uint32_t i = n; i >= 1; --i) {
                const wchar c = i < d ? r[i] : 0;
                const wchar p = r[i - 1];
                const bool joined = c > 0x20 && !CinIsWide(c) && !CinIsWide(p);
                if (!joined && !CinIsNotAtStart(c) && !CinIsNotAtEnd(p)) {
                    length = i;
                    break;
                }
            }
        } else if (!skip && d > 0) {
            // Not even one character fits: take it anyway, so that the
            // text always moves on.
            length = 1;
        }
        lines.emplace_back(r, length);
        size_t next = at + length;
        if (skip && length == n)
            next += skip;
        // Line ends are not skipped here, since that would lose blank lines.
        while (next < text.size() && text[next] <= 0x20 && text[next] != u'\n' && text[next] != u'\r')
            ++next;
        // A feed leaves length below d, so a text ending in one goes round again with d = 0 and
        // adds an empty last line.
        if (length == d)
            break;
        at = next;
    }
    return lines;
}

}  // namespace Cinema
