#pragma once
// Where the kit's mix goes: nowhere, a WAV file or SDL2 audio.

#include "Kits/Audio/AudioKit.h"

namespace AudioKit {

using PullFn = void (*)(void* user, float* out, uint32_t frames);

class IOutput {
public:
    virtual ~IOutput() = default;
    // True when the output pulls the mix on its own thread (SDL).
    virtual bool PullsItself() const = 0;
    virtual void Start(PullFn pull, void* user) = 0;
    // Stops pulling; no pull runs after it returns.
    virtual void Stop() = 0;
    // Takes frames mixed by the caller (outputs that do not pull).
    virtual void Write(const float* frames, uint32_t count) = 0;
};

// Null with result set when the output cannot start.
IOutput* OutputCreate(EOutput kind, const char* wavPath, uint32_t bufferFrames, uint32_t buffers, EResult* result);
void OutputDestroy(IOutput* output);

}  // namespace AudioKit
