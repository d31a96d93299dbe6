/*
 * Holds the built-in tables for keys, actions, gamepad bindings, text styles, fonts and text
 * effects, and answers lookups by id. One id space covers both engine keys, from 0 up, and
 * actions, 128 to 201, and IsAction tells them apart. Names of actions come from NAMED_ACTIONS or
 * from hotkey keywords matched through HINT_KEYS, and ConstKeyGetText wraps the finished name as a
 * literal coded text. The tables are constants, so pointers and references into them stay valid
 * for the whole run.
 */
#include "Game/Content/ConstKeys.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstTokens.h"
#include "Game/Content/ContentTokenRows.h"
#include "Services/TokenTable/TokenTable.h"

#include <array>
#include <string>

namespace {

// Literal texts are coded with this id.
constexpr uint32_t TEXT_LITERAL = 49787;

bool IsAction(uint32_t keyId) {
    return keyId >= CONST_ACTION_FIRST && keyId <= CONST_ACTION_LAST;
}

// Evaluated at compile time, in passes that overwrite one another: each code first stands for
// itself, then some are unbound, then the pairs assign actions. The identity pass has to come
// first. Code 10 is in no later pass and keeps 10, code 44 ends as CONST_KEY_UNBOUND, and code 31
// ends as action 201.
constexpr std::array<uint32_t, CONST_KEY_BINDINGS> MakeDefaultBindings() {
    std::array<uint32_t, CONST_KEY_BINDINGS> keys{};
    for (uint32_t i = 0; i < CONST_KEY_BINDINGS; ++i)
        keys[i] = i;
    for (uint32_t i = 44; i <= 47; ++i)
        keys[i] = CONST_KEY_UNBOUND;
    for (uint32_t i = 58; i <= 64; ++i)
        keys[i] = CONST_KEY_UNBOUND;
    // Unlike the two ranges above, these codes do have names in KEY_NAMES (Button 1 to 3, Kana and
    // Right Alt), but they start without a binding.
    for (uint32_t i : {107u, 108u, 109u, 112u, 114u})
        keys[i] = CONST_KEY_UNBOUND;
    // Each pair is a key code and its action. Several keys may share an action: Up (31) and W (87)
    // both give 201. A key code listed twice would take the later pair.
    constexpr uint32_t bound[][2] = {
        {0, 171},  {1, 170},   {9, 152},   {11, 128},  {15, 132},  {16, 168},  {17, 145},  {18, 165},
        {20, 153}, {21, 151},  {22, 177},  {26, 131},  {27, 130},  {28, 199},  {29, 173},  {30, 174},
        {31, 201}, {32, 192},  {33, 193},  {34, 194},  {35, 195},  {38, 143},  {42, 159},  {43, 149},
        {48, 185}, {49, 187},  {50, 188},  {51, 189},  {52, 190},  {53, 191},  {54, 186},  {55, 196},
        {56, 197}, {57, 198},  {65, 183},  {66, 162},  {68, 184},  {69, 174},  {70, 148},  {71, 156},
        {72, 157}, {73, 158},  {77, 164},  {78, 161},  {79, 154},  {80, 160},  {81, 173},  {82, 128},
        {83, 199}, {84, 179},  {86, 146},  {87, 201},  {89, 155},  {95, 138},  {96, 137},  {97, 136},
        {98, 139}, {105, 153}, {113, 182}, {115, 182},
    };
    for (const auto& entry : bound)
        keys[entry[0]] = entry[1];
    return keys;
}

constexpr std::array<uint32_t, CONST_KEY_BINDINGS> DEFAULT_BINDINGS = MakeDefaultBindings();

// Indexed by the value of a hotkey keyword, so moving an entry changes which keyword names it.
// Action 161 stands at index 18 and again at the end.
constexpr uint32_t HINT_KEYS[CONST_HINT_KEYS] = {
    128, 129, 130, 131, 132, 145, 147, 148, 149, 150, 151, 152, 153, 154, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 168, 170, 171, 172, 173, 174, 175, 176, 177, 178, 180, 181, 182, 183, 184, 146,
    187, 188, 189, 190, 191, 186, 196, 197, 198, 185, 192, 193, 194, 195, 199, 200, 201, 161,
};

// The English names of the engine keys; empty for codes without a key.
constexpr const char16_t* KEY_NAMES[CONST_KEYS] = {
    u"Alt", u"Ctrl", u"Shift", u"'", u"\\", u"Caps Lock", u",", u"-", u"=", u"Esc",              // 0-9
    u"[", u"Num Lock", u".", u"]", u";", u"/", u"Print Screen", u"`", u"Backspace", u"Delete",          // 10-19
    u"Enter", u"Space", u"Tab", u"End", u"Home", u"Insert", u"Page Down", u"Page Up", u"Down", u"Left",  // 20-29
    u"Right", u"Up", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8",                      // 30-39
    u"F9", u"F10", u"F11", u"F12", u"", u"", u"", u"", u"0", u"1",                                // 40-49
    u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"", u"",                                     // 50-59
    u"", u"", u"", u"", u"", u"A", u"B", u"C", u"D", u"E",                                        // 60-69
    u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M", u"N", u"O",                                   // 70-79
    u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y",                                   // 80-89
    u"Z", u"Numpad +", u"Numpad .", u"Numpad /", u"Numpad *", u"Numpad 0", u"Numpad 1", u"Numpad 2",
    u"Numpad 3", u"Numpad 4",                                                                     // 90-99
    u"Numpad 5", u"Numpad 6", u"Numpad 7", u"Numpad 8", u"Numpad 9", u"Numpad Enter", u"Numpad -",
    u"Button 1", u"Button 2", u"Button 3",                                                           // 100-109
    u"Button 4", u"Button 5", u"Kana", u"Kanji", u"Right Alt", u"Right Ctrl", u"",             // 110-116
};

// The names of the bindable actions that no hotkey keyword names, and of
// those whose keyword does not read as words.
constexpr struct {
    uint32_t action;
    const char16_t* name;
} NAMED_ACTIONS[] = {
    {150, u"Move Down or Walk"},         {154, u"Open Commerce"},
    {155, u"Open Contacts"},             {156, u"Open Guild"},
    {162, u"Show Scoreboard"},           {167, u"High-Res Screenshot"},
    {169, u"Stereo Screenshot"},
};

// An action's name: its own name above, or its hotkey keyword (the keyword
// whose value indexes the hint-key table at the action), split before each
// capital and each run of digits; empty when no keyword names the action.
std::u16string ActionName(uint32_t actionId) {
    // Checked before the keywords because actions 150, 154 and 162 also stand in HINT_KEYS and
    // could otherwise get a keyword's spelling.
    for (const auto& named : NAMED_ACTIONS)
        if (named.action == actionId)
            return named.name;
    for (const TokenPair& row : Content::TOKEN_ROWS_112) {
        // The range test comes first and keeps a larger keyword value from indexing past
        // HINT_KEYS. The first matching row ends the search, so with two keywords for one action
        // the earlier row names it.
        if (row.value >= CONST_HINT_KEYS || HINT_KEYS[row.value] != actionId)
            continue;
        std::u16string name;
        char16_t last = 0;
        // last is the previous character, 0 at the start, so no space is put in front of the name.
        // A run of capitals or digits stays together: a keyword TurnLeft12 would read Turn Left
        // 12, and ABTest would stay as it is.
        for (const wchar* c = row.string; *c; last = *c++) {
            const bool capital = *c >= u'A' && *c <= u'Z';
            const bool digit = *c >= u'0' && *c <= u'9';
            const bool lastDigit = last >= u'0' && last <= u'9';
            if (last && ((capital && !(last >= u'A' && last <= u'Z')) || (digit && !lastDigit)))
                name += u' ';
            name += *c;
        }
        return name;
    }
    return {};
}

// What each action does, in a few words, actions 128..201 in order.
constexpr const char16_t* ACTION_DESCRIPTIONS[CONST_ACTIONS] = {
    u"Run forward until another move key is pressed.",  // 128
    u"Turn the camera freely without turning the hero.",  // 129
    u"Bring the camera closer.",  // 130
    u"Move the camera farther away.",  // 131
    u"Open the chat line with a command slash.",  // 132
    u"Kept for the game; not bound by players.",  // 133
    u"Kept for the game; not bound by players.",  // 134
    u"Kept for the game; not bound by players.",  // 135
    u"Kept for the game; not bound by players.",  // 136
    u"Kept for the game; not bound by players.",  // 137
    u"Kept for the game; not bound by players.",  // 138
    u"Kept for the game; not bound by players.",  // 139
    u"Kept for the game; not bound by players.",  // 140
    u"Kept for the game; not bound by players.",  // 141
    u"Kept for the game; not bound by players.",  // 142
    u"Kept for the game; not bound by players.",  // 143
    u"Kept for the game; not bound by players.",  // 144
    u"Switch to the other weapon set.",  // 145
    u"Drink an energy potion.",  // 146
    u"Keep the current target while the key is held.",  // 147
    u"Talk to, use or pick up what is in front of the hero.",  // 148
    u"Leave the world.",  // 149
    u"Swim down, or walk instead of running.",  // 150
    u"Swim up.",  // 151
    u"Open the game menu.",  // 152
    u"Open the chat line.",  // 153
    u"Open the trading window.",  // 154
    u"Open the contacts list.",  // 155
    u"Open the guild window.",  // 156
    u"Open the hero sheet.",  // 157
    u"Open the inventory.",  // 158
    u"Open the options.",  // 159
    u"Open the party window.",  // 160
    u"Show the team scores.",  // 161
    u"Show the scoreboard.",  // 162
    u"Open the quest journal.",  // 163
    u"Open the world map.",  // 164
    u"Reply to the last whisper.",  // 165
    u"Look behind the hero.",  // 166
    u"Take a screenshot at a high resolution.",  // 167
    u"Take a screenshot.",  // 168
    u"Take a screenshot for both eyes.",  // 169
    u"Show the names of foes.",  // 170
    u"Show the names of allies.",  // 171
    u"Open the pet kennel.",  // 172
    u"Step to the left.",  // 173
    u"Step to the right.",  // 174
    u"Target the nearest foe.",  // 175
    u"Target the nearest ally.",  // 176
    u"Target the next foe.",  // 177
    u"Target the next ally.",  // 178
    u"Kept for the game; not bound by players.",  // 179
    u"Show or hide the chat.",  // 180
    u"Draw or put away the weapons.",  // 181
    u"Switch the input language.",  // 182
    u"Turn to the left.",  // 183
    u"Turn to the right.",  // 184
    u"Use the elite skill.",  // 185
    u"Use the healing skill.",  // 186
    u"Use the first weapon skill.",  // 187
    u"Use the second weapon skill.",  // 188
    u"Use the third weapon skill.",  // 189
    u"Use the first off-hand skill.",  // 190
    u"Use the second off-hand skill.",  // 191
    u"Use the first profession skill.",  // 192
    u"Use the second profession skill.",  // 193
    u"Use the third profession skill.",  // 194
    u"Use the fourth profession skill.",  // 195
    u"Use the first utility skill.",  // 196
    u"Use the second utility skill.",  // 197
    u"Use the third utility skill.",  // 198
    u"Walk backward.",  // 199
    u"Turn around.",  // 200
    u"Walk forward.",  // 201
};

constexpr uint32_t N = CONST_GAMEPAD_NO_MODIFIER;
// Only the second and third values together tell the rows apart: second value 2 belongs to 133
// with N and to 139 with 9.
constexpr ConstGamepadBinding GAMEPAD_BINDINGS[CONST_GAMEPAD_BINDINGS] = {
    {128, 27, N}, {129, 34, N}, {131, 9, N}, {133, 2, N}, {134, 5, N}, {137, 6, N},
    {138, 7, N},  {135, 13, N}, {136, 12, N}, {144, 4, N}, {145, 1, N}, {147, 3, N},
    {139, 2, 9},  {140, 3, 9},  {141, 4, 9},  {142, 1, 9}, {143, 8, N},
};

constexpr uint32_t SOFT = CONST_TEXT_SHADOW_SOFT;
constexpr uint32_t HOTKEY_SOFT = CONST_TEXT_HOTKEY | CONST_TEXT_SHADOW_SOFT;
constexpr uint32_t SHADOW = CONST_TEXT_SHADOW;
// Each row starts with its own index, so a row added in the middle means renumbering the rest and
// moving TEXT_STYLE_NAMES along with it. The second value stays within 0 to 13, the index range of
// FONT_NAMES.
constexpr ConstTextStyle TEXT_STYLES[CONST_TEXT_STYLES] = {
    {0, 0, 0, 255, 255, 255},    {1, 1, 0, 255, 255, 255},     {2, 2, 0, 255, 255, 255},
    {3, 3, 0, 255, 255, 255},    {4, 4, 0, 255, 255, 255},     {5, 5, 0, 255, 255, 255},
    {6, 6, 0, 255, 255, 255},    {7, 7, 0, 255, 255, 255},     {8, 8, 0, 255, 255, 255},
    {9, 9, 0, 255, 255, 255},    {10, 10, 0, 255, 255, 255},   {11, 11, 0, 255, 255, 255},
    {12, 12, 0, 255, 255, 255},  {13, 13, SOFT, 255, 255, 255}, {14, 3, 0, 180, 180, 180},
    {15, 3, HOTKEY_SOFT, 255, 234, 184}, {16, 3, HOTKEY_SOFT, 160, 160, 160},
    {17, 3, HOTKEY_SOFT, 255, 245, 223}, {18, 5, SOFT, 255, 234, 184}, {19, 9, SHADOW, 255, 234, 184},
    {20, 0, SOFT, 240, 240, 240}, {21, 5, SHADOW, 248, 197, 110}, {22, 3, SHADOW, 255, 255, 255},
    {23, 5, SOFT, 255, 234, 184}, {24, 5, SOFT, 240, 240, 240},  {25, 11, 0, 240, 240, 240},
};

// Parallel to TEXT_STYLES, by style id. Style and font names are separate sets: style 3 is BODY,
// font 3 is NORMAL.
constexpr const char* TEXT_STYLE_NAMES[CONST_TEXT_STYLES] = {
    "BANNER_SUB",       "HW",           "HW_LARGE",          "BODY",          "BODY_EMPHASIS",
    "BODY_LARGE",       "BODY_SMALL",   "HEADING_1",         "HEADING_1_EMPHASIS", "HEADING_2",
    "HEADING_2_EMPHASIS", "HEADING_3",  "HEADING_3_EMPHASIS", "WORLD_MAP_LABEL", "BODY_DEEMPHASIS",
    "CONTROL",          "CONTROL_DISABLED", "CONTROL_HIGHLIGHT", "TITLEBAR",    "BANNER",
    "CINECAPTION",      "TOOLTIP_TITLE", "TOOLTIP_BODY",     "TAB_TITLE",     "CHAR_CREATE_HEAD",
    "CHAR_CREATE_BODY",
};

constexpr const char* FONT_NAMES[CONST_FONTS] = {
    "BANNER_SUB", "HW",          "HW_LARGE",  "NORMAL",      "NORMAL_EM", "NORMAL_LARGE", "NORMAL_SMALL",
    "HEADING_A",  "HEADING_A_EM", "HEADING_B", "HEADING_B_EM", "HEADING_C", "HEADING_C_EM", "WORLD_MAP_LABEL",
};

// Indexed by bit position: entry 4 names effect 0x10, entry 6 names 0x40.
constexpr const char* EFFECT_NAMES[] = {"Bold",         "Hotkey",      "Inverse",   "Outline",  "Shadow",
                                        "Shadow Inverse", "Shadow Soft", "Strikeout", "Underline"};

}  // namespace

