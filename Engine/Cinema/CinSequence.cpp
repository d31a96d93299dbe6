/*
 * Plays one timeline: it builds a content for each track group, moves them along a shared clock
 * and draws them in passes. Init must come first, since it sets the data and scene that later
 * calls read. Play, Pause, Resume, Seek and Stop set the clock and pass the change on to the
 * contents. Update then advances clock and fade, updates contents and cameras, and last runs the
 * update script. The sequence owns its contents and its environment cube.
 */
#include "Engine/Cinema/CinSequence.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Gr/GrTexCube.h"
#include "Services/Packfile/PackChunkData.h"

#include <cmath>

namespace Cinema {

namespace {

// Null selects the system time; a test's function replaces it for all sequences at once.
uint64_t (*s_now)() = nullptr;

// Skip looks for this track type and this key flag in script contents, so both must match the
// values stored in scene data.
constexpr uint32_t PROP_PAUSE_POINTS = 34;
constexpr uint8_t TRIGGER_PAUSE_POINT = 3;

}  // namespace

uint64_t CinNow() {
    return s_now ? s_now() : TimeGetFileTime();
}

void CinSetTimeSourceForTest(uint64_t (*now)()) {
    s_now = now;
}

CSequence::~CSequence() {
    // m_contentTable holds the same pointers without owning them, so the contents are freed
    // through this list alone.
    for (CContent* c : m_contents) {
        c->Release();
        delete c;
    }
    if (m_environment)
        m_environment->Release();
}

void CSequence::Init(CScene* scene, const SequenceData* data) {
    m_data = data;
    m_scene = scene;
    m_stopWhenFaded = 0;
    m_fade.Set(1.0f, 0.0f);
    m_name = data->name;
    // Sixteen hex digits and the terminating zero; the assign below widens the digits without the
    // zero.
    char text[17];
    snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(m_name));
    m_nameText.assign(text, text + 16);
    const float deg = 3.14159265f / 180.0f;
    // A unit vector 50 degrees around and 30 degrees up: about (0.557, 0.663, 0.5).
    m_defaultLightDir[0] = std::cos(50 * deg) * std::cos(30 * deg);
    m_defaultLightDir[1] = std::cos(30 * deg) * std::sin(50 * deg);
    m_defaultLightDir[2] = std::sin(30 * deg);
    const PackArray<TrackGroupData>& groups = data->trackGroup;
    // Solo has to be known before any content is initialised, because one solo group affects what
    // InitContent is told for all of them.
    for (uint32_t i = 0; i < groups.count; ++i)
        if (groups.data[i].flags & CIN_GROUP_SOLO)
            m_solo = 1;
    for (uint32_t i = 0; i < groups.count; ++i) {
        CContent* content = CinCreateContent(this, groups.data[i]);
        m_contents.push_back(content);
        // emplace keeps the first entry, so if two groups share an id, FindContent returns the
        // earlier one.
        m_contentTable.emplace(content->GetId(), content);
        if (content->GetKind() == CIN_KIND_SCREEN_EFFECTS)
            m_hasScreenEffects = 1;
    }
    // A separate loop, so that the list and the id table are complete before the first InitContent
    // runs.
    for (CContent* content : m_contents)
        content->InitContent(m_solo != 0);
    m_environmentName = NPackFile::PackReadString(data->environmentMap);
    if (!m_environmentName.empty())
        m_environment = GrTexCubeCreateFromFile(m_environmentName.c_str(), 0);
    m_initialized = 1;
}

CIGrTexture* CSequence::Environment() {
    // Failure is checked on each call because it may show up only after Init. Clearing the pointer
    // means it is logged once, and later calls return null.
    if (m_environment && GrTexCubeLoadFailed(m_environment)) {
        const std::u16string& name = m_environmentName;
        const size_t slash = name.find_last_of(u"/\\");
        // Only the part after the last slash is logged: "sky/day.dds" gives "day.dds", and a name
        // without a slash is used whole.
        const std::u16string file = slash == std::u16string::npos ? name : name.substr(slash + 1);
        LogPrintf(LOG_ERROR, u"Error loading image '%s'.", file.c_str());
        m_environment->Release();
        m_environment = nullptr;
    }
    return m_environment;
}

