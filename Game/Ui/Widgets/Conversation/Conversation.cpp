/*
 * Runs the conversation window: it shows the current line of a conversation instance, the list of
 * responses, a timer and several side panels, and fades them in and out. The instance reports
 * events through the listener methods, which check that the event belongs to the current instance
 * and mostly just set fade targets or a phase. StateChanged rebuilds the child frames for a new
 * line, Advance moves the fades and finishes what they were waiting for, and Layout places the
 * children. Choices travel the other way, from the list through ChildNotify to the instance. The
 * closing fade begins when the instance reports the end, and the window destroys itself once its
 * channels rest.
 */
#include "Game/Ui/Widgets/Conversation/Conversation.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Conversation/ConvArt.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t SOUND_NEW_LINE = 27;
constexpr uint32_t SOUND_ENDED = 28;
constexpr uint32_t SOUND_TAKEN = 29;

constexpr uint32_t TEXT_CAPTION = 49633;
constexpr uint32_t TEXT_PARAM_LITERAL = 7;
constexpr uint32_t KEY_CLOSE = 9;
constexpr uint32_t CLOSE_NOTIFY = 3;

// Seconds that a response shown by OnPrompt stays up before it starts to fade; the end of the
// conversation cuts this short.
constexpr float HOLD_SECONDS = 300.0f;
// Distance at which a fade snaps to its target: at target 1.0, a value of 0.995 becomes exactly
// 1.0. Rests compares floats for equality and depends on this snap.
constexpr float SETTLE = 0.01f;
// Coarser than SETTLE because the flight is measured in screen coordinates, not in a 0 to 1 fade.
constexpr float FLIGHT_SETTLE = 0.1f;

// Shared by the list and the timer. Advance skips a part that is idle. The timer goes back to idle
// after each fade, while the list, once started, stays in one of the other two phases and simply
// has nothing to step when its channels rest.
enum EPhase : uint32_t {
    PHASE_IDLE,
    PHASE_ENTERING,
    PHASE_LEAVING,
};

// Steps a channel that does not rest; true when it moved.
bool Step(CSpringDamper& channel, float dt) {
    if (channel.m_value == channel.m_target)
        return false;
    const float target = channel.m_target;
    channel.Update(dt);
    // Without the snap the channel could keep creeping towards its target, and code waiting for it
    // to rest would not run.
    if (std::fabs(target - channel.m_value) < SETTLE) {
        channel.m_value = target;
        channel.m_velocity = 0.0f;
    }
    // Also true on the step that lands on the target, so callers still pass on the final value and
    // can detect the moment of arrival.
    return true;
}

// Exact equality works here because Step and Restart store the target value itself.
bool Rests(const CSpringDamper& channel) {
    return channel.m_value == channel.m_target;
}

// Clearing the velocity keeps the motion of an earlier fade out of the new one.
void Restart(CSpringDamper& channel, float value, float target) {
    channel.m_value = value;
    channel.m_target = target;
    channel.m_velocity = 0.0f;
}

// A response as the list takes it.
ConvResponseInfo ResponseInfo(const ConversationClient::IConversationResponse& r, uint32_t voteFlag,
                              uint32_t groupRole) {
    // The values are matched to the fields of ConvResponseInfo by position, so this order must
    // follow that struct. The last two come from the instance and are the same for each response
    // in a list.
    return {r.GetText(),      static_cast<int32_t>(r.GetId()),         r.GetContentDef(), 0,
            r.GetValue4(),    r.GetLineValue3(), r.GetOwnValue1(),  r.GetOwnValue2(),
            r.GetOwnValue3(), r.GetKind1(),      r.GetKind2(),      voteFlag,
            groupRole};
}

}  // namespace

namespace Ui {

//============================================================================
// Close button
//============================================================================

class CConversationCloseButton final : public TCtlInstance<CConversationCloseButton> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), FRAME_MOUSE_ENABLE_LEFT); }
    // A click counts only if the press began on the button and the pointer did not leave before
    // the release.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                m_armed = true;
                break;
            case FRAME_MSG_MOUSE_OVER:
                // Leaving disarms the button for good; coming back with the mouse still held does
                // not arm it again, so a press can be called off by dragging away.
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1); mouse && !mouse->inside)
                    m_armed = false;
                break;
            case FRAME_MSG_MOUSE_UP:
                if (m_armed) {
                    // Dropped before the parent is told, so one press gives at most one
                    // notification.
                    m_armed = false;
                    FrameNotifyParent(ThisFrame(), CLOSE_NOTIFY, 0, nullptr);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(*rec);
                break;
            default:
                break;
        }
    }
    // The answer is fixed and matches the size at which Build draws the material.
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {32.0f, 32.0f});
        return 0;
    }

private:
    void Build(const FrameBuildContentRec& rec) const {
        ConvAddMaterial(ThisFrame(), ConvArtMaterial(ConvArt::CLOSE_BUTTON), {32.0f, 32.0f}, rec.content, CONV_WHITE,
                        0);
    }

    bool m_armed = false;
};

//============================================================================
// Window
//============================================================================

