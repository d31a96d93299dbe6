#pragma once
// Sounds: one playing instance of one file of a meta-sound. A sound loads or
// finds its data, makes a kit sound of it, plays it on a channel and, each
// pass, drives the channel's volume, pitch, pan, 3D placement, occlusion,
// filters and reverb send from the meta-sound, its category, its emitter and
// its owning script. Looping sounds far from the listener are suspended and
// resumed by distance. Sound pools limit how many sounds one emitter starts.
// Update thread.

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"

namespace Audio {

class CBankHeaderData;
class CDsp;
class CSound;

constexpr uint8_t FILE_SOURCE_PACKED = 0;
constexpr uint8_t FILE_SOURCE_DISK_EXTERNAL = 1;
constexpr uint8_t PLAYBACK_MODE_DSP_STREAM = 2;
constexpr uint8_t POSITION_MODE_LISTENER = 2;
constexpr uint64_t VOICE_LEVEL_PROPERTY = 0x000000834251A5F6ull;
constexpr float SOUND_NO_LIMIT_DISTANCE = 100000.0f;

// Meta-sound flag bits a sound reads.
enum : uint32_t {
    META_FLAG_LOOP_FOREVER = 0x10,
    META_FLAG_OWN_ATTENUATION = 0x20,
    META_FLAG_OWN_DOPPLER = 0x80,
    META_FLAG_OWN_LOWPASS = 0x100,
    META_FLAG_OWN_PAN3D = 0x200,
    META_FLAG_OWN_SPREAD3D = 0x400,
    META_FLAG_OWN_VOLUMEA = 0x800,
    META_FLAG_OWN_VOLUMEB = 0x1000,
    META_FLAG_OWN_REVERB = 0x2000,
    META_FLAG_NO_OCCLUSION = 0x8000,
    META_FLAG_OWN_HIGHPASS = 0x20000,
};

enum ESoundState : int {
    SOUND_STOPPED = 0,
    SOUND_LOADING = 1,
    SOUND_OPENING = 2,
    SOUND_READY = 3,
    SOUND_PLAYING = 4,
    SOUND_SUSPENDED = 5,
};

// The emitter a sound plays at: its token, its current value and its sub-mix
// for an output buss and an offset bone.
class ISoundEmitter : public IRefCount {
public:
    virtual uint64_t GetToken() = 0;
    virtual float GetValue() = 0;
    virtual HChannelGroup GetSubMixGroup(uint64_t buss, uint64_t bone) = 0;
    virtual float GetSubMixDistance(uint64_t buss, uint64_t bone) = 0;
    virtual float GetSubMixOcclusion(uint64_t buss, uint64_t bone) = 0;
    virtual void GetSubMixPosition(uint64_t buss, uint64_t bone, float* out) = 0;
};

// What a sound reads from the meta-sound that owns it and its script.
class ISoundOwner {
public:
    virtual void SoundFailed(CSound* sound) = 0;
    // Held by the owner; the sound takes its own reference.
    virtual ISoundEmitter* GetEmitter() = 0;
    virtual float GetScriptVolume(uint64_t category) = 0;
    virtual float GetScriptPitch() = 0;
    virtual float GetScriptLowPass() = 0;
    virtual float GetScriptValue() = 0;
    virtual const float* GetScriptProperty(uint64_t name) = 0;
    virtual void SetScriptProperty(uint64_t name, float value) = 0;
    virtual const float* GetGlobalProperty(uint64_t name) = 0;
    // 0: the script uses no pool.
    virtual uint32_t GetSoundPoolCount() = 0;
    virtual float GetSoundPoolDelay() = 0;

protected:
    ~ISoundOwner() = default;
};

struct SoundParams {
    CBankHeaderData* bank = nullptr;
    uint32_t voiceId = 0;
    ICategory* category = nullptr;
    const MetaSoundData* metaSoundData = nullptr;
    uint8_t fileSource = FILE_SOURCE_PACKED;
    const FileNameData* file = nullptr;
    float lowPass = 0.0f;
    float pitch = 1.0f;
    float volume = 1.0f;
};

class CSound final : public IReadCallback, public IDynamicParamProvider, public IRefCount, public TObjectMemory<CSound> {
public:
    CSound();
    ~CSound();
    // IReadCallback: a generated stream is silence.
    void Read(uint32_t channels, void* buffer, uint32_t bytes) override;
    // IDynamicParamProvider.
    float GetDistance() override;
    const float* GetGlobalProperty(uint64_t name) override;
    float GetScriptValue() override;
    const float* GetScriptProperty(uint64_t name) override;
    float GetAngle() override;
    float GetPlayTime() override { return m_playTime.Running() ? m_playTime.elapsed : 0.0f; }
    // IRefCount: the last release finishes the sound off.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }

