/*
 * Runs the game's built-in audio context on top of the engine's audio. Agents sort themselves into
 * lists by registering; once a second those lists are scanned and scored to start or stop the
 * battle music, while each frame's Update also smooths the health value, picks the combat and
 * underwater snapshot, prints captured log lines and ages debug lines. Cues and health reports
 * drive a small health state that decides which music, snapshots and scripts run. World queries go
 * through a replaceable host. Init must come before sound can be expected from the scripts, and
 * Shutdown releases what Init made.
 */
#include "Game/AgentView/AuGameContext.h"

#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/Services/AuSvContext.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Install/InShell.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Surface/MapSurface.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Param/Param.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Services/Directory/Directory.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cwctype>

namespace Au {

namespace {

// Indexed by the AU_SNAPSHOT_ numbers, so the order is part of the meaning. A zero entry would
// count as "no snapshot" in PushSnapshot and PopSnapshot.
constexpr uint64_t s_snapshotToken[AU_SNAPSHOTS] = {
    0x00000000281135E3ull, 0x0002634D02D2B923ull, 0x00000005195098A4ull,
    0x00000001DC9205ECull, 0x000008A04A496590ull, 0x00008575DE496590ull,
    0x0012AF92268A04A4ull, 0x000000952F2291D5ull, 0x005043952F2291D5ull,
};

// The cue keys by number; the ones the audio data name and the rules use.
// The rest of the table lies in the game's audio data.
uint64_t CueKeyOf(uint32_t cue) {
    // A result of 0 means that no key is known, and PlayCueKey then triggers nothing. Some numbers
    // share a key: AU_CUE_BACK and AU_CUE_LIST_BACK sound the same, as do AU_CUE_NEXT and
    // AU_CUE_LIST_CONFIRM.
    switch (cue) {
        case 0: return 0x00146E2B1339D5A8ull;
        case 4: return 0x00001640C3491581ull;
        case 9: return 0x0000000000062426ull;
        case AU_CUE_DOWNED: return 0x00000000008A04A4ull;
        case AU_CUE_DEFEATED: return 0x000000010AEBBC88ull;
        case AU_CUE_LOW_HEALTH: return 0x000268A04A4904AEull;
        case AU_CUE_HEALTH_RESTORED: return 0x0000A8A04A4904AEull;
        case AU_CUE_RALLIED: return 0x0000000000004CB2ull;
        // The UI's sounds, by the names of the audio data's cues.
        case AU_CUE_COLOR_SWATCH: return TokenFromStringA("uiswatch");
        case AU_CUE_BACK: case AU_CUE_LIST_BACK: return TokenFromStringA("uiback");
        case AU_CUE_NEXT: case AU_CUE_LIST_CONFIRM: return TokenFromStringA("uinext");
        case AU_CUE_STEP_SHOWN: return TokenFromStringA("uistep");
        case AU_CUE_CHAT_ALERT: return TokenFromStringA("uichat");
        case AU_CUE_WHISPER_ALERT: return TokenFromStringA("uiwhisper");
        case AU_CUE_WINDOW_CLOSE: return TokenFromStringA("uiclose");
        case AU_CUE_WINDOW_OPEN: return TokenFromStringA("uiopen");
        case AU_CUE_TAB_CHANGE: return TokenFromStringA("uitab");
        case AU_CUE_BUTTON_CLICK: return TokenFromStringA("uiclick");
        case AU_CUE_BUTTON_PUSHED: return TokenFromStringA("uipush");
        case AU_CUE_TAB_DISABLED: return TokenFromStringA("uidisabled");
        default: return 0;
    }
}

// Indexed by the group number that GetGroupVolume and SetGroupVolume take; Init creates one volume
// control per entry.
constexpr uint64_t s_groupKey[AU_VOLUME_GROUPS] = {
    0x02B6AC7DA45A4C2Dull, 0x0051C56B9F24D9C5ull, 0x00000004E83298C5ull,
    0x000000000051A5F6ull, 0x0000000000000135ull, 0x000000000034CEADull,
};

// The name is the base name of a playlist file in the user's Music folder, and the key is what the
// engine gets for it. Battle with .m3u, for instance, is looked for as Music/Battle.m3u.
struct MusicGroup {
    const wchar* name;
    uint64_t key;
};
constexpr MusicGroup s_musicGroups[] = {
    {u"Ambient", 0x000000051C5489A1ull},   {u"Battle", 0x000000000ACA5022ull},
    {u"Underwater", 0x000245A06F2291D5ull}, {u"City", 0x00000000000CD123ull},
    {u"Crafting", 0x0000003B93430643ull},  {u"BossBattle", 0x0000ACA50229CDE2ull},
    {u"NightTime", 0x0000056A69441D2Eull}, {u"MainMenu", 0x000000AB8AD7242Dull},
    {u"Defeated", 0x000000AB8AD7242Dull},
};
constexpr const wchar* s_playlistExtensions[] = {u".wpl", u".m3u", u".pls", u".asx", u".wax"};

constexpr uint32_t SCRIPT_SECOND = 0x0100EFAD;
constexpr uint32_t SCRIPT_DOWNED = 0x0100EFBE;

constexpr uint64_t PARAM_HEALTH = 0x00001834D14604A8ull;
constexpr uint64_t PARAM_UNDERWATER = 0x000245A06F2291D5ull;
constexpr uint64_t PARAM_COMBAT = 0x0A044D78DC996590ull;
constexpr uint64_t PARAM_TIME_OF_DAY = 0x000019090CF2B534ull;

constexpr uint64_t MUSIC_BATTLE = 0x000014089AF1BB24ull;
constexpr uint64_t MUSIC_DOWNED = 0x00228129245C8590ull;
constexpr uint64_t MUSIC_MENU = 0x000005695147242Dull;
constexpr int MUSIC_ARG_BATTLE = 2;
constexpr int MUSIC_ARG_DOWNED = 4;
constexpr int MUSIC_ARG_MENU = 0;

// Steps per one-second scan: combatTime climbs from 0 to 1 in 240 seconds of fighting and falls
// back in about 140 seconds of rest, down to COMBAT_TIME_MIN.
constexpr float COMBAT_TIME_RISE = 1.0f / 240.0f;
constexpr float COMBAT_TIME_FALL = 1.0f / 140.0f;
constexpr float COMBAT_TIME_MIN = 0.01f;

constexpr const char16_t* USAGE =
    u"Audio test commands\n  armor\n  combat\n  debug\n  debuglevel [off|info|warning|error]\n  debugmap\n  mute\n"
    u"  scan\n  solocategory [category name|off]\n  terrain\n  visualize\n  voice [voice id]";

// Names and colors are in the order of EAuCombatParam, because the graph receives the params array
// as it stands.
const wchar* const s_graphSeries[AU_COMBAT_PARAMS] = {
    u"Allied Power",  u"Player Power",  u"Combat Count", u"Enemy Count", u"Combat Time",
    u"Music Playing", u"Trigger Val",   u"Playing Score", u"Total Val",
};
constexpr uint32_t s_graphColors[AU_COMBAT_PARAMS] = {
    0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFF7F00FFu,
    0xFFFF007Fu, 0xFF7F7FFFu, 0xFFFF00FFu, 0xFFFFFFFFu,
};
constexpr GrPerfGraphRange GRAPH_RANGE = {0.0f, 12.0f};

class CBuiltInHost final : public IAuHost {};
CBuiltInHost s_builtInHost;

// Maps a surface material to the pair of occlusion values that RayQuery returns for a blocked ray.
struct OcclusionRow {
    uint32_t material;
    AuOcclusion values;
};
constexpr OcclusionRow s_occlusion[] = {
    {0x1242, {0.6f, 0.7f}}, {0x3643, {0.7f, 0.9f}}, {0x5244, {0.5f, 0.8f}}, {0x4E47, {0.1f, 0.2f}},
    {0x1469, {0.7f, 0.8f}}, {0x4ECC, {0.1f, 0.3f}}, {0x228D, {1.0f, 0.7f}}, {0x4E8D, {1.0f, 0.9f}},
    {0x12AD, {0.5f, 0.9f}}, {0x2C72, {1.0f, 1.0f}}, {0x11D3, {0.4f, 0.8f}}, {0x5DD3, {0.4f, 0.8f}},
    {0x3A93, {0.9f, 1.0f}}, {0x5037, {0.7f, 1.0f}}, {0x2097, {0.6f, 0.4f}}, {0x4C97, {0.7f, 0.7f}},
};

constexpr uint32_t COLOR_RAY_CLEAR = 0xFFFF0000u;
constexpr uint32_t COLOR_RAY_UNANSWERED = 0xFF4040FFu;
constexpr uint32_t COLOR_RAY_BLOCKED = 0xFF00FF00u;
constexpr uint64_t NO_MAP_SURFACE = ~0ull;

// One ray through the map's collision scene; the hit is set when blocked.
bool CastMapRay(const Vec3& from, const Vec3& to, CollideRayHit* hit) {
    *hit = CollideRayHit{};
    // Without a collision scene the ray counts as clear, and hit keeps the defaults set above.
    ICollideScene* scene = MapCollideScene();
    return scene && scene->RayCast(from, to, COLLIDE_MASK_STATIC, hit) != 0;
}

// A script of an archive file, named by its file-id path.
Audio::IScript* CreateScriptForFile(uint32_t fileId) {
    // The returned script is already started, and the caller must give it back through
    // ReleaseScript. Null comes back when the path cannot be made or the engine creates no script;
    // members holding the result are therefore tested before use.
    wchar name[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(fileId, name))
        return nullptr;
    Audio::IScript* script = AudioContext()->CreateScript(name, nullptr);
    if (script)
        script->Start();
    return script;
}

// Takes the address of the pointer so that it can null it. A second release is then a no-op, which
// lets Shutdown, Reset and the death cues call it without checking first.
void ReleaseScript(Audio::IScript** script) {
    if (*script) {
        (*script)->Stop();
        (*script)->Release();
        *script = nullptr;
    }
}

// Both strings must end together, so "arm" does not match "armor" and neither does "armors".
bool EqualsIgnoreCase(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size() && !b[i];
}

// Widens each char on its own, so it suits plain ASCII text only; text must not be null.
std::u16string Ascii(const char* text) {
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out += static_cast<char16_t>(*c);
    return out;
}

float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}

// Squared, so that callers compare with a squared range and need no square root.
float DistanceSq(IAuAgent* a, const Vec3& p) {
    Vec3 q{};
    a->GetPosition(&q);
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// Power is the effective level, not the level, so the battle score follows whatever scaling the
// agent reports.
float PowerOf(IAuAgent* agent) {
    return static_cast<float>(agent->GetEffectiveLevel());
}

}  // namespace

// A number beyond the table is logged and gives 0, which PushSnapshot and PopSnapshot treat as
// nothing to do.
uint64_t AuSnapshotToken(uint32_t snapshot) {
    if (snapshot < AU_SNAPSHOTS)
        return s_snapshotToken[snapshot];
    LogPrintf(LOG_ERROR, "Audio: snapshot %u is beyond the table", snapshot);
    return 0;
}

// Returns 0 in two cases: a number of AU_CUES or more, which is logged, and a number inside the
// range without a known key, which is silent.
uint64_t AuCueToken(uint32_t cue) {
    if (cue < AU_CUES)
        return CueKeyOf(cue);
    LogPrintf(LOG_ERROR, "Audio: cue %u is beyond the table", cue);
    return 0;
}

// A material not in the table gets the middle pair 0.5 and 0.5, so an unknown surface still
// muffles the sound somewhat.
AuOcclusion AuOcclusionOf(uint32_t material) {
    for (const OcclusionRow& row : s_occlusion)
        if (row.material == material)
            return row.values;
    return AuOcclusion{0.5f, 0.5f};
}

// The answer matters only for a blocked ray; a clear one has the same color either way.
uint32_t AuRayColor(bool blocked, bool answered) {
    if (!blocked)
        return COLOR_RAY_CLEAR;
    return answered ? COLOR_RAY_BLOCKED : COLOR_RAY_UNANSWERED;
}

bool IAuHost::HasMap() {
    return MapThunkIsMapCreated();
}

// Leaves both outputs untouched when it returns false, so callers must check the result before
// using them.
bool IAuHost::GetMapCamera(Vec3* position, Vec3* focus) {
    NMap::CMap* map = MapThunkGetMap();
    if (!map)
        return false;
    map->GetCamera(position, focus, nullptr);
    return true;
}

// Gives false for a missing map, missing water or water that is hidden, so that none of these
// turns on the underwater mix.
bool IAuHost::IsCameraUnderWater() {
    NMap::CMap* map = MapThunkGetMap();
    Vec3 camera{};
    Vec3 focus{};
    if (!map || !GetMapCamera(&camera, &focus))
        return false;
    NMap::IWater* water = map->GetWater();
    if (!water || !water->IsVisible())
        return false;
    Vec3 surface{};
    water->GetSurface(camera, &surface, nullptr);
    // z grows downward.
    return camera.z > surface.z;
}

// Without a map the key is all ones rather than 0.
uint64_t IAuHost::GetSurfaceKey(const Vec3& position) {
    NMap::CMap* map = MapThunkGetMap();
    return map ? NMap::MapSurfaceQuery(map, position) : NO_MAP_SURFACE;
}

// The caller owns the model and releases it; CAuLineElement does so in its destructor. Without a
// map or a scene the model is returned all the same, only not attached to a scene.
CGrDebugModel* IAuHost::CreateDebugModel() {
    CGrDebugModel* model = GrDebugModelCreate();
    // The empty commit makes its graphics model, hidden until a line is in
    // it; that draws in the current map's scene.
    model->Commit();
    NMap::CMap* map = MapThunkGetMap();
    CIGrScene* scene = map ? map->GetScene() : nullptr;
    if (CIGrModel* drawn = scene ? model->GetModel() : nullptr)
        GrModelSetScene(drawn, scene);
    return model;
}

void IAuHost::PrintText(const wchar* text) {
    LogPrintf(LOG_DEBUG, "Audio: %S", text);
}

// Gives fractional hours: 13:30:36 becomes 13 + 0.5 + 0.01 = 13.51. Without a time-of-day context
// it is 0.
float IAuHost::GetTimeOfDayHours() {
    TimeOfDayClient::IContext* tod = TimeOfDayClientContext();
    if (!tod)
        return 0.0f;
    const TimeOfDayClient::TodClock clock = tod->GetClock();
    return static_cast<float>(clock.hour) + static_cast<float>(clock.minute) / 60.0f +
           static_cast<float>(clock.second) / 3600.0f;
}

//============================================================================
// Log capture
//============================================================================

CAuLogCapture& CAuLogCapture::Get() {
    // One instance for the whole process, made on first use. The engine's log callback is a plain
    // function without a context pointer, so it has to find the queue this way.
    static CAuLogCapture s_capture;
    return s_capture;
}

// Turning capture off also drops what is queued, so lines of an earlier session do not show up
// after the next Init.
void CAuLogCapture::SetCapturing(bool on) {
    CCritSectLock lock(m_lock);
    m_capturing = on;
    if (!on)
        m_lines.clear();
}

// Keeps a bounded copy: text beyond AU_LOG_LINE_CHARS is cut, and a full queue loses its oldest
// line first. The lock covers the capture flag too, so no line can slip in after
// SetCapturing(false) has emptied the queue.
void CAuLogCapture::Add(const wchar* text) {
    CCritSectLock lock(m_lock);
    if (!m_capturing || !text)
        return;
    std::u16string line;
    for (const wchar* c = text; *c && line.size() < AU_LOG_LINE_CHARS; ++c)
        line += *c;
    if (m_lines.size() >= AU_LOG_QUEUE_LINES)
        m_lines.pop_front();
    m_lines.push_back(std::move(line));
}

// Empties the queue and returns the lines by value. FlushLog can then print them after the lock is
// released, so printing does not hold up a thread that is adding a line.
std::vector<std::u16string> CAuLogCapture::Take() {
    CCritSectLock lock(m_lock);
    std::vector<std::u16string> out(m_lines.begin(), m_lines.end());
    m_lines.clear();
    return out;
}

//============================================================================
// Debug lines
//============================================================================

CAuLineElement::CAuLineElement(const Vec3& from, const Vec3& to, uint32_t color, CGrDebugModel* model)
    : m_from(from), m_to(to), m_color(color), m_model(model) {}

// The element owns the model it was given, which may be null when the host draws nothing.
CAuLineElement::~CAuLineElement() {
    if (m_model)
        m_model->Release();
}

// Ages the line by one frame and redraws it fainter; false tells the owner to delete it. Alpha
// shrinks by the share of the remaining life that has passed, which makes the fade linear: with 2
// seconds left and steps of 0.5, it goes to 75, 50, 25 and 0 percent of its start.
bool CAuLineElement::Advance(float elapsedSeconds) {
    // The test for a positive life avoids dividing by zero.
    const float life = std::fabs(m_life);
    if (life > 0.0f)
        m_alpha = std::fabs(m_alpha - m_alpha * (elapsedSeconds / life));
    m_life -= elapsedSeconds;
    if (m_model) {
        // Clamped before the conversion so that the result fits into the top byte; it replaces the
        // alpha of the line's own color.
        const uint32_t alpha = static_cast<uint32_t>(Clamp(m_alpha, 0.0f, 1.0f) * 255.0f);
        m_model->Clear();
        m_model->AddLine(m_from, m_to, (m_color & 0x00FFFFFFu) | (alpha << 24));
        m_model->Commit();
    }
    return m_life > 0.0f;
}

// The new element takes over the model and m_lines owns the element, so it must leave through
// AdvanceLines or ClearLines.
void CContext::AddLine(const Vec3& from, const Vec3& to, uint32_t color) {
    m_lines.push_back(new CAuLineElement(from, to, color, m_host->CreateDebugModel()));
}

void CContext::AdvanceLines(float elapsedSeconds) {
    // Compacts the list in place: kept never runs ahead of the element being read, so no unread
    // line is overwritten. The resize then drops the leftover slots, whose pointers were either
    // moved forward or deleted.
    size_t kept = 0;
    for (CAuLineElement* line : m_lines) {
        if (line->Advance(elapsedSeconds))
            m_lines[kept++] = line;
        else
            delete line;
    }
    m_lines.resize(kept);
}

void CContext::ClearLines() {
    for (CAuLineElement* line : m_lines)
        delete line;
    m_lines.clear();
}

//============================================================================
// Occlusion and surface queries
//============================================================================

int CContext::RayQuery(const float* from, const float* to, float* outFloat, int* outInt, float* hit,
                       uint64_t* environment) {
    *outFloat = 0.0f;
    *outInt = 0;
    // The ray runs from the listener to the sound source, and the environment is that of the
    // source. It is looked up before the map check, so the caller gets a value even when the query
    // returns 0.
    const Vec3 source{to[0], to[1], to[2]};
    *environment = m_host->GetSurfaceKey(source);
    // Returning 0 here leaves hit unwritten; the two values have already been zeroed.
    if (!m_host->HasMap())
        return 0;
    const Vec3 listener{from[0], from[1], from[2]};
    CollideRayHit result{};
    const bool blocked = CastMapRay(listener, source, &result);
    if (blocked) {
        // Heights are negative z: a hit above the ground counts as the outdoor material.
        const uint32_t material = result.hitPosition.z < 0.0f ? AU_OCCLUSION_ABOVE_GROUND : result.surfaceId;
        const AuOcclusion values = AuOcclusionOf(material);
        *outFloat = values.first;
        // The engine's second slot is an int: the value travels as its float bits.
        *outInt = std::bit_cast<int>(values.second);
        hit[0] = result.hitPosition.x;
        hit[1] = result.hitPosition.y;
        hit[2] = result.hitPosition.z;
    } else {
        // With a clear path the hit is the source's own position, so hit is filled in whenever the
        // query returns 1.
        hit[0] = to[0];
        hit[1] = to[1];
        hit[2] = to[2];
    }
    if (m_visualize)
        AddLine(listener, source, AuRayColor(blocked, blocked));
    return 1;
}

uint64_t CContext::GetEnvironment(const float* position) {
    return m_host->GetSurfaceKey(Vec3{position[0], position[1], position[2]});
}

void CContext::TerrainScan() {
    const uint32_t now = TimeGetMs();
    // Unsigned subtraction stays right when the millisecond clock wraps around. m_scanned lets the
    // first scan through at once, whatever the clock reads.
    if (m_scanned && now - m_lastScanMs < AU_SCAN_INTERVAL_MS)
        return;
    Vec3 camera{};
    Vec3 focus{};
    if (!m_host->GetMapCamera(&camera, &focus))
        return;
    // Set only after the camera was found, so a failed attempt does not use up the interval and
    // the next frame tries again.
    m_scanned = true;
    m_lastScanMs = now;
    Vec3 direction{focus.x - camera.x, focus.y - camera.y, focus.z - camera.z};
    // The lower bound prevents a division by zero when the camera and its look-at point coincide.
    const float length = std::max(
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z), 1e-6f);
    direction = Vec3{direction.x / length, direction.y / length, direction.z / length};
    // Subtracting moves the start upward, because z grows downward.
    const Vec3 start{camera.x, camera.y, camera.z - AU_SCAN_LIFT};
    const Vec3 end{start.x + direction.x * AU_SCAN_LENGTH, start.y + direction.y * AU_SCAN_LENGTH,
                   start.z + direction.z * AU_SCAN_LENGTH};
    CollideRayHit result{};
    const bool blocked = CastMapRay(start, end, &result);
    AddLine(start, end, AuRayColor(blocked, blocked));
    // Stays in place both when nothing was hit and when the hit carries no surface id.
    std::u16string surface = u"(unset)";
    if (blocked && result.surfaceId) {
        wchar text[17];
        TokenToStringW(result.surfaceId, text, 17);
        surface = text;
    }
    Print(Ascii("collision: ") + Ascii(blocked ? "yes" : "no") + Ascii(", terrain: ") + surface);
}

