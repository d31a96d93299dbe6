#include "Engine/Audio/AudioDevice.h"

namespace {

Audio::IContext s_builtIn;
Audio::IContext* s_context = &s_builtIn;

}  // namespace

Audio::IContext* AudioContext() {
    return s_context;
}

void AudioContextSet(Audio::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
