#include "Game/ExtDevice/ExtDeviceContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<ExtDevice::IContext> s_slot;

}  // namespace

ExtDevice::IContext* ExtDeviceContext() {
    return s_slot.Get();
}

void ExtDeviceContextSet(ExtDevice::IContext* context) {
    s_slot.Set(context);
}
