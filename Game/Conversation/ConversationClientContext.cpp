/*
 * Keeps the client's side of conversations in two slots, active and pending, each pointing to a
 * reference-counted object with its current line, responses and prompt. The setters copy incoming
 * data into these objects and call the listeners where there is something to hear. A conversation
 * ends through EndWithReport, which also tells the server; destroying the context does not. A line
 * has to be set before its responses, since each response copies values from it.
 */
#include "Game/Conversation/ConversationClientContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Conversation/ConvCliMsgs.h"

namespace ConversationClient {

namespace {

constexpr uint32_t MEM_CATEGORY = 128;

// Copies at most chars units and stops earlier at a terminator, so a full buffer without a
// terminator is not read past its end. Callers pass the buffer size less one:
// CONVERSATION_NAME_CHARS of 64 keeps 63 units. Null gives an empty string.
std::u16string Bounded(const wchar* text, uint32_t chars) {
    if (!text)
        return {};
    uint32_t length = 0;
    while (length < chars && text[length])
        ++length;
    return std::u16string(text, length);
}

template <typename T>
void AddUnique(TFArray<T*>& array, T* item) {
    // Adding a listener twice is a caller's error: it would be called twice in each round, and
    // RemoveItem would take away just one entry.
    for (T* present : array)
        ASSERTMSG(present != item, "m_notifyArray[index] != notify");
    array.Add(item);
}

template <typename T>
void RemoveItem(TFArray<T*>& array, T* item) {
    // An absent item is ignored. DeleteUnordered need not keep the order, so listeners must not
    // rely on being called in the order they were added.
    for (uint32_t i = 0; i < array.Count(); ++i) {
        if (array[i] == item) {
            array.DeleteUnordered(i);
            return;
        }
    }
}

// Calls every listener of a copy, so that one may remove itself.
template <typename T, typename F>
void NotifyAll(const TFArray<T*>& array, F&& call) {
    // The copy holds bare pointers: a listener removed by another during the round is still
    // called, so it has to stay alive until the round is over.
    TFArray<T*> copy = array;
    for (T* listener : copy)
        call(listener);
}

// An answer or a prompt, fixed at construction except for its state. The line values are copied
// in, so a later SetLine with the keep flag changes the conversation's values but not those of
// responses already made.
class CConversationResponse final : public IConversationResponse {
public:
    CConversationResponse(const ConversationResponseData& data, uint32_t lineValue2, uint32_t lineValue1,
                          uint32_t lineValue3)
        : m_text(Bounded(data.text, CONVERSATION_TEXT_CHARS - 1)),
          m_id(data.id),
          m_kind1(data.kind1),
          m_kind2(data.kind2),
          m_lineValue2(lineValue2),
          m_lineValue1(lineValue1),
          m_lineValue3(lineValue3),
          m_ownValue1(data.ownValue1),
          m_ownValue2(data.ownValue2),
          m_ownValue3(data.ownValue3),
          m_value4(data.value4) {
        if (data.contentId)
            m_contentDef = ContentContext()->FindByUidAnyType(data.contentId);
    }

    const wchar* GetText() const override { return m_text.c_str(); }
    uint32_t GetKind1() const override { return m_kind1; }
    uint32_t GetKind2() const override { return m_kind2; }
    uint32_t GetLineValue2() const override { return m_lineValue2; }
    uint32_t GetLineValue1() const override { return m_lineValue1; }
    uint32_t GetId() const override { return m_id; }
    uint32_t GetOwnValue2() const override { return m_ownValue2; }
    uint32_t GetLineValue3() const override { return m_lineValue3; }
    uint32_t GetOwnValue1() const override { return m_ownValue1; }
    uint32_t GetOwnValue3() const override { return m_ownValue3; }
    uint32_t GetValue4() const override { return m_value4; }
    const Content::IContentDef* GetContentDef() const override { return m_contentDef; }
    uint32_t GetState() const override { return m_state; }
    bool HasCodedText() const override { return !m_text.empty() && m_text[0] > 0x100; }
    void SetState(uint32_t state) override { m_state = state; }

private:
    std::u16string m_text;
    uint32_t m_id;
    uint32_t m_kind1;
    uint32_t m_kind2;
    uint32_t m_lineValue2;
    uint32_t m_lineValue1;
    uint32_t m_lineValue3;
    uint32_t m_ownValue1;
    uint32_t m_ownValue2;
    uint32_t m_ownValue3;
    uint32_t m_value4;
    const Content::IContentDef* m_contentDef = nullptr;
    uint32_t m_state = 0;
};

class CConversationLine final : public IConversationLine {
public:
    CConversationLine(const wchar* text, const wchar* speakerName, const wchar* extraText)
        : m_text(Bounded(text, CONVERSATION_TEXT_CHARS - 1)),
          m_speakerName(Bounded(speakerName, CONVERSATION_SPEAKER_CHARS - 1)),
          m_extraText(Bounded(extraText, CONVERSATION_EXTRA_CHARS - 1)) {}

