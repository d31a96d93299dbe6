/*
 * Holds a script context in a file-local slot, separate from the module table that
 * ScriptClientContext() reads.
 */
#include "Game/Script/ScriptContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<ScriptClient::IContext> s_slot;

}  // namespace

ScriptClient::IContext* ScriptContext() {
    return s_slot.Get();
}

void ScriptContextSet(ScriptClient::IContext* context) {
    s_slot.Set(context);
}
