/*
 * Runs the audio engine on its own update thread and gives the rest of the program a thread-aware
 * front to it. Initialize starts the thread and blocks until EngineStart reports success or
 * failure; ThreadProc then repeats EnginePass until Shutdown stops it, and EngineShutdown tears
 * everything down on that same thread. Requests such as playing music or starting a snapshot
 * travel as cues: PostCue queues them, and the pass dispatches them to HandleCue while holding
 * m_lock. Calls that create emitters or scripts take m_lock directly, so they cannot overlap that
 * part of a pass. Figures and the spectrum have separate locks, and the free functions at the end
 * forward to one static context.
 */
#include "Engine/Audio/AuContext.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
constexpr uint32_t UPDATE_WAIT_MS = 33;
constexpr uint32_t VOICE_SCAN_MS = 5000;
constexpr float PLAYLIST_RETRY_SECONDS = 0.02f;  // a playlist file still being read
constexpr uint32_t LOG_FLAGS = AUDIO_LOG_TO_DEBUGGER | AUDIO_LOG_TO_MEMORY;
constexpr float BYTES_PER_MIB = 1048576.0f;

// The voice-chat programs, by the names of their Linux executables.
const char* const VOICE_CHAT_NAMES[] = {"mumble", "ts3client_linux_amd64", "ts3client_linux_x86", "teamspeak",
                                        "ventrilo", nullptr};
const char* const* s_voiceChatNames = VOICE_CHAT_NAMES;

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

uint64_t NowMicroseconds() {
    return TimePerfTicksToMicroseconds(TimeGetPerfCounter());
}

// Compares whole names without regard to case. The loop ends when either string does, so the last
// comparison is true only if both ended together: "Mumble" matches "mumble", but "mumble-x" does
// not, because '-' is compared with the terminator.
bool NameMatches(const char* name, const char* wanted) {
    for (; *name && *wanted; ++name, ++wanted) {
        if (std::tolower(static_cast<unsigned char>(*name)) != std::tolower(static_cast<unsigned char>(*wanted)))
            return false;
    }
    return *name == *wanted;
}

// Whether a process runs one of the names: the basenames of /proc/<pid>/exe,
// compared whole (the kernel's comm is cut to 15 characters).
bool ScanProcesses(const char* const* names) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        // The longest directory entry name is 255 characters, so "/proc/" (6), the name, "/exe"
        // (4) and the terminator need at most 266 bytes.
        char link[300];
        char target[4096];
        std::snprintf(link, sizeof(link), "/proc/%s/exe", entry->d_name);
        // readlink does not terminate its result, so one byte of the buffer is held back for the
        // zero written below.
        const ssize_t length = readlink(link, target, sizeof(target) - 1);
        // Kernel threads have no executable link, and links of other users' processes may be
        // unreadable; such entries are passed over and the scan goes on.
        if (length <= 0)
            continue;
        target[length] = 0;
        const char* base = std::strrchr(target, '/');
        base = base ? base + 1 : target;
        for (const char* const* name = names; *name && !found; ++name)
            found = NameMatches(base, *name);
        if (found)
            break;
    }
    closedir(proc);
    return found;
}

// Rejoins the two halves that PostCueDelayed splits a token into: a is the low 32 bits, b the high
// 32. For 0x1122334455667788, a is 0x55667788 and b is 0x11223344.
uint64_t TokenOf(uint32_t a, uint32_t b) {
    return uint64_t(a) | (uint64_t(b) << 32);
}

}  // namespace

// ---------------------------------------------------------------------------
// Cue queue.

CCueQueue::CCueQueue() {
    m_queue.SetLinkOffset(ListLinkOffset(&CueNode::priority));
}

CCueQueue::~CCueQueue() {
    Flush(1);
}

// Queues a cue to fall due after the delay; a zero or negative delay makes it due at once. The
// delay is capped at 2.0e9 ms, below 2^31, because Dispatch compares times by a signed 32-bit
// difference and a longer delay would look as if it had already passed.
void CCueQueue::Post(int type, uint32_t a, uint32_t b, float delaySeconds) {
    const float ms = delaySeconds > 0.0f ? std::min(delaySeconds * 1000.0f, 2.0e9f) : 0.0f;
    CueNode* cue = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CueNode)();
    cue->type = type;
    cue->a = a;
    cue->b = b;
    cue->priority.due = TimeGetMs() + uint32_t(ms);
    CCritSectLock lock(m_lock);
    // The number is drawn under the same lock as the insertion, so two threads cannot get the same
    // one and numbers rise in the order cues enter the queue.
    cue->priority.order = m_posted++;
    m_queue.Add(cue);
}

