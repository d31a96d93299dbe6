/*
 * Checks the item rule functions against definitions built in memory, with no game data loaded.
 * The plain tests need just a local CItems, which owns each definition they compare. The fixture
 * tests also need content to search, so ItemRulesContent registers a fake context before each test
 * and clears it afterwards. Its Add helpers build definitions in m_items and list them in
 * m_content, where FindItemDefault, GetSalvageTable and GetDefaultColors look them up. A helper
 * therefore has to run before the rule that depends on its entry.
 */
#include "Game/Item/ItemTestSupport.h"

#include "Core/Basics/Str.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include "Game/Content/ContentMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

using namespace Content;
using namespace ConstItem;
using namespace ItemTest;

namespace {

// Copies the encoded text into a string, so that EXPECT_EQ compares the characters and not two
// pointers.
std::u16string Coded(const wchar* text) {
    return text;
}

TEST(ItemRules, RestrictionsByProfessionRaceAndSex) {
    CItems items;
    CItemDef* open = items.Item(ITEM_TYPE_CONSUMABLE, nullptr);
    // The restriction flags stay as built here, and each profession from 1 to 8, race from 0 to 4
    // and sex from 0 to 2 passes: an item without flags is open to all of them.
    for (uint32_t profession = 1; profession <= 8; ++profession)
        EXPECT_TRUE(ItemCanBeUsedByProfession(open, profession));
    for (uint32_t race = 0; race <= 4; ++race)
        EXPECT_TRUE(ItemCanBeUsedByRace(open, race));
    for (uint32_t sex = 0; sex <= 2; ++sex)
        EXPECT_TRUE(ItemCanBeUsedBySex(open, sex));

    CItemDef* female = items.Item(ITEM_TYPE_CONSUMABLE, nullptr);
    // Flag 1 admits sex 1 alone. Sex 2 is refused just like sex 0, so it does not act as a
    // wildcard.
    female->m_RestrictionFlags = 1;
    EXPECT_FALSE(ItemCanBeUsedBySex(female, 0));
    EXPECT_TRUE(ItemCanBeUsedBySex(female, 1));
    EXPECT_FALSE(ItemCanBeUsedBySex(female, 2));

    CItemDef* thiefHuman = items.Item(ITEM_TYPE_CONSUMABLE, nullptr);
    // One word holds both kinds of restriction and each is judged by itself: with bits 13 and 4
    // set, profession 5 and race 2 pass, while profession 2 and race 4 fail.
    thiefHuman->m_RestrictionFlags = 8192 | 16;
    EXPECT_TRUE(ItemCanBeUsedByProfession(thiefHuman, 5));
    EXPECT_FALSE(ItemCanBeUsedByProfession(thiefHuman, 2));
    EXPECT_TRUE(ItemCanBeUsedByRace(thiefHuman, 2));
    EXPECT_FALSE(ItemCanBeUsedByRace(thiefHuman, 4));
    // Profession 9 lies past the range of 1 to 8. The rule stops the program for it instead of
    // answering false, so callers must pass a valid profession.
    EXPECT_DEATH(ItemCanBeUsedByProfession(thiefHuman, 9), "No valid case for switch variable 'profession'");
}

TEST(ItemRules, UpgradeComponentsFitByWeaponTypeAndWeight) {
    CItems items;
    // 524288 is bit 19 alone; a component with it fits weapon type 0 and not type 6.
    const CItemDef* swordRune = items.Component(524288);
    EXPECT_TRUE(ItemCanTakeUpgrade(items.Weapon(0), swordRune));
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Weapon(6), swordRune));
    // With all 32 bits set, a refusal below can come only from the item that would take the
    // component, not from a bit the component lacks.
    const CItemDef* everything = items.Component(0xFFFFFFFFu);
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Weapon(9), everything));  // Polearm
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Weapon(22), everything));  // Toy
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Armor(0, 0), everything));  // Clothing
    // For armour of weight class 3, component bit 0 fits and bit 1 does not.
    EXPECT_TRUE(ItemCanTakeUpgrade(items.Armor(0, 3), items.Component(1)));
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Armor(0, 3), items.Component(2)));
    EXPECT_TRUE(ItemCanTakeUpgrade(items.Trinket(2), items.Component(8)));

    // Carries the same bits as swordRune, which weapon type 0 accepted above, so the PvP flag is
    // the one thing that can turn the answer to false.
    CItemDef* pvpRune = items.Component(524288);
    pvpRune->m_Flags = ITEM_FLAG_PVP_ONLY;
    EXPECT_FALSE(ItemCanTakeUpgrade(items.Weapon(0), pvpRune));
    // The same check from the other side: the component is the accepted one and the flag sits on
    // the weapon.
    CItemDef* locked = items.Weapon(0);
    locked->m_Flags = ITEM_FLAG_NOT_UPGRADEABLE;
    EXPECT_FALSE(ItemCanTakeUpgrade(locked, swordRune));
}

