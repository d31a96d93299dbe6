/*
 * Rasterises lines, shapes, images and text in software into a four-byte-per-pixel surface held in
 * memory. Logical coordinates pass through an optional world matrix and then the top of an origin
 * stack, and the resulting device pixels are cut to the surface and the current clip. Drawing
 * shows only after PresentClient copies the surface to a second picture, m_screen, and hands that
 * to the window; focus figures are inverted straight into m_screen. Clips and transforms are saved
 * and restored in pairs, and both stacks must be balanced before the painter is destroyed.
 * Painters share one reference-counted font cache, and SetFont has to come before text is drawn.
 */
#include "Services/Panel/PnPainter.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Window.h"
#include "Services/Panel/PnPalette.h"

#include <cmath>
#include <cstring>

namespace NPanel {

namespace {

constexpr uint32_t PAINTER_CLIP_GROW_STEP = 64;
constexpr uint32_t PAINTER_ORIGIN_GROW_STEP = 32;
constexpr uint32_t PAINTER_TRANSFORM_GROW_STEP = 10;
// Counted in UTF-16 units; each needs at most three bytes in UTF-8, which is how FontCacheGet
// sizes its buffer.
constexpr uint32_t PAINTER_FACE_CHARS = 64;
constexpr uint32_t PAINTER_FONT_SLOTS = 16;
constexpr int PAINTER_ELLIPSE_STEPS = 64;
// XOR with all three colour channels set inverts a pixel, and doing it again restores it.
constexpr uint32_t PAINTER_XOR_WHITE = 0xFFFFFFu;

// Font cache: one per process, shared by the painters, keyed by
// "height/style/face" with the face compared without regard to case.
class CFontEntry : public THashKeyStrCopy<char, THashKeyStrCmpI> {
public:
    explicit CFontEntry(const char* key) : THashKeyStrCopy<char, THashKeyStrCmpI>(key) {}
    // The entry owns its font, so font pointers handed out by FontCacheGet die with the cache.
    ~CFontEntry() override { WindowFontDestroy(font); }
    WindowFontObject* font = nullptr;
    THashNode<CFontEntry> m_hashNode;
};

// Non-null exactly while s_painterCount is above zero.
THash<CFontEntry>* s_fontCache = nullptr;
uint32_t s_painterCount = 0;
// Read once in the CPainter constructor; a later change does not reach painters that already
// exist.
bool s_alphaBlendAvailable = true;

void FontCacheAcquire() {
    // The old count is tested, so only the first painter creates the cache.
    if (!s_painterCount++) {
        s_fontCache = new THash<CFontEntry>();
        s_fontCache->Init(ListLinkOffset(&CFontEntry::m_hashNode), nullptr, PAINTER_FONT_SLOTS);
    }
}

void FontCacheRelease() {
    ASSERT(s_painterCount);
    if (--s_painterCount)
        return;
    // Deleting an entry has to take it out of the hash, or Head would keep returning it and the
    // loop would not end.
    while (CFontEntry* entry = s_fontCache->Head())
        delete entry;
    delete s_fontCache;
    s_fontCache = nullptr;
}

// Looks the font up by its text key and creates it on a miss. The returned pointer stays owned by
// the cache. Names differing only in case share an entry, while different faces get separate
// entries even though they are drawn with the same font files.
WindowFontObject* FontCacheGet(const wchar* face, int height, int style) {
    char faceUtf8[PAINTER_FACE_CHARS * 3 + 1];
    StrUtf16ToUtf8(faceUtf8, face ? face : u"", sizeof(faceUtf8), PAINTER_FACE_CHARS);
    // The 32 extra bytes hold two integers of up to 11 characters each, two slashes and the
    // terminator. Height 18 gives a key that starts with "18/".
    char key[sizeof(faceUtf8) + 32];
    StrPrintf(key, sizeof(key), "%d/%d/%s", height, style, faceUtf8);
    if (CFontEntry* found = s_fontCache->Find(key))
        return found->font;
    CFontEntry* entry = new CFontEntry(key);
    // Every face is drawn with the layer's dialog face; the style picks its
    // bold and italic files.
    uint32_t windowStyle = 0;
    if (style & PAINTER_FONT_BOLD)
        windowStyle |= WINDOW_FONT_STYLE_BOLD;
    if (style & PAINTER_FONT_ITALIC)
        windowStyle |= WINDOW_FONT_STYLE_ITALIC;
    if (!(style & PAINTER_FONT_ANTIALIAS))
        windowStyle |= WINDOW_FONT_STYLE_MONO;
    entry->font = WindowFontCreate(height, windowStyle);
    // Whatever WindowFontCreate returned is stored, so later requests for the same key get that
    // same result without another attempt.
    s_fontCache->Add(entry, CFontEntry::KeyHash(key));
    return entry->font;
}

// The channels of a 0xAARRGGBB colour as blue, green, red.
void ColorToBgr(uint32_t color, uint8_t bgr[3]) {
    // The lowest byte is blue, so 0x00112233 gives 0x33, 0x22, 0x11.
    bgr[0] = static_cast<uint8_t>(color);
    bgr[1] = static_cast<uint8_t>(color >> 8);
    bgr[2] = static_cast<uint8_t>(color >> 16);
}

int32_t Min(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t Max(int32_t a, int32_t b) {
    return a > b ? a : b;
}

// Rectangles that do not meet give an inverted result: columns 0 to 10 against 20 to 30 yield left
// 20 and right 10. Loops that run from left while below right then do nothing, so callers need no
// separate test.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{Max(a.left, b.left), Max(a.top, b.top), Min(a.right, b.right), Min(a.bottom, b.bottom)};
}

// Order matters. Moving by 5 and then scaling by 2 gives dx = 10, while scaling by 2 and then
// moving by 5 gives dx = 5.
PainterTransform Multiply(const PainterTransform& a, const PainterTransform& b) {
    // Row vectors: a point goes through a, then b.
    return PainterTransform{a.m11 * b.m11 + a.m12 * b.m21,          a.m11 * b.m12 + a.m12 * b.m22,
                            a.m21 * b.m11 + a.m22 * b.m21,          a.m21 * b.m12 + a.m22 * b.m22,
                            a.dx * b.m11 + a.dy * b.m21 + b.dx,     a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

}  // namespace

//============================================================================
// Images
//============================================================================

}  // namespace NPanel

// Copies tightly packed rows of four-byte pixels, so the caller keeps its own buffer. Null pixels
// give a zero-filled image, and a size with no area gives an image whose pixels pointer is null,
// which the draw functions check for.
PanelImage* PanelImageCreate(const void* pixels, const NPanel::Size& size) {
    PanelImage* image = static_cast<PanelImage*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(PanelImage), MEM_CATEGORY_UI));
    image->width = size.cx > 0 ? size.cx : 0;
    image->height = size.cy > 0 ? size.cy : 0;
    const uint32_t bytes = static_cast<uint32_t>(image->width) * static_cast<uint32_t>(image->height) * 4;
    if (bytes) {
        image->pixels = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_UI));
        if (pixels)
            std::memcpy(image->pixels, pixels, bytes);
        else
            std::memset(image->pixels, 0, bytes);
    }
    return image;
}

