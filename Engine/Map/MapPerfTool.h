#pragma once
// The map performance tool's core: it records the camera and 17 graphics
// counters ten times a second along a flight through the map, plays a run
// back by driving the camera while it measures the frame rate, keeps a
// control run to compare against, and saves and loads runs as XML. Opened,
// it lives in a tool panel whose canvas graphs the chosen counters of both
// runs.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Services/Panel/Panel.h"

#include <string>
#include <vector>

namespace Xml {
class CXmlNode;
}
namespace NPanelForm {
class CPanelForm;
}

namespace MapPerf {

constexpr uint32_t PERF_COUNTERS = 17;
constexpr uint32_t PERF_COUNTER_FPS = 3;
constexpr float PERF_SAMPLE_PERIOD = 0.1f;
constexpr float PERF_FIELD_OF_VIEW = 1.0471976f;
constexpr uint32_t PERF_GRAPH_ROWS = 4;
constexpr uint32_t PERF_GRAPH_HEIGHT = 400;
constexpr float PERF_PIXELS_PER_SECOND = 20.0f;
constexpr float PERF_LEAD_IN = 5.0f;

enum EPerfMode : uint32_t {
    PERF_MODE_IDLE = 0,
    PERF_MODE_PAUSE = 1,
    PERF_MODE_PLAYBACK = 2,
    PERF_MODE_RECORD = 3,
    PERF_MODE_RERECORD = 4,
};

struct PerfCounterInfo {
    const char* shortName;
    const wchar* xmlName;
    const char* panelName;
    uint32_t grCounter;
    uint32_t period;
};
const PerfCounterInfo* PerfCounterTable();

struct PerfSample {
    float time;
    Vec3 forward;
    Vec3 position;
    float counters[PERF_COUNTERS];
};
static_assert(sizeof(PerfSample) == 24 * sizeof(float));

struct PerfRun {
    std::vector<PerfSample> samples;
    float minimum[PERF_COUNTERS];
    float maximum[PERF_COUNTERS];
    PerfRun() { ResetRange(); }
    void ResetRange();
    void Add(const PerfSample& sample);
    void Clear() {
        samples.clear();
        ResetRange();
    }
};

// Reads one graphics counter for a period.
using PerfCounterSource = float (*)(uint32_t grCounter, uint32_t period);

// A graph row: whether it shows (0 or 1), the colours of the current and
// the control run (blue, green, red, alpha) and its counter.
struct PerfGraphRow {
    int visible;
    uint8_t current[4];
    uint8_t control[4];
    int counter;
};

class CMapPerfTool final : public IPanelCanvasNotify {
public:
    CMapPerfTool();
    ~CMapPerfTool() override;
    void SetCounterSource(PerfCounterSource source) { m_source = source; }

    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    void Update(const Vec3& cameraPosition, const Vec3& viewDirection, float frameTime);
    bool IsPlaying() const;
    // False (nothing written) unless playing, paused or re-recording.
    bool GetCamera(Vec3* position, Vec3* target, Vec3* up, float* fieldOfView) const;

    // The panel's buttons.
    void Record();
    void RecordControl();
    void Stop();
    void Play();
    void Pause();
    void MakeControl();
    void ClearControl();
    // "Play Fullscreen": a restart begins PERF_LEAD_IN seconds early and
    // hides the panel until playback ends.
    void PlayFullscreen();
    void SetHighSetting(bool on);
    // "Load Test..." and "Save Test...": ask the panel for a path.
    void LoadTest();
    void SaveTest();

    // The panel, while open: its form and graph canvas.
    NPanelForm::CPanelForm* GetForm() const { return m_form; }
    IPanelCanvas* GetCanvas() const { return m_canvas; }
    const PerfGraphRow& GetRow(uint32_t row) const { return m_rows[row]; }
    uint32_t GetVisibleMask() const { return m_visibleMask; }
    float GetScroll() const { return m_scroll; }
    float GetZoom() const { return m_zoom; }
    // The graph's time at a canvas x and back.
    float TimeAt(float x) const;
    float XAt(float t) const;