// Hands over due cues until the top one lies in the future or the handler declines. The queue lock
// stays held during HandleCue, which may itself post a cue, so this relies on the lock being
// re-entrant. Without a handler, due cues are dropped.
void CCueQueue::Dispatch() {
    CCritSectLock lock(m_lock);
    const uint32_t now = TimeGetMs();
    while (CueNode* top = m_queue.Top()) {
        // The signed difference survives the wrap of the millisecond counter. With now at
        // 0xFFFFFFF0 and a cue due 32 ms later at 0x00000010, the difference is -32, so the cue
        // waits; a plain comparison would have fired it early.
        if (int32_t(now - top->priority.due) < 0)
            break;
        // Checked before the pop, so a declined cue keeps its place and is offered again at the
        // next dispatch.
        if (m_handler && !m_handler->CanHandleCue())
            break;
        m_queue.Pop();
        // The fields are copied out because the node is freed before the handler runs.
        const int type = top->type;
        const uint32_t a = top->a, b = top->b;
        MemDelete(top);
        if (m_handler)
            m_handler->HandleCue(type, a, b);
    }
}

// Empties the queue, or with all == 0 removes just the cues of type 0. The others are set aside
// while the queue is drained and then put back with their due times and order numbers unchanged,
// so their sequence holds.
void CCueQueue::Flush(int all) {
    CCritSectLock lock(m_lock);
    TFArray<CueNode*> kept;
    while (CueNode* cue = m_queue.Pop()) {
        if (all || cue->type == 0)
            MemDelete(cue);
        else
            kept.Add(cue);
    }
    for (CueNode* cue : kept)
        m_queue.Add(cue);
}

uint32_t CCueQueue::Count() {
    CCritSectLock lock(m_lock);
    return m_queue.Count();
}

// ---------------------------------------------------------------------------
// Properties.

CPropertyManager::~CPropertyManager() {
    Clear();
}

