#include "Game/Loot/LootClientContext.h"

namespace {

Loot::IContext s_builtIn;
Loot::IContext* s_context = &s_builtIn;

}  // namespace

Loot::IContext* LootClientContext() {
    return s_context;
}

void LootClientContextSet(Loot::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
