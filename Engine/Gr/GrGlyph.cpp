/*
 * Reads, writes and measures run-length coded coverage glyphs, and places glyphs on a line with
 * zone kerning. FntRleReader pulls 4-bit units, groups them into spans on demand and hands the
 * pixels out by span, by pixel or by skipping; the size, decode and histogram functions are loops
 * over it. Each caller must test Failed after a false return, because the end of a glyph and bad
 * data both stop the reader. FntRleEncode produces the same coding through CUnitWriter. FntPen is
 * independent of the coding: Place chooses x for a glyph and Commit then records its ink.
 */
#include "Engine/Gr/GrGlyph.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>

// Ascending coverage levels. Entries 0 and 15 must stay 0x00 and 0xFF, since those two indices
// carry run counts in both reader and encoder.
const uint8_t FNT_RLE_LEVELS[16] = {0x00, 0x66, 0x79, 0x8D, 0x97, 0xA5, 0xAF, 0xBD,
                                    0xC6, 0xCE, 0xD6, 0xDE, 0xE7, 0xEF, 0xF7, 0xFF};

//============================================================================
// Reading
//============================================================================

bool FntRleReader::ReadUnit(uint32_t* unit) {
    if (m_cur >= m_end) {
        m_failed = true;
        return false;
    }
    // The cursor moves on only after the high half, so a byte that is half read still passes the
    // bounds test above.
    if (m_highNext) {
        *unit = *m_cur >> 4;
        ++m_cur;
        m_highNext = false;
    } else {
        *unit = *m_cur & 0xF;
        m_highNext = true;
    }
    return true;
}

bool FntRleReader::ReadSmall(uint32_t* value) {
    uint32_t n = 0;
    if (!ReadUnit(&n))
        return false;
    if (n < 8) {
        *value = n;
        return true;
    }
    // Two units reach at most 7 + 8 * 15 = 127. Units 9 and 1 give 1 + 8 = 9.
    uint32_t high = 0;
    if (!ReadUnit(&high))
        return false;
    *value = (n & 7) + 8 * high;
    return true;
}

bool FntRleReader::ReadRunCount(uint32_t* count) {
    uint32_t n = 0;
    if (!ReadUnit(&n))
        return false;
    uint32_t total = n + 1;
    // A unit of 15 means another follows, even if that one is 0: units 15, 4 give 16 + 4 = 20, and
    // 15, 0 give 16.
    while (n == 15) {
        if (!ReadUnit(&n))
            return false;
        total += n;
        // No glyph holds more pixels than this; a longer run is malformed.
        if (total > 0x10000) {
            m_failed = true;
            return false;
        }
    }
    *count = total;
    return true;
}

// Reads the header only; the first span is fetched by the first NextSpan, NextPixel or Skip call.
bool FntRleReader::Start(const uint8_t* data, const uint8_t* end) {
    m_cur = data;
    m_end = end;
    m_highNext = false;
    m_failed = false;
    m_spanCount = 0;
    uint32_t w = 0, h = 0;
    if (!ReadSmall(&m_header.top) || !ReadSmall(&w) || !ReadSmall(&h) || !ReadUnit(&m_header.type))
        return false;
    m_header.width = w + 1;
    m_header.height = h + 1;
    if (m_header.type != FNT_RLE_TYPE_ZERO && m_header.type != FNT_RLE_TYPE_FULL &&
        m_header.type != FNT_RLE_TYPE_LEVELS) {
        m_failed = true;
        return false;
    }
    // Each side is at most 128, so the product is at most 16384 and cannot overflow.
    m_remaining = m_header.width * m_header.height;
    // Types 0 and 15 flip at every span: start at the complement.
    m_spanValue = m_header.type == FNT_RLE_TYPE_ZERO ? 0xFF : 0x00;
    return true;
}

bool FntRleReader::ReadSpan() {
    uint32_t count = 1;
    if (m_header.type == FNT_RLE_TYPE_LEVELS) {
        uint32_t i = 0;
        if (!ReadUnit(&i))
            return false;
        m_spanValue = FNT_RLE_LEVELS[i];
        if ((i == 0 || i == 15) && !ReadRunCount(&count))
            return false;
    } else {
        if (!ReadRunCount(&count))
            return false;
        m_spanValue = static_cast<uint8_t>(~m_spanValue);
    }
    // A span may not run past the last pixel; this also keeps the subtractions from m_remaining
    // from wrapping.
    if (count > m_remaining) {
        m_failed = true;
        return false;
    }
    m_spanCount = count;
    return true;
}

bool FntRleReader::NextSpanIfEmpty() {
    // Once no pixels remain nothing more is read, so the cursor stays at the end of this glyph for
    // EndPointer.
    return m_spanCount || (!m_failed && m_remaining && ReadSpan());
}

