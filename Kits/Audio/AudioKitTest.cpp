#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioKitOutput.h"
#include "Kits/Audio/AudioKitPlaylistTestSupport.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace AudioKit;

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// A 16-bit PCM WAV of the given interleaved samples.
std::vector<uint8_t> MakeWavOf(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> v;
    const uint32_t dataBytes = uint32_t(samples.size()) * 2;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    Put32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, uint16_t(channels));
    Put32(v, rate);
    Put32(v, rate * channels * 2);
    Put16(v, uint16_t(channels * 2));
    Put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, dataBytes);
    for (int16_t sample : samples)
        Put16(v, uint16_t(sample));
    return v;
}

// A 16-bit PCM WAV of frames frames, every sample value.
std::vector<uint8_t> MakeWav(uint32_t channels, uint32_t rate, uint32_t frames, int16_t value) {
    return MakeWavOf(channels, rate, std::vector<int16_t>(size_t(frames) * channels, value));
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CSystem::Create(&m_system), KIT_OK);
        ASSERT_EQ(m_system->SetOutput(KIT_OUTPUT_NOSOUND), KIT_OK);
        ASSERT_EQ(m_system->Init(16, 0), KIT_OK);
    }
    void TearDown() override { m_system->Release(); }

    // The sound's open state once its load has ended (at most 10 s).
    EOpenState OpenStateOnceLoaded(Sound* sound) {
        EOpenState state = KIT_OPEN_LOADING;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_system->GetSoundOpenState(sound, &state) == KIT_OK && state == KIT_OPEN_LOADING &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return state;
    }

    Sound* MakeSound(uint32_t frames, int16_t value, uint32_t mode = 0, uint32_t channels = 1) {
        m_wavs.push_back(MakeWav(channels, KIT_RATE, frames, value));
        SoundCreateInfo info;
        info.mode = mode;
        Sound* sound = nullptr;
        EXPECT_EQ(m_system->CreateSound(m_wavs.back().data(), m_wavs.back().size(), info, &sound), KIT_OK);
        return sound;
    }
    Sound* MakeSoundOf(const std::vector<int16_t>& samples, uint32_t mode = 0) {
        m_wavs.push_back(MakeWavOf(1, KIT_RATE, samples));
        SoundCreateInfo info;
        info.mode = mode;
        Sound* sound = nullptr;
        EXPECT_EQ(m_system->CreateSound(m_wavs.back().data(), m_wavs.back().size(), info, &sound), KIT_OK);
        return sound;
    }
    // The last count output samples of one channel, oldest first.
    std::vector<float> History(uint32_t count, uint32_t channel) {
        std::vector<float> out(count);
        EXPECT_EQ(m_system->GetWaveData(out.data(), count, channel), KIT_OK);
        return out;
    }
    float LastOutput(uint32_t channel) {
        float value = -9.0f;
        EXPECT_EQ(m_system->GetWaveData(&value, 1, channel), KIT_OK);
        return value;
    }

    CSystem* m_system = nullptr;
    std::vector<std::vector<uint8_t>> m_wavs;
};

}  // namespace

TEST(KitWav, RejectsMalformedInput) {
    const std::vector<uint8_t> good = MakeWav(2, 44100, 10, 100);
    WavInfo info;
    ASSERT_EQ(KitParseWav(good.data(), good.size(), &info), KIT_OK);
    EXPECT_EQ(info.channels, 2u);
    EXPECT_EQ(info.rate, 44100u);
    EXPECT_EQ(info.dataBytes, 40u);

    struct Case {
        const char* name;
        size_t offset;  // byte changed
        uint8_t value;
        size_t cut;  // bytes kept (0: all)
    };
    const Case cases[] = {
        {"bad magic", 0, 'X', 0},
        {"fmt size past the end", 16, 0xFF, 0},
        {"fmt too small", 16, 8, 0},
        {"compressed tag", 20, 2, 0},
        {"three channels", 22, 3, 0},
        {"odd bit depth", 34, 12, 0},
        {"no data chunk", 0, 'R', 36},
        {"header only", 0, 'R', 11},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        if (c.cut)
            bad.resize(c.cut);
        EXPECT_NE(KitParseWav(bad.data(), bad.size(), &info), KIT_OK) << c.name;
    }
    // A data chunk cut short plays the whole frames that are there.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    ASSERT_EQ(KitParseWav(cut.data(), cut.size(), &info), KIT_OK);
    EXPECT_EQ(info.dataBytes, 32u);
}

TEST_F(KitTest, MixesChannelThroughGroupsWithVolumeAndPan) {
    Sound* sound = MakeSound(4800, 16384, KIT_MODE_LOOP_NORMAL);  // 0.5
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_system->CreateChannelGroup(&parent), KIT_OK);
    ASSERT_EQ(m_system->CreateChannelGroup(&child), KIT_OK);
    ASSERT_EQ(m_system->AddGroup(parent, child), KIT_OK);
    EXPECT_NE(m_system->AddGroup(child, parent), KIT_OK);  // no loops
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
    ASSERT_EQ(m_system->SetChannelGroup(channel, child), KIT_OK);
    m_system->SetVolume(channel, 0.5f);
    m_system->SetGroupVolume(parent, 0.5f);
    m_system->MixFrames(256);
    EXPECT_FLOAT_NEAR(LastOutput(0), 0.0f);  // paused
    m_system->SetPaused(channel, false);
    m_system->MixFrames(256);
    EXPECT_NEAR(LastOutput(0), 0.125f, 1e-4);
    EXPECT_NEAR(LastOutput(1), 0.125f, 1e-4);
    m_system->SetPan(channel, 1.0f);
    m_system->MixFrames(256);
    EXPECT_NEAR(LastOutput(0), 0.0f, 1e-6);
    EXPECT_NEAR(LastOutput(1), 0.125f, 1e-4);
    // Releasing the group moves its channel up to the master group.
    m_system->ReleaseChannelGroup(child);
    m_system->ReleaseChannelGroup(parent);
    m_system->MixFrames(256);
    EXPECT_NEAR(LastOutput(1), 0.25f, 1e-4);
    EXPECT_EQ(m_system->GetChannelsPlaying(), 1);
    m_system->ReleaseSound(sound);
    EXPECT_FALSE(m_system->IsChannelValid(channel));
}

