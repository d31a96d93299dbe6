#include "Game/Item/ItemRarity.h"

#include "Core/Basics/Str.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

class ItemRarity : public testing::Test {
protected:
    void SetUp() override { ItemRarityColorsInit(); }
};

TEST_F(ItemRarity, TextIsTheColourWrittenAsHex) {
    const char* const first[ITEM_RARITIES] = {"#A9A9A9", "#FFFFFF", "#4F9DFE", "#2DC50E",
                                              "#FFE51F", "#FDA500", "#DD2222"};
    const char* const alternate[ITEM_RARITIES] = {"#A9A9A9", "#A9A9A9", "#87B2E7", "#7DB373",
                                                  "#DDD27F", "#E6BA68", "#CF5E5E"};
    for (uint32_t rarity = 0; rarity < ITEM_RARITIES; ++rarity) {
        const ItemRarityColor* color = ItemGetRarityColor(rarity, false, false);
        EXPECT_EQ(first[rarity], Narrow(color->text)) << rarity;
        EXPECT_EQ(alternate[rarity], Narrow(ItemGetRarityColor(rarity, false, true)->text)) << rarity;
        EXPECT_EQ(255, color->alpha);
    }
    // Bytes in blue, green, red order: rarity 2 is red 0x4F, green 0x9D, blue 0xFE.
    const ItemRarityColor* rare = ItemGetRarityColor(2, false, false);
    EXPECT_EQ(0xFE, rare->blue);
    EXPECT_EQ(0x9D, rare->green);
    EXPECT_EQ(0x4F, rare->red);
}

TEST_F(ItemRarity, SecondItemGetsTheSingleEntries) {
    EXPECT_EQ("#A02EF7", Narrow(ItemGetRarityColor(6, true, false)->text));
    EXPECT_EQ("#A973C2", Narrow(ItemGetRarityColor(0, true, true)->text));
}

TEST_F(ItemRarity, UnknownRarityGivesTheFirstEntry) {
    EXPECT_EQ(ItemGetRarityColor(0, false, false), ItemGetRarityColor(7, false, false));
    EXPECT_EQ(ItemGetRarityColor(0, false, true), ItemGetRarityColor(0xFFFFFFFFu, false, true));
}

// The program's start-up writes the colour texts.
TEST(ItemRarityStartupDeathTest, StartUpWritesTheTexts) {
    TestSupport::ExpectStartUpBuilds([] { return !ItemGetRarityColor(2, false, false)->text[0]; },
                                     [] {
                                         return Narrow(ItemGetRarityColor(2, false, false)->text) == "#4F9DFE" &&
                                                Narrow(ItemGetRarityColor(0, true, true)->text) == "#A973C2";
                                     });
}

}  // namespace
