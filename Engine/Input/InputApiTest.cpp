#include "Engine/Input/ImeInput.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Input/InputWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

class InputApiTest : public testing::Test {
protected:
    void SetUp() override { InputResetForTest(); }
    void TearDown() override { InputResetForTest(); }

    std::vector<InputRecord> Records(const SDL_Event& event) {
        InputRecord records[16];
        const uint32_t n = InputRecordsFromSdl(event, records, 16);
        return std::vector<InputRecord>(records, records + n);
    }
};

}  // namespace

TEST_F(InputApiTest, ScanCodesGiveTheCodeOfTheUsKeyAtThatPosition) {
    struct Case {
        SDL_Scancode scancode;
        uint32_t key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, INPUT_KEY_A},           {SDL_SCANCODE_Q, INPUT_KEY_A + 16},
        {SDL_SCANCODE_KP_7, INPUT_KEY_PAD_0 + 7}, {SDL_SCANCODE_HOME, INPUT_KEY_HOME},
        {SDL_SCANCODE_KP_PERIOD, INPUT_KEY_PAD_DECIMAL}, {SDL_SCANCODE_DELETE, INPUT_KEY_DELETE},
        {SDL_SCANCODE_RETURN, INPUT_KEY_ENTER},  {SDL_SCANCODE_KP_ENTER, INPUT_KEY_PAD_ENTER},
        {SDL_SCANCODE_RSHIFT, INPUT_KEY_SHIFT},  {SDL_SCANCODE_RALT, INPUT_KEY_RIGHT_ALT},
        {SDL_SCANCODE_PRINTSCREEN, INPUT_KEY_PRINT_SCREEN}, {SDL_SCANCODE_F12, INPUT_KEY_F1 + 11},
        {SDL_SCANCODE_LANG1, INPUT_KEY_KANA},    {SDL_SCANCODE_LGUI, INPUT_KEY_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, InputKeyFromScancode(c.scancode)) << c.scancode;
    EXPECT_EQ(uint32_t{INPUT_KEY_OTHER}, InputKeyFromScancode(100000));

    // Every code the table names leads back to a scan code that gives it.
    std::set<uint32_t> keys;
    for (uint32_t key = 0; key < INPUT_KEYS; ++key) {
        const uint32_t scancode = InputScancodeFromKey(key);
        if (!scancode)
            continue;
        keys.insert(key);
        EXPECT_EQ(key, InputKeyFromScancode(scancode)) << key;
    }
    // All 117 codes but the unused 44-47 and 58-64, the mouse buttons 107-111 and "other".
    EXPECT_EQ(117u - 4u - 7u - 5u - 1u, keys.size());
}

TEST_F(InputApiTest, AltEnterAndAltF4PressesStayWithTheSystem) {
    struct Case {
        SDL_Scancode scancode;
        uint16_t mod;
        uint32_t type;
        size_t records;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_LALT, SDL_KEYDOWN, 0}, {SDL_SCANCODE_F4, KMOD_RALT, SDL_KEYDOWN, 0},
        {SDL_SCANCODE_RETURN, KMOD_LALT, SDL_KEYUP, 1},   {SDL_SCANCODE_RETURN, KMOD_NONE, SDL_KEYDOWN, 1},
        {SDL_SCANCODE_F4, KMOD_LCTRL, SDL_KEYDOWN, 1},    {SDL_SCANCODE_KP_ENTER, KMOD_LALT, SDL_KEYDOWN, 1},
        {SDL_SCANCODE_A, KMOD_LALT, SDL_KEYDOWN, 1},
    };
    for (const Case& c : cases) {
        SDL_Event event = {};
        event.type = c.type;
        event.key.keysym.scancode = c.scancode;
        event.key.keysym.mod = c.mod;
        EXPECT_EQ(c.records, Records(event).size()) << c.scancode << " " << c.mod << " " << c.type;
    }
}

