/*
 * Checks the text-style lookups by name, token and index against a list of names written out here.
 * The fixture makes sure the style table's startup has run before each test.
 */
#include "Game/Ui/Controls/UiTextStyles.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class UiTextStyles : public testing::Test {
protected:
    void SetUp() override {
        const CStartupEntry* entry = StartupTable()->Find("Game.UiTextStyles");
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(STARTUP_GROUP_GAME, entry->Group());
        // Init() yields the startup function and the second call runs it. Its exit function is
        // kept only in this case, so TearDown undoes what this fixture started and leaves an
        // earlier startup alone.
        if (!entry->HasRun())
            m_exit = entry->Init()();
    }
    void TearDown() override {
        if (m_exit)
            m_exit();
    }
    StartupExitFn m_exit = nullptr;
};

TEST_F(UiTextStyles, EveryNameFindsItsOwnStyle) {
    // The names are repeated instead of read from UI_TEXT_STYLE_NAMES, so that a reordering there,
    // which would shift the style numbers, makes the test fail.
    const char* const names[UI_TEXT_STYLES] = {
        "BANNER_SUB", "HW",           "HW_LARGE",  "NORMAL",       "NORMAL_EM", "NORMAL_LARGE", "NORMAL_SMALL",
        "HEADING_A",  "HEADING_A_EM", "HEADING_B", "HEADING_B_EM", "HEADING_C", "HEADING_C_EM", "WORLD_MAP_LABEL",
    };
    // Packing keeps twelve letters: no two names may pack alike, or one
    // style would hide another.
    std::set<uint64_t> tokens;
    for (uint32_t i = 0; i < UI_TEXT_STYLES; ++i) {
        EXPECT_TRUE(tokens.insert(TokenFromStringA(names[i])).second) << names[i];
        EXPECT_EQ(i + 1, UiTextStyleFromName(names[i])) << names[i];
    }
    EXPECT_EQ(14u, UiTextStyleFromToken(UI_TOKEN_WORLD_MAP_LABEL));
    EXPECT_EQ(13u, UiTextStyleFromToken(UI_TOKEN_HEADING_C_EM));
    EXPECT_EQ(0u, UiTextStyleFromName("HEADING_D"));
    EXPECT_EQ(0u, UiTextStyleFromName(nullptr));

    // By index, as the UI context registers the text styles' fonts.
    uint64_t token = 0;
    // Indices are one below style numbers: index 13 is style 14.
    ASSERT_TRUE(UiFontGetToken(13, &token));
    EXPECT_EQ(UI_TOKEN_WORLD_MAP_LABEL, token);
    ASSERT_TRUE(UiFontGetToken(0, &token));
    EXPECT_EQ(TokenFromStringA("BANNER_SUB"), token);
    // 14 is the first index past the end.
    EXPECT_FALSE(UiFontGetToken(UI_TEXT_STYLES, &token));
}

}  // namespace
