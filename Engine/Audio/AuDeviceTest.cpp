#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuTestSupport.h"

#include <gtest/gtest.h>

#include "Kits/Audio/AudioKitTestSupport.h"

#include <chrono>
#include <thread>

using namespace Audio;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        AudioDeviceSetUpdateActive(1);
        m_device = AudioDevice();
        ASSERT_EQ(m_device->Init(0, 0), 1);
    }
    void TearDown() override {
        for (HSound sound : m_sounds)
            m_device->ReleaseSound(sound);
        m_device->Shutdown();
        AudioDeviceSetUpdateActive(0);
    }
    HSound Sound(uint32_t frames, uint8_t flags = SOUND_FLAG_DECODE) {
        m_wavs.push_back(AuTestWav(1, 48000, frames, 8192));
        HSound sound = nullptr;
        EXPECT_EQ(m_device->CreateSoundFromMemory(m_wavs.back().data(), uint32_t(m_wavs.back().size()), flags, &sound),
                  1);
        m_sounds.push_back(sound);
        return sound;
    }

    IDevice* m_device = nullptr;
    std::vector<std::vector<uint8_t>> m_wavs;
    std::vector<HSound> m_sounds;
};

}  // namespace

TEST_F(DeviceTest, PlaySoundPausedReportsCategoryLimitAndOtherRefusals) {
    HSoundGroup group = nullptr;
    ASSERT_EQ(m_device->CreateSoundGroup(&group), 1);
    m_device->SetSoundGroupMaxAudible(group, 1);
    HSound sound = Sound(4800);
    m_device->SetSoundGroup(sound, group);
    HChannel channel = reinterpret_cast<HChannel>(1);
    int error = -1;
    ASSERT_EQ(m_device->PlaySoundPaused(sound, nullptr, &channel, &error), 1);
    EXPECT_EQ(error, PLAY_ERROR_NONE);
    EXPECT_TRUE(m_device->IsChannelPaused(channel));
    EXPECT_EQ(m_device->GetChannelPlayState(channel), PLAY_PLAYING);
    EXPECT_EQ(m_device->GetSoundGroupPlayingCount(group), 1);

    HChannel second = reinterpret_cast<HChannel>(1);
    EXPECT_EQ(m_device->PlaySoundPaused(sound, nullptr, &second, &error), 0);
    EXPECT_EQ(error, PLAY_ERROR_CATEGORY_LIMIT);
    EXPECT_EQ(second, nullptr);

    // A null sound leaves the error untouched.
    error = 77;
    EXPECT_EQ(m_device->PlaySoundPaused(nullptr, nullptr, &second, &error), 0);
    EXPECT_EQ(error, 77);

    m_device->StopChannel(channel);
    EXPECT_EQ(m_device->GetChannelPlayState(channel), PLAY_NO_CHANNEL);
    EXPECT_EQ(m_device->GetChannelPlayState(nullptr), PLAY_NO_CHANNEL);
    m_device->ReleaseSoundGroup(group);
}

// A generated stream asks its callback for two-channel 16-bit samples; a
// sound played into a channel group is counted there; a refused creation
// leaves no sound behind.
TEST_F(DeviceTest, GeneratedStreamsAndChannelGroups) {
    struct Source final : IReadCallback {
        void Read(uint32_t channelCount, void* buffer, uint32_t bytes) override {
            channels = channelCount;
            calls += 1;
            int16_t* samples = static_cast<int16_t*>(buffer);
            for (uint32_t i = 0; i < bytes / 2; ++i)
                samples[i] = 8192;
        }
        uint32_t channels = 0;
        int calls = 0;
    } source;
    HSound stream = nullptr;
    ASSERT_EQ(m_device->CreateSoundFromMemory(&source, 12345, SOUND_FLAG_GENERATED, &stream), 1);
    m_sounds.push_back(stream);
    HChannelGroup group = nullptr;
    ASSERT_EQ(m_device->CreateChannelGroup(&group), 1);
    HChannel channel = nullptr;
    int error = -1;
    ASSERT_EQ(m_device->PlaySoundPaused(stream, group, &channel, &error), 1);
    EXPECT_EQ(m_device->GetChannelGroupChannelCount(group), 1);
    m_device->StartChannel(channel);
    AudioDeviceMixForTest(4800);
    EXPECT_GT(source.calls, 0);
    EXPECT_EQ(source.channels, 2u);
    float wave[2] = {};
    ASSERT_EQ(m_device->GetWaveData(wave, 2, 0), 1);
    EXPECT_NEAR(wave[1], 0.25f, 1e-3);
    m_device->StopChannel(channel);
    m_device->ReleaseChannelGroup(group);

    const uint8_t junk[16] = {1, 2, 3};
    HSound none = reinterpret_cast<HSound>(0x9);
    EXPECT_EQ(m_device->CreateSoundFromMemory(junk, sizeof(junk), SOUND_FLAG_DECODE, &none), 0);
    EXPECT_EQ(none, nullptr);
}

