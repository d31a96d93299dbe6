#pragma once
// Bitmap fonts made of character ranges. Each range's glyphs live in one font
// file of run-length coded coverage glyphs (GrGlyph.h), loaded when a
// character of the range is first needed and dropped after five minutes
// without use. Fonts measure text with a small kerning model (four vertical
// zones per glyph) and hand glyphs to the text renderer (GrText.h).

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Engine/Gr/GrGlyph.h"

#include <string>
#include <vector>

constexpr uint32_t FONT_STYLE_TRACKING = 0x10;
constexpr uint32_t FONT_STYLE_SPACE = 0x20;
constexpr uint32_t FONT_STYLE_DEFAULT = 0x30;
constexpr uint32_t FONT_STYLE_ALL = 0xFFFFFFFFu;
constexpr uint32_t FONT_RANGE_IDLE_MS = 300000;

constexpr uint32_t FONT_BUILTIN_CX = 18;
constexpr uint32_t FONT_BUILTIN_CY = 21;
constexpr uint32_t FONT_BUILTIN_FIRST = 0x21;
constexpr uint32_t FONT_BUILTIN_GLYPHS = 94;

enum EFontRangeState : uint32_t {
    FONT_RANGE_LOADED = 0,
    FONT_RANGE_FAILED = 1,
    FONT_RANGE_NOT_LOADED = 2,
    FONT_RANGE_MEMORY = 3,
    FONT_RANGE_PURGED = 4,
};

class CIGrFontCache;

struct FntGlyph {
    uint32_t offset = 0;
    FntKernProfile profile{};
    uint32_t rangeIndex = 0;
};

// The glyph table of a range. The first mask + 1 entries are the buckets
// (character & mask); a character whose bucket is taken moves the bucket's
// entry to the end of the array and becomes the head of the chain, so the
// newest record of a character is the one found. Character 0 marks a free
// entry, next 0 the end of a chain.
class FntGlyphHash {
public:
    // Buckets for count characters: the smallest power of two not below it.
    void Size(uint32_t count);
    void Insert(uint16_t ch, const FntGlyph& glyph);
    FntGlyph* Find(uint16_t ch);
    // Frees the entries; the bucket count stays.
    void Clear();
    // Every entry in use, in array order.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        for (Entry& e : m_entries)
            if (e.ch)
                fn(e.ch, e.glyph);
    }

private:
    struct Entry {
        FntGlyph glyph;
        uint16_t ch = 0;
        uint32_t next = 0;
    };
    std::vector<Entry> m_entries;
    uint32_t m_mask = 2047;
};

struct FntRange {
    uint32_t state = FONT_RANGE_NOT_LOADED;
    std::u16string fileName;
    uint16_t first = 0;
    uint32_t lastUse = 0;
    uint16_t termChar = 0;
    std::vector<uint8_t> data;
    FntGlyphHash glyphs;
};

// A glyph found for drawing.
struct FntGlyphRef {
    const uint8_t* data;
    const uint8_t* end;
    const FntKernProfile* profile;
};

class CIGrFont : public CRefObject {
public:
    CIGrFont(uint32_t style, uint32_t cx, uint32_t cy);
    ~CIGrFont() override;

    // The glyph of a character, or false (a space, no range, no glyph).
    bool FindGlyph(uint32_t ch, FntGlyphRef* out);
    void UpdateMetricsIfDirty();
    // Pixel width of text[0..count) within limit; the characters that fit.
    uint32_t MeasurePixels(const wchar* text, uint32_t count, uint32_t limit, uint32_t flags, uint32_t* outChars);

    bool m_dirty = true;
    uint32_t m_serial = 0;
    int32_t m_recent[2] = {-1, -1};
    uint32_t m_cx;
    uint32_t m_cy;
    uint32_t m_style;
    uint8_t m_t[4] = {0, 255, 255, 255};
    uint32_t m_tracking = 0;
    uint32_t m_spaceWidth = 0;
    uint8_t m_kernThreshold = 0;
    std::vector<FntRange> m_ranges;
    CIGrFontCache* m_cache = nullptr;

private:
    void LoadRange(uint32_t index);
    bool IndexGlyphs(uint32_t index, bool setTerm);
public:
    bool IndexGlyphsPublic(uint32_t index) { return IndexGlyphs(index, true); }
private:
    void UpdateMetrics();
    void ComputeProfile(uint32_t ch, FntRange& range, FntGlyph& glyph);
};

// Style choice 0: the default style 0x30; anything else: every style bit.
CIGrFont* GrFontCreate(uint32_t styleChoice, uint32_t cx, uint32_t cy);
// A range loaded from the file on first use.
void GrFontAddRange(CIGrFont* font, uint32_t first, uint32_t end, const wchar* fileName);
// A range from glyph data in memory; false (logged, nothing added) when the
// data is malformed.
bool GrFontAddRangeData(CIGrFont* font, uint32_t first, const void* data, uint32_t bytes);
// The built-in 94-glyph font ('!' to '~', 18 x 21 cell).
CIGrFont* GrFontCreateBuiltIn();
const uint8_t* GrFontBuiltInData(uint32_t* bytes);
void GrFontGetExtents(const CIGrFont* font, uint32_t* cx, uint32_t* cy);
// Measures text drawn height units high: the characters that fit in
// maxWidth and the width in the caller's units (either out may be null).
void GrFontMeasure(CIGrFont* font, const wchar* text, uint32_t count, float maxWidth, float height, uint32_t flags,
                   uint32_t* outChars, float* outWidth);
// Drops the glyph data of ranges idle for FONT_RANGE_IDLE_MS.
void GrFontPurgeRanges();

// The frame time stamp in milliseconds (the last-use clock of ranges).
uint32_t GrFontFrameTime();
void GrFontSetFrameTime(uint32_t ms);
uint32_t GrFontCount();
