/*
 * Holds one generator shared by all callers of AudioRand, seeded from the millisecond clock by a
 * registered startup step.
 */
#include "Engine/Audio/AudioRandom.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Time.h"

namespace {

RandState s_audioRand;

StartupExitFn AudioRandomStartup() {
    RandSeed(&s_audioRand, TimeGetMs());
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_AUDIO, "Engine.AudioRandom", AudioRandomStartup);

}  // namespace

RandState* AudioRand() {
    return &s_audioRand;
}
