#pragma once
// The kit's objects, shared by its source files.

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioKitMem.h"
#include "Kits/Audio/AudioKitStream.h"

#include "Core/Platform/Common/Sync.h"

namespace AudioKit {

class IOutput;

constexpr int KIT_DEFAULT_VIRTUAL = 500;
constexpr int KIT_DEFAULT_PRIORITY = 128;
constexpr uint32_t KIT_CHANNEL_DSPS = 4;
constexpr uint32_t KIT_MAX_ROLLOFF = 8;
constexpr uint32_t KIT_MAX_TAGS = 256;
constexpr uint32_t KIT_TAG_TEXT = 260;
// Init flag: occluded channels are low-pass filtered.
constexpr uint32_t KIT_INIT_OCCLUSION_LOWPASS = 0x8;

enum ESampleFormat : uint32_t { FMT_U8, FMT_S16, FMT_S24, FMT_F32 };

struct Dsp {
    EDspType type;
    bool active;
    float params[KIT_DSP_PARAMS];
    float state[KIT_OUT_CHANNELS];
    DspReadFn read;
    intptr_t user;
    void* work;  // lines of the stateful built-in units
    TKitArray<Dsp*> inputs;
    TKitArray<Dsp*> outputs;
};

struct SoundGroup {
    int maxAudible = -1;
    int behavior = 0;
    float muteFade = 0.0f;
    float volume = 1.0f;
};

struct Tag {
    char name[8];
    char text[KIT_TAG_TEXT];
};

struct Sound {
    uint32_t mode;
    uint32_t channels;
    uint32_t rate;
    ESampleFormat format;
    uint32_t bytesPerFrame;
    const uint8_t* samples;
    uint32_t frames;
    uint8_t* owned;  // sample data the kit holds
    size_t ownedBytes;
    StreamReadFn read;
    void* user;
    // Streamed sounds: each channel decodes its own stream from the encoded
    // bytes (the caller's, or the kit's copy in owned) or from the file.
    bool streamed;
    const uint8_t* encoded;
    size_t encodedBytes;
    char* path;
    LoadJob* load;  // the creation's work left to the streaming thread
    bool failed;    // that work failed: the sound plays nothing
    SoundGroup* group;
    RolloffPoint rolloff[KIT_MAX_ROLLOFF];
    uint32_t rolloffCount;
    TKitArray<Tag> tags;
};

struct ChannelGroup {
    float volume = 1.0f;
    ChannelGroup* parent = nullptr;
    Dsp* head = nullptr;
    TKitArray<ChannelGroup*> children;
    TKitArray<Dsp*> chain;
    float* buffer = nullptr;  // KIT_MIX_BLOCK stereo frames
    bool override3d = false;
};

struct Channel {
    uint32_t generation;
    bool inUse;
    bool paused;
    bool muted;  // over its sound group's audible limit
    bool ended;
    Sound* sound;
    Stream* stream;  // a streamed sound's decoder and ring
    ChannelGroup* group;
    float volume, pan, frequency, panLevel, spread, doppler;
    float direct, reverbOcclusion;
    float position[3], velocity[3];
    float speakerMix[8];
    bool hasSpeakerMix;
    int reverbDirect, reverbRoom;
    uint32_t mode;
    int priority;
    int loopCount;
    uint32_t loopStart, loopEnd;  // frames, end inclusive
    bool loopSet;                 // the caller set the loop points
    double cursor;
    int direction;
    uint32_t endDelay;  // frames of silence after the end
    uint64_t startClock;
    uint64_t order;  // play order, for stealing the oldest
    Dsp* chain[KIT_CHANNEL_DSPS];
    uint32_t chainCount;
    float occlusionState[KIT_OUT_CHANNELS];
};

struct CSystem::Impl {
    CCritSect lock;
    bool initialized = false;
    EOutput outputKind = KIT_OUTPUT_NOSOUND;
    char wavPath[512] = {};
    IOutput* output = nullptr;
    int softwareChannels = 64;
    uint32_t mixFrames = 1024;
    uint32_t mixBuffers = 4;
    Channel* channels = nullptr;
    int channelCount = 0;
    uint64_t playOrder = 0;
    uint64_t dspClock = 0;
    ChannelGroup* master = nullptr;
    Dsp* head = nullptr;
    Dsp* reverbUnit = nullptr;  // the global reverb, fed by the channels' sends
    uint32_t initFlags = 0;
    CStreamer streamer;
    TKitArray<ChannelGroup*> groups;
    // Everything made through the system, freed with it.
    TKitArray<Sound*> sounds;
    TKitArray<SoundGroup*> soundGroups;
    TKitArray<Dsp*> dsps;
    float listener[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1};
    float doppler = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    ReverbProperties reverb;
    float* history = nullptr;  // KIT_WAVE_HISTORY stereo frames, a ring
    uint32_t historyPos = 0;
    float* scratch = nullptr;   // one block for the outputs and program DSPs
    float* channelBuffer = nullptr;  // one block: a channel with effects or filtering
    float* reverbSend = nullptr;     // one block: the reverb's input
    int16_t* streamBuffer = nullptr;
    uint32_t streamFrames = 0;
    uint32_t lastUpdateMs = 0;
    uint64_t mixTicks = 0, mixedFrames = 0, updateTicks = 0;
    CpuUsage usage = {};

    Channel* Lookup(ChannelHandle handle);
    ChannelHandle HandleOf(const Channel& channel) const;
    void ResetChannel(Channel& channel);
    void EndChannel(Channel& channel);
    void SyncStreamLoop(Channel& channel);
    // Takes over what a sound's load job made, once it is done.
    void AdoptLoad(Sound& sound);
    // Readies a channel whose sound was still loading when it started;
    // false when the channel must wait or has ended.
    bool ReadyChannel(Channel& channel);
    // Frames of a generated or streamed sound's next stretch, in streamBuffer.
    uint32_t FillStreamBuffer(Channel& channel, uint32_t needed);
    void MixBlock(float* out, uint32_t frames);
    void RenderChannel(Channel& channel, uint32_t frames);
    void FoldGroup(ChannelGroup* group, uint32_t frames, int depth);
    void RunDsp(Dsp* dsp, float* buffer, uint32_t frames);
    void DeliverDsp(Dsp* dsp, const float* buffer, uint32_t frames, int depth);
    void MixReverb(uint32_t frames);
    void Mix(float* out, uint32_t frames);
    void DestroyGroup(ChannelGroup* group);
    Dsp* NewDsp(EDspType type);
    void FreeDsp(Dsp* dsp);
    void Shutdown();
};

void KitDeleteSound(Sound* sound);

}  // namespace AudioKit