    // The graph canvas.
    void OnPaint() override;
    void OnSize(NPanel::Size size) override;
    void OnMouseDown(int button, int modifiers, NPanel::Point point) override;
    void OnMouseUp(int button, int modifiers, NPanel::Point point) override;
    void OnMouseMove(int modifiers, NPanel::Point point) override;
    bool OnMouseWheel(int delta, int modifiers, NPanel::Point point) override;

    // False when the file cannot be written or read, or holds no run.
    bool Save(const wchar* path) const;
    bool Load(const wchar* path);
    // The same from the bytes of a file.
    bool LoadText(uint32_t bytes, const void* text);
    // The automated run: loads the test as the control, re-records it and
    // saves the result beside it as "<test>_YYYYMMDD.xml" (UTC date).
    bool RunTest(const wchar* testFile);

    uint32_t GetMode() const { return m_mode; }
    float GetTime() const { return m_time; }
    float GetTotalTime() const { return m_totalTime; }
    const PerfRun& GetRun() const { return m_run; }
    const PerfRun& GetControl() const { return m_control; }
    // The last "Avg: %f, Min: %f, Max: %f" summary, empty before any.
    const std::string& GetSummary() const { return m_summary; }
    const std::u16string& GetPendingSave() const { return m_pendingSave; }

private:
    bool LoadXml(Xml::CXmlNode* root);
    void Reset();
    void RecordSample(const Vec3& position, const Vec3& forward);
    void SetCameraFrom(const PerfRun& run, float t);
    void EndPlayback(bool summary);
    void KeepOnlyFps();
    void StartPlay(float restartAt);
    void BuildPanel();
    void UpdateMask();
    void Redraw();
    static void OnPanelNotify(void* user, uint32_t code, void* data);
    template <void (CMapPerfTool::*Button)()>
    static void Pressed(void* user, const char* name, int argument);

    bool m_open = false;
    uint32_t m_mode = PERF_MODE_IDLE;
    float m_time = 0;
    float m_totalTime = 0;
    float m_controlTotalTime = 0;
    float m_sampleTimer = PERF_SAMPLE_PERIOD;
    PerfRun m_run;
    PerfRun m_control;
    Vec3 m_cameraPosition{};
    Vec3 m_cameraForward{1, 0, 0};
    uint32_t m_fpsCount = 0;
    float m_fpsElapsed = 0;
    float m_fpsMin = 0;
    float m_fpsMax = 0;
    uint32_t m_visibleMask = 1u << PERF_COUNTER_FPS;
    std::u16string m_pendingSave;
    std::string m_summary;
    PerfCounterSource m_source;

    NPanelForm::CPanelForm* m_form = nullptr;
    IPanelCanvas* m_canvas = nullptr;
    PerfGraphRow m_rows[PERF_GRAPH_ROWS];
    float m_scroll = 0;
    float m_zoom = 1;
    bool m_draggingTime = false;
    bool m_panning = false;
    uint32_t m_panX = 0;
    bool m_fullscreen = false;
    // The display mode before a full-screen playback.
    bool m_hasSavedMode = false;
    uint32_t m_savedMode = 0;
    bool m_highSetting = false;
    int m_highSettingShown = 0;
    uint32_t m_savedPostProcLevel = 0;
    uint32_t m_savedPrefs[6] = {};
    bool m_hasSavedDisplay = false;
    uint32_t m_savedDisplay[2] = {};
};

// The process-wide tool.
CMapPerfTool* MapPerfTool();

}  // namespace MapPerf

void MapPerfUpdate(const Vec3& position, const Vec3& direction, float frameTime);
void MapPerfSetEnabled(uint32_t enabled);
uint32_t MapPerfIsEnabled();
bool MapPerfIsPlaying();
bool MapPerfGetCamera(Vec3* position, Vec3* target, Vec3* up, float* fieldOfView);
bool MapPerfRunTest(const wchar* testFile);
bool MapPerfSaveSamples(const wchar* path);