void CContext::CaptureLog(int type, const wchar* text) {
    (void)type;
    CAuLogCapture::Get().Add(text);
}

//============================================================================
// Context
//============================================================================

CContext::CContext() : m_host(&s_builtInHost) {
    m_health.m_smoothTime = 1.0f;
}

// The engine may be gone by the time a process-wide context goes: what it
// holds is released by Shutdown.
CContext::~CContext() = default;

// The host is borrowed, not owned. Whoever installs one must put null back before destroying it,
// since Update uses m_host every frame.
void CContext::SetHost(IAuHost* host) {
    m_host = host ? host : &s_builtInHost;
}

// Capturing is switched on before the log callback is set, because CAuLogCapture drops lines while
// it is off. The scripts come after the callback, so what the engine logs while creating them can
// be captured.
void CContext::Init() {
    if (!m_graph)
        m_graph = GrPerfGraphCreate(u"Combat Music", AU_COMBAT_PARAMS, s_graphSeries, s_graphColors, GRAPH_RANGE, 0,
                                    nullptr);
    CAuLogCapture::Get().SetCapturing(true);
    RegisterPlaylists();
    Audio::IContext* audio = AudioContext();
    AudioServicesContext()->Initialize(nullptr);
    audio->SetLogCallback(CaptureLog);
    audio->SetNotify(this);
    for (uint32_t group = 0; group < AU_VOLUME_GROUPS; ++group)
        m_volumes[group] = audio->CreateVolumeControl(s_groupKey[group]);
    m_mainScript = CreateScriptForFile(AU_MAIN_SCRIPT_FILE_ID);
    m_secondScript = CreateScriptForFile(SCRIPT_SECOND);
    m_initialized = true;
}