TEST_F(InputApiTest, TextInputDropsControlCharactersAndSplitsSurrogates) {
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "\t\r\b\x7f");
    EXPECT_TRUE(Records(event).empty());
    std::strcpy(event.text.text, "a\xC3\xA9\xF0\x9F\x98\x80");
    const std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(uint32_t{'a'}, got[0].a);
    EXPECT_EQ(0xE9u, got[1].a);
    EXPECT_EQ(0xD83Du, got[2].a);
    EXPECT_EQ(0xDE00u, got[3].a);
    for (const InputRecord& r : got)
        EXPECT_EQ(uint32_t{INPUT_EVENT_CHAR}, r.type);
}

TEST_F(InputApiTest, ACompositionSitsInsideTheEditTextAndAnEmptyOneOnlyEndsIt) {
    ImeSetEditText(u"abXYcd", 6);
    ImeSetEditSelection(2, 2, 4);  // "XY" selected: the composition replaces it
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    const auto block = [&](const char* utf8) {
        std::strcpy(event.edit.text, utf8);
        event.edit.start = 1;
        return Records(event);
    };
    const auto text = [](const InputRecord& r) {
        const uint32_t* head = reinterpret_cast<const uint32_t*>(r.c);
        return std::u16string(reinterpret_cast<const char16_t*>(head + INPUT_COMPOSITION_HEAD_WORDS));
    };
    const auto word = [](const InputRecord& r, uint32_t i) { return reinterpret_cast<const uint32_t*>(r.c)[i]; };

    std::vector<InputRecord> got = block("\xE3\x81\xAB\xE3\x81\xBB");  // two kana
    // Kana name the language: its state goes first, once.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_IME_STATE}, got[0].type);
    EXPECT_EQ(uint32_t{IME_LANGUAGE_JAPANESE}, got[0].b);
    got.erase(got.begin());
    EXPECT_EQ(uint32_t{INPUT_EVENT_COMPOSITION}, got[0].type);
    EXPECT_EQ(u"ab\u306B\u307Bcd", text(got[0]));
    EXPECT_EQ(2u, word(got[0], INPUT_COMPOSITION_START));
    EXPECT_EQ(4u, word(got[0], INPUT_COMPOSITION_END));
    EXPECT_EQ(3u, word(got[0], INPUT_COMPOSITION_CURSOR));
    EXPECT_EQ(1u, word(got[0], INPUT_COMPOSITION_COMPOSING));
    EXPECT_EQ(7u * 2, word(got[0], INPUT_COMPOSITION_TEXT_BYTES));
    InputBlockFree(got[0].c);

    // Cancelled: the composition leaves, the text around it stays.
    got = block("");
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(u"abcd", text(got[0]));
    EXPECT_EQ(0u, word(got[0], INPUT_COMPOSITION_COMPOSING));
    EXPECT_EQ(2u, word(got[0], INPUT_COMPOSITION_START));
    InputBlockFree(got[0].c);

    // Outside a composition an empty text makes no record that would empty
    // the edit.
    EXPECT_TRUE(block("").empty());

    // The cursor counts from the composition's start; SDL's -1 is its start.
    ImeSetEditSelection(1, 1, 1);
    std::strcpy(event.edit.text, "\xE3\x81\xAB");
    event.edit.start = -1;
    got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(1u, word(got[0], INPUT_COMPOSITION_CURSOR));
    EXPECT_EQ(0u, word(got[0], INPUT_COMPOSITION_KOREAN));
    InputBlockFree(got[0].c);

    // No room for the record: its block is freed, nothing is handed out.
    InputRecord none[1] = {};
    EXPECT_EQ(0u, InputRecordsFromSdl(event, none, 0));
    ImeSetEditText(nullptr, 0);
}