void PanelImageDestroy(PanelImage* image) {
    if (!image)
        return;
    MemFree(image->pixels);
    MemFree(image);
}

namespace NPanel {

//============================================================================
// CPainter
//============================================================================

CPainter::CPainter(::CWindow* window, bool buffered) : m_buffered(buffered), m_window(window) {
    // The base origin pushed below must exist before anything is drawn, because each coordinate
    // conversion reads the top of m_stack. It stays there for the painter's whole life.
    m_clipStack.SetGrowStep(PAINTER_CLIP_GROW_STEP);
    m_stack.SetGrowStep(PAINTER_ORIGIN_GROW_STEP);
    m_stackAdvanced.SetGrowStep(PAINTER_TRANSFORM_GROW_STEP);
    FontCacheAcquire();
    AttachWindowDC();
    m_stack.Add(Point{0, 0});
    m_alphaBlend = s_alphaBlendAvailable ? &CPainter::BlendImage : nullptr;
}

// One origin is expected to remain, the base entry from the constructor. Any other leftover means
// a push without its pop.
CPainter::~CPainter() {
    ASSERTMSG(m_clipStack.Count() == 0, "m_clipStack.Count() == 0");
    ASSERTMSG(m_stack.Count() == 1, "m_stack.Count() == 1");
    ASSERTMSG(m_stackAdvanced.Count() == 0, "m_stackAdvanced.Count() == 0");
    m_clipStack.Free();
    m_stack.Free();
    m_stackAdvanced.Free();
    m_surface.Free();
    m_screen.Free();
    FontCacheRelease();
}

// The caller owns the painter and deletes it.
CPainter* PainterCreate(::CWindow* window, bool buffered) {
    return new CPainter(window, buffered);
}

void PainterSetAlphaBlendAvailable(bool available) {
    s_alphaBlendAvailable = available;
}

// Brings the surface to the window's current size and must run again after a resize. An unbuffered
// painter covers the whole window; a buffered one covers only the client area and presents at its
// offset.
void CPainter::AttachWindowDC() {
    int32_t width = m_window ? static_cast<int32_t>(m_window->GetWidth()) : 0;
    int32_t height = m_window ? static_cast<int32_t>(m_window->GetHeight()) : 0;
    m_presentAt = Point{0, 0};
    if (m_window && m_buffered) {
        // The client area: the window less the frame its owner draws.
        int32_t inset[4];
        m_window->GetClientInset(inset);
        // Entries 0 and 2 are the horizontal insets, 1 and 3 the vertical ones. A 416x348 window
        // with insets 8, 40, 8, 8 gives a 400x300 surface presented at (8, 40). A window smaller
        // than its insets gives zero, not a negative size.
        width = width - inset[0] - inset[2] > 0 ? width - inset[0] - inset[2] : 0;
        height = height - inset[1] - inset[3] > 0 ? height - inset[1] - inset[3] : 0;
        m_presentAt = Point{inset[0], inset[1]};
    }
    // At an unchanged size both pictures keep their pixels, so earlier drawing survives. A new
    // size clears both, and they always get equal byte counts, which PresentClient needs for its
    // copy.
    if (width != m_width || height != m_height || !m_surface.Count()) {
        m_width = width;
        m_height = height;
        const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
        m_surface.SetCount(bytes);
        m_screen.SetCount(bytes);
        if (bytes) {
            std::memset(m_surface.Ptr(), 0, bytes);
            std::memset(m_screen.Ptr(), 0, bytes);
        }
    }
    // Set again on each attach, since resizing the array can move its storage.
    m_dc.pixels = m_surface.Ptr();
    m_dc.width = m_width;
    m_dc.height = m_height;
}

PainterDc* CPainter::GetDC() {
    return &m_dc;
}

// A null rectangle lifts the restriction, after which IsRectVisible accepts everything. Drawing
// itself is not limited by this rectangle.
void CPainter::SetUpdateRect(const Rect* rect) {
    m_hasUpdate = rect != nullptr;
    if (rect)
        m_update = *rect;
}

//----------------------------------------------------------------------------
// Coordinates
//----------------------------------------------------------------------------

void CPainter::ToDevice(float x, float y, float* outX, float* outY) const {
    // The origin is added after the matrix, so it still applies in advanced mode and is neither
    // scaled nor rotated.
    const Point& origin = m_stack.Top();
    if (m_advanced) {
        *outX = m_world.m11 * x + m_world.m21 * y + m_world.dx + static_cast<float>(origin.x);
        *outY = m_world.m12 * x + m_world.m22 * y + m_world.dy + static_cast<float>(origin.y);
    } else {
        *outX = x + static_cast<float>(origin.x);
        *outY = y + static_cast<float>(origin.y);
    }
}

// Plain mode stays in integers and is exact. Advanced mode rounds to the nearest pixel, with
// halves going away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Point CPainter::ToDevicePoint(const Point& p) const {
    if (!m_advanced) {
        const Point& origin = m_stack.Top();
        return Point{p.x + origin.x, p.y + origin.y};
    }
    float x, y;
    ToDevice(static_cast<float>(p.x), static_cast<float>(p.y), &x, &y);
    return Point{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

// True for moves, scales and mirrorings. A quarter turn has nonzero m12 and m21, so it counts as
// rotated and takes the polygon path.
bool CPainter::IsAxisAligned() const {
    return !m_advanced || (m_world.m12 == 0.0f && m_world.m21 == 0.0f);
}

//----------------------------------------------------------------------------
// Pixels
//----------------------------------------------------------------------------

void CPainter::Plot(uint8_t* pixels, int32_t x, int32_t y, uint32_t color, EMix mix) {
    // These two tests let the figure code pass any coordinate without clipping first. The clip's
    // right and bottom are exclusive, like the surface size.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (m_clip.active &&
        (x < m_clip.rect.left || y < m_clip.rect.top || x >= m_clip.rect.right || y >= m_clip.rect.bottom))
        return;
    uint8_t* px = pixels + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    // XOR leaves the alpha byte alone, so a second pass restores the pixel exactly. The copy path
    // below makes the pixel opaque and ignores the colour's top byte.
    if (mix == MIX_XOR) {
        px[0] ^= static_cast<uint8_t>(color);
        px[1] ^= static_cast<uint8_t>(color >> 8);
        px[2] ^= static_cast<uint8_t>(color >> 16);
        return;
    }
    px[0] = static_cast<uint8_t>(color);
    px[1] = static_cast<uint8_t>(color >> 8);
    px[2] = static_cast<uint8_t>(color >> 16);
    px[3] = 0xFF;
}

// Integer error stepping that works in all directions. From (0,0) to (3,1) err starts at 3 - 1 = 2
// and the loop plots (0,0), (1,0) and (2,1); (3,1) is added only with endPixel. Leaving the end
// out lets joined lines share a vertex without plotting it twice, which under XOR would erase it.
// Equal ends give one pixel with endPixel and none without.
void CPainter::LineDevice(uint8_t* pixels, Point from, Point to, uint32_t color, EMix mix, bool endPixel,
                          bool dotted) {
    int32_t x = from.x;
    int32_t y = from.y;
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = -std::abs(to.y - from.y);
    const int32_t sx = from.x < to.x ? 1 : -1;
    const int32_t sy = from.y < to.y ? 1 : -1;
    int32_t err = dx + dy;
    uint32_t step = 0;
    while (x != to.x || y != to.y) {
        // Dots fall on even steps counted from the start point, so repeating the same line hits
        // the same pixels and XOR removes it.
        if (!dotted || !(step & 1))
            Plot(pixels, x, y, color, mix);
        ++step;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (endPixel && (!dotted || !(step & 1)))
        Plot(pixels, x, y, color, mix);
}

void CPainter::FillDeviceRect(uint8_t* pixels, Rect rect, uint32_t color, EMix mix) {
    // Cutting the rectangle down first keeps the loops short when most of it lies off the surface
    // or outside the clip.
    rect = Intersect(rect, Rect{0, 0, m_width, m_height});
    if (m_clip.active)
        rect = Intersect(rect, m_clip.rect);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x)
            Plot(pixels, x, y, color, mix);
    }
}

