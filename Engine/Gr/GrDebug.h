#pragma once
// Debug drawing: a two-dimensional overlay of lines, rectangles, pies and
// text in pixels (CGrDebugRender2d, with a small glyph sheet of its own),
// three-dimensional debug shapes gathered into one graphics model
// (CGrDebugModel), and the switch of the device's debug modes.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrPerf.h"

#include <vector>

class CIGrAppDynaset;
class CIGrCompute;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

constexpr uint32_t GR_DEBUG_FVF = 0x111;  // position, colour, one texture pair
constexpr uint32_t GR_DEBUG_FONT_WIDTH = 256;
constexpr uint32_t GR_DEBUG_FONT_HEIGHT = 128;
constexpr uint32_t GR_DEBUG_FONT_FIRST = 32;
constexpr uint32_t GR_DEBUG_FONT_GLYPHS = 95;  // characters 32 to 126
constexpr uint32_t GR_DEBUG_LINE_HEIGHT = 13;
constexpr uint32_t GR_DEBUG_LINE_GROUPS = 32;
constexpr uint32_t GR_DEBUG_GROUP_VERTICES = 65535;

// Colours are 32-bit ARGB words, stored little-endian (B, G, R, A).
struct GrDebugVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GrDebugVertex) == 24);

// The text colours selected by '^' and a hexadecimal digit: red, green, blue.
extern const uint8_t GR_DEBUG_TEXT_COLORS[16][3];

struct GrDebugPoint {
    int32_t x, y;
};
struct GrDebugRect {
    int32_t x0, y0, x1, y1;
};

// The glyph sheet: white with the coverage in four bits of alpha
// (ARGB 4444), rectangles in texture coordinates, and the padding each
// glyph cell has on both sides (the cell advance). Characters that do not
// fit the sheet get empty rectangles.
struct GrDebugFontSheet {
    uint32_t advance = 0;
    uint32_t lineHeight = 0;
    float glyphs[GR_DEBUG_FONT_GLYPHS][4] = {};  // left, top, right, bottom
    TFArray<uint16_t> pixels;                    // width x height
};
// style: bit 0 bold (not available: regular), bit 1 italic (not available).
// False (with the font's Error logged) when the font file cannot be used;
// the sheet is then blank.
bool GrDebugFontRasterize(const wchar* fontFile, uint32_t points, uint32_t scale, uint32_t width, uint32_t height,
                          GrDebugFontSheet* sheet);
// The sheet's texture (one level, category 14); null when it cannot be made.
CIGrTexture* GrDebugFontCreateTexture(const GrDebugFontSheet& sheet, uint32_t width, uint32_t height);

//============================================================================
// The overlay
//============================================================================

class CGrDebugRender2d final : public IRefCount {
public:
    CGrDebugRender2d();
    ~CGrDebugRender2d() override;

    void Release() override;
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // size 0 x 0 derives the size from the device.
    void BeginFrame(uint32_t width, uint32_t height, const GrRect& viewport);
    void AddLine(GrDebugPoint from, GrDebugPoint to, uint32_t color);
    void AddPie(GrDebugPoint centre, float radius, uint32_t count, const float* values, const uint32_t* colors);
    void AddRect(const GrDebugRect& rect, uint32_t color, bool filled);
    void AddText(int32_t x, int32_t y, const char* text, uint32_t color);
    void Render();
    uint32_t GetHeight() const;
    uint32_t GetLineHeight() const { return GR_DEBUG_LINE_HEIGHT; }
    uint32_t GetTextWidth(const char* text) const;
    uint32_t GetWidth() const;

    const TFArray<GrDebugVertex>& FillVertices() const { return m_fill; }
    const TFArray<GrDebugVertex>& LineVertices() const { return m_lines; }
    const TFArray<GrDebugVertex>& TextVertices() const { return m_text; }
    const GrDebugFontSheet& Font() const { return m_font; }
    CIGrModel* Model() const { return m_model; }

private:
    GrDebugVertex Vertex(float x, float y, uint32_t color, float u, float v) const;

    RefCount m_refCount;
    CIGrAppDynaset* m_dynasets[3] = {};
    CIGrModel* m_model = nullptr;
    uint32_t m_width = 0, m_height = 0;
    GrDebugFontSheet m_font;
    TFArray<GrDebugVertex> m_fill, m_lines, m_text;
    GrRect m_viewport = {0, 0, 1, 1};
};

CGrDebugRender2d* GrDebugRender2dCreate();

// The performance timeline drawn with an overlay: white text, wide text
// narrowed to ASCII ('?' for the rest); flushing renders the overlay.
class CGrDebugTimeline final : public IGrPerfTimelineRenderer {
public:
    explicit CGrDebugTimeline(CGrDebugRender2d* render) : m_render(render) {}
    float LineHeight() override { return static_cast<float>(m_render->GetLineHeight()); }
    float Width() override { return static_cast<float>(m_render->GetWidth()); }
    void FillRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) override;
    void OutlineRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) override;
    float TextWidth(const wchar* text) override;
    void Text(float x, float y, const wchar* text) override;
    void Flush() override { m_render->Render(); }

private:
    CGrDebugRender2d* m_render;
};

//============================================================================
// The debug model
//============================================================================

class CGrDebugModel final : public IRefCount {
public:
    CGrDebugModel();
    ~CGrDebugModel() override;

