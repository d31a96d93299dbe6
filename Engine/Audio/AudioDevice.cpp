/*
 * Keeps the current audio context in one file-local slot that both functions share.
 */
#include "Engine/Audio/AudioDevice.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Audio::IContext> s_slot;

}  // namespace

Audio::IContext* AudioContext() {
    return s_slot.Get();
}

void AudioContextSet(Audio::IContext* context) {
    s_slot.Set(context);
}
