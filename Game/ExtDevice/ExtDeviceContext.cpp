#include "Game/ExtDevice/ExtDeviceContext.h"

namespace {

ExtDevice::IContext s_builtIn;
ExtDevice::IContext* s_context = &s_builtIn;

}  // namespace

ExtDevice::IContext* ExtDeviceContext() {
    return s_context;
}

void ExtDeviceContextSet(ExtDevice::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
