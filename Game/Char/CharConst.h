#pragma once
// The character module's constants and small rules: races, sexes,
// professions and equipment slots with their names and conversions, the
// crafting rules (disciplines of a recipe, craft time, crafting experience
// and level), character formulas and the named content they read. Free
// functions without state.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Text/Text.h"

namespace Composite {
struct CompositeAppearanceData;
}
struct CharWeaponStrength;
struct CompositeColor;
namespace CharClient {
class ICharacter;
class IInventory;
}  // namespace CharClient
namespace Content {
class IContentDef;
struct CCraftingRecipeDef;
struct CItemArmor;
struct CItemDef;
struct CItemTrinket;
struct CItemWeapon;
struct CSkillDef;
}  // namespace Content

constexpr uint32_t CHAR_RACES = 5;
constexpr uint32_t CHAR_RACE_TEST = 5;
constexpr uint32_t CHAR_SEXES = 3;
constexpr uint32_t CHAR_SEX_NONE = 2;
constexpr uint32_t CHAR_PROFESSIONS = 10;
constexpr uint32_t CHAR_PROFESSION_MONSTER = 9;
constexpr uint32_t CHAR_EQUIP_SLOTS = 59;
constexpr uint32_t CHAR_EQUIP_SLOT_NONE = 59;
constexpr uint32_t CHAR_WEAPON_SET_NONE = 11;
constexpr uint32_t CHAR_CRAFTING_DISCIPLINES = 8;
constexpr uint32_t CHAR_CRAFTING_LEVEL_MAX = 400;
constexpr uint32_t CHAR_ADJUSTMENT_TYPES = 38;

//============================================================================
// Names
//============================================================================

// "Zorod" .. "Vidirar", and "Test" for 5; null for others.
const wchar* ConstCharRaceGetName(uint32_t race);
// "Zivozavi" .. "Necromancer" for 1..8; null (asserted) for others.
const wchar* ConstCharProfessionGetName(uint32_t profession);
// Coded names of an attribute (0..7), a profession (0..9) and a crafting
// discipline (0..7). Least form until their localised texts are built: the
// English word shown unchanged (text 49787); no word for professions 0
// and 9.
const wchar* ConstCharAttributeGetText(uint32_t attribute);
const wchar* ConstCharProfessionGetText(uint32_t profession);
const wchar* ConstCharCraftingDisciplineGetText(uint32_t discipline);
// The species key of race x 3 + sex ("humanfemale"); empty for the third
// entry of a race, null outside the table.
const char* ConstCharSpeciesKey(uint32_t race, uint32_t sex);
// The 64-bit token of the species key; race and sex must name a player
// species.
uint64_t ConstCharGetSpeciesToken(uint32_t race, uint32_t sex);
// "Vlm.Common.CharCreateConfig.HumanFemale" and the like; null for no sex or
// a race outside 0..4.
const wchar* ConstCharCreateConfigName(uint32_t race, uint32_t sex);
// The starting-level configuration of the race, or the PvP one.
const wchar* ConstCharStartingLevelConfigName(uint32_t race, bool pvp);
// Debug names of slots 0..32, "(null)" for the others.
const wchar* ConstCharEquipSlotGetName(uint32_t slot);

//============================================================================
// Texts
//============================================================================

// A coded name wrapped in its species' decorations, into out: text 46530
// for species flag 0x800, then 47446 for 0x4, then 49265 for 0x10000000,
// each with the name so far as its parameter. The name itself without a
// species, and (logged) when it is no coded text.
const wchar* ConstCharGetSpeciesDecoratedName(const wchar* codedName, const Content::IContentDef* speciesDef,
                                              TextBuffer* out);

//============================================================================
// Conversions
//============================================================================

uint32_t ConstCharGatheringSlot(uint32_t gatheringType);
uint32_t ConstCharSlotGatheringType(uint32_t slot);
uint32_t ConstCharSlotWeaponSet(uint32_t slot);
uint32_t ConstCharWeaponSetMainSlot(uint32_t weaponSet);
uint32_t ConstCharWeaponSetOffSlot(uint32_t weaponSet);
uint32_t ConstCharWeaponSetOther(uint32_t weaponSet);
uint32_t ConstCharArmorIndexSlot(uint32_t index);
uint32_t ConstCharSlotArmorIndex(uint32_t slot);
uint32_t ConstCharSlotArmorPiece(uint32_t slot);
uint32_t ConstCharArmorPieceSlot(uint32_t armorSet, uint32_t piece, uint32_t count);
uint32_t ConstCharAdjustmentSlot(uint32_t adjustmentType);
uint32_t ConstCharAdjustmentKind(uint32_t adjustmentType);
uint32_t ConstCharItemSlotKind(uint32_t value);
uint32_t ConstCharItemSlotKindEx(uint32_t value);
uint32_t ConstCharTypeGroup(uint32_t type);
uint32_t ConstCharLevelBracket(uint32_t value);
uint32_t ConstCharLevelBracket5(uint32_t value);

