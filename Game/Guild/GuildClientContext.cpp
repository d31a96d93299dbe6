#include "Game/Guild/GuildClientContext.h"

namespace {

Guild::IContext s_builtIn;
Guild::IContext* s_context = &s_builtIn;

}  // namespace

Guild::IContext* GuildClientContext() {
    return s_context;
}

void GuildClientContextSet(Guild::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