namespace {

// The locale SDL reads, set for one test and put back.
class CLocale {
public:
    explicit CLocale(const char* value) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::make_optional<std::string>(old) : std::nullopt);
            setenv(name, value, 1);
        }
    }
    ~CLocale() {
        for (const auto& [name, old] : m_saved)
            old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

std::u16string BlockText(const InputRecord& r) {
    const uint32_t* head = reinterpret_cast<const uint32_t*>(r.c);
    return std::u16string(reinterpret_cast<const char16_t*>(head + INPUT_COMPOSITION_HEAD_WORDS));
}

std::vector<ImeClause> BlockClauses(const InputRecord& r) {
    const uint32_t* head = reinterpret_cast<const uint32_t*>(r.c);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(head + INPUT_COMPOSITION_HEAD_WORDS);
    std::vector<ImeClause> clauses(head[INPUT_COMPOSITION_CLAUSES]);
    if (!clauses.empty())
        std::memcpy(clauses.data(), data + head[INPUT_COMPOSITION_TEXT_BYTES], clauses.size() * sizeof(ImeClause));
    return clauses;
}

}  // namespace

bool operator==(const ImeClause& a, const ImeClause& b) {
    return a.start == b.start && a.end == b.end && a.type == b.type;
}

// SDL counts the cursor and the selected part in characters; the block in
// UTF-16 units, with the selected part as the clause under conversion.
TEST_F(InputApiTest, TheInputMethodsSelectionAndCursorBecomeClausesInUnits) {
    const CLocale locale("C");
    ImeSetEditText(u"<>", 2);
    ImeSetEditSelection(1, 1, 1);
    const struct {
        const char* utf8;
        int32_t start;
        int32_t length;
        uint32_t cursor;
        std::vector<ImeClause> clauses;  // in the edit text
    } cases[] = {
        // U+20000 takes two units: the characters after it sit one further.
        {"\xF0\xA0\x80\x80xy", 1, 1, 3, {{1, 3, 0}, {3, 4, 1}, {4, 5, 0}}},
        {"abcd", 0, 2, 1, {{1, 3, 1}, {3, 5, 0}}},
        {"abcd", 2, 2, 3, {{1, 3, 0}, {3, 5, 1}}},
        {"abcd", 0, 4, 1, {{1, 5, 1}}},
        {"abcd", 1, 99, 2, {{1, 2, 0}, {2, 5, 1}}},
        {"abcd", 3, 0, 4, {}},
        {"abcd", 9, 2, 5, {}},
        {"abcd", -1, -1, 1, {}},
    };
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    for (const auto& c : cases) {
        std::strcpy(event.edit.text, c.utf8);
        event.edit.start = c.start;
        event.edit.length = c.length;
        const std::vector<InputRecord> got = Records(event);
        ASSERT_EQ(1u, got.size()) << c.utf8 << " " << c.start;
        EXPECT_EQ(c.cursor, reinterpret_cast<const uint32_t*>(got[0].c)[INPUT_COMPOSITION_CURSOR])
            << c.utf8 << " " << c.start;
        EXPECT_EQ(c.clauses, BlockClauses(got[0])) << c.utf8 << " " << c.start << " " << c.length;
        InputBlockFree(got[0].c);
    }
    // A character past the BMP is a surrogate pair in the block; U+FFFF is
    // the last single unit.
    std::strcpy(event.edit.text, "\xF0\x90\x90\x80" "\xEF\xBF\xBF" "\xF0\x90\x80\x80" "\xF0\xA0\x80\x81");
    event.edit.start = 0;
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(u"<\U00010400\uFFFF\U00010000\U00020001>", BlockText(got[0]));
    InputBlockFree(got[0].c);
    event.edit.text[0] = 0;
    for (const InputRecord& r : Records(event))
        InputBlockFree(r.c);
    ImeSetEditText(nullptr, 0);
}

// A composition that fills the buffer ends at the first character that does
// not fit, a surrogate pair with one unit left included.
TEST_F(InputApiTest, ACompositionStopsAtTheFirstCharacterThatDoesNotFit) {
    const CLocale locale("C");
    ImeSetEditText(nullptr, 0);
    for (const uint32_t before : {IME_COMPOSITION_MAX - 1, IME_COMPOSITION_MAX - 2}) {
        std::string text(before, 'a');
        text += "\xF0\xA0\x80\x80" "b";
        SDL_Event event = {};
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.text = text.data();
        std::vector<InputRecord> got = Records(event);
        ASSERT_EQ(1u, got.size());
        std::u16string expected(before, u'a');
        if (before + 2 <= IME_COMPOSITION_MAX)
            expected += u"\U00020000";
        EXPECT_EQ(expected, BlockText(got[0])) << before;
        InputBlockFree(got[0].c);
        event.type = SDL_TEXTEDITING;
        event.edit.text[0] = 0;
        for (const InputRecord& r : Records(event))
            InputBlockFree(r.c);
    }
}