TEST_F(KitTest, ChannelEndsAtSoundEndAndItsHandleGoesStale) {
    Sound* once = MakeSound(300, 8192);
    Sound* loop = MakeSound(300, 8192, KIT_MODE_LOOP_NORMAL);
    ChannelHandle a = 0, b = 0;
    ASSERT_EQ(m_system->PlaySound(once, false, &a), KIT_OK);
    ASSERT_EQ(m_system->PlaySound(loop, false, &b), KIT_OK);
    bool playing = false;
    ASSERT_EQ(m_system->IsPlaying(a, &playing), KIT_OK);
    EXPECT_TRUE(playing);
    m_system->MixFrames(1024);
    EXPECT_EQ(m_system->IsPlaying(a, &playing), KIT_ERR_INVALID_HANDLE);
    EXPECT_EQ(m_system->IsPlaying(b, &playing), KIT_OK);
    EXPECT_NEAR(LastOutput(0), 0.25f, 1e-4);
    // A new channel in the ended one's slot does not answer to the old handle.
    ChannelHandle c = 0;
    ASSERT_EQ(m_system->PlaySound(once, true, &c), KIT_OK);
    EXPECT_NE(a, c);
    EXPECT_EQ(m_system->SetVolume(a, 0.1f), KIT_ERR_INVALID_HANDLE);
    // A loop count of 1 plays the loop once more, then ends.
    ASSERT_EQ(m_system->SetLoopCount(b, 1), KIT_OK);
    m_system->MixFrames(1024);
    EXPECT_FALSE(m_system->IsChannelValid(b));
}

TEST_F(KitTest, SoundGroupLimitRefusesMutesOrSteals) {
    SoundGroup* group = nullptr;
    ASSERT_EQ(m_system->CreateSoundGroup(&group), KIT_OK);
    Sound* sound = MakeSound(4800, 8192, KIT_MODE_LOOP_NORMAL);
    m_system->SetSoundGroup(sound, group);
    m_system->SetSoundGroupMaxAudible(group, 1);
    ChannelHandle first = 0, second = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &first), KIT_OK);
    EXPECT_EQ(m_system->PlaySound(sound, false, &second), KIT_ERR_MAX_AUDIBLE);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(m_system->GetSoundGroupPlaying(group), 1);

    m_system->SetSoundGroupBehavior(group, 2);  // steal
    ASSERT_EQ(m_system->PlaySound(sound, false, &second), KIT_OK);
    EXPECT_FALSE(m_system->IsChannelValid(first));
    EXPECT_EQ(m_system->GetSoundGroupPlaying(group), 1);

    m_system->SetSoundGroupBehavior(group, 1);  // mute
    ChannelHandle third = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &third), KIT_OK);
    m_system->SetSoundGroupVolume(group, 0.5f);
    m_system->MixFrames(256);
    EXPECT_NEAR(LastOutput(0), 0.125f, 1e-4);  // one audible sound at half volume
    m_system->ReleaseSoundGroup(group);
    m_system->ReleaseSound(sound);
}

TEST_F(KitTest, TakesTheLeastImportantChannelWhenAllAreBusy) {
    Sound* sound = MakeSound(4800, 100, KIT_MODE_LOOP_NORMAL);
    std::vector<ChannelHandle> channels(16);
    for (uint32_t i = 0; i < 16; ++i) {
        ASSERT_EQ(m_system->PlaySound(sound, true, &channels[i]), KIT_OK);
        m_system->SetPriority(channels[i], i == 5 ? 200 : 0);
    }
    ChannelHandle extra = 0;
    ASSERT_EQ(m_system->PlaySound(sound, true, &extra), KIT_OK);
    EXPECT_FALSE(m_system->IsChannelValid(channels[5]));
    m_system->SetPriority(extra, 0);
    EXPECT_EQ(m_system->PlaySound(sound, true, &extra), KIT_ERR_CHANNEL_ALLOC);
    m_system->ReleaseSound(sound);
}

TEST_F(KitTest, ResamplesByChannelFrequency) {
    // A ramp played at double speed reaches its end in half the frames.
    std::vector<uint8_t> wav = MakeWav(1, KIT_RATE, 1000, 0);
    int16_t* samples = reinterpret_cast<int16_t*>(wav.data() + 44);
    for (int i = 0; i < 1000; ++i)
        samples[i] = int16_t(i * 30);
    Sound* sound = nullptr;
    SoundCreateInfo info;
    ASSERT_EQ(m_system->CreateSound(wav.data(), wav.size(), info, &sound), KIT_OK);
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    m_system->SetFrequency(channel, 2.0f * KIT_RATE);
    m_system->MixFrames(250);
    EXPECT_NEAR(LastOutput(0), 498 * 30 / 32768.0f, 1e-4);
    m_system->MixFrames(260);
    EXPECT_FALSE(m_system->IsChannelValid(channel));
    m_system->ReleaseSound(sound);
}

TEST_F(KitTest, GeneratedStreamAndProgramDsp) {
    struct Stream {
        uint32_t calls = 0;
        static void Read(void* user, uint32_t channels, int16_t* buffer, uint32_t bytes) {
            static_cast<Stream*>(user)->calls++;
            for (uint32_t i = 0; i < bytes / 2; ++i)
                buffer[i] = channels == 2 ? 8192 : 0;
        }
    } stream;
    SoundCreateInfo info;
    info.mode = KIT_MODE_USER | KIT_MODE_STREAM | KIT_MODE_LOOP_NORMAL;
    info.channels = 2;
    info.rate = KIT_RATE;
    info.read = &Stream::Read;
    info.user = &stream;
    Sound* sound = nullptr;
    ASSERT_EQ(m_system->CreateSound(nullptr, 0, info, &sound), KIT_OK);
    void* user = nullptr;
    m_system->GetSoundUser(sound, &user);
    EXPECT_EQ(user, &stream);
    Dsp* dsp = nullptr;
    ASSERT_EQ(m_system->CreateProgramDsp(
                  [](intptr_t id, const float* in, float* out, uint32_t frames, int, int) {
                      for (uint32_t i = 0; i < frames * 2; ++i)
                          out[i] = in[i] * float(id);
                      return KIT_OK;
                  },
                  3, &dsp),
              KIT_OK);
    ChannelGroup* master = m_system->GetMasterChannelGroup();
    m_system->AddGroupDsp(master, dsp);
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    m_system->MixFrames(512);
    EXPECT_EQ(stream.calls, 2u);
    EXPECT_NEAR(LastOutput(0), 0.75f, 1e-4);
    m_system->ReleaseDsp(dsp);
    m_system->MixFrames(256);
    EXPECT_NEAR(LastOutput(0), 0.25f, 1e-4);
    m_system->ReleaseSound(sound);
}

