/*
 * Draws debug shapes and text by collecting vertices on the CPU and handing them to dynamic
 * geometry in small models. The 2D overlay is filled between BeginFrame and Render, and the
 * timeline draws through it. The 3D model gathers shapes until Commit uploads them, and Clear
 * empties its arrays for the next set. Lines are stored as triangles with a repeated vertex, so
 * they take the same path as filled shapes. The debug modes at the end write small material files
 * once, make material sets from them and replace a draw's shader words with those of the chosen
 * entry.
 */
#include "Engine/Gr/GrDebug.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrHudText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <mutex>

// Rows are red, green, blue and are picked by the hex digit after a caret in AddText: "^9" gives
// row 9, pure red. The byte arrays that ColorWord takes run the other way, from blue to red.
const uint8_t GR_DEBUG_TEXT_COLORS[16][3] = {
    {0, 0, 0},          {0x84, 0, 0},    {0, 0x84, 0},    {0x84, 0x84, 0}, {0, 0, 0x84},    {0x84, 0, 0x84},
    {0, 0x84, 0x84},    {0x84, 0x84, 0x84}, {0xC6, 0xC6, 0xC6}, {0xFF, 0, 0}, {0, 0xFF, 0},    {0xFF, 0xFF, 0},
    {0, 0, 0xFF},       {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr float PI = 3.14159265358979f;
constexpr uint32_t FONT_POINTS = 10;
constexpr uint32_t FONT_CATEGORY = 14;
constexpr uint32_t WHITE_CATEGORY = 14;
constexpr uint32_t MODEL_KIND = 2;
constexpr uint32_t GROW_STEP = 10;
constexpr uint32_t INDEX_GROW_STEP = 128;

// Gives 0 to 15 for a hex digit and -1 for any other character, the terminating zero included, so
// AddText can pass whatever follows a caret. The cast to unsigned char is needed because isxdigit
// is undefined for most negative values.
int HexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) ? static_cast<int>(StrHexDigitValue(static_cast<wchar>(c)))
                                                        : -1;
}

CIGrTexture* WhiteTexture() {
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    return GrBuildColorTexture(white, 0, WHITE_CATEGORY);
}

CIGrMaterial* Material(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags) {
    CIGrMaterial* material = GrMaterialCreateTextured(texture, variantFlags, flags, 0);
    ASSERTMSG(material, "material");
    return material;
}

Vec3 Transform(const Mat34* m, const Vec3& p) {
    if (!m)
        return p;
    const float* r = m->m;
    return {r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3], r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
            r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]};
}

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Scale(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void SetVertices(CIGrAppDynaset* dynaset, const TFArray<GrDebugVertex>& vertices, const Vec3& min, const Vec3& max) {
    if (dynaset)
        GrAppDynasetSetVertices(dynaset, vertices.Count(), min, max, vertices.Ptr());
}

}  // namespace

//============================================================================
// The glyph sheet
//============================================================================

bool GrDebugFontRasterize(const wchar* fontFile, uint32_t points, uint32_t scale, uint32_t width, uint32_t height,
                          GrDebugFontSheet* sheet) {
    // A negative GDI height: the em size in pixels at 96 per inch.
    const uint32_t pixels = (points * scale * 96 + 36) / 72;
    // Adding 36, half of 72, rounds to the nearest pixel: 10 points at scale 1 give (960 + 36) /
    // 72 = 13, for an exact 13.33.
    CGrTextFace face(fontFile, pixels, false);
    TFArray<uint8_t> coverage;
    coverage.SetCount(width * height);
    MemZero(coverage.Ptr(), coverage.Bytes());
    const uint32_t line = face.LineHeight();
    // Each glyph gets this margin on its left and right; a line height of 16 gives ceil(4.8) = 5.
    // The value is also stored as the sheet's advance, from which AddText and GetTextWidth derive
    // the pen step.
    const uint32_t pad = MathCeilToUnsigned(0.3f * static_cast<float>(line));
    sheet->advance = pad;
    sheet->lineHeight = line;
    uint32_t x = pad, y = 0;
    for (uint32_t i = 0; i < GR_DEBUG_FONT_GLYPHS; ++i) {
        const wchar text[2] = {static_cast<wchar>(GR_DEBUG_FONT_FIRST + i), 0};
        const uint32_t cx = face.Advance(text[0]);
        // Tests the right edge of the whole cell, margin included. With pad 5, a glyph 8 wide at x
        // = 5 takes columns 0 to 17, and the next x is 5 + 8 + 10 = 23, whose cell starts at
        // column 18. The extra 1 in the row step leaves an empty pixel row between lines.
        if (x + pad + cx > width) {
            y += line + 1;
            x = pad;
        }
        float* g = sheet->glyphs[i];
        // A font that didn't open or a full sheet leaves an empty rectangle; AddText then draws
        // nothing for the glyph but still moves the pen. As y never goes back, the glyphs after
        // the first one that misses the bottom end up here too.
        if (!face.IsOpen() || y + line > height) {
            g[0] = g[1] = g[2] = g[3] = 0.0f;
            continue;
        }
        face.Draw(coverage.Ptr(), width, height, width, static_cast<int32_t>(x), static_cast<int32_t>(y), text);
        g[0] = static_cast<float>(x - pad) / static_cast<float>(width);
        g[1] = static_cast<float>(y) / static_cast<float>(height);
        g[2] = static_cast<float>(x + pad + cx) / static_cast<float>(width);
        g[3] = static_cast<float>(y + line) / static_cast<float>(height);
        x += cx + 2 * pad;
    }
    sheet->pixels.SetCount(width * height);
    for (uint32_t i = 0; i < width * height; ++i) {
        const uint8_t r = coverage[i];
        // Only alpha carries the coverage, in the top four bits. Red, green and blue stay at full,
        // so the vertex colour can tint the glyph. Coverage 128 becomes 0x8FFF and 255 becomes
        // 0xFFFF.
        sheet->pixels[i] = r < 16 ? 0 : static_cast<uint16_t>((r / 16) << 12 | 0xFFF);
    }
    return face.IsOpen();
}

CIGrTexture* GrDebugFontCreateTexture(const GrDebugFontSheet& sheet, uint32_t width, uint32_t height) {
    // The copy below takes the sheet's full size, so a sheet made for other dimensions is refused.
    if (sheet.pixels.Count() != width * height)
        return nullptr;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_4444, Coord2u(width, height), 1, FONT_CATEGORY);
    if (!bits)
        return nullptr;
    MemCopy(bits[0], sheet.pixels.Ptr(), sheet.pixels.Bytes());
    return GrTextureCreate(bits, GR_FORMAT_ARGB_4444, {Coord2u(width, height), 1, 0x840, FONT_CATEGORY});
}