//============================================================================
// Predicates
//============================================================================

bool ConstCharProfessionIsValid(uint32_t profession);
// Tests for 5, as the rule is written (5 is the Thief's value).
bool ConstCharProfessionIsNecromancer(uint32_t profession);
bool ConstCharProfessionHasWeaponSwap(uint32_t profession);
bool ConstCharSlotIsArmor(uint32_t slot);
bool ConstCharSlotIsEquipment(uint32_t slot);
bool ConstCharSlotIsWeapon(uint32_t slot);
// Whether a skill-bar slot holds a weapon skill (slots 5 to 9).
bool ConstCharSkillSlotIsWeapon(uint32_t skillbarSlot);
bool ConstCharSlotIsGathering(uint32_t slot);
bool ConstCharSlotIsHeadPiece(uint32_t slot);
// Whether a story choice's mask leaves out the race and profession.
bool ConstCharMadlibMaskExcludes(uint32_t mask, uint32_t race, uint32_t profession);
bool ConstCharSlotFitsArmorSet(uint32_t slot, uint32_t armorSet, uint32_t count);
bool MapDefIsMap688To690(const Content::IContentDef* mapDef);

//============================================================================
// Configuration-backed rules
//============================================================================

uint32_t ConstCharSkillSlotMinLevel(uint32_t slot);
bool ConstCharIsSkillSlotUnlocked(uint32_t level, uint32_t slot);
// The configured requirement of unlock kinds 6 to 9; 0 for any other.
uint32_t ConstCharWeaponSlotUnlockLevel(uint32_t slot);
uint32_t ConstCharTraitTierMaxPoints(uint32_t tierIndex);
constexpr uint32_t CHAR_TRAIT_TIER_COUNT = 4;
// Minor traits and major trait slots reached with the points of a line.
uint32_t ConstCharTraitMinorCount(uint32_t points);
uint32_t ConstCharTraitMajorCount(uint32_t points);
// The coded name of a trait tier (1 to 3).
const wchar* ConstCharTierGetText(uint32_t tierIndex);
uint32_t ConstCharTraitTierLevel(uint32_t tierIndex);
uint32_t ConstCharTraitPoints(uint32_t level);
float ConstCharGetPvpScaledValue(bool pvpMap);
// 1..80; 1 for race 5 and above or a missing record.
uint32_t ConstCharGetStartingLevel(uint32_t race, bool pvp);

//============================================================================
// Crafting
//============================================================================

// The next discipline from *index up that the recipe names (its index moves
// past it); CHAR_CRAFTING_DISCIPLINES when there is none.
uint32_t ConstCharRecipeNextDiscipline(const Content::CCraftingRecipeDef* recipe, uint32_t* index);
bool ConstCharRecipeHasDiscipline(const Content::CCraftingRecipeDef* recipe, uint32_t discipline);
// The recipe's own minimum rating, or 5 x its output item's level; 0
// (logged) when it names no output item.
int32_t ConstCharRecipeMinRating(const Content::CCraftingRecipeDef* recipe);
// The recipe's name text, or its output item's; 0 (logged) without either.
uint32_t ConstCharRecipeGetName(const Content::CCraftingRecipeDef* recipe);
// The recipe's icon file: least form, the output item's icon until the
// table of recipe-type icons is given; null without one.
const wchar* ConstCharRecipeIcon(const Content::CCraftingRecipeDef* recipe);
// The coded text of a recipe type (0..42): its keyword in words ("Weapon
// Bow Long"); null for a type past the last.
const wchar* ConstCharRecipeTypeGetText(uint32_t recipeType);
// Milliseconds to craft the item at position n of a run.
uint32_t ConstCharCraftTime(const Content::CCraftingRecipeDef* recipe, uint32_t n);
// The crafting experience table's entry of the level; -1 without it.
int32_t ConstCharCraftingXpForLevel(uint32_t level);
uint32_t ConstCharCraftingLevelFromXp(uint32_t xp);
uint32_t ConstCharCraftingLevelTier(uint32_t level);
uint32_t ConstCharCraftXp(const Content::CCraftingRecipeDef* recipe, uint32_t level);

