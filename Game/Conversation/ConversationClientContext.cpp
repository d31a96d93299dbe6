#include "Game/Conversation/ConversationClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace ConversationClient {

void CConversation::AddNotify(IConversationNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CConversation::RemoveNotify(IConversationNotify* notify) {
    m_notify.Remove(notify);
}

void CConversation::AnnounceState() {
    m_notify.ForEach(&IConversationNotify::OnStateAnnounced, this);
}

void CContext::AddNotify(IConversationContextNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IConversationContextNotify* notify) {
    m_notify.Remove(notify);
}

void CContext::SetCurrentConversation(CConversation* conversation) {
    CConversation* previous = m_current;
    m_current = conversation;
    if (conversation)
        m_notify.ForEach(&IConversationContextNotify::OnConversationStarted, conversation);
    else if (previous)
        m_notify.ForEach(&IConversationContextNotify::OnConversationEnded, previous);
}

}  // namespace ConversationClient

namespace {

TContextSlot<ConversationClient::CContext> s_slot;

}  // namespace

ConversationClient::CContext* ConversationClientContext() {
    return s_slot.Get();
}

void ConversationClientContextSet(ConversationClient::CContext* context) {
    s_slot.Set(context);
}
