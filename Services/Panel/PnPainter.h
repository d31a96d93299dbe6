#pragma once
// The drawing layer under every tool-panel control: a painter draws into a
// 32-bit buffer (blue, green, red, alpha; rows from the top) of one window's
// client area (buffered) or of the whole window with its frame (unbuffered),
// and presents it through the window. Colours are 0xAARRGGBB words; the
// integer operations drop alpha except the ellipse's fill test, the
// floating-point ones blend by it.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

class CWindow;
struct WindowFontObject;

namespace NPanel {

struct Point {
    int32_t x;
    int32_t y;
};

struct Size {
    int32_t cx;
    int32_t cy;
};

// Right and bottom exclusive.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Font style bits.
constexpr int PAINTER_FONT_ANTIALIAS = 0x1;
constexpr int PAINTER_FONT_BOLD = 0x2;
constexpr int PAINTER_FONT_ITALIC = 0x4;

// What GetDC answers: the buffer being drawn and the selected font.
struct PainterDc {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    WindowFontObject* font;
};

}  // namespace NPanel

// An image that controls draw: 32-bit pixels (blue, green, red, alpha), rows
// from the top.
struct PanelImage {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

PanelImage* PanelImageCreate(const void* pixels, const NPanel::Size& size);
void PanelImageDestroy(PanelImage* image);

namespace NPanel {

// A world transform of the advanced mode: x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy.
struct PainterTransform {
    float m11, m12, m21, m22, dx, dy;
};

class IPainter {
public:
    virtual void ClipRect(const Rect* rect) = 0;
    virtual void PopClip() = 0;
    virtual void PushClip() = 0;
    virtual void DrawEllipse(const Rect* rect, uint32_t pen, uint32_t fill) = 0;
    virtual void DrawImage(const Rect* rect, PanelImage* image) = 0;
    virtual void DrawImageAlpha(const Rect* rect, PanelImage* image) = 0;
    virtual void DrawLine(const Point* from, const Point* to, uint32_t color) = 0;
    virtual void DrawXorLine(const Point* from, const Point* to) = 0;
    virtual void DrawPixel(int x, int y, uint32_t color) = 0;
    virtual void DrawPolygon(int count, const Point* points, uint32_t pen, uint32_t fill) = 0;
    virtual void DrawBevel(const Rect* rect, uint32_t color, bool raised, bool fill) = 0;
    virtual void FillRect(const Rect* rect, uint32_t color) = 0;
    virtual void XorRect(const Rect* rect) = 0;
    virtual void FrameRect(const Rect* rect, uint32_t color) = 0;
    virtual void DrawFocusLine(const Point* from, const Point* to) = 0;
    virtual void DrawFocusRect(const Rect* rect) = 0;
    virtual void DrawText(const wchar* text, const Point* at, uint32_t color) = 0;
    virtual void SetFont(const wchar* face, int height, int style) = 0;
    virtual void PresentClient() = 0;
    virtual void PresentWindow() = 0;
    virtual void AttachWindowDC() = 0;
    virtual bool IsRectVisible(const Rect* rect) = 0;
    virtual int GetTextHeight(const wchar* text) = 0;
    virtual int GetTextWidth(const wchar* text) = 0;
    virtual void ResetTransform() = 0;
    virtual void SetAdvancedMode(bool on) = 0;
    virtual void PopTransform() = 0;
    virtual void PushTransform() = 0;
    virtual void Rotate(float radians) = 0;
    virtual void Scale(const float* scale) = 0;
    virtual void Translate(const Point* offset) = 0;
    virtual PainterDc* GetDC() = 0;
    // Drawing in logical floating-point coordinates under the current
    // transform, colours blended by their alpha; smooth draws anti-aliased.
    // The world transform of the advanced mode, replaced as a whole.
    virtual void SetWorldTransform(const PainterTransform* transform) = 0;
    // A polygon of count points (x, y pairs), filled even-odd.
    virtual void FillPathF(int count, const float* xy, uint32_t color, bool smooth) = 0;
    // Lines through count points with a one-pixel pen, closed or open.
    virtual void StrokePathF(int count, const float* xy, bool closed, uint32_t color, bool smooth) = 0;
    // The image stretched to rect {x0, y0, x1, y1}, by its alpha; bilinear or
    // nearest sampling.
    virtual void DrawImageF(const float* rect, const PanelImage* image, bool bilinear) = 0;
    virtual ~IPainter() = default;
};

class CPainter final : public IPainter {
public:
    CPainter(::CWindow* window, bool buffered);
    ~CPainter() override;
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    void ClipRect(const Rect* rect) override;
    void PopClip() override;
    void PushClip() override;
    void DrawEllipse(const Rect* rect, uint32_t pen, uint32_t fill) override;
    void DrawImage(const Rect* rect, PanelImage* image) override;
    void DrawImageAlpha(const Rect* rect, PanelImage* image) override;
    void DrawLine(const Point* from, const Point* to, uint32_t color) override;
    void DrawXorLine(const Point* from, const Point* to) override;
    void DrawPixel(int x, int y, uint32_t color) override;
    void DrawPolygon(int count, const Point* points, uint32_t pen, uint32_t fill) override;
    void DrawBevel(const Rect* rect, uint32_t color, bool raised, bool fill) override;
    void FillRect(const Rect* rect, uint32_t color) override;
    void XorRect(const Rect* rect) override;
    void FrameRect(const Rect* rect, uint32_t color) override;
    void DrawFocusLine(const Point* from, const Point* to) override;
    void DrawFocusRect(const Rect* rect) override;
    void DrawText(const wchar* text, const Point* at, uint32_t color) override;
    void SetFont(const wchar* face, int height, int style) override;
    void PresentClient() override;
    void PresentWindow() override;
    void AttachWindowDC() override;
    bool IsRectVisible(const Rect* rect) override;
    int GetTextHeight(const wchar* text) override;
    int GetTextWidth(const wchar* text) override;
    void ResetTransform() override;
    void SetAdvancedMode(bool on) override;
    void PopTransform() override;
    void PushTransform() override;
    void Rotate(float radians) override;
    void Scale(const float* scale) override;
    void Translate(const Point* offset) override;
    PainterDc* GetDC() override;
    void SetWorldTransform(const PainterTransform* transform) override;
    void FillPathF(int count, const float* xy, uint32_t color, bool smooth) override;
    void StrokePathF(int count, const float* xy, bool closed, uint32_t color, bool smooth) override;
    void DrawImageF(const float* rect, const PanelImage* image, bool bilinear) override;

