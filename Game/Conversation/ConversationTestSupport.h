/*
 * Lets a widget test play the conversation module: the test fills public fields, the widgets read
 * them through the interface getters, and what the widgets ask lands in fields such as chosen,
 * ended and votes for the test to check. A CContext installs itself when constructed, so it has to
 * exist before the widgets ask for the client context. The test passes a CConversation to the
 * context's one-argument Start, which tells the context's listeners; later events go out through
 * the conversation's own listeners. Interface calls with empty bodies leave no trace a test could
 * check.
 */
#pragma once
// Stand-ins of the conversation module for the widgets' tests: a context, a
// conversation and its responses whose values the test sets, recording what
// the widgets ask.

#include "Game/Conversation/ConversationClientContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ConvTest {

class CResponse final : public ConversationClient::IConversationResponse {
public:
    explicit CResponse(int32_t responseId, std::u16string responseText = u"answer")
        : id(responseId), text(std::move(responseText)) {}
    // Points into the text field, so the pointer goes stale once a test assigns another text or
    // the response is destroyed.
    const wchar* GetText() const override { return text.c_str(); }
    uint32_t GetKind1() const override { return costAmount; }
    uint32_t GetKind2() const override { return costType; }
    uint32_t GetLineValue2() const override { return voteFlag; }
    uint32_t GetLineValue1() const override { return groupRole; }
    uint32_t GetId() const override { return static_cast<uint32_t>(id); }
    uint32_t GetOwnValue2() const override { return requirementPersonality; }
    uint32_t GetLineValue3() const override { return currentAmount; }
    uint32_t GetOwnValue1() const override { return requiredAmount; }
    uint32_t GetOwnValue3() const override { return personality; }
    uint32_t GetValue4() const override { return icon; }
    const Content::IContentDef* GetContentDef() const override { return nullptr; }
    uint32_t GetState() const override { return votes; }
    // Judged by the first unit alone: u"answer" starts with 0x61 and gives false, a text starting
    // with 0x101 gives true, while 0x100 itself or an empty text gives false.
    bool HasCodedText() const override { return !text.empty() && text[0] > 0x100; }
    // Shares the votes field with GetState, so a test can read there what a widget set.
    void SetState(uint32_t state) override { votes = state; }

    int32_t id;
    std::u16string text;
    uint32_t costAmount = 0, costType = 2, voteFlag = 0, groupRole = 4;
    uint32_t requirementPersonality = 9, currentAmount = 0, requiredAmount = 0, personality = 10, icon = 24;
    uint32_t votes = 0;
};

class CLine final : public ConversationClient::IConversationLine {
public:
    const wchar* GetText() const override { return text.c_str(); }
    const wchar* GetSpeakerName() const override { return speaker.c_str(); }
    // An empty portrait reads as null, not as an empty string; GetName of the conversation treats
    // its caption the same way.
    const wchar* GetExtraText() const override { return portrait.empty() ? nullptr : portrait.c_str(); }

    std::u16string text = u"hello", speaker = u"Ann", portrait;
};

class CConversation final : public ConversationClient::IConversationInstance {
public:
    explicit CConversation(uint32_t conversationId = 7) : id(conversationId) {}

    // Only counts and never deletes, because the test owns the object and may keep it on the
    // stack. The count is signed and starts at 0: balanced calls bring it back to 0, and one
    // Release too many leaves -1.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }
    uint32_t GetOwnerId() const override { return 0; }
    uint32_t GetConversationId() const override { return id; }
    uint32_t GetStepId() const override { return 0; }
    void SetLine(const ConversationClient::ConversationLineData&) override {}
    void AddResponse(const ConversationClient::ConversationResponseData&) override {}
    void MarkLineComplete(uint32_t) override {}
    void SetPrompt(uint32_t, uint32_t, uint32_t, uint32_t, const wchar*) override {}
    void SetSelection(int32_t) override {}
    void Choose(int32_t responseId) override { chosen.push_back(responseId); }
    void SetResponseState(uint32_t, uint32_t) override {}
    uint32_t GetLineValue2() const override { return voteFlag; }
    uint32_t GetLineValue1() const override { return groupRole; }
    uint32_t GetDuration() const override { return duration; }
    uint32_t GetRemaining() const override { return remaining; }
    // Takes at most what remains, so the unsigned value stops at 0 instead of wrapping. With
    // duration 1000 and remaining 300, Tick(100) leaves 200 and returns 0.2, and a following
    // Tick(500) leaves 0 and returns 0. A duration of 0 also returns 0, which avoids the division.
    float Tick(uint32_t milliseconds) override {
        remaining -= std::min(remaining, milliseconds);
        return duration ? static_cast<float>(remaining) / static_cast<float>(duration) : 0.0f;
    }
    const ConversationClient::IConversationLine* GetLine() const override { return hasLine ? &line : nullptr; }
    const ConversationClient::IConversationResponse* GetPrompt() const override { return prompt.get(); }
    const TFArray<ConversationClient::IConversationResponse*>& GetResponses() const override { return m_responses; }
    uint32_t GetLineValue6() const override { return speakerAgentId; }
    const wchar* GetName() const override { return caption.empty() ? nullptr : caption.c_str(); }
    uint32_t GetLineValue4() const override { return costAmount; }
    uint32_t GetLineValue5() const override { return costType; }
    bool HasResponseWithOwnValue1() const override {
        return std::any_of(responses.begin(), responses.end(),
                           [](const std::unique_ptr<CResponse>& r) { return r->requiredAmount != 0; });
    }
    void NotifyEnded() override { Ended(); }
    bool LineFlagBit1() const override { return lineHidden; }
    uint32_t GetStartFlag() const override { return chooser; }
    bool LineFlagBit2() const override { return timerHidden; }
    // Loops over the copy that Listeners returns, so a listener may add or remove listeners during
    // the callback without breaking the loop. Such changes count from the next notification on.
    void NotifyPrompt(uint32_t value) override {
        for (ConversationClient::IConversationNotify* listener : Listeners())
            listener->OnPrompt(this, value);
    }
    // Sends the event without any condition, exactly as StateChanged does.
    void NotifyLineCompleteIfSet() override {
        for (ConversationClient::IConversationNotify* listener : Listeners())
            listener->OnLineComplete(this);
    }
    void AddListener(ConversationClient::IConversationNotify* listener) override { listeners.push_back(listener); }
    // Removes every matching entry: a listener added twice is called twice per event, yet one
    // removal ends both.
    void RemoveListener(ConversationClient::IConversationNotify* listener) override { std::erase(listeners, listener); }

