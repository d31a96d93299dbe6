/*
 * Answers rule questions about items from their content definitions alone: stacking, who may use
 * them, upgrades, trade, soulbinding, salvage and transmutation, plus coin texts and default dye
 * colours. The functions keep no state and mostly test the item type first, because that decides
 * which part of the definition may be read. Salvage goes from the item's own entries to a matching
 * item default found by walking the content. Transmutation results are flag sets, which
 * GetTransmutabilityText turns into one message.
 */
#include "Game/Item/ItemConst.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"

using namespace Content;

namespace ConstItem {

namespace {

// The restriction flags form three groups: sex in the two lowest bits, then five race bits, then
// eight profession bits. A group with no bit set restricts nobody.
constexpr uint32_t RESTRICTION_FEMALE = 1;
constexpr uint32_t RESTRICTION_MALE = 2;
constexpr uint32_t RESTRICTION_RACES = 4 | 8 | 16 | 32 | 64;
constexpr uint32_t RESTRICTION_PROFESSIONS = 128 | 256 | 512 | 1024 | 2048 | 4096 | 8192 | 16384;

// Upgrade component Flags.
constexpr uint32_t COMPONENT_ARMOR_HEAVY = 1;
constexpr uint32_t COMPONENT_ARMOR_LIGHT = 2;
constexpr uint32_t COMPONENT_ARMOR_MEDIUM = 4;
constexpr uint32_t COMPONENT_TRINKET = 8;
// By weapon type; 0 for the types that take no component.
constexpr uint32_t COMPONENT_WEAPON_FLAG[WEAPON_TYPES] = {
    524288,  // Sword
    1024,    // Hammer
    32,      // BowLong
    64,      // BowShort
    16,      // Axe
    128,     // Dagger
    512,     // Greatsword
    4096,    // Mace
    8192,    // Pistol
    0,       // Polearm
    16384,   // Rifle
    32768,   // Scepter
    262144,  // Staff
    256,     // Focus
    1048576, // Torch
    4194304, // Warhorn
    65536,   // Shield
    0,       // BundleSmall
    0,       // BundleLarge
    2048,    // Harpoon
    131072,  // Speargun
    2097152, // Trident
    0,       // Toy
};

constexpr uint32_t RARITY_COMMON = 2;
constexpr uint32_t RARITY_JUNK = 0;
constexpr uint32_t CONTENT_TYPE_COLOR = 4;

constexpr uint32_t TEXT_TRANSMUTE_GOOD = 48140;
constexpr uint32_t TEXT_TRANSMUTE_SAME_ITEM = 49296;
constexpr uint32_t TEXT_TRANSMUTE_NOT_TRANSMUTABLE = 49065;
constexpr uint32_t TEXT_TRANSMUTE_ITEM_TYPE = 49094;
constexpr uint32_t TEXT_TRANSMUTE_PART_TYPE = 48949;
constexpr uint32_t TEXT_TRANSMUTE_WEIGHT_CLASS = 47232;
constexpr uint32_t TEXT_TRANSMUTE_MISSING = 47420;
// The first of seven consecutive texts, one for each mix of gold, silver and copper; FormatCoins
// counts on their order.
constexpr uint32_t TEXT_COINS_FIRST = 190949;

bool IsPvpOnly(const CItemDef* itemDef) {
    return (itemDef->GetFlags() & ITEM_FLAG_PVP_ONLY) != 0;
}

// Call only for consumables, since the consumable part is used without a null check. The result
// can be null, which ItemIsTransmutationWithSkin tests for.
const CItemConsumableTransmutation* TransmutationOf(const CItemDef* itemDef) {
    return static_cast<const CItemConsumableTransmutation*>(
        ContentPartOf(itemDef->GetItemConsumable()->GetTypePart(), u"ConsumableTransmutation"));
}

// A transmutation consumable stands for its skin.
const CItemDef* AppearanceOf(const CItemDef* itemDef) {
    // The cast gives null when the skin is not an item definition; GetTransmutability reports that
    // as missing.
    if (ItemIsTransmutationWithSkin(itemDef))
        return ContentDefCast<CItemDef>(TransmutationOf(itemDef)->GetItemSkin());
    return itemDef;
}

// Takes any part that lists salvage entries, an item's own or a whole item default, and gives the
// table for the level. A null part simply has no table, so callers can pass their getter's result
// unchecked.
template <typename Part>
const IContentDef* FindSalvage(const Part* part, int32_t level) {
    if (!part)
        return nullptr;
    for (uint32_t i = 0; i < part->GetSalvageCount(); ++i) {
        const CItemSalvage* salvage = part->GetSalvage(i);
        // A missing entry is logged and skipped, so the ones after it still get their turn.
        if (!salvage) {
            LogPrintf(LOG_ERROR, u"ConstItem: salvage entry %u is missing.", i);
            continue;
        }
        // Both ends are inclusive and the first match wins: with ranges 1 to 20 and 20 to 40,
        // level 20 takes the first. A matching entry ends the search even if its table pointer is
        // null.
        if (salvage->GetLevelMin() <= level && level <= salvage->GetLevelMax())
            return static_cast<const IContentDef*>(salvage->m_Name.ptr);
    }
    return nullptr;
}

bool DefaultMatches(const CItemDef* itemDef, const CItemDefaultDef* itemDefault) {
    // Equal types are settled first, so the cases below read the same kind of part from both
    // sides.
    if (itemDefault->GetType() != itemDef->GetType())
        return false;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR: {
        const CItemDefaultArmor* defaultArmor = itemDefault->GetItemDefaultArmor();
        const CItemArmor* armor = itemDef->GetItemArmor();
        if (!defaultArmor || !armor) {
            LogPrintf(LOG_ERROR, u"ConstItem: item default without its armor part.");
            return false;
        }
        // Armour needs the same piece and the same weight class; trinkets and weapons have only
        // their part type to compare.
        return defaultArmor->GetType() == armor->GetType() && defaultArmor->GetWeightClass() == armor->GetWeightClass();
    }
    case ITEM_TYPE_TRINKET: {
        const CItemDefaultTrinket* defaultTrinket = itemDefault->GetItemDefaultTrinket();
        const CItemTrinket* trinket = itemDef->GetItemTrinket();
        if (!defaultTrinket || !trinket) {
            LogPrintf(LOG_ERROR, u"ConstItem: item default without its trinket part.");
            return false;
        }
        return defaultTrinket->GetType() == trinket->GetType();
    }
    case ITEM_TYPE_WEAPON: {
        const CItemDefaultWeapon* defaultWeapon = itemDefault->GetItemDefaultWeapon();
        const CItemWeapon* weapon = itemDef->GetItemWeapon();
        if (!defaultWeapon || !weapon) {
            LogPrintf(LOG_ERROR, u"ConstItem: item default without its weapon part.");
            return false;
        }
        return defaultWeapon->GetType() == weapon->GetType();
    }
    // For the remaining types an equal item type is enough.
    default:
        return true;
    }
}

// Four colour names per race (rows 0..4 male, 5..9 female).
constexpr const wchar* ABYSS = u"Vlm.Common.Color.Dye Abyss";
// The row is race + 5 * sex. A null name means that the caller's record for that position is left
// alone.
constexpr const wchar* DEFAULT_COLOR_NAMES[10][DEFAULT_COLORS] = {
    {u"Vlm.Common.Color.Dye Blue Rose", u"Vlm.Common.Color.Dye Sky", ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Truffle", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Country Teal", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Shale", u"Vlm.Common.Color.Dye Midnight Olive", ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Green Apple", nullptr, nullptr, nullptr},
    {u"Vlm.Common.Color.Dye Hot Pink", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Peach Tint", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Lemonade", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Clay", ABYSS, ABYSS, ABYSS},
    {u"Vlm.Common.Color.Dye Grass", u"Vlm.Common.Color.Dye Celery", nullptr, nullptr},
};

}  // namespace

// Five types stack by nature. Containers and gizmos stack only when their own part carries the
// flag, and one without its part counts as not stackable.
bool ItemIsStackable(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    switch (itemDef->GetType()) {
    case ITEM_TYPE_CONSUMABLE:
    case ITEM_TYPE_CRAFTING_MATERIAL:
    case ITEM_TYPE_KEY:
    case ITEM_TYPE_TROPHY:
    case ITEM_TYPE_UPGRADE_COMPONENT:
        return true;
    case ITEM_TYPE_CONTAINER: {
        const CItemContainer* container = itemDef->GetItemContainer();
        return container && (container->GetFlags() & ITEM_PART_FLAG_STACKABLE);
    }
    case ITEM_TYPE_GIZMO: {
        const CItemGizmo* gizmo = itemDef->GetItemGizmo();
        return gizmo && (gizmo->GetFlags() & ITEM_PART_FLAG_STACKABLE);
    }
    default:
        return false;
    }
}

// The type test comes first because the weapon part is then read without a null check.
bool ItemIsWeaponBundle(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    if (itemDef->GetType() != ITEM_TYPE_WEAPON)
        return false;
    const uint32_t type = itemDef->GetItemWeapon()->GetType();
    return type == WEAPON_TYPE_BUNDLE_SMALL || type == WEAPON_TYPE_BUNDLE_LARGE;
}

bool ItemIsConsumableType(const CItemDef* itemDef, uint32_t consumableType) {
    ASSERTMSG(itemDef, "itemDef");
    if (itemDef->GetType() != ITEM_TYPE_CONSUMABLE)
        return false;
    const CItemConsumable* consumable = itemDef->GetItemConsumable();
    ASSERTMSG(consumable, "consumable");
    return consumable->GetType() == consumableType;
}

// Gizmos and tools can both be salvage items, and one constant marks the salvage type in either
// part.
bool ItemIsSalvageItem(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    if (itemDef->GetType() == ITEM_TYPE_GIZMO)
        return itemDef->GetItemGizmo()->GetType() == ITEM_PART_TYPE_SALVAGE;
    if (itemDef->GetType() == ITEM_TYPE_TOOL)
        return itemDef->GetItemTool()->GetType() == ITEM_PART_TYPE_SALVAGE;
    return false;
}

// True only when a skin is really set, which is what lets AppearanceOf read it without checking
// again.
bool ItemIsTransmutationWithSkin(const CItemDef* itemDef) {
    if (!ItemIsConsumableType(itemDef, CONSUMABLE_TYPE_TRANSMUTATION))
        return false;
    const CItemConsumableTransmutation* transmutation = TransmutationOf(itemDef);
    return transmutation && transmutation->GetItemSkin();
}

bool ItemCanBeUsedByProfession(const CItemDef* itemDef, uint32_t profession) {
    ASSERTMSG(itemDef, "itemDef");
    const uint32_t flags = itemDef->GetRestrictionFlags();
    if (!(flags & RESTRICTION_PROFESSIONS))
        return true;
    // The bits do not follow the profession numbers, so each is listed. Flags of 16384 | 128 admit
    // professions 2 and 3 and refuse the rest.
    uint32_t bit = 0;
    switch (profession) {
    case 1: bit = 512; break;    // Zivozavi
    case 2: bit = 16384; break;  // Warrior
    case 3: bit = 128; break;    // Zedovedo
    case 4: bit = 4096; break;   // Dedera
    case 5: bit = 8192; break;   // Thief
    case 6: bit = 256; break;    // Raravaderudu
    case 7: bit = 1024; break;   // Diruzo
    case 8: bit = 2048; break;   // Necromancer
    default: DEFAULT_FATAL(profession);
    }
    return (flags & bit) != 0;
}

bool ItemCanBeUsedByRace(const CItemDef* itemDef, uint32_t race) {
    ASSERTMSG(itemDef, "itemDef");
    const uint32_t flags = itemDef->GetRestrictionFlags();
    if (!(flags & RESTRICTION_RACES))
        return true;
    // The limit keeps the shift inside the race group: race 4 gives 4 << 4 = 64, its last bit,
    // while race 5 would give 128, which is a profession bit.
    if (race > 4)
        DEFAULT_FATAL(race);
    return (flags & (4u << race)) != 0;
}

// With both sex bits set, 0 and 1 are admitted. Value 2 is refused as soon as any sex restriction
// exists, but passes on an unrestricted item.
bool ItemCanBeUsedBySex(const CItemDef* itemDef, uint32_t sex) {
    ASSERTMSG(itemDef, "itemDef");
    const uint32_t flags = itemDef->GetRestrictionFlags();
    if (!(flags & (RESTRICTION_FEMALE | RESTRICTION_MALE)))
        return true;
    switch (sex) {
    case 0: return (flags & RESTRICTION_MALE) != 0;
    case 1: return (flags & RESTRICTION_FEMALE) != 0;
    case 2: return false;
    default: DEFAULT_FATAL(sex); return false;
    }
}

// Tests whether an upgrade fits an item: first the item's own ban, then the PvP side, then the
// component flag for the item's kind.
bool ItemCanTakeUpgrade(const CItemDef* itemDef, const CItemDef* upgradeItemDef) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(upgradeItemDef, "upgradeItemDef");
    if (itemDef->GetFlags() & ITEM_FLAG_NOT_UPGRADEABLE)
        return false;
    // PvP-only upgrades go into PvP-only items and normal ones into normal items; they never mix.
    if (IsPvpOnly(itemDef) != IsPvpOnly(upgradeItemDef))
        return false;
    const CItemUpgradeComponent* component = upgradeItemDef->GetItemUpgradeComponent();
    // An upgrade definition without a component part gets no flags and so fits nothing.
    const uint32_t componentFlags = component ? component->GetFlags() : 0;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR: {
        const CItemArmor* armor = itemDef->GetItemArmor();
        ASSERTMSG(armor, "armor");
        // Weight classes run light, medium, heavy, but the component bits are heavy 1, light 2,
        // medium 4, so they are matched by hand and not by a shift.
        switch (armor->GetWeightClass()) {
        case 1: return (componentFlags & COMPONENT_ARMOR_LIGHT) != 0;
        case 2: return (componentFlags & COMPONENT_ARMOR_MEDIUM) != 0;
        case 3: return (componentFlags & COMPONENT_ARMOR_HEAVY) != 0;
        default: return false;
        }
    }
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_TRINKET:
        return (componentFlags & COMPONENT_TRINKET) != 0;
    case ITEM_TYPE_WEAPON: {
        const CItemWeapon* weapon = itemDef->GetItemWeapon();
        ASSERTMSG(weapon, "weapon");
        // Guards the table index below; a weapon type past the table takes no upgrade.
        if (weapon->GetType() >= WEAPON_TYPES)
            return false;
        const uint32_t flag = COMPONENT_WEAPON_FLAG[weapon->GetType()];
        return flag && (componentFlags & flag);
    }
    default:
        return false;
    }
}

