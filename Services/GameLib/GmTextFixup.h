#pragma once
// The text-fixup rules of the localized text layer: which action it applies
// to a word, by the word's key, the text's language and the word's position.

#include "Core/Basics/Types.h"

constexpr uint32_t TEXT_FIXUP_ANY_LANGUAGE = 5;
constexpr uint32_t TEXT_FIXUP_ANY_POSITION = 2;
constexpr uint32_t TEXT_FIXUP_RULE_COUNT = 48;

struct TextFixupRule {
    uint32_t key;
    uint32_t language;  // 0 to 4, or TEXT_FIXUP_ANY_LANGUAGE
    uint32_t action;    // 0 to 6
    uint32_t position;  // 0 or 1, or TEXT_FIXUP_ANY_POSITION
};
static_assert(sizeof(TextFixupRule) == 16, "a text-fixup rule is four 32-bit fields");

// The rule table, sorted by key.
extern const TextFixupRule TEXT_FIXUP_RULES[TEXT_FIXUP_RULE_COUNT];

// The first rule of the key whose language and position match (either side
// being "any" matches), or null.
const TextFixupRule* TextFixupFindRule(uint32_t key, uint32_t language, uint32_t position);
