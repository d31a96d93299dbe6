#include "Game/Instance/InstanceContext.h"

namespace {

Instance::IContext s_builtIn;
Instance::IContext* s_context = &s_builtIn;

}  // namespace

Instance::IContext* InstanceContext() {
    return s_context;
}

void InstanceContextSet(Instance::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