// Rentable definitions are barred from trade as well, even without either flag.
bool ItemDefIsTradable(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    return !(itemDef->GetFlags() & (ITEM_FLAG_NO_TRADE | ITEM_FLAG_PVP_ONLY)) && !itemDef->GetRentable();
}

// Tells whether an item has limited uses and how many. The count is cleared first, so it is
// defined even on false; true can still come with a count of 0, which ItemDefSoulbindsOnUse checks
// separately. Gathering items with unlimited uses give false.
bool GetItemUses(const CItemDef* itemDef, uint32_t* uses) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(uses, "uses");
    *uses = 0;
    if (itemDef->GetType() == ITEM_TYPE_GATHERING) {
        const CItemGathering* gathering = itemDef->GetItemGathering();
        if (gathering && !(gathering->GetFlags() & ITEM_GATHERING_FLAG_UNLIMITED_USES)) {
            *uses = static_cast<uint32_t>(gathering->GetCharges());
            return true;
        }
    } else if (itemDef->GetType() == ITEM_TYPE_TOOL) {
        if (const CItemTool* tool = itemDef->GetItemTool()) {
            *uses = static_cast<uint32_t>(tool->GetCharges());
            return true;
        }
    }
    return false;
}

// Decides whether using an item binds it. Only equipment-like types qualify, and items that cannot
// be traded anyway are left out.
bool ItemDefSoulbindsOnUse(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_BAG:
    case ITEM_TYPE_TOOL:
    case ITEM_TYPE_WEAPON:
        break;
    default:
        return false;
    }
    if ((itemDef->GetFlags() & (ITEM_FLAG_NO_TRADE | ITEM_FLAG_PVP_ONLY)) || itemDef->GetRentable())
        return false;
    uint32_t uses;
    // Of the types let through above, only tools have a use count. It outranks rarity: a tool with
    // 25 charges binds at any rarity, one with a single charge never does. A count of 0 falls
    // through to the rarity rule, where 3 binds and 2 does not.
    if (GetItemUses(itemDef, &uses) && uses)
        return uses > 1;
    return itemDef->GetRarity() > RARITY_COMMON;
}

