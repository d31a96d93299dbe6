// The sound kit's compressed-sound readers (Ogg Vorbis, MPEG audio): a
// decoded sound is played and mixed.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioKitTestSupport.h"

#include <thread>

using namespace AudioKit;

namespace {
CSystem* s_system;
}

void FuzzInit() {
    CSystem::Create(&s_system);
    s_system->SetOutput(KIT_OUTPUT_NOSOUND);
    s_system->Init(8, 0);
}

void FuzzOne(const uint8_t* data, size_t size) {
    Sound* sound = nullptr;
    if (s_system->CreateSound(data, size, SoundCreateInfo(), &sound) != KIT_OK)
        return;
    int channels = 0;
    s_system->GetSoundChannels(sound, &channels);
    FUZZ_CHECK(channels == 1 || channels == 2);
    ChannelHandle channel = 0;
    if (s_system->PlaySound(sound, false, &channel) == KIT_OK) {
        // The whole decode runs on the kit's loading thread; a failed load
        // ends the channel at its next mix.
        for (int i = 0; i < 20000 && s_system->IsChannelValid(channel) && !s_system->GetSoundMemory(sound); ++i) {
            s_system->MixFrames(1);
            std::this_thread::yield();
        }
        s_system->MixFrames(600);
    }
    s_system->ReleaseSound(sound);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"vorbis-stereo", KitTestEncodeVorbis(2, 44100, 3000)});
    seeds->push_back({"vorbis-mono", KitTestEncodeVorbis(1, 16000, 1500)});
    // An MPEG-1 layer III frame header (128 kbit/s, 44.1 kHz) and silence.
    FuzzBytes mpeg(417 * 3, 0);
    for (size_t at = 0; at + 4 <= mpeg.size(); at += 417) {
        mpeg[at] = 0xFF;
        mpeg[at + 1] = 0xFB;
        mpeg[at + 2] = 0x90;
        mpeg[at + 3] = 0x64;
    }
    seeds->push_back({"mpeg-frames", mpeg});
}
