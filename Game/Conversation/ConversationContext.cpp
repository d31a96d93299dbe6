/*
 * Keeps the conversation context in one file-local slot, which the getter reads and the setter
 * replaces.
 */
#include "Game/Conversation/ConversationContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Conversation::IContext> s_slot;

} // namespace

Conversation::IContext *ConversationContext() { return s_slot.Get(); }

void ConversationContextSet(Conversation::IContext *context) {
  s_slot.Set(context);
}
