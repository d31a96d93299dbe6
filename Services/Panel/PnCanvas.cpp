/*
 * Gives a notify object a surface to draw on, and hands it the keyboard, mouse and size events the
 * control receives. Paint lends the painter out for the length of the notify's OnPaint; drawing
 * and transform calls are valid only within it. Shapes are turned into point lists first, with
 * curves and ellipses cut into short straight pieces. Transform calls build up one matrix, which
 * goes to the painter whole after each change, and a small stack saves and restores it.
 */
#include "Services/Panel/PnCanvas.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

#include <cmath>
#include <vector>

namespace Canvas {

using NPanel::PainterTransform;

namespace {

// Counts straight pieces: an open curve of 32 pieces needs 33 points, while the closed ellipse
// needs just its 64.
constexpr int CANVAS_BEZIER_STEPS = 32;
constexpr int CANVAS_ELLIPSE_STEPS = 64;
constexpr float CANVAS_DEGREES_PER_RADIAN = 57.295776f;
// A point is 1/72 inch and a pixel 1/96, so 12 points make 16 pixels.
constexpr float CANVAS_PIXELS_PER_POINT = 96.0f / 72.0f;
const PainterTransform IDENTITY{1, 0, 0, 1, 0, 0};

// m applied after op: p -> m(op(p)).
PainterTransform Compose(const PainterTransform& m, const PainterTransform& op) {
    // A matrix maps x to m11*x + m21*y + dx and y to m12*x + m22*y + dy. With m a shift by (5, 0)
    // and op a scale by 2, (1, 1) becomes (2, 2) and then (7, 2).
    return PainterTransform{m.m11 * op.m11 + m.m21 * op.m12, m.m12 * op.m11 + m.m22 * op.m12,
                            m.m11 * op.m21 + m.m21 * op.m22, m.m12 * op.m21 + m.m22 * op.m22,
                            m.m11 * op.dx + m.m21 * op.dy + m.dx, m.m12 * op.dx + m.m22 * op.dy + m.dy};
}

// Starts at the right end (x1, cy) and reaches (cx, y1) at step 16. The first point is not
// repeated at the end, so callers must pass the path on as closed.
std::vector<float> EllipsePoints(const PanelRectF& r) {
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float rx = (r.x1 - r.x0) / 2, ry = (r.y1 - r.y0) / 2;
    std::vector<float> xy;
    xy.reserve(CANVAS_ELLIPSE_STEPS * 2);
    for (int i = 0; i < CANVAS_ELLIPSE_STEPS; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / CANVAS_ELLIPSE_STEPS;
        xy.push_back(cx + rx * std::cos(a));
        xy.push_back(cy + ry * std::sin(a));
    }
    return xy;
}

}  // namespace

CCanvas::CCanvas(IPanelCanvasNotify* notify) : CControl(NPanel::CONTROL_TYPE_GENERIC), m_notify(notify) {
    // The event methods call the notify without a check, so null is stopped here. Only the pointer
    // is kept: the notify must stay alive as long as the canvas can call it.
    ASSERTMSG(notify, "notify");
    for (PainterTransform& level : m_stack)
        level = IDENTITY;
    m_fontFace = u"Franklin Gothic Medium";
    // 10 points are 13.33 pixels, rounded to 13.
    m_fontHeight = MathRoundToInt(10 * CANVAS_PIXELS_PER_POINT);
}

CCanvas::~CCanvas() = default;

void CCanvas::Release() {
    ASSERTMSG(m_refCount.count, "m_refCount.count");
    m_refCount.count = m_refCount.count - 1;
    // The canvas may be gone once this returns, so a caller must not use it after giving up its
    // reference.
    if (!m_refCount.count)
        delete this;
}

void CCanvas::AddRef() {
    m_refCount.count = m_refCount.count + 1;
}

uint32_t CCanvas::GetRefCount() const {
    return m_refCount.count;
}

void CCanvas::Destroy(bool deleteIt) {
    (void)deleteIt;
    delete this;
}

void CCanvas::NeedPaint() const {
    // Paint raises this flag before OnPaint and lowers it afterwards, so a drawing call at another
    // time stops here.
    ASSERTMSG(m_g, "m_g");
}

void CCanvas::SetCapture(bool capture) {
    CControl::SetCapture(capture);
}

void CCanvas::ClipRect(const PanelRectF* rect) {
    ASSERTMSG(m_paint, "m_paint");
    // Clipping works in whole pixels, each edge rounded to the nearest: 10.4 becomes 10 and 10.6
    // becomes 11.
    const NPanel::Rect r{MathRoundToInt(rect->x0), MathRoundToInt(rect->y0), MathRoundToInt(rect->x1),
                         MathRoundToInt(rect->y1)};
    m_paint->ClipRect(&r);
}

void CCanvas::PopClip() {
    ASSERTMSG(m_paint, "m_paint");
    m_paint->PopClip();
}

void CCanvas::PushClip() {
    ASSERTMSG(m_paint, "m_paint");
    m_paint->PushClip();
}

void CCanvas::DrawBezier(PanelPointF p0, PanelPointF p1, PanelPointF p2, PanelPointF p3, uint32_t color) {
    NeedPaint();
    std::vector<float> xy;
    xy.reserve((CANVAS_BEZIER_STEPS + 1) * 2);
    for (int i = 0; i <= CANVAS_BEZIER_STEPS; ++i) {
        const float t = static_cast<float>(i) / CANVAS_BEZIER_STEPS;
        const float u = 1 - t;
        // The four weights add up to 1. At t = 0 only p0 counts and at t = 1 only p3, so the curve
        // meets both ends; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        xy.push_back(a * p0.x + b * p1.x + c * p2.x + d * p3.x);
        xy.push_back(a * p0.y + b * p1.y + c * p2.y + d * p3.y);
    }
    m_paint->StrokePathF(CANVAS_BEZIER_STEPS + 1, xy.data(), false, color, Smooth());
}

void CCanvas::DrawEllipse(const PanelRectF* rect, uint32_t color, uint32_t fill) {
    NeedPaint();
    const std::vector<float> xy = EllipsePoints(*rect);
    m_paint->StrokePathF(CANVAS_ELLIPSE_STEPS, xy.data(), true, color, Smooth());
    // The top byte is the fill's alpha: 0x00FF0000 leaves just the outline, 0x80FF0000 is filled
    // as well.
    if (fill >> 24)
        m_paint->FillPathF(CANVAS_ELLIPSE_STEPS, xy.data(), fill, Smooth());
}

void CCanvas::DrawImage(const PanelRectF* rect, PanelImage* image) {
    NeedPaint();
    const float r[4] = {rect->x0, rect->y0, rect->x1, rect->y1};
    m_paint->DrawImageF(r, image, (m_renderFlags & CANVAS_FILTER) != 0);
}

void CCanvas::DrawLine(PanelPointF p0, PanelPointF p1, uint32_t color) {
    NeedPaint();
    const float xy[4] = {p0.x, p0.y, p1.x, p1.y};
    m_paint->StrokePathF(2, xy, false, color, Smooth());
}

void CCanvas::DrawPolygon(int count, const PanelPointF* points, uint32_t color, uint32_t fill) {
    NeedPaint();
    // Fewer than two points, or none given, draws nothing.
    if (count < 2 || !points)
        return;
    std::vector<float> xy;
    xy.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        xy.push_back(points[i].x);
        xy.push_back(points[i].y);
    }
    m_paint->StrokePathF(count, xy.data(), true, color, Smooth());
    m_paint->FillPathF(count, xy.data(), fill, Smooth());
}