// Ids between the last engine key and the first action belong to neither range and are not valid.
bool ConstKeyIsValid(uint32_t keyId) {
    return keyId < CONST_KEYS || IsAction(keyId);
}

// Flag 0x1 marks actions 133 to 144 and 179, the ones whose descriptions say that players do not
// bind them. Any other id gives 0, even one that is not an action, so 0 does not show that an id
// is valid.
uint32_t ConstKeyGetActionFlags(uint32_t keyId) {
    return (keyId >= 133 && keyId <= 144) || keyId == 179 ? 0x1 : 0;
}

// Any id outside the action range passes without a flag test; whether it exists is for
// ConstKeyIsValid to answer. The mask covers bits 0x1 and 0x2, of which ConstKeyGetActionFlags
// sets only the first.
bool ConstKeyIsBindable(uint32_t keyId) {
    return !IsAction(keyId) || !(ConstKeyGetActionFlags(keyId) & 0x3);
}

// The result is not empty for any id. Key 31 gives Up, key 44 has an empty table entry and gives
// Key 44, action 133 has neither a listed name nor a hint-key entry and gives Action 133, and an
// id outside both ranges gives the range message instead of a number.
std::u16string ConstKeyGetName(uint32_t keyId) {
    std::u16string name;
    if (!ConstKeyIsValid(keyId))
        name = u"Key is out of range.";
    else if (IsAction(keyId))
        name = ActionName(keyId);
    else
        name = KEY_NAMES[keyId];
    // Codes without a key and actions without a keyword give their id.
    if (name.empty()) {
        wchar fallback[32];
        StrPrintf(fallback, 32, IsAction(keyId) ? u"Action %u" : u"Key %u", keyId);
        name = fallback;
    }
    return name;
}

