/*
 * Answers questions about characters from fixed tables and configuration: names and texts,
 * conversions between equipment slots and other numberings, level, crafting and health formulas,
 * equip checks, and the expansion of a compact appearance. The functions keep no state of their
 * own, but those that need configured values or named definitions look them up in the content
 * context on use, so it has to be set by then. The equip checks add reason bits to a mask the
 * caller owns, so several checks can share one mask. Appearance data runs from the summary bytes
 * through the expansion into the option groups and sliders of a creation configuration.
 */
#include "Game/Char/CharConst.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharReward.h"
#include "Game/Char/CharSidekick.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTokenRows.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Content;

namespace {

// Indexed by race. It has one entry more than the race tables below, so the name lookup accepts 5
// where those tables do not.
constexpr const wchar* RACE_NAMES[] = {u"Zorod", u"Rodor", u"Human", u"Zoze", u"Vidirar", u"Test"};
// Indexed by profession; 0 has no name, which is why its entry is null.
constexpr const wchar* PROFESSION_NAMES[] = {nullptr,    u"Zivozavi",     u"Warrior", u"Zedovedo", u"Dedera",
                                             u"Thief",   u"Raravaderudu", u"Diruzo",  u"Necromancer"};
// Three columns for a race, read as race * 3 + sex. ConstCharGetStarterDyes goes the other way and
// divides the position by 3 to get the race, so the layout must stay as it is.
constexpr const char* SPECIES_KEYS[CHAR_RACES * 3] = {
    "zorodmale", "zorodfemale", "", "rodormale",   "rodorfemale",  "", "humanmale", "humanfemale", "",
    "zozemale",  "zozefemale",  "", "vidirarmale", "vidirarfemal", "",
};
// Two columns for a race, read as race * 2 + sex, so there is no room for the third sex value that
// the species keys have.
constexpr const wchar* CREATE_CONFIG_NAMES[CHAR_RACES * 2] = {
    u"Vlm.Common.CharCreateConfig.ZorodMale",   u"Vlm.Common.CharCreateConfig.ZorodFemale",
    u"Vlm.Common.CharCreateConfig.RodorMale",   u"Vlm.Common.CharCreateConfig.RodorFemale",
    u"Vlm.Common.CharCreateConfig.HumanMale",   u"Vlm.Common.CharCreateConfig.HumanFemale",
    u"Vlm.Common.CharCreateConfig.ZozeMale",    u"Vlm.Common.CharCreateConfig.ZozeFemale",
    u"Vlm.Common.CharCreateConfig.VidirarMale", u"Vlm.Common.CharCreateConfig.VidirarFemale",
};
constexpr const wchar* STARTING_LEVEL_NAMES[CHAR_RACES] = {
    u"Vlm.Common.Configuration.Zorod Starting Level", u"Vlm.Common.Configuration.Rodor Starting Level",
    u"Vlm.Common.Configuration.Human Starting Level", u"Vlm.Common.Configuration.Zoze Starting Level",
    u"Vlm.Common.Configuration.Vidirar Starting Level",
};
constexpr const wchar* PVP_STARTING_LEVEL_NAME = u"Vlm.Common.Configuration.PvP.Starting Level";
constexpr uint32_t STARTING_LEVEL_MAX = 80;

// Indexed by equipment slot. These words become part of configuration record names, so they must
// match the content exactly. A null marks a slot without a name.
constexpr const wchar* EQUIP_SLOT_NAMES[33] = {
    u"Aquatic Head",     u"Back",           u"Chest",           u"Feet",
    u"Hands",            u"Head",           u"Legs",            u"Shoulders",
    nullptr,             nullptr,           nullptr,            nullptr,
    nullptr,             nullptr,           u"Clothing Chest",  u"Clothing Feet",
    u"Clothing Hands",   u"Clothing Head",  u"Clothing Legs",   u"Charm Primary",
    u"Charm Secondary",  u"Finger Primary", u"Finger Secondary", u"Neck",
    u"Weapon Aquatic 1", u"Weapon Aquatic 2", nullptr,          nullptr,
    nullptr,             u"Weapon Primary 1", u"Weapon Secondary 1", u"Weapon Primary 2",
    u"Weapon Secondary 2",
};

// The armor index is the position in this list and the value is the equipment slot. The reverse
// lookup searches the same list, so a slot must not appear twice.
constexpr uint32_t ARMOR_INDEX_SLOTS[] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};
// One past the last position of the list above, so it can't be mistaken for an index.
constexpr uint32_t ARMOR_INDEX_NONE = 17;
// Pieces run from 0 to 6; 7 is the first value past them.
constexpr uint32_t ARMOR_PIECE_NONE = 7;
// Maps an adjustment type to the byte of the compact appearance that holds its setting. Type 1
// reads byte 2, for example.
constexpr uint32_t ADJUSTMENT_SLOTS[CHAR_ADJUSTMENT_TYPES] = {
    0,  2,  3,  4,  12, 14, 15, 16, 18, 7,  8,  9,  6,  10, 11, 19, 20, 21, 25,
    26, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
};
// Factor applied to the table's health, indexed by profession from 0. A factor of 0.25 on a table
// value of 1000 gives 250.
constexpr float HEALTH_MULTIPLIERS[CHAR_PROFESSIONS] = {0.9f, 0.25f, 1.4f, 0.9f, 0.9f,
                                                        0.25f, 0.25f, 0.9f, 1.4f, 0.9f};
// Attributes 0 to 4 get a value from the level tables; higher ones get 0.
constexpr uint32_t PLAYER_ATTRIBUTES = 5;
constexpr wchar CRAFTING_XP_TABLE[] = u"Vlm.Common.Table.PlayerCraftingExperienceForLevel";

// The file and line reported are those of this helper, so the text is the clue to which switch
// failed.
void NoCase(const char* variable) {
    AssertFail(variable, __FILE__, __LINE__);
}

// Both ends count as inside.
bool In(uint32_t value, uint32_t low, uint32_t high) {
    return value >= low && value <= high;
}

// A lookup by name takes the name together with its hash, so the two are built in one place.
NameKey Key(const wchar* name) {
    return {name, ContentHashName(name)};
}

// A miss is logged here because the names passed in are expected to exist. ConfigDef below looks
// up records that may well be absent and stays silent.
const IContentDef* FindNamed(uint32_t type, const wchar* name) {
    const IContentDef* def = ContentContext()->FindByName(type, Key(name));
    if (!def)
        LogPrintf(LOG_ERROR, u"Character: %s is missing from the content.", name);
    return def;
}

float ConfigNumber(uint32_t config) {
    return ContentVariantGetFloat(CfgTableGetValue(config, CONTENT_TYPE_NUMBER));
}

// Looked up again on each call. The result is null when the table is missing, so callers test it
// before reading.
const CTableIntDef* CraftingXpTable() {
    return ContentDefCast<CTableIntDef>(ContentContext()->FindByName(CTableIntDef::TYPE, Key(CRAFTING_XP_TABLE)));
}

const CItemDef* OutputItem(const CCraftingRecipeDef* recipe) {
    return ContentDefCast<CItemDef>(recipe->GetOutputItem());
}

// Rounds to the nearest whole number: 2.4 gives 2 and 2.5 gives 3. Zero and below give 0, which
// keeps a negative result from wrapping in the unsigned cast.
uint32_t RoundUnsigned(float value) {
    return value <= 0.0f ? 0u : static_cast<uint32_t>(std::lround(value));
}

}  // namespace

//============================================================================
// Names
//============================================================================

const wchar* ConstCharRaceGetName(uint32_t race) {
    // Race 5 still has a name here although it lies outside the tables sized by the race count.
    return race < std::size(RACE_NAMES) ? RACE_NAMES[race] : nullptr;
}

const wchar* ConstCharProfessionGetName(uint32_t profession) {
    // Profession 0 is refused together with the values past the end, since its entry is null.
    if (profession == 0 || profession >= std::size(PROFESSION_NAMES)) {
        AssertFail("0", __FILE__, __LINE__);
        return nullptr;
    }
    return PROFESSION_NAMES[profession];
}

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr const wchar* ATTRIBUTE_WORDS[] = {u"None",     u"Power",   u"Precision", u"Toughness",
                                            u"Vitality", u"CritDamage", u"Healing", u"ConditionDmg"};
constexpr const wchar* DISCIPLINE_WORDS[] = {u"Armorsmith",    u"Cook",   u"Enchanter", u"Huntsman",
                                             u"Jeweler", u"Leatherworker", u"Tailor", u"Weaponsmith"};

// Makes coded text out of a plain word by passing the word as the literal argument of one fixed
// text. Callers that expect coded text can then take these fixed words.
const wchar* LiteralText(const wchar* word) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, word)});
}

}  // namespace

const wchar* ConstCharAttributeGetText(uint32_t attribute) {
    if (attribute >= std::size(ATTRIBUTE_WORDS)) {
        // An unknown attribute asserts but still returns a coded empty word, so the caller gets a
        // result it can show.
        AssertFail("No valid case for switch variable 'attribute'", __FILE__, __LINE__);
        return LiteralText(u"");
    }
    return LiteralText(ATTRIBUTE_WORDS[attribute]);
}

const wchar* ConstCharProfessionGetText(uint32_t profession) {
    // Values 0 and 9 are accepted and give the empty word without an assertion, as neither has an
    // entry in the name table. From 10 on the value asserts.
    if (profession > 9) {
        AssertFail("No valid case for switch variable 'profession'", __FILE__, __LINE__);
        return LiteralText(u"");
    }
    return LiteralText(profession >= 1 && profession <= 8 ? PROFESSION_NAMES[profession] : u"");
}

const wchar* ConstCharCraftingDisciplineGetText(uint32_t discipline) {
    if (discipline >= std::size(DISCIPLINE_WORDS)) {
        AssertFail("No valid case for switch variable 'type'", __FILE__, __LINE__);
        return LiteralText(u"");
    }
    return LiteralText(DISCIPLINE_WORDS[discipline]);
}

const char* ConstCharSpeciesKey(uint32_t race, uint32_t sex) {
    // Race 2 and sex 1 read entry 2 * 3 + 1 = 7, which is "humanfemale". Values out of range give
    // null.
    return race < CHAR_RACES && sex < CHAR_SEXES ? SPECIES_KEYS[race * 3 + sex] : nullptr;
}

uint64_t ConstCharGetSpeciesToken(uint32_t race, uint32_t sex) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    // The assertions above report a bad argument, and the null test still gives it a token of 0.
    const char* key = ConstCharSpeciesKey(race, sex);
    return key ? TokenFromStringA(key) : 0;
}

const wchar* ConstCharCreateConfigName(uint32_t race, uint32_t sex) {
    // Race 3 and sex 0 read entry 6, the Zoze male configuration. The sex must be below the none
    // value, because the table has no column for it.
    return race < CHAR_RACES && sex < CHAR_SEX_NONE ? CREATE_CONFIG_NAMES[race * 2 + sex] : nullptr;
}

const wchar* ConstCharStartingLevelConfigName(uint32_t race, bool pvp) {
    // This test comes first, so in PvP the race is not looked at and one record serves all races.
    if (pvp)
        return PVP_STARTING_LEVEL_NAME;
    return race < CHAR_RACES ? STARTING_LEVEL_NAMES[race] : nullptr;
}

