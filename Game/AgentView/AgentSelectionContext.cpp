/*
 * Keeps one context slot private to this file and passes the getter and setter through to it.
 */
#include "Game/AgentView/AgentSelectionContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<AgentSelection::IContext> s_slot;

}  // namespace

AgentSelection::IContext* AgentSelectionContext() {
    return s_slot.Get();
}

void AgentSelectionContextSet(AgentSelection::IContext* context) {
    s_slot.Set(context);
}
