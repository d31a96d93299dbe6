#include "Game/Objective/ObjectiveContext.h"

namespace {

Objective::IContext s_builtIn;
Objective::IContext* s_context = &s_builtIn;

}  // namespace

Objective::IContext* ObjectiveContext() {
    return s_context;
}

void ObjectiveContextSet(Objective::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
