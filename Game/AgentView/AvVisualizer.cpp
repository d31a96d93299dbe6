/*
 * Plots the weights of the controlled character's active animations over time, with one line per
 * animation and one for their sum. Advance takes the samples and invalidates the canvas; OnPaint
 * draws from the stored series without asking the character again. OnSize sets the width, which
 * decides both the scale and how much time is shown: ten milliseconds per pixel. The same window
 * decides when a series is dropped.
 */
#include "Game/AgentView/AvVisualizer.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Time.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvContext.h"
#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnPainter.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

constexpr uint32_t GUIDE_COLOR = 0xFF606060u;
// Reserved in the series map for the sum, so no animation may be stored under it.
constexpr uint64_t SUM_KEY = 0;

// The panel preferences the window's place is kept under.
constexpr const wchar* PREFS_NAME = u"animationVisualizer";

// One channel of the usual hue to RGB conversion: a ramp up from p, a plateau at q, a ramp down
// and a plateau at p. The hue offsets of a third can leave 0 to 1, so t is wrapped once first.
float HueToChannel(float p, float q, float t) {
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

}  // namespace

CVisualizer::CVisualizer(CContext* context) : m_context(context) {
    m_form = PnFormCreate(u"Animation Visualizer", nullptr, nullptr, nullptr);
    m_canvas = m_form->AddCanvas(this, AV_VISUALIZER_MIN_HEIGHT);
    wchar prefs[PANEL_PATH_CHARS];
    PanelGetPrefsPath(prefs, PANEL_PATH_CHARS, PREFS_NAME);
    // Asked before the preferences are loaded, to tell a first opening, which needs a usable size,
    // from one whose saved size is to be respected.
    const bool stored = PathFileExists(prefs);
    // The panel saves its place there again when it goes.
    PanelLoadPrefs(m_form->GetPanel(), PREFS_NAME);
    if (!stored) {
        int32_t x = 0, y = 0, width = 0, height = 0;
        bool maximized = false;
        PanelGetPlacement(m_form->GetPanel(), &x, &y, &width, &height, &maximized);
        // Raises the size to the minimum but never shrinks it, and keeps the position.
        PanelSetPlacement(m_form->GetPanel(), x, y, std::max(width, AV_VISUALIZER_MIN_WIDTH),
                          std::max(height, AV_VISUALIZER_MIN_HEIGHT), false);
    }
}

CVisualizer::~CVisualizer() {
    // The canvas has its own reference, given back before the form's.
    if (m_canvas)
        m_canvas->Release();
    m_form->Release();
}

bool CVisualizer::IsCloseRequested() const {
    return m_form->IsCloseRequested();
}

void CVisualizer::Advance(float dt) {
    (void)dt;
    std::vector<AvActiveAnimation> active;
    // Without a controlled view the list stays empty and a sample is still taken, so the time axis
    // keeps moving.
    if (CAvCharacter* controlled = m_context->GetControlledView())
        controlled->GetActiveAnimations(&active);
    AddSamples(TimeGetMs(), active);
    if (m_canvas)
        m_canvas->Invalidate();
}

void CVisualizer::AddSamples(uint32_t timeMs, const std::vector<AvActiveAnimation>& active) {
    // Painting measures ages from this time and not from the clock, so a repaint between steps
    // draws the same picture.
    m_nowMs = timeMs;
    const uint32_t window = static_cast<uint32_t>(std::max(m_width, 0)) * 10u;
    // One stale series goes per step: the last one found.
    auto stale = m_series.end();
    // The newest sample is at the front, so its age tells how long the series has been silent.
    // Unsigned subtraction keeps ages right when the millisecond counter wraps.
    for (auto it = m_series.begin(); it != m_series.end(); ++it)
        if (!it->second.samples.empty() && timeMs - it->second.samples.front().timeMs >= window)
            stale = it;
    const auto add = [&](uint64_t key, uint64_t token, float weight) {
        Series& series = m_series[key];
        series.token = token;
        // The oldest sample is dropped before adding, so a series never exceeds the limit.
        if (series.samples.size() >= AV_VISUALIZER_SAMPLES)
            series.samples.pop_back();
        series.samples.push_front(Sample{weight, timeMs});
    };
    float sum = 0.0f;
    for (const AvActiveAnimation& animation : active) {
        // Key 0 is the sum's.
        add(animation.id ? animation.id : ~uint64_t{0}, animation.token, animation.weight);
        sum += animation.weight;
    }
    // With nothing active the sum is recorded as full weight, not zero.
    add(SUM_KEY, 0, active.empty() ? 1.0f : sum);
    // Checked again because the series picked above may just have received a sample, in which case
    // it is kept.
    if (stale != m_series.end() && !stale->second.samples.empty() &&
        timeMs - stale->second.samples.front().timeMs >= window)
        m_series.erase(stale);
}