// Walks every item default in the content and returns the first match, so with several fitting
// defaults the iteration order decides. Null when none fits. Each call repeats the walk.
const CItemDefaultDef* FindItemDefault(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    uint32_t iterator = 0;
    while (const IContentDef* def = ContentContext()->Iterate(CItemDefaultDef::TYPE, &iterator)) {
        const auto* itemDefault = ContentDefCast<CItemDefaultDef>(def);
        if (itemDefault && DefaultMatches(itemDef, itemDefault))
            return itemDefault;
    }
    return nullptr;
}

// Finds the salvage table for an item's level. Types without salvage are a caller's fault;
// ItemIsSalvageable lets the same six types through before it calls this.
const IContentDef* GetSalvageTable(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    const int32_t level = itemDef->GetLevel();
    const IContentDef* table = nullptr;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR: table = FindSalvage(itemDef->GetItemArmor(), level); break;
    case ITEM_TYPE_BACK: table = FindSalvage(itemDef->GetItemBack(), level); break;
    case ITEM_TYPE_CRAFTING_MATERIAL: table = FindSalvage(itemDef->GetItemCraftingMaterial(), level); break;
    case ITEM_TYPE_TRINKET: table = FindSalvage(itemDef->GetItemTrinket(), level); break;
    case ITEM_TYPE_TROPHY: table = FindSalvage(itemDef->GetItemTrophy(), level); break;
    case ITEM_TYPE_WEAPON: table = FindSalvage(itemDef->GetItemWeapon(), level); break;
    default: DEFAULT_FATAL(itemDef->GetItemType()); return nullptr;
    }
    if (table)
        return table;
    // Reached when the item's own entries give nothing for its level. With no item default either,
    // FindSalvage gets null and returns null.
    return FindSalvage(FindItemDefault(itemDef), level);
}

