#pragma once
// Meta-sounds: one playing instance of a meta-sound definition. It picks
// entries, starts a sound per play, repeats, limits its sounds, fades in and
// out, culls by distance and fires the definition's end cue when it ends.
// Scripts own and update them. Update thread.

#include "Engine/Audio/AuSound.h"

namespace Audio {

constexpr uint32_t META_SOUND_LIMIT = 32;

// Meta-sound flag bits read here.
enum : uint32_t {
    META_FLAG_AUTO_START = 0x1,
    META_FLAG_REPEAT = 0x4,
    META_FLAG_REPEAT_ENDLESS = 0x8,
    META_FLAG_LIMIT_CHANNELS = 0x4000,
};

// What a meta-sound needs of the script that plays it.
class IMetaSoundScript {
public:
    virtual const wchar* GetPath() = 0;
    // Null for a script without a parent.
    virtual const wchar* GetParentPath() = 0;
    virtual uint64_t GetCategoryOverride() = 0;
    virtual ISoundEmitter* GetSoundEmitter() = 0;
    virtual void TriggerCue(uint64_t cue, float delay) = 0;
    virtual float GetVolume(uint64_t category) = 0;
    virtual float GetPitch() = 0;
    virtual float GetLowPass() = 0;
    virtual float GetValue() = 0;
    virtual const float* GetProperty(uint64_t name) = 0;
    virtual void SetProperty(uint64_t name, float value) = 0;
    virtual uint32_t GetSoundPoolCount() = 0;
    virtual float GetSoundPoolDelay() = 0;

protected:
    ~IMetaSoundScript() = default;
};

class CMetaSound final : public IRefCount, public ISoundOwner, public IFileCondition, public TObjectMemory<CMetaSound> {
public:
    ~CMetaSound();
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }

    bool Init(const MetaSoundData* definition, IMetaSoundScript* script);
    bool InitVoice(const MetaSoundData* definition, CBankHeaderData* bank, uint32_t voiceId, IMetaSoundScript* script);
    void StartRequest();
    void SetParameterToken(uint64_t token) { m_parameter = token; }
    uint64_t ParameterToken() const { return m_parameter; }
    void SetVolume(float volume) { m_volume = volume; }
    void SetPitch(float pitch) { m_pitch = pitch; }
    void SetEffect(float effect) { m_effect = effect; }
    void End();
    void Stop(bool fade);
    void StopNow();
    void Resume(bool fade);
    void Update();
    bool IsDone();
    bool IsPlaying() const { return m_playing; }
    bool IsStopped() const { return m_stopped; }
    uint32_t SoundCount() const { return m_sounds.Count(); }
    bool HasAudibleSound() const;
    uint32_t PlayCount() const { return m_playCount; }
    const MetaSoundData* Definition() const { return m_definition; }

    // ISoundOwner: the script's values, the meta-sound's fade applied to the volume.
    void SoundFailed(CSound*) override {}
    ISoundEmitter* GetEmitter() override;
    float GetScriptVolume(uint64_t category) override;
    float GetScriptPitch() override;
    float GetScriptLowPass() override;
    float GetScriptValue() override;
    const float* GetScriptProperty(uint64_t name) override;
    void SetScriptProperty(uint64_t name, float value) override;
    const float* GetGlobalProperty(uint64_t) override { return nullptr; }
    uint32_t GetSoundPoolCount() override;
    float GetSoundPoolDelay() override;
    // IFileCondition: a file's condition is a music condition.
    bool Check(uint64_t condition) override;

private:
    uint64_t CategoryToken() const;
    void Start();
    void PlayOnce();
    void StartSound(const FileNameData* file);
    void SetDuration();
    void EndNaturally();
    void StopSounds();

    RefCount m_refCount;
    uint64_t m_parameter = 0;
    CBankHeaderData* m_bank = nullptr;
    uint32_t m_voiceId = 0;
    ICategory* m_category = nullptr;
    TFArray<CSound*> m_sounds;
    const MetaSoundData* m_definition = nullptr;
    CFileIterator m_files;
    bool m_delayPending = false;
    IMetaSoundScript* m_script = nullptr;
    bool m_playing = false;
    bool m_startRequested = false;
    bool m_stopped = false;
    bool m_stopping = false;
    uint32_t m_playCount = 0;
    uint32_t m_repeatLimit = 0;
    AuTimer m_interval;
    uint32_t m_liveSounds = 0;
    bool m_ending = false;
    AuTimer m_delay;
    AuTimer m_duration;
    AuRamp m_fade;
    float m_effect = 0.0f;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_hasFiles = false;
    bool m_external = false;  // the entries are an external playlist's
};

// A new meta-sound with one reference, the creator's.
CMetaSound* MetaSoundCreate();

}  // namespace Audio
