#include "Game/Conversation/ConversationContext.h"

namespace {

Conversation::IContext s_builtIn;
Conversation::IContext* s_context = &s_builtIn;

}  // namespace

Conversation::IContext* ConversationContext() {
    return s_context;
}

void ConversationContextSet(Conversation::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
