/*
 * Decodes ability animation records from bytes and binds one of them to a skill to answer timing
 * questions about its steps. Reading cuts the bytes into three sections without copying them, so
 * the bytes must outlive the record and the record must outlive the object bound to it. Init finds
 * the record by the tokens of the chosen variant and hands it to InitWithRecord, which works out
 * the loop, the duration and the final events that the getters return. Tokens and loop step counts
 * are read from the skill definition on each call, so the definition must stay alive too.
 */
#include "Game/Char/CharSkillAnimation.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace CharCommon {

namespace {

constexpr uint32_t STEP_TYPE_BYTE = 0;
constexpr uint32_t STEP_FLAGS_BYTE = 5;
constexpr uint32_t STEP_TIMED_DURATION = 9;
constexpr uint32_t STEP_CHARGE_DURATION = 13;
constexpr uint32_t EVENT_TIME_BYTE = 1;
constexpr uint32_t EVENT_FINAL_PHASE_FIRST = 3;
constexpr uint32_t EVENT_FINAL_PHASE_LAST = 5;

// Builds the value from single bytes, lowest first, because the fields of 17-byte and 9-byte
// records are not aligned for a direct 32-bit read. The casts keep a high byte of 0x80 or more
// from being shifted into a sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The counterpart of ReadU32: it appends the lowest byte first, whatever the byte order of the
// machine.
void PutU32(TFArray<uint8_t>* out, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    out->AddArray(bytes, 4);
}

// A section: a count and that many records of a size.
bool ReadSection(const uint8_t*& at, const uint8_t* end, uint32_t recordBytes, uint32_t* count,
                 const uint8_t** records) {
    if (end - at < 4)
        return false;
    *count = ReadU32(at);
    // The position is the caller's own, so after a success the next call starts at the next
    // section's count.
    at += 4;
    // The product is taken in 64 bits because it can wrap in 32: 252645136 steps of 17 bytes would
    // come out as 16 bytes and pass the check. Dividing nothing and comparing with the bytes left
    // also accepts a count of 0.
    if (static_cast<uint64_t>(*count) * recordBytes > static_cast<uint64_t>(end - at))
        return false;
    *records = at;
    at += static_cast<size_t>(*count) * recordBytes;
    return true;
}

}  // namespace

uint32_t AbilityStepType(const uint8_t* step) {
    return step[STEP_TYPE_BYTE];
}

uint8_t AbilityStepFlags(const uint8_t* step) {
    return step[STEP_FLAGS_BYTE];
}

// The two types keep their duration at different offsets, so the type decides where to read. For a
// different type the output is left untouched, which is why callers set it to 0 first.
bool AbilityStepDuration(const uint8_t* step, uint32_t* duration) {
    switch (AbilityStepType(step)) {
        case SKILL_ANIM_STEP_TIMED:
            *duration = ReadU32(step + STEP_TIMED_DURATION);
            return true;
        case SKILL_ANIM_STEP_CHARGE:
            *duration = ReadU32(step + STEP_CHARGE_DURATION);
            return true;
        default:
            return false;
    }
}

uint32_t AbilityEventType(const uint8_t* event) {
    return event[0];
}

uint32_t AbilityEventTime(const uint8_t* event) {
    return ReadU32(event + EVENT_TIME_BYTE);
}

