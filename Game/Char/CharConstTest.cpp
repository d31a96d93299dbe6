/*
 * Tests the character constants: crafting, starting levels, slot and weapon-set numbering, item
 * fit and wearer rules, sidekick scaling, appearance sliders and the lookups for biography answers
 * and loadouts. Tests on the CharConstTest fixture read their rules from a small pool that
 * LoadRules writes and the fixture installs as the content context. The plain tests run without
 * it, or install a content of their own and remove it at the end, since the context is shared and
 * would otherwise leak into the next test. CItems builds the items and owns the parts they point
 * to.
 */
#include "Game/Char/CharConst.h"
#include "Game/Char/CharSidekick.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Content;

namespace {


// Crafting configuration (a 90% step down to 50%, a limit of 40 and 40% of
// the final share), the crafting experience table (100 a level) and three
// starting levels, one above the ceiling and one below the floor.
CPool* LoadRules() {
    // Each writer becomes one content file. The tests on the fixture below expect results worked
    // out from these numbers, so a change here has to be carried over to them.
    ContentTest::CFileWriter config(u"Vlm.Common.Configuration");
    auto number = [&](const wchar* name, const wchar* value) {
        config.Def(u"ConfigurationDef", {{u"Name", name}, {u"Type", u"Number"}, {u"Value", value}});
    };
    auto integer = [&](const wchar* name, const wchar* value) {
        config.Def(u"ConfigurationDef", {{u"Name", name}, {u"Type", u"Integer"}, {u"Value", value}});
    };
    number(u"Crafting Minimum Craft Time Percent", u"50");
    number(u"Crafting Time Percent Decrease Per Item", u"90");
    number(u"Crafting Skill Percentage from Final", u"40");
    integer(u"Crafting Experience Recipe Level Limit", u"40");
    integer(u"Human Starting Level", u"120");
    integer(u"Zoze Starting Level", u"-3");
    integer(u"Zorod Starting Level", u"12");
    integer(u"Weapon Slot Unlock Aquatic B", u"15");
    ContentTest::CFileWriter traits(u"Vlm.Common.Configuration.Trait");
    traits.Def(u"ConfigurationDef", {{u"Name", u"Tier 1 Character Level"}, {u"Type", u"Integer"}, {u"Value", u"11"}});
    integer(u"Weapon Slot Unlock Terrestrial B", u"7");
    ContentTest::CFileWriter table(u"Vlm.Common.Table");
    Xml::CXmlNode* xp = table.Def(u"TableIntDef", {{u"Name", u"PlayerCraftingExperienceForLevel"}});
    Xml::CXmlNode* data = ContentTest::CFileWriter::Add(xp, u"Data", {});
    // 401 entries, so level 400 at 40000 is the last one and level 401 is past the table.
    for (int level = 0; level <= 400; ++level) {
        const std::string digits = std::to_string(level * 100);
        const std::u16string value(digits.begin(), digits.end());
        ContentTest::CFileWriter::Add(data, u"V", {})->SetValue(value.c_str());
    }
    // The sidekick curve: 0.05 below the centre, 0.5 one below, 1.5 at it,
    // 3.0 above.
    Xml::CXmlNode* curve = ContentTest::CFileWriter::Add(
        table.Def(u"TableFloatDef", {{u"Name", u"SidekickLevelMultipliers"}}), u"Data", {});
    // The centre is index 79, where the real and the effective level are equal, and each level of
    // difference moves one place. The widest difference tested, 80 against 1, lands on index 158,
    // still inside the 160 entries.
    for (int index = 0; index < 160; ++index)
        ContentTest::CFileWriter::Add(curve, u"V", {})->SetValue(index < 78 ? u"0.05" : index == 78 ? u"0.5" : index == 79 ? u"1.5" : u"3.0");
    // The byte vectors are named locals because the files array holds bare pointers into them;
    // they have to live until ContentLoadFiles returns.
    const std::vector<uint8_t> configBytes = config.Bytes(), tableBytes = table.Bytes(), traitBytes = traits.Bytes();
    const ContentFile files[] = {
        {u"Vlm.Common.Configuration", static_cast<uint32_t>(configBytes.size()), configBytes.data()},
        {u"Vlm.Common.Table", static_cast<uint32_t>(tableBytes.size()), tableBytes.data()},
        {u"Vlm.Common.Configuration.Trait", static_cast<uint32_t>(traitBytes.size()), traitBytes.data()},
    };
    return ContentLoadFiles(CONTENT_POOL_COMMON, nullptr, 3, files, {0, nullptr});
}

class CharConstTest : public ::testing::Test {
protected:
    // The context is global, so each test installs its own pool, and TearDown takes it out again
    // before the pool is destroyed with the fixture.
    void SetUp() override { ContentContextSet(&m_content); }
    void TearDown() override { ContentContextSet(nullptr); }

    // A recipe of the given disciplines, base time and minimum rating.
    static CCraftingRecipeDef Recipe(uint32_t disciplines, int32_t timeMs, int32_t minRating, uint32_t type = 0) {
        CCraftingRecipeDef recipe{};
        recipe.m_header.m_contentType = CCraftingRecipeDef::TYPE;
        // Disciplines are bits of the flags: bit n stands for discipline n.
        recipe.m_Flags = disciplines;
        recipe.m_TimeToCraftMs = timeMs;
        recipe.m_RatingRequired = minRating;
        recipe.m_Type = type;
        return recipe;
    }

    // Declared before m_content, so it is already in place while LoadRules runs and is destroyed
    // after the pool.
    TestSupport::CLogLines m_log;
    ContentTest::CPoolContext m_content{LoadRules()};
};

TEST_F(CharConstTest, CraftTimeShrinksByTheStepDownToTheMinimum) {
    const CCraftingRecipeDef recipe = Recipe(0, 1000, 10);
    EXPECT_EQ(1000u, ConstCharCraftTime(&recipe, 0));
    // Each item multiplies the time by 0.9: 1000 * 0.9 = 900, then 900 * 0.9 = 810. The floor is
    // half the base time, 500.
    EXPECT_EQ(900u, ConstCharCraftTime(&recipe, 1));
    EXPECT_EQ(810u, ConstCharCraftTime(&recipe, 2));
    // 0.9^7 falls below 0.5: the minimum holds from there on.
    EXPECT_EQ(500u, ConstCharCraftTime(&recipe, 10));
    EXPECT_EQ(500u, ConstCharCraftTime(&recipe, 1000));
    // A recipe without a base time, or with a negative one, takes none.
    for (const int32_t timeMs : {0, -5}) {
        const CCraftingRecipeDef instant = Recipe(0, timeMs, 10);
        EXPECT_EQ(0u, ConstCharCraftTime(&instant, 0)) << timeMs;
    }
}

TEST_F(CharConstTest, CraftingLevelsComeFromTheExperienceTable) {
    EXPECT_EQ(40000, ConstCharCraftingXpForLevel(400));
    // -1 marks a level past the table, so it cannot be taken for an amount of experience.
    EXPECT_EQ(-1, ConstCharCraftingXpForLevel(401));
    EXPECT_EQ(400u, ConstCharCraftingLevelFromXp(40000));
    // A level is reached at its exact amount: 39999 is one short of 40000 and stays at 399.
    EXPECT_EQ(399u, ConstCharCraftingLevelFromXp(39999));
    EXPECT_EQ(0u, ConstCharCraftingLevelFromXp(0));
    EXPECT_EQ(0u, ConstCharCraftingLevelFromXp(99));
    EXPECT_EQ(1u, ConstCharCraftingLevelFromXp(100));
    EXPECT_EQ(0u, ConstCharCraftingLevelTier(99));
    EXPECT_EQ(1u, ConstCharCraftingLevelTier(100));
    EXPECT_EQ(3u, ConstCharCraftingLevelTier(399));
    EXPECT_EQ(4u, ConstCharCraftingLevelTier(400));
}

TEST_F(CharConstTest, CraftExperienceFallsToNothingAtTheLimit) {
    // The recipe's rating is 20 and the limit is 40 levels, so the reward runs out at 20 + 40 =
    // 60. At the rating itself it is 40% of the 100 step, 40; at level 40, half way, it is 20.
    const CCraftingRecipeDef recipe = Recipe(0, 1000, 20);
    // One level step of the table is 100; the final share is 40%.
    EXPECT_EQ(40u, ConstCharCraftXp(&recipe, 20));
    EXPECT_EQ(20u, ConstCharCraftXp(&recipe, 40));
    EXPECT_EQ(0u, ConstCharCraftXp(&recipe, 60));
    // Below its rating the recipe pays more than 40, so the final share is not an upper limit.
    EXPECT_GT(ConstCharCraftXp(&recipe, 10), 40u);
    EXPECT_EQ(0u, ConstCharCraftXp(&recipe, 400));
}

TEST_F(CharConstTest, RecipeDisciplinesAndMinimumRating) {
    const CCraftingRecipeDef recipe = Recipe(0b10100101, 1000, -1);
    std::vector<uint32_t> disciplines;
    // The caller keeps the place between calls: each call moves index on and returns the next set
    // bit, and CHAR_CRAFTING_DISCIPLINES ends the walk. 0b10100101 has bits 0, 2, 5 and 7.
    uint32_t index = 0;
    for (uint32_t d; (d = ConstCharRecipeNextDiscipline(&recipe, &index)) != CHAR_CRAFTING_DISCIPLINES;)
        disciplines.push_back(d);
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 5, 7}), disciplines);
    EXPECT_TRUE(ConstCharRecipeHasDiscipline(&recipe, 5));
    EXPECT_FALSE(ConstCharRecipeHasDiscipline(&recipe, 8));
    // A recipe that takes its rating from an output item it lacks.
    EXPECT_EQ(0, ConstCharRecipeMinRating(&recipe));
    // The rating of -1 asks for the item's rating; with no item the answer is 0 and a log line,
    // not a stop.
    EXPECT_TRUE(m_log.Has("names no output item"));
}