void CPainter::FillLogicalRect(const Rect& rect, uint32_t color, EMix mix) {
    if (IsAxisAligned()) {
        float x0, y0, x1, y1;
        ToDevice(static_cast<float>(rect.left), static_cast<float>(rect.top), &x0, &y0);
        ToDevice(static_cast<float>(rect.right), static_cast<float>(rect.bottom), &x1, &y1);
        // A negative scale swaps the corners, so they are put back in order. Edges are rounded
        // rather than the width, so neighbours stay joined: at scale 1.5, columns 1 to 3 fill 2 to
        // 5 and columns 3 to 5 fill 5 to 8.
        Rect device{static_cast<int32_t>(std::lround(std::fmin(x0, x1))),
                    static_cast<int32_t>(std::lround(std::fmin(y0, y1))),
                    static_cast<int32_t>(std::lround(std::fmax(x0, x1))),
                    static_cast<int32_t>(std::lround(std::fmax(y0, y1)))};
        FillDeviceRect(m_surface.Ptr(), device, color, mix);
        return;
    }
    // Listed in order around the rectangle, so the outline does not cross itself once rotated.
    const float corners[4][2] = {{static_cast<float>(rect.left), static_cast<float>(rect.top)},
                                 {static_cast<float>(rect.right), static_cast<float>(rect.top)},
                                 {static_cast<float>(rect.right), static_cast<float>(rect.bottom)},
                                 {static_cast<float>(rect.left), static_cast<float>(rect.bottom)}};
    float xy[8];
    for (int i = 0; i < 4; ++i)
        ToDevice(corners[i][0], corners[i][1], &xy[i * 2], &xy[i * 2 + 1]);
    FillPolygonDevice(4, xy, color);
}

