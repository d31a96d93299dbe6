#pragma once
// The sound kit: sounds, channels, channel groups, sound groups and DSP units
// mixed in software to 48 kHz stereo float, played through SDL2 audio, a null
// output or a WAV file. Every object is reached through an opaque handle.
// All calls are serialised by the system's lock; the SDL output mixes on
// SDL's audio thread under that lock, the null and WAV outputs mix inside
// Update by the time passed on the millisecond clock. Files are read, and
// compressed sounds decoded, on the kit's two streaming threads: creating
// a sound never waits for them, and a channel of a sound not yet ready
// starts once it is.

#include "Core/Basics/Types.h"

#include <cstddef>
#include <cstdint>

namespace AudioKit {

constexpr uint32_t KIT_RATE = 48000;
constexpr uint32_t KIT_OUT_CHANNELS = 2;
constexpr uint32_t KIT_MIX_BLOCK = 256;  // frames mixed at a time
constexpr uint32_t KIT_WAVE_HISTORY = 16384;  // output frames kept for wave data and spectra
constexpr uint32_t KIT_DSP_PARAMS = 16;

enum EResult : int {
    KIT_OK = 0,
    KIT_ERR_INVALID_PARAM,
    KIT_ERR_INVALID_HANDLE,
    KIT_ERR_FORMAT,
    KIT_ERR_MAX_AUDIBLE,
    KIT_ERR_CHANNEL_ALLOC,
    KIT_ERR_OUTPUT_CREATEBUFFER,
    KIT_ERR_OUTPUT_INIT,
    KIT_ERR_MEMORY,
    KIT_ERR_NOT_INITIALIZED,
    KIT_ERR_DSP_NOT_FOUND,
    KIT_ERR_INTERNAL,
    KIT_ERR_TAG_NOT_FOUND,
    KIT_ERR_FILE,
    KIT_ERR_INITIALIZED,
};

enum EOutput : uint32_t {
    KIT_OUTPUT_NOSOUND = 0,  // mixes and discards
    KIT_OUTPUT_WAV = 1,      // mixes into a 16-bit stereo WAV file
    KIT_OUTPUT_SDL = 2,      // SDL2 audio
};

enum EOpenState : uint32_t { KIT_OPEN_READY = 0, KIT_OPEN_LOADING, KIT_OPEN_FAILED };

// Memory kinds of the kit's allocations.
enum EMemory : uint32_t {
    KIT_MEMORY_OTHER = 0x1,
    KIT_MEMORY_SOUND_DATA = 0x200,
};

// Sound modes.
enum : uint32_t {
    KIT_MODE_LOOP_OFF = 0x1,
    KIT_MODE_LOOP_NORMAL = 0x2,
    KIT_MODE_LOOP_BIDI = 0x4,
    KIT_MODE_2D = 0x8,
    KIT_MODE_3D = 0x10,
    KIT_MODE_STREAM = 0x80,
    KIT_MODE_COMPRESSED = 0x200,
    KIT_MODE_USER = 0x400,
    KIT_MODE_OPEN_MEMORY = 0x800,
    KIT_MODE_ACCURATE_TIME = 0x4000,
    KIT_MODE_HEAD_RELATIVE = 0x40000,
    KIT_MODE_WORLD_RELATIVE = 0x80000,
    KIT_MODE_CUSTOM_ROLLOFF = 0x04000000,
    KIT_MODE_IN_PLACE = 0x10000000,
    KIT_MODE_LOOP_MASK = KIT_MODE_LOOP_OFF | KIT_MODE_LOOP_NORMAL | KIT_MODE_LOOP_BIDI,
};

// Built-in DSP unit types; anything else is a pass-through unit.
enum EDspType : uint32_t {
    KIT_DSP_UNKNOWN = 0,
    KIT_DSP_CHORUS,
    KIT_DSP_COMPRESSOR,
    KIT_DSP_DELAY,
    KIT_DSP_DISTORTION,
    KIT_DSP_ECHO,
    KIT_DSP_FLANGE,
    KIT_DSP_HIGHPASS,
    KIT_DSP_HIGHPASS_SIMPLE,
    KIT_DSP_SFX_REVERB,
    KIT_DSP_LOWPASS,
    KIT_DSP_LOWPASS_SIMPLE,
    KIT_DSP_NORMALIZE,
    KIT_DSP_OSCILLATOR,
    KIT_DSP_PARAMEQ,
    KIT_DSP_PITCHSHIFT,
    KIT_DSP_TREMOLO,
    KIT_DSP_PROGRAM,  // processed by the given callback
    KIT_DSP_HEAD,     // the system's head unit and each group's head unit
};

struct Sound;
struct ChannelGroup;
struct SoundGroup;
struct Dsp;
class CSystem;
using ChannelHandle = uintptr_t;  // 0 is none; a stale handle is refused

// Memory callbacks (size, memory kind); installed before a system exists.
struct MemoryCallbacks {
    void* (*alloc)(size_t bytes, uint32_t kind);
    void* (*realloc)(void* block, size_t bytes, uint32_t kind);
    void (*free)(void* block);
};
// Installs the callbacks (null: the C library's). Fails once a system exists.
EResult KitSetMemoryCallbacks(const MemoryCallbacks* callbacks);

// XML playlists (WPL, ASX and WAX) are read by the caller's XML reader: it
// hands add the value of the named attribute of every element of the given
// name (both ASCII, matched in any case), in document order, and returns
// false as soon as add does. The document is the kit's own copy of the file,
// which the reader may change. Without a reader, XML playlists list nothing.
using KitXmlValueFn = bool (*)(void* context, const char* text, size_t length);
using KitXmlReaderFn = bool (*)(uint8_t* document, size_t bytes, const char* element, const char* attribute,
                                KitXmlValueFn add, void* context);
// Installs the reader (null: none).
void KitSetXmlReader(KitXmlReaderFn reader);

// Told the path of every file the kit opens, on the thread that opens it
// (tests: no file is opened on the caller's thread). Null: none.
using KitFileOpenFn = void (*)(const char* path);
void KitSetFileOpenObserver(KitFileOpenFn observer);

// Fills a generated stream: 16-bit samples, channels interleaved.
using StreamReadFn = void (*)(void* user, uint32_t channels, int16_t* buffer, uint32_t bytes);
// Processes a program DSP unit: frames of interleaved float samples.
using DspReadFn = EResult (*)(intptr_t user, const float* in, float* out, uint32_t frames, int inChannels,
                              int outChannels);

struct SoundCreateInfo {
    uint32_t mode = 0;
    // Generated streams: channels, rate and the read callback.
    uint32_t channels = 0;
    uint32_t rate = 0;
    StreamReadFn read = nullptr;
    void* user = nullptr;
};

struct RolloffPoint {
    float distance;
    float volume;
};

struct ReverbProperties {
    int room = -10000, roomHf = 0, roomLf = 0;
    float decayTime = 1.0f, decayHfRatio = 0.5f;
    int reflections = -10000;
    float reflectionsDelay = 0.02f;
    int reverb = -10000;
    float reverbDelay = 0.04f, hfReference = 5000.0f, lfReference = 250.0f, diffusion = 100.0f, density = 100.0f;
};

struct CpuUsage {
    float dsp;
    float stream;
    float update;
};

// The WAV form the kit reads (PCM 8/16/24-bit integer, 32-bit float, one or
// two channels). Checks every size against the bytes given.
struct WavInfo {
    uint32_t channels;
    uint32_t rate;
    uint32_t bitsPerSample;
    uint32_t isFloat;
    const uint8_t* data;
    uint32_t dataBytes;
};
EResult KitParseWav(const void* bytes, size_t size, WavInfo* info);

class CSystem {
public:
    static EResult Create(CSystem** out);
    void Release();