// Linear search that takes no lock itself; callers hold m_lock around it.
PropertyEntry* CPropertyManager::Find(uint64_t name) {
    for (PropertyEntry* entry : m_entries) {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

// Returns the entry for a name, making a zeroed one if there is none. Entries are allocated one by
// one, so the pointer stays valid when the array grows, up to the next Clear. SetFloat and
// SetToken call this with the lock already held, which again needs a re-entrant lock.
PropertyEntry* CPropertyManager::FindOrAdd(uint64_t name) {
    CCritSectLock lock(m_lock);
    if (PropertyEntry* entry = Find(name))
        return entry;
    PropertyEntry* entry = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, PropertyEntry)(PropertyEntry{name, 0.0f, 0, {}});
    m_entries.Add(entry);
    return entry;
}

// An entry carries either a float or a token: setting one zeroes the other. CopyPropertyToScript
// relies on this to tell which kind it has.
void CPropertyManager::SetFloat(uint64_t name, float value) {
    CCritSectLock lock(m_lock);
    PropertyEntry* entry = FindOrAdd(name);
    entry->value = value;
    entry->token = 0;
}

void CPropertyManager::SetToken(uint64_t name, uint64_t value) {
    CCritSectLock lock(m_lock);
    PropertyEntry* entry = FindOrAdd(name);
    entry->value = 0.0f;
    entry->token = value;
}

// Returns whether the name exists. An entry last set as a token returns 1 with a value of 0.0, so
// the result alone does not prove that a float was stored.
int CPropertyManager::GetFloat(uint64_t name, float* out) {
    CCritSectLock lock(m_lock);
    const PropertyEntry* entry = Find(name);
    *out = entry ? entry->value : 0.0f;
    return entry != nullptr;
}

int CPropertyManager::GetToken(uint64_t name, uint64_t* out) {
    CCritSectLock lock(m_lock);
    const PropertyEntry* entry = Find(name);
    *out = entry ? entry->token : 0;
    return entry != nullptr;
}

int CPropertyManager::Count() {
    CCritSectLock lock(m_lock);
    return int(m_entries.Count());
}

// Returns 0 for an index out of range. Count and NameAt lock separately, so a caller that walks
// the indexes while another thread clears the list can meet zeros.
uint64_t CPropertyManager::NameAt(int index) {
    CCritSectLock lock(m_lock);
    return index >= 0 && uint32_t(index) < m_entries.Count() ? m_entries[uint32_t(index)]->name : 0;
}

void CPropertyManager::Clear() {
    CCritSectLock lock(m_lock);
    for (PropertyEntry* entry : m_entries)
        MemDelete(entry);
    m_entries.SetCount(0);
}

// ---------------------------------------------------------------------------
// Context.

CContext::CContext() {
    m_cues.SetHandler(this);
}

CContext::~CContext() = default;

// Replaces the list of process names, or restores the built-in one on null. Just the pointer is
// kept, so the array must outlive its use and must end in a null entry, which is where
// ScanProcesses stops.
void CContext::SetVoiceChatNamesForTest(const char* const* names) {
    s_voiceChatNames = names ? names : VOICE_CHAT_NAMES;
}

void CContext::PostCue(int type, uint64_t token) {
    PostCueDelayed(type, token, 0.0f);
}

// Cues posted while the engine is not initialized are dropped, not kept for a later start. A delay
// of exactly zero also wakes the update thread; a delayed cue is picked up by a later pass.
void CContext::PostCueDelayed(int type, uint64_t token, float delay) {
    if (!m_initialized)
        return;
    m_cues.Post(type, uint32_t(token), uint32_t(token >> 32), delay);
    if (delay == 0.0f)
        Wake();
}

void CContext::ListEmitter(CEmitter* emitter) {
    CCritSectLock lock(m_lock);
    EmitterList(emitter);
}

// The flag is raised before the thread is woken, so that the pass this triggers sees itself as
// early and leaves the processor figure alone.
void CContext::Wake() {
    m_wokenEarly = 1;
    if (m_thread)
        m_thread->Wake();
}

int CContext::TakeWakeForTest() {
    const int woken = m_wokenEarly;
    m_wokenEarly = 0;
    return woken;
}

// Starts the engine and returns once the update thread has either finished EngineStart or given
// up. The calling thread becomes the interface thread that Update must run on. A null settingsFile
// leaves any stored path or pending image in place, which the restart after a settings load
// depends on.
void CContext::Initialize(const wchar* options, const wchar* settingsFile, IContextNotify* observer) {
    ASSERTMSG(!m_initialized, "m_initialized == false");
    if (m_thread) {
        // A start that failed left its ended thread behind.
        m_thread->Stop();
        m_thread->Release();
        m_thread = nullptr;
    }
    m_forceStereo = 0;
    m_largeBuffer = 0;
    m_noDsp = 0;
    bool log = false;
    m_haveOptions = options != nullptr;
    if (options) {
        // Going through a local buffer keeps source and destination apart even if options points
        // at m_options.
        wchar copy[AUDIO_OPTIONS_CHARS];
        StrCopy(copy, options, AUDIO_OPTIONS_CHARS);
        StrCopy(m_options, copy, AUDIO_OPTIONS_CHARS);
        // The switches are found as case-insensitive substrings, so their order and separators do
        // not matter.
        m_forceStereo = StrStrI(options, u"forcestereo") != nullptr;
        m_largeBuffer = StrStrI(options, u"largebuffer") != nullptr;
        log = StrStrI(options, u"log") != nullptr;
        m_noDsp = StrStrI(options, u"nodsp") != nullptr;
    }
    uint32_t flags = LOG_FLAGS;
    if (log) {
        AudioLogSetLevel(1);
        flags |= AUDIO_LOG_TO_FILE;
    }
    AudioLogOpen(flags);
    AudioLogPrint(AUDIO_LOG_INFO, u"Audio engine initializing...");
    m_observer = observer;
    if (settingsFile) {
        StrCopy(m_settingsPath, settingsFile, AUDIO_PATH_CHARS);
        m_settingsPending = 1;
    }
    m_properties = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CPropertyManager)();
    // The status flags are reset before the thread exists; a leftover m_startFailed or
    // m_initialized would end the wait below too soon.
    m_wokenEarly = 0;
    m_startFailed = 0;
    m_shutdownComplete = 0;
    m_interfaceThreadId = CurrentThreadId();
    ThreadCreate(&CContext::ThreadProc, this, u"Audio Update", &m_thread);
    while (!m_initialized && !m_startFailed)
        ThreadSleep(1);
    if (m_startFailed)
        AudioLogPrint(AUDIO_LOG_ERROR, u"Audio engine initialization failed!");
}

// Body of the update thread. It waits up to 33 ms and then sleeps 1 ms, so with no wakes there are
// at most about 29 passes a second (1000 / 34). EngineShutdown also runs after a failed start,
// since Shutdown waits for m_shutdownComplete in that case too.
uint32_t CContext::ThreadProc(IThreadContext* context, void* param) {
    auto* self = static_cast<CContext*>(param);
    if (self->EngineStart()) {
        ThreadSleep(1);
        for (;;) {
            const uint32_t wait = context->Wait(UPDATE_WAIT_MS);
            if (wait == THREAD_WAIT_STOP)
                break;
            self->EnginePass(self->m_wokenEarly != 0);
            ThreadSleep(1);
        }
    }
    self->EngineShutdown();
    return 0;
}

