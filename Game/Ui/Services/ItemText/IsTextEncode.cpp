/*
 * Builds the coded text that describes an item: its colored name, type line, defense, strength,
 * attributes and requirements, and the full description block made of them. The description entry
 * point switches on the item type and hands over to a builder for that family, which passes one
 * growing string through the append calls in display order. Among the internal helpers a null
 * result means there is no such line, while the public text functions fall back to the empty text,
 * so their results can be joined unchecked. The failed-rule bits of the inventory's equip test
 * drive both the unusable mark and the red requirement lines. No state is kept between calls; the
 * controlled character is looked up again wherever it is needed.
 */
#include "Game/Ui/Services/ItemText/IsTextEncode.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemRarity.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Ui {

using namespace Content;
using namespace ConstItem;

namespace {

// Text ids. The texts below share one scheme of parameter slots: 1 and 2 take numbers, 7 to 9 take
// plain strings such as colors and printed digits, and 13 to 15 take text that is already coded. A
// string put in a slot of the wrong kind would be read as the other kind, so keep to the scheme
// when adding a text.
constexpr uint32_t TEXT_EMPTY = 49789;
constexpr uint32_t TEXT_SEPARATOR = 49801;
constexpr uint32_t TEXT_RANGE_SEPARATOR = 49785;
constexpr uint32_t TEXT_DISCIPLINE_SEPARATOR = 49779;
constexpr uint32_t TEXT_LITERAL = 49787;

constexpr uint32_t TEXT_RARITY_TRANSMUTED = 48072;
constexpr uint32_t TEXT_UNUSABLE = 47297;
constexpr uint32_t TEXT_CRAFTING_MATERIAL = 72086;
constexpr uint32_t TEXT_TROPHY = 183178;
constexpr uint32_t TEXT_HANDS_TWO = 46302;
constexpr uint32_t TEXT_HANDS_BOTH = 48264;
constexpr uint32_t TEXT_HANDS_MAIN = 47793;
constexpr uint32_t TEXT_HANDS_OFF = 49052;
constexpr uint32_t TEXT_HANDS_NOTE = 47523;
constexpr uint32_t TEXT_LEVEL_RED = 48292;
constexpr uint32_t TEXT_LEVEL = 48398;
constexpr uint32_t TEXT_DISCIPLINE_RATING = 189748;
constexpr uint32_t TEXT_COLORED = 47773;
constexpr uint32_t TEXT_PROFESSION_LIST = 49478;
constexpr uint32_t TEXT_RACE_LIST = 46895;
constexpr uint32_t TEXT_RACE_LIST_MANY = 49808;
constexpr uint32_t TEXT_CANNOT_WIELD = 46854;
constexpr uint32_t TEXT_HAND_REQUIREMENT = 46496;
constexpr uint32_t TEXT_WEIGHT_FAILED = 46517;
constexpr uint32_t TEXT_BONUS_HEADER = 49459;
constexpr uint32_t TEXT_BONUS_LINE = 49354;
constexpr uint32_t TEXT_STAT = 48137;
constexpr uint32_t TEXT_STAT_NEW = 47853;
constexpr uint32_t TEXT_STAT_CHANGED = 47205;
constexpr uint32_t TEXT_DEFENSE_CHANGED = 46811;
constexpr uint32_t TEXT_DEFENSE = 48539;
constexpr uint32_t TEXT_RANGE_CHANGED = 47935;
constexpr uint32_t TEXT_RANGE = 48694;
constexpr uint32_t TEXT_DAMAGE_TYPE = 46454;
constexpr uint32_t TEXT_NAME_SUFFIX = 46217;
constexpr uint32_t TEXT_NAME_COUNT = 48954;
constexpr uint32_t TEXT_NAME = 49467;

constexpr const wchar* RED = u"#FF0000";
constexpr const wchar* GREEN = u"#00FF00";
constexpr const wchar* PINK = u"#FFA3B1";
constexpr const wchar* COUNTER_RED = u"#ff0000";
constexpr const wchar* MARKUP_RED = u"<c=#FF0000>";
constexpr const wchar* MARKUP_END = u"</c>";
constexpr const wchar* LIST_SEPARATOR = u", ";
constexpr const wchar* NAME_PREFIX = u"Vlm.Common.Item.";

// Besides naming rarities, junk and common serve as color sources: their rarity colors mark
// inactive and active lines in the bonus list and in IsTextEncodeStateColor.
constexpr uint32_t RARITY_JUNK = 0;
constexpr uint32_t RARITY_BASIC = 1;
constexpr uint32_t RARITY_COMMON = 2;
// The one attribute index whose value is printed with a percent sign: a value of 7 becomes "7%"
// here and "7" for the others.
constexpr uint32_t ATTRIBUTE_PERCENT = 5;
// Lies one past the end of DAMAGE_TYPE_NAMES, so it has to be tested before the table lookup,
// which would log it as an error.
constexpr uint32_t DAMAGE_TYPE_NONE = 5;
// Disciplines run from 0 to 7, and the number is also the bit position in the mask of active
// disciplines.
constexpr uint32_t CRAFTING_DISCIPLINES = 8;

// Failed-rule bits of the equip test.
constexpr uint32_t RULE_WEIGHT = 0x1;
constexpr uint32_t RULE_LEVEL = 0x10;
constexpr uint32_t RULE_PROFESSION = 0x40;
constexpr uint32_t RULE_MAIN_HAND = 0x80;
constexpr uint32_t RULE_OFF_HAND = 0x100;
constexpr uint32_t RULE_RACE = 0x200;
// RULE_LEVEL is left out on purpose of this mask: an item that fails on level alone still counts
// as usable, and only its level line can turn red.
constexpr uint32_t RULES_UNUSABLE = RULE_WEIGHT | RULE_PROFESSION | RULE_MAIN_HAND | RULE_OFF_HAND | RULE_RACE;

// Bits 2 to 6, one for each race: race r is tested as 4 << r, so race 0 is 0x4 and race 4 is 0x40.
constexpr uint32_t RESTRICTION_RACES = 0x7C;
// The lowest of the profession bits. A flag value below it can't hold any of them, which lets
// ProfessionList leave early with one comparison.
constexpr uint32_t RESTRICTION_PROFESSION_FIRST = 0x80;
// Indexed by profession minus one. The bits don't rise with the profession number: profession 1 is
// 0x200 and profession 3 is 0x80, so they can't be computed with a shift.
constexpr uint32_t PROFESSION_BITS[] = {0x200, 0x4000, 0x80, 0x1000, 0x2000, 0x100, 0x400, 0x800};
constexpr uint32_t RACES = 5;

// Indexed by rarity. The type line skips the basic rarity before it looks here, so entry 1 is not
// shown there.
constexpr uint32_t RARITY_NAMES[] = {48078, 46655, 46343, 49144, 48590, 47605, 46362};
// By weight class 1..3.
constexpr uint32_t WEIGHT_NAMES[] = {49358, 46962, 46929};
// Indexed by armor type, for armor with a weight class. The table below it is the counterpart for
// weight class 0, and both must keep the same order. Types 3 and 4 share a text in each.
constexpr uint32_t ARMOR_TYPE_NAMES[] = {49002, 47076, 47808, 48527, 48527, 46889, 47648, 46299};
constexpr uint32_t CLOTHING_TYPE_NAMES[] = {47993, 47256, 48064, 48916, 48916, 48469, 49001, 46485};
constexpr uint32_t CONSUMABLE_TYPE_NAMES[] = {190479, 190475, 190480, 190481, 190482, 190478, 190477, 190476};
constexpr uint32_t TRINKET_TYPE_NAMES[] = {48650, 48972, 47229};
constexpr uint32_t WEAPON_TYPE_NAMES[] = {47013, 48328, 46786, 46805, 47410, 46405, 48910, 47580,
                                          47681, 49125, 48484, 46333, 49339, 48500, 49075, 47108,
                                          48345, 48154, 46981, 48854, 48494, 47180, 46714};
// Parallel to WEAPON_TYPE_NAMES and indexed by the same weapon type, but used only in the hand
// requirement lines. A few types have the same id in both tables.
constexpr uint32_t WEAPON_PROFICIENCY_NAMES[] = {46518, 47230, 46869, 48132, 47156, 47174, 47791, 46566,
                                                 47828, 49274, 47169, 49168, 47445, 47158, 49138, 48075,
                                                 48279, 48154, 46981, 48791, 49540, 47762, 46714};
constexpr uint32_t RACE_NAMES[] = {48155, 46614, 47238, 47538, 47812};
// Damage type 1 has no text of its own and shows nothing.
constexpr uint32_t DAMAGE_TYPE_NAMES[] = {49271, 0, 49321, 48425, 47373};

// Stops the build when WEAPON_TYPES changes without the tables. HandRequirement indexes the
// proficiency names without a check of its own and relies on this size.
static_assert(std::size(WEAPON_TYPE_NAMES) == WEAPON_TYPES);
static_assert(std::size(WEAPON_PROFICIENCY_NAMES) == WEAPON_TYPES);

// A text id of a table indexed by a content value; 0 (logged) past its end.
template <size_t N>
uint32_t TableText(const uint32_t (&table)[N], uint32_t index, const char* what) {
    // The length is deduced from the array, so a table can grow without a change here. An entry
    // that is 0 inside the table is returned silently; only an index past the end is logged.
    // Callers treat both as no text.
    if (index < N)
        return table[index];
    LogPrintf(LOG_ERROR, "ItemText: %s %u has no text.", what, index);
    return 0;
}

// A real coded text rather than null, so it can serve as the base that later pieces are appended
// to.
const wchar* Empty() {
    return TextEncodeId(TEXT_EMPTY);
}
// The builders append it once between lines and twice to set off a section.
const wchar* Separator(const wchar* text) {
    return TextAppendId(text, TEXT_SEPARATOR);
}
// The added piece has to be coded text, since it is spliced in as it is. Plain characters, such as
// a markup tag or the list comma, go through AppendMarkup, which wraps them in the literal text
// first.
const wchar* Join(const wchar* text, const wchar* more) {
    return TextAppendLiteral(text, more);
}
const wchar* AppendMarkup(const wchar* text, const wchar* markup) {
    return TextAppendIdArgs(text, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, markup)});
}
const wchar* Colored(const wchar* color, const wchar* coded) {
    return TextEncodeIdArgs(TEXT_COLORED, {TextParamString(7, color), TextParamString(14, coded)});
}