    // Output and channels; Init with 0 channels gives 500.
    EResult SetOutput(EOutput output, const char* wavPath = nullptr);
    EResult SetSoftwareChannels(int count);
    EResult SetMixBuffer(uint32_t frames, uint32_t buffers);
    EResult Init(int virtualChannels, uint32_t flags);
    EResult Update();
    bool IsInitialized() const;
    // Mixes frames into the output at once (null and WAV outputs).
    EResult MixFrames(uint32_t frames);

    // Sounds.
    EResult CreateSound(const void* data, size_t bytes, const SoundCreateInfo& info, Sound** out);
    EResult CreateSoundFromFile(const char* path, uint32_t mode, Sound** out);
    EResult ReleaseSound(Sound* sound);
    EResult SetRolloff(Sound* sound, const RolloffPoint* points, uint32_t count);
    EResult SetSoundGroup(Sound* sound, SoundGroup* group);
    EResult GetSoundFrequency(Sound* sound, float* frequency);
    EResult GetSoundChannels(Sound* sound, int* channels);
    EResult GetSoundUser(Sound* sound, void** user);
    uint32_t GetSoundMemory(Sound* sound);
    // Whether a sound's creation work is done: KIT_OPEN_LOADING while its
    // file is read or it is decoded, then ready or failed. A file stream is
    // ready once its first bytes were looked at; it opens when played. A
    // playlist's entries are its tags once it is ready.
    EResult GetSoundOpenState(Sound* sound, EOpenState* state);
    // Tags: name, index of tags of that name; 8-bit text.
    EResult GetSoundTag(Sound* sound, const char* name, int index, const char** text);

