#pragma once
// Text rendering and the glyph page cache. A line of text is rendered once on
// the CPU into 8-bit coverage bands of at most 256 pixels, coloured and
// effected through a colour ramp and a converter (GrGlyphColor.h), uploaded
// into regions of 256 x 256 ARGB 4444 glyph sheets and drawn as a few
// textured quads.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Services/RectSheet/RectSheet.h"

#include <vector>

class CIGrFont;
class CIGrModel;
class CIGrTexture;
class CIGrTextureSheet;

constexpr uint32_t FONT_MAX_CX = 256;
constexpr uint32_t FONT_MAX_CY = 256;
constexpr uint32_t FONT_PAGE_FORMAT = 4;  // ARGB 4444
constexpr uint32_t FONT_SHEET_FLAGS = 0x44;
constexpr uint32_t FONT_TEXT_FVF = 0x101;
constexpr uint32_t FONT_TEXT_MATERIAL_FLAGS = 0x25E000;
constexpr uint32_t FONT_GEOSET_CATEGORY = 74;
constexpr uint32_t FONT_IMAGE_CATEGORY = 75;
constexpr uint32_t FONT_FREQUENT_BUILDS = 51;
constexpr uint32_t FONT_FREQUENT_SCORE = 800;
constexpr uint32_t FONT_FREQUENT_RESET_MS = 100;

struct FontTextVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(FontTextVertex) == 20);

// One page of a text's quads: its sheet region (a texture handle on the
// sheet that gives the space back when released), vertices and indices.
struct FontPage {
    std::vector<uint16_t> indices;
    std::vector<FontTextVertex> vertices;
    CIGrTexture* region = nullptr;
    RectSheetRect rect{};
};
// Releases the pages' regions and empties the list.
void FontPagesRelease(std::vector<FontPage>* pages);

// The glyph page cache, one per process while fonts exist: 256 x 256 texture
// sheets of ARGB 4444 on the graphics device.
class CIGrFontCache : public CRefObject {
public:
    ~CIGrFontCache() override;
    // Places the top-left regionDims of an image (imageDims, pixels of
    // format) in the first sheet with room, adding a sheet when none has:
    // a region handle with one reference for the caller, or null when the
    // region cannot fit a sheet or there is no graphics device to hold it.
    CIGrTexture* AllocRegion(Coord2u regionDims, const ImgBits image, uint32_t format, Coord2u imageDims,
                             RectSheetRect* outRect);
    uint32_t SheetCount() const { return static_cast<uint32_t>(m_sheets.size()); }

    // Page images of text models, kept between builds in eight entries: a
    // cleared one-level ARGB 4444 image of dims, the one an idle entry holds
    // for these dims, else a new one that replaces the image of the idle
    // entry returned longest ago; null when there is no memory for it.
    ImgBits ScratchGet(Coord2u dims);
    // Gives a page image back to its entry; an image no entry holds is freed.
    void ScratchPut(ImgBits image);

    static constexpr uint32_t SCRATCH_ENTRIES = 8;

private:
    struct Scratch {
        Coord2u dims{0, 0};
        ImgBits image = nullptr;
    };

    std::vector<CIGrTextureSheet*> m_sheets;
    Scratch m_scratch[SCRATCH_ENTRIES];
    // The entries whose image is idle, the one returned longest ago first.
    std::vector<uint32_t> m_idle{0, 1, 2, 3, 4, 5, 6, 7};
};
CIGrFontCache* FontCacheAcquire();
void FontCacheRelease(CIGrFontCache* cache);
CIGrFontCache* FontCacheGet();

// The band state of one text.
struct FntBandLayout {
    uint32_t dimsX = 4, dimsY = 4;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct FntBand {
    int32_t x0, y0, x1, y1;
    uint32_t width;  // the band buffer's width for this band
};
struct FntPageLayout {
    uint32_t bands = 0;
    uint32_t bandsPerPage = 0;
    uint32_t pages = 0;
    uint32_t bandsOnLast = 0;
    uint32_t lastW = 0, lastH = 0;
    uint32_t fullW = 0, fullH = 0;
};
void FntBandSetup(FntBandLayout* layout, float height, const Vec3& origin, const RectF& clip, uint32_t w, uint32_t h);
bool FntBandGet(const FntBandLayout& layout, uint32_t i, FntBand* band);
void FntPageLayoutCompute(const FntBandLayout& layout, FntPageLayout* pages);

// The page quads of a text drawn height units high with its lower-left
// corner at origin, clipped to clip; replaces the caller's pages.
void GrFontBuildQuadLists(CIGrFont* font, const wchar* text, uint32_t count, float height, const Vec3& origin,
                          const RectF& clip, uint32_t colour, uint32_t flags, std::vector<FontPage>* pages);
// The same as a model of one submodel per page, with materials made from the
// given shader data (materialBytes, materialData), or from the built-in UI
// material when none is given; null (logged) when there is neither.
CIGrModel* GrFontBuildModel(CIGrFont* font, const wchar* text, uint32_t count, float height, const Vec3& origin,
                            const RectF& clip, uint32_t colour, uint32_t flags, uint32_t materialBytes,
                            const void* materialData);
CIGrModel* GrFontBuildModelPlain(CIGrFont* font, const wchar* text, uint32_t count, float height,
                                 const Vec3& origin, const RectF& clip, uint32_t colour, uint32_t flags);

// End of every frame: counts the frame's builds and warns developers about
// texts rebuilt every frame; advances the frame time stamp.
void GrFontFrameUpdate();
struct FontFrameCounters {
    uint32_t builds;
    uint32_t burstFrames;
    uint32_t score;
    uint32_t stamp;
    uint32_t warnings;  // times the frequent-build warning was raised
};
FontFrameCounters* FontFrameCountersGet();
// The millisecond clock of the frame update (tests replace it; null: the core's).
void FontFrameClockSet(uint32_t (*clock)());
