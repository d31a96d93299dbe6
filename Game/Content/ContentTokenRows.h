/*
 * Holds the keyword tables as constant data: each TOKEN_ROWS array maps the words used in content
 * files to numbers, and TOKEN_TABLE_DEFS lists the arrays with their lengths so that a table can
 * be picked by number. The three-digit names count from 1 while places in the list count from 0,
 * so TOKEN_ROWS_005 is at place 4. Values are explicit and need not follow row order: some tables
 * hold ordinals, others single bits for masks. For example, TOKEN_ROWS_045 gives Human the ordinal
 * 2, and TOKEN_ROWS_046 gives it the bit 1 << 2 = 4.
 */
#pragma once
// The keyword tables of the typed content definitions, in build order. Row
// order is part of each table: rows may share a value or a keyword, and the
// first row wins.

#include "Services/TokenTable/TokenTable.h"

namespace Content {

// 1: scopes of content names
inline constexpr TokenPair TOKEN_ROWS_001[] = {
    {u"Common", 2}, {u"Continent", 5}, {u"Game", 1}, {u"Map", 7}, {u"Region", 6}, {u"Section", 8},
    {u"System", 0}, {u"Template", 3}, {u"World", 4},
};
// 2: content type names and their type ids
inline constexpr TokenPair TOKEN_ROWS_002[] = {
    {u"Achievement", 0}, {u"AchievementCategory", 1}, {u"AchievementRotation", 45}, {u"Action", 46},
    {u"Affinity", 47}, {u"AttackCombo", 48}, {u"Audio", 49}, {u"AudioZone", 65}, {u"Behavior", 50},
    {u"BehaviorPackage", 51}, {u"Boolean", 113}, {u"BuffEvalData", 130}, {u"BuffInstance", 131},
    {u"Camera", 52}, {u"Character", 138}, {u"CharCreateConfig", 53}, {u"CharLoadout", 54}, {u"Chatter", 55},
    {u"Cinematic", 2}, {u"Collection", 3}, {u"Color", 4}, {u"ColorPalette", 56}, {u"Combatant", 132},
    {u"Companion", 5}, {u"Condition", 57}, {u"Configuration", 58}, {u"Continent", 6}, {u"Conversation", 59},
    {u"CostFunction", 60}, {u"Counter", 61}, {u"CraftingRecipe", 7}, {u"CreatureGroup", 62},
    {u"DungeonRewards", 8}, {u"Decal", 66}, {u"Developer", 63}, {u"Effect", 64}, {u"Emote", 10},
    {u"CashShopAccountUpgrade", 11}, {u"GuildPermission", 12}, {u"GuildUpgrade", 13}, {u"Hint", 14},
    {u"EmblemImageList", 9}, {u"EnvZone", 68}, {u"Event", 69}, {u"EventGroup", 70}, {u"EventObjective", 139},
    {u"Family", 71}, {u"FamilyGroup", 72}, {u"Flags", 115}, {u"Function", 73}, {u"GuildId", 133},
    {u"InstanceEntry", 15}, {u"Integer", 116}, {u"IntegerPair", 117}, {u"IntegerRange", 118}, {u"Item", 16},
    {u"ItemCrest", 76}, {u"ItemDefault", 77}, {u"ItemUpgrade", 17}, {u"LightZone", 67},
    {u"LimitedCinematic", 18}, {u"LimitedCinematicAnimation", 78}, {u"Location", 79}, {u"Lurk", 80},
    {u"MadLib", 81}, {u"MadLibAnswer", 142}, {u"MadLibPreset", 82}, {u"Mail", 19}, {u"Map", 20},
    {u"MapDetails", 83}, {u"MapLayout", 21}, {u"MapOverlay", 84}, {u"Marker", 85}, {u"Minipet", 22},
    {u"MinipetBattleOrder", 23}, {u"ArcaneForgeEntry", 24}, {u"Number", 119}, {u"NumberPair", 120},
    {u"NumberRange", 121}, {u"Path", 86}, {u"PlacedGadget", 74}, {u"Point3d", 122}, {u"PointOfInterest", 25},
    {u"Profession", 87}, {u"Progress", 26}, {u"ProgressCategory", 88}, {u"Pvp", 89}, {u"PvpGameConfig", 90},
    {u"PvpStat", 91}, {u"Quest", 27}, {u"QuestGoalObjectives", 92}, {u"QuestStep", 144}, {u"Race", 93},
    {u"Rail", 94}, {u"Region", 28}, {u"RewardTable", 95}, {u"Scene", 96}, {u"Script", 97},
    {u"ScriptHandler", 145}, {u"ScriptInstance", 146}, {u"Sector", 29}, {u"Shard", 30}, {u"Situation", 98},
    {u"Skill", 31}, {u"SkillChallenge", 99}, {u"SkillExecuteData", 135}, {u"SkillPalette", 32},
    {u"Spawn", 100}, {u"SpawnedGadget", 75}, {u"Species", 33}, {u"SpeciesArchetype", 101}, {u"Spell", 136},
    {u"Strike", 137}, {u"String", 123}, {u"SummonedCreature", 102}, {u"Survey", 34}, {u"SurveyGroup", 103},
    {u"TableFloat", 104}, {u"TableInt", 105}, {u"TaskRegion", 106}, {u"TaskSubRegion", 147},
    {u"TaskSubRegionCommon", 35}, {u"Team", 107}, {u"Text", 124}, {u"Time", 125}, {u"TimeOfDay", 126},
    {u"Timer", 108}, {u"Title", 36}, {u"Token32", 127}, {u"Token64", 128}, {u"Trait", 37},
    {u"Transformation", 109}, {u"Trigger", 110}, {u"Tripwire", 111}, {u"Vendor", 112}, {u"World", 38},
    {u"Tvt", 39}, {u"TvtObjective", 40}, {u"TvtObjectiveBonus", 41}, {u"TvtObjectiveUpgradeLine", 42},
    {u"TvtSerializationWrapper", 43}, {u"TvtSiegeNode", 44},
};
// 3: Flags
inline constexpr TokenPair TOKEN_ROWS_003[] = {
    {u"NoQueue", 1}, {u"SkillsInterrupt", 2},
};
// 4: Consider
inline constexpr TokenPair TOKEN_ROWS_004[] = {
    {u"EventScaleGreaterThanOrEqualTo3", 0}, {u"EventScaleGreaterThanOrEqualTo5", 1},
    {u"EventScaleGreaterThanOrEqualTo8", 2}, {u"EventScaleGreaterThanOrEqualTo10", 3},
    {u"EventScaleGreaterThanOrEqualTo13", 4}, {u"EventScaleGreaterThanOrEqualTo15", 5},
    {u"EventScaleGreaterThanOrEqualTo18", 6}, {u"EventScaleGreaterThanOrEqualTo20", 7},
    {u"IsGreaterThanOrEqualToChampion", 8}, {u"IsGreaterThanOrEqualToLegendary", 9},
    {u"IsGreaterThanOrEqualToVeteran", 10}, {u"MyHealthGreaterThan25Percent", 11},
    {u"MyHealthLessThan25Percent", 12}, {u"MyHealthGreaterThan50Percent", 13},
    {u"MyHealthLessThan50Percent", 14}, {u"MyHealthGreaterThan75Percent", 15},
    {u"MyHealthLessThan75Percent", 16}, {u"MyHealthLessThan95Percent", 17}, {u"MyMoraleBroken", 18},
    {u"MyMoraleNotBroken", 19}, {u"None", 29}, {u"NearAllies", 20}, {u"PbaoeTargetCountGtEq2", 21},
    {u"PbaoeTargetCountGtEq3", 22}, {u"TargetHealthGreaterThan25Percent", 23},
    {u"TargetHealthLessThan25Percent", 24}, {u"TargetHealthGreaterThan50Percent", 25},
    {u"TargetHealthLessThan50Percent", 26}, {u"TargetNotUsingSkill", 27}, {u"TargetUsingSkill", 28},
};
// 5: ParamDef, Flags
inline constexpr TokenPair TOKEN_ROWS_005[] = {
    {u"Instant", 1}, {u"Movement", 2}, {u"Deprecated", 4}, {u"SoftDeprecated", 8}, {u"OneShot", 16},
};
// 6: Attitude, DefaultAttitude
inline constexpr TokenPair TOKEN_ROWS_006[] = {
    {u"Friendly", 0}, {u"Hostile", 1}, {u"Indifferent", 2}, {u"Neutral", 3},
};
// 7: AreaType
inline constexpr TokenPair TOKEN_ROWS_007[] = {
    {u"Air", 0}, {u"Dark", 1}, {u"Fire", 2}, {u"Ice", 3}, {u"Light", 4}, {u"Lightning", 5}, {u"Poison", 6},
    {u"Smoke", 7}, {u"Spectral", 8}, {u"Water", 9},
};
// 8: InteractType
inline constexpr TokenPair TOKEN_ROWS_008[] = {
    {u"AOE", 0}, {u"AOESpellAtFeet", 1}, {u"Leap", 2}, {u"None", 7}, {u"Projectile", 3},
    {u"ProjectileAoe", 4}, {u"ProjectileSmall", 5}, {u"Whirl", 6},
};
// 9: Type
inline constexpr TokenPair TOKEN_ROWS_009[] = {
    {u"Character", 0}, {u"GroundTargeted", 1}, {u"Missile", 2},
};
// 10: Flags
inline constexpr TokenPair TOKEN_ROWS_010[] = {
    {u"Noncombatant", 1}, {u"Player", 2}, {u"FriendlyWithSelf", 4},
};
// 11: Type
inline constexpr TokenPair TOKEN_ROWS_011[] = {
    {u"Intrinsic", 0}, {u"Team", 1},
};
// 12: no schema entry
inline constexpr TokenPair TOKEN_ROWS_012[] = {
    {u"EnemyClosest", 0}, {u"EnemyHateHighest", 1}, {u"EnemyHateLowest", 2}, {u"EnemyHealthHighest", 3},
    {u"EnemyHealthLowest", 4}, {u"EnemyRandom", 5}, {u"FriendClosest", 6}, {u"FriendClosestPlayer", 7},
    {u"FriendHealthHighest", 8}, {u"FriendHealthLowest", 9}, {u"FriendRandom", 10},
};
// 13: Type
inline constexpr TokenPair TOKEN_ROWS_013[] = {
    {u"Coat", 0}, {u"Leggings", 1}, {u"Gloves", 2}, {u"Helm", 3}, {u"HelmAquatic", 4}, {u"Boots", 5},
    {u"Shoulders", 6}, {u"Masque", 7},
};
// 14: WeightClass
inline constexpr TokenPair TOKEN_ROWS_014[] = {
    {u"Clothing", 0}, {u"Light", 1}, {u"Medium", 2}, {u"Heavy", 3},
};
// 15: AudioOverrideMode
inline constexpr TokenPair TOKEN_ROWS_015[] = {
    {u"Add", 0}, {u"Replace", 1},
};
// 16: Type
inline constexpr TokenPair TOKEN_ROWS_016[] = {
    {u"AudioSource", 0}, {u"AudioOverride", 1},
};
// 17: Intensity
inline constexpr TokenPair TOKEN_ROWS_017[] = {
    {u"Low", 0}, {u"Medium", 1}, {u"High", 2}, {u"Absolute", 3},
};
// 18: Type
inline constexpr TokenPair TOKEN_ROWS_018[] = {
    {u"Creature", 0}, {u"Gadget", 1}, {u"Player", 2},
};
// 19: AggroType
inline constexpr TokenPair TOKEN_ROWS_019[] = {
    {u"Normal", 0}, {u"Large", 1}, {u"Siege", 2}, {u"Small", 3},
};
// 20: LeashType
inline constexpr TokenPair TOKEN_ROWS_020[] = {
    {u"Aggressive", 0}, {u"Guard", 1}, {u"Hold", 2},
};
// 21: Flags
inline constexpr TokenPair TOKEN_ROWS_021[] = {
    {u"WarningAggro", 1},
};
// 22: MoraleBehavior
inline constexpr TokenPair TOKEN_ROWS_022[] = {
    {u"Berserk", 0}, {u"Bloodthirsty", 1}, {u"Enraged", 2}, {u"Flee", 4}, {u"Frenzied", 5}, {u"Kite", 9},
    {u"None", 19}, {u"Turtle", 18},
};
// 23: EvasionFlags, Flags
inline constexpr TokenPair TOKEN_ROWS_023[] = {
    {u"Downed", 1}, {u"NoCap", 2}, {u"StowEffects", 4},
};
// 24: AffectedEvaluation
inline constexpr TokenPair TOKEN_ROWS_024[] = {
    {u"AttributeConditionDmg", 0}, {u"AttributeConditionDmgNoSidekick", 1}, {u"AttributeCritDamage", 2},
    {u"AttributeCritDamageNoSidekick", 3}, {u"AttributeHealing", 4}, {u"AttributeHealingNoSidekick", 5},
    {u"AttributePower", 6}, {u"AttributePowerNoSidekick", 7}, {u"AttributePrecision", 8},
    {u"AttributePrecisionNoSidekick", 9}, {u"AttributeToughness", 10}, {u"AttributeToughnessNoSidekick", 11},
    {u"AttributeVitality", 12}, {u"AttributeVitalityNoSidekick", 13}, {u"CombatCrit", 14}, {u"CraftCrit", 15},
    {u"DamagePulse1", 16}, {u"DamagePulse3", 17}, {u"DamagePulse10", 18}, {u"Defense", 19},
    {u"EnduranceRatePercent", 20}, {u"GatheringBonusUse", 21}, {u"HealEffectivenessPercent", 22},
    {u"HealPulse1", 23}, {u"IncomingDamagePercent", 24}, {u"KillExpModifier", 25}, {u"KillGoldModifier", 26},
    {u"KillKarmaModifier", 27}, {u"MaximumEnergy", 28}, {u"MaximumEnergyPercent", 29}, {u"MaximumHealth", 30},
    {u"MaximumHealthPercent", 31}, {u"MoveSpeedPercent", 32}, {u"OutgoingBoonDurationPercent", 33},
    {u"OutgoingConditionDurationPercent", 34}, {u"OutgoingDamage", 35}, {u"OutgoingDamagePercent", 36},
    {u"OutgoingFumblePercent", 37}, {u"ProfessionMechanicOutgoingDamagePercent", 38},
    {u"ProfessionMechanicRechargePercent", 39}, {u"ProfessionDederaPetSwapRechargePercent", 40},
    {u"ProfessionDederaPetTraitBuffLevel", 41}, {u"RewardCreatureCommon", 42},
    {u"RewardCreatureUncommon", 43}, {u"RewardGatheringCommon", 44}, {u"SkillRechargePercent", 45},
    {u"SkillTimescalePercent", 46}, {u"TvtMaxSupply", 47}, {u"TvtPveDefense", 48}, {u"TvtPvePower", 49},
};
// 25: ScalingFormula
inline constexpr TokenPair TOKEN_ROWS_025[] = {
    {u"BuffLevelLinear", 0}, {u"ConditionDamage", 1}, {u"Regeneration", 3}, {u"SpawnScaleLinear", 4},
    {u"TargetLevelLinear", 5}, {u"NoScaling", 2},
};
// 26: StackingType
inline constexpr TokenPair TOKEN_ROWS_026[] = {
    {u"Duration", 0}, {u"Intensity", 1}, {u"Replace", 2},
};
// 27: Status
inline constexpr TokenPair TOKEN_ROWS_027[] = {
    {u"Aegis", 0}, {u"Bleeding", 1}, {u"Blindness", 2}, {u"Blocking", 3}, {u"Burning", 4}, {u"Chilled", 5},
    {u"Cripple", 6}, {u"Daze", 7}, {u"Freeze", 8}, {u"Fury", 9}, {u"Health", 10}, {u"Immobilize", 11},
    {u"Immunity", 13}, {u"Invisibility", 12}, {u"Might", 14}, {u"None", 26}, {u"Poison", 15},
    {u"Polymorph", 16}, {u"Protection", 17}, {u"Reflecting", 18}, {u"Regeneration", 19}, {u"Stability", 20},
    {u"Stun", 21}, {u"Swiftness", 22}, {u"Vulnerability", 23}, {u"Waterbreathing", 24}, {u"Weakness", 25},
};
// 28: no schema entry
inline constexpr TokenPair TOKEN_ROWS_028[] = {
    {u"Combatant", 0}, {u"Death", 2}, {u"Downed", 3}, {u"StackSize", 4}, {u"TimeOut", 5},
};
// 29: Type
inline constexpr TokenPair TOKEN_ROWS_029[] = {
    {u"Boon", 0}, {u"Buff", 1}, {u"Condition", 2}, {u"Food", 3}, {u"Guild", 4}, {u"Item", 5},
    {u"Persistent", 6}, {u"Purchased", 7}, {u"Species", 8}, {u"Trait", 9}, {u"Transformation", 10},
    {u"Utility", 11},
};
// 30: no schema entry
inline constexpr TokenPair TOKEN_ROWS_030[] = {
    {u"Allies", 0}, {u"Enemies", 1}, {u"ZedovedoTurrets", 2}, {u"NecroMinions", 3}, {u"PartyMembers", 4},
    {u"Players", 5},
};
// 31: Flags
inline constexpr TokenPair TOKEN_ROWS_031[] = {
    {u"Fov", 1}, {u"RangeMax", 2}, {u"RangeMin", 4},
};
// 32: Attribute
inline constexpr TokenPair TOKEN_ROWS_032[] = {
    {u"None", 0}, {u"Power", 1}, {u"Precision", 2}, {u"Toughness", 3}, {u"Vitality", 4}, {u"CritDamage", 5},
    {u"Healing", 6}, {u"ConditionDmg", 7},
};
// 33: Type
inline constexpr TokenPair TOKEN_ROWS_033[] = {
    {u"ColorPicker", 0}, {u"DollButton", 1}, {u"Slider", 2},
};
// 34: AdjustmentType
inline constexpr TokenPair TOKEN_ROWS_034[] = {
    {u"Beard", 0}, {u"BodyType", 1}, {u"ChinLength", 2}, {u"Ears", 3}, {u"EyebrowAngle", 9},
    {u"EyebrowPlacement", 10}, {u"EyebrowSize", 11}, {u"EyeAngle", 12}, {u"EyeSize", 13}, {u"EyeSquint", 14},
    {u"Face", 4}, {u"HairColor2", 6}, {u"HairColor", 5}, {u"HairStyle", 7}, {u"JawWidth", 8},
    {u"LipsFullness", 15}, {u"LipsFullnessUpper", 16}, {u"LipsWidth", 17}, {u"NoseHeight", 20},
    {u"NoseHeightBridge", 21}, {u"NoseLength", 22}, {u"NoseWidth", 18}, {u"NoseWidthBridge", 19},
    {u"Scale", 23}, {u"SkinColor", 24}, {u"SkinPattern", 25}, {u"SkinPatternColor", 26}, {u"EyeBig", 27},
    {u"Cheeks", 28}, {u"LowerJaw", 29}, {u"HornsBig", 30}, {u"HornsSmall", 31}, {u"ChinWidth", 32},
    {u"CheeksUpper", 33}, {u"EyeOpenness", 34}, {u"EarTips", 35}, {u"EyeWidth", 36}, {u"Eyelid", 37},
};
// 35: Option, Flags
inline constexpr TokenPair TOKEN_ROWS_035[] = {
    {u"SettingsBackground", 1}, {u"UseFaceCamera", 2},
};
// 36: Slot
inline constexpr TokenPair TOKEN_ROWS_036[] = {
    {u"AquaticHead", 0}, {u"PvpAquaticHead", 40}, {u"ArmorBack", 1}, {u"ArmorChest", 2}, {u"ArmorFeet", 3},
    {u"ArmorHands", 4}, {u"ArmorHead", 5}, {u"ArmorLegs", 6}, {u"ArmorShoulders", 7}, {u"ClothingChest", 14},
    {u"ClothingFeet", 15}, {u"ClothingHands", 16}, {u"ClothingHead", 17}, {u"ClothingLegs", 18},
    {u"PvpArmorBack", 41}, {u"PvpArmorChest", 42}, {u"PvpArmorFeet", 43}, {u"PvpArmorHands", 44},
    {u"PvpArmorHead", 45}, {u"PvpArmorLegs", 46}, {u"PvpArmorShoulders", 47}, {u"CharmPrimary", 19},
    {u"CharmSecondary", 20}, {u"FingerPrimary", 21}, {u"FingerSecondary", 22}, {u"Neck", 23},
    {u"PvpCharmPrimary", 54}, {u"PvpCharmSecondary", 55}, {u"PvpFingerPrimary", 56},
    {u"PvpFingerSecondary", 57}, {u"PvpNeck", 58}, {u"WeaponAquaticA", 24}, {u"WeaponAquaticB", 25},
    {u"WeaponBundle", 26}, {u"WeaponShapeshiftPrimary", 27}, {u"WeaponShapeshiftSecondary", 28},
    {u"WeaponTerrestrialAPrimary", 29}, {u"WeaponTerrestrialASecondary", 30},
    {u"WeaponTerrestrialBPrimary", 31}, {u"WeaponTerrestrialBSecondary", 32}, {u"WeaponToy", 33},
    {u"PvpWeaponAquaticA", 48}, {u"PvpWeaponAquaticB", 49}, {u"PvpWeaponTerrestrialAPrimary", 50},
    {u"PvpWeaponTerrestrialASecondary", 51}, {u"PvpWeaponTerrestrialBPrimary", 52},
    {u"PvpWeaponTerrestrialBSecondary", 53}, {u"GatherForaging", 34}, {u"GatherLogging", 35},
    {u"GatherMining", 36}, {u"GatherForagingDefault", 37}, {u"GatherLoggingDefault", 38},
    {u"GatherMiningDefault", 39}, {u"EquipSlots", 59},
};
// 37: Type
inline constexpr TokenPair TOKEN_ROWS_037[] = {
    {u"None", 15}, {u"ZedovedoTurret", 0}, {u"FreezeGadget", 1}, {u"Generic", 2}, {u"ZivozaviMinion", 3},
    {u"DiruzoIllusion", 4}, {u"MinipetCompanion", 5}, {u"MinipetGladiator", 6}, {u"MonsterSkill", 7},
    {u"NecroMinion", 9}, {u"OwnedTurret", 10}, {u"PersonalTreasureGadget", 11}, {u"RaceSummon", 12},
    {u"DederaPet", 13}, {u"DederaSpirit", 14}, {u"Turret", 8},
};
// 38: no schema entry
inline constexpr TokenPair TOKEN_ROWS_038[] = {
    {u"Jog", 0}, {u"Run", 1}, {u"Walk", 2},
};
// 39: Profession, ProfessionFilter, PrereqProf, Type
inline constexpr TokenPair TOKEN_ROWS_039[] = {
    {u"None", 0}, {u"Raravaderudu", 6}, {u"Zedovedo", 3}, {u"Zivozavi", 1}, {u"Diruzo", 7},
    {u"Necromancer", 8}, {u"Dedera", 4}, {u"Thief", 5}, {u"Warrior", 2},
};
// 40: RaceFlags, ProfessionFlags
inline constexpr TokenPair TOKEN_ROWS_040[] = {
    {u"None", 1}, {u"Raravaderudu", 64}, {u"Zedovedo", 8}, {u"Zivozavi", 2}, {u"Diruzo", 128},
    {u"Necromancer", 256}, {u"Dedera", 16}, {u"Thief", 32}, {u"Warrior", 4},
};
// 41: ProfessionState, State
inline constexpr TokenPair TOKEN_ROWS_041[] = {
    {u"None", 0}, {u"ElementalAttunementFire", 1}, {u"ElementalAttunementWater", 2},
    {u"ElementalAttunementAir", 3}, {u"ElementalAttunementEarth", 4}, {u"WarriorAdrenalineStage1", 6},
    {u"WarriorAdrenalineStage2", 7}, {u"WarriorAdrenalineStage3", 8}, {u"Invalid", 9},
};
// 42: no schema entry
inline constexpr TokenPair TOKEN_ROWS_042[] = {
    {u"Instance", 0}, {u"Rally", 1}, {u"Revive", 2}, {u"Script", 3}, {u"Shrine", 4},
};
// 43: no schema entry
inline constexpr TokenPair TOKEN_ROWS_043[] = {
    {u"Skill", 0}, {u"World", 1},
};
// 44: RestrictionFlags
inline constexpr TokenPair TOKEN_ROWS_044[] = {
    {u"Female", 1}, {u"Male", 2}, {u"Zorod", 4}, {u"Rodor", 8}, {u"Human", 16}, {u"Zoze", 32},
    {u"Vidirar", 64}, {u"Raravaderudu", 256}, {u"Zedovedo", 128}, {u"Zivozavi", 512}, {u"Diruzo", 1024},
    {u"Necromancer", 2048}, {u"Dedera", 4096}, {u"Thief", 8192}, {u"Warrior", 16384},
};
// 45: Race
inline constexpr TokenPair TOKEN_ROWS_045[] = {
    {u"Zorod", 0}, {u"Rodor", 1}, {u"Human", 2}, {u"Zoze", 3}, {u"Vidirar", 4},
};
// 46: RaceFlags
inline constexpr TokenPair TOKEN_ROWS_046[] = {
    {u"Zorod", 1}, {u"Rodor", 2}, {u"Human", 4}, {u"Zoze", 8}, {u"Vidirar", 16},
};
// 47: Type
inline constexpr TokenPair TOKEN_ROWS_047[] = {
    {u"EnterCombat", 0}, {u"LeaveCombat", 1}, {u"Death", 2}, {u"Kill", 3}, {u"CallForHelp", 4}, {u"Alert", 5},
    {u"Special", 6}, {u"Greet", 7}, {u"PlayerEmoteGreeting", 8}, {u"PlayerEmoteSilly", 9},
    {u"PlayerEmoteCharge", 10}, {u"PlayerEmoteGoodbye", 11}, {u"PlayerEmoteTaunt", 12},
    {u"PlayerEmoteCheer", 13}, {u"PlayerEmoteBeckon", 14}, {u"PlayerEmoteInc", 15}, {u"PlayerEmoteNo", 16},
    {u"PlayerEmoteYes", 17}, {u"PlayerEmoteThreaten", 18}, {u"PlayerEmoteLaugh", 19},
    {u"PlayerEmotePoint", 20}, {u"PlayerEmotePonder", 21}, {u"PlayerEmoteSurprised", 22},
    {u"PlayerEmoteFlirt", 23}, {u"PlayerEmoteFollow", 24}, {u"PlayerEventLevelUp", 25},
    {u"PlayerEventDrunk", 26}, {u"PlayerEventOnCrit", 27}, {u"PlayerEventOnKillStreak", 28},
    {u"PlayerEventOnSlaughter", 29}, {u"PlayerEventKillBoss", 30}, {u"PlayerEventFindRareLoot", 31},
    {u"PlayerEventBeingRevived", 32}, {u"PlayerEventDeathStreak", 33}, {u"PlayerEventPlayerDefeat", 34},
    {u"PlayerEventOnDomination", 35}, {u"PlayerEventBeingDominated", 36}, {u"PlayerEventRevenge", 37},
    {u"PlayerEventCappingPoint", 38}, {u"PlayerEventLosingPoint", 39}, {u"PlayerEventPointLost", 40},
    {u"PlayerEventMatchStart", 41}, {u"PlayerEventLowTimer", 42}, {u"PlayerEventEnduranceLow", 43},
    {u"PlayerEventHealthLow", 44}, {u"PlayerEventHeavyBundle", 45}, {u"PlayerEventGatherRareMaterial", 46},
    {u"PlayerEventCraftingSuccess", 47}, {u"PlayerEventEventComplete", 48},
    {u"PlayerEventDungeonComplete", 49}, {u"PlayerEventQuestCompletion", 50},
    {u"PlayerEventAchievementUnlocked", 51}, {u"PlayerEventInitiateDialogue", 52},
    {u"PlayerEventCloseDialogue", 53}, {u"PlayerEventFireSiegeWeapon", 54},
    {u"PlayerEventFirstFamilyKill", 55}, {u"PlayerEventEnterCombat", 56}, {u"PlayerEventBreakMorale", 57},
    {u"PlayerEventReadBook", 58}, {u"PlayerEventEat", 59}, {u"PlayerEventDrink", 60},
    {u"PlayerEventRally", 61}, {u"PlayerEventKnockDownFoe", 62}, {u"PlayerEventLaunchFoe", 63},
    {u"PlayerEventStunFoe", 64}, {u"PlayerEventCallForHelp", 65}, {u"PlayerEventDiscoverSector", 66},
    {u"PlayerErrorNotEnoughEndurance", 68}, {u"PlayerErrorCannotEquip", 69},
    {u"PlayerErrorCannotEquipLevelNotHighEnough", 70}, {u"PlayerErrorCannotUse", 71},
    {u"PlayerErrorCannotUseNoTarget", 72}, {u"PlayerErrorInventoryFull", 73},
    {u"PlayerConditionGainBleeding", 74}, {u"PlayerConditionGainBlindness", 75},
    {u"PlayerConditionGainBurning", 76}, {u"PlayerConditionGainCripple", 78},
    {u"PlayerConditionGainDaze", 79}, {u"PlayerConditionGainFreeze", 77},
    {u"PlayerConditionGainImmobilize", 80}, {u"PlayerConditionGainPoison", 81},
    {u"PlayerConditionGainVulnerability", 82}, {u"PlayerConditionGainWeakness", 83},
    {u"PlayerBoonGainAegis", 84}, {u"PlayerBoonGainFury", 85}, {u"PlayerBoonGainHealth", 86},
    {u"PlayerBoonGainMight", 87}, {u"PlayerBoonGainProtection", 88}, {u"PlayerBoonGainRegeneration", 89},
    {u"PlayerBoonGainSwiftness", 90}, {u"PlayerWarriorAdrenalineFull", 91},
    {u"PlayerWarriorSkillIWillAvengeYou", 92}, {u"PlayerWarriorSkillForGreatJustice", 93},
    {u"PlayerWarriorSkillFaceMe", 94}, {u"PlayerWarriorSkillCoward", 95},
    {u"PlayerWarriorSkillShakeItOff", 96}, {u"PlayerWarriorSkillFearMe", 97},
    {u"PlayerWarriorSkillGoForTheEyes", 98}, {u"PlayerWarriorSkillHitThemFromBehind", 99},
    {u"PlayerWarriorSkillFlankThem", 100}, {u"PlayerWarriorSkillOnMyMark", 101},
    {u"PlayerWarriorSkillAvengeMe", 102}, {u"PlayerRaravaderuduEnterAttunementFire", 103},
    {u"PlayerRaravaderuduEnterAttunementAir", 104}, {u"PlayerRaravaderuduEnterAttunementEarth", 105},
    {u"PlayerRaravaderuduEnterAttunementWater", 106}, {u"PlayerRaravaderuduEnterAttunementNeutral", 107},
    {u"PlayerRaravaderuduNotEnoughEnergy", 108}, {u"PlayerNecromancerSummonMinion", 109},
    {u"PlayerNecromancerGainLifeForce", 110}, {u"PlayerNecromancerNotEnoughLifeForce", 111},
    {u"PlayerNecromancerMinionDeath", 112}, {u"PlayerDederaPetCommandAttack", 113},
    {u"PlayerDederaPetCommandStay", 114}, {u"PlayerDederaPetCommandCome", 115},
    {u"PlayerDederaPetModePassive", 116}, {u"PlayerDederaPetModeDefensive", 117},
    {u"PlayerDederaPetModeAggressive", 118}, {u"PlayerDederaPetDeath", 119}, {u"PlayerDederaRevivePet", 120},
    {u"PlayerDederaSkillIChooseYou", 121}, {u"PlayerDederaSkillRunThemDown", 122},
    {u"PlayerZedovedoNoSalvage", 123}, {u"PlayerZedovedoLowSalvage", 124},
    {u"PlayerZedovedoSkillSlickShoes", 125}, {u"PlayerZedovedoSkillHiddenBoxingGlove", 126},
    {u"PlayerZedovedoSkillDropBandageKit", 127}, {u"PlayerZedovedoSkillDropElixerOfPower", 128},
    {u"PlayerZedovedoSkillDeployDispenser", 129}, {u"PlayerZedovedoSkillDeployTurret", 130},
    {u"PlayerZedovedoSkillFinalCountdown", 131}, {u"PlayerZedovedoSkillSmellingSalts", 132},
    {u"PlayerZivozaviNotEnoughEnergy", 133}, {u"PlayerZivozaviSkillIChallengeYou", 134},
    {u"PlayerZivozaviSkillStandYourGround", 135}, {u"PlayerZivozaviSkillRally", 136},
    {u"PlayerZivozaviSkillSaveYourselves", 137}, {u"PlayerZivozaviSkillRetreat", 138},
    {u"PlayerZivozaviSkillTomeOfWrath1", 139}, {u"PlayerZivozaviSkillTomeOfWrath2", 140},
    {u"PlayerZivozaviSkillTomeOfWrath3", 141}, {u"PlayerZivozaviSkillTomeOfWrath4", 142},
    {u"PlayerZivozaviSkillTomeOfCourage1", 143}, {u"PlayerZivozaviSkillTomeOfCourage2", 144},
    {u"PlayerZivozaviSkillTomeOfCourage3", 145}, {u"PlayerZivozaviSkillTomeOfCourage4", 146},
    {u"PlayerThiefSkillSteal", 147}, {u"PlayerThiefSkillMug", 148}, {u"PlayerThiefNoInitiative", 149},
    {u"PlayerThiefSkillDidYouHearThat", 150}, {u"PlayerThiefSkillCower", 151},
    {u"PlayerDiruzoSkillInvisibleSwordsman", 152}, {u"PlayerDiruzoSkillSoothingImages", 153},
    {u"PlayerDiruzoSkillMantraOfStone", 154}, {u"PlayerDiruzoSkillMantraOfWind", 155},
    {u"PlayerDiruzoSkillMantraOfConcentration", 156}, {u"PlayerDiruzoSkillMantraOfResolve", 157},
    {u"PlayerDiruzoSkillMantraOfPersistence", 158}, {u"PlayerDiruzoSkillMantraOfRecovery", 159},
    {u"PlayerDiruzoSkillMindControl", 160}, {u"PlayerCommonSkillHelp", 161}, {u"PlayerPray", 162},
    {u"PlayerHumanSkillPrayerToValtor", 163}, {u"PlayerHumanSkillPrayerToMeliora", 164},
    {u"PlayerHumanSkillPrayerToLyrie", 165}, {u"PlayerHumanSkillPrayerToKoreth", 166},
    {u"PlayerHumanSkillPrayerToDaelis", 167}, {u"PlayerHumanSkillPrayerToGrimald", 168},
    {u"PlayerRodorWarcry", 169}, {u"PlayerEventUnlockUtility", 67}, {u"PlayerZorodBrag", 67},
    {u"PlayerZorodSkillDefensiveGolem", 67}, {u"PlayerZorodSkillGolemSuit", 67},
    {u"PlayerZorodSkillOffensiveGolem", 67}, {u"PlayerZorodSkillTechnobabble", 67},
    {u"PlayerRodorSkillArtilleryBarrage", 67}, {u"PlayerRodorSkillHiddenPistol", 67},
    {u"PlayerRodorSkillWarbandSupport", 67}, {u"PlayerConditionGainConfusion", 67},
    {u"PlayerConditionGainFear", 67}, {u"PlayerConditionGainRetaliation", 67},
    {u"PlayerZedovedoSKillBombKit", 67}, {u"PlayerZedovedoSkillDeployTurret", 67},
    {u"PlayerZedovedoSKillOverchargeTurret", 67}, {u"PlayerZedovedoSKillRocketBoots", 67},
    {u"PlayerEventCallTarget", 67}, {u"PlayerEventCallTargetAttacked", 67}, {u"PlayerEventCombo", 67},
    {u"PlayerEventFloat", 67}, {u"PlayerEventPvpVictory", 67}, {u"PlayerEventSink", 67},
    {u"PlayerEventTvTCaptureCamp", 67}, {u"PlayerEventTvTCaptureCastle", 67},
    {u"PlayerEventTvTCaptureKeep", 67}, {u"PlayerEventTvTCaptureTower", 67},
    {u"PlayerZivozaviJudgesIntervention", 67}, {u"PlayerZivozaviMeditate", 67},
    {u"PlayerZivozaviMercifulIntervention", 67}, {u"PlayerZivozaviSkillHoldTheLine", 67},
    {u"PlayerZivozaviSkillLineOfWarding", 67}, {u"PlayerZivozaviSkillTomeOfCourage5", 67},
    {u"PlayerZivozaviSkillTomeOfWrath5", 67}, {u"PlayerZivozaviVirtueCourage", 67},
    {u"PlayerZivozaviVirtueJustice", 67}, {u"PlayerZivozaviVirtueResolve", 67},
    {u"PlayerDiruzoSkillCryOfFrustration", 67}, {u"PlayerDiruzoSkillDiversion", 67},
    {u"PlayerDiruzoSkillInspirationActivate", 67}, {u"PlayerDiruzoSkillMindrend", 67},
    {u"PlayerDiruzoSkillReflection", 67}, {u"PlayerDiruzoSkillTimeWarp", 67},
    {u"PlayerNecromancerDeathShroudEnter", 67}, {u"PlayerNecromancerDoom", 67},
    {u"PlayerNecromancerMarkPower", 67}, {u"PlayerNecromancerWellBlood", 67},
    {u"PlayerNecromancerWellCorruption", 67}, {u"PlayerNecromancerWellDarkness", 67},
    {u"PlayerNecromancerWellSuffering", 67}, {u"PlayerZozeSkillBear", 67}, {u"PlayerZozeSkillOwl", 67},
    {u"PlayerZozeSkillRaven", 67}, {u"PlayerZozeSkillSnowLeopard", 67}, {u"PlayerZozeSkillWolf", 67},
    {u"PlayerZozeSkillWurm", 67}, {u"PlayerDederaSkillGuard", 67}, {u"PlayerDederaSkillProtectMe", 67},
    {u"PlayerDederaSkillSearchRescue", 67}, {u"PlayerDederaSkillSickEm", 67}, {u"PlayerDederaSkillSwap", 67},
    {u"PlayerVidirarSkillDruidSpirit", 67}, {u"PlayerVidirarSkillHealingSeed", 67},
    {u"PlayerVidirarSkillSeedTurret", 67}, {u"PlayerVidirarSkillTakeRoot", 67},
    {u"PlayerVidirarSkillThornWolf", 67}, {u"PlayerThiefSkillBlindingPowder", 67},
    {u"PlayerThiefSkillRollforInitiative", 67}, {u"PlayerThiefSkillSignetAgility", 67},
    {u"PlayerThiefSkillThievesGuild", 67}, {u"PlayerWarriorAdrenalineStageOne", 67},
    {u"PlayerWarriorAdrenalineStageTwo", 67},
};
// 48: Flags
inline constexpr TokenPair TOKEN_ROWS_048[] = {
    {u"NoAudioDucking", 1}, {u"NoSkip", 2}, {u"CreatureCodec", 8},
};
// 49: Collectible, Flags
inline constexpr TokenPair TOKEN_ROWS_049[] = {
    {u"Disable", 1},
};
// 50: Type
inline constexpr TokenPair TOKEN_ROWS_050[] = {
    {u"Default", 0}, {u"Cloth", 1}, {u"Leather", 2}, {u"Metal", 3},
};
// 51: no schema entry
inline constexpr TokenPair TOKEN_ROWS_051[] = {
    {u"EqualTo", 0}, {u"GreaterThan", 1}, {u"GreaterThanEqualTo", 2}, {u"LessThan", 3},
    {u"LessThanEqualTo", 4},
};
// 52: Type
inline constexpr TokenPair TOKEN_ROWS_052[] = {
    {u"ContractNpc", 0}, {u"Food", 1}, {u"Generic", 2}, {u"Immediate", 3}, {u"PotionEndurance", 2},
    {u"PotionHealth", 2}, {u"Megaphone", 4}, {u"Transmutation", 5}, {u"Unlock", 6}, {u"Utility", 7},
};
// 53: Compatibility
inline constexpr TokenPair TOKEN_ROWS_053[] = {
    {u"Creature", 0}, {u"Gadget", 1},
};
// 54: Flags
inline constexpr TokenPair TOKEN_ROWS_054[] = {
    {u"ValidateCast", 1}, {u"MapWide", 2},
};
// 55: Type
inline constexpr TokenPair TOKEN_ROWS_055[] = {
    {u"Instanced", 0}, {u"Shared", 1},
};
// 56: no schema entry
inline constexpr TokenPair TOKEN_ROWS_056[] = {
    {u"All", 0}, {u"Losers", 1}, {u"Secondaries", 2}, {u"Winners", 3},
};
// 57: ParticipationMode
inline constexpr TokenPair TOKEN_ROWS_057[] = {
    {u"Solo", 0}, {u"SoloGroup", 1}, {u"Multi", 2}, {u"Scene", 3}, {u"None", 4},
};
// 58: Icon
inline constexpr TokenPair TOKEN_ROWS_058[] = {
    {u"Charm", 0}, {u"Bargain", 1}, {u"Deceive", 2}, {u"Inspire", 3}, {u"Reason", 4}, {u"Rebuke", 5},
    {u"EventStart", 6}, {u"Boast", 7}, {u"Intimidate", 8}, {u"Insult", 9}, {u"SkillChallenge", 10},
    {u"SkillChallengeComplete", 11}, {u"Back", 12}, {u"Continue", 13}, {u"Exit", 14}, {u"Exposition", 15},
    {u"Fight", 16}, {u"Important", 17}, {u"Offer", 18}, {u"Quest", 19}, {u"Request", 20}, {u"Vendor", 21},
    {u"VendorKarma", 22}, {u"Waypoint", 23}, {u"Agree", 13}, {u"Ask", 15}, {u"Goodbye", 14}, {u"Item", 21},
    {u"No", 12}, {u"Volunteer", 13}, {u"Yes", 13},
};
// 59: Aggregation
inline constexpr TokenPair TOKEN_ROWS_059[] = {
    {u"None", 0}, {u"Vote", 1}, {u"Winners", 2},
};
// 60: Flags
inline constexpr TokenPair TOKEN_ROWS_060[] = {
    {u"AutoExecute", 1}, {u"Exit", 2}, {u"HideTimer", 4}, {u"Start", 8}, {u"VoteTerminateOnTally", 16},
};
// 61: Diplomacy, Flags
inline constexpr TokenPair TOKEN_ROWS_061[] = {
    {u"Aggregate", 1}, {u"Default", 2}, {u"Hidden", 4}, {u"Loser", 8}, {u"OnDeath", 16}, {u"OnRes", 32},
    {u"OnSkill", 64}, {u"PayCost", 128}, {u"Winner", 256},
};
// 62: Type
inline constexpr TokenPair TOKEN_ROWS_062[] = {
    {u"Coin", 0}, {u"Karma", 1},
};
// 63: Type
inline constexpr TokenPair TOKEN_ROWS_063[] = {
    {u"Armorsmith", 0}, {u"Cook", 1}, {u"Enchanter", 2}, {u"Huntsman", 3}, {u"Jeweler", 4},
    {u"Leatherworker", 5}, {u"Tailor", 6}, {u"Weaponsmith", 7},
};
// 64: Flags
inline constexpr TokenPair TOKEN_ROWS_064[] = {
    {u"Armorsmith", 1}, {u"AutoLearned", 256}, {u"Cook", 2}, {u"Enchanter", 4}, {u"Huntsman", 8},
    {u"Jeweler", 16}, {u"Leatherworker", 32}, {u"Tailor", 64}, {u"UnlockOnly", 512}, {u"Weaponsmith", 128},
};
// 65: Type
inline constexpr TokenPair TOKEN_ROWS_065[] = {
    {u"Amulet", 0}, {u"Bag", 1}, {u"Boots", 2}, {u"Coat", 3}, {u"Component", 4}, {u"Dessert", 5},
    {u"Earring", 6}, {u"Food", 7}, {u"Gloves", 8}, {u"Helm", 9}, {u"IngredientCooking", 10},
    {u"Inscription", 11}, {u"Insignia", 12}, {u"Jewel", 13}, {u"Leggings", 14}, {u"Meal", 15},
    {u"Potion", 16}, {u"Refinement", 17}, {u"Ring", 18}, {u"Seasoning", 19}, {u"Shoulders", 20},
    {u"Snack", 21}, {u"Soup", 22}, {u"UpgradeComponent", 23}, {u"WeaponAxe", 24}, {u"WeaponBowLong", 25},
    {u"WeaponBowShort", 26}, {u"WeaponDagger", 27}, {u"WeaponFocus", 28}, {u"WeaponGreatsword", 29},
    {u"WeaponHammer", 30}, {u"WeaponHarpoon", 31}, {u"WeaponMace", 32}, {u"WeaponPistol", 33},
    {u"WeaponRifle", 34}, {u"WeaponScepter", 35}, {u"WeaponShield", 36}, {u"WeaponSpeargun", 37},
    {u"WeaponStaff", 38}, {u"WeaponSword", 39}, {u"WeaponTorch", 40}, {u"WeaponTrident", 41},
    {u"WeaponWarhorn", 42},
};
// 66: Flags
inline constexpr TokenPair TOKEN_ROWS_066[] = {
    {u"ShareAgro", 1}, {u"ShareHate", 2},
};
// 67: DamageType, Type
inline constexpr TokenPair TOKEN_ROWS_067[] = {
    {u"Choking", 0}, {u"Falling", 1}, {u"Fire", 2}, {u"Ice", 3}, {u"Lightning", 4}, {u"Physical", 5},
    {u"SiegeAntiDoor", 6}, {u"SiegeAntiSiege", 7}, {u"SiegeAntiWall", 8},
};
// 68: AttributeRequirement
inline constexpr TokenPair TOKEN_ROWS_068[] = {
    {u"None", 3}, {u"Unpredictable", 0}, {u"Dominant", 1}, {u"Extreme", 2},
};
// 69: Type
inline constexpr TokenPair TOKEN_ROWS_069[] = {
    {u"None", 9}, {u"Bargain", 0}, {u"Boast", 1}, {u"Charm", 2}, {u"Deceive", 3}, {u"Inspire", 4},
    {u"Insult", 5}, {u"Intimidate", 6}, {u"Reason", 7}, {u"Rebuke", 8},
};
// 70: Type
inline constexpr TokenPair TOKEN_ROWS_070[] = {
    {u"Audio", 0}, {u"Compound", 1}, {u"Decal", 2}, {u"Emitter", 3}, {u"Flux", 4}, {u"Material", 5},
    {u"Model", 6}, {u"PostProc", 7}, {u"Shake", 8}, {u"ShakeSpring", 9}, {u"Streak", 10}, {u"Team", 11},
};
// 71: Flags
inline constexpr TokenPair TOKEN_ROWS_071[] = {
    {u"CreateDetached", 1}, {u"ReportMapWide", 2}, {u"EnableDebugVis", 4}, {u"UseRenderTarget", 8},
};
// 72: Operation
inline constexpr TokenPair TOKEN_ROWS_072[] = {
    {u"Add", 0}, {u"Blend", 1}, {u"File", 2}, {u"Mod2x", 3}, {u"Outline", 4}, {u"RimLight", 5},
    {u"Transparent", 6},
};
// 73: Flags
inline constexpr TokenPair TOKEN_ROWS_073[] = {
    {u"ApplyToLinked", 1},
};
// 74: Flags
inline constexpr TokenPair TOKEN_ROWS_074[] = {
    {u"GlobalShake", 1},
};
// 75: Flags
inline constexpr TokenPair TOKEN_ROWS_075[] = {
    {u"RandomDirection", 1}, {u"VelocityFalloff", 2},
};
// 76: Flags
inline constexpr TokenPair TOKEN_ROWS_076[] = {
    {u"DoNotFadeWeapons", 1}, {u"DoNotFadeStowedWeapons", 2}, {u"Looping", 4}, {u"Targeted", 8},
};
// 77: Flags
inline constexpr TokenPair TOKEN_ROWS_077[] = {
    {u"Looping", 1},
};
// 78: EvasionFlags
inline constexpr TokenPair TOKEN_ROWS_078[] = {
    {u"Extreme", 1}, {u"Fly", 2}, {u"Hop", 4}, {u"Sidestep", 8},
};
// 79: no schema entry
inline constexpr TokenPair TOKEN_ROWS_079[] = {
    {u"ClientOnly", 1},
};
// 80: Flags
inline constexpr TokenPair TOKEN_ROWS_080[] = {
    {u"Dungeon", 1}, {u"RewardOverride", 2}, {u"GroupEvent", 4}, {u"HideDisplayLocation", 8},
    {u"MapWide", 16}, {u"MetaEvent", 32},
};
// 81: Conditions, Flags
inline constexpr TokenPair TOKEN_ROWS_081[] = {
    {u"PreparationPhase", 1},
};
// 82: no schema entry
inline constexpr TokenPair TOKEN_ROWS_082[] = {
    {u"None", 0}, {u"Success", 1}, {u"Failure", 2},
};
// 83: Type
inline constexpr TokenPair TOKEN_ROWS_083[] = {
    {u"Experience", 0}, {u"Gold", 1}, {u"Karma", 2}, {u"Points", 3},
};
// 84: RequirementType
inline constexpr TokenPair TOKEN_ROWS_084[] = {
    {u"CollectiveFailure", 0}, {u"OptionalHidden", 1}, {u"OptionalVisible", 2}, {u"Required", 3},
};
// 85: Formation
inline constexpr TokenPair TOKEN_ROWS_085[] = {
    {u"None", 0}, {u"Adjacent", 1}, {u"BoxBehind3x", 2}, {u"BoxSurround", 3}, {u"Circle", 4}, {u"Diamond", 5},
    {u"SingleFile", 6},
};
// 86: Gadget, Flags
inline constexpr TokenPair TOKEN_ROWS_086[] = {
    {u"MovingPlatform", 1}, {u"RenownResourceNode", 2},
};
// 87: Gadget, Flags
inline constexpr TokenPair TOKEN_ROWS_087[] = {
    {u"RenownResourceNode", 1},
};
// 88: Type
inline constexpr TokenPair TOKEN_ROWS_088[] = {
    {u"None", 0}, {u"Breakable", 1}, {u"CapturePoint", 2}, {u"Container", 3}, {u"CraftingStation", 4},
    {u"Gate", 5}, {u"Lever", 6}, {u"Meter", 7}, {u"OnOff", 8}, {u"PropBoss", 9}, {u"Redirector", 10},
    {u"ResShrine", 11}, {u"ResourceNode", 12}, {u"Simple", 13}, {u"TeamControl", 15}, {u"Turret", 16},
    {u"TvtSiegeSite", 17},
};
// 89: Flags, DamageAdjustment
inline constexpr TokenPair TOKEN_ROWS_089[] = {
    {u"AnimationOverride", 1}, {u"BlockFriendlyProjectiles", 2}, {u"CollisionEjectsChars", 4},
    {u"HasEmblem", 8}, {u"HealthVisible", 16}, {u"InstanceOwnerOnly", 32}, {u"MissilesAlwaysHover", 64},
    {u"NameVisible", 128}, {u"NoCameraCollision", 256}, {u"NoCollider", 512}, {u"NoDamage", 1024},
    {u"NPCOnly", 2048}, {u"OwnerOnly", 4096}, {u"ReportedMapWide", 8192}, {u"ScaleStatsByLevel", 16384},
    {u"SiegeDamageOnly", 32768}, {u"Usable", 65536},
};
// 90: Flags
inline constexpr TokenPair TOKEN_ROWS_090[] = {
    {u"StartDestroyed", 1}, {u"NoHitAnimation", 2},
};
// 91: Type
inline constexpr TokenPair TOKEN_ROWS_091[] = {
    {u"Basic", 0},
};
// 92: Activate, Deactivate, Flags
inline constexpr TokenPair TOKEN_ROWS_092[] = {
    {u"IgnoreProps", 1}, {u"RateBlockable", 2}, {u"HideRadius", 4}, {u"PlayersOnly", 8},
};
// 93: Flags
inline constexpr TokenPair TOKEN_ROWS_093[] = {
    {u"DestroyOnLoot", 1},
};
// 94: Flags
inline constexpr TokenPair TOKEN_ROWS_094[] = {
    {u"StartsClosed", 1}, {u"StartsLocked", 2},
};
// 95: Flags
inline constexpr TokenPair TOKEN_ROWS_095[] = {
    {u"StartsOn", 1},
};
// 96: TargetType
inline constexpr TokenPair TOKEN_ROWS_096[] = {
    {u"Location", 0}, {u"NearestTarget", 1}, {u"RandomTarget", 2}, {u"Self", 3}, {u"Untargeted", 4},
};
// 97: Flags
inline constexpr TokenPair TOKEN_ROWS_097[] = {
    {u"StartsInactive", 1},
};
// 98: Flags
inline constexpr TokenPair TOKEN_ROWS_098[] = {
    {u"SparkleWhenActive", 2}, {u"SwapAnims", 1}, {u"RenownResourceNode", 4},
};
// 99: Flags
inline constexpr TokenPair TOKEN_ROWS_099[] = {
    {u"NoRotate", 1}, {u"RotateWhileFiring", 2}, {u"StartInactive", 4}, {u"TargetAllies", 8},
    {u"RelaxedTargeting", 16},
};
// 100: Type
inline constexpr TokenPair TOKEN_ROWS_100[] = {
    {u"AreaOfEffect", 0}, {u"NearestTarget", 1}, {u"RandomTarget", 2}, {u"Owned", 3}, {u"Untargeted", 4},
};
// 101: Type, GatherType
inline constexpr TokenPair TOKEN_ROWS_101[] = {
    {u"Foraging", 0}, {u"Logging", 1}, {u"Mining", 2}, {u"None", 3},
};
// 102: Permission
inline constexpr TokenPair TOKEN_ROWS_102[] = {
    {u"Admin", 0}, {u"ChatMemberRead", 1}, {u"ChatMemberTalk", 2}, {u"ChatOfficerRead", 3},
    {u"ChatOfficerTalk", 4}, {u"DepositStash", 5}, {u"DepositTrove", 6}, {u"DisplayEmblem", 7},
    {u"DisplayGuildTag", 8}, {u"EditEmblem", 10}, {u"EditMotd", 12}, {u"EditRank", 13}, {u"EditUpgrade", 9},
    {u"None", 14}, {u"StartingRole", 15}, {u"UpgradeActivate", 16}, {u"UpgradeQueue", 11},
    {u"WithdrawStash", 17}, {u"WithdrawTrove", 18},
};
// 103: CategoryType
inline constexpr TokenPair TOKEN_ROWS_103[] = {
    {u"Architecture", 0}, {u"ArtOfWar", 1}, {u"Economy", 2}, {u"Politics", 3},
};
// 104: Flags
inline constexpr TokenPair TOKEN_ROWS_104[] = {
    {u"DevOnly", 1},
};
// 105: Flags
inline constexpr TokenPair TOKEN_ROWS_105[] = {
    {u"DailyLogin", 1}, {u"Dungeon", 2}, {u"Event", 4}, {u"Gift", 8}, {u"PvpMatch", 16},
};
// 106: UpgradeType
inline constexpr TokenPair TOKEN_ROWS_106[] = {
    {u"BankBag", 0}, {u"Boost", 1}, {u"Consumable", 2}, {u"Queue", 3}, {u"QueueOutsource", 4},
    {u"ResearchLevel", 5}, {u"Unlock", 6},
};
// 107: Type
inline constexpr TokenPair TOKEN_ROWS_107[] = {
    {u"Default", 0}, {u"Influence", 1}, {u"Tvt", 2},
};
// 108: Flags
inline constexpr TokenPair TOKEN_ROWS_108[] = {
    {u"DontAbortPreviousActions", 1}, {u"InterruptsBehavior", 2}, {u"InterruptsScene", 4}, {u"Master", 8},
};
// 109: Type
inline constexpr TokenPair TOKEN_ROWS_109[] = {
    {u"Function", 0}, {u"Manual", 1}, {u"Situation", 2},
};
// 110: ResumePolicy
inline constexpr TokenPair TOKEN_ROWS_110[] = {
    {u"AbortAction", 0}, {u"RestartAction", 1}, {u"RestartHandler", 2}, {u"ResumeAction", 3},
};
// 111: Flags
inline constexpr TokenPair TOKEN_ROWS_111[] = {
    {u"ShowHotkeyOverlay", 1}, {u"ShowWhileDowned", 2},
};
// 112: Hotkey
inline constexpr TokenPair TOKEN_ROWS_112[] = {
    {u"AutoRun", 0}, {u"CameraZoomIn", 2}, {u"CameraZoomOut", 3}, {u"CycleWeaponSets", 5}, {u"FreeCamera", 1},
    {u"HoldTargetLock", 6}, {u"Interact", 7}, {u"Logout", 8}, {u"MoveDownWalk", 9}, {u"MoveUp", 10},
    {u"OpenAccessMenu", 11}, {u"OpenChat", 12}, {u"OpenHeroDialog", 14}, {u"OpenInventory", 15},
    {u"OpenKennel", 27}, {u"OpenPartyDialog", 17}, {u"OpenWorldMap", 21}, {u"OpenQuestJournal", 20},
    {u"Options", 16}, {u"ProfessionSkill1", 50}, {u"ProfessionSkill2", 51}, {u"ProfessionSkill3", 52},
    {u"ProfessionSkill4", 53}, {u"Reply", 22}, {u"ReverseCamera", 23}, {u"Screenshot", 24},
    {u"ShowEnemyNames", 25}, {u"ShowFriendlyNames", 26}, {u"SkillMain1", 40}, {u"SkillMain2", 41},
    {u"SkillMain3", 42}, {u"SkillOffhand1", 43}, {u"SkillOffhand2", 44}, {u"SkillHeal", 45},
    {u"SkillUtility1", 46}, {u"SkillUtility2", 47}, {u"SkillUtility3", 48}, {u"SkillElite", 49},
    {u"StartCommand", 4}, {u"StrafeLeft", 28}, {u"StrafeRight", 29}, {u"TargetNearestEnemy", 30},
    {u"TargetNearestFriendly", 31}, {u"TargetNextEnemy", 32}, {u"TargetNextFriendly", 33},
    {u"ToggleChat", 34}, {u"ToggleCombatStance", 35}, {u"ToggleLanguage", 36}, {u"TurnLeft", 37},
    {u"TurnRight", 38}, {u"UseEnergyPotion", 39}, {u"WalkBackward", 54}, {u"WalkForward", 56},
    {u"WalkFlip", 55}, {u"TvtScore", 57},
};
// 113: BindType
inline constexpr TokenPair TOKEN_ROWS_113[] = {
    {u"Creature", 0}, {u"Gadget", 1},
};
// 114: Flags
inline constexpr TokenPair TOKEN_ROWS_114[] = {
    {u"Hidden", 1},
};
// 115: Type
inline constexpr TokenPair TOKEN_ROWS_115[] = {
    {u"Dungeon", 0}, {u"DungeonStory", 1}, {u"HomeInstance", 2}, {u"Quest", 3},
};
// 116: Flags
inline constexpr TokenPair TOKEN_ROWS_116[] = {
    {u"Stackable", 1},
};
// 117: Type
inline constexpr TokenPair TOKEN_ROWS_117[] = {
    {u"BagSlot", 0}, {u"BankTab", 1}, {u"CraftingRecipe", 2}, {u"Dye", 3},
};
// 118: Type
inline constexpr TokenPair TOKEN_ROWS_118[] = {
    {u"Default", 0}, {u"GiftBox", 1},
};
// 119: Flags
inline constexpr TokenPair TOKEN_ROWS_119[] = {
    {u"CashShop", 1}, {u"MonsterOnly", 2}, {u"NoExport", 4}, {u"NoSalvage", 8}, {u"NoSell", 16},
    {u"NoTrade", 32}, {u"NotUpgradeable", 64}, {u"PvpOnly", 128}, {u"Unique", 256},
};
// 120: Flags
inline constexpr TokenPair TOKEN_ROWS_120[] = {
    {u"UnlimitedUses", 1},
};
// 121: Flags
inline constexpr TokenPair TOKEN_ROWS_121[] = {
    {u"Stackable", 1},
};
// 122: Type
inline constexpr TokenPair TOKEN_ROWS_122[] = {
    {u"Default", 0}, {u"RentableContractNpc", 1}, {u"Salvage", 2},
};
// 123: ItemRarity, Rarity
inline constexpr TokenPair TOKEN_ROWS_123[] = {
    {u"Junk", 0}, {u"Basic", 1}, {u"Common", 2}, {u"Uncommon", 3}, {u"Rare", 4}, {u"Exotic", 5},
    {u"Legendary", 6},
};
// 124: Rentable, RestrictionFlags
inline constexpr TokenPair TOKEN_ROWS_124[] = {
    {u"Female", 1}, {u"Male", 2}, {u"Zorod", 4}, {u"Rodor", 8}, {u"Human", 16}, {u"Zoze", 32},
    {u"Vidirar", 64}, {u"Raravaderudu", 256}, {u"Zedovedo", 128}, {u"Zivozavi", 512}, {u"Diruzo", 1024},
    {u"Necromancer", 2048}, {u"Dedera", 4096}, {u"Thief", 8192}, {u"Warrior", 16384},
};
// 125: DefenseScale, PowerScale, GoldScale
inline constexpr TokenPair TOKEN_ROWS_125[] = {
    {u"ItemLevel", 1}, {u"Manual", 0}, {u"PlayerLevel", 2},
};
// 126: RentableType
inline constexpr TokenPair TOKEN_ROWS_126[] = {
    {u"Gameplay", 0}, {u"Persistent", 1},
};
// 127: Type, ItemType
inline constexpr TokenPair TOKEN_ROWS_127[] = {
    {u"Armor", 0}, {u"Back", 1}, {u"Bag", 2}, {u"Consumable", 3}, {u"Container", 4}, {u"CraftingMaterial", 5},
    {u"Gathering", 6}, {u"Gizmo", 7}, {u"Key", 8}, {u"MiniDeck", 9}, {u"MiniOrder", 10}, {u"Minipet", 11},
    {u"Page", 12}, {u"Tool", 13}, {u"TraitGuide", 14}, {u"Trinket", 15}, {u"Trophy", 16},
    {u"UpgradeComponent", 17}, {u"Weapon", 18},
};
// 128: Flags
inline constexpr TokenPair TOKEN_ROWS_128[] = {
    {u"ArmorHeavy", 1}, {u"ArmorLight", 2}, {u"ArmorMedium", 4}, {u"Trinket", 8}, {u"WeaponAxe", 16},
    {u"WeaponBowLong", 32}, {u"WeaponBowShort", 64}, {u"WeaponDagger", 128}, {u"WeaponFocus", 256},
    {u"WeaponGreatsword", 512}, {u"WeaponHammer", 1024}, {u"WeaponHarpoon", 2048}, {u"WeaponMace", 4096},
    {u"WeaponPistol", 8192}, {u"WeaponRifle", 16384}, {u"WeaponScepter", 32768}, {u"WeaponShield", 65536},
    {u"WeaponSpeargun", 131072}, {u"WeaponStaff", 262144}, {u"WeaponSword", 524288},
    {u"WeaponTorch", 1048576}, {u"WeaponTrident", 2097152}, {u"WeaponWarhorn", 4194304},
};
// 129: Flags
inline constexpr TokenPair TOKEN_ROWS_129[] = {
    {u"HasEmblem", 1}, {u"InstanceOwnerOnly", 2}, {u"OwnerFriendsOnly", 8}, {u"OwnerOnly", 4},
};
// 130: no schema entry
inline constexpr TokenPair TOKEN_ROWS_130[] = {
    {u"Finisher", 1},
};
// 131: Flags
inline constexpr TokenPair TOKEN_ROWS_131[] = {
    {u"Pose", 1}, {u"Fidget", 2}, {u"Gesture", 4}, {u"FacePose", 8}, {u"FaceGesture", 16},
};
// 132: Flags, Options
inline constexpr TokenPair TOKEN_ROWS_132[] = {
    {u"Player", 1}, {u"WholeBody", 2}, {u"Override", 4}, {u"NotForAutogeneration", 8},
};
// 133: Target
inline constexpr TokenPair TOKEN_ROWS_133[] = {
    {u"Player", 0}, {u"InstanceOwner", 1},
};
// 134: Type
inline constexpr TokenPair TOKEN_ROWS_134[] = {
    {u"Complete", 1}, {u"Incomplete", 0},
};
// 135: BodyEmote
inline constexpr TokenPair TOKEN_ROWS_135[] = {
    {u"neutrala", 0}, {u"neutralb", 1}, {u"neutralc", 2}, {u"angrya", 3}, {u"happya", 4}, {u"threatena", 5},
    {u"pondera", 6}, {u"injureda", 7}, {u"sada", 8}, {u"scareda", 9}, {u"ugmidle", 10}, {u"line1", 11},
    {u"line2", 12}, {u"line3", 13}, {u"line4", 14}, {u"line5", 15}, {u"line6", 16}, {u"line7", 17},
    {u"line8", 18},
};
// 136: FacialEmote
inline constexpr TokenPair TOKEN_ROWS_136[] = {
    {u"ugmidle", 0},
};
// 137: no schema entry
inline constexpr TokenPair TOKEN_ROWS_137[] = {
    {u"CanHitAlly", 1}, {u"DestroyOnLand", 4}, {u"IsFatMissile", 8}, {u"IsMagic", 16}, {u"TracksTarget", 2},
};
// 138: MoodMusic
inline constexpr TokenPair TOKEN_ROWS_138[] = {
    {u"Creepy", 0}, {u"Foreboding", 1}, {u"Grief", 2}, {u"Happy", 3}, {u"Heroic", 4}, {u"Introspective", 5},
    {u"Love", 6}, {u"Mysterious", 7}, {u"Peaceful", 8}, {u"Silence", 9}, {u"Triumph", 10}, {u"Urgency", 11},
    {u"NoneSet", 12},
};
// 139: Type
inline constexpr TokenPair TOKEN_ROWS_139[] = {
    {u"Placeholder", 0}, {u"Player", 1}, {u"Species", 2},
};
// 140: PlayerType
inline constexpr TokenPair TOKEN_ROWS_140[] = {
    {u"Standard", 0}, {u"MostCharming", 1}, {u"MostDignified", 2}, {u"MostFerocious", 3},
    {u"LeastCharming", 4}, {u"LeastDignified", 5}, {u"LeastFerocious", 6},
};
// 141: Race
inline constexpr TokenPair TOKEN_ROWS_141[] = {
    {u"Zorod", 0}, {u"Rodor", 1}, {u"Human", 2}, {u"Zoze", 3}, {u"Vidirar", 4}, {u"Other", 5},
};
// 142: Options, Race
inline constexpr TokenPair TOKEN_ROWS_142[] = {
    {u"Zorod", 1}, {u"Rodor", 2}, {u"Human", 4}, {u"Zoze", 8}, {u"Vidirar", 16}, {u"Other", 32},
};
// 143: Race
inline constexpr TokenPair TOKEN_ROWS_143[] = {
    {u"Male", 1}, {u"Female", 2}, {u"Other", 4}, {u"None", 4},
};
// 144: Type
inline constexpr TokenPair TOKEN_ROWS_144[] = {
    {u"Cylinder", 0}, {u"Multipoint", 1}, {u"Point", 2}, {u"Poly", 3}, {u"Sphere", 4},
};
// 145: Flags
inline constexpr TokenPair TOKEN_ROWS_145[] = {
    {u"Looping", 1},
};
// 146: Flags, Answer
inline constexpr TokenPair TOKEN_ROWS_146[] = {
    {u"ShowZorod", 1}, {u"ShowRodor", 2}, {u"ShowHuman", 4}, {u"ShowZoze", 8}, {u"ShowVidirar", 16},
    {u"ShowAllProfessions", 8192}, {u"ShowRaravaderudu", 64}, {u"ShowZedovedo", 32}, {u"ShowDiruzo", 256},
    {u"ShowNecromancer", 512}, {u"ShowDedera", 1024}, {u"ShowThief", 2048}, {u"ShowZivozavi", 128},
    {u"ShowWarrior", 4096},
};
// 147: Flags
inline constexpr TokenPair TOKEN_ROWS_147[] = {
    {u"HideBirds", 1}, {u"ShowCinematic", 2}, {u"RenownReward", 4},
};
// 148: no schema entry
inline constexpr TokenPair TOKEN_ROWS_148[] = {
    {u"None", 0}, {u"Bronze", 1}, {u"Silver", 2}, {u"Gold", 3},
};
// 149: Type
inline constexpr TokenPair TOKEN_ROWS_149[] = {
    {u"Cave", 0}, {u"Default", 1}, {u"Elevator", 2}, {u"Ramp", 3}, {u"Stairs", 4},
};
// 150: Type
inline constexpr TokenPair TOKEN_ROWS_150[] = {
    {u"Player", 0}, {u"Monster", 1},
};
// 151: DevelopmentFlags
inline constexpr TokenPair TOKEN_ROWS_151[] = {
    {u"ArtBugReady", 1}, {u"ContentBugReady", 2}, {u"AlphaTestReady", 4},
};
// 152: Flags
inline constexpr TokenPair TOKEN_ROWS_152[] = {
    {u"Dungeon", 1}, {u"HideNpcLevels", 2}, {u"LockTimeOfDay", 4}, {u"OverrideTimeOfDay", 8},
    {u"PublicMapBoundary", 16}, {u"SmallSectorFont", 32}, {u"TestMap", 64}, {u"TrackProgress", 128},
};
// 153: PvpFlags
inline constexpr TokenPair TOKEN_ROWS_153[] = {
    {u"Activity", 1}, {u"TournamentLegal", 2},
};
// 154: PvpGameType
inline constexpr TokenPair TOKEN_ROWS_154[] = {
    {u"AttackDefend", 0}, {u"BaseAssault", 1}, {u"Bombard", 2}, {u"Breakout", 3}, {u"Collection", 4},
    {u"Conquest", 5}, {u"CaptureTheFlag", 6}, {u"Lobby", 7}, {u"StreamOfMans", 8}, {u"TeamDeathMatch", 9},
    {u"TugOfWar", 10}, {u"Zombies", 11}, {u"None", 12},
};
// 155: InfoInstruction, Flags
inline constexpr TokenPair TOKEN_ROWS_155[] = {
    {u"HideArea", 1}, {u"HideContinent", 2}, {u"HideDisciplineArmorsmith", 4}, {u"HideDisciplineCook", 8},
    {u"HideDisciplineEnchanter", 16}, {u"HideDisciplineHuntsman", 32}, {u"HideDisciplineJeweler", 64},
    {u"HideDisciplineLeatherworker", 128}, {u"HideDisciplineTailor", 256},
    {u"HideDisciplineWeaponsmith", 512}, {u"HideHeightArrows", 1024}, {u"HideInstanceGuest", 2048},
    {u"HideProfessionRaravaderudu", 4096}, {u"HideProfessionZedovedo", 8192},
    {u"HideProfessionZivozavi", 16384}, {u"HideProfessionDiruzo", 32768},
    {u"HideProfessionNecromancer", 65536}, {u"HideProfessionDedera", 131072},
    {u"HideProfessionThief", 262144}, {u"HideProfessionWarrior", 524288}, {u"HideRegion", 1048576},
    {u"HideSector", 2097152}, {u"MapOverlay", 4194304}, {u"NoCompassSticky", 8388608},
    {u"PrimaryEvent", 16777216}, {u"ShowOnAllFloors", 33554432}, {u"ShowThroughObjects", 67108864},
    {u"UseColorOverride", 134217728},
};
// 156: Keywords, Flags
inline constexpr TokenPair TOKEN_ROWS_156[] = {
    {u"Assault", 0}, {u"Bandit", 1}, {u"Beast", 2}, {u"Centaur", 3}, {u"Drake", 4}, {u"Delver", 5},
    {u"Flying", 6}, {u"Hero", 7}, {u"Marshkin", 8}, {u"Cabal", 9}, {u"Machine", 10}, {u"Magic", 11},
    {u"Strider", 12}, {u"Warden", 13}, {u"Ranged", 14}, {u"Sentry", 15}, {u"Skirmish", 16}, {u"Spider", 17},
    {u"Frostcult", 18}, {u"Wolfkin", 19},
};
// 157: Flags
inline constexpr TokenPair TOKEN_ROWS_157[] = {
    {u"ExecuteInFight", 1}, {u"ExecuteInPreFight", 2},
};
// 158: TargetType
inline constexpr TokenPair TOKEN_ROWS_158[] = {
    {u"AlliedMini", 0}, {u"Enemy", 1}, {u"EnemyMini", 2}, {u"Self", 3},
};
// 159: no schema entry
inline constexpr TokenPair TOKEN_ROWS_159[] = {
    {u"Nearest", 0}, {u"Random", 1},
};
// 160: no schema entry
inline constexpr TokenPair TOKEN_ROWS_160[] = {
    {u"Ballistic", 0}, {u"Hover", 1}, {u"StraightLine", 2}, {u"HoverClose", 3},
};
// 161: Type
inline constexpr TokenPair TOKEN_ROWS_161[] = {
    {u"Attributes", 0}, {u"Item", 1},
};
// 162: ObjectiveType, Type
inline constexpr TokenPair TOKEN_ROWS_162[] = {
    {u"BreakMorale", 0}, {u"CaptureLocation", 1}, {u"Counter", 4}, {u"CountKillsEnemy", 3},
    {u"CollectItems", 2}, {u"Cull", 5}, {u"DefendPlacedGadget", 6}, {u"DefendSpawnedGadget", 7},
    {u"DestroyPlacedGadget", 8}, {u"DestroySpawnedGadget", 9}, {u"Escort", 10}, {u"EventStatus", 11},
    {u"InteractWithGadget", 12}, {u"Intimidate", 13}, {u"IntimidateScaled", 14}, {u"LevelUp", 15},
    {u"Manual", 16}, {u"RepairPlacedGadget", 17}, {u"Timer", 18}, {u"Tripwire", 19}, {u"TvtHold", 20},
    {u"TvtOrbResetTimer", 21}, {u"TvtUpgrade", 22},
};
// 163: Type
inline constexpr TokenPair TOKEN_ROWS_163[] = {
    {u"Family", 0}, {u"FamilyGroup", 1}, {u"Spawn", 2}, {u"Species", 3},
};
// 164: Flags
inline constexpr TokenPair TOKEN_ROWS_164[] = {
    {u"Defend", 1}, {u"DisplayProgress", 2},
};
// 165: Flags
inline constexpr TokenPair TOKEN_ROWS_165[] = {
    {u"Defend", 1}, {u"NoNeutral", 2}, {u"UseTeamColors", 4}, {u"FlipProgress", 8},
};
// 166: Flags
inline constexpr TokenPair TOKEN_ROWS_166[] = {
    {u"Scales", 1},
};
// 167: Flags
inline constexpr TokenPair TOKEN_ROWS_167[] = {
    {u"CustomTextFormat", 1}, {u"Fail", 2}, {u"ReverseBar", 4}, {u"Scaling", 8}, {u"ShowAsProgressBar", 16},
};
// 168: Type
inline constexpr TokenPair TOKEN_ROWS_168[] = {
    {u"Family", 0}, {u"FamilyGroup", 1}, {u"PlayerTeam", 4}, {u"Spawn", 2}, {u"Species", 3},
};
// 169: Flags
inline constexpr TokenPair TOKEN_ROWS_169[] = {
    {u"CountUnlimited", 2}, {u"Defend", 1}, {u"DisplayProgress", 4}, {u"NoFail", 8},
};
// 170: SpawnList, Flags
inline constexpr TokenPair TOKEN_ROWS_170[] = {
    {u"Defend", 1}, {u"DisplayProgress", 2},
};
// 171: Flags
inline constexpr TokenPair TOKEN_ROWS_171[] = {
    {u"CountUnlimited", 1}, {u"UseGadgetIcon", 2},
};
// 172: Type
inline constexpr TokenPair TOKEN_ROWS_172[] = {
    {u"Family", 0}, {u"FamilyGroup", 1}, {u"Spawn", 2}, {u"Species", 3},
};
// 173: Flags
inline constexpr TokenPair TOKEN_ROWS_173[] = {
    {u"Intercept", 1}, {u"NoFail", 2}, {u"NoTargetMarker", 4},
};
// 174: Flags
inline constexpr TokenPair TOKEN_ROWS_174[] = {
    {u"CustomTextFormat", 1}, {u"SingleEventSuccess", 2},
};
// 175: SpawnList, Flags
inline constexpr TokenPair TOKEN_ROWS_175[] = {
    {u"Defend", 1},
};
// 176: GoalType
inline constexpr TokenPair TOKEN_ROWS_176[] = {
    {u"Health75Percent", 0}, {u"Health50Percent", 1}, {u"Health25Percent", 2}, {u"Health0Percent", 3},
};
// 177: SpawnList, Flags
inline constexpr TokenPair TOKEN_ROWS_177[] = {
    {u"Defend", 1},
};
// 178: GoalType
inline constexpr TokenPair TOKEN_ROWS_178[] = {
    {u"Health75Percent", 0}, {u"Health50Percent", 1}, {u"Health25Percent", 2}, {u"Health0Percent", 3},
};
// 179: Flags
inline constexpr TokenPair TOKEN_ROWS_179[] = {
    {u"PreventRepair", 1},
};
// 180: Flags
inline constexpr TokenPair TOKEN_ROWS_180[] = {
    {u"Fail", 1},
};
// 181: Type
inline constexpr TokenPair TOKEN_ROWS_181[] = {
    {u"Family", 2}, {u"FamilyGroup", 3}, {u"Spawn", 0}, {u"Species", 1},
};
// 182: Flags
inline constexpr TokenPair TOKEN_ROWS_182[] = {
    {u"CountLessThan", 2}, {u"Fail", 1},
};
// 183: Flags
inline constexpr TokenPair TOKEN_ROWS_183[] = {
    {u"ShowAsProgressBar", 1},
};
// 184: InstanceEntryGroup, Flags
inline constexpr TokenPair TOKEN_ROWS_184[] = {
    {u"NoCrossMapTravel", 1},
};
// 185: Type
inline constexpr TokenPair TOKEN_ROWS_185[] = {
    {u"Landmark", 0}, {u"ResurrectionShrine", 1},
};
// 186: no schema entry
inline constexpr TokenPair TOKEN_ROWS_186[] = {
    {u"Error", 0},
};
// 187: DataType
inline constexpr TokenPair TOKEN_ROWS_187[] = {
    {u"Bit", 0}, {u"BitMask", 1}, {u"Counter", 2}, {u"Maximum", 3},
};
// 188: DisplayType
inline constexpr TokenPair TOKEN_ROWS_188[] = {
    {u"Creature", 0}, {u"Combat", 1}, {u"Event", 2}, {u"Gadget", 3}, {u"Generic", 4}, {u"Item", 5},
};
// 189: Lifetime
inline constexpr TokenPair TOKEN_ROWS_189[] = {
    {u"Daily", 1}, {u"Instance", 128}, {u"Monthly", 2}, {u"Permanent", 8}, {u"AccountDaily", 16},
    {u"AccountMonthly", 32}, {u"AccountPermanent", 64}, {u"Session", 256}, {u"UntilDeath", 512},
    {u"Web", 1024}, {u"Weekly", 4},
};
// 190: LifetimeType
inline constexpr TokenPair TOKEN_ROWS_190[] = {
    {u"Daily", 0}, {u"Instance", 7}, {u"Monthly", 1}, {u"Permanent", 3}, {u"AccountDaily", 4},
    {u"AccountMonthly", 5}, {u"AccountPermanent", 6}, {u"Session", 8}, {u"UntilDeath", 9}, {u"Weekly", 2},
};
// 191: ProgressNotification
inline constexpr TokenPair TOKEN_ROWS_191[] = {
    {u"None", 0}, {u"OnIncrement", 1}, {u"OnUpdate", 2},
};
// 192: PvpFlags, Flags
inline constexpr TokenPair TOKEN_ROWS_192[] = {
    {u"AutobalanceEnable", 1}, {u"ReadyButtonEnable", 2}, {u"EndByTimeLimit", 4}, {u"EndByScore", 8},
};
// 193: RespawnType
inline constexpr TokenPair TOKEN_ROWS_193[] = {
    {u"Individual", 0}, {u"Wave", 1},
};
// 194: Flags
inline constexpr TokenPair TOKEN_ROWS_194[] = {
    {u"NoDetails", 2}, {u"NoFloaters", 1},
};
// 195: Flags
inline constexpr TokenPair TOKEN_ROWS_195[] = {
    {u"LastQuest", 1},
};
// 196: Type
inline constexpr TokenPair TOKEN_ROWS_196[] = {
    {u"Guaranteed", 0}, {u"Selection", 1},
};
// 197: Flags
inline constexpr TokenPair TOKEN_ROWS_197[] = {
    {u"DisplayHeart", 1}, {u"Hidden", 2}, {u"HideDestinationMarkers", 4}, {u"NoAnnounce", 8}, {u"NoUi", 16},
};
// 198: Conditions, Flags
inline constexpr TokenPair TOKEN_ROWS_198[] = {
    {u"Disabled", 1},
};
// 199: ItemCategory, Flags
inline constexpr TokenPair TOKEN_ROWS_199[] = {
    {u"CoinByLevel", 1}, {u"CoinORItem", 2},
};
// 200: CategoryType
inline constexpr TokenPair TOKEN_ROWS_200[] = {
    {u"Whisper", 0}, {u"Legendary", 1}, {u"Exotic", 2}, {u"Rare", 3}, {u"Uncommon", 4}, {u"Common", 5},
    {u"Basic", 6}, {u"Junk", 7}, {u"Guaranteed", 8},
};
// 201: TableType, Type
inline constexpr TokenPair TOKEN_ROWS_201[] = {
    {u"Combo", 0}, {u"Creature", 1}, {u"Dungeon", 2}, {u"Event", 3}, {u"Gathering", 4}, {u"NoBonus", 5},
    {u"PackagedItems", 6}, {u"Pvp", 7}, {u"Salvage", 8}, {u"Skill", 9},
};
// 202: Type
inline constexpr TokenPair TOKEN_ROWS_202[] = {
    {u"Character", 0}, {u"Location", 1}, {u"Role", 2},
};
// 203: Flags
inline constexpr TokenPair TOKEN_ROWS_203[] = {
    {u"LogToChat", 4}, {u"DeadCanSpeak", 1}, {u"PlayMapWide", 8},
};
// 204: Type
inline constexpr TokenPair TOKEN_ROWS_204[] = {
    {u"Line", 0}, {u"Pause", 1},
};
// 205: Type
inline constexpr TokenPair TOKEN_ROWS_205[] = {
    {u"Creature", 0}, {u"Event", 1}, {u"Gadget", 2}, {u"Item", 3}, {u"Map", 4}, {u"Skill", 5},
    {u"Tripwire", 6},
};
// 206: ObjectiveLevelUp, Flags
inline constexpr TokenPair TOKEN_ROWS_206[] = {
    {u"Cold", 1},
};
// 207: SiegeType
inline constexpr TokenPair TOKEN_ROWS_207[] = {
    {u"None", 0}, {u"ArrowCart", 1}, {u"Ballista", 2}, {u"Cannon", 3}, {u"Catapult", 4}, {u"Door", 5},
    {u"Mortar", 6}, {u"Oil", 7}, {u"Ram", 8}, {u"Trebuchet", 9}, {u"Wall", 10},
};
// 208: Type
inline constexpr TokenPair TOKEN_ROWS_208[] = {
    {u"AdjustByAttributeAndLevelHealing", 0}, {u"AttributeAdjustGood", 1}, {u"Buff", 2},
    {u"DistanceBlowout", 3}, {u"DistanceKnockback", 4}, {u"HealthAdjustHealing", 5}, {u"StrikeDamage", 6},
    {u"TimeDaze", 7}, {u"TimeDuration", 8}, {u"TimeFloat", 9}, {u"TimeKnockdown", 10}, {u"TimeSink", 11},
    {u"TimeStun", 12},
};
// 209: Orient, OrientType
inline constexpr TokenPair TOKEN_ROWS_209[] = {
    {u"ActionPoint", 0}, {u"ActionPointNoScale", 1}, {u"Bounds", 2}, {u"Facing", 3}, {u"Source", 5},
    {u"Terrain", 6},
};
// 210: ObstacleAttach
inline constexpr TokenPair TOKEN_ROWS_210[] = {
    {u"None", 0}, {u"Source", 1}, {u"Target", 2},
};
// 211: Type
inline constexpr TokenPair TOKEN_ROWS_211[] = {
    {u"Buff", 0}, {u"BuffOnAdd", 1}, {u"CastPlayer", 2}, {u"CastPlayerLoop", 3}, {u"CastWeapon", 4},
    {u"CastWeaponOther", 6}, {u"CastWeaponLoop", 5}, {u"Crit", 8}, {u"Impact", 10}, {u"Hit", 7},
    {u"HitWeapon", 9}, {u"Projectile", 11}, {u"ProjectileLand", 12}, {u"Streak1", 13}, {u"Streak2", 14},
    {u"WarmupPlayer", 15}, {u"WarmupWeapon", 16},
};
// 212: Flags
inline constexpr TokenPair TOKEN_ROWS_212[] = {
    {u"AimIkEnabled", 1}, {u"AllowPlayerControl", 2}, {u"AnimateUpperBody", 4}, {u"AutoFollow", 8},
    {u"BasicAttack", 16}, {u"BreakStun", 32}, {u"ClientCancelable", 64}, {u"ControlsTurret", 128},
    {u"DecalAnchored", 256}, {u"GroundFastCast", 512}, {u"GroundTargeted", 1024},
    {u"HideLeftHandWeapon", 2048}, {u"HideRightHandWeapon", 4096}, {u"IgnoreEvasionTypeExtreme", 8192},
    {u"IgnoreEvasionTypeFly", 16384}, {u"IgnoreEvasionTypeHop", 32768}, {u"IgnoreEvasionTypeSidestep", 65536},
    {u"Instant", 131072}, {u"NonCombat", 262144}, {u"NotClientCancelable", 524288},
    {u"RequiresTarget", 1048576}, {u"UsableAir", 2097152}, {u"Terrestrial", 4194304},
    {u"UsableOutOfCombatPve", 8388608}, {u"Aquatic", 16777216}, {u"UsableWaterSurface", 33554432},
};
// 213: Type
inline constexpr TokenPair TOKEN_ROWS_213[] = {
    {u"Character", 0}, {u"WeaponMainhand", 1}, {u"WeaponOffhand", 2},
};
// 214: Flags
inline constexpr TokenPair TOKEN_ROWS_214[] = {
    {u"Cheat", 1},
};
// 215: GameType
inline constexpr TokenPair TOKEN_ROWS_215[] = {
    {u"Any", 2}, {u"Pve", 0}, {u"Pvp", 1},
};
// 216: Type
inline constexpr TokenPair TOKEN_ROWS_216[] = {
    {u"Bundle", 0}, {u"Elite", 1}, {u"Equipment", 2}, {u"Gathering", 3}, {u"Heal", 4}, {u"Monster", 5},
    {u"Pet", 6}, {u"Profession", 7}, {u"Reaction", 8}, {u"Standard", 9}, {u"Transformation", 10},
};
// 217: SlotType
inline constexpr TokenPair TOKEN_ROWS_217[] = {
    {u"Elite", 0}, {u"Gathering", 1}, {u"Heal", 2}, {u"Main1", 3}, {u"Main2", 4}, {u"Main3", 5},
    {u"Offhand1", 6}, {u"Offhand2", 7}, {u"Pet", 8}, {u"Profession1", 9}, {u"Profession2", 10},
    {u"Profession3", 11}, {u"Profession4", 12}, {u"Reaction", 13}, {u"Standard", 14},
    {u"Transformation1", 15}, {u"Transformation2", 16}, {u"Transformation3", 17}, {u"Transformation4", 18},
    {u"Transformation5", 19},
};
// 218: TargetPreference
inline constexpr TokenPair TOKEN_ROWS_218[] = {
    {u"Bleeding", 0}, {u"FewestConditions", 1}, {u"LowestHealth", 2}, {u"Melee", 3}, {u"Random", 4},
    {u"Ranged", 5}, {u"Default", 6},
};
// 219: Type
inline constexpr TokenPair TOKEN_ROWS_219[] = {
    {u"Ability", 0}, {u"Buff", 1},
};
// 220: WeaponSoundType
inline constexpr TokenPair TOKEN_ROWS_220[] = {
    {u"None", 0}, {u"Arrow", 1}, {u"Axe", 2}, {u"Bite", 3}, {u"Bullet", 4}, {u"Claw", 5}, {u"Dagger", 6},
    {u"Fire", 7}, {u"Fist", 8}, {u"GreatSword", 9}, {u"Hammer", 10}, {u"Horn", 11}, {u"Ice", 12},
    {u"IronPole", 13}, {u"Lightning", 14}, {u"Mace", 15}, {u"Paw", 16}, {u"Polearm", 17}, {u"Rock", 18},
    {u"Scepter", 19}, {u"Shield", 20}, {u"Sword", 21}, {u"Water", 22}, {u"Whip", 23}, {u"WoodStick", 24},
};
// 221: Type
inline constexpr TokenPair TOKEN_ROWS_221[] = {
    {u"Enable", 0}, {u"Spawn", 1},
};
// 222: DailyCycle, Flags
inline constexpr TokenPair TOKEN_ROWS_222[] = {
    {u"DisableSpawnBubble", 1}, {u"FullGroup", 4}, {u"OneAtATime", 8}, {u"ScaleEventDynamically", 2},
    {u"Scales", 16}, {u"StartActivated", 32}, {u"StartSpawned", 64},
};
// 223: Type
inline constexpr TokenPair TOKEN_ROWS_223[] = {
    {u"Enable", 1}, {u"Disable", 0}, {u"Spawn", 2}, {u"SpawnNext", 3}, {u"Unspawn", 4},
};
// 224: Type
inline constexpr TokenPair TOKEN_ROWS_224[] = {
    {u"Creature", 0}, {u"Gadget", 1}, {u"Item", 2},
};
// 225: Flags
inline constexpr TokenPair TOKEN_ROWS_225[] = {
    {u"DropBonusLoot", 1}, {u"HideLevel", 2}, {u"HideResMapMarker", 4}, {u"HideWeapons", 8},
    {u"NoIgnoreDamage", 16}, {u"NoLoot", 32}, {u"NoXp", 64}, {u"StartDead", 256}, {u"StartLurked", 128},
};
// 226: Flags
inline constexpr TokenPair TOKEN_ROWS_226[] = {
    {u"UseSpawnerTeam", 1},
};
// 227: Chatter, Flags
inline constexpr TokenPair TOKEN_ROWS_227[] = {
    {u"NoRandomSelect", 1},
};
// 228: Flags
inline constexpr TokenPair TOKEN_ROWS_228[] = {
    {u"Ambient", 1}, {u"Aquatic", 2}, {u"Champion", 4}, {u"CryBaby", 8}, {u"DelayAggro", 16}, {u"Fleshy", 32},
    {u"Flying", 64}, {u"Follower", 128}, {u"ForceDecompose", 256}, {u"HideLevel", 512}, {u"Iconic", 1024},
    {u"Legendary", 2048}, {u"Minipet", 4096}, {u"NoGreet", 8192}, {u"NoHealthRegen", 16384},
    {u"NoLoot", 32768}, {u"NoPlayerRes", 65536}, {u"NoPushBack", 131072}, {u"NoRally", 262144},
    {u"NoXp", 524288}, {u"NoVisibility", 1048576}, {u"Npc", 2097152}, {u"Swarm", 4194304},
    {u"Terrestrial", 8388608}, {u"NecroMinion", 16777216}, {u"DiruzoIllusion", 33554432},
    {u"Resurrectable", 134217728}, {u"DederaPet", 67108864}, {u"Veteran", 0x10000000},
};
// 229: no schema entry
inline constexpr TokenPair TOKEN_ROWS_229[] = {
    {u"Female", 1}, {u"Male", 0}, {u"None", 2},
};
// 230: ProfessionFlags, GenderFlags
inline constexpr TokenPair TOKEN_ROWS_230[] = {
    {u"Female", 2}, {u"Male", 1}, {u"None", 4},
};
// 231: Habitat
inline constexpr TokenPair TOKEN_ROWS_231[] = {
    {u"None", 0}, {u"All", 1}, {u"Badlands", 2}, {u"BadlandsGreen", 3}, {u"Beaches", 4}, {u"Canyon", 5},
    {u"Catacomb", 6}, {u"Caverns", 7}, {u"CavernsIcy", 8}, {u"City", 9}, {u"CorruptedRuin", 10},
    {u"Desert", 11}, {u"Scorchland", 12}, {u"Forest", 13}, {u"ForestSnowy", 14}, {u"FreshWater", 15},
    {u"Hills", 16}, {u"HillsSnowy", 17}, {u"IcyWater", 18}, {u"Jungle", 19}, {u"Marsh", 20},
    {u"Ruinous2", 21}, {u"Plains", 22}, {u"PlainsSavannah", 23}, {u"PlainsSnowy", 24}, {u"Reef", 25},
    {u"Rocky", 26}, {u"RockyIcy", 27}, {u"SaltWater", 28}, {u"Swamp", 29}, {u"Village", 30},
};
// 232: no schema entry
inline constexpr TokenPair TOKEN_ROWS_232[] = {
    {u"Low", 0}, {u"Mid", 1}, {u"High", 2},
};
// 233: no schema entry
inline constexpr TokenPair TOKEN_ROWS_233[] = {
    {u"TriggerAvoidance", 1},
};
// 234: no schema entry
inline constexpr TokenPair TOKEN_ROWS_234[] = {
    {u"Melee", 0}, {u"MeleeMagical", 1}, {u"Ranged", 2}, {u"RangedMagical", 3},
};
// 235: Flags
inline constexpr TokenPair TOKEN_ROWS_235[] = {
    {u"Auto", 1},
};
// 236: ResponseType
inline constexpr TokenPair TOKEN_ROWS_236[] = {
    {u"Numeric", 0}, {u"Text", 1},
};
// 237: Flags
inline constexpr TokenPair TOKEN_ROWS_237[] = {
    {u"HideDemo", 1}, {u"HideNonDemo", 2},
};
// 238: no schema entry
inline constexpr TokenPair TOKEN_ROWS_238[] = {
    {u"Dawn", 0}, {u"Day", 1}, {u"Dusk", 2}, {u"Night", 3},
};
// 239: Type
inline constexpr TokenPair TOKEN_ROWS_239[] = {
    {u"Countdown", 1}, {u"Countup", 0},
};
// 240: Type
inline constexpr TokenPair TOKEN_ROWS_240[] = {
    {u"Crafting", 0}, {u"Interact", 1}, {u"Salvage", 2},
};
// 241: Type
inline constexpr TokenPair TOKEN_ROWS_241[] = {
    {u"ProfessionState", 0}, {u"WeaponType", 1},
};
// 242: Line, LineType
inline constexpr TokenPair TOKEN_ROWS_242[] = {
    {u"AxeMastery", 0}, {u"DaggerMastery", 1}, {u"RaravaderuduMechanic", 2}, {u"RaravaderuduPower", 3},
    {u"RaravaderuduPrecision", 4}, {u"RaravaderuduToughness", 5}, {u"RaravaderuduVitality", 6},
    {u"ZedovedoMechanic", 7}, {u"ZedovedoPower", 8}, {u"ZedovedoPrecision", 9}, {u"ZedovedoToughness", 10},
    {u"ZedovedoVitality", 11}, {u"GreatswordMastery", 12}, {u"ZivozaviMechanic", 13}, {u"ZivozaviPower", 14},
    {u"ZivozaviPrecision", 15}, {u"ZivozaviToughness", 16}, {u"ZivozaviVitality", 17}, {u"HammerMastery", 18},
    {u"HarpoonMastery", 19}, {u"LongbowMastery", 20}, {u"MaceMastery", 21}, {u"DiruzoMechanic", 22},
    {u"DiruzoPower", 23}, {u"DiruzoPrecision", 24}, {u"DiruzoToughness", 25}, {u"DiruzoVitality", 26},
    {u"NecromancerMechanic", 27}, {u"NecromancerPower", 28}, {u"NecromancerPrecision", 29},
    {u"NecromancerToughness", 30}, {u"NecromancerVitality", 31}, {u"OffHandAxe", 32}, {u"OffHandDagger", 33},
    {u"OffHandFocus", 34}, {u"OffHandMace", 35}, {u"OffHandPistol", 36}, {u"OffHandSword", 37},
    {u"OffHandTorch", 38}, {u"OffHandWarhorn", 39}, {u"PistolMastery", 40}, {u"Racial", 41},
    {u"DederaMechanic", 42}, {u"DederaPower", 43}, {u"DederaPrecision", 44}, {u"DederaToughness", 45},
    {u"DederaVitality", 46}, {u"RifleMastery", 47}, {u"SceptreMastery", 48}, {u"ShieldMastery", 49},
    {u"ShortbowMastery", 50}, {u"SpeargunMastery", 51}, {u"StaffMastery", 52}, {u"SwordMastery", 53},
    {u"ThiefMechanic", 54}, {u"ThiefPower", 55}, {u"ThiefPrecision", 56}, {u"ThiefToughness", 57},
    {u"ThiefVitality", 58}, {u"TridentMastery", 59}, {u"WarriorMechanic", 60}, {u"WarriorPower", 61},
    {u"WarriorPrecision", 62}, {u"WarriorToughness", 63}, {u"WarriorVitality", 64},
};
// 243: Type
inline constexpr TokenPair TOKEN_ROWS_243[] = {
    {u"Buff", 0}, {u"Display", 1}, {u"Proficiency", 2},
};
// 244: SlotType
inline constexpr TokenPair TOKEN_ROWS_244[] = {
    {u"Automatic", 0}, {u"MadLib", 1}, {u"Major", 2}, {u"Minor", 3},
};
// 245: Flags
inline constexpr TokenPair TOKEN_ROWS_245[] = {
    {u"OffHand", 1},
};
// 246: Type
inline constexpr TokenPair TOKEN_ROWS_246[] = {
    {u"Level", 0}, {u"Static", 1},
};
// 247: Camera, Flags
inline constexpr TokenPair TOKEN_ROWS_247[] = {
    {u"AllowInteract", 2}, {u"AllowInteractBundle", 1}, {u"AllowInteractNpc", 2}, {u"Permanent", 4},
    {u"ProfessionOverride", 8}, {u"DisableRegen", 16},
};
// 248: Type
inline constexpr TokenPair TOKEN_ROWS_248[] = {
    {u"Pulse", 1}, {u"Edge", 0},
};
// 249: Type
inline constexpr TokenPair TOKEN_ROWS_249[] = {
    {u"Accessory", 0}, {u"Amulet", 1}, {u"Ring", 2},
};
// 250: UiAnchorPoint
inline constexpr TokenPair TOKEN_ROWS_250[] = {
    {u"BeverageButton", 0}, {u"Compass", 1}, {u"Energy", 2}, {u"DownedSkillbar", 3}, {u"DungeonEvent", 4},
    {u"DungeonEventObjective", 5}, {u"Event", 6}, {u"EventObjective", 7}, {u"Health", 8},
    {u"InstanceLeave", 9}, {u"InteractButton", 10}, {u"LevelUp", 11}, {u"ProfessionSkill1", 12},
    {u"ProfessionSkill2", 13}, {u"ProfessionSkill3", 14}, {u"ProfessionSkill4", 15}, {u"Quest", 16},
    {u"Task", 17}, {u"QuickLaunchHero", 18}, {u"QuickLaunchInventory", 19}, {u"QuickLaunchMail", 20},
    {u"QuickLaunchWorldMap", 21}, {u"Skill1", 22}, {u"Skill2", 23}, {u"Skill3", 24}, {u"Skill4", 25},
    {u"Skill5", 26}, {u"Skill6", 27}, {u"Skill7", 28}, {u"Skill7Select", 29}, {u"Skill8", 30},
    {u"Skill9", 31}, {u"Skill10", 32}, {u"WeaponSetBMainhand", 33}, {u"WeaponSwap", 34}, {u"TvtScore", 35},
    {u"TvtSupply", 36},
};
// 251: AvailableSortTypeFlags
inline constexpr TokenPair TOKEN_ROWS_251[] = {
    {u"Best", 1}, {u"BroadItemType", 2}, {u"Name", 4}, {u"SkillsOnlyByWeapon", 8}, {u"Value", 32},
};
// 252: CurrencyType
inline constexpr TokenPair TOKEN_ROWS_252[] = {
    {u"Coins", 0}, {u"Glory", 1}, {u"Item", 2}, {u"Karma", 3}, {u"Influence", 4},
};
// 253: Type
inline constexpr TokenPair TOKEN_ROWS_253[] = {
    {u"Buy", 0}, {u"Donate", 2}, {u"Karma", 3}, {u"Reward", 4}, {u"Sell", 5},
};
// 254: Type, WeaponMainhand, WeaponOffhand, WeaponType
inline constexpr TokenPair TOKEN_ROWS_254[] = {
    {u"Axe", 4}, {u"BowLong", 2}, {u"BowShort", 3}, {u"BundleLarge", 18}, {u"BundleSmall", 17},
    {u"Dagger", 5}, {u"Focus", 13}, {u"Greatsword", 6}, {u"Hammer", 1}, {u"Harpoon", 19}, {u"Mace", 7},
    {u"Pistol", 8}, {u"Polearm", 9}, {u"Rifle", 10}, {u"Scepter", 11}, {u"Shield", 16}, {u"Speargun", 20},
    {u"Staff", 12}, {u"Sword", 0}, {u"Torch", 14}, {u"Toy", 22}, {u"Trident", 21}, {u"Warhorn", 15},
    {u"NoWeapon", 24},
};
// 255: Type
inline constexpr TokenPair TOKEN_ROWS_255[] = {
    {u"Camp", 0}, {u"Castle", 1}, {u"Keep", 2}, {u"Merc", 3}, {u"Tower", 4},
};
// 256: LineType
inline constexpr TokenPair TOKEN_ROWS_256[] = {
    {u"Personnel", 0}, {u"Structural", 1},
};
// 257: Flags
inline constexpr TokenPair TOKEN_ROWS_257[] = {
    {u"StartLocked", 1},
};
// 258: no schema entry
inline constexpr TokenPair TOKEN_ROWS_258[] = {
    {u"Blue", 2}, {u"Green", 3}, {u"Red", 1}, {u"Neutral", 4}, {u"Invalid", 0},
};

// Pairs a row array with its length. The arrays differ in size and so in type; reducing each to a
// pointer and a count lets all of them sit in one list. Nothing is owned, as the rows are
// constants that live as long as the program.
struct TokenTableDef {
    // Points at the first row. Order matters to a search that stops at the first match: in
    // TOKEN_ROWS_143 both Other and None have the value 4, so turning 4 back into a word gives
    // Other. In TOKEN_ROWS_047 the value 67 is shared by many keywords, and
    // PlayerEventUnlockUtility stands first among them.
    const TokenPair* rows;
    // The number of rows, not bytes. The arrays have no closing row to mark their end, so this
    // count is the only limit a reader has.
    uint32_t count;
};

// The place in this list is the table's number, which field descriptors store, so the order must
// not change: a table put in the middle would make each later number mean its neighbour. The
// counts are written by hand and must be updated with the rows. One too low hides the last rows,
// and one too high reads past the array; TOKEN_ROWS_143, say, has four rows and is listed with 4.
// Tables marked as having no schema entry must keep their place too, since they hold the numbering
// of those after them.
inline constexpr TokenTableDef TOKEN_TABLE_DEFS[] = {
    {TOKEN_ROWS_001, 9},
    {TOKEN_ROWS_002, 142},
    {TOKEN_ROWS_003, 2},
    {TOKEN_ROWS_004, 30},
    {TOKEN_ROWS_005, 5},
    {TOKEN_ROWS_006, 4},
    {TOKEN_ROWS_007, 10},
    {TOKEN_ROWS_008, 8},
    {TOKEN_ROWS_009, 3},
    {TOKEN_ROWS_010, 3},
    {TOKEN_ROWS_011, 2},
    {TOKEN_ROWS_012, 11},
    {TOKEN_ROWS_013, 8},
    {TOKEN_ROWS_014, 4},
    {TOKEN_ROWS_015, 2},
    {TOKEN_ROWS_016, 2},
    {TOKEN_ROWS_017, 4},
    {TOKEN_ROWS_018, 3},
    {TOKEN_ROWS_019, 4},
    {TOKEN_ROWS_020, 3},
    {TOKEN_ROWS_021, 1},
    {TOKEN_ROWS_022, 8},
    {TOKEN_ROWS_023, 3},
    {TOKEN_ROWS_024, 50},
    {TOKEN_ROWS_025, 6},
    {TOKEN_ROWS_026, 3},
    {TOKEN_ROWS_027, 27},
    {TOKEN_ROWS_028, 5},
    {TOKEN_ROWS_029, 12},
    {TOKEN_ROWS_030, 6},
    {TOKEN_ROWS_031, 3},
    {TOKEN_ROWS_032, 8},
    {TOKEN_ROWS_033, 3},
    {TOKEN_ROWS_034, 38},
    {TOKEN_ROWS_035, 2},
    {TOKEN_ROWS_036, 54},
    {TOKEN_ROWS_037, 16},
    {TOKEN_ROWS_038, 3},
    {TOKEN_ROWS_039, 9},
    {TOKEN_ROWS_040, 9},
    {TOKEN_ROWS_041, 9},
    {TOKEN_ROWS_042, 5},
    {TOKEN_ROWS_043, 2},
    {TOKEN_ROWS_044, 15},
    {TOKEN_ROWS_045, 5},
    {TOKEN_ROWS_046, 5},
    {TOKEN_ROWS_047, 240},
    {TOKEN_ROWS_048, 3},
    {TOKEN_ROWS_049, 1},
    {TOKEN_ROWS_050, 4},
    {TOKEN_ROWS_051, 5},
    {TOKEN_ROWS_052, 10},
    {TOKEN_ROWS_053, 2},
    {TOKEN_ROWS_054, 2},
    {TOKEN_ROWS_055, 2},
    {TOKEN_ROWS_056, 4},
    {TOKEN_ROWS_057, 5},
    {TOKEN_ROWS_058, 31},
    {TOKEN_ROWS_059, 3},
    {TOKEN_ROWS_060, 5},
    {TOKEN_ROWS_061, 9},
    {TOKEN_ROWS_062, 2},
    {TOKEN_ROWS_063, 8},
    {TOKEN_ROWS_064, 10},
    {TOKEN_ROWS_065, 43},
    {TOKEN_ROWS_066, 2},
    {TOKEN_ROWS_067, 9},
    {TOKEN_ROWS_068, 4},
    {TOKEN_ROWS_069, 10},
    {TOKEN_ROWS_070, 12},
    {TOKEN_ROWS_071, 4},
    {TOKEN_ROWS_072, 7},
    {TOKEN_ROWS_073, 1},
    {TOKEN_ROWS_074, 1},
    {TOKEN_ROWS_075, 2},
    {TOKEN_ROWS_076, 4},
    {TOKEN_ROWS_077, 1},
    {TOKEN_ROWS_078, 4},
    {TOKEN_ROWS_079, 1},
    {TOKEN_ROWS_080, 6},
    {TOKEN_ROWS_081, 1},
    {TOKEN_ROWS_082, 3},
    {TOKEN_ROWS_083, 4},
    {TOKEN_ROWS_084, 4},
    {TOKEN_ROWS_085, 7},
    {TOKEN_ROWS_086, 2},
    {TOKEN_ROWS_087, 1},
    {TOKEN_ROWS_088, 17},
    {TOKEN_ROWS_089, 17},
    {TOKEN_ROWS_090, 2},
    {TOKEN_ROWS_091, 1},
    {TOKEN_ROWS_092, 4},
    {TOKEN_ROWS_093, 1},
    {TOKEN_ROWS_094, 2},
    {TOKEN_ROWS_095, 1},
    {TOKEN_ROWS_096, 5},
    {TOKEN_ROWS_097, 1},
    {TOKEN_ROWS_098, 3},
    {TOKEN_ROWS_099, 5},
    {TOKEN_ROWS_100, 5},
    {TOKEN_ROWS_101, 4},
    {TOKEN_ROWS_102, 19},
    {TOKEN_ROWS_103, 4},
    {TOKEN_ROWS_104, 1},
    {TOKEN_ROWS_105, 5},
    {TOKEN_ROWS_106, 7},
    {TOKEN_ROWS_107, 3},
    {TOKEN_ROWS_108, 4},
    {TOKEN_ROWS_109, 3},
    {TOKEN_ROWS_110, 4},
    {TOKEN_ROWS_111, 2},
    {TOKEN_ROWS_112, 55},
    {TOKEN_ROWS_113, 2},
    {TOKEN_ROWS_114, 1},
    {TOKEN_ROWS_115, 4},
    {TOKEN_ROWS_116, 1},
    {TOKEN_ROWS_117, 4},
    {TOKEN_ROWS_118, 2},
    {TOKEN_ROWS_119, 9},
    {TOKEN_ROWS_120, 1},
    {TOKEN_ROWS_121, 1},
    {TOKEN_ROWS_122, 3},
    {TOKEN_ROWS_123, 7},
    {TOKEN_ROWS_124, 15},
    {TOKEN_ROWS_125, 3},
    {TOKEN_ROWS_126, 2},
    {TOKEN_ROWS_127, 19},
    {TOKEN_ROWS_128, 23},
    {TOKEN_ROWS_129, 4},
    {TOKEN_ROWS_130, 1},
    {TOKEN_ROWS_131, 5},
    {TOKEN_ROWS_132, 4},
    {TOKEN_ROWS_133, 2},
    {TOKEN_ROWS_134, 2},
    {TOKEN_ROWS_135, 19},
    {TOKEN_ROWS_136, 1},
    {TOKEN_ROWS_137, 5},
    {TOKEN_ROWS_138, 13},
    {TOKEN_ROWS_139, 3},
    {TOKEN_ROWS_140, 7},
    {TOKEN_ROWS_141, 6},
    {TOKEN_ROWS_142, 6},
    {TOKEN_ROWS_143, 4},
    {TOKEN_ROWS_144, 5},
    {TOKEN_ROWS_145, 1},
    {TOKEN_ROWS_146, 14},
    {TOKEN_ROWS_147, 3},
    {TOKEN_ROWS_148, 4},
    {TOKEN_ROWS_149, 5},
    {TOKEN_ROWS_150, 2},
    {TOKEN_ROWS_151, 3},
    {TOKEN_ROWS_152, 8},
    {TOKEN_ROWS_153, 2},
    {TOKEN_ROWS_154, 13},
    {TOKEN_ROWS_155, 28},
    {TOKEN_ROWS_156, 20},
    {TOKEN_ROWS_157, 2},
    {TOKEN_ROWS_158, 4},
    {TOKEN_ROWS_159, 2},
    {TOKEN_ROWS_160, 4},
    {TOKEN_ROWS_161, 2},
    {TOKEN_ROWS_162, 23},
    {TOKEN_ROWS_163, 4},
    {TOKEN_ROWS_164, 2},
    {TOKEN_ROWS_165, 4},
    {TOKEN_ROWS_166, 1},
    {TOKEN_ROWS_167, 5},
    {TOKEN_ROWS_168, 5},
    {TOKEN_ROWS_169, 4},
    {TOKEN_ROWS_170, 2},
    {TOKEN_ROWS_171, 2},
    {TOKEN_ROWS_172, 4},
    {TOKEN_ROWS_173, 3},
    {TOKEN_ROWS_174, 2},
    {TOKEN_ROWS_175, 1},
    {TOKEN_ROWS_176, 4},
    {TOKEN_ROWS_177, 1},
    {TOKEN_ROWS_178, 4},
    {TOKEN_ROWS_179, 1},
    {TOKEN_ROWS_180, 1},
    {TOKEN_ROWS_181, 4},
    {TOKEN_ROWS_182, 2},
    {TOKEN_ROWS_183, 1},
    {TOKEN_ROWS_184, 1},
    {TOKEN_ROWS_185, 2},
    {TOKEN_ROWS_186, 1},
    {TOKEN_ROWS_187, 4},
    {TOKEN_ROWS_188, 6},
    {TOKEN_ROWS_189, 11},
    {TOKEN_ROWS_190, 10},
    {TOKEN_ROWS_191, 3},
    {TOKEN_ROWS_192, 4},
    {TOKEN_ROWS_193, 2},
    {TOKEN_ROWS_194, 2},
    {TOKEN_ROWS_195, 1},
    {TOKEN_ROWS_196, 2},
    {TOKEN_ROWS_197, 5},
    {TOKEN_ROWS_198, 1},
    {TOKEN_ROWS_199, 2},
    {TOKEN_ROWS_200, 9},
    {TOKEN_ROWS_201, 10},
    {TOKEN_ROWS_202, 3},
    {TOKEN_ROWS_203, 3},
    {TOKEN_ROWS_204, 2},
    {TOKEN_ROWS_205, 7},
    {TOKEN_ROWS_206, 1},
    {TOKEN_ROWS_207, 11},
    {TOKEN_ROWS_208, 13},
    {TOKEN_ROWS_209, 6},
    {TOKEN_ROWS_210, 3},
    {TOKEN_ROWS_211, 17},
    {TOKEN_ROWS_212, 26},
    {TOKEN_ROWS_213, 3},
    {TOKEN_ROWS_214, 1},
    {TOKEN_ROWS_215, 3},
    {TOKEN_ROWS_216, 11},
    {TOKEN_ROWS_217, 20},
    {TOKEN_ROWS_218, 7},
    {TOKEN_ROWS_219, 2},
    {TOKEN_ROWS_220, 25},
    {TOKEN_ROWS_221, 2},
    {TOKEN_ROWS_222, 7},
    {TOKEN_ROWS_223, 5},
    {TOKEN_ROWS_224, 3},
    {TOKEN_ROWS_225, 9},
    {TOKEN_ROWS_226, 1},
    {TOKEN_ROWS_227, 1},
    {TOKEN_ROWS_228, 29},
    {TOKEN_ROWS_229, 3},
    {TOKEN_ROWS_230, 3},
    {TOKEN_ROWS_231, 31},
    {TOKEN_ROWS_232, 3},
    {TOKEN_ROWS_233, 1},
    {TOKEN_ROWS_234, 4},
    {TOKEN_ROWS_235, 1},
    {TOKEN_ROWS_236, 2},
    {TOKEN_ROWS_237, 2},
    {TOKEN_ROWS_238, 4},
    {TOKEN_ROWS_239, 2},
    {TOKEN_ROWS_240, 3},
    {TOKEN_ROWS_241, 2},
    {TOKEN_ROWS_242, 65},
    {TOKEN_ROWS_243, 3},
    {TOKEN_ROWS_244, 4},
    {TOKEN_ROWS_245, 1},
    {TOKEN_ROWS_246, 2},
    {TOKEN_ROWS_247, 6},
    {TOKEN_ROWS_248, 2},
    {TOKEN_ROWS_249, 3},
    {TOKEN_ROWS_250, 37},
    {TOKEN_ROWS_251, 5},
    {TOKEN_ROWS_252, 5},
    {TOKEN_ROWS_253, 5},
    {TOKEN_ROWS_254, 24},
    {TOKEN_ROWS_255, 5},
    {TOKEN_ROWS_256, 2},
    {TOKEN_ROWS_257, 1},
    {TOKEN_ROWS_258, 5},
};

}  // namespace Content
