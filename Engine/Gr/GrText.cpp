/*
 * Turns a string into textured quads and, if wanted, into a model. The text is measured and
 * clipped in font pixels, cut into vertical bands that share one column, and the bands are stacked
 * in page images. BuildPages drives this: it renders the bands from left to right, uploads each
 * page into a region of the shared sheets held by CIGrFontCache, then makes one quad per band.
 * GrFontBuildQuadLists hands out the pages, while GrFontBuildModel wraps them in geosets and
 * materials. Builds are counted in s_counters, which GrFontFrameUpdate reads and clears to spot
 * text that is rebuilt too often.
 */
#include "Engine/Gr/GrText.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexSheet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The one cache shared by its users. FontCacheAcquire makes it on demand and FontCacheRelease
// clears this pointer with the last reference.
CIGrFontCache* s_cache = nullptr;
FontFrameCounters s_counters{};
uint32_t (*s_clock)() = nullptr;

uint32_t NextPow2(uint32_t v) {
    // Zero counts as 1, so the result is a power of two from 1 up: 92 gives 128 and 128 stays 128.
    return v <= 1 ? 1 : std::bit_ceil(v);
}

}  // namespace

//============================================================================
// Glyph page cache
//============================================================================

CIGrFontCache::~CIGrFontCache() {
    for (CIGrTextureSheet* sheet : m_sheets)
        GrTextureSheetRelease(sheet);
    // m_idle holds indices into m_scratch and no images of its own, so walking m_scratch covers
    // both idle and lent-out entries.
    for (Scratch& entry : m_scratch)
        ImgMemFree(entry.image);
}

// Lends out a cleared image of exactly these dimensions. An idle entry of the same size is reused;
// otherwise a new image is allocated and takes the slot of the entry that has been idle longest.
// When no slot is idle the image belongs to no entry, and ScratchPut frees it on return.
ImgBits CIGrFontCache::ScratchGet(Coord2u dims) {
    ImgBits image = nullptr;
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        const Scratch& entry = m_scratch[*it];
        if (entry.image && entry.dims == dims) {
            image = entry.image;
            m_idle.erase(it);
            break;
        }
    }
    if (!image) {
        image = ImgMemAlloc(FONT_PAGE_FORMAT, dims, 1, FONT_IMAGE_CATEGORY);
        // Leaving before the idle list is touched keeps the old entry usable when memory runs out.
        if (!image)
            return nullptr;
        if (!m_idle.empty()) {
            Scratch& lastUsed = m_scratch[m_idle.front()];
            ASSERTMSG(!lastUsed.image || lastUsed.dims != dims, "lastUsed->dims != dims");
            // The slot leaves the idle list because its new image is now lent out; ScratchPut
            // finds it again by the image pointer.
            m_idle.erase(m_idle.begin());
            ImgMemFree(lastUsed.image);
            lastUsed.image = image;
            lastUsed.dims = dims;
        }
    }
    // A kept image still shows the text it last held.
    std::memset(image[0], 0, size_t(ImgCalcFmtLevelSize(FONT_PAGE_FORMAT, dims, 0)));
    return image;
}

void CIGrFontCache::ScratchPut(ImgBits image) {
    for (uint32_t i = 0; i < SCRATCH_ENTRIES; ++i) {
        if (m_scratch[i].image != image)
            continue;
        ASSERTMSG(std::find(m_idle.begin(), m_idle.end(), i) == m_idle.end(), "!entry->lruLink.IsLinked()");
        // Returned entries go to the back, so the front is the one idle longest and the first to
        // be replaced.
        m_idle.push_back(i);
        return;
    }
    // No entry holds this image: it was allocated while all slots were lent out, so it ends here.
    ImgMemFree(image);
}

