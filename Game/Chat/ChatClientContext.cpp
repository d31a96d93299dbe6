/*
 * Keeps the current chat context in one file-local slot that getter and setter share.
 */
#include "Game/Chat/ChatClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<ChatClient::IContext> s_slot;

}  // namespace

ChatClient::IContext* ChatClientContext() {
    return s_slot.Get();
}

void ChatClientContextSet(ChatClient::IContext* context) {
    s_slot.Set(context);
}
