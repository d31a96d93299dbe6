#pragma once
// Skill-bar use: pressing and releasing a slot of the controlled
// character's skill bar, with the choice of the target (the auto-target
// preference, a better candidate when the current target does not fit, and
// the lock of the chosen target); and the countdowns several widgets show
// as minutes and seconds.

#include "Core/Basics/Types.h"

namespace Agent {
class IAgent;
}
namespace Content {
struct CSkillDef;
}

// The preference flag (without a stored name) under which the chosen
// target becomes the locked selection, else the skill-target selection.
constexpr uint32_t SKILLBAR_PREF_TARGET_LOCKS = 39;

// The slots that stay usable while the kennel holds an agent.
constexpr uint32_t SKILLBAR_KENNEL_SLOT_FIRST = 5;
constexpr uint32_t SKILLBAR_KENNEL_SLOT_LAST = 9;

// Screen modes of the target test: anywhere, not behind the camera, on
// screen in front of it; range modes: any distance, within the skill's
// range.
enum ESkillbarScreenMode : uint32_t { SKILLBAR_SCREEN_ANY, SKILLBAR_SCREEN_NOT_BEHIND, SKILLBAR_SCREEN_VISIBLE };
enum ESkillbarRangeMode : uint32_t { SKILLBAR_RANGE_ANY, SKILLBAR_RANGE_IN_RANGE };

constexpr uint32_t COUNTDOWN_TEXT = 49119;

// A skill whose ability has a range and that is not ground-targeted.
bool SkillbarNeedsTarget(const Content::CSkillDef* skill);
// Whether the target suits the skill of the controlled character.
bool SkillbarTargetTest(Agent::IAgent* target, const Content::CSkillDef* skill, uint32_t screenMode,
                        uint32_t rangeMode);
// The target a use of the slot goes to, with the selection it locks;
// null for none.
Agent::IAgent* SkillbarUseTarget(uint32_t slot, uint32_t noAutoTarget);
// Presses the slot on the controlled character's skill bar: 1 when the
// press went to the bar, 0 without a controlled character or skill bar,
// for a slot the kennel blocks or for one past the bar.
uint32_t SkillbarUseSlot(uint32_t slot, uint32_t noAutoTarget);
void SkillbarReleaseSlot(uint32_t slot);

// A countdown of float seconds.
int32_t CountdownGetSeconds(const float* countdown);
void CountdownSet(float* countdown, int32_t seconds);
// Adds the step; the new whole seconds, and whether they changed.
int32_t CountdownAdvance(float* countdown, float seconds, bool* changed);
// Minutes and seconds of |whole seconds|, two digits each ("%02i").
void CountdownFormatParts(const float* countdown, wchar minutes[8], wchar seconds[8]);
// Template 49119 with literal slots 7 (minutes) and 8 (seconds).
const wchar* CountdownFormatText(const float* countdown);
