#include "Services/PortalCli/PortalClient.h"

namespace {

PortalCli::IContext s_builtIn;
PortalCli::IContext* s_context = &s_builtIn;

}  // namespace

PortalCli::IContext* PortalClientContext() {
    return s_context;
}

void PortalClientContextSet(PortalCli::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
