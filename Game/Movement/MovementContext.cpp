/*
 * Holds the current movement context in one slot, and can reach the built-in context even while
 * another is installed.
 */
#include "Game/Movement/MovementContext.h"

#include "Core/Common/ContextSlot.h"
#include "Game/Movement/MvContext.h"

namespace {

TContextSlot<Movement::IContext, Movement::CContext> s_slot;
Movement::CContext* s_builtIn = nullptr;

}  // namespace

Movement::IContext* MovementContext() {
    return s_slot.Get();
}

void MovementContextSet(Movement::IContext* context) {
    s_slot.Set(context);
}

Movement::CContext* Movement::MovementBuiltInContext() {
    if (!s_builtIn) {
        IContext* current = s_slot.Get();
        // With the slot emptied, Get yields the built-in context; the previous one is restored
        // below.
        s_slot.Set(nullptr);
        s_builtIn = static_cast<CContext*>(s_slot.Get());
        s_slot.Set(current == s_builtIn ? nullptr : current);
    }
    return s_builtIn;
}