void CCanvas::DrawRect(const PanelRectF* rect, uint32_t color, bool fill) {
    NeedPaint();
    // The corners go round the rectangle in order, as a path needs. The one colour serves either
    // the fill or the outline, never both.
    const float xy[8] = {rect->x0, rect->y0, rect->x1, rect->y0, rect->x1, rect->y1, rect->x0, rect->y1};
    if (fill)
        m_paint->FillPathF(4, xy, color, Smooth());
    else
        m_paint->StrokePathF(4, xy, true, color, Smooth());
}

// SetFont only stores its choice, so the font is handed to the painter before each drawing or
// measuring of text. That also picks up the smoothing in force at that moment.
void CCanvas::SelectFont() {
    m_paint->SetFont(m_fontFace.c_str(), m_fontHeight, Smooth() ? NPanel::PAINTER_FONT_ANTIALIAS : 0);
}

void CCanvas::DrawText(const wchar* text, PanelPointF at, uint32_t color) {
    NeedPaint();
    SelectFont();
    const NPanel::Point p{MathRoundToInt(at.x), MathRoundToInt(at.y)};
    m_paint->DrawText(text, &p, color);
}

void CCanvas::SetFont(const wchar* face, float size) {
    NeedPaint();
    m_fontFace = face ? face : u"";
    m_fontHeight = MathRoundToInt(size * CANVAS_PIXELS_PER_POINT);
}

NPanel::Size* CCanvas::GetSize(NPanel::Size* out) {
    *out = m_size;
    return out;
}

PanelPointF* CCanvas::MeasureText(PanelPointF* out, const wchar* text) {
    NeedPaint();
    // The same selection as in DrawText, so the measure fits the text as it will be drawn.
    SelectFont();
    out->x = static_cast<float>(m_paint->GetTextWidth(text));
    out->y = static_cast<float>(m_paint->GetTextHeight(text));
    return out;
}

PanelImage* CCanvas::CreateImage(const void* pixels, NPanel::Size size, bool alpha) {
    PanelImage* image = PanelImageCreate(pixels, size);
    // Without alpha the fourth byte of each pixel is set to opaque, whatever the source held
    // there; for pixel 2 that is byte 11. The caller hands the image back through DestroyImage.
    if (!alpha && image->pixels) {
        const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
        for (size_t i = 0; i < count; ++i)
            image->pixels[i * 4 + 3] = 0xFF;
    }
    return image;
}

void CCanvas::DestroyImage(PanelImage* image) {
    if (image)
        PanelImageDestroy(image);
}