TEST(KitWavOutput, WritesTheMixAsAReadableWavFile) {
    char path[] = "/tmp/kit_wav_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    CSystem* system = nullptr;
    ASSERT_EQ(CSystem::Create(&system), KIT_OK);
    ASSERT_EQ(system->SetOutput(KIT_OUTPUT_WAV, path), KIT_OK);
    ASSERT_EQ(system->Init(4, 0), KIT_OK);
    const std::vector<uint8_t> wav = MakeWav(1, 24000, 2400, 16384);
    SoundCreateInfo info;
    info.mode = KIT_MODE_IN_PLACE;
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(wav.data(), wav.size(), info, &sound), KIT_OK);
    EXPECT_EQ(system->GetSoundMemory(sound), 0u);  // played in place
    ChannelHandle channel = 0;
    ASSERT_EQ(system->PlaySound(sound, false, &channel), KIT_OK);
    system->MixFrames(KIT_RATE / 4);
    system->ReleaseSound(sound);
    system->Release();

    FILE* file = std::fopen(path, "rb");
    ASSERT_TRUE(file);
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    std::remove(path);
    WavInfo out;
    ASSERT_EQ(KitParseWav(bytes.data(), bytes.size(), &out), KIT_OK);
    EXPECT_EQ(out.rate, KIT_RATE);
    EXPECT_EQ(out.channels, 2u);
    EXPECT_EQ(out.dataBytes, KIT_RATE / 4 * 4);
    int16_t first, afterEnd;
    std::memcpy(&first, out.data, 2);
    std::memcpy(&afterEnd, out.data + 4 * 4900, 2);  // 0.1 s of sound at 24 kHz ends at 4800
    EXPECT_NEAR(first, 16383, 2);
    EXPECT_EQ(afterEnd, 0);
}

// With SDL on ALSA and no card to open, ALSA's complaints reach the log as
// sound lines and none is written on stderr.
TEST(KitSdlOutput, AlsaErrorsGoToTheLogNotToStderr) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        GTEST_SKIP() << "no ALSA library";
    dlclose(alsa);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "vl-no-such-card", 1);
    char path[] = "/tmp/kit_stderr_XXXXXX";
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture, STDERR_FILENO);
    TestSupport::CLogLines log;
    EResult result = KIT_OK;
    IOutput* output = OutputCreate(KIT_OUTPUT_SDL, nullptr, 1024, 4, &result);
    OutputDestroy(output);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    unsetenv("ALSA_CARD");
    unsetenv("SDL_AUDIODRIVER");
    std::string written(4096, '\0');
    written.resize(std::max<ssize_t>(0, pread(capture, written.data(), written.size(), 0)));
    close(capture);
    std::remove(path);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
    EXPECT_TRUE(log.Has("Sound: ALSA ")) << "ALSA reported nothing for a card that does not exist";
    EXPECT_TRUE(log.Has("cannot find card 'vl-no-such-card'")) << "ALSA's words were lost";
    EXPECT_EQ(1u, log.Count("Sound: SDL audio opened no device: ")) << "the log does not say why no device opened";
}

TEST(KitMemory, RoutesThroughCallbacksAndCountsSoundData) {
    static int64_t s_live = 0;
    MemoryCallbacks callbacks = {
        [](size_t bytes, uint32_t) -> void* { ++s_live; return std::malloc(bytes); },
        [](void* block, size_t bytes, uint32_t) -> void* { return std::realloc(block, bytes); },
        [](void* block) { --s_live; std::free(block); },
    };
    ASSERT_EQ(KitSetMemoryCallbacks(&callbacks), KIT_OK);
    CSystem* system = nullptr;
    ASSERT_EQ(CSystem::Create(&system), KIT_OK);
    EXPECT_NE(KitSetMemoryCallbacks(nullptr), KIT_OK);  // not while a system exists
    ASSERT_EQ(system->Init(4, 0), KIT_OK);
    const uint64_t before = system->GetMemoryUsed(KIT_MEMORY_SOUND_DATA);
    const std::vector<uint8_t> wav = MakeWav(1, 8000, 1000, 1);
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(wav.data(), wav.size(), SoundCreateInfo(), &sound), KIT_OK);
    EXPECT_EQ(system->GetMemoryUsed(KIT_MEMORY_SOUND_DATA) - before, 2000u);
    EXPECT_EQ(system->GetSoundMemory(sound), 2000u);
    EXPECT_GT(s_live, 0);
    system->ReleaseSound(sound);
    system->Release();
    EXPECT_EQ(s_live, 0);
    ASSERT_EQ(KitSetMemoryCallbacks(nullptr), KIT_OK);
}

// ---------------------------------------------------------------------------
// Effects with state: echo, chorus, the global reverb and occlusion filtering.

TEST_F(KitTest, EchoRepeatsTheSignalAfterItsDelay) {
    Sound* sound = MakeSound(256, 16384);  // 256 frames of 0.5
    Dsp* echo = nullptr;
    ASSERT_EQ(m_system->CreateDsp(KIT_DSP_ECHO, &echo), KIT_OK);
    m_system->SetDspParameter(echo, 0, 100.0f);  // 4,800 frames
    m_system->SetDspParameter(echo, 1, 0.5f);
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    ASSERT_EQ(m_system->AddChannelDsp(channel, echo), KIT_OK);
    // The channel ends after its sound; the unit sits on the master group
    // for the repeats to go on.
    m_system->Stop(channel);
    ASSERT_EQ(m_system->AddGroupDsp(m_system->GetMasterChannelGroup(), echo), KIT_OK);
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    m_system->MixFrames(4800 * 3);
    const std::vector<float> out = History(4800 * 3, 0);
    EXPECT_NEAR(out[100], 0.5f, 1e-3);
    EXPECT_NEAR(out[2000], 0.0f, 1e-6);
    EXPECT_NEAR(out[4800 + 100], 0.5f, 1e-3);       // first repeat at wet 1
    EXPECT_NEAR(out[2 * 4800 + 100], 0.25f, 1e-3);  // then decayed by 0.5
    EXPECT_NEAR(out[2 * 4800 + 2000], 0.0f, 1e-6);
}

TEST_F(KitTest, ChorusDelaysItsWetSignal) {
    Sound* sound = MakeSound(48000, 16384, KIT_MODE_LOOP_NORMAL);
    Dsp* chorus = nullptr;
    ASSERT_EQ(m_system->CreateDsp(KIT_DSP_CHORUS, &chorus), KIT_OK);
    m_system->SetDspParameter(chorus, 0, 0.0f);  // wet only
    m_system->SetDspParameter(chorus, 1, 1.0f);
    m_system->AddGroupDsp(m_system->GetMasterChannelGroup(), chorus);
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    m_system->MixFrames(4800);
    const std::vector<float> out = History(4800, 1);
    EXPECT_NEAR(out[1000], 0.0f, 1e-6);  // 21 ms: inside the 40 ms delay
    EXPECT_NEAR(out[4000], 0.5f, 1e-3);  // a constant comes through whole
}

