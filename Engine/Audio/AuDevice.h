#pragma once
// The one seam between the audio engine and the sound kit. Sounds, channels,
// channel groups, sound groups and DSP units are opaque handles handed out
// here; each kind has its release operation. Results: 1 for success, 0 for
// failure, unless an operation says otherwise; a null handle makes an
// operation do nothing.

#include "Core/Basics/Types.h"

namespace Audio {

struct DeviceSound;
struct DeviceChannel;
struct DeviceChannelGroup;
struct DeviceSoundGroup;
struct DeviceDsp;
using HSound = DeviceSound*;
using HChannel = DeviceChannel*;
using HChannelGroup = DeviceChannelGroup*;
using HSoundGroup = DeviceSoundGroup*;
using HDsp = DeviceDsp*;

// Sound creation flags.
enum : uint8_t {
    SOUND_FLAG_STREAM = 1u << 0,
    SOUND_FLAG_GENERATED = 1u << 1,  // memory creation only
    SOUND_FLAG_3D = 1u << 2,
    SOUND_FLAG_DECODE = 1u << 3,  // memory creation only
    SOUND_FLAG_ACCURATE_TIME = 1u << 4,
};

// DSP types: 0 to 15 built in, 16 to 127 an unknown unit, 128 and above the
// program's own effects.
enum EDspType : uint32_t {
    DSP_CHORUS = 0,
    DSP_COMPRESSOR = 1,
    DSP_DELAY = 2,
    DSP_DISTORTION = 3,
    DSP_ECHO = 4,
    DSP_FLANGE = 5,
    DSP_HIGHPASS = 6,
    DSP_HIGHPASS_SIMPLE = 7,
    DSP_SFX_REVERB = 8,
    DSP_LOWPASS = 9,
    DSP_LOWPASS_SIMPLE = 10,
    DSP_NORMALIZE = 11,
    DSP_OSCILLATOR = 12,
    DSP_PARAMEQ = 13,
    DSP_PITCHSHIFT = 14,
    DSP_TREMOLO = 15,
    DSP_PROGRAM = 128,
};

enum ESpeakerMode : int {
    SPEAKER_OTHER = 0,
    SPEAKER_MONO = 1,
    SPEAKER_STEREO = 2,
    SPEAKER_QUAD = 3,
    SPEAKER_SURROUND = 4,
    SPEAKER_5POINT1 = 5,
    SPEAKER_7POINT1 = 6,
};

enum EOpenState : int { OPEN_NONE = 0, OPEN_OPENING = 1, OPEN_READY = 2, OPEN_FAILED = 3 };
enum EPlayState : int { PLAY_STOPPED = 0, PLAY_PLAYING = 1, PLAY_NO_CHANNEL = 2 };
enum ELoopMode : int { LOOP_NONE = 0, LOOP_FORWARD = 1, LOOP_BIDI = 2 };

enum EPriority : int {
    PRIORITY_LOWEST = 0,
    PRIORITY_LOW = 1,
    PRIORITY_NORMAL = 2,
    PRIORITY_HIGH = 3,
    PRIORITY_HIGHEST = 4,
};

// PlaySoundPaused errors.
enum EPlayError : int { PLAY_ERROR_NONE = 0, PLAY_ERROR_CATEGORY_LIMIT = 1, PLAY_ERROR_OTHER = 2 };

// Fills a generated stream with 16-bit samples.
class IReadCallback {
public:
    virtual void Read(uint32_t channels, void* buffer, uint32_t bytes) = 0;

protected:
    ~IReadCallback() = default;
};

// The reverb values the device hands to the kit.
struct ReverbProperties {
    float room, roomHf, roomLf;
    float decayTime, decayHfRatio;
    float reflections, reflectionsDelay;
    float reverb, reverbDelay;
    float hfReference, lfReference;
    float diffusion, density;
};

class IDevice {
public:
    virtual int CreateSoundGroup(HSoundGroup* out) = 0;
    virtual int PlaySoundPaused(HSound sound, HChannelGroup group, HChannel* channel, int* error) = 0;
    virtual int CreateDsp(HDsp* out, uint32_t type, int effectId) = 0;
    virtual int OpenSoundFile(const wchar* file, HSound* out) = 0;
    virtual int CreateChannelGroup(HChannelGroup* out) = 0;
    virtual int CreateSoundFromFile(const wchar* file, uint8_t flags, HSound* out) = 0;
    // data is the encoded sound, or the IReadCallback of a generated stream.
    virtual int CreateSoundFromMemory(const void* data, uint32_t bytes, uint8_t flags, HSound* out) = 0;
    virtual int GetCpuUsage(float* dsp, float* stream, float* update) = 0;
    virtual int GetDspHeadInput(HDsp* out) = 0;
    virtual void GetReverbDsp(HDsp* out) = 0;
    virtual int GetChannelGroupDsp(HChannelGroup group, HDsp* out) = 0;
    virtual void GetDspHead(HDsp* out) = 0;
    virtual int GetMasterChannelGroup(HChannelGroup* out) = 0;
    virtual uint32_t GetSoundMemory(HSound sound) = 0;
    virtual uint32_t GetMemoryUsed() = 0;
    virtual int GetChannelsPlaying() = 0;
    virtual int GetSpeakerMode() = 0;
    virtual void GetSpectrum(float* out, uint32_t count) = 0;
    virtual int GetWaveData(float* out, uint32_t count, int channel) = 0;
    virtual int Init(int forceStereo, int largeBuffer) = 0;
    virtual void SetDopplerScale(float scale) = 0;
    virtual void SetListener(const float* position, const float* velocity, const float* forward, const float* up) = 0;
    virtual void SetChannelReverbLevels(HChannel channel, float direct, float room) = 0;
    virtual void SetReverbProperties(const ReverbProperties& properties) = 0;
    virtual void Shutdown() = 0;
    virtual void Update() = 0;
    virtual int AddChannelGroupDsp(HChannelGroup group, HDsp dsp) = 0;
    virtual int AddChannelDsp(HChannel channel, HDsp dsp) = 0;
    virtual int GetSoundOpenState(HSound sound) = 0;
    virtual int GetChannelPlayState(HChannel channel) = 0;
    virtual int IsChannelPaused(HChannel channel) = 0;
    virtual void StartChannel(HChannel channel) = 0;
    virtual void SetChannelTime(HChannel channel, float seconds) = 0;
    virtual void SetChannelEndDelay(HChannel channel, float seconds) = 0;
    virtual void SetChannelStartDelay(HChannel channel, float seconds) = 0;
    virtual void SetChannelDopplerLevel(HChannel channel, float level) = 0;
    virtual void SetChannelLoopCount(HChannel channel, int count) = 0;
    virtual void SetChannelLoopMode(HChannel channel, int mode) = 0;
    virtual void SetChannelLoopPoints(HChannel channel, uint32_t start, uint32_t end) = 0;
    virtual void SetChannelOcclusion(HChannel channel, float direct, float reverb) = 0;
    virtual void SetChannelPan(HChannel channel, float pan) = 0;
    virtual void SetChannelPanLevel(HChannel channel, float level) = 0;
    virtual void SetChannelPaused(HChannel channel, int paused) = 0;
    virtual void SetChannelPitch(HChannel channel, float ratio) = 0;
    virtual void SetChannelGroupPosition(HChannelGroup group, const float* position) = 0;
    virtual void SetChannelPosition(HChannel channel, const float* position) = 0;
    virtual void SetChannel3d(HChannel channel, int threeD) = 0;
    virtual void SetChannelRelative(HChannel channel, int mode) = 0;
    virtual void SetChannelPriority(HChannel channel, int level) = 0;
    virtual void SetChannelSpread(HChannel channel, float spread) = 0;
    virtual void SetChannelGroupVelocity(HChannelGroup group, const float* velocity) = 0;
    virtual void SetChannelVelocity(HChannel channel, const float* velocity) = 0;
    virtual void SetSoundGroupVolume(HSoundGroup group, float volume) = 0;
    virtual void SetChannelGroupVolume(HChannelGroup group, float volume) = 0;
    virtual void SetChannelSpeakerMix(HChannel channel, const float* levels) = 0;
    virtual void SetChannelVolume(HChannel channel, float volume) = 0;
    virtual void StopChannel(HChannel channel) = 0;
    virtual int GetPlaylistEntryCount(HSound sound) = 0;
    virtual void GetPlaylistEntry(HSound sound, int index, wchar* name, uint32_t capacity) = 0;
    virtual void ReleaseDsp(HDsp dsp) = 0;
    virtual void ReleaseSoundGroup(HSoundGroup group) = 0;
    virtual void ReleaseChannelGroup(HChannelGroup group) = 0;
    virtual void ReleaseSound(HSound sound) = 0;
    virtual void CloseSoundFile(HSound sound) = 0;
    virtual void SetSoundGroup(HSound sound, HSoundGroup group) = 0;
    virtual int AddChannelGroup(HChannelGroup parent, HChannelGroup child) = 0;
    virtual int GetChannelGroupChannelCount(HChannelGroup group) = 0;
    virtual float GetChannelGroupVolume(HChannelGroup group) = 0;
    virtual int GetSoundGroupPlayingCount(HSoundGroup group) = 0;
    virtual void SetSoundGroupMaxAudible(HSoundGroup group, int count) = 0;
    virtual void SetSoundGroupMaxAudibleBehavior(HSoundGroup group, int behavior) = 0;
    virtual void SetSoundGroupMuteFadeSpeed(HSoundGroup group, float speed) = 0;
    virtual int AddDspInput(HDsp dsp, HDsp input) = 0;
    virtual int DisconnectDsp(HDsp dsp, int inputs, int outputs) = 0;
    virtual int DisconnectDspFrom(HDsp dsp, HDsp other) = 0;
    virtual int GetDspOutputCount(HDsp dsp) = 0;
    virtual int GetDspOutput(HDsp dsp, int index, HDsp* out) = 0;
    virtual void SetDspParameter(HDsp dsp, int index, float value) = 0;
    virtual ~IDevice() = default;
};

// Where the device's sound goes when it starts.
enum EDeviceOutput : uint32_t {
    DEVICE_OUTPUT_SDL = 0,   // the default
    DEVICE_OUTPUT_NULL = 1,  // mixed and discarded
    DEVICE_OUTPUT_WAV = 2,   // mixed into a WAV file
};

// The effect a program DSP unit runs; found by its id in the effect table,
// with the table's lock held for the call.
using DeviceEffectProcessFn = int (*)(int effectId, const float* in, float* out, uint32_t frames, int inChannels,
                                      int outChannels);

}  // namespace Audio

// The device; asserts the update window and, once bound, the one thread
// that may use it. The first call after start or Shutdown binds the caller.
Audio::IDevice* AudioDevice();
void AudioDeviceSetUpdateActive(int active);
// The output the next Init opens (wavPath for the WAV output).
void AudioDeviceSetOutput(Audio::EDeviceOutput output, const char* wavPath = nullptr);
// The program's effects: processFn runs a unit's effect by id (null: none).
void AudioDeviceSetEffectProcessor(Audio::DeviceEffectProcessFn processFn);
// Tests: a device in place of the kit's (null: the kit's again); either
// way the thread binding is dropped.
void AudioDeviceSetForTest(Audio::IDevice* device);
// Mixes frames at once (null and WAV outputs); for tests.
void AudioDeviceMixForTest(uint32_t frames);
