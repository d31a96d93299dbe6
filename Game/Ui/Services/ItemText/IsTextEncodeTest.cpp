// Item texts for a controlled player character of the character module:
// names, attribute lines, type lines, requirements, weapon strength,
// upgrade bonuses and crafting disciplines, compared with the coded texts
// built from the same text ids.

#include "Game/Ui/Services/ItemText/IsTextEncode.h"

#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ConstTables.h"
#include "Game/Item/ItemRarity.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Content;
using std::u16string;

// Expected texts are compared as coded strings, not as displayed text, so wherever the encoder
// starts a block from this id the expectation has to start from it too, even though nothing
// follows from it for a reader.
constexpr uint32_t EMPTY = 49789;
constexpr uint32_t SEPARATOR = 49801;
// The fixture's default profession. Some tests spell its consequences out as literals, such as the
// restriction bit 0x80 and ConstCharProfessionGetText(3), so a change here has to be carried into
// them.
constexpr uint32_t PROFESSION = 3;

// Copies a pooled text so that comparisons look at contents instead of pointers. Null turns into
// the empty string, so a null result and a coded text of length zero cannot be told apart here.
u16string Str(const wchar* coded) {
    return coded ? u16string(coded) : u16string();
}
const wchar* Id(uint32_t id) {
    return TextEncodeId(id);
}
// Sep closes a part and Join puts the next coded text behind it, so the nested expectations read
// from the inside out: Join(Sep(a), b) is a, separator, b.
const wchar* Sep(const wchar* text) {
    return TextAppendId(text, SEPARATOR);
}
const wchar* Join(const wchar* a, const wchar* b) {
    return TextAppendLiteral(a, b);
}
// For raw characters such as ", " or a colour tag, which have to travel as a string parameter of a
// text id. Join takes text that is already coded and would not do for them.
const wchar* Markup(const wchar* text, const wchar* literal) {
    return TextAppendIdArgs(text, 49787, {TextParamString(7, literal)});
}

// Ratings by item definition and discipline; none for others.
class CMaterials final : public Ui::ICraftingMaterialManager {
public:
    // Registers the object for as long as it is in scope. The destructor sets null and does not
    // restore an earlier manager, so two of these must not be nested.
    CMaterials() { UiSetCraftingMaterialManager(this); }
    ~CMaterials() override { UiSetCraftingMaterialManager(nullptr); }
    // Only the value 0xFFFFFFFF means "not used". A rating of 0 still counts as used, which the
    // ore's entry {ore, 5, 0} relies on.
    bool IsUsedByDiscipline(const CItemDef* material, uint32_t discipline) const override {
        return GetMinRating(material, discipline) != 0xFFFFFFFFu;
    }
    // Searches in insertion order, so with two entries for the same material and discipline the
    // first one wins.
    uint32_t GetMinRating(const CItemDef* material, uint32_t discipline) const override {
        for (const auto& r : ratings)
            if (r.material == material && r.discipline == discipline)
                return r.rating;
        return 0xFFFFFFFFu;
    }
    // One entry for any discipline is enough. Pushing a rating for a definition in the middle of a
    // test therefore turns it into a crafting material from the next call on.
    bool IsCraftingMaterial(const CItemDef* material) const override {
        for (const auto& r : ratings)
            if (r.material == material)
                return true;
        return false;
    }
    struct Rating {
        const CItemDef* material;
        uint32_t discipline;
        uint32_t rating;
    };
    // Filled by the test after construction. Entries match by definition pointer, so a second
    // definition with equal contents has no ratings.
    std::vector<Rating> ratings;
};

// Gives each test a finished character under player control, with profession 3 and level 10, plus
// builders for definitions, items and bonus sets. The fixture owns what the builders make, so
// tests pass raw pointers around freely until they end.
class ItemTextTest : public testing::Test {
protected:
    // The order matters: the player exists before the character it controls, core stats and
    // inventory are created before Finalize, and Stats() is used only after CreateCoreStats has
    // succeeded. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        ASSERT_TRUE(character->CreateCoreStats());
        ASSERT_TRUE(character->CreateInventory());
        ASSERT_TRUE(character->Finalize());
        player->TakeControl(character);
        ASSERT_EQ(character, context->GetControlledCharacter());
        Stats()->SetProfessionValue(PROFESSION);
        SetLevel(10);
    }
    CharClient::CCoreStats* Stats() { return character->GetCoreStats(); }
    // Sets the level and the effective level together, so a text that reads either one sees the
    // same number. The ASSERTs leave only this helper when they fail; the calling test goes on.
    void SetLevel(uint32_t level) {
        ASSERT_TRUE(Stats()->SetLevel(level));
        ASSERT_TRUE(Stats()->SetEffectiveLevel(level));
    }
    // Rarity 1 adds no part of its own to the type line, so expectations for these definitions can
    // begin directly with the type. Compare the coat of rarity 4, whose line has a further id in
    // front.
    CItemDef* Basic(CItemDef* def) {
        def->m_Rarity = 1;
        return def;
    }
    // A weapon with a fixed strength range and no damage type.
    CItemDef* Weapon(uint32_t type, int32_t min, int32_t max, uint32_t damageType = 5) {
        CItemDef* def = Basic(defs.Weapon(type));
        auto* weapon = const_cast<CItemWeapon*>(def->GetItemWeapon());
        // With the manual scale the two powers appear in the text as given, whatever the level:
        // Weapon(0, 20, 30) shows 20 and 30. Expected ranges can then be written down as plain
        // numbers.
        weapon->m_PowerScale = ConstItem::SCALE_MANUAL;
        weapon->m_Power[0] = min;
        weapon->m_Power[1] = max;
        // The default of 5 is a damage type without a name in the strength line, so tests about
        // the range alone need not expect the extra part.
        weapon->m_DamageType = damageType;
        return def;
    }
    // The vector holds pointers, so the returned item stays where it is when later calls make the
    // vector grow.
    CharTest::CFakeItem* NewItem(uint32_t id, const CItemDef* def) {
        m_items.push_back(std::make_unique<CharTest::CFakeItem>(id, def));
        return m_items.back().get();
    }
    // A bonus set of tiers with tooltip texts 900, 901, ...
    void GiveTiers(const CItemDef* component, uint32_t count) {
        auto* crest = const_cast<CItemCrestDef*>(ContentDefCast<CItemCrestDef>(defs.CrestOf(component)));
        // A later call may reallocate the outer vector, but a moved inner vector keeps its buffer,
        // so the pointers already stored in earlier bonus sets remain valid.
        auto& list = m_tierLists.emplace_back();
        for (uint32_t i = 0; i < count; ++i) {
            auto& tier = m_tiers.emplace_back(std::make_unique<CItemCrestTier>());
            tier->m_TextToolTip = 900 + i;
            list.push_back(tier.get());
        }
        // Has to come after the loop. Each push_back may move the list's buffer, and a pointer
        // taken earlier would then dangle.
        crest->m_Tier = {list.data(), count};
    }
    const CItemCrestDef* BonusSet(const CItemDef* component) {
        return ContentDefCast<CItemCrestDef>(defs.CrestOf(component));
    }
    // The first one-handed weapon type that the profession wields in the
    // main hand and the off hand as asked (any level); 23 when none.
    static uint32_t FindType(uint32_t profession, bool main, bool off) {
        // Relies on the table storing 0 for a hand that the profession never wields. Both hands
        // must match exactly: FindType(p, true, false) skips a type that also works in the off
        // hand.
        for (uint32_t type = 0; type < 23; ++type) {
            if (ConstItem::WeaponTypeIsTwoHanded(type))
                continue;
            if ((ConstProficiencyGet(profession, type, 0) != 0) == main &&
                (ConstProficiencyGet(profession, type, 1) != 0) == off)
                return type;
        }
        // One past the last type, 22. Callers check the result with ASSERT_LT(type, 23u) before
        // building a weapon from it.
        return 23;
    }

    // Members are destroyed in reverse order. Definitions, items and tiers are declared before the
    // context and so outlive it, including the items a test has equipped on the character.
    CharTest::CItemDefs defs;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> m_items;
    std::vector<std::unique_ptr<CItemCrestTier>> m_tiers;
    std::vector<std::vector<const CItemCrestTier*>> m_tierLists;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    // Both are created through the context in SetUp and are not deleted by the fixture.
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;
};