TEST(ItemRules, TransmutabilityOfTwoDefinitions) {
    CItems items;
    const CItemDef* coat = items.Armor(0, 2);
    // Each row is a pair and the exact bits it must give. Two separate definitions that agree in
    // type and weight give 0, while the same pointer twice gives 1, so identity is what sets bit
    // 0. A different armour or weapon type gives 0x10, a different weight 0x20, different trinket
    // types 0x02 and different item types 0x04.
    const struct {
        const CItemDef* a;
        const CItemDef* b;
        uint32_t expected;
    } cases[] = {
        {coat, items.Armor(0, 2), 0},
        {coat, items.Armor(1, 2), 0x10},
        {items.Armor(0, 1), items.Armor(0, 3), 0x20},
        {coat, coat, 1},
        {items.Item(ITEM_TYPE_BACK, nullptr), items.Item(ITEM_TYPE_BACK, nullptr), 0},
        {items.Trinket(0), items.Trinket(1), 0x02},
        {items.Weapon(0), items.Weapon(1), 0x10},
        // Other types: the armour or weapon parts are not compared.
        {coat, items.Weapon(0), 0x04},
        {items.Weapon(0), coat, 0x04},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetTransmutability(c.a, c.b)) << c.expected;

    // Type and weight match the plain coat, a pair that gives 0 above, so 0x08 comes from the PvP
    // flag on one of the two.
    CItemDef* pvpCoat = items.Armor(0, 2);
    pvpCoat->m_Flags = ITEM_FLAG_PVP_ONLY;
    EXPECT_EQ(0x08u, GetTransmutability(pvpCoat, coat));

    // A selection.
    const CItemDef* other = items.Armor(0, 2);
    // The third argument is the selected definition. Without it, coat and other would give 0; a
    // null selection, or one that is neither of the two, gives 0x40. For coat paired with itself,
    // selecting coat keeps the 1 and selecting other gives 0.
    EXPECT_EQ(0x40u, GetTransmutability(coat, other, nullptr));
    EXPECT_EQ(1u, GetTransmutability(coat, coat, coat));
    EXPECT_EQ(0u, GetTransmutability(coat, coat, other));
    EXPECT_EQ(0u, GetTransmutability(coat, other, other));
    EXPECT_EQ(0x40u, GetTransmutability(coat, other, items.Armor(0, 2)));
}

TEST(ItemRules, TransmutabilityAndCoinTexts) {
    // The rows with several bits fix which bit decides the text. 0x03 reads like 0x01, and 0x06
    // like 0x02 rather than 0x04. 0x18 and 0x30 share 48949, which neither 0x08 nor 0x20 gives
    // alone, so 0x10 wins over both.
    const struct {
        uint32_t flags;
        uint32_t textId;
    } texts[] = {{0, 48140}, {0x01, 49296}, {0x03, 49296}, {0x02, 49065}, {0x06, 49065}, {0x08, 49065},
                 {0x04, 49094}, {0x18, 48949}, {0x20, 47232}, {0x40, 47420}, {0x30, 48949}};
    for (const auto& t : texts)
        EXPECT_EQ(Coded(TextEncodeId(t.textId)), Coded(GetTransmutabilityText(t.flags))) << t.flags;

    // A hundred copper make a silver and a hundred silver a gold: 1234567 is 123 gold, 45 silver
    // and 67 copper. The text id depends on which parts are not zero, so 300 (silver alone) and
    // 250 (silver and copper) use different ids.
    const struct {
        uint32_t amount;
        uint32_t textId;
        uint32_t copper, silver, gold;
    } coins[] = {{0, 190949, 0, 0, 0}, {10000, 190952, 0, 0, 1}, {10101, 190955, 1, 1, 1},
                 {250, 190951, 50, 2, 0}, {300, 190950, 0, 3, 0}, {1234567, 190955, 67, 45, 123}};
    for (const auto& c : coins) {
        // All three numbers are passed in each row, zeros included, because the encoded strings
        // must be equal as a whole.
        const std::u16string expected = TextEncodeIdArgs(
            c.textId, {TextParamNumber(1, c.copper), TextParamNumber(2, c.silver), TextParamNumber(3, c.gold)});
        EXPECT_EQ(expected, Coded(FormatCoins(c.amount))) << c.amount;
    }
}

