#pragma once
// The timing of one skill order as its progress bar shows it: the times
// before, in and after the animation's loop for the order's loop counts,
// and the first and last execute times.

#include "Core/Basics/Types.h"

namespace CharCommon {
struct AbilityAnimationRecord;
}
namespace Content {
struct CSkillDef;
}

namespace Ui {
namespace SkillProgress {

constexpr uint32_t SKILL_PROGRESS_TRIGGER_EXECUTE = 3;
constexpr uint32_t SKILL_PROGRESS_TRIGGER_LAST = 13;
// The activation kind of a gathering order.
constexpr uint32_t SKILL_PROGRESS_ACTIVATION_GATHER = 16;

// The progress bar an order gets.
enum ESkillProgressKind : uint32_t {
    SKILL_PROGRESS_NONE,
    SKILL_PROGRESS_GATHER,
    SKILL_PROGRESS_CHARGE,
    SKILL_PROGRESS_CHANNEL,
    SKILL_PROGRESS_WARMUP,
};

class SkillTiming {
public:
    // Times of the animation for the order's loop counts (steps of the
    // shortest and of the full loop). False, logged, for animation data
    // that breaks the format's rules; such an order shows no bar.
    bool Init(const Content::CSkillDef* skillDef, const CharCommon::AbilityAnimationRecord* animation,
              int32_t minLoopSteps, int32_t fullLoopSteps);

    bool HasExecute1() const;
    float GetExecuteTime1() const;
    float GetExecuteTime2() const;
    bool HasChargeStages() const;

    uint32_t m_loopFirstStepIndex = 0;
    uint32_t m_loopTermStepIndex = 0;
    float m_fullLoopTime = 0.0f;
    uint32_t m_fullLoopStepCount = 0;
    float m_minLoopTime = 0.0f;
    uint32_t m_minLoopStepCount = 0;
    float m_postLoopTime = 0.0f;
    uint32_t m_postLoopStepCount = 0;
    float m_executeTime1;
    float m_executeTime2;
    float m_preLoopTime = 0.0f;
    uint32_t m_preLoopStepCount = 0;
    const CharCommon::AbilityAnimationRecord* m_skillAnimation = nullptr;
    const Content::CSkillDef* m_skillDef = nullptr;
};

// The bar of an order of the activation kind with that timing.
ESkillProgressKind SkillProgressChooseKind(uint32_t activationKind, const SkillTiming& timing);

}  // namespace SkillProgress
}  // namespace Ui
