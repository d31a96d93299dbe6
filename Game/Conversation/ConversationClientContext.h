#pragma once
// Conversations with characters of the world: the server sends the current
// line and the responses the player may pick; the context keeps the active
// conversation (shown in the window) and at most one pending one, tells its
// listeners of every change and sends the chosen response and the closing
// back. The context lives in module slot 19. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"

#include <string>

namespace Content {
class IContentDef;
}

namespace ConversationClient {

constexpr uint32_t CONVERSATION_NAME_CHARS = 64;
constexpr uint32_t CONVERSATION_TEXT_CHARS = 512;
constexpr uint32_t CONVERSATION_SPEAKER_CHARS = 64;
constexpr uint32_t CONVERSATION_EXTRA_CHARS = 128;
// A line's remaining time leaves out this much of its duration.
constexpr uint32_t CONVERSATION_LINE_LEAD_MS = 250;
constexpr uint32_t CONVERSATION_LINE_FLAG_KEEP = 1u << 0;
constexpr uint32_t CONVERSATION_LINE_FLAG_1 = 1u << 1;
constexpr uint32_t CONVERSATION_LINE_FLAG_2 = 1u << 2;
constexpr uint16_t CONVERSATION_MSG_CHOOSE = 0x4D;
constexpr uint16_t CONVERSATION_MSG_ENDED = 0x4E;

class IConversationInstance;

class IConversationResponse {
public:
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetKind1() const = 0;
    virtual uint32_t GetKind2() const = 0;
    virtual uint32_t GetLineValue2() const = 0;
    virtual uint32_t GetLineValue1() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetOwnValue2() const = 0;
    virtual uint32_t GetLineValue3() const = 0;
    virtual uint32_t GetOwnValue1() const = 0;
    virtual uint32_t GetOwnValue3() const = 0;
    virtual uint32_t GetValue4() const = 0;
    virtual const Content::IContentDef* GetContentDef() const = 0;
    virtual uint32_t GetState() const = 0;
    // The text is a coded text (its first word above 0x100).
    virtual bool HasCodedText() const = 0;
    virtual void SetState(uint32_t state) = 0;

protected:
    ~IConversationResponse() = default;
};

class IConversationLine {
public:
    virtual const wchar* GetText() const = 0;
    virtual const wchar* GetSpeakerName() const = 0;
    // Null when empty.
    virtual const wchar* GetExtraText() const = 0;

protected:
    ~IConversationLine() = default;
};

class IConversationNotify {
public:
    virtual void OnPrompt(IConversationInstance* conversation, uint32_t value) {
        (void)conversation;
        (void)value;
    }
    // Never raised by this module.
    virtual void OnNotRaised(IConversationInstance* conversation) { (void)conversation; }
    virtual void OnLineComplete(IConversationInstance* conversation) { (void)conversation; }
    virtual void OnConversationEnded(IConversationInstance* conversation) { (void)conversation; }
    virtual void OnResponseState(IConversationInstance* conversation, uint32_t responseId, uint32_t state) {
        (void)conversation;
        (void)responseId;
        (void)state;
    }
    virtual void OnSelection(IConversationInstance* conversation, int32_t responseId) {
        (void)conversation;
        (void)responseId;
    }

protected:
    ~IConversationNotify() = default;
};

// The fields of a line message (0x0108) after the conversation id.
struct ConversationLineData {
    uint32_t stepId = 0;
    uint32_t duration = 0;
    uint32_t lineValue1 = 0;
    uint32_t lineFlags = 0;
    uint32_t lineValue2 = 0;
    uint32_t lineValue3 = 0;
    uint32_t lineValue4 = 0;
    uint32_t lineValue5 = 0;
    uint32_t lineValue6 = 0;
    const wchar* text = nullptr;
    const wchar* speakerName = nullptr;
    const wchar* extraText = nullptr;
};

// A response as a response message gives it.
struct ConversationResponseData {
    uint32_t id = 0;
    uint32_t contentId = 0;
    uint32_t ownValue1 = 0;
    uint32_t ownValue2 = 0;
    uint32_t ownValue3 = 0;
    uint32_t kind1 = 0;
    uint32_t kind2 = 2;
    uint32_t value4 = 0;
    const wchar* text = nullptr;
};

class IConversationInstance : public IRefCount {
public:
    virtual uint32_t GetOwnerId() const = 0;
    virtual uint32_t GetConversationId() const = 0;
    virtual uint32_t GetStepId() const = 0;
    virtual void SetLine(const ConversationLineData& line) = 0;
    virtual void AddResponse(const ConversationResponseData& response) = 0;
    virtual void MarkLineComplete(uint32_t stepId) = 0;
    virtual void SetPrompt(uint32_t promptValue, uint32_t responseId, uint32_t ownValue2, uint32_t value4,
                           const wchar* text) = 0;
    virtual void SetSelection(int32_t responseId) = 0;
    virtual void Choose(int32_t responseId) = 0;
    virtual void SetResponseState(uint32_t responseId, uint32_t state) = 0;
    virtual uint32_t GetLineValue2() const = 0;
    virtual uint32_t GetLineValue1() const = 0;
    virtual uint32_t GetDuration() const = 0;
    virtual uint32_t GetRemaining() const = 0;
    // Counts the remaining time down; the share of the duration left (0
    // for a line without duration).
    virtual float Tick(uint32_t ms) = 0;
    // Null before the first line.
    virtual const IConversationLine* GetLine() const = 0;
    virtual const IConversationResponse* GetPrompt() const = 0;
    virtual const TFArray<IConversationResponse*>& GetResponses() const = 0;
    virtual uint32_t GetLineValue6() const = 0;
    // Null when the conversation has no name.
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetLineValue4() const = 0;
    virtual uint32_t GetLineValue5() const = 0;
    virtual void NotifyEnded() = 0;
    virtual bool HasResponseWithOwnValue1() const = 0;
    virtual bool LineFlagBit1() const = 0;
    virtual uint32_t GetStartFlag() const = 0;
    virtual bool LineFlagBit2() const = 0;
    virtual void NotifyPrompt(uint32_t value) = 0;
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
    virtual void Nothing() {}
    // Makes the pending conversation the active one.
    virtual void Activate() = 0;
    // A new conversation, with one reference for the caller.
    virtual IConversationInstance* Start(uint32_t ownerId, uint32_t stepId, uint32_t conversationId,
                                         uint32_t startFlag, const wchar* name) = 0;
    virtual void End(uint32_t conversationId) = 0;
    virtual IConversationInstance* GetActive() const = 0;
    virtual bool HasActive() const = 0;
    // The active or else the pending conversation of that id, with one
    // reference for the caller, or null.
    virtual IConversationInstance* Find(uint32_t conversationId) = 0;
    virtual void AddListener(IConversationContextNotify* listener) = 0;
    virtual void RemoveListener(IConversationContextNotify* listener) = 0;
    virtual void EndAll() = 0;
};

class CConversationInstance;

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Activate() override;
    IConversationInstance* Start(uint32_t ownerId, uint32_t stepId, uint32_t conversationId, uint32_t startFlag,
                                 const wchar* name) override;
    void End(uint32_t conversationId) override;
    IConversationInstance* GetActive() const override;
    bool HasActive() const override { return m_active != nullptr; }
    IConversationInstance* Find(uint32_t conversationId) override;
    void AddListener(IConversationContextNotify* listener) override;
    void RemoveListener(IConversationContextNotify* listener) override;
    void EndAll() override;

    // The pending conversation, or null.
    IConversationInstance* GetPending() const;

private:
    void EndWithReport(CConversationInstance*& conversation);

    CConversationInstance* m_active = nullptr;
    CConversationInstance* m_pending = nullptr;
    TFArray<IConversationContextNotify*> m_listeners;
};

// Test seam of ConversationClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace ConversationClient

// The conversation context of the thread's module table (slot 19), or null.
inline ConversationClient::IContext* ConversationClientContext() {
    if (ConversationClient::s_contextOverride)
        return ConversationClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<ConversationClient::IContext*>(prop->slot[PROP_SLOT_CONVERSATION_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void ConversationClientContextSet(ConversationClient::IContext* context) {
    ConversationClient::s_contextOverride = context;
}

void* ConversationClientContextCreate();
void ConversationClientContextDestroy(void* context);
