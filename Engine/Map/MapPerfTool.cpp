// The map performance tool's runs, recording, playback and files.

#include "Engine/Map/MapPerfTool.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Map/MapPref.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnForm.h"
#include "Services/Xml/XmlDoc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace MapPerf {

namespace {

// The position of an entry is its identity: graph rows, mask bits, drop list choices and the
// counters array of a sample all use it as an index. Reordering entries therefore changes what
// those indexes mean. The second column names the attribute in saved files, and a file without
// that attribute loads the counter as 0.
const PerfCounterInfo COUNTERS[PERF_COUNTERS] = {
    {"bc", u"BufferCapacity", "Buffer Capacity", 5, 2},
    {"bu", u"BufferUsed", "Buffer Used", 6, 2},
    {"dc", u"DrawCalls", "Draw Calls", 2, 2},
    {"fps", u"Fps", "Fps", 4, 3},
    {"im", u"ImageMemory", "Image Memory", 9, 2},
    {"lts", u"Lights", "Lights", 10, 2},
    {"mtl", u"Materials", "Materials", 11, 2},
    {"oco", u"OcclusionQueriesOccluded", "Occlusion Occluded", 14, 2},
    {"ocs", u"OcclusionQueriesStalled", "Occlusion Stalled", 15, 2},
    {"ocu", u"OcclusionQueriesUnoccluded", "Occlusion Unoccluded", 16, 2},
    {"ptl", u"Particles", "Particles", 17, 2},
    {"sbm", u"Submodels", "Submodels", 18, 2},
    {"tlp", u"TextureLoadsPending", "Texture Loads Pending", 31, 2},
    {"txm", u"TextureMemory", "Texture Memory", 33, 2},
    {"tri", u"Triangles", "Triangles", 34, 2},
    {"stv", u"VerticesSoftwareTransformed", "Software Transformed Verts", 51, 2},
    {"vm", u"VideoMemoryTotal", "Video Memory", 53, 2},
};

float GrCounter(uint32_t counter, uint32_t period) {
    return static_cast<float>(GrPerfCounterGet(counter, period));
}

// A zero vector comes back unchanged instead of being divided by its length.
Vec3 Unit(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

// Null gives an empty string. Characters outside ASCII become '?', at which number parsing stops.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

// Three numbers separated by ", "; false when any is missing.
bool ParseTriple(const wchar* text, Vec3* out) {
    // Null text becomes an empty string and fails at the first number. Any run of commas and
    // spaces separates values, and text after the third number is ignored. On failure the output
    // is left untouched.
    const std::string s = Narrow(text);
    float v[3];
    const char* at = s.c_str();
    for (uint32_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(at, &end);
        if (end == at)
            return false;
        at = end;
        while (*at == ',' || *at == ' ')
            ++at;
    }
    *out = {v[0], v[1], v[2]};
    return true;
}

// Text that does not start with a number, null included, gives 0.
float ParseFloat(const wchar* text) {
    const std::string s = Narrow(text);
    return std::strtof(s.c_str(), nullptr);
}

}  // namespace

const PerfCounterInfo* PerfCounterTable() {
    return COUNTERS;
}

// The range starts inverted, so the first sample added sets both ends. A run without samples keeps
// minimum above maximum, which OnPaint allows for.
void PerfRun::ResetRange() {
    for (uint32_t i = 0; i < PERF_COUNTERS; ++i) {
        minimum[i] = FLT_MAX;
        maximum[i] = -FLT_MAX;
    }
}

// Samples have to arrive in rising time order: SetCameraFrom does a binary search on them and
// OnPaint stops at the first one past the current time.
void PerfRun::Add(const PerfSample& sample) {
    for (uint32_t i = 0; i < PERF_COUNTERS; ++i) {
        minimum[i] = std::min(minimum[i], sample.counters[i]);
        maximum[i] = std::max(maximum[i], sample.counters[i]);
    }
    samples.push_back(sample);
}

namespace {

// Paired by index with HIGH_PREF_VALUES, and with m_savedPrefs while the high setting is on.
constexpr uint32_t HIGH_PREFS[6] = {1, 2, 3, 4, 6, 7};
constexpr uint32_t HIGH_PREF_VALUES[6] = {2, 3, 1, 1, 1, 1};
// The two display settings of the current mode and their high values.
constexpr uint32_t HIGH_DISPLAY_METRICS[2] = {GR_METRIC_SHADER_QUALITY, GR_METRIC_TEXTURE_DETAIL};
constexpr uint32_t HIGH_DISPLAY_VALUES[2] = {3, 0};
constexpr uint32_t HIGH_POST_PROC_LEVEL = 2;
const wchar* const FILE_FILTER = u"XML files (*.xml)";

const char* ModeWord(uint32_t mode) {
    switch (mode) {
    case PERF_MODE_PAUSE:
        return "Paused";
    case PERF_MODE_PLAYBACK:
        return "Playing";
    case PERF_MODE_RECORD:
        return "*Recording*";
    case PERF_MODE_RERECORD:
        return "*Re-Recording Control*";
    default:
        return "Idle";
    }
}

// The bytes are stored blue first: {64, 64, 255, 255} becomes 0xFFFF4040, an opaque red.
uint32_t Argb(const uint8_t bgra[4]) {
    return (uint32_t(bgra[3]) << 24) | (uint32_t(bgra[2]) << 16) | (uint32_t(bgra[1]) << 8) | bgra[0];
}

}  // namespace

CMapPerfTool::CMapPerfTool() : m_source(GrCounter) {
    // The last number is an index into COUNTERS: 3 is Fps, 11 Submodels, 6 Materials and 13
    // Texture Memory. The first row alone starts visible, so the initial mask is 1 << 3, or 8.
    const PerfGraphRow rows[PERF_GRAPH_ROWS] = {
        {1, {64, 64, 255, 255}, {32, 32, 128, 255}, 3},
        {0, {64, 255, 64, 255}, {32, 128, 32, 255}, 11},
        {0, {255, 128, 64, 255}, {128, 64, 32, 255}, 6},
        {0, {64, 255, 255, 255}, {32, 128, 128, 255}, 13},
    };
    std::copy(rows, rows + PERF_GRAPH_ROWS, m_rows);
    UpdateMask();
}

CMapPerfTool::~CMapPerfTool() {
    if (m_canvas)
        m_canvas->Release();
    if (m_form)
        m_form->Release();
}

// Rebuilt from scratch, since two rows may show the same counter and share a bit. Must run after a
// change to a row's visibility or counter.
void CMapPerfTool::UpdateMask() {
    m_visibleMask = 0;
    for (const PerfGraphRow& row : m_rows)
        if (row.visible && row.counter >= 0 && row.counter < int(PERF_COUNTERS))
            m_visibleMask |= 1u << row.counter;
}

void CMapPerfTool::OnPanelNotify(void* user, uint32_t code, void*) {
    if (code == PANEL_EVENT_CLOSE)
        static_cast<CMapPerfTool*>(user)->Close();
}

// Taking the method as a template argument gives every button its own plain function, with the
// tool passed as the user pointer. Redraw comes last and tolerates a missing canvas.
template <void (CMapPerfTool::*Button)()>
void CMapPerfTool::Pressed(void* user, const char*, int) {
    auto* tool = static_cast<CMapPerfTool*>(user);
    (tool->*Button)();
    tool->Redraw();
}

// The controls are bound to the addresses of members such as m_highSettingShown and the fields of
// m_rows, so the tool has to outlive the form.
void CMapPerfTool::BuildPanel() {
    m_form = PnFormCreate(u"MapPerfTool", nullptr, OnPanelNotify, this);
    NPanelForm::CPanelForm* f = m_form;
    // Before the controls, so that the window keeps its place and fits
    // its size to them.
    PanelLoadPrefs(f->GetPanel(), u"mapPerfTool");
    // One column, so that the rows stack rather than share the panel's top.
    f->BeginColumn();
    // Captures nothing, so it converts to a plain function pointer; the tool arrives through user
    // instead.
    const auto changed = [](void* user, const char*, int) {
        auto* tool = static_cast<CMapPerfTool*>(user);
        tool->UpdateMask();
        tool->Redraw();
    };
    // The box is bound to m_highSettingShown, while m_highSetting tells what is really applied.
    // SetHighSetting compares the two, so the settings are saved and changed once per switch.
    f->AddCheckBox(u"High Setting", 0, &m_highSettingShown, [](void* user, const char*, int) {
        auto* tool = static_cast<CMapPerfTool*>(user);
        tool->SetHighSetting(tool->m_highSettingShown != 0);
    }, this);
    f->AddButton(u"Play Fullscreen", Pressed<&CMapPerfTool::PlayFullscreen>, this);
    m_canvas = f->AddCanvas(this, PERF_GRAPH_HEIGHT);
    f->BeginRow();
    f->AddButton(u"(Rec)", Pressed<&CMapPerfTool::Record>, this);
    f->AddButton(u"(RecControl)", Pressed<&CMapPerfTool::RecordControl>, this);
    f->AddButton(u"[Stop]", Pressed<&CMapPerfTool::Stop>, this);
    f->AddButton(u"<Play>", Pressed<&CMapPerfTool::Play>, this);
    f->AddButton(u"=Pause=", Pressed<&CMapPerfTool::Pause>, this);
    f->End();
    f->BeginRow();
    f->AddButton(u"^Make Control^", Pressed<&CMapPerfTool::MakeControl>, this);
    f->AddButton(u"Clear Control", Pressed<&CMapPerfTool::ClearControl>, this);
    f->AddButton(u"Load Test...", Pressed<&CMapPerfTool::LoadTest>, this);
    f->AddButton(u"Save Test...", Pressed<&CMapPerfTool::SaveTest>, this);
    f->End();
    std::vector<std::u16string> names;
    for (const PerfCounterInfo& counter : COUNTERS)
        names.emplace_back(counter.panelName, counter.panelName + strlen(counter.panelName));
    // Filled after names is complete: growing names could move its strings and leave these
    // pointers dangling. The list order matches COUNTERS, so the chosen entry can be stored
    // directly as row.counter.
    std::vector<const wchar*> entries;
    for (const std::u16string& name : names)
        entries.push_back(name.c_str());
    for (PerfGraphRow& row : m_rows) {
        f->AddGap(4);
        f->BeginRow();
        f->AddCheckBox(u"Visible", 0, &row.visible, changed, this);
        f->AddColorAlpha(u"Current", row.current, true, changed, this);
        f->AddColorAlpha(u"Control", row.control, true, changed, this);
        f->AddDropList(u"Metric", PERF_COUNTERS, entries.data(), &row.counter, 0, changed, this);
        f->End();
    }
    f->End();
}

// Drops the control run as well as the current one. The sample timer starts full, so that
// recording takes a sample on its first update instead of waiting a period.
void CMapPerfTool::Reset() {
    m_run.Clear();
    m_control.Clear();
    m_time = m_totalTime = m_controlTotalTime = 0;
    m_sampleTimer = PERF_SAMPLE_PERIOD;
    m_mode = PERF_MODE_IDLE;
}

// Opening an open tool does nothing, which keeps its runs and mode.
void CMapPerfTool::Open() {
    if (m_open)
        return;
    m_open = true;
    BuildPanel();
    Reset();
    m_scroll = 0;
}

// Clearing m_open first makes a nested call return at once. The high setting is undone here, so
// the user's own preferences come back with the panel gone.
void CMapPerfTool::Close() {
    if (!m_open)
        return;
    m_open = false;
    if (m_highSetting)
        SetHighSetting(false);
    m_highSettingShown = 0;
    Reset();
    m_pendingSave.clear();
    m_draggingTime = m_panning = m_fullscreen = false;
    // The canvas goes before the form that holds it.
    if (m_canvas)
        m_canvas->Release();
    m_canvas = nullptr;
    // The member is cleared before the release, so code that runs during it finds no form.
    NPanelForm::CPanelForm* form = m_form;
    m_form = nullptr;
    if (form)
        form->Release();
}

// Switching on saves each old value just before overwriting it; switching off writes the saved
// ones back. The early return matters: applying the high values twice would save them as the
// user's own.
void CMapPerfTool::SetHighSetting(bool on) {
    m_highSettingShown = on ? 1 : 0;
    if (on == m_highSetting)
        return;
    m_highSetting = on;
    uint32_t mode = 0;
    // Without a device or a valid mode the two display metrics are skipped, while post processing
    // and the preferences still change. m_hasSavedDisplay remembers this, so that switching off
    // does not write values that were never saved.
    const bool display = GrGetActiveDevice() && GrGetModeIfValid(&mode);
    if (on) {
        m_savedPostProcLevel = PostProcGetLevel();
        PostProcSetLevel(HIGH_POST_PROC_LEVEL);
        m_hasSavedDisplay = display;
        for (uint32_t i = 0; display && i < 2; ++i) {
            m_savedDisplay[i] = GrGetModeMetric(mode, HIGH_DISPLAY_METRICS[i]);
            GrSetModeMetric(mode, HIGH_DISPLAY_METRICS[i], HIGH_DISPLAY_VALUES[i]);
        }
        for (uint32_t i = 0; i < 6; ++i) {
            m_savedPrefs[i] = MapGetPref(HIGH_PREFS[i]);
            MapSetPref(HIGH_PREFS[i], HIGH_PREF_VALUES[i]);
        }
    } else {
        PostProcSetLevel(m_savedPostProcLevel);
        for (uint32_t i = 0; display && m_hasSavedDisplay && i < 2; ++i)
            GrSetModeMetric(mode, HIGH_DISPLAY_METRICS[i], m_savedDisplay[i]);
        m_hasSavedDisplay = false;
        for (uint32_t i = 0; i < 6; ++i)
            MapSetPref(HIGH_PREFS[i], m_savedPrefs[i]);
    }
}

void CMapPerfTool::LoadTest() {
    // A null path means no file was chosen, and nothing changes.
    if (const wchar* path = PanelOpenFileDialog(m_form ? m_form->GetPanel() : nullptr, u"Load Perf", FILE_FILTER, u"perfSamples.xml")) {
        const std::u16string chosen(path);
        if (!Load(chosen.c_str()))
            LogPrintf(LOG_ERROR, u"MapPerf: %s holds no run.", chosen.c_str());
        Redraw();
    }
}

void CMapPerfTool::SaveTest() {
    // LoadXml refuses a file with fewer than two samples, so such a run is not offered for saving.
    if (m_run.samples.size() < 2)
        return;
    if (const wchar* path = PanelSaveFileDialog(m_form ? m_form->GetPanel() : nullptr, u"Save Perf As", FILE_FILTER, u"", u".xml")) {
        const std::u16string chosen(path);
        if (!Save(chosen.c_str()))
            LogPrintf(LOG_ERROR, u"MapPerf: %s could not be written.", chosen.c_str());
    }
}

// The scroll is measured in unzoomed pixels, so it is subtracted before scaling. TimeAt is the
// exact inverse, and the two must change together.
float CMapPerfTool::XAt(float t) const {
    return (t * PERF_PIXELS_PER_SECOND - m_scroll) * m_zoom;
}

float CMapPerfTool::TimeAt(float x) const {
    return (x / m_zoom + m_scroll) / PERF_PIXELS_PER_SECOND;
}

void CMapPerfTool::Redraw() {
    if (m_canvas)
        m_canvas->Invalidate();
}

// Nothing to keep: OnPaint asks the canvas for its size each time.
void CMapPerfTool::OnSize(NPanel::Size) {}

void CMapPerfTool::OnPaint() {
    IPanelCanvas* canvas = m_canvas;
    if (!canvas)
        return;
    NPanel::Size size{};
    canvas->GetSize(&size);
    const float height = static_cast<float>(size.cy);
    const float width = static_cast<float>(size.cx);
    const auto drawText = [&](float x, float y, const char* ascii, uint32_t color) {
        wchar wide[96];
        StrCopyFromAscii(wide, ascii, 96);
        canvas->DrawText(wide, {x, y}, color);
    };
    const auto drawRun = [&](const PerfRun& run, uint32_t counter, uint32_t color) {
        // Each run is scaled to its own range, so equal heights in the control and current lines
        // need not mean equal values. For a range of 30 to 60 and a height of 100, the value 45
        // lands at 50, with larger values higher up. A flat run uses a span of 1 to avoid dividing
        // by zero.
        const float lo = run.minimum[counter], hi = run.maximum[counter];
        const float span = hi > lo ? hi - lo : 1.0f;
        const auto y = [&](float v) { return height - (v - lo) / span * height; };
        for (size_t i = 1; i < run.samples.size(); ++i) {
            const PerfSample &a = run.samples[i - 1], &b = run.samples[i];
            canvas->DrawLine({XAt(a.time), y(a.counters[counter])}, {XAt(b.time), y(b.counters[counter])}, color);
        }
    };
    char text[96];
    float labelY = 2;
    for (const PerfGraphRow& row : m_rows) {
        if (!row.visible || row.counter < 0 || row.counter >= int(PERF_COUNTERS))
            continue;
        const uint32_t counter = static_cast<uint32_t>(row.counter);
        // The control run goes first so that the current run is drawn over it.
        drawRun(m_control, counter, Argb(row.control));
        drawRun(m_run, counter, Argb(row.current));
        // Ends as the value of the last sample at or before the current time, or 0 when the time
        // lies before the first sample.
        float value = 0;
        for (const PerfSample& sample : m_run.samples) {
            if (sample.time > m_time)
                break;
            value = sample.counters[counter];
        }
        snprintf(text, sizeof(text), "%s: %.0f", COUNTERS[counter].shortName, double(value));
        drawText(2, labelY, text, Argb(row.current));
        labelY += 14;
    }
    const float cursor = XAt(m_time);
    canvas->DrawLine({cursor, 0}, {cursor, height}, 0xFFFFFFFF);
    snprintf(text, sizeof(text), "%.2f", double(m_time));
    drawText(cursor + 2, height - 14, text, 0xFFFFFFFF);
    drawText(width - 140, 2, ModeWord(m_mode), 0xFFFFFFFF);
}

void CMapPerfTool::OnMouseDown(int button, int, NPanel::Point point) {
    // A pointer left of the canvas counts as 0, since the conversion to unsigned needs a value
    // that is not negative.
    const uint32_t x = point.x > 0 ? static_cast<uint32_t>(point.x) : 0;
    switch (button) {
    case NPanel::PANEL_BUTTON_LEFT:
        // Time cannot be dragged while recording, because m_time then stamps new samples. From
        // idle the tool moves to pause, as GetCamera supplies no camera in idle mode. Playback
        // stays playback, but Update holds the time while m_draggingTime is set.
        if ((m_mode == PERF_MODE_IDLE || m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_PLAYBACK) &&
            m_run.samples.size() >= 2) {
            if (m_mode == PERF_MODE_IDLE)
                m_mode = PERF_MODE_PAUSE;
            m_draggingTime = true;
            m_time = std::clamp(TimeAt(float(x)), 0.0f, m_totalTime);
            SetCameraFrom(m_run, m_time);
        }
        break;
    case NPanel::PANEL_BUTTON_RIGHT:
        m_panning = true;
        m_panX = x;
        break;
    case NPanel::PANEL_BUTTON_MIDDLE:
        m_scroll = 0;
        m_zoom = 1;
        break;
    default:
        return;
    }
    Redraw();
}

void CMapPerfTool::OnMouseUp(int button, int, NPanel::Point) {
    if (button == NPanel::PANEL_BUTTON_LEFT)
        m_draggingTime = false;
    else if (button == NPanel::PANEL_BUTTON_RIGHT)
        m_panning = false;
}

void CMapPerfTool::OnMouseMove(int, NPanel::Point point) {
    const uint32_t x = point.x > 0 ? static_cast<uint32_t>(point.x) : 0;
    if (m_draggingTime) {
        m_time = std::clamp(TimeAt(float(x)), 0.0f, m_totalTime);
        SetCameraFrom(m_run, m_time);
    } else if (m_panning) {
        // Dividing by the zoom keeps the graph under the pointer: at zoom 2, a move of 10 pixels
        // to the right lowers the scroll by 5, which shifts the drawing by 10.
        m_scroll -= (float(x) - float(m_panX)) / m_zoom;
        m_panX = x;
    } else {
        return;
    }
    Redraw();
}

bool CMapPerfTool::OnMouseWheel(int delta, int, NPanel::Point point) {
    if (!delta)
        return false;
    const float x = static_cast<float>(point.x);
    // Taken before the zoom changes, so that the scroll can be solved to keep this time under the
    // pointer. From zoom 1 and scroll 0, with the pointer at 100, zooming in gives 1.2 and a
    // scroll of about 16.7, and (100 - 16.7) * 1.2 is 100 again.
    const float under = TimeAt(x);
    m_zoom *= delta > 0 ? 1.2f : 0.8f;
    m_scroll = under * PERF_PIXELS_PER_SECOND - x / m_zoom;
    Redraw();
    return true;
}

// Plain recording does not count, because there the camera comes from the caller of Update and not
// from a run.
bool CMapPerfTool::IsPlaying() const {
    return m_open && (m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_RERECORD);
}

// Returns false and leaves the outputs alone when no run drives the camera. The up vector is
// perpendicular to the view and leans towards negative z: looking along (1, 0, 0) gives (0, 0,
// -1). The target is one forward vector ahead of the position.
bool CMapPerfTool::GetCamera(Vec3* position, Vec3* target, Vec3* up, float* fieldOfView) const {
    if (m_mode != PERF_MODE_PLAYBACK && m_mode != PERF_MODE_PAUSE && m_mode != PERF_MODE_RERECORD)
        return false;
    const Vec3& p = m_cameraPosition;
    const Vec3& f = m_cameraForward;
    *position = p;
    *target = {p.x + f.x, p.y + f.y, p.z + f.z};
    *up = Unit({f.z * f.x, f.z * f.y, -(f.x * f.x + f.y * f.y)});
    *fieldOfView = PERF_FIELD_OF_VIEW;
    return true;
}

// Sets the mask directly, so the Fps bit is on even when no row is set to that counter.
void CMapPerfTool::KeepOnlyFps() {
    m_visibleMask = 1u << PERF_COUNTER_FPS;
    for (PerfGraphRow& row : m_rows)
        row.visible = row.counter == int(PERF_COUNTER_FPS);
}

// Works as a toggle: a second press ends the recording and keeps its samples. Starting discards
// the current run but leaves the control run alone.
void CMapPerfTool::Record() {
    if (m_mode == PERF_MODE_RECORD) {
        m_mode = PERF_MODE_IDLE;
        return;
    }
    KeepOnlyFps();
    m_run.Clear();
    m_time = m_totalTime = 0;
    m_mode = PERF_MODE_RECORD;
    m_sampleTimer = PERF_SAMPLE_PERIOD;
}

// Flies the camera along the control run while sampling a new current run, so both can be compared
// over the same path. Also a toggle. With fewer than two control samples it returns without
// changing the mode, which RunTest uses to detect failure.
void CMapPerfTool::RecordControl() {
    if (m_mode == PERF_MODE_RERECORD) {
        m_mode = PERF_MODE_IDLE;
        return;
    }
    if (m_control.samples.size() < 2)
        return;
    KeepOnlyFps();
    m_run.Clear();
    m_time = 0;
    m_totalTime = m_controlTotalTime;
    m_mode = PERF_MODE_RERECORD;
    m_sampleTimer = PERF_SAMPLE_PERIOD;
}

// The summary belongs to playback. Stopping a re-recording early still writes a pending save, with
// the samples taken so far.
void CMapPerfTool::Stop() {
    EndPlayback(m_mode == PERF_MODE_PLAYBACK);
}

void CMapPerfTool::Play() {
    StartPlay(0);
}

void CMapPerfTool::PlayFullscreen() {
    if (m_run.samples.size() < 2)
        return;
    // Worked out before StartPlay, which changes the mode it depends on. Resuming from the middle
    // of a pause does not go fullscreen.
    const bool restarts = m_mode == PERF_MODE_IDLE || (m_mode == PERF_MODE_PAUSE && m_time >= m_totalTime);
    // The time begins at minus the lead-in, and SetCameraFrom holds the first sample's camera
    // until the time reaches it.
    StartPlay(-PERF_LEAD_IN);
    if (restarts) {
        m_fullscreen = true;
        if (m_form)
            PanelMinimize(m_form->GetPanel());
        // The display goes to mode 0 until the playback ends.
        m_hasSavedMode = GrGetActiveDevice() && GrGetModeIfValid(&m_savedMode);
        if (m_hasSavedMode)
            GrSetMode(0);
    }
}

void CMapPerfTool::StartPlay(float restartAt) {
    if (m_run.samples.size() < 2)
        return;
    if (m_mode != PERF_MODE_PLAYBACK)
        m_fpsElapsed = 0;
    // Starts over from idle or from a pause at the end; a pause elsewhere resumes where it stood.
    // Both recording modes are left as they are. A zero m_fpsCount makes the next timed frame set
    // both the minimum and the maximum.
    if (m_mode == PERF_MODE_IDLE || (m_mode == PERF_MODE_PAUSE && m_time >= m_totalTime)) {
        m_time = restartAt;
        m_fpsCount = 0;
        m_mode = PERF_MODE_PLAYBACK;
    } else if (m_mode == PERF_MODE_PAUSE) {
        m_mode = PERF_MODE_PLAYBACK;
    }
}

void CMapPerfTool::Pause() {
    if (m_mode == PERF_MODE_PAUSE)
        m_mode = PERF_MODE_PLAYBACK;
    else if (m_mode == PERF_MODE_PLAYBACK)
        m_mode = PERF_MODE_PAUSE;
}

void CMapPerfTool::MakeControl() {
    // The total time has to travel with the samples, because re-recording runs until
    // m_controlTotalTime. Assigning a fresh PerfRun puts the moved-from run back into a defined
    // state.
    m_control = std::move(m_run);
    m_run = PerfRun();
    m_controlTotalTime = m_totalTime;
}

void CMapPerfTool::ClearControl() {
    m_control.Clear();
}

// Update advances m_time before calling this, so times rise from sample to sample. Counters are
// read through m_source, which the constructor sets to GrCounter.
void CMapPerfTool::RecordSample(const Vec3& position, const Vec3& forward) {
    PerfSample sample{};
    sample.time = m_time;
    sample.forward = forward;
    sample.position = position;
    for (uint32_t i = 0; i < PERF_COUNTERS; ++i)
        sample.counters[i] = m_source(COUNTERS[i].grCounter, COUNTERS[i].period);
    m_run.Add(sample);
}

void CMapPerfTool::SetCameraFrom(const PerfRun& run, float t) {
    const std::vector<PerfSample>& s = run.samples;
    if (s.empty())
        return;
    // Finds the first sample at or after t and blends from the one before it. With samples at 1, 2
    // and 3, a t of 2.25 picks the second and third with u = 0.25. Before the first or past the
    // last sample both indexes meet, u is 0, and the camera holds still there.
    size_t i1 = std::lower_bound(s.begin(), s.end(), t, [](const PerfSample& a, float v) { return a.time < v; }) -
                s.begin();
    size_t i0;
    if (i1 == s.size())
        i0 = i1 = s.size() - 1;
    else if (i1 == 0)
        i0 = 0;
    else
        i0 = i1 - 1;
    const PerfSample &a = s[i0], &b = s[i1];
    float u = b.time != a.time ? (t - a.time) / (b.time - a.time) : 0.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    const auto lerp = [u](const Vec3& p, const Vec3& q) {
        return Vec3{p.x + (q.x - p.x) * u, p.y + (q.y - p.y) * u, p.z + (q.z - p.z) * u};
    };
    m_cameraPosition = lerp(a.position, b.position);
    // Blending shortens directions: halfway between (1, 0, 0) and (0, 1, 0) the length is about
    // 0.71, so the result is made unit length again.
    m_cameraForward = Unit(lerp(a.forward, b.forward));
}

// Common end of playback and re-recording. A fullscreen run restores the display and the panel and
// shows no summary. A pending save is written in either case, then the tool goes idle at time 0.
void CMapPerfTool::EndPlayback(bool summary) {
    if (m_fullscreen) {
        m_fullscreen = false;
        if (m_hasSavedMode && GrGetActiveDevice())
            GrSetMode(m_savedMode);
        m_hasSavedMode = false;
        if (m_form)
            PanelRestore(m_form->GetPanel());
    } else if (summary && m_fpsElapsed != 0) {
        char text[128];
        // The average is frames over elapsed time, not the mean of the frame rates: frames of 0.01
        // and 0.03 seconds give 2 / 0.04 = 50, while their rates average about 67.
        snprintf(text, sizeof(text), "Avg: %f, Min: %f, Max: %f", m_fpsCount / m_fpsElapsed, m_fpsMin, m_fpsMax);
        m_summary = text;
        // A Perf line: a Report line would make the program's exit fail.
        LogPrintf(LOG_PERF, "Fps Summary: %s", text);
        const std::u16string wide(m_summary.begin(), m_summary.end());
        PanelMessageBox(m_form ? m_form->GetPanel() : nullptr, u"Fps Summary", wide.c_str(), false);
    }
    if (!m_pendingSave.empty()) {
        Save(m_pendingSave.c_str());
        m_pendingSave.clear();
    }
    m_time = 0;
    m_mode = PERF_MODE_IDLE;
}

// Expects one call per frame with the frame's length in seconds. A closed tool ignores it.
void CMapPerfTool::Update(const Vec3& cameraPosition, const Vec3& viewDirection, float frameTime) {
    if (!m_open)
        return;
    switch (m_mode) {
    case PERF_MODE_PAUSE:
    case PERF_MODE_PLAYBACK:
        if (m_mode == PERF_MODE_PLAYBACK && !m_draggingTime)
            m_time += frameTime;
        // Capping the time at the end lets the check below finish playback, and also covers a drag
        // to the very end.
        m_time = std::min(m_time, m_totalTime);
        SetCameraFrom(m_run, m_time);
        if (m_mode == PERF_MODE_PLAYBACK) {
            // A frame of no time has no rate; it is left out.
            if (frameTime > 0) {
                const float fps = 1.0f / frameTime;
                if (!m_fpsCount) {
                    m_fpsCount = 1;
                    m_fpsMin = m_fpsMax = fps;
                } else {
                    m_fpsMin = std::min(m_fpsMin, fps);
                    m_fpsMax = std::max(m_fpsMax, fps);
                    ++m_fpsCount;
                }
                m_fpsElapsed += frameTime;
            }
            if (m_time >= m_totalTime)
                EndPlayback(true);
        }
        break;
    case PERF_MODE_RECORD:
        // The time advances before sampling, so after a frame of nonzero length the first stamp is
        // above 0. LoadXml depends on that, as it drops samples at time 0.
        m_time += frameTime;
        m_sampleTimer += frameTime;
        m_totalTime = m_time;
        if (m_sampleTimer >= PERF_SAMPLE_PERIOD) {
            RecordSample(cameraPosition, viewDirection);
            // Reset to 0 without carrying the excess over, so samples lie a period apart, rounded
            // up to whole frames.
            m_sampleTimer = 0;
        }
        break;
    case PERF_MODE_RERECORD:
        if (m_time < m_controlTotalTime) {
            m_time += frameTime;
            m_sampleTimer += frameTime;
            // The camera is set first, so the new sample stores the control path's position and
            // not the caller's.
            SetCameraFrom(m_control, m_time);
            if (m_sampleTimer >= PERF_SAMPLE_PERIOD) {
                RecordSample(m_cameraPosition, m_cameraForward);
                m_sampleTimer = 0;
            }
        } else {
            // Reached on the update after the control time has run out, so the frame that crosses
            // the end can still be sampled.
            EndPlayback(false);
        }
        break;
    default:
        break;
    }
    Redraw();
}

bool CMapPerfTool::Save(const wchar* path) const {
    Xml::CXmlNode* root = XmlCreate();
    if (!root)
        return false;
    root->SetName(u"perfTest");
    // Taken from the last sample and not from m_totalTime, which can run past it. An empty run
    // stores 0, and LoadXml refuses such a file.
    root->SetAttribute(u"totalTime", u"%f", m_run.samples.empty() ? 0.0 : double(m_run.samples.back().time));
    for (const PerfSample& s : m_run.samples) {
        Xml::CXmlNode* sample = root->InsertChild(u"sample", root->GetChildCount());
        sample->SetAttribute(u"time", u"%f", double(s.time));
        Xml::CXmlNode* state = sample->InsertChild(u"WorldState", 0);
        state->SetAttribute(u"CameraPos", u"%f, %f, %f", double(s.position.x), double(s.position.y),
                            double(s.position.z));
        state->SetAttribute(u"CameraFwd", u"%f, %f, %f", double(s.forward.x), double(s.forward.y),
                            double(s.forward.z));
        for (uint32_t i = 0; i < PERF_COUNTERS; ++i)
            state->SetAttribute(COUNTERS[i].xmlName, u"%.0f", double(s.counters[i]));
    }
    const int written = root->WriteTextFile(path, 4, 8, false);
    XmlDestroy(root);
    return written != 0;
}

bool CMapPerfTool::Load(const wchar* path) {
    Xml::CXmlNode* root = XmlLoadFile(path);
    if (!root)
        return false;
    const bool loaded = LoadXml(root);
    XmlDestroy(root);
    return loaded;
}

bool CMapPerfTool::LoadText(uint32_t bytes, const void* text) {
    // The parser gets a writable copy, which leaves the caller's text unchanged.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(text), static_cast<const uint8_t*>(text) + bytes);
    Xml::CXmlNode* root = XmlParse(bytes, copy.data());
    if (!root)
        return false;
    const bool loaded = LoadXml(root);
    XmlDestroy(root);
    return loaded;
}

// Reads from the root but does not own it; Load and LoadText destroy it. The checks come before
// the clearing, so a refused document leaves the current run as it was.
bool CMapPerfTool::LoadXml(Xml::CXmlNode* root) {
    bool loaded = false;
    const wchar* total = root->GetAttributeValue(u"totalTime", u"0");
    const float totalTime = ParseFloat(total);
    if (Narrow(root->GetName()) == "perfTest" && totalTime != 0 && root->CountChildren(u"sample") > 1) {
        m_run.Clear();
        uint32_t index = 0;
        while (Xml::CXmlNode* sample = root->FindNextChild(u"sample", &index)) {
            const float time = ParseFloat(sample->GetAttributeValue(u"time", u"0"));
            Xml::CXmlNode* state = sample->FindChild(u"WorldState");
            PerfSample s{};
            s.time = time;
            // Skips a sample with no usable time, state or camera. A missing time reads as 0 and
            // is dropped here too; writing the test as a negated comparison also catches a time
            // that is not a number.
            if (!(time > 0) || !state || !ParseTriple(state->GetAttributeValue(u"CameraPos", nullptr), &s.position) ||
                !ParseTriple(state->GetAttributeValue(u"CameraFwd", nullptr), &s.forward))
                continue;
            for (uint32_t i = 0; i < PERF_COUNTERS; ++i)
                s.counters[i] = ParseFloat(state->GetAttributeValue(COUNTERS[i].xmlName, u"0"));
            m_run.Add(s);
        }
        m_time = 0;
        m_totalTime = totalTime;
        loaded = true;
    }
    return loaded;
}

// Re-records a saved run and arranges for the result to be saved beside it. Load fills the current
// run, MakeControl turns it into the control run, and RecordControl starts flying it. True means
// the run has started: the file is written later by EndPlayback, after further updates.
bool CMapPerfTool::RunTest(const wchar* testFile) {
    std::u16string base(testFile ? testFile : u"");
    const size_t slash = base.find_last_of(u"/\\");
    const size_t dot = base.rfind(u'.');
    // A dot counts as the start of an extension only after the last slash: "maps/run.xml" becomes
    // "maps/run", while "maps.old/run" stays whole. The UTC date is then appended, so runs on the
    // same day share a name.
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
        base.resize(dot);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    snprintf(date, sizeof(date), "_%04d%02d%02d.xml", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    if (!Load(testFile))
        return false;
    MakeControl();
    m_pendingSave = base + std::u16string(date, date + strlen(date));
    // RecordControl is a toggle, so a re-recording already under way would be ended instead of
    // restarted without this.
    m_mode = PERF_MODE_IDLE;
    RecordControl();
    return m_mode == PERF_MODE_RERECORD;
}

// Created on first use and kept until the program exits. Callers share this one tool and must not
// delete it.
CMapPerfTool* MapPerfTool() {
    static CMapPerfTool s_tool;
    return &s_tool;
}

}  // namespace MapPerf

void MapPerfUpdate(const Vec3& position, const Vec3& direction, float frameTime) {
    MapPerf::MapPerfTool()->Update(position, direction, frameTime);
}

// Repeating the same value has no effect, since Open and Close return early when there is nothing
// to change.
void MapPerfSetEnabled(uint32_t enabled) {
    if (enabled)
        MapPerf::MapPerfTool()->Open();
    else
        MapPerf::MapPerfTool()->Close();
}

namespace {
// Hold the last counts handed in; nothing here resets them between frames.
uint32_t s_modelsAdvanced = 0;
uint32_t s_modelsAnimated = 0;
}  // namespace

void MapPerfSetModelCounts(uint32_t advanced, uint32_t animated) {
    s_modelsAdvanced = advanced;
    s_modelsAnimated = animated;
}

uint32_t MapPerfGetModelsAdvanced() {
    return s_modelsAdvanced;
}

uint32_t MapPerfGetModelsAnimated() {
    return s_modelsAnimated;
}

uint32_t MapPerfIsEnabled() {
    return MapPerf::MapPerfTool()->IsOpen() ? 1 : 0;
}

bool MapPerfIsPlaying() {
    return MapPerf::MapPerfTool()->IsPlaying();
}

bool MapPerfGetCamera(Vec3* position, Vec3* target, Vec3* up, float* fieldOfView) {
    return MapPerf::MapPerfTool()->GetCamera(position, target, up, fieldOfView);
}

bool MapPerfRunTest(const wchar* testFile) {
    MapPerf::CMapPerfTool* tool = MapPerf::MapPerfTool();
    // Has to come first: Update ignores a closed tool, and opening resets the runs and the mode.
    tool->Open();
    return tool->RunTest(testFile);
}

bool MapPerfSaveSamples(const wchar* path) {
    // Unlike SaveTest, this has no minimum: even an empty run is written, though such a file
    // cannot be loaded again.
    return MapPerf::MapPerfTool()->Save(path);
}