// Places an image in the first sheet with room for it and opens a new sheet when none has. The
// returned region carries a reference that FontPagesRelease gives back; null means that nothing
// was placed.
CIGrTexture* CIGrFontCache::AllocRegion(Coord2u regionDims, const ImgBits image, uint32_t format, Coord2u imageDims,
                                        RectSheetRect* outRect) {
    *outRect = {};
    // Text built while there is no device has nothing to be drawn on.
    if (!GrGetActiveDevice())
        return nullptr;
    for (CIGrTextureSheet* sheet : m_sheets) {
        if (CIGrTexture* region =
                GrTextureSheetAdd(sheet, regionDims, image, format, imageDims, outRect, FONT_IMAGE_CATEGORY))
            return region;
    }
    CIGrTextureSheet* sheet =
        GrTextureSheetCreate(Coord2u(FONT_MAX_CX, FONT_MAX_CY), FONT_PAGE_FORMAT, FONT_SHEET_FLAGS);
    CIGrTexture* region = GrTextureSheetAdd(sheet, regionDims, image, format, imageDims, outRect, FONT_IMAGE_CATEGORY);
    // A sheet that cannot hold even its first region (its texture was
    // refused, logged) is not kept: every later text would add another.
    if (region)
        m_sheets.push_back(sheet);
    else
        GrTextureSheetRelease(sheet);
    return region;
}

CIGrFontCache* FontCacheAcquire() {
    if (!s_cache)
        s_cache = new CIGrFontCache;
    s_cache->AddRef();
    return s_cache;
}

void FontCacheRelease(CIGrFontCache* cache) {
    if (!cache)
        return;
    // The count has to be read before Release, since the cache may be gone afterwards. Clearing
    // s_cache first makes the next FontCacheAcquire build a new cache instead of handing out a
    // dead one.
    if (cache->GetRefCount() == 1 && cache == s_cache)
        s_cache = nullptr;
    cache->Release();
}

CIGrFontCache* FontCacheGet() {
    return s_cache;
}

// Gives back the region references and empties the list; pages whose upload failed have no region.
void FontPagesRelease(std::vector<FontPage>* pages) {
    for (FontPage& page : *pages) {
        if (page.region)
            page.region->Release();
    }
    pages->clear();
}

//============================================================================
// Bands and pages
//============================================================================

void FntBandSetup(FntBandLayout* layout, float height, const Vec3& origin, const RectF& clip, uint32_t w,
                  uint32_t h) {
    *layout = FntBandLayout{};
    if (w && h) {
        // W is the width of the text on screen at the given height. With w = 100, h = 20 and
        // height = 10 it is 50, so one screen unit spans two pixels.
        const float W = height * float(w) / float(h);
        if (W != 0 && height != 0) {
            int32_t left = 0, top = 0, right = int32_t(w), bottom = int32_t(h);
            if (origin.x < clip.x0)
                left = int32_t(std::floor(float(w) * (clip.x0 - origin.x) / W));
            if (clip.x1 < origin.x + W)
                right = int32_t(std::ceil(float(w) * std::max(0.0f, clip.x1 - origin.x) / W));
            if (origin.y < clip.y0)
                bottom = int32_t(h) - int32_t(std::floor(float(h) * (clip.y0 - origin.y) / height));
            if (origin.y + height > clip.y1)
                top = int32_t(std::floor(float(h) * (origin.y + height - clip.y1) / height));
            // Clip edges that cross leave nothing to show; a zero rectangle keeps the differences
            // below from going negative.
            if (right <= left || bottom <= top)
                left = top = right = bottom = 0;
            layout->left = left;
            layout->top = top;
            layout->right = right;
            layout->bottom = bottom;
        }
    }
    // The two extra columns are the blank ones left and right of the text that FntBandGet includes
    // in its range.
    const uint32_t dx = uint32_t(layout->right - layout->left + 2), dy = uint32_t(layout->bottom - layout->top + 1);
    layout->dimsX = std::max(4u, NextPow2(std::min(dx, FONT_MAX_CX)));
    layout->dimsY = std::max(4u, NextPow2(std::min(dy, FONT_MAX_CY)));
}