void CCanvas::InvalidateRect(const PanelRectF* rect) {
    // Rounds outward so that partly covered pixels are repainted too: 10.2 to 20.1 becomes 10 to
    // 21.
    CControl::InvalidateRect(NPanel::Rect{static_cast<int32_t>(std::floor(rect->x0)),
                                          static_cast<int32_t>(std::floor(rect->y0)),
                                          static_cast<int32_t>(std::ceil(rect->x1)),
                                          static_cast<int32_t>(std::ceil(rect->y1))});
}

void CCanvas::InvalidateRect(NPanel::Rect rect) {
    CControl::InvalidateRect(rect);
}

void CCanvas::Invalidate() {
    CControl::Invalidate();
}

void CCanvas::SetFocus(bool focus) {
    SetFocusControl(focus ? this : nullptr);
}

void CCanvas::SetRenderFlags(bool smooth, bool filter) {
    // Clears both bits before setting them, so false switches one off; other bits in the flags are
    // kept.
    m_renderFlags = (m_renderFlags & ~(CANVAS_SMOOTH | CANVAS_FILTER)) | (smooth ? CANVAS_SMOOTH : 0) |
                    (filter ? CANVAS_FILTER : 0);
}

void CCanvas::Apply(const PainterTransform& op) {
    // The new step acts on points before the earlier ones do: after Translate by 10 and Scale by
    // 2, x = 3 becomes 6 and then 16. Callers run NeedPaint first, as m_paint is used unchecked.
    m_transform = Compose(m_transform, op);
    m_paint->SetWorldTransform(&m_transform);
}

void CCanvas::ResetTransform() {
    NeedPaint();
    m_transform = IDENTITY;
    m_paint->SetWorldTransform(&m_transform);
}

// A pop restores what the matching push saved, at every depth.
void CCanvas::PopTransform() {
    NeedPaint();
    ASSERTMSG(m_stackIndex > 0, "m_stackIndex > 0");
    // The index is that of the first free slot, so it steps back before the read.
    m_transform = m_stack[--m_stackIndex];
    m_paint->SetWorldTransform(&m_transform);
}

void CCanvas::PushTransform() {
    NeedPaint();
    ASSERTMSG(m_stackIndex < STACK_SIZE, "m_stackIndex < STACK_SIZE");
    // The current transform stays in force, so the painter need not be told.
    m_stack[m_stackIndex++] = m_transform;
}

void CCanvas::Rotate(float radians) {
    NeedPaint();
    const float degrees = radians * CANVAS_DEGREES_PER_RADIAN;
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // The point (1, 0) goes to (c, s); a quarter turn takes it to (0, 1).
    Apply(PainterTransform{c, s, -s, c, 0, 0});
}

void CCanvas::Scale(PanelPointF scale) {
    NeedPaint();
    Apply(PainterTransform{scale.x, 0, 0, scale.y, 0, 0});
}

void CCanvas::Translate(PanelPointF offset) {
    NeedPaint();
    Apply(PainterTransform{1, 0, 0, 1, offset.x, offset.y});
}

bool CCanvas::OnChar(int character, int modifiers) {
    // The notify's answer goes back unchanged, so it decides whether the character counts as
    // taken; the key methods do the same.
    return m_notify->OnChar(character, modifiers);
}

bool CCanvas::OnKeyDown(int key, int modifiers, int repeat) {
    return m_notify->OnKeyDown(key, modifiers, repeat);
}

bool CCanvas::OnKeyUp(int key, int modifiers) {
    return m_notify->OnKeyUp(key, modifiers);
}

void CCanvas::OnMouseDoubleClick(int button, int modifiers, NPanel::Point point) {
    m_notify->OnMouseDoubleClick(button, modifiers, point);
}

NPanel::CControl* CCanvas::OnMouseDown(int button, int modifiers, NPanel::Point point) {
    m_notify->OnMouseDown(button, modifiers, point);
    return this;
}

void CCanvas::OnMouseMove(int modifiers, NPanel::Point point) {
    m_notify->OnMouseMove(modifiers, point);
}

void CCanvas::OnMouseUp(int button, int modifiers, NPanel::Point point) {
    m_notify->OnMouseUp(button, modifiers, point);
}

bool CCanvas::OnMouseWheel(int delta, int modifiers, NPanel::Point point) {
    return m_notify->OnMouseWheel(delta, modifiers, point);
}

void CCanvas::OnSize(NPanel::Size size) {
    m_notify->OnSize(size);
}

void CCanvas::Paint(NPanel::IPainter* painter) {
    m_g = true;
    // Each painting starts from the identity. The stack index is not reset, so OnPaint must pop as
    // often as it pushes.
    m_transform = IDENTITY;
    m_paint = painter;
    painter->SetAdvancedMode(true);
    painter->SetWorldTransform(&m_transform);
    m_notify->OnPaint();
    painter->SetAdvancedMode(false);
    // The painter is only borrowed; clearing the pointer makes a late clip call fail its
    // assertion.
    m_paint = nullptr;
    m_g = false;
}

int CCanvas::HasPublicHandle() {
    return 1;
}

}  // namespace Canvas
