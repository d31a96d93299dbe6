#include "Game/Conversation/ConversationClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

// The built-in context: no conversation is ever active.
class CNoConversations final : public ConversationClient::IContext {
public:
    void Activate() override {}
    void End(uint32_t conversationId) override { (void)conversationId; }
    ConversationClient::IConversationInstance* GetActive() const override { return nullptr; }
    void AddListener(ConversationClient::IConversationContextNotify* listener) override { (void)listener; }
    void RemoveListener(ConversationClient::IConversationContextNotify* listener) override { (void)listener; }
};

TContextSlot<ConversationClient::IContext, CNoConversations> s_slot;

}  // namespace

ConversationClient::IContext* ConversationClientContext() {
    return s_slot.Get();
}

void ConversationClientContextSet(ConversationClient::IContext* context) {
    s_slot.Set(context);
}
