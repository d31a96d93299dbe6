/*
 * Keeps one debug information context in a slot that the getter reads and the setter replaces.
 */
#include "Game/DebugInfo/DebugInfoClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<DebugInfo::IContext> s_slot;

}  // namespace

DebugInfo::IContext* DebugInfoClientContext() {
    return s_slot.Get();
}

void DebugInfoClientContextSet(DebugInfo::IContext* context) {
    s_slot.Set(context);
}