// A long composition comes whole in SDL's extended event (the short one
// would hold 10 of these characters); Hangul makes Korean compositions with
// the Korean flag and no clauses; the language stays until another is named.
TEST_F(InputApiTest, LongCompositionsComeWholeAndTheLanguageFollowsTheText) {
    const CLocale locale("C");
    ImeSetEditText(nullptr, 0);
    std::string kana;
    std::u16string units;
    for (int i = 0; i < 12; ++i) {
        kana += "\xE3\x81\x82";  // U+3042
        units += u'\u3042';
    }
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = kana.data();
    event.editExt.start = 12;
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_IME_STATE}, got[0].type);
    EXPECT_EQ(0, got[0].x);
    EXPECT_EQ(1u, got[0].a);
    EXPECT_EQ(uint32_t{IME_LANGUAGE_JAPANESE}, got[0].b);
    EXPECT_EQ(units, BlockText(got[1]));
    EXPECT_EQ(12u, reinterpret_cast<const uint32_t*>(got[1].c)[INPUT_COMPOSITION_CURSOR]);
    InputBlockFree(got[1].c);

    event.type = SDL_TEXTEDITING;
    std::strcpy(event.edit.text, "\xEA\xB0\x80");  // U+AC00
    event.edit.start = 0;
    event.edit.length = 1;
    got = Records(event);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(uint32_t{IME_LANGUAGE_KOREAN}, got[0].b);
    EXPECT_EQ(1u, got[0].a);  // open in native input
    const uint32_t* head = reinterpret_cast<const uint32_t*>(got[1].c);
    EXPECT_EQ(1u, head[INPUT_COMPOSITION_KOREAN]);
    EXPECT_EQ(0u, head[INPUT_COMPOSITION_CLAUSES]);
    EXPECT_EQ(u"\uAC00", BlockText(got[1]));
    InputBlockFree(got[1].c);

    // Latin and Han tell nothing under this locale: no state record.
    for (const char* text : {"han", "\xE4\xB8\xAD"}) {
        std::strcpy(event.edit.text, text);
        got = Records(event);
        ASSERT_EQ(1u, got.size()) << text;
        EXPECT_EQ(1u, reinterpret_cast<const uint32_t*>(got[0].c)[INPUT_COMPOSITION_KOREAN]) << text;  // still Korean
        InputBlockFree(got[0].c);
    }
    event.edit.text[0] = 0;
    for (const InputRecord& r : Records(event))
        InputBlockFree(r.c);

    // Under a Taiwanese locale Han is Traditional Chinese. A composition
    // too long for the buffer keeps what fits.
    const CLocale taiwan("zh_TW.UTF-8");
    std::string han;
    for (int i = 0; i < 300; ++i)
        han += "\xE4\xB8\xAD";
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = han.data();
    event.editExt.start = 400;
    got = Records(event);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(uint32_t{IME_LANGUAGE_TRADITIONAL_CHINESE}, got[0].b);
    EXPECT_EQ(1u, got[0].a);  // no indicator without an input-method id
    EXPECT_EQ(std::u16string(IME_COMPOSITION_MAX, u'\u4E2D'), BlockText(got[1]));
    EXPECT_EQ(uint32_t{IME_COMPOSITION_MAX}, reinterpret_cast<const uint32_t*>(got[1].c)[INPUT_COMPOSITION_CURSOR]);
    InputBlockFree(got[1].c);
    event.type = SDL_TEXTEDITING;
    event.edit.text[0] = 0;
    for (const InputRecord& r : Records(event))
        InputBlockFree(r.c);

    // Under a Chinese locale Han is Simplified Chinese, open without an
    // indicator.
    {
        const CLocale china("zh_CN.UTF-8");
        std::strcpy(event.edit.text, "\xE4\xB8\xAD");
        got = Records(event);
        ASSERT_EQ(2u, got.size());
        EXPECT_EQ(uint32_t{IME_LANGUAGE_SIMPLIFIED_CHINESE}, got[0].b);
        EXPECT_EQ(1u, got[0].a);
        InputBlockFree(got[1].c);
        event.edit.text[0] = 0;
        for (const InputRecord& r : Records(event))
            InputBlockFree(r.c);
    }

    // A new language with no room for any record: nothing is handed out.
    InputResetForTest();
    std::strcpy(event.edit.text, "\xE3\x81\x82");
    InputRecord none[1] = {};
    EXPECT_EQ(0u, InputRecordsFromSdl(event, none, 0));
    event.edit.text[0] = 0;
    for (const InputRecord& r : Records(event))
        InputBlockFree(r.c);
}

