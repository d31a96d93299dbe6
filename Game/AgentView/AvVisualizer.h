#pragma once
// The "Animation Visualizer" developer panel: plots the weights of the
// controlled character's active animations over the last width x 10 ms,
// one line per animation and one for their sum.

#include "Core/Basics/Types.h"
#include "Services/Panel/Panel.h"

#include <deque>
#include <map>
#include <vector>

namespace NPanelForm {
class CPanelForm;
}

namespace AgentView {

class CContext;

constexpr uint32_t AV_VISUALIZER_SAMPLES = 600;
constexpr int32_t AV_VISUALIZER_MIN_WIDTH = 1000;
constexpr int32_t AV_VISUALIZER_MIN_HEIGHT = 270;
constexpr uint32_t AV_VISUALIZER_SUM_COLOR = 0xFFFFFFFFu;

// One animation playing on a model: its id, token and weight.
struct AvActiveAnimation {
    uint64_t id;
    uint64_t token;
    float weight;
};

class CVisualizer final : public IPanelCanvasNotify {
public:
    struct Sample {
        float weight;
        uint32_t timeMs;
    };
    struct Series {
        uint64_t token = 0;
        // Newest first.
        std::deque<Sample> samples;
    };

    explicit CVisualizer(CContext* context);
    ~CVisualizer() override;
    CVisualizer(const CVisualizer&) = delete;
    CVisualizer& operator=(const CVisualizer&) = delete;

    // Samples the controlled character's animations at the system clock.
    void Advance(float dt);
    // One step at time timeMs with these animations playing.
    void AddSamples(uint32_t timeMs, const std::vector<AvActiveAnimation>& active);
    bool IsCloseRequested() const;
    const std::map<uint64_t, Series>& GetSeries() const { return m_series; }
    // Where a sample of that age (ms) and weight is drawn on a canvas.
    static PanelPointF SamplePoint(uint32_t ageMs, float weight, int32_t width, int32_t height);
    // A series' line colour (0xAARRGGBB).
    static uint32_t SeriesColor(uint64_t key);

    // IPanelCanvasNotify
    void OnMouseMove(int modifiers, NPanel::Point point) override { (void)modifiers, (void)point; }
    void OnPaint() override;
    void OnSize(NPanel::Size size) override;

private:
    void PaintSeries(uint64_t key, const Series& series, uint32_t color);

    CContext* m_context;
    NPanelForm::CPanelForm* m_form = nullptr;
    IPanelCanvas* m_canvas = nullptr;
    std::map<uint64_t, Series> m_series;
    int32_t m_width = AV_VISUALIZER_MIN_WIDTH;
    int32_t m_height = AV_VISUALIZER_MIN_HEIGHT;
    uint32_t m_nowMs = 0;
};

}  // namespace AgentView