class CConversationFrame final : public TCtlInstance<CConversationFrame>,
                                 public CharClient::ICharacterNotify,
                                 public ConversationClient::IConversationNotify {
public:
    // The character may be missing, so each later use of the pointer checks for null.
    CConversationFrame() {
        const CharClient::CContext* chars = CharClientContext();
        m_registeredControlledCharacter = chars ? chars->GetControlledCharacter() : nullptr;
        if (m_registeredControlledCharacter)
            m_registeredControlledCharacter->AddNotify(this);
    }
    ~CConversationFrame() {
        // Passing false releases the instance but skips the sound and the work on child frames,
        // which does not belong in a destructor.
        SetInstance(nullptr, false);
        if (m_registeredControlledCharacter)
            m_registeredControlledCharacter->RemoveNotify(this);
    }
    // A copy would hold the same instance pointer without a reference of its own and would release
    // it a second time.
    CConversationFrame(const CConversationFrame&) = delete;
    CConversationFrame& operator=(const CConversationFrame&) = delete;

    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        // Fades, delays, the hold and the conversation's timer are driven by this message.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameMouseEnable(self, 0);
        if (const FrameId responder =
                FrameCreate(self, 0x30, CONVERSATION_CHILD_RESPONDER, ConvResponderPortraitProc, nullptr)) {
            FrameMouseEnable(responder, 0);
            // The fade starts at 0, so the portrait exists but stays invisible until OnPrompt
            // raises its target.
            FrameSetOpacity(responder, m_responderFade.m_value);
            FrameSetZOrder(responder, 5);
        }
        if (const FrameId close =
                FrameCreate(self, 0x30, CONVERSATION_CHILD_CLOSE, CConversationCloseButton::Proc, nullptr))
            FrameSetZOrder(close, 8);
        // Hides the target status while the window is up; Advance broadcasts 1 when the window
        // goes away.
        const uint32_t hide = 0;
        FrameBroadcastMsg(UI_MSG_TARGET_STATUS_SHOW, &hide, nullptr);
        FrameKeyRegister(self, KEY_CLOSE, 1);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        switch (msgId) {
            case FRAME_MSG_KEY_DOWN:
                if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>(); key && key->key == KEY_CLOSE)
                    Close();
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                    ChildNotify(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    Advance(*seconds);
                break;
            default:
                break;
        }
    }

    // The height is line plus 50 plus list, so a line of 120 and a list of 180 give 350. A missing
    // child counts as 0, which leaves at least 50.
    int32_t NativeSize(FrameParam p1) {
        const float line = MeasureChild(CONVERSATION_CHILD_LINE).y;
        const float list = MeasureChild(CONVERSATION_CHILD_LIST).y;
        ConvAnswerSize(p1, {800.0f, line + 50.0f + list});
        return 0;
    }

    // A null instance is accepted and makes the window let go of the current one.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId == CONVERSATION_MSG_SET)
            SetInstance(p1.As<ConversationClient::IConversationInstance>(), true);
    }

    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override {
        // The cast brings both pointers to the same base type before they are compared.
        if (!m_registeredControlledCharacter ||
            character != static_cast<CharClient::ICharacter*>(m_registeredControlledCharacter))
            return;
        m_registeredControlledCharacter->RemoveNotify(this);
        // Cleared so that the destructor does not call RemoveNotify on a character that is gone.
        m_registeredControlledCharacter = nullptr;
    }

    // ConversationClient::IConversationNotify
    void OnPrompt(ConversationClient::IConversationInstance* instance, uint32_t responderAgentId) override;
    void OnLineComplete(ConversationClient::IConversationInstance* instance) override;
    void OnConversationEnded(ConversationClient::IConversationInstance* instance) override;
    void OnResponseState(ConversationClient::IConversationInstance* instance, uint32_t responseId,
                         uint32_t votes) override {
        // Events from an instance that has since been replaced are dropped; the other listener
        // methods apply the same test.
        if (instance != m_instance || !instance)
            return;
        const uint32_t record[2] = {responseId, votes};
        SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_VOTES, record);
    }
    void OnSelection(ConversationClient::IConversationInstance* instance, int32_t responseId) override {
        if (instance != m_instance || !instance)
            return;
        SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_SELECTED, &responseId);
        // With more than 1000 left, the timer stays one more second and then fades out. With less,
        // it is left to run on.
        if (instance->GetRemaining() > 1000) {
            m_timerPhase = PHASE_LEAVING;
            m_timerDelay = 1.0f;
            m_timerFade.m_target = 0.0f;
            // Freezes the displayed fraction and keeps Advance from starting another timer after
            // the fade; StateChanged lifts it.
            m_timerStopped = true;
        }
    }

