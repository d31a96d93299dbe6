/*
 * Keeps one context pointer in a file-local slot, read and replaced through two free functions.
 */
#include "Game/MinipetBattle/MinipetBattleContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<MinipetBattle::IContext> s_slot;

}  // namespace

MinipetBattle::IContext* MinipetBattleContext() {
    return s_slot.Get();
}

void MinipetBattleContextSet(MinipetBattle::IContext* context) {
    s_slot.Set(context);
}