bool HasText(uint32_t textId) {
    return textId != 0;
}
uint32_t DescriptionText(const CItemDef* itemDef) {
    uint32_t textId = 0;
    // The id starts at 0, so a definition that sets no description reads as having no text.
    itemDef->GetTextDescription(&textId);
    return textId;
}
uint32_t NameText(const CItemDef* itemDef) {
    uint32_t textId = 0;
    itemDef->GetTextName(&textId);
    return textId;
}
uint32_t RequiredLevel(const CItemDef* itemDef) {
    // A level of zero or below means no requirement. A negative level cast without this test would
    // turn into a requirement in the billions.
    return itemDef->GetLevel() > 0 ? static_cast<uint32_t>(itemDef->GetLevel()) : 0;
}

uint32_t Proficiency(uint32_t profession, uint32_t weaponType, uint32_t offHand) {
    // Professions are numbered from 1. Values out of range are answered with 0 before the table is
    // asked, and 0 means that the hand can't wield the weapon at all, not that it can from level
    // 0.
    if (profession < 1 || profession > 8 || weaponType >= WEAPON_TYPES)
        return 0;
    return ConstProficiencyGet(profession, weaponType, offHand);
}

// The hand levels of a weapon type for a profession, and which are reached.
struct Hands {
    // Level at which the main hand may wield the weapon, or 0 for never; the off hand field
    // follows the same rule.
    uint32_t main;
    uint32_t off;
    bool mainAllowed;
    bool offAllowed;
};
Hands HandsFor(uint32_t profession, uint32_t weaponType, uint32_t level) {
    Hands hands;
    hands.main = Proficiency(profession, weaponType, 0);
    hands.off = Proficiency(profession, weaponType, 1);
    // The test against 0 has to come with the level test, because level >= 0 would hold for a hand
    // that can never wield the weapon. With main 0, off 10 and level 12 only the off hand is
    // allowed.
    hands.mainAllowed = hands.main != 0 && level >= hands.main;
    hands.offAllowed = hands.off != 0 && level >= hands.off;
    return hands;
}

const CItemWeapon* WeaponOf(const CItemDef* itemDef) {
    // The type is checked before the weapon part is fetched, so callers can pass null or any kind
    // of item and need to test only the result.
    return itemDef && itemDef->GetType() == ITEM_TYPE_WEAPON ? itemDef->GetItemWeapon() : nullptr;
}