    // The window's pending update rectangle while it paints; null for none.
    void SetUpdateRect(const Rect* rect);
    // The buffer the focus figures are drawn on: the window's picture as
    // last presented, drawn over outside the back buffer.
    const uint8_t* GetScreenPixels() const { return m_screen.Ptr(); }
    // Client area through a back buffer (true) or the whole window.
    bool IsBuffered() const { return m_buffered; }

private:
    struct Clip {
        bool active;
        Rect rect;  // device pixels
    };
    enum EMix { MIX_COPY, MIX_XOR };

    void ToDevice(float x, float y, float* outX, float* outY) const;
    Point ToDevicePoint(const Point& p) const;
    bool IsAxisAligned() const;
    void Plot(uint8_t* pixels, int32_t x, int32_t y, uint32_t color, EMix mix);
    void LineDevice(uint8_t* pixels, Point from, Point to, uint32_t color, EMix mix, bool endPixel, bool dotted);
    void FillDeviceRect(uint8_t* pixels, Rect rect, uint32_t color, EMix mix);
    void FillLogicalRect(const Rect& rect, uint32_t color, EMix mix);
    void FillPolygonDevice(int count, const float* xy, uint32_t color);
    void Polyline(int count, const Point* points, uint32_t color);
    void ApplyMatrix(const PainterTransform& m);
    // Blends color into a device pixel by its alpha times coverage.
    void Blend(int32_t x, int32_t y, uint32_t color, float coverage);
    void FillDevicePath(int count, const float* xy, uint32_t color, bool smooth);
    void StrokeDeviceSegment(float ax, float ay, float bx, float by, uint32_t color, bool smooth);

    using BlendFn = void (*)(CPainter* painter, const Rect& to, const PanelImage& image);
    static void BlendImage(CPainter* painter, const Rect& to, const PanelImage& image);

    BlendFn m_alphaBlend = nullptr;
    uint8_t m_blend[4] = {0, 0, 15, 1};
    bool m_buffered;
    TFArray<Clip> m_clipStack;
    Clip m_clip{};
    PainterDc m_dc{};
    int32_t m_width = 0;
    int32_t m_height = 0;
    TFArray<Point> m_stack;
    TFArray<PainterTransform> m_stackAdvanced;
    PainterTransform m_world{1, 0, 0, 1, 0, 0};
    bool m_advanced = false;
    ::CWindow* m_window;
    Point m_presentAt{};  // where the buffer goes in the window
    TFArray<uint8_t> m_surface;
    TFArray<uint8_t> m_screen;
    bool m_hasUpdate = false;
    Rect m_update{};
};

// A painter for the window's client area (buffered) or its whole area.
CPainter* PainterCreate(::CWindow* window, bool buffered);

// Test hook: whether the system's alpha blend is there (it always is here);
// without it DrawImageAlpha draws nothing.
void PainterSetAlphaBlendAvailable(bool available);

}  // namespace NPanel