// The pump frees the text of an extended composition, whoever takes it; the
// leak checker sees one it does not.
TEST_F(InputApiTest, ThePumpFreesTheTextOfALongComposition) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = SDL_strdup("long composition");
    ASSERT_EQ(1, SDL_PushEvent(&event));
    bool quit = false;
    while (InputPumpMessage(&quit)) {
    }
    InputRecord record;
    while (InputGetNextRecord(&record))
        if (record.type == INPUT_EVENT_COMPOSITION)
            InputBlockFree(record.c);
    event.type = SDL_TEXTEDITING;
    event.edit.text[0] = 0;
    for (const InputRecord& r : Records(event))
        InputBlockFree(r.c);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputApiTest, LockedMouseMovesCarryTheMotionAndClicksMarkDoubleClicks) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 300;
    event.motion.y = 200;
    event.motion.xrel = 10;
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(300, got[0].x);
    InputMouseSetLockedForTest(true);
    got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_MOUSE_MOVE}, got[0].type);
    EXPECT_EQ(10, got[0].x);
    EXPECT_EQ(0, got[0].y);
    InputMouseSetLockedForTest(false);

    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_X1;
    for (uint8_t clicks : {1, 2, 3}) {
        event.button.clicks = clicks;
        got = Records(event);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(uint32_t{INPUT_BUTTON_EXTRA1}, got[0].a);
        EXPECT_EQ(clicks >= 2 ? 1u : 0u, got[0].b);
    }
    event.type = SDL_MOUSEBUTTONUP;
    got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0u, got[0].b);
}

// Losing the focus with a button held lets the button go (the event layer
// then releases every held button); without one, or after the release, it
// does not.
TEST_F(InputApiTest, FocusLostWhileAButtonIsHeldReleasesTheMouse) {
    SDL_Event button = {};
    button.button.button = SDL_BUTTON_LEFT;
    SDL_Event extra = {};
    extra.button.button = SDL_BUTTON_X2;
    SDL_Event lost = {};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto types = [this](const SDL_Event& event) {
        std::vector<uint32_t> out;
        for (const InputRecord& r : Records(event))
            out.push_back(r.type);
        return out;
    };
    const std::vector<uint32_t> plain = {INPUT_EVENT_KILL_FOCUS, INPUT_EVENT_ACTIVATE, INPUT_EVENT_ACTIVATE_APP};
    std::vector<uint32_t> held = plain;
    held.insert(held.begin(), INPUT_EVENT_CAPTURE_LOST);

    EXPECT_EQ(plain, types(lost));
    button.type = SDL_MOUSEBUTTONDOWN;
    Records(button);
    EXPECT_EQ(held, types(lost));
    EXPECT_EQ(plain, types(lost));
    // Pressed and released: nothing is held.
    Records(button);
    button.type = SDL_MOUSEBUTTONUP;
    Records(button);
    EXPECT_EQ(plain, types(lost));
    // Two buttons, one let go: the other is still held.
    button.type = SDL_MOUSEBUTTONDOWN;
    extra.type = SDL_MOUSEBUTTONDOWN;
    Records(button);
    Records(extra);
    button.type = SDL_MOUSEBUTTONUP;
    Records(button);
    EXPECT_EQ(held, types(lost));
}