    const wchar* GetText() const override { return m_text.c_str(); }
    const wchar* GetSpeakerName() const override { return m_speakerName.c_str(); }
    const wchar* GetExtraText() const override { return m_extraText.empty() ? nullptr : m_extraText.c_str(); }

private:
    std::u16string m_text;
    std::u16string m_speakerName;
    std::u16string m_extraText;
};

}  // namespace

// One conversation, living on the heap and deleted by the last Release. It owns its line, prompt
// and responses, so pointers to these last only until they are replaced or the conversation goes;
// listeners are not owned.
class CConversationInstance final : public IConversationInstance {
public:
    CConversationInstance(uint32_t ownerId, uint32_t stepId, uint32_t conversationId, uint32_t startFlag,
                          const wchar* name)
        : m_ownerId(ownerId),
          m_conversationId(conversationId),
          m_startFlag(startFlag & 0xFF),
          m_name(Bounded(name, CONVERSATION_NAME_CHARS - 1)),
          m_stepId(stepId) {
        m_responses.SetGrowStep(64);
        m_listeners.SetGrowStep(64);
    }
    ~CConversationInstance() override {
        DestroyResponses();
        MemDelete(m_line);
        MemDelete(m_prompt);
    }
    CConversationInstance(const CConversationInstance&) = delete;
    CConversationInstance& operator=(const CConversationInstance&) = delete;

    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            MemDelete(this);
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    uint32_t GetOwnerId() const override { return m_ownerId; }
    uint32_t GetConversationId() const override { return m_conversationId; }
    uint32_t GetStepId() const override { return m_stepId; }

    void SetLine(const ConversationLineData& line) override {
        m_stepId = line.stepId;
        m_duration = line.duration;
        // Short durations stop at 0 instead of wrapping round: 1000 ms leaves 750, while 250 ms or
        // 100 ms leaves 0.
        m_remaining = line.duration > CONVERSATION_LINE_LEAD_MS ? line.duration - CONVERSATION_LINE_LEAD_MS : 0;
        m_lineValue1 = line.lineValue1 & 0xFF;
        m_lineFlags = line.lineFlags;
        m_lineValue2 = line.lineValue2;
        m_lineValue3 = line.lineValue3;
        m_lineValue4 = line.lineValue4;
        m_lineValue5 = line.lineValue5 & 0xFF;
        m_lineValue6 = line.lineValue6;
        m_selection = -1;
        m_lineComplete = false;
        // With the keep flag the step, times and values above are already new, but the text and
        // the responses stay. MarkLineComplete accepts the new step only from here on.
        if (m_lineFlags & CONVERSATION_LINE_FLAG_KEEP)
            return;
        MemDelete(m_line);
        m_line = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY, CConversationLine)(line.text, line.speakerName,
                                                                            line.extraText);
        DestroyResponses();
        m_responses.SetCapacity(5, 0);
    }