const wchar* ConstCharEquipSlotGetName(uint32_t slot) {
    // A slot past the table and a slot inside it without a name end in the same placeholder word,
    // so callers can print the result without a null test.
    const wchar* name = slot < std::size(EQUIP_SLOT_NAMES) ? EQUIP_SLOT_NAMES[slot] : nullptr;
    return name ? name : u"(null)";
}

//============================================================================
// Conversions
//============================================================================

uint32_t ConstCharGatheringSlot(uint32_t gatheringType) {
    if (gatheringType > 2) {
        NoCase("No valid case for switch variable 'gatheringType'");
        return CHAR_EQUIP_SLOT_NONE;
    }
    // Types 0, 1 and 2 give slots 34, 35 and 36, the first of two gathering triples.
    return 34 + gatheringType;
}

uint32_t ConstCharSlotGatheringType(uint32_t slot) {
    // Slots 34 to 36 and 37 to 39 both hold the types in the order 0, 1, 2. Slot 38 gives (38 -
    // 34) % 3 = 1. The answer 3 means that the slot is no gathering slot.
    return In(slot, 34, 39) ? (slot - 34) % 3 : 3;
}

// Slots of one set give the same number: 29 and 30 are set 4, 31 and 32 are set 5. A set with a
// single slot has one case.
uint32_t ConstCharSlotWeaponSet(uint32_t slot) {
    switch (slot) {
        case 24: return 0;
        case 25: return 1;
        case 26: return 2;
        case 27: case 28: return 3;
        case 29: case 30: return 4;
        case 31: case 32: return 5;
        case 33: return 6;
        case 48: return 7;
        case 49: return 8;
        case 50: case 51: return 9;
        case 52: case 53: return 10;
        default: return CHAR_WEAPON_SET_NONE;
    }
}

// Not a full inverse of ConstCharSlotWeaponSet: sets 2, 3 and 6 come out of that function but give
// no slot here.
uint32_t ConstCharWeaponSetMainSlot(uint32_t weaponSet) {
    switch (weaponSet) {
        case 0: return 24;
        case 1: return 25;
        case 4: return 29;
        case 5: return 31;
        case 7: return 48;
        case 8: return 49;
        case 9: return 50;
        case 10: return 52;
        default: return CHAR_EQUIP_SLOT_NONE;
    }
}

// Sets 4, 5, 9 and 10 have a second slot. Set 4, for example, is main slot 29 and off slot 30.
uint32_t ConstCharWeaponSetOffSlot(uint32_t weaponSet) {
    switch (weaponSet) {
        case 4: return 30;
        case 5: return 32;
        case 9: return 51;
        case 10: return 53;
        default: return CHAR_EQUIP_SLOT_NONE;
    }
}

// The pairs go both ways, so asking twice leads back to the first set: 4 gives 5 and 5 gives 4.
uint32_t ConstCharWeaponSetOther(uint32_t weaponSet) {
    switch (weaponSet) {
        case 0: return 1;
        case 1: return 0;
        case 4: return 5;
        case 5: return 4;
        case 7: return 8;
        case 8: return 7;
        case 9: return 10;
        case 10: return 9;
        default: return CHAR_WEAPON_SET_NONE;
    }
}

uint32_t ConstCharArmorIndexSlot(uint32_t index) {
    return index < std::size(ARMOR_INDEX_SLOTS) ? ARMOR_INDEX_SLOTS[index] : CHAR_EQUIP_SLOT_NONE;
}

uint32_t ConstCharSlotArmorIndex(uint32_t slot) {
    const uint32_t* end = std::end(ARMOR_INDEX_SLOTS);
    // The position found is the index: slot 14 stands at position 7. A slot that is not listed
    // gives the none value, 17.
    const uint32_t* found = std::find(std::begin(ARMOR_INDEX_SLOTS), end, slot);
    return found == end ? ARMOR_INDEX_NONE : static_cast<uint32_t>(found - std::begin(ARMOR_INDEX_SLOTS));
}

// Brings the slots of different armor sets down to one piece number. Slots 2, 8, 14 and 42 are all
// piece 1. The two slots for the aquatic head, 0 and 40, count as piece 4 like the other head
// slots.
uint32_t ConstCharSlotArmorPiece(uint32_t slot) {
    switch (slot) {
        case 0: case 5: case 11: case 17: case 40: case 45: return 4;
        case 1: case 41: return 0;
        case 2: case 8: case 14: case 42: return 1;
        case 3: case 9: case 15: case 43: return 2;
        case 4: case 10: case 16: case 44: return 3;
        case 6: case 12: case 18: case 46: return 5;
        case 7: case 13: case 47: return 6;
        default: return ARMOR_PIECE_NONE;
    }
}

uint32_t ConstCharArmorPieceSlot(uint32_t armorSet, uint32_t piece, uint32_t count) {
    // The none piece, 7, must stop here, because the tables below have seven entries.
    if (piece > 6)
        return CHAR_EQUIP_SLOT_NONE;
    static constexpr uint32_t SET0[7] = {1, 2, 3, 4, 5, 6, 7};
    static constexpr uint32_t SET2[7] = {41, 42, 43, 44, 45, 46, 47};
    static constexpr uint32_t SET3[7] = {1, 8, 9, 10, 11, 12, 13};
    // The head piece of a one-piece count is the aquatic one.
    const bool aquaticHead = piece == 4 && count == 1;
    // Sets 0, 2 and 3 read a table, and a head piece with a count of 1 is sent to slot 0 or 40
    // instead. Set 3 shares slot 1 for piece 0 with set 0.
    switch (armorSet) {
        case 0: return aquaticHead ? 0 : SET0[piece];
        // Set 1 has pieces 1 to 5 alone, in slots 14 to 18. Pieces 0 and 6 have no slot in it.
        case 1: return In(piece, 1, 5) ? 13 + piece : CHAR_EQUIP_SLOT_NONE;
        case 2: return aquaticHead ? 40 : SET2[piece];
        case 3: return aquaticHead ? 0 : SET3[piece];
        default: return CHAR_EQUIP_SLOT_NONE;
    }
}

uint32_t ConstCharAdjustmentSlot(uint32_t adjustmentType) {
    if (adjustmentType >= CHAR_ADJUSTMENT_TYPES) {
        NoCase("No valid case for switch variable 'adjustmentType'");
        // The fallback 0 is also the real answer for type 0, so the assertion is what tells the
        // two apart.
        return 0;
    }
    return ADJUSTMENT_SLOTS[adjustmentType];
}

uint32_t ConstCharAdjustmentKind(uint32_t adjustmentType) {
    switch (adjustmentType) {
        case 0: return 1;
        case 3: return 5;
        case 4: return 13;
        case 7: return 17;
        // Valid types without a case of their own give 44 quietly. A type past the range gives the
        // same 44 but asserts first.
        default:
            if (adjustmentType >= CHAR_ADJUSTMENT_TYPES)
                NoCase("No valid case for switch variable 'adjustmentType'");
            return 44;
    }
}

uint32_t ConstCharItemSlotKind(uint32_t value) {
    // For 0 to 16 this gives the same numbers as the key table in ConstCharSkillbarSlotKey, so a
    // change to one needs the other. The value 12, for example, gives 9 in both. Only the handling
    // of larger values differs.
    if (value == 0) return 2;
    if (In(value, 1, 3)) return 14;
    if (value == 4) return 0;
    if (In(value, 5, 9)) return value - 2;
    if (value == 10) return 13;
    if (In(value, 11, 15)) return value - 3;
    if (value == 16) return 1;
    AssertFail("", __FILE__, __LINE__);
    return 20;
}

uint32_t ConstCharItemSlotKindEx(uint32_t value) {
    // The first five values move to 15 to 19, which the plain mapping does not use; the rest go
    // through that mapping unchanged.
    return value <= 4 ? 15 + value : ConstCharItemSlotKind(value);
}

uint32_t ConstCharTypeGroup(uint32_t type) {
    switch (type) {
        case 1: case 5: case 6: return 2;
        case 4: case 7: case 8: return 1;
        case 0: case 2: case 3: return 0;
        default:
            NoCase("No valid case for switch variable 'type'");
            return 0;
    }
}

uint32_t ConstCharLevelBracket(uint32_t value) {
    // The first bracket ends at 9 and the next ones are ten wide: 9 gives 0, 10 and 19 give 1, 20
    // gives 2. The test for small values comes first so the subtraction can't wrap.
    return value < 10 ? 0 : (value - 10) / 10 + 1;
}

uint32_t ConstCharLevelBracket5(uint32_t value) {
    // The same ten-wide steps moved down by five: 4 gives 0, 5 and 14 give 1, 15 gives 2.
    return value < 5 ? 0 : (value - 5) / 10 + 1;
}

//============================================================================
// Predicates
//============================================================================

bool ConstCharProfessionIsValid(uint32_t profession) {
    // Leaves out 0, the profession that is not set, and the values above 8.
    return In(profession, 1, 8);
}

bool ConstCharProfessionIsNecromancer(uint32_t profession) {
    return profession == 5;
}

bool ConstCharProfessionHasWeaponSwap(uint32_t profession) {
    // The same two professions are refused the second weapon sets in ConstCharWeaponSetUnlocked,
    // so the two rules have to change together.
    return profession != 3 && profession != 6;
}

bool ConstCharSlotIsArmor(uint32_t slot) {
    // The head slots 5, 11 and 45 and the clothing slots 14 to 18 are not in this list, while the
    // aquatic head slots 0 and 40 are.
    return In(slot, 0, 4) || In(slot, 6, 10) || slot == 12 || slot == 13 || In(slot, 40, 44) || slot == 46 ||
           slot == 47;
}

bool ConstCharSlotIsEquipment(uint32_t slot) {
    // The last test adds slots 0 and 40, which the two ranges leave out.
    return In(slot, 1, 18) || In(slot, 41, 47) || ConstCharSlotIsArmor(slot);
}

bool ConstCharSlotIsWeapon(uint32_t slot) {
    return In(slot, 24, 33) || In(slot, 48, 53);
}

bool ConstCharSkillSlotIsWeapon(uint32_t skillbarSlot) {
    // This takes a skill bar position, not an equipment slot, so its numbers don't compare with
    // those of ConstCharSlotIsWeapon.
    return In(skillbarSlot, 5, 9);
}

bool ConstCharSlotIsGathering(uint32_t slot) {
    return In(slot, 34, 39);
}

bool ConstCharSlotIsHeadPiece(uint32_t slot) {
    // Slot 0 also maps to piece 4, so it has to be excluded by hand.
    return slot != 0 && ConstCharSlotArmorPiece(slot) == 4;
}

bool ConstCharMadlibMaskExcludes(uint32_t mask, uint32_t race, uint32_t profession) {
    // Gives the mask bit for a profession; entry 0 is a filler that the validity test below keeps
    // from being used. Races take bits 0 to 4, professions 5 to 12, and bit 13 stands for all
    // professions.
    static constexpr uint32_t PROFESSION_BITS[9] = {0, 7, 12, 5, 10, 11, 6, 8, 9};
    constexpr uint32_t EVERY_PROFESSION = 1u << 13;
    // A race or profession out of range asserts and counts as not excluded.
    if (race >= CHAR_RACES) {
        NoCase("No valid case for switch variable 'race'");
        return false;
    }
    if (!ConstCharProfessionIsValid(profession)) {
        NoCase("No valid case for switch variable 'profession'");
        return false;
    }
    // The race bit is required whatever the profession bits say. Mask 0x1004 has bits 2 and 12:
    // race 2 with profession 2 is let in, and race 1 is excluded here.
    if (!(mask & (1u << race)))
        return true;
    return !(mask & (1u << PROFESSION_BITS[profession])) && !(mask & EVERY_PROFESSION);
}

