#pragma once
// Glyph data: run-length coded 8-bit coverage glyphs, the coverage histogram
// and the kerning pen of the bitmap fonts.
//
// A glyph is a stream of 4-bit units, low half of each byte first:
//   small number: n < 8 is the value, else (n & 7) + 8 * next unit;
//   run count:    n + 1, plus every further unit while the unit read is 15;
//   header:       top, width - 1, height - 1 (small numbers), run type (unit);
//   spans:        type 0 / 15: run counts alternating 0x00 / 0xFF, starting
//                 with 0x00 (type 0) or 0xFF (type 15); type 1: a unit i for
//                 FNT_RLE_LEVELS[i], followed by a run count when i is 0 or 15.
// A glyph ends after its last span; a half-used byte counts whole. Readers
// are bounded: a glyph that runs past its data or whose spans overrun its
// pixels is malformed, never read past.

#include "Core/Basics/Types.h"

#include <vector>

extern const uint8_t FNT_RLE_LEVELS[16];

constexpr uint32_t FNT_RLE_TYPE_ZERO = 0;
constexpr uint32_t FNT_RLE_TYPE_LEVELS = 1;
constexpr uint32_t FNT_RLE_TYPE_FULL = 15;

struct FntGlyphHeader {
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t type = 0;
};

constexpr uint32_t FNT_RLE_SKIP_ALL = UINT32_MAX;

class FntRleReader {
public:
    // Reads the header and the first span; false when the glyph is malformed.
    bool Start(const uint8_t* data, const uint8_t* end);
    const FntGlyphHeader& Header() const { return m_header; }
    // The next span, clipped to nothing past the glyph; false at the end or
    // on malformed data (Failed tells which).
    // What is left of the current span, or the next one.
    bool NextSpan(uint8_t* value, uint32_t* count);
    // The next pixel's coverage; false when nothing remains.
    bool NextPixel(uint8_t* value);
    // Skips count pixels (FNT_RLE_SKIP_ALL: to the end); false when the
    // glyph ends first.
    bool Skip(uint32_t count);
    bool Failed() const { return m_failed; }
    uint32_t Remaining() const { return m_remaining; }
    // One past the glyph's last byte (after the last span was read).
    const uint8_t* EndPointer() const { return m_cur + (m_highNext ? 1 : 0); }

    // Unit-level readers over raw units, exposed for the tests of the coding.
    void StartUnits(const uint8_t* data, const uint8_t* end) {
        m_cur = data;
        m_end = end;
        m_highNext = false;
        m_failed = false;
    }
    bool ReadUnit(uint32_t* unit);
    bool ReadSmall(uint32_t* value);
    bool ReadRunCount(uint32_t* count);

private:
    bool ReadSpan();
    // Reads a span when the current one is used up; false at the end.
    bool NextSpanIfEmpty();

    const uint8_t* m_cur = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_highNext = false;
    bool m_failed = false;
    FntGlyphHeader m_header;
    uint32_t m_remaining = 0;
    uint32_t m_spanCount = 0;
    uint8_t m_spanValue = 0;
};

// Bytes of the glyph at data, 0 when it is malformed.
uint32_t FntRleGlyphBytes(const uint8_t* data, const uint8_t* end);
// Decodes one glyph into width * height coverage bytes; false when malformed.
bool FntRleDecode(const uint8_t* data, const uint8_t* end, FntGlyphHeader* header, std::vector<uint8_t>* pixels);
// Appends the coding of a width x height coverage image (1..128 each, top
// below 128): type 0 when every value is 0 or 255, else type 1 with each value
// mapped to the nearest level of the table.
void FntRleEncode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t top, std::vector<uint8_t>* out);

// The coverage histogram of a run of glyphs.
struct FntHistogram {
    uint32_t count[256];
};
// Counts every span of the glyphs in data..end; false when one is malformed.
bool FntHistogramBuild(FntHistogram* hist, const uint8_t* data, const uint8_t* end);
// The p % value of first..last.
uint32_t FntHistogramPercentile(const FntHistogram& hist, uint32_t p, uint32_t first, uint32_t last);
// The value of first..last with the largest count, the first on ties.
uint32_t FntHistogramMode(const FntHistogram& hist, uint32_t first, uint32_t last);

// Kerning profile: leftmost ink column and ink width of four vertical zones.
struct FntKernProfile {
    uint32_t leftmost[4];
    uint32_t width[4];
    uint32_t valid;
};

// The kerning pen: x and the right edges of the ink placed per zone.
struct FntPen {
    uint32_t x;
    uint32_t edge[4];

    void Reset(uint32_t start);
    uint32_t Place(const FntKernProfile& profile, uint32_t extra, uint32_t previousValid);
    uint32_t Commit(const FntKernProfile& profile, uint32_t extra);
    uint32_t Space(uint32_t width);
};
