/*
 * Looks up glyphs in bitmap fonts and measures text with them. FindGlyph picks the range of a
 * character, loads its file if the data is absent, and brings the metrics up to date before it
 * hands out pointers into the range. New glyph data marks the font dirty, and the next successful
 * lookup or measurement recomputes thresholds and kerning profiles from the data in memory. Every
 * font enters itself in a shared list, which the purge walks, comparing the frame time with the
 * one lookups stamp on ranges.
 */
#include "Engine/Gr/GrFont.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrText.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

uint32_t s_serial = 0;
uint32_t s_frameTime = 0;
std::vector<CIGrFont*> s_fonts;

// Decides which characters get a zone profile in ComputeProfile. 0xC0 to 0x17F is one block, so
// 0xD7 and 0xF7 count too.
bool IsLetter(uint32_t ch) {
    return (ch >= 0x41 && ch <= 0x5A) || (ch >= 0x61 && ch <= 0x7A) || (ch >= 0xC0 && ch <= 0x17F);
}

}  // namespace

uint32_t GrFontFrameTime() {
    return s_frameTime;
}

void GrFontSetFrameTime(uint32_t ms) {
    s_frameTime = ms;
}

uint32_t GrFontCount() {
    return static_cast<uint32_t>(s_fonts.size());
}

CIGrFont::CIGrFont(uint32_t style, uint32_t cx, uint32_t cy)
    : m_serial(++s_serial), m_cx(cx), m_cy(cy), m_style(style) {
    m_cache = FontCacheAcquire();
    s_fonts.push_back(this);
}

CIGrFont::~CIGrFont() {
    FontColorRampsRelease(1);
    FontCacheRelease(m_cache);
    s_fonts.erase(std::find(s_fonts.begin(), s_fonts.end(), this));
}

//============================================================================
// Glyph tables
//============================================================================

void FntGlyphHash::Size(uint32_t count) {
    // A power of two lets ch & m_mask pick the bucket: count 95 gives 128 buckets and mask 127.
    // The first Insert allocates them.
    uint32_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    m_mask = buckets - 1;
    m_entries.clear();
}

void FntGlyphHash::Insert(uint16_t ch, const FntGlyph& glyph) {
    ASSERTMSG(ch, "ch");
    if (m_entries.empty())
        m_entries.resize(size_t(m_mask) + 1);
    const uint32_t bucket = ch & m_mask;
    // The moved copy keeps its next, so the rest of the chain stays attached. With mask 3, 0x41
    // sits in bucket 1; inserting 0x45 moves it to index 4 and leaves 0x45 in bucket 1 with next
    // 4. Moved entries lie behind the buckets, so 0 is free to mean the end.
    if (m_entries[bucket].ch) {
        m_entries.push_back(m_entries[bucket]);
        m_entries[bucket].next = static_cast<uint32_t>(m_entries.size() - 1);
    }
    m_entries[bucket].glyph = glyph;
    m_entries[bucket].ch = ch;
}

FntGlyph* FntGlyphHash::Find(uint16_t ch) {
    // Character 0 would match a free bucket, and after Clear there are no buckets for the mask to
    // index.
    if (!ch || m_entries.empty())
        return nullptr;
    for (uint32_t i = ch & m_mask;;) {
        Entry& e = m_entries[i];
        if (e.ch == ch)
            return &e.glyph;
        if (!e.next)
            return nullptr;
        i = e.next;
    }
}

void FntGlyphHash::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
}

//============================================================================
// Ranges
//============================================================================

bool CIGrFont::IndexGlyphs(uint32_t index, bool setTerm) {
    // Glyphs lie back to back and take consecutive characters from range.first. Without setTerm
    // the end is fixed: a glyph at or past it fails, while too few are accepted. With setTerm the
    // end comes from the data: 94 glyphs from 0x21 give the exclusive end 0x7F. On failure the
    // glyphs indexed so far remain, so both callers discard them.
    FntRange& range = m_ranges[index];
    range.glyphs.Clear();
    const uint8_t* base = range.data.data();
    const uint8_t* end = base + range.data.size();
    uint32_t ch = range.first;
    for (const uint8_t* p = base; p < end; ++ch) {
        if (!ch || ch > 0xFFFF || (!setTerm && ch >= range.termChar))
            return false;
        const uint32_t bytes = FntRleGlyphBytes(p, end);
        if (!bytes)
            return false;
        FntGlyph glyph;
        glyph.offset = static_cast<uint32_t>(p - base);
        glyph.rangeIndex = index;
        range.glyphs.Insert(static_cast<uint16_t>(ch), glyph);
        p += bytes;
    }
    if (setTerm)
        range.termChar = static_cast<uint16_t>(std::min<uint32_t>(ch, 0xFFFF));
    return true;
}

