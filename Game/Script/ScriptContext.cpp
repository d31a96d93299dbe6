#include "Game/Script/ScriptContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Script::IContext> s_slot;

}  // namespace

Script::IContext* ScriptContext() {
    return s_slot.Get();
}

void ScriptContextSet(Script::IContext* context) {
    s_slot.Set(context);
}