// Even-odd fill of the pixels whose centres lie inside the outline.
void CPainter::FillPolygonDevice(int count, const float* xy, uint32_t color) {
    if (count < 3)
        return;
    float minY = xy[1], maxY = xy[1];
    for (int i = 1; i < count; ++i) {
        minY = std::fmin(minY, xy[i * 2 + 1]);
        maxY = std::fmax(maxY, xy[i * 2 + 1]);
    }
    // Only the rows are limited to the surface here; columns outside it are dropped by Plot.
    const int32_t top = Max(0, static_cast<int32_t>(std::floor(minY)));
    const int32_t bottom = Min(m_height, static_cast<int32_t>(std::ceil(maxY)));
    TFArray<float> crossings;
    for (int32_t y = top; y < bottom; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        crossings.SetCount(0);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const float ay = xy[i * 2 + 1], by = xy[j * 2 + 1];
            // An edge counts at its upper end but not at its lower one. A vertex lying exactly on
            // the scan line is therefore not counted twice where the outline passes through it,
            // and horizontal edges never qualify, so by - ay below is not zero.
            if ((ay <= cy && by > cy) || (by <= cy && ay > cy)) {
                const float t = (cy - ay) / (by - ay);
                crossings.Add(xy[i * 2] + t * (xy[j * 2] - xy[i * 2]));
            }
        }
        // Insertion sort from left to right, as the pairs filled below must be neighbouring
        // crossings.
        for (uint32_t a = 1; a < crossings.Count(); ++a) {
            for (uint32_t b = a; b > 0 && crossings[b - 1] > crossings[b]; --b) {
                const float swap = crossings[b];
                crossings[b] = crossings[b - 1];
                crossings[b - 1] = swap;
            }
        }
        for (uint32_t k = 0; k + 1 < crossings.Count(); k += 2) {
            // Picks the first pixel whose centre is at or right of the crossing. Crossings at 2.5
            // and 5.5 fill pixels 2, 3 and 4; pixel 5, with its centre exactly on the right edge,
            // is left to the shape next to it.
            const int32_t x0 = static_cast<int32_t>(std::ceil(crossings[k] - 0.5f));
            const int32_t x1 = static_cast<int32_t>(std::ceil(crossings[k + 1] - 0.5f));
            for (int32_t x = x0; x < x1; ++x)
                Plot(m_surface.Ptr(), x, y, color, MIX_COPY);
        }
    }
    crossings.Free();
}

// Joined lines without their last point, as a pen draws them.
void CPainter::Polyline(int count, const Point* points, uint32_t color) {
    // Each inner point is plotted once, by the segment that starts there. Fewer than two points
    // draw nothing.
    for (int i = 0; i + 1 < count; ++i)
        LineDevice(m_surface.Ptr(), ToDevicePoint(points[i]), ToDevicePoint(points[i + 1]), color, MIX_COPY, false,
                   false);
}

//----------------------------------------------------------------------------
// Clipping
//----------------------------------------------------------------------------

void CPainter::ClipRect(const Rect* rect) {
    // All four corners are converted because under rotation any of them can be the outermost. The
    // clip becomes their upright bounding box, so a rotated clip lets through more than the
    // rotated rectangle itself.
    float xs[4], ys[4];
    ToDevice(static_cast<float>(rect->left), static_cast<float>(rect->top), &xs[0], &ys[0]);
    ToDevice(static_cast<float>(rect->right), static_cast<float>(rect->top), &xs[1], &ys[1]);
    ToDevice(static_cast<float>(rect->right), static_cast<float>(rect->bottom), &xs[2], &ys[2]);
    ToDevice(static_cast<float>(rect->left), static_cast<float>(rect->bottom), &xs[3], &ys[3]);
    float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, xs[i]);
        maxX = std::fmax(maxX, xs[i]);
        minY = std::fmin(minY, ys[i]);
        maxY = std::fmax(maxY, ys[i]);
    }
    const Rect device{static_cast<int32_t>(std::lround(minX)), static_cast<int32_t>(std::lround(minY)),
                      static_cast<int32_t>(std::lround(maxX)), static_cast<int32_t>(std::lround(maxY))};
    // A clip can only shrink here; getting a larger one back takes PopClip. It is kept in device
    // pixels, so later transforms do not move it.
    m_clip.rect = m_clip.active ? Intersect(m_clip.rect, device) : device;
    m_clip.active = true;
}