    void Release() override;
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    void AddBox(const Vec3& min, const Vec3& max, uint32_t color, const Mat34* matrix);
    void AddCylinder(const Vec3& topCentre, float radius, float height, uint32_t color, uint32_t segments,
                     const Mat34* matrix, float spokeFraction);
    void AddCircle(const Vec3& centre, float radius, uint32_t color, uint32_t segments, const Mat34* matrix);
    void AddLine(const Vec3& from, const Vec3& to, uint32_t color);
    void AddGrid(const Vec3& centre, float sizeY, float sizeX, uint32_t cellsY, uint32_t cellsX, uint32_t color,
                 const Mat34* matrix);
    void AddWireSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings);
    // f: the function's four coefficients (f0 x + f1 y + f2 z + f3).
    void AddPolarPlot(const Vec3& centre, float scale, uint32_t color, const float f[4]);
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color);
    void Clear();
    CIGrModel* GetModel();
    void SetCompute(CIGrCompute* compute);
    void SetVisible(bool visible);
    void Commit();
    void SetFillOpaque(bool opaque);

    uint32_t GroupIndex() const { return m_group; }
    const TFArray<GrDebugVertex>& FillVertices() const { return m_fill; }
    const TFArray<GrDebugVertex>& LineVertices(uint32_t group) const { return m_lineVertices[group]; }
    const TFArray<uint16_t>& LineIndices(uint32_t group) const { return m_lineIndices[group]; }
    bool Hidden() const { return m_state & 1; }
    bool Visible() const { return m_state & 2; }
    const Vec3& BoundsMin() const { return m_min; }
    const Vec3& BoundsMax() const { return m_max; }

private:
    bool Reserve(uint32_t vertices);
    void Segment(const Vec3& a, const Vec3& b, uint32_t color);
    void Grow(const Vec3& p);
    void Build();
    void Enable();

    RefCount m_refCount;
    Vec3 m_max, m_min;
    CIGrAppDynaset* m_fillDynaset = nullptr;
    uint32_t m_materialFlags = 0;
    CIGrModel* m_model = nullptr;
    CIGrCompute* m_compute = nullptr;
    uint32_t m_state = 2;
    TFArray<GrDebugVertex> m_fill;
    uint32_t m_group = 0;
    CIGrAppDynaset* m_lineDynasets[GR_DEBUG_LINE_GROUPS] = {};
    TFArray<GrDebugVertex> m_lineVertices[GR_DEBUG_LINE_GROUPS];
    TFArray<uint16_t> m_lineIndices[GR_DEBUG_LINE_GROUPS];
};

CGrDebugModel* GrDebugModelCreate();

//============================================================================
// Debug modes
//============================================================================

// The substitute material sets of the debug modes, and which entry of a set
// a draw takes.
enum EGrDebugSet : uint32_t {
    GR_DEBUG_SET_CATEGORIES,
    GR_DEBUG_SET_OVERDRAW,
    GR_DEBUG_SET_OVERDRAW_WIREFRAME,
    GR_DEBUG_SET_UNTEXTURED,
    GR_DEBUG_SET_TEXEL_DENSITY,
    GR_DEBUG_SET_MODEL_COLOR,
};
uint32_t GrDebugSelectEntry(uint32_t set, uint32_t kind, uint32_t flags, uint32_t flags2);
// The kinds of the two sets a mode draws with (GR_DEBUG_SET_*, ~0u for
// none); modes 5, 7 and 8 take two variants of one kind.
void GrDebugModeSets(uint32_t mode, uint32_t* first, uint32_t* second);

// A set of substitute materials of a debug mode: entries of a material and
// its four draw-data words (shader id, shader flags, collage id, material
// flags). Made from our built-in debug material files, which colour by
// category, by overdraw count (plain or as wireframe), without texture, by
// texel density and by model; the lit variant of a kind (the first set of
// modes 5, 7 and 8) shades by the world normal toward a fixed light.
class CIGrDebug final : public CRefObject {
public:
    CIGrDebug(uint32_t set, bool second);
    ~CIGrDebug() override;
    // The words of the entry the draw takes (GrDebugSelectEntry); the
    // flags are what the draw has on the way in.
    void SelectMaterial(uint32_t kind, uint32_t* a, uint32_t* flags, uint32_t* b, uint32_t* flags2) const;
    uint32_t GetSet() const { return m_set; }
    uint32_t GetEntryCount() const { return m_count; }
    CIGrMaterial* GetMaterial(uint32_t entry) const { return entry < m_count ? m_entries[entry].material : nullptr; }
    // The overdraw sets clear colour as well, to 128, on every clear.
    bool OverridesClear() const { return m_overridesClear; }

private:
    struct Entry {
        CIGrMaterial* material;
        uint32_t words[4];
    };
    uint32_t m_set;
    uint32_t m_count = 0;
    Entry m_entries[4] = {};
    bool m_overridesClear = false;
};

// The debug material files of a kind (GR_DEBUG_SET_*), the second variant
// of categories and model colour when second is set; empty (logged) when
// one could not be written.
const std::vector<uint8_t>& GrDebugMaterialFile(uint32_t set, bool second);
// The sets of a mode, each holding one reference (a set used for both
// holds two; null for none); switches the performance HUD with the mode
// (shown in mode 1 only).
void GrDebugCreateMaterialSets(uint32_t mode, CIGrDebug** first, CIGrDebug** second);
// What a clear request becomes while the device draws with the set.
void GrDebugClearOverride(const CIGrDebug* first, uint32_t* flags, uint32_t* color);
// The device's current sets (0 first, 1 second); null outside debug modes.
CIGrDebug* GrGetDebugMaterialSet(uint32_t which);
