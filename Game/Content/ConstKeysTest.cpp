/*
 * Checks the key, gamepad, text-style and map-type tables through their public lookups. Fixed
 * samples pin single entries, while loops over whole id ranges check that rows are valid, distinct
 * or in order, so a shifted or duplicated row shows up even where no sample names it. Calls that
 * must stop the program sit in death tests, which run them in a child process. The tests share no
 * state and can run in any order.
 */
#include "Game/Content/ConstKeys.h"

#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ConstKeysTest, ValidIdsAndBindableActions) {
    // These are both ends of the two valid ranges; the next loop takes the ids just outside them,
    // 117 and 127 at the edges of the gap and 202 after the last action.
    for (uint32_t id : {0u, 116u, 128u, 201u})
        EXPECT_TRUE(ConstKeyIsValid(id)) << id;
    for (uint32_t id : {117u, 127u, 202u})
        EXPECT_FALSE(ConstKeyIsValid(id)) << id;
    uint32_t bindable = 0;
    for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id)
        bindable += ConstKeyIsBindable(id);
    // 201 - 128 + 1 gives 74 actions; less the twelve ids 133..144 and the single 179, 61 must
    // count as bindable.
    EXPECT_EQ(bindable, CONST_ACTIONS - 13) << "133..144 and 179 are hidden";
    EXPECT_FALSE(ConstKeyIsBindable(140));
    EXPECT_FALSE(ConstKeyIsBindable(179));
    // 145 is the first id after the hidden run, and 20 is an engine key, which counts as bindable
    // although it is no action.
    EXPECT_TRUE(ConstKeyIsBindable(145));
    EXPECT_TRUE(ConstKeyIsBindable(20));
}

TEST(ConstKeysTest, DefaultBindingsPairKeysThatShareAnAction) {
    const uint32_t* keys = ConstKeyGetDefaultBindings();
    // Each pair holds two key ids, not a key and its action. Comparing the bound values makes the
    // test fail when one key of a pair gets a new default without the other.
    const uint32_t pairs[][2] = {{87, 31}, {83, 28}, {81, 29}, {69, 30}, {82, 11}, {20, 105}, {113, 115}};
    for (const auto& pair : pairs)
        EXPECT_EQ(keys[pair[0]], keys[pair[1]]) << pair[0];
    EXPECT_EQ(keys[87], 201u);
    EXPECT_EQ(keys[36], 36u) << "F5 acts as itself";
    EXPECT_EQ(keys[67], 67u) << "C acts as itself";
    EXPECT_EQ(keys[32], 192u);
    EXPECT_EQ(keys[35], 195u);
    for (uint32_t key : {44u, 47u, 58u, 64u, 107u, 108u, 109u, 112u, 114u})
        EXPECT_EQ(keys[key], CONST_KEY_UNBOUND) << key;
    // 116 passes as a value here because the unbound marker is itself the last engine key id.
    for (uint32_t key = 0; key < CONST_KEY_BINDINGS; ++key)
        EXPECT_TRUE(ConstKeyIsValid(keys[key])) << key;
}

TEST(ConstKeysTest, HintKeysGamepadStylesAndMapTypes) {
    EXPECT_EQ(ConstKeyGetHintKey(0), 128u);
    EXPECT_EQ(ConstKeyGetHintKey(39), 146u);
    EXPECT_EQ(ConstKeyGetHintKey(CONST_HINT_KEYS - 1), 161u);

    // Another kind empties what the outputs held.
    const ConstGamepadBinding stale[1] = {};
    // Both outputs start non-empty, so a call that returned without writing them would fail the
    // next two checks.
    const ConstGamepadBinding* buttons = stale;
    uint32_t count = 9;
    ConstGamepadGetDefaultBindings(1, &buttons, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buttons, nullptr);
    ConstGamepadGetDefaultBindings(0, &buttons, &count);
    // A wrong count has to end the test here, since rows 12 and 16 are read below and 16 is the
    // last of 17.
    ASSERT_EQ(count, CONST_GAMEPAD_BINDINGS);
    EXPECT_EQ(buttons[12].actionId, 139u);
    EXPECT_EQ(buttons[12].modifier, 9u);
    EXPECT_EQ(buttons[16].modifier, CONST_GAMEPAD_NO_MODIFIER);

    std::set<std::string> names;
    for (uint32_t id = 0; id < CONST_TEXT_STYLES; ++id) {
        // The id stored in a row must equal its index, so a row inserted or moved without
        // renumbering fails.
        EXPECT_EQ(ConstTextStyleGet(id).styleId, id);
        EXPECT_NE(ConstFontGetName(ConstTextStyleGet(id).fontId), nullptr) << id;
        names.insert(ConstTextStyleGetName(id));
    }
    // The set drops duplicates, so it reaches 26 entries only if no two styles share a name.
    EXPECT_EQ(names.size(), CONST_TEXT_STYLES);
    const ConstTextStyle& control = ConstTextStyleGet(15);
    EXPECT_STREQ(ConstTextStyleGetName(15), "CONTROL");
    EXPECT_EQ(control.effects, CONST_TEXT_HOTKEY | CONST_TEXT_SHADOW_SOFT);
    EXPECT_EQ(control.green, 234u);
    EXPECT_STREQ(ConstFontGetName(ConstTextStyleGet(25).fontId), "HEADING_C");
    EXPECT_STREQ(ConstTextEffectGetName(CONST_TEXT_SHADOW_SOFT), "Shadow Soft");
    // 3 is bold and hotkey together; the lookup names one flag at a time, so a combination gives
    // null.
    EXPECT_EQ(ConstTextEffectGetName(3), nullptr);

    EXPECT_EQ(std::u16string(ConstMapTypeGetName(12)), u"TvtRedHome");
    EXPECT_EQ(std::u16string(ConstMapTypeGetName(0)), u"AutoRedirect");
    EXPECT_EQ(ConstMapTypeGetName(13), nullptr);
}

