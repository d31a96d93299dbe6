// The device over the sound kit. It holds no playback state beyond the kit's
// system: it turns the program's flags, levels and units into the kit's and
// the kit's results into booleans, counts and small enumerations.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuPlaylistXml.h"

#include "Kits/Audio/AudioKit.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

using namespace AudioKit;

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
// Passed with each block the kit allocates through the three functions below, while the device's
// own scratch memory goes under AUDIO_MEM_CATEGORY. This keeps the two apart in the accounting.
constexpr uint32_t AUDIO_KIT_MEM_CATEGORY = 30;
constexpr uint32_t DEVICE_NAME_CHARS = 256;
constexpr int DEVICE_VIRTUAL_CHANNELS = 500;
constexpr int DEVICE_SOFTWARE_CHANNELS = 100;
constexpr uint32_t DEVICE_INIT_OCCLUSION_LOWPASS = 0x8;
// Rate set on generated sounds, which have no file header to take one from. Sounds opened from
// files or encoded memory do not use it.
constexpr uint32_t DEVICE_STREAM_RATE = 48000;

// Kit priorities of the levels; a lower number is the more important. The
// highest level is the most important of all.
constexpr int LEVEL_PRIORITY[5] = {255, 196, 128, 64, 0};

const RolloffPoint ROLLOFF[3] = {{0.0f, 1.0f}, {10000000.0f, 1.0f}, {100000000.0f, 0.0f}};

// The three functions form one set: a block handed out here may come back through KitMemRealloc or
// KitMemFree, so all of them have to use the same allocator and arena.
void* KitMemAlloc(size_t bytes, uint32_t kind) {
    ASSERT((kind & 0x100000) == 0);
    return MEM_ALLOC(MEM_ARENA_AUDIO, static_cast<uint32_t>(bytes), AUDIO_KIT_MEM_CATEGORY);
}

void* KitMemRealloc(void* block, size_t bytes, uint32_t kind) {
    ASSERT((kind & 0x100000) == 0);
    return MEM_REALLOC(MEM_ARENA_AUDIO, block, static_cast<uint32_t>(bytes), AUDIO_KIT_MEM_CATEGORY);
}

void KitMemFree(void* block) {
    MemFree(block);
}

// Handed to the kit by address in Init, hence the static lifetime.
const MemoryCallbacks KIT_MEMORY = {KitMemAlloc, KitMemRealloc, KitMemFree};

// Output choice and file path are read only inside CKitDevice::Init. Changing them while a system
// exists has no effect until after Shutdown and another Init.
EDeviceOutput s_output = DEVICE_OUTPUT_SDL;
char s_wavPath[512];
// Shared by all program effects; the effect id passed along with each call tells them apart. While
// it is null, ProgramDspRead reports an error to the kit.
DeviceEffectProcessFn s_effectProcess = nullptr;

// Kit callback for generated sounds. The user pointer is the data argument of
// CreateSoundFromMemory, which for those sounds has to be an IReadCallback and not a block of
// bytes. With a null pointer the buffer is left as the kit passed it.
void StreamRead(void* user, uint32_t channels, int16_t* buffer, uint32_t bytes) {
    if (user)
        static_cast<IReadCallback*>(user)->Read(channels, buffer, bytes);
}

// Kit callback for units made by CreateDsp with a program type; user carries the effectId given
// there. An id of -1 stands for no effect. The program's processor signals success with 0, and any
// other value becomes a kit error.
EResult ProgramDspRead(intptr_t user, const float* in, float* out, uint32_t frames, int inChannels, int outChannels) {
    if (user == -1 || !s_effectProcess)
        return KIT_ERR_INTERNAL;
    return s_effectProcess(int(user), in, out, frames, inChannels, outChannels) == 0 ? KIT_OK : KIT_ERR_INTERNAL;
}

// K turns a program handle into the kit's type and H goes the other way. These are bare casts with
// no lookup or check: a handle is the kit's own value, so it must not be used after the kit has
// released the object. Null maps to null, which lets the methods test handles before converting
// them.
inline Sound* K(HSound h) { return reinterpret_cast<Sound*>(h); }
inline ChannelHandle K(HChannel h) { return reinterpret_cast<ChannelHandle>(h); }
inline ChannelGroup* K(HChannelGroup h) { return reinterpret_cast<ChannelGroup*>(h); }
inline SoundGroup* K(HSoundGroup h) { return reinterpret_cast<SoundGroup*>(h); }
inline Dsp* K(HDsp h) { return reinterpret_cast<Dsp*>(h); }
inline HSound H(Sound* k) { return reinterpret_cast<HSound>(k); }
inline HChannel H(ChannelHandle k) { return reinterpret_cast<HChannel>(k); }
inline HChannelGroup H(ChannelGroup* k) { return reinterpret_cast<HChannelGroup>(k); }
inline HSoundGroup H(SoundGroup* k) { return reinterpret_cast<HSoundGroup>(k); }
inline HDsp H(Dsp* k) { return reinterpret_cast<HDsp>(k); }