bool ItemIsSalvageable(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    if ((itemDef->GetFlags() & ITEM_FLAG_NO_SALVAGE) || itemDef->GetRarity() == RARITY_JUNK || itemDef->GetRentable())
        return false;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_CRAFTING_MATERIAL:
    case ITEM_TYPE_TRINKET:
    case ITEM_TYPE_TROPHY:
    case ITEM_TYPE_WEAPON:
        // The costly lookup runs last, after flags, rarity and type have passed. An item whose
        // level falls in no range, its own or the default's, cannot be salvaged.
        return GetSalvageTable(itemDef) != nullptr;
    default:
        return false;
    }
}

uint32_t GetItemTransmutability(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_BACK:
    case ITEM_TYPE_WEAPON:
        return TRANSMUTABILITY_GOOD;
    default:
        return TRANSMUTABILITY_NOT_TRANSMUTABLE;
    }
}

// Compares two items for transmutation and gathers each objection as a flag, so one result can
// carry several. It starts as same item or good, and GetTransmutabilityText later picks the most
// telling flag.
uint32_t GetTransmutability(const CItemDef* aItemDef, const CItemDef* bItemDef) {
    ASSERTMSG(aItemDef, "itemDef");
    ASSERTMSG(bItemDef, "itemDef");
    // Comparing by appearance means that two different consumables with the same skin count as the
    // same item.
    const CItemDef* a = AppearanceOf(aItemDef);
    const CItemDef* b = AppearanceOf(bItemDef);
    if (!a || !b)
        return TRANSMUTABILITY_MISSING;
    uint32_t result = a == b ? TRANSMUTABILITY_SAME_ITEM : TRANSMUTABILITY_GOOD;
    const bool sameType = a->GetType() == b->GetType();
    if (!sameType)
        result |= TRANSMUTABILITY_ITEM_TYPE;
    if (IsPvpOnly(a) != IsPvpOnly(b))
        result |= TRANSMUTABILITY_PVP;
    // The first item's type picks the checks. A second item of another type has already added its
    // own flag by now.
    switch (a->GetType()) {
    case ITEM_TYPE_ARMOR: {
        // An item of another type has no armour part to compare.
        if (!sameType)
            return result;
        const CItemArmor* aArmor = a->GetItemArmor();
        const CItemArmor* bArmor = b->GetItemArmor();
        if (aArmor->GetType() != bArmor->GetType())
            result |= TRANSMUTABILITY_PART_TYPE;
        if (aArmor->GetWeightClass() != bArmor->GetWeightClass())
            return result | TRANSMUTABILITY_WEIGHT_CLASS;
        return result;
    }
    case ITEM_TYPE_BACK:
        return result;
    case ITEM_TYPE_WEAPON:
        // As with armour, weapon parts are compared only when both items are weapons.
        if (!sameType)
            return result;
        if (a->GetItemWeapon()->GetType() != b->GetItemWeapon()->GetType())
            return result | TRANSMUTABILITY_PART_TYPE;
        return result;
    default:
        return result | TRANSMUTABILITY_NOT_TRANSMUTABLE;
    }
}