    void Init(const SoundParams& params, ISoundOwner* owner);
    void Play();
    void Pause();
    void Resume();
    void Stop();
    void FadeOut();
    void Update();
    bool IsAudible() const { return m_active && !m_paused && m_volume != 0.0f; }
    bool IsFinished();
    float Volume() const { return m_volume; }
    int State() const { return m_state; }
    float MaxDistance() const { return m_maxDistance; }
    HChannel Channel() const { return m_channel; }
    bool IsActive() const { return m_active; }
    const wchar* FileName() const { return m_fileName; }

private:
    const AttenuationData* Attenuation(uint32_t bit);
    const CategoryData* CategoryRecord() const;
    uint64_t OutputBuss() const;
    void StartLoad();
    void CreateSource();
    bool OpenChannel();
    void PrepareChannel();
    void UpdatePlaying();
    void Apply();
    bool SuspensionTest();
    void Suspend();
    void DropEffects();
    void ReleaseData();
    void ListenerPlace(float* out) const;
    const wchar* DisplayName(const wchar* none);
    CDsp* AddEffect(uint32_t type);

    RefCount m_refCount;
    ISoundOwner* m_owner = nullptr;
    HChannel m_channel = nullptr;
    int m_state = SOUND_STOPPED;
    SoundParams m_params;
    float m_maxDistance = 1000000.0f;
    float m_relative[3] = {};
    float m_relativeLength = 0.0f;
    wchar m_fileName[SOUND_DATA_NAME_CHARS] = {};
    wchar m_display[SOUND_DATA_NAME_CHARS] = {};
    CSoundData* m_data = nullptr;
    CSoundSource* m_source = nullptr;
    ISoundEmitter* m_emitter = nullptr;
    AuTimer m_playTime;
    bool m_active = false;
    bool m_paused = false;
    bool m_fading = false;
    bool m_attenuationLogged = false;
    AuRamp m_fade;
    AuDynamicParam m_pan, m_reverb, m_volumeParam, m_volumeA, m_volumeB, m_pan3D, m_pitch, m_spread3D, m_lowPass,
        m_highPass;
    float m_occlusionMix = 1.0f;
    float m_volume = 0.0f;
    CDsp* m_voiceEffect = nullptr;
    CDsp* m_lowPassEffect = nullptr;
    CDsp* m_highPassEffect = nullptr;
    TFArray<CDsp*> m_effects;
};

// A new sound with one reference, the creator's.
CSound* SoundCreate();

// The distance beyond which a meta-sound's sounds are silent: the last point
// of a volumeA or volumeB envelope over distance that ends at 0.05 or below
// (the smaller of the two), from the definition's attenuation, else the
// category record's; 100,000 when neither qualifies.
float MaxAudibleDistance(const MetaSoundData* definition, const CategoryData* category);

// Sound pools, one per emitter token.
struct SoundPool;
// True when a sound of the emitter may start now (and counts the start);
// always true without an emitter token or without a pool in the script.
bool SoundPoolAllowStart(uint64_t emitter, uint32_t maxSounds, float delay);
void SoundPoolCountActive(uint64_t emitter);
void SoundPoolKeepAlive(uint64_t emitter);
void SoundPoolUpdate();
void SoundPoolDestroyAll();
uint32_t SoundPoolCountForTest();

}  // namespace Audio