// Converts a path to the UTF-8 form the kit is given. For example, "sound\music\a.ogg" comes out
// as "sound/music/a.ogg".
void FileNameToUtf8(const wchar* file, char* out, uint32_t bytes) {
    StrUtf16ToUtf8(out, file, bytes);
    // Archive-style separators become the system's.
    for (char* p = out; *p; ++p) {
        // Working on the bytes after conversion is sound because in UTF-8 every byte of a
        // multi-byte character is 0x80 or above, so a backslash byte is a real backslash.
        if (*p == '\\')
            *p = '/';
    }
}

// Each method checks for a system and for the handles it needs, then forwards to the kit, so calls
// before Init or after Shutdown do nothing or return a neutral value. Besides the system, the
// class keeps the reverb unit it has found and the driver name. Several setters read the current
// value first and write only on a change, which also skips the write when the kit no longer
// answers for that channel.
class CKitDevice final : public IDevice {
public:
    int CreateSoundGroup(HSoundGroup* out) override {
        *out = nullptr;
        SoundGroup* group = nullptr;
        if (!m_system || m_system->CreateSoundGroup(&group) != KIT_OK)
            return 0;
        *out = H(group);
        return 1;
    }

    // Starts the sound paused so that the caller can set group, time, volume and position before
    // anything is heard; StartChannel then lets it run. With no sound or no system it returns 0
    // and leaves *error as it was, so that value means something only once the kit has been asked.
    int PlaySoundPaused(HSound sound, HChannelGroup group, HChannel* channel, int* error) override {
        ASSERT(channel && error);
        *channel = nullptr;
        if (!sound || !m_system)
            return 0;
        ChannelHandle handle = 0;
        const EResult result = m_system->PlaySound(K(sound), true, &handle);
        // Hitting the audible limit gets its own code, so a caller can tell a full category from a
        // real failure. Other kit errors are folded into PLAY_ERROR_OTHER.
        if (result != KIT_OK) {
            *error = result == KIT_ERR_MAX_AUDIBLE ? PLAY_ERROR_CATEGORY_LIMIT : PLAY_ERROR_OTHER;
            return 0;
        }
        // Done while the channel is still paused, so no audio passes through the wrong group.
        // Without a group the channel stays where the kit put it.
        if (group)
            m_system->SetChannelGroup(handle, K(group));
        *channel = H(handle);
        *error = PLAY_ERROR_NONE;
        return 1;
    }

    // Types from DSP_PROGRAM upwards become units run by the program's own processor; lower ones
    // map to the kit's built-in units. effectId matters only for the first kind. On failure *out
    // is not written.
    int CreateDsp(HDsp* out, uint32_t type, int effectId) override {
        if (!m_system)
            return 0;
        Dsp* dsp = nullptr;
        EResult result;
        // The kit's type numbers run one ahead of the program's: type 0 becomes kit type 1, and so
        // on through DSP_TREMOLO. Values between DSP_TREMOLO and DSP_PROGRAM have no counterpart
        // and are passed as KIT_DSP_UNKNOWN.
        if (type >= DSP_PROGRAM)
            result = m_system->CreateProgramDsp(ProgramDspRead, effectId, &dsp);
        else
            result = m_system->CreateDsp(type <= DSP_TREMOLO ? AudioKit::EDspType(type + 1) : KIT_DSP_UNKNOWN, &dsp);
        if (result != KIT_OK)
            return 0;
        // Activated here so that callers need no separate step after creating a unit.
        m_system->SetDspActive(dsp, true);
        *out = H(dsp);
        return 1;
    }

    // Opens with mode 0 and without the rolloff curve, unlike CreateSoundFromFile. The playlist
    // methods can read such a sound's tags, and CloseSoundFile releases it like any other sound.
    int OpenSoundFile(const wchar* file, HSound* out) override { return CreateFrom(file, 0, out, false); }

    int CreateChannelGroup(HChannelGroup* out) override {
        ChannelGroup* group = nullptr;
        if (!m_system || m_system->CreateChannelGroup(&group) != KIT_OK)
            return 0;
        *out = H(group);
        return 1;
    }

    // Only the 3D and stream flags are looked at here; the remaining ones matter for sounds made
    // from memory.
    int CreateSoundFromFile(const wchar* file, uint8_t flags, HSound* out) override {
        *out = nullptr;
        uint32_t mode = KIT_MODE_CUSTOM_ROLLOFF | ((flags & SOUND_FLAG_3D) ? KIT_MODE_3D : KIT_MODE_2D);
        if (flags & SOUND_FLAG_STREAM)
            mode |= KIT_MODE_STREAM;
        return CreateFrom(file, mode, out, true);
    }

