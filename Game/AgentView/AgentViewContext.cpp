#include "Game/AgentView/AgentViewContext.h"

namespace {

AgentView::IContext s_builtIn;
AgentView::IContext* s_context = &s_builtIn;

}  // namespace

AgentView::IContext* AgentViewContext() {
    return s_context;
}

void AgentViewContextSet(AgentView::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