class KitReverbTest : public KitTest {
protected:
    // Plays 0.1 s of 0.5 and mixes half a second past its end; returns the
    // absolute sum of the tail on the left.
    float TailEnergy(float reverbOcclusion = 0.0f, int room = 0) {
        // The reverb off for a block clears the tail of the call before.
        ReverbProperties saved;
        m_system->GetReverbProperties(&saved);
        m_system->SetReverbProperties(ReverbProperties());
        m_system->MixFrames(256);
        m_system->SetReverbProperties(saved);
        Sound* sound = MakeSound(4800, 16384);
        ChannelHandle channel = 0;
        EXPECT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
        m_system->SetOcclusion(channel, 0.0f, reverbOcclusion);
        m_system->SetReverbLevels(channel, 0, room);
        m_system->MixFrames(4800 + 24000);
        const std::vector<float> tail = History(16000, 0);
        float energy = 0.0f;
        for (float x : tail)
            energy += std::fabs(x);
        m_system->ReleaseSound(sound);
        return energy;
    }
    void SetHall() {
        ReverbProperties hall;
        hall.room = 0;
        hall.reverb = 0;
        hall.reflections = -10000;
        hall.decayTime = 2.0f;
        hall.decayHfRatio = 1.0f;
        ASSERT_EQ(m_system->SetReverbProperties(hall), KIT_OK);
    }
};

TEST_F(KitReverbTest, TailFollowsTheSendAndTheUnitsConnection) {
    EXPECT_FLOAT_NEAR(TailEnergy(), 0.0f);  // the kit starts with the reverb off
    SetHall();
    const float open = TailEnergy();
    EXPECT_GT(open, 10.0f);
    EXPECT_LT(TailEnergy(0.75f), open * 0.5f);  // reverb occlusion lowers the send
    EXPECT_FLOAT_NEAR(TailEnergy(1.0f), 0.0f);
    EXPECT_FLOAT_NEAR(TailEnergy(0.0f, -10000), 0.0f);  // no room level, no send

    // The unit is found under the master group's head; taken out there, its
    // tail reaches nothing.
    Dsp* head = m_system->GetDspHead();
    Dsp* input = nullptr;
    ASSERT_EQ(m_system->GetDspInput(head, 0, &input), KIT_OK);
    Dsp* reverb = nullptr;
    for (int i = 0; i < m_system->GetDspInputCount(input); ++i) {
        Dsp* unit = nullptr;
        const char* name = nullptr;
        m_system->GetDspInput(input, i, &unit);
        m_system->GetDspName(unit, &name);
        if (std::strcmp(name, "SFX Reverb") == 0)
            reverb = unit;
    }
    ASSERT_NE(reverb, nullptr);
    ASSERT_EQ(m_system->DisconnectDspFrom(reverb, input), KIT_OK);
    EXPECT_FLOAT_NEAR(TailEnergy(), 0.0f);
    // Behind a program unit that halves it, the tail comes back at half.
    Dsp* half = nullptr;
    ASSERT_EQ(m_system->CreateProgramDsp(
                  [](intptr_t, const float* in, float* out, uint32_t frames, int, int) {
                      for (uint32_t i = 0; i < frames * 2; ++i)
                          out[i] = in[i] * 0.5f;
                      return KIT_OK;
                  },
                  0, &half),
              KIT_OK);
    ASSERT_EQ(m_system->AddDspInput(half, reverb), KIT_OK);
    Dsp* masterHead = nullptr;
    ASSERT_EQ(m_system->GetGroupDsp(m_system->GetMasterChannelGroup(), &masterHead), KIT_OK);
    ASSERT_EQ(m_system->AddDspInput(masterHead, half), KIT_OK);
    EXPECT_NEAR(TailEnergy(), open * 0.5f, open * 0.01f);
}

TEST_F(KitReverbTest, TailDecaysAndStaysFinite) {
    SetHall();
    Sound* sound = MakeSound(4800, 32767);
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    m_system->MixFrames(9600);
    auto energy = [&] {
        float sum = 0.0f;
        for (float x : History(4800, 1)) {
            EXPECT_TRUE(std::isfinite(x));
            sum += std::fabs(x);
        }
        return sum;
    };
    const float early = energy();
    m_system->MixFrames(48000);
    const float late = energy();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(late, early * 0.1f);  // a second later, over -20 dB down at a 2 s decay
    m_system->MixFrames(48000 * 10);
    EXPECT_LT(energy(), 1e-3f);
}

TEST(KitOcclusion, LowPassFiltersOccludedSoundWhenAskedAtInit) {
    // A tone at half the output rate, +0.5 / -0.5.
    std::vector<int16_t> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = i % 2 ? -16384 : 16384;
    const std::vector<uint8_t> wav = MakeWavOf(1, KIT_RATE, tone);
    for (uint32_t flags : {0u, 0x8u}) {
        CSystem* system = nullptr;
        ASSERT_EQ(CSystem::Create(&system), KIT_OK);
        system->SetOutput(KIT_OUTPUT_NOSOUND);
        ASSERT_EQ(system->Init(4, flags), KIT_OK);
        Sound* sound = nullptr;
        ASSERT_EQ(system->CreateSound(wav.data(), wav.size(), SoundCreateInfo(), &sound), KIT_OK);
        ChannelHandle channel = 0;
        ASSERT_EQ(system->PlaySound(sound, false, &channel), KIT_OK);
        system->SetOcclusion(channel, 0.5f, 0.0f);
        system->MixFrames(2048);
        float peak = 0.0f;
        float out[256];
        ASSERT_EQ(system->GetWaveData(out, 256, 0), KIT_OK);
        for (float x : out)
            peak = std::max(peak, std::fabs(x));
        if (flags)
            EXPECT_LT(peak, 0.25f * 0.5f);  // well under the attenuated level
        else
            EXPECT_NEAR(peak, 0.25f, 1e-3);  // 0.5 x (1 - 0.5), unfiltered
        system->Release();
    }
}

// ---------------------------------------------------------------------------
// Compressed sounds.

#include "Kits/Audio/AudioKitTestSupport.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

TEST_F(KitTest, VorbisStreamsDecodeAndPlay) {
    const std::vector<uint8_t> ogg = KitTestEncodeVorbis(2, 48000, 24000);
    SoundCreateInfo info;
    Sound* sound = nullptr;
    ASSERT_EQ(m_system->CreateSound(ogg.data(), ogg.size(), info, &sound), KIT_OK);
    int channels = 0;
    float rate = 0;
    m_system->GetSoundChannels(sound, &channels);
    m_system->GetSoundFrequency(sound, &rate);
    EXPECT_EQ(channels, 2);
    EXPECT_FLOAT_NEAR(rate, 48000.0f);
    // Played at once; the decode runs on the streaming thread and the
    // channel starts when it is done.
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
    EXPECT_EQ(OpenStateOnceLoaded(sound), KIT_OPEN_READY);
    EXPECT_EQ(m_system->GetSoundMemory(sound), 24000u * 4);  // every frame, 16-bit stereo
    m_system->MixFrames(4096);
    float peak = 0.0f;
    for (float x : History(2048, 0))
        peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 0.05f);  // the tone, not silence and not noise
    m_system->ReleaseSound(sound);
}

