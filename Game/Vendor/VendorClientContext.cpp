/*
 * Holds one vendor context pointer in file-local storage, filled by the setter and returned by the
 * getter.
 */
#include "Game/Vendor/VendorClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Vendor::IContext> s_slot;

}  // namespace

Vendor::IContext* VendorClientContext() {
    return s_slot.Get();
}

void VendorClientContextSet(Vendor::IContext* context) {
    s_slot.Set(context);
}