//============================================================================
// The overlay
//============================================================================

CGrDebugRender2d::CGrDebugRender2d() {
    m_fill.SetGrowStep(GROW_STEP);
    m_lines.SetGrowStep(GROW_STEP);
    m_text.SetGrowStep(GROW_STEP);
    wchar file[GR_FONT_PATH_CHARS];
    GrDebugGetFontFile(file, GR_FONT_PATH_CHARS);
    GrDebugFontRasterize(file, FONT_POINTS, 1, GR_DEBUG_FONT_WIDTH, GR_DEBUG_FONT_HEIGHT, &m_font);
    CIGrTexture* fontTexture = GrDebugFontCreateTexture(m_font, GR_DEBUG_FONT_WIDTH, GR_DEBUG_FONT_HEIGHT);
    CIGrTexture* white = WhiteTexture();
    // Slot 0 is the filled shapes, 1 the lines and 2 the text. The materials, the dynasets, the
    // model's submodels and the uploads in Render share this order and must change together.
    CIGrMaterial* materials[3] = {Material(white, 2, 0xE000), Material(nullptr, 6, 0x8000),
                                  Material(fontTexture, 2, 0xE000)};
    CIGrIdObject* geometries[3];
    for (uint32_t i = 0; i < 3; ++i) {
        m_dynasets[i] = GrAppDynasetCreate(GR_DEBUG_FVF, 0);
        geometries[i] = m_dynasets[i];
    }
    if (materials[0] && materials[1] && materials[2] && m_dynasets[0] && m_dynasets[1] && m_dynasets[2]) {
        m_model = GrModelCreate(3, geometries, materials, 0, nullptr, nullptr);
        if (m_model) {
            GrModelSetKind(m_model, MODEL_KIND);
            GrModelSetSubmodelSortOrder(m_model, 2, 1);
            GrTransIdentity(GR_TRANSFORM_WORLD);
            GrModelSetWorldTransform(m_model, 0);
        }
    }
    // These are the constructor's own references. The dynasets stay as members, because Render
    // refills them, and the destructor releases them.
    for (CIGrMaterial*& material : materials)
        RefCountPtrRelease(material);
    RefCountPtrRelease(white);
    RefCountPtrRelease(fontTexture);
}

CGrDebugRender2d::~CGrDebugRender2d() {
    RefCountPtrRelease(m_model);
    for (CIGrAppDynaset*& dynaset : m_dynasets)
        RefCountPtrRelease(dynaset);
}

// The object deletes itself when the count reaches zero, so it must come from new, as in
// GrDebugRender2dCreate.
void CGrDebugRender2d::Release() {
    if (!RefCountDecrement(&m_refCount))
        delete this;
}

CGrDebugRender2d* GrDebugRender2dCreate() {
    CGrDebugRender2d* render = new CGrDebugRender2d;
    render->AddRef();
    return render;
}

// Has to come before the Add calls of a frame, since they flip y with the height set here and this
// drops what was collected before. A width or height of 0 makes GetWidth and GetHeight work it out
// from the viewport.
void CGrDebugRender2d::BeginFrame(uint32_t width, uint32_t height, const GrRect& viewport) {
    m_width = width;
    m_height = height;
    m_viewport = viewport;
    m_fill.SetCount(0);
    m_lines.SetCount(0);
    m_text.SetCount(0);
}

GrDebugVertex CGrDebugRender2d::Vertex(float x, float y, uint32_t color, float u, float v) const {
    return {x, y, 0.0f, color, u, v};
}

uint32_t CGrDebugRender2d::GetHeight() const {
    if (m_height)
        return m_height;
    const float h = static_cast<float>(GrGetMetric(GR_METRIC_HEIGHT)) * (m_viewport.y1 - m_viewport.y0);
    return h > 0.0f ? static_cast<uint32_t>(h) : 0u;
}

uint32_t CGrDebugRender2d::GetWidth() const {
    if (m_width)
        return m_width;
    const float w = static_cast<float>(GrGetMetric(GR_METRIC_WIDTH)) * (m_viewport.x1 - m_viewport.x0);
    return w > 0.0f ? static_cast<uint32_t>(w) : 0u;
}

// Callers measure y down from the top while the vertices have y going up, so y is subtracted from
// the height: at height 480, y = 10 becomes 470. The second end is added twice to fill up a
// triangle.
void CGrDebugRender2d::AddLine(GrDebugPoint from, GrDebugPoint to, uint32_t color) {
    const float h = static_cast<float>(GetHeight());
    const GrDebugVertex a = Vertex(static_cast<float>(from.x), h - static_cast<float>(from.y), color, 0, 0);
    const GrDebugVertex b = Vertex(static_cast<float>(to.x), h - static_cast<float>(to.y), color, 1, 0);
    m_lines.Add(a);
    m_lines.Add(b);
    m_lines.Add(b);
}

void CGrDebugRender2d::AddRect(const GrDebugRect& rect, uint32_t color, bool filled) {
    const float h = static_cast<float>(GetHeight());
    const float x0 = static_cast<float>(rect.x0), x1 = static_cast<float>(rect.x1);
    const float y0 = h - static_cast<float>(rect.y0), y1 = h - static_cast<float>(rect.y1);
    const GrDebugVertex tl = Vertex(x0, y0, color, 0, 0), tr = Vertex(x1, y0, color, 1, 0);
    const GrDebugVertex bl = Vertex(x0, y1, color, 0, 1), br = Vertex(x1, y1, color, 1, 1);
    if (filled) {
        for (const GrDebugVertex& v : {tl, tr, bl, bl, tr, br})
            m_fill.Add(v);
        return;
    }
    // The first corner is repeated at the end, so the fourth edge closes the outline.
    const GrDebugVertex* corners[5] = {&tl, &tr, &br, &bl, &tl};
    for (uint32_t i = 0; i < 4; ++i) {
        m_lines.Add(*corners[i]);
        m_lines.Add(*corners[i + 1]);
        m_lines.Add(*corners[i + 1]);
    }
}

