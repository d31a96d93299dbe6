#pragma once
// Developer tool panels: a titled panel with drawing canvases in it, whose
// owners paint them and take their input. This build's panel is a root
// control without a native window; its canvases paint through whatever
// painter the root is painted with.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Panel/PnControl.h"
#include "Services/Panel/PnPainter.h"

namespace NPanel {
class CWindow;
}

struct PanelPointF {
    float x;
    float y;
};

// Drawing uses x1 - x0 and y1 - y0 as width and height.
struct PanelRectF {
    float x0;
    float y0;
    float x1;
    float y1;
};

// The owner of a canvas. Key codes, characters, buttons and modifiers are
// the panels' (NPanel::PANEL_KEY_..., PANEL_BUTTON_..., PANEL_MOD_...);
// points are in the canvas's pixels.
class IPanelCanvasNotify {
public:
    virtual bool OnChar(int character, int modifiers) {
        (void)character, (void)modifiers;
        return false;
    }
    virtual bool OnKeyDown(int key, int modifiers, int repeat) {
        (void)key, (void)modifiers, (void)repeat;
        return false;
    }
    virtual bool OnKeyUp(int key, int modifiers) {
        (void)key, (void)modifiers;
        return false;
    }
    virtual void OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual void OnMouseDown(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual void OnMouseMove(int modifiers, NPanel::Point point) = 0;
    virtual void OnMouseUp(int button, int modifiers, NPanel::Point point) {
        (void)button, (void)modifiers, (void)point;
    }
    virtual bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) {
        (void)delta, (void)modifiers, (void)point;
        return false;
    }
    virtual void OnPaint() = 0;
    virtual void OnSize(NPanel::Size size) = 0;
    virtual ~IPanelCanvasNotify() = default;
};

// A canvas: anti-aliased vector drawing, text and images in floating-point
// coordinates with a stack of transforms. Colours are 0xAARRGGBB. Drawing,
// fonts, text measures and transforms are valid only while the owner's
// OnPaint runs; images, size, invalidation, focus, capture and render flags
// at any time.
class IPanelCanvas : public IRefCount {
public:
    // The canvas control's deleting destructor.
    virtual void Destroy(bool deleteIt) = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void ClipRect(const PanelRectF* rect) = 0;
    virtual void PopClip() = 0;
    virtual void PushClip() = 0;
    virtual void DrawBezier(PanelPointF p0, PanelPointF p1, PanelPointF p2, PanelPointF p3, uint32_t color) = 0;
    // The outline; then the fill when the fill colour's alpha is not 0.
    virtual void DrawEllipse(const PanelRectF* rect, uint32_t color, uint32_t fill) = 0;
    virtual void DrawImage(const PanelRectF* rect, PanelImage* image) = 0;
    virtual void DrawLine(PanelPointF p0, PanelPointF p1, uint32_t color) = 0;
    virtual void DrawPolygon(int count, const PanelPointF* points, uint32_t color, uint32_t fill) = 0;
    virtual void DrawRect(const PanelRectF* rect, uint32_t color, bool fill) = 0;
    virtual void DrawText(const wchar* text, PanelPointF at, uint32_t color) = 0;
    // size in points; an unknown face falls back to the sans-serif face.
    virtual void SetFont(const wchar* face, float size) = 0;
    virtual NPanel::Size* GetSize(NPanel::Size* out) = 0;
    virtual PanelPointF* MeasureText(PanelPointF* out, const wchar* text) = 0;
    // Rows of width * 4 bytes (blue, green, red, alpha), top row first;
    // without alpha the image is opaque.
    virtual PanelImage* CreateImage(const void* pixels, NPanel::Size size, bool alpha) = 0;
    virtual void DestroyImage(PanelImage* image) = 0;
    virtual void InvalidateRect(const PanelRectF* rect) = 0;
    virtual void Invalidate() = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual void SetRenderFlags(bool smooth, bool filter) = 0;
    virtual void ResetTransform() = 0;
    virtual void PopTransform() = 0;
    virtual void PushTransform() = 0;
    virtual void Rotate(float radians) = 0;
    virtual void Scale(PanelPointF scale) = 0;
    virtual void Translate(PanelPointF offset) = 0;
};

struct Panel;

Panel* PanelCreate(const wchar* title, uint32_t width, uint32_t height);
// The panel's root control: input goes in there and it paints the canvases.
NPanel::CWindow* PanelGetWindow(Panel* panel);
// A canvas with one reference, filling the panel (or the named parent
// control), owned by notify; fatal without notify.
IPanelCanvas* PanelAddCanvas(Panel* panel, const char* name, const char* parentName, IPanelCanvasNotify* notify);
void PanelClose(Panel* panel);
const wchar* PanelGetTitle(const Panel* panel);