bool FntRleReader::NextSpan(uint8_t* value, uint32_t* count) {
    if (!NextSpanIfEmpty())
        return false;
    ASSERTMSG(m_remaining >= m_spanCount, "m_remaining >= m_spanCount");
    *value = m_spanValue;
    *count = m_spanCount;
    // m_remaining drops when pixels are handed out, not when their span is read, so it still
    // includes the unread part of the current span.
    m_remaining -= m_spanCount;
    m_spanCount = 0;
    return true;
}

bool FntRleReader::NextPixel(uint8_t* value) {
    if (!NextSpanIfEmpty())
        return false;
    *value = m_spanValue;
    --m_spanCount;
    --m_remaining;
    return true;
}

bool FntRleReader::Skip(uint32_t count) {
    if (count == FNT_RLE_SKIP_ALL)
        count = m_remaining;
    while (count) {
        if (!NextSpanIfEmpty())
            return false;
        // A skip may end inside a span: skipping 10 over spans of 4 and 8 takes 4, then 6, and
        // leaves 2 for the next call.
        const uint32_t advance = std::min(count, m_spanCount);
        ASSERTMSG(advance <= m_remaining, "advance <= m_remaining");
        m_spanCount -= advance;
        m_remaining -= advance;
        count -= advance;
    }
    return true;
}

// The stream stores no byte length, so the size is found by walking all spans.
uint32_t FntRleGlyphBytes(const uint8_t* data, const uint8_t* end) {
    FntRleReader reader;
    if (!reader.Start(data, end))
        return 0;
    if (!reader.Skip(FNT_RLE_SKIP_ALL) || reader.Failed())
        return 0;
    return static_cast<uint32_t>(reader.EndPointer() - data);
}

// On failure the header and the pixels decoded so far may already have been written; use them only
// when this returns true.
bool FntRleDecode(const uint8_t* data, const uint8_t* end, FntGlyphHeader* header, std::vector<uint8_t>* pixels) {
    FntRleReader reader;
    if (!reader.Start(data, end))
        return false;
    *header = reader.Header();
    pixels->clear();
    pixels->reserve(header->width * header->height);
    uint8_t value = 0;
    while (reader.NextPixel(&value))
        pixels->push_back(value);
    return !reader.Failed() && !reader.Remaining();
}

//============================================================================
// Writing
//============================================================================

namespace {

// Packs units low half first. A new writer starts with a fresh byte, so every glyph begins on a
// byte boundary; nothing else may append to the vector between two units of one byte.
class CUnitWriter {
public:
    explicit CUnitWriter(std::vector<uint8_t>* out) : m_out(out) {}
    void Unit(uint32_t unit) {
        if (m_high) {
            m_out->back() = static_cast<uint8_t>(m_out->back() | (unit << 4));
        } else {
            m_out->push_back(static_cast<uint8_t>(unit & 0xF));
        }
        m_high = !m_high;
    }
    // The second unit holds value >> 3, so the value must be below 128.
    void Small(uint32_t value) {
        if (value < 8) {
            Unit(value);
        } else {
            Unit(8 | (value & 7));
            Unit(value >> 3);
        }
    }
    // Mirrors ReadRunCount. The count must be at least 1, or count - 1 wraps. A count of 31
    // becomes 15, 15, 0, the last 0 ending the chain.
    void RunCount(uint32_t count) {
        uint32_t n = count - 1;
        if (n < 15) {
            Unit(n);
            return;
        }
        Unit(15);
        n -= 15;
        while (n >= 15) {
            Unit(15);
            n -= 15;
        }
        Unit(n);
    }

private:
    std::vector<uint8_t>* m_out;
    bool m_high = false;
};

uint32_t NearestLevel(uint8_t value) {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 16; ++i) {
        // The strict comparison keeps the lower index on a tie: 51 is equally far from 0x00 and
        // 0x66 and maps to level 0.
        if (std::abs(int(FNT_RLE_LEVELS[i]) - int(value)) < std::abs(int(FNT_RLE_LEVELS[best]) - int(value)))
            best = i;
    }
    return best;
}

}  // namespace

void FntRleEncode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t top, std::vector<uint8_t>* out) {
    const uint32_t total = width * height;
    bool binary = true;
    for (uint32_t i = 0; i < total; ++i)
        binary = binary && (pixels[i] == 0 || pixels[i] == 0xFF);
    CUnitWriter w(out);
    w.Small(top);
    w.Small(width - 1);
    w.Small(height - 1);
    if (binary) {
        // The type names the value of the first run, which is why no values are stored. Runs
        // continue across row ends.
        w.Unit(pixels[0] ? FNT_RLE_TYPE_FULL : FNT_RLE_TYPE_ZERO);
        for (uint32_t i = 0; i < total;) {
            uint32_t j = i;
            while (j < total && pixels[j] == pixels[i])
                ++j;
            w.RunCount(j - i);
            i = j;
        }
        return;
    }
    w.Unit(FNT_RLE_TYPE_LEVELS);
    for (uint32_t i = 0; i < total;) {
        const uint32_t level = NearestLevel(pixels[i]);
        w.Unit(level);
        if (level != 0 && level != 15) {
            ++i;
            continue;
        }
        uint32_t j = i;
        // Levels are compared, not raw values, so neighbours 252 and 255 join one run of level 15.
        while (j < total && NearestLevel(pixels[j]) == level)
            ++j;
        w.RunCount(j - i);
        i = j;
    }
}