// Brings the engine up on the update thread. The device comes first because its failure ends the
// start: m_startFailed then releases the loop in Initialize. The settings are applied once the
// master group, cache and script machine exist.
bool CContext::EngineStart() {
    m_updateThreadId = CurrentThreadId();
    AudioDeviceSetUpdateActive(1);
    ScanVoiceChat();
    IDevice* device = AudioDevice();
    if (!device->Init(m_forceStereo, m_largeBuffer)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Audio initialization failed. Could not initialize audio device.");
        AudioDeviceSetUpdateActive(0);
        m_startFailed = 1;
        return false;
    }
    m_speakerMode = device->GetSpeakerMode();
    AudioClockStart();
    CreateMasterGroup();
    AudioCacheStart();
    ScriptMachineStart();
    // Gives the first timed pass a starting point for its interval.
    m_lastPassEnd = NowMicroseconds();
    ApplyPendingSettings();
    // Set before the master control is made, because CreateVolumeControl passes this flag on. It
    // also lets Initialize return.
    m_initialized = 1;
    m_masterControl = CreateVolumeControl(MASTER_VOLUME_TOKEN);
    AudioDeviceSetUpdateActive(0);
    return true;
}

// An image in memory takes precedence over a file path. The image is freed once loaded, while the
// path stays and is read again at each later start that finds no image.
void CContext::ApplyPendingSettings() {
    if (m_settingsImage.Count()) {
        AudioSettingsLoadMemory(m_settingsImage.Ptr(), m_settingsImage.Count());
        m_settingsImage.SetCapacity(0, 0);
    } else if (m_settingsPath[0]) {
        AudioSettingsLoadFile(m_settingsPath);
    }
    m_settingsPending = 0;
}

void CContext::ScanVoiceChat() {
    m_voiceChatRunning = ScanProcesses(s_voiceChatNames);
    m_lastVoiceScan = TimeGetMs();
}

// One turn of the engine, on the update thread alone. Settings, volumes and music are brought up
// to date first, then cues, emitters and scripts under m_lock, then the listener, figures and
// spectrum, and last the device update that ends the pass.
void CContext::EnginePass(bool early) {
    ASSERTMSG(m_updateThreadId == CurrentThreadId(), "m_updateThreadId == ThreadGetCurrentId()");
    AudioDeviceSetUpdateActive(1);
    IDevice* device = AudioDevice();
    if (m_reloadWhileRunning && m_settingsPending)
        ApplyPendingSettings();
    const uint64_t t0 = NowMicroseconds();
    if (TimeGetMs() - m_lastVoiceScan >= VOICE_SCAN_MS)
        ScanVoiceChat();
    AudioClockTick();

    // Mute wins over voice chat: muted gives 0, a running voice-chat program gives
    // m_voiceChatVolume, and otherwise the master group plays at 1.
    const float target = m_muted ? 0.0f : m_voiceChatRunning ? m_voiceChatVolume : 1.0f;
    m_masterControl->SetVolume(target, 0.0f);
    UpdateVolumeGroups();
    AudioSettingsUpdate();
    MusicStackUpdate();
    m_musicPlaying = MusicStackIsPlaying();
    m_musicActive = MusicStackIsActive();
    m_currentMusic = MusicStackCurrent();

    const uint32_t deviceMemory = device->GetMemoryUsed();
    const uint64_t objectMemory = AudioObjectMemory();
    AudioCacheUpdate(deviceMemory + objectMemory);
    m_player.Update(AudioTotalTime(), AudioWorldScale());

    uint32_t emitters = 0, scripts = 0, children = 0;
    {
        CCritSectLock lock(m_lock);
        m_cues.Dispatch();
        EmittersUpdate(m_listenerEnvironment);
        emitters = EmitterCount();
        ScriptsUpdate(&scripts, &children);
    }

    const float scale = AudioWorldScale();
    // m_listener holds position in 0-2, forward in 3-5 and up in 6-8. The position and velocity
    // are scaled to the device's units; the two directions are passed as they are. The velocity is
    // the player's, not the listener's.
    const float position[3] = {m_listener[0] * scale, m_listener[1] * scale, m_listener[2] * scale};
    const float velocity[3] = {m_player.velocity[0] * scale, m_player.velocity[1] * scale,
                               m_player.velocity[2] * scale};
    device->SetListener(position, velocity, m_listener + 3, m_listener + 6);
    AudioLogFrameMarker();

    float levels[2] = {};
    device->GetWaveData(&levels[0], 1, 0);
    device->GetWaveData(&levels[1], 1, 1);
    // Works on a local copy that starts from the previous figures, so a slot not refreshed this
    // time, such as stats[3] on an early pass, keeps its last value.
    float stats[CONTEXT_STAT_COUNT] = {};
    {
        CCritSectLock lock(m_statsLock);
        std::memcpy(stats, m_stats, sizeof(stats));
    }
    m_outputLevel[0] = levels[0];
    m_outputLevel[1] = levels[1];
    // Must come before the sum in stats[15], which reads stats[12] from the range handed over
    // here.
    AudioCacheGetFigures(stats + 11);
    device->GetCpuUsage(&stats[0], &stats[1], &stats[2]);
    stats[5] = float(emitters);
    stats[6] = float(scripts);
    stats[7] = float(children);
    stats[9] = float(deviceMemory) / BYTES_PER_MIB;
    stats[10] = float(objectMemory) / BYTES_PER_MIB;
    stats[15] = stats[9] + stats[10] + stats[12];
    {
        CCritSectLock lock(m_spectrumLock);
        // The buffer stays empty until someone calls GetSpectrum, so no spectrum is asked of the
        // device before then.
        if (m_spectrum.Count())
            device->GetSpectrum(m_spectrum.Ptr(), m_spectrum.Count());
    }
    stats[8] = float(device->GetChannelsPlaying());
    // Share of time spent in the pass, in percent: a pass of 2000 us that ends 40000 us after the
    // last timed one gives 5. Early passes are left out, because the short gap before them would
    // inflate the figure; m_lastPassEnd then also stays put.
    if (!early) {
        const uint64_t t1 = NowMicroseconds();
        if (t1 > m_lastPassEnd)
            stats[3] = float(double(t1 - t0) / double(t1 - m_lastPassEnd) * 100.0);
        m_lastPassEnd = t1;
    }
    m_wokenEarly = 0;
    stats[4] = stats[0] + stats[1] + stats[2] + stats[3];
    {
        CCritSectLock lock(m_statsLock);
        std::memcpy(m_stats, stats, sizeof(stats));
    }
    device->Update();
    AudioDeviceSetUpdateActive(0);
}

