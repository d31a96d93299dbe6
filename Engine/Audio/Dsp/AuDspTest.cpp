/*
 * Checks the ids of the effect table and the samples of the echo, the voice follower and the noise
 * generator, on an audio device with the null output. Several tests call Process directly through
 * Run, outside the mixer, and one plays a sound through the echo inside it. The fixture owns the
 * effects that Make returns and destroys them while the device still exists.
 */
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"
#include "Engine/Audio/AuTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Audio;

namespace {

class DspTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        AudioDeviceSetUpdateActive(1);
        ASSERT_EQ(AudioDevice()->Init(0, 0), 1);
    }
    // Effects go before the device because DspDestroy releases their kit units through it. The
    // table outlives the fixture, so the count must be back to 0; the next test can then start
    // again at id 0.
    void TearDown() override {
        for (CDsp* effect : m_effects)
            DspDestroy(effect);
        EXPECT_EQ(DspCountForTest(), 0u);
        AudioDevice()->Shutdown();
        AudioDeviceSetUpdateActive(0);
    }
    CDsp* Make(uint32_t type) {
        m_effects.push_back(DspCreate(type, 0));
        return m_effects.back();
    }
    void Drop(CDsp* effect) {
        // Taken off the list first, or TearDown would destroy the effect a second time.
        std::erase(m_effects, effect);
        DspDestroy(effect);
    }
    // Runs the effect over the input in blocks of 256 frames.
    static std::vector<float> Run(CDsp* effect, const std::vector<float>& in, int channels) {
        // The effects under test cannot produce -9, so a sample that still holds it was not
        // written. The input length should be a multiple of the channel count, since Process is
        // given whole frames.
        std::vector<float> out(in.size(), -9.0f);
        const uint32_t block = 256 * uint32_t(channels);
        for (size_t at = 0; at < in.size(); at += block) {
            const uint32_t n = uint32_t(std::min<size_t>(block, in.size() - at));
            effect->Process(in.data() + at, out.data() + at, n / uint32_t(channels), channels, channels);
        }
        return out;
    }

    std::vector<CDsp*> m_effects;
};

}  // namespace

// Dropping b empties slot 1 without moving c, so the echo made next gets id 1. Ids past the end of
// the table and negative ids give null.
TEST_F(DspTest, IdsIndexTheTableAndAFreedIdIsReused) {
    CDsp* a = Make(DSP_LOWPASS);
    CDsp* b = Make(DSP_VOICE);
    CDsp* c = Make(DSP_NOISE);
    EXPECT_EQ(a->m_id, 0);
    EXPECT_EQ(b->m_id, 1);
    EXPECT_EQ(c->m_id, 2);
    EXPECT_NE(a->m_dsp, nullptr);
    EXPECT_EQ(DspLookup(1), b);
    Drop(b);
    EXPECT_EQ(DspLookup(1), nullptr);
    EXPECT_EQ(DspLookup(7), nullptr);
    EXPECT_EQ(DspLookup(-1), nullptr);
    CDsp* d = Make(DSP_ENV_ECHO);
    EXPECT_EQ(d->m_id, 1);
    EXPECT_EQ(d->m_type, uint32_t(DSP_ENV_ECHO));
    // A built-in's parameters start at 1 and ramp to their targets.
    EXPECT_FLOAT_NEAR(DspGetParameter(a, 3), 1.0f);
    DspSetParameter(a, 0, 500.0f, 0.0f);
    EXPECT_FLOAT_NEAR(DspGetParameter(a, 0), 500.0f);
}

