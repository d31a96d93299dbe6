/*
 * Works out the bars and scales of the cinematic picture from the mode, the back buffer and the
 * display viewport. SetMode picks the bar limits, BeginPass opens a pass, and the first
 * ComputeBars in it refreshes the metrics and derives the bars; later calls in that pass report
 * none. CinBarRects turns the stored fractions into rectangles, so it needs the result of that
 * first call.
 */
#include "Engine/Cinema/CinFraming.h"

#include <algorithm>

namespace Cinema {

void CFraming::SetMode(uint32_t mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode == 1 || mode == 2) {
        m_minBar = 0.1f;
        m_barOffset = 0.05f;
        m_targetAspect = 2.0f;
    } else {
        m_minBar = 0.0f;
        m_barOffset = 0.0f;
        m_targetAspect = 1.333333f;
    }
    // Modes 1 and 2 give 0.05 and 0.15 here, the largest bars that ComputeBars accepts without
    // stretching the height.
    m_barLow = m_minBar - m_barOffset;
    m_barHigh = m_minBar + m_barOffset;
}

void CFraming::UpdateMetrics(uint32_t backWidth, uint32_t backHeight, const float display[4]) {
    // Uses the viewport held on entry, before the lines below replace it.
    const float w = backWidth * (m_viewport[2] - m_viewport[0]);
    const float h = backHeight * (m_viewport[3] - m_viewport[1]);
    const bool empty = !display || display[2] <= display[0] || display[3] <= display[1] || !backWidth || !backHeight;
    if (empty) {
        m_viewportValid = 0;
        m_viewport[0] = m_viewport[1] = 0.0f;
        m_viewport[2] = m_viewport[3] = 1.0f;
    } else {
        m_viewportValid = 1;
        m_viewport[0] = display[0] / backWidth;
        m_viewport[1] = display[1] / backHeight;
        m_viewport[2] = display[2] / backWidth;
        m_viewport[3] = display[3] / backHeight;
    }
    if (w == m_width && h == m_height)
        return;
    m_width = w;
    m_height = h;
    if (h <= 0.0f)
        return;
    m_aspect = w / h;
    const float picture = h - h * (m_barHigh + m_barLow);
    m_pictureAspect = picture > 0.0f ? w / picture : 0.0f;
    m_uiScale = std::min(std::min(w / 800.0f, 1.0f), std::min(h / 600.0f, 1.0f));
}

uint32_t CinBarRects(const CFraming& framing, const CinBars& bars, float rects[4][4]) {
    const float* v = framing.Viewport();
    const float w = v[2] - v[0], h = v[3] - v[1];
    const float top = v[3] - framing.BarFirst() * h, bottom = v[1] + framing.BarSecond() * h;
    uint32_t count = 0;
    auto add = [&](float x0, float y0, float x1, float y1) {
        rects[count][0] = x0;
        rects[count][1] = y0;
        rects[count][2] = x1;
        rects[count][3] = y1;
        ++count;
    };
    if (bars.first)
        add(v[0], top, v[2], v[3]);
    if (bars.second)
        add(v[0], v[1], v[2], bottom);
    if (bars.sides) {
        add(v[0], bottom, v[0] + framing.BarLeft() * w, top);
        add(v[2] - framing.BarRight() * w, bottom, v[2], top);
    }
    return count;
}

CinBars CFraming::ComputeBars(uint32_t backWidth, uint32_t backHeight, const float display[4]) {
    CinBars bars = {false, false, false};
    if (m_barsDrawn)
        return bars;
    m_barsDrawn = 1;
    m_pictureWidth = 1.0f;
    m_heightScale = 1.0f;
    m_barLeft = m_barFirst = m_barRight = m_barSecond = 0.0f;
    UpdateMetrics(backWidth, backHeight, display);
    // Past this point width and height are above zero, so the divisions below hold.
    if (m_mode == 0 || m_width <= 0.0f || m_height <= 0.0f)
        return bars;
    const float w = m_width, h = m_height;
    const float k = 1.0f / m_aspect;
    const float a = (h - w / m_targetAspect) / h / 2;
    // At 1280 by 720 in mode 2, a is (720 - 640) / 720 / 2 = 0.056, so the minimum 0.1 wins and
    // the bars are 0.05 and 0.15.
    const float m = std::max(a, m_minBar);
    m_barFirst = m - m_barOffset;
    m_barSecond = m + m_barOffset;
    if (m_barFirst > m_barLow || m_barSecond > m_barHigh)
        m_heightScale = m_barSecond - m_barHigh + (m_barFirst - m_barLow + 1);
    bars.first = m_barFirst * k > 0.0f;
    bars.second = m_barSecond * k > 0.0f;
    if ((m_mode == 1 || m_mode == 3) && !m_viewportValid)
        return bars;
    // Where a set the bars they leave just the target aspect, and t comes to 1. Where the minimum
    // did, 720p in mode 2 gives 0.8 * 720 * 2 / 1280 = 0.9.
    const float t = (1 - m_barSecond - m_barFirst) * h * m_targetAspect / w;
    m_pictureWidth = std::min(t, 1.0f);
    // Side bars of 1% or less each are not drawn, though the picture width keeps its value.
    if (m_pictureWidth >= 0.98f)
        return bars;
    m_barLeft = m_barRight = (1 - m_pictureWidth) / 2;
    m_heightScale = 1 / (1 - 2 * m_barLeft);
    bars.sides = true;
    return bars;
}

}  // namespace Cinema