const wchar* ConstKeyGetText(uint32_t keyId) {
    const std::u16string name = ConstKeyGetName(keyId);
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.c_str())});
}

// An engine key and an id in neither range each fail with their own message; description starts as
// an empty text, so there is something to encode should AssertFail return. Action 148 reads entry
// 20, since the table starts at action 128.
const wchar* ConstKeyGetDescription(uint32_t keyId) {
    const wchar* description = u"";
    if (keyId < CONST_KEYS)
        AssertFail("System keys do not have descriptions.", __FILE__, __LINE__);
    else if (!IsAction(keyId))
        AssertFail("Key is out of range.", __FILE__, __LINE__);
    else
        description = ACTION_DESCRIPTIONS[keyId - CONST_ACTION_FIRST];
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, description)});
}

// Indexed by key code, CONST_KEY_BINDINGS entries long. An entry is an action, the key's own code
// or CONST_KEY_UNBOUND.
const uint32_t* ConstKeyGetDefaultBindings() {
    return DEFAULT_BINDINGS.data();
}

// index is a hotkey keyword value, not a key code: 5 gives action 145.
uint32_t ConstKeyGetHintKey(uint32_t index) {
    ASSERT(index < CONST_HINT_KEYS);
    return HINT_KEYS[index];
}

// Only kind 0 has a table. Both outputs are cleared first, so any other kind leaves null and 0,
// which a caller can loop over without a special case.
void ConstGamepadGetDefaultBindings(uint32_t kind, const ConstGamepadBinding** buttons, uint32_t* count) {
    ASSERTMSG(buttons, "buttonArray");
    ASSERTMSG(count, "buttonCount");
    *buttons = nullptr;
    *count = 0;
    if (kind == 0) {
        *buttons = GAMEPAD_BINDINGS;
        *count = CONST_GAMEPAD_BINDINGS;
    }
}

