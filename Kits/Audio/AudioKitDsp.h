#pragma once
// Built-in effect units with state of their own (chorus, echo, reverb).
//
// Parameters: echo 0 delay (ms, up to 2,000; 500), 1 decay (0.5), 3 dry (1),
// 4 wet (1). Chorus 0 dry (0.5), 1 wet (0.5), 2 delay (ms; 40), 3 sweep rate
// (Hz; 0.8), 4 sweep depth (fraction of the delay; 0.03). The reverb takes
// the system's reverb properties: a pre-delay line with the reflections tap,
// then a four-line feedback-delay network.

#include "Kits/Audio/AudioKitImpl.h"

namespace AudioKit {

// Sets the type's default parameters and allocates its lines; false when
// memory ran out.
bool KitDspAllocWork(Dsp* dsp);
void KitDspFreeWork(Dsp* dsp);
// Runs a stateful built-in unit over stereo frames in place; false for
// other types.
bool KitDspProcessBuiltIn(Dsp* dsp, float* buffer, uint32_t frames, const ReverbProperties& reverb);
// The reverb's wet output (stereo, at most KIT_MIX_BLOCK frames) for the
// send in.
void KitReverbProcess(Dsp* dsp, const float* in, float* out, uint32_t frames, const ReverbProperties& reverb);

}  // namespace AudioKit