    void AddResponse(const ConversationResponseData& response) override {
        m_responses.Add(MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY, CConversationResponse)(response, m_lineValue2,
                                                                                        m_lineValue1, m_lineValue3));
    }

    // A late message for an earlier step must not complete the present line. The flag stays set
    // until the next SetLine, so that a conversation completed while pending can announce it once
    // Activate runs.
    void MarkLineComplete(uint32_t stepId) override {
        if (stepId != m_stepId)
            return;
        m_lineComplete = true;
        NotifyLineComplete();
    }

    // The selection and the notification happen in either case, but under the keep flag the old
    // prompt object stays, so listeners may then find an earlier prompt or null in GetPrompt.
    void SetPrompt(uint32_t promptValue, uint32_t responseId, uint32_t ownValue2, uint32_t value4,
                   const wchar* text) override {
        m_selection = static_cast<int32_t>(responseId);
        if (!(m_lineFlags & CONVERSATION_LINE_FLAG_KEEP)) {
            ConversationResponseData data;
            data.id = responseId;
            data.ownValue2 = ownValue2;
            data.ownValue3 = 10;
            data.value4 = value4;
            data.text = text;
            MemDelete(m_prompt);
            m_prompt = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY, CConversationResponse)(data, 0, 4, 0);
        }
        NotifyPrompt(promptValue);
    }

    // Tells the listeners and sends nothing, while Choose sends to the server and tells no
    // listener.
    void SetSelection(int32_t responseId) override {
        m_selection = responseId;
        NotifyAll(m_listeners, [&](IConversationNotify* l) { l->OnSelection(this, responseId); });
    }

    void Choose(int32_t responseId) override {
        m_selection = responseId;
        ConvCliSendChoose(m_conversationId, static_cast<uint32_t>(responseId));
    }

    // With duplicate ids just the first match changes. Listeners are called even when no response
    // has the id, so they can't take its presence for granted.
    void SetResponseState(uint32_t responseId, uint32_t state) override {
        for (IConversationResponse* response : m_responses) {
            if (response->GetId() == responseId) {
                response->SetState(state);
                break;
            }
        }
        NotifyAll(m_listeners, [&](IConversationNotify* l) { l->OnResponseState(this, responseId, state); });
    }

    uint32_t GetLineValue2() const override { return m_lineValue2; }
    uint32_t GetLineValue1() const override { return m_lineValue1; }
    uint32_t GetDuration() const override { return m_duration; }
    uint32_t GetRemaining() const override { return m_remaining; }

    float Tick(uint32_t ms) override {
        // Subtracts the smaller of the two, so the unsigned count stops at 0. For a duration of
        // 1250 the count starts at 1000; after 500 ms it is 500 and the share 500 / 1250 = 0.4.
        // The lead keeps the share below 1 even before the first tick: 0.8 here.
        m_remaining -= ms < m_remaining ? ms : m_remaining;
        if (!m_duration)
            return 0.0f;
        return static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    }

    const IConversationLine* GetLine() const override { return m_line; }
    const IConversationResponse* GetPrompt() const override { return m_prompt; }
    const TFArray<IConversationResponse*>& GetResponses() const override { return m_responses; }
    uint32_t GetLineValue6() const override { return m_lineValue6; }
    const wchar* GetName() const override { return m_name.empty() ? nullptr : m_name.c_str(); }
    uint32_t GetLineValue4() const override { return m_lineValue4; }
    uint32_t GetLineValue5() const override { return m_lineValue5; }

    void NotifyEnded() override {
        NotifyAll(m_listeners, [&](IConversationNotify* l) { l->OnConversationEnded(this); });
    }

    bool HasResponseWithOwnValue1() const override {
        for (const IConversationResponse* response : m_responses)
            if (response->GetOwnValue1())
                return true;
        return false;
    }
    // The bit number counts from 0: this tests 0x2 and LineFlagBit2 tests 0x4; bit 0 is the keep
    // flag.
    bool LineFlagBit1() const override { return (m_lineFlags & CONVERSATION_LINE_FLAG_1) != 0; }
    uint32_t GetStartFlag() const override { return m_startFlag; }
    bool LineFlagBit2() const override { return (m_lineFlags & CONVERSATION_LINE_FLAG_2) != 0; }

    void NotifyPrompt(uint32_t value) override {
        NotifyAll(m_listeners, [&](IConversationNotify* l) { l->OnPrompt(this, value); });
    }
    void NotifyLineCompleteIfSet() override {
        if (m_lineComplete)
            NotifyLineComplete();
    }
    void AddListener(IConversationNotify* listener) override { AddUnique(m_listeners, listener); }
    void RemoveListener(IConversationNotify* listener) override { RemoveItem(m_listeners, listener); }

private:
    void NotifyLineComplete() {
        NotifyAll(m_listeners, [&](IConversationNotify* l) { l->OnLineComplete(this); });
    }
    void DestroyResponses() {
        // The interface's destructor is protected and not virtual, so deletion needs the concrete
        // type; the entries are made in AddResponse as CConversationResponse.
        for (IConversationResponse* response : m_responses)
            MemDelete(static_cast<CConversationResponse*>(response));
        m_responses.SetCount(0);
    }

    RefCount m_refCount;
    uint32_t m_ownerId;
    uint32_t m_conversationId;
    uint32_t m_startFlag;
    std::u16string m_name;
    uint32_t m_stepId;
    uint32_t m_duration = 0;
    uint32_t m_remaining = 0;
    uint32_t m_lineValue1 = 0;
    uint32_t m_lineFlags = 0;
    uint32_t m_lineValue2 = 0;
    uint32_t m_lineValue3 = 0;
    uint32_t m_lineValue4 = 0;
    uint32_t m_lineValue5 = 0;
    uint32_t m_lineValue6 = 0;
    CConversationLine* m_line = nullptr;
    CConversationResponse* m_prompt = nullptr;
    TFArray<IConversationResponse*> m_responses;
    int32_t m_selection = -1;
    bool m_lineComplete = false;
    TFArray<IConversationNotify*> m_listeners;
};