// Every action says in words of its own what it does; the bindable ones
// each differently, and none repeats its name.
TEST(ConstKeysTest, EachActionHasADescriptionOfItsOwn) {
    const std::pair<uint32_t, const char16_t*> cases[] = {
        {128, u"Run forward"}, {148, u"pick up"}, {164, u"world map"}, {186, u"healing skill"},
        {199, u"Walk backward."}, {201, u"Walk forward."}, {133, u"not bound by players"},
    };
    // Looks for a fragment rather than the full text, so the rest of a description can be reworded
    // freely.
    for (const auto& [id, words] : cases)
        EXPECT_NE(std::u16string::npos, std::u16string(ConstKeyGetDescription(id)).find(words)) << id;
    std::set<std::u16string> descriptions;
    for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id) {
        const std::u16string description = ConstKeyGetDescription(id);
        EXPECT_TRUE(TextValidateCoded(description.c_str())) << id;
        EXPECT_NE(std::u16string(ConstKeyGetText(id)), description) << id;
        // Hidden actions may share a description, so only bindable ones enter the set.
        if (ConstKeyIsBindable(id)) {
            EXPECT_TRUE(descriptions.insert(description).second) << id << " shares its description";
        }
    }
}

TEST(ConstKeysDeathTest, DescriptionsAreForActionsOnly) {
    EXPECT_DEATH(ConstKeyGetDescription(21), "System keys do not have descriptions.");
    EXPECT_DEATH(ConstKeyGetDescription(117), "Key is out of range.");
    EXPECT_DEATH(ConstKeyGetDescription(202), "Key is out of range.");
}

TEST(ConstKeysDeathTest, StylePastTheTableAsserts) {
    // 26 is the first index past the table. The pattern is the text of the assertion, so renaming
    // its operands breaks this test.
    EXPECT_DEATH(ConstTextStyleGet(CONST_TEXT_STYLES), "index < arrsize");
}

// Keys are named in English and actions by their hotkey keyword split into
// words, whatever key or action the options page or a hint shows; codes
// without a name give their id.
TEST(ConstKeysTest, KeysAndActionsHaveTheirNames) {
    const struct {
        uint32_t id;
        const char16_t* name;
    } cases[] = {
        {0, u"Alt"},          {9, u"Esc"},           {21, u"Space"},       {32, u"F1"},
        {43, u"F12"},         {48, u"0"},            {65, u"A"},           {87, u"W"},
        {95, u"Numpad 0"},    {104, u"Numpad 9"},    {105, u"Numpad Enter"}, {115, u"Right Ctrl"},
        {44, u"Key 44"},      {116, u"Key 116"},     {128, u"Auto Run"},   {201, u"Walk Forward"},
        {199, u"Walk Backward"}, {173, u"Strafe Left"}, {187, u"Skill Main 1"}, {161, u"Tvt Score"},
        {133, u"Action 133"}, {300, u"Key is out of range."}, {150, u"Move Down or Walk"},
        {154, u"Open Commerce"}, {162, u"Show Scoreboard"},
    };
    // Id 300 belongs in this table because the name lookup returns its error as text, where the
    // description lookup ends the program.
    for (const auto& c : cases) {
        const std::u16string coded = ConstKeyGetText(c.id);
        EXPECT_NE(std::u16string::npos, coded.find(c.name)) << c.id;
    }
    // Every bindable action the options page lists has a name of its own,
    // not its number.
    std::set<std::u16string> names;
    for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id) {
        if (!ConstKeyIsBindable(id))
            continue;
        const std::u16string name = ConstKeyGetText(id);
        // "Action " with its trailing space is how the fallback name starts, as in "Action 133".
        EXPECT_EQ(std::u16string::npos, name.find(u"Action ")) << id;
        EXPECT_TRUE(names.insert(name).second) << id << " shares its name";
    }
}