PanelPointF CVisualizer::SamplePoint(uint32_t ageMs, float weight, int32_t width, int32_t height) {
    const float w = static_cast<float>(width);
    // The newest sample is at the left edge, and the full window ends 100 pixels short of the
    // right one. At width 500, an age of 2500 ms gives 2500 / 5000 * 400 = 200. Weight 1 lies 200
    // pixels above weight 0, which is 10 above the bottom.
    const float x = w > 0.0f ? static_cast<float>(ageMs) / (10.0f * w) * (w - 100.0f) : 0.0f;
    return PanelPointF{x, static_cast<float>(height) - (weight * 200.0f + 10.0f)};
}

uint32_t CVisualizer::SeriesColor(uint64_t key) {
    if (key == SUM_KEY)
        return AV_VISUALIZER_SUM_COLOR;
    // Hashes both halves of the key, so an animation gets the same colour each time without a
    // stored table.
    const uint32_t hash = HashU32Step(HashU32(static_cast<uint32_t>(key)), static_cast<uint32_t>(key >> 32));
    const float hue = static_cast<float>(hash) / 4294967296.0f;
    // Full saturation, lightness 0.5.
    const float q = 1.0f, p = 0.0f;
    const auto channel = [&](float t) {
        return static_cast<uint32_t>(std::lround(HueToChannel(p, q, t) * 255.0f));
    };
    // Opaque, with red, green and blue from high to low byte. Hue 0 gives full red and no green or
    // blue.
    return 0xFF000000u | channel(hue + 1.0f / 3.0f) << 16 | channel(hue) << 8 | channel(hue - 1.0f / 3.0f);
}

void CVisualizer::OnSize(NPanel::Size size) {
    m_width = size.cx;
    m_height = size.cy;
}

void CVisualizer::PaintSeries(uint64_t key, const Series& series, uint32_t color) {
    const uint32_t window = static_cast<uint32_t>(std::max(m_width, 0)) * 10u;
    bool first = true;
    PanelPointF previous{};
    for (const Sample& sample : series.samples) {
        const uint32_t age = m_nowMs - sample.timeMs;
        // Samples run from newest to oldest, so the first one outside the window ends the line.
        if (age > window)
            break;
        const PanelPointF point = SamplePoint(age, sample.weight, m_width, m_height);
        // The newest point has no predecessor to join, so it carries the label instead of a line.
        if (first) {
            wchar label[32] = u"Sum";
            if (key != SUM_KEY)
                TokenToStringW(series.token, label, 32);
            m_canvas->DrawText(label, point, color);
        } else {
            m_canvas->DrawLine(previous, point, color);
        }
        previous = point;
        first = false;
    }
}

void CVisualizer::OnPaint() {
    if (!m_canvas)
        return;
    const float right = static_cast<float>(m_width);
    // Guide lines at weights 0 and 1, placed by SamplePoint so that they match the curves at any
    // height.
    for (float weight : {0.0f, 1.0f}) {
        const float y = SamplePoint(0, weight, m_width, m_height).y;
        m_canvas->DrawLine(PanelPointF{0.0f, y}, PanelPointF{right, y}, GUIDE_COLOR);
    }
    // The sum is drawn before the animations, so their lines come on top where they coincide; the
    // loop then skips its key.
    auto sum = m_series.find(SUM_KEY);
    if (sum != m_series.end())
        PaintSeries(SUM_KEY, sum->second, AV_VISUALIZER_SUM_COLOR);
    for (const auto& [key, series] : m_series)
        if (key != SUM_KEY)
            PaintSeries(key, series, SeriesColor(key));
}

}  // namespace AgentView
