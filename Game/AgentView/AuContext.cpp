#include "Game/AgentView/AuContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Au::IContext> s_slot;

}  // namespace

Au::IContext* AuContext() {
    return s_slot.Get();
}

void AuContextSet(Au::IContext* context) {
    s_slot.Set(context);
}
