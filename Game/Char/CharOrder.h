#pragma once
// Order kinds, their names and the order flags, shared by the character
// code: the order manager, the views and the skill bar.

#include "Core/Basics/Types.h"

namespace Content {
struct CSkillDef;
}
namespace CharCommon {
class ISkillbarCommon;
}

namespace CharClient {

class CCharacter;
class CProfession;

enum EOrder : uint32_t {
    ORDER_BLOWOUT = 0,
    ORDER_CLIENT_ONLY_LAND_SPLAT = 1,
    ORDER_CLIENT_ONLY_PICKUP = 2,
    ORDER_CLIENT_ONLY_SKILL = 3,
    ORDER_CYCLE_ACTIVE_WEAPON_SET = 4,
    ORDER_EMOTE = 5,
    ORDER_ENTER_COMBAT_STANCE = 6,
    ORDER_ENTER_JOG_MODE = 7,
    ORDER_ENTER_WALK_MODE = 8,
    ORDER_FACE = 9,
    ORDER_FLOAT = 10,
    ORDER_INTERACT = 11,
    ORDER_INTERRUPT = 12,
    ORDER_JUMP = 13,
    ORDER_JUMP_CUSTOM = 14,
    ORDER_KNOCKBACK = 15,
    ORDER_KNOCKDOWN = 16,
    ORDER_LAND_SPLAT = 17,
    ORDER_LEAVE_COMBAT_STANCE = 18,
    ORDER_LEAVE_JOG_MODE = 19,
    ORDER_LEAVE_WALK_MODE = 20,
    ORDER_LURK = 21,
    ORDER_MOVE_DIR = 22,
    ORDER_MOVE_EVADE = 23,
    ORDER_MOVE_FOLLOW = 24,
    ORDER_MOVE_ON_PATH = 25,
    ORDER_MOVE_ROTATE = 26,
    ORDER_MOVE_ROTATE_TO_FACE = 27,
    ORDER_MOVE_STOP = 28,
    ORDER_MOVE_TELEPORT = 29,
    ORDER_MOVE_TO_POSITION = 30,
    ORDER_MOVE_TO_POSITION_PRECOMPUTED = 31,
    ORDER_PICKUP = 32,
    ORDER_SINK = 33,
    ORDER_SKILL = 34,
    ORDER_SKILL_AFTERCAST = 35,
    ORDER_STUN = 36,
    ORDER_UNLURK = 37,
    ORDERS = 38,
};

// The base flags: the low byte travels in the behaviour's header.
constexpr uint32_t ORDER_BASE_FLAG_CANCELABLE = 0x01;
constexpr uint32_t ORDER_BASE_FLAG_HOLD_QUEUE = 0x02;
constexpr uint32_t ORDER_BASE_FLAG_UPDATE = 0x04;
constexpr uint32_t ORDER_BASE_FLAG_INSTANT = 0x10;
constexpr uint32_t ORDER_BASE_FLAG_TRACK = 0x20;
constexpr uint32_t ORDER_BASE_FLAG_CANCEL_OTHER = 0x40;
constexpr uint32_t ORDER_BASE_FLAG_LOCAL = 0x80;
// What a local order may write into its header.
constexpr uint32_t ORDER_BASE_FLAG_WIRE_MASK = 0x3F;
// Run-time bits of this client.
constexpr uint32_t ORDER_FLAG_RUNNING = 0x100;

// Bit 4 of a command's flags is its layer, the order track.
constexpr uint32_t ORDER_COMMAND_FLAG_TRACK = 0x10;
constexpr uint32_t ORDER_TRACKS = 2;

// Behaviour ids the client's own agent world made.
constexpr uint32_t ORDER_BEHAVIOR_ID_CLIENT = 0x80000000u;

// The order header: the first two bytes of every order behaviour.
constexpr uint32_t ORDER_HEADER_BYTES = 2;

// The name of a kind ("Blowout" ... "Unlurk"); a kind of ORDERS or more is
// an invariant failure.
const wchar* CharOrderGetName(uint32_t order);

// Whether the character may use the skill from the slot: not while it
// prepares a jump or its agent is in state 1, 3 or 4 (unless the skill has
// flag 0x200000), a profession slot the profession allows, and for the full
// test the skill bar's recharge, profession cost and endurance tests and,
// for slot 10, the server's slot-10 skill.
bool CharOrderCanUseSkill(const Content::CSkillDef* skillDef, uint32_t slot, const CCharacter* sourceCharacter,
                          const CProfession* sourceProfession, const CharCommon::ISkillbarCommon* sourceSkillbar,
                          bool fullTest);

}  // namespace CharClient
