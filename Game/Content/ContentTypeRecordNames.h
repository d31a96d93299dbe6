/*
 * Turns a content type index into a record name, with the position in the array as the index.
 * Nothing beside a name states its number, so inserting, removing or moving one shifts the types
 * after it away from the numbers written out in TYPE_NAME_ROWS.
 */
#pragma once
// The content types in index order, by the names of their records.

#include "Core/Basics/Types.h"

namespace Content {

// The list runs from 0, "AchievementDef", to 112, "VendorDef". The ending "Def" is not on every
// name: "Color" at 4, "Skill" at 31 and "TaskRegion" at 106 lack it, so code cannot simply cut
// three letters to get the short name. Similar names can also be different types:
// "TaskSubRegionCommonDef" is 35 here, while "TaskSubRegion" in TYPE_NAME_ROWS is 147.
inline constexpr const wchar* CONTENT_TYPE_RECORD_NAMES[] = {
    u"AchievementDef", u"AchievementCategoryDef", u"CinematicDef", u"CollectionDef", u"Color", u"Companion",
    u"ContinentDef", u"CraftingRecipeDef", u"DungeonRewardsDef", u"EmblemImageListDef", u"EmoteDef",
    u"CashShopAccountUpgradeDef", u"GuildPermissionDef", u"GuildUpgradeDef", u"HintDef", u"InstanceEntry",
    u"ItemDef", u"ItemUpgrade", u"LimitedCinematicDef", u"MailDef", u"MapDef", u"MapLayoutDef", u"MinipetDef",
    u"MinipetBattleOrderDef", u"ArcaneForgeEntryDef", u"PointOfInterestDef", u"ProgressDef", u"QuestDef",
    u"RegionDef", u"SectorDef", u"ShardDef", u"Skill", u"SkillPaletteDef", u"SpeciesDef", u"SurveyDef",
    u"TaskSubRegionCommonDef", u"TitleDef", u"TraitDef", u"WorldDef", u"TvtDef", u"TvtObjectiveDef",
    u"TvtObjectiveBonusDef", u"TvtObjectiveUpgradeLineDef", u"TvtSerializationWrapperDef", u"TvtSiegeNodeDef",
    u"AchievementRotationDef", u"ActionDef", u"AffinityDef", u"AttackCombo", u"Audio", u"BehaviorDef",
    u"BehaviorPackageDef", u"CameraDef", u"CharCreateConfigDef", u"CharLoadoutDef", u"Chatter",
    u"ColorPalette", u"ConditionDef", u"ConfigurationDef", u"ConversationDef", u"CostFunctionDef",
    u"CounterDef", u"CreatureGroupDef", u"DeveloperDef", u"EffectDef", u"AudioZoneDef", u"DecalDef",
    u"LightZoneDef", u"EnvZoneDef", u"EventDef", u"EventGroupDef", u"FamilyDef", u"FamilyGroupDef",
    u"FunctionDef", u"PlacedGadgetDef", u"SpawnedGadgetDef", u"ItemCrestDef", u"ItemDefaultDef",
    u"LimitedCinematicAnimationDef", u"LocationDef", u"LurkDef", u"MadLibDef", u"MadLibPresetDef",
    u"MapDetailsDef", u"MapOverlayDef", u"MarkerDef", u"PathDef", u"ProfessionDef", u"ProgressCategoryDef",
    u"PvpDef", u"PvpGameConfigDef", u"PvpStatDef", u"QuestGoalObjectivesDef", u"RaceDef", u"RailDef",
    u"RewardTableDef", u"SceneDef", u"ScriptDef", u"SituationDef", u"SkillChallengeDef", u"SpawnDef",
    u"SpeciesArchetypeDef", u"SummonedCreatureDef", u"SurveyGroupDef", u"TableFloatDef", u"TableIntDef",
    u"TaskRegion", u"TeamDef", u"TimerDef", u"TransformationDef", u"TriggerDef", u"TripwireDef", u"VendorDef",
};

}  // namespace Content