    // The flags are tested in a fixed order: generated, then stream, then decode. If several are
    // set, the first wins. With none of them the data is used in place in its compressed form.
    int CreateSoundFromMemory(const void* data, uint32_t bytes, uint8_t flags, HSound* out) override {
        *out = nullptr;
        if (!m_system)
            return 0;
        SoundCreateInfo info;
        info.mode = KIT_MODE_CUSTOM_ROLLOFF | ((flags & SOUND_FLAG_3D) ? KIT_MODE_3D : KIT_MODE_2D);
        if (flags & SOUND_FLAG_GENERATED) {
            // For a generated sound, data is the callback object for StreamRead, not audio, so the
            // byte count is cleared. That object has to outlive the sound because the kit calls
            // through the pointer. Channels and rate must be given here since there is no header,
            // and looping keeps the stream from ending.
            info.mode |= KIT_MODE_USER | KIT_MODE_STREAM | KIT_MODE_LOOP_NORMAL;
            info.channels = 2;
            info.rate = DEVICE_STREAM_RATE;
            info.read = StreamRead;
            info.user = const_cast<void*>(data);
            bytes = 0;
        } else if (flags & SOUND_FLAG_STREAM) {
            info.mode |= KIT_MODE_OPEN_MEMORY | KIT_MODE_STREAM;
        } else if (flags & SOUND_FLAG_DECODE) {
            info.mode |= KIT_MODE_OPEN_MEMORY;
        } else {
            info.mode |= KIT_MODE_IN_PLACE | KIT_MODE_COMPRESSED;
        }
        if (flags & SOUND_FLAG_ACCURATE_TIME)
            info.mode |= KIT_MODE_ACCURATE_TIME;
        Sound* sound = nullptr;
        if (m_system->CreateSound(data, bytes, info, &sound) != KIT_OK)
            return 0;
        m_system->SetRolloff(sound, ROLLOFF, 3);
        *out = H(sound);
        return 1;
    }

    // Returns the kit's own result code, so success is KIT_OK here and not 1 as in most methods.
    // The three outputs are written only on success.
    int GetCpuUsage(float* dsp, float* stream, float* update) override {
        CpuUsage usage;
        if (!m_system)
            return KIT_ERR_NOT_INITIALIZED;
        const EResult result = m_system->GetCpuUsage(&usage);
        if (result == KIT_OK) {
            *dsp = usage.dsp;
            *stream = usage.stream;
            *update = usage.update;
        }
        return result;
    }

    // Fetches the first input of the head unit. Like GetCpuUsage it returns a kit code;
    // GetReverbDsp relies on the "not initialized" code to stop before it touches a null system.
    int GetDspHeadInput(HDsp* out) override {
        if (!m_system)
            return KIT_ERR_NOT_INITIALIZED;
        Dsp* input = nullptr;
        const EResult result = m_system->GetDspInput(m_system->GetDspHead(), 0, &input);
        if (result == KIT_OK)
            *out = H(input);
        return result;
    }

    // Finds the kit's reverb unit by walking the inputs of the head's first input and comparing
    // names. The unit is remembered, so the search runs only until it succeeds once. If nothing
    // matches, *out keeps its old value, so callers should set it to null first.
    void GetReverbDsp(HDsp* out) override {
        if (m_reverb) {
            *out = H(m_reverb);
            return;
        }
        HDsp input = nullptr;
        if (GetDspHeadInput(&input) != KIT_OK)
            return;
        const int count = m_system->GetDspInputCount(K(input));
        for (int i = 0; i < count; ++i) {
            Dsp* unit = nullptr;
            const char* name = nullptr;
            if (m_system->GetDspInput(K(input), i, &unit) != KIT_OK || m_system->GetDspName(unit, &name) != KIT_OK)
                continue;
            if (std::strcmp(name, "SFX Reverb") == 0) {
                // The cached pointer is cleared in ReleaseDsp and Shutdown. Any new path that
                // frees units has to do the same, or later calls would hand out a dead one.
                m_reverb = unit;
                *out = H(unit);
                return;
            }
        }
    }

    int GetChannelGroupDsp(HChannelGroup group, HDsp* out) override {
        Dsp* dsp = nullptr;
        if (!m_system || !group || m_system->GetGroupDsp(K(group), &dsp) != KIT_OK)
            return 0;
        *out = H(dsp);
        return 1;
    }

    void GetDspHead(HDsp* out) override {
        if (m_system)
            *out = H(m_system->GetDspHead());
    }

    int GetMasterChannelGroup(HChannelGroup* out) override {
        if (!m_system || !m_system->GetMasterChannelGroup())
            return 0;
        *out = H(m_system->GetMasterChannelGroup());
        return 1;
    }

    uint32_t GetSoundMemory(HSound sound) override { return m_system && sound ? m_system->GetSoundMemory(K(sound)) : 0; }

    // The inverted mask asks for every kind of memory except sound data. The memory of a single
    // sound is available through GetSoundMemory.
    uint32_t GetMemoryUsed() override {
        return m_system ? uint32_t(m_system->GetMemoryUsed(~uint32_t(KIT_MEMORY_SOUND_DATA))) : 0;
    }

    int GetChannelsPlaying() override { return m_system ? m_system->GetChannelsPlaying() : 0; }

