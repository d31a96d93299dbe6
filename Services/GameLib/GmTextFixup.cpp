/*
 * Holds a constant table of rules and looks one up by key, language and position. The lookup
 * bisects to the first rule of the key, then scans that key's run in table order. It therefore
 * needs the table sorted by key, and the order within a run decides between rules that both match.
 */
#include "Services/GameLib/GmTextFixup.h"

// Keep the list as long as the count: missing rows would be zero-filled at the end, and their key
// 0 would break the sort.
const TextFixupRule TEXT_FIXUP_RULES[TEXT_FIXUP_RULE_COUNT] = {
    {0x0477E01A, 5, 0, 0}, {0x0B81B762, 5, 0, 0}, {0x0C5AEFEC, 5, 0, 0}, {0x0EE05402, 5, 0, 0},
    {0x0EE05432, 3, 1, 1}, {0x0F42F2A2, 1, 2, 2}, {0x16B35BF5, 3, 3, 2}, {0x1BFFDE88, 5, 0, 0},
    {0x25A194EB, 5, 0, 0}, {0x2BF9BD5E, 3, 3, 2}, {0x2D1887E4, 0, 3, 2}, {0x2F8DE7BE, 5, 0, 2},
    {0x33A5EAC2, 0, 1, 1}, {0x33A5EAC2, 3, 1, 1}, {0x33A5EAC2, 2, 1, 1}, {0x41CD9892, 5, 0, 0},
    {0x45FB21B0, 5, 4, 2}, {0x46E6B73D, 1, 2, 2}, {0x47988030, 3, 1, 1}, {0x47988080, 2, 3, 2},
    {0x48D633B8, 5, 0, 2}, {0x5EAF9055, 3, 3, 2}, {0x69D5F712, 5, 4, 2}, {0x733972C1, 1, 2, 2},
    {0x7754090C, 3, 1, 1}, {0x782D2CF2, 5, 4, 2}, {0x7A253792, 3, 3, 2}, {0x7E23DCAA, 5, 0, 0},
    {0x81FF8DB2, 5, 5, 1}, {0x820B988D, 3, 3, 2}, {0x86A175A2, 3, 3, 2}, {0x9439A742, 5, 4, 2},
    {0x9BB7CEB3, 5, 0, 0}, {0x9BB7CEB3, 3, 1, 1}, {0x9F439ECD, 5, 0, 2}, {0x9FAFBBCC, 2, 3, 2},
    {0x9FFDDB59, 5, 0, 0}, {0xB3910700, 3, 3, 2}, {0xC067241E, 0, 3, 2}, {0xCFDDB272, 2, 1, 1},
    {0xD2D31168, 5, 0, 0}, {0xDBEFE72D, 3, 3, 2}, {0xE55CD33A, 1, 2, 2}, {0xE87B47C7, 5, 1, 1},
    {0xE87B47E7, 5, 6, 2}, {0xF29C088E, 1, 2, 2}, {0xF327AD12, 5, 1, 1}, {0xF86832CC, 2, 1, 1},
};

const TextFixupRule* TextFixupFindRule(uint32_t key, uint32_t language, uint32_t position) {
    // The first rule whose key is not below the key sought.
    uint32_t lo = 0;
    uint32_t hi = TEXT_FIXUP_RULE_COUNT;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (TEXT_FIXUP_RULES[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Key 0x9BB7CEB3 has two rules: language 3 at position 1 skips the first, which is for
    // position 0, and gets the second, while an "any" position gets the first. A key above the
    // last leaves lo at 48, so nothing is read.
    for (uint32_t i = lo; i < TEXT_FIXUP_RULE_COUNT && TEXT_FIXUP_RULES[i].key == key; ++i) {
        const TextFixupRule& rule = TEXT_FIXUP_RULES[i];
        const bool languageMatches = rule.language == language || rule.language == TEXT_FIXUP_ANY_LANGUAGE ||
                                     language == TEXT_FIXUP_ANY_LANGUAGE;
        const bool positionMatches = rule.position == position || rule.position == TEXT_FIXUP_ANY_POSITION ||
                                     position == TEXT_FIXUP_ANY_POSITION;
        if (languageMatches && positionMatches)
            return &rule;
    }
    return nullptr;
}