TEST_F(ItemTextTest, StatLinesFormatAndCompare) {
    // Four outcomes are covered. No comparison or equal values give the plain line. When one side
    // is 0 the text is 47853, red for a lost attribute and green for a gained one. When both are
    // above 0 and differ it is 47205: 9 against 4 is green, 9 against 14 red. Attribute 5 carries
    // a percent sign, attribute 2 does not.
    const struct {
        uint32_t attribute, value;
        bool compare;
        uint32_t compared;
        uint32_t textId;
        const wchar* color;
        const wchar* valueText;
    } cases[] = {
        {5, 12, false, 0, 48137, nullptr, u"12%"},
        {2, 12, false, 0, 48137, nullptr, u"12"},
        {2, 12, true, 12, 48137, nullptr, u"12"},
        {2, 0, true, 7, 47853, u"#FF0000", u"0"},
        {5, 0, true, 7, 47853, u"#FF0000", u"0%"},
        {2, 9, true, 0, 47853, u"#00FF00", u"9"},
        {2, 9, true, 4, 47205, u"#00FF00", u"9"},
        {2, 9, true, 14, 47205, u"#FF0000", u"9"},
    };
    for (const auto& c : cases) {
        const wchar* name = ConstCharAttributeGetText(c.attribute);
        // The coloured texts take the value in parameter 9 and the name in 14, the plain one in 8
        // and 13. The compared number itself appears nowhere in the line; it only selects text and
        // colour.
        const u16string expected =
            c.color ? Str(TextEncodeIdArgs(c.textId, {TextParamString(7, c.color), TextParamString(9, c.valueText),
                                                      TextParamString(14, name)}))
                    : Str(TextEncodeIdArgs(c.textId, {TextParamString(8, c.valueText), TextParamString(13, name)}));
        EXPECT_EQ(expected, Str(Ui::IsTextEncodeStatLine(c.attribute, c.value, c.compare, c.compared)))
            << c.attribute << " " << c.value << " " << c.compared;
    }
}

TEST_F(ItemTextTest, NamesInRarityColourWithCountSuffixOrContentName) {
    CItemDef* sword = defs.Weapon(0);
    sword->m_Rarity = 4;
    sword->m_TextName = 5000;
    const wchar* color = ConstItem::GetItemNameColorText(sword, nullptr, false);
    // A count of 1 uses the text without a number. From the next expectation on, a count of 3
    // switches to another id that takes the count as number parameter 1.
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, color), TextParamString(14, Id(5000))})),
              Str(Ui::IsTextEncodeItemName(sword, nullptr, 1)));
    EXPECT_EQ(Str(TextEncodeIdArgs(48954, {TextParamString(7, color), TextParamNumber(1, 3),
                                           TextParamString(14, Id(5000))})),
              Str(Ui::IsTextEncodeItemName(sword, nullptr, 3)));
    // The dim form changes the colour string only; text id and name parameter stay those of the
    // normal form.
    const wchar* dim = ConstItem::GetItemNameColorText(sword, nullptr, true);
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, dim), TextParamString(14, Id(5000))})),
              Str(Ui::IsTextEncodeItemNameDim(sword, nullptr, 1)));

    // A transmuted item carries the art definition's name in the fixed colour.
    CItemDef* look = defs.Weapon(0);
    // The two names differ, 5000 and 5001, so the expectation shows which definition the name came
    // from. The colour is asked for with both definitions, because the art definition takes part
    // in choosing it.
    look->m_TextName = 5001;
    const wchar* transmuted = ConstItem::GetItemNameColorText(sword, look, false);
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, transmuted), TextParamString(14, Id(5001))})),
              Str(Ui::IsTextEncodeItemName(sword, look, 1)));

    // The suffix of the upgrade joins the name.
    CItemDef* rune = defs.Component(7);
    const_cast<CItemUpgradeComponent*>(rune->GetItemUpgradeComponent())->m_TextSuffix = 6000;
    // The suffix is appended to the name first, and the result then goes into the colour text as
    // one parameter. Suffix and name therefore share the colour.
    const wchar* suffixed = TextAppendIdArgs(Id(5000), 46217, {TextParamString(13, Id(6000))});
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, color), TextParamString(14, suffixed)})),
              Str(Ui::IsTextEncodeItemNameEx(sword, nullptr, rune, 1, Ui::IS_TEXT_COLOR_FORM_NORMAL)));

    // Without a name text: the content name less its prefix, never a count.
    CItemDef* unnamed = defs.Material();
    unnamed->m_Rarity = 2;
    // The first 16 characters, "Vlm.Common.Item.", are dropped and "Copper Ore" remains. The count
    // of 4 passed below must leave no trace. The name is a raw string here, hence parameter 8
    // where coded names use 14.
    unnamed->m_header.m_name.full = u"Vlm.Common.Item.Copper Ore";
    const wchar* common = ConstItem::GetItemNameColorText(unnamed, nullptr, false);
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, common), TextParamString(8, u"Copper Ore")})),
              Str(Ui::IsTextEncodeItemName(unnamed, nullptr, 4)));
    // Only 14 characters long and without the complete prefix, so the name is shown whole and
    // nothing is cut off.
    unnamed->m_header.m_name.full = u"Vlm.Common.Ite";
    EXPECT_EQ(Str(TextEncodeIdArgs(49467, {TextParamString(7, common), TextParamString(8, u"Vlm.Common.Ite")})),
              Str(Ui::IsTextEncodeItemName(unnamed, nullptr, 1)));

    // An instance counts its stack unless asked for one.
    CharTest::CFakeItem* stack = NewItem(40, sword);
    stack->stackable = true;
    stack->quantity = 5;
    EXPECT_EQ(Str(TextEncodeIdArgs(48954, {TextParamString(7, color), TextParamNumber(1, 5),
                                           TextParamString(14, Id(5000))})),
              Str(Ui::IsTextEncodeItemInstanceName(stack, Ui::IS_TEXT_COLOR_FORM_NORMAL)));
    // With single set, the stack of 5 must read exactly like a count of 1, with no number at all.
    EXPECT_EQ(Str(Ui::IsTextEncodeItemName(sword, nullptr, 1)),
              Str(Ui::IsTextEncodeItemInstanceName(stack, Ui::IS_TEXT_COLOR_FORM_NORMAL, true)));
}