TEST_F(CharConstTest, StartingLevelStaysWithinOneToEighty) {
    EXPECT_EQ(80u, ConstCharGetStartingLevel(2, false));
    EXPECT_EQ(1u, ConstCharGetStartingLevel(3, false));
    EXPECT_EQ(12u, ConstCharGetStartingLevel(0, false));
    EXPECT_EQ(1u, ConstCharGetStartingLevel(1, false));  // no record
    EXPECT_EQ(1u, ConstCharGetStartingLevel(5, false));
    // The flag overrides the record: race 0 has 12 but starts at 1 when it is set.
    EXPECT_EQ(1u, ConstCharGetStartingLevel(0, true));
}

TEST(CharConst, PersonalityThresholds) {
    struct Case {
        float allure, poise, fervor;
        uint32_t result;
    };
    // A trait standing alone counts by its strength: allure at 0.7 gives 4 and at 0.5 gives 2,
    // poise gives 7 and 5. Two traits at 0.5 have a result for each pair, three give 9, and none
    // gives 1.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 9}, {0.7f, 0.1f, 0.1f, 4}, {0.1f, 0.7f, 0.1f, 7}, {0.1f, 0.1f, 0.7f, 0},
        {0.5f, 0.5f, 0.1f, 3}, {0.5f, 0.1f, 0.5f, 8}, {0.5f, 0.1f, 0.1f, 2}, {0.1f, 0.5f, 0.5f, 6},
        {0.1f, 0.5f, 0.1f, 5}, {0.1f, 0.1f, 0.1f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, ConstCharPersonality(c.allure, c.poise, c.fervor))
            << c.allure << " " << c.poise << " " << c.fervor;
}

TEST(CharConst, SlotConversionsAgree) {
    // Armour indices and slots are each other's inverse.
    for (uint32_t index = 0; index < 17; ++index)
        EXPECT_EQ(index, ConstCharSlotArmorIndex(ConstCharArmorIndexSlot(index))) << index;
    // 59 is the answer for no slot and 17 the answer for no armour index, so the two functions
    // report failure with different numbers. Slot 1 is a back slot and has no armour index.
    EXPECT_EQ(59u, ConstCharArmorIndexSlot(17));
    EXPECT_EQ(17u, ConstCharSlotArmorIndex(1));
    // Every main or off-hand slot of a weapon set leads back to that set, and
    // sets pair up.
    for (uint32_t set = 0; set < 11; ++set) {
        for (uint32_t slot : {ConstCharWeaponSetMainSlot(set), ConstCharWeaponSetOffSlot(set)}) {
            if (slot != 59) {
                EXPECT_EQ(set, ConstCharSlotWeaponSet(slot)) << set;
            }
        }
        const uint32_t other = ConstCharWeaponSetOther(set);
        // 11 means that the set has no partner. Where there is one, going there and back has to
        // return to the start.
        if (other != 11) {
            EXPECT_EQ(set, ConstCharWeaponSetOther(other));
        }
    }
    EXPECT_EQ(3u, ConstCharSlotWeaponSet(28));
    EXPECT_EQ(11u, ConstCharSlotWeaponSet(34));
    // Armour pieces and sets: the one-piece head is the aquatic one.
    EXPECT_EQ(5u, ConstCharArmorPieceSlot(0, 4, 2));
    EXPECT_EQ(0u, ConstCharArmorPieceSlot(0, 4, 1));
    EXPECT_EQ(40u, ConstCharArmorPieceSlot(2, 4, 1));
    EXPECT_EQ(59u, ConstCharArmorPieceSlot(1, 0, 2));
    EXPECT_EQ(17u, ConstCharArmorPieceSlot(1, 4, 2));
    EXPECT_TRUE(ConstCharSlotFitsArmorSet(17, 1, 2));
    EXPECT_FALSE(ConstCharSlotFitsArmorSet(5, 1, 2));
    EXPECT_TRUE(ConstCharSlotFitsArmorSet(30, 3, 2));  // outside the armour slots
    EXPECT_TRUE(ConstCharSlotIsHeadPiece(5));
    EXPECT_FALSE(ConstCharSlotIsHeadPiece(0));
    EXPECT_EQ(1u, ConstCharSlotGatheringType(38));
    EXPECT_EQ(3u, ConstCharSlotGatheringType(40));
    EXPECT_EQ(43u, ConstCharAdjustmentSlot(37));
    EXPECT_EQ(13u, ConstCharItemSlotKind(10));
    EXPECT_EQ(7u, ConstCharItemSlotKind(9));
    EXPECT_EQ(19u, ConstCharItemSlotKindEx(4));
}