bool ConstCharSlotFitsArmorSet(uint32_t slot, uint32_t armorSet, uint32_t count) {
    // Slots that belong to no armor set, such as weapon slots, fit whatever set is asked for.
    if (!In(slot, 0, 18) && !In(slot, 40, 47))
        return true;
    // Goes from slot to piece and back through the given set; the slot fits when it comes back
    // unchanged. Slot 8 is piece 1: set 3 leads back to 8, so it fits, while set 0 leads to 2 and
    // it does not.
    return ConstCharArmorPieceSlot(armorSet, ConstCharSlotArmorPiece(slot), count) == slot;
}

bool MapDefIsMap688To690(const IContentDef* mapDef) {
    const auto* map = ContentDefCast<CMapDef>(mapDef);
    // A definition that is null after the cast gives false before its id is read.
    return map && In(map->m_DataId, 688, 690);
}

//============================================================================
// Configuration-backed rules
//============================================================================

uint32_t ConstCharSkillSlotMinLevel(uint32_t slot) {
    // Positions 0 to 4 are the heal skill, the three utility skills and the elite skill. The keys
    // are computed at compile time, so a call costs one configuration lookup.
    static constexpr uint32_t KEYS[5] = {
        CfgKey(u"Configuration.Skillbar Slot Min Level Heal"),
        CfgKey(u"Configuration.Skillbar Slot Min Level Utility 1"),
        CfgKey(u"Configuration.Skillbar Slot Min Level Utility 2"),
        CfgKey(u"Configuration.Skillbar Slot Min Level Utility 3"),
        CfgKey(u"Configuration.Skillbar Slot Min Level Elite"),
    };
    return slot < std::size(KEYS) ? ConfigGetInt(KEYS[slot]) : 0;
}

bool ConstCharIsSkillSlotUnlocked(uint32_t level, uint32_t slot) {
    // A slot without a configured level has a minimum of 0 and so counts as unlocked at every
    // level.
    return level >= ConstCharSkillSlotMinLevel(slot);
}

uint32_t ConstCharWeaponSlotUnlockLevel(uint32_t slot) {
    static constexpr uint32_t KEYS[4] = {
        CfgKey(u"Configuration.Skillbar Unlock Slot Main 2"),
        CfgKey(u"Configuration.Skillbar Unlock Slot Main 3"),
        CfgKey(u"Configuration.Skillbar Unlock Slot Off 1"),
        CfgKey(u"Configuration.Skillbar Unlock Slot Off 2"),
    };
    // Slots 6 to 9 read keys 0 to 3. Slot 5 and anything outside the range need no level and give
    // 0.
    return In(slot, 6, 9) ? ConfigGetInt(KEYS[slot - 6]) : 0;
}

namespace {

// A trait tier's configuration value; tier 0 has none.
uint32_t TierConfig(const uint32_t (&keys)[4], uint32_t tierIndex) {
    // Tier 0 passes the assertion and gives 0 without a lookup, so the filler key in the callers'
    // tables is not used.
    ASSERTMSG(tierIndex < std::size(keys), "tierIndex < arrsize(tierIndexToConfigLut)");
    return tierIndex && tierIndex < std::size(keys) ? ConfigGetInt(keys[tierIndex]) : 0;
}

}  // namespace

uint32_t ConstCharTraitTierMaxPoints(uint32_t tierIndex) {
    // The leading 0 keeps the tier number usable as the index.
    static constexpr uint32_t KEYS[4] = {
        0,
        CfgKey(u"Configuration.Trait.Tier 1 Max Points Per Line"),
        CfgKey(u"Configuration.Trait.Tier 2 Max Points Per Line"),
        CfgKey(u"Configuration.Trait.Tier 3 Max Points Per Line"),
    };
    return TierConfig(KEYS, tierIndex);
}

uint32_t ConstCharTraitTierLevel(uint32_t tierIndex) {
    static constexpr uint32_t KEYS[4] = {
        0,
        CfgKey(u"Configuration.Trait.Tier 1 Character Level"),
        CfgKey(u"Configuration.Trait.Tier 2 Character Level"),
        CfgKey(u"Configuration.Trait.Tier 3 Character Level"),
    };
    return TierConfig(KEYS, tierIndex);
}

uint32_t ConstCharTraitMinorCount(uint32_t points) {
    // The first minor trait comes at 5 points and another after ten more: 4 gives 0, 5 and 14 give
    // 1, 15 gives 2.
    return points < 5 ? 0 : (points - 5) / 10 + 1;
}

uint32_t ConstCharTraitMajorCount(uint32_t points) {
    // Major traits follow at the full tens: 9 gives 0, 10 gives 1, 20 gives 2.
    return points < 10 ? 0 : (points - 10) / 10 + 1;
}

const wchar* ConstCharTierGetText(uint32_t tierIndex) {
    static constexpr uint32_t TEXTS[CHAR_TRAIT_TIER_COUNT] = {0, 191358, 191359, 191360};
    // Both assertions only report. A tier out of range goes on with text 0 instead of reading past
    // the table.
    ASSERTMSG(tierIndex < CHAR_TRAIT_TIER_COUNT, "tierIndex < arrsize(tierIndexToNameLut)");
    const uint32_t text = tierIndex < CHAR_TRAIT_TIER_COUNT ? TEXTS[tierIndex] : 0;
    // Tier 0 has no name.
    ASSERTMSG(text != 0, "tierName != TEXTSTRS");
    return TextEncodeId(text);
}

uint32_t ConstCharTraitPoints(uint32_t level) {
    // The first point arrives at the level of tier 1 itself, hence the added 1. With tier 1 at
    // level 11, level 10 gives 0, level 11 gives 1 and level 13 gives 3.
    const uint32_t first = ConstCharTraitTierLevel(1);
    return level < first ? 0 : level - first + 1;
}

float ConstCharGetPvpScaledValue(bool pvpMap) {
    return pvpMap ? 6000.0f : 5000.0f;
}

uint32_t ConstCharGetStartingLevel(uint32_t race, bool pvp) {
    // The race is checked before PvP is considered, so an invalid race gives level 1 there too. It
    // also means that the name below is not null.
    if (race >= CHAR_RACES)
        return 1;
    const wchar* name = ConstCharStartingLevelConfigName(race, pvp);
    const auto* def = ContentDefCast<CConfigurationDef>(FindNamed(CConfigurationDef::TYPE, name));
    if (!def)
        return 1;
    // Read as signed so that a negative setting is raised to 1. Left unsigned, it would look huge
    // and be cut to 80 instead.
    const auto level = static_cast<int32_t>(ContentVariantGetU32(def->GetValue()));
    return static_cast<uint32_t>(std::clamp<int32_t>(level, 1, STARTING_LEVEL_MAX));
}

//============================================================================
// Crafting
//============================================================================

uint32_t ConstCharRecipeNextDiscipline(const CCraftingRecipeDef* recipe, uint32_t* index) {
    // The recipe's flags are its disciplines mask, bit d for discipline d.
    const uint32_t mask = recipe ? recipe->GetFlags() : 0;
    // The search resumes at the caller's index, which starts at 0 and is moved past each hit. With
    // a mask of bits 0 and 3, the calls return 0, then 3, then the discipline count as the end
    // mark. A null recipe has an empty mask and ends at once.
    for (uint32_t d = *index; d < CHAR_CRAFTING_DISCIPLINES; ++d) {
        if (mask & (1u << d)) {
            *index = d + 1;
            return d;
        }
    }
    *index = CHAR_CRAFTING_DISCIPLINES;
    return CHAR_CRAFTING_DISCIPLINES;
}

bool ConstCharRecipeHasDiscipline(const CCraftingRecipeDef* recipe, uint32_t discipline) {
    // The range test comes before the shift, which would be undefined for 32 or more.
    return recipe && discipline < CHAR_CRAFTING_DISCIPLINES && (recipe->GetFlags() & (1u << discipline));
}

int32_t ConstCharRecipeMinRating(const CCraftingRecipeDef* recipe) {
    // A rating of -1 means that the recipe sets none, and the output item's level decides: level
    // 20 needs 5 * 20 = 100. Any other value, 0 included, is used as it is.
    if (recipe->GetRatingRequired() != -1)
        return recipe->GetRatingRequired();
    const CItemDef* item = OutputItem(recipe);
    if (!item) {
        LogPrintf(LOG_ERROR, u"Character: recipe %u names no output item.", recipe->GetDataId());
        return 0;
    }
    return 5 * item->m_Level;
}

uint32_t ConstCharRecipeGetName(const CCraftingRecipeDef* recipe) {
    uint32_t text = 0;
    // The recipe's own name wins. A text of 0 means that it has none, and then the name of the
    // item it makes is used.
    recipe->GetTextName(&text);
    if (text)
        return text;
    const CItemDef* item = OutputItem(recipe);
    if (!item) {
        LogPrintf(LOG_ERROR, u"Character: recipe %u has no name and no output item.", recipe->GetDataId());
        return 0;
    }
    return item->m_TextName;
}

uint32_t ConstCharCraftTime(const CCraftingRecipeDef* recipe, uint32_t n) {
    ASSERTMSG(recipe, "recipeDef");
    if (!recipe)
        return 0;
    // Both settings are percentages, turned into factors here.
    const float minimum = ConfigNumber(CfgKey(u"Configuration.Crafting Minimum Craft Time Percent")) / 100.0f;
    const float step = ConfigNumber(CfgKey(u"Configuration.Crafting Time Percent Decrease Per Item")) / 100.0f;
    float factor = 1.0f;
    // Each further item multiplies the time by the step until the minimum is reached. With a step
    // of 50 and a minimum of 25 percent, n = 2 gives 0.25, and n = 100 also stops after two
    // rounds, so a large n costs little while the step is below 1.
    while (n > 0 && minimum < factor) {
        factor *= step;
        --n;
    }
    // The last multiplication can land below the minimum, so it is raised again.
    factor = std::max(factor, minimum);
    // A negative craft time counts as 0. The result is rounded up: 0.25 of 3000 ms gives 750.
    const float base = static_cast<float>(std::max(recipe->GetTimeToCraftMs(), 0));
    return static_cast<uint32_t>(std::ceil(factor * base));
}

int32_t ConstCharCraftingXpForLevel(uint32_t level) {
    const CTableIntDef* table = CraftingXpTable();
    // The result -1 stands for a missing table as well as a level past its end, so callers must
    // test the sign before an unsigned compare.
    if (!table || level >= table->GetDataCount())
        return -1;
    return table->GetData(level);
}

