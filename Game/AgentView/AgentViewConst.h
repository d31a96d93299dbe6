#pragma once
// The constant tables the agent views share: the character animation state
// and transition qualifier names, the camera shakes of character effects,
// the wield codes of weapon types, the attribute tokens of the animation
// and model data, and the angle constants computed at start-up.

#include "Core/Basics/Types.h"

extern float g_agentViewCos85;
extern float g_agentViewCos003;

namespace AgentView {

constexpr uint32_t AV_CHAR_ANIM_NAMES = 162;
constexpr uint32_t AV_CHAR_TRANSITION_NAMES = 6;
constexpr uint32_t AV_CAMERA_SHAKES = 6;
constexpr uint32_t AV_WEAPON_TYPES = 23;
constexpr uint32_t AV_ITEM_TYPE_WEAPON = 18;

struct AvCameraShake {
    float magnitude;
    float holdSeconds;
    float fadeSeconds;
};

// Null beyond the tables.
const wchar* CharAnimName(uint32_t index);
const wchar* CharTransitionName(uint32_t index);
// Null, logged, for a type beyond the table.
const AvCameraShake* CameraShakeGet(uint32_t type);
// The wield codes of an item: 'u' for both unless it is a weapon; a weapon's
// own non-zero code gives its low byte for both; else its type's pair. A
// weapon type beyond the table gives 'u' and an Error line.
void WieldCodeGet(uint32_t itemType, uint32_t weaponType, uint16_t ownWieldCode, char* main, char* off);
bool WieldCodeIs(uint32_t itemType, uint32_t weaponType, uint16_t ownWieldCode, char code);

// The animation and model data's tokens of a character's profession (10),
// race (6), sex (3), weapon type (23) and a skill's weapon kind (25); an
// index beyond its table gives 0 and an Error line.
uint64_t ProfessionToken(uint32_t profession);
uint64_t RaceToken(uint32_t race);
uint64_t SexToken(uint32_t sex);
uint64_t WeaponToken(uint32_t type);
uint64_t WeaponSkillToken(uint32_t type);

}  // namespace AgentView
