// The network usage panel: per message id, the messages and bytes received
// per second, sampled every five seconds from the message layer's receive
// counters of the client thread.

#include "Game/Net/NetMon.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Time.h"
#include "Services/IoTimer/IoTimer.h"
#include "Services/Msg/MsgPerf.h"
#include "Services/Panel/Panel.h"

#include <atomic>
#include <mutex>

namespace Gc {

// Holds the last sample and paints it. Sample replaces the numbers and OnPaint reads them, both
// under m_lock, so a repaint never sees half a sample.
class CCanvas final : public IPanelCanvasNotify {
public:
    void OnSize(NPanel::Size size) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_width = static_cast<float>(size.cx);
        m_height = static_cast<float>(size.cy);
    }
    void OnMouseMove(int, NPanel::Point point) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_mouseX = point.x > 0 ? static_cast<uint32_t>(point.x) : 0;
        m_mouseY = point.y > 0 ? static_cast<uint32_t>(point.y) : 0;
    }
    void OnPaint() override;

    // One sample from the counters as they stand now.
    void Sample(const MsgPerfCount* current, uint32_t count, uint32_t nowMs);
    // Back to a new canvas: no sample yet, scales of 1 (their ages do not
    // matter then).
    void Reset();

    std::recursive_mutex m_lock;
    IPanelCanvas* m_canvas = nullptr;
    // Atomic because SampleTimer sets it without taking m_lock; NetMonPoll reads and clears it.
    std::atomic<bool> m_sampleDue{false};
    uint32_t m_busiest = 0;
    // The deltas that a full-height bar stands for. They are never below 1, which OnPaint relies
    // on when it divides by them.
    uint32_t m_msgScale = 1;
    uint32_t m_byteScale = 1;
    uint32_t m_msgScaleAge = 0;
    uint32_t m_byteScaleAge = 0;
    float m_elapsed = 0.0f;
    uint32_t m_mouseX = 0;
    uint32_t m_mouseY = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    TFArray<MsgPerfCount> m_counters;  // deltas of the last sample
    TFArray<MsgPerfCount> m_previous;
    uint32_t m_lastSampleMs = 0;
    uint32_t m_totalMessages = 0;
    uint32_t m_totalBytes = 0;
};

}  // namespace Gc

namespace {

constexpr int32_t SAMPLE_MS = 5000;
constexpr uint32_t SCALE_MAX_AGE = 10;
constexpr uint32_t BAR_COLORS[4] = {0xFF4080C0, 0xFF40C080, 0xFFC08040, 0xFF8040C0};
constexpr uint32_t HOVER_COLOR = 0xFFFFFF40;
constexpr uint32_t GRID_COLOR = 0xFF404040;
constexpr uint32_t TEXT_COLOR = 0xFFFFFFFF;
constexpr uint32_t CAPTION_CHARS = 128;

bool s_switch;
Gc::CCanvas s_canvas;
CRefObject* s_panel;
IPanelCanvas* s_panelCanvas;
IoTimer* s_timer;

// Only marks a sample as due. The counters belong to the client thread, so reading them is left to
// NetMonPoll there.
int32_t SampleTimer(void*) {
    s_canvas.m_sampleDue = true;
    return SAMPLE_MS;
}

// A larger delta replaces the scale at once; a smaller or equal one only ages it. After a scale of
// 100 is set, eleven samples of 50 bring the age to 11; the twelfth finds 11 > 10 and sets the
// scale to 50.
void UpdateScale(uint32_t largest, uint32_t* scale, uint32_t* age) {
    if (largest > *scale || *age > SCALE_MAX_AGE) {
        *scale = largest ? largest : 1;
        *age = 0;
    } else {
        ++*age;
    }
}

}  // namespace