    // The kit mixes stereo.
    int GetSpeakerMode() override { return m_system ? SPEAKER_STEREO : SPEAKER_OTHER; }

    // Averages the left and right spectra into count values: bins of 0.2 and 0.6 give 0.4. If
    // either channel cannot be read, out stays unchanged.
    void GetSpectrum(float* out, uint32_t count) override {
        if (!m_system || !count)
            return;
        // One block holds both channels, left in the first half and right in the second. A single
        // MemFree of left therefore releases both.
        float* left = static_cast<float*>(MEM_ALLOC_ZERO(MEM_ARENA_AUDIO, count * 2 * sizeof(float), AUDIO_MEM_CATEGORY));
        float* right = left + count;
        if (m_system->GetSpectrum(left, count, 0) == KIT_OK && m_system->GetSpectrum(right, count, 1) == KIT_OK) {
            for (uint32_t i = 0; i < count; ++i)
                out[i] = (left[i] + right[i]) * 0.5f;
        }
        MemFree(left);
    }

    // A negative channel is refused before the cast, which would otherwise turn -1 into a huge
    // index.
    int GetWaveData(float* out, uint32_t count, int channel) override {
        return m_system && channel >= 0 && m_system->GetWaveData(out, count, uint32_t(channel)) == KIT_OK;
    }

    // Creates and configures the kit system, then starts it. The output, mix buffer and channel
    // count are all set before the kit's Init. Returns 1 straight away when a system already
    // exists.
    int Init(int forceStereo, int largeBuffer) override {
        (void)forceStereo;  // the kit mixes stereo whatever the driver
        if (m_system)
            return 1;
        // Has to come before the system is created, so that the kit's allocations and frees go
        // through the same functions from the start.
        if (KitSetMemoryCallbacks(&KIT_MEMORY) != KIT_OK)
            return 0;
        // Gives the kit the program's playlist reader, so that entries of XML playlists can show
        // up as tags.
        KitSetXmlReader(PlaylistXmlRead);
        if (CSystem::Create(&m_system) != KIT_OK) {
            m_system = nullptr;
            return 0;
        }
        const EOutput output = s_output == DEVICE_OUTPUT_NULL ? KIT_OUTPUT_NOSOUND
                               : s_output == DEVICE_OUTPUT_WAV ? KIT_OUTPUT_WAV
                                                               : KIT_OUTPUT_SDL;
        m_system->SetOutput(output, s_wavPath);
        // The buffer is changed only when a large one is asked for; otherwise the kit keeps its
        // own setting. A failure undoes everything through Shutdown, so the next Init starts from
        // nothing.
        if (largeBuffer && m_system->SetMixBuffer(1024, 10) != KIT_OK) {
            Shutdown();
            return 0;
        }
        if (m_system->SetSoftwareChannels(DEVICE_SOFTWARE_CHANNELS) != KIT_OK) {
            Shutdown();
            return 0;
        }
        static const char* const NAMES[] = {"SDL audio", "No sound", "WAV file"};
        // s_output is the index, so the order of NAMES has to follow the values of EDeviceOutput.
        // A new output needs an entry here as well as a case in the choice above.
        StrUtf8ToUtf16(m_driverName, NAMES[s_output], DEVICE_NAME_CHARS);
        EResult result = m_system->Init(DEVICE_VIRTUAL_CHANNELS, DEVICE_INIT_OCCLUSION_LOWPASS);
        if (result == KIT_OK)
            return 1;
        // A failure to create the output buffer gets one more try with the same settings. Other
        // errors go straight to the silent fallback.
        if (result == KIT_ERR_OUTPUT_CREATEBUFFER) {
            result = m_system->Init(DEVICE_VIRTUAL_CHANNELS, DEVICE_INIT_OCCLUSION_LOWPASS);
            if (result == KIT_OK)
                return 1;
        }
        // Keep a working kit without sound so that the handles stay valid.
        m_system->SetOutput(KIT_OUTPUT_NOSOUND);
        // The return value is still 0, so the caller learns that the wanted output failed, yet
        // m_system stays set and the other methods go on working. Shutdown is still needed to
        // release it.
        m_system->Init(DEVICE_VIRTUAL_CHANNELS, 0);
        return 0;
    }

    // The kit sets its three 3D factors together, so the other two are read first and written back
    // unchanged.
    void SetDopplerScale(float scale) override {
        float doppler, distance, rolloff;
        if (m_system && m_system->Get3dSettings(&doppler, &distance, &rolloff) == KIT_OK)
            m_system->Set3dSettings(scale, distance, rolloff);
    }

    void SetListener(const float* position, const float* velocity, const float* forward, const float* up) override {
        if (m_system)
            m_system->SetListener(position, velocity, forward, up);
    }

    // The levels are cut to whole numbers toward zero, so -350.7 is passed as -350.
    void SetChannelReverbLevels(HChannel channel, float direct, float room) override {
        if (m_system && channel)
            m_system->SetReverbLevels(K(channel), int(direct), int(room));
    }