TEST(ItemRules, StackingTradingAndSoulbinding) {
    CItems items;
    EXPECT_TRUE(ItemIsStackable(items.Item(ITEM_TYPE_CRAFTING_MATERIAL, nullptr)));
    EXPECT_FALSE(ItemIsStackable(items.Weapon(0)));
    // Weapon type 18 counts as a bundle and type 16 does not.
    EXPECT_TRUE(ItemIsWeaponBundle(items.Weapon(18)));
    EXPECT_FALSE(ItemIsWeaponBundle(items.Weapon(16)));

    CItemDef* coat = items.Armor(0, 3);
    // Rarity 3 binds on use and rarity 2 does not, with nothing else changed on the coat.
    coat->m_Rarity = 3;
    EXPECT_TRUE(ItemDefIsTradable(coat));
    EXPECT_TRUE(ItemDefSoulbindsOnUse(coat));
    coat->m_Rarity = 2;
    EXPECT_FALSE(ItemDefSoulbindsOnUse(coat));
    CItemDef* noTrade = items.Armor(0, 3);
    // Rarity 6 is above the 3 that was enough before, so the false answers below show that the
    // no-trade flag outweighs rarity.
    noTrade->m_Rarity = 6;
    noTrade->m_Flags = ITEM_FLAG_NO_TRADE;
    EXPECT_FALSE(ItemDefIsTradable(noTrade));
    EXPECT_FALSE(ItemDefSoulbindsOnUse(noTrade));
    EXPECT_FALSE(ItemDefSoulbindsOnUse(items.Trinket(0)));
}

// Content with item defaults and colours.
class CFakeContent : public Content::IContext {
public:
    // The caller's iterator is an index into defaults and has to start at 0. It moves on with each
    // definition returned and stays put at the end, so further calls keep returning null.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != CItemDefaultDef::TYPE || *iterator >= defaults.size())
            return nullptr;
        return &defaults[(*iterator)++]->m_header;
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        if (type != CColorDef::TYPE)
            return nullptr;
        for (const auto& color : colors)
            if (StrCmp(color.first.c_str(), name.str) == 0)
                return &color.second->m_header;
        return nullptr;
    }
    // Holds plain pointers in the order they were added, which is also the order Iterate returns
    // them. The fixture's m_items owns what they point to.
    std::vector<CItemDefaultDef*> defaults;
    std::vector<std::pair<std::u16string, CColorDef*>> colors;
};

// Puts the fake content in place for one test. TearDown unregisters it while the members still
// exist, so the global context never points to a destroyed object.
class ItemRulesContent : public testing::Test {
protected:
    void SetUp() override { ContentContextSet(&m_content); }
    void TearDown() override { ContentContextSet(nullptr); }

    // Builds the armour part first and then the definition around it. No check for duplicates is
    // made: a second default of the same type and weight is simply listed after the first.
    CItemDefaultDef* AddArmorDefault(uint32_t type, uint32_t weight, TContentArray<const CItemSalvage*> salvage) {
        auto* part = m_items.Keep(std::make_unique<CItemDefaultArmor>());
        part->m_record = &DEFAULT_ARMOR_RECORD;
        part->m_Type = type;
        part->m_WeightClass = weight;
        auto* def = m_items.Keep(std::make_unique<CItemDefaultDef>());
        def->m_header.m_contentType = CItemDefaultDef::TYPE;
        def->m_Type = ITEM_TYPE_ARMOR;
        def->m_TypePart = part;
        def->m_Salvage = salvage;
        m_content.defaults.push_back(def);
        return def;
    }
    // Gives the colour two materials, with the leather one first as a decoy. Its brightness of 0
    // and hue of -1 would fail the tests' expectations, so GetDefaultColors must pick the cloth
    // one and not just the first.
    void AddColor(const char16_t* name, float hue) {
        auto* cloth = m_items.Keep(std::make_unique<MaterialRecord>());
        *cloth = ContentTest::StoredMaterial(1, 1.5f, 1.0f, hue, 1.0f, 1.0f);
        auto* leather = m_items.Keep(std::make_unique<MaterialRecord>());
        *leather = ContentTest::StoredMaterial(2, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f);
        // The colour keeps a pointer into this inner vector. Growing m_materials moves the inner
        // vectors but not their buffers, so pointers from earlier calls stay valid.
        auto& materials = m_materials.emplace_back(std::vector<const MaterialRecord*>{leather, cloth});
        auto* color = m_items.Keep(std::make_unique<CColorDef>());
        color->m_header.m_contentType = CColorDef::TYPE;
        color->m_Material = {materials.data(), static_cast<uint32_t>(materials.size())};
        m_content.colors.emplace_back(name, color);
    }

    CFakeContent m_content;
    CItems m_items;
    std::vector<std::vector<const MaterialRecord*>> m_materials;
};

