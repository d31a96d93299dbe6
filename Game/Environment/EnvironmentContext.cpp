/*
 * Keeps the current Environment::IContext in one file-local slot, filled by the setter and read by
 * the getter.
 */
#include "Game/Environment/EnvironmentContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Environment::IContext> s_slot;

}  // namespace

Environment::IContext* EnvironmentContext() {
    return s_slot.Get();
}

void EnvironmentContextSet(Environment::IContext* context) {
    s_slot.Set(context);
}