TEST_F(ItemTextTest, UsableBasicClothingShowsItsTypeAndDefense) {
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    auto* armor = const_cast<CItemArmor*>(shirt->GetItemArmor());
    // The manual scale lets the 17 below reach the text unchanged, independent of the character's
    // level.
    armor->m_DefenseScale = ConstItem::SCALE_MANUAL;
    armor->m_Defense = 17;
    // Type and defense are divided by one separator. Nothing follows the defense, since this shirt
    // gives neither a requirement nor a description to show.
    const wchar* expected = Join(Sep(Join(Id(EMPTY), Id(47256))), TextEncodeIdArgs(48539, {TextParamNumber(1, 17)}));
    EXPECT_EQ(Str(expected), Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, nullptr, character, false, nullptr)));

    // Rarity, weight class and a transmuted look lead the type line.
    CItemDef* coat = defs.Armor(2, 3);
    coat->m_Rarity = 4;
    // Each leading part is appended to the text so far and closed by its own separator; the type
    // comes last without one.
    EXPECT_EQ(Str(Join(Sep(TextAppendId(Sep(TextAppendId(Id(EMPTY), 48590)), 46929)), Id(47808))),
              Str(Ui::IsTextEncodeTypeLine(coat, nullptr, false)));
    // The look only replaces the first part, 48590 by 48072. The two ids after it stay the coat's
    // own although the shirt is another armor, so they come from the item and not from the art
    // definition.
    EXPECT_EQ(Str(Join(Sep(TextAppendId(Sep(TextAppendId(Id(EMPTY), 48072)), 46929)), Id(47808))),
              Str(Ui::IsTextEncodeTypeLine(coat, shirt, false)));
}

TEST_F(ItemTextTest, UnusableWeaponIsWrappedAndShowsItsRequirements) {
    // A type the profession wields in neither hand makes the weapon unusable at every level, so
    // the result does not depend on the fixture's level 10.
    const uint32_t never = FindType(PROFESSION, false, false);
    ASSERT_LT(never, 23u);
    CItemDef* weapon = Weapon(never, 5, 9);
    // The wrapper for unusable items encloses the entire type line, including the empty text it
    // starts from.
    const wchar* typeLine =
        TextEncodeIdArgs(47297, {TextParamString(13, Join(Id(EMPTY), Ui::IsTextEncodeWeaponTypeName(never)))});
    const wchar* strength = TextEncodeIdArgs(48694, {TextParamNumber(1, 5), TextParamNumber(2, 9)});
    // The strength follows the type line without a separator, unlike the defense of armor. Two
    // separators then set off the requirements.
    const wchar* expected = Join(Sep(Sep(Join(typeLine, strength))), Id(46854));
    EXPECT_EQ(Str(expected), Str(Ui::IsTextEncodeItemDescription(weapon, nullptr, nullptr, character, false, nullptr)));
}

TEST_F(ItemTextTest, HandsNoteAndProficiencyLineByHand) {
    const struct {
        bool main, off;
        uint32_t note;
    } cases[] = {{true, true, 48264}, {true, false, 47793}, {false, true, 49052}, {false, false, 0}};
    for (const auto& c : cases) {
        const uint32_t type = FindType(PROFESSION, c.main, c.off);
        ASSERT_LT(type, 23u) << c.main << c.off;
        CItemDef* weapon = Weapon(type, 5, 9);
        const wchar* plain = Join(Id(EMPTY), Ui::IsTextEncodeWeaponTypeName(type));
        // The note is a line of its own below the type. With neither hand there is no note, and
        // the type line must end without a stray separator.
        const wchar* line =
            c.note ? Join(Sep(plain), TextEncodeIdArgs(47523, {TextParamString(13, Id(c.note))})) : plain;
        EXPECT_EQ(Str(line), Str(Ui::IsTextEncodeTypeLine(weapon, nullptr, false))) << type;
        // One usable hand is enough to drop the proficiency requirement. Only the case with
        // neither hand leaves a line.
        const wchar* requirements = c.main || c.off ? Id(EMPTY) : Id(46854);
        EXPECT_EQ(Str(requirements), Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())))
            << type;
    }

    // A two-handed weapon whose main hand comes at a later level: red
    // until then, with no note; then the two-handed note.
    Stats()->SetProfessionValue(7);
    const uint32_t greatsword = 6;
    const uint32_t main = ConstProficiencyGet(7, greatsword, 0);
    // Guarantees that main - 1 is still a level of at least 1. With a table value of 1 there would
    // be no level at which the weapon is out of reach.
    ASSERT_GT(main, 1u);
    SetLevel(main - 1);
    CItemDef* weapon = Weapon(greatsword, 5, 9);
    const wchar* plain = Join(Id(EMPTY), Ui::IsTextEncodeWeaponTypeName(greatsword));
    // One level short: the line names the hand and the weapon type and gives the table's level in
    // red.
    EXPECT_EQ(Str(TextEncodeIdArgs(46496, {TextParamString(13, Id(46302)), TextParamString(14, Id(47791)),
                                           TextParamString(9, u"#FF0000"), TextParamNumber(1, main)})),
              Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeTypeLine(weapon, nullptr, false)));
    // The bound is inclusive. At exactly the table's level the requirement disappears and the type
    // line gains its note, built from the same id 46302 that the requirement used for the hand.
    SetLevel(main);
    EXPECT_EQ(Str(Id(EMPTY)), Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));
    EXPECT_EQ(Str(Join(Sep(plain), TextEncodeIdArgs(47523, {TextParamString(13, Id(46302))}))),
              Str(Ui::IsTextEncodeTypeLine(weapon, nullptr, false)));
}