// Leaves the range loaded or failed. FindGlyph does not retry a failed range, so its characters
// are measured as spaces from then on.
void CIGrFont::LoadRange(uint32_t index) {
    FntRange& range = m_ranges[index];
    uint32_t error = 0;
    File::CFileHandle* file = FileOpen(reinterpret_cast<const wchar*>(range.fileName.c_str()), 1, &error);
    if (!file) {
        LogPrintf(LOG_ERROR, "Failed to load font range 0x%x - 0x%x", uint32_t(range.first), uint32_t(range.termChar));
        range.state = FONT_RANGE_FAILED;
        return;
    }
    uint32_t bytes = 0;
    const void* data = FileReadAll(file, &bytes);
    // Copied because the file's buffer is released just below. An empty file counts as loaded,
    // with no glyphs.
    if (data && bytes)
        range.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    else
        range.data.clear();
    FileReleaseData(file, data);
    HandleRelease(file);
    if (!IndexGlyphs(index, false)) {
        LogPrintf(LOG_ERROR, "Font range 0x%x - 0x%x: malformed glyph data", uint32_t(range.first),
                  uint32_t(range.termChar));
        range.data.clear();
        range.glyphs.Clear();
        range.state = FONT_RANGE_FAILED;
        return;
    }
    m_dirty = true;
    range.state = FONT_RANGE_LOADED;
}