namespace Gc {

void CCanvas::Sample(const MsgPerfCount* current, uint32_t count, uint32_t nowMs) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Ids seen for the first time start from zero, so their first delta is their whole counter: 25
    // messages on a new id count as 25.
    while (m_previous.Count() < count)
        m_previous.Add(MsgPerfCount{0, 0});
    m_counters.SetCount(count);
    uint32_t largestMessages = 0;
    uint32_t largestBytes = 0;
    m_totalMessages = 0;
    m_totalBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const MsgPerfCount delta = {current[i].count - m_previous[i].count, current[i].bytes - m_previous[i].bytes};
        m_counters[i] = delta;
        m_previous[i] = current[i];
        m_totalMessages += delta.count;
        m_totalBytes += delta.bytes;
        if (delta.count > largestMessages) {
            largestMessages = delta.count;
            m_busiest = i;
        }
        if (delta.bytes > largestBytes)
            largestBytes = delta.bytes;
    }
    UpdateScale(largestMessages, &m_msgScale, &m_msgScaleAge);
    UpdateScale(largestBytes, &m_byteScale, &m_byteScaleAge);
    // The first sample has no predecessor and is taken to cover the timer's 5 s. Later ones use
    // the real gap; the unsigned difference also holds when the millisecond clock wraps.
    m_elapsed = m_lastSampleMs ? static_cast<float>(nowMs - m_lastSampleMs) / 1000.0f : SAMPLE_MS / 1000.0f;
    m_lastSampleMs = nowMs;
}

// Needed because s_canvas outlives the panel. With m_previous empty, the next sample counts from
// zero: a counter of 15 over the assumed 5 s shows as 3.00 per second.
void CCanvas::Reset() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_msgScale = 1;
    m_byteScale = 1;
    m_counters.SetCount(0);
    m_previous.SetCount(0);
    m_lastSampleMs = 0;
    m_totalMessages = 0;
    m_totalBytes = 0;
}

// Draws bytes between y 0 and half and messages between half and m_height. Grid lines come first,
// so the bars cover them, and the captions last.
void CCanvas::OnPaint() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    IPanelCanvas* canvas = m_canvas;
    const uint32_t ids = m_counters.Count();
    // Two samples within one millisecond give 0 s, which must not reach the divisions below.
    const float seconds = m_elapsed > 0.0f ? m_elapsed : 1.0f;
    const float half = m_height / 2.0f;
    wchar text[CAPTION_CHARS];
    // Grid lines every 10 messages and every 100 bytes per second.
    const float msgRateScale = static_cast<float>(m_msgScale) / seconds;
    const float byteRateScale = static_cast<float>(m_byteScale) / seconds;
    // A message scale of 100 over 5 s is 20 per second, so one line is drawn, at 10; the limit
    // itself gets none.
    for (float rate = 10.0f; rate < msgRateScale; rate += 10.0f) {
        const float y = half + rate / msgRateScale * half;
        canvas->DrawLine({0.0f, y}, {m_width, y}, GRID_COLOR);
        StrPrintf(text, CAPTION_CHARS, u"%u", static_cast<uint32_t>(rate));
        canvas->DrawText(text, {0.0f, y}, GRID_COLOR);
    }
    for (float rate = 100.0f; rate < byteRateScale; rate += 100.0f) {
        const float y = rate / byteRateScale * half;
        canvas->DrawLine({0.0f, y}, {m_width, y}, GRID_COLOR);
        StrPrintf(text, CAPTION_CHARS, u"%u", static_cast<uint32_t>(rate));
        canvas->DrawText(text, {0.0f, y}, GRID_COLOR);
    }
    int32_t hovered = -1;
    for (uint32_t i = 0; i < ids; ++i) {
        // With a width of 500 and four ids, id 3 spans 375 to 500. The half-open test below gives
        // a shared edge to one bar only. Without ids the loop does not run, so nothing is divided
        // by zero.
        const float x0 = m_width * static_cast<float>(i) / static_cast<float>(ids);
        const float x1 = m_width * static_cast<float>(i + 1) / static_cast<float>(ids);
        const bool hover = static_cast<float>(m_mouseX) >= x0 && static_cast<float>(m_mouseX) < x1;
        if (hover)
            hovered = static_cast<int32_t>(i);
        const uint32_t color = hover ? HOVER_COLOR : BAR_COLORS[i % 4];
        // UpdateScale keeps the scale at or above the largest delta, so the ratio is at most 1 and
        // the bar stays in its half.
        float msgHeight = static_cast<float>(m_counters[i].count) / static_cast<float>(m_msgScale) * half;
        float byteHeight = static_cast<float>(m_counters[i].bytes) / static_cast<float>(m_byteScale) * half;
        // Keeps an id with no traffic visible as a thin bar.
        msgHeight = msgHeight < 1.0f ? 1.0f : msgHeight;
        byteHeight = byteHeight < 1.0f ? 1.0f : byteHeight;
        const PanelRectF msgBar{x0, half, x1, half + msgHeight};
        const PanelRectF byteBar{x0, 0.0f, x1, byteHeight};
        canvas->DrawRect(&msgBar, color, true);
        canvas->DrawRect(&byteBar, color, true);
    }
    // The rate is per second but the scale is a delta per sample: 80 messages in 5 s with a
    // largest delta of 50 read 16.00 and 50.00.
    StrPrintf(text, CAPTION_CHARS, u"%4.2f Messages Recv/sec (scale:%4.2f)",
              static_cast<double>(m_totalMessages) / seconds, static_cast<double>(m_msgScale));
    canvas->DrawText(text, {2.0f, m_height - 14.0f}, TEXT_COLOR);
    StrPrintf(text, CAPTION_CHARS, u"%4.2f Bytes Recv/sec (scale:%4.2f)", static_cast<double>(m_totalBytes) / seconds,
              static_cast<double>(m_byteScale));
    canvas->DrawText(text, {2.0f, half - 14.0f}, TEXT_COLOR);
    if (hovered >= 0) {
        const MsgPerfCount& count = m_counters[static_cast<uint32_t>(hovered)];
        StrPrintf(text, CAPTION_CHARS, u"MsgId:%u -  %4.2f Msg/sec %4.2f Bytes/sec", static_cast<uint32_t>(hovered),
                  static_cast<double>(count.count) / seconds, static_cast<double>(count.bytes) / seconds);
        canvas->DrawText(text, {2.0f, m_height - 28.0f}, TEXT_COLOR);
    }
}

}  // namespace Gc