float CSequence::GetLength() const {
    return m_data ? m_data->length : 0.0f;
}

bool CSequence::IsCurrent() const {
    ASSERTMSG(IsInitialized(), "IsInitialized()");
    return m_scene && m_scene->Current() == this;
}

bool CSequence::IsRunning() const {
    // A paused sequence can still be on the playing list, but its speed is 0, so it doesn't count
    // as running.
    return m_clock.speed != 0.0 && m_scene && m_scene->IsOnPlayingList(this);
}

bool CSequence::AllContentReady() const {
    for (const CContent* c : m_contents)
        if (!c->IsReady())
            return false;
    return true;
}

void CSequence::Play(float startTime) {
    m_stopWhenFaded = 0;
    m_clock.stamp = CinNow();
    m_clock.speed = m_rate;
    // A start time of 0 means "from where the clock stands", not "from the beginning": Play(0)
    // after a pause at 7 seconds goes on from 7. Stop is what returns the time to 0.
    if (startTime != 0.0f) {
        m_clock.time = startTime;
        m_clock.delta = 0;
    }
    for (CContent* c : m_contents)
        c->Play();
}

void CSequence::Pause() {
    m_clock.speed = 0;
    for (CContent* c : m_contents)
        c->Pause();
    // Only the scene's current sequence reports its pause; others pause silently.
    if (IsCurrent())
        m_scene->Notify()->CinemaPaused();
}

void CSequence::Resume() {
    m_clock.stamp = CinNow();
    m_clock.speed = m_rate;
    for (CContent* c : m_contents)
        c->Resume();
}

void CSequence::Seek(float time) {
    m_clock.time = time;
    m_clock.delta = 0;
    m_clock.stamp = CinNow();
    // The speed is 0 while the contents seek, so IsRunning is false for them during that time.
    // Afterwards the clock runs at m_rate, whatever its speed was before.
    m_clock.speed = 0;
    for (CContent* c : m_contents)
        c->Seek(time);
    m_clock.speed = m_rate;
}

void CSequence::Stop() {
    // Contents are stopped while the clock still holds its last time. With time and speed at 0
    // afterwards, IsStopped is true.
    for (CContent* c : m_contents)
        c->Stop();
    m_clock.time = 0;
    m_clock.delta = 0;
    m_clock.stamp = CinNow();
    m_clock.speed = 0;
    m_stopWhenFaded = 0;
}

void CSequence::FadeTo(float target, float duration, bool stopWhenDone) {
    m_fade.Set(target, duration);
    m_stopWhenFaded = stopWhenDone;
}

CContent* CSequence::FindContent(uint64_t id) const {
    const auto found = m_contentTable.find(id);
    return found == m_contentTable.end() ? nullptr : found->second;
}

void CSequence::Update() {
    m_clock.Advance(CinNow());
    m_fade.Advance(static_cast<float>(m_clock.delta));
    // Stopping here zeroes time and delta, so the contents below are updated from 0 to 0 and the
    // update script doesn't run.
    if (m_stopWhenFaded && m_fade.Done())
        Stop();
    const float time = static_cast<float>(m_clock.time);
    // Contents get the span just covered, not only the new time: at time 2.0 with a delta of 0.1
    // they see 1.9 to 2.0.
    const float previous = static_cast<float>(m_clock.time - m_clock.delta);
    for (CContent* c : m_contents)
        c->UpdateContent(previous, time);
    m_cameras.Update();
    // Running is tested again here because the fade or a content's update may have stopped the
    // sequence. The script comes last and sees contents and cameras already updated.
    if (IsRunning() && m_data->updateScript && m_scene && m_scene->Host()) {
        uint32_t bytes = 0;
        if (const uint8_t* code = m_scene->File().FindScript(m_data->updateScript, &bytes))
            CinRunScriptCode(m_scene->Host()->ScriptContext(), code, bytes, this);
    }
}

