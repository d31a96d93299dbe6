// Data execution prevention is switched on before the client starts; a
// failure leaves the process running without it.

#include "Core/Common/Startup.h"
#include "Services/Dep/Dep.h"

namespace {

StartupExitFn DepStartup() {
    ProcessSetDepPolicy(1);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_CRASH_IDENTITY, "Services.Dep", DepStartup);

}  // namespace
