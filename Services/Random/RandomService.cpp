/*
 * Puts the shared effects generator at its fixed seed through a startup entry.
 */
#include "Services/Random/RandomService.h"

#include "Core/Common/Startup.h"

namespace {

StartupExitFn RandomServiceStartup() {
    RandSeed(RandEffectsGenerator(), RANDOM_SERVICE_SEED);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_RANDOM, "Services.Random", RandomServiceStartup);

}  // namespace
