/*
 * Keeps the current agent view context in one file-local slot, written by AgentViewContextSet and
 * read by AgentViewContext.
 */
#include "Game/AgentView/AgentViewContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<AgentView::IContext> s_slot;

}  // namespace

AgentView::IContext* AgentViewContext() {
    return s_slot.Get();
}

void AgentViewContextSet(AgentView::IContext* context) {
    s_slot.Set(context);
}
