#include "Game/Char/CharOrder.h"

#include "Core/Platform/Common/Error.h"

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
static_assert(sizeof(s_orderNames) / sizeof(s_orderNames[0]) == ORDERS);

}  // namespace

const wchar* CharOrderGetName(uint32_t order) {
    ASSERTMSG(order < ORDERS, "order < arrsize(s_orderNames)");
    return s_orderNames[order];
}

}  // namespace CharClient