// Tears down in dependency order, holding m_lock throughout so that no emitter or script can be
// created meanwhile. Trackers and snapshot nodes leave the music stack and mixer before they are
// deleted, and the master control is released before the volume groups are freed. It must also
// cope with a failed start, hence the null check on the control.
void CContext::EngineShutdown() {
    CCritSectLock lock(m_lock);
    AudioDeviceSetUpdateActive(1);
    ScriptsShutdown();
    ScriptMachineStop();
    EmittersShutdown();
    ExternalPlaylistsShutdown();
    AudioCacheShutdown();
    for (MusicTracker* tracker : m_musicTrackers) {
        MusicStackRemove(tracker);
        MemDelete(tracker);
    }
    m_musicTrackers.SetCount(0);
    for (SnapshotNode* node : m_snapshots) {
        MixerStopSnapshot(node);
        MemDelete(node);
    }
    m_snapshots.SetCount(0);
    m_cues.Flush(1);
    AudioSettingsUnload();
    AudioDevice()->Shutdown();
    if (m_masterControl) {
        m_masterControl->Release();
        m_masterControl = nullptr;
    }
    FreeVolumeGroups();
    AudioLogPrint(AUDIO_LOG_INFO, u"Audio engine shut down");
    AudioLogClose();
    m_initialized = 0;
    m_reloadWhileRunning = 0;
    m_settingsPending = 0;
    AudioDeviceSetUpdateActive(0);
    // Comes after all other state is reset, since Shutdown spins on this flag and then frees the
    // properties.
    m_shutdownComplete = 1;
}

void CContext::SetVolumeScale(float scale) {
    m_volumeScale = std::clamp(scale, 0.0f, 1.0f);
    if (!m_scaleControl)
        m_scaleControl = CreateVolumeControl(MASTER_VOLUME_TOKEN);
    if (m_scaleControl)
        m_scaleControl->SetVolume(m_volumeScale, 0.0f);
}

// Stops the thread and waits for its teardown. It goes ahead after a failed start as well, and a
// second call returns early because both flags are then clear.
void CContext::Shutdown() {
    if (m_scaleControl) {
        m_scaleControl->Release();
        m_scaleControl = nullptr;
    }
    if (!m_initialized && !m_startFailed)
        return;
    if (m_thread) {
        m_thread->Stop();
        m_thread->Release();
        m_thread = nullptr;
    }
    while (!m_shutdownComplete)
        ThreadSleep(1);
    m_startFailed = 0;
    if (m_properties) {
        // Freed after the thread has finished. Initialize makes a new, empty manager, so global
        // properties do not survive a restart.
        MemDelete(m_properties);
        m_properties = nullptr;
    }
}