// Each slice is a fan of triangles round the centre and covers the share of the circle that its
// value has in the total. With values 1 and 3 the first slice spans a quarter: ceil(24 * 0.25) = 6
// rim points, so 5 triangles. The second gets 18 points and 17 triangles.
void CGrDebugRender2d::AddPie(GrDebugPoint centre, float radius, uint32_t count, const float* values,
                              const uint32_t* colors) {
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        total += values[i];
    // Also covers a count of 0, and keeps the division by total below from dividing by zero.
    if (total == 0.0f)
        return;
    const float cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
    float start = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i] == 0.0f)
            continue;
        const float f = values[i] / total;
        const float ceiling = std::ceil(24.0f * f);
        const uint32_t n = ceiling > 2.0f ? static_cast<uint32_t>(ceiling) : 2u;
        GrDebugVertex previous = {};
        for (uint32_t k = 0; k < n; ++k) {
            // k / (n - 1) runs from 0 to 1, so a slice ends at the angle where the next one starts
            // and no gap is left. This is why n is at least 2. The minus sign makes the slices
            // follow each other towards falling angles.
            const float angle = -(start + 2.0f * PI * f * static_cast<float>(k) / static_cast<float>(n - 1));
            const GrDebugVertex point = Vertex(cx + radius * std::cos(angle), cy + radius * std::sin(angle),
                                               colors[i], 0, 0);
            if (k) {
                m_fill.Add(Vertex(cx, cy, colors[i], 0, 0));
                m_fill.Add(previous);
                m_fill.Add(point);
            }
            previous = point;
        }
        start += 2.0f * PI * f;
    }
}

// A caret with a hex digit switches the colour and takes no space. A double caret returns to the
// starting colour and goes on with a single caret as an ordinary character. A caret before
// anything else is treated as an ordinary character too. Null text draws nothing.
void CGrDebugRender2d::AddText(int32_t x, int32_t y, const char* text, uint32_t color) {
    if (!text)
        return;
    const float h = static_cast<float>(GetHeight());
    const float top = h - static_cast<float>(y);
    uint32_t current = color;
    float penX = static_cast<float>(x);
    for (const char* at = text; *at; ++at) {
        char c = *at;
        if (c == '^') {
            const int digit = HexDigit(at[1]);
            if (digit >= 0) {
                ASSERTMSG(static_cast<uint32_t>(digit) < 16, "colorIndex < arrsize(s_textColorTable)");
                const uint8_t* rgb = GR_DEBUG_TEXT_COLORS[digit];
                // Alpha comes from the caller's colour and not from the table, so faded text stays
                // faded: with colour 0x80FFFFFF, "^9" gives 0x80FF0000.
                current = (color & 0xFF000000u) | static_cast<uint32_t>(rgb[0]) << 16 |
                          static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
                ++at;
                continue;
            }
            if (at[1] == '^') {
                current = color;
                ++at;
            }
        }
        // The unsigned cast makes bytes of 128 and more compare as 128 to 255 and not as negative
        // numbers. Codes outside the sheet are passed over without moving the pen.
        const uint8_t code = static_cast<uint8_t>(c);
        if (code < GR_DEBUG_FONT_FIRST)
            continue;
        if (code >= GR_DEBUG_FONT_FIRST + GR_DEBUG_FONT_GLYPHS)
            continue;
        const float* g = m_font.glyphs[code - GR_DEBUG_FONT_FIRST];
        const float w = std::ceil((g[2] - g[0]) * GR_DEBUG_FONT_WIDTH);
        const float gh = std::ceil((g[3] - g[1]) * GR_DEBUG_FONT_HEIGHT);
        // Direct3D 9 puts pixel centres on whole coordinates, so a quad on whole pixels would
        // sample on the borders between texels; half a texel moves the samples to the middles.
        const float du = 0.5f / GR_DEBUG_FONT_WIDTH, dv = 0.5f / GR_DEBUG_FONT_HEIGHT;
        if (w > 0.0f && gh > 0.0f) {
            const GrDebugVertex tl = Vertex(penX, top, current, g[0] + du, g[1] + dv);
            const GrDebugVertex tr = Vertex(penX + w, top, current, g[2] + du, g[1] + dv);
            const GrDebugVertex bl = Vertex(penX, top - gh, current, g[0] + du, g[3] + dv);
            const GrDebugVertex br = Vertex(penX + w, top - gh, current, g[2] + du, g[3] + dv);
            for (const GrDebugVertex& v : {tl, tr, bl, bl, tr, br})
                m_text.Add(v);
        }
        // The step is the same for each glyph, whatever its own width; a margin of 5 gives 8
        // pixels. GetTextWidth uses the same sum, and the two must change together.
        penX += static_cast<float>(m_font.advance + 3);
    }
}

// A caret and the character after it add no width, so "^1Hi" counts two characters and gives 16 at
// a step of 8. A caret at the very end counts as a character, and null gives 0.
uint32_t CGrDebugRender2d::GetTextWidth(const char* text) const {
    uint32_t chars = 0;
    for (const char* at = text; at && *at; ++at) {
        if (*at == '^' && at[1]) {
            ++at;
            continue;
        }
        ++chars;
    }
    return chars * (m_font.advance + 3);
}

// Uploads the three arrays, then draws them with an orthographic projection in which one unit is
// one pixel. The projection and view transforms aren't restored, so whatever draws afterwards has
// to set its own.
void CGrDebugRender2d::Render() {
    const int task = GrPerfTaskRecordBegin("GrDebugRender2d");
    const float width = static_cast<float>(GetWidth()), height = static_cast<float>(GetHeight());
    const Vec3 min = {0, 0, 0}, max = {width, height, 0};
    SetVertices(m_dynasets[0], m_fill, min, max);
    SetVertices(m_dynasets[1], m_lines, min, max);
    SetVertices(m_dynasets[2], m_text, min, max);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, width, height}, 1.0f / 1024.0f, 1.0f);
    if (m_model) {
        GrModelSetCurrentFrustum(m_model);
        GrSetViewport(m_viewport);
        GrDrawModels(1, &m_model, nullptr, 0);
        // Stands between the draw and the viewport reset, so the overlay goes out under its own
        // viewport and later work gets the full one.
        GrFlush();
        GrSetViewport({0, 0, 1, 1});
    }
    if (task)
        GrPerfTaskRecordEnd();
}