TEST_F(ItemTextTest, RequiredLevelIsRedOnlyWhenTheLevelAloneFails) {
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    // Twice the fixture's level of 10, so the level requirement fails until the test raises it.
    shirt->m_Level = 20;
    const wchar* red = TextEncodeIdArgs(48292, {TextParamString(7, u"#FF0000"), TextParamNumber(1, 20)});
    EXPECT_EQ(Str(red), Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())));
    // At exactly 20 the requirement is met, but the line does not go away; it changes from the red
    // text 48292 to the plain 48398, which takes no colour.
    SetLevel(20);
    EXPECT_EQ(Str(TextEncodeIdArgs(48398, {TextParamNumber(1, 20)})),
              Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())));

    // A weapon the profession never wields keeps the level plain.
    SetLevel(10);
    const uint32_t never = FindType(PROFESSION, false, false);
    CItemDef* weapon = Weapon(never, 1, 2);
    weapon->m_Level = 20;
    // Level 10 is still below 20, yet the level line stays plain because the weapon type fails as
    // well. Red is kept for the case where gaining levels would be enough.
    EXPECT_EQ(Str(Join(Sep(TextEncodeIdArgs(48398, {TextParamNumber(1, 20)})), Id(46854))),
              Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));
}

TEST_F(ItemTextTest, ProfessionAndRaceListsInRedWhenNotMet) {
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    // Professions 1 and 3 may wear it (our profession 3 meets it); only race 2.
    shirt->m_RestrictionFlags = 0x200 | 0x80 | (4u << 2);
    // Only the first name goes into the heading text as a parameter. Later names are joined behind
    // it, each after a literal comma, and two professions get no further wrapping.
    const wchar* professions =
        Join(Markup(TextAppendIdArgs(Id(EMPTY), 49478, {TextParamString(13, ConstCharProfessionGetText(1))}), u", "),
             ConstCharProfessionGetText(3));
    const wchar* races = TextAppendIdArgs(Id(EMPTY), 46895, {TextParamString(13, Id(47238))});
    const wchar* redRaces = Markup(Join(Markup(Id(EMPTY), u"<c=#FF0000>"), races), u"</c>");
    // The two lists are judged separately: profession 3 is on its list, which stays plain, while
    // the character's race 0 is missing from the other, which turns red.
    EXPECT_EQ(Str(Join(Sep(professions), redRaces)),
              Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())));

    // Profession 8 only: red; races 0 and 2 (ours is 0): met, wrapped for two.
    shirt->m_RestrictionFlags = 0x800 | (4u << 0) | (4u << 2);
    // The red profession list is appended straight to the opening tag. The red race list above is
    // a complete text with its own empty start that is joined in. The coded strings differ, so the
    // two forms must not be swapped.
    const wchar* redProfession = Markup(
        TextAppendIdArgs(Markup(Id(EMPTY), u"<c=#FF0000>"), 49478, {TextParamString(13, ConstCharProfessionGetText(8))}),
        u"</c>");
    // With two races the whole list is wrapped in a further text, 49808; a single race goes
    // without it.
    const wchar* twoRaces = TextEncodeIdArgs(
        49808, {TextParamString(13, Join(Markup(TextAppendIdArgs(Id(EMPTY), 46895, {TextParamString(13, Id(48155))}), u", "),
                                         Id(47238)))});
    EXPECT_EQ(Str(Join(Sep(redProfession), twoRaces)),
              Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())));
}

TEST_F(ItemTextTest, WeaponStrengthAgainstComparedRangesAndDamageType) {
    CItemDef* weapon = Weapon(0, 20, 30);
    const wchar* plain = TextEncodeIdArgs(48694, {TextParamNumber(1, 20), TextParamNumber(2, 30)});
    // All comparisons below colour the weapon's own range, 20 to 30. The compared range never
    // appears in the text and only decides the colour.
    auto colored = [](const wchar* color) {
        return TextEncodeIdArgs(47935, {TextParamString(7, color), TextParamNumber(1, 20), TextParamNumber(2, 30)});
    };
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, false, nullptr)));
    // Comparison without a compared weapon: against (0, 0).
    EXPECT_EQ(Str(colored(u"#00FF00")), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true, nullptr)));
    // Own midpoint (20 + 30) / 2 = 25 against (30 + 40) / 2 = 35: lower, so red.
    EXPECT_EQ(Str(colored(u"#FF0000")),
              Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true, Weapon(0, 30, 40))));
    // Midpoints in integer division: (21 + 30) / 2 = 25.
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true, Weapon(0, 21, 30))));
    // A list spans its lowest minimum and highest maximum: (10 + 40) / 2.
    const CItemDef* list[] = {Weapon(0, 10, 20), Weapon(0, 30, 40)};
    // The list as a whole spans 10 to 40 and has the midpoint 25, equal to the weapon's, so no
    // colour appears even though each single entry would give one.
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeWeaponStrengthList(weapon, nullptr, 10, true, list, 2)));
    // The span is 1 to 4, midpoint 5 / 2 = 2 in integers, well below 25, so the range is green.
    const CItemDef* low[] = {Weapon(0, 1, 2), Weapon(0, 3, 4)};
    EXPECT_EQ(Str(colored(u"#00FF00")), Str(Ui::IsTextEncodeWeaponStrengthList(weapon, nullptr, 10, true, low, 2)));

    // Damage types 0, 2, 3, 4 are named after the range; 1 and 5 show none.
    const struct {
        uint32_t damageType;
        uint32_t textId;
    } types[] = {{0, 49271}, {1, 0}, {2, 49321}, {3, 48425}, {4, 47373}, {5, 0}, {9, 0}};
    for (const auto& t : types) {
        // The range is the same in each round, so any difference in the text comes from the damage
        // type. The value 9 lies past the named types and must add nothing, just like 1 and 5.
        const wchar* strength = Ui::IsTextEncodeWeaponStrengthCompare(Weapon(0, 20, 30, t.damageType), nullptr, 10,
                                                                      false, nullptr);
        const wchar* expected =
            t.textId ? TextAppendIdArgs(TextAppendId(plain, 49785), 46454, {TextParamString(13, Id(t.textId))}) : plain;
        EXPECT_EQ(Str(expected), Str(strength)) << t.damageType;
    }
    // The art definition's weapon gives the damage type.
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeWeaponStrengthCompare(Weapon(0, 20, 30, 0), Weapon(0, 1, 1, 5), 10,
                                                                    false, nullptr)));
}