CharClient::ICharacter* ControlledCharacter() {
    // This is the player's own character, which need not be the one whose item is being described.
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

uint32_t FailedRules(const CItemDef* itemDef, CharClient::IInventory* inventory) {
    uint32_t flags = 0;
    // Only the failed bits matter here, not the return value. Without an inventory no bit is set,
    // so every rule counts as met and callers that must not assume that check the inventory
    // themselves.
    if (inventory)
        inventory->CanEquipItemDefAnywhere(itemDef, &flags);
    return flags;
}

bool IsItemUsable(const CItemDef* itemDef, CharClient::IInventory* inventory) {
    return (FailedRules(itemDef, inventory) & RULES_UNUSABLE) == 0;
}

// Whether the profession may wield the weapon in some hand at the level;
// true for anything else.
bool IsWeaponUsableAtLevel(const CItemDef* itemDef, const CharClient::ICoreStats* coreStats) {
    const CItemWeapon* weapon = WeaponOf(itemDef);
    if (!weapon)
        return true;
    // One allowed hand is enough. IsTextEncodeItemRequirements uses this to tell a plain level
    // failure from a failure of weapon proficiency.
    const Hands hands = HandsFor(coreStats->GetProfessionValue(), weapon->GetType(), coreStats->GetEffectiveLevel());
    return hands.mainAllowed || hands.offAllowed;
}

const wchar* HandsNote(const CItemDef* itemDef) {
    // Tells in which hands the controlled character can hold the weapon. Null for other items or
    // when no hand is allowed, so the type line then adds neither a separator nor a note.
    const CItemWeapon* weapon = WeaponOf(itemDef);
    if (!weapon)
        return nullptr;
    CharClient::ICharacter* player = ControlledCharacter();
    ASSERTMSG(player != nullptr, "player != NULL");
    const CharClient::ICoreStats* stats = player ? player->GetCoreStats() : nullptr;
    if (!stats)
        return nullptr;
    const Hands hands = HandsFor(stats->GetProfessionValue(), weapon->GetType(), stats->GetLevel());
    uint32_t textId = 0;
    // A two-handed weapon is judged by the main hand level alone; the off hand level is ignored.
    // When that level isn't reached there is no note, and the requirement lines say why.
    if (WeaponTypeIsTwoHanded(weapon->GetType()))
        textId = hands.mainAllowed ? TEXT_HANDS_TWO : 0;
    else if (hands.mainAllowed && hands.offAllowed)
        textId = TEXT_HANDS_BOTH;
    else if (hands.mainAllowed)
        textId = TEXT_HANDS_MAIN;
    else if (hands.offAllowed)
        textId = TEXT_HANDS_OFF;
    if (!textId)
        return nullptr;
    return TextEncodeIdArgs(TEXT_HANDS_NOTE, {TextParamString(13, TextEncodeId(textId))});
}

const wchar* ProfessionList(uint32_t restrictions, bool met) {
    // No restriction gives null rather than an empty text, so that AddLine adds no line.
    if (restrictions < RESTRICTION_PROFESSION_FIRST)
        return nullptr;
    const wchar* text = Empty();
    // The opening tag and the closing tag after the loop hang on the same condition and must stay
    // paired, or the color would run on into the lines that follow.
    if (!met)
        text = AppendMarkup(text, MARKUP_RED);
    bool first = true;
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        // Names come out in order of profession number, not of bit value. For restrictions 0x280
        // the loop finds profession 1 (0x200) first and then profession 3 (0x80).
        if (!(restrictions & PROFESSION_BITS[profession - 1]))
            continue;
        const wchar* name = ConstCharProfessionGetText(profession);
        // Only the first name goes through the list text; the later ones are added behind it with
        // a comma.
        if (first)
            text = TextAppendIdArgs(text, TEXT_PROFESSION_LIST, {TextParamString(13, name)});
        else
            text = Join(AppendMarkup(text, LIST_SEPARATOR), name);
        first = false;
    }
    if (!met)
        text = AppendMarkup(text, MARKUP_END);
    return text;
}

const wchar* RaceList(uint32_t restrictions, bool met) {
    if (!(restrictions & RESTRICTION_RACES))
        return nullptr;
    const wchar* list = Empty();
    uint32_t count = 0;
    for (uint32_t race = 0; race < RACES; ++race) {
        // With restrictions 0x14 races 0 (0x4) and 2 (0x10) match, which gives two names and a
        // count of 2.
        if (!(restrictions & (4u << race)))
            continue;
        const wchar* name = TextEncodeId(RACE_NAMES[race]);
        if (count == 0)
            list = TextAppendIdArgs(list, TEXT_RACE_LIST, {TextParamString(13, name)});
        else
            list = Join(AppendMarkup(list, LIST_SEPARATOR), name);
        ++count;
    }
    // The text for several races takes the finished list as its argument, so it can be chosen only
    // after the loop has counted the names.
    if (count >= 2)
        list = TextEncodeIdArgs(TEXT_RACE_LIST_MANY, {TextParamString(13, list)});
    if (met)
        return list;
    // The red tags go around the whole line, including the wrapper for several races, which is why
    // they are not added while the list is being built.
    return AppendMarkup(Join(AppendMarkup(Empty(), MARKUP_RED), list), MARKUP_END);
}

const wchar* HandRequirement(uint32_t handText, uint32_t weaponType, const wchar* color, uint32_t level) {
    // The weapon type must be below WEAPON_TYPES, as it indexes the name table directly.
    // ProficiencyLine has made sure of that before it calls.
    return TextEncodeIdArgs(TEXT_HAND_REQUIREMENT,
                            {TextParamString(13, TextEncodeId(handText)),
                             TextParamString(14, TextEncodeId(WEAPON_PROFICIENCY_NAMES[weaponType])),
                             TextParamString(9, color), TextParamNumber(1, level)});
}

const wchar* ProficiencyLine(const CItemDef* itemDef, uint32_t profession, uint32_t level) {
    const CItemWeapon* weapon = WeaponOf(itemDef);
    // The range test also protects the name lookup in HandRequirement.
    if (!weapon || weapon->GetType() >= WEAPON_TYPES)
        return nullptr;
    const uint32_t type = weapon->GetType();
    const bool twoHanded = WeaponTypeIsTwoHanded(type);
    const Hands hands = HandsFor(profession, type, level);
    // No level for any hand that counts means the profession can never wield the weapon, so no
    // level is named. For a two-handed weapon the off hand doesn't count.
    if (hands.main == 0 && (twoHanded || hands.off == 0))
        return TextEncodeId(TEXT_CANNOT_WIELD);
    if (twoHanded)
        return hands.mainAllowed ? nullptr : HandRequirement(TEXT_HANDS_TWO, type, RED, hands.main);
    // A hand is missing only if its level exists but isn't reached. A hand with level 0 can't use
    // the weapon at any level, so it produces no line.
    const bool mainMissing = hands.main != 0 && !hands.mainAllowed;
    const bool offMissing = hands.off != 0 && !hands.offAllowed;
    if (!mainMissing && !offMissing)
        return nullptr;
    // Equal levels collapse into one line: with main and off both at 20 and a character of level
    // 10, a single line for both hands names level 20.
    if (mainMissing && offMissing && hands.main == hands.off)
        return HandRequirement(TEXT_HANDS_BOTH, type, RED, hands.main);
    const wchar* text = nullptr;
    // Red means the weapon can't be held at all yet, pink that the other hand already can. With
    // main 10, off 20 and level 15 only the off hand line appears, in pink. With level 5 both
    // lines appear, in red.
    if (mainMissing)
        text = HandRequirement(TEXT_HANDS_MAIN, type, hands.offAllowed ? PINK : RED, hands.main);
    if (offMissing) {
        const wchar* off = HandRequirement(TEXT_HANDS_OFF, type, hands.mainAllowed ? PINK : RED, hands.off);
        text = text ? Join(Separator(text), off) : off;
    }
    return text;
}

