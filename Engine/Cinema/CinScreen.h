#pragma once
// The cinema screen: the cinematic picture's framing and viewport inside
// the device, whether the cinematic view is on, the world view's scene,
// the neutral screen effects around a scene's play, and the view and
// projection transforms of cinematic passes. The framing contents' bars
// are drawn through the post-processing passes.

#include "Engine/Cinema/CinFraming.h"

namespace Cinema {

class CScreen {
public:
    void Init();
    void Shutdown();
    void SetMode(uint32_t mode) { m_framing.SetMode(mode); }
    uint32_t GetMode() const { return m_framing.GetMode(); }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetWorldView(void* target) { m_worldView = target; }
    void* WorldView() const { return m_worldView; }
    void SetViewportRect(float x0, float y0, float x1, float y1);
    const float* ViewportRect() const { return m_framing.Viewport(); }
    void BeginPass(uint32_t pass);
    // The bars of this pass (once a pass), without drawing them.
    CinBars ComputeBars();
    // Framing contents that exist.
    void ChangeFramingCount(bool up) { CinStepFramingCount(&m_framingCount, up); }
    uint32_t FramingCount() const { return m_framingCount; }
    // This pass's bars (once a pass), drawn over the back buffer in the
    // colour (red, green, blue, alpha).
    CinBars FramingBars(const uint8_t colour[4]);
    const uint8_t* BarColour() const { return m_barColour; }
    void ApplyProjection(float zNear, float zFar, float fov);
    void ApplyViewAngles(const float position[3], float yaw, float pitch, float roll);
    // Models drawn in their own screen space: a fixed view down the y axis
    // at depth -10000 and the field of view (radians; 0 gives 1.3).
    void ApplyDefaultCamera(float fov);
    void Update(float frameTime, bool scenesListed);
    void ResetEffects();
    void EndEffects();
    // The device viewport to the picture's rectangle; nothing without a
    // device.
    void ApplyViewport();
    const CFraming& Framing() const { return m_framing; }

private:
    void Display(float display[4]) const;

    CFraming m_framing;
    bool m_ownsPostProc = false;
    bool m_enabled = false;
    void* m_worldView = nullptr;
    uint32_t m_framingCount = 0;
    uint8_t m_barColour[4] = {0, 0, 0, 255};
};

}  // namespace Cinema
