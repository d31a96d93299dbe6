/*
 * Turns a press on a skill slot into an activation with a target, and keeps countdowns as plain
 * floats of seconds. A press goes through the kennel check, then the choice of the target, which
 * starts from the current or locked selection and runs the target test on it and perhaps on one
 * other candidate, and ends at the controlled character's skill bar. Choosing a target can also
 * change the agent selection, so it is more than a query. The countdown functions share one
 * rounding rule, the floor of the float, so that stepping and formatting agree on the whole
 * second.
 */
#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t SKILL_TYPE_ABILITY = 0;
constexpr uint32_t SKILL_FLAG_GROUND_TARGETED = 0x400;
constexpr uint32_t SKILL_FLAG_NO_TARGET = 0x40000;
// Compared with the depth from the projection: at this depth or below a target counts as behind
// the camera wherever its screen point lies.
constexpr float BEHIND_CAMERA_LIMIT = -200.0f;

constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;

// Null for a skill of another type, so the type part is read as an ability only when it is one.
const Content::CSkillAbility* AbilityOf(const Content::CSkillDef* skill) {
    return skill->GetType() == SKILL_TYPE_ABILITY ? skill->GetSkillAbility() : nullptr;
}

// Left and top edges in, right and bottom edges out.
bool OnScreen(const Vec2& p) {
    // The half-open range counts -1 as on screen and 1 as off.
    return p.x >= -1.0f && p.x < 1.0f && p.y >= -1.0f && p.y < 1.0f;
}

float Distance(const Point3f& a, const Point3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Only a living combatant gadget can be attacked.
bool GadgetIsAttackable(Agent::IAgent* agent) {
    // Without a gadget context, or without a gadget for the agent, the answer is no.
    GadgetClient::IContext* gadgets = GadgetClientContext();
    const GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    return gadget && gadget->IsCombatant() && gadget->GetHealth() && gadget->IsAlive();
}

CharClient::CCharacter* Controlled() {
    return CharClientContext()->GetControlledCharacter();
}

}  // namespace

bool SkillbarNeedsTarget(const Content::CSkillDef* skill) {
    ASSERTMSG(skill, "skillDef");
    if (!skill)
        return false;
    const Content::CSkillAbility* ability = AbilityOf(skill);
    // The second range value is the far limit; at 0 the skill needs no target. Either flag rules a
    // target out whatever the range.
    return ability && ability->GetRange()[1] > 0.0f &&
           !(skill->GetFlags() & (SKILL_FLAG_GROUND_TARGETED | SKILL_FLAG_NO_TARGET));
}

bool SkillbarTargetTest(Agent::IAgent* target, const Content::CSkillDef* skill, uint32_t screenMode,
                        uint32_t rangeMode) {
    ASSERTMSG(skill, "skillDef");
    CharClient::CCharacter* controlled = Controlled();
    ASSERTMSG(controlled, "controlledCharacter");
    if (!skill || !controlled)
        return false;
    // Asked before the target is looked at, so a skill without need of a target passes even with a
    // null one. Past this point the skill has an ability, which the range check below relies on.
    if (!SkillbarNeedsTarget(skill))
        return true;
    if (!target)
        return false;
    const uint32_t attitude = controlled->GetAttitudeTowardAgent(target);
    if (attitude != ATTITUDE_HOSTILE && attitude != ATTITUDE_INDIFFERENT)
        return false;
    const EAgentType type = target->GetAgentType();
    if (type == AGENT_TYPE_CHAR) {
        const CharClient::CCharacter* character = CharClientContext()->CharacterFind(target->GetAgentId());
        // A character agent that has no character entry is not rejected here, unlike a gadget
        // agent without its gadget.
        if (character && character->IsDead())
            return false;
    } else if (type == AGENT_TYPE_GADGET && !GadgetIsAttackable(target)) {
        return false;
    }
    Agent::IAgent* self = controlled->GetAgent();
    if (rangeMode == SKILLBAR_RANGE_IN_RANGE) {
        if (!self)
            return false;
        Point3f from, to;
        self->GetPosition(&from);
        target->GetPosition(&to);
        // Measured to the target's edge. With radius 1 and range 900, a centre 901 away gives 900
        // and fails, 900.5 gives 899.5 and passes; overlapping agents clamp to 0.
        const float d = Distance(from, to) - target->GetRadius();
        if (!(std::max(0.0f, d) < AbilityOf(skill)->GetRange()[1]))
            return false;
    } else if (rangeMode != SKILLBAR_RANGE_ANY) {
        DEFAULT_FATAL(rangeMode);
        return false;
    }
    Point3f visual;
    target->GetInterpolatedPosition(&visual);
    // These values stand when there is no world view: depth 0 passes the not-behind mode and fails
    // the visible one.
    Vec2 p = {0.0f, 0.0f};
    float z = 0.0f;
    if (IWorldView* view = WorldViewFind())
        view->ProjectToScreen(Vec3{visual.x, visual.y, visual.z}, &p, &z);
    switch (screenMode) {
    case SKILLBAR_SCREEN_ANY:
        return true;
    case SKILLBAR_SCREEN_NOT_BEHIND:
        // A negative depth is accepted down to the limit as long as the point falls off screen:
        // (2, 0) at -199 passes, (0, 0) at -1 does not.
        return !(z <= BEHIND_CAMERA_LIMIT || (z < 0.0f && OnScreen(p)));
    case SKILLBAR_SCREEN_VISIBLE:
        return z > 0.0f && OnScreen(p);
    default:
        DEFAULT_FATAL(screenMode);
        return false;
    }
}

