/*
 * Turns an ability animation's steps and triggers into the times a progress bar needs, then picks
 * the kind of bar. Init finds the loop, sums the time before, in and after it for the order's loop
 * counts, and moves the execute times to match. SkillProgressChooseKind only reads those results,
 * so Init has to run first; it doesn't know whether Init returned false, which the caller must
 * check.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Core/Collections/Array.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <limits>

namespace Ui {
namespace SkillProgress {
namespace {

// Marks an execute time that no trigger has set; 0 can't serve, because a trigger at 0 ms is
// valid.
constexpr float INFINITE_TIME = std::numeric_limits<float>::infinity();
constexpr float CHANNEL_MIN_SECONDS = 1.0f;
constexpr float CHANNEL_MAX_LOOP_SECONDS = 15.0f;
constexpr float WARMUP_MIN_SECONDS = 0.3f;

// Steps are packed byte records, hence the stride in bytes. The index isn't checked and must be
// below stepCount.
const uint8_t* StepAt(const CharCommon::AbilityAnimationRecord& animation, uint32_t index) {
    return animation.steps + index * CharCommon::SKILL_ANIM_STEP_BYTES;
}

// The step's duration in seconds; false (counted 0) for a step of an
// unknown kind.
bool StepSeconds(const CharCommon::AbilityAnimationRecord& animation, uint32_t index, float* seconds) {
    const uint8_t* step = StepAt(animation, index);
    uint32_t ms = 0;
    *seconds = 0.0f;
    if (!CharCommon::AbilityStepDuration(step, &ms)) {
        LogPrintf(LOG_ERROR, "SkillProgress: No valid case for switch variable 'stepData->type' (%u)",
                  CharCommon::AbilityStepType(step));
        return false;
    }
    *seconds = static_cast<float>(ms) / 1000.0f;
    return true;
}

}  // namespace

bool SkillTiming::HasExecute1() const {
    return m_executeTime1 != INFINITE_TIME;
}

float SkillTiming::GetExecuteTime1() const {
    ASSERTMSG(HasExecute1(), "HasExecute1()");
    return m_executeTime1;
}

// Tests the first time only: Init sets both from the same triggers, so either both are set or
// neither is.
float SkillTiming::GetExecuteTime2() const {
    ASSERTMSG(HasExecute1(), "HasExecute1()");
    return m_executeTime2;
}

// Reads through the pointer kept by Init, so the animation record must outlive this object's use.
bool SkillTiming::HasChargeStages() const {
    return m_skillAnimation && m_skillAnimation->chargeStageCount && m_skillAnimation->chargeStages;
}

// An unusable skill or animation returns at once with no times set. Later errors only clear the
// result and the work goes on, so the remaining fields are still filled from the data that could
// be read.
bool SkillTiming::Init(const Content::CSkillDef* skillDef, const CharCommon::AbilityAnimationRecord* animation,
                       int32_t minLoopSteps, int32_t fullLoopSteps) {
    *this = SkillTiming();
    // Done before the checks, so that an early return leaves HasExecute1 false.
    m_executeTime1 = m_executeTime2 = INFINITE_TIME;
    m_skillDef = skillDef;
    m_skillAnimation = animation;
    if (!skillDef || !skillDef->GetSkillAbility()) {
        LogPrintf(LOG_ERROR, "SkillProgress: m_skillDef->GetType() == Content::SKILL_TYPE_ABILITY");
        return false;
    }
    // A null array is accepted only when its count is 0.
    if (!animation || (animation->stepCount && !animation->steps) || (animation->eventCount && !animation->events)) {
        LogPrintf(LOG_ERROR, "SkillProgress: m_skillAnimation");
        return false;
    }
    bool valid = true;

    // The loop's marks.
    bool hasFirst = false, hasLast = false;
    // The first mark of each sort wins. The term index is one past the marked step: marks on steps
    // 1 and 2 give the range 1 to 3.
    for (uint32_t i = 0; i < animation->stepCount; ++i) {
        const uint8_t flags = CharCommon::AbilityStepFlags(StepAt(*animation, i));
        if ((flags & CharCommon::SKILL_ANIM_STEP_LOOP_START) && !hasFirst) {
            m_loopFirstStepIndex = i;
            hasFirst = true;
        }
        if ((flags & CharCommon::SKILL_ANIM_STEP_LOOP_END) && !hasLast) {
            m_loopTermStepIndex = i + 1;
            hasLast = true;
        }
    }
    // A lone mark or a start beyond the term index is refused, for example a start on step 2 with
    // an end on step 0 (2 > 1). Zeroing both indices makes the code below treat the animation as
    // unlooped.
    if (hasFirst != hasLast || m_loopFirstStepIndex > m_loopTermStepIndex) {
        LogPrintf(LOG_ERROR, "SkillProgress: m_loopFirstStepIndex <= m_loopTermStepIndex");
        m_loopFirstStepIndex = m_loopTermStepIndex = 0;
        valid = false;
    }

    // Each duration is read once here, so a bad step is logged once however often the loop repeats
    // it.
    TFArray<float> seconds;
    seconds.SetCount(animation->stepCount);
    for (uint32_t i = 0; i < animation->stepCount; ++i)
        valid &= StepSeconds(*animation, i, &seconds[i]);

    float loopPass = 0.0f;
    // Equal indices mean no loop: every step counts as pre-loop time, the order's loop counts have
    // no effect, and loopPass and the full loop time both stay 0.
    if (m_loopFirstStepIndex == m_loopTermStepIndex) {
        for (uint32_t i = 0; i < animation->stepCount; ++i) {
            m_preLoopTime += seconds[i];
            ++m_preLoopStepCount;
        }
    } else {
        for (uint32_t i = 0; i < m_loopFirstStepIndex; ++i) {
            m_preLoopTime += seconds[i];
            ++m_preLoopStepCount;
        }
        for (uint32_t i = m_loopTermStepIndex; i < animation->stepCount; ++i) {
            m_postLoopTime += seconds[i];
            ++m_postLoopStepCount;
        }
        // The walk round the loop stops once the full count is reached; the
        // shortest loop is counted within it. Whole passes are summed at once,
        // so a large count costs no more than one pass.
        const uint32_t loopSteps = m_loopTermStepIndex - m_loopFirstStepIndex;
        for (uint32_t i = m_loopFirstStepIndex; i < m_loopTermStepIndex; ++i)
            loopPass += seconds[i];
        // Negative counts become 0 before they are used as unsigned, where -1 would be a huge
        // count. The shortest count is capped at the full one.
        const uint32_t full = fullLoopSteps > 0 ? static_cast<uint32_t>(fullLoopSteps) : 0;
        const uint32_t shortest = std::min(minLoopSteps > 0 ? static_cast<uint32_t>(minLoopSteps) : 0u, full);
        // The indices differ in this branch, so loopSteps is at least 1 and can divide. For loop
        // steps of 0.2 and 0.3 s, a count of 5 gives 5 / 2 = 2 passes (1.0 s) plus 5 % 2 = 1 step
        // (0.2 s), 1.2 s in all.
        auto cycle = [&](uint32_t count) {
            float time = static_cast<float>(count / loopSteps) * loopPass;
            for (uint32_t i = 0; i < count % loopSteps; ++i)
                time += seconds[m_loopFirstStepIndex + i];
            return time;
        };
        m_fullLoopTime = cycle(full);
        m_fullLoopStepCount = full;
        m_minLoopTime = cycle(shortest);
        m_minLoopStepCount = shortest;
    }

    // Execute triggers.
    for (uint32_t i = 0; i < animation->eventCount; ++i) {
        const uint8_t* trigger = animation->events + i * CharCommon::SKILL_ANIM_EVENT_BYTES;
        const uint32_t kind = CharCommon::AbilityEventType(trigger);
        // An unknown kind is skipped but fails the result; known kinds other than execute are
        // passed over silently.
        if (kind > SKILL_PROGRESS_TRIGGER_LAST) {
            LogPrintf(LOG_ERROR, "SkillProgress: No valid case for switch variable 'triggerData->trigger' (%u)", kind);
            valid = false;
            continue;
        }
        if (kind != SKILL_PROGRESS_TRIGGER_EXECUTE)
            continue;
        const float time = static_cast<float>(CharCommon::AbilityEventTime(trigger)) / 1000.0f;
        // Triggers may come in any order, so the earliest and latest are tracked; a single one
        // sets both. The maximum needs the infinity test, as no time is greater than infinity.
        if (m_executeTime1 == INFINITE_TIME || time < m_executeTime1)
            m_executeTime1 = time;
        if (m_executeTime2 == INFINITE_TIME || time > m_executeTime2)
            m_executeTime2 = time;
    }
    // The trigger times are those of one loop pass; the order loops longer.
    const float stretch = m_fullLoopTime - loopPass;
    // The first execute moves only when it lies after the first pass, the last one as soon as it
    // lies in the loop. With 0.1 s before the loop, a 0.5 s pass and a 1.2 s full loop, 0.15 stays
    // and 0.7 becomes 1.4.
    if (m_executeTime1 != INFINITE_TIME && m_executeTime1 > m_preLoopTime + loopPass)
        m_executeTime1 += stretch;
    if (m_executeTime2 != INFINITE_TIME && m_executeTime2 >= m_preLoopTime)
        m_executeTime2 += stretch;
    // An order that loops less than one pass moves the last execute back,
    // possibly before the first: the bar's segments never run backwards.
    if (m_executeTime2 < m_executeTime1)
        m_executeTime2 = m_executeTime1;
    return valid;
}

// The order of the tests matters. Gathering depends on the activation kind alone, and a charge bar
// needs no execute trigger, so both come before the HasExecute1 test, which in turn must precede
// the getters that assert it.
ESkillProgressKind SkillProgressChooseKind(uint32_t activationKind, const SkillTiming& timing) {
    if (activationKind == SKILL_PROGRESS_ACTIVATION_GATHER)
        return SKILL_PROGRESS_GATHER;
    if (timing.m_fullLoopTime > timing.m_minLoopTime && timing.HasChargeStages())
        return SKILL_PROGRESS_CHARGE;
    if (!timing.HasExecute1())
        return SKILL_PROGRESS_NONE;
    const float e1 = timing.GetExecuteTime1(), e2 = timing.GetExecuteTime2();
    // A loop too long for a channel can still get a warmup bar below. Both channel limits are
    // inclusive.
    if (e2 - e1 >= CHANNEL_MIN_SECONDS && timing.m_fullLoopTime <= CHANNEL_MAX_LOOP_SECONDS)
        return SKILL_PROGRESS_CHANNEL;
    if (e1 >= WARMUP_MIN_SECONDS)
        return SKILL_PROGRESS_WARMUP;
    return SKILL_PROGRESS_NONE;
}

}  // namespace SkillProgress
}  // namespace Ui