// Loop modes on a decoded sound whose second half is louder: after 256
// frames of a 150-frame sound a forward loop is back in the second half
// (frame 105), a back-and-forth one on its way down through the first
// (about frame 43), and no loop has ended the channel. Queries of nothing
// answer none.
TEST_F(DeviceTest, LoopModesPlayForwardsOrBackAndForth) {
    std::vector<uint8_t> wav = AuTestWav(1, 48000, 150, 4096);
    for (size_t i = wav.size() - 150; i < wav.size(); i += 2) {
        wav[i] = 0x00;
        wav[i + 1] = 0x40;  // 16384
    }
    m_wavs.push_back(wav);
    HSound sound = nullptr;
    ASSERT_EQ(m_device->CreateSoundFromMemory(m_wavs.back().data(), uint32_t(wav.size()), SOUND_FLAG_DECODE, &sound),
              1);
    m_sounds.push_back(sound);
    EXPECT_EQ(m_device->GetSoundOpenState(sound), OPEN_READY);
    EXPECT_EQ(m_device->GetSoundOpenState(nullptr), OPEN_NONE);
    EXPECT_EQ(m_device->IsChannelPaused(nullptr), 0);
    const struct {
        int mode;
        float last;
        int state;
    } cases[] = {{LOOP_FORWARD, 0.5f, PLAY_PLAYING}, {LOOP_BIDI, 0.125f, PLAY_PLAYING}, {LOOP_NONE, 0, PLAY_NO_CHANNEL}};
    for (const auto& c : cases) {
        HChannel channel = nullptr;
        int error = 0;
        ASSERT_EQ(m_device->PlaySoundPaused(sound, nullptr, &channel, &error), 1);
        m_device->SetChannelLoopMode(channel, c.mode);
        m_device->StartChannel(channel);
        EXPECT_EQ(m_device->IsChannelPaused(channel), 0);
        AudioDeviceMixForTest(256);
        EXPECT_EQ(m_device->GetChannelPlayState(channel), c.state) << c.mode;
        float wave[1] = {};
        ASSERT_EQ(m_device->GetWaveData(wave, 1, 0), 1);
        EXPECT_NEAR(wave[0], c.last, 1e-3) << c.mode;
        m_device->StopChannel(channel);
    }
}

// Calls outside the update window, from a second thread or without both
// out values stop; a second shutdown does nothing.
TEST_F(DeviceTest, MisuseStopsAndShutdownIsIdempotent) {
    HSound sound = Sound(480);
    HChannel channel = nullptr;
    EXPECT_DEATH(m_device->PlaySoundPaused(sound, nullptr, &channel, nullptr), "channel && error");
    EXPECT_DEATH(
        {
            std::thread other([] { AudioDevice(); });
            other.join();
        },
        "s_threadId");
    EXPECT_DEATH(
        {
            AudioDeviceSetUpdateActive(0);
            AudioDevice();
        },
        "s_updateActive");
    for (HSound s : m_sounds)
        m_device->ReleaseSound(s);
    m_sounds.clear();
    m_device->Shutdown();
    m_device->Shutdown();
    EXPECT_EQ(m_device->Init(0, 0), 1);
}

TEST_F(DeviceTest, HighestPriorityIsTheMostImportant) {
    // Fill every channel; the one at the highest level survives any steal.
    HSound sound = Sound(48000);
    HChannel keep = nullptr;
    int error = 0;
    ASSERT_EQ(m_device->PlaySoundPaused(sound, nullptr, &keep, &error), 1);
    m_device->SetChannelPriority(keep, PRIORITY_HIGHEST);
    for (int i = 0; i < 499; ++i) {
        HChannel channel = nullptr;
        ASSERT_EQ(m_device->PlaySoundPaused(sound, nullptr, &channel, &error), 1);
        m_device->SetChannelPriority(channel, PRIORITY_NORMAL);
    }
    for (int i = 0; i < 499; ++i) {
        HChannel channel = nullptr;
        ASSERT_EQ(m_device->PlaySoundPaused(sound, nullptr, &channel, &error), 1);
    }
    EXPECT_EQ(m_device->GetChannelPlayState(keep), PLAY_PLAYING);
}

