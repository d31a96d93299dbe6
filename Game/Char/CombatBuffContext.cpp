#include "Game/Char/CombatBuffContext.h"

namespace {

CombatBuff::IContext s_builtIn;
CombatBuff::IContext* s_context = &s_builtIn;

}  // namespace

CombatBuff::IContext* CombatBuffContext() {
    return s_context;
}

void CombatBuffContextSet(CombatBuff::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
