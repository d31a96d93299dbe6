#pragma once
// The audio engine's context: its update thread "Audio Update" runs the
// device, categories, mixer and music about thirty times a second and the
// context cues posted from any thread. The start-up installs the one global
// instance as AudioContext().

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusic.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Sync.h"
#include "Services/PriQ/PriQ.h"

class IThread;
class IThreadContext;

namespace Audio {

class CEmitter;

constexpr uint32_t CONTEXT_STAT_COUNT = 16;
constexpr uint32_t AUDIO_PATH_CHARS = 260;
constexpr uint32_t AUDIO_OPTIONS_CHARS = 260;

// Context cue types.
enum EContextCue : int {
    CUE_OPEN_PLAYLISTS = 1,
    CUE_RELEASE_CACHE = 2,
    CUE_PLAY_MUSIC = 7,  // 7 to 11: by priority
    CUE_STOP_SNAPSHOT = 12,
    CUE_START_SNAPSHOT = 14,
    CUE_SKIP_MUSIC = 15,
    CUE_STOP_SCRIPTS = 17,
    CUE_STOP_MUSIC = 18,
};

class ICueHandler {
public:
    virtual int CanHandleCue() = 0;
    virtual void HandleCue(int type, uint32_t a, uint32_t b) = 0;
    virtual ~ICueHandler() = default;
};

// The order of cues: by due time (wrap-safe on the millisecond clock), equal
// times in posting order.
struct CueNode;
class CCuePriority : public TBasePriority<CueNode, CCuePriority> {
public:
    uint32_t due = 0;  // ms of the millisecond clock
    uint64_t order = 0;
    bool IsBefore(const CCuePriority& other) const {
        const int32_t d = int32_t(due - other.due);
        return d < 0 || (d == 0 && order < other.order);
    }
};

struct CueNode {
    CCuePriority priority;
    int type = 0;
    uint32_t a = 0, b = 0;
    TObjectMemory<CueNode> counted;
};

// Cues by due time in a priority queue; equal times keep their posting order.
class CCueQueue {
public:
    CCueQueue();
    ~CCueQueue();
    CCueQueue(const CCueQueue&) = delete;
    CCueQueue& operator=(const CCueQueue&) = delete;
    void SetHandler(ICueHandler* handler) { m_handler = handler; }
    void Post(int type, uint32_t a, uint32_t b, float delaySeconds);
    void Dispatch();
    // all 0: only type-0 cues go.
    void Flush(int all);
    uint32_t Count();

private:
    CCritSect m_lock;
    TPriQ<CueNode, CCuePriority> m_queue;
    uint64_t m_posted = 0;
    ICueHandler* m_handler = nullptr;
};

struct PropertyEntry {
    uint64_t name;
    float value;
    uint64_t token;
    TObjectMemory<PropertyEntry> counted;
};

// A set of named properties (float and token values). An entry stays at its
// address while the set lives, so that readers may keep a pointer to it.
class CPropertyManager : public TObjectMemory<CPropertyManager> {
public:
    CPropertyManager() = default;
    CPropertyManager(const CPropertyManager&) = delete;
    CPropertyManager& operator=(const CPropertyManager&) = delete;
    ~CPropertyManager();
    PropertyEntry* FindOrAdd(uint64_t name);
    void SetFloat(uint64_t name, float value);
    void SetToken(uint64_t name, uint64_t value);
    int GetFloat(uint64_t name, float* out);
    int GetToken(uint64_t name, uint64_t* out);
    int Count();
    uint64_t NameAt(int index);
    void Clear();

private:
    PropertyEntry* Find(uint64_t name);

    CCritSect m_lock;
    TFArray<PropertyEntry*> m_entries;
};

struct SnapshotNode : SnapshotTracker {
    bool active = false;
};

class CContext final : public IContext, public ICueHandler, public IContextNotify {
public:
    CContext();
    ~CContext() override;