    // Channels.
    EResult PlaySound(Sound* sound, bool paused, ChannelHandle* out);
    bool IsChannelValid(ChannelHandle channel);
    EResult IsPlaying(ChannelHandle channel, bool* playing);
    EResult GetPaused(ChannelHandle channel, bool* paused);
    EResult SetPaused(ChannelHandle channel, bool paused);
    EResult Stop(ChannelHandle channel);
    EResult GetVolume(ChannelHandle channel, float* volume);
    EResult SetVolume(ChannelHandle channel, float volume);
    EResult GetPan(ChannelHandle channel, float* pan);
    EResult SetPan(ChannelHandle channel, float pan);
    EResult GetFrequency(ChannelHandle channel, float* frequency);
    EResult SetFrequency(ChannelHandle channel, float frequency);
    EResult GetMode(ChannelHandle channel, uint32_t* mode);
    EResult SetMode(ChannelHandle channel, uint32_t mode);
    EResult SetPositionMs(ChannelHandle channel, uint32_t ms);
    EResult SetEndDelayMs(ChannelHandle channel, uint32_t ms);
    EResult SetStartClock(ChannelHandle channel, uint64_t clock);
    EResult SetLoopCount(ChannelHandle channel, int count);
    EResult SetLoopPoints(ChannelHandle channel, uint32_t start, uint32_t end);
    EResult GetOcclusion(ChannelHandle channel, float* direct, float* reverb);
    EResult SetOcclusion(ChannelHandle channel, float direct, float reverb);
    EResult GetPanLevel(ChannelHandle channel, float* level);
    EResult SetPanLevel(ChannelHandle channel, float level);
    EResult GetSpread(ChannelHandle channel, float* degrees);
    EResult SetSpread(ChannelHandle channel, float degrees);
    EResult SetDopplerLevel(ChannelHandle channel, float level);
    EResult Set3dPosition(ChannelHandle channel, const float* position);
    EResult Set3dVelocity(ChannelHandle channel, const float* velocity);
    EResult SetPriority(ChannelHandle channel, int priority);
    EResult SetSpeakerMix(ChannelHandle channel, const float* levels);
    EResult SetReverbLevels(ChannelHandle channel, int direct, int room);
    EResult SetChannelGroup(ChannelHandle channel, ChannelGroup* group);
    EResult GetCurrentSound(ChannelHandle channel, Sound** sound);
    // A streamed channel's decoded frames waiting to be mixed, and whether
    // its stream has nothing more to give (a sound held whole: 0 and true).
    EResult GetStreamBuffered(ChannelHandle channel, uint32_t* frames, bool* ended);
    EResult AddChannelDsp(ChannelHandle channel, Dsp* dsp);
    int GetChannelsPlaying();