TEST(CharConst, CodedNamesOfAttributesProfessionsAndDisciplines) {
    // Builds the coded text expected from these getters: one fixed text id with the word as its
    // literal argument. Comparing whole strings checks the id and the argument together.
    auto literal = [](const wchar* word) {
        return std::u16string(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, word)}));
    };
    EXPECT_EQ(literal(u"CritDamage"), std::u16string(ConstCharAttributeGetText(5)));
    EXPECT_EQ(literal(u"Zedovedo"), std::u16string(ConstCharProfessionGetText(3)));
    // Profession 9 is valid but has an empty name, while 10 stops the program.
    EXPECT_EQ(literal(u""), std::u16string(ConstCharProfessionGetText(9)));
    EXPECT_EQ(literal(u"Weaponsmith"), std::u16string(ConstCharCraftingDisciplineGetText(7)));
    // Recipe types are their keywords in words.
    EXPECT_EQ(literal(u"Amulet"), std::u16string(ConstCharRecipeTypeGetText(0)));
    EXPECT_EQ(literal(u"Ingredient Cooking"), std::u16string(ConstCharRecipeTypeGetText(10)));
    EXPECT_EQ(literal(u"Weapon Bow Long"), std::u16string(ConstCharRecipeTypeGetText(25)));
    EXPECT_EQ(literal(u"Weapon Warhorn"), std::u16string(ConstCharRecipeTypeGetText(42)));
    // An unknown recipe type gives null, unlike the attribute, profession and discipline getters,
    // which stop. A caller has to check for it.
    EXPECT_EQ(nullptr, ConstCharRecipeTypeGetText(43));
    EXPECT_TRUE(TextValidateCoded(ConstCharProfessionGetText(0)));
    // A death test runs the call in a child process, so the test itself goes on. The text is
    // matched as a regular expression, which is why the brackets further down are escaped.
    EXPECT_DEATH(ConstCharAttributeGetText(8), "No valid case for switch variable 'attribute'");
    EXPECT_DEATH(ConstCharProfessionGetText(10), "No valid case for switch variable 'profession'");
    EXPECT_DEATH(ConstCharCraftingDisciplineGetText(8), "No valid case for switch variable 'type'");
    // Trait tiers 1 to 3 are named; tier 0 has no name.
    for (uint32_t tier = 1; tier <= 3; ++tier)
        EXPECT_EQ(std::u16string(TextEncodeId(191357 + tier)), std::u16string(ConstCharTierGetText(tier))) << tier;
    EXPECT_DEATH(ConstCharTierGetText(0), "tierName != TEXTSTRS");
    EXPECT_DEATH(ConstCharTierGetText(4), "tierIndex < arrsize\\(tierIndexToNameLut\\)");
}

TEST(CharConst, NamesKeysAndTables) {
    // The key is one character short of vidirarfemale, and the token of this race and sex is made
    // from the same cut spelling, so the two have to stay alike.
    EXPECT_EQ(std::string("vidirarfemal"), ConstCharSpeciesKey(4, 1));
    // Sex 2 is no sex of a species: the key is then an empty string, while the configuration name
    // without a sex is null.
    EXPECT_EQ(std::string(""), ConstCharSpeciesKey(2, 2));
    EXPECT_EQ(TokenFromStringA("humanfemale"), ConstCharGetSpeciesToken(2, 1));
    EXPECT_EQ(std::u16string(u"Vlm.Common.CharCreateConfig.ZozeFemale"), ConstCharCreateConfigName(3, 1));
    EXPECT_EQ(nullptr, ConstCharCreateConfigName(3, CHAR_SEX_NONE));
    EXPECT_EQ(std::u16string(u"Test"), ConstCharRaceGetName(5));
    EXPECT_EQ(std::u16string(u"Necromancer"), ConstCharProfessionGetName(8));
    EXPECT_EQ(std::u16string(u"Weapon Secondary 2"), ConstCharEquipSlotGetName(32));
    EXPECT_EQ(std::u16string(u"(null)"), ConstCharEquipSlotGetName(10));
    EXPECT_EQ(std::u16string(u"(null)"), ConstCharEquipSlotGetName(33));
    // The kind follows the second level minus the first: -20 gives 0, +1 gives 6, +8 gives 10 and
    // +79 gives 12.
    EXPECT_EQ(0u, ConstCharLevelDifferenceKind(30, 10));
    EXPECT_EQ(6u, ConstCharLevelDifferenceKind(10, 11));
    EXPECT_EQ(10u, ConstCharLevelDifferenceKind(10, 18));
    EXPECT_EQ(12u, ConstCharLevelDifferenceKind(1, 80));
    EXPECT_EQ(0u, ConstCharLevelBracket(9));
    EXPECT_EQ(2u, ConstCharLevelBracket(20));
    EXPECT_EQ(1u, ConstCharLevelBracket5(14));
    EXPECT_FLOAT_NEAR(0.9f, ConstCharGetScaleFactor(0));
    EXPECT_FLOAT_NEAR(1.1f, ConstCharGetScaleFactor(15));
    EXPECT_FLOAT_NEAR(1.0f, ConstCharGetScaleFactor(16));
}

TEST(CharConst, MadlibMaskLeavesOutRaceOrProfession) {
    // Race 2 has bit 2, profession 2 bit 12 and profession 5 bit 11. Bit 13 stands in for the
    // profession bits: with it set, profession 5 passes though its own bit is clear. The race bit
    // is still needed.
    constexpr uint32_t HUMAN = 1u << 2, WARRIOR = 1u << 12, EVERY = 1u << 13;
    EXPECT_TRUE(ConstCharMadlibMaskExcludes(WARRIOR, 2, 2));   // race bit clear
    EXPECT_FALSE(ConstCharMadlibMaskExcludes(HUMAN | WARRIOR, 2, 2));
    EXPECT_TRUE(ConstCharMadlibMaskExcludes(HUMAN | WARRIOR, 2, 5));  // Thief's bit 11 clear
    EXPECT_FALSE(ConstCharMadlibMaskExcludes(HUMAN | EVERY, 2, 5));
}

// Items built by hand: each part points to a record of its name.
class CItems {
public:
    // Typed appends the new part first, so back() is the part of this item. Setting the weight
    // after the item is made still works, since the item holds a pointer to the part and not a
    // copy.
    CItemDef Armor(uint32_t type, uint32_t weight) {
        const CItemDef item = Typed(m_armor, &ARMOR_RECORD, CHAR_ITEM_TYPE_ARMOR, type);
        m_armor.back()->m_WeightClass = weight;
        return item;
    }
    CItemDef Weapon(uint32_t type) { return Typed(m_weapons, &WEAPON_RECORD, CHAR_ITEM_TYPE_WEAPON, type); }
    CItemDef Trinket(uint32_t type) { return Typed(m_trinkets, &TRINKET_RECORD, CHAR_ITEM_TYPE_TRINKET, type); }
    static constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
    static constexpr TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    static constexpr TypeRecord TRINKET_RECORD = {0, u"Trinket", 0, 0, nullptr, 0, nullptr};

private:
    template <typename T>
    static CItemDef Typed(std::vector<std::unique_ptr<T>>& parts, const TypeRecord* record, uint32_t itemType,
                          uint32_t type) {
        // Each part has its own heap block, so its address survives the growth of the vector. The
        // items returned by value borrow that address, which means that CItems has to outlive
        // them.
        parts.push_back(std::make_unique<T>());
        parts.back()->m_record = record;
        parts.back()->m_Type = type;
        CItemDef item{};
        item.m_Type = itemType;
        item.m_TypePart = parts.back().get();
        return item;
    }

    std::vector<std::unique_ptr<CItemArmor>> m_armor;
    std::vector<std::unique_ptr<CItemWeapon>> m_weapons;
    std::vector<std::unique_ptr<CItemTrinket>> m_trinkets;
};

// Asks every slot in ascending order, so the lists expected below have to be sorted too. The null
// says that the reasons are not wanted.
std::vector<uint32_t> SlotsAccepting(const CItemDef& item) {
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (ConstCharSlotAccepts(&item, slot, nullptr))
            slots.push_back(slot);
    return slots;
}

