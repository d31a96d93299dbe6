#include "Services/PortalCli/PortalClient.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<PortalCli::IContext> s_slot;

}  // namespace

PortalCli::IContext* PortalClientContext() {
    return s_slot.Get();
}

void PortalClientContextSet(PortalCli::IContext* context) {
    s_slot.Set(context);
}
