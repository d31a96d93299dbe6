#include "Game/Composite/CompositeContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Composite::IContext> s_slot;

}  // namespace

Composite::IContext* CompositeContext() {
    return s_slot.Get();
}

void CompositeContextSet(Composite::IContext* context) {
    s_slot.Set(context);
}