namespace {

constexpr uint32_t TIMELINE_TEXT_CHARS = 256;

// Packs bytes in the order blue, green, red, alpha into a vertex colour: {0x10, 0x20, 0x30, 0xFF}
// becomes 0xFF302010.
uint32_t ColorWord(const uint8_t bgra[4]) {
    return static_cast<uint32_t>(bgra[3]) << 24 | static_cast<uint32_t>(bgra[2]) << 16 |
           static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

// Fractions are cut towards zero, so 10.9 becomes 10 and -0.5 becomes 0.
GrDebugRect Pixels(float x0, float y0, float x1, float y1) {
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
}

// dst must hold TIMELINE_TEXT_CHARS characters. Longer text is cut to 255 so that the terminating
// zero fits, characters from 128 up become a question mark, and null gives an empty string.
void Narrow(const wchar* text, char* dst) {
    uint32_t n = 0;
    for (const wchar* at = text; at && *at && n + 1 < TIMELINE_TEXT_CHARS; ++at)
        dst[n++] = *at < 128 ? static_cast<char>(*at) : '?';
    dst[n] = 0;
}

}  // namespace

void CGrDebugTimeline::FillRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) {
    m_render->AddRect(Pixels(x0, y0, x1, y1), ColorWord(colour), true);
}

void CGrDebugTimeline::OutlineRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) {
    m_render->AddRect(Pixels(x0, y0, x1, y1), ColorWord(colour), false);
}

// Narrows the text in the same way as Text does, so the width is measured on the string that gets
// drawn.
float CGrDebugTimeline::TextWidth(const wchar* text) {
    char narrow[TIMELINE_TEXT_CHARS];
    Narrow(text, narrow);
    return static_cast<float>(m_render->GetTextWidth(narrow));
}

void CGrDebugTimeline::Text(float x, float y, const wchar* text) {
    char narrow[TIMELINE_TEXT_CHARS];
    Narrow(text, narrow);
    m_render->AddText(static_cast<int32_t>(x), static_cast<int32_t>(y), narrow, 0xFFFFFFFFu);
}

//============================================================================
// The debug model
//============================================================================

CGrDebugModel::CGrDebugModel() {
    m_fill.SetGrowStep(GROW_STEP);
    for (uint32_t i = 0; i < GR_DEBUG_LINE_GROUPS; ++i) {
        m_lineVertices[i].SetGrowStep(GROW_STEP);
        m_lineIndices[i].SetGrowStep(INDEX_GROW_STEP);
    }
    // The box starts inside out, so the first point passed to Grow sets both ends.
    m_max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    m_min = {FLT_MAX, FLT_MAX, FLT_MAX};
}

CGrDebugModel::~CGrDebugModel() {
    RefCountPtrRelease(m_model);
    RefCountPtrRelease(m_fillDynaset);
    for (CIGrAppDynaset*& dynaset : m_lineDynasets)
        RefCountPtrRelease(dynaset);
}

void CGrDebugModel::Release() {
    if (!RefCountDecrement(&m_refCount))
        delete this;
}

CGrDebugModel* GrDebugModelCreate() {
    CGrDebugModel* model = new CGrDebugModel;
    model->AddRef();
    return model;
}

void CGrDebugModel::Grow(const Vec3& p) {
    m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
    m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
}

// Finds room in the current line group and moves on to the next one when the vertices don't fit,
// so a shape's shared vertices stay in one group. The limit bounds the 16-bit indices, which count
// from the group's own start. False means that the last group has no room, and the caller drops
// the shape. A request must not exceed a whole group, as a fresh one isn't measured against it.
bool CGrDebugModel::Reserve(uint32_t vertices) {
    if (m_lineVertices[m_group].Count() + vertices <= GR_DEBUG_GROUP_VERTICES)
        return true;
    if (m_group + 1 >= GR_DEBUG_LINE_GROUPS)
        return false;
    ++m_group;
    return true;
}

// Stores two vertices and the indices i, i, i + 1, a triangle without area that stands for the
// line. The bounds grow only once room is found, so a dropped line doesn't widen them.
void CGrDebugModel::Segment(const Vec3& a, const Vec3& b, uint32_t color) {
    if (!Reserve(2))
        return;
    TFArray<GrDebugVertex>& vertices = m_lineVertices[m_group];
    TFArray<uint16_t>& indices = m_lineIndices[m_group];
    const uint16_t i = static_cast<uint16_t>(vertices.Count());
    vertices.Add({a.x, a.y, a.z, color, 0, 0});
    vertices.Add({b.x, b.y, b.z, color, 0, 0});
    indices.Add(i);
    indices.Add(i);
    indices.Add(static_cast<uint16_t>(i + 1));
    Grow(a);
    Grow(b);
}

void CGrDebugModel::AddLine(const Vec3& from, const Vec3& to, uint32_t color) {
    Segment(from, to, color);
}

// The fill has neither indices nor groups, so Reserve's limit doesn't apply to it.
void CGrDebugModel::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) {
    for (const Vec3& p : {a, b, c}) {
        m_fill.Add({p.x, p.y, p.z, color, 0, 0});
        Grow(p);
    }
}

// The twelve edges share eight vertices, where separate segments would take 24. Each corner goes
// through the matrix, so a rotation turns the box itself and the bounds take in its turned
// corners.
void CGrDebugModel::AddBox(const Vec3& min, const Vec3& max, uint32_t color, const Mat34* matrix) {
    if (!Reserve(8))
        return;
    TFArray<GrDebugVertex>& vertices = m_lineVertices[m_group];
    TFArray<uint16_t>& indices = m_lineIndices[m_group];
    const uint16_t base = static_cast<uint16_t>(vertices.Count());
    // Bit 0 of the corner number picks x, bit 1 y and bit 2 z: corner 5 is max x, min y, max z.
    // EDGES relies on this numbering, as the two ends of an edge differ in exactly one bit.
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const Vec3 p = Transform(matrix, {corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                                          corner & 4 ? max.z : min.z});
        vertices.Add({p.x, p.y, p.z, color, 0, 0});
        Grow(p);
    }
    static const uint8_t EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : EDGES) {
        indices.Add(static_cast<uint16_t>(base + edge[0]));
        indices.Add(static_cast<uint16_t>(base + edge[0]));
        indices.Add(static_cast<uint16_t>(base + edge[1]));
    }
}