    IVolumeControl* CreateVolumeControl(uint64_t group) override;
    IEmitter* CreateEmitter(IEmitterNotify* notify) override;
    void CreateExternalPlaylist(const wchar* path, uint64_t token) override;
    IScript* CreateScript(const wchar* file, IEmitter* emitter) override;
    IScript* CreateScriptFromMemory(const void* image, unsigned size, IEmitter* emitter) override;
    IScript* CreateVoiceScript(int voiceId, IEmitter* emitter, uint64_t category) override;
    void CopyPropertyToScript(uint64_t name, IScript* script) override;
    void ReleaseCachedAudio() override { PostCue(CUE_RELEASE_CACHE, 0); }
    void GetCategoryNames(TStrArray16* names) override { Audio::GetCategoryNames(names); }
    void GetCategoryValues(TFArray<int>* values) override { Audio::GetCategoryValues(values); }
    uint64_t GetCurrentMusic() override { return m_currentMusic; }
    void GetMusicStackText(TStrArray16* text) override;
    void GetStats(void* out) override;
    int GetPropertyToken(uint64_t name, uint64_t* out) override;
    int GetPropertyFloat(uint64_t name, float* out) override;
    int GetSpeakerMode() override { return m_speakerMode; }
    float GetVoiceChatVolume() override { return m_voiceChatVolume; }
    void Initialize(const wchar* options, const wchar* settingsFile, IContextNotify* observer) override;
    int IsInitialized() override { return m_initialized; }
    int IsMusicPlaying() override { return m_musicPlaying; }
    int IsMusicActive() override { return m_musicActive; }
    int IsVoiceChatRunning() override { return m_voiceChatRunning; }
    void PlayMusic(uint64_t music, int priority) override;
    void StopSnapshot(uint64_t snapshot) override { PostCue(CUE_STOP_SNAPSHOT, snapshot); }
    void SetLogLevel(int level) override;
    void SetLogCallback(ContextLogCallback callback) override;
    void SetVoiceLanguage(int row) override { m_voiceLanguage = row; }
    void SetListener(const float* position, const float* forward, const float* up) override;
    void SetListener(const float* position, const float* forward) override;
    void StartSnapshot(uint64_t snapshot) override { PostCue(CUE_START_SNAPSHOT, snapshot); }
    void SetCategoryMute(int mute, uint64_t category) override { Audio::SetCategoryMute(mute, category); }
    void SetMute(int mute) override { m_muted = mute; }
    void SetNotify(IContextNotify* notify) override { m_observer = notify; }
    void SetPropertyToken(uint64_t name, uint64_t value) override;
    void SetPropertyFloat(uint64_t name, float value) override;
    void SetSoloFilter(uint64_t token) override { m_soloFilter = token; }
    void SetPlayerPosition(const float* position) override;
    void SetVoiceChatVolume(float volume) override { m_voiceChatVolume = volume; }
    float GetVolumeScale() override { return m_volumeScale; }
    void SetVolumeScale(float scale) override;
    void Shutdown() override;
    void SkipMusic() override { PostCue(CUE_SKIP_MUSIC, 0); }
    void StopAllScripts() override { PostCue(CUE_STOP_SCRIPTS, 0); }
    void StopMusic(uint64_t music) override { PostCue(CUE_STOP_MUSIC, music); }
    void Update() override;
    float GetOutputLevel(int channel) override;
    void GetSpectrum(float* out, unsigned count) override;
    void LoadSettingsFromMemory(const void* image, unsigned size) override;
    void LoadSettingsFromFile(const wchar* path) override;
    void TakeLogText(TStrArray16* text) override;
    int GetPropertyCount() override;
    uint64_t GetPropertyName(int index) override;

    // ICueHandler
    int CanHandleCue() override { return 1; }
    void HandleCue(int type, uint32_t a, uint32_t b) override;