TEST_F(KitTest, DamagedCompressedSoundsAreRefused) {
    std::vector<uint8_t> ogg = KitTestEncodeVorbis(1, 22050, 4000);
    const std::vector<uint8_t> headerOnly(ogg.begin(), ogg.begin() + 60);
    std::vector<uint8_t> noise(4000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    std::vector<uint8_t> mpegNoise = noise;
    mpegNoise[0] = 0xFF;
    mpegNoise[1] = 0xFB;
    std::vector<uint8_t> oggNoise = noise;
    std::memcpy(oggNoise.data(), "OggS", 4);
    const std::vector<uint8_t>* cases[] = {&headerOnly, &mpegNoise, &oggNoise};
    for (const std::vector<uint8_t>* bytes : cases) {
        Sound* sound = nullptr;
        const EResult result = m_system->CreateSound(bytes->data(), bytes->size(), SoundCreateInfo(), &sound);
        if (result == KIT_OK) {
            // A decoder may find a frame in noise; what it gives must play safely.
            ChannelHandle channel = 0;
            m_system->PlaySound(sound, false, &channel);
            m_system->MixFrames(512);
            m_system->ReleaseSound(sound);
        } else {
            EXPECT_EQ(sound, nullptr);
        }
    }
    Sound* sound = nullptr;
    EXPECT_NE(m_system->CreateSound(headerOnly.data(), headerOnly.size(), SoundCreateInfo(), &sound), KIT_OK);
}

// ---------------------------------------------------------------------------
// Streamed sounds.

#include "Kits/Audio/AudioKitDecodeTestSupport.h"
#include "Kits/Audio/AudioKitStream.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

class KitStreamTest : public KitTest {
protected:
    // Mixes the channel until its stream ends or frames frames went out,
    // waiting (bounded) for decoded frames before each block so that the
    // mix never runs ahead of the streaming thread. The output, interleaved
    // stereo, scaled to 16-bit units.
    std::vector<float> Play(ChannelHandle channel, size_t frames) {
        std::vector<float> out;
        while (out.size() / 2 < frames) {
            uint32_t buffered = 0;
            bool ended = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_system->GetStreamBuffered(channel, &buffered, &ended) == KIT_OK && buffered < 4096 && !ended) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the stream gave nothing for 10 s";
                    return out;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const uint32_t n = uint32_t(std::min<size_t>({size_t(buffered), 4096, frames - out.size() / 2}));
            if (!n)
                break;
            m_system->MixFrames(n);
            const std::vector<float> left = History(n, 0), right = History(n, 1);
            for (uint32_t i = 0; i < n; ++i) {
                out.push_back(left[i] * 32768.0f);
                out.push_back(right[i] * 32768.0f);
            }
        }
        return out;
    }
    // The reference's frames [from, from + count) as the stereo mix plays them.
    static std::vector<float> Expected(const KitTestPcm& pcm, size_t from, size_t count) {
        std::vector<float> out;
        for (size_t f = from; f < from + count && f * pcm.channels < pcm.samples.size(); ++f) {
            out.push_back(float(pcm.samples[f * pcm.channels]));
            out.push_back(float(pcm.samples[f * pcm.channels + pcm.channels - 1]));
        }
        return out;
    }
    static void ExpectSamePcm(const std::vector<float>& got, const std::vector<float>& want, const char* what,
                              float tolerance = 1e-3f) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], tolerance) << what << ", sample " << i;
    }
    std::string WriteFile(const std::vector<uint8_t>& bytes, const char* name) {
        if (m_folder.empty()) {
            char folder[] = "/tmp/vl-kit-stream-XXXXXX";
            EXPECT_NE(mkdtemp(folder), nullptr);
            m_folder = folder;
        }
        const std::string path = m_folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_files.push_back(path);
        return path;
    }
    void TearDown() override {
        KitTest::TearDown();
        for (const std::string& path : m_files)
            std::remove(path.c_str());
        if (!m_folder.empty())
            rmdir(m_folder.c_str());
    }

    enum EFrom { FROM_MEMORY_COPY, FROM_MEMORY_IN_PLACE, FROM_FILE };
    Sound* Create(const std::vector<uint8_t>& bytes, EFrom from, const char* name) {
        Sound* sound = nullptr;
        if (from == FROM_FILE) {
            EXPECT_EQ(m_system->CreateSoundFromFile(WriteFile(bytes, name).c_str(), KIT_MODE_STREAM, &sound), KIT_OK);
        } else {
            SoundCreateInfo info;
            info.mode = from == FROM_MEMORY_COPY ? KIT_MODE_OPEN_MEMORY | KIT_MODE_STREAM
                                                 : KIT_MODE_IN_PLACE | KIT_MODE_COMPRESSED;
            EXPECT_EQ(m_system->CreateSound(bytes.data(), bytes.size(), info, &sound), KIT_OK);
        }
        return sound;
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

struct StreamCase {
    const char* name;
    std::vector<uint8_t> bytes;
    KitTestPcm pcm;
};

std::vector<StreamCase> StreamCases() {
    std::vector<StreamCase> cases;
    // Longer than a ring, so that the streaming thread refills it while playing.
    cases.push_back({"vorbis stereo", KitTestEncodeVorbis(2, 48000, 40000), {}});
    cases.push_back({"vorbis mono", KitTestEncodeVorbis(1, 48000, 20000), {}});
    cases.push_back({"mpeg stereo", KitTestMakeMpegLayer1(2, 110), {}});
    cases.push_back({"mpeg mono", KitTestMakeMpegLayer1(1, 80, 7), {}});
    for (StreamCase& c : cases)
        c.pcm = c.name[0] == 'v' ? KitTestDecodeVorbisWhole(c.bytes) : KitTestDecodeMpegWhole(c.bytes);
    return cases;
}

TEST_F(KitStreamTest, StreamsPlayTheSamePcmAsAWholeDecode) {
    for (const StreamCase& c : StreamCases()) {
        ASSERT_GT(c.pcm.samples.size() / size_t(c.pcm.channels), size_t(KIT_STREAM_RING_FRAMES)) << c.name;
        const size_t frames = c.pcm.samples.size() / size_t(c.pcm.channels);
        for (EFrom from : {FROM_MEMORY_COPY, FROM_MEMORY_IN_PLACE, FROM_FILE}) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(from));
            Sound* sound = Create(c.bytes, from, "a.snd");
            ASSERT_NE(sound, nullptr);
            // In place, the kit holds no copy of the bytes and nothing decoded.
            EXPECT_EQ(m_system->GetSoundMemory(sound), from == FROM_MEMORY_COPY ? uint32_t(c.bytes.size()) : 0u);
            ChannelHandle channel = 0;
            // Creating and playing at once never waits: the channel plays
            // from its first decoded block on.
            ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
            bool playing = false;
            EXPECT_EQ(m_system->IsPlaying(channel, &playing), KIT_OK);
            EXPECT_TRUE(playing);
            ExpectSamePcm(Play(channel, frames + 4096), Expected(c.pcm, 0, frames), c.name);
            int channels = 0;
            m_system->GetSoundChannels(sound, &channels);
            EXPECT_EQ(channels, c.pcm.channels);
            m_system->MixFrames(256);
            EXPECT_FALSE(m_system->IsChannelValid(channel)) << "the channel ends with its stream";
            m_system->ReleaseSound(sound);
        }
    }
}

