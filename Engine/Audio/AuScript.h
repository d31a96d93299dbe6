/*
 * Declares IScript, the reference-counted interface that callers hold, and CScript, which
 * implements it and also takes cues and serves as the script behind its meta-sounds. A script is
 * bound from a file, an image or a voice id, and its m_status then tells how far it has come.
 * Scripts link into trees through m_parent and m_children. The natives reach back into the running
 * script through the public methods grouped for them, so byte code and game code meet in the same
 * ramps, properties and cue queue.
 */
#pragma once
// Cue scripts: the unit of sound behaviour game code plays. A script loads
// its script data (and its child scripts), runs handlers (byte code on the
// script machine, calling the natives below by number) and meta-sounds for
// the cues it is given, evaluates its triggers and is dropped by the context
// once finished. Calls come from any thread and post cues; the update thread
// does the work.

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuScriptData.h"

#include "Core/Basics/Ref.h"

namespace Script {
class IContext;
}

namespace Audio {

class CEmitter;
class IEmitter;

// The two states without usable data, STATUS_UNINITIALIZED and STATUS_FAILED, are numbered below
// the loading states, and those below STATUS_LOADED. A new state has to keep that order for
// numeric comparisons to stay meaningful.
enum EScriptStatus : int {
    STATUS_UNINITIALIZED = 0,
    STATUS_FAILED = 1,
    STATUS_WAIT_BANK = 2,
    STATUS_OPEN_DATA = 3,
    STATUS_WAIT_DATA = 4,
    STATUS_WAIT_CHILDREN = 5,
    STATUS_LOADED = 6,
    STATUS_RUNNING = 7,
    STATUS_IDLE = 8,
};

// The values are written out and have gaps; HandleCue receives its type as a plain int, so a
// changed number changes the meaning of a cue without any compile error.
enum EScriptCue : int {
    SCRIPT_CUE_TRIGGER = 0,
    SCRIPT_CUE_RUN_HANDLER = 3,
    SCRIPT_CUE_PLAY_META_SOUND = 4,
    SCRIPT_CUE_STOP = 5,
    SCRIPT_CUE_START = 6,
    SCRIPT_CUE_RESUME = 13,
    SCRIPT_CUE_STOP_ALL = 16,
};

// Size of the fixed m_blocks array, and so the limit on the triggers one script can track at the
// same time.
constexpr uint32_t TRIGGER_BLOCKS = 16;
// Sizes the NATIVES table. One entry too many there fails to compile, but one too few leaves a
// null pointer at the end that would be registered like the others, so change both together.
constexpr uint32_t SCRIPT_NATIVE_COUNT = 34;
// Scripts in a tree from the root to its deepest child, and in the whole
// tree: data that nests deeper, or names more, gets no further children.
constexpr uint32_t SCRIPT_TREE_DEPTH_MAX = 16;
// The depth limit alone does not bound a wide tree: with two children per script, 8 levels already
// make 255 scripts and 16 levels would make 65535.
constexpr uint32_t SCRIPT_TREE_SCRIPTS_MAX = 256;

// The property getters report success through their int result, apart from the out value, so that
// a property that is missing can be told from one that holds 0.
class IScript : public IRefCount {
public:
    virtual void CopyPropertyToGlobal(uint64_t name) = 0;
    virtual void CopyPropertyToScript(uint64_t name, IScript* other) = 0;
    virtual int GetVoiceData(const TFArray<uint8_t>** out) = 0;
    virtual IEmitter* GetEmitter() = 0;
    virtual float GetScriptParameter() = 0;
    virtual float GetElapsedTime() = 0;
    virtual int GetPropertyToken(uint64_t name, uint64_t* out) = 0;
    virtual int GetPropertyFloat(uint64_t name, float* out) = 0;
    virtual float GetVoiceLength() = 0;
    virtual int IsPlaying() = 0;
    virtual int IsLoaded() = 0;
    virtual int IsStopped() = 0;
    virtual int IsStarted() = 0;
    virtual void Stop() = 0;
    virtual void Start() = 0;
    virtual void Resume() = 0;
    virtual void TriggerCue(uint64_t cue, float delay) = 0;
    virtual void SetEmitter(IEmitter* emitter) = 0;
    virtual void SetScriptParameter(float value) = 0;
    virtual void SetPropertyToken(uint64_t name, uint64_t value) = 0;
    virtual void SetPropertyFloat(uint64_t name, float value) = 0;
    virtual void SetVolume(float target, float seconds) = 0;
    virtual void StopAll() = 0;
    virtual void SetTriggerStates(unsigned count, const uint64_t* tokens, const float* starts, const float* ends) = 0;
    virtual int GetCueCount() = 0;
    virtual uint64_t GetCueName(unsigned index) = 0;
    virtual int GetPropertyCount() = 0;
    virtual uint64_t GetPropertyName(int index) = 0;
    virtual void RunHandler(uint64_t cue) = 0;
    virtual void PlayMetaSound(uint64_t metaSound) = 0;
};

// The first three members match one element of the parallel arrays passed to SetTriggerStates; the
// flags are state kept per trigger. A default block has an empty span and no flag set.
struct TriggerBlock {
    uint64_t token = 0;
    float start = 0.0f;
    float end = 0.0f;
    bool stale = false;
    bool started = false;
    bool locked = false;
};

// Game code sees this object as IScript, cue delivery sees it as ICueHandler and playing
// meta-sounds see it as IMetaSoundScript. With several bases, a pointer to one of them may differ
// in address from the CScript pointer, so conversions must go through typed casts.
class CScript final : public IScript, public ICueHandler, public IMetaSoundScript, public TObjectMemory<CScript> {
public:
    CScript();
    ~CScript() override;