// The interface thread's share of the work, which queries the observer. TryEnter keeps this thread
// from stalling: if the engine thread holds m_lock, this call does nothing and the next one tries
// again.
void CContext::Update() {
    if (!m_initialized)
        return;
    ASSERTMSG(m_interfaceThreadId == CurrentThreadId(), "m_interfaceThreadId == ThreadGetCurrentId()");
    if (!m_lock.TryEnter())
        return;
    if (m_observer && m_initialized && !m_shutdownComplete) {
        // Serves one kind of ray per call, occlusion and reverb in turn, which spreads the cost of
        // the observer's ray tests.
        if (m_rayTurn == 0)
            OcclusionServeRay(m_observer, m_player.position, AudioWorldScale());
        else
            ReverbServeRay(m_observer);
        m_rayTurn = m_rayTurn ? 0 : 1;
        m_listenerEnvironment = m_observer->GetEnvironment(m_player.position);
    }
    EmittersRefreshPositions();
    m_lock.Leave();
}

void CContext::Restart() {
    wchar options[AUDIO_OPTIONS_CHARS];
    // Initialize writes m_options, so it is given a separate copy.
    StrCopy(options, m_options, AUDIO_OPTIONS_CHARS);
    // The restart keeps the options and observer of the start before it.
    Initialize(m_haveOptions ? options : nullptr, nullptr, m_observer);
}

// Keeps a copy of the image for the next start. A running engine is shut down and restarted to
// take it in; otherwise the image waits for Initialize.
void CContext::LoadSettingsFromMemory(const void* image, unsigned size) {
    const int wasInitialized = m_initialized;
    if (wasInitialized)
        Shutdown();
    m_settingsImage.SetCount(0);
    m_settingsImage.AddArray(static_cast<const uint8_t*>(image), size);
    // These flags are set after Shutdown because EngineShutdown clears both of them.
    m_settingsPending = 1;
    m_reloadWhileRunning = wasInitialized;
    if (wasInitialized)
        Restart();
}

// Works like the memory variant with a stored path; a null path becomes an empty one, which
// ApplyPendingSettings treats as no file.
void CContext::LoadSettingsFromFile(const wchar* path) {
    const int wasInitialized = m_initialized;
    if (wasInitialized)
        Shutdown();
    StrCopy(m_settingsPath, path ? path : u"", AUDIO_PATH_CHARS);
    m_settingsPending = 1;
    m_reloadWhileRunning = wasInitialized;
    if (wasInitialized)
        Restart();
}

IVolumeControl* CContext::CreateVolumeControl(uint64_t group) {
    return Audio::CreateVolumeControl(group, m_initialized != 0);
}

void CContext::GetMusicStackText(TStrArray16* text) {
    text->SetCount(0);
    if (text->Capacity() < 1024)
        text->SetCapacity(1024, 0);
    text->Add(0);
}

// out must have room for CONTEXT_STAT_COUNT floats. The lock guarantees that all of them come from
// the same pass.
void CContext::GetStats(void* out) {
    CCritSectLock lock(m_statsLock);
    std::memcpy(out, m_stats, sizeof(m_stats));
}

int CContext::GetPropertyToken(uint64_t name, uint64_t* out) {
    *out = 0;
    return m_initialized && m_properties ? m_properties->GetToken(name, out) : 0;
}

int CContext::GetPropertyFloat(uint64_t name, float* out) {
    *out = 0.0f;
    return m_initialized && m_properties ? m_properties->GetFloat(name, out) : 0;
}

void CContext::SetPropertyToken(uint64_t name, uint64_t value) {
    if (m_initialized && m_properties)
        m_properties->SetToken(name, value);
}

void CContext::SetPropertyFloat(uint64_t name, float value) {
    if (m_initialized && m_properties)
        m_properties->SetFloat(name, value);
}

int CContext::GetPropertyCount() {
    return m_initialized && m_properties ? m_properties->Count() : 0;
}

uint64_t CContext::GetPropertyName(int index) {
    return m_initialized && m_properties ? m_properties->NameAt(index) : 0;
}

// Carries the priority inside the cue type, as the 64-bit token fills both payload words: priority
// 3 is posted as CUE_PLAY_MUSIC + 3, and HandleCue subtracts the base again. An out-of-range
// priority must be replaced first, or the sum could land on another cue's type.
void CContext::PlayMusic(uint64_t music, int priority) {
    if (priority < PRIORITY_LOWEST || priority > PRIORITY_HIGHEST) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Invalid music priority, setting to normal");
        priority = PRIORITY_NORMAL;
    }
    PostCue(CUE_PLAY_MUSIC + priority, music);
}

void CContext::SetLogLevel(int level) {
    AudioLogSetLevel(level);
}