    // Copies the settings field by field, since the kit has its own structure. The level fields
    // are integers there and lose their fraction; times, ratios and frequencies stay floating
    // point.
    void SetReverbProperties(const ReverbProperties& p) override {
        if (!m_system)
            return;
        AudioKit::ReverbProperties kit;
        kit.room = int(p.room);
        kit.roomHf = int(p.roomHf);
        kit.roomLf = int(p.roomLf);
        kit.decayTime = p.decayTime;
        kit.decayHfRatio = p.decayHfRatio;
        kit.reflections = int(p.reflections);
        kit.reflectionsDelay = p.reflectionsDelay;
        kit.reverb = int(p.reverb);
        kit.reverbDelay = p.reverbDelay;
        kit.hfReference = p.hfReference;
        kit.lfReference = p.lfReference;
        kit.diffusion = p.diffusion;
        kit.density = p.density;
        m_system->SetReverbProperties(kit);
    }

    void Shutdown() override;

    void Update() override {
        if (m_system)
            m_system->Update();
    }

    int AddChannelGroupDsp(HChannelGroup group, HDsp dsp) override {
        return m_system && group && dsp && m_system->AddGroupDsp(K(group), K(dsp)) == KIT_OK;
    }

    int AddChannelDsp(HChannel channel, HDsp dsp) override {
        if (m_system && channel && dsp)
            m_system->AddChannelDsp(K(channel), K(dsp));
        return 0;
    }

    // The kit reads files and decodes on its own threads: a sound is opening
    // until they are done with it.
    int GetSoundOpenState(HSound sound) override {
        AudioKit::EOpenState state = KIT_OPEN_READY;
        if (!sound)
            return OPEN_NONE;
        if (!m_system || m_system->GetSoundOpenState(K(sound), &state) != KIT_OK)
            return OPEN_FAILED;
        return state == KIT_OPEN_LOADING ? OPEN_OPENING : state == KIT_OPEN_FAILED ? OPEN_FAILED : OPEN_READY;
    }

    // Tells a channel that has stopped from one that does not exist: a failed query gives
    // PLAY_NO_CHANNEL, not PLAY_STOPPED.
    int GetChannelPlayState(HChannel channel) override {
        bool playing = false;
        if (!m_system || !channel || m_system->IsPlaying(K(channel), &playing) != KIT_OK)
            return PLAY_NO_CHANNEL;
        return playing ? PLAY_PLAYING : PLAY_STOPPED;
    }

    // A channel that cannot be queried reads as not paused.
    int IsChannelPaused(HChannel channel) override {
        bool paused = false;
        return m_system && channel && m_system->GetPaused(K(channel), &paused) == KIT_OK && paused;
    }

    void StartChannel(HChannel channel) override {
        if (m_system && channel)
            m_system->SetPaused(K(channel), false);
    }

    // Moves the play position, given in seconds, in whole milliseconds: 1.5 becomes 1500. The
    // channel must be paused, as it is after PlaySoundPaused, and seconds must not be negative
    // because the value is cast to unsigned.
    void SetChannelTime(HChannel channel, float seconds) override {
        if (!m_system || !channel)
            return;
        ASSERT(IsChannelPaused(channel));
        m_system->SetPositionMs(K(channel), uint32_t(seconds * 1000.0f));
    }

    void SetChannelEndDelay(HChannel channel, float seconds) override {
        if (m_system && channel)
            m_system->SetEndDelayMs(K(channel), uint32_t(seconds * 1000.0f));
    }

    // The kit takes an absolute start time on its sample clock, so the delay is turned into
    // samples and added to the present clock. At an output rate of 48000, 0.25 seconds adds 12000
    // samples. The delay counts from this call, not from StartChannel.
    void SetChannelStartDelay(HChannel channel, float seconds) override {
        if (!m_system || !channel)
            return;
        const uint64_t clock = m_system->GetDspClock();
        m_system->SetStartClock(K(channel), clock + uint64_t(double(m_system->GetOutputRate()) * seconds));
    }

    void SetChannelDopplerLevel(HChannel channel, float level) override {
        if (m_system && channel)
            m_system->SetDopplerLevel(K(channel), level);
    }

    void SetChannelLoopCount(HChannel channel, int count) override {
        if (m_system && channel)
            m_system->SetLoopCount(K(channel), count);
    }

    // Replaces only the loop bits of the channel's mode and keeps the rest. A loop mode other than
    // the three handled here leaves all loop bits clear.
    void SetChannelLoopMode(HChannel channel, int loopMode) override {
        uint32_t mode = 0;
        if (!m_system || !channel || m_system->GetMode(K(channel), &mode) != KIT_OK)
            return;
        mode &= ~uint32_t(KIT_MODE_LOOP_MASK);
        // Compressed sounds are played forward only, so a back-and-forth loop on them becomes a
        // plain forward loop.
        const bool forwardOnly = (mode & KIT_MODE_COMPRESSED) != 0;
        if (loopMode == LOOP_NONE)
            mode |= KIT_MODE_LOOP_OFF;
        else if (loopMode == LOOP_FORWARD || (loopMode == LOOP_BIDI && forwardOnly))
            mode |= KIT_MODE_LOOP_NORMAL;
        else if (loopMode == LOOP_BIDI)
            mode |= KIT_MODE_LOOP_BIDI;
        m_system->SetMode(K(channel), mode);
    }