    // State the update pass reads; for tests and the debug panel.
    int NoDsp() const { return m_noDsp; }
    CPropertyManager* GlobalProperties() const { return m_properties; }
    void Wake();
    int TakeWakeForTest();
    // Puts an emitter a script now plays on in the emitter list.
    void ListEmitter(CEmitter* emitter);
    void PostCueDelayed(int type, uint64_t token, float delay);
    uint64_t SoloFilter() const { return m_soloFilter; }
    int VoiceLanguage() const { return m_voiceLanguage; }
    const float* ListenerPosition() const { return m_listener; }
    const float* ListenerForward() const { return m_listener + 3; }
    const float* PlayerPosition() const { return m_player.position; }
    int ForceStereo() const { return m_forceStereo; }
    int LargeBuffer() const { return m_largeBuffer; }
    uint64_t ListenerEnvironment() const { return m_listenerEnvironment; }
    uint32_t CueCount() { return m_cues.Count(); }
    // The names the voice-chat scan looks for, replaceable by tests.
    static void SetVoiceChatNamesForTest(const char* const* names);

private:
    void PostCue(int type, uint64_t token);
    static uint32_t ThreadProc(IThreadContext* context, void* param);
    bool EngineStart();
    void EnginePass(bool early);
    void EngineShutdown();
    void ApplyPendingSettings();
    void ScanVoiceChat();
    void PlayMusicInternal(uint64_t token, int priority);
    void StopMusicInternal(uint64_t token);
    void StopSnapshots(uint64_t token);
    void StartContextSnapshot(uint64_t token);
    void Restart();

    CPropertyManager* m_properties = nullptr;
    CCueQueue m_cues;
    volatile int m_initialized = 0;
    volatile int m_shutdownComplete = 0;
    int m_settingsPending = 0;
    int m_reloadWhileRunning = 0;
    float m_listener[9] = {0, 0, 0, 0, 1, 0, 0, 0, -1};
    TFArray<MusicTracker*> m_musicTrackers;
    TFArray<SnapshotNode*> m_snapshots;
    int m_forceStereo = 0;
    int m_largeBuffer = 0;
    uint64_t m_lastPassEnd = 0;
    wchar m_settingsPath[AUDIO_PATH_CHARS] = {};
    TFArray<uint8_t> m_settingsImage;
    wchar m_options[AUDIO_OPTIONS_CHARS] = {};
    bool m_haveOptions = false;
    IContextNotify* m_startObserver = nullptr;
    float m_outputLevel[2] = {};
    TFArray<float> m_spectrum;
    CCritSect m_spectrumLock;
    IThread* m_thread = nullptr;
    uint32_t m_interfaceThreadId = 0;
    uint32_t m_updateThreadId = 0;
    volatile int m_wokenEarly = 0;
    float m_stats[CONTEXT_STAT_COUNT] = {};
    CCritSect m_statsLock;
    volatile int m_startFailed = 0;
    IVolumeControl* m_masterControl = nullptr;
    float m_voiceChatVolume = 1.0f;
    // The player's level: a master-group control of its own beside the mute
    // control, made on first use.
    IVolumeControl* m_scaleControl = nullptr;
    float m_volumeScale = 1.0f;
    AuVelocityTracker m_player;
    int m_muted = 0;
    IContextNotify* m_observer = nullptr;
    uint64_t m_soloFilter = 0;
    int m_musicPlaying = 0;
    int m_musicActive = 0;
    uint64_t m_currentMusic = 0;
    uint64_t m_listenerEnvironment = 0;
    int m_rayTurn = 0;
    int m_voiceLanguage = 0;
    int m_speakerMode = 0;
    int m_noDsp = 0;
    int m_voiceChatRunning = 0;
    uint32_t m_lastVoiceScan = 0;
    CCritSect m_lock;
};

// The running context's state for the engine's parts: its nodsp option,
// the listener's position and the player's position (world units).
int AudioEngineNoDsp();
int AudioEngineInitialized();
// Tests: what AudioEngineInitialized reports (-1: the context's own state).
void AudioEngineSetInitializedForTest(int initialized);
// Wakes the update thread for a cue due now.
void AudioEngineWake();
// Tests: whether a wake came since the last pass (or the last ask), clearing it.
int AudioEngineTakeWakeForTest();
void AudioEngineListEmitter(CEmitter* emitter);
// The global property set, or null before Initialize.
CPropertyManager* AudioEngineGlobalProperties();
void AudioEnginePostCue(int type, uint64_t token, float delay);
uint64_t AudioEngineSoloFilter();
int AudioEngineVoiceLanguage();
// The engine context's SetVoiceLanguage (tests reach it without the start-up).
void AudioEngineSetVoiceLanguage(int row);
uint64_t AudioEngineListenerEnvironment();
void AudioEngineListenerPosition(float* out);
void AudioEngineListenerForward(float* out);
void AudioEnginePlayerPosition(float* out);

}  // namespace Audio
