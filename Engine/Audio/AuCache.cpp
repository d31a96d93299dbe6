// The cache holds no data yet: sounds are not cached, so there is nothing to
// release and every figure is 0.
#include "Engine/Audio/AuCache.h"

namespace Audio {

void AudioCacheStart() {}

void AudioCacheUpdate(uint64_t external) {
    (void)external;
}

void AudioCacheRelease() {}

void AudioCacheShutdown() {}

void AudioCacheGetFigures(float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}

}  // namespace Audio