TEST_F(KitStreamTest, StreamsLoopAndSeek) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        const size_t frames = c.pcm.samples.size() / size_t(c.pcm.channels);
        Sound* sound = Create(c.bytes, FROM_MEMORY_IN_PLACE, "");
        ChannelHandle channel = 0;
        ASSERT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
        m_system->SetMode(channel, KIT_MODE_LOOP_NORMAL);
        m_system->SetLoopCount(channel, 1);
        m_system->SetPaused(channel, false);
        std::vector<float> twice = Expected(c.pcm, 0, frames);
        const std::vector<float> again = twice;
        twice.insert(twice.end(), again.begin(), again.end());
        ExpectSamePcm(Play(channel, 3 * frames), twice, "looped once");
        m_system->MixFrames(256);
        EXPECT_FALSE(m_system->IsChannelValid(channel));

        // A loop that starts where the stream ends has nothing to repeat.
        ASSERT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
        m_system->SetMode(channel, KIT_MODE_LOOP_NORMAL);
        ASSERT_EQ(m_system->SetLoopPoints(channel, uint32_t(frames), uint32_t(frames + 10)), KIT_OK);
        m_system->SetPaused(channel, false);
        ExpectSamePcm(Play(channel, 2 * frames), Expected(c.pcm, 0, frames), "a loop from the end");
        m_system->MixFrames(256);
        EXPECT_FALSE(m_system->IsChannelValid(channel));

        // A restart and a seek mid-play go on from exactly there.
        ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
        Play(channel, 5000);
        ASSERT_EQ(m_system->SetPositionMs(channel, 0), KIT_OK);
        ExpectSamePcm(Play(channel, 6000), Expected(c.pcm, 0, 6000), "restarted");
        ASSERT_EQ(m_system->SetPositionMs(channel, 250), KIT_OK);
        // MPEG seeks by the decoder's frame index; its synthesis filter starts
        // from other history there, which moves a sample by a unit or two.
        ExpectSamePcm(Play(channel, 6000), Expected(c.pcm, 12000, 6000), "sought to 250 ms",
                      c.name[0] == 'm' ? 8.0f : 1e-3f);
        m_system->ReleaseSound(sound);
    }
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reference's frames from first to last, each included, in that order
// (backwards when last < first).
std::vector<float> ExpectedRun(const KitTestPcm& pcm, size_t first, size_t last) {
    std::vector<float> out;
    for (size_t f = first;; f = last < first ? f - 1 : f + 1) {
        out.push_back(float(pcm.samples[f * pcm.channels]));
        out.push_back(float(pcm.samples[f * pcm.channels + pcm.channels - 1]));
        if (f == last)
            break;
    }
    return out;
}

// A back-and-forth loop of a stream plays to its end, back to its start and
// forwards again, each turn without repeating the frame it turns on; the
// loop count counts the ways back. The way back over more than a ring's
// frames is given block by block; the loop's own seeks decode MPEG from a
// little before the frame sought, so that its filter has settled.
TEST_F(KitStreamTest, StreamsLoopBackAndForth) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        const size_t frames = c.pcm.samples.size() / size_t(c.pcm.channels);
        // MPEG's filter, settled before each of the loop's seeks, comes
        // within a unit of the plain decode.
        const float tolerance = c.name[0] == 'm' ? 1.0f : 1e-3f;
        for (EFrom from : {FROM_MEMORY_COPY, FROM_FILE}) {
            SCOPED_TRACE(from);
            Sound* sound = Create(c.bytes, from, "bidi.snd");
            // Between loop points, twice; a file sound is still being read as
            // they are set.
            ChannelHandle channel = 0;
            ASSERT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
            ASSERT_EQ(m_system->SetMode(channel, KIT_MODE_LOOP_BIDI), KIT_OK);
            ASSERT_EQ(m_system->SetLoopPoints(channel, 3000, 9000), KIT_OK);
            ASSERT_EQ(m_system->SetLoopCount(channel, 2), KIT_OK);
            ASSERT_EQ(m_system->SetPaused(channel, false), KIT_OK);
            std::vector<float> want = ExpectedRun(c.pcm, 0, 9000);
            for (int turn = 0; turn < 2; ++turn)
                for (const std::vector<float>& run : {ExpectedRun(c.pcm, 8999, 3000), ExpectedRun(c.pcm, 3001, 9000)})
                    want.insert(want.end(), run.begin(), run.end());
            ExpectSamePcm(Play(channel, want.size() / 2 + 4096), want, "between loop points, twice", tolerance);
            m_system->MixFrames(256);
            EXPECT_FALSE(m_system->IsChannelValid(channel));

            // The whole sound, a file sound again still being read as it
            // starts.
            m_system->ReleaseSound(sound);
            sound = Create(c.bytes, from, "bidi.snd");
            ASSERT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
            ASSERT_EQ(m_system->SetMode(channel, KIT_MODE_LOOP_BIDI), KIT_OK);
            ASSERT_EQ(m_system->SetLoopCount(channel, 1), KIT_OK);
            ASSERT_EQ(m_system->SetPaused(channel, false), KIT_OK);
            want = ExpectedRun(c.pcm, 0, frames - 1);
            for (const std::vector<float>& run : {ExpectedRun(c.pcm, frames - 2, 0), ExpectedRun(c.pcm, 1, frames - 1)})
                want.insert(want.end(), run.begin(), run.end());
            ExpectSamePcm(Play(channel, 4 * frames), want, "whole, back and forth once", tolerance);
            m_system->MixFrames(256);
            EXPECT_FALSE(m_system->IsChannelValid(channel));
            m_system->ReleaseSound(sound);
        }
    }
}