    // Channel groups.
    EResult CreateChannelGroup(ChannelGroup** out);
    EResult ReleaseChannelGroup(ChannelGroup* group);
    ChannelGroup* GetMasterChannelGroup();
    EResult AddGroup(ChannelGroup* parent, ChannelGroup* child);
    EResult SetGroupVolume(ChannelGroup* group, float volume);
    EResult GetGroupVolume(ChannelGroup* group, float* volume);
    int GetGroupChannelCount(ChannelGroup* group);
    EResult OverrideGroup3d(ChannelGroup* group, const float* position, const float* velocity);
    EResult GetGroupDsp(ChannelGroup* group, Dsp** out);
    EResult AddGroupDsp(ChannelGroup* group, Dsp* dsp);

    // Sound groups.
    EResult CreateSoundGroup(SoundGroup** out);
    EResult ReleaseSoundGroup(SoundGroup* group);
    EResult SetSoundGroupMaxAudible(SoundGroup* group, int count);
    EResult SetSoundGroupBehavior(SoundGroup* group, int behavior);
    EResult SetSoundGroupMuteFade(SoundGroup* group, float speed);
    EResult SetSoundGroupVolume(SoundGroup* group, float volume);
    int GetSoundGroupPlaying(SoundGroup* group);

    // DSP units.
    EResult CreateDsp(EDspType type, Dsp** out);
    EResult CreateProgramDsp(DspReadFn read, intptr_t user, Dsp** out);
    EResult ReleaseDsp(Dsp* dsp);
    EResult SetDspActive(Dsp* dsp, bool active);
    EResult SetDspParameter(Dsp* dsp, int index, float value);
    EResult GetDspName(Dsp* dsp, const char** name);
    EResult GetDspUser(Dsp* dsp, intptr_t* user);
    Dsp* GetDspHead();
    int GetDspInputCount(Dsp* dsp);
    EResult GetDspInput(Dsp* dsp, int index, Dsp** out);
    int GetDspOutputCount(Dsp* dsp);
    EResult GetDspOutput(Dsp* dsp, int index, Dsp** out);
    EResult AddDspInput(Dsp* dsp, Dsp* input);
    EResult DisconnectDsp(Dsp* dsp, bool inputs, bool outputs);
    EResult DisconnectDspFrom(Dsp* dsp, Dsp* other);

    // Listener, reverb and figures.
    EResult SetListener(const float* position, const float* velocity, const float* forward, const float* up);
    EResult Get3dSettings(float* doppler, float* distanceFactor, float* rolloffScale);
    EResult Set3dSettings(float doppler, float distanceFactor, float rolloffScale);
    EResult SetReverbProperties(const ReverbProperties& properties);
    EResult GetReverbProperties(ReverbProperties* properties);
    EResult GetCpuUsage(CpuUsage* usage);
    uint64_t GetDspClock();
    uint32_t GetOutputRate() const { return KIT_RATE; }
    // Bytes the kit holds over the given memory kinds.
    uint64_t GetMemoryUsed(uint32_t kinds);
    // The last count output samples of one output channel.
    EResult GetWaveData(float* out, uint32_t count, uint32_t channel);
    // Magnitudes of count bands (count a power of two from 64 to 8192) of
    // the last 2 x count output samples of one channel, rectangular window.
    EResult GetSpectrum(float* out, uint32_t count, uint32_t channel);

    ~CSystem();

private:
    CSystem();
    struct Impl;
    Impl* m_impl;
};

}  // namespace AudioKit