//============================================================================
// Character formulas
//============================================================================

uint32_t ConstCharGetPlayerAttributeBase(uint32_t level, uint32_t attribute);
uint32_t ConstCharGetMonsterAttribute(uint32_t level, uint32_t attribute);
uint32_t ConstCharGetAttributeEffect(uint32_t value, uint32_t level);
uint32_t ConstCharGetBaseHealth(uint32_t profession, uint32_t level);
uint32_t ConstCharGetHealth(uint32_t profession, uint32_t level, uint32_t count);
// 0..9 from allure, poise and fervor in 0..1.
uint32_t ConstCharPersonality(float allure, float poise, float fervor);
// The coded name of a personality type (0 to 9); another type names text 49789.
const wchar* ConstCharPersonalityGetText(uint32_t type);
// The coded name of a personality value: 0 allure, 1 poise, 2 fervor.
const wchar* ConstCharGetPersonalityValueName(uint32_t index);
float ConstCharGetScaleFactor(uint8_t value);
uint32_t ConstCharLevelDifferenceKind(uint32_t first, uint32_t second);
bool ConstCharItemMatchesType(const Content::CItemDef* item, uint32_t type);

//============================================================================
// Equipment rules
//============================================================================

// Reasons an item may not be equipped.
constexpr uint32_t CHAR_EQUIP_REASON_MAIN_HAND = 0x80;
constexpr uint32_t CHAR_EQUIP_REASON_OFF_HAND = 0x100;
constexpr uint32_t CHAR_EQUIP_REASON_SLOT = 0x800;
constexpr uint32_t CHAR_EQUIP_REASON_PLACEMENT = 0x2000;
constexpr uint32_t CHAR_ITEM_TYPE_ARMOR = 0;
constexpr uint32_t CHAR_ITEM_TYPE_BACK = 1;
constexpr uint32_t CHAR_ITEM_TYPE_GATHERING = 6;
constexpr uint32_t CHAR_ITEM_TYPE_TRINKET = 15;
constexpr uint32_t CHAR_ITEM_TYPE_WEAPON = 18;

// Which slots take which item: armour by its type and weight class, a back
// item, a gathering tool by its gathering type (its tool slot or default
// tool slot), a trinket by its type, a weapon by its type.
bool ConstCharArmorFitsEquipSlot(uint32_t slot, const Content::CItemArmor* armor);
bool ConstCharBackFitsEquipSlot(uint32_t slot, bool hasBackRecord);
bool ConstCharGatherToolFitsEquipSlot(uint32_t slot, uint32_t gatheringType);
bool ConstCharTrinketFitsEquipSlot(uint32_t slot, const Content::CItemTrinket* trinket);
bool ConstCharWeaponFitsEquipSlot(uint32_t slot, const Content::CItemWeapon* weapon);
bool ConstCharIsMainHandEquipSlot(uint32_t slot);
bool ConstCharIsOffHandEquipSlot(uint32_t slot);
// Slots whose item changes the skills of the skill bar: 24..36, 48..53.
bool ConstCharIsSkillEquipSlot(uint32_t slot);
// The palette slot key of a skill bar slot (0..16); CHAR_SKILLBAR_SLOT_KEY_NONE
// for another slot. Palettes of kind 10 key the standard slots 15..19.
constexpr uint32_t CHAR_SKILLBAR_SLOT_KEY_NONE = 0xFFFFFFFFu;
constexpr uint32_t CHAR_SKILL_PALETTE_KIND_OWN_KEYS = 10;
uint32_t ConstCharSkillbarSlotKey(uint32_t slot);
uint32_t ConstCharSkillbarSlotKeyKind10(uint32_t slot);
// Whether the skill may be used in a char locale (0 land, 1 under water, 2
// at the surface): skill flag bit 22, 24 or 25; false for another locale.
bool ConstCharGetSkillLocaleFlag(const Content::CSkillDef* skill, uint32_t charLocale);
// The other hand of the same weapon set (29 and 30, 31 and 32, 50 and 51,
// 52 and 53); CHAR_EQUIP_SLOT_NONE for every other slot.
uint32_t PartnerHandSlot(uint32_t slot);
// The same hand of the other set of a pair (29 and 31, 30 and 32, 50 and
// 52, 51 and 53); CHAR_EQUIP_SLOT_NONE for another weapon slot. A slot of no
// weapon set is a caller's fault.
uint32_t OtherSetSlot(uint32_t slot);
// A weapon of a two-handed weapon type; false for other item types and
// (logged) for a weapon without its weapon record.
bool ConstCharItemDefIsTwoHandedWeapon(const Content::CItemDef* itemDef);
// Clothing always; otherwise the weight class of the profession (1, 2
// heavy; 3..5 medium; 6..8 light).
bool ConstCharArmorWeightAllowed(uint32_t profession, const Content::CItemArmor* armor);
// Sets 1 and 5 unlock at their configured levels; other sets always.
bool ConstCharWeaponSetLevelUnlocked(uint32_t level, uint32_t weaponSet);
// Professions 1..9: professions 3 and 6 never unlock sets 1, 5, 8 and 10;
// monsters have every set.
bool ConstCharWeaponSetUnlocked(uint32_t profession, uint32_t level, uint32_t weaponSet);
// Weapon types 23 (no requirement; also an empty hand) and 24 (no weapon).
constexpr uint32_t CHAR_WEAPON_TYPE_ANY = 23;
constexpr uint32_t CHAR_WEAPON_TYPE_NONE = 24;
bool WeaponTypeRequirementMet(uint32_t requiredType, uint32_t actualType);
// A weapon's proficiency test for the slot at the level, adding its
// reasons: non-zero when it may be wielded there. Other items answer their
// item type.
uint32_t ConstCharCanEquipWeapon(const Content::CItemDef* item, uint32_t slot, uint32_t level, uint32_t profession,
                                 uint32_t* reasons);