TEST_F(ItemTextTest, BonusCounterIsRedWhenMoreAreOwnedThanTheSetHas) {
    CItemDef* rune = defs.Component(77);
    GiveTiers(rune, 2);
    CItemDef* shirt = Basic(defs.Armor(0, 0));
    shirt->m_TextName = 5100;
    for (uint32_t slot : {2u, 3u, 4u}) {
        CharTest::CFakeItem* worn = NewItem(60 + slot, defs.Armor(0, 3));
        // The items count towards the bonus set through their suffix component, and the shirt
        // described below is never equipped itself.
        worn->suffix = rune;
        ASSERT_TRUE(character->GetInventory()->EquipItem(worn, slot));
    }
    // Confirms the starting point before any text is looked at: three pieces owned for a set with
    // two bonuses.
    ASSERT_EQ(3u, character->GetInventory()->GetEquippedCrestCount(&BonusSet(rune)->m_header));
    // The header carries the name of the described shirt, 5100, not that of the component. Only
    // the counter differs between the two sets in this test.
    auto header = [&](const wchar* counter) {
        return Str(TextEncodeIdArgs(49459, {TextParamString(13, Id(5100)),
                                            TextParamString(8, ConstItem::GetRarityColorText(2)),
                                            TextParamString(15, counter)}));
    };
    const u16string description = Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, rune, character, false, nullptr));
    // The colour is in lower case here, unlike the other reds. Coded strings compare by character,
    // so "#FF0000" would not match.
    const wchar* red = TextEncodeIdArgs(47773, {TextParamString(7, u"#ff0000"), TextParamString(8, u"3/2")});
    // The description holds other parts around the bonus block, so the test searches for the coded
    // header instead of comparing the whole text.
    EXPECT_NE(u16string::npos, description.find(header(red)));
    // Both bonuses are active, numbered from 1.
    for (uint32_t i = 0; i < 2; ++i) {
        // Tooltip ids count from 900 and the displayed numbers from 1: index 1 gives text 901 with
        // number 2.
        const u16string line = Str(TextEncodeIdArgs(49354, {TextParamString(13, Id(900 + i)),
                                                            TextParamString(8, ConstItem::GetRarityColorText(2)),
                                                            TextParamNumber(1, i + 1)}));
        EXPECT_NE(u16string::npos, description.find(line)) << i;
    }

    CItemDef* big = defs.Component(78);
    GiveTiers(big, 6);
    // Slots 5 and 6 keep the three earlier items in place. Pieces are counted per bonus set, so
    // the new set must show 2 and not 5.
    for (uint32_t slot : {5u, 6u}) {
        CharTest::CFakeItem* worn = NewItem(70 + slot, defs.Armor(0, 3));
        worn->suffix = big;
        ASSERT_TRUE(character->GetInventory()->EquipItem(worn, slot));
    }
    const u16string six = Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, big, character, false, nullptr));
    // A count within the set's size uses the text without a colour parameter, the same id that
    // Markup uses.
    EXPECT_NE(u16string::npos, six.find(header(TextEncodeIdArgs(49787, {TextParamString(7, u"2/6")}))));
    // Bonus 3 of 6 is not active: the Junk colour.
    const u16string third = Str(TextEncodeIdArgs(
        49354, {TextParamString(13, Id(902)), TextParamString(8, ConstItem::GetRarityColorText(0)), TextParamNumber(1, 3)}));
    // Index 2 is tooltip 902 and bonus number 3. Two pieces are owned, so bonuses 1 and 2 are
    // active and this is the first that is not.
    EXPECT_NE(u16string::npos, six.find(third));
}

TEST_F(ItemTextTest, CraftingMaterialListsItsDisciplinesAgainstTheCharactersRatings) {
    CMaterials materials;
    CItemDef* ore = Basic(defs.Material());
    ore->m_TextDescription = 5200;
    // Three cases in one list: a rating above the character's, a rating of 0, and one that the
    // character meets exactly.
    materials.ratings = {{ore, 3, 50}, {ore, 5, 0}, {ore, 6, 20}};
    CharClient::CCraftingMgr* crafting = player->GetCraftingMgr();
    // One bit per discipline number: 8 + 64 = 72. Discipline 5 is left inactive on purpose; with a
    // rating of 0 it has to be listed all the same.
    crafting->SetActiveDisciplines((1u << 3) | (1u << 6));
    // 40 is below the required 50, which gives red. The next line sets 20 against a required 20,
    // which gives green, so the bound is inclusive.
    crafting->SetDisciplineRating(3, 40, 0);
    crafting->SetDisciplineRating(6, 20, 0);

    const wchar* head = Join(Sep(Sep(Join(Id(EMPTY), Id(72086)))), Id(5200));
    auto rated = [](uint32_t d, uint32_t r) {
        return TextEncodeIdArgs(189748, {TextParamString(13, ConstCharCraftingDisciplineGetText(d)), TextParamNumber(1, r)});
    };
    auto colored = [](const wchar* color, const wchar* entry) {
        return TextEncodeIdArgs(47773, {TextParamString(7, color), TextParamString(14, entry)});
    };
    // Two separators set the list off from the description. Between the disciplines stands the
    // text 49779 instead of a separator.
    const wchar* compared = Sep(Sep(head));
    compared = Join(compared, colored(u"#FF0000", rated(3, 50)));
    // A required rating of 0 shows the bare name, without a number and without a colour even when
    // comparing.
    compared = Join(TextAppendId(compared, 49779), ConstCharCraftingDisciplineGetText(5));
    compared = Join(TextAppendId(compared, 49779), colored(u"#00FF00", rated(6, 20)));
    EXPECT_EQ(Str(compared), Str(Ui::IsTextEncodeItemDescription(ore, nullptr, nullptr, character, true, nullptr)));

    // Without comparison the same list appears with the numbers but with no colours, whatever the
    // character's ratings are.
    const wchar* plain = Sep(Sep(head));
    plain = Join(plain, rated(3, 50));
    plain = Join(TextAppendId(plain, 49779), ConstCharCraftingDisciplineGetText(5));
    plain = Join(TextAppendId(plain, 49779), rated(6, 20));
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeItemDescription(ore, nullptr, nullptr, character, false, nullptr)));

    // A trophy the index does not list shows its description only.
    CItemDef* trophy = Basic(defs.Item(ConstItem::ITEM_TYPE_TROPHY, nullptr));
    trophy->m_TextDescription = 5300;
    EXPECT_EQ(Str(Id(5300)), Str(Ui::IsTextEncodeItemDescription(trophy, nullptr, nullptr, character, false, nullptr)));
    // The entry is pushed while the manager is registered, so the next description already treats
    // the trophy as a material and gives it a type line and a discipline list.
    materials.ratings.push_back({trophy, 0, 0});
    const wchar* listed = Join(Sep(Sep(Join(Id(EMPTY), Id(183178)))), Id(5300));
    EXPECT_EQ(Str(Join(Sep(Sep(listed)), ConstCharCraftingDisciplineGetText(0))),
              Str(Ui::IsTextEncodeItemDescription(trophy, nullptr, nullptr, character, false, nullptr)));
}

