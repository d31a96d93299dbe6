#pragma once
// Helpers shared by the skills pages: the controlled player's managers, art
// drawn by file id with a parameter vector, and margins placement.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"

namespace CharClient {
class CCharacter;
class CPlayer;
class CSkillMgr;
class CTraitMgr;
}  // namespace CharClient

namespace Ui::Skills {

// Skill palette slot types, weapon type and profession state values.
constexpr uint32_t SKILL_SLOT_TYPE_ELITE = 0;
constexpr uint32_t SKILL_SLOT_TYPE_HEAL = 2;
constexpr uint32_t SKILL_SLOT_TYPE_MAIN1 = 3;
constexpr uint32_t SKILL_SLOT_TYPE_OFFHAND1 = 6;
constexpr uint32_t SKILL_SLOT_TYPE_STANDARD = 14;
constexpr uint32_t SKILL_SLOT_TYPE_TRAIT = 20;
constexpr uint32_t SKILL_WEAPON_TYPE_NONE = 23;
constexpr uint32_t SKILL_PROFESSION_STATE_NONE = 9;


CharClient::CCharacter* SkControlledCharacter();
CharClient::CPlayer* SkControlledPlayer();
CharClient::CSkillMgr* SkControlledSkillMgr();
CharClient::CTraitMgr* SkControlledTraitMgr();
// The controlled character's level; 0 without one.
uint32_t SkControlledLevel();

// The UI material of one art file (two when fileId1 is set) with the shader,
// over rect, with the parameter vector (null: zeros).
void SkDrawArt(FrameId frameId, uint32_t fileId0, uint32_t fileId1, uint32_t shader, Vec2 materialSize,
               const RectF& rect, const float* params4 = nullptr, uint32_t layer = 0);

// FramePlaceInMargins of a child that may be missing; with a size, at that
// size.
void SkPlace(FrameId frameId, uint32_t flags, RectF* margins, const Vec2* size = nullptr);
// Moves one edge of the margins inward (flags: one edge).
inline void SkMove(uint32_t edge, RectF* margins, float amount) {
    FrameMarginsConsume(edge, margins, amount);
}
// The native size of a child at the available size; zeros when missing.
Vec2 SkMeasure(FrameId frameId, Vec2 available = {0.0f, 0.0f});

// Replaces the tooltip at the child code by one showing the coded text.
void SkTextTooltip(FrameId parent, int32_t childCode, const wchar* codedText);
void SkDestroyChild(FrameId parent, int32_t childCode);

}  // namespace Ui::Skills
