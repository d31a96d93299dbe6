// The error-name table is sorted by code before the client starts.

#include "Core/Common/Startup.h"
#include "Services/NetErr/NetErrName.h"

namespace {

StartupExitFn NetErrStartup() {
    NetErrSortNames();
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_NET_ERR, "Services.NetErrNames", NetErrStartup);

}  // namespace
