#pragma once
// The world map's animated view rectangle in map space, clamped to the
// floor: it runs from one rectangle to a target on a spring.

#include "Core/Basics/SpringDamper.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

namespace WorldMap {

class CWorldMapViewBounds {
public:
    void Init();
    void SetViewportSize(const ViewportSize& size);
    void SetClampRect(const RectF& rect);
    void Advance(float dt);
    void AnimateTo(const RectF& rect);
    void AnimateToZoom(float zoom, Vec2 offset);
    void AnimateToCentre(Vec2 point);
    void SetImmediate(float zoom, Vec2 offset);
    void PanImmediate(Vec2 point);
    float GetTargetZoom() const;
    bool IsFullyZoomedOut() const;

    const RectF& GetCurrent() const { return m_current; }
    Vec2 GetCentre() const { return m_centre; }
    float GetZoom() const { return m_zoom; }
    const RectF& GetTarget() const { return m_to; }
    const RectF& GetClampRect() const { return m_clamp; }
    const ViewportSize& GetViewportSize() const { return m_viewport; }
    // The clamp rectangle, widened so that no view is finer than one map
    // unit per pixel.
    RectF EffectiveClamp() const;
    RectF Clamp(const RectF& rect) const;

private:
    void UpdateCurrent();

    RectF m_current{};
    Vec2 m_centre{};
    float m_zoom = 0.0f;
    RectF m_from{};
    RectF m_to{};
    RectF m_clamp{};
    ViewportSize m_viewport{};
    CSpringDamper m_animation{0.25f, 0.0f, 1.0f, 0.0f};
};

}  // namespace WorldMap
