#include "Game/Content/ConstLang.h"

#include <cstdlib>

namespace {

// The game's binding table arrives with its key commands; until then every
// command starts unbound.
const uint32_t s_defaultBindings[CONST_KEY_BINDINGS] = {};

const char* LocaleName() {
    static const char* const s_names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : s_names) {
        const char* value = getenv(name);
        if (value && value[0])
            return value;
    }
    return "";
}

}  // namespace

uint32_t ConstGetDefaultLanguage() {
    const char* locale = LocaleName();
    // The primary language is the part before '_', '.' or '@'.
    auto is = [locale](const char* code) {
        return locale[0] == code[0] && locale[1] == code[1] &&
               (locale[2] == 0 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
    };
    if (is("de"))
        return CONST_LANGUAGE_GERMAN;
    if (is("fr"))
        return CONST_LANGUAGE_FRENCH;
    return CONST_LANGUAGE_ENGLISH;
}

const uint32_t* ConstKeyGetDefaultBindings() {
    return s_defaultBindings;
}
