#include "Game/Emote/EmoteContext.h"

namespace {

Emote::IContext s_builtIn;
Emote::IContext* s_context = &s_builtIn;

}  // namespace

Emote::IContext* EmoteContext() {
    return s_context;
}

void EmoteContextSet(Emote::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