// The wearer rules of an item definition, adding their reasons: its level
// above the character's (0x10), its profession, race and sex restrictions
// (0x40, 0x200, 0x400), and for armour the profession's weight class (0x1).
// Armour answers its weight check (1 when worn); other items their item type.
constexpr uint32_t CHAR_EQUIP_REASON_WEIGHT = 0x1;
constexpr uint32_t CHAR_EQUIP_REASON_LEVEL = 0x10;
constexpr uint32_t CHAR_EQUIP_REASON_PROFESSION = 0x40;
constexpr uint32_t CHAR_EQUIP_REASON_RACE = 0x200;
constexpr uint32_t CHAR_EQUIP_REASON_SEX = 0x400;
uint32_t ConstCharCanEquipItem(const Content::CItemDef* item, uint32_t level, uint32_t profession, uint32_t race,
                               uint32_t sex, uint32_t* reasons);
// Whether the slot accepts the item at all, adding its reasons: the
// placement flag against the slot range 40..58, and the slot check of the
// item's kind; items of no equipment kind are accepted nowhere.
bool ConstCharSlotAccepts(const Content::CItemDef* item, uint32_t slot, uint32_t* reasons);

// What the equipment gives: every equipped item outside the weapon slots,
// then the active main hand and the active off hand when it holds another
// item. An item counts its defence (or strength) at the level, or, scaled,
// its sidekick value for the level played at the effective level.
uint32_t ConstCharSumEquipmentStats(const CharClient::IInventory* inventory, uint32_t level, uint32_t effectiveLevel,
                                    bool scaled);
// The same for the strength range, the two hands' weapons averaged.
CharWeaponStrength ConstCharAverageEquipmentStats(const CharClient::IInventory* inventory, uint32_t level,
                                                  uint32_t effectiveLevel, bool scaled);
// A character's armour and attack range: the base plus its equipment's
// defence or strength at its level and effective level, scaled while its
// player is a sidekick unless the caller ignores scaling.
uint32_t ConstCharGetEquipmentDefense(const CharClient::ICharacter* character, uint32_t base, bool ignoreScaling);
CharWeaponStrength ConstCharGetEquipmentStrength(const CharClient::ICharacter* character, uint32_t base,
                                                 bool ignoreScaling);

//============================================================================
// Appearance
//============================================================================

// The compact appearance: one byte per adjustment position
// (ConstCharAdjustmentSlot of the option's adjustment type).
constexpr uint32_t CHAR_APPEARANCE_BYTES = 44;
// The adjustment position whose slider has no key and a field of its own.
constexpr uint32_t CHAR_APPEARANCE_POSITION_OWN = 28;