bool CIGrFont::FindGlyph(uint32_t ch, FntGlyphRef* out) {
    if (ch == 0x20)
        return false;
    // termChar is exclusive and 16 bits wide, so characters above 0xFFFF match no range and the
    // later cast to uint16_t loses nothing.
    auto inRange = [&](int32_t i) {
        return i >= 0 && m_ranges[i].first <= ch && ch < m_ranges[i].termChar;
    };
    int32_t found = -1;
    if (inRange(m_recent[0])) {
        found = m_recent[0];
    } else if (inRange(m_recent[1])) {
        found = m_recent[1];
        std::swap(m_recent[0], m_recent[1]);
    } else {
        for (uint32_t i = 0; i < m_ranges.size(); ++i) {
            if (inRange(int32_t(i))) {
                found = int32_t(i);
                m_recent[1] = m_recent[0];
                m_recent[0] = found;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    FntRange& range = m_ranges[found];
    if (range.state == FONT_RANGE_NOT_LOADED || range.state == FONT_RANGE_PURGED)
        LoadRange(uint32_t(found));
    range.lastUse = s_frameTime;
    FntGlyph* glyph = range.glyphs.Find(static_cast<uint16_t>(ch));
    if (!glyph)
        return false;
    // Has to follow LoadRange, which sets m_dirty, and precede the hand-out, since a newly indexed
    // glyph has no computed profile yet.
    UpdateMetricsIfDirty();
    out->data = range.data.data() + glyph->offset;
    out->end = range.data.data() + range.data.size();
    out->profile = &glyph->profile;
    return true;
}

//============================================================================
// Metrics
//============================================================================

void CIGrFont::UpdateMetricsIfDirty() {
    if (m_dirty)
        UpdateMetrics();
}

void CIGrFont::ComputeProfile(uint32_t ch, FntRange& range, FntGlyph& glyph) {
    FntGlyphHeader header;
    std::vector<uint8_t> pixels;
    FntKernProfile& p = glyph.profile;
    const uint8_t* base = range.data.data();
    if (!FntRleDecode(base + glyph.offset, base + range.data.size(), &header, &pixels)) {
        p = {};
        return;
    }
    if (!IsLetter(ch)) {
        for (uint32_t z = 0; z < 4; ++z) {
            p.leftmost[z] = 0;
            p.width[z] = header.width;
        }
        p.valid = 0;
        return;
    }
    uint32_t lo[4], hi[4];
    std::fill(std::begin(lo), std::end(lo), std::numeric_limits<uint32_t>::max());
    std::fill(std::begin(hi), std::end(hi), 0u);
    bool any[4] = {};
    for (uint32_t r = 0; r < header.height; ++r) {
        // With m_cy 21, cell rows 0 to 5 fall in zone 0, 6 to 10 in zone 1, 11 to 15 in zone 2 and
        // the rest in zone 3. The min also keeps rows below the cell there.
        const uint32_t zone = std::min(3u, m_cy ? ((header.top + r) * 4) / m_cy : 0u);
        for (uint32_t c = 0; c < header.width; ++c) {
            if (pixels[r * header.width + c] >= m_kernThreshold) {
                lo[zone] = std::min(lo[zone], c);
                hi[zone] = std::max(hi[zone], c);
                any[zone] = true;
            }
        }
    }
    for (uint32_t z = 0; z < 4; ++z) {
        // A zone without covered pixels keeps the largest uint32_t as leftmost; its width 0 marks
        // it empty.
        p.leftmost[z] = lo[z];
        p.width[z] = any[z] ? hi[z] - lo[z] + 1 : 0;
    }
    p.valid = 1;
}

void CIGrFont::UpdateMetrics() {
    ASSERT(m_dirty);
    m_dirty = false;
    uint32_t t0 = m_t[0], t1 = m_t[1], t2 = m_t[2], t3 = m_t[3];
    // The default style 0x30 has none of these bits, so the thresholds stay 0, 255, 255, 255 and
    // m_kernThreshold becomes (0 + 255) / 2 = 127. Otherwise t2 starts at 255 and falls to the
    // lowest range value, while t1 and t3 start at 0 and rise to the highest.
    if (m_style & 0x0F) {
        if (m_style & 0x04)
            t2 = 255;
        if (m_style & 0x02)
            t1 = 0;
        if (m_style & 0x08)
            t3 = 0;
        for (FntRange& range : m_ranges) {
            if (range.state != FONT_RANGE_LOADED && range.state != FONT_RANGE_MEMORY)
                continue;
            FntHistogram hist;
            if (!FntHistogramBuild(&hist, range.data.data(), range.data.data() + range.data.size()))
                continue;
            // t2 comes first because its running value bounds the percentiles that t1 and t3 are
            // taken from.
            if (m_style & 0x04) {
                const uint32_t v = FntHistogramPercentile(hist, 50, 1, 254);
                t2 = std::min(t2, FntHistogramMode(hist, v, 254));
            }
            if (m_style & 0x01)
                t0 = 0;
            if (m_style & 0x02)
                t1 = std::max(t1, FntHistogramPercentile(hist, 90, 1, t2 > 1 ? t2 - 1 : t2));
            if (m_style & 0x08)
                t3 = std::max(t3, FntHistogramPercentile(hist, 95, t2 < 255 ? t2 + 1 : t2, 255));
        }
    }
    m_kernThreshold = static_cast<uint8_t>((t0 + t1) / 2);
    t1 = std::max(t1, t0);
    t3 = std::max(t3, t2);
    m_t[0] = uint8_t(t0);
    m_t[1] = uint8_t(t1);
    m_t[2] = uint8_t(t2);
    m_t[3] = uint8_t(t3);
    // The threshold is shared by the whole font, so one newly loaded range means new profiles for
    // the others too.
    for (FntRange& range : m_ranges) {
        if (range.state != FONT_RANGE_LOADED && range.state != FONT_RANGE_MEMORY)
            continue;
        range.glyphs.ForEach([&](uint16_t ch, FntGlyph& glyph) { ComputeProfile(ch, range, glyph); });
    }
    // Both round up from the cell height: 21 gives a tracking of 44 / 24 = 1 and a space of 24 / 4
    // = 6.
    if (m_style & FONT_STYLE_TRACKING)
        m_tracking = (m_cy + 23) / 24;
    if (m_style & FONT_STYLE_SPACE)
        m_spaceWidth = (m_cy + 3) / 4;
}

uint32_t CIGrFont::MeasurePixels(const wchar* text, uint32_t count, uint32_t limit, uint32_t flags,
                                 uint32_t* outChars) {
    UpdateMetricsIfDirty();
    const uint32_t extra = (flags & FONT_EFFECT_BOLD) ? 1 : 0;
    const uint32_t tracking = m_tracking + extra;
    uint32_t previousValid = 1;
    FntPen pen;
    pen.Reset(0);
    uint32_t width = 0, chars = 0;
    bool marked = false;
    for (uint32_t i = 0; i < count && text[i]; ++i) {
        const uint32_t ch = text[i];
        // A single underscore is counted but has no width, so "_File" gives 5 characters and the
        // width of "File". In "__" the second one is measured.
        if ((flags & FONT_FLAG_MNEMONIC) && ch == '_' && !marked) {
            marked = true;
            ++chars;
            continue;
        }
        marked = false;
        FntGlyphRef glyph;
        uint32_t right, valid;
        if (!FindGlyph(ch, &glyph)) {
            right = pen.Space(m_spaceWidth) + m_spaceWidth;
            valid = 1;
        } else {
            // Letters carry tracking on their right. A letter after a non-letter also gets it on
            // its left, because the non-letter committed only the bold extra. previousValid starts
            // at 1, so the first letter gets none there.
            valid = glyph.profile->valid;
            pen.Place(*glyph.profile, (valid && !previousValid) ? tracking : 0, previousValid);
            right = pen.Commit(*glyph.profile, valid ? tracking : extra);
        }
        if (right > limit)
            break;
        ++chars;
        width = right;
        previousValid = valid;
    }
    if (outChars)
        *outChars = chars;
    return width;
}

//============================================================================
// Flat functions
//============================================================================

CIGrFont* GrFontCreate(uint32_t styleChoice, uint32_t cx, uint32_t cy) {
    CIGrFont* font = new CIGrFont(styleChoice ? FONT_STYLE_ALL : FONT_STYLE_DEFAULT, cx, cy);
    font->AddRef();
    return font;
}

void GrFontAddRange(CIGrFont* font, uint32_t first, uint32_t end, const wchar* fileName) {
    ASSERTMSG(font, "fontPtr");
    FntRange range;
    range.state = FONT_RANGE_NOT_LOADED;
    range.first = static_cast<uint16_t>(first);
    range.termChar = static_cast<uint16_t>(std::min<uint32_t>(end, 0xFFFF));
    range.glyphs.Size(end >= first ? end - first + 1 : 1);
    if (fileName)
        range.fileName = reinterpret_cast<const char16_t*>(fileName);
    font->m_ranges.push_back(std::move(range));
    // The next lookup scans from the first range again; where ranges overlap, the one added first
    // is found.
    font->m_recent[0] = font->m_recent[1] = -1;
}

bool GrFontAddRangeData(CIGrFont* font, uint32_t first, const void* data, uint32_t bytes) {
    ASSERTMSG(font, "fontPtr");
    FntRange range;
    range.state = FONT_RANGE_MEMORY;
    range.first = static_cast<uint16_t>(first);
    range.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    // IndexGlyphs takes an index into m_ranges, so the range goes in first and comes out again if
    // its data is malformed.
    font->m_ranges.push_back(std::move(range));
    font->m_recent[0] = font->m_recent[1] = -1;
    if (!font->IndexGlyphsPublic(static_cast<uint32_t>(font->m_ranges.size() - 1))) {
        LogPrintf(LOG_ERROR, "Font range data from 0x%x: malformed glyph data", first);
        font->m_ranges.pop_back();
        return false;
    }
    font->m_dirty = true;
    return true;
}

CIGrFont* GrFontCreateBuiltIn() {
    CIGrFont* font = GrFontCreate(0, FONT_BUILTIN_CX, FONT_BUILTIN_CY);
    uint32_t bytes = 0;
    const uint8_t* data = GrFontBuiltInData(&bytes);
    GrFontAddRangeData(font, FONT_BUILTIN_FIRST, data, bytes);
    return font;
}

void GrFontGetExtents(const CIGrFont* font, uint32_t* cx, uint32_t* cy) {
    ASSERTMSG(font, "fontPtr");
    if (cx)
        *cx = font->m_cx;
    if (cy)
        *cy = font->m_cy;
}

void GrFontMeasure(CIGrFont* font, const wchar* text, uint32_t count, float maxWidth, float height, uint32_t flags,
                   uint32_t* outChars, float* outWidth) {
    ASSERTMSG(font, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ASSERTMSG(outChars || outWidth, "chars || width");
    // Converts the caller's width to font pixels, rounded to nearest: m_cy 21, maxWidth 100 and
    // height 10.5 give floor(200.5) = 200. A result too large for 32 bits means no limit.
    const double limitD = std::floor((double(font->m_cy) * maxWidth + height / 2) / height);
    uint32_t limit = UINT32_MAX;
    if (limitD < 0)
        limit = 0;
    else if (limitD < 4294967296.0)
        limit = static_cast<uint32_t>(limitD);
    const uint32_t pixels = font->MeasurePixels(text, count, limit, flags, outChars);
    if (outWidth)
        *outWidth = font->m_cy ? height * float(pixels) / float(font->m_cy) : 0.0f;
}

void GrFontPurgeRanges() {
    for (CIGrFont* font : s_fonts) {
        for (FntRange& range : font->m_ranges) {
            // The unsigned difference stays right when the clock wraps: 0x100 - 0xFFFFFF00 is
            // 0x200. Ranges from memory are left out, as they have no file to load again. A purged
            // range keeps its name and bounds, so FindGlyph can reload it.
            if (range.state == FONT_RANGE_LOADED && s_frameTime - range.lastUse > FONT_RANGE_IDLE_MS) {
                range.data.clear();
                range.data.shrink_to_fit();
                range.glyphs.Clear();
                range.state = FONT_RANGE_PURGED;
            }
        }
    }
}