// Adds a line to a block of lines joined with separators.
const wchar* AddLine(const wchar* block, const wchar* line) {
    // A null line leaves the block as it was, and the first line goes in without a separator, so a
    // block never begins or ends with one.
    if (!line)
        return block;
    return block ? Join(Separator(block), line) : line;
}

const wchar* ValueText(uint32_t attribute, uint32_t value, wchar (&buffer)[32]) {
    // The result points into the caller's buffer, so that buffer has to live until the text is
    // encoded. Ten digits, the percent sign and the terminator fit well within 32.
    StrPrintf(buffer, 32, attribute == ATTRIBUTE_PERCENT ? u"%u%%" : u"%u", value);
    return buffer;
}

const CItemUpgradeComponent* ComponentOf(const CItemDef* upgrade) {
    return upgrade && upgrade->GetType() == ITEM_TYPE_UPGRADE_COMPONENT ? upgrade->GetItemUpgradeComponent()
                                                                        : nullptr;
}
// The bonus set hangs on the upgrade component, not on the item, so an item without such an
// upgrade has none.
const CItemCrestDef* BonusSetOf(const CItemDef* upgrade) {
    const CItemUpgradeComponent* component = ComponentOf(upgrade);
    return component ? ContentDefCast<CItemCrestDef>(component->GetCrest()) : nullptr;
}
bool HasAttributeSet(const CItemUpgradeDef* set) {
    return set && set->GetAttributeUpgradeCount() > 0;
}

bool ShowsAttributes(const CItemDef* itemDef, const CItemDef* upgrade, const CItemDef* compareTo) {
    // Decides whether the attribute section is added at all. Callers ask this first, as Stats
    // returns the empty text when it finds nothing and the separator before it would then stand
    // alone. A bonus set is enough, even with no attribute to show.
    if (const CItemUpgradeComponent* component = ComponentOf(upgrade)) {
        if (HasAttributeSet(ContentDefCast<CItemUpgradeDef>(component->GetUpgrade())) || BonusSetOf(upgrade))
            return true;
    }
    // Attributes of the compared item count too, because Stats has lines for values that only the
    // compared item has.
    return HasAttributeSet(GetDefaultUpgrade(itemDef)) || (compareTo && HasAttributeSet(GetDefaultUpgrade(compareTo)));
}

// A plain name of a definition: its name text, or its content name.
const wchar* PlainName(const CItemDef* itemDef) {
    if (HasText(NameText(itemDef)))
        return TextEncodeId(NameText(itemDef));
    const wchar* name = itemDef->m_header.GetName().str;
    // The content name is a plain string, so it goes through the literal text, and a missing name
    // becomes an empty string.
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name ? name : u"")});
}

const wchar* Stats(const CItemDef* itemDef, const CItemDef* upgrade, bool compare, const CItemDef* compareTo) {
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    // Both arrays start at zero; the second one stays so without a comparison, and the loop below
    // relies on that.
    int32_t values[ATTRIBUTES] = {};
    int32_t compared[ATTRIBUTES] = {};
    // The same upgrade is passed for the item and for the one it is compared with, so both are
    // measured under one upgrade.
    GetItemAttributes(itemDef, upgrade, values);
    // Compared values only count when compared: a line of a value that only
    // the compared item has needs the comparison.
    if (compare && compareTo)
        GetItemAttributes(compareTo, upgrade, compared);
    const wchar* block = nullptr;
    for (uint32_t attribute = 0; attribute < ATTRIBUTES; ++attribute) {
        // Skipping a pair of zeros also keeps the precondition that IsTextEncodeStatLine asserts:
        // there must be a value, or a compared value to set against it.
        if (values[attribute] == 0 && compared[attribute] == 0)
            continue;
        block = AddLine(block, IsTextEncodeStatLine(attribute, static_cast<uint32_t>(values[attribute]),
                                                    compare,
                                                    static_cast<uint32_t>(compared[attribute])));
    }
    const CItemCrestDef* bonusSet = BonusSetOf(upgrade);
    // Items without a bonus set end here with their attribute lines alone.
    if (!bonusSet)
        return block ? block : Empty();
    CharClient::ICharacter* controlled = ControlledCharacter();
    CharClient::IInventory* inventory = controlled ? controlled->GetInventory() : nullptr;
    const uint32_t n = bonusSet->GetTierCount();
    // The count comes from what the controlled character wears. With no inventory it is 0, and the
    // list is still shown with its tiers inactive.
    const uint32_t k = inventory ? inventory->GetEquippedCrestCount(&bonusSet->m_header) : 0;
    wchar counterText[32];
    StrPrintf(counterText, 32, u"%i/%i", static_cast<int>(k), static_cast<int>(n));
    // More pieces than tiers turn the counter red: with 6 tiers, 7 pieces show a red "7/6" and 4
    // pieces an uncolored "4/6". The counter is a plain string, so it uses slot 8 of the colored
    // text, not slot 14 as in Colored.
    const wchar* counter =
        k > n ? TextEncodeIdArgs(TEXT_COLORED, {TextParamString(7, COUNTER_RED), TextParamString(8, counterText)})
              : TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, counterText)});
    const wchar* text = block ? Separator(block) : Empty();
    text = TextAppendIdArgs(text, TEXT_BONUS_HEADER,
                            {TextParamString(13, PlainName(itemDef)),
                             TextParamString(8, GetRarityColorText(RARITY_COMMON)), TextParamString(15, counter)});
    for (uint32_t i = 0; i < n; ++i) {
        const CItemCrestTier* tier = bonusSet->GetTier(i);
        uint32_t tipText = 0;
        if (tier)
            tier->GetTextToolTip(&tipText);
        // Line i asks for a count above i and is labelled i + 1, so the first line stands for one
        // piece and the number shown matches the pieces needed.
        const bool active = inventory && inventory->HasEquippedCrestCountAbove(&bonusSet->m_header, i);
        text = TextAppendIdArgs(text, TEXT_BONUS_LINE,
                                {TextParamString(13, TextEncodeId(tipText)),
                                 TextParamString(8, GetRarityColorText(active ? RARITY_COMMON : RARITY_JUNK)),
                                 TextParamNumber(1, i + 1)});
    }
    return text;
}

