// The chat module for the chat window's tests, in a file of its own: its
// test support and the frame harness do not share one file.

#include "Game/Chat/ChatTestSupport.h"
#include "Game/Pref/PrefInternal.h"

namespace ChatWindowTest {

ChatTest::CScope* ScopeCreate() {
    PrefResetForTest();
    PrefInit();
    auto* scope = new ChatTest::CScope();
    scope->chat->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    // Installed as the override: the harness's input events switch the
    // thread's module table.
    ChatClientContextSet(scope->chat);
    return scope;
}

void ScopeDestroy(ChatTest::CScope* scope) {
    ChatClientContextSet(nullptr);
    delete scope;
    PrefResetForTest();
}

ChatClient::IContext* ScopeChat(ChatTest::CScope* scope) {
    return scope->chat;
}

std::vector<uint8_t> ScopeSent(ChatTest::CScope* scope) {
    return scope->Conn().Sent();
}

}  // namespace ChatWindowTest