uint32_t ConstCharCraftingLevelFromXp(uint32_t xp) {
    if (xp == 0)
        return 0;
    // The top entry is read first, so experience at or above it gives the maximum level without a
    // search. When it is missing, -1 skips this step.
    const int32_t top = ConstCharCraftingXpForLevel(CHAR_CRAFTING_LEVEL_MAX);
    if (top >= 0 && xp >= static_cast<uint32_t>(top))
        return CHAR_CRAFTING_LEVEL_MAX;
    // The last level whose entry is at most xp.
    uint32_t low = 0, high = CHAR_CRAFTING_LEVEL_MAX;
    // A binary search that relies on entries that do not fall as the level rises. With entries 0,
    // 100 and 250 for levels 0 to 2, an xp of 180 gives level 1.
    while (low < high) {
        // The middle is rounded up. Otherwise low = mid would make no progress once low and high
        // are neighbours, and the loop would not end.
        const uint32_t mid = (low + high + 1) / 2;
        const int32_t entry = ConstCharCraftingXpForLevel(mid);
        // A missing entry counts as too high, so without a table the search falls back to level 0.
        if (entry >= 0 && static_cast<uint32_t>(entry) <= xp)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

const wchar* ConstCharRecipeIcon(const CCraftingRecipeDef* recipe) {
    const auto* output = recipe ? Content::ContentDefCast<Content::CItemDef>(recipe->GetOutputItem()) : nullptr;
    // An item with an empty icon path is treated like one without an icon, so callers test for
    // null alone.
    return output && output->m_FileIcon.str && output->m_FileIcon.str[0] ? output->m_FileIcon.str : nullptr;
}

const wchar* ConstCharRecipeTypeGetText(uint32_t recipeType) {
    constexpr uint32_t TEXT_LITERAL = 49787;
    const auto& rows = Content::TOKEN_ROWS_065;
    // The type is found by its value and not used as an index, so the rows may stand in any order.
    const auto* row = std::find_if(std::begin(rows), std::end(rows),
                                   [&](const TokenPair& r) { return r.value == recipeType; });
    if (row == std::end(rows)) {
        LogPrintf(LOG_ERROR, "Crafting: recipeType < Content::CRAFTING_RECIPE_TYPES (%u)", recipeType);
        return nullptr;
    }
    // The type's keyword in words: "WeaponBowLong" is "Weapon Bow Long".
    wchar words[64];
    uint32_t n = 0;
    // One round can write two characters, a space and a letter, and one place must stay for the
    // terminator. With 64 places the last round starts at 61 at the latest; a longer keyword is
    // cut.
    for (const wchar* c = row->string; *c && n + 2 < std::size(words); ++c) {
        // No space goes before the first letter, and one goes before each later capital.
        if (n && *c >= u'A' && *c <= u'Z')
            words[n++] = u' ';
        words[n++] = *c;
    }
    words[n] = 0;
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, words)});
}

uint32_t ConstCharCraftingLevelTier(uint32_t level) {
    // Ordered from high to low, so the first threshold reached decides: 399 misses 400, reaches
    // 300 and gives tier 3. The last threshold, 0, catches every level.
    static constexpr uint32_t THRESHOLDS[] = {400, 300, 200, 100, 0};
    for (uint32_t i = 0; i < std::size(THRESHOLDS); ++i)
        if (level >= THRESHOLDS[i])
            return 4 - i;
    return 0;
}

uint32_t ConstCharCraftXp(const CCraftingRecipeDef* recipe, uint32_t level) {
    // At the top level there is nothing left to gain, and the reading of level + 1 further down
    // stays within the maximum.
    if (level >= CHAR_CRAFTING_LEVEL_MAX)
        return 0;
    // These two keys are the general case; the switch replaces them both together, so the limit
    // and the percentage come from the same group.
    uint32_t limitKey = CfgKey(u"Configuration.Crafting Experience Recipe Level Limit");
    uint32_t percentKey = CfgKey(u"Configuration.Crafting Skill Percentage from Final");
    switch (recipe->GetType()) {
        case 4: case 11: case 12:
            limitKey = CfgKey(u"Configuration.Crafting Experience Recipe Level Limit Component");
            percentKey = CfgKey(u"Configuration.Crafting Skill Percentage from Component");
            break;
        case 17:
            limitKey = CfgKey(u"Configuration.Crafting Experience Recipe Level Limit Refinement");
            percentKey = CfgKey(u"Configuration.Crafting Skill Percentage from Refining");
            break;
        default: break;
    }
    const auto limit = static_cast<int32_t>(ConfigGetInt(limitKey));
    // The limit is a divisor below, so zero and negative settings end here.
    if (limit <= 0)
        return 0;
    const float percent = ConfigNumber(percentKey);
    // How far the level lies above the recipe's rating, cut at the limit so that the factor below
    // can't go negative.
    const float d = std::min(static_cast<float>(static_cast<int32_t>(level) - ConstCharRecipeMinRating(recipe)),
                             static_cast<float>(limit));
    // The experience between this level and the next, which the reward is a share of.
    const float step = static_cast<float>(ConstCharCraftingXpForLevel(level + 1) - ConstCharCraftingXpForLevel(level));
    // The reward falls in a straight line to 0 as the level reaches the limit above the rating.
    // Level 120, rating 100, limit 40, 10 percent and a step of 500 give (1 - 20 / 40) * 0.1 * 500
    // = 25.
    return RoundUnsigned((1.0f - d / static_cast<float>(limit)) * (percent / 100.0f) * step);
}

//============================================================================
// Character formulas
//============================================================================

uint32_t ConstCharGetPlayerAttributeBase(uint32_t level, uint32_t attribute) {
    // The level alone sets the amount; the attribute only decides whether there is one.
    return attribute < PLAYER_ATTRIBUTES ? ConstTableGetPlayerAttributeBase(level) : 0;
}

uint32_t ConstCharGetMonsterAttribute(uint32_t level, uint32_t attribute) {
    return attribute < PLAYER_ATTRIBUTES ? ConstTableGetMonsterAttribute(level) : 0;
}

uint32_t ConstCharGetAttributeEffect(uint32_t value, uint32_t level) {
    // The part of the value above the player's base for this level. A value below the base counts
    // as 0 instead of lowering the result.
    const float above = std::max(0.0f, static_cast<float>(value) -
                                           static_cast<float>(ConstTableGetPlayerAttributeBase(level)));
    const float defense = ConstTableGetCriticalDefense(level);
    const float base = 100.0f * ConfigNumber(CfgKey(u"Configuration.Combat Critical Base"));
    // With 100 above the base, a critical defense of 20 and a configured base of 0.05, this is 100
    // / 20 + 5 = 10. A defense of 0 drops the first part and avoids the division.
    return RoundUnsigned((defense > 0.0f ? above / defense : 0.0f) + base);
}

uint32_t ConstCharGetBaseHealth(uint32_t profession, uint32_t level) {
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERTMSG(level > 0, "level");
    // A bad profession is stopped here because it indexes the multipliers. A level of 0 is merely
    // reported and goes on to the tables.
    if (profession >= CHAR_PROFESSIONS)
        return 0;
    // Monsters have their own health table, but their result still passes through the multiplier
    // list like the others.
    const uint32_t table = profession == CHAR_PROFESSION_MONSTER ? ConstTableGetMonsterHealth(level)
                                                                 : ConstTableGetPlayerHealth(level);
    return RoundUnsigned(HEALTH_MULTIPLIERS[profession] * static_cast<float>(table));
}

uint32_t ConstCharGetHealth(uint32_t profession, uint32_t level, uint32_t count) {
    // Each unit of count adds a flat 10, after the profession's multiplier, so it is worth the
    // same for all professions.
    return ConstCharGetBaseHealth(profession, level) + 10 * count;
}

uint32_t ConstCharPersonality(float allure, float poise, float fervor) {
    ASSERTMSG(allure >= 0.0f && allure <= 1.0f, "allure");
    ASSERTMSG(poise >= 0.0f && poise <= 1.0f, "poise");
    ASSERTMSG(fervor >= 0.0f && fervor <= 1.0f, "fervor");
    // The order of the tests below matters, since the conditions overlap. The first threshold is a
    // little under a third, so three nearly equal values count as balanced: 0.34, 0.33 and 0.33
    // give 9.
    constexpr float t1 = 0.3f, t2 = 1.0f / 3.0f, t3 = 2.0f / 3.0f;
    if (allure > t1 && poise > t1 && fervor > t1)
        return 9;
    // Past two thirds one value decides alone, whatever the other two are, unless the balanced
    // case above has already matched.
    if (allure > t3)
        return 4;
    if (poise > t3)
        return 7;
    if (fervor > t3)
        return 0;
    // From here on the result depends on which values exceed a third. Allure 0.5 with poise 0.4
    // gives 3, allure 0.4 with fervor 0.5 gives 8, and allure alone gives 2. Poise is asked before
    // fervor.
    if (allure > t2)
        return poise > t2 ? 3 : fervor > t2 ? 8 : 2;
    if (poise > t2)
        return fervor > t2 ? 6 : 5;
    // Reached when neither allure nor poise exceeds a third and fervor is at most two thirds.
    return 1;
}

const wchar* ConstCharPersonalityGetText(uint32_t type) {
    // Indexed by the result of ConstCharPersonality, 0 to 9, so the order must follow its return
    // values.
    static constexpr uint32_t NAMES[] = {47308, 47417, 49365, 47640, 47953, 48719, 47425, 47884, 48370, 49498};
    constexpr uint32_t TEXT_UNKNOWN = 49789;
    return TextEncodeId(type < std::size(NAMES) ? NAMES[type] : TEXT_UNKNOWN);
}

const wchar* ConstCharGetPersonalityValueName(uint32_t index) {
    static constexpr const wchar* NAMES[] = {u"Allure", u"Poise", u"Fervor"};
    return LiteralText(index < std::size(NAMES) ? NAMES[index] : u"");
}

float ConstCharGetScaleFactor(uint8_t value) {
    // The values 0 to 15 spread evenly over 0.9 to 1.1. Larger ones mean no scaling and give
    // exactly 1.
    return value > 15 ? 1.0f : 0.9f + 0.2f * static_cast<float>(value) / 15.0f;
}

uint32_t ConstCharLevelDifferenceKind(uint32_t first, uint32_t second) {
    // The index is the difference plus 10, so the middle entry, 6, is for equal levels; a
    // difference of 1 either way gives 6 as well.
    static constexpr uint32_t KINDS[21] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9, 10, 11, 12};
    // Both levels become signed before the subtraction, so a lower second level gives a negative
    // number. Levels 20 and 25 give 5, entry 15, kind 8. Beyond ten levels the end kinds hold.
    const int32_t d = std::clamp(static_cast<int32_t>(second) - static_cast<int32_t>(first), -10, 10);
    return KINDS[d + 10];
}

bool ConstCharItemMatchesType(const CItemDef* item, uint32_t type) {
    ASSERTMSG(item, "item");
    if (!item)
        return false;
    // Item types 0 and 10 match whatever type is asked for.
    return item->GetType() == 0 || item->GetType() == 10 || item->GetType() == type;
}

//============================================================================
// Named content
//============================================================================

const IContentDef* ConstCharGetFinisherSkill() {
    return FindNamed(CSkillDef::TYPE, u"Vlm.Common.Skill.Common.Common Finisher");
}

const IContentDef* ConstCharGetResurrectSkill() {
    return FindNamed(CSkillDef::TYPE, u"Vlm.Common.Skill.Common.Common Resurrect");
}

const IContentDef* ConstCharGetReviveSkill() {
    return FindNamed(CSkillDef::TYPE, u"Vlm.Common.Skill.Common.Common Revive");
}

const IContentDef* ConstCharGetCreateConfig(uint32_t race, uint32_t sex) {
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    const wchar* name = ConstCharCreateConfigName(race, sex);
    // A race or sex out of range has no name and gives null without a lookup or a log line. A
    // valid pair missing from the content is logged by FindNamed.
    return name ? FindNamed(CCharCreateConfigDef::TYPE, name) : nullptr;
}