uint32_t CharacterLevel(CharClient::ICharacter* character) {
    const CharClient::ICoreStats* stats = character ? character->GetCoreStats() : nullptr;
    // The result always lies between 1 and the maximum level, so a missing character or a level of
    // 0 gives 1. The defense and strength functions clamp to the same range.
    return stats ? std::clamp<uint32_t>(stats->GetLevel(), 1, CHAR_MAX_LEVEL_MAX) : 1;
}

// Type line, defense, attributes and the tail of requirements and
// description, for armor, back items and trinkets.
const wchar* WornText(const CItemDef* itemDef, const CItemDef* artDef, const CItemDef* upgrade,
                      CharClient::ICharacter* character, bool compare, const CItemDef* compareTo, bool withDefense) {
    ASSERTMSG(character != nullptr, "character != NULL");
    if (!character)
        return Empty();
    // The server may have destroyed the inventory: the text then goes
    // without the requirements.
    CharClient::IInventory* inventory = character->GetInventory();
    // The stats are needed for the requirement lines, so without them there is no text at all,
    // whereas a missing inventory only drops the requirements.
    const CharClient::ICoreStats* coreStats = character->GetCoreStats();
    ASSERTMSG(coreStats != nullptr, "coreStats != NULL");
    if (!coreStats)
        return Empty();
    // With no inventory the item counts as usable, so the type line carries no unusable mark.
    const bool usable = IsItemUsable(itemDef, inventory);
    const wchar* text = IsTextEncodeTypeLine(itemDef, artDef, !usable);
    if (withDefense)
        text = Join(Separator(text), IsTextEncodeDefense(itemDef, CharacterLevel(character), compare, compareTo));
    if (ShowsAttributes(itemDef, upgrade, compareTo))
        text = Join(Separator(text), Stats(itemDef, upgrade, compare, compareTo));
    const wchar* tail = nullptr;
    // The requirement block is built only when there is a level to show or a rule that makes the
    // item unusable. Restrictions that are all met on an item without a level are therefore not
    // listed.
    if (inventory && (RequiredLevel(itemDef) || !usable))
        tail = IsTextEncodeItemRequirements(itemDef, inventory, coreStats);
    if (HasText(DescriptionText(itemDef))) {
        const wchar* description = TextEncodeId(DescriptionText(itemDef));
        if (!tail)
            tail = description;
        else
            tail = withDefense ? Join(tail, description) : Join(Separator(tail), description);
    }
    // The tail is collected on its own so that the double separator is added only when something
    // follows it.
    return tail ? Join(Separator(Separator(text)), tail) : text;
}

const wchar* WeaponText(const CItemDef* itemDef, const CItemDef* artDef, const CItemDef* upgrade,
                        CharClient::ICharacter* character, bool compare, const CItemDef* compareTo) {
    ASSERTMSG(character != nullptr, "character != NULL");
    const CharClient::ICoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    ASSERTMSG(coreStats != nullptr, "coreStats != NULL");
    // Covers a null character as well, since the stats are then null too; the code after this may
    // use the character freely.
    if (!coreStats)
        return Empty();
    const uint32_t level = CharacterLevel(character);
    const bool usable = IsItemUsable(itemDef, character->GetInventory());
    const wchar* text = IsTextEncodeTypeLine(itemDef, artDef, !usable);
    text = Join(text, IsTextEncodeWeaponStrengthCompare(itemDef, artDef, level, compare, compareTo));
    // The value is tested first because IsTextEncodeDefense gives the empty text for 0, and the
    // separator would leave a gap for weapons without defense.
    if (GetItemDefense(itemDef, level) != 0)
        text = Join(Separator(text), IsTextEncodeDefense(itemDef, level, compare, compareTo));
    if (ShowsAttributes(itemDef, upgrade, compareTo))
        text = Join(Separator(text), Stats(itemDef, upgrade, compare, compareTo));
    // The tail asks the inventory of the controlled character, while the type line above went by
    // the described character's. The two can differ, so usability is tested again here and not
    // taken from the earlier result.
    CharClient::ICharacter* controlled = ControlledCharacter();
    CharClient::IInventory* inventory = controlled ? controlled->GetInventory() : nullptr;
    const wchar* tail = nullptr;
    if (inventory && (RequiredLevel(itemDef) || !IsItemUsable(itemDef, inventory)))
        tail = IsTextEncodeItemRequirements(itemDef, inventory, coreStats);
    if (HasText(DescriptionText(itemDef))) {
        const wchar* description = TextEncodeId(DescriptionText(itemDef));
        tail = tail ? Join(Separator(tail), description) : description;
    }
    return tail ? Join(Separator(Separator(text)), tail) : text;
}

const wchar* ConsumableText(const CItemDef* itemDef, CharClient::ICharacter* character) {
    // Unlike the worn items, a consumable starts with its description, and the type follows.
    const wchar* text = HasText(DescriptionText(itemDef)) ? TextEncodeId(DescriptionText(itemDef)) : Empty();
    text = Join(Separator(Separator(text)), IsTextEncodeItemTypeText(itemDef));
    const uint32_t required = RequiredLevel(itemDef);
    if (!required)
        return text;
    const CharClient::ICoreStats* stats = character ? character->GetCoreStats() : nullptr;
    // Without stats the level is 0, so any requirement is shown in red. CharacterLevel would give
    // 1 here and let a requirement of 1 pass.
    const uint32_t level = stats ? stats->GetLevel() : 0;
    if (level < required)
        return TextAppendIdArgs(Separator(text), TEXT_LEVEL_RED,
                                {TextParamString(7, RED), TextParamNumber(1, required)});
    return TextAppendIdArgs(Separator(text), TEXT_LEVEL, {TextParamNumber(1, required)});
}

const wchar* CraftingMaterialText(const CItemDef* itemDef, const CItemDef* artDef, CharClient::ICharacter* character,
                                  bool compare) {
    const wchar* text = Separator(Separator(IsTextEncodeTypeLine(itemDef, artDef, false)));
    if (HasText(DescriptionText(itemDef)))
        text = Join(text, TextEncodeId(DescriptionText(itemDef)));
    ICraftingMaterialManager* materials = UiGetCraftingMaterialManager();
    // Items the manager doesn't know as material stop after the description, before the separators
    // of the discipline list are added.
    if (!materials->IsCraftingMaterial(itemDef))
        return text;
    text = Separator(Separator(text));
    // Stays null unless a comparison is wanted, and then the disciplines are listed without color.
    const CharClient::CCraftingMgr* crafting = nullptr;
    if (compare) {
        ASSERTMSG(character, "character");
        const CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
        crafting = player ? player->GetCraftingMgr() : nullptr;
        ASSERTMSG(crafting, "craftingMgr");
    }
    bool first = true;
    for (uint32_t d = 0; d < CRAFTING_DISCIPLINES; ++d) {
        const uint32_t rating = materials->GetMinRating(itemDef, d);
        // The highest value marks a discipline that has no use for the material. A rating of 0 is
        // a real entry: the discipline is listed by name, without a number.
        if (rating == 0xFFFFFFFFu)
            continue;
        if (!first)
            text = TextAppendId(text, TEXT_DISCIPLINE_SEPARATOR);
        first = false;
        const wchar* entry = ConstCharCraftingDisciplineGetText(d);
        if (rating > 0)
            entry = TextEncodeIdArgs(TEXT_DISCIPLINE_RATING, {TextParamString(13, entry), TextParamNumber(1, rating)});
        // Only disciplines the character has active are colored. A material of rating 75 is green
        // for a discipline at 100 and red at 50, while an inactive discipline keeps the plain
        // entry.
        if (crafting && (crafting->GetActiveDisciplines() & (1u << d)))
            entry = Colored(rating <= crafting->GetDisciplineRating(d) ? GREEN : RED, entry);
        text = Join(text, entry);
    }
    return text;
}