void CPainter::PushClip() {
    // Saves the active flag along with the rectangle, so popping can also return to no clip at
    // all.
    m_clipStack.Add(m_clip);
}

void CPainter::PopClip() {
    ASSERTMSG(m_clipStack.Count(), "m_clipStack.Count()");
    m_clip = m_clipStack.Pop();
}

//----------------------------------------------------------------------------
// Figures
//----------------------------------------------------------------------------

void CPainter::DrawEllipse(const Rect* rect, uint32_t pen, uint32_t fill) {
    // The top byte decides whether there is a fill: 0x00FF0000 draws the outline only, 0xFFFF0000
    // fills as well.
    const bool filled = fill > 0x00FFFFFFu;
    if (!IsAxisAligned()) {
        float xy[PAINTER_ELLIPSE_STEPS * 2];
        const float cx = (static_cast<float>(rect->left) + static_cast<float>(rect->right)) * 0.5f;
        const float cy = (static_cast<float>(rect->top) + static_cast<float>(rect->bottom)) * 0.5f;
        const float rx = (static_cast<float>(rect->right) - static_cast<float>(rect->left)) * 0.5f;
        const float ry = (static_cast<float>(rect->bottom) - static_cast<float>(rect->top)) * 0.5f;
        // A rotated ellipse is approximated by 64 points, 5.625 degrees apart, each transformed on
        // its own.
        for (int i = 0; i < PAINTER_ELLIPSE_STEPS; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / PAINTER_ELLIPSE_STEPS;
            ToDevice(cx + rx * std::cos(a), cy + ry * std::sin(a), &xy[i * 2], &xy[i * 2 + 1]);
        }
        if (filled)
            FillPolygonDevice(PAINTER_ELLIPSE_STEPS, xy, fill);
        for (int i = 0; i < PAINTER_ELLIPSE_STEPS; ++i) {
            const int j = (i + 1) % PAINTER_ELLIPSE_STEPS;
            const Point a{static_cast<int32_t>(std::lround(xy[i * 2])), static_cast<int32_t>(std::lround(xy[i * 2 + 1]))};
            const Point b{static_cast<int32_t>(std::lround(xy[j * 2])), static_cast<int32_t>(std::lround(xy[j * 2 + 1]))};
            LineDevice(m_surface.Ptr(), a, b, pen, MIX_COPY, false, false);
        }
        return;
    }
    Rect r{rect->left, rect->top, rect->right, rect->bottom};
    const Point a = ToDevicePoint(Point{r.left, r.top});
    const Point b = ToDevicePoint(Point{r.right, r.bottom});
    r = Rect{Min(a.x, b.x), Min(a.y, b.y), Max(a.x, b.x), Max(a.y, b.y)};
    const float cx = (static_cast<float>(r.left) + static_cast<float>(r.right)) * 0.5f;
    const float cy = (static_cast<float>(r.top) + static_cast<float>(r.bottom)) * 0.5f;
    const float rx = (static_cast<float>(r.right) - static_cast<float>(r.left)) * 0.5f;
    const float ry = (static_cast<float>(r.bottom) - static_cast<float>(r.top)) * 0.5f;
    // A flat rectangle has nothing to draw, and the radii are divisors below.
    if (rx <= 0.0f || ry <= 0.0f)
        return;
    auto inside = [&](int32_t x, int32_t y) {
        const float ux = (static_cast<float>(x) + 0.5f - cx) / rx;
        const float uy = (static_cast<float>(y) + 0.5f - cy) / ry;
        return ux * ux + uy * uy <= 1.0f;
    };
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            if (!inside(x, y))
                continue;
            // An inside pixel with an outside neighbour on any of its four sides forms the
            // outline. In a 4x4 rectangle, (0,0) is outside, (1,0) gets the pen and (1,1) the
            // fill.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                Plot(m_surface.Ptr(), x, y, pen, MIX_COPY);
            else if (filled)
                Plot(m_surface.Ptr(), x, y, fill, MIX_COPY);
        }
    }
}

