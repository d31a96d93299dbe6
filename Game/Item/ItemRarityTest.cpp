/*
 * Checks the rarity colour lookups against fixed texts and bytes. The fixture fills the colour
 * texts before each of its cases, which then read them through the same functions the game calls.
 * NameColor builds a throwaway item definition, so no content has to be loaded. The last test
 * stays outside the fixture because it needs the texts still unwritten when it begins.
 */
#include "Game/Item/ItemRarity.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

// Keeps the low byte of each character, which is exact for the plain ASCII "#RRGGBB" texts.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// The colour entry GetItemNameColorText picks, found by its text.
const wchar* NameColor(uint32_t rarity, bool secondItem, bool dim) {
    // One definition plays both parts, since the cases differ only in whether a second one is
    // passed.
    Content::CItemDef item{};
    item.m_Rarity = rarity;
    return ConstItem::GetItemNameColorText(&item, secondItem ? &item : nullptr, dim);
}

class ItemRarity : public testing::Test {
protected:
    void SetUp() override { ItemRarityColorsInit(); }
};

TEST_F(ItemRarity, TextIsTheColourWrittenAsHex) {
    const char* const first[ITEM_RARITIES] = {"#A9A9A9", "#FFFFFF", "#4F9DFE", "#2DC50E",
                                              "#FFE51F", "#FDA500", "#DD2222"};
    // The dim column. Rarity 0 has the same grey in both columns, so only rarities 1 to 6 can show
    // a mix-up.
    const char* const alternate[ITEM_RARITIES] = {"#A9A9A9", "#A9A9A9", "#87B2E7", "#7DB373",
                                                  "#DDD27F", "#E6BA68", "#CF5E5E"};
    for (uint32_t rarity = 0; rarity < ITEM_RARITIES; ++rarity) {
        const ItemRarityColor* color = ConstItem::GetRarityColor(rarity);
        EXPECT_EQ(first[rarity], Narrow(color->text)) << rarity;
        EXPECT_EQ(first[rarity], Narrow(ConstItem::GetRarityColorText(rarity))) << rarity;
        EXPECT_EQ(first[rarity], Narrow(NameColor(rarity, false, false))) << rarity;
        EXPECT_EQ(alternate[rarity], Narrow(NameColor(rarity, false, true))) << rarity;
        EXPECT_EQ(255, color->alpha);
    }
    // Bytes in blue, green, red order: rarity 2 is red 0x4F, green 0x9D, blue 0xFE.
    const ItemRarityColor* rare = ConstItem::GetRarityColor(2);
    EXPECT_EQ(0xFE, rare->blue);
    EXPECT_EQ(0x9D, rare->green);
    EXPECT_EQ(0x4F, rare->red);
}

TEST_F(ItemRarity, SecondItemGetsTheSingleEntries) {
    EXPECT_EQ("#A02EF7", Narrow(NameColor(6, true, false)));
    // Neither text occurs in the two columns above, so a lookup that ignored the second item fails
    // here.
    EXPECT_EQ("#A973C2", Narrow(NameColor(0, true, true)));
}

TEST_F(ItemRarity, UnknownRarityGivesTheFirstEntry) {
    // Compares addresses, not texts: 7 is the first value past the table and must land on entry 0
    // itself.
    EXPECT_EQ(ConstItem::GetRarityColor(0), ConstItem::GetRarityColor(7));
    EXPECT_EQ(NameColor(0, false, true), NameColor(0xFFFFFFFFu, false, true));
}

// The program's start-up writes the colour texts.
TEST(ItemRarityStartupDeathTest, StartUpWritesTheTexts) {
    // The first lambda holds while rarity 2 has no text, the second once the texts are in place.
    TestSupport::ExpectStartUpBuilds([] { return !ConstItem::GetRarityColorText(2)[0]; },
                                     [] {
                                         return Narrow(ConstItem::GetRarityColorText(2)) == "#4F9DFE" &&
                                                Narrow(NameColor(0, true, true)) == "#A973C2";
                                     });
}

}  // namespace