TEST_F(InputApiTest, AGamePadArrivingOrLeavingIsADeviceChange) {
    SDL_Event event = {};
    event.type = SDL_JOYDEVICEADDED;
    event.jdevice.which = 99;
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_DEVICE_CHANGE}, got[0].type);
    EXPECT_EQ(1u, got[0].a);
    EXPECT_EQ(0, got[0].x);
    EXPECT_EQ(0, got[0].y);
    event.type = SDL_JOYDEVICEREMOVED;
    got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_DEVICE_CHANGE}, got[0].type);
    EXPECT_EQ(0u, got[0].a);
}

// Presses and releases make their own record kinds, a button the layer
// does not know makes none (and is not held), and the wheel counts 120 a
// notch.
TEST_F(InputApiTest, ButtonAndWheelRecords) {
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_MIDDLE;
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_MOUSE_DOWN}, got[0].type);
    event.type = SDL_MOUSEBUTTONUP;
    got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_MOUSE_UP}, got[0].type);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = 9;
    EXPECT_TRUE(Records(event).empty());
    SDL_Event lost = {};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    got = Records(lost);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(uint32_t{INPUT_EVENT_KILL_FOCUS}, got[0].type);

    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    for (int32_t notches : {1, -2}) {
        wheel.wheel.y = notches;
        got = Records(wheel);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(uint32_t{INPUT_EVENT_MOUSE_WHEEL}, got[0].type);
        EXPECT_EQ(notches * 120, static_cast<int32_t>(got[0].a));
    }
}

static SDL_Event ShownEvent(SDL_Window* window) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SHOWN;
    event.window.windowID = SDL_GetWindowID(window);
    return event;
}

// A window shown reports its size, which the mouse positions are scaled
// by; a window that is gone reports nothing.
TEST_F(InputApiTest, AShownWindowReportsItsSize) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    const SDL_Event event = ShownEvent(window);
    std::vector<InputRecord> got = Records(event);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(uint32_t{INPUT_EVENT_SIZE}, got[0].type);
    EXPECT_EQ(320, got[0].x);
    EXPECT_EQ(200, got[0].y);
    SDL_DestroyWindow(window);
    EXPECT_TRUE(Records(event).empty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(InputApiTest, TheClientSwapExchangesOnlyLeftAndRight) {
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    const std::pair<uint8_t, uint32_t> swapped[] = {{SDL_BUTTON_LEFT, INPUT_BUTTON_RIGHT},
                                                    {SDL_BUTTON_RIGHT, INPUT_BUTTON_LEFT},
                                                    {SDL_BUTTON_MIDDLE, INPUT_BUTTON_MIDDLE},
                                                    {SDL_BUTTON_X1, INPUT_BUTTON_EXTRA1}};
    InputSetMouseSwapped(true);
    EXPECT_TRUE(InputIsMouseSwapped());
    for (const auto& [sdl, button] : swapped) {
        event.button.button = sdl;
        const std::vector<InputRecord> got = Records(event);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(button, got[0].a) << int(sdl);
    }
    InputSetMouseSwapped(false);
    event.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(uint32_t{INPUT_BUTTON_LEFT}, Records(event).at(0).a);
}

TEST_F(InputApiTest, KeyCharactersComeFromTheLayoutAndPageKeysAreQueued) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    EXPECT_EQ(u'A', InputKeyGetChar(INPUT_KEY_A));
    EXPECT_EQ(u'1', InputKeyGetChar(INPUT_KEY_0 + 1));
    EXPECT_EQ(u';', InputKeyGetChar(INPUT_KEY_SEMICOLON));
    EXPECT_EQ(0, InputKeyGetChar(INPUT_KEY_F1));
    EXPECT_EQ(0, InputKeyGetChar(INPUT_KEY_OTHER));
    EXPECT_FALSE(InputIsKeyDownAsync(INPUT_KEY_SPACE));
    EXPECT_FALSE(InputIsShiftDown(INPUT_KEY_SHIFT));
    // No window has the mouse: it cannot be locked.
    EXPECT_EQ(0, InputMouseLockBegin());
    EXPECT_FALSE(InputMouseIsLocked());

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(1, InputSendPageDown());
    ASSERT_EQ(1, InputSendPageUp());
    std::vector<uint32_t> seen;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputRecord records[4];
        const uint32_t n = InputRecordsFromSdl(event, records, 4);
        for (uint32_t i = 0; i < n; ++i)
            seen.push_back(records[i].type * 1000 + records[i].a);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ((std::vector<uint32_t>{13026, 14026, 13027, 14027}), seen);
}