void CPainter::DrawImage(const Rect* rect, PanelImage* image) {
    if (!image || !image->pixels)
        return;
    // Only two corners are converted, so the picture is moved, scaled and always drawn upright; a
    // mirroring transform does not flip it. Its alpha is ignored and the result is opaque.
    const Point a = ToDevicePoint(Point{rect->left, rect->top});
    const Point b = ToDevicePoint(Point{rect->right, rect->bottom});
    const Rect to{Min(a.x, b.x), Min(a.y, b.y), Max(a.x, b.x), Max(a.y, b.y)};
    const int32_t width = to.right - to.left;
    const int32_t height = to.bottom - to.top;
    if (width <= 0 || height <= 0)
        return;
    const bool same = width == image->width && height == image->height;
    for (int32_t y = 0; y < height; ++y) {
        // Takes the nearest earlier source row; a 2-row image drawn 5 rows high uses rows 0, 0, 0,
        // 1, 1. The product is 64-bit so that large sizes do not overflow.
        const int32_t sy = same ? y : static_cast<int32_t>(static_cast<int64_t>(y) * image->height / height);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = same ? x : static_cast<int32_t>(static_cast<int64_t>(x) * image->width / width);
            const uint8_t* src = image->pixels + (static_cast<size_t>(sy) * image->width + sx) * 4;
            const uint32_t color = src[0] | (src[1] << 8) | (src[2] << 16);
            Plot(m_surface.Ptr(), to.left + x, to.top + y, color, MIX_COPY);
        }
    }
}

// Source over with per-pixel alpha, scaled by the constant source alpha.
void CPainter::BlendImage(CPainter* painter, const Rect& to, const PanelImage& image) {
    const uint32_t constant = painter->m_blend[2];
    const int32_t width = to.right - to.left;
    const int32_t height = to.bottom - to.top;
    // This function writes to the surface without Plot, so the limits must be applied here. Source
    // positions are still measured from the uncut rectangle, so clipping crops the image without
    // shifting or rescaling it.
    Rect bounds = Intersect(to, Rect{0, 0, painter->m_width, painter->m_height});
    if (painter->m_clip.active)
        bounds = Intersect(bounds, painter->m_clip.rect);
    for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y - to.top) * image.height / height);
        for (int32_t x = bounds.left; x < bounds.right; ++x) {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x - to.left) * image.width / width);
            const uint8_t* src = image.pixels + (static_cast<size_t>(sy) * image.width + sx) * 4;
            uint8_t* dst = painter->m_surface.Ptr() + (static_cast<size_t>(y) * painter->m_width + x) * 4;
            const uint32_t alpha = src[3] * constant / 255;
            for (int c = 0; c < 4; ++c) {
                // The source channel is not multiplied by its own alpha, so images are expected to
                // hold premultiplied colours. With constant 255, source 100, alpha 128 and
                // destination 200, the result is 100 + 200 * 127 / 255 = 199. The cap below covers
                // sums above 255.
                const uint32_t value = src[c] * constant / 255 + dst[c] * (255 - alpha) / 255;
                dst[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
            }
        }
    }
}

void CPainter::DrawImageAlpha(const Rect* rect, PanelImage* image) {
    // With blending unavailable when the painter was made, m_alphaBlend is null and nothing is
    // drawn. The size checks here and below also keep zero divisors out of BlendImage.
    if (!m_alphaBlend || !image || !image->pixels || image->width <= 0 || image->height <= 0)
        return;
    const Point a = ToDevicePoint(Point{rect->left, rect->top});
    const Point b = ToDevicePoint(Point{rect->right, rect->bottom});
    const Rect to{Min(a.x, b.x), Min(a.y, b.y), Max(a.x, b.x), Max(a.y, b.y)};
    if (to.right > to.left && to.bottom > to.top)
        m_alphaBlend(this, to, *image);
}

void CPainter::DrawLine(const Point* from, const Point* to, uint32_t color) {
    // Includes the end pixel, unlike the segments of Polyline and DrawPolygon.
    LineDevice(m_surface.Ptr(), ToDevicePoint(*from), ToDevicePoint(*to), color & 0xFFFFFF, MIX_COPY, true, false);
}

void CPainter::DrawXorLine(const Point* from, const Point* to) {
    LineDevice(m_surface.Ptr(), ToDevicePoint(*from), ToDevicePoint(*to), PAINTER_XOR_WHITE, MIX_XOR, true, false);
}

void CPainter::DrawPixel(int x, int y, uint32_t color) {
    const Point p = ToDevicePoint(Point{x, y});
    Plot(m_surface.Ptr(), p.x, p.y, color, MIX_COPY);
}

void CPainter::DrawPolygon(int count, const Point* points, uint32_t pen, uint32_t fill) {
    if (count <= 0 || !points)
        return;
    TFArray<float> xy;
    xy.SetCount(static_cast<uint32_t>(count) * 2);
    for (int i = 0; i < count; ++i)
        ToDevice(static_cast<float>(points[i].x), static_cast<float>(points[i].y), &xy[i * 2], &xy[i * 2 + 1]);
    // The fill goes first so that the outline lies on top of it. The fill's top byte is not tested
    // here, unlike in DrawEllipse, so a fill of 0 paints black. One or two points have no interior
    // and are not filled.
    FillPolygonDevice(count, xy.Ptr(), fill);
    xy.Free();
    // The modulo joins the last point back to the first, so the pixel each segment leaves out is
    // drawn by the next.
    for (int i = 0; i < count; ++i)
        LineDevice(m_surface.Ptr(), ToDevicePoint(points[i]), ToDevicePoint(points[(i + 1) % count]), pen, MIX_COPY,
                   false, false);
}

