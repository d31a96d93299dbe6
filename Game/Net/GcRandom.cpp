/*
 * Keeps one generator, seeded at start-up, whose sequence is shared by the callers of GcRand.
 */
#include "Game/Net/GcRandom.h"

#include "Core/Common/Startup.h"

namespace {

RandState s_gcRand;

StartupExitFn GcRandomStartup() {
    RandSeed(&s_gcRand, GC_RAND_SEED);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_NET, "Game.NetRandom", GcRandomStartup);

}  // namespace

RandState* GcRand() {
    return &s_gcRand;
}
