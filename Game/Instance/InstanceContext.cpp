#include "Game/Instance/InstanceContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Instance::IContext> s_slot;

}  // namespace

Instance::IContext* InstanceContext() {
    return s_slot.Get();
}

void InstanceContextSet(Instance::IContext* context) {
    s_slot.Set(context);
}