// The edges of a back-and-forth loop: a loop of two frames bounces between
// them; one that starts on the stream's last frame has no way back and ends
// with the stream; a change of mode on the way back plays forwards from
// where the way back got to; a seek there plays forwards from the seek.
TEST_F(KitStreamTest, BackAndForthLoopsAtTheirEdges) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        const size_t frames = c.pcm.samples.size() / size_t(c.pcm.channels);
        // MPEG's filter, settled before each of the loop's seeks, comes
        // within a unit of the plain decode.
        const float tolerance = c.name[0] == 'm' ? 1.0f : 1e-3f;
        Sound* sound = Create(c.bytes, FROM_MEMORY_COPY, "");
        auto start = [&](uint32_t loopStart, uint32_t loopEnd, int count) {
            ChannelHandle channel = 0;
            EXPECT_EQ(m_system->PlaySound(sound, true, &channel), KIT_OK);
            EXPECT_EQ(m_system->SetMode(channel, KIT_MODE_LOOP_BIDI), KIT_OK);
            if (loopEnd) {
                EXPECT_EQ(m_system->SetLoopPoints(channel, loopStart, loopEnd), KIT_OK);
            }
            EXPECT_EQ(m_system->SetLoopCount(channel, count), KIT_OK);
            EXPECT_EQ(m_system->SetPaused(channel, false), KIT_OK);
            return channel;
        };
        auto ends = [&](ChannelHandle channel) {
            m_system->MixFrames(256);
            return !m_system->IsChannelValid(channel);
        };

        ChannelHandle channel = start(3000, 3001, 2);
        std::vector<float> want = ExpectedRun(c.pcm, 0, 3001);
        for (int turn = 0; turn < 2; ++turn)
            for (size_t f : {3000, 3001})
                for (const float v : ExpectedRun(c.pcm, f, f))
                    want.push_back(v);
        ExpectSamePcm(Play(channel, want.size() / 2 + 4096), want, "a loop of two frames", tolerance);
        EXPECT_TRUE(ends(channel)) << "a loop of two frames";

        channel = start(uint32_t(frames - 1), uint32_t(frames + 1000), -1);
        ExpectSamePcm(Play(channel, 2 * frames), ExpectedRun(c.pcm, 0, frames - 1), "a loop from the last frame",
                      tolerance);
        EXPECT_TRUE(ends(channel)) << "a loop from the last frame";

        // Forwards to the end, 100 frames back, then a forward loop run out:
        // what the ring held of the way back plays, then forwards from the
        // frame the way back had reached.
        channel = start(0, 0, -1);
        ExpectSamePcm(Play(channel, frames + 100),
                      ExpectedRun(c.pcm, 0, frames - 1) + ExpectedRun(c.pcm, frames - 2, frames - 101),
                      "before the change", tolerance);
        ASSERT_EQ(m_system->SetLoopCount(channel, 0), KIT_OK);
        ASSERT_EQ(m_system->SetMode(channel, KIT_MODE_LOOP_NORMAL), KIT_OK);
        const std::vector<float> rest = Play(channel, 3 * frames);
        EXPECT_TRUE(ends(channel)) << "the change of mode";
        // rest = frames - 102 down to p, then p up to frames - 1.
        const size_t restFrames = rest.size() / 2;
        ASSERT_EQ((2 * frames - 101 - restFrames) % 2, 0u) << restFrames;
        const size_t turn = (2 * frames - 101 - restFrames) / 2;
        // No further back than the ring held when the mode changed.
        ASSERT_GE(turn + KIT_STREAM_RING_FRAMES + 102, frames) << "the way back went on after the change";
        ExpectSamePcm(rest, ExpectedRun(c.pcm, frames - 102, turn) + ExpectedRun(c.pcm, turn, frames - 1),
                      "after the change", tolerance);

        channel = start(0, 0, -1);
        Play(channel, frames + 100);
        ASSERT_EQ(m_system->SetPositionMs(channel, 0), KIT_OK);
        ExpectSamePcm(Play(channel, 6000), Expected(c.pcm, 0, 6000), "a seek on the way back");
        m_system->ReleaseSound(sound);
    }
}

// At another rate the mix resamples: a stream, handed over block by block,
// sounds as the same sound held whole, with no frame lost or repeated where
// the blocks meet.
TEST_F(KitStreamTest, ResampledStreamsMatchTheSoundHeldWhole) {
    const std::vector<uint8_t> ogg = KitTestEncodeVorbis(2, 44100, 40000);
    Sound* whole = nullptr;
    ASSERT_EQ(m_system->CreateSound(ogg.data(), ogg.size(), SoundCreateInfo(), &whole), KIT_OK);
    ASSERT_EQ(OpenStateOnceLoaded(whole), KIT_OPEN_READY);
    constexpr uint32_t FRAMES = 40000;
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(whole, false, &channel), KIT_OK);
    std::vector<float> want;
    for (uint32_t done = 0; done < FRAMES; done += 4000) {
        m_system->MixFrames(4000);
        const std::vector<float> left = History(4000, 0), right = History(4000, 1);
        for (uint32_t i = 0; i < 4000; ++i) {
            want.push_back(left[i] * 32768.0f);
            want.push_back(right[i] * 32768.0f);
        }
    }
    m_system->Stop(channel);
    Sound* streamed = Create(ogg, FROM_MEMORY_IN_PLACE, "");
    ASSERT_EQ(m_system->PlaySound(streamed, false, &channel), KIT_OK);
    ExpectSamePcm(Play(channel, FRAMES), want, "resampled", 0.05f);
    m_system->ReleaseSound(streamed);
    m_system->ReleaseSound(whole);
}

int s_errorLines = 0;
void CountErrors(int severity, const wchar*) {
    s_errorLines += severity == LOG_ERROR;
}

