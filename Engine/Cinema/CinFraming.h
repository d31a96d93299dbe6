#pragma once
// The geometry of the cinematic picture: the viewport inside the back
// buffer, the aspect and interface scale, and the letterbox and pillarbox
// bars of the framing modes (0 none; 1 and 2 wide with bars; 3 the 4:3
// picture; 1 and 3 pillarbox only with a usable display viewport).

#include "Core/Basics/Types.h"

namespace Cinema {

// A count of framing contents one up or one down (never below 0).
inline void CinStepFramingCount(uint32_t* count, bool up) {
    if (up)
        ++*count;
    else if (*count)
        --*count;
}

// Which bars one DrawBars call draws.
struct CinBars {
    bool first;   // top
    bool second;  // bottom
    bool sides;   // left and right
};

// The screen as the text and image contents read it: the size in pixels,
// the picture's width fraction, its first and second bar fractions and
// its aspect.
struct CinScreenMetrics {
    float width = 0.0f;
    float height = 0.0f;
    float pictureWidth = 1.0f;
    float barFirst = 0.0f;
    float barSecond = 0.0f;
    float aspect = 0.0f;  // width / height of the picture
    // The interface scale images and texts take: min(w / 800, h / 600, 1).
    float uiScale = 1.0f;
};

class CFraming;

// The rectangles (x0, y0, x1, y1) of the bars that ComputeBars gave, in the
// framing's viewport, in the device viewport's fractions (y up from the
// bottom): top, bottom, then left and right between them; the count.
uint32_t CinBarRects(const CFraming& framing, const CinBars& bars, float rects[4][4]);

class CFraming {
public:
    void SetMode(uint32_t mode);
    uint32_t GetMode() const { return m_mode; }
    // From the back-buffer size and the display viewport in pixels (empty:
    // none usable).
    void UpdateMetrics(uint32_t backWidth, uint32_t backHeight, const float display[4]);
    void BeginPass() { m_barsDrawn = 0; }
    // The bar sizes for this pass; nothing the second time in a pass.
    CinBars ComputeBars(uint32_t backWidth, uint32_t backHeight, const float display[4]);

    float BarLeft() const { return m_barLeft; }
    float BarFirst() const { return m_barFirst; }
    float BarRight() const { return m_barRight; }
    float BarSecond() const { return m_barSecond; }
    float HeightScale() const { return m_heightScale; }
    float PictureWidth() const { return m_pictureWidth; }
    float Aspect() const { return m_aspect; }
    float PictureAspect() const { return m_pictureAspect; }
    float UiScale() const { return m_uiScale; }
    // The picture's rectangle in fractions of the back buffer, until the
    // next metrics update takes the display's.
    void SetViewport(float x0, float y0, float x1, float y1) {
        m_viewport[0] = x0;
        m_viewport[1] = y0;
        m_viewport[2] = x1;
        m_viewport[3] = y1;
    }
    const float* Viewport() const { return m_viewport; }
    bool ViewportValid() const { return m_viewportValid != 0; }

private:
    float m_barLeft = 0.0f;
    float m_barFirst = 0.0f;
    float m_barRight = 0.0f;
    float m_barSecond = 0.0f;
    float m_heightScale = 1.0f;
    float m_aspect = 0.0f;
    float m_pictureAspect = 0.0f;
    float m_height = 0.0f;
    float m_width = 0.0f;
    float m_pictureWidth = 1.0f;
    float m_uiScale = 1.0f;
    float m_viewport[4] = {0, 0, 1, 1};
    uint32_t m_mode = 0;
    float m_minBar = 0.0f;
    float m_barOffset = 0.0f;
    float m_barLow = 0.0f;
    float m_barHigh = 0.0f;
    float m_targetAspect = 2.0f;
    uint32_t m_barsDrawn = 0;
    uint32_t m_viewportValid = 0;
};

}  // namespace Cinema