// Midpoints compared in integer division, in 64 bits so that content
// powers near the 32-bit limit do not overflow.
const wchar* RangeText(PowerRange range, PowerRange compared) {
    const int64_t mid = (int64_t{range.min} + range.max) / 2;
    const int64_t comparedMid = (int64_t{compared.min} + compared.max) / 2;
    // Equal midpoints count as no change, even when the ranges differ: 900 to 1100 gives 1000, and
    // 950 to 1051 gives 2001 / 2 = 1000, so the range is shown without color.
    if (mid == comparedMid)
        return TextEncodeIdArgs(TEXT_RANGE, {TextParamNumber(1, static_cast<uint32_t>(range.min)),
                                             TextParamNumber(2, static_cast<uint32_t>(range.max))});
    return TextEncodeIdArgs(TEXT_RANGE_CHANGED,
                            {TextParamString(7, mid > comparedMid ? GREEN : RED),
                             TextParamNumber(1, static_cast<uint32_t>(range.min)),
                             TextParamNumber(2, static_cast<uint32_t>(range.max))});
}

const wchar* StrengthText(const CItemDef* weaponDef, const CItemDef* artDef, uint32_t level, PowerRange compared,
                          bool compare) {
    const PowerRange range = GetItemPowerRange(weaponDef, level, false);
    // Passing the range as its own comparison makes the midpoints equal, which is how the
    // uncolored form is chosen when nothing is compared.
    const wchar* text = RangeText(range, compare ? compared : range);
    // An art definition that is a weapon supplies the damage type, while the power range stays
    // that of the real weapon. The caller must have checked that weaponDef has a weapon part,
    // since the result is used without a null test.
    const CItemWeapon* source = artDef && WeaponOf(artDef) ? WeaponOf(artDef) : WeaponOf(weaponDef);
    const uint32_t damageType = source->GetDamageType();
    if (damageType == DAMAGE_TYPE_NONE)
        return text;
    const uint32_t nameText = TableText(DAMAGE_TYPE_NAMES, damageType, "damage type");
    // Tested before the range separator is appended, so a type without a text leaves no dangling
    // separator.
    if (!nameText)
        return text;
    text = TextAppendId(text, TEXT_RANGE_SEPARATOR);
    return TextAppendIdArgs(text, TEXT_DAMAGE_TYPE, {TextParamString(13, TextEncodeId(nameText))});
}

const wchar* NameWithColor(const CItemDef* itemDef, const CItemDef* artDef, const CItemDef* upgrade, uint32_t count,
                           bool dim, bool withSuffix) {
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    ASSERTMSG(count >= 1, "itemCount >= 1");
    if (!itemDef)
        return Empty();
    // With an art definition the name shown is that of the art, while the color helper is given
    // both definitions.
    const CItemDef* named = artDef ? artDef : itemDef;
    const wchar* color = GetItemNameColorText(itemDef, artDef, dim);
    if (HasText(NameText(named))) {
        const wchar* name = TextEncodeId(NameText(named));
        if (withSuffix) {
            uint32_t suffix = 0;
            // The suffix stays 0 for a missing upgrade or one that is not a component, and the
            // name then goes without it.
            if (const CItemUpgradeComponent* component = ComponentOf(upgrade))
                component->GetTextSuffix(&suffix);
            if (HasText(suffix))
                name = TextAppendIdArgs(name, TEXT_NAME_SUFFIX, {TextParamString(13, TextEncodeId(suffix))});
        }
        // A single item uses a text without a number, so the count appears only from 2 up.
        if (count > 1)
            return TextEncodeIdArgs(TEXT_NAME_COUNT,
                                    {TextParamString(7, color), TextParamNumber(1, count), TextParamString(14, name)});
        return TextEncodeIdArgs(TEXT_NAME, {TextParamString(7, color), TextParamString(14, name)});
    }
    const wchar* contentName = named->m_header.GetName().str;
    if (!contentName)
        contentName = u"";
    const uint32_t prefix = StrLen(NAME_PREFIX);
    // The length is tested first so that the comparison can't read past the end of a short name.
    // It counts bytes, hence the factor for the character size. "Vlm.Common.Item.Sword" loses its
    // first 16 characters and shows as "Sword".
    if (StrLen(contentName) >= prefix && std::memcmp(contentName, NAME_PREFIX, prefix * sizeof(wchar)) == 0)
        contentName += prefix;
    // The content name is plain and not coded, so it goes in slot 8 where the branch above uses
    // slot 14.
    return TextEncodeIdArgs(TEXT_NAME, {TextParamString(7, color), TextParamString(8, contentName)});
}

}  // namespace

const wchar* IsTextEncodeItemDescription(const CItemDef* itemDef, const CItemDef* artDef, const CItemDef* upgrade,
                                         CharClient::ICharacter* character, bool compare, const CItemDef* compareTo) {
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    if (!itemDef)
        return Empty();
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        return WornText(itemDef, artDef, upgrade, character, compare, compareTo, true);
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_TRINKET:
        return WornText(itemDef, artDef, upgrade, character, compare, compareTo, false);
    case ITEM_TYPE_WEAPON:
        // A definition can carry the weapon type without a weapon part. It is stopped here and
        // logged with its id, as the strength line can't be built without that part.
        if (!WeaponOf(itemDef)) {
            LogPrintf(LOG_ERROR, "ItemText: weapon %u has no weapon part.", itemDef->GetDataId());
            return Empty();
        }
        return WeaponText(itemDef, artDef, upgrade, character, compare, compareTo);
    case ITEM_TYPE_CONSUMABLE:
        return ConsumableText(itemDef, character);
    case ITEM_TYPE_CRAFTING_MATERIAL:
        return CraftingMaterialText(itemDef, artDef, character, compare);
    // A trophy that is also a crafting material gets the discipline list; any other trophy falls
    // through to its bare description.
    case ITEM_TYPE_TROPHY:
        if (UiGetCraftingMaterialManager()->IsCraftingMaterial(itemDef))
            return CraftingMaterialText(itemDef, artDef, character, compare);
        break;
    default:
        break;
    }
    return HasText(DescriptionText(itemDef)) ? TextEncodeId(DescriptionText(itemDef)) : Empty();
}

