// An ability animation in its stored form: any bytes read as steps, charge
// stages and events, bound to a skill and walked step by step.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharSkillAnimation.h"

using namespace CharCommon;

void FuzzOne(const uint8_t* data, size_t size) {
    AbilityAnimationRecord record{};
    if (!AbilityAnimationRead(data, size, &record))
        return;
    CSkillAnimationData animation;
    FUZZ_CHECK(animation.InitWithRecord(nullptr, 1, &record));
    FUZZ_CHECK(animation.GetLoopEndStep() <= record.stepCount);
    for (uint32_t step = 0; step < animation.GetStepCount(); ++step) {
        const uint32_t first = animation.GetStepFirstEvent(step), end = animation.GetStepEndEvent(step);
        FUZZ_CHECK(first <= end && end <= record.eventCount);
        animation.GetStepDuration(step);
        animation.GetStepStartTime(step);
    }
    for (uint32_t event = 0; event < record.eventCount; ++event)
        FUZZ_CHECK(animation.GetEvent(event) != nullptr);
    FUZZ_CHECK(animation.GetEvent(record.eventCount) == nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // A timed step, a looping charge step and a closing step, with an
    // activation and a phase event; the durations 100, 250 and 40.
    uint8_t steps[3 * SKILL_ANIM_STEP_BYTES] = {};
    steps[9] = 100;
    steps[SKILL_ANIM_STEP_BYTES + 0] = SKILL_ANIM_STEP_CHARGE;
    steps[SKILL_ANIM_STEP_BYTES + 5] = SKILL_ANIM_STEP_LOOP_START | SKILL_ANIM_STEP_LOOP_END;
    steps[SKILL_ANIM_STEP_BYTES + 13] = 250;
    steps[2 * SKILL_ANIM_STEP_BYTES + 9] = 40;
    const uint8_t stages[SKILL_ANIM_CHARGE_STAGE_BYTES] = {1, 0, 2};
    const uint8_t events[2 * SKILL_ANIM_EVENT_BYTES] = {0, 80, 0, 0, 0, 0, 0, 0, 0,
                                                        3, 120, 1, 0, 0, 0, 0, 0, 0};
    const AbilityAnimationRecord record = {3, steps, 1, stages, 2, events};
    TFArray<uint8_t> bytes;
    AbilityAnimationWrite(record, &bytes);
    seeds->push_back({"loop", FuzzBytes(bytes.Ptr(), bytes.Ptr() + bytes.Count())});
    const AbilityAnimationRecord empty = {0, nullptr, 0, nullptr, 0, nullptr};
    TFArray<uint8_t> none;
    AbilityAnimationWrite(empty, &none);
    seeds->push_back({"empty", FuzzBytes(none.Ptr(), none.Ptr() + none.Count())});
}
