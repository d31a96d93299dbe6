/*
 * Turns an order kind into its name and decides whether a character may use a skill from a given
 * slot at this moment. Names come from a table indexed by the EOrder value. The skill test runs in
 * two stages: character state and profession slot first, then, when fullTest is set, the skill
 * bar's readiness and cost.
 */
#include "Game/Char/CharOrder.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharSkillbar.h"
#include "Game/Content/ContentDefs.h"

namespace CharClient {

namespace {

const wchar* const s_orderNames[] = {
    u"Blowout",
    u"ClientOnlyLandSplat",
    u"ClientOnlyPickup",
    u"ClientOnlySkill",
    u"CycleActiveWeaponSet",
    u"Emote",
    u"EnterCombatStance",
    u"EnterJogMode",
    u"EnterWalkMode",
    u"Face",
    u"Float",
    u"Interact",
    u"Interrupt",
    u"Jump",
    u"JumpCustom",
    u"Knockback",
    u"Knockdown",
    u"LandSplat",
    u"LeaveCombatStance",
    u"LeaveJogMode",
    u"LeaveWalkMode",
    u"Lurk",
    u"MoveDir",
    u"MoveEvade",
    u"MoveFollow",
    u"MoveOnPath",
    u"MoveRotate",
    u"MoveRotateToFace",
    u"MoveStop",
    u"MoveTeleport",
    u"MoveToPosition",
    u"MoveToPositionPrecomputed",
    u"Pickup",
    u"Sink",
    u"Skill",
    u"SkillAftercast",
    u"Stun",
    u"Unlurk",
};
// The size check catches a missing or extra name at build time, but not two names in the wrong
// order, so new entries must go at their enum value.
static_assert(sizeof(s_orderNames) / sizeof(s_orderNames[0]) == ORDERS);

}  // namespace

const wchar* CharOrderGetName(uint32_t order) {
    ASSERTMSG(order < ORDERS, "order < arrsize(s_orderNames)");
    return s_orderNames[order];
}

bool CharOrderCanUseSkill(const Content::CSkillDef* skillDef, uint32_t slot, const CCharacter* sourceCharacter,
                          const CProfession* sourceProfession, const CharCommon::ISkillbarCommon* sourceSkillbar,
                          bool fullTest) {
    static constexpr uint32_t SKILL_FLAG_ANY_STATE = 0x200000;
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(sourceCharacter, "sourceCharacter");
    ASSERTMSG(sourceProfession, "sourceProfession");
    ASSERTMSG(sourceSkillbar, "sourceSkillbar");
    if (!skillDef || !sourceCharacter || !sourceProfession || !sourceSkillbar)
        return false;
    // With the flag set, the jump and agent state tests are skipped, but the slot and skill bar
    // tests below still apply.
    if (!(skillDef->GetFlags() & SKILL_FLAG_ANY_STATE)) {
        const uint32_t state = sourceCharacter->GetAgentState();
        if (sourceCharacter->IsJumpPreparing() || state == 1 || state == 3 || state == 4)
            return false;
    }
    if (slot >= 12 && slot <= 15 && !sourceProfession->IsProfessionSlotEnabled(slot))
        return false;
    if (!fullTest)
        return true;
    if (!sourceSkillbar->IsSkillReady(skillDef) || !sourceSkillbar->CanAffordProfessionCost(skillDef) ||
        !sourceSkillbar->CanAffordEnduranceCost(skillDef))
        return false;
    // Slot 10 needs one more yes from the skill bar; slot 3, for instance, returns true here
    // without asking.
    return slot != 10 || sourceSkillbar->HasSlot10Skill();
}

}  // namespace CharClient