//============================================================================
// Histogram
//============================================================================

bool FntHistogramBuild(FntHistogram* hist, const uint8_t* data, const uint8_t* end) {
    std::fill(std::begin(hist->count), std::end(hist->count), 0u);
    while (data < end) {
        FntRleReader reader;
        if (!reader.Start(data, end))
            return false;
        uint8_t value = 0;
        uint32_t count = 0;
        while (reader.NextSpan(&value, &count))
            hist->count[value] += count;
        if (reader.Failed() || reader.Remaining())
            return false;
        data = reader.EndPointer();
    }
    return true;
}

uint32_t FntHistogramPercentile(const FntHistogram& hist, uint32_t p, uint32_t first, uint32_t last) {
    if (first > last || last > 255)
        return first;
    uint32_t total = 0;
    for (uint32_t v = first; v <= last; ++v)
        total += hist.count[v];
    if (!total)
        return first;
    // Below this limit total * p fits 32 bits for p up to 100; larger totals divide first and lose
    // a little precision.
    uint32_t target = total < 42949672u ? total * p / 100 : (total / 100) * p;
    // Walks the buckets until the target rank falls inside one. With 10 pixels at 50, 30 at 200
    // and p = 50, the target is 20, leaves 10 after the first bucket, and 200 is returned. With p
    // = 100 the loop runs out and last is returned.
    for (uint32_t v = first; v <= last; ++v) {
        if (target < hist.count[v])
            return v;
        target -= hist.count[v];
    }
    return last;
}

uint32_t FntHistogramMode(const FntHistogram& hist, uint32_t first, uint32_t last) {
    uint32_t best = first;
    for (uint32_t v = first; v <= last && v < 256; ++v) {
        if (hist.count[v] > hist.count[best])
            best = v;
    }
    return best;
}

//============================================================================
// Kerning pen
//============================================================================

void FntPen::Reset(uint32_t start) {
    x = start;
    std::fill(std::begin(edge), std::end(edge), start);
}

// Moves x only; the edges change in Commit.
uint32_t FntPen::Place(const FntKernProfile& profile, uint32_t extra, uint32_t previousValid) {
    // With neither flag set there are no zones to fit, and edge[0] stands for all four, as Commit
    // without a valid profile, Reset and Space leave them equal.
    if (!profile.valid && !previousValid) {
        x = std::max(x, edge[0]) + extra;
        return x;
    }
    uint32_t reach = 0;
    for (uint32_t z = 0; z < 4; ++z) {
        if (!profile.width[z])
            continue;
        // The x at which this zone's ink would touch the ink before it: edge 100 and leftmost 3
        // give 97. The comparison prevents unsigned wrap.
        const uint32_t candidate = profile.leftmost[z] <= edge[z] ? edge[z] - profile.leftmost[z] : edge[z];
        x = std::max(x, candidate);
        reach = std::max(reach, profile.leftmost[z] + profile.width[z]);
    }
    x += extra;
    // Limits the overlap: x may lie behind any zone's edge by at most a third of the glyph's
    // reach. With reach 12 and an edge at 100, x is at least 96, even if the glyph has no ink in
    // that zone.
    reach /= 3;
    for (uint32_t z = 0; z < 4; ++z) {
        if (edge[z] >= reach)
            x = std::max(x, edge[z] - reach);
    }
    return x;
}

uint32_t FntPen::Commit(const FntKernProfile& profile, uint32_t extra) {
    x += extra;
    if (!profile.valid) {
        // Without zones, width[0] serves as the width of the whole glyph.
        const uint32_t e = std::max(x + profile.width[0], edge[0] + extra);
        std::fill(std::begin(edge), std::end(edge), e);
        return e;
    }
    uint32_t result = x;
    for (uint32_t z = 0; z < 4; ++z) {
        const uint32_t right = profile.width[z] ? profile.leftmost[z] + profile.width[z] : 0;
        // An edge never moves left. At x = 11, leftmost 2 and width 5 put it at 18 or beyond; an
        // empty zone contributes just x.
        edge[z] = std::max(x + right, edge[z] + extra);
        result = std::max(result, edge[z]);
    }
    return result;
}

uint32_t FntPen::Space(uint32_t width) {
    // Starts from the farthest edge, so the next glyph cannot kern back across the space. The
    // return value is the left side of the space, while x is already past it.
    x = std::max({x, edge[0], edge[1], edge[2], edge[3]}) + width;
    std::fill(std::begin(edge), std::end(edge), x);
    return x - width;
}
