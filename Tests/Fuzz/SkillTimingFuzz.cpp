// The skill progress timing of an ability animation in its stored form:
// the first two bytes are the order's shortest and full loop counts, the
// rest the record; the timing and the choice of bar are made from it.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharSkillAnimation.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include <cmath>

using namespace CharCommon;

void FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2)
        return;
    AbilityAnimationRecord record{};
    if (!AbilityAnimationRead(data + 2, size - 2, &record))
        return;
    Content::TypeRecord abilityRecord = {};
    abilityRecord.name = u"SkillAbility";
    Content::CSkillAbility ability = {};
    ability.m_record = &abilityRecord;
    Content::CSkillDef skill = {};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_TypePart = &ability;
    Ui::SkillProgress::SkillTiming timing;
    if (!timing.Init(&skill, &record, data[0], data[1]))
        return;
    FUZZ_CHECK(timing.m_loopFirstStepIndex <= timing.m_loopTermStepIndex);
    FUZZ_CHECK(timing.m_loopTermStepIndex <= record.stepCount);
    FUZZ_CHECK(timing.m_minLoopTime <= timing.m_fullLoopTime);
    if (timing.HasExecute1()) {
        FUZZ_CHECK(!std::isnan(timing.GetExecuteTime1()) && !std::isnan(timing.GetExecuteTime2()));
        FUZZ_CHECK(timing.GetExecuteTime1() <= timing.GetExecuteTime2());
    }
    Ui::SkillProgress::SkillProgressChooseKind(0, timing);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // A timed step, a looping charge step and a closing step, with an
    // activation and two execute events; the durations 100, 250 and 40.
    uint8_t steps[3 * SKILL_ANIM_STEP_BYTES] = {};
    steps[9] = 100;
    steps[SKILL_ANIM_STEP_BYTES + 0] = SKILL_ANIM_STEP_CHARGE;
    steps[SKILL_ANIM_STEP_BYTES + 5] = SKILL_ANIM_STEP_LOOP_START | SKILL_ANIM_STEP_LOOP_END;
    steps[SKILL_ANIM_STEP_BYTES + 13] = 250;
    steps[2 * SKILL_ANIM_STEP_BYTES + 9] = 40;
    const uint8_t stages[SKILL_ANIM_CHARGE_STAGE_BYTES] = {1, 0, 2};
    const uint8_t events[3 * SKILL_ANIM_EVENT_BYTES] = {0, 80, 0, 0, 0, 0, 0, 0, 0, 3, 120, 1, 0, 0, 0, 0, 0, 0,
                                                        3, 200, 0, 0, 0, 0, 0, 0, 0};
    const AbilityAnimationRecord record = {3, steps, 1, stages, 3, events};
    TFArray<uint8_t> bytes;
    AbilityAnimationWrite(record, &bytes);
    FuzzBytes seed = {1, 4};
    seed.insert(seed.end(), bytes.Ptr(), bytes.Ptr() + bytes.Count());
    seeds->push_back({"charge-loop", seed});
}
