// The sound kit's WAV reader: a parsed sound is created in place and as a
// copy, played, looped and mixed.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Audio/AuTestSupport.h"
#include "Kits/Audio/AudioKit.h"

using namespace AudioKit;

namespace {
// Created once in FuzzInit and shared by all inputs, so each input has to release the sounds it
// creates.
CSystem* s_system;
}

void FuzzInit() {
    CSystem::Create(&s_system);
    s_system->SetOutput(KIT_OUTPUT_NOSOUND);
    s_system->Init(8, 0);
}

void FuzzOne(const uint8_t* data, size_t size) {
    WavInfo info;
    if (KitParseWav(data, size, &info) != KIT_OK)
        return;
    // The sample range must lie wholly inside the input, since the parser returns a pointer into
    // it rather than a copy.
    FUZZ_CHECK(info.data >= data && info.data + info.dataBytes <= data + size);
    for (uint32_t mode : {uint32_t(KIT_MODE_IN_PLACE), uint32_t(KIT_MODE_LOOP_BIDI), uint32_t(KIT_MODE_LOOP_NORMAL)}) {
        SoundCreateInfo create;
        create.mode = mode;
        Sound* sound = nullptr;
        // A refusal in one mode does not end the input; the remaining modes are still tried.
        if (s_system->CreateSound(data, size, create, &sound) != KIT_OK)
            continue;
        ChannelHandle channel = 0;
        if (s_system->PlaySound(sound, false, &channel) == KIT_OK) {
            // Playing at 1.5 times the sound's own rate, for example 33075 for 22050, makes the
            // mixer step through the samples unevenly instead of one for one.
            s_system->SetFrequency(channel, float(info.rate) * 1.5f);
            s_system->MixFrames(600);
        }
        s_system->ReleaseSound(sound);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"mono-16", AuTestWav(1, 22050, 64, 1000)});
    seeds->push_back({"stereo-16", AuTestWav(2, 48000, 32, -2000)});
    FuzzBytes eight = AuTestWav(1, 8000, 40, 0);
    // Offset 34 holds the low byte of the bits-per-sample field in a plain WAV header; the other
    // header fields stay as they were built.
    eight[34] = 8;  // 8-bit samples
    seeds->push_back({"mono-8", eight});
}