// Gives band i in text pixels, or false past the end. Bands step by dimsX - 1, so neighbours share
// a column and filtering has no seam. With dimsX 256, left 0 and right 600, the bands are -1 to
// 255, 254 to 510 and 509 to 601.
bool FntBandGet(const FntBandLayout& layout, uint32_t i, FntBand* band) {
    const int64_t x0 = int64_t(layout.dimsX - 1) * i + layout.left - 1;
    int64_t x1 = x0 + layout.dimsX;
    if (x0 >= layout.right)
        return false;
    band->width = layout.dimsX;
    if (x1 > layout.right + 1) {
        x1 = layout.right + 1;
        // The last band shrinks to what is left: 92 columns get a width of 128. The result stays
        // within dimsX, so a buffer made for a full band is large enough.
        band->width = std::max(4u, NextPow2(uint32_t(x1 - x0)));
    }
    band->x0 = int32_t(x0);
    band->y0 = layout.top;
    band->x1 = int32_t(x1);
    band->y1 = layout.bottom;
    return true;
}

// Decides how many pages the bands need and how large the last one is; with several pages, the
// earlier ones are 256 x 256. BuildPages relies on this matching the bands that FntBandGet yields.
void FntPageLayoutCompute(const FntBandLayout& layout, FntPageLayout* p) {
    const uint32_t V = uint32_t(layout.right - layout.left);
    // A full band adds 255 new columns, as one of its 256 is shared. 600 columns need (600 + 255)
    // / 255 = 3 bands, and an empty text needs none.
    p->bands = (V + 255) / 255;
    p->bandsPerPage = FONT_MAX_CY / layout.dimsY;
    ASSERTMSG(p->bandsPerPage * layout.dimsY == FONT_MAX_CY, "bandsPerPage * m_bandDims.y == FONT_MAX_CY");
    p->pages = (p->bandsPerPage - 1 + p->bands) / p->bandsPerPage;
    // Gives 1 to bandsPerPage rather than 0 for a full page. With 4 bands per page, 9 bands make 3
    // pages with 1 on the last, and 8 bands make 2 pages with 4 on the last.
    p->bandsOnLast = (p->bandsPerPage - 1 + p->bands) % p->bandsPerPage + 1;
    // What remains after the full bands: for 600 columns 602 - 2 * 255 = 92, the same width
    // FntBandGet finds for its last band.
    const uint32_t lastWidth = V + 2 > 256 ? V + 2 - (p->bands - 1) * 255 : V + 2;
    if (p->bandsOnLast == 1) {
        p->lastW = std::max({NextPow2(lastWidth), layout.dimsY, 4u});
        p->lastH = layout.dimsY;
    } else {
        p->lastW = 256;
        p->lastH = std::max(NextPow2(layout.dimsY * p->bandsOnLast), 4u);
    }
    // Both sides are powers of two, so the trailing zero counts are their logarithms. The height
    // doubles until the width is at most 8 times as large: 256 x 16 becomes 256 x 32.
    while (std::countr_zero(p->lastW) - std::countr_zero(p->lastH) > 3)
        p->lastH *= 2;
    if (p->pages > 1) {
        p->fullW = p->fullH = 256;
    } else {
        // A single page is also the last one, so both sizes have to agree.
        p->fullW = p->lastW;
        p->fullH = p->lastH;
    }
}