TEST_F(ItemTextTest, ContentValuesWithoutTextsAreLeftOut) {
    // Has to exist before the texts are built, since it is what collects their log lines for the
    // count at the end.
    TestSupport::CLogLines log;
    CItemDef* odd = defs.Armor(12, 0);
    odd->m_Rarity = 9;
    // The unknown rarity adds neither a part nor a separator. The unknown armor type turns into
    // the empty text, joined behind the one the line starts from.
    EXPECT_EQ(Str(Join(Id(EMPTY), Id(EMPTY))), Str(Ui::IsTextEncodeTypeLine(odd, nullptr, false)));
    EXPECT_EQ(Str(Id(EMPTY)), Str(Ui::IsTextEncodeWeaponTypeName(40)));
    // The count is exact: each of the three values without a text, the rarity 9, the armor type 12
    // and the weapon type 40, is reported once as an error.
    EXPECT_EQ(3u, log.Count("has no text", LOG_ERROR));
}

}  // namespace

namespace {

TEST_F(ItemTextTest, AttributesOfTheComparedItemOnlyCountWhenCompared) {
    CItemUpgradeAttribute precision{nullptr, 2, 1.0f};
    // The coat refers to the upgrade, the upgrade to this array and the array to the attribute,
    // all of them locals. They must stay in scope until the last text is built.
    const CItemUpgradeAttribute* entries[] = {&precision};
    CItemUpgradeDef upgrade{};
    upgrade.m_header.m_contentType = CItemUpgradeDef::TYPE;
    upgrade.m_AttributeUpgrade = {entries, 1};
    CItemDef* plainCoat = Basic(defs.Armor(0, 0));
    CItemDef* richCoat = defs.Armor(0, 0);
    richCoat->m_Rarity = 4;
    richCoat->m_Level = 5;
    const_cast<CItemArmor*>(richCoat->GetItemArmor())->m_Upgrade.ptr = &upgrade.m_header;
    int32_t values[ConstItem::ATTRIBUTES] = {};
    ConstItem::GetItemAttributes(richCoat, nullptr, values);
    // More than a check of the setup: with a value of 0 here, the stat line below would be asked
    // for 0 against 0, which is a fatal error.
    ASSERT_GT(values[2], 0);

    // Without comparison the other coat's precision shows nothing.
    const u16string alone =
        Str(Ui::IsTextEncodeItemDescription(plainCoat, nullptr, nullptr, character, false, richCoat));
    // The line to search for is built by the encoder itself, so the same string serves both the
    // absent and the present case.
    const u16string redZero = Str(Ui::IsTextEncodeStatLine(2, 0, true, static_cast<uint32_t>(values[2])));
    EXPECT_EQ(u16string::npos, alone.find(redZero));
    // Compared, it shows as "0" in red.
    const u16string compared =
        Str(Ui::IsTextEncodeItemDescription(plainCoat, nullptr, nullptr, character, true, richCoat));
    EXPECT_NE(u16string::npos, compared.find(redZero));
    // Ties the searched line to the red "0" text with the attribute's name. Without this, the two
    // searches would show only that the description and the stat line agree with each other.
    EXPECT_NE(u16string::npos,
              redZero.find(Str(TextEncodeIdArgs(47853, {TextParamString(7, u"#FF0000"), TextParamString(9, u"0"),
                                                        TextParamString(14, ConstCharAttributeGetText(2))}))));
}

}  // namespace

namespace {

// Shared by the two tests that build a trinket part by hand. Being a constant at namespace scope,
// it outlives the parts that point to it.
constexpr TypeRecord TRINKET_RECORD = {0, u"Trinket", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord CONSUMABLE_RECORD = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};

TEST_F(ItemTextTest, RequirementsAndDescriptionCloseTheBlock) {
    // The armor, the trinket and the consumable below all require level 20, so this one line fits
    // each of them while the character is at level 10.
    const wchar* red = TextEncodeIdArgs(48292, {TextParamString(7, u"#FF0000"), TextParamNumber(1, 20)});

    // Armor: the description follows its requirements directly.
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    shirt->m_Level = 20;
    shirt->m_TextDescription = 5400;
    // The empty text at the end is the defense of an armor that has none. The separator before it
    // stays, so it has to be part of the expectation.
    const wchar* armorHead = Join(Sep(Join(Id(EMPTY), Id(47256))), Id(EMPTY));
    EXPECT_EQ(Str(Join(Sep(Sep(armorHead)), Join(red, Id(5400)))),
              Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, nullptr, character, false, nullptr)));
    // Reached and without a description: no tail at all.
    SetLevel(20);
    shirt->m_TextDescription = 0;
    // Raising the character's level alone would leave the plain level line in place. A required
    // level of 0 removes the line, and the head then ends without the two separators.
    shirt->m_Level = 0;
    EXPECT_EQ(Str(armorHead), Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, nullptr, character, false, nullptr)));
    // Back to 10, so that the trinket's and the consumable's level of 20 fails again and shows in
    // red.
    SetLevel(10);

    // A trinket puts a separator between them.
    CItemTrinket ring{};
    ring.m_record = &TRINKET_RECORD;
    CItemDef* trinket = Basic(defs.Item(ConstItem::ITEM_TYPE_TRINKET, &ring));
    trinket->m_Level = 20;
    trinket->m_TextDescription = 5401;
    // Type, two separators, red level, one separator, description. Armor differs only in lacking
    // that last separator, and both forms are fixed here.
    EXPECT_EQ(Str(Join(Sep(Sep(Join(Id(EMPTY), Id(48650)))), Join(Sep(red), Id(5401)))),
              Str(Ui::IsTextEncodeItemDescription(trinket, nullptr, nullptr, character, false, nullptr)));

    // A consumable: description, its type, then its level.
    CItemConsumable food{};
    food.m_record = &CONSUMABLE_RECORD;
    food.m_Type = 2;
    CItemDef* consumable = Basic(defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, &food));
    consumable->m_Level = 20;
    consumable->m_TextDescription = 5402;
    // This block starts directly with the description id, not with the empty text that leads armor
    // and trinkets. The type follows after two separators and the level after one more.
    EXPECT_EQ(Str(Join(Sep(Join(Sep(Sep(Id(5402))), Id(190480))), red)),
              Str(Ui::IsTextEncodeItemDescription(consumable, nullptr, nullptr, character, false, nullptr)));
    SetLevel(20);
    // Once reached, the level text is appended by its id to the running text, whereas the red one
    // is a separate text joined in.
    EXPECT_EQ(Str(TextAppendIdArgs(Sep(Join(Sep(Sep(Id(5402))), Id(190480))), 48398, {TextParamNumber(1, 20)})),
              Str(Ui::IsTextEncodeItemDescription(consumable, nullptr, nullptr, character, false, nullptr)));

    // Other items show their description, or the empty text; an instance
    // shows its definition's block.
    CItemDef* key = Basic(defs.Item(ConstItem::ITEM_TYPE_KEY, nullptr));
    // An item with nothing to show returns the empty text and neither null nor a zero-length
    // string, so callers always get something to display or append to.
    EXPECT_EQ(Str(Id(EMPTY)), Str(Ui::IsTextEncodeItemDescription(key, nullptr, nullptr, character, false, nullptr)));
    key->m_TextDescription = 5403;
    CharTest::CFakeItem* held = NewItem(90, key);
    EXPECT_EQ(Str(Id(5403)), Str(Ui::IsTextEncodeItemInstanceDescription(held, nullptr, character, false, nullptr)));
}