void CContext::SetLogCallback(ContextLogCallback callback) {
    AudioLogSetCallback(callback);
}

void CContext::TakeLogText(TStrArray16* text) {
    AudioLogTakeText(text);
}

void CContext::SetListener(const float* position, const float* forward, const float* up) {
    std::memcpy(m_listener, position, 3 * sizeof(float));
    std::memcpy(m_listener + 3, forward, 3 * sizeof(float));
    std::memcpy(m_listener + 6, up, 3 * sizeof(float));
}

void CContext::SetListener(const float* position, const float* forward) {
    static const float UP[3] = {0.0f, 0.0f, -1.0f};
    SetListener(position, forward, UP);
}

IEmitter* CContext::CreateEmitter(IEmitterNotify* notify) {
    CCritSectLock lock(m_lock);
    return EmitterCreate(notify);
}

void CContext::CreateExternalPlaylist(const wchar* path, uint64_t token) {
    {
        // Before the start (or without sound) nothing is kept: no cue would
        // open it, and its token would refuse a later registration.
        CCritSectLock lock(m_lock);
        if (!m_initialized || !ExternalPlaylistRegister(path, token))
            return;
    }
    // Posted once m_lock is released, so the thread this wakes does not have to wait for the
    // caller.
    PostCue(CUE_OPEN_PLAYLISTS, 0);
}

IScript* CContext::CreateScript(const wchar* file, IEmitter* emitter) {
    CCritSectLock lock(m_lock);
    return ScriptCreateFromFile(file, emitter);
}

IScript* CContext::CreateScriptFromMemory(const void* image, unsigned size, IEmitter* emitter) {
    CCritSectLock lock(m_lock);
    return ScriptCreateFromMemory(image, size, emitter);
}

IScript* CContext::CreateVoiceScript(int voiceId, IEmitter* emitter, uint64_t category) {
    CCritSectLock lock(m_lock);
    return ScriptCreateVoice(voiceId, emitter, category);
}

// A name that does not exist is first added with zero, so the script receives the float 0.0 and
// the global list gains an entry. A nonzero token marks a token property; anything else is copied
// as a float.
void CContext::CopyPropertyToScript(uint64_t name, IScript* script) {
    if (!m_initialized || !m_properties || !script)
        return;
    uint64_t token = 0;
    float value = 0.0f;
    m_properties->FindOrAdd(name);
    m_properties->GetToken(name, &token);
    m_properties->GetFloat(name, &value);
    if (token)
        script->SetPropertyToken(name, token);
    else
        script->SetPropertyFloat(name, value);
}

void CContext::SetPlayerPosition(const float* position) {
    m_player.SetPosition(position);
}

// Channels 0 and 1 give their own level, and any other number gives the mean: 0.2 and 0.6 yield
// 0.4.
float CContext::GetOutputLevel(int channel) {
    if (channel == 0 || channel == 1)
        return m_outputLevel[channel];
    return (m_outputLevel[0] + m_outputLevel[1]) * 0.5f;
}

// Sizes the shared buffer on demand, and passes fill it from then on. A call that enlarges it
// returns zeros, since no pass has filled the new buffer yet. The buffer does not shrink, so a
// smaller request reads the start of a longer spectrum.
void CContext::GetSpectrum(float* out, unsigned count) {
    CCritSectLock lock(m_spectrumLock);
    if (m_spectrum.Count() < count) {
        m_spectrum.SetCount(0);
        for (unsigned i = 0; i < count; ++i)
            m_spectrum.Add(0.0f);
    }
    std::memcpy(out, m_spectrum.Ptr(), count * sizeof(float));
}

// Called from Dispatch on the update thread with m_lock held, so the music and snapshot lists it
// changes need no lock of their own. Unknown types are ignored.
void CContext::HandleCue(int type, uint32_t a, uint32_t b) {
    const uint64_t token = TokenOf(a, b);
    switch (type) {
        case CUE_OPEN_PLAYLISTS:
            // A playlist file still being read is looked at again shortly.
            if (ExternalPlaylistsOpen())
                PostCueDelayed(CUE_OPEN_PLAYLISTS, 0, PLAYLIST_RETRY_SECONDS);
            break;
        case CUE_RELEASE_CACHE:
            AudioCacheRelease();
            break;
        case CUE_PLAY_MUSIC:
        case CUE_PLAY_MUSIC + 1:
        case CUE_PLAY_MUSIC + 2:
        case CUE_PLAY_MUSIC + 3:
        case CUE_PLAY_MUSIC + 4:
            PlayMusicInternal(token, type - CUE_PLAY_MUSIC);
            break;
        case CUE_STOP_SNAPSHOT:
            StopSnapshots(token);
            break;
        case CUE_START_SNAPSHOT:
            StartContextSnapshot(token);
            break;
        case CUE_SKIP_MUSIC:
            MusicStackSkip();
            break;
        case CUE_STOP_SCRIPTS:
            ScriptsStopAll();
            break;
        case CUE_STOP_MUSIC:
            StopMusicInternal(token);
            break;
        default:
            break;
    }
}