namespace {

struct TextRun {
    CIGrFont* font;
    const wchar* text;
    uint32_t count;
    uint32_t flags;
};

// Where the next band picks up: a character position and its pen column, so a long text is not
// walked from the start for each band.
struct ResumePoint {
    uint32_t pos = 0;
    uint32_t x = 0;
};

// Renders band i of the text into buffer (band.width x dimsY). Reports the
// rows it covers.
void RenderBand(const TextRun& run, const FntBandLayout& layout, const FntBand& band, ResumePoint* resume,
                uint8_t* buffer, int32_t* outTop, int32_t* outBottom) {
    CIGrFont* font = run.font;
    // The row length in the buffer is the band's width, which can exceed the x1 - x0 columns the
    // band covers.
    const uint32_t pitch = band.width;
    std::memset(buffer, 0, size_t(pitch) * layout.dimsY);
    const uint32_t extra = (run.flags & FONT_EFFECT_BOLD) ? 1 : 0;
    const uint32_t tracking = font->m_tracking + extra;
    const int32_t top = band.y0;
    const int32_t bottom = std::min(int32_t(font->m_cy), band.y1);
    FntPen pen;
    pen.Reset(resume->x);
    // Starting at 1 means no tracking is put in front of the first glyph of a band.
    uint32_t previousValid = 1;
    bool mark = false, markPlaced = false;
    int64_t markCol = 0;
    uint32_t markWidth = 0;
    const ResumePoint start = *resume;
    std::vector<uint8_t> pixels;
    for (uint32_t pos = start.pos; pos < run.count && run.text[pos]; ++pos) {
        const uint32_t ch = run.text[pos];
        uint32_t x = pen.x;
        // A mnemonic '_' is not drawn itself but marks the next character. In "__" the second one
        // is drawn, and the mark is dropped.
        if ((run.flags & FONT_FLAG_MNEMONIC) && ch == '_' && !mark) {
            mark = true;
        } else {
            // An escaped '_' is drawn unmarked.
            const bool marked = mark && ch != '_';
            mark = false;
            FntGlyphRef glyph;
            uint32_t valid;
            if (!font->FindGlyph(ch, &glyph)) {
                // A character without a glyph advances like a space and leaves no pixels.
                x = pen.Space(font->m_spaceWidth);
                valid = 1;
            } else {
                valid = glyph.profile->valid;
                // Tracking comes before a valid glyph only when the one before it was not valid;
                // otherwise Commit has already added it after that glyph.
                x = pen.Place(*glyph.profile, (valid && !previousValid) ? tracking : 0, previousValid);
                FntGlyphHeader header;
                // The range test comes first so that glyphs outside the band are not decoded, and
                // header and pixels are read only after a decode that worked. The sums are 64-bit
                // because band.x0 can be -1 while x is unsigned.
                if (int64_t(font->m_cx) + x > band.x0 && int64_t(x) < band.x1 &&
                    FntRleDecode(glyph.data, glyph.end, &header, &pixels)) {
                    // Cuts the glyph to the band. A glyph 10 wide at x = 250 in a band from 254
                    // starts at its column 4, which lands in buffer column 0.
                    const int64_t c0 = std::max<int64_t>(0, int64_t(band.x0) - x);
                    const int64_t c1 = std::min<int64_t>(header.width, int64_t(band.x1) - x);
                    const int64_t r0 = std::max<int64_t>(top, header.top);
                    const int64_t r1 = std::min<int64_t>(bottom, int64_t(header.top) + header.height);
                    for (int64_t row = r0; row < r1; ++row) {
                        const uint8_t* src = pixels.data() + (row - header.top) * header.width;
                        uint8_t* dst = buffer + (row - top) * pitch;
                        for (int64_t c = c0; c < c1; ++c) {
                            const int64_t bc = int64_t(x) - band.x0 + c;
                            if (bc >= 0 && bc < int64_t(pitch))
                                dst[bc] = std::max(dst[bc], src[c]);
                        }
                    }
                    if (marked && !markPlaced) {
                        markPlaced = true;
                        markCol = int64_t(x) - band.x0;
                        markWidth = header.width;
                    }
                }
                pen.Commit(*glyph.profile, valid ? tracking : extra);
            }
            previousValid = valid;
        }
        // Remembers the last character that starts left of the band's end. It may reach into the
        // next band, which has to draw it again from this position.
        if (int64_t(x) <= int64_t(band.x1) - 1)
            *resume = {pos, x};
        // Characters from here on start beyond the band, so the next one takes over.
        if (int64_t(x) >= band.x1)
            break;
    }
    if (bottom > top) {
        const uint32_t bandW = uint32_t(band.x1 - band.x0);
        // Cuts the line to the band, so a mark that begins left of it (negative markCol) or runs
        // past its right end can be passed as it is.
        auto fillRow = [&](int32_t row, int64_t from, int64_t to) {
            if (row < 0 || row >= int32_t(layout.dimsY))
                return;
            from = std::max<int64_t>(0, from);
            to = std::min<int64_t>({to, int64_t(bandW), int64_t(pitch)});
            for (int64_t c = from; c < to; ++c)
                buffer[row * pitch + c] = 255;
        };
        // Buffer rows count from top. Rows 0 to 20 put the line in row 19, and a strike in row 10.
        // A full underline takes the place of the mnemonic mark.
        const int32_t lastRow = bottom - 1 - top;
        if (run.flags & FONT_FLAG_UNDERLINE)
            fillRow(lastRow, 0, bandW);
        else if (markPlaced)
            fillRow(lastRow, markCol, markCol + markWidth);
        if (run.flags & FONT_FLAG_STRIKE)
            fillRow((bottom - top) / 2, 0, bandW);
    }
    *outTop = top;
    *outBottom = bottom;
}

struct BuiltPages {
    FntPageLayout layout;
    std::vector<FontPage> pages;
};

// Measures, renders and uploads the text; the pages' quads in sheet units.
// Page images come from the cache's scratch images with scratch, else from
// image memory of their own.
void BuildPages(CIGrFont* font, const wchar* text, uint32_t count, float height, const Vec3& origin,
                const RectF& clip, uint32_t colour, uint32_t flags, bool scratch, BuiltPages* out) {
    // The steps below depend on their order: metrics before measuring, bands before quads, and
    // regions before the final texture coordinates, which need each region's place in its sheet.
    ASSERTMSG(font, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ++s_counters.builds;
    // Must come before MeasurePixels and the read of m_cy, which would otherwise work with
    // outdated metrics.
    font->UpdateMetricsIfDirty();
    const uint32_t w = font->MeasurePixels(text, count, UINT32_MAX, flags, nullptr);
    const uint32_t h = font->m_cy;
    FntBandLayout layout;
    FntBandSetup(&layout, height, origin, clip, w, h);
    FntPageLayoutCompute(layout, &out->layout);
    const FntPageLayout& pl = out->layout;
    CIGrFontCache* cache = font->m_cache;
    // A failed allocation leaves null here; that page is then neither drawn nor uploaded, and the
    // others carry on.
    std::vector<ImgBits> images(pl.pages, nullptr);
    for (uint32_t p = 0; p < pl.pages; ++p) {
        const bool last = p + 1 == pl.pages;
        const Coord2u dims(last ? pl.lastW : pl.fullW, last ? pl.lastH : pl.fullH);
        if (scratch && cache) {
            images[p] = cache->ScratchGet(dims);
        } else if ((images[p] = ImgMemAlloc(FONT_PAGE_FORMAT, dims, 1, FONT_IMAGE_CATEGORY))) {
            // ScratchGet clears the images it lends, so only fresh ones are cleared here. Parts of
            // the page without a band have to be blank.
            std::memset(images[p][0], 0, size_t(ImgCalcFmtLevelSize(FONT_PAGE_FORMAT, dims, 0)));
        }
    }
    FontPackColorSet(FontPackColorImg);
    // The four m_t values are packed in pairs with the first in the low bits: 0x12 and 0x34 give
    // 0x3412.
    const uint32_t* ramp = FontColorRampGet(FONT_PAGE_FORMAT, colour, uint16_t(font->m_t[0] | font->m_t[1] << 8),
                                            uint16_t(font->m_t[2] | font->m_t[3] << 8));
    const TextRun run{font, text, count, flags};
    // Shared by the whole loop, so bands must be rendered in rising order without gaps.
    ResumePoint resume;
    std::vector<uint8_t> buffer(size_t(layout.dimsX) * layout.dimsY);
    std::vector<FntBand> bands;
    int32_t minTop = INT32_MAX, maxBottom = INT32_MIN;
    const uint32_t bpp = std::max(1u, pl.bandsPerPage);
    FntBand band;
    for (uint32_t i = 0; FntBandGet(layout, i, &band); ++i) {
        const uint32_t page = i / bpp;
        // An empty text still yields one band from FntBandGet but has no pages, so the loop ends
        // here with no band recorded.
        if (page >= pl.pages)
            break;
        int32_t t = 0, b = 0;
        RenderBand(run, layout, band, &resume, buffer.data(), &t, &b);
        minTop = std::min(minTop, t);
        maxBottom = std::max(maxBottom, b);
        const bool last = page + 1 == pl.pages;
        const uint32_t pageW = last ? pl.lastW : pl.fullW, pageH = last ? pl.lastH : pl.fullH;
        // Bands are stacked downwards in a page. With 4 bands per page, band 5 is the second on
        // page 1 and starts at row dimsY.
        const uint32_t offY = layout.dimsY * (i % bpp);
        if (images[page] && band.width <= pageW && offY + layout.dimsY <= pageH) {
            uint8_t* dest = images[page][0];
            const uint8_t* src = buffer.data();
            FontConvert(&dest, {0, offY}, pageW, &src, {band.width, layout.dimsY}, 1, flags, ramp, 2);
        }
        // Recorded even when its image is missing, because the quad loop derives page and row from
        // the position in this list.
        bands.push_back(band);
    }
    out->pages.resize(pl.pages);
    for (uint32_t p = 0; p < pl.pages; ++p) {
        const bool last = p + 1 == pl.pages;
        const uint32_t pageW = last ? pl.lastW : pl.fullW, pageH = last ? pl.lastH : pl.fullH;
        uint32_t regionH = pageH;
        if (bands.size() <= 1) {
            const int32_t rows = bands.empty() ? 0 : std::max(0, maxBottom - minTop);
            // A lone band takes just the rows it covers, raised to the next multiple of 4 with at
            // least one to spare: 13 rows give 16 and 16 give 20, up to the page height.
            regionH = std::clamp((uint32_t(rows) + 4) & ~3u, 4u, pageH);
        }
        FontPage& page = out->pages[p];
        if (!images[p])
            continue;
        page.region = cache ? cache->AllocRegion(Coord2u(pageW, regionH), images[p], FONT_PAGE_FORMAT,
                                                 Coord2u(pageW, pageH), &page.rect)
                            : nullptr;
        // The image is given up right after the upload, so AllocRegion must be done with the
        // pixels when it returns. A scratch image goes back to the cache that lent it.
        if (scratch && cache)
            cache->ScratchPut(images[p]);
        else
            ImgMemFree(images[p]);
    }
    // Quads.
    const float s = height / float(h ? h : 1);
    // Starts at the visible corner, as clipped pixels were not rendered and the first quad begins
    // with the first visible one.
    Vec3 pen{std::max(origin.x, clip.x0), std::max(origin.y, clip.y0), origin.z};
    uint32_t lastPage = 0;
    for (uint32_t i = 0; i < bands.size(); ++i) {
        const FntBand& b = bands[i];
        const uint32_t page = i / bpp;
        ASSERTMSG(page >= lastPage, "page >= lastPage");
        lastPage = page;
        const bool last = page + 1 == pl.pages;
        const float pageW = float(last ? pl.lastW : pl.fullW), pageH = float(last ? pl.lastH : pl.fullH);
        const float bw = float(b.x1 - b.x0), bh = float(b.y1 - b.y0);
        // One column less than the band holds, because the next band repeats it. At s = 0.5, a
        // band of 256 columns moves the pen by 127.5.
        const float qw = (bw - 1) * s, qh = bh * s;
        const float offY = float(layout.dimsY * (i % bpp));
        FontPage& fp = out->pages[page];
        // Indices count from the start of the page's own vertex list, since each page becomes a
        // geoset of its own.
        const uint16_t base = static_cast<uint16_t>(fp.vertices.size());
        // Vertices 0 and 1 are the upper edge and carry the band's first row; 1 and 3 are the
        // right edge. The inset below relies on the right-hand vertices having odd numbers.
        const FontTextVertex quad[4] = {
            {pen.x, pen.y + qh, pen.z, 0 / pageW, offY / pageH},
            {pen.x + qw, pen.y + qh, pen.z, bw / pageW, offY / pageH},
            {pen.x, pen.y, pen.z, 0 / pageW, (offY + bh) / pageH},
            {pen.x + qw, pen.y, pen.z, bw / pageW, (offY + bh) / pageH},
        };
        fp.vertices.insert(fp.vertices.end(), quad, quad + 4);
        const uint16_t idx[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                 uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
        fp.indices.insert(fp.indices.end(), idx, idx + 6);
        pen.x += qw;
    }
    // Page coordinates into sheet coordinates, inset by half a sheet texel.
    for (uint32_t p = 0; p < pl.pages; ++p) {
        const bool last = p + 1 == pl.pages;
        const float pageW = float(last ? pl.lastW : pl.fullW), pageH = float(last ? pl.lastH : pl.fullH);
        FontPage& fp = out->pages[p];
        for (size_t v = 0; v < fp.vertices.size(); ++v) {
            FontTextVertex& vert = fp.vertices[v];
            // Left corners move right and right corners move left, which keeps filtering off the
            // neighbouring region. For a region at x0 = 64 and a page 128 wide, u = 1 becomes 192
            // / 256 - 1 / 512.
            vert.u = (float(fp.rect.x0) + pageW * vert.u) / 256.0f + ((v & 1) ? -1.0f : 1.0f) / 512.0f;
            // Scaled by the page height even when the region was made shorter, because v was
            // divided by the page height above.
            vert.v = (float(fp.rect.y0) + pageH * vert.v) / 256.0f + 1.0f / 512.0f;
        }
    }
}

}  // namespace

void GrFontBuildQuadLists(CIGrFont* font, const wchar* text, uint32_t count, float height, const Vec3& origin,
                          const RectF& clip, uint32_t colour, uint32_t flags, std::vector<FontPage>* pages) {
    BuiltPages built;
    BuildPages(font, text, count, height, origin, clip, colour, flags, false, &built);
    // The caller's old regions are released only once the new pages exist, and must be released
    // before the move drops them. The caller then owns the new ones and returns them through
    // FontPagesRelease.
    FontPagesRelease(pages);
    *pages = std::move(built.pages);
}

CIGrModel* GrFontBuildModel(CIGrFont* font, const wchar* text, uint32_t count, float height, const Vec3& origin,
                            const RectF& clip, uint32_t colour, uint32_t flags, uint32_t materialBytes,
                            const void* materialData) {
    // Without a material of the caller's, the built-in UI material.
    if (!materialBytes || !materialData)
        materialData = GrMaterialUiFile(&materialBytes);
    if (!materialBytes || !materialData) {
        ASSERTMSG(font, "fontPtr");
        ASSERTMSG(text, "text");
        // BuildPages is not reached on this path, so the call is counted here to keep the frame
        // check complete.
        ++s_counters.builds;
        LogPrintf(LOG_ERROR, "GrFontBuildModel(): no text material: the built-in textured material is not available");
        return nullptr;
    }
    BuiltPages built;
    BuildPages(font, text, count, height, origin, clip, colour, flags, true, &built);
    std::vector<CIGrIdObject*> geosets;
    std::vector<CIGrMaterial*> materials;
    for (FontPage& page : built.pages) {
        // Pages without a region have nothing to show. Skipping them for both lists keeps geoset
        // and material at the same index.
        if (!page.region || page.vertices.empty())
            continue;
        CIGrTexture* texture = page.region;
        materials.push_back(
            GrMaterialCreate(materialBytes, materialData, 1, &texture, FONT_TEXT_MATERIAL_FLAGS, 0));
        geosets.push_back(GrGeosetCreateSingle(static_cast<uint32_t>(page.vertices.size()), FONT_TEXT_FVF,
                                               page.vertices.data(), static_cast<uint32_t>(page.indices.size()),
                                               page.indices.data(), FONT_GEOSET_CATEGORY));
    }
    CIGrModel* model = GrModelCreateUnchecked(static_cast<uint32_t>(geosets.size()), geosets.data(),
                                              materials.data(), 0, nullptr, nullptr);
    if (model) {
        GrModelSetKind(model, 9);
        // A wholly clipped or empty text gives a model without geosets, which has no transform 0
        // to reset.
        if (!geosets.empty())
            GrModelResetTransform(model, 0);
    }
    // These are the local references. They are dropped whether or not the model was made, so the
    // model must hold its own by now.
    for (CIGrIdObject* geoset : geosets)
        geoset->Release();
    for (CIGrMaterial* material : materials)
        material->Release();
    FontPagesRelease(&built.pages);
    return model;
}

CIGrModel* GrFontBuildModelPlain(CIGrFont* font, const wchar* text, uint32_t count, float height,
                                 const Vec3& origin, const RectF& clip, uint32_t colour, uint32_t flags) {
    // Zero bytes and no data select the built-in UI material.
    return GrFontBuildModel(font, text, count, height, origin, clip, colour, flags, 0, nullptr);
}

//============================================================================
// Per-frame check
//============================================================================

FontFrameCounters* FontFrameCountersGet() {
    return &s_counters;
}

void FontFrameClockSet(uint32_t (*clock)()) {
    // Passing null goes back to TimeGetMs; a clock of the caller's lets time be steered.
    s_clock = clock;
}

// Meant to run once per frame, as it judges and then clears the builds counted since the last
// call.
void GrFontFrameUpdate() {
    const uint32_t sheets = s_cache ? s_cache->SheetCount() : 0;
    GrPerfCounterAdd(3, sheets);
    FontFrameCounters& c = s_counters;
    const uint32_t n = c.builds;
    // A quiet frame shortens the burst by one but still adds its builds to the score.
    if (n < FONT_FREQUENT_BUILDS) {
        c.burstFrames = c.burstFrames ? c.burstFrames - 1 : 0;
        c.score += n;
    } else {
        // The first busy frame after a calm spell adds nothing, so a single burst, such as a
        // screen being opened, does not raise the score. The busy frames that follow count in
        // full.
        if (c.burstFrames)
            c.score += n;
        ++c.burstFrames;
    }
    c.builds = 0;
    const uint32_t now = s_clock ? s_clock() : TimeGetMs();
    if (c.score < FONT_FREQUENT_SCORE) {
        // A stamp of 0 means no earlier frame to compare with. The unsigned difference stays right
        // when the millisecond clock wraps. After a long pause the score starts afresh; otherwise
        // it drops by one, so a score of 3 with 2 builds added ends at 4.
        if (c.stamp && now - c.stamp > FONT_FREQUENT_RESET_MS)
            c.score = 0;
        else
            c.score = c.score ? c.score - 1 : 0;
    } else {
        // A developer warning: "GrFontBuildModel(): Extremely frequent calls.
        // %u pages allocated." goes to the empty warning hook.
        ++c.warnings;
        c.score = 0;
    }
    c.stamp = now;
    GrFontSetFrameTime(now);
    // Ranges idle for five minutes give their glyph data back.
    GrFontPurgeRanges();
}