// Draws the rim and a spoke to each rim point, in the local plane of constant z. The centre goes
// through the matrix along with the rim. With 8 segments the step is 45 degrees and 16 lines are
// added.
void CGrDebugModel::AddCircle(const Vec3& centre, float radius, uint32_t color, uint32_t segments,
                              const Mat34* matrix) {
    if (!segments)
        return;
    const float step = 2.0f * PI / static_cast<float>(segments);
    const Vec3 middle = Transform(matrix, centre);
    const auto rim = [&](float t) {
        return Transform(matrix, {centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), centre.z});
    };
    for (uint32_t k = 0; k < segments; ++k) {
        const float t = step * static_cast<float>(k);
        const Vec3 current = rim(t);
        // Each piece runs from the previous angle to this one, so k = 0 starts one step below zero
        // and closes the circle.
        Segment(rim(t - step), current, color);
        Segment(middle, current, color);
    }
}

void CGrDebugModel::AddCylinder(const Vec3& topCentre, float radius, float height, uint32_t color,
                                uint32_t segments, const Mat34* matrix, float spokeFraction) {
    if (!segments)
        return;
    const float step = 2.0f * PI / static_cast<float>(segments);
    // The matrix acts on points round the origin and topCentre is added afterwards, so topCentre
    // itself is not transformed. AddCircle differs here.
    const auto point = [&](float t, float r, float z) {
        return Add(Transform(matrix, {r * std::cos(t), r * std::sin(t), z}), topCentre);
    };
    const Vec3 top = point(0, 0, 0), bottom = point(0, 0, -height);
    for (uint32_t k = 0; k < segments; ++k) {
        const float t = step * static_cast<float>(k);
        const Vec3 topRim = point(t, radius, 0), bottomRim = point(t, radius, -height);
        Segment(point(t - step, radius, 0), topRim, color);
        Segment(point(t - step, radius, -height), bottomRim, color);
        Segment(topRim, bottomRim, color);
        // The spokes on both caps reach this fraction of the way to the rim: 0.25 draws the inner
        // quarter, and 0 or less leaves them out.
        if (spokeFraction > 0.0f) {
            Segment(top, Lerp(top, topRim, spokeFraction), color);
            Segment(bottom, Lerp(bottom, bottomRim, spokeFraction), color);
        }
    }
}

// Sizes and cell counts take y before x. Only the matrix's first two columns, the images of the x
// and y axes, are used; its translation is ignored, so centre is the place where the grid ends up.
void CGrDebugModel::AddGrid(const Vec3& centre, float sizeY, float sizeX, uint32_t cellsY, uint32_t cellsX,
                            uint32_t color, const Mat34* matrix) {
    if (!cellsX || !cellsY)
        return;
    const Vec3 axisX = matrix ? Vec3{matrix->m[0], matrix->m[4], matrix->m[8]} : Vec3{1, 0, 0};
    const Vec3 axisY = matrix ? Vec3{matrix->m[1], matrix->m[5], matrix->m[9]} : Vec3{0, 1, 0};
    const Vec3 cellX = Scale(axisX, sizeX / static_cast<float>(cellsX));
    const Vec3 cellY = Scale(axisY, sizeY / static_cast<float>(cellsY));
    const Vec3 start = Add(centre, Add(Scale(axisX, -sizeX / 2), Scale(axisY, -sizeY / 2)));
    for (uint32_t j = 0; j <= cellsY; ++j) {
        for (uint32_t i = 0; i <= cellsX; ++i) {
            const Vec3 p = Add(start, Add(Scale(cellX, static_cast<float>(i)), Scale(cellY, static_cast<float>(j))));
            // Each grid point draws towards the next one in x and in y, except past the far edges.
            // For 2 cells in x and 1 in y, 6 points give 4 lines along x and 3 along y, with none
            // drawn twice.
            if (i < cellsX)
                Segment(p, Add(p, cellX), color);
            if (j < cellsY)
                Segment(p, Add(p, cellY), color);
        }
    }
}

// Draws horizontal rings plus two upright circles, in the x-z and y-z planes. With rings 4 the
// heights are -0.5, 0 and 0.5 of the radius and the ring radii 0.866, 1 and 0.866. With 0 or 1
// only the upright circles remain.
void CGrDebugModel::AddWireSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings) {
    static const auto s_table = [] {
        struct Table {
            float cs[16][2];
        } table;
        for (uint32_t k = 0; k < 16; ++k) {
            table.cs[k][0] = std::cos(static_cast<float>(k) * 6.2831f / 16.0f);
            table.cs[k][1] = std::sin(static_cast<float>(k) * 6.2831f / 16.0f);
        }
        return table;
    }();
    for (uint32_t k = 0; k < 16; ++k) {
        const float* a = s_table.cs[k];
        // The wrap joins step 15 back to step 0, which closes the circles.
        const float* b = s_table.cs[(k + 1) % 16];
        for (uint32_t i = 1; i < rings; ++i) {
            const float d = 2.0f * static_cast<float>(i) / static_cast<float>(rings) - 1.0f;
            const float z = centre.z + radius * d;
            const float r = radius * std::sqrt(1.0f - d * d);
            Segment({centre.x + r * a[0], centre.y + r * a[1], z}, {centre.x + r * b[0], centre.y + r * b[1], z},
                    color);
        }
        Segment({centre.x + radius * a[0], centre.y, centre.z + radius * a[1]},
                {centre.x + radius * b[0], centre.y, centre.z + radius * b[1]}, color);
        Segment({centre.x, centre.y + radius * a[0], centre.z + radius * a[1]},
                {centre.x, centre.y + radius * b[0], centre.z + radius * b[1]}, color);
    }
}

