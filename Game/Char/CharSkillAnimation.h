#pragma once
// One skill bound to its ability animation for one variant: the start time
// and first event of every step, the loop, the expected duration and the
// last phase and activation events.
//
// The ability animation record comes from the animation data: 17-byte
// steps (byte 0 the type, 0 timed and 1 charge; byte 5 the flags, 0x10 the
// loop starts here and 0x20 it ends after this step; at byte 9 the duration
// in ms of a timed step, at byte 13 that of a charge step), 3-byte charge
// stages and 9-byte events (byte 0 the type, bytes 1-4 the time in ms).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

#include <cstddef>

namespace Content {
struct CSkillDef;
}

namespace CharCommon {

constexpr uint32_t SKILL_ANIM_STEP_BYTES = 17;
constexpr uint32_t SKILL_ANIM_CHARGE_STAGE_BYTES = 3;
constexpr uint32_t SKILL_ANIM_EVENT_BYTES = 9;
constexpr uint32_t SKILL_ANIM_STEP_TIMED = 0;
constexpr uint32_t SKILL_ANIM_STEP_CHARGE = 1;
constexpr uint8_t SKILL_ANIM_STEP_LOOP_START = 0x10;
constexpr uint8_t SKILL_ANIM_STEP_LOOP_END = 0x20;
constexpr uint32_t SKILL_ANIM_EVENT_ACTIVATE = 0;
constexpr uint32_t SKILL_ANIM_EVENT_FINAL_ACTIVATION = 3;
constexpr uint32_t SKILL_ANIM_NONE = 0xFFFFFFFFu;

// The ability animation record; the arrays point into bytes the record's
// owner keeps.
struct AbilityAnimationRecord {
    uint32_t stepCount;
    const uint8_t* steps;
    uint32_t chargeStageCount;
    const uint8_t* chargeStages;
    uint32_t eventCount;
    const uint8_t* events;
};

// Reads a record from its stored form: three sections, each a 32-bit count
// and that many records (steps, charge stages, events). Every step must be
// of a known type. False, logged, for bytes that do not hold such a record.
bool AbilityAnimationRead(const uint8_t* data, size_t size, AbilityAnimationRecord* out);
// False, logged, when a step is of no known type.
bool AbilityAnimationCheckSteps(const AbilityAnimationRecord& record);
// Writes the stored form (for the animation data's writer and the tests).
void AbilityAnimationWrite(const AbilityAnimationRecord& record, TFArray<uint8_t>* out);

uint32_t AbilityStepType(const uint8_t* step);
uint8_t AbilityStepFlags(const uint8_t* step);
// The step's duration in ms, as its type has it; false for a step of an
// unknown type.
bool AbilityStepDuration(const uint8_t* step, uint32_t* duration);
uint32_t AbilityEventType(const uint8_t* event);
uint32_t AbilityEventTime(const uint8_t* event);

// The animation of a skill for a variant (0 on land, 1 under water).
struct SkillAnimationVariant {
    uint64_t animationToken;
    uint64_t variantToken;
    int32_t loopStepCount[2];
};

class ISkillAnimationData {
public:
    virtual uint32_t GetExpectedDuration() const = 0;
    virtual const uint8_t* GetChargeStage(uint32_t chargeStageIndex) const = 0;
    virtual uint32_t GetStepCount() const = 0;
    virtual uint32_t GetFinalPhaseStep() const = 0;
    virtual uint32_t GetFinalPhaseEvent() const = 0;
    virtual uint32_t GetFinalActivationStep() const = 0;
    virtual uint32_t GetFinalActivationEvent() const = 0;
    virtual uint32_t GetLoopDuration() const = 0;
    virtual uint32_t GetLoopStartStep() const = 0;
    // The step after the loop.
    virtual uint32_t GetLoopEndStep() const = 0;
    virtual uint64_t GetAnimationToken() const = 0;
    virtual const AbilityAnimationRecord* GetAnimationRecord() const = 0;
    virtual const uint8_t* GetStep(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepCount2() const = 0;
    virtual uint32_t GetStepDuration(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepStartTime(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepFirstEvent(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepEndEvent(uint32_t stepIndex) const = 0;
    virtual const SkillAnimationVariant* GetVariantData(SkillAnimationVariant* out) const = 0;
    // Null beyond the count.
    virtual const uint8_t* GetEvent(uint32_t eventIndex) const = 0;
    virtual uint32_t GetEventCount() const = 0;
    virtual uint64_t GetAnimationVariantToken() const = 0;
    virtual bool HasChargeStep() const = 0;
    virtual uint32_t GetVariant() const = 0;

protected:
    ~ISkillAnimationData() = default;
};

// The ability animation of a skill for a variant through the character
// host; null, logged, for a skill that is no ability or whose animation the
// animation module has not.
const AbilityAnimationRecord* GetSkillAbilityAnimationData(const Content::CSkillDef* skillDef, uint32_t variant);

class CSkillAnimationData final : public ISkillAnimationData {
public:
    CSkillAnimationData();
    // False (with nothing bound) without an ability animation.
    bool Init(const Content::CSkillDef* skillDef, uint32_t variant);
    // The same with the record given.
    bool InitWithRecord(const Content::CSkillDef* skillDef, uint32_t variant, const AbilityAnimationRecord* record);

    uint32_t GetExpectedDuration() const override { return m_expectedDuration; }
    const uint8_t* GetChargeStage(uint32_t chargeStageIndex) const override;
    uint32_t GetStepCount() const override;
    uint32_t GetFinalPhaseStep() const override { return m_finalPhaseStep; }
    uint32_t GetFinalPhaseEvent() const override { return m_finalPhaseEvent; }
    uint32_t GetFinalActivationStep() const override { return m_finalActivationStep; }
    uint32_t GetFinalActivationEvent() const override { return m_finalActivationEvent; }
    uint32_t GetLoopDuration() const override { return m_loopDuration; }
    uint32_t GetLoopStartStep() const override { return m_loopStartStep; }
    uint32_t GetLoopEndStep() const override { return m_loopEndStep; }
    uint64_t GetAnimationToken() const override;
    const AbilityAnimationRecord* GetAnimationRecord() const override { return m_animationData; }
    const uint8_t* GetStep(uint32_t stepIndex) const override;
    uint32_t GetStepCount2() const override { return GetStepCount(); }
    uint32_t GetStepDuration(uint32_t stepIndex) const override;
    uint32_t GetStepStartTime(uint32_t stepIndex) const override;
    uint32_t GetStepFirstEvent(uint32_t stepIndex) const override;
    uint32_t GetStepEndEvent(uint32_t stepIndex) const override;
    const SkillAnimationVariant* GetVariantData(SkillAnimationVariant* out) const override;
    const uint8_t* GetEvent(uint32_t eventIndex) const override;
    uint32_t GetEventCount() const override;
    uint64_t GetAnimationVariantToken() const override;
    bool HasChargeStep() const override { return (m_flags & FLAG_CHARGE_STEP) != 0; }
    uint32_t GetVariant() const override { return (m_flags & FLAG_VARIANT) ? 1 : 0; }

private:
    static constexpr uint32_t FLAG_CHARGE_STEP = 1u << 0;
    static constexpr uint32_t FLAG_VARIANT = 1u << 1;
    struct Step {
        uint32_t firstEvent;
        uint32_t startTime;
    };

    const AbilityAnimationRecord* m_animationData = nullptr;
    uint32_t m_expectedDuration = SKILL_ANIM_NONE;
    uint32_t m_finalPhaseEvent = SKILL_ANIM_NONE;
    uint32_t m_finalPhaseStep = SKILL_ANIM_NONE;
    uint32_t m_finalActivationEvent = SKILL_ANIM_NONE;
    uint32_t m_finalActivationStep = SKILL_ANIM_NONE;
    uint32_t m_flags = 0;
    uint32_t m_loopDuration = SKILL_ANIM_NONE;
    uint32_t m_loopStartStep = SKILL_ANIM_NONE;
    uint32_t m_loopEndStep = SKILL_ANIM_NONE;
    const Content::CSkillDef* m_skillDef = nullptr;
    TFArray<Step> m_steps;
};

}  // namespace CharCommon