private:
    // Children are looked up by code each time instead of being stored, so the helpers below
    // simply do nothing, or measure zero, when a child does not exist.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    Vec2 MeasureChild(int32_t code) const {
        const FrameId child = Child(code);
        return child ? FrameMeasureNativeSize(child, {800.0f, 0.0f}) : Vec2{0.0f, 0.0f};
    }
    void SendChild(int32_t code, uint32_t msgId, const void* param) const {
        if (const FrameId child = Child(code))
            FrameSendMsg(child, msgId, param, nullptr);
    }
    void DestroyChild(int32_t code) const {
        if (const FrameId child = Child(code))
            FrameDestroy(child);
    }
    void SetOpacity(int32_t code, float opacity) const {
        if (const FrameId child = Child(code))
            FrameSetOpacity(child, opacity);
    }
    // The z orders in use run from 1 for the line to 11 for the timer, with a different value for
    // each kind of child. Returns 0 if the frame could not be created.
    FrameId CreateChild(int32_t code, uint32_t styles, FrameProc proc, int32_t zOrder) const {
        const FrameId child = FrameCreate(ThisFrame(), styles, code, proc, nullptr);
        if (child)
            FrameSetZOrder(child, zOrder);
        return child;
    }
    // False without an instance, so callers need no check of their own.
    bool IsChooser() const { return m_instance && m_instance->GetStartFlag() != 0; }
    // The lower of the two fades wins: with in at 0.8 and out at 0.3 the result is min(0.8, 0.7) =
    // 0.7. Fading out can thus begin before fading in has finished, without a jump to full
    // opacity.
    float LineVisibility() const { return std::min(m_lineIn.m_value, 1.0f - m_lineOut.m_value); }
    float ListVisibility() const { return std::min(m_listIn.m_value, 1.0f - m_listOut.m_value); }

    // Moves the window's single reference from the old instance to the new one. Setting the
    // instance it already has changes nothing, so neither the listener nor the reference is added
    // twice.
    void SetInstance(ConversationClient::IConversationInstance* instance, bool announce) {
        if (instance == m_instance)
            return;
        if (m_instance) {
            if (announce)
                DestroyChild(CONVERSATION_CHILD_KARMA);
            // The listener goes first, because Release may drop the last reference.
            m_instance->RemoveListener(this);
            m_instance->Release();
        }
        m_instance = instance;
        // Only the destructor passes false, and it passes null, so there is no reference to take
        // on this path.
        if (!announce)
            return;
        AuPlayUiSound(SOUND_TAKEN);
        if (!m_instance)
            return;
        m_instance->AddRef();
        m_instance->AddListener(this);
        // Must come after m_instance is assigned, since IsChooser reads it.
        if (IsChooser()) {
            const FrameId karma = CreateChild(CONVERSATION_CHILD_KARMA, 0x30, ConvKarmaAvailableProc, 9);
            // The cast to the interface is made here because the pointer travels as an untyped
            // payload, where the receiver can no longer adjust it.
            if (karma && m_registeredControlledCharacter)
                FrameSendMsg(karma, CONV_SIDE_MSG_SET,
                             static_cast<CharClient::ICharacter*>(m_registeredControlledCharacter), nullptr);
            // Unlike the karma panel, the cost panel is not destroyed when the instance changes,
            // so one may already be there.
            if (!Child(CONVERSATION_CHILD_COST))
                CreateChild(CONVERSATION_CHILD_COST, 0x10, ConvCostProc, 10);
        }
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode == CONVERSATION_CHILD_CLOSE && rec.notifyId == CLOSE_NOTIFY) {
            Close();
            return;
        }
        if (rec.childCode != CONVERSATION_CHILD_LIST)
            return;
        // The payload is read as a response record only after the sender is known to be the list.
        const ConvResponseInfo* info = static_cast<const ConvResponseInfo*>(rec.data);
        if (!info)
            return;
        if (rec.notifyId == CONV_NOTIFY_LIST_CHOICE) {
            ASSERTMSG(info->frameId != 0u, "info.frameId != 0u");
            if (!m_instance || !info->frameId)
                return;
            m_instance->Choose(info->id);
            // Agent 0 stands in when there is no controlled character.
            const uint32_t agent = m_registeredControlledCharacter ? m_registeredControlledCharacter->GetAgentId() : 0;
            SendChild(CONVERSATION_CHILD_RESPONDER, CONV_SIDE_MSG_SET, &agent);
        } else if (rec.notifyId == CONV_NOTIFY_LIST_FLIGHT) {
            ASSERTMSG(info->frameId != 0u, "info.frameId != 0u");
            // Kept in screen coordinates because the row belongs to another frame than the panel
            // that will fly. Layout uses the point when it starts the next flight.
            if (info->frameId)
                m_flightStart = FrameClientToScreen(info->frameId, {0.0f, 0.0f});
        }
    }

    // Reached from both the button and the key. The key obeys the button's visibility, so hiding
    // the button in StateChanged blocks the key as well. This only asks the context to end the
    // conversation; the fade-out starts in OnConversationEnded.
    void Close() const {
        const FrameId close = Child(CONVERSATION_CHILD_CLOSE);
        if (!m_instance || !close || !FrameIsShown(close))
            return;
        if (ConversationClient::IContext* context = ConversationClientContext())
            context->End(m_instance->GetConversationId());
    }

    // Does nothing if there are no responses or a list still exists, so the old list must be
    // destroyed before the next can enter.
    void StartListEntering(float delay) {
        if (!m_instance || m_instance->GetResponses().Count() == 0 || Child(CONVERSATION_CHILD_LIST))
            return;
        const FrameId list = CreateChild(CONVERSATION_CHILD_LIST, 0x30, ConvResponseListProc, 2);
        if (!list)
            return;
        m_listPhase = PHASE_ENTERING;
        m_listDelay = delay;
        // Both channels start over, because the list that left may have ended with its out channel
        // at 1, which would keep the new one invisible.
        Restart(m_listIn, 0.0f, 1.0f);
        Restart(m_listOut, 0.0f, 0.0f);
        const uint32_t voteFlag = m_instance->GetLineValue2();
        const uint32_t groupRole = m_instance->GetLineValue1();
        const TFArray<ConversationClient::IConversationResponse*>& responses = m_instance->GetResponses();
        for (uint32_t i = 0; i < responses.Count(); ++i) {
            if (!responses[i])
                continue;
            const ConvResponseInfo info = ResponseInfo(*responses[i], voteFlag, groupRole);
            FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
        }
        // Sent at once, because Advance reports the fade only when a channel has moved and the
        // delay comes first.
        const float fade[2] = {m_listIn.m_value, m_listOut.m_value};
        FrameSendMsg(list, CONV_LIST_MSG_FADE, fade, nullptr);
        // In this role only the chooser may answer; the others see the responses but get a locked
        // list.
        if (groupRole == 1 && !IsChooser())
            FrameSendMsg(list, CONV_LIST_MSG_LOCK, nullptr, nullptr);
    }

    // Does nothing for a conversation without a duration, for a line with the flag set, or while a
    // timer still exists. The span is not set here but when the fade-in completes.
    void StartTimer(float delay) {
        if (!m_instance || m_instance->GetDuration() == 0 || m_instance->LineFlagBit2() ||
            Child(CONVERSATION_CHILD_TIMER))
            return;
        const FrameId timer = CreateChild(CONVERSATION_CHILD_TIMER, 0x30, ConvTimerProc, 11);
        if (!timer)
            return;
        m_timerPhase = PHASE_ENTERING;
        m_timerDelay = delay;
        Restart(m_timerFade, 0.0f, 1.0f);
        m_timerStopped = false;
        // Hidden from the start, since Advance does not touch the opacity while the delay runs.
        FrameSetOpacity(timer, 0.0f);
    }

    void StateChanged();
    void Advance(float dt);
    void Layout(const FrameLayoutRec& rec);

    // Holds one counted reference, taken and given back in SetInstance.
    ConversationClient::IConversationInstance* m_instance = nullptr;
    // Not counted; OnDestroy clears it when the character goes away first.
    CharClient::CCharacter* m_registeredControlledCharacter = nullptr;
    // The channels start at rest, so nothing moves until a method changes a target.
    CSpringDamper m_overlay = {0.1f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_prevFade = {0.3f, 1.0f, 1.0f, 0.0f};
    // The x and y of the previous response panel in screen coordinates.
    TSpringDamperChannels<2> m_flight = {0.1f, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    CSpringDamper m_lineIn = {0.2f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_lineOut = {0.2f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_responderFade = {0.3f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_listIn = {0.1f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_listOut = {0.1f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_timerFade = {0.5f, 0.0f, 0.0f, 0.0f};
    // The point (0, 0) means that no start was recorded.
    Vec2 m_flightStart = {0.0f, 0.0f};
    // Set when the panel is created and used up by the next Layout, where the panel's size and
    // target are worked out.
    bool m_flightPending = false;
    // Kept while the overlay fades to 0, so that it does not change its look on the way out.
    uint32_t m_overlayType = CONV_REQUIREMENT_NONE;
    // Tells StateChanged that OnPrompt has already put up the chosen response, so it is neither
    // rebuilt nor searched for in the list again.
    bool m_prevShown = false;
    uint32_t m_listPhase = PHASE_IDLE;
    float m_listDelay = 0.0f;
    bool m_closing = false;
    uint32_t m_timerPhase = PHASE_IDLE;
    float m_timerDelay = 0.0f;
    bool m_timerStopped = false;
    // Seconds left before the shown response and the portrait fade; 0 or less means no hold.
    float m_hold = 0.0f;
    // The remaining time that counts as a full timer. While it is 0, no fraction is sent.
    uint32_t m_timerSpan = 0;
};

// Shows the chosen response and the portrait of the one who answers before the next line arrives.
// A responder id of 0 is ignored.
void CConversationFrame::OnPrompt(ConversationClient::IConversationInstance* instance, uint32_t responderAgentId) {
    if (instance != m_instance || !instance || !responderAgentId)
        return;
    SendChild(CONVERSATION_CHILD_RESPONDER, CONV_SIDE_MSG_SET, &responderAgentId);
    const ConversationClient::IConversationResponse* previous = instance->GetPrompt();
    if (!previous)
        return;
    // Only the id and two of the values are filled in, and the rest get neutral values;
    // StateChanged sends a fuller record for the same message.
    ConvResponseInfo info = {nullptr,
                             static_cast<int32_t>(previous->GetId()),
                             nullptr,
                             0,
                             previous->GetValue4(),
                             0,
                             0,
                             previous->GetOwnValue2(),
                             CONV_PERSONALITY_NONE,
                             0,
                             CONV_COST_NONE,
                             0,
                             CONV_GROUP_ROLE_NONE};
    SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_FIND, &info);
    SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_LOCK, nullptr);
    // An earlier panel may still be up, and the code is about to be used again.
    DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
    if (CreateChild(CONVERSATION_CHILD_PREV_RESPONSE, 0x30, ConvPrevResponseProc, 6)) {
        const ConvPrevResponseParams params = {previous->GetText(), previous->GetValue4()};
        SendChild(CONVERSATION_CHILD_PREV_RESPONSE, CONV_SIDE_MSG_SET, &params);
        m_flightPending = true;
    }
    // Full opacity at rest: the panel does not fade in, it only fades out after the hold.
    Restart(m_prevFade, 1.0f, 1.0f);
    m_responderFade.m_target = 1.0f;
    m_prevShown = true;
    m_hold = HOLD_SECONDS;
}

void CConversationFrame::OnLineComplete(ConversationClient::IConversationInstance* instance) {
    if (instance != m_instance || !instance)
        return;
    // StateChanged uses m_instance without a check, so the test above is its precondition.
    StateChanged();
}

void CConversationFrame::OnConversationEnded(ConversationClient::IConversationInstance* instance) {
    if (instance != m_instance || !instance)
        return;
    m_closing = true;
    AuPlayUiSound(SOUND_ENDED);
    // Line visibility is the lower of in and 1 - out, so with out heading for 1 it falls to 0
    // whatever the in channel does.
    m_lineIn.m_target = 1.0f;
    m_lineOut.m_target = 1.0f;
    m_prevFade.m_target = 0.0f;
    m_responderFade.m_target = 0.0f;
    // The phases are set even if there is no list or timer. Advance steps these channels only
    // outside the idle phase, and the window waits for them to rest before it goes.
    m_listPhase = PHASE_LEAVING;
    m_listOut.m_target = 1.0f;
    m_timerPhase = PHASE_LEAVING;
    m_timerFade.m_target = 0.0f;
    // The portrait may fade out only once the hold is over; left at its old value, the hold would
    // delay closing.
    m_hold = 0.0f;
    DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
}

// Brings the children in line with the instance's current line. The order matters: several steps
// test which children of the old line still exist, and m_prevShown is read until the last step
// clears it.
void CConversationFrame::StateChanged() {
    const FrameId self = ThisFrame();
    const ConversationClient::IConversationResponse* previous = m_instance->GetPrompt();
    const bool previousWithText = previous && previous->GetText() && previous->GetText()[0];
    // 1. The old list and timer leave.
    m_timerSpan = 0;
    // The old list is only told to leave. Advance destroys it when the fade ends and then starts
    // the next one.
    if (Child(CONVERSATION_CHILD_LIST)) {
        if (!m_prevShown && previous) {
            ConvResponseInfo info = {nullptr,
                                     static_cast<int32_t>(previous->GetId()),
                                     nullptr,
                                     0,
                                     previous->GetValue4(),
                                     0,
                                     0,
                                     previous->GetOwnValue2(),
                                     previous->GetOwnValue3(),
                                     previous->GetKind1(),
                                     previous->GetKind2(),
                                     previous->GetLineValue2(),
                                     previous->GetLineValue1()};
            SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_FIND, &info);
        }
        m_listPhase = PHASE_LEAVING;
        m_listOut.m_target = 1.0f;
        // Speeds up this one fade; Advance sets the time back to 0.1 when the list is gone.
        m_listOut.m_smoothTime = 0.02f;
    }
    // Remembered for step 9, which may start a timer directly only if no old one has to fade out
    // first.
    const bool hadTimer = Child(CONVERSATION_CHILD_TIMER) != 0;
    if (hadTimer) {
        m_timerPhase = PHASE_LEAVING;
        m_timerFade.m_smoothTime = 0.5f;
        m_timerFade.m_target = 0.0f;
    }
    // 2. The speaker and the line go.
    DestroyChild(CONVERSATION_CHILD_SPEAKER);
    // Has to be read before the line is destroyed just below; afterwards it would be true for each
    // line.
    const bool firstState = Child(CONVERSATION_CHILD_LINE) == 0;
    DestroyChild(CONVERSATION_CHILD_LINE);
    // 3.
    if (Child(CONVERSATION_CHILD_PREV_RESPONSE) && previousWithText && !m_prevShown)
        DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
    // 4. The caption of a group's followers.
    const bool caption = !IsChooser() && m_instance->GetLineValue1() == 1;
    if (!caption)
        DestroyChild(CONVERSATION_CHILD_CAPTION);
    // 5.
    if (!firstState)
        AuPlayUiSound(SOUND_NEW_LINE);
    // A caption that is already there is kept with its text from line to line.
    if (caption && m_instance->GetName() && !Child(CONVERSATION_CHILD_CAPTION)) {
        if (const FrameId text = CreateChild(CONVERSATION_CHILD_CAPTION, 0x30, CtlTextProc, 3)) {
            // The name is passed as a literal parameter of the caption text.
            CtlTextSetText(
                text, TextEncodeIdArgs(TEXT_CAPTION, {TextParamString(TEXT_PARAM_LITERAL,
                                                                      UiServerTextLiteral(m_instance->GetName()))}));
            CtlTextSetStyle(text, 4);
            FrameMouseEnable(text, 0);
            // Set by hand because Advance updates the caption only while the list's fade moves.
            FrameSetOpacity(text, ListVisibility());
        }
    }
    // 6. The new line.
    const ConversationClient::IConversationLine* line = m_instance->GetLine();
    if (const FrameId lineFrame = CreateChild(CONVERSATION_CHILD_LINE, 0x30, ConvLineProc, 1)) {
        // If the flag is set or there is no line, the frame is still created but gets no text. Its
        // existence is what marks later states as not the first.
        if (!m_instance->LineFlagBit1() && line) {
            const ConvLineText text = {line->GetText(), line->GetExtraText(), m_instance->GetLineValue6()};
            FrameSendMsg(lineFrame, CONV_LINE_MSG_TEXT, &text, nullptr);
        }
        const float fade[2] = {m_lineIn.m_value, m_lineOut.m_value};
        FrameSendMsg(lineFrame, CONV_LINE_MSG_FADE, fade, nullptr);
    }
    // On the first line the in channel runs from 0 to 1. On later ones it already rests at 1 with
    // out at 0, so the new text appears at once without a fade.
    m_lineIn.m_target = 1.0f;
    m_lineOut.m_target = 0.0f;
    if (previous && previous->GetOwnValue2() != CONV_REQUIREMENT_NONE) {
        m_overlayType = previous->GetOwnValue2();
        m_overlay.m_target = 1.0f;
    } else {
        // The type stays as it was, so a fading overlay keeps its look.
        m_overlay.m_target = 0.0f;
    }
    m_overlay.m_smoothTime = 0.1f;
    const ConvLineOverlay overlay = {m_overlayType, m_overlay.m_value};
    // The line frame is new and knows nothing of an overlay that was already partly visible.
    SendChild(CONVERSATION_CHILD_LINE, CONV_LINE_MSG_OVERLAY, &overlay);
    // 7. The speaker's name.
    if (const FrameId speaker = CreateChild(CONVERSATION_CHILD_SPEAKER, 0x30, ConvSpeakerNameProc, 7)) {
        // The new frame must match the line's present fade, since Advance sets the opacity only
        // when that fade moves.
        FrameSetOpacity(speaker, LineVisibility());
        if (line)
            FrameSendMsg(speaker, CONV_SIDE_MSG_SET, line->GetSpeakerName(), nullptr);
    }
    // 8. The previous response.
    if (previousWithText && !m_prevShown) {
        // For a response that OnPrompt did not show, the panel is created here and its flight
        // begins with the next Layout.
        if (CreateChild(CONVERSATION_CHILD_PREV_RESPONSE, 0x30, ConvPrevResponseProc, 6)) {
            const ConvPrevResponseParams params = {previous->GetText(), previous->GetValue4()};
            SendChild(CONVERSATION_CHILD_PREV_RESPONSE, CONV_SIDE_MSG_SET, &params);
            m_flightPending = true;
        }
    }
    // 9. The new list and timer.
    if (firstState) {
        // Nothing has to leave before the first line, so the list and timer can start here. Later
        // lists are started by Advance when the old one has faded.
        StartListEntering(0.2f);
        StartTimer(0.5f);
    } else if (!hadTimer) {
        // If an old timer is still fading, Advance starts its successor after the fade, with a
        // delay of 1.5 seconds instead.
        StartTimer(3.0f);
    }
    // 10. Karma and cost panels.
    if (const FrameId karma = Child(CONVERSATION_CHILD_KARMA))
        FrameShow(karma, m_instance->HasResponseWithOwnValue1());
    if (const FrameId cost = Child(CONVERSATION_CHILD_COST)) {
        const uint32_t amount = m_instance->GetLineValue4();
        // A zero amount only hides the panel, which keeps its previous contents.
        if (amount) {
            const ConvCostParams params = {amount, m_instance->GetLineValue5()};
            FrameSendMsg(cost, CONV_SIDE_MSG_SET, &params, nullptr);
        }
        FrameShow(cost, amount != 0);
    }
    // 11. A group that votes cannot leave.
    if (const FrameId close = Child(CONVERSATION_CHILD_CLOSE)) {
        const uint32_t role = m_instance->GetLineValue1();
        // With a vote value of 1, roles 1 and 2 lose the button; role 0 keeps it, and so does any
        // role when the vote value is not 1.
        FrameShow(close, !(m_instance->GetLineValue2() == 1 && (role == 1 || role == 2)));
    }
    // 12.
    m_prevShown = false;
    // Lifts the stop set by OnSelection, so that Advance may start a timer for this line once the
    // old one is gone.
    m_timerStopped = false;
    // The native size is built from the line and the list, and the new panel's flight starts in
    // Layout, so both are requested.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Takes the elapsed time in seconds. The sections run in order within one call, so a target set by
// an early section already takes effect in a later one.
void CConversationFrame::Advance(float dt) {
    const FrameId self = ThisFrame();
    // 1. The previous response's flight.
    bool flew = false;
    if (m_flight.m_value[0] != m_flight.m_target[0] || m_flight.m_value[1] != m_flight.m_target[1]) {
        const float tx = m_flight.m_target[0], ty = m_flight.m_target[1];
        m_flight.Update(dt);
        // Both axes must be close before either snaps: 0.05 off in x and 3 off in y keeps the
        // flight going.
        if (std::fabs(m_flight.m_value[0] - tx) < FLIGHT_SETTLE &&
            std::fabs(m_flight.m_value[1] - ty) < FLIGHT_SETTLE) {
            m_flight.m_value[0] = tx;
            m_flight.m_value[1] = ty;
            m_flight.m_velocity[0] = m_flight.m_velocity[1] = 0.0f;
        }
        // Moving the channel does not move the frame; only Layout places it, hence the request
        // further down.
        flew = true;
    }
    // 2. The hold of the chosen response.
    if (m_hold > 0.0f) {
        m_hold -= dt;
        if (m_hold <= 0.0f) {
            // The fades below see the expired hold and take their first step in this same call.
            m_prevFade.m_target = 0.0f;
            m_responderFade.m_target = 0.0f;
        }
    }
    // 3. The personality overlay.
    Step(m_overlay, dt);
    const ConvLineOverlay overlay = {m_overlayType, m_overlay.m_value};
    SendChild(CONVERSATION_CHILD_LINE, CONV_LINE_MSG_OVERLAY, &overlay);
    // 4, 5. The previous response and its responder.
    if (m_hold <= 0.0f) {
        // Not stepped during the hold, so the panel stays fully visible until it ends.
        Step(m_prevFade, dt);
        SetOpacity(CONVERSATION_CHILD_PREV_RESPONSE, m_prevFade.m_value);
    }
    // The second condition lets the portrait fade in while the hold still runs; only its fade-out
    // has to wait.
    if (m_hold <= 0.0f || m_responderFade.m_target > m_responderFade.m_value) {
        Step(m_responderFade, dt);
        SetOpacity(CONVERSATION_CHILD_RESPONDER, m_responderFade.m_value);
    }
    // 6. The line.
    const bool lineIn = Step(m_lineIn, dt);
    const bool lineOut = Step(m_lineOut, dt);
    if (lineIn || lineOut) {
        const float fade[2] = {m_lineIn.m_value, m_lineOut.m_value};
        SendChild(CONVERSATION_CHILD_LINE, CONV_LINE_MSG_FADE, fade);
        for (int32_t code :
             {CONVERSATION_CHILD_SPEAKER, CONVERSATION_CHILD_CLOSE, CONVERSATION_CHILD_KARMA, CONVERSATION_CHILD_COST})
            SetOpacity(code, LineVisibility());
    }
    // 7. The response list.
    if (m_listPhase != PHASE_IDLE) {
        // The call that uses up the delay does not step the fade. With a delay of 0.2 and steps of
        // 0.1, two calls wait and the third moves.
        if (m_listDelay > 0.0f) {
            m_listDelay -= dt;
        } else {
            const bool in = Step(m_listIn, dt);
            const bool out = Step(m_listOut, dt);
            // Requiring movement makes this run once, on the arrival, and not again in each later
            // call while the channel rests at 1.
            if (out && Rests(m_listOut)) {
                DestroyChild(CONVERSATION_CHILD_LIST);
                m_listOut.m_smoothTime = 0.1f;
                // A closing window must not bring in another list, whose fade would have to finish
                // first.
                if (!m_closing)
                    StartListEntering(0.1f);
            }
            if (in || out) {
                // Read after a possible restart, so a list that was just created receives its own
                // starting values and not those of the old one.
                const float fade[2] = {m_listIn.m_value, m_listOut.m_value};
                SendChild(CONVERSATION_CHILD_LIST, CONV_LIST_MSG_FADE, fade);
                SetOpacity(CONVERSATION_CHILD_CAPTION, ListVisibility());
            }
        }
    }
    // 8. The timer's fade.
    if (m_timerPhase != PHASE_IDLE) {
        if (m_timerDelay > 0.0f) {
            m_timerDelay -= dt;
        } else {
            Step(m_timerFade, dt);
            // Tested without asking whether the channel moved, so a phase whose target was already
            // reached still finishes.
            if (Rests(m_timerFade)) {
                // Copied because StartTimer below may set a new phase, which a later reset to idle
                // would wipe out.
                const uint32_t phase = m_timerPhase;
                m_timerPhase = PHASE_IDLE;
                if (phase == PHASE_ENTERING) {
                    // The time left when the fade-in ends becomes the full span. With 18000 left
                    // at that point, 9000 later gives a fraction of 0.5.
                    m_timerSpan = m_instance ? m_instance->GetRemaining() : 0;
                } else {
                    DestroyChild(CONVERSATION_CHILD_TIMER);
                    if (!m_closing && !m_timerStopped)
                        StartTimer(1.5f);
                }
            }
            SetOpacity(CONVERSATION_CHILD_TIMER, m_timerFade.m_value);
        }
    }
    // 9. The conversation's own timer.
    if (m_instance && m_instance->GetDuration() > 0) {
        // The instance counts in whole milliseconds: a dt of 0.25 is passed as 250.
        m_instance->Tick(static_cast<uint32_t>(dt * 1000.0f));
        // The span is 0 until the timer has faded in, so this check also prevents a division by
        // zero.
        if (Child(CONVERSATION_CHILD_TIMER) && !m_timerStopped && m_timerSpan > 0) {
            const float fraction = static_cast<float>(m_instance->GetRemaining()) / static_cast<float>(m_timerSpan);
            SendChild(CONVERSATION_CHILD_TIMER, CONV_SIDE_MSG_SET, &fraction);
        }
    }
    // 10.
    if (flew)
        FrameInvalidateLayout(self);
    // 11. Gone once everything has faded out.
    if (m_closing && Rests(m_lineIn) && Rests(m_lineOut) && Rests(m_responderFade) && Rests(m_listIn) &&
        Rests(m_listOut) && Rests(m_timerFade)) {
        // The steps after this use only locals and global functions, no members of the window.
        FrameDestroy(self);
        const uint32_t show = 1;
        FrameBroadcastMsg(UI_MSG_TARGET_STATUS_SHOW, &show, nullptr);
        if (ConversationClient::IContext* context = ConversationClientContext())
            context->Activate();
    }
}

void CConversationFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const float x0 = rec.content.x0, y0 = rec.content.y0;

    const float h = rec.content.y1 - rec.content.y0;
    // Places a child by one corner at its own native size; a child that does not exist is skipped.
    auto placeAt = [self](int32_t code, float x, float y) {
        const FrameId child = FrameGetChild(self, code);
        if (!child)
            return;
        const Vec2 size = FrameMeasureNativeSize(child, {0.0f, 0.0f});
        RectF area = {x, y, x + size.x, y + size.y};
        FramePlaceInMargins(child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM, &area, nullptr);
    };
    auto heightOf = [this](int32_t code) { return MeasureChild(code).y; };

    // The y value is counted back from the far edge: with y0 at 0, h at 600 and a height of 100 it
    // is 600 - 100 - 19 = 481.
    placeAt(CONVERSATION_CHILD_RESPONDER, x0, y0 + h - heightOf(CONVERSATION_CHILD_RESPONDER) - 19.0f);

    if (const FrameId panel = Child(CONVERSATION_CHILD_PREV_RESPONSE)) {
        const Vec2 size = FrameMeasureNativeSize(panel, {0.0f, 0.0f});
        // Runs once per panel. Later layouts only read the channel, so they do not restart a
        // flight under way.
        if (m_flightPending) {
            const Vec2 target = FrameClientToScreen(self, {20.0f, h - size.y - 100.0f});
            const bool hasStart = m_flightStart.x != 0.0f || m_flightStart.y != 0.0f;
            // Without a recorded row the flight starts at its target, so the panel appears in
            // place without moving.
            const Vec2 start = hasStart ? m_flightStart : target;
            m_flight.m_target[0] = target.x;
            m_flight.m_target[1] = target.y;
            m_flight.m_value[0] = start.x;
            m_flight.m_value[1] = start.y;
            m_flight.m_velocity[0] = m_flight.m_velocity[1] = 0.0f;
            m_flightPending = false;
            // Used up, so that a later panel does not fly from this old row.
            m_flightStart = {0.0f, 0.0f};
        }
        // The flight is kept in screen coordinates and has to be converted back for placing on
        // each layout.
        const Vec2 at = FrameScreenToClient(self, {m_flight.m_value[0], m_flight.m_value[1]});
        RectF area = {x0 + at.x, y0 + at.y, x0 + at.x + size.x, y0 + at.y + size.y};
        FramePlaceInMargins(panel, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM, &area, nullptr);
    }

    RectF margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, -30.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 177.0f);
    if (const FrameId speaker = Child(CONVERSATION_CHILD_SPEAKER))
        FramePlaceInMargins(speaker, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);

    placeAt(CONVERSATION_CHILD_TIMER, x0 + 50.0f, y0 + h - heightOf(CONVERSATION_CHILD_TIMER) - 90.0f);
    placeAt(CONVERSATION_CHILD_KARMA, x0 + 33.0f, y0 + h - heightOf(CONVERSATION_CHILD_KARMA) - 210.0f);
    placeAt(CONVERSATION_CHILD_COST, x0 + 65.0f, y0 + h - heightOf(CONVERSATION_CHILD_COST) - 200.0f);

    // Starts again from the whole content area, because the insets taken for the speaker would
    // otherwise add to those of the button.
    margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 200.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, -30.0f);
    if (const FrameId close = Child(CONVERSATION_CHILD_CLOSE))
        FramePlaceInMargins(close, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);

    margins = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 15.0f);
    if (const FrameId line = Child(CONVERSATION_CHILD_LINE))
        FramePlaceInMargins(line, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    // Margins are not reset here, so this adds to the 15 above and the list starts 205 in.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 190.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 50.0f);
    const uint32_t flags = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    if (const FrameId caption = Child(CONVERSATION_CHILD_CAPTION)) {
        // The flag consumes height from the rectangle it is given. The copy takes that loss, so
        // the list is placed from the same margins whether or not a caption exists.
        RectF copy = margins;
        FramePlaceInMargins(caption, flags, &copy, nullptr);
    }
    if (const FrameId list = Child(CONVERSATION_CHILD_LIST))
        FramePlaceInMargins(list, flags, &margins, nullptr);
}

}  // namespace Ui

// Gives code outside the namespace a plain frame procedure for creating the window without seeing
// its class.
int32_t ConversationFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CConversationFrame::Proc(hdr, p1, p2);
}
