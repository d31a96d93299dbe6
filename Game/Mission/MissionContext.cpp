#include "Game/Mission/MissionContext.h"

namespace {

Mission::IContext s_builtIn;
Mission::IContext* s_context = &s_builtIn;

}  // namespace

Mission::IContext* MissionContext() {
    return s_context;
}

void MissionContextSet(Mission::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