TEST(CharConstEquipment, EachKindFitsItsSlots) {
    CItems items;
    using V = std::vector<uint32_t>;
    // The first number is the piece and the second the weight class, 0 being town clothing. The
    // clothing coat has one slot, while the heavy coat fits three, one of them in the range 40 to
    // 58.
    EXPECT_EQ((V{14}), SlotsAccepting(items.Armor(0, 0)));          // clothing coat
    EXPECT_EQ((V{2, 8, 42}), SlotsAccepting(items.Armor(0, 3)));    // heavy coat
    EXPECT_EQ((V{5, 11, 45}), SlotsAccepting(items.Armor(7, 2)));   // masque, as a helm
    EXPECT_EQ((V{5, 11, 45}), SlotsAccepting(items.Armor(3, 1)));
    EXPECT_EQ((V{17}), SlotsAccepting(items.Armor(7, 0)));
    EXPECT_EQ((V{0, 40}), SlotsAccepting(items.Armor(4, 2)));       // aquatic helm
    EXPECT_EQ((V{24, 25, 48, 49}), SlotsAccepting(items.Weapon(21)));  // trident
    EXPECT_EQ((V{33}), SlotsAccepting(items.Weapon(22)));              // toy
    EXPECT_EQ((V{26}), SlotsAccepting(items.Weapon(18)));              // large bundle
    EXPECT_EQ((V{27, 28, 29, 30, 31, 32, 50, 51, 52, 53}), SlotsAccepting(items.Weapon(16)));  // shield
    // The placement flag and the slot range 40..58 must agree.
    CItemDef coat = items.Armor(0, 3);
    // Reasons are added to what is already there, so the variable is cleared before each check
    // that wants an exact value.
    uint32_t reasons = 0;
    EXPECT_TRUE(ConstCharSlotAccepts(&coat, 42, &reasons));
    // Accepting the slot and having no reason against it are two answers: without the placement
    // flag, bit 7, the coat still fits slot 42 but the reason is set.
    EXPECT_EQ(CHAR_EQUIP_REASON_PLACEMENT, reasons);
    coat.m_Flags = 1u << 7;
    reasons = 0;
    EXPECT_TRUE(ConstCharSlotAccepts(&coat, 42, &reasons));
    EXPECT_EQ(0u, reasons);
    // Neither a back item without its record nor a bag fits anywhere.
    CItemDef bag{};
    bag.m_Type = 2;
    reasons = 0;
    EXPECT_TRUE(SlotsAccepting(bag).empty());
    EXPECT_FALSE(ConstCharSlotAccepts(&bag, 1, &reasons));
    EXPECT_EQ(CHAR_EQUIP_REASON_SLOT, reasons);
    EXPECT_TRUE(ConstCharBackFitsEquipSlot(41, true));
    EXPECT_FALSE(ConstCharBackFitsEquipSlot(41, false));
    EXPECT_TRUE(ConstCharGatherToolFitsEquipSlot(35, 1));
    EXPECT_TRUE(ConstCharGatherToolFitsEquipSlot(38, 1));
    EXPECT_FALSE(ConstCharGatherToolFitsEquipSlot(36, 1));
    EXPECT_FALSE(ConstCharGatherToolFitsEquipSlot(34, 3));  // no such type: no fit, no stop
}