TEST_F(KitStreamTest, DamagedStreamsStopTheirSoundWithAnError) {
    std::vector<uint8_t> noise(20000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    std::vector<uint8_t> oggNoise = noise;
    std::memcpy(oggNoise.data(), "OggS", 4);
    // A good start whose later pages are noise: what plays is up to the
    // decoder, but it plays safely and ends.
    std::vector<uint8_t> cut = KitTestEncodeVorbis(1, 48000, 48000);
    std::copy(noise.begin(), noise.begin() + long(cut.size() / 2), cut.begin() + long(cut.size() / 3));
    LogAddCallback(CountErrors);
    s_errorLines = 0;
    Sound* bad = Create(oggNoise, FROM_FILE, "bad.ogg");
    ASSERT_NE(bad, nullptr) << "a file stream is opened later, off the caller's thread";
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(bad, false, &channel), KIT_OK);
    Play(channel, 4096);
    m_system->MixFrames(256);
    EXPECT_FALSE(m_system->IsChannelValid(channel));
    EXPECT_EQ(s_errorLines, 1);
    // A sound held whole is read on the streaming thread too: a file that
    // is no sound fails there, and its channel ends.
    Sound* notSound = nullptr;
    ASSERT_EQ(m_system->CreateSoundFromFile(WriteFile(noise, "noise.wav").c_str(), 0, &notSound), KIT_OK);
    ASSERT_EQ(m_system->PlaySound(notSound, false, &channel), KIT_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_system->IsChannelValid(channel) && std::chrono::steady_clock::now() < deadline) {
        m_system->MixFrames(256);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(m_system->IsChannelValid(channel));
    EXPECT_EQ(s_errorLines, 2);
    EOpenState state = KIT_OPEN_READY;
    EXPECT_EQ(m_system->GetSoundOpenState(notSound, &state), KIT_OK);
    EXPECT_EQ(state, KIT_OPEN_FAILED);
    m_system->ReleaseSound(notSound);
    // Memory is checked at creation, which may refuse it; a file is not.
    SoundCreateInfo inPlace;
    inPlace.mode = KIT_MODE_IN_PLACE | KIT_MODE_COMPRESSED;
    Sound* cutInMemory = nullptr;
    const EResult created = m_system->CreateSound(cut.data(), cut.size(), inPlace, &cutInMemory);
    EXPECT_TRUE(created == KIT_OK || created == KIT_ERR_FORMAT);
    for (Sound* sound : {cutInMemory, Create(cut, FROM_FILE, "cut.ogg")}) {
        if (!sound)
            continue;
        ASSERT_EQ(m_system->PlaySound(sound, false, &channel), KIT_OK);
        Play(channel, 96000);
        m_system->MixFrames(256);
        EXPECT_FALSE(m_system->IsChannelValid(channel));
        m_system->ReleaseSound(sound);
    }
    LogRemoveCallback(CountErrors);
    m_system->ReleaseSound(bad);
}

// ---------------------------------------------------------------------------
// Playlists.

TEST_F(KitTest, PlaylistFilesListTheirEntriesInOrder) {
    KitTestExpectPlaylists(m_system,
                           {{"a.m3u", "#EXTM3U\n#EXTINF:3,One\none.mp3\r\n two.ogg \n", {"one.mp3", "two.ogg"}},
                            {"b.pls", "[playlist]\nFile1=x.wav\nTitle1=X\nFile2=y.wav\n", {"x.wav", "y.wav"}}});
}

// Every file is opened on the kit's threads, never on the caller's (the
// audio update thread, which must not wait for the disk): a sound read
// whole, a stream, a playlist and a file that is missing.
std::mutex s_openedLock;
std::vector<std::pair<std::string, std::thread::id>> s_opened;
void RecordOpen(const char* path) {
    std::lock_guard<std::mutex> held(s_openedLock);
    s_opened.emplace_back(path, std::this_thread::get_id());
}

TEST_F(KitStreamTest, FilesAreOpenedOnTheKitsThreadsOnly) {
    const std::string wav = WriteFile(MakeWav(1, KIT_RATE, 4800, 8192), "whole.wav");
    const std::vector<uint8_t> ogg = KitTestEncodeVorbis(1, 48000, 20000);
    const std::string stream = WriteFile(ogg, "stream.ogg");
    const std::string m3u = WriteFile(std::vector<uint8_t>({'a', '.', 'o', 'g', 'g', '\n', 'b', '\n'}), "list.m3u");
    const std::string missing = m_folder + "/missing.wav";
    s_opened.clear();
    KitSetFileOpenObserver(RecordOpen);
    Sound* whole = nullptr;
    Sound* streamed = nullptr;
    Sound* playlist = nullptr;
    Sound* none = nullptr;
    ASSERT_EQ(m_system->CreateSoundFromFile(wav.c_str(), 0, &whole), KIT_OK);
    ASSERT_EQ(m_system->CreateSoundFromFile(stream.c_str(), KIT_MODE_STREAM, &streamed), KIT_OK);
    ASSERT_EQ(m_system->CreateSoundFromFile(m3u.c_str(), 0, &playlist), KIT_OK);
    ASSERT_EQ(m_system->CreateSoundFromFile(missing.c_str(), 0, &none), KIT_OK);
    EXPECT_EQ(OpenStateOnceLoaded(whole), KIT_OPEN_READY);
    EXPECT_EQ(OpenStateOnceLoaded(streamed), KIT_OPEN_READY);
    EXPECT_EQ(OpenStateOnceLoaded(playlist), KIT_OPEN_READY);
    EXPECT_EQ(OpenStateOnceLoaded(none), KIT_OPEN_FAILED);
    // The playlist lists its entries; played, it gives nothing and ends.
    std::vector<std::string> entries;
    const char* entry = nullptr;
    for (int i = 0; m_system->GetSoundTag(playlist, "FILE", i, &entry) == KIT_OK; ++i)
        entries.push_back(entry);
    EXPECT_EQ(entries, (std::vector<std::string>{"a.ogg", "b"}));
    ChannelHandle channel = 0;
    ASSERT_EQ(m_system->PlaySound(playlist, false, &channel), KIT_OK);
    m_system->MixFrames(256);
    EXPECT_FALSE(m_system->IsChannelValid(channel));
    // The sounds play: the one held whole at once, the stream as decoded.
    ASSERT_EQ(m_system->PlaySound(whole, false, &channel), KIT_OK);
    m_system->MixFrames(256);
    EXPECT_FLOAT_NEAR(LastOutput(0), 0.25f);
    m_system->Stop(channel);
    EXPECT_EQ(m_system->GetSoundMemory(streamed), 0u) << "the file streams: nothing is held decoded";
    ASSERT_EQ(m_system->PlaySound(streamed, false, &channel), KIT_OK);
    const KitTestPcm pcm = KitTestDecodeVorbisWhole(ogg);
    ExpectSamePcm(Play(channel, 8000), Expected(pcm, 0, 8000), "the file stream");
    KitSetFileOpenObserver(nullptr);
    std::vector<std::string> paths;
    for (const auto& [path, thread] : s_opened) {
        EXPECT_NE(thread, std::this_thread::get_id()) << path << " was opened on the caller's thread";
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> want = {wav, stream, m3u, missing};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(paths, want);
    for (Sound* sound : {whole, streamed, playlist, none})
        m_system->ReleaseSound(sound);
}

// XML playlists go to the caller's reader, asked for the elements and the
// attribute of their kind; what it hands back are the entries, in order.
std::vector<std::string> s_xmlAsked;
bool FakeXmlReader(uint8_t* document, size_t bytes, const char* element, const char* attribute, KitXmlValueFn add,
                   void* context) {
    s_xmlAsked.push_back(std::string(element) + "@" + attribute);
    const std::string text(reinterpret_cast<const char*>(document), bytes);
    const std::string values[2] = {"first " + std::to_string(text.size()), "second"};
    for (const std::string& value : values)
        if (!add(context, value.data(), value.size()))
            return false;
    return true;
}

TEST_F(KitTest, XmlPlaylistsAreReadByTheCallersReader) {
    char folder[] = "/tmp/vl-kit-playlist-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const char* wpl = "<?wpl version=\"1.0\"?><smil/>";
    EXPECT_EQ(KitTestPlaylistEntries(m_system, folder, "a.wpl", wpl), std::vector<std::string>{});
    KitSetXmlReader(FakeXmlReader);
    s_xmlAsked.clear();
    EXPECT_EQ(KitTestPlaylistEntries(m_system, folder, "a.wpl", wpl),
              (std::vector<std::string>{"first " + std::to_string(std::strlen(wpl)), "second"}));
    EXPECT_EQ(KitTestPlaylistEntries(m_system, folder, "b.asx", "<asx/>"),
              (std::vector<std::string>{"first 6", "second"}));
    EXPECT_EQ(KitTestPlaylistEntries(m_system, folder, "c.wax", "<asx/>").size(), 2u);
    EXPECT_EQ(s_xmlAsked, (std::vector<std::string>{"media@src", "ref@href", "ref@href"}));
    KitSetXmlReader(nullptr);
    rmdir(folder);
}
