/*
 * Checks the key table, the translation of window messages into input records and the hat
 * directions. The translation cases build a message by hand, translate it and compare the record's
 * fields; a result of 1 means that a record was made, 0 that the message gives none. Translation
 * also updates the held keys that InputKeyIsDown reads, and these last from one message to the
 * next, so the order of the calls in the key test matters.
 */
#include "Engine/Input/Input.h"

#include "Kits/Window/WindowMsg.h"

#include <gtest/gtest.h>

#include <set>

namespace {

WindowMsg Msg(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return WindowMsg{1, message, wParam, lParam, 0};
}

}  // namespace

TEST(InputKeyTest, TableHasOneCodePerKey) {
    std::set<uint32_t> osKeys;
    for (const InputKeyPair& pair : InputKeyTable) {
        EXPECT_NE(0u, pair.osKey);
        // INPUT_KEY_OTHER is the answer for a code that has no row, so no row may use it.
        EXPECT_LT(pair.key, static_cast<uint32_t>(INPUT_KEY_OTHER));
        // The second member of insert's result is false for a code that is already in the set, so
        // a repeated system code fails here.
        EXPECT_TRUE(osKeys.insert(pair.osKey).second) << std::hex << pair.osKey;
    }
}

TEST(InputKeyTest, CodesFollowKeyPositionsAndTheExtendedBit) {
    struct Case {
        uintptr_t vk;
        bool extended;
        uint32_t key;
    };
    // Keypad and navigation keys share a virtual key code and only the extended bit tells them
    // apart: WINDOW_VK_HOME with the bit is Home, without it keypad 7. Enter is the other way
    // round, since its extended form is the keypad's.
    const Case cases[] = {
        {WINDOW_VK_LEFT, true, INPUT_KEY_LEFT},      {WINDOW_VK_UP, true, INPUT_KEY_UP},
        {WINDOW_VK_HOME, true, INPUT_KEY_HOME},      {WINDOW_VK_HOME, false, INPUT_KEY_PAD_0 + 7},
        {WINDOW_VK_DELETE, true, INPUT_KEY_DELETE},  {WINDOW_VK_DELETE, false, INPUT_KEY_PAD_DECIMAL},
        {WINDOW_VK_RETURN, false, INPUT_KEY_ENTER},  {WINDOW_VK_RETURN, true, INPUT_KEY_PAD_ENTER},
        {WINDOW_VK_MENU, true, INPUT_KEY_RIGHT_ALT}, {WINDOW_VK_SHIFT, false, INPUT_KEY_SHIFT},
        {WINDOW_VK_SNAPSHOT, false, INPUT_KEY_PRINT_SCREEN}, {'A', false, INPUT_KEY_A},
        {'7', false, INPUT_KEY_0 + 7},              {WINDOW_VK_F1 + 3, false, INPUT_KEY_F1 + 3},
        {0xFF, false, INPUT_KEY_OTHER},             {WINDOW_VK_LEFT, false, INPUT_KEY_PAD_0 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, InputKeyFromMessage(c.vk, c.extended ? WINDOW_KEY_EXTENDED : 0)) << std::hex << c.vk;
}

TEST(InputTranslateTest, KeysAndCharacters) {
    InputRecord record;
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_KEYDOWN, WINDOW_VK_SHIFT, 1), &record));
    EXPECT_EQ(INPUT_EVENT_KEY_DOWN, record.type);
    EXPECT_EQ(INPUT_KEY_SHIFT, record.a);
    EXPECT_EQ(1u, record.b);
    EXPECT_NE(0, InputKeyIsDown(INPUT_KEY_SHIFT));
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_KEYUP, WINDOW_VK_SHIFT, 1 | WINDOW_KEY_RELEASED), &record));
    EXPECT_EQ(INPUT_EVENT_KEY_UP, record.type);
    EXPECT_EQ(0, InputKeyIsDown(INPUT_KEY_SHIFT));
    // Held keys are forgotten when the input goes elsewhere.
    InputTranslateMsg(Msg(WINDOW_MSG_KEYDOWN, WINDOW_VK_TAB, 1), &record);
    EXPECT_NE(0, InputKeyIsDown(INPUT_KEY_TAB));
    // No key-up for Tab comes before this message, so the translation has to drop the held key by
    // itself.
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_ACTIVATEAPP, 0, 0), &record));
    EXPECT_EQ(INPUT_EVENT_ACTIVATE_APP, record.type);
    EXPECT_EQ(0, InputKeyIsDown(INPUT_KEY_TAB));

    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_CHAR, 0xE9, 1), &record));
    EXPECT_EQ(INPUT_EVENT_CHAR, record.type);
    EXPECT_EQ(0xE9u, record.a);
    // Control characters, the system's Alt+Enter and Alt+F4 and keys kept
    // by the input method make no record.
    for (uintptr_t ch : {8u, 9u, 13u, 31u, 127u})
        EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_CHAR, ch, 1), &record)) << ch;
    EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_SYSKEYDOWN, WINDOW_VK_RETURN, 1), &record));
    EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_SYSKEYDOWN, WINDOW_VK_F1 + 3, 1), &record));
    EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_KEYDOWN, 229, 1), &record));
    // Alt with any other key, here X, still counts as a key press.
    EXPECT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_SYSKEYDOWN, 'X', 1), &record));
}