    // Adds to both lists: responses owns the object and m_responses holds the raw pointer that
    // GetResponses hands out. An entry pushed straight into responses would be missing there. The
    // returned reference stays valid as more responses are added, since each lives in its own
    // allocation, but not past ClearResponses.
    CResponse& AddResponse(int32_t responseId, std::u16string text = u"answer") {
        responses.push_back(std::make_unique<CResponse>(responseId, std::move(text)));
        m_responses.Add(responses.back().get());
        return *responses.back();
    }
    // Both lists must be emptied together, or GetResponses would hand out pointers to destroyed
    // responses.
    void ClearResponses() {
        responses.clear();
        m_responses.SetCount(0);
    }
    // The module's notifications.
    std::vector<ConversationClient::IConversationNotify*> Listeners() const { return listeners; }
    void StateChanged() {
        for (ConversationClient::IConversationNotify* listener : Listeners())
            listener->OnLineComplete(this);
    }
    void Ended() {
        for (ConversationClient::IConversationNotify* listener : Listeners())
            listener->OnConversationEnded(this);
    }

    uint32_t id;
    int32_t refs = 0;
    uint32_t voteFlag = 0, groupRole = 4, duration = 0, remaining = 0, speakerAgentId = 0;
    uint32_t costAmount = 0, costType = 2;
    bool hasLine = true, lineHidden = false, chooser = true, timerHidden = false;
    std::u16string caption;
    CLine line;
    std::unique_ptr<CResponse> prompt;
    std::vector<std::unique_ptr<CResponse>> responses;
    std::vector<int32_t> chosen;
    std::vector<ConversationClient::IConversationNotify*> listeners;

private:
    TFArray<ConversationClient::IConversationResponse*> m_responses;
};

class CContext final : public ConversationClient::IContext {
public:
    // The last context constructed is the installed one, and destroying any context leaves none of
    // these installed, so a test should keep one alive at a time.
    CContext() { ConversationClientContextSet(this); }
    ~CContext() override { ConversationClientContextSet(nullptr); }
    // A copy would uninstall the context in its own destructor while the original is still in use.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Activate() override { ++activated; }
    ConversationClient::IConversationInstance* Start(uint32_t, uint32_t, uint32_t, uint32_t, const wchar*) override {
        return nullptr;
    }
    // Only records the id. The active pointer stays set and no listener hears of it until the test
    // clears active or calls Ended on the conversation.
    void End(uint32_t conversationId) override { ended.push_back(conversationId); }
    ConversationClient::IConversationInstance* GetActive() const override { return active; }
    bool HasActive() const override { return active != nullptr; }
    ConversationClient::IConversationInstance* Find(uint32_t) override { return nullptr; }
    void EndAll() override {}
    void AddListener(ConversationClient::IConversationContextNotify* listener) override {
        listeners.push_back(listener);
    }
    void RemoveListener(ConversationClient::IConversationContextNotify* listener) override {
        std::erase(listeners, listener);
    }
    // The module starts a conversation.
    void Start(ConversationClient::IConversationInstance* conversation) {
        // Set before the callbacks, so that a listener calling GetActive or HasActive already sees
        // the new conversation.
        active = conversation;
        for (ConversationClient::IConversationContextNotify* listener : std::vector(listeners))
            listener->OnConversationStarted(conversation);
    }

    ConversationClient::IConversationInstance* active = nullptr;
    uint32_t activated = 0;
    std::vector<uint32_t> ended;
    std::vector<ConversationClient::IConversationContextNotify*> listeners;
};

}  // namespace ConvTest
