/*
 * Gives each type name the number under which typed values know it. BuildTypeTable in
 * ContentTypes.cpp copies the rows into a hash dictionary and attaches a keyword table to a few of
 * them by name. Numbers 0 to 112 are positions in CONTENT_TYPE_RECORD_NAMES, so "Achievement" is 0
 * and "Vendor" is 112; from 113, "Boolean", they no longer refer to that list. The row count is
 * fixed by a static_assert in ContentTypes.cpp, which has to change along with the rows.
 */
#pragma once
// The names of content and value types that typed values and type fields may
// name, in table order: content types without "Def", value types, and the
// enumerations (114) and flag sets (115) that a value may hold.

#include "Core/Basics/Types.h"

namespace Content {

// One name with its type number. The name must be unique in the list, since the dictionary asserts
// on a second row with the same key; the number may repeat.
struct TypeNameRow {
    // The dictionary keeps this pointer as its key and does not copy the text, so it must point to
    // storage that lasts as long as the program, as a literal does.
    const wchar* name;
    uint32_t type;
};

// The order is only roughly alphabetical: "AnimationRoleCode" stands before "Achievement", and
// "ArcaneForgeEntry" follows "MoveToTargetType", so a binary search would miss rows. A number does
// not lead back to one name: "AudioFilePath" and "String" are both 123, and 128 belongs to
// "Token64" and both animation codes. For the enumerations, 114 does not tell which one is meant;
// "GenderType" and "WeaponType" differ only by name, and that name selects their keyword table.
// Not every record type has a row: "ContinentDef", index 6, has none.
inline constexpr TypeNameRow TYPE_NAME_ROWS[] = {
    {u"AnimationRoleCode", 128}, {u"AnimationToneCode", 128}, {u"Achievement", 0},
    {u"AchievementCategory", 1}, {u"AchievementRotation", 45}, {u"Action", 46}, {u"Affinity", 47},
    {u"AiTargetType", 114}, {u"AttackCombo", 48}, {u"AttackComboAreaType", 114}, {u"Audio", 49},
    {u"AudioFilePath", 123}, {u"AudioZone", 65}, {u"Behavior", 50}, {u"BehaviorPackage", 51},
    {u"BehaviorPackageLeashType", 114}, {u"Boolean", 113}, {u"BuffEvalData", 130}, {u"BuffInstance", 131},
    {u"BuffRemoveReason", 114}, {u"BuffTargetType", 114}, {u"BuffType", 114}, {u"Character", 138},
    {u"CharAttributeType", 114}, {u"CharEquipSlot", 114}, {u"CharLoadout", 54}, {u"CharMoveType", 114},
    {u"CharProfessionStateType", 114}, {u"CharProfessionType", 114}, {u"CharRaceType", 114},
    {u"CharResurrectionType", 114}, {u"CharTransformationType", 114}, {u"Chatter", 55},
    {u"ChatterLineType", 114}, {u"Cinematic", 2}, {u"Collection", 3}, {u"Color", 4}, {u"ColorPalette", 56},
    {u"Combatant", 132}, {u"Companion", 5}, {u"CompanionType", 114}, {u"ComparisonType", 114},
    {u"Condition", 57}, {u"Conversation", 59}, {u"ConversationPlayerGroupType", 114}, {u"CostFunction", 60},
    {u"Counter", 61}, {u"CraftingDisciplineType", 114}, {u"CreatureGroup", 62}, {u"DamageType", 114},
    {u"Decal", 66}, {u"Developer", 63}, {u"DiplomacyAttributeRequirement", 114}, {u"DiplomacyType", 114},
    {u"DungeonRewards", 8}, {u"Effect", 64}, {u"Emote", 10}, {u"EnvZone", 68}, {u"Event", 69},
    {u"EventGroup", 70}, {u"EventObjective", 139}, {u"EventResultType", 114}, {u"Family", 71},
    {u"FamilyGroup", 72}, {u"FollowFormationType", 114}, {u"Function", 73}, {u"Gadget", 140},
    {u"GadgetType", 114}, {u"GenderType", 114}, {u"GuildId", 133}, {u"GuildPermission", 12},
    {u"GuildUpgrade", 13}, {u"Hint", 14}, {u"InstanceEntry", 15}, {u"Integer", 116}, {u"IntegerPair", 117},
    {u"IntegerRange", 118}, {u"Item", 16}, {u"ItemConsumableType", 114}, {u"ItemContainerType", 114},
    {u"ItemGizmoType", 114}, {u"ItemToolType", 114}, {u"ItemCrest", 76}, {u"ItemDefault", 77},
    {u"ItemType", 114}, {u"ItemUpgrade", 17}, {u"KillFlags", 115}, {u"LightZone", 67},
    {u"LimitedCinematic", 18}, {u"LimitedCinematicAnimation", 78}, {u"Location", 79}, {u"Lurk", 80},
    {u"MadLib", 81}, {u"MadLibAnswer", 142}, {u"MadLibPreset", 82}, {u"Mail", 19}, {u"Map", 20},
    {u"MapDetails", 83}, {u"MapOverlay", 84}, {u"MapType", 114}, {u"Marker", 85}, {u"Minipet", 22},
    {u"MinipetBattleKeywordFlags", 115}, {u"MinipetBattleOrder", 23}, {u"MissileFlags", 115},
    {u"MissileType", 114}, {u"MoveToTargetType", 114}, {u"ArcaneForgeEntry", 24}, {u"Number", 119},
    {u"NumberPair", 120}, {u"NumberRange", 121}, {u"ObjectiveType", 114}, {u"Path", 86},
    {u"ParticipationLevel", 114}, {u"PlacedGadget", 74}, {u"Point3d", 122}, {u"PointOfInterest", 25},
    {u"PopupMessageType", 114}, {u"Profession", 87}, {u"Progress", 26}, {u"ProgressBitMaskBit", 143},
    {u"ProgressCategory", 88}, {u"ProgressLifetimeFlags", 114}, {u"PvpStat", 91}, {u"Quest", 27},
    {u"QuestGoalObjectives", 92}, {u"QuestStep", 144}, {u"Rail", 94}, {u"RewardTable", 95},
    {u"RewardTableCategoryType", 114}, {u"RewardTableType", 114}, {u"Scene", 96}, {u"Script", 97},
    {u"ScriptHandler", 145}, {u"ScriptHandlerResumePolicy", 114}, {u"ScriptInstance", 146}, {u"Sector", 29},
    {u"Shard", 30}, {u"SiegeType", 114}, {u"Skill", 31}, {u"SkillChallenge", 99}, {u"SkillEffectOrient", 114},
    {u"SkillExecuteData", 135}, {u"SkillPalette", 32}, {u"SkillSlotType", 114}, {u"Spawn", 100},
    {u"SpawnedGadget", 75}, {u"Species", 33}, {u"SpeciesArchetype", 101}, {u"Spell", 136},
    {u"SpellCreationFlags", 115}, {u"Strike", 137}, {u"StrikeType", 114}, {u"String", 123},
    {u"SummonedCreature", 102}, {u"Survey", 34}, {u"TaskRegion", 106}, {u"TaskSubRegion", 147},
    {u"Team", 107}, {u"Text", 124}, {u"Time", 125}, {u"TimeOfDay", 126}, {u"TimeOfDayPeriod", 114},
    {u"Timer", 108}, {u"Title", 36}, {u"Token32", 127}, {u"Token64", 128}, {u"Trait", 37},
    {u"Transformation", 109}, {u"Trigger", 110}, {u"Tripwire", 111}, {u"UiAnchorPoint", 114},
    {u"Vendor", 112}, {u"VendorServiceType", 114}, {u"WeaponType", 114}, {u"TvtObjective", 40},
    {u"TvtObjectiveBonus", 41}, {u"TvtObjectiveUpgradeLine", 42}, {u"TvtObjectiveType", 114},
    {u"TvtSerializationWrapper", 43}, {u"TvtSiegeNode", 44}, {u"TvtTeamId", 114},
};

}  // namespace Content