    void SetChannelLoopPoints(HChannel channel, uint32_t start, uint32_t end) override {
        if (m_system && channel)
            m_system->SetLoopPoints(K(channel), start, end);
    }

    // Both values go to the kit in one call, so a change in either one sends the pair.
    void SetChannelOcclusion(HChannel channel, float direct, float reverb) override {
        float oldDirect, oldReverb;
        if (!m_system || !channel || m_system->GetOcclusion(K(channel), &oldDirect, &oldReverb) != KIT_OK)
            return;
        if (oldDirect != direct || oldReverb != reverb)
            m_system->SetOcclusion(K(channel), direct, reverb);
    }

    void SetChannelPan(HChannel channel, float pan) override {
        float old;
        if (m_system && channel && m_system->GetPan(K(channel), &old) == KIT_OK && old != pan)
            m_system->SetPan(K(channel), pan);
    }

    void SetChannelPanLevel(HChannel channel, float level) override {
        float old;
        if (m_system && channel && m_system->GetPanLevel(K(channel), &old) == KIT_OK && old != level)
            m_system->SetPanLevel(K(channel), level);
    }

    void SetChannelPaused(HChannel channel, int paused) override {
        if (m_system && channel)
            m_system->SetPaused(K(channel), paused != 0);
    }

    // The ratio applies to the sound's own frequency, not to the channel's current one, so
    // repeated calls do not add up. A sound at 44100 with ratio 0.5 plays at 22050 however often
    // this is called.
    void SetChannelPitch(HChannel channel, float ratio) override {
        Sound* sound = nullptr;
        float base = 0.0f, current = 0.0f;
        if (!m_system || !channel || m_system->GetCurrentSound(K(channel), &sound) != KIT_OK ||
            m_system->GetSoundFrequency(sound, &base) != KIT_OK ||
            m_system->GetFrequency(K(channel), &current) != KIT_OK)
            return;
        const float wanted = ratio * base;
        if (current != wanted)
            m_system->SetFrequency(K(channel), wanted);
    }

    // Position and velocity of a group share one kit call. This method passes only the position
    // and SetChannelGroupVelocity only the velocity, with null for the other.
    void SetChannelGroupPosition(HChannelGroup group, const float* position) override {
        if (m_system && group)
            m_system->OverrideGroup3d(K(group), position, nullptr);
    }

    void SetChannelPosition(HChannel channel, const float* position) override {
        if (m_system && channel)
            m_system->Set3dPosition(K(channel), position);
    }

    // The 2D and 3D bits exclude each other, so both are cleared before one is set. The custom
    // rolloff bit goes with 3D, to keep the curve set at creation in use.
    void SetChannel3d(HChannel channel, int threeD) override {
        uint32_t mode = 0;
        if (!m_system || !channel || m_system->GetMode(K(channel), &mode) != KIT_OK)
            return;
        mode &= ~uint32_t(KIT_MODE_2D | KIT_MODE_3D | KIT_MODE_CUSTOM_ROLLOFF);
        mode |= threeD ? KIT_MODE_3D | KIT_MODE_CUSTOM_ROLLOFF : KIT_MODE_2D;
        m_system->SetMode(K(channel), mode);
    }

    // Positioning 0 and 2 both mean world relative and 1 means head relative. Any other value
    // leaves both bits clear.
    void SetChannelRelative(HChannel channel, int positioning) override {
        uint32_t mode = 0;
        if (!m_system || !channel || m_system->GetMode(K(channel), &mode) != KIT_OK)
            return;
        mode &= ~uint32_t(KIT_MODE_HEAD_RELATIVE | KIT_MODE_WORLD_RELATIVE);
        if (positioning == 0 || positioning == 2)
            mode |= KIT_MODE_WORLD_RELATIVE;
        else if (positioning == 1)
            mode |= KIT_MODE_HEAD_RELATIVE;
        m_system->SetMode(K(channel), mode);
    }

    void SetChannelPriority(HChannel channel, int level) override {
        if (m_system && channel)
            m_system->SetPriority(K(channel), DevicePriority(level));
    }

    // The program's spread is a fraction and the kit's an angle in degrees: 0.5 becomes 90. The
    // comparison uses the scaled value, since that is what the kit returns.
    void SetChannelSpread(HChannel channel, float spread) override {
        float old;
        if (m_system && channel && m_system->GetSpread(K(channel), &old) == KIT_OK && old != spread * 180.0f)
            m_system->SetSpread(K(channel), spread * 180.0f);
    }

    void SetChannelGroupVelocity(HChannelGroup group, const float* velocity) override {
        if (m_system && group)
            m_system->OverrideGroup3d(K(group), nullptr, velocity);
    }

