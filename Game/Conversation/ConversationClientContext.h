#pragma once
// The conversation module as the gameplay scene reads it: the current
// conversation and the listeners told when one starts. Until the module's
// messages are built the built-in context holds no conversation.

#include "Services/TagList/TagList.h"

namespace ConversationClient {

class CConversation;

class IConversationContextNotify {
public:
    virtual void OnConversationStarted(CConversation* conversation) { (void)conversation; }
    virtual void OnConversationEnded(CConversation* conversation) { (void)conversation; }

protected:
    ~IConversationContextNotify() = default;
};

// The listeners of one conversation's state.
class IConversationNotify {
public:
    virtual void OnStateAnnounced(CConversation* conversation) { (void)conversation; }

protected:
    ~IConversationNotify() = default;
};

class CConversation {
public:
    void AddNotify(IConversationNotify* notify);
    void RemoveNotify(IConversationNotify* notify);
    // Tells the listeners the state again, so that a new window fills in.
    void AnnounceState();

private:
    TTagList<IConversationNotify> m_notify;
};

class CContext {
public:
    CConversation* GetCurrentConversation() const { return m_current; }
    void AddNotify(IConversationContextNotify* notify);
    void RemoveNotify(IConversationContextNotify* notify);
    // A conversation started (null: none is current any more).
    void SetCurrentConversation(CConversation* conversation);

private:
    TTagList<IConversationContextNotify> m_notify;
    CConversation* m_current = nullptr;
};

}  // namespace ConversationClient

ConversationClient::CContext* ConversationClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void ConversationClientContextSet(ConversationClient::CContext* context);