    // IRefCount.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // IScript.
    void CopyPropertyToGlobal(uint64_t name) override;
    void CopyPropertyToScript(uint64_t name, IScript* other) override;
    int GetVoiceData(const TFArray<uint8_t>** out) override;
    IEmitter* GetEmitter() override;
    float GetScriptParameter() override { return m_parameter; }
    // A result of 0 is ambiguous: the timer is either not running or has only just begun.
    float GetElapsedTime() override { return m_elapsed.Running() ? m_elapsed.elapsed : 0.0f; }
    int GetPropertyToken(uint64_t name, uint64_t* out) override;
    int GetPropertyFloat(uint64_t name, float* out) override;
    float GetVoiceLength() override { return m_voiceLength; }
    int IsPlaying() override;
    int IsLoaded() override;
    int IsStopped() override { return m_stopped; }
    // Also true while a start is merely pending, so a 1 here does not mean that anything sounds
    // yet; IsPlaying is the separate question.
    int IsStarted() override { return m_started || m_startPending; }
    void Stop() override;
    void Start() override;
    void Resume() override;
    void TriggerCue(uint64_t cue, float delay) override;
    void SetEmitter(IEmitter* emitter) override;
    // Stored as given, without a range check. The same value is read back by GetScriptParameter,
    // by meta-sounds through GetValue and by byte code through the Parameter native.
    void SetScriptParameter(float value) override { m_parameter = value; }
    void SetPropertyToken(uint64_t name, uint64_t value) override;
    void SetPropertyFloat(uint64_t name, float value) override;
    // Drives m_volume only. Byte code ramps m_scripted instead, so a fade asked for by game code
    // and one asked for by a handler can run side by side without replacing each other.
    void SetVolume(float target, float seconds) override { m_volume.Start(target, seconds); }
    void StopAll() override;
    void SetTriggerStates(unsigned count, const uint64_t* tokens, const float* starts, const float* ends) override;
    // Cues cannot be listed through this class: the count is 0 and GetCueName answers 0 whatever
    // the index.
    int GetCueCount() override { return 0; }
    uint64_t GetCueName(unsigned) override { return 0; }
    int GetPropertyCount() override;
    uint64_t GetPropertyName(int index) override;
    void RunHandler(uint64_t cue) override;
    void PlayMetaSound(uint64_t metaSound) override;
    // ICueHandler.
    int CanHandleCue() override { return IsLoaded(); }
    // CanHandleCue answers with IsLoaded, so a script that is still loading reports that it cannot
    // take cues yet.
    void HandleCue(int type, uint32_t a, uint32_t b) override;
    // IMetaSoundScript.
    const wchar* GetPath() override { return m_path; }
    // Null for a root script, whereas GetPath returns the inline buffer and so is never null, only
    // possibly empty.
    const wchar* GetParentPath() override { return m_parent ? m_parent->m_path : nullptr; }
    uint64_t GetCategoryOverride() override { return m_categoryOverride; }
    ISoundEmitter* GetSoundEmitter() override;
    float GetVolume(uint64_t category) override;
    float GetPitch() override { return m_pitch.current; }
    // The effect ramp, set by RampEffect, is what meta-sounds read as their low-pass value.
    float GetLowPass() override { return m_effect.current; }
    float GetValue() override { return m_parameter; }
    const float* GetProperty(uint64_t name) override;
    // Writes through the same setter as game code, so a value set by a meta-sound is an ordinary
    // float property of the script.
    void SetProperty(uint64_t name, float value) override { SetPropertyFloat(name, value); }
    uint32_t GetSoundPoolCount() override;
    float GetSoundPoolDelay() override;