CContext::CContext() {
    m_listeners.SetGrowStep(64);
}

CContext::~CContext() {
    // The prop context goes: no server to tell.
    RefCountPtrRelease(m_active);
    RefCountPtrRelease(m_pending);
}

// Takes the slot by reference and empties it first, so a listener that asks for the conversation
// or ends it again finds it gone. The conversation's listeners hear of it before the server is
// told, the context's listeners after. The slot's reference is dropped last, because the steps
// before still use the object.
void CContext::EndWithReport(CConversationInstance*& conversation) {
    CConversationInstance* ended = conversation;
    if (!ended)
        return;
    conversation = nullptr;
    ended->NotifyEnded();
    ConvCliSendEnded(ended->GetConversationId());
    NotifyAll(m_listeners, [&](IConversationContextNotify* l) { l->OnConversationEnded(ended); });
    ended->Release();
}

void CContext::Activate() {
    if (!m_pending)
        return;
    EndWithReport(m_active);
    // The pending slot's reference moves over with the pointer, so no AddRef or Release is due.
    m_active = m_pending;
    m_pending = nullptr;
    CConversationInstance* active = m_active;
    NotifyAll(m_listeners, [&](IConversationContextNotify* l) { l->OnConversationStarted(active); });
    // A listener may have ended or replaced the conversation while hearing of its start; comparing
    // the pointers avoids using an object that may be deleted.
    if (m_active == active)
        active->NotifyLineCompleteIfSet();
}

// Both old conversations end, the pending one first. If one was active, the new one waits for
// Activate; otherwise it becomes active at once. With 70 active, starting 71 leaves 71 pending,
// and starting 72 then ends 71 and makes 72 active.
IConversationInstance* CContext::Start(uint32_t ownerId, uint32_t stepId, uint32_t conversationId,
                                       uint32_t startFlag, const wchar* name) {
    auto* conversation = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY, CConversationInstance)(ownerId, stepId,
                                                                                         conversationId, startFlag,
                                                                                         name);
    // This reference is the caller's to release; the second one below belongs to the pending slot
    // and passes to the active slot in Activate.
    conversation->AddRef();
    EndWithReport(m_pending);
    const bool hadActive = m_active != nullptr;
    EndWithReport(m_active);
    m_pending = conversation;
    conversation->AddRef();
    if (!hadActive)
        Activate();
    return conversation;
}

void CContext::End(uint32_t conversationId) {
    if (m_active && m_active->GetConversationId() == conversationId)
        EndWithReport(m_active);
    else if (m_pending && m_pending->GetConversationId() == conversationId)
        EndWithReport(m_pending);
}

// Adds no reference, unlike Find: a caller that keeps the pointer past the next change has to call
// AddRef.
IConversationInstance* CContext::GetActive() const {
    return m_active;
}

IConversationInstance* CContext::GetPending() const {
    return m_pending;
}

IConversationInstance* CContext::Find(uint32_t conversationId) {
    CConversationInstance* found = nullptr;
    if (m_active && m_active->GetConversationId() == conversationId)
        found = m_active;
    else if (m_pending && m_pending->GetConversationId() == conversationId)
        found = m_pending;
    if (found)
        found->AddRef();
    return found;
}

void CContext::AddListener(IConversationContextNotify* listener) {
    AddUnique(m_listeners, listener);
}

void CContext::RemoveListener(IConversationContextNotify* listener) {
    RemoveItem(m_listeners, listener);
}

void CContext::EndAll() {
    EndWithReport(m_active);
    EndWithReport(m_pending);
}

namespace {

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_CONVERSATION_CLIENT, ConversationClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_CONVERSATION_CLIENT, ConversationClientContextDestroy);
    ConvCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CONVERSATION, "Game.Conversation.Client", Startup);

}  // namespace

}  // namespace ConversationClient

// The slot holds a void pointer that ConversationClientContext reads back as IContext, so the
// pointer has to be turned into IContext before it loses its type; the destroy function goes back
// the same way.
void* ConversationClientContextCreate() {
    return static_cast<ConversationClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, 128, ConversationClient::CContext)());
}

void ConversationClientContextDestroy(void* context) {
    MemDelete(static_cast<ConversationClient::CContext*>(static_cast<ConversationClient::IContext*>(context)));
}