// The three-item form asks whether the chosen upgrade source is one of the two items involved.
// With different items A and B: (A, B, B) is good and (A, B, C) is missing. With one item as both
// look and stats, (A, A, A) is the same item, while any other upgrade source is good.
uint32_t GetTransmutability(const CItemDef* artItemDef, const CItemDef* statsItemDef, const CItemDef* upgradeItemDef) {
    if (!artItemDef || !statsItemDef || !upgradeItemDef)
        return TRANSMUTABILITY_MISSING;
    if (artItemDef == statsItemDef)
        return upgradeItemDef == artItemDef ? TRANSMUTABILITY_SAME_ITEM : TRANSMUTABILITY_GOOD;
    return upgradeItemDef == artItemDef || upgradeItemDef == statsItemDef ? TRANSMUTABILITY_GOOD
                                                                         : TRANSMUTABILITY_MISSING;
}

// Several flags give one message, by fixed priority: same item, not transmutable, then type, part,
// weight class and missing. A set that matches none of the branches, such as the PvP flag alone,
// keeps the not-transmutable text.
const wchar* GetTransmutabilityText(uint32_t flags) {
    uint32_t textId = TEXT_TRANSMUTE_NOT_TRANSMUTABLE;
    if (flags == TRANSMUTABILITY_GOOD)
        textId = TEXT_TRANSMUTE_GOOD;
    else if (flags & TRANSMUTABILITY_SAME_ITEM)
        textId = TEXT_TRANSMUTE_SAME_ITEM;
    else if (!(flags & TRANSMUTABILITY_NOT_TRANSMUTABLE)) {
        if (flags & TRANSMUTABILITY_ITEM_TYPE)
            textId = TEXT_TRANSMUTE_ITEM_TYPE;
        else if (flags & TRANSMUTABILITY_PART_TYPE)
            textId = TEXT_TRANSMUTE_PART_TYPE;
        else if (flags & TRANSMUTABILITY_WEIGHT_CLASS)
            textId = TEXT_TRANSMUTE_WEIGHT_CLASS;
        else if (flags & TRANSMUTABILITY_MISSING)
            textId = TEXT_TRANSMUTE_MISSING;
    }
    return TextEncodeId(textId);
}

