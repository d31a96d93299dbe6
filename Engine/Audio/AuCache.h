#pragma once
// The audio data cache's engine-facing operations.

#include "Core/Basics/Types.h"

namespace Audio {

void AudioCacheStart();
// external: bytes the cache does not own (device and front-end objects).
void AudioCacheUpdate(uint64_t external);
// Releases what nothing uses (the context's cue 2).
void AudioCacheRelease();
void AudioCacheShutdown();
// Four figures: data held (MiB), data in use (MiB), objects held, objects in use.
void AudioCacheGetFigures(float* out);

}  // namespace Audio