// Plots f[0] * x + f[1] * y + f[2] * z + f[3] over the directions of a sphere, as a distance from
// the centre. For f = {0, 0, 1, 0.5} and scale 1 the top point lies 1.5 away; the bottom one has
// the value -0.5 and lies 0.5 away in the inverted colour.
void CGrDebugModel::AddPolarPlot(const Vec3& centre, float scale, uint32_t color, const float f[4]) {
    struct Point {
        Vec3 p;
        uint32_t color;
    };
    Point grid[17][17];
    for (uint32_t i = 0; i < 17; ++i) {
        const float latitude = -PI / 2 + static_cast<float>(i) * PI / 16;
        for (uint32_t j = 0; j < 17; ++j) {
            // Column 16 repeats longitude 0 exactly, without the rounding of 2 pi, so the seam
            // meets column 0.
            const float longitude = j == 16 ? 0.0f : static_cast<float>(j) * PI / 8;
            const Vec3 n = {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
                            std::sin(latitude)};
            const float d = (f[0] * n.x + f[1] * n.y + f[2] * n.z + f[3]) * scale;
            // The absolute value keeps a negative point on its own side of the centre. The sign
            // shows in the inverted colour with full alpha: 0xFFFF0000 becomes 0xFF00FFFF.
            grid[i][j] = {Add(centre, Scale(n, std::fabs(d))), d >= 0 ? color : (~color & 0x00FFFFFFu) | 0xFF000000u};
        }
    }
    // Works as Segment does, but with a colour for each end.
    const auto join = [&](const Point& a, const Point& b) {
        if (!Reserve(2))
            return;
        TFArray<GrDebugVertex>& vertices = m_lineVertices[m_group];
        TFArray<uint16_t>& indices = m_lineIndices[m_group];
        const uint16_t at = static_cast<uint16_t>(vertices.Count());
        vertices.Add({a.p.x, a.p.y, a.p.z, a.color, 0, 0});
        vertices.Add({b.p.x, b.p.y, b.p.z, b.color, 0, 0});
        indices.Add(at);
        indices.Add(at);
        indices.Add(static_cast<uint16_t>(at + 1));
        Grow(a.p);
        Grow(b.p);
    };
    for (uint32_t i = 0; i < 17; ++i) {
        for (uint32_t j = 0; j < 17; ++j) {
            if (i + 1 < 17)
                join(grid[i][j], grid[i + 1][j]);
            if (j + 1 < 17)
                join(grid[i][j], grid[i][j + 1]);
        }
    }
}

// Empties the CPU arrays only; the geometry from the last Commit stays until the next one. m_group
// has to go back to 0 as well, or new lines would start in the last group used.
void CGrDebugModel::Clear() {
    m_max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    m_min = {FLT_MAX, FLT_MAX, FLT_MAX};
    m_fill.SetCount(0);
    for (uint32_t i = 0; i < GR_DEBUG_LINE_GROUPS; ++i) {
        m_lineVertices[i].SetCount(0);
        m_lineIndices[i].SetCount(0);
    }
    m_group = 0;
}

// Creates the model on first use and returns at once when it exists. Submodel 0 is the fill, which
// SetFillOpaque relies on, and the line groups follow with one shared material.
void CGrDebugModel::Build() {
    if (m_model)
        return;
    CIGrTexture* white = WhiteTexture();
    CIGrMaterial* fill = Material(white, 2, m_materialFlags);
    CIGrMaterial* lines = Material(nullptr, 6, m_materialFlags | 0x8000);
    CIGrIdObject* geometries[1 + GR_DEBUG_LINE_GROUPS];
    CIGrMaterial* materials[1 + GR_DEBUG_LINE_GROUPS];
    m_fillDynaset = GrAppDynasetCreate(GR_DEBUG_FVF, 0);
    geometries[0] = m_fillDynaset;
    materials[0] = fill;
    bool made = m_fillDynaset != nullptr;
    for (uint32_t i = 0; i < GR_DEBUG_LINE_GROUPS; ++i) {
        m_lineDynasets[i] = GrAppDynasetCreate(GR_DEBUG_FVF, 0);
        geometries[1 + i] = m_lineDynasets[i];
        materials[1 + i] = lines;
        made = made && m_lineDynasets[i];
    }
    if (made && fill && lines) {
        m_model = GrModelCreate(1 + GR_DEBUG_LINE_GROUPS, geometries, materials, 0, nullptr, nullptr);
        if (m_model) {
            GrModelSetKind(m_model, MODEL_KIND);
            // Attaches a compute object that was set before the model existed; SetCompute handles
            // one that comes later.
            if (m_compute)
                GrModelAttachCompute(m_model, m_compute);
        }
    }
    RefCountPtrRelease(fill);
    RefCountPtrRelease(lines);
    RefCountPtrRelease(white);
    Enable();
}

// Bit 1 of m_state means visible and bit 0 empty, so 2 enables the model while 0, 1 and 3 disable
// it. Kept apart like this, an emptied model that is still visible comes back once Commit finds
// shapes again.
void CGrDebugModel::Enable() {
    if (m_model)
        GrModelEnable(m_model, (m_state & 2) && !(m_state & 1) ? 1 : 0);
}

// Null until Commit or SetFillOpaque has built the model.
CIGrModel* CGrDebugModel::GetModel() {
    return m_model;
}

// Keeps the plain pointer and takes no reference here, so the compute object must stay alive until
// Build has used it. Null clears the stored pointer and makes no call on the model.
void CGrDebugModel::SetCompute(CIGrCompute* compute) {
    m_compute = compute;
    if (m_model && compute)
        GrModelAttachCompute(m_model, compute);
}

void CGrDebugModel::SetVisible(bool visible) {
    m_state = visible ? m_state | 2 : m_state & ~2u;
    Enable();
}

void CGrDebugModel::Commit() {
    Build();
    bool empty = !m_fill.Count();
    for (uint32_t i = 0; i < GR_DEBUG_LINE_GROUPS && empty; ++i)
        empty = !m_lineIndices[i].Count();
    // Nothing is uploaded for an empty set: the model is disabled and the dynasets keep what they
    // had.
    if (empty) {
        m_state |= 1;
        Enable();
        return;
    }
    m_state &= ~1u;
    Enable();
    SetVertices(m_fillDynaset, m_fill, m_min, m_max);
    for (uint32_t i = 0; i < GR_DEBUG_LINE_GROUPS; ++i) {
        if (!m_lineDynasets[i])
            continue;
        // Each group gets the bounds of the whole model, since none are kept per group. A group
        // without lines is sent with zero counts, which replaces lines from an earlier Commit.
        SetVertices(m_lineDynasets[i], m_lineVertices[i], m_min, m_max);
        GrAppDynasetSetIndices(m_lineDynasets[i], m_lineIndices[i].Count(), m_lineIndices[i].Ptr());
    }
    if (m_model) {
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(m_model, 0);
    }
}

// Changes submodel 0 and leaves the lines alone. Build comes first because the material is set on
// an existing model.
void CGrDebugModel::SetFillOpaque(bool opaque) {
    Build();
    if (!m_model)
        return;
    CIGrTexture* white = WhiteTexture();
    CIGrMaterial* material = opaque ? GrMaterialCreateSimple(white, 0, 0) : GrMaterialCreateTextured(white, 2, 0, 0);
    ASSERTMSG(material, "material");
    if (material)
        GrModelSetSubmodelMaterial(m_model, 0, material);
    RefCountPtrRelease(material);
    RefCountPtrRelease(white);
}