TEST(InputTranslateTest, MouseTimerAndOthers) {
    InputRecord record;
    // A position left of the window has a negative x, which must survive the packing of both
    // coordinates into one parameter.
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_RBUTTONDOWN, 0, WindowMakePointParam(-3, 70)), &record));
    EXPECT_EQ(INPUT_EVENT_MOUSE_DOWN, record.type);
    EXPECT_EQ(-3, record.x);
    EXPECT_EQ(70, record.y);
    EXPECT_EQ(INPUT_BUTTON_RIGHT, record.a);
    // The high word of the first parameter tells which extra button it was.
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_XBUTTONUP, uintptr_t(1) << 16, WindowMakePointParam(5, 6)), &record));
    EXPECT_EQ(INPUT_EVENT_MOUSE_UP, record.type);
    EXPECT_EQ(INPUT_BUTTON_EXTRA1, record.a);
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(300, 200)), &record));
    EXPECT_EQ(INPUT_EVENT_MOUSE_MOVE, record.type);
    EXPECT_EQ(300, record.x);
    // The cast to uint16_t keeps the sign bits out of the parameter's upper part; the translation
    // has to extend the sign again to give back the negative turn.
    const uintptr_t notchDown = static_cast<uintptr_t>(static_cast<uint16_t>(-WINDOW_WHEEL_DELTA)) << 16;
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_MOUSEWHEEL, notchDown, WindowMakePointParam(1, 2)), &record));
    EXPECT_EQ(INPUT_EVENT_MOUSE_WHEEL, record.type);
    EXPECT_EQ(-WINDOW_WHEEL_DELTA, static_cast<int32_t>(record.a));
    ASSERT_EQ(1, InputTranslateMsg(Msg(WINDOW_MSG_TIMER, 1, 0), &record));
    EXPECT_EQ(INPUT_EVENT_TIMER, record.type);
    EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_PAINT, 0, 0), &record));
    EXPECT_EQ(0, InputTranslateMsg(Msg(WINDOW_MSG_CLOSE, 0, 0), &record));
}

// Angles are in hundredths of a degree and a direction reaches 2250 to either side of its centre,
// so 2249 is still up and 2250 already up and right. Up goes on past the full turn as far as 36000
// + 2249 = 38249; from 38250 on there is no direction.
TEST(InputHatTest, AnglesGiveDirectionMasks) {
    const struct {
        uint32_t angle;
        uint32_t mask;
    } cases[] = {
        {0, INPUT_HAT_UP},
        {2249, INPUT_HAT_UP},
        {2250, INPUT_HAT_UP | INPUT_HAT_RIGHT},
        {9000, INPUT_HAT_RIGHT},
        {13500, INPUT_HAT_RIGHT | INPUT_HAT_DOWN},
        {18000, INPUT_HAT_DOWN},
        {27000, INPUT_HAT_LEFT},
        {31500, INPUT_HAT_LEFT | INPUT_HAT_UP},
        {35999, INPUT_HAT_UP},
        {38249, INPUT_HAT_UP},
        {38250, 0},  // past the last sector
        {65535, 0},  // centred
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, InputHatDirections(c.angle)) << c.angle;
}