TEST_F(ItemRulesContent, SalvagePrefersTheItemsOwnEntries) {
    // Only the addresses of these three matter; they tell which salvage entry was chosen.
    IContentDef own{}, fallback{}, heavyOnly{};
    // The default with the wrong weight class is added first, so a search that took the first
    // armour default would return heavyOnly and fail.
    AddArmorDefault(0, 3, m_items.Salvage({{{1, 80}, &heavyOnly}}));
    const CItemDefaultDef* lightDefault = AddArmorDefault(0, 1, m_items.Salvage({{{1, 80}, &fallback}}));

    CItemDef* coat = m_items.Armor(0, 1);
    coat->m_Level = 40;
    coat->m_Rarity = 2;
    EXPECT_EQ(lightDefault, FindItemDefault(coat));
    EXPECT_EQ(&fallback, GetSalvageTable(coat));
    EXPECT_TRUE(ItemIsSalvageable(coat));

    // Level 40 lies outside 1 to 10 and inside 30 to 50, so the second entry must win over both
    // the first one and the default that was found before. The cast is allowed because the part
    // was created as a non-const object.
    const_cast<CItemArmor*>(coat->GetItemArmor())->m_Salvage = m_items.Salvage({{{1, 10}, &heavyOnly}, {{30, 50}, &own}});
    EXPECT_EQ(&own, GetSalvageTable(coat));

    // The default's range ends at 80, so falling back to it does not help either.
    coat->m_Level = 90;  // beyond every range
    EXPECT_EQ(nullptr, GetSalvageTable(coat));
    EXPECT_FALSE(ItemIsSalvageable(coat));

    // Level 40 finds a table again, which leaves rarity 0 as the reason for the refusal.
    coat->m_Level = 40;
    coat->m_Rarity = 0;
    EXPECT_FALSE(ItemIsSalvageable(coat));

    // Weight class 1 has a default, but only for armour type 0; type and weight must both match.
    EXPECT_EQ(nullptr, FindItemDefault(m_items.Armor(1, 1)));
}

TEST_F(ItemRulesContent, DefaultColorsByRaceAndSex) {
    AddColor(u"Vlm.Common.Color.Dye Green Apple", 0.25f);
    AddColor(u"Vlm.Common.Color.Dye Abyss", 0.5f);
    AddColor(u"Vlm.Common.Color.Dye Truffle", 0.75f);

    // The value 9 appears in no registered colour, so a record that still reads 9 was not written.
    ColorMaterial untouched{9, 9, 9, 9, 9};
    ColorMaterial vidirar[DEFAULT_COLORS] = {untouched, untouched, untouched, untouched};
    // Race 4 with sex 0 takes one registered colour, in slot 0. The brightness of 1.5 confirms
    // that the cloth material was read.
    GetDefaultColors(4, 0, vidirar);
    EXPECT_FLOAT_NEAR(0.25f, vidirar[0].hue);
    EXPECT_FLOAT_NEAR(1.5f, vidirar[0].brightness);
    for (uint32_t k = 1; k < DEFAULT_COLORS; ++k)
        EXPECT_FLOAT_NEAR(9.0f, vidirar[k].hue) << k;

    ColorMaterial rodor[DEFAULT_COLORS] = {untouched, untouched, untouched, untouched};
    // Slot 0 takes the 0.75 colour and the other slots all take the 0.5 one, so one colour may
    // fill several slots.
    GetDefaultColors(1, 0, rodor);
    EXPECT_FLOAT_NEAR(0.75f, rodor[0].hue);
    for (uint32_t k = 1; k < DEFAULT_COLORS; ++k)
        EXPECT_FLOAT_NEAR(0.5f, rodor[k].hue) << k;

    // A colour missing from the content leaves its record as it was.
    ColorMaterial human[DEFAULT_COLORS] = {untouched, untouched, untouched, untouched};
    // Slot 0 stays at 9 while slot 1 is filled: a missing colour skips its own slot and does not
    // end the loop.
    GetDefaultColors(2, 1, human);
    EXPECT_FLOAT_NEAR(9.0f, human[0].hue);
    EXPECT_FLOAT_NEAR(0.5f, human[1].hue);

    // A race or sex without a row (the server's values) changes nothing.
    for (const auto& [race, sex] : {std::pair{5u, 0u}, std::pair{1u, 2u}, std::pair{200u, 7u}}) {
        // Created anew for each pair, so that each one has to log its own error.
        TestSupport::CLogLines log;
        ColorMaterial none[DEFAULT_COLORS] = {untouched, untouched, untouched, untouched};
        GetDefaultColors(race, sex, none);
        for (uint32_t k = 0; k < DEFAULT_COLORS; ++k)
            EXPECT_FLOAT_NEAR(9.0f, none[k].hue) << race << " " << sex << " " << k;
        EXPECT_TRUE(log.Has("no default colours", LOG_ERROR)) << race << " " << sex;
    }
}

}  // namespace