const wchar* IsTextEncodeItemInstanceDescription(ItemClient::IItem* item, const CItemDef* upgrade,
                                                 CharClient::ICharacter* character, bool compare,
                                                 const CItemDef* compareTo) {
    ASSERTMSG(item != nullptr, "item != NULL");
    const CItemDef* itemDef = item ? item->GetDef() : nullptr;
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    // Also covers a null item, since the definition is then null, so the item may be used below.
    // The upgrade is the caller's choice here, whereas IsTextEncodeItemInstanceName reads it from
    // the item.
    if (!itemDef)
        return Empty();
    return IsTextEncodeItemDescription(itemDef, item->GetArtDef(), upgrade, character, compare, compareTo);
}

const wchar* IsTextEncodeItemName(const CItemDef* itemDef, const CItemDef* artDef, uint32_t count) {
    return NameWithColor(itemDef, artDef, nullptr, count, false, false);
}

const wchar* IsTextEncodeItemNameDim(const CItemDef* itemDef, const CItemDef* artDef, uint32_t count) {
    return NameWithColor(itemDef, artDef, nullptr, count, true, false);
}

const wchar* IsTextEncodeItemNameEx(const CItemDef* itemDef, const CItemDef* artDef, const CItemDef* upgrade,
                                    uint32_t count, uint32_t colorForm) {
    // Allows the suffix, unlike the two functions above, so the name can take one from the
    // upgrade.
    return NameWithColor(itemDef, artDef, upgrade, count, colorForm == IS_TEXT_COLOR_FORM_DIM, true);
}

const wchar* IsTextEncodeItemInstanceName(ItemClient::IItem* item, uint32_t colorForm, bool single) {
    ASSERTMSG(item != nullptr, "item != NULL");
    if (!item)
        return Empty();
    uint32_t count = 1;
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    // A stack that reports 0 counts as one item, which keeps the count of at least 1 that
    // NameWithColor asserts. With single set the stack size is ignored.
    if (stack && !single)
        count = std::max<uint32_t>(stack->GetQuantity(), 1);
    const ItemClient::IItemUpgradeable* upgradeable = item->GetItemUpgradeable();
    const CItemDef* upgrade = upgradeable ? upgradeable->GetSuffixUpgrade() : nullptr;
    return IsTextEncodeItemNameEx(item->GetDef(), item->GetArtDef(), upgrade, count, colorForm);
}

const wchar* IsTextEncodeItemInstanceName(ItemClient::IItem* item, uint32_t colorForm) {
    return IsTextEncodeItemInstanceName(item, colorForm, false);
}

const wchar* IsTextEncodeTypeLine(const CItemDef* itemDef, const CItemDef* artDef, bool unusable) {
    const wchar* text = Empty();
    // Basic items show no rarity word, and this test comes before the one for the art, so it holds
    // for them with an art definition too. For other rarities an art definition replaces the
    // rarity word with the transmuted text.
    if (itemDef->GetRarity() != RARITY_BASIC) {
        const uint32_t rarityText =
            artDef ? TEXT_RARITY_TRANSMUTED : TableText(RARITY_NAMES, itemDef->GetRarity(), "rarity");
        if (rarityText)
            text = Separator(TextAppendId(text, rarityText));
    }
    if (itemDef->GetType() == ITEM_TYPE_ARMOR && itemDef->GetItemArmor()) {
        const uint32_t weight = itemDef->GetItemArmor()->GetWeightClass();
        // Classes 1 to 3 map to entries 0 to 2. Class 0 has no word and must be skipped, since
        // subtracting 1 would wrap to a huge index and log an error.
        if (weight != 0) {
            if (const uint32_t weightText = TableText(WEIGHT_NAMES, weight - 1, "weight class"))
                text = Separator(TextAppendId(text, weightText));
        }
    }
    text = Join(text, IsTextEncodeItemTypeText(itemDef));
    // Wraps what has been built so far, so rarity, weight and type are marked together. The hands
    // note is added afterwards and stays outside the mark.
    if (unusable)
        text = TextEncodeIdArgs(TEXT_UNUSABLE, {TextParamString(13, text)});
    if (const wchar* note = HandsNote(itemDef))
        text = Join(Separator(text), note);
    return text;
}

const wchar* IsTextEncodeItemTypeText(const CItemDef* itemDef) {
    uint32_t textId = 0;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        if (const CItemArmor* armor = itemDef->GetItemArmor())
            textId = armor->GetWeightClass() == 0 ? TableText(CLOTHING_TYPE_NAMES, armor->GetType(), "armor type")
                                                  : TableText(ARMOR_TYPE_NAMES, armor->GetType(), "armor type");
        break;
    // Back items have no type word. Their own case keeps them out of the default branch, which
    // would log an error for each one shown.
    case ITEM_TYPE_BACK:
        ASSERTMSG(itemDef->GetItemBack() != nullptr, "itemBack != NULL");
        return Empty();
    case ITEM_TYPE_CONSUMABLE:
        if (const CItemConsumable* consumable = itemDef->GetItemConsumable())
            textId = TableText(CONSUMABLE_TYPE_NAMES, consumable->GetType(), "consumable type");
        break;
    case ITEM_TYPE_CRAFTING_MATERIAL:
        textId = TEXT_CRAFTING_MATERIAL;
        break;
    case ITEM_TYPE_TRINKET:
        if (const CItemTrinket* trinket = itemDef->GetItemTrinket())
            textId = TableText(TRINKET_TYPE_NAMES, trinket->GetType(), "trinket type");
        break;
    case ITEM_TYPE_TROPHY:
        textId = TEXT_TROPHY;
        break;
    case ITEM_TYPE_WEAPON:
        if (const CItemWeapon* weapon = itemDef->GetItemWeapon())
            textId = TableText(WEAPON_TYPE_NAMES, weapon->GetType(), "weapon type");
        break;
    default:
        LogPrintf(LOG_ERROR, "ItemText: No valid case for switch variable 'itemDef->GetItemType()' (%u).",
                  itemDef->GetType());
        break;
    }
    // Both a missing item part and a type outside its table arrive here as 0 and give the empty
    // text.
    return textId ? TextEncodeId(textId) : Empty();
}

const wchar* IsTextEncodeWeaponTypeName(uint32_t weaponType) {
    const uint32_t textId = TableText(WEAPON_TYPE_NAMES, weaponType, "weapon type");
    return textId ? TextEncodeId(textId) : Empty();
}

