#pragma once
// Developer tool panels: a panel with a title and a size, and drawing
// canvases in it whose notify paints them. This build has no native panel
// windows: a canvas records the operations of its last paint, which tests
// and tools read back.

#include "Core/Basics/Types.h"

#include <string>
#include <vector>

class IPanelCanvas;

class IPanelCanvasNotify {
public:
    virtual ~IPanelCanvasNotify() = default;
    virtual void OnSize(IPanelCanvas* canvas, float width, float height) {
        (void)canvas, (void)width, (void)height;
    }
    virtual void OnMouseMove(IPanelCanvas* canvas, uint32_t x, uint32_t y) { (void)canvas, (void)x, (void)y; }
    virtual void OnPaint(IPanelCanvas* canvas) { (void)canvas; }
    // button: 0 left, 1 right, 2 middle.
    virtual void OnButtonDown(IPanelCanvas* canvas, uint32_t button, uint32_t x, uint32_t y) {
        (void)canvas, (void)button, (void)x, (void)y;
    }
    virtual void OnButtonUp(IPanelCanvas* canvas, uint32_t button) { (void)canvas, (void)button; }
    // delta: wheel steps, positive forward.
    virtual void OnWheel(IPanelCanvas* canvas, int32_t delta, uint32_t x, uint32_t y) {
        (void)canvas, (void)delta, (void)x, (void)y;
    }
};

constexpr uint32_t PANEL_BUTTON_LEFT = 0;
constexpr uint32_t PANEL_BUTTON_RIGHT = 1;
constexpr uint32_t PANEL_BUTTON_MIDDLE = 2;

// One recorded drawing operation.
struct PanelDrawOp {
    enum EKind : uint32_t { FILL = 0, LINE = 1, TEXT = 2 };
    uint32_t kind;
    float x0, y0, x1, y1;
    uint32_t color;  // 0xAARRGGBB
    std::string text;
};

class IPanelCanvas {
public:
    virtual ~IPanelCanvas() = default;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void FillRect(float x0, float y0, float x1, float y1, uint32_t color) = 0;
    virtual void Line(float x0, float y0, float x1, float y1, uint32_t color) = 0;
    virtual void Text(float x, float y, const char* text, uint32_t color) = 0;
    // Asks for a paint; the recording canvas paints at once.
    virtual void Invalidate() = 0;
    // The operations of the last paint.
    virtual std::vector<PanelDrawOp> LastPaint() const = 0;
    // Input and size changes as a panel window would deliver them.
    virtual void DeliverSize(float width, float height) = 0;
    virtual void DeliverMouseMove(uint32_t x, uint32_t y) = 0;
    virtual void DeliverButtonDown(uint32_t button, uint32_t x, uint32_t y) = 0;
    virtual void DeliverButtonUp(uint32_t button) = 0;
    virtual void DeliverWheel(int32_t delta, uint32_t x, uint32_t y) = 0;
};

struct Panel;

Panel* PanelCreate(const wchar* title, uint32_t width, uint32_t height);
// The canvas fills the panel; its notify gets the size at once.
IPanelCanvas* PanelCanvasCreate(Panel* panel, IPanelCanvasNotify* notify);
// A canvas of a given size, as a form lays one out.
IPanelCanvas* PanelCanvasCreateSized(float width, float height, IPanelCanvasNotify* notify);
void PanelCanvasDestroy(IPanelCanvas* canvas);
void PanelClose(Panel* panel);
const wchar* PanelGetTitle(const Panel* panel);