TEST_F(ItemTextTest, StrengthsNearThePowerLimitOrComparedWithNonWeaponsAreSafe) {
    // (0x7ffffffe + 0x20) / 2 is above 0: the range is an improvement.
    CItemDef* weapon = Weapon(0, 0x7ffffffe, 0x20);
    // The sum 0x7ffffffe + 0x20 is 0x8000001e, which does not fit in a signed 32-bit integer and
    // would come out negative there. The midpoint has to be 0x4000000f, which is above 0 and
    // therefore green.
    const wchar* green = TextEncodeIdArgs(
        47935, {TextParamString(7, u"#00FF00"), TextParamNumber(1, 0x7ffffffe), TextParamNumber(2, 0x20)});
    EXPECT_EQ(Str(green), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true, Weapon(0, 0, 0))));
    // Anything but a weapon compares as no range.
    EXPECT_EQ(Str(green), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true, Basic(defs.Armor(1, 0)))));
    // 0x7fffffff + 0x1f gives the same sum, 0x8000001e, so the midpoints are equal and the range
    // stays plain.
    const wchar* plain = TextEncodeIdArgs(48694, {TextParamNumber(1, 0x7ffffffe), TextParamNumber(2, 0x20)});
    EXPECT_EQ(Str(plain), Str(Ui::IsTextEncodeWeaponStrengthCompare(weapon, nullptr, 10, true,
                                                                    Weapon(0, 0x7fffffff, 0x1f))));
}

TEST_F(ItemTextTest, DescriptionsGoWithoutRequirementsOnceTheServerDestroyedTheInventory) {
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    shirt->m_Level = 20;
    shirt->m_TextDescription = 5400;
    CItemTrinket ring{};
    ring.m_record = &TRINKET_RECORD;
    CItemDef* trinket = Basic(defs.Item(ConstItem::ITEM_TYPE_TRINKET, &ring));
    trinket->m_Level = 20;
    trinket->m_TextDescription = 5401;
    CItemDef* sword = Weapon(0, 20, 30);
    sword->m_Level = 20;
    sword->m_TextDescription = 5404;
    // Core stats and level remain. Only the inventory is gone, so the texts are built for a
    // character that can no longer answer what it may equip.
    ASSERT_TRUE(character->DestroyInventory());
    const wchar* armorHead = Join(Sep(Join(Id(EMPTY), Id(47256))), Id(EMPTY));
    // The shirt still requires level 20 of a level 10 character, but no level line appears; the
    // description directly follows the two separators.
    EXPECT_EQ(Str(Join(Sep(Sep(armorHead)), Id(5400))),
              Str(Ui::IsTextEncodeItemDescription(shirt, nullptr, nullptr, character, false, nullptr)));
    EXPECT_EQ(Str(Join(Sep(Sep(Join(Id(EMPTY), Id(48650)))), Id(5401))),
              Str(Ui::IsTextEncodeItemDescription(trinket, nullptr, nullptr, character, false, nullptr)));
    // Only the end of the weapon's text is checked, which leaves the type and strength lines free
    // to differ.
    const u16string weaponText = Str(Ui::IsTextEncodeItemDescription(sword, nullptr, nullptr, character, false, nullptr));
    const u16string description = Str(Id(5404));
    // Both sizes are unsigned. If the text were shorter than the description, the subtraction
    // would wrap around and substr would throw.
    ASSERT_GE(weaponText.size(), description.size());
    EXPECT_EQ(description, weaponText.substr(weaponText.size() - description.size()));
    // The requirements accept a null inventory and answer with the empty text, the same as for an
    // item without any requirement.
    EXPECT_EQ(Str(Ui::IsTextEncodeItemRequirements(shirt, nullptr, Stats())), Str(Id(EMPTY)));
}

}  // namespace