// 100 copper make a silver and 100 silver a gold: 12345 splits into 1 gold, 23 silver, 45 copper.
// Gold takes all the rest and has no upper limit of 99.
void SplitCoins(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold) {
    *copper = amount % 100;
    *silver = amount / 100 % 100;
    *gold = amount / 10000;
}

const wchar* FormatCoins(uint32_t amount) {
    uint32_t copper = 0;
    uint32_t silver = 0;
    uint32_t gold = 0;
    SplitCoins(amount, &copper, &silver, &gold);
    // Each coin kind present sets one bit: gold 4, silver 2, copper 1. For 10005 the key is 4 + 1
    // = 5, giving text 190949 + 5 - 1 = 190953. An amount of 0 has key 0, which is raised to 1 so
    // that it reads as 0 copper.
    const uint32_t key = 4 * (gold != 0) + 2 * (silver != 0) + (copper != 0);
    return TextEncodeIdArgs(TEXT_COINS_FIRST + (key > 1 ? key : 1) - 1,
                            {TextParamNumber(1, copper), TextParamNumber(2, silver), TextParamNumber(3, gold)});
}

// Fills up to four dye records for a new look. Records can be skipped, so the caller should have
// set all of them beforehand.
void GetDefaultColors(uint32_t race, uint32_t sex, ColorMaterial out[DEFAULT_COLORS]) {
    // Race and sex come from the server: a pair without a row is logged and
    // leaves the records as they are.
    if (race >= 5 || sex >= 2) {
        LogPrintf(LOG_ERROR, u"ConstItem: no default colours for race %u and sex %u.", race, sex);
        return;
    }
    // Race 3 with sex 1 gives row 8, the fourth female row.
    const uint32_t row = race + 5 * sex;
    for (uint32_t k = 0; k < DEFAULT_COLORS; ++k) {
        const wchar* name = DEFAULT_COLOR_NAMES[row][k];
        if (!name)
            continue;
        const auto* color =
            ContentDefCast<CColorDef>(ContentContext()->FindByName(CONTENT_TYPE_COLOR, {name, ContentHashName(name)}));
        // A name the content lacks costs only its own record; the loop goes on with the next.
        if (!color) {
            LogPrintf(LOG_ERROR, u"ConstItem: colour \"%s\" is not in the content.", name);
            continue;
        }
        // The result is not needed: a colour without a cloth record leaves out[k] unchanged.
        GetColorMaterial(color, MATERIAL_CLOTH, &out[k]);
    }
}

// Writes the output only on success; on false the caller's record keeps its old values.
bool GetColorMaterial(const CColorDef* color, uint32_t material, ColorMaterial* out) {
    const MaterialRecord* record = ContentColorMaterial(color, material);
    if (!record)
        return false;
    // The five values are then copied by position, so their order must stay that of
    // ColorMaterial's fields.
    const ContentMaterialAdjustment adjust = ContentMaterialAdjust(record);
    *out = {adjust.brightness, adjust.contrast, adjust.hue, adjust.saturation, adjust.lightness};
    return true;
}

}  // namespace ConstItem
