#include "Engine/Frame/FrameSystem.h"

namespace {

Frame::ISystem s_builtIn;
Frame::ISystem* s_system = &s_builtIn;

}  // namespace

Frame::ISystem* FrameSystem() {
    return s_system;
}

void FrameSystemSet(Frame::ISystem* system) {
    s_system = system ? system : &s_builtIn;
}
