#pragma once
// Key, gamepad, text-style and map-type constants: the key ids (0..116 the
// engine keys, 128..201 the game's bindable actions), the default key and
// gamepad bindings, the hint-key table, the UI's text styles and the map
// type names.

#include "Core/Basics/Types.h"

#include <string>

constexpr uint32_t CONST_KEYS = 117;
constexpr uint32_t CONST_ACTION_FIRST = 128;
constexpr uint32_t CONST_ACTION_LAST = 201;
constexpr uint32_t CONST_ACTIONS = CONST_ACTION_LAST - CONST_ACTION_FIRST + 1;
// Entries of the key-binding table.
constexpr uint32_t CONST_KEY_BINDINGS = CONST_KEYS;
// The key every keyless code binds to by default.
constexpr uint32_t CONST_KEY_UNBOUND = 116;
constexpr uint32_t CONST_HINT_KEYS = 58;
constexpr uint32_t CONST_GAMEPAD_BINDINGS = 17;
constexpr uint32_t CONST_GAMEPAD_NO_MODIFIER = 127;
constexpr uint32_t CONST_TEXT_STYLES = 26;
constexpr uint32_t CONST_FONTS = 14;

// True for 0..116 and 128..201.
bool ConstKeyIsValid(uint32_t keyId);
// False only for the actions hidden from the list of bindable actions.
bool ConstKeyIsBindable(uint32_t keyId);
// The flags of an action (bit 0 or 1: hidden); 0 for any other id.
uint32_t ConstKeyGetActionFlags(uint32_t keyId);
// The coded name of a key or an action, and an action's coded description;
// "Key is out of range." for any other id. Keys have their English names
// ("W", "F5", "Numpad 0"), actions the words of their hotkey keyword
// ("Walk Forward"); codes without a key and actions without a keyword give
// their id ("Key 44", "Action 133").
const wchar* ConstKeyGetText(uint32_t keyId);
// The same name as plain text, for controls that show text as it stands.
std::u16string ConstKeyGetName(uint32_t keyId);
// The coded description of an action: what it does, in a few words. An
// engine key fails "System keys do not have descriptions.", any other id
// "Key is out of range.".
const wchar* ConstKeyGetDescription(uint32_t keyId);
// The default key bindings: CONST_KEY_BINDINGS key ids, one per engine key.
const uint32_t* ConstKeyGetDefaultBindings();
// The action of a content hint's key index (below CONST_HINT_KEYS).
uint32_t ConstKeyGetHintKey(uint32_t index);

struct ConstGamepadBinding {
    uint32_t actionId;
    uint32_t button;
    uint32_t modifier;  // CONST_GAMEPAD_NO_MODIFIER for none
};
// The default bindings of a gamepad kind (kind 0 has them, others none).
void ConstGamepadGetDefaultBindings(uint32_t kind, const ConstGamepadBinding** buttons, uint32_t* count);

enum EConstTextEffect : uint32_t {
    CONST_TEXT_BOLD = 0x1,
    CONST_TEXT_HOTKEY = 0x2,
    CONST_TEXT_INVERSE = 0x4,
    CONST_TEXT_OUTLINE = 0x8,
    CONST_TEXT_SHADOW = 0x10,
    CONST_TEXT_SHADOW_INVERSE = 0x20,
    CONST_TEXT_SHADOW_SOFT = 0x40,
    CONST_TEXT_STRIKEOUT = 0x80,
    CONST_TEXT_UNDERLINE = 0x100,
};

struct ConstTextStyle {
    uint32_t styleId;
    uint32_t fontId;
    uint32_t effects;
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};
static_assert(sizeof(ConstTextStyle) == 24);
// The style (below CONST_TEXT_STYLES), its name and its font's name.
const ConstTextStyle& ConstTextStyleGet(uint32_t styleId);
const char* ConstTextStyleGetName(uint32_t styleId);
const char* ConstFontGetName(uint32_t fontId);
// The name of an effect flag (one bit), or null.
const char* ConstTextEffectGetName(uint32_t effect);

// The name of a map type, or null when there is none of that id.
const wchar* ConstMapTypeGetName(uint32_t mapType);