// Offers the user's own playlists to the engine. Nine groups with five extensions make 45 paths to
// test, and each file that exists is registered, so a group may get more than one. Without a user
// folder or a Music directory nothing is registered and Init carries on.
void CContext::RegisterPlaylists() {
    wchar base[PATH_MAX_CHARS];
    if (!InstallGetUserDataPath(base, PATH_MAX_CHARS))
        return;
    std::u16string folder(base);
    // Adds the separator only when it is absent, so both forms of the base path give the same
    // folder.
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    folder += u"Music";
    if (PathCreateDirectory(folder.c_str(), PATH_CREATE_PARENTS) != PATH_DIR_CREATED)
        return;
    for (const MusicGroup& group : s_musicGroups) {
        for (const wchar* extension : s_playlistExtensions) {
            const std::u16string path = folder + u"/" + group.name + extension;
            if (FileExists(path.c_str()))
                AudioContext()->CreateExternalPlaylist(path.c_str(), group.key);
        }
    }
}

// Takes down what Init set up. Capture goes off before the callback is removed, so a line arriving
// in between is discarded. Pointers are nulled as they are released, which keeps a later Init or a
// second Shutdown from touching old objects.
void CContext::Shutdown() {
    if (m_graph)
        GrPerfGraphRelease(m_graph);
    m_graph = nullptr;
    CAuLogCapture::Get().SetCapturing(false);
    ClearLines();
    AudioServicesContext()->Shutdown();
    m_debugPanel = false;
    Audio::IContext* audio = AudioContext();
    audio->SetLogCallback(nullptr);
    audio->SetNotify(nullptr);
    for (Audio::IVolumeControl*& control : m_volumes) {
        if (control)
            control->Release();
        // Once this is null, GetGroupVolume falls back to the last value stored in m_volumeValues.
        control = nullptr;
    }
    ReleaseScript(&m_downedScript);
    ReleaseScript(&m_mainScript);
    ReleaseScript(&m_secondScript);
    m_initialized = false;
}

