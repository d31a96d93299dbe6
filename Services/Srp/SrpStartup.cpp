// The SRP group values are computed once before the client starts.

#include "Core/Common/Startup.h"
#include "Services/Srp/Srp.h"

namespace {

StartupExitFn SrpStartup() {
    SrpInitGroup();
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_SRP, "Services.SrpGroup", SrpStartup);

}  // namespace