const IContentDef* ConstCharGetRaceDef(uint32_t race) {
    // The iterator starts at 0 and is moved on by the context. The first definition with the race
    // is taken, and the loop ends at a null.
    uint32_t iterator = 0;
    while (const IContentDef* def = ContentContext()->Iterate(CRaceDef::TYPE, &iterator)) {
        const auto* raceDef = ContentDefCast<CRaceDef>(def);
        if (raceDef && raceDef->GetRace() == race)
            return def;
    }
    return nullptr;
}

const IContentDef* ConstCharGetProfessionDef(uint32_t profession) {
    uint32_t iterator = 0;
    while (const IContentDef* def = ContentContext()->Iterate(CProfessionDef::TYPE, &iterator)) {
        // The cast is tested before the type is read, so a definition that does not cast is passed
        // over.
        const auto* professionDef = ContentDefCast<CProfessionDef>(def);
        if (professionDef && professionDef->m_Type == profession)
            return def;
    }
    return nullptr;
}

const IContentDef* ConstCharGetSkillPointsProgress() {
    constexpr wchar name[] = u"Vlm.Common.Progress.Progress Skill Points";
    Content::IContext* content = ContentContext();
    // Without a content context this answers null, so it can be asked before the content is set.
    return content ? content->FindByName(CProgressDef::TYPE, Key(name)) : nullptr;
}

namespace {

// The definition a configuration record names; null, silently, when the
// record is missing or holds another type: most answers give nothing.
const IContentDef* ConfigDef(const wchar* name, uint32_t type) {
    const auto* config = ContentDefCast<CConfigurationDef>(ContentContext()->FindByName(CConfigurationDef::TYPE, Key(name)));
    return config ? ContentVariantGetDef(config->GetValue(), type) : nullptr;
}

const CCharCreateConfigDef* CreateConfig(uint32_t race, uint32_t sex) {
    return ContentDefCast<CCharCreateConfigDef>(ConstCharGetCreateConfig(race, sex));
}

}  // namespace

const IContentDef* ConstCharGetCompanionConfig(uint32_t level, uint32_t race, uint32_t index) {
    const wchar* raceName = ConstCharRaceGetName(race);
    // A race without a name stops here, before it would be printed into the record name.
    if (!raceName)
        return nullptr;
    wchar name[256];
    // The records count from 1, hence index + 1. Level 1, race 2 and index 0 ask for
    // "Vlm.Common.Configuration.Level 1 Human Dedera Madlib 1 Companion".
    StrPrintf(name, 256, u"Vlm.Common.Configuration.Level %d %s Dedera Madlib %d Companion", static_cast<int>(level),
              raceName, static_cast<int>(index + 1));
    return ConfigDef(name, CCompanionDef::TYPE);
}

const IContentDef* ConstCharGetMadlibItem(uint32_t kind, uint32_t slot, uint32_t race, uint32_t profession,
                                          uint32_t level, uint32_t index) {
    const wchar* raceName = ConstCharRaceGetName(race);
    // The profession is checked here because it indexes the name table directly below.
    if (!raceName || !ConstCharProfessionIsValid(profession))
        return nullptr;
    wchar name[256];
    // Profession answers have one item and ignore the slot. For the other kinds the slot's name
    // ends the record name: level 1, race 2, profession 2, index 0 and slot 2 give "Level 1 Human
    // Warrior Story 1 Chest" after the common prefix.
    if (kind == CHAR_BIOGRAPHY_PROFESSION)
        StrPrintf(name, 256, u"Vlm.Common.Configuration.Level %d %s %s Madlib %d Item", static_cast<int>(level),
                  raceName, PROFESSION_NAMES[profession], static_cast<int>(index + 1));
    else
        StrPrintf(name, 256, u"Vlm.Common.Configuration.Level %d %s %s Story %d %s", static_cast<int>(level),
                  raceName, PROFESSION_NAMES[profession], static_cast<int>(index + 1),
                  ConstCharEquipSlotGetName(slot));
    return ConfigDef(name, CItemDef::TYPE);
}

const IContentDef* ConstCharGetLoadout(uint32_t race, uint32_t profession, uint32_t sex, uint32_t level) {
    const CCharCreateConfigDef* config = CreateConfig(race, sex);
    // The test of config in the loop condition covers a missing configuration, which then gives
    // null like a list without a match.
    for (uint32_t i = 0; config && i < config->GetLoadoutCount(); ++i) {
        const auto* loadout = ContentDefCast<CCharLoadoutDef>(config->GetLoadout(i));
        // Profession and level must both match exactly; there is no fallback to a lower level. The
        // first match in the list wins.
        if (loadout && loadout->GetProfession() == profession && loadout->GetLevel() == static_cast<int32_t>(level))
            return config->GetLoadout(i);
    }
    return nullptr;
}

const IContentDef* ConstCharGetPvpLoadout(uint32_t race, uint32_t profession, uint32_t sex) {
    const CCharCreateConfigDef* config = CreateConfig(race, sex);
    for (uint32_t i = 0; config && i < config->GetPvpLoadoutCount(); ++i) {
        const auto* loadout = ContentDefCast<CCharLoadoutDef>(config->GetPvpLoadout(i));
        // PvP loadouts are chosen by profession alone, without a level.
        if (loadout && loadout->GetProfession() == profession)
            return config->GetPvpLoadout(i);
    }
    return nullptr;
}

//============================================================================
// Texts
//============================================================================

const wchar* ConstCharGetSpeciesDecoratedName(const wchar* codedName, const Content::IContentDef* speciesDef,
                                              TextBuffer* out) {
    ASSERTMSG(codedName, "undecoratedCodedName");
    const auto* species = Content::ContentDefCast<Content::CSpeciesDef>(speciesDef);
    // Without a species there is nothing to add, and the caller gets its own pointer back, not the
    // buffer.
    if (!codedName || !species)
        return codedName;
    // The name is about to be embedded as a segment of another coded text, so it has to be coded
    // itself. A plain string is returned undecorated.
    if (!TextValidateCoded(codedName)) {
        LogPrintf(LOG_ERROR, u"CharConst: the name to decorate is no coded text.");
        return codedName;
    }
    struct Decoration {
        uint32_t flag;
        uint32_t textId;
    };
    // The order sets the nesting, with earlier entries inside later ones. With flags 0x800 and
    // 0x4, text 46530 wraps the name and 47446 wraps that result.
    static constexpr Decoration DECORATIONS[] = {{0x800, 46530}, {0x4, 47446}, {0x10000000, 49265}};
    // Each wrapping takes the previous result as its parameter, so the two
    // buffers take turns.
    TextBuffer scratch;
    const wchar* name = codedName;
    TextBuffer* target = out;
    TextBuffer* other = &scratch;
    bool wrapped = false;
    for (const Decoration& decoration : DECORATIONS) {
        if (!(species->m_Flags & decoration.flag))
            continue;
        // The text is built in one buffer while the name it embeds still lies in the other.
        // Writing to the buffer being read from would destroy the input.
        name = TextSetIdArgs(target, decoration.textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)});
        std::swap(target, other);
        wrapped = true;
    }
    if (!wrapped)
        return codedName;
    // After two wrappings the final text lies in the scratch buffer, which ends with this
    // function, so it is copied out. After one or three it is already in the caller's buffer.
    if (name != out->Ptr()) {
        out->SetCount(0);
        out->AddArray(scratch.Ptr(), scratch.Count());
    }
    // The result points into the caller's buffer, so it is good for as long as that buffer is left
    // unchanged.
    return out->Ptr();
}

//============================================================================
// Equipment rules
//============================================================================

