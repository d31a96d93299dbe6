#pragma once
// The definition classes: one per content type and sub-structure, with the
// fields that the loader reads and one accessor per field. Every definition
// begins with the common header and every sub-structure with its type record;
// lookups hand out IContentDef pointers, and ContentDefCast gives the class
// when the type matches.

#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentValue.h"

namespace Content {

struct CAchievementDef;
struct CAchievementCategoryDef;
struct CCinematicDef;
struct CCollectionDef;
struct CColorDef;
struct CCompanionDef;
struct CContinentDef;
struct CCraftingRecipeDef;
struct CDungeonRewardsDef;
struct CEmblemImageListDef;
struct CEmoteDef;
struct CCashShopAccountUpgradeDef;
struct CGuildPermissionDef;
struct CGuildUpgradeDef;
struct CHintDef;
struct CInstanceEntryDef;
struct CItemDef;
struct CItemUpgradeDef;
struct CLimitedCinematicDef;
struct CMailDef;
struct CMapDef;
struct CMapLayoutDef;
struct CMinipetDef;
struct CMinipetBattleOrderDef;
struct CArcaneForgeEntryDef;
struct CPointOfInterestDef;
struct CProgressDef;
struct CQuestDef;
struct CRegionDef;
struct CSectorDef;
struct CShardDef;
struct CSkillDef;
struct CSkillPaletteDef;
struct CSpeciesDef;
struct CSurveyDef;
struct CTaskSubRegionCommonDef;
struct CTitleDef;
struct CTraitDef;
struct CWorldDef;
struct CTvtDef;
struct CTvtObjectiveDef;
struct CTvtObjectiveBonusDef;
struct CTvtObjectiveUpgradeLineDef;
struct CTvtSerializationWrapperDef;
struct CTvtSiegeNodeDef;
struct CAchievementRotationDef;
struct CActionDef;
struct CAffinityDef;
struct CAttackComboDef;
struct CAudioDef;
struct CBehaviorDef;
struct CBehaviorPackageDef;
struct CCameraDef;
struct CCharCreateConfigDef;
struct CCharLoadoutDef;
struct CChatterDef;
struct CColorPaletteDef;
struct CConditionDef;
struct CConfigurationDef;
struct CConversationDef;
struct CCostFunctionDef;
struct CCounterDef;
struct CCreatureGroupDef;
struct CDeveloperDef;
struct CEffectDef;
struct CEnvAudioDef;
struct CEnvDecalDef;
struct CEnvLightDef;
struct CEnvZoneDef;
struct CEventDef;
struct CEventGroupDef;
struct CFamilyDef;
struct CFamilyGroupDef;
struct CFunctionDef;
struct CPlacedGadgetDef;
struct CSpawnedGadgetDef;
struct CItemCrestDef;
struct CItemDefaultDef;
struct CLimitedCinematicAnimationDef;
struct CLocationDef;
struct CLurkDef;
struct CMadLibDef;
struct CMadLibPresetDef;
struct CMapDetailsDef;
struct CMapOverlayDef;
struct CMarkerDef;
struct CPathDef;
struct CProfessionDef;
struct CProgressCategoryDef;
struct CPvpDef;
struct CPvpGameConfigDef;
struct CPvpStatDef;
struct CQuestGoalObjectivesDef;
struct CRaceDef;
struct CRailDef;
struct CRewardTableDef;
struct CSceneDef;
struct CScriptDef;
struct CSituationDef;
struct CSkillChallengeDef;
struct CSpawnDef;
struct CSpeciesArchetypeDef;
struct CSummonedCreatureDef;
struct CSurveyGroupDef;
struct CTableFloatDef;
struct CTableIntDef;
struct CTaskRegionDef;
struct CTeamDef;
struct CTimerDef;
struct CTransformationDef;
struct CTriggerDef;
struct CTripwireDef;
struct CVendorDef;
struct AnchorRecord;
struct CAchievementRotationSet;
struct CAchievementTier;
struct CAction;
struct CActions;
struct CAffinityFamily;
struct CAffinityFamilyGroup;
struct CAffinitySpecies;
struct CAffinityTeam;
struct CAudioOverride;
struct CAudioSource;
struct CBehaviorHateAdjust;
struct CBehaviorHateAdjustCharacter;
struct CBehaviorHateAdjustGadget;
struct CCharCreateConfigBodyVariation;
struct CCharCreateConfigControlColor;
struct CCharCreateConfigControlDollButton;
struct CCharCreateConfigControlSlider;
struct CCharCreateConfigOption;
struct CCharCreateConfigOptionGroup;
struct CCharCreateConfigPreset;
struct CCharCreateConfigSubMenu;
struct CCharCreateConfigToken;
struct CCharLoadoutEquipmentItem;
struct CCharLoadoutInventoryItem;
struct CChatterLine;
struct CCinematicLine;
struct CCollectible;
struct CColorPaletteEntry;
struct CCondition;
struct CConditions;
struct CConversationState;
struct CConversationStateTransition;
struct CConversationStateTransitionDiplomacy;
struct CConversationStateTransitions;
struct CCostFunction;
struct CCounterSituation;
struct CCounterTrigger;
struct CCraftingRecipeIngredient;
struct CDungeonRewardItem;
struct CEffectAudio;
struct CEffectCompound;
struct CEffectDecal;
struct CEffectEmitter;
struct CEffectFlux;
struct CEffectFluxBolt;
struct CEffectMaterial;
struct CEffectMaterialSubToken;
struct CEffectModel;
struct CEffectPostProc;
struct CEffectShake;
struct CEffectShakeSpring;
struct CEffectStreak;
struct CEffectTeam;
struct CEmblemImage;
struct CEmoteEffect;
struct CEmoteLine;
struct CEventGroupEvaluate;
struct CEventGroupEvent;
struct CEventGroupSituation;
struct CEventObjective;
struct CEventParticipation;
struct CEventResSpawn;
struct CEventReward;
struct CEventRewards;
struct CFunction;
struct CGadget;
struct CGadgetBreakable;
struct CGadgetCapturePoint;
struct CGadgetCapturePointTeam;
struct CGadgetCapturePointTrigger;
struct CGadgetContainer;
struct CGadgetCraftingStation;
struct CGadgetDamageAdjustment;
struct CGadgetGate;
struct CGadgetLever;
struct CGadgetMeter;
struct CGadgetOnOff;
struct CGadgetPropBoss;
struct CGadgetPropBossEffect;
struct CGadgetPropBossLocationAttack;
struct CGadgetPropBossReward;
struct CGadgetPropBossSkill;
struct CGadgetPropBossState;
struct CGadgetPropBossSubstate;
struct CGadgetPropBossTrigger;
struct CGadgetRedirector;
struct CGadgetResourceNode;
struct CGadgetResShrine;
struct CGadgetSituation;
struct CGadgetSituationTeam;
struct CGadgetTeamControl;
struct CGadgetTurret;
struct CGadgetTvtSiegeSite;
struct CGuildUpgradeBankBag;
struct CGuildUpgradeBoost;
struct CGuildUpgradeBoostInfluence;
struct CGuildUpgradeBoostTvt;
struct CGuildUpgradeConsumable;
struct CGuildUpgradeQueue;
struct CGuildUpgradeResearchLevel;
struct ChatterRecord;
struct CItemArmor;
struct CItemBack;
struct CItemBag;
struct CItemConsumable;
struct CItemConsumableContractNpc;
struct CItemConsumableTransmutation;
struct CItemConsumableUnlock;
struct CItemConsumableUnlockCraftingRecipe;
struct CItemConsumableUnlockDye;
struct CItemContainer;
struct CItemContainerGuaranteedItem;
struct CItemContainerReward;
struct CItemCraftingMaterial;
struct CItemCrestTier;
struct CItemDefaultArmor;
struct CItemDefaultTrinket;
struct CItemDefaultWeapon;
struct CItemEffect;
struct CItemGathering;
struct CItemGizmo;
struct CItemGizmoRentableContractNpc;
struct CItemGizmoSalvage;
struct CItemMiniOrder;
struct CItemMinipet;
struct CItemPage;
struct CItemRentable;
struct CItemRewardModifier;
struct CItemSalvage;
struct CItemTool;
struct CItemToolSalvage;
struct CItemTraitGuide;
struct CItemTrinket;
struct CItemTrophy;
struct CItemUpgradeAttribute;
struct CItemUpgradeComponent;
struct CItemWeapon;
struct CItemWeaponBundle;
struct CLimitedCinematicCondition;
struct CLimitedCinematicConditionCheck;
struct CLimitedCinematicConditionMadlibCheck;
struct CLimitedCinematicConditionProgressCheck;
struct CLimitedCinematicDefLineBlock;
struct CLimitedCinematicDefLineBlockActor;
struct CLimitedCinematicDefRole;
struct CLimitedCinematicProxyRole;
struct CLimitedCinematicTextLine;
struct CLocationCylinder;
struct CLocationMultiPoint;
struct CLocationPoint;
struct CLocationPoly;
struct CLocationSphere;
struct CLurkEffect;
struct CLurkTiming;
struct CMadLibAnswer;
struct CMadLibPresetAnswer;
struct CMadLibQuestion;
struct CMailRewardTable;
struct CMapDetailsFloorChangeLocation;
struct CMapDetailsInstanceEntry;
struct CMapDetailsInstanceEntryCreature;
struct CMapDetailsInstanceEntryGadget;
struct CMapDetailsInstanceEntryGroup;
struct CMapDetailsPointOfInterest;
struct CMapDetailsPointOfInterestLandmark;
struct CMapDetailsPointOfInterestResurrectionShrine;
struct CMapDetailsSector;
struct CMapDetailsSkillChallenge;
struct CMapDetailsStart;
struct CMapDetailsTaskRegion;
struct CMapDetailsTeam;
struct CMapDetailsTvt;
struct CMapLayoutContinent;
struct CMapLayoutContinentFloor;
struct CMapLayoutInteriorColor;
struct CMapLayoutMap;
struct CMapLayoutPacingTask;
struct CMapLayoutPointOfInterest;
struct CMapLayoutQuestTarget;
struct CMapLayoutRegion;
struct CMapLayoutSector;
struct CMapLayoutSkillChallenge;
struct CMapPvp;
struct CMapPvpInfoInstruction;
struct CMapPvpUiConquestCapPointMarker;
struct CMapPvpUiConquestCapPointMarkerList;
struct CMapPvpUiConquestConfig;
struct CArcaneForgeIngredient;
struct CArcaneForgeIngredientAttributes;
struct CArcaneForgeIngredientAttributesArmor;
struct CArcaneForgeIngredientAttributesTrinket;
struct CArcaneForgeIngredientAttributesWeapon;
struct CArcaneForgeIngredientItem;
struct CObjective;
struct CObjectiveBreakMorale;
struct CObjectiveCaptureLocation;
struct CObjectiveCollectItems;
struct CObjectiveCounter;
struct CObjectiveCountKillsEnemy;
struct CObjectiveCull;
struct CObjectiveDefendPlacedGadget;
struct CObjectiveDefendSpawnedGadgets;
struct CObjectiveDestroyPlacedGadget;
struct CObjectiveDestroySpawnedGadgets;
struct CObjectiveEscort;
struct CObjectiveEventStatus;
struct CObjectiveInteractWithGadget;
struct CObjectiveIntimidate;
struct CObjectiveIntimidateScaled;
struct CObjectiveRepairPlacedGadget;
struct CObjectiveTimer;
struct CObjectiveTimerTrigger;
struct CObjectiveTripwire;
struct CObjectiveTvtHold;
struct CObjectiveTvtOrbResetTimer;
struct CObjectiveTvtUpgrade;
struct CParamDeclare;
struct CParamValue;
struct CPoint3f;
struct CProfessionTraitLine;
struct CProgressBit;
struct CProgressBitMask;
struct CProgressBitMaskBit;
struct CProgressCounter;
struct CPvpGameConfigStatScore;
struct CPvpGameConfigTeam;
struct CQuestGoal;
struct CQuestGoalInstanceEntry;
struct CQuestGoalObjectivesStep;
struct CQuestItemReward;
struct CQuestObjectiveLevelUp;
struct CQuestStep;
struct CRailPoint;
struct CRewardEntry;
struct CRewardTableCategory;
struct CRewardTableLoot;
struct CSceneEffect;
struct CSceneEmote;
struct CSceneFacing;
struct CSceneRole;
struct CSceneStep;
struct CSceneTrigger;
struct CScript;
struct CScriptActionsBlock;
struct CScriptBranchBlock;
struct CScriptCodeBlock;
struct CScriptHandler;
struct CScriptLoopBlock;
struct CScriptRunBlock;
struct CSequenceDef;
struct CSequenceTrack;
struct CSequenceTrackKeyframe;
struct CSituation;
struct CSkillAbility;
struct CSkillBuff;
struct CSkillBuffDescriptionBrief;
struct CSkillBuffModifier;
struct CSkillDescription;
struct CSkillDescriptionFact;
struct CSkillDescriptionFactDataAdjustByAttributeAndLevel;
struct CSkillDescriptionFactDataAttributeAdjust;
struct CSkillDescriptionFactDataBuff;
struct CSkillDescriptionFactDataDistance;
struct CSkillDescriptionFactDataHealthAdjust;
struct CSkillDescriptionFactDataStrike;
struct CSkillDescriptionFactDataTime;
struct CSkillEffect;
struct CSkillLaunchPoint;
struct CSkillPaletteSkill;
struct CSkillPaletteSkillGroup;
struct CSpawn;
struct CSpawnCreature;
struct CSpawnDailyCycle;
struct CSpawnGadget;
struct CSpawnItem;
struct CSpawns;
struct CSpawnSituation;
struct CSpawnTrigger;
struct CSpeciesAttributes;
struct CSpeciesComposite;
struct CSurveyQuestion;
struct CTaskSubRegion;
struct CTaskSubRegionEventOverride;
struct CTaskSubRegionPlacedGadget;
struct CTaskSubRegionSpawn;
struct CTaskSubRegionSpawnedGadget;
struct CTaskSubRegionSpecies;
struct CTimerTrigger;
struct CTraitActivation;
struct CTraitActivationProfessionState;
struct CTraitActivationWeaponType;
struct CTraitBuff;
struct CTraitProficiency;
struct CTransformationArmor;
struct CTransformationAttributes;
struct CTransformationCamera;
struct CTransformationModel;
struct CTransformationSkills;
struct CTrigger;
struct CUnlockableSkill;
struct CVendorInventoryItem;
struct CVendorInventoryItemFilter;
struct CVendorService;
struct CVendorServiceTab;
struct CTvtBonus;
struct CTvtObjectiveBonusModifiers;
struct CTvtObjectiveTypeInfo;
struct CTvtObjectiveUpgradeInfo;
struct CTvtOutnumberedBonus;
struct EffectTextureRecord;
struct EventStatusTextRecord;
struct FamilyRecord;
struct FamilyGroupRecord;
struct FluxActionPointRecord;
struct ImageRecord;
struct ItemRarityPreferenceRecord;
struct ItemTypePreferenceRecord;
struct MaterialRecord;
struct SkillAbilityTierRecord;
struct SkillBuffTierRecord;
struct SpawnListRecord;
struct SpeciesListRecord;
struct TeamListRecord;
struct WeaponRecord;

struct CAchievementDef {
    static constexpr uint32_t TYPE = 0;
    IContentDef m_header;
    uint32_t m_DataId;
    NameKey m_FileIcon;
    ContentRef m_Prereq;
    ContentRef m_Progress;
    ContentRef m_ProgressRepeat;
    TContentArray<const CRewardEntry*> m_RewardBase;
    uint32_t m_TextName;
    uint32_t m_TextDescription;
    uint32_t m_TextProgressFormat;
    TContentArray<const CAchievementTier*> m_Tier;
    ContentRef m_Title;
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    const IContentDef* GetPrereq() const { return static_cast<const IContentDef*>(m_Prereq.ptr); }
    const IContentDef* GetProgress() const { return static_cast<const IContentDef*>(m_Progress.ptr); }
    const IContentDef* GetProgressRepeat() const { return static_cast<const IContentDef*>(m_ProgressRepeat.ptr); }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextProgressFormat(uint32_t* textId) const { *textId = m_TextProgressFormat; }
    uint32_t GetTierCount() const { return m_Tier.count; }
    const auto& GetTier(uint32_t index) const { return m_Tier.Get(index); }
    const IContentDef* GetTitle() const { return static_cast<const IContentDef*>(m_Title.ptr); }
};
struct CAchievementCategoryDef {
    static constexpr uint32_t TYPE = 1;
    IContentDef m_header;
    uint32_t m_DataId;
    NameKey m_FileIcon;
    uint32_t m_TextName;
    TContentArray<ContentRef> m_Achievement;
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetAchievementCount() const { return m_Achievement.count; }
    const IContentDef* GetAchievement(uint32_t index) const { return static_cast<const IContentDef*>(m_Achievement.Get(index).ptr); }
};
struct CCinematicDef {
    static constexpr uint32_t TYPE = 2;
    IContentDef m_header;
    uint32_t m_DataId;
    NameKey m_FileCinematic;
    uint32_t m_Flags;
    TContentArray<const CCinematicLine*> m_CinematicLine;
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFileCinematic() const { return m_FileCinematic; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetCinematicLineCount() const { return m_CinematicLine.count; }
    const auto& GetCinematicLine(uint32_t index) const { return m_CinematicLine.Get(index); }
};
struct CCollectionDef {
    static constexpr uint32_t TYPE = 3;
    IContentDef m_header;
    TContentArray<const CCollectible*> m_Collectible;
    uint32_t m_DataId;
    NameKey m_FileIcon;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t m_TextProgressFormat;
    uint32_t GetCollectibleCount() const { return m_Collectible.count; }
    const auto& GetCollectible(uint32_t index) const { return m_Collectible.Get(index); }
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextProgressFormat(uint32_t* textId) const { *textId = m_TextProgressFormat; }
};
struct CColorDef {
    static constexpr uint32_t TYPE = 4;
    IContentDef m_header;
    uint32_t m_DataId;
    TContentArray<const MaterialRecord*> m_Material;
    uint32_t m_TextName;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetMaterialCount() const { return m_Material.count; }
    const auto& GetMaterial(uint32_t index) const { return m_Material.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CCompanionDef {
    static constexpr uint32_t TYPE = 5;
    IContentDef m_header;
    uint32_t m_DataId;
    NameKey m_FilePortrait;
    NameKey m_FilePortraitHighlight;
    ContentRef m_DederaPetSpecialSkill;
    ContentRef m_Species;
    uint32_t m_TextDescription;
    uint32_t m_Type;
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFilePortrait() const { return m_FilePortrait; }
    NameKey GetFilePortraitHighlight() const { return m_FilePortraitHighlight; }
    const IContentDef* GetDederaPetSpecialSkill() const { return static_cast<const IContentDef*>(m_DederaPetSpecialSkill.ptr); }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    uint32_t GetType() const { return m_Type; }
};
struct CContinentDef {
    static constexpr uint32_t TYPE = 6;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextName;
    ContentRef m_World;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    const IContentDef* GetWorld() const { return static_cast<const IContentDef*>(m_World.ptr); }
};
struct CCraftingRecipeDef {
    static constexpr uint32_t TYPE = 7;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    TContentArray<const CCraftingRecipeIngredient*> m_Ingredient;
    ContentRef m_OutputItem;
    int32_t m_OutputItemCount;
    int32_t m_RatingRequired;
    uint32_t m_TextName;
    int32_t m_TimeToCraftMs;
    uint32_t m_Type;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetIngredientCount() const { return m_Ingredient.count; }
    const auto& GetIngredient(uint32_t index) const { return m_Ingredient.Get(index); }
    const IContentDef* GetOutputItem() const { return static_cast<const IContentDef*>(m_OutputItem.ptr); }
    int32_t GetOutputItemCount() const { return m_OutputItemCount; }
    int32_t GetRatingRequired() const { return m_RatingRequired; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    int32_t GetTimeToCraftMs() const { return m_TimeToCraftMs; }
    uint32_t GetType() const { return m_Type; }
};
struct CDungeonRewardsDef {
    static constexpr uint32_t TYPE = 8;
    IContentDef m_header;
    uint32_t m_DataId;
    int32_t m_Experience;
    int32_t m_Gold;
    TContentArray<const CDungeonRewardItem*> m_GuaranteedReward;
    TContentArray<const CDungeonRewardItem*> m_SelectableReward;
    uint32_t m_TextDungeon;
    uint32_t GetDataId() const { return m_DataId; }
    int32_t GetExperience() const { return m_Experience; }
    int32_t GetGold() const { return m_Gold; }
    uint32_t GetGuaranteedRewardCount() const { return m_GuaranteedReward.count; }
    const auto& GetGuaranteedReward(uint32_t index) const { return m_GuaranteedReward.Get(index); }
    uint32_t GetSelectableRewardCount() const { return m_SelectableReward.count; }
    const auto& GetSelectableReward(uint32_t index) const { return m_SelectableReward.Get(index); }
    void GetTextDungeon(uint32_t* textId) const { *textId = m_TextDungeon; }
};
struct CEmblemImageListDef {
    static constexpr uint32_t TYPE = 9;
    IContentDef m_header;
    TContentArray<const CEmblemImage*> m_ImageList;
    uint32_t GetImageListCount() const { return m_ImageList.count; }
    const auto& GetImageList(uint32_t index) const { return m_ImageList.Get(index); }
};
struct CEmoteDef {
    static constexpr uint32_t TYPE = 10;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    uint32_t m_TextDescription;
    uint32_t m_TextDescriptionTargeted;
    uint64_t m_AnimationToken;
    TContentArray<const CEmoteEffect*> m_Effect;
    TContentArray<const CEmoteLine*> m_Line;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextDescriptionTargeted(uint32_t* textId) const { *textId = m_TextDescriptionTargeted; }
    uint64_t GetAnimationToken() const { return m_AnimationToken; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    uint32_t GetLineCount() const { return m_Line.count; }
    const auto& GetLine(uint32_t index) const { return m_Line.Get(index); }
};
struct CCashShopAccountUpgradeDef {
    static constexpr uint32_t TYPE = 11;
    IContentDef m_header;
    uint32_t m_TextName;
    uint32_t m_TextMailMessage;
    uint32_t m_SkuId;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextMailMessage(uint32_t* textId) const { *textId = m_TextMailMessage; }
    uint32_t GetSkuId() const { return m_SkuId; }
};
struct CGuildPermissionDef {
    static constexpr uint32_t TYPE = 12;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Permission;
    int32_t m_SortKey;
    uint32_t m_TextDescription;
    uint32_t m_TextName;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetPermission() const { return m_Permission; }
    int32_t GetSortKey() const { return m_SortKey; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CGuildUpgradeDef {
    static constexpr uint32_t TYPE = 13;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t m_TextDescription;
    uint64_t m_BuildTime;
    NameKey m_FileIcon;
    int32_t m_Cost;
    uint32_t m_UpgradeType;
    const void* m_UpgradeTypePart;
    uint32_t m_CategoryType;
    int32_t m_UpgradeLevel;
    TContentArray<ContentRef> m_Prerequisite;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    uint64_t GetBuildTime() const { return m_BuildTime; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    int32_t GetCost() const { return m_Cost; }
    uint32_t GetUpgradeType() const { return m_UpgradeType; }
    const void* GetUpgradeTypePart() const { return m_UpgradeTypePart; }
    const CGuildUpgradeBankBag* GetGuildUpgradeBankBag() const { return static_cast<const CGuildUpgradeBankBag*>(ContentPartOf(m_UpgradeTypePart, u"GuildUpgradeBankBag")); }
    const CGuildUpgradeBoost* GetGuildUpgradeBoost() const { return static_cast<const CGuildUpgradeBoost*>(ContentPartOf(m_UpgradeTypePart, u"GuildUpgradeBoost")); }
    const CGuildUpgradeConsumable* GetGuildUpgradeConsumable() const { return static_cast<const CGuildUpgradeConsumable*>(ContentPartOf(m_UpgradeTypePart, u"GuildUpgradeConsumable")); }
    const CGuildUpgradeQueue* GetGuildUpgradeQueue() const { return static_cast<const CGuildUpgradeQueue*>(ContentPartOf(m_UpgradeTypePart, u"GuildUpgradeQueue")); }
    const CGuildUpgradeResearchLevel* GetGuildUpgradeResearchLevel() const { return static_cast<const CGuildUpgradeResearchLevel*>(ContentPartOf(m_UpgradeTypePart, u"GuildUpgradeResearchLevel")); }
    uint32_t GetCategoryType() const { return m_CategoryType; }
    int32_t GetUpgradeLevel() const { return m_UpgradeLevel; }
    uint32_t GetPrerequisiteCount() const { return m_Prerequisite.count; }
    const IContentDef* GetPrerequisite(uint32_t index) const { return static_cast<const IContentDef*>(m_Prerequisite.Get(index).ptr); }
};
struct CHintDef {
    static constexpr uint32_t TYPE = 14;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextBody;
    uint32_t m_TextSubject;
    NameKey m_FileImage;
    uint32_t m_Flags;
    int32_t m_PrereqLevel;
    uint32_t m_PrereqProf;
    TContentArray<ContentRef> m_PrereqHint;
    uint32_t m_Hotkey;
    uint32_t m_UiAnchorPoint;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextBody(uint32_t* textId) const { *textId = m_TextBody; }
    void GetTextSubject(uint32_t* textId) const { *textId = m_TextSubject; }
    NameKey GetFileImage() const { return m_FileImage; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetPrereqLevel() const { return m_PrereqLevel; }
    uint32_t GetPrereqProf() const { return m_PrereqProf; }
    uint32_t GetPrereqHintCount() const { return m_PrereqHint.count; }
    const IContentDef* GetPrereqHint(uint32_t index) const { return static_cast<const IContentDef*>(m_PrereqHint.Get(index).ptr); }
    uint32_t GetHotkey() const { return m_Hotkey; }
    uint32_t GetUiAnchorPoint() const { return m_UiAnchorPoint; }
};
struct CInstanceEntryDef {
    static constexpr uint32_t TYPE = 15;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_BindType;
    uint32_t m_Flags;
    ContentRef m_Instance;
    uint32_t m_InstanceStartToken;
    ContentRef m_Map;
    ContentRef m_Progress;
    uint32_t m_TextDialogue;
    uint32_t m_Type;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetBindType() const { return m_BindType; }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetInstance() const { return static_cast<const IContentDef*>(m_Instance.ptr); }
    uint32_t GetInstanceStartToken() const { return m_InstanceStartToken; }
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    const IContentDef* GetProgress() const { return static_cast<const IContentDef*>(m_Progress.ptr); }
    void GetTextDialogue(uint32_t* textId) const { *textId = m_TextDialogue; }
    uint32_t GetType() const { return m_Type; }
};
struct CItemDef {
    static constexpr uint32_t TYPE = 16;
    IContentDef m_header;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t m_DataId;
    uint32_t m_Flags;
    NameKey m_FileIcon;
    uint32_t m_GoldScale;
    int32_t m_Level;
    uint32_t m_Rarity;
    const CItemRentable* m_Rentable;
    uint32_t m_RestrictionFlags;
    int32_t m_RestrictionLevel;
    const CScript* m_Script;
    uint32_t m_TextName;
    uint32_t m_TextDescription;
    int32_t m_Value;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemArmor* GetItemArmor() const { return static_cast<const CItemArmor*>(ContentPartOf(m_TypePart, u"Armor")); }
    const CItemBack* GetItemBack() const { return static_cast<const CItemBack*>(ContentPartOf(m_TypePart, u"ItemBack")); }
    const CItemBag* GetItemBag() const { return static_cast<const CItemBag*>(ContentPartOf(m_TypePart, u"Bag")); }
    const CItemConsumable* GetItemConsumable() const { return static_cast<const CItemConsumable*>(ContentPartOf(m_TypePart, u"Consumable")); }
    const CItemContainer* GetItemContainer() const { return static_cast<const CItemContainer*>(ContentPartOf(m_TypePart, u"ItemContainer")); }
    const CItemCraftingMaterial* GetItemCraftingMaterial() const { return static_cast<const CItemCraftingMaterial*>(ContentPartOf(m_TypePart, u"CraftingMaterial")); }
    const CItemGathering* GetItemGathering() const { return static_cast<const CItemGathering*>(ContentPartOf(m_TypePart, u"Gathering")); }
    const CItemGizmo* GetItemGizmo() const { return static_cast<const CItemGizmo*>(ContentPartOf(m_TypePart, u"Gizmo")); }
    const CItemMiniOrder* GetItemMiniOrder() const { return static_cast<const CItemMiniOrder*>(ContentPartOf(m_TypePart, u"MiniOrder")); }
    const CItemMinipet* GetItemMinipet() const { return static_cast<const CItemMinipet*>(ContentPartOf(m_TypePart, u"Minipet")); }
    const CItemPage* GetItemPage() const { return static_cast<const CItemPage*>(ContentPartOf(m_TypePart, u"Page")); }
    const CItemTool* GetItemTool() const { return static_cast<const CItemTool*>(ContentPartOf(m_TypePart, u"Tool")); }
    const CItemTraitGuide* GetItemTraitGuide() const { return static_cast<const CItemTraitGuide*>(ContentPartOf(m_TypePart, u"TraitGuide")); }
    const CItemTrinket* GetItemTrinket() const { return static_cast<const CItemTrinket*>(ContentPartOf(m_TypePart, u"Trinket")); }
    const CItemTrophy* GetItemTrophy() const { return static_cast<const CItemTrophy*>(ContentPartOf(m_TypePart, u"Trophy")); }
    const CItemUpgradeComponent* GetItemUpgradeComponent() const { return static_cast<const CItemUpgradeComponent*>(ContentPartOf(m_TypePart, u"UpgradeComponent")); }
    const CItemWeapon* GetItemWeapon() const { return static_cast<const CItemWeapon*>(ContentPartOf(m_TypePart, u"Weapon")); }
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    uint32_t GetGoldScale() const { return m_GoldScale; }
    int32_t GetLevel() const { return m_Level; }
    uint32_t GetRarity() const { return m_Rarity; }
    const CItemRentable* GetRentable() const { return m_Rentable; }
    uint32_t GetRestrictionFlags() const { return m_RestrictionFlags; }
    int32_t GetRestrictionLevel() const { return m_RestrictionLevel; }
    const CScript* GetScript() const { return m_Script; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    int32_t GetValue() const { return m_Value; }
};
struct CItemUpgradeDef {
    static constexpr uint32_t TYPE = 17;
    IContentDef m_header;
    TContentArray<const CItemUpgradeAttribute*> m_AttributeUpgrade;
    ContentRef m_Buff;
    uint32_t GetAttributeUpgradeCount() const { return m_AttributeUpgrade.count; }
    const auto& GetAttributeUpgrade(uint32_t index) const { return m_AttributeUpgrade.Get(index); }
    const IContentDef* GetBuff() const { return static_cast<const IContentDef*>(m_Buff.ptr); }
};
struct CLimitedCinematicDef {
    static constexpr uint32_t TYPE = 18;
    IContentDef m_header;
    uint32_t m_DataId;
    NameKey m_FileTheme;
    TContentArray<const CLimitedCinematicDefLineBlock*> m_LineBlock;
    TContentArray<const CLimitedCinematicDefRole*> m_Role;
    TContentArray<const CLimitedCinematicProxyRole*> m_LimitedCinematicProxyRole;
    TContentArray<const CLimitedCinematicCondition*> m_LimitedCinematicCondition;
    uint32_t m_UsesConditions;
    uint32_t GetDataId() const { return m_DataId; }
    NameKey GetFileTheme() const { return m_FileTheme; }
    uint32_t GetLineBlockCount() const { return m_LineBlock.count; }
    const auto& GetLineBlock(uint32_t index) const { return m_LineBlock.Get(index); }
    uint32_t GetRoleCount() const { return m_Role.count; }
    const auto& GetRole(uint32_t index) const { return m_Role.Get(index); }
    uint32_t GetLimitedCinematicProxyRoleCount() const { return m_LimitedCinematicProxyRole.count; }
    const auto& GetLimitedCinematicProxyRole(uint32_t index) const { return m_LimitedCinematicProxyRole.Get(index); }
    uint32_t GetLimitedCinematicConditionCount() const { return m_LimitedCinematicCondition.count; }
    const auto& GetLimitedCinematicCondition(uint32_t index) const { return m_LimitedCinematicCondition.Get(index); }
    uint32_t GetUsesConditions() const { return m_UsesConditions; }
};
struct CMailDef {
    static constexpr uint32_t TYPE = 19;
    IContentDef m_header;
    int32_t m_Coins;
    int32_t m_Experience;
    uint32_t m_DataId;
    uint32_t m_Flags;
    int32_t m_Level;
    ContentRef m_Quest;
    NameKey m_QuestStep;
    TContentArray<const CMailRewardTable*> m_RewardTable;
    uint32_t m_TextMessage;
    uint32_t m_TextSender;
    uint32_t m_TextSubject;
    int32_t GetCoins() const { return m_Coins; }
    int32_t GetExperience() const { return m_Experience; }
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetLevel() const { return m_Level; }
    const IContentDef* GetQuest() const { return static_cast<const IContentDef*>(m_Quest.ptr); }
    NameKey GetQuestStep() const { return m_QuestStep; }
    uint32_t GetRewardTableCount() const { return m_RewardTable.count; }
    const auto& GetRewardTable(uint32_t index) const { return m_RewardTable.Get(index); }
    void GetTextMessage(uint32_t* textId) const { *textId = m_TextMessage; }
    void GetTextSender(uint32_t* textId) const { *textId = m_TextSender; }
    void GetTextSubject(uint32_t* textId) const { *textId = m_TextSubject; }
};
struct CMapDef {
    static constexpr uint32_t TYPE = 20;
    IContentDef m_header;
    uint32_t m_Type;
    uint32_t m_DataId;
    uint32_t m_DevelopmentFlags;
    NameKey m_FileAudioDaySurface;
    NameKey m_FileAudioDayUnderwater;
    NameKey m_FileAudioNightSurface;
    NameKey m_FileAudioNightUnderwater;
    NameKey m_FileCharSelectImage;
    NameKey m_FilePortalManifest;
    NameKey m_FileClient;
    NameKey m_FileServer;
    NameKey m_FileLoadingImage;
    uint32_t m_Flags;
    ContentRef m_IntroCinematic;
    int32_t m_LevelRange[2];
    NameKey m_MapName;
    ContentRef m_MailAllTasks;
    NameKey m_Namespace;
    ContentRef m_Owner;
    const CMapPvp* m_Pvp;
    uint32_t m_PvpFlags;
    ContentRef m_PvpGameConfig;
    uint32_t m_PvpGameType;
    ContentRef m_Region;
    NameKey m_RegionName;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    uint32_t m_TextName;
    uint32_t m_TextLoading;
    uint32_t m_TimeOfDayOverride;
    int32_t m_WorldMapFloorDefault;
    TContentArray<int32_t> m_WorldMapFloorGroup;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetDevelopmentFlags() const { return m_DevelopmentFlags; }
    NameKey GetFileAudioDaySurface() const { return m_FileAudioDaySurface; }
    NameKey GetFileAudioDayUnderwater() const { return m_FileAudioDayUnderwater; }
    NameKey GetFileAudioNightSurface() const { return m_FileAudioNightSurface; }
    NameKey GetFileAudioNightUnderwater() const { return m_FileAudioNightUnderwater; }
    NameKey GetFileCharSelectImage() const { return m_FileCharSelectImage; }
    NameKey GetFilePortalManifest() const { return m_FilePortalManifest; }
    NameKey GetFileClient() const { return m_FileClient; }
    NameKey GetFileServer() const { return m_FileServer; }
    NameKey GetFileLoadingImage() const { return m_FileLoadingImage; }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetIntroCinematic() const { return static_cast<const IContentDef*>(m_IntroCinematic.ptr); }
    const int32_t* GetLevelRange() const { return m_LevelRange; }
    NameKey GetMapName() const { return m_MapName; }
    const IContentDef* GetMailAllTasks() const { return static_cast<const IContentDef*>(m_MailAllTasks.ptr); }
    NameKey GetNamespace() const { return m_Namespace; }
    const IContentDef* GetOwner() const { return static_cast<const IContentDef*>(m_Owner.ptr); }
    const CMapPvp* GetPvp() const { return m_Pvp; }
    uint32_t GetPvpFlags() const { return m_PvpFlags; }
    const IContentDef* GetPvpGameConfig() const { return static_cast<const IContentDef*>(m_PvpGameConfig.ptr); }
    uint32_t GetPvpGameType() const { return m_PvpGameType; }
    const IContentDef* GetRegion() const { return static_cast<const IContentDef*>(m_Region.ptr); }
    NameKey GetRegionName() const { return m_RegionName; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextLoading(uint32_t* textId) const { *textId = m_TextLoading; }
    uint32_t GetTimeOfDayOverride() const { return m_TimeOfDayOverride; }
    int32_t GetWorldMapFloorDefault() const { return m_WorldMapFloorDefault; }
    uint32_t GetWorldMapFloorGroupCount() const { return m_WorldMapFloorGroup.count; }
    const auto& GetWorldMapFloorGroup(uint32_t index) const { return m_WorldMapFloorGroup.Get(index); }
};
struct CMapLayoutDef {
    static constexpr uint32_t TYPE = 21;
    IContentDef m_header;
    TContentArray<const CMapLayoutContinent*> m_Continent;
    uint32_t GetContinentCount() const { return m_Continent.count; }
    const auto& GetContinent(uint32_t index) const { return m_Continent.Get(index); }
};
struct CMinipetDef {
    static constexpr uint32_t TYPE = 22;
    IContentDef m_header;
    uint32_t m_DataId;
    ContentRef m_Species;
    uint32_t m_Keywords;
    NameKey m_FileIcon;
    ContentRef m_Item;
    ContentRef m_Order;
    uint32_t GetDataId() const { return m_DataId; }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    uint32_t GetKeywords() const { return m_Keywords; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    const IContentDef* GetOrder() const { return static_cast<const IContentDef*>(m_Order.ptr); }
};
struct CMinipetBattleOrderDef {
    static constexpr uint32_t TYPE = 23;
    IContentDef m_header;
    uint32_t m_DataId;
    ContentRef m_Skill;
    int32_t m_DurationRounds;
    uint32_t m_Flags;
    uint32_t m_Keywords;
    uint32_t m_TargetType;
    uint32_t GetDataId() const { return m_DataId; }
    const IContentDef* GetSkill() const { return static_cast<const IContentDef*>(m_Skill.ptr); }
    int32_t GetDurationRounds() const { return m_DurationRounds; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetKeywords() const { return m_Keywords; }
    uint32_t GetTargetType() const { return m_TargetType; }
};
struct CArcaneForgeEntryDef {
    static constexpr uint32_t TYPE = 24;
    IContentDef m_header;
    TContentArray<const CArcaneForgeIngredient*> m_Ingredient;
    TContentArray<const CRewardEntry*> m_Reward;
    uint32_t GetIngredientCount() const { return m_Ingredient.count; }
    const auto& GetIngredient(uint32_t index) const { return m_Ingredient.Get(index); }
    uint32_t GetRewardCount() const { return m_Reward.count; }
    const auto& GetReward(uint32_t index) const { return m_Reward.Get(index); }
};
struct CPointOfInterestDef {
    static constexpr uint32_t TYPE = 25;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    int32_t m_Floor;
    ContentRef m_Map;
    uint32_t m_TextName;
    uint32_t m_Type;
    uint32_t GetDataId() const { return m_DataId; }
    int32_t GetFloor() const { return m_Floor; }
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetType() const { return m_Type; }
};
struct CProgressDef {
    static constexpr uint32_t TYPE = 26;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_DataType;
    uint32_t m_DisplayType;
    const void* m_DataTypePart;
    uint32_t m_Lifetime;
    ContentRef m_Category;
    uint32_t m_TextDescription;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetDataType() const { return m_DataType; }
    uint32_t GetDisplayType() const { return m_DisplayType; }
    const void* GetDataTypePart() const { return m_DataTypePart; }
    const CProgressBit* GetProgressBit() const { return static_cast<const CProgressBit*>(ContentPartOf(m_DataTypePart, u"ProgressBit")); }
    const CProgressBitMask* GetProgressBitMask() const { return static_cast<const CProgressBitMask*>(ContentPartOf(m_DataTypePart, u"Bit")); }
    const CProgressCounter* GetProgressCounter() const { return static_cast<const CProgressCounter*>(ContentPartOf(m_DataTypePart, u"Counter")); }
    uint32_t GetLifetime() const { return m_Lifetime; }
    const IContentDef* GetCategory() const { return static_cast<const IContentDef*>(m_Category.ptr); }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
};
struct CQuestDef {
    static constexpr uint32_t TYPE = 27;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextName;
    uint32_t m_Flags;
    NameKey m_FileJournalBackground;
    int32_t m_Level;
    int32_t m_LevelReward;
    int32_t m_Experience;
    int32_t m_Gold;
    int32_t m_KarmaHelper;
    TContentArray<const CQuestItemReward*> m_ItemReward;
    TContentArray<ContentRef> m_SuccessorQuest;
    Guid m_MadLibAnswer;
    TContentArray<const CQuestGoal*> m_Goal;
    uint32_t m_TextGuestChoice;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
    NameKey GetFileJournalBackground() const { return m_FileJournalBackground; }
    int32_t GetLevel() const { return m_Level; }
    int32_t GetLevelReward() const { return m_LevelReward; }
    int32_t GetExperience() const { return m_Experience; }
    int32_t GetGold() const { return m_Gold; }
    int32_t GetKarmaHelper() const { return m_KarmaHelper; }
    uint32_t GetItemRewardCount() const { return m_ItemReward.count; }
    const auto& GetItemReward(uint32_t index) const { return m_ItemReward.Get(index); }
    uint32_t GetSuccessorQuestCount() const { return m_SuccessorQuest.count; }
    const IContentDef* GetSuccessorQuest(uint32_t index) const { return static_cast<const IContentDef*>(m_SuccessorQuest.Get(index).ptr); }
    const Guid* GetMadLibAnswer() const { return &m_MadLibAnswer; }
    uint32_t GetGoalCount() const { return m_Goal.count; }
    const auto& GetGoal(uint32_t index) const { return m_Goal.Get(index); }
    void GetTextGuestChoice(uint32_t* textId) const { *textId = m_TextGuestChoice; }
};
struct CRegionDef {
    static constexpr uint32_t TYPE = 28;
    IContentDef m_header;
    uint32_t m_DataId;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    uint32_t m_TextName;
    ContentRef m_Continent;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    const IContentDef* GetContinent() const { return static_cast<const IContentDef*>(m_Continent.ptr); }
};
struct CSectorDef {
    static constexpr uint32_t TYPE = 29;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextName;
    ContentRef m_Map;
    int32_t m_Level;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    int32_t GetLevel() const { return m_Level; }
};
struct CShardDef {
    static constexpr uint32_t TYPE = 30;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextName;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CSkillDef {
    static constexpr uint32_t TYPE = 31;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_AreaType;
    uint32_t m_InteractType;
    uint32_t m_TextName;
    uint32_t m_Flags;
    TContentArray<const CSkillEffect*> m_Effect;
    NameKey m_FileIcon;
    uint32_t m_Type;
    uint32_t m_WeaponSoundType;
    const void* m_TypePart;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetAreaType() const { return m_AreaType; }
    uint32_t GetInteractType() const { return m_InteractType; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    NameKey GetFileIcon() const { return m_FileIcon; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetWeaponSoundType() const { return m_WeaponSoundType; }
    const void* GetTypePart() const { return m_TypePart; }
    const CSkillAbility* GetSkillAbility() const { return static_cast<const CSkillAbility*>(ContentPartOf(m_TypePart, u"SkillAbility")); }
    const CSkillBuff* GetSkillBuff() const { return static_cast<const CSkillBuff*>(ContentPartOf(m_TypePart, u"SkillBuff")); }
};
struct CSkillPaletteDef {
    static constexpr uint32_t TYPE = 32;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    TContentArray<const CSkillPaletteSkillGroup*> m_SkillGroup;
    uint32_t m_Type;
    uint32_t m_WeaponType;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetSkillGroupCount() const { return m_SkillGroup.count; }
    const auto& GetSkillGroup(uint32_t index) const { return m_SkillGroup.Get(index); }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetWeaponType() const { return m_WeaponType; }
};
struct CSpeciesDef {
    static constexpr uint32_t TYPE = 33;
    IContentDef m_header;
    ContentRef m_Affinity;
    uint64_t m_AnimationRole;
    float m_AnimationSpeed;
    ContentRef m_Archetype;
    const CSpeciesAttributes* m_Attributes;
    uint64_t m_AudioState;
    ContentRef m_Behavior;
    ContentRef m_BehaviorPackage;
    ContentRef m_Buff;
    TContentArray<const ChatterRecord*> m_Chatter;
    TContentArray<const CSpeciesComposite*> m_Composite;
    uint32_t m_DataId;
    float m_DamageIncomingScale;
    float m_DamageOutgoingScale;
    ContentRef m_DeathSkill;
    ContentRef m_EquipAquatic;
    ContentRef m_EquipMain;
    ContentRef m_EquipOffHand;
    ContentRef m_Family;
    NameKey m_FileModel;
    NameKey m_FileOverridePortrait;
    uint32_t m_Flags;
    uint32_t m_Habitat;
    float m_HealthScale;
    int32_t m_Height;
    int32_t m_Level[2];
    float m_ModelTranslation[3];
    uint64_t m_Permutation;
    float m_Radius;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    ContentRef m_RewardSteal;
    ContentRef m_RewardStealUnderwater;
    float m_Scale;
    uint32_t m_Sex;
    float m_SpeedRun;
    float m_SpeedSwim;
    float m_SpeedWalk;
    uint32_t m_TextDescription;
    uint32_t m_TextName;
    const IContentDef* GetAffinity() const { return static_cast<const IContentDef*>(m_Affinity.ptr); }
    uint64_t GetAnimationRole() const { return m_AnimationRole; }
    float GetAnimationSpeed() const { return m_AnimationSpeed; }
    const IContentDef* GetArchetype() const { return static_cast<const IContentDef*>(m_Archetype.ptr); }
    const CSpeciesAttributes* GetAttributes() const { return m_Attributes; }
    uint64_t GetAudioState() const { return m_AudioState; }
    const IContentDef* GetBehavior() const { return static_cast<const IContentDef*>(m_Behavior.ptr); }
    const IContentDef* GetBehaviorPackage() const { return static_cast<const IContentDef*>(m_BehaviorPackage.ptr); }
    const IContentDef* GetBuff() const { return static_cast<const IContentDef*>(m_Buff.ptr); }
    uint32_t GetChatterCount() const { return m_Chatter.count; }
    const auto& GetChatter(uint32_t index) const { return m_Chatter.Get(index); }
    uint32_t GetCompositeCount() const { return m_Composite.count; }
    const auto& GetComposite(uint32_t index) const { return m_Composite.Get(index); }
    uint32_t GetDataId() const { return m_DataId; }
    float GetDamageIncomingScale() const { return m_DamageIncomingScale; }
    float GetDamageOutgoingScale() const { return m_DamageOutgoingScale; }
    const IContentDef* GetDeathSkill() const { return static_cast<const IContentDef*>(m_DeathSkill.ptr); }
    const IContentDef* GetEquipAquatic() const { return static_cast<const IContentDef*>(m_EquipAquatic.ptr); }
    const IContentDef* GetEquipMain() const { return static_cast<const IContentDef*>(m_EquipMain.ptr); }
    const IContentDef* GetEquipOffHand() const { return static_cast<const IContentDef*>(m_EquipOffHand.ptr); }
    const IContentDef* GetFamily() const { return static_cast<const IContentDef*>(m_Family.ptr); }
    NameKey GetFileModel() const { return m_FileModel; }
    NameKey GetFileOverridePortrait() const { return m_FileOverridePortrait; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetHabitat() const { return m_Habitat; }
    float GetHealthScale() const { return m_HealthScale; }
    int32_t GetHeight() const { return m_Height; }
    const int32_t* GetLevel() const { return m_Level; }
    const float* GetModelTranslation() const { return m_ModelTranslation; }
    uint64_t GetPermutation() const { return m_Permutation; }
    float GetRadius() const { return m_Radius; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    const IContentDef* GetRewardSteal() const { return static_cast<const IContentDef*>(m_RewardSteal.ptr); }
    const IContentDef* GetRewardStealUnderwater() const { return static_cast<const IContentDef*>(m_RewardStealUnderwater.ptr); }
    float GetScale() const { return m_Scale; }
    float GetSpeedRun() const { return m_SpeedRun; }
    float GetSpeedSwim() const { return m_SpeedSwim; }
    float GetSpeedWalk() const { return m_SpeedWalk; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetSex() const { return m_Sex; }
};
struct CSurveyDef {
    static constexpr uint32_t TYPE = 34;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextName;
    int32_t m_ThrottleMinutes;
    TContentArray<const CSurveyQuestion*> m_Question;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    int32_t GetThrottleMinutes() const { return m_ThrottleMinutes; }
    uint32_t GetQuestionCount() const { return m_Question.count; }
    const auto& GetQuestion(uint32_t index) const { return m_Question.Get(index); }
};
struct CTaskSubRegionCommonDef {
    static constexpr uint32_t TYPE = 35;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    uint32_t m_TextObjective;
    int32_t m_Level;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    int32_t GetLevel() const { return m_Level; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CTitleDef {
    static constexpr uint32_t TYPE = 36;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_TextTitle;
    uint32_t GetDataId() const { return m_DataId; }
    void GetTextTitle(uint32_t* textId) const { *textId = m_TextTitle; }
};
struct CTraitDef {
    static constexpr uint32_t TYPE = 37;
    IContentDef m_header;
    const CTraitActivation* m_Activation;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t m_DataId;
    ContentRef m_GuideBook;
    uint32_t m_RestrictionFlags;
    NameKey m_FileIcon;
    NameKey m_FileSkillEffect;
    int32_t m_Level;
    uint32_t m_Line;
    TContentArray<ContentRef> m_Progress;
    uint32_t m_ProgressNotification;
    uint32_t m_SlotType;
    uint32_t m_TextName;
    uint32_t m_TextDescription;
    uint32_t m_TextEffectDescription;
    ContentRef m_TierNext;
    const CTraitActivation* GetActivation() const { return m_Activation; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CTraitBuff* GetTraitBuff() const { return static_cast<const CTraitBuff*>(ContentPartOf(m_TypePart, u"Buff")); }
    const CTraitProficiency* GetTraitProficiency() const { return static_cast<const CTraitProficiency*>(ContentPartOf(m_TypePart, u"Proficiency")); }
    uint32_t GetDataId() const { return m_DataId; }
    const IContentDef* GetGuideBook() const { return static_cast<const IContentDef*>(m_GuideBook.ptr); }
    uint32_t GetRestrictionFlags() const { return m_RestrictionFlags; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    NameKey GetFileSkillEffect() const { return m_FileSkillEffect; }
    int32_t GetLevel() const { return m_Level; }
    uint32_t GetLine() const { return m_Line; }
    uint32_t GetProgressCount() const { return m_Progress.count; }
    const IContentDef* GetProgress(uint32_t index) const { return static_cast<const IContentDef*>(m_Progress.Get(index).ptr); }
    uint32_t GetProgressNotification() const { return m_ProgressNotification; }
    uint32_t GetSlotType() const { return m_SlotType; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextEffectDescription(uint32_t* textId) const { *textId = m_TextEffectDescription; }
    const IContentDef* GetTierNext() const { return static_cast<const IContentDef*>(m_TierNext.ptr); }
};
struct CWorldDef {
    static constexpr uint32_t TYPE = 38;
    IContentDef m_header;
    uint32_t m_DataId;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    uint32_t m_TextName;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CTvtDef {
    static constexpr uint32_t TYPE = 39;
    IContentDef m_header;
    uint64_t m_CampSupplyTime;
    int32_t m_CapturedSupplyPercent;
    ContentRef m_CombatMarker;
    uint64_t m_KeepSiegeRespawnTime;
    int32_t m_LadenWorkerSupply;
    int32_t m_PlayerSupplyLimit;
    uint64_t m_OrbResetTime;
    TContentArray<const CTvtBonus*> m_TvtBonus;
    TContentArray<const CTvtOutnumberedBonus*> m_TvtOutnumberedBonus;
    ContentRef m_TvtOutnumberedBonusBuff;
    uint64_t m_ScorePulseTime;
    TContentArray<const CTvtObjectiveTypeInfo*> m_TvtObjectiveTypeInfo;
    TContentArray<ContentRef> m_TvtPlayerOrbBonus;
    TContentArray<ContentRef> m_TvtNpcOrbBonus;
    uint64_t GetCampSupplyTime() const { return m_CampSupplyTime; }
    int32_t GetCapturedSupplyPercent() const { return m_CapturedSupplyPercent; }
    const IContentDef* GetCombatMarker() const { return static_cast<const IContentDef*>(m_CombatMarker.ptr); }
    uint64_t GetKeepSiegeRespawnTime() const { return m_KeepSiegeRespawnTime; }
    int32_t GetLadenWorkerSupply() const { return m_LadenWorkerSupply; }
    int32_t GetPlayerSupplyLimit() const { return m_PlayerSupplyLimit; }
    uint64_t GetOrbResetTime() const { return m_OrbResetTime; }
    uint32_t GetTvtBonusCount() const { return m_TvtBonus.count; }
    const auto& GetTvtBonus(uint32_t index) const { return m_TvtBonus.Get(index); }
    uint32_t GetTvtOutnumberedBonusCount() const { return m_TvtOutnumberedBonus.count; }
    const auto& GetTvtOutnumberedBonus(uint32_t index) const { return m_TvtOutnumberedBonus.Get(index); }
    const IContentDef* GetTvtOutnumberedBonusBuff() const { return static_cast<const IContentDef*>(m_TvtOutnumberedBonusBuff.ptr); }
    uint64_t GetScorePulseTime() const { return m_ScorePulseTime; }
    uint32_t GetTvtObjectiveTypeInfoCount() const { return m_TvtObjectiveTypeInfo.count; }
    const auto& GetTvtObjectiveTypeInfo(uint32_t index) const { return m_TvtObjectiveTypeInfo.Get(index); }
    uint32_t GetTvtPlayerOrbBonusCount() const { return m_TvtPlayerOrbBonus.count; }
    const IContentDef* GetTvtPlayerOrbBonus(uint32_t index) const { return static_cast<const IContentDef*>(m_TvtPlayerOrbBonus.Get(index).ptr); }
    uint32_t GetTvtNpcOrbBonusCount() const { return m_TvtNpcOrbBonus.count; }
    const IContentDef* GetTvtNpcOrbBonus(uint32_t index) const { return static_cast<const IContentDef*>(m_TvtNpcOrbBonus.Get(index).ptr); }
};
struct CTvtObjectiveDef {
    static constexpr uint32_t TYPE = 40;
    IContentDef m_header;
    uint32_t m_DataId;
    ContentRef m_Map;
    uint32_t m_TextName;
    uint32_t m_Type;
    uint32_t GetDataId() const { return m_DataId; }
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetType() const { return m_Type; }
};
struct CTvtObjectiveBonusDef {
    static constexpr uint32_t TYPE = 41;
    IContentDef m_header;
    uint32_t m_DataId;
    const CTvtObjectiveBonusModifiers* m_ObjectiveModifiers;
    TContentArray<ContentRef> m_Buffs;
    uint32_t m_TextName;
    uint32_t GetDataId() const { return m_DataId; }
    const CTvtObjectiveBonusModifiers* GetObjectiveModifiers() const { return m_ObjectiveModifiers; }
    uint32_t GetBuffsCount() const { return m_Buffs.count; }
    const IContentDef* GetBuffs(uint32_t index) const { return static_cast<const IContentDef*>(m_Buffs.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CTvtObjectiveUpgradeLineDef {
    static constexpr uint32_t TYPE = 42;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_LineType;
    uint32_t m_TextDescription;
    uint32_t m_TextName;
    TContentArray<const CTvtObjectiveUpgradeInfo*> m_TvtObjectiveUpgradeInfo;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetLineType() const { return m_LineType; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetTvtObjectiveUpgradeInfoCount() const { return m_TvtObjectiveUpgradeInfo.count; }
    const auto& GetTvtObjectiveUpgradeInfo(uint32_t index) const { return m_TvtObjectiveUpgradeInfo.Get(index); }
};
struct CTvtSerializationWrapperDef {
    static constexpr uint32_t TYPE = 43;
    IContentDef m_header;
    uint32_t m_DataId;
    ContentRef m_SpawnedGadget;
    uint32_t GetDataId() const { return m_DataId; }
    const IContentDef* GetSpawnedGadget() const { return static_cast<const IContentDef*>(m_SpawnedGadget.ptr); }
};
struct CTvtSiegeNodeDef {
    static constexpr uint32_t TYPE = 44;
    IContentDef m_header;
    uint32_t m_DataId;
    uint32_t m_Flags;
    ContentRef m_PadSpawnedGadget;
    ContentRef m_Location;
    ContentRef m_Objective;
    TContentArray<ContentRef> m_ParentGadgets;
    uint32_t GetDataId() const { return m_DataId; }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetPadSpawnedGadget() const { return static_cast<const IContentDef*>(m_PadSpawnedGadget.ptr); }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
    const IContentDef* GetObjective() const { return static_cast<const IContentDef*>(m_Objective.ptr); }
    uint32_t GetParentGadgetsCount() const { return m_ParentGadgets.count; }
    const IContentDef* GetParentGadgets(uint32_t index) const { return static_cast<const IContentDef*>(m_ParentGadgets.Get(index).ptr); }
};
struct CAchievementRotationDef {
    static constexpr uint32_t TYPE = 45;
    IContentDef m_header;
    TContentArray<const CAchievementRotationSet*> m_AchievementSet;
    uint32_t GetAchievementSetCount() const { return m_AchievementSet.count; }
    const auto& GetAchievementSet(uint32_t index) const { return m_AchievementSet.Get(index); }
};
struct CActionDef {
    static constexpr uint32_t TYPE = 46;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t m_Flags;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CAffinityDef {
    static constexpr uint32_t TYPE = 47;
    IContentDef m_header;
    uint32_t m_Type;
    uint32_t m_DefaultAttitude;
    TContentArray<const CAffinityFamily*> m_Family;
    TContentArray<const CAffinityFamilyGroup*> m_FamilyGroup;
    TContentArray<const CAffinitySpecies*> m_Species;
    TContentArray<const CAffinityTeam*> m_Team;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetDefaultAttitude() const { return m_DefaultAttitude; }
    uint32_t GetFamilyCount() const { return m_Family.count; }
    const auto& GetFamily(uint32_t index) const { return m_Family.Get(index); }
    uint32_t GetFamilyGroupCount() const { return m_FamilyGroup.count; }
    const auto& GetFamilyGroup(uint32_t index) const { return m_FamilyGroup.Get(index); }
    uint32_t GetSpeciesCount() const { return m_Species.count; }
    const auto& GetSpecies(uint32_t index) const { return m_Species.Get(index); }
    uint32_t GetTeamCount() const { return m_Team.count; }
    const auto& GetTeam(uint32_t index) const { return m_Team.Get(index); }
};
struct CAttackComboDef {
    static constexpr uint32_t TYPE = 48;
    IContentDef m_header;
    uint32_t m_AreaType;
    ContentRef m_Effect;
    uint32_t m_InteractType;
    ContentRef m_Skill;
    uint32_t m_Type;
    uint32_t GetAreaType() const { return m_AreaType; }
    const IContentDef* GetEffect() const { return static_cast<const IContentDef*>(m_Effect.ptr); }
    uint32_t GetInteractType() const { return m_InteractType; }
    const IContentDef* GetSkill() const { return static_cast<const IContentDef*>(m_Skill.ptr); }
    uint32_t GetType() const { return m_Type; }
};
struct CAudioDef {
    static constexpr uint32_t TYPE = 49;
    IContentDef m_header;
    uint32_t m_Type;
    uint32_t m_Underwater;
    uint32_t m_Disabled;
    ContentRef m_Location;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetUnderwater() const { return m_Underwater; }
    uint32_t GetDisabled() const { return m_Disabled; }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
    const void* GetTypePart() const { return m_TypePart; }
    const CAudioSource* GetAudioSource() const { return static_cast<const CAudioSource*>(ContentPartOf(m_TypePart, u"AudioSource")); }
    const CAudioOverride* GetAudioOverride() const { return static_cast<const CAudioOverride*>(ContentPartOf(m_TypePart, u"AudioOverride")); }
};
struct CBehaviorDef {
    static constexpr uint32_t TYPE = 50;
    IContentDef m_header;
    int32_t m_AoeAvoidancePercent;
    int32_t m_AoeAvoidBeforeSkillPercent;
    int32_t m_HateForClosestTarget;
    int32_t m_HateForBeingInRange;
    int32_t m_HateForBeingInRangeAndHalfHealth;
    int32_t m_HateForBeingInMeleeRange;
    int32_t m_HateForBeingInMeleeRangeAndSlowed;
    int32_t m_HateForDealingMostDamageToMe;
    int32_t m_HateForDealingSecondMostDamageToMe;
    int32_t m_HateForMostMoraleDecrease;
    int32_t m_HateForProvokingMe;
    int32_t m_HateForResurrectingSomeone;
    int32_t m_HateForBeingAttackedByMyFriends;
    int32_t m_HateForBeingDowned;
    int32_t m_HateForHavingFullHealth;
    int32_t m_HateForDiruzoIllusion;
    int32_t m_HateForOutrunningVsMelee;
    int32_t m_HateForRunningAway;
    int32_t GetAoeAvoidancePercent() const { return m_AoeAvoidancePercent; }
    int32_t GetAoeAvoidBeforeSkillPercent() const { return m_AoeAvoidBeforeSkillPercent; }
    int32_t GetHateForClosestTarget() const { return m_HateForClosestTarget; }
    int32_t GetHateForBeingInRange() const { return m_HateForBeingInRange; }
    int32_t GetHateForBeingInRangeAndHalfHealth() const { return m_HateForBeingInRangeAndHalfHealth; }
    int32_t GetHateForBeingInMeleeRange() const { return m_HateForBeingInMeleeRange; }
    int32_t GetHateForBeingInMeleeRangeAndSlowed() const { return m_HateForBeingInMeleeRangeAndSlowed; }
    int32_t GetHateForDealingMostDamageToMe() const { return m_HateForDealingMostDamageToMe; }
    int32_t GetHateForDealingSecondMostDamageToMe() const { return m_HateForDealingSecondMostDamageToMe; }
    int32_t GetHateForMostMoraleDecrease() const { return m_HateForMostMoraleDecrease; }
    int32_t GetHateForProvokingMe() const { return m_HateForProvokingMe; }
    int32_t GetHateForResurrectingSomeone() const { return m_HateForResurrectingSomeone; }
    int32_t GetHateForBeingAttackedByMyFriends() const { return m_HateForBeingAttackedByMyFriends; }
    int32_t GetHateForBeingDowned() const { return m_HateForBeingDowned; }
    int32_t GetHateForHavingFullHealth() const { return m_HateForHavingFullHealth; }
    int32_t GetHateForDiruzoIllusion() const { return m_HateForDiruzoIllusion; }
    int32_t GetHateForOutrunningVsMelee() const { return m_HateForOutrunningVsMelee; }
    int32_t GetHateForRunningAway() const { return m_HateForRunningAway; }
};
struct CBehaviorPackageDef {
    static constexpr uint32_t TYPE = 51;
    IContentDef m_header;
    uint32_t m_AggroType;
    uint32_t m_LeashType;
    uint32_t m_Flags;
    uint32_t m_MoraleBehavior;
    int32_t m_MoraleBreakPoint;
    uint32_t GetAggroType() const { return m_AggroType; }
    uint32_t GetLeashType() const { return m_LeashType; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetMoraleBehavior() const { return m_MoraleBehavior; }
    int32_t GetMoraleBreakPoint() const { return m_MoraleBreakPoint; }
};
struct CCameraDef {
    static constexpr uint32_t TYPE = 52;
    IContentDef m_header;
    uint32_t m_Flags;
    float m_Distance[2];
    float m_Fov;
    uint64_t m_TimeTransition;
    uint32_t GetFlags() const { return m_Flags; }
    const float* GetDistance() const { return m_Distance; }
    float GetFov() const { return m_Fov; }
    uint64_t GetTimeTransition() const { return m_TimeTransition; }
};
struct CCharCreateConfigDef {
    static constexpr uint32_t TYPE = 53;
    IContentDef m_header;
    TContentArray<const CCharCreateConfigBodyVariation*> m_BodyVariation;
    TContentArray<const CCharCreateConfigToken*> m_Face;
    TContentArray<const CCharCreateConfigToken*> m_Hair;
    TContentArray<ContentRef> m_Loadout;
    TContentArray<const CCharCreateConfigOptionGroup*> m_MainGroup;
    TContentArray<const CCharCreateConfigPreset*> m_Preset;
    TContentArray<ContentRef> m_PvpLoadout;
    uint32_t GetBodyVariationCount() const { return m_BodyVariation.count; }
    const auto& GetBodyVariation(uint32_t index) const { return m_BodyVariation.Get(index); }
    uint32_t GetFaceCount() const { return m_Face.count; }
    const auto& GetFace(uint32_t index) const { return m_Face.Get(index); }
    uint32_t GetHairCount() const { return m_Hair.count; }
    const auto& GetHair(uint32_t index) const { return m_Hair.Get(index); }
    uint32_t GetLoadoutCount() const { return m_Loadout.count; }
    const IContentDef* GetLoadout(uint32_t index) const { return static_cast<const IContentDef*>(m_Loadout.Get(index).ptr); }
    uint32_t GetMainGroupCount() const { return m_MainGroup.count; }
    const auto& GetMainGroup(uint32_t index) const { return m_MainGroup.Get(index); }
    uint32_t GetPresetCount() const { return m_Preset.count; }
    const auto& GetPreset(uint32_t index) const { return m_Preset.Get(index); }
    uint32_t GetPvpLoadoutCount() const { return m_PvpLoadout.count; }
    const IContentDef* GetPvpLoadout(uint32_t index) const { return static_cast<const IContentDef*>(m_PvpLoadout.Get(index).ptr); }
};
struct CCharLoadoutDef {
    static constexpr uint32_t TYPE = 54;
    IContentDef m_header;
    int32_t m_Level;
    uint32_t m_Profession;
    uint32_t m_Race;
    TContentArray<const CCharLoadoutEquipmentItem*> m_Equipment;
    TContentArray<const CCharLoadoutInventoryItem*> m_Inventory;
    int32_t GetLevel() const { return m_Level; }
    uint32_t GetProfession() const { return m_Profession; }
    uint32_t GetRace() const { return m_Race; }
    uint32_t GetEquipmentCount() const { return m_Equipment.count; }
    const auto& GetEquipment(uint32_t index) const { return m_Equipment.Get(index); }
    uint32_t GetInventoryCount() const { return m_Inventory.count; }
    const auto& GetInventory(uint32_t index) const { return m_Inventory.Get(index); }
};
struct CChatterDef {
    static constexpr uint32_t TYPE = 55;
    IContentDef m_header;
    TContentArray<const CChatterLine*> m_Line;
    uint32_t GetLineCount() const { return m_Line.count; }
    const auto& GetLine(uint32_t index) const { return m_Line.Get(index); }
};
struct CColorPaletteDef {
    static constexpr uint32_t TYPE = 56;
    IContentDef m_header;
    uint8_t m_BaseRGB[4];
    TContentArray<const CColorPaletteEntry*> m_Color;
    const uint8_t* GetBaseRGB() const { return m_BaseRGB; }
    uint32_t GetColorCount() const { return m_Color.count; }
    const auto& GetColor(uint32_t index) const { return m_Color.Get(index); }
};
struct CConditionDef {
    static constexpr uint32_t TYPE = 57;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
};
struct CConfigurationDef {
    static constexpr uint32_t TYPE = 58;
    IContentDef m_header;
    const TypeNameEntry* m_Type;
    ParamValue m_Value;
    uint32_t GetType() const { return m_Type ? m_Type->type : CONTENT_TYPE_NONE; }
    const ParamValue* GetValue() const { return &m_Value; }
};
struct CConversationDef {
    static constexpr uint32_t TYPE = 59;
    IContentDef m_header;
    uint32_t m_Compatibility;
    uint32_t m_ParticipationMode;
    uint32_t m_Type;
    uint32_t m_Flags;
    TContentArray<const CConversationState*> m_State;
    const CConversationStateTransitions* m_Transitions;
    ContentRef m_OverrideLocation;
    uint32_t GetCompatibility() const { return m_Compatibility; }
    uint32_t GetParticipationMode() const { return m_ParticipationMode; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetStateCount() const { return m_State.count; }
    const auto& GetState(uint32_t index) const { return m_State.Get(index); }
    const CConversationStateTransitions* GetTransitions() const { return m_Transitions; }
    const IContentDef* GetOverrideLocation() const { return static_cast<const IContentDef*>(m_OverrideLocation.ptr); }
    uint32_t GetType() const { return m_Type; }
};
struct CCostFunctionDef {
    static constexpr uint32_t TYPE = 60;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t m_Type;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
    uint32_t GetType() const { return m_Type; }
};
struct CCounterDef {
    static constexpr uint32_t TYPE = 61;
    IContentDef m_header;
    int32_t m_Start;
    int32_t m_Min;
    int32_t m_Max;
    TContentArray<const CCounterSituation*> m_SituationDecrement;
    TContentArray<const CCounterSituation*> m_SituationIncrement;
    TContentArray<const CSituation*> m_SituationReset;
    TContentArray<const CCounterTrigger*> m_Trigger;
    int32_t GetStart() const { return m_Start; }
    int32_t GetMin() const { return m_Min; }
    int32_t GetMax() const { return m_Max; }
    uint32_t GetSituationDecrementCount() const { return m_SituationDecrement.count; }
    const auto& GetSituationDecrement(uint32_t index) const { return m_SituationDecrement.Get(index); }
    uint32_t GetSituationIncrementCount() const { return m_SituationIncrement.count; }
    const auto& GetSituationIncrement(uint32_t index) const { return m_SituationIncrement.Get(index); }
    uint32_t GetSituationResetCount() const { return m_SituationReset.count; }
    const auto& GetSituationReset(uint32_t index) const { return m_SituationReset.Get(index); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CCreatureGroupDef {
    static constexpr uint32_t TYPE = 62;
    IContentDef m_header;
    uint32_t m_Flags;
    float m_FollowDistance;
    uint32_t m_Formation;
    uint32_t GetFlags() const { return m_Flags; }
    float GetFollowDistance() const { return m_FollowDistance; }
    uint32_t GetFormation() const { return m_Formation; }
};
struct CDeveloperDef {
    static constexpr uint32_t TYPE = 63;
    IContentDef m_header;
};
struct CEffectDef {
    static constexpr uint32_t TYPE = 64;
    IContentDef m_header;
    uint32_t m_Type;
    uint32_t m_Flags;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CEffectAudio* GetEffectAudio() const { return static_cast<const CEffectAudio*>(ContentPartOf(m_TypePart, u"Compound")); }
    const CEffectCompound* GetEffectCompound() const { return static_cast<const CEffectCompound*>(ContentPartOf(m_TypePart, u"Compound")); }
    const CEffectDecal* GetEffectDecal() const { return static_cast<const CEffectDecal*>(ContentPartOf(m_TypePart, u"Decal")); }
    const CEffectEmitter* GetEffectEmitter() const { return static_cast<const CEffectEmitter*>(ContentPartOf(m_TypePart, u"Emitter")); }
    const CEffectFlux* GetEffectFlux() const { return static_cast<const CEffectFlux*>(ContentPartOf(m_TypePart, u"Flux")); }
    const CEffectMaterial* GetEffectMaterial() const { return static_cast<const CEffectMaterial*>(ContentPartOf(m_TypePart, u"Material")); }
    const CEffectModel* GetEffectModel() const { return static_cast<const CEffectModel*>(ContentPartOf(m_TypePart, u"Model")); }
    const CEffectPostProc* GetEffectPostProc() const { return static_cast<const CEffectPostProc*>(ContentPartOf(m_TypePart, u"PostProc")); }
    const CEffectShake* GetEffectShake() const { return static_cast<const CEffectShake*>(ContentPartOf(m_TypePart, u"Shake")); }
    const CEffectShakeSpring* GetEffectShakeSpring() const { return static_cast<const CEffectShakeSpring*>(ContentPartOf(m_TypePart, u"ShakeSpring")); }
    const CEffectStreak* GetEffectStreak() const { return static_cast<const CEffectStreak*>(ContentPartOf(m_TypePart, u"Streak")); }
    const CEffectTeam* GetEffectTeam() const { return static_cast<const CEffectTeam*>(ContentPartOf(m_TypePart, u"Team")); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CEnvAudioDef {
    static constexpr uint32_t TYPE = 65;
    IContentDef m_header;
    uint64_t m_Token;
    uint64_t GetToken() const { return m_Token; }
};
struct CEnvDecalDef {
    static constexpr uint32_t TYPE = 66;
    IContentDef m_header;
    uint64_t m_Token;
    uint64_t GetToken() const { return m_Token; }
};
struct CEnvLightDef {
    static constexpr uint32_t TYPE = 67;
    IContentDef m_header;
    uint64_t m_Token;
    uint64_t GetToken() const { return m_Token; }
};
struct CEnvZoneDef {
    static constexpr uint32_t TYPE = 68;
    IContentDef m_header;
    uint64_t m_Token;
    uint64_t GetToken() const { return m_Token; }
};
struct CEventDef {
    static constexpr uint32_t TYPE = 69;
    IContentDef m_header;
    uint32_t m_TextName;
    uint32_t m_TextDescription;
    ContentRef m_LocationBroadcast;
    NameKey m_FileIcon;
    uint32_t m_Flags;
    int32_t m_Level;
    ContentRef m_Location;
    TContentArray<const EventStatusTextRecord*> m_MetaStatus;
    TContentArray<const CEventObjective*> m_EventObjective;
    TContentArray<const CEventParticipation*> m_Participation;
    float m_PlayerScale;
    int32_t m_ResurrectParticipation;
    TContentArray<const CEventResSpawn*> m_ResurrectSpawn;
    float m_RewardMultiplier;
    const CScript* m_Script;
    TContentArray<ContentRef> m_Sector;
    TContentArray<ContentRef> m_Spawn;
    TContentArray<ContentRef> m_SpawnBase;
    ContentRef m_SpawnFollow;
    ContentRef m_Team;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    const IContentDef* GetLocationBroadcast() const { return static_cast<const IContentDef*>(m_LocationBroadcast.ptr); }
    NameKey GetFileIcon() const { return m_FileIcon; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetLevel() const { return m_Level; }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
    uint32_t GetMetaStatusCount() const { return m_MetaStatus.count; }
    const auto& GetMetaStatus(uint32_t index) const { return m_MetaStatus.Get(index); }
    uint32_t GetEventObjectiveCount() const { return m_EventObjective.count; }
    const auto& GetEventObjective(uint32_t index) const { return m_EventObjective.Get(index); }
    uint32_t GetParticipationCount() const { return m_Participation.count; }
    const auto& GetParticipation(uint32_t index) const { return m_Participation.Get(index); }
    float GetPlayerScale() const { return m_PlayerScale; }
    int32_t GetResurrectParticipation() const { return m_ResurrectParticipation; }
    uint32_t GetResurrectSpawnCount() const { return m_ResurrectSpawn.count; }
    const auto& GetResurrectSpawn(uint32_t index) const { return m_ResurrectSpawn.Get(index); }
    float GetRewardMultiplier() const { return m_RewardMultiplier; }
    const CScript* GetScript() const { return m_Script; }
    uint32_t GetSectorCount() const { return m_Sector.count; }
    const IContentDef* GetSector(uint32_t index) const { return static_cast<const IContentDef*>(m_Sector.Get(index).ptr); }
    uint32_t GetSpawnCount() const { return m_Spawn.count; }
    const IContentDef* GetSpawn(uint32_t index) const { return static_cast<const IContentDef*>(m_Spawn.Get(index).ptr); }
    uint32_t GetSpawnBaseCount() const { return m_SpawnBase.count; }
    const IContentDef* GetSpawnBase(uint32_t index) const { return static_cast<const IContentDef*>(m_SpawnBase.Get(index).ptr); }
    const IContentDef* GetSpawnFollow() const { return static_cast<const IContentDef*>(m_SpawnFollow.ptr); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
};
struct CEventGroupDef {
    static constexpr uint32_t TYPE = 70;
    IContentDef m_header;
    TContentArray<const CEventGroupEvent*> m_Event;
    uint32_t GetEventCount() const { return m_Event.count; }
    const auto& GetEvent(uint32_t index) const { return m_Event.Get(index); }
};
struct CFamilyDef {
    static constexpr uint32_t TYPE = 71;
    IContentDef m_header;
    uint32_t m_TextName;
    ContentRef m_Affinity;
    ContentRef m_AffinityLowLevel;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    ContentRef m_RewardSteal;
    ContentRef m_RewardStealUnderwater;
    TContentArray<ContentRef> m_Group;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    const IContentDef* GetAffinity() const { return static_cast<const IContentDef*>(m_Affinity.ptr); }
    const IContentDef* GetAffinityLowLevel() const { return static_cast<const IContentDef*>(m_AffinityLowLevel.ptr); }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    const IContentDef* GetRewardSteal() const { return static_cast<const IContentDef*>(m_RewardSteal.ptr); }
    const IContentDef* GetRewardStealUnderwater() const { return static_cast<const IContentDef*>(m_RewardStealUnderwater.ptr); }
    uint32_t GetGroupCount() const { return m_Group.count; }
    const IContentDef* GetGroup(uint32_t index) const { return static_cast<const IContentDef*>(m_Group.Get(index).ptr); }
};
struct CFamilyGroupDef {
    static constexpr uint32_t TYPE = 72;
    IContentDef m_header;
    uint32_t m_TextName;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CFunctionDef {
    static constexpr uint32_t TYPE = 73;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
};
struct CPlacedGadgetDef {
    static constexpr uint32_t TYPE = 74;
    IContentDef m_header;
    const CGadget* m_Gadget;
    uint32_t m_Flags;
    float m_Point[3];
    uint64_t m_PropId;
    float m_Rotation[3];
    ContentRef m_MovingPlatform;
    const CGadget* GetGadget() const { return m_Gadget; }
    uint32_t GetFlags() const { return m_Flags; }
    const float* GetPoint() const { return m_Point; }
    uint64_t GetPropId() const { return m_PropId; }
    const float* GetRotation() const { return m_Rotation; }
    const IContentDef* GetMovingPlatform() const { return static_cast<const IContentDef*>(m_MovingPlatform.ptr); }
};
struct CSpawnedGadgetDef {
    static constexpr uint32_t TYPE = 75;
    IContentDef m_header;
    const CGadget* m_Gadget;
    uint32_t m_Flags;
    const CGadget* GetGadget() const { return m_Gadget; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CItemCrestDef {
    static constexpr uint32_t TYPE = 76;
    IContentDef m_header;
    uint32_t m_TextName;
    TContentArray<const CItemCrestTier*> m_Tier;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetTierCount() const { return m_Tier.count; }
    const auto& GetTier(uint32_t index) const { return m_Tier.Get(index); }
};
struct CItemDefaultDef {
    static constexpr uint32_t TYPE = 77;
    IContentDef m_header;
    float m_BaseCraftingSkillupChance;
    TContentArray<const CItemSalvage*> m_Salvage;
    uint32_t m_Type;
    const void* m_TypePart;
    float GetBaseCraftingSkillupChance() const { return m_BaseCraftingSkillupChance; }
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemDefaultArmor* GetItemDefaultArmor() const { return static_cast<const CItemDefaultArmor*>(ContentPartOf(m_TypePart, u"ItemDefaultArmor")); }
    const CItemDefaultTrinket* GetItemDefaultTrinket() const { return static_cast<const CItemDefaultTrinket*>(ContentPartOf(m_TypePart, u"ItemDefaultTrinket")); }
    const CItemDefaultWeapon* GetItemDefaultWeapon() const { return static_cast<const CItemDefaultWeapon*>(ContentPartOf(m_TypePart, u"ItemDefaultWeapon")); }
};
struct CLimitedCinematicAnimationDef {
    static constexpr uint32_t TYPE = 78;
    IContentDef m_header;
    float m_Duration;
    NameKey m_File;
    uint64_t m_SequenceToken;
    uint32_t m_Flags;
    uint32_t m_Options;
    TContentArray<ContentRef> m_LimitedCinematicAnimationDef_PlayerAnimation;
    uint32_t m_Race;
    uint32_t m_Sex;
    float GetDuration() const { return m_Duration; }
    NameKey GetFile() const { return m_File; }
    uint64_t GetSequenceToken() const { return m_SequenceToken; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetOptions() const { return m_Options; }
    uint32_t GetLimitedCinematicAnimationDef_PlayerAnimationCount() const { return m_LimitedCinematicAnimationDef_PlayerAnimation.count; }
    const IContentDef* GetLimitedCinematicAnimationDef_PlayerAnimation(uint32_t index) const { return static_cast<const IContentDef*>(m_LimitedCinematicAnimationDef_PlayerAnimation.Get(index).ptr); }
    uint32_t GetRace() const { return m_Race; }
    uint32_t GetSex() const { return m_Sex; }
};
struct CLocationDef {
    static constexpr uint32_t TYPE = 79;
    IContentDef m_header;
    ContentRef m_MovingPlatform;
    uint32_t m_Type;
    const void* m_TypePart;
    const IContentDef* GetMovingPlatform() const { return static_cast<const IContentDef*>(m_MovingPlatform.ptr); }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CLocationCylinder* GetLocationCylinder() const { return static_cast<const CLocationCylinder*>(ContentPartOf(m_TypePart, u"Cylinder")); }
    const CLocationSphere* GetLocationSphere() const { return static_cast<const CLocationSphere*>(ContentPartOf(m_TypePart, u"Sphere")); }
    const CLocationPoint* GetLocationPoint() const { return static_cast<const CLocationPoint*>(ContentPartOf(m_TypePart, u"Point")); }
    const CLocationMultiPoint* GetLocationMultiPoint() const { return static_cast<const CLocationMultiPoint*>(ContentPartOf(m_TypePart, u"Multipoint")); }
    const CLocationPoly* GetLocationPoly() const { return static_cast<const CLocationPoly*>(ContentPartOf(m_TypePart, u"Poly")); }
};
struct CLurkDef {
    static constexpr uint32_t TYPE = 80;
    IContentDef m_header;
    uint64_t m_Token;
    TContentArray<const CLurkEffect*> m_Effect;
    TContentArray<const CLurkTiming*> m_Timing;
    uint64_t GetToken() const { return m_Token; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    uint32_t GetTimingCount() const { return m_Timing.count; }
    const auto& GetTiming(uint32_t index) const { return m_Timing.Get(index); }
};
struct CMadLibDef {
    static constexpr uint32_t TYPE = 81;
    IContentDef m_header;
    TContentArray<const CMadLibQuestion*> m_Question;
    uint32_t GetQuestionCount() const { return m_Question.count; }
    const auto& GetQuestion(uint32_t index) const { return m_Question.Get(index); }
};
struct CMadLibPresetDef {
    static constexpr uint32_t TYPE = 82;
    IContentDef m_header;
    TContentArray<const CMadLibPresetAnswer*> m_Answer;
    uint32_t m_Race;
    uint32_t m_TextName;
    uint32_t GetAnswerCount() const { return m_Answer.count; }
    const auto& GetAnswer(uint32_t index) const { return m_Answer.Get(index); }
    uint32_t GetRace() const { return m_Race; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CMapDetailsDef {
    static constexpr uint32_t TYPE = 83;
    IContentDef m_header;
    TContentArray<const CMapDetailsFloorChangeLocation*> m_FloorChangeLocation;
    ContentRef m_InstanceBoundary;
    TContentArray<const CMapDetailsInstanceEntry*> m_InstanceEntry;
    TContentArray<const CMapDetailsInstanceEntryGroup*> m_InstanceEntryGroup;
    TContentArray<const CScript*> m_MapScript;
    TContentArray<const CMapDetailsPointOfInterest*> m_PointOfInterest;
    ContentRef m_PvpGameConfig;
    TContentArray<const CMapDetailsSector*> m_Sector;
    TContentArray<const CMapDetailsSkillChallenge*> m_SkillChallenge;
    TContentArray<const CMapDetailsStart*> m_Start;
    TContentArray<const CMapDetailsTaskRegion*> m_TaskRegion;
    TContentArray<const CMapDetailsTeam*> m_Team;
    const CMapDetailsTvt* m_Tvt;
    uint32_t GetFloorChangeLocationCount() const { return m_FloorChangeLocation.count; }
    const auto& GetFloorChangeLocation(uint32_t index) const { return m_FloorChangeLocation.Get(index); }
    const IContentDef* GetInstanceBoundary() const { return static_cast<const IContentDef*>(m_InstanceBoundary.ptr); }
    uint32_t GetInstanceEntryCount() const { return m_InstanceEntry.count; }
    const auto& GetInstanceEntry(uint32_t index) const { return m_InstanceEntry.Get(index); }
    uint32_t GetInstanceEntryGroupCount() const { return m_InstanceEntryGroup.count; }
    const auto& GetInstanceEntryGroup(uint32_t index) const { return m_InstanceEntryGroup.Get(index); }
    uint32_t GetMapScriptCount() const { return m_MapScript.count; }
    const auto& GetMapScript(uint32_t index) const { return m_MapScript.Get(index); }
    uint32_t GetPointOfInterestCount() const { return m_PointOfInterest.count; }
    const auto& GetPointOfInterest(uint32_t index) const { return m_PointOfInterest.Get(index); }
    const IContentDef* GetPvpGameConfig() const { return static_cast<const IContentDef*>(m_PvpGameConfig.ptr); }
    uint32_t GetSectorCount() const { return m_Sector.count; }
    const auto& GetSector(uint32_t index) const { return m_Sector.Get(index); }
    uint32_t GetSkillChallengeCount() const { return m_SkillChallenge.count; }
    const auto& GetSkillChallenge(uint32_t index) const { return m_SkillChallenge.Get(index); }
    uint32_t GetStartCount() const { return m_Start.count; }
    const auto& GetStart(uint32_t index) const { return m_Start.Get(index); }
    uint32_t GetTaskRegionCount() const { return m_TaskRegion.count; }
    const auto& GetTaskRegion(uint32_t index) const { return m_TaskRegion.Get(index); }
    uint32_t GetTeamCount() const { return m_Team.count; }
    const auto& GetTeam(uint32_t index) const { return m_Team.Get(index); }
    const CMapDetailsTvt* GetTvt() const { return m_Tvt; }
};
struct CMapOverlayDef {
    static constexpr uint32_t TYPE = 84;
    IContentDef m_header;
    int32_t m_Position[2];
    NameKey m_FileOverlay;
    int32_t m_DimsTexture[2];
    const int32_t* GetPosition() const { return m_Position; }
    NameKey GetFileOverlay() const { return m_FileOverlay; }
    const int32_t* GetDimsTexture() const { return m_DimsTexture; }
};
struct CMarkerDef {
    static constexpr uint32_t TYPE = 85;
    IContentDef m_header;
    float m_BangDisplayRange;
    int32_t m_DimsTexture[2];
    NameKey m_FileBang;
    NameKey m_FileIcon;
    uint32_t m_Flags;
    ContentRef m_Team;
    uint32_t m_TextDescription;
    uint32_t m_TextTag;
    float GetBangDisplayRange() const { return m_BangDisplayRange; }
    const int32_t* GetDimsTexture() const { return m_DimsTexture; }
    NameKey GetFileBang() const { return m_FileBang; }
    NameKey GetFileIcon() const { return m_FileIcon; }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextTag(uint32_t* textId) const { *textId = m_TextTag; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CPathDef {
    static constexpr uint32_t TYPE = 86;
    IContentDef m_header;
    TContentArray<Float3> m_Points;
    ContentRef m_MovingPlatform;
    uint32_t GetPointsCount() const { return m_Points.count; }
    const auto& GetPoints(uint32_t index) const { return m_Points.Get(index); }
    const IContentDef* GetMovingPlatform() const { return static_cast<const IContentDef*>(m_MovingPlatform.ptr); }
};
struct CProfessionDef {
    static constexpr uint32_t TYPE = 87;
    IContentDef m_header;
    TContentArray<const CRewardEntry*> m_RewardProfession;
    TContentArray<const CRewardEntry*> m_RewardRest;
    ContentRef m_RewardSteal;
    ContentRef m_RewardStealUnderwater;
    ContentRef m_SkillAux1;
    ContentRef m_SkillAux2;
    ContentRef m_SkillAux3;
    ContentRef m_SkillElite;
    ContentRef m_SkillHeal;
    ContentRef m_SkillHealPve;
    TContentArray<const CUnlockableSkill*> m_Skill;
    TContentArray<const CProfessionTraitLine*> m_TraitLine;
    uint32_t m_Type;
    uint32_t GetRewardProfessionCount() const { return m_RewardProfession.count; }
    const auto& GetRewardProfession(uint32_t index) const { return m_RewardProfession.Get(index); }
    uint32_t GetRewardRestCount() const { return m_RewardRest.count; }
    const auto& GetRewardRest(uint32_t index) const { return m_RewardRest.Get(index); }
    const IContentDef* GetRewardSteal() const { return static_cast<const IContentDef*>(m_RewardSteal.ptr); }
    const IContentDef* GetRewardStealUnderwater() const { return static_cast<const IContentDef*>(m_RewardStealUnderwater.ptr); }
    const IContentDef* GetSkillAux1() const { return static_cast<const IContentDef*>(m_SkillAux1.ptr); }
    const IContentDef* GetSkillAux2() const { return static_cast<const IContentDef*>(m_SkillAux2.ptr); }
    const IContentDef* GetSkillAux3() const { return static_cast<const IContentDef*>(m_SkillAux3.ptr); }
    const IContentDef* GetSkillElite() const { return static_cast<const IContentDef*>(m_SkillElite.ptr); }
    const IContentDef* GetSkillHeal() const { return static_cast<const IContentDef*>(m_SkillHeal.ptr); }
    const IContentDef* GetSkillHealPve() const { return static_cast<const IContentDef*>(m_SkillHealPve.ptr); }
    uint32_t GetSkillCount() const { return m_Skill.count; }
    const auto& GetSkill(uint32_t index) const { return m_Skill.Get(index); }
    uint32_t GetTraitLineCount() const { return m_TraitLine.count; }
    const auto& GetTraitLine(uint32_t index) const { return m_TraitLine.Get(index); }
    uint32_t GetType() const { return m_Type; }
};
struct CProgressCategoryDef {
    static constexpr uint32_t TYPE = 88;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
};
struct CPvpDef {
    static constexpr uint32_t TYPE = 89;
    IContentDef m_header;
    float m_GloryWinBonusMultiplier;
    float GetGloryWinBonusMultiplier() const { return m_GloryWinBonusMultiplier; }
};
struct CPvpGameConfigDef {
    static constexpr uint32_t TYPE = 90;
    IContentDef m_header;
    uint32_t m_Flags;
    int32_t m_MinStartingPlayers;
    uint64_t m_RespawnDelayBase;
    uint64_t m_RespawnDelayIncrement;
    uint64_t m_RespawnDelayInterval;
    uint32_t m_RespawnType;
    TContentArray<const CPvpGameConfigStatScore*> m_PvpStatScore;
    TContentArray<const CPvpGameConfigTeam*> m_PvpTeam;
    int32_t m_VictoryScore;
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetMinStartingPlayers() const { return m_MinStartingPlayers; }
    uint64_t GetRespawnDelayBase() const { return m_RespawnDelayBase; }
    uint64_t GetRespawnDelayIncrement() const { return m_RespawnDelayIncrement; }
    uint64_t GetRespawnDelayInterval() const { return m_RespawnDelayInterval; }
    uint32_t GetRespawnType() const { return m_RespawnType; }
    uint32_t GetPvpStatScoreCount() const { return m_PvpStatScore.count; }
    const auto& GetPvpStatScore(uint32_t index) const { return m_PvpStatScore.Get(index); }
    uint32_t GetPvpTeamCount() const { return m_PvpTeam.count; }
    const auto& GetPvpTeam(uint32_t index) const { return m_PvpTeam.Get(index); }
    int32_t GetVictoryScore() const { return m_VictoryScore; }
};
struct CPvpStatDef {
    static constexpr uint32_t TYPE = 91;
    IContentDef m_header;
    ContentRef m_Progress;
    uint32_t m_TextName;
    uint32_t m_TextNotify;
    const IContentDef* GetProgress() const { return static_cast<const IContentDef*>(m_Progress.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextNotify(uint32_t* textId) const { *textId = m_TextNotify; }
};
struct CQuestGoalObjectivesDef {
    static constexpr uint32_t TYPE = 92;
    IContentDef m_header;
    ContentRef m_Quest;
    NameKey m_QuestGoal;
    TContentArray<ContentRef> m_PreloadCinematic;
    TContentArray<ContentRef> m_PreloadLimitedCinematic;
    TContentArray<const CQuestGoalObjectivesStep*> m_Step;
    const IContentDef* GetQuest() const { return static_cast<const IContentDef*>(m_Quest.ptr); }
    NameKey GetQuestGoal() const { return m_QuestGoal; }
    uint32_t GetPreloadCinematicCount() const { return m_PreloadCinematic.count; }
    const IContentDef* GetPreloadCinematic(uint32_t index) const { return static_cast<const IContentDef*>(m_PreloadCinematic.Get(index).ptr); }
    uint32_t GetPreloadLimitedCinematicCount() const { return m_PreloadLimitedCinematic.count; }
    const IContentDef* GetPreloadLimitedCinematic(uint32_t index) const { return static_cast<const IContentDef*>(m_PreloadLimitedCinematic.Get(index).ptr); }
    uint32_t GetStepCount() const { return m_Step.count; }
    const auto& GetStep(uint32_t index) const { return m_Step.Get(index); }
};
struct CRaceDef {
    static constexpr uint32_t TYPE = 93;
    IContentDef m_header;
    uint32_t m_Race;
    TContentArray<const CUnlockableSkill*> m_Skill;
    uint32_t GetRace() const { return m_Race; }
    uint32_t GetSkillCount() const { return m_Skill.count; }
    const auto& GetSkill(uint32_t index) const { return m_Skill.Get(index); }
};
struct CRailDef {
    static constexpr uint32_t TYPE = 94;
    IContentDef m_header;
    int32_t m_Speed;
    TContentArray<const CRailPoint*> m_Point;
    int32_t GetSpeed() const { return m_Speed; }
    uint32_t GetPointCount() const { return m_Point.count; }
    const auto& GetPoint(uint32_t index) const { return m_Point.Get(index); }
};
struct CRewardTableDef {
    static constexpr uint32_t TYPE = 95;
    IContentDef m_header;
    TContentArray<const CRewardTableCategory*> m_ItemCategory;
    uint32_t m_Flags;
    float m_CoinProbability;
    int32_t m_CoinRange[2];
    uint32_t m_Type;
    uint32_t GetItemCategoryCount() const { return m_ItemCategory.count; }
    const auto& GetItemCategory(uint32_t index) const { return m_ItemCategory.Get(index); }
    uint32_t GetFlags() const { return m_Flags; }
    float GetCoinProbability() const { return m_CoinProbability; }
    const int32_t* GetCoinRange() const { return m_CoinRange; }
    uint32_t GetType() const { return m_Type; }
};
struct CSceneDef {
    static constexpr uint32_t TYPE = 96;
    IContentDef m_header;
    uint32_t m_Flags;
    ContentRef m_AssociatedEvent;
    TContentArray<const CSceneStep*> m_Step;
    TContentArray<const CSceneRole*> m_Role;
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetAssociatedEvent() const { return static_cast<const IContentDef*>(m_AssociatedEvent.ptr); }
    uint32_t GetStepCount() const { return m_Step.count; }
    const auto& GetStep(uint32_t index) const { return m_Step.Get(index); }
    uint32_t GetRoleCount() const { return m_Role.count; }
    const auto& GetRole(uint32_t index) const { return m_Role.Get(index); }
};
struct CScriptDef {
    static constexpr uint32_t TYPE = 97;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    TContentArray<const CScriptHandler*> m_Handler;
    uint32_t m_Type;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
    uint32_t GetHandlerCount() const { return m_Handler.count; }
    const auto& GetHandler(uint32_t index) const { return m_Handler.Get(index); }
    uint32_t GetType() const { return m_Type; }
};
struct CSituationDef {
    static constexpr uint32_t TYPE = 98;
    IContentDef m_header;
    TContentArray<const CParamDeclare*> m_ParamDef;
    uint32_t GetParamDefCount() const { return m_ParamDef.count; }
    const auto& GetParamDef(uint32_t index) const { return m_ParamDef.Get(index); }
};
struct CSkillChallengeDef {
    static constexpr uint32_t TYPE = 99;
    IContentDef m_header;
    ContentRef m_MarkerLocation;
    uint32_t m_MarkerText;
    NameKey m_ProgressBitMaskBit;
    ContentRef m_Sector;
    const IContentDef* GetMarkerLocation() const { return static_cast<const IContentDef*>(m_MarkerLocation.ptr); }
    void GetMarkerText(uint32_t* textId) const { *textId = m_MarkerText; }
    NameKey GetProgressBitMaskBit() const { return m_ProgressBitMaskBit; }
    const IContentDef* GetSector() const { return static_cast<const IContentDef*>(m_Sector.ptr); }
};
struct CSpawnDef {
    static constexpr uint32_t TYPE = 100;
    IContentDef m_header;
    uint64_t m_AnimationRole;
    int32_t m_Clustering;
    const CSpawns* m_Creatures;
    TContentArray<const CSpawnDailyCycle*> m_DailyCycle;
    uint32_t m_Flags;
    const CSpawns* m_Gadgets;
    const CSpawns* m_Items;
    ContentRef m_Location;
    uint64_t m_RespawnMax;
    uint64_t m_RespawnMin;
    float m_Rotation[3];
    TContentArray<const CSpawnSituation*> m_Situation;
    ContentRef m_Team;
    TContentArray<const CSpawnTrigger*> m_Trigger;
    float m_ZDrop;
    uint64_t GetAnimationRole() const { return m_AnimationRole; }
    int32_t GetClustering() const { return m_Clustering; }
    const CSpawns* GetCreatures() const { return m_Creatures; }
    uint32_t GetDailyCycleCount() const { return m_DailyCycle.count; }
    const auto& GetDailyCycle(uint32_t index) const { return m_DailyCycle.Get(index); }
    uint32_t GetFlags() const { return m_Flags; }
    const CSpawns* GetGadgets() const { return m_Gadgets; }
    const CSpawns* GetItems() const { return m_Items; }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
    uint64_t GetRespawnMax() const { return m_RespawnMax; }
    uint64_t GetRespawnMin() const { return m_RespawnMin; }
    const float* GetRotation() const { return m_Rotation; }
    uint32_t GetSituationCount() const { return m_Situation.count; }
    const auto& GetSituation(uint32_t index) const { return m_Situation.Get(index); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
    float GetZDrop() const { return m_ZDrop; }
};
struct CSpeciesArchetypeDef {
    static constexpr uint32_t TYPE = 101;
    IContentDef m_header;
    const CSpeciesAttributes* m_Attributes;
    float m_DefenseScale;
    float m_HealthScale;
    const CSpeciesAttributes* GetAttributes() const { return m_Attributes; }
    float GetDefenseScale() const { return m_DefenseScale; }
    float GetHealthScale() const { return m_HealthScale; }
};
struct CSummonedCreatureDef {
    static constexpr uint32_t TYPE = 102;
    IContentDef m_header;
    const CScript* m_Script;
    ContentRef m_Species;
    ContentRef m_Unlurk;
    const CScript* GetScript() const { return m_Script; }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    const IContentDef* GetUnlurk() const { return static_cast<const IContentDef*>(m_Unlurk.ptr); }
};
struct CSurveyGroupDef {
    static constexpr uint32_t TYPE = 103;
    IContentDef m_header;
    int32_t m_RecurrenceMinutes;
    TContentArray<ContentRef> m_Survey;
    uint32_t m_Flags;
    int32_t GetRecurrenceMinutes() const { return m_RecurrenceMinutes; }
    uint32_t GetSurveyCount() const { return m_Survey.count; }
    const IContentDef* GetSurvey(uint32_t index) const { return static_cast<const IContentDef*>(m_Survey.Get(index).ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CTableFloatDef {
    static constexpr uint32_t TYPE = 104;
    IContentDef m_header;
    TContentArray<float> m_Data;
    uint32_t GetDataCount() const { return m_Data.count; }
    const auto& GetData(uint32_t index) const { return m_Data.Get(index); }
};
struct CTableIntDef {
    static constexpr uint32_t TYPE = 105;
    IContentDef m_header;
    TContentArray<int32_t> m_Data;
    uint32_t GetDataCount() const { return m_Data.count; }
    const auto& GetData(uint32_t index) const { return m_Data.Get(index); }
};
struct CTaskRegionDef {
    static constexpr uint32_t TYPE = 106;
    IContentDef m_header;
    uint32_t m_Hidden;
    ContentRef m_TaskRegionLocation;
    uint32_t m_TextScoutTalk;
    TContentArray<const CTaskSubRegion*> m_TaskSubRegion;
    uint32_t GetHidden() const { return m_Hidden; }
    const IContentDef* GetTaskRegionLocation() const { return static_cast<const IContentDef*>(m_TaskRegionLocation.ptr); }
    void GetTextScoutTalk(uint32_t* textId) const { *textId = m_TextScoutTalk; }
    uint32_t GetTaskSubRegionCount() const { return m_TaskSubRegion.count; }
    const auto& GetTaskSubRegion(uint32_t index) const { return m_TaskSubRegion.Get(index); }
};
struct CTeamDef {
    static constexpr uint32_t TYPE = 107;
    IContentDef m_header;
    uint32_t m_TextName;
    ContentRef m_Affinity;
    ContentRef m_ArmorColor1;
    ContentRef m_ArmorColor2;
    ContentRef m_ArmorColor3;
    ContentRef m_ArmorColor4;
    ContentRef m_Color;
    uint32_t m_Flags;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    const IContentDef* GetAffinity() const { return static_cast<const IContentDef*>(m_Affinity.ptr); }
    const IContentDef* GetArmorColor1() const { return static_cast<const IContentDef*>(m_ArmorColor1.ptr); }
    const IContentDef* GetArmorColor2() const { return static_cast<const IContentDef*>(m_ArmorColor2.ptr); }
    const IContentDef* GetArmorColor3() const { return static_cast<const IContentDef*>(m_ArmorColor3.ptr); }
    const IContentDef* GetArmorColor4() const { return static_cast<const IContentDef*>(m_ArmorColor4.ptr); }
    const IContentDef* GetColor() const { return static_cast<const IContentDef*>(m_Color.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CTimerDef {
    static constexpr uint32_t TYPE = 108;
    IContentDef m_header;
    uint32_t m_Type;
    uint64_t m_Start;
    uint64_t m_Stop;
    TContentArray<const CTimerTrigger*> m_Trigger;
    uint32_t GetType() const { return m_Type; }
    uint64_t GetStart() const { return m_Start; }
    uint64_t GetStop() const { return m_Stop; }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CTransformationDef {
    static constexpr uint32_t TYPE = 109;
    IContentDef m_header;
    const CTransformationArmor* m_Armor;
    const CTransformationAttributes* m_Attributes;
    ContentRef m_Buff;
    const CTransformationCamera* m_Camera;
    uint32_t m_Flags;
    const CTransformationModel* m_Model;
    uint32_t m_SiegeType;
    const CTransformationSkills* m_Skills;
    const CTransformationArmor* GetArmor() const { return m_Armor; }
    const CTransformationAttributes* GetAttributes() const { return m_Attributes; }
    const IContentDef* GetBuff() const { return static_cast<const IContentDef*>(m_Buff.ptr); }
    const CTransformationCamera* GetCamera() const { return m_Camera; }
    const CTransformationModel* GetModel() const { return m_Model; }
    uint32_t GetSiegeType() const { return m_SiegeType; }
    const CTransformationSkills* GetSkills() const { return m_Skills; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CTriggerDef {
    static constexpr uint32_t TYPE = 110;
    IContentDef m_header;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CTripwireDef {
    static constexpr uint32_t TYPE = 111;
    IContentDef m_header;
    const CScript* m_Script;
    ContentRef m_Location;
    ContentRef m_Camera;
    const CScript* GetScript() const { return m_Script; }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
    const IContentDef* GetCamera() const { return static_cast<const IContentDef*>(m_Camera.ptr); }
};
struct CVendorDef {
    static constexpr uint32_t TYPE = 112;
    IContentDef m_header;
    const CConditions* m_InteractConditions;
    TContentArray<const CVendorService*> m_Service;
    const CConditions* GetInteractConditions() const { return m_InteractConditions; }
    uint32_t GetServiceCount() const { return m_Service.count; }
    const auto& GetService(uint32_t index) const { return m_Service.Get(index); }
};
struct AnchorRecord {
    const TypeRecord* m_record;
    uint64_t m_Attach;
    uint64_t GetAttach() const { return m_Attach; }
};
struct CAchievementRotationSet {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Achievement;
    int32_t m_Month;
    TContentArray<const CRewardEntry*> m_RewardBase;
    uint32_t GetAchievementCount() const { return m_Achievement.count; }
    const IContentDef* GetAchievement(uint32_t index) const { return static_cast<const IContentDef*>(m_Achievement.Get(index).ptr); }
    int32_t GetMonth() const { return m_Month; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
};
struct CAchievementTier {
    const TypeRecord* m_record;
    int32_t m_Count;
    int32_t m_Points;
    int32_t GetCount() const { return m_Count; }
    int32_t GetPoints() const { return m_Points; }
};
struct CAction {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CActions {
    const TypeRecord* m_record;
    TContentArray<const CAction*> m_Action;
    uint32_t GetActionCount() const { return m_Action.count; }
    const auto& GetAction(uint32_t index) const { return m_Action.Get(index); }
};
struct CAffinityFamily {
    const TypeRecord* m_record;
    uint32_t m_Attitude;
    ContentRef m_Name;
    uint32_t GetAttitude() const { return m_Attitude; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CAffinityFamilyGroup {
    const TypeRecord* m_record;
    uint32_t m_Attitude;
    ContentRef m_Name;
    uint32_t GetAttitude() const { return m_Attitude; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CAffinitySpecies {
    const TypeRecord* m_record;
    uint32_t m_Attitude;
    ContentRef m_Name;
    uint32_t GetAttitude() const { return m_Attitude; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CAffinityTeam {
    const TypeRecord* m_record;
    uint32_t m_Attitude;
    ContentRef m_Name;
    uint32_t GetAttitude() const { return m_Attitude; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CAudioOverride {
    const TypeRecord* m_record;
    NameKey m_FileAmbientDay;
    NameKey m_FileAmbientNight;
    NameKey m_FileInterior;
    float m_ExteriorVolume;
    float m_FadeBand;
    int32_t m_Priority;
    uint32_t m_AudioOverrideMode;
    NameKey GetFileAmbientDay() const { return m_FileAmbientDay; }
    NameKey GetFileAmbientNight() const { return m_FileAmbientNight; }
    NameKey GetFileInterior() const { return m_FileInterior; }
    float GetExteriorVolume() const { return m_ExteriorVolume; }
    float GetFadeBand() const { return m_FadeBand; }
    int32_t GetPriority() const { return m_Priority; }
    uint32_t GetAudioOverrideMode() const { return m_AudioOverrideMode; }
};
struct CAudioSource {
    const TypeRecord* m_record;
    NameKey m_FileSourceDay;
    NameKey m_FileSourceNight;
    NameKey GetFileSourceDay() const { return m_FileSourceDay; }
    NameKey GetFileSourceNight() const { return m_FileSourceNight; }
};
struct CBehaviorHateAdjust {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t m_Intensity;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetIntensity() const { return m_Intensity; }
    const void* GetTypePart() const { return m_TypePart; }
    const CBehaviorHateAdjustCharacter* GetBehaviorHateAdjustCharacter() const { return static_cast<const CBehaviorHateAdjustCharacter*>(ContentPartOf(m_TypePart, u"SpawnCreature")); }
    const CBehaviorHateAdjustGadget* GetBehaviorHateAdjustGadget() const { return static_cast<const CBehaviorHateAdjustGadget*>(ContentPartOf(m_TypePart, u"BehaviorHateAdjustGadget")); }
};
struct CBehaviorHateAdjustCharacter {
    const TypeRecord* m_record;
};
struct CBehaviorHateAdjustGadget {
    const TypeRecord* m_record;
};
struct CCharCreateConfigBodyVariation {
    const TypeRecord* m_record;
    NameKey m_BoneScaleName;
    int32_t m_BodyIndex;
    int32_t m_TexVariation;
    NameKey GetBoneScaleName() const { return m_BoneScaleName; }
    int32_t GetBodyIndex() const { return m_BodyIndex; }
    int32_t GetTexVariation() const { return m_TexVariation; }
};
struct CCharCreateConfigControlColor {
    const TypeRecord* m_record;
    ContentRef m_ColorPalette;
    int32_t m_Columns;
    int32_t m_Rows;
    const IContentDef* GetColorPalette() const { return static_cast<const IContentDef*>(m_ColorPalette.ptr); }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }
};
struct CCharCreateConfigControlDollButton {
    const TypeRecord* m_record;
    int32_t m_Columns;
    int32_t m_Rows;
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }
};
struct CCharCreateConfigControlSlider {
    const TypeRecord* m_record;
    int32_t m_Increments;
    uint32_t m_TextMax;
    uint32_t m_TextMin;
    float m_Range[2];
    uint64_t m_TokenBoneScale;
    uint64_t m_TokenMorph;
    int32_t GetIncrements() const { return m_Increments; }
    void GetTextMax(uint32_t* textId) const { *textId = m_TextMax; }
    void GetTextMin(uint32_t* textId) const { *textId = m_TextMin; }
    const float* GetRange() const { return m_Range; }
    uint64_t GetTokenBoneScale() const { return m_TokenBoneScale; }
    uint64_t GetTokenMorph() const { return m_TokenMorph; }
};
struct CCharCreateConfigOption {
    const TypeRecord* m_record;
    uint32_t m_AdjustmentType;
    uint32_t m_TextOptionName;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetAdjustmentType() const { return m_AdjustmentType; }
    void GetTextOptionName(uint32_t* textId) const { *textId = m_TextOptionName; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CCharCreateConfigControlColor* GetCharCreateConfigControlColor() const { return static_cast<const CCharCreateConfigControlColor*>(ContentPartOf(m_TypePart, u"CharCreateConfigControlColor")); }
    const CCharCreateConfigControlDollButton* GetCharCreateConfigControlDollButton() const { return static_cast<const CCharCreateConfigControlDollButton*>(ContentPartOf(m_TypePart, u"CharCreateConfigControlDollButton")); }
    const CCharCreateConfigControlSlider* GetCharCreateConfigControlSlider() const { return static_cast<const CCharCreateConfigControlSlider*>(ContentPartOf(m_TypePart, u"CharCreateConfigControlSlider")); }
};
struct CCharCreateConfigOptionGroup {
    const TypeRecord* m_record;
    NameKey m_FileIcon;
    TContentArray<const CCharCreateConfigOption*> m_Option;
    const CCharCreateConfigSubMenu* m_SubMenu;
    uint32_t m_TextTitle;
    uint32_t m_TextTooltip;
    NameKey GetFileIcon() const { return m_FileIcon; }
    uint32_t GetOptionCount() const { return m_Option.count; }
    const auto& GetOption(uint32_t index) const { return m_Option.Get(index); }
    const CCharCreateConfigSubMenu* GetSubMenu() const { return m_SubMenu; }
    void GetTextTitle(uint32_t* textId) const { *textId = m_TextTitle; }
    void GetTextTooltip(uint32_t* textId) const { *textId = m_TextTooltip; }
};
struct CCharCreateConfigPreset {
    const TypeRecord* m_record;
    NameKey m_Data;
    uint32_t m_Profession;
    NameKey GetData() const { return m_Data; }
    uint32_t GetProfession() const { return m_Profession; }
};
struct CCharCreateConfigSubMenu {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<const CCharCreateConfigOptionGroup*> m_OptionGroup;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetOptionGroupCount() const { return m_OptionGroup.count; }
    const auto& GetOptionGroup(uint32_t index) const { return m_OptionGroup.Get(index); }
};
struct CCharCreateConfigToken {
    const TypeRecord* m_record;
    int32_t m_SortOrder;
    uint64_t m_Token;
    int32_t GetSortOrder() const { return m_SortOrder; }
    uint64_t GetToken() const { return m_Token; }
};
struct CCharLoadoutEquipmentItem {
    const TypeRecord* m_record;
    ContentRef m_Item;
    uint32_t m_Slot;
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    uint32_t GetSlot() const { return m_Slot; }
};
struct CCharLoadoutInventoryItem {
    const TypeRecord* m_record;
    int32_t m_Count;
    ContentRef m_Item;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
};
struct CChatterLine {
    const TypeRecord* m_record;
    uint32_t m_Text;
    uint32_t m_Type;
    void GetText(uint32_t* textId) const { *textId = m_Text; }
    uint32_t GetType() const { return m_Type; }
};
struct CCinematicLine {
    const TypeRecord* m_record;
    uint32_t m_TextLine;
    void GetTextLine(uint32_t* textId) const { *textId = m_TextLine; }
};
struct CCollectible {
    const TypeRecord* m_record;
    ContentRef m_Item;
    int32_t m_SlotIndex;
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    int32_t GetSlotIndex() const { return m_SlotIndex; }
};
struct CColorPaletteEntry {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_SortHue;
    int32_t m_SortMaterial;
    int32_t m_SortSet;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetSortHue() const { return m_SortHue; }
    int32_t GetSortMaterial() const { return m_SortMaterial; }
    int32_t GetSortSet() const { return m_SortSet; }
};
struct CCondition {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CConditions {
    const TypeRecord* m_record;
    ContentConditionList m_list;
    const ContentConditionList* GetConditionList() const { return &m_list; }
};
struct CConversationState {
    const TypeRecord* m_record;
    NameKey m_Name;
    uint32_t m_ParticipationMode;
    uint32_t m_Aggregation;
    uint32_t m_Flags;
    const CActions* m_Actions;
    const CCostFunction* m_CostFunction;
    const CConversationStateTransitions* m_Transitions;
    uint64_t m_Timeout;
    int32_t m_Id;
    uint32_t m_TextLine;
    uint32_t m_TextOverrideSpeakerName;
    NameKey m_FileSpeakerOverridePortrait;
    ContentRef m_InstanceEntry;
    TContentArray<ContentRef> m_QuestInstanceEntry;
    ContentRef m_RepeatableInstanceEntry;
    NameKey GetName() const { return m_Name; }
    uint32_t GetParticipationMode() const { return m_ParticipationMode; }
    uint32_t GetAggregation() const { return m_Aggregation; }
    uint32_t GetFlags() const { return m_Flags; }
    const CActions* GetActions() const { return m_Actions; }
    const CCostFunction* GetCostFunction() const { return m_CostFunction; }
    const CConversationStateTransitions* GetTransitions() const { return m_Transitions; }
    uint64_t GetTimeout() const { return m_Timeout; }
    int32_t GetId() const { return m_Id; }
    void GetTextLine(uint32_t* textId) const { *textId = m_TextLine; }
    void GetTextOverrideSpeakerName(uint32_t* textId) const { *textId = m_TextOverrideSpeakerName; }
    NameKey GetFileSpeakerOverridePortrait() const { return m_FileSpeakerOverridePortrait; }
    const IContentDef* GetInstanceEntry() const { return static_cast<const IContentDef*>(m_InstanceEntry.ptr); }
    uint32_t GetQuestInstanceEntryCount() const { return m_QuestInstanceEntry.count; }
    const IContentDef* GetQuestInstanceEntry(uint32_t index) const { return static_cast<const IContentDef*>(m_QuestInstanceEntry.Get(index).ptr); }
    const IContentDef* GetRepeatableInstanceEntry() const { return static_cast<const IContentDef*>(m_RepeatableInstanceEntry.ptr); }
};
struct CConversationStateTransition {
    const TypeRecord* m_record;
    int32_t m_Response;
    const CActions* m_Actions;
    const CConditions* m_Conditions;
    const CConditions* m_CheckConditions;
    const CConversationStateTransitionDiplomacy* m_Diplomacy;
    int32_t m_TargetState;
    int32_t m_SuccessState;
    uint32_t m_Flags;
    uint32_t m_TextResponse;
    const CSituation* m_Situation;
    uint32_t m_Icon;
    int32_t GetResponse() const { return m_Response; }
    const CActions* GetActions() const { return m_Actions; }
    const CConditions* GetConditions() const { return m_Conditions; }
    const CConditions* GetCheckConditions() const { return m_CheckConditions; }
    const CConversationStateTransitionDiplomacy* GetDiplomacy() const { return m_Diplomacy; }
    int32_t GetTargetState() const { return m_TargetState; }
    int32_t GetSuccessState() const { return m_SuccessState; }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextResponse(uint32_t* textId) const { *textId = m_TextResponse; }
    const CSituation* GetSituation() const { return m_Situation; }
    uint32_t GetIcon() const { return m_Icon; }
};
struct CConversationStateTransitionDiplomacy {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t m_AttributeRequirement;
    int32_t m_ExpectedLevel;
    int32_t m_KarmaCost;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetAttributeRequirement() const { return m_AttributeRequirement; }
    int32_t GetExpectedLevel() const { return m_ExpectedLevel; }
    int32_t GetKarmaCost() const { return m_KarmaCost; }
};
struct CConversationStateTransitions {
    const TypeRecord* m_record;
    TContentArray<const CConversationStateTransition*> m_Transition;
    uint32_t GetTransitionCount() const { return m_Transition.count; }
    const auto& GetTransition(uint32_t index) const { return m_Transition.Get(index); }
};
struct CCostFunction {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CCounterSituation {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    int32_t m_StepValue;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
    int32_t GetStepValue() const { return m_StepValue; }
};
struct CCounterTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_Value;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetValue() const { return m_Value; }
};
struct CCraftingRecipeIngredient {
    const TypeRecord* m_record;
    int32_t m_Count;
    ContentRef m_Item;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
};
struct CDungeonRewardItem {
    const TypeRecord* m_record;
    int32_t m_Count;
    ContentRef m_Item;
    uint32_t m_ProfessionFilter;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    uint32_t GetProfessionFilter() const { return m_ProfessionFilter; }
};
struct CEffectAudio {
    const TypeRecord* m_record;
    uint64_t m_AudioToken;
    uint64_t GetAudioToken() const { return m_AudioToken; }
};
struct CEffectCompound {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Effect;
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const IContentDef* GetEffect(uint32_t index) const { return static_cast<const IContentDef*>(m_Effect.Get(index).ptr); }
};
struct CEffectDecal {
    const TypeRecord* m_record;
    TContentArray<const EffectTextureRecord*> m_EffectTexture;
    float m_Extents[3];
    NameKey m_FileMaterial;
    float m_ShaderConstant[3];
    float m_ShaderConstantAlpha;
    uint64_t m_TimeDelay;
    uint64_t m_TimeDuration;
    uint32_t GetEffectTextureCount() const { return m_EffectTexture.count; }
    const auto& GetEffectTexture(uint32_t index) const { return m_EffectTexture.Get(index); }
    const float* GetExtents() const { return m_Extents; }
    NameKey GetFileMaterial() const { return m_FileMaterial; }
    const float* GetShaderConstant() const { return m_ShaderConstant; }
    float GetShaderConstantAlpha() const { return m_ShaderConstantAlpha; }
    uint64_t GetTimeDelay() const { return m_TimeDelay; }
    uint64_t GetTimeDuration() const { return m_TimeDuration; }
};
struct CEffectEmitter {
    const TypeRecord* m_record;
    uint64_t m_TimeEmit;
    ContentRef m_Effect;
    int32_t m_OffsetX[2];
    int32_t m_OffsetY[2];
    int32_t m_OffsetZ[2];
    int32_t m_RotationZ[2];
    uint64_t GetTimeEmit() const { return m_TimeEmit; }
    const IContentDef* GetEffect() const { return static_cast<const IContentDef*>(m_Effect.ptr); }
    const int32_t* GetOffsetX() const { return m_OffsetX; }
    const int32_t* GetOffsetY() const { return m_OffsetY; }
    const int32_t* GetOffsetZ() const { return m_OffsetZ; }
    const int32_t* GetRotationZ() const { return m_RotationZ; }
};
struct CEffectFlux {
    const TypeRecord* m_record;
    TContentArray<const CEffectFluxBolt*> m_Bolt;
    uint64_t m_AttachToken;
    NameKey m_FileModel;
    uint64_t m_Sequence;
    uint32_t GetBoltCount() const { return m_Bolt.count; }
    const auto& GetBolt(uint32_t index) const { return m_Bolt.Get(index); }
    uint64_t GetAttachToken() const { return m_AttachToken; }
    NameKey GetFileModel() const { return m_FileModel; }
    uint64_t GetSequence() const { return m_Sequence; }
};
struct CEffectFluxBolt {
    const TypeRecord* m_record;
    TContentArray<const FluxActionPointRecord*> m_ActionPoint;
    uint64_t m_Token;
    uint32_t GetActionPointCount() const { return m_ActionPoint.count; }
    const auto& GetActionPoint(uint32_t index) const { return m_ActionPoint.Get(index); }
    uint64_t GetToken() const { return m_Token; }
};
struct CEffectMaterial {
    const TypeRecord* m_record;
    uint64_t m_BlendIn;
    uint64_t m_BlendOut;
    uint64_t m_Delay;
    uint64_t m_Duration;
    uint32_t m_Flags;
    uint32_t m_Operation;
    NameKey m_FileMaterial;
    uint8_t m_Color[4];
    int32_t m_Priority;
    TContentArray<const CEffectMaterialSubToken*> m_SubToken;
    uint64_t GetBlendIn() const { return m_BlendIn; }
    uint64_t GetBlendOut() const { return m_BlendOut; }
    uint64_t GetDelay() const { return m_Delay; }
    uint64_t GetDuration() const { return m_Duration; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetOperation() const { return m_Operation; }
    NameKey GetFileMaterial() const { return m_FileMaterial; }
    const uint8_t* GetColor() const { return m_Color; }
    int32_t GetPriority() const { return m_Priority; }
    uint32_t GetSubTokenCount() const { return m_SubToken.count; }
    const auto& GetSubToken(uint32_t index) const { return m_SubToken.Get(index); }
};
struct CEffectMaterialSubToken {
    const TypeRecord* m_record;
    NameKey m_FileMaterial;
    uint8_t m_Color[4];
    uint64_t m_Token;
    NameKey GetFileMaterial() const { return m_FileMaterial; }
    const uint8_t* GetColor() const { return m_Color; }
    uint64_t GetToken() const { return m_Token; }
};
struct CEffectModel {
    const TypeRecord* m_record;
    uint64_t m_Attach;
    uint64_t m_AudioState;
    NameKey m_FileModel;
    float m_Scale;
    uint64_t m_Sequence;
    uint64_t m_TimeDetach;
    uint64_t GetAttach() const { return m_Attach; }
    uint64_t GetAudioState() const { return m_AudioState; }
    NameKey GetFileModel() const { return m_FileModel; }
    float GetScale() const { return m_Scale; }
    uint64_t GetSequence() const { return m_Sequence; }
    uint64_t GetTimeDetach() const { return m_TimeDetach; }
};
struct CEffectPostProc {
    const TypeRecord* m_record;
    uint64_t m_ApplyTime;
    float m_BloomAmount;
    float m_DistortionAmplitude;
    float m_MotionBlurAmount;
    float m_MotionBlurScale;
    uint64_t m_RevertTime;
    uint64_t m_SustainTime;
    float m_TintAmount;
    uint8_t m_TintColor[4];
    float m_TintFocus;
    float m_TintSaturation;
    uint8_t m_TintTargetColor[4];
    uint64_t GetApplyTime() const { return m_ApplyTime; }
    float GetBloomAmount() const { return m_BloomAmount; }
    float GetDistortionAmplitude() const { return m_DistortionAmplitude; }
    float GetMotionBlurAmount() const { return m_MotionBlurAmount; }
    float GetMotionBlurScale() const { return m_MotionBlurScale; }
    uint64_t GetRevertTime() const { return m_RevertTime; }
    uint64_t GetSustainTime() const { return m_SustainTime; }
    float GetTintAmount() const { return m_TintAmount; }
    const uint8_t* GetTintColor() const { return m_TintColor; }
    float GetTintFocus() const { return m_TintFocus; }
    float GetTintSaturation() const { return m_TintSaturation; }
    const uint8_t* GetTintTargetColor() const { return m_TintTargetColor; }
};
struct CEffectShake {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    int32_t m_Radius;
    float m_MagnitudeAttack;
    float m_MagnitudeSustain;
    uint64_t m_TimeDelay;
    uint64_t m_TimeAttack;
    uint64_t m_TimeDecay;
    uint64_t m_TimeSustain;
    uint64_t m_TimeRelease;
    int32_t GetRadius() const { return m_Radius; }
    float GetMagnitudeAttack() const { return m_MagnitudeAttack; }
    float GetMagnitudeSustain() const { return m_MagnitudeSustain; }
    uint64_t GetTimeDelay() const { return m_TimeDelay; }
    uint64_t GetTimeAttack() const { return m_TimeAttack; }
    uint64_t GetTimeDecay() const { return m_TimeDecay; }
    uint64_t GetTimeSustain() const { return m_TimeSustain; }
    uint64_t GetTimeRelease() const { return m_TimeRelease; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CEffectShakeSpring {
    const TypeRecord* m_record;
    float m_Damping;
    float m_Direction[2];
    uint32_t m_Flags;
    float m_InitialVelocity;
    float m_Radius;
    float m_SpringConstant;
    float GetDamping() const { return m_Damping; }
    const float* GetDirection() const { return m_Direction; }
    float GetInitialVelocity() const { return m_InitialVelocity; }
    float GetRadius() const { return m_Radius; }
    float GetSpringConstant() const { return m_SpringConstant; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CEffectStreak {
    const TypeRecord* m_record;
    uint64_t m_Token;
    NameKey m_FileModel;
    uint64_t m_Sequence;
    TContentArray<const AnchorRecord*> m_Anchor;
    uint64_t GetToken() const { return m_Token; }
    NameKey GetFileModel() const { return m_FileModel; }
    uint64_t GetSequence() const { return m_Sequence; }
    uint32_t GetAnchorCount() const { return m_Anchor.count; }
    const auto& GetAnchor(uint32_t index) const { return m_Anchor.Get(index); }
};
struct CEffectTeam {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_EffectAlly;
    TContentArray<ContentRef> m_EffectEnemy;
    uint32_t GetEffectAllyCount() const { return m_EffectAlly.count; }
    const IContentDef* GetEffectAlly(uint32_t index) const { return static_cast<const IContentDef*>(m_EffectAlly.Get(index).ptr); }
    uint32_t GetEffectEnemyCount() const { return m_EffectEnemy.count; }
    const IContentDef* GetEffectEnemy(uint32_t index) const { return static_cast<const IContentDef*>(m_EffectEnemy.Get(index).ptr); }
};
struct CEmblemImage {
    const TypeRecord* m_record;
    TContentArray<const ImageRecord*> m_Image;
    int32_t m_SequenceId;
    uint32_t GetImageCount() const { return m_Image.count; }
    const auto& GetImage(uint32_t index) const { return m_Image.Get(index); }
    int32_t GetSequenceId() const { return m_SequenceId; }
};
struct CEmoteEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Duration;
    uint32_t m_Flags;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetDuration() const { return m_Duration; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CEmoteLine {
    const TypeRecord* m_record;
    uint32_t m_TextLine;
    void GetTextLine(uint32_t* textId) const { *textId = m_TextLine; }
};
struct CEventGroupEvaluate {
    const TypeRecord* m_record;
    TContentArray<const CEventGroupSituation*> m_Situation;
    TContentArray<const CTrigger*> m_Trigger;
    uint32_t GetSituationCount() const { return m_Situation.count; }
    const auto& GetSituation(uint32_t index) const { return m_Situation.Get(index); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CEventGroupEvent {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_WarmupMin;
    uint64_t m_WarmupMax;
    const CEventGroupEvaluate* m_Evaluate;
    const CConditions* m_Conditions;
    uint32_t m_Flags;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetWarmupMin() const { return m_WarmupMin; }
    uint64_t GetWarmupMax() const { return m_WarmupMax; }
    const CEventGroupEvaluate* GetEvaluate() const { return m_Evaluate; }
    const CConditions* GetConditions() const { return m_Conditions; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CEventGroupSituation {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    uint64_t m_WarmupMin;
    uint64_t m_WarmupMax;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
    uint64_t GetWarmupMin() const { return m_WarmupMin; }
    uint64_t GetWarmupMax() const { return m_WarmupMax; }
};
struct CEventObjective {
    const TypeRecord* m_record;
    NameKey m_Name;
    uint32_t m_RequirementType;
    const CEventRewards* m_Rewards;
    const CObjective* m_Objective;
    NameKey GetName() const { return m_Name; }
    uint32_t GetRequirementType() const { return m_RequirementType; }
    const CEventRewards* GetRewards() const { return m_Rewards; }
    const CObjective* GetObjective() const { return m_Objective; }
};
struct CEventParticipation {
    const TypeRecord* m_record;
    int32_t m_Points;
    const CEventRewards* m_Rewards;
    int32_t GetPoints() const { return m_Points; }
    const CEventRewards* GetRewards() const { return m_Rewards; }
};
struct CEventResSpawn {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_Participation;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetParticipation() const { return m_Participation; }
};
struct CEventReward {
    const TypeRecord* m_record;
    uint32_t m_Type;
    int32_t m_Value;
    uint32_t GetType() const { return m_Type; }
    int32_t GetValue() const { return m_Value; }
};
struct CEventRewards {
    const TypeRecord* m_record;
    TContentArray<const CEventReward*> m_Reward;
    uint32_t GetRewardCount() const { return m_Reward.count; }
    const auto& GetReward(uint32_t index) const { return m_Reward.Get(index); }
};
struct CFunction {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CGadget {
    const TypeRecord* m_record;
    uint32_t m_Type;
    const void* m_TypePart;
    float m_CallForHelpRadius;
    TContentArray<const CGadgetDamageAdjustment*> m_DamageAdjustment;
    float m_DefenseScale;
    NameKey m_FileModel;
    NameKey m_FilePortraitOverride;
    uint32_t m_Flags;
    float m_HealthScale;
    float m_InteractRadius;
    int32_t m_Level;
    uint64_t m_PermutationToken;
    const CPoint3f* m_PointCombatOverride;
    const CPoint3f* m_PointCombatTarget;
    float m_PowerScale;
    float m_Scale;
    const CScript* m_Script;
    uint32_t m_SiegeType;
    TContentArray<const CGadgetSituationTeam*> m_SituationTeam;
    ContentRef m_Team;
    uint32_t m_TextName;
    uint32_t m_TextInteract;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CGadgetBreakable* GetGadgetBreakable() const { return static_cast<const CGadgetBreakable*>(ContentPartOf(m_TypePart, u"Breakable")); }
    const CGadgetCapturePoint* GetGadgetCapturePoint() const { return static_cast<const CGadgetCapturePoint*>(ContentPartOf(m_TypePart, u"CapturePoint")); }
    const CGadgetContainer* GetGadgetContainer() const { return static_cast<const CGadgetContainer*>(ContentPartOf(m_TypePart, u"Container")); }
    const CGadgetCraftingStation* GetGadgetCraftingStation() const { return static_cast<const CGadgetCraftingStation*>(ContentPartOf(m_TypePart, u"CraftingStation")); }
    const CGadgetGate* GetGadgetGate() const { return static_cast<const CGadgetGate*>(ContentPartOf(m_TypePart, u"Gate")); }
    const CGadgetLever* GetGadgetLever() const { return static_cast<const CGadgetLever*>(ContentPartOf(m_TypePart, u"Lever")); }
    const CGadgetMeter* GetGadgetMeter() const { return static_cast<const CGadgetMeter*>(ContentPartOf(m_TypePart, u"Meter")); }
    const CGadgetOnOff* GetGadgetOnOff() const { return static_cast<const CGadgetOnOff*>(ContentPartOf(m_TypePart, u"OnOff")); }
    const CGadgetPropBoss* GetGadgetPropBoss() const { return static_cast<const CGadgetPropBoss*>(ContentPartOf(m_TypePart, u"PropBoss")); }
    const CGadgetRedirector* GetGadgetRedirector() const { return static_cast<const CGadgetRedirector*>(ContentPartOf(m_TypePart, u"Redirector")); }
    const CGadgetResourceNode* GetGadgetResourceNode() const { return static_cast<const CGadgetResourceNode*>(ContentPartOf(m_TypePart, u"ResourceNode")); }
    const CGadgetResShrine* GetGadgetResShrine() const { return static_cast<const CGadgetResShrine*>(ContentPartOf(m_TypePart, u"ResShrine")); }
    const CGadgetTeamControl* GetGadgetTeamControl() const { return static_cast<const CGadgetTeamControl*>(ContentPartOf(m_TypePart, u"TeamControl")); }
    const CGadgetTurret* GetGadgetTurret() const { return static_cast<const CGadgetTurret*>(ContentPartOf(m_TypePart, u"Turret")); }
    const CGadgetTvtSiegeSite* GetGadgetTvtSiegeSite() const { return static_cast<const CGadgetTvtSiegeSite*>(ContentPartOf(m_TypePart, u"TvtSiegeSite")); }
    float GetCallForHelpRadius() const { return m_CallForHelpRadius; }
    uint32_t GetDamageAdjustmentCount() const { return m_DamageAdjustment.count; }
    const auto& GetDamageAdjustment(uint32_t index) const { return m_DamageAdjustment.Get(index); }
    float GetDefenseScale() const { return m_DefenseScale; }
    NameKey GetFileModel() const { return m_FileModel; }
    NameKey GetFilePortraitOverride() const { return m_FilePortraitOverride; }
    uint32_t GetFlags() const { return m_Flags; }
    float GetHealthScale() const { return m_HealthScale; }
    float GetInteractRadius() const { return m_InteractRadius; }
    int32_t GetLevel() const { return m_Level; }
    uint64_t GetPermutationToken() const { return m_PermutationToken; }
    const CPoint3f* GetPointCombatOverride() const { return m_PointCombatOverride; }
    const CPoint3f* GetPointCombatTarget() const { return m_PointCombatTarget; }
    float GetPowerScale() const { return m_PowerScale; }
    float GetScale() const { return m_Scale; }
    const CScript* GetScript() const { return m_Script; }
    uint32_t GetSiegeType() const { return m_SiegeType; }
    uint32_t GetSituationTeamCount() const { return m_SituationTeam.count; }
    const auto& GetSituationTeam(uint32_t index) const { return m_SituationTeam.Get(index); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextInteract(uint32_t* textId) const { *textId = m_TextInteract; }
};
struct CGadgetBreakable {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    TContentArray<const CGadgetSituation*> m_SituationRepair;
    uint32_t m_Type;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
    uint32_t GetSituationRepairCount() const { return m_SituationRepair.count; }
    const auto& GetSituationRepair(uint32_t index) const { return m_SituationRepair.Get(index); }
    uint32_t GetType() const { return m_Type; }
};
struct CGadgetCapturePoint {
    const TypeRecord* m_record;
    TContentArray<const CGadgetSituation*> m_Activate;
    int32_t m_ContributorsMax;
    TContentArray<const CGadgetSituation*> m_Deactivate;
    uint32_t m_Flags;
    TContentArray<const CGadgetCapturePointTeam*> m_GadgetCapturePointTeam;
    uint64_t m_TimeCapture1;
    uint64_t m_TimeCapture5;
    uint64_t m_TimeCapture10;
    uint64_t m_TimeDefend1;
    uint64_t m_TimeDefend5;
    uint64_t m_TimeDefend10;
    uint64_t m_TimePulse;
    TContentArray<const CLocationDef*> m_TripwireLocation;
    TContentArray<const CGadgetCapturePointTrigger*> m_Trigger;
    uint32_t GetActivateCount() const { return m_Activate.count; }
    const auto& GetActivate(uint32_t index) const { return m_Activate.Get(index); }
    int32_t GetContributorsMax() const { return m_ContributorsMax; }
    uint32_t GetDeactivateCount() const { return m_Deactivate.count; }
    const auto& GetDeactivate(uint32_t index) const { return m_Deactivate.Get(index); }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetGadgetCapturePointTeamCount() const { return m_GadgetCapturePointTeam.count; }
    const auto& GetGadgetCapturePointTeam(uint32_t index) const { return m_GadgetCapturePointTeam.Get(index); }
    uint64_t GetTimeCapture1() const { return m_TimeCapture1; }
    uint64_t GetTimeCapture5() const { return m_TimeCapture5; }
    uint64_t GetTimeCapture10() const { return m_TimeCapture10; }
    uint64_t GetTimeDefend1() const { return m_TimeDefend1; }
    uint64_t GetTimeDefend5() const { return m_TimeDefend5; }
    uint64_t GetTimeDefend10() const { return m_TimeDefend10; }
    uint64_t GetTimePulse() const { return m_TimePulse; }
    uint32_t GetTripwireLocationCount() const { return m_TripwireLocation.count; }
    const auto& GetTripwireLocation(uint32_t index) const { return m_TripwireLocation.Get(index); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CGadgetCapturePointTeam {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Team;
    uint32_t GetTeamCount() const { return m_Team.count; }
    const IContentDef* GetTeam(uint32_t index) const { return static_cast<const IContentDef*>(m_Team.Get(index).ptr); }
};
struct CGadgetCapturePointTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    float m_Percent;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    float GetPercent() const { return m_Percent; }
};
struct CGadgetContainer {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    ContentRef m_Key;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    TContentArray<const CGadgetSituation*> m_SituationReset;
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetKey() const { return static_cast<const IContentDef*>(m_Key.ptr); }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
    uint32_t GetSituationResetCount() const { return m_SituationReset.count; }
    const auto& GetSituationReset(uint32_t index) const { return m_SituationReset.Get(index); }
};
struct CGadgetCraftingStation {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CGadgetDamageAdjustment {
    const TypeRecord* m_record;
    float m_Value;
    uint32_t m_Type;
    float GetValue() const { return m_Value; }
    uint32_t GetType() const { return m_Type; }
};
struct CGadgetGate {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    ContentRef m_Lever;
    TContentArray<const CGadgetSituation*> m_SituationClose;
    TContentArray<const CGadgetSituation*> m_SituationLock;
    TContentArray<const CGadgetSituation*> m_SituationOpen;
    TContentArray<const CGadgetSituation*> m_SituationRepair;
    TContentArray<const CGadgetSituation*> m_SituationUnlock;
    uint32_t m_TextOpen;
    uint32_t m_TextClose;
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetLever() const { return static_cast<const IContentDef*>(m_Lever.ptr); }
    uint32_t GetSituationCloseCount() const { return m_SituationClose.count; }
    const auto& GetSituationClose(uint32_t index) const { return m_SituationClose.Get(index); }
    uint32_t GetSituationLockCount() const { return m_SituationLock.count; }
    const auto& GetSituationLock(uint32_t index) const { return m_SituationLock.Get(index); }
    uint32_t GetSituationOpenCount() const { return m_SituationOpen.count; }
    const auto& GetSituationOpen(uint32_t index) const { return m_SituationOpen.Get(index); }
    uint32_t GetSituationRepairCount() const { return m_SituationRepair.count; }
    const auto& GetSituationRepair(uint32_t index) const { return m_SituationRepair.Get(index); }
    uint32_t GetSituationUnlockCount() const { return m_SituationUnlock.count; }
    const auto& GetSituationUnlock(uint32_t index) const { return m_SituationUnlock.Get(index); }
    void GetTextOpen(uint32_t* textId) const { *textId = m_TextOpen; }
    void GetTextClose(uint32_t* textId) const { *textId = m_TextClose; }
};
struct CGadgetLever {
    const TypeRecord* m_record;
    ContentRef m_Gate;
    TContentArray<const CGadgetSituation*> m_SituationOn;
    TContentArray<const CGadgetSituation*> m_SituationOff;
    uint32_t m_TextOn;
    uint32_t m_TextOff;
    const IContentDef* GetGate() const { return static_cast<const IContentDef*>(m_Gate.ptr); }
    uint32_t GetSituationOnCount() const { return m_SituationOn.count; }
    const auto& GetSituationOn(uint32_t index) const { return m_SituationOn.Get(index); }
    uint32_t GetSituationOffCount() const { return m_SituationOff.count; }
    const auto& GetSituationOff(uint32_t index) const { return m_SituationOff.Get(index); }
    void GetTextOn(uint32_t* textId) const { *textId = m_TextOn; }
    void GetTextOff(uint32_t* textId) const { *textId = m_TextOff; }
};
struct CGadgetMeter {
    const TypeRecord* m_record;
    ContentRef m_Counter;
    const IContentDef* GetCounter() const { return static_cast<const IContentDef*>(m_Counter.ptr); }
};
struct CGadgetOnOff {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<const CGadgetSituation*> m_SituationOn;
    TContentArray<const CGadgetSituation*> m_SituationOff;
    uint32_t m_TextOn;
    uint32_t m_TextOff;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetSituationOnCount() const { return m_SituationOn.count; }
    const auto& GetSituationOn(uint32_t index) const { return m_SituationOn.Get(index); }
    uint32_t GetSituationOffCount() const { return m_SituationOff.count; }
    const auto& GetSituationOff(uint32_t index) const { return m_SituationOff.Get(index); }
    void GetTextOn(uint32_t* textId) const { *textId = m_TextOn; }
    void GetTextOff(uint32_t* textId) const { *textId = m_TextOff; }
};
struct CGadgetPropBoss {
    const TypeRecord* m_record;
    float m_AgroRange;
    TContentArray<const CGadgetPropBossLocationAttack*> m_LocationAttack;
    ContentRef m_LocationChest;
    ContentRef m_LootGadget;
    TContentArray<const CGadgetPropBossReward*> m_Reward;
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    TContentArray<const CGadgetPropBossState*> m_State;
    uint64_t m_TimeUnlurk;
    float GetAgroRange() const { return m_AgroRange; }
    uint32_t GetLocationAttackCount() const { return m_LocationAttack.count; }
    const auto& GetLocationAttack(uint32_t index) const { return m_LocationAttack.Get(index); }
    const IContentDef* GetLocationChest() const { return static_cast<const IContentDef*>(m_LocationChest.ptr); }
    const IContentDef* GetLootGadget() const { return static_cast<const IContentDef*>(m_LootGadget.ptr); }
    uint32_t GetRewardCount() const { return m_Reward.count; }
    const auto& GetReward(uint32_t index) const { return m_Reward.Get(index); }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
    uint32_t GetStateCount() const { return m_State.count; }
    const auto& GetState(uint32_t index) const { return m_State.Get(index); }
    uint64_t GetTimeUnlurk() const { return m_TimeUnlurk; }
};
struct CGadgetPropBossEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_OrientType;
    uint64_t m_Time;
    uint64_t m_TimeDuration;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetOrientType() const { return m_OrientType; }
    uint64_t GetTime() const { return m_Time; }
    uint64_t GetTimeDuration() const { return m_TimeDuration; }
};
struct CGadgetPropBossLocationAttack {
    const TypeRecord* m_record;
    uint64_t m_AttachBone;
    ContentRef m_Name;
    float m_DefenseScale;
    uint64_t GetAttachBone() const { return m_AttachBone; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    float GetDefenseScale() const { return m_DefenseScale; }
};
struct CGadgetPropBossReward {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_RollCount;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetRollCount() const { return m_RollCount; }
};
struct CGadgetPropBossSkill {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Time;
    ContentRef m_LocationTarget;
    ContentRef m_TripwireTarget;
    uint32_t m_TargetType;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetTime() const { return m_Time; }
    const IContentDef* GetLocationTarget() const { return static_cast<const IContentDef*>(m_LocationTarget.ptr); }
    const IContentDef* GetTripwireTarget() const { return static_cast<const IContentDef*>(m_TripwireTarget.ptr); }
    uint32_t GetTargetType() const { return m_TargetType; }
};
struct CGadgetPropBossState {
    const TypeRecord* m_record;
    const CConditions* m_Conditions;
    int32_t m_Priority;
    TContentArray<const CGadgetPropBossSubstate*> m_SubState;
    const CConditions* GetConditions() const { return m_Conditions; }
    int32_t GetPriority() const { return m_Priority; }
    uint32_t GetSubStateCount() const { return m_SubState.count; }
    const auto& GetSubState(uint32_t index) const { return m_SubState.Get(index); }
};
struct CGadgetPropBossSubstate {
    const TypeRecord* m_record;
    uint64_t m_Anim;
    const CConditions* m_Conditions;
    int32_t m_Priority;
    uint64_t m_Time;
    uint64_t m_TimeRecharge;
    TContentArray<const CGadgetPropBossEffect*> m_Effect;
    TContentArray<ContentRef> m_LocationAttack;
    TContentArray<const CGadgetPropBossSkill*> m_SkillData;
    TContentArray<const CGadgetPropBossTrigger*> m_Trigger;
    uint64_t GetAnim() const { return m_Anim; }
    const CConditions* GetConditions() const { return m_Conditions; }
    int32_t GetPriority() const { return m_Priority; }
    uint64_t GetTime() const { return m_Time; }
    uint64_t GetTimeRecharge() const { return m_TimeRecharge; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    uint32_t GetLocationAttackCount() const { return m_LocationAttack.count; }
    const IContentDef* GetLocationAttack(uint32_t index) const { return static_cast<const IContentDef*>(m_LocationAttack.Get(index).ptr); }
    uint32_t GetSkillDataCount() const { return m_SkillData.count; }
    const auto& GetSkillData(uint32_t index) const { return m_SkillData.Get(index); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CGadgetPropBossTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Time;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetTime() const { return m_Time; }
};
struct CGadgetRedirector {
    const TypeRecord* m_record;
    ContentRef m_Map;
    uint32_t m_StartToken;
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    uint32_t GetStartToken() const { return m_StartToken; }
};
struct CGadgetResourceNode {
    const TypeRecord* m_record;
    ContentRef m_Bundle;
    uint32_t m_Flags;
    ContentRef m_ItemInteract;
    uint32_t m_GatherType;
    int32_t m_InteractCount;
    uint64_t m_TimeRecharge;
    TContentArray<const CRewardEntry*> m_RewardBase;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    const IContentDef* GetBundle() const { return static_cast<const IContentDef*>(m_Bundle.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetItemInteract() const { return static_cast<const IContentDef*>(m_ItemInteract.ptr); }
    uint32_t GetGatherType() const { return m_GatherType; }
    int32_t GetInteractCount() const { return m_InteractCount; }
    uint64_t GetTimeRecharge() const { return m_TimeRecharge; }
    uint32_t GetRewardBaseCount() const { return m_RewardBase.count; }
    const auto& GetRewardBase(uint32_t index) const { return m_RewardBase.Get(index); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
};
struct CGadgetResShrine {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    float m_ResurrectionOffset[3];
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    const float* GetResurrectionOffset() const { return m_ResurrectionOffset; }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CGadgetSituation {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CGadgetSituationTeam {
    const TypeRecord* m_record;
    ContentRef m_Team;
    TContentArray<const CSituation*> m_Situation;
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    uint32_t GetSituationCount() const { return m_Situation.count; }
    const auto& GetSituation(uint32_t index) const { return m_Situation.Get(index); }
};
struct CGadgetTeamControl {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Team;
    uint32_t GetTeamCount() const { return m_Team.count; }
    const IContentDef* GetTeam(uint32_t index) const { return static_cast<const IContentDef*>(m_Team.Get(index).ptr); }
};
struct CGadgetTurret {
    const TypeRecord* m_record;
    ContentRef m_ControlItem;
    NameKey m_FileDirectionDecal;
    int32_t m_FireArc;
    uint32_t m_Flags;
    float m_Range;
    int32_t m_ReloadCount;
    TContentArray<const CGadgetSituation*> m_SituationActivate;
    TContentArray<const CGadgetSituation*> m_SituationDeactivate;
    TContentArray<const CGadgetSituation*> m_SituationRepair;
    ContentRef m_Skill;
    uint64_t m_TimePreSkill;
    uint64_t m_TimeReload;
    uint64_t m_TimeRotation;
    uint64_t m_TimeUnlurk;
    uint32_t m_Type;
    const IContentDef* GetControlItem() const { return static_cast<const IContentDef*>(m_ControlItem.ptr); }
    NameKey GetFileDirectionDecal() const { return m_FileDirectionDecal; }
    int32_t GetFireArc() const { return m_FireArc; }
    uint32_t GetFlags() const { return m_Flags; }
    float GetRange() const { return m_Range; }
    int32_t GetReloadCount() const { return m_ReloadCount; }
    uint32_t GetSituationActivateCount() const { return m_SituationActivate.count; }
    const auto& GetSituationActivate(uint32_t index) const { return m_SituationActivate.Get(index); }
    uint32_t GetSituationDeactivateCount() const { return m_SituationDeactivate.count; }
    const auto& GetSituationDeactivate(uint32_t index) const { return m_SituationDeactivate.Get(index); }
    uint32_t GetSituationRepairCount() const { return m_SituationRepair.count; }
    const auto& GetSituationRepair(uint32_t index) const { return m_SituationRepair.Get(index); }
    const IContentDef* GetSkill() const { return static_cast<const IContentDef*>(m_Skill.ptr); }
    uint64_t GetTimePreSkill() const { return m_TimePreSkill; }
    uint64_t GetTimeReload() const { return m_TimeReload; }
    uint64_t GetTimeRotation() const { return m_TimeRotation; }
    uint64_t GetTimeUnlurk() const { return m_TimeUnlurk; }
    uint32_t GetType() const { return m_Type; }
};
struct CGadgetTvtSiegeSite {
    const TypeRecord* m_record;
    ContentRef m_CompletedGadget;
    int32_t m_SupplyCost;
    const IContentDef* GetCompletedGadget() const { return static_cast<const IContentDef*>(m_CompletedGadget.ptr); }
    int32_t GetSupplyCost() const { return m_SupplyCost; }
};
struct CGuildUpgradeBankBag {
    const TypeRecord* m_record;
    uint64_t m_MaxCoins;
    int32_t m_MaxItems;
    ContentRef m_DepositPermission;
    ContentRef m_WithdrawPermission;
    uint32_t m_TextName;
    uint64_t GetMaxCoins() const { return m_MaxCoins; }
    int32_t GetMaxItems() const { return m_MaxItems; }
    const IContentDef* GetDepositPermission() const { return static_cast<const IContentDef*>(m_DepositPermission.ptr); }
    const IContentDef* GetWithdrawPermission() const { return static_cast<const IContentDef*>(m_WithdrawPermission.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CGuildUpgradeBoost {
    const TypeRecord* m_record;
    uint64_t m_BuffDuration;
    const CConditions* m_Conditions;
    ContentRef m_SkillDef;
    uint32_t m_Type;
    const void* m_TypePart;
    uint64_t GetBuffDuration() const { return m_BuffDuration; }
    const CConditions* GetConditions() const { return m_Conditions; }
    const IContentDef* GetSkillDef() const { return static_cast<const IContentDef*>(m_SkillDef.ptr); }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CGuildUpgradeBoostInfluence* GetGuildUpgradeBoostInfluence() const { return static_cast<const CGuildUpgradeBoostInfluence*>(ContentPartOf(m_TypePart, u"GuildUpgradeBoostInfluence")); }
    const CGuildUpgradeBoostTvt* GetGuildUpgradeBoostTvt() const { return static_cast<const CGuildUpgradeBoostTvt*>(ContentPartOf(m_TypePart, u"GuildUpgradeBoostTvt")); }
};
struct CGuildUpgradeBoostInfluence {
    const TypeRecord* m_record;
    int32_t m_AdjustmentPercentage;
    uint32_t m_Flags;
    int32_t GetAdjustmentPercentage() const { return m_AdjustmentPercentage; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CGuildUpgradeBoostTvt {
    const TypeRecord* m_record;
    ContentRef m_TvtBonus;
    const IContentDef* GetTvtBonus() const { return static_cast<const IContentDef*>(m_TvtBonus.ptr); }
};
struct CGuildUpgradeConsumable {
    const TypeRecord* m_record;
    const CConditions* m_Conditions;
    ContentRef m_ItemDef;
    int32_t m_MaxAvailable;
    uint64_t m_RechargeTime;
    const CConditions* GetConditions() const { return m_Conditions; }
    const IContentDef* GetItemDef() const { return static_cast<const IContentDef*>(m_ItemDef.ptr); }
    int32_t GetMaxAvailable() const { return m_MaxAvailable; }
    uint64_t GetRechargeTime() const { return m_RechargeTime; }
};
struct CGuildUpgradeQueue {
    const TypeRecord* m_record;
    int32_t m_AdditionalSlots;
    int32_t GetAdditionalSlots() const { return m_AdditionalSlots; }
};
struct CGuildUpgradeResearchLevel {
    const TypeRecord* m_record;
    uint32_t m_CategoryType;
    int32_t m_UnlockLevel;
    uint32_t GetCategoryType() const { return m_CategoryType; }
    int32_t GetUnlockLevel() const { return m_UnlockLevel; }
};
struct ChatterRecord {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CItemArmor {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint64_t m_CompositeToken;
    ContentRef m_ColorChannel1;
    ContentRef m_ColorChannel2;
    ContentRef m_ColorChannel3;
    ContentRef m_ColorChannel4;
    int32_t m_Defense;
    uint32_t m_DefenseScale;
    TContentArray<const CItemEffect*> m_Effect;
    TContentArray<const CItemSalvage*> m_Salvage;
    ContentRef m_Upgrade;
    ContentRef m_UpgradeSuffix;
    uint32_t m_WeightClass;
    uint32_t GetType() const { return m_Type; }
    uint64_t GetCompositeToken() const { return m_CompositeToken; }
    const IContentDef* GetColorChannel1() const { return static_cast<const IContentDef*>(m_ColorChannel1.ptr); }
    const IContentDef* GetColorChannel2() const { return static_cast<const IContentDef*>(m_ColorChannel2.ptr); }
    const IContentDef* GetColorChannel3() const { return static_cast<const IContentDef*>(m_ColorChannel3.ptr); }
    const IContentDef* GetColorChannel4() const { return static_cast<const IContentDef*>(m_ColorChannel4.ptr); }
    int32_t GetDefense() const { return m_Defense; }
    uint32_t GetDefenseScale() const { return m_DefenseScale; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
    const IContentDef* GetUpgradeSuffix() const { return static_cast<const IContentDef*>(m_UpgradeSuffix.ptr); }
    uint32_t GetWeightClass() const { return m_WeightClass; }
};
struct CItemBack {
    const TypeRecord* m_record;
    NameKey m_FileModel;
    TContentArray<const CItemSalvage*> m_Salvage;
    ContentRef m_Upgrade;
    ContentRef m_UpgradeSuffix;
    NameKey GetFileModel() const { return m_FileModel; }
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
    const IContentDef* GetUpgradeSuffix() const { return static_cast<const IContentDef*>(m_UpgradeSuffix.ptr); }
};
struct CItemBag {
    const TypeRecord* m_record;
    uint32_t m_IsNoSellOrSort;
    TContentArray<const ItemTypePreferenceRecord*> m_ItemTypePreference;
    TContentArray<const ItemRarityPreferenceRecord*> m_ItemRarityPreference;
    ContentRef m_Color;
    int32_t m_Size;
    uint32_t GetIsNoSellOrSort() const { return m_IsNoSellOrSort; }
    uint32_t GetItemTypePreferenceCount() const { return m_ItemTypePreference.count; }
    const auto& GetItemTypePreference(uint32_t index) const { return m_ItemTypePreference.Get(index); }
    uint32_t GetItemRarityPreferenceCount() const { return m_ItemRarityPreference.count; }
    const auto& GetItemRarityPreference(uint32_t index) const { return m_ItemRarityPreference.Get(index); }
    const IContentDef* GetColor() const { return static_cast<const IContentDef*>(m_Color.ptr); }
    int32_t GetSize() const { return m_Size; }
};
struct CItemConsumable {
    const TypeRecord* m_record;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemConsumableContractNpc* GetItemConsumableContractNpc() const { return static_cast<const CItemConsumableContractNpc*>(ContentPartOf(m_TypePart, u"ConsumableContractNpc")); }
    const CItemConsumableTransmutation* GetItemConsumableTransmutation() const { return static_cast<const CItemConsumableTransmutation*>(ContentPartOf(m_TypePart, u"ConsumableTransmutation")); }
    const CItemConsumableUnlock* GetItemConsumableUnlock() const { return static_cast<const CItemConsumableUnlock*>(ContentPartOf(m_TypePart, u"ConsumableUnlock")); }
};
struct CItemConsumableContractNpc {
    const TypeRecord* m_record;
    uint64_t m_FollowDuration;
    float m_SpawnDistance;
    ContentRef m_SummonedCreature;
    ContentRef m_Team;
    uint64_t GetFollowDuration() const { return m_FollowDuration; }
    float GetSpawnDistance() const { return m_SpawnDistance; }
    const IContentDef* GetSummonedCreature() const { return static_cast<const IContentDef*>(m_SummonedCreature.ptr); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
};
struct CItemConsumableTransmutation {
    const TypeRecord* m_record;
    ContentRef m_ItemSkin;
    int32_t m_MaxTransmuteLevel;
    const IContentDef* GetItemSkin() const { return static_cast<const IContentDef*>(m_ItemSkin.ptr); }
    int32_t GetMaxTransmuteLevel() const { return m_MaxTransmuteLevel; }
};
struct CItemConsumableUnlock {
    const TypeRecord* m_record;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemConsumableUnlockCraftingRecipe* GetItemConsumableUnlockCraftingRecipe() const { return static_cast<const CItemConsumableUnlockCraftingRecipe*>(ContentPartOf(m_TypePart, u"ConsumableUnlockCraftingRecipe")); }
    const CItemConsumableUnlockDye* GetItemConsumableUnlockDye() const { return static_cast<const CItemConsumableUnlockDye*>(ContentPartOf(m_TypePart, u"ConsumableUnlockDye")); }
};
struct CItemConsumableUnlockCraftingRecipe {
    const TypeRecord* m_record;
    ContentRef m_CraftingRecipe;
    const IContentDef* GetCraftingRecipe() const { return static_cast<const IContentDef*>(m_CraftingRecipe.ptr); }
};
struct CItemConsumableUnlockDye {
    const TypeRecord* m_record;
    ContentRef m_Color;
    const IContentDef* GetColor() const { return static_cast<const IContentDef*>(m_Color.ptr); }
};
struct CItemContainer {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<const CItemContainerGuaranteedItem*> m_GuaranteedItem;
    TContentArray<const CItemContainerReward*> m_Reward;
    uint32_t m_Type;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetGuaranteedItemCount() const { return m_GuaranteedItem.count; }
    const auto& GetGuaranteedItem(uint32_t index) const { return m_GuaranteedItem.Get(index); }
    uint32_t GetRewardCount() const { return m_Reward.count; }
    const auto& GetReward(uint32_t index) const { return m_Reward.Get(index); }
    uint32_t GetType() const { return m_Type; }
};
struct CItemContainerGuaranteedItem {
    const TypeRecord* m_record;
    int32_t m_Count;
    ContentRef m_Item;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
};
struct CItemContainerReward {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_RollCount;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetRollCount() const { return m_RollCount; }
};
struct CItemCraftingMaterial {
    const TypeRecord* m_record;
    TContentArray<const CItemSalvage*> m_Salvage;
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
};
struct CItemCrestTier {
    const TypeRecord* m_record;
    ContentRef m_Buff;
    uint32_t m_TextToolTip;
    const IContentDef* GetBuff() const { return static_cast<const IContentDef*>(m_Buff.ptr); }
    void GetTextToolTip(uint32_t* textId) const { *textId = m_TextToolTip; }
};
struct CItemDefaultArmor {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t m_WeightClass;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetWeightClass() const { return m_WeightClass; }
};
struct CItemDefaultTrinket {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CItemDefaultWeapon {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CItemEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_AttachBone;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetAttachBone() const { return m_AttachBone; }
};
struct CItemGathering {
    const TypeRecord* m_record;
    int32_t m_Charges;
    NameKey m_FileModel;
    uint32_t m_Flags;
    ContentRef m_SkillPalette;
    uint32_t m_Type;
    ContentRef m_Upgrade;
    int32_t GetCharges() const { return m_Charges; }
    NameKey GetFileModel() const { return m_FileModel; }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetSkillPalette() const { return static_cast<const IContentDef*>(m_SkillPalette.ptr); }
    uint32_t GetType() const { return m_Type; }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
};
struct CItemGizmo {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemGizmoRentableContractNpc* GetItemGizmoRentableContractNpc() const { return static_cast<const CItemGizmoRentableContractNpc*>(ContentPartOf(m_TypePart, u"GizmoRentableContractNpc")); }
    const CItemGizmoSalvage* GetItemGizmoSalvage() const { return static_cast<const CItemGizmoSalvage*>(ContentPartOf(m_TypePart, u"GizmoSalvage")); }
};
struct CItemGizmoRentableContractNpc {
    const TypeRecord* m_record;
    uint64_t m_FollowDuration;
    float m_SpawnDistance;
    ContentRef m_SummonedCreature;
    ContentRef m_Team;
    uint64_t GetFollowDuration() const { return m_FollowDuration; }
    float GetSpawnDistance() const { return m_SpawnDistance; }
    const IContentDef* GetSummonedCreature() const { return static_cast<const IContentDef*>(m_SummonedCreature.ptr); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
};
struct CItemGizmoSalvage {
    const TypeRecord* m_record;
    TContentArray<const CItemRewardModifier*> m_RewardModifier;
    uint32_t GetRewardModifierCount() const { return m_RewardModifier.count; }
    const auto& GetRewardModifier(uint32_t index) const { return m_RewardModifier.Get(index); }
};
struct CItemMiniOrder {
    const TypeRecord* m_record;
    ContentRef m_MinipetBattleOrder;
    const IContentDef* GetMinipetBattleOrder() const { return static_cast<const IContentDef*>(m_MinipetBattleOrder.ptr); }
};
struct CItemMinipet {
    const TypeRecord* m_record;
    ContentRef m_Minipet;
    const IContentDef* GetMinipet() const { return static_cast<const IContentDef*>(m_Minipet.ptr); }
};
struct CItemPage {
    const TypeRecord* m_record;
    uint32_t m_TextTitle;
    uint32_t m_TextContent;
    void GetTextTitle(uint32_t* textId) const { *textId = m_TextTitle; }
    void GetTextContent(uint32_t* textId) const { *textId = m_TextContent; }
};
struct CItemRentable {
    const TypeRecord* m_record;
    uint64_t m_RentableTime;
    uint32_t m_RentableType;
    uint64_t GetRentableTime() const { return m_RentableTime; }
    uint32_t GetRentableType() const { return m_RentableType; }
};
struct CItemRewardModifier {
    const TypeRecord* m_record;
    float m_Adjustment;
    uint32_t m_CategoryType;
    uint32_t m_TableType;
    float GetAdjustment() const { return m_Adjustment; }
    uint32_t GetCategoryType() const { return m_CategoryType; }
    uint32_t GetTableType() const { return m_TableType; }
};
struct CItemSalvage {
    const TypeRecord* m_record;
    int32_t m_LevelMax;
    int32_t m_LevelMin;
    ContentRef m_Name;
    int32_t GetLevelMax() const { return m_LevelMax; }
    int32_t GetLevelMin() const { return m_LevelMin; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CItemTool {
    const TypeRecord* m_record;
    int32_t m_Charges;
    uint32_t m_Type;
    const void* m_TypePart;
    int32_t GetCharges() const { return m_Charges; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemToolSalvage* GetItemToolSalvage() const { return static_cast<const CItemToolSalvage*>(ContentPartOf(m_TypePart, u"ToolSalvage")); }
};
struct CItemToolSalvage {
    const TypeRecord* m_record;
    TContentArray<const CItemRewardModifier*> m_RewardModifier;
    uint32_t GetRewardModifierCount() const { return m_RewardModifier.count; }
    const auto& GetRewardModifier(uint32_t index) const { return m_RewardModifier.Get(index); }
};
struct CItemTraitGuide {
    const TypeRecord* m_record;
    ContentRef m_Trait;
    const IContentDef* GetTrait() const { return static_cast<const IContentDef*>(m_Trait.ptr); }
};
struct CItemTrinket {
    const TypeRecord* m_record;
    TContentArray<const CItemSalvage*> m_Salvage;
    uint32_t m_Type;
    ContentRef m_Upgrade;
    ContentRef m_UpgradeSuffix;
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
    uint32_t GetType() const { return m_Type; }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
    const IContentDef* GetUpgradeSuffix() const { return static_cast<const IContentDef*>(m_UpgradeSuffix.ptr); }
};
struct CItemTrophy {
    const TypeRecord* m_record;
    TContentArray<const CItemSalvage*> m_Salvage;
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
};
struct CItemUpgradeAttribute {
    const TypeRecord* m_record;
    uint32_t m_Attribute;
    float m_Multiplier;
    uint32_t GetAttribute() const { return m_Attribute; }
    float GetMultiplier() const { return m_Multiplier; }
};
struct CItemUpgradeComponent {
    const TypeRecord* m_record;
    ContentRef m_Crest;
    uint32_t m_TextSuffix;
    ContentRef m_Upgrade;
    uint32_t m_Flags;
    const IContentDef* GetCrest() const { return static_cast<const IContentDef*>(m_Crest.ptr); }
    void GetTextSuffix(uint32_t* textId) const { *textId = m_TextSuffix; }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CItemWeapon {
    const TypeRecord* m_record;
    uint32_t m_Type;
    int32_t m_Power[2];
    NameKey m_FileModel;
    wchar m_AnimPrefix;
    uint32_t m_DamageType;
    int32_t m_Defense;
    uint32_t m_DefenseScale;
    ContentRef m_ItemPickup;
    uint32_t m_PowerScale;
    TContentArray<const CItemSalvage*> m_Salvage;
    ContentRef m_SkillPalette;
    ContentRef m_Upgrade;
    ContentRef m_UpgradeSuffix;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const int32_t* GetPower() const { return m_Power; }
    NameKey GetFileModel() const { return m_FileModel; }
    wchar GetAnimPrefix() const { return m_AnimPrefix; }
    uint32_t GetDamageType() const { return m_DamageType; }
    int32_t GetDefense() const { return m_Defense; }
    uint32_t GetDefenseScale() const { return m_DefenseScale; }
    const IContentDef* GetItemPickup() const { return static_cast<const IContentDef*>(m_ItemPickup.ptr); }
    uint32_t GetPowerScale() const { return m_PowerScale; }
    uint32_t GetSalvageCount() const { return m_Salvage.count; }
    const auto& GetSalvage(uint32_t index) const { return m_Salvage.Get(index); }
    const IContentDef* GetSkillPalette() const { return static_cast<const IContentDef*>(m_SkillPalette.ptr); }
    const IContentDef* GetUpgrade() const { return static_cast<const IContentDef*>(m_Upgrade.ptr); }
    const IContentDef* GetUpgradeSuffix() const { return static_cast<const IContentDef*>(m_UpgradeSuffix.ptr); }
    const void* GetTypePart() const { return m_TypePart; }
    const CItemWeaponBundle* GetItemWeaponBundle() const { return static_cast<const CItemWeaponBundle*>(ContentPartOf(m_TypePart, u"WeaponBundle")); }
};
struct CItemWeaponBundle {
    const TypeRecord* m_record;
    float m_VisibilityRadius;
    float GetVisibilityRadius() const { return m_VisibilityRadius; }
};
struct CLimitedCinematicCondition {
    const TypeRecord* m_record;
    NameKey m_Name;
    uint32_t m_Target;
    TContentArray<const CLimitedCinematicConditionCheck*> m_LimitedCinematicConditionCheck;
    NameKey GetName() const { return m_Name; }
    uint32_t GetTarget() const { return m_Target; }
    uint32_t GetLimitedCinematicConditionCheckCount() const { return m_LimitedCinematicConditionCheck.count; }
    const auto& GetLimitedCinematicConditionCheck(uint32_t index) const { return m_LimitedCinematicConditionCheck.Get(index); }
};
struct CLimitedCinematicConditionCheck {
    const TypeRecord* m_record;
    uint32_t m_RaceFlags;
    uint32_t m_ProfessionFlags;
    uint32_t m_GenderFlags;
    TContentArray<const CLimitedCinematicConditionMadlibCheck*> m_LimitedCinematicConditionMadLibCheck;
    TContentArray<const CLimitedCinematicConditionProgressCheck*> m_LimitedCinematicConditionProgressCheck;
    uint32_t GetRaceFlags() const { return m_RaceFlags; }
    uint32_t GetProfessionFlags() const { return m_ProfessionFlags; }
    uint32_t GetGenderFlags() const { return m_GenderFlags; }
    uint32_t GetLimitedCinematicConditionMadLibCheckCount() const { return m_LimitedCinematicConditionMadLibCheck.count; }
    const auto& GetLimitedCinematicConditionMadLibCheck(uint32_t index) const { return m_LimitedCinematicConditionMadLibCheck.Get(index); }
    uint32_t GetLimitedCinematicConditionProgressCheckCount() const { return m_LimitedCinematicConditionProgressCheck.count; }
    const auto& GetLimitedCinematicConditionProgressCheck(uint32_t index) const { return m_LimitedCinematicConditionProgressCheck.Get(index); }
};
struct CLimitedCinematicConditionMadlibCheck {
    const TypeRecord* m_record;
    NameKey m_MadlibQuestion;
    NameKey m_MadlibAnswer;
    NameKey GetMadlibQuestion() const { return m_MadlibQuestion; }
    NameKey GetMadlibAnswer() const { return m_MadlibAnswer; }
};
struct CLimitedCinematicConditionProgressCheck {
    const TypeRecord* m_record;
    NameKey m_ProgressName;
    uint32_t m_Type;
    uint32_t m_LifetimeType;
    NameKey GetProgressName() const { return m_ProgressName; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetLifetimeType() const { return m_LifetimeType; }
};
struct CLimitedCinematicDefLineBlock {
    const TypeRecord* m_record;
    const CLimitedCinematicDefLineBlockActor* m_LeftSideActor;
    const CLimitedCinematicDefLineBlockActor* m_RightSideActor;
    int32_t m_RoleId;
    uint32_t m_TextLineDefault;
    TContentArray<const CLimitedCinematicTextLine*> m_LimitedCinematicTextLine;
    float m_AudioStartOffset;
    const CSequenceDef* m_Animations;
    const CSequenceDef* m_AnimationsFrench;
    const CSequenceDef* m_AnimationsGerman;
    const CSequenceDef* m_AnimationsKorean;
    uint32_t m_IsLogOnly;
    NameKey m_FileInsertedCinematic;
    uint32_t m_MoodMusic;
    int32_t m_Condition;
    const CLimitedCinematicDefLineBlockActor* GetLeftSideActor() const { return m_LeftSideActor; }
    const CLimitedCinematicDefLineBlockActor* GetRightSideActor() const { return m_RightSideActor; }
    int32_t GetRoleId() const { return m_RoleId; }
    void GetTextLineDefault(uint32_t* textId) const { *textId = m_TextLineDefault; }
    uint32_t GetLimitedCinematicTextLineCount() const { return m_LimitedCinematicTextLine.count; }
    const auto& GetLimitedCinematicTextLine(uint32_t index) const { return m_LimitedCinematicTextLine.Get(index); }
    float GetAudioStartOffset() const { return m_AudioStartOffset; }
    const CSequenceDef* GetAnimations() const { return m_Animations; }
    const CSequenceDef* GetAnimationsFrench() const { return m_AnimationsFrench; }
    const CSequenceDef* GetAnimationsGerman() const { return m_AnimationsGerman; }
    const CSequenceDef* GetAnimationsKorean() const { return m_AnimationsKorean; }
    uint32_t GetIsLogOnly() const { return m_IsLogOnly; }
    NameKey GetFileInsertedCinematic() const { return m_FileInsertedCinematic; }
    uint32_t GetMoodMusic() const { return m_MoodMusic; }
    int32_t GetCondition() const { return m_Condition; }
};
struct CLimitedCinematicDefLineBlockActor {
    const TypeRecord* m_record;
    uint32_t m_BodyEmote;
    uint32_t m_FacialEmote;
    int32_t m_RoleId;
    uint32_t GetBodyEmote() const { return m_BodyEmote; }
    uint32_t GetFacialEmote() const { return m_FacialEmote; }
    int32_t GetRoleId() const { return m_RoleId; }
};
struct CLimitedCinematicDefRole {
    const TypeRecord* m_record;
    int32_t m_Id;
    int32_t m_Condition;
    uint32_t m_Race;
    uint32_t m_Sex;
    ContentRef m_Species;
    uint32_t m_TextName;
    uint32_t m_Type;
    uint32_t m_PlayerType;
    uint32_t m_RemoveHeadgear;
    uint64_t m_VariantOverride;
    int32_t GetId() const { return m_Id; }
    int32_t GetCondition() const { return m_Condition; }
    uint32_t GetRace() const { return m_Race; }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetPlayerType() const { return m_PlayerType; }
    uint32_t GetRemoveHeadgear() const { return m_RemoveHeadgear; }
    uint64_t GetVariantOverride() const { return m_VariantOverride; }
    uint32_t GetSex() const { return m_Sex; }
};
struct CLimitedCinematicProxyRole {
    const TypeRecord* m_record;
    NameKey m_Name;
    TContentArray<const CLimitedCinematicDefRole*> m_LimitedCinematicDefRole;
    NameKey GetName() const { return m_Name; }
    uint32_t GetLimitedCinematicDefRoleCount() const { return m_LimitedCinematicDefRole.count; }
    const auto& GetLimitedCinematicDefRole(uint32_t index) const { return m_LimitedCinematicDefRole.Get(index); }
};
struct CLimitedCinematicTextLine {
    const TypeRecord* m_record;
    const CLimitedCinematicDefRole* m_Role;
    uint32_t m_Text;
    const CLimitedCinematicDefRole* GetRole() const { return m_Role; }
    void GetText(uint32_t* textId) const { *textId = m_Text; }
};
struct CLocationCylinder {
    const TypeRecord* m_record;
    float m_Center[4];
    float m_Height;
    float m_Radius;
    const float* GetCenter() const { return m_Center; }
    float GetHeight() const { return m_Height; }
    float GetRadius() const { return m_Radius; }
};
struct CLocationMultiPoint {
    const TypeRecord* m_record;
    TContentArray<Float4> m_Points;
    TContentArray<Float4> GetPoints() const { return m_Points; }
};
struct CLocationPoint {
    const TypeRecord* m_record;
    float m_Point[4];
    const float* GetPoint() const { return m_Point; }
};
struct CLocationPoly {
    const TypeRecord* m_record;
    TContentArray<Float2> m_Points;
    float m_Rotation;
    float m_ZRange[2];
    TContentArray<Float2> GetPoints() const { return m_Points; }
    float GetRotation() const { return m_Rotation; }
    const float* GetZRange() const { return m_ZRange; }
};
struct CLocationSphere {
    const TypeRecord* m_record;
    float m_Center[4];
    float m_Radius;
    float m_Rotation;
    const float* GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetRotation() const { return m_Rotation; }
};
struct CLurkEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Duration;
    uint32_t m_Flags;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetDuration() const { return m_Duration; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CLurkTiming {
    const TypeRecord* m_record;
    NameKey m_FileModel;
    uint64_t m_IntroDuration;
    uint64_t m_OutroDuration;
    uint64_t m_LoopDuration;
    uint64_t m_BlendIn;
    uint64_t m_BlendOut;
    NameKey GetFileModel() const { return m_FileModel; }
    uint64_t GetIntroDuration() const { return m_IntroDuration; }
    uint64_t GetOutroDuration() const { return m_OutroDuration; }
    uint64_t GetLoopDuration() const { return m_LoopDuration; }
    uint64_t GetBlendIn() const { return m_BlendIn; }
    uint64_t GetBlendOut() const { return m_BlendOut; }
};
struct CMadLibAnswer {
    const TypeRecord* m_record;
    Guid m_Guid;
    uint32_t m_Flags;
    int32_t m_Id;
    NameKey m_Name;
    uint32_t m_TextAnswer;
    uint32_t m_TextAnswerTitle;
    uint32_t m_TextDescription;
    uint32_t m_TextMadLib;
    ContentRef m_Trait;
    const Guid* GetGuid() const { return &m_Guid; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetId() const { return m_Id; }
    NameKey GetName() const { return m_Name; }
    void GetTextAnswer(uint32_t* textId) const { *textId = m_TextAnswer; }
    void GetTextAnswerTitle(uint32_t* textId) const { *textId = m_TextAnswerTitle; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextMadLib(uint32_t* textId) const { *textId = m_TextMadLib; }
    const IContentDef* GetTrait() const { return static_cast<const IContentDef*>(m_Trait.ptr); }
};
struct CMadLibPresetAnswer {
    const TypeRecord* m_record;
    NameKey m_Name;
    NameKey GetName() const { return m_Name; }
};
struct CMadLibQuestion {
    const TypeRecord* m_record;
    NameKey m_Name;
    TContentArray<const CMadLibAnswer*> m_Answer;
    Guid m_Guid;
    uint32_t m_Flags;
    int32_t m_Id;
    int32_t m_QuestionIndex;
    uint32_t m_TextQuestion;
    uint32_t m_TextQuestionTitle;
    NameKey GetName() const { return m_Name; }
    uint32_t GetAnswerCount() const { return m_Answer.count; }
    const auto& GetAnswer(uint32_t index) const { return m_Answer.Get(index); }
    const Guid* GetGuid() const { return &m_Guid; }
    int32_t GetId() const { return m_Id; }
    int32_t GetQuestionIndex() const { return m_QuestionIndex; }
    void GetTextQuestion(uint32_t* textId) const { *textId = m_TextQuestion; }
    void GetTextQuestionTitle(uint32_t* textId) const { *textId = m_TextQuestionTitle; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CMailRewardTable {
    const TypeRecord* m_record;
    int32_t m_Count;
    ContentRef m_Name;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CMapDetailsFloorChangeLocation {
    const TypeRecord* m_record;
    ContentRef m_BottomLocation;
    ContentRef m_TopLocation;
    uint32_t m_Type;
    const IContentDef* GetBottomLocation() const { return static_cast<const IContentDef*>(m_BottomLocation.ptr); }
    const IContentDef* GetTopLocation() const { return static_cast<const IContentDef*>(m_TopLocation.ptr); }
    uint32_t GetType() const { return m_Type; }
};
struct CMapDetailsInstanceEntry {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_BindType;
    const void* m_BindTypePart;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetBindType() const { return m_BindType; }
    const void* GetBindTypePart() const { return m_BindTypePart; }
    const CMapDetailsInstanceEntryCreature* GetMapDetailsInstanceEntryCreature() const { return static_cast<const CMapDetailsInstanceEntryCreature*>(ContentPartOf(m_BindTypePart, u"MapDetailsInstanceEntryCreature")); }
    const CMapDetailsInstanceEntryGadget* GetMapDetailsInstanceEntryGadget() const { return static_cast<const CMapDetailsInstanceEntryGadget*>(ContentPartOf(m_BindTypePart, u"MapDetailsInstanceEntryGadget")); }
};
struct CMapDetailsInstanceEntryCreature {
    const TypeRecord* m_record;
    ContentRef m_Spawn;
    const IContentDef* GetSpawn() const { return static_cast<const IContentDef*>(m_Spawn.ptr); }
};
struct CMapDetailsInstanceEntryGadget {
    const TypeRecord* m_record;
    ContentRef m_Gadget;
    const IContentDef* GetGadget() const { return static_cast<const IContentDef*>(m_Gadget.ptr); }
};
struct CMapDetailsInstanceEntryGroup {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_InstanceEntry;
    ContentRef m_Location;
    uint32_t GetInstanceEntryCount() const { return m_InstanceEntry.count; }
    const IContentDef* GetInstanceEntry(uint32_t index) const { return static_cast<const IContentDef*>(m_InstanceEntry.Get(index).ptr); }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
};
struct CMapDetailsPointOfInterest {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_Type;
    const void* m_TypePart;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CMapDetailsPointOfInterestLandmark* GetMapDetailsPointOfInterestLandmark() const { return static_cast<const CMapDetailsPointOfInterestLandmark*>(ContentPartOf(m_TypePart, u"MapDetailsPointOfInterestLandmark")); }
    const CMapDetailsPointOfInterestResurrectionShrine* GetMapDetailsPointOfInterestResurrectionShrine() const { return static_cast<const CMapDetailsPointOfInterestResurrectionShrine*>(ContentPartOf(m_TypePart, u"MapDetailsPointOfInterestResurrectionShrine")); }
};
struct CMapDetailsPointOfInterestLandmark {
    const TypeRecord* m_record;
    ContentRef m_Location;
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
};
struct CMapDetailsPointOfInterestResurrectionShrine {
    const TypeRecord* m_record;
    ContentRef m_Gadget;
    const IContentDef* GetGadget() const { return static_cast<const IContentDef*>(m_Gadget.ptr); }
};
struct CMapDetailsSector {
    const TypeRecord* m_record;
    ContentRef m_Name;
    ContentRef m_Location;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
};
struct CMapDetailsSkillChallenge {
    const TypeRecord* m_record;
    ContentRef m_SkillChallenge;
    const IContentDef* GetSkillChallenge() const { return static_cast<const IContentDef*>(m_SkillChallenge.ptr); }
};
struct CMapDetailsStart {
    const TypeRecord* m_record;
    uint32_t m_Token;
    ContentRef m_Location;
    uint32_t GetToken() const { return m_Token; }
    const IContentDef* GetLocation() const { return static_cast<const IContentDef*>(m_Location.ptr); }
};
struct CMapDetailsTaskRegion {
    const TypeRecord* m_record;
    ContentRef m_TaskRegion;
    const IContentDef* GetTaskRegion() const { return static_cast<const IContentDef*>(m_TaskRegion.ptr); }
};
struct CMapDetailsTeam {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_Token;
    uint32_t m_Type;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetToken() const { return m_Token; }
    uint32_t GetType() const { return m_Type; }
};
struct CMapDetailsTvt {
    const TypeRecord* m_record;
    float m_EventExpMultiplier;
    float m_EventKarmaMultiplier;
    float m_EventGoldMultiplier;
    float GetEventExpMultiplier() const { return m_EventExpMultiplier; }
    float GetEventKarmaMultiplier() const { return m_EventKarmaMultiplier; }
    float GetEventGoldMultiplier() const { return m_EventGoldMultiplier; }
};
struct CMapLayoutContinent {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CMapLayoutContinentFloor*> m_Floor;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetFloorCount() const { return m_Floor.count; }
    const auto& GetFloor(uint32_t index) const { return m_Floor.Get(index); }
};
struct CMapLayoutContinentFloor {
    const TypeRecord* m_record;
    int32_t m_Floor;
    int32_t m_DimsTexture[2];
    int32_t m_CoordLabel[2];
    uint32_t m_TextLabel;
    float m_OpacityContinent;
    float m_OpacityRegion;
    float m_OpacityMap;
    float m_OpacitySector;
    float m_ScaleContinent;
    float m_ScaleRegion;
    float m_ScaleMap;
    float m_ScaleSector;
    NameKey m_FileBackdropSatellite;
    NameKey m_FileContinentSatellite;
    NameKey m_FileRegionSatellite;
    NameKey m_FileMapSatellite;
    NameKey m_FileSectorSatellite;
    NameKey m_FileBackdropParchment;
    NameKey m_FileContinentParchment;
    NameKey m_FileRegionParchment;
    NameKey m_FileMapParchment;
    NameKey m_FileUnderground;
    NameKey m_FileCloudsHigh;
    NameKey m_FileCloudsLow;
    int32_t m_ClampView[4];
    int32_t m_ClampZoom[2];
    TContentArray<const CMapLayoutRegion*> m_Region;
    TContentArray<const CMapLayoutInteriorColor*> m_InteriorColor;
    int32_t GetFloor() const { return m_Floor; }
    const int32_t* GetDimsTexture() const { return m_DimsTexture; }
    const int32_t* GetCoordLabel() const { return m_CoordLabel; }
    void GetTextLabel(uint32_t* textId) const { *textId = m_TextLabel; }
    float GetOpacityContinent() const { return m_OpacityContinent; }
    float GetOpacityRegion() const { return m_OpacityRegion; }
    float GetOpacityMap() const { return m_OpacityMap; }
    float GetOpacitySector() const { return m_OpacitySector; }
    float GetScaleContinent() const { return m_ScaleContinent; }
    float GetScaleRegion() const { return m_ScaleRegion; }
    float GetScaleMap() const { return m_ScaleMap; }
    float GetScaleSector() const { return m_ScaleSector; }
    NameKey GetFileBackdropSatellite() const { return m_FileBackdropSatellite; }
    NameKey GetFileContinentSatellite() const { return m_FileContinentSatellite; }
    NameKey GetFileRegionSatellite() const { return m_FileRegionSatellite; }
    NameKey GetFileMapSatellite() const { return m_FileMapSatellite; }
    NameKey GetFileSectorSatellite() const { return m_FileSectorSatellite; }
    NameKey GetFileBackdropParchment() const { return m_FileBackdropParchment; }
    NameKey GetFileContinentParchment() const { return m_FileContinentParchment; }
    NameKey GetFileRegionParchment() const { return m_FileRegionParchment; }
    NameKey GetFileMapParchment() const { return m_FileMapParchment; }
    NameKey GetFileUnderground() const { return m_FileUnderground; }
    NameKey GetFileCloudsHigh() const { return m_FileCloudsHigh; }
    NameKey GetFileCloudsLow() const { return m_FileCloudsLow; }
    const int32_t* GetClampView() const { return m_ClampView; }
    const int32_t* GetClampZoom() const { return m_ClampZoom; }
    uint32_t GetRegionCount() const { return m_Region.count; }
    const auto& GetRegion(uint32_t index) const { return m_Region.Get(index); }
    uint32_t GetInteriorColorCount() const { return m_InteriorColor.count; }
    const auto& GetInteriorColor(uint32_t index) const { return m_InteriorColor.Get(index); }
};
struct CMapLayoutInteriorColor {
    const TypeRecord* m_record;
    uint64_t m_Id;
    float m_WorldRect[4];
    float m_Ratio;
    int32_t m_Floor;
    NameKey m_FileColor;
    uint64_t GetId() const { return m_Id; }
    const float* GetWorldRect() const { return m_WorldRect; }
    float GetRatio() const { return m_Ratio; }
    int32_t GetFloor() const { return m_Floor; }
    NameKey GetFileColor() const { return m_FileColor; }
};
struct CMapLayoutMap {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_TextLabel;
    int32_t m_CoordLabel[2];
    TContentArray<const CMapLayoutSector*> m_Sector;
    TContentArray<const CMapLayoutInteriorColor*> m_InteriorColor;
    TContentArray<const CMapLayoutPacingTask*> m_PacingTask;
    TContentArray<const CMapLayoutPointOfInterest*> m_PointOfInterest;
    TContentArray<const CMapLayoutQuestTarget*> m_QuestTarget;
    TContentArray<const CMapLayoutSkillChallenge*> m_SkillChallenge;
    float m_ContinentRectColor[4];
    float m_OpacityContinent;
    float m_OpacityRegion;
    float m_OpacityMap;
    float m_OpacitySector;
    float m_ScaleContinent;
    float m_ScaleRegion;
    float m_ScaleMap;
    float m_ScaleSector;
    float m_MapRect[4];
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    void GetTextLabel(uint32_t* textId) const { *textId = m_TextLabel; }
    const int32_t* GetCoordLabel() const { return m_CoordLabel; }
    uint32_t GetSectorCount() const { return m_Sector.count; }
    const auto& GetSector(uint32_t index) const { return m_Sector.Get(index); }
    uint32_t GetInteriorColorCount() const { return m_InteriorColor.count; }
    const auto& GetInteriorColor(uint32_t index) const { return m_InteriorColor.Get(index); }
    uint32_t GetPacingTaskCount() const { return m_PacingTask.count; }
    const auto& GetPacingTask(uint32_t index) const { return m_PacingTask.Get(index); }
    uint32_t GetPointOfInterestCount() const { return m_PointOfInterest.count; }
    const auto& GetPointOfInterest(uint32_t index) const { return m_PointOfInterest.Get(index); }
    uint32_t GetQuestTargetCount() const { return m_QuestTarget.count; }
    const auto& GetQuestTarget(uint32_t index) const { return m_QuestTarget.Get(index); }
    uint32_t GetSkillChallengeCount() const { return m_SkillChallenge.count; }
    const auto& GetSkillChallenge(uint32_t index) const { return m_SkillChallenge.Get(index); }
    const float* GetContinentRectColor() const { return m_ContinentRectColor; }
    float GetOpacityContinent() const { return m_OpacityContinent; }
    float GetOpacityRegion() const { return m_OpacityRegion; }
    float GetOpacityMap() const { return m_OpacityMap; }
    float GetOpacitySector() const { return m_OpacitySector; }
    float GetScaleContinent() const { return m_ScaleContinent; }
    float GetScaleRegion() const { return m_ScaleRegion; }
    float GetScaleMap() const { return m_ScaleMap; }
    float GetScaleSector() const { return m_ScaleSector; }
    const float* GetMapRect() const { return m_MapRect; }
};
struct CMapLayoutPacingTask {
    const TypeRecord* m_record;
    ContentRef m_CommonSubRegionDef;
    float m_WorldPosition[3];
    const IContentDef* GetCommonSubRegionDef() const { return static_cast<const IContentDef*>(m_CommonSubRegionDef.ptr); }
    const float* GetWorldPosition() const { return m_WorldPosition; }
};
struct CMapLayoutPointOfInterest {
    const TypeRecord* m_record;
    uint32_t m_TextLabel;
    float m_CoordLabel[2];
    float m_OpacityContinent;
    float m_OpacityRegion;
    float m_OpacityMap;
    float m_OpacitySector;
    float m_WorldFacing;
    float m_WorldPosition[3];
    ContentRef m_Name;
    void GetTextLabel(uint32_t* textId) const { *textId = m_TextLabel; }
    const float* GetCoordLabel() const { return m_CoordLabel; }
    float GetOpacityContinent() const { return m_OpacityContinent; }
    float GetOpacityRegion() const { return m_OpacityRegion; }
    float GetOpacityMap() const { return m_OpacityMap; }
    float GetOpacitySector() const { return m_OpacitySector; }
    float GetWorldFacing() const { return m_WorldFacing; }
    const float* GetWorldPosition() const { return m_WorldPosition; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CMapLayoutQuestTarget {
    const TypeRecord* m_record;
    Guid m_GoalGuid;
    float m_WorldPosition[3];
    const Guid* GetGoalGuid() const { return &m_GoalGuid; }
    const float* GetWorldPosition() const { return m_WorldPosition; }
};
struct CMapLayoutRegion {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_DimsRegion[2];
    int32_t m_CoordCorner[2];
    uint32_t m_TextLabel;
    int32_t m_CoordLabel[2];
    float m_OpacityContinent;
    float m_OpacityRegion;
    float m_OpacityMap;
    float m_OpacitySector;
    float m_ScaleContinent;
    float m_ScaleRegion;
    float m_ScaleMap;
    float m_ScaleSector;
    TContentArray<const CMapLayoutMap*> m_Map;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    const int32_t* GetDimsRegion() const { return m_DimsRegion; }
    const int32_t* GetCoordCorner() const { return m_CoordCorner; }
    void GetTextLabel(uint32_t* textId) const { *textId = m_TextLabel; }
    const int32_t* GetCoordLabel() const { return m_CoordLabel; }
    float GetOpacityContinent() const { return m_OpacityContinent; }
    float GetOpacityRegion() const { return m_OpacityRegion; }
    float GetOpacityMap() const { return m_OpacityMap; }
    float GetOpacitySector() const { return m_OpacitySector; }
    float GetScaleContinent() const { return m_ScaleContinent; }
    float GetScaleRegion() const { return m_ScaleRegion; }
    float GetScaleMap() const { return m_ScaleMap; }
    float GetScaleSector() const { return m_ScaleSector; }
    uint32_t GetMapCount() const { return m_Map.count; }
    const auto& GetMap(uint32_t index) const { return m_Map.Get(index); }
};
struct CMapLayoutSector {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_TextLabel;
    float m_CoordLabel[2];
    float m_OpacityContinent;
    float m_OpacityRegion;
    float m_OpacityMap;
    float m_OpacitySector;
    float m_ScaleContinent;
    float m_ScaleRegion;
    float m_ScaleMap;
    float m_ScaleSector;
    TContentArray<Float2> m_Vertices;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    void GetTextLabel(uint32_t* textId) const { *textId = m_TextLabel; }
    const float* GetCoordLabel() const { return m_CoordLabel; }
    float GetOpacityContinent() const { return m_OpacityContinent; }
    float GetOpacityRegion() const { return m_OpacityRegion; }
    float GetOpacityMap() const { return m_OpacityMap; }
    float GetOpacitySector() const { return m_OpacitySector; }
    float GetScaleContinent() const { return m_ScaleContinent; }
    float GetScaleRegion() const { return m_ScaleRegion; }
    float GetScaleMap() const { return m_ScaleMap; }
    float GetScaleSector() const { return m_ScaleSector; }
    TContentArray<Float2> GetVertices() const { return m_Vertices; }
};
struct CMapLayoutSkillChallenge {
    const TypeRecord* m_record;
    NameKey m_ProgressBitMaskBit;
    ContentRef m_Sector;
    float m_WorldPosition[3];
    NameKey GetProgressBitMaskBit() const { return m_ProgressBitMaskBit; }
    const IContentDef* GetSector() const { return static_cast<const IContentDef*>(m_Sector.ptr); }
    const float* GetWorldPosition() const { return m_WorldPosition; }
};
struct CMapPvp {
    const TypeRecord* m_record;
    NameKey m_FileInfoImage;
    TContentArray<const CMapPvpInfoInstruction*> m_InfoInstruction;
    uint32_t m_TextInfoTitle;
    const CMapPvpUiConquestConfig* m_UiConquestConfig;
    NameKey GetFileInfoImage() const { return m_FileInfoImage; }
    uint32_t GetInfoInstructionCount() const { return m_InfoInstruction.count; }
    const auto& GetInfoInstruction(uint32_t index) const { return m_InfoInstruction.Get(index); }
    void GetTextInfoTitle(uint32_t* textId) const { *textId = m_TextInfoTitle; }
    const CMapPvpUiConquestConfig* GetUiConquestConfig() const { return m_UiConquestConfig; }
};
struct CMapPvpInfoInstruction {
    const TypeRecord* m_record;
    uint32_t m_TextInstruction;
    void GetTextInstruction(uint32_t* textId) const { *textId = m_TextInstruction; }
};
struct CMapPvpUiConquestCapPointMarker {
    const TypeRecord* m_record;
    ContentRef m_Marker;
    ContentRef m_Team;
    const IContentDef* GetMarker() const { return static_cast<const IContentDef*>(m_Marker.ptr); }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
};
struct CMapPvpUiConquestCapPointMarkerList {
    const TypeRecord* m_record;
    TContentArray<const CMapPvpUiConquestCapPointMarker*> m_CapPointMarker;
    uint32_t GetCapPointMarkerCount() const { return m_CapPointMarker.count; }
    const auto& GetCapPointMarker(uint32_t index) const { return m_CapPointMarker.Get(index); }
};
struct CMapPvpUiConquestConfig {
    const TypeRecord* m_record;
    TContentArray<const CMapPvpUiConquestCapPointMarkerList*> m_CapPointMarkerList;
    uint32_t m_TextMarkerToolTipFriend;
    uint32_t m_TextMarkerToolTipFoe;
    uint32_t GetCapPointMarkerListCount() const { return m_CapPointMarkerList.count; }
    const auto& GetCapPointMarkerList(uint32_t index) const { return m_CapPointMarkerList.Get(index); }
    void GetTextMarkerToolTipFriend(uint32_t* textId) const { *textId = m_TextMarkerToolTipFriend; }
    void GetTextMarkerToolTipFoe(uint32_t* textId) const { *textId = m_TextMarkerToolTipFoe; }
};
struct CArcaneForgeIngredient {
    const TypeRecord* m_record;
    int32_t m_Count;
    uint32_t m_Type;
    const void* m_TypePart;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CArcaneForgeIngredientAttributes* GetArcaneForgeIngredientAttributes() const { return static_cast<const CArcaneForgeIngredientAttributes*>(ContentPartOf(m_TypePart, u"ArcaneForgeIngredientAttributes")); }
    const CArcaneForgeIngredientItem* GetArcaneForgeIngredientItem() const { return static_cast<const CArcaneForgeIngredientItem*>(ContentPartOf(m_TypePart, u"ArcaneForgeIngredientItem")); }
};
struct CArcaneForgeIngredientAttributes {
    const TypeRecord* m_record;
    uint32_t m_ItemRarity;
    uint32_t m_ItemType;
    const void* m_ItemTypePart;
    uint32_t GetItemRarity() const { return m_ItemRarity; }
    uint32_t GetItemType() const { return m_ItemType; }
    const void* GetItemTypePart() const { return m_ItemTypePart; }
    const CArcaneForgeIngredientAttributesArmor* GetArcaneForgeIngredientAttributesArmor() const { return static_cast<const CArcaneForgeIngredientAttributesArmor*>(ContentPartOf(m_ItemTypePart, u"ArcaneForgeIngredientAttributesArmor")); }
    const CArcaneForgeIngredientAttributesTrinket* GetArcaneForgeIngredientAttributesTrinket() const { return static_cast<const CArcaneForgeIngredientAttributesTrinket*>(ContentPartOf(m_ItemTypePart, u"ArcaneForgeIngredientAttributesTrinket")); }
    const CArcaneForgeIngredientAttributesWeapon* GetArcaneForgeIngredientAttributesWeapon() const { return static_cast<const CArcaneForgeIngredientAttributesWeapon*>(ContentPartOf(m_ItemTypePart, u"ArcaneForgeIngredientAttributesWeapon")); }
};
struct CArcaneForgeIngredientAttributesArmor {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t m_WeightClass;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetWeightClass() const { return m_WeightClass; }
};
struct CArcaneForgeIngredientAttributesTrinket {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CArcaneForgeIngredientAttributesWeapon {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CArcaneForgeIngredientItem {
    const TypeRecord* m_record;
    ContentRef m_Item;
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
};
struct CObjective {
    const TypeRecord* m_record;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CObjectiveBreakMorale* GetObjectiveBreakMorale() const { return static_cast<const CObjectiveBreakMorale*>(ContentPartOf(m_TypePart, u"ObjectiveBreakMorale")); }
    const CObjectiveCaptureLocation* GetObjectiveCaptureLocation() const { return static_cast<const CObjectiveCaptureLocation*>(ContentPartOf(m_TypePart, u"ObjectiveCaptureLocation")); }
    const CObjectiveCounter* GetObjectiveCounter() const { return static_cast<const CObjectiveCounter*>(ContentPartOf(m_TypePart, u"ObjectiveCounter")); }
    const CObjectiveCountKillsEnemy* GetObjectiveCountKillsEnemy() const { return static_cast<const CObjectiveCountKillsEnemy*>(ContentPartOf(m_TypePart, u"ObjectiveCountKillsEnemy")); }
    const CObjectiveCollectItems* GetObjectiveCollectItems() const { return static_cast<const CObjectiveCollectItems*>(ContentPartOf(m_TypePart, u"ObjectiveCollectItems")); }
    const CObjectiveCull* GetObjectiveCull() const { return static_cast<const CObjectiveCull*>(ContentPartOf(m_TypePart, u"ObjectiveCull")); }
    const CObjectiveDefendPlacedGadget* GetObjectiveDefendPlacedGadget() const { return static_cast<const CObjectiveDefendPlacedGadget*>(ContentPartOf(m_TypePart, u"ObjectiveDefendPlacedGadget")); }
    const CObjectiveDefendSpawnedGadgets* GetObjectiveDefendSpawnedGadgets() const { return static_cast<const CObjectiveDefendSpawnedGadgets*>(ContentPartOf(m_TypePart, u"ObjectiveDefendSpawnedGadgets")); }
    const CObjectiveDestroyPlacedGadget* GetObjectiveDestroyPlacedGadget() const { return static_cast<const CObjectiveDestroyPlacedGadget*>(ContentPartOf(m_TypePart, u"ObjectiveDestroyPlacedGadget")); }
    const CObjectiveDestroySpawnedGadgets* GetObjectiveDestroySpawnedGadgets() const { return static_cast<const CObjectiveDestroySpawnedGadgets*>(ContentPartOf(m_TypePart, u"ObjectiveDestroySpawnedGadgets")); }
    const CObjectiveEscort* GetObjectiveEscort() const { return static_cast<const CObjectiveEscort*>(ContentPartOf(m_TypePart, u"ObjectiveEscort")); }
    const CObjectiveEventStatus* GetObjectiveEventStatus() const { return static_cast<const CObjectiveEventStatus*>(ContentPartOf(m_TypePart, u"ObjectiveEventStatus")); }
    const CObjectiveInteractWithGadget* GetObjectiveInteractWithGadget() const { return static_cast<const CObjectiveInteractWithGadget*>(ContentPartOf(m_TypePart, u"ObjectiveInteractWithGadget")); }
    const CObjectiveIntimidate* GetObjectiveIntimidate() const { return static_cast<const CObjectiveIntimidate*>(ContentPartOf(m_TypePart, u"ObjectiveIntimidate")); }
    const CObjectiveIntimidateScaled* GetObjectiveIntimidateScaled() const { return static_cast<const CObjectiveIntimidateScaled*>(ContentPartOf(m_TypePart, u"ObjectiveIntimidateScaled")); }
    const CObjectiveRepairPlacedGadget* GetObjectiveRepairPlacedGadget() const { return static_cast<const CObjectiveRepairPlacedGadget*>(ContentPartOf(m_TypePart, u"ObjectiveRepairPlacedGadget")); }
    const CObjectiveTimer* GetObjectiveTimer() const { return static_cast<const CObjectiveTimer*>(ContentPartOf(m_TypePart, u"ObjectiveTimer")); }
    const CObjectiveTripwire* GetObjectiveTripwire() const { return static_cast<const CObjectiveTripwire*>(ContentPartOf(m_TypePart, u"ObjectiveTripwire")); }
    const CObjectiveTvtHold* GetObjectiveTvtHold() const { return static_cast<const CObjectiveTvtHold*>(ContentPartOf(m_TypePart, u"ObjectiveTvtHold")); }
    const CObjectiveTvtOrbResetTimer* GetObjectiveTvtOrbResetTimer() const { return static_cast<const CObjectiveTvtOrbResetTimer*>(ContentPartOf(m_TypePart, u"ObjectiveTvtOrbResetTimer")); }
    const CObjectiveTvtUpgrade* GetObjectiveTvtUpgrade() const { return static_cast<const CObjectiveTvtUpgrade*>(ContentPartOf(m_TypePart, u"ObjectiveTvtUpgrade")); }
};
struct CObjectiveBreakMorale {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_CarryOverSpawn;
    int32_t m_Count;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t m_TextObjective;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetCarryOverSpawnCount() const { return m_CarryOverSpawn.count; }
    const IContentDef* GetCarryOverSpawn(uint32_t index) const { return static_cast<const IContentDef*>(m_CarryOverSpawn.Get(index).ptr); }
    int32_t GetCount() const { return m_Count; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    const void* GetTypePart() const { return m_TypePart; }
    const SpawnListRecord* GetSpawnListRecord() const { return static_cast<const SpawnListRecord*>(ContentPartOf(m_TypePart, u"SpawnList")); }
    const SpeciesListRecord* GetSpeciesListRecord() const { return static_cast<const SpeciesListRecord*>(ContentPartOf(m_TypePart, u"SpeciesList")); }
    const FamilyRecord* GetFamilyRecord() const { return static_cast<const FamilyRecord*>(ContentPartOf(m_TypePart, u"Family")); }
    const FamilyGroupRecord* GetFamilyGroupRecord() const { return static_cast<const FamilyGroupRecord*>(ContentPartOf(m_TypePart, u"FamilyGroup")); }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveCaptureLocation {
    const TypeRecord* m_record;
    ContentRef m_CapturePoint;
    uint32_t m_TextObjective;
    uint32_t m_Flags;
    ContentRef m_Team;
    const IContentDef* GetCapturePoint() const { return static_cast<const IContentDef*>(m_CapturePoint.ptr); }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    uint32_t GetFlags() const { return m_Flags; }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
};
struct CObjectiveCollectItems {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    int32_t m_CountGoal;
    ContentRef m_Item;
    ContentRef m_Species;
    uint32_t m_TextCountdown;
    uint64_t m_TimeComplete;
    ContentRef m_Trigger;
    int32_t GetCountGoal() const { return m_CountGoal; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    void GetTextCountdown(uint32_t* textId) const { *textId = m_TextCountdown; }
    uint64_t GetTimeComplete() const { return m_TimeComplete; }
    const IContentDef* GetTrigger() const { return static_cast<const IContentDef*>(m_Trigger.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveCounter {
    const TypeRecord* m_record;
    int32_t m_CountGoal;
    float m_CountScaleFactor;
    int32_t m_CountScaleRandom;
    NameKey m_FileProgressIcon;
    uint32_t m_Flags;
    TContentArray<const CSituation*> m_SituationDecrement;
    TContentArray<const CSituation*> m_SituationIncrement;
    int32_t m_StartValue;
    uint32_t m_TextName;
    uint32_t m_TextReward;
    uint32_t m_TextRewardFail;
    int32_t GetCountGoal() const { return m_CountGoal; }
    float GetCountScaleFactor() const { return m_CountScaleFactor; }
    int32_t GetCountScaleRandom() const { return m_CountScaleRandom; }
    NameKey GetFileProgressIcon() const { return m_FileProgressIcon; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetSituationDecrementCount() const { return m_SituationDecrement.count; }
    const auto& GetSituationDecrement(uint32_t index) const { return m_SituationDecrement.Get(index); }
    uint32_t GetSituationIncrementCount() const { return m_SituationIncrement.count; }
    const auto& GetSituationIncrement(uint32_t index) const { return m_SituationIncrement.Get(index); }
    int32_t GetStartValue() const { return m_StartValue; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextReward(uint32_t* textId) const { *textId = m_TextReward; }
    void GetTextRewardFail(uint32_t* textId) const { *textId = m_TextRewardFail; }
};
struct CObjectiveCountKillsEnemy {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_CarryOverSpawn;
    int32_t m_Count;
    int32_t m_CountScalable;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t m_TextObjective;
    ContentRef m_TriggerForceComplete;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetCarryOverSpawnCount() const { return m_CarryOverSpawn.count; }
    const IContentDef* GetCarryOverSpawn(uint32_t index) const { return static_cast<const IContentDef*>(m_CarryOverSpawn.Get(index).ptr); }
    int32_t GetCount() const { return m_Count; }
    int32_t GetCountScalable() const { return m_CountScalable; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    const IContentDef* GetTriggerForceComplete() const { return static_cast<const IContentDef*>(m_TriggerForceComplete.ptr); }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const SpawnListRecord* GetSpawnListRecord() const { return static_cast<const SpawnListRecord*>(ContentPartOf(m_TypePart, u"SpawnList")); }
    const SpeciesListRecord* GetSpeciesListRecord() const { return static_cast<const SpeciesListRecord*>(ContentPartOf(m_TypePart, u"SpeciesList")); }
    const FamilyRecord* GetFamilyRecord() const { return static_cast<const FamilyRecord*>(ContentPartOf(m_TypePart, u"Family")); }
    const FamilyGroupRecord* GetFamilyGroupRecord() const { return static_cast<const FamilyGroupRecord*>(ContentPartOf(m_TypePart, u"FamilyGroup")); }
    const TeamListRecord* GetTeamListRecord() const { return static_cast<const TeamListRecord*>(ContentPartOf(m_TypePart, u"TeamList")); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveCull {
    const TypeRecord* m_record;
    const SpawnListRecord* m_SpawnList;
    uint32_t m_Flags;
    uint32_t m_TextName;
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
    const SpawnListRecord* GetSpawnList() const { return m_SpawnList; }
};
struct CObjectiveDefendPlacedGadget {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Gadget;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t GetGadgetCount() const { return m_Gadget.count; }
    const IContentDef* GetGadget(uint32_t index) const { return static_cast<const IContentDef*>(m_Gadget.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveDefendSpawnedGadgets {
    const TypeRecord* m_record;
    int32_t m_Count;
    uint32_t m_Flags;
    ContentRef m_Gadget;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetGadget() const { return static_cast<const IContentDef*>(m_Gadget.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveDestroyPlacedGadget {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<ContentRef> m_Gadget;
    uint32_t m_TextName;
    uint32_t GetGadgetCount() const { return m_Gadget.count; }
    const IContentDef* GetGadget(uint32_t index) const { return static_cast<const IContentDef*>(m_Gadget.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveDestroySpawnedGadgets {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    int32_t m_Count;
    ContentRef m_Gadget;
    int32_t GetCount() const { return m_Count; }
    const IContentDef* GetGadget() const { return static_cast<const IContentDef*>(m_Gadget.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CObjectiveEscort {
    const TypeRecord* m_record;
    int32_t m_Count;
    int32_t m_CountScalable;
    uint32_t m_Flags;
    uint32_t m_TextName;
    uint32_t m_TextObjective;
    uint32_t m_TextRewardFail;
    uint32_t m_TextRewardSuccess;
    uint32_t m_TextTripwire;
    uint32_t m_Type;
    ContentRef m_Tripwire;
    const void* m_TypePart;
    int32_t GetCount() const { return m_Count; }
    int32_t GetCountScalable() const { return m_CountScalable; }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    void GetTextRewardFail(uint32_t* textId) const { *textId = m_TextRewardFail; }
    void GetTextRewardSuccess(uint32_t* textId) const { *textId = m_TextRewardSuccess; }
    void GetTextTripwire(uint32_t* textId) const { *textId = m_TextTripwire; }
    const IContentDef* GetTripwire() const { return static_cast<const IContentDef*>(m_Tripwire.ptr); }
    const void* GetTypePart() const { return m_TypePart; }
    const SpawnListRecord* GetSpawnListRecord() const { return static_cast<const SpawnListRecord*>(ContentPartOf(m_TypePart, u"SpawnList")); }
    const SpeciesListRecord* GetSpeciesListRecord() const { return static_cast<const SpeciesListRecord*>(ContentPartOf(m_TypePart, u"SpeciesList")); }
    const FamilyRecord* GetFamilyRecord() const { return static_cast<const FamilyRecord*>(ContentPartOf(m_TypePart, u"Family")); }
    const FamilyGroupRecord* GetFamilyGroupRecord() const { return static_cast<const FamilyGroupRecord*>(ContentPartOf(m_TypePart, u"FamilyGroup")); }
    uint32_t GetType() const { return m_Type; }
};
struct CObjectiveEventStatus {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Event;
    uint32_t m_Flags;
    uint32_t m_TextObjective;
    uint32_t GetEventCount() const { return m_Event.count; }
    const IContentDef* GetEvent(uint32_t index) const { return static_cast<const IContentDef*>(m_Event.Get(index).ptr); }
    uint32_t GetFlags() const { return m_Flags; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
};
struct CObjectiveInteractWithGadget {
    const TypeRecord* m_record;
    int32_t m_Count;
    TContentArray<ContentRef> m_Gadget;
    uint32_t m_TextName;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetGadgetCount() const { return m_Gadget.count; }
    const IContentDef* GetGadget(uint32_t index) const { return static_cast<const IContentDef*>(m_Gadget.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CObjectiveIntimidate {
    const TypeRecord* m_record;
    const SpawnListRecord* m_SpawnList;
    int32_t m_Count;
    int32_t m_CountScalable;
    uint32_t m_Flags;
    uint32_t m_GoalType;
    ContentRef m_Team;
    uint32_t m_TextName;
    uint32_t m_TextObjective;
    int32_t GetCount() const { return m_Count; }
    int32_t GetCountScalable() const { return m_CountScalable; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetGoalType() const { return m_GoalType; }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    const SpawnListRecord* GetSpawnList() const { return m_SpawnList; }
};
struct CObjectiveIntimidateScaled {
    const TypeRecord* m_record;
    const SpawnListRecord* m_SpawnList;
    int32_t m_Count;
    uint32_t m_Flags;
    uint32_t m_GoalType;
    ContentRef m_Team;
    uint32_t m_TextName;
    uint32_t m_TextObjective;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetGoalType() const { return m_GoalType; }
    const IContentDef* GetTeam() const { return static_cast<const IContentDef*>(m_Team.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextObjective(uint32_t* textId) const { *textId = m_TextObjective; }
    const SpawnListRecord* GetSpawnList() const { return m_SpawnList; }
};
struct CObjectiveRepairPlacedGadget {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    TContentArray<ContentRef> m_Gadget;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetGadgetCount() const { return m_Gadget.count; }
    const IContentDef* GetGadget(uint32_t index) const { return static_cast<const IContentDef*>(m_Gadget.Get(index).ptr); }
};
struct CObjectiveTimer {
    const TypeRecord* m_record;
    uint32_t m_TextOverride;
    uint64_t m_Time;
    uint32_t m_Flags;
    TContentArray<const CObjectiveTimerTrigger*> m_Trigger;
    void GetTextOverride(uint32_t* textId) const { *textId = m_TextOverride; }
    uint64_t GetTime() const { return m_Time; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CObjectiveTimerTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Time;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetTime() const { return m_Time; }
};
struct CObjectiveTripwire {
    const TypeRecord* m_record;
    int32_t m_Count;
    uint32_t m_Flags;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t m_TextName;
    uint32_t m_TextRewardHeader;
    ContentRef m_Tripwire;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetFlags() const { return m_Flags; }
    const void* GetTypePart() const { return m_TypePart; }
    const SpawnListRecord* GetSpawnListRecord() const { return static_cast<const SpawnListRecord*>(ContentPartOf(m_TypePart, u"SpawnList")); }
    const SpeciesListRecord* GetSpeciesListRecord() const { return static_cast<const SpeciesListRecord*>(ContentPartOf(m_TypePart, u"SpeciesList")); }
    const FamilyRecord* GetFamilyRecord() const { return static_cast<const FamilyRecord*>(ContentPartOf(m_TypePart, u"Family")); }
    const FamilyGroupRecord* GetFamilyGroupRecord() const { return static_cast<const FamilyGroupRecord*>(ContentPartOf(m_TypePart, u"FamilyGroup")); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextRewardHeader(uint32_t* textId) const { *textId = m_TextRewardHeader; }
    const IContentDef* GetTripwire() const { return static_cast<const IContentDef*>(m_Tripwire.ptr); }
    uint32_t GetType() const { return m_Type; }
};
struct CObjectiveTvtHold {
    const TypeRecord* m_record;
    ContentRef m_TvtObjective;
    const IContentDef* GetTvtObjective() const { return static_cast<const IContentDef*>(m_TvtObjective.ptr); }
};
struct CObjectiveTvtOrbResetTimer {
    const TypeRecord* m_record;
    uint32_t m_TextOverride;
    void GetTextOverride(uint32_t* textId) const { *textId = m_TextOverride; }
};
struct CObjectiveTvtUpgrade {
    const TypeRecord* m_record;
    ContentRef m_TvtObjective;
    ContentRef m_UpgradeLine;
    uint32_t m_Flags;
    const IContentDef* GetTvtObjective() const { return static_cast<const IContentDef*>(m_TvtObjective.ptr); }
    const IContentDef* GetUpgradeLine() const { return static_cast<const IContentDef*>(m_UpgradeLine.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CParamDeclare {
    const TypeRecord* m_record;
    NameKey m_Key;
    const TypeNameEntry* m_Type;
    NameKey GetKey() const { return m_Key; }
    uint32_t GetType() const { return m_Type ? m_Type->type : CONTENT_TYPE_NONE; }
};
struct CParamValue {
    const TypeRecord* m_record;
    NameKey m_Key;
    ParamValue m_Value;
    NameKey GetKey() const { return m_Key; }
    const ParamValue* GetValue() const { return &m_Value; }
};
struct CPoint3f {
    const TypeRecord* m_record;
    float m_Point[3];
    const float* GetPoint() const { return m_Point; }
};
struct CProfessionTraitLine {
    const TypeRecord* m_record;
    ContentRef m_BuffSkill;
    uint32_t m_LineType;
    TContentArray<ContentRef> m_MajorTrait;
    TContentArray<ContentRef> m_MinorTrait;
    TContentArray<ContentRef> m_DefaultMajorTrait;
    int32_t m_DefaultTraitPoints;
    const IContentDef* GetBuffSkill() const { return static_cast<const IContentDef*>(m_BuffSkill.ptr); }
    uint32_t GetLineType() const { return m_LineType; }
    uint32_t GetMajorTraitCount() const { return m_MajorTrait.count; }
    const IContentDef* GetMajorTrait(uint32_t index) const { return static_cast<const IContentDef*>(m_MajorTrait.Get(index).ptr); }
    uint32_t GetMinorTraitCount() const { return m_MinorTrait.count; }
    const IContentDef* GetMinorTrait(uint32_t index) const { return static_cast<const IContentDef*>(m_MinorTrait.Get(index).ptr); }
    uint32_t GetDefaultMajorTraitCount() const { return m_DefaultMajorTrait.count; }
    const IContentDef* GetDefaultMajorTrait(uint32_t index) const { return static_cast<const IContentDef*>(m_DefaultMajorTrait.Get(index).ptr); }
    int32_t GetDefaultTraitPoints() const { return m_DefaultTraitPoints; }
};
struct CProgressBit {
    const TypeRecord* m_record;
    TContentArray<const CParamValue*> m_Param;
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CProgressBitMask {
    const TypeRecord* m_record;
    int32_t m_CompleteCount;
    TContentArray<const CProgressBitMaskBit*> m_Bit;
    int32_t GetCompleteCount() const { return m_CompleteCount; }
    uint32_t GetBitCount() const { return m_Bit.count; }
    const auto& GetBit(uint32_t index) const { return m_Bit.Get(index); }
};
struct CProgressBitMaskBit {
    const TypeRecord* m_record;
    NameKey m_Name;
    TContentArray<const CParamValue*> m_Param;
    NameKey GetName() const { return m_Name; }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CProgressCounter {
    const TypeRecord* m_record;
    TContentArray<const CParamValue*> m_Param;
    int32_t m_ValueMax;
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
    int32_t GetValueMax() const { return m_ValueMax; }
};
struct CPvpGameConfigStatScore {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    ContentRef m_PvpStat;
    int32_t m_ScoreValue;
    const IContentDef* GetPvpStat() const { return static_cast<const IContentDef*>(m_PvpStat.ptr); }
    int32_t GetScoreValue() const { return m_ScoreValue; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CPvpGameConfigTeam {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_StartLocation;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetStartLocation() const { return m_StartLocation; }
};
struct CQuestGoal {
    const TypeRecord* m_record;
    Guid m_Guid;
    int32_t m_Id;
    TContentArray<const CQuestGoalInstanceEntry*> m_InstanceEntry;
    ContentRef m_Map;
    NameKey m_Name;
    uint32_t m_TextActive;
    uint32_t m_TextComplete;
    uint32_t m_TextMapLoad;
    TContentArray<const CQuestStep*> m_Step;
    const Guid* GetGuid() const { return &m_Guid; }
    int32_t GetId() const { return m_Id; }
    uint32_t GetInstanceEntryCount() const { return m_InstanceEntry.count; }
    const auto& GetInstanceEntry(uint32_t index) const { return m_InstanceEntry.Get(index); }
    const IContentDef* GetMap() const { return static_cast<const IContentDef*>(m_Map.ptr); }
    NameKey GetName() const { return m_Name; }
    void GetTextActive(uint32_t* textId) const { *textId = m_TextActive; }
    void GetTextComplete(uint32_t* textId) const { *textId = m_TextComplete; }
    void GetTextMapLoad(uint32_t* textId) const { *textId = m_TextMapLoad; }
    uint32_t GetStepCount() const { return m_Step.count; }
    const auto& GetStep(uint32_t index) const { return m_Step.Get(index); }
};
struct CQuestGoalInstanceEntry {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CQuestGoalObjectivesStep {
    const TypeRecord* m_record;
    NameKey m_QuestStep;
    const CObjective* m_Objective;
    NameKey GetQuestStep() const { return m_QuestStep; }
    const CObjective* GetObjective() const { return m_Objective; }
};
struct CQuestItemReward {
    const TypeRecord* m_record;
    int32_t m_Count;
    uint32_t m_Type;
    ContentRef m_Item;
    uint32_t m_Profession;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetType() const { return m_Type; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    uint32_t GetProfession() const { return m_Profession; }
};
struct CQuestObjectiveLevelUp {
    const TypeRecord* m_record;
    int32_t m_Level;
    uint64_t m_TimeMax;
    uint64_t m_TimeMin;
    int32_t GetLevel() const { return m_Level; }
    uint64_t GetTimeMax() const { return m_TimeMax; }
    uint64_t GetTimeMin() const { return m_TimeMin; }
};
struct CQuestStep {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    int32_t m_Id;
    NameKey m_Name;
    uint32_t m_ObjectiveType;
    const CQuestObjectiveLevelUp* m_ObjectiveLevelUp;
    ContentRef m_Sector;
    uint32_t m_TextName;
    TContentArray<ContentRef> m_StepTrophy;
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetId() const { return m_Id; }
    NameKey GetName() const { return m_Name; }
    uint32_t GetObjectiveType() const { return m_ObjectiveType; }
    const CQuestObjectiveLevelUp* GetObjectiveLevelUp() const { return m_ObjectiveLevelUp; }
    const IContentDef* GetSector() const { return static_cast<const IContentDef*>(m_Sector.ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetStepTrophyCount() const { return m_StepTrophy.count; }
    const IContentDef* GetStepTrophy(uint32_t index) const { return static_cast<const IContentDef*>(m_StepTrophy.Get(index).ptr); }
};
struct CRailPoint {
    const TypeRecord* m_record;
    float m_Position[3];
    float m_Facing[3];
    int32_t m_TimeMsOverride;
    int32_t m_SpeedOverride;
    const float* GetPosition() const { return m_Position; }
    const float* GetFacing() const { return m_Facing; }
    int32_t GetTimeMsOverride() const { return m_TimeMsOverride; }
    int32_t GetSpeedOverride() const { return m_SpeedOverride; }
};
struct CRewardEntry {
    const TypeRecord* m_record;
    int32_t m_LevelRange[2];
    ContentRef m_Name;
    float m_Probability;
    int32_t m_RewardCount;
    const int32_t* GetLevelRange() const { return m_LevelRange; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    float GetProbability() const { return m_Probability; }
    int32_t GetRewardCount() const { return m_RewardCount; }
};
struct CRewardTableCategory {
    const TypeRecord* m_record;
    uint32_t m_CategoryType;
    TContentArray<const CRewardTableLoot*> m_Loot;
    int32_t m_WeightSum;
    uint32_t GetCategoryType() const { return m_CategoryType; }
    uint32_t GetLootCount() const { return m_Loot.count; }
    const auto& GetLoot(uint32_t index) const { return m_Loot.Get(index); }
    int32_t GetWeightSum() const { return m_WeightSum; }
};
struct CRewardTableLoot {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_Quantity[2];
    int32_t m_Weight;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    const int32_t* GetQuantity() const { return m_Quantity; }
    int32_t GetWeight() const { return m_Weight; }
};
struct CSceneEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Delay;
    int32_t m_TargetRole;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetDelay() const { return m_Delay; }
    int32_t GetTargetRole() const { return m_TargetRole; }
};
struct CSceneEmote {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Delay;
    int32_t m_SourceRole;
    int32_t m_TargetRole;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetDelay() const { return m_Delay; }
    int32_t GetSourceRole() const { return m_SourceRole; }
    int32_t GetTargetRole() const { return m_TargetRole; }
};
struct CSceneFacing {
    const TypeRecord* m_record;
    uint64_t m_Delay;
    uint32_t m_Type;
    int32_t m_SourceRole;
    ContentRef m_TargetLocation;
    int32_t m_TargetRole;
    uint64_t GetDelay() const { return m_Delay; }
    uint32_t GetType() const { return m_Type; }
    int32_t GetSourceRole() const { return m_SourceRole; }
    const IContentDef* GetTargetLocation() const { return static_cast<const IContentDef*>(m_TargetLocation.ptr); }
    int32_t GetTargetRole() const { return m_TargetRole; }
};
struct CSceneRole {
    const TypeRecord* m_record;
    int32_t m_Id;
    int32_t GetId() const { return m_Id; }
};
struct CSceneStep {
    const TypeRecord* m_record;
    uint32_t m_Type;
    int32_t m_Role;
    uint32_t m_TextLine;
    uint64_t m_Duration;
    TContentArray<const CSceneEffect*> m_Effect;
    TContentArray<const CSceneEmote*> m_Emote;
    TContentArray<const CSceneFacing*> m_Facing;
    TContentArray<const CSceneTrigger*> m_Trigger;
    uint32_t GetType() const { return m_Type; }
    int32_t GetRole() const { return m_Role; }
    void GetTextLine(uint32_t* textId) const { *textId = m_TextLine; }
    uint64_t GetDuration() const { return m_Duration; }
    uint32_t GetEffectCount() const { return m_Effect.count; }
    const auto& GetEffect(uint32_t index) const { return m_Effect.Get(index); }
    uint32_t GetEmoteCount() const { return m_Emote.count; }
    const auto& GetEmote(uint32_t index) const { return m_Emote.Get(index); }
    uint32_t GetFacingCount() const { return m_Facing.count; }
    const auto& GetFacing(uint32_t index) const { return m_Facing.Get(index); }
    uint32_t GetTriggerCount() const { return m_Trigger.count; }
    const auto& GetTrigger(uint32_t index) const { return m_Trigger.Get(index); }
};
struct CSceneTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Delay;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetDelay() const { return m_Delay; }
};
struct CScript {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CScriptActionsBlock {
    const TypeRecord* m_record;
    uint32_t m_Break;
    TContentArray<const CScriptRunBlock*> m_Run;
    uint32_t GetBreak() const { return m_Break; }
    uint32_t GetRunCount() const { return m_Run.count; }
    const auto& GetRun(uint32_t index) const { return m_Run.Get(index); }
};
struct CScriptBranchBlock {
    const TypeRecord* m_record;
    const CConditions* m_Conditions;
    const CScriptActionsBlock* m_Actions;
    const CScriptActionsBlock* m_ActionsElse;
    const CConditions* GetConditions() const { return m_Conditions; }
    const CScriptActionsBlock* GetActions() const { return m_Actions; }
    const CScriptActionsBlock* GetActionsElse() const { return m_ActionsElse; }
};
struct CScriptCodeBlock {
    const TypeRecord* m_record;
    TContentArray<const CScriptLoopBlock*> m_Loop;
    uint32_t GetLoopCount() const { return m_Loop.count; }
    const auto& GetLoop(uint32_t index) const { return m_Loop.Get(index); }
};
struct CScriptHandler {
    const TypeRecord* m_record;
    NameKey m_Name;
    uint32_t m_Type;
    uint32_t m_Flags;
    TContentArray<NameKey> m_HandlerInterruptDisable;
    uint32_t m_ResumePolicy;
    const void* m_TypePart;
    const CScriptCodeBlock* m_Code;
    NameKey GetName() const { return m_Name; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetResumePolicy() const { return m_ResumePolicy; }
    const void* GetTypePart() const { return m_TypePart; }
    const CFunction* GetFunction() const { return static_cast<const CFunction*>(ContentPartOf(m_TypePart, u"Function")); }
    const CSituation* GetSituation() const { return static_cast<const CSituation*>(ContentPartOf(m_TypePart, u"Situation")); }
    const CScriptCodeBlock* GetCode() const { return m_Code; }
    uint32_t GetHandlerInterruptDisableCount() const { return m_HandlerInterruptDisable.count; }
    NameKey GetHandlerInterruptDisable(uint32_t index) const { return m_HandlerInterruptDisable.Get(index); }
};
struct CScriptLoopBlock {
    const TypeRecord* m_record;
    int32_t m_Count;
    TContentArray<const CScriptBranchBlock*> m_Branch;
    int32_t GetCount() const { return m_Count; }
    uint32_t GetBranchCount() const { return m_Branch.count; }
    const auto& GetBranch(uint32_t index) const { return m_Branch.Get(index); }
};
struct CScriptRunBlock {
    const TypeRecord* m_record;
    const CActions* m_Execute;
    const CActions* m_Resume;
    const CActions* GetExecute() const { return m_Execute; }
    const CActions* GetResume() const { return m_Resume; }
};
struct CSequenceDef {
    const TypeRecord* m_record;
    float m_Duration;
    TContentArray<const CSequenceTrack*> m_Track;
    float GetDuration() const { return m_Duration; }
    uint32_t GetTrackCount() const { return m_Track.count; }
    const auto& GetTrack(uint32_t index) const { return m_Track.Get(index); }
};
struct CSequenceTrack {
    const TypeRecord* m_record;
    NameKey m_PropertyPath;
    TContentArray<const CSequenceTrackKeyframe*> m_Keyframe;
    NameKey GetPropertyPath() const { return m_PropertyPath; }
    uint32_t GetKeyframeCount() const { return m_Keyframe.count; }
    const auto& GetKeyframe(uint32_t index) const { return m_Keyframe.Get(index); }
};
struct CSequenceTrackKeyframe {
    const TypeRecord* m_record;
    float m_Start;
    float m_Duration;
    const TypeNameEntry* m_Type;
    ParamValue m_Value;
    float m_BlendIn;
    float m_BlendOut;
    float GetStart() const { return m_Start; }
    float GetDuration() const { return m_Duration; }
    uint32_t GetType() const { return m_Type ? m_Type->type : CONTENT_TYPE_NONE; }
    const ParamValue* GetValue() const { return &m_Value; }
    float GetBlendIn() const { return m_BlendIn; }
    float GetBlendOut() const { return m_BlendOut; }
};
struct CSituation {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CSkillAbility {
    const TypeRecord* m_record;
    uint64_t m_Animation;
    uint64_t m_AnimationUnderwater;
    uint64_t m_AnimationUnderwaterVariant;
    uint64_t m_AnimationVariant;
    TContentArray<ContentRef> m_SkillAttunement;
    ContentRef m_BuffWhenReady;
    TContentArray<ContentRef> m_SkillCombo;
    uint32_t m_Consider;
    int32_t m_CostResourceMeter;
    float m_CostEndurance;
    float m_EffectiveRadius;
    NameKey m_FileGroundTargetingDecalValid;
    NameKey m_FileGroundTargetingDecalInvalid;
    uint32_t m_Flags;
    const CSkillLaunchPoint* m_LaunchPoint;
    int32_t m_LoopStepCount[2];
    int32_t m_LoopStepCountUnderwater[2];
    uint64_t m_RechargeTime;
    uint64_t m_RechargeTimeAll;
    float m_Range[2];
    const CScript* m_Script;
    TContentArray<const SkillAbilityTierRecord*> m_Tier;
    ContentRef m_SkillToolbelt;
    uint64_t GetAnimation() const { return m_Animation; }
    uint64_t GetAnimationUnderwater() const { return m_AnimationUnderwater; }
    uint64_t GetAnimationUnderwaterVariant() const { return m_AnimationUnderwaterVariant; }
    uint64_t GetAnimationVariant() const { return m_AnimationVariant; }
    uint32_t GetSkillAttunementCount() const { return m_SkillAttunement.count; }
    const IContentDef* GetSkillAttunement(uint32_t index) const { return static_cast<const IContentDef*>(m_SkillAttunement.Get(index).ptr); }
    const IContentDef* GetBuffWhenReady() const { return static_cast<const IContentDef*>(m_BuffWhenReady.ptr); }
    uint32_t GetSkillComboCount() const { return m_SkillCombo.count; }
    const IContentDef* GetSkillCombo(uint32_t index) const { return static_cast<const IContentDef*>(m_SkillCombo.Get(index).ptr); }
    uint32_t GetConsider() const { return m_Consider; }
    int32_t GetCostResourceMeter() const { return m_CostResourceMeter; }
    float GetCostEndurance() const { return m_CostEndurance; }
    float GetEffectiveRadius() const { return m_EffectiveRadius; }
    NameKey GetFileGroundTargetingDecalValid() const { return m_FileGroundTargetingDecalValid; }
    NameKey GetFileGroundTargetingDecalInvalid() const { return m_FileGroundTargetingDecalInvalid; }
    uint32_t GetFlags() const { return m_Flags; }
    const CSkillLaunchPoint* GetLaunchPoint() const { return m_LaunchPoint; }
    const int32_t* GetLoopStepCount() const { return m_LoopStepCount; }
    const int32_t* GetLoopStepCountUnderwater() const { return m_LoopStepCountUnderwater; }
    uint64_t GetRechargeTime() const { return m_RechargeTime; }
    uint64_t GetRechargeTimeAll() const { return m_RechargeTimeAll; }
    const float* GetRange() const { return m_Range; }
    const CScript* GetScript() const { return m_Script; }
    uint32_t GetTierCount() const { return m_Tier.count; }
    const auto& GetTier(uint32_t index) const { return m_Tier.Get(index); }
    const IContentDef* GetSkillToolbelt() const { return static_cast<const IContentDef*>(m_SkillToolbelt.ptr); }
};
struct CSkillBuff {
    const TypeRecord* m_record;
    uint32_t m_EvasionFlags;
    uint32_t m_Flags;
    uint32_t m_StackingType;
    uint32_t m_Status;
    uint32_t m_Type;
    TContentArray<const SkillBuffTierRecord*> m_Tier;
    uint32_t GetEvasionFlags() const { return m_EvasionFlags; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetStackingType() const { return m_StackingType; }
    uint32_t GetStatus() const { return m_Status; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetTierCount() const { return m_Tier.count; }
    const auto& GetTier(uint32_t index) const { return m_Tier.Get(index); }
};
struct CSkillBuffDescriptionBrief {
    const TypeRecord* m_record;
    ParamValue m_BaseValue;
    ParamValue m_AttributeBonusAttributeValue;
    ParamValue m_AttributeBonusMultiplierValue;
    ParamValue m_LevelBonusExponentValue;
    ParamValue m_LevelBonusMultiplierValue;
    ParamValue m_DisplayMultiplierValue;
    ParamValue m_PulsePeriodValue;
    uint32_t m_TextDescription;
    uint32_t m_TextName;
    const ParamValue* GetBaseValue() const { return &m_BaseValue; }
    const ParamValue* GetAttributeBonusAttributeValue() const { return &m_AttributeBonusAttributeValue; }
    const ParamValue* GetAttributeBonusMultiplierValue() const { return &m_AttributeBonusMultiplierValue; }
    const ParamValue* GetLevelBonusExponentValue() const { return &m_LevelBonusExponentValue; }
    const ParamValue* GetLevelBonusMultiplierValue() const { return &m_LevelBonusMultiplierValue; }
    const ParamValue* GetDisplayMultiplierValue() const { return &m_DisplayMultiplierValue; }
    const ParamValue* GetPulsePeriodValue() const { return &m_PulsePeriodValue; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct CSkillBuffModifier {
    const TypeRecord* m_record;
    uint32_t m_AffectedEvaluation;
    float m_BaseAmount;
    uint32_t m_ScalingFormula;
    float m_FormulaParameter;
    uint32_t GetAffectedEvaluation() const { return m_AffectedEvaluation; }
    float GetBaseAmount() const { return m_BaseAmount; }
    uint32_t GetScalingFormula() const { return m_ScalingFormula; }
    float GetFormulaParameter() const { return m_FormulaParameter; }
};
struct CSkillDescription {
    const TypeRecord* m_record;
    TContentArray<const CSkillDescriptionFact*> m_Fact;
    uint32_t m_TextDescription;
    uint32_t GetFactCount() const { return m_Fact.count; }
    const auto& GetFact(uint32_t index) const { return m_Fact.Get(index); }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
};
struct CSkillDescriptionFact {
    const TypeRecord* m_record;
    uint32_t m_TextCustomName;
    uint32_t m_Type;
    const void* m_TypePart;
    void GetTextCustomName(uint32_t* textId) const { *textId = m_TextCustomName; }
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CSkillDescriptionFactDataAdjustByAttributeAndLevel* GetSkillDescriptionFactDataAdjustByAttributeAndLevel() const { return static_cast<const CSkillDescriptionFactDataAdjustByAttributeAndLevel*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataAdjustByAttributeAndLevel")); }
    const CSkillDescriptionFactDataAttributeAdjust* GetSkillDescriptionFactDataAttributeAdjust() const { return static_cast<const CSkillDescriptionFactDataAttributeAdjust*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataAttributeAdjust")); }
    const CSkillDescriptionFactDataBuff* GetSkillDescriptionFactDataBuff() const { return static_cast<const CSkillDescriptionFactDataBuff*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataBuff")); }
    const CSkillDescriptionFactDataDistance* GetSkillDescriptionFactDataDistance() const { return static_cast<const CSkillDescriptionFactDataDistance*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataDistance")); }
    const CSkillDescriptionFactDataHealthAdjust* GetSkillDescriptionFactDataHealthAdjust() const { return static_cast<const CSkillDescriptionFactDataHealthAdjust*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataHealthAdjust")); }
    const CSkillDescriptionFactDataStrike* GetSkillDescriptionFactDataStrike() const { return static_cast<const CSkillDescriptionFactDataStrike*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataStrike")); }
    const CSkillDescriptionFactDataTime* GetSkillDescriptionFactDataTime() const { return static_cast<const CSkillDescriptionFactDataTime*>(ContentPartOf(m_TypePart, u"SkillDescriptionFactDataTime")); }
};
struct CSkillDescriptionFactDataAdjustByAttributeAndLevel {
    const TypeRecord* m_record;
    ParamValue m_BaseValue;
    ParamValue m_AttributeBonusAttributeValue;
    ParamValue m_AttributeBonusMultiplierValue;
    ParamValue m_LevelBonusExponentValue;
    ParamValue m_LevelBonusMultiplierValue;
    ParamValue m_HitCountValue;
    const ParamValue* GetBaseValue() const { return &m_BaseValue; }
    const ParamValue* GetAttributeBonusAttributeValue() const { return &m_AttributeBonusAttributeValue; }
    const ParamValue* GetAttributeBonusMultiplierValue() const { return &m_AttributeBonusMultiplierValue; }
    const ParamValue* GetLevelBonusExponentValue() const { return &m_LevelBonusExponentValue; }
    const ParamValue* GetLevelBonusMultiplierValue() const { return &m_LevelBonusMultiplierValue; }
    const ParamValue* GetHitCountValue() const { return &m_HitCountValue; }
};
struct CSkillDescriptionFactDataAttributeAdjust {
    const TypeRecord* m_record;
    ParamValue m_AdjustRangeValue;
    ParamValue m_AttributeValue;
    const ParamValue* GetAdjustRangeValue() const { return &m_AdjustRangeValue; }
    const ParamValue* GetAttributeValue() const { return &m_AttributeValue; }
};
struct CSkillDescriptionFactDataBuff {
    const TypeRecord* m_record;
    ParamValue m_ApplyCountValue;
    ParamValue m_BuffValue;
    ParamValue m_DurationValue;
    ParamValue m_TierValue;
    const ParamValue* GetApplyCountValue() const { return &m_ApplyCountValue; }
    const ParamValue* GetBuffValue() const { return &m_BuffValue; }
    const ParamValue* GetDurationValue() const { return &m_DurationValue; }
    const ParamValue* GetTierValue() const { return &m_TierValue; }
};
struct CSkillDescriptionFactDataDistance {
    const TypeRecord* m_record;
    ParamValue m_Value;
    const ParamValue* GetValue() const { return &m_Value; }
};
struct CSkillDescriptionFactDataHealthAdjust {
    const TypeRecord* m_record;
    ParamValue m_BaseValue;
    ParamValue m_BonusAttributeValue;
    ParamValue m_BonusMultiplierValue;
    ParamValue m_HitCountValue;
    const ParamValue* GetBaseValue() const { return &m_BaseValue; }
    const ParamValue* GetBonusAttributeValue() const { return &m_BonusAttributeValue; }
    const ParamValue* GetBonusMultiplierValue() const { return &m_BonusMultiplierValue; }
    const ParamValue* GetHitCountValue() const { return &m_HitCountValue; }
};
struct CSkillDescriptionFactDataStrike {
    const TypeRecord* m_record;
    ParamValue m_DamageAdjustValue;
    ParamValue m_DamageMultiplyValue;
    ParamValue m_HitCountValue;
    const ParamValue* GetDamageAdjustValue() const { return &m_DamageAdjustValue; }
    const ParamValue* GetDamageMultiplyValue() const { return &m_DamageMultiplyValue; }
    const ParamValue* GetHitCountValue() const { return &m_HitCountValue; }
};
struct CSkillDescriptionFactDataTime {
    const TypeRecord* m_record;
    ParamValue m_Value;
    const ParamValue* GetValue() const { return &m_Value; }
};
struct CSkillEffect {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_ObstacleAttach;
    uint64_t m_ObstacleBone;
    uint32_t m_Orient;
    uint32_t m_Type;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetObstacleAttach() const { return m_ObstacleAttach; }
    uint64_t GetObstacleBone() const { return m_ObstacleBone; }
    uint32_t GetOrient() const { return m_Orient; }
    uint32_t GetType() const { return m_Type; }
};
struct CSkillLaunchPoint {
    const TypeRecord* m_record;
    uint64_t m_ActionPoint;
    uint32_t m_Type;
    uint64_t GetActionPoint() const { return m_ActionPoint; }
    uint32_t GetType() const { return m_Type; }
};
struct CSkillPaletteSkill {
    const TypeRecord* m_record;
    ContentRef m_Name;
    ContentRef m_BuffSkill;
    uint32_t m_GameType;
    int32_t m_Level;
    float m_Probability;
    uint32_t m_ProfessionState;
    ContentRef m_SkillChainSkill;
    int32_t m_SkillChainCount;
    ContentRef m_Trait;
    uint32_t m_WeaponMainhand;
    uint32_t m_WeaponOffhand;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    const IContentDef* GetBuffSkill() const { return static_cast<const IContentDef*>(m_BuffSkill.ptr); }
    uint32_t GetGameType() const { return m_GameType; }
    int32_t GetLevel() const { return m_Level; }
    float GetProbability() const { return m_Probability; }
    uint32_t GetProfessionState() const { return m_ProfessionState; }
    const IContentDef* GetSkillChainSkill() const { return static_cast<const IContentDef*>(m_SkillChainSkill.ptr); }
    int32_t GetSkillChainCount() const { return m_SkillChainCount; }
    const IContentDef* GetTrait() const { return static_cast<const IContentDef*>(m_Trait.ptr); }
    uint32_t GetWeaponMainhand() const { return m_WeaponMainhand; }
    uint32_t GetWeaponOffhand() const { return m_WeaponOffhand; }
};
struct CSkillPaletteSkillGroup {
    const TypeRecord* m_record;
    uint32_t m_Profession;
    uint32_t m_SlotType;
    TContentArray<const CSkillPaletteSkill*> m_Skill;
    uint32_t GetProfession() const { return m_Profession; }
    uint32_t GetSlotType() const { return m_SlotType; }
    uint32_t GetSkillCount() const { return m_Skill.count; }
    const auto& GetSkill(uint32_t index) const { return m_Skill.Get(index); }
};
struct CSpawn {
    const TypeRecord* m_record;
    int32_t m_Count;
    NameKey m_Name;
    uint32_t m_TextName;
    uint32_t m_Type;
    float m_Weight;
    const void* m_TypePart;
    int32_t GetCount() const { return m_Count; }
    NameKey GetName() const { return m_Name; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint32_t GetType() const { return m_Type; }
    float GetWeight() const { return m_Weight; }
    const void* GetTypePart() const { return m_TypePart; }
    const CSpawnCreature* GetSpawnCreature() const { return static_cast<const CSpawnCreature*>(ContentPartOf(m_TypePart, u"SpawnCreature")); }
    const CSpawnGadget* GetSpawnGadget() const { return static_cast<const CSpawnGadget*>(ContentPartOf(m_TypePart, u"SpawnGadget")); }
    const CSpawnItem* GetSpawnItem() const { return static_cast<const CSpawnItem*>(ContentPartOf(m_TypePart, u"SpawnItem")); }
};
struct CSpawnCreature {
    const TypeRecord* m_record;
    Guid m_Guid;
    TContentArray<const CBehaviorHateAdjust*> m_BehaviorHateAdjust;
    ContentRef m_Chatter;
    uint32_t m_Flags;
    int32_t m_Level[2];
    ContentRef m_Unlurk;
    TContentArray<const CRewardEntry*> m_RewardStacking;
    ContentRef m_EventRewardEvent;
    TContentArray<const CRewardEntry*> m_RewardEventStacking;
    const CScript* m_Script;
    ContentRef m_Species;
    const CSpeciesComposite* m_SpeciesComposite;
    uint32_t m_TextInteract;
    const Guid* GetGuid() const { return &m_Guid; }
    uint32_t GetBehaviorHateAdjustCount() const { return m_BehaviorHateAdjust.count; }
    const auto& GetBehaviorHateAdjust(uint32_t index) const { return m_BehaviorHateAdjust.Get(index); }
    const IContentDef* GetChatter() const { return static_cast<const IContentDef*>(m_Chatter.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
    const int32_t* GetLevel() const { return m_Level; }
    const IContentDef* GetUnlurk() const { return static_cast<const IContentDef*>(m_Unlurk.ptr); }
    uint32_t GetRewardStackingCount() const { return m_RewardStacking.count; }
    const auto& GetRewardStacking(uint32_t index) const { return m_RewardStacking.Get(index); }
    const IContentDef* GetEventRewardEvent() const { return static_cast<const IContentDef*>(m_EventRewardEvent.ptr); }
    uint32_t GetRewardEventStackingCount() const { return m_RewardEventStacking.count; }
    const auto& GetRewardEventStacking(uint32_t index) const { return m_RewardEventStacking.Get(index); }
    const CScript* GetScript() const { return m_Script; }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
    const CSpeciesComposite* GetSpeciesComposite() const { return m_SpeciesComposite; }
    void GetTextInteract(uint32_t* textId) const { *textId = m_TextInteract; }
};
struct CSpawnDailyCycle {
    const TypeRecord* m_record;
    uint32_t m_StartTime;
    uint32_t m_StopTime;
    uint32_t m_Type;
    uint32_t GetStartTime() const { return m_StartTime; }
    uint32_t GetStopTime() const { return m_StopTime; }
    uint32_t GetType() const { return m_Type; }
};
struct CSpawnGadget {
    const TypeRecord* m_record;
    Guid m_Guid;
    ContentRef m_Gadget;
    const Guid* GetGuid() const { return &m_Guid; }
    const IContentDef* GetGadget() const { return static_cast<const IContentDef*>(m_Gadget.ptr); }
};
struct CSpawnItem {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    Guid m_Guid;
    ContentRef m_Item;
    const Guid* GetGuid() const { return &m_Guid; }
    const IContentDef* GetItem() const { return static_cast<const IContentDef*>(m_Item.ptr); }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CSpawns {
    const TypeRecord* m_record;
    TContentArray<const CSpawn*> m_Guaranteed;
    TContentArray<const CSpawn*> m_Random;
    int32_t m_RandomCount;
    const CScript* m_Script;
    uint32_t GetGuaranteedCount() const { return m_Guaranteed.count; }
    const auto& GetGuaranteed(uint32_t index) const { return m_Guaranteed.Get(index); }
    uint32_t GetRandomCount() const { return m_Random.count; }
    const auto& GetRandom(uint32_t index) const { return m_Random.Get(index); }
    int32_t GetRandomCountValue() const { return m_RandomCount; }
    const CScript* GetScript() const { return m_Script; }
};
struct CSpawnSituation {
    const TypeRecord* m_record;
    ContentRef m_Name;
    TContentArray<const CParamValue*> m_Param;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetParamCount() const { return m_Param.count; }
    const auto& GetParam(uint32_t index) const { return m_Param.Get(index); }
};
struct CSpawnTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint32_t m_Type;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint32_t GetType() const { return m_Type; }
};
struct CSpeciesAttributes {
    const TypeRecord* m_record;
    float m_PowerScale;
    float m_PrecisionScale;
    float m_ToughnessScale;
    float m_VitalityScale;
    float m_ConditionDamagePerLevel;
    float m_CriticalDamagePerLevel;
    float m_HealingPerLevel;
    float GetPowerScale() const { return m_PowerScale; }
    float GetPrecisionScale() const { return m_PrecisionScale; }
    float GetToughnessScale() const { return m_ToughnessScale; }
    float GetVitalityScale() const { return m_VitalityScale; }
    float GetConditionDamagePerLevel() const { return m_ConditionDamagePerLevel; }
    float GetCriticalDamagePerLevel() const { return m_CriticalDamagePerLevel; }
    float GetHealingPerLevel() const { return m_HealingPerLevel; }
};
struct CSpeciesComposite {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    uint64_t m_Permutation;
    uint64_t m_Race;
    uint64_t m_Variant;
    uint64_t GetPermutation() const { return m_Permutation; }
    uint64_t GetRace() const { return m_Race; }
    uint64_t GetVariant() const { return m_Variant; }
    uint32_t GetFlags() const { return m_Flags; }
};
struct CSurveyQuestion {
    const TypeRecord* m_record;
    uint32_t m_ResponseType;
    uint32_t m_Text;
    uint32_t GetResponseType() const { return m_ResponseType; }
    void GetText(uint32_t* textId) const { *textId = m_Text; }
};
struct CTaskSubRegion {
    const TypeRecord* m_record;
    NameKey m_Name;
    const CObjective* m_Objective;
    uint32_t m_TextParticipation;
    TContentArray<const CTaskSubRegionEventOverride*> m_EventOverride;
    TContentArray<const CTaskSubRegionPlacedGadget*> m_TaskSubRegion_PlacedGadget;
    TContentArray<const CTaskSubRegionSpawnedGadget*> m_TaskSubRegion_SpawnedGadget;
    TContentArray<const CTaskSubRegionSpecies*> m_TaskSubRegion_Species;
    TContentArray<const CTaskSubRegionSpawn*> m_TaskSubRegion_Spawn;
    ContentRef m_TaskSubRegionLocation;
    ContentRef m_MarkerLocation;
    ContentRef m_CommonSubRegion;
    ContentRef m_MailRegionComplete;
    NameKey GetName() const { return m_Name; }
    const CObjective* GetObjective() const { return m_Objective; }
    void GetTextParticipation(uint32_t* textId) const { *textId = m_TextParticipation; }
    uint32_t GetEventOverrideCount() const { return m_EventOverride.count; }
    const auto& GetEventOverride(uint32_t index) const { return m_EventOverride.Get(index); }
    uint32_t GetTaskSubRegion_PlacedGadgetCount() const { return m_TaskSubRegion_PlacedGadget.count; }
    const auto& GetTaskSubRegion_PlacedGadget(uint32_t index) const { return m_TaskSubRegion_PlacedGadget.Get(index); }
    uint32_t GetTaskSubRegion_SpawnedGadgetCount() const { return m_TaskSubRegion_SpawnedGadget.count; }
    const auto& GetTaskSubRegion_SpawnedGadget(uint32_t index) const { return m_TaskSubRegion_SpawnedGadget.Get(index); }
    uint32_t GetTaskSubRegion_SpeciesCount() const { return m_TaskSubRegion_Species.count; }
    const auto& GetTaskSubRegion_Species(uint32_t index) const { return m_TaskSubRegion_Species.Get(index); }
    uint32_t GetTaskSubRegion_SpawnCount() const { return m_TaskSubRegion_Spawn.count; }
    const auto& GetTaskSubRegion_Spawn(uint32_t index) const { return m_TaskSubRegion_Spawn.Get(index); }
    const IContentDef* GetTaskSubRegionLocation() const { return static_cast<const IContentDef*>(m_TaskSubRegionLocation.ptr); }
    const IContentDef* GetMarkerLocation() const { return static_cast<const IContentDef*>(m_MarkerLocation.ptr); }
    const IContentDef* GetCommonSubRegion() const { return static_cast<const IContentDef*>(m_CommonSubRegion.ptr); }
    const IContentDef* GetMailRegionComplete() const { return static_cast<const IContentDef*>(m_MailRegionComplete.ptr); }
};
struct CTaskSubRegionEventOverride {
    const TypeRecord* m_record;
    int32_t m_Participation;
    int32_t m_Success;
    int32_t m_Fail;
    ContentRef m_Name;
    int32_t GetParticipation() const { return m_Participation; }
    int32_t GetSuccess() const { return m_Success; }
    int32_t GetFail() const { return m_Fail; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CTaskSubRegionPlacedGadget {
    const TypeRecord* m_record;
    int32_t m_Renown;
    ContentRef m_Name;
    int32_t GetRenown() const { return m_Renown; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CTaskSubRegionSpawn {
    const TypeRecord* m_record;
    int32_t m_Renown;
    ContentRef m_Name;
    int32_t GetRenown() const { return m_Renown; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CTaskSubRegionSpawnedGadget {
    const TypeRecord* m_record;
    int32_t m_Renown;
    ContentRef m_Name;
    int32_t GetRenown() const { return m_Renown; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CTaskSubRegionSpecies {
    const TypeRecord* m_record;
    int32_t m_Renown;
    ContentRef m_Name;
    int32_t GetRenown() const { return m_Renown; }
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CTimerTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    uint64_t m_Value;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    uint64_t GetValue() const { return m_Value; }
};
struct CTraitActivation {
    const TypeRecord* m_record;
    uint32_t m_Type;
    const void* m_TypePart;
    uint32_t GetType() const { return m_Type; }
    const void* GetTypePart() const { return m_TypePart; }
    const CTraitActivationProfessionState* GetTraitActivationProfessionState() const { return static_cast<const CTraitActivationProfessionState*>(ContentPartOf(m_TypePart, u"ProfessionState")); }
    const CTraitActivationWeaponType* GetTraitActivationWeaponType() const { return static_cast<const CTraitActivationWeaponType*>(ContentPartOf(m_TypePart, u"WeaponType")); }
};
struct CTraitActivationProfessionState {
    const TypeRecord* m_record;
    uint32_t m_State;
    uint32_t GetState() const { return m_State; }
};
struct CTraitActivationWeaponType {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CTraitBuff {
    const TypeRecord* m_record;
    ContentRef m_Skill;
    const IContentDef* GetSkill() const { return static_cast<const IContentDef*>(m_Skill.ptr); }
};
struct CTraitProficiency {
    const TypeRecord* m_record;
    TContentArray<const WeaponRecord*> m_Weapon;
    uint32_t GetWeaponCount() const { return m_Weapon.count; }
    const auto& GetWeapon(uint32_t index) const { return m_Weapon.Get(index); }
};
struct CTransformationArmor {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Item;
    uint32_t GetItemCount() const { return m_Item.count; }
    const IContentDef* GetItem(uint32_t index) const { return static_cast<const IContentDef*>(m_Item.Get(index).ptr); }
};
struct CTransformationAttributes {
    const TypeRecord* m_record;
    float m_Power;
    float m_Precision;
    float m_Toughness;
    uint32_t m_Type;
    float m_Vitality;
    float GetPower() const { return m_Power; }
    float GetPrecision() const { return m_Precision; }
    float GetToughness() const { return m_Toughness; }
    float GetVitality() const { return m_Vitality; }
    uint32_t GetType() const { return m_Type; }
};
struct CTransformationCamera {
    const TypeRecord* m_record;
    float m_Distance[2];
    const float* GetDistance() const { return m_Distance; }
};
struct CTransformationModel {
    const TypeRecord* m_record;
    float m_AnimationScale;
    float m_Scale;
    ContentRef m_Species;
    float GetAnimationScale() const { return m_AnimationScale; }
    float GetScale() const { return m_Scale; }
    const IContentDef* GetSpecies() const { return static_cast<const IContentDef*>(m_Species.ptr); }
};
struct CTransformationSkills {
    const TypeRecord* m_record;
    ContentRef m_ItemMainhand;
    ContentRef m_ItemOffhand;
    ContentRef m_SkillPalette;
    const IContentDef* GetItemMainhand() const { return static_cast<const IContentDef*>(m_ItemMainhand.ptr); }
    const IContentDef* GetItemOffhand() const { return static_cast<const IContentDef*>(m_ItemOffhand.ptr); }
    const IContentDef* GetSkillPalette() const { return static_cast<const IContentDef*>(m_SkillPalette.ptr); }
};
struct CTrigger {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct CUnlockableSkill {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_PointCost;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetPointCost() const { return m_PointCost; }
};
struct CVendorInventoryItem {
    const TypeRecord* m_record;
    ContentRef m_Name;
    int32_t m_Cost;
    int32_t m_Quantity;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
    int32_t GetCost() const { return m_Cost; }
    int32_t GetQuantity() const { return m_Quantity; }
};
struct CVendorInventoryItemFilter {
    const TypeRecord* m_record;
    uint32_t m_Type;
    uint32_t GetType() const { return m_Type; }
};
struct CVendorService {
    const TypeRecord* m_record;
    uint32_t m_Type;
    TContentArray<const CVendorServiceTab*> m_Tab;
    uint32_t GetType() const { return m_Type; }
    uint32_t GetTabCount() const { return m_Tab.count; }
    const auto& GetTab(uint32_t index) const { return m_Tab.Get(index); }
};
struct CVendorServiceTab {
    const TypeRecord* m_record;
    uint32_t m_AvailableSortTypeFlags;
    uint32_t m_CurrencyType;
    ContentRef m_CurrencyItem;
    TContentArray<const CVendorInventoryItem*> m_Item;
    TContentArray<const CVendorInventoryItemFilter*> m_ItemFilter;
    uint32_t m_TextName;
    uint32_t m_TextLine;
    uint32_t GetAvailableSortTypeFlags() const { return m_AvailableSortTypeFlags; }
    uint32_t GetCurrencyType() const { return m_CurrencyType; }
    const IContentDef* GetCurrencyItem() const { return static_cast<const IContentDef*>(m_CurrencyItem.ptr); }
    uint32_t GetItemCount() const { return m_Item.count; }
    const auto& GetItem(uint32_t index) const { return m_Item.Get(index); }
    uint32_t GetItemFilterCount() const { return m_ItemFilter.count; }
    const auto& GetItemFilter(uint32_t index) const { return m_ItemFilter.Get(index); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    void GetTextLine(uint32_t* textId) const { *textId = m_TextLine; }
};
struct CTvtBonus {
    const TypeRecord* m_record;
    ContentRef m_Buff;
    uint64_t m_Pacing;
    const IContentDef* GetBuff() const { return static_cast<const IContentDef*>(m_Buff.ptr); }
    uint64_t GetPacing() const { return m_Pacing; }
};
struct CTvtObjectiveBonusModifiers {
    const TypeRecord* m_record;
    float m_PersonnelUpgradeSpeedBonusPercent;
    float m_WorkerCapacityBonusPercent;
    float GetPersonnelUpgradeSpeedBonusPercent() const { return m_PersonnelUpgradeSpeedBonusPercent; }
    float GetWorkerCapacityBonusPercent() const { return m_WorkerCapacityBonusPercent; }
};
struct CTvtObjectiveTypeInfo {
    const TypeRecord* m_record;
    int32_t m_BaseHoldSize;
    ContentRef m_MarkerRed;
    ContentRef m_MarkerGreen;
    ContentRef m_MarkerBlue;
    ContentRef m_MarkerNeutral;
    int32_t m_ScoreValue;
    int32_t m_ShipmentSize;
    uint32_t m_Type;
    TContentArray<ContentRef> m_UpgradeLine;
    int32_t GetBaseHoldSize() const { return m_BaseHoldSize; }
    const IContentDef* GetMarkerRed() const { return static_cast<const IContentDef*>(m_MarkerRed.ptr); }
    const IContentDef* GetMarkerGreen() const { return static_cast<const IContentDef*>(m_MarkerGreen.ptr); }
    const IContentDef* GetMarkerBlue() const { return static_cast<const IContentDef*>(m_MarkerBlue.ptr); }
    const IContentDef* GetMarkerNeutral() const { return static_cast<const IContentDef*>(m_MarkerNeutral.ptr); }
    int32_t GetScoreValue() const { return m_ScoreValue; }
    int32_t GetShipmentSize() const { return m_ShipmentSize; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetUpgradeLineCount() const { return m_UpgradeLine.count; }
    const IContentDef* GetUpgradeLine(uint32_t index) const { return static_cast<const IContentDef*>(m_UpgradeLine.Get(index).ptr); }
};
struct CTvtObjectiveUpgradeInfo {
    const TypeRecord* m_record;
    NameKey m_FileIcon;
    int32_t m_HoldSizeIncrease;
    uint32_t m_TextDescription;
    uint32_t m_TextName;
    uint64_t m_BuildTime;
    int32_t m_CoinsCost;
    int32_t m_KarmaCost;
    int32_t m_SupplyCost;
    ContentRef m_PrerequisiteLine;
    int32_t m_PrerequisiteLevel;
    NameKey GetFileIcon() const { return m_FileIcon; }
    int32_t GetHoldSizeIncrease() const { return m_HoldSizeIncrease; }
    void GetTextDescription(uint32_t* textId) const { *textId = m_TextDescription; }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
    uint64_t GetBuildTime() const { return m_BuildTime; }
    int32_t GetCoinsCost() const { return m_CoinsCost; }
    int32_t GetKarmaCost() const { return m_KarmaCost; }
    int32_t GetSupplyCost() const { return m_SupplyCost; }
    const IContentDef* GetPrerequisiteLine() const { return static_cast<const IContentDef*>(m_PrerequisiteLine.ptr); }
    int32_t GetPrerequisiteLevel() const { return m_PrerequisiteLevel; }
};
struct CTvtOutnumberedBonus {
    const TypeRecord* m_record;
    float m_Ratio;
    float GetRatio() const { return m_Ratio; }
};
struct EffectTextureRecord {
    const TypeRecord* m_record;
    NameKey m_FileName;
    NameKey GetFileName() const { return m_FileName; }
};
struct EventStatusTextRecord {
    const TypeRecord* m_record;
    uint32_t m_TextStatus;
    void GetTextStatus(uint32_t* textId) const { *textId = m_TextStatus; }
};
struct FamilyRecord {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct FamilyGroupRecord {
    const TypeRecord* m_record;
    ContentRef m_Name;
    const IContentDef* GetName() const { return static_cast<const IContentDef*>(m_Name.ptr); }
};
struct FluxActionPointRecord {
    const TypeRecord* m_record;
    uint64_t m_Dest;
    uint64_t m_Src;
    uint64_t GetDest() const { return m_Dest; }
    uint64_t GetSrc() const { return m_Src; }
};
struct ImageRecord {
    const TypeRecord* m_record;
    NameKey m_FileImage;
    NameKey GetFileImage() const { return m_FileImage; }
};
struct ItemRarityPreferenceRecord {
    const TypeRecord* m_record;
    uint32_t m_ItemRarity;
    uint32_t GetItemRarity() const { return m_ItemRarity; }
};
struct ItemTypePreferenceRecord {
    const TypeRecord* m_record;
    uint32_t m_ItemType;
    uint32_t GetItemType() const { return m_ItemType; }
};
struct MaterialRecord {
    const TypeRecord* m_record;
    float m_Brightness;
    float m_Contrast;
    float m_Hue;
    float m_Lightness;
    float m_Saturation;
    uint32_t m_Type;
    float GetBrightness() const { return m_Brightness; }
    float GetContrast() const { return m_Contrast; }
    float GetHue() const { return m_Hue; }
    float GetLightness() const { return m_Lightness; }
    float GetSaturation() const { return m_Saturation; }
    uint32_t GetType() const { return m_Type; }
};
struct SkillAbilityTierRecord {
    const TypeRecord* m_record;
    const CSkillDescription* m_Description;
    const CScript* m_Script;
    uint32_t m_TargetPreference;
    int32_t m_Value;
    const CSkillDescription* GetDescription() const { return m_Description; }
    const CScript* GetScript() const { return m_Script; }
    uint32_t GetTargetPreference() const { return m_TargetPreference; }
    int32_t GetValue() const { return m_Value; }
};
struct SkillBuffTierRecord {
    const TypeRecord* m_record;
    const CSkillBuffDescriptionBrief* m_DescriptionBrief;
    const CSkillDescription* m_DescriptionFull;
    TContentArray<const CSkillBuffModifier*> m_Modifier;
    const CScript* m_Script;
    int32_t m_Value;
    const CSkillBuffDescriptionBrief* GetDescriptionBrief() const { return m_DescriptionBrief; }
    const CSkillDescription* GetDescriptionFull() const { return m_DescriptionFull; }
    uint32_t GetModifierCount() const { return m_Modifier.count; }
    const auto& GetModifier(uint32_t index) const { return m_Modifier.Get(index); }
    const CScript* GetScript() const { return m_Script; }
    int32_t GetValue() const { return m_Value; }
};
struct SpawnListRecord {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Spawn;
    uint32_t m_TextName;
    uint32_t GetSpawnCount() const { return m_Spawn.count; }
    const IContentDef* GetSpawn(uint32_t index) const { return static_cast<const IContentDef*>(m_Spawn.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct SpeciesListRecord {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Species;
    uint32_t m_TextName;
    uint32_t GetSpeciesCount() const { return m_Species.count; }
    const IContentDef* GetSpecies(uint32_t index) const { return static_cast<const IContentDef*>(m_Species.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct TeamListRecord {
    const TypeRecord* m_record;
    TContentArray<ContentRef> m_Team;
    uint32_t m_TextName;
    uint32_t GetTeamCount() const { return m_Team.count; }
    const IContentDef* GetTeam(uint32_t index) const { return static_cast<const IContentDef*>(m_Team.Get(index).ptr); }
    void GetTextName(uint32_t* textId) const { *textId = m_TextName; }
};
struct WeaponRecord {
    const TypeRecord* m_record;
    uint32_t m_Flags;
    uint32_t m_Type;
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetType() const { return m_Type; }
};

// The definition as its class when it is of that type, else null.
template <typename T>
const T* ContentDefCast(const IContentDef* def) {
    return def && def->GetContentType() == T::TYPE ? reinterpret_cast<const T*>(def) : nullptr;
}

}  // namespace Content