Agent::IAgent* SkillbarUseTarget(uint32_t slot, uint32_t noAutoTarget) {
    CharClient::CCharacter* controlled = Controlled();
    if (!controlled)
        return nullptr;
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    const bool autoTarget = PrefGetFlag(PREF_FLAG_AUTO_TARGET_ON_SKILL_USE) != 0;
    Agent::IAgent* target = autoTarget ? selection->GetTargetSelection() : selection->GetLockedSelection();
    const CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
    const Content::CSkillDef* skill =
        skillbar && slot < CharClient::CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkillDef(slot) : nullptr;
    // An empty or out-of-range slot, or the caller's flag, returns the selection as it is:
    // untested, and with no selection set.
    if (!skill || noAutoTarget)
        return target;
    // The current target is kept on easy terms, any range and not behind, while a replacement must
    // be visible and in range. If the candidate fails, the unfit target stays and is still
    // returned.
    if (autoTarget && !SkillbarTargetTest(target, skill, SKILLBAR_SCREEN_NOT_BEHIND, SKILLBAR_RANGE_ANY)) {
        Agent::IAgent* candidate = selection->FindCycleCandidate(AgentSelection::AGENT_SELECTION_CYCLE_ENEMIES);
        if (candidate && SkillbarTargetTest(candidate, skill, SKILLBAR_SCREEN_VISIBLE, SKILLBAR_RANGE_IN_RANGE))
            target = candidate;
    }
    // The need is asked separately because the target test also passes skills without need of a
    // target; those would otherwise overwrite a selection, perhaps with null.
    if (SkillbarNeedsTarget(skill) && SkillbarTargetTest(target, skill, SKILLBAR_SCREEN_ANY, SKILLBAR_RANGE_ANY)) {
        if (PrefGetFlag(SKILLBAR_PREF_TARGET_LOCKS))
            selection->SetLockedSelection(target);
        else
            selection->SetSkillTargetSelection(target);
    }
    return target;
}

uint32_t SkillbarUseSlot(uint32_t slot, uint32_t noAutoTarget) {
    CharClient::CCharacter* controlled = Controlled();
    if (!controlled)
        return 0;
    const CharClient::CKennel* kennel = controlled->GetKennel();
    // Checked before the target is chosen, so a blocked press leaves the selections alone.
    if (kennel && kennel->GetPetAgent() && (slot < SKILLBAR_KENNEL_SLOT_FIRST || slot > SKILLBAR_KENNEL_SLOT_LAST))
        return 0;
    Agent::IAgent* target = SkillbarUseTarget(slot, noAutoTarget);
    CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
    if (!skillbar || slot >= CharClient::CHAR_SKILLBAR_SLOTS)
        return 0;
    skillbar->ActivateSlot(slot, target);
    return 1;
}

void SkillbarReleaseSlot(uint32_t slot) {
    CharClient::CCharacter* controlled = Controlled();
    if (!controlled)
        return;
    // There is no kennel check on release, so letting go of a slot still reaches the bar if the
    // kennel filled after the press.
    if (CharClient::CSkillbar* skillbar = controlled->GetSkillbar())
        skillbar->ReleaseActivationInput(slot);
}

int32_t CountdownGetSeconds(const float* countdown) {
    // Floor, not truncation: -0.25 becomes -1 where a cast alone would give 0, so the second
    // before zero and the one after stay distinct.
    return static_cast<int32_t>(std::floor(*countdown));
}

void CountdownSet(float* countdown, int32_t seconds) {
    *countdown = static_cast<float>(seconds);
}

int32_t CountdownAdvance(float* countdown, float seconds, bool* changed) {
    const int32_t before = CountdownGetSeconds(countdown);
    *countdown += seconds;
    const int32_t after = CountdownGetSeconds(countdown);
    *changed = after != before;
    return after;
}

void CountdownFormatParts(const float* countdown, wchar minutes[8], wchar seconds[8]) {
    // Widened to 64 bits so that negating the smallest 32-bit value cannot overflow. The floor
    // comes before the sign is dropped: -75.5 becomes 76 and shows 01 and 16, while 75.5 shows 01
    // and 15. Five digits and the terminator fit the eight characters; uncapped minutes could
    // reach eight digits.
    const int64_t whole = CountdownGetSeconds(countdown);
    const int64_t s = whole < 0 ? -whole : whole;
    // Minutes keep to five digits.
    StrPrintf(minutes, 8, u"%02i", static_cast<int>(std::min<int64_t>(s / 60, 99999)));
    StrPrintf(seconds, 8, u"%02i", static_cast<int>(s % 60));
}

const wchar* CountdownFormatText(const float* countdown) {
    wchar minutes[8], seconds[8];
    CountdownFormatParts(countdown, minutes, seconds);
    return TextEncodeIdArgs(COUNTDOWN_TEXT, {TextParamString(7, minutes), TextParamString(8, seconds)});
}