namespace {

// The constant proficiency table's first one-handed weapon type (and its
// profession) whose hand levels meet the test.
struct HandLevels {
    // The default type of 23 marks a search without a result, the same convention as in FindType.
    uint32_t profession = 0, type = 23, main = 0, off = 0;
};
template <typename F>
HandLevels FindHands(F test) {
    // Unlike FindType, the test sees the actual levels of both hands and the profession is
    // searched too, so the caller must set the returned profession on the character.
    for (uint32_t profession = 1; profession <= 8; ++profession)
        for (uint32_t type = 0; type < 23; ++type) {
            const uint32_t main = ConstProficiencyGet(profession, type, 0), off = ConstProficiencyGet(profession, type, 1);
            if (!ConstItem::WeaponTypeIsTwoHanded(type) && test(main, off))
                return {profession, type, main, off};
        }
    return {};
}

// Each restriction bit names its own profession or race; the list is red
// unless it holds ours (profession 3, race 0).
TEST_F(ItemTextTest, EveryRestrictionBitNamesItsProfessionOrRace) {
    const auto red = [](const wchar* list) { return Markup(Join(Markup(Id(EMPTY), u"<c=#FF0000>"), list), u"</c>"); };
    // Indexed by profession - 1. The bits do not ascend with the profession: 1 has 0x200, 2 has
    // 0x4000 and 3 has 0x80, so they cannot be derived by a shift.
    const uint32_t professionBits[] = {0x200, 0x4000, 0x80, 0x1000, 0x2000, 0x100, 0x400, 0x800};
    CItemDef* shirt = Basic(defs.Armor(1, 0));
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        shirt->m_RestrictionFlags = professionBits[profession - 1];
        // Takes the text to append to, because the red form has to start from the opening colour
        // tag and the plain one from the empty text.
        const auto list = [&](const wchar* start) {
            return TextAppendIdArgs(start, 49478, {TextParamString(13, ConstCharProfessionGetText(profession))});
        };
        EXPECT_EQ(Str(profession == PROFESSION ? list(Id(EMPTY))
                                               : Markup(list(Markup(Id(EMPTY), u"<c=#FF0000>")), u"</c>")),
                  Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())))
            << profession;
    }
    const uint32_t raceNames[] = {48155, 46614, 47238, 47538, 47812};
    for (uint32_t race = 0; race < 5; ++race) {
        // Races 0 to 4 use the bits 0x4, 0x8, 0x10, 0x20 and 0x40, in step with the index into
        // raceNames.
        shirt->m_RestrictionFlags = 4u << race;
        const wchar* list = TextAppendIdArgs(Id(EMPTY), 46895, {TextParamString(13, Id(raceNames[race]))});
        EXPECT_EQ(Str(race == 0 ? list : red(list)),
                  Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())))
            << race;
    }
    // Bits 0 and 1 restrict nothing: no list, no profession besides the
    // bits', even beside all five races.
    for (const uint32_t flags : {0x200u, 0x4000u, 0x80u, 0x1000u, 0x2000u, 0x100u, 0x400u, 0x800u}) {
        shirt->m_RestrictionFlags = flags;
        const std::u16string alone = Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats()));
        shirt->m_RestrictionFlags = flags | 0x3;
        EXPECT_EQ(alone, Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats()))) << flags;
    }
    shirt->m_RestrictionFlags = 0x3;
    EXPECT_EQ(Str(Id(EMPTY)), Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())));
    // 0x7F is the five race bits, 0x7C, plus bits 0 and 1. Its text must equal the one for 0x7C
    // alone.
    shirt->m_RestrictionFlags = 0x7F;
    const std::u16string all = Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats()));
    shirt->m_RestrictionFlags = 0x7C;
    EXPECT_EQ(Str(Ui::IsTextEncodeItemRequirements(shirt, character->GetInventory(), Stats())), all);
}

// Lines in order: level, professions, races, proficiency, armour weight.
TEST_F(ItemTextTest, RequirementLinesKeepTheirOrder) {
    const uint32_t never = FindType(PROFESSION, false, false);
    ASSERT_LT(never, 23u);
    CItemDef* weapon = Weapon(never, 1, 2);
    // Race 0 is the character's own, so this list is met and still shown, in plain form, ahead of
    // the proficiency line that fails.
    weapon->m_RestrictionFlags = 4u << 0;
    const wchar* races = TextAppendIdArgs(Id(EMPTY), 46895, {TextParamString(13, Id(48155))});
    EXPECT_EQ(Str(Join(Sep(races), Id(46854))),
              Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));

    // An armour weight the profession may not wear closes the block, and
    // keeps a missing level plain.
    CItemDef* worn = nullptr;
    // The weight is searched for instead of fixed, since it depends on what the profession may
    // wear. The loop ends with the first weight that fails.
    for (uint32_t weight = 1; weight <= 3 && !worn; ++weight) {
        CItemDef* armor = Basic(defs.Armor(1, weight));
        uint32_t failed = 0;
        character->GetInventory()->CanEquipItemDefAnywhere(armor, &failed);
        // Only the mask of failed requirements counts here, not the call's result. Bit 0 is the
        // one the test takes for the armour weight.
        if (failed & 0x1)
            worn = armor;
    }
    ASSERT_NE(nullptr, worn) << "no armour weight the profession may not wear";
    worn->m_Level = 20;
    // Again the level is too low but not the only failure, so it stays plain; the weight line
    // comes last.
    EXPECT_EQ(Str(Join(Sep(TextEncodeIdArgs(48398, {TextParamNumber(1, 20)})), Id(46517))),
              Str(Ui::IsTextEncodeItemRequirements(worn, character->GetInventory(), Stats())));
}

// An off-hand-only weapon the level lets the profession wield keeps a too
// high required level red.
TEST_F(ItemTextTest, AnOffHandWeaponWithinReachKeepsTheLevelRed) {
    // The main hand never wields the type. The limit on the off-hand level keeps off + 1, used
    // below as the item's level, at 80 or less.
    const HandLevels offOnly = FindHands([](uint32_t m, uint32_t o) { return m == 0 && o >= 1 && o < 80; });
    ASSERT_LT(offOnly.type, 23u);
    Stats()->SetProfessionValue(offOnly.profession);
    // Exactly the level at which the off hand may wield the type. The item asks for one level
    // more, so its level is the only requirement that fails.
    SetLevel(offOnly.off);
    CItemDef* weapon = Weapon(offOnly.type, 5, 9);
    weapon->m_Level = offOnly.off + 1;
    const wchar* red =
        TextEncodeIdArgs(48292, {TextParamString(7, u"#FF0000"), TextParamNumber(1, offOnly.off + 1)});
    // The whole text is the red level line, with no proficiency line beside it. A check that
    // looked at the main hand alone would take the weapon for unusable and show the level plain.
    EXPECT_EQ(Str(red), Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));
}

TEST_F(ItemTextTest, AWeaponTypePastTheTableHasNoProficiencyLine) {
    CItemDef* weapon = Weapon(0, 5, 9);
    // The types run from 0 to 22, so 23 is the first index past them. It must yield no line rather
    // than a lookup beyond the table.
    const_cast<CItemWeapon*>(weapon->GetItemWeapon())->m_Type = 23;
    EXPECT_EQ(Str(Id(EMPTY)), Str(Ui::IsTextEncodeItemRequirements(weapon, character->GetInventory(), Stats())));
}

using ItemTextDeathTest = ItemTextTest;

TEST_F(ItemTextDeathTest, CallersErrorsAreFatal) {
    // A value of 0 needs a comparison with something above 0. Here the 7 does not help because
    // comparison is off; in the next call comparison is on but both sides are 0.
    EXPECT_DEATH(Ui::IsTextEncodeStatLine(2, 0, false, 7), "statValue != 0");
    EXPECT_DEATH(Ui::IsTextEncodeStatLine(2, 0, true, 0), "statValue != 0");
    // A null definition is a caller's error and ends the process, in contrast to a null inventory,
    // which is accepted. The death check runs the call in a child process and matches the string
    // against its error output.
    EXPECT_DEATH(Ui::IsTextEncodeItemRequirements(nullptr, character->GetInventory(), Stats()), "itemDef");
}

}  // namespace