    // Creation (the context's): binds and starts loading; false when failed.
    bool BindFile(const wchar* file, IEmitter* emitter, CScript* parent);
    // Takes no parent, unlike BindFile, so a script made from an image or a voice is not bound as
    // a child.
    bool BindImage(const void* image, uint32_t size, IEmitter* emitter);
    bool BindVoice(int voiceId, IEmitter* emitter, uint64_t category);
    // The update thread's work.
    void Update();
    bool IsFinished();
    void ReleaseResources();
    int Status() const { return m_status; }
    // Changes the status alone; nothing is released here.
    void MarkFailed() { m_status = STATUS_FAILED; }
    bool HasWork();
    uint64_t ChildToken() const { return m_childToken; }

    // For the natives.
    bool RunHandlerNow(uint64_t cue);
    // Volume and pitch are linear factors, not decibels or semitones; the natives convert before
    // they call. The plain play native passes 1, 1 and 0 for volume, pitch and effect.
    bool PlayMetaSoundNow(uint64_t token, uint64_t parameter, float volume, float pitch, float effect, bool recursive);
    // The natives call this as (0, true) for all meta-sounds and as (token, false) for one, so the
    // flag asks for all, not the zero token.
    void EndMetaSounds(uint64_t token, bool all);
    bool HasMetaSoundDefinition(uint64_t token);
    // The MetaActive native passes false for audible and MetaAudible passes true; the rest of
    // their call is the same.
    bool IsMetaSoundActive(uint64_t token, bool audible);
    void RunHandlerTree(uint64_t cue);
    void PlayMusic(uint64_t music, int priority);
    void StopMusic();
    void SetSnapshot(uint64_t token);
    void RampScriptedVolume(float target, float seconds) { m_scripted.Start(target, seconds); }
    void RampPitch(float target, float seconds) { m_pitch.Start(target, seconds); }
    void RampEffect(float target, float seconds) { m_effect.Start(target, seconds); }
    // The 0 equals SCRIPT_CUE_TRIGGER; the two have to stay the same.
    void FlushTriggerCues() { m_cues.Flush(0); }
    // True measures for the ListenerDistance native, false for PlayerDistance.
    float EmitterDistance(bool fromListener);
    // Can be null, since m_properties starts that way; the natives test for it before use.
    CPropertyManager* Properties() { return m_properties; }
    // A reference to the live list, not a copy, so it changes as the script adds or drops
    // meta-sounds.
    const TFArray<CMetaSound*>& MetaSounds() const { return m_metaSounds; }
    uint32_t TriggerBlocksActive() const { return m_activeBlocks.Count(); }

private:
    bool Bind(IEmitter* emitter, CScript* parent);
    void OpenData();
    bool CreateChildren();
    bool TreeFailed();
    uint32_t TreeSize() const;
    void AutoStart();
    void StartTree();
    void StopTree();
    void ResumeTree();
    void StopAllTree();
    void UpdateRunning();
    bool UpdateVoiceBank();
    void PlayVoice(const MetaSoundData* definition);
    void EvaluateTriggers();
    const TriggerKeyData* FindTrigger(uint64_t token);
    void EndMetaSoundsTree(uint64_t parameter);
    // Null both before m_data is set and while its file is unparsed, so users have to check the
    // result.
    const ScriptFileData* Data() const { return m_data ? m_data->GetData() : nullptr; }