    void SetChannelVelocity(HChannel channel, const float* velocity) override {
        if (m_system && channel)
            m_system->Set3dVelocity(K(channel), velocity);
    }

    void SetSoundGroupVolume(HSoundGroup group, float volume) override {
        if (m_system && group)
            m_system->SetSoundGroupVolume(K(group), volume);
    }

    void SetChannelGroupVolume(HChannelGroup group, float volume) override {
        if (m_system && group)
            m_system->SetGroupVolume(K(group), volume);
    }

    void SetChannelSpeakerMix(HChannel channel, const float* levels) override {
        if (m_system && channel)
            m_system->SetSpeakerMix(K(channel), levels);
    }

    void SetChannelVolume(HChannel channel, float volume) override {
        float old;
        if (m_system && channel && m_system->GetVolume(K(channel), &old) == KIT_OK && old != volume)
            m_system->SetVolume(K(channel), volume);
    }

    void StopChannel(HChannel channel) override {
        if (m_system && channel)
            m_system->Stop(K(channel));
    }

    // The kit is not asked for a total: the "FILE" tags are read by rising index until one is
    // missing, and count serves as both index and result.
    int GetPlaylistEntryCount(HSound sound) override {
        if (!m_system || !sound)
            return 0;
        int count = 0;
        const char* text = nullptr;
        while (m_system->GetSoundTag(K(sound), "FILE", count, &text) == KIT_OK)
            ++count;
        return count;
    }

    // The name is emptied before anything can fail, so with a usable buffer the caller gets a
    // terminated string even for a bad index.
    void GetPlaylistEntry(HSound sound, int index, wchar* name, uint32_t capacity) override {
        if (!name || !capacity)
            return;
        name[0] = 0;
        const char* text = nullptr;
        if (!m_system || !sound || m_system->GetSoundTag(K(sound), "FILE", index, &text) != KIT_OK)
            return;
        // Bytes of 0x80 and above are dropped.
        uint32_t at = 0;
        // One place is kept for the terminator: with capacity 4, "abcdef" gives "abc". Dropped
        // bytes take no room in the output.
        for (const char* p = text; *p && at + 1 < capacity; ++p) {
            if (static_cast<unsigned char>(*p) < 0x80)
                name[at++] = wchar(*p);
        }
        name[at] = 0;
    }

    void ReleaseDsp(HDsp dsp) override {
        if (!m_system || !dsp)
            return;
        // Forgetting the unit first makes the next GetReverbDsp search again instead of returning
        // a released one.
        if (K(dsp) == m_reverb)
            m_reverb = nullptr;
        m_system->ReleaseDsp(K(dsp));
    }

    void ReleaseSoundGroup(HSoundGroup group) override {
        if (m_system && group)
            m_system->ReleaseSoundGroup(K(group));
    }

    void ReleaseChannelGroup(HChannelGroup group) override {
        if (m_system && group)
            m_system->ReleaseChannelGroup(K(group));
    }

    void ReleaseSound(HSound sound) override {
        if (m_system && sound)
            m_system->ReleaseSound(K(sound));
    }

    void CloseSoundFile(HSound sound) override { ReleaseSound(sound); }

    void SetSoundGroup(HSound sound, HSoundGroup group) override {
        if (m_system && sound && group)
            m_system->SetSoundGroup(K(sound), K(group));
    }

    // The result tells whether there is a parent to attach to. A null child is accepted and still
    // gives 1, and the kit's own result is not passed on.
    int AddChannelGroup(HChannelGroup parent, HChannelGroup child) override {
        if (!m_system || !parent)
            return 0;
        if (child)
            m_system->AddGroup(K(parent), K(child));
        return 1;
    }

    int GetChannelGroupChannelCount(HChannelGroup group) override {
        return m_system && group ? m_system->GetGroupChannelCount(K(group)) : 0;
    }

    float GetChannelGroupVolume(HChannelGroup group) override {
        float volume = 0.0f;
        if (m_system && group)
            m_system->GetGroupVolume(K(group), &volume);
        return volume;
    }

    int GetSoundGroupPlayingCount(HSoundGroup group) override {
        return m_system && group ? m_system->GetSoundGroupPlaying(K(group)) : 0;
    }

    void SetSoundGroupMaxAudible(HSoundGroup group, int count) override {
        if (m_system && group)
            m_system->SetSoundGroupMaxAudible(K(group), count);
    }

    void SetSoundGroupMaxAudibleBehavior(HSoundGroup group, int behavior) override {
        if (m_system && group)
            m_system->SetSoundGroupBehavior(K(group), behavior);
    }

    void SetSoundGroupMuteFadeSpeed(HSoundGroup group, float speed) override {
        if (m_system && group)
            m_system->SetSoundGroupMuteFade(K(group), speed);
    }

    int AddDspInput(HDsp dsp, HDsp input) override {
        return m_system && dsp && input && m_system->AddDspInput(K(dsp), K(input)) == KIT_OK;
    }

