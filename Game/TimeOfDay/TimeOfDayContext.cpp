#include "Game/TimeOfDay/TimeOfDayContext.h"

namespace {

TimeOfDay::IContext s_builtIn;
TimeOfDay::IContext* s_context = &s_builtIn;

}  // namespace

TimeOfDay::IContext* TimeOfDayContext() {
    return s_context;
}

void TimeOfDayContextSet(TimeOfDay::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
