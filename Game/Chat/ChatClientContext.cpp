#include "Game/Chat/ChatClientContext.h"

namespace {

ChatClient::IContext s_builtIn;
ChatClient::IContext* s_context = &s_builtIn;

}  // namespace

ChatClient::IContext* ChatClientContext() {
    return s_context;
}

void ChatClientContextSet(ChatClient::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