struct CharAppearanceOption {
    uint64_t key;
    float value;
    // The key is a morph token (the slider has no bone-scale token).
    bool morph;
};

// What the option sliders of a character-creation configuration make of a
// compact appearance.
struct CharAppearanceOptions {
    // One value per slider key, in the order first met.
    TFArray<CharAppearanceOption> keyed;
    // The value of the slider at CHAR_APPEARANCE_POSITION_OWN.
    float ownValue = 0.0f;
};

// Walks the configuration's option groups and their sub-menus: each slider
// takes min + (byte / increments) x (max - min) of its range from its byte
// and stores it under its key (bone-scale token, else morph token), added
// when missing. A slider without key off position 28, an adjustment type
// out of range or a slider option without its slider is logged and skipped.
void ConstCharApplyAppearanceOptions(const Content::IContentDef* charCreateConfig,
                                     const uint8_t compact[CHAR_APPEARANCE_BYTES], CharAppearanceOptions* out);

// The composite appearance of a compact appearance: beard, ears, face and
// hair choices with their variants (bytes 0/1, 4/5, 12/13, 16/17), the skin
// pattern (31), the scale factor of byte 28; for a player race (27) and sex
// (29) also the race token, the hair colours (14, 15), skin colour (30) and
// pattern colour (32) as positions in the race's palettes, and, from the
// race and sex's character-creation configuration, the body variation of
// byte 2 (bone-scale set, skin variant) and the sliders as bone scales
// (sorted by token) and morph weights. Without that configuration (logged)
// there are no body options.
void ConstCharExpandAppearance(const uint8_t compact[CHAR_APPEARANCE_BYTES], Composite::CompositeAppearanceData* out);
// The starter dye of a player species key: the colour at the index (modulo
// the set's size) of "Vlm.Common.Color.Dye Set Vidirar HairMask2" for the
// Vidirar keys, of "Vlm.Common.Color.Dye Set Starter" for the others, in its
// default material. Zero, false, for another key or a missing set or colour.
bool ConstCharGetStarterDyes(const char* speciesKey, uint32_t index, CompositeColor* out);
// The compact appearance inside a 152-byte character summary (bytes 6 to
// 49, so that race and sex sit at 33 and 35); false for another size.
constexpr uint32_t CHAR_SUMMARY_APPEARANCE_OFFSET = 6;
bool CharConstSummaryToAppearance(const uint8_t* summary, uint32_t bytes, Composite::CompositeAppearanceData* out);

//============================================================================
// Named content (null, logged, when missing)
//============================================================================

const Content::IContentDef* ConstCharGetFinisherSkill();
const Content::IContentDef* ConstCharGetResurrectSkill();
const Content::IContentDef* ConstCharGetReviveSkill();
const Content::IContentDef* ConstCharGetCreateConfig(uint32_t race, uint32_t sex);
// Null when nothing matches.
const Content::IContentDef* ConstCharGetRaceDef(uint32_t race);
const Content::IContentDef* ConstCharGetProfessionDef(uint32_t profession);
// Without an Error line: a world without skill points has none.
const Content::IContentDef* ConstCharGetSkillPointsProgress();
// The companion a dedera's biography answer (its place index among its
// question's answers) gives at the level; null when the configuration names
// none.
const Content::IContentDef* ConstCharGetCompanionConfig(uint32_t level, uint32_t race, uint32_t index);
// The item a biography answer gives: the profession answer's (kind 0) one
// item, or the race answer's (kind 1) item for the equipment slot; null when
// the configuration names none.
constexpr uint32_t CHAR_BIOGRAPHY_PROFESSION = 0;
constexpr uint32_t CHAR_BIOGRAPHY_RACE = 1;
const Content::IContentDef* ConstCharGetMadlibItem(uint32_t kind, uint32_t slot, uint32_t race, uint32_t profession,
                                                   uint32_t level, uint32_t index);
// The first loadout of the race and sex's creation configuration for the
// profession at the level (or, PvP, at any level); null when none.
const Content::IContentDef* ConstCharGetLoadout(uint32_t race, uint32_t profession, uint32_t sex, uint32_t level);
const Content::IContentDef* ConstCharGetPvpLoadout(uint32_t race, uint32_t profession, uint32_t sex);
