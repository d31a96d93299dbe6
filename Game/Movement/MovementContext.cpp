#include "Game/Movement/MovementContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Movement::IContext> s_slot;

}  // namespace

Movement::IContext* MovementContext() {
    return s_slot.Get();
}

void MovementContextSet(Movement::IContext* context) {
    s_slot.Set(context);
}
