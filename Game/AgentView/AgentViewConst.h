#pragma once
// The agent view's angle constants for equipment, computed at start-up at
// single precision.

#include "Core/Basics/Types.h"

extern float g_agentViewCos85;
extern float g_agentViewCos003;

// The game audio's tokens for a character's profession (10), race (6), sex
// (3), weapon type (23) and a skill's weapon kind (25); an index beyond its
// table gives 0 and an Error line.
uint64_t AgentViewConstProfessionToken(uint32_t profession);
uint64_t AgentViewConstRaceToken(uint32_t race);
uint64_t AgentViewConstSexToken(uint32_t sex);
uint64_t AgentViewConstWeaponToken(uint32_t weaponType);
uint64_t AgentViewConstWeaponSkillToken(uint32_t weaponKind);