// Every armour piece in town clothing and in armour, every trinket and the
// weapons of the water, the bundles and the hand-less types: the slots each
// fits, all others refused.
TEST(CharConstEquipment, EveryPieceFitsOnlyItsOwnSlots) {
    CItems items;
    using V = std::vector<uint32_t>;
    // An empty list means that no slot takes the item, as for clothing shoulders, the aquatic
    // clothing helm and the unknown trinket type. In this table armour with a weight class has
    // three slots, the last of them in 40 to 58, while a clothing piece has one or none.
    const struct {
        const char* name;
        CItemDef item;
        V slots;
    } cases[] = {
        {"clothing coat", items.Armor(0, 0), {14}},
        {"clothing leggings", items.Armor(1, 0), {18}},
        {"clothing gloves", items.Armor(2, 0), {16}},
        {"clothing helm", items.Armor(3, 0), {17}},
        {"clothing aquatic helm", items.Armor(4, 0), {}},
        {"clothing boots", items.Armor(5, 0), {15}},
        {"clothing shoulders", items.Armor(6, 0), {}},
        {"light leggings", items.Armor(1, 1), {6, 12, 46}},
        {"medium gloves", items.Armor(2, 2), {4, 10, 44}},
        {"heavy boots", items.Armor(5, 3), {3, 9, 43}},
        {"light shoulders", items.Armor(6, 1), {7, 13, 47}},
        {"accessory", items.Trinket(0), {19, 20, 54, 55}},
        {"amulet", items.Trinket(1), {23, 58}},
        {"ring", items.Trinket(2), {21, 22, 56, 57}},
        {"no such trinket", items.Trinket(3), {}},
        {"harpoon", items.Weapon(19), {24, 25, 48, 49}},
        {"speargun", items.Weapon(20), {24, 25, 48, 49}},
        {"small bundle", items.Weapon(17), {26}},
        {"sword", items.Weapon(0), {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"no item in the hand", items.Weapon(23), {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"type 31", items.Weapon(31), {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"type 35, as a short bow", items.Weapon(35), {27, 28, 29, 30, 31, 32, 50, 51, 52, 53}},
        {"type 54, as the toy", items.Weapon(54), {33}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slots, SlotsAccepting(c.item)) << c.name;
    V backs;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (ConstCharBackFitsEquipSlot(slot, true))
            backs.push_back(slot);
    EXPECT_EQ((V{1, 41}), backs);
    // The two lists share no slot, and together they hold each slot that a weapon case above
    // accepts. The aquatic, bundle and toy slots count as main hands.
    V mainHands, offHands;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (ConstCharIsMainHandEquipSlot(slot))
            mainHands.push_back(slot);
        if (ConstCharIsOffHandEquipSlot(slot))
            offHands.push_back(slot);
    }
    EXPECT_EQ((V{24, 25, 26, 27, 28, 29, 31, 33, 48, 49, 50, 52}), mainHands);
    EXPECT_EQ((V{30, 32, 51, 53}), offHands);
    EXPECT_FALSE(ConstCharTrinketFitsEquipSlot(19, nullptr));
    EXPECT_FALSE(ConstCharArmorFitsEquipSlot(2, nullptr));
    EXPECT_FALSE(ConstCharWeaponFitsEquipSlot(29, nullptr));
}

TEST(CharConstEquipment, WeightClassesAndHandsFollowTheProfession) {
    CItems items;
    const CItemDef heavy = items.Armor(0, 3), medium = items.Armor(0, 2), clothing = items.Armor(0, 0);
    EXPECT_TRUE(ConstCharArmorWeightAllowed(1, heavy.GetItemArmor()));
    EXPECT_FALSE(ConstCharArmorWeightAllowed(3, heavy.GetItemArmor()));
    EXPECT_TRUE(ConstCharArmorWeightAllowed(5, medium.GetItemArmor()));
    EXPECT_FALSE(ConstCharArmorWeightAllowed(6, medium.GetItemArmor()));
    EXPECT_TRUE(ConstCharArmorWeightAllowed(8, clothing.GetItemArmor()));
    EXPECT_TRUE(ConstCharIsMainHandEquipSlot(33));
    EXPECT_FALSE(ConstCharIsMainHandEquipSlot(30));
    EXPECT_TRUE(ConstCharIsOffHandEquipSlot(53));
    // A weapon a profession wields in the main hand from some level on, and
    // one it never wields in the off hand.
    uint32_t profession = 0, type = 0, level = 0;
    // Searches the proficiency table for a pair instead of naming one, so the test does not depend
    // on a certain row. The main-hand level has to exceed 1 so that level - 1 is still a real
    // level, and an off-hand level of 0 means never. A level other than 0 ends both loops.
    for (uint32_t p = 1; p <= 8 && !level; ++p)
        for (uint32_t t = 0; t < 17 && !level; ++t)
            if (ConstProficiencyGet(p, t, 0) > 1 && ConstProficiencyGet(p, t, 1) == 0)
                profession = p, type = t, level = ConstProficiencyGet(p, t, 0);
    ASSERT_NE(0u, level);
    const CItemDef weapon = items.Weapon(type);
    uint32_t reasons = 0;
    // One level short refuses slot 29 with the main-hand reason; the exact level is enough.
    EXPECT_EQ(0u, ConstCharCanEquipWeapon(&weapon, 29, level - 1, profession, &reasons));
    EXPECT_EQ(CHAR_EQUIP_REASON_MAIN_HAND, reasons);
    reasons = 0;
    EXPECT_EQ(1u, ConstCharCanEquipWeapon(&weapon, 29, level, profession, &reasons));
    // Slot 50 is the main hand of the second loadout and is not held to the proficiency. Nor is
    // its off hand 51 further down, though the profession never wields the weapon there.
    EXPECT_EQ(1u, ConstCharCanEquipWeapon(&weapon, 50, level - 1, profession, &reasons));  // second loadout
    EXPECT_EQ(0u, ConstCharCanEquipWeapon(&weapon, 30, 80, profession, &reasons));
    EXPECT_EQ(CHAR_EQUIP_REASON_OFF_HAND, reasons);
    EXPECT_EQ(1u, ConstCharCanEquipWeapon(&weapon, 51, 80, profession, nullptr));
    // Other items answer their item type.
    EXPECT_EQ(0u, ConstCharCanEquipWeapon(&heavy, 2, 80, 1, nullptr));
    // A profession the table has no row for (a player whose core stats have
    // not come yet) wields nothing, and says so in the log.
    TestSupport::CLogLines log;
    reasons = 0;
    EXPECT_EQ(0u, ConstCharCanEquipWeapon(&weapon, 29, 80, 0, &reasons));
    EXPECT_EQ(CHAR_EQUIP_REASON_MAIN_HAND, reasons);
    EXPECT_TRUE(log.Has("no weapon proficiency", LOG_ERROR));
}

TEST_F(CharConstTest, WeaponSetsUnlockByLevelAndProfession) {
    struct Case {
        uint32_t profession, level, weaponSet;
        bool unlocked;
    };
    // The fixture's rules put set 5 at level 7 and set 1 at level 15, so 6 and 14 are the last
    // locked levels for profession 1. Professions 3 and 6 are refused certain sets even at level
    // 80, set 4 is open at level 1, and profession 9 is held to no level in the cases here.
    const Case cases[] = {
        {1, 6, 5, false}, {1, 7, 5, true},  {1, 14, 1, false}, {1, 15, 1, true}, {1, 1, 4, true},
        {3, 80, 5, false}, {6, 80, 1, false}, {6, 80, 8, false}, {3, 80, 10, false}, {3, 1, 4, true},
        {9, 1, 5, true},   {9, 1, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unlocked, ConstCharWeaponSetUnlocked(c.profession, c.level, c.weaponSet))
            << "profession " << c.profession << " level " << c.level << " set " << c.weaponSet;
}

TEST_F(CharConstTest, TraitPointsStartAtTheFirstTierLevel) {
    // The first tier is at level 11 in the fixture's rules, so from there on the points are the
    // level minus 10: 11 gives 1 and 80 gives 70.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 0}, {10, 0}, {11, 1}, {80, 70}};
    for (auto [level, points] : cases)
        EXPECT_EQ(points, ConstCharTraitPoints(level)) << level;
}

TEST_F(CharConstTest, SidekickCurveIsReadAroundItsCentreWithinItsLimits) {
    // The index is 79 plus the real level minus the effective one. 80 against 1 reads index 158,
    // whose 3.0 is cut to 2.0; 10 against 20 reads index 69, whose 0.05 is lifted to 0.1.
    EXPECT_FLOAT_NEAR(1.5f, SidekickLevelMultiplier(30, 30));
    EXPECT_FLOAT_NEAR(2.0f, SidekickLevelMultiplier(80, 1));   // 3.0 is capped
    EXPECT_FLOAT_NEAR(0.1f, SidekickLevelMultiplier(10, 20));  // 0.05 is raised
    EXPECT_FLOAT_NEAR(0.5f, SidekickLevelMultiplier(29, 30));
}

// Weapon strength by its scale mode: the direct range at the effective
// level, unscaled; the item's own power relative to the normal power at
// the real level (at most twice), or the normal power at the effective
// level, each scaled by the curve.
TEST_F(CharConstTest, SidekickWeaponStrengthFollowsItsScaleMode) {
    CItems items;
    CItemDef sword = items.Weapon(0);
    sword.m_Rarity = 3;
    // The getter returns a const pointer, but CItems created the part as a mutable object, so
    // writing through the cast is well defined.
    CItemWeapon* weapon = const_cast<CItemWeapon*>(sword.GetItemWeapon());
    auto power = [](uint32_t level) { return ConstItem::GetWeaponPower(3, 0, level, false); };
    // These two checks keep the cases meaningful: at level 80 the power really exceeds twice that
    // of level 10, so the cap is hit, and at 40 it stays under twice that of level 50, so the
    // ratio is used uncapped.
    ASSERT_GT(power(80), 2.0f * power(10));
    ASSERT_LT(power(40), 2.0f * power(50));
    struct Case {
        uint32_t mode, itemLevel, level, effective;
        float power;  // before the curve
        float curve;
    };
    // In the first case level 50 plays at 49, one level of difference, so the curve reads 3.0 and
    // is cut to 2.0. The item's power at 40 is taken relative to the normal at 50 and applied at
    // 49. The other two have equal levels, which is the centre of the curve, 1.5.
    const Case cases[] = {
        {ConstItem::SCALE_ITEM_LEVEL, 40, 50, 49, power(40) / power(50) * power(49), 2.0f},
        {ConstItem::SCALE_ITEM_LEVEL, 80, 10, 10, 2.0f * power(10), 1.5f},  // twice the normal at most
        {ConstItem::SCALE_PLAYER_LEVEL, 80, 30, 30, power(30), 1.5f},
    };
    for (const Case& c : cases) {
        weapon->m_PowerScale = c.mode;
        sword.m_Level = static_cast<int32_t>(c.itemLevel);
        // The curve multiplies the power before the range is made from it; scaling the finished
        // minimum and maximum could round differently.
        const ConstItem::PowerRange want = ConstItem::GetWeaponPowerRange(0, c.curve * c.power);
        const CharWeaponStrength got = SidekickWeaponStrength(c.level, c.effective, &sword);
        EXPECT_EQ(want.min, got.min) << c.mode << " " << c.itemLevel;
        EXPECT_EQ(want.max, got.max) << c.mode << " " << c.itemLevel;
    }
    // With the manual scale the result is the plain range at level 20, though the curve for 30
    // against 20 would have given 2.0.
    weapon->m_PowerScale = ConstItem::SCALE_MANUAL;
    const ConstItem::PowerRange direct = ConstItem::GetItemPowerRange(&sword, 20, false);
    const CharWeaponStrength got = SidekickWeaponStrength(30, 20, &sword);
    EXPECT_EQ(direct.min, got.min);
    EXPECT_EQ(direct.max, got.max);
    // Not a weapon: no strength.
    CItemDef coat = items.Armor(0, 3);
    const CharWeaponStrength none = SidekickWeaponStrength(30, 30, &coat);
    EXPECT_EQ(0, none.min);
    EXPECT_EQ(0, none.max);
}

// A weapon's defence (a shield's) scales by its own record's mode; a mode
// past the known ones reads the defence at the effective level, scaled.
TEST_F(CharConstTest, SidekickDefenseOfWeaponsAndOtherModes) {
    CItems items;
    CItemDef shield = items.Weapon(16);
    shield.m_Rarity = 3;
    shield.m_Level = 40;
    const_cast<CItemWeapon*>(shield.GetItemWeapon())->m_DefenseScale = ConstItem::SCALE_ITEM_LEVEL;
    // Three defences are needed: the item's own, the normal at the real level 50 and the normal at
    // the effective level 49. own / atLevel is the item's strength relative to the normal; it is
    // carried over to level 49, doubled by the curve and rounded up.
    const float own = static_cast<float>(ConstItem::GetItemDefense(&shield, 40));
    const float atLevel = static_cast<float>(ConstItem::GetItemDefenseAtLevel(50, &shield));
    const float atEffective = static_cast<float>(ConstItem::GetItemDefenseAtLevel(49, &shield));
    ASSERT_GT(own, 0.0f);
    ASSERT_LT(own, 2.0f * atLevel);
    EXPECT_EQ(static_cast<uint32_t>(std::ceil(2.0f * own / atLevel * atEffective)),
              SidekickItemDefense(50, 49, &shield));
    CItemDef coat = items.Armor(0, 3);
    coat.m_Rarity = 3;
    const_cast<CItemArmor*>(coat.GetItemArmor())->m_DefenseScale = ConstItem::SCALE_PLAYER_LEVEL;
    const float coatAtEffective = static_cast<float>(ConstItem::GetItemDefense(&coat, 30));
    ASSERT_GT(coatAtEffective, 0.0f);
    EXPECT_EQ(static_cast<uint32_t>(std::ceil(1.5f * coatAtEffective)), SidekickItemDefense(30, 30, &coat));
    // A direct item is not scaled by the curve; no defence stays none.
    const_cast<CItemArmor*>(coat.GetItemArmor())->m_DefenseScale = ConstItem::SCALE_MANUAL;
    // If the curve applied, 1.5 * 17 = 25.5 would round up to 26 instead of the 17 expected.
    const_cast<CItemArmor*>(coat.GetItemArmor())->m_Defense = 17;
    EXPECT_EQ(17u, SidekickItemDefense(30, 30, &coat));
    const_cast<CItemArmor*>(coat.GetItemArmor())->m_Defense = 0;
    EXPECT_EQ(0u, SidekickItemDefense(30, 30, &coat));
    CItemDef sword = items.Weapon(0);
    const_cast<CItemWeapon*>(sword.GetItemWeapon())->m_DefenseScale = ConstItem::SCALE_ITEM_LEVEL;
    // The sword has no defence to begin with, and neither the curve nor the rounding up may make
    // one out of 0.
    ASSERT_EQ(0, ConstItem::GetItemDefense(&sword, 1));
    EXPECT_EQ(0u, SidekickItemDefense(30, 30, &sword));
}

TEST(CharConstSidekick, WithoutTheCurveTheMultiplierIsOne) {
    TestSupport::CLogLines log;
    EXPECT_FLOAT_NEAR(1.0f, SidekickLevelMultiplier(80, 20));
}

TEST(CharConstSidekick, RelativeDefenseKeepsAtMostTwiceTheNormal) {
    TestSupport::CLogLines log;
    CItems items;
    CItemDef strong = items.Armor(0, 3);
    const_cast<CItemArmor*>(strong.GetItemArmor())->m_DefenseScale = ConstItem::SCALE_ITEM_LEVEL;
    strong.m_Level = 80;
    // Level 10 plays at 20, so the normal is read at 20. The level 80 item is far above the normal
    // of level 10, so its ratio is held to 2, and with no curve loaded the multiplier is 1.
    const float normal = static_cast<float>(ConstItem::GetItemDefenseAtLevel(20, &strong));
    ASSERT_GT(normal, 0.0f);
    EXPECT_EQ(static_cast<uint32_t>(std::ceil(2.0f * normal)), SidekickItemDefense(10, 20, &strong));
    // A direct item reads its own defence at the effective level, unscaled.
    CItemDef manual = items.Armor(0, 3);
    const_cast<CItemArmor*>(manual.GetItemArmor())->m_Defense = 17;
    EXPECT_EQ(17u, SidekickItemDefense(80, 20, &manual));
    // Neither armour nor weapon, or a weapon without its record.
    CItemDef bag{};
    bag.m_Type = 2;
    EXPECT_EQ(0u, SidekickItemDefense(10, 20, &bag));
    CItemDef broken{};
    broken.m_Type = CHAR_ITEM_TYPE_WEAPON;
    EXPECT_EQ(0u, SidekickItemDefense(10, 20, &broken));
    const CharWeaponStrength none = SidekickWeaponStrength(10, 20, &broken);
    EXPECT_EQ(0, none.min);
    EXPECT_EQ(0, none.max);
    EXPECT_EQ(1u, log.Count("has no weapon record", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("no armour or weapon record", LOG_ERROR));  // the broken weapon's, not the bag's
}

// The wearer rules: each failing rule adds its reason; armour answers its
// weight check, every other item its item type.
TEST(CharConstEquipment, CanEquipItemAddsAReasonPerFailingRule) {
    // The sex bits run against the sex numbers: MALE_ONLY is bit 1 though male is 0, and
    // FEMALE_ONLY is bit 0 though female is 1.
    constexpr uint32_t WARRIOR_ONLY = 16384, FIRST_RACE_ONLY = 4, MALE_ONLY = 2, FEMALE_ONLY = 1;
    CItems items;
    const auto with = [](CItemDef item, int32_t itemLevel, uint32_t restrictions) {
        item.m_Level = itemLevel;
        item.m_RestrictionFlags = restrictions;
        return item;
    };
    // A race of CHAR_RACES and a sex of CHAR_SEXES count as failing even on an item without
    // restrictions, and so do professions 0 and 9 for armour.
    const struct {
        const char* name;
        CItemDef item;
        uint32_t level, profession, race, sex;
        // The result and the reasons are separate answers. Armour above the level returns 1 and
        // still reports the level, and a trinket returns its item type even when the race or sex
        // fails, so the result alone does not tell whether the item may be worn.
        uint32_t result, reasons;
    } cases[] = {
        {"heavy coat on a heavy profession", items.Armor(0, 3), 10, 2, 1, 0, 1, 0},
        {"heavy coat on a light profession", items.Armor(0, 3), 10, 6, 1, 0, 0, CHAR_EQUIP_REASON_WEIGHT},
        {"heavy coat on the first profession", items.Armor(0, 3), 10, 1, 1, 0, 1, 0},
        {"light coat on the last profession", items.Armor(0, 1), 10, 8, 1, 0, 1, 0},
        {"armour on a monster", items.Armor(0, 0), 10, 9, 1, 0, 0, CHAR_EQUIP_REASON_PROFESSION},
        {"trinket without core stats", items.Trinket(2), 10, 2, CHAR_RACES, CHAR_SEXES, CHAR_ITEM_TYPE_TRINKET,
         CHAR_EQUIP_REASON_RACE | CHAR_EQUIP_REASON_SEX},
        {"clothing on a light profession", items.Armor(0, 0), 10, 6, 1, 0, 1, 0},
        {"armour above the level", with(items.Armor(0, 3), 11, 0), 10, 2, 1, 0, 1, CHAR_EQUIP_REASON_LEVEL},
        {"armour at the level", with(items.Armor(0, 3), 10, 0), 10, 2, 1, 0, 1, 0},
        {"armour before the profession is known", items.Armor(0, 3), 10, 0, 1, 0, 0, CHAR_EQUIP_REASON_PROFESSION},
        {"weapon of another profession", with(items.Weapon(0), 0, WARRIOR_ONLY), 10, 3, 1, 0, CHAR_ITEM_TYPE_WEAPON,
         CHAR_EQUIP_REASON_PROFESSION},
        {"weapon of its profession", with(items.Weapon(0), 0, WARRIOR_ONLY), 10, 2, 1, 0, CHAR_ITEM_TYPE_WEAPON, 0},
        {"trinket of another race", with(items.Trinket(2), 0, FIRST_RACE_ONLY), 10, 2, 1, 0, CHAR_ITEM_TYPE_TRINKET,
         CHAR_EQUIP_REASON_RACE},
        {"trinket of its race", with(items.Trinket(2), 0, FIRST_RACE_ONLY), 10, 2, 0, 0, CHAR_ITEM_TYPE_TRINKET, 0},
        {"male only, worn by a female", with(items.Trinket(2), 0, MALE_ONLY), 10, 2, 1, 1, CHAR_ITEM_TYPE_TRINKET,
         CHAR_EQUIP_REASON_SEX},
        {"male only, worn by a male", with(items.Trinket(2), 0, MALE_ONLY), 10, 2, 1, 0, CHAR_ITEM_TYPE_TRINKET, 0},
        {"every rule failing", with(items.Weapon(0), 30, WARRIOR_ONLY | FIRST_RACE_ONLY | FEMALE_ONLY), 5, 3, 1, 0,
         CHAR_ITEM_TYPE_WEAPON,
         CHAR_EQUIP_REASON_LEVEL | CHAR_EQUIP_REASON_PROFESSION | CHAR_EQUIP_REASON_RACE | CHAR_EQUIP_REASON_SEX},
    };
    for (const auto& c : cases) {
        uint32_t reasons = CHAR_EQUIP_REASON_SLOT;  // earlier reasons stay
        EXPECT_EQ(c.result, ConstCharCanEquipItem(&c.item, c.level, c.profession, c.race, c.sex, &reasons)) << c.name;
        EXPECT_EQ(CHAR_EQUIP_REASON_SLOT | c.reasons, reasons) << c.name;
    }
}

TEST(CharConstEquipment, WeaponSetHandsAndRequirements) {
    // slot, partner hand, same hand of the other set
    const uint32_t hands[][3] = {{29, 30, 31}, {30, 29, 32}, {31, 32, 29}, {32, 31, 30}, {50, 51, 52},
                                 {51, 50, 53}, {52, 53, 50}, {53, 52, 51}, {24, 59, 59}, {26, 59, 59},
                                 {33, 59, 59}, {49, 59, 59}};
    // 59 means that there is no such slot: the aquatic, bundle and toy slots have neither partner
    // nor counterpart. For the others both relations are mutual, as 29 with 30 and 29 with 31
    // show.
    for (const auto& h : hands) {
        EXPECT_EQ(h[1], PartnerHandSlot(h[0])) << h[0];
        EXPECT_EQ(h[2], OtherSetSlot(h[0])) << h[0];
    }
    EXPECT_EQ(59u, PartnerHandSlot(2));
    EXPECT_TRUE(ConstCharIsSkillEquipSlot(36));
    EXPECT_TRUE(ConstCharIsSkillEquipSlot(48));
    EXPECT_FALSE(ConstCharIsSkillEquipSlot(37));
    EXPECT_FALSE(ConstCharIsSkillEquipSlot(23));
    CItems items;
    const CItemDef greatsword = items.Weapon(6), sword = items.Weapon(0), coat = items.Armor(0, 3);
    EXPECT_TRUE(ConstCharItemDefIsTwoHandedWeapon(&greatsword));
    EXPECT_FALSE(ConstCharItemDefIsTwoHandedWeapon(&sword));
    EXPECT_FALSE(ConstCharItemDefIsTwoHandedWeapon(&coat));
    // required, actual, met
    const uint32_t requirements[][3] = {{23, 5, 1}, {23, 23, 1}, {24, 23, 1}, {24, 24, 1},
                                        {24, 0, 0}, {5, 5, 1},   {5, 6, 0},   {5, 23, 0}};
    // Requirement 23 is met with 5 and with 23, requirement 24 with 23 and 24 but not with 0, and
    // requirement 5 with 5 but not with 6 or 23.
    for (const auto& r : requirements)
        EXPECT_EQ(r[2] != 0, WeaponTypeRequirementMet(r[0], r[1])) << r[0] << " " << r[1];
}

TEST(CharConstAppearance, SlidersTakeTheirBytesIntoTheirKeys) {
    static constexpr TypeRecord SLIDER_RECORD = {0, u"CharCreateConfigControlSlider", 0, 0, nullptr, 0, nullptr};
    CCharCreateConfigControlSlider sliders[5]{};
    CCharCreateConfigOption options[6]{};
    // Adjustment numbers are not byte positions: 0, 1, 2, 3 and 23 read bytes 0, 2, 3, 4 and 28.
    // The range makes a byte v worth 1 + 2 * v / 4.
    auto slider = [&](uint32_t i, uint32_t adjustment, uint64_t boneScale, uint64_t morph) {
        sliders[i].m_record = &SLIDER_RECORD;
        sliders[i].m_Increments = 4;
        sliders[i].m_Range[0] = 1.0f;
        sliders[i].m_Range[1] = 3.0f;
        sliders[i].m_TokenBoneScale = boneScale;
        sliders[i].m_TokenMorph = morph;
        options[i].m_Type = 2;
        options[i].m_AdjustmentType = adjustment;
        options[i].m_TypePart = &sliders[i];
    };
    // With both keys given the bone scale wins; 0x99 does not show up in the result.
    slider(0, 0, 0x11, 0x99);  // position 0, keyed by its bone scale
    slider(1, 1, 0, 0x22);     // position 2, keyed by its morph
    slider(2, 23, 0, 0);       // position 28: its own field
    slider(3, 2, 0x11, 0);     // position 3, the first key again
    slider(4, 3, 0, 0);        // position 4 without a key: skipped
    options[5].m_Type = 1;     // not a slider
    // The last three options sit in a submenu of the outer group, so the walk has to go down one
    // menu to find them.
    const CCharCreateConfigOption* inner[] = {&options[3], &options[4], &options[5]};
    const CCharCreateConfigOption* outer[] = {&options[0], &options[1], &options[2]};
    CCharCreateConfigOptionGroup innerGroup{}, outerGroup{};
    innerGroup.m_Option = {inner, 3};
    const CCharCreateConfigOptionGroup* innerGroups[] = {&innerGroup};
    CCharCreateConfigSubMenu menu{};
    menu.m_OptionGroup = {innerGroups, 1};
    outerGroup.m_Option = {outer, 3};
    outerGroup.m_SubMenu = &menu;
    const CCharCreateConfigOptionGroup* mainGroups[] = {&outerGroup};
    CCharCreateConfigDef config{};
    config.m_header.m_contentType = CCharCreateConfigDef::TYPE;
    config.m_MainGroup = {mainGroups, 1};

    uint8_t compact[CHAR_APPEARANCE_BYTES] = {};
    // Byte 0 at 2 gives key 0x11 the value 2.0 first; byte 3 at 0 then gives it 1.0. Byte 2 at 4
    // gives key 0x22 the value 3.0, and byte 28 at 1 gives 1.5.
    compact[0] = 2;
    compact[2] = 4;
    compact[28] = 1;
    compact[3] = 0;
    TestSupport::CLogLines log;
    CharAppearanceOptions out;
    ConstCharApplyAppearanceOptions(&config.m_header, compact, &out);
    // Two entries from three keyed sliders: a key met again overwrites its value and adds no
    // second entry.
    ASSERT_EQ(2u, out.keyed.Count());
    EXPECT_EQ(0x11u, out.keyed[0].key);
    EXPECT_FLOAT_NEAR(1.0f, out.keyed[0].value);  // position 3 came last
    EXPECT_EQ(0x22u, out.keyed[1].key);
    EXPECT_FLOAT_NEAR(3.0f, out.keyed[1].value);
    // Position 28 has no key but a field of its own, so it is neither among the keyed values nor
    // logged as a slider without key.
    EXPECT_FLOAT_NEAR(1.5f, out.ownValue);
    EXPECT_EQ(1u, log.Count("without key", LOG_ERROR));
    EXPECT_TRUE(log.Has("No valid case for switch variable 'appearance'", LOG_ERROR));
    // A group that holds itself stops at the depth limit.
    innerGroup.m_SubMenu = &menu;
    // The inner group now leads back to the menu that holds it. Without the depth limit the walk
    // would never end.
    ConstCharApplyAppearanceOptions(&config.m_header, compact, &out);
    EXPECT_TRUE(log.Has("nest deeper", LOG_ERROR));
}

}  // namespace


namespace {

// Configuration records by name; each names a definition of one type.
class CBiographyContent final : public Content::IContext {
public:
    // The value carries the definition's type next to its address as a 64-bit number. The type is
    // what lets a query for a companion turn down a record that names an item.
    void Name(const wchar* name, uint32_t type, const IContentDef* def) {
        CConfigurationDef& config = m_configs[name];
        config.m_header.m_contentType = CConfigurationDef::TYPE;
        config.m_Value = ContentVariantMakeU64(type, reinterpret_cast<uint64_t>(def));
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        auto found = m_configs.find(name.str ? name.str : u"");
        return type == CConfigurationDef::TYPE && found != m_configs.end() ? &found->second.m_header : nullptr;
    }

private:
    // A map keeps its nodes in place, so headers handed out earlier stay valid as more names are
    // added.
    std::map<std::u16string, CConfigurationDef> m_configs;
};

TEST(CharConstBiography, AnswersGiveTheCompanionAndItemsTheConfigurationNames) {
    CCompanionDef bear{};
    bear.m_header.m_contentType = CCompanionDef::TYPE;
    CItemDef staff{};
    staff.m_header.m_contentType = CItemDef::TYPE;
    CBiographyContent content;
    // A human dedera's answers at level 3; the fourth answer's companion
    // record names an item.
    content.Name(u"Vlm.Common.Configuration.Level 3 Human Dedera Madlib 2 Companion", CCompanionDef::TYPE, &bear.m_header);
    content.Name(u"Vlm.Common.Configuration.Level 3 Human Dedera Madlib 4 Companion", CItemDef::TYPE, &staff.m_header);
    content.Name(u"Vlm.Common.Configuration.Level 3 Human Dedera Madlib 1 Item", CItemDef::TYPE, &staff.m_header);
    content.Name(u"Vlm.Common.Configuration.Level 3 Human Dedera Story 2 Chest", CItemDef::TYPE, &staff.m_header);
    ContentContextSet(&content);
    TestSupport::CLogLines log;
    constexpr uint32_t HUMAN = 2, DEDERA = 4, CHEST = 2;
    // The answer's place counts from 1 in the key; another level, race or
    // place has no record, and a record of another type gives nothing.
    EXPECT_EQ(&bear.m_header, ConstCharGetCompanionConfig(3, HUMAN, 1));
    // Answer 0 looks for Madlib 1 Companion, which has no record. Answer 3 further down looks for
    // Madlib 4 Companion, which exists but names an item.
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(3, HUMAN, 0));
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(4, HUMAN, 1));
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(3, 1, 1));
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(3, HUMAN, 3));
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(3, CHAR_RACES, 1));
    EXPECT_EQ(nullptr, ConstCharGetCompanionConfig(3, CHAR_RACES + 1, 1));

    // For the profession kind the key is Madlib and index + 1, whatever the slot. For the race
    // kind it is Story, index + 1 and the slot's name, so index 1 with the chest finds Story 2
    // Chest. The index 0xFFFFFFFF plus one wraps to 0 in 32 bits, a place that has no record.
    struct Case {
        uint32_t kind, slot, profession, index;
        bool found;
    } cases[] = {
        {CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, DEDERA, 0, true},
        {CHAR_BIOGRAPHY_PROFESSION, CHEST, DEDERA, 0, true},  // the profession's item has no slot
        {CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, DEDERA, 1, false},
        {CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, 5, 0, false},
        {CHAR_BIOGRAPHY_RACE, CHEST, DEDERA, 1, true},
        {CHAR_BIOGRAPHY_RACE, CHEST, DEDERA, 0, false},
        {CHAR_BIOGRAPHY_RACE, 3, DEDERA, 1, false},
        {CHAR_BIOGRAPHY_RACE, CHAR_EQUIP_SLOT_NONE, DEDERA, 1, false},
        {CHAR_BIOGRAPHY_RACE, CHEST, 0, 1, false},
        {CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, DEDERA, 0xFFFFFFFFu, false},
        {CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, CHAR_PROFESSION_MONSTER, 0, false},
        {CHAR_BIOGRAPHY_RACE, CHEST, CHAR_PROFESSIONS + 2, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found ? &staff.m_header : nullptr,
                  ConstCharGetMadlibItem(c.kind, c.slot, HUMAN, c.profession, 3, c.index))
            << c.kind << " " << c.slot << " " << c.profession << " " << c.index;
    EXPECT_EQ(nullptr, ConstCharGetMadlibItem(CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE, CHAR_RACES + 1, DEDERA, 3, 0));
    // Answers without an item are usual: nothing is logged for them.
    EXPECT_EQ(0u, log.Count("", LOG_ERROR));
    // The content is a local, so the context has to let go of it before it is destroyed.
    ContentContextSet(nullptr);
}

TEST(CharConstBiography, SkillPointsProgressIsLookedUpWithoutAnErrorLine) {
    CProgressDef progress{};
    progress.m_header.m_contentType = CProgressDef::TYPE;
    class CProgressContent final : public Content::IContext {
    public:
        const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
            return type == CProgressDef::TYPE && name.str &&
                           std::u16string(name.str) == u"Vlm.Common.Progress.Progress Skill Points"
                       ? def
                       : nullptr;
        }
        const IContentDef* def = nullptr;
    } content;
    TestSupport::CLogLines log;
    // Three states follow in turn: no content, content without the progress, and content with it.
    // The first has to be tried before the context is installed.
    EXPECT_EQ(nullptr, ConstCharGetSkillPointsProgress());  // no content
    ContentContextSet(&content);
    EXPECT_EQ(nullptr, ConstCharGetSkillPointsProgress());
    content.def = &progress.m_header;
    EXPECT_EQ(&progress.m_header, ConstCharGetSkillPointsProgress());
    EXPECT_EQ(0u, log.Count("", LOG_ERROR));
    ContentContextSet(nullptr);
}

