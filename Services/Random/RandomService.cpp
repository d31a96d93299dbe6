#include "Services/Random/RandomService.h"

#include "Core/Common/Startup.h"

namespace {

RandState s_serviceRand;

StartupExitFn RandomServiceStartup() {
    RandSeed(&s_serviceRand, RANDOM_SERVICE_SEED);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_RANDOM, "Services.Random", RandomServiceStartup);

}  // namespace

RandState* RandomServiceGet() {
    return &s_serviceRand;
}
