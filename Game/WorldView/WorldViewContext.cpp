#include "Game/WorldView/WorldViewContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<WorldView::IContext> s_slot;

}  // namespace

WorldView::IContext* WorldViewContext() {
    return s_slot.Get();
}

void WorldViewContextSet(WorldView::IContext* context) {
    s_slot.Set(context);
}
