/*
 * Keeps the current combat buff context in one file-local slot that getter and setter share.
 */
#include "Game/Char/CombatBuffContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<CombatBuff::IContext> s_slot;

}  // namespace

CombatBuff::IContext* CombatBuffContext() {
    return s_slot.Get();
}

void CombatBuffContextSet(CombatBuff::IContext* context) {
    s_slot.Set(context);
}