//============================================================================
// Debug modes
//============================================================================

uint32_t GrDebugSelectEntry(uint32_t set, uint32_t kind, uint32_t flags, uint32_t flags2) {
    switch (set) {
        case GR_DEBUG_SET_CATEGORIES:
            // The tests are in order of precedence: kind 1 with the 0x4000 flag gives 2, and a bit
            // of 0x3800000 in flags2 wins over both.
            return flags2 & 0x3800000 ? 3 : flags & 0x4000 ? 2 : kind == 1 ? 1 : 0;
        case GR_DEBUG_SET_OVERDRAW:
        case GR_DEBUG_SET_OVERDRAW_WIREFRAME: return (flags2 >> 15) & 1;
        default: return 0;
    }
}

void GrDebugModeSets(uint32_t mode, uint32_t* first, uint32_t* second) {
    static const uint32_t NONE = ~0u;
    // Indexed by mode. Modes 0 and 1 have no material set, and neither has a mode past the table.
    static const uint32_t SETS[GR_DEBUGS] = {NONE,
                                             NONE,
                                             GR_DEBUG_SET_OVERDRAW,
                                             GR_DEBUG_SET_OVERDRAW_WIREFRAME,
                                             GR_DEBUG_SET_UNTEXTURED,
                                             GR_DEBUG_SET_CATEGORIES,
                                             GR_DEBUG_SET_TEXEL_DENSITY,
                                             GR_DEBUG_SET_MODEL_COLOR,
                                             GR_DEBUG_SET_MODEL_COLOR};
    *first = *second = mode < GR_DEBUGS ? SETS[mode] : NONE;
}

namespace vl_shaders {
extern const uint32_t Dx9DebugCategory[], Dx9DebugCategoryCount, Dx9DebugFlat[], Dx9DebugFlatCount, Dx9DebugOverdraw[],
    Dx9DebugOverdrawCount, Dx9DebugUntextured[], Dx9DebugUntexturedCount, Dx9DebugTexelDensity[],
    Dx9DebugTexelDensityCount, Dx9DebugModelColor[], Dx9DebugModelColorCount, Dx9DebugModelColorFlat[],
    Dx9DebugModelColorFlatCount;
}

namespace {

// Texture-coordinate words of the generated vertex shader: the world
// normal (three components), the first coordinate set, the object colour.
constexpr uint32_t TEXGEN_WORLD_NORMAL = 11u | 3u << 5 | 1u << 9;
constexpr uint32_t TEXGEN_SET_0 = 0;
constexpr uint32_t TEXGEN_OBJECT_COLOR = 16u | 1u << 8;
constexpr uint32_t DEBUG_SET_FILES = 8;

struct DebugFile {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t sortOrder;
    uint32_t grmtFlags;
    const uint32_t* tokens;
    const uint32_t* count;
    std::vector<uint32_t> texGen;
    bool additive;
    bool wireframe;
};

// In the order: categories (lit, flat), overdraw, overdraw as wireframe,
// untextured, texel density, model colour (lit, flat).
const DebugFile& DebugFileSpec(uint32_t index) {
    using namespace vl_shaders;
    static const DebugFile s_files[DEBUG_SET_FILES] = {
        {1, 1, 1, 0x144, Dx9DebugCategory, &Dx9DebugCategoryCount, {TEXGEN_WORLD_NORMAL}, false, false},
        {1, 1, 1, 0x100, Dx9DebugFlat, &Dx9DebugFlatCount, {}, false, false},
        {0, 0, 9, 0x100, Dx9DebugOverdraw, &Dx9DebugOverdrawCount, {}, true, false},
        {0, 0, 9, 0x110, Dx9DebugOverdraw, &Dx9DebugOverdrawCount, {}, true, true},
        {0, 0, 1, 0x146, Dx9DebugUntextured, &Dx9DebugUntexturedCount, {TEXGEN_WORLD_NORMAL}, false, false},
        {1, 0, 1, 0x100, Dx9DebugTexelDensity, &Dx9DebugTexelDensityCount, {TEXGEN_SET_0}, false, false},
        {0, 0, 1, 0x144, Dx9DebugModelColor, &Dx9DebugModelColorCount, {TEXGEN_OBJECT_COLOR, TEXGEN_WORLD_NORMAL},
         false, false},
        {0, 0, 1, 0x100, Dx9DebugModelColorFlat, &Dx9DebugModelColorFlatCount, {TEXGEN_OBJECT_COLOR}, false, false},
    };
    return s_files[index];
}

// The second argument matters only to the categories and the model colour, which have a lit and a
// flat variant.
uint32_t DebugFileIndex(uint32_t set, bool second) {
    switch (set) {
        case GR_DEBUG_SET_CATEGORIES: return second ? 1 : 0;
        case GR_DEBUG_SET_OVERDRAW: return 2;
        case GR_DEBUG_SET_OVERDRAW_WIREFRAME: return 3;
        case GR_DEBUG_SET_UNTEXTURED: return 4;
        case GR_DEBUG_SET_TEXEL_DENSITY: return 5;
        default: return second ? 7 : 6;
    }
}

// The result is a view and not a copy: the vector has to outlive it and mustn't be resized
// meanwhile.
template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// Puts one effect together from the description and serialises it. The local vectors must last
// until AmatWriteOneEffect returns, because the structures passed to it point into them. An empty
// result is logged here and leads to the assert in DebugMaterial.
std::vector<uint8_t> WriteDebugFile(const DebugFile& desc) {
    AmatGr grmt = {desc.texArrayRange, desc.texCount, 0, desc.sortOrder, 0, 0, 0, desc.grmtFlags, 0, {0, 0, 0, 0}};
    if (desc.texCount)
        grmt.textureMasks[2] = grmt.textureMasks[3] = 1;
    // One sampler for the category texture: clamped, point sampled.
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 1, 1, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(samplerState)}};
    std::vector<uint32_t> tokens(desc.tokens, desc.tokens + *desc.count);
    std::vector<DxShaderCode> shaders = {{ArrayOf(tokens), {0, nullptr}, {0, nullptr},
                                          static_cast<uint16_t>(tokens.size() / 4)}};
    // Render states 0..63 as two mask words, then the values of the set
    // bits in order: fill mode (8) wireframe; for overdraw each layer added
    // (19, 20, 27), with no depth test or writes (the pass flags).
    std::vector<uint32_t> renderStates = {0, 0};
    if (desc.additive)
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 2, 2, 1};
    if (desc.wireframe) {
        renderStates[0] |= 1u << 8;
        // Bit 8 is lower than 19, so its value goes right behind the two mask words: overdraw as
        // wireframe gets 2, 2, 2, 1 for bits 8, 19, 20 and 27.
        renderStates.insert(renderStates.begin() + 2, 2);
    }
    std::vector<uint32_t> samplerIndex;
    if (desc.texCount)
        samplerIndex.push_back(0);
    std::vector<uint32_t> texGen = desc.texGen;
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, desc.additive ? DX_PASS_NO_DEPTH | DX_PASS_NO_DEPTH_WRITE : 0};
    std::vector<uint8_t> file = AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
    if (file.empty())
        LogPrintf(LOG_ERROR, "GrDebug: a debug material file could not be written");
    return file;
}