bool CContext::InList(const std::vector<IAuAgent*>& list, IAuAgent* object) const {
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Files the agent under exactly one list. Removing it first makes a repeated call a re-sort rather
// than a duplicate, so this is also the way to pass on a changed relation.
void CContext::RegisterCombatant(IAuAgent* soundObject) {
    if (!soundObject)
        return;
    UnregisterCombatant(soundObject);
    // Being controlled is tested before the relation, so the controlled character lands in
    // m_players whatever relation it reports.
    if (soundObject->IsControlled())
        m_players.push_back(soundObject);
    else if (soundObject->GetRelation() == 2)
        m_allies.push_back(soundObject);
    else if (soundObject->GetRelation() == 3)
        m_enemies.push_back(soundObject);
    else
        m_others.push_back(soundObject);
}

// Forces the agent into the enemy list without asking for its relation. An agent already there is
// left alone and keeps its position.
void CContext::RegisterEnemy(IAuAgent* soundObject) {
    if (!soundObject || InList(m_enemies, soundObject))
        return;
    UnregisterCombatant(soundObject);
    m_enemies.push_back(soundObject);
}

// The lists hold borrowed pointers that Scan, Evaluate and ApplyMix call into, so an agent must be
// unregistered before it is destroyed. Unknown and null pointers simply match nothing.
void CContext::UnregisterCombatant(IAuAgent* soundObject) {
    for (std::vector<IAuAgent*>* list : {&m_players, &m_allies, &m_enemies, &m_others})
        list->erase(std::remove(list->begin(), list->end(), soundObject), list->end());
}

// The control's own volume counts while there is one; otherwise the stored value does. An unknown
// group reads as silent.
float CContext::GetGroupVolume(uint32_t group) {
    if (group >= AU_VOLUME_GROUPS)
        return 0.0f;
    return m_volumes[group] ? m_volumes[group]->GetVolume() : m_volumeValues[group];
}

// Clamped to 0 to 1 and stored even without a control, so a volume set outside Init and Shutdown
// can still be read back.
void CContext::SetGroupVolume(uint32_t group, float volume) {
    if (group >= AU_VOLUME_GROUPS)
        return;
    m_volumeValues[group] = Clamp(volume, 0.0f, 1.0f);
    if (m_volumes[group])
        m_volumes[group]->SetVolume(m_volumeValues[group], 0.0f);
}

// Resets the engine's overall volume scale as well, not just the six groups.
void CContext::ResetGroupVolumes() {
    for (uint32_t group = 0; group < AU_VOLUME_GROUPS; ++group)
        SetGroupVolume(group, 1.0f);
    AudioContext()->SetVolumeScale(1.0f);
}

void CContext::PopSnapshot(uint32_t number) {
    if (const uint64_t token = AuSnapshotToken(number))
        AudioContext()->StopSnapshot(token);
}

void CContext::PushSnapshot(uint32_t number) {
    if (const uint64_t token = AuSnapshotToken(number))
        AudioContext()->StartSnapshot(token);
}

// The graph gets a sample each frame, although Evaluate renews the values once a second, so its
// curves move in steps. Health is smoothed before it is sent, so the main script hears this
// frame's value.
void CContext::Update(float elapsedSeconds) {
    CombatTick(elapsedSeconds);
    if (m_graph)
        GrPerfGraphAddSample(m_graph, m_combat.params);
    AdvanceLines(elapsedSeconds);
    FlushLog();
    m_health.Update(elapsedSeconds);
    if (m_mainScript)
        m_mainScript->SetPropertyFloat(PARAM_HEALTH, m_health.m_value);
    ApplyMix();
    AudioContext()->SetPropertyFloat(PARAM_TIME_OF_DAY, m_host->GetTimeOfDayHours());
    if (m_debugScan && m_host->HasMap())
        TerrainScan();
    // The services are updated only between Init and Shutdown; the steps above run without that,
    // since they check their own pointers.
    if (m_initialized)
        AudioServicesContext()->Update(elapsedSeconds);
}

// Chooses one of four mixes from two flags: plain, underwater, combat, or both at once. It acts
// only when a flag changes or after Reset has cleared m_mixApplied; otherwise snapshots would be
// started again each frame. Each branch removes the mixes that no longer apply before it starts
// its own.
void CContext::ApplyMix() {
    const bool underwater = m_host->IsCameraUnderWater();
    // Only the first controlled agent decides, as in Scan and Evaluate.
    const bool inCombat = !m_players.empty() && m_players.front()->HasCombatTime();
    if (m_mixApplied && underwater == m_underwater && inCombat == m_inCombat)
        return;
    m_mixApplied = true;
    m_underwater = underwater;
    m_inCombat = inCombat;
    Audio::IContext* audio = AudioContext();
    audio->SetPropertyFloat(PARAM_UNDERWATER, underwater ? 1.0f : 0.0f);
    if (!inCombat && !underwater) {
        PopSnapshot(AU_SNAPSHOT_UNDERWATER_COMBAT);
        PopSnapshot(AU_SNAPSHOT_COMBAT);
        PopSnapshot(AU_SNAPSHOT_UNDERWATER);
    } else if (!inCombat) {
        PopSnapshot(AU_SNAPSHOT_UNDERWATER_COMBAT);
        PopSnapshot(AU_SNAPSHOT_COMBAT);
        PushSnapshot(AU_SNAPSHOT_UNDERWATER);
    } else if (!underwater) {
        PopSnapshot(AU_SNAPSHOT_UNDERWATER_COMBAT);
        PopSnapshot(AU_SNAPSHOT_UNDERWATER);
        PushSnapshot(AU_SNAPSHOT_COMBAT);
    } else {
        PopSnapshot(AU_SNAPSHOT_UNDERWATER);
        PopSnapshot(AU_SNAPSHOT_COMBAT);
        PushSnapshot(AU_SNAPSHOT_UNDERWATER_COMBAT);
    }
    audio->SetPropertyFloat(PARAM_COMBAT, inCombat ? 1.0f : 0.0f);
}

// Runs the battle logic in whole seconds, whatever the frame rate. The remainder is carried over:
// 2.5 seconds at once give two rounds and leave 0.5 for the next frame. Scan must precede
// Evaluate, which scores the numbers it has just gathered.
void CContext::CombatTick(float elapsedSeconds) {
    m_tickSeconds += elapsedSeconds;
    while (m_tickSeconds >= 1.0f) {
        m_tickSeconds -= 1.0f;
        Scan();
        Evaluate();
    }
}

// Measures the fight around the first controlled agent: how many enemies are near, how many of
// them are fighting, and how the levels compare. The results go into m_combat for Evaluate.
void CContext::Scan() {
    AuCombatState& c = m_combat;
    // With nobody to measure from, the counts are zero and both ratios even. combatTime keeps its
    // value.
    if (m_players.empty()) {
        c.engagedEnemies = 0.0f;
        c.unengagedEnemies = 0.0f;
        c.combatCount = 0.0f;
        c.allyRatio = 1.0f;
        c.playerRatio = 1.0f;
        return;
    }
    IAuAgent* player = m_players.front();
    Vec3 at{};
    player->GetPosition(&at);
    const float playerPower = PowerOf(player);
    float allyPower = playerPower;
    // Starts at 1 for the player, who is counted whether fighting or not.
    float alliesInCombat = 1.0f;
    if (player->HasCombatTime())
        c.combatTime = std::min(1.0f, c.combatTime + COMBAT_TIME_RISE);
    else
        c.combatTime = std::max(COMBAT_TIME_MIN, c.combatTime - COMBAT_TIME_FALL);
    // 1200 squared is 1,440,000. An agent exactly at the range is already outside, since the tests
    // below use >=.
    const float rangeSq = AU_COMBAT_RANGE * AU_COMBAT_RANGE;
    float nearby = 0.0f, engaged = 0.0f, enemyPower = 0.0f;
    for (IAuAgent* enemy : m_enemies) {
        if (DistanceSq(enemy, at) >= rangeSq)
            continue;
        nearby += 1.0f;
        if (enemy->HasCombatTime()) {
            engaged += 1.0f;
            enemyPower += PowerOf(enemy);
        }
    }
    for (IAuAgent* ally : m_allies) {
        if (DistanceSq(ally, at) >= rangeSq)
            continue;
        // All allies in range add their power, but only those in combat add to the count. Enemies
        // differ: they add power only once they fight.
        allyPower += PowerOf(ally);
        if (ally->HasCombatTime())
            alliesInCombat += 1.0f;
    }
    // Raised above zero because these values become divisors below.
    engaged = std::max(engaged, 0.01f);
    enemyPower = std::max(enemyPower, 0.01f);
    alliesInCombat = std::max(alliesInCombat, 0.01f);
    allyPower = std::max(allyPower, 0.01f);
    // Counted against the raised engaged count, as the graph shows it.
    c.engagedEnemies = engaged;
    // With no enemy near, this gives 0 - 0.01, slightly below zero.
    c.unengagedEnemies = nearby - engaged;
    // Limits how far one side can tip the score: one level 80 player against five engaged enemies
    // of level 80 has 80 / 400 = 0.2, raised to 0.25.
    c.allyRatio = Clamp(allyPower / enemyPower, 0.25f, 4.0f);
    // enemyPower / engaged is the average level of the engaged enemies, so this compares the
    // player with a typical opponent and not with the whole group.
    c.playerRatio = Clamp(playerPower / (enemyPower / engaged), 0.25f, 4.0f);
    c.combatCount = engaged + alliesInCombat;
}

// Turns the scan into a score and switches the battle music on above 8 and off below 3; the gap
// keeps it from flickering. Example: a level 80 player alone against three engaged enemies of
// level 80, no music playing, scores 3.45 + 1.15 + 2.6 + 1.25 = 8.45 before combat time, which is
// enough to start.
void CContext::Evaluate() {
    AuCombatState& c = m_combat;
    const bool playing = c.battleMusic;
    const bool inCombat = !m_players.empty() && m_players.front()->HasCombatTime();
    // Outside combat and without battle music the weighted terms count half, so merely standing
    // near others rarely adds up to a start.
    const float w = (playing || inCombat) ? 1.0f : 0.5f;
    float* p = c.params;
    // The ratio is inverted, so the term grows as the player's side gets weaker: even sides give
    // 1.15, a ratio of 0.25 gives 4.6.
    p[AU_PARAM_ALLIED_POWER] = w * (1.0f / c.allyRatio) * 1.15f;
    p[AU_PARAM_PLAYER_POWER] = w * (1.0f / c.playerRatio) * 1.15f;
    p[AU_PARAM_COMBAT_COUNT] = c.combatCount * w * 0.65f;
    p[AU_PARAM_ENEMY_COUNT] = w * c.unengagedEnemies * 0.4f;
    p[AU_PARAM_COMBAT_TIME] = c.combatTime * 2.5f;
    // Silence raises the score, which makes battle music start sooner when nothing else plays.
    p[AU_PARAM_MUSIC_PLAYING] = AudioContext()->IsMusicPlaying() ? 0.0f : 1.25f;
    p[AU_PARAM_TRIGGER_VAL] = playing ? AU_BATTLE_STOP_TOTAL : AU_BATTLE_START_TOTAL;
    if (playing) {
        ++c.battleSeconds;
        // A bonus that fades over the first minute and keeps the music from ending right after it
        // began: 2.95 in the first second, 1.5 after 30, and 0 from second 60 on.
        p[AU_PARAM_PLAYING_SCORE] =
            c.battleSeconds < 60 ? static_cast<float>(60 - c.battleSeconds) / 60.0f * 3.0f : 0.0f;
    } else {
        p[AU_PARAM_PLAYING_SCORE] = 0.0f;
        c.battleSeconds = 0;
    }
    p[AU_PARAM_TOTAL_VAL] = p[AU_PARAM_ALLIED_POWER] + p[AU_PARAM_PLAYER_POWER] + p[AU_PARAM_COMBAT_COUNT] +
                            p[AU_PARAM_COMBAT_TIME] + p[AU_PARAM_MUSIC_PLAYING] + p[AU_PARAM_PLAYING_SCORE];
    if (!playing && p[AU_PARAM_TOTAL_VAL] > AU_BATTLE_START_TOTAL) {
        c.battleMusic = true;
        AudioContext()->PlayMusic(MUSIC_BATTLE, MUSIC_ARG_BATTLE);
    } else if (playing && p[AU_PARAM_TOTAL_VAL] < AU_BATTLE_STOP_TOTAL) {
        StopBattleMusic();
    }
}

// The flag guards the engine call, so music that this class has not started is not stopped here.
// battleSeconds goes back to 0 in the next Evaluate.
void CContext::StopBattleMusic() {
    if (!m_combat.battleMusic)
        return;
    m_combat.battleMusic = false;
    AudioContext()->StopMusic(MUSIC_BATTLE);
}

void CContext::ReleaseDownedScript() {
    ReleaseScript(&m_downedScript);
}

// Returns to a neutral state for the menu and for a new map. Clearing m_mixApplied makes the next
// Update choose and send the mix afresh, even if neither flag has changed.
void CContext::Reset() {
    m_healthState = AU_HEALTH_NORMAL;
    m_inCombat = false;
    m_underwater = false;
    m_mixApplied = false;
    Audio::IContext* audio = AudioContext();
    audio->StopMusic(MUSIC_DOWNED);
    audio->StopMusic(MUSIC_MENU);
    audio->StopSnapshot(0);
    StopBattleMusic();
    ReleaseDownedScript();
}

// Cues go to the main script, so before Init, after Shutdown or when that script could not be
// created they are dropped silently.
void CContext::PlayCueKey(uint32_t number) {
    const uint64_t key = AuCueToken(number);
    if (key && m_mainScript)
        m_mainScript->TriggerCue(key, 0.0f);
}

// Reached both from AU_CUE_DOWNED and from SetHealth with downed set. The state check makes
// repeated reports harmless; without it each health update would restart the music and the cue.
void CContext::Downed() {
    if (m_healthState == AU_HEALTH_DOWNED)
        return;
    m_health.m_target = 0.0f;
    PlayCueKey(AU_CUE_HEALTH_RESTORED);
    m_healthState = AU_HEALTH_DOWNED;
    AudioContext()->PlayMusic(MUSIC_DOWNED, MUSIC_ARG_DOWNED);
    PushSnapshot(AU_SNAPSHOT_DOWNED);
    PlayCueKey(AU_CUE_DOWNED);
}

// Needs a created map, and is called from the map-loaded cue. The regions are added even if the
// mission has no map definition; only the ambient files are then left unset.
void CContext::RegisterMapAudio() {
    if (!MapThunkIsMapCreated()) {
        LogPrintf(LOG_ERROR, "Audio: the map's audio regions wait for a map");
        return;
    }
    auto* audio = dynamic_cast<NMap::MapAudio::IMapAudioContext*>(MapThunkGetAudio());
    if (!audio)
        return;
    AuRegisterMapAudioRegions(ContentContext(), audio);
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    if (!map)
        return;
    const Content::NameKey daySurface = map->GetFileAudioDaySurface();
    const Content::NameKey nightSurface = map->GetFileAudioNightSurface();
    const Content::NameKey dayUnder = map->GetFileAudioDayUnderwater();
    const Content::NameKey nightUnder = map->GetFileAudioNightUnderwater();
    audio->SetSurfaceAmbient(daySurface.str, nightSurface.str);
    audio->SetUnderwaterAmbient(dayUnder.str, nightUnder.str);
}

// Cues with a rule of their own change music, snapshots or the health state here; the rest go
// straight to the main script through PlayCueKey.
void CContext::PlayCue(uint32_t number) {
    Audio::IContext* audio = AudioContext();
    switch (number) {
        // These numbers are swallowed, so cue 0 does not sound from here even though CueKeyOf has
        // a key for it.
        case 0: case 1: case 2: case 3: case 70: case 71:
            return;
        case AU_CUE_RESET_COMBAT_TIME:
            m_combat.combatTime = 0.0f;
            return;
        case AU_CUE_STOP_MENU_MUSIC:
            audio->StopMusic(MUSIC_MENU);
            return;
        case AU_CUE_DOWNED:
            Downed();
            return;
        case AU_CUE_DEFEATED:
            m_healthState = AU_HEALTH_DEFEATED;
            audio->StopSnapshot(0);
            PushSnapshot(AU_SNAPSHOT_DEFEATED);
            PlayCueKey(AU_CUE_DEFEATED);
            StopBattleMusic();
            return;
        case AU_CUE_ENTER_WORLD:
            audio->StopMusic(MUSIC_DOWNED);
            audio->StopMusic(MUSIC_MENU);
            audio->StopSnapshot(0);
            StopBattleMusic();
            return;
        case AU_CUE_MENU: {
            Reset();
            // The menu music is left out when a cinema parameter is given; the reset above happens
            // in either case.
            const wchar* cinema = ParamGetString(PARAM_STRING_CINEMA);
            if (!cinema || !*cinema)
                audio->PlayMusic(MUSIC_MENU, MUSIC_ARG_MENU);
            return;
        }
        case AU_CUE_MAP_LOADED:
            // Reset comes first, since it stops snapshots; pushing the map-loaded snapshot before
            // it would put that at risk.
            Reset();
            PushSnapshot(AU_SNAPSHOT_MAP_LOADED);
            RegisterMapAudio();
            return;
        case AU_CUE_RALLIED:
            // Ends both the health coloring and the downed state: the target goes to 0 and
            // m_health glides there over the next updates, while the state is normal again so that
            // SetHealth can react.
            m_health.m_target = 0.0f;
            m_healthState = AU_HEALTH_NORMAL;
            PlayCueKey(AU_CUE_HEALTH_RESTORED);
            audio->StopMusic(MUSIC_DOWNED);
            audio->StopSnapshot(0);
            StopBattleMusic();
            PlayCueKey(AU_CUE_RALLIED);
            return;
        case AU_CUE_DEATH_STATE:
            m_health.m_target = 0.0f;
            m_healthState = AU_HEALTH_DEATH;
            PlayCueKey(AU_CUE_HEALTH_RESTORED);
            audio->StopSnapshot(0);
            PushSnapshot(AU_SNAPSHOT_DEATH);
            // An earlier script is released before the member is overwritten; otherwise its
            // reference would be lost while it may still be running.
            ReleaseDownedScript();
            m_downedScript = CreateScriptForFile(SCRIPT_DOWNED);
            return;
        case AU_CUE_DEATH_STATE_END:
            m_health.m_target = 0.0f;
            m_healthState = AU_HEALTH_NORMAL;
            PopSnapshot(AU_SNAPSHOT_DEATH);
            ReleaseDownedScript();
            return;
        default:
            PlayCueKey(number);
            return;
    }
}

// Feeds health into the state machine as a fraction of full health. The target is how strongly the
// mix is colored: at 0.5 it is (1 - 0.5) * 0.6 = 0.3, at 0.2 it is 0.48.
void CContext::SetHealth(float fraction, bool downed) {
    if (downed) {
        Downed();
        return;
    }
    switch (m_healthState) {
        case AU_HEALTH_NORMAL:
            // The cue sounds once per crossing, since the state changes with it. At exactly 0.6
            // neither this test nor the one for low health fires, so the state stays as it is.
            if (fraction < 0.6f) {
                m_healthState = AU_HEALTH_LOW;
                m_health.m_target = (1.0f - fraction) * 0.6f;
                PlayCueKey(AU_CUE_LOW_HEALTH);
            }
            return;
        case AU_HEALTH_LOW:
            if (fraction > 0.6f) {
                m_healthState = AU_HEALTH_NORMAL;
                m_health.m_target = 0.0f;
                PlayCueKey(AU_CUE_HEALTH_RESTORED);
            } else {
                m_health.m_target = (1.0f - fraction) * 0.6f;
            }
            return;
        case AU_HEALTH_DEFEATED:
            // Starts from a floor of 0.3 at full health and reaches 1.0 at none.
            m_health.m_target = (1.0f - fraction) * 0.7f + 0.3f;
            return;
        // Downed and death ignore health reports; a cue such as AU_CUE_RALLIED or
        // AU_CUE_DEATH_STATE_END leads out of them.
        default:
            return;
    }
}

//============================================================================
// Developer commands
//============================================================================

void CContext::Print(const std::u16string& text) {
    m_host->PrintText(text.c_str());
}

void CContext::FlushLog() {
    for (const std::u16string& line : CAuLogCapture::Get().Take())
        Print(line);
}

// Splits the text at white space and runs the words from left to right, so one line may hold
// several commands, such as "mute debuglevel info". A mistake prints the usage and drops the rest,
// but commands before it have already taken effect. Null or blank text prints the usage too.
void CContext::RunTestCommand(const wchar* text) {
    std::vector<std::u16string> tokens;
    std::u16string current;
    for (const wchar* c = text ? text : u""; ; ++c) {
        // The terminator is handled like a separator, so the last word is stored before the loop
        // ends.
        if (!*c || *c == u' ' || *c == u'\t' || *c == u'\n' || *c == u'\r') {
            if (!current.empty())
                tokens.push_back(std::move(current));
            // Needed after the move as well, since a moved-from string has no guaranteed content.
            current.clear();
            if (!*c)
                break;
        } else {
            current += *c;
        }
    }
    Audio::IContext* audio = AudioContext();
    auto toggle = [this](bool* flag, const char* on, const char* off) {
        *flag = !*flag;
        if (on)
            Print(Ascii(*flag ? on : off));
    };
    size_t i = 0;
    if (tokens.empty()) {
        Print(USAGE);
        return;
    }
    while (i < tokens.size()) {
        const std::u16string& command = tokens[i++];
        if (EqualsIgnoreCase(command, u"armor")) {
            toggle(&m_debugArmor, "Audio armor debugging turned on", "Audio armor debugging turned off");
        } else if (EqualsIgnoreCase(command, u"combat")) {
            toggle(&m_debugCombat, "Audio combat debugging turned on", "Audio combat debugging turned off");
        } else if (EqualsIgnoreCase(command, u"debug")) {
            m_debugPanel = !m_debugPanel;
            // The member follows the panel, so the command alternates between opening and closing;
            // Shutdown clears it.
            if (m_debugPanel)
                AudioServicesContext()->OpenPanel();
            else
                AudioServicesContext()->ClosePanel();
        } else if (EqualsIgnoreCase(command, u"debuglevel")) {
            if (i >= tokens.size()) {
                Print(USAGE);
                return;
            }
            // The word is consumed even if it is none of the four levels, in which case nothing
            // changes and nothing is printed.
            const std::u16string& level = tokens[i++];
            if (EqualsIgnoreCase(level, u"off")) {
                audio->SetLogLevel(0);
                Print(u"Audio debugging turned off");
            } else if (EqualsIgnoreCase(level, u"info")) {
                audio->SetLogLevel(1);
                Print(u"Audio debugging set to level INFO");
            } else if (EqualsIgnoreCase(level, u"warning")) {
                audio->SetLogLevel(2);
                Print(u"Audio debugging set to level WARNING");
            } else if (EqualsIgnoreCase(level, u"error")) {
                audio->SetLogLevel(3);
                Print(u"Audio debugging set to level ERROR");
            }
        } else if (EqualsIgnoreCase(command, u"debugmap")) {
            // Without a map the command is skipped and the words after it still run.
            if (!MapThunkIsMapCreated())
                continue;
            toggle(&m_debugMap, "Audio map debugging turned on", "Audio map debugging turned off");
            if (auto* mapAudio = dynamic_cast<NMap::MapAudio::IMapAudioContext*>(MapThunkGetAudio()))
                mapAudio->SetDebugLog(m_debugMap);
        } else if (EqualsIgnoreCase(command, u"mute")) {
            toggle(&m_mute, "Audio muted", "Audio unmuted");
            audio->SetMute(m_mute ? 1 : 0);
        } else if (EqualsIgnoreCase(command, u"scan")) {
            toggle(&m_debugScan, "Terrain debug scan turned on", "Terrain debug scan turned off");
        } else if (EqualsIgnoreCase(command, u"solocategory")) {
            if (i >= tokens.size()) {
                Print(USAGE);
                return;
            }
            const std::u16string& category = tokens[i++];
            if (EqualsIgnoreCase(category, u"off")) {
                Print(u"Solo category function turned off.");
                audio->SetSoloFilter(0);
            } else {
                Print(u"Solo category set to: " + category);
                // The engine filters by token, so the typed name is hashed here; 0 in the branch
                // above lifts the filter.
                audio->SetSoloFilter(TokenFromString(category.c_str()));
            }
        } else if (EqualsIgnoreCase(command, u"terrain")) {
            toggle(&m_debugTerrain, "Audio terrain debugging turned on", "Audio terrain debugging turned off");
        } else if (EqualsIgnoreCase(command, u"visualize")) {
            m_visualize = !m_visualize;
        } else if (EqualsIgnoreCase(command, u"voice")) {
            if (i >= tokens.size()) {
                Print(USAGE);
                return;
            }
            const std::u16string& number = tokens[i++];
            uint32_t id = 0;
            bool digits = !number.empty();
            for (char16_t c : number) {
                // The limit is checked before the multiplication: at most 268,435,455 * 10 + 9 =
                // 2,684,354,559, which still fits into 32 bits. Longer numbers count as invalid
                // and print the usage.
                if (c < u'0' || c > u'9' || id > 0x0FFFFFFF) {
                    digits = false;
                    break;
                }
                id = id * 10 + static_cast<uint32_t>(c - u'0');
            }
            if (!digits) {
                Print(USAGE);
                return;
            }
            if (Audio::IScript* voice = audio->CreateVoiceScript(static_cast<int>(id), nullptr, 0)) {
                voice->Start();
                // Only this function's reference is given up; no member keeps the voice, so it
                // cannot be stopped from here later.
                voice->Release();
            }
            Print(Ascii("Playing voice id: ") + Ascii(std::to_string(id).c_str()));
        } else {
            Print(USAGE);
            return;
        }
    }
}

}  // namespace Au

//============================================================================
// Access
//============================================================================

namespace {

// Created on first use, which avoids depending on the order in which globals of different files
// are set up.
Au::CContext& BuiltIn() {
    static Au::CContext s_context;
    return s_context;
}

// Borrowed, not owned: whoever installs a context must set null again before destroying it.
Au::IAuContext* s_override = nullptr;

}  // namespace

Au::IAuContext* AuContext() {
    return s_override ? s_override : &BuiltIn();
}

void AuContextSet(Au::IAuContext* context) {
    s_override = context;
}

void AuContextSetHost(Au::IAuHost* host) {
    // Always reaches the built-in context, even while another one is installed, so the host is in
    // place once that one is removed.
    BuiltIn().SetHost(host);
}

void AuPlayUiSound(uint32_t sound) {
    // Goes through AuContext(), so an installed test context receives the cue instead of the
    // engine.
    AuContext()->PlayCue(sound);
}