const wchar* IsTextEncodeDefense(const CItemDef* itemDef, uint32_t level, bool compare, const CItemDef* compareTo) {
    level = std::clamp<uint32_t>(level, 1, CHAR_MAX_LEVEL_MAX);
    const int32_t defense = GetItemDefense(itemDef, level);
    // No defense gives no text, even when the compared item has some.
    if (defense == 0)
        return Empty();
    if (compare) {
        // With nothing to compare against, the other side counts as 0, so any positive defense
        // shows green. A defense of 120 is green against 100, red against 150 and uncolored
        // against 120.
        const int32_t compared = compareTo ? GetItemDefense(compareTo, level) : 0;
        if (compared != defense)
            return TextEncodeIdArgs(TEXT_DEFENSE_CHANGED, {TextParamString(7, compared < defense ? GREEN : RED),
                                                           TextParamNumber(1, static_cast<uint32_t>(defense))});
    }
    return TextEncodeIdArgs(TEXT_DEFENSE, {TextParamNumber(1, static_cast<uint32_t>(defense))});
}

const wchar* IsTextEncodeStatLine(uint32_t attribute, uint32_t value, bool compare, uint32_t compareValue) {
    ASSERTMSG(value != 0 || (compareValue != 0 && compare),
              "statValue != 0 || (compareToStatValue != 0 && performStatComparison)");
    // The printed value lives in this buffer, which outlasts both encode calls below.
    wchar buffer[32];
    const wchar* valueText = ValueText(attribute, value, buffer);
    const wchar* name = ConstCharAttributeGetText(attribute);
    if (!compare || value == compareValue)
        return TextEncodeIdArgs(TEXT_STAT, {TextParamString(8, valueText), TextParamString(13, name)});
    // A value present on one side only uses the text for a new stat: 30 against 0 is green, 0
    // against 30 is a red 0. With 30 against 20 both exist, so the changed text is used, in green.
    const uint32_t textId = value == 0 || compareValue == 0 ? TEXT_STAT_NEW : TEXT_STAT_CHANGED;
    const wchar* color = value == 0 ? RED : compareValue == 0 ? GREEN : compareValue < value ? GREEN : RED;
    return TextEncodeIdArgs(textId, {TextParamString(7, color), TextParamString(9, valueText), TextParamString(14, name)});
}

const wchar* IsTextEncodeItemRequirements(const CItemDef* itemDef, CharClient::IInventory* inventory,
                                      const CharClient::ICoreStats* coreStats) {
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef || !inventory || !coreStats)
        return Empty();
    const uint32_t failed = FailedRules(itemDef, inventory);
    const wchar* block = nullptr;
    if (const uint32_t level = RequiredLevel(itemDef)) {
        // The level line turns red only when the level is the real obstacle. If the weapon can't
        // be held in either hand, or the weight rule fails, the lines below give that reason and
        // the level keeps its normal color.
        const bool red = (failed & RULE_LEVEL) && IsWeaponUsableAtLevel(itemDef, coreStats) && !(failed & RULE_WEIGHT);
        block = red ? TextEncodeIdArgs(TEXT_LEVEL_RED, {TextParamString(7, RED), TextParamNumber(1, level)})
                    : TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(1, level)});
    }
    const uint32_t restrictions = itemDef->GetRestrictionFlags();
    // From here each helper returns null when it has nothing to say, so only the lines that apply
    // are added, in a fixed order. The failed bits decide whether the lists are red.
    block = AddLine(block, ProfessionList(restrictions, !(failed & RULE_PROFESSION)));
    block = AddLine(block, RaceList(restrictions, !(failed & RULE_RACE)));
    // Takes its verdict from the proficiency levels and not from the hand bits, because it has to
    // name the level each hand needs.
    block = AddLine(block, ProficiencyLine(itemDef, coreStats->GetProfessionValue(), coreStats->GetEffectiveLevel()));
    if (failed & RULE_WEIGHT)
        block = AddLine(block, TextEncodeId(TEXT_WEIGHT_FAILED));
    return block ? block : Empty();
}

const wchar* IsTextEncodeWeaponStrengthCompare(const CItemDef* weaponDef, const CItemDef* artDef, uint32_t level,
                                               bool compare, const CItemDef* compareTo) {
    ASSERTMSG(WeaponOf(weaponDef) != nullptr, "itemWeapon != NULL");
    if (!WeaponOf(weaponDef))
        return Empty();
    // Brings the level into the range from 1 to the maximum before it is used for either weapon,
    // so both are measured at the same level.
    level = std::clamp<uint32_t>(level, 1, CHAR_MAX_LEVEL_MAX);
    // Stays at zero when there is nothing to compare with, so a weapon with a higher midpoint is
    // green. StrengthText ignores it when compare is false.
    PowerRange compared = {0, 0};
    // What the weapon is compared with comes from the equipment the server
    // placed: anything but a weapon has no range.
    if (compare && compareTo)
        compared = GetItemPowerRange(compareTo, level, false);
    return StrengthText(weaponDef, artDef, level, compared, compare);
}

const wchar* IsTextEncodeWeaponStrengthList(const CItemDef* weaponDef, const CItemDef* artDef, uint32_t level,
                                            bool compare, const CItemDef* const* compareList, uint32_t compareCount) {
    ASSERTMSG(WeaponOf(weaponDef) != nullptr, "itemWeapon != NULL");
    ASSERTMSG(compareList && compareCount > 0, "compareList.Count() > 0");
    if (!WeaponOf(weaponDef) || !compareList || compareCount == 0)
        return Empty();
    level = std::clamp<uint32_t>(level, 1, CHAR_MAX_LEVEL_MAX);
    PowerRange compared = {0, 0};
    bool first = true;
    for (uint32_t i = 0; i < compareCount; ++i) {
        const CItemDef* compareTo = compareList[i];
        ASSERTMSG(compareTo, "compareTo");
        // Null entries are skipped without using up the first flag, so the first real entry still
        // sets the range. If all are null the range stays at zero.
        if (!compareTo)
            continue;
        const PowerRange range = GetItemPowerRange(compareTo, level, false);
        // The first range is taken as it is, since a minimum that began at 0 would stay there. The
        // result spans the whole list: 900 to 1000 and 950 to 1100 give 900 to 1100, and the
        // midpoint 1000 is what the weapon is measured against.
        compared.min = first ? range.min : std::min(compared.min, range.min);
        compared.max = first ? range.max : std::max(compared.max, range.max);
        first = false;
    }
    return StrengthText(weaponDef, artDef, level, compared, compare);
}

const wchar* IsTextEncodeEnabledColor() {
    return GetRarityColorText(RARITY_COMMON);
}

const wchar* IsTextEncodeStateColor(bool enabled) {
    // Gives the same two colors as the active and inactive tier lines of the bonus list.
    return GetRarityColorText(enabled ? RARITY_COMMON : RARITY_JUNK);
}

}  // namespace Ui
