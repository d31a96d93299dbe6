#include "Game/Char/CharModuleContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<CharModule::IContext> s_slot;

}  // namespace

CharModule::IContext* CharModuleContext() {
    return s_slot.Get();
}

void CharModuleContextSet(CharModule::IContext* context) {
    s_slot.Set(context);
}