    RefCount m_refCount;
    int m_status = STATUS_UNINITIALIZED;
    CScriptData* m_data = nullptr;
    int m_voiceId = 0;
    CBankHeaderData* m_bank = nullptr;
    bool m_bankDefaultRow = false;
    float m_voiceLength = 0.0f;
    uint64_t m_categoryOverride = 0;
    AuTimer m_bankTimeout;
    AuTimer m_elapsed;
    TFArray<CMetaSound*> m_metaSounds;
    CPropertyManager* m_properties = nullptr;
    bool m_ownProperties = false;
    CCueQueue m_cues;
    CEmitter* m_emitter = nullptr;
    CScript* m_parent = nullptr;
    // Each ramp has its own target and time; m_volume, m_scripted, m_pitch and m_effect are
    // started by the inline methods above.
    AuRamp m_base, m_volume, m_scripted, m_pitch, m_effect;
    TFArray<uint8_t> m_voiceData;
    float m_parameter = 1.0f;
    bool m_triggersConsumed = false;
    bool m_stopAllDone = false;
    bool m_started = false;
    bool m_startPending = false;
    bool m_stopped = false;
    bool m_autoStartPending = false;
    // Held inline, so the pointer returned by GetPath is valid only as long as the script lives.
    wchar m_path[AUDIO_PATH_CHARS] = {};
    uint64_t m_childToken = 0;
    TFArray<CScript*> m_children;
    // Storage for blocks that the two pointer lists below refer to. Pointers into it stay valid
    // for the life of the script, but would not survive copying the object.
    TriggerBlock m_blocks[TRIGGER_BLOCKS];
    TFArray<TriggerBlock*> m_activeBlocks;
    TFArray<TriggerBlock*> m_freeBlocks;
    MusicTracker m_music;
    ReverbZone m_reverbZone;
    SnapshotNode m_snapshot;
    TFArray<uint8_t> m_image;
    CCritSect m_stripe;
};

// The context's script list (update thread, context lock held).
CScript* ScriptCreateFromFile(const wchar* file, IEmitter* emitter);
CScript* ScriptCreateFromMemory(const void* image, uint32_t size, IEmitter* emitter);
CScript* ScriptCreateVoice(int voiceId, IEmitter* emitter, uint64_t category);
void ScriptsUpdate(uint32_t* scripts, uint32_t* children);
void ScriptsStopAll();
void ScriptsShutdown();
uint32_t ScriptCount();

// The script machine of the audio engine, with the natives registered in
// their order (24 and 25 do nothing). Created at engine start.
void ScriptMachineStart();
void ScriptMachineStop();
// Null before ScriptMachineStart and again after ScriptMachineStop.
Script::IContext* ScriptMachine();
// The machine should have no functions registered before this call, or the numbers used by byte
// code would be shifted.
void ScriptRegisterNatives(Script::IContext* machine);

}  // namespace Audio