void CPainter::DrawBevel(const Rect* rect, uint32_t color, bool raised, bool fill) {
    uint32_t light = 0;
    uint32_t dark = 0;
    PanelScaleColor(&light, 143, color, 99);
    PanelScaleColor(&dark, 41, color, 99);
    // Both paths lose their last point, which the coordinates allow for. For a rectangle from 0 to
    // 10 the first covers (0,9) up to (0,0) and across to (9,0), the second (1,9) across to (9,9)
    // and up to (9,1), so each border pixel is drawn once.
    const Point topLeft[3] = {{rect->left, rect->bottom - 1}, {rect->left, rect->top}, {rect->right, rect->top}};
    const Point bottomRight[3] = {
        {rect->left + 1, rect->bottom - 1}, {rect->right - 1, rect->bottom - 1}, {rect->right - 1, rect->top}};
    Polyline(3, topLeft, raised ? light : dark);
    Polyline(3, bottomRight, raised ? dark : light);
    if (fill) {
        const Rect inside{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
        FillRect(&inside, color);
    }
}

void CPainter::FillRect(const Rect* rect, uint32_t color) {
    FillLogicalRect(*rect, color & 0xFFFFFF, MIX_COPY);
}

void CPainter::XorRect(const Rect* rect) {
    FillLogicalRect(*rect, PAINTER_XOR_WHITE, MIX_XOR);
}

void CPainter::FrameRect(const Rect* rect, uint32_t color) {
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    // The side edges start one row in and stop one row early, so that they do not repeat the
    // corners already covered by the top and bottom edges.
    const Rect edges[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                           {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                           {rect->left, rect->top + 1, rect->left + 1, rect->bottom - 1},
                           {rect->right - 1, rect->top + 1, rect->right, rect->bottom - 1}};
    for (const Rect& edge : edges)
        FillLogicalRect(edge, color & 0xFFFFFF, MIX_COPY);
}

// The focus figures go straight onto the window's picture, not into the back
// buffer, and show at once; drawing one twice removes it.
void CPainter::DrawFocusLine(const Point* from, const Point* to) {
    // Only the origin is applied, not the world matrix. The clip is switched off for the line and
    // restored afterwards.
    const Point& origin = m_stack.Top();
    const Clip saved = m_clip;
    m_clip.active = false;
    LineDevice(m_screen.Ptr(), Point{from->x + origin.x, from->y + origin.y}, Point{to->x + origin.x, to->y + origin.y},
               PAINTER_XOR_WHITE, MIX_XOR, true, true);
    m_clip = saved;
    if (m_window && m_screen.Count())
        m_window->PresentPixels(m_screen.Ptr(), static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                                m_presentAt.x, m_presentAt.y);
}

void CPainter::DrawFocusRect(const Rect* rect) {
    const Point& origin = m_stack.Top();
    const Clip saved = m_clip;
    m_clip.active = false;
    // The last column and row inside the rectangle are right - 1 and bottom - 1. The sides run in
    // a ring and each omits its end point, so no corner is inverted twice and lost.
    const int32_t l = rect->left + origin.x, t = rect->top + origin.y;
    const int32_t r = rect->right - 1 + origin.x, b = rect->bottom - 1 + origin.y;
    uint8_t* screen = m_screen.Ptr();
    LineDevice(screen, Point{l, t}, Point{r, t}, PAINTER_XOR_WHITE, MIX_XOR, false, true);
    LineDevice(screen, Point{r, t}, Point{r, b}, PAINTER_XOR_WHITE, MIX_XOR, false, true);
    LineDevice(screen, Point{r, b}, Point{l, b}, PAINTER_XOR_WHITE, MIX_XOR, false, true);
    LineDevice(screen, Point{l, b}, Point{l, t}, PAINTER_XOR_WHITE, MIX_XOR, false, true);
    m_clip = saved;
    // The next PresentClient overwrites m_screen and with it the focus figure, so the owner has to
    // draw it again after presenting.
    if (m_window && m_screen.Count())
        m_window->PresentPixels(m_screen.Ptr(), static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                                m_presentAt.x, m_presentAt.y);
}

//----------------------------------------------------------------------------
// Text
//----------------------------------------------------------------------------

void CPainter::SetFont(const wchar* face, int height, int style) {
    // The pointer is borrowed from the shared cache, which lives at least as long as this painter.
    m_dc.font = FontCacheGet(face, height, style);
}

void CPainter::DrawText(const wchar* text, const Point* at, uint32_t color) {
    // Without an earlier SetFont there is no font and nothing is drawn.
    if (!text || !m_dc.font || !m_surface.Count())
        return;
    const uint32_t bytes = StrUtf8Bytes(text);
    TFArray<char> utf8;
    utf8.SetCount(bytes > 1 ? bytes : 1);
    StrUtf16ToUtf8(utf8.Ptr(), text, utf8.Count());
    // Only the position is transformed; the glyphs keep the font's own size and stay upright under
    // scaling or rotation.
    const Point p = ToDevicePoint(*at);
    WindowBuffer buffer{m_surface.Ptr(), static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), 0, 0,
                        m_width, m_height};
    // Text does not go through Plot, so the clip is passed along in the buffer. Its default limits
    // are the whole surface.
    if (m_clip.active) {
        buffer.clipLeft = m_clip.rect.left;
        buffer.clipTop = m_clip.rect.top;
        buffer.clipRight = m_clip.rect.right;
        buffer.clipBottom = m_clip.rect.bottom;
    }
    uint8_t bgr[3];
    ColorToBgr(color, bgr);
    WindowFontDrawText(m_dc.font, buffer, p.x, p.y, bgr, utf8.Ptr());
    utf8.Free();
}

int CPainter::GetTextHeight(const wchar* text) {
    (void)text;
    // The line height depends on the font alone, so it is the same for empty or long text.
    return static_cast<int>(WindowFontLineHeight(m_dc.font));
}

// Measures in font pixels without any transform. Null text or a missing font gives 0.
int CPainter::GetTextWidth(const wchar* text) {
    if (!text || !m_dc.font)
        return 0;
    const uint32_t bytes = StrUtf8Bytes(text);
    TFArray<char> utf8;
    utf8.SetCount(bytes > 1 ? bytes : 1);
    const uint32_t length = StrUtf16ToUtf8(utf8.Ptr(), text, utf8.Count());
    const int width = static_cast<int>(WindowFontTextWidth(m_dc.font, utf8.Ptr(), length));
    utf8.Free();
    return width;
}

//----------------------------------------------------------------------------
// Presenting
//----------------------------------------------------------------------------

void CPainter::PresentClient() {
    // Copying first keeps m_screen equal to what the window shows, which later focus figures
    // invert.
    if (m_surface.Count())
        std::memcpy(m_screen.Ptr(), m_surface.Ptr(), m_surface.Count());
    if (m_window && m_surface.Count())
        m_window->PresentPixels(m_screen.Ptr(), static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                                m_presentAt.x, m_presentAt.y);
}

void CPainter::PresentWindow() {
    // Whole window or client area was already settled by AttachWindowDC through the surface size
    // and m_presentAt, so both calls present alike.
    PresentClient();
}

// Tells callers whether a rectangle overlaps the update area, using the origin but not the matrix.
// Touching edges do not count: columns 0 to 10 against an update from 10 to 20 are not visible.
bool CPainter::IsRectVisible(const Rect* rect) {
    if (!m_hasUpdate)
        return true;
    const Point& origin = m_stack.Top();
    const Rect moved{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x, rect->bottom + origin.y};
    if (Max(moved.left, m_update.left) >= Min(moved.right, m_update.right))
        return false;
    return Max(moved.top, m_update.top) < Min(moved.bottom, m_update.bottom);
}

//----------------------------------------------------------------------------
// Transforms
//----------------------------------------------------------------------------

void CPainter::ResetTransform() {
    // Resets only the part that the current mode changes. In advanced mode the origin stays, and
    // in plain mode the origins saved below the top stay.
    if (m_advanced) {
        m_world = PainterTransform{1, 0, 0, 1, 0, 0};
        return;
    }
    m_stack.Top() = Point{0, 0};
}

void CPainter::SetAdvancedMode(bool on) {
    if (on) {
        m_advanced = true;
        return;
    }
    // The matrix has to be reset while m_advanced is still true; the other way round,
    // ResetTransform would clear the origin instead. The next switch to advanced mode thus starts
    // from the identity.
    ResetTransform();
    m_advanced = false;
}

void CPainter::PushTransform() {
    // Each mode has its own stack, so a push and its pop must happen in the same mode. In plain
    // mode the top is duplicated, and Translate then alters only the copy.
    if (m_advanced)
        m_stackAdvanced.Add(m_world);
    else
        m_stack.Add(m_stack.Top());
}

void CPainter::PopTransform() {
    if (m_advanced) {
        ASSERTMSG(m_stackAdvanced.Count(), "m_stackAdvanced.Count()");
        m_world = m_stackAdvanced.Pop();
        return;
    }
    // The base origin must stay, since coordinate conversion reads the top without checking.
    ASSERTMSG(m_stack.Count() > 1, "m_stack.Count() > 1");
    m_stack.Pop();
}

void CPainter::ApplyMatrix(const PainterTransform& m) {
    // The new step acts after those already set. Translate by 10 and then Scale by 2 takes x = 1
    // to (1 + 10) * 2 = 22.
    m_world = Multiply(m_world, m);
}

// Has no effect in plain mode, which keeps only an offset. A quarter turn takes (1, 0) to (0, 1),
// clockwise on screen because y grows downwards.
void CPainter::Rotate(float radians) {
    if (!m_advanced)
        return;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    ApplyMatrix(PainterTransform{c, s, -s, c, 0, 0});
}

// Reads two factors, horizontal then vertical, and like Rotate does nothing in plain mode.
void CPainter::Scale(const float* scale) {
    if (!m_advanced)
        return;
    ApplyMatrix(PainterTransform{scale[0], 0, 0, scale[1], 0, 0});
}

void CPainter::Translate(const Point* offset) {
    if (m_advanced) {
        ApplyMatrix(PainterTransform{1, 0, 0, 1, static_cast<float>(offset->x), static_cast<float>(offset->y)});
        return;
    }
    // Changes the top origin in place, so a PushTransform beforehand is what makes the move
    // reversible.
    m_stack.Top().x += offset->x;
    m_stack.Top().y += offset->y;
}

}  // namespace NPanel
