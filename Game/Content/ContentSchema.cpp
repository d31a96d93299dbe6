// The type records of the content types and their sub-structures: the fields
// that the loader reads, in reading order.

#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentSchemaSupport.h"
#include "Game/Content/ContentTokens.h"

#include <cstddef>

namespace Content {

namespace {

extern const TypeRecord RECORD_CAchievementDef;
extern const TypeRecord RECORD_CAchievementCategoryDef;
extern const TypeRecord RECORD_CCinematicDef;
extern const TypeRecord RECORD_CCollectionDef;
extern const TypeRecord RECORD_CColorDef;
extern const TypeRecord RECORD_CCompanionDef;
extern const TypeRecord RECORD_CContinentDef;
extern const TypeRecord RECORD_CCraftingRecipeDef;
extern const TypeRecord RECORD_CDungeonRewardsDef;
extern const TypeRecord RECORD_CEmblemImageListDef;
extern const TypeRecord RECORD_CEmoteDef;
extern const TypeRecord RECORD_CCashShopAccountUpgradeDef;
extern const TypeRecord RECORD_CGuildPermissionDef;
extern const TypeRecord RECORD_CGuildUpgradeDef;
extern const TypeRecord RECORD_CHintDef;
extern const TypeRecord RECORD_CInstanceEntryDef;
extern const TypeRecord RECORD_CItemDef;
extern const TypeRecord RECORD_CItemUpgradeDef;
extern const TypeRecord RECORD_CLimitedCinematicDef;
extern const TypeRecord RECORD_CMailDef;
extern const TypeRecord RECORD_CMapDef;
extern const TypeRecord RECORD_CMapLayoutDef;
extern const TypeRecord RECORD_CMinipetDef;
extern const TypeRecord RECORD_CMinipetBattleOrderDef;
extern const TypeRecord RECORD_CArcaneForgeEntryDef;
extern const TypeRecord RECORD_CPointOfInterestDef;
extern const TypeRecord RECORD_CProgressDef;
extern const TypeRecord RECORD_CQuestDef;
extern const TypeRecord RECORD_CRegionDef;
extern const TypeRecord RECORD_CSectorDef;
extern const TypeRecord RECORD_CShardDef;
extern const TypeRecord RECORD_CSkillDef;
extern const TypeRecord RECORD_CSkillPaletteDef;
extern const TypeRecord RECORD_CSpeciesDef;
extern const TypeRecord RECORD_CSurveyDef;
extern const TypeRecord RECORD_CTaskSubRegionCommonDef;
extern const TypeRecord RECORD_CTitleDef;
extern const TypeRecord RECORD_CTraitDef;
extern const TypeRecord RECORD_CWorldDef;
extern const TypeRecord RECORD_CTvtDef;
extern const TypeRecord RECORD_CTvtObjectiveDef;
extern const TypeRecord RECORD_CTvtObjectiveBonusDef;
extern const TypeRecord RECORD_CTvtObjectiveUpgradeLineDef;
extern const TypeRecord RECORD_CTvtSerializationWrapperDef;
extern const TypeRecord RECORD_CTvtSiegeNodeDef;
extern const TypeRecord RECORD_CAchievementRotationDef;
extern const TypeRecord RECORD_CActionDef;
extern const TypeRecord RECORD_CAffinityDef;
extern const TypeRecord RECORD_CAttackComboDef;
extern const TypeRecord RECORD_CAudioDef;
extern const TypeRecord RECORD_CBehaviorDef;
extern const TypeRecord RECORD_CBehaviorPackageDef;
extern const TypeRecord RECORD_CCameraDef;
extern const TypeRecord RECORD_CCharCreateConfigDef;
extern const TypeRecord RECORD_CCharLoadoutDef;
extern const TypeRecord RECORD_CChatterDef;
extern const TypeRecord RECORD_CColorPaletteDef;
extern const TypeRecord RECORD_CConditionDef;
extern const TypeRecord RECORD_CConfigurationDef;
extern const TypeRecord RECORD_CConversationDef;
extern const TypeRecord RECORD_CCostFunctionDef;
extern const TypeRecord RECORD_CCounterDef;
extern const TypeRecord RECORD_CCreatureGroupDef;
extern const TypeRecord RECORD_CDeveloperDef;
extern const TypeRecord RECORD_CEffectDef;
extern const TypeRecord RECORD_CEnvAudioDef;
extern const TypeRecord RECORD_CEnvDecalDef;
extern const TypeRecord RECORD_CEnvLightDef;
extern const TypeRecord RECORD_CEnvZoneDef;
extern const TypeRecord RECORD_CEventDef;
extern const TypeRecord RECORD_CEventGroupDef;
extern const TypeRecord RECORD_CFamilyDef;
extern const TypeRecord RECORD_CFamilyGroupDef;
extern const TypeRecord RECORD_CFunctionDef;
extern const TypeRecord RECORD_CPlacedGadgetDef;
extern const TypeRecord RECORD_CSpawnedGadgetDef;
extern const TypeRecord RECORD_CItemCrestDef;
extern const TypeRecord RECORD_CItemDefaultDef;
extern const TypeRecord RECORD_CLimitedCinematicAnimationDef;
extern const TypeRecord RECORD_CLocationDef;
extern const TypeRecord RECORD_CLurkDef;
extern const TypeRecord RECORD_CMadLibDef;
extern const TypeRecord RECORD_CMadLibPresetDef;
extern const TypeRecord RECORD_CMapDetailsDef;
extern const TypeRecord RECORD_CMapOverlayDef;
extern const TypeRecord RECORD_CMarkerDef;
extern const TypeRecord RECORD_CPathDef;
extern const TypeRecord RECORD_CProfessionDef;
extern const TypeRecord RECORD_CProgressCategoryDef;
extern const TypeRecord RECORD_CPvpDef;
extern const TypeRecord RECORD_CPvpGameConfigDef;
extern const TypeRecord RECORD_CPvpStatDef;
extern const TypeRecord RECORD_CQuestGoalObjectivesDef;
extern const TypeRecord RECORD_CRaceDef;
extern const TypeRecord RECORD_CRailDef;
extern const TypeRecord RECORD_CRewardTableDef;
extern const TypeRecord RECORD_CSceneDef;
extern const TypeRecord RECORD_CScriptDef;
extern const TypeRecord RECORD_CSituationDef;
extern const TypeRecord RECORD_CSkillChallengeDef;
extern const TypeRecord RECORD_CSpawnDef;
extern const TypeRecord RECORD_CSpeciesArchetypeDef;
extern const TypeRecord RECORD_CSummonedCreatureDef;
extern const TypeRecord RECORD_CSurveyGroupDef;
extern const TypeRecord RECORD_CTableFloatDef;
extern const TypeRecord RECORD_CTableIntDef;
extern const TypeRecord RECORD_CTaskRegionDef;
extern const TypeRecord RECORD_CTeamDef;
extern const TypeRecord RECORD_CTimerDef;
extern const TypeRecord RECORD_CTransformationDef;
extern const TypeRecord RECORD_CTriggerDef;
extern const TypeRecord RECORD_CTripwireDef;
extern const TypeRecord RECORD_CVendorDef;
extern const TypeRecord RECORD_AnchorRecord;
extern const TypeRecord RECORD_CAchievementRotationSet;
extern const TypeRecord RECORD_CAchievementTier;
extern const TypeRecord RECORD_CAction;
extern const TypeRecord RECORD_CActions;
extern const TypeRecord RECORD_CAffinityFamily;
extern const TypeRecord RECORD_CAffinityFamilyGroup;
extern const TypeRecord RECORD_CAffinitySpecies;
extern const TypeRecord RECORD_CAffinityTeam;
extern const TypeRecord RECORD_CAudioOverride;
extern const TypeRecord RECORD_CAudioSource;
extern const TypeRecord RECORD_CBehaviorHateAdjust;
extern const TypeRecord RECORD_CBehaviorHateAdjustCharacter;
extern const TypeRecord RECORD_CBehaviorHateAdjustGadget;
extern const TypeRecord RECORD_CCharCreateConfigBodyVariation;
extern const TypeRecord RECORD_CCharCreateConfigControlColor;
extern const TypeRecord RECORD_CCharCreateConfigControlDollButton;
extern const TypeRecord RECORD_CCharCreateConfigControlSlider;
extern const TypeRecord RECORD_CCharCreateConfigOption;
extern const TypeRecord RECORD_CCharCreateConfigOptionGroup;
extern const TypeRecord RECORD_CCharCreateConfigPreset;
extern const TypeRecord RECORD_CCharCreateConfigSubMenu;
extern const TypeRecord RECORD_CCharCreateConfigToken;
extern const TypeRecord RECORD_CCharLoadoutEquipmentItem;
extern const TypeRecord RECORD_CCharLoadoutInventoryItem;
extern const TypeRecord RECORD_CChatterLine;
extern const TypeRecord RECORD_CCinematicLine;
extern const TypeRecord RECORD_CCollectible;
extern const TypeRecord RECORD_CColorPaletteEntry;
extern const TypeRecord RECORD_CCondition;
extern const TypeRecord RECORD_CConditions;
extern const TypeRecord RECORD_CConversationState;
extern const TypeRecord RECORD_CConversationStateTransition;
extern const TypeRecord RECORD_CConversationStateTransitionDiplomacy;
extern const TypeRecord RECORD_CConversationStateTransitions;
extern const TypeRecord RECORD_CCostFunction;
extern const TypeRecord RECORD_CCounterSituation;
extern const TypeRecord RECORD_CCounterTrigger;
extern const TypeRecord RECORD_CCraftingRecipeIngredient;
extern const TypeRecord RECORD_CDungeonRewardItem;
extern const TypeRecord RECORD_CEffectAudio;
extern const TypeRecord RECORD_CEffectCompound;
extern const TypeRecord RECORD_CEffectDecal;
extern const TypeRecord RECORD_CEffectEmitter;
extern const TypeRecord RECORD_CEffectFlux;
extern const TypeRecord RECORD_CEffectFluxBolt;
extern const TypeRecord RECORD_CEffectMaterial;
extern const TypeRecord RECORD_CEffectMaterialSubToken;
extern const TypeRecord RECORD_CEffectModel;
extern const TypeRecord RECORD_CEffectPostProc;
extern const TypeRecord RECORD_CEffectShake;
extern const TypeRecord RECORD_CEffectShakeSpring;
extern const TypeRecord RECORD_CEffectStreak;
extern const TypeRecord RECORD_CEffectTeam;
extern const TypeRecord RECORD_CEmblemImage;
extern const TypeRecord RECORD_CEmoteEffect;
extern const TypeRecord RECORD_CEmoteLine;
extern const TypeRecord RECORD_CEventGroupEvaluate;
extern const TypeRecord RECORD_CEventGroupEvent;
extern const TypeRecord RECORD_CEventGroupSituation;
extern const TypeRecord RECORD_CEventObjective;
extern const TypeRecord RECORD_CEventParticipation;
extern const TypeRecord RECORD_CEventResSpawn;
extern const TypeRecord RECORD_CEventReward;
extern const TypeRecord RECORD_CEventRewards;
extern const TypeRecord RECORD_CFunction;
extern const TypeRecord RECORD_CGadget;
extern const TypeRecord RECORD_CGadgetBreakable;
extern const TypeRecord RECORD_CGadgetCapturePoint;
extern const TypeRecord RECORD_CGadgetCapturePointTeam;
extern const TypeRecord RECORD_CGadgetCapturePointTrigger;
extern const TypeRecord RECORD_CGadgetContainer;
extern const TypeRecord RECORD_CGadgetCraftingStation;
extern const TypeRecord RECORD_CGadgetDamageAdjustment;
extern const TypeRecord RECORD_CGadgetGate;
extern const TypeRecord RECORD_CGadgetLever;
extern const TypeRecord RECORD_CGadgetMeter;
extern const TypeRecord RECORD_CGadgetOnOff;
extern const TypeRecord RECORD_CGadgetPropBoss;
extern const TypeRecord RECORD_CGadgetPropBossEffect;
extern const TypeRecord RECORD_CGadgetPropBossLocationAttack;
extern const TypeRecord RECORD_CGadgetPropBossReward;
extern const TypeRecord RECORD_CGadgetPropBossSkill;
extern const TypeRecord RECORD_CGadgetPropBossState;
extern const TypeRecord RECORD_CGadgetPropBossSubstate;
extern const TypeRecord RECORD_CGadgetPropBossTrigger;
extern const TypeRecord RECORD_CGadgetRedirector;
extern const TypeRecord RECORD_CGadgetResourceNode;
extern const TypeRecord RECORD_CGadgetResShrine;
extern const TypeRecord RECORD_CGadgetSituation;
extern const TypeRecord RECORD_CGadgetSituationTeam;
extern const TypeRecord RECORD_CGadgetTeamControl;
extern const TypeRecord RECORD_CGadgetTurret;
extern const TypeRecord RECORD_CGadgetTvtSiegeSite;
extern const TypeRecord RECORD_CGuildUpgradeBankBag;
extern const TypeRecord RECORD_CGuildUpgradeBoost;
extern const TypeRecord RECORD_CGuildUpgradeBoostInfluence;
extern const TypeRecord RECORD_CGuildUpgradeBoostTvt;
extern const TypeRecord RECORD_CGuildUpgradeConsumable;
extern const TypeRecord RECORD_CGuildUpgradeQueue;
extern const TypeRecord RECORD_CGuildUpgradeResearchLevel;
extern const TypeRecord RECORD_ChatterRecord;
extern const TypeRecord RECORD_CItemArmor;
extern const TypeRecord RECORD_CItemBack;
extern const TypeRecord RECORD_CItemBag;
extern const TypeRecord RECORD_CItemConsumable;
extern const TypeRecord RECORD_CItemConsumableContractNpc;
extern const TypeRecord RECORD_CItemConsumableTransmutation;
extern const TypeRecord RECORD_CItemConsumableUnlock;
extern const TypeRecord RECORD_CItemConsumableUnlockCraftingRecipe;
extern const TypeRecord RECORD_CItemConsumableUnlockDye;
extern const TypeRecord RECORD_CItemContainer;
extern const TypeRecord RECORD_CItemContainerGuaranteedItem;
extern const TypeRecord RECORD_CItemContainerReward;
extern const TypeRecord RECORD_CItemCraftingMaterial;
extern const TypeRecord RECORD_CItemCrestTier;
extern const TypeRecord RECORD_CItemDefaultArmor;
extern const TypeRecord RECORD_CItemDefaultTrinket;
extern const TypeRecord RECORD_CItemDefaultWeapon;
extern const TypeRecord RECORD_CItemEffect;
extern const TypeRecord RECORD_CItemGathering;
extern const TypeRecord RECORD_CItemGizmo;
extern const TypeRecord RECORD_CItemGizmoRentableContractNpc;
extern const TypeRecord RECORD_CItemGizmoSalvage;
extern const TypeRecord RECORD_CItemMiniOrder;
extern const TypeRecord RECORD_CItemMinipet;
extern const TypeRecord RECORD_CItemPage;
extern const TypeRecord RECORD_CItemRentable;
extern const TypeRecord RECORD_CItemRewardModifier;
extern const TypeRecord RECORD_CItemSalvage;
extern const TypeRecord RECORD_CItemTool;
extern const TypeRecord RECORD_CItemToolSalvage;
extern const TypeRecord RECORD_CItemTraitGuide;
extern const TypeRecord RECORD_CItemTrinket;
extern const TypeRecord RECORD_CItemTrophy;
extern const TypeRecord RECORD_CItemUpgradeAttribute;
extern const TypeRecord RECORD_CItemUpgradeComponent;
extern const TypeRecord RECORD_CItemWeapon;
extern const TypeRecord RECORD_CItemWeaponBundle;
extern const TypeRecord RECORD_CLimitedCinematicCondition;
extern const TypeRecord RECORD_CLimitedCinematicConditionCheck;
extern const TypeRecord RECORD_CLimitedCinematicConditionMadlibCheck;
extern const TypeRecord RECORD_CLimitedCinematicConditionProgressCheck;
extern const TypeRecord RECORD_CLimitedCinematicDefLineBlock;
extern const TypeRecord RECORD_CLimitedCinematicDefLineBlockActor;
extern const TypeRecord RECORD_CLimitedCinematicDefRole;
extern const TypeRecord RECORD_CLimitedCinematicProxyRole;
extern const TypeRecord RECORD_CLimitedCinematicTextLine;
extern const TypeRecord RECORD_CLocationCylinder;
extern const TypeRecord RECORD_CLocationMultiPoint;
extern const TypeRecord RECORD_CLocationPoint;
extern const TypeRecord RECORD_CLocationPoly;
extern const TypeRecord RECORD_CLocationSphere;
extern const TypeRecord RECORD_CLurkEffect;
extern const TypeRecord RECORD_CLurkTiming;
extern const TypeRecord RECORD_CMadLibAnswer;
extern const TypeRecord RECORD_CMadLibPresetAnswer;
extern const TypeRecord RECORD_CMadLibQuestion;
extern const TypeRecord RECORD_CMailRewardTable;
extern const TypeRecord RECORD_CMapDetailsFloorChangeLocation;
extern const TypeRecord RECORD_CMapDetailsInstanceEntry;
extern const TypeRecord RECORD_CMapDetailsInstanceEntryCreature;
extern const TypeRecord RECORD_CMapDetailsInstanceEntryGadget;
extern const TypeRecord RECORD_CMapDetailsInstanceEntryGroup;
extern const TypeRecord RECORD_CMapDetailsPointOfInterest;
extern const TypeRecord RECORD_CMapDetailsPointOfInterestLandmark;
extern const TypeRecord RECORD_CMapDetailsPointOfInterestResurrectionShrine;
extern const TypeRecord RECORD_CMapDetailsSector;
extern const TypeRecord RECORD_CMapDetailsSkillChallenge;
extern const TypeRecord RECORD_CMapDetailsStart;
extern const TypeRecord RECORD_CMapDetailsTaskRegion;
extern const TypeRecord RECORD_CMapDetailsTeam;
extern const TypeRecord RECORD_CMapDetailsTvt;
extern const TypeRecord RECORD_CMapLayoutContinent;
extern const TypeRecord RECORD_CMapLayoutContinentFloor;
extern const TypeRecord RECORD_CMapLayoutInteriorColor;
extern const TypeRecord RECORD_CMapLayoutMap;
extern const TypeRecord RECORD_CMapLayoutPacingTask;
extern const TypeRecord RECORD_CMapLayoutPointOfInterest;
extern const TypeRecord RECORD_CMapLayoutQuestTarget;
extern const TypeRecord RECORD_CMapLayoutRegion;
extern const TypeRecord RECORD_CMapLayoutSector;
extern const TypeRecord RECORD_CMapLayoutSkillChallenge;
extern const TypeRecord RECORD_CMapPvp;
extern const TypeRecord RECORD_CMapPvpInfoInstruction;
extern const TypeRecord RECORD_CMapPvpUiConquestCapPointMarker;
extern const TypeRecord RECORD_CMapPvpUiConquestCapPointMarkerList;
extern const TypeRecord RECORD_CMapPvpUiConquestConfig;
extern const TypeRecord RECORD_CArcaneForgeIngredient;
extern const TypeRecord RECORD_CArcaneForgeIngredientAttributes;
extern const TypeRecord RECORD_CArcaneForgeIngredientAttributesArmor;
extern const TypeRecord RECORD_CArcaneForgeIngredientAttributesTrinket;
extern const TypeRecord RECORD_CArcaneForgeIngredientAttributesWeapon;
extern const TypeRecord RECORD_CArcaneForgeIngredientItem;
extern const TypeRecord RECORD_CObjective;
extern const TypeRecord RECORD_CObjectiveBreakMorale;
extern const TypeRecord RECORD_CObjectiveCaptureLocation;
extern const TypeRecord RECORD_CObjectiveCollectItems;
extern const TypeRecord RECORD_CObjectiveCounter;
extern const TypeRecord RECORD_CObjectiveCountKillsEnemy;
extern const TypeRecord RECORD_CObjectiveCull;
extern const TypeRecord RECORD_CObjectiveDefendPlacedGadget;
extern const TypeRecord RECORD_CObjectiveDefendSpawnedGadgets;
extern const TypeRecord RECORD_CObjectiveDestroyPlacedGadget;
extern const TypeRecord RECORD_CObjectiveDestroySpawnedGadgets;
extern const TypeRecord RECORD_CObjectiveEscort;
extern const TypeRecord RECORD_CObjectiveEventStatus;
extern const TypeRecord RECORD_CObjectiveInteractWithGadget;
extern const TypeRecord RECORD_CObjectiveIntimidate;
extern const TypeRecord RECORD_CObjectiveIntimidateScaled;
extern const TypeRecord RECORD_CObjectiveRepairPlacedGadget;
extern const TypeRecord RECORD_CObjectiveTimer;
extern const TypeRecord RECORD_CObjectiveTimerTrigger;
extern const TypeRecord RECORD_CObjectiveTripwire;
extern const TypeRecord RECORD_CObjectiveTvtHold;
extern const TypeRecord RECORD_CObjectiveTvtOrbResetTimer;
extern const TypeRecord RECORD_CObjectiveTvtUpgrade;
extern const TypeRecord RECORD_CParamDeclare;
extern const TypeRecord RECORD_CParamValue;
extern const TypeRecord RECORD_CPoint3f;
extern const TypeRecord RECORD_CProfessionTraitLine;
extern const TypeRecord RECORD_CProgressBit;
extern const TypeRecord RECORD_CProgressBitMask;
extern const TypeRecord RECORD_CProgressBitMaskBit;
extern const TypeRecord RECORD_CProgressCounter;
extern const TypeRecord RECORD_CPvpGameConfigStatScore;
extern const TypeRecord RECORD_CPvpGameConfigTeam;
extern const TypeRecord RECORD_CQuestGoal;
extern const TypeRecord RECORD_CQuestGoalInstanceEntry;
extern const TypeRecord RECORD_CQuestGoalObjectivesStep;
extern const TypeRecord RECORD_CQuestItemReward;
extern const TypeRecord RECORD_CQuestObjectiveLevelUp;
extern const TypeRecord RECORD_CQuestStep;
extern const TypeRecord RECORD_CRailPoint;
extern const TypeRecord RECORD_CRewardEntry;
extern const TypeRecord RECORD_CRewardTableCategory;
extern const TypeRecord RECORD_CRewardTableLoot;
extern const TypeRecord RECORD_CSceneEffect;
extern const TypeRecord RECORD_CSceneEmote;
extern const TypeRecord RECORD_CSceneFacing;
extern const TypeRecord RECORD_CSceneRole;
extern const TypeRecord RECORD_CSceneStep;
extern const TypeRecord RECORD_CSceneTrigger;
extern const TypeRecord RECORD_CScript;
extern const TypeRecord RECORD_CScriptActionsBlock;
extern const TypeRecord RECORD_CScriptBranchBlock;
extern const TypeRecord RECORD_CScriptCodeBlock;
extern const TypeRecord RECORD_CScriptHandler;
extern const TypeRecord RECORD_CScriptLoopBlock;
extern const TypeRecord RECORD_CScriptRunBlock;
extern const TypeRecord RECORD_CSequenceDef;
extern const TypeRecord RECORD_CSequenceTrack;
extern const TypeRecord RECORD_CSequenceTrackKeyframe;
extern const TypeRecord RECORD_CSituation;
extern const TypeRecord RECORD_CSkillAbility;
extern const TypeRecord RECORD_CSkillBuff;
extern const TypeRecord RECORD_CSkillBuffDescriptionBrief;
extern const TypeRecord RECORD_CSkillBuffModifier;
extern const TypeRecord RECORD_CSkillDescription;
extern const TypeRecord RECORD_CSkillDescriptionFact;
extern const TypeRecord RECORD_CSkillDescriptionFactDataAdjustByAttributeAndLevel;
extern const TypeRecord RECORD_CSkillDescriptionFactDataAttributeAdjust;
extern const TypeRecord RECORD_CSkillDescriptionFactDataBuff;
extern const TypeRecord RECORD_CSkillDescriptionFactDataDistance;
extern const TypeRecord RECORD_CSkillDescriptionFactDataHealthAdjust;
extern const TypeRecord RECORD_CSkillDescriptionFactDataStrike;
extern const TypeRecord RECORD_CSkillDescriptionFactDataTime;
extern const TypeRecord RECORD_CSkillEffect;
extern const TypeRecord RECORD_CSkillLaunchPoint;
extern const TypeRecord RECORD_CSkillPaletteSkill;
extern const TypeRecord RECORD_CSkillPaletteSkillGroup;
extern const TypeRecord RECORD_CSpawn;
extern const TypeRecord RECORD_CSpawnCreature;
extern const TypeRecord RECORD_CSpawnDailyCycle;
extern const TypeRecord RECORD_CSpawnGadget;
extern const TypeRecord RECORD_CSpawnItem;
extern const TypeRecord RECORD_CSpawns;
extern const TypeRecord RECORD_CSpawnSituation;
extern const TypeRecord RECORD_CSpawnTrigger;
extern const TypeRecord RECORD_CSpeciesAttributes;
extern const TypeRecord RECORD_CSpeciesComposite;
extern const TypeRecord RECORD_CSurveyQuestion;
extern const TypeRecord RECORD_CTaskSubRegion;
extern const TypeRecord RECORD_CTaskSubRegionEventOverride;
extern const TypeRecord RECORD_CTaskSubRegionPlacedGadget;
extern const TypeRecord RECORD_CTaskSubRegionSpawn;
extern const TypeRecord RECORD_CTaskSubRegionSpawnedGadget;
extern const TypeRecord RECORD_CTaskSubRegionSpecies;
extern const TypeRecord RECORD_CTimerTrigger;
extern const TypeRecord RECORD_CTraitActivation;
extern const TypeRecord RECORD_CTraitActivationProfessionState;
extern const TypeRecord RECORD_CTraitActivationWeaponType;
extern const TypeRecord RECORD_CTraitBuff;
extern const TypeRecord RECORD_CTraitProficiency;
extern const TypeRecord RECORD_CTransformationArmor;
extern const TypeRecord RECORD_CTransformationAttributes;
extern const TypeRecord RECORD_CTransformationCamera;
extern const TypeRecord RECORD_CTransformationModel;
extern const TypeRecord RECORD_CTransformationSkills;
extern const TypeRecord RECORD_CTrigger;
extern const TypeRecord RECORD_CUnlockableSkill;
extern const TypeRecord RECORD_CVendorInventoryItem;
extern const TypeRecord RECORD_CVendorInventoryItemFilter;
extern const TypeRecord RECORD_CVendorService;
extern const TypeRecord RECORD_CVendorServiceTab;
extern const TypeRecord RECORD_CTvtBonus;
extern const TypeRecord RECORD_CTvtObjectiveBonusModifiers;
extern const TypeRecord RECORD_CTvtObjectiveTypeInfo;
extern const TypeRecord RECORD_CTvtObjectiveUpgradeInfo;
extern const TypeRecord RECORD_CTvtOutnumberedBonus;
extern const TypeRecord RECORD_EffectTextureRecord;
extern const TypeRecord RECORD_EventStatusTextRecord;
extern const TypeRecord RECORD_FamilyRecord;
extern const TypeRecord RECORD_FamilyGroupRecord;
extern const TypeRecord RECORD_FluxActionPointRecord;
extern const TypeRecord RECORD_ImageRecord;
extern const TypeRecord RECORD_ItemRarityPreferenceRecord;
extern const TypeRecord RECORD_ItemTypePreferenceRecord;
extern const TypeRecord RECORD_MaterialRecord;
extern const TypeRecord RECORD_SkillAbilityTierRecord;
extern const TypeRecord RECORD_SkillBuffTierRecord;
extern const TypeRecord RECORD_SpawnListRecord;
extern const TypeRecord RECORD_SpeciesListRecord;
extern const TypeRecord RECORD_TeamListRecord;
extern const TypeRecord RECORD_WeaponRecord;

const RefDesc DESC_CAchievementDef_Prereq = {&RECORD_CAchievementDef, REF_OPTIONAL};
const RefDesc DESC_CAchievementDef_Progress = {&RECORD_CProgressDef, 0};
const RefDesc DESC_CAchievementDef_ProgressRepeat = {&RECORD_CProgressDef, REF_OPTIONAL};
const StructDesc DESC_CAchievementDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CAchievementDef_Tier = {&RECORD_CAchievementTier};
const RefDesc DESC_CAchievementDef_Title = {&RECORD_CTitleDef, REF_OPTIONAL};
const FieldRecord FIELDS_CAchievementDef[] = {
    {u"Name", 24, offsetof(CAchievementDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAchievementDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAchievementDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CAchievementDef, m_DataId), nullptr, nullptr},
    {u"FileIcon", 12, offsetof(CAchievementDef, m_FileIcon), nullptr, nullptr},
    {u"Prereq", 25, offsetof(CAchievementDef, m_Prereq), &DESC_CAchievementDef_Prereq, nullptr},
    {u"Progress", 25, offsetof(CAchievementDef, m_Progress), &DESC_CAchievementDef_Progress, nullptr},
    {u"ProgressRepeat", 25, offsetof(CAchievementDef, m_ProgressRepeat), &DESC_CAchievementDef_ProgressRepeat, nullptr},
    {u"RewardBase", 0, offsetof(CAchievementDef, m_RewardBase), &DESC_CAchievementDef_RewardBase, nullptr},
    {u"TextName", 48, offsetof(CAchievementDef, m_TextName), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CAchievementDef, m_TextDescription), nullptr, nullptr},
    {u"TextProgressFormat", 48, offsetof(CAchievementDef, m_TextProgressFormat), nullptr, nullptr},
    {u"Tier", 0, offsetof(CAchievementDef, m_Tier), &DESC_CAchievementDef_Tier, nullptr},
    {u"Title", 25, offsetof(CAchievementDef, m_Title), &DESC_CAchievementDef_Title, nullptr},
};
const TypeRecord RECORD_CAchievementDef = {0, u"AchievementDef", 0, sizeof(CAchievementDef), ContentConstruct<CAchievementDef>, ContentFieldCount(FIELDS_CAchievementDef), FIELDS_CAchievementDef};

const RefArrayDesc DESC_CAchievementCategoryDef_Achievement = {u"Name", {&RECORD_CAchievementDef, 0}};
const FieldRecord FIELDS_CAchievementCategoryDef[] = {
    {u"Name", 24, offsetof(CAchievementCategoryDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAchievementCategoryDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAchievementCategoryDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CAchievementCategoryDef, m_DataId), nullptr, nullptr},
    {u"FileIcon", 12, offsetof(CAchievementCategoryDef, m_FileIcon), nullptr, nullptr},
    {u"TextName", 48, offsetof(CAchievementCategoryDef, m_TextName), nullptr, nullptr},
    {u"Achievement", 1, offsetof(CAchievementCategoryDef, m_Achievement), &DESC_CAchievementCategoryDef_Achievement, nullptr},
};
const TypeRecord RECORD_CAchievementCategoryDef = {1, u"AchievementCategoryDef", 0, sizeof(CAchievementCategoryDef), ContentConstruct<CAchievementCategoryDef>, ContentFieldCount(FIELDS_CAchievementCategoryDef), FIELDS_CAchievementCategoryDef};

const StructDesc DESC_CCinematicDef_CinematicLine = {&RECORD_CCinematicLine};
const FlagsDesc DESC_CCinematicDef_Flags = {47};
const FieldRecord FIELDS_CCinematicDef[] = {
    {u"Name", 24, offsetof(CCinematicDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCinematicDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCinematicDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CCinematicDef, m_DataId), nullptr, nullptr},
    {u"FileCinematic", 12, offsetof(CCinematicDef, m_FileCinematic), nullptr, nullptr},
    {u"Flags", 14, offsetof(CCinematicDef, m_Flags), &DESC_CCinematicDef_Flags, nullptr},
    {u"CinematicLine", 0, offsetof(CCinematicDef, m_CinematicLine), &DESC_CCinematicDef_CinematicLine, nullptr},
};
const TypeRecord RECORD_CCinematicDef = {2, u"CinematicDef", 0, sizeof(CCinematicDef), ContentConstruct<CCinematicDef>, ContentFieldCount(FIELDS_CCinematicDef), FIELDS_CCinematicDef};

const StructDesc DESC_CCollectionDef_Collectible = {&RECORD_CCollectible};
const FlagsDesc DESC_CCollectionDef_Flags = {48};
const FieldRecord FIELDS_CCollectionDef[] = {
    {u"Name", 24, offsetof(CCollectionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCollectionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCollectionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Collectible", 0, offsetof(CCollectionDef, m_Collectible), &DESC_CCollectionDef_Collectible, nullptr},
    {u"DataId", 9, offsetof(CCollectionDef, m_DataId), nullptr, nullptr},
    {u"FileIcon", 12, offsetof(CCollectionDef, m_FileIcon), nullptr, nullptr},
    {u"Flags", 14, offsetof(CCollectionDef, m_Flags), &DESC_CCollectionDef_Flags, nullptr},
    {u"TextName", 48, offsetof(CCollectionDef, m_TextName), nullptr, nullptr},
    {u"TextProgressFormat", 48, offsetof(CCollectionDef, m_TextProgressFormat), nullptr, nullptr},
};
const TypeRecord RECORD_CCollectionDef = {3, u"CollectionDef", 0, sizeof(CCollectionDef), ContentConstruct<CCollectionDef>, ContentFieldCount(FIELDS_CCollectionDef), FIELDS_CCollectionDef};

const StructDesc DESC_CColorDef_Material = {&RECORD_MaterialRecord};
const FieldRecord FIELDS_CColorDef[] = {
    {u"Name", 24, offsetof(CColorDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CColorDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CColorDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CColorDef, m_DataId), nullptr, nullptr},
    {u"Material", 0, offsetof(CColorDef, m_Material), &DESC_CColorDef_Material, nullptr},
    {u"TextName", 48, offsetof(CColorDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CColorDef = {4, u"Color", 0, sizeof(CColorDef), ContentConstruct<CColorDef>, ContentFieldCount(FIELDS_CColorDef), FIELDS_CColorDef};

const RefDesc DESC_CCompanionDef_DederaPetSpecialSkill = {&RECORD_CSkillPaletteDef, 0};
const RefDesc DESC_CCompanionDef_Species = {&RECORD_CSpeciesDef, 0};
const EnumDesc DESC_CCompanionDef_Type = {15, 36};
const FieldRecord FIELDS_CCompanionDef[] = {
    {u"Name", 24, offsetof(CCompanionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCompanionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCompanionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CCompanionDef, m_DataId), nullptr, nullptr},
    {u"FilePortrait", 12, offsetof(CCompanionDef, m_FilePortrait), nullptr, nullptr},
    {u"FilePortraitHighlight", 12, offsetof(CCompanionDef, m_FilePortraitHighlight), nullptr, nullptr},
    {u"DederaPetSpecialSkill", 25, offsetof(CCompanionDef, m_DederaPetSpecialSkill), &DESC_CCompanionDef_DederaPetSpecialSkill, nullptr},
    {u"Species", 25, offsetof(CCompanionDef, m_Species), &DESC_CCompanionDef_Species, nullptr},
    {u"TextDescription", 48, offsetof(CCompanionDef, m_TextDescription), nullptr, nullptr},
    {u"Type", 10, offsetof(CCompanionDef, m_Type), &DESC_CCompanionDef_Type, nullptr},
};
const TypeRecord RECORD_CCompanionDef = {5, u"Companion", 0, sizeof(CCompanionDef), ContentConstruct<CCompanionDef>, ContentFieldCount(FIELDS_CCompanionDef), FIELDS_CCompanionDef};

const RefDesc DESC_CContinentDef_World = {&RECORD_CWorldDef, REF_OPTIONAL};
const FieldRecord FIELDS_CContinentDef[] = {
    {u"Name", 24, offsetof(CContinentDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CContinentDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CContinentDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CContinentDef, m_DataId), nullptr, nullptr},
    {u"TextName", 48, offsetof(CContinentDef, m_TextName), nullptr, nullptr},
    {u"World", 25, offsetof(CContinentDef, m_World), &DESC_CContinentDef_World, nullptr},
};
const TypeRecord RECORD_CContinentDef = {6, u"ContinentDef", 0, sizeof(CContinentDef), ContentConstruct<CContinentDef>, ContentFieldCount(FIELDS_CContinentDef), FIELDS_CContinentDef};

const StructDesc DESC_CCraftingRecipeDef_Ingredient = {&RECORD_CCraftingRecipeIngredient};
const RefDesc DESC_CCraftingRecipeDef_OutputItem = {&RECORD_CItemDef, 0};
const FlagsDesc DESC_CCraftingRecipeDef_Flags = {63};
const EnumDesc DESC_CCraftingRecipeDef_Type = {CONTENT_NO_DEFAULT, 64};
const FieldRecord FIELDS_CCraftingRecipeDef[] = {
    {u"Name", 24, offsetof(CCraftingRecipeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCraftingRecipeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCraftingRecipeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CCraftingRecipeDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CCraftingRecipeDef, m_Flags), &DESC_CCraftingRecipeDef_Flags, nullptr},
    {u"Ingredient", 0, offsetof(CCraftingRecipeDef, m_Ingredient), &DESC_CCraftingRecipeDef_Ingredient, nullptr},
    {u"OutputItem", 25, offsetof(CCraftingRecipeDef, m_OutputItem), &DESC_CCraftingRecipeDef_OutputItem, nullptr},
    {u"OutputItemCount", 17, offsetof(CCraftingRecipeDef, m_OutputItemCount), nullptr, u"1"},
    {u"RatingRequired", 17, offsetof(CCraftingRecipeDef, m_RatingRequired), nullptr, u"-1"},
    {u"TextName", 48, offsetof(CCraftingRecipeDef, m_TextName), nullptr, nullptr},
    {u"TimeToCraftMs", 17, offsetof(CCraftingRecipeDef, m_TimeToCraftMs), nullptr, u"1000"},
    {u"Type", 10, offsetof(CCraftingRecipeDef, m_Type), &DESC_CCraftingRecipeDef_Type, nullptr},
};
const TypeRecord RECORD_CCraftingRecipeDef = {7, u"CraftingRecipeDef", 0, sizeof(CCraftingRecipeDef), ContentConstruct<CCraftingRecipeDef>, ContentFieldCount(FIELDS_CCraftingRecipeDef), FIELDS_CCraftingRecipeDef};

const StructDesc DESC_CDungeonRewardsDef_GuaranteedReward = {&RECORD_CDungeonRewardItem};
const StructDesc DESC_CDungeonRewardsDef_SelectableReward = {&RECORD_CDungeonRewardItem};
const FieldRecord FIELDS_CDungeonRewardsDef[] = {
    {u"Name", 24, offsetof(CDungeonRewardsDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CDungeonRewardsDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CDungeonRewardsDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CDungeonRewardsDef, m_DataId), nullptr, nullptr},
    {u"Experience", 17, offsetof(CDungeonRewardsDef, m_Experience), nullptr, nullptr},
    {u"Gold", 17, offsetof(CDungeonRewardsDef, m_Gold), nullptr, nullptr},
    {u"GuaranteedReward", 0, offsetof(CDungeonRewardsDef, m_GuaranteedReward), &DESC_CDungeonRewardsDef_GuaranteedReward, nullptr},
    {u"SelectableReward", 0, offsetof(CDungeonRewardsDef, m_SelectableReward), &DESC_CDungeonRewardsDef_SelectableReward, nullptr},
    {u"TextDungeon", 48, offsetof(CDungeonRewardsDef, m_TextDungeon), nullptr, nullptr},
};
const TypeRecord RECORD_CDungeonRewardsDef = {8, u"DungeonRewardsDef", 0, sizeof(CDungeonRewardsDef), ContentConstruct<CDungeonRewardsDef>, ContentFieldCount(FIELDS_CDungeonRewardsDef), FIELDS_CDungeonRewardsDef};

const StructDesc DESC_CEmblemImageListDef_ImageList = {&RECORD_CEmblemImage};
const FieldRecord FIELDS_CEmblemImageListDef[] = {
    {u"Name", 24, offsetof(CEmblemImageListDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"ImageList", 0, offsetof(CEmblemImageListDef, m_ImageList), &DESC_CEmblemImageListDef_ImageList, nullptr},
};
const TypeRecord RECORD_CEmblemImageListDef = {9, u"EmblemImageListDef", 0, sizeof(CEmblemImageListDef), ContentConstruct<CEmblemImageListDef>, ContentFieldCount(FIELDS_CEmblemImageListDef), FIELDS_CEmblemImageListDef};

const StructDesc DESC_CEmoteDef_Effect = {&RECORD_CEmoteEffect};
const StructDesc DESC_CEmoteDef_Line = {&RECORD_CEmoteLine};
const FlagsDesc DESC_CEmoteDef_Flags = {75};
const FieldRecord FIELDS_CEmoteDef[] = {
    {u"Name", 24, offsetof(CEmoteDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEmoteDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CEmoteDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CEmoteDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CEmoteDef, m_Flags), &DESC_CEmoteDef_Flags, nullptr},
    {u"TextDescription", 48, offsetof(CEmoteDef, m_TextDescription), nullptr, nullptr},
    {u"TextDescriptionTargeted", 48, offsetof(CEmoteDef, m_TextDescriptionTargeted), nullptr, nullptr},
    {u"AnimationToken", 51, offsetof(CEmoteDef, m_AnimationToken), nullptr, nullptr},
    {u"Effect", 0, offsetof(CEmoteDef, m_Effect), &DESC_CEmoteDef_Effect, nullptr},
    {u"Line", 0, offsetof(CEmoteDef, m_Line), &DESC_CEmoteDef_Line, nullptr},
};
const TypeRecord RECORD_CEmoteDef = {10, u"EmoteDef", 0, sizeof(CEmoteDef), ContentConstruct<CEmoteDef>, ContentFieldCount(FIELDS_CEmoteDef), FIELDS_CEmoteDef};

const FieldRecord FIELDS_CCashShopAccountUpgradeDef[] = {
    {u"Name", 24, offsetof(CCashShopAccountUpgradeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCashShopAccountUpgradeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCashShopAccountUpgradeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CCashShopAccountUpgradeDef, m_TextName), nullptr, nullptr},
    {u"TextMailMessage", 48, offsetof(CCashShopAccountUpgradeDef, m_TextMailMessage), nullptr, nullptr},
    {u"SkuId", 9, offsetof(CCashShopAccountUpgradeDef, m_SkuId), nullptr, u"0"},
};
const TypeRecord RECORD_CCashShopAccountUpgradeDef = {11, u"CashShopAccountUpgradeDef", 0, sizeof(CCashShopAccountUpgradeDef), ContentConstruct<CCashShopAccountUpgradeDef>, ContentFieldCount(FIELDS_CCashShopAccountUpgradeDef), FIELDS_CCashShopAccountUpgradeDef};

const EnumDesc DESC_CGuildPermissionDef_Permission = {19, 101};
const FieldRecord FIELDS_CGuildPermissionDef[] = {
    {u"Name", 24, offsetof(CGuildPermissionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CGuildPermissionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CGuildPermissionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CGuildPermissionDef, m_DataId), nullptr, nullptr},
    {u"Permission", 10, offsetof(CGuildPermissionDef, m_Permission), &DESC_CGuildPermissionDef_Permission, nullptr},
    {u"SortKey", 17, offsetof(CGuildPermissionDef, m_SortKey), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CGuildPermissionDef, m_TextDescription), nullptr, nullptr},
    {u"TextName", 48, offsetof(CGuildPermissionDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CGuildPermissionDef = {12, u"GuildPermissionDef", 0, sizeof(CGuildPermissionDef), ContentConstruct<CGuildPermissionDef>, ContentFieldCount(FIELDS_CGuildPermissionDef), FIELDS_CGuildPermissionDef};

const PolyAlternative ALTS_CGuildUpgradeDef_UpgradeTypePart[] = {{u"BankBag", &RECORD_CGuildUpgradeBankBag}, {u"Boost", &RECORD_CGuildUpgradeBoost}, {u"Consumable", &RECORD_CGuildUpgradeConsumable}, {u"Queue", &RECORD_CGuildUpgradeQueue}, {u"QueueOutsource", nullptr}, {u"ResearchLevel", &RECORD_CGuildUpgradeResearchLevel}, {u"Unlock", nullptr}};
const PolyDesc DESC_CGuildUpgradeDef_UpgradeTypePart = {u"UpgradeType", 7, ALTS_CGuildUpgradeDef_UpgradeTypePart};
const RefArrayDesc DESC_CGuildUpgradeDef_Prerequisite = {u"Name", {&RECORD_CGuildUpgradeDef, 0}};
const EnumDesc DESC_CGuildUpgradeDef_UpgradeType = {7, 105};
const FlagsDesc DESC_CGuildUpgradeDef_Flags = {103};
const EnumDesc DESC_CGuildUpgradeDef_CategoryType = {4, 102};
const FieldRecord FIELDS_CGuildUpgradeDef[] = {
    {u"Name", 24, offsetof(CGuildUpgradeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CGuildUpgradeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CGuildUpgradeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CGuildUpgradeDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CGuildUpgradeDef, m_Flags), &DESC_CGuildUpgradeDef_Flags, nullptr},
    {u"TextName", 48, offsetof(CGuildUpgradeDef, m_TextName), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CGuildUpgradeDef, m_TextDescription), nullptr, nullptr},
    {u"BuildTime", 49, offsetof(CGuildUpgradeDef, m_BuildTime), nullptr, nullptr},
    {u"FileIcon", 12, offsetof(CGuildUpgradeDef, m_FileIcon), nullptr, nullptr},
    {u"Cost", 17, offsetof(CGuildUpgradeDef, m_Cost), nullptr, nullptr},
    {u"UpgradeType", 10, offsetof(CGuildUpgradeDef, m_UpgradeType), &DESC_CGuildUpgradeDef_UpgradeType, nullptr},
    {nullptr, 37, offsetof(CGuildUpgradeDef, m_UpgradeTypePart), &DESC_CGuildUpgradeDef_UpgradeTypePart, nullptr},
    {u"CategoryType", 10, offsetof(CGuildUpgradeDef, m_CategoryType), &DESC_CGuildUpgradeDef_CategoryType, nullptr},
    {u"UpgradeLevel", 17, offsetof(CGuildUpgradeDef, m_UpgradeLevel), nullptr, nullptr},
    {u"Prerequisite", 1, offsetof(CGuildUpgradeDef, m_Prerequisite), &DESC_CGuildUpgradeDef_Prerequisite, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeDef = {13, u"GuildUpgradeDef", 0, sizeof(CGuildUpgradeDef), ContentConstruct<CGuildUpgradeDef>, ContentFieldCount(FIELDS_CGuildUpgradeDef), FIELDS_CGuildUpgradeDef};

const EnumDesc DESC_CHintDef_PrereqProf = {10, 38};
const RefArrayDesc DESC_CHintDef_PrereqHint = {u"Name", {&RECORD_CHintDef, 0}};
const EnumDesc DESC_CHintDef_Hotkey = {58, 111};
const EnumDesc DESC_CHintDef_UiAnchorPoint = {37, 249};
const FlagsDesc DESC_CHintDef_Flags = {110};
const FieldRecord FIELDS_CHintDef[] = {
    {u"Name", 24, offsetof(CHintDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CHintDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CHintDef, m_DataId), nullptr, nullptr},
    {u"TextBody", 48, offsetof(CHintDef, m_TextBody), nullptr, nullptr},
    {u"TextSubject", 48, offsetof(CHintDef, m_TextSubject), nullptr, nullptr},
    {u"FileImage", 12, offsetof(CHintDef, m_FileImage), nullptr, nullptr},
    {u"Flags", 14, offsetof(CHintDef, m_Flags), &DESC_CHintDef_Flags, nullptr},
    {u"PrereqLevel", 17, offsetof(CHintDef, m_PrereqLevel), nullptr, u"0"},
    {u"PrereqProf", 10, offsetof(CHintDef, m_PrereqProf), &DESC_CHintDef_PrereqProf, nullptr},
    {u"PrereqHint", 1, offsetof(CHintDef, m_PrereqHint), &DESC_CHintDef_PrereqHint, nullptr},
    {u"Hotkey", 10, offsetof(CHintDef, m_Hotkey), &DESC_CHintDef_Hotkey, nullptr},
    {u"UiAnchorPoint", 10, offsetof(CHintDef, m_UiAnchorPoint), &DESC_CHintDef_UiAnchorPoint, nullptr},
};
const TypeRecord RECORD_CHintDef = {14, u"HintDef", 0, sizeof(CHintDef), ContentConstruct<CHintDef>, ContentFieldCount(FIELDS_CHintDef), FIELDS_CHintDef};

const RefDesc DESC_CInstanceEntryDef_Instance = {&RECORD_CMapDef, 0};
const RefDesc DESC_CInstanceEntryDef_Map = {&RECORD_CMapDef, 0};
const RefDesc DESC_CInstanceEntryDef_Progress = {&RECORD_CProgressDef, REF_OPTIONAL};
const EnumDesc DESC_CInstanceEntryDef_BindType = {CONTENT_NO_DEFAULT, 112};
const EnumDesc DESC_CInstanceEntryDef_Type = {CONTENT_NO_DEFAULT, 114};
const FlagsDesc DESC_CInstanceEntryDef_Flags = {113};
const FieldRecord FIELDS_CInstanceEntryDef[] = {
    {u"Name", 24, offsetof(CInstanceEntryDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CInstanceEntryDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CInstanceEntryDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CInstanceEntryDef, m_DataId), nullptr, nullptr},
    {u"BindType", 10, offsetof(CInstanceEntryDef, m_BindType), &DESC_CInstanceEntryDef_BindType, nullptr},
    {u"Flags", 14, offsetof(CInstanceEntryDef, m_Flags), &DESC_CInstanceEntryDef_Flags, nullptr},
    {u"Instance", 25, offsetof(CInstanceEntryDef, m_Instance), &DESC_CInstanceEntryDef_Instance, nullptr},
    {u"InstanceStartToken", 52, offsetof(CInstanceEntryDef, m_InstanceStartToken), nullptr, nullptr},
    {u"Map", 25, offsetof(CInstanceEntryDef, m_Map), &DESC_CInstanceEntryDef_Map, nullptr},
    {u"Progress", 25, offsetof(CInstanceEntryDef, m_Progress), &DESC_CInstanceEntryDef_Progress, nullptr},
    {u"TextDialogue", 48, offsetof(CInstanceEntryDef, m_TextDialogue), nullptr, nullptr},
    {u"Type", 10, offsetof(CInstanceEntryDef, m_Type), &DESC_CInstanceEntryDef_Type, nullptr},
};
const TypeRecord RECORD_CInstanceEntryDef = {15, u"InstanceEntry", 0, sizeof(CInstanceEntryDef), ContentConstruct<CInstanceEntryDef>, ContentFieldCount(FIELDS_CInstanceEntryDef), FIELDS_CInstanceEntryDef};

const EnumDesc DESC_CItemDef_Type = {CONTENT_NO_DEFAULT, 126};
const PolyAlternative ALTS_CItemDef_TypePart[] = {{u"Armor", &RECORD_CItemArmor}, {u"Back", &RECORD_CItemBack}, {u"Bag", &RECORD_CItemBag}, {u"Consumable", &RECORD_CItemConsumable}, {u"Container", &RECORD_CItemContainer}, {u"CraftingMaterial", &RECORD_CItemCraftingMaterial}, {u"Gathering", &RECORD_CItemGathering}, {u"Gizmo", &RECORD_CItemGizmo}, {u"Key", nullptr}, {u"MiniDeck", nullptr}, {u"MiniOrder", &RECORD_CItemMiniOrder}, {u"Minipet", &RECORD_CItemMinipet}, {u"Page", &RECORD_CItemPage}, {u"Tool", &RECORD_CItemTool}, {u"TraitGuide", &RECORD_CItemTraitGuide}, {u"Trinket", &RECORD_CItemTrinket}, {u"Trophy", &RECORD_CItemTrophy}, {u"UpgradeComponent", &RECORD_CItemUpgradeComponent}, {u"Weapon", &RECORD_CItemWeapon}};
const PolyDesc DESC_CItemDef_TypePart = {u"Type", 19, ALTS_CItemDef_TypePart};
const StructDesc DESC_CItemDef_Rentable = {&RECORD_CItemRentable};
const StructDesc DESC_CItemDef_Script = {&RECORD_CScript};
const EnumDesc DESC_CItemDef_GoldScale = {0, 124};
const EnumDesc DESC_CItemDef_Rarity = {CONTENT_NO_DEFAULT, 122};
const FlagsDesc DESC_CItemDef_RestrictionFlags = {123};
const FlagsDesc DESC_CItemDef_Flags = {118};
const FieldRecord FIELDS_CItemDef[] = {
    {u"Name", 24, offsetof(CItemDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CItemDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CItemDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CItemDef, m_Type), &DESC_CItemDef_Type, nullptr},
    {nullptr, 37, offsetof(CItemDef, m_TypePart), &DESC_CItemDef_TypePart, nullptr},
    {u"DataId", 9, offsetof(CItemDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CItemDef, m_Flags), &DESC_CItemDef_Flags, nullptr},
    {u"FileIcon", 12, offsetof(CItemDef, m_FileIcon), nullptr, nullptr},
    {u"GoldScale", 10, offsetof(CItemDef, m_GoldScale), &DESC_CItemDef_GoldScale, nullptr},
    {u"Level", 17, offsetof(CItemDef, m_Level), nullptr, nullptr},
    {u"Rarity", 10, offsetof(CItemDef, m_Rarity), &DESC_CItemDef_Rarity, nullptr},
    {u"Rentable", 36, offsetof(CItemDef, m_Rentable), &DESC_CItemDef_Rentable, nullptr},
    {u"RestrictionFlags", 14, offsetof(CItemDef, m_RestrictionFlags), &DESC_CItemDef_RestrictionFlags, nullptr},
    {u"RestrictionLevel", 17, offsetof(CItemDef, m_RestrictionLevel), nullptr, nullptr},
    {u"Script", 36, offsetof(CItemDef, m_Script), &DESC_CItemDef_Script, nullptr},
    {u"TextName", 48, offsetof(CItemDef, m_TextName), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CItemDef, m_TextDescription), nullptr, nullptr},
    {u"Value", 17, offsetof(CItemDef, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_CItemDef = {16, u"ItemDef", 0, sizeof(CItemDef), ContentConstruct<CItemDef>, ContentFieldCount(FIELDS_CItemDef), FIELDS_CItemDef};

const StructDesc DESC_CItemUpgradeDef_AttributeUpgrade = {&RECORD_CItemUpgradeAttribute};
const RefDesc DESC_CItemUpgradeDef_Buff = {&RECORD_CSkillDef, REF_OPTIONAL};
const FieldRecord FIELDS_CItemUpgradeDef[] = {
    {u"Name", 24, offsetof(CItemUpgradeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CItemUpgradeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CItemUpgradeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AttributeUpgrade", 0, offsetof(CItemUpgradeDef, m_AttributeUpgrade), &DESC_CItemUpgradeDef_AttributeUpgrade, nullptr},
    {u"Buff", 25, offsetof(CItemUpgradeDef, m_Buff), &DESC_CItemUpgradeDef_Buff, nullptr},
};
const TypeRecord RECORD_CItemUpgradeDef = {17, u"ItemUpgrade", 0, sizeof(CItemUpgradeDef), ContentConstruct<CItemUpgradeDef>, ContentFieldCount(FIELDS_CItemUpgradeDef), FIELDS_CItemUpgradeDef};

const StructDesc DESC_CLimitedCinematicDef_LineBlock = {&RECORD_CLimitedCinematicDefLineBlock};
const StructDesc DESC_CLimitedCinematicDef_Role = {&RECORD_CLimitedCinematicDefRole};
const StructDesc DESC_CLimitedCinematicDef_LimitedCinematicProxyRole = {&RECORD_CLimitedCinematicProxyRole};
const StructDesc DESC_CLimitedCinematicDef_LimitedCinematicCondition = {&RECORD_CLimitedCinematicCondition};
const FieldRecord FIELDS_CLimitedCinematicDef[] = {
    {u"Name", 24, offsetof(CLimitedCinematicDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CLimitedCinematicDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CLimitedCinematicDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CLimitedCinematicDef, m_DataId), nullptr, nullptr},
    {u"FileTheme", 12, offsetof(CLimitedCinematicDef, m_FileTheme), nullptr, nullptr},
    {u"LineBlock", 0, offsetof(CLimitedCinematicDef, m_LineBlock), &DESC_CLimitedCinematicDef_LineBlock, nullptr},
    {u"Role", 0, offsetof(CLimitedCinematicDef, m_Role), &DESC_CLimitedCinematicDef_Role, nullptr},
    {u"LimitedCinematicProxyRole", 0, offsetof(CLimitedCinematicDef, m_LimitedCinematicProxyRole), &DESC_CLimitedCinematicDef_LimitedCinematicProxyRole, nullptr},
    {u"LimitedCinematicCondition", 0, offsetof(CLimitedCinematicDef, m_LimitedCinematicCondition), &DESC_CLimitedCinematicDef_LimitedCinematicCondition, nullptr},
    {u"UsesConditions", 3, offsetof(CLimitedCinematicDef, m_UsesConditions), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicDef = {18, u"LimitedCinematicDef", 0, sizeof(CLimitedCinematicDef), ContentConstruct<CLimitedCinematicDef>, ContentFieldCount(FIELDS_CLimitedCinematicDef), FIELDS_CLimitedCinematicDef};

const RefDesc DESC_CMailDef_Quest = {&RECORD_CQuestDef, REF_OPTIONAL};
const StructDesc DESC_CMailDef_RewardTable = {&RECORD_CMailRewardTable};
const FlagsDesc DESC_CMailDef_Flags = {146};
const FieldRecord FIELDS_CMailDef[] = {
    {u"Name", 24, offsetof(CMailDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMailDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMailDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Coins", 17, offsetof(CMailDef, m_Coins), nullptr, nullptr},
    {u"Experience", 17, offsetof(CMailDef, m_Experience), nullptr, nullptr},
    {u"DataId", 9, offsetof(CMailDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMailDef, m_Flags), &DESC_CMailDef_Flags, nullptr},
    {u"Level", 17, offsetof(CMailDef, m_Level), nullptr, nullptr},
    {u"Quest", 25, offsetof(CMailDef, m_Quest), &DESC_CMailDef_Quest, nullptr},
    {u"QuestStep", 38, offsetof(CMailDef, m_QuestStep), nullptr, nullptr},
    {u"RewardTable", 0, offsetof(CMailDef, m_RewardTable), &DESC_CMailDef_RewardTable, nullptr},
    {u"TextMessage", 48, offsetof(CMailDef, m_TextMessage), nullptr, nullptr},
    {u"TextSender", 48, offsetof(CMailDef, m_TextSender), nullptr, nullptr},
    {u"TextSubject", 48, offsetof(CMailDef, m_TextSubject), nullptr, nullptr},
};
const TypeRecord RECORD_CMailDef = {19, u"MailDef", 0, sizeof(CMailDef), ContentConstruct<CMailDef>, ContentFieldCount(FIELDS_CMailDef), FIELDS_CMailDef};

const RefDesc DESC_CMapDef_IntroCinematic = {&RECORD_CCinematicDef, REF_OPTIONAL};
const RefDesc DESC_CMapDef_MailAllTasks = {&RECORD_CMailDef, REF_OPTIONAL};
const RefDesc DESC_CMapDef_Owner = {&RECORD_CDeveloperDef, REF_OPTIONAL};
const StructDesc DESC_CMapDef_Pvp = {&RECORD_CMapPvp};
const RefDesc DESC_CMapDef_PvpGameConfig = {&RECORD_CPvpGameConfigDef, REF_OPTIONAL};
const RefDesc DESC_CMapDef_Region = {&RECORD_CRegionDef, REF_OPTIONAL};
const StructDesc DESC_CMapDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CMapDef_RewardStacking = {&RECORD_CRewardEntry};
const EnumDesc DESC_CMapDef_Type = {5, CONTENT_TOKEN_TABLE_MAP_TYPE};
const FlagsDesc DESC_CMapDef_DevelopmentFlags = {150};
const FlagsDesc DESC_CMapDef_PvpFlags = {152};
const EnumDesc DESC_CMapDef_PvpGameType = {12, 153};
const FlagsDesc DESC_CMapDef_Flags = {151};
const FieldRecord FIELDS_CMapDef[] = {
    {u"Name", 24, offsetof(CMapDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMapDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMapDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CMapDef, m_Type), &DESC_CMapDef_Type, nullptr},
    {u"DataId", 9, offsetof(CMapDef, m_DataId), nullptr, nullptr},
    {u"DevelopmentFlags", 14, offsetof(CMapDef, m_DevelopmentFlags), &DESC_CMapDef_DevelopmentFlags, nullptr},
    {u"FileAudioDaySurface", 12, offsetof(CMapDef, m_FileAudioDaySurface), nullptr, nullptr},
    {u"FileAudioDayUnderwater", 12, offsetof(CMapDef, m_FileAudioDayUnderwater), nullptr, nullptr},
    {u"FileAudioNightSurface", 12, offsetof(CMapDef, m_FileAudioNightSurface), nullptr, nullptr},
    {u"FileAudioNightUnderwater", 12, offsetof(CMapDef, m_FileAudioNightUnderwater), nullptr, nullptr},
    {u"FileCharSelectImage", 12, offsetof(CMapDef, m_FileCharSelectImage), nullptr, nullptr},
    {u"FilePortalManifest", 12, offsetof(CMapDef, m_FilePortalManifest), nullptr, nullptr},
    {u"FileClient", 12, offsetof(CMapDef, m_FileClient), nullptr, nullptr},
    {u"FileServer", 12, offsetof(CMapDef, m_FileServer), nullptr, nullptr},
    {u"FileLoadingImage", 12, offsetof(CMapDef, m_FileLoadingImage), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMapDef, m_Flags), &DESC_CMapDef_Flags, nullptr},
    {u"IntroCinematic", 25, offsetof(CMapDef, m_IntroCinematic), &DESC_CMapDef_IntroCinematic, nullptr},
    {u"LevelRange", 21, offsetof(CMapDef, m_LevelRange), nullptr, nullptr},
    {u"MapName", 38, offsetof(CMapDef, m_MapName), nullptr, nullptr},
    {u"MailAllTasks", 25, offsetof(CMapDef, m_MailAllTasks), &DESC_CMapDef_MailAllTasks, nullptr},
    {u"Namespace", 38, offsetof(CMapDef, m_Namespace), nullptr, nullptr},
    {u"Owner", 25, offsetof(CMapDef, m_Owner), &DESC_CMapDef_Owner, nullptr},
    {u"Pvp", 36, offsetof(CMapDef, m_Pvp), &DESC_CMapDef_Pvp, nullptr},
    {u"PvpFlags", 14, offsetof(CMapDef, m_PvpFlags), &DESC_CMapDef_PvpFlags, nullptr},
    {u"PvpGameConfig", 25, offsetof(CMapDef, m_PvpGameConfig), &DESC_CMapDef_PvpGameConfig, nullptr},
    {u"PvpGameType", 10, offsetof(CMapDef, m_PvpGameType), &DESC_CMapDef_PvpGameType, nullptr},
    {u"Region", 25, offsetof(CMapDef, m_Region), &DESC_CMapDef_Region, nullptr},
    {u"RegionName", 38, offsetof(CMapDef, m_RegionName), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CMapDef, m_RewardBase), &DESC_CMapDef_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CMapDef, m_RewardStacking), &DESC_CMapDef_RewardStacking, nullptr},
    {u"TextName", 48, offsetof(CMapDef, m_TextName), nullptr, nullptr},
    {u"TextLoading", 48, offsetof(CMapDef, m_TextLoading), nullptr, nullptr},
    {u"TimeOfDayOverride", 50, offsetof(CMapDef, m_TimeOfDayOverride), nullptr, nullptr},
    {u"WorldMapFloorDefault", 17, offsetof(CMapDef, m_WorldMapFloorDefault), nullptr, u"1"},
    {u"WorldMapFloorGroup", 18, offsetof(CMapDef, m_WorldMapFloorGroup), nullptr, nullptr},
};
const TypeRecord RECORD_CMapDef = {20, u"MapDef", 0, sizeof(CMapDef), ContentConstruct<CMapDef>, ContentFieldCount(FIELDS_CMapDef), FIELDS_CMapDef};

const StructDesc DESC_CMapLayoutDef_Continent = {&RECORD_CMapLayoutContinent};
const FieldRecord FIELDS_CMapLayoutDef[] = {
    {u"Name", 24, offsetof(CMapLayoutDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMapLayoutDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMapLayoutDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Continent", 0, offsetof(CMapLayoutDef, m_Continent), &DESC_CMapLayoutDef_Continent, nullptr},
};
const TypeRecord RECORD_CMapLayoutDef = {21, u"MapLayoutDef", 0, sizeof(CMapLayoutDef), ContentConstruct<CMapLayoutDef>, ContentFieldCount(FIELDS_CMapLayoutDef), FIELDS_CMapLayoutDef};

const RefDesc DESC_CMinipetDef_Species = {&RECORD_CSpeciesDef, 0};
const RefDesc DESC_CMinipetDef_Item = {&RECORD_CItemDef, 0};
const RefDesc DESC_CMinipetDef_Order = {&RECORD_CMinipetBattleOrderDef, REF_OPTIONAL};
const FlagsDesc DESC_CMinipetDef_Keywords = {155};
const FieldRecord FIELDS_CMinipetDef[] = {
    {u"Name", 24, offsetof(CMinipetDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMinipetDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMinipetDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CMinipetDef, m_DataId), nullptr, nullptr},
    {u"Species", 25, offsetof(CMinipetDef, m_Species), &DESC_CMinipetDef_Species, nullptr},
    {u"Keywords", 14, offsetof(CMinipetDef, m_Keywords), &DESC_CMinipetDef_Keywords, nullptr},
    {u"FileIcon", 12, offsetof(CMinipetDef, m_FileIcon), nullptr, nullptr},
    {u"Item", 25, offsetof(CMinipetDef, m_Item), &DESC_CMinipetDef_Item, nullptr},
    {u"Order", 25, offsetof(CMinipetDef, m_Order), &DESC_CMinipetDef_Order, nullptr},
};
const TypeRecord RECORD_CMinipetDef = {22, u"MinipetDef", 0, sizeof(CMinipetDef), ContentConstruct<CMinipetDef>, ContentFieldCount(FIELDS_CMinipetDef), FIELDS_CMinipetDef};

const RefDesc DESC_CMinipetBattleOrderDef_Skill = {&RECORD_CSkillDef, 0};
const FlagsDesc DESC_CMinipetBattleOrderDef_Keywords = {155};
const EnumDesc DESC_CMinipetBattleOrderDef_TargetType = {0, 157};
const FlagsDesc DESC_CMinipetBattleOrderDef_Flags = {156};
const FieldRecord FIELDS_CMinipetBattleOrderDef[] = {
    {u"Name", 24, offsetof(CMinipetBattleOrderDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMinipetBattleOrderDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMinipetBattleOrderDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CMinipetBattleOrderDef, m_DataId), nullptr, nullptr},
    {u"Skill", 25, offsetof(CMinipetBattleOrderDef, m_Skill), &DESC_CMinipetBattleOrderDef_Skill, nullptr},
    {u"DurationRounds", 17, offsetof(CMinipetBattleOrderDef, m_DurationRounds), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMinipetBattleOrderDef, m_Flags), &DESC_CMinipetBattleOrderDef_Flags, nullptr},
    {u"Keywords", 14, offsetof(CMinipetBattleOrderDef, m_Keywords), &DESC_CMinipetBattleOrderDef_Keywords, nullptr},
    {u"TargetType", 10, offsetof(CMinipetBattleOrderDef, m_TargetType), &DESC_CMinipetBattleOrderDef_TargetType, nullptr},
};
const TypeRecord RECORD_CMinipetBattleOrderDef = {23, u"MinipetBattleOrderDef", 0, sizeof(CMinipetBattleOrderDef), ContentConstruct<CMinipetBattleOrderDef>, ContentFieldCount(FIELDS_CMinipetBattleOrderDef), FIELDS_CMinipetBattleOrderDef};

const StructDesc DESC_CArcaneForgeEntryDef_Ingredient = {&RECORD_CArcaneForgeIngredient};
const StructDesc DESC_CArcaneForgeEntryDef_Reward = {&RECORD_CRewardEntry};
const FieldRecord FIELDS_CArcaneForgeEntryDef[] = {
    {u"Name", 24, offsetof(CArcaneForgeEntryDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CArcaneForgeEntryDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CArcaneForgeEntryDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Ingredient", 0, offsetof(CArcaneForgeEntryDef, m_Ingredient), &DESC_CArcaneForgeEntryDef_Ingredient, nullptr},
    {u"Reward", 0, offsetof(CArcaneForgeEntryDef, m_Reward), &DESC_CArcaneForgeEntryDef_Reward, nullptr},
};
const TypeRecord RECORD_CArcaneForgeEntryDef = {24, u"ArcaneForgeEntryDef", 0, sizeof(CArcaneForgeEntryDef), ContentConstruct<CArcaneForgeEntryDef>, ContentFieldCount(FIELDS_CArcaneForgeEntryDef), FIELDS_CArcaneForgeEntryDef};

const RefDesc DESC_CPointOfInterestDef_Map = {&RECORD_CMapDef, 0};
const FlagsDesc DESC_CPointOfInterestDef_Flags = {183};
// Landmark 0, resurrection shrine 1: the enumeration of map details' points.
const EnumDesc DESC_CPointOfInterestDef_Type = {CONTENT_NO_DEFAULT, 184};
const FieldRecord FIELDS_CPointOfInterestDef[] = {
    {u"Name", 24, offsetof(CPointOfInterestDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPointOfInterestDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CPointOfInterestDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CPointOfInterestDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CPointOfInterestDef, m_Flags), &DESC_CPointOfInterestDef_Flags, nullptr},
    {u"Floor", 17, offsetof(CPointOfInterestDef, m_Floor), nullptr, nullptr},
    {u"Map", 25, offsetof(CPointOfInterestDef, m_Map), &DESC_CPointOfInterestDef_Map, nullptr},
    {u"TextName", 48, offsetof(CPointOfInterestDef, m_TextName), nullptr, nullptr},
    {u"Type", 10, offsetof(CPointOfInterestDef, m_Type), &DESC_CPointOfInterestDef_Type, nullptr},
};
const TypeRecord RECORD_CPointOfInterestDef = {25, u"PointOfInterestDef", 0, sizeof(CPointOfInterestDef), ContentConstruct<CPointOfInterestDef>, ContentFieldCount(FIELDS_CPointOfInterestDef), FIELDS_CPointOfInterestDef};

const PolyAlternative ALTS_CProgressDef_DataTypePart[] = {{u"Bit", &RECORD_CProgressBit}, {u"BitMask", &RECORD_CProgressBitMask}, {u"Counter", &RECORD_CProgressCounter}, {u"Maximum", &RECORD_CProgressCounter}};
const PolyDesc DESC_CProgressDef_DataTypePart = {u"DataType", 4, ALTS_CProgressDef_DataTypePart};
const RefDesc DESC_CProgressDef_Category = {&RECORD_CProgressCategoryDef, REF_OPTIONAL};
const EnumDesc DESC_CProgressDef_DataType = {CONTENT_NO_DEFAULT, 186};
const EnumDesc DESC_CProgressDef_DisplayType = {CONTENT_NO_DEFAULT, 187};
const FlagsDesc DESC_CProgressDef_Lifetime = {188};
const FieldRecord FIELDS_CProgressDef[] = {
    {u"Name", 24, offsetof(CProgressDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CProgressDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CProgressDef, m_DataId), nullptr, nullptr},
    {u"DataType", 10, offsetof(CProgressDef, m_DataType), &DESC_CProgressDef_DataType, nullptr},
    {u"DisplayType", 10, offsetof(CProgressDef, m_DisplayType), &DESC_CProgressDef_DisplayType, nullptr},
    {nullptr, 37, offsetof(CProgressDef, m_DataTypePart), &DESC_CProgressDef_DataTypePart, nullptr},
    {u"Lifetime", 14, offsetof(CProgressDef, m_Lifetime), &DESC_CProgressDef_Lifetime, nullptr},
    {u"Category", 25, offsetof(CProgressDef, m_Category), &DESC_CProgressDef_Category, nullptr},
    {u"TextDescription", 48, offsetof(CProgressDef, m_TextDescription), nullptr, nullptr},
};
const TypeRecord RECORD_CProgressDef = {26, u"ProgressDef", 0, sizeof(CProgressDef), ContentConstruct<CProgressDef>, ContentFieldCount(FIELDS_CProgressDef), FIELDS_CProgressDef};

const StructDesc DESC_CQuestDef_ItemReward = {&RECORD_CQuestItemReward};
const RefArrayDesc DESC_CQuestDef_SuccessorQuest = {u"Name", {&RECORD_CQuestDef, 0}};
const StructDesc DESC_CQuestDef_Goal = {&RECORD_CQuestGoal};
const FlagsDesc DESC_CQuestDef_Flags = {194};
const FieldRecord FIELDS_CQuestDef[] = {
    {u"Name", 24, offsetof(CQuestDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CQuestDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CQuestDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CQuestDef, m_DataId), nullptr, nullptr},
    {u"TextName", 48, offsetof(CQuestDef, m_TextName), nullptr, nullptr},
    {u"Flags", 14, offsetof(CQuestDef, m_Flags), &DESC_CQuestDef_Flags, nullptr},
    {u"FileJournalBackground", 12, offsetof(CQuestDef, m_FileJournalBackground), nullptr, nullptr},
    {u"Level", 17, offsetof(CQuestDef, m_Level), nullptr, nullptr},
    {u"LevelReward", 17, offsetof(CQuestDef, m_LevelReward), nullptr, nullptr},
    {u"Experience", 17, offsetof(CQuestDef, m_Experience), nullptr, nullptr},
    {u"Gold", 17, offsetof(CQuestDef, m_Gold), nullptr, nullptr},
    {u"KarmaHelper", 17, offsetof(CQuestDef, m_KarmaHelper), nullptr, nullptr},
    {u"ItemReward", 0, offsetof(CQuestDef, m_ItemReward), &DESC_CQuestDef_ItemReward, nullptr},
    {u"SuccessorQuest", 1, offsetof(CQuestDef, m_SuccessorQuest), &DESC_CQuestDef_SuccessorQuest, nullptr},
    {u"MadLibAnswer", 16, offsetof(CQuestDef, m_MadLibAnswer), nullptr, nullptr},
    {u"Goal", 0, offsetof(CQuestDef, m_Goal), &DESC_CQuestDef_Goal, nullptr},
    {u"TextGuestChoice", 48, offsetof(CQuestDef, m_TextGuestChoice), nullptr, nullptr},
};
const TypeRecord RECORD_CQuestDef = {27, u"QuestDef", 0, sizeof(CQuestDef), ContentConstruct<CQuestDef>, ContentFieldCount(FIELDS_CQuestDef), FIELDS_CQuestDef};

const StructDesc DESC_CRegionDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CRegionDef_RewardStacking = {&RECORD_CRewardEntry};
const RefDesc DESC_CRegionDef_Continent = {&RECORD_CContinentDef, REF_OPTIONAL};
const FieldRecord FIELDS_CRegionDef[] = {
    {u"Name", 24, offsetof(CRegionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CRegionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CRegionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CRegionDef, m_DataId), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CRegionDef, m_RewardBase), &DESC_CRegionDef_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CRegionDef, m_RewardStacking), &DESC_CRegionDef_RewardStacking, nullptr},
    {u"TextName", 48, offsetof(CRegionDef, m_TextName), nullptr, nullptr},
    {u"Continent", 25, offsetof(CRegionDef, m_Continent), &DESC_CRegionDef_Continent, nullptr},
};
const TypeRecord RECORD_CRegionDef = {28, u"RegionDef", 0, sizeof(CRegionDef), ContentConstruct<CRegionDef>, ContentFieldCount(FIELDS_CRegionDef), FIELDS_CRegionDef};

const RefDesc DESC_CSectorDef_Map = {&RECORD_CMapDef, REF_OPTIONAL};
const FieldRecord FIELDS_CSectorDef[] = {
    {u"Name", 24, offsetof(CSectorDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSectorDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSectorDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CSectorDef, m_DataId), nullptr, nullptr},
    {u"TextName", 48, offsetof(CSectorDef, m_TextName), nullptr, nullptr},
    {u"Map", 25, offsetof(CSectorDef, m_Map), &DESC_CSectorDef_Map, nullptr},
    {u"Level", 17, offsetof(CSectorDef, m_Level), nullptr, nullptr},
};
const TypeRecord RECORD_CSectorDef = {29, u"SectorDef", 0, sizeof(CSectorDef), ContentConstruct<CSectorDef>, ContentFieldCount(FIELDS_CSectorDef), FIELDS_CSectorDef};

const FieldRecord FIELDS_CShardDef[] = {
    {u"Name", 24, offsetof(CShardDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CShardDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CShardDef, m_DataId), nullptr, nullptr},
    {u"TextName", 48, offsetof(CShardDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CShardDef = {30, u"ShardDef", 0, sizeof(CShardDef), ContentConstruct<CShardDef>, ContentFieldCount(FIELDS_CShardDef), FIELDS_CShardDef};

const StructDesc DESC_CSkillDef_Effect = {&RECORD_CSkillEffect};
const PolyAlternative ALTS_CSkillDef_TypePart[] = {{u"Ability", &RECORD_CSkillAbility}, {u"Buff", &RECORD_CSkillBuff}};
const PolyDesc DESC_CSkillDef_TypePart = {u"Type", 2, ALTS_CSkillDef_TypePart};
const EnumDesc DESC_CSkillDef_AreaType = {10, 6};
const EnumDesc DESC_CSkillDef_InteractType = {7, 7};
const EnumDesc DESC_CSkillDef_Type = {2, 218};
const EnumDesc DESC_CSkillDef_WeaponSoundType = {0, 219};
const FlagsDesc DESC_CSkillDef_Flags = {211};
const FieldRecord FIELDS_CSkillDef[] = {
    {u"Name", 24, offsetof(CSkillDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSkillDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSkillDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CSkillDef, m_DataId), nullptr, nullptr},
    {u"AreaType", 10, offsetof(CSkillDef, m_AreaType), &DESC_CSkillDef_AreaType, nullptr},
    {u"InteractType", 10, offsetof(CSkillDef, m_InteractType), &DESC_CSkillDef_InteractType, nullptr},
    {u"TextName", 48, offsetof(CSkillDef, m_TextName), nullptr, nullptr},
    {u"Flags", 14, offsetof(CSkillDef, m_Flags), &DESC_CSkillDef_Flags, nullptr},
    {u"Effect", 0, offsetof(CSkillDef, m_Effect), &DESC_CSkillDef_Effect, nullptr},
    {u"FileIcon", 12, offsetof(CSkillDef, m_FileIcon), nullptr, nullptr},
    {u"Type", 10, offsetof(CSkillDef, m_Type), &DESC_CSkillDef_Type, nullptr},
    {u"WeaponSoundType", 10, offsetof(CSkillDef, m_WeaponSoundType), &DESC_CSkillDef_WeaponSoundType, nullptr},
    {nullptr, 37, offsetof(CSkillDef, m_TypePart), &DESC_CSkillDef_TypePart, nullptr},
};
const TypeRecord RECORD_CSkillDef = {31, u"Skill", FIELD_SPEC_FLAG_TRACK_REF_SOURCES, sizeof(CSkillDef), ContentConstruct<CSkillDef>, ContentFieldCount(FIELDS_CSkillDef), FIELDS_CSkillDef};

const StructDesc DESC_CSkillPaletteDef_SkillGroup = {&RECORD_CSkillPaletteSkillGroup};
const EnumDesc DESC_CSkillPaletteDef_Type = {CONTENT_NO_DEFAULT, 215};
const EnumDesc DESC_CSkillPaletteDef_WeaponType = {23, 253};
const FlagsDesc DESC_CSkillPaletteDef_Flags = {213};
const FieldRecord FIELDS_CSkillPaletteDef[] = {
    {u"Name", 24, offsetof(CSkillPaletteDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSkillPaletteDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CSkillPaletteDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CSkillPaletteDef, m_Flags), &DESC_CSkillPaletteDef_Flags, nullptr},
    {u"Uid", 53, offsetof(CSkillPaletteDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"SkillGroup", 0, offsetof(CSkillPaletteDef, m_SkillGroup), &DESC_CSkillPaletteDef_SkillGroup, nullptr},
    {u"Type", 10, offsetof(CSkillPaletteDef, m_Type), &DESC_CSkillPaletteDef_Type, nullptr},
    {u"WeaponType", 10, offsetof(CSkillPaletteDef, m_WeaponType), &DESC_CSkillPaletteDef_WeaponType, nullptr},
};
const TypeRecord RECORD_CSkillPaletteDef = {32, u"SkillPaletteDef", 0, sizeof(CSkillPaletteDef), ContentConstruct<CSkillPaletteDef>, ContentFieldCount(FIELDS_CSkillPaletteDef), FIELDS_CSkillPaletteDef};

const RefDesc DESC_CSpeciesDef_Affinity = {&RECORD_CAffinityDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_Archetype = {&RECORD_CSpeciesArchetypeDef, REF_OPTIONAL};
const StructDesc DESC_CSpeciesDef_Attributes = {&RECORD_CSpeciesAttributes};
const RefDesc DESC_CSpeciesDef_Behavior = {&RECORD_CBehaviorDef, 0};
const RefDesc DESC_CSpeciesDef_BehaviorPackage = {&RECORD_CBehaviorPackageDef, 0};
const RefDesc DESC_CSpeciesDef_Buff = {&RECORD_CSkillDef, REF_OPTIONAL};
const StructDesc DESC_CSpeciesDef_Chatter = {&RECORD_ChatterRecord};
const StructDesc DESC_CSpeciesDef_Composite = {&RECORD_CSpeciesComposite};
const RefDesc DESC_CSpeciesDef_DeathSkill = {&RECORD_CSkillDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_EquipAquatic = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_EquipMain = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_EquipOffHand = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_Family = {&RECORD_CFamilyDef, 0};
const StructDesc DESC_CSpeciesDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CSpeciesDef_RewardStacking = {&RECORD_CRewardEntry};
const RefDesc DESC_CSpeciesDef_RewardSteal = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const RefDesc DESC_CSpeciesDef_RewardStealUnderwater = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const EnumDesc DESC_CSpeciesDef_Habitat = {CONTENT_NO_DEFAULT, 230};
const FlagsDesc DESC_CSpeciesDef_Flags = {227};
const EnumDesc DESC_CSpeciesDef_Sex = {CONTENT_NO_DEFAULT, 228};
const FieldRecord FIELDS_CSpeciesDef[] = {
    {u"Name", 24, offsetof(CSpeciesDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSpeciesDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Affinity", 25, offsetof(CSpeciesDef, m_Affinity), &DESC_CSpeciesDef_Affinity, nullptr},
    {u"AnimationRole", 51, offsetof(CSpeciesDef, m_AnimationRole), nullptr, nullptr},
    {u"AnimationSpeed", 26, offsetof(CSpeciesDef, m_AnimationSpeed), nullptr, nullptr},
    {u"Archetype", 25, offsetof(CSpeciesDef, m_Archetype), &DESC_CSpeciesDef_Archetype, nullptr},
    {u"Attributes", 36, offsetof(CSpeciesDef, m_Attributes), &DESC_CSpeciesDef_Attributes, nullptr},
    {u"AudioState", 51, offsetof(CSpeciesDef, m_AudioState), nullptr, nullptr},
    {u"Behavior", 25, offsetof(CSpeciesDef, m_Behavior), &DESC_CSpeciesDef_Behavior, nullptr},
    {u"BehaviorPackage", 25, offsetof(CSpeciesDef, m_BehaviorPackage), &DESC_CSpeciesDef_BehaviorPackage, nullptr},
    {u"Buff", 25, offsetof(CSpeciesDef, m_Buff), &DESC_CSpeciesDef_Buff, nullptr},
    {u"Chatter", 0, offsetof(CSpeciesDef, m_Chatter), &DESC_CSpeciesDef_Chatter, nullptr},
    {u"Composite", 0, offsetof(CSpeciesDef, m_Composite), &DESC_CSpeciesDef_Composite, nullptr},
    {u"DataId", 9, offsetof(CSpeciesDef, m_DataId), nullptr, nullptr},
    {u"DamageIncomingScale", 26, offsetof(CSpeciesDef, m_DamageIncomingScale), nullptr, nullptr},
    {u"DamageOutgoingScale", 26, offsetof(CSpeciesDef, m_DamageOutgoingScale), nullptr, nullptr},
    {u"DeathSkill", 25, offsetof(CSpeciesDef, m_DeathSkill), &DESC_CSpeciesDef_DeathSkill, nullptr},
    {u"EquipAquatic", 25, offsetof(CSpeciesDef, m_EquipAquatic), &DESC_CSpeciesDef_EquipAquatic, nullptr},
    {u"EquipMain", 25, offsetof(CSpeciesDef, m_EquipMain), &DESC_CSpeciesDef_EquipMain, nullptr},
    {u"EquipOffHand", 25, offsetof(CSpeciesDef, m_EquipOffHand), &DESC_CSpeciesDef_EquipOffHand, nullptr},
    {u"Family", 25, offsetof(CSpeciesDef, m_Family), &DESC_CSpeciesDef_Family, nullptr},
    {u"FileModel", 12, offsetof(CSpeciesDef, m_FileModel), nullptr, nullptr},
    {u"FileOverridePortrait", 12, offsetof(CSpeciesDef, m_FileOverridePortrait), nullptr, nullptr},
    {u"Flags", 14, offsetof(CSpeciesDef, m_Flags), &DESC_CSpeciesDef_Flags, nullptr},
    {u"Habitat", 10, offsetof(CSpeciesDef, m_Habitat), &DESC_CSpeciesDef_Habitat, nullptr},
    {u"HealthScale", 26, offsetof(CSpeciesDef, m_HealthScale), nullptr, nullptr},
    {u"Height", 17, offsetof(CSpeciesDef, m_Height), nullptr, nullptr},
    {u"Level", 19, offsetof(CSpeciesDef, m_Level), nullptr, nullptr},
    {u"ModelTranslation", 32, offsetof(CSpeciesDef, m_ModelTranslation), nullptr, nullptr},
    {u"Permutation", 51, offsetof(CSpeciesDef, m_Permutation), nullptr, nullptr},
    {u"Radius", 26, offsetof(CSpeciesDef, m_Radius), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CSpeciesDef, m_RewardBase), &DESC_CSpeciesDef_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CSpeciesDef, m_RewardStacking), &DESC_CSpeciesDef_RewardStacking, nullptr},
    {u"RewardSteal", 25, offsetof(CSpeciesDef, m_RewardSteal), &DESC_CSpeciesDef_RewardSteal, nullptr},
    {u"RewardStealUnderwater", 25, offsetof(CSpeciesDef, m_RewardStealUnderwater), &DESC_CSpeciesDef_RewardStealUnderwater, nullptr},
    {u"Scale", 26, offsetof(CSpeciesDef, m_Scale), nullptr, nullptr},
    {u"Sex", 10, offsetof(CSpeciesDef, m_Sex), &DESC_CSpeciesDef_Sex, nullptr},
    {u"SpeedRun", 26, offsetof(CSpeciesDef, m_SpeedRun), nullptr, nullptr},
    {u"SpeedSwim", 26, offsetof(CSpeciesDef, m_SpeedSwim), nullptr, nullptr},
    {u"SpeedWalk", 26, offsetof(CSpeciesDef, m_SpeedWalk), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CSpeciesDef, m_TextDescription), nullptr, nullptr},
    {u"TextName", 48, offsetof(CSpeciesDef, m_TextName), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSpeciesDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
};
const TypeRecord RECORD_CSpeciesDef = {33, u"SpeciesDef", 0, sizeof(CSpeciesDef), ContentConstruct<CSpeciesDef>, ContentFieldCount(FIELDS_CSpeciesDef), FIELDS_CSpeciesDef};

const StructDesc DESC_CSurveyDef_Question = {&RECORD_CSurveyQuestion};
const FieldRecord FIELDS_CSurveyDef[] = {
    {u"Name", 24, offsetof(CSurveyDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSurveyDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Guid", 53, offsetof(CSurveyDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CSurveyDef, m_DataId), nullptr, nullptr},
    {u"TextName", 48, offsetof(CSurveyDef, m_TextName), nullptr, nullptr},
    {u"ThrottleMinutes", 17, offsetof(CSurveyDef, m_ThrottleMinutes), nullptr, nullptr},
    {u"Question", 0, offsetof(CSurveyDef, m_Question), &DESC_CSurveyDef_Question, nullptr},
};
const TypeRecord RECORD_CSurveyDef = {34, u"SurveyDef", 0, sizeof(CSurveyDef), ContentConstruct<CSurveyDef>, ContentFieldCount(FIELDS_CSurveyDef), FIELDS_CSurveyDef};

const FlagsDesc DESC_CTaskSubRegionCommonDef_Flags = {236};
const FieldRecord FIELDS_CTaskSubRegionCommonDef[] = {
    {u"Name", 24, offsetof(CTaskSubRegionCommonDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTaskSubRegionCommonDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTaskSubRegionCommonDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTaskSubRegionCommonDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CTaskSubRegionCommonDef, m_Flags), &DESC_CTaskSubRegionCommonDef_Flags, nullptr},
    {u"TextObjective", 48, offsetof(CTaskSubRegionCommonDef, m_TextObjective), nullptr, nullptr},
    {u"Level", 17, offsetof(CTaskSubRegionCommonDef, m_Level), nullptr, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionCommonDef = {35, u"TaskSubRegionCommonDef", 0, sizeof(CTaskSubRegionCommonDef), ContentConstruct<CTaskSubRegionCommonDef>, ContentFieldCount(FIELDS_CTaskSubRegionCommonDef), FIELDS_CTaskSubRegionCommonDef};

const FieldRecord FIELDS_CTitleDef[] = {
    {u"Name", 24, offsetof(CTitleDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTitleDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTitleDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTitleDef, m_DataId), nullptr, nullptr},
    {u"TextTitle", 48, offsetof(CTitleDef, m_TextTitle), nullptr, nullptr},
};
const TypeRecord RECORD_CTitleDef = {36, u"TitleDef", 0, sizeof(CTitleDef), ContentConstruct<CTitleDef>, ContentFieldCount(FIELDS_CTitleDef), FIELDS_CTitleDef};

const StructDesc DESC_CTraitDef_Activation = {&RECORD_CTraitActivation};
const PolyAlternative ALTS_CTraitDef_TypePart[] = {{u"Buff", &RECORD_CTraitBuff}, {u"Display", nullptr}, {u"Proficiency", &RECORD_CTraitProficiency}};
const PolyDesc DESC_CTraitDef_TypePart = {u"Type", 3, ALTS_CTraitDef_TypePart};
const RefDesc DESC_CTraitDef_GuideBook = {&RECORD_CItemDef, REF_OPTIONAL};
const RefArrayDesc DESC_CTraitDef_Progress = {u"Name", {&RECORD_CProgressDef, 0}};
const RefDesc DESC_CTraitDef_TierNext = {&RECORD_CTraitDef, REF_OPTIONAL};
const EnumDesc DESC_CTraitDef_Type = {CONTENT_NO_DEFAULT, 242};
const FlagsDesc DESC_CTraitDef_RestrictionFlags = {43};
const EnumDesc DESC_CTraitDef_Line = {CONTENT_NO_DEFAULT, 241};
const EnumDesc DESC_CTraitDef_ProgressNotification = {CONTENT_NO_DEFAULT, 190};
const EnumDesc DESC_CTraitDef_SlotType = {CONTENT_NO_DEFAULT, 243};
const FieldRecord FIELDS_CTraitDef[] = {
    {u"Activation", 36, offsetof(CTraitDef, m_Activation), &DESC_CTraitDef_Activation, nullptr},
    {u"Name", 24, offsetof(CTraitDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTraitDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Type", 10, offsetof(CTraitDef, m_Type), &DESC_CTraitDef_Type, nullptr},
    {nullptr, 37, offsetof(CTraitDef, m_TypePart), &DESC_CTraitDef_TypePart, nullptr},
    {u"DataId", 9, offsetof(CTraitDef, m_DataId), nullptr, nullptr},
    {u"GuideBook", 25, offsetof(CTraitDef, m_GuideBook), &DESC_CTraitDef_GuideBook, nullptr},
    {u"RestrictionFlags", 14, offsetof(CTraitDef, m_RestrictionFlags), &DESC_CTraitDef_RestrictionFlags, nullptr},
    {u"FileIcon", 12, offsetof(CTraitDef, m_FileIcon), nullptr, nullptr},
    {u"FileSkillEffect", 12, offsetof(CTraitDef, m_FileSkillEffect), nullptr, nullptr},
    {u"Level", 17, offsetof(CTraitDef, m_Level), nullptr, nullptr},
    {u"Line", 10, offsetof(CTraitDef, m_Line), &DESC_CTraitDef_Line, nullptr},
    {u"Progress", 1, offsetof(CTraitDef, m_Progress), &DESC_CTraitDef_Progress, nullptr},
    {u"ProgressNotification", 10, offsetof(CTraitDef, m_ProgressNotification), &DESC_CTraitDef_ProgressNotification, nullptr},
    {u"SlotType", 10, offsetof(CTraitDef, m_SlotType), &DESC_CTraitDef_SlotType, nullptr},
    {u"TextName", 48, offsetof(CTraitDef, m_TextName), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CTraitDef, m_TextDescription), nullptr, nullptr},
    {u"TextEffectDescription", 48, offsetof(CTraitDef, m_TextEffectDescription), nullptr, nullptr},
    {u"TierNext", 25, offsetof(CTraitDef, m_TierNext), &DESC_CTraitDef_TierNext, nullptr},
};
const TypeRecord RECORD_CTraitDef = {37, u"TraitDef", 0, sizeof(CTraitDef), ContentConstruct<CTraitDef>, ContentFieldCount(FIELDS_CTraitDef), FIELDS_CTraitDef};

const StructDesc DESC_CWorldDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CWorldDef_RewardStacking = {&RECORD_CRewardEntry};
const FieldRecord FIELDS_CWorldDef[] = {
    {u"Name", 24, offsetof(CWorldDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CWorldDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CWorldDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CWorldDef, m_DataId), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CWorldDef, m_RewardBase), &DESC_CWorldDef_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CWorldDef, m_RewardStacking), &DESC_CWorldDef_RewardStacking, nullptr},
    {u"TextName", 48, offsetof(CWorldDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CWorldDef = {38, u"WorldDef", 0, sizeof(CWorldDef), ContentConstruct<CWorldDef>, ContentFieldCount(FIELDS_CWorldDef), FIELDS_CWorldDef};

const RefDesc DESC_CTvtDef_CombatMarker = {&RECORD_CMarkerDef, 0};
const StructDesc DESC_CTvtDef_TvtBonus = {&RECORD_CTvtBonus};
const StructDesc DESC_CTvtDef_TvtOutnumberedBonus = {&RECORD_CTvtOutnumberedBonus};
const RefDesc DESC_CTvtDef_TvtOutnumberedBonusBuff = {&RECORD_CSkillDef, 0};
const StructDesc DESC_CTvtDef_TvtObjectiveTypeInfo = {&RECORD_CTvtObjectiveTypeInfo};
const RefArrayDesc DESC_CTvtDef_TvtPlayerOrbBonus = {u"Name", {&RECORD_CSkillDef, 0}};
const RefArrayDesc DESC_CTvtDef_TvtNpcOrbBonus = {u"Name", {&RECORD_CSkillDef, 0}};
const FieldRecord FIELDS_CTvtDef[] = {
    {u"Name", 24, offsetof(CTvtDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"CampSupplyTime", 49, offsetof(CTvtDef, m_CampSupplyTime), nullptr, nullptr},
    {u"CapturedSupplyPercent", 17, offsetof(CTvtDef, m_CapturedSupplyPercent), nullptr, nullptr},
    {u"CombatMarker", 25, offsetof(CTvtDef, m_CombatMarker), &DESC_CTvtDef_CombatMarker, nullptr},
    {u"KeepSiegeRespawnTime", 49, offsetof(CTvtDef, m_KeepSiegeRespawnTime), nullptr, nullptr},
    {u"LadenWorkerSupply", 17, offsetof(CTvtDef, m_LadenWorkerSupply), nullptr, nullptr},
    {u"PlayerSupplyLimit", 17, offsetof(CTvtDef, m_PlayerSupplyLimit), nullptr, nullptr},
    {u"OrbResetTime", 49, offsetof(CTvtDef, m_OrbResetTime), nullptr, nullptr},
    {u"TvtBonus", 0, offsetof(CTvtDef, m_TvtBonus), &DESC_CTvtDef_TvtBonus, nullptr},
    {u"TvtOutnumberedBonus", 0, offsetof(CTvtDef, m_TvtOutnumberedBonus), &DESC_CTvtDef_TvtOutnumberedBonus, nullptr},
    {u"TvtOutnumberedBonusBuff", 25, offsetof(CTvtDef, m_TvtOutnumberedBonusBuff), &DESC_CTvtDef_TvtOutnumberedBonusBuff, nullptr},
    {u"ScorePulseTime", 49, offsetof(CTvtDef, m_ScorePulseTime), nullptr, nullptr},
    {u"TvtObjectiveTypeInfo", 0, offsetof(CTvtDef, m_TvtObjectiveTypeInfo), &DESC_CTvtDef_TvtObjectiveTypeInfo, nullptr},
    {u"TvtPlayerOrbBonus", 1, offsetof(CTvtDef, m_TvtPlayerOrbBonus), &DESC_CTvtDef_TvtPlayerOrbBonus, nullptr},
    {u"TvtNpcOrbBonus", 1, offsetof(CTvtDef, m_TvtNpcOrbBonus), &DESC_CTvtDef_TvtNpcOrbBonus, nullptr},
};
const TypeRecord RECORD_CTvtDef = {39, u"TvtDef", 0, sizeof(CTvtDef), ContentConstruct<CTvtDef>, ContentFieldCount(FIELDS_CTvtDef), FIELDS_CTvtDef};

const RefDesc DESC_CTvtObjectiveDef_Map = {&RECORD_CMapDef, 0};
const EnumDesc DESC_CTvtObjectiveDef_Type = {5, 254};
const FieldRecord FIELDS_CTvtObjectiveDef[] = {
    {u"Name", 24, offsetof(CTvtObjectiveDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtObjectiveDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtObjectiveDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTvtObjectiveDef, m_DataId), nullptr, nullptr},
    {u"Map", 25, offsetof(CTvtObjectiveDef, m_Map), &DESC_CTvtObjectiveDef_Map, nullptr},
    {u"TextName", 48, offsetof(CTvtObjectiveDef, m_TextName), nullptr, nullptr},
    {u"Type", 10, offsetof(CTvtObjectiveDef, m_Type), &DESC_CTvtObjectiveDef_Type, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveDef = {40, u"TvtObjectiveDef", 0, sizeof(CTvtObjectiveDef), ContentConstruct<CTvtObjectiveDef>, ContentFieldCount(FIELDS_CTvtObjectiveDef), FIELDS_CTvtObjectiveDef};

const StructDesc DESC_CTvtObjectiveBonusDef_ObjectiveModifiers = {&RECORD_CTvtObjectiveBonusModifiers};
const RefArrayDesc DESC_CTvtObjectiveBonusDef_Buffs = {u"Name", {&RECORD_CItemDef, 0}};
const FieldRecord FIELDS_CTvtObjectiveBonusDef[] = {
    {u"Name", 24, offsetof(CTvtObjectiveBonusDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtObjectiveBonusDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtObjectiveBonusDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTvtObjectiveBonusDef, m_DataId), nullptr, nullptr},
    {u"ObjectiveModifiers", 36, offsetof(CTvtObjectiveBonusDef, m_ObjectiveModifiers), &DESC_CTvtObjectiveBonusDef_ObjectiveModifiers, nullptr},
    {u"Buffs", 1, offsetof(CTvtObjectiveBonusDef, m_Buffs), &DESC_CTvtObjectiveBonusDef_Buffs, nullptr},
    {u"TextName", 48, offsetof(CTvtObjectiveBonusDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveBonusDef = {41, u"TvtObjectiveBonusDef", 0, sizeof(CTvtObjectiveBonusDef), ContentConstruct<CTvtObjectiveBonusDef>, ContentFieldCount(FIELDS_CTvtObjectiveBonusDef), FIELDS_CTvtObjectiveBonusDef};

const StructDesc DESC_CTvtObjectiveUpgradeLineDef_TvtObjectiveUpgradeInfo = {&RECORD_CTvtObjectiveUpgradeInfo};
const EnumDesc DESC_CTvtObjectiveUpgradeLineDef_LineType = {CONTENT_NO_DEFAULT, 255};
const FieldRecord FIELDS_CTvtObjectiveUpgradeLineDef[] = {
    {u"Name", 24, offsetof(CTvtObjectiveUpgradeLineDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtObjectiveUpgradeLineDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtObjectiveUpgradeLineDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTvtObjectiveUpgradeLineDef, m_DataId), nullptr, nullptr},
    {u"LineType", 10, offsetof(CTvtObjectiveUpgradeLineDef, m_LineType), &DESC_CTvtObjectiveUpgradeLineDef_LineType, nullptr},
    {u"TextDescription", 48, offsetof(CTvtObjectiveUpgradeLineDef, m_TextDescription), nullptr, nullptr},
    {u"TextName", 48, offsetof(CTvtObjectiveUpgradeLineDef, m_TextName), nullptr, nullptr},
    {u"TvtObjectiveUpgradeInfo", 0, offsetof(CTvtObjectiveUpgradeLineDef, m_TvtObjectiveUpgradeInfo), &DESC_CTvtObjectiveUpgradeLineDef_TvtObjectiveUpgradeInfo, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveUpgradeLineDef = {42, u"TvtObjectiveUpgradeLineDef", 0, sizeof(CTvtObjectiveUpgradeLineDef), ContentConstruct<CTvtObjectiveUpgradeLineDef>, ContentFieldCount(FIELDS_CTvtObjectiveUpgradeLineDef), FIELDS_CTvtObjectiveUpgradeLineDef};

const RefDesc DESC_CTvtSerializationWrapperDef_SpawnedGadget = {&RECORD_CSpawnedGadgetDef, 0};
const FieldRecord FIELDS_CTvtSerializationWrapperDef[] = {
    {u"Name", 24, offsetof(CTvtSerializationWrapperDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtSerializationWrapperDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtSerializationWrapperDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTvtSerializationWrapperDef, m_DataId), nullptr, nullptr},
    {u"SpawnedGadget", 25, offsetof(CTvtSerializationWrapperDef, m_SpawnedGadget), &DESC_CTvtSerializationWrapperDef_SpawnedGadget, nullptr},
};
const TypeRecord RECORD_CTvtSerializationWrapperDef = {43, u"TvtSerializationWrapperDef", 0, sizeof(CTvtSerializationWrapperDef), ContentConstruct<CTvtSerializationWrapperDef>, ContentFieldCount(FIELDS_CTvtSerializationWrapperDef), FIELDS_CTvtSerializationWrapperDef};

const RefDesc DESC_CTvtSiegeNodeDef_PadSpawnedGadget = {&RECORD_CSpawnedGadgetDef, 0};
const RefDesc DESC_CTvtSiegeNodeDef_Location = {&RECORD_CLocationDef, REF_INLINE};
const RefDesc DESC_CTvtSiegeNodeDef_Objective = {&RECORD_CTvtObjectiveDef, 0};
const RefArrayDesc DESC_CTvtSiegeNodeDef_ParentGadgets = {u"Parent", {&RECORD_CPlacedGadgetDef, 0}};
const FlagsDesc DESC_CTvtSiegeNodeDef_Flags = {256};
const FieldRecord FIELDS_CTvtSiegeNodeDef[] = {
    {u"Name", 24, offsetof(CTvtSiegeNodeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTvtSiegeNodeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTvtSiegeNodeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"DataId", 9, offsetof(CTvtSiegeNodeDef, m_DataId), nullptr, nullptr},
    {u"Flags", 14, offsetof(CTvtSiegeNodeDef, m_Flags), &DESC_CTvtSiegeNodeDef_Flags, nullptr},
    {u"PadSpawnedGadget", 25, offsetof(CTvtSiegeNodeDef, m_PadSpawnedGadget), &DESC_CTvtSiegeNodeDef_PadSpawnedGadget, nullptr},
    {u"Location", 25, offsetof(CTvtSiegeNodeDef, m_Location), &DESC_CTvtSiegeNodeDef_Location, nullptr},
    {u"Objective", 25, offsetof(CTvtSiegeNodeDef, m_Objective), &DESC_CTvtSiegeNodeDef_Objective, nullptr},
    {u"ParentGadgets", 1, offsetof(CTvtSiegeNodeDef, m_ParentGadgets), &DESC_CTvtSiegeNodeDef_ParentGadgets, nullptr},
};
const TypeRecord RECORD_CTvtSiegeNodeDef = {44, u"TvtSiegeNodeDef", 0, sizeof(CTvtSiegeNodeDef), ContentConstruct<CTvtSiegeNodeDef>, ContentFieldCount(FIELDS_CTvtSiegeNodeDef), FIELDS_CTvtSiegeNodeDef};

const StructDesc DESC_CAchievementRotationDef_AchievementSet = {&RECORD_CAchievementRotationSet};
const FieldRecord FIELDS_CAchievementRotationDef[] = {
    {u"Name", 24, offsetof(CAchievementRotationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAchievementRotationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAchievementRotationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AchievementSet", 0, offsetof(CAchievementRotationDef, m_AchievementSet), &DESC_CAchievementRotationDef_AchievementSet, nullptr},
};
const TypeRecord RECORD_CAchievementRotationDef = {45, u"AchievementRotationDef", 0, sizeof(CAchievementRotationDef), ContentConstruct<CAchievementRotationDef>, ContentFieldCount(FIELDS_CAchievementRotationDef), FIELDS_CAchievementRotationDef};

const StructDesc DESC_CActionDef_ParamDef = {&RECORD_CParamDeclare};
const FlagsDesc DESC_CActionDef_Flags = {4};
const FieldRecord FIELDS_CActionDef[] = {
    {u"Name", 24, offsetof(CActionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CActionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CActionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CActionDef, m_ParamDef), &DESC_CActionDef_ParamDef, nullptr},
    {u"Flags", 14, offsetof(CActionDef, m_Flags), &DESC_CActionDef_Flags, nullptr},
};
const TypeRecord RECORD_CActionDef = {46, u"ActionDef", 0, sizeof(CActionDef), ContentConstruct<CActionDef>, ContentFieldCount(FIELDS_CActionDef), FIELDS_CActionDef};

const StructDesc DESC_CAffinityDef_Family = {&RECORD_CAffinityFamily};
const StructDesc DESC_CAffinityDef_FamilyGroup = {&RECORD_CAffinityFamilyGroup};
const StructDesc DESC_CAffinityDef_Species = {&RECORD_CAffinitySpecies};
const StructDesc DESC_CAffinityDef_Team = {&RECORD_CAffinityTeam};
const EnumDesc DESC_CAffinityDef_DefaultAttitude = {CONTENT_NO_DEFAULT, 5};
const EnumDesc DESC_CAffinityDef_Type = {CONTENT_NO_DEFAULT, 10};
const FieldRecord FIELDS_CAffinityDef[] = {
    {u"Name", 24, offsetof(CAffinityDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAffinityDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAffinityDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CAffinityDef, m_Type), &DESC_CAffinityDef_Type, nullptr},
    {u"DefaultAttitude", 10, offsetof(CAffinityDef, m_DefaultAttitude), &DESC_CAffinityDef_DefaultAttitude, nullptr},
    {u"Family", 0, offsetof(CAffinityDef, m_Family), &DESC_CAffinityDef_Family, nullptr},
    {u"FamilyGroup", 0, offsetof(CAffinityDef, m_FamilyGroup), &DESC_CAffinityDef_FamilyGroup, nullptr},
    {u"Species", 0, offsetof(CAffinityDef, m_Species), &DESC_CAffinityDef_Species, nullptr},
    {u"Team", 0, offsetof(CAffinityDef, m_Team), &DESC_CAffinityDef_Team, nullptr},
};
const TypeRecord RECORD_CAffinityDef = {47, u"AffinityDef", 0, sizeof(CAffinityDef), ContentConstruct<CAffinityDef>, ContentFieldCount(FIELDS_CAffinityDef), FIELDS_CAffinityDef};

const RefDesc DESC_CAttackComboDef_Effect = {&RECORD_CEffectDef, REF_OPTIONAL};
const RefDesc DESC_CAttackComboDef_Skill = {&RECORD_CSkillDef, 0};
const EnumDesc DESC_CAttackComboDef_AreaType = {CONTENT_NO_DEFAULT, 6};
const EnumDesc DESC_CAttackComboDef_InteractType = {CONTENT_NO_DEFAULT, 7};
const EnumDesc DESC_CAttackComboDef_Type = {3, 8};
const FieldRecord FIELDS_CAttackComboDef[] = {
    {u"Name", 24, offsetof(CAttackComboDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAttackComboDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAttackComboDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AreaType", 10, offsetof(CAttackComboDef, m_AreaType), &DESC_CAttackComboDef_AreaType, nullptr},
    {u"Effect", 25, offsetof(CAttackComboDef, m_Effect), &DESC_CAttackComboDef_Effect, nullptr},
    {u"InteractType", 10, offsetof(CAttackComboDef, m_InteractType), &DESC_CAttackComboDef_InteractType, nullptr},
    {u"Skill", 25, offsetof(CAttackComboDef, m_Skill), &DESC_CAttackComboDef_Skill, nullptr},
    {u"Type", 10, offsetof(CAttackComboDef, m_Type), &DESC_CAttackComboDef_Type, nullptr},
};
const TypeRecord RECORD_CAttackComboDef = {48, u"AttackCombo", 0, sizeof(CAttackComboDef), ContentConstruct<CAttackComboDef>, ContentFieldCount(FIELDS_CAttackComboDef), FIELDS_CAttackComboDef};

const RefDesc DESC_CAudioDef_Location = {&RECORD_CLocationDef, REF_INLINE};
const PolyAlternative ALTS_CAudioDef_TypePart[] = {{u"AudioSource", &RECORD_CAudioSource}, {u"AudioOverride", &RECORD_CAudioOverride}};
const PolyDesc DESC_CAudioDef_TypePart = {u"Type", 2, ALTS_CAudioDef_TypePart};
const EnumDesc DESC_CAudioDef_Type = {CONTENT_NO_DEFAULT, 15};
const FieldRecord FIELDS_CAudioDef[] = {
    {u"Name", 24, offsetof(CAudioDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CAudioDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CAudioDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CAudioDef, m_Type), &DESC_CAudioDef_Type, nullptr},
    {u"Underwater", 3, offsetof(CAudioDef, m_Underwater), nullptr, u"False"},
    {u"Disabled", 3, offsetof(CAudioDef, m_Disabled), nullptr, u"False"},
    {u"Location", 25, offsetof(CAudioDef, m_Location), &DESC_CAudioDef_Location, nullptr},
    {nullptr, 37, offsetof(CAudioDef, m_TypePart), &DESC_CAudioDef_TypePart, nullptr},
};
const TypeRecord RECORD_CAudioDef = {49, u"Audio", 0, sizeof(CAudioDef), ContentConstruct<CAudioDef>, ContentFieldCount(FIELDS_CAudioDef), FIELDS_CAudioDef};

const FieldRecord FIELDS_CBehaviorDef[] = {
    {u"Name", 24, offsetof(CBehaviorDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CBehaviorDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CBehaviorDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AoeAvoidancePercent", 17, offsetof(CBehaviorDef, m_AoeAvoidancePercent), nullptr, nullptr},
    {u"AoeAvoidBeforeSkillPercent", 17, offsetof(CBehaviorDef, m_AoeAvoidBeforeSkillPercent), nullptr, nullptr},
    {u"HateForClosestTarget", 17, offsetof(CBehaviorDef, m_HateForClosestTarget), nullptr, nullptr},
    {u"HateForBeingInRange", 17, offsetof(CBehaviorDef, m_HateForBeingInRange), nullptr, nullptr},
    {u"HateForBeingInRangeAndHalfHealth", 17, offsetof(CBehaviorDef, m_HateForBeingInRangeAndHalfHealth), nullptr, nullptr},
    {u"HateForBeingInMeleeRange", 17, offsetof(CBehaviorDef, m_HateForBeingInMeleeRange), nullptr, nullptr},
    {u"HateForBeingInMeleeRangeAndSlowed", 17, offsetof(CBehaviorDef, m_HateForBeingInMeleeRangeAndSlowed), nullptr, nullptr},
    {u"HateForDealingMostDamageToMe", 17, offsetof(CBehaviorDef, m_HateForDealingMostDamageToMe), nullptr, nullptr},
    {u"HateForDealingSecondMostDamageToMe", 17, offsetof(CBehaviorDef, m_HateForDealingSecondMostDamageToMe), nullptr, nullptr},
    {u"HateForMostMoraleDecrease", 17, offsetof(CBehaviorDef, m_HateForMostMoraleDecrease), nullptr, nullptr},
    {u"HateForProvokingMe", 17, offsetof(CBehaviorDef, m_HateForProvokingMe), nullptr, nullptr},
    {u"HateForResurrectingSomeone", 17, offsetof(CBehaviorDef, m_HateForResurrectingSomeone), nullptr, nullptr},
    {u"HateForBeingAttackedByMyFriends", 17, offsetof(CBehaviorDef, m_HateForBeingAttackedByMyFriends), nullptr, nullptr},
    {u"HateForBeingDowned", 17, offsetof(CBehaviorDef, m_HateForBeingDowned), nullptr, nullptr},
    {u"HateForHavingFullHealth", 17, offsetof(CBehaviorDef, m_HateForHavingFullHealth), nullptr, nullptr},
    {u"HateForDiruzoIllusion", 17, offsetof(CBehaviorDef, m_HateForDiruzoIllusion), nullptr, nullptr},
    {u"HateForOutrunningVsMelee", 17, offsetof(CBehaviorDef, m_HateForOutrunningVsMelee), nullptr, nullptr},
    {u"HateForRunningAway", 17, offsetof(CBehaviorDef, m_HateForRunningAway), nullptr, nullptr},
};
const TypeRecord RECORD_CBehaviorDef = {50, u"BehaviorDef", 0, sizeof(CBehaviorDef), ContentConstruct<CBehaviorDef>, ContentFieldCount(FIELDS_CBehaviorDef), FIELDS_CBehaviorDef};

const EnumDesc DESC_CBehaviorPackageDef_AggroType = {0, 18};
const EnumDesc DESC_CBehaviorPackageDef_LeashType = {1, 19};
const EnumDesc DESC_CBehaviorPackageDef_MoraleBehavior = {19, 21};
const FlagsDesc DESC_CBehaviorPackageDef_Flags = {20};
const FieldRecord FIELDS_CBehaviorPackageDef[] = {
    {u"Name", 24, offsetof(CBehaviorPackageDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CBehaviorPackageDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CBehaviorPackageDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AggroType", 10, offsetof(CBehaviorPackageDef, m_AggroType), &DESC_CBehaviorPackageDef_AggroType, nullptr},
    {u"LeashType", 10, offsetof(CBehaviorPackageDef, m_LeashType), &DESC_CBehaviorPackageDef_LeashType, nullptr},
    {u"Flags", 14, offsetof(CBehaviorPackageDef, m_Flags), &DESC_CBehaviorPackageDef_Flags, nullptr},
    {u"MoraleBehavior", 10, offsetof(CBehaviorPackageDef, m_MoraleBehavior), &DESC_CBehaviorPackageDef_MoraleBehavior, nullptr},
    {u"MoraleBreakPoint", 17, offsetof(CBehaviorPackageDef, m_MoraleBreakPoint), nullptr, nullptr},
};
const TypeRecord RECORD_CBehaviorPackageDef = {51, u"BehaviorPackageDef", 0, sizeof(CBehaviorPackageDef), ContentConstruct<CBehaviorPackageDef>, ContentFieldCount(FIELDS_CBehaviorPackageDef), FIELDS_CBehaviorPackageDef};

const FlagsDesc DESC_CCameraDef_Flags = {30};
const FieldRecord FIELDS_CCameraDef[] = {
    {u"Name", 24, offsetof(CCameraDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCameraDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCameraDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CCameraDef, m_Flags), &DESC_CCameraDef_Flags, nullptr},
    {u"Distance", 28, offsetof(CCameraDef, m_Distance), nullptr, nullptr},
    {u"Fov", 26, offsetof(CCameraDef, m_Fov), nullptr, nullptr},
    {u"TimeTransition", 49, offsetof(CCameraDef, m_TimeTransition), nullptr, nullptr},
};
const TypeRecord RECORD_CCameraDef = {52, u"CameraDef", 0, sizeof(CCameraDef), ContentConstruct<CCameraDef>, ContentFieldCount(FIELDS_CCameraDef), FIELDS_CCameraDef};

const StructDesc DESC_CCharCreateConfigDef_BodyVariation = {&RECORD_CCharCreateConfigBodyVariation};
const StructDesc DESC_CCharCreateConfigDef_Face = {&RECORD_CCharCreateConfigToken};
const StructDesc DESC_CCharCreateConfigDef_Hair = {&RECORD_CCharCreateConfigToken};
const RefArrayDesc DESC_CCharCreateConfigDef_Loadout = {u"Name", {&RECORD_CCharLoadoutDef, 0}};
const StructDesc DESC_CCharCreateConfigDef_MainGroup = {&RECORD_CCharCreateConfigOptionGroup};
const StructDesc DESC_CCharCreateConfigDef_Preset = {&RECORD_CCharCreateConfigPreset};
const RefArrayDesc DESC_CCharCreateConfigDef_PvpLoadout = {u"Name", {&RECORD_CCharLoadoutDef, 0}};
const FieldRecord FIELDS_CCharCreateConfigDef[] = {
    {u"Name", 24, offsetof(CCharCreateConfigDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCharCreateConfigDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCharCreateConfigDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"BodyVariation", 0, offsetof(CCharCreateConfigDef, m_BodyVariation), &DESC_CCharCreateConfigDef_BodyVariation, nullptr},
    {u"Face", 0, offsetof(CCharCreateConfigDef, m_Face), &DESC_CCharCreateConfigDef_Face, nullptr},
    {u"Hair", 0, offsetof(CCharCreateConfigDef, m_Hair), &DESC_CCharCreateConfigDef_Hair, nullptr},
    {u"Loadout", 1, offsetof(CCharCreateConfigDef, m_Loadout), &DESC_CCharCreateConfigDef_Loadout, nullptr},
    {u"MainGroup", 0, offsetof(CCharCreateConfigDef, m_MainGroup), &DESC_CCharCreateConfigDef_MainGroup, nullptr},
    {u"Preset", 0, offsetof(CCharCreateConfigDef, m_Preset), &DESC_CCharCreateConfigDef_Preset, nullptr},
    {u"PvpLoadout", 1, offsetof(CCharCreateConfigDef, m_PvpLoadout), &DESC_CCharCreateConfigDef_PvpLoadout, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigDef = {53, u"CharCreateConfigDef", 0, sizeof(CCharCreateConfigDef), ContentConstruct<CCharCreateConfigDef>, ContentFieldCount(FIELDS_CCharCreateConfigDef), FIELDS_CCharCreateConfigDef};

const EnumDesc DESC_CCharLoadoutDef_Profession = {0, 38};
const StructDesc DESC_CCharLoadoutDef_Equipment = {&RECORD_CCharLoadoutEquipmentItem};
const StructDesc DESC_CCharLoadoutDef_Inventory = {&RECORD_CCharLoadoutInventoryItem};
const EnumDesc DESC_CCharLoadoutDef_Race = {5, 44};
const FieldRecord FIELDS_CCharLoadoutDef[] = {
    {u"Name", 24, offsetof(CCharLoadoutDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCharLoadoutDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCharLoadoutDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Level", 17, offsetof(CCharLoadoutDef, m_Level), nullptr, u"0"},
    {u"Profession", 10, offsetof(CCharLoadoutDef, m_Profession), &DESC_CCharLoadoutDef_Profession, nullptr},
    {u"Race", 10, offsetof(CCharLoadoutDef, m_Race), &DESC_CCharLoadoutDef_Race, nullptr},
    {u"Equipment", 0, offsetof(CCharLoadoutDef, m_Equipment), &DESC_CCharLoadoutDef_Equipment, nullptr},
    {u"Inventory", 0, offsetof(CCharLoadoutDef, m_Inventory), &DESC_CCharLoadoutDef_Inventory, nullptr},
};
const TypeRecord RECORD_CCharLoadoutDef = {54, u"CharLoadoutDef", 0, sizeof(CCharLoadoutDef), ContentConstruct<CCharLoadoutDef>, ContentFieldCount(FIELDS_CCharLoadoutDef), FIELDS_CCharLoadoutDef};

const StructDesc DESC_CChatterDef_Line = {&RECORD_CChatterLine};
const FieldRecord FIELDS_CChatterDef[] = {
    {u"Name", 24, offsetof(CChatterDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CChatterDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CChatterDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Line", 0, offsetof(CChatterDef, m_Line), &DESC_CChatterDef_Line, nullptr},
};
const TypeRecord RECORD_CChatterDef = {55, u"Chatter", 0, sizeof(CChatterDef), ContentConstruct<CChatterDef>, ContentFieldCount(FIELDS_CChatterDef), FIELDS_CChatterDef};

const StructDesc DESC_CColorPaletteDef_Color = {&RECORD_CColorPaletteEntry};
const FieldRecord FIELDS_CColorPaletteDef[] = {
    {u"Name", 24, offsetof(CColorPaletteDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CColorPaletteDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CColorPaletteDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"BaseRGB", 4, offsetof(CColorPaletteDef, m_BaseRGB), nullptr, nullptr},
    {u"Color", 0, offsetof(CColorPaletteDef, m_Color), &DESC_CColorPaletteDef_Color, nullptr},
};
const TypeRecord RECORD_CColorPaletteDef = {56, u"ColorPalette", 0, sizeof(CColorPaletteDef), ContentConstruct<CColorPaletteDef>, ContentFieldCount(FIELDS_CColorPaletteDef), FIELDS_CColorPaletteDef};

const StructDesc DESC_CConditionDef_ParamDef = {&RECORD_CParamDeclare};
const FieldRecord FIELDS_CConditionDef[] = {
    {u"Name", 24, offsetof(CConditionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CConditionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CConditionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CConditionDef, m_ParamDef), &DESC_CConditionDef_ParamDef, nullptr},
};
const TypeRecord RECORD_CConditionDef = {57, u"ConditionDef", 0, sizeof(CConditionDef), ContentConstruct<CConditionDef>, ContentFieldCount(FIELDS_CConditionDef), FIELDS_CConditionDef};

const FieldRecord FIELDS_CConfigurationDef[] = {
    {u"Name", 24, offsetof(CConfigurationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CConfigurationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CConfigurationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 55, offsetof(CConfigurationDef, m_Type), nullptr, nullptr},
    {u"Value", 56, offsetof(CConfigurationDef, m_Value), &PARAM_TYPE_DESC, nullptr},
};
const TypeRecord RECORD_CConfigurationDef = {58, u"ConfigurationDef", 0, sizeof(CConfigurationDef), ContentConstruct<CConfigurationDef>, ContentFieldCount(FIELDS_CConfigurationDef), FIELDS_CConfigurationDef};

const StructDesc DESC_CConversationDef_State = {&RECORD_CConversationState};
const StructDesc DESC_CConversationDef_Transitions = {&RECORD_CConversationStateTransitions};
const RefDesc DESC_CConversationDef_OverrideLocation = {&RECORD_CLocationDef, REF_OPTIONAL|REF_INLINE};
const EnumDesc DESC_CConversationDef_Compatibility = {CONTENT_NO_DEFAULT, 52};
const EnumDesc DESC_CConversationDef_ParticipationMode = {CONTENT_NO_DEFAULT, 56};
const FlagsDesc DESC_CConversationDef_Flags = {53};
const EnumDesc DESC_CConversationDef_Type = {CONTENT_NO_DEFAULT, 54};
const FieldRecord FIELDS_CConversationDef[] = {
    {u"Name", 24, offsetof(CConversationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CConversationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Compatibility", 10, offsetof(CConversationDef, m_Compatibility), &DESC_CConversationDef_Compatibility, nullptr},
    {u"ParticipationMode", 10, offsetof(CConversationDef, m_ParticipationMode), &DESC_CConversationDef_ParticipationMode, nullptr},
    {u"Type", 10, offsetof(CConversationDef, m_Type), &DESC_CConversationDef_Type, nullptr},
    {u"Flags", 14, offsetof(CConversationDef, m_Flags), &DESC_CConversationDef_Flags, nullptr},
    {u"State", 0, offsetof(CConversationDef, m_State), &DESC_CConversationDef_State, nullptr},
    {u"Transitions", 36, offsetof(CConversationDef, m_Transitions), &DESC_CConversationDef_Transitions, nullptr},
    {u"OverrideLocation", 25, offsetof(CConversationDef, m_OverrideLocation), &DESC_CConversationDef_OverrideLocation, nullptr},
};
const TypeRecord RECORD_CConversationDef = {59, u"ConversationDef", 0, sizeof(CConversationDef), ContentConstruct<CConversationDef>, ContentFieldCount(FIELDS_CConversationDef), FIELDS_CConversationDef};

const StructDesc DESC_CCostFunctionDef_ParamDef = {&RECORD_CParamDeclare};
const EnumDesc DESC_CCostFunctionDef_Type = {CONTENT_NO_DEFAULT, 61};
const FieldRecord FIELDS_CCostFunctionDef[] = {
    {u"Name", 24, offsetof(CCostFunctionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCostFunctionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCostFunctionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CCostFunctionDef, m_ParamDef), &DESC_CCostFunctionDef_ParamDef, nullptr},
    {u"Type", 10, offsetof(CCostFunctionDef, m_Type), &DESC_CCostFunctionDef_Type, nullptr},
};
const TypeRecord RECORD_CCostFunctionDef = {60, u"CostFunctionDef", 0, sizeof(CCostFunctionDef), ContentConstruct<CCostFunctionDef>, ContentFieldCount(FIELDS_CCostFunctionDef), FIELDS_CCostFunctionDef};

const StructDesc DESC_CCounterDef_SituationDecrement = {&RECORD_CCounterSituation};
const StructDesc DESC_CCounterDef_SituationIncrement = {&RECORD_CCounterSituation};
const StructDesc DESC_CCounterDef_SituationReset = {&RECORD_CSituation};
const StructDesc DESC_CCounterDef_Trigger = {&RECORD_CCounterTrigger};
const FieldRecord FIELDS_CCounterDef[] = {
    {u"Name", 24, offsetof(CCounterDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCounterDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CCounterDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Start", 17, offsetof(CCounterDef, m_Start), nullptr, nullptr},
    {u"Min", 17, offsetof(CCounterDef, m_Min), nullptr, nullptr},
    {u"Max", 17, offsetof(CCounterDef, m_Max), nullptr, nullptr},
    {u"SituationDecrement", 0, offsetof(CCounterDef, m_SituationDecrement), &DESC_CCounterDef_SituationDecrement, nullptr},
    {u"SituationIncrement", 0, offsetof(CCounterDef, m_SituationIncrement), &DESC_CCounterDef_SituationIncrement, nullptr},
    {u"SituationReset", 0, offsetof(CCounterDef, m_SituationReset), &DESC_CCounterDef_SituationReset, nullptr},
    {u"Trigger", 0, offsetof(CCounterDef, m_Trigger), &DESC_CCounterDef_Trigger, nullptr},
};
const TypeRecord RECORD_CCounterDef = {61, u"CounterDef", 0, sizeof(CCounterDef), ContentConstruct<CCounterDef>, ContentFieldCount(FIELDS_CCounterDef), FIELDS_CCounterDef};

const EnumDesc DESC_CCreatureGroupDef_Formation = {2, 84};
const FlagsDesc DESC_CCreatureGroupDef_Flags = {65};
const FieldRecord FIELDS_CCreatureGroupDef[] = {
    {u"Name", 24, offsetof(CCreatureGroupDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CCreatureGroupDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CCreatureGroupDef, m_Flags), &DESC_CCreatureGroupDef_Flags, nullptr},
    {u"FollowDistance", 26, offsetof(CCreatureGroupDef, m_FollowDistance), nullptr, nullptr},
    {u"Formation", 10, offsetof(CCreatureGroupDef, m_Formation), &DESC_CCreatureGroupDef_Formation, nullptr},
};
const TypeRecord RECORD_CCreatureGroupDef = {62, u"CreatureGroupDef", 0, sizeof(CCreatureGroupDef), ContentConstruct<CCreatureGroupDef>, ContentFieldCount(FIELDS_CCreatureGroupDef), FIELDS_CCreatureGroupDef};

const FieldRecord FIELDS_CDeveloperDef[] = {
    {u"Name", 24, offsetof(CDeveloperDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CDeveloperDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CDeveloperDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
};
const TypeRecord RECORD_CDeveloperDef = {63, u"DeveloperDef", 0, sizeof(CDeveloperDef), ContentConstruct<CDeveloperDef>, ContentFieldCount(FIELDS_CDeveloperDef), FIELDS_CDeveloperDef};

const PolyAlternative ALTS_CEffectDef_TypePart[] = {{u"Audio", &RECORD_CEffectAudio}, {u"Compound", &RECORD_CEffectCompound}, {u"Decal", &RECORD_CEffectDecal}, {u"Emitter", &RECORD_CEffectEmitter}, {u"Flux", &RECORD_CEffectFlux}, {u"Material", &RECORD_CEffectMaterial}, {u"Model", &RECORD_CEffectModel}, {u"PostProc", &RECORD_CEffectPostProc}, {u"Shake", &RECORD_CEffectShake}, {u"ShakeSpring", &RECORD_CEffectShakeSpring}, {u"Streak", &RECORD_CEffectStreak}, {u"Team", &RECORD_CEffectTeam}};
const PolyDesc DESC_CEffectDef_TypePart = {u"Type", 12, ALTS_CEffectDef_TypePart};
const EnumDesc DESC_CEffectDef_Type = {CONTENT_NO_DEFAULT, 69};
const FlagsDesc DESC_CEffectDef_Flags = {72};
const FieldRecord FIELDS_CEffectDef[] = {
    {u"Name", 24, offsetof(CEffectDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEffectDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CEffectDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CEffectDef, m_Type), &DESC_CEffectDef_Type, nullptr},
    {nullptr, 37, offsetof(CEffectDef, m_TypePart), &DESC_CEffectDef_TypePart, nullptr},
    {u"Flags", 14, offsetof(CEffectDef, m_Flags), &DESC_CEffectDef_Flags, nullptr},
};
const TypeRecord RECORD_CEffectDef = {64, u"EffectDef", 0, sizeof(CEffectDef), ContentConstruct<CEffectDef>, ContentFieldCount(FIELDS_CEffectDef), FIELDS_CEffectDef};

const FieldRecord FIELDS_CEnvAudioDef[] = {
    {u"Name", 24, offsetof(CEnvAudioDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEnvAudioDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Token", 54, offsetof(CEnvAudioDef, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEnvAudioDef = {65, u"AudioZoneDef", 0, sizeof(CEnvAudioDef), ContentConstruct<CEnvAudioDef>, ContentFieldCount(FIELDS_CEnvAudioDef), FIELDS_CEnvAudioDef};

const FieldRecord FIELDS_CEnvDecalDef[] = {
    {u"Name", 24, offsetof(CEnvDecalDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEnvDecalDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Token", 54, offsetof(CEnvDecalDef, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEnvDecalDef = {66, u"DecalDef", 0, sizeof(CEnvDecalDef), ContentConstruct<CEnvDecalDef>, ContentFieldCount(FIELDS_CEnvDecalDef), FIELDS_CEnvDecalDef};

const FieldRecord FIELDS_CEnvLightDef[] = {
    {u"Name", 24, offsetof(CEnvLightDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEnvLightDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Token", 54, offsetof(CEnvLightDef, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEnvLightDef = {67, u"LightZoneDef", 0, sizeof(CEnvLightDef), ContentConstruct<CEnvLightDef>, ContentFieldCount(FIELDS_CEnvLightDef), FIELDS_CEnvLightDef};

const FieldRecord FIELDS_CEnvZoneDef[] = {
    {u"Name", 24, offsetof(CEnvZoneDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEnvZoneDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Token", 54, offsetof(CEnvZoneDef, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEnvZoneDef = {68, u"EnvZoneDef", 0, sizeof(CEnvZoneDef), ContentConstruct<CEnvZoneDef>, ContentFieldCount(FIELDS_CEnvZoneDef), FIELDS_CEnvZoneDef};

const RefDesc DESC_CEventDef_LocationBroadcast = {&RECORD_CLocationDef, REF_OPTIONAL|REF_INLINE};
const RefDesc DESC_CEventDef_Location = {&RECORD_CLocationDef, REF_INLINE};
const StructDesc DESC_CEventDef_MetaStatus = {&RECORD_EventStatusTextRecord};
const StructDesc DESC_CEventDef_EventObjective = {&RECORD_CEventObjective};
const StructDesc DESC_CEventDef_Participation = {&RECORD_CEventParticipation};
const StructDesc DESC_CEventDef_ResurrectSpawn = {&RECORD_CEventResSpawn};
const StructDesc DESC_CEventDef_Script = {&RECORD_CScript};
const RefArrayDesc DESC_CEventDef_Sector = {u"Name", {&RECORD_CSectorDef, 0}};
const RefArrayDesc DESC_CEventDef_Spawn = {u"Name", {&RECORD_CSpawnDef, 0}};
const RefArrayDesc DESC_CEventDef_SpawnBase = {u"Name", {&RECORD_CSpawnDef, 0}};
const RefDesc DESC_CEventDef_SpawnFollow = {&RECORD_CSpawnDef, REF_OPTIONAL};
const RefDesc DESC_CEventDef_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const FlagsDesc DESC_CEventDef_Flags = {79};
const FieldRecord FIELDS_CEventDef[] = {
    {u"Name", 24, offsetof(CEventDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEventDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CEventDef, m_TextName), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CEventDef, m_TextDescription), nullptr, nullptr},
    {u"Uid", 53, offsetof(CEventDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"LocationBroadcast", 25, offsetof(CEventDef, m_LocationBroadcast), &DESC_CEventDef_LocationBroadcast, nullptr},
    {u"FileIcon", 12, offsetof(CEventDef, m_FileIcon), nullptr, nullptr},
    {u"Flags", 14, offsetof(CEventDef, m_Flags), &DESC_CEventDef_Flags, nullptr},
    {u"Level", 17, offsetof(CEventDef, m_Level), nullptr, nullptr},
    {u"Location", 25, offsetof(CEventDef, m_Location), &DESC_CEventDef_Location, nullptr},
    {u"MetaStatus", 0, offsetof(CEventDef, m_MetaStatus), &DESC_CEventDef_MetaStatus, nullptr},
    {u"EventObjective", 0, offsetof(CEventDef, m_EventObjective), &DESC_CEventDef_EventObjective, nullptr},
    {u"Participation", 0, offsetof(CEventDef, m_Participation), &DESC_CEventDef_Participation, nullptr},
    {u"PlayerScale", 26, offsetof(CEventDef, m_PlayerScale), nullptr, u"1.0"},
    {u"ResurrectParticipation", 17, offsetof(CEventDef, m_ResurrectParticipation), nullptr, nullptr},
    {u"ResurrectSpawn", 0, offsetof(CEventDef, m_ResurrectSpawn), &DESC_CEventDef_ResurrectSpawn, nullptr},
    {u"RewardMultiplier", 26, offsetof(CEventDef, m_RewardMultiplier), nullptr, u"1.0"},
    {u"Script", 36, offsetof(CEventDef, m_Script), &DESC_CEventDef_Script, nullptr},
    {u"Sector", 1, offsetof(CEventDef, m_Sector), &DESC_CEventDef_Sector, nullptr},
    {u"Spawn", 1, offsetof(CEventDef, m_Spawn), &DESC_CEventDef_Spawn, nullptr},
    {u"SpawnBase", 1, offsetof(CEventDef, m_SpawnBase), &DESC_CEventDef_SpawnBase, nullptr},
    {u"SpawnFollow", 25, offsetof(CEventDef, m_SpawnFollow), &DESC_CEventDef_SpawnFollow, nullptr},
    {u"Team", 25, offsetof(CEventDef, m_Team), &DESC_CEventDef_Team, nullptr},
};
const TypeRecord RECORD_CEventDef = {69, u"EventDef", 0, sizeof(CEventDef), ContentConstruct<CEventDef>, ContentFieldCount(FIELDS_CEventDef), FIELDS_CEventDef};

const StructDesc DESC_CEventGroupDef_Event = {&RECORD_CEventGroupEvent};
const FieldRecord FIELDS_CEventGroupDef[] = {
    {u"Name", 24, offsetof(CEventGroupDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CEventGroupDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CEventGroupDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Event", 0, offsetof(CEventGroupDef, m_Event), &DESC_CEventGroupDef_Event, nullptr},
};
const TypeRecord RECORD_CEventGroupDef = {70, u"EventGroupDef", 0, sizeof(CEventGroupDef), ContentConstruct<CEventGroupDef>, ContentFieldCount(FIELDS_CEventGroupDef), FIELDS_CEventGroupDef};

const RefDesc DESC_CFamilyDef_Affinity = {&RECORD_CAffinityDef, 0};
const RefDesc DESC_CFamilyDef_AffinityLowLevel = {&RECORD_CAffinityDef, REF_OPTIONAL};
const StructDesc DESC_CFamilyDef_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CFamilyDef_RewardStacking = {&RECORD_CRewardEntry};
const RefDesc DESC_CFamilyDef_RewardSteal = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const RefDesc DESC_CFamilyDef_RewardStealUnderwater = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const RefArrayDesc DESC_CFamilyDef_Group = {u"Name", {&RECORD_CFamilyGroupDef, 0}};
const FieldRecord FIELDS_CFamilyDef[] = {
    {u"Name", 24, offsetof(CFamilyDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CFamilyDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CFamilyDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CFamilyDef, m_TextName), nullptr, nullptr},
    {u"Affinity", 25, offsetof(CFamilyDef, m_Affinity), &DESC_CFamilyDef_Affinity, nullptr},
    {u"AffinityLowLevel", 25, offsetof(CFamilyDef, m_AffinityLowLevel), &DESC_CFamilyDef_AffinityLowLevel, nullptr},
    {u"RewardBase", 0, offsetof(CFamilyDef, m_RewardBase), &DESC_CFamilyDef_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CFamilyDef, m_RewardStacking), &DESC_CFamilyDef_RewardStacking, nullptr},
    {u"RewardSteal", 25, offsetof(CFamilyDef, m_RewardSteal), &DESC_CFamilyDef_RewardSteal, nullptr},
    {u"RewardStealUnderwater", 25, offsetof(CFamilyDef, m_RewardStealUnderwater), &DESC_CFamilyDef_RewardStealUnderwater, nullptr},
    {u"Group", 1, offsetof(CFamilyDef, m_Group), &DESC_CFamilyDef_Group, nullptr},
};
const TypeRecord RECORD_CFamilyDef = {71, u"FamilyDef", 0, sizeof(CFamilyDef), ContentConstruct<CFamilyDef>, ContentFieldCount(FIELDS_CFamilyDef), FIELDS_CFamilyDef};

const FieldRecord FIELDS_CFamilyGroupDef[] = {
    {u"Name", 24, offsetof(CFamilyGroupDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CFamilyGroupDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CFamilyGroupDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CFamilyGroupDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CFamilyGroupDef = {72, u"FamilyGroupDef", 0, sizeof(CFamilyGroupDef), ContentConstruct<CFamilyGroupDef>, ContentFieldCount(FIELDS_CFamilyGroupDef), FIELDS_CFamilyGroupDef};

const StructDesc DESC_CFunctionDef_ParamDef = {&RECORD_CParamDeclare};
const FieldRecord FIELDS_CFunctionDef[] = {
    {u"Name", 24, offsetof(CFunctionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CFunctionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CFunctionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CFunctionDef, m_ParamDef), &DESC_CFunctionDef_ParamDef, nullptr},
};
const TypeRecord RECORD_CFunctionDef = {73, u"FunctionDef", 0, sizeof(CFunctionDef), ContentConstruct<CFunctionDef>, ContentFieldCount(FIELDS_CFunctionDef), FIELDS_CFunctionDef};

const StructDesc DESC_CPlacedGadgetDef_Gadget = {&RECORD_CGadget};
const RefDesc DESC_CPlacedGadgetDef_MovingPlatform = {&RECORD_CPlacedGadgetDef, REF_OPTIONAL};
const FlagsDesc DESC_CPlacedGadgetDef_Flags = {85};
const FieldRecord FIELDS_CPlacedGadgetDef[] = {
    {u"Name", 24, offsetof(CPlacedGadgetDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPlacedGadgetDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CPlacedGadgetDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Gadget", 36, offsetof(CPlacedGadgetDef, m_Gadget), &DESC_CPlacedGadgetDef_Gadget, nullptr},
    {u"Flags", 14, offsetof(CPlacedGadgetDef, m_Flags), &DESC_CPlacedGadgetDef_Flags, nullptr},
    {u"Point", 32, offsetof(CPlacedGadgetDef, m_Point), nullptr, nullptr},
    {u"PropId", 54, offsetof(CPlacedGadgetDef, m_PropId), nullptr, nullptr},
    {u"Rotation", 32, offsetof(CPlacedGadgetDef, m_Rotation), nullptr, nullptr},
    {u"MovingPlatform", 25, offsetof(CPlacedGadgetDef, m_MovingPlatform), &DESC_CPlacedGadgetDef_MovingPlatform, nullptr},
};
const TypeRecord RECORD_CPlacedGadgetDef = {74, u"PlacedGadgetDef", 0, sizeof(CPlacedGadgetDef), ContentConstruct<CPlacedGadgetDef>, ContentFieldCount(FIELDS_CPlacedGadgetDef), FIELDS_CPlacedGadgetDef};

const StructDesc DESC_CSpawnedGadgetDef_Gadget = {&RECORD_CGadget};
const FlagsDesc DESC_CSpawnedGadgetDef_Flags = {86};
const FieldRecord FIELDS_CSpawnedGadgetDef[] = {
    {u"Name", 24, offsetof(CSpawnedGadgetDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSpawnedGadgetDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSpawnedGadgetDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Gadget", 36, offsetof(CSpawnedGadgetDef, m_Gadget), &DESC_CSpawnedGadgetDef_Gadget, nullptr},
    {u"Flags", 14, offsetof(CSpawnedGadgetDef, m_Flags), &DESC_CSpawnedGadgetDef_Flags, nullptr},
};
const TypeRecord RECORD_CSpawnedGadgetDef = {75, u"SpawnedGadgetDef", 0, sizeof(CSpawnedGadgetDef), ContentConstruct<CSpawnedGadgetDef>, ContentFieldCount(FIELDS_CSpawnedGadgetDef), FIELDS_CSpawnedGadgetDef};

const StructDesc DESC_CItemCrestDef_Tier = {&RECORD_CItemCrestTier};
const FieldRecord FIELDS_CItemCrestDef[] = {
    {u"Name", 24, offsetof(CItemCrestDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CItemCrestDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CItemCrestDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CItemCrestDef, m_TextName), nullptr, nullptr},
    {u"Tier", 0, offsetof(CItemCrestDef, m_Tier), &DESC_CItemCrestDef_Tier, nullptr},
};
const TypeRecord RECORD_CItemCrestDef = {76, u"ItemCrestDef", 0, sizeof(CItemCrestDef), ContentConstruct<CItemCrestDef>, ContentFieldCount(FIELDS_CItemCrestDef), FIELDS_CItemCrestDef};

const StructDesc DESC_CItemDefaultDef_Salvage = {&RECORD_CItemSalvage};
const EnumDesc DESC_CItemDefaultDef_Type = {CONTENT_NO_DEFAULT, 126};
const PolyAlternative ALTS_CItemDefaultDef_TypePart[] = {{u"Armor", &RECORD_CItemDefaultArmor}, {u"Back", nullptr}, {u"Bag", nullptr}, {u"Consumable", nullptr}, {u"Container", nullptr}, {u"CraftingMaterial", nullptr}, {u"Gathering", nullptr}, {u"Gizmo", nullptr}, {u"Key", nullptr}, {u"Page", nullptr}, {u"MiniDeck", nullptr}, {u"MiniOrder", nullptr}, {u"Minipet", nullptr}, {u"Tool", nullptr}, {u"TraitGuide", nullptr}, {u"Trinket", &RECORD_CItemDefaultTrinket}, {u"Trophy", nullptr}, {u"UpgradeComponent", nullptr}, {u"Weapon", &RECORD_CItemDefaultWeapon}};
const PolyDesc DESC_CItemDefaultDef_TypePart = {u"Type", 19, ALTS_CItemDefaultDef_TypePart};
const FieldRecord FIELDS_CItemDefaultDef[] = {
    {u"Name", 24, offsetof(CItemDefaultDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CItemDefaultDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CItemDefaultDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"BaseCraftingSkillupChance", 26, offsetof(CItemDefaultDef, m_BaseCraftingSkillupChance), nullptr, u"1"},
    {u"Salvage", 0, offsetof(CItemDefaultDef, m_Salvage), &DESC_CItemDefaultDef_Salvage, nullptr},
    {u"Type", 10, offsetof(CItemDefaultDef, m_Type), &DESC_CItemDefaultDef_Type, nullptr},
    {nullptr, 37, offsetof(CItemDefaultDef, m_TypePart), &DESC_CItemDefaultDef_TypePart, nullptr},
};
const TypeRecord RECORD_CItemDefaultDef = {77, u"ItemDefaultDef", 0, sizeof(CItemDefaultDef), ContentConstruct<CItemDefaultDef>, ContentFieldCount(FIELDS_CItemDefaultDef), FIELDS_CItemDefaultDef};

const RefArrayDesc DESC_CLimitedCinematicAnimationDef_LimitedCinematicAnimationDef_PlayerAnimation = {u"Name", {&RECORD_CLimitedCinematicAnimationDef, 0}};
const FlagsDesc DESC_CLimitedCinematicAnimationDef_Flags = {130};
const FlagsDesc DESC_CLimitedCinematicAnimationDef_Options = {131};
const FlagsDesc DESC_CLimitedCinematicAnimationDef_Race = {141};
const FlagsDesc DESC_CLimitedCinematicAnimationDef_Sex = {142};
const FieldRecord FIELDS_CLimitedCinematicAnimationDef[] = {
    {u"Name", 24, offsetof(CLimitedCinematicAnimationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CLimitedCinematicAnimationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CLimitedCinematicAnimationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Duration", 26, offsetof(CLimitedCinematicAnimationDef, m_Duration), nullptr, nullptr},
    {u"File", 12, offsetof(CLimitedCinematicAnimationDef, m_File), nullptr, nullptr},
    {u"SequenceToken", 51, offsetof(CLimitedCinematicAnimationDef, m_SequenceToken), nullptr, nullptr},
    {u"Flags", 14, offsetof(CLimitedCinematicAnimationDef, m_Flags), &DESC_CLimitedCinematicAnimationDef_Flags, nullptr},
    {u"Options", 14, offsetof(CLimitedCinematicAnimationDef, m_Options), &DESC_CLimitedCinematicAnimationDef_Options, nullptr},
    {u"LimitedCinematicAnimationDef_PlayerAnimation", 1, offsetof(CLimitedCinematicAnimationDef, m_LimitedCinematicAnimationDef_PlayerAnimation), &DESC_CLimitedCinematicAnimationDef_LimitedCinematicAnimationDef_PlayerAnimation, nullptr},
    {u"Race", 14, offsetof(CLimitedCinematicAnimationDef, m_Race), &DESC_CLimitedCinematicAnimationDef_Race, nullptr},
    {u"Sex", 14, offsetof(CLimitedCinematicAnimationDef, m_Sex), &DESC_CLimitedCinematicAnimationDef_Sex, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicAnimationDef = {78, u"LimitedCinematicAnimationDef", 0, sizeof(CLimitedCinematicAnimationDef), ContentConstruct<CLimitedCinematicAnimationDef>, ContentFieldCount(FIELDS_CLimitedCinematicAnimationDef), FIELDS_CLimitedCinematicAnimationDef};

const RefDesc DESC_CLocationDef_MovingPlatform = {&RECORD_CPlacedGadgetDef, REF_OPTIONAL};
const PolyAlternative ALTS_CLocationDef_TypePart[] = {{u"Cylinder", &RECORD_CLocationCylinder}, {u"Sphere", &RECORD_CLocationSphere}, {u"Point", &RECORD_CLocationPoint}, {u"Multipoint", &RECORD_CLocationMultiPoint}, {u"Poly", &RECORD_CLocationPoly}};
const PolyDesc DESC_CLocationDef_TypePart = {u"Type", 5, ALTS_CLocationDef_TypePart};
const EnumDesc DESC_CLocationDef_Type = {CONTENT_NO_DEFAULT, 143};
const FieldRecord FIELDS_CLocationDef[] = {
    {u"Name", 24, offsetof(CLocationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CLocationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CLocationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"MovingPlatform", 25, offsetof(CLocationDef, m_MovingPlatform), &DESC_CLocationDef_MovingPlatform, nullptr},
    {u"Type", 10, offsetof(CLocationDef, m_Type), &DESC_CLocationDef_Type, nullptr},
    {nullptr, 37, offsetof(CLocationDef, m_TypePart), &DESC_CLocationDef_TypePart, nullptr},
};
const TypeRecord RECORD_CLocationDef = {79, u"LocationDef", 0, sizeof(CLocationDef), ContentConstruct<CLocationDef>, ContentFieldCount(FIELDS_CLocationDef), FIELDS_CLocationDef};

const StructDesc DESC_CLurkDef_Effect = {&RECORD_CLurkEffect};
const StructDesc DESC_CLurkDef_Timing = {&RECORD_CLurkTiming};
const FieldRecord FIELDS_CLurkDef[] = {
    {u"Name", 24, offsetof(CLurkDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CLurkDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CLurkDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Token", 51, offsetof(CLurkDef, m_Token), nullptr, nullptr},
    {u"Effect", 0, offsetof(CLurkDef, m_Effect), &DESC_CLurkDef_Effect, nullptr},
    {u"Timing", 0, offsetof(CLurkDef, m_Timing), &DESC_CLurkDef_Timing, nullptr},
};
const TypeRecord RECORD_CLurkDef = {80, u"LurkDef", 0, sizeof(CLurkDef), ContentConstruct<CLurkDef>, ContentFieldCount(FIELDS_CLurkDef), FIELDS_CLurkDef};

const StructDesc DESC_CMadLibDef_Question = {&RECORD_CMadLibQuestion};
const FieldRecord FIELDS_CMadLibDef[] = {
    {u"Name", 24, offsetof(CMadLibDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMadLibDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMadLibDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Question", 0, offsetof(CMadLibDef, m_Question), &DESC_CMadLibDef_Question, nullptr},
};
const TypeRecord RECORD_CMadLibDef = {81, u"MadLibDef", 0, sizeof(CMadLibDef), ContentConstruct<CMadLibDef>, ContentFieldCount(FIELDS_CMadLibDef), FIELDS_CMadLibDef};

const StructDesc DESC_CMadLibPresetDef_Answer = {&RECORD_CMadLibPresetAnswer};
const EnumDesc DESC_CMadLibPresetDef_Race = {CONTENT_NO_DEFAULT, 44};
const FieldRecord FIELDS_CMadLibPresetDef[] = {
    {u"Name", 24, offsetof(CMadLibPresetDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMadLibPresetDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMadLibPresetDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Answer", 0, offsetof(CMadLibPresetDef, m_Answer), &DESC_CMadLibPresetDef_Answer, nullptr},
    {u"Race", 10, offsetof(CMadLibPresetDef, m_Race), &DESC_CMadLibPresetDef_Race, nullptr},
    {u"TextName", 48, offsetof(CMadLibPresetDef, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CMadLibPresetDef = {82, u"MadLibPresetDef", 0, sizeof(CMadLibPresetDef), ContentConstruct<CMadLibPresetDef>, ContentFieldCount(FIELDS_CMadLibPresetDef), FIELDS_CMadLibPresetDef};

const StructDesc DESC_CMapDetailsDef_FloorChangeLocation = {&RECORD_CMapDetailsFloorChangeLocation};
const RefDesc DESC_CMapDetailsDef_InstanceBoundary = {&RECORD_CLocationDef, REF_OPTIONAL|REF_INLINE};
const StructDesc DESC_CMapDetailsDef_InstanceEntry = {&RECORD_CMapDetailsInstanceEntry};
const StructDesc DESC_CMapDetailsDef_InstanceEntryGroup = {&RECORD_CMapDetailsInstanceEntryGroup};
const StructDesc DESC_CMapDetailsDef_MapScript = {&RECORD_CScript};
const StructDesc DESC_CMapDetailsDef_PointOfInterest = {&RECORD_CMapDetailsPointOfInterest};
const RefDesc DESC_CMapDetailsDef_PvpGameConfig = {&RECORD_CPvpGameConfigDef, REF_OPTIONAL};
const StructDesc DESC_CMapDetailsDef_Sector = {&RECORD_CMapDetailsSector};
const StructDesc DESC_CMapDetailsDef_SkillChallenge = {&RECORD_CMapDetailsSkillChallenge};
const StructDesc DESC_CMapDetailsDef_Start = {&RECORD_CMapDetailsStart};
const StructDesc DESC_CMapDetailsDef_TaskRegion = {&RECORD_CMapDetailsTaskRegion};
const StructDesc DESC_CMapDetailsDef_Team = {&RECORD_CMapDetailsTeam};
const StructDesc DESC_CMapDetailsDef_Tvt = {&RECORD_CMapDetailsTvt};
const FieldRecord FIELDS_CMapDetailsDef[] = {
    {u"Name", 24, offsetof(CMapDetailsDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMapDetailsDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMapDetailsDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"FloorChangeLocation", 0, offsetof(CMapDetailsDef, m_FloorChangeLocation), &DESC_CMapDetailsDef_FloorChangeLocation, nullptr},
    {u"InstanceBoundary", 25, offsetof(CMapDetailsDef, m_InstanceBoundary), &DESC_CMapDetailsDef_InstanceBoundary, nullptr},
    {u"InstanceEntry", 0, offsetof(CMapDetailsDef, m_InstanceEntry), &DESC_CMapDetailsDef_InstanceEntry, nullptr},
    {u"InstanceEntryGroup", 0, offsetof(CMapDetailsDef, m_InstanceEntryGroup), &DESC_CMapDetailsDef_InstanceEntryGroup, nullptr},
    {u"MapScript", 0, offsetof(CMapDetailsDef, m_MapScript), &DESC_CMapDetailsDef_MapScript, nullptr},
    {u"PointOfInterest", 0, offsetof(CMapDetailsDef, m_PointOfInterest), &DESC_CMapDetailsDef_PointOfInterest, nullptr},
    {u"PvpGameConfig", 25, offsetof(CMapDetailsDef, m_PvpGameConfig), &DESC_CMapDetailsDef_PvpGameConfig, nullptr},
    {u"Sector", 0, offsetof(CMapDetailsDef, m_Sector), &DESC_CMapDetailsDef_Sector, nullptr},
    {u"SkillChallenge", 0, offsetof(CMapDetailsDef, m_SkillChallenge), &DESC_CMapDetailsDef_SkillChallenge, nullptr},
    {u"Start", 0, offsetof(CMapDetailsDef, m_Start), &DESC_CMapDetailsDef_Start, nullptr},
    {u"TaskRegion", 0, offsetof(CMapDetailsDef, m_TaskRegion), &DESC_CMapDetailsDef_TaskRegion, nullptr},
    {u"Team", 0, offsetof(CMapDetailsDef, m_Team), &DESC_CMapDetailsDef_Team, nullptr},
    {u"Tvt", 36, offsetof(CMapDetailsDef, m_Tvt), &DESC_CMapDetailsDef_Tvt, nullptr},
};
const TypeRecord RECORD_CMapDetailsDef = {83, u"MapDetailsDef", 0, sizeof(CMapDetailsDef), ContentConstruct<CMapDetailsDef>, ContentFieldCount(FIELDS_CMapDetailsDef), FIELDS_CMapDetailsDef};

const FieldRecord FIELDS_CMapOverlayDef[] = {
    {u"Name", 24, offsetof(CMapOverlayDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMapOverlayDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMapOverlayDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Position", 21, offsetof(CMapOverlayDef, m_Position), nullptr, nullptr},
    {u"FileOverlay", 12, offsetof(CMapOverlayDef, m_FileOverlay), nullptr, nullptr},
    {u"DimsTexture", 21, offsetof(CMapOverlayDef, m_DimsTexture), nullptr, nullptr},
};
const TypeRecord RECORD_CMapOverlayDef = {84, u"MapOverlayDef", 0, sizeof(CMapOverlayDef), ContentConstruct<CMapOverlayDef>, ContentFieldCount(FIELDS_CMapOverlayDef), FIELDS_CMapOverlayDef};

const RefDesc DESC_CMarkerDef_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const FlagsDesc DESC_CMarkerDef_Flags = {154};
const FieldRecord FIELDS_CMarkerDef[] = {
    {u"Name", 24, offsetof(CMarkerDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CMarkerDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CMarkerDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"BangDisplayRange", 26, offsetof(CMarkerDef, m_BangDisplayRange), nullptr, u"2000"},
    {u"DimsTexture", 21, offsetof(CMarkerDef, m_DimsTexture), nullptr, nullptr},
    {u"FileBang", 12, offsetof(CMarkerDef, m_FileBang), nullptr, nullptr},
    {u"FileIcon", 12, offsetof(CMarkerDef, m_FileIcon), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMarkerDef, m_Flags), &DESC_CMarkerDef_Flags, nullptr},
    {u"Team", 25, offsetof(CMarkerDef, m_Team), &DESC_CMarkerDef_Team, nullptr},
    {u"TextDescription", 48, offsetof(CMarkerDef, m_TextDescription), nullptr, nullptr},
    {u"TextTag", 48, offsetof(CMarkerDef, m_TextTag), nullptr, nullptr},
};
const TypeRecord RECORD_CMarkerDef = {85, u"MarkerDef", 0, sizeof(CMarkerDef), ContentConstruct<CMarkerDef>, ContentFieldCount(FIELDS_CMarkerDef), FIELDS_CMarkerDef};

const RefDesc DESC_CPathDef_MovingPlatform = {&RECORD_CPlacedGadgetDef, REF_OPTIONAL};
const FieldRecord FIELDS_CPathDef[] = {
    {u"Name", 24, offsetof(CPathDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPathDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CPathDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Points", 33, offsetof(CPathDef, m_Points), nullptr, nullptr},
    {u"MovingPlatform", 25, offsetof(CPathDef, m_MovingPlatform), &DESC_CPathDef_MovingPlatform, nullptr},
};
const TypeRecord RECORD_CPathDef = {86, u"PathDef", 0, sizeof(CPathDef), ContentConstruct<CPathDef>, ContentFieldCount(FIELDS_CPathDef), FIELDS_CPathDef};

const StructDesc DESC_CProfessionDef_RewardProfession = {&RECORD_CRewardEntry};
const StructDesc DESC_CProfessionDef_RewardRest = {&RECORD_CRewardEntry};
const RefDesc DESC_CProfessionDef_RewardSteal = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_RewardStealUnderwater = {&RECORD_CRewardTableDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillAux1 = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillAux2 = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillAux3 = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillElite = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillHeal = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CProfessionDef_SkillHealPve = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const StructDesc DESC_CProfessionDef_Skill = {&RECORD_CUnlockableSkill};
const StructDesc DESC_CProfessionDef_TraitLine = {&RECORD_CProfessionTraitLine};
const EnumDesc DESC_CProfessionDef_Type = {10, 38};
const FieldRecord FIELDS_CProfessionDef[] = {
    {u"Name", 24, offsetof(CProfessionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CProfessionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CProfessionDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"RewardProfession", 0, offsetof(CProfessionDef, m_RewardProfession), &DESC_CProfessionDef_RewardProfession, nullptr},
    {u"RewardRest", 0, offsetof(CProfessionDef, m_RewardRest), &DESC_CProfessionDef_RewardRest, nullptr},
    {u"RewardSteal", 25, offsetof(CProfessionDef, m_RewardSteal), &DESC_CProfessionDef_RewardSteal, nullptr},
    {u"RewardStealUnderwater", 25, offsetof(CProfessionDef, m_RewardStealUnderwater), &DESC_CProfessionDef_RewardStealUnderwater, nullptr},
    {u"SkillAux1", 25, offsetof(CProfessionDef, m_SkillAux1), &DESC_CProfessionDef_SkillAux1, nullptr},
    {u"SkillAux2", 25, offsetof(CProfessionDef, m_SkillAux2), &DESC_CProfessionDef_SkillAux2, nullptr},
    {u"SkillAux3", 25, offsetof(CProfessionDef, m_SkillAux3), &DESC_CProfessionDef_SkillAux3, nullptr},
    {u"SkillElite", 25, offsetof(CProfessionDef, m_SkillElite), &DESC_CProfessionDef_SkillElite, nullptr},
    {u"SkillHeal", 25, offsetof(CProfessionDef, m_SkillHeal), &DESC_CProfessionDef_SkillHeal, nullptr},
    {u"SkillHealPve", 25, offsetof(CProfessionDef, m_SkillHealPve), &DESC_CProfessionDef_SkillHealPve, nullptr},
    {u"Skill", 0, offsetof(CProfessionDef, m_Skill), &DESC_CProfessionDef_Skill, nullptr},
    {u"TraitLine", 0, offsetof(CProfessionDef, m_TraitLine), &DESC_CProfessionDef_TraitLine, nullptr},
    {u"Type", 10, offsetof(CProfessionDef, m_Type), &DESC_CProfessionDef_Type, nullptr},
};
const TypeRecord RECORD_CProfessionDef = {87, u"ProfessionDef", 0, sizeof(CProfessionDef), ContentConstruct<CProfessionDef>, ContentFieldCount(FIELDS_CProfessionDef), FIELDS_CProfessionDef};

const StructDesc DESC_CProgressCategoryDef_ParamDef = {&RECORD_CParamDeclare};
const FieldRecord FIELDS_CProgressCategoryDef[] = {
    {u"Name", 24, offsetof(CProgressCategoryDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CProgressCategoryDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CProgressCategoryDef, m_ParamDef), &DESC_CProgressCategoryDef_ParamDef, nullptr},
};
const TypeRecord RECORD_CProgressCategoryDef = {88, u"ProgressCategoryDef", 0, sizeof(CProgressCategoryDef), ContentConstruct<CProgressCategoryDef>, ContentFieldCount(FIELDS_CProgressCategoryDef), FIELDS_CProgressCategoryDef};

const FieldRecord FIELDS_CPvpDef[] = {
    {u"Name", 24, offsetof(CPvpDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPvpDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CPvpDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"GloryWinBonusMultiplier", 26, offsetof(CPvpDef, m_GloryWinBonusMultiplier), nullptr, nullptr},
};
const TypeRecord RECORD_CPvpDef = {89, u"PvpDef", 0, sizeof(CPvpDef), ContentConstruct<CPvpDef>, ContentFieldCount(FIELDS_CPvpDef), FIELDS_CPvpDef};

const StructDesc DESC_CPvpGameConfigDef_PvpStatScore = {&RECORD_CPvpGameConfigStatScore};
const StructDesc DESC_CPvpGameConfigDef_PvpTeam = {&RECORD_CPvpGameConfigTeam};
const EnumDesc DESC_CPvpGameConfigDef_RespawnType = {0, 192};
const FlagsDesc DESC_CPvpGameConfigDef_Flags = {191};
const FieldRecord FIELDS_CPvpGameConfigDef[] = {
    {u"Name", 24, offsetof(CPvpGameConfigDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPvpGameConfigDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CPvpGameConfigDef, m_Flags), &DESC_CPvpGameConfigDef_Flags, nullptr},
    {u"MinStartingPlayers", 17, offsetof(CPvpGameConfigDef, m_MinStartingPlayers), nullptr, nullptr},
    {u"RespawnDelayBase", 49, offsetof(CPvpGameConfigDef, m_RespawnDelayBase), nullptr, nullptr},
    {u"RespawnDelayIncrement", 49, offsetof(CPvpGameConfigDef, m_RespawnDelayIncrement), nullptr, nullptr},
    {u"RespawnDelayInterval", 49, offsetof(CPvpGameConfigDef, m_RespawnDelayInterval), nullptr, nullptr},
    {u"RespawnType", 10, offsetof(CPvpGameConfigDef, m_RespawnType), &DESC_CPvpGameConfigDef_RespawnType, nullptr},
    {u"PvpStatScore", 0, offsetof(CPvpGameConfigDef, m_PvpStatScore), &DESC_CPvpGameConfigDef_PvpStatScore, nullptr},
    {u"PvpTeam", 0, offsetof(CPvpGameConfigDef, m_PvpTeam), &DESC_CPvpGameConfigDef_PvpTeam, nullptr},
    {u"VictoryScore", 17, offsetof(CPvpGameConfigDef, m_VictoryScore), nullptr, nullptr},
};
const TypeRecord RECORD_CPvpGameConfigDef = {90, u"PvpGameConfigDef", 0, sizeof(CPvpGameConfigDef), ContentConstruct<CPvpGameConfigDef>, ContentFieldCount(FIELDS_CPvpGameConfigDef), FIELDS_CPvpGameConfigDef};

const RefDesc DESC_CPvpStatDef_Progress = {&RECORD_CProgressDef, 0};
const FieldRecord FIELDS_CPvpStatDef[] = {
    {u"Name", 24, offsetof(CPvpStatDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CPvpStatDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CPvpStatDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Progress", 25, offsetof(CPvpStatDef, m_Progress), &DESC_CPvpStatDef_Progress, nullptr},
    {u"TextName", 48, offsetof(CPvpStatDef, m_TextName), nullptr, nullptr},
    {u"TextNotify", 48, offsetof(CPvpStatDef, m_TextNotify), nullptr, nullptr},
};
const TypeRecord RECORD_CPvpStatDef = {91, u"PvpStatDef", 0, sizeof(CPvpStatDef), ContentConstruct<CPvpStatDef>, ContentFieldCount(FIELDS_CPvpStatDef), FIELDS_CPvpStatDef};

const RefDesc DESC_CQuestGoalObjectivesDef_Quest = {&RECORD_CQuestDef, 0};
const RefArrayDesc DESC_CQuestGoalObjectivesDef_PreloadCinematic = {u"Name", {&RECORD_CCinematicDef, 0}};
const RefArrayDesc DESC_CQuestGoalObjectivesDef_PreloadLimitedCinematic = {u"Name", {&RECORD_CLimitedCinematicDef, 0}};
const StructDesc DESC_CQuestGoalObjectivesDef_Step = {&RECORD_CQuestGoalObjectivesStep};
const FieldRecord FIELDS_CQuestGoalObjectivesDef[] = {
    {u"Name", 24, offsetof(CQuestGoalObjectivesDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CQuestGoalObjectivesDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CQuestGoalObjectivesDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Quest", 25, offsetof(CQuestGoalObjectivesDef, m_Quest), &DESC_CQuestGoalObjectivesDef_Quest, nullptr},
    {u"QuestGoal", 38, offsetof(CQuestGoalObjectivesDef, m_QuestGoal), nullptr, nullptr},
    {u"PreloadCinematic", 1, offsetof(CQuestGoalObjectivesDef, m_PreloadCinematic), &DESC_CQuestGoalObjectivesDef_PreloadCinematic, nullptr},
    {u"PreloadLimitedCinematic", 1, offsetof(CQuestGoalObjectivesDef, m_PreloadLimitedCinematic), &DESC_CQuestGoalObjectivesDef_PreloadLimitedCinematic, nullptr},
    {u"Step", 0, offsetof(CQuestGoalObjectivesDef, m_Step), &DESC_CQuestGoalObjectivesDef_Step, nullptr},
};
const TypeRecord RECORD_CQuestGoalObjectivesDef = {92, u"QuestGoalObjectivesDef", 0, sizeof(CQuestGoalObjectivesDef), ContentConstruct<CQuestGoalObjectivesDef>, ContentFieldCount(FIELDS_CQuestGoalObjectivesDef), FIELDS_CQuestGoalObjectivesDef};

const StructDesc DESC_CRaceDef_Skill = {&RECORD_CUnlockableSkill};
const EnumDesc DESC_CRaceDef_Race = {5, 44};
const FieldRecord FIELDS_CRaceDef[] = {
    {u"Name", 24, offsetof(CRaceDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CRaceDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CRaceDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Race", 10, offsetof(CRaceDef, m_Race), &DESC_CRaceDef_Race, nullptr},
    {u"Skill", 0, offsetof(CRaceDef, m_Skill), &DESC_CRaceDef_Skill, nullptr},
};
const TypeRecord RECORD_CRaceDef = {93, u"RaceDef", 0, sizeof(CRaceDef), ContentConstruct<CRaceDef>, ContentFieldCount(FIELDS_CRaceDef), FIELDS_CRaceDef};

const StructDesc DESC_CRailDef_Point = {&RECORD_CRailPoint};
const FieldRecord FIELDS_CRailDef[] = {
    {u"Name", 24, offsetof(CRailDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CRailDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CRailDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Speed", 17, offsetof(CRailDef, m_Speed), nullptr, nullptr},
    {u"Point", 0, offsetof(CRailDef, m_Point), &DESC_CRailDef_Point, nullptr},
};
const TypeRecord RECORD_CRailDef = {94, u"RailDef", 0, sizeof(CRailDef), ContentConstruct<CRailDef>, ContentFieldCount(FIELDS_CRailDef), FIELDS_CRailDef};

const StructDesc DESC_CRewardTableDef_ItemCategory = {&RECORD_CRewardTableCategory};
const FlagsDesc DESC_CRewardTableDef_Flags = {198};
const EnumDesc DESC_CRewardTableDef_Type = {10, 200};
const FieldRecord FIELDS_CRewardTableDef[] = {
    {u"Name", 24, offsetof(CRewardTableDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CRewardTableDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"ItemCategory", 0, offsetof(CRewardTableDef, m_ItemCategory), &DESC_CRewardTableDef_ItemCategory, nullptr},
    {u"Flags", 14, offsetof(CRewardTableDef, m_Flags), &DESC_CRewardTableDef_Flags, nullptr},
    {u"CoinProbability", 26, offsetof(CRewardTableDef, m_CoinProbability), nullptr, nullptr},
    {u"CoinRange", 19, offsetof(CRewardTableDef, m_CoinRange), nullptr, nullptr},
    {u"Type", 10, offsetof(CRewardTableDef, m_Type), &DESC_CRewardTableDef_Type, nullptr},
};
const TypeRecord RECORD_CRewardTableDef = {95, u"RewardTableDef", 0, sizeof(CRewardTableDef), ContentConstruct<CRewardTableDef>, ContentFieldCount(FIELDS_CRewardTableDef), FIELDS_CRewardTableDef};

const RefDesc DESC_CSceneDef_AssociatedEvent = {&RECORD_CEventDef, REF_OPTIONAL};
const StructDesc DESC_CSceneDef_Step = {&RECORD_CSceneStep};
const StructDesc DESC_CSceneDef_Role = {&RECORD_CSceneRole};
const FlagsDesc DESC_CSceneDef_Flags = {202};
const FieldRecord FIELDS_CSceneDef[] = {
    {u"Name", 24, offsetof(CSceneDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSceneDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSceneDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CSceneDef, m_Flags), &DESC_CSceneDef_Flags, nullptr},
    {u"AssociatedEvent", 25, offsetof(CSceneDef, m_AssociatedEvent), &DESC_CSceneDef_AssociatedEvent, nullptr},
    {u"Step", 0, offsetof(CSceneDef, m_Step), &DESC_CSceneDef_Step, nullptr},
    {u"Role", 0, offsetof(CSceneDef, m_Role), &DESC_CSceneDef_Role, nullptr},
};
const TypeRecord RECORD_CSceneDef = {96, u"SceneDef", 0, sizeof(CSceneDef), ContentConstruct<CSceneDef>, ContentFieldCount(FIELDS_CSceneDef), FIELDS_CSceneDef};

const StructDesc DESC_CScriptDef_ParamDef = {&RECORD_CParamDeclare};
const StructDesc DESC_CScriptDef_Handler = {&RECORD_CScriptHandler};
const EnumDesc DESC_CScriptDef_Type = {CONTENT_NO_DEFAULT, 204};
const FieldRecord FIELDS_CScriptDef[] = {
    {u"Name", 24, offsetof(CScriptDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CScriptDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CScriptDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CScriptDef, m_Type), &DESC_CScriptDef_Type, nullptr},
    {u"ParamDef", 0, offsetof(CScriptDef, m_ParamDef), &DESC_CScriptDef_ParamDef, nullptr},
    {u"Handler", 0, offsetof(CScriptDef, m_Handler), &DESC_CScriptDef_Handler, nullptr},
};
const TypeRecord RECORD_CScriptDef = {97, u"ScriptDef", 0, sizeof(CScriptDef), ContentConstruct<CScriptDef>, ContentFieldCount(FIELDS_CScriptDef), FIELDS_CScriptDef};

const StructDesc DESC_CSituationDef_ParamDef = {&RECORD_CParamDeclare};
const FieldRecord FIELDS_CSituationDef[] = {
    {u"Name", 24, offsetof(CSituationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSituationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSituationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"ParamDef", 0, offsetof(CSituationDef, m_ParamDef), &DESC_CSituationDef_ParamDef, nullptr},
};
const TypeRecord RECORD_CSituationDef = {98, u"SituationDef", 0, sizeof(CSituationDef), ContentConstruct<CSituationDef>, ContentFieldCount(FIELDS_CSituationDef), FIELDS_CSituationDef};

const RefDesc DESC_CSkillChallengeDef_MarkerLocation = {&RECORD_CLocationDef, REF_INLINE};
const RefDesc DESC_CSkillChallengeDef_Sector = {&RECORD_CSectorDef, 0};
const FieldRecord FIELDS_CSkillChallengeDef[] = {
    {u"Name", 24, offsetof(CSkillChallengeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSkillChallengeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSkillChallengeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"MarkerLocation", 25, offsetof(CSkillChallengeDef, m_MarkerLocation), &DESC_CSkillChallengeDef_MarkerLocation, nullptr},
    {u"MarkerText", 48, offsetof(CSkillChallengeDef, m_MarkerText), nullptr, nullptr},
    {u"ProgressBitMaskBit", 38, offsetof(CSkillChallengeDef, m_ProgressBitMaskBit), nullptr, nullptr},
    {u"Sector", 25, offsetof(CSkillChallengeDef, m_Sector), &DESC_CSkillChallengeDef_Sector, nullptr},
    {u"NPC", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
    {u"Gadget", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
};
const TypeRecord RECORD_CSkillChallengeDef = {99, u"SkillChallengeDef", 0, sizeof(CSkillChallengeDef), ContentConstruct<CSkillChallengeDef>, ContentFieldCount(FIELDS_CSkillChallengeDef), FIELDS_CSkillChallengeDef};

const StructDesc DESC_CSpawnDef_Creatures = {&RECORD_CSpawns};
const StructDesc DESC_CSpawnDef_DailyCycle = {&RECORD_CSpawnDailyCycle};
const StructDesc DESC_CSpawnDef_Gadgets = {&RECORD_CSpawns};
const StructDesc DESC_CSpawnDef_Items = {&RECORD_CSpawns};
const RefDesc DESC_CSpawnDef_Location = {&RECORD_CLocationDef, REF_INLINE};
const StructDesc DESC_CSpawnDef_Situation = {&RECORD_CSpawnSituation};
const RefDesc DESC_CSpawnDef_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const StructDesc DESC_CSpawnDef_Trigger = {&RECORD_CSpawnTrigger};
const FlagsDesc DESC_CSpawnDef_Flags = {221};
const FieldRecord FIELDS_CSpawnDef[] = {
    {u"Name", 24, offsetof(CSpawnDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSpawnDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSpawnDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"AnimationRole", 51, offsetof(CSpawnDef, m_AnimationRole), nullptr, nullptr},
    {u"Clustering", 17, offsetof(CSpawnDef, m_Clustering), nullptr, nullptr},
    {u"Creatures", 36, offsetof(CSpawnDef, m_Creatures), &DESC_CSpawnDef_Creatures, nullptr},
    {u"DailyCycle", 0, offsetof(CSpawnDef, m_DailyCycle), &DESC_CSpawnDef_DailyCycle, nullptr},
    {u"Flags", 14, offsetof(CSpawnDef, m_Flags), &DESC_CSpawnDef_Flags, nullptr},
    {u"Gadgets", 36, offsetof(CSpawnDef, m_Gadgets), &DESC_CSpawnDef_Gadgets, nullptr},
    {u"Items", 36, offsetof(CSpawnDef, m_Items), &DESC_CSpawnDef_Items, nullptr},
    {u"Location", 25, offsetof(CSpawnDef, m_Location), &DESC_CSpawnDef_Location, nullptr},
    {u"RespawnMax", 49, offsetof(CSpawnDef, m_RespawnMax), nullptr, nullptr},
    {u"RespawnMin", 49, offsetof(CSpawnDef, m_RespawnMin), nullptr, nullptr},
    {u"Rotation", 32, offsetof(CSpawnDef, m_Rotation), nullptr, nullptr},
    {u"Situation", 0, offsetof(CSpawnDef, m_Situation), &DESC_CSpawnDef_Situation, nullptr},
    {u"Team", 25, offsetof(CSpawnDef, m_Team), &DESC_CSpawnDef_Team, nullptr},
    {u"Trigger", 0, offsetof(CSpawnDef, m_Trigger), &DESC_CSpawnDef_Trigger, nullptr},
    {u"ZDrop", 26, offsetof(CSpawnDef, m_ZDrop), nullptr, nullptr},
};
const TypeRecord RECORD_CSpawnDef = {100, u"SpawnDef", 0, sizeof(CSpawnDef), ContentConstruct<CSpawnDef>, ContentFieldCount(FIELDS_CSpawnDef), FIELDS_CSpawnDef};

const StructDesc DESC_CSpeciesArchetypeDef_Attributes = {&RECORD_CSpeciesAttributes};
const FieldRecord FIELDS_CSpeciesArchetypeDef[] = {
    {u"Name", 24, offsetof(CSpeciesArchetypeDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSpeciesArchetypeDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSpeciesArchetypeDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Attributes", 36, offsetof(CSpeciesArchetypeDef, m_Attributes), &DESC_CSpeciesArchetypeDef_Attributes, nullptr},
    {u"DefenseScale", 26, offsetof(CSpeciesArchetypeDef, m_DefenseScale), nullptr, nullptr},
    {u"HealthScale", 26, offsetof(CSpeciesArchetypeDef, m_HealthScale), nullptr, nullptr},
};
const TypeRecord RECORD_CSpeciesArchetypeDef = {101, u"SpeciesArchetypeDef", 0, sizeof(CSpeciesArchetypeDef), ContentConstruct<CSpeciesArchetypeDef>, ContentFieldCount(FIELDS_CSpeciesArchetypeDef), FIELDS_CSpeciesArchetypeDef};

const StructDesc DESC_CSummonedCreatureDef_Script = {&RECORD_CScript};
const RefDesc DESC_CSummonedCreatureDef_Species = {&RECORD_CSpeciesDef, 0};
const RefDesc DESC_CSummonedCreatureDef_Unlurk = {&RECORD_CLurkDef, REF_OPTIONAL};
const FieldRecord FIELDS_CSummonedCreatureDef[] = {
    {u"Name", 24, offsetof(CSummonedCreatureDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CSummonedCreatureDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CSummonedCreatureDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Script", 36, offsetof(CSummonedCreatureDef, m_Script), &DESC_CSummonedCreatureDef_Script, nullptr},
    {u"Species", 25, offsetof(CSummonedCreatureDef, m_Species), &DESC_CSummonedCreatureDef_Species, nullptr},
    {u"Unlurk", 25, offsetof(CSummonedCreatureDef, m_Unlurk), &DESC_CSummonedCreatureDef_Unlurk, nullptr},
};
const TypeRecord RECORD_CSummonedCreatureDef = {102, u"SummonedCreatureDef", 0, sizeof(CSummonedCreatureDef), ContentConstruct<CSummonedCreatureDef>, ContentFieldCount(FIELDS_CSummonedCreatureDef), FIELDS_CSummonedCreatureDef};

const RefArrayDesc DESC_CSurveyGroupDef_Survey = {u"Name", {&RECORD_CSurveyDef, 0}};
const FlagsDesc DESC_CSurveyGroupDef_Flags = {234};
const FieldRecord FIELDS_CSurveyGroupDef[] = {
    {u"Name", 24, offsetof(CSurveyGroupDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 53, offsetof(CSurveyGroupDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"RecurrenceMinutes", 17, offsetof(CSurveyGroupDef, m_RecurrenceMinutes), nullptr, nullptr},
    {u"Survey", 1, offsetof(CSurveyGroupDef, m_Survey), &DESC_CSurveyGroupDef_Survey, nullptr},
    {u"Flags", 14, offsetof(CSurveyGroupDef, m_Flags), &DESC_CSurveyGroupDef_Flags, nullptr},
};
const TypeRecord RECORD_CSurveyGroupDef = {103, u"SurveyGroupDef", 0, sizeof(CSurveyGroupDef), ContentConstruct<CSurveyGroupDef>, ContentFieldCount(FIELDS_CSurveyGroupDef), FIELDS_CSurveyGroupDef};

const FieldRecord FIELDS_CTableFloatDef[] = {
    {u"Name", 24, offsetof(CTableFloatDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Data", 27, offsetof(CTableFloatDef, m_Data), nullptr, nullptr},
};
const TypeRecord RECORD_CTableFloatDef = {104, u"TableFloatDef", 0, sizeof(CTableFloatDef), ContentConstruct<CTableFloatDef>, ContentFieldCount(FIELDS_CTableFloatDef), FIELDS_CTableFloatDef};

const FieldRecord FIELDS_CTableIntDef[] = {
    {u"Name", 24, offsetof(CTableIntDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTableIntDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Data", 18, offsetof(CTableIntDef, m_Data), nullptr, nullptr},
};
const TypeRecord RECORD_CTableIntDef = {105, u"TableIntDef", 0, sizeof(CTableIntDef), ContentConstruct<CTableIntDef>, ContentFieldCount(FIELDS_CTableIntDef), FIELDS_CTableIntDef};

const RefDesc DESC_CTaskRegionDef_TaskRegionLocation = {&RECORD_CLocationDef, REF_OPTIONAL};
const StructDesc DESC_CTaskRegionDef_TaskSubRegion = {&RECORD_CTaskSubRegion};
const FieldRecord FIELDS_CTaskRegionDef[] = {
    {u"Name", 24, offsetof(CTaskRegionDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTaskRegionDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Hidden", 3, offsetof(CTaskRegionDef, m_Hidden), nullptr, nullptr},
    {u"TaskRegionLocation", 25, offsetof(CTaskRegionDef, m_TaskRegionLocation), &DESC_CTaskRegionDef_TaskRegionLocation, nullptr},
    {u"TextScoutTalk", 48, offsetof(CTaskRegionDef, m_TextScoutTalk), nullptr, nullptr},
    {u"TaskSubRegion", 0, offsetof(CTaskRegionDef, m_TaskSubRegion), &DESC_CTaskRegionDef_TaskSubRegion, nullptr},
};
const TypeRecord RECORD_CTaskRegionDef = {106, u"TaskRegion", 0, sizeof(CTaskRegionDef), ContentConstruct<CTaskRegionDef>, ContentFieldCount(FIELDS_CTaskRegionDef), FIELDS_CTaskRegionDef};

const RefDesc DESC_CTeamDef_Affinity = {&RECORD_CAffinityDef, REF_OPTIONAL};
const RefDesc DESC_CTeamDef_ArmorColor1 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CTeamDef_ArmorColor2 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CTeamDef_ArmorColor3 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CTeamDef_ArmorColor4 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CTeamDef_Color = {&RECORD_CColorDef, REF_OPTIONAL};
const FlagsDesc DESC_CTeamDef_Flags = {9};
const FieldRecord FIELDS_CTeamDef[] = {
    {u"Name", 24, offsetof(CTeamDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTeamDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTeamDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"TextName", 48, offsetof(CTeamDef, m_TextName), nullptr, nullptr},
    {u"Affinity", 25, offsetof(CTeamDef, m_Affinity), &DESC_CTeamDef_Affinity, nullptr},
    {u"ArmorColor1", 25, offsetof(CTeamDef, m_ArmorColor1), &DESC_CTeamDef_ArmorColor1, nullptr},
    {u"ArmorColor2", 25, offsetof(CTeamDef, m_ArmorColor2), &DESC_CTeamDef_ArmorColor2, nullptr},
    {u"ArmorColor3", 25, offsetof(CTeamDef, m_ArmorColor3), &DESC_CTeamDef_ArmorColor3, nullptr},
    {u"ArmorColor4", 25, offsetof(CTeamDef, m_ArmorColor4), &DESC_CTeamDef_ArmorColor4, nullptr},
    {u"Color", 25, offsetof(CTeamDef, m_Color), &DESC_CTeamDef_Color, nullptr},
    {u"Flags", 14, offsetof(CTeamDef, m_Flags), &DESC_CTeamDef_Flags, nullptr},
};
const TypeRecord RECORD_CTeamDef = {107, u"TeamDef", 0, sizeof(CTeamDef), ContentConstruct<CTeamDef>, ContentFieldCount(FIELDS_CTeamDef), FIELDS_CTeamDef};

const StructDesc DESC_CTimerDef_Trigger = {&RECORD_CTimerTrigger};
const EnumDesc DESC_CTimerDef_Type = {0, 238};
const FieldRecord FIELDS_CTimerDef[] = {
    {u"Name", 24, offsetof(CTimerDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTimerDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTimerDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CTimerDef, m_Type), &DESC_CTimerDef_Type, nullptr},
    {u"Start", 49, offsetof(CTimerDef, m_Start), nullptr, nullptr},
    {u"Stop", 49, offsetof(CTimerDef, m_Stop), nullptr, nullptr},
    {u"Trigger", 0, offsetof(CTimerDef, m_Trigger), &DESC_CTimerDef_Trigger, nullptr},
};
const TypeRecord RECORD_CTimerDef = {108, u"TimerDef", 0, sizeof(CTimerDef), ContentConstruct<CTimerDef>, ContentFieldCount(FIELDS_CTimerDef), FIELDS_CTimerDef};

const StructDesc DESC_CTransformationDef_Armor = {&RECORD_CTransformationArmor};
const StructDesc DESC_CTransformationDef_Attributes = {&RECORD_CTransformationAttributes};
const RefDesc DESC_CTransformationDef_Buff = {&RECORD_CSkillDef, 0};
const StructDesc DESC_CTransformationDef_Camera = {&RECORD_CTransformationCamera};
const StructDesc DESC_CTransformationDef_Model = {&RECORD_CTransformationModel};
const StructDesc DESC_CTransformationDef_Skills = {&RECORD_CTransformationSkills};
const EnumDesc DESC_CTransformationDef_SiegeType = {0, 206};
const FlagsDesc DESC_CTransformationDef_Flags = {246};
const FieldRecord FIELDS_CTransformationDef[] = {
    {u"Name", 24, offsetof(CTransformationDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTransformationDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTransformationDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Armor", 36, offsetof(CTransformationDef, m_Armor), &DESC_CTransformationDef_Armor, nullptr},
    {u"Attributes", 36, offsetof(CTransformationDef, m_Attributes), &DESC_CTransformationDef_Attributes, nullptr},
    {u"Buff", 25, offsetof(CTransformationDef, m_Buff), &DESC_CTransformationDef_Buff, nullptr},
    {u"Camera", 36, offsetof(CTransformationDef, m_Camera), &DESC_CTransformationDef_Camera, nullptr},
    {u"Flags", 14, offsetof(CTransformationDef, m_Flags), &DESC_CTransformationDef_Flags, nullptr},
    {u"Model", 36, offsetof(CTransformationDef, m_Model), &DESC_CTransformationDef_Model, nullptr},
    {u"SiegeType", 10, offsetof(CTransformationDef, m_SiegeType), &DESC_CTransformationDef_SiegeType, nullptr},
    {u"Skills", 36, offsetof(CTransformationDef, m_Skills), &DESC_CTransformationDef_Skills, nullptr},
};
const TypeRecord RECORD_CTransformationDef = {109, u"TransformationDef", 0, sizeof(CTransformationDef), ContentConstruct<CTransformationDef>, ContentFieldCount(FIELDS_CTransformationDef), FIELDS_CTransformationDef};

const EnumDesc DESC_CTriggerDef_Type = {1, 247};
const FieldRecord FIELDS_CTriggerDef[] = {
    {u"Name", 24, offsetof(CTriggerDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTriggerDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTriggerDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Type", 10, offsetof(CTriggerDef, m_Type), &DESC_CTriggerDef_Type, nullptr},
};
const TypeRecord RECORD_CTriggerDef = {110, u"TriggerDef", 0, sizeof(CTriggerDef), ContentConstruct<CTriggerDef>, ContentFieldCount(FIELDS_CTriggerDef), FIELDS_CTriggerDef};

const StructDesc DESC_CTripwireDef_Script = {&RECORD_CScript};
const RefDesc DESC_CTripwireDef_Location = {&RECORD_CLocationDef, REF_INLINE};
const RefDesc DESC_CTripwireDef_Camera = {&RECORD_CCameraDef, REF_OPTIONAL};
const FieldRecord FIELDS_CTripwireDef[] = {
    {u"Name", 24, offsetof(CTripwireDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CTripwireDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CTripwireDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"Script", 36, offsetof(CTripwireDef, m_Script), &DESC_CTripwireDef_Script, nullptr},
    {u"Location", 25, offsetof(CTripwireDef, m_Location), &DESC_CTripwireDef_Location, nullptr},
    {u"Camera", 25, offsetof(CTripwireDef, m_Camera), &DESC_CTripwireDef_Camera, nullptr},
};
const TypeRecord RECORD_CTripwireDef = {111, u"TripwireDef", 0, sizeof(CTripwireDef), ContentConstruct<CTripwireDef>, ContentFieldCount(FIELDS_CTripwireDef), FIELDS_CTripwireDef};

const StructDesc DESC_CVendorDef_InteractConditions = {&RECORD_CConditions};
const StructDesc DESC_CVendorDef_Service = {&RECORD_CVendorService};
const FieldRecord FIELDS_CVendorDef[] = {
    {u"Name", 24, offsetof(CVendorDef, m_header) + offsetof(IContentDef, m_name), nullptr, nullptr},
    {u"Guid", 16, offsetof(CVendorDef, m_header) + offsetof(IContentDef, m_guid), nullptr, nullptr},
    {u"Uid", 53, offsetof(CVendorDef, m_header) + offsetof(IContentDef, m_uid), nullptr, nullptr},
    {u"InteractConditions", 36, offsetof(CVendorDef, m_InteractConditions), &DESC_CVendorDef_InteractConditions, nullptr},
    {u"Service", 0, offsetof(CVendorDef, m_Service), &DESC_CVendorDef_Service, nullptr},
};
const TypeRecord RECORD_CVendorDef = {112, u"VendorDef", 0, sizeof(CVendorDef), ContentConstruct<CVendorDef>, ContentFieldCount(FIELDS_CVendorDef), FIELDS_CVendorDef};

const FieldRecord FIELDS_AnchorRecord[] = {
    {u"Attach", 51, offsetof(AnchorRecord, m_Attach), nullptr, nullptr},
};
const TypeRecord RECORD_AnchorRecord = {148, u"Anchor", 0, sizeof(AnchorRecord), ContentConstruct<AnchorRecord>, ContentFieldCount(FIELDS_AnchorRecord), FIELDS_AnchorRecord};

const RefArrayDesc DESC_CAchievementRotationSet_Achievement = {u"Achievement", {&RECORD_CAchievementDef, 0}};
const StructDesc DESC_CAchievementRotationSet_RewardBase = {&RECORD_CRewardEntry};
const FieldRecord FIELDS_CAchievementRotationSet[] = {
    {u"Achievement", 1, offsetof(CAchievementRotationSet, m_Achievement), &DESC_CAchievementRotationSet_Achievement, nullptr},
    {u"Month", 17, offsetof(CAchievementRotationSet, m_Month), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CAchievementRotationSet, m_RewardBase), &DESC_CAchievementRotationSet_RewardBase, nullptr},
};
const TypeRecord RECORD_CAchievementRotationSet = {148, u"AchievementRotationDef_Set", 0, sizeof(CAchievementRotationSet), ContentConstruct<CAchievementRotationSet>, ContentFieldCount(FIELDS_CAchievementRotationSet), FIELDS_CAchievementRotationSet};

const FieldRecord FIELDS_CAchievementTier[] = {
    {u"Count", 17, offsetof(CAchievementTier, m_Count), nullptr, nullptr},
    {u"Points", 17, offsetof(CAchievementTier, m_Points), nullptr, nullptr},
};
const TypeRecord RECORD_CAchievementTier = {148, u"Tier", 0, sizeof(CAchievementTier), ContentConstruct<CAchievementTier>, ContentFieldCount(FIELDS_CAchievementTier), FIELDS_CAchievementTier};

const RefDesc DESC_CAction_Name = {&RECORD_CActionDef, 0};
const StructDesc DESC_CAction_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CAction[] = {
    {u"Name", 25, offsetof(CAction, m_Name), &DESC_CAction_Name, nullptr},
    {u"Param", 0, offsetof(CAction, m_Param), &DESC_CAction_Param, nullptr},
};
const TypeRecord RECORD_CAction = {148, u"Action", 0, sizeof(CAction), ContentConstruct<CAction>, ContentFieldCount(FIELDS_CAction), FIELDS_CAction};

const StructDesc DESC_CActions_Action = {&RECORD_CAction};
const FieldRecord FIELDS_CActions[] = {
    {u"Action", 0, offsetof(CActions, m_Action), &DESC_CActions_Action, nullptr},
};
const TypeRecord RECORD_CActions = {148, u"Actions", 0, sizeof(CActions), ContentConstruct<CActions>, ContentFieldCount(FIELDS_CActions), FIELDS_CActions};

const RefDesc DESC_CAffinityFamily_Name = {&RECORD_CFamilyDef, 0};
const EnumDesc DESC_CAffinityFamily_Attitude = {CONTENT_NO_DEFAULT, 5};
const FieldRecord FIELDS_CAffinityFamily[] = {
    {u"Attitude", 10, offsetof(CAffinityFamily, m_Attitude), &DESC_CAffinityFamily_Attitude, nullptr},
    {u"Name", 25, offsetof(CAffinityFamily, m_Name), &DESC_CAffinityFamily_Name, nullptr},
};
const TypeRecord RECORD_CAffinityFamily = {148, u"AffinityFamily", 0, sizeof(CAffinityFamily), ContentConstruct<CAffinityFamily>, ContentFieldCount(FIELDS_CAffinityFamily), FIELDS_CAffinityFamily};

const RefDesc DESC_CAffinityFamilyGroup_Name = {&RECORD_CFamilyGroupDef, 0};
const EnumDesc DESC_CAffinityFamilyGroup_Attitude = {CONTENT_NO_DEFAULT, 5};
const FieldRecord FIELDS_CAffinityFamilyGroup[] = {
    {u"Attitude", 10, offsetof(CAffinityFamilyGroup, m_Attitude), &DESC_CAffinityFamilyGroup_Attitude, nullptr},
    {u"Name", 25, offsetof(CAffinityFamilyGroup, m_Name), &DESC_CAffinityFamilyGroup_Name, nullptr},
};
const TypeRecord RECORD_CAffinityFamilyGroup = {148, u"AffinityFamilyGroup", 0, sizeof(CAffinityFamilyGroup), ContentConstruct<CAffinityFamilyGroup>, ContentFieldCount(FIELDS_CAffinityFamilyGroup), FIELDS_CAffinityFamilyGroup};

const RefDesc DESC_CAffinitySpecies_Name = {&RECORD_CSpeciesDef, 0};
const EnumDesc DESC_CAffinitySpecies_Attitude = {CONTENT_NO_DEFAULT, 5};
const FieldRecord FIELDS_CAffinitySpecies[] = {
    {u"Attitude", 10, offsetof(CAffinitySpecies, m_Attitude), &DESC_CAffinitySpecies_Attitude, nullptr},
    {u"Name", 25, offsetof(CAffinitySpecies, m_Name), &DESC_CAffinitySpecies_Name, nullptr},
};
const TypeRecord RECORD_CAffinitySpecies = {148, u"AffinitySpecies", 0, sizeof(CAffinitySpecies), ContentConstruct<CAffinitySpecies>, ContentFieldCount(FIELDS_CAffinitySpecies), FIELDS_CAffinitySpecies};

const RefDesc DESC_CAffinityTeam_Name = {&RECORD_CTeamDef, 0};
const EnumDesc DESC_CAffinityTeam_Attitude = {CONTENT_NO_DEFAULT, 5};
const FieldRecord FIELDS_CAffinityTeam[] = {
    {u"Attitude", 10, offsetof(CAffinityTeam, m_Attitude), &DESC_CAffinityTeam_Attitude, nullptr},
    {u"Name", 25, offsetof(CAffinityTeam, m_Name), &DESC_CAffinityTeam_Name, nullptr},
};
const TypeRecord RECORD_CAffinityTeam = {148, u"AffinityTeam", 0, sizeof(CAffinityTeam), ContentConstruct<CAffinityTeam>, ContentFieldCount(FIELDS_CAffinityTeam), FIELDS_CAffinityTeam};

const EnumDesc DESC_CAudioOverride_AudioOverrideMode = {CONTENT_NO_DEFAULT, 14};
const FieldRecord FIELDS_CAudioOverride[] = {
    {u"FileAmbientDay", 12, offsetof(CAudioOverride, m_FileAmbientDay), nullptr, nullptr},
    {u"FileAmbientNight", 12, offsetof(CAudioOverride, m_FileAmbientNight), nullptr, nullptr},
    {u"FileInterior", 12, offsetof(CAudioOverride, m_FileInterior), nullptr, nullptr},
    {u"ExteriorVolume", 26, offsetof(CAudioOverride, m_ExteriorVolume), nullptr, nullptr},
    {u"FadeBand", 26, offsetof(CAudioOverride, m_FadeBand), nullptr, u"100"},
    {u"Priority", 17, offsetof(CAudioOverride, m_Priority), nullptr, nullptr},
    {u"AudioOverrideMode", 10, offsetof(CAudioOverride, m_AudioOverrideMode), &DESC_CAudioOverride_AudioOverrideMode, nullptr},
};
const TypeRecord RECORD_CAudioOverride = {148, u"AudioOverride", 0, sizeof(CAudioOverride), ContentConstruct<CAudioOverride>, ContentFieldCount(FIELDS_CAudioOverride), FIELDS_CAudioOverride};

const FieldRecord FIELDS_CAudioSource[] = {
    {u"FileSourceDay", 12, offsetof(CAudioSource, m_FileSourceDay), nullptr, nullptr},
    {u"FileSourceNight", 12, offsetof(CAudioSource, m_FileSourceNight), nullptr, nullptr},
};
const TypeRecord RECORD_CAudioSource = {148, u"AudioSource", 0, sizeof(CAudioSource), ContentConstruct<CAudioSource>, ContentFieldCount(FIELDS_CAudioSource), FIELDS_CAudioSource};

const PolyAlternative ALTS_CBehaviorHateAdjust_TypePart[] = {{u"Creature", &RECORD_CBehaviorHateAdjustCharacter}, {u"Gadget", &RECORD_CBehaviorHateAdjustGadget}, {u"Player", nullptr}};
const PolyDesc DESC_CBehaviorHateAdjust_TypePart = {u"Type", 3, ALTS_CBehaviorHateAdjust_TypePart};
const EnumDesc DESC_CBehaviorHateAdjust_Type = {CONTENT_NO_DEFAULT, 17};
const EnumDesc DESC_CBehaviorHateAdjust_Intensity = {CONTENT_NO_DEFAULT, 16};
const FieldRecord FIELDS_CBehaviorHateAdjust[] = {
    {u"Type", 10, offsetof(CBehaviorHateAdjust, m_Type), &DESC_CBehaviorHateAdjust_Type, nullptr},
    {u"Intensity", 10, offsetof(CBehaviorHateAdjust, m_Intensity), &DESC_CBehaviorHateAdjust_Intensity, nullptr},
    {nullptr, 37, offsetof(CBehaviorHateAdjust, m_TypePart), &DESC_CBehaviorHateAdjust_TypePart, nullptr},
};
const TypeRecord RECORD_CBehaviorHateAdjust = {148, u"BehaviorHateAdjust", 0, sizeof(CBehaviorHateAdjust), ContentConstruct<CBehaviorHateAdjust>, ContentFieldCount(FIELDS_CBehaviorHateAdjust), FIELDS_CBehaviorHateAdjust};

const FieldRecord FIELDS_CBehaviorHateAdjustCharacter[] = {
    {u"Creature", 7, 0, nullptr, nullptr},
};
const TypeRecord RECORD_CBehaviorHateAdjustCharacter = {148, u"SpawnCreature", 0, sizeof(CBehaviorHateAdjustCharacter), ContentConstruct<CBehaviorHateAdjustCharacter>, ContentFieldCount(FIELDS_CBehaviorHateAdjustCharacter), FIELDS_CBehaviorHateAdjustCharacter};

const FieldRecord FIELDS_CBehaviorHateAdjustGadget[] = {
    {u"Gadget", 7, 0, nullptr, nullptr},
};
const TypeRecord RECORD_CBehaviorHateAdjustGadget = {148, u"BehaviorHateAdjustGadget", 0, sizeof(CBehaviorHateAdjustGadget), ContentConstruct<CBehaviorHateAdjustGadget>, ContentFieldCount(FIELDS_CBehaviorHateAdjustGadget), FIELDS_CBehaviorHateAdjustGadget};

const FieldRecord FIELDS_CCharCreateConfigBodyVariation[] = {
    {u"BoneScaleName", 38, offsetof(CCharCreateConfigBodyVariation, m_BoneScaleName), nullptr, nullptr},
    {u"BodyIndex", 17, offsetof(CCharCreateConfigBodyVariation, m_BodyIndex), nullptr, nullptr},
    {u"TexVariation", 17, offsetof(CCharCreateConfigBodyVariation, m_TexVariation), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigBodyVariation = {148, u"CharCreateConfigBodyVariation", 0, sizeof(CCharCreateConfigBodyVariation), ContentConstruct<CCharCreateConfigBodyVariation>, ContentFieldCount(FIELDS_CCharCreateConfigBodyVariation), FIELDS_CCharCreateConfigBodyVariation};

const RefDesc DESC_CCharCreateConfigControlColor_ColorPalette = {&RECORD_CColorPaletteDef, 0};
const FieldRecord FIELDS_CCharCreateConfigControlColor[] = {
    {u"ColorPalette", 25, offsetof(CCharCreateConfigControlColor, m_ColorPalette), &DESC_CCharCreateConfigControlColor_ColorPalette, nullptr},
    {u"Columns", 17, offsetof(CCharCreateConfigControlColor, m_Columns), nullptr, nullptr},
    {u"Rows", 17, offsetof(CCharCreateConfigControlColor, m_Rows), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigControlColor = {148, u"CharCreateConfigControlColor", 0, sizeof(CCharCreateConfigControlColor), ContentConstruct<CCharCreateConfigControlColor>, ContentFieldCount(FIELDS_CCharCreateConfigControlColor), FIELDS_CCharCreateConfigControlColor};

const FieldRecord FIELDS_CCharCreateConfigControlDollButton[] = {
    {u"Columns", 17, offsetof(CCharCreateConfigControlDollButton, m_Columns), nullptr, nullptr},
    {u"Rows", 17, offsetof(CCharCreateConfigControlDollButton, m_Rows), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigControlDollButton = {148, u"CharCreateConfigControlDollButton", 0, sizeof(CCharCreateConfigControlDollButton), ContentConstruct<CCharCreateConfigControlDollButton>, ContentFieldCount(FIELDS_CCharCreateConfigControlDollButton), FIELDS_CCharCreateConfigControlDollButton};

const FieldRecord FIELDS_CCharCreateConfigControlSlider[] = {
    {u"Increments", 17, offsetof(CCharCreateConfigControlSlider, m_Increments), nullptr, nullptr},
    {u"TextMax", 48, offsetof(CCharCreateConfigControlSlider, m_TextMax), nullptr, nullptr},
    {u"TextMin", 48, offsetof(CCharCreateConfigControlSlider, m_TextMin), nullptr, nullptr},
    {u"Range", 28, offsetof(CCharCreateConfigControlSlider, m_Range), nullptr, nullptr},
    {u"TokenBoneScale", 51, offsetof(CCharCreateConfigControlSlider, m_TokenBoneScale), nullptr, nullptr},
    {u"TokenMorph", 51, offsetof(CCharCreateConfigControlSlider, m_TokenMorph), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigControlSlider = {148, u"CharCreateConfigControlSlider", 0, sizeof(CCharCreateConfigControlSlider), ContentConstruct<CCharCreateConfigControlSlider>, ContentFieldCount(FIELDS_CCharCreateConfigControlSlider), FIELDS_CCharCreateConfigControlSlider};

const PolyAlternative ALTS_CCharCreateConfigOption_TypePart[] = {{u"ColorPicker", &RECORD_CCharCreateConfigControlColor}, {u"DollButton", &RECORD_CCharCreateConfigControlDollButton}, {u"Slider", &RECORD_CCharCreateConfigControlSlider}};
const PolyDesc DESC_CCharCreateConfigOption_TypePart = {u"Type", 3, ALTS_CCharCreateConfigOption_TypePart};
const EnumDesc DESC_CCharCreateConfigOption_AdjustmentType = {CONTENT_NO_DEFAULT, 33};
const EnumDesc DESC_CCharCreateConfigOption_Type = {CONTENT_NO_DEFAULT, 32};
const FieldRecord FIELDS_CCharCreateConfigOption[] = {
    {u"AdjustmentType", 10, offsetof(CCharCreateConfigOption, m_AdjustmentType), &DESC_CCharCreateConfigOption_AdjustmentType, nullptr},
    {u"TextOptionName", 48, offsetof(CCharCreateConfigOption, m_TextOptionName), nullptr, nullptr},
    {u"Type", 10, offsetof(CCharCreateConfigOption, m_Type), &DESC_CCharCreateConfigOption_Type, nullptr},
    {nullptr, 37, offsetof(CCharCreateConfigOption, m_TypePart), &DESC_CCharCreateConfigOption_TypePart, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigOption = {148, u"CharCreateConfigOption", 0, sizeof(CCharCreateConfigOption), ContentConstruct<CCharCreateConfigOption>, ContentFieldCount(FIELDS_CCharCreateConfigOption), FIELDS_CCharCreateConfigOption};

const StructDesc DESC_CCharCreateConfigOptionGroup_Option = {&RECORD_CCharCreateConfigOption};
const StructDesc DESC_CCharCreateConfigOptionGroup_SubMenu = {&RECORD_CCharCreateConfigSubMenu};
const FieldRecord FIELDS_CCharCreateConfigOptionGroup[] = {
    {u"FileIcon", 12, offsetof(CCharCreateConfigOptionGroup, m_FileIcon), nullptr, nullptr},
    {u"Option", 0, offsetof(CCharCreateConfigOptionGroup, m_Option), &DESC_CCharCreateConfigOptionGroup_Option, nullptr},
    {u"SubMenu", 36, offsetof(CCharCreateConfigOptionGroup, m_SubMenu), &DESC_CCharCreateConfigOptionGroup_SubMenu, nullptr},
    {u"TextTitle", 48, offsetof(CCharCreateConfigOptionGroup, m_TextTitle), nullptr, nullptr},
    {u"TextTooltip", 48, offsetof(CCharCreateConfigOptionGroup, m_TextTooltip), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigOptionGroup = {148, u"CharCreateConfigOptionGroup", 0, sizeof(CCharCreateConfigOptionGroup), ContentConstruct<CCharCreateConfigOptionGroup>, ContentFieldCount(FIELDS_CCharCreateConfigOptionGroup), FIELDS_CCharCreateConfigOptionGroup};

const EnumDesc DESC_CCharCreateConfigPreset_Profession = {10, 38};
const FieldRecord FIELDS_CCharCreateConfigPreset[] = {
    {u"Data", 38, offsetof(CCharCreateConfigPreset, m_Data), nullptr, nullptr},
    {u"Profession", 10, offsetof(CCharCreateConfigPreset, m_Profession), &DESC_CCharCreateConfigPreset_Profession, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigPreset = {148, u"CharCreateConfigPreset", 0, sizeof(CCharCreateConfigPreset), ContentConstruct<CCharCreateConfigPreset>, ContentFieldCount(FIELDS_CCharCreateConfigPreset), FIELDS_CCharCreateConfigPreset};

const StructDesc DESC_CCharCreateConfigSubMenu_OptionGroup = {&RECORD_CCharCreateConfigOptionGroup};
const FlagsDesc DESC_CCharCreateConfigSubMenu_Flags = {34};
const FieldRecord FIELDS_CCharCreateConfigSubMenu[] = {
    {u"Flags", 14, offsetof(CCharCreateConfigSubMenu, m_Flags), &DESC_CCharCreateConfigSubMenu_Flags, nullptr},
    {u"OptionGroup", 0, offsetof(CCharCreateConfigSubMenu, m_OptionGroup), &DESC_CCharCreateConfigSubMenu_OptionGroup, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigSubMenu = {148, u"CharCreateConfigSubMenu", 0, sizeof(CCharCreateConfigSubMenu), ContentConstruct<CCharCreateConfigSubMenu>, ContentFieldCount(FIELDS_CCharCreateConfigSubMenu), FIELDS_CCharCreateConfigSubMenu};

const FieldRecord FIELDS_CCharCreateConfigToken[] = {
    {u"SortOrder", 17, offsetof(CCharCreateConfigToken, m_SortOrder), nullptr, nullptr},
    {u"Token", 51, offsetof(CCharCreateConfigToken, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CCharCreateConfigToken = {148, u"CharCreateConfigToken", 0, sizeof(CCharCreateConfigToken), ContentConstruct<CCharCreateConfigToken>, ContentFieldCount(FIELDS_CCharCreateConfigToken), FIELDS_CCharCreateConfigToken};

const RefDesc DESC_CCharLoadoutEquipmentItem_Item = {&RECORD_CItemDef, 0};
const EnumDesc DESC_CCharLoadoutEquipmentItem_Slot = {59, 35};
const FieldRecord FIELDS_CCharLoadoutEquipmentItem[] = {
    {u"Item", 25, offsetof(CCharLoadoutEquipmentItem, m_Item), &DESC_CCharLoadoutEquipmentItem_Item, nullptr},
    {u"Slot", 10, offsetof(CCharLoadoutEquipmentItem, m_Slot), &DESC_CCharLoadoutEquipmentItem_Slot, nullptr},
};
const TypeRecord RECORD_CCharLoadoutEquipmentItem = {148, u"Equipment", 0, sizeof(CCharLoadoutEquipmentItem), ContentConstruct<CCharLoadoutEquipmentItem>, ContentFieldCount(FIELDS_CCharLoadoutEquipmentItem), FIELDS_CCharLoadoutEquipmentItem};

const RefDesc DESC_CCharLoadoutInventoryItem_Item = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CCharLoadoutInventoryItem[] = {
    {u"Count", 17, offsetof(CCharLoadoutInventoryItem, m_Count), nullptr, u"1"},
    {u"Item", 25, offsetof(CCharLoadoutInventoryItem, m_Item), &DESC_CCharLoadoutInventoryItem_Item, nullptr},
};
const TypeRecord RECORD_CCharLoadoutInventoryItem = {148, u"Inventory", 0, sizeof(CCharLoadoutInventoryItem), ContentConstruct<CCharLoadoutInventoryItem>, ContentFieldCount(FIELDS_CCharLoadoutInventoryItem), FIELDS_CCharLoadoutInventoryItem};

const EnumDesc DESC_CChatterLine_Type = {170, 46};
const FieldRecord FIELDS_CChatterLine[] = {
    {u"Text", 48, offsetof(CChatterLine, m_Text), nullptr, nullptr},
    {u"Type", 10, offsetof(CChatterLine, m_Type), &DESC_CChatterLine_Type, nullptr},
};
const TypeRecord RECORD_CChatterLine = {148, u"ChatterLine", 0, sizeof(CChatterLine), ContentConstruct<CChatterLine>, ContentFieldCount(FIELDS_CChatterLine), FIELDS_CChatterLine};

const FieldRecord FIELDS_CCinematicLine[] = {
    {u"TextLine", 48, offsetof(CCinematicLine, m_TextLine), nullptr, nullptr},
};
const TypeRecord RECORD_CCinematicLine = {148, u"CinematicLine", 0, sizeof(CCinematicLine), ContentConstruct<CCinematicLine>, ContentFieldCount(FIELDS_CCinematicLine), FIELDS_CCinematicLine};

const RefDesc DESC_CCollectible_Item = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CCollectible[] = {
    {u"Item", 25, offsetof(CCollectible, m_Item), &DESC_CCollectible_Item, nullptr},
    {u"SlotIndex", 17, offsetof(CCollectible, m_SlotIndex), nullptr, nullptr},
};
const TypeRecord RECORD_CCollectible = {148, u"Collectible", 0, sizeof(CCollectible), ContentConstruct<CCollectible>, ContentFieldCount(FIELDS_CCollectible), FIELDS_CCollectible};

const RefDesc DESC_CColorPaletteEntry_Name = {&RECORD_CColorDef, 0};
const FieldRecord FIELDS_CColorPaletteEntry[] = {
    {u"Name", 25, offsetof(CColorPaletteEntry, m_Name), &DESC_CColorPaletteEntry_Name, nullptr},
    {u"SortHue", 17, offsetof(CColorPaletteEntry, m_SortHue), nullptr, nullptr},
    {u"SortMaterial", 17, offsetof(CColorPaletteEntry, m_SortMaterial), nullptr, nullptr},
    {u"SortSet", 17, offsetof(CColorPaletteEntry, m_SortSet), nullptr, nullptr},
};
const TypeRecord RECORD_CColorPaletteEntry = {148, u"ColorPaletteEntry", 0, sizeof(CColorPaletteEntry), ContentConstruct<CColorPaletteEntry>, ContentFieldCount(FIELDS_CColorPaletteEntry), FIELDS_CColorPaletteEntry};

const RefDesc DESC_CCondition_Name = {&RECORD_CConditionDef, 0};
const StructDesc DESC_CCondition_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CCondition[] = {
    {u"Name", 25, offsetof(CCondition, m_Name), &DESC_CCondition_Name, nullptr},
    {u"Param", 0, offsetof(CCondition, m_Param), &DESC_CCondition_Param, nullptr},
};
const TypeRecord RECORD_CCondition = {148, u"Condition", 0, sizeof(CCondition), ContentConstruct<CCondition>, ContentFieldCount(FIELDS_CCondition), FIELDS_CCondition};

const FieldRecord FIELDS_CConditions[] = {
    {nullptr, 8, offsetof(CConditions, m_list), &CONDITIONS_DESC, nullptr},
};
const TypeRecord RECORD_CConditions = {148, u"Conditions", 0, sizeof(CConditions), ContentConstruct<CConditions>, ContentFieldCount(FIELDS_CConditions), FIELDS_CConditions};

const StructDesc DESC_CConversationState_Actions = {&RECORD_CActions};
const StructDesc DESC_CConversationState_CostFunction = {&RECORD_CCostFunction};
const StructDesc DESC_CConversationState_Transitions = {&RECORD_CConversationStateTransitions};
const RefDesc DESC_CConversationState_InstanceEntry = {&RECORD_CInstanceEntryDef, REF_OPTIONAL};
const RefArrayDesc DESC_CConversationState_QuestInstanceEntry = {u"Name", {&RECORD_CInstanceEntryDef, 0}};
const RefDesc DESC_CConversationState_RepeatableInstanceEntry = {&RECORD_CInstanceEntryDef, REF_OPTIONAL};
const EnumDesc DESC_CConversationState_ParticipationMode = {4, 56};
const EnumDesc DESC_CConversationState_Aggregation = {0, 58};
const FlagsDesc DESC_CConversationState_Flags = {59};
const FieldRecord FIELDS_CConversationState[] = {
    {u"Name", 38, offsetof(CConversationState, m_Name), nullptr, nullptr},
    {u"ParticipationMode", 10, offsetof(CConversationState, m_ParticipationMode), &DESC_CConversationState_ParticipationMode, nullptr},
    {u"Aggregation", 10, offsetof(CConversationState, m_Aggregation), &DESC_CConversationState_Aggregation, nullptr},
    {u"Flags", 14, offsetof(CConversationState, m_Flags), &DESC_CConversationState_Flags, nullptr},
    {u"Actions", 36, offsetof(CConversationState, m_Actions), &DESC_CConversationState_Actions, nullptr},
    {u"CostFunction", 36, offsetof(CConversationState, m_CostFunction), &DESC_CConversationState_CostFunction, nullptr},
    {u"Transitions", 36, offsetof(CConversationState, m_Transitions), &DESC_CConversationState_Transitions, nullptr},
    {u"Timeout", 49, offsetof(CConversationState, m_Timeout), nullptr, nullptr},
    {u"Id", 17, offsetof(CConversationState, m_Id), nullptr, nullptr},
    {u"TextLine", 48, offsetof(CConversationState, m_TextLine), nullptr, nullptr},
    {u"TextOverrideSpeakerName", 48, offsetof(CConversationState, m_TextOverrideSpeakerName), nullptr, nullptr},
    {u"FileSpeakerOverridePortrait", 12, offsetof(CConversationState, m_FileSpeakerOverridePortrait), nullptr, nullptr},
    {u"OverrideSpeaker", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
    {u"InstanceEntry", 25, offsetof(CConversationState, m_InstanceEntry), &DESC_CConversationState_InstanceEntry, nullptr},
    {u"QuestInstanceEntry", 1, offsetof(CConversationState, m_QuestInstanceEntry), &DESC_CConversationState_QuestInstanceEntry, nullptr},
    {u"RepeatableInstanceEntry", 25, offsetof(CConversationState, m_RepeatableInstanceEntry), &DESC_CConversationState_RepeatableInstanceEntry, nullptr},
};
const TypeRecord RECORD_CConversationState = {148, u"State", 0, sizeof(CConversationState), ContentConstruct<CConversationState>, ContentFieldCount(FIELDS_CConversationState), FIELDS_CConversationState};

const StructDesc DESC_CConversationStateTransition_Actions = {&RECORD_CActions};
const StructDesc DESC_CConversationStateTransition_Conditions = {&RECORD_CConditions};
const StructDesc DESC_CConversationStateTransition_CheckConditions = {&RECORD_CConditions};
const StructDesc DESC_CConversationStateTransition_Diplomacy = {&RECORD_CConversationStateTransitionDiplomacy};
const StructDesc DESC_CConversationStateTransition_Situation = {&RECORD_CSituation};
const FlagsDesc DESC_CConversationStateTransition_Flags = {60};
const EnumDesc DESC_CConversationStateTransition_Icon = {24, 57};
const FieldRecord FIELDS_CConversationStateTransition[] = {
    {u"Response", 17, offsetof(CConversationStateTransition, m_Response), nullptr, nullptr},
    {u"Actions", 36, offsetof(CConversationStateTransition, m_Actions), &DESC_CConversationStateTransition_Actions, nullptr},
    {u"Conditions", 36, offsetof(CConversationStateTransition, m_Conditions), &DESC_CConversationStateTransition_Conditions, nullptr},
    {u"CheckConditions", 36, offsetof(CConversationStateTransition, m_CheckConditions), &DESC_CConversationStateTransition_CheckConditions, nullptr},
    {u"Diplomacy", 36, offsetof(CConversationStateTransition, m_Diplomacy), &DESC_CConversationStateTransition_Diplomacy, nullptr},
    {u"TargetState", 17, offsetof(CConversationStateTransition, m_TargetState), nullptr, nullptr},
    {u"SuccessState", 17, offsetof(CConversationStateTransition, m_SuccessState), nullptr, nullptr},
    {u"Flags", 14, offsetof(CConversationStateTransition, m_Flags), &DESC_CConversationStateTransition_Flags, nullptr},
    {u"TextResponse", 48, offsetof(CConversationStateTransition, m_TextResponse), nullptr, nullptr},
    {u"Situation", 36, offsetof(CConversationStateTransition, m_Situation), &DESC_CConversationStateTransition_Situation, nullptr},
    {u"Icon", 10, offsetof(CConversationStateTransition, m_Icon), &DESC_CConversationStateTransition_Icon, nullptr},
};
const TypeRecord RECORD_CConversationStateTransition = {148, u"Transition", 0, sizeof(CConversationStateTransition), ContentConstruct<CConversationStateTransition>, ContentFieldCount(FIELDS_CConversationStateTransition), FIELDS_CConversationStateTransition};

const EnumDesc DESC_CConversationStateTransitionDiplomacy_AttributeRequirement = {3, 67};
const EnumDesc DESC_CConversationStateTransitionDiplomacy_Type = {9, 68};
const FieldRecord FIELDS_CConversationStateTransitionDiplomacy[] = {
    {u"Type", 10, offsetof(CConversationStateTransitionDiplomacy, m_Type), &DESC_CConversationStateTransitionDiplomacy_Type, nullptr},
    {u"AttributeRequirement", 10, offsetof(CConversationStateTransitionDiplomacy, m_AttributeRequirement), &DESC_CConversationStateTransitionDiplomacy_AttributeRequirement, nullptr},
    {u"ExpectedLevel", 17, offsetof(CConversationStateTransitionDiplomacy, m_ExpectedLevel), nullptr, nullptr},
    {u"KarmaCost", 17, offsetof(CConversationStateTransitionDiplomacy, m_KarmaCost), nullptr, u"100"},
};
const TypeRecord RECORD_CConversationStateTransitionDiplomacy = {148, u"Diplomacy", 0, sizeof(CConversationStateTransitionDiplomacy), ContentConstruct<CConversationStateTransitionDiplomacy>, ContentFieldCount(FIELDS_CConversationStateTransitionDiplomacy), FIELDS_CConversationStateTransitionDiplomacy};

const StructDesc DESC_CConversationStateTransitions_Transition = {&RECORD_CConversationStateTransition};
const FieldRecord FIELDS_CConversationStateTransitions[] = {
    {u"Transition", 0, offsetof(CConversationStateTransitions, m_Transition), &DESC_CConversationStateTransitions_Transition, nullptr},
};
const TypeRecord RECORD_CConversationStateTransitions = {148, u"Transitions", 0, sizeof(CConversationStateTransitions), ContentConstruct<CConversationStateTransitions>, ContentFieldCount(FIELDS_CConversationStateTransitions), FIELDS_CConversationStateTransitions};

const RefDesc DESC_CCostFunction_Name = {&RECORD_CCostFunctionDef, 0};
const StructDesc DESC_CCostFunction_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CCostFunction[] = {
    {u"Name", 25, offsetof(CCostFunction, m_Name), &DESC_CCostFunction_Name, nullptr},
    {u"Param", 0, offsetof(CCostFunction, m_Param), &DESC_CCostFunction_Param, nullptr},
};
const TypeRecord RECORD_CCostFunction = {148, u"CostFunction", 0, sizeof(CCostFunction), ContentConstruct<CCostFunction>, ContentFieldCount(FIELDS_CCostFunction), FIELDS_CCostFunction};

const RefDesc DESC_CCounterSituation_Name = {&RECORD_CSituationDef, 0};
const StructDesc DESC_CCounterSituation_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CCounterSituation[] = {
    {u"Name", 25, offsetof(CCounterSituation, m_Name), &DESC_CCounterSituation_Name, nullptr},
    {u"Param", 0, offsetof(CCounterSituation, m_Param), &DESC_CCounterSituation_Param, nullptr},
    {u"StepValue", 17, offsetof(CCounterSituation, m_StepValue), nullptr, nullptr},
};
const TypeRecord RECORD_CCounterSituation = {148, u"CounterSituation", 0, sizeof(CCounterSituation), ContentConstruct<CCounterSituation>, ContentFieldCount(FIELDS_CCounterSituation), FIELDS_CCounterSituation};

const RefDesc DESC_CCounterTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CCounterTrigger[] = {
    {u"Name", 25, offsetof(CCounterTrigger, m_Name), &DESC_CCounterTrigger_Name, nullptr},
    {u"Value", 17, offsetof(CCounterTrigger, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_CCounterTrigger = {148, u"CounterTrigger", 0, sizeof(CCounterTrigger), ContentConstruct<CCounterTrigger>, ContentFieldCount(FIELDS_CCounterTrigger), FIELDS_CCounterTrigger};

const RefDesc DESC_CCraftingRecipeIngredient_Item = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CCraftingRecipeIngredient[] = {
    {u"Count", 17, offsetof(CCraftingRecipeIngredient, m_Count), nullptr, u"1"},
    {u"Item", 25, offsetof(CCraftingRecipeIngredient, m_Item), &DESC_CCraftingRecipeIngredient_Item, nullptr},
};
const TypeRecord RECORD_CCraftingRecipeIngredient = {148, u"Ingredient", 0, sizeof(CCraftingRecipeIngredient), ContentConstruct<CCraftingRecipeIngredient>, ContentFieldCount(FIELDS_CCraftingRecipeIngredient), FIELDS_CCraftingRecipeIngredient};

const RefDesc DESC_CDungeonRewardItem_Item = {&RECORD_CItemDef, 0};
const EnumDesc DESC_CDungeonRewardItem_ProfessionFilter = {10, 38};
const FieldRecord FIELDS_CDungeonRewardItem[] = {
    {u"Count", 17, offsetof(CDungeonRewardItem, m_Count), nullptr, nullptr},
    {u"Item", 25, offsetof(CDungeonRewardItem, m_Item), &DESC_CDungeonRewardItem_Item, nullptr},
    {u"ProfessionFilter", 10, offsetof(CDungeonRewardItem, m_ProfessionFilter), &DESC_CDungeonRewardItem_ProfessionFilter, nullptr},
};
const TypeRecord RECORD_CDungeonRewardItem = {148, u"RewardItem", 0, sizeof(CDungeonRewardItem), ContentConstruct<CDungeonRewardItem>, ContentFieldCount(FIELDS_CDungeonRewardItem), FIELDS_CDungeonRewardItem};

const FieldRecord FIELDS_CEffectAudio[] = {
    {u"AudioToken", 51, offsetof(CEffectAudio, m_AudioToken), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectAudio = {148, u"Compound", 0, sizeof(CEffectAudio), ContentConstruct<CEffectAudio>, ContentFieldCount(FIELDS_CEffectAudio), FIELDS_CEffectAudio};

const RefArrayDesc DESC_CEffectCompound_Effect = {u"Name", {&RECORD_CEffectDef, 0}};
const FieldRecord FIELDS_CEffectCompound[] = {
    {u"Effect", 1, offsetof(CEffectCompound, m_Effect), &DESC_CEffectCompound_Effect, nullptr},
};
const TypeRecord RECORD_CEffectCompound = {148, u"Compound", 0, sizeof(CEffectCompound), ContentConstruct<CEffectCompound>, ContentFieldCount(FIELDS_CEffectCompound), FIELDS_CEffectCompound};

const StructDesc DESC_CEffectDecal_EffectTexture = {&RECORD_EffectTextureRecord};
const FieldRecord FIELDS_CEffectDecal[] = {
    {u"EffectTexture", 0, offsetof(CEffectDecal, m_EffectTexture), &DESC_CEffectDecal_EffectTexture, nullptr},
    {u"Extents", 32, offsetof(CEffectDecal, m_Extents), nullptr, nullptr},
    {u"FileMaterial", 12, offsetof(CEffectDecal, m_FileMaterial), nullptr, nullptr},
    {u"ShaderConstant", 32, offsetof(CEffectDecal, m_ShaderConstant), nullptr, nullptr},
    {u"ShaderConstantAlpha", 26, offsetof(CEffectDecal, m_ShaderConstantAlpha), nullptr, nullptr},
    {u"TimeDelay", 49, offsetof(CEffectDecal, m_TimeDelay), nullptr, nullptr},
    {u"TimeDuration", 49, offsetof(CEffectDecal, m_TimeDuration), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectDecal = {148, u"Decal", 0, sizeof(CEffectDecal), ContentConstruct<CEffectDecal>, ContentFieldCount(FIELDS_CEffectDecal), FIELDS_CEffectDecal};

const RefDesc DESC_CEffectEmitter_Effect = {&RECORD_CEffectDef, 0};
const FieldRecord FIELDS_CEffectEmitter[] = {
    {u"TimeEmit", 49, offsetof(CEffectEmitter, m_TimeEmit), nullptr, nullptr},
    {u"Effect", 25, offsetof(CEffectEmitter, m_Effect), &DESC_CEffectEmitter_Effect, nullptr},
    {u"OffsetX", 19, offsetof(CEffectEmitter, m_OffsetX), nullptr, nullptr},
    {u"OffsetY", 19, offsetof(CEffectEmitter, m_OffsetY), nullptr, nullptr},
    {u"OffsetZ", 19, offsetof(CEffectEmitter, m_OffsetZ), nullptr, nullptr},
    {u"RotationZ", 19, offsetof(CEffectEmitter, m_RotationZ), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectEmitter = {148, u"Emitter", 0, sizeof(CEffectEmitter), ContentConstruct<CEffectEmitter>, ContentFieldCount(FIELDS_CEffectEmitter), FIELDS_CEffectEmitter};

const StructDesc DESC_CEffectFlux_Bolt = {&RECORD_CEffectFluxBolt};
const FieldRecord FIELDS_CEffectFlux[] = {
    {u"Bolt", 0, offsetof(CEffectFlux, m_Bolt), &DESC_CEffectFlux_Bolt, nullptr},
    {u"AttachToken", 51, offsetof(CEffectFlux, m_AttachToken), nullptr, nullptr},
    {u"FileModel", 12, offsetof(CEffectFlux, m_FileModel), nullptr, nullptr},
    {u"Sequence", 51, offsetof(CEffectFlux, m_Sequence), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectFlux = {148, u"Flux", 0, sizeof(CEffectFlux), ContentConstruct<CEffectFlux>, ContentFieldCount(FIELDS_CEffectFlux), FIELDS_CEffectFlux};

const StructDesc DESC_CEffectFluxBolt_ActionPoint = {&RECORD_FluxActionPointRecord};
const FieldRecord FIELDS_CEffectFluxBolt[] = {
    {u"ActionPoint", 0, offsetof(CEffectFluxBolt, m_ActionPoint), &DESC_CEffectFluxBolt_ActionPoint, nullptr},
    {u"Token", 51, offsetof(CEffectFluxBolt, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectFluxBolt = {148, u"FluxBolt", 0, sizeof(CEffectFluxBolt), ContentConstruct<CEffectFluxBolt>, ContentFieldCount(FIELDS_CEffectFluxBolt), FIELDS_CEffectFluxBolt};

const StructDesc DESC_CEffectMaterial_SubToken = {&RECORD_CEffectMaterialSubToken};
const EnumDesc DESC_CEffectMaterial_Operation = {CONTENT_NO_DEFAULT, 71};
const FlagsDesc DESC_CEffectMaterial_Flags = {70};
const FieldRecord FIELDS_CEffectMaterial[] = {
    {u"BlendIn", 49, offsetof(CEffectMaterial, m_BlendIn), nullptr, nullptr},
    {u"BlendOut", 49, offsetof(CEffectMaterial, m_BlendOut), nullptr, nullptr},
    {u"Delay", 49, offsetof(CEffectMaterial, m_Delay), nullptr, nullptr},
    {u"Duration", 49, offsetof(CEffectMaterial, m_Duration), nullptr, nullptr},
    {u"Flags", 14, offsetof(CEffectMaterial, m_Flags), &DESC_CEffectMaterial_Flags, nullptr},
    {u"Operation", 10, offsetof(CEffectMaterial, m_Operation), &DESC_CEffectMaterial_Operation, nullptr},
    {u"FileMaterial", 12, offsetof(CEffectMaterial, m_FileMaterial), nullptr, nullptr},
    {u"Color", 5, offsetof(CEffectMaterial, m_Color), nullptr, nullptr},
    {u"Priority", 17, offsetof(CEffectMaterial, m_Priority), nullptr, nullptr},
    {u"SubToken", 0, offsetof(CEffectMaterial, m_SubToken), &DESC_CEffectMaterial_SubToken, nullptr},
};
const TypeRecord RECORD_CEffectMaterial = {148, u"Material", 0, sizeof(CEffectMaterial), ContentConstruct<CEffectMaterial>, ContentFieldCount(FIELDS_CEffectMaterial), FIELDS_CEffectMaterial};

const FieldRecord FIELDS_CEffectMaterialSubToken[] = {
    {u"FileMaterial", 12, offsetof(CEffectMaterialSubToken, m_FileMaterial), nullptr, nullptr},
    {u"Color", 5, offsetof(CEffectMaterialSubToken, m_Color), nullptr, nullptr},
    {u"Token", 51, offsetof(CEffectMaterialSubToken, m_Token), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectMaterialSubToken = {148, u"MaterialSubToken", 0, sizeof(CEffectMaterialSubToken), ContentConstruct<CEffectMaterialSubToken>, ContentFieldCount(FIELDS_CEffectMaterialSubToken), FIELDS_CEffectMaterialSubToken};

const FieldRecord FIELDS_CEffectModel[] = {
    {u"Attach", 51, offsetof(CEffectModel, m_Attach), nullptr, nullptr},
    {u"AudioState", 51, offsetof(CEffectModel, m_AudioState), nullptr, nullptr},
    {u"FileModel", 12, offsetof(CEffectModel, m_FileModel), nullptr, nullptr},
    {u"Scale", 26, offsetof(CEffectModel, m_Scale), nullptr, nullptr},
    {u"Sequence", 51, offsetof(CEffectModel, m_Sequence), nullptr, nullptr},
    {u"TimeDetach", 49, offsetof(CEffectModel, m_TimeDetach), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectModel = {148, u"Model", 0, sizeof(CEffectModel), ContentConstruct<CEffectModel>, ContentFieldCount(FIELDS_CEffectModel), FIELDS_CEffectModel};

const FieldRecord FIELDS_CEffectPostProc[] = {
    {u"ApplyTime", 49, offsetof(CEffectPostProc, m_ApplyTime), nullptr, nullptr},
    {u"BloomAmount", 26, offsetof(CEffectPostProc, m_BloomAmount), nullptr, nullptr},
    {u"DistortionAmplitude", 26, offsetof(CEffectPostProc, m_DistortionAmplitude), nullptr, nullptr},
    {u"MotionBlurAmount", 26, offsetof(CEffectPostProc, m_MotionBlurAmount), nullptr, nullptr},
    {u"MotionBlurScale", 26, offsetof(CEffectPostProc, m_MotionBlurScale), nullptr, nullptr},
    {u"RevertTime", 49, offsetof(CEffectPostProc, m_RevertTime), nullptr, nullptr},
    {u"SustainTime", 49, offsetof(CEffectPostProc, m_SustainTime), nullptr, nullptr},
    {u"TintAmount", 26, offsetof(CEffectPostProc, m_TintAmount), nullptr, nullptr},
    {u"TintColor", 5, offsetof(CEffectPostProc, m_TintColor), nullptr, nullptr},
    {u"TintFocus", 26, offsetof(CEffectPostProc, m_TintFocus), nullptr, nullptr},
    {u"TintSaturation", 26, offsetof(CEffectPostProc, m_TintSaturation), nullptr, nullptr},
    {u"TintTargetColor", 5, offsetof(CEffectPostProc, m_TintTargetColor), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectPostProc = {148, u"PostProc", 0, sizeof(CEffectPostProc), ContentConstruct<CEffectPostProc>, ContentFieldCount(FIELDS_CEffectPostProc), FIELDS_CEffectPostProc};

const FlagsDesc DESC_CEffectShake_Flags = {73};
const FieldRecord FIELDS_CEffectShake[] = {
    {u"Flags", 14, offsetof(CEffectShake, m_Flags), &DESC_CEffectShake_Flags, nullptr},
    {u"Radius", 17, offsetof(CEffectShake, m_Radius), nullptr, nullptr},
    {u"MagnitudeAttack", 26, offsetof(CEffectShake, m_MagnitudeAttack), nullptr, nullptr},
    {u"MagnitudeSustain", 26, offsetof(CEffectShake, m_MagnitudeSustain), nullptr, nullptr},
    {u"TimeDelay", 49, offsetof(CEffectShake, m_TimeDelay), nullptr, nullptr},
    {u"TimeAttack", 49, offsetof(CEffectShake, m_TimeAttack), nullptr, nullptr},
    {u"TimeDecay", 49, offsetof(CEffectShake, m_TimeDecay), nullptr, nullptr},
    {u"TimeSustain", 49, offsetof(CEffectShake, m_TimeSustain), nullptr, nullptr},
    {u"TimeRelease", 49, offsetof(CEffectShake, m_TimeRelease), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectShake = {148, u"Shake", 0, sizeof(CEffectShake), ContentConstruct<CEffectShake>, ContentFieldCount(FIELDS_CEffectShake), FIELDS_CEffectShake};

const FlagsDesc DESC_CEffectShakeSpring_Flags = {74};
const FieldRecord FIELDS_CEffectShakeSpring[] = {
    {u"Damping", 26, offsetof(CEffectShakeSpring, m_Damping), nullptr, nullptr},
    {u"Direction", 30, offsetof(CEffectShakeSpring, m_Direction), nullptr, nullptr},
    {u"Flags", 14, offsetof(CEffectShakeSpring, m_Flags), &DESC_CEffectShakeSpring_Flags, nullptr},
    {u"InitialVelocity", 26, offsetof(CEffectShakeSpring, m_InitialVelocity), nullptr, nullptr},
    {u"Radius", 26, offsetof(CEffectShakeSpring, m_Radius), nullptr, nullptr},
    {u"SpringConstant", 26, offsetof(CEffectShakeSpring, m_SpringConstant), nullptr, nullptr},
};
const TypeRecord RECORD_CEffectShakeSpring = {148, u"ShakeSpring", 0, sizeof(CEffectShakeSpring), ContentConstruct<CEffectShakeSpring>, ContentFieldCount(FIELDS_CEffectShakeSpring), FIELDS_CEffectShakeSpring};

const StructDesc DESC_CEffectStreak_Anchor = {&RECORD_AnchorRecord};
const FieldRecord FIELDS_CEffectStreak[] = {
    {u"Token", 51, offsetof(CEffectStreak, m_Token), nullptr, nullptr},
    {u"FileModel", 12, offsetof(CEffectStreak, m_FileModel), nullptr, nullptr},
    {u"Sequence", 51, offsetof(CEffectStreak, m_Sequence), nullptr, nullptr},
    {u"Anchor", 0, offsetof(CEffectStreak, m_Anchor), &DESC_CEffectStreak_Anchor, nullptr},
};
const TypeRecord RECORD_CEffectStreak = {148, u"Streak", 0, sizeof(CEffectStreak), ContentConstruct<CEffectStreak>, ContentFieldCount(FIELDS_CEffectStreak), FIELDS_CEffectStreak};

const RefArrayDesc DESC_CEffectTeam_EffectAlly = {u"Name", {&RECORD_CEffectDef, 0}};
const RefArrayDesc DESC_CEffectTeam_EffectEnemy = {u"Name", {&RECORD_CEffectDef, 0}};
const FieldRecord FIELDS_CEffectTeam[] = {
    {u"EffectAlly", 1, offsetof(CEffectTeam, m_EffectAlly), &DESC_CEffectTeam_EffectAlly, nullptr},
    {u"EffectEnemy", 1, offsetof(CEffectTeam, m_EffectEnemy), &DESC_CEffectTeam_EffectEnemy, nullptr},
};
const TypeRecord RECORD_CEffectTeam = {148, u"Team", 0, sizeof(CEffectTeam), ContentConstruct<CEffectTeam>, ContentFieldCount(FIELDS_CEffectTeam), FIELDS_CEffectTeam};

const StructDesc DESC_CEmblemImage_Image = {&RECORD_ImageRecord};
const FieldRecord FIELDS_CEmblemImage[] = {
    {u"Image", 0, offsetof(CEmblemImage, m_Image), &DESC_CEmblemImage_Image, nullptr},
    {u"SequenceId", 17, offsetof(CEmblemImage, m_SequenceId), nullptr, nullptr},
};
const TypeRecord RECORD_CEmblemImage = {148, u"EmblemImage", 0, sizeof(CEmblemImage), ContentConstruct<CEmblemImage>, ContentFieldCount(FIELDS_CEmblemImage), FIELDS_CEmblemImage};

const RefDesc DESC_CEmoteEffect_Name = {&RECORD_CEffectDef, 0};
const FlagsDesc DESC_CEmoteEffect_Flags = {76};
const FieldRecord FIELDS_CEmoteEffect[] = {
    {u"Name", 25, offsetof(CEmoteEffect, m_Name), &DESC_CEmoteEffect_Name, nullptr},
    {u"Duration", 49, offsetof(CEmoteEffect, m_Duration), nullptr, nullptr},
    {u"Flags", 14, offsetof(CEmoteEffect, m_Flags), &DESC_CEmoteEffect_Flags, nullptr},
};
const TypeRecord RECORD_CEmoteEffect = {148, u"Effect", 0, sizeof(CEmoteEffect), ContentConstruct<CEmoteEffect>, ContentFieldCount(FIELDS_CEmoteEffect), FIELDS_CEmoteEffect};

const FieldRecord FIELDS_CEmoteLine[] = {
    {u"TextLine", 48, offsetof(CEmoteLine, m_TextLine), nullptr, nullptr},
};
const TypeRecord RECORD_CEmoteLine = {148, u"Line", 0, sizeof(CEmoteLine), ContentConstruct<CEmoteLine>, ContentFieldCount(FIELDS_CEmoteLine), FIELDS_CEmoteLine};

const StructDesc DESC_CEventGroupEvaluate_Situation = {&RECORD_CEventGroupSituation};
const StructDesc DESC_CEventGroupEvaluate_Trigger = {&RECORD_CTrigger};
const FieldRecord FIELDS_CEventGroupEvaluate[] = {
    {u"Situation", 0, offsetof(CEventGroupEvaluate, m_Situation), &DESC_CEventGroupEvaluate_Situation, nullptr},
    {u"Trigger", 0, offsetof(CEventGroupEvaluate, m_Trigger), &DESC_CEventGroupEvaluate_Trigger, nullptr},
};
const TypeRecord RECORD_CEventGroupEvaluate = {148, u"EventGroupEvaluate", 0, sizeof(CEventGroupEvaluate), ContentConstruct<CEventGroupEvaluate>, ContentFieldCount(FIELDS_CEventGroupEvaluate), FIELDS_CEventGroupEvaluate};

const RefDesc DESC_CEventGroupEvent_Name = {&RECORD_CEventDef, 0};
const StructDesc DESC_CEventGroupEvent_Evaluate = {&RECORD_CEventGroupEvaluate};
const StructDesc DESC_CEventGroupEvent_Conditions = {&RECORD_CConditions};
const FlagsDesc DESC_CEventGroupEvent_Flags = {80};
const FieldRecord FIELDS_CEventGroupEvent[] = {
    {u"Name", 25, offsetof(CEventGroupEvent, m_Name), &DESC_CEventGroupEvent_Name, nullptr},
    {u"WarmupMin", 49, offsetof(CEventGroupEvent, m_WarmupMin), nullptr, nullptr},
    {u"WarmupMax", 49, offsetof(CEventGroupEvent, m_WarmupMax), nullptr, nullptr},
    {u"Evaluate", 36, offsetof(CEventGroupEvent, m_Evaluate), &DESC_CEventGroupEvent_Evaluate, nullptr},
    {u"Conditions", 36, offsetof(CEventGroupEvent, m_Conditions), &DESC_CEventGroupEvent_Conditions, nullptr},
    {u"Flags", 14, offsetof(CEventGroupEvent, m_Flags), &DESC_CEventGroupEvent_Flags, nullptr},
};
const TypeRecord RECORD_CEventGroupEvent = {148, u"EventGroupEvent", 0, sizeof(CEventGroupEvent), ContentConstruct<CEventGroupEvent>, ContentFieldCount(FIELDS_CEventGroupEvent), FIELDS_CEventGroupEvent};

const RefDesc DESC_CEventGroupSituation_Name = {&RECORD_CSituationDef, 0};
const StructDesc DESC_CEventGroupSituation_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CEventGroupSituation[] = {
    {u"Name", 25, offsetof(CEventGroupSituation, m_Name), &DESC_CEventGroupSituation_Name, nullptr},
    {u"Param", 0, offsetof(CEventGroupSituation, m_Param), &DESC_CEventGroupSituation_Param, nullptr},
    {u"WarmupMin", 49, offsetof(CEventGroupSituation, m_WarmupMin), nullptr, u"0"},
    {u"WarmupMax", 49, offsetof(CEventGroupSituation, m_WarmupMax), nullptr, u"0"},
};
const TypeRecord RECORD_CEventGroupSituation = {148, u"EventGroupSituation", 0, sizeof(CEventGroupSituation), ContentConstruct<CEventGroupSituation>, ContentFieldCount(FIELDS_CEventGroupSituation), FIELDS_CEventGroupSituation};

const StructDesc DESC_CEventObjective_Rewards = {&RECORD_CEventRewards};
const StructDesc DESC_CEventObjective_Objective = {&RECORD_CObjective};
const EnumDesc DESC_CEventObjective_RequirementType = {CONTENT_NO_DEFAULT, 83};
const FieldRecord FIELDS_CEventObjective[] = {
    {u"Name", 11, offsetof(CEventObjective, m_Name), nullptr, nullptr},
    {u"RequirementType", 10, offsetof(CEventObjective, m_RequirementType), &DESC_CEventObjective_RequirementType, nullptr},
    {u"Rewards", 36, offsetof(CEventObjective, m_Rewards), &DESC_CEventObjective_Rewards, nullptr},
    {u"Objective", 36, offsetof(CEventObjective, m_Objective), &DESC_CEventObjective_Objective, nullptr},
};
const TypeRecord RECORD_CEventObjective = {148, u"EventObjective", 0, sizeof(CEventObjective), ContentConstruct<CEventObjective>, ContentFieldCount(FIELDS_CEventObjective), FIELDS_CEventObjective};

const StructDesc DESC_CEventParticipation_Rewards = {&RECORD_CEventRewards};
const FieldRecord FIELDS_CEventParticipation[] = {
    {u"Points", 17, offsetof(CEventParticipation, m_Points), nullptr, nullptr},
    {u"Rewards", 36, offsetof(CEventParticipation, m_Rewards), &DESC_CEventParticipation_Rewards, nullptr},
};
const TypeRecord RECORD_CEventParticipation = {148, u"EventParticipation", 0, sizeof(CEventParticipation), ContentConstruct<CEventParticipation>, ContentFieldCount(FIELDS_CEventParticipation), FIELDS_CEventParticipation};

const RefDesc DESC_CEventResSpawn_Name = {&RECORD_CSpawnDef, 0};
const FieldRecord FIELDS_CEventResSpawn[] = {
    {u"Name", 25, offsetof(CEventResSpawn, m_Name), &DESC_CEventResSpawn_Name, nullptr},
    {u"Participation", 17, offsetof(CEventResSpawn, m_Participation), nullptr, nullptr},
};
const TypeRecord RECORD_CEventResSpawn = {148, u"EventResSpawn", 0, sizeof(CEventResSpawn), ContentConstruct<CEventResSpawn>, ContentFieldCount(FIELDS_CEventResSpawn), FIELDS_CEventResSpawn};

const EnumDesc DESC_CEventReward_Type = {CONTENT_NO_DEFAULT, 82};
const FieldRecord FIELDS_CEventReward[] = {
    {u"Type", 10, offsetof(CEventReward, m_Type), &DESC_CEventReward_Type, nullptr},
    {u"Value", 17, offsetof(CEventReward, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_CEventReward = {148, u"EventReward", 0, sizeof(CEventReward), ContentConstruct<CEventReward>, ContentFieldCount(FIELDS_CEventReward), FIELDS_CEventReward};

const StructDesc DESC_CEventRewards_Reward = {&RECORD_CEventReward};
const FieldRecord FIELDS_CEventRewards[] = {
    {u"Reward", 0, offsetof(CEventRewards, m_Reward), &DESC_CEventRewards_Reward, nullptr},
};
const TypeRecord RECORD_CEventRewards = {148, u"EventRewards", 0, sizeof(CEventRewards), ContentConstruct<CEventRewards>, ContentFieldCount(FIELDS_CEventRewards), FIELDS_CEventRewards};

const RefDesc DESC_CFunction_Name = {&RECORD_CFunctionDef, 0};
const FieldRecord FIELDS_CFunction[] = {
    {u"Name", 25, offsetof(CFunction, m_Name), &DESC_CFunction_Name, nullptr},
};
const TypeRecord RECORD_CFunction = {148, u"Function", 0, sizeof(CFunction), ContentConstruct<CFunction>, ContentFieldCount(FIELDS_CFunction), FIELDS_CFunction};

const PolyAlternative ALTS_CGadget_TypePart[] = {{u"None", nullptr}, {u"Breakable", &RECORD_CGadgetBreakable}, {u"CapturePoint", &RECORD_CGadgetCapturePoint}, {u"Container", &RECORD_CGadgetContainer}, {u"CraftingStation", &RECORD_CGadgetCraftingStation}, {u"Gate", &RECORD_CGadgetGate}, {u"Lever", &RECORD_CGadgetLever}, {u"Meter", &RECORD_CGadgetMeter}, {u"OnOff", &RECORD_CGadgetOnOff}, {u"PropBoss", &RECORD_CGadgetPropBoss}, {u"Redirector", &RECORD_CGadgetRedirector}, {u"ResourceNode", &RECORD_CGadgetResourceNode}, {u"ResShrine", &RECORD_CGadgetResShrine}, {u"Simple", nullptr}, {u"TeamControl", &RECORD_CGadgetTeamControl}, {u"Turret", &RECORD_CGadgetTurret}, {u"TvtSiegeSite", &RECORD_CGadgetTvtSiegeSite}};
const PolyDesc DESC_CGadget_TypePart = {u"Type", 17, ALTS_CGadget_TypePart};
const StructDesc DESC_CGadget_DamageAdjustment = {&RECORD_CGadgetDamageAdjustment};
const StructDesc DESC_CGadget_PointCombatOverride = {&RECORD_CPoint3f};
const StructDesc DESC_CGadget_PointCombatTarget = {&RECORD_CPoint3f};
const StructDesc DESC_CGadget_Script = {&RECORD_CScript};
const StructDesc DESC_CGadget_SituationTeam = {&RECORD_CGadgetSituationTeam};
const RefDesc DESC_CGadget_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const EnumDesc DESC_CGadget_Type = {CONTENT_NO_DEFAULT, 87};
const EnumDesc DESC_CGadget_SiegeType = {0, 206};
const FlagsDesc DESC_CGadget_Flags = {88};
const FieldRecord FIELDS_CGadget[] = {
    {u"Type", 10, offsetof(CGadget, m_Type), &DESC_CGadget_Type, nullptr},
    {nullptr, 37, offsetof(CGadget, m_TypePart), &DESC_CGadget_TypePart, nullptr},
    {u"CallForHelpRadius", 26, offsetof(CGadget, m_CallForHelpRadius), nullptr, nullptr},
    {u"DamageAdjustment", 0, offsetof(CGadget, m_DamageAdjustment), &DESC_CGadget_DamageAdjustment, nullptr},
    {u"DefenseScale", 26, offsetof(CGadget, m_DefenseScale), nullptr, u"1.0"},
    {u"FileModel", 12, offsetof(CGadget, m_FileModel), nullptr, nullptr},
    {u"FilePortraitOverride", 12, offsetof(CGadget, m_FilePortraitOverride), nullptr, nullptr},
    {u"Flags", 14, offsetof(CGadget, m_Flags), &DESC_CGadget_Flags, nullptr},
    {u"HealthScale", 26, offsetof(CGadget, m_HealthScale), nullptr, u"1.0"},
    {u"InteractRadius", 26, offsetof(CGadget, m_InteractRadius), nullptr, u"150"},
    {u"Level", 17, offsetof(CGadget, m_Level), nullptr, nullptr},
    {u"PermutationToken", 51, offsetof(CGadget, m_PermutationToken), nullptr, nullptr},
    {u"PointCombatOverride", 36, offsetof(CGadget, m_PointCombatOverride), &DESC_CGadget_PointCombatOverride, nullptr},
    {u"PointCombatTarget", 36, offsetof(CGadget, m_PointCombatTarget), &DESC_CGadget_PointCombatTarget, nullptr},
    {u"PowerScale", 26, offsetof(CGadget, m_PowerScale), nullptr, u"1.0"},
    {u"Scale", 26, offsetof(CGadget, m_Scale), nullptr, nullptr},
    {u"Script", 36, offsetof(CGadget, m_Script), &DESC_CGadget_Script, nullptr},
    {u"SiegeType", 10, offsetof(CGadget, m_SiegeType), &DESC_CGadget_SiegeType, nullptr},
    {u"SituationTeam", 0, offsetof(CGadget, m_SituationTeam), &DESC_CGadget_SituationTeam, nullptr},
    {u"Team", 25, offsetof(CGadget, m_Team), &DESC_CGadget_Team, nullptr},
    {u"TextName", 48, offsetof(CGadget, m_TextName), nullptr, nullptr},
    {u"TextInteract", 48, offsetof(CGadget, m_TextInteract), nullptr, nullptr},
};
const TypeRecord RECORD_CGadget = {148, u"Gadget", 0, sizeof(CGadget), ContentConstruct<CGadget>, ContentFieldCount(FIELDS_CGadget), FIELDS_CGadget};

const StructDesc DESC_CGadgetBreakable_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetBreakable_SituationDeactivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetBreakable_SituationRepair = {&RECORD_CGadgetSituation};
const FlagsDesc DESC_CGadgetBreakable_Flags = {89};
const EnumDesc DESC_CGadgetBreakable_Type = {0, 90};
const FieldRecord FIELDS_CGadgetBreakable[] = {
    {u"Flags", 14, offsetof(CGadgetBreakable, m_Flags), &DESC_CGadgetBreakable_Flags, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetBreakable, m_SituationActivate), &DESC_CGadgetBreakable_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetBreakable, m_SituationDeactivate), &DESC_CGadgetBreakable_SituationDeactivate, nullptr},
    {u"SituationRepair", 0, offsetof(CGadgetBreakable, m_SituationRepair), &DESC_CGadgetBreakable_SituationRepair, nullptr},
    {u"Type", 10, offsetof(CGadgetBreakable, m_Type), &DESC_CGadgetBreakable_Type, nullptr},
};
const TypeRecord RECORD_CGadgetBreakable = {148, u"Breakable", 0, sizeof(CGadgetBreakable), ContentConstruct<CGadgetBreakable>, ContentFieldCount(FIELDS_CGadgetBreakable), FIELDS_CGadgetBreakable};

const StructDesc DESC_CGadgetCapturePoint_Activate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetCapturePoint_Deactivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetCapturePoint_GadgetCapturePointTeam = {&RECORD_CGadgetCapturePointTeam};
const StructDesc DESC_CGadgetCapturePoint_TripwireLocation = {&RECORD_CLocationDef};
const StructDesc DESC_CGadgetCapturePoint_Trigger = {&RECORD_CGadgetCapturePointTrigger};
const FlagsDesc DESC_CGadgetCapturePoint_Flags = {91};
const FieldRecord FIELDS_CGadgetCapturePoint[] = {
    {u"Activate", 0, offsetof(CGadgetCapturePoint, m_Activate), &DESC_CGadgetCapturePoint_Activate, nullptr},
    {u"ContributorsMax", 17, offsetof(CGadgetCapturePoint, m_ContributorsMax), nullptr, nullptr},
    {u"Deactivate", 0, offsetof(CGadgetCapturePoint, m_Deactivate), &DESC_CGadgetCapturePoint_Deactivate, nullptr},
    {u"Flags", 14, offsetof(CGadgetCapturePoint, m_Flags), &DESC_CGadgetCapturePoint_Flags, nullptr},
    {u"GadgetCapturePointTeam", 0, offsetof(CGadgetCapturePoint, m_GadgetCapturePointTeam), &DESC_CGadgetCapturePoint_GadgetCapturePointTeam, nullptr},
    {u"TimeCapture1", 49, offsetof(CGadgetCapturePoint, m_TimeCapture1), nullptr, nullptr},
    {u"TimeCapture5", 49, offsetof(CGadgetCapturePoint, m_TimeCapture5), nullptr, nullptr},
    {u"TimeCapture10", 49, offsetof(CGadgetCapturePoint, m_TimeCapture10), nullptr, nullptr},
    {u"TimeDefend1", 49, offsetof(CGadgetCapturePoint, m_TimeDefend1), nullptr, nullptr},
    {u"TimeDefend5", 49, offsetof(CGadgetCapturePoint, m_TimeDefend5), nullptr, nullptr},
    {u"TimeDefend10", 49, offsetof(CGadgetCapturePoint, m_TimeDefend10), nullptr, nullptr},
    {u"TimePulse", 49, offsetof(CGadgetCapturePoint, m_TimePulse), nullptr, nullptr},
    {u"TripwireLocation", 0, offsetof(CGadgetCapturePoint, m_TripwireLocation), &DESC_CGadgetCapturePoint_TripwireLocation, nullptr},
    {u"Trigger", 0, offsetof(CGadgetCapturePoint, m_Trigger), &DESC_CGadgetCapturePoint_Trigger, nullptr},
};
const TypeRecord RECORD_CGadgetCapturePoint = {148, u"CapturePoint", 0, sizeof(CGadgetCapturePoint), ContentConstruct<CGadgetCapturePoint>, ContentFieldCount(FIELDS_CGadgetCapturePoint), FIELDS_CGadgetCapturePoint};

const RefArrayDesc DESC_CGadgetCapturePointTeam_Team = {u"Name", {&RECORD_CTeamDef, 0}};
const FieldRecord FIELDS_CGadgetCapturePointTeam[] = {
    {u"Team", 1, offsetof(CGadgetCapturePointTeam, m_Team), &DESC_CGadgetCapturePointTeam_Team, nullptr},
};
const TypeRecord RECORD_CGadgetCapturePointTeam = {148, u"GadgetCapturePointTeam", 0, sizeof(CGadgetCapturePointTeam), ContentConstruct<CGadgetCapturePointTeam>, ContentFieldCount(FIELDS_CGadgetCapturePointTeam), FIELDS_CGadgetCapturePointTeam};

const RefDesc DESC_CGadgetCapturePointTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CGadgetCapturePointTrigger[] = {
    {u"Name", 25, offsetof(CGadgetCapturePointTrigger, m_Name), &DESC_CGadgetCapturePointTrigger_Name, nullptr},
    {u"Percent", 26, offsetof(CGadgetCapturePointTrigger, m_Percent), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetCapturePointTrigger = {148, u"GadgetCapturePointTrigger", 0, sizeof(CGadgetCapturePointTrigger), ContentConstruct<CGadgetCapturePointTrigger>, ContentFieldCount(FIELDS_CGadgetCapturePointTrigger), FIELDS_CGadgetCapturePointTrigger};

const RefDesc DESC_CGadgetContainer_Key = {&RECORD_CItemDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetContainer_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CGadgetContainer_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetContainer_SituationDeactivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetContainer_SituationReset = {&RECORD_CGadgetSituation};
const FlagsDesc DESC_CGadgetContainer_Flags = {92};
const FieldRecord FIELDS_CGadgetContainer[] = {
    {u"Flags", 14, offsetof(CGadgetContainer, m_Flags), &DESC_CGadgetContainer_Flags, nullptr},
    {u"Key", 25, offsetof(CGadgetContainer, m_Key), &DESC_CGadgetContainer_Key, nullptr},
    {u"RewardBase", 0, offsetof(CGadgetContainer, m_RewardBase), &DESC_CGadgetContainer_RewardBase, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetContainer, m_SituationActivate), &DESC_CGadgetContainer_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetContainer, m_SituationDeactivate), &DESC_CGadgetContainer_SituationDeactivate, nullptr},
    {u"SituationReset", 0, offsetof(CGadgetContainer, m_SituationReset), &DESC_CGadgetContainer_SituationReset, nullptr},
};
const TypeRecord RECORD_CGadgetContainer = {148, u"Container", 0, sizeof(CGadgetContainer), ContentConstruct<CGadgetContainer>, ContentFieldCount(FIELDS_CGadgetContainer), FIELDS_CGadgetContainer};

const EnumDesc DESC_CGadgetCraftingStation_Type = {8, 62};
const FieldRecord FIELDS_CGadgetCraftingStation[] = {
    {u"Type", 10, offsetof(CGadgetCraftingStation, m_Type), &DESC_CGadgetCraftingStation_Type, nullptr},
};
const TypeRecord RECORD_CGadgetCraftingStation = {148, u"CraftingStation", 0, sizeof(CGadgetCraftingStation), ContentConstruct<CGadgetCraftingStation>, ContentFieldCount(FIELDS_CGadgetCraftingStation), FIELDS_CGadgetCraftingStation};

const EnumDesc DESC_CGadgetDamageAdjustment_Type = {CONTENT_NO_DEFAULT, 66};
const FieldRecord FIELDS_CGadgetDamageAdjustment[] = {
    {u"Value", 26, offsetof(CGadgetDamageAdjustment, m_Value), nullptr, nullptr},
    {u"Type", 10, offsetof(CGadgetDamageAdjustment, m_Type), &DESC_CGadgetDamageAdjustment_Type, nullptr},
};
const TypeRecord RECORD_CGadgetDamageAdjustment = {148, u"GadgetDamageAdjustment", 0, sizeof(CGadgetDamageAdjustment), ContentConstruct<CGadgetDamageAdjustment>, ContentFieldCount(FIELDS_CGadgetDamageAdjustment), FIELDS_CGadgetDamageAdjustment};

const RefDesc DESC_CGadgetGate_Lever = {&RECORD_CPlacedGadgetDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetGate_SituationClose = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetGate_SituationLock = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetGate_SituationOpen = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetGate_SituationRepair = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetGate_SituationUnlock = {&RECORD_CGadgetSituation};
const FlagsDesc DESC_CGadgetGate_Flags = {93};
const FieldRecord FIELDS_CGadgetGate[] = {
    {u"Flags", 14, offsetof(CGadgetGate, m_Flags), &DESC_CGadgetGate_Flags, nullptr},
    {u"Lever", 25, offsetof(CGadgetGate, m_Lever), &DESC_CGadgetGate_Lever, nullptr},
    {u"SituationClose", 0, offsetof(CGadgetGate, m_SituationClose), &DESC_CGadgetGate_SituationClose, nullptr},
    {u"SituationLock", 0, offsetof(CGadgetGate, m_SituationLock), &DESC_CGadgetGate_SituationLock, nullptr},
    {u"SituationOpen", 0, offsetof(CGadgetGate, m_SituationOpen), &DESC_CGadgetGate_SituationOpen, nullptr},
    {u"SituationRepair", 0, offsetof(CGadgetGate, m_SituationRepair), &DESC_CGadgetGate_SituationRepair, nullptr},
    {u"SituationUnlock", 0, offsetof(CGadgetGate, m_SituationUnlock), &DESC_CGadgetGate_SituationUnlock, nullptr},
    {u"TextOpen", 48, offsetof(CGadgetGate, m_TextOpen), nullptr, nullptr},
    {u"TextClose", 48, offsetof(CGadgetGate, m_TextClose), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetGate = {148, u"Gate", 0, sizeof(CGadgetGate), ContentConstruct<CGadgetGate>, ContentFieldCount(FIELDS_CGadgetGate), FIELDS_CGadgetGate};

const RefDesc DESC_CGadgetLever_Gate = {&RECORD_CPlacedGadgetDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetLever_SituationOn = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetLever_SituationOff = {&RECORD_CGadgetSituation};
const FieldRecord FIELDS_CGadgetLever[] = {
    {u"Gate", 25, offsetof(CGadgetLever, m_Gate), &DESC_CGadgetLever_Gate, nullptr},
    {u"SituationOn", 0, offsetof(CGadgetLever, m_SituationOn), &DESC_CGadgetLever_SituationOn, nullptr},
    {u"SituationOff", 0, offsetof(CGadgetLever, m_SituationOff), &DESC_CGadgetLever_SituationOff, nullptr},
    {u"TextOn", 48, offsetof(CGadgetLever, m_TextOn), nullptr, nullptr},
    {u"TextOff", 48, offsetof(CGadgetLever, m_TextOff), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetLever = {148, u"Lever", 0, sizeof(CGadgetLever), ContentConstruct<CGadgetLever>, ContentFieldCount(FIELDS_CGadgetLever), FIELDS_CGadgetLever};

const RefDesc DESC_CGadgetMeter_Counter = {&RECORD_CCounterDef, 0};
const FieldRecord FIELDS_CGadgetMeter[] = {
    {u"Counter", 25, offsetof(CGadgetMeter, m_Counter), &DESC_CGadgetMeter_Counter, nullptr},
};
const TypeRecord RECORD_CGadgetMeter = {148, u"Meter", 0, sizeof(CGadgetMeter), ContentConstruct<CGadgetMeter>, ContentFieldCount(FIELDS_CGadgetMeter), FIELDS_CGadgetMeter};

const StructDesc DESC_CGadgetOnOff_SituationOn = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetOnOff_SituationOff = {&RECORD_CGadgetSituation};
const FlagsDesc DESC_CGadgetOnOff_Flags = {94};
const FieldRecord FIELDS_CGadgetOnOff[] = {
    {u"Flags", 14, offsetof(CGadgetOnOff, m_Flags), &DESC_CGadgetOnOff_Flags, nullptr},
    {u"SituationOn", 0, offsetof(CGadgetOnOff, m_SituationOn), &DESC_CGadgetOnOff_SituationOn, nullptr},
    {u"SituationOff", 0, offsetof(CGadgetOnOff, m_SituationOff), &DESC_CGadgetOnOff_SituationOff, nullptr},
    {u"TextOn", 48, offsetof(CGadgetOnOff, m_TextOn), nullptr, nullptr},
    {u"TextOff", 48, offsetof(CGadgetOnOff, m_TextOff), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetOnOff = {148, u"OnOff", 0, sizeof(CGadgetOnOff), ContentConstruct<CGadgetOnOff>, ContentFieldCount(FIELDS_CGadgetOnOff), FIELDS_CGadgetOnOff};

const StructDesc DESC_CGadgetPropBoss_LocationAttack = {&RECORD_CGadgetPropBossLocationAttack};
const RefDesc DESC_CGadgetPropBoss_LocationChest = {&RECORD_CLocationDef, REF_OPTIONAL};
const RefDesc DESC_CGadgetPropBoss_LootGadget = {&RECORD_CSpawnedGadgetDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetPropBoss_Reward = {&RECORD_CGadgetPropBossReward};
const StructDesc DESC_CGadgetPropBoss_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetPropBoss_SituationDeactivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetPropBoss_State = {&RECORD_CGadgetPropBossState};
const FieldRecord FIELDS_CGadgetPropBoss[] = {
    {u"AgroRange", 26, offsetof(CGadgetPropBoss, m_AgroRange), nullptr, nullptr},
    {u"LocationAttack", 0, offsetof(CGadgetPropBoss, m_LocationAttack), &DESC_CGadgetPropBoss_LocationAttack, nullptr},
    {u"LocationChest", 25, offsetof(CGadgetPropBoss, m_LocationChest), &DESC_CGadgetPropBoss_LocationChest, nullptr},
    {u"LootGadget", 25, offsetof(CGadgetPropBoss, m_LootGadget), &DESC_CGadgetPropBoss_LootGadget, nullptr},
    {u"Reward", 0, offsetof(CGadgetPropBoss, m_Reward), &DESC_CGadgetPropBoss_Reward, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetPropBoss, m_SituationActivate), &DESC_CGadgetPropBoss_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetPropBoss, m_SituationDeactivate), &DESC_CGadgetPropBoss_SituationDeactivate, nullptr},
    {u"State", 0, offsetof(CGadgetPropBoss, m_State), &DESC_CGadgetPropBoss_State, nullptr},
    {u"TimeUnlurk", 49, offsetof(CGadgetPropBoss, m_TimeUnlurk), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetPropBoss = {148, u"PropBoss", 0, sizeof(CGadgetPropBoss), ContentConstruct<CGadgetPropBoss>, ContentFieldCount(FIELDS_CGadgetPropBoss), FIELDS_CGadgetPropBoss};

const RefDesc DESC_CGadgetPropBossEffect_Name = {&RECORD_CEffectDef, 0};
const EnumDesc DESC_CGadgetPropBossEffect_OrientType = {0, 208};
const FieldRecord FIELDS_CGadgetPropBossEffect[] = {
    {u"Name", 25, offsetof(CGadgetPropBossEffect, m_Name), &DESC_CGadgetPropBossEffect_Name, nullptr},
    {u"OrientType", 10, offsetof(CGadgetPropBossEffect, m_OrientType), &DESC_CGadgetPropBossEffect_OrientType, nullptr},
    {u"Time", 49, offsetof(CGadgetPropBossEffect, m_Time), nullptr, nullptr},
    {u"TimeDuration", 49, offsetof(CGadgetPropBossEffect, m_TimeDuration), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossEffect = {148, u"Effect", 0, sizeof(CGadgetPropBossEffect), ContentConstruct<CGadgetPropBossEffect>, ContentFieldCount(FIELDS_CGadgetPropBossEffect), FIELDS_CGadgetPropBossEffect};

const RefDesc DESC_CGadgetPropBossLocationAttack_Name = {&RECORD_CLocationDef, 0};
const FieldRecord FIELDS_CGadgetPropBossLocationAttack[] = {
    {u"AttachBone", 51, offsetof(CGadgetPropBossLocationAttack, m_AttachBone), nullptr, nullptr},
    {u"Name", 25, offsetof(CGadgetPropBossLocationAttack, m_Name), &DESC_CGadgetPropBossLocationAttack_Name, nullptr},
    {u"DefenseScale", 26, offsetof(CGadgetPropBossLocationAttack, m_DefenseScale), nullptr, u"1.0"},
};
const TypeRecord RECORD_CGadgetPropBossLocationAttack = {148, u"LocationAttack", 0, sizeof(CGadgetPropBossLocationAttack), ContentConstruct<CGadgetPropBossLocationAttack>, ContentFieldCount(FIELDS_CGadgetPropBossLocationAttack), FIELDS_CGadgetPropBossLocationAttack};

const RefDesc DESC_CGadgetPropBossReward_Name = {&RECORD_CRewardTableDef, 0};
const FieldRecord FIELDS_CGadgetPropBossReward[] = {
    {u"Name", 25, offsetof(CGadgetPropBossReward, m_Name), &DESC_CGadgetPropBossReward_Name, nullptr},
    {u"RollCount", 17, offsetof(CGadgetPropBossReward, m_RollCount), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossReward = {148, u"Reward", 0, sizeof(CGadgetPropBossReward), ContentConstruct<CGadgetPropBossReward>, ContentFieldCount(FIELDS_CGadgetPropBossReward), FIELDS_CGadgetPropBossReward};

const RefDesc DESC_CGadgetPropBossSkill_Name = {&RECORD_CSkillDef, 0};
const RefDesc DESC_CGadgetPropBossSkill_LocationTarget = {&RECORD_CLocationDef, REF_OPTIONAL};
const RefDesc DESC_CGadgetPropBossSkill_TripwireTarget = {&RECORD_CTripwireDef, REF_OPTIONAL};
const EnumDesc DESC_CGadgetPropBossSkill_TargetType = {5, 95};
const FieldRecord FIELDS_CGadgetPropBossSkill[] = {
    {u"Name", 25, offsetof(CGadgetPropBossSkill, m_Name), &DESC_CGadgetPropBossSkill_Name, nullptr},
    {u"Time", 49, offsetof(CGadgetPropBossSkill, m_Time), nullptr, nullptr},
    {u"LocationTarget", 25, offsetof(CGadgetPropBossSkill, m_LocationTarget), &DESC_CGadgetPropBossSkill_LocationTarget, nullptr},
    {u"TripwireTarget", 25, offsetof(CGadgetPropBossSkill, m_TripwireTarget), &DESC_CGadgetPropBossSkill_TripwireTarget, nullptr},
    {u"TargetType", 10, offsetof(CGadgetPropBossSkill, m_TargetType), &DESC_CGadgetPropBossSkill_TargetType, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossSkill = {148, u"SkillData", 0, sizeof(CGadgetPropBossSkill), ContentConstruct<CGadgetPropBossSkill>, ContentFieldCount(FIELDS_CGadgetPropBossSkill), FIELDS_CGadgetPropBossSkill};

const StructDesc DESC_CGadgetPropBossState_Conditions = {&RECORD_CConditions};
const StructDesc DESC_CGadgetPropBossState_SubState = {&RECORD_CGadgetPropBossSubstate};
const FieldRecord FIELDS_CGadgetPropBossState[] = {
    {u"Conditions", 36, offsetof(CGadgetPropBossState, m_Conditions), &DESC_CGadgetPropBossState_Conditions, nullptr},
    {u"Priority", 17, offsetof(CGadgetPropBossState, m_Priority), nullptr, nullptr},
    {u"SubState", 0, offsetof(CGadgetPropBossState, m_SubState), &DESC_CGadgetPropBossState_SubState, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossState = {148, u"State", 0, sizeof(CGadgetPropBossState), ContentConstruct<CGadgetPropBossState>, ContentFieldCount(FIELDS_CGadgetPropBossState), FIELDS_CGadgetPropBossState};

const StructDesc DESC_CGadgetPropBossSubstate_Conditions = {&RECORD_CConditions};
const StructDesc DESC_CGadgetPropBossSubstate_Effect = {&RECORD_CGadgetPropBossEffect};
const RefArrayDesc DESC_CGadgetPropBossSubstate_LocationAttack = {u"Name", {&RECORD_CLocationDef, 0}};
const StructDesc DESC_CGadgetPropBossSubstate_SkillData = {&RECORD_CGadgetPropBossSkill};
const StructDesc DESC_CGadgetPropBossSubstate_Trigger = {&RECORD_CGadgetPropBossTrigger};
const FieldRecord FIELDS_CGadgetPropBossSubstate[] = {
    {u"Anim", 51, offsetof(CGadgetPropBossSubstate, m_Anim), nullptr, nullptr},
    {u"Conditions", 36, offsetof(CGadgetPropBossSubstate, m_Conditions), &DESC_CGadgetPropBossSubstate_Conditions, nullptr},
    {u"Priority", 17, offsetof(CGadgetPropBossSubstate, m_Priority), nullptr, nullptr},
    {u"Time", 49, offsetof(CGadgetPropBossSubstate, m_Time), nullptr, nullptr},
    {u"TimeRecharge", 49, offsetof(CGadgetPropBossSubstate, m_TimeRecharge), nullptr, nullptr},
    {u"Effect", 0, offsetof(CGadgetPropBossSubstate, m_Effect), &DESC_CGadgetPropBossSubstate_Effect, nullptr},
    {u"LocationAttack", 1, offsetof(CGadgetPropBossSubstate, m_LocationAttack), &DESC_CGadgetPropBossSubstate_LocationAttack, nullptr},
    {u"SkillData", 0, offsetof(CGadgetPropBossSubstate, m_SkillData), &DESC_CGadgetPropBossSubstate_SkillData, nullptr},
    {u"Trigger", 0, offsetof(CGadgetPropBossSubstate, m_Trigger), &DESC_CGadgetPropBossSubstate_Trigger, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossSubstate = {148, u"SubState", 0, sizeof(CGadgetPropBossSubstate), ContentConstruct<CGadgetPropBossSubstate>, ContentFieldCount(FIELDS_CGadgetPropBossSubstate), FIELDS_CGadgetPropBossSubstate};

const RefDesc DESC_CGadgetPropBossTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CGadgetPropBossTrigger[] = {
    {u"Name", 25, offsetof(CGadgetPropBossTrigger, m_Name), &DESC_CGadgetPropBossTrigger_Name, nullptr},
    {u"Time", 49, offsetof(CGadgetPropBossTrigger, m_Time), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetPropBossTrigger = {148, u"Trigger", 0, sizeof(CGadgetPropBossTrigger), ContentConstruct<CGadgetPropBossTrigger>, ContentFieldCount(FIELDS_CGadgetPropBossTrigger), FIELDS_CGadgetPropBossTrigger};

const RefDesc DESC_CGadgetRedirector_Map = {&RECORD_CMapDef, 0};
const FieldRecord FIELDS_CGadgetRedirector[] = {
    {u"Map", 25, offsetof(CGadgetRedirector, m_Map), &DESC_CGadgetRedirector_Map, nullptr},
    {u"StartToken", 52, offsetof(CGadgetRedirector, m_StartToken), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetRedirector = {148, u"Redirector", 0, sizeof(CGadgetRedirector), ContentConstruct<CGadgetRedirector>, ContentFieldCount(FIELDS_CGadgetRedirector), FIELDS_CGadgetRedirector};

const RefDesc DESC_CGadgetResourceNode_Bundle = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CGadgetResourceNode_ItemInteract = {&RECORD_CItemDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetResourceNode_RewardBase = {&RECORD_CRewardEntry};
const StructDesc DESC_CGadgetResourceNode_RewardStacking = {&RECORD_CRewardEntry};
const StructDesc DESC_CGadgetResourceNode_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetResourceNode_SituationDeactivate = {&RECORD_CGadgetSituation};
const EnumDesc DESC_CGadgetResourceNode_GatherType = {3, 100};
const FlagsDesc DESC_CGadgetResourceNode_Flags = {97};
const FieldRecord FIELDS_CGadgetResourceNode[] = {
    {u"Bundle", 25, offsetof(CGadgetResourceNode, m_Bundle), &DESC_CGadgetResourceNode_Bundle, nullptr},
    {u"Flags", 14, offsetof(CGadgetResourceNode, m_Flags), &DESC_CGadgetResourceNode_Flags, nullptr},
    {u"ItemInteract", 25, offsetof(CGadgetResourceNode, m_ItemInteract), &DESC_CGadgetResourceNode_ItemInteract, nullptr},
    {u"GatherType", 10, offsetof(CGadgetResourceNode, m_GatherType), &DESC_CGadgetResourceNode_GatherType, nullptr},
    {u"InteractCount", 17, offsetof(CGadgetResourceNode, m_InteractCount), nullptr, u"1"},
    {u"TimeRecharge", 49, offsetof(CGadgetResourceNode, m_TimeRecharge), nullptr, nullptr},
    {u"RewardBase", 0, offsetof(CGadgetResourceNode, m_RewardBase), &DESC_CGadgetResourceNode_RewardBase, nullptr},
    {u"RewardStacking", 0, offsetof(CGadgetResourceNode, m_RewardStacking), &DESC_CGadgetResourceNode_RewardStacking, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetResourceNode, m_SituationActivate), &DESC_CGadgetResourceNode_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetResourceNode, m_SituationDeactivate), &DESC_CGadgetResourceNode_SituationDeactivate, nullptr},
};
const TypeRecord RECORD_CGadgetResourceNode = {148, u"ResourceNode", 0, sizeof(CGadgetResourceNode), ContentConstruct<CGadgetResourceNode>, ContentFieldCount(FIELDS_CGadgetResourceNode), FIELDS_CGadgetResourceNode};

const StructDesc DESC_CGadgetResShrine_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetResShrine_SituationDeactivate = {&RECORD_CGadgetSituation};
const FlagsDesc DESC_CGadgetResShrine_Flags = {96};
const FieldRecord FIELDS_CGadgetResShrine[] = {
    {u"Flags", 14, offsetof(CGadgetResShrine, m_Flags), &DESC_CGadgetResShrine_Flags, nullptr},
    {u"ResurrectionOffset", 32, offsetof(CGadgetResShrine, m_ResurrectionOffset), nullptr, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetResShrine, m_SituationActivate), &DESC_CGadgetResShrine_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetResShrine, m_SituationDeactivate), &DESC_CGadgetResShrine_SituationDeactivate, nullptr},
};
const TypeRecord RECORD_CGadgetResShrine = {148, u"ResShrine", 0, sizeof(CGadgetResShrine), ContentConstruct<CGadgetResShrine>, ContentFieldCount(FIELDS_CGadgetResShrine), FIELDS_CGadgetResShrine};

const RefDesc DESC_CGadgetSituation_Name = {&RECORD_CSituationDef, 0};
const StructDesc DESC_CGadgetSituation_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CGadgetSituation[] = {
    {u"Name", 25, offsetof(CGadgetSituation, m_Name), &DESC_CGadgetSituation_Name, nullptr},
    {u"Param", 0, offsetof(CGadgetSituation, m_Param), &DESC_CGadgetSituation_Param, nullptr},
};
const TypeRecord RECORD_CGadgetSituation = {148, u"GadgetSituation", 0, sizeof(CGadgetSituation), ContentConstruct<CGadgetSituation>, ContentFieldCount(FIELDS_CGadgetSituation), FIELDS_CGadgetSituation};

const RefDesc DESC_CGadgetSituationTeam_Team = {&RECORD_CTeamDef, 0};
const StructDesc DESC_CGadgetSituationTeam_Situation = {&RECORD_CSituation};
const FieldRecord FIELDS_CGadgetSituationTeam[] = {
    {u"Team", 25, offsetof(CGadgetSituationTeam, m_Team), &DESC_CGadgetSituationTeam_Team, nullptr},
    {u"Situation", 0, offsetof(CGadgetSituationTeam, m_Situation), &DESC_CGadgetSituationTeam_Situation, nullptr},
};
const TypeRecord RECORD_CGadgetSituationTeam = {148, u"GadgetSituationTeam", 0, sizeof(CGadgetSituationTeam), ContentConstruct<CGadgetSituationTeam>, ContentFieldCount(FIELDS_CGadgetSituationTeam), FIELDS_CGadgetSituationTeam};

const RefArrayDesc DESC_CGadgetTeamControl_Team = {u"Name", {&RECORD_CTeamDef, 0}};
const FieldRecord FIELDS_CGadgetTeamControl[] = {
    {u"Team", 1, offsetof(CGadgetTeamControl, m_Team), &DESC_CGadgetTeamControl_Team, nullptr},
};
const TypeRecord RECORD_CGadgetTeamControl = {148, u"TeamControl", 0, sizeof(CGadgetTeamControl), ContentConstruct<CGadgetTeamControl>, ContentFieldCount(FIELDS_CGadgetTeamControl), FIELDS_CGadgetTeamControl};

const RefDesc DESC_CGadgetTurret_ControlItem = {&RECORD_CItemDef, REF_OPTIONAL};
const StructDesc DESC_CGadgetTurret_SituationActivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetTurret_SituationDeactivate = {&RECORD_CGadgetSituation};
const StructDesc DESC_CGadgetTurret_SituationRepair = {&RECORD_CGadgetSituation};
const RefDesc DESC_CGadgetTurret_Skill = {&RECORD_CSkillDef, 0};
const FlagsDesc DESC_CGadgetTurret_Flags = {98};
const EnumDesc DESC_CGadgetTurret_Type = {CONTENT_NO_DEFAULT, 99};
const FieldRecord FIELDS_CGadgetTurret[] = {
    {u"ControlItem", 25, offsetof(CGadgetTurret, m_ControlItem), &DESC_CGadgetTurret_ControlItem, nullptr},
    {u"FileDirectionDecal", 12, offsetof(CGadgetTurret, m_FileDirectionDecal), nullptr, nullptr},
    {u"FireArc", 17, offsetof(CGadgetTurret, m_FireArc), nullptr, nullptr},
    {u"Flags", 14, offsetof(CGadgetTurret, m_Flags), &DESC_CGadgetTurret_Flags, nullptr},
    {u"Range", 26, offsetof(CGadgetTurret, m_Range), nullptr, nullptr},
    {u"ReloadCount", 17, offsetof(CGadgetTurret, m_ReloadCount), nullptr, nullptr},
    {u"SituationActivate", 0, offsetof(CGadgetTurret, m_SituationActivate), &DESC_CGadgetTurret_SituationActivate, nullptr},
    {u"SituationDeactivate", 0, offsetof(CGadgetTurret, m_SituationDeactivate), &DESC_CGadgetTurret_SituationDeactivate, nullptr},
    {u"SituationRepair", 0, offsetof(CGadgetTurret, m_SituationRepair), &DESC_CGadgetTurret_SituationRepair, nullptr},
    {u"Skill", 25, offsetof(CGadgetTurret, m_Skill), &DESC_CGadgetTurret_Skill, nullptr},
    {u"TimePreSkill", 49, offsetof(CGadgetTurret, m_TimePreSkill), nullptr, nullptr},
    {u"TimeReload", 49, offsetof(CGadgetTurret, m_TimeReload), nullptr, nullptr},
    {u"TimeRotation", 49, offsetof(CGadgetTurret, m_TimeRotation), nullptr, nullptr},
    {u"TimeUnlurk", 49, offsetof(CGadgetTurret, m_TimeUnlurk), nullptr, nullptr},
    {u"Type", 10, offsetof(CGadgetTurret, m_Type), &DESC_CGadgetTurret_Type, nullptr},
};
const TypeRecord RECORD_CGadgetTurret = {148, u"Turret", 0, sizeof(CGadgetTurret), ContentConstruct<CGadgetTurret>, ContentFieldCount(FIELDS_CGadgetTurret), FIELDS_CGadgetTurret};

const RefDesc DESC_CGadgetTvtSiegeSite_CompletedGadget = {&RECORD_CSpawnedGadgetDef, 0};
const FieldRecord FIELDS_CGadgetTvtSiegeSite[] = {
    {u"CompletedGadget", 25, offsetof(CGadgetTvtSiegeSite, m_CompletedGadget), &DESC_CGadgetTvtSiegeSite_CompletedGadget, nullptr},
    {u"SupplyCost", 17, offsetof(CGadgetTvtSiegeSite, m_SupplyCost), nullptr, nullptr},
};
const TypeRecord RECORD_CGadgetTvtSiegeSite = {148, u"TvtSiegeSite", 0, sizeof(CGadgetTvtSiegeSite), ContentConstruct<CGadgetTvtSiegeSite>, ContentFieldCount(FIELDS_CGadgetTvtSiegeSite), FIELDS_CGadgetTvtSiegeSite};

const RefDesc DESC_CGuildUpgradeBankBag_DepositPermission = {&RECORD_CGuildPermissionDef, REF_OPTIONAL};
const RefDesc DESC_CGuildUpgradeBankBag_WithdrawPermission = {&RECORD_CGuildPermissionDef, REF_OPTIONAL};
const FieldRecord FIELDS_CGuildUpgradeBankBag[] = {
    {u"MaxCoins", 54, offsetof(CGuildUpgradeBankBag, m_MaxCoins), nullptr, nullptr},
    {u"MaxItems", 17, offsetof(CGuildUpgradeBankBag, m_MaxItems), nullptr, nullptr},
    {u"DepositPermission", 25, offsetof(CGuildUpgradeBankBag, m_DepositPermission), &DESC_CGuildUpgradeBankBag_DepositPermission, nullptr},
    {u"WithdrawPermission", 25, offsetof(CGuildUpgradeBankBag, m_WithdrawPermission), &DESC_CGuildUpgradeBankBag_WithdrawPermission, nullptr},
    {u"TextName", 48, offsetof(CGuildUpgradeBankBag, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeBankBag = {148, u"GuildUpgradeBankBag", 0, sizeof(CGuildUpgradeBankBag), ContentConstruct<CGuildUpgradeBankBag>, ContentFieldCount(FIELDS_CGuildUpgradeBankBag), FIELDS_CGuildUpgradeBankBag};

const StructDesc DESC_CGuildUpgradeBoost_Conditions = {&RECORD_CConditions};
const RefDesc DESC_CGuildUpgradeBoost_SkillDef = {&RECORD_CSkillDef, 0};
const PolyAlternative ALTS_CGuildUpgradeBoost_TypePart[] = {{u"Default", nullptr}, {u"Influence", &RECORD_CGuildUpgradeBoostInfluence}, {u"Tvt", &RECORD_CGuildUpgradeBoostTvt}};
const PolyDesc DESC_CGuildUpgradeBoost_TypePart = {u"Type", 3, ALTS_CGuildUpgradeBoost_TypePart};
const EnumDesc DESC_CGuildUpgradeBoost_Type = {3, 106};
const FieldRecord FIELDS_CGuildUpgradeBoost[] = {
    {u"BuffDuration", 49, offsetof(CGuildUpgradeBoost, m_BuffDuration), nullptr, nullptr},
    {u"Conditions", 36, offsetof(CGuildUpgradeBoost, m_Conditions), &DESC_CGuildUpgradeBoost_Conditions, nullptr},
    {u"SkillDef", 25, offsetof(CGuildUpgradeBoost, m_SkillDef), &DESC_CGuildUpgradeBoost_SkillDef, nullptr},
    {u"Type", 10, offsetof(CGuildUpgradeBoost, m_Type), &DESC_CGuildUpgradeBoost_Type, nullptr},
    {nullptr, 37, offsetof(CGuildUpgradeBoost, m_TypePart), &DESC_CGuildUpgradeBoost_TypePart, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeBoost = {148, u"GuildUpgradeBoost", 0, sizeof(CGuildUpgradeBoost), ContentConstruct<CGuildUpgradeBoost>, ContentFieldCount(FIELDS_CGuildUpgradeBoost), FIELDS_CGuildUpgradeBoost};

const FlagsDesc DESC_CGuildUpgradeBoostInfluence_Flags = {104};
const FieldRecord FIELDS_CGuildUpgradeBoostInfluence[] = {
    {u"AdjustmentPercentage", 17, offsetof(CGuildUpgradeBoostInfluence, m_AdjustmentPercentage), nullptr, nullptr},
    {u"Flags", 14, offsetof(CGuildUpgradeBoostInfluence, m_Flags), &DESC_CGuildUpgradeBoostInfluence_Flags, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeBoostInfluence = {148, u"GuildUpgradeBoostInfluence", 0, sizeof(CGuildUpgradeBoostInfluence), ContentConstruct<CGuildUpgradeBoostInfluence>, ContentFieldCount(FIELDS_CGuildUpgradeBoostInfluence), FIELDS_CGuildUpgradeBoostInfluence};

const RefDesc DESC_CGuildUpgradeBoostTvt_TvtBonus = {&RECORD_CTvtObjectiveBonusDef, 0};
const FieldRecord FIELDS_CGuildUpgradeBoostTvt[] = {
    {u"TvtBonus", 25, offsetof(CGuildUpgradeBoostTvt, m_TvtBonus), &DESC_CGuildUpgradeBoostTvt_TvtBonus, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeBoostTvt = {148, u"GuildUpgradeBoostTvt", 0, sizeof(CGuildUpgradeBoostTvt), ContentConstruct<CGuildUpgradeBoostTvt>, ContentFieldCount(FIELDS_CGuildUpgradeBoostTvt), FIELDS_CGuildUpgradeBoostTvt};

const StructDesc DESC_CGuildUpgradeConsumable_Conditions = {&RECORD_CConditions};
const RefDesc DESC_CGuildUpgradeConsumable_ItemDef = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CGuildUpgradeConsumable[] = {
    {u"Conditions", 36, offsetof(CGuildUpgradeConsumable, m_Conditions), &DESC_CGuildUpgradeConsumable_Conditions, nullptr},
    {u"ItemDef", 25, offsetof(CGuildUpgradeConsumable, m_ItemDef), &DESC_CGuildUpgradeConsumable_ItemDef, nullptr},
    {u"MaxAvailable", 17, offsetof(CGuildUpgradeConsumable, m_MaxAvailable), nullptr, nullptr},
    {u"RechargeTime", 49, offsetof(CGuildUpgradeConsumable, m_RechargeTime), nullptr, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeConsumable = {148, u"GuildUpgradeConsumable", 0, sizeof(CGuildUpgradeConsumable), ContentConstruct<CGuildUpgradeConsumable>, ContentFieldCount(FIELDS_CGuildUpgradeConsumable), FIELDS_CGuildUpgradeConsumable};

const FieldRecord FIELDS_CGuildUpgradeQueue[] = {
    {u"AdditionalSlots", 17, offsetof(CGuildUpgradeQueue, m_AdditionalSlots), nullptr, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeQueue = {148, u"GuildUpgradeQueue", 0, sizeof(CGuildUpgradeQueue), ContentConstruct<CGuildUpgradeQueue>, ContentFieldCount(FIELDS_CGuildUpgradeQueue), FIELDS_CGuildUpgradeQueue};

const EnumDesc DESC_CGuildUpgradeResearchLevel_CategoryType = {4, 102};
const FieldRecord FIELDS_CGuildUpgradeResearchLevel[] = {
    {u"CategoryType", 10, offsetof(CGuildUpgradeResearchLevel, m_CategoryType), &DESC_CGuildUpgradeResearchLevel_CategoryType, nullptr},
    {u"UnlockLevel", 17, offsetof(CGuildUpgradeResearchLevel, m_UnlockLevel), nullptr, nullptr},
};
const TypeRecord RECORD_CGuildUpgradeResearchLevel = {148, u"GuildUpgradeResearchLevel", 0, sizeof(CGuildUpgradeResearchLevel), ContentConstruct<CGuildUpgradeResearchLevel>, ContentFieldCount(FIELDS_CGuildUpgradeResearchLevel), FIELDS_CGuildUpgradeResearchLevel};

const RefDesc DESC_ChatterRecord_Name = {&RECORD_CChatterDef, 0};
const FieldRecord FIELDS_ChatterRecord[] = {
    {u"Name", 25, offsetof(ChatterRecord, m_Name), &DESC_ChatterRecord_Name, nullptr},
};
const TypeRecord RECORD_ChatterRecord = {148, u"Chatter", 0, sizeof(ChatterRecord), ContentConstruct<ChatterRecord>, ContentFieldCount(FIELDS_ChatterRecord), FIELDS_ChatterRecord};

const RefDesc DESC_CItemArmor_ColorChannel1 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CItemArmor_ColorChannel2 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CItemArmor_ColorChannel3 = {&RECORD_CColorDef, REF_OPTIONAL};
const RefDesc DESC_CItemArmor_ColorChannel4 = {&RECORD_CColorDef, REF_OPTIONAL};
const StructDesc DESC_CItemArmor_Effect = {&RECORD_CItemEffect};
const StructDesc DESC_CItemArmor_Salvage = {&RECORD_CItemSalvage};
const RefDesc DESC_CItemArmor_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const RefDesc DESC_CItemArmor_UpgradeSuffix = {&RECORD_CItemDef, REF_OPTIONAL};
const EnumDesc DESC_CItemArmor_DefenseScale = {0, 124};
const EnumDesc DESC_CItemArmor_WeightClass = {CONTENT_NO_DEFAULT, 13};
const EnumDesc DESC_CItemArmor_Type = {CONTENT_NO_DEFAULT, 12};
const FieldRecord FIELDS_CItemArmor[] = {
    {u"Type", 10, offsetof(CItemArmor, m_Type), &DESC_CItemArmor_Type, nullptr},
    {u"CompositeToken", 51, offsetof(CItemArmor, m_CompositeToken), nullptr, nullptr},
    {u"ColorChannel1", 25, offsetof(CItemArmor, m_ColorChannel1), &DESC_CItemArmor_ColorChannel1, nullptr},
    {u"ColorChannel2", 25, offsetof(CItemArmor, m_ColorChannel2), &DESC_CItemArmor_ColorChannel2, nullptr},
    {u"ColorChannel3", 25, offsetof(CItemArmor, m_ColorChannel3), &DESC_CItemArmor_ColorChannel3, nullptr},
    {u"ColorChannel4", 25, offsetof(CItemArmor, m_ColorChannel4), &DESC_CItemArmor_ColorChannel4, nullptr},
    {u"Defense", 17, offsetof(CItemArmor, m_Defense), nullptr, nullptr},
    {u"DefenseScale", 10, offsetof(CItemArmor, m_DefenseScale), &DESC_CItemArmor_DefenseScale, nullptr},
    {u"Effect", 0, offsetof(CItemArmor, m_Effect), &DESC_CItemArmor_Effect, nullptr},
    {u"Salvage", 0, offsetof(CItemArmor, m_Salvage), &DESC_CItemArmor_Salvage, nullptr},
    {u"Upgrade", 25, offsetof(CItemArmor, m_Upgrade), &DESC_CItemArmor_Upgrade, nullptr},
    {u"UpgradeSuffix", 25, offsetof(CItemArmor, m_UpgradeSuffix), &DESC_CItemArmor_UpgradeSuffix, nullptr},
    {u"WeightClass", 10, offsetof(CItemArmor, m_WeightClass), &DESC_CItemArmor_WeightClass, nullptr},
};
const TypeRecord RECORD_CItemArmor = {148, u"Armor", 0, sizeof(CItemArmor), ContentConstruct<CItemArmor>, ContentFieldCount(FIELDS_CItemArmor), FIELDS_CItemArmor};

const StructDesc DESC_CItemBack_Salvage = {&RECORD_CItemSalvage};
const RefDesc DESC_CItemBack_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const RefDesc DESC_CItemBack_UpgradeSuffix = {&RECORD_CItemDef, REF_OPTIONAL};
const FieldRecord FIELDS_CItemBack[] = {
    {u"FileModel", 12, offsetof(CItemBack, m_FileModel), nullptr, nullptr},
    {u"Salvage", 0, offsetof(CItemBack, m_Salvage), &DESC_CItemBack_Salvage, nullptr},
    {u"Upgrade", 25, offsetof(CItemBack, m_Upgrade), &DESC_CItemBack_Upgrade, nullptr},
    {u"UpgradeSuffix", 25, offsetof(CItemBack, m_UpgradeSuffix), &DESC_CItemBack_UpgradeSuffix, nullptr},
};
const TypeRecord RECORD_CItemBack = {148, u"ItemBack", 0, sizeof(CItemBack), ContentConstruct<CItemBack>, ContentFieldCount(FIELDS_CItemBack), FIELDS_CItemBack};

const StructDesc DESC_CItemBag_ItemTypePreference = {&RECORD_ItemTypePreferenceRecord};
const StructDesc DESC_CItemBag_ItemRarityPreference = {&RECORD_ItemRarityPreferenceRecord};
const RefDesc DESC_CItemBag_Color = {&RECORD_CColorDef, 0};
const FieldRecord FIELDS_CItemBag[] = {
    {u"IsNoSellOrSort", 3, offsetof(CItemBag, m_IsNoSellOrSort), nullptr, nullptr},
    {u"ItemTypePreference", 0, offsetof(CItemBag, m_ItemTypePreference), &DESC_CItemBag_ItemTypePreference, nullptr},
    {u"ItemRarityPreference", 0, offsetof(CItemBag, m_ItemRarityPreference), &DESC_CItemBag_ItemRarityPreference, nullptr},
    {u"Color", 25, offsetof(CItemBag, m_Color), &DESC_CItemBag_Color, nullptr},
    {u"Size", 17, offsetof(CItemBag, m_Size), nullptr, nullptr},
};
const TypeRecord RECORD_CItemBag = {148, u"Bag", 0, sizeof(CItemBag), ContentConstruct<CItemBag>, ContentFieldCount(FIELDS_CItemBag), FIELDS_CItemBag};

const PolyAlternative ALTS_CItemConsumable_TypePart[] = {{u"ContractNpc", &RECORD_CItemConsumableContractNpc}, {u"Food", nullptr}, {u"Generic", nullptr}, {u"Immediate", nullptr}, {u"PotionEndurance", nullptr}, {u"PotionHealth", nullptr}, {u"Megaphone", nullptr}, {u"Transmutation", &RECORD_CItemConsumableTransmutation}, {u"Unlock", &RECORD_CItemConsumableUnlock}, {u"Utility", nullptr}};
const PolyDesc DESC_CItemConsumable_TypePart = {u"Type", 10, ALTS_CItemConsumable_TypePart};
const EnumDesc DESC_CItemConsumable_Type = {CONTENT_NO_DEFAULT, 51};
const FieldRecord FIELDS_CItemConsumable[] = {
    {u"Type", 10, offsetof(CItemConsumable, m_Type), &DESC_CItemConsumable_Type, nullptr},
    {nullptr, 37, offsetof(CItemConsumable, m_TypePart), &DESC_CItemConsumable_TypePart, nullptr},
};
const TypeRecord RECORD_CItemConsumable = {148, u"Consumable", 0, sizeof(CItemConsumable), ContentConstruct<CItemConsumable>, ContentFieldCount(FIELDS_CItemConsumable), FIELDS_CItemConsumable};

const RefDesc DESC_CItemConsumableContractNpc_SummonedCreature = {&RECORD_CSummonedCreatureDef, 0};
const RefDesc DESC_CItemConsumableContractNpc_Team = {&RECORD_CTeamDef, 0};
const FieldRecord FIELDS_CItemConsumableContractNpc[] = {
    {u"FollowDuration", 49, offsetof(CItemConsumableContractNpc, m_FollowDuration), nullptr, nullptr},
    {u"SpawnDistance", 26, offsetof(CItemConsumableContractNpc, m_SpawnDistance), nullptr, nullptr},
    {u"SummonedCreature", 25, offsetof(CItemConsumableContractNpc, m_SummonedCreature), &DESC_CItemConsumableContractNpc_SummonedCreature, nullptr},
    {u"Team", 25, offsetof(CItemConsumableContractNpc, m_Team), &DESC_CItemConsumableContractNpc_Team, nullptr},
};
const TypeRecord RECORD_CItemConsumableContractNpc = {148, u"ConsumableContractNpc", 0, sizeof(CItemConsumableContractNpc), ContentConstruct<CItemConsumableContractNpc>, ContentFieldCount(FIELDS_CItemConsumableContractNpc), FIELDS_CItemConsumableContractNpc};

const RefDesc DESC_CItemConsumableTransmutation_ItemSkin = {&RECORD_CItemDef, REF_OPTIONAL};
const FieldRecord FIELDS_CItemConsumableTransmutation[] = {
    {u"ItemSkin", 25, offsetof(CItemConsumableTransmutation, m_ItemSkin), &DESC_CItemConsumableTransmutation_ItemSkin, nullptr},
    {u"MaxTransmuteLevel", 17, offsetof(CItemConsumableTransmutation, m_MaxTransmuteLevel), nullptr, u"100"},
};
const TypeRecord RECORD_CItemConsumableTransmutation = {148, u"ConsumableTransmutation", 0, sizeof(CItemConsumableTransmutation), ContentConstruct<CItemConsumableTransmutation>, ContentFieldCount(FIELDS_CItemConsumableTransmutation), FIELDS_CItemConsumableTransmutation};

const PolyAlternative ALTS_CItemConsumableUnlock_TypePart[] = {{u"BagSlot", nullptr}, {u"BankTab", nullptr}, {u"CraftingRecipe", &RECORD_CItemConsumableUnlockCraftingRecipe}, {u"Dye", &RECORD_CItemConsumableUnlockDye}};
const PolyDesc DESC_CItemConsumableUnlock_TypePart = {u"Type", 4, ALTS_CItemConsumableUnlock_TypePart};
const EnumDesc DESC_CItemConsumableUnlock_Type = {CONTENT_NO_DEFAULT, 116};
const FieldRecord FIELDS_CItemConsumableUnlock[] = {
    {u"Type", 10, offsetof(CItemConsumableUnlock, m_Type), &DESC_CItemConsumableUnlock_Type, nullptr},
    {nullptr, 37, offsetof(CItemConsumableUnlock, m_TypePart), &DESC_CItemConsumableUnlock_TypePart, nullptr},
};
const TypeRecord RECORD_CItemConsumableUnlock = {148, u"ConsumableUnlock", 0, sizeof(CItemConsumableUnlock), ContentConstruct<CItemConsumableUnlock>, ContentFieldCount(FIELDS_CItemConsumableUnlock), FIELDS_CItemConsumableUnlock};

const RefDesc DESC_CItemConsumableUnlockCraftingRecipe_CraftingRecipe = {&RECORD_CCraftingRecipeDef, 0};
const FieldRecord FIELDS_CItemConsumableUnlockCraftingRecipe[] = {
    {u"CraftingRecipe", 25, offsetof(CItemConsumableUnlockCraftingRecipe, m_CraftingRecipe), &DESC_CItemConsumableUnlockCraftingRecipe_CraftingRecipe, nullptr},
};
const TypeRecord RECORD_CItemConsumableUnlockCraftingRecipe = {148, u"ConsumableUnlockCraftingRecipe", 0, sizeof(CItemConsumableUnlockCraftingRecipe), ContentConstruct<CItemConsumableUnlockCraftingRecipe>, ContentFieldCount(FIELDS_CItemConsumableUnlockCraftingRecipe), FIELDS_CItemConsumableUnlockCraftingRecipe};

const RefDesc DESC_CItemConsumableUnlockDye_Color = {&RECORD_CColorDef, 0};
const FieldRecord FIELDS_CItemConsumableUnlockDye[] = {
    {u"Color", 25, offsetof(CItemConsumableUnlockDye, m_Color), &DESC_CItemConsumableUnlockDye_Color, nullptr},
};
const TypeRecord RECORD_CItemConsumableUnlockDye = {148, u"ConsumableUnlockDye", 0, sizeof(CItemConsumableUnlockDye), ContentConstruct<CItemConsumableUnlockDye>, ContentFieldCount(FIELDS_CItemConsumableUnlockDye), FIELDS_CItemConsumableUnlockDye};

const StructDesc DESC_CItemContainer_GuaranteedItem = {&RECORD_CItemContainerGuaranteedItem};
const StructDesc DESC_CItemContainer_Reward = {&RECORD_CItemContainerReward};
const FlagsDesc DESC_CItemContainer_Flags = {115};
const EnumDesc DESC_CItemContainer_Type = {0, 117};
const FieldRecord FIELDS_CItemContainer[] = {
    {u"Flags", 14, offsetof(CItemContainer, m_Flags), &DESC_CItemContainer_Flags, nullptr},
    {u"GuaranteedItem", 0, offsetof(CItemContainer, m_GuaranteedItem), &DESC_CItemContainer_GuaranteedItem, nullptr},
    {u"Reward", 0, offsetof(CItemContainer, m_Reward), &DESC_CItemContainer_Reward, nullptr},
    {u"Type", 10, offsetof(CItemContainer, m_Type), &DESC_CItemContainer_Type, nullptr},
};
const TypeRecord RECORD_CItemContainer = {148, u"ItemContainer", 0, sizeof(CItemContainer), ContentConstruct<CItemContainer>, ContentFieldCount(FIELDS_CItemContainer), FIELDS_CItemContainer};

const RefDesc DESC_CItemContainerGuaranteedItem_Item = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CItemContainerGuaranteedItem[] = {
    {u"Count", 17, offsetof(CItemContainerGuaranteedItem, m_Count), nullptr, nullptr},
    {u"Item", 25, offsetof(CItemContainerGuaranteedItem, m_Item), &DESC_CItemContainerGuaranteedItem_Item, nullptr},
};
const TypeRecord RECORD_CItemContainerGuaranteedItem = {148, u"ItemContainerGuaranteedItem", 0, sizeof(CItemContainerGuaranteedItem), ContentConstruct<CItemContainerGuaranteedItem>, ContentFieldCount(FIELDS_CItemContainerGuaranteedItem), FIELDS_CItemContainerGuaranteedItem};

const RefDesc DESC_CItemContainerReward_Name = {&RECORD_CRewardTableDef, 0};
const FieldRecord FIELDS_CItemContainerReward[] = {
    {u"Name", 25, offsetof(CItemContainerReward, m_Name), &DESC_CItemContainerReward_Name, nullptr},
    {u"RollCount", 17, offsetof(CItemContainerReward, m_RollCount), nullptr, nullptr},
};
const TypeRecord RECORD_CItemContainerReward = {148, u"ItemContainerReward", 0, sizeof(CItemContainerReward), ContentConstruct<CItemContainerReward>, ContentFieldCount(FIELDS_CItemContainerReward), FIELDS_CItemContainerReward};

const StructDesc DESC_CItemCraftingMaterial_Salvage = {&RECORD_CItemSalvage};
const FieldRecord FIELDS_CItemCraftingMaterial[] = {
    {u"Salvage", 0, offsetof(CItemCraftingMaterial, m_Salvage), &DESC_CItemCraftingMaterial_Salvage, nullptr},
};
const TypeRecord RECORD_CItemCraftingMaterial = {148, u"CraftingMaterial", 0, sizeof(CItemCraftingMaterial), ContentConstruct<CItemCraftingMaterial>, ContentFieldCount(FIELDS_CItemCraftingMaterial), FIELDS_CItemCraftingMaterial};

const RefDesc DESC_CItemCrestTier_Buff = {&RECORD_CSkillDef, 0};
const FieldRecord FIELDS_CItemCrestTier[] = {
    {u"Buff", 25, offsetof(CItemCrestTier, m_Buff), &DESC_CItemCrestTier_Buff, nullptr},
    {u"TextToolTip", 48, offsetof(CItemCrestTier, m_TextToolTip), nullptr, nullptr},
};
const TypeRecord RECORD_CItemCrestTier = {148, u"ItemCrestTier", 0, sizeof(CItemCrestTier), ContentConstruct<CItemCrestTier>, ContentFieldCount(FIELDS_CItemCrestTier), FIELDS_CItemCrestTier};

const EnumDesc DESC_CItemDefaultArmor_WeightClass = {CONTENT_NO_DEFAULT, 13};
const EnumDesc DESC_CItemDefaultArmor_Type = {CONTENT_NO_DEFAULT, 12};
const FieldRecord FIELDS_CItemDefaultArmor[] = {
    {u"Type", 10, offsetof(CItemDefaultArmor, m_Type), &DESC_CItemDefaultArmor_Type, nullptr},
    {u"WeightClass", 10, offsetof(CItemDefaultArmor, m_WeightClass), &DESC_CItemDefaultArmor_WeightClass, nullptr},
};
const TypeRecord RECORD_CItemDefaultArmor = {148, u"ItemDefaultArmor", 0, sizeof(CItemDefaultArmor), ContentConstruct<CItemDefaultArmor>, ContentFieldCount(FIELDS_CItemDefaultArmor), FIELDS_CItemDefaultArmor};

const EnumDesc DESC_CItemDefaultTrinket_Type = {CONTENT_NO_DEFAULT, 248};
const FieldRecord FIELDS_CItemDefaultTrinket[] = {
    {u"Type", 10, offsetof(CItemDefaultTrinket, m_Type), &DESC_CItemDefaultTrinket_Type, nullptr},
};
const TypeRecord RECORD_CItemDefaultTrinket = {148, u"ItemDefaultTrinket", 0, sizeof(CItemDefaultTrinket), ContentConstruct<CItemDefaultTrinket>, ContentFieldCount(FIELDS_CItemDefaultTrinket), FIELDS_CItemDefaultTrinket};

const EnumDesc DESC_CItemDefaultWeapon_Type = {CONTENT_NO_DEFAULT, 253};
const FieldRecord FIELDS_CItemDefaultWeapon[] = {
    {u"Type", 10, offsetof(CItemDefaultWeapon, m_Type), &DESC_CItemDefaultWeapon_Type, nullptr},
};
const TypeRecord RECORD_CItemDefaultWeapon = {148, u"ItemDefaultWeapon", 0, sizeof(CItemDefaultWeapon), ContentConstruct<CItemDefaultWeapon>, ContentFieldCount(FIELDS_CItemDefaultWeapon), FIELDS_CItemDefaultWeapon};

const RefDesc DESC_CItemEffect_Name = {&RECORD_CEffectDef, 0};
const FieldRecord FIELDS_CItemEffect[] = {
    {u"Name", 25, offsetof(CItemEffect, m_Name), &DESC_CItemEffect_Name, nullptr},
    {u"AttachBone", 51, offsetof(CItemEffect, m_AttachBone), nullptr, nullptr},
};
const TypeRecord RECORD_CItemEffect = {148, u"ItemEffect", 0, sizeof(CItemEffect), ContentConstruct<CItemEffect>, ContentFieldCount(FIELDS_CItemEffect), FIELDS_CItemEffect};

const RefDesc DESC_CItemGathering_SkillPalette = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CItemGathering_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const FlagsDesc DESC_CItemGathering_Flags = {119};
const EnumDesc DESC_CItemGathering_Type = {CONTENT_NO_DEFAULT, 100};
const FieldRecord FIELDS_CItemGathering[] = {
    {u"Charges", 17, offsetof(CItemGathering, m_Charges), nullptr, u"1"},
    {u"FileModel", 12, offsetof(CItemGathering, m_FileModel), nullptr, nullptr},
    {u"Flags", 14, offsetof(CItemGathering, m_Flags), &DESC_CItemGathering_Flags, nullptr},
    {u"SkillPalette", 25, offsetof(CItemGathering, m_SkillPalette), &DESC_CItemGathering_SkillPalette, nullptr},
    {u"Type", 10, offsetof(CItemGathering, m_Type), &DESC_CItemGathering_Type, nullptr},
    {u"Upgrade", 25, offsetof(CItemGathering, m_Upgrade), &DESC_CItemGathering_Upgrade, nullptr},
};
const TypeRecord RECORD_CItemGathering = {148, u"Gathering", 0, sizeof(CItemGathering), ContentConstruct<CItemGathering>, ContentFieldCount(FIELDS_CItemGathering), FIELDS_CItemGathering};

const PolyAlternative ALTS_CItemGizmo_TypePart[] = {{u"Default", nullptr}, {u"RentableContractNpc", &RECORD_CItemGizmoRentableContractNpc}, {u"Salvage", &RECORD_CItemGizmoSalvage}};
const PolyDesc DESC_CItemGizmo_TypePart = {u"Type", 3, ALTS_CItemGizmo_TypePart};
const EnumDesc DESC_CItemGizmo_Type = {0, 121};
const FlagsDesc DESC_CItemGizmo_Flags = {120};
const FieldRecord FIELDS_CItemGizmo[] = {
    {u"Flags", 14, offsetof(CItemGizmo, m_Flags), &DESC_CItemGizmo_Flags, nullptr},
    {u"Type", 10, offsetof(CItemGizmo, m_Type), &DESC_CItemGizmo_Type, nullptr},
    {nullptr, 37, offsetof(CItemGizmo, m_TypePart), &DESC_CItemGizmo_TypePart, nullptr},
};
const TypeRecord RECORD_CItemGizmo = {148, u"Gizmo", 0, sizeof(CItemGizmo), ContentConstruct<CItemGizmo>, ContentFieldCount(FIELDS_CItemGizmo), FIELDS_CItemGizmo};

const RefDesc DESC_CItemGizmoRentableContractNpc_SummonedCreature = {&RECORD_CSummonedCreatureDef, 0};
const RefDesc DESC_CItemGizmoRentableContractNpc_Team = {&RECORD_CTeamDef, 0};
const FieldRecord FIELDS_CItemGizmoRentableContractNpc[] = {
    {u"FollowDuration", 49, offsetof(CItemGizmoRentableContractNpc, m_FollowDuration), nullptr, nullptr},
    {u"SpawnDistance", 26, offsetof(CItemGizmoRentableContractNpc, m_SpawnDistance), nullptr, nullptr},
    {u"SummonedCreature", 25, offsetof(CItemGizmoRentableContractNpc, m_SummonedCreature), &DESC_CItemGizmoRentableContractNpc_SummonedCreature, nullptr},
    {u"Team", 25, offsetof(CItemGizmoRentableContractNpc, m_Team), &DESC_CItemGizmoRentableContractNpc_Team, nullptr},
};
const TypeRecord RECORD_CItemGizmoRentableContractNpc = {148, u"GizmoRentableContractNpc", 0, sizeof(CItemGizmoRentableContractNpc), ContentConstruct<CItemGizmoRentableContractNpc>, ContentFieldCount(FIELDS_CItemGizmoRentableContractNpc), FIELDS_CItemGizmoRentableContractNpc};

const StructDesc DESC_CItemGizmoSalvage_RewardModifier = {&RECORD_CItemRewardModifier};
const FieldRecord FIELDS_CItemGizmoSalvage[] = {
    {u"RewardModifier", 0, offsetof(CItemGizmoSalvage, m_RewardModifier), &DESC_CItemGizmoSalvage_RewardModifier, nullptr},
};
const TypeRecord RECORD_CItemGizmoSalvage = {148, u"GizmoSalvage", 0, sizeof(CItemGizmoSalvage), ContentConstruct<CItemGizmoSalvage>, ContentFieldCount(FIELDS_CItemGizmoSalvage), FIELDS_CItemGizmoSalvage};

const RefDesc DESC_CItemMiniOrder_MinipetBattleOrder = {&RECORD_CMinipetBattleOrderDef, 0};
const FieldRecord FIELDS_CItemMiniOrder[] = {
    {u"MinipetBattleOrder", 25, offsetof(CItemMiniOrder, m_MinipetBattleOrder), &DESC_CItemMiniOrder_MinipetBattleOrder, nullptr},
};
const TypeRecord RECORD_CItemMiniOrder = {148, u"MiniOrder", 0, sizeof(CItemMiniOrder), ContentConstruct<CItemMiniOrder>, ContentFieldCount(FIELDS_CItemMiniOrder), FIELDS_CItemMiniOrder};

const RefDesc DESC_CItemMinipet_Minipet = {&RECORD_CMinipetDef, 0};
const FieldRecord FIELDS_CItemMinipet[] = {
    {u"Minipet", 25, offsetof(CItemMinipet, m_Minipet), &DESC_CItemMinipet_Minipet, nullptr},
};
const TypeRecord RECORD_CItemMinipet = {148, u"Minipet", 0, sizeof(CItemMinipet), ContentConstruct<CItemMinipet>, ContentFieldCount(FIELDS_CItemMinipet), FIELDS_CItemMinipet};

const FieldRecord FIELDS_CItemPage[] = {
    {u"TextTitle", 48, offsetof(CItemPage, m_TextTitle), nullptr, nullptr},
    {u"TextContent", 48, offsetof(CItemPage, m_TextContent), nullptr, nullptr},
};
const TypeRecord RECORD_CItemPage = {148, u"Page", 0, sizeof(CItemPage), ContentConstruct<CItemPage>, ContentFieldCount(FIELDS_CItemPage), FIELDS_CItemPage};

const EnumDesc DESC_CItemRentable_RentableType = {CONTENT_NO_DEFAULT, 125};
const FieldRecord FIELDS_CItemRentable[] = {
    {u"RentableTime", 49, offsetof(CItemRentable, m_RentableTime), nullptr, nullptr},
    {u"RentableType", 10, offsetof(CItemRentable, m_RentableType), &DESC_CItemRentable_RentableType, nullptr},
};
const TypeRecord RECORD_CItemRentable = {148, u"Rentable", 0, sizeof(CItemRentable), ContentConstruct<CItemRentable>, ContentFieldCount(FIELDS_CItemRentable), FIELDS_CItemRentable};

const EnumDesc DESC_CItemRewardModifier_CategoryType = {CONTENT_NO_DEFAULT, 199};
const EnumDesc DESC_CItemRewardModifier_TableType = {CONTENT_NO_DEFAULT, 200};
const FieldRecord FIELDS_CItemRewardModifier[] = {
    {u"Adjustment", 26, offsetof(CItemRewardModifier, m_Adjustment), nullptr, nullptr},
    {u"CategoryType", 10, offsetof(CItemRewardModifier, m_CategoryType), &DESC_CItemRewardModifier_CategoryType, nullptr},
    {u"TableType", 10, offsetof(CItemRewardModifier, m_TableType), &DESC_CItemRewardModifier_TableType, nullptr},
};
const TypeRecord RECORD_CItemRewardModifier = {148, u"ItemRewardModifier", 0, sizeof(CItemRewardModifier), ContentConstruct<CItemRewardModifier>, ContentFieldCount(FIELDS_CItemRewardModifier), FIELDS_CItemRewardModifier};

const RefDesc DESC_CItemSalvage_Name = {&RECORD_CRewardTableDef, 0};
const FieldRecord FIELDS_CItemSalvage[] = {
    {u"LevelMax", 17, offsetof(CItemSalvage, m_LevelMax), nullptr, nullptr},
    {u"LevelMin", 17, offsetof(CItemSalvage, m_LevelMin), nullptr, nullptr},
    {u"Name", 25, offsetof(CItemSalvage, m_Name), &DESC_CItemSalvage_Name, nullptr},
};
const TypeRecord RECORD_CItemSalvage = {148, u"Salvage", 0, sizeof(CItemSalvage), ContentConstruct<CItemSalvage>, ContentFieldCount(FIELDS_CItemSalvage), FIELDS_CItemSalvage};

const PolyAlternative ALTS_CItemTool_TypePart[] = {{u"Crafting", nullptr}, {u"Interact", nullptr}, {u"Salvage", &RECORD_CItemToolSalvage}};
const PolyDesc DESC_CItemTool_TypePart = {u"Type", 3, ALTS_CItemTool_TypePart};
const EnumDesc DESC_CItemTool_Type = {CONTENT_NO_DEFAULT, 239};
const FieldRecord FIELDS_CItemTool[] = {
    {u"Charges", 17, offsetof(CItemTool, m_Charges), nullptr, nullptr},
    {u"Type", 10, offsetof(CItemTool, m_Type), &DESC_CItemTool_Type, nullptr},
    {nullptr, 37, offsetof(CItemTool, m_TypePart), &DESC_CItemTool_TypePart, nullptr},
};
const TypeRecord RECORD_CItemTool = {148, u"Tool", 0, sizeof(CItemTool), ContentConstruct<CItemTool>, ContentFieldCount(FIELDS_CItemTool), FIELDS_CItemTool};

const StructDesc DESC_CItemToolSalvage_RewardModifier = {&RECORD_CItemRewardModifier};
const FieldRecord FIELDS_CItemToolSalvage[] = {
    {u"RewardModifier", 0, offsetof(CItemToolSalvage, m_RewardModifier), &DESC_CItemToolSalvage_RewardModifier, nullptr},
};
const TypeRecord RECORD_CItemToolSalvage = {148, u"ToolSalvage", 0, sizeof(CItemToolSalvage), ContentConstruct<CItemToolSalvage>, ContentFieldCount(FIELDS_CItemToolSalvage), FIELDS_CItemToolSalvage};

const RefDesc DESC_CItemTraitGuide_Trait = {&RECORD_CTraitDef, 0};
const FieldRecord FIELDS_CItemTraitGuide[] = {
    {u"Trait", 25, offsetof(CItemTraitGuide, m_Trait), &DESC_CItemTraitGuide_Trait, nullptr},
};
const TypeRecord RECORD_CItemTraitGuide = {148, u"TraitGuide", 0, sizeof(CItemTraitGuide), ContentConstruct<CItemTraitGuide>, ContentFieldCount(FIELDS_CItemTraitGuide), FIELDS_CItemTraitGuide};

const StructDesc DESC_CItemTrinket_Salvage = {&RECORD_CItemSalvage};
const RefDesc DESC_CItemTrinket_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const RefDesc DESC_CItemTrinket_UpgradeSuffix = {&RECORD_CItemDef, REF_OPTIONAL};
const EnumDesc DESC_CItemTrinket_Type = {CONTENT_NO_DEFAULT, 248};
const FieldRecord FIELDS_CItemTrinket[] = {
    {u"Salvage", 0, offsetof(CItemTrinket, m_Salvage), &DESC_CItemTrinket_Salvage, nullptr},
    {u"Type", 10, offsetof(CItemTrinket, m_Type), &DESC_CItemTrinket_Type, nullptr},
    {u"Upgrade", 25, offsetof(CItemTrinket, m_Upgrade), &DESC_CItemTrinket_Upgrade, nullptr},
    {u"UpgradeSuffix", 25, offsetof(CItemTrinket, m_UpgradeSuffix), &DESC_CItemTrinket_UpgradeSuffix, nullptr},
};
const TypeRecord RECORD_CItemTrinket = {148, u"Trinket", 0, sizeof(CItemTrinket), ContentConstruct<CItemTrinket>, ContentFieldCount(FIELDS_CItemTrinket), FIELDS_CItemTrinket};

const StructDesc DESC_CItemTrophy_Salvage = {&RECORD_CItemSalvage};
const FieldRecord FIELDS_CItemTrophy[] = {
    {u"Salvage", 0, offsetof(CItemTrophy, m_Salvage), &DESC_CItemTrophy_Salvage, nullptr},
};
const TypeRecord RECORD_CItemTrophy = {148, u"Trophy", 0, sizeof(CItemTrophy), ContentConstruct<CItemTrophy>, ContentFieldCount(FIELDS_CItemTrophy), FIELDS_CItemTrophy};

const EnumDesc DESC_CItemUpgradeAttribute_Attribute = {CONTENT_NO_DEFAULT, 31};
const FieldRecord FIELDS_CItemUpgradeAttribute[] = {
    {u"Attribute", 10, offsetof(CItemUpgradeAttribute, m_Attribute), &DESC_CItemUpgradeAttribute_Attribute, nullptr},
    {u"Multiplier", 26, offsetof(CItemUpgradeAttribute, m_Multiplier), nullptr, nullptr},
};
const TypeRecord RECORD_CItemUpgradeAttribute = {148, u"UpgradeAttribute", 0, sizeof(CItemUpgradeAttribute), ContentConstruct<CItemUpgradeAttribute>, ContentFieldCount(FIELDS_CItemUpgradeAttribute), FIELDS_CItemUpgradeAttribute};

const RefDesc DESC_CItemUpgradeComponent_Crest = {&RECORD_CItemCrestDef, REF_OPTIONAL};
const RefDesc DESC_CItemUpgradeComponent_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const FlagsDesc DESC_CItemUpgradeComponent_Flags = {127};
const FieldRecord FIELDS_CItemUpgradeComponent[] = {
    {u"Crest", 25, offsetof(CItemUpgradeComponent, m_Crest), &DESC_CItemUpgradeComponent_Crest, nullptr},
    {u"TextSuffix", 48, offsetof(CItemUpgradeComponent, m_TextSuffix), nullptr, nullptr},
    {u"Upgrade", 25, offsetof(CItemUpgradeComponent, m_Upgrade), &DESC_CItemUpgradeComponent_Upgrade, nullptr},
    {u"Flags", 14, offsetof(CItemUpgradeComponent, m_Flags), &DESC_CItemUpgradeComponent_Flags, nullptr},
};
const TypeRecord RECORD_CItemUpgradeComponent = {148, u"UpgradeComponent", 0, sizeof(CItemUpgradeComponent), ContentConstruct<CItemUpgradeComponent>, ContentFieldCount(FIELDS_CItemUpgradeComponent), FIELDS_CItemUpgradeComponent};

const EnumDesc DESC_CItemWeapon_Type = {CONTENT_NO_DEFAULT, 253};
const RefDesc DESC_CItemWeapon_ItemPickup = {&RECORD_CItemDef, REF_OPTIONAL};
const StructDesc DESC_CItemWeapon_Salvage = {&RECORD_CItemSalvage};
const RefDesc DESC_CItemWeapon_SkillPalette = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const RefDesc DESC_CItemWeapon_Upgrade = {&RECORD_CItemUpgradeDef, REF_OPTIONAL};
const RefDesc DESC_CItemWeapon_UpgradeSuffix = {&RECORD_CItemDef, REF_OPTIONAL};
const PolyAlternative ALTS_CItemWeapon_TypePart[] = {{u"Sword", nullptr}, {u"Hammer", nullptr}, {u"BowLong", nullptr}, {u"BowShort", nullptr}, {u"Axe", nullptr}, {u"Dagger", nullptr}, {u"Greatsword", nullptr}, {u"Mace", nullptr}, {u"Pistol", nullptr}, {u"Polearm", nullptr}, {u"Rifle", nullptr}, {u"Scepter", nullptr}, {u"Staff", nullptr}, {u"Focus", nullptr}, {u"Torch", nullptr}, {u"Warhorn", nullptr}, {u"Shield", nullptr}, {u"BundleSmall", &RECORD_CItemWeaponBundle}, {u"BundleLarge", &RECORD_CItemWeaponBundle}, {u"Harpoon", nullptr}, {u"Speargun", nullptr}, {u"Trident", nullptr}, {u"Toy", nullptr}};
const PolyDesc DESC_CItemWeapon_TypePart = {u"Type", 23, ALTS_CItemWeapon_TypePart};
const EnumDesc DESC_CItemWeapon_DamageType = {CONTENT_NO_DEFAULT, 66};
const EnumDesc DESC_CItemWeapon_DefenseScale = {0, 124};
const EnumDesc DESC_CItemWeapon_PowerScale = {0, 124};
const FieldRecord FIELDS_CItemWeapon[] = {
    {u"Type", 10, offsetof(CItemWeapon, m_Type), &DESC_CItemWeapon_Type, nullptr},
    {u"Power", 19, offsetof(CItemWeapon, m_Power), nullptr, nullptr},
    {u"FileModel", 12, offsetof(CItemWeapon, m_FileModel), nullptr, nullptr},
    {u"AnimPrefix", 6, offsetof(CItemWeapon, m_AnimPrefix), nullptr, nullptr},
    {u"DamageType", 10, offsetof(CItemWeapon, m_DamageType), &DESC_CItemWeapon_DamageType, nullptr},
    {u"Defense", 17, offsetof(CItemWeapon, m_Defense), nullptr, nullptr},
    {u"DefenseScale", 10, offsetof(CItemWeapon, m_DefenseScale), &DESC_CItemWeapon_DefenseScale, nullptr},
    {u"ItemPickup", 25, offsetof(CItemWeapon, m_ItemPickup), &DESC_CItemWeapon_ItemPickup, nullptr},
    {u"PowerScale", 10, offsetof(CItemWeapon, m_PowerScale), &DESC_CItemWeapon_PowerScale, nullptr},
    {u"Salvage", 0, offsetof(CItemWeapon, m_Salvage), &DESC_CItemWeapon_Salvage, nullptr},
    {u"SkillPalette", 25, offsetof(CItemWeapon, m_SkillPalette), &DESC_CItemWeapon_SkillPalette, nullptr},
    {u"Upgrade", 25, offsetof(CItemWeapon, m_Upgrade), &DESC_CItemWeapon_Upgrade, nullptr},
    {u"UpgradeSuffix", 25, offsetof(CItemWeapon, m_UpgradeSuffix), &DESC_CItemWeapon_UpgradeSuffix, nullptr},
    {nullptr, 37, offsetof(CItemWeapon, m_TypePart), &DESC_CItemWeapon_TypePart, nullptr},
};
const TypeRecord RECORD_CItemWeapon = {148, u"Weapon", 0, sizeof(CItemWeapon), ContentConstruct<CItemWeapon>, ContentFieldCount(FIELDS_CItemWeapon), FIELDS_CItemWeapon};

const FieldRecord FIELDS_CItemWeaponBundle[] = {
    {u"VisibilityRadius", 26, offsetof(CItemWeaponBundle, m_VisibilityRadius), nullptr, u"0"},
};
const TypeRecord RECORD_CItemWeaponBundle = {148, u"WeaponBundle", 0, sizeof(CItemWeaponBundle), ContentConstruct<CItemWeaponBundle>, ContentFieldCount(FIELDS_CItemWeaponBundle), FIELDS_CItemWeaponBundle};

const StructDesc DESC_CLimitedCinematicCondition_LimitedCinematicConditionCheck = {&RECORD_CLimitedCinematicConditionCheck};
const EnumDesc DESC_CLimitedCinematicCondition_Target = {CONTENT_NO_DEFAULT, 132};
const FieldRecord FIELDS_CLimitedCinematicCondition[] = {
    {u"Name", 38, offsetof(CLimitedCinematicCondition, m_Name), nullptr, nullptr},
    {u"Target", 10, offsetof(CLimitedCinematicCondition, m_Target), &DESC_CLimitedCinematicCondition_Target, nullptr},
    {u"LimitedCinematicConditionCheck", 0, offsetof(CLimitedCinematicCondition, m_LimitedCinematicConditionCheck), &DESC_CLimitedCinematicCondition_LimitedCinematicConditionCheck, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicCondition = {148, u"LimitedCinematicCondition", 0, sizeof(CLimitedCinematicCondition), ContentConstruct<CLimitedCinematicCondition>, ContentFieldCount(FIELDS_CLimitedCinematicCondition), FIELDS_CLimitedCinematicCondition};

const StructDesc DESC_CLimitedCinematicConditionCheck_LimitedCinematicConditionMadLibCheck = {&RECORD_CLimitedCinematicConditionMadlibCheck};
const StructDesc DESC_CLimitedCinematicConditionCheck_LimitedCinematicConditionProgressCheck = {&RECORD_CLimitedCinematicConditionProgressCheck};
const FlagsDesc DESC_CLimitedCinematicConditionCheck_GenderFlags = {229};
const FlagsDesc DESC_CLimitedCinematicConditionCheck_RaceFlags = {45};
const FlagsDesc DESC_CLimitedCinematicConditionCheck_ProfessionFlags = {39};
const FieldRecord FIELDS_CLimitedCinematicConditionCheck[] = {
    {u"RaceFlags", 14, offsetof(CLimitedCinematicConditionCheck, m_RaceFlags), &DESC_CLimitedCinematicConditionCheck_RaceFlags, nullptr},
    {u"ProfessionFlags", 14, offsetof(CLimitedCinematicConditionCheck, m_ProfessionFlags), &DESC_CLimitedCinematicConditionCheck_ProfessionFlags, nullptr},
    {u"GenderFlags", 14, offsetof(CLimitedCinematicConditionCheck, m_GenderFlags), &DESC_CLimitedCinematicConditionCheck_GenderFlags, nullptr},
    {u"LimitedCinematicConditionMadLibCheck", 0, offsetof(CLimitedCinematicConditionCheck, m_LimitedCinematicConditionMadLibCheck), &DESC_CLimitedCinematicConditionCheck_LimitedCinematicConditionMadLibCheck, nullptr},
    {u"LimitedCinematicConditionProgressCheck", 0, offsetof(CLimitedCinematicConditionCheck, m_LimitedCinematicConditionProgressCheck), &DESC_CLimitedCinematicConditionCheck_LimitedCinematicConditionProgressCheck, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicConditionCheck = {148, u"LimitedCinematicConditionCheck", 0, sizeof(CLimitedCinematicConditionCheck), ContentConstruct<CLimitedCinematicConditionCheck>, ContentFieldCount(FIELDS_CLimitedCinematicConditionCheck), FIELDS_CLimitedCinematicConditionCheck};

const FieldRecord FIELDS_CLimitedCinematicConditionMadlibCheck[] = {
    {u"MadlibQuestion", 38, offsetof(CLimitedCinematicConditionMadlibCheck, m_MadlibQuestion), nullptr, nullptr},
    {u"MadlibAnswer", 38, offsetof(CLimitedCinematicConditionMadlibCheck, m_MadlibAnswer), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicConditionMadlibCheck = {148, u"LimitedCinematicConditionMadlibCheck", 0, sizeof(CLimitedCinematicConditionMadlibCheck), ContentConstruct<CLimitedCinematicConditionMadlibCheck>, ContentFieldCount(FIELDS_CLimitedCinematicConditionMadlibCheck), FIELDS_CLimitedCinematicConditionMadlibCheck};

const EnumDesc DESC_CLimitedCinematicConditionProgressCheck_LifetimeType = {CONTENT_NO_DEFAULT, 189};
const EnumDesc DESC_CLimitedCinematicConditionProgressCheck_Type = {CONTENT_NO_DEFAULT, 133};
const FieldRecord FIELDS_CLimitedCinematicConditionProgressCheck[] = {
    {u"ProgressName", 38, offsetof(CLimitedCinematicConditionProgressCheck, m_ProgressName), nullptr, nullptr},
    {u"Type", 10, offsetof(CLimitedCinematicConditionProgressCheck, m_Type), &DESC_CLimitedCinematicConditionProgressCheck_Type, nullptr},
    {u"LifetimeType", 10, offsetof(CLimitedCinematicConditionProgressCheck, m_LifetimeType), &DESC_CLimitedCinematicConditionProgressCheck_LifetimeType, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicConditionProgressCheck = {148, u"LimitedCinematicConditionProgressCheck", 0, sizeof(CLimitedCinematicConditionProgressCheck), ContentConstruct<CLimitedCinematicConditionProgressCheck>, ContentFieldCount(FIELDS_CLimitedCinematicConditionProgressCheck), FIELDS_CLimitedCinematicConditionProgressCheck};

const StructDesc DESC_CLimitedCinematicDefLineBlock_LeftSideActor = {&RECORD_CLimitedCinematicDefLineBlockActor};
const StructDesc DESC_CLimitedCinematicDefLineBlock_RightSideActor = {&RECORD_CLimitedCinematicDefLineBlockActor};
const StructDesc DESC_CLimitedCinematicDefLineBlock_LimitedCinematicTextLine = {&RECORD_CLimitedCinematicTextLine};
const StructDesc DESC_CLimitedCinematicDefLineBlock_Animations = {&RECORD_CSequenceDef};
const StructDesc DESC_CLimitedCinematicDefLineBlock_AnimationsFrench = {&RECORD_CSequenceDef};
const StructDesc DESC_CLimitedCinematicDefLineBlock_AnimationsGerman = {&RECORD_CSequenceDef};
const StructDesc DESC_CLimitedCinematicDefLineBlock_AnimationsKorean = {&RECORD_CSequenceDef};
const EnumDesc DESC_CLimitedCinematicDefLineBlock_MoodMusic = {12, 137};
const FieldRecord FIELDS_CLimitedCinematicDefLineBlock[] = {
    {u"LeftSideActor", 36, offsetof(CLimitedCinematicDefLineBlock, m_LeftSideActor), &DESC_CLimitedCinematicDefLineBlock_LeftSideActor, nullptr},
    {u"RightSideActor", 36, offsetof(CLimitedCinematicDefLineBlock, m_RightSideActor), &DESC_CLimitedCinematicDefLineBlock_RightSideActor, nullptr},
    {u"RoleId", 17, offsetof(CLimitedCinematicDefLineBlock, m_RoleId), nullptr, nullptr},
    {u"TextLineDefault", 48, offsetof(CLimitedCinematicDefLineBlock, m_TextLineDefault), nullptr, nullptr},
    {u"LimitedCinematicTextLine", 0, offsetof(CLimitedCinematicDefLineBlock, m_LimitedCinematicTextLine), &DESC_CLimitedCinematicDefLineBlock_LimitedCinematicTextLine, nullptr},
    {u"AudioStartOffset", 26, offsetof(CLimitedCinematicDefLineBlock, m_AudioStartOffset), nullptr, nullptr},
    {u"Animations", 36, offsetof(CLimitedCinematicDefLineBlock, m_Animations), &DESC_CLimitedCinematicDefLineBlock_Animations, nullptr},
    {u"AnimationsFrench", 36, offsetof(CLimitedCinematicDefLineBlock, m_AnimationsFrench), &DESC_CLimitedCinematicDefLineBlock_AnimationsFrench, nullptr},
    {u"AnimationsGerman", 36, offsetof(CLimitedCinematicDefLineBlock, m_AnimationsGerman), &DESC_CLimitedCinematicDefLineBlock_AnimationsGerman, nullptr},
    {u"AnimationsKorean", 36, offsetof(CLimitedCinematicDefLineBlock, m_AnimationsKorean), &DESC_CLimitedCinematicDefLineBlock_AnimationsKorean, nullptr},
    {u"IsLogOnly", 3, offsetof(CLimitedCinematicDefLineBlock, m_IsLogOnly), nullptr, nullptr},
    {u"FileInsertedCinematic", 12, offsetof(CLimitedCinematicDefLineBlock, m_FileInsertedCinematic), nullptr, nullptr},
    {u"MoodMusic", 10, offsetof(CLimitedCinematicDefLineBlock, m_MoodMusic), &DESC_CLimitedCinematicDefLineBlock_MoodMusic, nullptr},
    {u"Condition", 17, offsetof(CLimitedCinematicDefLineBlock, m_Condition), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicDefLineBlock = {148, u"LimitedCinematicDefLineBlock", 0, sizeof(CLimitedCinematicDefLineBlock), ContentConstruct<CLimitedCinematicDefLineBlock>, ContentFieldCount(FIELDS_CLimitedCinematicDefLineBlock), FIELDS_CLimitedCinematicDefLineBlock};

const EnumDesc DESC_CLimitedCinematicDefLineBlockActor_BodyEmote = {10, 134};
const EnumDesc DESC_CLimitedCinematicDefLineBlockActor_FacialEmote = {0, 135};
const FieldRecord FIELDS_CLimitedCinematicDefLineBlockActor[] = {
    {u"BodyEmote", 10, offsetof(CLimitedCinematicDefLineBlockActor, m_BodyEmote), &DESC_CLimitedCinematicDefLineBlockActor_BodyEmote, nullptr},
    {u"FacialEmote", 10, offsetof(CLimitedCinematicDefLineBlockActor, m_FacialEmote), &DESC_CLimitedCinematicDefLineBlockActor_FacialEmote, nullptr},
    {u"RoleId", 17, offsetof(CLimitedCinematicDefLineBlockActor, m_RoleId), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicDefLineBlockActor = {148, u"LimitedCinematicDefLineBlockActor", 0, sizeof(CLimitedCinematicDefLineBlockActor), ContentConstruct<CLimitedCinematicDefLineBlockActor>, ContentFieldCount(FIELDS_CLimitedCinematicDefLineBlockActor), FIELDS_CLimitedCinematicDefLineBlockActor};

const RefDesc DESC_CLimitedCinematicDefRole_Species = {&RECORD_CSpeciesDef, REF_OPTIONAL};
const EnumDesc DESC_CLimitedCinematicDefRole_Type = {0, 138};
const EnumDesc DESC_CLimitedCinematicDefRole_PlayerType = {0, 139};
const EnumDesc DESC_CLimitedCinematicDefRole_Race = {CONTENT_NO_DEFAULT, 140};
const EnumDesc DESC_CLimitedCinematicDefRole_Sex = {CONTENT_NO_DEFAULT, 228};
const FieldRecord FIELDS_CLimitedCinematicDefRole[] = {
    {u"Id", 17, offsetof(CLimitedCinematicDefRole, m_Id), nullptr, nullptr},
    {u"Condition", 17, offsetof(CLimitedCinematicDefRole, m_Condition), nullptr, nullptr},
    {u"Race", 10, offsetof(CLimitedCinematicDefRole, m_Race), &DESC_CLimitedCinematicDefRole_Race, nullptr},
    {u"Sex", 10, offsetof(CLimitedCinematicDefRole, m_Sex), &DESC_CLimitedCinematicDefRole_Sex, nullptr},
    {u"Species", 25, offsetof(CLimitedCinematicDefRole, m_Species), &DESC_CLimitedCinematicDefRole_Species, nullptr},
    {u"TextName", 48, offsetof(CLimitedCinematicDefRole, m_TextName), nullptr, nullptr},
    {u"Type", 10, offsetof(CLimitedCinematicDefRole, m_Type), &DESC_CLimitedCinematicDefRole_Type, nullptr},
    {u"PlayerType", 10, offsetof(CLimitedCinematicDefRole, m_PlayerType), &DESC_CLimitedCinematicDefRole_PlayerType, nullptr},
    {u"RemoveHeadgear", 3, offsetof(CLimitedCinematicDefRole, m_RemoveHeadgear), nullptr, u"True"},
    {u"VariantOverride", 51, offsetof(CLimitedCinematicDefRole, m_VariantOverride), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicDefRole = {148, u"LimitedCinematicDefRole", 0, sizeof(CLimitedCinematicDefRole), ContentConstruct<CLimitedCinematicDefRole>, ContentFieldCount(FIELDS_CLimitedCinematicDefRole), FIELDS_CLimitedCinematicDefRole};

const StructDesc DESC_CLimitedCinematicProxyRole_LimitedCinematicDefRole = {&RECORD_CLimitedCinematicDefRole};
const FieldRecord FIELDS_CLimitedCinematicProxyRole[] = {
    {u"Name", 38, offsetof(CLimitedCinematicProxyRole, m_Name), nullptr, nullptr},
    {u"LimitedCinematicDefRole", 0, offsetof(CLimitedCinematicProxyRole, m_LimitedCinematicDefRole), &DESC_CLimitedCinematicProxyRole_LimitedCinematicDefRole, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicProxyRole = {148, u"LimitedCinematicProxyRole", 0, sizeof(CLimitedCinematicProxyRole), ContentConstruct<CLimitedCinematicProxyRole>, ContentFieldCount(FIELDS_CLimitedCinematicProxyRole), FIELDS_CLimitedCinematicProxyRole};

const StructDesc DESC_CLimitedCinematicTextLine_Role = {&RECORD_CLimitedCinematicDefRole};
const FieldRecord FIELDS_CLimitedCinematicTextLine[] = {
    {u"Role", 36, offsetof(CLimitedCinematicTextLine, m_Role), &DESC_CLimitedCinematicTextLine_Role, nullptr},
    {u"Text", 48, offsetof(CLimitedCinematicTextLine, m_Text), nullptr, nullptr},
};
const TypeRecord RECORD_CLimitedCinematicTextLine = {148, u"LimitedCinematicTextLine", 0, sizeof(CLimitedCinematicTextLine), ContentConstruct<CLimitedCinematicTextLine>, ContentFieldCount(FIELDS_CLimitedCinematicTextLine), FIELDS_CLimitedCinematicTextLine};

const FieldRecord FIELDS_CLocationCylinder[] = {
    {u"Center", 34, offsetof(CLocationCylinder, m_Center), nullptr, nullptr},
    {u"Height", 26, offsetof(CLocationCylinder, m_Height), nullptr, nullptr},
    {u"Radius", 26, offsetof(CLocationCylinder, m_Radius), nullptr, nullptr},
};
const TypeRecord RECORD_CLocationCylinder = {148, u"Cylinder", 0, sizeof(CLocationCylinder), ContentConstruct<CLocationCylinder>, ContentFieldCount(FIELDS_CLocationCylinder), FIELDS_CLocationCylinder};

const FieldRecord FIELDS_CLocationMultiPoint[] = {
    {u"Points", 35, offsetof(CLocationMultiPoint, m_Points), nullptr, nullptr},
};
const TypeRecord RECORD_CLocationMultiPoint = {148, u"Multipoint", 0, sizeof(CLocationMultiPoint), ContentConstruct<CLocationMultiPoint>, ContentFieldCount(FIELDS_CLocationMultiPoint), FIELDS_CLocationMultiPoint};

const FieldRecord FIELDS_CLocationPoint[] = {
    {u"Point", 34, offsetof(CLocationPoint, m_Point), nullptr, nullptr},
};
const TypeRecord RECORD_CLocationPoint = {148, u"Point", 0, sizeof(CLocationPoint), ContentConstruct<CLocationPoint>, ContentFieldCount(FIELDS_CLocationPoint), FIELDS_CLocationPoint};

const FieldRecord FIELDS_CLocationPoly[] = {
    {u"Points", 31, offsetof(CLocationPoly, m_Points), nullptr, nullptr},
    {u"Rotation", 26, offsetof(CLocationPoly, m_Rotation), nullptr, u"Random"},
    {u"ZRange", 28, offsetof(CLocationPoly, m_ZRange), nullptr, nullptr},
};
const TypeRecord RECORD_CLocationPoly = {148, u"Poly", 0, sizeof(CLocationPoly), ContentConstruct<CLocationPoly>, ContentFieldCount(FIELDS_CLocationPoly), FIELDS_CLocationPoly};

const FieldRecord FIELDS_CLocationSphere[] = {
    {u"Center", 34, offsetof(CLocationSphere, m_Center), nullptr, nullptr},
    {u"Radius", 26, offsetof(CLocationSphere, m_Radius), nullptr, nullptr},
    {u"Rotation", 26, offsetof(CLocationSphere, m_Rotation), nullptr, u"Random"},
};
const TypeRecord RECORD_CLocationSphere = {148, u"Sphere", 0, sizeof(CLocationSphere), ContentConstruct<CLocationSphere>, ContentFieldCount(FIELDS_CLocationSphere), FIELDS_CLocationSphere};

const RefDesc DESC_CLurkEffect_Name = {&RECORD_CEffectDef, 0};
const FlagsDesc DESC_CLurkEffect_Flags = {144};
const FieldRecord FIELDS_CLurkEffect[] = {
    {u"Name", 25, offsetof(CLurkEffect, m_Name), &DESC_CLurkEffect_Name, nullptr},
    {u"Duration", 49, offsetof(CLurkEffect, m_Duration), nullptr, nullptr},
    {u"Flags", 14, offsetof(CLurkEffect, m_Flags), &DESC_CLurkEffect_Flags, nullptr},
};
const TypeRecord RECORD_CLurkEffect = {148, u"Effect", 0, sizeof(CLurkEffect), ContentConstruct<CLurkEffect>, ContentFieldCount(FIELDS_CLurkEffect), FIELDS_CLurkEffect};

const FieldRecord FIELDS_CLurkTiming[] = {
    {u"FileModel", 12, offsetof(CLurkTiming, m_FileModel), nullptr, nullptr},
    {u"IntroDuration", 49, offsetof(CLurkTiming, m_IntroDuration), nullptr, nullptr},
    {u"OutroDuration", 49, offsetof(CLurkTiming, m_OutroDuration), nullptr, nullptr},
    {u"LoopDuration", 49, offsetof(CLurkTiming, m_LoopDuration), nullptr, nullptr},
    {u"BlendIn", 49, offsetof(CLurkTiming, m_BlendIn), nullptr, nullptr},
    {u"BlendOut", 49, offsetof(CLurkTiming, m_BlendOut), nullptr, nullptr},
};
const TypeRecord RECORD_CLurkTiming = {148, u"Timing", 0, sizeof(CLurkTiming), ContentConstruct<CLurkTiming>, ContentFieldCount(FIELDS_CLurkTiming), FIELDS_CLurkTiming};

const RefDesc DESC_CMadLibAnswer_Trait = {&RECORD_CTraitDef, REF_OPTIONAL};
const FlagsDesc DESC_CMadLibAnswer_Flags = {145};
const FieldRecord FIELDS_CMadLibAnswer[] = {
    {u"Guid", 16, offsetof(CMadLibAnswer, m_Guid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMadLibAnswer, m_Flags), &DESC_CMadLibAnswer_Flags, nullptr},
    {u"Id", 17, offsetof(CMadLibAnswer, m_Id), nullptr, nullptr},
    {u"Name", 41, offsetof(CMadLibAnswer, m_Name), nullptr, nullptr},
    {u"TextAnswer", 48, offsetof(CMadLibAnswer, m_TextAnswer), nullptr, nullptr},
    {u"TextAnswerTitle", 48, offsetof(CMadLibAnswer, m_TextAnswerTitle), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CMadLibAnswer, m_TextDescription), nullptr, nullptr},
    {u"TextMadLib", 48, offsetof(CMadLibAnswer, m_TextMadLib), nullptr, nullptr},
    {u"Trait", 25, offsetof(CMadLibAnswer, m_Trait), &DESC_CMadLibAnswer_Trait, nullptr},
};
const TypeRecord RECORD_CMadLibAnswer = {148, u"MadLibAnswer", 0, sizeof(CMadLibAnswer), ContentConstruct<CMadLibAnswer>, ContentFieldCount(FIELDS_CMadLibAnswer), FIELDS_CMadLibAnswer};

const FieldRecord FIELDS_CMadLibPresetAnswer[] = {
    {u"Name", 38, offsetof(CMadLibPresetAnswer, m_Name), nullptr, nullptr},
};
const TypeRecord RECORD_CMadLibPresetAnswer = {148, u"MadLibPresetAnswer", 0, sizeof(CMadLibPresetAnswer), ContentConstruct<CMadLibPresetAnswer>, ContentFieldCount(FIELDS_CMadLibPresetAnswer), FIELDS_CMadLibPresetAnswer};

const StructDesc DESC_CMadLibQuestion_Answer = {&RECORD_CMadLibAnswer};
const FlagsDesc DESC_CMadLibQuestion_Flags = {145};
const FieldRecord FIELDS_CMadLibQuestion[] = {
    {u"Name", 42, offsetof(CMadLibQuestion, m_Name), nullptr, nullptr},
    {u"Answer", 0, offsetof(CMadLibQuestion, m_Answer), &DESC_CMadLibQuestion_Answer, nullptr},
    {u"Guid", 16, offsetof(CMadLibQuestion, m_Guid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CMadLibQuestion, m_Flags), &DESC_CMadLibQuestion_Flags, nullptr},
    {u"Id", 17, offsetof(CMadLibQuestion, m_Id), nullptr, nullptr},
    {u"QuestionIndex", 17, offsetof(CMadLibQuestion, m_QuestionIndex), nullptr, nullptr},
    {u"TextQuestion", 48, offsetof(CMadLibQuestion, m_TextQuestion), nullptr, nullptr},
    {u"TextQuestionTitle", 48, offsetof(CMadLibQuestion, m_TextQuestionTitle), nullptr, nullptr},
};
const TypeRecord RECORD_CMadLibQuestion = {148, u"MadLibQuestion", 0, sizeof(CMadLibQuestion), ContentConstruct<CMadLibQuestion>, ContentFieldCount(FIELDS_CMadLibQuestion), FIELDS_CMadLibQuestion};

const RefDesc DESC_CMailRewardTable_Name = {&RECORD_CRewardTableDef, 0};
const FieldRecord FIELDS_CMailRewardTable[] = {
    {u"Count", 17, offsetof(CMailRewardTable, m_Count), nullptr, nullptr},
    {u"Name", 25, offsetof(CMailRewardTable, m_Name), &DESC_CMailRewardTable_Name, nullptr},
};
const TypeRecord RECORD_CMailRewardTable = {148, u"MailRewardTable", 0, sizeof(CMailRewardTable), ContentConstruct<CMailRewardTable>, ContentFieldCount(FIELDS_CMailRewardTable), FIELDS_CMailRewardTable};

const RefDesc DESC_CMapDetailsFloorChangeLocation_BottomLocation = {&RECORD_CLocationDef, 0};
const RefDesc DESC_CMapDetailsFloorChangeLocation_TopLocation = {&RECORD_CLocationDef, 0};
const EnumDesc DESC_CMapDetailsFloorChangeLocation_Type = {CONTENT_NO_DEFAULT, 148};
const FieldRecord FIELDS_CMapDetailsFloorChangeLocation[] = {
    {u"BottomLocation", 25, offsetof(CMapDetailsFloorChangeLocation, m_BottomLocation), &DESC_CMapDetailsFloorChangeLocation_BottomLocation, nullptr},
    {u"TopLocation", 25, offsetof(CMapDetailsFloorChangeLocation, m_TopLocation), &DESC_CMapDetailsFloorChangeLocation_TopLocation, nullptr},
    {u"Type", 10, offsetof(CMapDetailsFloorChangeLocation, m_Type), &DESC_CMapDetailsFloorChangeLocation_Type, nullptr},
};
const TypeRecord RECORD_CMapDetailsFloorChangeLocation = {148, u"MapDetailsFloorChangeLocation", 0, sizeof(CMapDetailsFloorChangeLocation), ContentConstruct<CMapDetailsFloorChangeLocation>, ContentFieldCount(FIELDS_CMapDetailsFloorChangeLocation), FIELDS_CMapDetailsFloorChangeLocation};

const RefDesc DESC_CMapDetailsInstanceEntry_Name = {&RECORD_CInstanceEntryDef, 0};
const PolyAlternative ALTS_CMapDetailsInstanceEntry_BindTypePart[] = {{u"Creature", &RECORD_CMapDetailsInstanceEntryCreature}, {u"Gadget", &RECORD_CMapDetailsInstanceEntryGadget}};
const PolyDesc DESC_CMapDetailsInstanceEntry_BindTypePart = {u"BindType", 2, ALTS_CMapDetailsInstanceEntry_BindTypePart};
const EnumDesc DESC_CMapDetailsInstanceEntry_BindType = {CONTENT_NO_DEFAULT, 112};
const FieldRecord FIELDS_CMapDetailsInstanceEntry[] = {
    {u"Name", 25, offsetof(CMapDetailsInstanceEntry, m_Name), &DESC_CMapDetailsInstanceEntry_Name, nullptr},
    {u"BindType", 10, offsetof(CMapDetailsInstanceEntry, m_BindType), &DESC_CMapDetailsInstanceEntry_BindType, nullptr},
    {nullptr, 37, offsetof(CMapDetailsInstanceEntry, m_BindTypePart), &DESC_CMapDetailsInstanceEntry_BindTypePart, nullptr},
};
const TypeRecord RECORD_CMapDetailsInstanceEntry = {148, u"MapDetailsInstanceEntry", 0, sizeof(CMapDetailsInstanceEntry), ContentConstruct<CMapDetailsInstanceEntry>, ContentFieldCount(FIELDS_CMapDetailsInstanceEntry), FIELDS_CMapDetailsInstanceEntry};

const RefDesc DESC_CMapDetailsInstanceEntryCreature_Spawn = {&RECORD_CSpawnDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsInstanceEntryCreature[] = {
    {u"Creature", 7, 0, nullptr, nullptr},
    {u"Spawn", 25, offsetof(CMapDetailsInstanceEntryCreature, m_Spawn), &DESC_CMapDetailsInstanceEntryCreature_Spawn, nullptr},
};
const TypeRecord RECORD_CMapDetailsInstanceEntryCreature = {148, u"MapDetailsInstanceEntryCreature", 0, sizeof(CMapDetailsInstanceEntryCreature), ContentConstruct<CMapDetailsInstanceEntryCreature>, ContentFieldCount(FIELDS_CMapDetailsInstanceEntryCreature), FIELDS_CMapDetailsInstanceEntryCreature};

const RefDesc DESC_CMapDetailsInstanceEntryGadget_Gadget = {&RECORD_CPlacedGadgetDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsInstanceEntryGadget[] = {
    {u"Gadget", 25, offsetof(CMapDetailsInstanceEntryGadget, m_Gadget), &DESC_CMapDetailsInstanceEntryGadget_Gadget, nullptr},
};
const TypeRecord RECORD_CMapDetailsInstanceEntryGadget = {148, u"MapDetailsInstanceEntryGadget", 0, sizeof(CMapDetailsInstanceEntryGadget), ContentConstruct<CMapDetailsInstanceEntryGadget>, ContentFieldCount(FIELDS_CMapDetailsInstanceEntryGadget), FIELDS_CMapDetailsInstanceEntryGadget};

const RefArrayDesc DESC_CMapDetailsInstanceEntryGroup_InstanceEntry = {u"Name", {&RECORD_CInstanceEntryDef, 0}};
const RefDesc DESC_CMapDetailsInstanceEntryGroup_Location = {&RECORD_CLocationDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsInstanceEntryGroup[] = {
    {u"InstanceEntry", 1, offsetof(CMapDetailsInstanceEntryGroup, m_InstanceEntry), &DESC_CMapDetailsInstanceEntryGroup_InstanceEntry, nullptr},
    {u"Location", 25, offsetof(CMapDetailsInstanceEntryGroup, m_Location), &DESC_CMapDetailsInstanceEntryGroup_Location, nullptr},
};
const TypeRecord RECORD_CMapDetailsInstanceEntryGroup = {148, u"MapDetailsInstanceEntryGroup", 0, sizeof(CMapDetailsInstanceEntryGroup), ContentConstruct<CMapDetailsInstanceEntryGroup>, ContentFieldCount(FIELDS_CMapDetailsInstanceEntryGroup), FIELDS_CMapDetailsInstanceEntryGroup};

const RefDesc DESC_CMapDetailsPointOfInterest_Name = {&RECORD_CPointOfInterestDef, 0};
const PolyAlternative ALTS_CMapDetailsPointOfInterest_TypePart[] = {{u"Landmark", &RECORD_CMapDetailsPointOfInterestLandmark}, {u"ResurrectionShrine", &RECORD_CMapDetailsPointOfInterestResurrectionShrine}};
const PolyDesc DESC_CMapDetailsPointOfInterest_TypePart = {u"Type", 2, ALTS_CMapDetailsPointOfInterest_TypePart};
const EnumDesc DESC_CMapDetailsPointOfInterest_Type = {CONTENT_NO_DEFAULT, 184};
const FieldRecord FIELDS_CMapDetailsPointOfInterest[] = {
    {u"Name", 25, offsetof(CMapDetailsPointOfInterest, m_Name), &DESC_CMapDetailsPointOfInterest_Name, nullptr},
    {u"Type", 10, offsetof(CMapDetailsPointOfInterest, m_Type), &DESC_CMapDetailsPointOfInterest_Type, nullptr},
    {nullptr, 37, offsetof(CMapDetailsPointOfInterest, m_TypePart), &DESC_CMapDetailsPointOfInterest_TypePart, nullptr},
};
const TypeRecord RECORD_CMapDetailsPointOfInterest = {148, u"MapDetailsPointOfInterest", 0, sizeof(CMapDetailsPointOfInterest), ContentConstruct<CMapDetailsPointOfInterest>, ContentFieldCount(FIELDS_CMapDetailsPointOfInterest), FIELDS_CMapDetailsPointOfInterest};

const RefDesc DESC_CMapDetailsPointOfInterestLandmark_Location = {&RECORD_CLocationDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsPointOfInterestLandmark[] = {
    {u"Location", 25, offsetof(CMapDetailsPointOfInterestLandmark, m_Location), &DESC_CMapDetailsPointOfInterestLandmark_Location, nullptr},
};
const TypeRecord RECORD_CMapDetailsPointOfInterestLandmark = {148, u"MapDetailsPointOfInterestLandmark", 0, sizeof(CMapDetailsPointOfInterestLandmark), ContentConstruct<CMapDetailsPointOfInterestLandmark>, ContentFieldCount(FIELDS_CMapDetailsPointOfInterestLandmark), FIELDS_CMapDetailsPointOfInterestLandmark};

const RefDesc DESC_CMapDetailsPointOfInterestResurrectionShrine_Gadget = {&RECORD_CPlacedGadgetDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsPointOfInterestResurrectionShrine[] = {
    {u"Gadget", 25, offsetof(CMapDetailsPointOfInterestResurrectionShrine, m_Gadget), &DESC_CMapDetailsPointOfInterestResurrectionShrine_Gadget, nullptr},
};
const TypeRecord RECORD_CMapDetailsPointOfInterestResurrectionShrine = {148, u"MapDetailsPointOfInterestResurrectionShrine", 0, sizeof(CMapDetailsPointOfInterestResurrectionShrine), ContentConstruct<CMapDetailsPointOfInterestResurrectionShrine>, ContentFieldCount(FIELDS_CMapDetailsPointOfInterestResurrectionShrine), FIELDS_CMapDetailsPointOfInterestResurrectionShrine};

const RefDesc DESC_CMapDetailsSector_Name = {&RECORD_CSectorDef, 0};
const RefDesc DESC_CMapDetailsSector_Location = {&RECORD_CLocationDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsSector[] = {
    {u"Name", 25, offsetof(CMapDetailsSector, m_Name), &DESC_CMapDetailsSector_Name, nullptr},
    {u"Location", 25, offsetof(CMapDetailsSector, m_Location), &DESC_CMapDetailsSector_Location, nullptr},
};
const TypeRecord RECORD_CMapDetailsSector = {148, u"MapDetailsSector", 0, sizeof(CMapDetailsSector), ContentConstruct<CMapDetailsSector>, ContentFieldCount(FIELDS_CMapDetailsSector), FIELDS_CMapDetailsSector};

const RefDesc DESC_CMapDetailsSkillChallenge_SkillChallenge = {&RECORD_CSkillChallengeDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsSkillChallenge[] = {
    {u"SkillChallenge", 25, offsetof(CMapDetailsSkillChallenge, m_SkillChallenge), &DESC_CMapDetailsSkillChallenge_SkillChallenge, nullptr},
};
const TypeRecord RECORD_CMapDetailsSkillChallenge = {148, u"MapDetailsSkillChallenge", 0, sizeof(CMapDetailsSkillChallenge), ContentConstruct<CMapDetailsSkillChallenge>, ContentFieldCount(FIELDS_CMapDetailsSkillChallenge), FIELDS_CMapDetailsSkillChallenge};

const RefDesc DESC_CMapDetailsStart_Location = {&RECORD_CLocationDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsStart[] = {
    {u"Token", 52, offsetof(CMapDetailsStart, m_Token), nullptr, nullptr},
    {u"Location", 25, offsetof(CMapDetailsStart, m_Location), &DESC_CMapDetailsStart_Location, nullptr},
};
const TypeRecord RECORD_CMapDetailsStart = {148, u"MapDetailsStart", 0, sizeof(CMapDetailsStart), ContentConstruct<CMapDetailsStart>, ContentFieldCount(FIELDS_CMapDetailsStart), FIELDS_CMapDetailsStart};

const RefDesc DESC_CMapDetailsTaskRegion_TaskRegion = {&RECORD_CTaskRegionDef, REF_INLINE};
const FieldRecord FIELDS_CMapDetailsTaskRegion[] = {
    {u"TaskRegion", 25, offsetof(CMapDetailsTaskRegion, m_TaskRegion), &DESC_CMapDetailsTaskRegion_TaskRegion, nullptr},
};
const TypeRecord RECORD_CMapDetailsTaskRegion = {148, u"MapDetailsTaskRegion", 0, sizeof(CMapDetailsTaskRegion), ContentConstruct<CMapDetailsTaskRegion>, ContentFieldCount(FIELDS_CMapDetailsTaskRegion), FIELDS_CMapDetailsTaskRegion};

const RefDesc DESC_CMapDetailsTeam_Name = {&RECORD_CTeamDef, 0};
const EnumDesc DESC_CMapDetailsTeam_Type = {CONTENT_NO_DEFAULT, 149};
const FieldRecord FIELDS_CMapDetailsTeam[] = {
    {u"Name", 25, offsetof(CMapDetailsTeam, m_Name), &DESC_CMapDetailsTeam_Name, nullptr},
    {u"Token", 52, offsetof(CMapDetailsTeam, m_Token), nullptr, nullptr},
    {u"Type", 10, offsetof(CMapDetailsTeam, m_Type), &DESC_CMapDetailsTeam_Type, nullptr},
};
const TypeRecord RECORD_CMapDetailsTeam = {148, u"MapDetailsTeam", 0, sizeof(CMapDetailsTeam), ContentConstruct<CMapDetailsTeam>, ContentFieldCount(FIELDS_CMapDetailsTeam), FIELDS_CMapDetailsTeam};

const FieldRecord FIELDS_CMapDetailsTvt[] = {
    {u"EventExpMultiplier", 26, offsetof(CMapDetailsTvt, m_EventExpMultiplier), nullptr, u"1"},
    {u"EventKarmaMultiplier", 26, offsetof(CMapDetailsTvt, m_EventKarmaMultiplier), nullptr, u"1"},
    {u"EventGoldMultiplier", 26, offsetof(CMapDetailsTvt, m_EventGoldMultiplier), nullptr, u"1"},
};
const TypeRecord RECORD_CMapDetailsTvt = {148, u"MapDetailsTvt", 0, sizeof(CMapDetailsTvt), ContentConstruct<CMapDetailsTvt>, ContentFieldCount(FIELDS_CMapDetailsTvt), FIELDS_CMapDetailsTvt};

const RefDesc DESC_CMapLayoutContinent_Name = {&RECORD_CContinentDef, REF_OPTIONAL};
const StructDesc DESC_CMapLayoutContinent_Floor = {&RECORD_CMapLayoutContinentFloor};
const FieldRecord FIELDS_CMapLayoutContinent[] = {
    {u"Name", 25, offsetof(CMapLayoutContinent, m_Name), &DESC_CMapLayoutContinent_Name, nullptr},
    {u"Floor", 0, offsetof(CMapLayoutContinent, m_Floor), &DESC_CMapLayoutContinent_Floor, nullptr},
};
const TypeRecord RECORD_CMapLayoutContinent = {148, u"MapLayoutContinent", 0, sizeof(CMapLayoutContinent), ContentConstruct<CMapLayoutContinent>, ContentFieldCount(FIELDS_CMapLayoutContinent), FIELDS_CMapLayoutContinent};

const StructDesc DESC_CMapLayoutContinentFloor_Region = {&RECORD_CMapLayoutRegion};
const StructDesc DESC_CMapLayoutContinentFloor_InteriorColor = {&RECORD_CMapLayoutInteriorColor};
const FieldRecord FIELDS_CMapLayoutContinentFloor[] = {
    {u"Floor", 17, offsetof(CMapLayoutContinentFloor, m_Floor), nullptr, nullptr},
    {u"DimsTexture", 21, offsetof(CMapLayoutContinentFloor, m_DimsTexture), nullptr, nullptr},
    {u"CoordLabel", 21, offsetof(CMapLayoutContinentFloor, m_CoordLabel), nullptr, nullptr},
    {u"TextLabel", 48, offsetof(CMapLayoutContinentFloor, m_TextLabel), nullptr, nullptr},
    {u"OpacityContinent", 26, offsetof(CMapLayoutContinentFloor, m_OpacityContinent), nullptr, nullptr},
    {u"OpacityRegion", 26, offsetof(CMapLayoutContinentFloor, m_OpacityRegion), nullptr, nullptr},
    {u"OpacityMap", 26, offsetof(CMapLayoutContinentFloor, m_OpacityMap), nullptr, nullptr},
    {u"OpacitySector", 26, offsetof(CMapLayoutContinentFloor, m_OpacitySector), nullptr, nullptr},
    {u"ScaleContinent", 26, offsetof(CMapLayoutContinentFloor, m_ScaleContinent), nullptr, u"20"},
    {u"ScaleRegion", 26, offsetof(CMapLayoutContinentFloor, m_ScaleRegion), nullptr, u"20"},
    {u"ScaleMap", 26, offsetof(CMapLayoutContinentFloor, m_ScaleMap), nullptr, u"20"},
    {u"ScaleSector", 26, offsetof(CMapLayoutContinentFloor, m_ScaleSector), nullptr, u"20"},
    {u"FileBackdropSatellite", 12, offsetof(CMapLayoutContinentFloor, m_FileBackdropSatellite), nullptr, nullptr},
    {u"FileContinentSatellite", 12, offsetof(CMapLayoutContinentFloor, m_FileContinentSatellite), nullptr, nullptr},
    {u"FileRegionSatellite", 12, offsetof(CMapLayoutContinentFloor, m_FileRegionSatellite), nullptr, nullptr},
    {u"FileMapSatellite", 12, offsetof(CMapLayoutContinentFloor, m_FileMapSatellite), nullptr, nullptr},
    {u"FileSectorSatellite", 12, offsetof(CMapLayoutContinentFloor, m_FileSectorSatellite), nullptr, nullptr},
    {u"FileBackdropParchment", 12, offsetof(CMapLayoutContinentFloor, m_FileBackdropParchment), nullptr, nullptr},
    {u"FileContinentParchment", 12, offsetof(CMapLayoutContinentFloor, m_FileContinentParchment), nullptr, nullptr},
    {u"FileRegionParchment", 12, offsetof(CMapLayoutContinentFloor, m_FileRegionParchment), nullptr, nullptr},
    {u"FileMapParchment", 12, offsetof(CMapLayoutContinentFloor, m_FileMapParchment), nullptr, nullptr},
    {u"FileUnderground", 12, offsetof(CMapLayoutContinentFloor, m_FileUnderground), nullptr, nullptr},
    {u"FileCloudsHigh", 12, offsetof(CMapLayoutContinentFloor, m_FileCloudsHigh), nullptr, nullptr},
    {u"FileCloudsLow", 12, offsetof(CMapLayoutContinentFloor, m_FileCloudsLow), nullptr, nullptr},
    {u"ClampView", 20, offsetof(CMapLayoutContinentFloor, m_ClampView), nullptr, nullptr},
    {u"ClampZoom", 19, offsetof(CMapLayoutContinentFloor, m_ClampZoom), nullptr, nullptr},
    {u"Region", 0, offsetof(CMapLayoutContinentFloor, m_Region), &DESC_CMapLayoutContinentFloor_Region, nullptr},
    {u"InteriorColor", 0, offsetof(CMapLayoutContinentFloor, m_InteriorColor), &DESC_CMapLayoutContinentFloor_InteriorColor, nullptr},
};
const TypeRecord RECORD_CMapLayoutContinentFloor = {148, u"MapLayoutContinentFloor", 0, sizeof(CMapLayoutContinentFloor), ContentConstruct<CMapLayoutContinentFloor>, ContentFieldCount(FIELDS_CMapLayoutContinentFloor), FIELDS_CMapLayoutContinentFloor};

const FieldRecord FIELDS_CMapLayoutInteriorColor[] = {
    {u"Id", 54, offsetof(CMapLayoutInteriorColor, m_Id), nullptr, nullptr},
    {u"WorldRect", 34, offsetof(CMapLayoutInteriorColor, m_WorldRect), nullptr, nullptr},
    {u"Ratio", 26, offsetof(CMapLayoutInteriorColor, m_Ratio), nullptr, u"2.0"},
    {u"Floor", 17, offsetof(CMapLayoutInteriorColor, m_Floor), nullptr, nullptr},
    {u"FileColor", 12, offsetof(CMapLayoutInteriorColor, m_FileColor), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutInteriorColor = {148, u"InteriorColor", 0, sizeof(CMapLayoutInteriorColor), ContentConstruct<CMapLayoutInteriorColor>, ContentFieldCount(FIELDS_CMapLayoutInteriorColor), FIELDS_CMapLayoutInteriorColor};

const RefDesc DESC_CMapLayoutMap_Name = {&RECORD_CMapDef, REF_OPTIONAL};
const StructDesc DESC_CMapLayoutMap_Sector = {&RECORD_CMapLayoutSector};
const StructDesc DESC_CMapLayoutMap_InteriorColor = {&RECORD_CMapLayoutInteriorColor};
const StructDesc DESC_CMapLayoutMap_PacingTask = {&RECORD_CMapLayoutPacingTask};
const StructDesc DESC_CMapLayoutMap_PointOfInterest = {&RECORD_CMapLayoutPointOfInterest};
const StructDesc DESC_CMapLayoutMap_QuestTarget = {&RECORD_CMapLayoutQuestTarget};
const StructDesc DESC_CMapLayoutMap_SkillChallenge = {&RECORD_CMapLayoutSkillChallenge};
const FieldRecord FIELDS_CMapLayoutMap[] = {
    {u"Name", 25, offsetof(CMapLayoutMap, m_Name), &DESC_CMapLayoutMap_Name, nullptr},
    {u"TextLabel", 48, offsetof(CMapLayoutMap, m_TextLabel), nullptr, nullptr},
    {u"CoordLabel", 21, offsetof(CMapLayoutMap, m_CoordLabel), nullptr, nullptr},
    {u"Sector", 0, offsetof(CMapLayoutMap, m_Sector), &DESC_CMapLayoutMap_Sector, nullptr},
    {u"InteriorColor", 0, offsetof(CMapLayoutMap, m_InteriorColor), &DESC_CMapLayoutMap_InteriorColor, nullptr},
    {u"PacingTask", 0, offsetof(CMapLayoutMap, m_PacingTask), &DESC_CMapLayoutMap_PacingTask, nullptr},
    {u"PointOfInterest", 0, offsetof(CMapLayoutMap, m_PointOfInterest), &DESC_CMapLayoutMap_PointOfInterest, nullptr},
    {u"QuestTarget", 0, offsetof(CMapLayoutMap, m_QuestTarget), &DESC_CMapLayoutMap_QuestTarget, nullptr},
    {u"SkillChallenge", 0, offsetof(CMapLayoutMap, m_SkillChallenge), &DESC_CMapLayoutMap_SkillChallenge, nullptr},
    {u"ContinentRectColor", 34, offsetof(CMapLayoutMap, m_ContinentRectColor), nullptr, nullptr},
    {u"OpacityContinent", 26, offsetof(CMapLayoutMap, m_OpacityContinent), nullptr, nullptr},
    {u"OpacityRegion", 26, offsetof(CMapLayoutMap, m_OpacityRegion), nullptr, nullptr},
    {u"OpacityMap", 26, offsetof(CMapLayoutMap, m_OpacityMap), nullptr, nullptr},
    {u"OpacitySector", 26, offsetof(CMapLayoutMap, m_OpacitySector), nullptr, nullptr},
    {u"ScaleContinent", 26, offsetof(CMapLayoutMap, m_ScaleContinent), nullptr, u"4"},
    {u"ScaleRegion", 26, offsetof(CMapLayoutMap, m_ScaleRegion), nullptr, u"4"},
    {u"ScaleMap", 26, offsetof(CMapLayoutMap, m_ScaleMap), nullptr, u"4"},
    {u"ScaleSector", 26, offsetof(CMapLayoutMap, m_ScaleSector), nullptr, u"4"},
    {u"MapRect", 34, offsetof(CMapLayoutMap, m_MapRect), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutMap = {148, u"MapLayoutMap", 0, sizeof(CMapLayoutMap), ContentConstruct<CMapLayoutMap>, ContentFieldCount(FIELDS_CMapLayoutMap), FIELDS_CMapLayoutMap};

const RefDesc DESC_CMapLayoutPacingTask_CommonSubRegionDef = {&RECORD_CTaskSubRegionCommonDef, 0};
const FieldRecord FIELDS_CMapLayoutPacingTask[] = {
    {u"CommonSubRegionDef", 25, offsetof(CMapLayoutPacingTask, m_CommonSubRegionDef), &DESC_CMapLayoutPacingTask_CommonSubRegionDef, nullptr},
    {u"WorldPosition", 32, offsetof(CMapLayoutPacingTask, m_WorldPosition), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutPacingTask = {148, u"MapLayoutPacingTask", 0, sizeof(CMapLayoutPacingTask), ContentConstruct<CMapLayoutPacingTask>, ContentFieldCount(FIELDS_CMapLayoutPacingTask), FIELDS_CMapLayoutPacingTask};

const RefDesc DESC_CMapLayoutPointOfInterest_Name = {&RECORD_CPointOfInterestDef, 0};
const FieldRecord FIELDS_CMapLayoutPointOfInterest[] = {
    {u"TextLabel", 48, offsetof(CMapLayoutPointOfInterest, m_TextLabel), nullptr, nullptr},
    {u"CoordLabel", 30, offsetof(CMapLayoutPointOfInterest, m_CoordLabel), nullptr, nullptr},
    {u"OpacityContinent", 26, offsetof(CMapLayoutPointOfInterest, m_OpacityContinent), nullptr, nullptr},
    {u"OpacityRegion", 26, offsetof(CMapLayoutPointOfInterest, m_OpacityRegion), nullptr, nullptr},
    {u"OpacityMap", 26, offsetof(CMapLayoutPointOfInterest, m_OpacityMap), nullptr, nullptr},
    {u"OpacitySector", 26, offsetof(CMapLayoutPointOfInterest, m_OpacitySector), nullptr, nullptr},
    {u"WorldFacing", 26, offsetof(CMapLayoutPointOfInterest, m_WorldFacing), nullptr, nullptr},
    {u"WorldPosition", 32, offsetof(CMapLayoutPointOfInterest, m_WorldPosition), nullptr, nullptr},
    {u"Name", 25, offsetof(CMapLayoutPointOfInterest, m_Name), &DESC_CMapLayoutPointOfInterest_Name, nullptr},
};
const TypeRecord RECORD_CMapLayoutPointOfInterest = {148, u"MapLayoutPointOfInterest", 0, sizeof(CMapLayoutPointOfInterest), ContentConstruct<CMapLayoutPointOfInterest>, ContentFieldCount(FIELDS_CMapLayoutPointOfInterest), FIELDS_CMapLayoutPointOfInterest};

const FieldRecord FIELDS_CMapLayoutQuestTarget[] = {
    {u"GoalGuid", 16, offsetof(CMapLayoutQuestTarget, m_GoalGuid), nullptr, nullptr},
    {u"WorldPosition", 32, offsetof(CMapLayoutQuestTarget, m_WorldPosition), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutQuestTarget = {148, u"MapLayoutQuestTarget", 0, sizeof(CMapLayoutQuestTarget), ContentConstruct<CMapLayoutQuestTarget>, ContentFieldCount(FIELDS_CMapLayoutQuestTarget), FIELDS_CMapLayoutQuestTarget};

const RefDesc DESC_CMapLayoutRegion_Name = {&RECORD_CRegionDef, REF_OPTIONAL};
const StructDesc DESC_CMapLayoutRegion_Map = {&RECORD_CMapLayoutMap};
const FieldRecord FIELDS_CMapLayoutRegion[] = {
    {u"Name", 25, offsetof(CMapLayoutRegion, m_Name), &DESC_CMapLayoutRegion_Name, nullptr},
    {u"DimsRegion", 21, offsetof(CMapLayoutRegion, m_DimsRegion), nullptr, nullptr},
    {u"CoordCorner", 21, offsetof(CMapLayoutRegion, m_CoordCorner), nullptr, nullptr},
    {u"TextLabel", 48, offsetof(CMapLayoutRegion, m_TextLabel), nullptr, nullptr},
    {u"CoordLabel", 21, offsetof(CMapLayoutRegion, m_CoordLabel), nullptr, nullptr},
    {u"OpacityContinent", 26, offsetof(CMapLayoutRegion, m_OpacityContinent), nullptr, nullptr},
    {u"OpacityRegion", 26, offsetof(CMapLayoutRegion, m_OpacityRegion), nullptr, nullptr},
    {u"OpacityMap", 26, offsetof(CMapLayoutRegion, m_OpacityMap), nullptr, nullptr},
    {u"OpacitySector", 26, offsetof(CMapLayoutRegion, m_OpacitySector), nullptr, nullptr},
    {u"ScaleContinent", 26, offsetof(CMapLayoutRegion, m_ScaleContinent), nullptr, u"20"},
    {u"ScaleRegion", 26, offsetof(CMapLayoutRegion, m_ScaleRegion), nullptr, u"20"},
    {u"ScaleMap", 26, offsetof(CMapLayoutRegion, m_ScaleMap), nullptr, u"20"},
    {u"ScaleSector", 26, offsetof(CMapLayoutRegion, m_ScaleSector), nullptr, u"20"},
    {u"Map", 0, offsetof(CMapLayoutRegion, m_Map), &DESC_CMapLayoutRegion_Map, nullptr},
};
const TypeRecord RECORD_CMapLayoutRegion = {148, u"MapLayoutRegion", 0, sizeof(CMapLayoutRegion), ContentConstruct<CMapLayoutRegion>, ContentFieldCount(FIELDS_CMapLayoutRegion), FIELDS_CMapLayoutRegion};

const RefDesc DESC_CMapLayoutSector_Name = {&RECORD_CSectorDef, 0};
const FieldRecord FIELDS_CMapLayoutSector[] = {
    {u"Name", 25, offsetof(CMapLayoutSector, m_Name), &DESC_CMapLayoutSector_Name, nullptr},
    {u"TextLabel", 48, offsetof(CMapLayoutSector, m_TextLabel), nullptr, nullptr},
    {u"CoordLabel", 30, offsetof(CMapLayoutSector, m_CoordLabel), nullptr, nullptr},
    {u"OpacityContinent", 26, offsetof(CMapLayoutSector, m_OpacityContinent), nullptr, nullptr},
    {u"OpacityRegion", 26, offsetof(CMapLayoutSector, m_OpacityRegion), nullptr, nullptr},
    {u"OpacityMap", 26, offsetof(CMapLayoutSector, m_OpacityMap), nullptr, nullptr},
    {u"OpacitySector", 26, offsetof(CMapLayoutSector, m_OpacitySector), nullptr, nullptr},
    {u"ScaleContinent", 26, offsetof(CMapLayoutSector, m_ScaleContinent), nullptr, u"1.4"},
    {u"ScaleRegion", 26, offsetof(CMapLayoutSector, m_ScaleRegion), nullptr, u"1.4"},
    {u"ScaleMap", 26, offsetof(CMapLayoutSector, m_ScaleMap), nullptr, u"1.4"},
    {u"ScaleSector", 26, offsetof(CMapLayoutSector, m_ScaleSector), nullptr, u"1.4"},
    {u"Vertices", 31, offsetof(CMapLayoutSector, m_Vertices), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutSector = {148, u"MapLayoutSector", 0, sizeof(CMapLayoutSector), ContentConstruct<CMapLayoutSector>, ContentFieldCount(FIELDS_CMapLayoutSector), FIELDS_CMapLayoutSector};

const RefDesc DESC_CMapLayoutSkillChallenge_Sector = {&RECORD_CSectorDef, 0};
const FieldRecord FIELDS_CMapLayoutSkillChallenge[] = {
    {u"ProgressBitMaskBit", 38, offsetof(CMapLayoutSkillChallenge, m_ProgressBitMaskBit), nullptr, nullptr},
    {u"Sector", 25, offsetof(CMapLayoutSkillChallenge, m_Sector), &DESC_CMapLayoutSkillChallenge_Sector, nullptr},
    {u"WorldPosition", 32, offsetof(CMapLayoutSkillChallenge, m_WorldPosition), nullptr, nullptr},
};
const TypeRecord RECORD_CMapLayoutSkillChallenge = {148, u"MapLayoutSkillChallenge", 0, sizeof(CMapLayoutSkillChallenge), ContentConstruct<CMapLayoutSkillChallenge>, ContentFieldCount(FIELDS_CMapLayoutSkillChallenge), FIELDS_CMapLayoutSkillChallenge};

const StructDesc DESC_CMapPvp_InfoInstruction = {&RECORD_CMapPvpInfoInstruction};
const StructDesc DESC_CMapPvp_UiConquestConfig = {&RECORD_CMapPvpUiConquestConfig};
const FieldRecord FIELDS_CMapPvp[] = {
    {u"FileInfoImage", 12, offsetof(CMapPvp, m_FileInfoImage), nullptr, nullptr},
    {u"InfoInstruction", 0, offsetof(CMapPvp, m_InfoInstruction), &DESC_CMapPvp_InfoInstruction, nullptr},
    {u"TextInfoTitle", 48, offsetof(CMapPvp, m_TextInfoTitle), nullptr, nullptr},
    {u"UiConquestConfig", 36, offsetof(CMapPvp, m_UiConquestConfig), &DESC_CMapPvp_UiConquestConfig, nullptr},
};
const TypeRecord RECORD_CMapPvp = {148, u"MapPvp", 0, sizeof(CMapPvp), ContentConstruct<CMapPvp>, ContentFieldCount(FIELDS_CMapPvp), FIELDS_CMapPvp};

const FieldRecord FIELDS_CMapPvpInfoInstruction[] = {
    {u"TextInstruction", 48, offsetof(CMapPvpInfoInstruction, m_TextInstruction), nullptr, nullptr},
};
const TypeRecord RECORD_CMapPvpInfoInstruction = {148, u"MapPvpInfoInstruction", 0, sizeof(CMapPvpInfoInstruction), ContentConstruct<CMapPvpInfoInstruction>, ContentFieldCount(FIELDS_CMapPvpInfoInstruction), FIELDS_CMapPvpInfoInstruction};

const RefDesc DESC_CMapPvpUiConquestCapPointMarker_Marker = {&RECORD_CMarkerDef, 0};
const RefDesc DESC_CMapPvpUiConquestCapPointMarker_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const FieldRecord FIELDS_CMapPvpUiConquestCapPointMarker[] = {
    {u"Marker", 25, offsetof(CMapPvpUiConquestCapPointMarker, m_Marker), &DESC_CMapPvpUiConquestCapPointMarker_Marker, nullptr},
    {u"Team", 25, offsetof(CMapPvpUiConquestCapPointMarker, m_Team), &DESC_CMapPvpUiConquestCapPointMarker_Team, nullptr},
};
const TypeRecord RECORD_CMapPvpUiConquestCapPointMarker = {148, u"MapPvpUiConquestCapPointMarker", 0, sizeof(CMapPvpUiConquestCapPointMarker), ContentConstruct<CMapPvpUiConquestCapPointMarker>, ContentFieldCount(FIELDS_CMapPvpUiConquestCapPointMarker), FIELDS_CMapPvpUiConquestCapPointMarker};

const StructDesc DESC_CMapPvpUiConquestCapPointMarkerList_CapPointMarker = {&RECORD_CMapPvpUiConquestCapPointMarker};
const FieldRecord FIELDS_CMapPvpUiConquestCapPointMarkerList[] = {
    {u"CapPointMarker", 0, offsetof(CMapPvpUiConquestCapPointMarkerList, m_CapPointMarker), &DESC_CMapPvpUiConquestCapPointMarkerList_CapPointMarker, nullptr},
};
const TypeRecord RECORD_CMapPvpUiConquestCapPointMarkerList = {148, u"MapPvpUiConquestCapPointMarkerList", 0, sizeof(CMapPvpUiConquestCapPointMarkerList), ContentConstruct<CMapPvpUiConquestCapPointMarkerList>, ContentFieldCount(FIELDS_CMapPvpUiConquestCapPointMarkerList), FIELDS_CMapPvpUiConquestCapPointMarkerList};

const StructDesc DESC_CMapPvpUiConquestConfig_CapPointMarkerList = {&RECORD_CMapPvpUiConquestCapPointMarkerList};
const FieldRecord FIELDS_CMapPvpUiConquestConfig[] = {
    {u"CapPointMarkerList", 0, offsetof(CMapPvpUiConquestConfig, m_CapPointMarkerList), &DESC_CMapPvpUiConquestConfig_CapPointMarkerList, nullptr},
    {u"TextMarkerToolTipFriend", 48, offsetof(CMapPvpUiConquestConfig, m_TextMarkerToolTipFriend), nullptr, nullptr},
    {u"TextMarkerToolTipFoe", 48, offsetof(CMapPvpUiConquestConfig, m_TextMarkerToolTipFoe), nullptr, nullptr},
};
const TypeRecord RECORD_CMapPvpUiConquestConfig = {148, u"CMapPvpUiConquestConfig", 0, sizeof(CMapPvpUiConquestConfig), ContentConstruct<CMapPvpUiConquestConfig>, ContentFieldCount(FIELDS_CMapPvpUiConquestConfig), FIELDS_CMapPvpUiConquestConfig};

const PolyAlternative ALTS_CArcaneForgeIngredient_TypePart[] = {{u"Attributes", &RECORD_CArcaneForgeIngredientAttributes}, {u"Item", &RECORD_CArcaneForgeIngredientItem}};
const PolyDesc DESC_CArcaneForgeIngredient_TypePart = {u"Type", 2, ALTS_CArcaneForgeIngredient_TypePart};
const EnumDesc DESC_CArcaneForgeIngredient_Type = {CONTENT_NO_DEFAULT, 160};
const FieldRecord FIELDS_CArcaneForgeIngredient[] = {
    {u"Count", 17, offsetof(CArcaneForgeIngredient, m_Count), nullptr, nullptr},
    {u"Type", 10, offsetof(CArcaneForgeIngredient, m_Type), &DESC_CArcaneForgeIngredient_Type, nullptr},
    {nullptr, 37, offsetof(CArcaneForgeIngredient, m_TypePart), &DESC_CArcaneForgeIngredient_TypePart, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredient = {148, u"Ingderient", 0, sizeof(CArcaneForgeIngredient), ContentConstruct<CArcaneForgeIngredient>, ContentFieldCount(FIELDS_CArcaneForgeIngredient), FIELDS_CArcaneForgeIngredient};

const EnumDesc DESC_CArcaneForgeIngredientAttributes_ItemType = {CONTENT_NO_DEFAULT, 126};
const PolyAlternative ALTS_CArcaneForgeIngredientAttributes_ItemTypePart[] = {{u"Armor", &RECORD_CArcaneForgeIngredientAttributesArmor}, {u"Back", nullptr}, {u"Bag", nullptr}, {u"Consumable", nullptr}, {u"Container", nullptr}, {u"CraftingMaterial", nullptr}, {u"Gathering", nullptr}, {u"Gizmo", nullptr}, {u"Key", nullptr}, {u"MiniDeck", nullptr}, {u"MiniOrder", nullptr}, {u"Minipet", nullptr}, {u"Page", nullptr}, {u"Tool", nullptr}, {u"TraitGuide", nullptr}, {u"Trinket", &RECORD_CArcaneForgeIngredientAttributesTrinket}, {u"Trophy", nullptr}, {u"UpgradeComponent", nullptr}, {u"Weapon", &RECORD_CArcaneForgeIngredientAttributesWeapon}};
const PolyDesc DESC_CArcaneForgeIngredientAttributes_ItemTypePart = {u"ItemType", 19, ALTS_CArcaneForgeIngredientAttributes_ItemTypePart};
const EnumDesc DESC_CArcaneForgeIngredientAttributes_ItemRarity = {CONTENT_NO_DEFAULT, 122};
const FieldRecord FIELDS_CArcaneForgeIngredientAttributes[] = {
    {u"ItemRarity", 10, offsetof(CArcaneForgeIngredientAttributes, m_ItemRarity), &DESC_CArcaneForgeIngredientAttributes_ItemRarity, nullptr},
    {u"ItemType", 10, offsetof(CArcaneForgeIngredientAttributes, m_ItemType), &DESC_CArcaneForgeIngredientAttributes_ItemType, nullptr},
    {nullptr, 37, offsetof(CArcaneForgeIngredientAttributes, m_ItemTypePart), &DESC_CArcaneForgeIngredientAttributes_ItemTypePart, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredientAttributes = {148, u"ArcaneForgeIngredientAttributes", 0, sizeof(CArcaneForgeIngredientAttributes), ContentConstruct<CArcaneForgeIngredientAttributes>, ContentFieldCount(FIELDS_CArcaneForgeIngredientAttributes), FIELDS_CArcaneForgeIngredientAttributes};

const EnumDesc DESC_CArcaneForgeIngredientAttributesArmor_WeightClass = {CONTENT_NO_DEFAULT, 13};
const EnumDesc DESC_CArcaneForgeIngredientAttributesArmor_Type = {CONTENT_NO_DEFAULT, 12};
const FieldRecord FIELDS_CArcaneForgeIngredientAttributesArmor[] = {
    {u"Type", 10, offsetof(CArcaneForgeIngredientAttributesArmor, m_Type), &DESC_CArcaneForgeIngredientAttributesArmor_Type, nullptr},
    {u"WeightClass", 10, offsetof(CArcaneForgeIngredientAttributesArmor, m_WeightClass), &DESC_CArcaneForgeIngredientAttributesArmor_WeightClass, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredientAttributesArmor = {148, u"ArcaneForgeIngredientAttributesArmor", 0, sizeof(CArcaneForgeIngredientAttributesArmor), ContentConstruct<CArcaneForgeIngredientAttributesArmor>, ContentFieldCount(FIELDS_CArcaneForgeIngredientAttributesArmor), FIELDS_CArcaneForgeIngredientAttributesArmor};

const EnumDesc DESC_CArcaneForgeIngredientAttributesTrinket_Type = {CONTENT_NO_DEFAULT, 248};
const FieldRecord FIELDS_CArcaneForgeIngredientAttributesTrinket[] = {
    {u"Type", 10, offsetof(CArcaneForgeIngredientAttributesTrinket, m_Type), &DESC_CArcaneForgeIngredientAttributesTrinket_Type, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredientAttributesTrinket = {148, u"ArcaneForgeIngredientAttributesTrinket", 0, sizeof(CArcaneForgeIngredientAttributesTrinket), ContentConstruct<CArcaneForgeIngredientAttributesTrinket>, ContentFieldCount(FIELDS_CArcaneForgeIngredientAttributesTrinket), FIELDS_CArcaneForgeIngredientAttributesTrinket};

const EnumDesc DESC_CArcaneForgeIngredientAttributesWeapon_Type = {CONTENT_NO_DEFAULT, 253};
const FieldRecord FIELDS_CArcaneForgeIngredientAttributesWeapon[] = {
    {u"Type", 10, offsetof(CArcaneForgeIngredientAttributesWeapon, m_Type), &DESC_CArcaneForgeIngredientAttributesWeapon_Type, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredientAttributesWeapon = {148, u"ArcaneForgeIngredientAttributesWeapon", 0, sizeof(CArcaneForgeIngredientAttributesWeapon), ContentConstruct<CArcaneForgeIngredientAttributesWeapon>, ContentFieldCount(FIELDS_CArcaneForgeIngredientAttributesWeapon), FIELDS_CArcaneForgeIngredientAttributesWeapon};

const RefDesc DESC_CArcaneForgeIngredientItem_Item = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CArcaneForgeIngredientItem[] = {
    {u"Item", 25, offsetof(CArcaneForgeIngredientItem, m_Item), &DESC_CArcaneForgeIngredientItem_Item, nullptr},
};
const TypeRecord RECORD_CArcaneForgeIngredientItem = {148, u"ArcaneForgeIngredientItem", 0, sizeof(CArcaneForgeIngredientItem), ContentConstruct<CArcaneForgeIngredientItem>, ContentFieldCount(FIELDS_CArcaneForgeIngredientItem), FIELDS_CArcaneForgeIngredientItem};

const PolyAlternative ALTS_CObjective_TypePart[] = {{u"BreakMorale", &RECORD_CObjectiveBreakMorale}, {u"CaptureLocation", &RECORD_CObjectiveCaptureLocation}, {u"Counter", &RECORD_CObjectiveCounter}, {u"CountKillsEnemy", &RECORD_CObjectiveCountKillsEnemy}, {u"CollectItems", &RECORD_CObjectiveCollectItems}, {u"Cull", &RECORD_CObjectiveCull}, {u"DefendPlacedGadget", &RECORD_CObjectiveDefendPlacedGadget}, {u"DefendSpawnedGadget", &RECORD_CObjectiveDefendSpawnedGadgets}, {u"DestroyPlacedGadget", &RECORD_CObjectiveDestroyPlacedGadget}, {u"DestroySpawnedGadget", &RECORD_CObjectiveDestroySpawnedGadgets}, {u"Escort", &RECORD_CObjectiveEscort}, {u"EventStatus", &RECORD_CObjectiveEventStatus}, {u"InteractWithGadget", &RECORD_CObjectiveInteractWithGadget}, {u"Intimidate", &RECORD_CObjectiveIntimidate}, {u"IntimidateScaled", &RECORD_CObjectiveIntimidateScaled}, {u"Manual", nullptr}, {u"RepairPlacedGadget", &RECORD_CObjectiveRepairPlacedGadget}, {u"Timer", &RECORD_CObjectiveTimer}, {u"Tripwire", &RECORD_CObjectiveTripwire}, {u"TvtHold", &RECORD_CObjectiveTvtHold}, {u"TvtOrbResetTimer", &RECORD_CObjectiveTvtOrbResetTimer}, {u"TvtUpgrade", &RECORD_CObjectiveTvtUpgrade}};
const PolyDesc DESC_CObjective_TypePart = {u"Type", 22, ALTS_CObjective_TypePart};
const EnumDesc DESC_CObjective_Type = {CONTENT_NO_DEFAULT, 161};
const FieldRecord FIELDS_CObjective[] = {
    {u"Type", 10, offsetof(CObjective, m_Type), &DESC_CObjective_Type, nullptr},
    {nullptr, 37, offsetof(CObjective, m_TypePart), &DESC_CObjective_TypePart, nullptr},
};
const TypeRecord RECORD_CObjective = {148, u"Objective", 0, sizeof(CObjective), ContentConstruct<CObjective>, ContentFieldCount(FIELDS_CObjective), FIELDS_CObjective};

const RefArrayDesc DESC_CObjectiveBreakMorale_CarryOverSpawn = {u"Name", {&RECORD_CSpawnDef, 0}};
const PolyAlternative ALTS_CObjectiveBreakMorale_TypePart[] = {{u"Spawn", &RECORD_SpawnListRecord}, {u"Species", &RECORD_SpeciesListRecord}, {u"Family", &RECORD_FamilyRecord}, {u"FamilyGroup", &RECORD_FamilyGroupRecord}};
const PolyDesc DESC_CObjectiveBreakMorale_TypePart = {u"Type", 4, ALTS_CObjectiveBreakMorale_TypePart};
const EnumDesc DESC_CObjectiveBreakMorale_Type = {CONTENT_NO_DEFAULT, 162};
const FlagsDesc DESC_CObjectiveBreakMorale_Flags = {163};
const FieldRecord FIELDS_CObjectiveBreakMorale[] = {
    {u"CarryOverSpawn", 1, offsetof(CObjectiveBreakMorale, m_CarryOverSpawn), &DESC_CObjectiveBreakMorale_CarryOverSpawn, nullptr},
    {u"Count", 17, offsetof(CObjectiveBreakMorale, m_Count), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveBreakMorale, m_Flags), &DESC_CObjectiveBreakMorale_Flags, nullptr},
    {u"TextName", 48, offsetof(CObjectiveBreakMorale, m_TextName), nullptr, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveBreakMorale, m_TextObjective), nullptr, nullptr},
    {u"Type", 10, offsetof(CObjectiveBreakMorale, m_Type), &DESC_CObjectiveBreakMorale_Type, nullptr},
    {nullptr, 37, offsetof(CObjectiveBreakMorale, m_TypePart), &DESC_CObjectiveBreakMorale_TypePart, nullptr},
};
const TypeRecord RECORD_CObjectiveBreakMorale = {148, u"ObjectiveBreakMorale", 0, sizeof(CObjectiveBreakMorale), ContentConstruct<CObjectiveBreakMorale>, ContentFieldCount(FIELDS_CObjectiveBreakMorale), FIELDS_CObjectiveBreakMorale};

const RefDesc DESC_CObjectiveCaptureLocation_CapturePoint = {&RECORD_CPlacedGadgetDef, 0};
const RefDesc DESC_CObjectiveCaptureLocation_Team = {&RECORD_CTeamDef, 0};
const FlagsDesc DESC_CObjectiveCaptureLocation_Flags = {164};
const FieldRecord FIELDS_CObjectiveCaptureLocation[] = {
    {u"CapturePoint", 25, offsetof(CObjectiveCaptureLocation, m_CapturePoint), &DESC_CObjectiveCaptureLocation_CapturePoint, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveCaptureLocation, m_TextObjective), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveCaptureLocation, m_Flags), &DESC_CObjectiveCaptureLocation_Flags, nullptr},
    {u"Team", 25, offsetof(CObjectiveCaptureLocation, m_Team), &DESC_CObjectiveCaptureLocation_Team, nullptr},
};
const TypeRecord RECORD_CObjectiveCaptureLocation = {148, u"ObjectiveCaptureLocation", 0, sizeof(CObjectiveCaptureLocation), ContentConstruct<CObjectiveCaptureLocation>, ContentFieldCount(FIELDS_CObjectiveCaptureLocation), FIELDS_CObjectiveCaptureLocation};

const RefDesc DESC_CObjectiveCollectItems_Item = {&RECORD_CItemDef, 0};
const RefDesc DESC_CObjectiveCollectItems_Species = {&RECORD_CSpeciesDef, 0};
const RefDesc DESC_CObjectiveCollectItems_Trigger = {&RECORD_CTriggerDef, REF_OPTIONAL};
const FlagsDesc DESC_CObjectiveCollectItems_Flags = {165};
const FieldRecord FIELDS_CObjectiveCollectItems[] = {
    {u"Flags", 14, offsetof(CObjectiveCollectItems, m_Flags), &DESC_CObjectiveCollectItems_Flags, nullptr},
    {u"CountGoal", 17, offsetof(CObjectiveCollectItems, m_CountGoal), nullptr, nullptr},
    {u"Item", 25, offsetof(CObjectiveCollectItems, m_Item), &DESC_CObjectiveCollectItems_Item, nullptr},
    {u"Species", 25, offsetof(CObjectiveCollectItems, m_Species), &DESC_CObjectiveCollectItems_Species, nullptr},
    {u"TextCountdown", 48, offsetof(CObjectiveCollectItems, m_TextCountdown), nullptr, nullptr},
    {u"TimeComplete", 49, offsetof(CObjectiveCollectItems, m_TimeComplete), nullptr, nullptr},
    {u"Trigger", 25, offsetof(CObjectiveCollectItems, m_Trigger), &DESC_CObjectiveCollectItems_Trigger, nullptr},
};
const TypeRecord RECORD_CObjectiveCollectItems = {148, u"ObjectiveCollectItems", 0, sizeof(CObjectiveCollectItems), ContentConstruct<CObjectiveCollectItems>, ContentFieldCount(FIELDS_CObjectiveCollectItems), FIELDS_CObjectiveCollectItems};

const StructDesc DESC_CObjectiveCounter_SituationDecrement = {&RECORD_CSituation};
const StructDesc DESC_CObjectiveCounter_SituationIncrement = {&RECORD_CSituation};
const FlagsDesc DESC_CObjectiveCounter_Flags = {166};
const FieldRecord FIELDS_CObjectiveCounter[] = {
    {u"CountGoal", 17, offsetof(CObjectiveCounter, m_CountGoal), nullptr, nullptr},
    {u"CountScaleFactor", 26, offsetof(CObjectiveCounter, m_CountScaleFactor), nullptr, u"1.0"},
    {u"CountScaleRandom", 17, offsetof(CObjectiveCounter, m_CountScaleRandom), nullptr, u"0"},
    {u"FileProgressIcon", 12, offsetof(CObjectiveCounter, m_FileProgressIcon), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveCounter, m_Flags), &DESC_CObjectiveCounter_Flags, nullptr},
    {u"SituationDecrement", 0, offsetof(CObjectiveCounter, m_SituationDecrement), &DESC_CObjectiveCounter_SituationDecrement, nullptr},
    {u"SituationIncrement", 0, offsetof(CObjectiveCounter, m_SituationIncrement), &DESC_CObjectiveCounter_SituationIncrement, nullptr},
    {u"StartValue", 17, offsetof(CObjectiveCounter, m_StartValue), nullptr, nullptr},
    {u"TextName", 48, offsetof(CObjectiveCounter, m_TextName), nullptr, nullptr},
    {u"TextReward", 48, offsetof(CObjectiveCounter, m_TextReward), nullptr, nullptr},
    {u"TextRewardFail", 48, offsetof(CObjectiveCounter, m_TextRewardFail), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveCounter = {148, u"ObjectiveCounter", 0, sizeof(CObjectiveCounter), ContentConstruct<CObjectiveCounter>, ContentFieldCount(FIELDS_CObjectiveCounter), FIELDS_CObjectiveCounter};

const RefArrayDesc DESC_CObjectiveCountKillsEnemy_CarryOverSpawn = {u"Name", {&RECORD_CSpawnDef, 0}};
const RefDesc DESC_CObjectiveCountKillsEnemy_TriggerForceComplete = {&RECORD_CTriggerDef, REF_OPTIONAL};
const PolyAlternative ALTS_CObjectiveCountKillsEnemy_TypePart[] = {{u"Spawn", &RECORD_SpawnListRecord}, {u"Species", &RECORD_SpeciesListRecord}, {u"Family", &RECORD_FamilyRecord}, {u"FamilyGroup", &RECORD_FamilyGroupRecord}, {u"PlayerTeam", &RECORD_TeamListRecord}};
const PolyDesc DESC_CObjectiveCountKillsEnemy_TypePart = {u"Type", 5, ALTS_CObjectiveCountKillsEnemy_TypePart};
const EnumDesc DESC_CObjectiveCountKillsEnemy_Type = {CONTENT_NO_DEFAULT, 167};
const FlagsDesc DESC_CObjectiveCountKillsEnemy_Flags = {168};
const FieldRecord FIELDS_CObjectiveCountKillsEnemy[] = {
    {u"CarryOverSpawn", 1, offsetof(CObjectiveCountKillsEnemy, m_CarryOverSpawn), &DESC_CObjectiveCountKillsEnemy_CarryOverSpawn, nullptr},
    {u"Count", 17, offsetof(CObjectiveCountKillsEnemy, m_Count), nullptr, nullptr},
    {u"CountScalable", 17, offsetof(CObjectiveCountKillsEnemy, m_CountScalable), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveCountKillsEnemy, m_Flags), &DESC_CObjectiveCountKillsEnemy_Flags, nullptr},
    {u"TextName", 48, offsetof(CObjectiveCountKillsEnemy, m_TextName), nullptr, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveCountKillsEnemy, m_TextObjective), nullptr, nullptr},
    {u"TriggerForceComplete", 25, offsetof(CObjectiveCountKillsEnemy, m_TriggerForceComplete), &DESC_CObjectiveCountKillsEnemy_TriggerForceComplete, nullptr},
    {u"Type", 10, offsetof(CObjectiveCountKillsEnemy, m_Type), &DESC_CObjectiveCountKillsEnemy_Type, nullptr},
    {nullptr, 37, offsetof(CObjectiveCountKillsEnemy, m_TypePart), &DESC_CObjectiveCountKillsEnemy_TypePart, nullptr},
};
const TypeRecord RECORD_CObjectiveCountKillsEnemy = {148, u"ObjectiveCountKillsEnemy", 0, sizeof(CObjectiveCountKillsEnemy), ContentConstruct<CObjectiveCountKillsEnemy>, ContentFieldCount(FIELDS_CObjectiveCountKillsEnemy), FIELDS_CObjectiveCountKillsEnemy};

const FlagsDesc DESC_CObjectiveCull_Flags = {169};
const StructDesc DESC_CObjectiveCull_SpawnList = {&RECORD_SpawnListRecord};
const FieldRecord FIELDS_CObjectiveCull[] = {
    {u"SpawnList", 36, offsetof(CObjectiveCull, m_SpawnList), &DESC_CObjectiveCull_SpawnList, nullptr},
    {u"Flags", 14, offsetof(CObjectiveCull, m_Flags), &DESC_CObjectiveCull_Flags, nullptr},
    {u"TextName", 48, offsetof(CObjectiveCull, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveCull = {148, u"ObjectiveCull", 0, sizeof(CObjectiveCull), ContentConstruct<CObjectiveCull>, ContentFieldCount(FIELDS_CObjectiveCull), FIELDS_CObjectiveCull};

const RefArrayDesc DESC_CObjectiveDefendPlacedGadget_Gadget = {u"Name", {&RECORD_CPlacedGadgetDef, 0}};
const FlagsDesc DESC_CObjectiveDefendPlacedGadget_Flags = {170};
const FieldRecord FIELDS_CObjectiveDefendPlacedGadget[] = {
    {u"Gadget", 1, offsetof(CObjectiveDefendPlacedGadget, m_Gadget), &DESC_CObjectiveDefendPlacedGadget_Gadget, nullptr},
    {u"Flags", 14, offsetof(CObjectiveDefendPlacedGadget, m_Flags), &DESC_CObjectiveDefendPlacedGadget_Flags, nullptr},
    {u"TextName", 48, offsetof(CObjectiveDefendPlacedGadget, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveDefendPlacedGadget = {148, u"ObjectiveDefendPlacedGadget", 0, sizeof(CObjectiveDefendPlacedGadget), ContentConstruct<CObjectiveDefendPlacedGadget>, ContentFieldCount(FIELDS_CObjectiveDefendPlacedGadget), FIELDS_CObjectiveDefendPlacedGadget};

const RefDesc DESC_CObjectiveDefendSpawnedGadgets_Gadget = {&RECORD_CSpawnedGadgetDef, 0};
const FlagsDesc DESC_CObjectiveDefendSpawnedGadgets_Flags = {170};
const FieldRecord FIELDS_CObjectiveDefendSpawnedGadgets[] = {
    {u"Count", 17, offsetof(CObjectiveDefendSpawnedGadgets, m_Count), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveDefendSpawnedGadgets, m_Flags), &DESC_CObjectiveDefendSpawnedGadgets_Flags, nullptr},
    {u"Gadget", 25, offsetof(CObjectiveDefendSpawnedGadgets, m_Gadget), &DESC_CObjectiveDefendSpawnedGadgets_Gadget, nullptr},
};
const TypeRecord RECORD_CObjectiveDefendSpawnedGadgets = {148, u"ObjectiveDefendSpawnedGadgets", 0, sizeof(CObjectiveDefendSpawnedGadgets), ContentConstruct<CObjectiveDefendSpawnedGadgets>, ContentFieldCount(FIELDS_CObjectiveDefendSpawnedGadgets), FIELDS_CObjectiveDefendSpawnedGadgets};

const RefArrayDesc DESC_CObjectiveDestroyPlacedGadget_Gadget = {u"Name", {&RECORD_CPlacedGadgetDef, 0}};
const FlagsDesc DESC_CObjectiveDestroyPlacedGadget_Flags = {170};
const FieldRecord FIELDS_CObjectiveDestroyPlacedGadget[] = {
    {u"Flags", 14, offsetof(CObjectiveDestroyPlacedGadget, m_Flags), &DESC_CObjectiveDestroyPlacedGadget_Flags, nullptr},
    {u"Gadget", 1, offsetof(CObjectiveDestroyPlacedGadget, m_Gadget), &DESC_CObjectiveDestroyPlacedGadget_Gadget, nullptr},
    {u"TextName", 48, offsetof(CObjectiveDestroyPlacedGadget, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveDestroyPlacedGadget = {148, u"ObjectiveDestroyPlacedGadget", 0, sizeof(CObjectiveDestroyPlacedGadget), ContentConstruct<CObjectiveDestroyPlacedGadget>, ContentFieldCount(FIELDS_CObjectiveDestroyPlacedGadget), FIELDS_CObjectiveDestroyPlacedGadget};

const RefDesc DESC_CObjectiveDestroySpawnedGadgets_Gadget = {&RECORD_CSpawnedGadgetDef, 0};
const FlagsDesc DESC_CObjectiveDestroySpawnedGadgets_Flags = {170};
const FieldRecord FIELDS_CObjectiveDestroySpawnedGadgets[] = {
    {u"Flags", 14, offsetof(CObjectiveDestroySpawnedGadgets, m_Flags), &DESC_CObjectiveDestroySpawnedGadgets_Flags, nullptr},
    {u"Count", 17, offsetof(CObjectiveDestroySpawnedGadgets, m_Count), nullptr, nullptr},
    {u"Gadget", 25, offsetof(CObjectiveDestroySpawnedGadgets, m_Gadget), &DESC_CObjectiveDestroySpawnedGadgets_Gadget, nullptr},
};
const TypeRecord RECORD_CObjectiveDestroySpawnedGadgets = {148, u"ObjectiveDestroySpawnedGadgets", 0, sizeof(CObjectiveDestroySpawnedGadgets), ContentConstruct<CObjectiveDestroySpawnedGadgets>, ContentFieldCount(FIELDS_CObjectiveDestroySpawnedGadgets), FIELDS_CObjectiveDestroySpawnedGadgets};

const RefDesc DESC_CObjectiveEscort_Tripwire = {&RECORD_CTripwireDef, 0};
const PolyAlternative ALTS_CObjectiveEscort_TypePart[] = {{u"Spawn", &RECORD_SpawnListRecord}, {u"Species", &RECORD_SpeciesListRecord}, {u"Family", &RECORD_FamilyRecord}, {u"FamilyGroup", &RECORD_FamilyGroupRecord}};
const PolyDesc DESC_CObjectiveEscort_TypePart = {u"Type", 4, ALTS_CObjectiveEscort_TypePart};
const FlagsDesc DESC_CObjectiveEscort_Flags = {172};
const EnumDesc DESC_CObjectiveEscort_Type = {CONTENT_NO_DEFAULT, 171};
const FieldRecord FIELDS_CObjectiveEscort[] = {
    {u"Count", 17, offsetof(CObjectiveEscort, m_Count), nullptr, nullptr},
    {u"CountScalable", 17, offsetof(CObjectiveEscort, m_CountScalable), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveEscort, m_Flags), &DESC_CObjectiveEscort_Flags, nullptr},
    {u"TextName", 48, offsetof(CObjectiveEscort, m_TextName), nullptr, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveEscort, m_TextObjective), nullptr, nullptr},
    {u"TextRewardFail", 48, offsetof(CObjectiveEscort, m_TextRewardFail), nullptr, nullptr},
    {u"TextRewardSuccess", 48, offsetof(CObjectiveEscort, m_TextRewardSuccess), nullptr, nullptr},
    {u"TextTripwire", 48, offsetof(CObjectiveEscort, m_TextTripwire), nullptr, nullptr},
    {u"Type", 10, offsetof(CObjectiveEscort, m_Type), &DESC_CObjectiveEscort_Type, nullptr},
    {u"Tripwire", 25, offsetof(CObjectiveEscort, m_Tripwire), &DESC_CObjectiveEscort_Tripwire, nullptr},
    {nullptr, 37, offsetof(CObjectiveEscort, m_TypePart), &DESC_CObjectiveEscort_TypePart, nullptr},
};
const TypeRecord RECORD_CObjectiveEscort = {148, u"ObjectiveEscort", 0, sizeof(CObjectiveEscort), ContentConstruct<CObjectiveEscort>, ContentFieldCount(FIELDS_CObjectiveEscort), FIELDS_CObjectiveEscort};

const RefArrayDesc DESC_CObjectiveEventStatus_Event = {u"Name", {&RECORD_CEventDef, 0}};
const FlagsDesc DESC_CObjectiveEventStatus_Flags = {173};
const FieldRecord FIELDS_CObjectiveEventStatus[] = {
    {u"Event", 1, offsetof(CObjectiveEventStatus, m_Event), &DESC_CObjectiveEventStatus_Event, nullptr},
    {u"Flags", 14, offsetof(CObjectiveEventStatus, m_Flags), &DESC_CObjectiveEventStatus_Flags, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveEventStatus, m_TextObjective), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveEventStatus = {148, u"ObjectiveEventStatus", 0, sizeof(CObjectiveEventStatus), ContentConstruct<CObjectiveEventStatus>, ContentFieldCount(FIELDS_CObjectiveEventStatus), FIELDS_CObjectiveEventStatus};

const RefArrayDesc DESC_CObjectiveInteractWithGadget_Gadget = {u"Name", {&RECORD_CPlacedGadgetDef, 0}};
const FieldRecord FIELDS_CObjectiveInteractWithGadget[] = {
    {u"Count", 17, offsetof(CObjectiveInteractWithGadget, m_Count), nullptr, nullptr},
    {u"Gadget", 1, offsetof(CObjectiveInteractWithGadget, m_Gadget), &DESC_CObjectiveInteractWithGadget_Gadget, nullptr},
    {u"TextName", 48, offsetof(CObjectiveInteractWithGadget, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveInteractWithGadget = {148, u"ObjectiveInteractWithGadget", 0, sizeof(CObjectiveInteractWithGadget), ContentConstruct<CObjectiveInteractWithGadget>, ContentFieldCount(FIELDS_CObjectiveInteractWithGadget), FIELDS_CObjectiveInteractWithGadget};

const RefDesc DESC_CObjectiveIntimidate_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const FlagsDesc DESC_CObjectiveIntimidate_Flags = {174};
const EnumDesc DESC_CObjectiveIntimidate_GoalType = {4, 175};
const StructDesc DESC_CObjectiveIntimidate_SpawnList = {&RECORD_SpawnListRecord};
const FieldRecord FIELDS_CObjectiveIntimidate[] = {
    {u"SpawnList", 36, offsetof(CObjectiveIntimidate, m_SpawnList), &DESC_CObjectiveIntimidate_SpawnList, nullptr},
    {u"Count", 17, offsetof(CObjectiveIntimidate, m_Count), nullptr, nullptr},
    {u"CountScalable", 17, offsetof(CObjectiveIntimidate, m_CountScalable), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveIntimidate, m_Flags), &DESC_CObjectiveIntimidate_Flags, nullptr},
    {u"GoalType", 10, offsetof(CObjectiveIntimidate, m_GoalType), &DESC_CObjectiveIntimidate_GoalType, nullptr},
    {u"Team", 25, offsetof(CObjectiveIntimidate, m_Team), &DESC_CObjectiveIntimidate_Team, nullptr},
    {u"TextName", 48, offsetof(CObjectiveIntimidate, m_TextName), nullptr, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveIntimidate, m_TextObjective), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveIntimidate = {148, u"ObjectiveIntimidate", 0, sizeof(CObjectiveIntimidate), ContentConstruct<CObjectiveIntimidate>, ContentFieldCount(FIELDS_CObjectiveIntimidate), FIELDS_CObjectiveIntimidate};

const RefDesc DESC_CObjectiveIntimidateScaled_Team = {&RECORD_CTeamDef, REF_OPTIONAL};
const FlagsDesc DESC_CObjectiveIntimidateScaled_Flags = {176};
const EnumDesc DESC_CObjectiveIntimidateScaled_GoalType = {4, 177};
const StructDesc DESC_CObjectiveIntimidateScaled_SpawnList = {&RECORD_SpawnListRecord};
const FieldRecord FIELDS_CObjectiveIntimidateScaled[] = {
    {u"SpawnList", 36, offsetof(CObjectiveIntimidateScaled, m_SpawnList), &DESC_CObjectiveIntimidateScaled_SpawnList, nullptr},
    {u"Count", 17, offsetof(CObjectiveIntimidateScaled, m_Count), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveIntimidateScaled, m_Flags), &DESC_CObjectiveIntimidateScaled_Flags, nullptr},
    {u"GoalType", 10, offsetof(CObjectiveIntimidateScaled, m_GoalType), &DESC_CObjectiveIntimidateScaled_GoalType, nullptr},
    {u"Team", 25, offsetof(CObjectiveIntimidateScaled, m_Team), &DESC_CObjectiveIntimidateScaled_Team, nullptr},
    {u"TextName", 48, offsetof(CObjectiveIntimidateScaled, m_TextName), nullptr, nullptr},
    {u"TextObjective", 48, offsetof(CObjectiveIntimidateScaled, m_TextObjective), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveIntimidateScaled = {148, u"ObjectiveIntimidateScaled", 0, sizeof(CObjectiveIntimidateScaled), ContentConstruct<CObjectiveIntimidateScaled>, ContentFieldCount(FIELDS_CObjectiveIntimidateScaled), FIELDS_CObjectiveIntimidateScaled};

const RefArrayDesc DESC_CObjectiveRepairPlacedGadget_Gadget = {u"Name", {&RECORD_CPlacedGadgetDef, 0}};
const FlagsDesc DESC_CObjectiveRepairPlacedGadget_Flags = {178};
const FieldRecord FIELDS_CObjectiveRepairPlacedGadget[] = {
    {u"Flags", 14, offsetof(CObjectiveRepairPlacedGadget, m_Flags), &DESC_CObjectiveRepairPlacedGadget_Flags, nullptr},
    {u"Gadget", 1, offsetof(CObjectiveRepairPlacedGadget, m_Gadget), &DESC_CObjectiveRepairPlacedGadget_Gadget, nullptr},
};
const TypeRecord RECORD_CObjectiveRepairPlacedGadget = {148, u"ObjectiveRepairPlacedGadget", 0, sizeof(CObjectiveRepairPlacedGadget), ContentConstruct<CObjectiveRepairPlacedGadget>, ContentFieldCount(FIELDS_CObjectiveRepairPlacedGadget), FIELDS_CObjectiveRepairPlacedGadget};

const StructDesc DESC_CObjectiveTimer_Trigger = {&RECORD_CObjectiveTimerTrigger};
const FlagsDesc DESC_CObjectiveTimer_Flags = {179};
const FieldRecord FIELDS_CObjectiveTimer[] = {
    {u"TextOverride", 48, offsetof(CObjectiveTimer, m_TextOverride), nullptr, nullptr},
    {u"Time", 49, offsetof(CObjectiveTimer, m_Time), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveTimer, m_Flags), &DESC_CObjectiveTimer_Flags, nullptr},
    {u"Trigger", 0, offsetof(CObjectiveTimer, m_Trigger), &DESC_CObjectiveTimer_Trigger, nullptr},
};
const TypeRecord RECORD_CObjectiveTimer = {148, u"ObjectiveTimer", 0, sizeof(CObjectiveTimer), ContentConstruct<CObjectiveTimer>, ContentFieldCount(FIELDS_CObjectiveTimer), FIELDS_CObjectiveTimer};

const RefDesc DESC_CObjectiveTimerTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CObjectiveTimerTrigger[] = {
    {u"Name", 25, offsetof(CObjectiveTimerTrigger, m_Name), &DESC_CObjectiveTimerTrigger_Name, nullptr},
    {u"Time", 49, offsetof(CObjectiveTimerTrigger, m_Time), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveTimerTrigger = {148, u"ObjectiveTimerTrigger", 0, sizeof(CObjectiveTimerTrigger), ContentConstruct<CObjectiveTimerTrigger>, ContentFieldCount(FIELDS_CObjectiveTimerTrigger), FIELDS_CObjectiveTimerTrigger};

const PolyAlternative ALTS_CObjectiveTripwire_TypePart[] = {{u"Spawn", &RECORD_SpawnListRecord}, {u"Species", &RECORD_SpeciesListRecord}, {u"Family", &RECORD_FamilyRecord}, {u"FamilyGroup", &RECORD_FamilyGroupRecord}};
const PolyDesc DESC_CObjectiveTripwire_TypePart = {u"Type", 4, ALTS_CObjectiveTripwire_TypePart};
const RefDesc DESC_CObjectiveTripwire_Tripwire = {&RECORD_CTripwireDef, 0};
const FlagsDesc DESC_CObjectiveTripwire_Flags = {181};
const EnumDesc DESC_CObjectiveTripwire_Type = {CONTENT_NO_DEFAULT, 180};
const FieldRecord FIELDS_CObjectiveTripwire[] = {
    {u"Count", 17, offsetof(CObjectiveTripwire, m_Count), nullptr, nullptr},
    {u"Flags", 14, offsetof(CObjectiveTripwire, m_Flags), &DESC_CObjectiveTripwire_Flags, nullptr},
    {u"Type", 10, offsetof(CObjectiveTripwire, m_Type), &DESC_CObjectiveTripwire_Type, nullptr},
    {nullptr, 37, offsetof(CObjectiveTripwire, m_TypePart), &DESC_CObjectiveTripwire_TypePart, nullptr},
    {u"TextName", 48, offsetof(CObjectiveTripwire, m_TextName), nullptr, nullptr},
    {u"TextRewardHeader", 48, offsetof(CObjectiveTripwire, m_TextRewardHeader), nullptr, nullptr},
    {u"Tripwire", 25, offsetof(CObjectiveTripwire, m_Tripwire), &DESC_CObjectiveTripwire_Tripwire, nullptr},
};
const TypeRecord RECORD_CObjectiveTripwire = {148, u"ObjectiveTripwire", 0, sizeof(CObjectiveTripwire), ContentConstruct<CObjectiveTripwire>, ContentFieldCount(FIELDS_CObjectiveTripwire), FIELDS_CObjectiveTripwire};

const RefDesc DESC_CObjectiveTvtHold_TvtObjective = {&RECORD_CTvtObjectiveDef, 0};
const FieldRecord FIELDS_CObjectiveTvtHold[] = {
    {u"TvtObjective", 25, offsetof(CObjectiveTvtHold, m_TvtObjective), &DESC_CObjectiveTvtHold_TvtObjective, nullptr},
};
const TypeRecord RECORD_CObjectiveTvtHold = {148, u"ObjectiveTvtHold", 0, sizeof(CObjectiveTvtHold), ContentConstruct<CObjectiveTvtHold>, ContentFieldCount(FIELDS_CObjectiveTvtHold), FIELDS_CObjectiveTvtHold};

const FieldRecord FIELDS_CObjectiveTvtOrbResetTimer[] = {
    {u"TextOverride", 48, offsetof(CObjectiveTvtOrbResetTimer, m_TextOverride), nullptr, nullptr},
};
const TypeRecord RECORD_CObjectiveTvtOrbResetTimer = {148, u"ObjectiveTvtOrbResetTimer", 0, sizeof(CObjectiveTvtOrbResetTimer), ContentConstruct<CObjectiveTvtOrbResetTimer>, ContentFieldCount(FIELDS_CObjectiveTvtOrbResetTimer), FIELDS_CObjectiveTvtOrbResetTimer};

const RefDesc DESC_CObjectiveTvtUpgrade_TvtObjective = {&RECORD_CTvtObjectiveDef, 0};
const RefDesc DESC_CObjectiveTvtUpgrade_UpgradeLine = {&RECORD_CTvtObjectiveUpgradeLineDef, 0};
const FlagsDesc DESC_CObjectiveTvtUpgrade_Flags = {182};
const FieldRecord FIELDS_CObjectiveTvtUpgrade[] = {
    {u"TvtObjective", 25, offsetof(CObjectiveTvtUpgrade, m_TvtObjective), &DESC_CObjectiveTvtUpgrade_TvtObjective, nullptr},
    {u"UpgradeLine", 25, offsetof(CObjectiveTvtUpgrade, m_UpgradeLine), &DESC_CObjectiveTvtUpgrade_UpgradeLine, nullptr},
    {u"Flags", 14, offsetof(CObjectiveTvtUpgrade, m_Flags), &DESC_CObjectiveTvtUpgrade_Flags, nullptr},
};
const TypeRecord RECORD_CObjectiveTvtUpgrade = {148, u"ObjectiveTvtUpgrade", 0, sizeof(CObjectiveTvtUpgrade), ContentConstruct<CObjectiveTvtUpgrade>, ContentFieldCount(FIELDS_CObjectiveTvtUpgrade), FIELDS_CObjectiveTvtUpgrade};

const FieldRecord FIELDS_CParamDeclare[] = {
    {u"Key", 38, offsetof(CParamDeclare, m_Key), nullptr, nullptr},
    {u"Type", 55, offsetof(CParamDeclare, m_Type), nullptr, nullptr},
};
const TypeRecord RECORD_CParamDeclare = {148, u"ParamDef", 0, sizeof(CParamDeclare), ContentConstruct<CParamDeclare>, ContentFieldCount(FIELDS_CParamDeclare), FIELDS_CParamDeclare};

const FieldRecord FIELDS_CParamValue[] = {
    {u"Key", 38, offsetof(CParamValue, m_Key), nullptr, nullptr},
    {u"Value", 56, offsetof(CParamValue, m_Value), &PARAM_TYPE_DESC, nullptr},
};
const TypeRecord RECORD_CParamValue = {148, u"ParamValue", 0, sizeof(CParamValue), ContentConstruct<CParamValue>, ContentFieldCount(FIELDS_CParamValue), FIELDS_CParamValue};

const FieldRecord FIELDS_CPoint3f[] = {
    {u"Point", 32, offsetof(CPoint3f, m_Point), nullptr, nullptr},
};
const TypeRecord RECORD_CPoint3f = {148, u"Point", 0, sizeof(CPoint3f), ContentConstruct<CPoint3f>, ContentFieldCount(FIELDS_CPoint3f), FIELDS_CPoint3f};

const RefDesc DESC_CProfessionTraitLine_BuffSkill = {&RECORD_CSkillDef, 0};
const RefArrayDesc DESC_CProfessionTraitLine_MajorTrait = {u"Name", {&RECORD_CTraitDef, 0}};
const RefArrayDesc DESC_CProfessionTraitLine_MinorTrait = {u"Name", {&RECORD_CTraitDef, 0}};
const RefArrayDesc DESC_CProfessionTraitLine_DefaultMajorTrait = {u"Name", {&RECORD_CTraitDef, 0}};
const EnumDesc DESC_CProfessionTraitLine_LineType = {CONTENT_NO_DEFAULT, 241};
const FieldRecord FIELDS_CProfessionTraitLine[] = {
    {u"BuffSkill", 25, offsetof(CProfessionTraitLine, m_BuffSkill), &DESC_CProfessionTraitLine_BuffSkill, nullptr},
    {u"LineType", 10, offsetof(CProfessionTraitLine, m_LineType), &DESC_CProfessionTraitLine_LineType, nullptr},
    {u"MajorTrait", 1, offsetof(CProfessionTraitLine, m_MajorTrait), &DESC_CProfessionTraitLine_MajorTrait, nullptr},
    {u"MinorTrait", 1, offsetof(CProfessionTraitLine, m_MinorTrait), &DESC_CProfessionTraitLine_MinorTrait, nullptr},
    {u"DefaultMajorTrait", 1, offsetof(CProfessionTraitLine, m_DefaultMajorTrait), &DESC_CProfessionTraitLine_DefaultMajorTrait, nullptr},
    {u"DefaultTraitPoints", 17, offsetof(CProfessionTraitLine, m_DefaultTraitPoints), nullptr, nullptr},
};
const TypeRecord RECORD_CProfessionTraitLine = {148, u"CProfessionTraitLine", 0, sizeof(CProfessionTraitLine), ContentConstruct<CProfessionTraitLine>, ContentFieldCount(FIELDS_CProfessionTraitLine), FIELDS_CProfessionTraitLine};

const StructDesc DESC_CProgressBit_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CProgressBit[] = {
    {u"Param", 0, offsetof(CProgressBit, m_Param), &DESC_CProgressBit_Param, nullptr},
};
const TypeRecord RECORD_CProgressBit = {148, u"ProgressBit", 0, sizeof(CProgressBit), ContentConstruct<CProgressBit>, ContentFieldCount(FIELDS_CProgressBit), FIELDS_CProgressBit};

const StructDesc DESC_CProgressBitMask_Bit = {&RECORD_CProgressBitMaskBit};
const FieldRecord FIELDS_CProgressBitMask[] = {
    {u"CompleteCount", 17, offsetof(CProgressBitMask, m_CompleteCount), nullptr, nullptr},
    {u"Bit", 0, offsetof(CProgressBitMask, m_Bit), &DESC_CProgressBitMask_Bit, nullptr},
};
const TypeRecord RECORD_CProgressBitMask = {148, u"Bit", 0, sizeof(CProgressBitMask), ContentConstruct<CProgressBitMask>, ContentFieldCount(FIELDS_CProgressBitMask), FIELDS_CProgressBitMask};

const StructDesc DESC_CProgressBitMaskBit_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CProgressBitMaskBit[] = {
    {u"Name", 38, offsetof(CProgressBitMaskBit, m_Name), nullptr, nullptr},
    {u"Param", 0, offsetof(CProgressBitMaskBit, m_Param), &DESC_CProgressBitMaskBit_Param, nullptr},
};
const TypeRecord RECORD_CProgressBitMaskBit = {148, u"MaskBit", 0, sizeof(CProgressBitMaskBit), ContentConstruct<CProgressBitMaskBit>, ContentFieldCount(FIELDS_CProgressBitMaskBit), FIELDS_CProgressBitMaskBit};

const StructDesc DESC_CProgressCounter_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CProgressCounter[] = {
    {u"Param", 0, offsetof(CProgressCounter, m_Param), &DESC_CProgressCounter_Param, nullptr},
    {u"ValueMax", 17, offsetof(CProgressCounter, m_ValueMax), nullptr, nullptr},
};
const TypeRecord RECORD_CProgressCounter = {148, u"Counter", 0, sizeof(CProgressCounter), ContentConstruct<CProgressCounter>, ContentFieldCount(FIELDS_CProgressCounter), FIELDS_CProgressCounter};

const RefDesc DESC_CPvpGameConfigStatScore_PvpStat = {&RECORD_CPvpStatDef, 0};
const FlagsDesc DESC_CPvpGameConfigStatScore_Flags = {193};
const FieldRecord FIELDS_CPvpGameConfigStatScore[] = {
    {u"Flags", 14, offsetof(CPvpGameConfigStatScore, m_Flags), &DESC_CPvpGameConfigStatScore_Flags, nullptr},
    {u"PvpStat", 25, offsetof(CPvpGameConfigStatScore, m_PvpStat), &DESC_CPvpGameConfigStatScore_PvpStat, nullptr},
    {u"ScoreValue", 17, offsetof(CPvpGameConfigStatScore, m_ScoreValue), nullptr, nullptr},
};
const TypeRecord RECORD_CPvpGameConfigStatScore = {148, u"PvpGameConfigStatScore", 0, sizeof(CPvpGameConfigStatScore), ContentConstruct<CPvpGameConfigStatScore>, ContentFieldCount(FIELDS_CPvpGameConfigStatScore), FIELDS_CPvpGameConfigStatScore};

const RefDesc DESC_CPvpGameConfigTeam_Name = {&RECORD_CTeamDef, 0};
const FieldRecord FIELDS_CPvpGameConfigTeam[] = {
    {u"Name", 25, offsetof(CPvpGameConfigTeam, m_Name), &DESC_CPvpGameConfigTeam_Name, nullptr},
    {u"StartLocation", 52, offsetof(CPvpGameConfigTeam, m_StartLocation), nullptr, nullptr},
};
const TypeRecord RECORD_CPvpGameConfigTeam = {148, u"PvpGameConfigTeam", 0, sizeof(CPvpGameConfigTeam), ContentConstruct<CPvpGameConfigTeam>, ContentFieldCount(FIELDS_CPvpGameConfigTeam), FIELDS_CPvpGameConfigTeam};

const StructDesc DESC_CQuestGoal_InstanceEntry = {&RECORD_CQuestGoalInstanceEntry};
const RefDesc DESC_CQuestGoal_Map = {&RECORD_CMapDef, 0};
const StructDesc DESC_CQuestGoal_Step = {&RECORD_CQuestStep};
const FieldRecord FIELDS_CQuestGoal[] = {
    {u"Guid", 16, offsetof(CQuestGoal, m_Guid), nullptr, nullptr},
    {u"Id", 17, offsetof(CQuestGoal, m_Id), nullptr, nullptr},
    {u"InstanceEntry", 0, offsetof(CQuestGoal, m_InstanceEntry), &DESC_CQuestGoal_InstanceEntry, nullptr},
    {u"Map", 25, offsetof(CQuestGoal, m_Map), &DESC_CQuestGoal_Map, nullptr},
    {u"Name", 43, offsetof(CQuestGoal, m_Name), nullptr, nullptr},
    {u"TextActive", 48, offsetof(CQuestGoal, m_TextActive), nullptr, nullptr},
    {u"TextComplete", 48, offsetof(CQuestGoal, m_TextComplete), nullptr, nullptr},
    {u"TextMapLoad", 48, offsetof(CQuestGoal, m_TextMapLoad), nullptr, nullptr},
    {u"Step", 0, offsetof(CQuestGoal, m_Step), &DESC_CQuestGoal_Step, nullptr},
};
const TypeRecord RECORD_CQuestGoal = {148, u"QuestGoal", 0, sizeof(CQuestGoal), ContentConstruct<CQuestGoal>, ContentFieldCount(FIELDS_CQuestGoal), FIELDS_CQuestGoal};

const RefDesc DESC_CQuestGoalInstanceEntry_Name = {&RECORD_CInstanceEntryDef, 0};
const FieldRecord FIELDS_CQuestGoalInstanceEntry[] = {
    {u"Name", 25, offsetof(CQuestGoalInstanceEntry, m_Name), &DESC_CQuestGoalInstanceEntry_Name, nullptr},
};
const TypeRecord RECORD_CQuestGoalInstanceEntry = {148, u"QuestGoalInstanceEntry", 0, sizeof(CQuestGoalInstanceEntry), ContentConstruct<CQuestGoalInstanceEntry>, ContentFieldCount(FIELDS_CQuestGoalInstanceEntry), FIELDS_CQuestGoalInstanceEntry};

const StructDesc DESC_CQuestGoalObjectivesStep_Objective = {&RECORD_CObjective};
const FieldRecord FIELDS_CQuestGoalObjectivesStep[] = {
    {u"QuestStep", 38, offsetof(CQuestGoalObjectivesStep, m_QuestStep), nullptr, nullptr},
    {u"Objective", 36, offsetof(CQuestGoalObjectivesStep, m_Objective), &DESC_CQuestGoalObjectivesStep_Objective, nullptr},
};
const TypeRecord RECORD_CQuestGoalObjectivesStep = {148, u"QuestObjectivesStep", 0, sizeof(CQuestGoalObjectivesStep), ContentConstruct<CQuestGoalObjectivesStep>, ContentFieldCount(FIELDS_CQuestGoalObjectivesStep), FIELDS_CQuestGoalObjectivesStep};

const RefDesc DESC_CQuestItemReward_Item = {&RECORD_CItemDef, 0};
const EnumDesc DESC_CQuestItemReward_Profession = {10, 38};
const EnumDesc DESC_CQuestItemReward_Type = {CONTENT_NO_DEFAULT, 195};
const FieldRecord FIELDS_CQuestItemReward[] = {
    {u"Count", 17, offsetof(CQuestItemReward, m_Count), nullptr, u"1"},
    {u"Type", 10, offsetof(CQuestItemReward, m_Type), &DESC_CQuestItemReward_Type, nullptr},
    {u"Item", 25, offsetof(CQuestItemReward, m_Item), &DESC_CQuestItemReward_Item, nullptr},
    {u"Profession", 10, offsetof(CQuestItemReward, m_Profession), &DESC_CQuestItemReward_Profession, nullptr},
};
const TypeRecord RECORD_CQuestItemReward = {148, u"QuestItemReward", 0, sizeof(CQuestItemReward), ContentConstruct<CQuestItemReward>, ContentFieldCount(FIELDS_CQuestItemReward), FIELDS_CQuestItemReward};

const FieldRecord FIELDS_CQuestObjectiveLevelUp[] = {
    {u"Level", 17, offsetof(CQuestObjectiveLevelUp, m_Level), nullptr, nullptr},
    {u"TimeMax", 49, offsetof(CQuestObjectiveLevelUp, m_TimeMax), nullptr, nullptr},
    {u"TimeMin", 49, offsetof(CQuestObjectiveLevelUp, m_TimeMin), nullptr, nullptr},
};
const TypeRecord RECORD_CQuestObjectiveLevelUp = {148, u"QuestObjectiveLevelUp", 0, sizeof(CQuestObjectiveLevelUp), ContentConstruct<CQuestObjectiveLevelUp>, ContentFieldCount(FIELDS_CQuestObjectiveLevelUp), FIELDS_CQuestObjectiveLevelUp};

const StructDesc DESC_CQuestStep_ObjectiveLevelUp = {&RECORD_CQuestObjectiveLevelUp};
const RefDesc DESC_CQuestStep_Sector = {&RECORD_CSectorDef, REF_OPTIONAL};
const RefArrayDesc DESC_CQuestStep_StepTrophy = {u"Name", {&RECORD_CItemDef, 0}};
const FlagsDesc DESC_CQuestStep_Flags = {196};
const EnumDesc DESC_CQuestStep_ObjectiveType = {16, 161};
const FieldRecord FIELDS_CQuestStep[] = {
    {u"Flags", 14, offsetof(CQuestStep, m_Flags), &DESC_CQuestStep_Flags, nullptr},
    {u"Id", 17, offsetof(CQuestStep, m_Id), nullptr, nullptr},
    {u"Name", 44, offsetof(CQuestStep, m_Name), nullptr, nullptr},
    {u"ObjectiveType", 10, offsetof(CQuestStep, m_ObjectiveType), &DESC_CQuestStep_ObjectiveType, nullptr},
    {u"ObjectiveLevelUp", 36, offsetof(CQuestStep, m_ObjectiveLevelUp), &DESC_CQuestStep_ObjectiveLevelUp, nullptr},
    {u"Sector", 25, offsetof(CQuestStep, m_Sector), &DESC_CQuestStep_Sector, nullptr},
    {u"TextName", 48, offsetof(CQuestStep, m_TextName), nullptr, nullptr},
    {u"StepTrophy", 1, offsetof(CQuestStep, m_StepTrophy), &DESC_CQuestStep_StepTrophy, nullptr},
};
const TypeRecord RECORD_CQuestStep = {148, u"QuestStep", 0, sizeof(CQuestStep), ContentConstruct<CQuestStep>, ContentFieldCount(FIELDS_CQuestStep), FIELDS_CQuestStep};

const FieldRecord FIELDS_CRailPoint[] = {
    {u"Position", 32, offsetof(CRailPoint, m_Position), nullptr, nullptr},
    {u"Facing", 32, offsetof(CRailPoint, m_Facing), nullptr, nullptr},
    {u"TimeMsOverride", 17, offsetof(CRailPoint, m_TimeMsOverride), nullptr, nullptr},
    {u"SpeedOverride", 17, offsetof(CRailPoint, m_SpeedOverride), nullptr, nullptr},
};
const TypeRecord RECORD_CRailPoint = {148, u"RailPoint", 0, sizeof(CRailPoint), ContentConstruct<CRailPoint>, ContentFieldCount(FIELDS_CRailPoint), FIELDS_CRailPoint};

const RefDesc DESC_CRewardEntry_Name = {&RECORD_CRewardTableDef, 0};
const FieldRecord FIELDS_CRewardEntry[] = {
    {u"LevelRange", 21, offsetof(CRewardEntry, m_LevelRange), nullptr, nullptr},
    {u"Name", 25, offsetof(CRewardEntry, m_Name), &DESC_CRewardEntry_Name, nullptr},
    {u"Probability", 26, offsetof(CRewardEntry, m_Probability), nullptr, nullptr},
    {u"RewardCount", 17, offsetof(CRewardEntry, m_RewardCount), nullptr, nullptr},
};
const TypeRecord RECORD_CRewardEntry = {148, u"RewardEntry", 0, sizeof(CRewardEntry), ContentConstruct<CRewardEntry>, ContentFieldCount(FIELDS_CRewardEntry), FIELDS_CRewardEntry};

const StructDesc DESC_CRewardTableCategory_Loot = {&RECORD_CRewardTableLoot};
const EnumDesc DESC_CRewardTableCategory_CategoryType = {9, 199};
const FieldRecord FIELDS_CRewardTableCategory[] = {
    {u"CategoryType", 10, offsetof(CRewardTableCategory, m_CategoryType), &DESC_CRewardTableCategory_CategoryType, nullptr},
    {u"Loot", 0, offsetof(CRewardTableCategory, m_Loot), &DESC_CRewardTableCategory_Loot, nullptr},
    {u"WeightSum", 17, offsetof(CRewardTableCategory, m_WeightSum), nullptr, nullptr},
};
const TypeRecord RECORD_CRewardTableCategory = {148, u"ItemCategory", 0, sizeof(CRewardTableCategory), ContentConstruct<CRewardTableCategory>, ContentFieldCount(FIELDS_CRewardTableCategory), FIELDS_CRewardTableCategory};

const RefDesc DESC_CRewardTableLoot_Name = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CRewardTableLoot[] = {
    {u"Name", 25, offsetof(CRewardTableLoot, m_Name), &DESC_CRewardTableLoot_Name, nullptr},
    {u"Quantity", 21, offsetof(CRewardTableLoot, m_Quantity), nullptr, nullptr},
    {u"Weight", 17, offsetof(CRewardTableLoot, m_Weight), nullptr, nullptr},
};
const TypeRecord RECORD_CRewardTableLoot = {148, u"Loot", 0, sizeof(CRewardTableLoot), ContentConstruct<CRewardTableLoot>, ContentFieldCount(FIELDS_CRewardTableLoot), FIELDS_CRewardTableLoot};

const RefDesc DESC_CSceneEffect_Name = {&RECORD_CEffectDef, 0};
const FieldRecord FIELDS_CSceneEffect[] = {
    {u"Name", 25, offsetof(CSceneEffect, m_Name), &DESC_CSceneEffect_Name, nullptr},
    {u"Delay", 49, offsetof(CSceneEffect, m_Delay), nullptr, nullptr},
    {u"TargetRole", 17, offsetof(CSceneEffect, m_TargetRole), nullptr, nullptr},
};
const TypeRecord RECORD_CSceneEffect = {148, u"Effect", 0, sizeof(CSceneEffect), ContentConstruct<CSceneEffect>, ContentFieldCount(FIELDS_CSceneEffect), FIELDS_CSceneEffect};

const RefDesc DESC_CSceneEmote_Name = {&RECORD_CEmoteDef, 0};
const FieldRecord FIELDS_CSceneEmote[] = {
    {u"Name", 25, offsetof(CSceneEmote, m_Name), &DESC_CSceneEmote_Name, nullptr},
    {u"Delay", 49, offsetof(CSceneEmote, m_Delay), nullptr, nullptr},
    {u"SourceRole", 17, offsetof(CSceneEmote, m_SourceRole), nullptr, nullptr},
    {u"TargetRole", 17, offsetof(CSceneEmote, m_TargetRole), nullptr, u"-1"},
};
const TypeRecord RECORD_CSceneEmote = {148, u"Emote", 0, sizeof(CSceneEmote), ContentConstruct<CSceneEmote>, ContentFieldCount(FIELDS_CSceneEmote), FIELDS_CSceneEmote};

const RefDesc DESC_CSceneFacing_TargetLocation = {&RECORD_CLocationDef, REF_OPTIONAL};
const EnumDesc DESC_CSceneFacing_Type = {CONTENT_NO_DEFAULT, 201};
const FieldRecord FIELDS_CSceneFacing[] = {
    {u"Delay", 49, offsetof(CSceneFacing, m_Delay), nullptr, nullptr},
    {u"Type", 10, offsetof(CSceneFacing, m_Type), &DESC_CSceneFacing_Type, nullptr},
    {u"SourceRole", 17, offsetof(CSceneFacing, m_SourceRole), nullptr, nullptr},
    {u"TargetCharacter", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
    {u"TargetLocation", 25, offsetof(CSceneFacing, m_TargetLocation), &DESC_CSceneFacing_TargetLocation, nullptr},
    {u"TargetRole", 17, offsetof(CSceneFacing, m_TargetRole), nullptr, u"-1"},
};
const TypeRecord RECORD_CSceneFacing = {148, u"Facing", 0, sizeof(CSceneFacing), ContentConstruct<CSceneFacing>, ContentFieldCount(FIELDS_CSceneFacing), FIELDS_CSceneFacing};

const FieldRecord FIELDS_CSceneRole[] = {
    {u"Id", 17, offsetof(CSceneRole, m_Id), nullptr, nullptr},
    {u"Creature", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
};
const TypeRecord RECORD_CSceneRole = {148, u"Role", 0, sizeof(CSceneRole), ContentConstruct<CSceneRole>, ContentFieldCount(FIELDS_CSceneRole), FIELDS_CSceneRole};

const StructDesc DESC_CSceneStep_Effect = {&RECORD_CSceneEffect};
const StructDesc DESC_CSceneStep_Emote = {&RECORD_CSceneEmote};
const StructDesc DESC_CSceneStep_Facing = {&RECORD_CSceneFacing};
const StructDesc DESC_CSceneStep_Trigger = {&RECORD_CSceneTrigger};
const EnumDesc DESC_CSceneStep_Type = {CONTENT_NO_DEFAULT, 203};
const FieldRecord FIELDS_CSceneStep[] = {
    {u"Type", 10, offsetof(CSceneStep, m_Type), &DESC_CSceneStep_Type, nullptr},
    {u"Role", 17, offsetof(CSceneStep, m_Role), nullptr, nullptr},
    {u"TextLine", 48, offsetof(CSceneStep, m_TextLine), nullptr, nullptr},
    {u"Duration", 49, offsetof(CSceneStep, m_Duration), nullptr, nullptr},
    {u"Effect", 0, offsetof(CSceneStep, m_Effect), &DESC_CSceneStep_Effect, nullptr},
    {u"Emote", 0, offsetof(CSceneStep, m_Emote), &DESC_CSceneStep_Emote, nullptr},
    {u"Facing", 0, offsetof(CSceneStep, m_Facing), &DESC_CSceneStep_Facing, nullptr},
    {u"Trigger", 0, offsetof(CSceneStep, m_Trigger), &DESC_CSceneStep_Trigger, nullptr},
};
const TypeRecord RECORD_CSceneStep = {148, u"Step", 0, sizeof(CSceneStep), ContentConstruct<CSceneStep>, ContentFieldCount(FIELDS_CSceneStep), FIELDS_CSceneStep};

const RefDesc DESC_CSceneTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CSceneTrigger[] = {
    {u"Name", 25, offsetof(CSceneTrigger, m_Name), &DESC_CSceneTrigger_Name, nullptr},
    {u"Delay", 49, offsetof(CSceneTrigger, m_Delay), nullptr, nullptr},
};
const TypeRecord RECORD_CSceneTrigger = {148, u"Trigger", 0, sizeof(CSceneTrigger), ContentConstruct<CSceneTrigger>, ContentFieldCount(FIELDS_CSceneTrigger), FIELDS_CSceneTrigger};

const RefDesc DESC_CScript_Name = {&RECORD_CScriptDef, REF_OPTIONAL};
const StructDesc DESC_CScript_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CScript[] = {
    {u"Name", 25, offsetof(CScript, m_Name), &DESC_CScript_Name, nullptr},
    {u"Param", 0, offsetof(CScript, m_Param), &DESC_CScript_Param, nullptr},
};
const TypeRecord RECORD_CScript = {148, u"Script", 0, sizeof(CScript), ContentConstruct<CScript>, ContentFieldCount(FIELDS_CScript), FIELDS_CScript};

const StructDesc DESC_CScriptActionsBlock_Run = {&RECORD_CScriptRunBlock};
const FieldRecord FIELDS_CScriptActionsBlock[] = {
    {u"Break", 3, offsetof(CScriptActionsBlock, m_Break), nullptr, nullptr},
    {u"Run", 0, offsetof(CScriptActionsBlock, m_Run), &DESC_CScriptActionsBlock_Run, nullptr},
};
const TypeRecord RECORD_CScriptActionsBlock = {148, u"ScriptActionsBlock", 0, sizeof(CScriptActionsBlock), ContentConstruct<CScriptActionsBlock>, ContentFieldCount(FIELDS_CScriptActionsBlock), FIELDS_CScriptActionsBlock};

const StructDesc DESC_CScriptBranchBlock_Conditions = {&RECORD_CConditions};
const StructDesc DESC_CScriptBranchBlock_Actions = {&RECORD_CScriptActionsBlock};
const StructDesc DESC_CScriptBranchBlock_ActionsElse = {&RECORD_CScriptActionsBlock};
const FieldRecord FIELDS_CScriptBranchBlock[] = {
    {u"Conditions", 36, offsetof(CScriptBranchBlock, m_Conditions), &DESC_CScriptBranchBlock_Conditions, nullptr},
    {u"Actions", 36, offsetof(CScriptBranchBlock, m_Actions), &DESC_CScriptBranchBlock_Actions, nullptr},
    {u"ActionsElse", 36, offsetof(CScriptBranchBlock, m_ActionsElse), &DESC_CScriptBranchBlock_ActionsElse, nullptr},
};
const TypeRecord RECORD_CScriptBranchBlock = {148, u"ScriptBranchBlock", 0, sizeof(CScriptBranchBlock), ContentConstruct<CScriptBranchBlock>, ContentFieldCount(FIELDS_CScriptBranchBlock), FIELDS_CScriptBranchBlock};

const StructDesc DESC_CScriptCodeBlock_Loop = {&RECORD_CScriptLoopBlock};
const FieldRecord FIELDS_CScriptCodeBlock[] = {
    {u"Loop", 0, offsetof(CScriptCodeBlock, m_Loop), &DESC_CScriptCodeBlock_Loop, nullptr},
};
const TypeRecord RECORD_CScriptCodeBlock = {148, u"ScriptCodeBlock", 0, sizeof(CScriptCodeBlock), ContentConstruct<CScriptCodeBlock>, ContentFieldCount(FIELDS_CScriptCodeBlock), FIELDS_CScriptCodeBlock};

const PolyAlternative ALTS_CScriptHandler_TypePart[] = {{u"Function", &RECORD_CFunction}, {u"Manual", nullptr}, {u"Situation", &RECORD_CSituation}};
const PolyDesc DESC_CScriptHandler_TypePart = {u"Type", 3, ALTS_CScriptHandler_TypePart};
const StructDesc DESC_CScriptHandler_Code = {&RECORD_CScriptCodeBlock};
const EnumDesc DESC_CScriptHandler_Type = {CONTENT_NO_DEFAULT, 108};
const EnumDesc DESC_CScriptHandler_ResumePolicy = {3, 109};
const FlagsDesc DESC_CScriptHandler_Flags = {107};
const NameArrayDesc DESC_CScriptHandler_HandlerInterruptDisable = {u"Name", 0};
const FieldRecord FIELDS_CScriptHandler[] = {
    {u"Name", 45, offsetof(CScriptHandler, m_Name), nullptr, nullptr},
    {u"Type", 10, offsetof(CScriptHandler, m_Type), &DESC_CScriptHandler_Type, nullptr},
    {u"Flags", 14, offsetof(CScriptHandler, m_Flags), &DESC_CScriptHandler_Flags, nullptr},
    {u"HandlerInterruptDisable", 2, offsetof(CScriptHandler, m_HandlerInterruptDisable), &DESC_CScriptHandler_HandlerInterruptDisable, nullptr},
    {u"ResumePolicy", 10, offsetof(CScriptHandler, m_ResumePolicy), &DESC_CScriptHandler_ResumePolicy, nullptr},
    {nullptr, 37, offsetof(CScriptHandler, m_TypePart), &DESC_CScriptHandler_TypePart, nullptr},
    {u"Code", 36, offsetof(CScriptHandler, m_Code), &DESC_CScriptHandler_Code, nullptr},
};
const TypeRecord RECORD_CScriptHandler = {148, u"ScriptHandler", 0, sizeof(CScriptHandler), ContentConstruct<CScriptHandler>, ContentFieldCount(FIELDS_CScriptHandler), FIELDS_CScriptHandler};

const StructDesc DESC_CScriptLoopBlock_Branch = {&RECORD_CScriptBranchBlock};
const FieldRecord FIELDS_CScriptLoopBlock[] = {
    {u"Count", 17, offsetof(CScriptLoopBlock, m_Count), nullptr, nullptr},
    {u"Branch", 0, offsetof(CScriptLoopBlock, m_Branch), &DESC_CScriptLoopBlock_Branch, nullptr},
};
const TypeRecord RECORD_CScriptLoopBlock = {148, u"ScriptLoopBlock", 0, sizeof(CScriptLoopBlock), ContentConstruct<CScriptLoopBlock>, ContentFieldCount(FIELDS_CScriptLoopBlock), FIELDS_CScriptLoopBlock};

const StructDesc DESC_CScriptRunBlock_Execute = {&RECORD_CActions};
const StructDesc DESC_CScriptRunBlock_Resume = {&RECORD_CActions};
const FieldRecord FIELDS_CScriptRunBlock[] = {
    {u"Execute", 36, offsetof(CScriptRunBlock, m_Execute), &DESC_CScriptRunBlock_Execute, nullptr},
    {u"Resume", 36, offsetof(CScriptRunBlock, m_Resume), &DESC_CScriptRunBlock_Resume, nullptr},
};
const TypeRecord RECORD_CScriptRunBlock = {148, u"ScriptRunBlock", 0, sizeof(CScriptRunBlock), ContentConstruct<CScriptRunBlock>, ContentFieldCount(FIELDS_CScriptRunBlock), FIELDS_CScriptRunBlock};

const StructDesc DESC_CSequenceDef_Track = {&RECORD_CSequenceTrack};
const FieldRecord FIELDS_CSequenceDef[] = {
    {u"Duration", 26, offsetof(CSequenceDef, m_Duration), nullptr, nullptr},
    {u"Track", 0, offsetof(CSequenceDef, m_Track), &DESC_CSequenceDef_Track, nullptr},
};
const TypeRecord RECORD_CSequenceDef = {148, u"SequenceDef", 0, sizeof(CSequenceDef), ContentConstruct<CSequenceDef>, ContentFieldCount(FIELDS_CSequenceDef), FIELDS_CSequenceDef};

const StructDesc DESC_CSequenceTrack_Keyframe = {&RECORD_CSequenceTrackKeyframe};
const FieldRecord FIELDS_CSequenceTrack[] = {
    {u"PropertyPath", 38, offsetof(CSequenceTrack, m_PropertyPath), nullptr, nullptr},
    {u"Keyframe", 0, offsetof(CSequenceTrack, m_Keyframe), &DESC_CSequenceTrack_Keyframe, nullptr},
};
const TypeRecord RECORD_CSequenceTrack = {148, u"Track", 0, sizeof(CSequenceTrack), ContentConstruct<CSequenceTrack>, ContentFieldCount(FIELDS_CSequenceTrack), FIELDS_CSequenceTrack};

const FieldRecord FIELDS_CSequenceTrackKeyframe[] = {
    {u"Start", 26, offsetof(CSequenceTrackKeyframe, m_Start), nullptr, nullptr},
    {u"Duration", 26, offsetof(CSequenceTrackKeyframe, m_Duration), nullptr, nullptr},
    {u"Type", 55, offsetof(CSequenceTrackKeyframe, m_Type), nullptr, nullptr},
    {u"Value", 56, offsetof(CSequenceTrackKeyframe, m_Value), &PARAM_TYPE_DESC, nullptr},
    {u"BlendIn", 26, offsetof(CSequenceTrackKeyframe, m_BlendIn), nullptr, u"0.25"},
    {u"BlendOut", 26, offsetof(CSequenceTrackKeyframe, m_BlendOut), nullptr, u"0.25"},
};
const TypeRecord RECORD_CSequenceTrackKeyframe = {148, u"Keyframe", 0, sizeof(CSequenceTrackKeyframe), ContentConstruct<CSequenceTrackKeyframe>, ContentFieldCount(FIELDS_CSequenceTrackKeyframe), FIELDS_CSequenceTrackKeyframe};

const RefDesc DESC_CSituation_Name = {&RECORD_CSituationDef, 0};
const StructDesc DESC_CSituation_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CSituation[] = {
    {u"Name", 25, offsetof(CSituation, m_Name), &DESC_CSituation_Name, nullptr},
    {u"Param", 0, offsetof(CSituation, m_Param), &DESC_CSituation_Param, nullptr},
};
const TypeRecord RECORD_CSituation = {148, u"Situation", 0, sizeof(CSituation), ContentConstruct<CSituation>, ContentFieldCount(FIELDS_CSituation), FIELDS_CSituation};

const RefArrayDesc DESC_CSkillAbility_SkillAttunement = {u"Name", {&RECORD_CSkillDef, 0}};
const RefDesc DESC_CSkillAbility_BuffWhenReady = {&RECORD_CSkillDef, REF_OPTIONAL};
const RefArrayDesc DESC_CSkillAbility_SkillCombo = {u"Name", {&RECORD_CSkillDef, 0}};
const StructDesc DESC_CSkillAbility_LaunchPoint = {&RECORD_CSkillLaunchPoint};
const StructDesc DESC_CSkillAbility_Script = {&RECORD_CScript};
const StructDesc DESC_CSkillAbility_Tier = {&RECORD_SkillAbilityTierRecord};
const RefDesc DESC_CSkillAbility_SkillToolbelt = {&RECORD_CSkillDef, REF_OPTIONAL};
const EnumDesc DESC_CSkillAbility_Consider = {29, 3};
const FlagsDesc DESC_CSkillAbility_Flags = {2};
const FieldRecord FIELDS_CSkillAbility[] = {
    {u"Animation", 51, offsetof(CSkillAbility, m_Animation), nullptr, nullptr},
    {u"AnimationUnderwater", 51, offsetof(CSkillAbility, m_AnimationUnderwater), nullptr, nullptr},
    {u"AnimationUnderwaterVariant", 51, offsetof(CSkillAbility, m_AnimationUnderwaterVariant), nullptr, nullptr},
    {u"AnimationVariant", 51, offsetof(CSkillAbility, m_AnimationVariant), nullptr, nullptr},
    {u"SkillAttunement", 1, offsetof(CSkillAbility, m_SkillAttunement), &DESC_CSkillAbility_SkillAttunement, nullptr},
    {u"BuffWhenReady", 25, offsetof(CSkillAbility, m_BuffWhenReady), &DESC_CSkillAbility_BuffWhenReady, nullptr},
    {u"SkillCombo", 1, offsetof(CSkillAbility, m_SkillCombo), &DESC_CSkillAbility_SkillCombo, nullptr},
    {u"Consider", 10, offsetof(CSkillAbility, m_Consider), &DESC_CSkillAbility_Consider, nullptr},
    {u"CostResourceMeter", 17, offsetof(CSkillAbility, m_CostResourceMeter), nullptr, nullptr},
    {u"CostEndurance", 26, offsetof(CSkillAbility, m_CostEndurance), nullptr, nullptr},
    {u"EffectiveRadius", 26, offsetof(CSkillAbility, m_EffectiveRadius), nullptr, nullptr},
    {u"FileGroundTargetingDecalValid", 12, offsetof(CSkillAbility, m_FileGroundTargetingDecalValid), nullptr, nullptr},
    {u"FileGroundTargetingDecalInvalid", 12, offsetof(CSkillAbility, m_FileGroundTargetingDecalInvalid), nullptr, nullptr},
    {u"Flags", 14, offsetof(CSkillAbility, m_Flags), &DESC_CSkillAbility_Flags, nullptr},
    {u"LaunchPoint", 36, offsetof(CSkillAbility, m_LaunchPoint), &DESC_CSkillAbility_LaunchPoint, nullptr},
    {u"LoopStepCount", 19, offsetof(CSkillAbility, m_LoopStepCount), nullptr, nullptr},
    {u"LoopStepCountUnderwater", 19, offsetof(CSkillAbility, m_LoopStepCountUnderwater), nullptr, nullptr},
    {u"RechargeTime", 49, offsetof(CSkillAbility, m_RechargeTime), nullptr, nullptr},
    {u"RechargeTimeAll", 49, offsetof(CSkillAbility, m_RechargeTimeAll), nullptr, nullptr},
    {u"Range", 28, offsetof(CSkillAbility, m_Range), nullptr, nullptr},
    {u"Script", 36, offsetof(CSkillAbility, m_Script), &DESC_CSkillAbility_Script, nullptr},
    {u"Tier", 0, offsetof(CSkillAbility, m_Tier), &DESC_CSkillAbility_Tier, nullptr},
    {u"SkillToolbelt", 25, offsetof(CSkillAbility, m_SkillToolbelt), &DESC_CSkillAbility_SkillToolbelt, nullptr},
};
const TypeRecord RECORD_CSkillAbility = {148, u"SkillAbility", 0, sizeof(CSkillAbility), ContentConstruct<CSkillAbility>, ContentFieldCount(FIELDS_CSkillAbility), FIELDS_CSkillAbility};

const StructDesc DESC_CSkillBuff_Tier = {&RECORD_SkillBuffTierRecord};
const EnumDesc DESC_CSkillBuff_StackingType = {2, 25};
const EnumDesc DESC_CSkillBuff_Status = {26, 26};
const EnumDesc DESC_CSkillBuff_Type = {CONTENT_NO_DEFAULT, 28};
const FlagsDesc DESC_CSkillBuff_EvasionFlags = {77};
const FlagsDesc DESC_CSkillBuff_Flags = {22};
const FieldRecord FIELDS_CSkillBuff[] = {
    {u"EvasionFlags", 14, offsetof(CSkillBuff, m_EvasionFlags), &DESC_CSkillBuff_EvasionFlags, nullptr},
    {u"Flags", 14, offsetof(CSkillBuff, m_Flags), &DESC_CSkillBuff_Flags, nullptr},
    {u"StackingType", 10, offsetof(CSkillBuff, m_StackingType), &DESC_CSkillBuff_StackingType, nullptr},
    {u"Status", 10, offsetof(CSkillBuff, m_Status), &DESC_CSkillBuff_Status, nullptr},
    {u"Type", 10, offsetof(CSkillBuff, m_Type), &DESC_CSkillBuff_Type, nullptr},
    {u"Tier", 0, offsetof(CSkillBuff, m_Tier), &DESC_CSkillBuff_Tier, nullptr},
};
const TypeRecord RECORD_CSkillBuff = {148, u"SkillBuff", 0, sizeof(CSkillBuff), ContentConstruct<CSkillBuff>, ContentFieldCount(FIELDS_CSkillBuff), FIELDS_CSkillBuff};

const ParamDesc DESC_CSkillBuffDescriptionBrief_BaseValue = {u"BaseType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_AttributeBonusAttributeValue = {u"AttributeBonusAttributeType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_AttributeBonusMultiplierValue = {u"AttributeBonusMultiplierType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_LevelBonusExponentValue = {u"LevelBonusExponentType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_LevelBonusMultiplierValue = {u"LevelBonusMultiplierType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_DisplayMultiplierValue = {u"DisplayMultiplierType"};
const ParamDesc DESC_CSkillBuffDescriptionBrief_PulsePeriodValue = {u"PulsePeriodType"};
const FieldRecord FIELDS_CSkillBuffDescriptionBrief[] = {
    {u"BaseValue", 56, offsetof(CSkillBuffDescriptionBrief, m_BaseValue), &DESC_CSkillBuffDescriptionBrief_BaseValue, nullptr},
    {u"AttributeBonusAttributeValue", 56, offsetof(CSkillBuffDescriptionBrief, m_AttributeBonusAttributeValue), &DESC_CSkillBuffDescriptionBrief_AttributeBonusAttributeValue, nullptr},
    {u"AttributeBonusMultiplierValue", 56, offsetof(CSkillBuffDescriptionBrief, m_AttributeBonusMultiplierValue), &DESC_CSkillBuffDescriptionBrief_AttributeBonusMultiplierValue, nullptr},
    {u"LevelBonusExponentValue", 56, offsetof(CSkillBuffDescriptionBrief, m_LevelBonusExponentValue), &DESC_CSkillBuffDescriptionBrief_LevelBonusExponentValue, nullptr},
    {u"LevelBonusMultiplierValue", 56, offsetof(CSkillBuffDescriptionBrief, m_LevelBonusMultiplierValue), &DESC_CSkillBuffDescriptionBrief_LevelBonusMultiplierValue, nullptr},
    {u"DisplayMultiplierValue", 56, offsetof(CSkillBuffDescriptionBrief, m_DisplayMultiplierValue), &DESC_CSkillBuffDescriptionBrief_DisplayMultiplierValue, nullptr},
    {u"PulsePeriodValue", 56, offsetof(CSkillBuffDescriptionBrief, m_PulsePeriodValue), &DESC_CSkillBuffDescriptionBrief_PulsePeriodValue, nullptr},
    {u"TextDescription", 48, offsetof(CSkillBuffDescriptionBrief, m_TextDescription), nullptr, nullptr},
    {u"TextName", 48, offsetof(CSkillBuffDescriptionBrief, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_CSkillBuffDescriptionBrief = {148, u"SkillBuffDescriptionBrief", 0, sizeof(CSkillBuffDescriptionBrief), ContentConstruct<CSkillBuffDescriptionBrief>, ContentFieldCount(FIELDS_CSkillBuffDescriptionBrief), FIELDS_CSkillBuffDescriptionBrief};

const EnumDesc DESC_CSkillBuffModifier_AffectedEvaluation = {CONTENT_NO_DEFAULT, 23};
const EnumDesc DESC_CSkillBuffModifier_ScalingFormula = {2, 24};
const FieldRecord FIELDS_CSkillBuffModifier[] = {
    {u"AffectedEvaluation", 10, offsetof(CSkillBuffModifier, m_AffectedEvaluation), &DESC_CSkillBuffModifier_AffectedEvaluation, nullptr},
    {u"BaseAmount", 26, offsetof(CSkillBuffModifier, m_BaseAmount), nullptr, u"0"},
    {u"ScalingFormula", 10, offsetof(CSkillBuffModifier, m_ScalingFormula), &DESC_CSkillBuffModifier_ScalingFormula, nullptr},
    {u"FormulaParameter", 26, offsetof(CSkillBuffModifier, m_FormulaParameter), nullptr, u"0"},
};
const TypeRecord RECORD_CSkillBuffModifier = {148, u"SkillBuffModifier", 0, sizeof(CSkillBuffModifier), ContentConstruct<CSkillBuffModifier>, ContentFieldCount(FIELDS_CSkillBuffModifier), FIELDS_CSkillBuffModifier};

const StructDesc DESC_CSkillDescription_Fact = {&RECORD_CSkillDescriptionFact};
const FieldRecord FIELDS_CSkillDescription[] = {
    {u"Fact", 0, offsetof(CSkillDescription, m_Fact), &DESC_CSkillDescription_Fact, nullptr},
    {u"TextDescription", 48, offsetof(CSkillDescription, m_TextDescription), nullptr, nullptr},
};
const TypeRecord RECORD_CSkillDescription = {148, u"SkillDescription", 0, sizeof(CSkillDescription), ContentConstruct<CSkillDescription>, ContentFieldCount(FIELDS_CSkillDescription), FIELDS_CSkillDescription};

const PolyAlternative ALTS_CSkillDescriptionFact_TypePart[] = {{u"AdjustByAttributeAndLevelHealing", &RECORD_CSkillDescriptionFactDataAdjustByAttributeAndLevel}, {u"AttributeAdjustGood", &RECORD_CSkillDescriptionFactDataAttributeAdjust}, {u"Buff", &RECORD_CSkillDescriptionFactDataBuff}, {u"DistanceBlowout", &RECORD_CSkillDescriptionFactDataDistance}, {u"DistanceKnockback", &RECORD_CSkillDescriptionFactDataDistance}, {u"HealthAdjustHealing", &RECORD_CSkillDescriptionFactDataHealthAdjust}, {u"StrikeDamage", &RECORD_CSkillDescriptionFactDataStrike}, {u"TimeDaze", &RECORD_CSkillDescriptionFactDataTime}, {u"TimeDuration", &RECORD_CSkillDescriptionFactDataTime}, {u"TimeFloat", &RECORD_CSkillDescriptionFactDataTime}, {u"TimeKnockdown", &RECORD_CSkillDescriptionFactDataTime}, {u"TimeSink", &RECORD_CSkillDescriptionFactDataTime}, {u"TimeStun", &RECORD_CSkillDescriptionFactDataTime}};
const PolyDesc DESC_CSkillDescriptionFact_TypePart = {u"Type", 13, ALTS_CSkillDescriptionFact_TypePart};
const EnumDesc DESC_CSkillDescriptionFact_Type = {13, 207};
const FieldRecord FIELDS_CSkillDescriptionFact[] = {
    {u"TextCustomName", 48, offsetof(CSkillDescriptionFact, m_TextCustomName), nullptr, nullptr},
    {u"Type", 10, offsetof(CSkillDescriptionFact, m_Type), &DESC_CSkillDescriptionFact_Type, nullptr},
    {nullptr, 37, offsetof(CSkillDescriptionFact, m_TypePart), &DESC_CSkillDescriptionFact_TypePart, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFact = {148, u"SkillDescriptionFact", 0, sizeof(CSkillDescriptionFact), ContentConstruct<CSkillDescriptionFact>, ContentFieldCount(FIELDS_CSkillDescriptionFact), FIELDS_CSkillDescriptionFact};

const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_BaseValue = {u"BaseType"};
const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_AttributeBonusAttributeValue = {u"AttributeBonusAttributeType"};
const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_AttributeBonusMultiplierValue = {u"AttributeBonusMultiplierType"};
const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_LevelBonusExponentValue = {u"LevelBonusExponentType"};
const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_LevelBonusMultiplierValue = {u"LevelBonusMultiplierType"};
const ParamDesc DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_HitCountValue = {u"HitCountType"};
const FieldRecord FIELDS_CSkillDescriptionFactDataAdjustByAttributeAndLevel[] = {
    {u"BaseValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_BaseValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_BaseValue, nullptr},
    {u"AttributeBonusAttributeValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_AttributeBonusAttributeValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_AttributeBonusAttributeValue, nullptr},
    {u"AttributeBonusMultiplierValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_AttributeBonusMultiplierValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_AttributeBonusMultiplierValue, nullptr},
    {u"LevelBonusExponentValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_LevelBonusExponentValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_LevelBonusExponentValue, nullptr},
    {u"LevelBonusMultiplierValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_LevelBonusMultiplierValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_LevelBonusMultiplierValue, nullptr},
    {u"HitCountValue", 56, offsetof(CSkillDescriptionFactDataAdjustByAttributeAndLevel, m_HitCountValue), &DESC_CSkillDescriptionFactDataAdjustByAttributeAndLevel_HitCountValue, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataAdjustByAttributeAndLevel = {148, u"SkillDescriptionFactDataAdjustByAttributeAndLevel", 0, sizeof(CSkillDescriptionFactDataAdjustByAttributeAndLevel), ContentConstruct<CSkillDescriptionFactDataAdjustByAttributeAndLevel>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataAdjustByAttributeAndLevel), FIELDS_CSkillDescriptionFactDataAdjustByAttributeAndLevel};

const ParamDesc DESC_CSkillDescriptionFactDataAttributeAdjust_AdjustRangeValue = {u"AdjustRangeType"};
const ParamDesc DESC_CSkillDescriptionFactDataAttributeAdjust_AttributeValue = {u"AttributeType"};
const FieldRecord FIELDS_CSkillDescriptionFactDataAttributeAdjust[] = {
    {u"AdjustRangeValue", 56, offsetof(CSkillDescriptionFactDataAttributeAdjust, m_AdjustRangeValue), &DESC_CSkillDescriptionFactDataAttributeAdjust_AdjustRangeValue, nullptr},
    {u"AttributeValue", 56, offsetof(CSkillDescriptionFactDataAttributeAdjust, m_AttributeValue), &DESC_CSkillDescriptionFactDataAttributeAdjust_AttributeValue, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataAttributeAdjust = {148, u"SkillDescriptionFactDataAttributeAdjust", 0, sizeof(CSkillDescriptionFactDataAttributeAdjust), ContentConstruct<CSkillDescriptionFactDataAttributeAdjust>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataAttributeAdjust), FIELDS_CSkillDescriptionFactDataAttributeAdjust};

const ParamDesc DESC_CSkillDescriptionFactDataBuff_ApplyCountValue = {u"ApplyCountType"};
const ParamDesc DESC_CSkillDescriptionFactDataBuff_BuffValue = {u"BuffType"};
const ParamDesc DESC_CSkillDescriptionFactDataBuff_DurationValue = {u"DurationType"};
const ParamDesc DESC_CSkillDescriptionFactDataBuff_TierValue = {u"TierType"};
const FieldRecord FIELDS_CSkillDescriptionFactDataBuff[] = {
    {u"ApplyCountValue", 56, offsetof(CSkillDescriptionFactDataBuff, m_ApplyCountValue), &DESC_CSkillDescriptionFactDataBuff_ApplyCountValue, nullptr},
    {u"BuffValue", 56, offsetof(CSkillDescriptionFactDataBuff, m_BuffValue), &DESC_CSkillDescriptionFactDataBuff_BuffValue, nullptr},
    {u"DurationValue", 56, offsetof(CSkillDescriptionFactDataBuff, m_DurationValue), &DESC_CSkillDescriptionFactDataBuff_DurationValue, nullptr},
    {u"TierValue", 56, offsetof(CSkillDescriptionFactDataBuff, m_TierValue), &DESC_CSkillDescriptionFactDataBuff_TierValue, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataBuff = {148, u"SkillDescriptionFactDataBuff", 0, sizeof(CSkillDescriptionFactDataBuff), ContentConstruct<CSkillDescriptionFactDataBuff>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataBuff), FIELDS_CSkillDescriptionFactDataBuff};

const FieldRecord FIELDS_CSkillDescriptionFactDataDistance[] = {
    {u"Value", 56, offsetof(CSkillDescriptionFactDataDistance, m_Value), &PARAM_TYPE_DESC, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataDistance = {148, u"SkillDescriptionFactDataDistance", 0, sizeof(CSkillDescriptionFactDataDistance), ContentConstruct<CSkillDescriptionFactDataDistance>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataDistance), FIELDS_CSkillDescriptionFactDataDistance};

const ParamDesc DESC_CSkillDescriptionFactDataHealthAdjust_BaseValue = {u"BaseType"};
const ParamDesc DESC_CSkillDescriptionFactDataHealthAdjust_BonusAttributeValue = {u"BonusAttributeType"};
const ParamDesc DESC_CSkillDescriptionFactDataHealthAdjust_BonusMultiplierValue = {u"BonusMultiplierType"};
const ParamDesc DESC_CSkillDescriptionFactDataHealthAdjust_HitCountValue = {u"HitCountType"};
const FieldRecord FIELDS_CSkillDescriptionFactDataHealthAdjust[] = {
    {u"BaseValue", 56, offsetof(CSkillDescriptionFactDataHealthAdjust, m_BaseValue), &DESC_CSkillDescriptionFactDataHealthAdjust_BaseValue, nullptr},
    {u"BonusAttributeValue", 56, offsetof(CSkillDescriptionFactDataHealthAdjust, m_BonusAttributeValue), &DESC_CSkillDescriptionFactDataHealthAdjust_BonusAttributeValue, nullptr},
    {u"BonusMultiplierValue", 56, offsetof(CSkillDescriptionFactDataHealthAdjust, m_BonusMultiplierValue), &DESC_CSkillDescriptionFactDataHealthAdjust_BonusMultiplierValue, nullptr},
    {u"HitCountValue", 56, offsetof(CSkillDescriptionFactDataHealthAdjust, m_HitCountValue), &DESC_CSkillDescriptionFactDataHealthAdjust_HitCountValue, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataHealthAdjust = {148, u"SkillDescriptionFactDataHealthAdjust", 0, sizeof(CSkillDescriptionFactDataHealthAdjust), ContentConstruct<CSkillDescriptionFactDataHealthAdjust>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataHealthAdjust), FIELDS_CSkillDescriptionFactDataHealthAdjust};

const ParamDesc DESC_CSkillDescriptionFactDataStrike_DamageAdjustValue = {u"DamageAdjustType"};
const ParamDesc DESC_CSkillDescriptionFactDataStrike_DamageMultiplyValue = {u"DamageMultiplyType"};
const ParamDesc DESC_CSkillDescriptionFactDataStrike_HitCountValue = {u"HitCountType"};
const FieldRecord FIELDS_CSkillDescriptionFactDataStrike[] = {
    {u"DamageAdjustValue", 56, offsetof(CSkillDescriptionFactDataStrike, m_DamageAdjustValue), &DESC_CSkillDescriptionFactDataStrike_DamageAdjustValue, nullptr},
    {u"DamageMultiplyValue", 56, offsetof(CSkillDescriptionFactDataStrike, m_DamageMultiplyValue), &DESC_CSkillDescriptionFactDataStrike_DamageMultiplyValue, nullptr},
    {u"HitCountValue", 56, offsetof(CSkillDescriptionFactDataStrike, m_HitCountValue), &DESC_CSkillDescriptionFactDataStrike_HitCountValue, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataStrike = {148, u"SkillDescriptionFactDataStrike", 0, sizeof(CSkillDescriptionFactDataStrike), ContentConstruct<CSkillDescriptionFactDataStrike>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataStrike), FIELDS_CSkillDescriptionFactDataStrike};

const FieldRecord FIELDS_CSkillDescriptionFactDataTime[] = {
    {u"Value", 56, offsetof(CSkillDescriptionFactDataTime, m_Value), &PARAM_TYPE_DESC, nullptr},
};
const TypeRecord RECORD_CSkillDescriptionFactDataTime = {148, u"SkillDescriptionFactDataTime", 0, sizeof(CSkillDescriptionFactDataTime), ContentConstruct<CSkillDescriptionFactDataTime>, ContentFieldCount(FIELDS_CSkillDescriptionFactDataTime), FIELDS_CSkillDescriptionFactDataTime};

const RefDesc DESC_CSkillEffect_Name = {&RECORD_CEffectDef, 0};
const EnumDesc DESC_CSkillEffect_ObstacleAttach = {0, 209};
const EnumDesc DESC_CSkillEffect_Orient = {0, 208};
const EnumDesc DESC_CSkillEffect_Type = {17, 210};
const FieldRecord FIELDS_CSkillEffect[] = {
    {u"Name", 25, offsetof(CSkillEffect, m_Name), &DESC_CSkillEffect_Name, nullptr},
    {u"ObstacleAttach", 10, offsetof(CSkillEffect, m_ObstacleAttach), &DESC_CSkillEffect_ObstacleAttach, nullptr},
    {u"ObstacleBone", 51, offsetof(CSkillEffect, m_ObstacleBone), nullptr, nullptr},
    {u"Orient", 10, offsetof(CSkillEffect, m_Orient), &DESC_CSkillEffect_Orient, nullptr},
    {u"Type", 10, offsetof(CSkillEffect, m_Type), &DESC_CSkillEffect_Type, nullptr},
};
const TypeRecord RECORD_CSkillEffect = {148, u"SkillEffect", 0, sizeof(CSkillEffect), ContentConstruct<CSkillEffect>, ContentFieldCount(FIELDS_CSkillEffect), FIELDS_CSkillEffect};

const EnumDesc DESC_CSkillLaunchPoint_Type = {3, 212};
const FieldRecord FIELDS_CSkillLaunchPoint[] = {
    {u"ActionPoint", 51, offsetof(CSkillLaunchPoint, m_ActionPoint), nullptr, nullptr},
    {u"Type", 10, offsetof(CSkillLaunchPoint, m_Type), &DESC_CSkillLaunchPoint_Type, nullptr},
};
const TypeRecord RECORD_CSkillLaunchPoint = {148, u"SkillLaunchPoint", 0, sizeof(CSkillLaunchPoint), ContentConstruct<CSkillLaunchPoint>, ContentFieldCount(FIELDS_CSkillLaunchPoint), FIELDS_CSkillLaunchPoint};

const RefDesc DESC_CSkillPaletteSkill_Name = {&RECORD_CSkillDef, 0};
const RefDesc DESC_CSkillPaletteSkill_BuffSkill = {&RECORD_CSkillDef, REF_OPTIONAL};
const RefDesc DESC_CSkillPaletteSkill_SkillChainSkill = {&RECORD_CSkillDef, REF_OPTIONAL};
const RefDesc DESC_CSkillPaletteSkill_Trait = {&RECORD_CTraitDef, REF_OPTIONAL};
const EnumDesc DESC_CSkillPaletteSkill_WeaponMainhand = {23, 253};
const EnumDesc DESC_CSkillPaletteSkill_WeaponOffhand = {23, 253};
const EnumDesc DESC_CSkillPaletteSkill_GameType = {2, 214};
const EnumDesc DESC_CSkillPaletteSkill_ProfessionState = {9, 40};
const FieldRecord FIELDS_CSkillPaletteSkill[] = {
    {u"Name", 25, offsetof(CSkillPaletteSkill, m_Name), &DESC_CSkillPaletteSkill_Name, nullptr},
    {u"BuffSkill", 25, offsetof(CSkillPaletteSkill, m_BuffSkill), &DESC_CSkillPaletteSkill_BuffSkill, nullptr},
    {u"GameType", 10, offsetof(CSkillPaletteSkill, m_GameType), &DESC_CSkillPaletteSkill_GameType, nullptr},
    {u"Level", 17, offsetof(CSkillPaletteSkill, m_Level), nullptr, u"1"},
    {u"Probability", 26, offsetof(CSkillPaletteSkill, m_Probability), nullptr, u"0"},
    {u"ProfessionState", 10, offsetof(CSkillPaletteSkill, m_ProfessionState), &DESC_CSkillPaletteSkill_ProfessionState, nullptr},
    {u"SkillChainSkill", 25, offsetof(CSkillPaletteSkill, m_SkillChainSkill), &DESC_CSkillPaletteSkill_SkillChainSkill, nullptr},
    {u"SkillChainCount", 17, offsetof(CSkillPaletteSkill, m_SkillChainCount), nullptr, u"1"},
    {u"Trait", 25, offsetof(CSkillPaletteSkill, m_Trait), &DESC_CSkillPaletteSkill_Trait, nullptr},
    {u"WeaponMainhand", 10, offsetof(CSkillPaletteSkill, m_WeaponMainhand), &DESC_CSkillPaletteSkill_WeaponMainhand, nullptr},
    {u"WeaponOffhand", 10, offsetof(CSkillPaletteSkill, m_WeaponOffhand), &DESC_CSkillPaletteSkill_WeaponOffhand, nullptr},
};
const TypeRecord RECORD_CSkillPaletteSkill = {148, u"Skill", 0, sizeof(CSkillPaletteSkill), ContentConstruct<CSkillPaletteSkill>, ContentFieldCount(FIELDS_CSkillPaletteSkill), FIELDS_CSkillPaletteSkill};

const EnumDesc DESC_CSkillPaletteSkillGroup_Profession = {CONTENT_NO_DEFAULT, 38};
const EnumDesc DESC_CSkillPaletteSkillGroup_SlotType = {CONTENT_NO_DEFAULT, 216};
const StructDesc DESC_CSkillPaletteSkillGroup_Skill = {&RECORD_CSkillPaletteSkill};
const FieldRecord FIELDS_CSkillPaletteSkillGroup[] = {
    {u"Profession", 10, offsetof(CSkillPaletteSkillGroup, m_Profession), &DESC_CSkillPaletteSkillGroup_Profession, nullptr},
    {u"SlotType", 10, offsetof(CSkillPaletteSkillGroup, m_SlotType), &DESC_CSkillPaletteSkillGroup_SlotType, nullptr},
    {u"Skill", 0, offsetof(CSkillPaletteSkillGroup, m_Skill), &DESC_CSkillPaletteSkillGroup_Skill, nullptr},
};
const TypeRecord RECORD_CSkillPaletteSkillGroup = {148, u"SkillGroup", 0, sizeof(CSkillPaletteSkillGroup), ContentConstruct<CSkillPaletteSkillGroup>, ContentFieldCount(FIELDS_CSkillPaletteSkillGroup), FIELDS_CSkillPaletteSkillGroup};

const PolyAlternative ALTS_CSpawn_TypePart[] = {{u"Creature", &RECORD_CSpawnCreature}, {u"Gadget", &RECORD_CSpawnGadget}, {u"Item", &RECORD_CSpawnItem}};
const PolyDesc DESC_CSpawn_TypePart = {u"Type", 3, ALTS_CSpawn_TypePart};
const EnumDesc DESC_CSpawn_Type = {CONTENT_NO_DEFAULT, 223};
const FieldRecord FIELDS_CSpawn[] = {
    {u"Count", 17, offsetof(CSpawn, m_Count), nullptr, nullptr},
    {u"Name", 46, offsetof(CSpawn, m_Name), nullptr, nullptr},
    {u"TextName", 48, offsetof(CSpawn, m_TextName), nullptr, nullptr},
    {u"Type", 10, offsetof(CSpawn, m_Type), &DESC_CSpawn_Type, nullptr},
    {u"Weight", 26, offsetof(CSpawn, m_Weight), nullptr, nullptr},
    {nullptr, 37, offsetof(CSpawn, m_TypePart), &DESC_CSpawn_TypePart, nullptr},
};
const TypeRecord RECORD_CSpawn = {148, u"Spawn", 0, sizeof(CSpawn), ContentConstruct<CSpawn>, ContentFieldCount(FIELDS_CSpawn), FIELDS_CSpawn};

const StructDesc DESC_CSpawnCreature_BehaviorHateAdjust = {&RECORD_CBehaviorHateAdjust};
const RefDesc DESC_CSpawnCreature_Chatter = {&RECORD_CChatterDef, REF_OPTIONAL};
const RefDesc DESC_CSpawnCreature_Unlurk = {&RECORD_CLurkDef, REF_OPTIONAL};
const StructDesc DESC_CSpawnCreature_RewardStacking = {&RECORD_CRewardEntry};
const RefDesc DESC_CSpawnCreature_EventRewardEvent = {&RECORD_CEventDef, REF_OPTIONAL};
const StructDesc DESC_CSpawnCreature_RewardEventStacking = {&RECORD_CRewardEntry};
const StructDesc DESC_CSpawnCreature_Script = {&RECORD_CScript};
const RefDesc DESC_CSpawnCreature_Species = {&RECORD_CSpeciesDef, 0};
const StructDesc DESC_CSpawnCreature_SpeciesComposite = {&RECORD_CSpeciesComposite};
const FlagsDesc DESC_CSpawnCreature_Flags = {224};
const FieldRecord FIELDS_CSpawnCreature[] = {
    {u"Guid", 16, offsetof(CSpawnCreature, m_Guid), nullptr, nullptr},
    {u"BehaviorHateAdjust", 0, offsetof(CSpawnCreature, m_BehaviorHateAdjust), &DESC_CSpawnCreature_BehaviorHateAdjust, nullptr},
    {u"Chatter", 25, offsetof(CSpawnCreature, m_Chatter), &DESC_CSpawnCreature_Chatter, nullptr},
    {u"Flags", 14, offsetof(CSpawnCreature, m_Flags), &DESC_CSpawnCreature_Flags, nullptr},
    {u"Level", 19, offsetof(CSpawnCreature, m_Level), nullptr, nullptr},
    {u"Unlurk", 25, offsetof(CSpawnCreature, m_Unlurk), &DESC_CSpawnCreature_Unlurk, nullptr},
    {u"RewardStacking", 0, offsetof(CSpawnCreature, m_RewardStacking), &DESC_CSpawnCreature_RewardStacking, nullptr},
    {u"EventRewardEvent", 25, offsetof(CSpawnCreature, m_EventRewardEvent), &DESC_CSpawnCreature_EventRewardEvent, nullptr},
    {u"RewardEventStacking", 0, offsetof(CSpawnCreature, m_RewardEventStacking), &DESC_CSpawnCreature_RewardEventStacking, nullptr},
    {u"Script", 36, offsetof(CSpawnCreature, m_Script), &DESC_CSpawnCreature_Script, nullptr},
    {u"Species", 25, offsetof(CSpawnCreature, m_Species), &DESC_CSpawnCreature_Species, nullptr},
    {u"SpeciesComposite", 36, offsetof(CSpawnCreature, m_SpeciesComposite), &DESC_CSpawnCreature_SpeciesComposite, nullptr},
    {u"TextInteract", 48, offsetof(CSpawnCreature, m_TextInteract), nullptr, nullptr},
};
const TypeRecord RECORD_CSpawnCreature = {148, u"SpawnCreature", 0, sizeof(CSpawnCreature), ContentConstruct<CSpawnCreature>, ContentFieldCount(FIELDS_CSpawnCreature), FIELDS_CSpawnCreature};

const EnumDesc DESC_CSpawnDailyCycle_Type = {CONTENT_NO_DEFAULT, 220};
const FieldRecord FIELDS_CSpawnDailyCycle[] = {
    {u"StartTime", 50, offsetof(CSpawnDailyCycle, m_StartTime), nullptr, nullptr},
    {u"StopTime", 50, offsetof(CSpawnDailyCycle, m_StopTime), nullptr, nullptr},
    {u"Type", 10, offsetof(CSpawnDailyCycle, m_Type), &DESC_CSpawnDailyCycle_Type, nullptr},
};
const TypeRecord RECORD_CSpawnDailyCycle = {148, u"SpawnDailyCycle", 0, sizeof(CSpawnDailyCycle), ContentConstruct<CSpawnDailyCycle>, ContentFieldCount(FIELDS_CSpawnDailyCycle), FIELDS_CSpawnDailyCycle};

const RefDesc DESC_CSpawnGadget_Gadget = {&RECORD_CSpawnedGadgetDef, 0};
const FieldRecord FIELDS_CSpawnGadget[] = {
    {u"Guid", 16, offsetof(CSpawnGadget, m_Guid), nullptr, nullptr},
    {u"Gadget", 25, offsetof(CSpawnGadget, m_Gadget), &DESC_CSpawnGadget_Gadget, nullptr},
};
const TypeRecord RECORD_CSpawnGadget = {148, u"SpawnGadget", 0, sizeof(CSpawnGadget), ContentConstruct<CSpawnGadget>, ContentFieldCount(FIELDS_CSpawnGadget), FIELDS_CSpawnGadget};

const RefDesc DESC_CSpawnItem_Item = {&RECORD_CItemDef, 0};
const FlagsDesc DESC_CSpawnItem_Flags = {225};
const FieldRecord FIELDS_CSpawnItem[] = {
    {u"Flags", 14, offsetof(CSpawnItem, m_Flags), &DESC_CSpawnItem_Flags, nullptr},
    {u"Guid", 16, offsetof(CSpawnItem, m_Guid), nullptr, nullptr},
    {u"Item", 25, offsetof(CSpawnItem, m_Item), &DESC_CSpawnItem_Item, nullptr},
};
const TypeRecord RECORD_CSpawnItem = {148, u"SpawnItem", 0, sizeof(CSpawnItem), ContentConstruct<CSpawnItem>, ContentFieldCount(FIELDS_CSpawnItem), FIELDS_CSpawnItem};

const StructDesc DESC_CSpawns_Guaranteed = {&RECORD_CSpawn};
const StructDesc DESC_CSpawns_Random = {&RECORD_CSpawn};
const StructDesc DESC_CSpawns_Script = {&RECORD_CScript};
const FieldRecord FIELDS_CSpawns[] = {
    {u"Guaranteed", 0, offsetof(CSpawns, m_Guaranteed), &DESC_CSpawns_Guaranteed, nullptr},
    {u"Random", 0, offsetof(CSpawns, m_Random), &DESC_CSpawns_Random, nullptr},
    {u"RandomCount", 17, offsetof(CSpawns, m_RandomCount), nullptr, nullptr},
    {u"Script", 36, offsetof(CSpawns, m_Script), &DESC_CSpawns_Script, nullptr},
};
const TypeRecord RECORD_CSpawns = {148, u"Spawns", 0, sizeof(CSpawns), ContentConstruct<CSpawns>, ContentFieldCount(FIELDS_CSpawns), FIELDS_CSpawns};

const RefDesc DESC_CSpawnSituation_Name = {&RECORD_CSituationDef, 0};
const StructDesc DESC_CSpawnSituation_Param = {&RECORD_CParamValue};
const FieldRecord FIELDS_CSpawnSituation[] = {
    {u"Name", 25, offsetof(CSpawnSituation, m_Name), &DESC_CSpawnSituation_Name, nullptr},
    {u"Param", 0, offsetof(CSpawnSituation, m_Param), &DESC_CSpawnSituation_Param, nullptr},
};
const TypeRecord RECORD_CSpawnSituation = {148, u"SpawnSituation", 0, sizeof(CSpawnSituation), ContentConstruct<CSpawnSituation>, ContentFieldCount(FIELDS_CSpawnSituation), FIELDS_CSpawnSituation};

const RefDesc DESC_CSpawnTrigger_Name = {&RECORD_CTriggerDef, 0};
const EnumDesc DESC_CSpawnTrigger_Type = {CONTENT_NO_DEFAULT, 222};
const FieldRecord FIELDS_CSpawnTrigger[] = {
    {u"Name", 25, offsetof(CSpawnTrigger, m_Name), &DESC_CSpawnTrigger_Name, nullptr},
    {u"Type", 10, offsetof(CSpawnTrigger, m_Type), &DESC_CSpawnTrigger_Type, nullptr},
};
const TypeRecord RECORD_CSpawnTrigger = {148, u"SpawnTrigger", 0, sizeof(CSpawnTrigger), ContentConstruct<CSpawnTrigger>, ContentFieldCount(FIELDS_CSpawnTrigger), FIELDS_CSpawnTrigger};

const FieldRecord FIELDS_CSpeciesAttributes[] = {
    {u"PowerScale", 26, offsetof(CSpeciesAttributes, m_PowerScale), nullptr, nullptr},
    {u"PrecisionScale", 26, offsetof(CSpeciesAttributes, m_PrecisionScale), nullptr, nullptr},
    {u"ToughnessScale", 26, offsetof(CSpeciesAttributes, m_ToughnessScale), nullptr, nullptr},
    {u"VitalityScale", 26, offsetof(CSpeciesAttributes, m_VitalityScale), nullptr, nullptr},
    {u"ConditionDamagePerLevel", 26, offsetof(CSpeciesAttributes, m_ConditionDamagePerLevel), nullptr, nullptr},
    {u"CriticalDamagePerLevel", 26, offsetof(CSpeciesAttributes, m_CriticalDamagePerLevel), nullptr, nullptr},
    {u"HealingPerLevel", 26, offsetof(CSpeciesAttributes, m_HealingPerLevel), nullptr, nullptr},
};
const TypeRecord RECORD_CSpeciesAttributes = {148, u"Attributes", 0, sizeof(CSpeciesAttributes), ContentConstruct<CSpeciesAttributes>, ContentFieldCount(FIELDS_CSpeciesAttributes), FIELDS_CSpeciesAttributes};

const FlagsDesc DESC_CSpeciesComposite_Flags = {226};
const FieldRecord FIELDS_CSpeciesComposite[] = {
    {u"Flags", 14, offsetof(CSpeciesComposite, m_Flags), &DESC_CSpeciesComposite_Flags, nullptr},
    {u"Permutation", 51, offsetof(CSpeciesComposite, m_Permutation), nullptr, nullptr},
    {u"Race", 51, offsetof(CSpeciesComposite, m_Race), nullptr, nullptr},
    {u"Variant", 51, offsetof(CSpeciesComposite, m_Variant), nullptr, nullptr},
};
const TypeRecord RECORD_CSpeciesComposite = {148, u"Composite", 0, sizeof(CSpeciesComposite), ContentConstruct<CSpeciesComposite>, ContentFieldCount(FIELDS_CSpeciesComposite), FIELDS_CSpeciesComposite};

const EnumDesc DESC_CSurveyQuestion_ResponseType = {0, 235};
const FieldRecord FIELDS_CSurveyQuestion[] = {
    {u"ResponseType", 10, offsetof(CSurveyQuestion, m_ResponseType), &DESC_CSurveyQuestion_ResponseType, nullptr},
    {u"Text", 48, offsetof(CSurveyQuestion, m_Text), nullptr, nullptr},
};
const TypeRecord RECORD_CSurveyQuestion = {148, u"SurveyQuestion", 0, sizeof(CSurveyQuestion), ContentConstruct<CSurveyQuestion>, ContentFieldCount(FIELDS_CSurveyQuestion), FIELDS_CSurveyQuestion};

const StructDesc DESC_CTaskSubRegion_Objective = {&RECORD_CObjective};
const StructDesc DESC_CTaskSubRegion_EventOverride = {&RECORD_CTaskSubRegionEventOverride};
const StructDesc DESC_CTaskSubRegion_TaskSubRegion_PlacedGadget = {&RECORD_CTaskSubRegionPlacedGadget};
const StructDesc DESC_CTaskSubRegion_TaskSubRegion_SpawnedGadget = {&RECORD_CTaskSubRegionSpawnedGadget};
const StructDesc DESC_CTaskSubRegion_TaskSubRegion_Species = {&RECORD_CTaskSubRegionSpecies};
const StructDesc DESC_CTaskSubRegion_TaskSubRegion_Spawn = {&RECORD_CTaskSubRegionSpawn};
const RefDesc DESC_CTaskSubRegion_TaskSubRegionLocation = {&RECORD_CLocationDef, 0};
const RefDesc DESC_CTaskSubRegion_MarkerLocation = {&RECORD_CLocationDef, 0};
const RefDesc DESC_CTaskSubRegion_CommonSubRegion = {&RECORD_CTaskSubRegionCommonDef, 0};
const RefDesc DESC_CTaskSubRegion_MailRegionComplete = {&RECORD_CMailDef, REF_OPTIONAL};
const FieldRecord FIELDS_CTaskSubRegion[] = {
    {u"Name", 47, offsetof(CTaskSubRegion, m_Name), nullptr, nullptr},
    {u"Objective", 36, offsetof(CTaskSubRegion, m_Objective), &DESC_CTaskSubRegion_Objective, nullptr},
    {u"TextParticipation", 48, offsetof(CTaskSubRegion, m_TextParticipation), nullptr, nullptr},
    {u"EventOverride", 0, offsetof(CTaskSubRegion, m_EventOverride), &DESC_CTaskSubRegion_EventOverride, nullptr},
    {u"TaskSubRegion_PlacedGadget", 0, offsetof(CTaskSubRegion, m_TaskSubRegion_PlacedGadget), &DESC_CTaskSubRegion_TaskSubRegion_PlacedGadget, nullptr},
    {u"TaskSubRegion_SpawnedGadget", 0, offsetof(CTaskSubRegion, m_TaskSubRegion_SpawnedGadget), &DESC_CTaskSubRegion_TaskSubRegion_SpawnedGadget, nullptr},
    {u"TaskSubRegion_Species", 0, offsetof(CTaskSubRegion, m_TaskSubRegion_Species), &DESC_CTaskSubRegion_TaskSubRegion_Species, nullptr},
    {u"TaskSubRegion_Spawn", 0, offsetof(CTaskSubRegion, m_TaskSubRegion_Spawn), &DESC_CTaskSubRegion_TaskSubRegion_Spawn, nullptr},
    {u"TaskSubRegionLocation", 25, offsetof(CTaskSubRegion, m_TaskSubRegionLocation), &DESC_CTaskSubRegion_TaskSubRegionLocation, nullptr},
    {u"MarkerLocation", 25, offsetof(CTaskSubRegion, m_MarkerLocation), &DESC_CTaskSubRegion_MarkerLocation, nullptr},
    {u"CommonSubRegion", 25, offsetof(CTaskSubRegion, m_CommonSubRegion), &DESC_CTaskSubRegion_CommonSubRegion, nullptr},
    {u"RenownNpc", 7, 0, &UNSTORED_OPTIONAL_DESC, nullptr},
    {u"MailRegionComplete", 25, offsetof(CTaskSubRegion, m_MailRegionComplete), &DESC_CTaskSubRegion_MailRegionComplete, nullptr},
};
const TypeRecord RECORD_CTaskSubRegion = {148, u"TaskSubRegion", 0, sizeof(CTaskSubRegion), ContentConstruct<CTaskSubRegion>, ContentFieldCount(FIELDS_CTaskSubRegion), FIELDS_CTaskSubRegion};

const RefDesc DESC_CTaskSubRegionEventOverride_Name = {&RECORD_CEventDef, 0};
const FieldRecord FIELDS_CTaskSubRegionEventOverride[] = {
    {u"Participation", 17, offsetof(CTaskSubRegionEventOverride, m_Participation), nullptr, nullptr},
    {u"Success", 17, offsetof(CTaskSubRegionEventOverride, m_Success), nullptr, nullptr},
    {u"Fail", 17, offsetof(CTaskSubRegionEventOverride, m_Fail), nullptr, nullptr},
    {u"Name", 25, offsetof(CTaskSubRegionEventOverride, m_Name), &DESC_CTaskSubRegionEventOverride_Name, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionEventOverride = {148, u"TaskSubRegionEventOverride", 0, sizeof(CTaskSubRegionEventOverride), ContentConstruct<CTaskSubRegionEventOverride>, ContentFieldCount(FIELDS_CTaskSubRegionEventOverride), FIELDS_CTaskSubRegionEventOverride};

const RefDesc DESC_CTaskSubRegionPlacedGadget_Name = {&RECORD_CPlacedGadgetDef, 0};
const FieldRecord FIELDS_CTaskSubRegionPlacedGadget[] = {
    {u"Renown", 17, offsetof(CTaskSubRegionPlacedGadget, m_Renown), nullptr, nullptr},
    {u"Name", 25, offsetof(CTaskSubRegionPlacedGadget, m_Name), &DESC_CTaskSubRegionPlacedGadget_Name, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionPlacedGadget = {148, u"TaskSubRegionPlacedGadget", 0, sizeof(CTaskSubRegionPlacedGadget), ContentConstruct<CTaskSubRegionPlacedGadget>, ContentFieldCount(FIELDS_CTaskSubRegionPlacedGadget), FIELDS_CTaskSubRegionPlacedGadget};

const RefDesc DESC_CTaskSubRegionSpawn_Name = {&RECORD_CSpawnDef, 0};
const FieldRecord FIELDS_CTaskSubRegionSpawn[] = {
    {u"Renown", 17, offsetof(CTaskSubRegionSpawn, m_Renown), nullptr, nullptr},
    {u"Name", 25, offsetof(CTaskSubRegionSpawn, m_Name), &DESC_CTaskSubRegionSpawn_Name, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionSpawn = {148, u"TaskSubRegionSpawn", 0, sizeof(CTaskSubRegionSpawn), ContentConstruct<CTaskSubRegionSpawn>, ContentFieldCount(FIELDS_CTaskSubRegionSpawn), FIELDS_CTaskSubRegionSpawn};

const RefDesc DESC_CTaskSubRegionSpawnedGadget_Name = {&RECORD_CSpawnedGadgetDef, 0};
const FieldRecord FIELDS_CTaskSubRegionSpawnedGadget[] = {
    {u"Renown", 17, offsetof(CTaskSubRegionSpawnedGadget, m_Renown), nullptr, nullptr},
    {u"Name", 25, offsetof(CTaskSubRegionSpawnedGadget, m_Name), &DESC_CTaskSubRegionSpawnedGadget_Name, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionSpawnedGadget = {148, u"TaskSubRegionSpanwedGadget", 0, sizeof(CTaskSubRegionSpawnedGadget), ContentConstruct<CTaskSubRegionSpawnedGadget>, ContentFieldCount(FIELDS_CTaskSubRegionSpawnedGadget), FIELDS_CTaskSubRegionSpawnedGadget};

const RefDesc DESC_CTaskSubRegionSpecies_Name = {&RECORD_CSpeciesDef, 0};
const FieldRecord FIELDS_CTaskSubRegionSpecies[] = {
    {u"Renown", 17, offsetof(CTaskSubRegionSpecies, m_Renown), nullptr, nullptr},
    {u"Name", 25, offsetof(CTaskSubRegionSpecies, m_Name), &DESC_CTaskSubRegionSpecies_Name, nullptr},
};
const TypeRecord RECORD_CTaskSubRegionSpecies = {148, u"TaskSubRegionSpecies", 0, sizeof(CTaskSubRegionSpecies), ContentConstruct<CTaskSubRegionSpecies>, ContentFieldCount(FIELDS_CTaskSubRegionSpecies), FIELDS_CTaskSubRegionSpecies};

const RefDesc DESC_CTimerTrigger_Name = {&RECORD_CTriggerDef, 0};
const FieldRecord FIELDS_CTimerTrigger[] = {
    {u"Name", 25, offsetof(CTimerTrigger, m_Name), &DESC_CTimerTrigger_Name, nullptr},
    {u"Value", 49, offsetof(CTimerTrigger, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_CTimerTrigger = {148, u"TimerTrigger", 0, sizeof(CTimerTrigger), ContentConstruct<CTimerTrigger>, ContentFieldCount(FIELDS_CTimerTrigger), FIELDS_CTimerTrigger};

const PolyAlternative ALTS_CTraitActivation_TypePart[] = {{u"ProfessionState", &RECORD_CTraitActivationProfessionState}, {u"WeaponType", &RECORD_CTraitActivationWeaponType}};
const PolyDesc DESC_CTraitActivation_TypePart = {u"Type", 2, ALTS_CTraitActivation_TypePart};
const EnumDesc DESC_CTraitActivation_Type = {CONTENT_NO_DEFAULT, 240};
const FieldRecord FIELDS_CTraitActivation[] = {
    {u"Type", 10, offsetof(CTraitActivation, m_Type), &DESC_CTraitActivation_Type, nullptr},
    {nullptr, 37, offsetof(CTraitActivation, m_TypePart), &DESC_CTraitActivation_TypePart, nullptr},
};
const TypeRecord RECORD_CTraitActivation = {148, u"Activation", 0, sizeof(CTraitActivation), ContentConstruct<CTraitActivation>, ContentFieldCount(FIELDS_CTraitActivation), FIELDS_CTraitActivation};

const EnumDesc DESC_CTraitActivationProfessionState_State = {CONTENT_NO_DEFAULT, 40};
const FieldRecord FIELDS_CTraitActivationProfessionState[] = {
    {u"State", 10, offsetof(CTraitActivationProfessionState, m_State), &DESC_CTraitActivationProfessionState_State, nullptr},
};
const TypeRecord RECORD_CTraitActivationProfessionState = {148, u"ProfessionState", 0, sizeof(CTraitActivationProfessionState), ContentConstruct<CTraitActivationProfessionState>, ContentFieldCount(FIELDS_CTraitActivationProfessionState), FIELDS_CTraitActivationProfessionState};

const EnumDesc DESC_CTraitActivationWeaponType_Type = {CONTENT_NO_DEFAULT, 253};
const FieldRecord FIELDS_CTraitActivationWeaponType[] = {
    {u"Type", 10, offsetof(CTraitActivationWeaponType, m_Type), &DESC_CTraitActivationWeaponType_Type, nullptr},
};
const TypeRecord RECORD_CTraitActivationWeaponType = {148, u"WeaponType", 0, sizeof(CTraitActivationWeaponType), ContentConstruct<CTraitActivationWeaponType>, ContentFieldCount(FIELDS_CTraitActivationWeaponType), FIELDS_CTraitActivationWeaponType};

const RefDesc DESC_CTraitBuff_Skill = {&RECORD_CSkillDef, 0};
const FieldRecord FIELDS_CTraitBuff[] = {
    {u"Skill", 25, offsetof(CTraitBuff, m_Skill), &DESC_CTraitBuff_Skill, nullptr},
};
const TypeRecord RECORD_CTraitBuff = {148, u"Buff", 0, sizeof(CTraitBuff), ContentConstruct<CTraitBuff>, ContentFieldCount(FIELDS_CTraitBuff), FIELDS_CTraitBuff};

const StructDesc DESC_CTraitProficiency_Weapon = {&RECORD_WeaponRecord};
const FieldRecord FIELDS_CTraitProficiency[] = {
    {u"Weapon", 0, offsetof(CTraitProficiency, m_Weapon), &DESC_CTraitProficiency_Weapon, nullptr},
};
const TypeRecord RECORD_CTraitProficiency = {148, u"Proficiency", 0, sizeof(CTraitProficiency), ContentConstruct<CTraitProficiency>, ContentFieldCount(FIELDS_CTraitProficiency), FIELDS_CTraitProficiency};

const RefArrayDesc DESC_CTransformationArmor_Item = {u"Name", {&RECORD_CItemDef, 0}};
const FieldRecord FIELDS_CTransformationArmor[] = {
    {u"Item", 1, offsetof(CTransformationArmor, m_Item), &DESC_CTransformationArmor_Item, nullptr},
};
const TypeRecord RECORD_CTransformationArmor = {148, u"Armor", 0, sizeof(CTransformationArmor), ContentConstruct<CTransformationArmor>, ContentFieldCount(FIELDS_CTransformationArmor), FIELDS_CTransformationArmor};

const EnumDesc DESC_CTransformationAttributes_Type = {CONTENT_NO_DEFAULT, 245};
const FieldRecord FIELDS_CTransformationAttributes[] = {
    {u"Power", 26, offsetof(CTransformationAttributes, m_Power), nullptr, nullptr},
    {u"Precision", 26, offsetof(CTransformationAttributes, m_Precision), nullptr, nullptr},
    {u"Toughness", 26, offsetof(CTransformationAttributes, m_Toughness), nullptr, nullptr},
    {u"Type", 10, offsetof(CTransformationAttributes, m_Type), &DESC_CTransformationAttributes_Type, nullptr},
    {u"Vitality", 26, offsetof(CTransformationAttributes, m_Vitality), nullptr, nullptr},
};
const TypeRecord RECORD_CTransformationAttributes = {148, u"Attributes", 0, sizeof(CTransformationAttributes), ContentConstruct<CTransformationAttributes>, ContentFieldCount(FIELDS_CTransformationAttributes), FIELDS_CTransformationAttributes};

const FieldRecord FIELDS_CTransformationCamera[] = {
    {u"Distance", 28, offsetof(CTransformationCamera, m_Distance), nullptr, nullptr},
};
const TypeRecord RECORD_CTransformationCamera = {148, u"Camera", 0, sizeof(CTransformationCamera), ContentConstruct<CTransformationCamera>, ContentFieldCount(FIELDS_CTransformationCamera), FIELDS_CTransformationCamera};

const RefDesc DESC_CTransformationModel_Species = {&RECORD_CSpeciesDef, REF_OPTIONAL};
const FieldRecord FIELDS_CTransformationModel[] = {
    {u"AnimationScale", 26, offsetof(CTransformationModel, m_AnimationScale), nullptr, nullptr},
    {u"Scale", 26, offsetof(CTransformationModel, m_Scale), nullptr, nullptr},
    {u"Species", 25, offsetof(CTransformationModel, m_Species), &DESC_CTransformationModel_Species, nullptr},
};
const TypeRecord RECORD_CTransformationModel = {148, u"Model", 0, sizeof(CTransformationModel), ContentConstruct<CTransformationModel>, ContentFieldCount(FIELDS_CTransformationModel), FIELDS_CTransformationModel};

const RefDesc DESC_CTransformationSkills_ItemMainhand = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CTransformationSkills_ItemOffhand = {&RECORD_CItemDef, REF_OPTIONAL};
const RefDesc DESC_CTransformationSkills_SkillPalette = {&RECORD_CSkillPaletteDef, REF_OPTIONAL};
const FieldRecord FIELDS_CTransformationSkills[] = {
    {u"ItemMainhand", 25, offsetof(CTransformationSkills, m_ItemMainhand), &DESC_CTransformationSkills_ItemMainhand, nullptr},
    {u"ItemOffhand", 25, offsetof(CTransformationSkills, m_ItemOffhand), &DESC_CTransformationSkills_ItemOffhand, nullptr},
    {u"SkillPalette", 25, offsetof(CTransformationSkills, m_SkillPalette), &DESC_CTransformationSkills_SkillPalette, nullptr},
};
const TypeRecord RECORD_CTransformationSkills = {148, u"Skills", 0, sizeof(CTransformationSkills), ContentConstruct<CTransformationSkills>, ContentFieldCount(FIELDS_CTransformationSkills), FIELDS_CTransformationSkills};

const RefDesc DESC_CTrigger_Name = {&RECORD_CTriggerDef, REF_VARIABLE};
const FieldRecord FIELDS_CTrigger[] = {
    {u"Name", 25, offsetof(CTrigger, m_Name), &DESC_CTrigger_Name, nullptr},
};
const TypeRecord RECORD_CTrigger = {148, u"Trigger", 0, sizeof(CTrigger), ContentConstruct<CTrigger>, ContentFieldCount(FIELDS_CTrigger), FIELDS_CTrigger};

const RefDesc DESC_CUnlockableSkill_Name = {&RECORD_CSkillDef, 0};
const FieldRecord FIELDS_CUnlockableSkill[] = {
    {u"Name", 25, offsetof(CUnlockableSkill, m_Name), &DESC_CUnlockableSkill_Name, nullptr},
    {u"PointCost", 17, offsetof(CUnlockableSkill, m_PointCost), nullptr, u"1"},
};
const TypeRecord RECORD_CUnlockableSkill = {148, u"UnlockableSkill", 0, sizeof(CUnlockableSkill), ContentConstruct<CUnlockableSkill>, ContentFieldCount(FIELDS_CUnlockableSkill), FIELDS_CUnlockableSkill};

const RefDesc DESC_CVendorInventoryItem_Name = {&RECORD_CItemDef, 0};
const FieldRecord FIELDS_CVendorInventoryItem[] = {
    {u"Name", 25, offsetof(CVendorInventoryItem, m_Name), &DESC_CVendorInventoryItem_Name, nullptr},
    {u"Cost", 17, offsetof(CVendorInventoryItem, m_Cost), nullptr, nullptr},
    {u"Quantity", 17, offsetof(CVendorInventoryItem, m_Quantity), nullptr, nullptr},
};
const TypeRecord RECORD_CVendorInventoryItem = {148, u"Item", 0, sizeof(CVendorInventoryItem), ContentConstruct<CVendorInventoryItem>, ContentFieldCount(FIELDS_CVendorInventoryItem), FIELDS_CVendorInventoryItem};

const EnumDesc DESC_CVendorInventoryItemFilter_Type = {CONTENT_NO_DEFAULT, 126};
const FieldRecord FIELDS_CVendorInventoryItemFilter[] = {
    {u"Type", 10, offsetof(CVendorInventoryItemFilter, m_Type), &DESC_CVendorInventoryItemFilter_Type, nullptr},
};
const TypeRecord RECORD_CVendorInventoryItemFilter = {148, u"ItemFilter", 0, sizeof(CVendorInventoryItemFilter), ContentConstruct<CVendorInventoryItemFilter>, ContentFieldCount(FIELDS_CVendorInventoryItemFilter), FIELDS_CVendorInventoryItemFilter};

const StructDesc DESC_CVendorService_Tab = {&RECORD_CVendorServiceTab};
const EnumDesc DESC_CVendorService_Type = {CONTENT_NO_DEFAULT, 252};
const FieldRecord FIELDS_CVendorService[] = {
    {u"Type", 10, offsetof(CVendorService, m_Type), &DESC_CVendorService_Type, nullptr},
    {u"Tab", 0, offsetof(CVendorService, m_Tab), &DESC_CVendorService_Tab, nullptr},
};
const TypeRecord RECORD_CVendorService = {148, u"Service", 0, sizeof(CVendorService), ContentConstruct<CVendorService>, ContentFieldCount(FIELDS_CVendorService), FIELDS_CVendorService};

const RefDesc DESC_CVendorServiceTab_CurrencyItem = {&RECORD_CItemDef, REF_OPTIONAL};
const StructDesc DESC_CVendorServiceTab_Item = {&RECORD_CVendorInventoryItem};
const StructDesc DESC_CVendorServiceTab_ItemFilter = {&RECORD_CVendorInventoryItemFilter};
const FlagsDesc DESC_CVendorServiceTab_AvailableSortTypeFlags = {250};
const EnumDesc DESC_CVendorServiceTab_CurrencyType = {CONTENT_NO_DEFAULT, 251};
const FieldRecord FIELDS_CVendorServiceTab[] = {
    {u"AvailableSortTypeFlags", 14, offsetof(CVendorServiceTab, m_AvailableSortTypeFlags), &DESC_CVendorServiceTab_AvailableSortTypeFlags, nullptr},
    {u"CurrencyType", 10, offsetof(CVendorServiceTab, m_CurrencyType), &DESC_CVendorServiceTab_CurrencyType, nullptr},
    {u"CurrencyItem", 25, offsetof(CVendorServiceTab, m_CurrencyItem), &DESC_CVendorServiceTab_CurrencyItem, nullptr},
    {u"Item", 0, offsetof(CVendorServiceTab, m_Item), &DESC_CVendorServiceTab_Item, nullptr},
    {u"ItemFilter", 0, offsetof(CVendorServiceTab, m_ItemFilter), &DESC_CVendorServiceTab_ItemFilter, nullptr},
    {u"TextName", 48, offsetof(CVendorServiceTab, m_TextName), nullptr, nullptr},
    {u"TextLine", 48, offsetof(CVendorServiceTab, m_TextLine), nullptr, nullptr},
};
const TypeRecord RECORD_CVendorServiceTab = {148, u"Tab", 0, sizeof(CVendorServiceTab), ContentConstruct<CVendorServiceTab>, ContentFieldCount(FIELDS_CVendorServiceTab), FIELDS_CVendorServiceTab};

const RefDesc DESC_CTvtBonus_Buff = {&RECORD_CSkillDef, 0};
const FieldRecord FIELDS_CTvtBonus[] = {
    {u"Buff", 25, offsetof(CTvtBonus, m_Buff), &DESC_CTvtBonus_Buff, nullptr},
    {u"Pacing", 49, offsetof(CTvtBonus, m_Pacing), nullptr, nullptr},
};
const TypeRecord RECORD_CTvtBonus = {148, u"TvtBonus", 0, sizeof(CTvtBonus), ContentConstruct<CTvtBonus>, ContentFieldCount(FIELDS_CTvtBonus), FIELDS_CTvtBonus};

const FieldRecord FIELDS_CTvtObjectiveBonusModifiers[] = {
    {u"PersonnelUpgradeSpeedBonusPercent", 26, offsetof(CTvtObjectiveBonusModifiers, m_PersonnelUpgradeSpeedBonusPercent), nullptr, nullptr},
    {u"WorkerCapacityBonusPercent", 26, offsetof(CTvtObjectiveBonusModifiers, m_WorkerCapacityBonusPercent), nullptr, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveBonusModifiers = {148, u"TvtObjectiveBonusModifiers", 0, sizeof(CTvtObjectiveBonusModifiers), ContentConstruct<CTvtObjectiveBonusModifiers>, ContentFieldCount(FIELDS_CTvtObjectiveBonusModifiers), FIELDS_CTvtObjectiveBonusModifiers};

const RefDesc DESC_CTvtObjectiveTypeInfo_MarkerRed = {&RECORD_CMarkerDef, 0};
const RefDesc DESC_CTvtObjectiveTypeInfo_MarkerGreen = {&RECORD_CMarkerDef, 0};
const RefDesc DESC_CTvtObjectiveTypeInfo_MarkerBlue = {&RECORD_CMarkerDef, 0};
const RefDesc DESC_CTvtObjectiveTypeInfo_MarkerNeutral = {&RECORD_CMarkerDef, 0};
const RefArrayDesc DESC_CTvtObjectiveTypeInfo_UpgradeLine = {u"Name", {&RECORD_CTvtObjectiveUpgradeLineDef, 0}};
const EnumDesc DESC_CTvtObjectiveTypeInfo_Type = {5, 254};
const FieldRecord FIELDS_CTvtObjectiveTypeInfo[] = {
    {u"BaseHoldSize", 17, offsetof(CTvtObjectiveTypeInfo, m_BaseHoldSize), nullptr, nullptr},
    {u"MarkerRed", 25, offsetof(CTvtObjectiveTypeInfo, m_MarkerRed), &DESC_CTvtObjectiveTypeInfo_MarkerRed, nullptr},
    {u"MarkerGreen", 25, offsetof(CTvtObjectiveTypeInfo, m_MarkerGreen), &DESC_CTvtObjectiveTypeInfo_MarkerGreen, nullptr},
    {u"MarkerBlue", 25, offsetof(CTvtObjectiveTypeInfo, m_MarkerBlue), &DESC_CTvtObjectiveTypeInfo_MarkerBlue, nullptr},
    {u"MarkerNeutral", 25, offsetof(CTvtObjectiveTypeInfo, m_MarkerNeutral), &DESC_CTvtObjectiveTypeInfo_MarkerNeutral, nullptr},
    {u"ScoreValue", 17, offsetof(CTvtObjectiveTypeInfo, m_ScoreValue), nullptr, nullptr},
    {u"ShipmentSize", 17, offsetof(CTvtObjectiveTypeInfo, m_ShipmentSize), nullptr, nullptr},
    {u"Type", 10, offsetof(CTvtObjectiveTypeInfo, m_Type), &DESC_CTvtObjectiveTypeInfo_Type, nullptr},
    {u"UpgradeLine", 1, offsetof(CTvtObjectiveTypeInfo, m_UpgradeLine), &DESC_CTvtObjectiveTypeInfo_UpgradeLine, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveTypeInfo = {148, u"TvtObjectiveTypeInfo", 0, sizeof(CTvtObjectiveTypeInfo), ContentConstruct<CTvtObjectiveTypeInfo>, ContentFieldCount(FIELDS_CTvtObjectiveTypeInfo), FIELDS_CTvtObjectiveTypeInfo};

const RefDesc DESC_CTvtObjectiveUpgradeInfo_PrerequisiteLine = {&RECORD_CTvtObjectiveUpgradeLineDef, REF_OPTIONAL};
const FieldRecord FIELDS_CTvtObjectiveUpgradeInfo[] = {
    {u"FileIcon", 12, offsetof(CTvtObjectiveUpgradeInfo, m_FileIcon), nullptr, nullptr},
    {u"HoldSizeIncrease", 17, offsetof(CTvtObjectiveUpgradeInfo, m_HoldSizeIncrease), nullptr, nullptr},
    {u"TextDescription", 48, offsetof(CTvtObjectiveUpgradeInfo, m_TextDescription), nullptr, nullptr},
    {u"TextName", 48, offsetof(CTvtObjectiveUpgradeInfo, m_TextName), nullptr, nullptr},
    {u"BuildTime", 49, offsetof(CTvtObjectiveUpgradeInfo, m_BuildTime), nullptr, nullptr},
    {u"CoinsCost", 17, offsetof(CTvtObjectiveUpgradeInfo, m_CoinsCost), nullptr, nullptr},
    {u"KarmaCost", 17, offsetof(CTvtObjectiveUpgradeInfo, m_KarmaCost), nullptr, nullptr},
    {u"SupplyCost", 17, offsetof(CTvtObjectiveUpgradeInfo, m_SupplyCost), nullptr, nullptr},
    {u"PrerequisiteLine", 25, offsetof(CTvtObjectiveUpgradeInfo, m_PrerequisiteLine), &DESC_CTvtObjectiveUpgradeInfo_PrerequisiteLine, nullptr},
    {u"PrerequisiteLevel", 17, offsetof(CTvtObjectiveUpgradeInfo, m_PrerequisiteLevel), nullptr, nullptr},
};
const TypeRecord RECORD_CTvtObjectiveUpgradeInfo = {148, u"TvtObjectiveUpgradeInfo", 0, sizeof(CTvtObjectiveUpgradeInfo), ContentConstruct<CTvtObjectiveUpgradeInfo>, ContentFieldCount(FIELDS_CTvtObjectiveUpgradeInfo), FIELDS_CTvtObjectiveUpgradeInfo};

const FieldRecord FIELDS_CTvtOutnumberedBonus[] = {
    {u"Ratio", 26, offsetof(CTvtOutnumberedBonus, m_Ratio), nullptr, nullptr},
};
const TypeRecord RECORD_CTvtOutnumberedBonus = {148, u"TvtOutnumberedBonus", 0, sizeof(CTvtOutnumberedBonus), ContentConstruct<CTvtOutnumberedBonus>, ContentFieldCount(FIELDS_CTvtOutnumberedBonus), FIELDS_CTvtOutnumberedBonus};

const FieldRecord FIELDS_EffectTextureRecord[] = {
    {u"FileName", 12, offsetof(EffectTextureRecord, m_FileName), nullptr, nullptr},
};
const TypeRecord RECORD_EffectTextureRecord = {148, u"EffectTexture", 0, sizeof(EffectTextureRecord), ContentConstruct<EffectTextureRecord>, ContentFieldCount(FIELDS_EffectTextureRecord), FIELDS_EffectTextureRecord};

const FieldRecord FIELDS_EventStatusTextRecord[] = {
    {u"TextStatus", 48, offsetof(EventStatusTextRecord, m_TextStatus), nullptr, nullptr},
};
const TypeRecord RECORD_EventStatusTextRecord = {148, u"EventStatusText", 0, sizeof(EventStatusTextRecord), ContentConstruct<EventStatusTextRecord>, ContentFieldCount(FIELDS_EventStatusTextRecord), FIELDS_EventStatusTextRecord};

const RefDesc DESC_FamilyRecord_Name = {&RECORD_CFamilyDef, 0};
const FieldRecord FIELDS_FamilyRecord[] = {
    {u"Name", 25, offsetof(FamilyRecord, m_Name), &DESC_FamilyRecord_Name, nullptr},
};
const TypeRecord RECORD_FamilyRecord = {148, u"Family", 0, sizeof(FamilyRecord), ContentConstruct<FamilyRecord>, ContentFieldCount(FIELDS_FamilyRecord), FIELDS_FamilyRecord};

const RefDesc DESC_FamilyGroupRecord_Name = {&RECORD_CFamilyGroupDef, 0};
const FieldRecord FIELDS_FamilyGroupRecord[] = {
    {u"Name", 25, offsetof(FamilyGroupRecord, m_Name), &DESC_FamilyGroupRecord_Name, nullptr},
};
const TypeRecord RECORD_FamilyGroupRecord = {148, u"FamilyGroup", 0, sizeof(FamilyGroupRecord), ContentConstruct<FamilyGroupRecord>, ContentFieldCount(FIELDS_FamilyGroupRecord), FIELDS_FamilyGroupRecord};

const FieldRecord FIELDS_FluxActionPointRecord[] = {
    {u"Dest", 51, offsetof(FluxActionPointRecord, m_Dest), nullptr, nullptr},
    {u"Src", 51, offsetof(FluxActionPointRecord, m_Src), nullptr, nullptr},
};
const TypeRecord RECORD_FluxActionPointRecord = {148, u"FluxActionPoint", 0, sizeof(FluxActionPointRecord), ContentConstruct<FluxActionPointRecord>, ContentFieldCount(FIELDS_FluxActionPointRecord), FIELDS_FluxActionPointRecord};

const FieldRecord FIELDS_ImageRecord[] = {
    {u"FileImage", 12, offsetof(ImageRecord, m_FileImage), nullptr, nullptr},
};
const TypeRecord RECORD_ImageRecord = {148, u"Image", 0, sizeof(ImageRecord), ContentConstruct<ImageRecord>, ContentFieldCount(FIELDS_ImageRecord), FIELDS_ImageRecord};

const EnumDesc DESC_ItemRarityPreferenceRecord_ItemRarity = {CONTENT_NO_DEFAULT, 122};
const FieldRecord FIELDS_ItemRarityPreferenceRecord[] = {
    {u"ItemRarity", 10, offsetof(ItemRarityPreferenceRecord, m_ItemRarity), &DESC_ItemRarityPreferenceRecord_ItemRarity, nullptr},
};
const TypeRecord RECORD_ItemRarityPreferenceRecord = {148, u"ItemRarityPreference", 0, sizeof(ItemRarityPreferenceRecord), ContentConstruct<ItemRarityPreferenceRecord>, ContentFieldCount(FIELDS_ItemRarityPreferenceRecord), FIELDS_ItemRarityPreferenceRecord};

const EnumDesc DESC_ItemTypePreferenceRecord_ItemType = {CONTENT_NO_DEFAULT, 126};
const FieldRecord FIELDS_ItemTypePreferenceRecord[] = {
    {u"ItemType", 10, offsetof(ItemTypePreferenceRecord, m_ItemType), &DESC_ItemTypePreferenceRecord_ItemType, nullptr},
};
const TypeRecord RECORD_ItemTypePreferenceRecord = {148, u"ItemTypePreference", 0, sizeof(ItemTypePreferenceRecord), ContentConstruct<ItemTypePreferenceRecord>, ContentFieldCount(FIELDS_ItemTypePreferenceRecord), FIELDS_ItemTypePreferenceRecord};

const EnumDesc DESC_MaterialRecord_Type = {CONTENT_NO_DEFAULT, 49};
const FieldRecord FIELDS_MaterialRecord[] = {
    {u"Brightness", 26, offsetof(MaterialRecord, m_Brightness), nullptr, nullptr},
    {u"Contrast", 26, offsetof(MaterialRecord, m_Contrast), nullptr, nullptr},
    {u"Hue", 26, offsetof(MaterialRecord, m_Hue), nullptr, nullptr},
    {u"Lightness", 26, offsetof(MaterialRecord, m_Lightness), nullptr, nullptr},
    {u"Saturation", 26, offsetof(MaterialRecord, m_Saturation), nullptr, nullptr},
    {u"Type", 10, offsetof(MaterialRecord, m_Type), &DESC_MaterialRecord_Type, nullptr},
};
const TypeRecord RECORD_MaterialRecord = {148, u"Material", 0, sizeof(MaterialRecord), ContentConstruct<MaterialRecord>, ContentFieldCount(FIELDS_MaterialRecord), FIELDS_MaterialRecord};

const StructDesc DESC_SkillAbilityTierRecord_Description = {&RECORD_CSkillDescription};
const StructDesc DESC_SkillAbilityTierRecord_Script = {&RECORD_CScript};
const EnumDesc DESC_SkillAbilityTierRecord_TargetPreference = {6, 217};
const FieldRecord FIELDS_SkillAbilityTierRecord[] = {
    {u"Description", 36, offsetof(SkillAbilityTierRecord, m_Description), &DESC_SkillAbilityTierRecord_Description, nullptr},
    {u"Script", 36, offsetof(SkillAbilityTierRecord, m_Script), &DESC_SkillAbilityTierRecord_Script, nullptr},
    {u"TargetPreference", 10, offsetof(SkillAbilityTierRecord, m_TargetPreference), &DESC_SkillAbilityTierRecord_TargetPreference, nullptr},
    {u"Value", 17, offsetof(SkillAbilityTierRecord, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_SkillAbilityTierRecord = {148, u"SkillAbilityTier", 0, sizeof(SkillAbilityTierRecord), ContentConstruct<SkillAbilityTierRecord>, ContentFieldCount(FIELDS_SkillAbilityTierRecord), FIELDS_SkillAbilityTierRecord};

const StructDesc DESC_SkillBuffTierRecord_DescriptionBrief = {&RECORD_CSkillBuffDescriptionBrief};
const StructDesc DESC_SkillBuffTierRecord_DescriptionFull = {&RECORD_CSkillDescription};
const StructDesc DESC_SkillBuffTierRecord_Modifier = {&RECORD_CSkillBuffModifier};
const StructDesc DESC_SkillBuffTierRecord_Script = {&RECORD_CScript};
const FieldRecord FIELDS_SkillBuffTierRecord[] = {
    {u"DescriptionBrief", 36, offsetof(SkillBuffTierRecord, m_DescriptionBrief), &DESC_SkillBuffTierRecord_DescriptionBrief, nullptr},
    {u"DescriptionFull", 36, offsetof(SkillBuffTierRecord, m_DescriptionFull), &DESC_SkillBuffTierRecord_DescriptionFull, nullptr},
    {u"Modifier", 0, offsetof(SkillBuffTierRecord, m_Modifier), &DESC_SkillBuffTierRecord_Modifier, nullptr},
    {u"Script", 36, offsetof(SkillBuffTierRecord, m_Script), &DESC_SkillBuffTierRecord_Script, nullptr},
    {u"Value", 17, offsetof(SkillBuffTierRecord, m_Value), nullptr, nullptr},
};
const TypeRecord RECORD_SkillBuffTierRecord = {148, u"SkillBuffTier", 0, sizeof(SkillBuffTierRecord), ContentConstruct<SkillBuffTierRecord>, ContentFieldCount(FIELDS_SkillBuffTierRecord), FIELDS_SkillBuffTierRecord};

const RefArrayDesc DESC_SpawnListRecord_Spawn = {u"Name", {&RECORD_CSpawnDef, 0}};
const FieldRecord FIELDS_SpawnListRecord[] = {
    {u"Spawn", 1, offsetof(SpawnListRecord, m_Spawn), &DESC_SpawnListRecord_Spawn, nullptr},
    {u"TextName", 48, offsetof(SpawnListRecord, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_SpawnListRecord = {148, u"SpawnList", 0, sizeof(SpawnListRecord), ContentConstruct<SpawnListRecord>, ContentFieldCount(FIELDS_SpawnListRecord), FIELDS_SpawnListRecord};

const RefArrayDesc DESC_SpeciesListRecord_Species = {u"Name", {&RECORD_CSpeciesDef, 0}};
const FieldRecord FIELDS_SpeciesListRecord[] = {
    {u"Species", 1, offsetof(SpeciesListRecord, m_Species), &DESC_SpeciesListRecord_Species, nullptr},
    {u"TextName", 48, offsetof(SpeciesListRecord, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_SpeciesListRecord = {148, u"SpeciesList", 0, sizeof(SpeciesListRecord), ContentConstruct<SpeciesListRecord>, ContentFieldCount(FIELDS_SpeciesListRecord), FIELDS_SpeciesListRecord};

const RefArrayDesc DESC_TeamListRecord_Team = {u"Name", {&RECORD_CTeamDef, 0}};
const FieldRecord FIELDS_TeamListRecord[] = {
    {u"Team", 1, offsetof(TeamListRecord, m_Team), &DESC_TeamListRecord_Team, nullptr},
    {u"TextName", 48, offsetof(TeamListRecord, m_TextName), nullptr, nullptr},
};
const TypeRecord RECORD_TeamListRecord = {148, u"TeamList", 0, sizeof(TeamListRecord), ContentConstruct<TeamListRecord>, ContentFieldCount(FIELDS_TeamListRecord), FIELDS_TeamListRecord};

const EnumDesc DESC_WeaponRecord_Type = {CONTENT_NO_DEFAULT, 253};
const FlagsDesc DESC_WeaponRecord_Flags = {244};
const FieldRecord FIELDS_WeaponRecord[] = {
    {u"Flags", 14, offsetof(WeaponRecord, m_Flags), &DESC_WeaponRecord_Flags, nullptr},
    {u"Type", 10, offsetof(WeaponRecord, m_Type), &DESC_WeaponRecord_Type, nullptr},
};
const TypeRecord RECORD_WeaponRecord = {148, u"Weapon", 0, sizeof(WeaponRecord), ContentConstruct<WeaponRecord>, ContentFieldCount(FIELDS_WeaponRecord), FIELDS_WeaponRecord};

const TypeRecord* const FIELD_SPECS[CONTENT_TYPES] = {
    &RECORD_CAchievementDef,
    &RECORD_CAchievementCategoryDef,
    &RECORD_CCinematicDef,
    &RECORD_CCollectionDef,
    &RECORD_CColorDef,
    &RECORD_CCompanionDef,
    &RECORD_CContinentDef,
    &RECORD_CCraftingRecipeDef,
    &RECORD_CDungeonRewardsDef,
    &RECORD_CEmblemImageListDef,
    &RECORD_CEmoteDef,
    &RECORD_CCashShopAccountUpgradeDef,
    &RECORD_CGuildPermissionDef,
    &RECORD_CGuildUpgradeDef,
    &RECORD_CHintDef,
    &RECORD_CInstanceEntryDef,
    &RECORD_CItemDef,
    &RECORD_CItemUpgradeDef,
    &RECORD_CLimitedCinematicDef,
    &RECORD_CMailDef,
    &RECORD_CMapDef,
    &RECORD_CMapLayoutDef,
    &RECORD_CMinipetDef,
    &RECORD_CMinipetBattleOrderDef,
    &RECORD_CArcaneForgeEntryDef,
    &RECORD_CPointOfInterestDef,
    &RECORD_CProgressDef,
    &RECORD_CQuestDef,
    &RECORD_CRegionDef,
    &RECORD_CSectorDef,
    &RECORD_CShardDef,
    &RECORD_CSkillDef,
    &RECORD_CSkillPaletteDef,
    &RECORD_CSpeciesDef,
    &RECORD_CSurveyDef,
    &RECORD_CTaskSubRegionCommonDef,
    &RECORD_CTitleDef,
    &RECORD_CTraitDef,
    &RECORD_CWorldDef,
    &RECORD_CTvtDef,
    &RECORD_CTvtObjectiveDef,
    &RECORD_CTvtObjectiveBonusDef,
    &RECORD_CTvtObjectiveUpgradeLineDef,
    &RECORD_CTvtSerializationWrapperDef,
    &RECORD_CTvtSiegeNodeDef,
    &RECORD_CAchievementRotationDef,
    &RECORD_CActionDef,
    &RECORD_CAffinityDef,
    &RECORD_CAttackComboDef,
    &RECORD_CAudioDef,
    &RECORD_CBehaviorDef,
    &RECORD_CBehaviorPackageDef,
    &RECORD_CCameraDef,
    &RECORD_CCharCreateConfigDef,
    &RECORD_CCharLoadoutDef,
    &RECORD_CChatterDef,
    &RECORD_CColorPaletteDef,
    &RECORD_CConditionDef,
    &RECORD_CConfigurationDef,
    &RECORD_CConversationDef,
    &RECORD_CCostFunctionDef,
    &RECORD_CCounterDef,
    &RECORD_CCreatureGroupDef,
    &RECORD_CDeveloperDef,
    &RECORD_CEffectDef,
    &RECORD_CEnvAudioDef,
    &RECORD_CEnvDecalDef,
    &RECORD_CEnvLightDef,
    &RECORD_CEnvZoneDef,
    &RECORD_CEventDef,
    &RECORD_CEventGroupDef,
    &RECORD_CFamilyDef,
    &RECORD_CFamilyGroupDef,
    &RECORD_CFunctionDef,
    &RECORD_CPlacedGadgetDef,
    &RECORD_CSpawnedGadgetDef,
    &RECORD_CItemCrestDef,
    &RECORD_CItemDefaultDef,
    &RECORD_CLimitedCinematicAnimationDef,
    &RECORD_CLocationDef,
    &RECORD_CLurkDef,
    &RECORD_CMadLibDef,
    &RECORD_CMadLibPresetDef,
    &RECORD_CMapDetailsDef,
    &RECORD_CMapOverlayDef,
    &RECORD_CMarkerDef,
    &RECORD_CPathDef,
    &RECORD_CProfessionDef,
    &RECORD_CProgressCategoryDef,
    &RECORD_CPvpDef,
    &RECORD_CPvpGameConfigDef,
    &RECORD_CPvpStatDef,
    &RECORD_CQuestGoalObjectivesDef,
    &RECORD_CRaceDef,
    &RECORD_CRailDef,
    &RECORD_CRewardTableDef,
    &RECORD_CSceneDef,
    &RECORD_CScriptDef,
    &RECORD_CSituationDef,
    &RECORD_CSkillChallengeDef,
    &RECORD_CSpawnDef,
    &RECORD_CSpeciesArchetypeDef,
    &RECORD_CSummonedCreatureDef,
    &RECORD_CSurveyGroupDef,
    &RECORD_CTableFloatDef,
    &RECORD_CTableIntDef,
    &RECORD_CTaskRegionDef,
    &RECORD_CTeamDef,
    &RECORD_CTimerDef,
    &RECORD_CTransformationDef,
    &RECORD_CTriggerDef,
    &RECORD_CTripwireDef,
    &RECORD_CVendorDef,
};

}  // namespace

const ConditionsDesc CONDITIONS_DESC = {&RECORD_CCondition, &RECORD_CConditions};

const TypeRecord* ContentGetFieldSpec(uint32_t type) {
    return type < CONTENT_TYPES ? FIELD_SPECS[type] : nullptr;
}

}  // namespace Content