TEST_F(InputApiTest, UnreadRecordsLiveUntilTheSecondFrameEndAndTheirBlocksAreFreed) {
    InputQueueRelease();
    InputRecord record = {};
    record.type = INPUT_EVENT_KEY_DOWN;
    InputQueueRecord(record);
    InputQueueEndFrame(1);  // the first end after the key record
    record.type = INPUT_EVENT_COMPOSITION;
    record.c = reinterpret_cast<uintptr_t>(InputBlockAlloc(INPUT_COMPOSITION_HEAD_WORDS, 2));
    InputQueueRecord(record);
    InputQueueEndFrame(1);  // the second: both still kept
    EXPECT_EQ(2u, InputQueueCount());
    InputQueueEndFrame(1);  // past the key record's second end: dropped
    EXPECT_EQ(1u, InputQueueCount());
    InputQueueEndFrame(1);  // past the composition's: dropped, its block freed
    EXPECT_EQ(0u, InputQueueCount());
    InputRecord got;
    EXPECT_EQ(0, InputGetNextRecord(&got));

    // Records read in time come out in order, and the device's messages join them.
    record = {};
    record.type = INPUT_EVENT_CHAR;
    record.a = 'x';
    InputQueueRecord(record);
    InputHandleWindowMessage(1, INPUT_MSG_DEVICE_RESET_REQUESTED, 0, 0);
    InputQueueEndFrame(1);
    ASSERT_EQ(1, InputGetNextRecord(&got));
    EXPECT_EQ(uint32_t{'x'}, got.a);
    ASSERT_EQ(1, InputGetNextRecord(&got));
    EXPECT_EQ(uint32_t{INPUT_EVENT_REDRAW}, got.type);
    EXPECT_EQ(0, InputGetNextRecord(&got));
    InputQueueRelease();
}

// Another copy of the client asks, on the single-instance guard's thread, for
// this one's window: the request goes to the pump, which raises the window.
TEST_F(InputApiTest, ARaiseAskedFromAnotherThreadReachesThePump) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    // No window shown yet: nothing to raise.
    EXPECT_EQ(0, InputRaiseClientWindow("Velgrimmar 2"));
    SDL_Window* window = SDL_CreateWindow("Velgrimmar 2", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    Records(ShownEvent(window));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    int asked = 0;
    std::thread guard([&asked] { asked = InputRaiseClientWindow("Velgrimmar 2"); });
    guard.join();
    EXPECT_EQ(1, asked);
    SDL_Event request = {};
    ASSERT_EQ(1, SDL_PeepEvents(&request, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT));
    EXPECT_EQ(SDL_GetWindowID(window), request.user.windowID);
    // The pump takes it, raises that window and queues no record for it;
    // another event raises nothing.
    static std::vector<uint32_t> raised;
    raised.clear();
    InputSetRaiseHookForTest([](uint32_t windowId) { raised.push_back(windowId); });
    SDL_Event other = {};
    other.type = SDL_RegisterEvents(1);  // another module's own event
    other.user.windowID = 777;
    SDL_PushEvent(&other);
    bool quit = false;
    while (InputPumpMessage(&quit)) {
    }
    InputSetRaiseHookForTest(nullptr);
    EXPECT_FALSE(quit);
    EXPECT_EQ((std::vector<uint32_t>{SDL_GetWindowID(window)}), raised);
    SDL_Event left;
    EXPECT_EQ(0, SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
    InputRecord record;
    EXPECT_EQ(0, InputGetNextRecord(&record));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
