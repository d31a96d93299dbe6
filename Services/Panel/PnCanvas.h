/*
 * Sits as an ordinary control in the panel tree and also serves as the drawing interface its owner
 * calls. Input, size changes and paints arrive through the CControl overrides and go on to
 * m_notify; the owner then answers a paint with drawing calls on the same object. Drawing, font,
 * transform and clip calls are valid only while a paint runs, while images, size and render flags
 * also work outside one. The transform, its stack and the render flags are the state those calls
 * share.
 */
#pragma once
// The canvas control of the tool panels: it hands its input to its owner
// and, while it paints, lets the owner draw through IPanelCanvas with the
// painter's anti-aliased vector drawing, text and images.

#include "Services/Panel/Panel.h"
#include "Services/Panel/PnControl.h"

#include <string>

namespace Canvas {

// Pushes can nest eight deep. The ninth without a pop fails the check m_stackIndex < STACK_SIZE,
// which is fatal.
constexpr int STACK_SIZE = 8;
// Render flag bits.
constexpr uint32_t CANVAS_FILTER = 0x1;
constexpr uint32_t CANVAS_SMOOTH = 0x2;

class CCanvas : public NPanel::CControl, public IPanelCanvas {
public:
    explicit CCanvas(IPanelCanvasNotify* notify);
    ~CCanvas() override;

    // IPanelCanvas
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    void Destroy(bool deleteIt) override;
    void SetCapture(bool capture) override;
    void ClipRect(const PanelRectF* rect) override;
    void PopClip() override;
    void PushClip() override;
    void DrawBezier(PanelPointF p0, PanelPointF p1, PanelPointF p2, PanelPointF p3, uint32_t color) override;
    void DrawEllipse(const PanelRectF* rect, uint32_t color, uint32_t fill) override;
    void DrawImage(const PanelRectF* rect, PanelImage* image) override;
    void DrawLine(PanelPointF p0, PanelPointF p1, uint32_t color) override;
    void DrawPolygon(int count, const PanelPointF* points, uint32_t color, uint32_t fill) override;
    void DrawRect(const PanelRectF* rect, uint32_t color, bool fill) override;
    void DrawText(const wchar* text, PanelPointF at, uint32_t color) override;
    void SetFont(const wchar* face, float size) override;
    NPanel::Size* GetSize(NPanel::Size* out) override;
    PanelPointF* MeasureText(PanelPointF* out, const wchar* text) override;
    PanelImage* CreateImage(const void* pixels, NPanel::Size size, bool alpha) override;
    void DestroyImage(PanelImage* image) override;
    void InvalidateRect(const PanelRectF* rect) override;
    // This overload takes whole pixels and overrides the CControl one; the float version above
    // belongs to IPanelCanvas. Both are declared here because either one alone would hide the
    // other name inherited from a base.
    void InvalidateRect(NPanel::Rect rect) override;
    void Invalidate() override;
    void SetFocus(bool focus) override;
    void SetRenderFlags(bool smooth, bool filter) override;
    void ResetTransform() override;
    void PopTransform() override;
    void PushTransform() override;
    void Rotate(float radians) override;
    void Scale(PanelPointF scale) override;
    void Translate(PanelPointF offset) override;

    // CControl
    bool OnChar(int character, int modifiers) override;
    bool OnKeyDown(int key, int modifiers, int repeat) override;
    bool OnKeyUp(int key, int modifiers) override;
    void OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) override;
    NPanel::CControl* OnMouseDown(int button, int modifiers, NPanel::Point point) override;
    void OnMouseMove(int modifiers, NPanel::Point point) override;
    void OnMouseUp(int button, int modifiers, NPanel::Point point) override;
    bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) override;
    void OnSize(NPanel::Size size) override;
    void Paint(NPanel::IPainter* painter) override;
    int HasPublicHandle() override;

    const NPanel::PainterTransform& GetTransform() const { return m_transform; }
    int GetStackDepth() const { return m_stackIndex; }
    uint32_t GetRenderFlags() const { return m_renderFlags; }

private:
    void NeedPaint() const;
    void Apply(const NPanel::PainterTransform& op);
    void SelectFont();
    bool Smooth() const { return (m_renderFlags & CANVAS_SMOOTH) != 0; }

    RefCount m_refCount;
    uint32_t m_renderFlags = 0;
    std::u16string m_fontFace;
    int m_fontHeight = 0;
    bool m_g = false;
    IPanelCanvasNotify* m_notify;
    // Null until a paint supplies a painter. PushClip and ClipRect check it, so calling them
    // outside a paint is fatal.
    NPanel::IPainter* m_paint = nullptr;
    NPanel::PainterTransform m_stack[STACK_SIZE];
    // The number of saved transforms, so a pop needs it above zero.
    int m_stackIndex = 0;
    // Starts as the identity: m11 and m22 are 1, the rest 0. A new operation acts before those
    // already there, so Translate(5, 0) followed by Rotate by a quarter turn sends (1, 0) to (0,
    // 1) and then to (5, 1).
    NPanel::PainterTransform m_transform{1, 0, 0, 1, 0, 0};
};

}  // namespace Canvas