CIGrMaterial* DebugMaterial(uint32_t set, bool second, CIGrTexture* texture, uint32_t flags) {
    const std::vector<uint8_t>& file = GrDebugMaterialFile(set, second);
    CIGrMaterial* material =
        file.empty() ? nullptr
                     : GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), texture ? 1 : 0,
                                        texture ? &texture : nullptr, flags, 0);
    ASSERTMSG(material, "material");
    return material;
}

}  // namespace

// The files are written together on the first call, and call_once makes other threads wait for
// that. They don't change afterwards, so the returned reference can be read without a lock.
const std::vector<uint8_t>& GrDebugMaterialFile(uint32_t set, bool second) {
    static std::once_flag s_once;
    static std::vector<uint8_t> s_files[DEBUG_SET_FILES];
    std::call_once(s_once, [] {
        for (uint32_t i = 0; i < DEBUG_SET_FILES; ++i)
            s_files[i] = WriteDebugFile(DebugFileSpec(i));
    });
    return s_files[DebugFileIndex(set, second)];
}

CIGrDebug::CIGrDebug(uint32_t set, bool second) : m_set(set) {
    switch (set) {
        case GR_DEBUG_SET_CATEGORIES: {
            // White, green, blue, magenta (bytes blue, green, red, alpha).
            static const uint8_t COLORS[4][4] = {
                {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0xFF, 0, 0xFF}, {0xFF, 0, 0, 0xFF}, {0xFF, 0, 0xFF, 0xFF}};
            m_count = 4;
            for (uint32_t i = 0; i < 4; ++i) {
                CIGrTexture* texture = GrBuildColorTexture(COLORS[i], 0, WHITE_CATEGORY);
                m_entries[i].material = DebugMaterial(set, second, texture, 0x8000);
                RefCountPtrRelease(texture);
            }
            break;
        }
        case GR_DEBUG_SET_OVERDRAW:
        case GR_DEBUG_SET_OVERDRAW_WIREFRAME:
            m_count = 2;
            m_entries[0].material = DebugMaterial(set, false, nullptr, 0);
            m_entries[1].material = DebugMaterial(set, false, nullptr, 0x8000);
            // Overdraw adds each layer to what the target holds, so it needs a known start colour;
            // GrDebugClearOverride provides it.
            m_overridesClear = true;
            break;
        default:
            m_count = 1;
            m_entries[0].material = DebugMaterial(set, second, nullptr, 0x8000);
            break;
    }
    // The words are read once here, so SelectMaterial only has to copy four numbers for a draw.
    for (uint32_t i = 0; i < m_count; ++i) {
        if (!m_entries[i].material)
            continue;
        GrMaterialDrawInfo info = {};
        GrMaterialGetDrawInfo(m_entries[i].material, &info);
        m_entries[i].words[0] = info.shaderId;
        m_entries[i].words[1] = info.shaderFlags;
        m_entries[i].words[2] = info.collageId;
        m_entries[i].words[3] = info.materialFlags;
    }
}

CIGrDebug::~CIGrDebug() {
    for (Entry& entry : m_entries)
        RefCountPtrRelease(entry.material);
}

// Takes the draw's own flags in and puts the entry's words in their place. The entry has to be
// chosen first, since flags and flags2 are overwritten.
void CIGrDebug::SelectMaterial(uint32_t kind, uint32_t* a, uint32_t* flags, uint32_t* b, uint32_t* flags2) const {
    const uint32_t index = GrDebugSelectEntry(m_set, kind, *flags, *flags2);
    const Entry& entry = m_entries[index < m_count ? index : 0];
    ASSERTMSG(entry.material, "m_material");
    *a = entry.words[0];
    *flags = entry.words[1];
    *b = entry.words[2];
    *flags2 = entry.words[3];
}

// Each result holds a reference of its own. Without a second variant both pointers name one object
// that is counted twice, so the caller releases both in either case. Modes without a set give two
// nulls.
void GrDebugCreateMaterialSets(uint32_t mode, CIGrDebug** first, CIGrDebug** second) {
    *first = *second = nullptr;
    uint32_t firstSet, secondSet;
    GrDebugModeSets(mode, &firstSet, &secondSet);
    if (firstSet != ~0u) {
        // Categories and model colour come in two variants, one per set.
        const bool twoVariants = firstSet == GR_DEBUG_SET_CATEGORIES || firstSet == GR_DEBUG_SET_MODEL_COLOR;
        *first = new CIGrDebug(firstSet, false);
        (*first)->AddRef();
        *second = twoVariants ? new CIGrDebug(secondSet, true) : *first;
        (*second)->AddRef();
    }
    if (!GrGetActiveDevice())
        return;
    auto* cmd = static_cast<GrCmdWord*>(GrQueueAlloc(GR_QUEUE_HUD, sizeof(GrCmdWord)));
    cmd->type = GR_CMD_PERF_HUD;
    // Mode 1 sends 1 and any other mode sends 0, so leaving mode 1 resets the value.
    cmd->value = mode == 1 ? 1 : 0;
    GrQueueCommit(GR_QUEUE_HUD);
}

// Changes nothing without a set or when the set has no wish of its own. Otherwise the colour clear
// is added to the caller's flags and the colour word becomes 128.
void GrDebugClearOverride(const CIGrDebug* first, uint32_t* flags, uint32_t* color) {
    if (!first || !first->OverridesClear())
        return;
    *flags |= GR_CLEAR_COLOR;
    *color = 128;
}
