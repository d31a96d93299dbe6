/*
 * Holds a start rectangle, a target rectangle and the blend of the two that is shown. The
 * animating calls restart the spring, while the immediate ones shift both ends and leave the
 * spring's progress alone. Both ends go through Clamp before they are stored, and UpdateCurrent
 * then derives rectangle, centre and zoom together.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>

namespace WorldMap {

namespace {

RectF Scaled(const RectF& r, float sx, float sy) {
    return RectAround(RectCentre(r), RectWidth(r) * 0.5f * sx, RectHeight(r) * 0.5f * sy);
}

RectF Offset(const RectF& r, float dx, float dy) {
    return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
}

RectF Recentred(const RectF& r, Vec2 centre) {
    return RectAround(centre, RectWidth(r) * 0.5f, RectHeight(r) * 0.5f);
}

}  // namespace

void CWorldMapViewBounds::Init() {
    *this = CWorldMapViewBounds();
}

// A 1024 x 768 viewport over a 512 x 384 clamp gives factors of 2 and 2, so the clamp doubles
// about its centre. An empty clamp is returned as it is, which avoids a division by zero.
RectF CWorldMapViewBounds::EffectiveClamp() const {
    const RectF& c = m_clamp;
    if (RectWidth(c) <= 0.0f || RectHeight(c) <= 0.0f)
        return c;
    const float sx = static_cast<float>(m_viewport.width) / RectWidth(c);
    const float sy = static_cast<float>(m_viewport.height) / RectHeight(c);
    if (sx <= 1.0f && sy <= 1.0f)
        return c;
    return Scaled(c, std::max(sx, 1.0f), std::max(sy, 1.0f));
}

RectF CWorldMapViewBounds::Clamp(const RectF& rect) const {
    const RectF c = EffectiveClamp();
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    ASSERTMSG(MathRectIsValid(c), "MathRectIsValid(rect)");
    RectF r = rect;
    // A zero extent never needs shrinking along its axis.
    const float rx = RectWidth(r) > 0.0f ? RectWidth(c) / RectWidth(r) : 1.0f;
    const float ry = RectHeight(r) > 0.0f ? RectHeight(c) / RectHeight(r) : 1.0f;
    if (rx < 1.0f || ry < 1.0f) {
        // One factor for both axes keeps the aspect ratio. For 3072 x 2304 in 4096 x 2048 the
        // ratios are 1.333 and 0.889, so the result is about 2730.67 x 2048.
        const float k = std::min(rx, ry);
        r = Scaled(r, k, k);
    }
    // After the shrink the rectangle fits, so at most one side per axis can stick out.
    if (r.x0 < c.x0)
        r = Offset(r, c.x0 - r.x0, 0.0f);
    else if (r.x1 > c.x1)
        r = Offset(r, c.x1 - r.x1, 0.0f);
    if (r.y0 < c.y0)
        r = Offset(r, 0.0f, c.y0 - r.y0);
    else if (r.y1 > c.y1)
        r = Offset(r, 0.0f, c.y1 - r.y1);
    return r;
}

void CWorldMapViewBounds::UpdateCurrent() {
    const float t = m_animation.m_value;
    m_current = {m_from.x0 + t * (m_to.x0 - m_from.x0), m_from.y0 + t * (m_to.y0 - m_from.y0),
                 m_from.x1 + t * (m_to.x1 - m_from.x1), m_from.y1 + t * (m_to.y1 - m_from.y1)};
    ASSERTMSG(MathRectIsValid(m_current), "MathRectIsValid(m_currentBounds)");
    m_centre = RectCentre(m_current);
    m_zoom = ZoomOfRect(m_viewport, m_current);
}

void CWorldMapViewBounds::Advance(float dt) {
    if (m_animation.m_value != m_animation.m_target) {
        m_animation.Update(dt);
        // An overshoot makes the difference negative and ends the animation too. With m_from equal
        // to m_to the blend no longer depends on the spring.
        if (m_animation.m_target - m_animation.m_value < 0.001f) {
            m_animation.m_value = 1.0f;
            m_animation.m_velocity = 0.0f;
            m_from = m_to;
        }
    }
    // Runs even when the spring is at rest, which is how a change made by SetClampRect reaches the
    // current rectangle.
    UpdateCurrent();
}

void CWorldMapViewBounds::AnimateTo(const RectF& rect) {
    m_to = Clamp(rect);
    m_animation.m_value = 0.0f;
    m_animation.m_velocity = 0.0f;
    // Starting from the shown rectangle with the value at 0 avoids a jump when a running animation
    // is redirected.
    m_from = Clamp(m_current);
    UpdateCurrent();
}

void CWorldMapViewBounds::AnimateToZoom(float zoom, Vec2 offset) {
    const Vec2 centre{m_centre.x + offset.x, m_centre.y + offset.y};
    AnimateTo(Recentred(ZoomToRect(m_viewport, zoom, m_current), centre));
}

void CWorldMapViewBounds::AnimateToCentre(Vec2 point) {
    // Takes its size from m_to, so a zoom still under way keeps its final extent.
    AnimateTo(Recentred(m_to, point));
}

void CWorldMapViewBounds::SetImmediate(float zoom, Vec2 offset) {
    const Vec2 fromCentre = RectCentre(m_from), toCentre = RectCentre(m_to);
    m_from = Clamp(Recentred(ZoomToRect(m_viewport, zoom, m_from), {fromCentre.x + offset.x, fromCentre.y + offset.y}));
    m_to = Clamp(Recentred(ZoomToRect(m_viewport, zoom, m_to), {toCentre.x + offset.x, toCentre.y + offset.y}));
    UpdateCurrent();
}

void CWorldMapViewBounds::PanImmediate(Vec2 point) {
    const float w = RectWidth(m_current), h = RectHeight(m_current);
    if (w == 0.0f && h == 0.0f)
        return;
    // The pan is a fraction of the shown extent, applied to each end by its own size. The blend
    // then moves by exactly point minus centre, even in mid-zoom, unless clamping intervenes.
    const float fx = w != 0.0f ? (point.x - m_centre.x) / w : 0.0f;
    const float fy = h != 0.0f ? (point.y - m_centre.y) / h : 0.0f;
    m_from = Clamp(Offset(m_from, RectWidth(m_from) * fx, RectHeight(m_from) * fy));
    m_to = Clamp(Offset(m_to, RectWidth(m_to) * fx, RectHeight(m_to) * fy));
    UpdateCurrent();
}

void CWorldMapViewBounds::SetViewportSize(const ViewportSize& size) {
    if (size.width == m_viewport.width && size.height == m_viewport.height)
        return;
    // Must be stored first, because Clamp and the zoom conversions below measure against
    // m_viewport.
    m_viewport = size;
    AnimateToZoom(ZoomOfRect(m_viewport, m_to), {0.0f, 0.0f});
    m_from = Clamp(ZoomToRect(m_viewport, ZoomOfRect(m_viewport, m_from), m_from));
    UpdateCurrent();
}

void CWorldMapViewBounds::SetClampRect(const RectF& rect) {
    m_clamp = rect;
    m_from = Clamp(m_from);
    m_to = Clamp(m_to);
}

float CWorldMapViewBounds::GetTargetZoom() const {
    return ZoomOfRect(m_viewport, m_to);
}

bool CWorldMapViewBounds::IsFullyZoomedOut() const {
    const RectF c = EffectiveClamp();
    ASSERTMSG(MathRectIsValid(c) && MathRectIsValid(m_to), "MathRectIsValid(rect)");
    // Touching the clamp's extent along one axis is enough to count as fully zoomed out.
    return !(RectWidth(m_to) < RectWidth(c) && RectHeight(m_to) < RectHeight(c));
}

}  // namespace WorldMap
