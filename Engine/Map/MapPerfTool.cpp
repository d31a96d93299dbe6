// The map performance tool's runs, recording, playback and files.

#include "Engine/Map/MapPerfTool.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrPerf.h"
#include "Services/Xml/XmlDoc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace MapPerf {

namespace {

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

Vec3 Unit(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

// Three numbers separated by ", "; false when any is missing.
bool ParseTriple(const wchar* text, Vec3* out) {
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

float ParseFloat(const wchar* text) {
    const std::string s = Narrow(text);
    return std::strtof(s.c_str(), nullptr);
}

}  // namespace

const PerfCounterInfo* PerfCounterTable() {
    return COUNTERS;
}

void PerfRun::ResetRange() {
    for (uint32_t i = 0; i < PERF_COUNTERS; ++i) {
        minimum[i] = FLT_MAX;
        maximum[i] = -FLT_MAX;
    }
}

void PerfRun::Add(const PerfSample& sample) {
    for (uint32_t i = 0; i < PERF_COUNTERS; ++i) {
        minimum[i] = std::min(minimum[i], sample.counters[i]);
        maximum[i] = std::max(maximum[i], sample.counters[i]);
    }
    samples.push_back(sample);
}

CMapPerfTool::CMapPerfTool() : m_source(GrCounter) {}

void CMapPerfTool::Reset() {
    m_run.Clear();
    m_control.Clear();
    m_time = m_totalTime = m_controlTotalTime = 0;
    m_sampleTimer = PERF_SAMPLE_PERIOD;
    m_mode = PERF_MODE_IDLE;
}

void CMapPerfTool::Open() {
    if (m_open)
        return;
    m_open = true;
    Reset();
}

void CMapPerfTool::Close() {
    m_open = false;
    Reset();
    m_pendingSave.clear();
}

bool CMapPerfTool::IsPlaying() const {
    return m_open && (m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_RERECORD);
}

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

void CMapPerfTool::KeepOnlyFps() {
    m_visibleMask = 1u << PERF_COUNTER_FPS;
}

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

void CMapPerfTool::Stop() {
    EndPlayback(m_mode == PERF_MODE_PLAYBACK);
}

void CMapPerfTool::Play() {
    if (m_run.samples.size() < 2)
        return;
    if (m_mode != PERF_MODE_PLAYBACK)
        m_fpsElapsed = 0;
    if (m_mode == PERF_MODE_IDLE || (m_mode == PERF_MODE_PAUSE && m_time >= m_totalTime)) {
        m_time = 0;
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
    m_control = std::move(m_run);
    m_run = PerfRun();
    m_controlTotalTime = m_totalTime;
}

void CMapPerfTool::ClearControl() {
    m_control.Clear();
}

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
    m_cameraForward = Unit(lerp(a.forward, b.forward));
}

void CMapPerfTool::EndPlayback(bool summary) {
    if (summary && m_fpsElapsed != 0) {
        char text[128];
        snprintf(text, sizeof(text), "Avg: %f, Min: %f, Max: %f", m_fpsCount / m_fpsElapsed, m_fpsMin, m_fpsMax);
        m_summary = text;
        LogPrintf(LOG_REPORT, "Fps Summary: %s", text);
    }
    if (!m_pendingSave.empty()) {
        Save(m_pendingSave.c_str());
        m_pendingSave.clear();
    }
    m_time = 0;
    m_mode = PERF_MODE_IDLE;
}

void CMapPerfTool::Update(const Vec3& cameraPosition, const Vec3& viewDirection, float frameTime) {
    if (!m_open)
        return;
    switch (m_mode) {
    case PERF_MODE_PAUSE:
    case PERF_MODE_PLAYBACK:
        if (m_mode == PERF_MODE_PLAYBACK)
            m_time += frameTime;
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
        m_time += frameTime;
        m_sampleTimer += frameTime;
        m_totalTime = m_time;
        if (m_sampleTimer >= PERF_SAMPLE_PERIOD) {
            RecordSample(cameraPosition, viewDirection);
            m_sampleTimer = 0;
        }
        break;
    case PERF_MODE_RERECORD:
        if (m_time < m_controlTotalTime) {
            m_time += frameTime;
            m_sampleTimer += frameTime;
            SetCameraFrom(m_control, m_time);
            if (m_sampleTimer >= PERF_SAMPLE_PERIOD) {
                RecordSample(m_cameraPosition, m_cameraForward);
                m_sampleTimer = 0;
            }
            m_totalTime = m_time;
        } else {
            EndPlayback(false);
        }
        break;
    default:
        break;
    }
}

bool CMapPerfTool::Save(const wchar* path) const {
    Xml::CXmlNode* root = XmlCreate();
    if (!root)
        return false;
    root->SetName(u"perfTest");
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
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(text), static_cast<const uint8_t*>(text) + bytes);
    Xml::CXmlNode* root = XmlParse(bytes, copy.data());
    if (!root)
        return false;
    const bool loaded = LoadXml(root);
    XmlDestroy(root);
    return loaded;
}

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

bool CMapPerfTool::RunTest(const wchar* testFile) {
    std::u16string base(testFile ? testFile : u"");
    const size_t slash = base.find_last_of(u"/\\");
    const size_t dot = base.rfind(u'.');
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
    m_mode = PERF_MODE_IDLE;
    RecordControl();
    return m_mode == PERF_MODE_RERECORD;
}

CMapPerfTool* MapPerfTool() {
    static CMapPerfTool s_tool;
    return &s_tool;
}

}  // namespace MapPerf

void MapPerfUpdate(const Vec3& position, const Vec3& direction, float frameTime) {
    MapPerf::MapPerfTool()->Update(position, direction, frameTime);
}

void MapPerfSetEnabled(uint32_t enabled) {
    if (enabled)
        MapPerf::MapPerfTool()->Open();
    else
        MapPerf::MapPerfTool()->Close();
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
    tool->Open();
    return tool->RunTest(testFile);
}

bool MapPerfSaveSamples(const wchar* path) {
    return MapPerf::MapPerfTool()->Save(path);
}