void CContext::PlayMusicInternal(uint64_t token, int priority) {
    MusicTracker* tracker = nullptr;
    // Trackers that have left the stack are reused before a new one is allocated; the list keeps
    // ownership until EngineShutdown.
    for (MusicTracker* t : m_musicTrackers) {
        if (!t->inStack) {
            tracker = t;
            break;
        }
    }
    if (!tracker) {
        tracker = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, MusicTracker)();
        m_musicTrackers.Add(tracker);
    }
    AudioLogPrint(AUDIO_LOG_INFO, u"CContext::PlayMusicInternal (name = %s, priority = %s)", TokenText(token),
                  MusicPriorityName(priority));
    tracker->token = token;
    tracker->priority = priority;
    MusicStackInsert(tracker);
}

void CContext::StopMusicInternal(uint64_t token) {
    AudioLogPrint(AUDIO_LOG_INFO, u"CContext::StopMusicInternal (name = %s)", TokenText(token));
    // A zero token means all music.
    if (!token) {
        MusicStackStopAll();
        return;
    }
    for (MusicTracker* tracker : m_musicTrackers) {
        if (tracker->token == token) {
            MusicStackStop(tracker);
            return;
        }
    }
}

// Stops the active snapshots with this token, or all active ones for zero. Nodes stay in the list,
// marked inactive, for StartContextSnapshot to reuse.
void CContext::StopSnapshots(uint64_t token) {
    for (SnapshotNode* node : m_snapshots) {
        if (node->active && (!token || node->token == token)) {
            MixerStopSnapshot(node);
            node->active = false;
            node->token = 0;
        }
    }
}

void CContext::StartContextSnapshot(uint64_t token) {
    // One context snapshot is active at a time. As this leaves every node inactive, the search
    // below takes the first one, and a new node is made only when the list is empty.
    StopSnapshots(0);
    SnapshotNode* node = nullptr;
    for (SnapshotNode* n : m_snapshots) {
        if (!n->active) {
            node = n;
            break;
        }
    }
    if (!node) {
        node = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, SnapshotNode)();
        m_snapshots.Add(node);
    }
    node->token = token;
    node->active = true;
    MixerStartSnapshot(node);
}

namespace {

CContext s_context;

StartupExitFn AudioContextStartup() {
    AudioContextSet(&s_context);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_AUDIO, "Engine.AudioContext", AudioContextStartup);

}  // namespace

int AudioEngineNoDsp() {
    return s_context.NoDsp();
}

namespace {
// -1 means no override, so the real state is reported; 0 or more replaces it.
int s_initializedForTest = -1;
}  // namespace

int AudioEngineInitialized() {
    return s_initializedForTest >= 0 ? s_initializedForTest : s_context.IsInitialized();
}

void AudioEngineSetInitializedForTest(int initialized) {
    s_initializedForTest = initialized;
}

void AudioEngineWake() {
    s_context.Wake();
}

int AudioEngineTakeWakeForTest() {
    return s_context.TakeWakeForTest();
}

void AudioEngineListEmitter(CEmitter* emitter) {
    s_context.ListEmitter(emitter);
}

CPropertyManager* AudioEngineGlobalProperties() {
    return s_context.GlobalProperties();
}

// Follows the same rules as PostCueDelayed: dropped before the start, and a delay of zero wakes
// the engine thread.
void AudioEnginePostCue(int type, uint64_t token, float delay) {
    s_context.PostCueDelayed(type, token, delay);
}

uint64_t AudioEngineSoloFilter() {
    return s_context.SoloFilter();
}

int AudioEngineVoiceLanguage() {
    return s_context.VoiceLanguage();
}

void AudioEngineSetVoiceLanguage(int row) {
    s_context.SetVoiceLanguage(row);
}

uint64_t AudioEngineListenerEnvironment() {
    return s_context.ListenerEnvironment();
}

// Copies three floats into the caller's array, as the two functions after it do.
void AudioEngineListenerPosition(float* out) {
    std::memcpy(out, s_context.ListenerPosition(), 3 * sizeof(float));
}

void AudioEngineListenerForward(float* out) {
    std::memcpy(out, s_context.ListenerForward(), 3 * sizeof(float));
}

void AudioEnginePlayerPosition(float* out) {
    std::memcpy(out, s_context.PlayerPosition(), 3 * sizeof(float));
}

}  // namespace Audio
