#pragma once
// The conversation module as its listeners see it: the active conversation,
// one conversation's line and responses, and the listeners told of every
// change. Until the module's messages are built the built-in context holds
// no conversation.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace ConversationClient {

class IConversationInstance;

class IConversationLine {
public:
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSpeakerName() const = 0;
    // The name of the line's portrait texture; null when empty.
    virtual const wchar* GetExtraText() const = 0;

protected:
    ~IConversationLine() = default;
};

class IConversationResponse {
public:
    virtual const wchar* GetText() const = 0;
    // The price of the response and its kind (0 coins, 1 karma, 2 none).
    virtual uint32_t GetKind1() const = 0;
    virtual uint32_t GetKind2() const = 0;
    // Copies of the line's vote flag and group role.
    virtual uint32_t GetLineValue2() const = 0;
    virtual uint32_t GetLineValue1() const = 0;
    virtual int32_t GetId() const = 0;
    // The personality a requirement is about (9 none).
    virtual uint32_t GetOwnValue2() const = 0;
    // The player's current amount for requirements.
    virtual uint32_t GetLineValue3() const = 0;
    // The amount the response requires (0 none).
    virtual uint32_t GetOwnValue1() const = 0;
    // The personality the response expresses (10 none).
    virtual uint32_t GetOwnValue3() const = 0;
    // The icon index (24 none).
    virtual uint32_t GetValue4() const = 0;
    virtual const void* GetContentDef() const = 0;
    // The votes of a group vote.
    virtual uint32_t GetState() const = 0;
    virtual bool HasCodedText() const = 0;
    virtual void SetState(uint32_t state) = 0;

protected:
    ~IConversationResponse() = default;
};

// The listeners of one conversation.
class IConversationNotify {
public:
    // A response was chosen; value is the responder's agent id.
    virtual void OnPrompt(IConversationInstance* conversation, uint32_t value) { (void)conversation, (void)value; }
    virtual void OnUnused1(IConversationInstance* conversation) { (void)conversation; }
    // A new state is complete.
    virtual void OnLineComplete(IConversationInstance* conversation) { (void)conversation; }
    virtual void OnConversationEnded(IConversationInstance* conversation) { (void)conversation; }
    // A response's votes.
    virtual void OnResponseState(IConversationInstance* conversation, int32_t responseId, uint32_t state) {
        (void)conversation, (void)responseId, (void)state;
    }
    virtual void OnSelection(IConversationInstance* conversation, int32_t responseId) {
        (void)conversation, (void)responseId;
    }

protected:
    ~IConversationNotify() = default;
};

// One conversation, reference counted.
class IConversationInstance : public IRefCount {
public:
    virtual uint32_t GetConversationId() const = 0;
    // Sends the chosen response to the server.
    virtual void Choose(int32_t responseId) = 0;
    // The vote flag (1: the group votes) and the group role (1, 2; 4 none).
    virtual uint32_t GetLineValue2() const = 0;
    virtual uint32_t GetLineValue1() const = 0;
    // The line's time in milliseconds (0: no timer) and the time left.
    virtual uint32_t GetDuration() const = 0;
    virtual uint32_t GetRemaining() const = 0;
    // Counts the time left down; the fraction left.
    virtual float Tick(uint32_t milliseconds) = 0;
    virtual const IConversationLine* GetLine() const = 0;
    // The response chosen last, or null.
    virtual const IConversationResponse* GetPrompt() const = 0;
    virtual const TFArray<IConversationResponse*>& GetResponses() const = 0;
    // The speaking agent's id.
    virtual uint32_t GetLineValue6() const = 0;
    // The caption, or null.
    virtual const wchar* GetName() const = 0;
    // The price of the state and its kind (0 coins, 1 karma, 2 none).
    virtual uint32_t GetLineValue4() const = 0;
    virtual uint32_t GetLineValue5() const = 0;
    // Some response requires an amount.
    virtual bool HasResponseWithOwnValue1() const = 0;
    // The line is hidden.
    virtual bool LineFlagBit1() const = 0;
    // The local player chooses.
    virtual bool GetStartFlag() const = 0;
    // The timer is hidden.
    virtual bool LineFlagBit2() const = 0;
    // Tells the listeners the state again when it is complete.
    virtual void NotifyLineCompleteIfSet() = 0;
    virtual void AddListener(IConversationNotify* listener) = 0;
    virtual void RemoveListener(IConversationNotify* listener) = 0;
};

class IConversationContextNotify {
public:
    virtual void OnConversationStarted(IConversationInstance* conversation) { (void)conversation; }
    virtual void OnConversationEnded(IConversationInstance* conversation) { (void)conversation; }

protected:
    ~IConversationContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // Makes the pending conversation the active one.
    virtual void Activate() = 0;
    // Ends the active or pending conversation of that id, telling the server.
    virtual void End(uint32_t conversationId) = 0;
    virtual IConversationInstance* GetActive() const = 0;
    virtual void AddListener(IConversationContextNotify* listener) = 0;
    virtual void RemoveListener(IConversationContextNotify* listener) = 0;
};

}  // namespace ConversationClient

ConversationClient::IContext* ConversationClientContext();
// Installs a context in place of the built-in one (null: the built-in one
// again).
void ConversationClientContextSet(ConversationClient::IContext* context);