TEST_F(DeviceTest, ReverbUnitIsFoundOnceAndForgottenAtShutdown) {
    // The kit's global reverb sits under input 0 of the DSP head.
    HDsp reverb = nullptr, headInput = nullptr;
    m_device->GetReverbDsp(&reverb);
    ASSERT_NE(reverb, nullptr);
    ASSERT_EQ(m_device->GetDspHeadInput(&headInput), 0);
    // Cached: found again after it left the network.
    m_device->DisconnectDspFrom(headInput, reverb);
    HDsp again = nullptr;
    m_device->GetReverbDsp(&again);
    EXPECT_EQ(again, reverb);

    // After a restart nothing stale is handed out: with the new kit's unit
    // taken out of the network before the first request, none is found.
    m_device->Shutdown();
    ASSERT_EQ(m_device->Init(0, 0), 1);
    ASSERT_EQ(m_device->GetDspHeadInput(&headInput), 0);
    HDsp afterRestart = reinterpret_cast<HDsp>(0x5);
    m_device->DisconnectDsp(headInput, 1, 0);
    m_device->GetReverbDsp(&afterRestart);
    EXPECT_EQ(afterRestart, reinterpret_cast<HDsp>(0x5));
}

TEST_F(DeviceTest, LoopModeAndPitchAndVolumeReachTheMix) {
    HSound inPlace = Sound(480, 0);  // played in place: compressed form
    HChannel channel = nullptr;
    int error = 0;
    ASSERT_EQ(m_device->PlaySoundPaused(inPlace, nullptr, &channel, &error), 1);
    m_device->SetChannelLoopMode(channel, LOOP_BIDI);  // forward only in place
    m_device->SetChannelVolume(channel, 0.5f);
    m_device->SetChannelPitch(channel, 2.0f);
    m_device->StartChannel(channel);
    AudioDeviceMixForTest(4800);
    EXPECT_EQ(m_device->GetChannelPlayState(channel), PLAY_PLAYING);
    float wave[2] = {};
    ASSERT_EQ(m_device->GetWaveData(wave, 2, 0), 1);
    EXPECT_NEAR(wave[1], 0.125f, 1e-4);
    m_device->SetChannelLoopMode(channel, LOOP_NONE);
    AudioDeviceMixForTest(480);
    EXPECT_EQ(m_device->GetChannelPlayState(channel), PLAY_NO_CHANNEL);
    EXPECT_EQ(m_device->GetSoundMemory(inPlace), 0u);
    EXPECT_EQ(m_device->GetSoundMemory(Sound(100)), 200u);
}

// A compressed sound held whole is decoded off the update thread: it opens,
// and its memory is known once it is ready.
TEST_F(DeviceTest, DecodedSoundsReportOpeningUntilReady) {
    m_wavs.push_back(KitTestMakeMpegLayer1(1, 40));
    HSound sound = nullptr;
    ASSERT_EQ(m_device->CreateSoundFromMemory(m_wavs.back().data(), uint32_t(m_wavs.back().size()), SOUND_FLAG_DECODE,
                                              &sound),
              1);
    m_sounds.push_back(sound);
    int state = m_device->GetSoundOpenState(sound);
    EXPECT_TRUE(state == OPEN_OPENING || state == OPEN_READY);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((state = m_device->GetSoundOpenState(sound)) == OPEN_OPENING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(state, OPEN_READY);
    EXPECT_EQ(m_device->GetSoundMemory(sound), 40u * 384 * 2);
}

TEST_F(DeviceTest, PlaylistEntriesDropHighBytes) {
    const std::string path = testing::TempDir() + "au_device_list.m3u";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("#EXTM3U\n/music/one.ogg\r\n#comment\n/music/t\xC3\xA9st.wav\n", file);
    std::fclose(file);
    std::u16string wide(path.begin(), path.end());
    HSound list = nullptr;
    ASSERT_EQ(m_device->OpenSoundFile(wide.c_str(), &list), 1);
    // The file is read on the kit's thread; its entries come once it is.
    int state = OPEN_OPENING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((state = m_device->GetSoundOpenState(list)) == OPEN_OPENING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(state, OPEN_READY);
    ASSERT_EQ(m_device->GetPlaylistEntryCount(list), 2);
    wchar name[8];
    m_device->GetPlaylistEntry(list, 1, name, 8);
    EXPECT_EQ(std::u16string(name), u"/music/");  // cut to the capacity
    wchar full[64];
    m_device->GetPlaylistEntry(list, 1, full, 64);
    EXPECT_EQ(std::u16string(full), u"/music/tst.wav");
    m_device->GetPlaylistEntry(list, 2, full, 64);
    EXPECT_EQ(full[0], 0);
    m_device->CloseSoundFile(list);
    std::remove(path.c_str());
}

TEST_F(DeviceTest, FirstCallAfterShutdownBindsTheCallingThread) {
    m_device->Shutdown();
    std::thread other([] {
        IDevice* device = AudioDevice();  // binds this thread
        EXPECT_EQ(device->Init(0, 0), 1);
        device->Shutdown();  // unbinds again
    });
    other.join();
    EXPECT_EQ(AudioDevice(), m_device);
    ASSERT_EQ(m_device->Init(0, 0), 1);
}