namespace {

constexpr uint32_t ARMOR_COAT = 0, ARMOR_LEGGINGS = 1, ARMOR_GLOVES = 2, ARMOR_HELM = 3, ARMOR_HELM_AQUATIC = 4,
                   ARMOR_BOOTS = 5, ARMOR_SHOULDERS = 6, ARMOR_MASQUE = 7;
constexpr uint32_t WEIGHT_CLOTHING = 0, WEIGHT_LIGHT = 1, WEIGHT_MEDIUM = 2, WEIGHT_HEAVY = 3;
constexpr uint32_t TRINKET_ACCESSORY = 0, TRINKET_AMULET = 1, TRINKET_RING = 2;
constexpr uint32_t GATHERING_TYPES = 3;
// ConstCharSlotAccepts compares this flag with the slot range 40 to 58; the two have to agree.
constexpr uint32_t ITEM_FLAG_SECOND_LOADOUT = 1u << 7;

bool OneOf(uint32_t value, std::initializer_list<uint32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

bool ConstCharArmorFitsEquipSlot(uint32_t slot, const Content::CItemArmor* armor) {
    if (!armor)
        return false;
    const uint32_t type = armor->m_Type;
    // Both head types go into the same slots. The aquatic helm is kept apart, as it has slots of
    // its own.
    const bool head = type == ARMOR_HELM || type == ARMOR_MASQUE;
    // Clothing uses the same piece types as other armor, so the weight class has to be asked
    // first. Clothing fits slots 14 to 18 alone, and armor of other weights falls through to false
    // for those slots.
    if (armor->m_WeightClass == WEIGHT_CLOTHING) {
        switch (slot) {
            case 14: return type == ARMOR_COAT;
            case 15: return type == ARMOR_BOOTS;
            case 16: return type == ARMOR_GLOVES;
            case 17: return head;
            case 18: return type == ARMOR_LEGGINGS;
            default: return false;
        }
    }
    // The three slots in most groups below belong to different armor sets, as in
    // ConstCharSlotArmorPiece. This group has two.
    if (OneOf(slot, {0, 40}))
        return type == ARMOR_HELM_AQUATIC;
    if (OneOf(slot, {2, 8, 42}))
        return type == ARMOR_COAT;
    if (OneOf(slot, {3, 9, 43}))
        return type == ARMOR_BOOTS;
    if (OneOf(slot, {4, 10, 44}))
        return type == ARMOR_GLOVES;
    if (OneOf(slot, {5, 11, 45}))
        return head;
    if (OneOf(slot, {6, 12, 46}))
        return type == ARMOR_LEGGINGS;
    if (OneOf(slot, {7, 13, 47}))
        return type == ARMOR_SHOULDERS;
    return false;
}

bool ConstCharBackFitsEquipSlot(uint32_t slot, bool hasBackRecord) {
    // Back items carry no subtype to compare, so having the record is enough.
    return hasBackRecord && (slot == 1 || slot == 41);
}

bool ConstCharGatherToolFitsEquipSlot(uint32_t slot, uint32_t gatheringType) {
    // Tested first because ConstCharGatheringSlot asserts on an unknown type.
    if (gatheringType >= GATHERING_TYPES)
        return false;
    // A tool fits its slot in either triple: type 0 fits slot 34 and the default slot 37.
    return slot == ConstCharGatheringSlot(gatheringType) || slot == CharGatherTypeToDefaultEquipSlot(gatheringType);
}

bool ConstCharTrinketFitsEquipSlot(uint32_t slot, const Content::CItemTrinket* trinket) {
    if (!trinket)
        return false;
    // Accessories and rings have two slots in each loadout and the amulet has one, which is why
    // the lists differ in length.
    if (OneOf(slot, {19, 20, 54, 55}))
        return trinket->m_Type == TRINKET_ACCESSORY;
    if (OneOf(slot, {21, 22, 56, 57}))
        return trinket->m_Type == TRINKET_RING;
    if (OneOf(slot, {23, 58}))
        return trinket->m_Type == TRINKET_AMULET;
    return false;
}

bool ConstCharWeaponFitsEquipSlot(uint32_t slot, const Content::CItemWeapon* weapon) {
    if (!weapon)
        return false;
    // A set bit means that the weapon type with that number fits the slot. A slot that matches no
    // case keeps 0, so nothing fits it.
    uint32_t mask = 0;
    // Bits 19 to 21 here, 17 and 18 for slot 26, and bit 22 for slot 33. The wide mask has all
    // bits except 17 to 22, so none of those types fits a slot of the two-handed pairs.
    if (OneOf(slot, {24, 25, 48, 49}))
        mask = 0x380000;
    else if (slot == 26)
        mask = 0x60000;
    else if (In(slot, 27, 32) || In(slot, 50, 53))
        mask = 0xFF81FFFF;
    else if (slot == 33)
        mask = 0x400000;
    // The remainder keeps the shift below the width of the mask. Type 20 in slot 24 shifts
    // 0x380000 down to 3, whose lowest bit is set, so it fits.
    return (mask >> (weapon->m_Type % 32)) & 1;
}

bool ConstCharIsMainHandEquipSlot(uint32_t slot) {
    // Together with the off-hand list this covers the weapon slots 24 to 33 and 48 to 53 once
    // each, so a slot is never both.
    return In(slot, 24, 29) || OneOf(slot, {31, 33, 48, 49, 50, 52});
}

bool ConstCharIsOffHandEquipSlot(uint32_t slot) {
    return OneOf(slot, {30, 32, 51, 53});
}

bool ConstCharArmorWeightAllowed(uint32_t profession, const Content::CItemArmor* armor) {
    if (!armor)
        return false;
    // Clothing is open to everybody, so it is accepted before the profession is looked at, even
    // one that is not set.
    if (armor->m_WeightClass == WEIGHT_CLOTHING)
        return true;
    uint32_t weight;
    // A profession wears exactly one weight class. Profession 1 with medium armor is refused,
    // although that is the lighter kind.
    if (In(profession, 1, 2))
        weight = WEIGHT_HEAVY;
    else if (In(profession, 3, 5))
        weight = WEIGHT_MEDIUM;
    else if (In(profession, 6, 8))
        weight = WEIGHT_LIGHT;
    else {
        NoCase("No valid case for switch variable 'profession'");
        return false;
    }
    return armor->m_WeightClass == weight;
}

bool ConstCharIsSkillEquipSlot(uint32_t slot) {
    // The weapon slots 24 to 33 and 48 to 53, and the first gathering triple, 34 to 36.
    return In(slot, 24, 36) || In(slot, 48, 53);
}

uint32_t ConstCharSkillbarSlotKey(uint32_t slot) {
    // Indexed by skill bar slot. Slots 1 to 3 share key 14, so a key does not always lead back to
    // one slot.
    static constexpr uint8_t KEYS[] = {2, 14, 14, 14, 0, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12, 1};
    if (slot >= std::size(KEYS)) {
        LogPrintf(LOG_ERROR, u"CharConst: skill bar slot %u has no palette key.", slot);
        return CHAR_SKILLBAR_SLOT_KEY_NONE;
    }
    return KEYS[slot];
}

uint32_t ConstCharSkillbarSlotKeyKind10(uint32_t slot) {
    // For this kind the first five slots have keys of their own, 15 to 19, in place of those in
    // the table.
    return slot <= 4 ? 15 + slot : ConstCharSkillbarSlotKey(slot);
}

bool ConstCharGetSkillLocaleFlag(const Content::CSkillDef* skill, uint32_t charLocale) {
    // Indexed by locale, 0 to 2, with one flag bit for each. The bits are not consecutive, so they
    // can't be computed from the locale.
    static constexpr uint32_t BITS[] = {1u << 22, 1u << 24, 1u << 25};
    if (!skill)
        return false;
    if (charLocale >= std::size(BITS)) {
        LogPrintf(LOG_ERROR, u"CharConst: char locale %u is not known.", charLocale);
        return false;
    }
    return (skill->GetFlags() & BITS[charLocale]) != 0;
}

// The two hands of one weapon set, in both directions: 29 gives 30 and 30 gives 29. Slots of sets
// with a single slot have no partner.
uint32_t PartnerHandSlot(uint32_t slot) {
    switch (slot) {
        case 29: return 30;
        case 30: return 29;
        case 31: return 32;
        case 32: return 31;
        case 50: return 51;
        case 51: return 50;
        case 52: return 53;
        case 53: return 52;
        default: return CHAR_EQUIP_SLOT_NONE;
    }
}

// Keeps the hand and changes the set: 29 and 31 are both main hands, 30 and 32 both off hands.
// PartnerHandSlot does the opposite.
uint32_t OtherSetSlot(uint32_t slot) {
    ASSERTMSG(ConstCharSlotWeaponSet(slot) != CHAR_WEAPON_SET_NONE,
              "ConstCharInventoryGetWeaponSetFromSlot(equipSlot) != CHAR_WEAPON_SETS");
    static constexpr uint32_t PAIRS[4][2] = {{29, 31}, {30, 32}, {50, 52}, {51, 53}};
    // The pairs are searched from both sides. Weapon slots that are in no pair, such as 24, pass
    // the assertion and give none.
    for (const auto& pair : PAIRS) {
        if (pair[0] == slot)
            return pair[1];
        if (pair[1] == slot)
            return pair[0];
    }
    return CHAR_EQUIP_SLOT_NONE;
}

bool ConstCharItemDefIsTwoHandedWeapon(const Content::CItemDef* itemDef) {
    if (!itemDef || itemDef->GetType() != CHAR_ITEM_TYPE_WEAPON)
        return false;
    const Content::CItemWeapon* weapon = itemDef->GetItemWeapon();
    // An item can say that it is a weapon and still lack the record that holds its weapon type, so
    // this is tested and logged apart.
    if (!weapon) {
        LogPrintf(LOG_ERROR, u"CharConst: weapon item %u has no weapon record.", itemDef->GetDataId());
        return false;
    }
    return ConstItem::WeaponTypeIsTwoHanded(weapon->m_Type);
}

bool ConstCharWeaponSetLevelUnlocked(uint32_t level, uint32_t weaponSet) {
    // Only sets 1 and 5 wait for a level; the others pass here at any level.
    if (weaponSet == 1)
        return level >= ConfigGetInt(CfgKey(u"Configuration.Weapon Slot Unlock Aquatic B"));
    if (weaponSet == 5)
        return level >= ConfigGetInt(CfgKey(u"Configuration.Weapon Slot Unlock Terrestrial B"));
    return true;
}

bool ConstCharWeaponSetUnlocked(uint32_t profession, uint32_t level, uint32_t weaponSet) {
    // Profession 0 is refused with an assertion.
    if (!In(profession, 1, CHAR_PROFESSION_MONSTER)) {
        NoCase("No valid case for switch variable 'profession'");
        return false;
    }
    // Monsters have all sets and are let through before the player rules.
    if (profession == CHAR_PROFESSION_MONSTER)
        return true;
    // These four sets are the second ones of the pairs in ConstCharWeaponSetOther. For these two
    // professions they stay closed at any level.
    if ((profession == 3 || profession == 6) && OneOf(weaponSet, {1, 5, 8, 10}))
        return false;
    return ConstCharWeaponSetLevelUnlocked(level, weaponSet);
}

bool WeaponTypeRequirementMet(uint32_t requiredType, uint32_t actualType) {
    // A requirement of any weapon is met even by an empty hand.
    if (requiredType == CHAR_WEAPON_TYPE_ANY)
        return true;
    // A requirement of no weapon accepts two actual values, none and any, since either can stand
    // for a hand without a definite type.
    if (requiredType == CHAR_WEAPON_TYPE_NONE)
        return actualType == CHAR_WEAPON_TYPE_ANY || actualType == CHAR_WEAPON_TYPE_NONE;
    return actualType == requiredType;
}

namespace {

// The proficiency table's level; 0 (logged) for a profession or weapon type
// it has no row for, such as a player whose core stats have not come yet.
uint32_t Proficiency(uint32_t profession, uint32_t weaponType, uint32_t offHand) {
    // The arguments are checked before the table is read. Callers take the 0 as not proficient.
    if (profession == CONST_PROFESSION_NONE || profession >= CONST_PROFESSION_MONSTER ||
        weaponType >= CONST_WEAPON_TYPES) {
        LogPrintf(LOG_ERROR, u"CharConst: no weapon proficiency for profession %u and weapon type %u.", profession,
                  weaponType);
        return 0;
    }
    return ConstProficiencyGet(profession, weaponType, offHand);
}

}  // namespace

uint32_t ConstCharCanEquipWeapon(const Content::CItemDef* item, uint32_t slot, uint32_t level, uint32_t profession,
                                 uint32_t* reasons) {
    ASSERTMSG(item, "itemDef");
    if (!item)
        return 0;
    // An item that is no weapon gives back its item type and leaves the reasons alone. The result
    // is a yes or no for weapons alone.
    if (item->GetType() != CHAR_ITEM_TYPE_WEAPON)
        return item->GetType();
    const Content::CItemWeapon* weapon = item->GetItemWeapon();
    if (!weapon) {
        LogPrintf(LOG_ERROR, u"CharConst: weapon item %u has no weapon record.", item->GetDataId());
        return 0;
    }
    uint32_t found = 0;
    // In slots 40 to 58 the character's level does not count. The main hand still needs a
    // proficiency other than 0 there, while the off hand passes outright.
    const bool secondLoadout = In(slot, 40, 58);
    if (ConstCharIsMainHandEquipSlot(slot)) {
        const uint32_t main = Proficiency(profession, weapon->m_Type, 0);
        // A proficiency is the level from which the weapon type may be used, and 0 means not at
        // all. With a proficiency of 10, level 9 is refused and level 10 passes.
        if (main == 0 || (main > level && !secondLoadout))
            found |= CHAR_EQUIP_REASON_MAIN_HAND;
    }
    if (ConstCharIsOffHandEquipSlot(slot)) {
        const uint32_t off = Proficiency(profession, weapon->m_Type, 1);
        if (!((off != 0 && off <= level) || secondLoadout))
            found |= CHAR_EQUIP_REASON_OFF_HAND;
    }
    // The bits are added to what the mask already holds, so the caller has to clear it before the
    // first check.
    if (reasons)
        *reasons |= found;
    return found == 0;
}

uint32_t ConstCharCanEquipItem(const Content::CItemDef* item, uint32_t level, uint32_t profession, uint32_t race,
                               uint32_t sex, uint32_t* reasons) {
    ASSERTMSG(item, "itemDef");
    if (!item)
        return 0;
    uint32_t found = 0;
    // A level of 0 or below sets no requirement. The cast to unsigned is reached for positive
    // levels alone, so it can't wrap.
    if (item->GetLevel() > 0 && static_cast<uint32_t>(item->GetLevel()) > level)
        found |= CHAR_EQUIP_REASON_LEVEL;
    // Validity is asked first, so the item rules are not called with a profession out of range.
    // Race and sex below follow the same pattern.
    if (!ConstCharProfessionIsValid(profession) || !ConstItem::ItemCanBeUsedByProfession(item, profession))
        found |= CHAR_EQUIP_REASON_PROFESSION;
    if (race >= CHAR_RACES || !ConstItem::ItemCanBeUsedByRace(item, race))
        found |= CHAR_EQUIP_REASON_RACE;
    if (sex >= CHAR_SEXES || !ConstItem::ItemCanBeUsedBySex(item, sex))
        found |= CHAR_EQUIP_REASON_SEX;
    // For items other than armor the result is their type, whatever reasons were found. Armor gets
    // 1 or 0 for its weight class. Level, race or sex problems show in the mask alone, so a caller
    // has to read both.
    uint32_t result = item->GetType();
    if (item->GetType() == CHAR_ITEM_TYPE_ARMOR) {
        // A profession not set yet has its own reason above; its weight
        // class is not asked.
        bool worn = false;
        if (In(profession, 1, 8)) {
            worn = ConstCharArmorWeightAllowed(profession, item->GetItemArmor());
            if (!worn)
                found |= CHAR_EQUIP_REASON_WEIGHT;
        }
        result = worn ? 1 : 0;
    }
    if (reasons)
        *reasons |= found;
    return result;
}

bool ConstCharSlotAccepts(const Content::CItemDef* item, uint32_t slot, uint32_t* reasons) {
    ASSERTMSG(item, "itemDef");
    if (!item)
        return false;
    uint32_t found = 0;
    const bool flagged = (item->GetFlags() & ITEM_FLAG_SECOND_LOADOUT) != 0;
    // Flagged items belong in slots 40 to 58 and the others outside them. A mismatch adds its bit
    // but does not change the result: a flagged coat in slot 2 returns true with the placement bit
    // set.
    if (flagged != In(slot, 40, 58))
        found |= CHAR_EQUIP_REASON_PLACEMENT;
    bool fits = false;
    switch (item->GetType()) {
        case CHAR_ITEM_TYPE_ARMOR: fits = ConstCharArmorFitsEquipSlot(slot, item->GetItemArmor()); break;
        case CHAR_ITEM_TYPE_BACK: fits = ConstCharBackFitsEquipSlot(slot, item->GetItemBack() != nullptr); break;
        case CHAR_ITEM_TYPE_GATHERING: {
            const Content::CItemGathering* tool = item->GetItemGathering();
            // A missing tool record counts as not fitting and is not read.
            fits = tool && ConstCharGatherToolFitsEquipSlot(slot, tool->m_Type);
            break;
        }
        case CHAR_ITEM_TYPE_TRINKET: fits = ConstCharTrinketFitsEquipSlot(slot, item->GetItemTrinket()); break;
        case CHAR_ITEM_TYPE_WEAPON: fits = ConstCharWeaponFitsEquipSlot(slot, item->GetItemWeapon()); break;
        // Item types without a case here fit no slot and get the slot reason.
        default: break;
    }
    if (!fits)
        found |= CHAR_EQUIP_REASON_SLOT;
    if (reasons)
        *reasons |= found;
    return fits;
}

namespace {

uint32_t ItemRuleLevel(uint32_t level) {
    // The item rules are asked with levels from 1 up to their maximum, so a character at level 0
    // is treated as level 1.
    return std::clamp<uint32_t>(level, 1, ConstItem::CHAR_MAX_LEVEL_MAX);
}

// Armour and weapons without their records count nothing.
bool HasStatRecord(const CItemDef* def) {
    switch (def->GetType()) {
        case CHAR_ITEM_TYPE_ARMOR: return def->GetItemArmor() != nullptr;
        case CHAR_ITEM_TYPE_WEAPON: return def->GetItemWeapon() != nullptr;
        default: return false;
    }
}

uint32_t ItemDefense(const CItemDef* def, uint32_t level, uint32_t effectiveLevel, bool scaled) {
    // The record test covers items that are neither armor nor weapon as well, so for those no
    // defense is asked.
    if (!def || !HasStatRecord(def))
        return 0;
    if (scaled)
        return SidekickItemDefense(level, effectiveLevel, def);
    // Negative defense is raised to 0 before the cast, or it would wrap to a huge number in the
    // sum.
    return static_cast<uint32_t>(std::max(ConstItem::GetItemDefense(def, level), 0));
}

CharWeaponStrength ItemStrength(const CItemDef* def, uint32_t level, uint32_t effectiveLevel, bool scaled) {
    // Armor has a stat record too but no strength, hence the separate type test.
    if (!def || def->GetType() != CHAR_ITEM_TYPE_WEAPON || !HasStatRecord(def))
        return {0, 0};
    CharWeaponStrength strength;
    if (scaled) {
        strength = SidekickWeaponStrength(level, effectiveLevel, def);
    } else {
        const ConstItem::PowerRange range = ConstItem::GetItemPowerRange(def, level, false);
        strength = {range.min, range.max};
    }
    // Both ends are kept at 0 or above, for the scaled and the plain case alike.
    return {std::max(strength.min, 0), std::max(strength.max, 0)};
}

// The active main hand's item and the off hand's when it is another item.
struct ActiveHands {
    const CItemDef* def[2];
    uint32_t count;
};

ActiveHands ActiveHandsOf(const CharClient::IInventory* inventory) {
    // One item can be reported for both hands. It is then listed once, so that it counts neither
    // twice in the sum nor twice in the average.
    ItemClient::IItem* main = inventory->GetActiveMainHandItem();
    ItemClient::IItem* off = inventory->GetActiveOffHandItem();
    ActiveHands hands = {{nullptr, nullptr}, 0};
    for (ItemClient::IItem* item : {main, off == main ? nullptr : off})
        if (item)
            hands.def[hands.count++] = item->GetDef();
    return hands;
}

const CItemDef* WornOutsideWeaponSlots(const CharClient::IInventory* inventory, uint32_t slot) {
    // Weapon slots give null because they also hold the set that is not in use. Weapons are added
    // through the active hands instead.
    return ConstCharSlotIsWeapon(slot) ? nullptr : inventory->GetEquipmentSlotItemDef(slot);
}

bool ScalesForSidekick(const CharClient::ICharacter* character, bool ignoreScaling) {
    // The character has to be valid; both callers find its core stats first. Scaling needs a
    // player who has a sidekick at the moment.
    const CharClient::CPlayer* player = ignoreScaling ? nullptr : character->GetPlayer();
    return player && player->GetSidekickMgr()->GetSidekick();
}

}  // namespace

uint32_t ConstCharSumEquipmentStats(const CharClient::IInventory* inventory, uint32_t level, uint32_t effectiveLevel,
                                    bool scaled) {
    if (!inventory)
        return 0;
    level = ItemRuleLevel(level);
    effectiveLevel = ItemRuleLevel(effectiveLevel);
    uint32_t sum = 0;
    // Adds up what is worn outside the weapon slots; null entries count as 0. The weapons in hand
    // follow, so each active item is counted once.
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        sum += ItemDefense(WornOutsideWeaponSlots(inventory, slot), level, effectiveLevel, scaled);
    const ActiveHands hands = ActiveHandsOf(inventory);
    for (uint32_t i = 0; i < hands.count; ++i)
        sum += ItemDefense(hands.def[i], level, effectiveLevel, scaled);
    return sum;
}

CharWeaponStrength ConstCharAverageEquipmentStats(const CharClient::IInventory* inventory, uint32_t level,
                                                  uint32_t effectiveLevel, bool scaled) {
    if (!inventory)
        return {0, 0};
    level = ItemRuleLevel(level);
    effectiveLevel = ItemRuleLevel(effectiveLevel);
    CharWeaponStrength sum = {0, 0};
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        const CharWeaponStrength worn = ItemStrength(WornOutsideWeaponSlots(inventory, slot), level, effectiveLevel,
                                                     scaled);
        sum.min += worn.min;
        sum.max += worn.max;
    }
    const ActiveHands hands = ActiveHandsOf(inventory);
    // Without a weapon in hand there is nothing to average, and the division below would be by
    // zero.
    if (!hands.count)
        return sum;
    int32_t min = 0, max = 0;
    for (uint32_t i = 0; i < hands.count; ++i) {
        const CharWeaponStrength held = ItemStrength(hands.def[i], level, effectiveLevel, scaled);
        min += held.min;
        max += held.max;
    }
    const int32_t count = static_cast<int32_t>(hands.count);
    // The hands add their mean and not their sum, so two weapons are not twice as strong as one.
    // Half of the count is added first to round to the nearest: 100 and 51 give (151 + 1) / 2 =
    // 76.
    sum.min += (min + count / 2) / count;
    sum.max += (max + count / 2) / count;
    return sum;
}

uint32_t ConstCharGetEquipmentDefense(const CharClient::ICharacter* character, uint32_t base, bool ignoreScaling) {
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    // Without a character or its core stats there is no level to compute with, and the base comes
    // back unchanged.
    if (!stats)
        return base;
    return base + ConstCharSumEquipmentStats(character->GetInventory(), stats->GetLevel(),
                                             stats->GetEffectiveLevel(), ScalesForSidekick(character, ignoreScaling));
}

CharWeaponStrength ConstCharGetEquipmentStrength(const CharClient::ICharacter* character, uint32_t base,
                                                 bool ignoreScaling) {
    // Strengths are signed, so the base is converted once and then added to both ends of the
    // range.
    const int32_t offset = static_cast<int32_t>(base);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return {offset, offset};
    const CharWeaponStrength strength =
        ConstCharAverageEquipmentStats(character->GetInventory(), stats->GetLevel(), stats->GetEffectiveLevel(),
                                       ScalesForSidekick(character, ignoreScaling));
    return {strength.min + offset, strength.max + offset};
}

//============================================================================
// Appearance
//============================================================================

namespace {

constexpr uint32_t OPTION_KIND_SLIDER = 2;
// Sub-menus nest option groups; content deeper than this is refused.
constexpr uint32_t OPTION_GROUP_DEPTH_MAX = 16;

void ApplySlider(const Content::CCharCreateConfigOption* option, const uint8_t* compact,
                 CharAppearanceOptions* out) {
    const Content::CCharCreateConfigControlSlider* slider = option->GetCharCreateConfigControlSlider();
    if (!slider) {
        LogPrintf(LOG_ERROR, u"CharConst: a slider option without its slider.");
        return;
    }
    if (option->m_AdjustmentType >= CHAR_ADJUSTMENT_TYPES) {
        LogPrintf(LOG_ERROR, u"CharConst: a slider of adjustment type %u.", option->m_AdjustmentType);
        return;
    }
    const uint32_t position = ConstCharAdjustmentSlot(option->m_AdjustmentType);
    // The position indexes the compact bytes, so one past their end is skipped.
    if (position >= CHAR_APPEARANCE_BYTES)
        return;
    const float low = slider->m_Range[0], high = slider->m_Range[1];
    const float steps = slider->m_Increments > 0 ? static_cast<float>(slider->m_Increments) : 0.0f;
    // The byte counts steps from the low end of the range. With a range of 0.8 to 1.2, 10
    // increments and a byte of 5, the value is 1.0. Without increments the low end is used, which
    // avoids a division by zero.
    const float value = steps > 0.0f ? low + (static_cast<float>(compact[position]) / steps) * (high - low) : low;
    // The bone scale token wins when a slider has both, and the morph token is then ignored.
    const uint64_t key = slider->m_TokenBoneScale ? slider->m_TokenBoneScale : slider->m_TokenMorph;
    // A slider without a token is known for one position alone, whose value goes into a field of
    // its own.
    if (!key) {
        if (position == CHAR_APPEARANCE_POSITION_OWN)
            out->ownValue = value;
        else
            LogPrintf(LOG_ERROR,
                      u"CharConst: a slider without key at appearance position %u (No valid case for switch "
                      u"variable 'appearance').",
                      position);
        return;
    }
    const bool morph = slider->m_TokenBoneScale == 0;
    // A later slider with the same key replaces the earlier value, so the list holds a key once.
    for (CharAppearanceOption& entry : out->keyed) {
        if (entry.key == key) {
            entry.value = value;
            entry.morph = morph;
            return;
        }
    }
    out->keyed.Add({key, value, morph});
}

// Takes the group's own sliders first and then those of its sub-menu, going down one level at a
// time. As later values replace earlier ones, a nested slider overrides its parent's for the same
// key.
void ApplyGroup(const Content::CCharCreateConfigOptionGroup* group, const uint8_t* compact,
                CharAppearanceOptions* out, uint32_t depth) {
    if (!group)
        return;
    // Groups are followed through content data, which could be very deep or lead back to itself.
    // The limit ends the recursion in both cases.
    if (depth >= OPTION_GROUP_DEPTH_MAX) {
        LogPrintf(LOG_ERROR, u"CharConst: character-creation option groups nest deeper than %u.",
                  OPTION_GROUP_DEPTH_MAX);
        return;
    }
    for (uint32_t i = 0; i < group->m_Option.count; ++i) {
        const Content::CCharCreateConfigOption* option = group->m_Option.Get(i);
        if (option && option->m_Type == OPTION_KIND_SLIDER)
            ApplySlider(option, compact, out);
    }
    if (const Content::CCharCreateConfigSubMenu* menu = group->m_SubMenu)
        for (uint32_t i = 0; i < menu->m_OptionGroup.count; ++i)
            ApplyGroup(menu->m_OptionGroup.Get(i), compact, out, depth + 1);
}

}  // namespace

void ConstCharApplyAppearanceOptions(const Content::IContentDef* charCreateConfig,
                                     const uint8_t compact[CHAR_APPEARANCE_BYTES], CharAppearanceOptions* out) {
    const auto* config = Content::ContentDefCast<Content::CCharCreateConfigDef>(charCreateConfig);
    if (!config) {
        LogPrintf(LOG_ERROR, u"CharConst: no character-creation configuration to take the appearance from.");
        return;
    }
    // The output is added to and not cleared, so a caller that wants these options alone passes an
    // empty one.
    for (uint32_t i = 0; i < config->m_MainGroup.count; ++i)
        ApplyGroup(config->m_MainGroup.Get(i), compact, out, 0);
}


namespace {

// Compact appearance positions the composite reads.
constexpr uint32_t APPEARANCE_BEARD = 0;
constexpr uint32_t APPEARANCE_BEARD_VARIANT = 1;
constexpr uint32_t APPEARANCE_BODY = 2;
constexpr uint32_t APPEARANCE_EARS = 4;
constexpr uint32_t APPEARANCE_EARS_VARIANT = 5;
constexpr uint32_t APPEARANCE_FACE = 12;
constexpr uint32_t APPEARANCE_FACE_VARIANT = 13;
constexpr uint32_t APPEARANCE_HAIR_COLOR = 14;
constexpr uint32_t APPEARANCE_HAIR_COLOR2 = 15;
constexpr uint32_t APPEARANCE_HAIR = 16;
constexpr uint32_t APPEARANCE_HAIR_VARIANT = 17;
constexpr uint32_t APPEARANCE_RACE = 27;
constexpr uint32_t APPEARANCE_SCALE = 28;
constexpr uint32_t APPEARANCE_SEX = 29;
constexpr uint32_t APPEARANCE_SKIN_COLOR = 30;
constexpr uint32_t APPEARANCE_SKIN_PATTERN = 31;
constexpr uint32_t APPEARANCE_SKIN_PATTERN_COLOR = 32;
// Appearance colours take the colour's default material record.
constexpr uint32_t APPEARANCE_COLOR_MATERIAL = 0;
// Keeps the low four bits of the variant: 0x12 becomes 2.
constexpr uint16_t SKIN_VARIANT_MASK = 0xF;

constexpr const wchar* STARTER_DYE_SET = u"Vlm.Common.Color.Dye Set Starter";
constexpr const wchar* VIDIRAR_DYE_SET = u"Vlm.Common.Color.Dye Set Vidirar HairMask2";
constexpr uint32_t RACE_VIDIRAR = 4;

const CColorPaletteDef* FindPalette(const wchar* paletteName) {
    // Both a null and an empty name count as no palette, and PaletteColorAt accepts the null that
    // follows.
    if (!paletteName || !*paletteName)
        return nullptr;
    return ContentDefCast<CColorPaletteDef>(
        ContentContext()->FindByName(CColorPaletteDef::TYPE, {paletteName, ContentHashName(paletteName)}));
}

// The colour at a position of a palette in its default material; false
// when the palette, the position or the colour's material is missing.
bool PaletteColorAt(const CColorPaletteDef* palette, uint32_t position, CompositeColor* out) {
    if (!palette || position >= palette->m_Color.count)
        return false;
    const CColorPaletteEntry* entry = palette->m_Color.Get(position);
    ConstItem::ColorMaterial material;
    if (!entry || !ConstItem::GetColorMaterial(ContentDefCast<CColorDef>(entry->GetName()), APPEARANCE_COLOR_MATERIAL,
                                               &material))
        return false;
    *out = {material.brightness, material.contrast, material.hue, material.saturation, material.lightness};
    return true;
}

// Neutral when the colour is missing.
CompositeColor PaletteColor(const wchar* paletteName, uint8_t position) {
    CompositeColor color = COMPOSITE_COLOR_NEUTRAL;
    // The result can be ignored, because the output is written on success alone and the neutral
    // colour stays otherwise.
    PaletteColorAt(FindPalette(paletteName), position, &color);
    return color;
}

// The body variation's bone-scale set and skin variant, and the sliders of
// the race and sex's character-creation configuration.
void ApplyCreateConfig(const IContentDef* configDef, const uint8_t* compact, Composite::CompositeAppearanceData* out) {
    // Without a configuration the fields already filled by the caller remain, and only the body
    // options are missing.
    const auto* config = ContentDefCast<CCharCreateConfigDef>(configDef);
    if (!config) {
        LogPrintf(LOG_ERROR, u"CharConst: no character-creation configuration for race %u sex %u (configDef); "
                  u"the appearance has no body options.", compact[APPEARANCE_RACE], compact[APPEARANCE_SEX]);
        return;
    }
    const uint32_t body = compact[APPEARANCE_BODY];
    // A body number past the list is skipped, which leaves the bone-scale name and skin variant at
    // their defaults.
    if (body < config->m_BodyVariation.count) {
        if (const CCharCreateConfigBodyVariation* variation = config->m_BodyVariation.Get(body)) {
            out->bodyTypeName = variation->m_BoneScaleName.str;
            out->skinVariant = static_cast<uint16_t>(variation->m_TexVariation) & SKIN_VARIANT_MASK;
        }
    }
    // Sliders are collected in a local list first, where duplicates are resolved, and then split
    // into morph weights and bone-scale sliders.
    CharAppearanceOptions options;
    ConstCharApplyAppearanceOptions(configDef, compact, &options);
    for (const CharAppearanceOption& option : options.keyed) {
        if (option.morph)
            out->morphWeights.Add({option.key, option.value});
        else
            out->sliders.Add({option.key, option.value});
    }
    // Ordered by token, so the result does not depend on the order of the options in the content.
    // The tokens differ, because the collected list holds a key once. Morph weights keep the order
    // of the options.
    std::sort(out->sliders.Ptr(), out->sliders.Ptr() + out->sliders.Count(),
              [](const CompositeSlider& a, const CompositeSlider& b) { return a.token < b.token; });
}

}  // namespace

void ConstCharExpandAppearance(const uint8_t compact[CHAR_APPEARANCE_BYTES], Composite::CompositeAppearanceData* out) {
    *out = Composite::CompositeAppearanceData{};
    // These bytes are plain indices and are copied without a range check. They are set before race
    // and sex are tested, so they are there even when the rest is left at defaults.
    out->beardIndex = compact[APPEARANCE_BEARD];
    out->beardVariant = compact[APPEARANCE_BEARD_VARIANT];
    out->earsIndex = compact[APPEARANCE_EARS];
    out->earsVariant = compact[APPEARANCE_EARS_VARIANT];
    out->faceIndex = compact[APPEARANCE_FACE];
    out->faceVariant = compact[APPEARANCE_FACE_VARIANT];
    out->hairIndex = compact[APPEARANCE_HAIR];
    out->hairVariant = compact[APPEARANCE_HAIR_VARIANT];
    out->skinPatternIndex = compact[APPEARANCE_SKIN_PATTERN];
    out->characterScale = ConstCharGetScaleFactor(compact[APPEARANCE_SCALE]);
    const uint32_t race = compact[APPEARANCE_RACE];
    const uint32_t sex = compact[APPEARANCE_SEX];
    // Everything below depends on the species. This test also keeps bad values away from the
    // assertions in ConstCharGetSpeciesToken.
    if (race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return;
    // The token picks the hair, skin and pattern palettes. The appearance bytes are positions in
    // those palettes, so one byte can mean another colour for another species.
    const uint64_t raceToken = ConstCharGetSpeciesToken(race, sex);
    out->raceToken = raceToken;
    out->hairColor = PaletteColor(CompositeGetHairPaletteName(raceToken), compact[APPEARANCE_HAIR_COLOR]);
    out->hairColor2 = PaletteColor(CompositeGetHairPaletteName(raceToken), compact[APPEARANCE_HAIR_COLOR2]);
    out->skinColor = PaletteColor(CompositeGetSkinPaletteName(raceToken), compact[APPEARANCE_SKIN_COLOR]);
    out->skinPatternColor =
        PaletteColor(CompositeGetPatternPaletteName(raceToken), compact[APPEARANCE_SKIN_PATTERN_COLOR]);
    // Comes last and fills the body, slider and morph fields, which nothing above has set.
    ApplyCreateConfig(ConstCharGetCreateConfig(race, sex), compact, out);
}

bool ConstCharGetStarterDyes(const char* speciesKey, uint32_t index, CompositeColor* out) {
    *out = CompositeColor{};
    const wchar* setName = nullptr;
    // The keys stand three to a race, so i / 3 is the race: entries 12 and 13 are Vidirar and use
    // their own dye set. An unknown or null key leaves the name null, and the function returns
    // false with a cleared colour.
    for (uint32_t i = 0; speciesKey && i < std::size(SPECIES_KEYS); ++i)
        if (SPECIES_KEYS[i][0] && !strcmp(SPECIES_KEYS[i], speciesKey))
            setName = i / 3 == RACE_VIDIRAR ? VIDIRAR_DYE_SET : STARTER_DYE_SET;
    const CColorPaletteDef* palette = FindPalette(setName);
    if (!palette || !palette->m_Color.count)
        return false;
    // The index wraps around the palette, so any value gives a position: with 10 colours, index 12
    // takes colour 2. The empty palette was refused above, so the remainder has a divisor other
    // than 0.
    return PaletteColorAt(palette, index % palette->m_Color.count, out);
}

bool CharConstSummaryToAppearance(const uint8_t* summary, uint32_t bytes, Composite::CompositeAppearanceData* out) {
    constexpr uint32_t SUMMARY_BYTES = 152;
    // The size must match exactly, which is checked before the offset is applied. On false the
    // output is left untouched.
    if (!summary || bytes != SUMMARY_BYTES)
        return false;
    ConstCharExpandAppearance(summary + CHAR_SUMMARY_APPEARANCE_OFFSET, out);
    return true;
}