bool NetMonIsSwitchedOn() {
    return s_switch;
}

void NetMonSetSwitch(bool on) {
    s_switch = on;
}

void NetMonOpen() {
    if (s_panel)
        return;
    s_panel = PanelCreate(u"Network Usage", 500, 1000, nullptr, nullptr, 0, nullptr);
    s_panelCanvas = PanelAddCanvas(s_panel, "canvas", nullptr, &s_canvas);
    PanelSetControlPlacement(s_panel, "canvas", 0, 0, NPanel::PLACE(NPanel::PLACE_FAR, 0),
                             NPanel::PLACE(NPanel::PLACE_FAR, 0));
    s_canvas.m_canvas = s_panelCanvas;
    IoTimerAdd(&s_timer, SampleTimer, SAMPLE_MS, "..\\..\\..\\Game\\Net\\Cli\\NetMon.cpp:286", nullptr);
}

void NetMonPoll() {
    // exchange clears the mark as it reads it, so several timer ticks between two polls lead to
    // one sample. With the panel closed the mark is left untouched.
    if (!s_panelCanvas || !s_canvas.m_sampleDue.exchange(false))
        return;
    TFArray<MsgPerfCount> current;
    MsgPerfCopyRecv(&current);
    s_canvas.Sample(current.Ptr(), current.Count(), TimeGetMs());
    s_panelCanvas->Invalidate();
}

void NetMonStopTimer() {
    if (s_timer)
        IoTimerDeleteWait(s_timer, IO_TIMER_DELETE_WAIT_CALLBACK);
    s_timer = nullptr;
}

// Stops the timer before the canvas goes. Each pointer is cleared after its release, so a second
// call releases nothing again.
void NetMonClose() {
    NetMonStopTimer();
    if (s_panelCanvas)
        s_panelCanvas->Release();
    s_panelCanvas = nullptr;
    s_canvas.m_canvas = nullptr;
    s_canvas.Reset();
    if (s_panel)
        s_panel->Release();
    s_panel = nullptr;
}

IPanelCanvas* NetMonGetCanvasForTest() {
    return s_panelCanvas;
}

void NetMonSampleForTest(const MsgPerfCount* counts, uint32_t count, uint32_t nowMs) {
    s_canvas.Sample(counts, count, nowMs);
    if (s_panelCanvas)
        s_panelCanvas->Invalidate();
}
