#include "Engine/Frame/FrameSystem.h"

#include "Core/Platform/Common/Log.h"

namespace {

Frame::ISystem s_builtIn;
Frame::ISystem* s_system = &s_builtIn;
uint32_t s_startLogged;

}  // namespace

Frame::ISystem* FrameSystem() {
    return s_system;
}

void FrameSystemSet(Frame::ISystem* system) {
    s_system = system ? system : &s_builtIn;
}

int Frame::ISystem::Start(uint32_t flags) {
    (void)flags;
    if (!__atomic_exchange_n(&s_startLogged, 1, __ATOMIC_RELAXED))
        LogPrintf(LOG_ERROR, "Frame system: not built; the interface is not drawn");
    return 1;
}
