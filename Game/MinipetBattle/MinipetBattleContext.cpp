#include "Game/MinipetBattle/MinipetBattleContext.h"

namespace {

MinipetBattle::IContext s_builtIn;
MinipetBattle::IContext* s_context = &s_builtIn;

}  // namespace

MinipetBattle::IContext* MinipetBattleContext() {
    return s_context;
}

void MinipetBattleContextSet(MinipetBattle::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
