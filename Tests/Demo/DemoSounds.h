#pragma once
// The demo's sounds, synthesized here and written with the program's own
// writers: the audio settings (busses, categories, the default mix and the
// menu music's playlist), the game audio's main script with the UI's cues,
// the hero's and the wolf's scripts (footsteps, hits, the wolf's growl and
// yelp) and the waveforms they play.

#include "Tests/Demo/DemoWorld.h"

#include <cstdint>
#include <vector>

namespace Demo {

// The sounds' frames a second (mono, 16-bit).
constexpr uint32_t SOUND_RATE = 48000;

enum class ESound : uint32_t {
    CLICK,
    PUSH,
    OPEN,
    CLOSE,
    TAB,
    BACK,
    NEXT,
    CHIME,
    STEP,
    HIT,
    GROWL,
    YELP,
    MUSIC,
    COUNT,
};

// The samples of one sound.
std::vector<int16_t> SoundSamples(ESound sound);
// The settings, the scripts and the waveforms, under their archive ids.
std::vector<WorldFile> SoundFiles();

}  // namespace Demo