class CLoadoutContent final : public Content::IContext {
public:
    // Knows one configuration, that of race 2 and sex 1; another type, another name or a null name
    // gives null.
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        return type == CCharCreateConfigDef::TYPE && name.str && std::u16string(name.str) == ConstCharCreateConfigName(2, 1)
                   ? config
                   : nullptr;
    }
    const IContentDef* config = nullptr;
};

TEST(CharConstBiography, LoadoutsAreTheFirstOfTheProfessionAtTheLevel) {
    // Loadouts 2 and 3 share level 2 and profession 3, so the test can tell the first match from a
    // later one.
    CCharLoadoutDef loadouts[5]{};
    const int32_t levels[] = {1, 2, 2, 2, 7};
    const uint32_t professions[] = {3, 4, 3, 3, 3};
    ContentRef refs[5]{};
    for (int i = 0; i < 5; ++i) {
        loadouts[i].m_header.m_contentType = CCharLoadoutDef::TYPE;
        loadouts[i].m_Level = levels[i];
        loadouts[i].m_Profession = professions[i];
        refs[i].ptr = &loadouts[i].m_header;
    }
    CCharCreateConfigDef config{};
    config.m_header.m_contentType = CCharCreateConfigDef::TYPE;
    // The two lists overlap over one array: the ordinary one holds loadouts 0 to 3 and the PvP one
    // 1 to 4. For profession 3 the PvP list thus starts with loadout 1, of profession 4, which has
    // to be skipped to reach loadout 2.
    config.m_Loadout = {refs, 4};
    config.m_PvpLoadout = {refs + 1, 4};
    CLoadoutContent content;
    content.config = &config.m_header;
    ContentContextSet(&content);
    EXPECT_EQ(&loadouts[2].m_header, ConstCharGetLoadout(2, 3, 1, 2));
    EXPECT_EQ(&loadouts[1].m_header, ConstCharGetLoadout(2, 4, 1, 2));
    EXPECT_EQ(&loadouts[0].m_header, ConstCharGetLoadout(2, 3, 1, 1));
    // Profession 4 has a loadout at level 2 but none at 1, and there is no fallback to another
    // level.
    EXPECT_EQ(nullptr, ConstCharGetLoadout(2, 4, 1, 1));
    EXPECT_EQ(nullptr, ConstCharGetLoadout(2, 3, 1, 7));  // listed only for PvP
    // PvP loadouts go by the profession alone.
    EXPECT_EQ(&loadouts[2].m_header, ConstCharGetPvpLoadout(2, 3, 1));
    EXPECT_EQ(&loadouts[1].m_header, ConstCharGetPvpLoadout(2, 4, 1));
    EXPECT_EQ(nullptr, ConstCharGetPvpLoadout(2, 5, 1));
    {
        TestSupport::CLogLines log;
        EXPECT_EQ(nullptr, ConstCharGetLoadout(1, 3, 1, 2));  // no configuration for the race
    }
    ContentContextSet(nullptr);
}

}  // namespace