// The output is cleared first and filled last, so a failure leaves an empty record even when some
// sections were already read. Bytes after the third section are not looked at.
bool AbilityAnimationRead(const uint8_t* data, size_t size, AbilityAnimationRecord* out) {
    *out = {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    AbilityAnimationRecord record{};
    if (!data || !ReadSection(at, end, SKILL_ANIM_STEP_BYTES, &record.stepCount, &record.steps) ||
        !ReadSection(at, end, SKILL_ANIM_CHARGE_STAGE_BYTES, &record.chargeStageCount, &record.chargeStages) ||
        !ReadSection(at, end, SKILL_ANIM_EVENT_BYTES, &record.eventCount, &record.events)) {
        LogPrintf(LOG_ERROR, u"SkillAnimation: an ability animation of %u bytes is cut short.",
                  static_cast<uint32_t>(size));
        return false;
    }
    // This has to follow the section reads, since it walks the steps by a count that they have
    // checked against the size.
    if (!AbilityAnimationCheckSteps(record))
        return false;
    *out = record;
    return true;
}

bool AbilityAnimationCheckSteps(const AbilityAnimationRecord& record) {
    for (uint32_t i = 0; i < record.stepCount; ++i) {
        const uint32_t type = AbilityStepType(record.steps + i * SKILL_ANIM_STEP_BYTES);
        if (type > SKILL_ANIM_STEP_CHARGE) {
            LogPrintf(LOG_ERROR, u"SkillAnimation: step %u is of no known type (%u).", i, type);
            return false;
        }
    }
    return true;
}

// The order of the sections and the count before each must match AbilityAnimationRead. The bytes
// are appended, so earlier content of the array stays in front.
void AbilityAnimationWrite(const AbilityAnimationRecord& record, TFArray<uint8_t>* out) {
    PutU32(out, record.stepCount);
    out->AddArray(record.steps, record.stepCount * SKILL_ANIM_STEP_BYTES);
    PutU32(out, record.chargeStageCount);
    out->AddArray(record.chargeStages, record.chargeStageCount * SKILL_ANIM_CHARGE_STAGE_BYTES);
    PutU32(out, record.eventCount);
    out->AddArray(record.events, record.eventCount * SKILL_ANIM_EVENT_BYTES);
}

namespace {

// A nonzero variant selects the underwater fields. Without a skill or its ability part the tokens
// and counts are all 0, so an object bound to a null skill can still be asked for them.
SkillAnimationVariant VariantOf(const Content::CSkillDef* skillDef, uint32_t variant) {
    const Content::CSkillAbility* ability = skillDef ? skillDef->GetSkillAbility() : nullptr;
    if (!ability)
        return {0, 0, {0, 0}};
    if (variant)
        return {ability->GetAnimationUnderwater(),
                ability->GetAnimationUnderwaterVariant(),
                {ability->m_LoopStepCountUnderwater[0], ability->m_LoopStepCountUnderwater[1]}};
    return {ability->GetAnimation(), ability->GetAnimationVariant(), {ability->m_LoopStepCount[0], ability->m_LoopStepCount[1]}};
}

}  // namespace

const AbilityAnimationRecord* GetSkillAbilityAnimationData(const Content::CSkillDef* skillDef, uint32_t variant) {
    if (!skillDef || !skillDef->GetSkillAbility()) {
        LogPrintf(LOG_ERROR, u"SkillAnimation: the skill is no ability (skillDef->GetType() == "
                             u"Content::SKILL_TYPE_ABILITY).");
        return nullptr;
    }
    const SkillAnimationVariant data = VariantOf(skillDef, variant);
    const AbilityAnimationRecord* record =
        CharClient::CharHost()->FindAbilityAnimation(data.animationToken, data.variantToken);
    if (!record) {
        // Both buffers start zeroed, so a variant token of 0 prints as an empty text.
        char token[32] = {}, variantText[32] = {};
        TokenToString(data.animationToken, token, 32);
        if (data.variantToken)
            TokenToString(data.variantToken, variantText, 32);
        LogPrintf(LOG_ERROR,
                  "GetSkillAbilityAnimationData could not find animation with token '%s' variant '%s' for skill '%S'",
                  token, variantText, skillDef->m_header.m_name.full);
    }
    return record;
}

CSkillAnimationData::CSkillAnimationData() {
    m_steps.SetGrowStep(32);
}

bool CSkillAnimationData::Init(const Content::CSkillDef* skillDef, uint32_t variant) {
    ASSERTMSG(skillDef, "m_skillDef");
    return InitWithRecord(skillDef, variant, GetSkillAbilityAnimationData(skillDef, variant));
}

bool CSkillAnimationData::InitWithRecord(const Content::CSkillDef* skillDef, uint32_t variant,
                                         const AbilityAnimationRecord* record) {
    // A null record returns before a member is written, so an object bound earlier keeps that
    // binding.
    if (!record)
        return false;
    m_skillDef = skillDef;
    m_animationData = record;
    // Assigned rather than added to, which also clears the charge flag of an earlier binding.
    m_flags = variant ? FLAG_VARIANT : 0;
    m_finalPhaseEvent = m_finalActivationEvent = m_finalPhaseStep = m_finalActivationStep = SKILL_ANIM_NONE;
    // The last phase event and the last activation event, from the end.
    for (uint32_t i = record->eventCount; i-- > 0;) {
        const uint32_t type = AbilityEventType(record->events + i * SKILL_ANIM_EVENT_BYTES);
        // Type 3 lies in this range too, so one event can be both the last phase event and the
        // last activation event. For types 3, 4 the phase event is 1 and the activation event 0.
        if (type >= EVENT_FINAL_PHASE_FIRST && type <= EVENT_FINAL_PHASE_LAST && m_finalPhaseEvent == SKILL_ANIM_NONE)
            m_finalPhaseEvent = i;
        if (type == SKILL_ANIM_EVENT_FINAL_ACTIVATION) {
            m_finalActivationEvent = i;
            // Nothing is left to find here: the type 3 event has filled the phase event as well,
            // unless a later one already had.
            break;
        }
    }
    // Kept apart from the time because 0 is a possible event time. The first type 0 event counts,
    // and later ones are ignored.
    bool hasActivation = false;
    uint32_t activationTime = 0;
    for (uint32_t i = 0; i < record->eventCount; ++i) {
        const uint8_t* event = record->events + i * SKILL_ANIM_EVENT_BYTES;
        if (AbilityEventType(event) == SKILL_ANIM_EVENT_ACTIVATE) {
            hasActivation = true;
            activationTime = AbilityEventTime(event);
            break;
        }
    }
    m_steps.SetCount(0);
    m_expectedDuration = m_loopDuration = m_loopStartStep = m_loopEndStep = 0;
    uint32_t startTime = 0, loopEndTime = 0, cursor = 0;
    bool inLoop = false;
    for (uint32_t b = 0; b < record->stepCount; ++b) {
        const uint8_t* step = record->steps + b * SKILL_ANIM_STEP_BYTES;
        // Stored before the cursor and the start time move on, so the entry holds the time this
        // step begins and the first event that earlier steps have not passed.
        m_steps.Add({cursor, startTime});
        const uint32_t type = AbilityStepType(step);
        uint32_t duration = 0;
        if (type == SKILL_ANIM_STEP_CHARGE)
            m_flags |= FLAG_CHARGE_STEP;
        // The readers refuse steps of other types.
        ASSERTMSG(type <= SKILL_ANIM_STEP_CHARGE, "step type");
        AbilityStepDuration(step, &duration);
        const uint8_t flags = AbilityStepFlags(step);
        // Tested before the start flag is looked at, so the step that opens a loop is added once,
        // by the branch below. A start flag inside an open loop adds its step a second time.
        if (inLoop)
            m_loopDuration += duration;
        if (flags & SKILL_ANIM_STEP_LOOP_START) {
            m_loopDuration += duration;
            m_loopStartStep = b;
            inLoop = true;
        }
        // Checked after the start flag, so a step with both flags is a whole loop by itself. The
        // end index is one past the loop, while the end time is the start of the loop's last step,
        // as the step's duration has not been added yet.
        if (flags & SKILL_ANIM_STEP_LOOP_END) {
            m_loopEndStep = b + 1;
            loopEndTime = startTime;
            inLoop = false;
        }
        startTime += duration;
        // An event exactly at the end of a step belongs to the next one, because the comparison is
        // strict. The cursor stops at the first event that is not earlier, so events must be in
        // time order to land in their steps.
        while (cursor < record->eventCount &&
               AbilityEventTime(record->events + cursor * SKILL_ANIM_EVENT_BYTES) < startTime)
            ++cursor;
        // As the animation data has it: these end as the last step once the
        // cursor has passed the event.
        if (m_finalPhaseEvent != SKILL_ANIM_NONE && cursor > m_finalPhaseEvent)
            m_finalPhaseStep = b;
        if (m_finalActivationEvent != SKILL_ANIM_NONE && cursor > m_finalActivationEvent)
            m_finalActivationStep = b;
    }
    // A loop counted longer than the animation (a second loop start inside
    // the loop) leaves no time rather than wrapping.
    const uint32_t end = hasActivation && activationTime > loopEndTime && activationTime < startTime ? activationTime
                                                                                                     : startTime;
    // The animation is cut at the activation only if that falls after the start of the loop's last
    // step and before the end. Steps of 100, 100 and 200 with a loop over the first two have a
    // loop time of 200: an activation at 250 leaves 50, and one at 50 is ignored and leaves 400 -
    // 200 = 200.
    m_expectedDuration = end > m_loopDuration ? end - m_loopDuration : 0;
    return true;
}

// The result is null past the stage count or with nothing bound, in addition to the assertion.
const uint8_t* CSkillAnimationData::GetChargeStage(uint32_t chargeStageIndex) const {
    const bool inside = m_animationData && chargeStageIndex < m_animationData->chargeStageCount;
    ASSERTMSG(inside, "chargeStageIndex < m_animationData->chargeStageCount");
    return inside ? m_animationData->chargeStages + chargeStageIndex * SKILL_ANIM_CHARGE_STAGE_BYTES : nullptr;
}

uint32_t CSkillAnimationData::GetStepCount() const {
    return m_animationData ? m_animationData->stepCount : 0;
}

uint64_t CSkillAnimationData::GetAnimationToken() const {
    return VariantOf(m_skillDef, GetVariant()).animationToken;
}

uint64_t CSkillAnimationData::GetAnimationVariantToken() const {
    return VariantOf(m_skillDef, GetVariant()).variantToken;
}

const uint8_t* CSkillAnimationData::GetStep(uint32_t stepIndex) const {
    const bool inside = m_animationData && stepIndex < m_animationData->stepCount;
    ASSERTMSG(inside, "stepIndex < m_animationData->stepCount");
    return inside ? m_animationData->steps + stepIndex * SKILL_ANIM_STEP_BYTES : nullptr;
}

uint32_t CSkillAnimationData::GetStepDuration(uint32_t stepIndex) const {
    const uint8_t* step = GetStep(stepIndex);
    uint32_t duration = 0;
    // A missing step and a step of unknown type end in the same log line and a duration of 0.
    if (step && AbilityStepDuration(step, &duration))
        return duration;
    LogPrintf(LOG_ERROR, u"Unknown step type in GetStepDuration");
    return 0;
}

uint32_t CSkillAnimationData::GetStepStartTime(uint32_t stepIndex) const {
    ASSERTMSG(stepIndex < m_steps.Count(), "index < m_count");
    return stepIndex < m_steps.Count() ? m_steps[stepIndex].startTime : 0;
}

// The index can equal the event count when no event is left for the step, so it must be compared
// with GetStepEndEvent before it is used.
uint32_t CSkillAnimationData::GetStepFirstEvent(uint32_t stepIndex) const {
    ASSERTMSG(stepIndex < m_steps.Count(), "index < m_count");
    return stepIndex < m_steps.Count() ? m_steps[stepIndex].firstEvent : 0;
}

// A step's events run from its first event up to, but not including, this index. Equal values mean
// that the step has no events.
uint32_t CSkillAnimationData::GetStepEndEvent(uint32_t stepIndex) const {
    if (stepIndex + 1 < m_steps.Count())
        return m_steps[stepIndex + 1].firstEvent;
    ASSERTMSG(stepIndex < m_steps.Count(), "index < m_count");
    // The last step has no successor, so its range runs to the event count and takes in events at
    // or after the animation's end.
    return GetEventCount();
}

// The caller owns the storage, and the returned pointer is that same storage.
const SkillAnimationVariant* CSkillAnimationData::GetVariantData(SkillAnimationVariant* out) const {
    *out = VariantOf(m_skillDef, GetVariant());
    return out;
}

// Unlike GetStep, this does not assert, so a caller may walk the events until it gets null.
const uint8_t* CSkillAnimationData::GetEvent(uint32_t eventIndex) const {
    return m_animationData && eventIndex < m_animationData->eventCount
               ? m_animationData->events + eventIndex * SKILL_ANIM_EVENT_BYTES
               : nullptr;
}

uint32_t CSkillAnimationData::GetEventCount() const {
    return m_animationData ? m_animationData->eventCount : 0;
}

}  // namespace CharCommon
