#include "Game/Vendor/VendorClientContext.h"

namespace {

Vendor::IContext s_builtIn;
Vendor::IContext* s_context = &s_builtIn;

}  // namespace

Vendor::IContext* VendorClientContext() {
    return s_context;
}

void VendorClientContextSet(Vendor::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
