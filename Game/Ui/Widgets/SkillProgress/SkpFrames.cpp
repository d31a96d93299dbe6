/*
 * Draws progress bars for the skills a character uses. The root listens to one character and, when
 * a skill begins, picks a kind of bar and creates a child frame for it. That child registers with
 * the same character, receives the begin notification itself and from then on follows the skill
 * without the root. It splits the time into segments, starts and stops them by message as
 * notifications arrive, and finally waits on a timer and fades itself away. A child must be given
 * its character before it can accept a skill, and each frame must leave the character's listeners
 * before it goes.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpFrames.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

namespace Ui {
namespace SkillProgress {
namespace {

// Timer ids within one progress frame. They differ so that the end delay and the channel's own
// timer can run side by side and be told apart when they fire.
constexpr uint32_t TIMER_END = 0;
constexpr uint32_t TIMER_CHANNEL = 1;
// Child codes, not positions: the cast segment has the higher code but lies to the left of the
// channel.
constexpr int32_t CHILD_CHANNEL = 0;
constexpr int32_t CHILD_CAST = 1;
constexpr Vec2 FRAME_SIZE = {200.0f, 50.0f};

// Reads a stage's duration, stored low byte first: bytes 0xE8 0x03 make 1000 ms, and the largest
// value is 65535. A stage takes three bytes; the third is the charge threshold used in
// OnSkillChargeStage.
uint32_t StageMs(const uint8_t* stage) {
    return static_cast<uint32_t>(stage[0]) | static_cast<uint32_t>(stage[1]) << 8;
}

}  // namespace

// Fills the timing from an order's animation record and its loop step counts. False means there is
// nothing to show, and callers then create or track no bar.
bool SkillProgressTimingOfOrder(const Content::CSkillDef* skill, const CharCommon::ISkillAnimationData* order,
                                SkillTiming* timing) {
    if (!order) {
        LogPrintf(LOG_ERROR, "SkillProgress: the order has no skill animation (m_skillAnimation)");
        // The timing is still initialised without an animation, so the caller's object is not left
        // holding values from earlier.
        timing->Init(skill, nullptr, 0, 0);
        return false;
    }
    CharCommon::SkillAnimationVariant variant = {};
    order->GetVariantData(&variant);
    return timing->Init(skill, order->GetAnimationRecord(), variant.loopStepCount[0], variant.loopStepCount[1]);
}

//============================================================================
// Root
//============================================================================

int32_t CSkillProgressRootFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CSkillProgressRootFrame>>(hdr, p1, p2);
}

void CSkillProgressRootFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0);
}

// Leaving the listener list keeps the character from calling a frame that no longer exists. After
// OnDestroy the pointer is already null and nothing is done.
void CSkillProgressRootFrame::Teardown() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CSkillProgressRootFrame::SetCharacter(CharClient::ICharacter* character) {
    // Setting the same character again must not wipe out the bars that are running.
    if (character == m_character)
        return;
    // The existing bars follow the old character, so they go before the switch. A null character
    // simply detaches the root.
    FrameDestroyChildren(ThisFrame());
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (character)
        character->AddNotify(this);
}

void CSkillProgressRootFrame::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                           const Content::IContentDef* skill, uint32_t activationKind,
                                           const CharCommon::ISkillAnimationData* order) {
    (void)target;
    ASSERTMSG(character == m_character, "character == m_character");
    const Content::CSkillDef* skillDef = Content::ContentDefCast<Content::CSkillDef>(skill);
    // Repeats the asserted condition so that a mismatched character is also ignored where the
    // assertion does not stop the program. Content that is not a skill is dropped here too.
    if (character != m_character || !skillDef)
        return;
    SkillTiming timing;
    if (!SkillProgressTimingOfOrder(skillDef, order, &timing))
        return;
    FrameProc proc = nullptr;
    switch (SkillProgressChooseKind(activationKind, timing)) {
        case SKILL_PROGRESS_GATHER:
            proc = &CSkillProgressGatherFrame::Proc;
            break;
        case SKILL_PROGRESS_CHARGE:
            proc = &CSkillProgressChargeFrame::Proc;
            break;
        case SKILL_PROGRESS_CHANNEL:
            proc = &CSkillProgressChannelFrame::Proc;
            break;
        case SKILL_PROGRESS_WARMUP:
            proc = &CSkillProgressWarmupFrame::Proc;
            break;
        // Kinds without a frame of their own show no bar.
        default:
            return;
    }
    // Codes and orders only count up, so a new bar can appear while an earlier one is still fading
    // out, without sharing its code.
    const FrameId frame = FrameCreate(ThisFrame(), 0x10, m_nextChildCode++, proc, nullptr);
    FrameSetZOrder(frame, m_nextOrder++);
    // Has to happen during this notification: the child ignores a begin whose character is not its
    // own, and setting the character is also what adds it to the listeners.
    FrameSendMsg(frame, SKILL_PROGRESS_MSG_SET_CHARACTER, character, nullptr);
    // The new frame joined the character's listeners behind the root; the
    // same notification reaches it next.
}

void CSkillProgressRootFrame::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    FrameDestroyChildren(ThisFrame());
    // Clearing the pointer as well as leaving the list keeps Teardown from touching the destroyed
    // character later.
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CSkillProgressRootFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId id = ThisFrame();
    for (FrameId child = FrameGetRelative(id, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(id, FRAME_REL_NEXT_CREATED, child)) {
        const Vec2 size = FrameMeasureNativeSize(child, {0.0f, 0.0f});
        // Centres each bar at its own size, so several bars overlap in the same place. In a root
        // 300 wide, a 200 wide bar starts at 50; in one 100 wide it starts at -50 and sticks out
        // on both sides.
        FrameSetPlacement(child, {rec->width * 0.5f - size.x * 0.5f, rec->height * 0.5f - size.y * 0.5f}, size);
    }
}

int32_t CSkillProgressRootFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {100.0f, 100.0f};
    return 0;
}

void CSkillProgressRootFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == SKILL_PROGRESS_MSG_SET_CHARACTER, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == SKILL_PROGRESS_MSG_SET_CHARACTER)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

//============================================================================
// Progress frames
//============================================================================

template <ESkillProgressKind KIND>
int32_t TSkillProgressFrame<KIND>::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<TSkillProgressFrame<KIND>>>(hdr, p1, p2);
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(Self(), 0);
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::Teardown() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == SKILL_PROGRESS_MSG_SET_CHARACTER, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId != SKILL_PROGRESS_MSG_SET_CHARACTER)
        return;
    CharClient::ICharacter* character = p1.As<CharClient::ICharacter>();
    // A frame takes a character only while it has none; registering a second one would leave the
    // first still calling it.
    ASSERTMSG(!m_character, "!m_character");
    ASSERTMSG(character, "character");
    if (m_character || !character)
        return;
    m_character = character;
    character->AddNotify(this);
}

// The gate for notifications after the begin: they count only for this character and skill, and
// only between a successful begin and End. Late notifications during the end delay or the fade are
// dropped here.
template <ESkillProgressKind KIND>
bool TSkillProgressFrame<KIND>::IsTrackedSkill(CharClient::ICharacter* character,
                                               const Content::IContentDef* skill) const {
    return m_skillIsTracked && character == m_character && skill &&
           Content::ContentDefCast<Content::CSkillDef>(skill) == m_skillDef;
}

// Creates a segment covering start to end out of total, in seconds. It does not run until the
// caller sends SEGMENT_MSG_START.
template <ESkillProgressKind KIND>
FrameId TSkillProgressFrame<KIND>::AddSegment(int32_t code, int32_t order, uint32_t mode, float start, float end,
                                               float total) {
    const FrameId segment = FrameCreate(Self(), 0x10, code, &CSkillProgressSegmentFrame::Proc, nullptr);
    FrameSetZOrder(segment, order);
    FrameMouseEnable(segment, 0);
    FrameSendMsg(segment, SEGMENT_MSG_SET_MODE, FrameParam(mode), nullptr);
    const SegmentData data = {start, end, total};
    FrameSendMsg(segment, SEGMENT_MSG_SET_DATA, &data, nullptr);
    return segment;
}

// A segment that was not created is skipped silently. Cancelling a channel without a cast relies
// on this, because it messages both children.
template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::Send(int32_t code, uint32_t msgId) const {
    if (const FrameId segment = FrameGetChild(Self(), code))
        FrameSendMsg(segment, msgId, nullptr, nullptr);
}

// Stops tracking at once but leaves the bar visible for the end delay; the timer then starts the
// fade. Clearing the flag first makes later notifications for the skill fall through
// IsTrackedSkill, so the end is not run twice.
template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::End() {
    ASSERTMSG(m_skillIsTracked, "m_skillIsTracked");
    m_skillIsTracked = false;
    FrameTimerSet(Self(), TIMER_END, SKILL_PROGRESS_END_DELAY);
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                             const Content::IContentDef* skill, uint32_t activationKind,
                                             const CharCommon::ISkillAnimationData* order) {
    (void)target, (void)activationKind;
    // A frame shows one skill in its life. Later begins reach it too, as it is still a listener,
    // but the root makes a separate frame for those.
    if (m_skillDef || character != m_character)
        return;
    m_skillDef = Content::ContentDefCast<Content::CSkillDef>(skill);
    if (!m_skillDef || !SkillProgressTimingOfOrder(m_skillDef, order, &m_timing))
        return;
    float fadeIn = 0.25f;
    if constexpr (KIND == SKILL_PROGRESS_CHANNEL) {
        const float e1 = m_timing.GetExecuteTime1(), e2 = m_timing.GetExecuteTime2();
        // Without a first execute time there is no cast part: the channel segment then starts at 0
        // and runs at once instead of waiting for OnSkillStepPhase.
        m_noCast = e1 == 0.0f;
        if (!m_noCast) {
            // With times 0.5 and 3, the cast covers 0 to 0.5 and the channel 0.5 to 3, both
            // measured against a total of 3 seconds.
            AddSegment(CHILD_CAST, 0, 5, 0.0f, e1, e2);
            Send(CHILD_CAST, SEGMENT_MSG_START);
        }
        AddSegment(CHILD_CHANNEL, 1, 0, e1, e2, e2);
        if (m_noCast)
            Send(CHILD_CHANNEL, SEGMENT_MSG_START);
    } else if constexpr (KIND == SKILL_PROGRESS_CHARGE) {
        fadeIn = 0.15f;
        const CharCommon::AbilityAnimationRecord* animation = m_timing.m_skillAnimation;
        float total = 0.0f;
        // The total is needed before the first segment is made, hence a separate pass. Stages of
        // 1000 and 500 ms give a total of 1.5 and segments 0 to 1 and 1 to 1.5.
        for (uint32_t i = 0; i < animation->chargeStageCount; ++i)
            total += static_cast<float>(StageMs(animation->chargeStages + i * 3)) / 1000.0f;
        float start = 0.0f;
        for (uint32_t i = 0; i < animation->chargeStageCount; ++i) {
            const float end = start + static_cast<float>(StageMs(animation->chargeStages + i * 3)) / 1000.0f;
            // The first three stages use modes 1 to 3; the fourth and later ones share mode 4.
            AddSegment(SKILL_PROGRESS_CHARGE_CHILD_FIRST + static_cast<int32_t>(i), static_cast<int32_t>(i),
                       i < 3 ? i + 1 : 4, start, end, total);
            start = end;
        }
        m_chargeStageIndex = 0;
        Send(SKILL_PROGRESS_CHARGE_CHILD_FIRST, SEGMENT_MSG_START);
    } else {
        // A missing execute time gives a segment of zero length instead of no segment, so the
        // later messages to child 0 still find it.
        const float e1 = m_timing.HasExecute1() ? m_timing.GetExecuteTime1() : 0.0f;
        AddSegment(0, 0, 5, 0.0f, e1, e1);
        Send(0, SEGMENT_MSG_START);
    }
    FrameFadeOpacity(Self(), FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, fadeIn);
    // The segments were just created and have no place until Layout runs again.
    FrameInvalidateLayout(Self());
    // Set last, once the segments exist: the early returns above leave the frame untracked, so it
    // ignores the rest of that skill.
    m_skillIsTracked = true;
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                                              const Content::IContentDef* skill) {
    (void)target;
    if (!IsTrackedSkill(character, skill))
        return;
    if constexpr (KIND == SKILL_PROGRESS_CHANNEL) {
        Send(CHILD_CAST, SEGMENT_MSG_FINISH);
        Send(CHILD_CHANNEL, SEGMENT_MSG_FINISH);
    } else if constexpr (KIND == SKILL_PROGRESS_CHARGE) {
        // After the last stage completes, the index equals the stage count and no segment is left
        // to finish.
        if (m_chargeStageIndex >= 0 &&
            static_cast<uint32_t>(m_chargeStageIndex) < m_timing.m_skillAnimation->chargeStageCount)
            Send(SKILL_PROGRESS_CHARGE_CHILD_FIRST + m_chargeStageIndex, SEGMENT_MSG_FINISH);
    } else {
        Send(0, SEGMENT_MSG_FINISH);
    }
    // A gathering bar leaves the character's listeners right away and does not wait for its fade.
    // This comes after the tracking check, which needs the character; the null pointer keeps
    // Teardown from removing it twice.
    if constexpr (KIND == SKILL_PROGRESS_GATHER) {
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
    }
    End();
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target,
                                           const Content::IContentDef* skill, uint32_t chargeStage,
                                           const CharCommon::ISkillAnimationData* order) {
    (void)chargeStage, (void)order;
    if (!IsTrackedSkill(character, skill))
        return;
    // These kinds finish their segment just as a cancel does. A warmup that already executed has
    // ended in OnSkillStepPhase and is no longer tracked here.
    if constexpr (KIND == SKILL_PROGRESS_WARMUP || KIND == SKILL_PROGRESS_GATHER) {
        OnSkillCancel(character, target, skill);
    } else {
        End();
    }
}

// Walks through the stages one at a time so that skipped ones are also started and stopped. Going
// from 0 to 2 stops 0, starts 1, stops 1 and starts 2. An index equal to the stage count stops the
// last stage and starts none.
template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::StepChargeTo(int32_t index) {
    const int32_t stages = static_cast<int32_t>(m_timing.m_skillAnimation->chargeStageCount);
    while (m_chargeStageIndex < index) {
        Send(SKILL_PROGRESS_CHARGE_CHILD_FIRST + m_chargeStageIndex, SEGMENT_MSG_STOP);
        ++m_chargeStageIndex;
        if (m_chargeStageIndex < stages)
            Send(SKILL_PROGRESS_CHARGE_CHILD_FIRST + m_chargeStageIndex, SEGMENT_MSG_START);
    }
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillChargeStage(CharClient::ICharacter* character, Agent::IAgent* target,
                                                   const Content::IContentDef* skill, uint32_t chargeValue) {
    (void)target;
    if constexpr (KIND == SKILL_PROGRESS_CHARGE) {
        if (!IsTrackedSkill(character, skill))
            return;
        const CharCommon::AbilityAnimationRecord* animation = m_timing.m_skillAnimation;
        // Counts the leading stages whose threshold has been reached, which relies on thresholds
        // in ascending order. With thresholds 10, 20 and 30, a charge of 20 gives index 2, the
        // third stage.
        int32_t index = 0;
        while (static_cast<uint32_t>(index) < animation->chargeStageCount &&
               animation->chargeStages[index * 3 + 2] <= chargeValue)
            ++index;
        // Charge stages only move forward, since StepChargeTo cannot undo a stopped segment. An
        // equal index passes and changes nothing.
        if (index < m_chargeStageIndex) {
            LogPrintf(LOG_ERROR, "SkillProgress: newChargeStageIndex >= m_chargeStageIndex (%d < %d)", index,
                      m_chargeStageIndex);
            return;
        }
        StepChargeTo(index);
    } else {
        (void)character, (void)skill, (void)chargeValue;
    }
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillStepPhase(CharClient::ICharacter* character, const Content::IContentDef* skill,
                                                 uint32_t isLater, uint32_t value) {
    (void)value;
    if (!IsTrackedSkill(character, skill) || isLater)
        return;
    if constexpr (KIND == SKILL_PROGRESS_CHANNEL) {
        // The switch from cast to channel happens once; a channel without a cast has been running
        // since the begin.
        if (m_noCast || m_executed)
            return;
        m_executed = true;
        Send(CHILD_CAST, SEGMENT_MSG_STOP);
        Send(CHILD_CHANNEL, SEGMENT_MSG_START);
        // The timer lasts as long as the channel segment, the second execute time less the first,
        // and stops that segment when it fires.
        FrameTimerSet(Self(), TIMER_CHANNEL, m_timing.GetExecuteTime2() - m_timing.GetExecuteTime1());
    } else if constexpr (KIND == SKILL_PROGRESS_WARMUP) {
        // A warmup is over when the skill executes, so the bar ends here without waiting for the
        // skill's end.
        Send(0, SEGMENT_MSG_STOP);
        End();
    }
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                                      const Content::IContentDef* skill, uint32_t slot,
                                                      uint32_t step, const CharCommon::ISkillAnimationData* order) {
    (void)target, (void)slot, (void)order;
    if constexpr (KIND == SKILL_PROGRESS_CHARGE) {
        // Equal first and term steps mean the animation has no loop. Otherwise, reaching the term
        // step means the charging loop is over, and the bar finishes on the stage it had reached.
        if (!IsTrackedSkill(character, skill) || m_timing.m_loopFirstStepIndex == m_timing.m_loopTermStepIndex ||
            step != m_timing.m_loopTermStepIndex)
            return;
        if (m_chargeStageIndex >= 0 &&
            static_cast<uint32_t>(m_chargeStageIndex) < m_timing.m_skillAnimation->chargeStageCount)
            Send(SKILL_PROGRESS_CHARGE_CHILD_FIRST + m_chargeStageIndex, SEGMENT_MSG_FINISH);
        End();
    } else {
        (void)character, (void)skill, (void)step;
    }
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

// Divides the frame's width among the segments in proportion to their times, using the same times
// the segments were created with.
template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::Layout(const FrameLayoutRec& rec) {
    const float w = rec.width, h = rec.height;
    if constexpr (KIND == SKILL_PROGRESS_CHANNEL) {
        if (!m_skillDef || !m_timing.HasExecute1())
            return;
        const float e1 = m_timing.GetExecuteTime1(), e2 = m_timing.GetExecuteTime2();
        // With times 0.5 and 2 in a width of 200, the cast gets 50 and the channel the other 150.
        // A zero total gives the channel the whole width and avoids dividing by zero.
        const float c = e2 > 0.0f ? e1 / e2 * w : 0.0f;
        if (const FrameId cast = FrameGetChild(Self(), CHILD_CAST))
            FrameSetPlacement(cast, {0.0f, 0.0f}, {c, h});
        if (const FrameId channel = FrameGetChild(Self(), CHILD_CHANNEL))
            FrameSetPlacement(channel, {c, 0.0f}, {w - c, h});
    } else if constexpr (KIND == SKILL_PROGRESS_CHARGE) {
        const CharCommon::AbilityAnimationRecord* animation = m_timing.m_skillAnimation;
        // A layout can arrive before the skill has begun, when there is no animation to read yet.
        if (!animation)
            return;
        float total = 0.0f;
        for (uint32_t i = 0; i < animation->chargeStageCount; ++i)
            total += static_cast<float>(StageMs(animation->chargeStages + i * 3));
        float x = 0.0f;
        for (uint32_t i = 0; i < animation->chargeStageCount; ++i) {
            // Only ratios matter, so the milliseconds are not converted: 1000 and 500 in a width
            // of 150 give 100 and 50. If no stage has a duration, they share the width equally.
            const float width = total > 0.0f ? static_cast<float>(StageMs(animation->chargeStages + i * 3)) / total * w
                                             : w / static_cast<float>(animation->chargeStageCount);
            if (const FrameId stage = FrameGetChild(Self(), SKILL_PROGRESS_CHARGE_CHILD_FIRST + static_cast<int32_t>(i)))
                FrameSetPlacement(stage, {x, 0.0f}, {width, h});
            x += width;
        }
    } else {
        if (const FrameId segment = FrameGetChild(Self(), 0))
            FrameSetPlacement(segment, {0.0f, 0.0f}, {w, h});
    }
}

template <ESkillProgressKind KIND>
void TSkillProgressFrame<KIND>::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_TIMER) {
        const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
        if (!timer)
            return;
        if (timer->timerId == TIMER_END) {
            // The fade destroys the frame at its end.
            const float from = KIND == SKILL_PROGRESS_GATHER ? FrameGetOpacity(Self()) : 1.0f;
            // A gathering bar fades from its current opacity, so one that ends during its fade in
            // does not jump to full first; the other kinds start from 1.
            FrameFadeOpacity(Self(), FRAME_FADE_DESTROY, from, 0.0f, SKILL_PROGRESS_FADE_OUT);
        } else if (timer->timerId == TIMER_CHANNEL) {
            // Running out of time stops only the segment; the frame stays until the skill's end or
            // cancel is notified.
            Send(CHILD_CHANNEL, SEGMENT_MSG_STOP);
        }
    }
}

template <ESkillProgressKind KIND>
int32_t TSkillProgressFrame<KIND>::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = FRAME_SIZE;
    return 0;
}

// The member bodies are defined in this source file, so these lines emit them for code elsewhere
// that names the frames. A new kind needs a line here as well as a case in the root's switch.
template class TSkillProgressFrame<SKILL_PROGRESS_CHANNEL>;
template class TSkillProgressFrame<SKILL_PROGRESS_CHARGE>;
template class TSkillProgressFrame<SKILL_PROGRESS_WARMUP>;
template class TSkillProgressFrame<SKILL_PROGRESS_GATHER>;

}  // namespace SkillProgress
}  // namespace Ui