// Starts a sequence that isn't running; otherwise jumps to the nearest pause point ahead. With
// length 60, time 12 and points at 10, 25 and 40, 10 is already past and 25 is taken; a point at
// 20 in another track would then win over it.
void CSequence::Skip() {
    if (!IsRunning()) {
        Play(0);
        return;
    }
    const float now = GetTime();
    float c = GetLength();
    for (const CContent* content : m_contents) {
        if (content->Data().type != CIN_KIND_SCRIPT)
            continue;
        const PackArray<TrackData>& tracks = content->Data().track;
        for (uint32_t t = 0; t < tracks.count; ++t) {
            if (tracks.data[t].type != PROP_PAUSE_POINTS)
                continue;
            const PackArray<TriggerKeyData>& keys = tracks.data[t].triggerKey;
            for (uint32_t k = 0; k < keys.count; ++k) {
                if (keys.data[k].flags1 != TRIGGER_PAUSE_POINT)
                    continue;
                const float at = keys.data[k].time;
                // Leaving the loop early relies on keys sorted by time: once one lies beyond the
                // best point so far, the rest do too.
                if (at > c)
                    break;
                if (at > now && at < c) {
                    c = at;
                    break;
                }
            }
        }
    }
    // c still equals the length when no pause point lies ahead, and then the sequence simply plays
    // on.
    if (c != GetLength())
        Seek(c);
}

const CContent& CSequence::ContentAt(uint32_t trackGroupIndex) const {
    ASSERTMSG(trackGroupIndex < m_contents.size(), "trackGroupIndex < m_contentArray.Count()");
    return *m_contents[trackGroupIndex];
}

uint32_t CSequence::GetContentValue1(uint32_t trackGroupIndex) const {
    return ContentAt(trackGroupIndex).GetValue1();
}

uint64_t CSequence::GetContentValue2(uint32_t trackGroupIndex, uint32_t index) const {
    return ContentAt(trackGroupIndex).GetValue2(index);
}

uint32_t CSequence::GetContentValue3(uint32_t trackGroupIndex) const {
    return ContentAt(trackGroupIndex).GetValue3();
}

uint64_t CSequence::GetContentValue4(uint32_t trackGroupIndex, uint32_t index) const {
    return ContentAt(trackGroupIndex).GetValue4(index);
}

void CSequence::DrawContent(CContent* content, uint32_t pass) {
    // The viewport is set again for each content, so one that changes it doesn't affect the next.
    if (ISceneHost* host = m_scene ? m_scene->Host() : nullptr)
        host->ApplyViewport();
    content->Render(pass);
}

// Splits the contents, walked from last to first, at the screen effects and the UI markers. With
// image, marker, image, effects, model at 0 to 4, pass 0 draws 4 and 3, pass 1 draws 3, 2 and 1,
// and later passes draw 1 and 0. Contents on a boundary are rendered in both passes, with the pass
// number to tell them apart.
void CSequence::RenderPass(uint32_t pass) {
    const int32_t count = static_cast<int32_t>(m_contents.size());
    int32_t lastEffects = -1, firstMarker = -1, lastMarker = -1;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t kind = m_contents[i]->GetKind();
        if (kind == CIN_KIND_SCREEN_EFFECTS)
            lastEffects = i;
        if (kind == CIN_KIND_UI_MARKER) {
            if (firstMarker < 0)
                firstMarker = i;
            lastMarker = i;
        }
    }
    if (pass == 0) {
        // Without a screen-effects content nothing is drawn here, and the
        // environment stays bound for the world drawn after.
        ISceneHost* host = m_scene ? m_scene->Host() : nullptr;
        CIGrTexture* environment = Environment();
        if (host && environment)
            host->BindEnvironment(environment);
        if (lastEffects < 0)
            return;
        for (int32_t i = count - 1; i >= lastEffects; --i)
            DrawContent(m_contents[i], pass);
        if (host && environment)
            host->BindEnvironment(nullptr);
        return;
    }
    if (pass == 1) {
        // Backwards from the last content (or the last screen-effects one)
        // to the first UI marker met, inclusive.
        for (int32_t i = lastEffects >= 0 ? lastEffects : count - 1; i >= 0; --i) {
            DrawContent(m_contents[i], pass);
            if (m_contents[i]->GetKind() == CIN_KIND_UI_MARKER)
                break;
        }
        return;
    }
    (void)firstMarker;
    // Without a UI marker lastMarker is -1 and nothing is drawn, as pass 1 has then gone all the
    // way down to index 0.
    for (int32_t i = lastMarker; i >= 0; --i)
        DrawContent(m_contents[i], pass);
}

}  // namespace Cinema