    int DisconnectDsp(HDsp dsp, int inputs, int outputs) override {
        return m_system && dsp && m_system->DisconnectDsp(K(dsp), inputs != 0, outputs != 0) == KIT_OK;
    }

    int DisconnectDspFrom(HDsp dsp, HDsp other) override {
        return m_system && dsp && other && m_system->DisconnectDspFrom(K(dsp), K(other)) == KIT_OK;
    }

    int GetDspOutputCount(HDsp dsp) override { return m_system && dsp ? m_system->GetDspOutputCount(K(dsp)) : 0; }

    int GetDspOutput(HDsp dsp, int index, HDsp* out) override {
        Dsp* unit = nullptr;
        if (!out || !m_system || !dsp || m_system->GetDspOutput(K(dsp), index, &unit) != KIT_OK)
            return 0;
        *out = H(unit);
        return 1;
    }

    void SetDspParameter(HDsp dsp, int index, float value) override {
        if (m_system && dsp)
            m_system->SetDspParameter(K(dsp), index, value);
    }

    // Not part of IDevice; reached through AudioDeviceMixForTest. It makes the kit mix a given
    // number of frames on demand.
    void MixForTest(uint32_t frames) {
        if (m_system)
            m_system->MixFrames(frames);
    }

    // Level 0 gives 255, the least important, and level 4 gives 0. Levels outside 0 to 4 get 128,
    // the same as level 2.
    static int DevicePriority(int level) { return level >= 0 && level <= 4 ? LEVEL_PRIORITY[level] : 128; }

private:
    // Shared by OpenSoundFile and CreateSoundFromFile. *out is null on every failure. Success
    // means only that the kit accepted the file; loading may still be under way, which
    // GetSoundOpenState reports.
    int CreateFrom(const wchar* file, uint32_t mode, HSound* out, bool rolloff) {
        *out = nullptr;
        if (!m_system || !file)
            return 0;
        char path[1024];
        FileNameToUtf8(file, path, sizeof(path));
        Sound* sound = nullptr;
        if (m_system->CreateSoundFromFile(path, mode, &sound) != KIT_OK)
            return 0;
        if (rolloff)
            m_system->SetRolloff(sound, ROLLOFF, 3);
        *out = H(sound);
        return 1;
    }

    CSystem* m_system = nullptr;
    Dsp* m_reverb = nullptr;
    wchar m_driverName[DEVICE_NAME_CHARS] = {};
};

CKitDevice s_device;
// When set, it replaces s_device in AudioDevice. s_updateActive and s_threadId guard that
// function: the first says whether the device may be used now, the second names the thread that
// uses it, with 0 for none yet.
IDevice* s_testDevice = nullptr;
int s_updateActive = 0;
uint32_t s_threadId = 0;

// Defined outside the class because it resets s_threadId, which is declared after it. Calling it
// twice is harmless. All handles given out before become invalid, and clearing the thread id lets
// another thread take over the device.
void CKitDevice::Shutdown() {
    if (!m_system)
        return;
    m_system->Release();
    m_system = nullptr;
    s_threadId = 0;
    m_reverb = nullptr;
}

}  // namespace

}  // namespace Audio

// The single way for the program to reach the device. The first call binds it to the calling
// thread, and later calls assert that they come from the same one until Shutdown or
// AudioDeviceSetForTest clears the binding. The update flag has to be set around any use.
Audio::IDevice* AudioDevice() {
    ASSERT(Audio::s_updateActive);
    const uint32_t id = static_cast<uint32_t>(gettid());
    if (Audio::s_threadId)
        ASSERT(id == Audio::s_threadId);
    else
        Audio::s_threadId = id;
    return Audio::s_testDevice ? Audio::s_testDevice : &Audio::s_device;
}

// Null brings back the real device. The thread binding is dropped so that a test may run on a
// different thread from the previous user. The device is not owned here and has to stay alive
// while it is set.
void AudioDeviceSetForTest(Audio::IDevice* device) {
    Audio::s_testDevice = device;
    Audio::s_threadId = 0;
}

void AudioDeviceSetUpdateActive(int active) {
    Audio::s_updateActive = active;
}

// Takes effect at the next Init that creates a system. The path is copied, so the caller's string
// may go away afterwards, and a null path is stored as an empty one.
void AudioDeviceSetOutput(Audio::EDeviceOutput output, const char* wavPath) {
    Audio::s_output = output;
    StrCopyUtf8(Audio::s_wavPath, wavPath ? wavPath : "", sizeof(Audio::s_wavPath));
}

// One processor serves all program effects, including units that already exist, because
// ProgramDspRead looks it up on each call.
void AudioDeviceSetEffectProcessor(Audio::DeviceEffectProcessFn processFn) {
    Audio::s_effectProcess = processFn;
}

// Goes to the kit device itself, even while a test device is set.
void AudioDeviceMixForTest(uint32_t frames) {
    Audio::s_device.MixForTest(frames);
}