const ConstTextStyle& ConstTextStyleGet(uint32_t styleId) {
    ASSERTMSG(styleId < CONST_TEXT_STYLES, "index < arrsize(s_textStyle)");
    return TEXT_STYLES[styleId];
}

const char* ConstTextStyleGetName(uint32_t styleId) {
    ASSERTMSG(styleId < CONST_TEXT_STYLES, "index < arrsize(s_textStyle)");
    return TEXT_STYLE_NAMES[styleId];
}

// Unlike the style lookups, an id out of range is not asserted here but gives null, so callers
// have to test the result.
const char* ConstFontGetName(uint32_t fontId) {
    return fontId < CONST_FONTS ? FONT_NAMES[fontId] : nullptr;
}

// effect must be exactly one flag. 0x40 gives Shadow Soft, while 0, a combination such as 0x12 or
// a bit past the last name gives null.
const char* ConstTextEffectGetName(uint32_t effect) {
    for (uint32_t bit = 0; bit < arrsize(EFFECT_NAMES); ++bit) {
        if (effect == 1u << bit)
            return EFFECT_NAMES[bit];
    }
    return nullptr;
}

const wchar* ConstMapTypeGetName(uint32_t mapType) {
    const wchar* name = nullptr;
    // name is used only when the lookup reports success; an unknown type gives null.
    return TokenTableFindName(ConstGetMapTypeTable(), mapType, &name) ? name : nullptr;
}