TEST_F(DspTest, EchoOfAStereoStreamComesAQuarterSecondLate) {
    CDsp* echo = Make(DSP_ENV_ECHO);
    EXPECT_FLOAT_NEAR(DspGetParameter(echo, 0), 1.0f);   // dry
    EXPECT_FLOAT_NEAR(DspGetParameter(echo, 1), 0.5f);   // wet
    EXPECT_FLOAT_NEAR(DspGetParameter(echo, 2), 0.25f);  // delay
    EXPECT_FLOAT_NEAR(DspGetParameter(echo, 3), 0.3f);   // feedback
    // 0.25 s at 48,000 frames a second in 2 channels is 24,000 floats, so the impulse at 0 returns
    // at 24,000 and, through the feedback, at 48,000. Float 24,001 belongs to the other channel
    // and stays silent.
    std::vector<float> in(60000, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = Run(echo, in, 2);
    EXPECT_FLOAT_NEAR(out[0], 1.0f);
    EXPECT_FLOAT_NEAR(out[23999], 0.0f);
    EXPECT_FLOAT_NEAR(out[24000], 0.5f);         // wet x the impulse
    EXPECT_FLOAT_NEAR(out[24001], 0.0f);
    EXPECT_FLOAT_NEAR(out[48000], 0.5f * 0.3f);  // fed back once
}

// The delay is set before the first block, when both lines still take their write position, so no
// cross-fade is needed for it to count.
TEST_F(DspTest, EchoDelayStopsShortOfTheLineWithManyChannels) {
    CDsp* echo = Make(DSP_ENV_ECHO);
    DspSetParameter(echo, 2, 1.0f, 0.0f);  // 8 x 48,000 = 384,000 floats
    // Without feedback the impulse returns once only.
    DspSetParameter(echo, 3, 0.0f, 0.0f);
    std::vector<float> in(ECHO_LINE_FLOATS + 64, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = Run(echo, in, 8);
    EXPECT_FLOAT_NEAR(out[96000], 0.0f);  // where the modulo would have put it
    // The longest delay in 8 channels is 288,000 - 8 = 287,992 floats, and the echo arrives there
    // at the wet level of 0.5.
    EXPECT_FLOAT_NEAR(out[ECHO_LINE_FLOATS - 8], 0.5f);
}

TEST_F(DspTest, EchoRunsInsideTheMixerBehindTheKitUnit) {
    CDsp* echo = Make(DSP_ENV_ECHO);
    IDevice* device = AudioDevice();
    HChannelGroup master = nullptr;
    ASSERT_EQ(device->GetMasterChannelGroup(&master), 1);
    ASSERT_EQ(device->AddChannelGroupDsp(master, echo->m_dsp), 1);
    const std::vector<uint8_t> wav = AuTestWav(1, 48000, 256, 8192);  // 0.25
    HSound sound = nullptr;
    ASSERT_EQ(device->CreateSoundFromMemory(wav.data(), uint32_t(wav.size()), SOUND_FLAG_DECODE, &sound), 1);
    HChannel channel = nullptr;
    int error = 0;
    ASSERT_EQ(device->PlaySoundPaused(sound, nullptr, &channel, &error), 1);
    device->SetChannelPaused(channel, 0);
    // Long enough to hold the 12,000 frames of delay and the whole 256-frame echo after it.
    AudioDeviceMixForTest(12000 + 512);
    std::vector<float> left(12000 + 512);
    ASSERT_EQ(device->GetWaveData(left.data(), uint32_t(left.size()), 0), 1);
    EXPECT_NEAR(left[100], 0.25f, 1e-3);
    // By now the sound has ended and its echo has not begun.
    EXPECT_NEAR(left[6000], 0.0f, 1e-6);
    EXPECT_NEAR(left[12000 + 100], 0.25f * 0.5f, 1e-3);  // 12,000 frames: 24,000 samples
    // Destroyed, the unit leaves the mix: the sound plays dry.
    Drop(echo);
    device->ReleaseSound(sound);
}

// The level should settle near 1.2 x 0.5 = 0.6 and swing a little around it, because the step
// needs a few blocks to turn round.
TEST_F(DspTest, VoiceLevelFollowsTheSignal) {
    CDspVoice* voice = static_cast<CDspVoice*>(Make(DSP_VOICE));
    EXPECT_FLOAT_NEAR(DspGetParameter(voice, 0), 0.0f);
    const std::vector<float> loud(512, 0.5f);
    float low = 1.0f, high = 0.0f;
    for (int block = 0; block < 400; ++block) {
        Run(voice, loud, 2);
        // At no more than 0.014 a block the climb to 0.6 takes about 43 blocks, so the first 200
        // are left out of the measurement.
        if (block >= 200) {
            low = std::min(low, DspGetParameter(voice, 0));
            high = std::max(high, DspGetParameter(voice, 0));
        }
    }
    EXPECT_GT(low, 0.5f);
    EXPECT_LT(high, 0.7f);
    const std::vector<float> out = Run(voice, loud, 2);
    EXPECT_FLOAT_NEAR(out[17], 0.5f);  // the signal passes unchanged
    const std::vector<float> silence(512, 0.0f);
    // Falling by at most 0.0085 a block, the level needs some 75 blocks to reach 0, where the
    // clamp holds it.
    for (int block = 0; block < 400; ++block)
        Run(voice, silence, 2);
    EXPECT_FLOAT_NEAR(DspGetParameter(voice, 0), 0.0f);
}

TEST_F(DspTest, NoiseStaysInRangeForEachColour) {
    CDspNoise* noise = static_cast<CDspNoise*>(Make(DSP_NOISE));
    CDspNoise* other = static_cast<CDspNoise*>(Make(DSP_NOISE));
    EXPECT_NE(noise->m_state, other->m_state);
    // A known state makes the next two values repeatable; the seed from Init depends on how many
    // generators were made before.
    noise->m_state = 0;
    EXPECT_FLOAT_NEAR(noise->Raw(), -0.28867519f);
    EXPECT_FLOAT_NEAR(noise->Raw(), 0.11497712f);
    const std::vector<float> in(48000, 0.0f);
    for (float colour : {0.0f, 1.0f, 2.0f}) {
        DspSetParameter(noise, 0, colour, 0.0f);
        const std::vector<float> out = Run(noise, in, 2);
        // Starting from the opposite ends, so the first sample replaces both.
        float low = 1.0f, high = -1.0f;
        for (float x : out) {
            low = std::min(low, x);
            high = std::max(high, x);
        }
        EXPECT_GE(low, -0.5f) << colour;
        EXPECT_LE(high, 0.5f) << colour;
        EXPECT_LT(low, -0.05f) << colour;  // not silent
        EXPECT_GT(high, 0.05f) << colour;
    }
    DspSetParameter(noise, 0, 3.0f, 0.0f);
    EXPECT_FLOAT_NEAR(Run(noise, std::vector<float>(8, 0.0f), 2)[0], -9.0f);  // nothing written
}
